// Route queries: break points by identity and position, sections by station, points at
// stations, extents, ranges of sections, terrain heights along the route and highlighting.
#include "BodyFixture.h"

#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxTrasaDotazy.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <cmath>

using namespace bodytest;

namespace {

// Checks route queries and range edits on small routes whose stations and heights can be worked
// out by hand. Most tests lay a straight route with rovna, so that from a start at x = 0 the
// station of a point equals its x, call one query or edit and compare the points and sections it
// leaves. The highlight tests read the Docasne lists instead, which outlive a single test, so the
// fixture empties them both before and after each one. The number grouping tests need no project
// and run without the fixture, while the lowest-terrain test uses only its project.
class TrasaDotazyTest : public BodyTest {
protected:
    TrasaDotazyTest() { SmazDocasnouGrafiku(true, true); }
    ~TrasaDotazyTest() override { SmazDocasnouGrafiku(true, true); }

    // A straight route along x through the given stations.
    CVyxTrasa* rovna(std::initializer_list<double> xs, int32_t druh = 8)
    {
        // Each call makes a network of its own, S1, S2 and so on, so several routes named A can
        // exist in one test without sharing a network.
        CVyxTrasa* t = trasa(sit(druh, 0, L"S" + std::to_wstring(++m_iSite)), L"A");
        for (double x : xs)
            lom(t, x, 0);
        return t;
    }
    int m_iSite = 0;
};

TEST_F(TrasaDotazyTest, BreakPointsByIdentityAndPosition)
{
    CVyxTrasa* t = rovna({0, 10, 20});
    CVyxLomBod* b1 = bod(t, 1);
    EXPECT_EQ(*t->NajdiLom(b1), b1);
    // A miss is told by a different iterator in each direction: end() for the forward search,
    // begin() for the one from the end. Neither result may be dereferenced before that check.
    EXPECT_EQ(t->NajdiLom(nullptr), t->GetLomy().end());
    EXPECT_EQ(*t->NajdiLomOdKonce(b1), bod(t, 2));   // the place after it
    EXPECT_EQ(t->NajdiLomOdKonce(nullptr), t->GetLomy().begin());

    // The search accepts a point a little aside: 0.03 from the break point finds it, 0.05 no
    // longer does.
    auto [misto, nalezeny] = t->NajdiLomVBode({10.03, 0});
    EXPECT_EQ(nalezeny, b1);
    EXPECT_EQ(*misto, b1);
    EXPECT_EQ(t->NajdiLomVBode({10.05, 0}).second, nullptr);
    CVyxTrasa::SeznamLomu::iterator it;
    EXPECT_TRUE(t->NajdiMistoLomu({20, 0.01}, it));
    EXPECT_EQ(*it, bod(t, 2));
    // (5, 0) lies on the route but at no break point. The search by place fails and sets the
    // iterator to end(), replacing what the hit before left in it.
    EXPECT_FALSE(t->NajdiMistoLomu({5, 0}, it));
    EXPECT_EQ(it, t->GetLomy().end());
}

TEST_F(TrasaDotazyTest, SectionContainingAStation)
{
    CVyxTrasa* t = rovna({0, 10, 30});
    // Widened from float, this is slightly under 1e-5. Stations this far outside either end still
    // count as inside, while 0.00002 outside does not.
    const double eps = static_cast<double>(1e-5f);
    // misto is the index of the break point that starts the section; -1 stands where none is
    // expected and is not read. A station on an inner break point belongs to the section that ends
    // there: 10 gives index 0, and 10.5 gives index 1.
    struct Pripad {
        double staniceni;
        bool uvnitr;
        int misto;
    } pripady[] = {
        {0, true, 0}, {-eps, true, 0}, {-0.00002, false, -1}, {5, true, 0}, {10, true, 0},
        {10.5, true, 1}, {30, true, 1}, {30 + eps, true, 1}, {30.00002, false, -1},
    };
    for (const auto& c : pripady) {
        CVyxTrasa::SeznamLomu::iterator it = t->GetLomy().end();
        EXPECT_EQ(t->NajdiUsekStaniceni(c.staniceni, it), c.uvnitr) << c.staniceni;
        if (c.uvnitr) {
            EXPECT_EQ(*it, bod(t, std::size_t(c.misto))) << c.staniceni;
        }
    }
    // One break point makes no section, which is reported as inconsistent data by an exception. A
    // route with no points at all just returns false.
    CVyxTrasa* jeden = rovna({5});
    CVyxTrasa::SeznamLomu::iterator it;
    EXPECT_EQ(zpravaVyjimky([&] { jeden->NajdiUsekStaniceni(0, it); }), "Zjištěna nehomogenita v datech");
    CVyxTrasa* prazdna = trasa(sit(8, 0, L"P"), L"B");
    EXPECT_FALSE(prazdna->NajdiUsekStaniceni(0, it));
}

TEST_F(TrasaDotazyTest, PointAtAStation)
{
    CVyxTrasa* t = trasa(sit(8), L"A");
    lom(t, 0, 0);
    lom(t, 30, 40);    // 50 long
    lom(t, 30, 90);    // 100 in all
    // Expected points follow from the 3-4-5 triangle: 25 is half of the first 50, so (15, 20), and
    // 75 is 25 up the second section, so y = 40 + 25 = 65. Past the end there are two errors:
    // 100.005 still passes the length check but lies on no section, while 100.02 fails the length
    // check itself.
    struct Pripad {
        double staniceni;
        cad::Point2d bod;
        const char* chyba;
    } pripady[] = {
        {0, {0, 0}, nullptr},
        {25, {15, 20}, nullptr},
        {50, {30, 40}, nullptr},
        {75, {30, 65}, nullptr},
        {100, {30, 90}, nullptr},
        {100.005, {}, "Předané staničení neleží na úseku"},
        {100.02, {}, "Predane staniceni je delší než délka trasy"},
    };
    for (const auto& c : pripady) {
        if (c.chyba) {
            EXPECT_EQ(zpravaVyjimky([&] { t->BodNaStaniceni(c.staniceni); }), c.chyba) << c.staniceni;
        } else {
            const cad::Point2d p = t->BodNaStaniceni(c.staniceni);
            EXPECT_NEAR(p.x, c.bod.x, 1e-9) << c.staniceni;
            EXPECT_NEAR(p.y, c.bod.y, 1e-9) << c.staniceni;
        }
    }
}

// The larger side is 100, so 7 is added on every side, also across the route, where the box would
// otherwise have no height.
TEST_F(TrasaDotazyTest, ExtentsWidenBySevenPercentOfTheLargerSide)
{
    CVyxTrasa* t = rovna({0, 100});
    ASSERT_TRUE(t->PrepocitejRozsah());
    EXPECT_EQ(t->GetLevyDolni(), cad::Point2d(-7, -7));
    EXPECT_EQ(t->GetPravyHorni(), cad::Point2d(107, 7));
    CVyxTrasa* prazdna = trasa(sit(8, 0, L"P"), L"B");
    // A recognisable box is set first, to show that the failed recalculation on an empty route
    // leaves the old extents alone.
    prazdna->SetRozsah({1, 2}, {3, 4});
    EXPECT_FALSE(prazdna->PrepocitejRozsah());
    EXPECT_EQ(prazdna->GetLevyDolni(), cad::Point2d(1, 2));
    EXPECT_EQ(prazdna->GetPravyHorni(), cad::Point2d(3, 4));
}

TEST_F(TrasaDotazyTest, MaterialAndSizeOnARangeOfSections)
{
    CVyxMaterial* m = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Rozsah", m));
    for (int dn : {3, 6, 9})
        ASSERT_TRUE(m->PridejProfil(dn));
    CVyxTrasa* t = rovna({0, 10, 20, 30, 40});
    // Assigning the material to the route does not change its existing sections: the fourth one
    // still has another material in the loop below.
    t->PriradMaterial(m);
    // From the first point to the third: the first three sections.
    t->NastavMaterialUseku(bod(t, 0), bod(t, 2), m);
    // Four sections for five points. The range includes the section that starts at its end point,
    // so points 0 to 2 cover sections 0, 1 and 2.
    for (std::size_t i = 0; i < 4; ++i) {
        CVyxUsek* u = bod(t, i)->GetVlastniUsek();
        EXPECT_EQ(u->GetMaterial() == m, i < 3) << i;
        if (i < 3) {
            ASSERT_NE(u->GetProfil(), nullptr);
            EXPECT_EQ(u->GetProfil()->GetMaterial(), m);
        }
    }
    // The size on the last two: the nearest profile not below.
    t->NastavMaterialUseku(bod(t, 2), nullptr, m);
    // A null end point means up to the end of the route. Of the sizes 3, 6 and 9, the request for
    // 5 takes 6.
    t->NastavDimenziUseku(bod(t, 2), nullptr, 5);
    EXPECT_EQ(bod(t, 1)->GetVlastniUsek()->GetProfil()->GetDN() == 6, false);
    EXPECT_EQ(bod(t, 2)->GetVlastniUsek()->GetProfil()->GetDN(), 6);
    EXPECT_EQ(bod(t, 3)->GetVlastniUsek()->GetProfil()->GetDN(), 6);
    // Two nulls cover the whole route. No profile reaches 10, so the largest one, 9, is taken.
    t->NastavDimenziUseku(nullptr, nullptr, 10);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(bod(t, i)->GetVlastniUsek()->GetProfil()->GetDN(), 9) << i;
}

TEST_F(TrasaDotazyTest, BeddingOnARangeAndNoneChangesNothing)
{
    CVyxTrasa* t = rovna({0, 10, 20, 30});
    CVyxUlozeni* puvodni = bod(t, 0)->GetVlastniUsek()->GetLoze();
    t->NastavLozeUseku(nullptr, nullptr, nullptr);
    EXPECT_EQ(bod(t, 0)->GetVlastniUsek()->GetLoze(), puvodni);
    CVyxUlozeni* jine = PridejUlozeni(projekt->GetSeznamLozi(), L"Jiné lože", 200);
    ASSERT_NE(jine, puvodni);
    // The same point at both ends selects exactly one section, the one starting there.
    t->NastavLozeUseku(bod(t, 1), bod(t, 1), jine);
    EXPECT_EQ(bod(t, 0)->GetVlastniUsek()->GetLoze(), puvodni);
    EXPECT_EQ(bod(t, 1)->GetVlastniUsek()->GetLoze(), jine);
    EXPECT_EQ(bod(t, 2)->GetVlastniUsek()->GetLoze(), puvodni);
}

TEST_F(TrasaDotazyTest, InterpolationBetweenFixedHeights)
{
    CVyxTrasa* t = rovna({0, 10, 20, 40});
    CVyxTerBod* tb = terBod(bod(t, 1), 15, 0);
    ASSERT_NE(tb, nullptr);
    bod(t, 0)->GetTer()->SetVyska(1, 100.0, TER_UZIVATEL);
    bod(t, 3)->GetTer()->SetVyska(1, 140.0, TER_UZIVATEL);
    // The line rises 40 over 40 m between the two typed heights, so a point at station 15 gets 100
    // + 15 = 115. Terrain points inside sections are filled as well as break points, and the typed
    // heights keep their origin flag.
    t->InterpolujTereny(1);
    struct Pripad {
        CVyxBod* bod;
        double vyska;
        int32_t priznak;
    } pripady[] = {
        {bod(t, 0), 100, TER_UZIVATEL},
        {bod(t, 1), 110, TER_INTERPOLACE},
        {tb, 115, TER_INTERPOLACE},
        {bod(t, 2), 120, TER_INTERPOLACE},
        {bod(t, 3), 140, TER_UZIVATEL},
    };
    for (const auto& c : pripady) {
        EXPECT_NEAR(c.bod->GetVyskaTerenu(1), c.vyska, 1e-9);
        EXPECT_EQ(c.bod->GetPriznakTerenu(1), c.priznak);
    }
    // Other layers untouched; a fixed height in the middle splits the line.
    EXPECT_EQ(bod(t, 1)->GetVyskaTerenu(0), NEZADANO);
    bod(t, 2)->GetTer()->SetVyska(1, 200.0, TER_UZIVATEL);
    // Only typed heights act as anchors; the derived ones are worked out again. Station 10 now
    // lies halfway between 100 at 0 and 200 at 20, hence 150. Layer 0 has no anchor and stays
    // unset.
    t->InterpolujVsechnyTereny();
    EXPECT_NEAR(bod(t, 1)->GetVyskaTerenu(1), 150.0, 1e-9);
    EXPECT_EQ(bod(t, 1)->GetVyskaTerenu(0), NEZADANO);
}

TEST_F(TrasaDotazyTest, ClearingHeightsByOrigin)
{
    CVyxTrasa* t = rovna({0, 10, 20});
    CVyxTerBod* tb = terBod(bod(t, 0), 5, 0);
    bod(t, 0)->GetTer()->SetVyska(0, 1.0, TER_UZIVATEL);
    tb->GetTer()->SetVyska(0, 2.0, TER_INTERPOLACE);
    bod(t, 1)->GetTer()->SetVyska(0, 3.0, 2);
    bod(t, 2)->GetTer()->SetVyska(1, 4.0, TER_INTERPOLACE);
    // The second argument is a mask of origins, so one call clears heights of both kinds. The
    // typed height stays because its origin is not in the mask, and the one on layer 1 because
    // only layer 0 was asked for.
    t->VymazVyskyTerenu(0, TER_INTERPOLACE | 2);
    EXPECT_EQ(bod(t, 0)->GetVyskaTerenu(0), 1.0);
    EXPECT_EQ(tb->GetVyskaTerenu(0), NEZADANO);
    EXPECT_EQ(tb->GetPriznakTerenu(0), TER_ZADNA);
    EXPECT_EQ(bod(t, 1)->GetVyskaTerenu(0), NEZADANO);
    EXPECT_EQ(bod(t, 2)->GetVyskaTerenu(1), 4.0);
}

TEST_F(TrasaDotazyTest, RemovingTerrainPointsByOrigin)
{
    CVyxTrasa* t = rovna({0, 10});
    terBod(bod(t, 0), 3, 0, TYP_BODU_UZIVATEL);
    terBod(bod(t, 0), 6, 0, TYP_BODU_3D);
    t->VymazPridaneBody(TYP_BODU_3D);
    // The count must hold before the next line dereferences begin().
    ASSERT_EQ(bod(t, 0)->GetVlastniUsek()->GetPocetBodu(), 1u);
    EXPECT_EQ((*bod(t, 0)->GetVlastniUsek()->GetBody().begin())->GetTypBodu(), TYP_BODU_UZIVATEL);
}

TEST_F(TrasaDotazyTest, HighlightColourByKind)
{
    struct Pripad {
        int32_t druh;
        int barva;
    } pripady[] = {{8, 1}, {1, 5}, {16, 5}};
    for (const auto& c : pripady) {
        // Highlights add up in the lists, so each case starts from empty ones; otherwise index 0
        // would still show the previous route.
        SmazDocasnouGrafiku(true, true);
        CVyxTrasa* t = rovna({0, 10, 20}, c.druh);
        t->PrepocitejRozsah();
        // A manhole shows as a circle of its diameter, any other point as a square.
        bod(t, 0)->VytvorSachtu();
        // With the manhole removed here, the middle point is the first square along the route. The
        // last point is left as it was created, so only the sum of squares and circles is checked.
        bod(t, 1)->SmazSachtu();
        // The arguments are the same for each kind, so the difference in colour comes from the
        // route.
        t->UkazTrasu(-1, 1);
        ASSERT_EQ(DocasnePolylinie.size(), 1u);
        EXPECT_EQ(DocasnePolylinie[0].Barva, c.barva) << c.druh;
        EXPECT_EQ(DocasnePolylinie[0].Body.size(), 3u);
        EXPECT_EQ(DocasneCtverce.size() + DocasneKruhy.size(), 3u);
        ASSERT_FALSE(DocasneCtverce.empty());
        EXPECT_EQ(DocasneCtverce[0].Stred, cad::Point2d(10, 0));
        EXPECT_EQ(DocasneCtverce[0].Barva, c.barva);
        ASSERT_FALSE(DocasneKruhy.empty());
        EXPECT_EQ(DocasneKruhy[0].Stred, cad::Point3d(0, 0, 0));
        EXPECT_EQ(DocasneKruhy[0].Prumer, bod(t, 0)->GetSachta()->GetPrumer());
        EXPECT_EQ(DocasneKruhy[0].Barva, c.barva);
        EXPECT_EQ(host.editor().statusText(-1), L"A");
    }
}

TEST_F(TrasaDotazyTest, HighlightOfAStretch)
{
    CVyxTrasa* t = rovna({0, 10, 20, 30});
    t->PrepocitejRozsah();
    // The cut ends at 5 and 25 are worked out on their sections, and the break points 10 and 20
    // between them are kept, which gives four vertices. Only the two cut ends get a square.
    t->UkazUsekTrasy(5, 25, 3);
    ASSERT_EQ(DocasnePolylinie.size(), 1u);
    const auto& p = DocasnePolylinie[0];
    ASSERT_EQ(p.Body.size(), 4u);
    const double xs[] = {5, 10, 20, 25};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(p.Body[i].x, xs[i], 1e-9);
    EXPECT_EQ(p.Barva, 3);
    EXPECT_EQ(DocasneCtverce.size(), 2u);
    // Within one section: its two points only.
    SmazDocasnouGrafiku(true, true);
    t->UkazUsekTrasy(11, 12, 3);
    ASSERT_EQ(DocasnePolylinie.size(), 1u);
    EXPECT_EQ(DocasnePolylinie[0].Body.size(), 2u);
    // The end 31 lies beyond the 30 m route, so the call throws although the start is valid.
    EXPECT_EQ(zpravaVyjimky([&] { t->UkazUsekTrasy(5, 31, 3); }), "Zjištěna nehomogenita v datech, proveďte regeneraci");
}

} // namespace

namespace {

TEST(OddelTisiceTest, GroupsOfThree)
{
    // Digits are grouped outwards from the separator: to the left for whole numbers, to the right
    // for decimals. A sign is not counted as a digit, and both a point and a comma separate.
    struct Pripad {
        const wchar_t* vstup;
        const wchar_t* vystup;
    } pripady[] = {
        {L"-1234567.8912", L"-1 234 567.891 2"},
        {L"1234,5", L"1 234,5"},
        {L"123", L"123"},
        {L"+1000", L"+1 000"},
        {L"0.1234567", L"0.123 456 7"},
        {L"", L""},
        {L".5", L".5"},
        {L"1.2.3456", L"1.2.345 6"},   // the last separator counts
    };
    for (const auto& c : pripady) {
        wchar_t buffer[31];
        OddelTisice(c.vstup, buffer);
        EXPECT_EQ(std::wstring(buffer), c.vystup) << std::wstring(c.vstup);
    }
}

TEST(OddelTisiceTest, TooLongForTheBuffer)
{
    wchar_t buffer[31];
    // 22 digits give 29 characters with their blanks: the most that fits.
    OddelTisice(L"1234567890123456789012", buffer);
    EXPECT_EQ(std::wcslen(buffer), 29u);
    // One digit more needs 23 + 7 = 30 characters and is refused with an exception.
    EXPECT_EQ(zpravaVyjimky([&] { OddelTisice(L"12345678901234567890123", buffer); }),
              "Překročena velikost předaného bufferu");
}

TEST_F(TrasaDotazyTest, LowestShownTerrain)
{
    CVyxTer ter(projekt.get(), {0, 0});
    // Unset layers are skipped, so the marker for an unset height is returned only when none of
    // the listed layers has one.
    EXPECT_EQ(NejnizsiTeren(ter, {0, 1, 2}), NEZADANO);
    ter.SetVyska(3, 90.0, TER_UZIVATEL);
    ter.SetVyska(1, 101.0, TER_UZIVATEL);
    ter.SetVyska(2, 100.5, TER_UZIVATEL);
    // Layer 3 is lower with 90 but is not in the list, so it does not count until the next call
    // names it.
    EXPECT_EQ(NejnizsiTeren(ter, {0, 1, 2}), 100.5);
    EXPECT_EQ(NejnizsiTeren(ter, {0, 1, 2, 3}), 90.0);
    EXPECT_EQ(NejnizsiTeren(ter, {0}), NEZADANO);
}

} // namespace
