// Linetypes of the standard: loading from the plug-in's linetype files, the shape style,
// the in-place update of linetypes and the names a linetype file defines.
#include "_Spolecny/CVyxSet.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLTStyl.h"
#include "_Spolecny/CVyxRegistry.h"

#include "cad/SymbolTables.h"
#include "host/Host.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <cwctype>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

std::wstring MalaPismena(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

// Lines of UTF-8 text (a byte-order mark skipped). Older .lin files are in code page
// 1250; bytes that are no valid UTF-8 are read in it, as the host's linetype loader does,
// so both see the same names.
void RadkyUtf8(std::string_view bajty, std::vector<std::wstring>& radky)
{
    if (bajty.substr(0, 3) == "\xEF\xBB\xBF")
        bajty.remove_prefix(3);
    std::wstring text = os::fromUtf8(bajty);
    if (os::toUtf8(text) != bajty)
        text = os::fromCp1250(bajty);
    std::size_t zacatek = 0;
    while (zacatek <= text.size()) {
        std::size_t konec = text.find(L'\n', zacatek);
        if (konec == std::wstring::npos)
            konec = text.size();
        radky.push_back(text.substr(zacatek, konec - zacatek));
        zacatek = konec + 1;
    }
}

// Lines of a UTF-8 text file; false when it cannot be read.
bool CtiRadkyUtf8(const std::filesystem::path& cesta, std::vector<std::wstring>& radky)
{
    // A folder opens for reading and reads as an empty file.
    if (os::isFolder(cesta))
        return false;
    std::ifstream f(cesta, std::ios::binary);
    if (!f)
        return false;
    std::stringstream ss;
    ss << f.rdbuf();
    RadkyUtf8(ss.str(), radky);
    return true;
}

std::wstring OrizniMezery(const std::wstring& s)
{
    const std::size_t a = s.find_first_not_of(L" \t\r\n");
    if (a == std::wstring::npos)
        return {};
    const std::size_t b = s.find_last_not_of(L" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Normalised names of the linetype headers ("*NAME,description").
void nazvyZRadku(const std::vector<std::wstring>& radky, std::set<std::wstring>& nazvy)
{
    for (const std::wstring& surovy : radky) {
        const std::wstring radek = OrizniMezery(surovy);
        if (radek.empty() || radek[0] != L'*')
            continue;
        std::wstring nazev = OrizniMezery(radek.substr(1, radek.find(L',') == std::wstring::npos
                                                               ? std::wstring::npos
                                                               : radek.find(L',') - 1));
        nazvy.insert(NormalizovanyKlic(nazev));
    }
}

// Undoes the moving aside of AktualizujTypyCar: a fresh record loaded under a name goes,
// and the old record under the map's id takes its name back.
void vratNazvy(cad::Database& db, const std::map<std::wstring, cad::ObjectId>& typy)
{
    cad::SymbolTable* t = nullptr;
    if (db.open(db.linetypeTable(), cad::OpenMode::Write, t) != cad::Status::Success)
        return;
    for (const auto& [nazev, idStary] : typy) {
        const cad::ObjectId idNovy = t->find(nazev);
        if (!idNovy.isNull() && idNovy != idStary) {
            cad::LinetypeRecord* novy = nullptr;
            if (db.open(idNovy, cad::OpenMode::Write, novy) != cad::Status::Success)
                continue;
            novy->erase();
            novy->close();
        }
        cad::LinetypeRecord* stary = nullptr;
        if (db.open(idStary, cad::OpenMode::Write, stary) != cad::Status::Success)
            continue;
        if (stary->name() != nazev)
            stary->setName(nazev);
        stary->close();
    }
    t->close();
}

} // namespace

std::wstring AdresarTypuCar()
{
    std::wstring adresar = DejCestuZRegistru(REG_KLIC_PILVERANDO, CESTA_COMMON_DATA) + L"LIN";
    adresar += static_cast<wchar_t>(std::filesystem::path::preferred_separator);
    return adresar;
}

void NactiStandardniTypyCar(const std::wstring& nazev, cad::Database* db)
{
    if (!db)
        db = &PracovniDatabaze();
    const bool is = !nazev.empty() && nazev[0] == L'_';
    const std::wstring adresar = AdresarTypuCar();
    const std::filesystem::path soubor =
        os::joinPath(os::pathFromWide(adresar), is ? SOUBOR_TYPU_CAR_IS : SOUBOR_TYPU_CAR_ZAKLADNI);
    cad::Status s = NactiTypCaryZeSouboru(*db, nazev, soubor);
    if (s == cad::Status::Success || s == cad::Status::DuplicateRecordName)
        return;
    if (is) {
        ZaregistrujTvarovySoubor(adresar);
    } else if (ZajistiTextovyStyl(L"VX_TXT_MALY").isNull()) {
        VYX_THROW("Nelze vytvořit VX_TXT_MALY pro čáry s textem");
    }
    s = NactiTypCaryZeSouboru(*db, nazev, soubor);
    if (s != cad::Status::Success && s != cad::Status::DuplicateRecordName)
        VYX_THROW("Nelze načíst standardní typy čar ze souboru, možná jen není nastavena správná vyhlednávací "
                  "cesta nebo je otevřene LineTypeTable");
}

cad::ObjectId ZajistiTypCary(const std::wstring& nazev)
{
    cad::Database& db = PracovniDatabaze();
    if (nazev == L"*CONT*")
        return db.continuousLinetype();
    cad::ObjectId id = DejIdTypuCary(nazev);
    if (id.isNull()) {
        NactiStandardniTypyCar(nazev, &db);
        id = DejIdTypuCary(nazev);
    }
    if (id.isNull())
        VYX_THROW("Nelze načíst standardní typy čar");
    return id;
}

cad::ObjectId ZaregistrujTvarovySoubor(const std::wstring& adresar)
{
    cad::Database& db = PracovniDatabaze();
    cad::SymbolTable* t = nullptr;
    if (cad::Status s = db.open(db.textStyleTable(), cad::OpenMode::Read, t); s != cad::Status::Success)
        VYX_THROW_CODE("Nelze získat AcDbTextStyleTableIterator", static_cast<int>(s));
    const std::wstring hledane = MalaPismena(TVAROVY_SOUBOR);
    for (cad::ObjectId id : t->records()) {
        cad::TextStyleRecord* ts = nullptr;
        if (cad::Status s = db.open(id, cad::OpenMode::Read, ts); s != cad::Status::Success) {
            t->close();
            VYX_THROW_CODE("Nelze otevřít AcDbTextStyleTableRecord pro čtení", static_cast<int>(s));
        }
        // By the file's name, as the linetype loader finds it: the style added below names
        // the file with its folder, and the next call added another one beside it.
        const std::wstring pismo = ts->fontFile();
        const std::size_t lomitko = pismo.find_last_of(L"/\\");
        const bool shoda = MalaPismena(lomitko == std::wstring::npos ? pismo : pismo.substr(lomitko + 1)) == hledane;
        ts->close();
        if (shoda) {
            t->close();
            return id;
        }
    }
    if (t->upgradeOpen() != cad::Status::Success) {
        t->close();
        VYX_THROW("Nelze přeotevřít AcDbTextStyleTableRecord pro zápis");
    }
    auto styl = std::make_unique<cad::TextStyleRecord>(L"");
    cad::TextStyleRecord* p = styl.get();
    p->setShapeFile(true);
    p->setFontFile(adresar + TVAROVY_SOUBOR);
    cad::ObjectId id;
    if (cad::Status s = t->add(std::move(styl), &id); s != cad::Status::Success) {
        t->close();
        VYX_THROW_CODE("Nelze přidat záznam do LineType Table", static_cast<int>(s));
    }
    p->close();
    t->close();
    return id;
}

int AktualizujTypyCar(const std::map<std::wstring, cad::ObjectId>& typy, cad::Database* db)
{
    if (!db)
        db = &PracovniDatabaze();
    cad::SymbolTable* t = nullptr;
    if (db->open(db->linetypeTable(), cad::OpenMode::Write, t) != cad::Status::Success)
        VYX_THROW("Nelze otevřít LineType table for writting");
    for (const auto& [nazev, id] : typy) {
        cad::LinetypeRecord* r = nullptr;
        if (db->open(id, cad::OpenMode::Write, r) != cad::Status::Success)
            continue;
        // The old record steps aside (to the first free "_VXW_n") so that the file can
        // bring a fresh one under the name.
        for (int pokus = 0; pokus < 75; ++pokus) {
            const std::wstring jmeno = nazev + L"_VXW_" + std::wstring(1, static_cast<wchar_t>(L'0' + pokus));
            if (r->setName(jmeno) == cad::Status::Success)
                break;
        }
        r->close();
    }
    t->close();

    // A load that fails gives every name back: the linetypes loaded so far go, the old
    // records take their names again ("_KRIZKY" left as "_KRIZKY_VXW_0" is a linetype
    // no layer of the standard finds).
    try {
        for (const auto& [nazev, id] : typy)
            NactiStandardniTypyCar(nazev, db);
    } catch (...) {
        vratNazvy(*db, typy);
        throw;
    }

    if (db->open(db->linetypeTable(), cad::OpenMode::Write, t) != cad::Status::Success) {
        vratNazvy(*db, typy);
        VYX_THROW("Nelze otevřít LineType table for writting");
    }
    int pocet = 0;
    // A stop on the way gives the names of the linetypes not yet done back, as a failed
    // load does; those done already have theirs.
    for (const auto& [nazev, idStary] : typy) {
        cad::LinetypeRecord* novy = nullptr;
        cad::ObjectId idNovy = t->find(nazev);
        if (idNovy == idStary || db->open(idNovy, cad::OpenMode::Write, novy) != cad::Status::Success) {
            t->close();
            vratNazvy(*db, typy);
            VYX_THROW("Ltype načtený jako vzor nejde otevřít");
        }
        CVyxLTStyl vzor(novy);
        if (novy->erase() != cad::Status::Success) {
            novy->close();
            t->close();
            vratNazvy(*db, typy);
            VYX_THROW("Ltype načtený jako vzor nejde vymazat");
        }
        novy->close();
        cad::LinetypeRecord* stary = nullptr;
        if (db->open(idStary, cad::OpenMode::Write, stary) != cad::Status::Success)
            continue;
        vzor.m_strNazev = nazev;
        if (vzor.NastavDoZaznamu(stary) != 0) {
            if (host::Host* h = host::Host::instanceOrNull())
                h->commandLine().printf(L"\nNelze aktualizovat typ čáry %ls", nazev.c_str());
        } else {
            ++pocet;
        }
        stary->close();
    }
    t->close();
    if (host::Host* h = host::Host::instanceOrNull())
        h->commandLine().printf(L"\nBylo přejmenováno a zaktualizováno %i typů čar (Linetype)", pocet);
    return pocet;
}

void CtiNazvyTypuCar(const std::filesystem::path& cesta, std::set<std::wstring>& nazvy)
{
    std::vector<std::wstring> radky;
    if (!CtiRadkyUtf8(cesta, radky)) {
        if (os::isFolder(cesta))
            if (host::Host* h = host::Host::instanceOrNull())
                h->commandLine().printf(L"\nNepodařilo se otevřít soubor <%ls> pro čtení, je to adresář",
                                        os::wideFromPath(cesta).c_str());
        VYX_THROW("Nelze otevřít .lin soubor");
    }
    nazvyZRadku(radky, nazvy);
}

void CtiNazvyTypuCarZBajtu(std::string_view bajty, std::set<std::wstring>& nazvy)
{
    std::vector<std::wstring> radky;
    RadkyUtf8(bajty, radky);
    nazvyZRadku(radky, nazvy);
}
