#!/usr/bin/env bash
# Runs every test program of a build twice over in one process (--gtest_repeat=2),
# under the environment CTest gives them, and names each program that fails: a
# test that passes alone and fails when repeated leans on state an earlier run
# left behind.
#   scripts/repeat-tests.sh [BUILD_DIR]      (default: build/)
# Exit 0 when every program passes both rounds.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[[ -d $build/tests ]] || { echo "no test programs under $build/tests" >&2; exit 2; }

failed=() passed=0
while IFS= read -r -d '' exe; do
    log=$(mktemp)
    if LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen \
        "$exe" --gtest_repeat=2 --gtest_brief=1 >"$log" 2>&1; then
        passed=$((passed + 1))
    else
        failed+=("${exe#"$build"/}")
        grep -E '^\[  FAILED  \]' "$log" | sort -u | sed 's/^/    /'
    fi
    rm -f "$log"
done < <(find "$build/tests" -type f -executable -name '*_test' -print0 | sort -z)

echo "$passed test programs pass twice in one process, ${#failed[@]} fail"
for f in "${failed[@]}"; do echo "FAILS REPEATED: $f"; done
[ ${#failed[@]} -eq 0 ]
