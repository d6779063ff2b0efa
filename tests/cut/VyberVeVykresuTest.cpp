// Picking in the drawing: the input point monitors one by one (what they find and what they
// draw for a cursor position), and the route operations that prompt with them driven
// through the host's editor by scripted picks, Enter and Esc. The monitors' drawing is
// read back from the host's graphics log; a cancel must leave the model as it was.
#include "BodyFixture.h"
#include "FakeHlavniDialog.h"

#include "_Base/CVyxNastav.h"
#include "_Cut/CVyxPointMonitor.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Spolecny/VyxDraw.h"

#include "host/Editor.h"

#include <cmath>
#include <list>

using namespace bodytest;

namespace {

using Kind = host::GraphicsEvent::Kind;
using PKind = host::Primitive::Kind;

class VyberVeVykresu : public BodyTest {
protected:
    VyberVeVykresu() { SmazDocasnouGrafiku(true, true); }
    ~VyberVeVykresu() override { SmazDocasnouGrafiku(true, true); }

    host::ScriptedInput& skript() { return host.editor().script(); }
    std::vector<host::GraphicsEvent> volaniMonitoru() const
    {
        return const_cast<host::Host&>(host).graphicsLog().eventsOf(Kind::MonitorCall);
    }
    std::wstring prikazovyRadek() { return host.commandLine().text(); }
    // Break point positions, names, stations and flags of a route in order.
    static std::vector<cad::Point2d> polohy(const CVyxTrasa* t)
    {
        std::vector<cad::Point2d> p;
        for (const CVyxLomBod* b : t->GetLomy())
            p.push_back(b->GetPoloha());
        return p;
    }
    std::size_t monitoru() { return host.documents().currentDocument().monitors().size(); }

    // A candidate record over the route, as the route's own operations build it.
    struct Zaznam {
        explicit Zaznam(CVyxTrasa* t)
        {
            t->SeznamBoduSKrivkou(z);
            seznam.push_back(&z);
        }
        CVyxKandidatTrasy z;
        std::vector<CVyxKandidatTrasy*> seznam;
    };
    // A monitor's drawing for one cursor position.
    static host::DrawContext kresbaV(host::InputPointMonitor& m, double x, double y, bool spocten = true)
    {
        host::InputPoint vstup;
        vstup.pointComputed = spocten;
        vstup.computedPoint = vstup.rawPoint = cad::Point3d(x, y, 0);
        host::DrawContext kresba;
        m.monitorInputPoint(vstup, kresba);
        return kresba;
    }
};

// ---------------------------------------------------------------- route entry

TEST_F(VyberVeVykresu, NewRouteFromPicks)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = trasa(s, L"A", L"V");
    skript().point(10, 20).point(40, 60).enter();
    t->ZadejNovouTrasu();
    ASSERT_EQ(polohy(t), (std::vector<cad::Point2d>{{10, 20}, {40, 60}}));
    EXPECT_TRUE(bod(t, 0)->MaPriznak(LOM_VOLNY_ZACATEK));
    EXPECT_FALSE(bod(t, 0)->MaPriznak(LOM_KONEC));
    EXPECT_TRUE(bod(t, 1)->MaPriznak(LOM_KONEC));
    EXPECT_FALSE(bod(t, 1)->MaPriznak(LOM_VOLNY_ZACATEK));
    EXPECT_DOUBLE_EQ(bod(t, 0)->GetStaniceni(), 0.0);
    EXPECT_DOUBLE_EQ(bod(t, 1)->GetStaniceni(), 50.0);
    EXPECT_EQ(bod(t, 0)->GetJmeno(), L"V0");
    EXPECT_EQ(bod(t, 1)->GetJmeno(), L"V1");

    const auto& dotazy = skript().requests();
    ASSERT_EQ(dotazy.size(), 3u);
    EXPECT_EQ(dotazy[0].prompt, L"\nZadej první bod trasy (u kanalizace od ústí, u vodovodu po toku): ");
    EXPECT_FALSE(dotazy[0].basePoint.has_value());
    EXPECT_EQ(dotazy[0].flags, host::InputPlan | host::InputNoEmpty);
    EXPECT_EQ(dotazy[1].prompt, L"\nZadej druhý bod trasy: ");
    EXPECT_EQ(dotazy[1].basePoint, cad::Point3d(10, 20, 0));
    EXPECT_EQ(dotazy[1].flags, host::InputPlan | host::InputNoEmpty);
    EXPECT_EQ(dotazy[2].prompt, L"Zadej další bod trasy: <Enter - konec>");
    EXPECT_EQ(dotazy[2].basePoint, cad::Point3d(40, 60, 0));
    EXPECT_EQ(dotazy[2].flags, host::InputPlan);
}

// Picks on another route's points share their terrain records: a new route from a typed
// height to another takes the heights between them at the points picked between. They had
// none; a layer without typed heights stays empty.
TEST_F(VyberVeVykresu, NewRoutesPointsBetweenTypedHeightsOfOtherRoutesTakeTheHeightBetween)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {40, 0}});
    ASSERT_TRUE(bod(a, 0)->NastavTerenZTextu(0, L"100", 0, 0));
    ASSERT_TRUE(bod(a, 1)->NastavTerenZTextu(0, L"140", 0, 0));
    CVyxTrasa* t = trasa(s, L"B", L"W");
    skript().point(0, 0).point(0, 30).point(40, 0).enter();
    t->ZadejNovouTrasu();
    ASSERT_EQ(polohy(t), (std::vector<cad::Point2d>{{0, 0}, {0, 30}, {40, 0}}));
    EXPECT_DOUBLE_EQ(bod(t, 1)->GetVyskaTerenu(0), 100.0 + 40.0 * 30.0 / 80.0);
    EXPECT_EQ(bod(t, 1)->GetPriznakTerenu(0), TER_INTERPOLACE);
    EXPECT_EQ(bod(t, 1)->GetVyskaTerenu(1), NEZADANO);
    // The other route's own heights stay.
    EXPECT_EQ(bod(a, 0)->GetVyskaTerenu(0), 100.0);
    EXPECT_EQ(bod(a, 1)->GetPriznakTerenu(0), TER_UZIVATEL);
}

TEST_F(VyberVeVykresu, NewRouteTakesFurtherPointsAndIgnoresRepeatedOnes)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = trasa(s, L"A", L"V");
    // Enter at a prompt that needs a point asks again; a z coordinate is dropped; a pick on
    // the previous point is left out with a line on the command line.
    skript().enter().point(0, 0, 5).point(0, 0.01).point(30, 0).point(30, 0).point(30, 40).cancel();
    t->ZadejNovouTrasu();
    EXPECT_EQ(polohy(t), (std::vector<cad::Point2d>{{0, 0}, {30, 0}, {30, 40}}));
    EXPECT_DOUBLE_EQ(bod(t, 2)->GetStaniceni(), 70.0);
    const std::wstring radek = prikazovyRadek();
    std::size_t vyskytu = 0;
    for (std::size_t i = radek.find(L"Bod je totožný s předchozím bodem trasy, nebyl přidán."); i != std::wstring::npos;
         i = radek.find(L"Bod je totožný s předchozím bodem trasy, nebyl přidán.", i + 1))
        ++vyskytu;
    EXPECT_EQ(vyskytu, 2u) << "second point and a further point";
    // The route monitor works on the route, which it could not with a zero-length section.
    std::vector<CVyxTrasa*> trasy{t};
    CVyxTrasaMonitor m(&trasy);
    CVyxTrasa* nalezena = nullptr;
    EXPECT_NO_THROW(m.NajdiNejblizsiTrasu({15, 1}, nalezena));
    EXPECT_EQ(nalezena, t);
    // The network's extents cover the new route.
    EXPECT_TRUE(s->GetLevyDolni().x <= 0.0 && s->GetPravyHorni().y >= 40.0);
}

TEST_F(VyberVeVykresu, CancelledNewRouteLeavesNothing)
{
    struct Pripad {
        const char* nazev;
        std::function<void(host::ScriptedInput&)> odpovedi;
    };
    const Pripad pripady[] = {
        {"Esc at the first point", [](host::ScriptedInput& s) { s.cancel(); }},
        {"Esc at the second point", [](host::ScriptedInput& s) { s.point(1, 1).cancel(); }},
        {"Enter twice at the first point, then Esc", [](host::ScriptedInput& s) { s.enter().enter().cancel(); }},
        {"a keyword at the second point", [](host::ScriptedInput& s) { s.point(1, 1).text(L"Konec").cancel(); }},
    };
    for (const Pripad& p : pripady) {
        CVyxSit* s = sit(8, 0, std::wstring(L"Síť ") + std::to_wstring(&p - pripady));
        CVyxTrasa* t = trasa(s, L"A", L"V");
        for (CVyxBaseCont* o : std::initializer_list<CVyxBaseCont*>{projekt.get(), s, t})
            o->ClearModified(0xFFFFFFFF);
        skript().clear();
        p.odpovedi(skript());
        t->ZadejNovouTrasu();
        EXPECT_TRUE(t->IsPrazdny()) << p.nazev;
        EXPECT_EQ(projekt->GetZmeny(), 0u) << p.nazev;
        EXPECT_EQ(s->GetZmeny(), 0u) << p.nazev;
        EXPECT_EQ(t->GetZmeny(), 0u) << p.nazev;
        EXPECT_TRUE(skript().empty()) << p.nazev;
    }
}

TEST_F(VyberVeVykresu, ContinuingRoute)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {10, 0}});
    skript().point(10, 0).point(20, 0).point(20, 15).enter();
    t->PridejBodyTrasy();
    EXPECT_EQ(polohy(t), (std::vector<cad::Point2d>{{0, 0}, {10, 0}, {20, 0}, {20, 15}}));
    EXPECT_DOUBLE_EQ(bod(t, 3)->GetStaniceni(), 35.0);
    EXPECT_EQ(bod(t, 3)->GetJmeno(), L"V3");
    EXPECT_TRUE(bod(t, 3)->MaPriznak(LOM_KONEC));
    EXPECT_FALSE(bod(t, 1)->MaPriznak(LOM_KONEC));
    const auto& dotazy = skript().requests();
    ASSERT_EQ(dotazy.size(), 4u);
    EXPECT_EQ(dotazy[0].prompt, L"\nZadej další bod trasy: <Enter - konec>");
    EXPECT_EQ(dotazy[0].basePoint, cad::Point3d(10, 0, 0));
    EXPECT_EQ(dotazy[3].basePoint, cad::Point3d(20, 15, 0)) << "the last pick is the next base point";
    EXPECT_NE(prikazovyRadek().find(L"nebyl přidán"), std::wstring::npos);

    CVyxTrasa* prazdna = trasa(s, L"B");
    EXPECT_EQ(zpravaVyjimky([&] { prazdna->PridejBodyTrasy(); }), "Vector je prázdný, nelze vrátit prvek");
}

TEST_F(VyberVeVykresu, CancelledContinuationLeavesTheRouteAsItWas)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {10, 0}});
    t->PrecislujLomy(nullptr);
    t->PrepocitejStaniceni();
    s->PrepocitejRozsah();
    for (const char* odpoved : {"cancel", "enter"}) {
        for (CVyxBaseCont* o : std::initializer_list<CVyxBaseCont*>{projekt.get(), s, t})
            o->ClearModified(0xFFFFFFFF);
        if (std::string(odpoved) == "cancel")
            skript().cancel();
        else
            skript().enter();
        t->PridejBodyTrasy();
        EXPECT_EQ(t->GetLomy().size(), 2u) << odpoved;
        EXPECT_EQ(t->GetZmeny(), 0u) << odpoved;
        EXPECT_EQ(s->GetZmeny(), 0u) << odpoved;
        EXPECT_EQ(projekt->GetZmeny(), 0u) << odpoved;
    }
}

TEST_F(VyberVeVykresu, ContinuingOntoAnotherRouteJoinsItAsBranch)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* a = sLomy(trasa(s, L"A", L"A"), {{0, 0}, {100, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B", L"B"), {{50, 50}, {50, 20}});
    // The pick on A's section ends the picking: the last answers stay unused.
    skript().point(50.02, 0).point(70, 70).enter();
    b->PridejBodyTrasy();
    EXPECT_EQ(skript().size(), 2u);
    ASSERT_EQ(a->GetLomy().size(), 3u) << "A got a break point at the junction";
    CVyxLomBod* j = bod(a, 1);
    EXPECT_NEAR(j->GetPoloha().x, 50.0, 0.03);
    // B is reversed: the new point is its first one, the mouth into A.
    ASSERT_EQ(b->GetLomy().size(), 3u);
    CVyxLomBod* usti = bod(b, 0);
    EXPECT_EQ(usti->GetPoloha(), cad::Point2d(50.02, 0));
    EXPECT_EQ(bod(b, 2)->GetPoloha(), cad::Point2d(50, 50));
    EXPECT_EQ(usti->GetRecipient(), j);
    EXPECT_TRUE(usti->MaPriznak(LOM_USTI));
    EXPECT_FALSE(usti->MaPriznak(LOM_VOLNY_ZACATEK));
    EXPECT_TRUE(j->MaPriznak(LOM_ODBOCKA));
    ASSERT_EQ(j->GetOdbocky().size(), 1u);
    EXPECT_EQ(j->GetOdbocky()[0], usti);
    EXPECT_DOUBLE_EQ(usti->GetStaniceni(), 0.0);
    EXPECT_NEAR(bod(b, 2)->GetStaniceni(), std::hypot(0.02, 20.0) + 30.0, 1e-9);
    EXPECT_NE(prikazovyRadek().find(L"\nTrasa B - nalezena odbočka na trase A - lom " + j->GetJmeno()),
              std::wstring::npos)
        << prikazovyRadek();
}

// Continued onto the far end of a route that flows into it, a route is not turned round
// into a mouth there: it would flow into the route flowing into it, round and round. The
// picking goes on and the route only gets its new points.
TEST_F(VyberVeVykresu, ContinuingOntoARouteThatFlowsIntoItMakesNoLoop)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* a = sLomy(trasa(s, L"A", L"A"), {{0, 0}, {50, 0}, {100, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B", L"B"), {{50, 0}, {50, 40}, {0, 40}});
    s->UpravVyskuNapojeni();
    ASSERT_EQ(bod(b, 0)->GetRecipient(), bod(a, 1));
    skript().point(100, 40).point(0, 40).point(-20, 40).enter();
    a->PridejBodyTrasy();
    EXPECT_TRUE(skript().empty());
    EXPECT_EQ(polohy(a), (std::vector<cad::Point2d>{{0, 0}, {50, 0}, {100, 0}, {100, 40}, {0, 40}, {-20, 40}}));
    EXPECT_TRUE(bod(a, 0)->MaPriznak(LOM_VOLNY_ZACATEK));
    EXPECT_EQ(bod(a, 0)->GetRecipient(), nullptr);
    EXPECT_EQ(bod(b, 0)->GetRecipient(), bod(a, 1));
    EXPECT_EQ(polohy(b), (std::vector<cad::Point2d>{{50, 0}, {50, 40}, {0, 40}}));
    EXPECT_TRUE(bod(b, 2)->GetOdbocky().empty());
    EXPECT_EQ(prikazovyRadek().find(L"nalezena odbočka"), std::wstring::npos) << prikazovyRadek();
}

// A service connection starts at its joint: continued onto another route it only gets
// its new end there. It is not turned round nor made a branch of that route, and the other
// route gets no break point; the links stay as they were, also through the file.
TEST_F(VyberVeVykresu, ContinuingAConnectionOntoAnotherRouteOnlyExtendsIt)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* a = sLomy(trasa(s, L"A", L"A"), {{0, 0}, {40, 0}, {100, 0}});
    CVyxTrasa* r = sLomy(trasa(s, L"R", L"R"), {{0, 50}, {100, 50}});
    std::list<cad::Point2d> body{{40, 0}, {40, 20}};
    CVyxPripojka* p = s->PridejPripojku(bod(a, 1), body);
    ASSERT_NE(p, nullptr);
    const std::wstring nazev = p->GetNazev();
    skript().point(40, 50).enter();
    p->PridejBodyTrasy();
    EXPECT_TRUE(skript().empty());

    auto zkontroluj = [&](const char* kdy) {
        EXPECT_EQ(polohy(p), (std::vector<cad::Point2d>{{40, 0}, {40, 20}, {40, 50}})) << kdy;
        EXPECT_EQ(p->GetBodNapojeni(), bod(a, 1)) << kdy;
        EXPECT_EQ(bod(a, 1)->GetPripojky().count(p), 1u) << kdy;
        EXPECT_TRUE(bod(p, 0)->MaPriznak(LOM_USTI_PRIPOJKY)) << kdy;
        EXPECT_FALSE(bod(p, 0)->MaPriznak(LOM_USTI)) << kdy;
        EXPECT_EQ(bod(p, 0)->GetRecipient(), nullptr) << kdy;
        EXPECT_EQ(bod(p, 2)->GetRecipient(), nullptr) << kdy;
        EXPECT_EQ(r->GetLomy().size(), 2u) << kdy;
        for (const CVyxLomBod* lom : r->GetLomy()) {
            EXPECT_TRUE(lom->GetOdbocky().empty()) << kdy;
            EXPECT_FALSE(lom->MaPriznak(LOM_ODBOCKA)) << kdy;
        }
    };
    zkontroluj("continued");
    EXPECT_EQ(prikazovyRadek().find(L"nalezena odbočka"), std::wstring::npos) << prikazovyRadek();

    EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
    s = static_cast<CVyxSit*>(projekt->NajdiPotomka(L"Síť"));
    ASSERT_NE(s, nullptr);
    a = static_cast<CVyxTrasa*>(s->NajdiPotomka(L"A"));
    r = static_cast<CVyxTrasa*>(s->NajdiPotomka(L"R"));
    p = dynamic_cast<CVyxPripojka*>(s->NajdiPotomka(nazev));
    ASSERT_TRUE(a && r && p);
    zkontroluj("written and read");
}

TEST_F(VyberVeVykresu, ContinuingOntoMouthOfAnotherRouteFindsNoJunction)
{
    CVyxSit* s = sit(1);
    CVyxTrasa* a = sLomy(trasa(s, L"A", L"A"), {{0, 0}, {100, 0}, {200, 0}});
    CVyxTrasa* c = sLomy(trasa(s, L"C", L"C"), {{100, 0}, {100, 40}});
    ASSERT_TRUE(bod(a, 1)->PridejOdbocku(bod(c, 0)));
    CVyxTrasa* b = sLomy(trasa(s, L"B", L"B"), {{100, -50}, {80, -30}});
    // (100, 0) is C's mouth into A: A's own break point there is found instead.
    skript().point(100, 0).enter();
    b->PridejBodyTrasy();
    EXPECT_EQ(bod(b, 0)->GetRecipient(), bod(a, 1));
    EXPECT_EQ(c->GetLomy().size(), 2u);
    skript().clear();

    // A mouth of a route of another network and nothing of this one: no junction, the
    // picking goes on.
    CVyxSit* s2 = sit(1, 0, L"Druhá");
    CVyxTrasa* e = sLomy(trasa(s2, L"E", L"E"), {{200, 0}, {200, -40}});
    ASSERT_TRUE(bod(a, 2)->PridejOdbocku(bod(e, 0)));
    CVyxTrasa* f = sLomy(trasa(s2, L"F", L"F"), {{250, -60}, {230, -30}});
    skript().point(200, 0).point(210, 20).enter();
    f->PridejBodyTrasy();
    EXPECT_EQ(polohy(f), (std::vector<cad::Point2d>{{250, -60}, {230, -30}, {200, 0}, {210, 20}}));
    EXPECT_EQ(bod(f, 0)->GetRecipient(), nullptr);
    EXPECT_EQ(e->GetLomy().size(), 2u);
}

TEST_F(VyberVeVykresu, RoutePageHandsOverToTheDrawingAndBack)
{
    modeltest::FakeHlavniDialog dialog;
    CVyxSit* s = sit(8);
    CVyxTrasa* t = trasa(s, L"A", L"V");
    skript().point(0, 0).point(5, 0).enter();
    ZadejBodyVeVykresu(*t);
    EXPECT_EQ(t->GetLomy().size(), 2u);
    skript().point(9, 0).enter();
    ZadejBodyVeVykresu(*t);
    EXPECT_EQ(t->GetLomy().size(), 3u);
    // An exception on the way still gives control back.
    EXPECT_THROW(ZadejBodyVeVykresu(*t), host::NoScriptedAnswer);
    EXPECT_EQ(dialog.volani, (std::vector<std::wstring>{L"editor", L"navrat slot 0", L"editor", L"navrat slot 0",
                                                         L"editor", L"navrat slot 0"}));
}

// ---------------------------------------------------------------- section monitors

TEST_F(VyberVeVykresu, SectionMonitorRefusesTooFewPoints)
{
    CVyxSit* s = sit(8);
    std::vector<CVyxKandidatTrasy*> prazdny;
    EXPECT_EQ(zpravaVyjimky([&] { CVyxUsekMonitor m(&prazdny, false, true); }),
              "Pole bodů pro monitor úseků musí mít minimálně dva různé body");
    Zaznam jeden(sLomy(trasa(s, L"A"), {{0, 0}}));
    EXPECT_EQ(zpravaVyjimky([&] { CVyxPointOnTrasyMonitor m(&jeden.seznam, false, true); }),
              "Pole bodů pro monitor úseků musí mít minimálně dva různé body");
    // A further record with one point fails when searched.
    Zaznam dva(sLomy(trasa(s, L"B"), {{0, 0}, {10, 0}}));
    dva.seznam.push_back(&jeden.z);
    CVyxUsekMonitor m(&dva.seznam, false, true);
    EXPECT_EQ(zpravaVyjimky([&] { m.NajdiNejblizsiUsek({5, 5, 0}); }), "Nejsou přidány žádné úseky");
    std::vector<CVyxTrasa*> zadne;
    EXPECT_EQ(zpravaVyjimky([&] { CVyxTrasaMonitor t(&zadne); }), "Pole tras nesmí být prázdné");
}

TEST_F(VyberVeVykresu, SectionMonitorResolvesPicks)
{
    CVyxSit* s = sit(8);
    Zaznam z(sLomy(trasa(s, L"A", L"V"), {{0, 0}, {10, 0}, {10, 10}}));
    struct Pripad {
        const char* nazev;
        cad::Point3d bod;
        bool prijmoutVrchol;
        bool vysledek;
        bool vrchol;
        std::size_t aktualni;
        cad::Point3d nalezeny;
    };
    const Pripad pripady[] = {
        {"inside the first section", {4, 1, 0}, false, true, false, 0, {4, 0, 0}},
        {"inside the second section", {12, 6, 0}, false, true, false, 1, {10, 6, 0}},
        {"middle vertex refused", {10, 0, 0}, false, false, true, 1, {10, 0, 0}},
        {"middle vertex within tolerance", {10.03, 0, 0}, true, true, true, 1, {10.03, 0, 0}},
        {"last vertex stands for the last section", {10, 10, 0}, true, true, true, 1, {10, 10, 0}},
        {"first vertex", {0, 0, 0}, false, false, true, 0, {0, 0, 0}},
        {"near a vertex, not on it: the vertex of the section", {10.2, -0.2, 0}, false, false, true, 0, {10, 0, 0}},
    };
    for (const Pripad& p : pripady) {
        CVyxUsekMonitor m(&z.seznam, false, p.prijmoutVrchol);
        EXPECT_EQ(m.NajdiUsekVBode(p.bod), p.vysledek) << p.nazev;
        EXPECT_EQ(m.JeZasazenVrchol(), p.vrchol) << p.nazev;
        EXPECT_EQ(m.GetIndexAktualniho(), p.aktualni) << p.nazev;
        EXPECT_EQ(m.GetAktualniPolylinie(), &z.z) << p.nazev;
        EXPECT_NEAR(m.GetNalezenyBod().distanceTo(p.nalezeny), 0.0, 1e-9) << p.nazev;
    }
}

TEST_F(VyberVeVykresu, SectionMonitorFollowsArcsAndSeveralRoutes)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {10, 0}});
    CVyxTrasa* b = sLomy(trasa(s, L"B", L"W"), {{0, 20}, {10, 20}, {20, 20}});
    CVyxKandidatTrasy za, zb;
    a->SeznamBoduSKrivkou(za);
    b->SeznamBoduSKrivkou(zb);
    // A half circle bulging down from B's second section.
    auto vrcholy = zb.krivka->vertices();
    vrcholy[1].bulge = 1.0;
    zb.krivka->setVertices(vrcholy);
    std::vector<CVyxKandidatTrasy*> seznam{&za, &zb};
    CVyxUsekMonitor m(&seznam, true, false);
    EXPECT_TRUE(m.NajdiNejblizsiUsek({15, 13, 0}));
    EXPECT_EQ(m.GetAktualniPolylinie(), &zb);
    EXPECT_EQ(m.GetIndexAktualniho(), 1u);
    EXPECT_NEAR(m.GetNalezenyBod().distanceTo({15, 15, 0}), 0.0, 1e-9);
    EXPECT_TRUE(m.NajdiNejblizsiUsek({3, 2, 0}));
    EXPECT_EQ(m.GetAktualniPolylinie(), &za);
}

// In national-grid coordinates (hundreds of kilometres) a route that turns back sharply:
// the found point lies on the second section a few centimetres from the bend, closer to
// the first section than a centimetre, and the section that holds it is the second one.
TEST_F(VyberVeVykresu, SectionMonitorTakesTheSectionTheFoundPointLiesOnFarFromTheOrigin)
{
    CVyxSit* s = sit(8);
    const cad::Point2d o(-740000.0, -1040000.0);
    const double uhel = 170.0 * M_PI / 180.0;
    const cad::Vector2d smer(std::cos(uhel), std::sin(uhel));
    const cad::Point2d v = o + cad::Vector2d(10, 0);
    Zaznam z(sLomy(trasa(s, L"A", L"V"), {o, v, v + smer * 10.0}));
    // 6 cm along the second section, 1 cm beside it away from the first.
    const cad::Point2d q = v + smer * 0.06;
    const cad::Point2d kurzor = q + cad::Vector2d(-smer.y, smer.x) * -0.01;
    ASSERT_GT(kurzor.y, q.y) << "the cursor stands on the far side from the first section";
    CVyxUsekMonitor m(&z.seznam, false, false);
    EXPECT_TRUE(m.NajdiNejblizsiUsek({kurzor.x, kurzor.y, 0}));
    EXPECT_FALSE(m.JeZasazenVrchol());
    EXPECT_NEAR(m.GetNalezenyBod().distanceTo({q.x, q.y, 0}), 0.0, 1e-6);
    EXPECT_EQ(m.GetIndexAktualniho(), 1u);
    // At the bend itself the section that ends there is taken, as near the origin.
    EXPECT_FALSE(m.NajdiNejblizsiUsek({v.x + 0.5, v.y - 0.5, 0}));
    EXPECT_TRUE(m.JeZasazenVrchol());
    EXPECT_EQ(m.GetIndexAktualniho(), 0u);
}

TEST_F(VyberVeVykresu, SectionMonitorDrawsBandAndLabel)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {10, 0}, {10, 10}});
    t->PrecislujLomy(nullptr);
    Zaznam z(t);
    const double u = JednotkaZnacky();
    CVyxUsekMonitor m(&z.seznam, true, false);
    host::DrawContext k = kresbaV(m, 11, 4);
    ASSERT_EQ(k.primitives().size(), 1u);
    const host::Primitive& pas = k.primitives()[0];
    EXPECT_EQ(pas.kind, PKind::Polygon);
    EXPECT_EQ(pas.traits.fill, host::FillType::Never);
    EXPECT_EQ(pas.traits.color, cad::Color::fromRgb(255, 255, 0)) << "a yellow band";
    const double h = 0.125 * u;
    const std::vector<cad::Point3d> ocekavane{{10 - h, 0, 0}, {10 - h, 10, 0}, {10 + h, 10, 0}, {10 + h, 0, 0},
                                              {10 - h, 0, 0}};
    ASSERT_EQ(pas.points.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(pas.points[i].distanceTo(ocekavane[i]), 0.0, 1e-9) << i;
    EXPECT_EQ(host.editor().statusText(-1), L"V1 - 10.00");

    host.editor().setStatusText(-1, L"");
    EXPECT_TRUE(kresbaV(m, 11, 4, false).primitives().empty());
    EXPECT_EQ(host.editor().statusText(-1), L"") << "nothing computed, nothing written";

    std::array<cad::Point3d, 5> body;
    EXPECT_FALSE(ObdelnikUseku({3, 3}, {3, 3}, body));
}

TEST_F(VyberVeVykresu, PointOnRouteMonitorDrawsMarkerAndPartBetweenPicks)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {10, 0}, {10, 10}, {20, 10}});
    Zaznam z(t);
    const double u = JednotkaZnacky();
    CVyxPointOnTrasyMonitor m(&z.seznam, true, true);
    host::DrawContext k = kresbaV(m, 5, 2);
    ASSERT_EQ(k.primitives().size(), 1u) << "no first pick: the marker alone";
    EXPECT_EQ(k.primitives()[0].kind, PKind::Circle);
    EXPECT_EQ(k.primitives()[0].traits.color, cad::Color::fromRgb(63, 255, 0));
    EXPECT_NEAR(k.primitives()[0].radius, 0.5 * u, 1e-12);
    EXPECT_EQ(k.primitives()[0].points[0], cad::Point3d(5, 0, 0));

    // First pick at (4, 0) on the first section: forward to a cursor on the third section.
    ASSERT_TRUE(m.NastavPrvniBod(cad::Point2d(4, 0), bod(t, 0), t));
    k = kresbaV(m, 15, 12);
    ASSERT_EQ(k.primitives().size(), 2u);
    EXPECT_EQ(k.primitives()[1].kind, PKind::Polyline);
    EXPECT_EQ(k.primitives()[1].points,
              (std::vector<cad::Point3d>{{4, 0, 0}, {10, 0, 0}, {10, 10, 0}, {15, 10, 0}}));
    // Backwards: first pick on the third section, cursor on the first.
    ASSERT_TRUE(m.NastavPrvniBod(cad::Point2d(15, 10), bod(t, 2), t));
    k = kresbaV(m, 3, -1);
    EXPECT_EQ(k.primitives().back().points,
              (std::vector<cad::Point3d>{{3, 0, 0}, {10, 0, 0}, {10, 10, 0}, {15, 10, 0}}));
    // An anchor at a point that is not on the route arms nothing.
    EXPECT_FALSE(m.NastavPrvniBod(cad::Point2d(4, 0), cad::Point2d(4, 4), t));
    EXPECT_FALSE(m.MaPrvniBod());
    EXPECT_EQ(kresbaV(m, 15, 12).primitives().size(), 1u);
}

// A route that passes one place twice: the first pick's break point is the one the casing
// entry names, not the first point standing at its place. Found by position, the part drawn
// from a pick on the last section ran back over three other sections.
TEST_F(VyberVeVykresu, PointOnRouteMonitorTakesTheFirstPicksPointItself)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {10, 0}, {10, -10}});
    Zaznam z(t);
    CVyxPointOnTrasyMonitor m(&z.seznam, true, true);
    ASSERT_TRUE(m.NastavPrvniBod(cad::Point2d(10, -5), bod(t, 4), t));
    host::DrawContext k = kresbaV(m, 10.5, -8);
    ASSERT_EQ(k.primitives().size(), 2u);
    EXPECT_EQ(k.primitives()[1].points, (std::vector<cad::Point3d>{{10, -5, 0}, {10, -8, 0}}));
    // The first visit of the place is a point of its own.
    ASSERT_TRUE(m.NastavPrvniBod(cad::Point2d(5, 0), bod(t, 0), t));
    k = kresbaV(m, 10.5, 4);
    EXPECT_EQ(k.primitives().back().points, (std::vector<cad::Point3d>{{5, 0, 0}, {10, 0, 0}, {10, 4, 0}}));
}

TEST_F(VyberVeVykresu, OnSectionMonitors)
{
    const double u = JednotkaZnacky();
    CVyxPointOnUsekMonitor plan;
    cad::Point2d bod;
    EXPECT_FALSE(plan.BodNaUseku({5, 5, 0}, bod)) << "no section set";
    plan.NastavUsek({0, 0}, {10, 10});
    struct Pripad {
        cad::Point3d kurzor;
        bool naUseku;
        cad::Point2d pata;
    };
    for (const Pripad& p : {Pripad{{0, 10, 0}, true, {5, 5}}, Pripad{{2, 0, 0}, true, {1, 1}},
                            Pripad{{-1, 1, 0}, false, {0, 0}}, Pripad{{20, 0, 0}, false, {10, 10}},
                            Pripad{{-3, -3, 0}, false, {-3, -3}}}) {
        EXPECT_EQ(plan.BodNaUseku(p.kurzor, bod), p.naUseku) << p.kurzor.x << "," << p.kurzor.y;
        EXPECT_NEAR(bod.distanceTo(p.pata), 0.0, 1e-9);
    }
    host::DrawContext k = kresbaV(plan, 0, 10);
    ASSERT_EQ(k.primitives().size(), 2u);
    EXPECT_EQ(k.primitives()[0].kind, PKind::Circle);
    EXPECT_EQ(k.primitives()[0].traits.color, cad::Color::fromRgb(255, 255, 0));
    EXPECT_NEAR(k.primitives()[0].radius, 0.5 * u, 1e-12);
    EXPECT_EQ(k.primitives()[1].kind, PKind::Line);
    EXPECT_EQ(k.primitives()[1].points, (std::vector<cad::Point3d>{{0, 0, 0}, {10, 10, 0}}));
    EXPECT_TRUE(kresbaV(plan, -1, 1).primitives().empty()) << "foot on the end";

    CVyxPointOnRezMonitor rez;
    rez.NastavUsek({65, 30}, {125, 30});
    EXPECT_TRUE(rez.BodNaUseku({80, 100, 0}, bod));
    EXPECT_EQ(bod, cad::Point2d(80, 30));
    EXPECT_FALSE(rez.BodNaUseku({125.5, 0, 0}, bod));
    k = kresbaV(rez, 80, 100);
    ASSERT_EQ(k.primitives().size(), 2u);
    EXPECT_EQ(k.primitives()[1].kind, PKind::ConstructionLine);
    EXPECT_EQ(k.primitives()[1].points, (std::vector<cad::Point3d>{{80, 30, 0}, {80, 230, 0}}));
}

TEST_F(VyberVeVykresu, DragMonitorDrawsRubberLines)
{
    std::vector<DragAnchor> kotvy{{{0, 0, 0}, false}, {{10, 0, 0}, false}, {{5, 5, 0}, true}};
    CVyxPointDragMonitor m(&kotvy);
    host::InputPoint vstup;
    vstup.computedPoint = {3, 4, 2};
    host::DrawContext k;
    m.monitorInputPoint(vstup, k);
    ASSERT_EQ(k.primitives().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(k.primitives()[i].points, (std::vector<cad::Point3d>{{3, 4, 2}, kotvy[i].bod}));
        EXPECT_EQ(k.primitives()[i].traits.lineweight, 35);
        EXPECT_EQ(k.primitives()[i].traits.color,
                  kotvy[i].zvyraznen ? cad::Color::fromRgb(121, 252, 69) : cad::Color::fromRgb(242, 42, 38));
    }
}

TEST_F(VyberVeVykresu, RouteMonitorFindsTheNearestRouteOnlyWhereThereIsOne)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* a = sLomy(trasa(s, L"A"), {{0, 0}, {10, 0}, {10, 10}});
    CVyxTrasa* b = sLomy(trasa(s, L"B"), {{0, 5}, {6, 5}});
    std::vector<CVyxTrasa*> trasy{a, b};
    CVyxTrasaMonitor m(&trasy);
    struct Pripad {
        const char* nazev;
        cad::Point2d bod;
        CVyxTrasa* trasa;
    };
    const Pripad pripady[] = {
        {"near A", {5, 1}, a},
        {"near B", {5, 4}, b},
        {"exactly on A's section", {5, 0}, a},
        {"exactly on B", {3, 5}, b},
        {"on a break point (section ends count)", {10, 10}, a},
        {"away from every section's foot", {-20, -20}, nullptr},
        {"beyond B's end, near A's second section", {8, 5}, a},
    };
    for (const Pripad& p : pripady) {
        CVyxTrasa* nalezena = reinterpret_cast<CVyxTrasa*>(1);
        m.NajdiNejblizsiTrasu(p.bod, nalezena);
        EXPECT_EQ(nalezena, p.trasa) << p.nazev;
    }
    host.editor().setStatusText(-1, L"");
    EXPECT_TRUE(kresbaV(m, -20, -20).primitives().empty());
    EXPECT_EQ(host.editor().statusText(-1), L"");
    const host::DrawContext k = kresbaV(m, 5, 1);
    // Two lines and three circles in the route monitor's blue, the name on the status line.
    std::size_t car = 0, kruhu = 0;
    for (const auto& p : k.primitives()) {
        EXPECT_EQ(p.traits.color, cad::Color::fromRgb(26, 26, 255));
        car += p.kind == PKind::Line;
        if (p.kind == PKind::Circle) {
            ++kruhu;
            EXPECT_NEAR(p.radius, 0.25 * JednotkaZnacky(), 1e-12);
        }
    }
    EXPECT_EQ(car, 2u);
    EXPECT_EQ(kruhu, 3u);
    EXPECT_EQ(host.editor().statusText(-1), L"A");

    CVyxTrasa* dvojita = sLomy(trasa(s, L"C"), {{50, 50}, {50, 50}, {60, 50}});
    trasy.push_back(dvojita);
    CVyxTrasa* nalezena = nullptr;
    EXPECT_EQ(zpravaVyjimky([&] { m.NajdiNejblizsiTrasu({5, 1}, nalezena); }), "Úsečka má nulovou délku");
}

TEST_F(VyberVeVykresu, PointMonitorsMarkSnapAndPointTheDirection)
{
    const double u = JednotkaZnacky();
    CVyxPointMonitor m(nullptr, 0);
    m.m_Kandidati = {{{0, 0}, L"Š0"}, {{10, 0}, L"Š1"}};
    host::DrawContext k = kresbaV(m, 9, 1);
    ASSERT_EQ(k.primitives().size(), 1u);
    EXPECT_EQ(k.primitives()[0].kind, PKind::Circle);
    EXPECT_EQ(k.primitives()[0].points[0], cad::Point3d(10, 0, 0));
    EXPECT_NEAR(k.primitives()[0].radius, 0.5 * u, 1e-12);
    EXPECT_EQ(k.primitives()[0].traits.color, cad::Color::fromRgb(255, 255, 0));
    EXPECT_EQ(host.editor().statusText(-1), L"Š1");
    const cad::Point2d zaklad(0, 5);
    m.m_pZaklad = &zaklad;
    m.m_bPopis = false;
    host.editor().setStatusText(-1, L"");
    k = kresbaV(m, 1, 1);
    ASSERT_EQ(k.primitives().size(), 2u);
    EXPECT_EQ(k.primitives()[1].points, (std::vector<cad::Point3d>{{0, 0, 0}, {0, 5, 0}}));
    EXPECT_EQ(host.editor().statusText(-1), L"");

    CVyxDirectionMonitor smer(nullptr, 0, 0);
    smer.m_Kandidati = {{{10, 0}, L"A"}, {{0, 10}, L"B"}};
    k = kresbaV(smer, 9, 2);
    EXPECT_EQ(smer.m_DruhyBod, cad::Point3d(10, 0, 0));
    ASSERT_EQ(k.primitives().size(), 2u) << "the direction and its arrow head, no circle";
    EXPECT_EQ(k.primitives()[0].points, (std::vector<cad::Point3d>{{0, 0, 0}, {10, 0, 0}}));
    EXPECT_EQ(k.primitives()[0].traits.color, cad::Color::fromRgb(255, 255, 0));
    const auto& sipka = k.primitives()[1].points;
    ASSERT_EQ(sipka.size(), 3u);
    EXPECT_EQ(sipka[1], cad::Point3d(10, 0, 0));
    // The arrow's arms lie towards the base point, symmetric about the direction.
    EXPECT_NEAR(sipka[0].x, 10 - 2 * u * std::cos(0.55), 1e-9);
    EXPECT_NEAR(sipka[2].x, 10 - 2 * u * std::cos(0.55), 1e-9);
    EXPECT_NEAR(sipka[0].y, -sipka[2].y, 1e-9);
    EXPECT_NEAR(std::fabs(sipka[0].y), 2 * u * std::sin(0.55), 1e-9);
    EXPECT_EQ(host.editor().statusText(-1), L"") << "the direction monitor shows no label";

    // Over an empty candidate list nothing is drawn; the search says why it cannot answer.
    CVyxPointMonitor prazdny(nullptr, 0);
    EXPECT_TRUE(kresbaV(prazdny, 1, 1).primitives().empty());
    EXPECT_EQ(prazdny.GetPrichyceny(), nullptr);
}

// ---------------------------------------------------------------- route picking operations

TEST_F(VyberVeVykresu, PickingASectionThroughTheEditor)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {10, 0}, {10, 10}});
    skript().move(3, 1).move(12, 4).point(11, 6);
    CVyxTrasa::Misto misto;
    ASSERT_TRUE(t->VyberUsek(nullptr, misto));
    EXPECT_EQ(*misto, bod(t, 1));
    EXPECT_EQ(skript().requests().back().prompt, L"\nVyber úsek pro přidání nového lomového bodu:");
    EXPECT_EQ(monitoru(), 0u) << "removed after the prompt";
    // The band followed the cursor: first section, second section, the pick.
    const auto volani = volaniMonitoru();
    ASSERT_EQ(volani.size(), 3u);
    EXPECT_NEAR(volani[0].primitives.at(0).points.at(1).x, 10.0, 1e-9);
    EXPECT_NEAR(volani[1].primitives.at(0).points.at(1).y, 10.0, 1e-9);

    // A pick exactly on the last point picks the last section; Esc and Enter pick nothing.
    skript().point(10, 10);
    ASSERT_TRUE(t->VyberUsek(bod(t, 2), misto));
    EXPECT_EQ(*misto, bod(t, 1));
    skript().cancel();
    EXPECT_FALSE(t->VyberUsek(nullptr, misto));
    skript().enter();
    EXPECT_FALSE(t->VyberUsek(nullptr, misto));

    CVyxTrasa* jeden = sLomy(trasa(s, L"B"), {{0, 0}});
    EXPECT_EQ(zpravaVyjimky([&] { jeden->VyberUsek(nullptr, misto); }),
              "Pole bodů pro monitor úseků musí mít minimálně dva různé body");
    CVyxTrasa* prazdna = trasa(s, L"C");
    EXPECT_FALSE(prazdna->VyberUsek(nullptr, misto));
}

TEST_F(VyberVeVykresu, PickingAPointOnTheRoute)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {10, 0}, {10, 10}});
    t->PrecislujLomy(nullptr);
    CVyxTrasa::Misto misto;
    cad::Point2d bod2;
    skript().move(4, 3).point(12, 5);
    EXPECT_EQ(t->ZadejBodNaTrase({2, 0}, misto, bod2, L"Vyber: ", false), 5100);
    EXPECT_EQ(bod2, cad::Point2d(10, 5));
    EXPECT_EQ(*misto, bod(t, 1));
    EXPECT_EQ(skript().requests().back().prompt, L"Vyber: ");
    EXPECT_EQ(host.editor().statusText(-1), L"V1 - 10.00");
    ASSERT_EQ(volaniMonitoru().size(), 2u);
    EXPECT_EQ(volaniMonitoru()[0].primitives.at(0).points.at(0), cad::Point3d(4, 0, 0));
    EXPECT_EQ(monitoru(), 0u);

    // A pick on a break point resolves whatever the vertex switch says.
    skript().point(10.01, 0);
    EXPECT_EQ(t->ZadejBodNaTrase({2, 0}, misto, bod2, nullptr, false), 5100);
    EXPECT_EQ(bod2, cad::Point2d(10.01, 0));
    EXPECT_EQ(*misto, bod(t, 1));
    EXPECT_EQ(skript().requests().back().prompt, L"\nZadej bod na trase");

    // With a first pick (and the break point starting its section) the part between the
    // picks is drawn; a first pick on a break point needs no more; one elsewhere without
    // its break point draws no part.
    const cad::Point2d prvni(5, 0), naLomu(10, 0);
    struct Pripad {
        const cad::Point2d* bod;
        const CVyxBod* lom;
        std::vector<cad::Point3d> cast;
    };
    for (const Pripad& p : {Pripad{&prvni, bod(t, 0), {{5, 0, 0}, {10, 0, 0}, {10, 7, 0}}},
                            Pripad{&naLomu, nullptr, {{10, 0, 0}, {10, 7, 0}}}, Pripad{&prvni, nullptr, {}}}) {
        host.graphicsLog().clear();
        skript().move(10, 7).cancel();
        EXPECT_EQ(t->ZadejBodNaTrase({2, 0}, misto, bod2, nullptr, true, p.bod, p.lom), -5002);
        const auto volani = volaniMonitoru();
        ASSERT_EQ(volani.size(), 1u);
        const auto& kresba = volani[0].primitives;
        ASSERT_EQ(kresba.size(), p.cast.empty() ? 1u : 2u);
        if (!p.cast.empty()) {
            EXPECT_EQ(kresba[1].points, p.cast);
        }
    }
    skript().enter();
    EXPECT_EQ(t->ZadejBodNaTrase({2, 0}, misto, bod2, nullptr, true), 5000);
    EXPECT_EQ(monitoru(), 0u);

    // A terrain point: the route is highlighted first.
    skript().point(3, 1);
    EXPECT_EQ(t->ZadejTerenniBod(nullptr, misto, bod2), 5100);
    EXPECT_EQ(bod2, cad::Point2d(3, 0));
    EXPECT_EQ(skript().requests().back().prompt, L"Vlož nový terénní bod: ");
    EXPECT_FALSE(DocasnePolylinie.empty());
}

TEST_F(VyberVeVykresu, MonitorGoesWhenThePromptThrows)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {10, 0}});
    CVyxTrasa::Misto misto;
    cad::Point2d bod2;
    // No scripted answer: the host's error reaches the caller and the monitor is gone.
    EXPECT_THROW(t->ZadejBodNaTrase({2, 0}, misto, bod2, nullptr, false), host::NoScriptedAnswer);
    EXPECT_EQ(monitoru(), 0u);
    // An exception of the monitor itself passes as a CVyxException.
    CVyxTrasa* dvojita = sLomy(trasa(s, L"B"), {{50, 50}, {50, 50}, {60, 50}});
    std::vector<CVyxTrasa*> trasy{t, dvojita};
    CVyxTrasaMonitor m(&trasy);
    skript().move(1, 1);
    EXPECT_EQ(zpravaVyjimky([&] { SMonitorem(m, [&] { return host.editor().getPoint(L"x"); }); }),
              "Úsečka má nulovou délku");
    EXPECT_EQ(monitoru(), 0u);
}

TEST_F(VyberVeVykresu, PickingAPointOnASection)
{
    cad::Point2d bod2;
    // Enter and a pick beside the section ask again; the foot of the last pick is taken.
    skript().enter().point(-5, 3).move(4, 4).point(6, 2);
    EXPECT_EQ(ZadejBodNaUseku({0, 0}, {10, 0}, bod2), 5100);
    EXPECT_EQ(bod2, cad::Point2d(6, 0));
    EXPECT_TRUE(skript().empty());
    EXPECT_EQ(skript().requests()[0].prompt, L"\nZadej bod na úseku");
    EXPECT_EQ(volaniMonitoru().size(), 3u);
    skript().enter().cancel();
    EXPECT_EQ(ZadejBodNaUseku({0, 0}, {10, 0}, bod2), -5002);
    EXPECT_EQ(monitoru(), 0u);

    prompter->answer(ui::IdOk, false, L"Chybně vybraný úsek");
    EXPECT_EQ(ZadejBodNaUseku({3, 3}, {3, 3}, bod2), -5001);
    ASSERT_EQ(prompter->asked().size(), 1u);
    EXPECT_EQ(prompter->asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(prompter->asked()[0].icon, ui::Icon::Warning);
}

TEST_F(VyberVeVykresu, PickingANewBreakPosition)
{
    cad::Point2d bod2;
    skript().move(5, 5).point(6, 7, 3);
    EXPECT_EQ(ZadejNovyLom({0, 0}, {10, 0}, bod2), 5100);
    EXPECT_EQ(bod2, cad::Point2d(6, 7));
    EXPECT_EQ(skript().requests().back().prompt, L"\nZadej nový lomový bod <Enter - přimagnetovat k úseku>: ");
    const auto volani = volaniMonitoru();
    ASSERT_EQ(volani.size(), 2u);
    ASSERT_EQ(volani[0].primitives.size(), 2u);
    EXPECT_EQ(volani[0].primitives[0].points, (std::vector<cad::Point3d>{{5, 5, 0}, {0, 0, 0}}));
    EXPECT_EQ(volani[0].primitives[1].traits.color, cad::Color::fromRgb(242, 42, 38));
    skript().enter();
    EXPECT_EQ(ZadejNovyLom({0, 0}, {10, 0}, bod2), 5000);
    EXPECT_EQ(monitoru(), 0u);
}

TEST_F(VyberVeVykresu, PickingAStationInTheDrawnProfile)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {30, 0}, {30, 40}});
    CVyxRez& rez = t->GetRez();
    rez.m_iMeritkoX = 500;
    rez.m_ZakladniBod = cad::Point2d(1000, 2000);
    const double x0 = rez.XStaniceni(0, true);
    const double y0 = rez.YVysky(rez.GetSR(0), 0, true);
    const double xk = rez.XStaniceni(70, true);
    double staniceni = -1;
    // 0.5 beyond the end is refused, 20 right of station 0 is station 10 m at 1:500.
    skript().point(xk + 0.5, y0 + 30).move(x0 + 20, y0 + 80).point(x0 + 20, y0 - 7);
    EXPECT_EQ(t->ZadejStaniceniVRezu(staniceni, L"Stanice: "), 5100);
    EXPECT_DOUBLE_EQ(staniceni, 10.0);
    EXPECT_TRUE(skript().empty());
    EXPECT_EQ(skript().requests()[0].prompt, L"Stanice: ");
    const auto volani = volaniMonitoru();
    ASSERT_EQ(volani.size(), 3u);
    EXPECT_TRUE(volani[0].primitives.empty()) << "beyond the end nothing is drawn";
    EXPECT_EQ(volani[1].primitives.at(1).kind, PKind::ConstructionLine);
    staniceni = -1;
    skript().enter();
    EXPECT_EQ(t->ZadejStaniceniVRezu(staniceni, nullptr), 5000);
    EXPECT_EQ(staniceni, -1);
    EXPECT_EQ(skript().requests().back().prompt, L"\nZadej bod na úseku");
    EXPECT_EQ(monitoru(), 0u);

    CVyxTrasa* nulova = sLomy(trasa(s, L"B"), {{5, 5}});
    prompter->answer(ui::IdOk, false, L"Chybně vybraný úsek");
    EXPECT_EQ(nulova->ZadejStaniceniVRezu(staniceni, nullptr), -5001);
}

TEST_F(VyberVeVykresu, NodeMarkerIsAVectorSquareWithDiagonal)
{
    const double u = JednotkaZnacky();
    const std::size_t pred = host.editor().vectors().size();
    NakresliZnacku({100, 50});
    const auto& v = host.editor().vectors();
    ASSERT_EQ(v.size() - pred, 5u);
    for (std::size_t i = pred; i < v.size(); ++i)
        EXPECT_EQ(v[i].colorIndex, 2);
    EXPECT_NEAR(v.back().from.distanceTo({100 - u / 2, 50 - u / 2, 0}), 0.0, 1e-9);
    EXPECT_NEAR(v.back().to.distanceTo({100 + u / 2, 50 + u / 2, 0}), 0.0, 1e-9);
}

// ---------------------------------------------------------------- showing a point

TEST_F(VyberVeVykresu, ShowingAPointInPlan)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{1000, 2000}, {1030, 2000}, {1030, 2040}});
    host.graphicsLog().clear();
    bod(t, 1)->UkazVeVykresu();
    const auto zoomy = host.graphicsLog().eventsOf(Kind::Zoom);
    ASSERT_FALSE(zoomy.empty());
    EXPECT_NEAR(zoomy.back().point->x, 1030, 1e-9);
    EXPECT_NEAR(zoomy.back().point->y, 2000, 1e-9);
    ASSERT_EQ(DocasneRamecky.size(), 1u);
    EXPECT_EQ(DocasneRamecky[0].Stred, cad::Point2d(1030, 2000));
    EXPECT_EQ(DocasneRamecky[0].Barva, 2);
    EXPECT_EQ(DocasnePolylinie.size(), 1u) << "the route is highlighted";
    EXPECT_EQ(DocasnePolylinie[0].Barva, 1) << "colour of a water main";
    // Shown as transient graphics of the host, none of it in the drawing.
    EXPECT_GE(host.transients().shown().size(), 2u);
    EXPECT_TRUE(host.graphicsLog().eventsOf(Kind::TransientAdd).size() >= 2u);
    // The cursor is on the point: the view's centre after the zoom.
    EXPECT_EQ(host.editor().cursorPosition(), cad::Point2d(800, 450));
}

TEST_F(VyberVeVykresu, ShowingAPointInTheDrawnProfile)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {30, 0}, {30, 40}});
    CVyxRez& rez = t->GetRez();
    CVyxLomBod* b = bod(t, 1);
    b->SetStaniceni(30.0);
    b->GetTer()->SetVyska(0, 250.0, TER_UZIVATEL);
    b->NastavUlozeneVysky(247.5, NEZADANO);
    b->ZvyrazniVRezu(3);
    ASSERT_EQ(DocasneUsecky.size(), 1u);
    const DocasnaUsecka& u = DocasneUsecky[0];
    EXPECT_EQ(u.Barva, 3);
    EXPECT_EQ(u.Tloustka, 25);
    EXPECT_NEAR(u.Zacatek.x, rez.XStaniceni(30, true), 1e-9);
    EXPECT_NEAR(u.Zacatek.y, rez.YVysky(247.5, 30, true), 1e-9);
    EXPECT_NEAR(u.Konec.y, rez.YVysky(250.0, 30, true) + 8.0, 1e-9);
    // The line is in view now.
    EXPECT_TRUE(JeBodVeZobrazeni(u.Konec));

    // Without terrain the line ends 8 above the invert; without a level either it starts
    // at the datum. Neither reaches down to -1000 m.
    b->GetTer()->SetVyska(0, NEZADANO, TER_UZIVATEL);
    b->ZvyrazniVRezu(1);
    ASSERT_EQ(DocasneUsecky.size(), 2u);
    EXPECT_NEAR(DocasneUsecky[1].Zacatek.y, rez.YVysky(247.5, 30, true), 1e-9);
    EXPECT_NEAR(DocasneUsecky[1].Konec.y, rez.YVysky(247.5, 30, true) + 8.0, 1e-9);
    CVyxLomBod* bez = bod(t, 2);
    ASSERT_EQ(bez->GetNiveleta(true), NEZADANO);
    bez->ZvyrazniVRezu(1);
    ASSERT_EQ(DocasneUsecky.size(), 3u);
    const double sr = rez.GetSR(bez->GetStaniceni());
    EXPECT_NEAR(DocasneUsecky[2].Zacatek.y, rez.YVysky(sr, bez->GetStaniceni(), true), 1e-9);
    EXPECT_NEAR(DocasneUsecky[2].Konec.y, rez.YVysky(sr, bez->GetStaniceni(), true) + 8.0, 1e-9);
    EXPECT_TRUE(JeBodVeZobrazeni(DocasneUsecky[2].Konec));
}

// A datum change at a route's last break point (a split leaves one there, the breaks dialog
// snaps a pick to the end point) changes nothing of the route: the profile draws the point,
// its manhole and its terrain line in the datum the route arrives in, and the marker
// stands there too. A change at a middle point is the datum of the section leaving it.
TEST_F(VyberVeVykresu, ShowingAPointAtADatumChangeInTheDrawnProfile)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {30, 0}, {30, 40}});
    t->PrepocitejStaniceni();
    CVyxRez& rez = t->GetRez();
    rez.m_dSR = 240.0;
    struct Pripad {
        const char* nazev;
        std::size_t bod;
        double srPri;   // the datum the point is drawn in
    };
    const Pripad pripady[] = {
        {"the last point", 2, 240.0},
        {"a middle point", 1, 242.0},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        CVyxLomBod* b = bod(t, p.bod);
        const double st = b->GetStaniceni();
        rez.m_LomySR = {{st, 2.0}};
        b->GetTer()->SetVyska(0, 250.0, TER_UZIVATEL);
        b->NastavUlozeneVysky(247.5, NEZADANO);
        SmazDocasnouGrafiku(true, true);
        b->ZvyrazniVRezu(3);
        ASSERT_EQ(DocasneUsecky.size(), 1u);
        const DocasnaUsecka& u = DocasneUsecky[0];
        // Y of a level in the datum the point is drawn in: the datum itself lies at YSR.
        auto y = [&](double vyska) { return rez.YSR(true) + (vyska - p.srPri) * 1000.0 / rez.m_iMeritkoY; };
        EXPECT_NEAR(u.Zacatek.y, y(247.5), 1e-9);
        EXPECT_NEAR(u.Konec.y, y(250.0) + 8.0, 1e-9);
    }
}

// A section shown in its profile marks its start point there, in the colour it is given:
// the same line as the point's own; the last break point owns no section.
TEST_F(VyberVeVykresu, ShowingASectionInTheDrawnProfile)
{
    CVyxSit* s = sit(8);
    CVyxTrasa* t = sLomy(trasa(s, L"A", L"V"), {{0, 0}, {30, 0}, {30, 40}});
    t->PrepocitejStaniceni();
    CVyxLomBod* b = bod(t, 1);
    b->GetTer()->SetVyska(0, 250.0, TER_UZIVATEL);
    b->NastavUlozeneVysky(247.5, NEZADANO);
    CVyxUsek* usek = b->GetVlastniUsek();
    ASSERT_NE(usek, nullptr);
    // Through the slot, as a page holding any pipe-like object calls it.
    CVyxBaseUsek* objekt = usek;
    objekt->UkazVRezu(true, 2);
    ASSERT_EQ(DocasneUsecky.size(), 1u);
    b->ZvyrazniVRezu(2);
    ASSERT_EQ(DocasneUsecky.size(), 2u);
    const DocasnaUsecka& u = DocasneUsecky[0];
    EXPECT_EQ(u.Barva, 2);
    EXPECT_EQ(u.Tloustka, 25);
    EXPECT_EQ(u.Zacatek, DocasneUsecky[1].Zacatek);
    EXPECT_EQ(u.Konec, DocasneUsecky[1].Konec);
    const CVyxRez& rez = t->GetRez();
    EXPECT_NEAR(u.Zacatek.x, rez.XStaniceni(30, true), 1e-9);
    EXPECT_NEAR(u.Zacatek.y, rez.YVysky(247.5, 30, true), 1e-9);
    EXPECT_EQ(bod(t, 2)->GetVlastniUsek(), nullptr);
}

} // namespace

namespace {

// A route that flows into another one and is continued back onto that route: it now flows
// in where the continuation ends, its old mouth is given up. The other route is neither
// split nor turned round (asked and answered "Ano", its parts flowed into this route while
// this route flowed into them), and the links hold through the file.
TEST_F(VyberVeVykresu, ContinuingBackOntoTheRouteItFlowsIntoMovesItsMouth)
{
    struct Pripad {
        const char* nazev;
        cad::Point2d konec;       // the continuation's pick
        std::size_t lomuA;        // A's break points afterwards
        std::size_t j;            // A's break point joined
    };
    const Pripad pripady[] = {
        {"back to its own mouth", {50, 0}, 3, 1},
        {"onto a section of that route", {75, 0}, 4, 2},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        skript().clear();
        const std::wstring nazevSite = L"Síť " + std::to_wstring(&p - pripady);
        CVyxSit* s = sit(1, 0, nazevSite);
        CVyxTrasa* a = sLomy(trasa(s, L"A", L"A"), {{0, 0}, {50, 0}, {100, 0}});
        CVyxTrasa* b = sLomy(trasa(s, L"B", L"B"), {{50, 0}, {50, 30}, {75, 30}});
        ASSERT_TRUE(bod(a, 1)->PridejOdbocku(bod(b, 0)));
        std::vector<std::wstring> otazky;
        ui::ScriptedPrompter ano([&otazky](const ui::Question& q) {
            otazky.push_back(q.text);
            return ui::Answer{ui::IdYes, false};
        });
        skript().point(p.konec.x, p.konec.y).enter();
        b->PridejBodyTrasy();
        EXPECT_EQ(otazky, std::vector<std::wstring>{});

        auto zkontroluj = [&](const char* kdy) {
            ASSERT_EQ(s->GetPocet(), 2) << kdy;
            ASSERT_EQ(a->GetLomy().size(), p.lomuA) << kdy;
            EXPECT_EQ(bod(a, 0)->GetPoloha(), cad::Point2d(0, 0)) << kdy;
            CVyxLomBod* j = bod(a, p.j);
            ASSERT_EQ(b->GetLomy().size(), 4u) << kdy;
            EXPECT_EQ(bod(b, 0)->GetPoloha(), p.konec) << kdy;
            EXPECT_EQ(bod(b, 0)->GetRecipient(), j) << kdy;
            EXPECT_TRUE(bod(b, 0)->MaPriznak(LOM_USTI)) << kdy;
            EXPECT_EQ(bod(b, 3)->GetRecipient(), nullptr) << kdy;
            EXPECT_FALSE(bod(b, 3)->MaPriznak(LOM_USTI)) << kdy;
            EXPECT_TRUE(bod(b, 3)->GetOdbocky().empty()) << kdy;
            EXPECT_EQ(j->GetOdbocky(), std::vector<CVyxLomBod*>{bod(b, 0)}) << kdy;
            for (CVyxLomBod* lom : a->GetLomy()) {
                EXPECT_EQ(lom->GetRecipient(), nullptr) << kdy;
                EXPECT_TRUE(lom == j || lom->GetOdbocky().empty()) << kdy;
            }
        };
        zkontroluj("continued");
        EXPECT_EQ(znovuNacti(), std::vector<std::wstring>{});
        s = static_cast<CVyxSit*>(projekt->NajdiPotomka(nazevSite));
        ASSERT_NE(s, nullptr);
        a = static_cast<CVyxTrasa*>(s->NajdiPotomka(L"A"));
        b = static_cast<CVyxTrasa*>(s->NajdiPotomka(L"B"));
        ASSERT_TRUE(a && b);
        zkontroluj("written and read");
    }
}

} // namespace
