#!/bin/bash
# Headless cadhost scripts that type into VC's dialogs what a person would see refused (a
# project name no file can carry, a network name with '<>*:?', depths the automatic grade
# line refuses, a height that is no number), and one that ends with the dialog still open:
# each must exit non-zero naming its line and why, and the project saved before the refused
# line must not be saved again (its backup folder stays empty). Also the profile page's
# scales typed or set as text that is no whole number.
# Arguments: cadhost, VyxCut module, the frame tests' folder.
set -u
# The cases read their script from a pipe: the last part of the pipe runs in this shell, so
# the failures it records count.
shopt -s lastpipe
cadhost=$1 module=$2 frame=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$frame/instalace.sh"
vx_instaluj "$cadhost" "$frame" "$work" || exit 1
projekty="$work/Projekty/Vodovod Přerov"
mkdir -p "$projekty"
: > "$work/prazdny.scr"
"$cadhost" --no-startup --script "$work/prazdny.scr" --save "$projekty/Ulice.dxf" >/dev/null 2>&1 || { echo "no drawing"; exit 1; }

# A water network with a route of three points, saved (lines 1-12).
priprava() {
    printf '%s\n' VC 1573 1013=1 1 1574 1020 0,0 50,0 50,40 '' 1123 '6001=Ulice/Vodovod'
}
# Its grade-line page with the route chosen (lines 13-14).
niveleta() {
    printf '%s\n' 1567=Niveleta '6000=Vodovod/Řad V1'
}

selhani=0
# case NAME EXPECTED_LINE EXPECTED_TEXT SAVED(0/1) < script
pripad() {
    local nazev=$1 radek=$2 text=$3 ulozeno=$4
    rm -rf "$projekty/_VyxCut"
    cat > "$work/$nazev.scr"
    local out code err
    out=$("$cadhost" --no-startup --load "$module" --open "$projekty/Ulice.dxf" --script "$work/$nazev.scr" 2>"$work/err.txt")
    code=$?
    err=$(cat "$work/err.txt")
    if [ "$code" = 0 ]; then
        echo "$nazev: the script passed"; echo "$out" | tail -30; selhani=1; return
    fi
    if ! grep -qF "řádek $radek: " <<<"$err"; then
        echo "$nazev: not line $radek: $err"; selhani=1; return
    fi
    if ! grep -qF -- "$text" <<<"$err"; then
        echo "$nazev: no \"$text\" in: $err"; selhani=1; return
    fi
    if [ "$ulozeno" = 1 ]; then
        [ -s "$projekty/_VyxCut/Ulice.vxc" ] || { echo "$nazev: the project was not saved"; selhani=1; return; }
        if [ -n "$(ls -A "$projekty/_VyxCut/BAK" 2>/dev/null)" ]; then
            echo "$nazev: saved again after the refused line:"; ls "$projekty/_VyxCut/BAK"; selhani=1; return
        fi
    else
        [ ! -e "$projekty/_VyxCut/Ulice.vxc" ] || { echo "$nazev: a project file was written"; selhani=1; return; }
    fi
    printf '%s\n' "$out" > "$work/$nazev.out"
}

printf '%s\n' VC | pripad otevreny 1 'skript skončil a dialog "Quinzovy řezy (VyxCut)" zůstal otevřený' 0
grep -qF 'Skript skončil, dialog "Quinzovy řezy (VyxCut)" zůstal otevřený.' "$work/otevreny.out" 2>/dev/null ||
    { echo "otevreny: the end is not printed"; selhani=1; }

{ priprava; printf '%s\n' 1185=CON 1; } |
    pripad zarizeni 13 'Prvek 1185 odmítl "CON": Není platný název: Je nutné zadat název bez' 1
dlouhy=$(printf 'x%.0s' $(seq 300))
{ priprava; printf '%s\n' "1185:=$dlouhy" 1; } | pripad dlouhy 13 "Prvek 1185 odmítl \"$dlouhy\"" 1
{ priprava; printf '%s\n' 1573 '1000=<>*:?' 1; } |
    pripad sit 14 'Prvek 1000 odmítl "<>*:?": Není platný název' 1

for hloubka in -5 1000 abc 1,5 1e400; do
    if [ "$hloubka" = -5 ] || [ "$hloubka" = 1000 ]; then
        proc="Prvek 1584 odmítl \"$hloubka\": Chybný vstup: Zadejte hloubku od 0 do 10 m."
    else
        proc="Prvek 1584 odmítl \"$hloubka\": Chybný vstup: Musíte zadat desetinné číslo!!"
    fi
    { priprava; niveleta; printf '%s\n' 1324 1594=1 "1584:=$hloubka" 1 1; } | pripad "hloubka$hloubka" 17 "$proc" 1
done
grep -qF '[Bublina: Chybný vstup]' "$work/hloubka-5.out" 2>/dev/null ||
    { echo "the balloon is not printed:"; tail -20 "$work/hloubka-5.out" 2>/dev/null; selhani=1; }

{ priprava; niveleta; printf '%s\n' '6000=Vodovod/Řad V1/v1.0' 1210:=abc 1; } |
    pripad teren 16 'Prvek 1210 odmítl "abc": Chybný vstup: Musíte zadat desetinné číslo!!' 1

# The profile page's scales take whole numbers only (the network's settings shown, line 13
# the tab, line 14 the scale).
for meritko in 1058=abc 1058:=abc 1057=1,5; do
    id=${meritko%%[:=]*} hodnota=${meritko#*=}
    { priprava; printf '%s\n' 1567=Řezy "$meritko" 1; } |
        pripad "meritko${meritko//[:=,]/_}" 14 "Prvek $id odmítl \"$hodnota\": Chybný vstup: Zadejte celé číslo" 1
done

# The same session closed with "Konec" passes and saves once.
rm -rf "$projekty/_VyxCut"
{ priprava; niveleta; printf '%s\n' '6000=Vodovod/Řad V1/v1.0' 1210:=249.5 1123 1; } > "$work/konec.scr"
"$cadhost" --no-startup --load "$module" --open "$projekty/Ulice.dxf" --script "$work/konec.scr" >"$work/konec.out" 2>&1 ||
    { echo "konec: failed"; tail -30 "$work/konec.out"; selhani=1; }

[ "$selhani" = 0 ] && echo ok
exit "$selhani"
