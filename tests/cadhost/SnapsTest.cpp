// Object snaps and window selection over drawn pieces: where a curve known only by its
// points has its ends and middle, a polyline its corners, what a window and a crossing
// window catch; over real drawings, circles, arcs, polylines and ellipses snapping to what
// they are, and a break point drawn with its manhole taken exactly.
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

// The tip beside the snap marker names the snap as Czech CAD users know it: a centre is
// "Střed", the middle of a line "Polovina", so that one is never taken for the other.
TEST(Snaps, TipsNameTheSnapInCzech)
{
    using K = cadhost::Snap::Kind;
    const std::pair<K, const wchar_t*> cases[] = {
        {K::End, L"Koncový bod"},   {K::Mid, L"Polovina"},     {K::Centre, L"Střed"},
        {K::Quadrant, L"Kvadrant"}, {K::Node, L"Bod"},         {K::Intersection, L"Průsečík"},
        {K::Insertion, L"Vložení"}, {K::Nearest, L"Nejbližší"}, {K::None, L""},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(cadhost::snapName(kind), name) << static_cast<int>(kind);
    // Each kind has its own OSMODE bit, as CAD programs number them.
    EXPECT_EQ(cadhost::snapMode(K::Centre), 4);
    EXPECT_EQ(cadhost::snapMode(K::Quadrant), 16);
    EXPECT_EQ(cadhost::snapMode(K::None), 0);
}

// A drawing in a database of its own, snapped over what the renderer makes of it.
class SnapDrawing {
public:
    cad::ObjectId add(std::unique_ptr<cad::Entity> entity, cad::ObjectId space = {})
    {
        cad::BlockTableRecord* record = nullptr;
        EXPECT_EQ(db.open(space.isNull() ? db.modelSpace() : space, cad::OpenMode::Write, record),
                  cad::Status::Success);
        cad::ObjectId id;
        cad::Entity* raw = entity.get();
        EXPECT_EQ(record->appendEntity(std::move(entity), &id), cad::Status::Success);
        raw->close();
        record->close();
        return id;
    }
    cad::ObjectId line(double x0, double y0, double x1, double y1)
    {
        return add(std::make_unique<cad::Line>(cad::Point3d(x0, y0, 0), cad::Point3d(x1, y1, 0)));
    }
    cad::ObjectId block(const wchar_t* name)
    {
        cad::SymbolTable* table = nullptr;
        EXPECT_EQ(db.open(db.blockTable(), cad::OpenMode::Write, table), cad::Status::Success);
        cad::ObjectId id;
        auto record = std::make_unique<cad::BlockTableRecord>(name);
        cad::BlockTableRecord* raw = record.get();
        EXPECT_EQ(table->add(std::move(record), &id), cad::Status::Success);
        raw->close();
        table->close();
        return id;
    }
    cadhost::SnapIndex index()
    {
        cadhost::SnapIndex i;
        i.rebuild(db, db.modelSpace());
        return i;
    }
    cad::Database db;
};

// A route drawn in plan as "Vykresli 2D" draws it: a line from break point to break point
// and a manhole of 1 m at each, in a street a kilometre long (so the small circles are
// drawn with few chords). Aimed at a break point from 0.2 m and 0.3 m in sixteen
// directions, the cursor takes the break point itself, never the rim.
TEST(Snaps, ABreakPointIsTakenExactlyNotTheRimOfItsManhole)
{
    SnapDrawing d;
    d.line(-900, 0, 0, 0);
    d.line(0, 0, 100, 0);
    d.line(100, 0, 100, 60);
    for (const Point2d& p : {Point2d(-900, 0), Point2d(0, 0), Point2d(100, 0), Point2d(100, 60)})
        d.add(std::make_unique<cad::Circle>(cad::Point3d(p.x, p.y, 0), 0.5));
    const cadhost::SnapIndex index = d.index();
    // Ten pixels at 16 pixels a metre.
    const double aperture = 10.0 / 16.0;
    // The rim's points (where the lines cross it, its quadrants) are nearer the cursor 0.3 m
    // off in some directions, yet the break point is what the engineer aims at.
    struct Case {
        int modes;
        double away;
    };
    const int noQuadrants = cadhost::kDefaultSnapModes & ~cadhost::SnapQuadrant;
    for (const Case c : {Case{cadhost::kDefaultSnapModes, 0.2}, Case{cadhost::kDefaultSnapModes, 0.3},
                         Case{noQuadrants, 0.2}, Case{noQuadrants, 0.3}}) {
        int elsewhere = 0;
        for (int k = 0; k < 16; ++k) {
            const double a = k * M_PI / 8 + 0.1;
            const Point2d cursor(100 + c.away * std::cos(a), c.away * std::sin(a));
            const cadhost::Snap s = index.find(cursor, aperture, c.modes);
            // The route's lines end there: the tip says so.
            if (s.kind != cadhost::Snap::Kind::End || s.point.x != 100.0 || s.point.y != 0.0)
                ++elsewhere;
        }
        EXPECT_EQ(elsewhere, 0) << "of 16 clicks " << c.away << " m off (modes " << c.modes << ")";
    }
}

// Curves snap to what they are: circles to their centre and quadrants, arcs also to their
// ends and middle, polylines to their vertices and the middles and centres of their
// segments, ellipses to their centre and the ends of their axes (also in a block scaled
// unevenly); no curve to the chords it is drawn with.
TEST(Snaps, CurvesOfferTheirCentresQuadrantsEndsAndMiddles)
{
    SnapDrawing d;
    d.line(-400, -400, 400, 400); // a big drawing: coarse chords
    d.add(std::make_unique<cad::Circle>(cad::Point3d(0, 0, 0), 10));
    d.add(std::make_unique<cad::Arc>(cad::Point3d(50, 0, 0), 10, 30 * M_PI / 180, 200 * M_PI / 180));
    auto polyline = std::make_unique<cad::Polyline>();
    polyline->addVertex(Point2d(100, 0), 1.0); // a half circle below (105, 0)
    polyline->addVertex(Point2d(110, 0));
    polyline->addVertex(Point2d(110, 10));
    d.add(std::move(polyline));
    d.add(std::make_unique<cad::Ellipse>(cad::Point3d(200, 0, 0), cad::Vector3d::zAxis(), cad::Vector3d(20, 0, 0), 0.5));
    const cad::ObjectId ring = d.block(L"KRUH");
    d.add(std::make_unique<cad::Circle>(cad::Point3d(0, 0, 0), 1), ring);
    auto reference = std::make_unique<cad::BlockReference>(cad::Point3d(300, 0, 0), ring);
    ASSERT_EQ(reference->setScaleFactors(cad::Vector3d(2, 1, 1)), cad::Status::Success);
    d.add(std::move(reference));
    d.line(-20, 3, 20, 3);
    const cadhost::SnapIndex index = d.index();

    using K = cadhost::Snap::Kind;
    const int all = cadhost::kDefaultSnapModes;
    const int usual = all & ~cadhost::SnapQuadrant;
    const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
    const double c115 = std::cos(115 * M_PI / 180), s115 = std::sin(115 * M_PI / 180);
    struct Case {
        const char* name;
        Point2d cursor;
        int modes;
        K kind;
        Point2d expected;
    };
    const Case cases[] = {
        {"centre of the circle", {0.4, -0.5}, usual, K::Centre, {0, 0}},
        {"a quadrant of the circle", {0.5, 9.6}, all, K::Quadrant, {0, 10}},
        {"quadrants off: the nearest point of the rim", {10.2, -0.3}, usual, K::Nearest, {}},
        {"no end or middle of a chord on a circle", {10 * std::cos(0.9), 10 * std::sin(0.9)},
         cadhost::SnapEnd | cadhost::SnapMid, K::None, {}},
        {"start of the arc", {50 + 10 * c30 + 0.3, 10 * s30}, usual, K::End, {50 + 10 * c30, 10 * s30}},
        {"middle of the arc", {50 + 10 * c115, 10 * s115 + 0.4}, usual, K::Mid, {50 + 10 * c115, 10 * s115}},
        {"centre of the arc, outside what is drawn of it", {50.3, -0.4}, usual, K::Centre, {50, 0}},
        {"quadrant on the arc", {40.4, 0.3}, all, K::Quadrant, {40, 0}},
        {"no quadrant off the arc", {50.3, -9.6}, cadhost::SnapQuadrant, K::None, {}},
        {"vertex of the polyline", {110.4, 0.3}, usual, K::End, {110, 0}},
        {"middle of the polyline's arc segment", {105.3, -4.6}, usual, K::Mid, {105, -5}},
        {"centre of the polyline's arc segment", {104.7, 0.4}, usual, K::Centre, {105, 0}},
        {"middle of the polyline's straight segment", {109.6, 5.3}, usual, K::Mid, {110, 5}},
        {"centre of the ellipse", {200.4, 0.4}, usual, K::Centre, {200, 0}},
        {"end of the ellipse's minor axis", {200.5, 9.6}, all, K::Quadrant, {200, 10}},
        {"centre of the circle in a block scaled 2:1", {300.3, 0.2}, usual, K::Centre, {300, 0}},
        {"end of its long axis", {301.8, 0.2}, cadhost::SnapQuadrant, K::Quadrant, {302, 0}},
        {"where the line crosses the circle, exactly", {9.4, 3.2}, cadhost::SnapIntersection, K::Intersection,
         {std::sqrt(91.0), 3}},
    };
    for (const Case& c : cases) {
        const cadhost::Snap s = index.find(c.cursor, 1.0, c.modes);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        if (s && s.kind == c.kind && c.kind != K::Nearest) {
            EXPECT_NEAR(s.point.x, c.expected.x, 1e-9) << c.name;
            EXPECT_NEAR(s.point.y, c.expected.y, 1e-9) << c.name;
        }
    }
    // The nearest point of a circle lies on it, not on a chord inside it.
    const cadhost::Snap rim = index.find({10.2, -0.3}, 1.0, cadhost::SnapNearest);
    ASSERT_EQ(rim.kind, K::Nearest);
    EXPECT_NEAR(std::hypot(rim.point.x, rim.point.y), 10.0, 1e-9);
    EXPECT_NEAR(std::atan2(rim.point.y, rim.point.x), std::atan2(-0.3, 10.2), 1e-9);
}

} // namespace
