#include "_Cut/CVyxUsek.h"
#include "_Cut/OdkazyUseku.h"
#include "_Cut/PametBloku.h"

#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/VyxCutPomocne.h"

#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "os/Archive.h"

#include "ui/Prompter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <limits>
#include <set>
#include <memory>
#include <string_view>

namespace {

constexpr int32_t VAROVANI_BOD_MIMO_USEK = 11;

std::wstring FormatujSDvemaTexty(const wchar_t* format, const wchar_t* a, const wchar_t* b)
{
    std::wstring text(std::wcslen(format) + std::wcslen(a) + std::wcslen(b) + 16, L'\0');
    int n = std::swprintf(text.data(), text.size(), format, a, b);
    text.resize(n > 0 ? std::size_t(n) : 0);
    return text;
}

bool JeNaBode(const CVyxBod* bod, const cad::Point2d& p)
{
    return bod && bod->GetTer() && bod->GetPoloha().isEqualTo(p, ToleranceBodu());
}

// Something hangs on the point: joined connections, a crossing record or casings.
bool MaVazbu(const CVyxTerBod* bod)
{
    return !bod->GetPripojky().empty() || bod->GetXis() != nullptr || !bod->GetChranicky().empty();
}

std::wstring FormatujCast(const wchar_t* format, double hodnota)
{
    wchar_t buffer[64];
    const int n = std::swprintf(buffer, 64, format, hodnota);
    if (n < 0)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    return std::wstring(buffer, std::size_t(n));
}

double SmerovyUhel(const cad::Vector2d& v)
{
    double uhel = std::atan2(v.y, v.x);
    if (uhel < 0.0)
        uhel += 2.0 * cad::kPi;
    return uhel;
}

} // namespace

// ---------------------------------------------------------------------------------------
// SadaTerBodu

double SadaTerBodu::Klic(const CVyxTerBod* bod) const
{
    const CVyxLomBod* start = m_pUsek ? m_pUsek->GetLomBod() : nullptr;
    if (!bod || !bod->GetTer() || !start || !start->GetTer())
        return std::numeric_limits<double>::infinity();
    return start->GetPoloha().distanceTo(bod->GetPoloha());
}

bool SadaTerBodu::Mensi(const CVyxTerBod* a, const CVyxTerBod* b) const
{
    // Points of one key keep the order they were inserted in (the sort is stable): by their
    // addresses they came back from a file in another order, with their links and types.
    return Klic(a) < Klic(b);
}

std::pair<SadaTerBodu::const_iterator, bool> SadaTerBodu::Vloz(CVyxTerBod* bod)
{
    const double klic = Klic(bod);
    // The order follows the start point's current place; after a move it is restored here
    // at the latest. One pass takes each stored key once: it checks the order and finds the
    // place after every point not greater than the new one, with the keys beside it.
    const std::size_t n = m_Body.size();
    std::size_t misto = n;
    double klicZa = 0.0, klicPred = 0.0, predchozi = 0.0;
    bool serazeno = true;
    for (std::size_t i = 0; i < n; ++i) {
        const double k = Klic(m_Body[i]);
        if (i > 0 && k < predchozi) {
            serazeno = false;
            break;
        }
        if (misto == n && klic < k) {
            misto = i;
            klicZa = k;
            klicPred = predchozi;
        }
        predchozi = k;
    }
    if (!serazeno) {
        Seradit();
        misto = std::size_t(std::upper_bound(m_Body.begin(), m_Body.end(), bod,
                                             [this](const CVyxTerBod* a, const CVyxTerBod* b) { return Mensi(a, b); }) -
                            m_Body.begin());
        klicZa = misto < n ? Klic(m_Body[misto]) : 0.0;
        klicPred = misto > 0 ? Klic(m_Body[misto - 1]) : 0.0;
    } else if (misto == n) {
        klicPred = predchozi;
    }
    if (std::isfinite(klic)) {
        // Stored points are more than the tolerance apart, so only the neighbours can be
        // at the same place.
        if (misto < n && std::fabs(klicZa - klic) <= TOLERANCE_BODU_USEKU)
            return {m_Body.begin() + std::ptrdiff_t(misto), false};
        if (misto > 0 && std::fabs(klicPred - klic) <= TOLERANCE_BODU_USEKU)
            return {m_Body.begin() + std::ptrdiff_t(misto - 1), false};
    } else {
        auto stejny = std::find(m_Body.begin(), m_Body.end(), bod);
        if (stejny != m_Body.end())
            return {stejny, false};
    }
    auto it = m_Body.insert(m_Body.begin() + std::ptrdiff_t(misto), bod);
    return {it, true};
}

bool SadaTerBodu::VlozVzdy(CVyxTerBod* bod)
{
    if (!bod || Najdi(bod) != m_Body.end())
        return false;
    auto mensi = [this](const CVyxTerBod* a, const CVyxTerBod* b) { return Mensi(a, b); };
    if (!std::is_sorted(m_Body.begin(), m_Body.end(), mensi))
        Seradit();
    m_Body.insert(std::upper_bound(m_Body.begin(), m_Body.end(), bod, mensi), bod);
    return true;
}

SadaTerBodu::const_iterator SadaTerBodu::Najdi(const CVyxTerBod* bod) const
{
    return std::find(m_Body.begin(), m_Body.end(), bod);
}

bool SadaTerBodu::Odeber(const CVyxTerBod* bod)
{
    auto it = std::find(m_Body.begin(), m_Body.end(), bod);
    if (it == m_Body.end())
        return false;
    m_Body.erase(it);
    return true;
}

SadaTerBodu::Vektor SadaTerBodu::Vyjmi()
{
    Vektor body;
    body.swap(m_Body);
    return body;
}

void SadaTerBodu::Seradit()
{
    std::stable_sort(m_Body.begin(), m_Body.end(),
                     [this](const CVyxTerBod* a, const CVyxTerBod* b) { return Mensi(a, b); });
}

// ---------------------------------------------------------------------------------------
// CVyxObjekt

CVyxObjekt::CVyxObjekt(CVyxUsek* usek) : m_pUsek(usek)
{
    if (!usek)
        return;
    CVyxLomBod* start = usek->GetLomBod();
    CVyxLomBod* konec = usek->GetKoncovyBod();
    // The top stands on the end point's level: without one it would be placed by -1000.
    // A top below zero is what the record's reader takes for damage: the defaults stay.
    if (start && konec && start->HasNiveleta() && konec->HasNiveleta()) {
        const double vrch = konec->GetNiveleta(true) + usek->GetVnejsiPrumer() + 0.2;
        if (vrch >= 0.0) {
            m_dVrch = vrch;
            m_dDno = vrch - 1.5;
        }
    }
}

void CVyxObjekt::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar << VERZE << m_dVrch << m_dDno << m_dSirka << m_dHodnota1 << m_dHodnota2 << m_dHodnota3 << m_strNazev
           << static_cast<uint8_t>(m_nPevne & 0xFF);
        return;
    }
    NactiVerzi(ar, VERZE);
    double vrch = ar.readDouble();
    double dno = ar.readDouble();
    double sirka = ar.readDouble();
    double h1 = ar.readDouble();
    double h2 = ar.readDouble();
    double h3 = ar.readDouble();
    std::wstring nazev = ar.readString();
    uint8_t pevne = ar.readByte();

    bool opraveno = false;
    for (double* hodnota : {&vrch, &h1, &h2, &h3}) {
        if (!std::isfinite(*hodnota) || *hodnota < 0.0) {
            *hodnota = 0.0;
            opraveno = true;
        }
    }
    m_dVrch = vrch;
    m_dDno = dno;
    m_dSirka = sirka;
    m_dHodnota1 = h1;
    m_dHodnota2 = h2;
    m_dHodnota3 = h3;
    m_strNazev = std::move(nazev);
    m_nPevne = pevne;
    if (opraveno) {
        std::wstring text(256 + m_strNazev.size(), L'\0');
        int n = std::swprintf(text.data(), text.size(),
                              L"U objektu %ls byl načteny chybné hodnoty\nbudou nastaveny implicitní hodnoty - po "
                              L"načtení zkontrolujte.",
                              m_strNazev.c_str());
        text.resize(n > 0 ? std::size_t(n) : 0);
        ui::messageBox(nullptr, text, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::None);
    }
}

// ---------------------------------------------------------------------------------------
// CVyxUsek: construction

CVyxUsek::CVyxUsek(CVyxTrasa* trasa, CVyxLomBod* start, const CVyxUsek* vzor) : CVyxUsek(trasa, start, vzor, ccUsek)
{
}

CVyxUsek::CVyxUsek(CVyxLomBod* start) : CVyxUsek(start, ccUsek)
{
}

CVyxUsek::CVyxUsek(CVyxTrasa* trasa, CVyxLomBod* start, const CVyxUsek* vzor, uint32_t druh)
    : CVyxBaseUsek(trasa, druh), m_pLomBod(start)
{
    if (vzor) {
        PriradMaterial(vzor->GetMaterial());
        PriradProfil(vzor->GetProfil());
        m_pLoze = vzor->m_pLoze;
        m_pObsyp = vzor->m_pObsyp;
        return;
    }
    if (trasa) {
        PriradMaterial(trasa->GetMaterial());
        PriradProfil(trasa->GetProfil());
    }
    VychoziUlozeni();
}

CVyxUsek::CVyxUsek(CVyxLomBod* start, uint32_t druh) : CVyxBaseUsek(nullptr, druh), m_pLomBod(start)
{
    VychoziUlozeni();
}

CVyxUsek::CVyxUsek(CVyxLomBod* start, VychoziPozdeji)
    : CVyxBaseUsek(nullptr, ccUsek), m_bVychoziPozdeji(true), m_pLomBod(start)
{
}

void CVyxUsek::VychoziUlozeni()
{
    // Without a project (a model built apart from the plug-in) the section has no records.
    CVyxCut* projekt = DejProjekt();
    if (!projekt)
        return;
    m_pLoze = projekt->GetSeznamLozi().NajdiPodleJmena(VYCHOZI_LOZE);
    m_pObsyp = projekt->GetSeznamObsypu().NajdiPodleJmena(VYCHOZI_OBSYP);
}

void* CVyxUsek::operator new(std::size_t velikost) { return DejMistoObjektu<CVyxUsek>(velikost); }

void CVyxUsek::operator delete(void* p, std::size_t velikost) noexcept { VratMistoObjektu<CVyxUsek>(p, velikost); }

CVyxUsek::~CVyxUsek()
{
    SmazVsechnyBody();
    delete m_pObjekt;
    m_pObjekt = nullptr;
}

void CVyxUsek::SmazVsechnyBody()
{
    // Out of the set first: a point's destructor may ask its section about itself.
    for (CVyxTerBod* bod : m_Body.Vyjmi())
        delete bod;
}

// ---------------------------------------------------------------------------------------
// Model interface

CVyxBaseSit* CVyxUsek::GetSit()
{
    CVyxTrasa* trasa = GetTrasa();
    return trasa ? trasa->GetSit() : nullptr;
}

CVyxTrasa* CVyxUsek::GetTrasa()
{
    CVyxBaseUsek* parent = GetParent();
    return parent ? parent->GetTrasa() : nullptr;
}

CVyxBaseCont* CVyxUsek::GetBaseCont()
{
    CVyxTrasa* trasa = GetTrasa();
    return trasa ? trasa->GetBaseCont() : nullptr;
}

void CVyxUsek::GetName(wchar_t*, std::size_t) const
{
    VYX_THROW("CVyxUsek nemá předefinovanou metodu GetName");
}

CVyxTer* CVyxUsek::GetTer(const cad::Point2d& bod)
{
    CVyxTrasa* trasa = GetTrasa();
    if (!trasa)
        VYX_THROW("Úsek nemá trasu, nelze získat terén");
    const cad::Point2d kopie = bod;
    return trasa->GetTer(kopie);
}

const int32_t* CVyxUsek::GetTypSite() const
{
    const CVyxBaseSit* sit = GetSit();
    return sit ? sit->GetTypSite() : nullptr;
}

int32_t CVyxUsek::GetPodtypSite() const
{
    const CVyxTrasa* trasa = GetTrasa();
    return trasa ? trasa->GetPodtypSite() : 0;
}

void CVyxUsek::UkazVSituaci(bool zoom, int hodnota)
{
    if (CVyxTrasa* trasa = GetTrasa())
        trasa->UkazVSituaci(zoom, hodnota);
}

void CVyxUsek::UkazVRezu(bool, int barva)
{
    // The section stands in its profile at its start point.
    if (m_pLomBod)
        m_pLomBod->ZvyrazniVRezu(barva);
}

bool CVyxUsek::IsGravitacni() const
{
    const CVyxTrasa* trasa = GetTrasa();
    return trasa && trasa->IsGravitacni();
}

bool CVyxUsek::IsTlakova() const
{
    const CVyxTrasa* trasa = GetTrasa();
    return trasa && trasa->IsTlakova();
}

CVyxLomBod* CVyxUsek::GetKoncovyBod() const
{
    return m_pLomBod ? m_pLomBod->GetDalsi() : nullptr;
}

cad::Point2d CVyxUsek::GetPocatek() const
{
    if (!m_pLomBod || !m_pLomBod->GetTer())
        VYX_THROW("Úsek nemá počáteční bod");
    return m_pLomBod->GetPoloha();
}

cad::Point2d CVyxUsek::GetKonec() const
{
    CVyxLomBod* konec = GetKoncovyBod();
    if (!konec || !konec->GetTer())
        VYX_THROW("Úsek nemá koncový bod");
    return konec->GetPoloha();
}

cad::Vector2d CVyxUsek::GetSmer(bool obracene) const
{
    return obracene ? GetPocatek() - GetKonec() : GetKonec() - GetPocatek();
}

double CVyxUsek::GetDelka() const
{
    return GetPocatek().distanceTo(GetKonec());
}

bool CVyxUsek::ProjdiBodyUseku(fceBaseBod& fce, uint32_t priznaky)
{
    // A snapshot: a functor may delete points of the set.
    const SadaTerBodu::Vektor body(m_Body.begin(), m_Body.end());
    for (CVyxTerBod* bod : body) {
        if ((priznaky & PROJDI_TERBODY) && !fce(bod))
            return false;
        if ((priznaky & PROJDI_DRUHE) && bod->GetDruhyTerBod() && !fce(bod->GetDruhyTerBod()))
            return false;
    }
    return true;
}

void CVyxUsek::SetLomBod(CVyxLomBod* bod)
{
    m_pLomBod = bod;
    SetParent(bod ? bod->GetTrasa() : nullptr);
    SetModified(ZMENA_STRUKTURA);
}

// ---------------------------------------------------------------------------------------
// Terrain points

bool CVyxUsek::VlozBod(CVyxTerBod* bod)
{
    if (!bod)
        return false;
    if (!m_Body.Vloz(bod).second)
        return false;
    bod->SetParent(this);
    return true;
}

bool CVyxUsek::SmazBod(CVyxTerBod* bod)
{
    if (!m_Body.Odeber(bod))
        return false;
    SetModified(ZMENA_STRUKTURA);
    delete bod;
    return true;
}

bool CVyxUsek::OdeberBod(CVyxTerBod* bod)
{
    if (!m_Body.Odeber(bod))
        return false;
    SetModified(ZMENA_STRUKTURA);
    return true;
}

CVyxTerBod* CVyxUsek::PrevezmiBod(CVyxTerBod* bod)
{
    if (!bod)
        return nullptr;
    if (VlozBod(bod))
        return bod;
    // A point of this section stands there already: it takes the links over, so the
    // dropped one leaves nothing behind.
    auto it = m_Body.Vloz(bod).first;
    CVyxTerBod* tam = it != m_Body.end() ? *it : nullptr;
    if (tam == bod)
        return bod;
    if (tam)
        tam->SlucBod(*bod);
    delete bod;
    return tam;
}

void CVyxUsek::PrevezmiBody(CVyxUsek& jiny)
{
    if (&jiny == this)
        return;
    for (CVyxTerBod* bod : jiny.m_Body.Vyjmi())
        VlozNeboSluc(bod);
}

bool CVyxUsek::SlucBodDoLomu(CVyxTerBod* bod, const cad::Point2d& p, CVyxLomBod* lom)
{
    if (!lom || !JeNaBode(bod, p))
        return false;
    lom->SlucBod(*bod);
    return true;
}

void CVyxUsek::PrevedNaLom(CVyxTerBod* bod, const cad::Point2d& p, CVyxLomBod* lom)
{
    if (SlucBodDoLomu(bod, p, lom))
        return;
    // The route no longer passes the point: what hangs on it goes to the moved break point,
    // the connections' first points with it.
    bod->PosunPripojky(p);
    lom->PrevezmiPripojky(bod);
    // Its note and fittings too: they went with the point without a word.
    std::vector<std::wstring> zahozene;
    lom->PrevezmiPopisAKovani(*bod, zahozene);
    lom->OznamZahozene(*bod, zahozene);
}

void CVyxUsek::OznamPrevzeti(const std::vector<CVyxTerBod*>& body, const cad::Point2d& p, CVyxLomBod* lom) const
{
    for (const CVyxTerBod* bod : body) {
        if (JeNaBode(bod, p) || !bod->NeseUzivatelovo())
            continue;
        const CVyxTrasa* trasa = lom->GetTrasa();
        TiskniNaPrikazovyRadek(FormatujSDvemaTexty(
            L"\nTerénní body trasy %ls, přes které byl posunut lomový bod %ls, byly zrušeny; jejich přípojky, "
            L"chráničky, poznámky a armatury převzal tento lomový bod, zkontrolujte je.",
            trasa ? trasa->GetName() : L"", lom->GetName()));
        return;
    }
}

void CVyxUsek::OrizniZacatek(const cad::Point2d& p, CVyxLomBod* b)
{
    if (!b || m_Body.empty())
        return;
    const cad::Point2d o = b->GetPoloha();
    // Towards the section's end: the caller found the new position on the section's line
    // within the point tolerance, so the sense of the move decides (an exact parallel would
    // leave the points passed over behind the new start).
    if (!((p - o).dot(GetSmer()) > 0.0))
        return;
    const double limit = o.distanceTo(p);
    std::vector<CVyxTerBod*> smazat;
    for (CVyxTerBod* bod : m_Body) {
        if (bod->GetPoloha().distanceTo(o) < limit) {
            PrevedNaLom(bod, p, b);
            smazat.push_back(bod);
            continue;
        }
        if (SlucBodDoLomu(bod, p, b))
            smazat.push_back(bod);
        break;
    }
    OznamPrevzeti(smazat, p, b);
    for (CVyxTerBod* bod : smazat)
        SmazBod(bod);
}

void CVyxUsek::OrizniKonec(const cad::Point2d& p, CVyxLomBod* b)
{
    if (!b || m_Body.empty())
        return;
    const cad::Point2d o = b->GetPoloha();
    // Towards the section's start (see OrizniZacatek).
    if (!((p - o).dot(GetSmer(true)) > 0.0))
        return;
    const double limit = o.distanceTo(p);
    std::vector<CVyxTerBod*> smazat;
    for (auto it = m_Body.end(); it != m_Body.begin();) {
        CVyxTerBod* bod = *--it;
        if (bod->GetPoloha().distanceTo(o) < limit) {
            PrevedNaLom(bod, p, b);
            smazat.push_back(bod);
            continue;
        }
        if (SlucBodDoLomu(bod, p, b))
            smazat.push_back(bod);
        break;
    }
    OznamPrevzeti(smazat, p, b);
    for (CVyxTerBod* bod : smazat)
        SmazBod(bod);
}

void CVyxUsek::RozdelBody(CVyxUsek* dalsi, const cad::Point2d& p, CVyxLomBod* b)
{
    if (!dalsi || !b)
        return;
    const cad::Point2d o = b->GetPoloha();
    const double limit = o.distanceTo(p);
    // The sense of the move along the line (see OrizniZacatek).
    const bool vpred = (p - o).dot(GetSmer()) > 0.0;
    CVyxUsek& zdroj = vpred ? *dalsi : *this;
    CVyxUsek& cil = vpred ? *this : *dalsi;

    std::vector<CVyxTerBod*> poradi(zdroj.m_Body.begin(), zdroj.m_Body.end());
    if (!vpred)
        std::reverse(poradi.begin(), poradi.end());
    std::vector<CVyxTerBod*> presunout, smazat;
    for (CVyxTerBod* bod : poradi) {
        if (bod->GetPoloha().distanceTo(o) < limit) {
            (SlucBodDoLomu(bod, p, b) ? smazat : presunout).push_back(bod);
            continue;
        }
        if (SlucBodDoLomu(bod, p, b))
            smazat.push_back(bod);
        break;
    }
    for (CVyxTerBod* bod : smazat)
        zdroj.SmazBod(bod);
    for (CVyxTerBod* bod : presunout) {
        zdroj.m_Body.Odeber(bod);
        zdroj.SetModified(ZMENA_STRUKTURA);
        if (!vpred) {
            // The next section still starts at O: a point d before O would take the key of
            // one of its own points d after O. The caller sorts once B stands at P.
            cil.m_Body.VlozVzdy(bod);
            bod->SetParent(&cil);
            continue;
        }
        cil.VlozNeboSluc(bod);
    }
}

void CVyxUsek::SeraditBody()
{
    m_Body.Seradit();
}

CVyxUsek::PolohaNaUseku CVyxUsek::PolohaBodu(const cad::Point2d& p) const
{
    const cad::Tolerance& tol = ToleranceBodu();
    const cad::Point2d a = m_pLomBod->GetPoloha();
    if (p.isEqualTo(a, tol))
        return PolohaNaUseku::Zacatek;
    const CVyxLomBod* konec = GetKoncovyBod();
    if (!konec || !konec->GetTer())
        return PolohaNaUseku::Mimo;
    const cad::Point2d b = konec->GetPoloha();
    if (p.isEqualTo(b, tol))
        return PolohaNaUseku::Konec;
    const cad::Vector2d smer = b - a;
    const cad::Vector2d v = p - a;
    const double delka = smer.length();
    const bool naUseku = delka > tol.equalPoint && std::fabs(smer.cross(v)) <= tol.equalPoint * delka &&
                         smer.dot(v) >= 0.0 && smer.dot(v) <= delka * delka;
    return naUseku ? PolohaNaUseku::Uvnitr : PolohaNaUseku::Mimo;
}

void CVyxUsek::ZkontrolujBody()
{
    // Most sections have no terrain points: nothing to place or sort.
    if (m_Body.empty())
        return;
    CVyxLomBod* start = m_pLomBod;
    if (!start || !start->GetTer())
        return;

    std::vector<CVyxTerBod*> smazat;
    for (CVyxTerBod* bod : m_Body) {
        if (!bod->GetTer()) {
            smazat.push_back(bod);
            continue;
        }
        const PolohaNaUseku poloha = PolohaBodu(bod->GetPoloha());
        if (poloha == PolohaNaUseku::Zacatek || poloha == PolohaNaUseku::Konec) {
            (poloha == PolohaNaUseku::Zacatek ? start : GetKoncovyBod())->SlucBod(*bod);
            smazat.push_back(bod);
            continue;
        }
        bod->SetParent(this);
        if (poloha == PolohaNaUseku::Uvnitr)
            continue;
        if (VarovaniZapnuto(VAROVANI_BOD_MIMO_USEK)) {
            const CVyxTrasa* trasa = GetTrasa();
            const std::wstring text =
                FormatujSDvemaTexty(L"Na úseku lomu %ls trasy %ls byl nalezen bod, který neleží na úseku, "
                                    L"bude vymazán. Zkontrolujte připojené přípojky a uživatelské terény",
                                    start->GetName(), trasa ? trasa->GetName() : L"");
            uint32_t odpoved = ZpravaTaskDialog(nullptr, L"Bod neleží na úseku", text.c_str(), 1, true,
                                                IKONA_VAROVANI, nullptr, TITULEK_VYXCUT, L"Již více nezobrazovat");
            if (odpoved & 0x80)
                VypniVarovani(VAROVANI_BOD_MIMO_USEK, static_cast<int32_t>(odpoved));
        }
        smazat.push_back(bod);
    }
    for (CVyxTerBod* bod : smazat)
        SmazBod(bod);
    m_Body.Seradit();
}

bool CVyxUsek::MaBodMimoNeboNaKonci() const
{
    if (!m_pLomBod || !m_pLomBod->GetTer())
        return false;
    for (const CVyxTerBod* bod : m_Body)
        if (bod->GetTer() && PolohaBodu(bod->GetPoloha()) != PolohaNaUseku::Uvnitr)
            return true;
    return false;
}

void CVyxUsek::VymazAutoBody()
{
    std::vector<CVyxTerBod*> smazat;
    for (CVyxTerBod* bod : m_Body) {
        if (MaVazbu(bod)) {
            // The type is saved: a point that becomes an automatic one is a change.
            if (!(bod->GetTypBodu() & TYP_BODU_AUTOMATICKY)) {
                bod->SetTypBodu(bod->GetTypBodu() | TYP_BODU_AUTOMATICKY);
                bod->SetModified(ZMENA_BODU_TERENY);
            }
            continue;
        }
        if (!(bod->GetTypBodu() & TYP_BODU_AUTOMATICKY))
            continue;
        // A height of its own keeps the point: interpolated, and above all one the user
        // typed or a 3D terrain gave, which would go with it; so does what the user set on
        // it: a note, a band switch, fittings, a second terrain point (with its heights).
        bool sVyskou = false;
        if (CVyxTer* ter = bod->GetTer())
            for (int i = 0; i < POCET_VRSTEV_TERENU; ++i)
                if (ter->GetVyska(i) != NEZADANO && (ter->GetPriznak(i) & (TER_INTERPOLACE | TER_PEVNA)))
                    sVyskou = true;
        if (sVyskou || bod->GetDruhyTerBod() || bod->MaUdajeUzivatele()) {
            bod->SetTypBodu(TYP_BODU_UZIVATEL);
            bod->SetModified(ZMENA_BODU_TERENY);
        } else
            smazat.push_back(bod);
    }
    for (CVyxTerBod* bod : smazat)
        SmazBod(bod);
}

void CVyxUsek::VymazPridaneBody(int32_t typ)
{
    VymazAutoBody();
    std::vector<CVyxTerBod*> smazat;
    for (CVyxTerBod* bod : m_Body)
        if (bod->GetTypBodu() == typ)
            smazat.push_back(bod);
    for (CVyxTerBod* bod : smazat)
        SmazBod(bod);
}

void CVyxUsek::GetIndexBodu(wchar_t* buffer, std::size_t velikost, const CVyxTerBod* bod) const
{
    auto it = m_Body.Najdi(bod);
    const int index = it == m_Body.end() ? -1 : static_cast<int>(it - m_Body.begin());
    if (!buffer || velikost == 0)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    int n = std::swprintf(buffer, velikost, L"%i", index);
    if (n < 0 || std::size_t(n) >= velikost)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
}

cad::Point2d CVyxUsek::MistoNovehoBodu(const cad::Point2d& poloha) const
{
    if (const CVyxCut* projekt = DejProjekt())
        if (const CVyxTer* ter = projekt->NajdiTer(poloha))
            return ter->GetPoloha();
    return poloha;
}

CVyxLomBod* CVyxUsek::LomVMiste(const cad::Point2d& poloha) const
{
    const cad::Tolerance& tol = ToleranceBodu();
    const cad::Point2d misto = MistoNovehoBodu(poloha);
    for (CVyxLomBod* lom : {m_pLomBod, GetKoncovyBod()})
        if (lom && lom->GetTer() && (lom->GetPoloha().isEqualTo(poloha, tol) || lom->GetPoloha().isEqualTo(misto, tol)))
            return lom;
    return nullptr;
}

bool CVyxUsek::PridejTerBod(const cad::Point2d& poloha, CVyxTerBod*& nalezeny, int32_t typBodu, bool interpolovat)
{
    nalezeny = nullptr;
    const cad::Tolerance& tol = ToleranceBodu();
    // The new point takes the record the map finds at the position, and with it that
    // record's place: judged at the position alone, a point a hair beyond the tolerance of
    // an end could stand within it, and the next open's check merged it into the break
    // point. Both places are asked.
    const cad::Point2d misto = MistoNovehoBodu(poloha);
    for (CVyxTerBod* bod : m_Body) {
        if (bod->GetTer() && (bod->GetPoloha().isEqualTo(poloha, tol) || bod->GetPoloha().isEqualTo(misto, tol))) {
            nalezeny = bod;
            return false;
        }
    }
    for (const cad::Point2d& p : {poloha, misto})
        if (GetPocatek().isEqualTo(p, tol) || GetKonec().isEqualTo(p, tol))
            return false;
    CVyxTerBod* novy = new CVyxTerBod(poloha, this, typBodu);
    if (!VlozBod(novy)) {
        delete novy;
        return false;
    }
    nalezeny = novy;
    if (interpolovat)
        novy->InterpolujTerenyBodu();
    return true;
}

bool CVyxUsek::NajdiBodVpred(CVyxBod*& nalezeny, fceBaseBod& fce, const CVyxTerBod* od, int priznaky)
{
    auto zacatek = m_Body.begin();
    if (od) {
        zacatek = std::find(m_Body.begin(), m_Body.end(), od);
        if (zacatek == m_Body.end())
            return false;
    }
    // The visitor may change the points: it walks a copy of those from the start on, on
    // the stack for the few points most sections have (walks along a route come here
    // section after section).
    const std::size_t n = std::size_t(m_Body.end() - zacatek);
    constexpr std::size_t NA_ZASOBNIKU = 32;
    CVyxTerBod* malo[NA_ZASOBNIKU];
    SadaTerBodu::Vektor mnoho;
    CVyxTerBod* const* body = malo;
    if (n <= NA_ZASOBNIKU) {
        std::copy(zacatek, m_Body.end(), malo);
    } else {
        mnoho.assign(zacatek, m_Body.end());
        body = mnoho.data();
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int f = i == 0 ? priznaky : (PROJDI_BOD | PROJDI_DRUHY);
        CVyxTerBod* bod = body[i];
        if ((f & PROJDI_BOD) && fce(bod)) {
            nalezeny = bod;
            return true;
        }
        CVyxDruhyTerBod* druhy = bod->GetDruhyTerBod();
        if ((f & PROJDI_DRUHY) && druhy && fce(druhy)) {
            nalezeny = druhy;
            return true;
        }
    }
    return false;
}

bool CVyxUsek::NajdiBodVzad(CVyxBod*& nalezeny, fceBaseBod& fce, const CVyxTerBod* od, int priznaky)
{
    const SadaTerBodu::Vektor body(m_Body.begin(), m_Body.end());
    if (body.empty())
        return false;
    std::size_t i = body.size() - 1;
    if (od) {
        auto it = std::find(body.begin(), body.end(), od);
        if (it == body.end())
            return false;
        i = std::size_t(it - body.begin());
    }
    for (std::size_t k = i + 1; k-- > 0;) {
        CVyxTerBod* bod = body[k];
        CVyxDruhyTerBod* druhy = bod->GetDruhyTerBod();
        if ((priznaky & PROJDI_DRUHY) && druhy && fce(druhy)) {
            nalezeny = druhy;
            return true;
        }
        if ((priznaky & PROJDI_BOD) && fce(bod)) {
            nalezeny = bod;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Geometry and hydraulics

double CVyxUsek::GetVzdalenostBodu(const CVyxBod* bod) const
{
    if (!bod)
        VYX_THROW("pBod je NULL");
    return GetPocatek().distanceTo(bod->GetPoloha());
}

double CVyxUsek::InterpolujVBode(const CVyxBod* bod, double naZacatku, double naKonci) const
{
    if (!bod)
        VYX_THROW("pBod je NULL");
    return naZacatku + (naKonci - naZacatku) / GetDelka() * GetVzdalenostBodu(bod);
}

double CVyxUsek::GetNiveletaVBode(const CVyxBod* bod) const
{
    if (!bod)
        VYX_THROW("pBod je NULL");
    CVyxLomBod* konec = GetKoncovyBod();
    if (!m_pLomBod || !konec)
        VYX_THROW("Úsek nemá koncový bod");
    // A drop mark without its drop level is no drop: the pipe leaves at the invert.
    const double zacatek = m_pLomBod->MaPriznak(LOM_SPADISTE) && m_pLomBod->GetSpadiste(true) != NEZADANO
                               ? m_pLomBod->GetSpadiste(true)
                               : m_pLomBod->GetNiveleta(true);
    return InterpolujVBode(bod, zacatek, konec->GetNiveleta(true));
}

double CVyxUsek::GetUhelUseku(const CVyxUsek& jiny) const
{
    if (m_pLomBod != jiny.m_pLomBod && GetKoncovyBod() != jiny.m_pLomBod)
        VYX_THROW("Koncový bod úseku this není totožný s počátečním bodem úseku v parametru");
    double uhel = SmerovyUhel(jiny.GetSmer()) - SmerovyUhel(GetSmer());
    if (uhel > 2.0 * cad::kPi)
        uhel -= 2.0 * cad::kPi;
    if (uhel < 0.0)
        uhel += 2.0 * cad::kPi;
    return uhel;
}

double CVyxUsek::GetSpad() const
{
    CVyxLomBod* konec = GetKoncovyBod();
    if (!m_pLomBod || !konec)
        VYX_THROW("Úsek nemá koncový bod");
    const double delka = GetDelka();
    if (std::fabs(delka) < TOLERANCE_BODU_USEKU) {
        const std::wstring text =
            FormatujSDvemaTexty(L"Délka useku %ls - %ls je nula, nelze spočíst spád. Proveďte regeneraci dat!",
                                m_pLomBod->GetName(), konec->GetName());
        ui::messageBox(nullptr, text, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
        return NEZADANO;
    }
    // A drop mark without its drop level is no drop: the pipe leaves at the invert.
    const double zacatek = m_pLomBod->MaPriznak(LOM_SPADISTE) && m_pLomBod->GetSpadiste(true) != NEZADANO
                               ? m_pLomBod->GetSpadiste(true)
                               : m_pLomBod->GetNiveleta(true);
    if (zacatek == NEZADANO)
        return NEZADANO;
    const double konecna = konec->GetNiveleta(true);
    if (konecna == NEZADANO)
        return NEZADANO;
    return (konecna - zacatek) / delka * 1000.0;
}

double CVyxUsek::GetVnejsiPrumer() const
{
    return VnejsiPrumer(GetProfil());
}

double CVyxUsek::GetKapacita() const
{
    CVyxMaterial* material = GetMaterial();
    CVyxProfil* profil = GetProfil();
    if (!material || !profil)
        return 0.0;
    const double d = profil->GetVnitrni() / 1000.0;
    const CVyxBaseSit* sit = GetSit();
    if (sit && sit->IsGravitacni()) {
        const double theta = 2.0 * std::acos(1.0 - 2.0 * 0.94);
        const double plocha = (theta - std::sin(theta)) * d * d / 8.0;
        const double r = (1.0 - std::sin(theta) / theta) * d / 4.0;
        const double spad = GetSpad();
        const double n = material->GetDrsnost();
        if (spad == NEZADANO || !(n > 0.0))
            return 0.0;
        // A pipe carries its flow down whichever way the route was drawn.
        return std::pow(r, 1.0 / 6.0) / n * std::sqrt(r * std::fabs(spad) / 1000.0) * plocha * 1000.0;
    }
    const int32_t* typ = sit ? sit->GetTypSite() : nullptr;
    if (typ && (*typ & 0xF))
        return d * d * cad::kPi / 4.0 * 1.5 * 1000.0;
    return 0.0;
}

cad::Point2d CVyxUsek::GetBodNaStaniceni(double staniceni) const
{
    CVyxLomBod* konec = GetKoncovyBod();
    if (!m_pLomBod || !konec || staniceni > konec->GetStaniceni() || staniceni < m_pLomBod->GetStaniceni())
        VYX_THROW("Předané staničení neleží na úseku");
    const cad::Vector2d smer = GetSmer();
    const double delka = smer.length();
    if (delka == 0.0)
        return GetPocatek();
    return GetPocatek() + smer * ((staniceni - m_pLomBod->GetStaniceni()) / delka);
}

void CVyxUsek::PosunNapojeniPripojek(double puvodniZacatek, double puvodniKonec, double novyZacatek, double novyKonec)
{
    for (double v : {puvodniZacatek, puvodniKonec, novyZacatek, novyKonec})
        if (v == NEZADANO)
            return;
    if (puvodniZacatek == novyZacatek && puvodniKonec == novyKonec)
        return;
    const SadaTerBodu::Vektor body(m_Body.begin(), m_Body.end());
    for (CVyxTerBod* bod : body) {
        for (CVyxPripojka* pripojka : bod->GetPripojky()) {
            CVyxLomBod* prvni = pripojka->PrvniLomBod();
            // Only a drop there is held: without one, the line's change would become a drop
            // of -1000 plus it.
            if (!prvni->IsDrzetSpadiste() || !prvni->MaPriznak(LOM_SPADISTE) || prvni->GetSpadiste(true) == NEZADANO)
                continue;
            const double puvodni = InterpolujVBode(bod, puvodniZacatek, puvodniKonec);
            const double nova = InterpolujVBode(bod, novyZacatek, novyKonec);
            // Only the drop moves: the mouth's own level is the joint's.
            prvni->NastavSpadiste(prvni->GetSpadiste(true) + (nova - puvodni), true, true, true);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Label in plan

void CVyxUsek::SestavPopis(std::wstring& text, bool& zalomeno, bool& napric, uint32_t priznaky, double meritko,
                           const std::function<double(const std::wstring&)>& sirka) const
{
    text.clear();
    zalomeno = false;
    napric = false;
    const double delka = GetDelka();
    std::vector<std::wstring> casti;
    if (CVyxMaterial* material = GetMaterial(); material && (priznaky & POPIS_MATERIAL))
        casti.push_back(material->GetName());
    if (CVyxProfil* profil = GetProfil(); profil && (priznaky & POPIS_PROFIL))
        casti.push_back(profil->GetPopis());
    // A section without a slope (a level missing at an end) shows the rest of its label.
    if (priznaky & POPIS_SPAD)
        if (const double spad = GetSpad(); spad != NEZADANO)
            casti.push_back(FormatujCast(L"%.0f‰", spad));
    if (priznaky & POPIS_DELKA)
        casti.push_back(FormatujCast(L"%.1f m", delka));
    const std::size_t n = casti.size();
    const double mez = delka - 1.5;

    // Each part followed by " - ", the last " -" taken off again: a trailing blank stays.
    auto spoj = [&](std::size_t od, std::size_t po) {
        std::wstring radek;
        for (std::size_t i = od; i < po; ++i)
            radek += casti[i] + L" - ";
        if (!radek.empty())
            radek.erase(radek.size() - 3, 2);
        return radek;
    };

    std::wstring jednoradkovy;
    for (std::size_t i = 0; i < n; ++i)
        jednoradkovy += (i ? L" - " : L"") + casti[i];
    if (sirka(jednoradkovy) <= mez) {
        text = jednoradkovy;
        return;
    }

    zalomeno = true;
    std::vector<std::wstring> radky;
    std::size_t dalsi = 0;
    for (int k = 0; k < 3 && std::size_t(k) < n && dalsi < n; ++k) {
        std::wstring radek;
        while (dalsi < n && sirka(radek + casti[dalsi]) < mez)
            radek += casti[dalsi++] + L" - ";
        if (radek.empty())
            break;   // the part does not fit on a line of its own: it and the rest stay out
        radek.erase(radek.size() - 3, 2);
        radky.push_back(radek);
    }
    if (!radky.empty()) {
        for (const std::wstring& radek : radky)
            text += radek + L"\n";
        text.erase(text.size() - 2, 1);   // the last line's trailing blank
        return;
    }

    napric = true;
    text = L" ";
    if (4.5 * meritko < mez && n >= 3) {
        const std::size_t prvni = (n - 1) / 2 + 1;
        text += spoj(0, prvni) + L"\n " + spoj(prvni, n);
        return;
    }
    zalomeno = false;
    text += jednoradkovy;
}

bool JeTextCitelny(double rotace, double uhelOsyX)
{
    // A text pointing between 140 and 280 degrees from the UCS x axis (both included) is
    // turned round; a steeper one up to 140 degrees still reads from the sheet's right.
    constexpr double od = 2.443460952792061;    // 140 degrees
    constexpr double po = 4.886921905584122;    // 280 degrees
    constexpr double tolerance = 1e-9;
    double a = std::fmod(rotace - uhelOsyX, 2.0 * cad::kPi);
    if (a < 0.0)
        a += 2.0 * cad::kPi;
    return !(a >= od - tolerance && a <= po + tolerance);
}

double UhelTextu(double rotace, double uhelOsyX) { return JeTextCitelny(rotace, uhelOsyX) ? rotace : rotace - cad::kPi; }

// ---------------------------------------------------------------------------------------
// Links, object, repair

void CVyxUsek::SetObjekt(CVyxObjekt* objekt)
{
    if (objekt == m_pObjekt)
        return;
    delete m_pObjekt;
    m_pObjekt = objekt;
    if (m_pObjekt)
        m_pObjekt->m_pUsek = this;
}

void CVyxUsek::DoplnMaterialZTrasy()
{
    CVyxTrasa* trasa = GetTrasa();
    CVyxProfil* profilTrasy = trasa ? trasa->GetProfil() : nullptr;
    if (!GetMaterial()) {
        PriradMaterial(trasa ? trasa->GetMaterial() : nullptr);
        if (CVyxMaterial* material = GetMaterial()) {
            const CVyxProfil* podle = GetProfil() ? GetProfil() : profilTrasy;
            if (podle)
                PriradProfil(material->NajdiNejblizsiProfil(podle->GetDN()));
        }
    }
    if (!GetProfil() && GetMaterial() && profilTrasy)
        PriradProfil(GetMaterial()->NajdiNejblizsiProfil(profilTrasy->GetDN()));
}

void CVyxUsek::Regeneruj(uint32_t priznaky, CVyxLomBod* lom)
{
    if (!GetMaterial() || !GetProfil())
        DoplnMaterialZTrasy();
    if (CVyxProfil* profil = GetProfil())
        profil->ZkontrolujHodnoty();
    if (lom && lom != m_pLomBod) {
        m_pLomBod = lom;
        SetParent(lom->GetParent());
    }
    if (priznaky & 0x01)
        ZkontrolujBody();
    if (priznaky & 0x20)
        VymazAutoBody();
    for (CVyxTerBod* bod : m_Body) {
        bod->ZkontrolujPripojky();
        if (MaVazbu(bod))
            bod->SetTypBodu(bod->GetTypBodu() | TYP_BODU_AUTOMATICKY);
    }
}

void CVyxUsek::ZrusObjekt()
{
    SetObjekt(nullptr);
    CVyxLomBod* start = m_pLomBod;
    CVyxLomBod* konec = GetKoncovyBod();
    if (!start)
        return;
    start->SetIndex(INDEX_AUTOMATICKY);
    if (konec)
        konec->SetIndex(INDEX_AUTOMATICKY);
    const int n = start->GetPredchozi() ? start->GetPredchozi()->CisloVRade() : -1;
    CVyxLomBod* dalsi = konec ? konec->GetDalsi() : nullptr;
    // The ends take the next numbers no point that keeps its name holds (those before the
    // object, and names the user gave after it): two points of a route never share a name.
    std::set<std::wstring> zustavaji;
    CVyxTrasa* trasa = GetTrasa();
    if (trasa) {
        bool pred = true;
        for (const CVyxLomBod* b : trasa->GetLomy()) {
            if (b == start)
                pred = false;
            if (b != start && b != konec && (pred || b->GetIndex() == INDEX_UZIVATELSKY))
                zustavaji.insert(b->GetJmeno());
        }
    }
    const std::wstring predpona = trasa ? trasa->GetNazevLomu() : std::wstring();
    auto volne = [&](int c) {
        for (int krok = 0; krok < 1000; ++krok, ++c) {
            if (c > 999)
                c = 100;
            if (!zustavaji.count(FormatujJmenoLomu(predpona, c)))
                return c;
        }
        return c;
    };
    int cislo = volne(n + 1);
    start->Ocisluj(cislo);
    zustavaji.insert(start->GetJmeno());
    if (konec) {
        cislo = volne(cislo + 1);
        konec->Ocisluj(cislo);
        zustavaji.insert(konec->GetJmeno());
    }
    if (dalsi) {
        dalsi->SetIndex(INDEX_AUTOMATICKY);
        cislo = volne(cislo + 1);
        dalsi->Ocisluj(cislo);
        if (trasa)
            trasa->PrecislujLomy(dalsi);
    }
    SetModified(ZMENA_HODNOTY);
}

// ---------------------------------------------------------------------------------------
// Records

void CVyxUsek::Serialize(os::Archive& ar)
{
    auto ctiPrimo = [&]() {
        if constexpr (std::endian::native != std::endian::little)
            return false;
        // A current record without terrain points or an object is decoded where its bytes lie
        // and then set as the way below sets it: the base part (material and size, own-material
        // flag, the object's version and flag), then the section's own (slope flag, no points,
        // no object, bedding and backfill ids).
        static_assert(VERZE_BASE_USEK == 5 && VERZE == 3, "the direct read knows these versions only");
        const std::string_view bajty = ar.available();
        constexpr std::size_t NEJDELSI = 8 + 22;
        if (bajty.size() < NEJDELSI)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bajty.data());
        auto slovo = [](const unsigned char* q) {
            uint32_t v = 0;
            std::memcpy(&v, q, 4);
            return static_cast<int32_t>(v);
        };
        if (p[0] != 5)
            return false;
        const bool sMaterialem = p[1] != 0;
        const std::size_t za = sMaterialem ? 8 : 2;
        const unsigned char* u = p + za;
        uint64_t bodu = 0;
        std::memcpy(&bodu, u + 5, 8);
        if (u[1] > VERZE_OBJ || u[3] != 3 || bodu != 0 || u[13] != 0)
            return false;
        ar.consume(za + 22);

        if (sMaterialem) {
            uint16_t w = 0;
            std::memcpy(&w, p + 6, 2);
            PriradOdkazyZeZaznamu(*this, true, slovo(p + 2), static_cast<int16_t>(w));
        } else {
            PriradOdkazyZeZaznamu(*this, false, -1, -1);
        }
        SetVlastniMaterial(u[0] != 0);
        SetPriznak(u[2] != 0);
        m_bDrzetSpad = u[4] != 0;
        const int32_t idLoze = slovo(u + 14);
        const int32_t idObsypu = slovo(u + 18);
        CVyxUlozeni* loze = nullptr;
        CVyxUlozeni* obsyp = nullptr;
        if (CVyxCut* projekt = DejProjekt()) {
            if (idLoze >= 0)
                loze = projekt->GetSeznamLozi().NajdiPodleId(idLoze);
            if (idObsypu >= 0)
                obsyp = projekt->GetSeznamObsypu().NajdiPodleId(idObsypu);
        }
        if (m_bVychoziPozdeji && (!loze || !obsyp))
            VychoziUlozeni();
        m_bVychoziPozdeji = false;
        if (loze)
            m_pLoze = loze;
        if (obsyp)
            m_pObsyp = obsyp;
        return true;
    };
    if (ar.isLoading() && ctiPrimo())
        return;
    if (ar.isLoading() && m_bVychoziPozdeji) {
        m_bVychoziPozdeji = false;
        VychoziUlozeni();
    }
    CVyxBaseUsek::Serialize(ar);
    if (ar.isStoring()) {
        ar << VERZE << m_bDrzetSpad << static_cast<uint64_t>(m_Body.size());
        for (CVyxTerBod* bod : m_Body)
            WritePointRef(ar, bod);
        ar << (m_pObjekt != nullptr);
        if (m_pObjekt)
            m_pObjekt->Serialize(ar);
        ar << (m_pLoze ? m_pLoze->GetId() : int32_t(-1)) << (m_pObsyp ? m_pObsyp->GetId() : int32_t(-1));
        return;
    }

    const uint8_t verze = NactiVerzi(ar, VERZE);
    m_bDrzetSpad = ar.readBool();
    // Points are read one by one: a count beyond the data ends at the end of the file.
    const uint64_t pocet = ar.readCount();
    for (uint64_t i = 0; i < pocet; ++i) {
        CVyxBod* bod = ReadPointRef(ar);
        if (!bod)
            continue;
        // The kind word names the class: a terrain point's is exactly this one.
        if (bod->GetDruh() != ccTerBod)
            throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "a section lists a point that is not a terrain point");
        auto* terBod = static_cast<CVyxTerBod*>(bod);
        // Each section deletes its points: one point in two sections would be deleted twice.
        if (terBod->GetParent() && terBod->GetParent() != this)
            throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "a terrain point is listed by two sections");
        // The point belongs to this section from now on, even when the file places a
        // second point at one place: dropping it would leave it to nobody while later
        // records may still refer to it by its index.
        if (m_Body.Vloz(terBod).second || m_Body.VlozVzdy(terBod))
            terBod->SetParent(this);
    }
    if (verze >= 2 && ar.readBool()) {
        auto objekt = std::make_unique<CVyxObjekt>(nullptr);
        objekt->m_pUsek = this;
        objekt->Serialize(ar);
        SetObjekt(objekt.release());
    }
    if (verze >= 3) {
        const int32_t idLoze = static_cast<int32_t>(ar.readDword());
        const int32_t idObsypu = static_cast<int32_t>(ar.readDword());
        if (CVyxCut* projekt = DejProjekt()) {
            if (idLoze >= 0)
                if (CVyxUlozeni* loze = projekt->GetSeznamLozi().NajdiPodleId(idLoze))
                    m_pLoze = loze;
            if (idObsypu >= 0)
                if (CVyxUlozeni* obsyp = projekt->GetSeznamObsypu().NajdiPodleId(idObsypu))
                    m_pObsyp = obsyp;
        }
    }
}

void CVyxArcUsek::Serialize(os::Archive& ar)
{
    CVyxUsek::Serialize(ar);
    if (ar.isStoring()) {
        ar << VERZE_OBLOUKU << m_dPolomer;
        return;
    }
    NactiVerzi(ar, VERZE_OBLOUKU);
    m_dPolomer = ar.readDouble();
}

// ---------------------------------------------------------------------------------------

bool FcePocetBodu::operator()(CVyxUsek* usek)
{
    m_nPocet += usek->GetPocetBodu() + 1;
    CVyxLomBod* konec = usek->GetKoncovyBod();
    if (konec && !konec->GetDalsi())
        ++m_nPocet;
    return true;
}
