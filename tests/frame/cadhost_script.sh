#!/bin/bash
# cadhost --script with the built VyxCut module: banner, the path function, the
# commands, unloading (the script then stops at a command that is gone) and the settings
# it leaves in the registry.
# Arguments: cadhost executable, VyxCut module, this folder.
set -u
cadhost=$1 module=$2 here=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The shared folders hold the standard catalogue and the user's copy of it, so that the
# project starts without a question.
. "$here/instalace.sh"
vx_instaluj "$cadhost" "$here" "$work" || exit 1

# The last line calls VC after VyxCut was unloaded: the script stops there, non-zero, naming the line.
out=$("$cadhost" --load "$module" --script "$here/cadhost_script.scr" 2>"$work/stderr.txt")
code=$?
[ "$code" = 1 ] || { echo "cadhost exited with $code, not 1 for the unknown command"; cat "$work/stderr.txt"; exit 1; }
grep -qF 'cadhost_script.scr: řádek 10: neznámý příkaz "VC"' "$work/stderr.txt" || { echo "no failing line named:"; cat "$work/stderr.txt"; exit 1; }
expected=$(sed -e "s|@DATA@|$work/data|" "$here/cadhost_script.out")
if [ "$out" != "$expected" ]; then
    echo "output differs:"
    diff <(echo "$expected") <(echo "$out")
    exit 1
fi
for line in '"NASTAVENO"=hex:00' '"Glob_prepinace"=hex:82,05' '"CasUkladani"=hex:05,00,00,00' \
            '"Sklon0"=hex:00,00,a0,41' '"PREDPONA"="QU"' '"0"=hex(1):00,00,78,00,32,00,46,00,46,00,32,00,7d,00,00,00'; do
    grep -qxF "$line" "$work/HKCU.reg" || { echo "HKCU.reg lacks $line"; cat "$work/HKCU.reg"; exit 1; }
done
echo "ok"
