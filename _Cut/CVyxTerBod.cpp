/*
 * Works out a terrain point's level, station, outer diameter and ordinal on demand from its parent
 * section and that section's break points; none of them is stored in the point. A search for a
 * point first walks the section and then passes to a break point, which carries it on along the
 * route. The second terrain point overrides most of this to ask its owner instead, and keeps only
 * a terrain record of its own. Both kinds write a version byte, and reading must follow the order
 * of writing exactly.
 */
#include "_Cut/CVyxTerBod.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxUsek.h"
#include "_Spolecny/CVyxFunkce.h"

#include "os/Archive.h"

#include <cwchar>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Copies a short text into the caller's buffer; a buffer too small throws.
void KopirujText(const std::wstring& text, wchar_t* buffer, std::size_t velikost)
{
    // The size counts the terminating zero as well: the text "-1" needs a buffer of 3 characters.
    if (!buffer || velikost <= text.size())
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
}

} // namespace

// ---------------------------------------------------------------- terrain point

CVyxTerBod::CVyxTerBod() : CVyxBod(ccTerBod) {}

CVyxTerBod::CVyxTerBod(uint32_t druh, int32_t typBodu) : CVyxBod(druh), m_nTypBodu(typBodu) {}

CVyxTerBod::CVyxTerBod(const cad::Point2d& poloha, CVyxUsek* usek, int32_t typBodu)
    : CVyxBod(poloha, usek, ccTerBod), m_nTypBodu(typBodu)
{
    // The parent must be set by the base constructor before this runs, as GetUsek reads it; a
    // parent that is not a section is left unmarked.
    if (CVyxUsek* vlastni = GetUsek(true))
        vlastni->SetModified(ZMENA_BODU_POLOHA);
}

void CVyxTerBod::Serialize(os::Archive& ar)
{
    CVyxBod::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        ar.writeBool(m_bVPasech);
        // Just the low eight bits are kept, so a kind flag above 0x80 would be lost on saving.
        ar.writeByte(static_cast<uint8_t>(m_nTypBodu & 0xFF));
        return;
    }
    const uint8_t verze = NactiVerzi(ar, VERZE);
    m_bVPasech = ar.readBool();
    // Version 1 records hold no kind byte; reading one there would shift everything that follows.
    if (verze >= 2)
        m_nTypBodu = ar.readByte();
}

bool CVyxTerBod::NeseUzivatelovo() const
{
    if (m_nTypBodu & (TYP_BODU_UZIVATEL | TYP_BODU_AUTOMATICKY))
        return true;
    if (!GetPripojky().empty() || GetXis() || !GetChranicky().empty() || GetDruhyTerBod() || GetKovani() ||
        !GetPopis().empty())
        return true;
    // TYP_BODU_3D is a mask of four bits, and one of them is enough here: kind 0x08 passes, while
    // it does not pass the 0x05 mask above.
    if ((m_nTypBodu & TYP_BODU_3D) && m_bVPasech)
        return true;
    // A layer counts when its height has the TER_UZIVATEL flag and is really given; the flag alone
    // is not enough.
    if (const CVyxTer* ter = GetTer())
        for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
            if ((ter->GetPriznak(vrstva) & TER_UZIVATEL) && ter->GetVyska(vrstva) != NEZADANO)
                return true;
    return false;
}

int CVyxTerBod::PoradiVUseku() const
{
    // The ordinal is counted from 0 by walking the set, so it shifts when an earlier point is
    // added or removed.
    const CVyxUsek* usek = GetUsek(true);
    if (!usek)
        return -1;
    int poradi = 0;
    for (const CVyxTerBod* bod : usek->GetBody()) {
        if (bod == this)
            return poradi;
        ++poradi;
    }
    return -1;
}

void CVyxTerBod::GetName(wchar_t* buffer, std::size_t velikost) const
{
    KopirujText(std::to_wstring(PoradiVUseku()), buffer, velikost);
}

// The name is composed on each call and no member holds it, so there is no lasting text to point
// to; callers use the buffer form.
const wchar_t* CVyxTerBod::GetName() const { VYX_THROW("GetName bez parametru nelze pro TerBod"); }

bool CVyxTerBod::SetModified(uint32_t zmeny)
{
    CVyxUsek* usek = GetUsek(true);
    // Without a section nothing gets marked, and the result just tells whether a change was passed
    // in.
    return usek ? usek->SetModified(zmeny) : zmeny != 0;
}

double CVyxTerBod::GetNiveleta(bool) const
{
    const CVyxUsek* usek = GetUsek(true);
    if (!usek || !usek->GetLomBod())
        return NEZADANO;
    const CVyxLomBod* zacatek = usek->GetLomBod();
    const CVyxLomBod* konec = zacatek->GetDalsi();
    if (!konec)
        return NEZADANO;
    // With LOM_SPADISTE set on the start point, the line leaves it at the GetSpadiste level
    // instead of its GetNiveleta level.
    const double start = zacatek->MaPriznak(LOM_SPADISTE) ? zacatek->GetSpadiste(true) : zacatek->GetNiveleta(true);
    return GetNiveletaMezi(start, konec->GetNiveleta(true));
}

double CVyxTerBod::GetNiveletaMezi(double start, double cil) const
{
    const CVyxUsek* usek = GetUsek(true);
    // A level missing at either end leaves the whole section without a grade line.
    if (!usek || !usek->GetLomBod() || start == NEZADANO || cil == NEZADANO)
        return NEZADANO;
    const double delka = usek->GetDelka();
    // Guards the division below; written as a negation, the test also catches a length that is not
    // a number.
    if (!(delka > 0.0))
        return start;
    // From 100 to 98 over a length of 40, a point 10 from the start gets -2 / 40 * 10 + 100 =
    // 99.5.
    return (cil - start) / delka * VzdalenostBodu(usek->GetLomBod(), this) + start;
}

bool CVyxTerBod::HasNiveleta() const { return GetNiveleta(true) != NEZADANO; }

double CVyxTerBod::GetVzdalenostOdLomu() const
{
    const CVyxLomBod* lom = GetParentLomBod();
    return VzdalenostBodu(lom, this);
}

double CVyxTerBod::GetStaniceni() const
{
    const CVyxLomBod* lom = GetParentLomBod();
    return lom->GetStaniceni() + VzdalenostBodu(lom, this);
}

double CVyxTerBod::GetVnejsiPrumer() const
{
    const CVyxUsek* usek = GetUsek(true);
    return usek ? VnejsiPrumer(usek->GetProfil()) : 0.0;
}

double CVyxTerBod::GetMaxVnejsiPrumer() const { return GetVnejsiPrumer(); }

std::wstring CVyxTerBod::GetPopisVazeb(uint32_t&)
{
    std::wstring text;
    for (const CVyxPripojka* pripojka : GetPripojky()) {
        if (!pripojka)
            continue;
        text += pripojka->GetName();
        text += L", ";
    }
    // Drops the last separator; the test keeps the subtraction from wrapping round on an empty
    // text.
    if (text.size() > 1)
        text.resize(text.size() - 2);
    return text;
}

CVyxUsek* CVyxTerBod::GetUsek(bool) const
{
    // The cast below is valid only because of this check of the kind.
    if (!m_pParent || !m_pParent->JeDruhu(ccUsek | ccArcUsek))
        return nullptr;
    return static_cast<CVyxUsek*>(m_pParent);
}

CVyxLomBod* CVyxTerBod::GetParentLomBod() const
{
    const CVyxUsek* usek = GetUsek(true);
    // Throws rather than returning null, so callers here use the result without a test.
    if (!usek || !usek->GetLomBod())
        VYX_THROW("Nelze získat parent LomBod!!");
    return usek->GetLomBod();
}

namespace {

// One position of a backward walk: the second terrain point (flag 2), then the point
// (flag 1).
bool ZkusVzad(CVyxBod* bod, CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky)
{
    // The reverse of the forward order, in which a point comes before its second terrain point.
    CVyxBod* druhy = bod->GetDruhyTerBod();
    if ((priznaky & PROJDI_DRUHY) && druhy && fce(druhy)) {
        nalezeny = druhy;
        return true;
    }
    if ((priznaky & PROJDI_BOD) && fce(bod)) {
        nalezeny = bod;
        return true;
    }
    return false;
}

} // namespace

bool ProjdiUsekVzad(CVyxUsek* usek, const CVyxTerBod* od, CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce,
                    int priznaky)
{
    const auto& body = usek->GetBody();
    auto it = std::make_reverse_iterator(body.end());
    const auto konec = std::make_reverse_iterator(body.begin());
    // If the given point is not in the set, the walk runs to the end and finds nothing.
    if (od) {
        while (it != konec && *it != od)
            ++it;
    }
    for (; it != konec; ++it) {
        if (ZkusVzad(*it, nalezeny, fce, priznaky))
            return true;
        // The caller's flags limit the first position only: started with PROJDI_DRUHY, the walk
        // skips the starting point itself but visits every later one in full.
        priznaky = PROJDI_OBA;
    }
    return false;
}

bool CVyxTerBod::ProjdiVpred(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky)
{
    CVyxUsek* usek = GetUsek(true);
    if (!usek)
        return false;
    if (usek->NajdiBodVpred(nalezeny, fce, this, priznaky))
        return true;
    // The section is exhausted, so the next break point takes over with both flags; at the end of
    // the route there is none and the search fails.
    CVyxLomBod* dalsi = GetParentLomBod()->GetDalsi();
    return dalsi ? dalsi->ProjdiVpred(nalezeny, fce, PROJDI_OBA) : false;
}

bool CVyxTerBod::ProjdiVzad(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky)
{
    CVyxUsek* usek = GetUsek(true);
    if (!usek)
        return false;
    if (ProjdiUsekVzad(usek, this, nalezeny, fce, priznaky))
        return true;
    // The section's own start break point comes next when going back, and its walk continues from
    // there.
    return GetParentLomBod()->ProjdiVzad(nalezeny, fce, PROJDI_OBA);
}

// ---------------------------------------------------------------- second terrain point

CVyxDruhyTerBod::CVyxDruhyTerBod(CVyxBod* vlastnik)
    : CVyxTerBod(ccDruhyTerBod, TYP_BODU_UZIVATEL), m_pVlastnik(vlastnik)
{
    m_pTer = new CVyxTer(nullptr, vlastnik ? vlastnik->GetPoloha() : cad::Point2d());
    if (vlastnik)
        m_pParent = vlastnik->GetParent();
}

CVyxDruhyTerBod::~CVyxDruhyTerBod()
{
    delete m_pTer;
    // The base destructor runs after this one and must not meet a pointer to the freed record.
    m_pTer = nullptr;
}

void CVyxDruhyTerBod::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        CVyxTerBod::Serialize(ar);
        ar.writeByte(VERZE);
        m_pTer->Serialize(ar);
        return;
    }
    // The base part looks the shared record up at the position; this point keeps a
    // private one, read after its version.
    CVyxTer* vlastni = m_pTer;
    try {
        CVyxTerBod::Serialize(ar);
        // Put back at once, so that a failure in the reads below cannot leave the shared record
        // here for the destructor to delete.
        m_pTer = vlastni;
        NactiVerzi(ar, VERZE);
        auto novy = std::make_unique<CVyxTer>();
        novy->Serialize(ar);
        // The old record goes only after the new one has been read whole; until then a throw
        // restores it.
        delete vlastni;
        m_pTer = novy.release();
    } catch (...) {
        m_pTer = vlastni;
        throw;
    }
}

void CVyxDruhyTerBod::GetName(wchar_t* buffer, std::size_t velikost) const { KopirujNazev(L"---", buffer, velikost); }

bool CVyxDruhyTerBod::SetModified(uint32_t zmeny)
{
    return m_pVlastnik ? m_pVlastnik->SetModified(zmeny) : CVyxTerBod::SetModified(zmeny);
}

double CVyxDruhyTerBod::GetNiveleta(bool surova) const
{
    return m_pVlastnik ? m_pVlastnik->GetNiveleta(surova) : NEZADANO;
}

bool CVyxDruhyTerBod::HasNiveleta() const { return m_pVlastnik && m_pVlastnik->HasNiveleta(); }

CVyxUsek* CVyxDruhyTerBod::GetUsek(bool predchozi) const
{
    return m_pVlastnik ? m_pVlastnik->GetUsek(predchozi) : nullptr;
}

CVyxLomBod* CVyxDruhyTerBod::GetParentLomBod() const
{
    // A break point is its own answer, even as the last one of a route, which has no section.
    if (m_pVlastnik && m_pVlastnik->JeDruhu(ccLomBod))
        return static_cast<CVyxLomBod*>(m_pVlastnik);
    if (m_pVlastnik)
        return m_pVlastnik->GetParentLomBod();
    // Without an owner GetUsek gives null here, so this call ends in the base's exception.
    return CVyxTerBod::GetParentLomBod();
}

bool CVyxDruhyTerBod::ProjdiVpred(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky)
{
    if ((priznaky & PROJDI_BOD) && fce(this)) {
        nalezeny = this;
        return true;
    }
    // Flags 0 skip the owner and this point at the first position, as both are already behind a
    // forward walk.
    return m_pVlastnik ? m_pVlastnik->ProjdiVpred(nalezeny, fce, 0) : false;
}

bool CVyxDruhyTerBod::ProjdiVzad(CVyxBod*& nalezeny, CVyxBaseUsek::fceBaseBod& fce, int priznaky)
{
    if ((priznaky & PROJDI_BOD) && fce(this)) {
        nalezeny = this;
        return true;
    }
    // Going back, the owner comes after this point, so it is still to be visited, but without its
    // second terrain point.
    return m_pVlastnik ? m_pVlastnik->ProjdiVzad(nalezeny, fce, PROJDI_BOD) : false;
}
