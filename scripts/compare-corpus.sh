#!/usr/bin/env bash
# Converts every statement of ../shared/corpus with two ledgrin programs, an old
# and a new one, and fails on any difference (OFX bytes, standard error, exit
# status) in a file that scripts/compare-corpus-allowed.tsv does not list with
# its reason.
#
#   scripts/compare-corpus.sh [OLD [NEW]]
#
# OLD and NEW are each a ledgrin program, or a git revision that is then built
# (program only, Release) in build-compare/build-REV. Defaults: OLD = main, NEW =
# build/src/cli/ledgrin. Both run with the clock frozen at $COMPARE_NOW (libfaketime),
# a fresh settings folder, LC_ALL=C.UTF-8 and TZ=UTC, so that DTSERVER, the
# references made from the time and the day given to rows without a date agree.
# The outputs and a diff per differing file are kept in build-compare/out/.
# Exit status: 0 no difference outside the list, 1 differences, 2 cannot run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
allowed_list=$root/scripts/compare-corpus-allowed.tsv
work=$root/build-compare
now=${COMPARE_NOW:-2024-06-15 12:00:00}

corpus=""
for up in .. ../.. ../../..; do
    if [[ -d $root/$up/shared/corpus ]]; then corpus=$(cd "$root/$up/shared/corpus" && pwd); break; fi
done
[[ -n $corpus ]] || { echo "compare-corpus: ../shared/corpus is absent" >&2; exit 2; }

faketime_lib=""
for lib in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 /usr/lib/*/faketime/libfaketime.so.1; do
    [[ -f $lib ]] && { faketime_lib=$lib; break; }
done
if [[ -z $faketime_lib ]]; then
    echo "compare-corpus: libfaketime is missing (apt-get install faketime)" >&2
    exit 2
fi

# A program path, or a revision built into build-compare/REV.
program_for() {
    local given=$1
    if [[ -f $given && -x $given ]]; then
        (cd "$(dirname "$given")" && echo "$(pwd)/$(basename "$given")")
        return
    fi
    local rev
    rev=$(git -C "$root" rev-parse --verify --quiet "$given^{commit}") ||
        { echo "compare-corpus: neither a program nor a revision: $given" >&2; exit 2; }
    local src=$work/src-${rev:0:12} bin=$work/build-${rev:0:12}
    if [[ ! -x $bin/src/cli/ledgrin ]]; then
        echo "compare-corpus: building $given (${rev:0:12})" >&2
        rm -rf "$src"
        mkdir -p "$src"
        git -C "$root" archive "$rev" | tar -x -C "$src"
        cmake -S "$src" -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEDGRIN_BUILD_TESTS=OFF \
            > "$bin.configure.log" 2>&1 || { cat "$bin.configure.log" >&2; exit 2; }
        cmake --build "$bin" -j3 --target ledgrin > "$bin.build.log" 2>&1 ||
            { tail -40 "$bin.build.log" >&2; exit 2; }
    fi
    echo "$bin/src/cli/ledgrin"
}

old=$(program_for "${1:-main}")
new=$(program_for "${2:-$root/build/src/cli/ledgrin}")

# Converts one file: out.ofx, err.txt and status in the folder given.
convert() {
    local program=$1 input=$2 dest=$3
    mkdir -p "$dest/config"
    local status=0
    (cd "$dest" && env -i PATH=/usr/bin:/bin HOME="$dest" XDG_CONFIG_HOME="$dest/config" \
        LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen \
        LD_PRELOAD="$faketime_lib" FAKETIME="$now" FAKETIME_DONT_FAKE_MONOTONIC=1 \
        timeout 120 "$program" "$input" out.ofx > "$dest/out.txt" 2> "$dest/err.txt") ||
        status=$?
    echo "$status" > "$dest/status"
    # Messages name the input; shorten it to its place in the corpus.
    sed -i "s|$corpus/||g" "$dest/err.txt"
    rm -rf "$dest/config"
}

# Same exit status, same standard error, and the same OFX bytes (or no file from either).
same_result() {
    cmp -s "$1/status" "$2/status" && cmp -s "$1/err.txt" "$2/err.txt" || return 1
    if [[ -e $1/out.ofx || -e $2/out.ofx ]]; then
        cmp -s "$1/out.ofx" "$2/out.ofx"
    fi
}

declare -A allowed=()
if [[ -f $allowed_list ]]; then
    while IFS=$'\t' read -r file reason; do
        [[ -z $file || $file == \#* ]] && continue
        [[ -n ${reason:-} ]] || { echo "compare-corpus: no reason given for $file" >&2; exit 2; }
        allowed[$file]=$reason
    done < "$allowed_list"
fi

rm -rf "$work/out"
mkdir -p "$work/out"
mapfile -t files < <(cd "$corpus" && find . -mindepth 2 -type f ! -path '*/expected-ofx/*' | sed 's|^\./||' | sort)

same=0 expected=0 unexpected=0
declare -a unexpected_files=() unchanged_allowed=()
for file in "${files[@]}"; do
    dir=$work/out/${file//\//__}
    convert "$old" "$corpus/$file" "$dir/old"
    convert "$new" "$corpus/$file" "$dir/new"
    if same_result "$dir/old" "$dir/new"; then
        same=$((same + 1))
        [[ -n ${allowed[$file]:-} ]] && unchanged_allowed+=("$file")
        continue
    fi
    {
        echo "status: $(cat "$dir/old/status") -> $(cat "$dir/new/status")"
        diff -u --label old/err.txt --label new/err.txt "$dir/old/err.txt" "$dir/new/err.txt" || true
        diff -u --label old/out.ofx --label new/out.ofx "$dir/old/out.ofx" "$dir/new/out.ofx" 2>&1 || true
    } > "$dir/diff.txt"
    if [[ -n ${allowed[$file]:-} ]]; then
        expected=$((expected + 1))
        echo "changed as listed: $file (${allowed[$file]})"
    else
        unexpected=$((unexpected + 1))
        unexpected_files+=("$file")
        echo "CHANGED, not listed: $file"
        # head leaves early on a long diff; that is no failure of the comparison.
        sed 's/^/    /' "$dir/diff.txt" | head -40 || true
    fi
done

for file in "${unchanged_allowed[@]}"; do
    echo "note: listed but unchanged (drop it from the list?): $file"
done
for file in "${!allowed[@]}"; do
    [[ -e $corpus/$file ]] || echo "note: listed but not in the corpus: $file"
done
echo "compare-corpus: ${#files[@]} files: $same the same, $expected changed as listed," \
    "$unexpected changed without a reason (outputs in ${work#$root/}/out)"
((unexpected == 0))
