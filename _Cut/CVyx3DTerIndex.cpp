/*
 * Sorts a terrain's triangles into a uniform plan grid, so that a query gets a short list of
 * candidates instead of walking the whole array. The constructor computes a widened box per
 * triangle, sizes the cells from the common extents and records in each cell the array positions
 * of the triangles reaching it. Triangles that do not suit the grid go to m_Velke, which starts
 * the result of both queries. Results are positions in the vector given to the constructor,
 * ascending and without repeats, so a caller that takes the first hit keeps array order. The exact
 * geometric test stays with the caller.
 */
#include "_Cut/CVyx3DTerIndex.h"

#include "_Cut/CVyx3DTer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ter3D {

namespace {

constexpr double kDaleko = MrizkaTerenu::MaxSouradnice;
// A triangle reaching into more cells than this is looked at by every query instead.
constexpr std::size_t kMaxBunek = 64;
constexpr int kMaxStrana = 4096;

// With platny false the box has no use in the grid, and its triangle is handed to every query
// instead.
struct Box {
    double x0, y0, x1, y1;
    bool platny;
};

void pridejDoObdelniku(Box& b, double x, double y)
{
    b.x0 = std::min(b.x0, x);
    b.y0 = std::min(b.y0, y);
    b.x1 = std::max(b.x1, x);
    b.y1 = std::max(b.y1, y);
}

// Where a query can accept the triangle: see the header.
Box dosah(const VyxFace& f, const cad::Tolerance& tol)
{
    const double inf = std::numeric_limits<double>::infinity();
    Box b{inf, inf, -inf, -inf, true};
    for (int i = 0; i < 3; ++i)
        pridejDoObdelniku(b, f.Vrchol(i).x, f.Vrchol(i).y);
    const double t = tol.equalPoint;
    b.x0 -= t;
    b.y0 -= t;
    b.x1 += t;
    b.y1 += t;
    // The bounded plane as the ray test widens it: tol as a distance from each edge.
    const cad::BoundedPlane rovina = f.Rovina();
    const cad::Vector3d u = rovina.uAxis(), v = rovina.vAxis();
    const cad::Vector3d n = u.cross(v);
    const double plocha = n.length();
    // The length of n is the area of the parallelogram over u and v. A degenerate triangle would
    // divide by zero below, and a nearly vertical one has no single crossing with a vertical ray,
    // so both keep just the widened vertex box.
    if (plocha > 0.0 && std::fabs(n.z) > tol.equalVector * plocha) {
        // The parallelogram's height over edge v is plocha / |v|, so this is distance t as a
        // fraction of u. With u = (10,0,0), v = (0,5,0) and t = 0.04, ea is 0.04 * 5 / 50 = 0.004,
        // which is 0.04 along u. In sharp or steep triangles the corners move out by more than t.
        const double ea = t * std::sqrt(v.dot(v)) / plocha;
        const double eb = t * std::sqrt(u.dot(u)) / plocha;
        const cad::Point3d& o = rovina.origin();
        for (double a : {-ea, 1.0 + ea})
            for (double c : {-eb, 1.0 + eb})
                pridejDoObdelniku(b, o.x + a * u.x + c * v.x, o.y + a * u.y + c * v.y);
    }
    // Rounding of the tests themselves.
    const double rezerva = 1e-9 * (1.0 + std::max({std::fabs(b.x0), std::fabs(b.x1), std::fabs(b.y0), std::fabs(b.y1)}));
    // The margin grows with the coordinates: around 1,000,000 it is about 0.001.
    b.x0 -= rezerva;
    b.y0 -= rezerva;
    b.x1 += rezerva;
    b.y1 += rezerva;
    b.platny = std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1) &&
               std::fabs(b.x0) < kDaleko && std::fabs(b.y0) < kDaleko && std::fabs(b.x1) < kDaleko &&
               std::fabs(b.y1) < kDaleko;
    return b;
}

// Values outside the extents go to the border cells, and the negated comparison sends NaN to cell
// 0; both happen before the cast, which is undefined for out-of-range values. With minimum 100,
// cell size 5 and 20 cells, 112 gives 2, 200 gives 19 and 90 gives 0.
int bunka(double hodnota, double minimum, double velikost, int pocet)
{
    const double f = (hodnota - minimum) / velikost;
    if (!(f >= 0.0))
        return 0;
    if (f >= double(pocet))
        return pocet - 1;
    return static_cast<int>(f);
}

} // namespace

MrizkaTerenu::MrizkaTerenu(const std::vector<VyxFace*>& trojuhelniky, const cad::Tolerance& tol) : m_Tol(tol)
{
    const std::size_t n = trojuhelniky.size();
    std::vector<Box> boxy(n);
    bool nejaky = false;
    for (std::size_t i = 0; i < n; ++i) {
        boxy[i] = dosah(*trojuhelniky[i], tol);
        if (!boxy[i].platny)
            continue;
        // Extents come from valid boxes alone, so one far-off triangle cannot stretch the cells
        // for the rest.
        if (!nejaky) {
            m_MinX = boxy[i].x0;
            m_MinY = boxy[i].y0;
            m_MaxX = boxy[i].x1;
            m_MaxY = boxy[i].y1;
            nejaky = true;
        } else {
            m_MinX = std::min(m_MinX, boxy[i].x0);
            m_MinY = std::min(m_MinY, boxy[i].y0);
            m_MaxX = std::max(m_MaxX, boxy[i].x1);
            m_MaxY = std::max(m_MaxY, boxy[i].y1);
        }
    }
    if (!nejaky) {
        for (std::size_t i = 0; i < n; ++i)
            m_Velke.push_back(uint32_t(i));
        return;
    }
    // About one cell per triangle, square cells over the extents.
    const double w = std::max(m_MaxX - m_MinX, 1e-9), h = std::max(m_MaxY - m_MinY, 1e-9);
    // For extents of 100 by 25 and 100 triangles the side is 5, giving 20 columns and 5 rows.
    const double strana = std::sqrt(w * h / double(std::max<std::size_t>(n, 1)));
    m_Sloupcu = std::clamp(static_cast<int>(std::ceil(w / std::max(strana, 1e-12))), 1, kMaxStrana);
    m_Radku = std::clamp(static_cast<int>(std::ceil(h / std::max(strana, 1e-12))), 1, kMaxStrana);
    // Rounding up and clamping changed the counts, so the cell size is derived again to make the
    // cells span the extents exactly.
    m_SirkaBunky = w / m_Sloupcu;
    m_VyskaBunky = h / m_Radku;

    const std::size_t bunek = PocetBunek();
    std::vector<uint32_t> pocty(bunek + 1, 0);
    std::vector<uint8_t> velky(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Box& b = boxy[i];
        if (!b.platny) {
            velky[i] = 1;
            continue;
        }
        const int s0 = Sloupec(b.x0), s1 = Sloupec(b.x1), r0 = Radek(b.y0), r1 = Radek(b.y1);
        // A box over 8 by 8 cells is still gridded, one over 9 by 8 is not; this bounds the
        // entries per triangle.
        if (std::size_t(s1 - s0 + 1) * std::size_t(r1 - r0 + 1) > kMaxBunek) {
            velky[i] = 1;
            continue;
        }
        for (int r = r0; r <= r1; ++r)
            for (int s = s0; s <= s1; ++s)
                ++pocty[std::size_t(r) * std::size_t(m_Sloupcu) + std::size_t(s)];
    }
    // Cell c owns m_Polozky from m_Zacatky[c] up to m_Zacatky[c + 1]. Counts 2, 0, 3 give starts
    // 0, 2, 2, 5.
    m_Zacatky.assign(bunek + 1, 0);
    for (std::size_t c = 0; c < bunek; ++c)
        m_Zacatky[c + 1] = m_Zacatky[c] + pocty[c];
    m_Polozky.resize(m_Zacatky[bunek]);
    // Write positions are a copy, because filling advances them while m_Zacatky must keep the
    // starts.
    std::vector<uint32_t> kam(m_Zacatky.begin(), m_Zacatky.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (velky[i]) {
            m_Velke.push_back(uint32_t(i));
            continue;
        }
        const Box& b = boxy[i];
        const int s0 = Sloupec(b.x0), s1 = Sloupec(b.x1), r0 = Radek(b.y0), r1 = Radek(b.y1);
        // These ranges must match those of the counting pass, or entries would spill into the next
        // cell's share.
        for (int r = r0; r <= r1; ++r)
            for (int s = s0; s <= s1; ++s)
                m_Polozky[kam[std::size_t(r) * std::size_t(m_Sloupcu) + std::size_t(s)]++] = uint32_t(i);
    }
}

int MrizkaTerenu::Sloupec(double x) const
{
    return bunka(x, m_MinX, m_SirkaBunky, m_Sloupcu);
}

int MrizkaTerenu::Radek(double y) const
{
    return bunka(y, m_MinY, m_VyskaBunky, m_Radku);
}

bool MrizkaTerenu::VMrizce(double x, double y) const
{
    return x >= m_MinX && x <= m_MaxX && y >= m_MinY && y <= m_MaxY;
}

// Cells of one row are consecutive, so columns s0 to s1 form a single slice. It appends, and a
// triangle spanning several cells comes out repeatedly until seradBezOpakovani runs.
void MrizkaTerenu::Bunky(int s0, int s1, int r0, int r1, std::vector<uint32_t>& vystup) const
{
    for (int r = r0; r <= r1; ++r) {
        const std::size_t radek = std::size_t(r) * std::size_t(m_Sloupcu);
        vystup.insert(vystup.end(), m_Polozky.begin() + m_Zacatky[radek + std::size_t(s0)],
                      m_Polozky.begin() + m_Zacatky[radek + std::size_t(s1) + 1]);
    }
}

namespace {
void seradBezOpakovani(std::vector<uint32_t>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}
} // namespace

void MrizkaTerenu::ProUsecku(const cad::Point2d& a, const cad::Point2d& b, std::vector<uint32_t>& vystup) const
{
    vystup.assign(m_Velke.begin(), m_Velke.end());
    if (m_Sloupcu <= 0 || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
        seradBezOpakovani(vystup);
        return;
    }
    // A point within the tolerance of the segment: its cell is among those of the column
    // strips the widened segment passes.
    const double r = m_Tol.equalPoint * 2.0 + 1e-9 * (1.0 + std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x),
                                                                       std::fabs(b.y)}));
    const double x0 = std::min(a.x, b.x) - r, x1 = std::max(a.x, b.x) + r;
    const double y0 = std::min(a.y, b.y) - r, y1 = std::max(a.y, b.y) + r;
    if (x1 < m_MinX || x0 > m_MaxX || y1 < m_MinY || y0 > m_MaxY) {
        seradBezOpakovani(vystup);
        return;
    }
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Walking along the longer axis keeps the cross range of each strip narrow. A segment of zero
    // length lands in this branch, hence the dx test below; in the other branch dy cannot be zero.
    if (std::fabs(dx) >= std::fabs(dy)) {
        // Column strips; the segment's y over each strip's x range widened by r (the slope
        // is at most 1, so rounding stays far below r).
        for (int s = Sloupec(x0), s1 = Sloupec(x1); s <= s1; ++s) {
            double ry0 = y0, ry1 = y1;
            const double sx0 = std::max(m_MinX + s * m_SirkaBunky - r, std::min(a.x, b.x));
            const double sx1 = std::min(m_MinX + (s + 1) * m_SirkaBunky + r, std::max(a.x, b.x));
            if (dx != 0.0 && sx0 <= sx1) {
                // For (0,0)-(10,4) and a strip from x = 5 to 10, leaving r aside, y runs from 2 to
                // 4, so lower rows are skipped.
                const double ya = a.y + (sx0 - a.x) / dx * dy, yb = a.y + (sx1 - a.x) / dx * dy;
                ry0 = std::max(y0, std::min(ya, yb) - r);
                ry1 = std::min(y1, std::max(ya, yb) + r);
            }
            Bunky(s, s, Radek(ry0), Radek(ry1), vystup);
        }
    } else {
        for (int q = Radek(y0), q1 = Radek(y1); q <= q1; ++q) {
            double rx0 = x0, rx1 = x1;
            const double sy0 = std::max(m_MinY + q * m_VyskaBunky - r, std::min(a.y, b.y));
            const double sy1 = std::min(m_MinY + (q + 1) * m_VyskaBunky + r, std::max(a.y, b.y));
            if (sy0 <= sy1) {
                const double xa = a.x + (sy0 - a.y) / dy * dx, xb = a.x + (sy1 - a.y) / dy * dx;
                rx0 = std::max(x0, std::min(xa, xb) - r);
                rx1 = std::min(x1, std::max(xa, xb) + r);
            }
            Bunky(Sloupec(rx0), Sloupec(rx1), q, q, vystup);
        }
    }
    seradBezOpakovani(vystup);
}

void MrizkaTerenu::ProObdelnik(const cad::Point2d& min, const cad::Point2d& max, double e,
                               std::vector<uint32_t>& vystup) const
{
    vystup.assign(m_Velke.begin(), m_Velke.end());
    const double x0 = min.x - e, x1 = max.x + e, y0 = min.y - e, y1 = max.y + e;
    // Comparisons with NaN are false and would pass the negated overlap test, so the sum catches
    // it separately.
    if (m_Sloupcu > 0 && !(x1 < m_MinX || x0 > m_MaxX || y1 < m_MinY || y0 > m_MaxY) && !std::isnan(x0 + x1 + y0 + y1))
        Bunky(Sloupec(x0), Sloupec(x1), Radek(y0), Radek(y1), vystup);
    seradBezOpakovani(vystup);
}

// Counts reserved capacity rather than used entries.
std::size_t MrizkaTerenu::PametBajtu() const
{
    return sizeof(*this) + (m_Zacatky.capacity() + m_Polozky.capacity() + m_Velke.capacity()) * sizeof(uint32_t);
}

} // namespace Ter3D
