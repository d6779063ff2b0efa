// Input point monitors, transient graphics, status texts, vectors, redraw and zoom, all
// recorded in the order they happened.
#include "HostFixture.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <stdexcept>

namespace {

using hosttest::HostTest;
using host::GraphicsEvent;
using host::Point3d;
using host::Result;

// Draws a yellow circle at the cursor and writes the status line, as the system's
// monitors do; optionally throws at a given x.
class RecordingMonitor : public host::InputPointMonitor {
public:
    void monitorInputPoint(const host::InputPoint& input, host::DrawContext& draw) override
    {
        // Recorded ahead of both the early return and the throw, so seen holds one entry for each
        // call, including calls without a point (nullopt) and the call that fails.
        seen.push_back(input.pointComputed ? std::optional<Point3d>(input.computedPoint) : std::nullopt);
        if (!input.pointComputed)
            return;
        // Exact comparison works because the tests script whole-number coordinates. The throw
        // comes before any drawing, so a failing call leaves neither primitives nor status text.
        if (throwAtX && input.computedPoint.x == *throwAtX)
            throw std::runtime_error("Úsečka má nulovou délku");
        draw.traits().color = cad::Color::fromRgb(255, 255, 0);
        draw.circle(input.computedPoint, 0.5);
        // Set between the two draw calls on purpose: a primitive keeps the traits in force when it
        // is drawn, so the line gets 35 while the circle keeps the earlier lineweight. The colour
        // set above holds for both.
        draw.traits().lineweight = 35;
        draw.line(input.computedPoint, Point3d(0, 0, 0));
        host::editor().setStatusText(-1, L"bod");
    }
    std::vector<std::optional<Point3d>> seen;
    std::optional<double> throwAtX;
};

TEST_F(HostTest, MonitorSeesEveryCursorPositionAndTheDrawingIsRecorded)
{
    RecordingMonitor monitor;
    // The answers must be queued before getPoint runs, since the prompt takes them from the
    // script. Two moves and the pick make three monitor calls, the middle one without a point.
    input().move(1, 1).push(host::Answer::moveWithoutPoint()).point(3, 3);
    {
        // The inner block ends the registration, so the later check that the document has no
        // monitors tests the scope's clean-up.
        host::MonitorScope scope(doc(), monitor);
        ASSERT_EQ(host.editor().getPoint(L"\nBod: ").status, Result::Normal);
    }
    ASSERT_EQ(monitor.seen.size(), 3u);
    EXPECT_EQ(monitor.seen[0], Point3d(1, 1, 0));
    EXPECT_FALSE(monitor.seen[1].has_value());
    EXPECT_EQ(monitor.seen[2], Point3d(3, 3, 0));
    EXPECT_TRUE(doc().monitors().empty());

    auto calls = host.graphicsLog().eventsOf(GraphicsEvent::Kind::MonitorCall);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[1].primitives.empty()); // no point: nothing drawn
    ASSERT_EQ(calls[2].primitives.size(), 2u);
    const host::Primitive& circle = calls[2].primitives[0];
    EXPECT_EQ(circle.kind, host::Primitive::Kind::Circle);
    EXPECT_EQ(circle.points[0], Point3d(3, 3, 0));
    EXPECT_DOUBLE_EQ(circle.radius, 0.5);
    EXPECT_EQ(circle.traits.color, cad::Color::fromRgb(255, 255, 0));
    // The value from before the monitor assigned 35, which shows that traits are captured for each
    // primitive and not once per call.
    EXPECT_EQ(circle.traits.lineweight, -3);
    EXPECT_EQ(calls[2].primitives[1].traits.lineweight, 35);

    // Order: each monitor call is followed by the status text it wrote.
    const auto& events = host.graphicsLog().events();
    // Three monitor calls plus two status texts: the call without a point returns before it writes
    // any text.
    ASSERT_GE(events.size(), 5u);
    // The text is written while the monitor runs, yet it stands ahead of the MonitorCall event, so
    // a call enters the log behind the texts it wrote.
    EXPECT_EQ(events[0].kind, GraphicsEvent::Kind::StatusText);
    EXPECT_EQ(events[1].kind, GraphicsEvent::Kind::MonitorCall);
    EXPECT_EQ(host.editor().statusText(-1), L"bod");
}

TEST_F(HostTest, MonitorSeesTheEntitiesUnderTheAperture)
{
    cad::Database& db = doc().database();
    cad::BlockTableRecord* space = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, space), cad::Status::Success);
    cad::ObjectId near, far;
    auto a = std::make_unique<cad::Line>(Point3d(0, 0, 0), Point3d(10, 0, 0));
    auto b = std::make_unique<cad::Line>(Point3d(0, 50, 0), Point3d(10, 50, 0));
    // Raw pointers are taken first because the unique_ptrs are moved into appendEntity, and both
    // lines still have to be closed afterwards.
    cad::Line* ra = a.get();
    cad::Line* rb = b.get();
    space->appendEntity(std::move(a), &near);
    space->appendEntity(std::move(b), &far);
    ra->close();
    rb->close();
    space->close();

    struct Collect : host::InputPointMonitor {
        // Overwrites instead of appending, so seen describes the latest call only. The order of
        // moves and picks in the script therefore decides what the test can check.
        void monitorInputPoint(const host::InputPoint& input, host::DrawContext&) override { seen = input.entitiesUnderAperture; }
        std::vector<host::EntityId> seen;
    } monitor;
    // Declared after the monitor and so destroyed before it: the document never holds a monitor
    // that is already gone.
    host::MonitorScope scope(doc(), monitor);
    // The move passes 0.01 from the line at y = 0. The pick at y = 25 is 25 units from both lines,
    // outside the aperture, and replaces what the move had found.
    input().move(5, 0.01).point(5, 25);
    host.editor().getPoint(L"\nBod: ");
    // The last call was at the pick, where nothing lies.
    EXPECT_TRUE(monitor.seen.empty());
    // Ends with a cancel, which makes no monitor call, so the result of the move survives for the
    // check. Only the line at y = 0 is near enough; the other is almost 50 away.
    input().move(5, 0.01).cancel();
    host.editor().getPoint(L"\nBod: ");
    EXPECT_EQ(monitor.seen, std::vector<host::EntityId>{near});
}

TEST_F(HostTest, TypedPointsDoNotMoveTheCursor)
{
    RecordingMonitor monitor;
    host::MonitorScope scope(doc(), monitor);
    input().text(L"5,5");
    host.editor().getPoint(L"\nBod: ");
    EXPECT_TRUE(monitor.seen.empty());
}

TEST_F(HostTest, MonitorGoesAwayWhenThePromptIsCancelled)
{
    RecordingMonitor monitor;
    input().move(1, 1).cancel();
    {
        host::MonitorScope scope(doc(), monitor);
        EXPECT_EQ(host.editor().getPoint(L"\nBod: ").status, Result::Cancel);
    }
    EXPECT_TRUE(doc().monitors().empty());
    // A monitor still registered here would be called for this pick and seen would grow to two
    // entries.
    input().point(2, 2);
    host.editor().getPoint(L"\nBod: ");
    EXPECT_EQ(monitor.seen.size(), 1u); // not called after its prompt
}

TEST_F(HostTest, ExceptionInAMonitorEndsThePromptAndReachesTheCaller)
{
    RecordingMonitor monitor;
    // The move to x = 1 passes and the move to x = 2 throws, which leaves the pick at (3, 3) as
    // the one unread answer.
    monitor.throwAtX = 2;
    input().move(1, 1).move(2, 2).point(3, 3);
    try {
        // Inside the try block, so unwinding removes the monitor before the handler runs.
        host::MonitorScope scope(doc(), monitor);
        host.editor().getPoint(L"\nBod: ");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Úsečka má nulovou délku");
    }
    EXPECT_TRUE(doc().monitors().empty());
    EXPECT_EQ(input().size(), 1u); // the pick after the failure was never asked for
}

TEST_F(HostTest, MonitorsBelongToTheirDocument)
{
    RecordingMonitor monitor;
    // The reference is kept because doc() follows the current document, and newDocument() makes
    // another one current.
    host::Document& first = doc();
    host::MonitorScope scope(first, monitor);
    host.documents().newDocument();
    input().point(1, 1);
    host.editor().getPoint(L"\nBod: ");
    EXPECT_TRUE(monitor.seen.empty());
}

TEST_F(HostTest, TransientEntitiesAreShownPerViewportUntilErased)
{
    cad::Line a(Point3d(0, 0, 0), Point3d(1, 1, 0));
    cad::Line b(Point3d(0, 0, 0), Point3d(2, 2, 0));
    host::TransientGraphics& t = host.transients();
    EXPECT_TRUE(t.add(&a, host::TransientMode::DirectShortTerm, 0, {2}));
    // An entity already shown in the viewport is refused, as is a null one below. Refused calls
    // return false and leave no event in the log.
    EXPECT_FALSE(t.add(&a, host::TransientMode::DirectShortTerm, 0, {2}));
    EXPECT_FALSE(t.add(nullptr, host::TransientMode::DirectShortTerm, 0, {2}));
    EXPECT_TRUE(t.add(&b, host::TransientMode::DirectShortTerm, 0, {2, 3}));
    EXPECT_EQ(t.shownIn(3), std::vector<const cad::Entity*>{&b});
    EXPECT_TRUE(t.update(&b, {2, 3}));
    // Erasing works per viewport: b leaves viewport 3 but stays in 2, where it is still counted
    // together with a.
    EXPECT_TRUE(t.erase(&b, {3}));
    EXPECT_TRUE(t.shownIn(3).empty());
    EXPECT_EQ(t.shownIn(2).size(), 2u);
    EXPECT_TRUE(t.erase(&a, {2}));
    EXPECT_TRUE(t.erase(&b, {2}));
    EXPECT_FALSE(t.erase(&b, {2}));
    EXPECT_TRUE(t.shown().empty());

    std::vector<GraphicsEvent::Kind> kinds;
    for (const auto& e : host.graphicsLog().events())
        kinds.push_back(e.kind);
    using K = GraphicsEvent::Kind;
    // Two adds, one update and three erases: the two refused adds and the last, failed erase are
    // absent.
    EXPECT_EQ(kinds, (std::vector<K>{K::TransientAdd, K::TransientAdd, K::TransientUpdate, K::TransientErase,
                                     K::TransientErase, K::TransientErase}));
}

TEST_F(HostTest, RedrawClearsTemporaryVectors)
{
    host.editor().drawVector(Point3d(0, 0, 0), Point3d(1, 0, 0), 2);
    EXPECT_EQ(host.editor().vectors().size(), 1u);
    host.editor().redraw();
    EXPECT_TRUE(host.editor().vectors().empty());
    EXPECT_EQ(host.documents().mainWindow().redrawCount(), 1);
    host.editor().regen();
    EXPECT_EQ(host.editor().regenCount(), 1);
}

TEST_F(HostTest, ZoomIsRecordedWithWhatWasAsked)
{
    host.editor().setCurrentView(host::Point2d(10, 20), 30, 40);
    auto zooms = host.graphicsLog().eventsOf(GraphicsEvent::Kind::Zoom);
    ASSERT_EQ(zooms.size(), 1u);
    // The 2D centre is logged as a 3D point with z = 0. The height is passed before the width, so
    // 30 is the height and 40 the width.
    EXPECT_EQ(zooms[0].point, Point3d(10, 20, 0));
    EXPECT_DOUBLE_EQ(zooms[0].height, 30);
    EXPECT_DOUBLE_EQ(zooms[0].width, 40);
}

TEST_F(HostTest, ReactorsHearOfViewChangesAndEndedCommands)
{
    struct Listener : host::EditorReactor {
        void viewChanged(host::Document& d) override { views.push_back(d.view().height()); }
        void commandEnded(const std::wstring& name) override { commands.push_back(name); }
        std::vector<double> views;
        std::vector<std::wstring> commands;
    } listener;
    ASSERT_TRUE(host.editor().addReactor(&listener));
    // A second registration of the same reactor is refused, so one removeReactor call is enough to
    // silence it.
    EXPECT_FALSE(host.editor().addReactor(&listener));
    host.editor().setCurrentView(host::Point2d(0, 0), 30, 1);
    host.editor().setCurrentView(host::Point2d(0, 0), -1, 1); // refused: no change to tell
    // The command is run by its third argument, NIC, but reactors are told the second one,
    // NOTHING.
    host.commands().add(L"T", L"NOTHING", L"NIC", host::CommandModal, [] {});
    host.runCommand(L"NIC");
    EXPECT_TRUE(host.editor().removeReactor(&listener));
    // Comes after the removal, so 40 must not show up in the recorded heights.
    host.editor().setCurrentView(host::Point2d(0, 0), 40, 1);
    EXPECT_EQ(listener.views, std::vector<double>{30});
    EXPECT_EQ(listener.commands, std::vector<std::wstring>{L"NOTHING"});
}

TEST_F(HostTest, ViewMapsWorldPointsToPixels)
{
    host.editor().setCurrentView(host::Point2d(0, 0), 90, 1);
    host::Point2d centre = doc().view().worldToPixels(Point3d(0, 0, 0));
    EXPECT_DOUBLE_EQ(centre.x, doc().view().screenSize().x / 2);
    EXPECT_DOUBLE_EQ(centre.y, doc().view().screenSize().y / 2);
    // With a view height of 90 centred on the origin, the top edge lies at 90 / 2 = 45. Pixel rows
    // count downwards, so that edge is y = 0.
    host::Point2d up = doc().view().worldToPixels(Point3d(0, 45, 0));
    EXPECT_DOUBLE_EQ(up.y, 0); // the top edge
}

} // namespace
