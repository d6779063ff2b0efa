// The renderer: every entity kind at its place and in its colour (pixel probes, no golden
// pictures), texts as the database measures them, layers, views, hit tests, layouts and
// the picture files. The pictures are kept under artifacts/host.
#include "RenderFixture.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "cad/TextMetrics.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "render/DrawingText.h"
#include "render/Renderer.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace cad;
using namespace rendertest;

namespace {

QImage renderFixture(const Fixture& f, const render::ViewTransform& view = fixtureView(), bool antialiasing = false)
{
    return render::renderToImage(*f.db, view, fixtureOptions(antialiasing));
}

void saveArtifact(const QImage& image, const char* name)
{
    std::string error;
    EXPECT_TRUE(render::savePng(image, artifactFolder() / name, &error)) << error;
}

void setLayerOff(Database& db, ObjectId layer, bool off)
{
    LayerRecord* l = nullptr;
    ASSERT_EQ(db.open(layer, OpenMode::Write, l), Status::Success);
    l->setOff(off);
    l->close();
}

// The box of the pixels of a colour.
QRect inkBox(const QImage& image, const QRect& area, const QColor& color)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (countColor(image, QRect(x, y, 1, 1), color, 60) == 1)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST(Renderer, EveryKindShowsAtItsPlaceInItsColour)
{
    const Fixture f = makeEveryKindDrawing();
    const render::ViewTransform view = fixtureView();
    const QImage image = renderFixture(f);
    saveArtifact(image, "every-kind-probes.png");
    for (const Probe& p : f.drawn)
        EXPECT_TRUE(colorNear(image, view.toDevice(p.at), p.color, 2)) << p.what << " is not drawn at (" << p.at.x
                                                                        << ", " << p.at.y << ")";
    for (const Probe& p : f.blank)
        EXPECT_TRUE(colorNear(image, view.toDevice(p.at), kBackground, 0, 0)) << p.what << " is drawn";
    for (const AreaProbe& a : f.areas) {
        const QRect area(view.toDevice(Point2d(a.area.min.x, a.area.max.y)).toPoint(),
                         view.toDevice(Point2d(a.area.max.x, a.area.min.y)).toPoint());
        const int pixels = countColor(image, area, a.color, 20);
        if (a.shown) {
            EXPECT_GT(pixels, 10) << a.what << " is not drawn";
        } else {
            EXPECT_EQ(pixels, 0) << a.what << " is drawn";
        }
    }

    // The selection draws in the highlight colour.
    render::RenderOptions selected = fixtureOptions();
    selected.highlighted.insert(f.circle);
    const QImage highlighted = render::renderToImage(*f.db, view, selected);
    EXPECT_EQ(countColor(highlighted, QRect(view.toDevice(Point2d(315, 85)).toPoint(), view.toDevice(Point2d(385, 15)).toPoint()),
                         render::drawnColor(4, kBackground), 20),
              0);
    EXPECT_GT(countColor(highlighted, QRect(view.toDevice(Point2d(315, 85)).toPoint(), view.toDevice(Point2d(385, 15)).toPoint()),
                         selected.highlightColor, 20),
              50);

    // What a person looks at: antialiased on the model-space background.
    render::RenderOptions options;
    const QImage shown =
        render::renderToImage(*f.db, render::ViewTransform::fitting(render::drawingExtents(*f.db), QSize(1200, 1600)),
                              options);
    saveArtifact(shown, "every-kind.png");
}

TEST(Renderer, TextsFillTheBoxTheDatabaseMeasures)
{
    const Fixture f = makeEveryKindDrawing();
    const render::ViewTransform view = fixtureView();
    const QImage image = renderFixture(f);
    const QColor orange = render::drawnColor(30, kBackground);
    const QColor mtextColor = render::drawnColor(40, kBackground);

    // "HHH", 20 high at (210, 140) in Arial (Liberation Sans).
    const TextExtents e = TextMetrics::shared().measure(L"HHH", TextFont(L"arial.ttf", L"Arial"), 20.0);
    const QRect ink = inkBox(image, QRect(view.toDevice(Point2d(200, 170)).toPoint(), view.toDevice(Point2d(300, 130)).toPoint()),
                             orange);
    ASSERT_FALSE(ink.isEmpty());
    const QPointF topLeft = view.toDevice(Point2d(210 + e.ink.min.x, 140 + e.ink.max.y));
    const QPointF bottomRight = view.toDevice(Point2d(210 + e.ink.max.x, 140 + e.ink.min.y));
    EXPECT_NEAR(ink.left(), topLeft.x(), 1.5);
    EXPECT_NEAR(ink.right() + 1, bottomRight.x(), 1.5);
    EXPECT_NEAR(ink.top(), topLeft.y(), 1.5);
    EXPECT_NEAR(ink.bottom() + 1, bottomRight.y(), 1.5);

    // Mtext attached top left at (310, 190), 10 high: the capitals of the first line hang
    // from the location; the second line stands 5/3 of the height lower.
    const QRect lines = inkBox(image, QRect(view.toDevice(Point2d(300, 199)).toPoint(), view.toDevice(Point2d(400, 140)).toPoint()),
                               mtextColor);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_NEAR(lines.top(), view.toDevice(Point2d(0, 190)).y(), 1.5);
    EXPECT_NEAR(lines.bottom() + 1, view.toDevice(Point2d(0, 190 - 10 - 10 * 5.0 / 3.0)).y(), 1.5);
    EXPECT_NEAR(lines.left(), view.toDevice(Point2d(310, 0)).x(), 2.0);
}

TEST(Renderer, TextBoxesAreTheDatabasesMeasures)
{
    struct Case {
        const wchar_t* text;
        TextFont font;
        double height, widthFactor, oblique;
    };
    const Case cases[] = {
        {L"Šachta Š12", TextFont(L"arial.ttf", L"Arial"), 2.5, 1.0, 0.0},
        {L"  mezery  ", TextFont(L"arial.ttf", L"Arial"), 1.0, 1.0, 0.0},
        {L"úzké ČŘŽ", TextFont(L"ArialN.ttf", L"Arial Narrow"), 3.0, 0.8, 0.2},
        {L"tučná jx", TextFont(L"arialbd.ttf"), 5.0, 1.3, -0.3},
        {L"Ω≈∑ 漢", TextFont(L"txt.shx"), 2.0, 1.0, 0.0},  // spare font and a missing glyph
    };
    for (const Case& c : cases) {
        const TextExtents e = TextMetrics::shared().measure(c.text, c.font, c.height, c.widthFactor, c.oblique);
        const FontMetrics m = TextMetrics::shared().fontMetrics(c.font, c.height);
        const render::detail::TextBox box =
            render::detail::measureText(c.text, c.font, c.height, c.widthFactor, c.oblique);
        // Slanted boxes: the metrics slant in FreeType's fixed point, a thousandth at most.
        const double tolerance = (c.oblique != 0.0 ? 1e-3 : 1e-6) * c.height;
        EXPECT_NEAR(box.left, e.ink.isEmpty() ? 0.0 : std::min(0.0, e.ink.min.x), tolerance) << os::toUtf8(c.text);
        EXPECT_NEAR(box.right - box.left, e.fullWidth(), tolerance) << os::toUtf8(c.text);
        EXPECT_NEAR(box.bottom, m.descent, tolerance) << os::toUtf8(c.text);
        EXPECT_EQ(box.top, c.height);
        // The outline drawn fills the measured ink box.
        const QRectF ink = render::detail::textOutline(c.text, c.font, c.height, c.widthFactor, c.oblique).boundingRect();
        EXPECT_NEAR(ink.left(), e.ink.min.x, 1e-3 * c.height) << os::toUtf8(c.text);
        EXPECT_NEAR(ink.right(), e.ink.max.x, 1e-3 * c.height) << os::toUtf8(c.text);
        EXPECT_NEAR(ink.top(), e.ink.min.y, 1e-3 * c.height) << os::toUtf8(c.text);
        EXPECT_NEAR(ink.bottom(), e.ink.max.y, 1e-3 * c.height) << os::toUtf8(c.text);
    }
    EXPECT_EQ(render::detail::expandTextCodes(L"45%%d %%c100 %%p5 %%%%%uX"), L"45\u00B0 \u2300100 \u00B15 %X");
}

// Glyphs copied from the pictures kept of them land where their outline fills, in the
// colour asked for: the same text in turns, sizes, slants, places between pixels and
// colours one after another (each drawn twice, the second from the kept pictures).
TEST(Renderer, TextsCopiedGlyphByGlyphMatchTheirFilledOutline)
{
    struct Case {
        const wchar_t* text;
        TextFont font;
        double height, widthFactor, oblique, angle, x, y;
        QColor colour;
    };
    const TextFont arial(L"arial.ttf", L"Arial");
    const Case cases[] = {
        {L"Šachta Š12", arial, 20.0, 1.0, 0.0, 0.0, 10.0, 60.0, QColor(255, 0, 0)},
        {L"Šachta Š12", arial, 20.0, 1.0, 0.0, 0.0, 10.0, 100.0, QColor(0, 0, 255)},
        {L"Šachta Š12", arial, 20.0, 1.0, 0.0, 0.0, 10.37, 60.61, QColor(0, 160, 0)},
        {L"247.09 ČŘŽ", TextFont(L"ArialN.ttf", L"Arial Narrow"), 14.0, 0.8, 0.2, 1.5707963267948966, 150.0, 170.0,
         QColor(0, 160, 0)},
        {L"tučná jx", TextFont(L"arialbd.ttf"), 9.0, 1.3, -0.3, 0.4, 40.5, 150.25, QColor(200, 0, 200)},
        {L"Ω≈∑ 漢", TextFont(L"txt.shx"), 30.0, 1.0, 0.0, 0.0, 20.0, 120.0, QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        // Text space (y up) to the device (y down), turned and placed as a drawing does.
        const QTransform toDevice = QTransform().rotateRadians(-c.angle) * QTransform(1, 0, 0, -1, c.x, c.y);
        QImage filled(200, 200, QImage::Format_ARGB32_Premultiplied);
        filled.fill(Qt::white);
        {
            QPainter p(&filled);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(c.colour);
            p.drawPath(toDevice.map(render::detail::textOutline(c.text, c.font, c.height, c.widthFactor, c.oblique)));
        }
        for (int pass = 0; pass < 2; ++pass) {
            QImage copied(200, 200, QImage::Format_ARGB32_Premultiplied);
            copied.fill(Qt::white);
            {
                QPainter p(&copied);
                p.setRenderHint(QPainter::Antialiasing, true);
                ASSERT_TRUE(render::detail::fillTextGlyphs(p, c.text, c.font, c.height, c.widthFactor, c.oblique,
                                                           toDevice, c.colour));
            }
            const std::string what = os::toUtf8(c.text) + (pass ? " (kept)" : "");
            const QRect all(0, 0, 200, 200);
            const QRect want = inkBox(filled, all, c.colour), got = inkBox(copied, all, c.colour);
            ASSERT_FALSE(want.isEmpty()) << what;
            EXPECT_NEAR(got.left(), want.left(), 1) << what;
            EXPECT_NEAR(got.right(), want.right(), 1) << what;
            EXPECT_NEAR(got.top(), want.top(), 1) << what;
            EXPECT_NEAR(got.bottom(), want.bottom(), 1) << what;
            // Nearly every pixel alike: a glyph is placed to a quarter of a pixel.
            int differing = 0, inked = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x) {
                    const QColor a = filled.pixelColor(x, y), b = copied.pixelColor(x, y);
                    inked += a != Qt::white;
                    differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                     std::abs(a.blue() - b.blue()) > 3 * 64;
                }
            EXPECT_LT(differing, inked / 20 + 2) << what;
        }
    }
}

TEST(Renderer, LayersThatAreOffOrFrozenDisappear)
{
    Fixture f = makeEveryKindDrawing();
    const render::ViewTransform view = fixtureView();
    const ObjectId blocks = objectCast<SymbolTable>(f.db->peek(f.db->layerTable()))->find(L"BLOKY");
    struct Case {
        const char* what;
        ObjectId layer;
        bool off;
        Point2d at;
        QColor color;
    };
    const Case cases[] = {
        {"reference on a layer turned off (its circle)", blocks, true, {70, 250}, render::drawnColor(210, kBackground)},
        {"nested line on layer 0 of a reference whose layer is off", blocks, true, {55, 250},
         render::drawnColor(150, kBackground)},
        {"line of a layer turned on again", f.offLayer, false, {250, 450}, render::drawnColor(1, kBackground)},
    };
    for (const Case& c : cases) {
        const bool before = colorNear(renderFixture(f), view.toDevice(c.at), c.color, 2);
        setLayerOff(*f.db, c.layer, c.off);
        const QImage after = renderFixture(f);
        const bool shown = colorNear(after, view.toDevice(c.at), c.color, 2);
        EXPECT_EQ(before, c.off) << c.what;
        EXPECT_EQ(shown, !c.off) << c.what;
        setLayerOff(*f.db, c.layer, !c.off);
    }
    setLayerOff(*f.db, blocks, true);
    saveArtifact(renderFixture(f), "layer-off.png");
}

TEST(Renderer, ZoomAndPanMoveTheDrawingAsComputed)
{
    const Fixture f = makeEveryKindDrawing();
    const Point2d circleRight(380, 50);
    struct Case {
        const char* what;
        double factor;
        QPointF about;
        QPointF pan;
    };
    const Case cases[] = {
        {"zoom in about the centre", 2.0, {450, 650}, {0, 0}},
        {"zoom in about the circle", 3.0, fixtureView().toDevice(Point2d(350, 50)), {0, 0}},
        {"zoom out about a corner", 0.5, {0, 0}, {0, 0}},
        {"pan only", 1.0, {0, 0}, {-120, 80}},
        {"zoom then pan", 1.5, {300, 900}, {40, -30}},
    };
    for (const Case& c : cases) {
        render::ViewTransform view = fixtureView();
        const QPointF before = view.toDevice(circleRight);
        const Point2d fixed = view.toWorld(c.about);
        view.zoomAbout(c.about, c.factor);
        view.panBy(c.pan);
        // Zooming scales the distances from the fixed device point; panning shifts them.
        const QPointF expected = c.about + (before - c.about) * c.factor + c.pan;
        const QPointF got = view.toDevice(circleRight);
        EXPECT_NEAR(got.x(), expected.x(), 1e-6) << c.what;
        EXPECT_NEAR(got.y(), expected.y(), 1e-6) << c.what;
        EXPECT_NEAR(view.pixelsPerUnit(), 2.0 * c.factor, 1e-12) << c.what;
        const QPointF fixedNow = view.toDevice(fixed);
        EXPECT_NEAR(fixedNow.x(), c.about.x() + c.pan.x(), 1e-6) << c.what;
        EXPECT_NEAR(fixedNow.y(), c.about.y() + c.pan.y(), 1e-6) << c.what;
        // And the picture follows: the circle's right point is where the view says.
        const QImage image = renderFixture(f, view);
        if (QRectF(image.rect()).contains(got)) {
            EXPECT_TRUE(colorNear(image, got, render::drawnColor(4, kBackground), 2)) << c.what;
        }
    }
    // Deep zoom onto the middle of the red line: its ends lie millions of pixels away and
    // the line still crosses the picture.
    render::ViewTransform deep(Point2d(50, 50), 1e5, QSize(200, 100));
    const QImage close = renderFixture(f, deep);
    EXPECT_EQ(countColor(close, QRect(0, 49, 200, 2), render::drawnColor(1, kBackground), 20), 200);
    render::ViewTransform zoomed = fixtureView();
    zoomed.zoomAbout(zoomed.toDevice(Point2d(350, 50)), 3.0);
    saveArtifact(renderFixture(f, zoomed, true), "zoomed.png");
}

TEST(Renderer, ViewFitsTheExtentsAndRejectsBadScales)
{
    const Fixture f = makeEveryKindDrawing();
    const Extents2d e = render::drawingExtents(*f.db);
    // The fixture spans the grid from the line at x 10 to the 3D face at x 390 and the
    // rows from y 20 to y 590.
    EXPECT_NEAR(e.min.x, 10.0, 1.0);
    EXPECT_NEAR(e.max.x, 390.0, 1.0);
    EXPECT_NEAR(e.min.y, 20.0, 1.0);
    EXPECT_NEAR(e.max.y, 590.0, 1.0);
    const render::ViewTransform v = render::ViewTransform::fitting(e, QSize(800, 600), 0.05);
    const Extents2d shown = v.visibleArea();
    EXPECT_LE(shown.min.x, e.min.x);
    EXPECT_GE(shown.max.x, e.max.x);
    EXPECT_LE(shown.min.y, e.min.y);
    EXPECT_GE(shown.max.y, e.max.y);
    // Height decides: 90 % of 600 pixels for 570 units.
    EXPECT_NEAR(v.pixelsPerUnit(), 540.0 / 570.0, 1e-3);

    render::ViewTransform bad = v;
    for (double factor : {0.0, -2.0, double(NAN), double(INFINITY)}) {
        bad.zoomAbout(QPointF(10, 10), factor);
        EXPECT_EQ(bad, v) << factor;
    }
    // Nothing drawn: a finite view all the same.
    Database empty;
    const render::ViewTransform nothing =
        render::ViewTransform::fitting(render::drawingExtents(empty), QSize(100, 100));
    EXPECT_TRUE(std::isfinite(nothing.pixelsPerUnit()));
    EXPECT_GT(nothing.pixelsPerUnit(), 0.0);
}

TEST(Renderer, HitTestsFindWhatIsDrawn)
{
    const Fixture f = makeEveryKindDrawing();
    const Database& db = *f.db;
    // A pick on the circle finds it; inside it (away from its outline) nothing.
    auto hits = render::hitTest(db, {}, Point2d(380.5, 50), 1.0);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().topLevel(), f.circle);
    EXPECT_TRUE(render::hitTest(db, {}, Point2d(350, 50), 1.0).empty());
    // A nested pick gives the innermost entity and its containers.
    hits = render::hitTest(db, {}, Point2d(55, 250.2), 0.5);
    ASSERT_FALSE(hits.empty());
    const std::vector<ObjectId> path{f.nestedLine, f.innerRef, f.outerRef};
    EXPECT_EQ(hits.front().path, path);
    // A text is hit inside its box.
    hits = render::hitTest(db, {}, Point2d(215, 150), 0.1);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().topLevel(), f.text);
    // A wide closed polyline is picked on its band, not in its hole.
    EXPECT_FALSE(render::hitTest(db, {}, Point2d(230, 111), 0.1).empty());
    EXPECT_TRUE(render::hitTest(db, {}, Point2d(230, 120), 0.1).empty());
    // A layer that is off cannot be picked.
    EXPECT_TRUE(render::hitTest(db, {}, Point2d(250, 450), 1.0).empty());

    struct Case {
        const char* what;
        Extents2d window;
        bool crossing;
        std::vector<ObjectId> expected;
    };
    const Case cases[] = {
        {"window around the circle", Extents2d(Point2d(315, 15), Point2d(385, 85)), false, {f.circle}},
        {"window cutting the circle", Extents2d(Point2d(315, 15), Point2d(370, 85)), false, {}},
        {"crossing cutting the circle", Extents2d(Point2d(315, 15), Point2d(370, 85)), true, {f.circle}},
        {"crossing inside the circle touches nothing", Extents2d(Point2d(345, 45), Point2d(355, 55)), true, {}},
        {"crossing through the nested line", Extents2d(Point2d(54, 249), Point2d(56, 251)), true, {f.outerRef}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::entitiesInWindow(db, {}, c.window, c.crossing), c.expected) << c.what;
}

TEST(Renderer, LayoutsShowTheirSheetAndTheModelThroughViewports)
{
    const Fixture f = makeEveryKindDrawing();
    const Database& db = *f.db;
    const std::vector<std::wstring> names = render::layoutNames(db);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], L"Model");
    EXPECT_EQ(names[1], L"Výkres");
    EXPECT_EQ(render::layoutSpace(db, L"VÝKRES"), db.paperSpace());
    EXPECT_EQ(render::layoutSpace(db, L"model"), db.modelSpace());
    EXPECT_TRUE(render::layoutSpace(db, L"Nic").isNull());

    render::RenderOptions options;
    options.space = db.paperSpace();
    options.antialiasing = false;
    const render::ViewTransform view(Point2d(150, 100), 3.0, QSize(1000, 700));
    const QImage image = render::renderToImage(db, view, options);
    saveArtifact(image, "layout.png");
    const QColor red = render::drawnColor(1, QColor(255, 255, 255));
    // The sheet's own line along y 0, and the model's red line through the viewport
    // (model 50,50 at paper 150,100, 1.5 times larger).
    EXPECT_TRUE(colorNear(image, view.toDevice(Point2d(100, 0)), red, 2));
    EXPECT_TRUE(colorNear(image, view.toDevice(Point2d(150 + (20 - 50) * 1.5, 100)), red, 2));
    // The model outside the viewport is clipped: the circle at model (380, 50) would be at
    // paper (645, 100), far right of the 200-wide viewport.
    EXPECT_EQ(countColor(image, QRect(view.toDevice(Point2d(251, 180)).toPoint(), view.toDevice(Point2d(330, 20)).toPoint()),
                         render::drawnColor(4, QColor(255, 255, 255)), 30),
              0);
    // The viewport's frame (colour 7, black on the sheet) at its left edge.
    EXPECT_TRUE(colorNear(image, view.toDevice(Point2d(50, 100)), QColor(0, 0, 0), 1));
    // Model space does not show the sheet's line.
    EXPECT_TRUE(render::hitTest(db, {}, Point2d(100, 0), 0.5).empty());
    EXPECT_EQ(render::hitTest(db, db.paperSpace(), Point2d(100, 0), 0.5).front().topLevel(), f.paperLine);
}

TEST(Renderer, AnEntityOutsideTheDrawingIsDrawnWithTheDrawingsLayers)
{
    const Fixture f = makeEveryKindDrawing();
    // Transient graphics: a circle no block holds, on a layer of the drawing, by layer.
    Circle transient(Point3d(100, 100, 0), 20.0);
    ASSERT_EQ(transient.setLayer(objectCast<SymbolTable>(f.db->peek(f.db->layerTable()))->find(L"BLOKY")),
              Status::Success);
    const render::ViewTransform view(Point2d(100, 100), 2.0, QSize(200, 200));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const render::RenderStats stats = render::renderEntity(painter, *f.db, transient, view, fixtureOptions());
    painter.end();
    EXPECT_EQ(stats.entities, 1u);
    EXPECT_TRUE(colorNear(image, view.toDevice(Point2d(120, 100)), render::drawnColor(150, kBackground), 1));
    // Nothing else is painted: the rest stays transparent.
    EXPECT_EQ(qAlpha(image.pixel(view.toDevice(Point2d(100, 100)).toPoint())), 0);
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
}

// A picture saved over a symbolic link writes the file the link names (the link stays); a
// user's file named as the save's temporary file once was ("<name>.part") stays as it is,
// and a folder in the picture's place is refused with the reason.
TEST(Renderer, APictureIsSavedThroughALinkAndLeavesTheUsersFilesAlone)
{
    const auto dir = std::filesystem::temp_directory_path() / os::pathFromUtf8("obrázky přes odkaz");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto real = dir / os::pathFromUtf8("skutečný.png");
    const auto link = dir / os::pathFromUtf8("odkaz.png");
    const std::string kept = "soubor uživatele";
    std::ofstream(real, std::ios::binary) << "starý";
    for (const char* name : {"skutečný.png.part", "odkaz.png.part"})
        std::ofstream(dir / os::pathFromUtf8(name), std::ios::binary) << kept;
    std::filesystem::create_symlink(real.filename(), link);
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    std::string error;
    ASSERT_TRUE(render::savePng(image, link, &error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(QImage(QString::fromStdString(os::utf8FromPath(real))).size(), QSize(4, 3));
    ASSERT_TRUE(render::savePng(image, real, &error)) << error;
    for (const char* name : {"skutečný.png.part", "odkaz.png.part"}) {
        std::ifstream in(dir / os::pathFromUtf8(name), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept) << name;
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 4u) << "no temporary file stays";

    std::filesystem::create_directory(dir / "složka.png");
    EXPECT_FALSE(render::savePng(image, dir / "složka.png", &error));
    EXPECT_EQ(error, "nelze zapsat " + os::displayPath(dir / "složka.png") + ": je to složka, ne obrázek PNG");
    std::filesystem::remove_all(dir);
}

TEST(Renderer, PictureFilesOfDrawings)
{
    const Fixture f = makeEveryKindDrawing();
    const vxtest::TempDir temp;
    const auto dir = temp / os::pathFromUtf8("výkresy-obrázky");
    std::filesystem::create_directories(dir);
    const auto drawing = dir / os::pathFromUtf8("síť.dxf");
    ASSERT_EQ(writeDrawing(*f.db, drawing), Status::Success);
    std::string error;
    const auto png = dir / os::pathFromUtf8("síť.png");
    render::ImageRequest request;
    request.size = QSize(640, 480);
    ASSERT_TRUE(render::renderDrawingFile(drawing, png, request, &error)) << error;
    QImage read(QString::fromStdString(os::utf8FromPath(png)));
    EXPECT_EQ(read.size(), QSize(640, 480));
    EXPECT_FALSE(std::filesystem::exists(dir / os::pathFromUtf8("síť.png.part")));
    request.layout = L"Výkres";
    EXPECT_TRUE(render::renderDrawingFile(drawing, dir / "layout.png", request, &error)) << error;

    struct Case {
        const char* what;
        std::filesystem::path drawing, png;
        std::wstring layout;
        QSize size;
        const char* message;
    };
    const Case cases[] = {
        {"missing drawing", dir / "none.dxf", dir / "a.png", L"", QSize(10, 10), "nelze načíst"},
        {"unknown layout", drawing, dir / "a.png", L"Nic", QSize(10, 10), "nemá rozvržení Nic"},
        {"empty picture", drawing, dir / "a.png", L"", QSize(0, 10), "velikost obrázku"},
        {"folder that is not there", drawing, dir / "none" / "a.png", L"", QSize(10, 10), "nelze zapsat"},
    };
    for (const Case& c : cases) {
        render::ImageRequest r;
        r.layout = c.layout;
        r.size = c.size;
        std::string why;
        EXPECT_FALSE(render::renderDrawingFile(c.drawing, c.png, r, &why)) << c.what;
        EXPECT_NE(why.find(c.message), std::string::npos) << c.what << ": " << why;
        EXPECT_FALSE(std::filesystem::exists(c.png)) << c.what;
    }
}

} // namespace

#ifdef CADHOST_EXE
namespace {

std::string quoted(const std::filesystem::path& p)
{
    return "'" + os::utf8FromPath(p) + "'";
}

TEST(Renderer, CadhostRendersWithoutADisplay)
{
    const Fixture f = makeEveryKindDrawing();
    const vxtest::TempDir temp;
    const auto dir = temp / os::pathFromUtf8("cadhost-obrázky");
    std::filesystem::create_directories(dir);
    const auto drawing = dir / os::pathFromUtf8("výkres.dxf");
    ASSERT_EQ(writeDrawing(*f.db, drawing), Status::Success);
    struct Case {
        const char* what;
        std::string arguments;
        int exit;
        QSize size;  // of the picture written; empty: none
    };
    const auto png = dir / os::pathFromUtf8("obrázek.png");
    const std::string base = "--open " + quoted(drawing) + " --render " + quoted(png);
    const Case cases[] = {
        {"extents at the default size", base, 0, QSize(1600, 900)},
        {"asked size", base + " --size 320x200 --view extents", 0, QSize(320, 200)},
        {"a layout", base + " --size 300x200 --view layout 'Výkres'", 0, QSize(300, 200)},
        {"unknown layout", base + " --view layout Nic", 1, QSize()},
        {"bad size", base + " --size 0x10", 2, QSize()},
        {"size without a height", base + " --size 640", 2, QSize()},
        {"no drawing", "--render " + quoted(png), 2, QSize()},
        {"unreadable drawing", "--open " + quoted(dir / "none.dxf") + " --render " + quoted(png), 1, QSize()},
        {"script arguments do not mix", base + " --script x.scr", 2, QSize()},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(png);
        // No display: the picture form must not need one.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " CADHOST_EXE " " + c.arguments + " 2>/dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), c.exit) << c.what;
        if (c.size.isEmpty()) {
            EXPECT_FALSE(std::filesystem::exists(png)) << c.what;
            continue;
        }
        const QImage image(QString::fromStdString(os::utf8FromPath(png)));
        EXPECT_EQ(image.size(), c.size) << c.what;
    }
    // The default view of the fixture as cadhost draws it, kept for a person to look at.
    ASSERT_EQ(std::system(("env -u DISPLAY " CADHOST_EXE " " + base + " --size 1200x900").c_str()), 0);
    std::filesystem::copy_file(png, artifactFolder() / "cadhost-render.png",
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace
#endif
