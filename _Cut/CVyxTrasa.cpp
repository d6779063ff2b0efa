#include "_Cut/CVyxTrasa.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxUsek.h"

#include <algorithm>
#include "_Cut/VyxCutDef.h"
#include "_Spolecny/CVyxFunkce.h"

namespace {
// The template of a route without a network: the default settings.
const CVyxRez& vzorRezu(const CVyxSit* sit)
{
    static const CVyxRez vychozi(nullptr);
    return sit ? sit->GetRez() : vychozi;
}

[[noreturn]] void odmitni(const char* operace)
{
    VYX_THROW(std::string(operace) + " pro CVyxTrasa nelze");
}
} // namespace

CVyxTrasa::CVyxTrasa(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predponaLomu, uint32_t druh)
    : CVyxBaseCont(sit, nazev, druh),
      m_strNazevLomu(predponaLomu),
      m_iPodtyp(sit ? sit->GetPodtypSite() : 0),
      m_Rez(this, vzorRezu(sit))
{
    if (sit)
        m_uCisloTrasy = static_cast<uint16_t>(sit->DalsiCisloTrasy());
    m_iTypPopisu = IsGravitacni() ? 0 : 1;
}

CVyxTrasa::CVyxTrasa(CVyxSit* sit, uint32_t druh)
    : CVyxBaseCont(sit, L"", druh), m_iPodtyp(sit ? sit->GetPodtypSite() : 0), m_bRezVykreslen(true),
      m_Rez(this, vzorRezu(sit))
{
    m_iTypPopisu = IsGravitacni() ? 0 : 1;
}

CVyxTrasa::~CVyxTrasa()
{
    // Casings first, while the points they are anchored at still exist: each leaves its
    // two points. Then the break points, each with its section and links.
    while (!m_Chranicky.empty()) {
        CVyxChranicka* chranicka = m_Chranicky.back();
        m_Chranicky.pop_back();
        delete chranicka;
    }
    while (!m_Lomy.empty()) {
        CVyxLomBod* bod = m_Lomy.front();
        m_Lomy.pop_front();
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
        odmitni("GetTer");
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
    return CisloTrasyZId(id) == m_uCisloTrasy;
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
bool CVyxTrasa::PopisTrasuVSituaci(cad::BlockTableRecord&, MapyPopisu&, int32_t, uint32_t) { odmitni("PopisTrasuVSituaci"); }
void CVyxTrasa::VykresliRez(int, int) { odmitni("VykresliRez"); }
void CVyxTrasa::PopisVSituaci(int, int, uint32_t, int) { odmitni("PopisVSituaci"); }
void CVyxTrasa::SouradniceDoAcadu(int, int) { odmitni("SouradniceDoAcadu"); }
void CVyxTrasa::SouradniceDoCsv(const VolbyVystupu&, std::wostream&) { odmitni("SouradniceDoCsv"); }
void CVyxTrasa::TrasyDoCsv(const VolbyVystupu&, std::wostream&, SouhrnDelek&, bool) { odmitni("TrasyDoCsv"); }
void CVyxTrasa::VykopyDoCsv(const VolbyVystupu&, std::wostream&, bool) { odmitni("VykopyDoCsv"); }
void CVyxTrasa::SachtyDoCsv(const VolbyVystupu&, std::wostream&, bool) { odmitni("SachtyDoCsv"); }
void CVyxTrasa::RegenerujNiveletyPripojek(bool, bool) { odmitni("RegenerujNiveletyPripojek"); }
void CVyxTrasa::PrejmenujPripojky(int8_t, const std::wstring&, int32_t) { odmitni("PrejmenujPripojky"); }
void CVyxTrasa::NastavHodnotyRezu(const CVyxRez&, uint32_t) { odmitni("NastavHodnotyRezu"); }
void CVyxTrasa::NastavHloubkuNivelety(double, int, CVyxBod*, CVyxBod*) { odmitni("NastavHloubkuNivelety"); }
void CVyxTrasa::NastavSklonNivelety(double, bool, double, CVyxBod*, CVyxBod*) { odmitni("NastavSklonNivelety"); }
bool CVyxTrasa::AutoSR() { odmitni("AutoSR"); }
void CVyxTrasa::Regeneruj() { odmitni("Regeneruj"); }

CVyxPripojka::CVyxPripojka(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predponaLomu)
    : CVyxTrasa(sit, nazev, predponaLomu, ccPripojka)
{
}

CVyxPripojka::CVyxPripojka(CVyxSit* sit) : CVyxTrasa(sit, ccPripojka) {}

CVyxPripojka::~CVyxPripojka()
{
    // The joint point must not keep a connection that is going away.
    if (m_pBodNapojeni)
        m_pBodNapojeni->OdeberPripojku(this);
    m_pBodNapojeni = nullptr;
}
