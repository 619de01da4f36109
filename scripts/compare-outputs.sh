#!/usr/bin/env bash
# Converts every statement of the project (examples/, tests/fixtures/) and of
# ../shared/corpus with two builds of ledgrin, under a frozen clock (faketime), for every
# target and output encoding, and reports each output that differs.
#   scripts/compare-outputs.sh OLD_LEDGRIN NEW_LEDGRIN [SHARED_DIR]
# Exit 0 when every output is byte for byte the same. Needs faketime.
set -uo pipefail
old=${1:?usage: compare-outputs.sh OLD_LEDGRIN NEW_LEDGRIN [SHARED_DIR]}
new=${2:?usage: compare-outputs.sh OLD_LEDGRIN NEW_LEDGRIN [SHARED_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
shared=${3:-$root/../shared}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT

inputs=()
while IFS= read -r -d '' f; do inputs+=("$f"); done < <(
    find "$root/examples" "$root/tests/fixtures" ${shared:+"$shared/corpus"} -type f \
        \( -iname '*.csv' -o -iname '*.txt' -o -iname '*.tsv' -o -iname '*.ssv' \
           -o -iname '*.xls' -o -iname '*.xlsx' \) -print0 2>/dev/null | sort -z)

targets=("Regular OFX" "QB Online" "YNAB" "iBank" "Ariett" "MS Money 99" "GoDaddy Outright"
         "PeachTree" "Domínio Contábil" "Xero" "Simply Accounting")
runs=0 differ=0
convert() { # binary result args...: result.ofx and result.log
    local bin=$1 result=$2; shift 2
    # the same output path and settings folder for both builds: messages name them
    rm -rf "$work/run"; mkdir -p "$work/run/config"
    XDG_CONFIG_HOME="$work/run/config" TZ=America/New_York LC_ALL=C.UTF-8 \
        faketime -f '2024-06-01 12:00:00' "$bin" "$@" "$work/run/out.ofx" > "$result.log" 2>&1
    echo "exit $?" >> "$result.log"
    if [ -f "$work/run/out.ofx" ]; then mv "$work/run/out.ofx" "$result.ofx"; else : > "$result.ofx"; fi
}
compare() { # label args...
    local label=$1; shift
    convert "$old" "$work/old" "$@"
    convert "$new" "$work/new" "$@"
    runs=$((runs + 1))
    if ! cmp -s "$work/old.ofx" "$work/new.ofx" || ! cmp -s "$work/old.log" "$work/new.log"; then
        differ=$((differ + 1)); echo "DIFFERS: $label"
    fi
}
for f in "${inputs[@]}"; do
    for t in "${targets[@]}"; do compare "$f [$t]" --target "$t" "$f"; done
    for e in Unicode Hebrew Japanese; do compare "$f [$e]" --encoding "$e" "$f"; done
    compare "$f [deterministic, Domínio, Unicode]" --deterministic-reference \
        --target "Domínio Contábil" --encoding Unicode "$f"
done
echo "$runs conversions of ${#inputs[@]} files, $differ differ"
[ "$differ" = 0 ]
