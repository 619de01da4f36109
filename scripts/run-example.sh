#!/usr/bin/env bash
# Sets up, builds, and converts the shipped example statement to OFX.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
out=${1:-$root/build/example.ofx}
"$root/build/src/cli/ledgrin" --version
