// Profile settings: the datum plane as a step line, the coordinates of the profile
// picture, the copy groups, the placement of a route's profile and the record of every
// version.
#include "BodyFixture.h"

#include "_Cut/CVyxRez.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

using namespace bodytest;

namespace {

// Serialize does both directions and the archive's mode decides which, so the record tests work on
// plain strings: zapisRez gives the bytes a save would write, and nactiRez feeds bytes back
// through the same method. The settings are taken by non-const reference because that one method
// can also change them.
std::string zapisRez(CVyxRez& r)
{
    os::Archive ar(os::Archive::Mode::Store);
    r.Serialize(ar);
    return ar.memory();
}

// Reads the bytes; true when all of them were used.
bool nactiRez(CVyxRez& r, const std::string& bajty)
{
    os::Archive ar(os::Archive::Mode::Load, bajty);
    r.Serialize(ar);
    // Comparing the position with the size catches a version branch that reads too few fields;
    // reading past the end shows up as os::ArchiveError instead.
    return ar.position() == bajty.size();
}

} // namespace

// The fixture supplies the project in which sit() and trasa() build networks and routes. The
// RezDatum tests do without it, as their settings have no owner.
class Rez : public BodyTest {};

TEST(RezDatum, StepLineAndPreviousChange)
{
    CVyxRez r(nullptr);
    r.m_dSR = 250.0;
    for (double s : {0.0, 50.0, 1e6})
        EXPECT_EQ(r.GetSR(s), 250.0) << "no changes: the base everywhere";

    // The map goes from station to step, not to level, and the steps add up: 250 + 2 = 252 from
    // 120 on, then 252 - 0.5 = 251.5 from 200 on. A change already holds at its own station, hence
    // the pair 119.99 and 120.
    r.m_LomySR = {{120.0, 2.0}, {200.0, -0.5}};
    const std::pair<double, double> cases[] = {
        {0.0, 250.0}, {119.99, 250.0}, {120.0, 252.0}, {199.0, 252.0}, {200.0, 251.5}, {500.0, 251.5},
    };
    for (const auto& [s, sr] : cases)
        EXPECT_DOUBLE_EQ(r.GetSR(s), sr) << s;

    // The answer is the entry before the given change, as station and step (120 and 2.0, not the
    // level 252). Where there is no such entry, or the station is not exactly a change, station 0
    // with the base level stands in.
    EXPECT_EQ(r.GetPredchoziZlomSR(150.0), std::make_pair(0.0, 250.0)) << "not a change station";
    EXPECT_EQ(r.GetPredchoziZlomSR(120.0), std::make_pair(0.0, 250.0)) << "the first change";
    EXPECT_EQ(r.GetPredchoziZlomSR(200.0), std::make_pair(120.0, 2.0));
}

TEST(RezDatum, ChangesInsideAStretchAndDrawnLevels)
{
    CVyxRez r(nullptr);
    // Filled beforehand so that the test can tell an emptied result from an untouched one.
    std::map<double, double> vysledek{{1.0, 1.0}};
    r.ZlomySRVUseku(50.0, 10.0, vysledek);
    EXPECT_TRUE(vysledek.empty()) << "no changes: emptied, no failure even for a reversed stretch";

    r.m_LomySR = {{10.0, 1.0}, {20.0, 1.0}, {30.0, 1.0}};
    r.m_VykresleneLomySR = {{20.0, 255.5}};
    // The stretch takes in its start and leaves out its end: 10 and 20 are found, 30 is not, so
    // neighbouring stretches do not report a change twice. A change without a drawn level is
    // returned as -1000, here the one at 10.
    r.ZlomySRVUseku(10.0, 30.0, vysledek);
    EXPECT_EQ(vysledek, (std::map<double, double>{{10.0, -1000.0}, {20.0, 255.5}}));
    r.ZlomySRVUseku(30.0, 30.0, vysledek);
    EXPECT_TRUE(vysledek.empty()) << "a stretch of zero length holds no change";
    // With changes present a start beyond the end throws; equal stations, as in the call above,
    // are still accepted.
    EXPECT_EQ(zpravaVyjimky([&] { r.ZlomySRVUseku(30.5, 30.0, vysledek); }),
              "Předchozí staničení při vykreslování řezu je menší, než aktuální, což je blbost neb řez je kreslen od "
              "konce");

    r.NastavVykreslenouSR(20.0, 256.0);
    EXPECT_EQ(r.m_VykresleneLomySR.at(20.0), 256.0);
    // Only a level already in the drawn map can be altered. Station 10 is a change of the datum
    // but has no drawn entry, so it is refused and not added.
    EXPECT_EQ(zpravaVyjimky([&] { r.NastavVykreslenouSR(10.0, 1.0); }), "Nenalezeno srtaničení v mapě vykreslených SR");
}

TEST(RezDatum, PictureCoordinates)
{
    CVyxRez r(nullptr);
    // Cleared so that no lower table is counted and the plain heights can be checked first.
    r.m_uPriznaky = 0;
    r.m_ZakladniBod = {1000.0, 2000.0};
    r.m_iMeritkoX = 500;
    r.m_iMeritkoY = 100;
    r.m_dSR = 250.0;
    EXPECT_EQ(r.YSR(false), 20.0);
    EXPECT_EQ(r.VyskaPasu(), 5.0);
    // Each of the three bits adds a table 5 units high, so the datum line rises from 20 to 20 + 3
    // * 5 = 35 and the band height from 5 to 20. The true argument adds the base point, here 2000.
    r.m_uPriznaky = 0x8 | 0x10 | 0x20;
    EXPECT_EQ(r.YSR(false), 35.0) << "three lower tables";
    EXPECT_EQ(r.YSR(true), 2035.0);
    EXPECT_EQ(r.VyskaPasu(), 20.0);
    // At 1:500 a station of 100 m lies 100 * 1000 / 500 = 200 units along, and the remaining 65 is
    // the fixed offset before station 0. The vertical scale is separate: 1 m at 1:100 is 10 units.
    EXPECT_EQ(r.XStaniceni(100.0, false), 265.0);
    EXPECT_EQ(r.XStaniceni(100.0, true), 1265.0);
    EXPECT_EQ(r.DelkaNaPapir(10.0), 20.0);
    EXPECT_EQ(r.VyskaNaPapir(1.0), 10.0);
    // 2 m above the datum: 20 units above the datum line (20 + 15 = 35).
    EXPECT_EQ(r.YVysky(252.0, 0.0, false), 55.0);
    // From station 50 the datum is 251, so 252 is 1 m or 10 units above it at station 60: 2000 +
    // 35 + 10 = 2045. Against the base level it would be 2055.
    r.m_LomySR = {{50.0, 1.0}};
    EXPECT_EQ(r.YVysky(252.0, 60.0, true), 2045.0) << "against the datum in force at the station";
}

TEST_F(Rez, CopyGroups)
{
    CVyxTrasa* t = trasa(sit(8), L"A");
    CVyxRez zdroj(nullptr);
    // With every bit set in the source, a copied group shows its whole mask on top of the target's
    // defaults.
    zdroj.m_uPriznaky = 0xFFFFFFFF;
    zdroj.m_iMeritkoX = 1000;
    zdroj.m_iMeritkoY = 50;
    zdroj.m_dSR = 300.0;
    zdroj.m_iFormat = 3;
    zdroj.m_LomySR = {{5.0, 1.0}};

    struct Case { uint32_t skupiny; uint32_t priznaky; int mx; int my; double sr; int format; };
    const uint32_t v = CVyxRez::VYCHOZI_PRIZNAKY;
    // The single-bit rows show what each group carries: 0x1 the scales, 0x4 the base datum level,
    // 0x8 the format, and 0x2, 0x10 and 0x20 a set of flag bits each. The last row combines them
    // all; values outside the chosen groups stay at their defaults.
    const Case cases[] = {
        {0x1, v, 1000, 50, 0.0, 0},
        {0x2, v | 0x1D83C0, 500, 100, 0.0, 0},
        {0x4, v, 500, 100, 300.0, 0},
        {0x8, v, 500, 100, 0.0, 3},
        {0x10, v | 0x2003F, 500, 100, 0.0, 0},
        {0x20, v | 0x7C00, 500, 100, 0.0, 0},
        {0x3F, v | 0x1D83C0 | 0x2003F | 0x7C00, 1000, 50, 300.0, 3},
    };
    for (const Case& c : cases) {
        CVyxRez r(t);
        // The target has a change of its own, so the check below sees both a source change leaking
        // in and the target's being lost.
        r.m_LomySR = {{7.0, 2.0}};
        r.KopirujHodnoty(zdroj, c.skupiny);
        EXPECT_EQ(r.m_uPriznaky, c.priznaky) << c.skupiny;
        EXPECT_EQ(r.m_iMeritkoX, c.mx) << c.skupiny;
        EXPECT_EQ(r.m_iMeritkoY, c.my) << c.skupiny;
        EXPECT_EQ(r.m_dSR, c.sr) << c.skupiny;
        EXPECT_EQ(r.m_iFormat, c.format) << c.skupiny;
        EXPECT_EQ(r.m_LomySR, (std::map<double, double>{{7.0, 2.0}})) << "the changes are never copied";
    }

    // The kind "Ostatní" has no capacity, flow or bedding band, whatever the source has.
    CVyxTrasa* ostatni = trasa(sit(0x100, 0, L"Ostatní"), L"O");
    CVyxRez r(ostatni);
    // For the network above, group 0x10 brought the mask 0x2003F. Here the owner's kind holds back
    // 0x20030 and only the lower four bits, 0xF, arrive.
    r.KopirujHodnoty(zdroj, 0x10);
    EXPECT_EQ(r.m_uPriznaky & 0x20030u, 0u);
    EXPECT_EQ(r.m_uPriznaky & 0xFu, 0xFu);

    r.m_iMeritkoX = 321;
    // Source and target are one object here, and the values must survive it.
    r.KopirujHodnoty(r, 0x3F);
    EXPECT_EQ(r.m_iMeritkoX, 321);
}

TEST_F(Rez, PlacementRightOfThePreviousRoute)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = trasa(s, L"A");
    CVyxTrasa* b = trasa(s, L"B");
    a->PridejLom({0, 0});
    a->PridejLom({100, 0});
    a->GetRez().m_ZakladniBod = {10.0, 20.0};
    a->GetRez().m_iMeritkoX = 1000;
    const cad::Point2d p = b->GetRez().GetZakladniBod();
    // The previous profile starts at x = 10, its 100 m take 100 units at 1:1000, and 65 units
    // follow before the next one; y is taken over. Asking for the point also stores it, with the
    // marks checked below.
    EXPECT_EQ(p, cad::Point2d(10.0 + 100.0 + 65.0, 20.0));
    EXPECT_EQ(b->GetRez().m_BodUmisteni, p);
    EXPECT_EQ(b->GetRez().m_bAutomatickeUmisteni, 1);
    EXPECT_EQ(b->GetRez().m_bUmisteniZname, 1);

    // A horizontal scale of 0 or less (a damaged file) counts as 1:1000, as in the layout
    // of the network's profiles; the point stored stays finite.
    for (const int32_t meritko : {0, -500}) {
        a->GetRez().m_iMeritkoX = meritko;
        EXPECT_EQ(b->GetRez().GetZakladniBod(), cad::Point2d(10.0 + 100.0 + 65.0, 20.0)) << meritko;
        EXPECT_EQ(b->GetRez().m_ZakladniBod, cad::Point2d(10.0 + 100.0 + 65.0, 20.0)) << meritko;
    }
    a->GetRez().m_iMeritkoX = 1000;

    EXPECT_EQ(zpravaVyjimky([&] { s->GetRez().GetZakladniBod(); }), "Nelze získat základní bod řezu pro síť");
    // Built with the network as parent but never added to it, so the search for its predecessor
    // cannot find it.
    CVyxTrasa cizi(s, L"Mimo", L"");
    EXPECT_EQ(zpravaVyjimky([&] { cizi.GetRez().GetZakladniBod(); }), "Trasa nenalezena v mapě tras");

    // A route before it without points has a profile of no length, as the layout counts
    // it (the placement threw and stopped the network's drawing).
    CVyxTrasa* c = trasa(s, L"C");
    // Created after C yet placed before it: the predecessor follows the order of names, not of
    // creation. Having no points, BB adds no length, so C starts at 500 + 0 + 65 = 565.
    CVyxTrasa* bb = trasa(s, L"BB");
    bb->GetRez().m_bUmisteniZname = 1;
    bb->GetRez().m_ZakladniBod = {500.0, 30.0};
    EXPECT_EQ(c->GetRez().GetZakladniBod(), cad::Point2d(565.0, 30.0));
    EXPECT_EQ(c->GetRez().m_BodUmisteni, cad::Point2d(565.0, 30.0));
    EXPECT_EQ(c->GetRez().m_bAutomatickeUmisteni, 1);
}

TEST_F(Rez, RecordVersion7ByteForByteAndBack)
{
    CVyxRez r(nullptr);
    r.m_uPriznaky = 0x12345678;
    r.m_iFormat = 2;
    r.m_iMeritkoX = 1000;
    r.m_iMeritkoY = 7;
    r.m_dSR = 251.25;
    // Given out of order on purpose: the map sorts by station, so the record holds 10 before 80,
    // after a 64-bit count.
    r.m_LomySR = {{80.0, 0.5}, {10.0, -1.0}};
    r.m_VykresleneLomySR = {{10.0, 3.0}};
    r.m_ZakladniBod = {1.5, -2.5};
    r.m_bAutomatickeUmisteni = 1;
    r.m_bUmisteniZname = 0;
    r.m_BodUmisteni = {3.0, 4.0};
    const std::string ocekavano = Zaznam()
                                      .b(7)
                                      .dw(0x12345678)
                                      .b(2)
                                      .dw(1000)
                                      .dw(7)
                                      .d(251.25)
                                      .qw(2)
                                      .d(10.0).d(-1.0)
                                      .d(80.0).d(0.5)
                                      .d(1.5).d(-2.5)
                                      .dw(1)
                                      .dw(0)
                                      .d(3.0).d(4.0)
                                      .data();
    EXPECT_EQ(zapisRez(r), ocekavano);

    CVyxRez zpet(nullptr);
    zpet.m_LomySR = {{99.0, 9.0}};
    ASSERT_TRUE(nactiRez(zpet, ocekavano));
    EXPECT_EQ(zapisRez(zpet), ocekavano);
    EXPECT_EQ(zpet.m_LomySR, r.m_LomySR) << "the list replaces what was there";
    EXPECT_TRUE(zpet.m_VykresleneLomySR.empty()) << "drawn changes are not saved";

    // The lone version byte is enough to be refused, so the version is checked before the other
    // fields are read.
    EXPECT_EQ(zpravaVyjimky([&] { CVyxRez x(nullptr); nactiRez(x, Zaznam().b(8).data()); }),
              "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program");
    // Cuts the record at each possible length, the empty one included; a truncated record must
    // throw and not pass as loaded.
    for (std::size_t n = 0; n < ocekavano.size(); ++n) {
        CVyxRez x(nullptr);
        EXPECT_THROW(nactiRez(x, ocekavano.substr(0, n)), os::ArchiveError) << n;
    }
}

// Every coordinate of the profile divides by its scales: one below 1 (a damaged record) is
// read as 1:1000, and a save writes that; 1 is a scale.
TEST_F(Rez, ADamagedScaleIsReadAsOneToAThousand)
{
    const struct {
        int32_t zapsano, precteno;
    } pripady[] = {{0, 1000}, {-7, 1000}, {INT32_MIN, 1000}, {1, 1}, {2000, 2000}};
    for (const auto& p : pripady) {
        // One scale is damaged at a time while the other holds a valid value, which shows that
        // each is corrected by itself.
        for (const bool vodorovne : {true, false}) {
            SCOPED_TRACE(std::to_string(p.zapsano) + (vodorovne ? " horizontal" : " vertical"));
            const std::string bajty = Zaznam().b(7).dw(0).b(0).dw(vodorovne ? p.zapsano : 500)
                                          .dw(vodorovne ? 100 : p.zapsano).d(0).qw(0).d(0).d(0).dw(0).dw(0)
                                          .d(0).d(0).data();
            CVyxRez r(nullptr);
            ASSERT_TRUE(nactiRez(r, bajty));
            EXPECT_EQ(r.m_iMeritkoX, vodorovne ? p.precteno : 500);
            EXPECT_EQ(r.m_iMeritkoY, vodorovne ? 100 : p.precteno);
            EXPECT_TRUE(std::isfinite(r.XStaniceni(120.0, true)));
            EXPECT_TRUE(std::isfinite(r.YVysky(250.0, 120.0, true)));
            CVyxRez zpet(nullptr);
            ASSERT_TRUE(nactiRez(zpet, zapisRez(r)));
            // Once corrected, the settings must be stable: saving, reading and saving again gives
            // the same bytes.
            EXPECT_EQ(zapisRez(zpet), zapisRez(r));
        }
    }
}

TEST_F(Rez, OlderRecords)
{
    CVyxSit* s = sit(8);
    // Has a description but no SO text. The version 2 case needs such an owner, because there the
    // loader takes 0x40 and 0x100 from the route's texts and not from the stored byte.
    auto* popsana = new CVyxTrasa(s, L"P", L"", 0, s->GetRez(), L"popis", L"");
    s->PridejTrasu(popsana);

    struct Case {
        const char* co;
        CVyxBaseUsek* vlastnik;
        std::string bajty;
        uint32_t priznaky;
        double sr;
        std::map<double, double> zmeny;
        cad::Point2d umisteni;
    };
    // The placement point expected from records before version 4, which do not store one.
    const cad::Point2d nic{-1000.0, -1000.0};
    // Every row here gains the flag 0x40000, for example 0x81 becomes 0x40081. Versions 1 to 5
    // store absolute levels, the first of which becomes the base: in the version 1 row 251.2
    // replaces the stored 1.0 and the level 252.0 turns into a step of 0.8. In the version 5 row
    // the only level, 260 at station 10, becomes the base and leaves no change. Version 6 already
    // stores a base and steps.
    const Case cases[] = {
        {"v0: byte flags, base, no list", nullptr,
         Zaznam().b(0).b(0x81).b(1).dw(500).dw(100).d(240.0).d(1).d(2).dw(1).dw(1).data(), 0x40081, 240.0, {}, nic},
        {"v1: absolute levels", nullptr,
         Zaznam().b(1).b(0).b(0).dw(500).dw(100).d(1.0).qw(2).d(0).d(251.2).d(80).d(252.0).d(0).d(0).dw(0).dw(0).data(),
         0x40000, 251.2, {{80.0, 252.0 - 251.2}}, nic},
        {"v2: route texts decide 0x40 and 0x100", popsana,
         Zaznam().b(2).b(0x100).b(0).dw(500).dw(100).qw(0).d(0).d(0).dw(0).dw(0).data(), 0x40C40, 0.0, {}, nic},
        {"v2: a network keeps the byte", s,
         Zaznam().b(2).b(0x11).b(0).dw(500).dw(100).qw(0).d(0).d(0).dw(0).dw(0).data(), 0x40011, 0.0, {}, nic},
        {"v3: word flags, no placement point", nullptr,
         Zaznam().b(3).w(0x8001).b(0).dw(500).dw(100).qw(0).d(0).d(0).dw(0).dw(0).data(), 0x48001, 0.0, {}, nic},
        {"v4: placement point", nullptr,
         Zaznam().b(4).w(0x1).b(0).dw(500).dw(100).qw(0).d(0).d(0).dw(0).dw(0).d(5).d(6).data(), 0x40001, 0.0, {},
         {5, 6}},
        {"v5: dword flags, no base", nullptr,
         Zaznam().b(5).dw(0x100000).b(0).dw(500).dw(100).qw(1).d(10).d(260.0).d(0).d(0).dw(0).dw(0).d(5).d(6).data(),
         0x140000, 260.0, {}, {5, 6}},
        {"v6: base and changes", nullptr,
         Zaznam().b(6).dw(0x1).b(0).dw(500).dw(100).d(7.0).qw(1).d(10).d(2.0).d(0).d(0).dw(0).dw(0).d(5).d(6).data(),
         0x40001, 7.0, {{10.0, 2.0}}, {5, 6}},
    };
    for (const Case& c : cases) {
        CVyxRez r(c.vlastnik);
        EXPECT_TRUE(nactiRez(r, c.bajty)) << c.co;
        EXPECT_EQ(r.m_uPriznaky, c.priznaky) << c.co;
        EXPECT_DOUBLE_EQ(r.m_dSR, c.sr) << c.co;
        // Sizes are compared first, since the loop below only visits expected stations and would
        // miss a surplus one.
        EXPECT_EQ(r.m_LomySR.size(), c.zmeny.size()) << c.co;
        for (const auto& [st, z] : c.zmeny)
            EXPECT_NEAR(r.m_LomySR.count(st) ? r.m_LomySR.at(st) : 1e9, z, 1e-9) << c.co;
        EXPECT_EQ(r.m_BodUmisteni, c.umisteni) << c.co;
    }
}

// Old records kept absolute levels: each later level steps from the one before it, so the
// datum plane reads back at the levels that were stored.
TEST_F(Rez, OldAbsoluteLevelsBecomeSteps)
{
    CVyxRez r(nullptr);
    // The levels 251, 252 and 250.5 become the base 251 and the steps +1 and -1.5. Were the last
    // step taken from the base instead (-0.5), station 200 would read 251.5.
    ASSERT_TRUE(nactiRez(r, Zaznam().b(3).w(0).b(0).dw(500).dw(100).qw(3).d(0).d(251.0).d(80).d(252.0).d(160).d(250.5)
                                 .d(0).d(0).dw(0).dw(0).data()));
    EXPECT_DOUBLE_EQ(r.GetSR(0.0), 251.0);
    EXPECT_DOUBLE_EQ(r.GetSR(80.0), 252.0);
    EXPECT_DOUBLE_EQ(r.GetSR(200.0), 250.5);
}

TEST_F(Rez, DamagedChangeListIsRefused)
{
    // Station 5 appears twice, with steps 1 and 2. Such a record still loads, and the second entry
    // is dropped.
    const std::string dvakrat = Zaznam().b(7).dw(0).b(0).dw(500).dw(100).d(0).qw(2).d(5).d(1).d(5).d(2)
                                    .d(0).d(0).dw(0).dw(0).d(0).d(0).data();
    CVyxRez r(nullptr);
    ASSERT_TRUE(nactiRez(r, dvakrat));
    EXPECT_EQ(r.m_LomySR, (std::map<double, double>{{5.0, 1.0}})) << "the first of one station wins";

    // NaN compares false with every number, so as a key it would break the ordering std::map
    // relies on; the loader has to reject it before inserting.
    const std::string nan = Zaznam().b(7).dw(0).b(0).dw(500).dw(100).d(0).qw(1).d(std::nan("")).d(1)
                                .d(0).d(0).dw(0).dw(0).d(0).d(0).data();
    EXPECT_EQ(zpravaVyjimky([&] { nactiRez(r, nan); }), "Chybné staničení zlomu srovnávací roviny v záznamu řezu");
}
