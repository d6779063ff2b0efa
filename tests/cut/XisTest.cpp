// Crossing records: links kept symmetric through deletion, the answers of a designed
// point's and an existing segment's record, the refusals, the only record they have, and
// the points that go with their record.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXis.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <cmath>

using namespace bodytest;

namespace {

// Builds one designed water route of three break points, at x = 0, 10 and 20, whose two sections
// carry pipes of different size. The tests take crossing records from its points and from existing
// segments, link them, and then check what the records answer or what deletion leaves behind.
// Records come into being on the first GetXisNew or GetXisEx call and live no longer than their
// point or segment, so a record pointer must not be used after its owner is deleted.
class XisTest : public BodyTest {
protected:
    // A fatal failure here keeps gtest from running the test body, which is why the tests use
    // these pointers without checking them.
    void SetUp() override
    {
        ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"PVC", pvc));
        ASSERT_TRUE(pvc->PridejProfil(10, &maly));
        ASSERT_TRUE(pvc->PridejProfil(14, &velky));
        // The outside diameter is the first size plus twice the second, in millimetres: 200 + 2 *
        // 10 = 220, and 300 + 2 * 20 = 340 for the larger.
        maly->NastavRozmery(200.0f, 10.0f);    // 0.22 m outside
        velky->NastavRozmery(300.0f, 20.0f);   // 0.34 m outside
        voda = sit(SIT_VODA, 0, L"Voda");
        r = sLomy(trasa(voda, L"Řad 1"), {{0, 0}, {10, 0}, {20, 0}});
        // A point's own section is the one leaving it: point 0 owns x 0 to 10 with the small pipe,
        // point 1 owns 10 to 20 with the large one. The last point is given nothing, as it has
        // just an arriving section.
        bod(r, 0)->GetVlastniUsek()->PriradProfil(maly);
        bod(r, 0)->GetVlastniUsek()->PriradMaterial(pvc);
        bod(r, 1)->GetVlastniUsek()->PriradProfil(velky);
        bod(r, 1)->GetVlastniUsek()->PriradMaterial(pvc);
    }

    // Gives null when the network refuses the segment, so a test whose geometry might be refused
    // asserts on the result first.
    CVyxXUsek* xusek(CVyxXSit* s, cad::Point2d a, cad::Point2d b)
    {
        auto* u = new CVyxXUsek(s, a, b);
        return s->VlozUsek(u) ? u : nullptr;
    }
    // Each call registers a further network with the project, so two calls in one test give two
    // separate networks of the same name.
    CVyxXSit* xsit(int32_t druh = SIT_PLYN)
    {
        auto* s = new CVyxXSit(projekt.get(), L"Plyn stávající", druh, 0);
        projekt->PridejXSit(s);
        return s;
    }

    CVyxMaterial* pvc = nullptr;
    CVyxProfil* maly = nullptr;
    CVyxProfil* velky = nullptr;
    CVyxSit* voda = nullptr;
    CVyxTrasa* r = nullptr;
};

TEST_F(XisTest, GroupLinksEveryPairOnceAndDeletionLeavesTheRestLinked)
{
    CVyxXisNew* a = bod(r, 0)->GetXisNew();
    CVyxXisNew* b = bod(r, 1)->GetXisNew();
    CVyxXisNew* c = bod(r, 2)->GetXisNew();
    EXPECT_EQ(bod(r, 0)->GetXisNew(), a) << "created once";
    EXPECT_EQ(bod(r, 0)->GetXis(), a);

    // Three records make three pairs, and each pair is written on both sides, so each record ends
    // with two partners.
    EXPECT_TRUE(CVyxXis::PropojKrizeni({a, b, c}));
    for (CVyxXis* x : {a, b, c})
        EXPECT_EQ(x->GetKrizeni().size(), 2u);
    EXPECT_TRUE(a->JePropojeno(b) && b->JePropojeno(a) && c->JePropojeno(a));

    // Linked already: false, nothing changes.
    EXPECT_FALSE(CVyxXis::PropojKrizeni({a, b, c}));
    EXPECT_EQ(a->GetKrizeni(), (CVyxXis::SadaKrizeni{b, c}));

    // One direction only.
    CVyxXUsek* u = xusek(xsit(), {5, -5}, {5, 5});
    CVyxXisEx* x = u->GetXisEx();
    // PridejKrizeni writes into the first argument's set alone; the result says whether the
    // partner was new there.
    EXPECT_TRUE(CVyxXis::PridejKrizeni(x, a));
    EXPECT_FALSE(CVyxXis::PridejKrizeni(x, a));
    EXPECT_TRUE(x->JePropojeno(a));
    EXPECT_FALSE(a->JePropojeno(x));
    // Adds the missing direction. Without it a would never hold x, and the last check of this test
    // would pass without proving that deleting the segment cleans up its partners.
    CVyxXis::PridejKrizeni(a, x);

    // The middle record goes with its owner's record removal: the others keep each other.
    EXPECT_FALSE(bod(r, 1)->SmazKrizeniBodu()) << "a break point stays";
    // GetXis reads without creating. GetXisNew here would make a fresh record and hide that the
    // old one is gone.
    EXPECT_EQ(bod(r, 1)->GetXis(), nullptr);
    // Before the removal a held b, c and x, and c held a and b; each loses b and nothing else.
    EXPECT_EQ(a->GetKrizeni(), (CVyxXis::SadaKrizeni{c, x}));
    EXPECT_EQ(c->GetKrizeni(), (CVyxXis::SadaKrizeni{a}));

    // The segment's record goes with the segment.
    u->GetXSit()->SmazUsek(u);
    EXPECT_EQ(a->GetKrizeni(), (CVyxXis::SadaKrizeni{c}));
}

TEST_F(XisTest, NullRecordsAndRefusals)
{
    CVyxXisNew* a = bod(r, 0)->GetXisNew();
    // The valid record stands first in the list, yet it must come out with no partner, so a failed
    // call leaves no half-made link.
    EXPECT_EQ(zpravaVyjimky([&] { CVyxXis::PropojKrizeni({a, nullptr}); }), "pXis je NULL");
    EXPECT_EQ(zpravaVyjimky([&] { CVyxXis::PridejKrizeni(a, nullptr); }), "pXis je NULL");
    EXPECT_TRUE(a->GetKrizeni().empty());
    // Linking a record to itself is refused by the return value, while a null partner throws.
    EXPECT_FALSE(CVyxXis::PridejKrizeni(a, a)) << "never its own partner";
    EXPECT_TRUE(a->GetKrizeni().empty());

    CVyxXisEx* x = xusek(xsit(), {5, -5}, {5, 5})->GetXisEx();
    EXPECT_EQ(zpravaVyjimky([&] { a->GetParent(); }), "CVyxXis nevrací parent object");
    EXPECT_EQ(zpravaVyjimky([&] { x->GetParent(); }), "CVyxXis nevrací parent object");
    EXPECT_EQ(zpravaVyjimky([&] { x->GetTrasa(); }), "CVyxXisEx nemá parent Trasu");
    wchar_t maly[3];
    // The name has five characters and needs six with its terminator, so three cannot hold it.
    // Comparing rfind from position 0 with 0 tests the beginning of the message and leaves its
    // ending open.
    EXPECT_EQ(zpravaVyjimky([&] { a->GetName(maly, 3); }).rfind("Nepodařilo se zkopírovat C type řetězec - chyba: ", 0),
              0u);
}

TEST_F(XisTest, DesignedRecordAnswersForItsPoint)
{
    // The grade falls 1 m over each 10 m section, which fixes the levels expected below.
    bod(r, 0)->NastavNiveletu(100.0, false, false, true);
    bod(r, 1)->NastavNiveletu(99.0, false, false, true);
    bod(r, 2)->NastavNiveletu(98.0, false, false, true);
    CVyxTerBod* t = terBod(bod(r, 0), 4, 0, TYP_BODU_AUTOMATICKY);
    ASSERT_NE(t, nullptr);

    CVyxXisNew* lom = bod(r, 1)->GetXisNew();
    CVyxXisNew* ter = t->GetXisNew();
    CVyxXisNew* konec = bod(r, 2)->GetXisNew();
    EXPECT_EQ(lom->GetDruh(), ccXisNew);
    EXPECT_EQ(lom->GetBod(), bod(r, 1));
    EXPECT_EQ(lom->GetSit(), voda);
    EXPECT_EQ(lom->GetTrasa(), r);
    EXPECT_EQ(ter->GetBaseCont(), r);
    EXPECT_STREQ(ter->GetName(), L"Řad 1");
    wchar_t jmeno[16];
    ter->GetName(jmeno, 16);
    EXPECT_STREQ(jmeno, L"Řad 1");

    // Levels: the point's raw grade level, whatever terrain record is given.
    EXPECT_DOUBLE_EQ(lom->GetVyska(nullptr), 99.0);
    // The terrain point has no level of its own entered; 4 m along the section from 100 to 99
    // gives 100 - 4 / 10 = 99.6.
    EXPECT_NEAR(ter->GetVyska(nullptr), 99.6, 1e-9);
    EXPECT_TRUE(ter->IsVyskaZadana(nullptr));

    // Pipe: a break point takes the larger of its two sections; the last point the
    // section arriving; a terrain point its own section.
    struct Pripad {
        // Held by the base type, so the answers are asked through the interface shared with
        // existing segments' records.
        CVyxXis* xis;
        CVyxProfil* profil;
        double prumer;
    } pripady[] = {{lom, velky, 0.34}, {ter, maly, 0.22}, {konec, velky, 0.34}};
    for (const auto& c : pripady) {
        EXPECT_EQ(c.xis->GetProfil(), c.profil);
        EXPECT_EQ(c.xis->GetMaterial(), pvc);
        EXPECT_NEAR(c.xis->GetVnejsiPrumer(), c.prumer, 1e-6);
    }
    // Swapping the pipes tells "the larger" from "the leaving": the leaving section now has 0.22,
    // and the break point must still answer 0.34.
    bod(r, 0)->GetVlastniUsek()->PriradProfil(velky);
    bod(r, 1)->GetVlastniUsek()->PriradProfil(maly);
    EXPECT_NEAR(lom->GetVnejsiPrumer(), 0.34, 1e-6) << "the arriving section is the larger now";
    // The terrain point lies on the section that just lost its profile; without one the diameter
    // is 0, not an error.
    bod(r, 0)->GetVlastniUsek()->PriradProfil(nullptr);
    EXPECT_EQ(ter->GetVnejsiPrumer(), 0.0);

    // Shown in other profiles unless the route hides its crossings.
    r->GetRez().m_uPriznaky &= ~0x10000u;
    EXPECT_FALSE(lom->IsVRezu());
    r->GetRez().m_uPriznaky |= 0x10000u;
    EXPECT_TRUE(lom->IsVRezu());

    // No level at the point.
    bod(r, 1)->NastavNiveletu(NEZADANO, false, false, true);
    EXPECT_FALSE(lom->IsVyskaZadana(nullptr));
}

TEST_F(XisTest, ExistingRecordLevelsAtTheCrossing)
{
    CVyxXSit* s = xsit();
    // Must match the layer index under which the terrain height is stored below, or the depth
    // cases would find no terrain.
    s->SetVrstvaTerenu(0);
    CVyxXUsek* u = xusek(s, {5, -5}, {5, 5});
    ASSERT_NE(u, nullptr);
    u->PriradProfil(velky);
    u->PriradMaterial(pvc);
    u->SetHloubka(1.2);
    CVyxXisEx* x = u->GetXisEx();
    EXPECT_EQ(x->GetDruh(), ccXisEx);
    EXPECT_EQ(x->GetUsek(), u);
    EXPECT_EQ(x->GetBod(), nullptr);
    EXPECT_EQ(x->GetSit(), s);
    EXPECT_EQ(x->GetBaseCont(), s);
    EXPECT_STREQ(x->GetName(), L"Plyn stávající");
    EXPECT_FALSE(x->IsVRezu());
    EXPECT_EQ(x->GetProfil(), velky);
    EXPECT_EQ(x->GetMaterial(), pvc);
    EXPECT_NEAR(x->GetVnejsiPrumer(), 0.34, 1e-6);

    // Both terrain records lie at the middle of the segment, 5 m from either node; the second has
    // no height in any layer.
    CVyxTer stred(projekt.get(), {5, 0});
    CVyxTer prazdny(projekt.get(), {5, 0});
    stred.SetVyska(0, 250.0, TER_UZIVATEL);
    // Two node heights win over the depth: 200 + (201 - 200) * 5 / 10 = 200.5. With one or none,
    // the level is terrain minus depth, carried down to the pipe's outside bottom: type 0 measures
    // to the top and takes off the whole 0.34, type 1 to the axis and takes off 0.17, type 2 takes
    // off nothing more.
    struct Pripad {
        const char* nazev;
        double hS, hE;
        int32_t typ;
        double hloubka;
        const CVyxTer* teren;
        double vyska;
        const wchar_t* hlaseni;
    } pripady[] = {
        {"both node heights, middle", 200.0, 201.0, 1, 1.2, &stred, 200.5, L""},
        {"one node height: depth to the axis", 200.0, NEZADANO, 1, 1.2, &stred, 250.0 - 1.2 - 0.17, L""},
        {"depth to the top", NEZADANO, NEZADANO, 0, 1.2, &stred, 250.0 - 1.2 - 0.34, L""},
        {"depth to the invert", NEZADANO, NEZADANO, 2, 1.2, &stred, 250.0 - 1.2, L""},
        {"no terrain", NEZADANO, 201.0, 1, 1.2, &prazdny, NEZADANO,
         L"Nelze spočíst výšku stávající sítě - není definován terén"},
        // A depth never entered is no depth: terrain + 1000 m is no level.
        {"no depth", NEZADANO, NEZADANO, 2, NEZADANO, &stred, NEZADANO, L""},
        {"no depth, both node heights", 200.0, 201.0, 2, NEZADANO, &stred, 200.5, L""},
    };
    // The rows share one segment, so each sets both heights, the depth type and the depth; a value
    // left out would leak in from the row before.
    for (const auto& c : pripady) {
        u->GetZacatek()->SetVyska(c.hS);
        u->GetKonec()->SetVyska(c.hE);
        u->SetTypHloubky(c.typ);
        u->SetHloubka(c.hloubka);
        // Empties the command line, so the comparison sees the text of this one GetVyska call and
        // not what IsVyskaZadana may have printed in the previous row.
        host.commandLine().takeNew();
        EXPECT_NEAR(x->GetVyska(c.teren), c.vyska, 1e-6) << c.nazev;
        EXPECT_EQ(host.commandLine().takeNew(), std::wstring(c.hlaseni)) << c.nazev;
        EXPECT_EQ(x->IsVyskaZadana(c.teren), c.vyska != NEZADANO) << c.nazev;
    }
    // The last row left both node heights entered, yet without a terrain record there is still no
    // level.
    EXPECT_EQ(x->GetVyska(nullptr), NEZADANO);
}

// Nodes a fraction of a micrometre apart (their rounded keys differ, so they are two nodes)
// are one place for the level: two heights there give no level, one height gives itself;
// a millimetre apart they interpolate.
TEST_F(XisTest, ExistingLevelBetweenNodesAtOnePlace)
{
    CVyxXSit* s = xsit();
    // The ends lie on either side of 5.0005, so rounding to thousandths parts them into 5.000 and
    // 5.001 although they are 0.2 micrometres apart.
    CVyxXUsek* blizko = xusek(s, {5.0004999, 0}, {5.0005001, 0});
    CVyxXUsek* milimetr = xusek(s, {5, 1}, {5.001, 1});
    ASSERT_NE(blizko, nullptr);
    ASSERT_NE(milimetr, nullptr);
    ASSERT_NE(blizko->GetZacatek(), blizko->GetKonec());
    CVyxTer naOse(projekt.get(), {5, 0});
    // Halfway between 5 and 5.001, hence the expected 200.5 between heights 200 and 201.
    CVyxTer vedle(projekt.get(), {5.0005, 1});
    struct Pripad {
        const char* nazev;
        CVyxXUsek* usek;
        const CVyxTer* teren;
        double hE;
        double vyska;
        const wchar_t* hlaseni;
    } pripady[] = {
        {"0.2 um apart, two heights", blizko, &naOse, 201.0, NEZADANO, L"Nelze iterpolovat z identických bodů!!"},
        {"0.2 um apart, one height twice", blizko, &naOse, 200.0, 200.0, L""},
        {"1 mm apart", milimetr, &vedle, 201.0, 200.5, L""},
    };
    for (const auto& c : pripady) {
        c.usek->GetZacatek()->SetVyska(200.0);
        c.usek->GetKonec()->SetVyska(c.hE);
        host.commandLine().takeNew();
        EXPECT_NEAR(c.usek->GetXisEx()->GetVyska(c.teren), c.vyska, 1e-9) << c.nazev;
        EXPECT_EQ(host.commandLine().takeNew(), std::wstring(c.hlaseni)) << c.nazev;
    }
}

TEST_F(XisTest, SymbolBlockByKindAndSubtype)
{
    // A kind with a crossing symbol gives its block, loaded into the drawing.
    CVyxXisNew* a = bod(r, 0)->GetXisNew();
    CVyxXisEx* x = xusek(xsit(SIT_PLYN), {5, -5}, {5, 5})->GetXisEx();
    const std::wstring vodaZnacka = GetZnackaSite(SIT_VODA, 0);
    const std::wstring plynZnacka = GetZnackaSite(SIT_PLYN, 0);
    // With equal names the two block comparisons below could not tell one kind from the other.
    ASSERT_NE(vodaZnacka, plynZnacka);
    // Just the id is needed, so a record handed back open is closed at once.
    auto blok = [](const std::wstring& nazev) {
        cad::BlockTableRecord* zaznam = nullptr;
        const cad::ObjectId id = VytvorBlok(zaznam, nazev);
        if (zaznam)
            zaznam->close();
        return id;
    };
    const cad::ObjectId idVoda = blok(vodaZnacka);
    const cad::ObjectId idPlyn = blok(plynZnacka);
    EXPECT_FALSE(idVoda.isNull());
    EXPECT_EQ(a->GetBlokZnacky(), idVoda);
    EXPECT_EQ(x->GetBlokZnacky(), idPlyn);
}

TEST_F(XisTest, RecordIsTheObjectPartOnly)
{
    CVyxXisNew* a = bod(r, 0)->GetXisNew();
    os::Archive ar(os::Archive::Mode::Store);
    a->Serialize(ar);
    // The first byte is the format version, the second the flag. Neither the point nor the
    // partners are written, so links do not survive a save through this record alone.
    EXPECT_EQ(ar.memory(), bajty({1, 1}));

    a->SetPriznak(false);
    os::Archive ar2(os::Archive::Mode::Store);
    a->Serialize(ar2);
    EXPECT_EQ(ar2.memory(), bajty({1, 0}));
    CVyxXisEx* x = xusek(xsit(), {5, -5}, {5, 5})->GetXisEx();
    os::Archive cteni(os::Archive::Mode::Load, ar2.memory());
    // Bytes stored by a designed point's record load into an existing segment's record, as both
    // use the same layout.
    x->Serialize(cteni);
    EXPECT_FALSE(x->GetPriznak());

    // Version 2 is above the 1 written today and must be refused rather than read as if it were
    // known.
    os::Archive novejsi(os::Archive::Mode::Load, bajty({2, 1}));
    EXPECT_EQ(zpravaVyjimky([&] { x->Serialize(novejsi); }),
              "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program");
}

TEST_F(XisTest, PointsThatOnlyServedTheirRecordGo)
{
    CVyxUsek* usek = bod(r, 0)->GetVlastniUsek();
    // The fields druhy and smazan say whether the point owns a second terrain point and whether it
    // should go with its record; typPotom is its type if it stays. Owning a second point keeps the
    // point and turns it into a user's one, even from a 3D terrain. The 0 in the first row is
    // never compared.
    struct Pripad {
        const char* nazev;
        int32_t typ;
        bool druhy;
        bool smazan;
        int32_t typPotom;
    } pripady[] = {
        {"added for a crossing", TYP_BODU_AUTOMATICKY, false, true, 0},
        {"added for a crossing, owns a second terrain point", TYP_BODU_AUTOMATICKY, true, false, TYP_BODU_UZIVATEL},
        {"entered by the user", TYP_BODU_UZIVATEL, false, false, TYP_BODU_UZIVATEL},
        {"from a 3D terrain, crossing bit set", TYP_BODU_3D | TYP_BODU_AUTOMATICKY, false, false,
         TYP_BODU_3D | TYP_BODU_AUTOMATICKY},
        {"from a 3D terrain, owns a second terrain point", TYP_BODU_3D, true, false, TYP_BODU_UZIVATEL},
    };
    for (const auto& c : pripady) {
        CVyxTerBod* t = terBod(bod(r, 0), 3, 0, c.typ);
        ASSERT_NE(t, nullptr) << c.nazev;
        if (c.druhy)
            t->VytvorDruhyTerBod();
        CVyxXis::PropojKrizeni({t->GetXisNew(), bod(r, 2)->GetXisNew()});
        EXPECT_EQ(t->SmazKrizeniBodu(), c.smazan) << c.nazev;
        EXPECT_TRUE(bod(r, 2)->GetXisNew()->GetKrizeni().empty()) << c.nazev;
        // The point is freed in this case, so t must not be touched again; the section's count is
        // checked instead.
        if (c.smazan) {
            EXPECT_EQ(usek->GetPocetBodu(), 0u) << c.nazev;
            continue;
        }
        EXPECT_EQ(t->GetXis(), nullptr) << c.nazev;
        EXPECT_EQ(t->GetTypBodu(), c.typPotom) << c.nazev;
        // Clears the section for the next row, which puts its point at the same 3 m.
        usek->SmazBod(t);
    }
}

TEST_F(XisTest, MergedPointTakesTheCrossingsOver)
{
    // A terrain point at a break point's place merges into it: its partners now meet the
    // break point, and nothing points at the deleted point's record.
    CVyxTerBod* t = terBod(bod(r, 0), 4, 0, TYP_BODU_AUTOMATICKY);
    CVyxXisEx* x = xusek(xsit(), {4, -5}, {4, 5})->GetXisEx();
    CVyxXis::PropojKrizeni({t->GetXisNew(), x});
    // The takeover must come before the deletion: deleting the point first would destroy its
    // record and its links, leaving nothing to move.
    bod(r, 1)->PrevezmiPripojky(t);
    bod(r, 0)->GetVlastniUsek()->SmazBod(t);
    ASSERT_NE(bod(r, 1)->GetXis(), nullptr);
    // Both directions are checked, since a takeover that moved one side alone would leave the pair
    // lopsided.
    EXPECT_EQ(x->GetKrizeni(), (CVyxXis::SadaKrizeni{bod(r, 1)->GetXisNew()}));
    EXPECT_EQ(bod(r, 1)->GetXisNew()->GetKrizeni(), (CVyxXis::SadaKrizeni{x}));
}

} // namespace
