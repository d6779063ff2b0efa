// Moving and removing break points: terrain points handed over between sections, the
// questions about linked routes and connections with each of their answers, the move
// picked in the drawing, removals at a route's end, start and at a junction, and the
// route's label boundaries after a change of length.
#include "BodyFixture.h"
#include "FakeHlavniDialog.h"

#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "os/Text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

using namespace bodytest;

namespace {

enum : int { POSUNOUT = 101, ZRUSIT = 102, NEPOSUNOVAT = 103 };

std::vector<double> xBodu(const CVyxUsek* usek)
{
    std::vector<double> x;
    if (usek)
        for (const CVyxTerBod* bod : usek->GetBody())
            x.push_back(bod->GetPoloha().x);
    return x;
}

std::vector<double> staniceniBodu(const CVyxTrasa* t)
{
    std::vector<double> s;
    for (const CVyxLomBod* bod : t->GetLomy())
        s.push_back(bod->GetStaniceni());
    return s;
}

std::vector<double> hranice(CVyxTrasa* t, int pas)
{
    std::vector<double> s;
    for (const auto& [st, polozka] : t->GetSeznamUseku(pas).GetHranice())
        s.push_back(st);
    return s;
}

std::vector<cad::Point2d> polohyBodu(const CVyxUsek* usek)
{
    std::vector<cad::Point2d> p;
    if (usek)
        for (const CVyxTerBod* bod : usek->GetBody())
            p.push_back(bod->GetPoloha());
    return p;
}

// Every terrain point of the route stands on its own section as the check after a load
// sees it (within the point tolerance of the section's line, between its ends).
void bodyNaUsecich(const CVyxTrasa* t)
{
    for (const CVyxLomBod* lom : t->GetLomy()) {
        const CVyxUsek* usek = lom->GetVlastniUsek();
        if (!usek)
            continue;
        const cad::Point2d a = usek->GetPocatek(), b = usek->GetKonec();
        for (const CVyxTerBod* bod : usek->GetBody()) {
            const cad::Vector2d ab = b - a, ap = bod->GetPoloha() - a;
            EXPECT_LE(std::fabs(ab.cross(ap)), 0.04 * ab.length()) << "off the line of " << lom->GetPoloha().x;
            EXPECT_GE(ab.dot(ap), 0.0);
            EXPECT_LE(ab.dot(ap), ab.dot(ab));
            EXPECT_EQ(bod->GetParent(), usek);
            EXPECT_LE(bod->GetStaniceni(), t->GetKonecneStaniceni() + 1e-9);
        }
    }
}

} // namespace

// A straight route A: A0(0,0) A1(10,0) A2(20,0), terrain points at 4 and 8 on the first
// section and at 12 and 16 on the second.
class PresunBodu : public BodyTest {
protected:
    void SetUp() override
    {
        // Tables of cases build the world again: each time a network of its own.
        s = sit(8, 0, L"Síť " + std::to_wstring(++pocet));
        a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
        a->PrecislujLomy();
        a0 = bod(a, 0);
        a1 = bod(a, 1);
        a2 = bod(a, 2);
        t4 = terBod(a0, 4, 0);
        t8 = terBod(a0, 8, 0);
        t12 = terBod(a1, 12, 0);
        t16 = terBod(a1, 16, 0);
        projekt->ClearModified(0xFFFFFFFF);
    }
    int pocet = 0;
    CVyxSit* s = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxLomBod *a0 = nullptr, *a1 = nullptr, *a2 = nullptr;
    CVyxTerBod *t4 = nullptr, *t8 = nullptr, *t12 = nullptr, *t16 = nullptr;
};

TEST_F(PresunBodu, SamePositionWithinToleranceAsksNothing)
{
    for (const cad::Point2d p : {cad::Point2d(10, 0), cad::Point2d(10.03, 0), cad::Point2d(10, -0.039)}) {
        EXPECT_FALSE(a1->Posun(p));
        EXPECT_TRUE(stejne(a1->GetPoloha(), cad::Point2d(10, 0)));
    }
    EXPECT_TRUE(prompter->asked().empty());
    EXPECT_EQ(projekt->GetZmeny() & 0x7F, 0u);
}

TEST_F(PresunBodu, InnerPointAlongTheLineHandsTerrainPointsOver)
{
    struct Pripad {
        double x;
        std::vector<double> prvni, druhy;
    };
    const Pripad pripady[] = {
        {14, {4, 8, 12}, {16}},    // forwards past one point of the next section
        {6, {4}, {8, 12, 16}},     // backwards past one point of the own one
        {12, {4, 8}, {16}},        // onto a terrain point of its own section: merged
        {8, {4}, {12, 16}},        // onto a terrain point of the previous section: merged
        {19, {4, 8, 12, 16}, {}},  // past every point of the next section
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(testing::Message() << "x " << p.x);
        SetUp();
        EXPECT_TRUE(a1->Posun(cad::Point2d(p.x, 0)));
        EXPECT_EQ(xBodu(a0->GetVlastniUsek()), p.prvni);
        EXPECT_EQ(xBodu(a1->GetVlastniUsek()), p.druhy);
        EXPECT_EQ(staniceniBodu(a), (std::vector<double>{0, p.x, 20}));
        for (const CVyxTerBod* bod : a0->GetVlastniUsek()->GetBody())
            EXPECT_EQ(bod->GetParent(), a0->GetVlastniUsek());
        // Points after the move sit in their section in station order.
        for (CVyxUsek* usek : {a0->GetVlastniUsek(), a1->GetVlastniUsek()}) {
            const auto x = xBodu(usek);
            EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
        }
    }
}

TEST_F(PresunBodu, SidewaysMoveCarriesTheTerrainPointsOntoTheNewSections)
{
    // A connection joined at t12, a typed height at t4; A1 moves 5 m aside. Each section's
    // points keep their share of its length: 0.4 and 0.8 of the first, 0.2 and 0.6 of the
    // second.
    CVyxPripojka* p = pripojka(s, L"P1");
    sLomy(p, {{12, 0}, {12, -10}});
    t12->PridejPripojku(p);
    t4->NastavTeren(0, 251.5, TER_UZIVATEL);
    projekt->ClearModified(0xFFFFFFFF);
    host.commandLine().clear();

    EXPECT_TRUE(a1->Posun(cad::Point2d(10, 5)));
    EXPECT_TRUE(prompter->asked().empty()) << "nothing is joined at A1 itself";
    EXPECT_TRUE(stejne(a1->GetPoloha(), cad::Point2d(10, 5)));
    EXPECT_NEAR(a2->GetStaniceni(), 2 * std::sqrt(125.0), 1e-9);
    EXPECT_EQ(a1->GetTer(), projekt->NajdiTer(cad::Point2d(10, 5)));
    const auto prvni = polohyBodu(a0->GetVlastniUsek());
    const auto druhy = polohyBodu(a1->GetVlastniUsek());
    ASSERT_EQ(prvni.size(), 2u);
    ASSERT_EQ(druhy.size(), 2u);
    EXPECT_TRUE(stejne(prvni[0], {4, 2}));
    EXPECT_TRUE(stejne(prvni[1], {8, 4}));
    EXPECT_TRUE(stejne(druhy[0], {12, 4}));
    EXPECT_TRUE(stejne(druhy[1], {16, 2}));
    // The typed height goes with its point; the connection stays joined, its first point
    // where its joint is now.
    EXPECT_DOUBLE_EQ(t4->GetVyskaTerenu(0), 251.5);
    EXPECT_EQ(t4->GetPriznakTerenu(0), TER_UZIVATEL);
    EXPECT_EQ(s->NajdiPotomka(L"P1"), p);
    EXPECT_EQ(p->GetBodNapojeni(), t12);
    EXPECT_TRUE(stejne(bod(p, 0)->GetPoloha(), {12, 4}));
    EXPECT_EQ(bod(p, 0)->GetTer(), t12->GetTer());
    EXPECT_NE(host.commandLine().text().find(L"byly přeneseny na nový průběh úseku"), std::wstring::npos);
    EXPECT_NE(projekt->GetZmeny() & 0x1, 0u);
    bodyNaUsecich(a);

    // Saved and opened again: nothing asked, nothing lost.
    const std::wstring nazevSite = s->GetNazev();
    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    auto* sit = static_cast<CVyxSit*>(projekt->NajdiPotomka(nazevSite));
    ASSERT_NE(sit, nullptr);
    auto* nova = dynamic_cast<CVyxTrasa*>(sit->NajdiPotomka(L"A"));
    auto* pripojka = dynamic_cast<CVyxPripojka*>(sit->NajdiPotomka(L"P1"));
    ASSERT_NE(nova, nullptr);
    ASSERT_NE(pripojka, nullptr);
    EXPECT_EQ(polohyBodu(bod(nova, 0)->GetVlastniUsek()).size(), 2u);
    EXPECT_EQ(polohyBodu(bod(nova, 1)->GetVlastniUsek()).size(), 2u);
    ASSERT_NE(pripojka->GetBodNapojeni(), nullptr);
    EXPECT_TRUE(stejne(pripojka->GetBodNapojeni()->GetPoloha(), {12, 4}));
    EXPECT_DOUBLE_EQ((*bod(nova, 0)->GetVlastniUsek()->GetBody().begin())->GetVyskaTerenu(0), 251.5);
}

TEST_F(PresunBodu, AMoveALittleAsideOfTheLineCountsAsAlongIt)
{
    // 3 cm aside over half a metre: seen from the neighbour, the line is the same (3 cm off
    // it, within the point tolerance), seen from the old position it turns by a sixteenth.
    // Every terrain point stays. (At 5 cm aside the point at 12 would end 4.2 cm off its
    // section, and the next open would delete it: see ASectionTurnedALittleKeepsItsTerrain-
    // PointsOnIt.)
    struct Pripad {
        int ktery;
        cad::Point2d kam;
    };
    const Pripad pripady[] = {{1, {10.5, 0.03}}, {0, {-0.5, 0.03}}, {2, {20.5, 0.03}}};
    for (const auto& p : pripady) {
        SCOPED_TRACE(testing::Message() << "point " << p.ktery);
        SetUp();
        EXPECT_TRUE(bod(a, std::size_t(p.ktery))->Posun(p.kam));
        EXPECT_EQ(xBodu(a0->GetVlastniUsek()), (std::vector<double>{4, 8}));
        EXPECT_EQ(xBodu(a1->GetVlastniUsek()), (std::vector<double>{12, 16}));
    }

    // Removing a bend whose next point lies 6 cm off the line through the previous point and
    // it (sine 0.005 from the previous point): the removed point's section joins the previous.
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 0}, {10, 0}, {11, 0.06}});
    terBod(bod(b, 0), 5, 0);
    terBod(bod(b, 1), 10.5, 0.03);
    EXPECT_TRUE(b->OdstranLom(bod(b, 1)));
    EXPECT_EQ(xBodu(bod(b, 0)->GetVlastniUsek()), (std::vector<double>{5, 10.5}));
}

TEST_F(PresunBodu, EndsOfTheRouteTrimOrKeepTheirSection)
{
    struct Pripad {
        int ktery;   // 0 first, 2 last
        cad::Point2d kam;
        std::vector<double> prvni, druhy;
        std::vector<double> stanice;
    };
    const Pripad pripady[] = {
        {0, {5, 0}, {8}, {12, 16}, {0, 5, 15}},          // the start moves over 4
        {0, {-5, 0}, {4, 8}, {12, 16}, {0, 15, 25}},     // the start moves away: all stay
        {0, {0, 3}, {4, 8}, {12, 16}, {0, std::sqrt(109.0), std::sqrt(109.0) + 10}},   // aside: carried
        {2, {15, 0}, {4, 8}, {12}, {0, 10, 15}},         // the end moves over 16
        {2, {25, 0}, {4, 8}, {12, 16}, {0, 10, 25}},
        {2, {20, 3}, {4, 8}, {12, 16}, {0, 10, std::sqrt(109.0) + 10}},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(testing::Message() << "point " << p.ktery << " to " << p.kam.x << "," << p.kam.y);
        SetUp();
        EXPECT_TRUE(bod(a, std::size_t(p.ktery))->Posun(p.kam));
        EXPECT_EQ(xBodu(a0->GetVlastniUsek()), p.prvni);
        EXPECT_EQ(xBodu(a1->GetVlastniUsek()), p.druhy);
        const auto st = staniceniBodu(a);
        ASSERT_EQ(st.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(st[i], p.stanice[i], 1e-9);
    }
}

// What hangs on a terrain point the route no longer passes goes to the break point that
// took the route away from it, and the command line says so: the start moved along its line
// past a joint, the last point or the first point removed with connections joined along
// the section that goes.
TEST_F(PresunBodu, ConnectionsWhereTheRouteNoLongerRunsGoToTheBreakPoint)
{
    // A connection joined at t4 (or t16) and a casing from there to t8 (or t12); where the
    // point is removed, the casing reaches over the break point that stays (to t12 or from
    // t8), so that it keeps its length when its end merges into that point.
    struct Pripad {
        const char* nazev;
        bool naZacatku;   // joint and casing on the first section
        std::function<void()> zmena;
        std::function<CVyxLomBod*()> lom;   // the break point that takes them
        cad::Point2d poloha;
    };
    const Pripad pripady[] = {
        {"the start moved over the joint", true, [&] { EXPECT_TRUE(a0->Posun({5, 0})); }, [&] { return a0; }, {5, 0}},
        {"the end moved over the joint", false, [&] { EXPECT_TRUE(a2->Posun({15, 0})); }, [&] { return a2; }, {15, 0}},
        {"the last point removed", false, [&] { EXPECT_TRUE(a->OdstranLom(a2)); }, [&] { return a1; }, {10, 0}},
        {"the first point removed", true, [&] { EXPECT_TRUE(a->OdstranLom(a0)); }, [&] { return a1; }, {10, 0}},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        SetUp();
        CVyxTerBod* kloub = p.naZacatku ? t4 : t16;
        CVyxPripojka* pr = pripojka(s, L"P1");
        sLomy(pr, {{kloub->GetPoloha().x, 0}, {kloub->GetPoloha().x, -10}});
        kloub->PridejPripojku(pr);
        const bool odstraneni = p.lom() == a1;
        CVyxChranicka* chranicka = p.naZacatku ? a->VytvorChranicku(t4, odstraneni ? t12 : t8)
                                               : a->VytvorChranicku(odstraneni ? t8 : t12, t16);
        ASSERT_NE(chranicka, nullptr);
        projekt->ClearModified(0xFFFFFFFF);
        host.commandLine().clear();

        p.zmena();
        EXPECT_TRUE(prompter->asked().empty());
        CVyxLomBod* lom = p.lom();
        EXPECT_EQ(s->NajdiPotomka(L"P1"), pr);
        EXPECT_EQ(pr->GetBodNapojeni(), lom);
        EXPECT_TRUE(stejne(lom->GetPoloha(), p.poloha));
        EXPECT_TRUE(stejne(bod(pr, 0)->GetPoloha(), p.poloha));
        ASSERT_EQ(a->GetChranicky().size(), 1u);
        EXPECT_TRUE(chranicka->GetZacatek() == lom || chranicka->GetKonec() == lom);
        EXPECT_NE(host.commandLine().text().find(L"Terénní bod"), std::wstring::npos);
        bodyNaUsecich(a);
    }
}

TEST_F(PresunBodu, MovingOntoATerrainPointTakesItsConnection)
{
    CVyxPripojka* p = pripojka(s, L"P1");
    lom(p, 12, 0);
    lom(p, 12, -10);
    t12->PridejPripojku(p);

    // The connection is joined at the terrain point, not at the break point: no question.
    EXPECT_TRUE(a1->Posun(cad::Point2d(12, 0)));
    EXPECT_EQ(xBodu(a1->GetVlastniUsek()), (std::vector<double>{16}));
    EXPECT_EQ(p->GetBodNapojeni(), a1);
    EXPECT_EQ(a1->GetPripojky().count(p), 1u);
    EXPECT_EQ(s->NajdiPotomka(L"P1"), p);
}

TEST_F(PresunBodu, AConnectionsFirstPointMovesAsAPoint)
{
    // A connection of 20 m along x = 10, a terrain point 3 m after its first point and a
    // label boundary at 15 in its second section; each way below moves its first point 5 m
    // away from the second one: the connection is 25 m long afterwards.
    struct Pripad {
        const char* jak;
        double yPrvniho;   // the first point before
        std::function<void(CVyxPripojka*)> posun;
    };
    const Pripad pripady[] = {
        {"the joint moves and the answer is Posunout", 0,
         [&](CVyxPripojka*) {
             prompter->answer(POSUNOUT, false, L"V posunovaném bodě jsou přípojky");
             ASSERT_TRUE(a1->Posun(cad::Point2d(10, 5)));
         }},
        {"a stray connection found at its joint", -5,
         [&](CVyxPripojka* p) {
             p->SetBodNapojeni(nullptr);
             prompter->answer(ui::IdOk, false, L"Přípojka P1 má nekonzistentní napojovací bod");
             a1->ZkontrolujPripojky();
         }},
        {"the repair of the connection", -5,
         [&](CVyxPripojka* p) {
             prompter->answer(ui::IdOk, false, L"Počáteční bod přípojky P1 nesedí s napojovacím bodem na trase");
             p->Regeneruj(0);
         }},
    };
    for (const auto& pripad : pripady) {
        SCOPED_TRACE(pripad.jak);
        SetUp();
        const double y0 = pripad.yPrvniho;
        CVyxPripojka* p = pripojka(s, L"P1");
        sLomy(p, {{10, y0}, {10, y0 - 10}, {10, y0 - 20}});
        a1->PridejPripojku(p);
        CVyxTerBod* t = terBod(bod(p, 0), 10, y0 - 3);
        p->GetSeznamUseku(0).GetHranice().emplace(15.0, nullptr);
        projekt->ClearModified(0xFFFFFFFF);

        pripad.posun(p);
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        const cad::Point2d kloub = a1->GetPoloha();
        EXPECT_TRUE(stejne(bod(p, 0)->GetPoloha(), kloub));
        EXPECT_EQ(bod(p, 0)->GetTer(), a1->GetTer());
        EXPECT_EQ(p->GetBodNapojeni(), a1);
        const auto st = staniceniBodu(p);
        ASSERT_EQ(st.size(), 3u);
        EXPECT_NEAR(st[1], 15.0, 1e-9);
        EXPECT_NEAR(st[2], 25.0, 1e-9);
        EXPECT_NEAR(p->GetKonecneStaniceni(), 25.0, 1e-9);
        // The first section keeps its terrain point, 8 m from the joint now.
        ASSERT_EQ(bod(p, 0)->GetVlastniUsek()->GetPocetBodu(), 1u);
        EXPECT_NEAR(t->GetStaniceni(), 8.0, 1e-9);
        // The boundary behind the changed stretch moves with it.
        EXPECT_EQ(hranice(p, 0), (std::vector<double>{0, 20}));
        EXPECT_NE(projekt->GetZmeny() & 0x1, 0u);
    }
}

TEST_F(PresunBodu, NamesExtentsAndChangeMarksFollow)
{
    s->PrepocitejRozsah();
    EXPECT_TRUE(a2->Posun(cad::Point2d(40, 0)));
    EXPECT_EQ(a2->GetJmeno(), L"Ša2");
    EXPECT_DOUBLE_EQ(a->GetKonecneStaniceni(), 40.0);
    EXPECT_GE(s->GetPravyHorni().x, 40.0);
    EXPECT_NE(projekt->GetZmeny() & 0x1, 0u);
}

// A junction: the main route H: H0(0,0) H1(10,0) H2(20,0); the branch O: O0(10,0) O1(10,10)
// O2(10,20), its mouth O0 joined to H1; a connection P1 (10,0)-(10,-10) joined at H1.
class UzelTrasy : public BodyTest {
protected:
    void SetUp() override
    {
        s = sit(1, 0, L"Síť " + std::to_wstring(++pocet));
        h = sLomy(trasa(s, L"H"), {{0, 0}, {10, 0}, {20, 0}});
        o = sLomy(trasa(s, L"O", L"Šo"), {{10, 0}, {10, 10}, {10, 20}});
        h->PrecislujLomy();
        o->PrecislujLomy();
        h1 = bod(h, 1);
        o0 = bod(o, 0);
        ASSERT_TRUE(h1->PridejOdbocku(o0));
        terBod(bod(h, 0), 5, 0);
        terBod(h1, 15, 0);
        projekt->ClearModified(0xFFFFFFFF);
    }
    CVyxPripojka* sPripojkou()
    {
        CVyxPripojka* p = pripojka(s, L"P1");
        lom(p, 10, 0);
        lom(p, 10, -10);
        h1->PridejPripojku(p);
        return p;
    }
    int pocet = 0;
    CVyxSit* s = nullptr;
    CVyxTrasa *h = nullptr, *o = nullptr;
    CVyxLomBod *h1 = nullptr, *o0 = nullptr;
};

TEST_F(UzelTrasy, QuestionsShowTheLinkedObjects)
{
    sPripojkou();
    prompter->answer(POSUNOUT).answer(POSUNOUT);
    ASSERT_TRUE(h1->Posun(cad::Point2d(12, 0)));
    ASSERT_EQ(prompter->asked().size(), 2u);

    const ui::Question& odbocky = prompter->asked()[0];
    EXPECT_EQ(odbocky.kind, ui::Question::Kind::TaskDialog);
    EXPECT_EQ(odbocky.title, L"VyxCut pro BricsCad");
    EXPECT_EQ(odbocky.icon, ui::Icon::Warning);
    EXPECT_EQ(odbocky.instruction, L"V posunovanám bodě jsou odbočky");
    EXPECT_EQ(odbocky.text, L"Na bod, který chcete posunout jsou navázány odbočky (jiné trasy), chcete posunout i "
                            L"body těchto odbočujících tras?");
    EXPECT_EQ(odbocky.expandedInfo, L"Odbočka: O\n");
    EXPECT_TRUE(odbocky.expandedInFooter);
    ASSERT_EQ(odbocky.buttons.size(), 3u);
    EXPECT_EQ(odbocky.buttons[0].caption, L"Posunout");
    EXPECT_EQ(odbocky.buttons[1].caption, L"Zrušit vazbu");
    EXPECT_EQ(odbocky.buttons[2].caption, L"Neposunovat");

    const ui::Question& pripojky = prompter->asked()[1];
    EXPECT_EQ(pripojky.instruction, L"V posunovaném bodě jsou přípojky");
    EXPECT_EQ(pripojky.text, L"Na bod, který chcete posunout jsou navázány přípojky, chcete posunout i body těchto "
                             L"přípojek?\n(v opačném případě budou vymazány)");
    EXPECT_EQ(pripojky.expandedInfo, L"Přípojka: P1\n");
    ASSERT_EQ(pripojky.buttons.size(), 3u);
    EXPECT_EQ(pripojky.buttons[1].caption, L"Zrušit přípojky");

    // The mouth asks about its recipient.
    SetUp();
    prompter->answer(POSUNOUT);
    ASSERT_TRUE(o0->Posun(cad::Point2d(10, 3)));
    const ui::Question& recipient = prompter->asked().back();
    EXPECT_EQ(recipient.instruction, L"Posunutý bod je odbočkou navázán na jinou stoku");
    EXPECT_EQ(recipient.text, L"Bod, který chcete posunout je odbočkou navázán na jinou stoku, chcete posunout i body "
                              L"hlavní navázané trasy?");
    EXPECT_EQ(recipient.expandedInfo, L"Hlavní trasa: H\nNavázaný lomový bod Ša1");
}

TEST_F(UzelTrasy, EveryAnswerAboutTheRecipient)
{
    struct Pripad {
        int tlacitko;
        bool posunuto;
        cad::Point2d hlavni;      // H1 afterwards
        bool navazano;            // O0 still has H1 as its recipient
    };
    const Pripad pripady[] = {
        {POSUNOUT, true, {10, 3}, true},
        {ZRUSIT, true, {10, 0}, false},
        {NEPOSUNOVAT, false, {10, 0}, true},
        // Closed: nothing moves. Moved alone, the mouth stood away from the point it flows
        // into and was still linked to it.
        {ui::IdCancel, false, {10, 0}, true},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(testing::Message() << "button " << p.tlacitko);
        SetUp();
        prompter->answer(p.tlacitko);
        EXPECT_EQ(o0->Posun(cad::Point2d(10, 3)), p.posunuto);
        EXPECT_EQ(g_PosledniOdpoved, uint32_t(p.tlacitko));
        EXPECT_TRUE(stejne(h1->GetPoloha(), p.hlavni));
        EXPECT_TRUE(stejne(o0->GetPoloha(), p.posunuto ? cad::Point2d(10, 3) : cad::Point2d(10, 0)));
        EXPECT_EQ(o0->GetRecipient() == h1, p.navazano);
        EXPECT_EQ(h1->MaPriznak(LOM_ODBOCKA), p.navazano);
        EXPECT_EQ(o0->MaPriznak(LOM_USTI), p.navazano);
        EXPECT_EQ(o0->MaPriznak(LOM_VOLNY_ZACATEK), !p.navazano);
        if (!p.posunuto) {
            EXPECT_EQ(projekt->GetZmeny() & 0x7F, 0u);
        }
    }
}

// "Posunout" for the recipient moves the main route's point, and what is joined there goes
// with it: its connections and the other routes flowing into it. Left where the main route
// no longer runs, a connection started away from its joint and another branch flowed into
// a point that was not there. Likewise what is joined at the mouths that "Posunout" moves.
TEST_F(UzelTrasy, WhatIsJoinedAtAPointMovedAlongGoesWithIt)
{
    CVyxPripojka* p1 = sPripojkou();
    CVyxTrasa* q = sLomy(trasa(s, L"Q", L"Šq"), {{10, 0}, {18, -8}});
    q->PrecislujLomy();
    ASSERT_TRUE(h1->PridejOdbocku(bod(q, 0)));
    prompter->answer(POSUNOUT);
    ASSERT_TRUE(o0->Posun(cad::Point2d(10, 3)));
    EXPECT_TRUE(stejne(h1->GetPoloha(), {10, 3}));
    EXPECT_EQ(p1->GetBodNapojeni(), h1);
    EXPECT_TRUE(stejne(bod(p1, 0)->GetPoloha(), {10, 3})) << "the connection starts at its joint";
    EXPECT_EQ(bod(q, 0)->GetRecipient(), h1);
    EXPECT_TRUE(stejne(bod(q, 0)->GetPoloha(), {10, 3})) << "the other branch flows into the moved point";
    EXPECT_EQ(prompter->pendingAnswers(), 0u);

    // A connection joined at a mouth moved with its branch point.
    SetUp();
    CVyxPripojka* p2 = pripojka(s, L"P2");
    lom(p2, 10, 0);
    lom(p2, 4, 6);
    o0->PridejPripojku(p2);
    prompter->answer(POSUNOUT);
    ASSERT_TRUE(h1->Posun(cad::Point2d(11, 0)));
    EXPECT_TRUE(stejne(o0->GetPoloha(), {11, 0}));
    EXPECT_TRUE(stejne(bod(p2, 0)->GetPoloha(), {11, 0}));
    EXPECT_EQ(p2->GetBodNapojeni(), o0);
}

// A mouth may itself be a branch point: R flows into O0, which flows into H1. Whichever of
// them moves with "Posunout", the whole junction goes along; a point two links away was
// left behind, and a route flowed into a point that stood elsewhere.
TEST_F(UzelTrasy, AJunctionOfMouthsFlowingIntoMouthsMovesWhole)
{
    struct Pripad {
        const char* nazev;
        int ktery;    // 0: H1 (asked about its branches), 1: R0 (asked about its recipient)
    };
    const Pripad pripady[] = {{"the main route's point", 0}, {"the mouth two links away", 1}};
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        SetUp();
        CVyxTrasa* r = sLomy(trasa(s, L"R", L"Šr"), {{10, 0}, {4, -6}});
        r->PrecislujLomy();
        CVyxLomBod* r0 = bod(r, 0);
        ASSERT_TRUE(o0->PridejOdbocku(r0));
        prompter->answer(POSUNOUT);
        ASSERT_TRUE((p.ktery ? r0 : h1)->Posun(cad::Point2d(11, 0)));
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        for (CVyxLomBod* b : {h1, o0, r0})
            EXPECT_TRUE(stejne(b->GetPoloha(), {11, 0})) << b->GetJmeno();
        EXPECT_EQ(o0->GetRecipient(), h1);
        EXPECT_EQ(r0->GetRecipient(), o0);
    }
}

TEST_F(UzelTrasy, EveryAnswerAboutBranchesAndConnections)
{
    struct Pripad {
        int odbocky, pripojky;    // 0: not asked
        bool posunuto;
        bool ustiPosunuto, navazano;
        bool pripojkaPosunuta, pripojkaExistuje;
    };
    const Pripad pripady[] = {
        {POSUNOUT, POSUNOUT, true, true, true, true, true},
        {ZRUSIT, ZRUSIT, true, false, false, false, false},
        {NEPOSUNOVAT, 0, false, false, true, false, true},
        {POSUNOUT, NEPOSUNOVAT, false, false, true, false, true},
        // A question closed moves nothing: the mouths, or the connection's first point, were
        // left where the point had been, still linked to it.
        {ui::IdCancel, 0, false, false, true, false, true},
        {POSUNOUT, ui::IdCancel, false, false, true, false, true},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(testing::Message() << "buttons " << p.odbocky << ", " << p.pripojky);
        SetUp();
        CVyxPripojka* pripojka = sPripojkou();
        CVyxLomBod* prvniPripojky = pripojka->PrvniLomBod();
        projekt->ClearModified(0xFFFFFFFF);
        prompter->answer(p.odbocky);
        if (p.pripojky)
            prompter->answer(p.pripojky);
        EXPECT_EQ(h1->Posun(cad::Point2d(12, 0)), p.posunuto);
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_TRUE(stejne(h1->GetPoloha(), p.posunuto ? cad::Point2d(12, 0) : cad::Point2d(10, 0)));
        EXPECT_TRUE(stejne(o0->GetPoloha(), p.ustiPosunuto ? cad::Point2d(12, 0) : cad::Point2d(10, 0)));
        EXPECT_EQ(o0->GetRecipient() == h1, p.navazano);
        EXPECT_EQ(h1->MaPriznak(LOM_ODBOCKA), p.navazano);
        EXPECT_EQ(s->NajdiPotomka(L"P1") != nullptr, p.pripojkaExistuje);
        if (p.pripojkaExistuje) {
            EXPECT_EQ(pripojka->GetBodNapojeni(), h1);
            EXPECT_TRUE(stejne(prvniPripojky->GetPoloha(),
                               p.pripojkaPosunuta ? cad::Point2d(12, 0) : cad::Point2d(10, 0)));
        }
        if (!p.posunuto) {
            EXPECT_EQ(projekt->GetZmeny() & 0x7F, 0u);
        }
    }
}

TEST_F(UzelTrasy, RemovalAtTheJunction)
{
    // Declined: nothing changes.
    prompter->answer(ui::IdNo, false, L"odbočkou navázána jiná stoka");
    EXPECT_FALSE(h->OdstranLom(h1));
    EXPECT_EQ(h->GetLomy().size(), 3u);
    EXPECT_EQ(o0->GetRecipient(), h1);
    EXPECT_EQ(bod(h, 0)->GetDalsi(), h1);
    EXPECT_EQ(projekt->GetZmeny() & 0x7F, 0u);

    // Accepted: the branch is free, H0's section reaches H2 with H1's terrain points.
    prompter->answer(ui::IdYes, false, L"odbočkou navázána jiná stoka");
    EXPECT_TRUE(h->OdstranLom(h1));
    ASSERT_EQ(h->GetLomy().size(), 2u);
    CVyxLomBod* h0 = bod(h, 0);
    CVyxLomBod* h2 = bod(h, 1);
    EXPECT_EQ(h0->GetDalsi(), h2);
    EXPECT_EQ(h2->GetPredchozi(), h0);
    EXPECT_EQ(xBodu(h0->GetVlastniUsek()), (std::vector<double>{5, 15}));
    EXPECT_EQ(staniceniBodu(h), (std::vector<double>{0, 20}));
    EXPECT_EQ(h2->GetJmeno(), L"Ša1");
    EXPECT_EQ(o0->GetRecipient(), nullptr);
    EXPECT_TRUE(o0->MaPriznak(LOM_VOLNY_ZACATEK));
    EXPECT_FALSE(o0->MaPriznak(LOM_USTI));
    EXPECT_NE(projekt->GetZmeny() & 0x1, 0u);
}

TEST_F(UzelTrasy, RemovingTheMouthFreesTheNextPoint)
{
    prompter->answer(ui::IdYes, false, L"napojena na hlavní stoku");
    EXPECT_TRUE(o->OdstranLom(o0));
    ASSERT_EQ(o->GetLomy().size(), 2u);
    CVyxLomBod* prvni = bod(o, 0);
    EXPECT_EQ(prvni->GetPredchozi(), nullptr);
    EXPECT_TRUE(prvni->MaPriznak(LOM_VOLNY_ZACATEK));
    EXPECT_EQ(prvni->GetStaniceni(), 0.0);
    EXPECT_FALSE(h1->MaPriznak(LOM_ODBOCKA));
    EXPECT_TRUE(h1->GetOdbocky().empty());
}

TEST_F(UzelTrasy, RemovalWithConnections)
{
    CVyxPripojka* p = sPripojkou();
    // The branch question first, then the connections'; No to the second keeps all.
    prompter->answer(ui::IdYes, false, L"odbočkou").answer(ui::IdNo, false, L"napojené přípojky");
    EXPECT_FALSE(h->OdstranLom(h1));
    EXPECT_EQ(s->NajdiPotomka(L"P1"), p);
    EXPECT_EQ(p->GetBodNapojeni(), h1);
    EXPECT_EQ(o0->GetRecipient(), h1);
    EXPECT_EQ(h->GetLomy().size(), 3u);

    prompter->answer(ui::IdYes).answer(ui::IdYes, false, L"přesto vymazat bod a zrušit přípojky?");
    EXPECT_TRUE(h->OdstranLom(h1));
    EXPECT_EQ(s->NajdiPotomka(L"P1"), nullptr);
    EXPECT_EQ(h->GetLomy().size(), 2u);
}

// A casing whose two ends merge into one break point has no length: it goes with a word on
// the command line, and no point keeps it. A casing that keeps its length stays.
TEST_F(PresunBodu, ACasingWhoseEndsMergeIntoOnePointGoesWithAWord)
{
    struct Pripad {
        const char* nazev;
        std::function<CVyxChranicka*()> chranicka;
        std::function<void()> zmena;
        std::function<CVyxLomBod*()> lom;   // the point both ends merge into
        bool naPrvnim;                       // the casing that stays: on the first section
    };
    const Pripad pripady[] = {
        {"the last point removed", [&] { return a->VytvorChranicku(t12, t16); },
         [&] { EXPECT_TRUE(a->OdstranLom(a2)); }, [&] { return a1; }, true},
        {"the first point removed", [&] { return a->VytvorChranicku(t4, t8); },
         [&] { EXPECT_TRUE(a->OdstranLom(a0)); }, [&] { return a1; }, false},
        {"the end moved onto the casing's start", [&] { return a->VytvorChranicku(t16, a2); },
         [&] { EXPECT_TRUE(a2->Posun({16, 0})); }, [&] { return a2; }, true},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        SetUp();
        ASSERT_NE(p.chranicka(), nullptr);
        // One on the section that stays, which keeps its length.
        CVyxChranicka* zustava = p.naPrvnim ? a->VytvorChranicku(t4, t8) : a->VytvorChranicku(t12, t16);
        ASSERT_NE(zustava, nullptr);
        host.commandLine().clear();
        p.zmena();
        EXPECT_TRUE(prompter->asked().empty());
        CVyxLomBod* lom = p.lom();
        EXPECT_EQ(a->GetChranicky(), std::vector<CVyxChranicka*>{zustava});
        EXPECT_TRUE(lom->GetChranicky().empty());
        const std::wstring radek = host.commandLine().text();
        EXPECT_NE(radek.find(L"Chránička chr. trasy A má po sloučení bodů oba konce v lomovém bodě " +
                             std::wstring(lom->GetName()) + L", nemá délku a byla vymazána."),
                  std::wstring::npos)
            << os::toUtf8(radek);
    }
}

// A route that comes back to its start twice: with the point between removed, two break
// points stand at one place; the next removal lays the terrain point where a casing from
// the start ends onto a course of no length, at the same place. The casing, left of no
// length between the two points, goes with a word.
TEST_F(PresunBodu, ACasingLeftOfNoLengthBetweenTwoPointsAtOnePlaceGoesWithAWord)
{
    prompter.reset();
    prompter = std::make_unique<ui::ScriptedPrompter>([](const ui::Question&) { return ui::Answer{ui::IdYes, false}; });
    CVyxTrasa* r = sLomy(trasa(s, L"R"), {{0, 0}, {10, 0}, {0, 0}, {0, 10}, {0, 0}, {-10, 0}});
    r->PrecislujLomy();
    CVyxTerBod* naUseku = terBod(bod(r, 2), 0, 5);
    ASSERT_NE(naUseku, nullptr);
    CVyxChranicka* chranicka = r->VytvorChranicku(bod(r, 0), naUseku);
    ASSERT_NE(chranicka, nullptr);
    ASSERT_TRUE(r->OdstranLom(bod(r, 1)));
    ASSERT_EQ(r->GetChranicky(), std::vector<CVyxChranicka*>{chranicka});
    ASSERT_GT(chranicka->GetDelka(), 0.0);
    host.commandLine().clear();

    ASSERT_TRUE(r->OdstranLom(bod(r, 2)));

    EXPECT_TRUE(r->GetChranicky().empty());
    for (const CVyxLomBod* b : r->GetLomy())
        EXPECT_TRUE(b->GetChranicky().empty()) << os::toUtf8(b->GetName());
    const std::wstring radek = host.commandLine().text();
    EXPECT_NE(radek.find(L"Chránička chr. trasy R má po sloučení bodů oba konce v lomovém bodě " +
                         std::wstring(bod(r, 1)->GetName()) + L", nemá délku a byla vymazána."),
              std::wstring::npos)
        << os::toUtf8(radek);
}

TEST_F(PresunBodu, RemovingTheLastPointMakesThePreviousTheEnd)
{
    EXPECT_TRUE(a->OdstranLom(a2));
    ASSERT_EQ(a->GetLomy().size(), 2u);
    EXPECT_TRUE(a1->MaPriznak(LOM_KONEC));
    EXPECT_FALSE(a1->MaUsek());
    EXPECT_EQ(a1->GetDalsi(), nullptr);
    EXPECT_DOUBLE_EQ(a->GetKonecneStaniceni(), 10.0);
    EXPECT_EQ(xBodu(a0->GetVlastniUsek()), (std::vector<double>{4, 8}));

    // Two points are the least a route has.
    prompter->answer(ui::IdOk, false, L"Trasa musí mít alespoň 2 lomy, již nelze nic smazat");
    EXPECT_FALSE(a->OdstranLom(a1));
    EXPECT_EQ(a->GetLomy().size(), 2u);
}

// The point that becomes the route's end keeps no drop: an end has no outgoing pipe, and
// the profile wrote the drop level in brackets and drew the last manhole down to it, also
// after the file was written and read.
TEST_F(PresunBodu, ThePointThatBecomesTheEndLosesItsDrop)
{
    a1->NastavNiveletu(250.0, false, false, true);
    a1->NastavSpadiste(249.0, false, true, true);
    ASSERT_TRUE(a1->MaPriznak(LOM_SPADISTE));
    projekt->ClearModified(0xFFFFFFFF);

    EXPECT_TRUE(a->OdstranLom(a2));
    EXPECT_TRUE(a1->MaPriznak(LOM_KONEC));
    EXPECT_FALSE(a1->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(a1->GetSpadiste(true), NEZADANO);
    EXPECT_DOUBLE_EQ(a1->GetNiveleta(true), 250.0);
    EXPECT_NE(projekt->GetZmeny() & ZMENA_HODNOTY, 0u);

    const std::wstring nazevSite = s->GetNazev();
    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    auto* sit = static_cast<CVyxSit*>(projekt->NajdiPotomka(nazevSite));
    ASSERT_NE(sit, nullptr);
    auto* zpet = dynamic_cast<CVyxTrasa*>(sit->NajdiPotomka(L"A"));
    ASSERT_NE(zpet, nullptr);
    CVyxLomBod* konec = zpet->GetLomy().back();
    EXPECT_FALSE(konec->MaPriznak(LOM_SPADISTE));
    EXPECT_EQ(konec->GetSpadiste(true), NEZADANO);
}

// A break point in line where a casing ends: the route still passes its place, and a
// terrain point there takes the casing's end, which the command line says. The casing went
// with the point without a word.
TEST_F(PresunBodu, RemovingAPointInLineHandsItsCasingEndToATerrainPointThere)
{
    CVyxChranicka* chranicka = a->VytvorChranicku(t8, a1);
    CVyxChranicka* dalsi = a->VytvorChranicku(a1, t16);
    a1->NastavTeren(0, 251.0, TER_UZIVATEL);
    projekt->ClearModified(0xFFFFFFFF);
    host.commandLine().clear();

    EXPECT_TRUE(a->OdstranLom(a1));
    EXPECT_TRUE(prompter->asked().empty());
    EXPECT_EQ(a->GetChranicky(), (std::vector<CVyxChranicka*>{chranicka, dalsi}));
    CVyxUsek* usek = a0->GetVlastniUsek();
    EXPECT_EQ(xBodu(usek), (std::vector<double>{4, 8, 10, 12, 16}));
    CVyxBod* naMiste = chranicka->GetKonec();
    ASSERT_TRUE(naMiste && naMiste->JeDruhu(ccTerBod));
    EXPECT_EQ(naMiste->GetParent(), usek);
    EXPECT_TRUE(stejne(naMiste->GetPoloha(), {10, 0}));
    EXPECT_EQ(dalsi->GetZacatek(), naMiste);
    EXPECT_EQ(naMiste->GetChranicky().size(), 2u);
    EXPECT_DOUBLE_EQ(naMiste->GetVyskaTerenu(0), 251.0) << "the place keeps its typed height";
    EXPECT_DOUBLE_EQ(chranicka->GetDelka(), 2.0);
    EXPECT_DOUBLE_EQ(dalsi->GetDelka(), 6.0);
    EXPECT_NE(projekt->GetZmeny() & ZMENA_HODNOTY, 0u);
    EXPECT_NE(host.commandLine().text().find(L"\nChráničky trasy A, které začínaly nebo končily v odstraněném lomovém "
                                             L"bodě Ša1, převzal terénní bod v jeho místě."),
              std::wstring::npos)
        << os::toUtf8(host.commandLine().text());

    const std::wstring nazevSite = s->GetNazev();
    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    auto* sit = static_cast<CVyxSit*>(projekt->NajdiPotomka(nazevSite));
    ASSERT_NE(sit, nullptr);
    auto* zpet = dynamic_cast<CVyxTrasa*>(sit->NajdiPotomka(L"A"));
    ASSERT_NE(zpet, nullptr);
    ASSERT_EQ(zpet->GetChranicky().size(), 2u);
    EXPECT_DOUBLE_EQ(zpet->GetChranicky()[0]->GetDelka(), 2.0);
    EXPECT_DOUBLE_EQ(zpet->GetChranicky()[1]->GetDelka(), 6.0);
}

// Where the route no longer passes the removed point's place (a bend, its first or its last
// point), the casings starting or ending there are asked about as the connections are: "Ne"
// changes nothing, "Ano" removes the point and the casings.
TEST_F(PresunBodu, RemovingAPointWhereACasingEndsAsksFirst)
{
    struct Pripad {
        const char* co;
        std::function<CVyxLomBod*(CVyxTrasa*)> bod;
        std::function<CVyxChranicka*(CVyxTrasa*)> chranicka;
    };
    const Pripad pripady[] = {
        {"a bend", [](CVyxTrasa* t) { return bod(t, 1); },
         [](CVyxTrasa* t) { return t->VytvorChranicku(terBod(bod(t, 0), 5, 0), bod(t, 1)); }},
        {"the last point", [](CVyxTrasa* t) { return bod(t, 2); },
         [](CVyxTrasa* t) { return t->VytvorChranicku(terBod(bod(t, 1), 10, 5), bod(t, 2)); }},
        {"the first point", [](CVyxTrasa* t) { return bod(t, 0); },
         [](CVyxTrasa* t) { return t->VytvorChranicku(bod(t, 0), terBod(bod(t, 0), 5, 0)); }},
    };
    const std::wstring otazka = L"V odstraňovaném bodě začínají nebo končí chráničky,\npřesto vymazat bod a zrušit "
                                L"chráničky?";
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* t = sLomy(trasa(s, L"B" + std::to_wstring(++n)), {{0, 0}, {10, 0}, {10, 10}});
        CVyxChranicka* chranicka = p.chranicka(t);
        ASSERT_NE(chranicka, nullptr);
        projekt->ClearModified(0xFFFFFFFF);

        prompter->answer(ui::IdNo, false, otazka);
        EXPECT_FALSE(t->OdstranLom(p.bod(t)));
        EXPECT_EQ(t->GetLomy().size(), 3u);
        EXPECT_EQ(t->GetChranicky(), std::vector<CVyxChranicka*>{chranicka});
        EXPECT_EQ(projekt->GetZmeny(), 0u);

        prompter->answer(ui::IdYes, false, otazka);
        EXPECT_TRUE(t->OdstranLom(p.bod(t)));
        EXPECT_EQ(t->GetLomy().size(), 2u);
        EXPECT_TRUE(t->GetChranicky().empty());
        for (const CVyxLomBod* lom : t->GetLomy())
            EXPECT_TRUE(lom->GetChranicky().empty());
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
    }
}

// Heights interpolated from a removed anchor, or along a stretch whose length the removal
// changed, are interpolated again from the anchors that stay, on every section between
// them. Only the previous section's terrain points were: the next break point and the
// points beyond it kept heights from a point that was gone.
TEST_F(PresunBodu, RemovingAPointInterpolatesAgainWhatItsNeighboursGave)
{
    struct Pripad {
        const char* co;
        std::vector<cad::Point2d> lomy;
        double typovana;         // the height typed at the removed point, or none
        double predtim, potom;   // at the break point after it
    };
    // T0 typed 100, T3 typed 130, T2 interpolated, a terrain point halfway on T2's section.
    const Pripad pripady[] = {
        {"an anchor in line", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 150.0, 140.0, 120.0},
        {"a bend without a height", {{0, 0}, {10, 10}, {20, 0}, {30, 0}}, N,
         100.0 + 30.0 * 2.0 * std::sqrt(200.0) / (2.0 * std::sqrt(200.0) + 10.0), 120.0},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* t = trasa(s, L"T" + std::to_wstring(++n));
        for (const cad::Point2d& bod : p.lomy)
            lom(t, bod.x, bod.y);
        t->PrepocitejStaniceni();
        bod(t, 0)->NastavTeren(0, 100.0, TER_UZIVATEL);
        bod(t, 3)->NastavTeren(0, 130.0, TER_UZIVATEL);
        if (p.typovana != N)
            bod(t, 1)->NastavTeren(0, p.typovana, TER_UZIVATEL);
        CVyxTerBod* pulka = terBod(bod(t, 2), 25, 0);
        t->InterpolujTereny(0);
        ASSERT_NEAR(bod(t, 2)->GetVyskaTerenu(0), p.predtim, 1e-9);
        CVyxLomBod* druhy = bod(t, 2);

        EXPECT_TRUE(t->OdstranLom(bod(t, 1)));
        EXPECT_NEAR(druhy->GetVyskaTerenu(0), p.potom, 1e-9);
        EXPECT_EQ(druhy->GetPriznakTerenu(0), TER_INTERPOLACE);
        EXPECT_NEAR(pulka->GetVyskaTerenu(0), 125.0, 1e-9);
        EXPECT_DOUBLE_EQ(bod(t, 0)->GetVyskaTerenu(0), 100.0);
        EXPECT_DOUBLE_EQ(bod(t, 2)->GetVyskaTerenu(0), 130.0);
    }
}

// A route that comes back to a place: the record there holds the height its first visit
// derives between typed ones; the second visit lies past the last typed height. With the
// first visit removed (no typed height of its own) the height derived there stayed, with
// nothing typed after it.
TEST_F(PresunBodu, RemovingAPointLeavesNoHeightWithoutATypedOneOnASide)
{
    CVyxTrasa* t = trasa(s, L"Návrat");
    // Away from the fixture's route A, whose points would share the records.
    for (const cad::Point2d& b : {cad::Point2d{0, 100}, {10, 100}, {20, 100}, {20, 110}, {10, 100}, {0, 110}})
        lom(t, b.x, b.y);
    t->PrepocitejStaniceni();
    ASSERT_EQ(bod(t, 1)->GetTer(), bod(t, 4)->GetTer());
    bod(t, 0)->NastavTeren(0, 100.0, TER_UZIVATEL);
    bod(t, 2)->NastavTeren(0, 120.0, TER_UZIVATEL);
    t->PrepocitejTereny(0);
    ASSERT_DOUBLE_EQ(bod(t, 1)->GetVyskaTerenu(0), 110.0);
    CVyxLomBod* navrat = bod(t, 4);

    EXPECT_TRUE(t->OdstranLom(bod(t, 1)));

    ASSERT_EQ(bod(t, 3), navrat);
    EXPECT_EQ(navrat->GetVyskaTerenu(0), N);
    EXPECT_DOUBLE_EQ(bod(t, 0)->GetVyskaTerenu(0), 100.0);
    EXPECT_DOUBLE_EQ(bod(t, 1)->GetVyskaTerenu(0), 120.0);
}

// A removed bend carries its sections' terrain points onto the new course: the record one of
// them left stays with another route's inner point, which kept the height this route derived
// there, nothing typed on its own route.
TEST_F(PresunBodu, RemovingABendLeavesTheRecordsItsTerrainPointsLeftToTheOtherRoutes)
{
    CVyxTrasa* t = trasa(s, L"Ohyb");
    for (const cad::Point2d& b : {cad::Point2d{0, 200}, {10, 210}, {20, 200}})
        lom(t, b.x, b.y);
    t->PrepocitejStaniceni();
    CVyxTerBod* tb = terBod(bod(t, 0), 5, 205);
    ASSERT_TRUE(tb);
    CVyxTrasa* jina = trasa(s, L"Jiná");
    for (const cad::Point2d& b : {cad::Point2d{-5, 205}, {5, 205}, {15, 250}})
        lom(jina, b.x, b.y);
    jina->PrepocitejStaniceni();
    ASSERT_EQ(bod(jina, 1)->GetTer(), tb->GetTer());
    bod(t, 0)->NastavTeren(0, 100.0, TER_UZIVATEL);
    bod(t, 2)->NastavTeren(0, 120.0, TER_UZIVATEL);
    t->PrepocitejTereny(0);
    ASSERT_NEAR(bod(jina, 1)->GetVyskaTerenu(0), 105.0, 1e-9);

    EXPECT_TRUE(t->OdstranLom(bod(t, 1)));

    ASSERT_NE(tb->GetTer(), bod(jina, 1)->GetTer());
    EXPECT_NEAR(tb->GetVyskaTerenu(0), 105.0, 1e-9);
    EXPECT_EQ(bod(jina, 1)->GetVyskaTerenu(0), N);
}

// A removed route end: its section's terrain points merge into the break point that ends
// (or starts) the route now, each with a terrain record of its own.
TEST_F(PresunBodu, TerrainPointsMergedIntoABreakPointHandOverWhatTheUserMade)
{
    for (const bool konec : {true, false}) {
        SCOPED_TRACE(konec ? "the last point removed" : "the first point removed");
        SetUp();
        // Merged first: the point nearer the break point.
        CVyxTerBod* prvni = konec ? t12 : t4;
        CVyxTerBod* druhy = konec ? t16 : t8;
        ASSERT_NE(prvni->GetTer(), a1->GetTer());
        prvni->NastavTeren(0, 251.5, TER_UZIVATEL);
        prvni->NastavPopis(L"studna");
        druhy->NastavTeren(0, 252.0, TER_UZIVATEL);   // the break point has PT by now: dropped
        druhy->NastavTeren(1, 250.25, TER_UZIVATEL);
        druhy->VytvorKovani()->m_nArmatura = ARMATURA_VZDUSNIK;
        druhy->VytvorDruhyTerBod()->NastavTeren(1, 249.0, TER_UZIVATEL);   // a route end has none
        host.commandLine().clear();

        EXPECT_TRUE(a->OdstranLom(konec ? a2 : a0));
        ASSERT_EQ(a->GetLomy().size(), 2u);
        EXPECT_DOUBLE_EQ(a1->GetVyskaTerenu(0), 251.5);
        EXPECT_EQ(a1->GetPriznakTerenu(0), TER_UZIVATEL);
        EXPECT_DOUBLE_EQ(a1->GetVyskaTerenu(1), 250.25);
        EXPECT_EQ(a1->GetPriznakTerenu(1), TER_UZIVATEL);
        EXPECT_EQ(a1->GetPopis(), L"studna");
        ASSERT_NE(a1->GetKovani(), nullptr);
        EXPECT_EQ(a1->GetKovani()->m_nArmatura, uint32_t(ARMATURA_VZDUSNIK));
        EXPECT_EQ(a1->GetDruhyTerBod(), nullptr);
        const std::wstring radek = host.commandLine().text();
        EXPECT_NE(radek.find(L"Terénní bod trasy A byl sloučen do lomového bodu " + std::wstring(a1->GetName()) +
                             L", který si ponechal své vlastní údaje; tyto údaje sloučeného bodu byly zrušeny: "
                             L"výška terénu PT 252.00, druhý terénní bod."),
                  std::wstring::npos)
            << os::toUtf8(radek);
    }
}

// Moving a break point onto a terrain point: the break point takes the place's record and
// what the user set on the point; the record of the place it left keeps its own heights.
TEST_F(PresunBodu, MovingOntoATerrainPointTakesWhatTheUserSetOnIt)
{
    t12->NastavTeren(1, 250.25, TER_UZIVATEL);
    t12->NastavPopis(L"studna");
    t12->VytvorKovani()->m_nArmatura = ARMATURA_VZDUSNIK;
    t12->VytvorDruhyTerBod()->NastavTeren(1, 249.0, TER_UZIVATEL);
    CVyxTer* opusteny = a1->GetTer();
    ASSERT_NE(opusteny, t12->GetTer());
    host.commandLine().clear();

    EXPECT_TRUE(a1->Posun(cad::Point2d(12, 0)));
    EXPECT_EQ(xBodu(a1->GetVlastniUsek()), (std::vector<double>{16}));
    EXPECT_DOUBLE_EQ(a1->GetVyskaTerenu(1), 250.25);
    EXPECT_EQ(a1->GetPopis(), L"studna");
    ASSERT_NE(a1->GetKovani(), nullptr);
    EXPECT_EQ(a1->GetKovani()->m_nArmatura, uint32_t(ARMATURA_VZDUSNIK));
    ASSERT_NE(a1->GetDruhyTerBod(), nullptr);
    EXPECT_EQ(a1->GetDruhyTerBod()->GetVlastnik(), a1);
    EXPECT_DOUBLE_EQ(a1->GetDruhyTerBod()->GetVyskaTerenu(1), 249.0);
    EXPECT_TRUE(stejne(a1->GetDruhyTerBod()->GetTer()->GetPoloha(), {12, 0}));
    EXPECT_FALSE(opusteny->GetPriznak(1) & TER_UZIVATEL) << "the left place's record is not the merged point's";
    EXPECT_EQ(host.commandLine().text().find(L"sloučen"), std::wstring::npos) << "nothing was dropped";
}

TEST_F(PresunBodu, RemovingAPointInLineJoinsTheSections)
{
    EXPECT_TRUE(a->OdstranLom(a1));
    ASSERT_EQ(a->GetLomy().size(), 2u);
    EXPECT_EQ(xBodu(a0->GetVlastniUsek()), (std::vector<double>{4, 8, 12, 16}));
    for (const CVyxTerBod* bod : a0->GetVlastniUsek()->GetBody())
        EXPECT_EQ(bod->GetParent(), a0->GetVlastniUsek());
    EXPECT_EQ(a0->GetDalsi(), a2);
    EXPECT_EQ(a2->GetPredchozi(), a0);
    EXPECT_EQ(a2->GetJmeno(), L"Ša1");
}

TEST_F(PresunBodu, RemovingTheFirstPoint)
{
    EXPECT_TRUE(a->OdstranLom(a0));
    ASSERT_EQ(a->GetLomy().size(), 2u);
    EXPECT_EQ(a1->GetPredchozi(), nullptr);
    EXPECT_TRUE(a1->MaPriznak(LOM_VOLNY_ZACATEK));
    EXPECT_EQ(staniceniBodu(a), (std::vector<double>{0, 10}));
    EXPECT_EQ(xBodu(a1->GetVlastniUsek()), (std::vector<double>{12, 16}));
}

TEST_F(PresunBodu, RemovingABendCarriesBothSectionsPointsOntoTheNewSection)
{
    // B0(0,0) B1(10,0) B2(10,10), a typed height and a connection at (5,0) on B0's section,
    // a terrain point at (10,5) on B1's. B0's section now runs straight to B2; the points lie
    // on it at their share of the old way (a quarter and three quarters).
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 0}, {10, 0}, {10, 10}});
    CVyxTerBod* t5 = terBod(bod(b, 0), 5, 0);
    t5->NastavTeren(0, 123.0, TER_UZIVATEL);
    CVyxPripojka* p = pripojka(s, L"P1");
    lom(p, 5, 0);
    lom(p, 5, -10);
    t5->PridejPripojku(p);
    terBod(bod(b, 1), 10, 5);
    projekt->ClearModified(0xFFFFFFFF);

    EXPECT_TRUE(b->OdstranLom(bod(b, 1)));
    EXPECT_TRUE(prompter->asked().empty()) << "nothing joined at the removed point: no question";
    CVyxUsek* usek = bod(b, 0)->GetVlastniUsek();
    ASSERT_NE(usek, nullptr);
    const auto polohy = polohyBodu(usek);
    ASSERT_EQ(polohy.size(), 2u);
    EXPECT_TRUE(stejne(polohy[0], {2.5, 2.5}));
    EXPECT_TRUE(stejne(polohy[1], {7.5, 7.5}));
    EXPECT_EQ(*usek->GetBody().begin(), t5);
    EXPECT_DOUBLE_EQ(t5->GetVyskaTerenu(0), 123.0);
    EXPECT_EQ(t5->GetPriznakTerenu(0), TER_UZIVATEL);
    EXPECT_NEAR(t5->GetStaniceni(), std::sqrt(12.5), 1e-9);
    EXPECT_EQ(s->NajdiPotomka(L"P1"), p);
    EXPECT_EQ(p->GetBodNapojeni(), t5);
    EXPECT_TRUE(stejne(bod(p, 0)->GetPoloha(), {2.5, 2.5}));
    EXPECT_NEAR(b->GetKonecneStaniceni(), std::sqrt(200.0), 1e-9);
    EXPECT_NE(projekt->GetZmeny() & 0x1, 0u);
    bodyNaUsecich(b);

    // A route that doubles back along its line: the points past its new end come onto it
    // too (at 5/16 and 13/16 of the old way), none beyond the route's end.
    CVyxTrasa* c = sLomy(trasa(s, L"C"), {{0, 0}, {10, 0}, {4, 0}});
    terBod(bod(c, 0), 5, 0);
    terBod(bod(c, 1), 7, 0);
    EXPECT_TRUE(c->OdstranLom(bod(c, 1)));
    EXPECT_EQ(xBodu(bod(c, 0)->GetVlastniUsek()), (std::vector<double>{1.25, 3.25}));
    EXPECT_NEAR(c->GetKonecneStaniceni(), 4.0, 1e-9);
    bodyNaUsecich(c);
}

// The round trip a user made: A (0,0), B (60,5), C (120,0), a typed height and a connection
// on A-B; "Vymaž" on B; save; open. Then a sharp turn whose kept point lay beyond the new end.
TEST_F(PresunBodu, ARemovedBendLosesNothingThroughTheFile)
{
    CVyxTrasa* t = sLomy(trasa(s, L"T"), {{0, 0}, {60, 5}, {120, 0}});
    CVyxTerBod* ter = terBod(bod(t, 0), 30, 2.5);
    ter->NastavTeren(1, 245.25, TER_UZIVATEL);
    CVyxPripojka* p = pripojka(s, L"P1");
    sLomy(p, {{30, 2.5}, {30, 20}});
    ter->PridejPripojku(p);
    CVyxTrasa* u = sLomy(trasa(s, L"U"), {{0, 0}, {10, 0}, {0, 1}});
    terBod(bod(u, 0), 9, 0);

    EXPECT_TRUE(t->OdstranLom(bod(t, 1)));
    EXPECT_TRUE(u->OdstranLom(bod(u, 1)));
    bodyNaUsecich(t);
    bodyNaUsecich(u);
    const std::wstring nazevSite = s->GetNazev();
    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{}) << "no point off its section, no stray connection";

    auto* sit = static_cast<CVyxSit*>(projekt->NajdiPotomka(nazevSite));
    ASSERT_NE(sit, nullptr);
    auto* tt = dynamic_cast<CVyxTrasa*>(sit->NajdiPotomka(L"T"));
    auto* uu = dynamic_cast<CVyxTrasa*>(sit->NajdiPotomka(L"U"));
    auto* pp = dynamic_cast<CVyxPripojka*>(sit->NajdiPotomka(L"P1"));
    ASSERT_TRUE(tt && uu && pp);
    const CVyxUsek* usek = bod(tt, 0)->GetVlastniUsek();
    ASSERT_EQ(usek->GetPocetBodu(), 1u);
    const CVyxTerBod* zpet = *usek->GetBody().begin();
    EXPECT_TRUE(stejne(zpet->GetPoloha(), {30, 0}));
    EXPECT_DOUBLE_EQ(zpet->GetVyskaTerenu(1), 245.25);
    EXPECT_EQ(pp->GetBodNapojeni(), zpet);
    EXPECT_TRUE(stejne(bod(pp, 0)->GetPoloha(), {30, 0}));
    ASSERT_EQ(bod(uu, 0)->GetVlastniUsek()->GetPocetBodu(), 1u);
    const CVyxTerBod* obrat = *bod(uu, 0)->GetVlastniUsek()->GetBody().begin();
    EXPECT_LT(obrat->GetStaniceni(), uu->GetKonecneStaniceni());
    EXPECT_NEAR(obrat->GetPoloha().x, 0.0, 1e-9);
}

// A move or a removal that turns a section by a small angle but leaves its far end more
// than the point tolerance aside of the old line lays the terrain points onto the new
// course: left where they were, a point more than the tolerance off its section is deleted
// with its connections by the next open ("Bod neleží na úseku"). So is a start moved back
// past its neighbour.
TEST_F(PresunBodu, ASectionTurnedALittleKeepsItsTerrainPointsOnIt)
{
    struct Pripad {
        const char* co;
        int ktery;
        cad::Point2d kam;
    };
    const Pripad pripady[] = {
        {"the end 0.35 m aside 20 m on", 2, {30, 0.35}},
        {"an inner point 0.3 m aside", 1, {10, 0.3}},
        {"the start past its neighbour", 0, {25, 0.5}},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        SetUp();
        CVyxPripojka* pr = pripojka(s, L"P" + std::to_wstring(pocet));
        sLomy(pr, {{16, 0}, {16, 10}});
        t16->PridejPripojku(pr);
        ASSERT_TRUE(bod(a, std::size_t(p.ktery))->Posun(p.kam));
        bodyNaUsecich(a);
        std::size_t body = 0;
        for (const CVyxLomBod* l : a->GetLomy())
            body += l->GetVlastniUsek() ? l->GetVlastniUsek()->GetPocetBodu() : 0;
        const std::wstring nazevSite = s->GetNazev();
        EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{}) << "no point off its section";
        auto* sit = static_cast<CVyxSit*>(projekt->NajdiPotomka(nazevSite));
        ASSERT_NE(sit, nullptr);
        auto* zpet = dynamic_cast<CVyxTrasa*>(sit->NajdiPotomka(L"A"));
        ASSERT_NE(zpet, nullptr);
        std::size_t poCteni = 0;
        for (const CVyxLomBod* l : zpet->GetLomy())
            poCteni += l->GetVlastniUsek() ? l->GetVlastniUsek()->GetPocetBodu() : 0;
        EXPECT_EQ(poCteni, body);
        EXPECT_NE(sit->NajdiPotomka(L"P" + std::to_wstring(pocet)), nullptr) << "the connection survives the file";
    }

    // The next point 0.7 m off the line through the previous one and the removed one (sine
    // 0.023): a bend, whose sections' points are laid onto the section that replaces them.
    SetUp();
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 0}, {10, 0}, {30, 0.7}});
    terBod(bod(b, 0), 5, 0);
    terBod(bod(b, 1), 20, 0.35);
    EXPECT_TRUE(b->OdstranLom(bod(b, 1)));
    bodyNaUsecich(b);
    EXPECT_EQ(bod(b, 0)->GetVlastniUsek()->GetPocetBodu(), 2u);
}

// A move along the line within the point tolerance of it, not exactly on it: the points the
// moved end passes over go to it as they do on an exact line. Only an exactly parallel move
// counted as one along the line there, and the points passed stayed beyond the new end.
TEST_F(PresunBodu, AMoveAlongTheLineALittleAsidePassesOverTerrainPoints)
{
    struct Pripad {
        const char* co;
        int ktery;
        cad::Point2d kam;
        std::vector<double> xA0, xA1;   // terrain points of A0's and A1's sections after it
    };
    const Pripad pripady[] = {
        {"the end back over 16", 2, {15, 0.03}, {4, 8}, {12}},
        {"the start on over 4", 0, {5, 0.03}, {8}, {12, 16}},
        {"an inner point on over 12", 1, {13, 0.02}, {4, 8, 10}, {16}},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        SetUp();
        prompter.reset();
        prompter = std::make_unique<ui::ScriptedPrompter>([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
        ASSERT_TRUE(bod(a, std::size_t(p.ktery))->Posun(p.kam));
        bodyNaUsecich(a);
        EXPECT_EQ(xBodu(a0->GetVlastniUsek()).size(), p.xA0.size());
        EXPECT_EQ(xBodu(a1->GetVlastniUsek()).size(), p.xA1.size());
    }

    // Within the tolerance of the line the section still turns a little: a terrain point
    // that stood 3.5 cm off the old course ends 5 cm off the new one, where the next open
    // deletes it. It is laid onto the new course.
    const Pripad stocene[] = {
        {"the end back 3 cm to the other side", 2, {17, -0.03}, {4, 8}, {12, 14, 16}},
        {"the start on 3 cm to the other side", 0, {3, -0.03}, {4, 6, 8}, {12, 16}},
    };
    for (const auto& p : stocene) {
        SCOPED_TRACE(p.co);
        SetUp();
        prompter.reset();
        prompter = std::make_unique<ui::ScriptedPrompter>([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
        ASSERT_NE(terBod(p.ktery == 0 ? a0 : a1, p.ktery == 0 ? 6 : 14, 0.035), nullptr);
        ASSERT_TRUE(bod(a, std::size_t(p.ktery))->Posun(p.kam));
        bodyNaUsecich(a);
        EXPECT_EQ(xBodu(a0->GetVlastniUsek()).size(), p.xA0.size());
        EXPECT_EQ(xBodu(a1->GetVlastniUsek()).size(), p.xA1.size());
    }
}

// A route's end moved along its line over a terrain point the user gave a fitting and a
// note: the end takes them where it has none of its own (its own stays, the other one named
// on the command line), as it takes the point's connections. They went with the point, the
// command line naming only its connections and casings.
TEST_F(PresunBodu, AnEndMovedOverATerrainPointTakesItsFittingAndNote)
{
    struct Pripad {
        const char* co;
        int vlastni;                 // the end's own fitting before, ARMATURA_NIC for none
        int armatura;                // the end's fitting afterwards
        const wchar_t* popis;        // the end's note afterwards
        bool zahozeno;               // the passed point's fitting and note named as dropped
    };
    const Pripad pripady[] = {
        {"an end without its own", ARMATURA_NIC, ARMATURA_VZDUSNIK, L"studna", false},
        {"an end with a fitting and note of its own", ARMATURA_KALNIK, ARMATURA_KALNIK, L"šachta", true},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        SetUp();
        CVyxKovani* k = t4->VytvorKovani();
        k->m_nArmatura = uint32_t(ARMATURA_VZDUSNIK);
        k->m_bSoupeZa = true;
        t4->NastavPopis(L"studna");
        if (p.vlastni != ARMATURA_NIC) {
            a0->VytvorKovani()->m_nArmatura = uint32_t(p.vlastni);
            a0->NastavPopis(L"šachta");
        }
        host.commandLine().clear();

        ASSERT_TRUE(a0->Posun({6, 0}));
        EXPECT_EQ(xBodu(a0->GetVlastniUsek()), (std::vector<double>{8}));
        ASSERT_NE(a0->GetKovani(), nullptr);
        EXPECT_EQ(a0->GetKovani()->m_nArmatura, uint32_t(p.armatura));
        EXPECT_TRUE(a0->GetKovani()->m_bSoupeZa);
        EXPECT_EQ(a0->GetPopis(), p.popis);
        const std::wstring radek = host.commandLine().text();
        EXPECT_EQ(radek.find(L"tyto údaje sloučeného bodu byly zrušeny: popis \u201Estudna\u201C, armatura.") !=
                      std::wstring::npos,
                  p.zahozeno)
            << os::toUtf8(radek);
    }
}

// A route that turns back on itself at a point: moved towards where it came from, the point
// shortens both sections, and each keeps its own terrain points; those it passes over go to
// it as at a route's end. Handed from one section to the other as on a straight line, they
// stood beyond the sections' ends.
TEST_F(PresunBodu, APointWhereTheRouteTurnsBackShortensBothSections)
{
    CVyxTrasa* u = sLomy(trasa(s, L"U"), {{0, 10}, {40, 10}, {0, 10}});
    terBod(bod(u, 0), 10, 10);
    terBod(bod(u, 0), 30, 10);
    terBod(bod(u, 1), 30, 10);
    terBod(bod(u, 1), 10, 10);
    prompter.reset();
    prompter = std::make_unique<ui::ScriptedPrompter>([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
    ASSERT_TRUE(bod(u, 1)->Posun({20, 10}));
    bodyNaUsecich(u);
    EXPECT_EQ(xBodu(bod(u, 0)->GetVlastniUsek()), std::vector<double>{10});
    EXPECT_EQ(xBodu(bod(u, 1)->GetVlastniUsek()), std::vector<double>{10});
}

// A break point moved onto its neighbour would leave a section of no length between them:
// the move is refused and nothing changes.
TEST_F(PresunBodu, AMoveOntoANeighbourIsRefused)
{
    struct Pripad {
        int ktery;
        cad::Point2d kam;
    };
    const Pripad pripady[] = {{1, {0, 0}}, {1, {20.01, 0.02}}, {0, {10, 0}}, {2, {10.03, 0}}};
    for (const auto& p : pripady) {
        SCOPED_TRACE(testing::Message() << "point " << p.ktery << " to " << p.kam.x);
        SetUp();
        prompter->answer(ui::IdOk, false, L"Nelze posunout lomový bod na místo sousedního lomového bodu");
        EXPECT_FALSE(bod(a, std::size_t(p.ktery))->Posun(p.kam));
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_EQ(staniceniBodu(a), (std::vector<double>{0, 10, 20}));
        EXPECT_EQ(xBodu(a0->GetVlastniUsek()), (std::vector<double>{4, 8}));
        EXPECT_FALSE(projekt->IsModified());
    }

    // A connection moved with the point onto its own next point: refused as well.
    SetUp();
    CVyxPripojka* p = pripojka(s, L"P1");
    sLomy(p, {{10, 0}, {10, 5}, {14, 9}});
    a1->PridejPripojku(p);
    prompter->answer(POSUNOUT, false, L"V posunovaném bodě jsou přípojky")
        .answer(ui::IdOk, false, L"Nelze posunout lomový bod na místo sousedního lomového bodu");
    EXPECT_FALSE(a1->Posun(cad::Point2d(10, 5)));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_TRUE(stejne(bod(p, 0)->GetPoloha(), {10, 0}));
    EXPECT_TRUE(stejne(a1->GetPoloha(), {10, 0}));
}

TEST_F(PresunBodu, DegenerateSectionsAfterAMoveOrARemoval)
{
    // A point moved with its second terrain point: that point's own record moves too, and
    // its station follows.
    CVyxDruhyTerBod* druhy = a1->VytvorDruhyTerBod();
    EXPECT_TRUE(a1->Posun(cad::Point2d(14, 0)));
    EXPECT_TRUE(stejne(druhy->GetPoloha(), cad::Point2d(14, 0)));
    EXPECT_DOUBLE_EQ(druhy->GetStaniceni(), 14.0);

    // A route that turns back to its start: removing the turn leaves B0's section of zero
    // length; its terrain point has nowhere else to go and merges into B0, its connection
    // with it.
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 0}, {10, 0}, {0, 0}});
    CVyxTerBod* t5 = terBod(bod(b, 0), 5, 0);
    CVyxPripojka* p = pripojka(s, L"P1");
    sLomy(p, {{5, 0}, {5, -10}});
    t5->PridejPripojku(p);
    EXPECT_TRUE(b->OdstranLom(bod(b, 1)));
    EXPECT_EQ(bod(b, 0)->GetVlastniUsek()->GetPocetBodu(), 0u);
    EXPECT_DOUBLE_EQ(bod(b, 0)->GetVlastniUsek()->GetDelka(), 0.0);
    EXPECT_DOUBLE_EQ(b->GetKonecneStaniceni(), 0.0);
    EXPECT_EQ(p->GetBodNapojeni(), bod(b, 0));
    EXPECT_TRUE(stejne(bod(p, 0)->GetPoloha(), {0, 0}));

    // A terrain point of a section of zero length (a damaged file's) reads the start
    // level, not a division by zero.
    CVyxTrasa* c = sLomy(trasa(s, L"C"), {{0, 0}, {10, 0}});
    CVyxTerBod* t3 = terBod(bod(c, 0), 3, 0);
    bod(c, 1)->SetPoloha({0, 0});
    bod(c, 0)->NastavUlozeneVysky(250.0, N);
    bod(c, 1)->NastavUlozeneVysky(240.0, N);
    EXPECT_DOUBLE_EQ(bod(c, 0)->GetVlastniUsek()->GetDelka(), 0.0);
    EXPECT_DOUBLE_EQ(t3->GetNiveleta(true), 250.0);
}

TEST_F(PresunBodu, LabelBoundariesFollowTheChangeOfLength)
{
    // C0(0,0) C1(3,4) C2(6,0) C3(16,0): stations 0, 5, 10, 20. Straightening C1 to (3,0)
    // shortens the route by 4.
    CVyxTrasa* c = sLomy(trasa(s, L"C"), {{0, 0}, {3, 4}, {6, 0}, {16, 0}});
    auto& pas = c->GetSeznamUseku(0).GetHranice();
    for (double st : {7.0, 10.0, 12.0, 18.0})
        pas.emplace(st, nullptr);
    c->GetRez().m_LomySR = {{7.0, 1.0}, {10.0, 3.0}, {12.0, 2.0}};

    EXPECT_TRUE(bod(c, 1)->Posun(cad::Point2d(3, 0)));
    EXPECT_EQ(staniceniBodu(c), (std::vector<double>{0, 3, 6, 16}));
    // Inside the changed stretch: kept at the same share of its length (7 of 10 m, now 4.2
    // of 6 m); behind it: moved by the change. Those at C2, the point after the stretch, move
    // with it (a datum break snapped to it stays at it). The datum changes keep their order.
    EXPECT_EQ(hranice(c, 0), (std::vector<double>{0, 4.2, 6, 8, 14}));
    EXPECT_EQ(hranice(c, 1), (std::vector<double>{0}));
    EXPECT_EQ(c->GetRez().m_LomySR, (std::map<double, double>{{4.2, 1.0}, {6.0, 3.0}, {8.0, 2.0}}));

    // A removal at the end drops the boundaries and the datum changes of the last stretch,
    // which is gone; those at C2, where the route now ends, are not inside it.
    pas.emplace(10.0, nullptr);
    EXPECT_TRUE(c->OdstranLom(bod(c, 3)));
    EXPECT_EQ(hranice(c, 0), (std::vector<double>{0, 4.2, 6}));
    EXPECT_EQ(c->GetRez().m_LomySR, (std::map<double, double>{{4.2, 1.0}, {6.0, 3.0}}));
}

// Datum changes inside a stretch that gets shorter keep their order and stay on the route
// (each keeps its share of the stretch); the datum in force at every place after it is the
// one it had. Left at their stations, the change before the next point came after it and
// the one in a shortened last stretch lay beyond the route's end, lost from the drawing.
TEST_F(PresunBodu, DatumChangesInsideAChangedStretchKeepTheirShare)
{
    struct Pripad {
        const char* co;
        std::function<bool(CVyxTrasa*)> krok;
        std::map<double, double> zlomy;
    };
    const Pripad pripady[] = {
        // D0 (0,0) D1 (10,5) D2 (20,0) D3 (40,0): the first stretch 2 x sqrt(125) long, now 20.
        {"a bend straightened", [](CVyxTrasa* d) { return bod(d, 1)->Posun(cad::Point2d(10, 0)); },
         {{5.0 * 20.0 / (2.0 * std::sqrt(125.0)), 1.0}, {20.0, 3.0}, {35.0, 2.0}}},
        {"a bend removed", [](CVyxTrasa* d) { return d->OdstranLom(bod(d, 1)); },
         {{5.0 * 20.0 / (2.0 * std::sqrt(125.0)), 1.0}, {20.0, 3.0}, {35.0, 2.0}}},
        {"the last point moved back", [](CVyxTrasa* d) { return bod(d, 3)->Posun(cad::Point2d(30, 0)); },
         {{5.0, 1.0}, {2.0 * std::sqrt(125.0), 3.0}, {2.0 * std::sqrt(125.0) + 7.5, 2.0}}},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* d = sLomy(trasa(s, L"D" + std::to_wstring(++n)), {{0, 0}, {10, 5}, {20, 0}, {40, 0}});
        const double d2 = bod(d, 2)->GetStaniceni();
        d->GetRez().m_LomySR = {{5.0, 1.0}, {d2, 3.0}, {d2 + 15.0, 2.0}};
        ASSERT_TRUE(p.krok(d));
        const auto& zlomy = d->GetRez().m_LomySR;
        ASSERT_EQ(zlomy.size(), p.zlomy.size());
        for (auto it = zlomy.begin(), ot = p.zlomy.begin(); it != zlomy.end(); ++it, ++ot) {
            EXPECT_NEAR(it->first, ot->first, 1e-9);
            EXPECT_EQ(it->second, ot->second);
            EXPECT_LE(it->first, d->GetKonecneStaniceni());
        }
    }
}

// A point moved aside lengthens or shortens the stretch between its neighbours: the texts
// the user divided it with keep their shares of it. Removed, a surface or parcel boundary
// went without a word whenever a manhole moved a little.
TEST_F(PresunBodu, LabelBoundariesInsideAChangedStretchKeepTheirShare)
{
    CVyxTrasa* d = sLomy(trasa(s, L"D"), {{0, 0}, {10, 0}, {20, 0}});
    STblItem* asfalt = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"asfalt").first;
    STblItem* dlazba = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"dlažba").first;
    d->GetSeznamUseku(0).GetHranice()[0.0] = asfalt;
    d->GetSeznamUseku(0).PridejUsek(5.0, dlazba);
    d->GetSeznamUseku(0).PridejUsek(15.0, asfalt);
    EXPECT_TRUE(bod(d, 1)->Posun(cad::Point2d(10, 5)));
    const double delka = 2.0 * std::sqrt(125.0);
    ASSERT_NEAR(d->GetKonecneStaniceni(), delka, 1e-9);
    const std::vector<double> st = hranice(d, 0);
    ASSERT_EQ(st.size(), 3u);
    EXPECT_NEAR(st[1], 5.0 * delka / 20.0, 1e-9);
    EXPECT_NEAR(st[2], 15.0 * delka / 20.0, 1e-9);
    EXPECT_EQ(d->GetSeznamUseku(0).GetHranice().at(st[1]), dlazba);
    EXPECT_EQ(d->GetSeznamUseku(0).GetHranice().at(st[2]), asfalt);
}

// A point moved aside changes its two sections by different lengths: a boundary or datum
// change at the point stays at it, and the others keep their share of their own section.
// Kept at a share of both sections together, a parcel border at a manhole lay metres away
// from it after the manhole moved.
TEST_F(PresunBodu, BoundariesAtAMovedPointStayAtIt)
{
    CVyxTrasa* d = sLomy(trasa(s, L"D"), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    STblItem* asfalt = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"asfalt").first;
    STblItem* dlazba = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"dlažba").first;
    auto& pas = d->GetSeznamUseku(0).GetHranice();
    pas[0.0] = asfalt;
    pas.emplace(5.0, dlazba);
    pas.emplace(10.0, asfalt);
    pas.emplace(15.0, dlazba);
    pas.emplace(25.0, asfalt);
    d->GetRez().m_LomySR = {{10.0, 1.5}};

    EXPECT_TRUE(bod(d, 1)->Posun(cad::Point2d(15, 5)));
    const double d1 = std::sqrt(250.0), d2 = std::sqrt(50.0);
    ASSERT_NEAR(bod(d, 1)->GetStaniceni(), d1, 1e-9);
    ASSERT_NEAR(bod(d, 2)->GetStaniceni(), d1 + d2, 1e-9);
    const std::vector<double> st = hranice(d, 0);
    const std::vector<double> ocekavane{0.0, 0.5 * d1, d1, d1 + 0.5 * d2, d1 + d2 + 5.0};
    ASSERT_EQ(st.size(), ocekavane.size());
    for (std::size_t i = 0; i < st.size(); ++i)
        EXPECT_NEAR(st[i], ocekavane[i], 1e-9) << i;
    EXPECT_EQ(pas.at(d1), asfalt);
    EXPECT_EQ(pas.at(0.5 * d1), dlazba);
    ASSERT_EQ(d->GetRez().m_LomySR.size(), 1u);
    EXPECT_NEAR(d->GetRez().m_LomySR.begin()->first, d1, 1e-9);
}

// A stretch that gets thousands of times shorter (a far point removed, a point moved back
// from afar) brings a change that kept its share within a hair of a break point, where the
// changes are put exactly at the point: the datum at a point that kept its place changed
// (a change 2 m after a manhole came 0.01 mm after it and then stood at it). Each change
// stays between the points it lay between, and the datum at every point that stays is the
// one it had.
TEST_F(PresunBodu, ADatumChangeInAStretchThatShrinksStaysBetweenItsPoints)
{
    struct Pripad {
        const char* co;
        std::function<CVyxTrasa*(CVyxTrasa*)> postav;
        std::vector<double> zlomy;   // stations of the changes, each a step of 1, 2, 4, ...
        std::function<bool(CVyxTrasa*)> krok;
        std::size_t zmeneny;   // the point the step moves or removes
    };
    const Pripad pripady[] = {
        // D1 - D3 was 199,999 m through D2, is 1 m now.
        {"a far point removed",
         [](CVyxTrasa* t) { return sLomy(t, {{0, 0}, {10, 0}, {100010, 0}, {11, 0}, {11, 10}}); },
         {12.0, 10.0 + 199999.0 - 2.0},
         [](CVyxTrasa* d) { return d->OdstranLom(bod(d, 2)); },
         2},
        // D0 - D1 was 100,000 m, is 1 m now; D1 - D2 grows.
        {"a point moved back from afar",
         [](CVyxTrasa* t) { return sLomy(t, {{0, 0}, {100000, 0}, {100000, 10}, {100000, 20}}); },
         {2.0, 100000.0 - 2.0, 100002.0},
         [](CVyxTrasa* d) { return bod(d, 1)->Posun(cad::Point2d(1, 0)); },
         1},
    };
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* d = p.postav(trasa(s, L"D" + std::to_wstring(++n)));
        d->GetRez().m_dSR = 200.0;
        double krok = 1.0;
        for (double st : p.zlomy) {
            d->GetRez().m_LomySR[st] = krok;
            krok *= 2.0;
        }
        std::vector<CVyxLomBod*> body;
        std::vector<double> sr;
        for (std::size_t i = 0; i < d->GetLomy().size(); ++i) {
            body.push_back(bod(d, i));
            sr.push_back(d->GetRez().GetSR(bod(d, i)->GetStaniceni()));
        }
        ASSERT_TRUE(p.krok(d));
        ASSERT_EQ(d->GetRez().m_LomySR.size(), p.zlomy.size());
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (i == p.zmeneny)
                continue;
            EXPECT_DOUBLE_EQ(d->GetRez().GetSR(body[i]->GetStaniceni()), sr[i]) << "point " << i;
        }
        // No change at a station of a point: each lies strictly inside its stretch.
        for (const auto& [st, zmena] : d->GetRez().m_LomySR)
            for (const CVyxLomBod* b : d->GetLomy())
                EXPECT_GT(std::abs(st - b->GetStaniceni()), 1e-4) << "the change of " << zmena;
    }
}

// A point moved along the ellipse around its neighbours changes its station but not the
// route's length: what stands at it still follows it. Taken for a change of no length,
// the datum change and the boundary at the point stayed at its old station, 5 m off it.
TEST_F(PresunBodu, WhatStandsAtAPointMovedWithoutChangingTheLengthFollowsIt)
{
    const double a = std::sqrt(125.0);
    CVyxTrasa* d = sLomy(trasa(s, L"D"), {{0, 0}, {10, 5}, {20, 0}, {30, 0}});
    STblItem* asfalt = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"asfalt").first;
    STblItem* dlazba = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"dlažba").first;
    auto& pas = d->GetSeznamUseku(0).GetHranice();
    pas[0.0] = asfalt;
    pas.emplace(a, dlazba);
    d->GetRez().m_LomySR = {{a, 1.5}};
    const double delka = d->GetKonecneStaniceni();

    EXPECT_TRUE(bod(d, 1)->Posun(cad::Point2d(10.0 + 0.5 * a, 2.5 * std::sqrt(3.0))));
    ASSERT_NEAR(d->GetKonecneStaniceni(), delka, 1e-9);
    const double st = bod(d, 1)->GetStaniceni();
    ASSERT_NEAR(st, a + 5.0, 1e-9);
    ASSERT_EQ(d->GetRez().m_LomySR.size(), 1u);
    EXPECT_NEAR(d->GetRez().m_LomySR.begin()->first, st, 1e-9);
    EXPECT_DOUBLE_EQ(d->GetRez().GetSR(st), 1.5);
    const std::vector<double> hr = hranice(d, 0);
    ASSERT_EQ(hr.size(), 2u);
    EXPECT_NEAR(hr[1], st, 1e-9);
}

// A route left of no length (it turned back to its start and the turn was removed) with a
// datum change at its start: the end moved off the start carried the change along to the
// new end, and the whole route fell back to the base datum. The start's change stays.
TEST_F(PresunBodu, AnEndMovedOffTheStartLeavesTheStartsDatumChange)
{
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 0}, {10, 0}, {0, 0}});
    ASSERT_TRUE(b->OdstranLom(bod(b, 1)));
    ASSERT_DOUBLE_EQ(b->GetKonecneStaniceni(), 0.0);
    b->GetRez().m_dSR = 240.0;
    b->GetRez().m_LomySR = {{0.0, 243.0}};

    EXPECT_TRUE(bod(b, 1)->Posun(cad::Point2d(20, 0)));
    ASSERT_DOUBLE_EQ(b->GetKonecneStaniceni(), 20.0);
    EXPECT_EQ(b->GetRez().m_LomySR, (std::map<double, double>{{0.0, 243.0}}));
    EXPECT_DOUBLE_EQ(b->GetRez().GetSR(0.0), 483.0);
    EXPECT_DOUBLE_EQ(b->GetRez().GetSR(20.0), 483.0);
}

// A stretch much shorter than it was brings its boundaries closer than 5 cm, the least a
// list keeps between two: they keep their order and items, 5 cm apart, where the stretch
// holds them. Refused, a boundary went without a word and the box "Nelze přidat úsek
// kratší než 5 cm" came in the middle of the edit. Where the stretch holds fewer, the last
// ones stay (the interval that goes on after them) and the command line names the rest.
TEST_F(PresunBodu, BoundariesAShortenedStretchBringsTogetherStayFiveCentimetresApart)
{
    struct Pripad {
        const char* co;
        std::vector<cad::Point2d> body;
        std::function<bool(CVyxTrasa*)> krok;
        std::vector<double> hranice;   // after the start, the items in turn
        std::vector<std::size_t> zbude;   // those left after the start
        double od, po;                 // where they lie
    };
    const double bok = std::sqrt(125.0);
    const Pripad pripady[] = {
        // D1 to D3: 2 x 11.18 m, 10 m after the removal; 8 cm become 3.6 cm.
        {"a bend removed", {{0, 0}, {10, 0}, {15, 10}, {20, 0}, {30, 0}},
         [](CVyxTrasa* d) { return d->OdstranLom(bod(d, 2)); }, {15.0, 15.08, 15.16}, {0, 1, 2}, 12.2, 12.4},
        {"a bend moved in", {{0, 0}, {10, 0}, {15, 10}, {20, 0}, {30, 0}},
         [](CVyxTrasa* d) { return bod(d, 2)->Posun(cad::Point2d(15, 0)); }, {15.0, 15.08, 15.16}, {0, 1, 2}, 12.2, 12.4},
        // Metres apart in a stretch a thousand times shorter: they stay inside it.
        {"the first point moved near the second", {{-2000, 0}, {10, 0}, {20, 0}},
         [](CVyxTrasa* d) { return bod(d, 0)->Posun(cad::Point2d(8, 0)); }, {1995.0, 1998.0, 2001.0}, {0, 1, 2}, 0.0, 2.0},
        // 12 cm between D1's boundary and D3's hold one more: the last of the three.
        {"a stretch left too short", {{0, 0}, {10, 0}, {15, 10}, {10.12, 0}, {30, 0}},
         [](CVyxTrasa* d) { return d->OdstranLom(bod(d, 2)); }, {10.0, 15.0, 18.0, 21.0, 10.0 + bok + std::hypot(4.88, 10.0)},
         {0, 3, 4}, 10.0, 10.12},
        // 4.5 cm left of the first stretch: the interval from inside it goes on from the
        // start, the one after it 6.5 cm on.
        {"the first stretch left shorter than 5 cm", {{0, 0}, {10, 0}, {20, 0}},
         [](CVyxTrasa* d) { return bod(d, 0)->Posun(cad::Point2d(9.955, 0)); }, {5.0, 10.02}, {1}, 0.06, 0.07},
    };
    STblItem* polozky[] = {PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"asfalt").first,
                           PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"dlažba").first,
                           PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"beton").first};
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* d = trasa(s, L"D" + std::to_wstring(++n));
        for (const cad::Point2d& b : p.body)
            lom(d, b.x, b.y);
        auto& pas = d->GetSeznamUseku(0).GetHranice();
        std::vector<STblItem*> poradi;
        for (std::size_t i = 0; i < p.hranice.size(); ++i) {
            poradi.push_back(polozky[i % 3]);
            ASSERT_TRUE(pas.emplace(p.hranice[i], poradi.back()).second);
        }
        host.commandLine().clear();
        ASSERT_TRUE(p.krok(d));   // a box would throw: none is scripted
        ASSERT_EQ(pas.size(), 1 + p.zbude.size());
        const bool vsechny = p.zbude.size() == p.hranice.size();
        std::vector<STblItem*> ted, ocekavane;
        for (auto it = std::next(pas.begin()); it != pas.end(); ++it)
            ted.push_back(it->second);
        for (std::size_t i : p.zbude)
            ocekavane.push_back(poradi[i]);
        EXPECT_EQ(ted, ocekavane);
        double predchozi = pas.begin()->first;
        for (auto it = std::next(pas.begin()); it != pas.end(); ++it) {
            EXPECT_GE(it->first, p.od - 1e-9);
            EXPECT_LE(it->first, p.po + 1e-9);
            EXPECT_GT(it->first - predchozi, MensiStaniceni::TOLERANCE);
            predchozi = it->first;
        }
        EXPECT_EQ(host.commandLine().text().find(L"rozhraní") != std::wstring::npos, !vsechny)
            << os::toUtf8(host.commandLine().text());
    }
}

// A point in line removed, or moved along its line, leaves the route as long as it was:
// every label boundary and datum change stays where it was.
TEST_F(PresunBodu, RemovingOrMovingAPointInLineKeepsTheLabelBoundaries)
{
    struct Case {
        const char* co;
        std::function<bool(CVyxTrasa*)> krok;
    };
    const Case cases[] = {
        {"removed", [](CVyxTrasa* d) { return d->OdstranLom(bod(d, 1)); }},
        {"moved along the line", [](CVyxTrasa* d) { return bod(d, 1)->Posun(cad::Point2d(12, 0)); }},
        {"moved back along the line", [](CVyxTrasa* d) { return bod(d, 2)->Posun(cad::Point2d(13, 0)); }},
    };
    int i = 0;
    for (const Case& c : cases) {
        CVyxTrasa* d = sLomy(trasa(s, L"D" + std::to_wstring(++i)), {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
        d->GetSeznamUseku(0).GetHranice().emplace(15.0, nullptr);
        d->GetSeznamUseku(1).GetHranice().emplace(5.0, nullptr);
        d->GetRez().m_LomySR = {{5.0, 1.0}, {15.0, 2.0}};
        ASSERT_TRUE(c.krok(d)) << c.co;
        EXPECT_DOUBLE_EQ(d->GetKonecneStaniceni(), 30.0) << c.co;
        EXPECT_EQ(hranice(d, 0), (std::vector<double>{0, 15})) << c.co;
        EXPECT_EQ(hranice(d, 1), (std::vector<double>{0, 5})) << c.co;
        EXPECT_EQ(d->GetRez().m_LomySR, (std::map<double, double>{{5.0, 1.0}, {15.0, 2.0}})) << c.co;
    }
}

// A list whose boundaries all lie inside a stretch that goes (a file's list without a start
// boundary) keeps its last one, moved to the stretch's start with the label of what
// follows: removing the last boundary threw, and with it the open's repair of the file.
TEST_F(PresunBodu, RemovingTheFirstPointKeepsOneBoundaryOfAListWithoutAStart)
{
    CVyxTrasa* d = sLomy(trasa(s, L"D"), {{0, 0}, {10, 0}, {20, 0}});
    STblItem* asfalt = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"asfalt").first;
    STblItem* dlazba = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"dlažba").first;
    auto& pas = d->GetSeznamUseku(0).GetHranice();
    pas.clear();
    pas.emplace(3.0, asfalt);
    pas.emplace(6.0, dlazba);

    ASSERT_TRUE(d->OdstranLom(bod(d, 0)));
    EXPECT_DOUBLE_EQ(d->GetKonecneStaniceni(), 10.0);
    EXPECT_EQ(hranice(d, 0), (std::vector<double>{0}));
    EXPECT_EQ(pas.at(0.0), dlazba);
    EXPECT_EQ(hranice(d, 1), (std::vector<double>{0}));
}

// A stretch that goes while points follow it (the first point removed, or the point where
// the route turns back, its neighbours meeting at one station): the interval that started
// inside it or at its end labels what follows from the stretch's place on. Removed, or
// refused on the boundary already there, the text the user gave the rest of the route went
// without a word and the gone stretch's text went on in its place.
TEST_F(PresunBodu, AnIntervalStartingInAStretchThatGoesStaysInForceAfterIt)
{
    struct Pripad {
        const char* co;
        std::vector<cad::Point2d> body;
        std::size_t odstranit;
        std::vector<std::pair<double, bool>> hranice;   // station, the second item (else the first)
        std::vector<std::pair<double, bool>> zbude;
    };
    const Pripad pripady[] = {
        {"the first point, an interval from the second", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 0,
         {{0, false}, {10, true}, {20, false}}, {{0, true}, {10, false}}},
        {"the first point, an interval from inside its section", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 0,
         {{0, false}, {5, true}, {15, false}}, {{0, true}, {5, false}}},
        {"the point where the route turns back", {{0, 0}, {10, 0}, {20, 0}, {10, 0}, {0, 0}}, 2,
         {{0, false}, {20, true}}, {{0, false}, {10, true}}},
        {"the point where the route turns back, intervals on both sides of it", {{0, 0}, {10, 0}, {20, 0}, {10, 0}, {0, 0}},
         2, {{0, false}, {15, true}, {25, false}}, {{0, false}, {10, false}}},
    };
    STblItem* polozky[] = {PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"asfalt").first,
                           PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[0], L"dlažba").first};
    int n = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        CVyxTrasa* d = trasa(s, L"D" + std::to_wstring(++n));
        for (const cad::Point2d& b : p.body)
            lom(d, b.x, b.y);
        auto& pas = d->GetSeznamUseku(0).GetHranice();
        pas.clear();
        for (const auto& [st, druha] : p.hranice)
            pas.emplace(st, polozky[druha ? 1 : 0]);
        ASSERT_TRUE(d->OdstranLom(bod(d, p.odstranit)));
        std::vector<std::pair<double, STblItem*>> ocekavane, ted(pas.begin(), pas.end());
        for (const auto& [st, druha] : p.zbude)
            ocekavane.emplace_back(st, polozky[druha ? 1 : 0]);
        EXPECT_EQ(ted, ocekavane);
    }
}

TEST_F(PresunBodu, NewPositionPickedInTheDrawingKeepsTheHeights)
{
    modeltest::FakeHlavniDialog dialog;
    CVyxTer* cil = projekt->GetTer(cad::Point2d(10, 5));
    cil->SetVyska(1, 95, TER_INTERPOLACE);
    // Typed heights on either side: the interpolated one carried is derived again there.
    a0->NastavTeren(1, 99, TER_UZIVATEL);
    a2->NastavTeren(1, 99, TER_UZIVATEL);

    CVyxTer* ter = a1->GetTer();
    ter->SetVyska(0, 100, TER_UZIVATEL);
    ter->SetVyska(1, 99, TER_INTERPOLACE);
    ter->SetVyska(2, -1000, TER_ZADNA);
    ter->SetVyska(3, 88, TER_ZADNA);   // a height without origin: a user one

    host.editor().script().point(10, 5);
    CVyxTer* novy = a1->ZadejNovouPolohu();
    ASSERT_EQ(novy, cil);
    EXPECT_EQ(a1->GetTer(), cil);
    const std::pair<double, int32_t> ocekavane[] = {{100, 4}, {99, 1}, {-1000, 0}, {88, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(cil->GetVyska(i), ocekavane[i].first) << i;
        EXPECT_EQ(cil->GetPriznak(i), ocekavane[i].second) << i;
    }
    EXPECT_EQ(dialog.volani, (std::vector<std::wstring>{L"editor", L"navrat"}));
    const auto& dotazy = host.editor().script().requests();
    ASSERT_FALSE(dotazy.empty());
    EXPECT_EQ(dotazy.back().prompt,
              L"\nZadej novou polohu bodu pro trasu A, lomový bod Ša1 (Esc - ponechat tak, jak je): ");
}

// Heights typed at the picked place already (a user terrain point there, another route's
// break point on the record) stay: a layer the moved point has no height in leaves them, and
// where both differ the place keeps its own and the command line names the moved point's
// value dropped. The design wrote every layer, -1000 included, over them without a word.
TEST_F(PresunBodu, NewPositionPickedInTheDrawingKeepsTheHeightsTypedThere)
{
    modeltest::FakeHlavniDialog dialog;
    CVyxTrasa* jina = sLomy(trasa(s, L"J"), {{10, 5}, {10, 15}});
    CVyxTer* cil = bod(jina, 0)->GetTer();
    cil->SetVyska(0, 250, TER_UZIVATEL);
    cil->SetVyska(1, 249, TER_UZIVATEL);
    cil->SetVyska(2, 248, TER_UZIVATEL);
    cil->SetVyska(3, 90, TER_INTERPOLACE);

    CVyxTer* ter = a1->GetTer();
    ter->SetVyska(0, 251, TER_UZIVATEL);   // differs: dropped, named
    ter->SetVyska(1, 249, TER_UZIVATEL);   // the same: nothing to say
    ter->SetVyska(2, -1000, TER_ZADNA);    // none: the place's stays
    ter->SetVyska(3, 88, TER_UZIVATEL);    // over an interpolated one: written
    host.commandLine().clear();

    host.editor().script().point(10, 5);
    ASSERT_EQ(a1->ZadejNovouPolohu(), cil);
    const std::pair<double, int32_t> ocekavane[] = {{250, 4}, {249, 4}, {248, 4}, {88, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(cil->GetVyska(i), ocekavane[i].first) << i;
        EXPECT_EQ(cil->GetPriznak(i), ocekavane[i].second) << i;
    }
    EXPECT_DOUBLE_EQ(bod(jina, 0)->GetVyskaTerenu(0), 250.0);
    const std::wstring radek = host.commandLine().text();
    EXPECT_NE(radek.find(L"\nLomový bod Ša1 trasy A byl posunut na místo s vlastními výškami terénu, které zůstaly; "
                         L"tyto výšky posunutého bodu byly zrušeny: výška terénu PT 251.00."),
              std::wstring::npos)
        << os::toUtf8(radek);
}

// A point past its route's last typed height holds there the height another route derives
// on the record they share. Placed anew, it carries that height to the new place, where its
// own route has no typed height after it: the height goes, and the other route keeps its
// own. Only interpolated again, the point kept a height nothing of its route anchored.
TEST_F(PresunBodu, NewPositionPickedInTheDrawingKeepsNoDerivedHeightWithoutAnAnchor)
{
    modeltest::FakeHlavniDialog dialog;
    CVyxTrasa* jina = sLomy(trasa(s, L"J"), {{10, -10}, {10, 0}, {10, 10}});
    ASSERT_EQ(bod(jina, 1)->GetTer(), a1->GetTer());
    a0->NastavTeren(0, 250, TER_UZIVATEL);
    bod(jina, 0)->NastavTeren(0, 249, TER_UZIVATEL);
    bod(jina, 2)->NastavTeren(0, 251, TER_UZIVATEL);
    jina->PrepocitejTereny(0);
    a->PrepocitejTereny(0);
    ASSERT_EQ(a1->GetPriznakTerenu(0), TER_INTERPOLACE);
    ASSERT_DOUBLE_EQ(a1->GetVyskaTerenu(0), 250.0);

    host.editor().script().point(10, 5);
    ASSERT_NE(a1->ZadejNovouPolohu(), nullptr);
    ASSERT_TRUE(stejne(a1->GetPoloha(), cad::Point2d(10, 5)));
    EXPECT_EQ(a1->GetVyskaTerenu(0), NEZADANO);
    EXPECT_EQ(a1->GetPriznakTerenu(0), TER_ZADNA);
    EXPECT_DOUBLE_EQ(bod(jina, 1)->GetVyskaTerenu(0), 250.0);
    EXPECT_EQ(bod(jina, 1)->GetPriznakTerenu(0), TER_INTERPOLACE);
    EXPECT_EQ(a0->GetVyskaTerenu(0), 250.0);
}

TEST_F(PresunBodu, ThePointIsShownWhileItsNewPositionIsPicked)
{
    // What the drawing shows when the prompt asks: the route highlighted, the square on the
    // point, the view and the cursor on it.
    struct Pohled : host::InputSource {
        host::Host& h;
        std::size_t ramecky = 0, polylinie = 0, prechodne = 0;
        cad::Point2d stredRamecku, kurzor;
        std::optional<host::Point3d> zoom;
        explicit Pohled(host::Host& host) : h(host) {}
        std::optional<host::Answer> next(const host::InputRequest& pozadavek) override
        {
            ramecky = DocasneRamecky.size();
            if (ramecky)
                stredRamecku = DocasneRamecky.back().Stred;
            polylinie = DocasnePolylinie.size();
            prechodne = h.transients().shown().size();
            kurzor = h.editor().cursorPosition();
            const auto zoomy = h.graphicsLog().eventsOf(host::GraphicsEvent::Kind::Zoom);
            if (!zoomy.empty())
                zoom = zoomy.back().point;
            return h.editor().script().next(pozadavek);
        }
    } pohled(host);
    modeltest::FakeHlavniDialog dialog;
    host.graphicsLog().clear();
    host.editor().setInput(&pohled);
    host.editor().script().point(12, 0);
    EXPECT_NE(a1->ZadejNovouPolohu(), nullptr);
    host.editor().setInput(nullptr);

    EXPECT_EQ(pohled.ramecky, 1u);
    EXPECT_TRUE(stejne(pohled.stredRamecku, cad::Point2d(10, 0)));
    EXPECT_EQ(pohled.polylinie, 1u) << "the route is highlighted";
    EXPECT_GE(pohled.prechodne, 2u);
    ASSERT_TRUE(pohled.zoom.has_value());
    EXPECT_NEAR(pohled.zoom->x, 10.0, 1e-9);
    EXPECT_NEAR(pohled.zoom->y, 0.0, 1e-9);
    // The cursor is on the point: the view's centre after the zoom.
    EXPECT_EQ(pohled.kurzor, cad::Point2d(800, 450));
    EXPECT_TRUE(stejne(a1->GetPoloha(), cad::Point2d(12, 0)));
}

TEST_F(PresunBodu, EscapeOrEnterKeepsThePoint)
{
    for (const host::Answer& odpoved : {host::Answer::cancel(), host::Answer::enter()}) {
        modeltest::FakeHlavniDialog dialog;
        host.editor().script().push(odpoved);
        EXPECT_EQ(a1->ZadejNovouPolohu(), nullptr);
        EXPECT_TRUE(stejne(a1->GetPoloha(), cad::Point2d(10, 0)));
        EXPECT_EQ(xBodu(a0->GetVlastniUsek()), (std::vector<double>{4, 8}));
        EXPECT_EQ(dialog.volani, (std::vector<std::wstring>{L"editor", L"navrat"}));
        EXPECT_EQ(projekt->GetZmeny() & 0x7F, 0u);
    }
}

TEST_F(PresunBodu, AnErrorDuringTheMoveStillReturnsToTheDialog)
{
    // A connection without points joined at the point: moving it fails before anything moves.
    modeltest::FakeHlavniDialog dialog;
    CVyxPripojka* prazdna = pripojka(s, L"P1");
    a1->PridejPripojku(prazdna);
    host.editor().script().point(12, 0);
    prompter->answer(POSUNOUT, false, L"V posunovaném bodě jsou přípojky");
    EXPECT_EQ(zpravaVyjimky([&] { a1->ZadejNovouPolohu(); }), "Vector je prázdný, nelze vrátit prvek");
    EXPECT_EQ(dialog.volani, (std::vector<std::wstring>{L"editor", L"navrat"}));
    EXPECT_TRUE(stejne(a1->GetPoloha(), cad::Point2d(10, 0)));
    EXPECT_EQ(xBodu(a0->GetVlastniUsek()), (std::vector<double>{4, 8}));
}

TEST_F(PresunBodu, DeclinedMoveInTheDrawingKeepsEverything)
{
    // The picked position is declined at the question: the point stays with its heights.
    modeltest::FakeHlavniDialog dialog;
    CVyxPripojka* p = pripojka(s, L"P1");
    lom(p, 10, 0);
    lom(p, 10, -10);
    a1->PridejPripojku(p);
    a1->GetTer()->SetVyska(0, 100, TER_INTERPOLACE);
    projekt->ClearModified(0xFFFFFFFF);
    host.editor().script().point(12, 0);
    prompter->answer(NEPOSUNOVAT);
    EXPECT_EQ(a1->ZadejNovouPolohu(), a1->GetTer());
    EXPECT_TRUE(stejne(a1->GetPoloha(), cad::Point2d(10, 0)));
    EXPECT_EQ(a1->GetPriznakTerenu(0), TER_INTERPOLACE);
    EXPECT_DOUBLE_EQ(a1->GetVyskaTerenu(0), 100.0);
    EXPECT_EQ(projekt->GetZmeny() & 0x7F, 0u);
    EXPECT_EQ(dialog.volani, (std::vector<std::wstring>{L"editor", L"navrat"}));
}

TEST_F(PresunBodu, AddingAUserTerrainPointOnTheSection)
{
    struct Pripad {
        cad::Point2d kde;
        int32_t typ;          // the terrain point there before (0: none)
        const wchar_t* zprava;
        int32_t typPotom;
        bool zmena;           // the project has a change to save afterwards (the type is saved)
    };
    const Pripad pripady[] = {
        {{6, 0}, 0, nullptr, TYP_BODU_UZIVATEL, true},
        {{4, 0}, TYP_BODU_UZIVATEL, L"Ukázaný bod již existuje", TYP_BODU_UZIVATEL, false},
        {{4, 0}, TYP_BODU_AUTOMATICKY,
         L"Ukázaný bod již existuje - v místě křížení, přípojky nebo lomu SR.\nBude převeden na uživatelský terénní bod ",
         TYP_BODU_AUTOMATICKY | TYP_BODU_UZIVATEL, true},
        {{4, 0}, 0x08,
         L"Ukázaný bod již existuje - byl založen v rámci načítání vrstevnic.\nBude převeden na uživatelský terénní bod ",
         TYP_BODU_UZIVATEL, true},
        {{0, 0}, 0, L"Ukázaný bod již existuje", 0, false},   // the break point itself
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(testing::Message() << "at " << p.kde.x << " type " << p.typ);
        SetUp();
        host.commandLine().clear();
        if (p.typ)
            t4->SetTypBodu(p.typ);
        if (p.zprava)
            prompter->answer(ui::IdOk, false, p.zprava);
        projekt->ClearModified(0xFFFFFFFF);
        a0->PridejTerBodNaUsek(p.kde);
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        EXPECT_EQ((projekt->GetZmeny() & 0x7F) != 0, p.zmena);
        if (!p.zprava) {
            EXPECT_EQ(host.commandLine().text(), L"\nByl přidán bod na úsek do lomu Ša0");
            EXPECT_EQ(xBodu(a0->GetVlastniUsek()), (std::vector<double>{4, 6, 8}));
        } else if (p.kde.x == 4) {
            EXPECT_EQ(t4->GetTypBodu(), p.typPotom);
            EXPECT_EQ(a0->GetVlastniUsek()->GetPocetBodu(), 2u);
        }
    }
}

// A point moved along the line past its neighbour: the route then turns back at one of
// them, and every terrain point still stands on its own section.
TEST_F(PresunBodu, APointMovedPastItsNeighbourKeepsTheTerrainPointsOnTheirSections)
{
    struct Pripad {
        const char* co;
        int ktery;
        cad::Point2d kam;
    };
    const Pripad pripady[] = {
        {"an inner point past the end", 1, {30, 0}},
        {"an inner point back past the start", 1, {-5, 0}},
        {"the start past the next point", 0, {15, 0}},
        {"the end back past the previous point", 2, {5, 0}},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.co);
        SetUp();
        prompter.reset();
        prompter = std::make_unique<ui::ScriptedPrompter>([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
        ASSERT_TRUE(bod(a, std::size_t(p.ktery))->Posun(p.kam));
        EXPECT_TRUE(stejne(bod(a, std::size_t(p.ktery))->GetPoloha(), p.kam));
        bodyNaUsecich(a);
        double staniceni = -1.0;
        for (const CVyxLomBod* lom : a->GetLomy()) {
            EXPECT_GT(lom->GetStaniceni(), staniceni);
            staniceni = lom->GetStaniceni();
        }
    }
}

// The last point removed: its section's terrain points merge into the new end with the
// fittings and gate valves they carry. A fitting alike with the end's own merges into it and
// valves on one side become one; another fitting is named as dropped.
TEST_F(PresunBodu, TheLastPointRemovedMergesTheFittingsOfItsSectionIntoTheNewEnd)
{
    auto kovani = [](CVyxBod* b, uint32_t armatura, bool pred, bool za) {
        CVyxKovani* k = b->VytvorKovani();
        k->m_nArmatura = armatura;
        k->m_bSoupePred = pred;
        k->m_bSoupeZa = za;
    };
    kovani(a1, ARMATURA_VZDUSNIK, true, false);
    kovani(t12, ARMATURA_VZDUSNIK, true, true);
    kovani(t16, ARMATURA_HYDRANT_PODZEMNI, false, false);
    host.commandLine().clear();

    EXPECT_TRUE(a->OdstranLom(a2));
    ASSERT_EQ(a->GetLomy().size(), 2u);
    ASSERT_NE(a1->GetKovani(), nullptr);
    EXPECT_EQ(a1->GetKovani()->m_nArmatura, uint32_t(ARMATURA_VZDUSNIK));
    EXPECT_TRUE(a1->GetKovani()->m_bSoupePred);
    const std::wstring radek = host.commandLine().text();
    EXPECT_NE(radek.find(L"armatura"), std::wstring::npos) << os::toUtf8(radek);
}

// A first point moved to a place without heights takes no derived height along: what its
// derived height anchored up to the first typed one has no anchor before it and goes.
TEST_F(PresunBodu, AStartMovedWithoutItsDerivedHeightLeavesNoneDerivedBeforeTheFirstTypedOne)
{
    for (const cad::Point2d kam : {cad::Point2d(-5, 0), cad::Point2d(2, 0), cad::Point2d(0, 5)}) {
        SCOPED_TRACE(std::to_string(kam.x) + "," + std::to_string(kam.y));
        // The case's route alone: one at the same places would share its records.
        projekt->SmazPotomka(s);
        SetUp();
        a0->NastavTeren(0, 250.0, TER_INTERPOLACE);
        a2->NastavTeren(0, 252.0, TER_UZIVATEL);
        a->InterpolujTereny(0);
        ASSERT_DOUBLE_EQ(t4->GetVyskaTerenu(0), 250.4);
        ASSERT_EQ(a1->GetPriznakTerenu(0), TER_INTERPOLACE);

        ASSERT_TRUE(a0->Posun(kam));
        ASSERT_EQ(a0->GetVyskaTerenu(0), NEZADANO);
        std::vector<const CVyxBod*> pred{a1};
        for (const CVyxLomBod* lom : {a0, a1})
            for (const CVyxTerBod* tb : lom->GetVlastniUsek()->GetBody())
                pred.push_back(tb);
        for (const CVyxBod* b : pred) {
            EXPECT_EQ(b->GetVyskaTerenu(0), NEZADANO) << b->GetPoloha().x;
            EXPECT_EQ(b->GetPriznakTerenu(0), TER_ZADNA) << b->GetPoloha().x;
        }
        EXPECT_EQ(a2->GetVyskaTerenu(0), 252.0);
    }
}

// Removing a point in line whose next point lies within the tolerance of the line but turns
// the section a little: a terrain point near the tolerance off the old course lay 4.9 cm
// off the new one (the next open deleted it). Such points are laid onto the course as it
// runs now, as a move along the line does.
TEST_F(PresunBodu, RemovingAPointInLineKeepsTheTerrainPointsOnTheSectionItTurns)
{
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 0}, {10, 0}, {20, 0.039}});
    CVyxTerBod* tb = terBod(bod(b, 1), 15, -0.02);
    ASSERT_NE(tb, nullptr);
    tb->NastavTeren(0, 250, TER_UZIVATEL);
    EXPECT_TRUE(b->OdstranLom(bod(b, 1)));
    const CVyxUsek* usek = bod(b, 0)->GetVlastniUsek();
    ASSERT_NE(usek, nullptr);
    ASSERT_EQ(usek->GetBody().size(), 1u);
    const CVyxTerBod* zbyl = *usek->GetBody().begin();
    const cad::Point2d a = bod(b, 0)->GetPoloha(), z = bod(b, 1)->GetPoloha(), p = zbyl->GetPoloha();
    const cad::Vector2d smer = z - a;
    EXPECT_LE(std::fabs((p - a).cross(smer)) / smer.length(), TOLERANCE_BODU);
    EXPECT_DOUBLE_EQ(zbyl->GetVyskaTerenu(0), 250.0);
}
