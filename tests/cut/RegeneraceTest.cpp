// The project's data regeneration: unused and coincident terrain records, the plan area
// with its picks, the points outside it, and what each bit of the switch word sets off.
#include "BodyFixture.h"
#include "FakeHlavniDialog.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace bodytest;

namespace {

class Regenerace : public BodyTest {
protected:
    Regenerace()
    {
        g_PosledniOdpoved = 0;
        dialog.viditelny = true;
        // A missing default material of a new network is added without asking.
        nastaveni.ZapamatujOdpoved(14, 0x84);
    }

    host::ScriptedInput& vstup() { return host.editor().script(); }
    CVyxTer* ter(double x, double y) { return projekt->GetTer(cad::Point2d(x, y)); }
    bool maTer(double x, double y) { return projekt->GetTereny().Najdi(cad::Point2d(x, y)) != nullptr; }
    std::size_t pocetTerenu() const { return projekt->GetTereny().size(); }
    bool volano(const std::wstring& volani) const
    {
        return std::find(dialog.volani.begin(), dialog.volani.end(), volani) != dialog.volani.end();
    }
    std::wstring textStavu() const
    {
        for (auto it = dialog.volani.rbegin(); it != dialog.volani.rend(); ++it)
            if (it->rfind(L"text ", 0) == 0)
                return it->substr(5);
        return L"";
    }

    modeltest::FakeHlavniDialog dialog;
};

// The load case: only coincident records are merged; nothing is asked, nothing unused goes.
TEST_F(Regenerace, WordOneMergesCoincidentRecordsOnly)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10.02, 0}, {20, 0}});
    sLomy(trasa(s, L"C"), {{70, 70}});   // one break point: the network deletes it
    ter(50, 50);                         // used by no point
    for (int32_t varovani : {10, 11, 12, 13, 14})
        nastaveni.ZapamatujOdpoved(varovani, 0x81);
    projekt->SetKontrolaIntegrity(1);
    projekt->ClearModified(0xFFFFFFFF);
    ASSERT_EQ(pocetTerenu(), 6u);

    projekt->RegenerujData(1);

    EXPECT_EQ(pocetTerenu(), 5u);
    EXPECT_TRUE(maTer(50, 50));
    EXPECT_FALSE(maTer(10.02, 0));
    EXPECT_EQ(bod(b, 0)->GetTer(), bod(a, 1)->GetTer());
    EXPECT_EQ(s->GetPotomci().size(), 2u);
    EXPECT_FALSE(volano(L"editor"));
    EXPECT_EQ(textStavu(), L"");
    for (int32_t varovani : {10, 11, 12, 13})
        EXPECT_FALSE(nastaveni.JeOdpoved(varovani)) << varovani;
    EXPECT_TRUE(nastaveni.JeOdpoved(14));
    EXPECT_EQ(projekt->GetKontrolaIntegrity(), 0);
    EXPECT_TRUE(projekt->GetZmeny() & ZMENA_STRUKTURA);
}

TEST_F(Regenerace, UnusedRecordsGoOnlyWithTheirBit)
{
    struct Pripad {
        int volby;
        bool viditelny;
        bool zustane;
        std::wstring text;
    };
    const Pripad pripady[] = {
        {0x02, true, false, L"\nBylo vymazáno 1 terénních bodů !!"},
        {0x02, false, false, L""},   // a hidden dialog shows no count
        {0x01, true, true, L""},
        {0x00, true, true, L""},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.volby);
        dialog.volani.clear();
        dialog.viditelny = p.viditelny;
        CVyxSit* s = sit(8, 0, L"Síť " + std::to_wstring(p.volby) + (p.viditelny ? L"v" : L""));
        sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
        ter(50, 50);
        projekt->SetKontrolaIntegrity(1);
        projekt->RegenerujData(p.volby);
        EXPECT_EQ(maTer(50, 50), p.zustane);
        EXPECT_TRUE(maTer(0, 0));
        EXPECT_TRUE(maTer(10, 0));
        EXPECT_EQ(textStavu(), p.text);
        EXPECT_EQ(projekt->GetKontrolaIntegrity(), 0);
    }
}

TEST_F(Regenerace, CoincidentRecordsMergeIntoTheFirstWithTheMissingHeights)
{
    CVyxSit* s = sit(8);
    // Two records at one manhole: PT on the first, UT (interpolated) on the second.
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{10.02, 0}, {10.02, 10}});
    bod(a, 1)->NastavTeren(0, 205.0, TER_UZIVATEL);
    bod(b, 0)->NastavTeren(1, 204.0, TER_INTERPOLACE);
    // HTU without an origin flag: it arrives as a user height.
    bod(b, 0)->GetTer()->SetVyska(2, 206.0, 0);
    // Three records within the tolerance of each other, and one just beyond it.
    // (Each on its own route: the route repair afterwards drops repeated break points.)
    std::vector<CVyxTrasa*> c;
    int k = 0;
    for (double x : {30.0, 30.01, 30.02, 30.07}) {
        ++k;
        c.push_back(sLomy(trasa(s, L"C" + std::to_wstring(k)), {{x, 0}, {x, 10.0 + k}}));
    }

    projekt->RegenerujData(1);

    CVyxTer* spolecny = bod(a, 1)->GetTer();
    EXPECT_EQ(spolecny->GetPoloha().x, 10.0);
    EXPECT_EQ(bod(b, 0)->GetTer(), spolecny);
    EXPECT_EQ(spolecny->GetVyska(0), 205.0);
    EXPECT_EQ(spolecny->GetPriznak(0), TER_UZIVATEL);
    EXPECT_EQ(spolecny->GetVyska(1), 204.0);
    EXPECT_EQ(spolecny->GetPriznak(1), TER_INTERPOLACE);
    EXPECT_EQ(spolecny->GetVyska(2), 206.0);
    EXPECT_EQ(spolecny->GetPriznak(2), TER_UZIVATEL);
    EXPECT_EQ(spolecny->GetVyska(3), NEZADANO);
    EXPECT_EQ(spolecny->GetPriznak(3), 0);

    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_EQ(bod(c[i], 0)->GetTer(), bod(c[0], 0)->GetTer()) << i;
    EXPECT_EQ(bod(c[0], 0)->GetTer()->GetPoloha().x, 30.0);
    EXPECT_NE(bod(c[3], 0)->GetTer(), bod(c[0], 0)->GetTer());
    EXPECT_FALSE(maTer(30.01, 0));
    EXPECT_FALSE(maTer(30.02, 0));
    EXPECT_TRUE(maTer(30.07, 0));
}

// A point merged onto the record of another within the tolerance takes its second terrain
// point's own record along: left behind, it stood away from the point it belongs to.
TEST_F(Regenerace, AMergedPointTakesItsSecondTerrainPointAlong)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    sLomy(trasa(s, L"B"), {{9.98, 0}, {9.98, 10}});
    CVyxDruhyTerBod* druhy = bod(a, 1)->VytvorDruhyTerBod();
    ASSERT_TRUE(druhy && druhy->GetTer());

    projekt->RegenerujData(1);

    const cad::Point2d poloha = bod(a, 1)->GetPoloha();
    EXPECT_EQ(poloha.x, 9.98);
    ASSERT_EQ(bod(a, 1)->GetDruhyTerBod(), druhy);
    EXPECT_EQ(druhy->GetTer()->GetPoloha().x, poloha.x);
    EXPECT_EQ(druhy->GetTer()->GetPoloha().y, poloha.y);
}

// A terrain point merged onto its section's end record, without the points' check in the
// switch word: it goes into the break point there with its connection, as the next open
// would do it; left on the section at its end, the file gave back another project.
TEST_F(Regenerace, ATerrainPointMergedOntoItsSectionsEndGoesIntoTheBreakPoint)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    CVyxTerBod* tb = terBod(bod(a, 0), 5, 0);
    ASSERT_TRUE(tb);
    // Its own record within the tolerance of the end's (as a point moved there on its own
    // record, the map's order putting it first).
    tb->SetTer(ter(9.98, 0));
    CVyxPripojka* p = pripojka(s, L"Přípojka 1");
    sLomy(p, {{9.98, 0}, {9.98, 10}});
    bod(p, 0)->SetPriznaky(bod(p, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
    tb->PridejPripojku(p);
    ASSERT_EQ(bod(a, 0)->GetVlastniUsek()->GetPocetBodu(), 1u);

    projekt->RegenerujData(0);

    EXPECT_EQ(bod(a, 0)->GetVlastniUsek()->GetPocetBodu(), 0u);
    EXPECT_EQ(bod(a, 1)->GetPoloha().x, 9.98);
    EXPECT_EQ(p->GetBodNapojeni(), bod(a, 1));
}

// A break point merged onto another route's record within the tolerance turns its sections
// a little: a terrain point that stood near the tolerance off the old course lay off the new
// one, and the repair's check deleted it with what the user typed there.
TEST_F(Regenerace, TerrainPointsFollowABreakPointMovedByTheMerge)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    sLomy(trasa(s, L"B"), {{9.98, -0.03}, {9.98, -10}});
    CVyxTerBod* tb = terBod(bod(a, 0), 9, 0.03);
    ASSERT_TRUE(tb);
    tb->NastavTeren(0, 203.5, TER_UZIVATEL);
    CVyxUsek* usek = bod(a, 0)->GetVlastniUsek();
    ASSERT_FALSE(usek->MaBodMimoNeboNaKonci());

    projekt->RegenerujData(1);

    ASSERT_EQ(bod(a, 1)->GetPoloha().y, -0.03);
    ASSERT_EQ(usek->GetBody().size(), 1u);
    CVyxTerBod* polozeny = *usek->GetBody().begin();
    EXPECT_FALSE(usek->MaBodMimoNeboNaKonci());
    EXPECT_NEAR(polozeny->GetPoloha().x, 9.0, 0.05);
    EXPECT_EQ(polozeny->GetTer()->GetVyska(0), 203.5);
}

// A break point the merge moves onto another route's record changes the stations after it:
// the heights derived along the route follow the new stations (they kept those of the old
// ones, 1 cm off on this route).
TEST_F(Regenerace, HeightsDerivedAlongARouteFollowAPointTheMergeMoves)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10.02, 0}, {10.02, 10}, {10.02, 30}});
    sLomy(trasa(s, L"B"), {{10, 0}, {10, -10}});
    bod(a, 0)->NastavTeren(0, 100.0, TER_UZIVATEL);
    bod(a, 3)->NastavTeren(0, 140.0, TER_UZIVATEL);
    a->PrepocitejTereny(0);
    ASSERT_EQ(bod(a, 2)->GetPriznakTerenu(0), TER_INTERPOLACE);

    projekt->RegenerujData(1);

    ASSERT_EQ(bod(a, 1)->GetPoloha().x, 10.0);
    const double konec = bod(a, 3)->GetStaniceni();
    for (std::size_t i : {1u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bod(a, i)->GetPriznakTerenu(0), TER_INTERPOLACE);
        EXPECT_NEAR(bod(a, i)->GetVyskaTerenu(0), 100.0 + 40.0 * bod(a, i)->GetStaniceni() / konec, 1e-9);
    }
}

// A break point the merge moves a little (onto another route's record 2 cm away) keeps the
// datum change at it, as a point the user moves does; the others keep their share of their
// own section. Kept at a share of both sections together, the change lay 1 cm after the
// manhole and the manhole took the datum before it.
TEST_F(Regenerace, ADatumChangeAtAPointTheMergeMovesStaysAtIt)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10.02, 0}, {10.02, 10}, {10.02, 30}});
    sLomy(trasa(s, L"B"), {{10, 0}, {10, -10}});
    a->GetRez().m_dSR = 200.0;
    a->GetRez().m_LomySR = {{5.0, 1.0}, {10.02, 2.0}, {15.02, 4.0}};
    std::vector<double> sr;
    for (std::size_t i = 0; i < 4; ++i)
        sr.push_back(a->GetRez().GetSR(bod(a, i)->GetStaniceni()));

    projekt->RegenerujData(1);

    ASSERT_EQ(bod(a, 1)->GetPoloha().x, 10.0);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(a->GetRez().GetSR(bod(a, i)->GetStaniceni()), sr[i]) << "point " << i;
    ASSERT_EQ(a->GetRez().m_LomySR.size(), 3u);
    EXPECT_EQ(a->GetRez().m_LomySR.count(bod(a, 1)->GetStaniceni()), 1u);
    const CVyxUsek* usek = bod(a, 1)->GetVlastniUsek();
    EXPECT_NEAR(std::next(a->GetRez().m_LomySR.begin(), 2)->first, bod(a, 1)->GetStaniceni() + 0.5 * usek->GetDelka(),
                1e-9);
}

// A terrain point and its section's end, apart, both merged onto a record between them: the
// point stood at the break point, and only the next open merged it there.
TEST_F(Regenerace, ATerrainPointTheMergeBringsOntoItsBreakPointMergesIntoIt)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {0, 10}});
    CVyxTerBod* tb = terBod(bod(a, 0), 0, 9.95);
    ASSERT_TRUE(tb);
    tb->NastavTeren(0, 203.5, TER_UZIVATEL);
    ter(-0.03, 9.975);
    CVyxUsek* usek = bod(a, 0)->GetVlastniUsek();
    ASSERT_EQ(usek->GetBody().size(), 1u);

    projekt->RegenerujData(0);

    ASSERT_EQ(bod(a, 1)->GetPoloha().x, -0.03);
    EXPECT_TRUE(usek->GetBody().empty());
    EXPECT_EQ(bod(a, 1)->GetTer()->GetVyska(0), 203.5);
}

// A casing a few millimetres long (its ends laid onto a shorter course): the merge puts both
// ends on one record, and a casing of no length protects nothing and cannot be drawn. It
// goes, and the user is told; one with length stays.
TEST_F(Regenerace, ACasingWhoseEndsTheMergeBringsToOnePlaceGoes)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
    CVyxTerBod* t1 = terBod(bod(a, 0), 5, 0);
    CVyxTerBod* t2 = terBod(bod(a, 0), 6, 0);
    CVyxTerBod* t3 = terBod(bod(a, 0), 8, 0);
    ASSERT_TRUE(t1 && t2 && t3 && t1 != t2);
    // Its own record within the tolerance of the first's.
    t2->SetTer(ter(5.004, 0));
    CVyxChranicka* kratka = a->VytvorChranicku(t1, t2);
    CVyxChranicka* zustava = a->VytvorChranicku(t3, bod(a, 1));
    ASSERT_TRUE(kratka && zustava);
    host.commandLine().clear();

    projekt->RegenerujData(1);

    EXPECT_EQ(a->GetChranicky(), std::vector<CVyxChranicka*>{zustava});
    for (CVyxChranicka* ch : a->GetChranicky())
        EXPECT_GT(ch->GetDelka(), 0.0);
    const std::wstring radek = host.commandLine().text();
    EXPECT_NE(radek.find(L"trasy A má po sloučení bodů oba konce v terénním bodě ve staničení 5.00, nemá délku a byla "
                         L"vymazána."),
              std::wstring::npos)
        << os::toUtf8(radek);
}

// The picks of the plan area: either cancel drops the outside check and nothing else.
TEST_F(Regenerace, PlanAreaPicks)
{
    struct Pripad {
        const char* nazev;
        std::vector<int> vstup;   // 1 point, 0 Esc
        double x2, y2;            // the second corner
        bool venkovniZustane;
    };
    const Pripad pripady[] = {
        {"an area that holds every record", {1, 1}, 200, 200, true},
        {"an area without the outside record", {1, 1}, 60, 60, false},
        {"the first pick cancelled", {0}, 0, 0, true},
        {"the second pick cancelled", {1, 0}, 0, 0, true},
    };
    int i = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        dialog.volani.clear();
        vstup().clear();
        CVyxSit* s = sit(8, 0, L"Síť " + std::to_wstring(++i));
        sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}});
        ter(100, 100);   // outside the smaller area, used by nothing
        ter(5, 5);       // inside, used by nothing: stays without the bit 0x02
        // The corners are picked in either order.
        if (p.vstup[0])
            vstup().point(p.x2, p.y2);
        else
            vstup().cancel();
        if (p.vstup.size() > 1) {
            if (p.vstup[1])
                vstup().point(-1, -1);
            else
                vstup().cancel();
        }
        projekt->RegenerujData(0x40);
        EXPECT_TRUE(vstup().empty());
        EXPECT_EQ(maTer(100, 100), p.venkovniZustane);
        EXPECT_TRUE(maTer(5, 5));
        EXPECT_TRUE(maTer(0, 0));
        ASSERT_GE(dialog.volani.size(), 2u);
        EXPECT_EQ(dialog.volani[0], L"editor");
        EXPECT_EQ(dialog.volani[1], L"navrat slot 2");
        EXPECT_EQ(textStavu(), p.venkovniZustane ? L"\nBylo vymazáno 0 terénních bodů !!"
                                                 : L"\nBylo vymazáno 1 terénních bodů !!");
    }
}

TEST_F(Regenerace, BreakPointOutsideTheAreaIsMovedOrKept)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {500, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{500, 0}, {20, 10}});   // shares the outside record
    bod(a, 2)->NastavTeren(1, 205.0, TER_UZIVATEL);
    bod(a, 2)->NastavTeren(0, 206.0, TER_INTERPOLACE);
    CVyxTer* venku = bod(a, 2)->GetTer();
    ASSERT_EQ(bod(b, 0)->GetTer(), venku);

    // Esc keeps the record and does not count it.
    vstup().point(-50, -50).point(50, 50).cancel();
    projekt->RegenerujData(0x40);
    EXPECT_TRUE(vstup().empty());
    EXPECT_NE(host.commandLine().text().find(L"\nZadej novou polohu bodu pro trasu A"), std::wstring::npos);
    EXPECT_EQ(bod(a, 2)->GetTer(), venku);
    EXPECT_EQ(textStavu(), L"\nBylo vymazáno 0 terénních bodů !!");

    // The point's own position moves nothing: the record is still used and stays.
    vstup().point(-50, -50).point(50, 50).point(500, 0);
    projekt->RegenerujData(0x40);
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(bod(a, 2)->GetTer(), venku);
    EXPECT_EQ(bod(b, 0)->GetTer(), venku);
    EXPECT_TRUE(maTer(500, 0));
    EXPECT_EQ(textStavu(), L"\nBylo vymazáno 0 terénních bodů !!");

    // A picked position moves the point with the heights. B's point, of another route and
    // not linked to it, stays on the old record, which stays and is not counted: moved by the
    // record alone, B's start would jump 470 m while B's station and section stayed.
    vstup().point(-50, -50).point(50, 50).point(30, 0);
    projekt->RegenerujData(0x40);
    EXPECT_TRUE(vstup().empty());
    CVyxTer* novy = bod(a, 2)->GetTer();
    ASSERT_NE(novy, nullptr);
    EXPECT_EQ(novy->GetPoloha().x, 30.0);
    EXPECT_DOUBLE_EQ(a->GetKonecneStaniceni(), 30.0);
    EXPECT_EQ(novy->GetVyska(1), 205.0);
    EXPECT_EQ(novy->GetPriznak(1), TER_UZIVATEL);
    // The interpolated one was B's start's on the record they shared: past A's last typed
    // height (A has none in the layer) nothing of A derives it, and it goes.
    EXPECT_EQ(novy->GetVyska(0), NEZADANO);
    EXPECT_EQ(novy->GetPriznak(0), TER_ZADNA);
    EXPECT_EQ(venku->GetVyska(0), 206.0);
    EXPECT_EQ(venku->GetPriznak(0), TER_INTERPOLACE);
    EXPECT_EQ(bod(b, 0)->GetTer(), venku);
    EXPECT_TRUE(maTer(500, 0));
    EXPECT_DOUBLE_EQ(b->GetKonecneStaniceni(), bod(b, 0)->GetPoloha().distanceTo(bod(b, 1)->GetPoloha()));
    EXPECT_EQ(textStavu(), L"\nBylo vymazáno 0 terénních bodů !!");

    // Used by nobody once B goes, the old record goes and is counted.
    b->Smaz();
    vstup().point(-50, -50).point(50, 50);
    projekt->RegenerujData(0x40);
    EXPECT_TRUE(vstup().empty());
    EXPECT_FALSE(maTer(500, 0));
    EXPECT_EQ(textStavu(), L"\nBylo vymazáno 1 terénních bodů !!");
}

// The move may delete points that stood on other records (connections given up at the
// question): those records are judged by who uses them after the move.
TEST_F(Regenerace, ConnectionsGivenUpDuringAMoveLeaveTheirRecordsUnused)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {500, 0}});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1");
    sLomy(p, {{500, 0}, {510, 0}});
    bod(p, 0)->SetPriznaky(bod(p, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
    bod(a, 2)->PridejPripojku(p);

    vstup().point(-50, -50).point(50, 50).point(30, 0);
    prompter->answer(102, false, L"V posunovaném bodě jsou přípojky");   // "Zrušit přípojky"
    projekt->RegenerujData(0x40);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(s->GetPotomci().size(), 1u);
    EXPECT_EQ(bod(a, 2)->GetTer()->GetPoloha().x, 30.0);
    EXPECT_FALSE(maTer(500, 0));
    EXPECT_FALSE(maTer(510, 0));
    EXPECT_EQ(textStavu(), L"\nBylo vymazáno 2 terénních bodů !!");
}

// The first point standing on a record outside the area may be a connection's first point
// (its name sorts first): the connection goes with its joint, so the joint is asked for the
// new place. Moved on its own, the connection started away from its joint.
TEST_F(Regenerace, AConnectionsFirstPointOutsideTheAreaMovesWithItsJoint)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"Stoka"), {{0, 0}, {10, 0}, {500, 0}});
    CVyxPripojka* p = pripojka(s, L"Přípojka 1");
    sLomy(p, {{500, 0}, {510, 0}});
    bod(p, 0)->SetPriznaky(bod(p, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
    bod(a, 2)->PridejPripojku(p);
    ASSERT_EQ(bod(p, 0)->GetTer(), bod(a, 2)->GetTer());

    // The connection's far end, outside too, is asked about next: Esc keeps it.
    vstup().point(-50, -50).point(50, 50).point(30, 0).cancel();
    prompter->answer(101, false, L"V posunovaném bodě jsou přípojky");   // "Posunout"
    projekt->RegenerujData(0x40);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_TRUE(vstup().empty());
    EXPECT_NE(host.commandLine().text().find(L"\nZadej novou polohu bodu pro trasu Stoka"), std::wstring::npos);
    EXPECT_TRUE(stejne(bod(a, 2)->GetPoloha(), {30, 0}));
    EXPECT_EQ(p->GetBodNapojeni(), bod(a, 2));
    EXPECT_TRUE(stejne(bod(p, 0)->GetPoloha(), {30, 0})) << "the connection starts at its joint";
    EXPECT_FALSE(maTer(500, 0));
}

// A record outside the area that only a section's terrain point uses stays with its point:
// the check goes on (the unused record outside goes, the break point after it is asked
// about), where it stopped with "Nalezen nesmyslný TerBod, což anačí nekonzistenci dat",
// ended VC and started the next one with the same check.
TEST_F(Regenerace, OutsideRecordOfATerrainPointStaysAndTheCheckGoesOn)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {100, 0}});
    terBod(bod(a, 0), 50, 0);
    ter(45, 5);   // outside, unused
    projekt->ClearModified(0xFFFFFFFF);
    // The area, then Esc for the break point at 100, 0.
    vstup().point(-1, -1).point(40, 1).cancel();
    projekt->RegenerujData(0x40);
    EXPECT_TRUE(vstup().empty()) << "the break point outside was asked about";
    EXPECT_FALSE(maTer(45, 5));
    EXPECT_TRUE(maTer(50, 0));
    EXPECT_TRUE(maTer(100, 0));
    EXPECT_EQ(bod(a, 0)->GetVlastniUsek()->GetBody().size(), 1u);
    EXPECT_EQ(projekt->GetKontrolaIntegrity(), 0);
    EXPECT_TRUE(projekt->GetZmeny() & ZMENA_STRUKTURA);
}

// The terrain point's record outside the area, first in map order, does not stop the check
// before anything else is looked at.
TEST_F(Regenerace, OutsideRecordOfATerrainPointFirstStaysWithItsPoint)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{40, 0}, {100, 0}});
    terBod(bod(a, 0), 50, 0);   // the first record outside the area, in map order
    projekt->ClearModified(0xFFFFFFFF);
    vstup().point(-1, -1).point(45, 1).cancel();
    projekt->RegenerujData(0x40);
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(pocetTerenu(), 3u);
    EXPECT_TRUE(maTer(50, 0));
}

// The rest of the word goes to every designed network; the existing networks check their
// kind afterwards with warning 13 switched on again.
TEST_F(Regenerace, NetworksRegenerateWithTheWordAndExistingNetworksCheckTheirKind)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* hlavni = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}});
    CVyxTrasa* vedlejsi = sLomy(trasa(s, L"B"), {{10, 0}, {10, 10}});
    bod(hlavni, 0)->NastavNiveletu(200.0, false, false, true);
    bod(hlavni, 1)->NastavNiveletu(202.0, false, false, true);
    auto* xsit = new CVyxXSit(projekt.get(), L"Stávající", 0, 0);
    projekt->PridejXSit(xsit);
    nastaveni.ZapamatujOdpoved(13, 0x81);

    prompter->answer(1, false, L"Síť nemá definovaný typ sítě");
    projekt->RegenerujData(0x04);
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(*xsit->GetTypSite(), SIT_VODA);
    // With 0x04 the branch's start is linked to the main route (a break point inserted).
    ASSERT_EQ(hlavni->GetLomy().size(), 3u);
    EXPECT_EQ(bod(vedlejsi, 0)->GetRecipient(), bod(hlavni, 1));
    // Every route interpolates its missing levels.
    EXPECT_NEAR(bod(hlavni, 1)->GetNiveleta(true), 201.0, 1e-9);
}

// A design half done: routes without heights or levels (one route with a single level and
// a single terrain height), a branch, a connection at a break point and at a terrain point,
// an unused record. Each bit of the word leaves a value not set as not set, and a set one
// as it was: nothing is computed from -1000.
TEST_F(Regenerace, EachWordOnAHalfFinishedDesignLeavesUnsetValuesUnset)
{
    struct Pripad {
        int32_t slovo;
        bool jednaVyska;
    };
    const Pripad pripady[] = {{0x01, false}, {0x02, false}, {0x04, false}, {0x08, false}, {0x10, false},
                              {0x20, false}, {0x80, false}, {0xBF, false}, {0x01, true},  {0x04, true},
                              {0x10, true},  {0x20, true},  {0x80, true},  {0xBF, true}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(testing::Message() << "word " << p.slovo << (p.jednaVyska ? " with one level" : ""));
        {
            ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
            projekt->VymazProjekt();
        }
        projekt->InitFromDrawing();
        vxtest::PridejVychoziMaterialy(*projekt);
        nastaveni.ZapamatujOdpoved(14, 0x84);
        for (int32_t varovani : {10, 11, 12, 13})
            nastaveni.ZapamatujOdpoved(varovani, 0x81);
        for (int32_t druh : {1, 8}) {
            CVyxSit* s = sit(druh, 0, druh == 1 ? L"Stoka" : L"Voda");
            CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}, {40, 0}});
            sLomy(trasa(s, L"B"), {{20, 0}, {20, 15}});
            terBod(bod(a, 1), 30, 0);
            CVyxPripojka* pr = pripojka(s, L"Přípojka 1");
            sLomy(pr, {{40, 0}, {40, -8}});
            bod(pr, 0)->SetPriznaky(bod(pr, 0)->GetPriznaky() | LOM_USTI_PRIPOJKY);
            bod(a, 2)->PridejPripojku(pr);
            if (p.jednaVyska) {
                bod(a, 0)->NastavNiveletu(198.0, false, false, true);
                bod(a, 0)->GetTer()->SetVyska(0, 200.0, TER_UZIVATEL);
            }
        }
        ter(60, 60);
        // Every value of every point as it stands: terrain layers and levels.
        const auto hodnoty = [this] {
            std::vector<double> v;
            for (const auto& [jmeno, s] : projekt->GetPotomci())
                for (const auto& [nazev, t] : s->GetPotomci())
                    for (CVyxLomBod* l : static_cast<CVyxTrasa*>(t)->GetLomy()) {
                        std::vector<CVyxBod*> body{l};
                        if (l->GetVlastniUsek())
                            for (CVyxTerBod* tb : l->GetVlastniUsek()->GetBody())
                                body.push_back(tb);
                        for (CVyxBod* b : body) {
                            for (int vrstva = 0; vrstva < 4; ++vrstva)
                                v.push_back(b->GetVyskaTerenu(vrstva));
                            v.push_back(b->GetNiveleta(true));
                        }
                    }
            return v;
        };
        const std::vector<double> pred = hodnoty();
        ASSERT_EQ(pred.empty(), false);

        projekt->RegenerujData(p.slovo);

        const std::vector<double> po = hodnoty();
        for (double h : po)
            EXPECT_TRUE(h == -1000.0 || (std::isfinite(h) && h > 100.0)) << "a value computed from no value: " << h;
        if (!p.jednaVyska) {
            for (double h : po)
                EXPECT_EQ(h, -1000.0);
        }
        EXPECT_EQ(std::count(po.begin(), po.end(), 198.0) >= 1, p.jednaVyska);
        EXPECT_EQ(std::count(po.begin(), po.end(), 200.0) >= 1, p.jednaVyska);
    }
}

} // namespace
