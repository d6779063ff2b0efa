// Terrain heights at the points of a route: typed and picked heights, interpolation by
// station around and at a point, the second terrain point as an anchor, its removal, and
// clearing heights by their origin.
#include "BodyFixture.h"

#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTerenyRozsahu.h"
#include "os/Text.h"

#include <array>
#include <cmath>

#include <limits>
#include <string>

#include <vector>

using namespace bodytest;

namespace {

constexpr int PT = 0;
constexpr int UT = 1;

} // namespace

// Four break points at stations 0, 10, 20, 30 along x, and one more route for sections
// with terrain points.
class TerenInterpolace : public BodyTest {
protected:
    void SetUp() override
    {
        t = sLomy(trasa(sit(8), L"A"), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
        for (int i = 0; i < 4; ++i)
            b[i] = bod(t, std::size_t(i));
    }
    void ocekavej(int vrstva, std::initializer_list<std::pair<double, int32_t>> hodnoty)
    {
        int i = 0;
        for (const auto& [vyska, priznak] : hodnoty) {
            SCOPED_TRACE(testing::Message() << "point " << i);
            EXPECT_DOUBLE_EQ(b[i]->GetVyskaTerenu(vrstva), vyska);
            EXPECT_EQ(b[i]->GetPriznakTerenu(vrstva), priznak);
            ++i;
        }
    }
    CVyxTrasa* t = nullptr;
    CVyxLomBod* b[4] = {};
};

TEST_F(TerenInterpolace, TypedHeightsKeepTheStretchBetweenFixedPointsInterpolated)
{
    // The user types the two ends: the points between them follow.
    EXPECT_TRUE(b[0]->NastavTerenZTextu(PT, L"100", 0, 0));
    EXPECT_TRUE(b[3]->NastavTerenZTextu(PT, L"130", 0, 0));
    ocekavej(PT, {{100, 4}, {110, 1}, {120, 1}, {130, 4}});

    // A height typed in between re-interpolates only the stretch up to the next fixed one.
    EXPECT_TRUE(b[1]->NastavTerenZTextu(PT, L"105", 4, 0));
    ocekavej(PT, {{100, 4}, {105, 4}, {117.5, 1}, {130, 4}});

    // Clearing it gives that point an interpolated height again, and the point after it,
    // derived from the cleared one, follows at once.
    EXPECT_TRUE(b[1]->NastavTerenZTextu(PT, L"", 4, 0));
    ocekavej(PT, {{100, 4}, {110, 1}, {120, 1}, {130, 4}});

    // The other layers were never touched.
    for (CVyxLomBod* bod : b)
        EXPECT_EQ(bod->GetPriznakTerenu(UT), 0);
}

// A fixed height cleared re-derives what it anchored: the stretch between the anchors left
// follows them; a height left with an anchor on one side only is none; a cleared height a
// 3D terrain gives anew anchors the stretches on both sides.
TEST_F(TerenInterpolace, ClearingAFixedHeightReDerivesWhatItAnchored)
{
    using H = std::pair<double, int32_t>;
    struct Pripad {
        const char* nazev;
        std::array<H, 4> pred;   // fixed heights, derived ones interpolated from them
        int vymazany;
        bool teren3D;            // a 3D terrain of 108 under the point at 10
        std::array<H, 4> po;
    };
    const Pripad pripady[] = {
        {"between two anchors", {{{100, 4}, {105, 4}, {-1000, 0}, {130, 4}}}, 1, false,
         {{{100, 4}, {110, 1}, {120, 1}, {130, 4}}}},
        {"the last anchor", {{{100, 4}, {-1000, 0}, {130, 4}, {-1000, 0}}}, 2, false,
         {{{100, 4}, {-1000, 0}, {-1000, 0}, {-1000, 0}}}},
        {"the first anchor", {{{100, 4}, {-1000, 0}, {-1000, 0}, {130, 4}}}, 0, false,
         {{{-1000, 0}, {-1000, 0}, {-1000, 0}, {130, 4}}}},
        {"a 3D terrain under it", {{{100, 4}, {105, 4}, {-1000, 0}, {130, 4}}}, 1, true,
         {{{100, 4}, {108, 2}, {119, 1}, {130, 4}}}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        for (int i = 0; i < 4; ++i)
            b[i]->NastavTeren(PT, p.pred[std::size_t(i)].first, p.pred[std::size_t(i)].second);
        t->InterpolujTereny(PT);
        if (p.teren3D) {
            std::unique_ptr<Ter3D::Base3dTer> teren = Ter3D::VytvorTeren(1, &projekt->GetTereny3d(), L"T");
            static_cast<Ter3D::Teren3d*>(teren.get())->PridejTrojuhelnik({5, -5, 108}, {15, -5, 108}, {10, 5, 108});
            ASSERT_TRUE(projekt->GetTereny3d().Vloz(teren));
            projekt->GetTereny3d().SetNacteno(true);
        }
        EXPECT_TRUE(b[p.vymazany]->NastavTerenZTextu(PT, L"", 4, 0));
        std::initializer_list<H> po = {p.po[0], p.po[1], p.po[2], p.po[3]};
        ocekavej(PT, po);
    }
}

// A connection joined at the first point runs over the route's third point to a typed
// height of its own: its interpolation puts its derived height on the record it shares with
// the route. Deleted, it takes that height with it: the route's point follows the route's
// own anchors, and has none where no typed height of the route follows it.
TEST_F(TerenInterpolace, ADeletedConnectionLeavesNoHeightItDerivedOnTheRoute)
{
    struct Pripad {
        const char* nazev;
        double konec;      // typed at the route's last point, -1000 none
        double ocekavana;  // at the third point afterwards
        int32_t priznak;
    };
    const Pripad pripady[] = {
        {"a typed height after it", 160, 140, TER_INTERPOLACE},
        {"no typed height after it", NEZADANO, NEZADANO, TER_ZADNA},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        for (int i = 0; i < 4; ++i)
            b[i]->NastavTeren(PT, NEZADANO, TER_ZADNA);
        b[0]->NastavTeren(PT, 100, TER_UZIVATEL);
        if (p.konec != NEZADANO)
            b[3]->NastavTeren(PT, p.konec, TER_UZIVATEL);
        t->InterpolujTereny(PT);
        CVyxPripojka* pr = pripojka(t->GetSitTrasy(), L"Přípojka 1");
        lom(pr, 0, 0);
        CVyxLomBod* pres = lom(pr, 20, 0);
        CVyxLomBod* konec = lom(pr, 20, 20);
        b[0]->PridejPripojku(pr);
        ASSERT_EQ(pres->GetTer(), b[2]->GetTer());
        konec->NastavTeren(PT, 140, TER_UZIVATEL);
        pr->InterpolujTereny(PT);
        ASSERT_DOUBLE_EQ(b[2]->GetVyskaTerenu(PT), 120.0);   // 100 + 40 * 20 / 40 on the connection
        ASSERT_EQ(b[2]->GetPriznakTerenu(PT), TER_INTERPOLACE);
        t->GetSitTrasy()->SmazPotomka(pr);
        EXPECT_DOUBLE_EQ(b[2]->GetVyskaTerenu(PT), p.ocekavana);
        EXPECT_EQ(b[2]->GetPriznakTerenu(PT), p.priznak);
    }
}

// A break point removed with its typed height: the heights derived from it, on the sections
// after its own too, follow the anchors left.
TEST_F(TerenInterpolace, RemovingABreakPointWithATypedHeightReDerivesTheRoute)
{
    b[0]->NastavTeren(PT, 100, TER_UZIVATEL);
    b[1]->NastavTeren(PT, 105, TER_UZIVATEL);
    b[3]->NastavTeren(PT, 130, TER_UZIVATEL);
    CVyxTerBod* t5 = terBod(b[0], 5, 0);
    CVyxTerBod* t25 = terBod(b[2], 25, 0);
    t->InterpolujTereny(PT);
    ASSERT_DOUBLE_EQ(b[2]->GetVyskaTerenu(PT), 117.5);
    ASSERT_DOUBLE_EQ(t25->GetVyskaTerenu(PT), 123.75);
    ASSERT_TRUE(t->OdstranLom(b[1]));
    EXPECT_DOUBLE_EQ(t5->GetVyskaTerenu(PT), 105.0);
    EXPECT_DOUBLE_EQ(b[2]->GetVyskaTerenu(PT), 120.0);
    EXPECT_EQ(b[2]->GetPriznakTerenu(PT), TER_INTERPOLACE);
    EXPECT_DOUBLE_EQ(t25->GetVyskaTerenu(PT), 125.0);
}

TEST_F(TerenInterpolace, AHeightADamagedFileLostIsNoAnchor)
{
    b[0]->NastavTeren(PT, 100.0, TER_UZIVATEL);
    b[3]->NastavTeren(PT, 130.0, TER_UZIVATEL);
    // The record of b[1] as a damaged file holds it: a typed height that is no number.
    CVyxTer poskozeny(nullptr, b[1]->GetPoloha());
    poskozeny.SetVyska(PT, std::numeric_limits<double>::infinity(), TER_UZIVATEL);
    os::Archive zapis(os::Archive::Mode::Store);
    poskozeny.Serialize(zapis);
    prompter->answer(1, false, L"Nalezena chybná hodnota při načítání terénů");
    os::Archive cteni(os::Archive::Mode::Load, zapis.memory());
    b[1]->GetTer()->Serialize(cteni);
    // The height is gone ("bude vymazán"), and so is what it claimed to be: the stretch
    // interpolates over it, from 100 to 130, not from -1000.
    ocekavej(PT, {{100, 4}, {-1000, 0}, {-1000, 0}, {130, 4}});
    t->InterpolujTereny(PT);
    ocekavej(PT, {{100, 4}, {110, 1}, {120, 1}, {130, 4}});
}

TEST_F(TerenInterpolace, AnchorsAtOneStationGiveTheirHeight)
{
    // Two break points at one place share a fixed height; the first one's second terrain
    // point lies between them (behind it its owner, ahead the duplicate), with no length to
    // divide the slope by.
    CVyxTrasa* r = sLomy(trasa(sit(8, 0, L"R"), L"R"), {{0, 0}, {10, 0}, {10, 0}, {20, 0}});
    bod(r, 1)->NastavTeren(PT, 100.0, TER_UZIVATEL);
    ASSERT_EQ(bod(r, 2)->GetPriznakTerenu(PT), TER_UZIVATEL);
    CVyxDruhyTerBod* druhy = bod(r, 1)->VytvorDruhyTerBod();
    druhy->InterpolujTeren(PT);
    EXPECT_DOUBLE_EQ(druhy->GetVyskaTerenu(PT), 100.0);
    EXPECT_EQ(druhy->GetPriznakTerenu(PT), TER_INTERPOLACE);
}

TEST_F(TerenInterpolace, PickedAndTypedTextsWithTheBaseHeight)
{
    struct Pripad {
        const wchar_t* text;
        int zaklad;
        double vyska;
        int32_t priznak;
        double uprostred;   // the point at station 20 afterwards
    };
    // Station 0 holds 100 (typed), station 30 holds 130 (from a 3D terrain, also fixed);
    // the text goes to station 10.
    const Pripad pripady[] = {
        {L"5", 100, 105.0, 4, 117.5},        // below 100: the base height is added
        {L"105", 100, 105.0, 4, 117.5},      // 100 and more: as typed
        {L"  99.5 m", 200, 299.5, 4, 214.75},
        {L"abc", 100, 110.0, 1, 120.0},      // no number: cleared, then interpolated
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(testing::Message() << "text " << os::toUtf8(p.text));
        b[0]->NastavTeren(PT, 100, TER_UZIVATEL);
        b[1]->NastavTeren(PT, 110, TER_INTERPOLACE);
        b[2]->NastavTeren(PT, 120, TER_INTERPOLACE);
        b[3]->NastavTeren(PT, 130, TER_3D);
        EXPECT_TRUE(b[1]->NastavTerenZTextu(PT, p.text, 4, p.zaklad));
        EXPECT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), p.vyska);
        EXPECT_EQ(b[1]->GetPriznakTerenu(PT), p.priznak);
        EXPECT_DOUBLE_EQ(b[2]->GetVyskaTerenu(PT), p.uprostred);
        EXPECT_EQ(b[3]->GetPriznakTerenu(PT), TER_3D);
    }
}

TEST_F(TerenInterpolace, ShownTextOfTheHeightOnlyFixesIt)
{
    b[0]->NastavTeren(PT, 100, TER_UZIVATEL);
    b[1]->NastavTeren(PT, 110, TER_INTERPOLACE);
    b[3]->NastavTeren(PT, 130, TER_UZIVATEL);
    projekt->ClearModified(0xFFFFFFFF);
    // Typing the value as shown fixes it without a change to report.
    EXPECT_FALSE(b[1]->NastavTerenZTextu(PT, L"110.00", 4, 0));
    EXPECT_EQ(b[1]->GetPriznakTerenu(PT), TER_UZIVATEL);
    EXPECT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), 110.0);
    EXPECT_EQ(projekt->GetZmeny() & 0x7F, 0u);
}

TEST_F(TerenInterpolace, WithoutFixedPointAheadNothingChanges)
{
    b[0]->NastavTeren(PT, 100, TER_UZIVATEL);
    b[2]->NastavTeren(PT, 77, TER_INTERPOLACE);
    b[3]->NastavTeren(PT, 88, TER_INTERPOLACE);

    b[2]->InterpolujTeren(PT);
    EXPECT_DOUBLE_EQ(b[2]->GetVyskaTerenu(PT), 77.0);

    // Fixing the last point: nothing lies ahead of it; behind it, the stretch follows.
    b[3]->NastavTeren(PT, 130, TER_UZIVATEL);
    EXPECT_TRUE(b[3]->InterpolateTerrainAround(PT));
    ocekavej(PT, {{100, 4}, {110, 1}, {120, 1}, {130, 4}});

    // Around the first point: nothing behind, nothing fixed ahead on an empty layer.
    EXPECT_FALSE(b[0]->InterpolateTerrainAround(UT));
    for (CVyxLomBod* bod : b)
        EXPECT_EQ(bod->GetVyskaTerenu(UT), -1000.0);
}

TEST_F(TerenInterpolace, InterpolatedMinus1000IsNoHeight)
{
    b[0]->NastavTeren(PT, -990, TER_UZIVATEL);
    b[2]->NastavTeren(PT, -1010, TER_UZIVATEL);
    b[1]->NastavTeren(PT, 5, TER_INTERPOLACE);
    b[1]->InterpolujTeren(PT);
    EXPECT_EQ(b[1]->GetVyskaTerenu(PT), -1000.0);
    EXPECT_EQ(b[1]->GetPriznakTerenu(PT), 0);
}

TEST_F(TerenInterpolace, InterpolatedFirstPointIsTheLastAnchorBehind)
{
    // No fixed point behind: the route's first point anchors while its height is an
    // interpolated one, and not when it has none.
    struct Pripad {
        double prvni;
        int32_t priznakPrvniho;
        double ocekavana;
        int32_t ocekavanyPriznak;
    };
    const Pripad pripady[] = {
        {90.0, TER_INTERPOLACE, 100.0, TER_INTERPOLACE},
        {-1000.0, TER_ZADNA, 55.0, TER_INTERPOLACE},   // left as it was
    };
    for (const auto& p : pripady) {
        b[0]->NastavTeren(PT, p.prvni, p.priznakPrvniho);
        b[1]->NastavTeren(PT, 55, TER_INTERPOLACE);
        b[2]->NastavTeren(PT, 110, TER_UZIVATEL);
        b[1]->InterpolujTeren(PT);
        EXPECT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), p.ocekavana);
        EXPECT_EQ(b[1]->GetPriznakTerenu(PT), p.ocekavanyPriznak);
    }
}

TEST_F(TerenInterpolace, SecondTerrainPointAnchorsTheWalkAhead)
{
    b[0]->NastavTeren(PT, 100, TER_UZIVATEL);
    b[3]->NastavTeren(PT, 130, TER_UZIVATEL);
    CVyxDruhyTerBod* druhy = b[2]->VytvorDruhyTerBod();
    druhy->NastavTeren(PT, 140, TER_UZIVATEL);

    // The point's own second terrain point is the first fixed point ahead of it.
    b[2]->InterpolujTeren(PT);
    EXPECT_DOUBLE_EQ(b[2]->GetVyskaTerenu(PT), 140.0);
    EXPECT_EQ(b[2]->GetPriznakTerenu(PT), TER_INTERPOLACE);
    // The point before it interpolates towards the second terrain point.
    b[1]->InterpolujTeren(PT);
    EXPECT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), 120.0);

    // Fixing the first point again re-interpolates up to the second terrain point only.
    b[3]->NastavTeren(PT, 1, TER_INTERPOLACE);
    b[0]->NastavTeren(PT, 80, TER_UZIVATEL);
    EXPECT_TRUE(b[0]->InterpolateTerrainAround(PT));
    EXPECT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), 110.0);
    EXPECT_DOUBLE_EQ(b[2]->GetVyskaTerenu(PT), 140.0);
    EXPECT_DOUBLE_EQ(b[3]->GetVyskaTerenu(PT), 1.0);
}

TEST_F(TerenInterpolace, SecondTerrainPointAndItsOwnerShareAnInterpolatedHeight)
{
    b[0]->NastavTeren(PT, 100, TER_UZIVATEL);
    b[3]->NastavTeren(PT, 130, TER_UZIVATEL);
    CVyxDruhyTerBod* druhy = b[1]->VytvorDruhyTerBod();

    // From the owner: the second terrain point follows.
    b[1]->InterpolujTeren(PT);
    EXPECT_DOUBLE_EQ(druhy->GetVyskaTerenu(PT), 110.0);
    EXPECT_EQ(druhy->GetPriznakTerenu(PT), TER_INTERPOLACE);

    // From the second terrain point: the owner follows unless its height is fixed.
    b[1]->NastavTeren(PT, 1, TER_INTERPOLACE);
    druhy->NastavTeren(PT, 2, TER_INTERPOLACE);
    druhy->InterpolujTeren(PT);
    EXPECT_DOUBLE_EQ(druhy->GetVyskaTerenu(PT), 110.0);
    EXPECT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), 110.0);

    b[1]->NastavTeren(PT, 150, TER_UZIVATEL);
    druhy->NastavTeren(PT, 2, TER_INTERPOLACE);
    druhy->InterpolujTeren(PT);
    EXPECT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), 150.0);
}

TEST_F(TerenInterpolace, TerrainPointsOfSectionsInterpolateByStation)
{
    CVyxTerBod* t5 = terBod(b[0], 5, 0);
    CVyxTerBod* t25 = terBod(b[2], 25, 0);
    b[0]->NastavTerenZTextu(PT, L"100", 4, 0);
    b[3]->NastavTerenZTextu(PT, L"130", 4, 0);
    EXPECT_DOUBLE_EQ(t5->GetVyskaTerenu(PT), 105.0);
    EXPECT_DOUBLE_EQ(t25->GetVyskaTerenu(PT), 125.0);

    // A new terrain point gets the heights of every layer that is not fixed there.
    b[0]->NastavTeren(UT, 200, TER_UZIVATEL);
    b[2]->NastavTeren(UT, 220, TER_3D);
    CVyxTerBod* novy = nullptr;
    ASSERT_TRUE(b[1]->GetVlastniUsek()->PridejTerBod(cad::Point2d(15, 0), novy, TYP_BODU_AUTOMATICKY, true));
    EXPECT_DOUBLE_EQ(novy->GetVyskaTerenu(PT), 115.0);
    EXPECT_DOUBLE_EQ(novy->GetVyskaTerenu(UT), 215.0);
    EXPECT_EQ(novy->GetPriznakTerenu(UT), TER_INTERPOLACE);
    EXPECT_EQ(novy->GetVyskaTerenu(3), -1000.0);
}

TEST_F(TerenInterpolace, RemovingTheSecondTerrainPointReinterpolatesTheRoute)
{
    b[0]->NastavTeren(PT, 100, TER_UZIVATEL);
    b[3]->NastavTeren(PT, 130, TER_UZIVATEL);
    b[2]->VytvorDruhyTerBod()->NastavTeren(PT, 200, TER_UZIVATEL);
    b[1]->InterpolujTeren(PT);
    ASSERT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), 150.0);
    projekt->ClearModified(0xFFFFFFFF);

    b[2]->SmazDruhyTerBod();
    EXPECT_EQ(b[2]->GetDruhyTerBod(), nullptr);
    EXPECT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), 110.0);
    EXPECT_DOUBLE_EQ(b[2]->GetVyskaTerenu(PT), 120.0);
    EXPECT_NE(projekt->GetZmeny() & 0x7F, 0u);
    // A point without one: nothing happens.
    b[2]->SmazDruhyTerBod();
}

TEST_F(TerenInterpolace, ClearingByOriginTouchesThePointAndItsSecondTerrainPoint)
{
    struct Pripad {
        int32_t maska;
        bool bodVymazan;
        bool druhyVymazan;
    };
    const Pripad pripady[] = {
        {TER_UZIVATEL, true, false},
        {TER_3D, false, true},
        {TER_PEVNA, true, true},
        {TER_INTERPOLACE, false, false},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(testing::Message() << "mask " << p.maska);
        b[1]->NastavTeren(UT, 111, TER_UZIVATEL);
        CVyxDruhyTerBod* druhy = b[1]->VytvorDruhyTerBod();
        druhy->NastavTeren(UT, 222, TER_3D);
        b[1]->SmazTeren(UT, p.maska);
        EXPECT_EQ(b[1]->GetVyskaTerenu(UT), p.bodVymazan ? -1000.0 : 111.0);
        EXPECT_EQ(b[1]->GetPriznakTerenu(UT), p.bodVymazan ? 0 : TER_UZIVATEL);
        EXPECT_EQ(druhy->GetVyskaTerenu(UT), p.druhyVymazan ? -1000.0 : 222.0);
    }
}

// A route passes another route's point, whose record holds the height that route derives
// there, and comes back to its start before its only typed height: before the first typed
// height only the route's first point anchors, so nothing is derived on it, and the other
// route's height stays. Taken as an anchor, the inner point's line wrote the start's record
// at the second visit, and the next pass anchored at the start instead.
TEST_F(TerenInterpolace, AnInnerPointOnAnotherRoutesDerivedHeightIsNoAnchor)
{
    CVyxTrasa* q = sLomy(trasa(t->GetSitTrasy(), L"Q"), {{50, -10}, {50, 0}, {50, 10}});
    bod(q, 0)->NastavTeren(PT, 40, TER_UZIVATEL);
    bod(q, 2)->NastavTeren(PT, 40, TER_UZIVATEL);
    q->InterpolujTereny(PT);
    ASSERT_DOUBLE_EQ(bod(q, 1)->GetVyskaTerenu(PT), 40.0);
    ASSERT_EQ(bod(q, 1)->GetPriznakTerenu(PT), TER_INTERPOLACE);

    CVyxTrasa* r = sLomy(trasa(t->GetSitTrasy(), L"R"), {{40, 0}, {50, 0}, {60, 0}, {60, 10}, {40, 0}, {30, 0}});
    ASSERT_EQ(bod(r, 1)->GetTer(), bod(q, 1)->GetTer());
    ASSERT_EQ(bod(r, 4)->GetTer(), bod(r, 0)->GetTer());
    EXPECT_TRUE(bod(r, 5)->NastavTerenZTextu(PT, L"100", 4, 0));
    const auto ocekavej = [&](const char* kdy) {
        SCOPED_TRACE(kdy);
        for (std::size_t i : {0u, 2u, 3u, 4u}) {
            SCOPED_TRACE(testing::Message() << "point " << i);
            EXPECT_EQ(bod(r, i)->GetVyskaTerenu(PT), NEZADANO);
            EXPECT_EQ(bod(r, i)->GetPriznakTerenu(PT), TER_ZADNA);
        }
        EXPECT_DOUBLE_EQ(bod(r, 1)->GetVyskaTerenu(PT), 40.0);
        EXPECT_EQ(bod(r, 1)->GetPriznakTerenu(PT), TER_INTERPOLACE);
    };
    ocekavej("typed");
    // The route's pass alone gives the same.
    r->InterpolujTereny(PT);
    ocekavej("interpolated again");
}

// "PT->UT" over a connection joined at the route's last point copies a typed height onto
// the record they share: the route's heights derived up to that point follow it, though the
// record stands past the route's first typed height.
TEST_F(TerenInterpolace, AHeightCopiedAtAJointReDerivesTheRouteBeforeIt)
{
    b[0]->NastavTeren(UT, 100, TER_UZIVATEL);
    b[3]->NastavTeren(UT, 130, TER_UZIVATEL);
    t->InterpolujTereny(UT);
    CVyxPripojka* pr = pripojka(t->GetSitTrasy(), L"Přípojka 1");
    lom(pr, 30, 0);
    lom(pr, 30, 10);
    b[3]->PridejPripojku(pr);
    ASSERT_EQ(bod(pr, 0)->GetTer(), b[3]->GetTer());
    b[3]->NastavTeren(PT, 160, TER_UZIVATEL);
    KopirujTerenyRozsahu(*pr, PT, UT, true, ccTrasa | ccPripojka);
    ocekavej(UT, {{100, 4}, {120, 1}, {140, 1}, {160, 4}});
}

// A route comes back to its first point after a typed height, in the stretch to the next
// typed one. The first point's interpolated height (one another route derives there, or the
// one that stretch gives it) anchors the stretch before the first typed height: the second
// visit leaves the record alone, and a start without a height takes the one the second
// visit gives before the first stretch is derived from it. Written at the second visit
// after the first stretch, the start held another height than the line before it started
// from.
TEST_F(TerenInterpolace, ARouteBackAtItsStartAfterATypedHeightKeepsTheStartAsTheAnchor)
{
    struct Pripad {
        const char* nazev;
        double start;   // the start's interpolated height before the pass, or none
        double ocekavanyStart;
    };
    // Stations: 0, 10, 20 (typed 0), 20 + 10√2, 20 + 20√2 (the start again), then 10 and 20
    // further on (typed 200).
    const double druhaNavsteva = 200.0 * (20.0 * std::sqrt(2.0)) / (20.0 * std::sqrt(2.0) + 20.0);
    const Pripad pripady[] = {{"start derived by another route", 50.0, 50.0},
                              {"start without a height", NEZADANO, druhaNavsteva}};
    double y = 100;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // Each case at places of its own: no record shared with another case.
        y += 100;
        CVyxTrasa* r = sLomy(trasa(t->GetSitTrasy(), L"R" + os::fromUtf8(p.nazev)),
                             {{100, y}, {110, y}, {120, y}, {110, y + 10}, {100, y}, {90, y}, {80, y}});
        ASSERT_EQ(bod(r, 4)->GetTer(), bod(r, 0)->GetTer());
        if (p.start != NEZADANO)
            bod(r, 0)->NastavTeren(PT, p.start, TER_INTERPOLACE);
        bod(r, 2)->NastavTeren(PT, 0, TER_UZIVATEL);
        bod(r, 6)->NastavTeren(PT, 200, TER_UZIVATEL);
        for (const char* kdy : {"first pass", "second pass"}) {
            SCOPED_TRACE(kdy);
            r->InterpolujTereny(PT);
            EXPECT_NEAR(bod(r, 0)->GetVyskaTerenu(PT), p.ocekavanyStart, 1e-9);
            EXPECT_EQ(bod(r, 0)->GetPriznakTerenu(PT), TER_INTERPOLACE);
            // Station 10, half way from the start to the typed 0 at 20.
            EXPECT_NEAR(bod(r, 1)->GetVyskaTerenu(PT), p.ocekavanyStart / 2.0, 1e-9);
        }
    }
}

// Two routes each start on a point the other derives before its first typed height: one's
// pass lets them follow each other in turn, each turn bringing the two starts closer to the
// heights both lines agree on. Every derived height ends on the line between its own route's
// start and typed end. After three turns each, the route that derived first kept a line from
// its start's height before the other's last pass; and a height typed derived the stretch
// around it before its route's pass, which saw no change there, so the other route did not
// follow at all. Starts 5 cm apart with the typed heights 1 km on bring each turn only a
// ten-thousandth of the way: the rounds ran out and left a line 1.4 mm off.
TEST_F(TerenInterpolace, RoutesStartingOnEachOthersDerivedPointsSettleOnBothLines)
{
    CVyxSit* s = t->GetSitTrasy();
    struct Pripad {
        const char* jak;
        bool napsana;
        double odstup; // between the two starts
        double dal;    // from a start to its route's typed height
    };
    double y = 100;
    int n = 0;
    for (const Pripad& p : {Pripad{"the route's pass", false, 10, 10}, Pripad{"a height typed", true, 10, 10},
                            Pripad{"the route's pass, starts close", false, 0.05, 1000},
                            Pripad{"a height typed, starts close", true, 0.05, 1000}}) {
        SCOPED_TRACE(p.jak);
        y += 2000;
        const std::wstring jmeno = std::to_wstring(++n);
        const double d = p.odstup;
        CVyxTrasa* a =
            sLomy(trasa(s, L"P" + jmeno), {{100, y}, {100 + d / 2, y + d / 2}, {100 + d, y}, {100 + d + p.dal, y}});
        CVyxTrasa* c =
            sLomy(trasa(s, L"Q" + jmeno), {{100 + d, y}, {100 + d / 2, y - d / 2}, {100, y}, {100, y - p.dal}});
        ASSERT_EQ(bod(a, 2)->GetTer(), bod(c, 0)->GetTer());
        ASSERT_EQ(bod(c, 2)->GetTer(), bod(a, 0)->GetTer());
        bod(a, 0)->NastavTeren(PT, 95, TER_INTERPOLACE);
        bod(c, 3)->NastavTeren(PT, 90, TER_UZIVATEL);

        if (p.napsana) {
            EXPECT_TRUE(bod(a, 3)->NastavTerenZTextu(PT, L"120", 4, 0));
        } else {
            bod(a, 3)->NastavTeren(PT, 120, TER_UZIVATEL);
            a->PrepocitejTereny(PT);
        }

        for (CVyxTrasa* r : {a, c}) {
            SCOPED_TRACE(os::toUtf8(r->GetNazev()));
            const CVyxLomBod* zacatek = bod(r, 0);
            const CVyxLomBod* konec = bod(r, 3);
            ASSERT_EQ(zacatek->GetPriznakTerenu(PT), TER_INTERPOLACE);
            for (std::size_t i : {1u, 2u}) {
                SCOPED_TRACE(testing::Message() << "point " << i);
                const double podil = bod(r, i)->GetStaniceni() / konec->GetStaniceni();
                EXPECT_NEAR(bod(r, i)->GetVyskaTerenu(PT),
                            zacatek->GetVyskaTerenu(PT) +
                                (konec->GetVyskaTerenu(PT) - zacatek->GetVyskaTerenu(PT)) * podil,
                            1e-6);
            }
        }
    }
}

// A route whose first point has an interpolated height comes back to that point's record in
// a stretch after its first typed height: the stretch leaves the record as it is. Written at
// its station there, the start's height was no longer the one the first stretch had started
// from, and the route's points before its first typed height stood on a line from neither.
TEST_F(TerenInterpolace, AStartsInterpolatedHeightStaysWhereALaterStretchComesBackToIt)
{
    CVyxTrasa* r = sLomy(trasa(t->GetSitTrasy(), L"R"), {{0, 50}, {5, 50}, {10, 50}, {0, 50}, {0, 60}});
    ASSERT_EQ(bod(r, 3)->GetTer(), bod(r, 0)->GetTer());
    bod(r, 0)->NastavTeren(PT, 95, TER_INTERPOLACE);
    bod(r, 2)->NastavTeren(PT, 100, TER_UZIVATEL);
    bod(r, 4)->NastavTeren(PT, 120, TER_UZIVATEL);

    r->PrepocitejTereny(PT);

    EXPECT_DOUBLE_EQ(bod(r, 0)->GetVyskaTerenu(PT), 95.0);
    EXPECT_EQ(bod(r, 0)->GetPriznakTerenu(PT), TER_INTERPOLACE);
    EXPECT_DOUBLE_EQ(bod(r, 1)->GetVyskaTerenu(PT), 97.5);
}

// A side route starts on the route's point, whose derived height it takes, and comes back
// there after its first typed height: the stretch through that second visit leaves the
// start's record as it is, the main route's height there, which anchors the stretch before.
// Written by the later stretch, the record took the side route's line and the points before
// kept the line from the height it held when they were derived.
TEST_F(TerenInterpolace, ARouteComingBackToItsStartAfterATypedHeightLeavesTheStartsHeight)
{
    b[0]->NastavTeren(PT, 100, TER_UZIVATEL);
    b[3]->NastavTeren(PT, 130, TER_UZIVATEL);
    t->InterpolujTereny(PT);
    ASSERT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), 110.0);
    CVyxTrasa* r = sLomy(trasa(t->GetSitTrasy(), L"R"), {{10, 0}, {10, 10}, {20, 10}, {10, 0}, {0, 10}});
    ASSERT_EQ(bod(r, 0)->GetTer(), b[1]->GetTer());
    ASSERT_EQ(bod(r, 3)->GetTer(), b[1]->GetTer());
    bod(r, 4)->NastavTeren(PT, 50, TER_UZIVATEL);
    const auto ocekavej = [&](const char* kdy) {
        SCOPED_TRACE(kdy);
        EXPECT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), 110.0);
        EXPECT_EQ(b[1]->GetPriznakTerenu(PT), TER_INTERPOLACE);
        EXPECT_DOUBLE_EQ(bod(r, 1)->GetVyskaTerenu(PT), 80.0);   // 110 + (50 - 110) * 10 / 20
        EXPECT_EQ(bod(r, 1)->GetPriznakTerenu(PT), TER_INTERPOLACE);
    };
    EXPECT_TRUE(bod(r, 2)->NastavTerenZTextu(PT, L"50", 4, 0));
    ocekavej("typed");
    r->InterpolujTereny(PT);
    ocekavej("interpolated again");
}

// Two routes each start on a record the other derives (P on Q's inner point, Q on P's), so a
// fixed height changed makes them take turns until the pass gives up and takes them once more
// at the end; R starts on P's inner point, and a chain of routes each on the one before's
// inner point follows it. The heights that pass wrote last on the records where they start
// are the ones they derive from: R kept a line from the height P's inner point held before
// P's last pass, and three rounds of following left the end of the chain behind.
TEST_F(TerenInterpolace, ARouteStartingOnARecordWrittenAtTheEndOfThePassFollowsIt)
{
    CVyxSit* s = t->GetSitTrasy();
    CVyxTrasa* p = sLomy(trasa(s, L"P"), {{0, 100}, {10, 100}, {20, 100}});
    CVyxTrasa* q = sLomy(trasa(s, L"Q"), {{10, 100}, {10, 110}, {0, 100}, {-10, 100}});
    ASSERT_EQ(bod(q, 0)->GetTer(), bod(p, 1)->GetTer());
    ASSERT_EQ(bod(q, 2)->GetTer(), bod(p, 0)->GetTer());
    // Each from the inner point of the one before, 10 to its inner point, 10 more to a typed 0.
    const std::vector<std::vector<cad::Point2d>> retez = {
        {{10, 100}, {10, 90}, {10, 80}}, {{10, 90}, {20, 90}, {30, 90}}, {{20, 90}, {20, 80}, {20, 70}},
        {{20, 80}, {30, 80}, {40, 80}},  {{30, 80}, {30, 70}, {30, 60}},
    };
    std::vector<CVyxTrasa*> trasy;
    for (std::size_t i = 0; i < retez.size(); ++i) {
        trasy.push_back(trasa(s, std::wstring(L"R") + wchar_t(L'a' + i)));
        for (const cad::Point2d& misto : retez[i])
            lom(trasy.back(), misto.x, misto.y);
        ASSERT_EQ(bod(trasy.back(), 0)->GetTer(), i ? bod(trasy[i - 1], 1)->GetTer() : bod(p, 1)->GetTer());
        bod(trasy.back(), 2)->NastavTeren(PT, 0, TER_UZIVATEL);
    }
    bod(p, 0)->NastavTeren(PT, 80, TER_INTERPOLACE);
    bod(q, 3)->NastavTeren(PT, 50, TER_UZIVATEL);
    // The route's pass after a fixed height changed, as a command that sets heights runs it.
    bod(p, 2)->NastavTeren(PT, 90, TER_UZIVATEL);
    p->PrepocitejTereny(PT);
    ASSERT_EQ(bod(trasy.back(), 1)->GetPriznakTerenu(PT), TER_INTERPOLACE);
    bod(p, 2)->NastavTeren(PT, 100, TER_UZIVATEL);
    p->PrepocitejTereny(PT);
    for (CVyxTrasa* r : trasy) {
        SCOPED_TRACE(os::toUtf8(r->GetNazev()));
        ASSERT_EQ(bod(r, 0)->GetPriznakTerenu(PT), TER_INTERPOLACE);
        EXPECT_NEAR(bod(r, 1)->GetVyskaTerenu(PT), bod(r, 0)->GetVyskaTerenu(PT) / 2, 1e-9);
    }
    // Q: from its start to 50 at its end.
    const double start = bod(q, 0)->GetVyskaTerenu(PT);
    const double konecQ = bod(q, 3)->GetStaniceni();
    EXPECT_NEAR(bod(q, 1)->GetVyskaTerenu(PT), start + (50 - start) * 10 / konecQ, 1e-9);
}

// A typed height re-derives its route's stretch around it first: a side route starting on a
// point of that stretch follows the height it has there now.
TEST_F(TerenInterpolace, ASideRouteFollowsItsStartWhenAHeightIsTypedOnTheMainRoute)
{
    b[0]->NastavTeren(PT, 100, TER_UZIVATEL);
    b[3]->NastavTeren(PT, 130, TER_UZIVATEL);
    t->InterpolujTereny(PT);
    CVyxTrasa* r = sLomy(trasa(t->GetSitTrasy(), L"R"), {{10, 0}, {10, 10}, {10, 20}});
    ASSERT_EQ(bod(r, 0)->GetTer(), b[1]->GetTer());
    bod(r, 2)->NastavTeren(PT, 0, TER_UZIVATEL);
    r->InterpolujTereny(PT);
    ASSERT_DOUBLE_EQ(bod(r, 1)->GetVyskaTerenu(PT), 55.0);
    EXPECT_TRUE(b[3]->NastavTerenZTextu(PT, L"160", 4, 0));
    EXPECT_DOUBLE_EQ(b[1]->GetVyskaTerenu(PT), 120.0);
    EXPECT_DOUBLE_EQ(bod(r, 1)->GetVyskaTerenu(PT), 60.0);
}

// A route whose start's interpolated height anchors it comes back to the start after its
// first typed height: the start's record stays the anchor there too. Written at the second
// visit (73.33 on the line from 60 to 80), it left the point before the typed height on the
// line from the 50 no longer at the start, and every pass moved the start again.
TEST_F(TerenInterpolace, ARouteBackAtItsStartPastItsFirstTypedHeightKeepsTheStartsHeight)
{
    CVyxTrasa* r = sLomy(trasa(t->GetSitTrasy(), L"R"), {{0, 50}, {10, 50}, {20, 50}, {0, 50}, {-10, 50}});
    ASSERT_EQ(bod(r, 3)->GetTer(), bod(r, 0)->GetTer());
    bod(r, 0)->NastavTeren(PT, 50, TER_INTERPOLACE);
    bod(r, 2)->NastavTeren(PT, 60, TER_UZIVATEL);
    EXPECT_TRUE(bod(r, 4)->NastavTerenZTextu(PT, L"80", 4, 0));
    const auto ocekavej = [&](const char* kdy) {
        SCOPED_TRACE(kdy);
        EXPECT_DOUBLE_EQ(bod(r, 0)->GetVyskaTerenu(PT), 50.0);
        EXPECT_EQ(bod(r, 0)->GetPriznakTerenu(PT), TER_INTERPOLACE);
        EXPECT_DOUBLE_EQ(bod(r, 1)->GetVyskaTerenu(PT), 55.0);
        EXPECT_EQ(bod(r, 1)->GetPriznakTerenu(PT), TER_INTERPOLACE);
    };
    ocekavej("typed");
    r->InterpolujTereny(PT);
    ocekavej("interpolated again");
    r->PrepocitejTereny(PT);
    ocekavej("derived again");
}

// Two side routes start on derived points of the main route and cross on one record, each
// deriving it from its own anchors. A height changed on the main route lets both follow, in
// the order the project holds them, whatever the order of their records in memory: the same
// file opened twice gave the crossing the height of whichever route the memory took last,
// so a project counted as saved differed from what its file opens to.
TEST_F(TerenInterpolace, SideRoutesFollowAChangedRecordInTheProjectsOrder)
{
    struct Pripad {
        const char* jak;
        std::size_t zacatekX, zacatekY;   // break points of the main route where X and Y start
    };
    CVyxSit* s = t->GetSitTrasy();
    double y0 = 0;
    int n = 0;
    for (const Pripad& p : {Pripad{"X from the first", 1, 2}, Pripad{"X from the second", 2, 1}}) {
        SCOPED_TRACE(p.jak);
        y0 += 100;
        const std::wstring cislo = std::to_wstring(++n);
        CVyxTrasa* m = sLomy(trasa(s, L"M" + cislo), {{0, y0}, {10, y0}, {20, y0}, {30, y0}});
        bod(m, 0)->NastavTeren(PT, 100, TER_UZIVATEL);
        bod(m, 3)->NastavTeren(PT, 130, TER_UZIVATEL);
        m->InterpolujTereny(PT);
        // From the main route's point to the crossing at (15, 10), on to a typed end.
        const auto vedlejsi = [&](const std::wstring& jmeno, std::size_t zacatek, double konec) {
            const double x = bod(m, zacatek)->GetPoloha().x;
            CVyxTrasa* r = sLomy(trasa(s, jmeno + cislo), {{x, y0}, {15, y0 + 10}, {30 - x, y0 + 20}});
            EXPECT_EQ(bod(r, 0)->GetTer(), bod(m, zacatek)->GetTer());
            bod(r, 2)->NastavTeren(PT, konec, TER_UZIVATEL);
            r->InterpolujTereny(PT);
            return r;
        };
        CVyxTrasa* x = vedlejsi(L"X", p.zacatekX, 0);
        CVyxTrasa* y = vedlejsi(L"Y", p.zacatekY, 200);
        ASSERT_EQ(bod(x, 1)->GetTer(), bod(y, 1)->GetTer());

        bod(m, 3)->NastavTeren(PT, 160, TER_UZIVATEL);
        m->PrepocitejTereny(PT);

        ASSERT_DOUBLE_EQ(bod(y, 0)->GetVyskaTerenu(PT), p.zacatekY == 1 ? 120.0 : 140.0);
        // Y comes after X in its network: its line, half way to its typed 200, stays.
        EXPECT_NEAR(bod(y, 1)->GetVyskaTerenu(PT), (bod(y, 0)->GetVyskaTerenu(PT) + 200) / 2, 1e-9);
    }
}
