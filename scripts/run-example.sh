#!/usr/bin/env bash
# Sets up, builds, and converts the shipped example statements to one OFX file.
#   scripts/run-example.sh [OUTPUT.ofx]     (default: build/example.ofx)
# The conversion runs with a fresh settings folder, so your own settings and
# profiles play no part in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
out=${1:-$root/build/example.ofx}

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config "$root/build/src/cli/ledgrin" "$root"/examples/*.csv "$out"

count=$(grep -c '<STMTTRN>' "$out" || true)
echo "Wrote $out ($count transactions)."
# Where the shared developer tools sit beside the project, check the file with them.
for shared in "$root/../shared" "$root/../../shared"; do
    if [[ -x $shared/tools/ofx-validate ]]; then
        "$shared/tools/ofx-validate" "$out" && echo "ofx-validate: the file passes."
        break
    fi
done
