#!/bin/bash
# A branch picked in cadhost's window on a real X server (Xvfb) with real X input
# (xdotool), onto a sewer whose plan "Vykresli 2D" drew (a line from break point to break
# point, a manhole circle of 1 m at each; made headless first):
# - the view's drawing-to-screen transform is measured with two clicks (snaps off) before
#   and after VC, and is the same: prompts of many lengths came and went in between;
# - aimed from 0.3 m, nearer the manhole's rim than its centre, a click takes the break
#   point;
# - in VC the sewer Stoka SA is entered again by typed points in a new network; a second
#   network gets a new route whose first point is clicked 0.2 m beside the break point
#   (100, 0) and is that point exactly (the echo "100,0,0"), and whose four further points,
#   clicked at one height of the screen, have one Y;
# - "Vytvořit odbočku" from the routes page's context menu on the new route's first point
#   joins it into Stoka SA's break point: the project read back names the recipient;
# - pictures of the window at the first point (the snap and its tip) and at a further
#   point, and of the routes page's menu, are kept.
# Arguments: cadhost, VyxCut module, the project-file test module, the screen-picture
# program, the frame tests' folder, the artefacts folder.
# Exits 77 (skipped) only when Xvfb or xdotool is not installed (test.sh installs both).
set -u
cadhost=$1 module=$2 testmodule=$3 snimek=$4 frame=$5 artifacts=$6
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
    [ -f "$work/out.txt" ] && { echo "--- cadhost said:"; cat "$work/out.txt"; }
    [ -s "$work/xvfb.txt" ] && { echo "--- Xvfb said:"; cat "$work/xvfb.txt"; }
    [ -d "$work/obrazky" ] && { mkdir -p "$artifacts"; cp "$work"/obrazky/*.png "$artifacts/" 2>/dev/null; }
    exit 1
}

export LANG=C.UTF-8
. "$frame/instalace.sh"
vx_instaluj "$cadhost" "$frame" "$work" || exit 1
projekty="$work/Projekty/Ulice"
mkdir -p "$projekty" "$work/obrazky"
# The sewer's plan, made headless: a new sewer network, the route Stoka SA typed through
# (0,0), (100,0) and (100,60), drawn with "Vykresli 2D"; the drawing saved, the project not.
: > "$work/prazdny.scr"
QT_QPA_PLATFORM=offscreen "$cadhost" --no-startup --script "$work/prazdny.scr" --save "$projekty/Ulice.dxf" \
    >"$work/out.txt" 2>&1 || fail "the starting drawing was not made"
printf '%s\n' VC 1573 1010=1 1 1574 1020 0,0 100,0 100,60 '' 1567=Trasy \
    '6001=Ulice/Kanalizace splašková' 1987 1123 1 > "$work/stoka.scr"
QT_QPA_PLATFORM=offscreen "$cadhost" --no-startup --load "$module" --open "$projekty/Ulice.dxf" \
    --script "$work/stoka.scr" --save "$projekty/Ulice.dxf" >"$work/out.txt" 2>&1 || fail "the sewer was not drawn"
[ "$(grep -cx "CIRCLE" "$projekty/Ulice.dxf")" = 3 ] || fail "\"Vykresli 2D\" drew no manholes"
rm -rf "$projekty/_VyxCut"

. "$(dirname "$0")/../support/xvfb.sh"
vx_xvfb "$work" 1280x900x24 || fail "the X server did not start"

export QT_QPA_PLATFORM=xcb
"$cadhost" --no-startup --load "$module" "$projekty/Ulice.dxf" >"$work/out.txt" 2>&1 &
hpid=$!
obrazek() { "$snimek" "$work/obrazky/$1.png" >/dev/null 2>&1; }
wid=$(okno '^cadhost') || fail "the window did not appear"
sleep 0.5
xdotool windowmove "$wid" 0 0 windowsize "$wid" 1280 900 windowfocus "$wid" 2>/dev/null
sleep 0.5
# Forty metres about the sewer's middle break point: some 18 pixels a metre, so the snap
# aperture (10 pixels) reaches farther than the manhole's radius.
rekni ZOOM
rekni Okno
rekni 80,-20
rekni 120,20
zmer || fail "the view was not measured"
pred="$ppm $x0 $y0"
# Aimed at the break point from 0.3 m, toward where the line to (100, 60) crosses the
# manhole's rim (0.2 m from the cursor), the cursor takes the break point (at a zoom
# window's first corner, cancelled).
read -r px py < <(pixel 100 0.3)
n=$(grep -c "Protější roh" "$work/out.txt")
rekni ZOOM
rekni Okno
xdotool mousemove "$px" "$py" sleep 0.3 click 1 sleep 0.3
vypsano "Protější roh" $((n + 1)) || fail "the corner was not taken"
bod=$(posledni_bod)
xdotool key Escape; sleep 0.3
[ "$bod" = "100,0,0" ] || fail "aimed from 0.3 m, the cursor took $bod, not the break point 100,0,0"

# VC; the tree has the focus with the project selected: Insert is a new network (Enter
# takes the sewer proposed), Insert on it a new route, Enter is "Zadej body": Stoka SA
# typed as it was drawn.
rekni VC
dlg=$(okno 'Quinzovy řezy') || fail "VC did not open the main dialog"
sleep 0.5
xdotool windowfocus "$dlg" 2>/dev/null; sleep 0.3
vc_nova_trasa
vypsano "Zadej první bod trasy" || fail "no prompt for the first point of Stoka SA"
sleep 0.3
xdotool windowfocus "$wid" 2>/dev/null; sleep 0.2
rekni 0,0
rekni 100,0
rekni 100,60
vypsano "Zadej další bod trasy" 2 || fail "Stoka SA's points were not taken"
xdotool key Return
dialog_zpet || fail "the main dialog did not come back"
# A second network from the project (Home), and its new route, picked: a route of the
# sewer's own network that starts at its break point is linked as it is made; one of
# another network is joined by "Vytvořit odbočku".
xdotool key Home; sleep 0.2
# A name of its own (the proposed one is taken).
vc_nova_trasa "Destova"
vypsano "Zadej první bod trasy" 2 || fail "no prompt for the first point of the branch"
sleep 0.3
# 0.2 m beside the break point (100, 0), where the manhole's rim is 0.3 m away.
read -r px py < <(pixel 100.14 0.14)
xdotool mousemove "$px" "$py" sleep 0.3
rekni "'SCREENSHOT"
rekni "$work/obrazky/odbocka_prvni_bod.png"
xdotool mousemove "$((px + 1))" "$py" sleep 0.2 mousemove "$px" "$py" sleep 1.2 click 1
vypsano "Zadej druhý bod trasy" 2 || fail "the first click was not taken"
prvni=$(posledni_bod)
[ "$prvni" = "100,0,0" ] || fail "the first point is $prvni, not the break point 100,0,0"
# Four more points at one height of the screen, 10 m below the sewer.
ys=()
for x in 104 108 112 116; do
    read -r px py < <(pixel "$x" -10)
    n=$(grep -c "Zadej další bod trasy" "$work/out.txt")
    xdotool mousemove "$px" "$py" sleep 0.3 click 1
    vypsano "Zadej další bod trasy" $((n + 1)) || fail "the click at $x was not taken"
    ys+=("$(posledni_bod | cut -d, -f2)")
    if [ "$x" = 108 ]; then
        xdotool mousemove "$((px + 30))" "$((py - 20))" sleep 0.3
        rekni "'SCREENSHOT"
        rekni "$work/obrazky/odbocka_dalsi_bod.png"
        sleep 1
    fi
done
[ "$(printf '%s\n' "${ys[@]}" | sort -u | wc -l)" = 1 ] || fail "clicks at one height gave Y ${ys[*]}"
xdotool key Return
dialog_zpet || fail "the main dialog did not come back"
# The routes page shows the new route: its first point (the row under the route's) takes
# the right click, which selects it ("Vytvořit odbočku" is the menu's eighth entry). A left
# click first would open its name's editor, whose right click is the field's own.
xdotool mousemove $((dx + 407)) $((dy + 261)) sleep 0.3 click 3 sleep 0.8
obrazek odbocka_menu
xdotool mousemove $((dx + 477)) $((dy + 429)) sleep 0.3 click 1 sleep 0.8
[ -z "$(xdotool search --onlyvisible --name '^VyxCut pro' 2>/dev/null)" ] ||
    { obrazek odbocka_hlaseni; fail "\"Vytvořit odbočku\" warned instead of joining"; }
# Ctrl+Enter closes, the project saved on the way.
vc_zavri
sleep 0.3
xdotool windowfocus "$wid" 2>/dev/null; sleep 0.2
zmer || fail "the view was not measured"
po="$ppm $x0 $y0"
[ "$pred" = "$po" ] || fail "the view moved: $pred before VC, $po after"
xdotool key ctrl+q
for _ in $(seq 1 100); do kill -0 "$hpid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$hpid" 2>/dev/null && fail "the window did not close on Ctrl+Q"
wait "$hpid"; code=$?; hpid=""
[ "$code" = 0 ] || fail "cadhost exited with $code"

soubor="$projekty/_VyxCut/Ulice.vxc"
[ -s "$soubor" ] || fail "no project file"
printf '(vyxtest_otevri "%s")\n' "$soubor" > "$work/cti.scr"
cteni=$(QT_QPA_PLATFORM=offscreen "$cadhost" --no-startup --load "$module" --load "$testmodule" \
        --script "$work/cti.scr" 2>&1) || fail "the project was not read back: $cteni"
mkdir -p "$artifacts"
cp "$work"/obrazky/*.png "$artifacts/"
printf '%s\n' "$cteni" > "$artifacts/odbocka_projekt.txt"
grep -q "^    .* \[100.00; 0.00\] st. 0.00 odbočka do Stoka SA Šsa1$" <<<"$cteni" ||
    fail "the branch did not join Stoka SA at Šsa1: $cteni"
echo "ok: view $pred"
