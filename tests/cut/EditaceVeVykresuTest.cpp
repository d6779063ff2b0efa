// The interactive editing operations driven end to end through the host's scripted
// editor, as a page runs them between the hand-over to the drawing and the way back:
// moving nodes and a connection's joint, deleting and inserting break points, terrain
// points, the arc request, casings, label boundaries and new connections; what the
// monitors drew; and a cancel at any prompt leaving the project as it was.
#include "EditaceFixture.h"

#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxPointMonitor.h"

#include <cmath>
#include <functional>
#include <list>

using namespace editacetest;

namespace {

class EditaceVeVykresu : public EditaceTest {
protected:
    EditaceVeVykresu()
    {
        s = sit(SIT_KAN_SPL, 0, L"Kanalizace");
        a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
        a->PrepocitejRozsah();
        s->PrepocitejRozsah();
        projekt->ClearModified(0xFFFFFFFF);
    }

    // A connection of the network from a terrain point of A's first section.
    CVyxPripojka* pripojkaZ(double x, double delka)
    {
        std::list<cad::Point2d> body{{x, 0}, {x, delka}};
        CVyxPripojka* p = s->PridejPripojku(terBod(a->GetLomy().front(), x, 0, TYP_BODU_AUTOMATICKY), body);
        projekt->ClearModified(0xFFFFFFFF);
        return p;
    }

    CVyxSit* s = nullptr;
    CVyxTrasa* a = nullptr;
};

} // namespace

// ---------------------------------------------------------------- cancel anywhere

TEST_F(EditaceVeVykresu, CancelAtAnyPromptLeavesTheProjectAsItWas)
{
    CVyxPripojka* p = pripojkaZ(5, 8);
    struct Pripad {
        const char* nazev;
        std::vector<host::Answer> pred;   // answers before the cancel
        std::function<bool()> operace;
        // False where a joint point was added and taken away again: the stream is the same,
        // the sections were marked changed.
        bool bezZmen = true;
    };
    CVyxLomBod* uzel = nullptr;
    CVyxLomBod* posledni = nullptr;
    CVyxBod* terenni = nullptr;
    CVyxPripojka* vybrana = nullptr;
    auto bodOdpoved = [](double x, double y) { return host::Answer::at({x, y, 0}); };
    const Pripad pripady[] = {
        {"PosunUzel, node", {}, [&] { return a->PosunUzel(uzel); }},
        {"PosunUzel, position", {bodOdpoved(10.2, 0.1)}, [&] { return a->PosunUzel(uzel); }},
        {"PosunUzel, joint", {bodOdpoved(5, 0.1), host::Answer::cancel()}, [&] { return p->PosunUzel(uzel); }},
        {"VyberUzel", {}, [&] { return a->VyberUzel(uzel); }},
        {"VymazLom", {}, [&] { return a->VymazLom(uzel); }},
        {"VlozLom, section", {}, [&] { return a->VlozLom(nullptr); }},
        {"VlozLom, new point", {bodOdpoved(5, 0.3)}, [&] { return a->VlozLom(nullptr); }},
        {"VlozLom, on the section", {bodOdpoved(5, 0.3), host::Answer::enter()}, [&] { return a->VlozLom(nullptr); }},
        {"VlozTerenniBod", {}, [&] { return a->VlozTerenniBod(nullptr, terenni); }},
        {"PridejOblouk", {}, [&] { return a->PridejOblouk(nullptr); }},
        {"PridejChranicku, first", {}, [&] { return a->PridejChranicku(); }},
        {"PridejChranicku, second", {bodOdpoved(2, 0.1)}, [&] { return a->PridejChranicku(); }},
        {"ZadejPripojku, joint", {}, [&] { return s->ZadejPripojku(); }},
        {"ZadejPripojku, further", {bodOdpoved(14, 0.1), bodOdpoved(14, 6)}, [&] { return s->ZadejPripojku(); }, false},
        {"VyberPripojku", {}, [&] { return s->VyberPripojku(vybrana); }},
        {"VlozLomStanicenim", {}, [&] { return a->VlozLomStanicenim(posledni); }},
    };
    const std::string pred = obraz();
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.nazev);
        vstup().clear();
        for (const host::Answer& o : c.pred)
            vstup().push(o);
        vstup().cancel();
        EXPECT_FALSE(VeVykresu(c.operace));
        EXPECT_TRUE(vstup().empty());
        EXPECT_EQ(obraz(), pred);
        if (c.bezZmen) {
            EXPECT_EQ(projekt->GetZmeny() & ZMENA_NEULOZENO, 0u);
        }
        projekt->ClearModified(0xFFFFFFFF);
        EXPECT_TRUE(host::currentDocument().monitors().empty());
    }
    // The label boundaries answer nothing: the list is as it was.
    vstup().cancel();
    VeVykresu([&] { a->VlozRozhraniPopisu(0, 0.0); return true; });
    EXPECT_EQ(obraz(), pred);
}

// ---------------------------------------------------------------- nodes

TEST_F(EditaceVeVykresu, MovingANodeWithRubberLinesToItsNeighbours)
{
    vstup().point(10.3, -0.2).point(10, 6).cancel();
    CVyxLomBod* uzel = nullptr;
    EXPECT_TRUE(VeVykresu([&] { return a->PosunUzel(uzel); }));
    ASSERT_NE(uzel, nullptr);
    EXPECT_TRUE(stejne(uzel->GetPoloha(), {10, 6}));
    EXPECT_NEAR(a->GetKonecneStaniceni(), 2 * std::hypot(10.0, 6.0), 1e-9);
    EXPECT_EQ(vyzvy(), (std::vector<std::wstring>{L"\nVyber uzel k posunutí:", L"\n    .......Zadej novou polohu bodu: ",
                                                  L"\nVyber uzel k posunutí:"}));
    // The drag monitor drew, at the new position, a red line to the next and to the
    // previous break point and a green one to where the node stood.
    const auto kresby = kresbyMonitoru();
    ASSERT_GE(kresby.size(), 2u);
    const auto& tazeni = kresby[1].primitives;
    ASSERT_EQ(tazeni.size(), 3u);
    const cad::Point3d cile[] = {{20, 0, 0}, {0, 0, 0}, {10, 0, 0}};
    const cad::Color barvy[] = {cad::Color::fromRgb(242, 42, 38), cad::Color::fromRgb(242, 42, 38),
                                cad::Color::fromRgb(121, 252, 69)};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tazeni[i].kind, host::Primitive::Kind::Line);
        EXPECT_TRUE(tazeni[i].points.at(1).isEqualTo(cile[i])) << i;
        EXPECT_EQ(tazeni[i].traits.color, barvy[i]) << i;
        EXPECT_EQ(tazeni[i].traits.lineweight, 35) << i;
    }
    EXPECT_NE(a->GetZmeny() & ZMENA_STRUKTURA, 0u);
}

TEST_F(EditaceVeVykresu, PickingTheSamePositionAgainEndsTheMove)
{
    const std::string pred = obraz();
    vstup().point(10, 0.3).point(10, 0);
    CVyxLomBod* uzel = nullptr;
    EXPECT_FALSE(VeVykresu([&] { return a->PosunUzel(uzel); }));
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(obraz(), pred);
}

TEST_F(EditaceVeVykresu, MovingAConnectionsFirstNodeMovesItsJoint)
{
    CVyxPripojka* p = pripojkaZ(5, 8);
    CVyxBod* stary = p->GetBodNapojeni();
    ASSERT_NE(stary, nullptr);
    // Between two break points of the main route: a new automatic terrain point there;
    // the old automatic joint without links goes.
    vstup().point(5.2, 0.3).point(13, 0.4).cancel();
    CVyxLomBod* uzel = nullptr;
    EXPECT_TRUE(VeVykresu([&] { return p->PosunUzel(uzel); }));
    CVyxBod* novy = p->GetBodNapojeni();
    ASSERT_TRUE(novy && novy->JeDruhu(ccTerBod));
    EXPECT_TRUE(stejne(novy->GetPoloha(), {13, 0}));
    EXPECT_EQ(static_cast<CVyxTerBod*>(novy)->GetTypBodu(), TYP_BODU_AUTOMATICKY);
    EXPECT_EQ(novy->GetPripojky().count(p), 1u);
    EXPECT_TRUE(stejne(p->PrvniLomBod()->GetPoloha(), {13, 0}));
    EXPECT_EQ(xTerBodu(*std::next(a->GetLomy().begin()) ? (*std::next(a->GetLomy().begin()))->GetVlastniUsek() : nullptr),
              (std::vector<double>{13}));
    EXPECT_TRUE(xTerBodu(a->GetLomy().front()->GetVlastniUsek()).empty());
    EXPECT_EQ(pocetVyzev(L"\nZadej bod na trase, kam chceš posunout přípojku"), 1u);
    // Onto a break point: that break point is the joint.
    vstup().point(13, 0.1).point(20.01, 0.02).cancel();
    EXPECT_TRUE(VeVykresu([&] { return p->PosunUzel(uzel); }));
    EXPECT_EQ(p->GetBodNapojeni(), a->GetLomy().back());
    EXPECT_TRUE(stejne(p->PrvniLomBod()->GetPoloha(), {20, 0}));
    EXPECT_TRUE(xTerBodu((*std::next(a->GetLomy().begin()))->GetVlastniUsek()).empty());
}

// The old automatic joint that carries something of the user's (a note, fittings, a typed
// height, the point left out of the bands) stays as his terrain point when the connection
// lets go of it, moved away or deleted; a bare one goes. It went with the note or the
// fittings, and the typed height was left in a record no point showed.
TEST_F(EditaceVeVykresu, AReleasedJointKeepsWhatTheUserSetOnIt)
{
    struct Co {
        const char* nazev;
        std::function<void(CVyxTerBod*)> nastav;
        bool zustava;
    };
    const Co co[] = {
        {"a note", [](CVyxTerBod* b) { b->NastavPopis(L"šoupě"); }, true},
        {"fittings", [](CVyxTerBod* b) { b->VytvorKovani()->m_nArmatura = ARMATURA_VZDUSNIK; }, true},
        {"a typed height", [](CVyxTerBod* b) { b->NastavTeren(1, 249.5, TER_UZIVATEL); }, true},
        {"out of the bands", [](CVyxTerBod* b) { b->SetVPasech(false); }, true},
        {"an interpolated height only", [](CVyxTerBod* b) { b->NastavTeren(0, 250.0, TER_INTERPOLACE); }, false},
    };
    struct Cesta {
        const char* nazev;
        std::function<void(CVyxPripojka*)> uvolni;
    };
    const Cesta cesty[] = {
        {"the joint moved",
         [this](CVyxPripojka* p) {
             const cad::Point2d kloub = p->GetBodNapojeni()->GetPoloha();
             vstup().point(kloub.x + 0.2, 0.3).point(13, 0.4).cancel();
             CVyxLomBod* uzel = nullptr;
             EXPECT_TRUE(VeVykresu([&] { return p->PosunUzel(uzel); }));
         }},
        {"the connection deleted", [this](CVyxPripojka* p) { s->SmazPotomka(p); }},
    };
    // Each case at a place of its own: the terrain records stay in the project.
    double x = 0.5;
    for (const Cesta& cesta : cesty)
        for (const Co& c : co) {
            SCOPED_TRACE(std::string(cesta.nazev) + ", " + c.nazev);
            x += 0.8;
            CVyxPripojka* p = pripojkaZ(x, 8);
            auto* stary = static_cast<CVyxTerBod*>(p->GetBodNapojeni());
            ASSERT_EQ(stary->GetTypBodu(), TYP_BODU_AUTOMATICKY);
            c.nastav(stary);
            CVyxUsek* usek = a->GetLomy().front()->GetVlastniUsek();

            cesta.uvolni(p);
            ASSERT_EQ(xTerBodu(usek), c.zustava ? std::vector<double>{x} : std::vector<double>{});
            if (c.zustava) {
                EXPECT_EQ(*usek->GetBody().begin(), stary);
                EXPECT_EQ(stary->GetTypBodu(), TYP_BODU_UZIVATEL);
                EXPECT_TRUE(stary->GetPripojky().empty());
            }
            // The next case starts from a bare main route.
            std::vector<CVyxBaseCont*> pripojky;
            for (const auto& [nazev, potomek] : s->GetPotomci())
                if (potomek->JeDruhu(ccPripojka))
                    pripojky.push_back(potomek);
            for (CVyxBaseCont* pripojka : pripojky)
                s->SmazPotomka(pripojka);
            for (CVyxLomBod* lom : a->GetLomy())
                if (CVyxUsek* u = lom->GetVlastniUsek())
                    for (CVyxTerBod* b : std::vector<CVyxTerBod*>(u->GetBody().begin(), u->GetBody().end()))
                        u->SmazBod(b);
        }
}

TEST_F(EditaceVeVykresu, DeletingBreakPointsKeepsTwoAndMovesTheCurrentNode)
{
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 10}, {10, 10}, {20, 10}, {30, 10}});
    // The first point: the next one becomes current; the route keeps two points and the
    // loop ends by itself.
    vstup().point(0.2, 10).point(30, 10.1);
    CVyxLomBod* uzel = nullptr;
    EXPECT_TRUE(VeVykresu([&] { return b->VymazLom(uzel); }));
    EXPECT_EQ(b->GetLomy().size(), 2u);
    EXPECT_TRUE(stejne(b->PrvniLomBod()->GetPoloha(), {10, 10}));
    EXPECT_TRUE(stejne(b->GetPosledniBod()->GetPoloha(), {20, 10}));
    EXPECT_EQ(uzel, b->GetPosledniBod());
    EXPECT_EQ(staniceni(b), (std::vector<double>{0, 10}));
    EXPECT_EQ(pocetVyzev(L"\nVyber uzel k vymazání:"), 2u);
    // A second run refuses.
    prompter->answer(ui::IdOk, false, L"Trasa musí mít alespoň 2 lomy, již nelze nic smazat");
    EXPECT_FALSE(b->VymazLom(uzel));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

// A deletion declined at the question still moves the current node to the neighbour.
TEST_F(EditaceVeVykresu, ADeclinedDeletionLeavesTheNeighbourCurrent)
{
    CVyxTrasa* c = sLomy(trasa(s, L"C"), {{0, 10}, {10, 10}, {20, 10}, {30, 10}});
    CVyxTrasa* d = sLomy(trasa(s, L"D"), {{20, 10}, {20, 20}});
    CVyxLomBod* odbocka = *std::next(c->GetLomy().begin(), 2);
    odbocka->PridejOdbocku(d->PrvniLomBod());
    vstup().point(20, 10.1).cancel();
    prompter->answer(ui::IdNo, false, L"Na odstraňovaný bod je odbočkou navázána jiná stoka");
    CVyxLomBod* uzel = nullptr;
    EXPECT_FALSE(VeVykresu([&] { return c->VymazLom(uzel); }));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(c->GetLomy().size(), 4u);
    EXPECT_EQ(uzel, odbocka->GetPredchozi());
}

TEST_F(EditaceVeVykresu, AConnectionsFirstPointIsNeverOfferedForDeletion)
{
    std::list<cad::Point2d> body{{5, 0}, {5, 5}, {5, 10}};
    CVyxPripojka* p = s->PridejPripojku(terBod(a->GetLomy().front(), 5, 0, TYP_BODU_AUTOMATICKY), body);
    // A pick on the joint snaps to the nearest offered point: the second one.
    vstup().point(5, 0);
    CVyxLomBod* uzel = nullptr;
    EXPECT_TRUE(VeVykresu([&] { return p->VymazLom(uzel); }));
    EXPECT_EQ(polohy(p), (std::vector<cad::Point2d>{{5, 0}, {5, 10}}));

    // Nor taken where the connection comes back to its joint: the pick there is the later
    // point, and the connection still starts at its joint.
    std::list<cad::Point2d> zpet{{15, 0}, {15, 5}, {15, 0}, {18, 8}};
    CVyxPripojka* q = s->PridejPripojku(terBod(a->GetLomy().front(), 15, 0, TYP_BODU_AUTOMATICKY), zpet);
    ASSERT_EQ(q->GetLomy().size(), 4u);
    CVyxLomBod* prvni = q->PrvniLomBod();
    vstup().point(15, 0).cancel();
    uzel = nullptr;
    EXPECT_TRUE(VeVykresu([&] { return q->VymazLom(uzel); }));
    EXPECT_EQ(q->PrvniLomBod(), prvni);
    EXPECT_EQ(polohy(q), (std::vector<cad::Point2d>{{15, 0}, {15, 5}, {18, 8}}));
}

// ---------------------------------------------------------------- inserting

TEST_F(EditaceVeVykresu, InsertingInPlanRefusesShortSectionsAndExistingPoints)
{
    const wchar_t* KRATKY = L"Minimální délka úseku je 20 cm, nelze přidat bod, který tvoří kratší úsek";
    // A bend 3 m off the first section; then on the second section picked on the line
    // itself 0.15 m from its end (refused) and 0.25 m (accepted); then a point that exists.
    vstup().point(5, 0.2).point(5, 3);
    vstup().point(15, 0.2).enter().point(19.85, 1);
    vstup().point(15, 0.2).enter().point(19.75, -1);
    vstup().point(2.5, 1.4).point(0.01, 0.01);
    vstup().cancel();
    prompter->answer(ui::IdOk, false, KRATKY).answer(ui::IdOk, false, L"Nelze přidat bod, který již existuje");
    EXPECT_TRUE(VeVykresu([&] { return a->VlozLom(nullptr); }));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(polohy(a), (std::vector<cad::Point2d>{{0, 0}, {5, 3}, {10, 0}, {19.75, 0}, {20, 0}}));
    EXPECT_EQ(pocetVyzev(L"\nZadej nový lomový bod <Enter - přimagnetovat k úseku>: "), 4u);
    // The rubber lines ran to both ends of the picked section, red.
    const auto kresby = kresbyMonitoru();
    ASSERT_FALSE(kresby.empty());
    EXPECT_NE(a->GetZmeny() & ZMENA_STRUKTURA, 0u);
}

// Route (0,0)-(10,0)-(20,0) with a connection joined at (3,0), where the user typed the
// terrain: a bend inserted at (5,3), or the middle node moved off the line, keeps the
// connection and the typed height on the section as it now runs, through the file too.
TEST_F(EditaceVeVykresu, ABendOrAMovedNodeKeepsTheConnectionsJoinedAlongTheSection)
{
    struct Pripad {
        const char* nazev;
        std::function<void()> skript;
        std::function<bool()> operace;
        cad::Point2d kloub;   // where the joint stands afterwards
    };
    CVyxLomBod* uzel = nullptr;
    const double podil = 3.0 * 2 * std::sqrt(34.0) / 10.0 / std::sqrt(34.0);   // share of (0,0)-(5,3)
    const Pripad pripady[] = {
        {"a bend inserted in plan", [&] { vstup().point(5, 0.2).point(5, 3).cancel(); },
         [&] { return a->VlozLom(nullptr); }, {5 * podil, 3 * podil}},
        {"the node moved aside", [&] { vstup().point(10.3, -0.2).point(10, 6).cancel(); },
         [&] { return a->PosunUzel(uzel); }, {3, 1.8}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        s = sit(SIT_KAN_SPL, 0, L"Kanalizace " + std::wstring(p.nazev[0] == 'a' ? L"1" : L"2"));
        a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {20, 0}});
        CVyxPripojka* pripojka = pripojkaZ(3, 8);
        auto* kloub = dynamic_cast<CVyxTerBod*>(pripojka->GetBodNapojeni());
        ASSERT_NE(kloub, nullptr);
        kloub->NastavTeren(1, 248.4, TER_UZIVATEL);
        projekt->ClearModified(0xFFFFFFFF);
        host.commandLine().clear();

        p.skript();
        EXPECT_TRUE(VeVykresu(p.operace));
        EXPECT_EQ(s->NajdiPotomka(pripojka->GetNazev()), pripojka) << "the connection is not deleted";
        ASSERT_EQ(pripojka->GetBodNapojeni(), kloub);
        EXPECT_EQ(kloub->GetParent(), a->GetLomy().front()->GetVlastniUsek());
        EXPECT_TRUE(stejne(kloub->GetPoloha(), p.kloub)) << kloub->GetPoloha().x << "," << kloub->GetPoloha().y;
        EXPECT_TRUE(stejne(pripojka->GetLomy().front()->GetPoloha(), p.kloub));
        EXPECT_DOUBLE_EQ(kloub->GetVyskaTerenu(1), 248.4);
        EXPECT_NE(host.commandLine().text().find(L"byly přeneseny na nový průběh úseku"), std::wstring::npos);

        const std::wstring nazevSite = s->GetNazev();
        EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
        s = static_cast<CVyxSit*>(projekt->NajdiPotomka(nazevSite));
        ASSERT_NE(s, nullptr);
        a = dynamic_cast<CVyxTrasa*>(s->NajdiPotomka(L"A"));
        ASSERT_NE(a, nullptr);
        const CVyxUsek* usek = a->GetLomy().front()->GetVlastniUsek();
        ASSERT_EQ(usek->GetPocetBodu(), 1u);
        const CVyxTerBod* zpet = *usek->GetBody().begin();
        EXPECT_EQ(zpet->GetPripojky().size(), 1u);
        EXPECT_DOUBLE_EQ(zpet->GetVyskaTerenu(1), 248.4);
    }
}

TEST_F(EditaceVeVykresu, TerrainPointsPickedOnTheRoute)
{
    CVyxLomBod* l0 = a->GetLomy().front();
    CVyxTerBod* automaticky = terBod(l0, 6, 0, TYP_BODU_AUTOMATICKY);
    projekt->ClearModified(0xFFFFFFFF);
    vstup().point(4, 0.3).point(0, 0.01).point(4, 0).point(6, 0.1).cancel();
    prompter->answer(ui::IdOk, false, L"Ukázaný bod je v lomu")
        .answer(ui::IdOk, false, L"Ukázaný bod již existuje")
        .answer(ui::IdOk, false, L"v místě křížení, přípojky nebo lomu SR");
    CVyxBod* posledni = nullptr;
    EXPECT_TRUE(VeVykresu([&] { return a->VlozTerenniBod(nullptr, posledni); }));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    EXPECT_EQ(xTerBodu(l0->GetVlastniUsek()), (std::vector<double>{4, 6}));
    ASSERT_NE(posledni, nullptr);
    EXPECT_TRUE(stejne(posledni->GetPoloha(), {4, 0}));
    EXPECT_EQ(static_cast<CVyxTerBod*>(posledni)->GetTypBodu(), TYP_BODU_UZIVATEL);
    EXPECT_EQ(automaticky->GetTypBodu(), TYP_BODU_AUTOMATICKY | TYP_BODU_UZIVATEL);
    EXPECT_NE(host.commandLine().text().find(L"\nByl přidán bod na úsek do lomu " + l0->GetJmeno()), std::wstring::npos);

    // A conversion alone adds no point, but the point is now the user's: a change to save.
    automaticky->SetTypBodu(TYP_BODU_AUTOMATICKY);
    projekt->ClearModified(0xFFFFFFFF);
    vstup().point(6, 0.1).cancel();
    prompter->answer(ui::IdOk, false, L"v místě křížení, přípojky nebo lomu SR");
    EXPECT_FALSE(VeVykresu([&] { return a->VlozTerenniBod(nullptr, posledni); }));
    EXPECT_EQ(automaticky->GetTypBodu(), TYP_BODU_AUTOMATICKY | TYP_BODU_UZIVATEL);
    EXPECT_NE(projekt->GetZmeny() & 0x7F, 0u);
}

TEST_F(EditaceVeVykresu, ArcRequestChecksTheRouteAndTheSection)
{
    // The first section goes the same way as the second: the message, and still true.
    vstup().point(4, 0.1);
    prompter->answer(ui::IdOk, false, L"Oblouk nelze vytvořit, úseky mají stejný směr");
    EXPECT_TRUE(VeVykresu([&] { return a->PridejOblouk(nullptr); }));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    // Refusals before any prompt.
    CVyxPripojka* p = pripojkaZ(5, 8);
    CVyxTrasa* kratka = sLomy(trasa(s, L"K"), {{0, 30}, {10, 30}});
    prompter->answer(ui::IdOk, false, L"Oblouk nelze přidat na přípojku")
        .answer(ui::IdOk, false, L"Oblouk lze přidat na trasu alespoň se dvěma úseky");
    EXPECT_FALSE(p->PridejOblouk(nullptr));
    EXPECT_FALSE(kratka->PridejOblouk(nullptr));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
}

// ---------------------------------------------------------------- casings

TEST_F(EditaceVeVykresu, CasingsPickedOnTheRoute)
{
    // 2..6; then 6.01 (touches: refused); then 6.03..8 accepted, picked from the higher
    // station; then two picks 0.04 apart (too close: two automatic points stay).
    vstup().point(2, 0.2).point(6, -0.2);
    vstup().point(6.01, 0.1).point(7, 0.1);
    vstup().point(15, 0.1).point(12, 0.1);
    vstup().point(17, 0.1).point(17.045, 0.1);
    vstup().cancel();
    prompter->answer(ui::IdOk, false, L"Chránička zasahuje do již zadané chráničky");
    EXPECT_TRUE(VeVykresu([&] { return a->PridejChranicku(); }));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    const auto& chranicky = a->GetChranicky();
    ASSERT_EQ(chranicky.size(), 2u);
    EXPECT_DOUBLE_EQ(chranicky[0]->GetStaniceniOd(), 2.0);
    EXPECT_DOUBLE_EQ(chranicky[0]->GetStaniceniDo(), 6.0);
    EXPECT_DOUBLE_EQ(chranicky[1]->GetStaniceniOd(), 12.0);
    EXPECT_DOUBLE_EQ(chranicky[1]->GetStaniceniDo(), 15.0);
    EXPECT_NE(host.commandLine().text().find(
                  L"\n!!! Zadané body jsou příliš blízko, minimální délka chráničky je 5 cm !!!"),
              std::wstring::npos);
    EXPECT_EQ(xTerBodu((*std::next(a->GetLomy().begin()))->GetVlastniUsek()),
              (std::vector<double>{12, 15, 17, 17.045}));
    EXPECT_NE(a->GetZmeny() & ZMENA_HODNOTY, 0u);
    // The second pick showed the part of the route from the first one.
    EXPECT_EQ(pocetVyzev(L"Vlož druhý bod chráničky <Enter - zadat délku, ESC - konec> "), 4u);
}

TEST_F(EditaceVeVykresu, CasingEndAtTheTwoCentimetreTolerance)
{
    struct Pripad {
        double konec;
        std::size_t pocet;
    };
    for (const Pripad& p : {Pripad{9.99, 1u}, Pripad{9.97, 2u}}) {
        for (CVyxChranicka* ch : std::vector<CVyxChranicka*>(a->GetChranicky()))
            a->VymazChranicku(ch);
        a->VytvorChranicku(a->GetLomy().front()->GetDalsi(), a->GetLomy().back());  // 10..20
        vstup().clear();
        vstup().point(1, 0.1).point(p.konec, 0.1).cancel();
        if (p.pocet == 1)
            prompter->answer(ui::IdOk, false, L"Chránička zasahuje do již zadané chráničky");
        (void)a->PridejChranicku();
        EXPECT_EQ(a->GetChranicky().size(), p.pocet) << p.konec;
    }
}

// ---------------------------------------------------------------- label boundaries

TEST_F(EditaceVeVykresu, LabelBoundariesPickedWithTheirTexts)
{
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 10}, {20, 10}});
    projekt->ClearModified(0xFFFFFFFF);
    vstup().point(5, 10.1).text(L"Asfalt");
    vstup().point(5.03, 10.1);                  // within 5 cm of it: refused, no text asked
    vstup().point(12, 9.9).text(L"asfalt");     // the stored item is used again
    vstup().point(15, 10).enter();              // no text: no item
    vstup().cancel();
    prompter->answer(ui::IdOk, false, L"Nelze přidat úsek kratší než 5 cm");
    VeVykresu([&] { b->VlozRozhraniPopisu(0, 0.0); return true; });
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    const auto& hranice = b->GetSeznamUseku(0).GetHranice();
    std::vector<double> st;
    for (const auto& [s0, polozka] : hranice)
        st.push_back(s0);
    EXPECT_EQ(st, (std::vector<double>{0, 5, 12, 15}));
    STblItem* asfalt = hranice.at(5.0);
    ASSERT_NE(asfalt, nullptr);
    EXPECT_EQ(asfalt->GetText(), L"Asfalt");
    EXPECT_EQ(hranice.at(12.0), asfalt);
    EXPECT_EQ(hranice.at(15.0), nullptr);
    EXPECT_EQ(projekt->GetTabulkyPopisu()[0].GetPocet(), 1u);
    EXPECT_NE(b->GetZmeny() & ZMENA_NAZVY, 0u);
    EXPECT_EQ(pocetVyzev(L"\nZadej popis úseku do tabulky: "), 3u);
    // A start beyond the route.
    EXPECT_EQ(zpravaVyjimky([&] { b->VlozRozhraniPopisu(1, 20.5); }), "Predane staniceni je delší než délka trasy");
}

// ---------------------------------------------------------------- connections

TEST_F(EditaceVeVykresu, ConnectionsEnteredFromAJointOnTheMainRoute)
{
    // One connection from a point inside a section, through a repeated pick (ignored);
    // then a joint on a break point with Enter at once (none made); then a joint inside a
    // section and Esc at the further points: none made, the joint point not kept.
    vstup().point(7, 0.3).point(7, 5).point(7.01, 5).point(9, 8).enter();
    vstup().point(10.02, 0.01).enter();
    vstup().point(13, -0.2).point(13, -4).cancel();
    EXPECT_TRUE(VeVykresu([&] { return s->ZadejPripojku(); }));
    EXPECT_TRUE(vstup().empty());

    std::vector<CVyxPripojka*> pripojky;
    for (const auto& [nazev, potomek] : s->GetPotomci())
        if (potomek->GetDruh() & ccPripojka)
            pripojky.push_back(static_cast<CVyxPripojka*>(potomek));
    ASSERT_EQ(pripojky.size(), 1u);
    CVyxPripojka* p = pripojky.front();
    EXPECT_EQ(polohy(p), (std::vector<cad::Point2d>{{7, 0}, {7, 5}, {9, 8}}));
    CVyxBod* napojeni = p->GetBodNapojeni();
    ASSERT_TRUE(napojeni && napojeni->JeDruhu(ccTerBod));
    EXPECT_EQ(static_cast<CVyxTerBod*>(napojeni)->GetTypBodu(), TYP_BODU_AUTOMATICKY);
    EXPECT_EQ(xTerBodu(a->GetLomy().front()->GetVlastniUsek()), (std::vector<double>{7}));
    EXPECT_TRUE(xTerBodu((*std::next(a->GetLomy().begin()))->GetVlastniUsek()).empty());
    EXPECT_NE(host.commandLine().text().find(L"\nBod je totožný s předchozím bodem přípojky, nebyl přidán."),
              std::wstring::npos);
    EXPECT_NE(s->GetZmeny() & ZMENA_STRUKTURA, 0u);
    EXPECT_EQ(pocetVyzev(L"\nVyber bod na trase pro připojení přípojky:"), 3u);
    // The monitor marked the point on the route, green, at the first pick.
    const auto kresby = kresbyMonitoru();
    ASSERT_FALSE(kresby.empty());
    ASSERT_FALSE(kresby.front().primitives.empty());
    EXPECT_EQ(kresby.front().primitives.front().kind, host::Primitive::Kind::Circle);
    EXPECT_EQ(kresby.front().primitives.front().traits.color, cad::Color::fromRgb(63, 255, 0));
    EXPECT_TRUE(kresby.front().primitives.front().points.at(0).isEqualTo(cad::Point3d(7, 0, 0)));
}

TEST_F(EditaceVeVykresu, AConnectionsJointLiesOnThePickedSectionOfARoutePassingAPlaceTwice)
{
    // The loop's first and last sections both start at (0,0): the pick on the last one is
    // joined there, not on the first section at the pick's place (metres off its line).
    CVyxSit* smycka = sit(SIT_KAN_SPL, 0, L"Smyčka");
    CVyxTrasa* t = sLomy(trasa(smycka, L"L"), {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {0, -10}});
    t->PrepocitejRozsah();
    smycka->PrepocitejRozsah();
    projekt->ClearModified(0xFFFFFFFF);

    vstup().point(0.02, -5).point(-6, -5).enter().cancel();
    EXPECT_TRUE(VeVykresu([&] { return smycka->ZadejPripojku(); }));

    CVyxLomBod* posledniZacatek = *std::next(t->GetLomy().begin(), 3);
    EXPECT_TRUE(xTerBodu(t->GetLomy().front()->GetVlastniUsek()).empty());
    ASSERT_EQ(posledniZacatek->GetVlastniUsek()->GetPocetBodu(), 1u);
    const CVyxTerBod* kloub = *posledniZacatek->GetVlastniUsek()->GetBody().begin();
    EXPECT_TRUE(stejne(kloub->GetPoloha(), {0, -5})) << kloub->GetPoloha().x << "," << kloub->GetPoloha().y;
    EXPECT_EQ(kloub->GetPripojky().size(), 1u);
}

// ---------------------------------------------------------------- in the drawn profile

TEST_F(EditaceVeVykresu, BreakPointsInsertedInTheDrawnProfile)
{
    const CVyxRez& rez = a->GetRez();
    auto x = [&](double staniceni) { return rez.XStaniceni(staniceni, true); };
    // Station 7 is inserted; 10.05 lies at a break; Enter goes on by stationing, where
    // Esc ends: the insertion of this run still counts.
    vstup().point(x(7), 3).point(x(10.05), 3).enter().cancel();
    prompter->answer(ui::IdOk, false, L"Zadaný bod je identický s existujícím lomem (minimální vzdálenost je 10 cm)");
    CVyxLomBod* posledni = nullptr;
    EXPECT_TRUE(VeVykresu([&] { return a->VlozLomVRezu(posledni); }));
    EXPECT_EQ(prompter->pendingAnswers(), 0u);
    ASSERT_NE(posledni, nullptr);
    EXPECT_NEAR(posledni->GetStaniceni(), 7.0, 1e-9);
    EXPECT_EQ(a->GetLomy().size(), 4u);
    EXPECT_EQ(pocetVyzev(L"\nZadej polohu nového lomového bodu <Enter - zadat vzdáleností>: "), 3u);
}

TEST_F(EditaceVeVykresu, GradeLineBreakSnapsToNearbyPoints)
{
    CVyxLomBod* l1 = *std::next(a->GetLomy().begin());
    terBod(l1, 14, 0);
    const CVyxRez& rez = a->GetRez();
    struct Pripad {
        double vyber, vysledek;
    };
    // Within 0.20 m of a break point its station; else of a terrain point of the section.
    const Pripad pripady[] = {{9.85, 10}, {10.15, 10}, {0.1, 0}, {13.9, 14}, {12, 12}};
    for (const Pripad& p : pripady) {
        vstup().point(rez.XStaniceni(p.vyber, true), 0);
        double staniceni = -1;
        EXPECT_TRUE(a->VlozLomNivelety(staniceni));
        EXPECT_NEAR(staniceni, p.vysledek, 1e-9) << p.vyber;
    }
    vstup().cancel();
    double staniceni = -1;
    EXPECT_FALSE(a->VlozLomNivelety(staniceni));
    EXPECT_EQ(staniceni, -1);
    // Each pick asked on a line of its own.
    EXPECT_EQ(pocetVyzev(L"\nZadej polohu nového lomu nivelety: "), std::size(pripady) + 1);
}
