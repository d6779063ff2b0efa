#!/bin/bash
# cadhost --script with VyxCut where the settings cannot be stored: VyxCut shows its box
# as it unloads at the exit, and the run prints it, answers it and ends (the box once
# became a real dialog that nobody closed, and the run waited for ever).
#   poskozeny        a damaged user hive: it stays as it was, and the start and the box
#                    name its line and fault
#   nezapisovatelny  a registry folder that nobody can write, root included (its parent is
#                    a regular file; chmod does not stop root)
# Arguments: cadhost executable, VyxCut module, this folder.
set -u
cadhost=$1 module=$2 here=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/instalace.sh"
printf '(vyxc_nacti_cestu "a.dwg")\n' > "$work/s.scr"

failed=0
# case | the registry's error code in the box
while IFS='|' read -r name code; do
    dir=$work/$name
    vx_instaluj "$cadhost" "$here" "$dir" || exit 1
    case $name in
      poskozeny)
        printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Pilverando]\n"Hodnota"=text\n' \
            > "$dir/HKCU.reg"
        cp "$dir/HKCU.reg" "$dir/HKCU.reg.before" ;;
      nezapisovatelny)
        : > "$dir/soubor"
        export VYX_REGISTRY=$dir/soubor/registr ;;
    esac
    out=$(timeout -k 5 60 "$cadhost" --load "$module" --script "$work/s.scr" 2>"$dir/stderr.txt")
    rc=$?
    if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
        echo "$name: cadhost did not end within 60 s (a box that nobody answers?); output:"
        echo "$out"; failed=1; continue
    fi
    [ "$rc" = 0 ] || { echo "$name: cadhost exited with $rc"; echo "$out"; cat "$dir/stderr.txt"; failed=1; continue; }
    # After the script's last command: the box of the unloading module, answered with OK;
    # for a damaged hive the box itself names the file, its line and the fault; for one
    # that cannot be written, the file and why.
    last=${out##*Příkaz: }
    detail=
    [ "$name" = poskozeny ] && detail="
$dir/HKCU.reg:4: soubor registru je poškozený: hodnota musí být text v uvozovkách, dword:, hex: nebo hex(N):; jeho hodnoty nelze číst ani zapisovat, dokud nebude opraven"
    [ "$name" = nezapisovatelny ] && detail="
$dir/soubor/registr/HKCU.reg: soubor registru nelze zapsat: $dir/soubor není složka"
    case "$last" in
      *"[Program vyvolal výjimku]
Nelze otevřít klíč,nastavení nebude uloženo - $code$detail
-> OK") ;;
      *) echo "$name: no box of the unloading module at the end:"; echo "$out"; failed=1 ;;
    esac
    if [ "$name" = poskozeny ]; then
        cmp -s "$dir/HKCU.reg" "$dir/HKCU.reg.before" || { echo "$name: the damaged hive was changed"; failed=1; }
        grep -qxF "registr: $dir/HKCU.reg:4: soubor registru je poškozený: hodnota musí být text v uvozovkách, dword:, hex: nebo hex(N):; jeho hodnoty nelze číst ani zapisovat, dokud nebude opraven" \
            "$dir/stderr.txt" || { echo "$name: the damage is not reported with its line:"; cat "$dir/stderr.txt"; failed=1; }
    fi
done <<'CASES'
poskozeny|1009
nezapisovatelny|1013
CASES
[ "$failed" = 0 ] && echo ok
exit "$failed"
