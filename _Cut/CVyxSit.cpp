#include "_Cut/CVyxSit.h"

#include "_Cut/CVyxCut.h"
#include "_Spolecny/CVyxFunkce.h"

#include <chrono>
#include <cstdlib>

ZdrojIdSite& DejZdrojIdSite()
{
    static ZdrojIdSite zdroj{
        [] {
            return static_cast<int64_t>(
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count());
        },
        [] { return static_cast<int32_t>(std::rand()); },
    };
    return zdroj;
}

int32_t NoveIdSite()
{
    ZdrojIdSite& zdroj = DejZdrojIdSite();
    const uint32_t sekundy = static_cast<uint32_t>(zdroj.cas() - POCATEK_ID_SITE);
    return static_cast<int32_t>(sekundy + static_cast<uint32_t>(zdroj.nahodne()));
}

namespace {
[[noreturn]] void odmitni(const char* operace)
{
    VYX_THROW(std::string(operace) + " pro CVyxSit nelze");
}
} // namespace

CVyxSit::CVyxSit(CVyxBaseUsek* projekt) : CVyxBaseSit(projekt, ccSit), m_Rez(this) {}

CVyxSit::CVyxSit(CVyxBaseUsek* projekt, const std::wstring& nazev, int32_t typSite, int32_t podtyp,
                 const std::wstring& predponaTras, bool pismena, const std::wstring& predponaPripojek)
    : CVyxBaseSit(projekt, ccSit, nazev, typSite, podtyp),
      m_iIdSite(NoveIdSite()),
      m_strPredponaTras(predponaTras),
      m_strPredponaPripojek(predponaPripojek),
      m_bPismena(pismena),
      m_Rez(this)
{
    m_iTypPopisu = IsGravitacni() ? 0 : 1;
}

CVyxSit::~CVyxSit()
{
    // Routes hold links into the catalogue and points into the terrain map: they go first.
    VymazPotomky();
}

int16_t CVyxSit::DalsiCisloTrasy()
{
    m_iPosledniCisloTrasy = static_cast<int16_t>(m_iPosledniCisloTrasy + 1);
    return m_iPosledniCisloTrasy;
}

CVyxTer* CVyxSit::GetTer(const cad::Point2d& bod)
{
    CVyxCut* projekt = DejProjekt();
    if (!projekt)
        VYX_THROW("GetTer pro CVyxSit nelze - síť nemá projekt");
    return projekt->GetTer(bod);
}

bool CVyxSit::IsOwnId(uint64_t id) const
{
    return IdSiteZId(id) == m_iIdSite;
}

bool CVyxSit::IsPrazdny() const
{
    for (const auto& [nazev, trasa] : m_Potomci)
        if (!trasa->IsPrazdny())
            return false;
    return true;
}

// Operations of the network that come with the whole network.
void CVyxSit::UkazVSituaci(bool, int) { odmitni("UkazVSituaci"); }
void CVyxSit::UkazVRezu(bool, int) { odmitni("UkazVRezu"); }
bool CVyxSit::PopisTrasuVSituaci(cad::BlockTableRecord&, MapyPopisu&, int32_t, uint32_t) { odmitni("PopisTrasuVSituaci"); }
void CVyxSit::VykresliRez(int, int) { odmitni("VykresliRez"); }
void CVyxSit::PopisVSituaci(int, int, uint32_t, int) { odmitni("PopisVSituaci"); }
void CVyxSit::SouradniceDoAcadu(int, int) { odmitni("SouradniceDoAcadu"); }
void CVyxSit::SouradniceDoCsv(const VolbyVystupu&, std::wostream&) { odmitni("SouradniceDoCsv"); }
void CVyxSit::TrasyDoCsv(const VolbyVystupu&, std::wostream&, SouhrnDelek&, bool) { odmitni("TrasyDoCsv"); }
void CVyxSit::VykopyDoCsv(const VolbyVystupu&, std::wostream&, bool) { odmitni("VykopyDoCsv"); }
void CVyxSit::SachtyDoCsv(const VolbyVystupu&, std::wostream&, bool) { odmitni("SachtyDoCsv"); }
void CVyxSit::RegenerujNiveletyPripojek(bool, bool) { odmitni("RegenerujNiveletyPripojek"); }
void CVyxSit::PrejmenujPripojky(int8_t, const std::wstring&, int32_t) { odmitni("PrejmenujPripojky"); }
void CVyxSit::NastavHodnotyRezu(const CVyxRez&, uint32_t) { odmitni("NastavHodnotyRezu"); }
void CVyxSit::NastavHloubkuNivelety(double, int, CVyxBod*, CVyxBod*) { odmitni("NastavHloubkuNivelety"); }
void CVyxSit::NastavSklonNivelety(double, bool, double, CVyxBod*, CVyxBod*) { odmitni("NastavSklonNivelety"); }
bool CVyxSit::AutoSR() { odmitni("AutoSR"); }
