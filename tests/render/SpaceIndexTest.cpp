// A large space is drawn through its index of where the entities are: every frame is the
// picture the walk over every entity gives, the extents are the same, and the index
// follows the drawing's changes.
#include "RenderFixture.h"
#include "../cad/DrawingEdits.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "render/Renderer.h"
#include "render/SpaceIndex.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <functional>

using namespace cad;
using rendertest::Records;

namespace {

// The every-kind drawing with infinite lines and a field of small and large pieces around
// it: enough entities for the index.
std::unique_ptr<Database> largeDrawing()
{
    // The infinite lines go in as file records, which withRecords reads into a second database.
    // Everything below is added to that one, so the fixture's own database stays as it was.
    rendertest::Fixture f = rendertest::makeEveryKindDrawing();
    Records r;
    r.entity("XLINE", 3).group(100, "AcDbXline").point(10, 600, 700).point(11, 0.6, 0.8);
    r.entity("RAY", 4).group(100, "AcDbRay").point(10, -300, -200).point(11, 1, 0);
    std::unique_ptr<Database> db = rendertest::withRecords(*f.db, r.text());
    const ObjectId ms = db->modelSpace();
    for (int i = 0; i < 400; ++i) {
        // The pieces form a grid of 20 columns 45 apart and 20 rows 60 apart, from (-200, -300) to
        // (655, 840). As 20 divides by 5, a column holds a single kind: columns 0, 5, 10 and 15
        // are lines.
        const double x = -200 + (i % 20) * 45.0, y = -300 + (i / 20) * 60.0;
        std::unique_ptr<Entity> e;
        switch (i % 5) {
        case 0: e = std::make_unique<Line>(Point3d(x, y, 0), Point3d(x + 30, y + 12, 0)); break;
        case 1: e = std::make_unique<Circle>(Point3d(x + 10, y + 10, 0), 9.0); break;
        // The drawn piece lies far from its centre: from 0.3 to 0.35 radians it is 20 units long
        // and starts about 382 to the right and 118 above. An index that went by the centre would
        // miss it.
        case 2: e = std::make_unique<Arc>(Point3d(x, y, 0), 400.0, 0.3, 0.35); break;  // a large radius
        case 3: {
            auto pl = std::make_unique<Polyline>();
            // A bulge of 1 makes the segment a half circle. Over 20 units it swells 10 away from
            // the chord, plus 1.5 for half the width, so the two vertices alone give a box that is
            // too small.
            pl->addVertex(Point2d(x, y), 1.0);
            pl->addVertex(Point2d(x + 20, y));
            pl->setConstantWidth(3.0);
            e = std::move(pl);
            break;
        }
        default: e = std::make_unique<Text>(Point3d(x, y, 0), L"Šachta " + std::to_wstring(i), 6.0);
        }
        e->setColor(Color::fromIndex(1 + i % 7));
        // 9 and 5 share no factor, so the thick pieces fall on all five kinds.
        if (i % 9 == 0)
            e->setLineWeight(LineWeight::W200);  // thick: shows beyond its line
        vxtest::append(*db, ms, std::move(e));
    }
    return db;
}

// Draws one frame with the index switched on or off. The switch is shared by the whole program, so
// it is turned on again before returning; later calls, such as drawingExtents, count on that.
QImage frame(const Database& db, const render::ViewTransform& view, bool indexed)
{
    render::detail::SpaceIndex::setEnabledForTests(indexed);
    QImage image = render::renderToImage(db, view, rendertest::fixtureOptions(true));
    render::detail::SpaceIndex::setEnabledForTests(true);
    return image;
}

render::ViewTransform zoomed(const Database& db, Point2d at, double pixelsPerUnit)
{
    // Fitting supplies the 320 x 200 pixel size; centre and scale are then replaced. At 8 pixels
    // per unit the view spans 40 x 25 units.
    render::ViewTransform v = render::ViewTransform::fitting(render::drawingExtents(db), QSize(320, 200));
    v.setCentre(at);
    v.setPixelsPerUnit(pixelsPerUnit);
    return v;
}

} // namespace

TEST(SpaceIndex, EveryFrameIsThePictureOfTheWholeWalk)
{
    const auto db = largeDrawing();
    // Without an index both frames would come from the walk, and their equality would prove
    // nothing.
    ASSERT_TRUE(render::detail::SpaceIndex::of(*db, ObjectId()));
    const render::ViewTransform whole = render::ViewTransform::fitting(render::drawingExtents(*db), QSize(320, 200));
    // The views probe where an index could drop something. In the one beside the field, 320 pixels
    // at 2 per unit are 160 units, so the right edge is at -281 + 80 = -201, one unit short of the
    // first column: only line thickness can reach in.
    const struct {
        const char* what;
        render::ViewTransform view;
    } views[] = {
        {"the whole drawing", whole},
        {"the every-kind cells", rendertest::fixtureView()},
        {"a corner of the field", zoomed(*db, Point2d(-180, -280), 8.0)},
        {"texts", zoomed(*db, Point2d(0, -240), 12.0)},
        {"the large arcs' far ends", zoomed(*db, Point2d(250, -150), 4.0)},
        {"deep on a circle's edge", zoomed(*db, Point2d(64.0 + 9.0, 70.0), 5000.0)},
        {"just beside the field (thick lines reach in)", zoomed(*db, Point2d(-200 - 160 / 2.0 - 1.0, -300), 2.0)},
        {"far away: the infinite lines alone", zoomed(*db, Point2d(5000, 6000), 1.0)},
        {"far below: the ray", zoomed(*db, Point2d(3000, -200), 3.0)},
    };
    for (const auto& v : views) {
        const QImage indexed = frame(*db, v.view, true), walked = frame(*db, v.view, false);
        EXPECT_TRUE(indexed == walked) << v.what;
    }
    // A zoomed frame visits what it shows, not the whole space.
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    // Only the returned count matters here, so the image is never filled or compared.
    QPainter painter(&image);
    const render::RenderStats stats = render::render(painter, *db, zoomed(*db, Point2d(-180, -280), 8.0));
    painter.end();
    // The view covers x from -200 to -160 and y from -292.5 to -267.5. A walk over the field alone
    // would count 400.
    EXPECT_LT(stats.entities, 20u);
    EXPECT_GT(stats.entities, 2u);  // the pieces there and the infinite lines
}

TEST(SpaceIndex, ExtentsAreThoseOfTheWholeWalk)
{
    const auto db = largeDrawing();
    const Extents2d indexed = render::drawingExtents(*db);
    render::detail::SpaceIndex::setEnabledForTests(false);
    const Extents2d walked = render::drawingExtents(*db);
    render::detail::SpaceIndex::setEnabledForTests(true);
    EXPECT_EQ(indexed.min, walked.min);
    EXPECT_EQ(indexed.max, walked.max);
    // A limit the whole walk would reach is the walk's.
    render::detail::SpaceIndex::setEnabledForTests(false);
    const Extents2d limited = render::drawingExtents(*db, ObjectId(), 50);
    render::detail::SpaceIndex::setEnabledForTests(true);
    // The index is on again and covers the whole space, yet the result must be the partial extents
    // that the limit of 50 gives, not the full ones.
    const Extents2d limitedIndexed = render::drawingExtents(*db, ObjectId(), 50);
    EXPECT_EQ(limitedIndexed.min, limited.min);
    EXPECT_EQ(limitedIndexed.max, limited.max);
}

// After each change, the frame (through the index kept or made again) is the whole walk's.
TEST(SpaceIndex, FollowsTheDrawingsChanges)
{
    const auto db = largeDrawing();
    const render::ViewTransform view = zoomed(*db, Point2d(-180, -280), 8.0);
    // The lambda returns by value, so this is a copy of the list, and the circle appended later
    // does not enter it.
    const std::vector<ObjectId> ids = [&] {
        const auto* ms = objectCast<BlockTableRecord>(db->peek(db->modelSpace()));
        return ms->entities();
    }();
    // The search runs from the end because the grid was appended last. It finds the line of i =
    // 395, which starts at (475, 840), well outside the view.
    const ObjectId farLine = [&] {
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            if (objectCast<Line>(db->peek(*it)))
                return *it;
        return ObjectId();
    }();
    ASSERT_FALSE(farLine.isNull());
    const QImage before = frame(*db, view, true);
    // The order matters, as the changes add up on one drawing: the line erased is the one moved
    // before. An ASSERT that fails inside a change leaves only that lambda, and the loop still
    // compares the frames.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a line moved into the view",
         [&] {
             Line* l = nullptr;
             ASSERT_EQ(db->open(farLine, OpenMode::Write, l), Status::Success);
             // Both ends lie inside the view, so an index still holding the old place would leave
             // the line out.
             l->setStartPoint(Point3d(-185, -285, 0));
             l->setEndPoint(Point3d(-175, -275, 0));
             l->close();
         }},
        {"a new circle in the view",
         [&] {
             auto c = std::make_unique<Circle>(Point3d(-178, -282, 0), 2.0);
             c->setColor(Color::fromIndex(5));
             vxtest::append(*db, db->modelSpace(), std::move(c));
         }},
        {"the moved line erased in a transaction",
         [&] {
             db->startTransaction();
             Object* o = nullptr;
             ASSERT_EQ(db->getObject(farLine, OpenMode::Write, o), Status::Success);
             o->erase();
             db->endTransaction();
         }},
        {"an unerasure aborted",
         [&] {
             db->startTransaction();
             Object* o = nullptr;
             // The last argument lets an erased object be opened. After the abort the line is
             // erased again, so it must not show.
             ASSERT_EQ(db->getObject(farLine, OpenMode::Write, o, true), Status::Success);
             o->erase(false);
             db->abortTransaction();
         }},
        {"layer 0 turned off",
         [&] {
             // Only the layer record changes here; no entity is opened.
             LayerRecord* l = nullptr;
             ASSERT_EQ(db->open(db->layerZero(), OpenMode::Write, l), Status::Success);
             l->setOff(true);
             l->close();
         }},
    };
    for (const auto& c : changes) {
        frame(*db, view, true);  // the index of the drawing before the change
        c.change();
        const QImage indexed = frame(*db, view, true), walked = frame(*db, view, false);
        EXPECT_TRUE(indexed == walked) << c.what;
    }
    // Guards against changes that never reach the view, with which every comparison above would
    // pass without testing anything.
    EXPECT_FALSE(frame(*db, view, true) == before);
}
