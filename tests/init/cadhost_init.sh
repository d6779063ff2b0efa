#!/bin/bash
# cadhost --script with the built VyxCInit module: the dialog answered by the script, the
# profile and the registry afterwards, a second run, a profile with the user's own support
# folders, "Zeptat se později", and a host that refuses to write the trusted locations.
# Arguments: cadhost executable, VyxCInit module.
set -u
cadhost=$1 module=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; [ -n "${2:-}" ] && cat "$2"; exit 1; }

# A fresh registry folder with the install paths; the user hive as given (may be empty).
registry() {
    local dir=$work/$1
    mkdir -p "$dir/data/VyxCut/MENU"
    echo '***MENUGROUP=VYXCUT' > "$dir/data/VyxCut/MENU/VyxCut.mns"
    cat > "$dir/HKLM.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\Software\\Pilverando]
"CommonInstallPath"="/opt/pilverando/"
"CommonDataPath"="/srv/pil/"

[HKEY_LOCAL_MACHINE\\Software\\Pilverando\\VyxCut]
"InstallPath"="/opt/vyx/"
"DataPath"="$dir/data/VyxCut/"
REG
    if [ -n "${2:-}" ]; then
        printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Pilverando\\CadHost\\R1.0\\cs-CZ\\Profiles\\Default\\Environment]\n"ACAD"="%s"\n' "$2" > "$dir/HKCU.reg"
    fi
    echo "$dir"
}
run() { # registry folder, script text, extra arguments...
    local dir=$1 text=$2
    shift 2
    printf '%s' "$text" > "$dir/s.scr"
    VYX_REGISTRY=$dir "$cadhost" --no-startup --load "$module" --script "$dir/s.scr" "$@" > "$dir/out.txt" 2>&1 \
        || fail "cadhost failed" "$dir/out.txt"
}
has() { grep -qxF -- "$2" "$1" || fail "$1 lacks: $2" "$1"; }

# 1. A fresh profile: linetypes and templates ticked, the other two cleared.
answer='(vyxu_inicializuj_pro_acad)
101=0
104=0
1
'
fresh=$(registry fresh)
run "$fresh" "$answer"
has "$fresh/out.txt" 'Načítám dialog...inicializuji VyxCut pro BricsCAD'
has "$fresh/out.txt" '[Dialog Inicializace programu ]'
has "$fresh/out.txt" '  101 [x] Nastavit PGP soubor z programu Zadadazu Rezarer'
has "$fresh/out.txt" '  107 Vyx CAD Hostu'
has "$fresh/out.txt" '  1 <Inicializovat>'
grep -qF 'Odpověď do dialogu (id=hodnota, id tlačítka, Enter zavře): 1******Načítám aktuální soubor menu*************' "$fresh/out.txt" \
    || fail "menu not loaded" "$fresh/out.txt"
has "$fresh/out.txt" 'T'
sed -e "s|@DATA@|$fresh/data|g" "$(dirname "$0")/cadhost_init.HKCU.reg" > "$work/expected.reg"
cmp -s "$work/expected.reg" "$fresh/HKCU.reg" || { diff "$work/expected.reg" "$fresh/HKCU.reg"; fail "HKCU differs"; }

# 2. The same again: the registry does not change by a byte.
cp "$fresh/HKCU.reg" "$work/first.reg"
run "$fresh" "$answer"
has "$fresh/out.txt" '  103 [x] Nastavit cestu k adresáři s typem čar'
has "$fresh/out.txt" '  104 [ ] Nastavit cestu k adresáři se šrafovacími vzory'
cmp -s "$work/first.reg" "$fresh/HKCU.reg" || { diff "$work/first.reg" "$fresh/HKCU.reg"; fail "second run changed the registry"; }

# 3. The user's own folders keep their order; our old entries move to their places.
own=$(registry own '/home/u/a;/opt/pilverando;/opt/vyx/moje;/srv/pil/PAT;/home/u/b')
run "$own" "$answer"
has "$own/HKCU.reg" '"ACAD"="/srv/pil/LIN;/home/u/a;/opt/vyx/moje;/home/u/b;/opt/vyx;/opt/vyx/BLOKY;/opt/pilverando;/srv/pil/PAT;/srv/pil/PGP"'

# The profile question (answered Yes headless) for a second profile repeats the set-up there
# with the stored options and adds the profile to the list.
run "$own" '(vyxu_inicializuj_pro_profil)
' --profile Druhý
has "$own/out.txt" '[VyxCut - upozornění]'
has "$own/out.txt" 'V aktuálním uživatelském profilu <Druhý>'
has "$own/out.txt" 'T'
has "$own/HKCU.reg" '"VyxUInstalledProfiles"="Default;Druhý"'
grep -A1 -F 'Profiles\Druhý\Environment]' "$own/HKCU.reg" | grep -qxF \
    '"ACAD"="/srv/pil/LIN;/opt/vyx;/opt/vyx/BLOKY;/opt/pilverando;/srv/pil/PAT;/srv/pil/PGP"' \
    || fail "the second profile was not set up" "$own/HKCU.reg"

# 4. "Zeptat se později" leaves all as it was; a refused write of the trusted locations keeps
#    the support path written before it and changes nothing else (nothing is rolled back).
kept=$(registry kept '/home/u/a')
cp "$kept/HKCU.reg" "$work/kept.reg"
run "$kept" '(vyxu_inicializuj_pro_acad)
2
'
has "$kept/out.txt" 'T'
cmp -s "$work/kept.reg" "$kept/HKCU.reg" || fail "asking later changed the registry" "$kept/HKCU.reg"
run "$kept" "$answer" --product AutoCAD --refuse-setting TRUSTEDPATHS
has "$kept/out.txt" '[Program vyvolal výjimku]'
grep -qx 'Nelze upravit důvěryhodná umístění AutoCADu, utility je nutné inicializovat ručně' "$kept/out.txt" \
    || fail "no error text, or one with the place of the throw" "$kept/out.txt"
has "$kept/out.txt" 'nil'
# The host rewrites the hive in its own layout; the values are what counts.
values() { grep '^"' "$1"; }
diff <(values "$work/kept.reg" | grep -v '^"ACAD"=') <(values "$kept/HKCU.reg" | grep -v '^"ACAD"=') \
    || fail "a failed run changed more than the support path" "$kept/HKCU.reg"
has "$kept/HKCU.reg" '"ACAD"="/srv/pil/LIN;/home/u/a;/opt/vyx;/opt/vyx/BLOKY;/opt/pilverando;/srv/pil/PAT;/srv/pil/PGP"'

echo ok
