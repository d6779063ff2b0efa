#include "_Cut/PopisySituace.h"

#include "_Base/CVyxNastav.h"
#include "_Base/PripravVykres.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxPopisy.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxDWG.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxFunkceDWG.h"
#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/CVyxTrans.h"
#include "_Spolecny/CVyxXRecord.h"

#include "cad/Database.h"
#include "cad/SymbolTables.h"

#include <span>

namespace {

// The network whose layers the container's labels use.
CVyxSit* SitKontejneru(CVyxBaseCont& co)
{
    if (auto* sit = dynamic_cast<CVyxSit*>(&co))
        return sit;
    if (auto* trasa = dynamic_cast<CVyxTrasa*>(&co))
        return trasa->GetSitTrasy();
    return nullptr;
}

} // namespace

void ZajistiHladinySituace(CVyxSit& sit)
{
    sit.DoplnHladinyPopisu();
    CVyxNastav& n = NacteneNastaveni();
    for (int i = 0; i < 2; ++i) {
        std::wstring nazev = sit.GetHladina(i);
        n.m_idHladinDalsich[std::size_t(i)] = ZajistiHladinuSVlastnostmi(nazev, sit.GetBarvaHladiny(i), L"*CONT*");
    }
}

bool VykresliSituaci(CVyxBaseCont& co, bool trojrozmerne)
{
    JednaOtazkaNaPredponu jednaOtazka;
    // The transaction first: a drawing that cannot take one gets no layers either.
    CVyxTrans transakce;
    if (!transakce.Start())
        return false;
    if (CVyxSit* sit = SitKontejneru(co))
        ZajistiHladinySituace(*sit);
    if (trojrozmerne)
        co.Vykresli3D(transakce);
    else
        co.VykresliSituaci(transakce);
    return transakce.Commit();
}

namespace {

// The network's label layers for what is about to be drawn: the break-label layer for the
// break switches, the section-label layer for the section switches, the two route-label
// layers for route labels (`priznaky` 0). Nothing else of the network is made.
void ZajistiHladinyPopisu(CVyxSit& sit, int32_t priznaky)
{
    sit.DoplnHladinyPopisu();
    HladinySite popisy;
    for (int i = 0; i < 4; ++i) {
        popisy.Nazvy[std::size_t(i)] = sit.GetHladina(i + 2);
        popisy.Barvy[std::size_t(i)] = sit.GetBarvaHladiny(i + 2);
    }
    ZajistiHladinySite(priznaky, popisy);
}

// The labelling of the containers with one walk of model space for the labels already
// drawn: break and section labels of the label switches (0 none), then the route labels
// with the route-list options that `volbyTras` gives for each container (-1 none).
template <class VolbyTras>
void Popis(std::span<CVyxBaseCont* const> kontejnery, int32_t priznakyPopisu, VolbyTras volbyTras, uint32_t maska)
{
    // The label layers of every network share one answer about the prefix.
    JednaOtazkaNaPredponu jednaOtazka;
    cad::Database& db = PracovniDatabaze();
    CVyxNastav& n = NacteneNastaveni();
    const bool zrcadlit = db.mirrorText();
    db.setMirrorText(false);
    struct Obnov {
        cad::Database& db;
        bool hodnota;
        ~Obnov() { db.setMirrorText(hodnota); }
    } obnov{db, zrcadlit};

    RegistrujAplikaci();
    MapyPopisu mapy;
    VyxCut::CNajdiBlokyPopisu najdi(&mapy);
    ProjdiVsechnyBloky(najdi, PROJDI_MODEL, false);
    try {
        n.m_dMeritkoPopisu = MeritkoVykresu();
    } catch (const CVyxException&) {
        n.m_dMeritkoPopisu = 1.0;
    }

    cad::BlockTableRecord* model = nullptr;
    if (db.open(db.modelSpace(), cad::OpenMode::Write, model) != cad::Status::Success || !model)
        VYX_THROW("Nelze otevřít ModelSpace pro zápis");
    struct Zavri {
        cad::BlockTableRecord* zaznam;
        ~Zavri() { zaznam->close(); }
    } zavri{model};
    for (CVyxBaseCont* co : kontejnery) {
        if (!co)
            continue;
        // The settings hold the label layers of one network at a time: each kind of label
        // makes its own layer of the container's network just before it is drawn.
        CVyxSit* sit = SitKontejneru(*co);
        if (priznakyPopisu != 0) {
            if (sit && (priznakyPopisu & 0x7))
                ZajistiHladinyPopisu(*sit, priznakyPopisu & 0x7);
            if (sit && (priznakyPopisu & 0x78))
                ZajistiHladinyPopisu(*sit, priznakyPopisu & 0x78);
            co->PopisVSituaci(*model, mapy, priznakyPopisu, maska);
        }
        if (const int32_t tras = volbyTras(*co); tras != -1) {
            if (sit)
                ZajistiHladinyPopisu(*sit, 0);
            co->PopisTrasuVSituaci(*model, mapy, tras, maska);
        }
    }
}

} // namespace

void PopisSituaci(CVyxBaseCont& co, int32_t priznakyPopisu, int32_t nastaveniTras, uint32_t maska)
{
    CVyxBaseCont* jeden = &co;
    Popis(std::span<CVyxBaseCont* const>(&jeden, 1), priznakyPopisu, [nastaveniTras](CVyxBaseCont&) { return nastaveniTras; },
          maska);
}

void PopisTrasySituace(std::span<CVyxBaseCont* const> kontejnery, uint32_t maska)
{
    // An existing network has no options: its own operation refuses the labels.
    Popis(kontejnery, 0,
          [](CVyxBaseCont& co) {
              const CVyxSit* sit = SitKontejneru(co);
              return sit ? sit->GetPopisTras() : 0;
          },
          maska);
}

int VymazPopisySituace(const CVyxBaseCont& vlastnik, int32_t maska)
{
    VyxCut::CVymazBlokyPopisu vymaz(&vlastnik, maska);
    return ProjdiVsechnyBloky(vymaz, PROJDI_MODEL, false);
}
