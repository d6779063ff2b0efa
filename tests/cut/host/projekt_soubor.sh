#!/bin/bash
# Host end to end: cadhost loads VyxCut and the test module; one run builds a small
# project through the model and saves it into a folder with a Czech name, a second run
# saves it again (the first file becomes backup 1), a third opens the file and prints
# what it holds.
# Arguments: cadhost, VyxCut module, test module, this folder, the frame tests' folder.
set -u
cadhost=$1 module=$2 testmodule=$3 here=$4 frame=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$frame/instalace.sh"
vx_instaluj "$cadhost" "$frame" "$work" || exit 1
projekty="$work/Projekty/Kanalizace Přerov"
mkdir -p "$projekty"

run() {
    printf '%s\n' "$1" > "$work/skript.scr"
    "$cadhost" --load "$module" --load "$testmodule" --script "$work/skript.scr"
}

out=$(run "(vyxtest_uloz \"$projekty\" \"Přerov jih\")") || { echo "cadhost failed (save)"; echo "$out"; exit 1; }
grep -qF "Uloženo: $projekty/Přerov jih.vxc" <<<"$out" || { echo "not saved:"; echo "$out"; exit 1; }
[ -s "$projekty/Přerov jih.vxc" ] || { echo "no project file"; ls -R "$work"; exit 1; }
[ -d "$projekty/BAK" ] || { echo "no backup folder"; exit 1; }
first=$(cat "$projekty/Přerov jih.vxc" | od -An -tx1)

out=$(run "(vyxtest_uloz \"$projekty\" \"Přerov jih\")") || { echo "cadhost failed (second save)"; echo "$out"; exit 1; }
[ "$(od -An -tx1 < "$projekty/BAK/Přerov jih_bak1.vxc")" = "$first" ] || { echo "backup 1 is not the first file"; exit 1; }
ls -A "$projekty" "$projekty/BAK" | grep -q '\.tmp$' && { echo "temporary file left"; ls -AR "$projekty"; exit 1; }

out=$(run "(vyxtest_otevri \"$projekty/Přerov jih.vxc\")") || { echo "cadhost failed (open)"; echo "$out"; exit 1; }
# The banner of VyxCut and the file it read at start-up are not ours to check.
got=$(sed -n '/^Příkaz: (vyxtest_otevri/,$p' <<<"$out" | sed -e "s|$projekty|@PROJEKTY@|g")
expected=$(cat "$here/projekt_soubor.out")
if [ "$got" != "$expected" ]; then
    echo "output differs:"
    diff <(echo "$expected") <(echo "$got")
    exit 1
fi
echo "ok"
