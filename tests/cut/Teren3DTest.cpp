// 3D terrains: triangles from faces and meshes, the height and section queries (with their
// grid index checked against the walk over every triangle), removing triangles and the
// reduced terrain.
#include "BodyFixture.h"
#include "../cad/DrawingEdits.h"
#include "../cad/DrawingFixture.h"

#include "_Cut/CVyx3DTer.h"
#include "_Spolecny/CVyxDWG.h"

#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <tuple>
#include <vector>

using cad::Point2d;
using cad::Point3d;
using Ter3D::BEZ_VYSKY;
using Ter3D::KontejnerRezu;
using Ter3D::Teren3d;
using Ter3D::VyxFace;

namespace {

// The section points sorted, to compare two containers exactly.
std::vector<std::tuple<double, double, double>> serazene(const KontejnerRezu& k)
{
    std::vector<std::tuple<double, double, double>> v;
    for (const auto& [p, z] : k)
        v.emplace_back(p.x, p.y, z);
    std::sort(v.begin(), v.end());
    return v;
}

bool stejneBity(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The square [0,10]^2 as two triangles of the plane z = x + y, split along (0,0)-(10,10).
void rovina(Teren3d& t)
{
    t.PridejTrojuhelnik({0, 0, 0}, {10, 0, 10}, {10, 10, 20});
    t.PridejTrojuhelnik({0, 0, 0}, {10, 10, 20}, {0, 10, 10});
}

// ---------------------------------------------------------------------------------------
// Triangles

TEST(Teren3D, VerticesAreSortedByXThenYThenZWithTheSinglePrecisionTolerance)
{
    struct Pripad {
        Point3d a, b, c;
        Point3d prvni, druhy, treti;
    };
    const Pripad pripady[] = {
        {{5, 0, 0}, {1, 9, 0}, {3, 3, 0}, {1, 9, 0}, {3, 3, 0}, {5, 0, 0}},
        // Equal x: y decides; equal x and y: z decides.
        {{2, 5, 1}, {2, 1, 7}, {0, 0, 0}, {0, 0, 0}, {2, 1, 7}, {2, 5, 1}},
        {{1, 1, 9}, {1, 1, 3}, {0, 4, 0}, {0, 4, 0}, {1, 1, 3}, {1, 1, 9}},
        // x closer than 1e-5 counts as equal: y decides although x is smaller.
        {{1.000005, 0, 0}, {1, 3, 0}, {9, 9, 9}, {1.000005, 0, 0}, {1, 3, 0}, {9, 9, 9}},
    };
    for (const Pripad& p : pripady) {
        const VyxFace f(p.a, p.b, p.c);
        EXPECT_EQ(f.Vrchol(0), p.prvni);
        EXPECT_EQ(f.Vrchol(1), p.druhy);
        EXPECT_EQ(f.Vrchol(2), p.treti);
        // The bounded plane starts at the second vertex with the others as its corners.
        EXPECT_EQ(f.Rovina().origin(), p.druhy);
        EXPECT_EQ(f.Rovina().origin() + f.Rovina().uAxis(), p.prvni);
        EXPECT_EQ(f.Rovina().origin() + f.Rovina().vAxis(), p.treti);
    }
    // Read from a file, a triangle keeps its order.
    const VyxFace ulozeny({5, 0, 0}, {1, 9, 0}, {3, 3, 0}, false);
    EXPECT_EQ(ulozeny.Vrchol(0), Point3d(5, 0, 0));
}

TEST(Teren3D, PointInTriangleCountsTheToleranceOnTheCrossProducts)
{
    const Point2d a(0, 0), b(10, 0), c(0, 10);
    struct Pripad {
        Point2d p;
        bool uvnitr;
    };
    const Pripad pripady[] = {
        {{1, 1}, true},       {{0, 0}, true},          {{5, 5}, true},   // inside, vertex, edge
        {{6, 6}, false},      {{-1, 5}, false},        {{20, -5}, false},
        // 0.003 outside the edge a-b: the cross product 0.03 is within eps 0.04.
        {{5, -0.003}, true},  {{5, -0.005}, false},
    };
    for (const Pripad& p : pripady)
        EXPECT_EQ(Ter3D::BodVTrojuhelniku(p.p, a, b, c, 0.04), p.uvnitr) << p.p.x << "," << p.p.y;
    // The order of the vertices does not matter.
    EXPECT_TRUE(Ter3D::BodVTrojuhelniku({1, 1}, c, b, a, 0.04));
    EXPECT_FALSE(Ter3D::BodVTrojuhelniku({6, 6}, c, b, a, 0.04));
}

// ---------------------------------------------------------------------------------------
// Height

TEST(Teren3D, HeightAtVerticesOnEdgesInsideAndOutside)
{
    Teren3d t(nullptr, L"T");
    rovina(t);
    struct Pripad {
        Point2d p;
        double vyska;
    };
    const Pripad pripady[] = {
        {{3, 1}, 4.0},   {{1, 8}, 9.0},                      // inside either triangle
        {{0, 0}, 0.0},   {{10, 0}, 10.0}, {{10, 10}, 20.0},   // vertices
        {{5, 5}, 10.0},  {{5, 0}, 5.0},   {{0, 7}, 7.0},      // the shared edge, outer edges
        {{5, -0.003}, 4.997},                                // outside by less than eps
        {{5, -0.1}, BEZ_VYSKY}, {{11, 5}, BEZ_VYSKY}, {{-50, 70}, BEZ_VYSKY},
    };
    for (const Pripad& p : pripady) {
        EXPECT_NEAR(t.VyskaVBode(p.p), p.vyska, 1e-9) << p.p.x << "," << p.p.y;
        EXPECT_TRUE(stejneBity(t.VyskaVBode(p.p), t.VyskaVBodeBezIndexu(p.p)));
    }
}

TEST(Teren3D, WhereTrianglesOverlapOrShareAnEdgeTheFirstInTheArrayWins)
{
    // Two triangles of different heights sharing the edge (10,0)-(0,10) in plan.
    Teren3d t(nullptr, L"T");
    t.PridejTrojuhelnik({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    t.PridejTrojuhelnik({10, 0, 5}, {10, 10, 5}, {0, 10, 5});
    // An overlapping one higher up, added last.
    t.PridejTrojuhelnik({-5, -5, 50}, {30, -5, 50}, {-5, 30, 50});
    EXPECT_EQ(t.VyskaVBode({5, 5}), 0.0);
    EXPECT_EQ(t.VyskaVBode({2, 2}), 0.0);
    EXPECT_EQ(t.VyskaVBode({8, 8}), 5.0);
    EXPECT_EQ(t.VyskaVBode({20, 1}), 50.0);

    Teren3d obracene(nullptr, L"O");
    obracene.PridejTrojuhelnik({10, 0, 5}, {10, 10, 5}, {0, 10, 5});
    obracene.PridejTrojuhelnik({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    EXPECT_EQ(obracene.VyskaVBode({5, 5}), 5.0);
}

TEST(Teren3D, VerticalDegenerateAndDeepTrianglesGiveNoHeight)
{
    Teren3d t(nullptr, L"T");
    t.PridejTrojuhelnik({0, 0, 0}, {10, 0, 0}, {10, 0, 10});      // vertical
    t.PridejTrojuhelnik({0, 0, 1}, {5, 5, 1}, {10, 10, 1});       // collinear
    t.PridejTrojuhelnik({3, 3, 1}, {3, 3, 1}, {3, 3, 1});         // one point
    t.PridejTrojuhelnik({0, 0, -1500}, {10, 0, -1500}, {0, 10, -1500});  // below the ray
    for (const Point2d p : {Point2d(5, 0), Point2d(5, 5), Point2d(3, 3), Point2d(2, 2)}) {
        EXPECT_EQ(t.VyskaVBode(p), BEZ_VYSKY);
        EXPECT_EQ(t.VyskaVBodeBezIndexu(p), BEZ_VYSKY);
    }
    // A good triangle after them still answers.
    t.PridejTrojuhelnik({0, 0, 7}, {10, 0, 7}, {0, 10, 7});
    EXPECT_EQ(t.VyskaVBode({2, 2}), 7.0);
}

// A damaged file may hold coordinates that are no numbers: such a triangle covers
// nothing and gives no section heights, the others answer as before.
TEST(Teren3D, DamagedCoordinatesGiveNoHeights)
{
    const double nan = std::nan("");
    Teren3d t(nullptr, L"T");
    t.PridejTrojuhelnik({0, 0, nan}, {10, 0, 0}, {0, 10, 0});
    t.PridejTrojuhelnik({nan, 0, 0}, {10, 0, 0}, {0, 10, 0});
    t.PridejTrojuhelnik({0, 0, 3}, {10, 0, 3}, {10, 10, 3});
    EXPECT_EQ(t.VyskaVBode({6, 1}), 3.0);
    EXPECT_EQ(t.VyskaVBode({1, 6}), BEZ_VYSKY);
    KontejnerRezu k;
    t.RezTerenem({-1, 5}, {11, 5}, k);
    // (0,5) lies on an edge to the damaged vertex: left out; (5,5) on the first triangle's
    // sound edge, (10,5) on the last one's.
    ASSERT_EQ(k.size(), 2u);
    for (const auto& [p, z] : k)
        EXPECT_TRUE(std::isfinite(z)) << p.x;
    EXPECT_EQ(k.count(Point2d(0, 5)), 0u);
    EXPECT_EQ(k.at(Point2d(10, 5)), 3.0);
}

// A contour terrain holds no data: it has no height anywhere (0.0 would be a height).
TEST(Teren3D, AContourTerrainAnswersNoHeightAndNoPoints)
{
    Ter3D::TerenZVrstevnic v(nullptr, L"V");
    EXPECT_EQ(v.VyskaVBode({1, 2}), BEZ_VYSKY);
    KontejnerRezu k;
    EXPECT_EQ(v.RezTerenem({0, 0}, {10, 10}, k), 0u);
    EXPECT_TRUE(k.empty());
    EXPECT_EQ(v.GetPocet(), 0u);
}

// ---------------------------------------------------------------------------------------
// Section

TEST(Teren3D, SectionAddsEdgeCrossingsOnlyAndIsIdempotent)
{
    Teren3d t(nullptr, L"T");
    rovina(t);
    struct Pripad {
        const char* popis;
        Point2d a, b;
        std::vector<std::tuple<double, double, double>> body;
    };
    const Pripad pripady[] = {
        {"across both triangles", {-5, 2}, {15, 2}, {{0, 2, 2}, {2, 2, 4}, {10, 2, 12}}},
        {"ends inside: only the diagonal", {1, 2}, {5, 2}, {{2, 2, 4}}},
        {"through the vertex (10,0): not kept, the others are",
         {0, 20},
         {20, -20},
         {{5, 10, 15}, {20.0 / 3, 20.0 / 3, 40.0 / 3}}},
        {"along the diagonal: parallel there, vertices excluded", {-5, -5}, {15, 15}, {}},
        {"outside", {20, 20}, {30, 25}, {}},
    };
    for (const Pripad& p : pripady) {
        KontejnerRezu k;
        const std::size_t n = t.RezTerenem(p.a, p.b, k);
        EXPECT_EQ(n, p.body.size()) << p.popis;
        const auto body = serazene(k);
        ASSERT_EQ(body.size(), p.body.size()) << p.popis;
        for (std::size_t i = 0; i < body.size(); ++i) {
            EXPECT_NEAR(std::get<0>(body[i]), std::get<0>(p.body[i]), 1e-9) << p.popis;
            EXPECT_NEAR(std::get<1>(body[i]), std::get<1>(p.body[i]), 1e-9) << p.popis;
            EXPECT_NEAR(std::get<2>(body[i]), std::get<2>(p.body[i]), 1e-9) << p.popis;
        }
        // Again into the same container: nothing new.
        EXPECT_EQ(t.RezTerenem(p.a, p.b, k), n) << p.popis;
        KontejnerRezu bez;
        t.RezTerenemBezIndexu(p.a, p.b, bez);
        EXPECT_EQ(serazene(bez), serazene(k)) << p.popis;
    }
}

// A route-like polyline over a 10 x 10 grid of squares (each split along its rising
// diagonal) into one container: vertical and horizontal edges and diagonals, never the
// polyline's own vertices.
TEST(Teren3D, APolylineSectionCrossesEveryEdgeItMeets)
{
    Teren3d t(nullptr, L"T");
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const double x = i, y = j;
            t.PridejTrojuhelnik({x, y, x + y}, {x + 1, y, x + y + 1}, {x + 1, y + 1, x + y + 2});
            t.PridejTrojuhelnik({x, y, x + y}, {x + 1, y + 1, x + y + 2}, {x, y + 1, x + y + 1});
        }
    const Point2d lomena[] = {{0.5, 0.5}, {9.5, 0.5}, {9.5, 9.5}};
    KontejnerRezu k;
    EXPECT_EQ(t.RezTerenem(lomena[0], lomena[1], k), 9u + 8u);
    EXPECT_EQ(t.RezTerenem(lomena[1], lomena[2], k), 2u * (9u + 8u));
    for (const auto& [p, z] : k) {
        EXPECT_NEAR(z, p.x + p.y, 1e-9);
        EXPECT_TRUE(p.x == 9.5 || p.y == 0.5);
        EXPECT_FALSE(p.x == 9.5 && p.y == 0.5) << "the polyline's vertex is no crossing";
    }
    KontejnerRezu bez;
    t.RezTerenemBezIndexu(lomena[0], lomena[1], bez);
    t.RezTerenemBezIndexu(lomena[1], lomena[2], bez);
    EXPECT_EQ(serazene(bez), serazene(k));
}

TEST(Teren3D, CrossingsWithinTheToleranceMergeOnlyWithTheSameRoundedKey)
{
    // Two triangles whose vertical edges cross the segment y = 0.5 close to each other;
    // their other edges meet it only at a vertex.
    auto dva = [](double x1, double x2) {
        auto t = std::make_unique<Teren3d>(nullptr, L"T");
        t->PridejTrojuhelnik({x1, 0, 1}, {x1, 1, 1}, {2, 0.5, 1});
        t->PridejTrojuhelnik({x2, 0, 2}, {x2, 1, 2}, {2.5, 0.5, 2});
        return t;
    };
    {
        auto t = dva(1.0001, 1.0003);  // both round to 1.000
        KontejnerRezu k;
        EXPECT_EQ(t->RezTerenem({0, 0.5}, {3, 0.5}, k), 1u);
        EXPECT_EQ(k.begin()->second, 1.0) << "the first triangle's crossing stays";
    }
    {
        auto t = dva(1.0004, 1.0006);  // 1.000 and 1.001
        KontejnerRezu k;
        EXPECT_EQ(t->RezTerenem({0, 0.5}, {3, 0.5}, k), 2u);
    }
}

// The grid gives what the walk over every triangle gives, on a terrain with overlaps,
// slivers, vertical and degenerate triangles, one far out and one huge, at vertices, on
// edges and anywhere.
TEST(Teren3D, TheIndexAnswersExactlyAsTheWalkOverEveryTriangle)
{
    std::mt19937_64 gen(12345);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Teren3d t(nullptr, L"T");
    const int n = 30;
    auto z = [](double x, double y) { return 200.0 + std::sin(x * 0.3) * 4 + y * 0.1; };
    std::vector<Point3d> vrcholy;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const double x = i * 2.0 + (i % n ? (u(gen) - 0.5) : 0), y = j * 2.0 + (j % n ? (u(gen) - 0.5) : 0);
            vrcholy.emplace_back(x, y, z(x, y));
        }
    auto v = [&](int i, int j) { return vrcholy[std::size_t(i * (n + 1) + j)]; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            t.PridejTrojuhelnik(v(i, j), v(i + 1, j), v(i + 1, j + 1));
            t.PridejTrojuhelnik(v(i, j), v(i + 1, j + 1), v(i, j + 1));
        }
    // Overlaps at other heights, slivers, vertical, degenerate, far and huge triangles.
    for (int k = 0; k < 100; ++k) {
        const double x = u(gen) * 60, y = u(gen) * 60;
        t.PridejTrojuhelnik({x, y, 300}, {x + u(gen) * 5, y + u(gen), 301}, {x + u(gen), y + u(gen) * 5, 302});
        t.PridejTrojuhelnik({x, y, 0}, {x + 8, y + 1e-4, 0}, {x + 16, y, 5});                  // sliver
        t.PridejTrojuhelnik({x, y, 0}, {x + 3, y + 3, 0}, {x + 3, y + 3, 9});                   // vertical
        t.PridejTrojuhelnik({x, y, 1}, {x, y, 1}, {x + 1, y, 1});                               // degenerate
    }
    t.PridejTrojuhelnik({1e9, 1e9, 0}, {1e9 + 5, 1e9, 0}, {1e9, 1e9 + 5, 0});
    t.PridejTrojuhelnik({-1e4, -1e4, -5}, {1e4, -1e4, -5}, {0, 1e4, -5});
    t.PostavIndex();
    ASSERT_TRUE(t.MaIndex());

    std::vector<Point2d> body;
    for (const VyxFace* f : t.GetTrojuhelniky())
        for (int i = 0; i < 3; ++i) {
            body.push_back(f->Vrchol2d(i));
            const Point2d a = f->Vrchol2d(i), b = f->Vrchol2d((i + 1) % 3);
            body.emplace_back((a.x + b.x) / 2, (a.y + b.y) / 2);
            body.emplace_back(a.x + 0.02, a.y - 0.03);  // just outside, within eps
        }
    for (int k = 0; k < 5000; ++k)
        body.emplace_back(u(gen) * 70 - 5, u(gen) * 70 - 5);
    body.emplace_back(1e9 + 1, 1e9 + 1);
    body.emplace_back(5000, -9000);
    std::size_t ruzne = 0, sVyskou = 0;
    for (const Point2d& p : body) {
        const double a = t.VyskaVBode(p), b = t.VyskaVBodeBezIndexu(p);
        ruzne += stejneBity(a, b) ? 0 : 1;
        sVyskou += a != BEZ_VYSKY;
    }
    EXPECT_EQ(ruzne, 0u);
    EXPECT_GT(sVyskou, body.size() / 2);

    for (int k = 0; k < 300; ++k) {
        Point2d a(u(gen) * 70 - 5, u(gen) * 70 - 5), b(u(gen) * 70 - 5, u(gen) * 70 - 5);
        if (k % 3 == 0)
            b.x = a.x;  // vertical in plan
        if (k % 5 == 0)
            b = Point2d(a.x + (u(gen) - 0.5) * 0.5, a.y + u(gen) * 40);  // steep
        KontejnerRezu s, bez;
        t.RezTerenem(a, b, s);
        t.RezTerenemBezIndexu(a, b, bez);
        ASSERT_EQ(serazene(s), serazene(bez)) << k;
    }
}

// ---------------------------------------------------------------------------------------
// Removing triangles, reduced terrains, creation

TEST(Teren3D, RemovingAListWorksInTerrainOrderAndRefusesAnotherOrder)
{
    Teren3d t(nullptr, L"T");
    for (int i = 0; i < 4; ++i)
        t.PridejTrojuhelnik({double(i), 0, 0}, {double(i) + 1, 0, 0}, {double(i), 1, 0});
    const std::vector<VyxFace*> puvodni = t.GetTrojuhelniky();
    {
        Teren3d kopie(nullptr, L"K");
        kopie.PridejRedukovaneBody(t, -1, -1, 10, 10);
        const std::vector<const VyxFace*> poradi{puvodni[0], puvodni[1], puvodni[2]};
        kopie.OdeberEntity(&poradi);
        ASSERT_EQ(kopie.GetPocet(), 1u);
        EXPECT_EQ(kopie.GetTrojuhelniky()[0], puvodni[3]);
    }
    Teren3d kopie(nullptr, L"K");
    kopie.PridejRedukovaneBody(t, -1, -1, 10, 10);
    const std::vector<const VyxFace*> obracene{puvodni[2], puvodni[1], puvodni[0]};
    EXPECT_EQ(bodytest::zpravaVyjimky([&] { kopie.OdeberEntity(&obracene); }),
              "Chyba při mazání 3d terénu - nekonzistence mezi stromem a daty");
    // The first one processed (puvodni[0]) went before the refusal.
    EXPECT_EQ(kopie.GetTrojuhelniky(), (std::vector<VyxFace*>{puvodni[1], puvodni[2], puvodni[3]}));
    // Without a list the reduced terrain lets go of its shared triangles; the original keeps them.
    kopie.OdeberEntity(nullptr);
    EXPECT_EQ(kopie.GetPocet(), 0u);
    EXPECT_EQ(t.GetPocet(), 4u);
    EXPECT_EQ(t.VyskaVBode({0.2, 0.2}), 0.0);
}

TEST(Teren3D, AReducedTerrainHoldsTheOverlappingTrianglesWhicheverWayTheCornersCome)
{
    Teren3d t(nullptr, L"T");
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            t.PridejTrojuhelnik({double(i), double(j), 1}, {i + 1.0, double(j), 1}, {i + 1.0, j + 1.0, 1});
            t.PridejTrojuhelnik({double(i), double(j), 2}, {i + 1.0, j + 1.0, 2}, {double(i), j + 1.0, 2});
        }
    // A big triangle round the rectangle: none of its vertices inside, the rectangle's corners in it.
    VyxFace* velky = t.PridejTrojuhelnik({-100, -100, 9}, {300, -100, 9}, {-100, 300, 9});
    Teren3d a(nullptr, L"A"), b(nullptr, L"B");
    a.PridejRedukovaneBody(t, 5.5, 5.5, 8.2, 7.1);
    b.PridejRedukovaneBody(t, 8.2, 7.1, 5.5, 5.5);
    EXPECT_EQ(a.GetTrojuhelniky(), b.GetTrojuhelniky());
    // Cells 5..8 x 5..7 with two triangles each, less the lower one of cell (8,5) and the
    // upper one of cell (5,7), which the rectangle misses; then the big one.
    EXPECT_EQ(a.GetPocet(), 4u * 3u * 2u - 2u + 1u);
    EXPECT_EQ(a.GetTrojuhelniky().back(), velky);
    // The same set as the test on every triangle.
    std::vector<VyxFace*> vsechny;
    for (VyxFace* f : t.GetTrojuhelniky())
        if (f->ProtinaObdelnik({5.5, 5.5}, {8.2, 7.1}, double(1e-5f)))
            vsechny.push_back(f);
    EXPECT_EQ(a.GetTrojuhelniky(), vsechny);
    EXPECT_EQ(a.VyskaVBode({6.7, 6.2}), 1.0);

    Ter3D::TerenZVrstevnic v(nullptr, L"V");
    EXPECT_EQ(bodytest::zpravaVyjimky([&] { a.PridejRedukovaneBody(v, 0, 0, 1, 1); }),
              "Nelze přidat redukované 3D terénní body - nebyl předán originální terén typu Teren3d");
}

TEST(Teren3D, CreationNamesAndCasts)
{
    EXPECT_EQ(bodytest::zpravaVyjimky([] { Ter3D::VytvorTeren(2, nullptr, L"X"); }),
              "Chybně nastavený typ 3d terénu, spusťte regeneraci");
    auto t = Ter3D::VytvorTeren(1, nullptr, L"X");
    auto v = Ter3D::VytvorTeren(0, nullptr, L"Y");
    EXPECT_NE(Ter3D::PretypujNaTeren3d(t.get()), nullptr);
    EXPECT_EQ(Ter3D::PretypujNaVrstevnice(t.get()), nullptr);
    EXPECT_NE(Ter3D::PretypujNaVrstevnice(v.get()), nullptr);
    EXPECT_EQ(t->GetVrstva(), 0);
    EXPECT_EQ(t->GetParametr1(), 0.04);
    EXPECT_EQ(t->GetParametr2(), 0.1);
    EXPECT_EQ(Ter3D::VychoziNazevTerenu(1, 2), L"3D trojúhelníky_HTU");
    EXPECT_EQ(Ter3D::VychoziNazevTerenu(0, 3), L"Vrstevnice_4.Ter");
}

// ---------------------------------------------------------------------------------------
// Faces and meshes of the drawing

class Teren3DVykres : public bodytest::BodyTest {
protected:
    cad::Database& db() { return host.documents().currentDocument().database(); }
    cad::ObjectId pridej(std::unique_ptr<cad::Entity> e)
    {
        return vxtest::append(db(), db().modelSpace(), std::move(e));
    }
    std::wstring prikazovyRadek() { return host.commandLine().text(); }
};

TEST_F(Teren3DVykres, FacesAndMeshesBecomeTrianglesAsTheEntitiesDescribeThem)
{
    Teren3d t(nullptr, L"T");
    struct Pripad {
        const char* popis;
        std::unique_ptr<cad::Entity> entita;
        int trojuhelniku;
    };
    auto mesh = [](int m, int n) {
        auto e = std::make_unique<cad::PolygonMesh>();
        std::vector<Point3d> body;
        for (int r = 0; r < m; ++r)
            for (int c = 0; c < n; ++c)
                body.emplace_back(c, r, r + c);
        e->setMesh(m, n, body);
        return e;
    };
    // A mesh as a drawing file gives it: one row is a mesh the database reads.
    std::vector<std::unique_ptr<cad::Database>> vykresy;
    auto meshZeSouboru = [&](int m, int n) -> std::unique_ptr<cad::Entity> {
        std::string dxf = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n16\n71\n" +
                          std::to_string(m) + "\n72\n" + std::to_string(n) + "\n";
        for (int i = 0; i < m * n; ++i)
            dxf += "0\nVERTEX\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n30\n1\n70\n64\n";
        dxf += "0\nSEQEND\n8\n0\n0\nENDSEC\n0\nEOF\n";
        std::unique_ptr<cad::Database> d;
        std::string chyba;
        EXPECT_EQ(cad::readDrawingFromString(dxf, d, &chyba), cad::Status::Success) << chyba;
        const auto& ids = vxtest::get<cad::BlockTableRecord>(*d, d->modelSpace())->entities();
        EXPECT_EQ(ids.size(), 1u);
        auto* e = dynamic_cast<const cad::PolygonMesh*>(d->peek(ids.front()));
        EXPECT_NE(e, nullptr);
        auto kopie = std::unique_ptr<cad::Entity>(static_cast<cad::Entity*>(e->clone().release()));
        vykresy.push_back(std::move(d));
        return kopie;
    };
    // Eight vertices; a mesh whose list lost its last vertex names one that is not there
    // (the database refuses such a face in a file; the terrain must not rely on it).
    auto pface = [](std::vector<cad::PolyfaceFace> plochy, std::size_t vrcholu = 8) {
        auto e = std::make_unique<cad::PolyfaceMesh>();
        std::vector<Point3d> body{{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}, {4, 0, 0}};
        EXPECT_EQ(e->setMesh(body, std::move(plochy)), cad::Status::Success);
        std::vector<cad::MeshVertex> v = e->vertices();
        v.resize(vrcholu);
        e->setVertices(v);
        return e;
    };
    std::vector<Pripad> pripady;
    pripady.push_back({"triangle face", std::make_unique<cad::Face3d>(Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 1), Point3d(1, 1, 1)), 1});
    pripady.push_back({"quadrilateral face", std::make_unique<cad::Face3d>(Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 1, 1), Point3d(0, 1, 1)), 2});
    pripady.push_back({"vertical face", std::make_unique<cad::Face3d>(Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(1, 0, 1), Point3d(0, 0, 1)), 2});
    pripady.push_back({"degenerate face", std::make_unique<cad::Face3d>(Point3d(0, 0, 0), Point3d(0, 0, 0), Point3d(0, 0, 0), Point3d(0, 0, 0)), 1});
    pripady.push_back({"3 x 4 mesh", mesh(3, 4), 12});
    pripady.push_back({"mesh of M size 1", meshZeSouboru(1, 4), 0});
    pripady.push_back({"2 x 3 mesh from a file", meshZeSouboru(2, 3), 4});
    pripady.push_back({"polyface 1,2,-3,0", pface({{1, 2, -3, 0}}), 1});
    pripady.push_back({"polyface 1,2,3,3", pface({{1, 2, 3, 3}}), 1});
    pripady.push_back({"polyface 1,2,3,4", pface({{1, 2, 3, 4}}), 2});
    pripady.push_back({"polyface with vertex 9 of 8", pface({{1, 2, 3, 0}, {1, 9, 3, 0}, {-5, 6, -7, 8}}), 3});
    pripady.push_back({"a line", std::make_unique<cad::Line>(Point3d(0, 0, 0), Point3d(1, 1, 1)), -1});
    for (Pripad& p : pripady) {
        const std::size_t pred = t.GetPocet();
        EXPECT_EQ(t.NactiEntitu(p.entita.get()), p.trojuhelniku) << p.popis;
        EXPECT_EQ(t.GetPocet() - pred, std::size_t(std::max(p.trojuhelniku, 0))) << p.popis;
    }
    EXPECT_NE(prikazovyRadek().find(L"\nChyba při mapování vrcholů FaceRecord. Indexy: 1, 9, 3, 0\n"),
              std::wstring::npos)
        << os::toUtf8(prikazovyRadek());
    // The quadrilateral is split along its first-third diagonal.
    const auto& f = t.GetTrojuhelniky();
    EXPECT_EQ(f[2]->Vrchol(0), Point3d(0, 0, 0));
    EXPECT_EQ(f[2]->Vrchol(1), Point3d(0, 1, 1));
    EXPECT_EQ(f[2]->Vrchol(2), Point3d(1, 1, 1));
}

// The user picks faces, meshes and a subdivision mesh: only the first ones give triangles.
TEST_F(Teren3DVykres, PickedEntitiesAreReadAndTheCountIsPrinted)
{
    const cad::ObjectId a = pridej(std::make_unique<cad::Face3d>(Point3d(0, 0, 1), Point3d(4, 0, 1), Point3d(4, 4, 1), Point3d(0, 4, 1)));
    auto m = std::make_unique<cad::PolygonMesh>();
    m->setMesh(2, 2, {{4, 0, 2}, {8, 0, 2}, {4, 4, 2}, {8, 4, 2}});
    const cad::ObjectId b = pridej(std::move(m));
    auto s = std::make_unique<cad::SubDMesh>();
    s->setMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}}, 0);
    const cad::ObjectId c = pridej(std::move(s));
    host.editor().script().pick(a).pick(b).pick(c).enter();
    Teren3d t(nullptr, L"T");
    int vybrano = 0;
    EXPECT_EQ(t.NactiEntity(vybrano), 4);
    EXPECT_EQ(vybrano, 3);
    EXPECT_NE(prikazovyRadek().find(L"\nBylo vybráno 3 entit."), std::wstring::npos);
    EXPECT_EQ(t.VyskaVBode({2, 1}), 1.0);
    EXPECT_EQ(t.VyskaVBode({6, 3}), 2.0);

    // A cancelled selection adds nothing and says nothing.
    host.editor().script().cancel();
    vybrano = -1;
    EXPECT_EQ(t.NactiEntity(vybrano), 0);
    EXPECT_EQ(vybrano, -1);
}

// The walker's visitors read every face and mesh of model space; the layer form only those
// of its chosen layers.
TEST_F(Teren3DVykres, TheDrawingWalkerReadsFacesAndMeshes)
{
    pridej(std::make_unique<cad::Face3d>(Point3d(0, 0, 1), Point3d(4, 0, 1), Point3d(4, 4, 1), Point3d(4, 4, 1)));
    auto m = std::make_unique<cad::PolygonMesh>();
    m->setMesh(2, 2, {{4, 0, 2}, {8, 0, 2}, {4, 4, 2}, {8, 4, 2}});
    pridej(std::move(m));
    pridej(std::make_unique<cad::Line>(Point3d(0, 0, 0), Point3d(1, 1, 1)));
    {
        Teren3d t(nullptr, L"T");
        Teren3d::CNactiFace fce(t);
        ProjdiVsechnyBloky(fce, 1, false);
        EXPECT_EQ(t.GetPocet(), 3u);
        EXPECT_EQ(t.VyskaVBode({5, 1}), 2.0);
    }
    {
        Teren3d t(nullptr, L"T");
        Teren3d::CNactiFaceZHladin fce(t, {L"TEREN"});
        ProjdiVsechnyBloky(fce, 1, false);
        EXPECT_EQ(t.GetPocet(), 0u) << "everything lies in layer 0";
    }
    {
        Teren3d t(nullptr, L"T");
        Teren3d::CNactiFaceZHladin fce(t, {L"0"});
        ProjdiVsechnyBloky(fce, 1, false);
        EXPECT_EQ(t.GetPocet(), 3u);
    }
}

// A drawing written by an independent library (faces, a polygon mesh, a polyface mesh),
// read by the database, becomes a terrain; what the database writes back passes the audit.
TEST_F(Teren3DVykres, ADrawingWrittenByEzdxfBecomesATerrain)
{
    vxtest::TempDir dir;
    const auto skript = dir / "teren.py";
    const auto dxf = dir / "teren.dxf";
    {
        std::ofstream out(skript);
        out << "import ezdxf, sys\n"
               "doc = ezdxf.new('R2007')\n"
               "msp = doc.modelspace()\n"
               "msp.add_3dface([(0, 0, 1), (10, 0, 1), (10, 10, 1)])\n"
               "msp.add_3dface([(10, 0, 2), (20, 0, 2), (20, 10, 2), (10, 10, 2)])\n"
               "mesh = msp.add_polymesh(size=(3, 4))\n"
               "for m in range(3):\n"
               "    for n in range(4):\n"
               "        mesh.set_mesh_vertex((m, n), (30 + n, m, 3 + m + n))\n"
               "pf = msp.add_polyface()\n"
               "pf.append_face([(40, 0, 4), (50, 0, 4), (50, 10, 4), (40, 10, 4)])\n"
               "doc.saveas(sys.argv[1])\n";
    }
    const std::string vystup = vxtest::runCommand("/usr/bin/python3 '" + os::utf8FromPath(skript) + "' '" +
                                                  os::utf8FromPath(dxf) + "' 2>&1");
    ASSERT_EQ(vystup, "");
    std::unique_ptr<cad::Database> cteny;
    std::string chyba;
    ASSERT_EQ(cad::readDrawing(dxf, cteny, &chyba), cad::Status::Success) << chyba;

    Teren3d t(nullptr, L"T");
    int faces = 0, sitiM = 0, sitiP = 0;
    for (cad::ObjectId id : vxtest::get<cad::BlockTableRecord>(*cteny, cteny->modelSpace())->entities()) {
        const auto* e = dynamic_cast<const cad::Entity*>(cteny->peek(id));
        faces += dynamic_cast<const cad::Face3d*>(e) != nullptr;
        sitiM += dynamic_cast<const cad::PolygonMesh*>(e) != nullptr;
        sitiP += dynamic_cast<const cad::PolyfaceMesh*>(e) != nullptr;
        t.NactiEntitu(e);
    }
    EXPECT_EQ(faces, 2);
    EXPECT_EQ(sitiM, 1);
    EXPECT_EQ(sitiP, 1);
    EXPECT_EQ(t.GetPocet(), 1u + 2u + 12u + 2u);
    EXPECT_EQ(t.VyskaVBode({8, 2}), 1.0);
    EXPECT_EQ(t.VyskaVBode({15, 5}), 2.0);
    EXPECT_NEAR(t.VyskaVBode({31.5, 0.5}), 3 + 0.5 + 1.5, 1e-9);
    EXPECT_EQ(t.VyskaVBode({45, 5}), 4.0);

    ASSERT_EQ(cad::writeDrawing(*cteny, dir / "znovu.dxf"), cad::Status::Success);
    const std::string audit = vxtest::ezdxfCheck(dir / "znovu.dxf");
    EXPECT_NE(audit.find("audit errors=0 fixes=0"), std::string::npos) << audit;
}

} // namespace

// A face drawn with a corner on the line between two others (a triangle drawn as a
// quadrilateral) holds a triangle of no area, whose plane the rounding of its coordinates
// turns any way: it gives no height, neither on its line beyond its ends nor beside it,
// and the triangle that covers the place answers.
TEST(Teren3D, ATriangleOfThreePointsOnALineGivesNoHeight)
{
    struct Pripad {
        Point3d a, b, c;
    };
    const Pripad pripady[] = {
        {{0, 0, 100}, {3.7, 1.11, 101.11}, {10, 3, 103}},
        {{-11.535, -5.117, 104.376}, {-22.05, -14.57, 102.23}, {-39.953, -30.664, 98.575}},
        {{47.82, -18.1, 97.27}, {21.4, -18.5055, 98.115}, {-23.61, -19.196, 99.555}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.b.x);
        // b on the segment a-c up to the rounding of its decimals.
        const double s = (p.b.x - p.a.x) / (p.c.x - p.a.x);
        const Point3d b(p.b.x, p.a.y + s * (p.c.y - p.a.y), p.a.z + s * (p.c.z - p.a.z));
        Teren3d t(nullptr, L"T");
        t.PridejTrojuhelnik(p.a, b, p.c);
        const Point2d za(p.c.x + 0.5 * (p.c.x - p.a.x), p.c.y + 0.5 * (p.c.y - p.a.y));
        const Point2d vedle(p.a.x + 0.6 * (p.c.x - p.a.x) + 0.001, p.a.y + 0.6 * (p.c.y - p.a.y));
        for (const Point2d& q : {za, vedle}) {
            EXPECT_EQ(t.VyskaVBode(q), BEZ_VYSKY) << q.x << "," << q.y;
            EXPECT_EQ(t.VyskaVBodeBezIndexu(q), BEZ_VYSKY) << q.x << "," << q.y;
        }
        // The face's other half, flat at 50, covers the place beside the line.
        const Point3d d(vedle.x + 5 * (p.c.y - p.a.y), vedle.y - 5 * (p.c.x - p.a.x), 50);
        t.PridejTrojuhelnik({p.a.x, p.a.y, 50}, {p.c.x, p.c.y, 50}, d);
        const Point3d e(vedle.x - 5 * (p.c.y - p.a.y), vedle.y + 5 * (p.c.x - p.a.x), 50);
        t.PridejTrojuhelnik({p.a.x, p.a.y, 50}, {p.c.x, p.c.y, 50}, e);
        EXPECT_EQ(t.VyskaVBode(vedle), 50.0);
        EXPECT_EQ(t.VyskaVBodeBezIndexu(vedle), 50.0);
    }
    // A thin triangle (1 mm wide, 10 m long) answers on itself, not along its line beyond
    // its ends, where the cross products stay within the tolerance for metres.
    Teren3d tenky(nullptr, L"T");
    tenky.PridejTrojuhelnik({0, 0, 100}, {5, 0.001, 105}, {10, 0, 110});
    EXPECT_NEAR(tenky.VyskaVBode({5, 0.0005}), 105.0, 1e-6);
    EXPECT_NEAR(tenky.VyskaVBode({10.01, 0}), 110.01, 1e-6);
    for (const Point2d& q : {Point2d(15, 0), Point2d(39, 0), Point2d(-20, 0.0005)}) {
        EXPECT_EQ(tenky.VyskaVBode(q), BEZ_VYSKY) << q.x << "," << q.y;
        EXPECT_EQ(tenky.VyskaVBodeBezIndexu(q), BEZ_VYSKY) << q.x << "," << q.y;
    }
}
