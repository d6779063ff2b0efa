#!/bin/bash
# cadhost --script with the built VyxCut module: VFI builds the layer-filter tree of the
# drawing's prefix, a second run only refreshes it; the saved drawing keeps the tree and
# passes ezdxf's audit untouched. The drawing stays as an artefact.
# Arguments: cadhost executable, VyxCut module, this folder, the ezdxf check, artefact folder.
set -u
cadhost=$1 module=$2 here=$3 check=$4 artifacts=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/instalace.sh"
vx_instaluj "$cadhost" "$here" "$work" || exit 1
mkdir -p "$artifacts"

dxf="$artifacts/filtry_hladin.dxf"
rm -f "$dxf"
out=$("$cadhost" --load "$module" --script "$here/cadhost_vfi.scr" --save "$dxf" 2>"$work/stderr.txt")
code=$?
[ "$code" = 0 ] || { echo "cadhost exited with $code"; cat "$work/stderr.txt"; exit 1; }
# The report names the prefix the filters were made for.
hotovo='Vytvořen/aktualizován strom filtrů: QU -> QU_*.'
[ "$(grep -cxF "$hotovo" <<<"$out")" = 2 ] || { echo "VFI did not report twice:"; echo "$out"; exit 1; }
[ -s "$dxf" ] || { echo "no drawing saved"; exit 1; }

report=$(/usr/bin/python3 "$check" "$dxf" 2>&1)
grep -qxF 'audit errors=0 fixes=0' <<<"$report" || { echo "audit:"; echo "$report" | head -40; exit 1; }
# One parent QU under the root (created once, the second run only refreshed it) with its
# four children in order, each selecting the layers of its own name.
tree=$(/usr/bin/python3 -c '
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
x = doc.rootdict["VX_LAYER_FILTERS"]
print(";".join(str(v) for _, v in x.tags))' "$dxf" 2>&1)
expected='0;All;;1;QU;NAME=="QU*";2;QU_KD;NAME=="QU_KD*";2;QU_KS;NAME=="QU_KS*";2;QU_VODA;NAME=="QU_VODA*";2;QU_PLYN;NAME=="QU_PLYN*"'
if [ "$tree" != "$expected" ]; then
    echo "filter tree differs:"
    echo "expected: $expected"
    echo "got:      $tree"
    exit 1
fi
echo "ok"
