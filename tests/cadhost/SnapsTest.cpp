// Object snaps and window selection over drawn pieces: where a tessellated arc has its
// ends and middle, a polyline its corners, what a window and a crossing window catch.
#include "Snaps.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using cad::Point2d;
using render::GeometryItem;

GeometryItem curve(std::vector<Point2d> points, cad::ObjectId top, bool closed = false)
{
    GeometryItem item;
    item.kind = GeometryItem::Kind::Curve;
    item.points = std::move(points);
    item.closed = closed;
    item.path = {top};
    return item;
}

// A half circle about (0, 0) of radius 10, in 32 pieces, as the renderer draws an arc.
GeometryItem halfCircle(cad::ObjectId top)
{
    std::vector<Point2d> p;
    for (int i = 0; i <= 32; ++i)
        p.emplace_back(10 * std::cos(M_PI * i / 32), 10 * std::sin(M_PI * i / 32));
    return curve(p, top);
}

// Ids of real entities, to name the pieces' owners.
cad::ObjectId id(int n)
{
    static cad::Database db;
    static std::vector<cad::ObjectId> ids;
    while (static_cast<int>(ids.size()) <= n) {
        cad::BlockTableRecord* space = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, space), cad::Status::Success);
        cad::ObjectId made;
        auto line = std::make_unique<cad::Line>();
        cad::Line* raw = line.get();
        EXPECT_EQ(space->appendEntity(std::move(line), &made), cad::Status::Success);
        raw->close();
        space->close();
        ids.push_back(made);
    }
    return ids[n];
}

TEST(Snaps, FindsThePointsAPersonMeans)
{
    cadhost::SnapIndex index;
    GeometryItem text;
    text.kind = GeometryItem::Kind::Text;
    text.points = {{50, 0}, {60, 0}, {60, 3}, {50, 3}};
    text.path = {id(4)};
    text.hasInsertion = true;
    text.insertion = {50, 0};
    GeometryItem node;
    node.kind = GeometryItem::Kind::Point;
    node.points = {{70, 70}};
    node.path = {id(5)};
    index.setItems({halfCircle(id(1)),
                    curve({{20, 0}, {30, 0}, {30, 10}}, id(2)),                      // an L: a corner at (30, 0)
                    curve({{40, 0}, {44, 0}, {44, 4}, {40, 4}}, id(3), true),          // a closed square
                    text, node});
    using K = cadhost::Snap::Kind;
    struct Case {
        const char* name;
        Point2d cursor;
        int modes;
        K kind;
        Point2d expected;
    };
    const int all = cadhost::kDefaultSnapModes;
    const Case cases[] = {
        {"end of the arc", {10.5, 0.5}, all, K::End, {10, 0}},
        {"middle of the arc, not a tessellation vertex", {0.3, 10.5}, all, K::Mid, {0, 10}},
        {"a tessellation vertex is no end", {9.81, 1.95}, cadhost::SnapEnd, K::None, {}},
        {"corner of the L", {30.5, 0.5}, all, K::End, {30, 0}},
        {"middle of the L's second leg", {30.5, 5.2}, all, K::Mid, {30, 5}},
        {"middle of the square's closing edge", {40.5, 2.2}, all, K::Mid, {40, 2}},
        {"insertion of the text", {50.5, 0.5}, all, K::Insertion, {50, 0}},
        {"a point entity is a node", {70.5, 70.5}, all, K::Node, {70, 70}},
        {"nearest when no point is near", {22, 0.8}, all, K::Nearest, {22, 0}},
        {"nearest off: nothing", {22, 0.8}, all & ~cadhost::SnapNearest, K::None, {}},
        {"all off with the F3 bit", {10.5, 0.5}, all | cadhost::SnapOff, K::None, {}},
    };
    for (const Case& c : cases) {
        cadhost::Snap s = index.find(c.cursor, 1.5, c.modes);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        if (s && s.kind == c.kind) {
            EXPECT_NEAR(s.point.x, c.expected.x, 1e-9) << c.name;
            EXPECT_NEAR(s.point.y, c.expected.y, 1e-9) << c.name;
        }
    }
}

TEST(Snaps, IntersectionOfTwoCurvesButNotTheJointOfOne)
{
    cadhost::SnapIndex index;
    index.setItems({curve({{0, 0}, {10, 0}, {10, 10}}, id(1)), curve({{5, -5}, {5, 5}}, id(2))});
    cadhost::Snap crossing = index.find({5.4, 0.4}, 1, cadhost::SnapIntersection);
    ASSERT_EQ(crossing.kind, cadhost::Snap::Kind::Intersection);
    EXPECT_NEAR(crossing.point.x, 5, 1e-9);
    EXPECT_NEAR(crossing.point.y, 0, 1e-9);
    EXPECT_FALSE(index.find({10.3, 0.3}, 1, cadhost::SnapIntersection)) << "the corner of one polyline";
}

TEST(Snaps, WindowTakesWhatIsWhollyInsideCrossingWhatTouches)
{
    cadhost::SnapIndex index;
    // Entity 3 is drawn in two pieces: one inside, one outside.
    index.setItems({curve({{0, 0}, {10, 0}}, id(1)), curve({{20, 20}, {30, 30}}, id(2)),
                    curve({{1, 1}, {2, 2}}, id(3)), curve({{50, 50}, {60, 60}}, id(3)),
                    curve({{-5, 5}, {15, 5}}, id(4))});
    using V = std::vector<cad::ObjectId>;
    EXPECT_EQ(index.inWindow({-1, -1}, {11, 6}, false), (V{id(1)}));
    EXPECT_EQ(index.inWindow({11, 6}, {-1, -1}, true), (V{id(1), id(3), id(4)}));
    EXPECT_EQ(index.inWindow({-100, -100}, {100, 100}, false), (V{id(1), id(2), id(3), id(4)}));
    EXPECT_EQ(index.inWindow({100, 100}, {200, 200}, true), V{});
}

// The tip beside the snap marker names the snap as Czech CAD users know it.
TEST(Snaps, TipsNameTheSnapInCzech)
{
    using K = cadhost::Snap::Kind;
    const std::pair<K, const wchar_t*> cases[] = {
        {K::End, L"Koncový bod"}, {K::Mid, L"Střed"},         {K::Node, L"Bod"},
        {K::Intersection, L"Průsečík"}, {K::Insertion, L"Vložení"}, {K::Nearest, L"Nejbližší"},
        {K::None, L""},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(cadhost::snapName(kind), name) << static_cast<int>(kind);
}

} // namespace
