#!/usr/bin/env bash
# Whole-process conversion of a workbook statement against the same rows as
# CSV: the built `ledgrin` converts statement_N.xlsx and statement_N.csv (both
# from make_workbook_bench.py) to OFX; seconds, rows/s and peak resident memory
# from /usr/bin/time -v, best of RUNS runs each, and the workbook's time as a
# multiple of the CSV's.
#
#   bench/workbook-convert-bench.sh [ROWS...]          (default: 100000)
#   LEDGRIN=path/to/ledgrin RUNS=5 bench/workbook-convert-bench.sh
#
# Builds build-bench/ (Release) when LEDGRIN is not given. Needs
# python3-openpyxl (for /usr/bin/python3) and /usr/bin/time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 2; }
exe=${LEDGRIN:-}
if [[ -z $exe ]]; then
    "$root/scripts/setup.sh" --bench >/dev/null
    exe=$root/build-bench/src/cli/ledgrin
fi
runs=${RUNS:-3}
sizes=("$@")
((${#sizes[@]})) || sizes=(100000)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config LC_ALL=C.UTF-8 TZ=UTC

# Converts $1 RUNS times; prints "seconds cpu_seconds peak_kB" of the fastest
# run (CPU time: user + system, steadier than the wall clock on a busy machine).
convert() {
    local best="" bestCpu="" rss=0 wall secs cpu kb written
    for _ in $(seq "$runs"); do
        /usr/bin/time -v "$exe" "$1" "$tmp/out.ofx" 2>"$tmp/time.txt" >/dev/null ||
            { echo "conversion of $1 failed:" >&2; cat "$tmp/time.txt" >&2; exit 1; }
        wall=$(grep 'Elapsed (wall clock)' "$tmp/time.txt" | awk '{print $NF}')
        secs=$(awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }' <<<"$wall")
        cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { print s }' "$tmp/time.txt")
        kb=$(grep 'Maximum resident set size' "$tmp/time.txt" | awk '{print $NF}')
        if [[ -z $best ]] || awk -v a="$secs" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$secs
            bestCpu=$cpu
        fi
        ((kb > rss)) && rss=$kb
    done
    written=$(grep -c '<STMTTRN>' "$tmp/out.ofx" || true)
    [[ $written -eq $2 ]] || echo "warning: $written of $2 rows written from $1" >&2
    echo "$best $bestCpu $rss"
}

printf '%-6s %9s %9s %9s %12s %10s %11s\n' input rows seconds cpu_s rows/s peak_MB file_MB
for rows in "${sizes[@]}"; do
    /usr/bin/python3 "$root/bench/make_workbook_bench.py" "$rows" "$tmp"
    declare -A secs=() cpus=()
    for kind in csv xlsx; do
        in=$tmp/statement_$rows.$kind
        read -r s c kb < <(convert "$in" "$rows")
        secs[$kind]=$s
        cpus[$kind]=$c
        awk -v n="$kind" -v r="$rows" -v s="$s" -v c="$c" -v k="$kb" -v f="$(stat -c %s "$in")" \
            'BEGIN { printf "%-6s %9d %9.2f %9.2f %12.0f %10.1f %11.1f\n", n, r, s, c, (s > 0 ? r / s : 0), k / 1024, f / 1048576 }'
    done
    awk -v x="${secs[xlsx]}" -v c="${secs[csv]}" -v xc="${cpus[xlsx]}" -v cc="${cpus[csv]}" \
        'BEGIN { printf "xlsx/csv: %.2fx wall, %.2fx cpu\n", (c > 0 ? x / c : 0), (cc > 0 ? xc / cc : 0) }'
    rm -f "$tmp"/statement_"$rows".* "$tmp/out.ofx"
done
