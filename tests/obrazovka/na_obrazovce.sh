#!/bin/bash
# Runs a test program on a real X server: Xvfb of the given screen size, chosen display
# number (-displayfd), no window manager and no compositor, as a bare X session is; the
# program drives it with real X input (xdotool).
# Arguments: the screen size (1366x768), the program, its arguments.
# Exits 77 (skipped) only when Xvfb or xdotool is not installed (test.sh installs both).
set -u
size=$1
shift
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool is not installed: skipped"; exit 77; }

work=$(mktemp -d)
xpid=""
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
xpid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.txt")"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 VYX_REGISTRY=$work
"$@"
