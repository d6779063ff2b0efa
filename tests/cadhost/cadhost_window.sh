#!/bin/bash
# cadhost's window on a real X server: Xvfb, real X input (xdotool), and a screenshot of
# the whole window kept as an artefact. A line is drawn with two mouse clicks; the picture
# is taken from inside the prompt of the second point (a transparent SCREENSHOT), so it
# shows the first point's rubber band and the command line; then the drawing is saved
# and the window closed with Ctrl+Q.
# Arguments: cadhost, the test module (command TESTLINE), the artefacts folder.
# Exits 77 (skipped) only when Xvfb or xdotool is not installed (test.sh installs both).
set -u
cadhost=$1 module=$2 artifacts=$3
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool is not installed: skipped"; exit 77; }

work=$(mktemp -d)
xpid="" hpid=""
cleanup() {
    [ -n "$hpid" ] && kill "$hpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$1"; [ -f "$work/out.txt" ] && { echo "--- cadhost said:"; cat "$work/out.txt"; }; [ -s "$work/xvfb.txt" ] && { echo "--- Xvfb said:"; cat "$work/xvfb.txt"; }; exit 1; }

. "$(dirname "$0")/../support/xvfb.sh"
vx_xvfb "$work" 1280x900x24 || fail "the X server did not start"

export VYX_REGISTRY=$work LANG=C.UTF-8
# A drawing to start from, made headless: a triangle.
printf 'TESTLINE\n0,0\n100,0\nTESTLINE\n100,0\n100,60\nTESTLINE\n100,60\n0,0\n' >"$work/start.scr"
QT_QPA_PLATFORM=offscreen "$cadhost" --no-startup --load "$module" --script "$work/start.scr" --save "$work/start.dxf" \
    >"$work/out.txt" 2>&1 || fail "the starting drawing was not made"

export QT_QPA_PLATFORM=xcb
"$cadhost" --no-startup --load "$module" "$work/start.dxf" >"$work/out.txt" 2>&1 &
hpid=$!
wid=""
for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --name '^cadhost' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "the window did not appear"
sleep 0.5
xdotool windowmove "$wid" 0 0 windowsize "$wid" 1280 900 windowfocus "$wid" 2>/dev/null
sleep 0.5
# The drawing given on the command line opened as from the File menu: its name, unchanged.
title=$(xdotool getwindowname "$wid")
[ "$title" = "cadhost - start.dxf" ] || fail "the title is \"$title\", not \"cadhost - start.dxf\""

say() { xdotool type --delay 15 "$1"; xdotool key Return; sleep 0.3; }
say ZOOM
say Meze
# The view shows the triangle (0,0)-(100,0)-(100,60) whole: 5 % margins in 1280 x 722
# pixels put its corner (100,0) near (1181, 705) of the screen. The cursor goes a few
# pixels off it; the end point snaps to the corner.
say TESTLINE
xdotool mousemove 300 250 sleep 0.2 click 1 sleep 0.3
xdotool mousemove 1175 700 sleep 0.3
say "'SCREENSHOT"
say "$work/window.png"
xdotool mousemove 1176 701 sleep 1.2 click 1 sleep 0.3
say SAVEAS
say "$work/drawn.dxf"
xdotool key ctrl+q
for _ in $(seq 1 100); do kill -0 "$hpid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$hpid" 2>/dev/null && fail "the window did not close on Ctrl+Q"
wait "$hpid"; code=$?; hpid=""
[ "$code" = 0 ] || fail "cadhost exited with $code"

grep -q "Line drawn." "$work/out.txt" || fail "no line was drawn"
grep -q "Obrázek uložen." "$work/out.txt" || fail "no picture was taken"
[ -s "$work/window.png" ] || fail "no screenshot"
[ "$(grep -cx "LINE" "$work/drawn.dxf")" = 4 ] || fail "the saved drawing does not have the three lines and the new one"
grep -A1 "100,0,0$" "$work/out.txt" | grep -q "^Line drawn." || fail "the end point did not snap to the corner (100,0)"
mkdir -p "$artifacts"
cp "$work/window.png" "$artifacts/cadhost_window.png"
echo "ok: $artifacts/cadhost_window.png"
