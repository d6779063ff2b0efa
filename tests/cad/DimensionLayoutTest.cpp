// Dimensions as their style lays them out: the values they show, the lines, arcs,
// arrowheads and text of every kind, and the block the database generates for its own.
#include "DrawingEdits.h"

#include "cad/Database.h"
#include "cad/DimensionLayout.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace cad;

namespace {

using vxtest::addRecord;
using vxtest::append;
using vxtest::openWrite;

constexpr double kLayoutEps = 1e-9;

// The pointers are borrowed from db, so they are good only while it lives. An id that is not a
// block record gives an empty list, which the counts in the caller then report.
std::vector<const Entity*> blockEntities(const Database& db, ObjectId block)
{
    std::vector<const Entity*> out;
    const auto* b = objectCast<BlockTableRecord>(db.peek(block));
    if (b)
        for (ObjectId id : b->entities())
            out.push_back(objectCast<Entity>(db.peek(id)));
    return out;
}

// Keeps the entities that cast to T, in block order; it relies on objectCast giving null for
// another type.
template <class T>
std::vector<const T*> only(const std::vector<const Entity*>& entities)
{
    std::vector<const T*> out;
    for (const Entity* e : entities)
        if (const T* t = objectCast<T>(e))
            out.push_back(t);
    return out;
}

TEST(DimensionValues, TheStyleDecidesHowAValueReads)
{
    struct Case {
        const char* what;
        double value;
        bool angle;
        std::map<DimVar, DimValue> style;
        std::wstring expected;
    };
    // The default style shows two decimals and a comma. 1234.6 times DIMLFAC 0.001 is 1.2346,
    // shown with three decimals as 1,235; 12.3 goes to the nearest multiple of 0.5, 12.5. In
    // DIMPOST the mark <> is where the number goes, and a text without it follows the number.
    // -0.001 rounds to zero and must not keep its sign. Angles come in radians, so half of pi
    // reads 90 degrees or 100 grads.
    const Case cases[] = {
        {"trailing zeros suppressed, comma", 100.0, false, {}, L"100"},
        {"rounded to the decimals", 12.346, false, {}, L"12,35"},
        {"zeros kept", 100.0, false, {{DimVar::DIMZIN, 0}}, L"100,00"},
        {"leading zero suppressed", 0.5, false, {{DimVar::DIMZIN, 4}}, L",50"},
        {"length factor", 1234.6, false, {{DimVar::DIMLFAC, 0.001}, {DimVar::DIMDEC, 3}}, L"1,235"},
        {"prefix and suffix", 100.0, false, {{DimVar::DIMPOST, std::wstring(L"L=<> mm")}}, L"L=100 mm"},
        {"suffix alone", 100.0, false, {{DimVar::DIMPOST, std::wstring(L" m")}}, L"100 m"},
        {"decimal point", 12.346, false, {{DimVar::DIMDSEP, int('.')}}, L"12.35"},
        {"rounding", 12.3, false, {{DimVar::DIMRND, 0.5}}, L"12,5"},
        {"negative as its size", -7.25, false, {}, L"7,25"},
        {"no minus zero", -0.001, false, {}, L"0"},
        {"a right angle", kPi / 2.0, true, {}, L"90%%d"},
        {"angle decimals kept", kPi / 6.0, true, {{DimVar::DIMADEC, 1}, {DimVar::DIMAZIN, 0}}, L"30,0%%d"},
        {"grads", kPi / 2.0, true, {{DimVar::DIMAUNIT, 2}}, L"100g"},
    };
    for (const Case& c : cases) {
        DimensionStyleValues style;
        for (const auto& [var, value] : c.style)
            style.set(var, value);
        EXPECT_EQ(formatDimensionValue(c.value, c.angle, style), c.expected) << c.what;
    }
}

TEST(DimensionValues, OverridesComeFromTheDimensionsXdata)
{
    DimensionStyleValues style;
    // Inside the braces the items go in pairs, a 1070 code and then its value: 41 sets DIMASZ, 142
    // DIMTSZ and 271 DIMDEC. The value of 271 is itself a 1070 item, so a reader that did not
    // consume pairs would take that 0 for a code. The 40 after the brace would make the scale 7.0
    // if it were read.
    const ItemList xdata{Item::text(1000, L"DSTYLE"), Item::text(1002, L"{"),  Item::integer(1070, 41),
                         Item::real(1040, 4.0),       Item::integer(1070, 142), Item::real(1040, 1.5),
                         Item::integer(1070, 271),    Item::integer(1070, 0),   Item::integer(1070, 9999),
                         Item::real(1040, 1.0),       Item::text(1002, L"}"),   Item::integer(1070, 40),
                         Item::real(1040, 7.0)};
    style.readOverrides(xdata);
    EXPECT_EQ(style.real(DimVar::DIMASZ), 4.0);
    EXPECT_EQ(style.real(DimVar::DIMTSZ), 1.5);
    EXPECT_EQ(style.integer(DimVar::DIMDEC), 0);
    // After the closing brace nothing counts; unknown codes are skipped.
    EXPECT_EQ(style.scale(), 1.0);
}

// Every kind laid out with the default style (arrows 2.5, text 2.5 above the line).
TEST(DimensionLayout, EveryKindHasItsLinesArrowsAndText)
{
    Database db;
    // One dimension and what its layout must hold. The tips are compared with the arrows by index,
    // so their order is part of the expectation.
    struct Expect {
        const char* what;
        DimensionDefinition d;
        std::wstring label;
        std::size_t lines, arcs, arrows;
        // Arrow tips and the directions they point in (plan).
        std::vector<std::pair<Point2d, Vector2d>> tips;
    };
    auto def = [](DimensionKind kind) {
        DimensionDefinition d;
        d.kind = kind;
        return d;
    };
    std::vector<Expect> cases;
    {
        // The second point is 10 higher than the first, yet the label is 100: the measuring goes
        // along X here, where the straight distance would be about 100.5.
        DimensionDefinition d = def(DimensionKind::Rotated);
        d.point13 = Point3d(0, 0, 0);
        d.point14 = Point3d(100, 10, 0);
        d.defPoint = Point3d(0, 30, 0);
        cases.push_back({"rotated", d, L"100", 3, 0, 2, {{{0, 30}, {-1, 0}}, {{100, 30}, {1, 0}}}});
        d.kind = DimensionKind::Aligned;
        d.point14 = Point3d(100, 0, 0);
        cases.push_back({"aligned", d, L"100", 3, 0, 2, {{{0, 30}, {-1, 0}}, {{100, 30}, {1, 0}}}});
        // Two arrows of 2.5 need 5 units and there are only 3, so they move outside and point
        // inwards: the one at x 0 now points along +X.
        d.point14 = Point3d(3, 0, 0);
        cases.push_back({"aligned, too short for arrows inside", d, L"3", 3, 0, 2, {{{0, 30}, {1, 0}}, {{3, 30}, {-1, 0}}}});
    }
    {
        // defPoint is the centre and point15 lies on the arc, so the radius is 10. Text inside the
        // arc leaves the arrow pointing outwards; text at x 25 turns it back towards the centre.
        DimensionDefinition d = def(DimensionKind::Radius);
        d.defPoint = Point3d(0, 0, 0);
        d.point15 = Point3d(10, 0, 0);
        d.textMiddle = Point3d(5, 2, 0);
        d.hasTextMiddle = true;
        cases.push_back({"radius, text inside", d, L"R10", 1, 0, 1, {{{10, 0}, {1, 0}}}});
        d.textMiddle = Point3d(25, 0, 0);
        cases.push_back({"radius, text outside", d, L"R10", 1, 0, 1, {{{10, 0}, {-1, 0}}}});
    }
    {
        DimensionDefinition d = def(DimensionKind::Diameter);
        d.point15 = Point3d(10, 0, 0);
        d.defPoint = Point3d(-10, 0, 0);
        d.textMiddle = Point3d(0, 2, 0);
        d.hasTextMiddle = true;
        cases.push_back({"diameter", d, L"%%c20", 1, 0, 2, {{{10, 0}, {1, 0}}, {{-10, 0}, {-1, 0}}}});
    }
    {
        // The vertex is point15 and the legs run through point13 and point14. defPoint lies 20
        // from the vertex on the bisector, which gives the arc a radius of 20; the arrows follow
        // the tangent at its ends.
        DimensionDefinition d = def(DimensionKind::Angular3Point);
        d.point15 = Point3d(0, 0, 0);
        d.point13 = Point3d(10, 0, 0);
        d.point14 = Point3d(0, 10, 0);
        d.defPoint = Point3d(20 / std::sqrt(2.0), 20 / std::sqrt(2.0), 0);
        cases.push_back({"angular by three points", d, L"90%%d", 2, 1, 2, {{{20, 0}, {0, -1}}, {{0, 20}, {-1, 0}}}});
    }
    {
        // One line runs through point13 and point14 along X, the other through defPoint and
        // point15 on the diagonal, so their extensions meet at the origin at 45 degrees. point16
        // places the arc: its distance from the origin, about 31.62, is the radius r, and h, about
        // 22.36, is both coordinates of the arc's end on the diagonal.
        DimensionDefinition d = def(DimensionKind::Angular);
        d.point13 = Point3d(5, 0, 0);
        d.point14 = Point3d(10, 0, 0);
        d.defPoint = Point3d(5, 5, 0);
        d.point15 = Point3d(10, 10, 0);
        d.point16 = Point3d(30, 10, 0);
        const double r = std::hypot(30.0, 10.0), h = r / std::sqrt(2.0);
        cases.push_back({"angular between two lines", d, L"45%%d", 2, 1, 2, {{{r, 0}, {0, -1}}, {{h, h}, {-1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}}}});
    }
    {
        // The length is measured at radius 10, through point13: a quarter circle there is 5 pi,
        // 15.71. The dimension's own arc passes through defPoint at radius 12, so the tips are at
        // 12 and the label is unaffected.
        DimensionDefinition d = def(DimensionKind::ArcLength);
        d.point15 = Point3d(0, 0, 0);
        d.point13 = Point3d(10, 0, 0);
        d.point14 = Point3d(0, 10, 0);
        d.defPoint = Point3d(12 / std::sqrt(2.0), 12 / std::sqrt(2.0), 0);
        cases.push_back({"arc length", d, L"\u25E015,71", 2, 1, 2, {{{12, 0}, {0, -1}}, {{0, 12}, {-1, 0}}}});
    }
    {
        // The label is the X distance from defPoint to point13. The leader is one line while
        // point14 is straight above point13; moving it by 5 in X breaks the leader into three.
        DimensionDefinition d = def(DimensionKind::Ordinate);
        d.ordinateX = true;
        d.defPoint = Point3d(0, 0, 0);
        d.point13 = Point3d(30, 10, 0);
        d.point14 = Point3d(30, 40, 0);
        cases.push_back({"ordinate, straight", d, L"30", 1, 0, 0, {}});
        d.point14 = Point3d(35, 40, 0);
        cases.push_back({"ordinate, with a jog", d, L"30", 3, 0, 0, {}});
    }
    for (const Expect& c : cases) {
        const DimensionGraphics g = layoutDimension(db, c.d, DimensionStyleValues());
        ASSERT_TRUE(g.label.has_value()) << c.what;
        EXPECT_EQ(g.label->text, c.label) << c.what;
        EXPECT_EQ(g.label->height, 2.5) << c.what;
        EXPECT_EQ(g.lines.size(), c.lines) << c.what;
        EXPECT_EQ(g.arcs.size(), c.arcs) << c.what;
        // The count must hold before the tips are compared, or g.arrows[i] could run past the end.
        ASSERT_EQ(g.arrows.size(), c.arrows) << c.what;
        for (std::size_t i = 0; i < c.tips.size(); ++i) {
            const auto& a = g.arrows[i];
            EXPECT_NEAR(a.tip.x, c.tips[i].first.x, 1e-6) << c.what << " arrow " << i;
            EXPECT_NEAR(a.tip.y, c.tips[i].first.y, 1e-6) << c.what << " arrow " << i;
            EXPECT_NEAR(a.direction.x, c.tips[i].second.x, 1e-6) << c.what << " arrow " << i;
            EXPECT_NEAR(a.direction.y, c.tips[i].second.y, 1e-6) << c.what << " arrow " << i;
            EXPECT_EQ(a.size, 2.5) << c.what;
            EXPECT_FALSE(a.tick) << c.what;
        }
    }
}

TEST(DimensionLayout, TextOnTheLineCutsItAndTextOutsideTheCircleIsReachedByTheLine)
{
    Database db;
    DimensionStyleValues onLine;
    onLine.set(DimVar::DIMTAD, 0);
    DimensionDefinition d;
    d.kind = DimensionKind::Aligned;
    d.point13 = Point3d(0, 0, 0);
    d.point14 = Point3d(100, 0, 0);
    d.defPoint = Point3d(0, 20, 0);
    DimensionGraphics g = layoutDimension(db, d, onLine);
    // Two extension lines and the dimension line in two pieces either side of "100".
    ASSERT_EQ(g.lines.size(), 4u);
    ASSERT_TRUE(g.label);
    EXPECT_NEAR(g.label->middle.x, 50.0, kLayoutEps);
    EXPECT_NEAR(g.label->middle.y, 20.0, kLayoutEps);
    // The two pieces are expected after the extension lines, at index 2 and 3. The bounds ask for
    // a gap of more than 4 around x 50 without fixing the text's width.
    EXPECT_LT(g.lines[2].end.x, 50.0 - 2.0);
    EXPECT_GT(g.lines[3].start.x, 50.0 + 2.0);
    // Above the line (the default) the line stays whole, the text a gap above it.
    g = layoutDimension(db, d, DimensionStyleValues());
    EXPECT_EQ(g.lines.size(), 3u);
    // The line at 20, the gap of 0.625 and half the text height of 2.5, as middle is the text's
    // centre: 21.875.
    EXPECT_NEAR(g.label->middle.y, 20.0 + 0.625 + 1.25, kLayoutEps);

    // A radius with its text well outside: the line runs from the arc towards the text.
    DimensionDefinition r;
    r.kind = DimensionKind::Radius;
    r.defPoint = Point3d(0, 0, 0);
    r.point15 = Point3d(0, 10, 0);
    r.textMiddle = Point3d(0, 40, 0);
    r.hasTextMiddle = true;
    g = layoutDimension(db, r, DimensionStyleValues());
    ASSERT_EQ(g.lines.size(), 1u);
    // The line starts on the arc at y 10 and stops short of the text's middle at y 40. The text
    // follows the line, which is vertical here, so it is turned by 90 degrees.
    EXPECT_NEAR(g.lines[0].start.y, 10.0, kLayoutEps);
    EXPECT_GT(g.lines[0].end.y, 30.0);
    EXPECT_LT(g.lines[0].end.y, 40.0);
    EXPECT_NEAR(g.label->rotation, kPi / 2.0, kLayoutEps);
}

TEST(DimensionBlock, TheGeneratedBlockHasArrowheadsSizedByTheStyleAndItsText)
{
    struct Case {
        const char* what;
        std::map<DimVar, DimValue> style;
        const wchar_t* arrowBlock;  // DIMBLK by name
        int solids, ticks, references;
        double arrowLength;
        std::wstring text;
    };
    // DIMASZ 3.0 times DIMSCALE 2.0 gives arrows of 6.0. A DIMTSZ above zero draws ticks in place
    // of arrowheads. With DIMLFAC 0.001 the 100 reads 0,1 although DIMDEC allows three decimals,
    // because trailing zeros are dropped.
    const Case cases[] = {
        {"closed filled arrows", {}, nullptr, 2, 0, 0, 2.5, L"100"},
        {"scaled", {{DimVar::DIMASZ, 3.0}, {DimVar::DIMSCALE, 2.0}}, nullptr, 2, 0, 0, 6.0, L"100"},
        {"ticks", {{DimVar::DIMTSZ, 1.5}}, nullptr, 0, 2, 0, 1.5, L"100"},
        {"an arrow block", {}, L"_DOT", 0, 0, 2, 2.5, L"100"},
        {"the style's units", {{DimVar::DIMLFAC, 0.001}, {DimVar::DIMDEC, 3}, {DimVar::DIMPOST, std::wstring(L"<> m")}},
         nullptr, 2, 0, 0, 2.5, L"0,1 m"},
    };
    for (const Case& c : cases) {
        Database db;
        auto style = std::make_unique<DimStyleRecord>(L"KOTY");
        for (const auto& [var, value] : c.style)
            ASSERT_EQ(style->set(var, value), Status::Success) << c.what;
        const ObjectId styleId = addRecord(db, db.dimStyleTable(), std::move(style));
        if (c.arrowBlock) {
            auto* s = openWrite<DimStyleRecord>(db, styleId);
            // Nothing in this test creates a block called _DOT, yet the references in the
            // generated block must point to one.
            ASSERT_EQ(s->setArrow(DimVar::DIMBLK, c.arrowBlock), Status::Success);
            s->close();
        }
        auto dim = std::make_unique<Dimension>();
        dim->setDimensionStyle(styleId);
        dim->setXLine1Point(Point3d(0, 0, 0));
        dim->setXLine2Point(Point3d(100, 0, 0));
        dim->setDimLinePoint(Point3d(50, 20, 0));
        dim->setTextPosition(Point3d(50, 23, 0));
        const ObjectId id = append(db, db.modelSpace(), std::move(dim));
        const auto* made = objectCast<Dimension>(db.peek(id));
        // The test never asks for the block to be generated: it must be there once append has
        // closed the dimension.
        const auto entities = blockEntities(db, made->geometryBlock());
        const auto solids = only<Solid2d>(entities);
        const auto references = only<BlockReference>(entities);
        int ticks = 0;
        for (const Line* l : only<Line>(entities)) {
            const Vector3d v = l->endPoint() - l->startPoint();
            // A tick is a line at 45 degrees, with equal X and Y extents. The extension and
            // dimension lines run along the axes and do not count, and the length test keeps out a
            // zero-length line, whose extents are equal too.
            ticks += std::fabs(std::fabs(v.x) - std::fabs(v.y)) < 1e-9 && v.length() > 0.0;
        }
        EXPECT_EQ(int(solids.size()), c.solids) << c.what;
        EXPECT_EQ(ticks, c.ticks) << c.what;
        EXPECT_EQ(int(references.size()), c.references) << c.what;
        for (const Solid2d* s : solids) {
            // Tip on the dimension line at an extension line, base the arrow's length inside.
            const Point3d tip = s->corner(0);
            EXPECT_NEAR(tip.y, 20.0, kLayoutEps) << c.what;
            EXPECT_TRUE(std::fabs(tip.x) < kLayoutEps || std::fabs(tip.x - 100.0) < kLayoutEps) << c.what;
            const double base = (s->corner(1).x + s->corner(2).x) / 2.0;
            EXPECT_NEAR(std::fabs(base - tip.x), c.arrowLength, kLayoutEps) << c.what;
            // A base nearer the middle than the tip means the arrow lies inside: for the 6.0 arrow
            // at x 0 the base is at 6, which is 44 from the middle against 50.
            EXPECT_LT(std::fabs(base - 50.0), std::fabs(tip.x - 50.0)) << c.what;
            EXPECT_NEAR(s->corner(1).distanceTo(s->corner(2)), c.arrowLength / 3.0, kLayoutEps) << c.what;
        }
        for (const BlockReference* r : references) {
            EXPECT_EQ(objectCast<BlockTableRecord>(db.peek(r->blockRecord()))->name(), c.arrowBlock) << c.what;
            // The scale equals the arrow's length, so the arrow block counts as one unit long.
            EXPECT_NEAR(r->scaleFactors().x, c.arrowLength, kLayoutEps) << c.what;
            EXPECT_NEAR(r->position().y, 20.0, kLayoutEps) << c.what;
        }
        const auto texts = only<Text>(entities);
        ASSERT_EQ(texts.size(), 1u) << c.what;
        EXPECT_EQ(texts[0]->textString(), c.text) << c.what;
        EXPECT_EQ(texts[0]->horizontalMode(), TextHorzMode::Middle) << c.what;
        // The text stays where setTextPosition put it; its height of 2.5 grows with DIMSCALE, to 5
        // in the scaled case.
        EXPECT_EQ(texts[0]->alignmentPoint(), Point3d(50, 23, 0)) << c.what;
        EXPECT_EQ(texts[0]->height(), 2.5 * (c.style.count(DimVar::DIMSCALE) ? 2.0 : 1.0)) << c.what;
    }
}

} // namespace
