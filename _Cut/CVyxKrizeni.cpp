// Crossing detection of the project: designed sections against each other and against the
// segments of existing networks. Candidate pairs come from a uniform grid over the
// extents of the sections (and of the segments); the per-pair tests are those of the plain
// all-pairs walk, which stays available for comparison.
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXis.h"
#include "_Cut/MereniKrizeni.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"

#include "host/Host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

namespace {

MereniKrizeni* s_pMereni = nullptr;

// Adds the time since the last mark to a phase of the set record.
class Stopky {
public:
    void Pricti(double MereniKrizeni::*faze)
    {
        const auto ted = std::chrono::steady_clock::now();
        if (s_pMereni)
            s_pMereni->*faze += std::chrono::duration<double>(ted - m_Znacka).count();
        m_Znacka = ted;
    }

private:
    std::chrono::steady_clock::time_point m_Znacka = std::chrono::steady_clock::now();
};

// A plan rectangle; an empty one (non-finite input) takes part in nothing.
struct Obdelnik {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    bool platny = false;

    static Obdelnik Z(const cad::Point2d& a, const cad::Point2d& b)
    {
        Obdelnik o;
        o.platny = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
        o.minX = std::min(a.x, b.x);
        o.minY = std::min(a.y, b.y);
        o.maxX = std::max(a.x, b.x);
        o.maxY = std::max(a.y, b.y);
        return o;
    }
};

// A uniform grid over rectangles, each entered in every cell it covers. The cell edge is
// at least the mean rectangle edge, and the grid has at most about four cells per item, so
// an item covers few cells; an item that would cover very many goes to a list that every
// query returns. Queries answer item numbers ascending, each once.
class Mrizka {
public:
    explicit Mrizka(const std::vector<Obdelnik>& polozky) : m_Razitko(polozky.size(), 0)
    {
        double minX = std::numeric_limits<double>::infinity(), minY = minX;
        double maxX = -minX, maxY = -minX;
        double soucet = 0.0;
        std::size_t pocet = 0;
        for (const Obdelnik& o : polozky) {
            if (!o.platny)
                continue;
            minX = std::min(minX, o.minX);
            minY = std::min(minY, o.minY);
            maxX = std::max(maxX, o.maxX);
            maxY = std::max(maxY, o.maxY);
            soucet += std::max(o.maxX - o.minX, o.maxY - o.minY);
            ++pocet;
        }
        if (pocet == 0)
            return;
        m_MinX = minX;
        m_MinY = minY;
        const double sirka = maxX - minX, vyska = maxY - minY;
        double bunka = soucet / double(pocet);
        const double plocha = sirka * vyska;
        if (plocha > 0.0)
            bunka = std::max(bunka, std::sqrt(plocha / (4.0 * double(pocet))));
        else
            bunka = std::max(bunka, std::max(sirka, vyska) / (4.0 * double(pocet)));
        if (!(bunka > 0.0) || !std::isfinite(bunka) || !std::isfinite(sirka) || !std::isfinite(vyska)) {
            m_Bunka = 0.0;
        } else {
            m_Bunka = bunka;
            m_Nx = std::size_t(std::min(sirka / bunka, 4.0 * double(pocet))) + 1;
            m_Ny = std::size_t(std::min(vyska / bunka, 4.0 * double(pocet))) + 1;
            while (m_Nx * m_Ny > 4 * pocet + 16) {
                // Far-apart clusters: a coarser grid rather than an endless one.
                m_Bunka *= 2.0;
                m_Nx = m_Nx / 2 + 1;
                m_Ny = m_Ny / 2 + 1;
            }
        }
        // Two passes: count per cell, then fill.
        std::vector<uint32_t> pocty(m_Nx * m_Ny + 1, 0);
        for (std::size_t i = 0; i < polozky.size(); ++i) {
            const Obdelnik& o = polozky[i];
            if (!o.platny)
                continue;
            std::size_t x0, y0, x1, y1;
            rozsah(o, x0, y0, x1, y1);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > VELKA) {
                m_Velke.push_back(uint32_t(i));
                continue;
            }
            for (std::size_t y = y0; y <= y1; ++y)
                for (std::size_t x = x0; x <= x1; ++x)
                    ++pocty[y * m_Nx + x + 1];
        }
        for (std::size_t i = 1; i < pocty.size(); ++i)
            pocty[i] += pocty[i - 1];
        m_Zacatky = pocty;
        m_Obsah.resize(pocty.back());
        for (std::size_t i = 0; i < polozky.size(); ++i) {
            const Obdelnik& o = polozky[i];
            if (!o.platny)
                continue;
            std::size_t x0, y0, x1, y1;
            rozsah(o, x0, y0, x1, y1);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > VELKA)
                continue;
            for (std::size_t y = y0; y <= y1; ++y)
                for (std::size_t x = x0; x <= x1; ++x)
                    m_Obsah[pocty[y * m_Nx + x]++] = uint32_t(i);
        }
    }

    void Kandidati(const Obdelnik& o, std::vector<uint32_t>& vystup)
    {
        vystup.clear();
        if (!o.platny || m_Zacatky.empty())
            return;
        ++m_Kolo;
        auto pridej = [&](uint32_t i) {
            if (m_Razitko[i] != m_Kolo) {
                m_Razitko[i] = m_Kolo;
                vystup.push_back(i);
            }
        };
        std::size_t x0, y0, x1, y1;
        rozsah(o, x0, y0, x1, y1);
        for (std::size_t y = y0; y <= y1; ++y)
            for (std::size_t x = x0; x <= x1; ++x) {
                const std::size_t bunka = y * m_Nx + x;
                for (uint32_t k = m_Zacatky[bunka]; k < m_Zacatky[bunka + 1]; ++k)
                    pridej(m_Obsah[k]);
            }
        for (uint32_t i : m_Velke)
            pridej(i);
        std::sort(vystup.begin(), vystup.end());
    }

private:
    static constexpr std::size_t VELKA = 256;
    // The tests accept points a hair outside a segment: rectangles are widened by this.
    static constexpr double OKRAJ = 1e-6;

    std::size_t index(double v, double min, std::size_t n) const
    {
        if (m_Bunka <= 0.0)
            return 0;
        const double i = std::floor((v - min) / m_Bunka);
        if (!(i > 0.0))
            return 0;
        if (i >= double(n - 1))
            return n - 1;
        return std::size_t(i);
    }
    void rozsah(const Obdelnik& o, std::size_t& x0, std::size_t& y0, std::size_t& x1, std::size_t& y1) const
    {
        x0 = index(o.minX - OKRAJ, m_MinX, m_Nx);
        x1 = index(o.maxX + OKRAJ, m_MinX, m_Nx);
        y0 = index(o.minY - OKRAJ, m_MinY, m_Ny);
        y1 = index(o.maxY + OKRAJ, m_MinY, m_Ny);
    }

    double m_MinX = 0.0, m_MinY = 0.0, m_Bunka = 0.0;
    std::size_t m_Nx = 1, m_Ny = 1;
    std::vector<uint32_t> m_Zacatky;
    std::vector<uint32_t> m_Obsah;
    std::vector<uint32_t> m_Velke;
    std::vector<uint32_t> m_Razitko;
    uint32_t m_Kolo = 0;
};

// The plan ends of a section; none while the section has no end point yet.
bool konceUseku(const CVyxUsek* usek, cad::Point2d& a, cad::Point2d& b)
{
    const CVyxLomBod* zacatek = usek ? usek->GetLomBod() : nullptr;
    const CVyxLomBod* konec = usek ? usek->GetKoncovyBod() : nullptr;
    if (!zacatek || !konec || !zacatek->GetTer() || !konec->GetTer())
        return false;
    a = zacatek->GetPoloha();
    b = konec->GetPoloha();
    return true;
}

bool jePripojka(CVyxUsek* usek)
{
    const CVyxBaseCont* kontejner = usek->GetBaseCont();
    return kontejner && kontejner->JeDruhu(ccPripojka);
}

// The tests accept a point within 1e-10 of both segments: segments whose boxes lie further
// apart than this have no such point, and need no test.
constexpr double ODSTUP_OBDELNIKU = 1e-6;

bool obdelnikyOddelene(const cad::Point2d& a1, const cad::Point2d& a2, const cad::Point2d& b1, const cad::Point2d& b2)
{
    return std::max(a1.x, a2.x) + ODSTUP_OBDELNIKU < std::min(b1.x, b2.x) ||
           std::max(b1.x, b2.x) + ODSTUP_OBDELNIKU < std::min(a1.x, a2.x) ||
           std::max(a1.y, a2.y) + ODSTUP_OBDELNIKU < std::min(b1.y, b2.y) ||
           std::max(b1.y, b2.y) + ODSTUP_OBDELNIKU < std::min(a1.y, a2.y);
}

// One ordered pair of designed sections.
void dvojice(CVyxUsek* a, const cad::Point2d& a1, const cad::Point2d& a2, bool aPripojka, CVyxUsek* b,
             const cad::Point2d& b1, const cad::Point2d& b2, bool bPripojka, MapaKrizeni& mapa)
{
    if (obdelnikyOddelene(a1, a2, b1, b2))
        return;
    const cad::Tolerance vychozi = cad::Tolerance::defaultTolerance();
    const std::optional<cad::Point2d> p = cad::LineSeg2d(a1, a2).intersectWith(cad::LineSeg2d(b1, b2), vychozi);
    if (!p)
        return;
    // Sections that meet at a shared point do not cross.
    if (a1 == b1 || a1 == b2 || a2 == b1 || a2 == b2)
        return;
    // A connection's first point lies on its main route.
    if (aPripojka && a1.isEqualTo(*p, ToleranceBodu()))
        return;
    if (bPripojka && b1.isEqualTo(*p, ToleranceBodu()))
        return;
    mapa.Pridej(*p, a, b);
}

bool pevnaVyska(const CVyxBod* bod, int vrstva) { return (bod->GetPriznakTerenu(vrstva) & TER_PEVNA) != 0; }

// Which routes have a point of fixed terrain height in a layer, found once per route in a
// generation. The terrain heights of a point added to a route come from the nearest fixed
// heights before and after it, found by a walk along the route; on a route without any in
// that layer the walk runs to the route's end and changes nothing, so it is left out (a
// generation adds thousands of points to routes that may have no heights yet). While the
// crossings are made, a route gains a fixed height only through a point added where a
// terrain record of fixed height already is.
class PevneVysky {
public:
    void Interpoluj(CVyxUsek& usek, CVyxTerBod& bod)
    {
        CVyxTrasa* trasa = usek.GetTrasa();
        if (!trasa || trasa->GetLomy().empty()) {
            bod.InterpolujTerenyBodu();
            return;
        }
        std::array<bool, POCET_VRSTEV_TERENU>& ma = Trasa(*trasa);
        for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva) {
            if (pevnaVyska(&bod, vrstva))
                ma[std::size_t(vrstva)] = true;
            else if (ma[std::size_t(vrstva)])
                bod.InterpolujTeren(vrstva);
        }
    }

private:
    std::array<bool, POCET_VRSTEV_TERENU>& Trasa(CVyxTrasa& trasa)
    {
        auto [it, nova] = m_Trasy.try_emplace(&trasa);
        if (nova)
            for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva) {
                CVyxBod* nalezeny = nullptr;
                CVyxBod::fceHasBodSetTeren pevny(vrstva, TER_PEVNA);
                it->second[std::size_t(vrstva)] = trasa.GetLomy().front()->ProjdiVpred(nalezeny, pevny, PROJDI_OBA);
            }
        return it->second;
    }

    std::unordered_map<const CVyxTrasa*, std::array<bool, POCET_VRSTEV_TERENU>> m_Trasy;
};

// The routes' fixed heights of the generation running (none outside one).
PevneVysky* s_pPevneVysky = nullptr;

// The designed record at a plan point of the section: its start's, its end's, or that of
// a terrain point there (added, origin 4, with interpolated terrain heights, when none is).
CVyxXisNew* zaznamNaUseku(CVyxUsek* usek, const cad::Point2d& p)
{
    // A point added here would stand at the terrain record the map finds at P: where that
    // place is an end's, the crossing is the end's (the open merges such a point into it).
    if (CVyxLomBod* konec = usek->LomVMiste(p))
        return konec->GetXisNew();
    CVyxTerBod* bod = nullptr;
    if (!s_pPevneVysky) {
        usek->PridejTerBod(p, bod, TYP_BODU_AUTOMATICKY, true);
    } else if (usek->PridejTerBod(p, bod, TYP_BODU_AUTOMATICKY, false) && bod) {
        s_pPevneVysky->Interpoluj(*usek, *bod);
    }
    return bod ? bod->GetXisNew() : nullptr;
}

// One section against one existing segment.
void exDvojice(CVyxUsek* usek, const cad::Point2d& a, const cad::Point2d& b, CVyxXUsek* xusek, int& pocet)
{
    const CVyxXUzel* zacatek = xusek->GetZacatek();
    const CVyxXUzel* konec = xusek->GetKonec();
    if (!zacatek || !konec)
        return;
    const cad::Point2d& s = zacatek->GetBod();
    const cad::Point2d& e = konec->GetBod();
    if (obdelnikyOddelene(a, b, s, e))
        return;
    const cad::Tolerance vychozi = cad::Tolerance::defaultTolerance();
    const std::optional<cad::Point2d> p = cad::Line2d(a, b).intersectWith(cad::Line2d(s, e), vychozi);
    if (!p || !JeBodNaUsecce(a, b, *p, true, vychozi) || !JeBodNaUsecce(s, e, *p, true, vychozi))
        return;
    CVyxXisNew* g = zaznamNaUseku(usek, *p);
    if (!g)
        return;
    // At a node where several segments meet the crossing is linked once.
    const cad::Tolerance& globalni = cad::Tolerance::global();
    if (p->isEqualTo(s, globalni) && zacatek->MaKrizeni(g))
        return;
    if (p->isEqualTo(e, globalni) && konec->MaKrizeni(g))
        return;
    CVyxXisEx* x = xusek->GetXisEx();
    const bool nove = CVyxXis::PridejKrizeni(x, g);
    CVyxXis::PridejKrizeni(g, x);
    if (nove)
        ++pocet;
}

// Every section of the project in walk order.
class SeberUseky : public CVyxBaseUsek::fceBaseUsek {
public:
    bool operator()(CVyxUsek* usek) override
    {
        useky.push_back(usek);
        return true;
    }
    std::vector<CVyxUsek*> useky;
};

} // namespace

// Every segment of every existing network in the order the plain walk visits them
// (networks by name, each network's segment order), with a grid over their extents.
class MrizkaXUseku {
public:
    explicit MrizkaXUseku(const CVyxCut& projekt)
    {
        for (const auto& [nazev, xsit] : projekt.GetXSite())
            for (CVyxXUsek* usek : xsit->GetUseky()) {
                const CVyxXUzel* a = usek->GetZacatek();
                const CVyxXUzel* b = usek->GetKonec();
                m_Useky.push_back(usek);
                m_Obdelniky.push_back(a && b ? Obdelnik::Z(a->GetBod(), b->GetBod()) : Obdelnik());
            }
        m_pMrizka = std::make_unique<Mrizka>(m_Obdelniky);
    }
    void Kandidati(const cad::Point2d& a, const cad::Point2d& b, std::vector<CVyxXUsek*>& vystup) const
    {
        m_pMrizka->Kandidati(Obdelnik::Z(a, b), m_Cisla);
        vystup.clear();
        for (uint32_t i : m_Cisla)
            vystup.push_back(m_Useky[i]);
    }

private:
    std::vector<CVyxXUsek*> m_Useky;
    std::vector<Obdelnik> m_Obdelniky;
    std::unique_ptr<Mrizka> m_pMrizka;
    mutable std::vector<uint32_t> m_Cisla;
};

void MapaKrizeni::Pridej(const cad::Point2d& bod, CVyxUsek* a, CVyxUsek* b)
{
    std::vector<CVyxUsek*>& useky = mapa[bod];
    for (CVyxUsek* u : {a, b})
        if (std::find(useky.begin(), useky.end(), u) == useky.end())
            useky.push_back(u);
}

bool CVyxCut::vymazKrizeni::operator()(CVyxBod* bod)
{
    if (bod && bod->GetXis())
        bod->SmazKrizeniBodu();
    return true;
}

bool CVyxCut::najdiKrizeni::operator()(CVyxUsek* usek)
{
    if (!m_pVnejsi) {
        m_pVnejsi = usek;
        try {
            m_Projekt.ProjdiUseky(*this);
        } catch (...) {
            m_pVnejsi = nullptr;
            throw;
        }
        m_pVnejsi = nullptr;
        return true;
    }
    if (usek == m_pVnejsi)
        return true;
    cad::Point2d a1, a2, b1, b2;
    if (!konceUseku(m_pVnejsi, a1, a2) || !konceUseku(usek, b1, b2))
        return true;
    dvojice(m_pVnejsi, a1, a2, jePripojka(m_pVnejsi), usek, b1, b2, jePripojka(usek), *m_pMapa);
    return true;
}

bool CVyxCut::najdiExKrizeni::operator()(CVyxUsek* usek)
{
    cad::Point2d a, b;
    if (!konceUseku(usek, a, b))
        return true;
    if (m_pMrizka) {
        std::vector<CVyxXUsek*> kandidati;
        m_pMrizka->Kandidati(a, b, kandidati);
        for (CVyxXUsek* xusek : kandidati)
            exDvojice(usek, a, b, xusek, *m_pPocet);
        return true;
    }
    for (const auto& [nazev, xsit] : m_Projekt.GetXSite())
        for (CVyxXUsek* xusek : xsit->GetUseky())
            exDvojice(usek, a, b, xusek, *m_pPocet);
    return true;
}

MereniKrizeni* NastavMereniKrizeni(MereniKrizeni* mereni)
{
    MereniKrizeni* predchozi = s_pMereni;
    s_pMereni = mereni;
    return predchozi;
}

int CVyxCut::GenerujKrizeni(bool smazatNejdriv) { return GenerujKrizeni(smazatNejdriv, HledaniKrizeni::Mrizka); }

int CVyxCut::GenerujKrizeni(bool smazatNejdriv, HledaniKrizeni hledani)
{
    Stopky stopky;
    std::unordered_set<const CVyxTer*> opustene;
    ClearModified(ZMENA_KRIZENI);
    if (smazatNejdriv) {
        // The pages' current object may be a record or a terrain point about to go: the
        // break point that starts its section takes its place.
        CVyxObj* aktualni = m_pVybranyObjekt;
        if (auto* xis = dynamic_cast<CVyxXisNew*>(aktualni))
            aktualni = xis->GetVlastnikBod();
        if (aktualni && aktualni->GetDruh() == ccTerBod) {
            try {
                aktualni = static_cast<CVyxTerBod*>(aktualni)->GetParentLomBod();
            } catch (const CVyxException&) {
                aktualni = nullptr;
            }
        }
        m_pVybranyObjekt = aktualni;
        // The records of the crossing points, with how many points stand on each: a route
        // that stays on one a deleted point left derives its heights again at the end (the
        // height derived there may have been the deleted point's route's).
        struct Pocty : fceBaseBod {
            std::unordered_map<CVyxTer*, int> pocty;
            bool jenKrizeni = true;
            bool operator()(CVyxBod* bod) override
            {
                if (bod && bod->GetTer() && (!jenKrizeni || bod->GetXis()))
                    if (jenKrizeni || pocty.count(bod->GetTer()))
                        ++pocty[bod->GetTer()];
                return true;
            }
        } pred, po;
        ProjdiBody(pred, ccLomBod | ccTerBod | ccDruhyTerBod);
        for (auto& [ter, n] : pred.pocty) {
            n = 0;
            po.pocty.emplace(ter, 0);
        }
        pred.jenKrizeni = false;
        ProjdiBody(pred, ccLomBod | ccTerBod | ccDruhyTerBod);
        vymazKrizeni vymaz;
        ProjdiBody(vymaz, ccLomBod | ccTerBod);
        po.jenKrizeni = false;
        ProjdiBody(po, ccLomBod | ccTerBod | ccDruhyTerBod);
        for (const auto& [ter, n] : pred.pocty)
            if (po.pocty[ter] < n)
                opustene.insert(ter);
    }

    stopky.Pricti(&MereniKrizeni::mazani);
    PevneVysky pevne;
    struct Nastav {
        explicit Nastav(PevneVysky* p) { s_pPevneVysky = p; }
        ~Nastav() { s_pPevneVysky = nullptr; }
    } nastav(&pevne);
    MapaKrizeni mapa;
    if (hledani == HledaniKrizeni::VsechnyDvojice) {
        najdiKrizeni najdi(*this, mapa);
        ProjdiUseky(najdi);
    } else {
        SeberUseky seber;
        ProjdiUseky(seber);
        const std::size_t n = seber.useky.size();
        std::vector<cad::Point2d> zacatky(n), konce(n);
        std::vector<char> pripojky(n, 0);
        std::vector<Obdelnik> obdelniky(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (!konceUseku(seber.useky[i], zacatky[i], konce[i]))
                continue;
            obdelniky[i] = Obdelnik::Z(zacatky[i], konce[i]);
            pripojky[i] = jePripojka(seber.useky[i]);
        }
        Mrizka mrizka(obdelniky);
        std::vector<uint32_t> kandidati;
        for (std::size_t i = 0; i < n; ++i) {
            mrizka.Kandidati(obdelniky[i], kandidati);
            for (uint32_t j : kandidati)
                if (j != i)
                    dvojice(seber.useky[i], zacatky[i], konce[i], pripojky[i] != 0, seber.useky[j], zacatky[j],
                            konce[j], pripojky[j] != 0, mapa);
        }
    }

    stopky.Pricti(&MereniKrizeni::dvojice);
    // The points in the order of their positions, as the terrain records are kept: each
    // look-up then starts where the one before ended, and neighbouring sections follow
    // each other, where the hash order jumps across the whole project.
    std::vector<const MapaKrizeni::Mapa::value_type*> poradi;
    poradi.reserve(mapa.mapa.size());
    for (const auto& polozka : mapa.mapa)
        poradi.push_back(&polozka);
    std::sort(poradi.begin(), poradi.end(), [](const auto* a, const auto* b) {
        return a->first.x < b->first.x || (a->first.x == b->first.x && a->first.y < b->first.y);
    });
    // One list for every point's records, each listed once (two sections may share one).
    std::vector<CVyxXis*> skupina;
    for (const auto* polozka : poradi) {
        const cad::Point2d& bod = polozka->first;
        const std::vector<CVyxUsek*>& useky = polozka->second;
        skupina.clear();
        for (CVyxUsek* usek : useky)
            if (CVyxXisNew* xis = zaznamNaUseku(usek, bod))
                if (std::find(skupina.begin(), skupina.end(), xis) == skupina.end())
                    skupina.push_back(xis);
        if (!CVyxXis::PropojKrizeniSeznamu(skupina))
            TiskniNaPrikazovyRadek(L"\nBlíže nespecifikovaná chyba při generování odkazů křížení");
    }

    stopky.Pricti(&MereniKrizeni::zaznamy);
    int pocet = 0;
    if (hledani == HledaniKrizeni::VsechnyDvojice) {
        najdiExKrizeni najdi(*this, pocet);
        ProjdiUseky(najdi);
    } else {
        MrizkaXUseku mrizka(*this);
        najdiExKrizeni najdi(*this, pocet, &mrizka);
        ProjdiUseky(najdi);
    }
    stopky.Pricti(&MereniKrizeni::stavajici);
    if (!opustene.empty()) {
        struct Trasy : fceBaseBod {
            const std::unordered_set<const CVyxTer*>* opustene = nullptr;
            std::vector<CVyxTrasa*> trasy;
            bool operator()(CVyxBod* bod) override
            {
                if (bod && opustene->count(bod->GetTer()))
                    if (CVyxTrasa* t = bod->GetTrasa(); t && std::find(trasy.begin(), trasy.end(), t) == trasy.end())
                        trasy.push_back(t);
                return true;
            }
        } trasy;
        trasy.opustene = &opustene;
        ProjdiBody(trasy, ccLomBod | ccTerBod | ccDruhyTerBod);
        for (CVyxTrasa* t : trasy.trasy)
            for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
                t->PrepocitejTereny(vrstva);
    }
    // Removing the points that only served old crossings marks the structure changed;
    // the crossings just made are not stale.
    ClearModified(ZMENA_KRIZENI);
    return int(mapa.mapa.size()) + pocet;
}
