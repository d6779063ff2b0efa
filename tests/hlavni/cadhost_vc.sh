#!/bin/bash
# VC in a headless cadhost script: the main dialog answered line by line (a new water
# network, a new route of three typed points, Save, Konec), the project file written beside
# a drawing in a folder with a Czech name, and read back by the project-file tests' reader.
# Arguments: cadhost, VyxCut module, the project-file test module, the frame tests' folder,
# this folder.
set -u
cadhost=$1 module=$2 testmodule=$3 frame=$4 here=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$frame/instalace.sh"
vx_instaluj "$cadhost" "$frame" "$work" || exit 1
projekty="$work/Projekty/Vodovod Přerov"
mkdir -p "$projekty"

# A drawing of our own to work in: the project's data folder lies beside it.
: > "$work/prazdny.scr"
"$cadhost" --no-startup --script "$work/prazdny.scr" --save "$projekty/Ulice.dxf" >/dev/null 2>&1 || { echo "no drawing"; exit 1; }

out=$("$cadhost" --no-startup --load "$module" --open "$projekty/Ulice.dxf" --script "$here/cadhost_vc.scr" 2>"$work/err.txt")
code=$?
[ "$code" = 0 ] || { echo "cadhost exited with $code"; echo "$out"; cat "$work/err.txt"; exit 1; }
soubor="$projekty/_VyxCut/Ulice.vxc"
[ -s "$soubor" ] || { echo "no project file"; ls -R "$work"; echo "$out"; exit 1; }
# The dialog came back after the points were picked, with the new route in its tree.
grep -qF "Řad V1 [selected, caret]" <<<"$out" || { echo "the route is not in the tree:"; echo "$out"; exit 1; }

# The README's first command: the same script in a drawing never saved, by a fresh account
# that has no Documents folder yet. The project goes to Documents/_VyxCut, and nothing the
# user reads is in English.
domov="$work/domov"
mkdir -p "$domov"
out=$(HOME="$domov" XDG_CONFIG_HOME="$domov/.config" XDG_DOCUMENTS_DIR="" \
      "$cadhost" --no-startup --load "$module" --script "$here/cadhost_vc.scr" 2>&1)
code=$?
[ "$code" = 0 ] || { echo "a drawing never saved: cadhost exited with $code"; echo "$out"; exit 1; }
[ -s "$domov/Documents/_VyxCut/Výkres1.vxc" ] || { echo "no project in Documents"; ls -R "$domov"; echo "$out"; exit 1; }
if grep -n "plugin does not support" <<<"$out"; then echo "Qt's notes reach the user"; exit 1; fi

printf '(vyxtest_otevri "%s")\n' "$soubor" > "$work/cti.scr"
out=$("$cadhost" --no-startup --load "$module" --load "$testmodule" --script "$work/cti.scr" 2>&1) ||
    { echo "cadhost failed (read)"; echo "$out"; exit 1; }
got=$(sed -n '/^Příkaz: (vyxtest_otevri/,$p' <<<"$out" | sed -e "s|$projekty|@PROJEKTY@|g")
expected=$(cat "$here/cadhost_vc.out")
if [ "$got" != "$expected" ]; then
    echo "the project read back differs:"
    diff <(echo "$expected") <(echo "$got")
    exit 1
fi
echo "ok"
