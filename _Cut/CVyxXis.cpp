/*
 * Links the records of lines meeting at one crossing and answers questions about each line by
 * asking the record's owner, a point or a segment. Owners create their record on first request;
 * the linking functions then enter records in each other's sets as plain pointers. Deleting a
 * record takes it out of its partners' sets, so a link must exist in both directions before either
 * side is deleted. Clearing a point deletes its record first and may then delete the point too,
 * while another function moves links from one point to another.
 */
#include "_Cut/CVyxXis.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Never returns, which lets the getters that only refuse do without a return statement.
[[noreturn]] void odmitniXis(const char* text) { VYX_THROW(text); }

// A missing network kind, or a kind and subtype with no symbol name, gives a null id, and no block
// is loaded.
cad::ObjectId blokZnacky(const int32_t* typSite, int32_t podtyp)
{
    if (!typSite)
        return cad::ObjectId();
    const wchar_t* nazev = GetZnackaSite(*typSite, podtyp);
    if (!nazev || !*nazev)
        return cad::ObjectId();
    return NactiBlok(nazev, false);
}

} // namespace

// ---------------------------------------------------------------------------------------
// CVyxXis

CVyxXis::CVyxXis(CVyxObj* vlastnik, uint32_t druh) : CVyxObj(druh), m_pVlastnik(vlastnik) {}

CVyxXis::~CVyxXis()
{
    // Only the partners listed here are visited. A record that lists this one without being listed
    // back would keep a dangling pointer.
    for (CVyxXis* jiny : m_Krizeni)
        if (jiny && jiny != this)
            jiny->m_Krizeni.erase(this);
    m_Krizeni.clear();
}

CVyxBaseUsek* CVyxXis::GetParent() const { odmitniXis("CVyxXis nevrací parent object"); }

void CVyxXis::GetName(wchar_t* buffer, std::size_t velikost) const
{
    KopirujNazev(GetName(), buffer, velikost);
}

const wchar_t* CVyxXis::GetName() const
{
    const CVyxBaseCont* kontejner = GetBaseCont();
    return kontejner ? kontejner->GetName() : L"";
}

// An existing segment asked without a terrain record answers NEZADANO, so its level counts as not
// given.
bool CVyxXis::IsVyskaZadana(const CVyxTer* teren) const { return GetVyska(teren) != NEZADANO; }

CVyxBod* CVyxXis::GetBod() const { return dynamic_cast<CVyxBod*>(m_pVlastnik); }

namespace {

// Every record of the group linked with every other one; false when any pair was linked.
template <class Skupina>
bool propojSkupinu(const Skupina& skupina)
{
    // Checked before the first link is made, so a refused group leaves all sets as they were.
    if (std::find(skupina.begin(), skupina.end(), nullptr) != skupina.end())
        odmitniXis("pXis je NULL");
    // Each ordered pair is visited, which makes the links symmetric: records A, B and C take six
    // inserts and end with two partners each. A pair already linked only turns the result false;
    // the rest are still linked.
    bool vse = true;
    for (CVyxXis* a : skupina)
        for (CVyxXis* b : skupina)
            if (a != b && !CVyxXis::PridejKrizeni(a, b))
                vse = false;
    return vse;
}

} // namespace

bool CVyxXis::PropojKrizeni(const SadaKrizeni& skupina) { return propojSkupinu(skupina); }

bool CVyxXis::PropojKrizeniSeznamu(const std::vector<CVyxXis*>& skupina) { return propojSkupinu(skupina); }

bool CVyxXis::PridejKrizeni(CVyxXis* a, CVyxXis* b)
{
    if (!a || !b)
        odmitniXis("pXis je NULL");
    // A record is never its own partner: its destructor would leave itself behind.
    if (a == b)
        return false;
    // One direction only: the caller must also add a to b's set, as PrevezmiKrizeni does.
    return a->m_Krizeni.insert(b).second;
}

void CVyxXis::OdpojKrizeni(CVyxXis* a, CVyxXis* b)
{
    if (!a || !b)
        return;
    a->m_Krizeni.erase(b);
    b->m_Krizeni.erase(a);
}

// ---------------------------------------------------------------------------------------
// CVyxXisNew

CVyxXisNew::CVyxXisNew(CVyxBod* bod) : CVyxXis(bod, ccXisNew) {}

// The unchecked cast holds because the constructor accepts only a CVyxBod and the owner pointer is
// const.
CVyxBod* CVyxXisNew::GetVlastnikBod() const { return static_cast<CVyxBod*>(m_pVlastnik); }

CVyxBaseSit* CVyxXisNew::GetSit() { return GetVlastnikBod()->GetSit(); }
CVyxTrasa* CVyxXisNew::GetTrasa() { return GetVlastnikBod()->GetTrasa(); }
CVyxBaseCont* CVyxXisNew::GetBaseCont() { return GetVlastnikBod()->GetBaseCont(); }

double CVyxXisNew::GetVyska(const CVyxTer*) const { return GetVlastnikBod()->GetNiveleta(true); }

CVyxProfil* CVyxXisNew::GetProfil() const
{
    const CVyxUsek* usek = GetVlastnikBod()->GetUsek(true);
    return usek ? usek->GetProfil() : nullptr;
}

CVyxMaterial* CVyxXisNew::GetMaterial() const
{
    const CVyxUsek* usek = GetVlastnikBod()->GetUsek(true);
    return usek ? usek->GetMaterial() : nullptr;
}

cad::ObjectId CVyxXisNew::GetBlokZnacky() const
{
    CVyxBod* bod = GetVlastnikBod();
    const CVyxBaseSit* sit = bod->GetSit();
    const CVyxTrasa* trasa = bod->GetTrasa();
    // The kind comes from the network and the subtype from the route, so both are needed.
    if (!sit || !trasa)
        return cad::ObjectId();
    return blokZnacky(sit->GetTypSite(), trasa->GetPodtypSite());
}

bool CVyxXisNew::IsVRezu() const
{
    const CVyxTrasa* trasa = GetVlastnikBod()->GetTrasa();
    // A point without a route counts as not shown.
    return trasa && (trasa->GetRez().m_uPriznaky & 0x10000) != 0;
}

double CVyxXisNew::GetVnejsiPrumer() const
{
    const CVyxBod* bod = GetVlastnikBod();
    if (bod->JeDruhu(ccLomBod))
        return bod->GetMaxVnejsiPrumer();
    const CVyxUsek* usek = bod->GetUsek(true);
    return usek ? VnejsiPrumer(usek->GetProfil()) : 0.0;
}

// ---------------------------------------------------------------------------------------
// CVyxXisEx

CVyxXisEx::CVyxXisEx(CVyxXUsek* usek) : CVyxXis(usek, ccXisEx) {}

CVyxXUsek* CVyxXisEx::GetUsek() const { return static_cast<CVyxXUsek*>(m_pVlastnik); }

CVyxBaseSit* CVyxXisEx::GetSit() { return GetUsek()->GetXSit(); }
// Throws instead of returning null, so callers must know the kind of record before asking for a
// route.
CVyxTrasa* CVyxXisEx::GetTrasa() { odmitniXis("CVyxXisEx nemá parent Trasu"); }
CVyxBaseCont* CVyxXisEx::GetBaseCont() { return GetUsek()->GetXSit(); }

double CVyxXisEx::GetVyska(const CVyxTer* teren) const
{
    if (!teren)
        return NEZADANO;
    return GetUsek()->GetVyska(*teren);
}

CVyxProfil* CVyxXisEx::GetProfil() const { return GetUsek()->GetProfil(); }
CVyxMaterial* CVyxXisEx::GetMaterial() const { return GetUsek()->GetMaterial(); }

cad::ObjectId CVyxXisEx::GetBlokZnacky() const
{
    const CVyxXUsek* usek = GetUsek();
    return blokZnacky(usek->GetTypSite(), usek->GetPodtypSite());
}

double CVyxXisEx::GetVnejsiPrumer() const { return VnejsiPrumer(GetUsek()->GetProfil()); }

// ---------------------------------------------------------------------------------------
// The owners' side

CVyxXisNew* CVyxBod::GetXisNew()
{
    // Created on first use and kept by the point until SmazKrizeniBodu deletes it.
    if (!m_pXis)
        m_pXis = new CVyxXisNew(this);
    auto* xis = dynamic_cast<CVyxXisNew*>(m_pXis);
    if (!xis)
        odmitniXis("pXis je NULL");
    return xis;
}

// The record always goes; the result is true only when the section reports the point deleted as
// well.
bool CVyxBod::SmazKrizeniBodu()
{
    delete m_pXis;
    // Cleared at once, so a point that stays can get a fresh record from GetXisNew.
    m_pXis = nullptr;
    auto* ter = dynamic_cast<CVyxTerBod*>(this);
    if (!ter || JeDruhu(ccDruhyTerBod))
        return false;
    // A point the user gave a second terrain point stays as an ordinary one, whatever added it.
    if (m_pDruhyTerBod) {
        // With the type changed, the automatic-type test below also keeps the point in later runs,
        // even if the second terrain point is gone by then.
        ter->SetTypBodu(TYP_BODU_UZIVATEL);
        return false;
    }
    // Only a point added for a crossing may go; one the user made or a 3D terrain gave stays.
    if (ter->GetTypBodu() != TYP_BODU_AUTOMATICKY)
        return false;
    // A note or a band switch the user set stays with the point: a regeneration that deletes
    // first finds it at its place again instead of making a bare one there.
    if (!GetPripojky().empty() || !GetChranicky().empty() || m_pKovani || ter->MaUdajeUzivatele())
        return false;
    auto* usek = dynamic_cast<CVyxUsek*>(m_pParent);
    if (!usek)
        return false;
    // The section deletes this point: nothing of it may be touched afterwards.
    return usek->SmazBod(ter);
}

void CVyxBod::PrevezmiKrizeni(CVyxBod* jiny)
{
    auto* cizi = dynamic_cast<CVyxXis*>(jiny ? jiny->m_pXis : nullptr);
    if (!cizi || jiny == this || cizi->GetKrizeni().empty())
        return;
    // Requested only after the checks above, so a point with nothing to take over gets no empty
    // record.
    CVyxXisNew* vlastni = GetXisNew();
    // A copy, because OdpojKrizeni erases from the very set being walked.
    const CVyxXis::SadaKrizeni partneri = cizi->GetKrizeni();
    for (CVyxXis* partner : partneri) {
        CVyxXis::OdpojKrizeni(cizi, partner);
        // The link between the two points themselves is dropped, not moved. If this record has
        // partner P and the other has this one, P and Q, this one ends with P and Q and the other
        // with none.
        if (partner == vlastni)
            continue;
        CVyxXis::PridejKrizeni(vlastni, partner);
        CVyxXis::PridejKrizeni(partner, vlastni);
    }
}

CVyxXisEx* CVyxXUsek::GetXisEx()
{
    // The same creation on first use as for a point, here for an existing segment.
    if (!m_pXis)
        m_pXis = new CVyxXisEx(this);
    auto* xis = dynamic_cast<CVyxXisEx*>(m_pXis);
    if (!xis)
        odmitniXis("pXis je NULL");
    return xis;
}
