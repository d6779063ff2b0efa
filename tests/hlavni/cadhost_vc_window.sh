#!/bin/bash
# VC in cadhost's window on a real X server (Xvfb) with real X input (xdotool): the main
# dialog opens, Insert on the tree's root makes a new network (Enter takes the proposed
# one), Insert on the network a new route (Enter is "Zadej body"), the dialog gives way to
# the drawing, three mouse clicks and Enter pick the route, the dialog comes back, and
# Ctrl+Enter asks to save (Enter is Ano: saved, back in the dialog) and
# the next Ctrl+Enter closes it. The project file beside the
# drawing (in a folder with a Czech name) is read back by the project-file tests' module.
# Arguments: cadhost, VyxCut module, the project-file test module, the frame tests' folder,
# the artefacts folder.
# Exits 77 (skipped) only when Xvfb or xdotool is not installed (test.sh installs both).
set -u
cadhost=$1 module=$2 testmodule=$3 frame=$4 artifacts=$5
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

export LANG=C.UTF-8
. "$frame/instalace.sh"
vx_instaluj "$cadhost" "$frame" "$work" || exit 1
projekty="$work/Projekty/Kanalizace Třebíč"
mkdir -p "$projekty"
: > "$work/prazdny.scr"
QT_QPA_PLATFORM=offscreen "$cadhost" --no-startup --script "$work/prazdny.scr" --save "$projekty/Ulice.dxf" \
    >"$work/out.txt" 2>&1 || fail "the starting drawing was not made"

. "$(dirname "$0")/../support/xvfb.sh"
vx_xvfb "$work" 1280x900x24 || fail "the X server did not start"

export QT_QPA_PLATFORM=xcb
"$cadhost" --no-startup --load "$module" "$projekty/Ulice.dxf" >"$work/out.txt" 2>&1 &
hpid=$!
wid=$(okno '^cadhost') || fail "the window did not appear"
sleep 0.5
xdotool windowmove "$wid" 0 0 windowsize "$wid" 1280 900 windowfocus "$wid" 2>/dev/null
sleep 0.5

xdotool type --delay 15 VC; xdotool key Return
dlg=$(okno 'Quinzovy řezy') || fail "VC did not open the main dialog"
sleep 0.5
xdotool windowfocus "$dlg" 2>/dev/null; sleep 0.3

# The tree has the focus with its root selected: a new network and a new route.
vc_nova_trasa
zavreno 'Quinzovy řezy' || fail "the main dialog did not give way to the drawing"
vypsano "Zadej první bod trasy" || fail "no prompt for the first point"
sleep 0.3
xdotool mousemove 400 300 sleep 0.2 click 1
vypsano "Zadej druhý bod trasy" || fail "the first click was not taken"
xdotool mousemove 800 300 sleep 0.2 click 1
vypsano "Zadej další bod trasy" || fail "the second click was not taken"
xdotool mousemove 800 550 sleep 0.2 click 1
vypsano "Zadej další bod trasy" 2 || fail "the third click was not taken"
xdotool key Return
dlg=$(okno 'Quinzovy řezy') || fail "the main dialog did not come back after the picks"
sleep 0.5
xdotool windowfocus "$dlg" 2>/dev/null; sleep 0.3

# Ctrl+Enter closes, the project saved on the way.
vc_zavri
sleep 0.3
xdotool windowfocus "$wid" 2>/dev/null; sleep 0.2
# The route is drawn in the plan: the drawing is saved before the window goes (to a path
# of plain letters: xdotool types letters outside the keymap unreliably).
xdotool type --delay 15 SAVEAS; xdotool key Return; sleep 0.3
xdotool type --delay 15 "$work/s_trasou.dxf"; xdotool key Return; sleep 0.5
xdotool key ctrl+q
for _ in $(seq 1 100); do kill -0 "$hpid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$hpid" 2>/dev/null && fail "the window did not close on Ctrl+Q"
wait "$hpid"; code=$?; hpid=""
[ "$code" = 0 ] || fail "cadhost exited with $code"

[ -s "$work/s_trasou.dxf" ] || fail "the drawing was not saved"
soubor="$projekty/_VyxCut/Ulice.vxc"
[ -s "$soubor" ] || fail "no project file"
printf '(vyxtest_otevri "%s")\n' "$soubor" > "$work/cti.scr"
cteni=$(QT_QPA_PLATFORM=offscreen "$cadhost" --no-startup --load "$module" --load "$testmodule" \
        --script "$work/cti.scr" 2>&1) || fail "the project was not read back: $cteni"
grep -q "^Síť: " <<<"$cteni" || fail "no network in the project: $cteni"
[ "$(grep -c '^    .*\[.*\] st\. ' <<<"$cteni")" = 3 ] || fail "the route does not have the three picked points: $cteni"
grep -q ", uloženo$" <<<"$cteni" || fail "the project was not stored as saved: $cteni"
mkdir -p "$artifacts"
printf '%s\n' "$cteni" > "$artifacts/vc_okno_projekt.txt"
echo "ok"
