/*
 * Turns lines picked in the drawing into routes of a network and into service connections joined
 * to its sections. VyberCar flattens the picked entities to plan segments in m_Cary, the list that
 * the rest works on and uses up. For routes, TrasyZCar merges collinear lines, cuts them at
 * crossings and then walks them from starts the user picks, and each walk takes its lines off the
 * list. BuildConnections looks for a joint on the network for each line, chains the remaining
 * lines onto the ones that found one, and creates the connections last. Questions about a point go
 * through m_Kandidati, which has to be refilled before each of them.
 */
#include "_Cut/CVyxAutoTrasa.h"

#include "_Base/VyxTitulek.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/VyxDraw.h"

#include "cad/Entities.h"
#include "host/Host.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// A pick that the user makes among the candidates, with the monitor on the document for
// the prompt.
bool vyberZKandidatu(CVyxPointMonitor& monitor, cad::Point2d& bod, const wchar_t* vyzva,
                     const cad::Point2d* kurzor = nullptr)
{
    // Without a host or candidates nothing is asked; in this case, as after a cancelled prompt,
    // `bod` keeps its old value.
    host::Host* h = host::Host::instanceOrNull();
    if (!h || monitor.m_Kandidati.empty())
        return false;
    host::PromptResult<cad::Point3d> odpoved;
    {
        // The monitor is attached only for this inner block, so it is off the document again
        // before the answer is evaluated.
        host::MonitorScope rozsah(host::currentDocument(), monitor);
        if (kurzor)
            NastavKurzorNaBod(cad::Point3d(kurzor->x, kurzor->y, 0.0));
        odpoved = h->editor().getPoint(vyzva, host::InputNoEmpty | host::InputPlan);
    }
    if (!odpoved.ok())
        return false;
    // The result is the candidate the monitor finds for the pick, not the picked position itself.
    // Callers rely on that when they look the point up among their own lines or joints.
    bod = monitor.NajdiNejblizsiBod(BodVPlanu(odpoved.value)).bod;
    return true;
}

// A split point of one line: ordered by its distance from the line's start, one within the
// settings' tolerance of another is the same point.
struct BodRozdeleni {
    cad::Point2d bod;
    double vzdalenost;
};
// A strict order with a dead band: two distances closer than TOLERANCE_BODU are equal for the set,
// so the later insert is dropped and the first point stays. Without the band, two lines ending at
// nearly the same spot would cut a tiny piece between them.
struct MensiRozdeleni {
    bool operator()(const BodRozdeleni& a, const BodRozdeleni& b) const
    {
        return a.vzdalenost < b.vzdalenost - TOLERANCE_BODU;
    }
};

} // namespace

// A CVyxLine holds its ends twice, in its own fields and in its cad::Line2d base. Both are set
// here together, because the crossing search intersects the base while the walks and the distance
// tests read the fields; changing one alone would make them disagree.
void NastavCaru(CVyxLine& cara, const cad::Point2d& zacatek, const cad::Point2d& konec)
{
    cara.m_Zacatek = zacatek;
    cara.m_Konec = konec;
    static_cast<cad::Line2d&>(cara) = cad::Line2d(zacatek, konec);
}

// ---------------------------------------------------------------- the line reader

VyberCar::VyberCar(host::SelectionSet vyber) : m_Vyber(std::move(vyber)) {}

VyberCar::~VyberCar() = default;

// Adds the lines of the whole selection to m_Cary without clearing it first. The result is the
// number of picks, not of lines: a pick that gives no line still counts, so callers test m_Cary
// itself.
int VyberCar::Nacti()
{
    const int n = static_cast<int>(m_Vyber.length());
    cad::Database& db = PracovniDatabaze();
    for (int i = 0; i < n; ++i) {
        const host::PickedEntity& pick = m_Vyber.at(std::size_t(i));
        if (pick.innermost.isNull() || pick.innermost == pick.entity) {
            NactiCaryZEntity(pick.entity, *this);
            continue;
        }
        // A nested pick: the innermost entity where its references show it.
        cad::Matrix3d m = cad::Matrix3d::identity();
        // One container that cannot be opened drops the whole pick: a matrix missing one of its
        // factors would put the lines in the wrong place.
        bool platna = true;
        for (cad::ObjectId k : pick.containers) {
            cad::BlockReference* ref = nullptr;
            if (db.open(k, cad::OpenMode::Read, ref) != cad::Status::Success) {
                TiskniNaPrikazovyRadek(L"\nNepodařilo se otevřít entitu ke čtení");
                platna = false;
                break;
            }
            // Each further container multiplies from the left. For containers A, B the result is B
            // * A, so a point goes through A first and B second; the list therefore has to run
            // from the innermost reference outward.
            m = ref->blockTransform() * m;
            ref->close();
        }
        if (platna)
            NactiCaryZEntity(pick.innermost, *this, &m);
    }
    m_Vyber.clear();
    return n;
}

// Appends the straight segments of one entity to the reader's list, dropped to plan and tagged
// with the entity's id. Segments whose ends coincide in plan are left out, since they have no
// direction for the collinearity and crossing tests.
void NactiCaryZEntity(cad::ObjectId id, VyberCar& zaznam, const cad::Matrix3d* transformace)
{
    cad::Database* db = id.database();
    cad::Entity* e = nullptr;
    if (!db || db->open(id, cad::OpenMode::Read, e) != cad::Status::Success) {
        TiskniNaPrikazovyRadek(L"\nNepodařilo se otevřít entitu ke čtení");
        return;
    }
    const cad::Tolerance tol(TolerancePodleJednotek(*db));
    if (cad::isExactly<cad::Line>(e)) {
        auto* l = static_cast<cad::Line*>(e);
        cad::Point3d z = l->startPoint(), k = l->endPoint();
        if (transformace) {
            z = *transformace * z;
            k = *transformace * k;
        }
        // Compared in plan: an upright line would be a line of length 0.
        if (!BodVPlanu(z).isEqualTo(BodVPlanu(k), tol))
            zaznam.m_Cary.emplace_back(BodVPlanu(z), BodVPlanu(k), id);
    } else if (cad::isExactly<cad::Polyline>(e)) {
        auto* p = static_cast<cad::Polyline*>(e);
        const std::size_t n = p->vertexCount();
        for (std::size_t j = 0; j < n; ++j) {
            // Arc segments are passed over, not approximated, so a polyline with arcs gives lines
            // with gaps between them.
            if (p->segmentType(j) != cad::Polyline::SegmentType::Line)
                continue;
            const cad::Point2d a = TransformujDoPlanu(transformace, p->pointAt(j), p->elevation());
            // The remainder closes the loop: with 4 vertices, segment 3 runs from vertex 3 back to
            // vertex 0. Whether the last vertex starts a segment at all is decided by segmentType
            // above.
            const cad::Point2d b = TransformujDoPlanu(transformace, p->pointAt((j + 1) % n), p->elevation());
            if (!a.isEqualTo(b, tol))
                zaznam.m_Cary.emplace_back(a, b, id);
        }
    } else {
        TiskniNaPrikazovyRadek(L"\n Vybraná entita není an polyline (2Dkřivka), ani úsečka ani reference bloku / Xref");
    }
    // All branches above fall through to here, the unsupported entity included, so whatever was
    // opened is closed.
    e->close();
}

// Folds each line into the later lines it touches and then drops it. Chains close step by step:
// with 0–4, 4–7 and 7–10 on one axis, the first makes the second 0–7, that one makes the third
// 0–10, and only the third remains. A line touching two later ones widens both, and these then
// overlap and merge in their own turn.
void SlucKolinearniCary(std::vector<CVyxLine>& cary)
{
    std::vector<bool> vypustit(cary.size(), false);
    for (std::size_t i = 0; i < cary.size(); ++i) {
        const CVyxLine I = cary[i];
        const cad::Vector2d smerI = I.m_Konec - I.m_Zacatek;
        for (std::size_t j = i + 1; j < cary.size(); ++j) {
            CVyxLine& L = cary[j];
            // Lines that share a stretch or meet end to end, in either order of the list;
            // lines a gap apart stay apart.
            if (!JsouKolinearniSeStykem(L, I))
                continue;
            cad::Point2d z = L.m_Zacatek, k = L.m_Konec;
            // Both lines have to run the same way before their starts and ends can be compared.
            if (!(k - z).isCodirectionalTo(smerI, L.m_Tol))
                std::swap(z, k);
            // The farther end wins on each side, and the start is measured from the end already
            // updated. With L = 3–5 and I = 0–10, 2 < 7 moves the end to 10, then 7 < 10 moves the
            // start to 0.
            if (z.distanceTo(k) < z.distanceTo(I.m_Konec))
                k = I.m_Konec;
            if (k.distanceTo(z) < k.distanceTo(I.m_Zacatek))
                z = I.m_Zacatek;
            NastavCaru(L, z, k);
            // The line is marked, not erased, so the indices of both loops stay valid.
            vypustit[i] = true;
        }
    }
    std::vector<CVyxLine> zbyle;
    zbyle.reserve(cary.size());
    for (std::size_t i = 0; i < cary.size(); ++i)
        if (!vypustit[i])
            zbyle.push_back(cary[i]);
    cary = std::move(zbyle);
}

// ---------------------------------------------------------------- automatic routes

CVyxAutoTrasa::CVyxAutoTrasa() = default;
CVyxAutoTrasa::~CVyxAutoTrasa() = default;

// The leading :: is needed: without it the name would find this method, not the free function.
void CVyxAutoTrasa::SlucKolinearniCary() { ::SlucKolinearniCary(m_Zaznam.m_Cary); }

// Works in two phases: it first collects the cut points of each line, then cuts. The list does not
// change in the first phase, so the indices kept in `mapa` hold. Each pair is visited both ways
// round, and a visit cuts line `a` alone; `b` gets its cut when the roles are swapped.
void CVyxAutoTrasa::RozdelKrizeniCar()
{
    auto& cary = m_Zaznam.m_Cary;
    const std::size_t n = cary.size();
    const cad::Tolerance& tolN = ToleranceBodu();
    std::map<std::size_t, std::set<BodRozdeleni, MensiRozdeleni>> mapa;
    std::vector<std::pair<cad::Point2d, bool>> odpovedi;
    const auto rozdel = [&](std::size_t i, const cad::Point2d& p) {
        mapa[i].insert(BodRozdeleni{p, p.distanceTo(cary[i].m_Zacatek)});
    };
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) {
            if (a == b)
                continue;
            const CVyxLine& A = cary[a];
            const CVyxLine& B = cary[b];
            // An end of B resting on A is a branch already drawn as such, so A is cut there
            // without a question.
            if (JeBodNaUsecce(A.m_Zacatek, A.m_Konec, B.m_Zacatek, false, tolN)) {
                rozdel(a, B.m_Zacatek);
                continue;
            }
            if (JeBodNaUsecce(A.m_Zacatek, A.m_Konec, B.m_Konec, false, tolN)) {
                rozdel(a, B.m_Konec);
                continue;
            }
            // The same pair gives the same point either way round.
            const CVyxLine& prvni = a < b ? A : B;
            const CVyxLine& druha = a < b ? B : A;
            const auto x = static_cast<const cad::Line2d&>(prvni).intersectWith(druha, A.m_Tol);
            // The crossing comes from the Line2d bases, so it counts only if it lies on both
            // stretches.
            if (!x || !JeBodNaUsecce(A.m_Zacatek, A.m_Konec, *x, false, A.m_Tol) ||
                !JeBodNaUsecce(B.m_Zacatek, B.m_Konec, *x, false, A.m_Tol))
                continue;
            // The answer is remembered by point. A pair comes round twice, and a third line may
            // pass through the same crossing, yet the user is asked once and all the lines there
            // get the same answer.
            auto it = std::find_if(odpovedi.begin(), odpovedi.end(),
                                   [&](const auto& o) { return o.first.isEqualTo(*x, cad::Tolerance::global()); });
            bool ano;
            if (it != odpovedi.end()) {
                ano = it->second;
            } else {
                ano = RozdelitKrizeni(*x);
                odpovedi.emplace_back(*x, ano);
            }
            if (ano)
                rozdel(a, *x);
        }
    }
    for (auto& [i, body] : mapa) {
        if (body.empty())
            continue;
        // A copy is needed: the line's end is overwritten below, and appending may move the whole
        // list in memory.
        const cad::Point2d konec = cary[i].m_Konec;
        std::vector<cad::Point2d> s;
        for (const BodRozdeleni& b : body)
            s.push_back(b.bod);
        cary.emplace_back(s.back(), konec);
        NastavCaru(cary[i], cary[i].m_Zacatek, s.front());
        for (std::size_t k = 0; k + 1 < s.size(); ++k)
            cary.emplace_back(s[k], s[k + 1]);
    }
}

bool CVyxAutoTrasa::RozdelitKrizeni(const cad::Point2d& bod)
{
    host::Host* h = host::Host::instanceOrNull();
    if (h)
        h->editor().regen();
    NakresliDocasnyCtverec(bod, 2);
    // The window is repainted before the message box, which holds up the code until it is
    // answered, so that the marked crossing can be seen meanwhile.
    if (h)
        h->documents().mainWindow().redraw();
    const bool ano = ui::messageBox(nullptr, L"Bylo nalezeno křížení tras\nrozdělit a nastavit jako odbočky?",
                                    TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question) == ui::IdYes;
    if (h)
        h->editor().redraw();
    return ano;
}

// Fills m_Kandidati with the ends that no other line end meets. For lines A–B and B–C the ends are
// A, B, B, C, so A and C are free. If each end meets another, the result is empty, which
// PostavTrasy handles.
void CVyxAutoTrasa::NajdiVolneKonce()
{
    m_Kandidati.clear();
    struct Konec {
        cad::Point2d bod;
        bool volny;
    };
    std::vector<Konec> konce;
    const auto zapocti = [&](const cad::Point2d& p) {
        for (Konec& k : konce)
            if (k.bod.isEqualTo(p, ToleranceBodu())) {
                // The entry stays in the list as not free; if it were removed, a third line ending
                // here would count as a free end again.
                k.volny = false;
                return;
            }
        konce.push_back({p, true});
    };
    for (const CVyxLine& c : m_Zaznam.m_Cary) {
        zapocti(c.m_Zacatek);
        zapocti(c.m_Konec);
    }
    for (const Konec& k : konce)
        if (k.volny)
            m_Kandidati.push_back(CVyxKandidat{k.bod, 0.0, L""});
}

bool CVyxAutoTrasa::VyberBod(cad::Point2d& bod, const wchar_t* vyzva)
{
    CVyxPointMonitor monitor(nullptr, 0);
    for (const CVyxKandidat& k : m_Kandidati)
        monitor.m_Kandidati.push_back(KandidatMonitoru{k.poloha, k.popis});
    return vyberZKandidatu(monitor, bod, vyzva);
}

// Asks which of the lines leaving a fork continues the route, and returns its index in m_Cary or
// ZADNA. The lines must already start at the fork, because their m_Konec is offered as the far
// end; VytvorJednuTrasu turns them first. If two ways share a far end, the first in `indexy` is
// taken.
std::size_t CVyxAutoTrasa::VyberHlavniTrasu(const cad::Point2d& rozcesti, const std::vector<std::size_t>& indexy)
{
    const auto& cary = m_Zaznam.m_Cary;
    m_Kandidati.clear();
    CVyxDirectionMonitor monitor(nullptr, rozcesti.x, rozcesti.y);
    for (std::size_t i : indexy) {
        m_Kandidati.push_back(CVyxKandidat{cary[i].m_Konec, 0.0, L""});
        monitor.m_Kandidati.push_back(KandidatMonitoru{cary[i].m_Konec, L""});
    }
    cad::Point2d bod;
    if (!vyberZKandidatu(monitor, bod, L"\nVyber hlavní trasu:", &rozcesti))
        return ZADNA;
    for (std::size_t i : indexy)
        if (cary[i].m_Konec.isEqualTo(bod, cad::Tolerance::global()))
            return i;
    return ZADNA;
}

CVyxTrasa* CVyxAutoTrasa::VytvorJednuTrasu(const cad::Point2d& zacatek, CVyxSit& sit, bool odUzivatele,
                                           std::vector<cad::Point2d>& rozcesti)
{
    // The walk comes first, the route after it: a start that takes no line (a fork whose
    // ways were all used before its turn, a ring's start met again, a cancelled choice at
    // the start) makes no route. A route of its one point, flagged as a mouth, flowed into
    // nothing, and the linking of the route ends reported a fault of the branches.
    std::vector<cad::Point2d> body{zacatek};
    auto& cary = m_Zaznam.m_Cary;
    const cad::Tolerance& gTol = cad::Tolerance::global();
    try {
        cad::Point2d p = zacatek;
        // Every step takes one line off the list, so the walk ends.
        for (;;) {
            std::vector<std::size_t> cesty;
            for (std::size_t i = 0; i < cary.size(); ++i) {
                // Lines that end here are turned round, so all the ways leave from p and m_Konec
                // is the next point. The turn stays in the list even for ways not chosen, which
                // does no harm, as they are turned again if met from the other side.
                if (cary[i].m_Konec.isEqualTo(p, gTol))
                    ObratCaru(cary[i]);
                if (cary[i].m_Zacatek.isEqualTo(p, gTol))
                    cesty.push_back(i);
            }
            if (cesty.empty())
                break;
            std::size_t vybrana = cesty.front();
            if (cesty.size() > 1) {
                // The fork is recorded before the choice, so the ways left over get their turn
                // later. With three ways, this route takes one; the route started here next asks
                // about the other two and records the fork again, and a third start takes the last
                // without asking. If the choice is cancelled in mid-route, the route ends here and
                // the fork stays recorded.
                rozcesti.push_back(p);
                vybrana = VyberHlavniTrasu(p, cesty);
                if (vybrana == ZADNA || vybrana >= cary.size()) {
                    // A fork whose turn this route is would be asked about without end.
                    if (body.size() < 2)
                        rozcesti.pop_back();
                    break;
                }
            }
            // The next point is read before the erase. The erase shifts the later indices, which
            // is why `cesty` is built anew at each step.
            p = cary[vybrana].m_Konec;
            body.push_back(p);
            cary.erase(cary.begin() + std::ptrdiff_t(vybrana));
        }
    } catch (...) {
        // What was walked until the prompt failed is built.
        if (body.size() > 1)
            PostavTrasu(body, sit, odUzivatele);
        throw;
    }
    if (body.size() < 2)
        return nullptr;
    return PostavTrasu(body, sit, odUzivatele);
}

// Creates the route from at least two points and adds it to the network. With a single point the
// start and end flags would land on the same break point; VytvorJednuTrasu checks the count before
// it calls.
CVyxTrasa* CVyxAutoTrasa::PostavTrasu(const std::vector<cad::Point2d>& body, CVyxSit& sit, bool odUzivatele)
{
    std::wstring nazev, predpona, popis, so;
    // The routes of one drawing are one pipe: those from its forks flow as the first does.
    // Made gravity routes in a pressure sewer, they were labelled as gravity sewers and
    // the network's change of material or size passed them over.
    int32_t typProudeni = m_TypProudeni.value_or(sit.GetPodtypSite());
    // The given name and texts serve one route, and the reset makes the following ones take
    // generated names. Their flow type still comes from the first, through m_TypProudeni.
    if (m_Prvni) {
        // The number the given name stands for is taken as for a route entered by points.
        sit.DalsiNazevTrasy(true);
        nazev = m_Prvni->nazev;
        predpona = m_Prvni->predpona;
        popis = m_Prvni->popis;
        so = m_Prvni->so;
        typProudeni = m_Prvni->typProudeni;
        m_TypProudeni = typProudeni;
        m_Prvni.reset();
    } else {
        sit.NovyNazevTrasy(nazev, predpona, true);
    }
    auto* trasa = new CVyxTrasa(&sit, nazev, predpona, typProudeni, sit.GetRez(), popis, so);
    try {
        sit.PridejTrasu(trasa);
    } catch (...) {
        // The route belongs to this method until the network has accepted it, so a failed insert
        // has to free it here.
        delete trasa;
        throw;
    }
    CVyxLomBod* prvni = trasa->PridejLom(body.front());
    // A start picked by the user is a free beginning; a route started at a fork begins with a
    // mouth at the route it leaves.
    prvni->SetPriznaky(prvni->GetPriznaky() | (odUzivatele ? LOM_VOLNY_ZACATEK : LOM_USTI));
    for (std::size_t i = 1; i < body.size(); ++i)
        trasa->PridejLom(body[i]);
    CVyxLomBod* posledni = trasa->GetPosledniBod();
    posledni->SetPriznaky(posledni->GetPriznaky() | LOM_KONEC);
    // Stationing and numbering run over the finished chain, so they follow the last added point.
    trasa->PrepocitejStaniceni();
    trasa->PrecislujLomy();
    sit.PrepocitejRozsah();
    return trasa;
}

// Builds the route from the picked start and then those from the forks met on the way. If the
// first route records F1 and F2 and the route from F1 records G, the order is F1, G, F2. A fork
// with no line left makes no route, and its empty frame is popped on the next pass.
void CVyxAutoTrasa::VytvorTrasuZCar(const cad::Point2d& zacatek, CVyxSit& sit, bool odUzivatele)
{
    // The forks of each route wait on their own frame; the frame on top is worked off
    // first, so routes come in the order a depth-first recursion would make them.
    struct Ramec {
        std::vector<cad::Point2d> rozcesti;
        std::size_t dalsi = 0;
    };
    std::vector<Ramec> zasobnik(1);
    VytvorJednuTrasu(zacatek, sit, odUzivatele, zasobnik.back().rozcesti);
    while (!zasobnik.empty()) {
        Ramec& ramec = zasobnik.back();
        if (ramec.dalsi >= ramec.rozcesti.size()) {
            zasobnik.pop_back();
            continue;
        }
        // The fork is copied and the counter moved on before the push below, which may move the
        // frames and leave `ramec` dangling.
        const cad::Point2d rozcesti = ramec.rozcesti[ramec.dalsi++];
        Ramec novy;
        VytvorJednuTrasu(rozcesti, sit, false, novy.rozcesti);
        zasobnik.push_back(std::move(novy));
    }
}

// Each pass handles one start together with all that branches from it, so separate groups of lines
// are asked about one after another. Cancelling the pick ends the work and leaves the remaining
// lines in the list.
void CVyxAutoTrasa::PostavTrasy(CVyxSit& sit)
{
    auto& cary = m_Zaznam.m_Cary;
    while (!cary.empty()) {
        NajdiVolneKonce();
        // Closed rings have no free end: any end of a line can start the route.
        if (m_Kandidati.empty())
            for (const CVyxLine& c : cary)
                m_Kandidati.push_back(CVyxKandidat{c.m_Zacatek, 0.0, L""});
        cad::Point2d zacatek;
        if (!VyberBod(zacatek, L"\nVyber počátek celé trasy:"))
            break;
        const std::size_t pred = cary.size();
        VytvorTrasuZCar(zacatek, sit, true);
        // A start that took no line (a pick beside every line, a cancelled fork at the
        // start) would be asked for again and again.
        if (cary.size() == pred)
            break;
    }
}

// Builds the routes and returns how many children the network has up to and including the one that
// was last before the call. That child is found again by its pointer, so the count is right even
// if new routes were placed ahead of it. A network that was empty gives 0.
std::size_t CVyxAutoTrasa::TrasyZCar(CVyxSit& sit)
{
    const auto& potomci = sit.GetPotomci();
    const CVyxBaseCont* posledniPred = potomci.empty() ? nullptr : std::prev(potomci.end())->second;

    // The merge has to come before the cutting: it joins collinear lines that meet end to end, so
    // run afterwards it would undo the cuts.
    SlucKolinearniCary();
    RozdelKrizeniCar();
    PostavTrasy(sit);
    // Lines the user left unused are dropped, or they would mix with the next selection.
    m_Zaznam.m_Cary.clear();

    std::size_t pozice = 0;
    if (posledniPred) {
        for (const auto& [nazev, potomek] : potomci) {
            ++pozice;
            if (potomek == posledniPred)
                break;
        }
    }
    return pozice;
}

// The exits without lines return the full count of children, the same value that TrasyZCar gives
// when no route comes of the lines.
std::size_t CVyxAutoTrasa::RoutesFromLines(CVyxSit& sit)
{
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return sit.GetPotomci().size();
    host::SelectionResult r = h->editor().select(host::SelectionMode::Ordinary, {L"LINE", L"LWPOLYLINE"},
                                                 L"\nVyber jednu nebo více propojených tras (úsečky nebo polyline): ");
    if (r.status != host::Result::Normal || r.set.empty())
        return sit.GetPotomci().size();
    m_Zaznam.m_Vyber = std::move(r.set);
    m_Zaznam.Nacti();
    if (m_Zaznam.m_Cary.empty())
        return sit.GetPotomci().size();
    return TrasyZCar(sit);
}

// ---------------------------------------------------------------- service connections

CVyxAutoTrasa::fceHledejNapojeni::fceHledejNapojeni(const CVyxLine& usecka) : m_Usecka(usecka) {}

// Tests one section against the line and collects the joint where they meet. It answers false in
// one case, when the line overlaps a section of an existing connection; joints found before that
// stay collected. Sections of connections offer no joint of their own.
bool CVyxAutoTrasa::fceHledejNapojeni::operator()(CVyxUsek* usek)
{
    if (!usek || !usek->GetLomBod() || !usek->GetKoncovyBod())
        return true;
    const cad::Point2d a = usek->GetPocatek(), b = usek->GetKonec();
    CVyxTrasa* trasa = usek->GetLomBod()->GetTrasa();
    if (trasa && trasa->JeDruhu(ccPripojka)) {
        if (a.isEqualTo(b, cad::Tolerance::global()))
            return true;
        const CVyxLine cara(a, b);
        return !JsouKolinearniSPrekryvem(m_Usecka, cara);
    }
    const cad::Tolerance& tolN = ToleranceBodu();
    cad::Point2d x;
    if (a.isEqualTo(b, cad::Tolerance::global()) || m_Usecka.m_Zacatek.isEqualTo(m_Usecka.m_Konec, cad::Tolerance::global()))
        return true;
    if (!Ter3D::PrusecikUsecek(a, b, m_Usecka.m_Zacatek, m_Usecka.m_Konec, x, true, tolN, 0x2))
        return true;
    // A break point is the end of one section and the start of the next: one joint.
    const auto pridej = [&](CVyxBod* bod) {
        if (std::find(m_Napojeni.begin(), m_Napojeni.end(), bod) == m_Napojeni.end())
            m_Napojeni.push_back(bod);
    };
    // A meeting point within tolerance of a section end takes the break point there, so no terrain
    // point is put right beside it.
    if (x.isEqualTo(a, tolN)) {
        pridej(usek->GetLomBod());
    } else if (x.isEqualTo(b, tolN)) {
        pridej(usek->GetKoncovyBod());
    } else {
        CVyxTerBod* bod = nullptr;
        const bool novy = usek->PridejTerBod(x, bod, 4, true);
        if (!novy && !bod) {
            // Refused at an end the point would stand on (a record beside it there).
            if (CVyxLomBod* konec = usek->LomVMiste(x))
                pridej(konec);
            return true;
        }
        // Points made by this search are noted, because uvolniNapojeni may remove only these when
        // the joint is not taken.
        if (novy && bod)
            m_Nove.push_back(bod);
        // Reached without a pointer only when the point was added but not handed back; it is then
        // looked up by position among the section's points.
        if (!bod) {
            for (CVyxTerBod* t : usek->GetBody())
                if (t->GetPoloha().isEqualTo(x, tolN)) {
                    bod = t;
                    break;
                }
        }
        if (bod)
            pridej(bod);
    }
    return true;
}

namespace {

struct ZaznamPripojky {
    // The last point is the free end onto which further lines are chained. The first one is the
    // joint, unless the joint lies inside the line; that case is settled just before the
    // connection is created.
    std::list<cad::Point2d> body;
    CVyxBod* napojeni = nullptr;
    cad::Point2d poloha;
};

// A joint that was found but not taken: a terrain point the search made, with nothing on
// it, goes, unless an earlier line took it as its joint (its connection comes only at the
// end). A point that was there before the search stays as it was, the user's above all.
void uvolniNapojeni(CVyxBod* bod, const std::vector<ZaznamPripojky>& zaznamy, const std::vector<CVyxBod*>& nove)
{
    // Joints that are not terrain points, or that this line's search did not make, are left alone.
    auto* t = dynamic_cast<CVyxTerBod*>(bod);
    if (!t || std::find(nove.begin(), nove.end(), bod) == nove.end())
        return;
    for (const ZaznamPripojky& z : zaznamy)
        if (z.napojeni == bod)
            return;
    if (t->GetDruhyTerBod()) {
        t->SetTypBodu(1);
        return;
    }
    // The point goes only if nothing hangs on it any more. The caller must not use the pointer
    // afterwards.
    if ((t->GetTypBodu() & 4) && !t->GetXis() && t->GetPripojky().empty() && t->GetChranicky().empty())
        if (CVyxUsek* u = t->GetUsek())
            u->SmazBod(t);
}

void prodluz(ZaznamPripojky& z, const cad::Point2d& p)
{
    if (z.body.empty())
        VYX_THROW("Nelze prodlužovat prázdnou přípojku");
    z.body.push_back(p);
}

} // namespace

// Creates the connections in three steps: a joint for each line that meets the network, the other
// lines chained onto the free ends, and finally the connections themselves. The network is already
// changed in the first step, since the search may add terrain points; each way out of a choice
// therefore has to release the joints not taken.
void CVyxAutoTrasa::BuildConnections(CVyxSit& sit)
{
    auto& cary = m_Zaznam.m_Cary;
    const cad::Tolerance& tolN = ToleranceBodu();
    const cad::Tolerance& gTol = cad::Tolerance::global();
    std::vector<ZaznamPripojky> zaznamy;
    std::vector<bool> pouzita(cary.size(), false);

    for (std::size_t i = 0; i < cary.size(); ++i) {
        CVyxLine& s = cary[i];
        fceHledejNapojeni hledej(s);
        sit.ProjdiUseky(hledej);
        auto& nalezene = hledej.m_Napojeni;
        // A line that meets no section stays in the list, as it may continue another connection.
        if (nalezene.empty())
            continue;
        CVyxBod* vybrane = nullptr;
        if (nalezene.size() == 1) {
            vybrane = nalezene.front();
        } else {
            m_Kandidati.clear();
            for (CVyxBod* b : nalezene) {
                CVyxTrasa* t = b->GetTrasa();
                m_Kandidati.push_back(CVyxKandidat{b->GetPoloha(), 0.0, t ? t->GetNazev() : std::wstring()});
                if (t)
                    t->UkazTrasu(4, 1);
            }
            NakresliDocasnouUsecku(s.m_Zacatek, s.m_Konec, 2, -1);
            cad::Point2d bod;
            // After a cancelled choice the line is not marked as used, so it can still be chained
            // onto another connection below.
            if (!VyberBod(bod, L"Nalezeno více potencionálních napojovacích bodů, vyber správný napojovací bod přípojky: ")) {
                SmazDocasnouGrafiku(true, true);
                for (CVyxBod* b : nalezene)
                    uvolniNapojeni(b, zaznamy, hledej.m_Nove);
                continue;
            }
            for (CVyxBod* b : nalezene)
                if (b->GetPoloha().isEqualTo(bod, tolN)) {
                    vybrane = b;
                    break;
                }
            if (!vybrane) {
                ui::messageBox(nullptr, L"Nelze přiřadit vybraný bod - chyba v datech nebo v dwg", TITULEK_VYXCUT,
                               ui::Buttons::Ok, ui::Icon::None);
                for (CVyxBod* b : nalezene)
                    uvolniNapojeni(b, zaznamy, hledej.m_Nove);
                continue;
            }
            SmazDocasnouGrafiku(true, true);
            for (CVyxBod* b : nalezene)
                if (b != vybrane)
                    uvolniNapojeni(b, zaznamy, hledej.m_Nove);
        }
        ZaznamPripojky z;
        z.napojeni = vybrane;
        z.poloha = vybrane->GetPoloha();
        // The joint's own position replaces the line end that lies within tolerance of it, so the
        // connection starts exactly on the joint and runs outward.
        if (z.poloha.isEqualTo(s.m_Zacatek, tolN)) {
            NastavCaru(s, z.poloha, s.m_Konec);
            z.body = {z.poloha, s.m_Konec};
        } else if (z.poloha.isEqualTo(s.m_Konec, tolN)) {
            NastavCaru(s, s.m_Zacatek, z.poloha);
            z.body = {z.poloha, s.m_Zacatek};
        } else {
            // The joint lies inside the line, so which end leads away is not known yet; both are
            // kept until the last loop.
            z.body = {s.m_Zacatek, s.m_Konec};
        }
        zaznamy.push_back(std::move(z));
        pouzita[i] = true;
    }
    std::vector<CVyxLine> zbyle;
    for (std::size_t i = 0; i < cary.size(); ++i)
        if (!pouzita[i])
            zbyle.push_back(cary[i]);
    cary = std::move(zbyle);

    // Lines chained onto the free ends; every pass takes at least one line or stops.
    bool pouzito = true;
    // More passes are needed because the order of the list is arbitrary. For a free end P and the
    // lines Q–R, P–Q, the first pass takes P–Q and the second Q–R. A pass that takes nothing ends
    // the loop, and the lines that reach no connection stay in m_Cary.
    while (!cary.empty() && pouzito) {
        pouzito = false;
        std::vector<bool> vPruchodu(cary.size(), false);
        for (std::size_t i = 0; i < cary.size(); ++i) {
            for (ZaznamPripojky& z : zaznamy) {
                const cad::Point2d posledni = z.body.empty() ? cad::Point2d() : z.body.back();
                if (cary[i].m_Zacatek.isEqualTo(posledni, gTol)) {
                    prodluz(z, cary[i].m_Konec);
                    vPruchodu[i] = true;
                } else if (cary[i].m_Konec.isEqualTo(posledni, gTol)) {
                    prodluz(z, cary[i].m_Zacatek);
                    vPruchodu[i] = true;
                }
            }
        }
        std::vector<CVyxLine> dale;
        for (std::size_t i = 0; i < cary.size(); ++i) {
            if (vPruchodu[i])
                pouzito = true;
            else
                dale.push_back(cary[i]);
        }
        cary = std::move(dale);
    }

    for (ZaznamPripojky& z : zaznamy) {
        if (z.body.front().isEqualTo(z.poloha, tolN)) {
            // already from the joint outward
        } else if (z.body.size() > 2) {
            // The line was extended at its far end, which settles the direction; the stub before
            // the joint is cut off. With the points -1, 5, 9 and the joint at 0 the connection
            // becomes 0, 5, 9.
            z.body.front() = z.poloha;
        } else {
            // A single line crossing the joint could lead either way, so the user picks the end
            // that is kept. A cancelled pick takes the second end, so the connection has two
            // points in either case.
            const cad::Point2d prvni = z.body.front(), druhy = z.body.back();
            m_Kandidati = {CVyxKandidat{prvni, 0.0, L""}, CVyxKandidat{druhy, 0.0, L""}};
            const cad::Vector2d rozmery = RozmeryPohledu();
            if (host::Host* h = host::Host::instanceOrNull())
                h->editor().setCurrentView(z.poloha, rozmery.y, rozmery.x);
            if (CVyxTrasa* t = z.napojeni->GetTrasa())
                t->UkazTrasu(4, 1);
            NakresliDocasnouPolylinii({cad::Point3d(prvni.x, prvni.y, 0.0), cad::Point3d(druhy.x, druhy.y, 0.0)}, {0.0, 0.0}, 2, 1);
            cad::Point2d bod;
            const bool dano = VyberBod(bod, L"Vyber konec přípojky (přípojkovou šachtu): ");
            SmazDocasnouGrafiku(true, true);
            if (dano && bod.isEqualTo(prvni, tolN))
                z.body = {z.poloha, prvni};
            else
                z.body = {z.poloha, druhy};
        }
        // The connections are created only now, after all the joints are settled. Until then a
        // chosen joint has nothing attached to it, which is why uvolniNapojeni also looks through
        // the records.
        sit.PridejPripojku(z.napojeni, z.body);
    }
}
