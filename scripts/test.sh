#!/usr/bin/env bash
# Sets up, builds, and runs every test.
#   scripts/test.sh [--sanitize]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variant=()
dir=$root/build
if [[ ${1:-} == --sanitize ]]; then variant=(--sanitize); dir=$root/build-asan; fi
"$root/scripts/setup.sh" "${variant[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600
