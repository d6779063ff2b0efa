#!/bin/bash
# Host end to end: ezdxf writes a drawing with a drawn water main (a T of two lines) and a
# line of another layer; cadhost opens it with VyxCut and the test module, whose command
# picks the two lines, the start of the route and the main way at the fork, saves the
# project and prints its routes. A second run cancels at the selection and saves nothing;
# a third opens the saved project and prints what the file holds.
# Arguments: cadhost, VyxCut module, this test module, the file test module, this folder,
# the frame tests' folder, artefact folder.
set -u
cadhost=$1 module=$2 testmodule=$3 soubor=$4 here=$5 frame=$6 artefakty=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$frame/instalace.sh"
vx_instaluj "$cadhost" "$frame" "$work" || exit 1
projekty="$work/Projekty/Vodovod Přerov"
mkdir -p "$projekty"

/usr/bin/python3 - "$work/rad.dxf" <<'PY' || { echo "ezdxf could not write the drawing"; exit 1; }
import ezdxf, sys
doc = ezdxf.new('R2007')
doc.header['$INSUNITS'] = 6
doc.layers.add('VODA_NAVRH')
msp = doc.modelspace()
msp.add_line((1000, 2000), (1040, 2000), dxfattribs={'layer': 'VODA_NAVRH'})
msp.add_lwpolyline([(1020, 2000), (1020, 2030), (1035, 2045)], dxfattribs={'layer': 'VODA_NAVRH'})
msp.add_line((900, 1900), (950, 1900))
doc.saveas(sys.argv[1])
PY

run() {
    printf '%s\n' "$@" > "$work/skript.scr"
    "$cadhost" --load "$module" --load "$testmodule" --load "$soubor" --open "$work/rad.dxf" --script "$work/skript.scr"
}

# The lines are picked at points on them; Enter ends the selection; the start snaps to the
# free end (1000, 2000); at the fork (1020, 2000) the way on to (1040, 2000) is the main one.
out=$(run VYXTEST_TRASY "$projekty" "Řady jih" "1010,2000" "1020,2010" "" "1001,2001" "1039,2000") \
    || { echo "cadhost failed (routes)"; echo "$out"; exit 1; }
mkdir -p "$artefakty" && printf '%s\n' "$out" > "$artefakty/autotrasa.txt"
grep -qF "Uloženo: $projekty/Řady jih.vxc" <<<"$out" || { echo "not saved:"; echo "$out"; exit 1; }
got=$(grep -E '^(Trasa: |  .+ \[)' <<<"$out")
expected=$(cat "$here/autotrasa.out")
if [ "$got" != "$expected" ]; then
    echo "routes differ:"
    diff <(echo "$expected") <(echo "$got")
    echo "$out"
    exit 1
fi
cp "$projekty/Řady jih.vxc" "$artefakty/"

# Esc at the selection: no route, no file.
out=$(run VYXTEST_TRASY "$projekty" "Zrušeno" "^C") || { echo "cadhost failed (cancel)"; echo "$out"; exit 1; }
grep -qF "Žádná trasa." <<<"$out" || { echo "cancel built something:"; echo "$out"; exit 1; }
[ -e "$projekty/Zrušeno.vxc" ] && { echo "a cancelled run saved a project"; exit 1; }

# The saved file holds the routes.
out=$(run "(vyxtest_otevri \"$projekty/Řady jih.vxc\")") || { echo "cadhost failed (open)"; echo "$out"; exit 1; }
grep -qF "  Trasa: Řad 1" <<<"$out" && grep -qF "  Trasa: Řad 2" <<<"$out" \
    || { echo "the saved project lacks its routes:"; echo "$out"; exit 1; }
echo "ok"
