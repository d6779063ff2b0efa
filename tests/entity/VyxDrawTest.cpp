// Temporary graphics and zoom over the host stand-in (headless view 1600 x 900 pixels).
#include "EntityFixture.h"

#include "_Spolecny/VyxDraw.h"

#include <cmath>
#include <functional>

namespace enttest {
namespace {

// The lists of drawn markers, the remembered heights and the viewport list are globals that
// outlive a test, so the fixture resets them before each one and starts from a known view, 90 high
// and 160 wide.
class TemporaryGraphics : public EntityTest {
protected:
    TemporaryGraphics()
    {
        SmazDocasnouGrafiku(true, true);
        ZapamatovaneVysky = {0.0, 0.0};
        DocasneViewporty.clear();
        view().set(cad::Point2d(0, 0), 90.0, 160.0);  // width 160: glyph unit 160 / 150
    }
    // Runs before the base fixture is destroyed, so the markers are taken down while the host that
    // shows them still exists.
    ~TemporaryGraphics() override { SmazDocasnouGrafiku(true, true); }

    host::View& view() { return doc().view(); }
    std::size_t shown() const { return host->transients().shown().size(); }
};

TEST_F(TemporaryGraphics, TheGlyphUnitFollowsTheViewSize)
{
    EXPECT_DOUBLE_EQ(RozmeryPohledu().x, 160.0);
    EXPECT_DOUBLE_EQ(RozmeryPohledu().y, 90.0);
    EXPECT_DOUBLE_EQ(JednotkaZnacky(), 160.0 / 150.0);
    // The glyph unit is the view width over 150, so a view ten times as wide makes markers ten
    // times as large and keeps their size on the screen.
    view().set(cad::Point2d(0, 0), 900.0, 1600.0);
    EXPECT_DOUBLE_EQ(JednotkaZnacky(), 1600.0 / 150.0);
    EXPECT_DOUBLE_EQ(PomerStranObrazovky(), 1600.0 / 900.0);

    NakresliDocasnyCtverec(cad::Point2d(0, 0), 1);
    const auto* face = dynamic_cast<const cad::Solid2d*>(host->transients().shown().back().entity);
    ASSERT_NE(face, nullptr);
    // The side of the square is 0.7 of the unit, about 7.47 here, and its lower corners lie half
    // of that, about 3.73, below the centre.
    EXPECT_NEAR(face->corner(1).x - face->corner(0).x, 0.7 * 1600.0 / 150.0, 1e-9);
    EXPECT_NEAR(face->corner(2).x, face->corner(0).x, 1e-12) << "solid order: the third corner below the first";
    EXPECT_NEAR(face->corner(2).y, -0.35 * 1600.0 / 150.0, 1e-12);
}

TEST_F(TemporaryGraphics, MarkersAreShownRecordedPerViewportAndErasedAllAtOnce)
{
    NakresliDocasnouUsecku(cad::Point2d(0, 0), cad::Point2d(10, 0), 1, 50);
    NakresliDocasnyRamecek(cad::Point2d(5, 5), 2);
    // From here on the active viewport is 3, so just the three markers that follow are shown
    // there.
    view().setViewportNumber(3);
    NakresliDocasnyKruh(cad::Point3d(1, 1, 0), 4.0, 3, -3);
    NakresliDocasnyTrojuhelnik(cad::Point3d(0, 0, 0), cad::Point3d(1, 0, 0), cad::Point3d(0, 1, 0), 4);
    NakresliDocasnyCtverec(cad::Point2d(2, 2), 5);

    // One line, six entities of the crossed box, then circle, triangle and square with one each.
    EXPECT_EQ(shown(), 1u + 6u + 3u);
    EXPECT_EQ(DocasneEntity.size(), 10u);
    EXPECT_EQ(DocasneViewporty, (std::vector<int>{2, 3}));
    EXPECT_EQ(host->transients().shownIn(3).size(), 3u) << "markers drawn after the viewport joined";
    EXPECT_EQ(host->transients().shown().back().mode, host::TransientMode::DirectShortTerm);
    EXPECT_EQ(DocasneUsecky.size(), 1u);
    EXPECT_EQ(DocasneRamecky.size(), 1u);
    EXPECT_EQ(DocasneKruhy.size(), 1u);
    // Index 7 is the circle, after the line at 0 and the box at 1 to 6. NakresliDocasnyKruh()
    // takes the diameter: 4.0 gives radius 2.0.
    EXPECT_DOUBLE_EQ(dynamic_cast<const cad::Circle*>(host->transients().shown()[7].entity)->radius(), 2.0);
    const auto* line = dynamic_cast<const cad::Line*>(host->transients().shown()[0].entity);
    EXPECT_EQ(line->color(), cad::Color::fromIndex(1));
    EXPECT_EQ(line->lineWeight(), cad::LineWeight::W050);

    SmazDocasnouGrafiku(true, true);
    EXPECT_EQ(shown(), 0u);
    EXPECT_TRUE(DocasneEntity.empty());
    EXPECT_TRUE(DocasneUsecky.empty() && DocasneRamecky.empty() && DocasneKruhy.empty() &&
                DocasneTrojuhelniky.empty() && DocasneCtverce.empty() && DocasnePolylinie.empty());
    EXPECT_EQ(DocasneViewporty, (std::vector<int>{2, 3})) << "the viewport list is kept";
    EXPECT_EQ(DocasnyReaktor, nullptr);
    // Erasing again with nothing left must be harmless, as the fixture's destructor does just
    // that.
    EXPECT_NO_THROW(SmazDocasnouGrafiku(true, true));
}

TEST_F(TemporaryGraphics, APolylineIsAsWideAsTheGlyphUnitTimesItsFactorOverTen)
{
    const std::vector<cad::Point3d> body = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    NakresliDocasnouPolylinii(body, {0, 0, 0}, 1, 0);
    // Factor 10 over ten gives a width of exactly one glyph unit; factor 0 above gives a polyline
    // of no width.
    NakresliDocasnouPolylinii(body, {0, 0.5, 0}, 1, 10);
    const auto& s = host->transients().shown();
    const auto* thin = dynamic_cast<const cad::Polyline*>(s[0].entity);
    const auto* wide = dynamic_cast<const cad::Polyline*>(s[1].entity);
    EXPECT_EQ(thin->vertices()[0].startWidth, 0.0);
    EXPECT_DOUBLE_EQ(wide->vertices()[1].endWidth, JednotkaZnacky());
    EXPECT_DOUBLE_EQ(wide->vertices()[1].bulge, 0.5);

    // Three points with one bulge. The mismatch is found when the marker is recorded, after it was
    // drawn, so three polylines are shown but two are on record.
    EXPECT_EQ(messageOf([&] { NakresliDocasnouPolylinii(body, {0}, 1, 0); }),
              "Poinnts and BBulge polyline nemají stejný počet prvků");
    EXPECT_EQ(shown(), 3u) << "shown before the record refused it";
    EXPECT_EQ(DocasnePolylinie.size(), 2u);
}

TEST_F(TemporaryGraphics, AZoomRedrawsTheMarkersAtTheNewSize)
{
    NakresliDocasnyCtverec(cad::Point2d(0, 0), 1);
    ZoomBod(cad::Point2d(0, 0), false);  // same height: nothing to redraw beyond the first refresh
    view().set(cad::Point2d(0, 0), 900.0, 1600.0);
    // Setting the view through the editor is what sets off the redraw; the markers are then built
    // again from their records.
    host->editor().setCurrentView(cad::Point2d(0, 0), 900.0, 1600.0);
    ASSERT_EQ(shown(), 1u);
    const auto* face = dynamic_cast<const cad::Solid2d*>(host->transients().shown()[0].entity);
    EXPECT_NEAR(face->corner(1).x - face->corner(0).x, 0.7 * 1600.0 / 150.0, 1e-9);
    EXPECT_EQ(DocasneCtverce.size(), 1u) << "a refresh keeps the records and adds none";
}

// A marker drawn alone follows a zoom, the crossed box as the filled square: both are drawn
// again at the new glyph unit.
TEST_F(TemporaryGraphics, AMarkerDrawnAloneFollowsAZoom)
{
    // A case pairs a drawing call with the number of entities it shows and a measure that equals
    // the glyph unit: the length of the box's first line, or the square's side divided by 0.7. A
    // wrong entity type measures 0.0 and fails the comparison without a crash.
    struct Pripad {
        const char* co;
        std::function<void()> nakresli;
        std::size_t entit;
        std::function<double(const cad::Entity*)> velikost;   // in glyph units
    } pripady[] = {
        {"box", [] { NakresliDocasnyRamecek(cad::Point2d(0, 0), 2); }, 6,
         [](const cad::Entity* e) {
             const auto* l = dynamic_cast<const cad::Line*>(e);
             return l ? l->startPoint().distanceTo(l->endPoint()) : 0.0;
         }},
        {"square", [] { NakresliDocasnyCtverec(cad::Point2d(0, 0), 2); }, 1,
         [](const cad::Entity* e) {
             const auto* f = dynamic_cast<const cad::Solid2d*>(e);
             return f ? (f->corner(1).x - f->corner(0).x) / 0.7 : 0.0;
         }},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.co);
        // Each case starts with no markers and the small view, so the second one is not measured
        // at the size the first left behind.
        SmazDocasnouGrafiku(true, true);
        view().set(cad::Point2d(0, 0), 90.0, 160.0);
        host->editor().setCurrentView(cad::Point2d(0, 0), 90.0, 160.0);
        p.nakresli();
        ASSERT_EQ(shown(), p.entit);
        EXPECT_NEAR(p.velikost(host->transients().shown().at(0).entity), 160.0 / 150.0, 1e-9);
        host->editor().setCurrentView(cad::Point2d(0, 0), 900.0, 1600.0);
        ASSERT_EQ(shown(), p.entit);
        EXPECT_NEAR(p.velikost(host->transients().shown().at(0).entity), 1600.0 / 150.0, 1e-9);
    }
}

TEST_F(TemporaryGraphics, ZoomWindowRefusesUnusableCorners)
{
    prompter.answer(ui::IdOk, false, L"Chybně nastavené zoomovací údaje");
    prompter.answer(ui::IdOk, false, L"Chybně nastavené zoomovací údaje");
    ZoomOkno(cad::Point2d(0, 0), cad::Point2d(0, 0), true, 0);
    // A window of no size is refused in both modes, with a message and with the view left as it
    // was.
    ZoomOkno(cad::Point2d(5, 5), cad::Point2d(5, 5), false, 1);
    EXPECT_EQ(view().height(), 90.0);
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[0].title, L"VyxCut pro BricsCad");
}

TEST_F(TemporaryGraphics, ZoomWindowNeverZoomsCloserThanTheRememberedOrCurrentHeight)
{
    // A window 1 high would need far less than the current 90, so the height stays and just the
    // centre moves, to (1, 0.5).
    ZoomOkno(cad::Point2d(0, 0), cad::Point2d(2, 1), false, 0);
    EXPECT_DOUBLE_EQ(view().height(), 90.0);
    EXPECT_EQ(view().centre(), cad::Point3d(1, 0.5, 0));

    // The last argument of ZoomOkno() chooses the slot of ZapamatovaneVysky; the larger of
    // remembered and current height is the lower limit, here 300.
    ZapamatovaneVysky[1] = 300.0;
    ZoomOkno(cad::Point2d(0, 0), cad::Point2d(2, 1), false, 1);
    EXPECT_DOUBLE_EQ(view().height(), 300.0);

    ZoomOkno(cad::Point2d(0, 0), cad::Point2d(1000, 100), false, 1);
    // The width decides: 1000 / (16 / 9) = 562.5, plus a margin of 10, gives 572.5, which is above
    // the limit of 300.
    EXPECT_NEAR(view().height(), 1000.0 / (1600.0 / 900.0) + 10.0, 1e-9);
}

// A segment of an existing network is zoomed to over its two ends, whichever way it was
// drawn: every order of the corners shows the whole window.
TEST_F(TemporaryGraphics, ZoomWindowShowsTheWindowWhicheverCornerComesFirst)
{
    const std::pair<cad::Point2d, cad::Point2d> windows[] = {
        {{0, 0}, {1000, 100}}, {{1000, 100}, {0, 0}}, {{0, 100}, {1000, 0}}, {{1000, 0}, {0, 100}},
    };
    for (const auto& [p1, p2] : windows) {
        // Put back each time because the current height is a lower limit: left at 572.5, it would
        // hide a later window that came out too small.
        view().set(cad::Point2d(0, 0), 90.0, 160.0);
        ZoomOkno(p1, p2, false, 0);
        EXPECT_NEAR(view().height(), 1000.0 / (1600.0 / 900.0) + 10.0, 1e-9) << p1.x << "," << p1.y;
        EXPECT_EQ(view().centre(), cad::Point3d(500, 50, 0));
    }
    // Upright: the height decides.
    ZoomOkno(cad::Point2d(0, 500), cad::Point2d(10, 0), true, 0);
    // 500 + 10 = 510, below the 572.5 left by the loop: with true the current height is no lower
    // limit.
    EXPECT_NEAR(view().height(), 510.0, 1e-9);
}

TEST_F(TemporaryGraphics, StandardZoomsUseTheDrawingScaleAndRememberTheHeight)
{
    ZoomBod(cad::Point2d(10, 20), true);
    EXPECT_DOUBLE_EQ(view().height(), 200.0);  // scale 1:1
    EXPECT_DOUBLE_EQ(ZapamatovaneVysky[0], 200.0);
    // The view is made smaller than the remembered 200, so the next zoom shows which of the two
    // heights it goes by.
    view().set(cad::Point2d(0, 0), 50.0, 80.0);
    ZoomBod(cad::Point2d(1, 2), false);
    EXPECT_DOUBLE_EQ(view().height(), 200.0) << "reuses the remembered height";

    // The window itself is tiny, so the standard height of 200 applies, and it is remembered in
    // slot 1 this time.
    ZoomOkno(cad::Point2d(0, 0), cad::Point2d(2, 1), true, 1);
    EXPECT_DOUBLE_EQ(view().height(), 200.0);
    EXPECT_DOUBLE_EQ(ZapamatovaneVysky[1], 200.0);
}

TEST_F(TemporaryGraphics, APolarPoint)
{
    // A quarter turn points along +y, so a distance of 3 from (1, 1) ends at (1, 4).
    const cad::Point2d p = PolarniBod(cad::Point2d(1, 1), cad::kPi / 2, 3);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 4, 1e-12);
}

} // namespace
} // namespace enttest
