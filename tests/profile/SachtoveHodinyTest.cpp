// The row of manhole diagrams of a sewer route drawn into a block and read back: the name,
// the manhole circle, one labelled arrow per pipe with its invert, the row's spacing, and
// the points and networks that draw nothing.
#include "ProfilFixture.h"

#include "_Cut/CVyxModel.h"
#include "os/Text.h"

#include <cmath>
#include <list>

using namespace proftest;

namespace {

cad::Point2d polarne(const cad::Point2d& stred, double uhel, double vzdalenost)
{
    return {stred.x + vzdalenost * std::cos(uhel), stred.y + vzdalenost * std::sin(uhel)};
}

} // namespace

class SachtoveHodinyTest : public ProfilTest {
protected:
    // Draws the route's row from (100, 50) into a new block; the point after the call.
    std::vector<Kus> rada(CVyxTrasa* t, cad::Point3d* po = nullptr)
    {
        cad::Point3d bod(100.0, 50.0, 0.0);
        const cad::ObjectId blok =
            makeBlock(L"HODINY_" + std::to_wstring(++citac_), [&](cad::BlockTableRecord* b) {
                t->VykresliSachtoveHodiny(b, bod);
            });
        if (po)
            *po = bod;
        return kusy(blok);
    }

    // The texts of the row: string, anchor and rotation.
    ::testing::AssertionResult text(const std::vector<Kus>& v, const std::wstring& s, const cad::Point2d& kde,
                                    double rotace, const std::wstring& hladina, double vyska)
    {
        std::string nalezene;
        for (const Kus& k : v)
            if (k.druh == L"TEXT" && k.text == s) {
                if (blizko(k.a.x, kde.x, 1e-9) && blizko(k.a.y, kde.y, 1e-9) && blizko(k.rotace, rotace, 1e-9) &&
                    k.hladina == hladina && blizko(k.vyska, vyska))
                    return ::testing::AssertionSuccess();
                nalezene += " (" + std::to_string(k.a.x) + ", " + std::to_string(k.a.y) + ", " +
                            std::to_string(k.rotace) + ")";
            }
        return ::testing::AssertionFailure() << "not there; found at:" << nalezene;
    }

    // Label and invert of a pipe at the angle from the centre.
    void ocekavejPotrubi(const std::vector<Kus>& v, const cad::Point2d& stred, double uhel, const std::wstring& popis,
                         const std::wstring& dno, const char* co)
    {
        EXPECT_TRUE(text(v, popis, polarne(stred, uhel + M_PI / 52.0, 2.5), uhel, L"VC_popisy_malé", 0.4)) << co;
        EXPECT_TRUE(text(v, dno, polarne(stred, uhel + M_PI / 13.0, 2.0), uhel + M_PI / 2.0, L"VC_popisy_malé", 0.4))
            << co;
    }

    static int pocet(const std::vector<Kus>& v, const std::wstring& hladina, const std::wstring& druh)
    {
        return int(naHladine(v, hladina, druh).size());
    }

    int citac_ = 0;
};

// Route A: the first point has the outgoing pipe only, the branch point its incoming pipe,
// the outgoing pipe from the drop level and the branch at a right angle, the last point the
// incoming pipe only. Diagrams stand 20 apart and the point goes 20 down.
TEST_F(SachtoveHodinyTest, EveryPipeOfTheManholesIsLabelledWithItsInvert)
{
    // Point 2 gets a level of its own so the slopes of both its sections are known.
    vysky(bod(a, 2), 247.3, NEZADANO, 249.5, 250.0);
    for (std::size_t i = 0; i < 4; ++i)
        bod(a, i)->SetName(L"Š" + std::to_wstring(i + 1));
    cad::Point3d po;
    const auto v = rada(a, &po);
    EXPECT_TRUE(blizko(po.x, 100.0) && blizko(po.y, 30.0));

    const std::wstring material = kamenina->GetName() + L", " + kamenina->NajdiProfil(17)->GetPopis();
    const std::wstring plast = pvc->GetName() + L", " + pvc->NajdiProfil(14)->GetPopis();
    const cad::Point2d s0{100, 50}, s1{120, 50}, s2{140, 50}, s3{160, 50};

    // Names up and left of each centre, in the big style.
    const cad::Point2d stredy[] = {s0, s1, s2, s3};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(text(v, bod(a, i)->GetName(), polarne(stredy[i], 144.0 * M_PI / 180.0, 6.0), 0.0,
                         L"VC_popisy_velké", 1.0))
            << i;
    // Four manholes of radius 1.4.
    int kruhy = 0;
    for (const Kus& k : naHladine(v, L"VC_niveleta_vrch", L"CIRCLE"))
        if (blizko(k.vyska, 1.4) && blizko(k.a.y, 50.0))
            ++kruhy;
    EXPECT_EQ(kruhy, 4);

    // 248.00 -> 247.85 over 30 m: -5 per mille; drop 247.50 -> 247.30 over 30 m: -6.7
    // printed without decimals; 247.30 -> 246.50 over 40 m: -20.
    ocekavejPotrubi(v, s0, 0.0, L" A - " + material + L" - -5\u2030", L"248.000", "first point, outgoing");
    ocekavejPotrubi(v, s1, M_PI, L" A - " + material + L" - -5\u2030", L"247.850", "branch point, incoming");
    ocekavejPotrubi(v, s1, 0.0, L" A - " + material + L" - -7\u2030", L"247.500", "branch point, from the drop");
    // The mouth of B lies in A's point and takes its invert: 247.85 -> 248.40 over 20 m.
    ocekavejPotrubi(v, s1, M_PI / 2.0, L" B - " + material + L" - 28\u2030", L"247.850", "branch B");
    ocekavejPotrubi(v, s2, 0.0, L" A - " + plast + L" - -20\u2030", L"247.300", "PVC section");
    ocekavejPotrubi(v, s3, M_PI, L" A - " + plast + L" - -20\u2030", L"246.500", "last point, incoming");
    // Arrows: three lines each, 1 + 3 + 2 + 1 pipes.
    EXPECT_EQ(pocet(v, L"VC_niveleta_vrch", L"LINE"), 3 * 7);
    EXPECT_EQ(pocet(v, L"VC_popisy_malé", L"TEXT"), 2 * 7);
}

// A route's first point with a drop sends its pipe out from the drop level (the profile
// draws it so and its slope is counted from there): the diagram writes that level at the
// pipe, not the point's own level, which no pipe reads.
TEST_F(SachtoveHodinyTest, TheFirstPipeOfAStartWithADropLeavesAtTheDrop)
{
    vysky(bod(a, 0), 248.0, 247.9, 250.5, 251.0);
    ASSERT_TRUE(bod(a, 0)->MaPriznak(LOM_SPADISTE));
    ASSERT_TRUE(bod(a, 0)->MaSachtu());
    const auto v = rada(a);
    const std::wstring material = kamenina->GetName() + L", " + kamenina->NajdiProfil(17)->GetPopis();
    // 247.90 -> 247.85 over 30 m: -1.7 per mille, printed without decimals.
    ocekavejPotrubi(v, {100, 50}, 0.0, L" A - " + material + L" - -2\u2030", L"247.900", "first point, outgoing");
    EXPECT_TRUE(texty(v, L"248.000").empty()) << "the start's own level is no pipe's invert";
}

// A pipe whose slope needs a missing level is labelled without it (not "-1000‰"), and a
// missing invert leaves its text out.
TEST_F(SachtoveHodinyTest, AMissingLevelLeavesTheSlopeAndInvertOut)
{
    const auto v = rada(a);   // point 2 has no level of its own
    const std::wstring plast = pvc->GetName() + L", " + pvc->NajdiProfil(14)->GetPopis();
    const std::wstring kamen = kamenina->GetName() + L", " + kamenina->NajdiProfil(17)->GetPopis();
    EXPECT_TRUE(text(v, L" A - " + kamen, polarne({120, 50}, M_PI / 52.0, 2.5), 0.0, L"VC_popisy_malé", 0.4));
    EXPECT_TRUE(text(v, L" A - " + plast, polarne({140, 50}, M_PI / 52.0, 2.5), 0.0, L"VC_popisy_malé", 0.4));
    for (const Kus& k : v)
        if (k.druh == L"TEXT") {
            EXPECT_EQ(k.text.find(L"1000"), std::wstring::npos) << std::string(k.text.begin(), k.text.end());
            EXPECT_FALSE(blizko(k.a.x, polarne({140, 50}, M_PI + M_PI / 13.0, 2.0).x, 1e-9) &&
                         blizko(k.a.y, polarne({140, 50}, M_PI + M_PI / 13.0, 2.0).y, 1e-9))
                << "no invert for a point without a level";
        }
}

// What draws nothing: a route mouth (B's first point), a point without a manhole, a route of
// a water network (which also keeps the point where it is).
TEST_F(SachtoveHodinyTest, MouthsPointsWithoutManholeAndOtherNetworksDrawNothing)
{
    bod(b, 0)->SetName(L"ŠB1");
    bod(b, 1)->SetName(L"ŠB2");
    ASSERT_TRUE(bod(b, 0)->MaSachtu()) << "the mouth shows its recipient's manhole";
    ASSERT_TRUE(bod(b, 1)->MaSachtu());
    auto v = rada(b);
    EXPECT_TRUE(texty(v, bod(b, 0)->GetName()).empty()) << "the mouth of B";
    EXPECT_FALSE(texty(v, bod(b, 1)->GetName()).empty());
    const auto kruhy = naHladine(v, L"VC_niveleta_vrch", L"CIRCLE");
    ASSERT_EQ(kruhy.size(), 1u);
    EXPECT_TRUE(blizko(kruhy[0].a.x, 120.0)) << "the second place of the row";

    cad::Point3d po;
    v = rada(r, &po);
    EXPECT_TRUE(v.empty());
    EXPECT_TRUE(blizko(po.x, 100.0) && blizko(po.y, 50.0));
}

// A branch point with two branches (B to the north, D to the south) and a connection to the
// north-east: five arrows in the directional-ratio band, each joining one named by the last
// word of its route, and five labelled arrows in its diagram; a point without a manhole (the
// water main's start) has no circle and its one arrow starts at the centre.
TEST_F(SachtoveHodinyTest, DirectionalRatiosOfABranchPoint)
{
    CVyxTrasa* d = trasa(stoka, L"Stoka D", {{30, 0}, {30, -20}});
    ASSERT_TRUE(bod(a, 1)->PridejOdbocku(bod(d, 0)));
    vysky(bod(d, 0), 248.1, NEZADANO, 250.0, NEZADANO);
    vysky(bod(d, 1), 248.3, NEZADANO, 250.2, 250.4);
    std::list<cad::Point2d> body{{1030, 2000}, {1040, 2010}};
    CVyxPripojka* p = stoka->PridejPripojku(bod(a, 1), body);
    ASSERT_NE(p, nullptr);
    const cad::Point2d c(100, 50);
    const auto v = kusy(makeBlock(L"SMEROVE", [&](cad::BlockTableRecord* blok) {
        bod(a, 1)->VykresliDoSmerovychPomeru(blok, {c.x, c.y, 0.0});
        bod(r, 0)->VykresliDoSmerovychPomeru(blok, {200.0, 50.0, 0.0});
    }));
    // Shafts from r = 1.4 to 5.0 along each direction.
    auto drik = [&](const cad::Point2d& stred, double uhel, double r) {
        const cad::Point2d od = polarne(stred, uhel, r), po = polarne(stred, uhel, r + 3.6);
        for (const Kus& k : naHladine(v, L"VC_čáry", L"LINE"))
            if (blizko(k.a.x, od.x) && blizko(k.a.y, od.y) && blizko(k.b.x, po.x) && blizko(k.b.y, po.y))
                return true;
        return false;
    };
    for (double uhel : {M_PI, 0.0, M_PI / 2.0, 1.5 * M_PI, M_PI / 4.0})
        EXPECT_TRUE(drik(c, uhel, 1.4)) << uhel;
    EXPECT_EQ(naHladine(v, L"VC_čáry", L"LINE").size(), 3u * 6u);
    for (const auto& [uhel, nazev] : std::vector<std::pair<double, std::wstring>>{
             {M_PI / 2.0, L" B"}, {1.5 * M_PI, L" D"}, {M_PI / 4.0, PosledniSlovo(p->GetNazev())}})
        EXPECT_TRUE(text(v, nazev, polarne(c, uhel, 5.0), 0.0, L"VC_čáry", 1.6)) << os::toUtf8(nazev);
    int kruhy = 0;
    for (const Kus& k : naHladine(v, L"VC_čáry", L"CIRCLE"))
        kruhy += blizko(k.a.x, c.x) && blizko(k.vyska, 1.4);
    EXPECT_EQ(kruhy, 1);
    EXPECT_EQ(naHladine(v, L"VC_čáry", L"CIRCLE").size(), 1u) << "none at the water main's start";
    EXPECT_TRUE(drik({200, 50}, 0.0, 0.0));

    bod(a, 1)->SetName(L"Š2");
    const auto w = rada(a);
    EXPECT_EQ(pocet(w, L"VC_niveleta_vrch", L"LINE"), 3 * (1 + 5 + 2 + 1));
}
