#!/bin/bash
# The design session in a headless cadhost: the street drawing written by navrh_ulice, VC
# answered line by line (a sewer of eight picked manholes, the automatic grade line, the
# gas line as an existing network, the crossings, a connection, a casing, the profile, the
# plan labels, the reports, the save), the drawing saved and audited, and the project read
# back by the project-file tests' reader and compared with what the session made.
# Arguments: cadhost, VyxCut module, the project-file test module, navrh_ulice, the frame
# tests' folder, this folder, the source tree, the artefacts' folder.
set -u
cadhost=$1 module=$2 testmodule=$3 ulice=$4 frame=$5 here=$6 src=$7 artefakty=$8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$frame/instalace.sh"
vx_instaluj "$cadhost" "$frame" "$work" || exit 1
# The profile and the labels need the installed blocks and linetypes.
sed -i -e "s|\"InstallPath\"=\"/opt/vyx\"|\"InstallPath\"=\"$(dirname "$cadhost")/../data/\"|" "$work/HKLM.reg"
cp -r "$src/data/LIN" "$work/data/LIN"
# The session runs in the locale of a Czech engineer's desktop (decimal comma): numbers the
# system writes and shows must not follow it. The locale is made here from the system's
# sources when it is not installed.
if ! locale -a 2>/dev/null | grep -qi '^cs_CZ\.utf-\?8$'; then
    mkdir -p "$work/locale"
    localedef -i cs_CZ -f UTF-8 "$work/locale/cs_CZ.UTF-8" || { echo "cannot make the cs_CZ.UTF-8 locale"; exit 1; }
    export LOCPATH="$work/locale"
fi
export LANG=cs_CZ.UTF-8 LC_ALL=cs_CZ.UTF-8
projekty="$work/Projekty/Ulice Dlouhá"
mkdir -p "$projekty" "$artefakty"
"$ulice" "$projekty/Ulice Dlouhá.dxf" || { echo "no drawing"; exit 1; }

out=$("$cadhost" --no-startup --load "$module" --open "$projekty/Ulice Dlouhá.dxf" --script "$here/navrh.scr" \
      --save "$projekty/Ulice Dlouhá.dxf" 2>"$work/err.txt")
code=$?
printf '%s\n' "$out" > "$artefakty/cadhost_navrh.txt"
[ "$code" = 0 ] || { echo "cadhost exited with $code"; echo "$out" | tail -80; cat "$work/err.txt"; exit 1; }
soubor="$projekty/_VyxCut/Ulice Dlouhá.vxc"
[ -s "$soubor" ] || { echo "no project file"; ls -R "$work/Projekty"; exit 1; }
for csv in "Výkopy_Ulice Dlouhá_Stoka SA.csv" "Šachty_Ulice Dlouhá_Kanalizace splašková.csv"; do
    [ -s "$projekty/$csv" ] || { echo "no report $csv"; ls -R "$work/Projekty"; exit 1; }
    cp "$projekty/$csv" "$artefakty/cadhost_$csv"
done
# The manholes' inverts 2.40 m below the typed street heights, in the report as the
# session set them (the first manhole at 249.49 - 2.40).
grep -q "^Šsa0;249,490000;247,090000" <(iconv -f CP1250 -t UTF-8 "$projekty/Šachty_Ulice Dlouhá_Kanalizace splašková.csv") ||
    { echo "the manhole report lacks the grade line:"; iconv -f CP1250 -t UTF-8 "$projekty/Šachty_Ulice Dlouhá_Kanalizace splašková.csv"; exit 1; }

# The drawing with its profile and labels passes the audit and is rendered.
/usr/bin/python3 "$src/tests/cad/ezdxf_check.py" "$projekty/Ulice Dlouhá.dxf" > "$work/audit.txt" 2>&1
head -1 "$work/audit.txt" | grep -q "^audit errors=0 fixes=0$" || { echo "audit:"; head -20 "$work/audit.txt"; exit 1; }
"$cadhost" --open "$projekty/Ulice Dlouhá.dxf" --render "$artefakty/cadhost_navrh.png" --size 1600x1600 >/dev/null 2>&1 ||
    { echo "the saved drawing does not render"; exit 1; }

# The project opened again beside the saved drawing reads back as the session left it.
printf '(vyxtest_otevri "%s")\n' "$soubor" > "$work/cti.scr"
out=$("$cadhost" --no-startup --load "$module" --load "$testmodule" --open "$projekty/Ulice Dlouhá.dxf" \
      --script "$work/cti.scr" 2>&1) || { echo "cadhost failed (read)"; echo "$out"; exit 1; }
got=$(sed -n '/^Příkaz: (vyxtest_otevri/,$p' <<<"$out" | sed -e "s|$projekty|@PROJEKTY@|g")
printf '%s\n' "$got" > "$artefakty/cadhost_navrh_projekt.txt"
expected=$(cat "$here/navrh.out")
if [ "$got" != "$expected" ]; then
    echo "the project read back differs:"
    diff <(echo "$expected") <(echo "$got")
    exit 1
fi
echo "ok"
