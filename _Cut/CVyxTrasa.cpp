#include "_Cut/CVyxTrasa.h"

#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/PametBloku.h"

#include <algorithm>
#include "_Base/VyxCutDef.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "cad/Entities.h"
#include "host/Document.h"
#include "host/Host.h"
#include "os/Archive.h"
#include "os/Czech.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace {
// The template of a route without a network: the default settings.
const CVyxRez& vzorRezu(const CVyxSit* sit)
{
    static const CVyxRez vychozi(nullptr);
    return sit ? sit->GetRez() : vychozi;
}

// Length changes below this are rounding, not a changed stretch.
constexpr double ZMENA_DELKY = 1e-5;

[[noreturn]] void odmitniProTrasu(const char* operace)
{
    VYX_THROW(std::string(operace) + " pro CVyxTrasa nelze");
}

bool JeDruhSite(int32_t druh)
{
    try {
        DejDruhSite(druh);
        return true;
    } catch (const CVyxException&) {
        return false;
    }
}

// A list node holds two links and the point.
constexpr std::size_t UZEL_LOMU = 3 * sizeof(void*);
} // namespace

void* DejUzelLomu(std::size_t bajtu)
{
    if (bajtu == UZEL_LOMU)
        return PametBloku<UZEL_LOMU, alignof(void*)>::dej();
    return ::operator new(bajtu);
}

void VratUzelLomu(void* p, std::size_t bajtu) noexcept
{
    if (!p)
        return;
    if (bajtu == UZEL_LOMU)
        PametBloku<UZEL_LOMU, alignof(void*)>::vrat(p);
    else
        ::operator delete(p);
}

CVyxTrasa::CVyxTrasa(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predponaLomu, int32_t podtyp,
                     const CVyxRez& rez, const std::wstring& popis, const std::wstring& so)
    : CVyxBaseCont(sit, nazev, ccTrasa),
      m_strNazevLomu(predponaLomu),
      m_strPopis(popis),
      m_strSO(so),
      m_iPodtyp(podtyp),
      m_Rez(this, rez),
      m_Seznamy(VytvorSeznamyUseku(this, true))
{
    // Taken, such a prefix failed the renumbering at the hundred and first point entered,
    // and the command ended with a route of unnamed points.
    if (!PredponaPojmenujeLomy(predponaLomu))
        VYX_THROW(os::toUtf8(ChybaPredponyLomu(predponaLomu, nazev)));
    if (sit)
        m_uCisloTrasy = static_cast<uint16_t>(sit->DalsiCisloTrasy());
    NastavVychoziMaterial();
    NastavTypPopisu();
    m_Rez.m_uPriznaky = popis.empty() ? (m_Rez.m_uPriznaky & ~0x40u) : (m_Rez.m_uPriznaky | 0x40u);
    m_Rez.m_uPriznaky = so.empty() ? (m_Rez.m_uPriznaky & ~0x100u) : (m_Rez.m_uPriznaky | 0x100u);
}

CVyxTrasa::CVyxTrasa(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predponaLomu, uint32_t druh)
    : CVyxBaseCont(sit, nazev, druh),
      m_strNazevLomu(predponaLomu),
      m_iPodtyp(sit ? sit->GetPodtypSite() : 0),
      m_Rez(this, vzorRezu(sit)),
      m_Seznamy(VytvorSeznamyUseku(this, true))
{
    if (sit)
        m_uCisloTrasy = static_cast<uint16_t>(sit->DalsiCisloTrasy());
    NastavVychoziMaterial();
    NastavTypPopisu();
    m_Rez.m_uPriznaky &= ~(0x40u | 0x100u);
    if (sit)
        m_strSO = druh == ccPripojka ? sit->GetSOPripojek() : sit->GetSOTras();
}

CVyxTrasa::CVyxTrasa(CVyxSit* sit, uint32_t druh)
    : CVyxBaseCont(sit, L"", druh), m_iPodtyp(sit ? sit->GetPodtypSite() : 0),
      m_Rez(this, vzorRezu(sit)),
      m_Seznamy(VytvorSeznamyUseku(this, false))
{
    // Reading asks nothing: the record brings the route's own material.
    NastavVychoziMaterial(false);
    NastavTypPopisu();
}

void CVyxTrasa::NastavTypPopisu()
{
    m_iTypPopisu = IsGravitacni() ? 0 : 1;
}

void CVyxTrasa::NastavVychoziMaterial(bool zeptat)
{
    const int32_t* typ = GetTypSite();
    CVyxCut* projekt = DejProjekt();
    if (!typ || !projekt || !JeDruhSite(*typ))
        return;
    const int32_t druh = DruhProVychoziHodnoty(*typ, m_iPodtyp);
    CVyxMaterial* material = nullptr;
    if (zeptat) {
        material = projekt->DefaultMaterial(*typ, m_iPodtyp);
    } else {
        const std::wstring* nazev = GetVychoziMaterialSite(druh);
        material = nazev ? projekt->GetMaterialy().NajdiMaterial(*nazev) : nullptr;
    }
    if (!material)
        return;
    if (material != GetMaterial())
        PriradMaterial(material);
    CVyxProfil* profil = material->NajdiNejblizsiProfil(GetVychoziProfilSite(druh));
    if (profil && profil != GetProfil())
        PriradProfil(profil);
}

void CVyxTrasa::DoplnMaterialZeSite()
{
    const CVyxSit* sit = GetSitTrasy();
    if (!sit)
        return;
    const CVyxProfil* profilSite = sit->GetProfil();
    if (!GetMaterial() && sit->GetMaterial()) {
        CVyxMaterial* material = sit->GetMaterial();
        PriradMaterial(material);
        const CVyxProfil* vzor = GetProfil() ? GetProfil() : profilSite;
        if (vzor)
            if (CVyxProfil* profil = material->NajdiNejblizsiProfil(vzor->GetDN()))
                PriradProfil(profil);
    }
    if (!GetProfil() && GetMaterial() && profilSite)
        if (CVyxProfil* profil = GetMaterial()->NajdiNejblizsiProfil(profilSite->GetDN()))
            PriradProfil(profil);
}

void CVyxTrasa::PrevezmiVychoziSite()
{
    NastavTypPopisu();
    const CVyxSit* sit = GetSitTrasy();
    if (!sit || !sit->GetMaterial())
        return;
    PriradMaterial(sit->GetMaterial());
    PriradProfil(sit->GetProfil());
    for (CVyxLomBod* lom : m_Lomy)
        if (CVyxUsek* usek = lom->GetVlastniUsek()) {
            usek->PriradMaterial(GetMaterial());
            usek->PriradProfil(GetProfil());
        }
}

CVyxTrasa::~CVyxTrasa()
{
    // The profile's set of crossing routes outlives a drawing: a later one would redraw a
    // route that is gone.
    KrizeneTrasyRezu().erase(this);
    UvolniBody();
}

void CVyxTrasa::UvolniBody()
{
    // Casings first, while the points they are anchored at still exist: each leaves its
    // two points. Then the break points, each with its section and links.
    while (!m_Chranicky.empty()) {
        CVyxChranicka* chranicka = m_Chranicky.back();
        m_Chranicky.pop_back();
        delete chranicka;
    }
    // The points, their sections and manholes of a route that was read lie one after
    // another in the shared blocks, but in separate streams: the next point's section and
    // manhole are asked for while this point goes, the point after it one step earlier.
    while (!m_Lomy.empty()) {
        CVyxLomBod* bod = m_Lomy.front();
        m_Lomy.pop_front();
        if (!m_Lomy.empty()) {
            auto dalsi = m_Lomy.begin();
            const CVyxLomBod* pristi = *dalsi;
            __builtin_prefetch(pristi->GetVlastniUsek());
            __builtin_prefetch(pristi->GetVlastniSachta());
            if (++dalsi != m_Lomy.end())
                __builtin_prefetch(*dalsi);
        }
        delete bod;
    }
}

void CVyxTrasa::SmazChranicku(CVyxChranicka* chranicka)
{
    // Only a casing of this route is deleted here: a second call finds nothing to free.
    auto it = std::find(m_Chranicky.begin(), m_Chranicky.end(), chranicka);
    if (it == m_Chranicky.end())
        return;
    m_Chranicky.erase(it);
    delete chranicka;
    SetModified(ZMENA_HODNOTY);
}

void CVyxTrasa::PrecislujLomy(CVyxLomBod* start)
{
    ::PrecislujLomy(*this, start);
}

bool CVyxTrasa::ProjdiBody(fceBaseBod& fce, uint32_t navstevy)
{
    for (CVyxLomBod* lom : m_Lomy) {
        if ((navstevy & ccLomBod) && !fce(lom))
            return false;
        if ((navstevy & ccDruhyTerBod) && lom->GetDruhyTerBod() && !fce(lom->GetDruhyTerBod()))
            return false;
        if (CVyxUsek* usek = lom->GetVlastniUsek(); usek && (navstevy & (ccTerBod | ccDruhyTerBod)))
            if (!usek->ProjdiBodyUseku(fce, navstevy & (ccTerBod | ccDruhyTerBod)))
                return false;
    }
    return true;
}

bool CVyxTrasa::ProjdiUseky(fceBaseUsek& fce)
{
    for (CVyxLomBod* lom : m_Lomy)
        if (CVyxUsek* usek = lom->GetVlastniUsek(); usek && !fce(usek))
            return false;
    return true;
}

CVyxSit* CVyxTrasa::GetSitTrasy() const
{
    return dynamic_cast<CVyxSit*>(GetParent());
}

CVyxBaseSit* CVyxTrasa::GetSit()
{
    return GetSitTrasy();
}

CVyxTer* CVyxTrasa::GetTer(const cad::Point2d& bod)
{
    CVyxSit* sit = GetSitTrasy();
    if (!sit)
        odmitniProTrasu("GetTer");
    return sit->GetTer(bod);
}

const int32_t* CVyxTrasa::GetTypSite() const
{
    const CVyxBaseUsek* rodic = GetParent();
    return rodic ? rodic->GetTypSite() : nullptr;
}

bool CVyxTrasa::IsGravitacni() const
{
    const int32_t* typ = GetTypSite();
    return typ && JeKanalizace(*typ) && m_iPodtyp == 0;
}

bool CVyxTrasa::IsTlakova() const
{
    const int32_t* typ = GetTypSite();
    return typ && JeKanalizace(*typ) && m_iPodtyp != 0;
}

bool CVyxTrasa::IsOwnId(uint64_t id) const
{
    // Route numbers count per network: the network's id tells routes of equal number apart.
    const CVyxSit* sit = GetSitTrasy();
    return CisloTrasyZId(id) == m_uCisloTrasy && IdSiteZId(id) == (sit ? sit->GetIdSite() : 0);
}

uint64_t CVyxTrasa::GetId() const
{
    const CVyxSit* sit = GetSitTrasy();
    return IdObjektu(sit ? sit->GetIdSite() : 0, m_uCisloTrasy);
}

int8_t CVyxTrasa::DalsiPocitadloLomu()
{
    m_iPocitadloLomu = static_cast<int8_t>(static_cast<uint8_t>(m_iPocitadloLomu) + 1u);
    return m_iPocitadloLomu;
}

namespace {

// Order numbers in use, one bit per 16-bit value.
using PouzitaPoradi = std::vector<bool>;

int16_t dalsiVolnePoradi(CVyxTrasa& trasa, PouzitaPoradi& pouzita)
{
    auto volne = [&pouzita](int16_t poradi) { return !pouzita[uint16_t(poradi)]; };
    int16_t poradi = trasa.DalsiPocitadloLomu();
    for (int pokus = 0; pokus < 255 && !volne(poradi); ++pokus)
        poradi = trasa.DalsiPocitadloLomu();
    // The counter's 256 values are all held (a long route): a number beyond them, which
    // the point's record and the labels' keys hold as well.
    for (uint32_t hodnota = 0x80; !volne(poradi) && hodnota < 0xFF80; ++hodnota)
        if (volne(int16_t(uint16_t(hodnota))))
            poradi = int16_t(uint16_t(hodnota));
    pouzita[uint16_t(poradi)] = true;
    return poradi;
}

} // namespace

int16_t CVyxTrasa::VolnePoradi()
{
    PouzitaPoradi pouzita(0x10000, false);
    for (const CVyxLomBod* bod : m_Lomy)
        if (bod)
            pouzita[uint16_t(bod->GetPoradi())] = true;
    return dalsiVolnePoradi(*this, pouzita);
}

void CVyxTrasa::OdstranOpakovanaPoradi()
{
    std::set<int16_t> cisla;
    std::vector<CVyxLomBod*> opakovane;
    for (CVyxLomBod* bod : m_Lomy)
        if (bod && !cisla.insert(bod->GetPoradi()).second)
            opakovane.push_back(bod);
    if (!opakovane.empty())
        PridelPoradi(opakovane);
}

void CVyxTrasa::PridelPoradi(const std::vector<CVyxLomBod*>& body)
{
    const std::set<const CVyxLomBod*> nove(body.begin(), body.end());
    PouzitaPoradi pouzita(0x10000, false);
    for (const CVyxLomBod* bod : m_Lomy)
        if (bod && !nove.count(bod))
            pouzita[uint16_t(bod->GetPoradi())] = true;
    for (CVyxLomBod* bod : body)
        if (bod)
            bod->SetPoradi(dalsiVolnePoradi(*this, pouzita));
}

CVyxLomBod* CVyxTrasa::PrvniLomBod() const
{
    if (m_Lomy.empty())
        VYX_THROW("Vector je prázdný, nelze vrátit prvek");
    return m_Lomy.front();
}

CVyxLomBod* CVyxTrasa::GetPosledniBod() const
{
    if (m_Lomy.empty())
        VYX_THROW("Vector je prázdný, nelze vrátit prvek");
    return m_Lomy.back();
}

double CVyxTrasa::GetKonecneStaniceni() const
{
    return GetPosledniBod()->GetStaniceni();
}

void CVyxTrasa::NepodporovanaOperace()
{
    VYX_THROW("Pro CVyxTrasa je irelenvantní");
}

// Operations of the route that come with the whole route.
// The plan drawing and the plan labels are in CVyxSituace.cpp, the route's own tables and
// CSV lines in CVyxTrasaVystupy.cpp.

// ---------------------------------------------------------------- break-point list

CVyxTrasa::Misto CVyxTrasa::NajdiMisto(const CVyxLomBod* bod)
{
    return std::find(m_Lomy.begin(), m_Lomy.end(), bod);
}

CVyxLomBod* CVyxTrasa::PridejLom(const cad::Point2d& poloha)
{
    return PripojLom(new CVyxLomBod(poloha, this));
}

CVyxLomBod* CVyxTrasa::PripojLom(CVyxLomBod* bod)
{
    bod->SetParent(this);
    m_Lomy.push_back(bod);
    NavazPredchozi(std::prev(m_Lomy.end()));
    bod->SetPriznaky(bod->GetPriznaky() | LOM_KONEC);
    // Stations grow along the list, also while a route is being entered.
    if (CVyxLomBod* predchozi = bod->GetPredchozi())
        bod->SetStaniceni(predchozi->GetStaniceniBodu(bod));
    else
        bod->SetStaniceni(0.0);
    SetModified(ZMENA_STRUKTURA);
    return bod;
}

void CVyxTrasa::NavazPredchozi(Misto misto)
{
    CVyxLomBod* bod = *misto;
    if (misto == m_Lomy.begin()) {
        bod->SetPredchozi(nullptr);
        return;
    }
    auto predMisto = std::prev(misto);
    CVyxLomBod* predchozi = *predMisto;
    bod->SetPredchozi(predchozi);
    predchozi->SetDalsi(bod);
    predchozi->SetPriznaky(predchozi->GetPriznaky() & ~LOM_KONEC);
    bod->SetPriznaky(bod->GetPriznaky() & ~(LOM_VOLNY_ZACATEK | LOM_USTI));
    if (!predchozi->MaUsek()) {
        const CVyxUsek* vzor = bod->GetVlastniUsek();
        if (!vzor && predMisto != m_Lomy.begin())
            vzor = (*std::prev(predMisto))->GetVlastniUsek();
        predchozi->VytvorUsek(vzor);
    }
}

void CVyxTrasa::NavazNasledujici(Misto misto)
{
    CVyxLomBod* bod = *misto;
    auto dalsiMisto = std::next(misto);
    if (dalsiMisto == m_Lomy.end()) {
        bod->SetDalsi(nullptr);
        bod->SetPriznaky(bod->GetPriznaky() | LOM_KONEC);
        bod->SmazUsek();
        return;
    }
    CVyxLomBod* dalsi = *dalsiMisto;
    bod->SetDalsi(dalsi);
    bod->SetPriznaky(bod->GetPriznaky() & ~LOM_KONEC);
    dalsi->SetPriznaky(dalsi->GetPriznaky() & ~(LOM_USTI | LOM_VOLNY_ZACATEK));
    dalsi->SetPredchozi(bod);
}

CVyxTrasa::Misto CVyxTrasa::VlozLomZa(Misto misto, const cad::Point2d& poloha)
{
    if (misto == m_Lomy.end())
        VYX_THROW("Pokus o přidání bodu za konec seznamu (pos > size)");
    CVyxLomBod* bod = new CVyxLomBod(poloha, this);
    auto stary = std::next(misto);
    CVyxLomBod* soused = stary != m_Lomy.end() ? *stary : nullptr;
    const double staniceniSouseda = soused ? soused->GetStaniceni() : 0.0;

    Misto nove = m_Lomy.insert(stary, bod);
    NavazPredchozi(nove);
    NavazNasledujici(nove);

    CVyxLomBod* predchozi = *misto;
    // Every terrain point at the place merges into the new break point (crossings of two
    // routes there make two): one left on the section would stand on the break point.
    std::vector<std::unique_ptr<CVyxTerBod>> naMiste;
    if (CVyxUsek* usek = predchozi->GetVlastniUsek()) {
        std::vector<CVyxTerBod*> tam;
        for (CVyxTerBod* ter : usek->GetBody())
            if (ter->GetPoloha().isEqualTo(poloha, cad::Tolerance(TOLERANCE_BODU)))
                tam.push_back(ter);
        for (CVyxTerBod* ter : tam) {
            usek->OdeberBod(ter);
            ter->SetParent(nullptr);
            naMiste.emplace_back(ter);
        }
    }

    if (soused) {
        const CVyxUsek* vzor = predchozi->GetVlastniUsek() ? predchozi->GetVlastniUsek() : soused->GetVlastniUsek();
        bod->VytvorUsek(vzor);
    }
    // Merged once the new point has its section: an inner point may keep a second terrain point.
    for (const std::unique_ptr<CVyxTerBod>& ter : naMiste)
        bod->SlucBod(*ter);

    if (!(bod->GetPriznaky() & (LOM_ZACATEK | LOM_KONEC))) {
        CVyxUsek* zdroj = predchozi->GetVlastniUsek();
        CVyxUsek* cil = bod->GetVlastniUsek();
        if (zdroj && cil) {
            const double hranice = zdroj->GetVzdalenostBodu(bod);
            std::vector<CVyxTerBod*> presunout;
            for (CVyxTerBod* ter : zdroj->GetBody())
                if (ter->GetTer() && zdroj->GetVzdalenostBodu(ter) > hranice)
                    presunout.push_back(ter);
            for (CVyxTerBod* ter : presunout) {
                zdroj->OdeberBod(ter);
                cil->PrevezmiBod(ter);
            }
            if (!presunout.empty())
                zdroj->SetModified(ZMENA_STRUKTURA);
        }
    }

    PrepocitejStaniceni(nove);
    PrepocitejStaniceni(m_Lomy.begin());
    PrecislujLomy(nullptr);
    if (CVyxSit* sit = GetSitTrasy())
        sit->PrepocitejRozsah();
    // A point on the straight line changes no length: its stretch keeps its boundaries.
    if (soused)
        if (const double zmena = soused->GetStaniceni() - staniceniSouseda; std::abs(zmena) > ZMENA_DELKY)
            PosunStaniceniPopisu(predchozi, soused, zmena);
    PrichytZlomySR();
    SetModified(ZMENA_STRUKTURA);
    return nove;
}

CVyxLomBod* CVyxTrasa::VlozLomNaStaniceni(CVyxLomBod* bod, double staniceni)
{
    Misto misto = NajdiMisto(bod);
    if (misto == m_Lomy.end() || std::next(misto) == m_Lomy.end())
        VYX_THROW("Pokus o přidání bodu za konec seznamu (pos > size)");
    const cad::Point2d odkud = bod->GetPoloha();
    cad::Vector2d smer = (*std::next(misto))->GetPoloha() - odkud;
    const double delka = smer.length();
    if (delka > 0.0)
        smer = smer / delka;
    const cad::Point2d poloha = odkud + smer * (staniceni - bod->GetStaniceni());
    Misto nove = VlozLomZa(misto, poloha);
    UpravBodyPoVlozeniLomu(nove);
    PrevezmiMaterialSouseda(nove);
    PrepocitejStaniceni(m_Lomy.begin());
    PrecislujLomy(nullptr);
    if (CVyxSit* sit = GetSitTrasy())
        sit->PrepocitejRozsah();
    CVyxLomBod* novy = *nove;
    novy->InterpolujTerenyBodu();

    CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    if (!(nastaveni && nastaveni->JeOdpoved(15))) {
        const std::wstring automaticke = novy->GetJmeno();
        std::wstring jmeno = automaticke;
        bool neptat = false;
        // The do-not-ask box counts after either button, "Číslovat automaticky" too.
        const bool vlastni = HlavniDialog().ZadejJmeno(jmeno, L"Zadej vlastní jméno lomového bodu",
                                                       L"Jméno přidaného lomového bodu:",
                                                       L"U tohoto projektu se již neptat", neptat);
        if (neptat && nastaveni)
            nastaveni->ZapamatujOdpoved(15, int32_t(0x80 | ui::IdOk));
        if (vlastni) {
            if (jmeno != automaticke) {
                novy->SetName(jmeno);
                if (CVyxLomBod* dalsi = novy->GetDalsi()) {
                    const CVyxLomBod* predchozi = novy->GetPredchozi();
                    int cislo = predchozi ? predchozi->CisloVRade() + 1 : 1;
                    dalsi->Ocisluj(cislo);
                    PrecislujLomy(dalsi);
                }
            }
        }
    }
    if (m_bRezVykreslen)
        VykresliRez(0, 0);
    return novy;
}

void CVyxTrasa::PrepocitejStaniceni(Misto misto)
{
    if (m_Lomy.empty())
        return;
    for (auto it = misto; it != m_Lomy.end(); ++it) {
        CVyxLomBod* bod = *it;
        if (!bod)
            VYX_THROW("pBod je NULL");
        if (it == m_Lomy.begin())
            bod->SetStaniceni(0.0);
        else
            bod->SetStaniceni((*std::prev(it))->GetStaniceniBodu(bod));
    }
}

// Stations summed anew differ from the old ones moved by a difference in the last digits,
// and the profile finds a point's datum change by the point's station exactly. Changes are
// placed at least PRICHYT_NIVELETY from a break point unless they are at it, so a change this
// close stood there.
void CVyxTrasa::PrichytZlomySR()
{
    constexpr double PRICHYT_SR = 1e-4;
    auto& zlomy = m_Rez.m_LomySR;
    if (zlomy.empty() || m_Lomy.empty())
        return;
    std::vector<double> stanice;
    stanice.reserve(m_Lomy.size());
    for (const CVyxLomBod* bod : m_Lomy)
        stanice.push_back(bod->GetStaniceni());
    std::sort(stanice.begin(), stanice.end());
    std::map<double, double> nove;
    bool posunuto = false;
    for (const auto& [staniceni, zmena] : zlomy) {
        double cil = staniceni;
        double vzdalenost = PRICHYT_SR;
        const auto za = std::lower_bound(stanice.begin(), stanice.end(), staniceni);
        if (za != stanice.end() && *za - staniceni <= vzdalenost) {
            cil = *za;
            vzdalenost = *za - staniceni;
        }
        if (za != stanice.begin() && staniceni - *std::prev(za) < vzdalenost)
            cil = *std::prev(za);
        posunuto = posunuto || cil != staniceni;
        nove[cil] += zmena;
    }
    if (!posunuto)
        return;
    zlomy.swap(nove);
    m_Rez.m_VykresleneLomySR.clear();
}

void CVyxTrasa::PrecislujAutomaticky(CVyxLomBod* start)
{
    auto it = start ? NajdiMisto(start) : m_Lomy.begin();
    for (int cislo = 0; it != m_Lomy.end(); ++it, ++cislo) {
        (*it)->SetIndex(INDEX_AUTOMATICKY);
        int n = cislo;
        (*it)->Ocisluj(n);
    }
}

void CVyxTrasa::OdeberLom(Misto misto, CVyxLomBod* dedic)
{
    CVyxLomBod* bod = *misto;
    if (dedic && dedic != bod) {
        dedic->SlucBod(*bod);
        // The side routes joined here stay joined at the same place; a mouth stays one where
        // the heir becomes the route's first point.
        bod->PredejOdbocky(*dedic);
        CVyxLomBod* recipient = bod->GetRecipient();
        if (recipient && !dedic->GetRecipient() && misto == m_Lomy.begin() && std::next(misto) != m_Lomy.end() &&
            *std::next(misto) == dedic) {
            bod->OdpojOdbocky();
            recipient->PridejOdbocku(dedic);
        }
    }
    // The terrain points of the section before the point and of its own: those that lie on
    // the route as it runs afterwards stay there, the others are laid onto it at their share
    // of the old way (deleted with the section, the connections joined there went without a
    // word, and left in the section before, the check deleted them).
    CVyxLomBod* pred = misto == m_Lomy.begin() ? nullptr : *std::prev(misto);
    CVyxLomBod* za = std::next(misto) != m_Lomy.end() ? *std::next(misto) : nullptr;
    PrenosTerenichBodu prenos;
    double delka = 0.0;
    if (pred && pred->GetVlastniUsek()) {
        prenos.Zvedni(*pred->GetVlastniUsek(), pred->GetPoloha(), 0.0);
        delka = pred->GetPoloha().distanceTo(bod->GetPoloha());
    }
    if (CVyxUsek* usek = bod->GetVlastniUsek()) {
        prenos.Zvedni(*usek, bod->GetPoloha(), delka);
        if (za)
            delka += bod->GetPoloha().distanceTo(za->GetPoloha());
    }
    prenos.SetDelka(delka);

    Misto dalsi = m_Lomy.erase(misto);
    if (dalsi != m_Lomy.end())
        NavazPredchozi(dalsi);
    if (!m_Lomy.empty())
        NavazNasledujici(dalsi == m_Lomy.begin() ? dalsi : std::prev(dalsi));
    if (pred || za)
        prenos.Poloz(pred ? pred : za, za ? za : pred, false);
    delete bod;
    SetModified(ZMENA_STRUKTURA);
}

CVyxKandidatTrasy::CVyxKandidatTrasy() : krivka(std::make_unique<cad::Polyline>()) {}
CVyxKandidatTrasy::~CVyxKandidatTrasy() = default;

void CVyxTrasa::SeznamBodu(std::vector<CVyxKandidat>& seznam)
{
    for (CVyxLomBod* bod : m_Lomy) {
        const CVyxUsek* usek = bod->GetVlastniUsek();
        seznam.push_back(CVyxKandidat{bod->GetPoloha(), usek ? usek->GetPolomer() : 0.0,
                                      FormatujZpravu(L"%ls - %.2f", bod->GetJmeno().c_str(), bod->GetStaniceni())});
    }
}

void CVyxTrasa::SeznamBoduSKrivkou(CVyxKandidatTrasy& zaznam)
{
    const std::size_t od = zaznam.kandidati.size();
    SeznamBodu(zaznam.kandidati);
    zaznam.trasa = this;
    if (!zaznam.krivka)
        zaznam.krivka = std::make_unique<cad::Polyline>();
    for (std::size_t i = od; i < zaznam.kandidati.size(); ++i)
        zaznam.krivka->addVertex(zaznam.kandidati[i].poloha, zaznam.kandidati[i].oblouk);
    cad::PolylineVertices vrcholy = zaznam.krivka->vertices();
    for (std::size_t i = od; i < vrcholy.size(); ++i)
        vrcholy[i].startWidth = vrcholy[i].endWidth = -1.0;
    zaznam.krivka->setVertices(vrcholy);
}

// ---------------------------------------------------------------- texts

void CVyxTrasa::NastavNazevLomuPodleTrasy()
{
    const std::wstring& nazev = GetNazev();
    const std::size_t mezera = nazev.rfind(L' ');
    std::wstring slovo = mezera == std::wstring::npos ? nazev : nazev.substr(mezera + 1);
    slovo.erase(0, slovo.find_first_not_of(L' ') == std::wstring::npos ? slovo.size() : slovo.find_first_not_of(L' '));
    const CVyxSit* sit = GetSitTrasy();
    if (JeDruhu(ccPripojka) || (JeDruhu(ccTrasa) && !(sit && sit->IsPismena())))
        slovo += L'.';
    for (wchar_t& c : slovo)
        c = os::cz::toLower(c);
    if (IsGravitacni() && JeDruhu(ccTrasa))
        slovo.insert(0, 1, L'Š');
    NastavNazevLomu(slovo);
    PrecislujLomy(nullptr);
}

bool CVyxTrasa::PredponaPojmenujeLomy(const std::wstring& predpona)
{
    return os::toUtf16(predpona).size() + 3 <= MAX_JMENO_LOMU;
}

std::wstring CVyxTrasa::ChybaPredponyLomu(const std::wstring& predpona) const
{
    return ChybaPredponyLomu(predpona, GetNazev());
}

std::wstring CVyxTrasa::ChybaPredponyLomu(const std::wstring& predpona, const std::wstring& nazevTrasy)
{
    return FormatujZpravu(L"Předpona lomů %ls je pro trasu %ls příliš dlouhá: název lomu i s číslem smí mít "
                          L"nejvýše %i znaků, předpona tedy nejvýše %i",
                          predpona.c_str(), nazevTrasy.c_str(), int(MAX_JMENO_LOMU), int(MAX_JMENO_LOMU) - 3);
}

void CVyxTrasa::NastavNazevLomu(const std::wstring& predpona)
{
    const bool jina = predpona != m_strNazevLomu;
    // Refused before anything changes: kept, it failed every later renumbering, and the
    // steps that renumber after lifting terrain points lost them.
    if (jina && !PredponaPojmenujeLomy(predpona))
        VYX_THROW(os::toUtf8(ChybaPredponyLomu(predpona)));
    SetModified(jina ? uint32_t(ZMENA_NAZVY) : 0u);
    if (!jina)
        return;
    m_strNazevLomu = predpona;
    PrecislujLomy(nullptr);
}

void CVyxTrasa::NastavPopis(const std::wstring& popis)
{
    const bool jiny = popis != m_strPopis;
    SetModified(jiny ? uint32_t(ZMENA_NAZVY) : 0u);
    if (jiny)
        m_strPopis = popis;
}

void CVyxTrasa::NastavSO(const std::wstring& so)
{
    const bool jiny = so != m_strSO;
    SetModified(jiny ? uint32_t(ZMENA_NAZVY) : 0u);
    if (jiny)
        m_strSO = so;
}

void CVyxTrasa::NastavHodnotyRezu(const CVyxRez& rez, uint32_t skupiny)
{
    m_Rez.KopirujHodnoty(rez, skupiny);
}

void CVyxTrasa::ZjistiVykreslenyRez()
{
    m_bRezVykreslen = false;
    host::Host* h = host::Host::instanceOrNull();
    host::Document* dokument = h ? h->documents().current() : nullptr;
    if (!dokument || !dokument->hasDatabase())
        return;
    // The block under the route's name: erasing the profile erases it, so a drawing that
    // holds it holds the profile. (Its references are not walked here: the walk of the
    // drawing, once per route, would print on the command line at every open.) The look-up
    // also gives a block erased since the drawing was read, which holds no profile.
    try {
        const cad::ObjectId blok = DejIdBloku(NazevBlokuRezu(*this));
        m_bRezVykreslen = !blok.isNull() && !blok.isErased();
    } catch (const std::exception&) {
        m_bRezVykreslen = false;
    }
}

// ---------------------------------------------------------------- connections at the start

void CVyxTrasa::PrejmenujPripojky(int8_t filtr, const std::wstring& zaklad, int32_t prvniCislo)
{
    std::vector<CVyxPripojka*> pripojky;
    if (!m_Lomy.empty())
        for (CVyxPripojka* p : m_Lomy.front()->GetPripojky())
            if (p && (filtr == -1 || p->GetPriznaky() != 0))
                pripojky.push_back(p);
    // As the network renames: a connection whose new name is taken keeps its own, which no
    // other connection of the renaming takes meanwhile, so none is left with a temporary one.
    int uspesne = 0, neuspesne = 0;
    PrejmenujPripojkyPostupne(pripojky, zaklad, prvniCislo, uspesne, neuspesne);
    TiskniNaPrikazovyRadek(
        FormatujZpravu(L"\nBylo přejmenováno %i přípojek, %i se nepodařilo přejmenovat", uspesne, neuspesne));
}

// ---------------------------------------------------------------- record

void CVyxTrasa::Serialize(os::Archive& ar)
{
    CVyxBaseCont::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        ar << m_strNazevLomu << m_strPopis << m_iPodtyp;
        ar.writeCount(m_Lomy.size());
        for (const CVyxLomBod* bod : m_Lomy)
            WritePointRef(ar, bod);
        ar.writeByte(static_cast<uint8_t>(m_iPocitadloLomu));
        ar.writeWord(m_uCisloTrasy);
        ar << m_strSO;
        SerializujSeznamyUseku(m_Seznamy, ar);
        ar << m_iPriponaBloku;
        ar.writeCount(m_Chranicky.size());
        for (CVyxChranicka* chranicka : m_Chranicky)
            chranicka->Serialize(ar);
        m_Rez.Serialize(ar);
        return;
    }

    const uint8_t verze = NactiVerzi(ar, VERZE);
    ar >> m_strNazevLomu >> m_strPopis >> m_iPodtyp;
    if (!m_Lomy.empty())
        VYX_THROW("Nelze serializovat do neprázdného seznamu lomových bodů");
    if (!GetMaterial() || !GetProfil())
        DoplnMaterialZeSite();
    const uint64_t pocet = ar.readCount();
    // The points lie far apart in memory: the one a few references ahead is fetched while
    // this one is taken.
    constexpr std::size_t PREDEM = 4;
    for (uint64_t i = 0; i < pocet; ++i) {
        if (const std::string_view predem = ar.available(); i + PREDEM < pocet && predem.size() >= 4 * (PREDEM + 1)) {
            auto bodNa = [&predem](std::size_t n) {
                uint32_t index = 0;
                std::memcpy(&index, predem.data() + 4 * n, 4);
                return g_pointIds.najdi(int32_t(index));
            };
            if (const CVyxBod* dalsi = bodNa(PREDEM))
                for (std::size_t radek = 0; radek < sizeof(CVyxLomBod); radek += 64)
                    __builtin_prefetch(reinterpret_cast<const char*>(dalsi) + radek, 1);
            // The section and the terrain record (the extents after the read want its
            // position) of a point fetched before are known by now.
            if (const CVyxBod* blizsi = bodNa(PREDEM / 2); blizsi && blizsi->JeDruhu(ccLomBod)) {
                __builtin_prefetch(blizsi->GetTer());
                if (const CVyxUsek* usek = static_cast<const CVyxLomBod*>(blizsi)->GetVlastniUsek())
                    __builtin_prefetch(usek, 1);
            }
        }
        CVyxBod* nacteny = ReadPointRef(ar);
        auto* bod = nacteny && nacteny->JeDruhu(ccLomBod) ? static_cast<CVyxLomBod*>(nacteny) : nullptr;
        // A break point belongs to one route once: a second reference would own it twice.
        if (!bod || bod->GetParent())
            VYX_THROW("Neočekávaný typ objektu");
        bod->SetParent(this);
        m_Lomy.push_back(bod);
        if (verze < 2)
            bod->SetPoradi(static_cast<int16_t>(i));
        if (CVyxUsek* usek = bod->GetVlastniUsek(); usek && (!usek->GetMaterial() || !usek->GetProfil()))
            usek->DoplnMaterialZTrasy();
    }
    if (verze < 2) {
        m_iPocitadloLomu = static_cast<int8_t>(static_cast<uint8_t>(pocet & 0xFF));
        if (CVyxSit* sit = GetSitTrasy())
            m_uCisloTrasy = static_cast<uint16_t>(sit->DalsiCisloTrasy());
    } else {
        m_iPocitadloLomu = static_cast<int8_t>(ar.readByte());
        m_uCisloTrasy = ar.readWordUnsigned();
    }
    if (m_iTypPopisu == -1)
        NastavTypPopisu();
    if (verze > 2)
        ar >> m_strSO;
    if (verze < 4) {
        for (auto& seznam : m_Seznamy)
            seznam->PridejUsek(0.0, nullptr);
    } else {
        SerializujSeznamyUseku(m_Seznamy, ar);
    }
    if (verze > 4)
        ar >> m_iPriponaBloku;
    if (verze > 5) {
        const uint64_t chranicek = ar.readCount();
        for (uint64_t i = 0; i < chranicek; ++i) {
            auto chranicka = std::make_unique<CVyxChranicka>(this);
            chranicka->Serialize(ar);
            m_Chranicky.push_back(chranicka.release());
        }
    }
    m_Rez.Serialize(ar);
}

// ---------------------------------------------------------------- repair

void CVyxTrasa::Regeneruj(uint32_t volby)
{
    if (!GetMaterial() || !GetProfil())
        DoplnMaterialZeSite();
    if (CVyxProfil* profil = GetProfil())
        profil->ZkontrolujHodnoty();

    // A break point at the place of the next one goes; the next one takes its links. A
    // place the route comes back to later is no duplicate: removing the earlier visit drew
    // a pipe nobody drew (a ring's start, a loop's junction) and handed its casings to the
    // later visit. Nor is a connection's start, its joint, where it begins.
    for (auto it = m_Lomy.begin(); it != m_Lomy.end();) {
        CVyxLomBod* dvojnik = nullptr;
        const bool napojeni = it == m_Lomy.begin() && JeDruhu(ccPripojka);
        if (auto dalsi = std::next(it); dalsi != m_Lomy.end() && !napojeni &&
                                        (*dalsi)->GetPoloha().isEqualTo((*it)->GetPoloha()))
            dvojnik = *dalsi;
        if (!dvojnik) {
            ++it;
            continue;
        }
        auto dalsi = std::next(it);
        CVyxLomBod* pred = it == m_Lomy.begin() ? nullptr : *std::prev(it);
        CVyxLomBod* za = *dalsi;
        const double delka = GetKonecneStaniceni();
        OdeberLom(it, dvojnik);
        PrepocitejStaniceni(m_Lomy.begin());
        if (const double zmena = GetKonecneStaniceni() - delka; std::abs(zmena) > ZMENA_DELKY)
            PosunStaniceniPopisu(pred, za, zmena);
        PrichytZlomySR();
        it = dalsi;
    }

    for (auto it = m_Lomy.begin(); it != m_Lomy.end(); ++it) {
        NavazPredchozi(it);
        NavazNasledujici(it);
    }
    for (CVyxLomBod* bod : m_Lomy)
        bod->AktualizujVazby();

    for (CVyxLomBod* bod : m_Lomy) {
        CVyxUsek* usek = bod->GetVlastniUsek();
        if (!usek)
            continue;
        if (!usek->GetMaterial() || !usek->GetProfil())
            usek->DoplnMaterialZTrasy();
        if (CVyxProfil* profil = usek->GetProfil())
            profil->ZkontrolujHodnoty();
        if (usek->GetLomBod() != bod) {
            usek->SetLomBod(bod);
            usek->SetParent(this);
        }
        if (volby & 0x1)
            usek->ZkontrolujBody();
        if (volby & 0x20)
            usek->VymazAutoBody();
        for (CVyxTerBod* ter : usek->GetBody()) {
            ter->ZkontrolujPripojky();
            if (!ter->GetPripojky().empty() || ter->GetXis() || !ter->GetChranicky().empty())
                ter->SetTypBodu(ter->GetTypBodu() | TYP_BODU_AUTOMATICKY);
        }
        bod->ZkontrolujPripojky();
    }

    PrepocitejStaniceni(m_Lomy.begin());
    PrecislujLomy(nullptr);
    if (CVyxSit* sit = GetSitTrasy())
        sit->PrepocitejRozsah();
    if (volby & 0x80)
        for (int vrstva = 0; vrstva < 4; ++vrstva)
            InterpolujTereny(vrstva);
}
