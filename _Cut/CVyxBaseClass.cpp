#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/OdkazyUseku.h"
#include "_Cut/PopisySituace.h"

#include "os/Czech.h"

#include <cwchar>
#include <iterator>
#include <span>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::wstring_view kSaturated = L"2147483647";

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// True when some digit run, without its leading zeros, is longer than ten digits or
// exceeds 2147483647: only then does the name need rewriting before it is collated.
bool needsSaturation(std::wstring_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        if (!isDigit(s[i])) {
            ++i;
            continue;
        }
        while (i < s.size() && s[i] == L'0')
            ++i;
        std::size_t start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        std::wstring_view run = s.substr(start, i - start);
        if (run.size() > kSaturated.size() || (run.size() == kSaturated.size() && run > kSaturated))
            return true;
    }
    return false;
}

std::wstring saturate(std::wstring_view s)
{
    std::wstring out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (!isDigit(s[i])) {
            out.push_back(s[i++]);
            continue;
        }
        std::size_t start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        std::wstring_view run = s.substr(start, i - start);
        std::size_t nz = run.find_first_not_of(L'0');
        std::wstring_view value = nz == std::wstring_view::npos ? std::wstring_view() : run.substr(nz);
        if (value.size() > kSaturated.size() || (value.size() == kSaturated.size() && value > kSaturated))
            out.append(kSaturated);
        else
            out.append(run);
    }
    return out;
}

} // namespace

int PorovnejNazvy(std::wstring_view first, std::wstring_view second)
{
    if (first.empty() || second.empty())
        return first.empty() ? (second.empty() ? 0 : -1) : 1;
    if (needsSaturation(first) || needsSaturation(second))
        return os::cz::collateNatural(saturate(first), saturate(second));
    return os::cz::collateNatural(first, second);
}

int PorovnejNazvy(const wchar_t* first, const wchar_t* firstEnd, const wchar_t* second, const wchar_t* secondEnd)
{
    return PorovnejNazvy(std::wstring_view(first, static_cast<std::size_t>(firstEnd - first)),
                         std::wstring_view(second, static_cast<std::size_t>(secondEnd - second)));
}

int PorovnejNazvy(const wchar_t* first, const wchar_t* second)
{
    return PorovnejNazvy(std::wstring_view(first ? first : L""), std::wstring_view(second ? second : L""));
}

// ---------------------------------------------------------------------------------------
// Model root classes

#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxModel.h"
#include "_Spolecny/CVyxArchiv.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "os/Archive.h"

#include <string>

uint8_t NactiVerzi(os::Archive& ar, uint8_t nejvyssi)
{
    const uint8_t verze = ar.readByte();
    if (JeVyssiVerze(verze, nejvyssi))
        VYX_THROW(TEXT_VYSSI_VERZE);
    return verze;
}

void KopirujNazev(const wchar_t* nazev, wchar_t* buffer, std::size_t velikost)
{
    const std::size_t delka = std::wcslen(nazev);
    if (!buffer || velikost <= delka) {
        if (buffer && velikost > 0)
            buffer[0] = L'\0';
        // ERANGE / EINVAL, as the bounded copy routine answers
        VYX_THROW_CODE("Nepodařilo se zkopírovat C type řetězec - chyba: ", buffer ? 34 : 22);
    }
    std::wmemcpy(buffer, nazev, delka + 1);
}

uint32_t TridaObjektu(const CVyxObj* objekt)
{
    static constexpr uint32_t poradi[] = {ccCut,    ccSit,   ccTrasa,     ccPripojka,    ccUsek,
                                          ccArcUsek, ccLomBod, ccTerBod,  ccDruhyTerBod, ccXisNew,
                                          ccXisEx,  ccXSit,  ccXUsek,     ccXUzel,       ccChranicka};
    const uint32_t druh = objekt ? objekt->GetDruh() : 0;
    for (uint32_t bit : poradi)
        if (druh & bit)
            return bit;
    VYX_THROW("Neznámá odvozená třída z CVyxObj");
}

// ---------------------------------------------------------------------------------------
// CVyxObj

CVyxObj::CVyxObj(uint32_t druh) : m_uDruh(druh) {}

// Whatever keeps the object by its address lets go of it before its memory is freed.
CVyxObj::~CVyxObj() { OznamZanikObjektu(this); }

void CVyxObj::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeByte(VERZE_OBJ);
        ar.writeBool(m_bPriznak);
    } else {
        NactiVerzi(ar, VERZE_OBJ);
        m_bPriznak = ar.readBool();
    }
}

const CVyxBaseSit* CVyxObj::GetSit() const
{
    return const_cast<CVyxObj*>(this)->GetSit();
}

const CVyxTrasa* CVyxObj::GetTrasa() const
{
    return const_cast<CVyxObj*>(this)->GetTrasa();
}

const CVyxBaseCont* CVyxObj::GetBaseCont() const
{
    return const_cast<CVyxObj*>(this)->GetBaseCont();
}

const wchar_t* CVyxObj::GetName() const
{
    VYX_THROW("Objekt nemá předefinovnaou metodu GetName");
}

// ---------------------------------------------------------------------------------------
// CVyxBaseUsek

CVyxBaseUsek::CVyxBaseUsek(CVyxBaseUsek* parent, uint32_t druh) : CVyxObj(druh), m_pParent(parent) {}

CVyxBaseUsek::~CVyxBaseUsek()
{
    // A destructor must not throw; the links were registered by this object, so releasing
    // them cannot fail unless the catalogue was corrupted elsewhere.
    try {
        PriradProfil(nullptr);
        PriradMaterial(nullptr);
    } catch (...) {
    }
}

namespace {

// One assignment of a registered link, for materials and profiles alike: the new target
// registers the member first, so a refused registration leaves the old link in place. A
// holder that keeps its place (`misto`) hands the old target the place it had there.
template <class T>
void priradOdkaz(T*& clen, uint32_t* misto, T* novy)
{
    if (clen == novy)
        return;
    const uint32_t stare = misto ? *misto : 0;
    if (novy)
        novy->PridejOdkaz(&clen, misto);
    if (clen) {
        try {
            clen->OdeberOdkaz(&clen, misto ? &stare : nullptr);
        } catch (...) {
            if (novy)
                novy->OdeberOdkaz(&clen, misto);
            if (misto)
                *misto = stare;
            throw;
        }
    }
    clen = novy;
}

} // namespace

void CVyxBaseUsek::PriradMaterial(CVyxMaterial*& clen, CVyxMaterial* novy) { priradOdkaz(clen, nullptr, novy); }

void CVyxBaseUsek::PriradProfil(CVyxProfil*& clen, CVyxProfil* novy) { priradOdkaz(clen, nullptr, novy); }

void CVyxBaseUsek::PriradMaterial(CVyxMaterial* novy) { priradOdkaz(m_pMaterial, &m_nMistoMaterialu, novy); }

void CVyxBaseUsek::PriradProfil(CVyxProfil* novy) { priradOdkaz(m_pProfil, &m_nMistoProfilu, novy); }

bool CVyxBaseUsek::SetModified(uint32_t zmeny)
{
    if (m_pParent)
        m_pParent->SetModified(zmeny);
    return zmeny != 0;
}

CVyxCut* CVyxBaseUsek::DejProjekt() const
{
    for (const CVyxBaseUsek* o = this; o; o = o->GetParent())
        if (o->GetDruh() & ccCut)
            return static_cast<CVyxCut*>(const_cast<CVyxBaseUsek*>(o));
    return g_pProject;
}

void CVyxBaseUsek::ZdedMaterialAProfil()
{
    m_bVlastniMaterial = false;
    for (const CVyxBaseUsek* o = this; o; o = o->GetParent()) {
        if (CVyxProfil* p = o->m_pProfil) {
            PriradProfil(p);
            break;
        }
    }
    for (const CVyxBaseUsek* o = this; o; o = o->GetParent()) {
        if (CVyxMaterial* m = o->m_pMaterial) {
            PriradMaterial(m);
            break;
        }
    }
    if (m_pMaterial && m_pProfil) {
        CVyxProfil* nejblizsi = m_pMaterial->NajdiNejblizsiProfil(m_pProfil->GetDN());
        if (nejblizsi && nejblizsi != m_pProfil)
            PriradProfil(nejblizsi);
    }
}

void CVyxBaseUsek::Serialize(os::Archive& ar)
{
    SerializeBaseUsek(ar);
}

void CVyxBaseUsek::SerializeBaseUsek(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeByte(VERZE_BASE_USEK);
        ar.writeBool(m_pMaterial != nullptr);
        if (m_pMaterial) {
            const CVyxSezMaterialu* seznam = m_pMaterial->GetSeznam();
            ar.writeDword(static_cast<uint32_t>(seznam ? seznam->DejId(m_pMaterial) : -1));
            int32_t cislo;
            if (m_pProfil) {
                cislo = m_pProfil->GetDN();
            } else {
                // Without a profile the size is only a hint; a kind outside the table (an
                // existing network not yet given one) must not make the save fail.
                const int32_t* typ = GetTypSite();
                try {
                    cislo = DejVychoziMaterial(DruhProVychoziHodnoty(typ ? *typ : 0, GetPodtypSite())).dn;
                } catch (const CVyxException&) {
                    cislo = 0;
                }
            }
            ar.writeWord(static_cast<uint16_t>(cislo));
        }
        ar.writeBool(m_bVlastniMaterial);
        CVyxObj::Serialize(ar);
        return;
    }

    const uint8_t verze = NactiVerzi(ar, VERZE_BASE_USEK);
    if (ar.readBool()) {
        const int32_t cislo = static_cast<int32_t>(ar.readDword());
        const int32_t dn = ar.readWord();
        PriradOdkazyZeZaznamu(*this, true, cislo, dn);
    } else {
        PriradOdkazyZeZaznamu(*this, false, -1, -1);
    }
    if (verze == 2) {
        ar.readBool();
        ar.readBool();
    }
    if (verze >= 5)
        m_bVlastniMaterial = ar.readBool();
    if (verze >= 3)
        CVyxObj::Serialize(ar);
}

// ---------------------------------------------------------------------------------------
// CVyxBaseCont

CVyxBaseCont::CVyxBaseCont(CVyxBaseUsek* parent, const std::wstring& nazev, uint32_t druh)
    : CVyxBaseUsek(parent, druh), m_strNazev(nazev)
{
}

CVyxBaseCont::~CVyxBaseCont()
{
    VymazPotomky();
}

namespace {

// Deletions under way: a route's points delete the connections joined at them, a network its
// routes. The terrain records their points stood on wait for the outermost one, when the
// model is whole again; a container emptied as a whole leaves nothing to follow.
int g_nOdebirani = 0;
std::vector<CVyxTer*> g_OdebraneZaznamy;

struct Odebirani {
    Odebirani() { ++g_nOdebirani; }
    ~Odebirani()
    {
        if (--g_nOdebirani == 0)
            g_OdebraneZaznamy.clear();
    }
    Odebirani(const Odebirani&) = delete;
    Odebirani& operator=(const Odebirani&) = delete;
    bool Vnejsi() const { return g_nOdebirani == 1; }
};

struct SberZaznamu : CVyxBaseUsek::fceBaseBod {
    bool operator()(CVyxBod* bod) override
    {
        if (CVyxTer* ter = bod ? bod->GetTer() : nullptr)
            g_OdebraneZaznamy.push_back(ter);
        return true;
    }
};

// The routes that stay on the records of the points that went: a height the deleted route's
// interpolation derived there (a connection running over the main route's points, a mouth)
// follows their own anchors again, and what it anchored follows in turn.
void PrepocitejTrasyNaZaznamech(CVyxBaseCont& koren, const std::vector<CVyxTer*>& zaznamy)
{
    struct Trasy : CVyxBaseUsek::fceBaseBod {
        std::unordered_set<const CVyxTer*> zaznamy;
        std::vector<CVyxTrasa*> trasy;
        std::unordered_set<CVyxTrasa*> videne;
        bool operator()(CVyxBod* bod) override
        {
            if (zaznamy.count(bod->GetTer()))
                if (CVyxTrasa* t = bod->GetTrasa(); t && videne.insert(t).second)
                    trasy.push_back(t);
            return true;
        }
    } trasy;
    trasy.zaznamy.insert(zaznamy.begin(), zaznamy.end());
    if (trasy.zaznamy.empty())
        return;
    koren.ProjdiBody(trasy, ccLomBod | ccTerBod | ccDruhyTerBod);
    for (CVyxTrasa* t : trasy.trasy)
        for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
            t->PrepocitejTereny(vrstva);
}

} // namespace

void CVyxBaseCont::VymazPotomky()
{
    const Odebirani odebirani;
    // One at a time from the live map: a child may delete a sibling through SmazPotomka
    // (a route's point deletes the connections joined at it).
    while (!m_Potomci.empty()) {
        auto it = m_Potomci.begin();
        CVyxBaseCont* potomek = it->second;
        m_Potomci.erase(it);
        delete potomek;
    }
}

void CVyxBaseCont::Serialize(os::Archive& ar)
{
    CVyxBaseUsek::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeByte(VERZE_BASE_CONT);
        ar.writeString(m_strNazev);
        ar.writeBool(m_bRozbaleny);
        ar.writeByte(static_cast<uint8_t>(m_iTypPopisu));
        return;
    }
    const uint8_t verze = NactiVerzi(ar, VERZE_BASE_CONT);
    std::wstring nazev = ar.readString();
    // A container already held by its parent is keyed by its name: the parent re-keys it.
    CVyxBaseCont* rodic = GetParent() ? GetParent()->GetBaseCont() : nullptr;
    if (rodic && rodic != this && rodic->NajdiPotomka(m_strNazev) == this) {
        if (!rodic->PrejmenujPotomka(nazev, this))
            VYX_THROW("Duplicitní prvek - nelze přidat - neočekávaná chyba programu");
    } else {
        m_strNazev = std::move(nazev);
    }
    if (verze > 2)
        m_bRozbaleny = ar.readBool();
    if (verze > 3)
        m_iTypPopisu = static_cast<int8_t>(ar.readByte());
    else if (!(GetDruh() & ccCut))
        m_iTypPopisu = -1;
}

void CVyxBaseCont::GetName(wchar_t* buffer, std::size_t velikost) const
{
    KopirujNazev(m_strNazev.c_str(), buffer, velikost);
}

bool CVyxBaseCont::SetModified(uint32_t zmeny)
{
    if (zmeny & (ZMENA_STRUKTURA | ZMENA_XSITE))
        zmeny |= ZMENA_KRIZENI;
    m_uZmeny |= zmeny;
    if (CVyxBaseUsek* parent = GetParent())
        parent->SetModified(zmeny);
    return zmeny != 0;
}

bool CVyxBaseCont::ProjdiBody(fceBaseBod& fce, uint32_t navstevy)
{
    for (auto& [nazev, potomek] : m_Potomci)
        if (!potomek->ProjdiBody(fce, navstevy))
            return false;
    return true;
}

bool CVyxBaseCont::ProjdiUseky(fceBaseUsek& fce)
{
    for (auto& [nazev, potomek] : m_Potomci)
        if (!potomek->ProjdiUseky(fce))
            return false;
    return true;
}

bool CVyxBaseCont::PrejmenujPotomka(const std::wstring& nazev, CVyxBaseCont* potomek)
{
    if (potomek->m_strNazev == nazev)
        return true;
    auto jiny = m_Potomci.find(std::wstring_view(nazev));
    if (jiny != m_Potomci.end() && jiny->second != potomek)
        return false;
    auto it = m_Potomci.find(&potomek->m_strNazev);
    if (it == m_Potomci.end() || it->second != potomek) {
        // Not inserted yet (a route being built for this network): only its name changes.
        potomek->m_strNazev = nazev;
        return true;
    }
    m_Potomci.erase(it);
    potomek->m_strNazev = nazev;
    m_Potomci.emplace(&potomek->m_strNazev, potomek);
    SetModified(ZMENA_NAZVY);
    return true;
}

bool CVyxBaseCont::SetName(const std::wstring& nazev)
{
    CVyxBaseCont* rodic = GetParent() ? GetParent()->GetBaseCont() : nullptr;
    if (!rodic || rodic == this) {
        m_strNazev = nazev;
        return true;
    }
    return rodic->PrejmenujPotomka(nazev, this);
}

void CVyxBaseCont::Zoomuj(int rezim)
{
    ZoomOkno(m_LevyDolni, m_PravyHorni, rezim != 0, 0);
}

bool CVyxBaseCont::IsRozsahZadan()
{
    return JeBodVeZobrazeni(m_LevyDolni) && JeBodVeZobrazeni(m_PravyHorni);
}

void CVyxBaseCont::SmazRez()
{
    for (auto& [nazev, potomek] : m_Potomci)
        potomek->SmazRez();
}

void CVyxBaseCont::InterpolujTereny(int vrstva)
{
    for (auto& [nazev, potomek] : m_Potomci)
        potomek->InterpolujTereny(vrstva);
}

void CVyxBaseCont::PrepocitejTereny(int vrstva)
{
    for (auto& [nazev, potomek] : m_Potomci)
        potomek->PrepocitejTereny(vrstva);
}

void CVyxBaseCont::VykresliSachtoveHodiny(cad::BlockTableRecord* zaznam, cad::Point3d& bod)
{
    for (auto& [nazev, potomek] : m_Potomci)
        potomek->VykresliSachtoveHodiny(zaznam, bod);
}

void CVyxBaseCont::ZkontrolujChranicky()
{
    for (auto& [nazev, potomek] : m_Potomci)
        potomek->ZkontrolujChranicky();
}

void CVyxBaseCont::VymazPridaneBody(int32_t puvod)
{
    for (auto& [nazev, potomek] : m_Potomci)
        potomek->VymazPridaneBody(puvod);
}

void CVyxBaseCont::VykresliSituaci(CVyxTrans& transakce)
{
    for (auto& [nazev, potomek] : m_Potomci)
        potomek->VykresliSituaci(transakce);
}

void CVyxBaseCont::Vykresli3D(CVyxTrans& transakce)
{
    for (auto& [nazev, potomek] : m_Potomci)
        potomek->Vykresli3D(transakce);
}

void CVyxBaseCont::Smaz()
{
    CVyxBaseCont* rodic = GetParent() ? GetParent()->GetBaseCont() : nullptr;
    if (!rodic || rodic == this)
        VYX_THROW("Pokus o smazání neexistující trasy");
    rodic->SmazPotomka(this);
}

void CVyxBaseCont::PridejTrasu(CVyxBaseCont* potomek)
{
    // One search for both the check and the insertion: names compare by collation, and a
    // file adds its thousands of routes one by one, in the map's order: a name after the
    // last one goes to the end after a single comparison.
    const auto& mensi = m_Potomci.key_comp();
    const auto misto = !m_Potomci.empty() && mensi(std::prev(m_Potomci.end())->first, &potomek->m_strNazev)
                           ? m_Potomci.end()
                           : m_Potomci.lower_bound(&potomek->m_strNazev);
    if (misto != m_Potomci.end() && !mensi(&potomek->m_strNazev, misto->first))
        VYX_THROW("Duplicitní prvek - nelze přidat - neočekávaná chyba programu");
    CVyxBaseUsek* puvodni = potomek->GetParent();
    potomek->SetParent(this);
    try {
        m_Potomci.emplace_hint(misto, &potomek->m_strNazev, potomek);
    } catch (...) {
        potomek->SetParent(puvodni);
        throw;
    }
    SetModified(ZMENA_STRUKTURA);
}

void CVyxBaseCont::SmazPotomka(CVyxBaseCont* potomek)
{
    auto it = potomek ? m_Potomci.find(&potomek->m_strNazev) : m_Potomci.end();
    if (it == m_Potomci.end() || it->second != potomek)
        VYX_THROW("Pokus o smazání neexistující trasy");
    const Odebirani odebirani;
    SberZaznamu sber;
    potomek->ProjdiBody(sber, ccLomBod | ccTerBod);   // a second terrain point's record is its own
    m_Potomci.erase(it);
    delete potomek;
    OznacOdebrani();
    if (!odebirani.Vnejsi())
        return;
    CVyxBaseCont* koren = this;
    while (CVyxBaseUsek* rodic = koren->GetParent()) {
        CVyxBaseCont* vyssi = rodic->GetBaseCont();
        if (!vyssi || vyssi == koren)
            break;
        koren = vyssi;
    }
    const std::vector<CVyxTer*> zaznamy = std::move(g_OdebraneZaznamy);
    g_OdebraneZaznamy.clear();
    PrepocitejTrasyNaZaznamech(*koren, zaznamy);
}

void CVyxBaseCont::OznacOdebrani()
{
    // The project's file still holds the child: its removal is a change, which closing the
    // project asks to save. An emptied container forgets its own marks and its parent takes
    // the change; one without a parent (the project) is where a save looks for the marks, so
    // it keeps them all.
    CVyxBaseUsek* rodic = GetParent();
    if (m_Potomci.empty() && rodic) {
        ClearModified(ZMENA_PRAZDNY);
        rodic->SetModified(ZMENA_STRUKTURA);
    } else {
        SetModified(ZMENA_STRUKTURA);
    }
}

CVyxBaseCont* CVyxBaseCont::NajdiPotomka(std::wstring_view nazev) const
{
    auto it = m_Potomci.find(nazev);
    return it == m_Potomci.end() ? nullptr : it->second;
}

bool CVyxBaseCont::PopisTrasyVSituaci(uint32_t maska)
{
    if (GetDruh() & ccCut)
        return false;
    CVyxBaseCont* ja = this;
    PopisTrasySituace(std::span<CVyxBaseCont* const>(&ja, 1), maska);
    return true;
}

// ---------------------------------------------------------------------------------------
// CVyxBaseSit

CVyxBaseSit::CVyxBaseSit(CVyxBaseUsek* parent, uint32_t druh) : CVyxBaseCont(parent, L"", druh) {}

CVyxBaseSit::CVyxBaseSit(CVyxBaseUsek* parent, uint32_t druh, const std::wstring& nazev, int32_t typSite,
                         int32_t podtyp)
    : CVyxBaseCont(parent, nazev, druh), m_iTypSite(typSite), m_iPodtyp(podtyp)
{
}

bool CVyxBaseSit::IsGravitacni() const
{
    return JeKanalizace(m_iTypSite) && m_iPodtyp == 0;
}

bool CVyxBaseSit::IsTlakova() const
{
    return JeKanalizace(m_iTypSite) && m_iPodtyp != 0;
}

bool CVyxBaseCont::VyjmiPotomka(CVyxBaseCont* potomek)
{
    auto it = potomek ? m_Potomci.find(&potomek->m_strNazev) : m_Potomci.end();
    if (it == m_Potomci.end() || it->second != potomek)
        return false;
    m_Potomci.erase(it);
    OznacOdebrani();
    return true;
}

void PriradOdkazyZeZaznamu(CVyxBaseUsek& usek, bool sMaterialem, int32_t cislo, int32_t dn)
{
    if (!sMaterialem) {
        usek.PriradProfil(nullptr);
        usek.PriradMaterial(nullptr);
    } else if (cislo != -1) {
        CVyxCut* projekt = usek.DejProjekt();
        CVyxMaterial* material = projekt ? projekt->GetMaterialy().NajdiPodleId(cislo) : nullptr;
        usek.PriradMaterial(material);
        if (material)
            usek.PriradProfil(material->NajdiProfil(dn));
    } else {
        usek.PriradMaterial(nullptr);
    }
}
