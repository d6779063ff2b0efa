/*
 * Keeps a connection attached to its joint point on a main route, in plan and in height. The joint
 * pointer ties the parts together: loading registers the connection with the joint, regeneration
 * pulls the first break point back onto it, and the grade line starts from its level. A joint
 * without a level stops the height calculation before any level is written. Stations must be
 * current before levels are computed, because slopes are applied over them.
 */
#include "_Cut/CVyxPripojka.h"

#include "_Cut/CVyxPodobjekty.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "os/Archive.h"

#include <cmath>
#include <numbers>

namespace {
// The warning number of a first point away from its joint.
constexpr int32_t VAROVANI_NAPOJENI = 17;

// Direction from the first point to the second in radians, between -pi and pi; coinciding points
// give 0.
double uhel(const cad::Point2d& od, const cad::Point2d& k) { return std::atan2(k.y - od.y, k.x - od.x); }
} // namespace

CVyxPripojka::CVyxPripojka(CVyxSit* sit, const std::wstring& nazev, const std::wstring& predponaLomu)
    : CVyxTrasa(sit, nazev, predponaLomu, ccPripojka)
{
}

CVyxPripojka::CVyxPripojka(CVyxSit* sit) : CVyxTrasa(sit, ccPripojka) {}

CVyxPripojka::~CVyxPripojka()
{
    // The points go while this is still a connection: a point that routes flow into asks
    // for its joint to hand them the manhole there.
    UvolniBody();
    // The joint point must not keep a connection that is going away.
    if (m_pBodNapojeni)
        m_pBodNapojeni->OdeberPripojku(this);
    m_pBodNapojeni = nullptr;
}

void CVyxPripojka::Serialize(os::Archive& ar)
{
    CVyxTrasa::Serialize(ar);
    SerializePripojka(ar);
}

void CVyxPripojka::SerializePripojka(os::Archive& ar)
{
    // Writing and reading must keep the same order: version, joint reference, flag word.
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        WritePointRef(ar, m_pBodNapojeni);
        ar.writeDword(m_uPriznaky);
        return;
    }
    const uint8_t verze = NactiVerzi(ar, VERZE);
    if (CVyxBod* napojeni = ReadPointRef(ar))
        napojeni->PridejPripojku(this);
    // Records older than version 2 hold no flag word, so reading one there would consume the data
    // that follows.
    m_uPriznaky = verze >= 2 ? ar.readDword() : 0;
    m_bFix = true;
    // The casings wait for the joint, where the connection's levels start.
    if (m_pBodNapojeni)
        for (CVyxChranicka* chranicka : GetChranicky())
            if (chranicka->MaProfily())
                chranicka->Zkontroluj();
}

bool CVyxPripojka::Prejmenuj(const std::wstring& predpona, int32_t cislo)
{
    return SetName(FormatujZpravu(L"Přípojka %ls%i", predpona.c_str(), cislo));
}

void CVyxPripojka::RegenerujNiveletyPripojek(bool interpolovat, bool vsechnyUrovne)
{
    // The main route goes first because the connection's start is derived from the joint's level,
    // which this interpolation may change.
    if (interpolovat && m_pBodNapojeni)
        if (CVyxTrasa* hlavni = m_pBodNapojeni->GetTrasa())
            hlavni->InterpolujNiveletu();
    RegenerujNiveletuPripojky(vsechnyUrovne);
}

void CVyxPripojka::RegenerujNiveletuPripojky(bool vsechnyUrovne)
{
    SeznamLomu& lomy = GetLomy();
    if (lomy.empty())
        return;
    CVyxLomBod* prvni = lomy.front();
    CVyxLomBod* posledni = lomy.back();
    CVyxBod* napojeni = m_pBodNapojeni;
    // The hold is saved with the point: a change of it alone is a change of the project.
    const bool drzel = prvni->IsDrzetSpadiste();
    // The hold stays released when the joint gives no level; otherwise it is set again below. The
    // point is marked modified only if the hold ends up different from before.
    prvni->SetDrzetSpadiste(false);
    if (!napojeni || !napojeni->HasNiveleta()) {
        if (drzel)
            prvni->SetModified(ZMENA_HODNOTY);
        return;
    }

    // The pipe axes of the connection and the main route meet at one height.
    const double d = (napojeni->GetVnejsiPrumer() - prvni->GetVnejsiPrumer()) * 0.5;
    if (std::fabs(d) < 0.0001)
        prvni->ZrusSpadiste();
    else
        prvni->NastavSpadiste(napojeni->GetNiveleta(true) + d, false, true, true);
    prvni->SetDrzetSpadiste(true);
    if (!drzel)
        prvni->SetModified(ZMENA_HODNOTY);
    if (prvni == posledni)
        return;

    const int32_t* typ = GetTypSite();
    const int32_t druh = DruhProVychoziHodnoty(typ ? *typ : 0, GetPodtypSite());
    double sklon = 0.0;
    // An unknown kind or a slope class outside the table leaves the slope at 0, which puts a newly
    // set far end level with the start.
    if (auto it = TabulkaParametruSiti.find(druh); it != TabulkaParametruSiti.end()) {
        const int32_t trida = it->second.tridaSklonu;
        if (trida >= 0 && std::size_t(trida) < SklonyPripojek.size())
            sklon = SklonyPripojek[std::size_t(trida)];
    }
    // The line starts from the drop when the first point has one, otherwise from its own level.
    auto zacatek = [prvni] {
        return prvni->MaPriznak(LOM_SPADISTE) ? prvni->GetSpadiste(true) : prvni->GetNiveleta(true);
    };
    double b = zacatek();
    // A far end that already has a level keeps it unless all levels are requested. The slope is
    // per thousand: 20 over a station of 50 adds 1.0.
    if (!posledni->HasNiveleta() || vsechnyUrovne)
        posledni->NastavNiveletu(b + posledni->GetStaniceni() * sklon / 1000.0, false, false, true);
    if (!vsechnyUrovne) {
        InterpolujNiveletu();
        return;
    }
    b = zacatek();
    const double delka = posledni->GetStaniceni();
    // The slope is taken back from the far end's stored level; a zero length gives 0 instead of a
    // division by zero. From 100 to 101 over 50 it is 20, so a point at station 10 gets 100.2.
    const double k = delka > 0.0 ? (posledni->GetNiveleta(true) - b) / delka * 1000.0 : 0.0;
    for (CVyxLomBod* bod : lomy) {
        if (bod == prvni || bod == posledni)
            continue;
        // The drop has to be read before it is cleared below, since its presence decides whether
        // the point is marked as changed.
        bod->SetModified(bod->GetSpadiste(true) != NEZADANO ? uint32_t(ZMENA_HODNOTY) : 0u);
        bod->SetPriznaky(bod->GetPriznaky() & ~LOM_SPADISTE);
        bod->ZrusSpadiste();
        bod->NastavNiveletu(b + bod->GetStaniceni() * k / 1000.0, false, false, true);
    }
}

// Compares the direction of the main route's section at the joint with that of the connection's
// first section. The value -1 also covers a missing joint, fewer than two points and a joint with
// no usable section.
int CVyxPripojka::GetStranuNapojeni() const
{
    const SeznamLomu& lomy = GetLomy();
    if (!m_pBodNapojeni || lomy.size() < 2)
        return -1;
    const cad::Point2d j = m_pBodNapojeni->GetPoloha();
    cad::Point2d od = j;
    cad::Point2d k = j;
    if (auto* lom = dynamic_cast<const CVyxLomBod*>(m_pBodNapojeni)) {
        // At the start of a route the outgoing section gives the direction; at any later break
        // point the incoming one does, even where the route bends.
        const bool zacina = lom->MaPriznak(LOM_ZACATEK) || !lom->GetPredchozi();
        if (zacina && lom->GetDalsi())
            k = lom->GetDalsi()->GetPoloha();
        else if (lom->GetPredchozi())
            od = lom->GetPredchozi()->GetPoloha();
        else
            return -1;
    } else {
        CVyxLomBod* start = m_pBodNapojeni->GetParentLomBod();
        if (!start || !start->GetDalsi())
            return -1;
        od = start->GetPoloha();
        k = start->GetDalsi()->GetPoloha();
    }
    const cad::Point2d a = lomy.front()->GetPoloha();
    const cad::Point2d b = (*std::next(lomy.begin()))->GetPoloha();
    // With the main route heading east (0) and the connection north (pi/2), the difference is
    // -pi/2, wrapped to 3pi/2, which is above pi and gives 1. Exactly parallel or opposite
    // directions give -1.
    double x = uhel(od, k) - uhel(a, b);
    if (x > 2 * std::numbers::pi)
        x -= 2 * std::numbers::pi;
    else if (x < 0)
        x += 2 * std::numbers::pi;
    return x > std::numbers::pi ? 1 : -1;
}

void CVyxPripojka::Regeneruj(uint32_t volby)
{
    CVyxTrasa::Regeneruj(volby);
    if (!m_pBodNapojeni || GetLomy().empty())
        return;
    CVyxLomBod* prvni = GetLomy().front();
    const cad::Point2d cil = m_pBodNapojeni->GetPoloha();
    if (prvni->GetPoloha().isEqualTo(cil, cad::Tolerance()))
        return;
    CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    // A remembered answer silences only the warning; the first point is moved in either case.
    if (!nastaveni || !nastaveni->JeOdpoved(VAROVANI_NAPOJENI)) {
        const std::wstring obsah = FormatujZpravu(
            L"Počáteční bod přípojky %ls nesedí s napojovacím bodem na trase, bude upraven", GetName());
        const uint32_t odpoved =
            ZpravaTaskDialog(nullptr, L"Zřejmá chyba dat - bude nastavena automatická hodnota", obsah.c_str(), 0x1,
                             true, IKONA_VAROVANI, nullptr, L"VyxCut pro BricsCad", L"Již více nezobrazovat");
        // The answer is stored only when it carries bit 0x80 and settings exist; without settings
        // the warning appears at each mismatch.
        if ((odpoved & 0x80) && nastaveni)
            nastaveni->ZapamatujOdpoved(VAROVANI_NAPOJENI, int32_t(odpoved));
    }
    PresunZacatek(cil);
}

void CVyxPripojka::PresunZacatek(const cad::Point2d& poloha)
{
    CVyxLomBod* prvni = PrvniLomBod();
    if (!StejneBody(prvni->GetPoloha(), poloha)) {
        prvni->ProvedPosun(poloha);
        return;
    }
    // A move within the tolerance moves nothing; the point still stands on the joint's record.
    prvni->SetPoloha(poloha);
    prvni->SetModified(ZMENA_BODU_GEOMETRIE);
    PrepocitejStaniceni();
}
