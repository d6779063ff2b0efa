#!/bin/bash
# What belongs to the cursor or to a prompt goes when it ends, in cadhost's window on a real
# X server (Xvfb) with real X input (xdotool), over a sewer whose profile was drawn headless
# first (three manholes, the automatic grade line 2.4 m deep, the profile placed below):
# - the mouse over the profile highlights it; moved off the drawing onto the command line,
#   the highlight is gone;
# - in VC a new route is picked with the mouse; when the main dialog is back the last
#   prompt is gone from the command line, and after VC the line says "Příkaz:" again;
# - pictures of each step are kept (uklid_*.png).
# Arguments: cadhost, VyxCut module, the screen-picture program, the frame tests' folder,
# the source tree, the artefacts folder.
# Exits 77 (skipped) only when Xvfb or xdotool is not installed (test.sh installs both).
set -u
cadhost=$1 module=$2 snimek=$3 frame=$4 src=$5 artifacts=$6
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
fail() {
    echo "$1"
    [ -f "$work/out.txt" ] && { echo "--- cadhost said:"; tail -40 "$work/out.txt"; }
    [ -s "$work/xvfb.txt" ] && { echo "--- Xvfb said:"; cat "$work/xvfb.txt"; }
    [ -d "$work/obrazky" ] && { mkdir -p "$artifacts"; cp "$work"/obrazky/*.png "$artifacts/" 2>/dev/null; }
    exit 1
}

export LANG=C.UTF-8
. "$frame/instalace.sh"
vx_instaluj "$cadhost" "$frame" "$work" || exit 1
# The profile needs the installed blocks and linetypes.
sed -i -e "s|\"InstallPath\"=\"/opt/vyx\"|\"InstallPath\"=\"$(dirname "$cadhost")/../data/\"|" "$work/HKLM.reg"
cp -r "$src/data/LIN" "$work/data/LIN"
projekty="$work/Projekty/Ulice"
mkdir -p "$projekty" "$work/obrazky"
: > "$work/prazdny.scr"
QT_QPA_PLATFORM=offscreen "$cadhost" --no-startup --script "$work/prazdny.scr" --save "$projekty/Ulice.dxf" \
    >"$work/out.txt" 2>&1 || fail "the starting drawing was not made"
# The sewer Stoka SA typed through (0,0), (40,0), (80,0), the ground typed at its manholes,
# the automatic grade line, the profile picked at (0,-150) with the automatic datum, drawn.
printf '%s\n' VC 1573 1010=1 1 1574 1020 0,0 40,0 80,0 '' 1567=Niveleta '6001=Ulice/Kanalizace splašková' \
    '6000=Kanalizace splašková/Stoka SA/Šsa0' 1210:=249.5 1259:=249.1 \
    '6000=Kanalizace splašková/Stoka SA/Šsa2' 1259:=248.6 '6000=Kanalizace splašková/Stoka SA' \
    1324 1594=1 1610=1 1600=1 1584=2.4 1 1567=Trasy '6001=Ulice/Kanalizace splašková/Stoka SA' \
    1567=Řezy 1032 0,-150 1522 1035 1123 1 > "$work/rez.scr"
QT_QPA_PLATFORM=offscreen "$cadhost" --no-startup --load "$module" --open "$projekty/Ulice.dxf" \
    --script "$work/rez.scr" --save "$projekty/Ulice.dxf" >"$work/out.txt" 2>&1 || fail "the profile was not drawn"
grep -qx "INSERT" "$projekty/Ulice.dxf" || fail "no profile in the drawing"
rm -rf "$projekty/_VyxCut"

. "$(dirname "$0")/../support/xvfb.sh"
vx_xvfb "$work" 1280x900x24 || fail "the X server did not start"

export QT_QPA_PLATFORM=xcb
"$cadhost" --no-startup --load "$module" "$projekty/Ulice.dxf" >"$work/out.txt" 2>&1 &
hpid=$!
obrazek() { "$snimek" "$work/obrazky/$1.png" >/dev/null 2>&1 || fail "no picture $1"; }

wid=$(okno '^cadhost') || fail "the window did not appear"
sleep 0.5
xdotool windowmove "$wid" 0 0 windowsize "$wid" 1280 900 windowfocus "$wid" 2>/dev/null
sleep 0.5
zmer || fail "the view was not measured"

# The profile's vertical at the middle manhole (station 40: 65 + 40 m at 1:500 from the
# profile's place) under the mouse, then the mouse on the command line.
read -r px py < <(pixel 145 -60)
xdotool mousemove "$px" "$py" sleep 0.3 mousemove "$((px + 1))" "$py" sleep 0.8
obrazek uklid_rez_pod_mysi
xdotool mousemove 640 860 sleep 0.8
obrazek uklid_mys_mimo_vykres

# VC: Insert on the project is a new network (Enter takes the sewer proposed), Insert on it
# a new route, Enter is "Zadej body": three clicks right of the profile's titles, Enter.
rekni VC
dlg=$(okno 'Quinzovy řezy') || fail "VC did not open the main dialog"
sleep 0.5
xdotool windowfocus "$dlg" 2>/dev/null; sleep 0.3
vc_nova_trasa
vypsano "Zadej první bod trasy" || fail "no prompt for the first point"
sleep 0.3
for krok in "120 40|Zadej druhý bod trasy|1" "180 40|Zadej další bod trasy|1" "200 10|Zadej další bod trasy|2"; do
    IFS='|' read -r bod vyzva n <<<"$krok"
    # shellcheck disable=SC2086
    read -r px py < <(pixel $bod)
    xdotool mousemove "$px" "$py" sleep 0.3 click 1
    vypsano "$vyzva" "$n" || fail "the click at $bod was not taken"
done
xdotool key Return
dialog_zpet || fail "the main dialog did not come back"
# The dialog moved up, off the command line, as a person moves it to see the drawing.
xdotool windowmove "$dlg" "$dx" 0; sleep 0.8
obrazek uklid_vyzva_skoncila

# Ctrl+Enter closes, the project saved on the way.
vc_zavri
sleep 0.8
obrazek uklid_po_prikazu
grep -q "Zadej další bod trasy" "$work/out.txt" || fail "the route's prompts are not in the history"
mkdir -p "$artifacts"
cp "$work"/obrazky/*.png "$artifacts/"
echo "ok"
