// Routes built from drawn lines: merging collinear lines, splitting at forks and
// crossings, free ends, walking routes from picked starts with the fork choices, the
// cancels, closed rings, and a large comb whose forks nest thousands deep.
#include "BodyFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxAutoTrasa.h"
#include "_Spolecny/VyxDraw.h"

#include "cad/Entities.h"
#include "host/Host.h"
#include "os/Text.h"

#include <gtest/gtest.h>

using namespace bodytest;

namespace {

using Body = std::vector<cad::Point2d>;

CVyxLine cara(double x1, double y1, double x2, double y2) { return CVyxLine({x1, y1}, {x2, y2}); }

std::vector<std::array<double, 4>> souradnice(const std::vector<CVyxLine>& cary)
{
    std::vector<std::array<double, 4>> v;
    for (const CVyxLine& c : cary)
        v.push_back({c.m_Zacatek.x, c.m_Zacatek.y, c.m_Konec.x, c.m_Konec.y});
    return v;
}

Body polohy(const CVyxTrasa* t)
{
    Body v;
    for (const CVyxLomBod* b : t->GetLomy())
        v.push_back(b->GetPoloha());
    return v;
}

std::vector<CVyxTrasa*> trasy(CVyxSit* s)
{
    std::vector<CVyxTrasa*> v;
    for (const auto& [nazev, p] : s->GetPotomci())
        if (auto* t = dynamic_cast<CVyxTrasa*>(p))
            v.push_back(t);
    return v;
}

// Routes in the order they were made (their numbers).
std::vector<CVyxTrasa*> trasyPodlePoradi(CVyxSit* s)
{
    std::vector<CVyxTrasa*> v = trasy(s);
    std::sort(v.begin(), v.end(), [](CVyxTrasa* a, CVyxTrasa* b) { return a->GetCisloTrasy() < b->GetCisloTrasy(); });
    return v;
}

class AutoTrasaTest : public BodyTest {
protected:
    CVyxSit* vodovod() { return sit(SIT_VODA, 0, L"Vodovod"); }
    host::ScriptedInput& vstup() { return host.editor().script(); }
    std::wstring vystup() { return host.commandLine().takeNew(); }
};

// ---------------------------------------------------------------- merging

// Collinear lines that share a stretch or meet end to end become one, in either order of
// the list; lines a gap apart stay apart, in either order too.
TEST_F(AutoTrasaTest, MergingJoinsCollinearLinesThatShareAStretchOrTouch)
{
    struct Pripad {
        const char* co;
        std::vector<CVyxLine> vstup;
        std::vector<std::array<double, 4>> vysledek;
    };
    const std::vector<Pripad> pripady = {
        {"later starts where the earlier ends: one line from the earlier start",
         {cara(0, 0, 10, 0), cara(10, 0, 20, 0)}, {{0, 0, 20, 0}}},
        {"the opposite order meets at the later one's end: one line as well",
         {cara(10, 0, 20, 0), cara(0, 0, 10, 0)}, {{0, 0, 20, 0}}},
        {"meeting within 20 mm", {cara(0, 0, 4, 0), cara(4.01, 0, 15, 0)}, {{0, 0, 15, 0}}},
        {"an earlier line inside a later longer one disappears into it",
         {cara(2, 0, 3, 0), cara(0, 0, 10, 0)}, {{0, 0, 10, 0}}},
        {"a later line inside a longer earlier one takes it in",
         {cara(0, 0, 10, 0), cara(2, 0, 3, 0)}, {{0, 0, 10, 0}}},
        {"a gap of 1 m before the later line", {cara(0, 0, 4, 0), cara(5, 0, 15, 0)},
         {{0, 0, 4, 0}, {5, 0, 15, 0}}},
        {"a gap of 1 m, the other order", {cara(5, 0, 15, 0), cara(0, 0, 4, 0)}, {{5, 0, 15, 0}, {0, 0, 4, 0}}},
        {"a short line 8 m before the later one", {cara(-9, 0, -8, 0), cara(0, 0, 10, 0)},
         {{-9, 0, -8, 0}, {0, 0, 10, 0}}},
        {"a short line 8 m before, the other order", {cara(0, 0, 10, 0), cara(-9, 0, -8, 0)},
         {{0, 0, 10, 0}, {-9, 0, -8, 0}}},
        {"a later line drawn the other way is turned and extended",
         {cara(0, 0, 10, 0), cara(15, 0, 5, 0)}, {{0, 0, 15, 0}}},
        {"parallel lines 1 m apart are not collinear",
         {cara(0, 0, 10, 0), cara(5, 1, 15, 1)}, {{0, 0, 10, 0}, {5, 1, 15, 1}}},
        {"one earlier line extends several later ones, which then absorb one another",
         {cara(0, 0, 10, 0), cara(5, 0, 12, 0), cara(8, 0, 14, 0)}, {{0, 0, 14, 0}}},
    };
    for (const Pripad& p : pripady) {
        std::vector<CVyxLine> cary = p.vstup;
        SlucKolinearniCary(cary);
        EXPECT_EQ(souradnice(cary), p.vysledek) << p.co;
    }
}

TEST_F(AutoTrasaTest, AMergedLineKeepsTheLaterLinesEntity)
{
    cad::Database& db = host.documents().current()->database();
    const cad::ObjectId prvni = db.modelSpace(), druha = db.layerTable();
    std::vector<CVyxLine> cary{CVyxLine({0, 0}, {10, 0}, prvni), CVyxLine({10, 0}, {20, 0}, druha)};
    SlucKolinearniCary(cary);
    ASSERT_EQ(cary.size(), 1u);
    EXPECT_EQ(cary[0].GetId(), druha);
    // The geometry of the line follows its points.
    EXPECT_TRUE(cary[0].isOn(cad::Point2d(15, 0)));
    EXPECT_NEAR(cary[0].direction().x, 1.0, 1e-12);
}

// ---------------------------------------------------------------- splitting

TEST_F(AutoTrasaTest, SplittingAtForksWithoutAQuestion)
{
    struct Pripad {
        const char* co;
        std::vector<CVyxLine> vstup;
        std::vector<std::array<double, 4>> vysledek;
    };
    const std::vector<Pripad> pripady = {
        {"a line starting on the middle of another (T)",
         {cara(0, 0, 10, 0), cara(5, 0, 5, 5)}, {{0, 0, 5, 0}, {5, 0, 5, 5}, {5, 0, 10, 0}}},
        {"a line ending on the middle of another",
         {cara(0, 0, 10, 0), cara(5, 5, 5, 0)}, {{0, 0, 5, 0}, {5, 5, 5, 0}, {5, 0, 10, 0}}},
        {"two forks on one line: the last piece first, then the inner ones",
         {cara(0, 0, 30, 0), cara(20, 0, 20, 5), cara(10, 0, 10, 5)},
         {{0, 0, 10, 0}, {20, 0, 20, 5}, {10, 0, 10, 5}, {20, 0, 30, 0}, {10, 0, 20, 0}}},
        {"two lines ending within 0.04 of one inner point split there once",
         {cara(0, 0, 30, 0), cara(10, 0, 10, 5), cara(10.03, 0, 10.03, -5)},
         {{0, 0, 10, 0}, {10, 0, 10, 5}, {10.03, 0, 10.03, -5}, {10, 0, 30, 0}}},
        {"a line touching the end of another is no fork",
         {cara(0, 0, 10, 0), cara(10, 0, 10, 5)}, {{0, 0, 10, 0}, {10, 0, 10, 5}}},
    };
    for (const Pripad& p : pripady) {
        CVyxAutoTrasa a;
        a.m_Zaznam.m_Cary = p.vstup;
        a.RozdelKrizeniCar();
        EXPECT_EQ(souradnice(a.m_Zaznam.m_Cary), p.vysledek) << p.co;
        EXPECT_TRUE(prompter->asked().empty()) << p.co;
    }
}

TEST_F(AutoTrasaTest, ACrossingIsAskedAboutOnce)
{
    const std::vector<CVyxLine> krizene = {cara(0, 0, 10, 0), cara(5, -5, 5, 5)};
    {
        CVyxAutoTrasa a;
        a.m_Zaznam.m_Cary = krizene;
        prompter->answer(ui::IdNo, false, L"Bylo nalezeno křížení tras\nrozdělit a nastavit jako odbočky?");
        a.RozdelKrizeniCar();
        EXPECT_EQ(souradnice(a.m_Zaznam.m_Cary), souradnice(krizene));
        ASSERT_EQ(prompter->asked().size(), 1u);
        EXPECT_EQ(prompter->asked()[0].title, L"VyxCut pro BricsCad");
        EXPECT_EQ(prompter->asked()[0].icon, ui::Icon::Question);
    }
    {
        CVyxAutoTrasa a;
        a.m_Zaznam.m_Cary = krizene;
        prompter->answer(ui::IdYes);
        a.RozdelKrizeniCar();
        EXPECT_EQ(souradnice(a.m_Zaznam.m_Cary),
                  (std::vector<std::array<double, 4>>{{0, 0, 5, 0}, {5, -5, 5, 0}, {5, 0, 10, 0}, {5, 0, 5, 5}}));
        EXPECT_EQ(prompter->asked().size(), 2u);
    }
    // The crossing's marker stays among the temporary graphics.
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

// Within 20 mm of an end it is no crossing to ask about: the end lies on the other line,
// which is split there as at a fork.
TEST_F(AutoTrasaTest, ACrossingNearAnEndIsNoCrossing)
{
    for (double x : {0.015, 9.985}) {
        CVyxAutoTrasa a;
        a.m_Zaznam.m_Cary = {cara(0, 0, 10, 0), cara(x, -5, x, 5)};
        a.RozdelKrizeniCar();
        ASSERT_EQ(a.m_Zaznam.m_Cary.size(), 3u) << x;
        EXPECT_EQ(a.m_Zaznam.m_Cary[0].m_Konec, cad::Point2d(10, 0)) << x;
    }
    EXPECT_TRUE(prompter->asked().empty());
}

TEST_F(AutoTrasaTest, FreeEndsInTheOrderFirstMet)
{
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {cara(0, 0, 5, 0), cara(5, 0, 5, 5), cara(5, 0, 10, 0), cara(10.03, 0, 20, 0)};
    a.NajdiVolneKonce();
    Body konce;
    for (const CVyxKandidat& k : a.m_Kandidati) {
        konce.push_back(k.poloha);
        EXPECT_EQ(k.oblouk, 0.0);
        EXPECT_TRUE(k.popis.empty());
    }
    // (10, 0) and (10.03, 0) are one end within the settings' tolerance.
    EXPECT_EQ(konce, (Body{{0, 0}, {5, 5}, {20, 0}}));
}

// ---------------------------------------------------------------- routes

// A T: the start at the free end on the left, the main way on to the right; the side line
// becomes a second route from the fork, whose first point becomes a mouth.
TEST_F(AutoTrasaTest, AForkAsksForTheMainRouteAndTheSideLineBecomesARouteFromIt)
{
    CVyxSit* s = vodovod();
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {cara(0, 0, 10, 0), cara(5, 0, 5, 5)};
    vstup().point(0.3, 0.2);   // snapped to the free end (0, 0)
    vstup().point(9, 1);       // the way towards (10, 0)
    EXPECT_EQ(a.TrasyZCar(*s), 0u);
    EXPECT_TRUE(vstup().empty());
    const std::wstring text = vystup();
    EXPECT_NE(text.find(L"\nVyber počátek celé trasy:"), std::wstring::npos);
    EXPECT_NE(text.find(L"\nVyber hlavní trasu:"), std::wstring::npos);
    // The second start prompt never comes: no line is left.
    EXPECT_EQ(text.find(L"trasy:", text.find(L"trasy:") + 1), std::wstring::npos);

    const auto t = trasyPodlePoradi(s);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(polohy(t[0]), (Body{{0, 0}, {5, 0}, {10, 0}}));
    EXPECT_EQ(polohy(t[1]), (Body{{5, 0}, {5, 5}}));
    EXPECT_TRUE(t[0]->PrvniLomBod()->MaPriznak(LOM_VOLNY_ZACATEK));
    EXPECT_TRUE(t[1]->PrvniLomBod()->MaPriznak(LOM_USTI));
    EXPECT_FALSE(t[1]->PrvniLomBod()->MaPriznak(LOM_VOLNY_ZACATEK));
    for (CVyxTrasa* r : t) {
        EXPECT_TRUE(r->GetPosledniBod()->MaPriznak(LOM_KONEC));
        EXPECT_EQ(r->GetPodtypSite(), 0);
        EXPECT_NEAR(r->GetKonecneStaniceni(), r == t[0] ? 10.0 : 5.0, 1e-9);
    }
    EXPECT_TRUE(a.m_Zaznam.m_Cary.empty());

    // What the main dialog does next: the route from the fork flows into the main route.
    s->UpravVyskuNapojeni();
    EXPECT_EQ(t[1]->PrvniLomBod()->GetRecipient(), bod(t[0], 1));
}

TEST_F(AutoTrasaTest, TheResultIsThePositionOfTheFirstNewRoute)
{
    CVyxSit* s = vodovod();
    CVyxTrasa* stara = sLomy(trasa(s, L"A stará"), {{100, 100}, {110, 100}});
    (void)stara;
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {cara(0, 0, 10, 0)};
    vstup().point(0, 0);
    EXPECT_EQ(a.TrasyZCar(*s), 1u);
    EXPECT_EQ(s->GetPotomci().size(), 2u);

    // Nothing built: the end position.
    CVyxAutoTrasa b;
    b.m_Zaznam.m_Cary = {cara(50, 0, 60, 0)};
    vstup().cancel();
    EXPECT_EQ(b.TrasyZCar(*s), 2u);
    EXPECT_EQ(s->GetPotomci().size(), 2u);
}

// Collinear pieces drawn in both orders, a T and a crossing answered Yes: the routes show
// where the merge left a break point and where the split made forks.
TEST_F(AutoTrasaTest, RulesTogetherOnOneDrawnNetwork)
{
    CVyxSit* s = vodovod();
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {
        cara(0, 0, 10, 0),    // absorbed by the next, which the next absorbs too: 0..30
        cara(10, 0, 20, 0),
        cara(30, 0, 40, 0),   // the earlier of two meeting at the later's end: merged too
        cara(20, 0, 30, 0),
        cara(15, 0, 15, 8),   // a T on the merged line
        cara(12, 5, 18, 5),   // crosses the T's stem: asked, Yes
    };
    prompter->answer(ui::IdYes);
    vstup().point(0, 0);      // start
    vstup().point(29, 0);     // at (15, 0): straight on
    vstup().point(15, 8);     // the fork's route up: at (15, 5) on to the top
    vstup().point(12, 5);     // the route from (15, 5): the left half of the crossing line
    a.TrasyZCar(*s);
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(prompter->asked().size(), 1u);
    const auto t = trasyPodlePoradi(s);
    ASSERT_EQ(t.size(), 4u);
    // No break point at 10, 20 or 30: merged, also where two lines met at the later's end.
    EXPECT_EQ(polohy(t[0]), (Body{{0, 0}, {15, 0}, {40, 0}}));
    EXPECT_EQ(polohy(t[1]), (Body{{15, 0}, {15, 5}, {15, 8}}));
    EXPECT_EQ(polohy(t[2]), (Body{{15, 5}, {12, 5}}));
    // The fork (15, 5) is met again as the start of its route: its last way is one more route.
    EXPECT_EQ(polohy(t[3]), (Body{{15, 5}, {18, 5}}));
    for (std::size_t i = 1; i < t.size(); ++i)
        EXPECT_TRUE(t[i]->PrvniLomBod()->MaPriznak(LOM_USTI)) << i;
}

TEST_F(AutoTrasaTest, CancellingTheStartKeepsBuiltRoutesAndDropsTheRest)
{
    CVyxSit* s = vodovod();
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {cara(0, 0, 10, 0), cara(0, 20, 10, 20)};
    vstup().point(10, 0);
    vstup().cancel();
    a.TrasyZCar(*s);
    ASSERT_EQ(trasy(s).size(), 1u);
    EXPECT_EQ(polohy(trasy(s)[0]), (Body{{10, 0}, {0, 0}}));
    EXPECT_TRUE(a.m_Zaznam.m_Cary.empty());
}

// A fork whose ways were all used before its turn came makes no route: a route of its one
// point, flagged as a mouth, flowed into nothing, and the linking of route ends afterwards
// reported a fault of the branches' integrity.
TEST_F(AutoTrasaTest, AForkWhoseWaysWereUsedMakesNoRoute)
{
    CVyxSit* s = vodovod();
    CVyxAutoTrasa a;
    // A loop behind the fork (10, 0): through (10, 10) and (20, 0) back to the fork.
    a.m_Zaznam.m_Cary = {cara(0, 0, 10, 0), cara(10, 0, 20, 0), cara(10, 0, 10, 10), cara(10, 10, 20, 0)};
    vstup().point(0, 0);
    vstup().point(10, 10);
    a.TrasyZCar(*s);
    EXPECT_TRUE(vstup().empty());
    const auto t = trasyPodlePoradi(s);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(polohy(t[0]), (Body{{0, 0}, {10, 0}, {10, 10}, {20, 0}, {10, 0}}));
    s->UpravVyskuNapojeni();
    EXPECT_TRUE(prompter->asked().empty());
}

// A cancelled fork choice ends the route there; the fork's own route asks once more and,
// cancelled again, ends at once and is not asked about again: the building goes on from
// the next start.
TEST_F(AutoTrasaTest, CancellingTheForkChoiceEndsTheRouteThere)
{
    CVyxSit* s = vodovod();
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {cara(0, 0, 10, 0), cara(10, 0, 20, 0), cara(10, 0, 10, 10)};
    vstup().point(0, 0);
    vstup().cancel();          // at the fork
    vstup().cancel();          // at the fork again, as the start of its route
    vstup().point(20, 0);      // a new start: through the fork, the one way left there
    a.TrasyZCar(*s);
    EXPECT_TRUE(vstup().empty());
    const auto t = trasyPodlePoradi(s);
    ASSERT_EQ(t.size(), 2u) << "the fork's own route took no line";
    EXPECT_EQ(polohy(t[0]), (Body{{0, 0}, {10, 0}}));
    EXPECT_EQ(polohy(t[1]), (Body{{20, 0}, {10, 0}, {10, 10}}));
    EXPECT_TRUE(a.m_Zaznam.m_Cary.empty());
}

// Closed rings have no free end: every line's start can start the route. The start is a
// fork (both ways round); the walk goes round and ends where it began, and the fork's
// own route finds no way left, so it is not made.
TEST_F(AutoTrasaTest, AClosedRingStartsAtAnyCorner)
{
    CVyxSit* s = vodovod();
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {cara(0, 0, 10, 0), cara(10, 0, 10, 10), cara(10, 10, 0, 10), cara(0, 10, 0, 0)};
    vstup().point(10.2, 9.9);
    vstup().point(1, 10);
    a.TrasyZCar(*s);
    EXPECT_TRUE(vstup().empty());
    const auto t = trasyPodlePoradi(s);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(polohy(t[0]), (Body{{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}));
    s->UpravVyskuNapojeni();
    EXPECT_TRUE(prompter->asked().empty());
}

TEST_F(AutoTrasaTest, EndsCloserThanTheToleranceThatDoNotCoincideAreTwoRoutes)
{
    CVyxSit* s = vodovod();
    // Two lines whose ends lie 0.03 apart: no free end there, yet the walk needs them to
    // coincide.
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {cara(0, 0, 10, 0), cara(10.03, 0, 10.03, 10)};
    vstup().point(0, 0);
    vstup().point(10.03, 10);
    a.TrasyZCar(*s);
    EXPECT_EQ(trasy(s).size(), 2u);
    EXPECT_TRUE(vstup().empty());
}

// Choosing always the side line makes every fork's route meet the next fork: a recursion
// over the forks would nest as deep as the comb has teeth.
class HrebenAutoTrasa : public CVyxAutoTrasa {
public:
    std::size_t VyberHlavniTrasu(const cad::Point2d& rozcesti, const std::vector<std::size_t>& indexy) override
    {
        ++m_Otazek;
        for (std::size_t i : indexy)
            if (m_Zaznam.m_Cary[i].m_Konec.y > rozcesti.y)
                return i;
        return indexy.front();
    }
    int m_Otazek = 0;
};

TEST_F(AutoTrasaTest, ADeepCombOfForksIsBuiltWithoutRecursion)
{
    CVyxSit* s = vodovod();
    HrebenAutoTrasa a;
    constexpr int zubu = 4000;
    for (int i = 0; i < zubu; ++i) {
        a.m_Zaznam.m_Cary.push_back(cara(i, 0, i + 1, 0));
        a.m_Zaznam.m_Cary.push_back(cara(i + 1, 0, i + 1, 1));
    }
    a.VytvorTrasuZCar({0, 0}, *s, true);
    EXPECT_TRUE(a.m_Zaznam.m_Cary.empty());
    const auto t = trasyPodlePoradi(s);
    // The first route runs to the first tooth; each fork's route along the spine to the
    // next tooth; the last tooth's route ends at the comb's end.
    ASSERT_EQ(t.size(), std::size_t(zubu));
    EXPECT_EQ(a.m_Otazek, zubu - 1);
    EXPECT_EQ(polohy(t[0]), (Body{{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(polohy(t[1]), (Body{{1, 0}, {2, 0}, {2, 1}}));
    EXPECT_EQ(polohy(t[zubu - 1]), (Body{{zubu - 1, 0}, {zubu, 0}, {zubu, 1}}));
}

// ---------------------------------------------------------------- service connections

namespace {

class PripojkyZCarTest : public AutoTrasaTest {
protected:
    std::vector<CVyxPripojka*> pripojky(CVyxSit* s)
    {
        std::vector<CVyxPripojka*> v;
        for (const auto& [nazev, p] : s->GetPotomci())
            if (auto* c = dynamic_cast<CVyxPripojka*>(p))
                v.push_back(c);
        return v;
    }
};

// A line from a break point, a line continuing its free end, and a line touching nothing:
// one connection of three points from the joint outward; the lone line makes none.
TEST_F(PripojkyZCarTest, LinesChainedFromABreakPointOfARoute)
{
    CVyxSit* s = vodovod();
    CVyxTrasa* rad = sLomy(trasa(s, L"Řad A"), {{0, 0}, {10, 0}, {20, 0}});
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {cara(15, 5, 10, 5), cara(10, 5, 10, 0), cara(50, 50, 60, 60)};
    a.BuildConnections(*s);
    const auto p = pripojky(s);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(polohy(p[0]), (Body{{10, 0}, {10, 5}, {15, 5}}));
    EXPECT_TRUE(bod(rad, 1)->GetPripojky().count(p[0]));
    EXPECT_EQ(a.m_Zaznam.m_Cary.size(), 1u);
    EXPECT_TRUE(prompter->asked().empty());
}

// A line crossing a section in its middle: a terrain point there is the joint, and the
// user picks the end for the manhole; Esc takes the line's second point.
TEST_F(PripojkyZCarTest, ALineCrossingASectionAsksForTheEnd)
{
    CVyxSit* s = vodovod();
    CVyxTrasa* rad = sLomy(trasa(s, L"Řad A"), {{0, 0}, {20, 0}});
    for (bool esc : {false, true}) {
        CVyxAutoTrasa a;
        a.m_Zaznam.m_Cary = {esc ? cara(12, -4, 12, 6) : cara(5, -4, 5, 6)};
        if (esc)
            vstup().cancel();
        else
            vstup().point(5.2, -3.9);
        a.BuildConnections(*s);
        EXPECT_NE(vystup().find(L"Vyber konec přípojky (přípojkovou šachtu): "), std::wstring::npos);
    }
    EXPECT_TRUE(vstup().empty());
    const auto p = pripojky(s);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(polohy(p[0]), (Body{{5, 0}, {5, -4}}));
    EXPECT_EQ(polohy(p[1]), (Body{{12, 0}, {12, 6}}));
    CVyxUsek* usek = bod(rad, 0)->GetVlastniUsek();
    ASSERT_EQ(usek->GetPocetBodu(), 2u);
    for (CVyxTerBod* t : usek->GetBody())
        EXPECT_EQ(t->GetPripojky().size(), 1u);
}

// Two lines each asking for their manhole end, then a zoom of the user's: the markers of
// the questions are gone for good, none comes back when the view changes (the second
// question's own zoom included).
TEST_F(PripojkyZCarTest, TheQuestionsMarkersDoNotComeBackOnAZoom)
{
    CVyxSit* s = vodovod();
    sLomy(trasa(s, L"Řad A"), {{0, 0}, {20, 0}});
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {cara(5, -4, 5, 6), cara(12, -4, 12, 6)};
    vstup().point(5, -4);
    vstup().point(12, 6);
    a.BuildConnections(*s);
    EXPECT_TRUE(vstup().empty());
    ASSERT_EQ(pripojky(s).size(), 2u);
    const host::View& v = host.documents().currentDocument().view();
    host.editor().setCurrentView(cad::Point2d(v.centre().x, v.centre().y), v.height() * 3, v.width() * 3);
    EXPECT_TRUE(host.transients().shown().empty());
    for (std::size_t pocet : {DocasneUsecky.size(), DocasneKruhy.size(), DocasnePolylinie.size()})
        EXPECT_EQ(pocet, 0u);
}

} // namespace
// A line crossing two routes: the user picks the joint among both; the joint not taken, an
// automatic terrain point with nothing on it, leaves its section again.
TEST_F(PripojkyZCarTest, SeveralJointsAskWhichAndReleaseTheOthers)
{
    CVyxSit* s = vodovod();
    CVyxTrasa* a = sLomy(trasa(s, L"Řad A"), {{0, 0}, {20, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"Řad B"), {{0, 10}, {20, 10}});
    CVyxAutoTrasa at;
    at.m_Zaznam.m_Cary = {cara(5, -5, 5, 15)};
    vstup().point(5.1, 9.8);    // the joint on B
    vstup().point(5, 14);       // the manhole end
    at.BuildConnections(*s);
    EXPECT_TRUE(vstup().empty());
    const std::wstring text = vystup();
    EXPECT_NE(text.find(L"Nalezeno více potencionálních napojovacích bodů, vyber správný napojovací bod přípojky: "),
              std::wstring::npos);
    const auto p = pripojky(s);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(polohy(p[0]), (Body{{5, 10}, {5, 15}}));
    EXPECT_EQ(bod(a, 0)->GetVlastniUsek()->GetPocetBodu(), 0u);
    ASSERT_EQ(bod(b, 0)->GetVlastniUsek()->GetPocetBodu(), 1u);
    EXPECT_TRUE(at.m_Zaznam.m_Cary.empty());

    // Esc at the choice: both joints released, the line stays.
    CVyxAutoTrasa znovu;
    znovu.m_Zaznam.m_Cary = {cara(15, -5, 15, 15)};
    vstup().cancel();
    znovu.BuildConnections(*s);
    EXPECT_EQ(pripojky(s).size(), 1u);
    EXPECT_EQ(bod(a, 0)->GetVlastniUsek()->GetPocetBodu(), 0u);
    EXPECT_EQ(bod(b, 0)->GetVlastniUsek()->GetPocetBodu(), 1u);
    EXPECT_EQ(znovu.m_Zaznam.m_Cary.size(), 1u);
}

// The search releases only the joints it made: a terrain point that was on the route before
// (the user's, with a typed height, or an automatic one) stays whichever joint is taken.
TEST_F(PripojkyZCarTest, AnUntakenJointThatWasThereBeforeStays)
{
    struct Case {
        const char* co;
        int32_t typ;
        bool esc;
    };
    const Case cases[] = {
        {"the user's, the joint on B taken", TYP_BODU_UZIVATEL | TYP_BODU_AUTOMATICKY, false},
        {"the user's, Esc at the choice", TYP_BODU_UZIVATEL | TYP_BODU_AUTOMATICKY, true},
        {"an automatic one, the joint on B taken", TYP_BODU_AUTOMATICKY, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        CVyxSit* s = sit(SIT_VODA, 0, L"Vodovod " + std::to_wstring(++i));
        CVyxTrasa* a = sLomy(trasa(s, L"Řad A"), {{0, 0}, {20, 0}});
        CVyxTrasa* b = sLomy(trasa(s, L"Řad B"), {{0, 10}, {20, 10}});
        CVyxTerBod* pred = terBod(bod(a, 0), 5, 0, c.typ);
        ASSERT_NE(pred, nullptr) << c.co;
        pred->GetTer()->SetVyska(0, 210.5, 4);
        CVyxAutoTrasa at;
        at.m_Zaznam.m_Cary = {cara(5, -5, 5, 15)};
        if (c.esc) {
            vstup().cancel();
        } else {
            vstup().point(5.1, 9.8);   // the joint on B
            vstup().point(5, 14);      // the manhole end
        }
        at.BuildConnections(*s);
        EXPECT_TRUE(vstup().empty()) << c.co;
        vstup().clear();
        CVyxUsek* usekA = bod(a, 0)->GetVlastniUsek();
        ASSERT_EQ(usekA->GetPocetBodu(), 1u) << c.co;
        CVyxTerBod* zustal = *usekA->GetBody().begin();
        EXPECT_EQ(zustal, pred) << c.co;
        EXPECT_EQ(zustal->GetTypBodu(), c.typ) << c.co;
        EXPECT_EQ(zustal->GetTer()->GetVyska(0), 210.5) << c.co;
        EXPECT_TRUE(zustal->GetPripojky().empty()) << c.co;
        // What the search made on B goes when B's joint is not taken, stays when it is.
        EXPECT_EQ(bod(b, 0)->GetVlastniUsek()->GetPocetBodu(), c.esc ? 0u : 1u) << c.co;
        EXPECT_EQ(pripojky(s).size(), c.esc ? 0u : 1u) << c.co;
    }
}

// A line lying on an existing connection stops the search there: no joint, no connection.
TEST_F(PripojkyZCarTest, ALineOnAConnectionFindsNoJoint)
{
    CVyxSit* s = vodovod();
    sLomy(trasa(s, L"Řad A"), {{0, 0}, {20, 0}});
    CVyxAutoTrasa prvni;
    prvni.m_Zaznam.m_Cary = {cara(10, 0, 10, 8)};
    prvni.BuildConnections(*s);
    ASSERT_EQ(pripojky(s).size(), 1u);
    CVyxAutoTrasa druha;
    druha.m_Zaznam.m_Cary = {cara(10, -2, 10, 6)};   // would cross the route, but the connection comes first
    druha.BuildConnections(*s);
    EXPECT_EQ(pripojky(s).size(), 1u);
    EXPECT_EQ(druha.m_Zaznam.m_Cary.size(), 1u);
}

// Esc at the selection builds nothing; the network stays as it was.
TEST_F(AutoTrasaTest, CancellingTheSelectionBuildsNothing)
{
    CVyxSit* s = vodovod();
    s->ClearModified(0xFFFFFFFF);
    CVyxAutoTrasa a;
    vstup().cancel();
    EXPECT_EQ(a.RoutesFromLines(*s), 0u);
    EXPECT_TRUE(s->GetPotomci().empty());
    EXPECT_EQ(s->GetZmeny(), 0u);
    EXPECT_NE(vystup().find(L"\nVyber jednu nebo více propojených tras (úsečky nebo polyline): "), std::wstring::npos);
}

// While the main way is chosen, the monitor snaps to the far end under the cursor and draws
// the direction from the fork to it; the cursor was put on the fork. The crossing question
// leaves its marker among the temporary graphics.
TEST_F(AutoTrasaTest, TheForkMonitorDrawsTheWayUnderTheCursor)
{
    CVyxSit* s = vodovod();
    CVyxAutoTrasa a;
    a.m_Zaznam.m_Cary = {cara(0, 0, 10, 0), cara(5, 0, 5, 5)};
    vstup().point(0, 0);
    vstup().move(6, 4);
    vstup().point(9, 1);
    host.graphicsLog().clear();
    a.TrasyZCar(*s);
    bool smer = false;
    for (const host::GraphicsEvent& e : host.graphicsLog().eventsOf(host::GraphicsEvent::Kind::MonitorCall))
        for (const host::Primitive& p : e.primitives)
            if (p.kind == host::Primitive::Kind::Line && p.points.size() == 2 &&
                p.points[0].isEqualTo(cad::Point3d(5, 0, 0)) && p.points[1].isEqualTo(cad::Point3d(5, 5, 0)))
                smer = true;
    EXPECT_TRUE(smer);
    EXPECT_FALSE(host.graphicsLog().eventsOf(host::GraphicsEvent::Kind::CursorMove).empty());
    // The monitors are gone after the prompts.
    EXPECT_TRUE(host.documents().current()->monitors().empty());
}

// An earlier line's joint is found again by a later line with two joints; the user takes
// the other one. The earlier line's joint must stay: its connection is made at the end.
TEST_F(PripojkyZCarTest, AJointTakenByAnEarlierLineIsNotReleased)
{
    CVyxSit* s = vodovod();
    CVyxTrasa* a = sLomy(trasa(s, L"Řad A"), {{0, 0}, {20, 0}});
    sLomy(trasa(s, L"Řad B"), {{0, 10}, {20, 10}});
    CVyxAutoTrasa at;
    at.m_Zaznam.m_Cary = {cara(5, -5, 5, 3), cara(5, -3, 5, 15)};
    vstup().point(5.1, 9.9);    // the second line's joint: on B
    vstup().point(5, -5);       // the first line's manhole end
    vstup().point(5, 15);       // the second line's
    at.BuildConnections(*s);
    EXPECT_TRUE(vstup().empty());
    const auto p = pripojky(s);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(polohy(p[0]), (Body{{5, 0}, {5, -5}}));
    EXPECT_EQ(polohy(p[1]), (Body{{5, 10}, {5, 15}}));
    CVyxUsek* usek = bod(a, 0)->GetVlastniUsek();
    ASSERT_EQ(usek->GetPocetBodu(), 1u);
    EXPECT_TRUE((*usek->GetBody().begin())->GetPripojky().count(p[0]));
}

} // namespace

// Every route built from one drawing in a pressure sewer is a pressure route: the flow type
// of the dialog's route, or without the dialog the network's. Built as gravity routes, the
// routes from the forks got gravity labels, and the network's change of material or pipe
// size, which takes only the routes of the network's flow type, passed them over.
TEST_F(AutoTrasaTest, RoutesFromTheForksTakeTheFlowTypeOfTheFirst)
{
    CVyxMaterial* litina = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Litina", litina));
    litina->PridejProfil(11);
    struct {
        bool dialog;
        int32_t typ;
    } pripady[] = {{true, 1}, {false, 1}};
    int n = 0;
    for (const auto& p : pripady) {
        CVyxSit* s = sit(SIT_KAN_SPL, 1, L"Výtlak " + std::to_wstring(n++));
        CVyxAutoTrasa a;
        if (p.dialog)
            a.m_Prvni = CVyxAutoTrasa::PrvniTrasa{L"V", L"Šv", L"", L"", p.typ};
        a.m_Zaznam.m_Cary = {cara(0, 0, 10, 0), cara(5, 0, 5, 5)};
        vstup().point(0, 0);
        vstup().point(10, 0);
        a.TrasyZCar(*s);
        ASSERT_TRUE(vstup().empty()) << p.dialog;
        const auto t = trasyPodlePoradi(s);
        ASSERT_EQ(t.size(), 2u) << p.dialog;
        for (CVyxTrasa* r : t) {
            EXPECT_EQ(r->GetPodtypSite(), p.typ) << p.dialog << " " << os::toUtf8(r->GetNazev());
            EXPECT_EQ(r->GetTypPopisu(), s->GetTypPopisu()) << p.dialog << " " << os::toUtf8(r->GetNazev());
        }
        s->NastavMaterial(litina, ccTrasa);
        for (CVyxTrasa* r : t)
            EXPECT_EQ(r->GetMaterial(), litina) << p.dialog << " " << os::toUtf8(r->GetNazev());
    }
}
