#!/usr/bin/env bash
# What one statement row costs the quiet conversion, measured on whole processes:
#   - instructions per row, counted by valgrind's callgrind (an exact count, so
#     it holds on a busy shared machine where times do not);
#   - peak resident memory and wall time from /usr/bin/time -v (median of RUNS);
#   - rows per second beside ofxstatement on the same 100k file, run in turn
#     A B A B ... in the same run, with the ratio taken pair by pair.
# Statements come from ../shared/tools/gen-statement.py in its US and European
# layouts.
#
#   bench/row-cost-bench.sh [ROWS...]        (default: 100000 1000000)
#   LEDGRIN=path/to/ledgrin RUNS=3 PEER_ROWS=100000 bench/row-cost-bench.sh
#   NO_CALLGRIND=1 ...                       (skip the instruction count)
#
# Builds build-bench/ (Release) when LEDGRIN is not given. Installs valgrind and
# ofxstatement (Debian packages) when they are missing: only this script uses them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

gen="" peer=""
for shared in "$root/../shared" "$root/../../shared"; do
    if [[ -f $shared/tools/gen-statement.py ]]; then
        gen=$shared/tools/gen-statement.py
        peer=$shared/tools/ofxstatement-peer.py
        break
    fi
done
[[ -n $gen ]] || { echo "gen-statement.py not found beside the project" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 2; }

install_missing() {
    local missing=()
    command -v valgrind >/dev/null || missing+=(valgrind)
    /usr/bin/python3 -c 'import ofxstatement' 2>/dev/null || missing+=(ofxstatement)
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
install_missing

exe=${LEDGRIN:-}
if [[ -z $exe ]]; then
    "$root/scripts/setup.sh" --bench >/dev/null
    exe=$root/build-bench/src/cli/ledgrin
fi
runs=${RUNS:-3}
peer_rows=${PEER_ROWS:-100000}
sizes=("$@")
((${#sizes[@]})) || sizes=(100000 1000000)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME=$tmp/config LC_ALL=C.UTF-8 TZ=UTC

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# run_timed OUT_PREFIX COMMAND...: one run under /usr/bin/time -v; prints "wall_s peak_kB".
run_timed() {
    local out=$1
    shift
    /usr/bin/time -v "$@" 2>"$out.time" >/dev/null || { echo "failed: $*" >&2; cat "$out.time" >&2; exit 1; }
    local wall rss
    wall=$(grep 'Elapsed (wall clock)' "$out.time" | awk '{print $NF}')
    rss=$(grep 'Maximum resident set size' "$out.time" | awk '{print $NF}')
    awk -F: -v k="$rss" '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s, k }' <<<"$wall"
}

# instructions COMMAND...: the instructions the whole process executed.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" "$@" >/dev/null 2>"$tmp/cg.log" ||
        { cat "$tmp/cg.log" >&2; exit 1; }
    awk '/^summary:|^totals:/ { print $2; exit }' "$tmp/cg.out"
    rm -f "$tmp/cg.out"
}

echo "ledgrin: $exe"
printf '%-8s %8s %12s %10s %10s %10s %8s\n' layout rows instr/row peak_MB bytes/row wall_s rows/s
for rows in "${sizes[@]}"; do
    for variant in us eu; do
        in=$tmp/$variant-$rows.csv
        /usr/bin/python3 "$gen" "$rows" "$in" --variant "$variant" >/dev/null 2>&1
        walls=() peaks=()
        for _ in $(seq "$runs"); do
            read -r wall peak < <(run_timed "$tmp/run" "$exe" "$in" "$tmp/out.ofx")
            walls+=("$wall") peaks+=("$peak")
        done
        written=$(grep -c '<STMTTRN>' "$tmp/out.ofx" || true)
        [[ $written -eq $rows ]] || echo "warning: $written of $rows rows written" >&2
        wall=$(printf '%s\n' "${walls[@]}" | median)
        peak=$(printf '%s\n' "${peaks[@]}" | median)
        ipr="-"
        if [[ -z ${NO_CALLGRIND:-} ]]; then
            ipr=$(awk -v i="$(instructions "$exe" "$in" "$tmp/out.ofx")" -v r="$rows" 'BEGIN { printf "%.0f", i / r }')
        fi
        awk -v n="$variant" -v r="$rows" -v i="$ipr" -v w="$wall" -v k="$peak" \
            'BEGIN { printf "%-8s %8d %12s %10.1f %10.0f %10.2f %8.0f\n", n, r, i, k / 1024, k * 1024 / r, w, r / w }'
        rm -f "$tmp/out.ofx"
        [[ $rows -eq $peer_rows ]] || rm -f "$in"
    done
done

# Side by side with ofxstatement: the same files, in turn, ratio pair by pair.
[[ -f $peer ]] || { echo "ofxstatement-peer.py not found; no comparison" >&2; exit 0; }
echo
printf '%-8s %8s %12s %12s %14s\n' layout rows ledgrin_s peer_s ratio_rows/s
for variant in us eu; do
    in=$tmp/$variant-$peer_rows.csv
    [[ -f $in ]] || /usr/bin/python3 "$gen" "$peer_rows" "$in" --variant "$variant" >/dev/null 2>&1
    ours=() theirs=() ratios=()
    for _ in $(seq "$runs"); do
        read -r a _ < <(run_timed "$tmp/a" "$exe" "$in" "$tmp/a.ofx")
        read -r b _ < <(run_timed "$tmp/b" /usr/bin/python3 "$peer" "$in" "$tmp/b.ofx" --variant "$variant")
        ours+=("$a") theirs+=("$b")
        ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { print (a > 0 ? b / a : 0) }')")
    done
    printf '%-8s %8d %12.2f %12.2f %13.1fx\n' "$variant" "$peer_rows" \
        "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${theirs[@]}" | median)" \
        "$(printf '%s\n' "${ratios[@]}" | median)"
done
