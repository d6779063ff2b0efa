#!/bin/bash
# A headless cadhost answers message boxes itself: with no install paths in the registry
# the path function shows the exception box on the command line and returns nil, and the
# script runs to its end (an empty line closes the main dialog that VC opens).
# Arguments: cadhost executable, VyxCut module.
set -u
cadhost=$1 module=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VYX_REGISTRY=$work
printf '(vyxc_nacti_cestu "a.dwg")\nVC\n\n' > "$work/s.scr"
out=$("$cadhost" --no-startup --load "$module" --script "$work/s.scr") || { echo "cadhost failed: $out"; exit 1; }
box='[Program vyvolal výjimku]
Nelze načíst Install/Data Path z registru Windows (z HKLM ani z HKCU), chyba instalace programu
-> OK'
case "$out" in
  *"Příkaz: (vyxc_nacti_cestu \"a.dwg\")
$box
nil
Příkaz: VC"*) echo ok ;;
  *) echo "unexpected output:"; echo "$out"; exit 1 ;;
esac
