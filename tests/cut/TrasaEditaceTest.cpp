// Editing a route's break points in the drawing, driven through the host's scripted
// editor: insertion by stationing in the drawn profile (with each refusal), the terrain
// points and material after an insertion, and the hand-over to the drawing around an
// operation that fails.
#include "EditaceFixture.h"

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxTer.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <cmath>
#include <iterator>

using namespace editacetest;

namespace {

class TrasaEditace : public EditaceTest {
protected:
    TrasaEditace()
    {
        s = sit(SIT_KAN_SPL, 0, L"Kanalizace");
        a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
        a->GetRez().m_ZakladniBod = cad::Point2d(1000, 0);
        projekt->ClearModified(0xFFFFFFFF);
    }

    // Where a break point stands in the drawn profile.
    cad::Point2d vRezu(std::size_t i)
    {
        std::vector<KandidatMonitoru> k;
        a->SeznamBoduVRezu(k);
        return k.at(i).bod;
    }

    CVyxSit* s = nullptr;
    CVyxTrasa* a = nullptr;
};

} // namespace

TEST_F(TrasaEditace, StationingCountsFromTheStartOrFromThePickedBreak)
{
    // Enter takes the start; a pick in the profile takes the break point under it, also
    // after an insertion moved the candidates' order.
    vstup().enter().text(L"5");
    const cad::Point2d druhy = vRezu(1);
    vstup().point(druhy.x + 0.3, druhy.y - 0.2).text(L"-3").cancel();
    CVyxLomBod* posledni = nullptr;
    EXPECT_TRUE(VeVykresu([&] { return a->VlozLomStanicenim(posledni); }));
    EXPECT_EQ(staniceni(a), (std::vector<double>{0, 5, 7, 10, 20}));
    ASSERT_NE(posledni, nullptr);
    EXPECT_DOUBLE_EQ(posledni->GetStaniceni(), 7.0);
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(pocetVyzev(L"\nVyber bod, od kterého budete zadávat vzdálenost <Enter - počátek>:"), 3u);
    EXPECT_EQ(pocetVyzev(L"\nZadejte vzdálenost staničení (doprava +, doleva -) [m] (min. 0.1 m):"), 2u);
    // Each new point was offered a name; the route changed its structure.
    EXPECT_EQ(std::count(dialog.volani.begin(), dialog.volani.end(), L"jmeno Zadej vlastní jméno lomového bodu"), 2);
    EXPECT_EQ(dialog.volani.front(), L"editor");
    EXPECT_EQ(dialog.volani.back(), L"navrat slot 0");
    EXPECT_NE(a->GetZmeny() & ZMENA_STRUKTURA, 0u);
    // The break points were offered where the profile shows them, with their labels.
    const auto kresby = kresbyMonitoru();
    ASSERT_FALSE(kresby.empty());
    EXPECT_EQ(host.editor().statusText(-1), L"Ša2 - 10.00");
}

TEST_F(TrasaEditace, StationingRefusesDistancesOffTheRouteOrAtABreak)
{
    struct Pripad {
        int zaklad;  // -1 Enter (the start), else the break point picked in the profile
        const wchar_t* vzdalenost;
        const wchar_t* zprava;
    };
    const wchar_t* MIMO = L"Zadané staničení jaksi vychází mimo trasu nebo je menší než 10 cm\nnový lomový bod nelze přidat";
    const wchar_t* V_LOMU = L"Zadané staničení je v existujícím lomu nebo těsně u něj (< 10 cm)\nnový lomový bod nelze přidat";
    const Pripad pripady[] = {
        {-1, L"0.09", MIMO},  {1, L"-0.09", MIMO},  {-1, L"20.5", MIMO},  {1, L"-10.01", MIMO},
        {-1, L"20", V_LOMU},  {-1, L"9.95", V_LOMU}, {2, L"-9.92", V_LOMU}, {1, L"0.15", nullptr},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(testing::Message() << p.zaklad << " " << std::string(p.vzdalenost, p.vzdalenost + wcslen(p.vzdalenost)));
        vstup().clear();
        const std::vector<double> pred = staniceni(a);
        if (p.zaklad < 0) {
            vstup().enter();
        } else {
            const cad::Point2d b = vRezu(std::size_t(p.zaklad));
            vstup().point(b.x, b.y);
        }
        vstup().text(p.vzdalenost).cancel();
        if (p.zprava)
            prompter->answer(ui::IdOk, false, p.zprava);
        CVyxLomBod* posledni = nullptr;
        const bool vlozeno = a->VlozLomStanicenim(posledni);
        EXPECT_EQ(vlozeno, p.zprava == nullptr);
        EXPECT_EQ(prompter->pendingAnswers(), 0u);
        if (p.zprava) {
            EXPECT_EQ(staniceni(a), pred);
        }
        EXPECT_TRUE(vstup().empty());
    }
    // The one accepted case: 0.15 m after the middle break point.
    EXPECT_EQ(staniceni(a), (std::vector<double>{0, 10, 10.15, 20}));
}

// A break point without a level stands on the datum line of its station, where the
// profile shows its column; its neighbours have levels. A pick there takes it as the base.
TEST_F(TrasaEditace, ABreakWithoutALevelIsPickedOnTheDatumLine)
{
    bod(a, 0)->NastavNiveletu(200.0, false, false, true);
    bod(a, 2)->NastavNiveletu(201.0, false, false, true);
    const CVyxRez& rez = a->GetRez();
    int pasy = 1;
    for (uint32_t bit : {0x8u, 0x10u, 0x20u})
        pasy += (rez.m_uPriznaky & bit) ? 1 : 0;
    const double datum = rez.m_ZakladniBod.y + 15.0 + 5.0 * pasy;
    const cad::Point2d stred = vRezu(1);
    EXPECT_DOUBLE_EQ(stred.y, datum);
    vstup().point(stred.x + 0.2, datum + 0.5).text(L"3").cancel();
    CVyxLomBod* posledni = nullptr;
    EXPECT_TRUE(VeVykresu([&] { return a->VlozLomStanicenim(posledni); }));
    EXPECT_EQ(staniceni(a), (std::vector<double>{0, 10, 13, 20}));
}

TEST_F(TrasaEditace, CancelAtEitherStationingPromptLeavesTheProjectAsItWas)
{
    const std::string pred = obraz();
    for (int kde = 0; kde < 2; ++kde) {
        vstup().clear();
        if (kde == 1)
            vstup().enter();
        vstup().cancel();
        CVyxLomBod* posledni = nullptr;
        EXPECT_FALSE(VeVykresu([&] { return a->VlozLomStanicenim(posledni); }));
        EXPECT_EQ(posledni, nullptr);
        EXPECT_EQ(obraz(), pred) << kde;
    }
    EXPECT_EQ(projekt->GetZmeny() & ZMENA_NEULOZENO, 0u);
}

TEST_F(TrasaEditace, AFailureInsideStationingTakesControlBackAndPassesTheError)
{
    // The script runs dry at the distance prompt: the error reaches the page and the
    // dialog got its windows back before.
    vstup().enter();
    CVyxLomBod* posledni = nullptr;
    EXPECT_ANY_THROW(a->VlozLomStanicenim(posledni));
    EXPECT_EQ(dialog.volani, (std::vector<std::wstring>{L"navrat"}));
    EXPECT_EQ(host::currentDocument().monitors().size(), 0u);
}

TEST_F(TrasaEditace, TerrainPointsAfterAnInsertionFollowTheBend)
{
    // On the straight line the points beyond the new break go to its section where they
    // are. A real bend lays the points of the old section onto the two new ones at their
    // share of the way (0.2 and 0.8 of it here, the new way 2 x sqrt(34) long).
    struct Pripad {
        cad::Point2d novy;
        std::vector<cad::Point2d> predchozi, novySek;
    };
    const double y = 3.0 * (0.2 * 2 * std::sqrt(34.0)) / std::sqrt(34.0);
    const Pripad pripady[] = {{{15, 0}, {{12, 0}}, {{18, 0}}}, {{15, 3}, {{12, y}}, {{18, y}}}};
    int k = 0;
    for (const Pripad& p : pripady) {
        CVyxTrasa* t = sLomy(trasa(s, L"B" + std::to_wstring(++k)), {{10, 0}, {20, 0}});
        CVyxLomBod* zacatek = t->GetLomy().front();
        terBod(zacatek, 12, 0);
        terBod(zacatek, 18, 0);
        auto nove = t->VlozLomZa(t->GetLomy().begin(), p.novy);
        t->UpravBodyPoVlozeniLomu(nove);
        auto polohyBodu = [](const CVyxUsek* usek) {
            std::vector<cad::Point2d> v;
            for (const CVyxTerBod* b : usek->GetBody())
                v.push_back(b->GetPoloha());
            return v;
        };
        const auto pred = polohyBodu(zacatek->GetVlastniUsek());
        const auto za = polohyBodu((*nove)->GetVlastniUsek());
        ASSERT_EQ(pred.size(), p.predchozi.size()) << p.novy.y;
        ASSERT_EQ(za.size(), p.novySek.size()) << p.novy.y;
        for (std::size_t i = 0; i < pred.size(); ++i)
            EXPECT_TRUE(stejne(pred[i], p.predchozi[i])) << p.novy.y << ": " << pred[i].x << "," << pred[i].y;
        for (std::size_t i = 0; i < za.size(); ++i)
            EXPECT_TRUE(stejne(za[i], p.novySek[i])) << p.novy.y << ": " << za[i].x << "," << za[i].y;
    }
}

// A break 0.9 m aside in the middle of 100 m: within the angle the direction test allows,
// still a bend. Taken as in line, the points stayed on the old line, 0.36 m off the new
// sections.
TEST_F(TrasaEditace, TerrainPointsFollowABendALittleAside)
{
    CVyxTrasa* t = sLomy(trasa(s, L"Mírný"), {{0, 0}, {100, 0}});
    CVyxLomBod* zacatek = t->GetLomy().front();
    terBod(zacatek, 20, 0);
    terBod(zacatek, 80, 0);
    auto nove = t->VlozLomZa(t->GetLomy().begin(), cad::Point2d(50, 0.9));
    t->UpravBodyPoVlozeniLomu(nove);
    ASSERT_EQ(zacatek->GetVlastniUsek()->GetBody().size(), 1u);
    ASSERT_EQ((*nove)->GetVlastniUsek()->GetBody().size(), 1u);
    EXPECT_NEAR(zacatek->GetVlastniUsek()->GetBody().front()->GetPoloha().y, 0.36, 1e-9);
    EXPECT_NEAR((*nove)->GetVlastniUsek()->GetBody().front()->GetPoloha().y, 0.36, 1e-9);
}

// A break point inserted between typed heights takes the height between them, and where it
// bends the route the heights derived after it follow their new stations. It took none: the
// points page and the reports showed no terrain there.
TEST_F(TrasaEditace, ABreakInsertedBetweenTypedHeightsTakesTheHeightBetweenThem)
{
    struct Pripad {
        cad::Point2d novy;
        double novaVyska, dalsiVyska;   // the new point's and the old point at (20, 0)
    };
    const double cesta = 2 * std::sqrt(200.0) + 20.0;   // the bend at (10, 10)
    const Pripad pripady[] = {
        {{10, 0}, 110.0, 120.0},
        {{10, 10}, 100.0 + 40.0 * std::sqrt(200.0) / cesta, 100.0 + 40.0 * 2 * std::sqrt(200.0) / cesta},
    };
    int k = 0;
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(testing::Message() << "new point at " << p.novy.x << "," << p.novy.y);
        CVyxTrasa* t = sLomy(trasa(s, L"V" + std::to_wstring(++k)), {{0, 0}, {20, 0}, {40, 0}});
        ASSERT_TRUE(t->GetLomy().front()->NastavTerenZTextu(0, L"100", 0, 0));
        ASSERT_TRUE(t->GetLomy().back()->NastavTerenZTextu(0, L"140", 0, 0));
        CVyxLomBod* stary = *std::next(t->GetLomy().begin());
        ASSERT_DOUBLE_EQ(stary->GetVyskaTerenu(0), 120.0);
        auto nove = t->VlozLomZa(t->GetLomy().begin(), p.novy);
        t->UpravBodyPoVlozeniLomu(nove);
        EXPECT_NEAR((*nove)->GetVyskaTerenu(0), p.novaVyska, 1e-9);
        EXPECT_EQ((*nove)->GetPriznakTerenu(0), TER_INTERPOLACE);
        EXPECT_NEAR(stary->GetVyskaTerenu(0), p.dalsiVyska, 1e-9);
        // A layer without typed heights stays without any.
        EXPECT_EQ((*nove)->GetVyskaTerenu(1), NEZADANO);
    }
}

TEST_F(TrasaEditace, ABreakInsertedOnATerrainPointTakesWhatTheUserSetOnIt)
{
    // An inner break point may carry a second terrain point: the one of the terrain point
    // it is inserted on is its own afterwards, with the note.
    CVyxTrasa* t = sLomy(trasa(s, L"C"), {{10, 0}, {20, 0}});
    CVyxTerBod* naMiste = terBod(t->GetLomy().front(), 14, 0);
    naMiste->NastavPopis(L"studna");
    naMiste->VytvorDruhyTerBod()->NastavTeren(1, 249.0, TER_UZIVATEL);
    host.commandLine().clear();

    auto nove = t->VlozLomZa(t->GetLomy().begin(), cad::Point2d(14, 0));
    CVyxLomBod* lom = *nove;
    EXPECT_TRUE(t->GetLomy().front()->GetVlastniUsek()->GetBody().empty());
    EXPECT_EQ(lom->GetPopis(), L"studna");
    ASSERT_NE(lom->GetDruhyTerBod(), nullptr);
    EXPECT_EQ(lom->GetDruhyTerBod()->GetVlastnik(), lom);
    EXPECT_DOUBLE_EQ(lom->GetDruhyTerBod()->GetVyskaTerenu(1), 249.0);
    EXPECT_EQ(host.commandLine().text().find(L"sloučen"), std::wstring::npos) << "nothing was dropped";
}

// Two terrain points within the point tolerance of the place (two crossings there): both
// merge into the new break point. The second stayed on the section, on the break point.
TEST_F(TrasaEditace, ABreakInsertedWhereTwoTerrainPointsStandTakesBoth)
{
    CVyxTrasa* t = sLomy(trasa(s, L"D"), {{10, 0}, {20, 0}});
    terBod(t->GetLomy().front(), 13.975, 0, TYP_BODU_AUTOMATICKY);
    terBod(t->GetLomy().front(), 14.025, 0, TYP_BODU_AUTOMATICKY);
    terBod(t->GetLomy().front(), 17, 0);

    auto nove = t->VlozLomZa(t->GetLomy().begin(), cad::Point2d(14, 0));
    EXPECT_TRUE(t->GetLomy().front()->GetVlastniUsek()->GetBody().empty());
    ASSERT_EQ((*nove)->GetVlastniUsek()->GetBody().size(), 1u);
    EXPECT_EQ((*nove)->GetVlastniUsek()->GetBody().front()->GetPoloha().x, 17.0);
}

TEST_F(TrasaEditace, NewSectionTakesTheNeighboursMaterialAndProfile)
{
    CVyxMaterial* jiny = nullptr;
    ASSERT_TRUE(projekt->GetMaterialy().PridejMaterial(L"Zkušební trouba", jiny));
    jiny->PridejProfil(12);
    CVyxUsek* prvni = a->GetLomy().front()->GetVlastniUsek();
    prvni->PriradMaterial(jiny);
    prvni->PriradProfil(jiny->NajdiProfil(12));
    auto nove = a->VlozLomZa(a->GetLomy().begin(), cad::Point2d(5, 0));
    CVyxUsek* novy = (*nove)->GetVlastniUsek();
    novy->PriradMaterial(nullptr);
    novy->PriradProfil(nullptr);
    a->PrevezmiMaterialSouseda(nove);
    EXPECT_EQ(novy->GetMaterial(), jiny);
    EXPECT_EQ(novy->GetProfil(), jiny->NajdiProfil(12));
}

// A main route that comes back to a break point it passed: a pick that the monitor takes to
// the later visit's section end joins the connection there, as the marker showed, not at
// the first point standing at that place (60 m along the route earlier).
TEST_F(TrasaEditace, AJointMovedOntoALaterVisitOfAPlaceJoinsThatVisit)
{
    CVyxTrasa* m = sLomy(trasa(s, L"M"), {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 0}, {10, 0}, {10, -10}});
    CVyxPripojka* p = pripojka(s, L"P");
    sLomy(p, {{20, 10}, {25, 15}});
    bod(m, 3)->PridejPripojku(p);
    projekt->ClearModified(0xFFFFFFFF);
    // Beside the later visit's way out, 0.05 from the place: on its section within the
    // point tolerance of the place.
    vstup().point(10.03, -0.039);
    EXPECT_TRUE(VeVykresu([&] { return p->PosunNapojeni(); }));
    EXPECT_EQ(p->GetBodNapojeni(), bod(m, 5));
    EXPECT_EQ(bod(m, 5)->GetPripojky().count(p), 1u);
    EXPECT_EQ(bod(m, 1)->GetPripojky().count(p), 0u);
    EXPECT_TRUE(stejne(p->GetLomy().front()->GetPoloha(), cad::Point2d(10, 0)));
}

// The joint of a connection moved onto the place of the connection's second point: its
// first point may not go there, so the connection stays joined where it starts, and the
// terrain point made for the new joint goes again. Joined there, it started away from its
// joint.
TEST_F(TrasaEditace, AConnectionWhoseFirstPointCannotMoveKeepsItsJoint)
{
    CVyxPripojka* p = pripojka(s, L"P");
    sLomy(p, {{10, 0}, {15, 0}, {15, 5}});
    CVyxLomBod* a1 = bod(a, 1);
    a1->PridejPripojku(p);
    projekt->ClearModified(0xFFFFFFFF);
    vstup().point(15, 0);
    prompter->answer(ui::IdOk, false, L"Nelze posunout lomový bod na místo sousedního lomového bodu");

    EXPECT_FALSE(VeVykresu([&] { return p->PosunNapojeni(); }));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(p->GetBodNapojeni(), a1);
    EXPECT_EQ(a1->GetPripojky().count(p), 1u);
    EXPECT_TRUE(a1->GetVlastniUsek()->GetBody().empty()) << "the point made for the joint went";
    EXPECT_TRUE(stejne(p->GetLomy().front()->GetPoloha(), cad::Point2d(10, 0)));
}

// A connection's heights derive from its first point's: moved with its joint, the first
// point stands on the new joint's record, and the points after it follow that one, not the
// height typed on the old joint (a point without an anchor before it keeps none).
TEST_F(TrasaEditace, AMovedJointsConnectionDerivesItsHeightsFromTheNewJoint)
{
    struct Pripad {
        const wchar_t* naNovem;   // typed on the new joint first, or none
        double druhy;             // the connection's second point's height afterwards
    };
    // The connection runs from (20,0) to (10,10) and (10,20) afterwards: its second point
    // at 14.14 of 24.14.
    const double podil = std::sqrt(200.0) / (std::sqrt(200.0) + 10.0);
    const Pripad pripady[] = {
        {nullptr, NEZADANO},
        {L"270", 270.0 + (260.0 - 270.0) * podil},
    };
    double y = 100.0;   // each case at a place of its own: points at one place share a record
    for (const Pripad& c : pripady) {
        y += 100.0;
        SCOPED_TRACE(c.naNovem ? "a height on the new joint" : "none on the new joint");
        CVyxTrasa* m = sLomy(trasa(s, c.naNovem ? L"M2" : L"M1"), {{0, y}, {10, y}, {20, y}});
        CVyxPripojka* p = pripojka(s, c.naNovem ? L"P2" : L"P1");
        sLomy(p, {{10, y}, {10, y + 10}, {10, y + 20}});
        bod(m, 1)->PridejPripojku(p);
        bod(m, 1)->NastavTerenZTextu(0, L"250", TER_UZIVATEL, 0);
        bod(p, 2)->NastavTerenZTextu(0, L"260", TER_UZIVATEL, 0);
        if (c.naNovem)
            bod(m, 2)->NastavTerenZTextu(0, c.naNovem, TER_UZIVATEL, 0);
        ASSERT_DOUBLE_EQ(bod(p, 1)->GetVyskaTerenu(0), 255.0);
        projekt->ClearModified(0xFFFFFFFF);

        vstup().point(20, y);
        EXPECT_TRUE(VeVykresu([&] { return p->PosunNapojeni(); }));
        ASSERT_EQ(p->GetBodNapojeni(), bod(m, 2));
        EXPECT_NEAR(bod(p, 1)->GetVyskaTerenu(0), c.druhy, 1e-9);
        EXPECT_DOUBLE_EQ(bod(p, 2)->GetVyskaTerenu(0), 260.0);
        // The old joint keeps the height typed on it.
        EXPECT_DOUBLE_EQ(bod(m, 1)->GetVyskaTerenu(0), 250.0);
    }
}

// Two connections at the same places (a merge's copy) share their records: a height derived
// there stays while the other one's point stands on it. The joint moved, the moved
// connection's terrain point is laid onto its new course, and the copy's point on the record
// left behind follows its own anchors: no typed height after it, none.
TEST_F(TrasaEditace, AMovedJointsConnectionLeavesTheRecordsItSharedToTheRoutesThatStay)
{
    CVyxTrasa* m = sLomy(trasa(s, L"M"), {{0, 300}, {10, 300}, {20, 300}});
    CVyxPripojka* p = pripojka(s, L"P");
    CVyxPripojka* q = pripojka(s, L"Q");
    for (CVyxPripojka* c : {p, q}) {
        sLomy(c, {{10, 300}, {10, 320}});
        terBod(bod(c, 0), 10, 310);
        bod(m, 1)->PridejPripojku(c);
    }
    CVyxTerBod* tq = bod(q, 0)->GetVlastniUsek()->GetBody().front();
    ASSERT_EQ(tq->GetTer(), bod(p, 0)->GetVlastniUsek()->GetBody().front()->GetTer());
    bod(m, 1)->NastavTerenZTextu(0, L"250", TER_UZIVATEL, 0);
    bod(p, 1)->NastavTerenZTextu(0, L"260", TER_UZIVATEL, 0);
    ASSERT_DOUBLE_EQ(tq->GetVyskaTerenu(0), 255.0);
    // The end's typed height cleared: each connection keeps the height on the shared record,
    // the other one's point standing on it.
    bod(p, 1)->NastavTerenZTextu(0, L"", TER_UZIVATEL, 0);
    ASSERT_DOUBLE_EQ(tq->GetVyskaTerenu(0), 255.0);
    projekt->ClearModified(0xFFFFFFFF);

    vstup().point(20, 300);
    EXPECT_TRUE(VeVykresu([&] { return p->PosunNapojeni(); }));
    ASSERT_EQ(p->GetBodNapojeni(), bod(m, 2));
    ASSERT_NE(bod(p, 0)->GetVlastniUsek()->GetBody().front()->GetTer(), tq->GetTer());
    EXPECT_EQ(tq->GetVyskaTerenu(0), NEZADANO);
    EXPECT_DOUBLE_EQ(bod(q, 0)->GetVyskaTerenu(0), 250.0);
}

// A bend inserted lays the section's terrain points onto the new course: a crossing record
// they leave keeps nothing this route derived there. The crossed route, without a typed
// height of its own, kept the height as if derived, with no anchor on either side (both
// routes away from the fixture's route A, whose points would share the records).
TEST_F(TrasaEditace, ABendLeavesNoDerivedHeightOnACrossingItsPointsLeft)
{
    CVyxTrasa* t = sLomy(trasa(s, L"H"), {{0, 100}, {20, 100}});
    CVyxTrasa* krizena = sLomy(trasa(s, L"K"), {{10, 90}, {10, 110}});
    CVyxTerBod* naTrase = terBod(t->GetLomy().front(), 10, 100);
    CVyxTerBod* naKrizene = terBod(krizena->GetLomy().front(), 10, 100);
    ASSERT_NE(naTrase, nullptr);
    ASSERT_NE(naKrizene, nullptr);
    ASSERT_EQ(naTrase->GetTer(), naKrizene->GetTer());
    ASSERT_TRUE(t->GetLomy().front()->NastavTerenZTextu(0, L"100", 0, 0));
    ASSERT_TRUE(t->GetLomy().back()->NastavTerenZTextu(0, L"120", 0, 0));
    ASSERT_DOUBLE_EQ(naKrizene->GetVyskaTerenu(0), 110.0);
    const CVyxTer* krizeni = naKrizene->GetTer();

    auto nove = t->VlozLomZa(t->GetLomy().begin(), cad::Point2d(15, 105));
    t->UpravBodyPoVlozeniLomu(nove);

    ASSERT_EQ(naKrizene->GetTer(), krizeni);
    for (CVyxTerBod* b : t->GetLomy().front()->GetVlastniUsek()->GetBody())
        ASSERT_NE(b->GetTer(), krizeni);
    for (CVyxTerBod* b : (*nove)->GetVlastniUsek()->GetBody())
        ASSERT_NE(b->GetTer(), krizeni);
    EXPECT_EQ(naKrizene->GetVyskaTerenu(0), NEZADANO);
    EXPECT_EQ(naKrizene->GetPriznakTerenu(0), TER_ZADNA);
}
