#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS_EACH]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
"$root/scripts/setup.sh" --fuzz
shopt -s nullglob
status=0
for target in "$root"/build-fuzz/fuzz/fuzz_*; do
    [[ -x $target && -f $target ]] || continue
    name=$(basename "$target")
    corpus=$(mktemp -d)
    seeds=()
    [[ -d $root/fuzz/seeds/$name ]] && seeds=("$root/fuzz/seeds/$name")
    # The sheet splitter's paths need inputs of several MiB.
    case $name in
        fuzz_sheet_reader) max_len=4194304 ;;
        *) max_len=65536 ;;
    esac
    echo "== $name (${seconds}s)"
    if ! "$target" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
            -print_final_stats=0 "$corpus" "${seeds[@]}" > "$corpus.log" 2>&1; then
        tail -50 "$corpus.log"; status=1
    fi
    rm -rf "$corpus" "$corpus.log"
done
exit $status
