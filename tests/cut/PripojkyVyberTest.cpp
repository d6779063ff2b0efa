// Picking service connections in the drawing: the route monitor's choice of the nearest
// route (a cursor on a section picks it, a cursor beside every section picks none), what
// it draws, and picking a connection through the host's scripted editor.
#include "EditaceFixture.h"
#include "../cad/DrawingEdits.h"

#include "_Cut/CVyxPointMonitor.h"

#include "cad/Entities.h"

#include <algorithm>

#include <list>

using namespace editacetest;

namespace {

// Every test works on this layout: a route along the x axis from 0 to 20, with one connection
// going north from x = 5 and another from x = 15, both 10 long. The line x = 10 is therefore
// equally far from both, and the cursor positions in the tests depend on these numbers.
class PripojkyVyber : public EditaceTest {
protected:
    PripojkyVyber()
    {
        s = sit(SIT_KAN_SPL, 0, L"Kanalizace");
        a = sLomy(trasa(s, L"A"), {{0, 0}, {20, 0}});
        CVyxLomBod* l0 = a->GetLomy().front();
        // PridejPripojku empties the list it is given, so each connection gets a named list of its
        // own.
        std::list<cad::Point2d> b1{{5, 0}, {5, 10}};
        p1 = s->PridejPripojku(terBod(l0, 5, 0, TYP_BODU_AUTOMATICKY), b1);
        std::list<cad::Point2d> b2{{15, 0}, {15, 10}};
        p2 = s->PridejPripojku(terBod(l0, 15, 0, TYP_BODU_AUTOMATICKY), b2);
        // Building the network may mark the project as changed; each test starts with the marks
        // cleared.
        projekt->ClearModified(0xFFFFFFFF);
    }

    CVyxSit* s = nullptr;
    CVyxTrasa* a = nullptr;
    CVyxPripojka* p1 = nullptr;
    CVyxPripojka* p2 = nullptr;
};

} // namespace

TEST_F(PripojkyVyber, MonitorPicksTheNearestRouteWhoseSectionIsUnderTheCursor)
{
    std::vector<CVyxTrasa*> trasy{p1, p2};
    CVyxTrasaMonitor monitor(&trasy);
    struct Pripad {
        cad::Point2d kurzor;
        CVyxTrasa* trasa;
    };
    // The pair at y = 3 straddles the midline: from x = 9.9 the distances are 4.9 to p1 and 5.1 to
    // p2, and at 10.1 they swap. For {5, 20} the foot falls at y = 20, past the end at 10; for
    // {10, -5} it falls at y = -5, before the start.
    const Pripad pripady[] = {
        {{6, 5}, p1},     {{14, 5}, p2},     {{9.9, 3}, p1}, {{10.1, 3}, p2},
        {{5, 5}, p1},     // exactly on a section: that route
        {{15, 10}, p2},   // on the last break point
        {{5, 20}, nullptr},   // every foot beyond the connections' ends: none
        {{10, -5}, nullptr},
    };
    for (const Pripad& p : pripady) {
        // A non-null marker that is only compared, never dereferenced. It makes the nullptr cases
        // prove that the search itself writes the empty result.
        CVyxTrasa* nalezena = reinterpret_cast<CVyxTrasa*>(1);
        monitor.NajdiNejblizsiTrasu(p.kurzor, nalezena);
        EXPECT_EQ(nalezena, p.trasa) << p.kurzor.x << "," << p.kurzor.y;
    }
}

TEST_F(PripojkyVyber, MonitorRefusesAnEmptyListAndASectionOfNoLength)
{
    std::vector<CVyxTrasa*> zadne;
    EXPECT_EQ(zpravaVyjimky([&] { CVyxTrasaMonitor m(&zadne); }), "Pole tras nesmí být prázdné");
    EXPECT_EQ(zpravaVyjimky([&] { CVyxTrasaMonitor m(nullptr); }), "Pole tras nesmí být prázdné");
    // The first two break points coincide, which gives a section of zero length. The constructor
    // accepts such a route; the exception comes from the search, even though the cursor at (5, 5)
    // lies exactly on p1, the first route in the list.
    CVyxTrasa* nulova = sLomy(trasa(s, L"N"), {{0, 30}, {0, 30}, {10, 30}});
    std::vector<CVyxTrasa*> trasy{p1, nulova};
    CVyxTrasaMonitor monitor(&trasy);
    CVyxTrasa* nalezena = nullptr;
    EXPECT_EQ(zpravaVyjimky([&] { monitor.NajdiNejblizsiTrasu(cad::Point2d(5, 5), nalezena); }),
              "Úsečka má nulovou délku");
}

TEST_F(PripojkyVyber, MonitorDrawsTheRouteUnderTheCursorAndNamesIt)
{
    std::vector<CVyxTrasa*> trasy{p1, p2};
    CVyxTrasaMonitor monitor(&trasy);
    host::InputPoint vstupniBod;
    vstupniBod.document = &host::currentDocument();
    // One unit from p2 and nine from p1, so p2 is the route to be drawn.
    vstupniBod.computedPoint = vstupniBod.rawPoint = cad::Point3d(14, 4, 0);
    host::DrawContext kresba;
    monitor.monitorInputPoint(vstupniBod, kresba);
    // The connection's one section and a circle at each of its two break points.
    const auto& prvky = kresba.primitives();
    ASSERT_EQ(prvky.size(), 3u);
    int cary = 0, kruhy = 0;
    for (const auto& p : prvky) {
        cary += p.kind == host::Primitive::Kind::Line;
        if (p.kind == host::Primitive::Kind::Circle) {
            ++kruhy;
            EXPECT_NEAR(p.radius, 0.25 * JednotkaZnacky(), 1e-12);
            // Both circles must be centred on x = 15, which ties the drawing to p2; p1 would give
            // 5.
            EXPECT_DOUBLE_EQ(p.points.at(0).x, 15.0);
        }
    }
    EXPECT_EQ(cary, 1);
    EXPECT_EQ(kruhy, 2);
    for (const auto& p : prvky)
        EXPECT_EQ(p.traits.color, cad::Color::fromRgb(26, 26, 255));
    EXPECT_EQ(host.editor().statusText(-1), p2->GetName());

    // Beside every section, or without a computed point: nothing.
    for (bool spocitan : {true, false}) {
        // The second pass puts the computed point back at (14, 4), where p2 was drawn above, so
        // only the cleared flag can explain the empty drawing. The raw point stays there in both
        // passes and must not be used instead.
        host::DrawContext prazdna;
        vstupniBod.pointComputed = spocitan;
        vstupniBod.computedPoint = spocitan ? cad::Point3d(10, -5, 0) : cad::Point3d(14, 4, 0);
        monitor.monitorInputPoint(vstupniBod, prazdna);
        EXPECT_TRUE(prazdna.primitives().empty()) << spocitan;
    }
}

TEST_F(PripojkyVyber, PickingAConnectionInTheDrawing)
{
    const std::string pred = obraz();
    // Drops calls recorded earlier, because the whole list is compared after the pick.
    dialog.volani.clear();
    // The answer is queued before the pick asks for it. It lies 0.5 beside p2, so the pick has to
    // find the nearest connection and not just one under the point.
    vstup().point(14.5, 4);
    CVyxPripojka* vybrana = nullptr;
    EXPECT_TRUE(VeVykresu([&] { return s->VyberPripojku(vybrana); }));
    EXPECT_EQ(vybrana, p2);
    EXPECT_EQ(vyzvy(), (std::vector<std::wstring>{L"\nVyber přípojku zadáním nejbližšího bodu:"}));
    EXPECT_EQ(vstup().requests().back().flags & host::InputPlan, host::InputPlan);
    // The monitor showed the connection at the pick; the status line is cleared after.
    const auto kresby = kresbyMonitoru();
    ASSERT_FALSE(kresby.empty());
    EXPECT_EQ(kresby.back().primitives.size(), 3u);
    EXPECT_EQ(host.editor().statusText(-5), L"");
    // The monitor serves a single pick and must not stay registered on the document afterwards.
    EXPECT_EQ(host::currentDocument().monitors().size(), 0u);
    EXPECT_EQ(dialog.volani, (std::vector<std::wstring>{L"editor", L"navrat slot 0"}));
    EXPECT_EQ(obraz(), pred);
}

TEST_F(PripojkyVyber, NoConnectionIsPickedOnCancelOrBesideAllOfThem)
{
    const std::string pred = obraz();
    // The point at (10, -5) is a valid answer from the editor, but its foot misses both
    // connections, so it has to end like a cancel.
    for (const host::Answer& odpoved : {host::Answer::cancel(), host::Answer::enter(), host::Answer::at({10, -5, 0})}) {
        vstup().push(odpoved);
        CVyxPripojka* vybrana = nullptr;
        EXPECT_FALSE(VeVykresu([&] { return s->VyberPripojku(vybrana); }));
        EXPECT_EQ(vybrana, nullptr);
    }
    // Each pick used up exactly one answer; a missed point is not followed by a second prompt.
    EXPECT_TRUE(vstup().empty());
    EXPECT_EQ(obraz(), pred);
    // A network without connections asks nothing.
    CVyxSit* jina = sit(SIT_VODA, 0, L"Voda");
    // This network does have a route, so it is the lack of connections that ends the pick early.
    // The request count stays at the three made in the loop.
    sLomy(trasa(jina, L"V", L"v."), {{0, 50}, {10, 50}});
    CVyxPripojka* vybrana = nullptr;
    EXPECT_FALSE(jina->VyberPripojku(vybrana));
    EXPECT_EQ(vstup().requests().size(), 3u);
}

TEST_F(PripojkyVyber, ConnectionsFromSelectedLines)
{
    // A line from a point of the main route and a polyline whose start lies on a break
    // point become connections; a cancelled selection and a selection of nothing usable
    // build nothing.
    cad::Database& db = host::currentDocument().database();
    auto pridej = [&](std::unique_ptr<cad::Entity> e) { return vxtest::append(db, db.modelSpace(), std::move(e)); };
    // Starts inside the section of route A, at x = 8, where the route has no point yet; the
    // polyline below starts on its end point at x = 20.
    const cad::ObjectId usecka = pridej(std::make_unique<cad::Line>(cad::Point3d(8, 0, 0), cad::Point3d(8, -6, 0)));
    auto pl = std::make_unique<cad::Polyline>();
    pl->addVertex({20, 0});
    pl->addVertex({20, 5});
    pl->addVertex({24, 9});
    const cad::ObjectId polylinie = pridej(std::move(pl));
    const cad::ObjectId kruh = pridej(std::make_unique<cad::Circle>(cad::Point3d(0, 0, 0), 2.0));

    const std::string pred = obraz();
    vstup().cancel();
    EXPECT_FALSE(VeVykresu([&] { return s->PridejPripojkyZCar(); }));
    EXPECT_EQ(obraz(), pred);

    const std::size_t puvodne = s->GetPotomci().size();
    vstup().pick(usecka).pick(polylinie).pick(kruh).enter();
    EXPECT_TRUE(VeVykresu([&] { return s->PridejPripojkyZCar(); }));
    EXPECT_NE(host.commandLine().text().find(L"\nVyber jednu nebo více přípojek, přípojky se musí napojovat do existující "
                                             L"trasy aktuální sítě (úsečky nebo polyline): "),
              std::wstring::npos);
    EXPECT_EQ(vstup().requests().front().typeFilter, (std::vector<std::wstring>{L"LWPOLYLINE", L"LINE"}));
    // Three entities were picked but only two children are added: the circle yields none.
    ASSERT_EQ(s->GetPotomci().size(), puvodne + 2);
    std::vector<std::vector<cad::Point2d>> nove;
    for (const auto& [nazev, potomek] : s->GetPotomci())
        if (potomek != p1 && potomek != p2 && (potomek->GetDruh() & ccPripojka)) {
            // The cast relies on the ccPripojka bit tested in the condition above.
            auto* p = static_cast<CVyxPripojka*>(potomek);
            ASSERT_NE(p->GetBodNapojeni(), nullptr);
            EXPECT_TRUE(p->GetBodNapojeni()->GetPoloha().isEqualTo(p->PrvniLomBod()->GetPoloha()));
            nove.push_back(polohy(p));
        }
    // Sorting by the x of the first point (8, then 20) makes the comparison independent of the
    // order in which the network keeps its children.
    std::sort(nove.begin(), nove.end(), [](const auto& x, const auto& y) { return x.front().x < y.front().x; });
    EXPECT_EQ(nove, (std::vector<std::vector<cad::Point2d>>{{{8, 0}, {8, -6}}, {{20, 0}, {20, 5}, {24, 9}}}));
}
