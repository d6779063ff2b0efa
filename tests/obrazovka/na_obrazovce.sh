#!/bin/bash
# Runs a test program on a real X server: Xvfb of the given screen size, display number
# of its own (vx_xvfb), no window manager and no compositor, as a bare X session is; the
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

. "$(dirname "$0")/../support/xvfb.sh"
vx_xvfb "$work" "${size}x24" || exit 1
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 VYX_REGISTRY=$work
"$@"
