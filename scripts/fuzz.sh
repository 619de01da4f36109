#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS_EACH] [TARGET...]
# Each target starts from fuzz/corpus/<target> (the kept, minimised corpus),
# fuzz/seeds/<target>, and the project's statement fixtures and ../shared/corpus
# (when present), each fixture given the leading byte the target reads as its
# file kind or encoding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
"$root/scripts/setup.sh" --fuzz
shopt -s nullglob nocaseglob

shared=""
for candidate in "$root/../shared" "$root/../../shared"; do
    [[ -d $candidate/corpus ]] && { shared=$candidate/corpus; break; }
done
fixtures=("$root"/examples/* "$root"/tests/reading/fixtures/* "$root"/tests/app/fixtures/*)
[[ -n $shared ]] && while IFS= read -r -d '' f; do fixtures+=("$f"); done \
    < <(find "$shared" -type f -print0)

# The byte a target reads first to choose the file kind (.csv .txt .xlsx .xls);
# empty for targets that take the file as it is.
kind_byte() {
    local target=$1 file=$2
    case $target in
        fuzz_convert_file)
            case ${file,,} in
                *.csv|*.tsv|*.ssv) printf '\x00' ;; *.txt|*.qif|*.ofx) printf '\x01' ;;
                *.xlsx) printf '\x02' ;; *.xls) printf '\x03' ;; *) return 1 ;;
            esac ;;
        fuzz_text_loader)
            case ${file,,} in *.csv|*.txt|*.tsv|*.ssv|*.qif) printf '\x00' ;; *) return 1 ;; esac ;;
        fuzz_detect_and_parse|fuzz_split_csv)
            case ${file,,} in *.csv|*.txt|*.tsv|*.ssv) ;; *) return 1 ;; esac ;;
        fuzz_sheet_reader|fuzz_xlsx_package)
            case ${file,,} in *.xlsx) ;; *) return 1 ;; esac ;;
        fuzz_xls_workbook)
            case ${file,,} in *.xls) ;; *) return 1 ;; esac ;;
        *) return 1 ;;
    esac
}

targets=("$@")
if ((${#targets[@]} == 0)); then
    for target in "$root"/build-fuzz/fuzz/fuzz_*; do
        [[ -x $target && -f $target ]] && targets+=("$(basename "$target")")
    done
fi

status=0
for name in "${targets[@]}"; do
    target=$root/build-fuzz/fuzz/$name
    work=$(mktemp -d)
    mkdir -p "$work/new" "$work/fixtures"
    for f in "${fixtures[@]}"; do
        [[ -f $f ]] || continue
        prefix=$(kind_byte "$name" "$f") || continue
        { printf '%s' "$prefix"; cat "$f"; } > "$work/fixtures/$(basename "$f").$RANDOM" 2>/dev/null || true
    done
    dirs=("$work/new")
    for d in "$root/fuzz/corpus/$name" "$root/fuzz/seeds/$name" "$work/fixtures"; do
        [[ -d $d ]] && dirs+=("$d")
    done
    # The sheet splitter's paths, and whole workbooks, need inputs of several MiB.
    case $name in
        fuzz_sheet_reader|fuzz_convert_file) max_len=4194304 ;;
        *) max_len=65536 ;;
    esac
    echo "== $name (${seconds}s)"
    if ! "$target" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
            -print_final_stats=1 "${dirs[@]}" > "$work.log" 2>&1; then
        tail -50 "$work.log"; status=1
    else
        grep -E '^stat::(number_of_executed_units|peak_rss_mb)|cov:' "$work.log" | tail -3 || true
    fi
    rm -rf "$work" "$work.log"
done
exit $status
