#!/usr/bin/env bash
# Starts the built program as a person would, on a virtual X display: a window
# titled "Ledgrin (...)" must appear with the example loaded, and Ctrl+Q must
# close it with exit status 0.
#   window_start_test.sh LEDGRIN_EXE EXAMPLE_FILE      (run inside xvfb-run)
set -u
exe=$1
example=$2
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config LC_ALL=C.UTF-8 TZ=UTC
unset QT_QPA_PLATFORM

"$exe" "$example" &
pid=$!
id=
for _ in $(seq 1 100); do
    id=$(xdotool search --name '^Ledgrin \(' 2>/dev/null | head -n1)
    [[ -n $id ]] && break
    sleep 0.1
done
if [[ -z $id ]]; then
    echo "no window titled 'Ledgrin (...)' appeared"
    kill "$pid" 2>/dev/null
    exit 1
fi
echo "window: $(xdotool getwindowname "$id")"
sleep 0.5
xdotool windowfocus --sync "$id" key ctrl+q
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the window did not close on Ctrl+Q"
    kill "$pid"
    exit 1
fi
wait "$pid"
status=$?
[[ $status -eq 0 ]] || { echo "exit status $status"; exit 1; }
grep -q '^formwidth=' "$config"/Vellumcore/Ledgrin.ini || { echo "settings not saved on close"; exit 1; }
echo "closed cleanly, settings saved"
