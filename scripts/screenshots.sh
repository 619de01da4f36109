#!/usr/bin/env bash
# Renders the main window with the shipped example into docs/screenshots/
# (transactions.png, source-table.png, source-raw.png, mapping-dialog.png,
# transactions-de.png in German, and mapping-tab.png with rules and two accounts)
# on a virtual X display.
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[[ -x $build/tests/gui/window_screenshots ]] || cmake --build "$build" --target window_screenshots -j4
mkdir -p "$root/docs/screenshots"
unset QT_QPA_PLATFORM
cd "$root" # the file box shows the example's path as a reader would type it
LC_ALL=C.UTF-8 TZ=UTC xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" \
    "$build/tests/gui/window_screenshots" docs/screenshots examples/checking-2024-03.csv
