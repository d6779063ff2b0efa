#!/bin/bash
# Host end to end: cadhost opens a drawing, a module of the tests builds a small project
# and draws one profile, cadhost saves the drawing; ezdxf's audit of the saved file finds
# nothing, and the drawing stays as an artefact.
# Arguments: cadhost, test module, the build's data folder, the sources' data folder, the
# ezdxf check, artefact folder.
set -u
cadhost=$1 testmodule=$2 data=$3 zdroje=$4 check=$5 artefakty=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VYX_REGISTRY=$work
# The common data folder gets written (the user catalogue): a copy, never the sources.
mkdir -p "$work/common" && cp -r "$zdroje/LIN" "$work/common/" || exit 1
cat > "$work/HKLM.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Pilverando]
"CommonInstallPath"="$data/"
"CommonDataPath"="$work/common/"

[HKEY_LOCAL_MACHINE\Software\Pilverando\VyxCut]
"InstallPath"="$data/"
"DataPath"="$work/"
REG
cat > "$work/HKCU.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Pilverando\Common]
"PREDPONA"="XY"
REG
printf '\n' > "$work/prazdny.scr"
"$cadhost" --no-startup --script "$work/prazdny.scr" --save "$work/vstup.dxf" > /dev/null || { echo "no input drawing"; exit 1; }
printf '%s\n' "(vyxtest_profil)" > "$work/skript.scr"
out=$("$cadhost" --no-startup --load "$testmodule" --open "$work/vstup.dxf" --script "$work/skript.scr" \
      --save "$work/profil.dxf") || { echo "cadhost failed"; echo "$out"; exit 1; }
grep -q "Vykreslen řez: VYXC_" <<<"$out" || { echo "no profile drawn:"; echo "$out"; exit 1; }
audit=$(/usr/bin/python3 "$check" "$work/profil.dxf" 2>&1) || { echo "$audit"; exit 1; }
head -1 <<<"$audit" | grep -qx "audit errors=0 fixes=0" || { echo "$audit" | head -20; exit 1; }
mkdir -p "$artefakty" && cp "$work/profil.dxf" "$artefakty/cadhost_profil.dxf"
echo "ok"
