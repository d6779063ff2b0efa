// Kinds the database keeps as read, drawn as a CAD program draws them: infinite lines and
// rays to the edges of the view, dimensions of every kind with their arrowheads (from their
// block when the file has one), leaders, traces, frames, multilines, helixes, and the proxy
// graphics of kinds nothing here knows. A picture of every kind goes to artifacts/render.
#include "RenderFixture.h"

#include "../cad/DrawingEdits.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "os/Text.h"
#include "render/Renderer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

using namespace cad;
using namespace rendertest;

namespace {

using vxtest::addRecord;
using vxtest::append;
using vxtest::openWrite;

// The background that aci() works its colours out against. The picture test at the end uses a dark
// background and asks for its colours itself.
const QColor kWhite(255, 255, 255);

QColor aci(int index) { return render::drawnColor(index, kWhite); }

std::wstring wide(const char* utf8) { return os::fromUtf8(utf8); }

// A drawing with the text style PISMO and the dimension style KOTY (arrows and text 4,
// whole numbers) that the records name.
std::unique_ptr<Database> baseDrawing()
{
    auto db = std::make_unique<Database>();
    auto style = std::make_unique<TextStyleRecord>(L"PISMO");
    style->setFontFile(L"arial.ttf");
    style->setTypeface({L"Arial", false, false, 0, 0});
    // The text style has to be in the database before the dimension style is filled in, because
    // DIMTXSTY below takes its id.
    const ObjectId text = addRecord(*db, db->textStyleTable(), std::move(style));
    EXPECT_EQ(db->setCurrentTextStyle(text), Status::Success);
    auto dims = std::make_unique<DimStyleRecord>(L"KOTY");
    // The tests count on these sizes: 4.0 is the arrow length they hand to filledArrow, and the
    // gap and text height decide where they look for a text that has no position of its own. A
    // change here moves those probes off their targets.
    dims->set(DimVar::DIMASZ, 4.0);
    dims->set(DimVar::DIMTXT, 4.0);
    dims->set(DimVar::DIMEXO, 1.0);
    dims->set(DimVar::DIMEXE, 2.0);
    dims->set(DimVar::DIMGAP, 1.0);
    dims->set(DimVar::DIMDEC, 0);
    dims->set(DimVar::DIMTXSTY, text);
    addRecord(*db, db->dimStyleTable(), std::move(dims));
    return db;
}

QImage draw(const Database& db, const render::ViewTransform& view)
{
    return render::renderToImage(db, view, fixtureOptions());
}

// A closed filled arrowhead: its colour on both sides of the line near the arrow's base,
// where a bare line would not reach.
bool filledArrow(const QImage& image, const render::ViewTransform& view, Point2d tip, Vector2d direction,
                 double size, const QColor& color)
{
    // The direction must be a unit vector pointing out through the tip. The half width of the
    // arrow is taken as a sixth of its length at the base. For size 4 the probe stands 3.2 behind
    // the tip, where the half width is 0.53, and steps 0.32 to each side. At 4 pixels a unit that
    // is 1.3 pixels from the axis, inside the arrow but off a thin line.
    const Vector2d side = direction.perpendicular();
    const Point2d at = tip - direction * (0.8 * size);
    const double off = 0.8 * size / 6.0 * 0.6;
    return colorNear(image, view.toDevice(at + side * off), color, 0) &&
           colorNear(image, view.toDevice(at - side * off), color, 0);
}

// Pixels of the colour in a drawing area.
int inkIn(const QImage& image, const render::ViewTransform& view, const Extents2d& area, const QColor& color)
{
    // World y grows upwards and device y downwards, so the upper left corner of the rectangle
    // comes from the smallest x and the largest y. With the corners taken as min and max the
    // rectangle would have a negative height.
    const QRect r(view.toDevice(Point2d(area.min.x, area.max.y)).toPoint(),
                  view.toDevice(Point2d(area.max.x, area.min.y)).toPoint());
    return countColor(image, r, color, 40);
}

Extents2d around(Point2d p, double dx, double dy) { return Extents2d(p - Vector2d(dx, dy), p + Vector2d(dx, dy)); }

// ---------------------------------------------------------------- infinite lines

void xline(Records& r, const char* kind, int color, Point2d base, Vector2d direction)
{
    // Whatever kind is not "XLINE" gets the ray's subclass marker. The base point and direction
    // use the same groups 10 and 11 in both kinds.
    r.entity(kind, color).group(100, std::string("AcDb") + (std::strcmp(kind, "XLINE") == 0 ? "Xline" : "Ray"));
    r.point(10, base.x, base.y).point(11, direction.x, direction.y);
}

// Records inserted before the end of a block of the file text.
std::unique_ptr<Database> withBlockRecords(const Database& db, const std::wstring& block, const std::string& records)
{
    // The block's contents are added to the written text of the drawing, which is then read back,
    // so the records pass through the reader as they would from a file. The records must be whole
    // code and value pairs ending with a newline.
    std::string text = writeDrawingToString(db);
    // The name is narrowed character by character, which holds for plain ASCII names such as OSA.
    // The newlines on both sides keep a longer name that merely contains this one from matching.
    const std::string name = "\n2\n" + std::string(block.begin(), block.end()) + "\n";
    // The search starts at the BLOCKS section because the block's name also stands earlier in the
    // text, in the table of block records. From the name on, the next ENDBLK closes this very
    // block.
    const auto blocks = text.find("\n2\nBLOCKS\n");
    const auto named = text.find(name, blocks);
    const auto end = text.find("\n0\nENDBLK\n", named);
    EXPECT_NE(end, std::string::npos);
    // The match begins with the newline that ends the preceding value, so the insertion goes one
    // character later, right before the 0 of ENDBLK.
    text.insert(end + 1, records);
    std::unique_ptr<Database> read;
    std::string error;
    EXPECT_EQ(readDrawingFromString(text, read, &error), Status::Success) << error;
    return read;
}

TEST(InfiniteLines, XlinesAndRaysRunToTheEdgesOfTheView)
{
    // 2 pixels a unit, x -50..150, y 0..100.
    const render::ViewTransform view(Point2d(50, 50), 2.0, QSize(400, 200));
    const QColor red = aci(1);
    struct Case {
        const char* what;
        const char* kind;
        Point2d base;
        Vector2d direction;
        std::vector<Point2d> drawn, blank;
    };
    // The slanted line has its base 2000 units back along its own direction, so it passes through
    // (50, 50). Its outer probes lie 90 units along it from there, at about (128, 95) and (-28,
    // 5), just inside the view.
    const double c30 = std::cos(kPi / 6.0), s30 = std::sin(kPi / 6.0);
    const Case cases[] = {
        {"horizontal infinite line", "XLINE", {50, 50}, {1, 0}, {{-49.5, 50}, {50, 50}, {149.5, 50}}, {{50, 52}}},
        {"ray to the right", "RAY", {50, 50}, {1, 0}, {{51, 50}, {149.5, 50}}, {{45, 50}, {-49.5, 50}}},
        {"ray pointing away from the view", "RAY", {200, 50}, {1, 0}, {}, {{149.5, 50}, {50, 50}}},
        {"infinite line at 30 degrees with its base far off", "XLINE", {50 - 2000 * c30, 50 - 2000 * s30}, {c30, s30},
         {{50, 50}, {50 + 90 * c30, 50 + 90 * s30}, {50 - 90 * c30, 50 - 90 * s30}}, {{50, 55}}},
        {"ray coming into the view", "RAY", {-5000, 20}, {1, 0}, {{-49.5, 20}, {149.5, 20}}, {}},
        // So far off that base + direction is the base again in floating point.
        {"infinite line with its base very far off", "XLINE", {1e16, 50}, {1, 0}, {{-45, 50}, {145, 50}}, {}},
    };
    for (const Case& c : cases) {
        auto base = baseDrawing();
        Records r;
        xline(r, c.kind, 1, c.base, c.direction);
        auto db = withRecords(*base, r.text());
        ASSERT_NE(db, nullptr);
        const QImage image = draw(*db, view);
        for (const Point2d& p : c.drawn)
            EXPECT_TRUE(colorNear(image, view.toDevice(p), red, 1)) << c.what << " not at " << p.x << ", " << p.y;
        for (const Point2d& p : c.blank)
            EXPECT_FALSE(colorNear(image, view.toDevice(p), red, 1)) << c.what << " at " << p.x << ", " << p.y;
        // A case with nothing to draw is held to more than its blank probes: the whole picture
        // must be without red.
        if (c.drawn.empty()) {
            EXPECT_EQ(countColor(image, image.rect(), red), 0) << c.what;
        }
    }

    // In a block turned a quarter: the block's horizontal line stands upright.
    auto base = baseDrawing();
    // The block and its reference are made first and the line is added to the block through the
    // file text. The block has to exist under its name for withBlockRecords to find it.
    const ObjectId block = addRecord(*base, base->blockTable(), std::make_unique<BlockTableRecord>(L"OSA"));
    auto ref = std::make_unique<BlockReference>(Point3d(50, 50, 0), block);
    ref->setRotation(kPi / 2.0);
    append(*base, base->modelSpace(), std::move(ref));
    Records r;
    xline(r, "XLINE", 1, {0, 0}, {1, 0});
    auto db = withBlockRecords(*base, L"OSA", r.text());
    ASSERT_NE(db, nullptr);
    const QImage turned = draw(*db, view);
    // The turned line stands at x = 50 and is probed half a unit from the bottom and top edges.
    // The point (60, 50) below would be red if the reference's rotation were ignored.
    EXPECT_TRUE(colorNear(turned, view.toDevice(Point2d(50, 0.5)), red, 1));
    EXPECT_TRUE(colorNear(turned, view.toDevice(Point2d(50, 99.5)), red, 1));
    EXPECT_FALSE(colorNear(turned, view.toDevice(Point2d(60, 50)), red, 1));
}

TEST(InfiniteLines, DashesStayInPlaceWhenTheViewMoves)
{
    auto base = baseDrawing();
    auto dashes = std::make_unique<LinetypeRecord>(L"CARKY");
    // A negative length is a gap, so the pattern repeats every 20 units.
    dashes->setDashes({LinetypeRecord::Dash::plain(10.0), LinetypeRecord::Dash::plain(-10.0)});
    addRecord(*base, base->linetypeTable(), std::move(dashes));
    Records r;
    r.entity("XLINE", 1).group(6, "CARKY").group(100, "AcDbXline").point(10, 0, 50).point(11, 1, 0);
    auto db = withRecords(*base, r.text());
    ASSERT_NE(db, nullptr);
    // Dashes from the base point: 0..10 drawn, 10..20 a gap, and so on both ways.
    for (double centreX : {50.0, 73.0, -1000.0}) {
        const render::ViewTransform view(Point2d(centreX, 50), 2.0, QSize(400, 100));
        const QImage image = draw(*db, view);
        // The start of a dash, worked out from the base point and not from the view: centre 73
        // gives floor(33 / 20) * 20 = 20, so the middles of dashes are probed at 25, 45, 65 and
        // 85. If the pattern began at the view's left edge, here -27, a dash would cover 13 to 23
        // and the probe at 25 would fall into a gap.
        const double k = std::floor((centreX - 40.0) / 20.0) * 20.0;
        for (double x = k; x < k + 80.0; x += 20.0) {
            EXPECT_TRUE(colorNear(image, view.toDevice(Point2d(x + 5, 50)), aci(1), 0)) << centreX << ": dash at " << x + 5;
            EXPECT_FALSE(colorNear(image, view.toDevice(Point2d(x + 15, 50)), aci(1), 0)) << centreX << ": gap at " << x + 15;
        }
    }
}

TEST(InfiniteLines, TheyCountByTheirBasePointAndArePickedAlongTheirLength)
{
    auto base = baseDrawing();
    append(*base, base->modelSpace(), std::make_unique<Line>(Point3d(0, 0, 0), Point3d(10, 10, 0)));
    Records r;
    xline(r, "XLINE", 1, {50, 50}, {1, 0});
    xline(r, "RAY", 2, {0, -20}, {0, -1});
    auto db = withRecords(*base, r.text());
    ASSERT_NE(db, nullptr);
    // The extents hold the base points and stay finite, so a fitted view shows the drawing.
    const Extents2d e = render::drawingExtents(*db);
    // The line gives 0 to 10 both ways, the infinite line adds its base (50, 50) and the ray its
    // base (0, -20). The directions add nothing.
    EXPECT_NEAR(e.min.x, 0.0, 1e-9);
    EXPECT_NEAR(e.min.y, -20.0, 1e-9);
    EXPECT_NEAR(e.max.x, 50.0, 1e-9);
    EXPECT_NEAR(e.max.y, 50.0, 1e-9);

    const auto* ms = objectCast<BlockTableRecord>(db->peek(db->modelSpace()));
    ObjectId line, infinite, ray;
    for (ObjectId id : ms->entities()) {
        // Three entities were put into model space, so what is neither LINE nor XLINE must be the
        // ray.
        const std::string kind = db->peek(id)->dxfName();
        (kind == "LINE" ? line : kind == "XLINE" ? infinite : ray) = id;
    }
    // Picked far from the base, on either side; the ray only on its own side.
    for (double x : {5000.0, -70000.0}) {
        // The pick point lies 0.4 off the line, within the aperture of 0.5.
        const auto hits = render::hitTest(*db, {}, Point2d(x, 50.4), 0.5);
        ASSERT_EQ(hits.size(), 1u) << x;
        EXPECT_EQ(hits[0].topLevel(), infinite) << x;
    }
    // The ray starts at (0, -20) and runs down, so (0, -900) is on it and (0, 900) lies behind its
    // start. Using at(0) turns an empty result into an exception, and so into a failed test.
    EXPECT_EQ(render::hitTest(*db, {}, Point2d(0, -900), 0.5).at(0).topLevel(), ray);
    EXPECT_TRUE(render::hitTest(*db, {}, Point2d(0, 900), 0.5).empty());
    // A crossing window catches them far off; no window holds them whole.
    EXPECT_EQ(render::entitiesInWindow(*db, {}, Extents2d(Point2d(1000, 40), Point2d(1010, 60)), true),
              std::vector<ObjectId>{infinite});
    // With false the window asks for entities lying wholly inside. Even 1e5 units each way must
    // not count the infinite line or the ray as contained, which leaves the short line.
    EXPECT_EQ(render::entitiesInWindow(*db, {}, Extents2d(Point2d(-1e5, -1e5), Point2d(1e5, 1e5)), false),
              std::vector<ObjectId>{line});
    // For snaps the infinite line's middle is its base point.
    bool found = false;
    // The callback returns true on both paths so that the walk goes on. The flag is needed because
    // the checks inside would pass unnoticed if the infinite line never came up.
    render::walkGeometry(*db, {}, [&](const render::GeometryItem& item) {
        if (item.topLevel() != infinite)
            return true;
        found = true;
        EXPECT_EQ(item.points.size(), 2u);
        const Point2d mid((item.points.front().x + item.points.back().x) / 2, (item.points.front().y + item.points.back().y) / 2);
        EXPECT_NEAR(mid.x, 50.0, 1e-6);
        EXPECT_NEAR(mid.y, 50.0, 1e-6);
        // The middle alone would also be right for two points lying on the base itself; the length
        // rules that out.
        EXPECT_GT(item.points.front().distanceTo(item.points.back()), 100.0);
        return true;
    });
    EXPECT_TRUE(found);
}

// ---------------------------------------------------------------- dimensions

struct DimensionCase {
    const char* what;
    // The colour index differs from case to case in dimensionRecords, so a neighbour's lines in
    // the shared picture cannot satisfy a probe meant for this one.
    int color;
    std::vector<std::pair<Point2d, Vector2d>> arrows;  // tips and where they point
    Point2d label;                                      // middle of the text
    std::vector<Point2d> lines;                         // points on its lines
};

// The kinds without a block, each in its own colour, with where they must draw.
std::vector<DimensionCase> dimensionRecords(Records& r)
{
    std::vector<DimensionCase> out;
    // Writes the groups common to the dimension kinds; the caller chains the rest on. Group 70
    // holds the kind plus flags: 33 is 32 + 1, aligned, and 102 is 64 + 32 + 6, an ordinate that
    // measures x. None of these records names a block in group 2, so the renderer has to build the
    // graphics.
    auto head = [&](const char* kind, int color, int type) -> Records& {
        r.entity(kind, color).group(100, "AcDbDimension").group(70, type).group(3, "KOTY");
        return r;
    };
    head("DIMENSION", 1, 33).point(10, 0, 20).point(11, 25, 23.5).group(100, "AcDbAlignedDimension");
    // The measured points are (0, 0) and (50, 0) and group 10 puts the dimension line at y = 20.
    // The probe (0, 10) therefore tests an extension line and (20, 20) the dimension line.
    r.point(13, 0, 0).point(14, 50, 0);
    out.push_back({"aligned", 1, {{{0, 20}, {-1, 0}}, {{50, 20}, {1, 0}}}, {25, 23.5}, {{0, 10}, {20, 20}}});

    head("DIMENSION", 3, 36).point(10, 100, 10).point(11, 110, 14).group(100, "AcDbRadialDimension");
    // Group 10 is the centre and group 15 the point on the circle, where the one arrow sits
    // pointing outwards.
    r.point(15, 120, 10).group(40, 0.0);
    out.push_back({"radius", 3, {{{120, 10}, {1, 0}}}, {110, 14}, {{105, 10}}});

    head("DIMENSION", 4, 35).point(10, 150, 10).point(11, 170, 14).group(100, "AcDbDiametricDimension");
    // Groups 10 and 15 are opposite points of the circle here, so both ends carry an arrow, unlike
    // the radius.
    r.point(15, 190, 10).group(40, 0.0);
    out.push_back({"diameter", 4, {{{190, 10}, {1, 0}}, {{150, 10}, {-1, 0}}}, {170, 14}, {{160, 10}}});

    // Group 10 is a point the dimension arc passes through. Set at 45 degrees and 30 from the
    // vertex (210, 0), it gives radius 30, hence arrows at (240, 0) and (210, 30), tangent to the
    // arc and pointing away from it.
    const double h = 30 / std::sqrt(2.0);
    head("DIMENSION", 5, 37).point(10, 210 + h, h).group(100, "AcDb3PointAngularDimension");
    r.point(13, 250, 0).point(14, 210, 40).point(15, 210, 0);
    // No group 11 is written, so the renderer places the text itself. It is expected on the
    // bisector 3 beyond the arc, which is the gap 1 plus half the text height 4.
    const double m = 33 / std::sqrt(2.0);
    out.push_back({"angular by three points", 5, {{{240, 0}, {0, -1}}, {{210, 30}, {-1, 0}}}, {210 + m, m},
                   {{210 + 30 * std::cos(0.3), 30 * std::sin(0.3)}}});

    head("DIMENSION", 6, 34).point(10, 275, 5).group(100, "AcDb2LineAngularDimension");
    r.point(13, 270, 0).point(14, 310, 0).point(15, 300, 30).point(16, 300, 10);
    // The second line runs from (300, 30) to (275, 5) and, extended, meets the first at (270, 0),
    // a vertex that stands in no group. The arc goes through group 16, (300, 10), so its radius is
    // hypot(30, 10), about 31.6. The lines enclose 45 degrees, which puts the text at pi / 8.
    const double radius = std::hypot(30.0, 10.0), k = 1 / std::sqrt(2.0);
    const double mid = kPi / 8.0;
    out.push_back({"angular between two lines", 6,
                   {{{270 + radius, 0}, {0, -1}}, {{270 + radius * k, radius * k}, {-k, k}}},
                   {270 + (radius + 3) * std::cos(mid), (radius + 3) * std::sin(mid)},
                   {{270 + radius * std::cos(0.2), radius * std::sin(0.2)}}});

    head("DIMENSION", 30, 102).point(10, 0, 0).group(100, "AcDbOrdinateDimension");
    // Group 13 is the measured point and group 14 the leader's end. An ordinate has no arrows; its
    // text follows beyond the end, in the direction of the leader.
    r.point(13, 30, 60).point(14, 30, 90);
    out.push_back({"ordinate", 30, {}, {30, 93.5}, {{30, 75}}});

    const double a = 40 / std::sqrt(2.0);
    head("ARC_DIMENSION", 40, 37).point(10, 120 + a, 60 + a).group(100, "AcDbArcDimension");
    // The measured arc has radius 30 around (120, 60), from (150, 60) to (120, 90), while group 10
    // puts the dimension arc at radius 40. The arrows belong on the outer arc, and the text 3
    // beyond it.
    r.point(13, 150, 60).point(14, 120, 90).point(15, 120, 60).group(40, 0.0).group(41, kPi / 2);
    const double t = 43 / std::sqrt(2.0);
    out.push_back({"arc length", 40, {{{160, 60}, {0, -1}}, {{120, 100}, {-1, 0}}}, {120 + t, 60 + t},
                   {{120 + 40 * std::cos(0.3), 60 + 40 * std::sin(0.3)}}});

    // The rotated kind the database models, read without its block.
    head("DIMENSION", 140, 32).point(10, 170, 80).point(11, 195, 83.5).group(100, "AcDbAlignedDimension");
    // The measured points are at different heights, 60 and 70, but with a rotation of 0 the
    // dimension line stays level at y = 80. Both arrows must be there; an aligned dimension would
    // tilt with the points.
    r.point(13, 170, 60).point(14, 220, 70).group(50, 0.0).group(100, "AcDbRotatedDimension");
    out.push_back({"rotated", 140, {{{170, 80}, {-1, 0}}, {{220, 80}, {1, 0}}}, {195, 83.5}, {{170, 70}, {190, 80}}});
    return out;
}

TEST(Dimensions, EveryKindReadWithoutABlockDrawsItsLinesArrowsAndText)
{
    auto base = baseDrawing();
    Records r;
    const auto cases = dimensionRecords(r);
    auto db = withRecords(*base, r.text());
    ASSERT_NE(db, nullptr);
    // At 4 pixels a unit the view spans x -15 to 335 and y -25 to 125, which holds the eight
    // dimensions. An arrow of 4 units is 16 pixels long, enough for the probes beside its axis.
    const render::ViewTransform view(Point2d(160, 50), 4.0, QSize(1400, 600));
    const QImage image = draw(*db, view);
    std::string error;
    EXPECT_TRUE(render::savePng(image, artifactFolder("render") / "koty-bez-bloku.png", &error)) << error;
    for (const DimensionCase& c : cases) {
        const QColor color = aci(c.color);
        for (const auto& [tip, direction] : c.arrows)
            EXPECT_TRUE(filledArrow(image, view, tip, direction, 4.0, color))
                << c.what << ": no arrowhead at " << tip.x << ", " << tip.y;
        // The text is recognised by the amount of ink around its expected middle, not by its
        // shape. For the aligned dimension the box covers y 21.5 to 25.5, so the dimension line at
        // 20 adds nothing to the count.
        EXPECT_GT(inkIn(image, view, around(c.label, 3.0, 2.0), color), 30) << c.what << ": no text";
        for (const Point2d& p : c.lines)
            EXPECT_TRUE(colorNear(image, view.toDevice(p), color, 1)) << c.what << ": no line at " << p.x << ", " << p.y;
    }
}

TEST(Dimensions, ADimensionDrawsTheBlockItsFileNames)
{
    struct Case {
        const char* what;
        bool blockHasCircle;
        bool ownGraphics;
    };
    // The circle in the block stands at x 50 to 70 and the dimension's own geometry runs from 0 to
    // 20, so each probe tells which of the two was drawn. An empty block must not leave the
    // dimension invisible: its own lines are drawn then.
    for (const Case& c : {Case{"a block with the graphics", true, false}, Case{"an empty block", false, true}}) {
        auto base = baseDrawing();
        const ObjectId block = addRecord(*base, base->blockTable(), std::make_unique<BlockTableRecord>(L"KOTA_1"));
        if (c.blockHasCircle) {
            auto circle = std::make_unique<Circle>(Point3d(60, 0, 0), 10.0);
            // Drawn by block, the circle takes the dimension's colour 2, and that is the colour
            // the probe looks for.
            circle->setColor(Color::byBlock());
            append(*base, block, std::move(circle), base->layerZero());
        }
        Records r;
        r.entity("DIMENSION", 2).group(100, "AcDbDimension").group(2, "KOTA_1").point(10, 0, 0).point(11, 10, 4);
        r.group(70, 36).group(3, "KOTY").group(100, "AcDbRadialDimension").point(15, 20, 0).group(40, 0.0);
        auto db = withRecords(*base, r.text());
        ASSERT_NE(db, nullptr);
        const render::ViewTransform view(Point2d(30, 0), 4.0, QSize(400, 200));
        const QImage image = draw(*db, view);
        // The three checks compare with a flag, so each case also proves that the other source of
        // graphics was not drawn.
        EXPECT_EQ(colorNear(image, view.toDevice(Point2d(70, 0)), aci(2), 1), c.blockHasCircle) << c.what;
        EXPECT_EQ(colorNear(image, view.toDevice(Point2d(5, 0)), aci(2), 1), c.ownGraphics) << c.what;
        EXPECT_EQ(filledArrow(image, view, Point2d(20, 0), Vector2d(1, 0), 4.0, aci(2)), c.ownGraphics) << c.what;
    }
}

TEST(Dimensions, ArrowheadsAndTicksFollowTheStyleAndTheDimensionsOverrides)
{
    // The overrides are pairs of a variable's code (1070) and its value (1040). Code 41 is the
    // arrow size, so 8 replaces 4; code 40 is the overall scale, so 2 makes 4 into 8; code 142 is
    // the tick size, and a value above zero replaces the arrows by strokes.
    struct Case {
        const char* what;
        std::string overrides;  // DSTYLE items
        double arrow;           // 0: ticks
        double size;
    };
    const Case cases[] = {
        {"the style's arrows", "", 4.0, 4.0},
        {"arrows made longer", "1070\n41\n1040\n8\n", 8.0, 8.0},
        {"scaled", "1070\n40\n1040\n2\n", 8.0, 8.0},
        {"ticks", "1070\n142\n1040\n3\n", 0.0, 3.0},
    };
    for (const Case& c : cases) {
        auto base = baseDrawing();
        Records r;
        r.entity("DIMENSION", 1).group(100, "AcDbDimension").point(10, 0, 20).point(11, 25, 30).group(70, 33);
        r.group(3, "KOTY").group(100, "AcDbAlignedDimension").point(13, 0, 0).point(14, 50, 0);
        std::string text = r.text();
        // Extended data must follow the entity's own groups. The dimension is the last record
        // here, so appending to the text attaches the overrides to it.
        if (!c.overrides.empty())
            text += "1001\nACAD\n1000\nDSTYLE\n1002\n{\n" + c.overrides + "1002\n}\n";
        auto db = withRecords(*base, text);
        ASSERT_NE(db, nullptr);
        const render::ViewTransform view(Point2d(25, 20), 6.0, QSize(500, 300));
        const QImage image = draw(*db, view);
        const QColor red = aci(1);
        if (c.arrow > 0.0) {
            EXPECT_TRUE(filledArrow(image, view, Point2d(0, 20), Vector2d(-1, 0), c.arrow, red)) << c.what;
            // The check after this one asks for an arrow half as long again. For size 4 its probes
            // lie 4.8 behind the tip, past the base, and must find nothing beside the line; this
            // catches an arrow drawn too long.
            EXPECT_TRUE(filledArrow(image, view, Point2d(50, 20), Vector2d(1, 0), c.arrow, red)) << c.what;
            // Nothing beyond the arrow's base.
            EXPECT_FALSE(filledArrow(image, view, Point2d(0, 20), Vector2d(-1, 0), c.arrow * 1.5, red)) << c.what;
        } else {
            // The stroke is probed 0.4 of its size to both sides along the diagonal. For size 3
            // and the left end these are (-1.2, 18.8) and (1.2, 21.2), about 7 pixels from both
            // the extension line and the dimension line, so neither can be taken for the tick.
            EXPECT_FALSE(filledArrow(image, view, Point2d(0, 20), Vector2d(-1, 0), c.size, red)) << c.what;
            // An oblique stroke through the extension line's end of the dimension line.
            for (const double f : {-0.4, 0.4})
                for (const double x : {0.0, 50.0})
                    EXPECT_TRUE(colorNear(image, view.toDevice(Point2d(x + f * c.size, 20 + f * c.size)), red, 1))
                        << c.what << " at " << x;
        }
    }
}

TEST(Dimensions, TheDatabasesOwnDimensionsShowTheirArrowheads)
{
    auto db = baseDrawing();
    const ObjectId style = objectCast<SymbolTable>(db->peek(db->dimStyleTable()))->find(L"KOTY");
    // The same geometry as the aligned case, but built as a database object instead of read from
    // records, so the probes have the same coordinates as there.
    auto dim = std::make_unique<Dimension>();
    dim->setDimensionStyle(style);
    dim->setXLine1Point(Point3d(0, 0, 0));
    dim->setXLine2Point(Point3d(50, 0, 0));
    dim->setDimLinePoint(Point3d(0, 20, 0));
    dim->setTextPosition(Point3d(25, 23.5, 0));
    dim->setColor(Color::fromIndex(1));
    append(*db, db->modelSpace(), std::move(dim));
    const render::ViewTransform view(Point2d(25, 15), 6.0, QSize(500, 300));
    const QImage image = draw(*db, view);
    EXPECT_TRUE(filledArrow(image, view, Point2d(0, 20), Vector2d(-1, 0), 4.0, aci(1)));
    EXPECT_TRUE(filledArrow(image, view, Point2d(50, 20), Vector2d(1, 0), 4.0, aci(1)));
    EXPECT_GT(inkIn(image, view, around(Point2d(25, 23.5), 3.0, 2.0), aci(1)), 30);
}

// ---------------------------------------------------------------- other kinds

TEST(ReadKinds, TracesFramesMultilinesLeadersAndHelixesDrawFromTheirGroups)
{
    auto base = baseDrawing();
    Records r;
    // The corners of a trace go in zigzag: the third lies above the first, not next to the second.
    // Read as a ring they would give a bow tie instead of a rectangle.
    r.entity("TRACE", 1).group(100, "AcDbTrace").point(10, 0, 0).point(11, 20, 0).point(12, 0, 10).point(13, 20, 10);
    r.entity("OLE2FRAME", 2).group(100, "AcDbOle2Frame").group(70, 2).group(3, "Obrázek").point(10, 30, 10);
    r.point(11, 50, 0).group(71, 2).group(72, 0).group(90, 0).group(1, "OLE");
    r.entity("IMAGE", 3).group(100, "AcDbRasterImage").group(90, 0).point(10, 60, 0).point(11, 0.1, 0);
    // Groups 11 and 12 are the size of one pixel, 0.1, and groups 13 and 23 the picture's size,
    // 200 by 100 pixels. The frame is therefore 20 by 10 units, from (60, 0) to (80, 10). The clip
    // corners from -0.5 to 199.5 take in the whole picture.
    r.point(12, 0, 0.1).group(13, 200.0).group(23, 100.0).group(70, 7).group(280, 0).group(71, 1).group(91, 2);
    r.group(14, -0.5).group(24, -0.5).group(14, 199.5).group(24, 99.5);
    r.entity("MLINE", 4).group(100, "AcDbMline").group(2, "STANDARD").group(40, 1.0).group(70, 0).group(71, 1);
    r.group(72, 2).group(73, 2).point(10, 90, 5);
    for (double x : {90.0, 110.0}) {
        // Group 13 is the direction in which the elements are offset from the vertex, and the
        // first group 41 after each 74 is the offset. With -1 and 1 along (0, 1) the elements run
        // at y 4 and 6, and the line through the vertices at y 5 stays blank.
        r.point(11, x, 5).point(12, 1, 0).point(13, 0, 1);
        r.group(74, 2).group(41, -1.0).group(41, 0.0).group(75, 0);
        r.group(74, 2).group(41, 1.0).group(41, 0.0).group(75, 0);
    }
    r.entity("LEADER", 5).group(100, "AcDbLeader").group(3, "KOTY").group(71, 1).group(72, 0).group(73, 3);
    r.group(76, 3).point(10, 130, 0).point(10, 140, 10).point(10, 155, 10);
    // A helix is a spline with more points of its own after it: those are not the curve's.
    r.entity("HELIX", 6).group(100, "AcDbSpline").group(70, 0).group(71, 1).group(72, 4).group(73, 2).group(74, 0);
    // Degree 1 with knots 0, 0, 1, 1 and two control points makes the curve a straight line from
    // (170, 0) to (190, 0), easy to probe.
    r.group(40, 0.0).group(40, 0.0).group(40, 1.0).group(40, 1.0).point(10, 170, 0).point(10, 190, 0);
    // This part reuses groups 10 and 40 with another meaning. If its point (180, 20) were taken as
    // a third control point, the curve would go on from (190, 0) through (185, 10), which is where
    // the last probe expects nothing.
    r.group(100, "AcDbHelix").group(90, 29).group(91, 63).point(10, 180, 20).point(11, 170, 30).point(12, 0, 0, 1);
    r.group(40, 5.0).group(41, 1.0).group(42, 1.0).group(290, 1).group(280, 1);
    auto db = withRecords(*base, r.text());
    ASSERT_NE(db, nullptr);
    const render::ViewTransform view(Point2d(95, 5), 4.0, QSize(900, 200));
    const QImage image = draw(*db, view);
    struct Probe {
        const char* what;
        Point2d at;
        int color;
        bool drawn;
    };
    const Probe probes[] = {
        {"trace filled", {10, 5}, 1, true},
        {"OLE frame", {40, 0}, 2, true},        {"OLE frame side", {30, 5}, 2, true},
        {"inside the OLE frame", {40, 5}, 2, false},
        {"picture frame", {70, 0}, 3, true},    {"picture frame's far side", {80, 5}, 3, true},
        {"multiline element below", {100, 4}, 4, true}, {"multiline element above", {100, 6}, 4, true},
        {"between the multiline's elements", {100, 5}, 4, false},
        {"leader", {147, 10}, 5, true},
        {"helix's curve", {180, 0}, 6, true},   {"helix's axis point taken for the curve", {185, 10}, 6, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(colorNear(image, view.toDevice(p.at), aci(p.color), 1), p.drawn) << p.what;
    // The leader's first vertex is its tip. The next one is at (140, 10), so the arrow points the
    // opposite way, down and to the left at 45 degrees.
    const double k = 1 / std::sqrt(2.0);
    EXPECT_TRUE(filledArrow(image, view, Point2d(130, 0), Vector2d(-k, -k), 4.0, aci(5)));
}

// Proxy graphics of the test: commands in the file's binary form.
class Proxy {
public:
    Proxy& command(std::uint32_t type, const std::vector<unsigned char>& data)
    {
        // A command's size counts its own eight bytes of size and type as well, so one without
        // data, such as command 36 below, has size 8.
        put(std::uint32_t(8 + data.size()), commands_);
        put(type, commands_);
        commands_.insert(commands_.end(), data.begin(), data.end());
        ++count_;
        return *this;
    }
    // The bytes go out lowest first whatever the machine's own order. The overloads write 4 or 8
    // bytes by the argument's type, hence the casts at the calls: a plain int literal would be
    // ambiguous.
    static void put(std::uint32_t v, std::vector<unsigned char>& out)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    static void put(double v, std::vector<unsigned char>& out)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof v);
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
    // Polylines and polygons need the number of points in front. Centres, normals and directions
    // are written without it, with counted set to false.
    static std::vector<unsigned char> points(std::initializer_list<Point3d> pts, bool counted = true)
    {
        std::vector<unsigned char> out;
        if (counted)
            put(std::uint32_t(pts.size()), out);
        for (const Point3d& p : pts) {
            put(p.x, out);
            put(p.y, out);
            put(p.z, out);
        }
        return out;
    }
    std::vector<unsigned char> bytes() const
    {
        std::vector<unsigned char> out;
        // The total size again includes its header of size and count. With a single colour command
        // of 12 bytes the result is 20 bytes long.
        put(std::uint32_t(8 + commands_.size()), out);
        put(count_, out);
        out.insert(out.end(), commands_.begin(), commands_.end());
        return out;
    }

private:
    std::vector<unsigned char> commands_;
    std::uint32_t count_ = 0;
};

TEST(ReadKinds, ProxyGraphicsDrawWhatTheirProgramLeft)
{
    Proxy p;
    std::vector<unsigned char> red;
    // The colour holds for the commands after it, so the shapes come out red although the entity
    // itself has colour 3.
    Proxy::put(std::uint32_t(1), red);
    p.command(14, red);
    p.command(6, Proxy::points({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}}));
    std::vector<unsigned char> circle = Proxy::points({{40, 5, 0}}, false);
    Proxy::put(5.0, circle);
    const auto up = Proxy::points({{0, 0, 1}}, false);
    circle.insert(circle.end(), up.begin(), up.end());
    p.command(2, circle);
    // A filled square moved by a model transform.
    std::vector<unsigned char> move;
    // A 4 by 4 matrix written row by row. The 60 at the end of the first row moves x, so the
    // square at 0 to 10 is drawn at 60 to 70.
    for (double v : {1.0, 0.0, 0.0, 60.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0})
        Proxy::put(v, move);
    p.command(34, move);
    std::vector<unsigned char> on;
    Proxy::put(std::uint32_t(1), on);
    p.command(22, on);
    p.command(7, Proxy::points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
    // Ends the transform. Without it the text below, placed at x = 80, would move to 140, outside
    // the view that ends at 125.
    p.command(36, {});
    std::vector<unsigned char> text = Proxy::points({{80, 0, 0}, {0, 0, 1}, {1, 0, 0}}, false);
    for (double v : {5.0, 1.0, 0.0})
        Proxy::put(v, text);
    // The string is written in 16-bit units, low byte first. Š is U+0160 and needs its high byte,
    // so a reader taking single bytes would get it wrong.
    for (char16_t ch : std::u16string(u"ŠA"))
        text.push_back(static_cast<unsigned char>(ch & 0xFF)), text.push_back(static_cast<unsigned char>(ch >> 8));
    // Two of these zeros end the string and the other two fill it up to eight bytes, a multiple of
    // four.
    text.insert(text.end(), {0, 0, 0, 0});
    p.command(44, text);
    const auto graphics = p.bytes();

    Proxy plain;
    // No colour command here, so this line must take the colour of its entity, 2.
    plain.command(6, Proxy::points({{0, 20, 0}, {20, 20, 0}}));
    const auto line = plain.bytes();

    auto base = baseDrawing();
    Records r;
    // An entity of another program's own kind, its graphics in the common part.
    r.entity("VX_SACHTA", 3).group(92, double(graphics.size())).binary(graphics);
    r.group(100, "AcDbSachta").point(10, 0, 0).group(40, 1.5);
    // A proxy entity, its graphics in its own part (entity data after them is not drawn).
    r.entity("ACAD_PROXY_ENTITY", 2).group(100, "AcDbProxyEntity").group(90, 498).group(91, 500);
    // The bytes after group 93 form a valid stream with a line at y = 30, placed there on purpose.
    // A reader that took any binary data for graphics would draw it, and the probe at (10, 30)
    // would show it.
    r.group(92, double(line.size())).binary(line).group(93, 64.0).binary(Proxy().command(6, Proxy::points({{0, 30, 0}, {20, 30, 0}})).bytes());
    r.group(94, 0).group(95, 0).group(70, 0);
    // Damaged graphics: sizes beyond the data, a count of millions of points.
    std::vector<unsigned char> bad;
    // The stream is 28 bytes long but claims a million. Its first command has a correct size of
    // 12, yet announces fifty million points and brings none; the next claims a size of 2^31. The
    // reader must neither fail nor reserve memory by these numbers, and the other entities must
    // still be drawn.
    Proxy::put(std::uint32_t(1000000), bad);
    Proxy::put(std::uint32_t(4), bad);
    Proxy::put(std::uint32_t(8 + 4), bad);
    Proxy::put(std::uint32_t(6), bad);
    Proxy::put(std::uint32_t(50000000), bad);
    Proxy::put(std::uint32_t(1u << 31), bad);
    Proxy::put(std::uint32_t(6), bad);
    r.entity("VX_ROZBITA", 6).group(92, double(bad.size())).binary(bad).group(100, "AcDbRozbita");
    auto db = withRecords(*base, r.text());
    ASSERT_NE(db, nullptr);
    const render::ViewTransform view(Point2d(50, 10), 4.0, QSize(600, 200));
    const QImage image = draw(*db, view);
    struct Probe {
        const char* what;
        Point2d at;
        QColor color;
        bool drawn;
    };
    const Probe probes[] = {
        {"polyline in the colour it set", {10, 0}, aci(1), true},
        {"polyline's second segment", {20, 5}, aci(1), true},
        {"circle", {45, 5}, aci(1), true},
        {"inside the circle", {40, 5}, aci(1), false},
        {"filled square moved by its transform", {65, 5}, aci(1), true},
        {"proxy entity's line", {10, 20}, aci(2), true},
        {"proxy entity's data taken for graphics", {10, 30}, aci(2), false},
    };
    for (const Probe& pr : probes)
        EXPECT_EQ(colorNear(image, view.toDevice(pr.at), pr.color, 1), pr.drawn) << pr.what;
    EXPECT_GT(inkIn(image, view, Extents2d(Point2d(80, 0), Point2d(92, 6.5)), aci(1)), 40) << "text";
    // No other entity here uses colour 6, so a single such pixel would come from the damaged
    // stream.
    EXPECT_EQ(countColor(image, image.rect(), aci(6)), 0) << "damaged graphics";
}

} // namespace

// ---------------------------------------------------------------- the picture

// Every kind in its own cell with its name above it, as an engineer would draw it; the
// infinite line and the ray run along the bottom.
std::unique_ptr<Database> everyKindDrawing()
{
    auto base = baseDrawing();
    Database& d = *base;
    const ObjectId ms = d.modelSpace();
    {
        // Drawing-sized dimensions: arrows and text 2.5.
        auto* style = openWrite<DimStyleRecord>(d, objectCast<SymbolTable>(d.peek(d.dimStyleTable()))->find(L"KOTY"));
        style->set(DimVar::DIMASZ, 2.5);
        style->set(DimVar::DIMTXT, 2.5);
        style->set(DimVar::DIMEXO, 0.6);
        style->set(DimVar::DIMEXE, 1.2);
        style->set(DimVar::DIMGAP, 0.6);
        style->set(DimVar::DIMDEC, 1);
        // The style is closed before its table is searched again for the id below.
        style->close();
    }
    const ObjectId dimStyle = objectCast<SymbolTable>(d.peek(d.dimStyleTable()))->find(L"KOTY");
    auto add = [&](std::unique_ptr<Entity> e, int color) {
        e->setColor(Color::fromIndex(color));
        return append(d, ms, std::move(e));
    };
    auto P = [](Point2d o, double x, double y) { return Point3d(o.x + x, o.y + y, 0.0); };
    // Four columns 75 wide, with the rows going down by 60. Cell 17 has its origin at (75, -240),
    // and cell 27, the last, at (225, -360).
    auto cell = [](int i) { return Point2d((i % 4) * 75.0, -(i / 4) * 60.0); };
    // The position of a name is the number its drawing passes to cell() below. A name inserted in
    // the middle puts the captions after it over the wrong drawings.
    const char* names[] = {"LINE", "ARC", "CIRCLE", "ELLIPSE", "LWPOLYLINE", "POLYLINE 2D", "POLYLINE 3D", "SPLINE",
                           "TEXT", "MTEXT", "INSERT + ATTRIB", "HATCH", "SOLID", "POINT", "MULTILEADER", "LEADER",
                           "DIMENSION otočená", "DIMENSION zarovnaná", "DIMENSION úhlová", "DIMENSION 3 body",
                           "DIMENSION průměr", "DIMENSION poloměr", "DIMENSION souřadnice", "ARC_DIMENSION",
                           "ACAD_PROXY_ENTITY", "TABLE", "3DFACE", "TRACE"};
    for (int i = 0; i < int(std::size(names)); ++i) {
        // The caption sits 50 above the cell's origin and the next row up begins at 60, so a
        // drawing has to keep below 50.
        auto caption = std::make_unique<Text>(P(cell(i), 0, 50), wide(names[i]), 3.0);
        add(std::move(caption), 7);
    }
    Records r;
    auto rp = [&](int code, Point2d o, double x, double y) -> Records& { return r.point(code, o.x + x, o.y + y); };
    // LINE, ARC, CIRCLE, ELLIPSE
    add(std::make_unique<Line>(P(cell(0), 5, 5), P(cell(0), 55, 35)), 1);
    add(std::make_unique<Line>(P(cell(0), 5, 35), P(cell(0), 30, 10)), 1);
    add(std::make_unique<Arc>(P(cell(1), 30, 10), 25.0, 0.0, 2.5), 2);
    add(std::make_unique<Circle>(P(cell(2), 30, 22), 18.0), 3);
    add(std::make_unique<Circle>(P(cell(2), 30, 22), 10.0), 3);
    add(std::make_unique<Ellipse>(P(cell(3), 30, 22), Vector3d::zAxis(), Vector3d(25, 8, 0), 0.5), 4);
    // LWPOLYLINE with arcs and a width, 2D and 3D polylines, a spline
    {
        auto pl = std::make_unique<Polyline>();
        pl->addVertex(Point2d(cell(4).x + 5, cell(4).y + 5));
        // The second argument bends the segment that starts at this vertex: 0.6 curves one way and
        // the -0.4 of the next vertex the other way.
        pl->addVertex(Point2d(cell(4).x + 25, cell(4).y + 5), 0.6);
        pl->addVertex(Point2d(cell(4).x + 40, cell(4).y + 25), -0.4);
        pl->addVertex(Point2d(cell(4).x + 55, cell(4).y + 40));
        pl->setConstantWidth(1.0);
        add(std::move(pl), 5);
        auto p2 = std::make_unique<Polyline2d>();
        p2->setVertices({{P(cell(5), 5, 5), 0.0}, {P(cell(5), 30, 5), 1.0}, {P(cell(5), 30, 35), 0.0}, {P(cell(5), 55, 35), 0.0}});
        add(std::move(p2), 6);
        auto p3 = std::make_unique<Polyline3d>();
        p3->setVertices({{P(cell(6), 5, 5)}, {P(cell(6), 20, 40)}, {P(cell(6), 35, 5)}, {P(cell(6), 55, 40)}});
        add(std::move(p3), 30);
    }
    r.entity("SPLINE", 40).group(100, "AcDbSpline").group(70, 8).group(71, 3).group(72, 8).group(73, 4).group(74, 0);
    // The number of knots is the control points plus the degree plus one, 4 + 3 + 1 = 8, as group
    // 72 says. Four equal knots at each end make the curve start and finish exactly in its outer
    // control points.
    for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
        r.group(40, k);
    rp(10, cell(7), 5, 5);
    rp(10, cell(7), 20, 45);
    rp(10, cell(7), 40, -5);
    rp(10, cell(7), 55, 35);
    // TEXT, MTEXT, INSERT with attributes, HATCH
    add(std::make_unique<Text>(P(cell(8), 2, 25), L"Šachta Š1", 5.0), 7);
    {
        auto t = std::make_unique<Text>(P(cell(8), 5, 3), L"DN 300", 4.0);
        t->setRotation(0.3);
        add(std::move(t), 2);
        auto m = std::make_unique<MText>();
        m->setLocation(P(cell(9), 2, 42));
        // \P starts a new line in an MTEXT, so the letter after it belongs to the text: the second
        // line reads "PE 100 SDR 11" and the third "L = 48,5 m".
        m->setContents(L"Vodovod DN 150\\PPE 100 SDR 11\\PL = 48,5 m");
        m->setTextHeight(4.0);
        add(std::move(m), 3);
    }
    {
        const ObjectId block = addRecord(d, d.blockTable(), std::make_unique<BlockTableRecord>(L"SACHTA"));
        auto c = std::make_unique<Circle>(Point3d(0, 0, 0), 6.0);
        // The circle and the cross are coloured by block and so show the colour 1 given to the
        // reference.
        c->setColor(Color::byBlock());
        append(d, block, std::move(c), d.layerZero());
        for (const auto& [a, b] : {std::pair{Point3d(-6, 0, 0), Point3d(6, 0, 0)}, {Point3d(0, -6, 0), Point3d(0, 6, 0)}}) {
            auto l = std::make_unique<Line>(a, b);
            l->setColor(Color::byBlock());
            append(d, block, std::move(l), d.layerZero());
        }
        auto ref = std::make_unique<BlockReference>(P(cell(10), 20, 20), block);
        // The scale makes the circle's radius 9, so it ends at x = 29 in the cell and the
        // attributes can start at 32.
        ref->setScaleFactors(Vector3d(1.5, 1.5, 1.5));
        // The reference goes into the drawing first and is opened again for writing to receive its
        // attributes.
        const ObjectId id = add(std::move(ref), 1);
        auto* br = openWrite<BlockReference>(d, id);
        for (const auto& [tag, value, y] : {std::tuple{L"CISLO", L"Š12", 26.0}, {L"KOTA", L"245,30", 20.0}}) {
            auto att = std::make_unique<Attribute>();
            att->setTag(tag);
            att->setTextString(value);
            att->setPosition(P(cell(10), 32, y));
            att->setHeight(4.0);
            att->setColor(Color::fromIndex(2));
            // The pointer is kept because the move hands the attribute over to the reference, and
            // the attribute still has to be closed afterwards.
            Attribute* raw = att.get();
            EXPECT_EQ(br->appendAttribute(std::move(att)), Status::Success);
            raw->close();
        }
        br->close();
    }
    r.entity("HATCH", 8).group(100, "AcDbHatch").point(10, 0, 0).point(210, 0, 0, 1).group(2, "ANSI31");
    r.group(70, 0).group(71, 0).group(91, 1).group(92, 2).group(72, 0).group(73, 1).group(93, 4);
    rp(10, cell(11), 5, 5);
    rp(10, cell(11), 55, 5);
    rp(10, cell(11), 55, 40);
    rp(10, cell(11), 5, 40);
    r.group(97, 0).group(75, 0).group(76, 1).group(52, 45.0).group(41, 1.0).group(77, 0).group(78, 1);
    // Groups 45 and 46 are the step from one hatch line to the next. At 45 degrees the step
    // (-2.12132, 2.12132) is square to the lines, which puts them 3 units apart.
    r.group(53, 45.0).group(43, 0.0).group(44, 0.0).group(45, -2.12132).group(46, 2.12132).group(79, 0).group(98, 0);
    r.entity("HATCH", 5).group(100, "AcDbHatch").point(10, 0, 0).point(210, 0, 0, 1).group(2, "SOLID");
    r.group(70, 1).group(71, 0).group(91, 1).group(92, 2).group(72, 1).group(73, 1).group(93, 2);
    // A bulge of 1 is a half circle, so two vertices make a full one: centre (30, 22), radius 10.
    rp(10, cell(11), 20, 22).group(42, 1.0);
    rp(10, cell(11), 40, 22).group(42, 1.0);
    r.group(97, 0).group(75, 0).group(76, 1).group(98, 0);
    // SOLID, POINT, MULTILEADER, LEADER
    add(std::make_unique<Solid2d>(P(cell(12), 5, 5), P(cell(12), 30, 5), P(cell(12), 5, 40), P(cell(12), 30, 40)), 1);
    // The third and fourth corners are the same point, which makes the solid a triangle.
    add(std::make_unique<Solid2d>(P(cell(12), 35, 5), P(cell(12), 55, 5), P(cell(12), 45, 35), P(cell(12), 45, 35)), 4);
    for (const auto& [x, y] : {std::pair{10.0, 10.0}, {30.0, 30.0}, {50.0, 15.0}, {20.0, 38.0}})
        add(std::make_unique<PointEntity>(P(cell(13), x, y)), 2);
    {
        auto ml = std::make_unique<Multileader>();
        Multileader::Leader leader;
        // The landing is at x = 30 and the dogleg adds 5, so the text placed at 36 begins just
        // behind it.
        leader.landingPoint = P(cell(14), 30, 30);
        leader.doglegLength = 5.0;
        leader.lines.push_back({{P(cell(14), 8, 6)}});
        ml->addLeader(leader);
        ml->setContents(L"Hydrant");
        ml->setTextLocation(P(cell(14), 36, 33));
        ml->setTextHeight(4.0);
        ml->setArrowSize(3.0);
        add(std::move(ml), 6);
    }
    r.entity("LEADER", 3).group(100, "AcDbLeader").group(3, "KOTY").group(71, 1).group(72, 0).group(73, 3);
    r.group(76, 3);
    rp(10, cell(15), 8, 5);
    rp(10, cell(15), 25, 28);
    rp(10, cell(15), 35, 28);
    // This leader carries no text of its own, so the word beside it is a separate entity.
    add(std::make_unique<Text>(P(cell(15), 37, 27), L"Šoupě", 4.0), 3);
    // Dimensions: the database's own rotated one, then the kinds read.
    {
        add(std::make_unique<Line>(P(cell(16), 5, 10), P(cell(16), 55, 20)), 8);
        auto dim = std::make_unique<Dimension>();
        dim->setDimensionStyle(dimStyle);
        dim->setXLine1Point(P(cell(16), 5, 10));
        dim->setXLine2Point(P(cell(16), 55, 20));
        dim->setDimLinePoint(P(cell(16), 5, 32));
        dim->setTextPosition(P(cell(16), 30, 34.4));
        add(std::move(dim), 1);
    }
    auto dimHead = [&](const char* kind, int color, int type) -> Records& {
        return r.entity(kind, color).group(100, "AcDbDimension").group(70, type).group(3, "KOTY");
    };
    add(std::make_unique<Line>(P(cell(17), 5, 5), P(cell(17), 45, 35)), 8);
    dimHead("DIMENSION", 2, 33);
    // The offset (-6, 8) is perpendicular to the measured direction (40, 30) and 10 long, so the
    // dimension line runs parallel to the grey line at that distance.
    rp(10, cell(17), 45 - 6, 35 + 8).group(100, "AcDbAlignedDimension");
    rp(13, cell(17), 5, 5);
    rp(14, cell(17), 45, 35);
    add(std::make_unique<Line>(P(cell(18), 5, 5), P(cell(18), 55, 5)), 8);
    add(std::make_unique<Line>(P(cell(18), 5, 5), P(cell(18), 45, 35)), 8);
    dimHead("DIMENSION", 3, 34);
    // Group 10 ends the second line, whose start is group 15. As the first line starts at the same
    // (5, 5), that is also the vertex, and the arc passes through group 16.
    rp(10, cell(18), 5, 5).group(100, "AcDb2LineAngularDimension");
    rp(13, cell(18), 5, 5);
    rp(14, cell(18), 55, 5);
    rp(15, cell(18), 45, 35);
    rp(16, cell(18), 38, 12);
    add(std::make_unique<Arc>(P(cell(19), 10, 5), 30.0, 0.0, 1.2), 8);
    dimHead("DIMENSION", 4, 37);
    rp(10, cell(19), 10 + 22 * std::cos(0.6), 5 + 22 * std::sin(0.6)).group(100, "AcDb3PointAngularDimension");
    rp(13, cell(19), 40, 5);
    rp(14, cell(19), 10 + 30 * std::cos(1.2), 5 + 30 * std::sin(1.2));
    rp(15, cell(19), 10, 5);
    add(std::make_unique<Circle>(P(cell(20), 30, 22), 16.0), 8);
    dimHead("DIMENSION", 5, 35);
    // Groups 10 and 15 lie at opposite ends of a diameter turned by 0.5 radians, so this picture
    // also shows a slanted dimension line.
    rp(10, cell(20), 30 - 16 * std::cos(0.5), 22 - 16 * std::sin(0.5));
    rp(11, cell(20), 30, 25).group(100, "AcDbDiametricDimension");
    rp(15, cell(20), 30 + 16 * std::cos(0.5), 22 + 16 * std::sin(0.5)).group(40, 0.0);
    add(std::make_unique<Arc>(P(cell(21), 20, 10), 22.0, 0.0, 1.8), 8);
    dimHead("DIMENSION", 6, 36);
    rp(10, cell(21), 20, 10);
    // The text is 34 from the centre, beyond the circle's radius of 22, so this radius has its
    // text outside.
    rp(11, cell(21), 20 + 34 * std::cos(0.9), 10 + 34 * std::sin(0.9)).group(100, "AcDbRadialDimension");
    rp(15, cell(21), 20 + 22 * std::cos(0.9), 10 + 22 * std::sin(0.9)).group(40, 0.0);
    add(std::make_unique<PointEntity>(P(cell(22), 40, 12)), 2);
    dimHead("DIMENSION", 30, 102);
    rp(10, cell(22), 0, 0).group(100, "AcDbOrdinateDimension");
    rp(13, cell(22), 40, 12);
    rp(14, cell(22), 44, 32);
    // The same point measured a second time. Without the 64 in its type this ordinate measures y,
    // and its leader goes to the side instead of up.
    dimHead("DIMENSION", 30, 38);
    rp(10, cell(22), 0, 0).group(100, "AcDbOrdinateDimension");
    rp(13, cell(22), 40, 12);
    rp(14, cell(22), 12, 16);
    add(std::make_unique<Arc>(P(cell(23), 25, 0), 25.0, 0.4, 2.2), 8);
    dimHead("ARC_DIMENSION", 40, 37);
    rp(10, cell(23), 25 + 32 * std::cos(1.3), 32 * std::sin(1.3)).group(100, "AcDbArcDimension");
    rp(13, cell(23), 25 + 25 * std::cos(0.4), 25 * std::sin(0.4));
    rp(14, cell(23), 25 + 25 * std::cos(2.2), 25 * std::sin(2.2));
    rp(15, cell(23), 25, 0).group(40, 0.4).group(41, 2.2);
    // A kind of another program, drawn from its proxy graphics: a valve symbol.
    {
        const Point2d o = cell(24);
        Proxy p;
        // The corners are listed crosswise, so the outline crosses itself at (30, 22.5) and forms
        // two triangles, with the circle around the crossing. The cell's origin is added to the
        // points because no transform is used here.
        p.command(7, Proxy::points({{o.x + 10, o.y + 10, 0}, {o.x + 50, o.y + 35, 0}, {o.x + 50, o.y + 10, 0}, {o.x + 10, o.y + 35, 0}}));
        std::vector<unsigned char> circle = Proxy::points({{o.x + 30, o.y + 22.5, 0}}, false);
        Proxy::put(4.0, circle);
        const auto up = Proxy::points({{0, 0, 1}}, false);
        circle.insert(circle.end(), up.begin(), up.end());
        p.command(2, circle);
        const auto graphics = p.bytes();
        r.entity("ACAD_PROXY_ENTITY", 1).group(100, "AcDbProxyEntity").group(90, 498).group(91, 500);
        r.group(92, double(graphics.size())).binary(graphics).group(93, 0).group(94, 0).group(95, 0).group(70, 0);
    }
    {
        auto table = std::make_unique<Table>();
        table->setPosition(P(cell(25), 2, 42));
        table->setSize(3, 2);
        for (int i = 0; i < 3; ++i)
            table->setRowHeight(i, 12.0);
        table->setColumnWidth(0, 28.0);
        table->setColumnWidth(1, 28.0);
        table->setCellText(0, 0, L"Úsek");
        table->setCellText(0, 1, L"Délka");
        table->setCellText(1, 0, L"A-B");
        table->setCellText(1, 1, L"48,5");
        // The table is added to the drawing first and then opened again to generate its layout.
        const ObjectId id = add(std::move(table), 7);
        auto* t = openWrite<Table>(d, id);
        EXPECT_EQ(t->generateLayout(), Status::Success);
        t->close();
    }
    {
        // The corners of a 3D face go round in a ring, unlike the zigzag order of the solids above
        // and the trace below.
        auto face = std::make_unique<Face3d>(P(cell(26), 5, 5), P(cell(26), 55, 8), P(cell(26), 50, 40), P(cell(26), 10, 35));
        add(std::move(face), 4);
    }
    r.entity("TRACE", 2).group(100, "AcDbTrace");
    rp(10, cell(27), 5, 15);
    rp(11, cell(27), 5, 25);
    rp(12, cell(27), 55, 15);
    rp(13, cell(27), 55, 25);
    // Along the bottom: an infinite line across the whole picture and a ray from its base.
    const double bottom = cell(27).y - 15.0;
    add(std::make_unique<Text>(Point3d(0, bottom + 3, 0), L"XLINE", 3.0), 7);
    xline(r, "XLINE", 1, {10, bottom}, {1, 0});
    add(std::make_unique<Text>(Point3d(150, bottom - 10, 0), L"RAY", 3.0), 7);
    // The ray starts 5 below the infinite line and rises by 0.12 radians, so it crosses that line
    // at about x = 191.
    xline(r, "RAY", 3, {150, bottom - 5}, {std::cos(0.12), std::sin(0.12)});
    add(std::make_unique<PointEntity>(Point3d(150, bottom - 5, 0)), 3);
    // The entities added as objects and those collected in r come together only in this read-back
    // drawing.
    return withRecords(d, r.text());
}

TEST(Pictures, EveryKindInOnePicture)
{
    const auto db = everyKindDrawing();
    ASSERT_NE(db, nullptr);
    const QSize size(1100, 1500);
    // Fitting works although the drawing holds an infinite line and a ray, since those add only
    // their base points to the extents.
    const render::ViewTransform view = render::ViewTransform::fitting(render::drawingExtents(*db), size);
    render::RenderOptions options;  // as the view shows model space: dark, antialiased
    const QImage image = render::renderToImage(*db, view, options);
    std::string error;
    ASSERT_TRUE(render::savePng(image, artifactFolder("render") / "vsechny_entity.png", &error)) << error;
    // The infinite line (along y -375) crosses the whole picture; the ray from (150, -380)
    // leaves it on the right.
    const QColor background(33, 40, 48);
    // The background given here has to match the one the default options draw on, because the
    // colour of an index depends on it.
    const QColor red = render::drawnColor(1, background), green = render::drawnColor(3, background);
    const double lineY = view.toDevice(Point2d(0, -375)).y();
    EXPECT_TRUE(colorNear(image, QPointF(1, lineY), red, 1));
    EXPECT_TRUE(colorNear(image, QPointF(size.width() - 2, lineY), red, 1));
    // The ray's height where it leaves the picture: the world x of the last column but one, less
    // the base's 150, times the slope.
    const double rayY = -380 + (view.toWorld(QPointF(size.width() - 2, 0)).x - 150.0) * std::tan(0.12);
    EXPECT_TRUE(colorNear(image, QPointF(size.width() - 2, view.toDevice(Point2d(0, rayY)).y()), green, 2, 120));
    // Ten units behind the ray's base, where it would show if it were drawn both ways.
    EXPECT_FALSE(colorNear(image, view.toDevice(Point2d(140, -380)), green, 1));
    // The dimensions closer, to see their arrowheads and texts.
    const render::ViewTransform close(Point2d(145, -245), 7.0, QSize(2100, 900));
    // At 7 pixels a unit this view covers x -5 to 295 and y about -309 to -181, the two rows with
    // cells 16 to 23, where the dimensions are.
    ASSERT_TRUE(render::savePng(render::renderToImage(*db, close, options),
                                artifactFolder("render") / "vsechny_entity_koty.png", &error))
        << error;
}
