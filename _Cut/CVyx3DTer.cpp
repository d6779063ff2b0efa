// 3D terrains: triangles, the two terrain kinds, reading faces and meshes from the drawing,
// and the height and section queries with their grid index.
#include "_Cut/CVyx3DTer.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyx3DTerIndex.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxCut.h"

#include "_Base/CVyxNastav.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/Dialogs/ProgressWindow.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/VyxDraw.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "host/Editor.h"
#include "host/Host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Ter3D {

namespace {

// Coordinates closer than this single-precision value count as equal when vertices are sorted.
const double kShodaVrcholu = double(1e-5f);
// Sine of the angle at a vertex below which a triangle counts as three points on a line.
const double kBezPlochy = 1e-8;

// Orders by x, then y, then z, going on to the next coordinate only when the two differ by less
// than kShodaVrcholu. Equality within a tolerance does not carry over: x values 0, 0.000008 and
// 0.000016 count as equal in neighbouring pairs, yet the first is less than the third. That suits
// the small insertion sort in VyxFace, but not std::sort or an ordered container, which need a
// strict weak ordering.
bool mensi(const cad::Point3d& a, const cad::Point3d& b)
{
    if (std::fabs(a.x - b.x) >= kShodaVrcholu)
        return a.x < b.x;
    if (std::fabs(a.y - b.y) >= kShodaVrcholu)
        return a.y < b.y;
    if (std::fabs(a.z - b.z) >= kShodaVrcholu)
        return a.z < b.z;
    return false;
}

// Numbers a format has no place for are ignored, so one helper serves messages with one to four of
// them. The finished text must fit 255 characters.
std::wstring formatuj(const wchar_t* format, int a, int b = 0, int c = 0, int d = 0)
{
    wchar_t buf[256];
    std::swprintf(buf, 256, format, a, b, c, d);
    return buf;
}

} // namespace

// Read anew at each call, so a changed setting takes effect at once; without settings 0.04 stands
// for both values. Teren3d::Index compares its grid against this to notice a change.
cad::Tolerance ToleranceNastaveni()
{
    return g_pSettings ? g_pSettings->m_Tol : cad::Tolerance(0.04, 0.04);
}

// Each cross product is positive on one side of an edge and negative on the other; the point is
// outside when signs are mixed, so either winding works. For (0,0), (4,0), (0,4) the point (1,1)
// gives 4, 8, 4 and is inside, while (5,5) gives 20, -24, 20 and is outside. The products are
// distance times edge length, so eps is no distance: 0.04 on an edge 10 long lets a point lie
// 0.004 outside.
bool BodVTrojuhelniku(const cad::Point2d& p, const cad::Point2d& a, const cad::Point2d& b, const cad::Point2d& c,
                      double eps)
{
    const double d1 = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    const double d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
    const double d3 = (p.y - c.y) * (a.x - c.x) - (p.x - c.x) * (a.y - c.y);
    const bool kladny = d1 > eps || d2 > eps || d3 > eps;
    const bool zaporny = d1 < -eps || d2 < -eps || d3 < -eps;
    return !(kladny && zaporny);
}

// Intersects the endless lines first, then asks whether the point lies on both segments. Bit 0x1
// of priznaky applies the caller's tolerance to the first segment and bit 0x2 to the second; a
// segment without its bit is checked with 1e-5. The output point is written only on success.
bool PrusecikUsecek(const cad::Point2d& p1, const cad::Point2d& p2, const cad::Point2d& p3, const cad::Point2d& p4,
                    cad::Point2d& vysledek, bool konce, const cad::Tolerance& tol, int priznaky)
{
    const auto x = cad::Line2d(p1, p2).intersectWith(cad::Line2d(p3, p4), tol);
    if (!x)
        return false;
    // The plug-in's own geometric tolerance where the caller gives none.
    static const cad::Tolerance globalni(1e-5, 1e-5);
    if (!JeBodNaUsecce(p1, p2, *x, konce, (priznaky & 0x1) ? tol : globalni))
        return false;
    if (!JeBodNaUsecce(p3, p4, *x, konce, (priznaky & 0x2) ? tol : globalni))
        return false;
    vysledek = *x;
    return true;
}

// ---------------------------------------------------------------------------------------
// Triangle

VyxFace::VyxFace(const cad::Point3d& a, const cad::Point3d& b, const cad::Point3d& c, bool seradit)
    : m_Vrcholy{a, b, c}
{
    // Sorting may turn the winding round, which the plan tests here do not depend on.
    if (!seradit)
        return;
    // Three elements: an insertion sort keeps vertices that count as equal in their order.
    for (int i = 1; i < 3; ++i)
        for (int j = i; j > 0 && mensi(m_Vrcholy[std::size_t(j)], m_Vrcholy[std::size_t(j - 1)]); --j)
            std::swap(m_Vrcholy[std::size_t(j)], m_Vrcholy[std::size_t(j - 1)]);
}

void VyxFace::Zobraz() const
{
    NakresliDocasnyTrojuhelnik(m_Vrcholy[0], m_Vrcholy[1], m_Vrcholy[2], 77);
    const int tloustka = static_cast<int>(cad::LineWeight::Default);
    NakresliDocasnouUsecku(Vrchol2d(0), Vrchol2d(1), 2, tloustka);
    NakresliDocasnouUsecku(Vrchol2d(1), Vrchol2d(2), 2, tloustka);
    NakresliDocasnouUsecku(Vrchol2d(0), Vrchol2d(2), 2, tloustka);
}

// A test in plan only; the heights of the vertices play no part.
bool VyxFace::ObsahujeBod(const cad::Point2d& p) const
{
    return BodVTrojuhelniku(p, Vrchol2d(0), Vrchol2d(1), Vrchol2d(2), ToleranceNastaveni().equalPoint);
}

// Cuts the triangle's plane with the line and accepts the point only if it falls in the triangle
// in plan. BEZ_VYSKY means no usable intersection or one outside.
double VyxFace::VyskaNaPrimce(const cad::Line3d& primka) const
{
    const cad::Tolerance tol = ToleranceNastaveni();
    const auto x = Rovina().intersectWith(primka, tol);
    // Must come before the triangle test: comparisons with NaN are false, so BodVTrojuhelniku
    // would find no mixed signs and count such a point as inside.
    if (!x || !std::isfinite(x->x) || !std::isfinite(x->y) || !std::isfinite(x->z))
        return BEZ_VYSKY;
    if (!BodVTrojuhelniku({x->x, x->y}, Vrchol2d(0), Vrchol2d(1), Vrchol2d(2), tol.equalPoint))
        return BEZ_VYSKY;
    return x->z;
}

double VyxFace::VyskaVBode(double x, double y, const cad::Tolerance& tol) const
{
    // Only within the triangle's plan box: the tolerance on the cross products lets a thin
    // triangle cover its whole line, far beyond its ends.
    const double e = tol.equalPoint;
    // For the triangle (0,0), (10,0), (5,0.001) and the point (20,0) the cross products are 0,
    // -0.01 and 0.02. With a tolerance of 0.04 BodVTrojuhelniku would accept the point; the box
    // refuses it because 20 is above 10.04.
    if (x < std::min({m_Vrcholy[0].x, m_Vrcholy[1].x, m_Vrcholy[2].x}) - e ||
        x > std::max({m_Vrcholy[0].x, m_Vrcholy[1].x, m_Vrcholy[2].x}) + e ||
        y < std::min({m_Vrcholy[0].y, m_Vrcholy[1].y, m_Vrcholy[2].y}) - e ||
        y > std::max({m_Vrcholy[0].y, m_Vrcholy[1].y, m_Vrcholy[2].y}) + e)
        return BEZ_VYSKY;
    // Three points on a line span no face; the rounding of their coordinates leaves a plane
    // turned any way through them.
    const cad::Vector3d u = m_Vrcholy[0] - m_Vrcholy[1], v = m_Vrcholy[2] - m_Vrcholy[1];
    // The cross product's length divided by both side lengths is the sine of the angle at vertex
    // 1. Multiplying instead of dividing avoids a zero divisor, and the negated comparison also
    // refuses coinciding vertices (0 > 0 is false) and NaN.
    if (!(u.cross(v).length() > kBezPlochy * u.length() * v.length()))
        return BEZ_VYSKY;
    // The ray starts at height BEZ_VYSKY and points up, so a height is looked for from that value
    // upwards.
    const auto p = Rovina().intersectWith(cad::Ray3d(cad::Point3d(x, y, BEZ_VYSKY), cad::Vector3d(0.0, 0.0, 1.0)), tol);
    // Damaged coordinates cover nothing.
    if (!p || !std::isfinite(p->z))
        return BEZ_VYSKY;
    if (!BodVTrojuhelniku({x, y}, Vrchol2d(0), Vrchol2d(1), Vrchol2d(2), tol.equalPoint))
        return BEZ_VYSKY;
    return p->z;
}

// Adds the points where the section a-b crosses the triangle's edges in plan, each with the height
// interpolated along its edge. The interior adds nothing, since the surface is flat between two
// edges.
void VyxFace::RezHranami(const cad::Point2d& a, const cad::Point2d& b, KontejnerRezu& kontejner,
                         const cad::Tolerance& tol) const
{
    static constexpr int hrany[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& h : hrany) {
        const cad::Point2d e1 = Vrchol2d(h[0]), e2 = Vrchol2d(h[1]);
        cad::Point2d x;
        if (!PrusecikUsecek(a, b, e1, e2, x, false, tol, 0x3))
            continue;
        // An edge shared by two triangles gives its point twice; the height entered first stays.
        if (kontejner.find(x) != kontejner.end())
            continue;
        const double z1 = m_Vrcholy[std::size_t(h[0])].z, z2 = m_Vrcholy[std::size_t(h[1])].z;
        // Heights 100 and 110 at the ends and a crossing 3 along an edge 12 long in plan give 100
        // + 10 * 3 / 12 = 102.5. An edge without length in plan divides by zero, and the check
        // below drops that result too.
        const double z = z1 + (z2 - z1) * Vzdalenost2d(x, e1) / Vzdalenost2d(e2, e1);
        // A damaged vertex height gives no terrain height, as in the height query.
        if (!std::isfinite(z))
            continue;
        kontejner.emplace(x, z);
    }
}

// Goes from cheap to costly: boxes apart, a vertex in the rectangle, a rectangle corner in the
// triangle, and last the crossing of sides. The caller must pass min and max already ordered, as
// PridejRedukovaneBody does; e widens the rectangle so that mere touching counts.
bool VyxFace::ProtinaObdelnik(const cad::Point2d& min, const cad::Point2d& max, double e) const
{
    const double x0 = min.x - e, x1 = max.x + e, y0 = min.y - e, y1 = max.y + e;
    const double tx0 = std::min({m_Vrcholy[0].x, m_Vrcholy[1].x, m_Vrcholy[2].x});
    const double tx1 = std::max({m_Vrcholy[0].x, m_Vrcholy[1].x, m_Vrcholy[2].x});
    const double ty0 = std::min({m_Vrcholy[0].y, m_Vrcholy[1].y, m_Vrcholy[2].y});
    const double ty1 = std::max({m_Vrcholy[0].y, m_Vrcholy[1].y, m_Vrcholy[2].y});
    if (!(tx0 <= x1 && tx1 >= x0 && ty0 <= y1 && ty1 >= y0))
        return false;
    for (int i = 0; i < 3; ++i) {
        const cad::Point3d& v = m_Vrcholy[std::size_t(i)];
        if (v.x >= x0 && v.x <= x1 && v.y >= y0 && v.y <= y1)
            return true;
    }
    // The corners go round the rectangle, so rohy[k] and the next one bound a side and k = 3
    // closes back to the first. A corner inside the triangle catches a rectangle lying wholly
    // within it, where no vertex is in the rectangle and no sides cross.
    const cad::Point2d rohy[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    for (const cad::Point2d& r : rohy)
        if (BodVTrojuhelniku(r, Vrchol2d(0), Vrchol2d(1), Vrchol2d(2), e))
            return true;
    // What is left is a triangle passing right through, such as a long narrow one across the
    // middle, with no corner of either shape inside the other.
    const cad::Tolerance tol(e, e);
    static constexpr int hrany[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& h : hrany)
        for (int k = 0; k < 4; ++k) {
            cad::Point2d x;
            if (PrusecikUsecek(Vrchol2d(h[0]), Vrchol2d(h[1]), rohy[k], rohy[(k + 1) % 4], x, true, tol, 0x3))
                return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------
// Terrains

Base3dTer::Base3dTer(int32_t druh, Tereny3d* vlastnik, std::wstring nazev)
    : m_iDruh(druh), m_strNazev(std::move(nazev)), m_pVlastnik(vlastnik)
{
}

Base3dTer::~Base3dTer() = default;

// Returns false and keeps the old name when the owner has another terrain under the new one. A
// terrain without an owner has no names to clash with and just takes it.
bool Base3dTer::Prejmenuj(const std::wstring& novy)
{
    if (!m_pVlastnik) {
        m_strNazev = novy;
        return true;
    }
    // Names are keyed without letter case: the name in other letters is this terrain's own.
    if (const Base3dTer* jiny = m_pVlastnik->Najdi(novy); jiny && jiny != this)
        return false;
    // The owner needs the old name to find the entry, so it is saved before being overwritten;
    // PrekliceNazev is called with the new name already in place.
    const std::wstring stary = m_strNazev;
    m_strNazev = novy;
    m_pVlastnik->PrekliceNazev(stary, this);
    return true;
}

// After true this object no longer exists, so the caller must not use its pointer again. False
// means there is no owner, or that the owner holds something else under this name; then nothing is
// deleted.
bool Base3dTer::Smaz()
{
    if (!m_pVlastnik)
        return false;
    Tereny3d* vlastnik = m_pVlastnik;
    if (vlastnik->Najdi(m_strNazev) != this)
        return false;
    // Deletes this terrain.
    vlastnik->Vyjmi(m_strNazev);
    return true;
}

Teren3d::Teren3d(Tereny3d* vlastnik, std::wstring nazev) : Base3dTer(TEREN_TROJUHELNIKY, vlastnik, std::move(nazev)) {}

Teren3d::~Teren3d() = default;

VyxFace* Teren3d::PridejTrojuhelnik(const cad::Point3d& a, const cad::Point3d& b, const cad::Point3d& c)
{
    // m_Trojuhelniky keeps the address of the stored triangle, so m_Vlastni must be a container
    // that does not move its elements when it grows at the end.
    VyxFace* f = &m_Vlastni.emplace_back(a, b, c);
    m_Trojuhelniky.push_back(f);
    ZmenaTrojuhelniku();
    return f;
}

// Has to follow each change of m_Trojuhelniky, because the grid answers with positions in that
// array. References obtained from Index() end here.
void Teren3d::ZmenaTrojuhelniku()
{
    m_pIndex.reset();
}

// Builds the grid on first need and again when the tolerance settings differ from those it was
// built with. A const query can therefore replace the index; the reference holds until the next
// rebuild or change of triangles.
const MrizkaTerenu& Teren3d::Index() const
{
    const cad::Tolerance tol = ToleranceNastaveni();
    if (!m_pIndex || m_pIndex->Tolerance().equalPoint != tol.equalPoint ||
        m_pIndex->Tolerance().equalVector != tol.equalVector)
        m_pIndex = std::make_unique<MrizkaTerenu>(m_Trojuhelniky, tol);
    return *m_pIndex;
}

// Forces a new grid even where Index() would keep the present one, so the cost of building falls
// here and not on the first query.
void Teren3d::PostavIndex() const
{
    m_pIndex.reset();
    Index();
}

double Teren3d::VyskaVBode(const cad::Point2d& bod)
{
    if (m_Trojuhelniky.empty())
        return BEZ_VYSKY;
    // A long run shows its progress by the triangles a query stands for: all of them, as
    // many as a walk over the array would test; the index only spares the work.
    if (g_pSettings && g_pSettings->m_pPrubeh)
        g_pSettings->m_pPrubeh->Step(m_Trojuhelniky.size());
    const MrizkaTerenu& index = Index();
    // Triangles are tested with the tolerance the grid was built for, so that the choice of
    // candidates and the test itself agree.
    const cad::Tolerance& tol = index.Tolerance();
    double vysledek = BEZ_VYSKY;
    index.ProBod(bod.x, bod.y, [&](uint32_t i) {
        const double z = m_Trojuhelniky[i]->VyskaVBode(bod.x, bod.y, tol);
        // BEZ_VYSKY is handed on unchanged as a marker, never computed, so exact comparison is
        // right here.
        if (z == BEZ_VYSKY)
            return false;
        vysledek = z;
        return true;
    });
    return vysledek;
}

// Walks the array in order and takes the first triangle that gives a height, so where triangles
// overlap the earlier one decides.
double Teren3d::VyskaVBodeBezIndexu(const cad::Point2d& bod) const
{
    const cad::Tolerance tol = ToleranceNastaveni();
    for (const VyxFace* f : m_Trojuhelniky) {
        const double z = f->VyskaVBode(bod.x, bod.y, tol);
        if (z != BEZ_VYSKY)
            return z;
    }
    return BEZ_VYSKY;
}

// The grid only narrows the choice; RezHranami does the cutting. The result is the container's
// whole size, including points that were in it before the call.
std::size_t Teren3d::RezTerenem(const cad::Point2d& a, const cad::Point2d& b, KontejnerRezu& kontejner)
{
    if (m_Trojuhelniky.empty())
        return kontejner.size();
    const MrizkaTerenu& index = Index();
    std::vector<uint32_t> kandidati;
    index.ProUsecku(a, b, kandidati);
    for (uint32_t i : kandidati)
        m_Trojuhelniky[i]->RezHranami(a, b, kontejner, index.Tolerance());
    return kontejner.size();
}

// Tests every triangle instead of the grid's candidates and, like RezTerenem, returns the size of
// the whole container.
std::size_t Teren3d::RezTerenemBezIndexu(const cad::Point2d& a, const cad::Point2d& b, KontejnerRezu& kontejner) const
{
    const cad::Tolerance tol = ToleranceNastaveni();
    for (const VyxFace* f : m_Trojuhelniky)
        f->RezHranami(a, b, kontejner, tol);
    return kontejner.size();
}

// A null list means all triangles of the terrain, while an empty list draws none. Null entries in
// a list are skipped.
void Teren3d::ZobrazEntity(const std::vector<const VyxFace*>* seznam) const
{
    if (seznam) {
        for (const VyxFace* f : *seznam)
            if (f)
                f->Zobraz();
        return;
    }
    for (const VyxFace* f : m_Trojuhelniky)
        f->Zobraz();
}

// A null list empties the terrain. Otherwise the listed triangles must stand in the same order as
// in m_Trojuhelniky, as both are walked from the end. With A, B, C, D and the list B, D, D is
// found at 3, then B at 1 among the first three. The list D, B finds B at 1 and then throws,
// because D is not before it; a triangle listed twice throws as well.
void Teren3d::OdeberEntity(const std::vector<const VyxFace*>* seznam)
{
    if (!seznam) {
        // This frees the terrain's own triangles, so pointers handed out by PridejTrojuhelnik end
        // here.
        m_Trojuhelniky.clear();
        m_Vlastni.clear();
        ZmenaTrojuhelniku();
        return;
    }
    // The search covers only positions below hranice, which drops to each place found, so the part
    // already passed is not searched again.
    std::size_t hranice = m_Trojuhelniky.size();
    for (auto it = seznam->rbegin(); it != seznam->rend(); ++it) {
        const auto konec = m_Trojuhelniky.begin() + std::ptrdiff_t(hranice);
        const auto nalezeny = std::find(m_Trojuhelniky.begin(), konec, *it);
        if (m_Trojuhelniky.empty() || nalezeny == konec)
            VYX_THROW("Chyba při mazání 3d terénu - nekonzistence mezi stromem a daty");
        hranice = std::size_t(nalezeny - m_Trojuhelniky.begin());
        // Takes out the pointer only; a triangle of this terrain stays in m_Vlastni and its
        // address remains valid.
        m_Trojuhelniky.erase(nalezeny);
        // Done at each removal rather than after the loop, so that a throw at a later entry leaves
        // no grid with outdated positions.
        ZmenaTrojuhelniku();
    }
}

// Returns false, and marks no change, for a triangle not in the array. One of the terrain's own
// stays alive in m_Vlastni, so the caller's pointer remains usable after true.
bool Teren3d::OdeberTrojuhelnik(const VyxFace* trojuhelnik)
{
    const auto it = std::find(m_Trojuhelniky.begin(), m_Trojuhelniky.end(), trojuhelnik);
    if (it == m_Trojuhelniky.end())
        return false;
    m_Trojuhelniky.erase(it);
    ZmenaTrojuhelniku();
    if (m_pVlastnik)
        m_pVlastnik->SetZmeneno(true);
    // The owner's own project is marked where there is one; otherwise OznacZmenu marks the global
    // project.
    if (m_pVlastnik && m_pVlastnik->GetProjekt())
        m_pVlastnik->GetProjekt()->SetModified(ZMENA_3D_TERENU);
    else
        OznacZmenu();
    return true;
}

// Takes over the source's triangles that touch the rectangle, given by any two opposite corners.
// Only pointers are copied, not triangles, so the source must live and keep its triangles for as
// long as this terrain uses them.
void Teren3d::PridejRedukovaneBody(const Base3dTer& original, double x1, double y1, double x2, double y2)
{
    const auto* zdroj = dynamic_cast<const Teren3d*>(&original);
    if (original.GetDruh() != TEREN_TROJUHELNIKY || !zdroj)
        VYX_THROW("Nelze přidat redukované 3D terénní body - nebyl předán originální terén typu Teren3d");
    const cad::Point2d min(std::min(x1, x2), std::min(y1, y2));
    const cad::Point2d max(std::max(x1, x2), std::max(y1, y2));
    const double e = double(1e-5f);
    if (zdroj->m_Trojuhelniky.empty())
        return;
    std::vector<uint32_t> kandidati;
    // The grid returns candidates; ProtinaObdelnik below makes the exact decision for each.
    zdroj->Index().ProObdelnik(min, max, e, kandidati);
    for (uint32_t i : kandidati) {
        VyxFace* f = zdroj->m_Trojuhelniky[i];
        if (f->ProtinaObdelnik(min, max, e))
            m_Trojuhelniky.push_back(f);
    }
    ZmenaTrojuhelniku();
}

// ---------------------------------------------------------------------------------------
// Reading faces and meshes

void Teren3d::NactiFace(const cad::Face3d& face, int& pocet)
{
    // A face with four corners is split along the diagonal from the first to the third corner.
    const cad::Point3d c1 = face.corner(0), c2 = face.corner(1), c3 = face.corner(2), c4 = face.corner(3);
    PridejTrojuhelnik(c1, c2, c3);
    ++pocet;
    // A triangular 3DFACE repeats its third corner as the fourth; the second triangle would have
    // no area.
    if (c3.isEqualTo(c4, cad::Tolerance::defaultTolerance()))
        return;
    PridejTrojuhelnik(c1, c3, c4);
    ++pocet;
}

void Teren3d::NactiPolygonMesh(const cad::PolygonMesh& sit, int& pocet)
{
    const int m = sit.mSize(), n = sit.nSize();
    const auto& vrcholy = sit.vertices();
    // Guarantees that v() below stays within the vertices. The product is taken in size_t so that
    // large dimensions do not overflow int.
    if (m <= 1 || n <= 0 || vrcholy.size() < std::size_t(m) * std::size_t(n))
        return;
    // Vertices are stored row after row, n to a row: in a mesh with n = 4, row 2 and column 1 is
    // vertex 9.
    auto v = [&](int r, int c) -> const cad::Point3d& {
        return vrcholy[std::size_t(r) * std::size_t(n) + std::size_t(c)].point;
    };
    for (int r = 1; r < m; ++r)
        for (int c = 1; c < n; ++c) {
            // Each cell gives two triangles sharing the diagonal from its first to its last
            // corner. A mesh of 3 by 4 vertices has 2 * 3 cells, so 12 triangles; one with a
            // single column has none.
            PridejTrojuhelnik(v(r - 1, c - 1), v(r - 1, c), v(r, c));
            PridejTrojuhelnik(v(r - 1, c - 1), v(r, c), v(r, c - 1));
            pocet += 2;
        }
}

// Face records number their vertices from 1, and a negative number marks an invisible edge, so
// only the absolute value counts. The record 1, -2, 3, 4 gives the triangles 1, 2, 3 and 1, 3, 4.
// The numbers are widened before the sign is removed, so the lowest value does not overflow.
void Teren3d::NactiPolyFaceMesh(const cad::PolyfaceMesh& sit, int& pocet)
{
    const auto& vrcholy = sit.vertices();
    const long long pocetVrcholu = static_cast<long long>(vrcholy.size());
    for (const cad::PolyfaceFace& zaznam : sit.faces()) {
        long long c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = std::llabs(static_cast<long long>(zaznam[std::size_t(k)]));
        // A fourth number that is zero or repeats the third means a triangle.
        const bool ctyruhelnik = c[3] != 0 && c[3] != c[2];
        auto platny = [&](long long i) { return i >= 1 && i <= pocetVrcholu; };
        // A bad record is reported with its numbers as stored and skipped; the remaining faces are
        // still read. The fourth number is checked only where it is used.
        if (!platny(c[0]) || !platny(c[1]) || !platny(c[2]) || (ctyruhelnik && !platny(c[3]))) {
            TiskniNaPrikazovyRadek(formatuj(L"\nChyba při mapování vrcholů FaceRecord. Indexy: %d, %d, %d, %d\n",
                                            zaznam[0], zaznam[1], zaznam[2], zaznam[3]));
            continue;
        }
        auto v = [&](long long i) -> const cad::Point3d& { return vrcholy[std::size_t(i - 1)].point; };
        PridejTrojuhelnik(v(c[0]), v(c[1]), v(c[2]));
        ++pocet;
        if (ctyruhelnik) {
            PridejTrojuhelnik(v(c[0]), v(c[2]), v(c[3]));
            ++pocet;
        }
    }
}

// Returns the triangles added, which may be 0 for an empty or damaged mesh, and -1 for an entity
// of another type or a null pointer.
int Teren3d::NactiEntitu(const cad::Entity* entita)
{
    int pocet = 0;
    if (const auto* f = dynamic_cast<const cad::Face3d*>(entita))
        NactiFace(*f, pocet);
    else if (const auto* m = dynamic_cast<const cad::PolygonMesh*>(entita))
        NactiPolygonMesh(*m, pocet);
    else if (const auto* p = dynamic_cast<const cad::PolyfaceMesh*>(entita))
        NactiPolyFaceMesh(*p, pocet);
    else
        return -1;
    return pocet;
}

// Here -1 means the entity could not be opened; one of an unsuitable type gives 0, so the -1 of
// NactiEntitu is not passed on.
int Teren3d::CNactiFace::operator()(cad::ObjectId idEntity)
{
    cad::Entity* e = OtevriProCteni(idEntity);
    if (!e)
        return -1;
    const int pocet = m_Teren.NactiEntitu(e);
    return pocet < 0 ? 0 : pocet;
}

// As CNactiFace, but an entity on a layer outside m_Hladiny also gives -1 and is not read.
int Teren3d::CNactiFaceZHladin::operator()(cad::ObjectId idEntity)
{
    cad::Entity* e = OtevriProCteni(idEntity);
    if (!e || !m_Hladiny.count(e->layerName()))
        return -1;
    const int pocet = m_Teren.NactiEntitu(e);
    return pocet < 0 ? 0 : pocet;
}

// Returns the number of triangles added, while vybrano receives the number of entities picked; the
// two differ, as one mesh gives many triangles. When nothing is selected vybrano keeps the
// caller's value.
int Teren3d::NactiEntity(int& vybrano)
{
    host::SelectionResult r =
        host::editor().select(host::SelectionMode::Ordinary, {L"3DFACE", L"POLYLINE", L"MESH"},
                              L"\nVyber entity 3d terénu - trojúhelníky (3DFACE) nebo 3D plochu / síť: ");
    if (r.status != host::Result::Normal || r.set.empty())
        return 0;
    const std::size_t n = r.set.length();
    vybrano = static_cast<int>(n);
    TiskniNaPrikazovyRadek(formatuj(L"\nBylo vybráno %d entit.", vybrano));
    int pridano = 0;
    try {
        std::unique_ptr<CProgressWindow> prubeh;
        if (CProgressWindow::LzeZobrazit())
            prubeh = std::make_unique<CProgressWindow>(nullptr, L"Načítám entity 3D terénu",
                                                       L"Probíhá načítání – čekejte prosím...", n, 500);
        cad::Database& db = PracovniDatabaze();
        for (std::size_t i = 0; i < n; ++i) {
            if (prubeh)
                prubeh->Step();
            cad::Entity* e = nullptr;
            // An entity that cannot be opened is passed over, though it stays counted in vybrano.
            if (db.open(r.set.name(i), cad::OpenMode::Read, e) != cad::Status::Success || !e)
                continue;
            const int k = NactiEntitu(e);
            e->close();
            if (k > 0)
                pridano += k;
        }
    } catch (const CVyxException& e) {
        UkazVyjimku(e);
        return 0;
    }
    return pridano;
}

// Contour terrain: the lines are read and dropped; the terrain stays empty.
TerenZVrstevnic::TerenZVrstevnic(Tereny3d* vlastnik, std::wstring nazev)
    : Base3dTer(TEREN_VRSTEVNICE, vlastnik, std::move(nazev))
{
}

int TerenZVrstevnic::NactiEntity(int& vybrano)
{
    host::SelectionResult r = host::editor().select(
        host::SelectionMode::Ordinary, {L"LINE", L"LWPOLYLINE"},
        L"\nVyber vrstevnice (úsečky nebo polyline - oblouky se načtou jako úsečky): ");
    if (r.status != host::Result::Normal || r.set.empty())
        VYX_THROW("");
    // The count must be taken before the selection set is moved into vrstevnice.
    vybrano = static_cast<int>(r.set.length());
    CVyxVrstevnice vrstevnice(std::move(r.set));
    vrstevnice.Nacti();
    bool nejaka = false;
    for (const auto& [vyska, usecky] : vrstevnice.m_Usecky)
        nejaka = nejaka || !usecky.empty();
    if (!nejaka)
        VYX_THROW("Nebyly vyfiltrovány žádné úsečky");
    return 0;
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<Base3dTer> VytvorTeren(int32_t druh, Tereny3d* vlastnik, const std::wstring& nazev)
{
    // A kind other than these two throws, so the result is never null.
    if (druh == TEREN_TROJUHELNIKY)
        return std::make_unique<Teren3d>(vlastnik, nazev);
    if (druh == TEREN_VRSTEVNICE)
        return std::make_unique<TerenZVrstevnic>(vlastnik, nazev);
    VYX_THROW("Chybně nastavený typ 3d terénu, spusťte regeneraci");
}

// Triangles on layer 1 give "3D trojúhelníky_UT". A layer out of range leaves the part after the
// underscore empty, and a kind other than contours is named as triangles.
std::wstring VychoziNazevTerenu(int32_t druh, int32_t vrstva)
{
    static const wchar_t* const vrstvy[POCET_VRSTEV] = {L"PT", L"UT", L"HTU", L"4.Ter"};
    const std::wstring nazevDruhu = druh == TEREN_VRSTEVNICE ? L"Vrstevnice" : L"3D trojúhelníky";
    const std::wstring nazevVrstvy = vrstva >= 0 && vrstva < POCET_VRSTEV ? vrstvy[vrstva] : L"";
    return nazevDruhu + L"_" + nazevVrstvy;
}

// Null for a null pointer, another kind, or an object whose class does not match its kind, so
// callers need only one check.
Teren3d* PretypujNaTeren3d(Base3dTer* teren)
{
    return teren && teren->GetDruh() == TEREN_TROJUHELNIKY ? dynamic_cast<Teren3d*>(teren) : nullptr;
}

// The counterpart for contour terrains, with the same null results.
TerenZVrstevnic* PretypujNaVrstevnice(Base3dTer* teren)
{
    return teren && teren->GetDruh() == TEREN_VRSTEVNICE ? dynamic_cast<TerenZVrstevnic*>(teren) : nullptr;
}

// Without a project there is no terrain to ask, and the answer is BEZ_VYSKY as for a point outside
// the terrain.
double GetVyska(int vrstva, const cad::Point2d& bod)
{
    return g_pProject ? g_pProject->GetTereny3d().VyskaVrstvy(vrstva, bod) : BEZ_VYSKY;
}

// Does nothing while there is no global project.
void OznacZmenu()
{
    if (g_pProject)
        g_pProject->SetModified(ZMENA_3D_TERENU);
}

} // namespace Ter3D
