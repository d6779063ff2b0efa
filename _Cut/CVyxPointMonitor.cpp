/*
 * Finds what lies under the cursor while a prompt on a route is running, and draws a preview of
 * it. The section search leaves its result in members (found point, item, record, vertex flag);
 * drawing, the route part and the caller read them afterwards, so a search has to come first. The
 * route point monitor builds on that search and adds a remembered first pick, while the
 * single-section monitors compute their point anew on each call and keep only the section.
 * Monitors hold pointers to the caller's lists, which must outlive them. The two prompts at the
 * end run such a monitor through SMonitorem and return the prompt's status as an int.
 */
#include "_Cut/CVyxPointMonitor.h"

#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxFunkceDWG.h"
#include "_Spolecny/CVyxLine.h"

#include "cad/Entities.h"
#include "host/Editor.h"
#include "host/Host.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// The library's default tolerance of the route monitor and the on-section tests.
constexpr double TOLERANCE_USECKY = 1e-5;

void napisStav(const std::wstring& text)
{
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().setStatusText(-1, text);
}

// The point of segment i of the polyline nearest to p (arcs included).
cad::Point2d nejblizsiNaSegmentu(const cad::Polyline& krivka, std::size_t i, const cad::Point3d& p)
{
    // A temporary polyline of two vertices leaves the arc geometry to the library. The bulge
    // belongs to the vertex where a segment starts, so the second vertex gets 0.0.
    cad::Polyline segment;
    const cad::PolylineVertices vrcholy = krivka.vertices();
    segment.addVertex(vrcholy.at(i).point, vrcholy.at(i).bulge);
    // The modulo serves the closing segment: with 4 vertices, segment 3 runs from vertex 3 back to
    // vertex 0.
    segment.addVertex(vrcholy.at((i + 1) % vrcholy.size()).point, 0.0);
    const cad::Point3d c = segment.closestPointTo(p);
    return {c.x, c.y};
}

} // namespace

// ---------------------------------------------------------------- sections

CVyxUsekMonitor::CVyxUsekMonitor(std::vector<CVyxKandidatTrasy*>* polylinie, bool popis, bool prijmoutVrchol)
    : m_pPolylinie(polylinie), m_bPopis(popis), m_bPrijmoutVrchol(prijmoutVrchol)
{
    // Only the first record is checked here; the others are checked when NajdiNejblizsiUsek
    // reaches them.
    if (!m_pPolylinie || m_pPolylinie->empty() || !m_pPolylinie->front() || m_pPolylinie->front()->kandidati.size() < 2)
        VYX_THROW("Pole bodů pro monitor úseků musí mít minimálně dva různé body");
}

std::size_t CVyxUsekMonitor::GetIndexAktualniho() const
{
    // 0 is also the index of a real first item, so a caller that must tell the two apart asks
    // GetAktualniBod for null.
    if (!m_pAktualni || !m_pAktualniPolylinie)
        return 0;
    // Pointer arithmetic: the current item must lie in this very record, and its item list must
    // not have been reallocated since the search.
    return std::size_t(m_pAktualni - m_pAktualniPolylinie->kandidati.data());
}

bool CVyxUsekMonitor::NajdiNejblizsiUsek(const cad::Point3d& kurzor)
{
    double nejlepsi = 2147483647.0;
    for (CVyxKandidatTrasy* zaznam : *m_pPolylinie) {
        if (!zaznam || zaznam->kandidati.size() < 2 || !zaznam->krivka)
            VYX_THROW("Nejsou přidány žádné úseky");
        const cad::Polyline& krivka = *zaznam->krivka;
        const cad::Point3d nejblizsi = krivka.closestPointTo(kurzor);
        const double d = nejblizsi.distanceTo(kurzor);
        // Written as a negation so that a NaN distance is skipped too. At equal distance the
        // earlier record in the list stays.
        if (!(d < nejlepsi))
            continue;
        nejlepsi = d;
        m_Nalezeny = nejblizsi;
        m_pAktualniPolylinie = zaznam;
        // The first segment the found point lies on: the nearest one, an earlier one when it
        // is as near within rounding (at a shared vertex). A fixed allowance grew with the
        // coordinates and, hundreds of kilometres from the origin, took the section before a
        // sharp bend for a point centimetres along the next one.
        const std::size_t segmentu = std::min(krivka.segmentCount(), krivka.vertexCount());
        // The allowance grows with the coordinates: at x = 600000 and y = 1100000 it is about
        // 1.7e-6, near the origin about 1e-12.
        const double zaokrouhleni = 1e-12 * (1.0 + std::fabs(nejblizsi.x) + std::fabs(nejblizsi.y));
        std::size_t i = segmentu;
        double nejmensi = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < segmentu; ++j) {
            const double dj = nejblizsiNaSegmentu(krivka, j, nejblizsi).distanceTo({nejblizsi.x, nejblizsi.y});
            // A later segment wins only when it is nearer by more than the allowance. At a vertex
            // shared by segments 2 and 3 both distances are about 0, so segment 2 stays. The
            // infinite start value lets the first measured segment in.
            if (dj + zaokrouhleni < nejmensi) {
                nejmensi = dj;
                i = j;
            }
        }
        // The segment number doubles as the item index, so a record's items must follow the order
        // of its curve's vertices. i still equals segmentu when no segment was taken.
        if (i >= zaznam->kandidati.size() || i >= segmentu)
            VYX_THROW("Chyba při dynamickém výběru...");
        m_pAktualni = &zaznam->kandidati[i];
    }
    const std::size_t i = GetIndexAktualniho();
    const cad::Point2d nalezeny(m_Nalezeny.x, m_Nalezeny.y);
    const auto& kandidati = m_pAktualniPolylinie->kandidati;
    // Both ends of the section are tested. The last item has no successor, hence the bound before
    // reading i + 1.
    if (StejneBody(nalezeny, kandidati[i].poloha) ||
        (i + 1 < kandidati.size() && StejneBody(nalezeny, kandidati[i + 1].poloha))) {
        // On a refused vertex the found point, item and record stay set; only the return value
        // says that the pick is not acceptable.
        m_bZasahVrcholu = true;
        return m_bPrijmoutVrchol;
    }
    m_bZasahVrcholu = false;
    return true;
}

bool CVyxUsekMonitor::NajdiUsekVBode(const cad::Point3d& bod)
{
    const cad::Point2d vybrany(bod.x, bod.y);
    // The first matching item in list order wins, so a place that a route passes twice resolves to
    // the earlier visit.
    for (CVyxKandidatTrasy* zaznam : *m_pPolylinie) {
        if (!zaznam)
            continue;
        auto& kandidati = zaznam->kandidati;
        for (std::size_t i = 0; i < kandidati.size(); ++i) {
            if (!StejneBody(kandidati[i].poloha, vybrany))
                continue;
            // Must precede the choice below: for a record with a single item, i - 1 would wrap
            // around from 0.
            if (kandidati.size() < 2)
                VYX_THROW("Nejsou přidány žádné úseky");
            // The current point always starts a section.
            m_pAktualni = &kandidati[i + 1 == kandidati.size() ? i - 1 : i];
            m_pAktualniPolylinie = zaznam;
            // The pick itself is kept, not the item's position, from which it may differ within
            // the tolerance.
            m_Nalezeny = bod;
            m_bZasahVrcholu = true;
            return m_bPrijmoutVrchol;
        }
    }
    // This search is stricter than the loop above: a null record, skipped there, raises an
    // exception here.
    return NajdiNejblizsiUsek(bod);
}

bool ObdelnikUseku(const cad::Point2d& p0, const cad::Point2d& p1, std::array<cad::Point3d, 5>& body)
{
    const cad::Vector2d d = p1 - p0;
    const double delka = d.length();
    // Guards the division by the length below; the negated form turns away NaN as well.
    if (!(delka > cad::Tolerance::global().equalPoint))
        return false;
    const double u = JednotkaZnacky();
    // The left-hand normal scaled to the half width: for a section from (0,0) to (10,0) and a unit
    // of 2, n is (0, 0.25) and the band spans y from -0.25 to 0.25.
    const cad::Vector2d n = cad::Vector2d(-d.y, d.x) / delka * (0.125 * u);
    body = {Bod3d(p0 + n), Bod3d(p1 + n), Bod3d(p1 - n), Bod3d(p0 - n), Bod3d(p0 + n)};
    return true;
}

void CVyxUsekMonitor::monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba)
{
    if (!vstup.pointComputed)
        return;
    // The result is ignored on purpose of display: the band also appears at a vertex where a pick
    // would be refused, unlike in the route point monitor.
    NajdiNejblizsiUsek(vstup.computedPoint);
    kresba.traits().fill = host::FillType::Never;
    kresba.traits().linetype = L"Continuous";
    // Yellow as the other pick markers: without a colour of its own the band took whatever
    // the context held.
    kresba.traits().color = BARVA_MONITORU;
    const std::size_t i = GetIndexAktualniho();
    const auto& kandidati = m_pAktualniPolylinie->kandidati;
    // The band joins the two item positions by a straight strip, for an arc section too. A section
    // that starts at the last item has no end item and gets no band.
    if (i + 1 < kandidati.size()) {
        std::array<cad::Point3d, 5> body;
        if (ObdelnikUseku(kandidati[i].poloha, kandidati[i + 1].poloha, body))
            kresba.polygon(std::vector<cad::Point3d>(body.begin(), body.end()));
    }
    if (m_bPopis)
        napisStav(m_pAktualni->popis);
}

// ---------------------------------------------------------------- a point on a route

CVyxPointOnTrasyMonitor::CVyxPointOnTrasyMonitor(std::vector<CVyxKandidatTrasy*>* polylinie, bool popis,
                                                 bool prijmoutVrchol)
    : CVyxUsekMonitor(polylinie, popis, prijmoutVrchol)
{
}

bool CVyxPointOnTrasyMonitor::NastavPrvniBod(const cad::Point2d& poloha, const cad::Point2d& polohaLomu,
                                             const CVyxTrasa* trasa)
{
    // Set before the search and taken back below when no item matches, so the first pick is never
    // armed without its item and record.
    m_PrvniBod = poloha;
    for (CVyxKandidatTrasy* zaznam : *m_pPolylinie) {
        if (!zaznam || zaznam->trasa != trasa)
            continue;
        for (const CVyxKandidat& k : zaznam->kandidati)
            if (k.poloha.isEqualTo(polohaLomu, cad::Tolerance::global())) {
                // Points into the record's own list, so that list must not change while the first
                // pick is armed.
                m_pPrvniBodPolozka = &k;
                m_pPrvniBodPolylinie = zaznam;
                return true;
            }
    }
    // A failed call also drops a first pick armed earlier.
    m_PrvniBod.reset();
    m_pPrvniBodPolozka = nullptr;
    m_pPrvniBodPolylinie = nullptr;
    return false;
}

bool CVyxPointOnTrasyMonitor::NastavPrvniBod(const cad::Point2d& poloha, const CVyxBod* lom, const CVyxTrasa* trasa)
{
    // The item by the break point's order in its route: a route that passes the place twice
    // has two items there, and the first of them drew the part from the wrong visit.
    if (lom && trasa) {
        const auto& lomy = trasa->GetLomy();
        const auto it = std::find(lomy.begin(), lomy.end(), lom);
        const std::size_t index = std::size_t(std::distance(lomy.begin(), it));
        // The index taken from the route is valid for the items only when both lists have the same
        // length. For a break point not in the route the index equals the list's size, and the
        // test of the iterator keeps it from being used.
        for (CVyxKandidatTrasy* zaznam : *m_pPolylinie)
            if (it != lomy.end() && zaznam && zaznam->trasa == trasa && zaznam->kandidati.size() == lomy.size()) {
                m_PrvniBod = poloha;
                m_pPrvniBodPolozka = &zaznam->kandidati[index];
                m_pPrvniBodPolylinie = zaznam;
                return true;
            }
    }
    m_PrvniBod.reset();
    m_pPrvniBodPolozka = nullptr;
    m_pPrvniBodPolylinie = nullptr;
    return false;
}

std::vector<cad::Point3d> CVyxPointOnTrasyMonitor::CastTrasy() const
{
    std::vector<cad::Point3d> body;
    // Empty as well when the cursor is on another record than the first pick: no part of one route
    // joins them.
    if (!m_PrvniBod || !m_pAktualni || m_pAktualniPolylinie != m_pPrvniBodPolylinie || !m_pPrvniBodPolozka)
        return body;
    const auto& kandidati = m_pAktualniPolylinie->kandidati;
    const std::size_t prvni = std::size_t(m_pPrvniBodPolozka - kandidati.data());
    const std::size_t aktualni = GetIndexAktualniho();
    // The part follows the route's order whichever pick comes first. With the first pick at item 1
    // and the cursor on section 3 it is: first pick, items 2 and 3, found point. With the first
    // pick at item 3 and the cursor on section 1 it is: found point, items 2 and 3, first pick. On
    // the same section only the two picks remain.
    if (aktualni >= prvni) {
        body.push_back(Bod3d(*m_PrvniBod));
        for (std::size_t i = prvni + 1; i <= aktualni; ++i)
            body.push_back(Bod3d(kandidati[i].poloha));
        body.push_back(m_Nalezeny);
    } else {
        body.push_back(m_Nalezeny);
        for (std::size_t i = aktualni + 1; i <= prvni; ++i)
            body.push_back(Bod3d(kandidati[i].poloha));
        body.push_back(Bod3d(*m_PrvniBod));
    }
    return body;
}

void CVyxPointOnTrasyMonitor::monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba)
{
    if (!vstup.pointComputed)
        return;
    // At a vertex that is not accepted nothing is drawn, so a missing marker shows that a pick
    // there would be refused.
    if (!NajdiNejblizsiUsek(vstup.computedPoint))
        return;
    const double u = JednotkaZnacky();
    kresba.traits().color = BARVA_BODU_NA_TRASE;
    kresba.circle(m_Nalezeny, 0.5 * u);
    const std::vector<cad::Point3d> cast = CastTrasy();
    if (cast.size() > 1)
        kresba.polyline(cast);
    if (m_bPopis && m_pAktualni)
        napisStav(m_pAktualni->popis);
}

// ---------------------------------------------------------------- a point on one section

void CVyxPointOnUsekMonitor::NastavUsek(const cad::Point2d& zacatek, const cad::Point2d& konec)
{
    m_Zacatek = zacatek;
    m_Konec = konec;
    // BodNaUseku takes the foot from the line but tests it against the two ends, so all three have
    // to change together.
    m_Primka.set(zacatek, konec);
    m_bNastaven = true;
}

bool CVyxPointOnUsekMonitor::BodNaUseku(const cad::Point3d& kurzor, cad::Point2d& bod, bool) const
{
    if (!m_bNastaven)
        return false;
    const cad::Point2d c(kurzor.x, kurzor.y);
    // The line is unbounded, so the foot may fall beyond the ends; the last test decides that.
    const auto pata = m_Primka.intersectWith(m_Primka.perpendicularThrough(c));
    if (!pata)
        return false;
    // Written before the range test, so on a false return bod may hold a foot outside the section.
    bod = *pata;
    return JeBodNaUsecce(m_Zacatek, m_Konec, bod, false, cad::Tolerance(TOLERANCE_USECKY));
}

bool CVyxPointOnRezMonitor::BodNaUseku(const cad::Point3d& kurzor, cad::Point2d& bod, bool) const
{
    if (!m_bNastaven)
        return false;
    const cad::Point2d c(kurzor.x, kurzor.y);
    // The 200.0 only gives the vertical direction. For a section from (0,100) to (50,110) and a
    // cursor at (25,300) the result is (25,105). A vertical section has no single crossing and
    // yields false.
    const auto prusecik = m_Primka.intersectWith(cad::Line2d(c, cad::Point2d(c.x, c.y + 200.0)));
    if (!prusecik)
        return false;
    bod = *prusecik;
    return JeBodNaUsecce(m_Zacatek, m_Konec, bod, false, cad::Tolerance(TOLERANCE_USECKY));
}

void CVyxPointOnUsekMonitor::NakresliUsek(const cad::Point2d&, host::DrawContext& kresba) const
{
    kresba.line(Bod3d(m_Zacatek), Bod3d(m_Konec));
}

void CVyxPointOnRezMonitor::NakresliUsek(const cad::Point2d& bod, host::DrawContext& kresba) const
{
    kresba.constructionLine(Bod3d(bod), cad::Point3d(bod.x, bod.y + 200.0, 0.0));
}

void CVyxPointOnUsekMonitor::monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba)
{
    if (!vstup.pointComputed)
        return;
    cad::Point2d bod;
    // This call and NakresliUsek are virtual, so the profile variant reuses this method with its
    // own way of finding the point and its own line.
    if (!BodNaUseku(vstup.computedPoint, bod))
        return;
    kresba.traits().color = BARVA_MONITORU;
    kresba.circle(Bod3d(bod), 0.5 * JednotkaZnacky());
    NakresliUsek(bod, kresba);
}

// ---------------------------------------------------------------- rubber lines

void CVyxPointDragMonitor::monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba)
{
    if (!vstup.pointComputed || !m_pKotvy)
        return;
    for (const DragAnchor& kotva : *m_pKotvy) {
        // The traits are set before each line because the colour can differ from one anchor to the
        // next.
        kresba.traits().lineweight = 35;
        kresba.traits().color = kotva.zvyraznen ? BARVA_KOTVY : BARVA_VOLNE_KOTVY;
        kresba.line(vstup.computedPoint, kotva.bod);
    }
}

// ---------------------------------------------------------------- routes

CVyxTrasaMonitor::CVyxTrasaMonitor(std::vector<CVyxTrasa*>* trasy) : m_pTrasy(trasy)
{
    if (!m_pTrasy || m_pTrasy->empty())
        VYX_THROW("Pole tras nesmí být prázdné");
}

void CVyxTrasaMonitor::NajdiNejblizsiTrasu(const cad::Point2d& bod, CVyxTrasa*& trasa) const
{
    // Away from every section there is no route, and a point on a section selects it.
    trasa = nullptr;
    double nejlepsi = 2147483647.0;
    const cad::Tolerance tol(TOLERANCE_USECKY);
    for (CVyxTrasa* kandidat : *m_pTrasy) {
        if (!kandidat)
            continue;
        const CVyxTrasa::SeznamLomu& lomy = kandidat->GetLomy();
        // Walks pairs of neighbouring break points. The end test comes first so that std::next is
        // not applied to end(); a route with fewer than two break points contributes nothing.
        for (auto it = lomy.begin(); it != lomy.end() && std::next(it) != lomy.end(); ++it) {
            const cad::Point2d a = (*it)->GetPoloha();
            const cad::Point2d b = (*std::next(it))->GetPoloha();
            // Checked before the line is built, since two equal points give it no direction.
            if (a.isEqualTo(b, tol))
                VYX_THROW("Úsečka má nulovou délku");
            const cad::Point2d pata = cad::Line2d(a, b).closestPointTo(bod);
            // A section counts only if the foot falls on it. For a section from (0,0) to (10,0)
            // and a cursor at (12,1) the foot is (12,0), so it is passed over although its end is
            // near.
            if (!JeBodNaUsecce(a, b, pata, true, tol))
                continue;
            const double d = bod.distanceTo(pata);
            // Strictly nearer: where two routes share a section, the one earlier in the list is
            // chosen.
            if (d < nejlepsi) {
                nejlepsi = d;
                trasa = kandidat;
            }
        }
    }
}

void CVyxTrasaMonitor::monitorInputPoint(const host::InputPoint& vstup, host::DrawContext& kresba)
{
    if (!vstup.pointComputed)
        return;
    CVyxTrasa* trasa = nullptr;
    NajdiNejblizsiTrasu({vstup.computedPoint.x, vstup.computedPoint.y}, trasa);
    // With no route found nothing is drawn and the status line keeps its last text.
    if (!trasa)
        return;
    const double u = JednotkaZnacky();
    kresba.traits().color = BARVA_TRASY_MONITORU;
    const CVyxTrasa::SeznamLomu& lomy = trasa->GetLomy();
    for (auto it = lomy.begin(); it != lomy.end(); ++it) {
        // The last break point starts no section and gets only its circle.
        if (std::next(it) != lomy.end())
            kresba.line(Bod3d((*it)->GetPoloha()), Bod3d((*std::next(it))->GetPoloha()));
        kresba.circle(Bod3d((*it)->GetPoloha()), 0.25 * u);
    }
    napisStav(trasa->GetName());
}

// ---------------------------------------------------------------- prompts over one section

void NakresliZnacku(const cad::Point2d& bod)
{
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return;
    // Half the side: with a unit of 2 the marker at (10,10) spans 9 to 11 on both axes.
    const double p = JednotkaZnacky() / 2.0;
    const cad::Point3d ld(bod.x - p, bod.y - p, 0.0), pd(bod.x + p, bod.y - p, 0.0);
    const cad::Point3d ph(bod.x + p, bod.y + p, 0.0), lh(bod.x - p, bod.y + p, 0.0);
    host::Editor& ed = h->editor();
    ed.drawVector(ld, pd, 2);
    ed.drawVector(pd, ph, 2);
    ed.drawVector(ph, lh, 2);
    ed.drawVector(lh, ld, 2);
    ed.drawVector(ld, ph, 2);
}

int ZadejBodNaUseku(const cad::Point2d& a, const cad::Point2d& b, cad::Point2d& bod)
{
    // Has to come before NastavUsek, which builds a line through the two points.
    if (a.isEqualTo(b, cad::Tolerance::global())) {
        ZobrazZpravu(L"Chybně vybraný úsek", L"VyxCut pro BricsCad", 0x30);
        return int(host::Result::Error);
    }
    CVyxPointOnUsekMonitor monitor;
    monitor.NastavUsek(a, b);
    return SMonitorem(monitor, [&] {
        host::Editor& ed = host::Host::instance().editor();
        for (;;) {
            const host::PromptResult<cad::Point3d> odpoved = ed.getPoint(L"\nZadej bod na úseku");
            // Only these two statuses end the prompt without a point; another status without a
            // point, or a pick whose foot misses the section, asks again.
            if (odpoved.status == host::Result::Cancel || odpoved.status == host::Result::Error)
                return int(odpoved.status);
            // A rejected pick may already have overwritten bod, so the caller may use it only when
            // the returned status says that a point was given.
            if (odpoved.ok() && monitor.BodNaUseku(odpoved.value, bod))
                return int(odpoved.status);
        }
    });
}

int ZadejNovyLom(const cad::Point2d& a, const cad::Point2d& b, cad::Point2d& bod)
{
    // Declared before the monitor, which keeps a pointer to this list for the whole prompt.
    std::vector<DragAnchor> kotvy{{Bod3d(a), false}, {Bod3d(b), false}};
    CVyxPointDragMonitor monitor(&kotvy);
    const host::PromptResult<cad::Point3d> odpoved = SMonitorem(monitor, [&] {
        return host::Host::instance().editor().getPoint(L"\nZadej nový lomový bod <Enter - přimagnetovat k úseku>: ");
    });
    // Without a point bod stays as the caller passed it. The snapping offered for Enter is not
    // done here; the caller learns of it from the status.
    if (odpoved.ok())
        bod = cad::Point2d(odpoved.value.x, odpoved.value.y);
    return int(odpoved.status);
}
