// Queries along a route, ranges of sections, terrain heights and highlighting.
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxTrasaDotazy.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxFunkceDWG.h"
#include "_Spolecny/CVyxLine.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "host/Host.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Stations within this are one (the single-precision 1e-5).
constexpr double EPS_STANICENI = static_cast<double>(1e-5f);

// The vertex bulge a section gives the highlight: its arc value, 0 for a straight one.
double vyduti(const CVyxUsek* usek)
{
    return usek && (usek->GetDruh() & ccArcUsek) ? usek->GetPolomer() : 0.0;
}

// Every point of the route: break points, terrain points of their sections and the second
// terrain points of both.
template <class F>
void kazdyBod(CVyxTrasa::SeznamLomu& lomy, F&& f)
{
    for (CVyxLomBod* lom : lomy) {
        f(static_cast<CVyxBod*>(lom));
        if (CVyxBod* druhy = static_cast<CVyxBod*>(lom->GetDruhyTerBod()))
            f(druhy);
        if (CVyxUsek* usek = lom->GetVlastniUsek()) {
            for (CVyxTerBod* bod : usek->GetBody()) {
                f(static_cast<CVyxBod*>(bod));
                if (CVyxBod* druhy = static_cast<CVyxBod*>(bod->GetDruhyTerBod()))
                    f(druhy);
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Look-ups

CVyxTrasa::SeznamLomu::iterator CVyxTrasa::NajdiLom(const CVyxLomBod* bod)
{
    return std::find(m_Lomy.begin(), m_Lomy.end(), bod);
}

CVyxTrasa::SeznamLomu::iterator CVyxTrasa::NajdiLomOdKonce(const CVyxLomBod* bod)
{
    return std::find(m_Lomy.rbegin(), m_Lomy.rend(), bod).base();
}

std::pair<CVyxTrasa::SeznamLomu::iterator, CVyxLomBod*> CVyxTrasa::NajdiLomVBode(const cad::Point2d& poloha)
{
    for (auto it = m_Lomy.begin(); it != m_Lomy.end(); ++it)
        if (StejneBody((*it)->GetPoloha(), poloha))
            return {it, *it};
    return {m_Lomy.end(), nullptr};
}

bool CVyxTrasa::NajdiMistoLomu(const cad::Point2d& poloha, SeznamLomu::iterator& misto)
{
    auto [it, lom] = NajdiLomVBode(poloha);
    misto = it;
    return lom != nullptr;
}

bool CVyxTrasa::NajdiMistoLomu(const CVyxKandidatTrasy& zaznam, const CVyxKandidat* kandidat,
                               SeznamLomu::iterator& misto)
{
    if (!kandidat)
        return false;
    const std::vector<CVyxKandidat>& k = zaznam.kandidati;
    if (zaznam.trasa == this && k.size() == m_Lomy.size() && !k.empty() && kandidat >= k.data() &&
        kandidat < k.data() + k.size()) {
        misto = std::next(m_Lomy.begin(), kandidat - k.data());
        return true;
    }
    return NajdiMistoLomu(kandidat->poloha, misto);
}

bool CVyxTrasa::NajdiUsekStaniceni(double staniceni, SeznamLomu::iterator& misto)
{
    if (m_Lomy.empty() || staniceni < -EPS_STANICENI || staniceni > GetKonecneStaniceni() + EPS_STANICENI)
        return false;
    for (auto it = m_Lomy.begin(); it != m_Lomy.end(); ++it) {
        CVyxUsek* usek = (*it)->GetVlastniUsek();
        CVyxLomBod* dalsi = usek ? usek->GetKoncovyBod() : nullptr;
        if (!dalsi)
            continue;
        if ((*it)->GetStaniceni() <= staniceni + EPS_STANICENI && dalsi->GetStaniceni() >= staniceni - EPS_STANICENI) {
            misto = it;
            return true;
        }
    }
    VYX_THROW("Zjištěna nehomogenita v datech");
}

cad::Point2d CVyxTrasa::BodNaStaniceni(double staniceni)
{
    for (CVyxLomBod* lom : m_Lomy) {
        CVyxUsek* usek = lom->GetVlastniUsek();
        CVyxLomBod* dalsi = usek ? usek->GetKoncovyBod() : nullptr;
        if (dalsi && dalsi->GetStaniceni() >= staniceni - 0.01)
            return usek->GetBodNaStaniceni(staniceni);
    }
    VYX_THROW("Predane staniceni je delší než délka trasy");
}

bool CVyxTrasa::PrepocitejRozsah()
{
    if (m_Lomy.empty())
        return false;
    cad::Point2d dolni = m_Lomy.front()->GetPoloha();
    cad::Point2d horni = dolni;
    for (const CVyxLomBod* lom : m_Lomy) {
        const cad::Point2d p = lom->GetPoloha();
        dolni.x = std::min(dolni.x, p.x);
        dolni.y = std::min(dolni.y, p.y);
        horni.x = std::max(horni.x, p.x);
        horni.y = std::max(horni.y, p.y);
    }
    const double d = std::max(horni.x - dolni.x, horni.y - dolni.y) * 7.0 / 100.0;
    SetRozsah(cad::Point2d(dolni.x - d, dolni.y - d), cad::Point2d(horni.x + d, horni.y + d));
    return true;
}

// ---------------------------------------------------------------------------------------
// Ranges of sections

namespace {

// The sections from the from-point's place (the first when none) up to and including the
// to-point's (the last when none).
std::vector<CVyxUsek*> useky(CVyxTrasa::SeznamLomu& lomy, const CVyxLomBod* od, const CVyxLomBod* po)
{
    std::vector<CVyxUsek*> vysledek;
    auto it = od ? std::find(lomy.begin(), lomy.end(), od) : lomy.begin();
    for (; it != lomy.end(); ++it) {
        if (CVyxUsek* usek = (*it)->GetVlastniUsek())
            vysledek.push_back(usek);
        if (po && *it == po)
            break;
    }
    return vysledek;
}

} // namespace

void CVyxTrasa::NastavMaterialUseku(CVyxLomBod* od, CVyxLomBod* po, CVyxMaterial* material)
{
    if (!material)
        material = GetMaterial();
    if (!material)
        return;
    bool zmena = false;
    for (CVyxUsek* usek : useky(m_Lomy, od, po)) {
        const int32_t dn = usek->GetProfil() ? usek->GetProfil()->GetDN() : 1;
        CVyxProfil* profil = material->NajdiNejblizsiProfil(dn);
        // A section already so linked is no change to save.
        if (usek->GetMaterial() == material && usek->GetProfil() == profil)
            continue;
        usek->PriradMaterial(material);
        usek->PriradProfil(profil);
        zmena = true;
    }
    if (zmena)
        SetModified(ZMENA_HODNOTY);
}

void CVyxTrasa::NastavDimenziUseku(CVyxLomBod* od, CVyxLomBod* po, int32_t dn)
{
    if (!GetMaterial())
        return;
    if (dn == -1)
        dn = GetProfil() ? GetProfil()->GetDN() : 1;
    bool zmena = false;
    for (CVyxUsek* usek : useky(m_Lomy, od, po)) {
        if (CVyxMaterial* material = usek->GetMaterial()) {
            CVyxProfil* profil = material->NajdiNejblizsiProfil(dn);
            if (profil == usek->GetProfil())
                continue;
            usek->PriradProfil(profil);
            zmena = true;
        }
    }
    if (zmena)
        SetModified(ZMENA_HODNOTY);
}

void CVyxTrasa::NastavLozeUseku(CVyxLomBod* od, CVyxLomBod* po, CVyxUlozeni* loze)
{
    if (!loze)
        return;
    // Sections that have it already are no change to save.
    bool zmena = false;
    for (CVyxUsek* usek : useky(m_Lomy, od, po))
        if (usek->GetLoze() != loze) {
            usek->SetLoze(loze);
            zmena = true;
        }
    if (zmena)
        SetModified(ZMENA_HODNOTY);
}

void CVyxTrasa::NastavObsypUseku(CVyxLomBod* od, CVyxLomBod* po, CVyxUlozeni* obsyp)
{
    if (!obsyp)
        return;
    // Sections that have it already are no change to save.
    bool zmena = false;
    for (CVyxUsek* usek : useky(m_Lomy, od, po))
        if (usek->GetObsyp() != obsyp) {
            usek->SetObsyp(obsyp);
            zmena = true;
        }
    if (zmena)
        SetModified(ZMENA_HODNOTY);
}

// ---------------------------------------------------------------------------------------
// Terrain heights

void CVyxTrasa::InterpolujTereny(int vrstva)
{
    if (m_Lomy.empty() || vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU)
        return;
    try {
        // Before the first fixed height only the first break point's interpolated height
        // anchors: an inner point's one is another route's derivation on a shared record
        // (a crossing, a point this route passes), and its line wrote the start's record
        // where the route comes back to it, which then anchored the next pass elsewhere.
        CVyxBod* a = nullptr;
        CVyxBod::fceHasBodSetTeren pevny(vrstva, TER_PEVNA);
        CVyxLomBod* prvni = m_Lomy.front();
        const int32_t priznakPrvniho = prvni->GetPriznakTerenu(vrstva);
        if (priznakPrvniho & (TER_INTERPOLACE | TER_PEVNA))
            a = prvni;
        else if (!prvni->ProjdiVpred(a, pevny, PROJDI_OBA))
            return;
        // The start's record stays the anchor wherever the route comes back to it, also in
        // a stretch after a fixed height: written there, the stretch before it kept the
        // line from the height it held before.
        CVyxTer* start = (priznakPrvniho & TER_INTERPOLACE) && !(priznakPrvniho & TER_PEVNA) ? prvni->GetTer() : nullptr;
        const double vyskaStartu = start ? start->GetVyska(vrstva) : NEZADANO;
        const int32_t priznakStartu = start ? start->GetPriznak(vrstva) : TER_ZADNA;
        for (;;) {
            CVyxBod* b = nullptr;
            if (!a->ProjdiVpred(b, pevny, PROJDI_DRUHY))
                break;
            CVyxBod::fceInterpolujTereny interpolace(vrstva, a, b);
            CVyxBod* konec = nullptr;
            // A route coming back to its anchor (an interpolated first point) meets the
            // anchor's own record inside the stretch: it stays the anchor's height.
            CVyxTer* kotva = a->GetTer();
            const double vyskaKotvy = kotva ? kotva->GetVyska(vrstva) : NEZADANO;
            const int32_t priznakKotvy = kotva ? kotva->GetPriznak(vrstva) : TER_ZADNA;
            a->ProjdiVpred(konec, interpolace, PROJDI_DRUHY);
            if (kotva && (kotva->GetVyska(vrstva) != vyskaKotvy || kotva->GetPriznak(vrstva) != priznakKotvy))
                kotva->SetVyska(vrstva, vyskaKotvy, priznakKotvy);
            if (start && (start->GetVyska(vrstva) != vyskaStartu || start->GetPriznak(vrstva) != priznakStartu))
                start->SetVyska(vrstva, vyskaStartu, priznakStartu);
            a = b;
        }
        // A start without a height that a later stretch gave one (the route back at its
        // first point) anchors the stretch before the first fixed height now: once more.
        if (!(priznakPrvniho & (TER_INTERPOLACE | TER_PEVNA)) && (prvni->GetPriznakTerenu(vrstva) & TER_INTERPOLACE) &&
            !(prvni->GetPriznakTerenu(vrstva) & TER_PEVNA))
            InterpolujTereny(vrstva);
    } catch (const CVyxException& e) {
        UkazVyjimku(e);
    }
}

namespace {

// One route's pass: the interpolation between its anchors, then the derived heights outside
// every stretch between two anchors become none. Answers the records whose height changed
// by more than `prah` (or came or went).
std::unordered_set<const CVyxTer*> PrepocitejTerenyTrasy(CVyxTrasa& trasa, int vrstva, double prah = 0.0,
                                                         const CVyxCut::MapaOdkazuTer* odkazy = nullptr)
{
    // Every point in route order, second terrain points after their owners.
    struct Sber : CVyxBaseUsek::fceBaseBod {
        std::vector<CVyxBod*> body;
        bool operator()(CVyxBod* bod) override
        {
            body.push_back(bod);
            return true;
        }
    } sber;
    trasa.ProjdiBody(sber, ccLomBod | ccTerBod | ccDruhyTerBod);
    std::vector<std::pair<CVyxTer*, double>> pred;
    for (CVyxBod* bod : sber.body)
        if (CVyxTer* ter = bod->GetTer())
            pred.emplace_back(ter, ter->GetVyska(vrstva));
    trasa.InterpolujTereny(vrstva);
    const auto priznak = [vrstva](const CVyxBod* b) { return b->GetPriznakTerenu(vrstva); };
    // The anchors: the fixed points, and the first break point while its height is an
    // interpolated one (as the interpolation at a point takes it).
    std::size_t prvni = sber.body.size();
    for (std::size_t i = 0; i < sber.body.size() && prvni == sber.body.size(); ++i)
        if (priznak(sber.body[i]) & TER_PEVNA)
            prvni = i;
    const bool prvniKotvi = !sber.body.empty() && sber.body.front() == trasa.GetLomy().front() &&
                            (priznak(sber.body.front()) & TER_INTERPOLACE) && !(priznak(sber.body.front()) & TER_PEVNA);
    if (prvniKotvi)
        prvni = 0;
    std::size_t posledni = sber.body.size();   // none
    for (std::size_t i = sber.body.size(); i-- > 0;)
        if (priznak(sber.body[i]) & TER_PEVNA) {
            posledni = i;
            break;
        }
    std::vector<CVyxBod*> osirele;
    for (std::size_t i = 0; i < sber.body.size(); ++i) {
        // The first point's record, where the route comes back to it, stays the anchor.
        if (prvniKotvi && sber.body[i]->GetTer() == sber.body.front()->GetTer())
            continue;
        const int32_t p = priznak(sber.body[i]);
        if (!(p & TER_INTERPOLACE) || (p & TER_PEVNA))
            continue;
        if (i < prvni || posledni == sber.body.size() || i > posledni)
            osirele.push_back(sber.body[i]);
    }
    VymazOdvozeneVysky(osirele, vrstva, odkazy);
    std::unordered_set<const CVyxTer*> zmenene;
    for (const auto& [ter, vyska] : pred)
        if (const double nova = ter->GetVyska(vrstva);
            nova != vyska && (nova == NEZADANO || vyska == NEZADANO || std::abs(nova - vyska) > prah))
            zmenene.insert(ter);
    return zmenene;
}

// Whether the record anchors the route's derived heights: its first break point stands on
// it (before the first fixed height only that point's interpolated height anchors what
// follows it). A record further on that another route's pass changed is one the route
// derives as well, also before its first fixed height: its pass would only write its own
// value back, and the two would take turns.
bool KotviTrasu(CVyxTrasa& trasa, const CVyxTer* zaznam, int vrstva)
{
    const CVyxLomBod* prvni = trasa.GetLomy().empty() ? nullptr : trasa.GetLomy().front();
    return prvni && prvni->GetTer() == zaznam && !(prvni->GetPriznakTerenu(vrstva) & TER_PEVNA);
}

// The start's height at the route's last turns; from four that came closer by the same
// share, the height they lead to (the limit of the steps), written on the start's record.
void KamSeBlizi(std::vector<double>& vysky, CVyxTer& start, int vrstva)
{
    vysky.push_back(start.GetVyska(vrstva));
    if (vysky.size() < 4)
        return;
    const double d1 = vysky[1] - vysky[0], d2 = vysky[2] - vysky[1], d3 = vysky[3] - vysky[2];
    vysky.erase(vysky.begin());
    if (d1 == 0.0 || d2 == 0.0 || d3 == 0.0)
        return;
    const double q1 = d2 / d1, q2 = d3 / d2;
    if (!(std::abs(q2) < 1.0) || std::abs(q2 - q1) > 1e-3 * std::abs(q2) * (1.0 - std::abs(q2)))
        return;
    const double cil = vysky.back() + d3 * q2 / (1.0 - q2);
    if (!std::isfinite(cil) || cil == NEZADANO)
        return;
    start.SetVyska(vrstva, cil, TER_INTERPOLACE);
    vysky.clear();
}

} // namespace

void CVyxTrasa::PrepocitejTereny(int vrstva) { PrepocitejTerenyOd(*this, vrstva, {}); }

namespace {

// Every point of the route in its order, second terrain points after their owners.
struct SberBodu : CVyxBaseUsek::fceBaseBod {
    std::vector<CVyxBod*> body;
    bool operator()(CVyxBod* bod) override
    {
        body.push_back(bod);
        return true;
    }
};

} // namespace

bool CVyxTrasa::MaPevnyTeren(int vrstva)
{
    SberBodu sber;
    ProjdiBody(sber, ccLomBod | ccTerBod | ccDruhyTerBod);
    return std::any_of(sber.body.begin(), sber.body.end(),
                       [vrstva](const CVyxBod* b) { return (b->GetPriznakTerenu(vrstva) & TER_PEVNA) != 0; });
}

void CVyxTrasa::PrepocitejTerenyKolem(CVyxBod* bod, int vrstva, bool jenPred)
{
    if (!bod || m_Lomy.empty() || vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU)
        return;
    SberBodu sber;
    ProjdiBody(sber, ccLomBod | ccTerBod | ccDruhyTerBod);
    const std::vector<CVyxBod*>& body = sber.body;
    const auto misto = std::find(body.begin(), body.end(), bod);
    if (misto == body.end())
        return;
    const std::ptrdiff_t n = std::ptrdiff_t(body.size());
    const std::ptrdiff_t i = misto - body.begin();
    const auto pevny = [&](std::ptrdiff_t k) { return (body[std::size_t(k)]->GetPriznakTerenu(vrstva) & TER_PEVNA) != 0; };
    std::ptrdiff_t pred = i - 1, za = i + 1;
    while (pred >= 0 && !pevny(pred))
        --pred;
    while (za < n && !pevny(za))
        ++za;
    // A fixed height at the point bounds two stretches; -1 and n stand for no fixed height.
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> useky;
    if (pevny(i))
        useky = {{pred, i}, {i, za}};
    else
        useky = {{pred, za}};
    // The first break point's interpolated height anchors what follows it up to the first
    // fixed one, and its record stays where the route comes back to it.
    CVyxLomBod* prvni = m_Lomy.front();
    const bool prvniKotvi = body.front() == prvni && !pevny(0) && (prvni->GetPriznakTerenu(vrstva) & TER_INTERPOLACE);
    // Records another point stands on (another route's, or this route's own second visit):
    // it may derive them from anchors of its own, and their heights stay as they are.
    std::unordered_map<const CVyxTer*, int> pocty;
    {
        struct Cizi : CVyxBaseUsek::fceBaseBod {
            std::unordered_map<const CVyxTer*, int>* zaznamy = nullptr;
            bool operator()(CVyxBod* b) override
            {
                if (b->GetTer())
                    ++(*zaznamy)[b->GetTer()];
                return true;
            }
        } hledani;
        hledani.zaznamy = &pocty;
        const CVyxTer* ter = prvni->GetTer();
        if (CVyxCut* projekt = ter && ter->GetProjekt() ? ter->GetProjekt() : g_pProject)
            projekt->ProjdiBody(hledani, ccLomBod | ccTerBod | ccDruhyTerBod);
    }
    for (const auto& [od, po] : useky) {
        const std::ptrdiff_t mez = jenPred ? std::min(po, i) : po;
        CVyxBod* kotva = od >= 0 ? body[std::size_t(od)] : (prvniKotvi ? prvni : nullptr);
        if (kotva && po < n) {
            // The interpolation of the route's own pass, by station between the anchors; a
            // point on an anchor's record keeps the anchor's height.
            const CVyxBod* b = body[std::size_t(po)];
            const double stA = kotva->GetStaniceni();
            const double hA = kotva->GetVyskaTerenu(vrstva);
            const double delka = b->GetStaniceni() - stA;
            const double sklon = delka != 0.0 ? (b->GetVyskaTerenu(vrstva) - hA) / delka : 0.0;
            for (std::ptrdiff_t k = od + 1; k < mez; ++k) {
                CVyxBod* x = body[std::size_t(k)];
                CVyxTer* ter = x->GetTer();
                if (!ter || pevny(k) || ter == kotva->GetTer() || ter == b->GetTer() || pocty[ter] > 1)
                    continue;
                const double vyska = (x->GetStaniceni() - stA) * sklon + hA;
                const double stara = ter->GetVyska(vrstva);
                ter->SetVyska(vrstva, vyska, vyska == NEZADANO ? TER_ZADNA : TER_INTERPOLACE);
                if (vyska != stara)
                    x->SetModified(ZMENA_BODU_TERENY);
            }
            continue;
        }
        // An anchor on one side only: the heights derived between go, on the records the
        // interpolation above writes (a shared one keeps its height both ways).
        std::vector<CVyxBod*> osirele;
        for (std::ptrdiff_t k = od + 1; k < mez; ++k) {
            CVyxBod* b = body[std::size_t(k)];
            if ((prvniKotvi && b->GetTer() == prvni->GetTer()) || (b->GetTer() && pocty[b->GetTer()] > 1))
                continue;
            if ((b->GetPriznakTerenu(vrstva) & TER_INTERPOLACE) && !pevny(k))
                osirele.push_back(b);
        }
        VymazOdvozeneVysky(osirele, vrstva);
    }
}

namespace {

void PrepocitejTerenyFronty(std::vector<CVyxTrasa*> fronta, int vrstva,
                            const std::unordered_set<const CVyxTer*>& zmenenePredem,
                            const std::unordered_set<const CVyxTer*>& odvozenePredem)
{
    CVyxTrasa& prvni = *fronta.front();
    // A record whose height a pass changed anchors the routes of the other points on it (a
    // mouth or a connection starting on a route's point): they follow, in turn. Routes that
    // share records both ways are taken a few times at most; a route that an anchor changed
    // for after its last turn derives its heights again at the end (it would otherwise keep
    // a line from a height written over since), in rounds below.
    std::unordered_map<const CVyxTrasa*, int> kolikrat;
    std::vector<CVyxTrasa*> odlozene;
    // Every point by its record, built once: the passes change heights only, and each of
    // them clears derived heights and follows changed records through it (walked over the
    // whole project for each, the regeneration at an open took minutes in a large project).
    // The routes on changed records follow in the order the project holds their points, not
    // in the order of the records in memory (two routes deriving one record each their own
    // way leave it to the last, and the same file opened twice differed).
    struct Odkazy : CVyxBaseUsek::fceBaseBod {
        CVyxCut::MapaOdkazuTer mapa;
        std::unordered_map<const CVyxBod*, std::size_t> poradi;
        bool operator()(CVyxBod* bod) override
        {
            if (bod && bod->GetTer()) {
                mapa[bod->GetTer()].push_back(bod);
                poradi.emplace(bod, poradi.size());
            }
            return true;
        }
    } sber;
    // Built when a pass first changes a record: a pass that changes nothing (the usual case
    // of a route's own edit) walks the project no more than it did.
    bool sestaveno = false;
    const auto sestav = [&sber, &sestaveno, &prvni] {
        if (sestaveno)
            return;
        sestaveno = true;
        const CVyxTer* ter = prvni.GetLomy().front()->GetTer();
        if (CVyxCut* projekt = ter && ter->GetProjekt() ? ter->GetProjekt() : g_pProject)
            projekt->ProjdiBody(sber, ccLomBod | ccTerBod | ccDruhyTerBod);
    };
    const auto odkazy = [&sber, &sestaveno]() -> const CVyxCut::MapaOdkazuTer* {
        return sestaveno ? &sber.mapa : nullptr;
    };
    // The points on the changed records, each with its record, in the project's order.
    // (Each point's place looked up once: records shared by many points made the look-ups
    // of every comparison the larger part of a copy over a whole network.)
    const auto bodyZmenenych = [&sber, &sestav](const std::unordered_set<const CVyxTer*>& zmenene) {
        std::vector<std::tuple<std::size_t, const CVyxTer*, CVyxBod*>> v;
        if (zmenene.empty())
            return v;
        sestav();
        for (const CVyxTer* ter : zmenene)
            if (const auto it = sber.mapa.find(const_cast<CVyxTer*>(ter)); it != sber.mapa.end())
                for (CVyxBod* b : it->second)
                    v.emplace_back(sber.poradi.at(b), ter, b);
        std::sort(v.begin(), v.end(),
                  [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
        return v;
    };
    while (!fronta.empty()) {
        CVyxTrasa* trasa = fronta.front();
        fronta.erase(fronta.begin());
        if (trasa->GetLomy().empty())
            continue;
        if (++kolikrat[trasa] > 3) {
            odlozene.erase(std::remove(odlozene.begin(), odlozene.end(), trasa), odlozene.end());
            odlozene.push_back(trasa);
            continue;
        }
        std::unordered_set<const CVyxTer*> zmenene = PrepocitejTerenyTrasy(*trasa, vrstva, 0.0, odkazy());
        // What the caller changed before this route's own pass counts as changed by it.
        if (trasa == &prvni && kolikrat[trasa] == 1) {
            zmenene.insert(zmenenePredem.begin(), zmenenePredem.end());
            zmenene.insert(odvozenePredem.begin(), odvozenePredem.end());
        }
        if (zmenene.empty())
            continue;
        // A record the caller changed (a height copied or cleared there) is an anchor of
        // every route on it, wherever it stands on them.
        const bool predem = trasa == &prvni && kolikrat[trasa] == 1;
        for (const auto& [poradi, ter, b] : bodyZmenenych(zmenene))
            if (CVyxTrasa* t = b->GetTrasa();
                t && t != trasa && std::find(fronta.begin(), fronta.end(), t) == fronta.end() &&
                ((predem && zmenenePredem.count(ter)) || KotviTrasu(*t, ter, vrstva)))
                fronta.push_back(t);
    }
    // Routes that anchor one another (each starts on a point the other derives before its
    // first fixed height) come closer to their common heights with every round: the routes
    // whose first point a round moved follow in the next one, until none moves by more than
    // a rounding, a bounded number of times.
    // Each turn of such a ring is the same step, linear in the heights: where a route's start
    // came closer by the same share in its last turns, its height goes where that share
    // leads (starts a few centimetres apart before typed heights far on come a
    // ten-thousandth of the way a turn, and the rounds ran out long before).
    std::vector<CVyxTrasa*> kolo = std::move(odlozene);
    std::unordered_map<const CVyxTrasa*, std::vector<double>> starty;
    for (int n = 0; n < 100 && !kolo.empty(); ++n) {
        std::vector<CVyxTrasa*> dalsi;
        for (CVyxTrasa* trasa : kolo) {
            if (CVyxTer* start = trasa->GetLomy().empty() ? nullptr : trasa->GetLomy().front()->GetTer();
                start && KotviTrasu(*trasa, start, vrstva) && start->GetPriznak(vrstva) == TER_INTERPOLACE &&
                start->GetVyska(vrstva) != NEZADANO)
                KamSeBlizi(starty[trasa], *start, vrstva);
            const std::unordered_set<const CVyxTer*> zmenene = PrepocitejTerenyTrasy(*trasa, vrstva, 1e-9, odkazy());
            for (const auto& [poradi, ter, b] : bodyZmenenych(zmenene))
                if (CVyxTrasa* t = b->GetTrasa(); t && t != trasa && !t->GetLomy().empty() &&
                                                  std::find(dalsi.begin(), dalsi.end(), t) == dalsi.end() &&
                                                  KotviTrasu(*t, ter, vrstva))
                    dalsi.push_back(t);
        }
        kolo = std::move(dalsi);
    }
}

} // namespace

void PrepocitejTerenyOd(CVyxTrasa& prvni, int vrstva, const std::unordered_set<const CVyxTer*>& zmenenePredem,
                        const std::unordered_set<const CVyxTer*>& odvozenePredem)
{
    if (prvni.GetLomy().empty() || vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU)
        return;
    PrepocitejTerenyFronty({&prvni}, vrstva, zmenenePredem, odvozenePredem);
}

void PrepocitejTerenyTras(const std::vector<CVyxTrasa*>& trasy, int vrstva)
{
    if (vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU)
        return;
    std::vector<CVyxTrasa*> fronta;
    for (CVyxTrasa* trasa : trasy)
        if (trasa && !trasa->GetLomy().empty() && std::find(fronta.begin(), fronta.end(), trasa) == fronta.end())
            fronta.push_back(trasa);
    if (!fronta.empty())
        PrepocitejTerenyFronty(std::move(fronta), vrstva, {}, {});
}

void CVyxTrasa::InterpolujVsechnyTereny()
{
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        InterpolujTereny(vrstva);
}

void CVyxTrasa::VymazVyskyTerenu(int vrstva, int32_t maska)
{
    if (vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU)
        return;
    bool zmena = false;
    bool kotvy = false;
    std::unordered_set<const CVyxTer*> vymazane;
    kazdyBod(m_Lomy, [&](CVyxBod* bod) {
        CVyxTer* ter = bod->GetTer();
        if (ter && (ter->GetPriznak(vrstva) & maska)) {
            kotvy = kotvy || ter->IsPevna(vrstva);
            if (ter->GetVyska(vrstva) != NEZADANO)
                vymazane.insert(ter);
            ter->SetVyska(vrstva, NEZADANO, TER_ZADNA);
            zmena = true;
        }
    });
    if (zmena)
        SetModified(ZMENA_HODNOTY);
    // What cleared fixed heights anchored follows what is left (cleared derived heights
    // stay cleared), also on the other routes standing on the cleared records (a
    // connection starting at a joint of this route).
    if (kotvy)
        PrepocitejTerenyOd(*this, vrstva, vymazane);
}

void CVyxTrasa::VymazPridaneBody(int32_t puvod)
{
    for (CVyxLomBod* lom : m_Lomy)
        if (CVyxUsek* usek = lom->GetVlastniUsek())
            usek->VymazPridaneBody(puvod);
    // The points that went may have anchored heights of any layer.
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        PrepocitejTereny(vrstva);
}

// ---------------------------------------------------------------------------------------
// Highlighting

void CVyxTrasa::UkazVSituaci(bool zoom, int)
{
    // The extent as the points lie now: not every step that makes or moves points keeps it.
    PrepocitejRozsah();
    Zoomuj(zoom ? 1 : 0);
    UkazTrasu(-1, 1);
}

void CVyxTrasa::UkazTrasu(int barva, int faktorSirky)
{
    if (barva == -1)
        barva = IsTypSite(8) ? 1 : 5;
    std::vector<cad::Point3d> body;
    std::vector<double> vydute;
    for (const CVyxLomBod* lom : m_Lomy) {
        body.push_back(Bod3d(lom->GetPoloha()));
        vydute.push_back(lom->GetDalsi() ? vyduti(lom->GetVlastniUsek()) : 0.0);
    }
    if (body.size() >= 2)
        NakresliDocasnouPolylinii(body, vydute, barva, faktorSirky);
    for (CVyxLomBod* lom : m_Lomy) {
        if (lom->MaSachtu() && lom->GetSachta())
            NakresliDocasnyKruh(Bod3d(lom->GetPoloha()), lom->GetSachta()->GetPrumer(), barva, 40);
        else
            NakresliDocasnyCtverec(lom->GetPoloha(), barva);
    }
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().setStatusText(-1, GetNazev());
    const cad::Point2d stred((m_LevyDolni.x + m_PravyHorni.x) / 2.0, (m_LevyDolni.y + m_PravyHorni.y) / 2.0);
    NastavKurzorNaBod(Bod3d(stred));
}

void CVyxTrasa::UkazUsekTrasy(double odStaniceni, double doStaniceni, int barva)
{
    SeznamLomu::iterator prvni, posledni;
    if (!NajdiUsekStaniceni(odStaniceni, prvni) || !NajdiUsekStaniceni(doStaniceni, posledni))
        VYX_THROW("Zjištěna nehomogenita v datech, proveďte regeneraci");
    const cad::Point2d zacatek = (*prvni)->GetVlastniUsek()->GetBodNaStaniceni(odStaniceni);
    const cad::Point2d konec = (*posledni)->GetVlastniUsek()->GetBodNaStaniceni(doStaniceni);
    std::vector<cad::Point3d> body{Bod3d(zacatek)};
    std::vector<double> vydute{0.0};
    if (std::distance(m_Lomy.begin(), prvni) < std::distance(m_Lomy.begin(), posledni)) {
        for (auto it = std::next(prvni);; ++it) {
            body.push_back(Bod3d((*it)->GetPoloha()));
            vydute.push_back(vyduti((*it)->GetVlastniUsek()));
            if (it == posledni)
                break;
        }
    }
    body.push_back(Bod3d(konec));
    vydute.push_back(0.0);
    PrepocitejRozsah();
    Zoomuj(ZoomovatNaObjekt() ? 1 : 0);
    NakresliDocasnouPolylinii(body, vydute, barva, 1);
    NakresliDocasnyCtverec(zacatek, barva);
    NakresliDocasnyCtverec(konec, barva);
}

// ---------------------------------------------------------------------------------------
// Shared helpers

void OddelTisice(const wchar_t* text, wchar_t* buffer)
{
    std::size_t zapsano = 0;
    auto pis = [&](wchar_t c) {
        if (zapsano >= 29)
            throw CVyxException("Překročena velikost předaného bufferu", __LINE__, "_Spolecny/CVyxFunkce");
        buffer[zapsano++] = c;
        buffer[zapsano] = L'\0';
    };
    buffer[0] = L'\0';
    const std::wstring_view t(text ? text : L"");
    std::size_t i = 0;
    if (!t.empty() && (t[0] == L'+' || t[0] == L'-'))
        pis(t[i++]);
    const std::size_t oddelovac = t.find_last_of(L".,");
    const std::size_t konecCele = oddelovac == std::wstring_view::npos || oddelovac < i ? t.size() : oddelovac;
    const std::size_t delkaCele = konecCele - i;
    for (std::size_t k = 0; k < delkaCele; ++k) {
        if (k > 0 && (delkaCele - k) % 3 == 0)
            pis(L' ');
        pis(t[i + k]);
    }
    if (konecCele == t.size())
        return;
    pis(t[konecCele]);
    for (std::size_t k = konecCele + 1; k < t.size(); ++k) {
        if (k > konecCele + 1 && (k - konecCele - 1) % 3 == 0)
            pis(L' ');
        pis(t[k]);
    }
}

double NejnizsiTeren(const CVyxTer& teren, const std::set<int32_t>& zobrazene)
{
    double nejnizsi = NEZADANO;
    for (int32_t vrstva : zobrazene) {
        if (vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU)
            continue;
        const double vyska = teren.GetVyska(vrstva);
        if (vyska != NEZADANO && (nejnizsi == NEZADANO || vyska < nejnizsi))
            nejnizsi = vyska;
    }
    return nejnizsi;
}

double NejnizsiTeren(const CVyxTer& teren)
{
    return NejnizsiTeren(teren, ZobrazeneVrstvyTerenu());
}

double NejnizsiTeren(const CVyxBod* bod)
{
    return bod && bod->GetTer() ? NejnizsiTeren(*bod->GetTer()) : NEZADANO;
}
