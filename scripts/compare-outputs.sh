#!/usr/bin/env bash
# Converts every statement of the test fixtures, the examples and ../shared/corpus
# (when present) with two builds of ledgrin and compares the OFX files byte for
# byte, all but the moment of the run: the server time (DTSERVER lines) and the
# time stamp that begins a transaction reference made from the clock.
#
#   scripts/compare-outputs.sh BEFORE_EXE AFTER_EXE [FILE...]
# Exit status 0 when every output is equal, 1 when one differs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=$1 after=$2
shift 2
files=("$@")
if ((${#files[@]} == 0)); then
    mapfile -t files < <(find "$root/tests" "$root/examples" -type f \
        \( -name '*.csv' -o -name '*.txt' -o -name '*.xls' -o -name '*.xlsx' \) | sort)
    for shared in "$root/../shared" "$root/../../shared"; do
        if [[ -d $shared/corpus ]]; then
            mapfile -t -O "${#files[@]}" files < <(find "$shared/corpus" -type f | sort)
            break
        fi
    done
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8 TZ=UTC
differ=0 same=0 neither=0
for f in "${files[@]}"; do
    for side in before after; do
        exe=$before
        [[ $side == after ]] && exe=$after
        rm -rf "$tmp/config" && mkdir -p "$tmp/config"
        XDG_CONFIG_HOME=$tmp/config timeout 60 "$exe" "$f" "$tmp/out.ofx" >"$tmp/$side.log" 2>&1 || true
        if [[ -f $tmp/out.ofx ]]; then
            # The moment of the run: the server time and the stamp that
            # begins a reference made without the source's own (R + 17 digits).
            grep -v 'DTSERVER' "$tmp/out.ofx" |
                sed -e 's/<FITID>R[0-9]\{17\}/<FITID>R-moment-/' >"$tmp/$side.cmp" || true
            rm -f "$tmp/out.ofx"
        else
            : >"$tmp/$side.cmp"
        fi
    done
    if ! cmp -s "$tmp/before.cmp" "$tmp/after.cmp" || ! cmp -s "$tmp/before.log" "$tmp/after.log"; then
        echo "DIFFERS: $f"
        diff "$tmp/before.cmp" "$tmp/after.cmp" | head -10 || true
        diff "$tmp/before.log" "$tmp/after.log" | head -5 || true
        differ=$((differ + 1))
    elif [[ -s $tmp/before.cmp ]]; then
        same=$((same + 1))
    else
        neither=$((neither + 1))
    fi
done
echo "equal: $same, no output from either: $neither, different: $differ"
((differ == 0))
