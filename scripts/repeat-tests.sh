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

# The ENVIRONMENT property CTest sets for each program, one line per program:
# the path, then each VAR=value, tab-separated (every test of a program shares it).
environments=$(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
seen = {}
for test in json.load(sys.stdin)["tests"]:
    command = test.get("command") or []
    env = [p["value"] for p in test.get("properties", []) if p["name"] == "ENVIRONMENT"]
    if command and command[0] not in seen:
        seen[command[0]] = env[0] if env else []
for exe, env in seen.items():
    print("\t".join([exe] + env))
') || { echo "ctest could not list the tests of $build" >&2; exit 2; }

failed=() passed=0
while IFS= read -r -d '' exe; do
    log=$(mktemp)
    # The pinned defaults every test program starts from, then what CTest adds:
    # a program made to run under another locale gets that locale here too.
    vars=(LC_ALL=C.UTF-8 TZ=UTC QT_QPA_PLATFORM=offscreen)
    line=$(awk -F'\t' -v exe="$(realpath "$exe")" '$1 == exe { print; exit }' <<<"$environments")
    if [[ $line == *$'\t'* ]]; then
        IFS=$'\t' read -r -a extra <<<"${line#*$'\t'}"
        vars+=("${extra[@]}")
    fi
    if env "${vars[@]}" "$exe" --gtest_repeat=2 --gtest_brief=1 >"$log" 2>&1; then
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
