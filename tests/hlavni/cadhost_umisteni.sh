#!/bin/bash
# The profile's place typed on the profile page of VC in a headless cadhost: a water main
# of two picked points with its levels and terrain typed on the grade-line page, X and Y
# typed into "Umístění řezu" and the profile drawn. The drawing asks for no insertion
# point, and the saved drawing, read by the independent DXF reader, holds the profile's
# block at the typed point.
# Arguments: cadhost, VyxCut module, the frame tests' folder, this folder, the source tree.
set -u
cadhost=$1 module=$2 frame=$3 here=$4 src=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$frame/instalace.sh"
vx_instaluj "$cadhost" "$frame" "$work" || exit 1
# The profile needs the installed blocks and linetypes.
sed -i -e "s|\"InstallPath\"=\"/opt/vyx\"|\"InstallPath\"=\"$(dirname "$cadhost")/../data/\"|" "$work/HKLM.reg"
cp -r "$src/data/LIN" "$work/data/LIN"
projekty="$work/Projekty/Vodovod Přerov"
mkdir -p "$projekty"
: > "$work/prazdny.scr"
"$cadhost" --no-startup --script "$work/prazdny.scr" --save "$projekty/Ulice.dxf" >/dev/null 2>&1 || { echo "no drawing"; exit 1; }

out=$("$cadhost" --no-startup --load "$module" --open "$projekty/Ulice.dxf" --script "$here/cadhost_umisteni.scr" \
      --save "$projekty/Ulice.dxf" 2>"$work/err.txt")
code=$?
[ "$code" = 0 ] || { echo "cadhost exited with $code"; echo "$out" | tail -60; cat "$work/err.txt"; exit 1; }
if grep -q "Není definován vkládací bod" <<<"$out"; then
    echo "the drawing asked for the insertion point:"; echo "$out" | grep -A3 "Není definován"; exit 1
fi
# The profile's block in model space at the typed point.
/usr/bin/python3 - "$projekty/Ulice.dxf" <<'PY' || { echo "$out" | tail -40; exit 1; }
import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
inserts = [(e.dxf.name, e.dxf.insert) for e in doc.modelspace().query("INSERT")]
at = [n for n, p in inserts if abs(p.x - 1000.0) < 1e-6 and abs(p.y + 2000.0) < 1e-6]
if len(inserts) != 1 or not at:
    print("profile blocks in model space:", [(n, tuple(p)) for n, p in inserts])
    sys.exit(1)
PY
echo "ok"
