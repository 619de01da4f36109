#!/usr/bin/env bash
# Whole-process benchmark of the quiet conversion: generated statements of 100k
# and 1M rows in several layouts, converted by the built `ledgrin` from the
# command line; rows/s and peak resident memory from /usr/bin/time -v. Also
# the start-up plus a 100-row file (median of 21 runs).
#
#   bench/convert-bench.sh [ROWS...]          (default: 100000 1000000)
#   LEDGRIN=path/to/ledgrin bench/convert-bench.sh
#
# Builds build-bench/ (Release) when LEDGRIN is not given. Needs
# ../shared/tools/gen-statement.py and /usr/bin/time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

gen=""
for shared in "$root/../shared" "$root/../../shared"; do
    [[ -f $shared/tools/gen-statement.py ]] && gen=$shared/tools/gen-statement.py && break
done
[[ -n $gen ]] || { echo "gen-statement.py not found beside the project" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 2; }

exe=${LEDGRIN:-}
if [[ -z $exe ]]; then
    "$root/scripts/setup.sh" --bench >/dev/null
    exe=$root/build-bench/src/cli/ledgrin
fi
sizes=("$@")
((${#sizes[@]})) || sizes=(100000 1000000)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config LC_ALL=C.UTF-8 TZ=UTC

# layout name and generator options
layouts=(
    "us-comma|--variant us"
    "eu-semicolon-dc|--variant eu"
    "us-crlf-bom-thousands|--variant us --crlf --bom --thousands"
)

printf '%-24s %9s %9s %9s %12s %12s %10s\n' layout rows wall_s cpu_s rows/s peak_MB bytes/row
for rows in "${sizes[@]}"; do
    for layout in "${layouts[@]}"; do
        name=${layout%%|*}
        opts=${layout#*|}
        in=$tmp/$name-$rows.csv
        # shellcheck disable=SC2086
        /usr/bin/python3 "$gen" "$rows" "$in" $opts >/dev/null 2>&1
        /usr/bin/time -v "$exe" "$in" "$tmp/out.ofx" 2>"$tmp/time.txt" >/dev/null ||
            { echo "conversion failed:"; cat "$tmp/time.txt"; exit 1; }
        wall=$(grep 'Elapsed (wall clock)' "$tmp/time.txt" | awk '{print $NF}')
        secs=$(awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }' <<<"$wall")
        rss=$(grep 'Maximum resident set size' "$tmp/time.txt" | awk '{print $NF}')
        cpu=$(awk -F': ' '/User time|System time/ { s += $2 } END { print s }' "$tmp/time.txt")
        written=$(grep -c '<STMTTRN>' "$tmp/out.ofx" || true)
        [[ $written -eq $rows ]] || echo "warning: $written of $rows rows written" >&2
        # rows/s from the CPU time: the figure a busy machine disturbs least
        awk -v n="$name" -v r="$rows" -v s="$secs" -v c="$cpu" -v k="$rss" \
            'BEGIN { printf "%-24s %9d %9.2f %9.2f %12.0f %12.1f %10.0f\n", n, r, s, c, (c > 0 ? r / c : 0), k / 1024, k * 1024 / r }'
        rm -f "$in" "$tmp/out.ofx"
    done
done

# Start-up plus a 100-row statement.
/usr/bin/python3 "$gen" 100 "$tmp/small.csv" --variant us >/dev/null 2>&1
times=()
for _ in $(seq 21); do
    start=$(date +%s%N)
    "$exe" "$tmp/small.csv" "$tmp/small.ofx"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 11p)
printf 'start-up + 100 rows: median %.1f ms of 21 runs\n' "$(awk -v u="$median" 'BEGIN { print u / 1000 }')"
