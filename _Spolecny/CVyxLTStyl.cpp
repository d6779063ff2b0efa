/*
 * Moves linetypes between a drawing's records and values held in memory, and adds them to the
 * working drawing. Reading copies a record dash by dash through CtiCarku; writing clears the
 * target and puts the dashes back in index order through ZapisCarku. Creation looks the name up
 * first, then fills a new record, and only then opens the table for write, so a record that cannot
 * be filled never reaches the drawing. Loading from a .lin file is a separate path that leaves the
 * parsing to the cad library.
 */
#include "_Spolecny/CVyxLTStyl.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/VyxPrikazovyRadek.h"

#include "cad/LinetypeLoading.h"
#include "host/Host.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <cwctype>
#include <memory>
#include <optional>

cad::Status NactiTypCaryZeSouboru(cad::Database& db, const std::wstring& nazev, const std::filesystem::path& soubor)
{
    // Shape files are looked for beside the .lin file and in the host's support folders.
    std::vector<std::filesystem::path> adresare;
    // Without a host the folder list stays empty and the load is still tried.
    if (host::Host* h = host::Host::instanceOrNull())
        for (const std::wstring& kus : RozdelPodleStredniku(h->settings().environment(L"ACAD").value_or(L"")))
            adresare.push_back(os::pathFromWide(kus));
    return cad::loadLinetype(db, soubor, nazev, adresare);
}

// ---------------------------------------------------------------- CVyxLTStyl

CVyxLTStyl::CVyxLTStyl(cad::ObjectId id)
{
    cad::LinetypeRecord* r = nullptr;
    if (id.isNull() || !id.database() || id.database()->open(id, cad::OpenMode::Read, r) != cad::Status::Success)
        VYX_THROW("\nStyl čáry neotevřen pro čtení...");
    *this = CVyxLTStyl(r);
    // The assignment above has copied everything out, so nothing here refers to the record after
    // it is closed.
    r->close();
}

CVyxLTStyl::CVyxLTStyl(const cad::LinetypeRecord* zaznam)
{
    // A null record gives the same empty linetype as the default constructor.
    if (!zaznam)
        return;
    m_strNazev = zaznam->name();
    m_nPocetCarek = zaznam->dashCount();
    m_dDelkaVzoru = zaznam->patternLength();
    for (int i = 0; i < m_nPocetCarek; ++i)
        m_Carky.push_back(CtiCarku(zaznam, i));
}

// Adds the status values up as integers; VytvorVDatabazi takes 0 as success. Only the name and
// m_Carky are written, so changing m_nPocetCarek or m_dDelkaVzoru has no effect on the record.
int CVyxLTStyl::NastavDoZaznamu(cad::LinetypeRecord* zaznam) const
{
    int soucet = static_cast<int>(zaznam->setName(m_strNazev));
    // ZapisCarku only grows the list: without this, writing 3 dashes to a record that had 5 would
    // leave the last 2 old ones.
    soucet += zaznam->setDashes({});
    for (int i = 0; i < static_cast<int>(m_Carky.size()); ++i)
        soucet += ZapisCarku(m_Carky[i], i, zaznam);
    return soucet;
}

bool CVyxLTStyl::VytvorVDatabazi(cad::LinetypeRecord*& zaznam)
{
    zaznam = nullptr;
    cad::Database& db = PracovniDatabaze();
    cad::SymbolTable* t = nullptr;
    if (cad::Status s = db.open(db.linetypeTable(), cad::OpenMode::Read, t); s != cad::Status::Success) {
        if (host::Host* h = host::Host::instanceOrNull())
            h->commandLine().printf(L"\nNelze vytvořit linetype: pLTTable.openStatus() = %s", cad::statusText(s));
        return false;
    }
    // An existing record is handed out as it stands; its dashes are not compared with m_Carky.
    if (cad::ObjectId id = t->find(m_strNazev); !id.isNull()) {
        t->close();
        TiskniNaRadekF(L"\nLinetype %ls is existing!", m_strNazev.c_str());
        return db.open(id, cad::OpenMode::Read, zaznam) == cad::Status::Success;
    }
    auto novy = std::make_unique<cad::LinetypeRecord>();
    // The table takes the ownership in add, so the plain pointer is kept for handing the record to
    // the caller.
    cad::LinetypeRecord* p = novy.get();
    if (NastavDoZaznamu(p) != 0) {
        t->close();
        TiskniNaRadekF(L"Nepodařilo se nastavit vlastnosti LineType %ls", m_strNazev.c_str());
        return false;
    }
    if (t->upgradeOpen() != cad::Status::Success) {
        t->close();
        TiskniNaRadekF(L"%ls", L"\n! Ne(pře)otevřen pLineTypeRecord pro zápis");
        return false;
    }
    const cad::Status s = t->add(std::move(novy));
    t->close();
    if (s != cad::Status::Success)
        return false;
    // Set only after add has succeeded; on a failed add the caller keeps the null set at the
    // start.
    zaznam = p;
    return true;
}

cad::ObjectId CVyxLTStyl::Vytvor()
{
    cad::LinetypeRecord* r = nullptr;
    if (!VytvorVDatabazi(r) || !r)
        return {};
    cad::ObjectId id = r->id();
    r->close();
    return id;
}

cad::ObjectId CVyxLTStyl::Vytvor(const std::wstring& novyNazev)
{
    // The new name stays in this object, so a later Vytvor() without a name uses it too.
    m_strNazev = novyNazev;
    return Vytvor();
}

CVyxLTStyl::Carka CtiCarku(const cad::LinetypeRecord* zaznam, int index)
{
    CVyxLTStyl::Carka c;
    const cad::LinetypeRecord::Dash& d = zaznam->dashes().at(static_cast<std::size_t>(index));
    c.delka = d.length;
    c.cisloTvaru = d.shapeNumber;
    c.druh = d.shapeNumber != 0 ? 2 : 0;
    // Text wins over a shape: a dash with shape number 5 and a text becomes kind 1, with 5 still
    // kept in cisloTvaru.
    if (!d.text.empty()) {
        c.druh = 1;
        c.text = d.text;
    }
    if (c.druh != 0) {
        c.ucsOrientace = d.ucsOriented;
        c.posun = cad::Vector2d(d.xOffset, d.yOffset);
        c.rotace = d.rotation;
        c.meritko = d.scale;
    }
    c.styl = d.style;
    return c;
}

int ZapisCarku(const CVyxLTStyl::Carka& carka, int index, cad::LinetypeRecord* zaznam)
{
    std::vector<cad::LinetypeRecord::Dash> carky = zaznam->dashes();
    // Index 2 on an empty list grows it to 3, with default dashes at 0 and 1.
    if (carky.size() <= static_cast<std::size_t>(index))
        carky.resize(static_cast<std::size_t>(index) + 1);
    cad::LinetypeRecord::Dash& d = carky[static_cast<std::size_t>(index)];
    d.length = carka.delka;
    d.shapeNumber = carka.cisloTvaru;
    if (carka.druh == 1 || carka.druh == 2) {
        d.ucsOriented = carka.ucsOrientace;
        d.xOffset = carka.posun.x;
        d.yOffset = carka.posun.y;
        d.rotation = carka.rotace;
        d.scale = carka.meritko;
        // A null style leaves the style that the dash already has.
        if (!carka.styl.isNull())
            d.style = carka.styl;
    }
    if (carka.druh == 1)
        d.text = carka.text;
    const cad::Status s = zaznam->setDashes(std::move(carky));
    return carka.druh == 1 ? static_cast<int>(s) : 0;
}
