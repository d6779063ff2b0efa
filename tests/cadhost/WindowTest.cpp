// The host window in process, driven by QTest mouse and key events: prompts answered by
// clicks (snapped), picks, windows, keywords typed on the command line, Esc, Enter
// repeating, live monitor drawings, a prompt from a dialog that hid itself, real boxes,
// zoom and pan, and the question when quitting.
#include "HostWindow.h"
#include "Startup.h"

#include "host/Host.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include "ui/Dialog.h"
#include "ui/Prompter.h"

#include "cad/DrawingFile.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "support/MemoryHost.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include "support/BuildPaths.h"

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_cadhost_window";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

using cad::Point3d;
using Step = std::function<void(const host::InputRequest&)>;

bool hasRed(const QImage& image, QPoint p)
{
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            QColor c = image.pixelColor(p + QPoint(dx, dy));
            if (c.red() > 140 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    return false;
}

// Qt keeps the real file dialog's state (its columns) in the user's settings: while a test
// opens one, they go to a folder of the test's own, and back to the usual place after.
class OwnQtSettings {
public:
    OwnQtSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(os::utf8FromPath(folder_.path())));
    }
    ~OwnQtSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    OwnQtSettings(const OwnQtSettings&) = delete;
    OwnQtSettings& operator=(const OwnQtSettings&) = delete;

private:
    vxtest::TempDir folder_;
};

class HostWindowTest : public ::testing::Test {
protected:
    HostWindowTest() : host(vxtest::memoryHostOptions())
    {
        // The file dialogs of a drawing never saved open in Documents: a folder of the test's.
        os::setDocumentsFolderForTests(documents.path());
        lineA = addLine(Point3d(0, 0, 0), Point3d(20, 0, 0));
        lineB = addLine(Point3d(5, -5, 0), Point3d(5, 15, 0));
        lineC = addLine(Point3d(40, 40, 0), Point3d(45, 45, 0));
        window = std::make_unique<cadhost::HostWindow>(host);
        window->resize(900, 700);
        window->show();
        QApplication::processEvents();
        // Five pixels a unit around (20, 10): every point on a 0.2 grid is a whole pixel.
        QSize size = view()->size();
        if (size.width() % 2)
            size.rwidth() -= 1;
        if (size.height() % 2)
            size.rheight() -= 1;
        view()->setFixedSize(size);
        QApplication::processEvents();
        view()->setView(render::ViewTransform(cad::Point2d(20, 10), 5.0, view()->size()));
        connect();
        addCommands();
        // A test that waits on a prompt nobody answers fails instead of hanging.
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ADD_FAILURE() << "hung in a prompt; the command line says:\n"
                          << QString::fromStdWString(host.commandLine().text()).toStdString();
            window->input().shutDown();
        });
        watchdog.start(20000);
    }
    ~HostWindowTest() override
    {
        window.reset();
        os::resetDocumentsFolderForTests();
    }

    cad::ObjectId addLine(const Point3d& a, const Point3d& b)
    {
        cad::Database& db = host.documents().currentDocument().database();
        cad::BlockTableRecord* space = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, space), cad::Status::Success);
        cad::ObjectId id;
        auto line = std::make_unique<cad::Line>(a, b);
        cad::Line* raw = line.get();
        EXPECT_EQ(space->appendEntity(std::move(line), &id), cad::Status::Success);
        raw->close();
        space->close();
        return id;
    }

    cad::ObjectId addEntity(std::unique_ptr<cad::Entity> entity)
    {
        cad::Database& db = host.documents().currentDocument().database();
        cad::BlockTableRecord* space = nullptr;
        EXPECT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, space), cad::Status::Success);
        cad::ObjectId id;
        cad::Entity* raw = entity.get();
        EXPECT_EQ(space->appendEntity(std::move(entity), &id), cad::Status::Success);
        raw->close();
        space->close();
        return id;
    }

    cadhost::DrawingView* view() { return window->view(); }
    QLineEdit* edit() { return window->commandLine()->edit(); }
    QPoint at(double x, double y) { return view()->toDevice(cad::Point2d(x, y)).toPoint(); }

    // Each time a prompt waits, the next step runs from the event loop, as a person acts
    // on what the prompt shows. A prompt with no step left is cancelled and fails the test.
    void connect()
    {
        QObject::connect(&window->input(), &cadhost::WindowInput::promptWaiting, view(),
                         [this](const host::InputRequest& request) {
                             requests.push_back(request);
                             QTimer::singleShot(0, view(), [this, request] {
                                 if (!window->input().waiting())
                                     return;
                                 if (steps.empty()) {
                                     ADD_FAILURE() << "a prompt waits with no step left";
                                     window->input().give(host::Answer::cancel());
                                     return;
                                 }
                                 Step step = std::move(steps.front());
                                 steps.pop_front();
                                 step(request);
                             });
                         });
    }

    // Types a line on the command line and presses Enter; returns when what it started ends.
    void enter(const QString& text)
    {
        edit()->setFocus();
        QTest::keyClicks(edit(), text);
        QTest::keyClick(edit(), Qt::Key_Return);
    }

    void move(double x, double y) { QTest::mouseMove(view(), at(x, y)); }
    void click(double x, double y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseMove(view(), at(x, y));
        QTest::mouseClick(view(), button, Qt::NoModifier, at(x, y));
    }

    void addCommands()
    {
        host.commands().add(L"T", L"PT", L"PT", host::CommandModal, [this] {
            ++runs;
            point = host.editor().getPoint(L"\nPoint: ", pointFlags);
        });
        host.commands().add(L"T", L"SEL", L"SEL", host::CommandModal,
                            [this] { selection = host.editor().select(host::SelectionMode::Ordinary); });
        host.commands().add(L"T", L"PICK", L"PICK", host::CommandModal,
                            [this] { selection = host.editor().select(host::SelectionMode::Single); });
        host.commands().add(L"T", L"KW", L"KW", host::CommandModal, [this] {
            keyword = host.editor().getKeyword(L"\nColour [Red/Green]: ", {L"Red", L"Green"});
        });
    }

    vxtest::TempDir documents;
    host::Host host;
    std::unique_ptr<cadhost::HostWindow> window;
    QTimer watchdog;
    cad::ObjectId lineA, lineB, lineC;
    std::deque<Step> steps;
    std::vector<host::InputRequest> requests;
    host::PromptResult<Point3d> point;
    int pointFlags = 0; // input flags of the PT command's prompt
    host::SelectionResult selection;
    host::PromptResult<std::wstring> keyword;
    int runs = 0;
};

TEST_F(HostWindowTest, PointPromptTakesTheClickSnappedAsTheModesSay)
{
    struct Case {
        const char* name;
        double x, y;               // where the cursor is
        bool snapsOn;
        cadhost::Snap::Kind kind;
        Point3d expected;
        int flags = 0;
    };
    const Case cases[] = {
        {"end of a line", 20.2, 0.4, true, cadhost::Snap::Kind::End, Point3d(20, 0, 0)},
        {"end of a line in a manhole, not its rim", 19.8, -0.2, true, cadhost::Snap::Kind::End, Point3d(20, 0, 0)},
        {"centre of a circle", 30.4, -5.2, true, cadhost::Snap::Kind::Centre, Point3d(30, -5, 0)},
        {"middle of a line", 10.2, 0.4, true, cadhost::Snap::Kind::Mid, Point3d(10, 0, 0)},
        {"crossing of two lines", 5.4, 0.4, true, cadhost::Snap::Kind::Intersection, Point3d(5, 0, 0)},
        {"nearest point of a line", 15.2, 0.4, true, cadhost::Snap::Kind::Nearest, Point3d(15.2, 0, 0)},
        {"nothing near", 30, 20, true, cadhost::Snap::Kind::None, Point3d(30, 20, 0)},
        // A prompt whose caller places the point itself (on a route) asks for no snap.
        {"prompt without snaps: the cursor's point", 10.2, 0.4, true, cadhost::Snap::Kind::None,
         Point3d(10.2, 0.4, 0), host::InputNoObjectSnap},
        {"snaps off (F3): the cursor's point", 20.2, 0.4, false, cadhost::Snap::Kind::None, Point3d(20.2, 0.4, 0)},
    };
    // A manhole at the end of a pipe, and a circle of its own.
    addEntity(std::make_unique<cad::Circle>(Point3d(20, 0, 0), 0.5));
    addEntity(std::make_unique<cad::Circle>(Point3d(30, -5, 0), 1.0));
    view()->regenerate();
    for (const Case& c : cases) {
        pointFlags = c.flags;
        if (view()->snapsOn() != c.snapsOn)
            QTest::keyClick(view(), Qt::Key_F3);
        ASSERT_EQ(view()->snapsOn(), c.snapsOn) << c.name;
        cadhost::Snap::Kind seen = cadhost::Snap::Kind::None;
        steps.push_back([&](const host::InputRequest&) { move(c.x, c.y); });
        steps.push_back([&](const host::InputRequest&) {
            seen = view()->currentSnap().kind;
            click(c.x, c.y);
        });
        enter(QStringLiteral("PT"));
        ASSERT_TRUE(point.ok()) << c.name;
        EXPECT_EQ(seen, c.kind) << c.name;
        EXPECT_NEAR(point.value.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(point.value.y, c.expected.y, 1e-9) << c.name;
        EXPECT_TRUE(steps.empty()) << c.name;
    }
    // The status line shows where the cursor was.
    EXPECT_EQ(window->coordinates()->text(), QStringLiteral("20.2000, 0.4000"));
}

TEST_F(HostWindowTest, EntityUnderThePickBoxIsPicked)
{
    steps.push_back([&](const host::InputRequest& r) {
        EXPECT_EQ(r.kind, host::InputRequest::Kind::Selection);
        click(12, 0.4); // two pixels off line A
    });
    enter(QStringLiteral("PICK"));
    ASSERT_EQ(selection.status, host::Result::Normal);
    ASSERT_EQ(selection.set.length(), 1u);
    EXPECT_EQ(selection.set.name(0), lineA);
}

TEST_F(HostWindowTest, WindowCatchesWhatIsInsideCrossingWindowAlsoWhatItCrosses)
{
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        std::vector<cad::ObjectId> expected;
    };
    const Case cases[] = {
        {"window, left to right", -1, -1, 21, 1, {lineA}},
        {"crossing, right to left", 21, 1, -1, -1, {lineA, lineB}},
        {"window round all of A and B", -2, -6, 22, 16, {lineA, lineB}},
        {"crossing through C only", 44, 41, 41, 44, {lineC}},
    };
    for (const Case& c : cases) {
        selection = {};
        bool drawn = false;
        steps.push_back([&](const host::InputRequest&) {
            click(c.x1, c.y1);     // empty space: the window starts
            move(c.x2, c.y2);      // it follows the cursor
        });
        steps.push_back([&](const host::InputRequest&) {
            drawn = view()->windowStart().has_value();
            click(c.x2, c.y2);
        });
        steps.push_back([&](const host::InputRequest&) { QTest::keyClick(edit(), Qt::Key_Return); });
        enter(QStringLiteral("SEL"));
        EXPECT_TRUE(drawn) << c.name;
        ASSERT_EQ(selection.status, host::Result::Normal) << c.name;
        std::vector<cad::ObjectId> got;
        for (std::size_t i = 0; i < selection.set.length(); ++i)
            got.push_back(selection.set.name(i));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(HostWindowTest, NestedPickGivesTheEntityInsideTheBlockReference)
{
    cad::Database& db = host.documents().currentDocument().database();
    cad::SymbolTable* table = nullptr;
    ASSERT_EQ(db.open(db.blockTable(), cad::OpenMode::Write, table), cad::Status::Success);
    cad::ObjectId block;
    auto record = std::make_unique<cad::BlockTableRecord>(L"ZNACKA");
    cad::BlockTableRecord* raw = record.get();
    ASSERT_EQ(table->add(std::move(record), &block), cad::Status::Success);
    cad::ObjectId inner;
    auto line = std::make_unique<cad::Line>(Point3d(0, 0, 0), Point3d(5, 0, 0));
    cad::Line* rawLine = line.get();
    ASSERT_EQ(raw->appendEntity(std::move(line), &inner), cad::Status::Success);
    rawLine->close();
    raw->close();
    table->close();
    cad::BlockTableRecord* space = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, space), cad::Status::Success);
    cad::ObjectId reference;
    auto insert = std::make_unique<cad::BlockReference>(Point3d(60, 0, 0), block);
    cad::BlockReference* rawInsert = insert.get();
    ASSERT_EQ(space->appendEntity(std::move(insert), &reference), cad::Status::Success);
    rawInsert->close();
    space->close();
    view()->regenerate();

    host.commands().add(L"T", L"NPICK", L"NPICK", host::CommandModal,
                        [this] { selection = host.editor().select(host::SelectionMode::NestedSingle); });
    for (const char* command : {"PICK", "NPICK"}) {
        steps.push_back([&](const host::InputRequest&) { click(62, 0.2); });
        enter(QString::fromLatin1(command));
        ASSERT_EQ(selection.status, host::Result::Normal) << command;
        const host::PickedEntity& e = selection.set.at(0);
        EXPECT_EQ(e.entity, reference) << command;
        if (std::string(command) == "NPICK") {
            EXPECT_EQ(e.innermost, inner);
            EXPECT_EQ(e.containers, std::vector<cad::ObjectId>{reference});
        } else {
            EXPECT_EQ(e.innermost, reference) << "an ordinary pick takes the reference";
        }
    }
}

TEST_F(HostWindowTest, TransientEntityShowsUntilErased)
{
    cad::Circle circle(Point3d(30, 20, 0), 2);
    circle.setColor(cad::Color::fromIndex(1));
    const int viewport = host.documents().currentDocument().view().viewportNumber();
    ASSERT_TRUE(host.transients().add(&circle, host::TransientMode::Main, 0, {viewport}));
    QApplication::processEvents();
    EXPECT_TRUE(hasRed(view()->grab().toImage(), at(32, 20)));
    ASSERT_TRUE(host.transients().erase(&circle, {viewport}));
    QApplication::processEvents();
    EXPECT_FALSE(hasRed(view()->grab().toImage(), at(32, 20)));
}

TEST_F(HostWindowTest, KeywordTypedOnTheCommandLineAndEscCancels)
{
    steps.push_back([&](const host::InputRequest& r) {
        EXPECT_EQ(r.kind, host::InputRequest::Kind::Keyword);
        EXPECT_EQ(window->commandLine()->prompt(), QStringLiteral("Colour [Red/Green]:"));
        QTest::keyClicks(edit(), QStringLiteral("gr"));
        QTest::keyClick(edit(), Qt::Key_Return);
    });
    enter(QStringLiteral("KW"));
    ASSERT_TRUE(keyword.ok());
    EXPECT_EQ(keyword.value, L"Green");

    // Esc on the command line, or in the drawing (keys there go to the command line).
    for (QWidget* where : {static_cast<QWidget*>(edit()), static_cast<QWidget*>(view())}) {
        steps.push_back([&, where](const host::InputRequest&) { QTest::keyClick(where, Qt::Key_Escape); });
        enter(QStringLiteral("PT"));
        EXPECT_EQ(point.status, host::Result::Cancel);
    }
    EXPECT_NE(host.commandLine().text().find(L"Point: *Storno*"), std::wstring::npos);
    EXPECT_EQ(window->commandLine()->prompt(), QStringLiteral("Příkaz:"));
}

TEST_F(HostWindowTest, EnterOnAnEmptyLineRepeatsTheLastCommand)
{
    steps.push_back([&](const host::InputRequest&) { click(1, 1); });
    enter(QStringLiteral("PT"));
    EXPECT_EQ(runs, 1);
    steps.push_back([&](const host::InputRequest&) { click(2, 2); });
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(runs, 2);
    EXPECT_NEAR(point.value.x, 2, 1e-9);
    EXPECT_EQ(window->lastCommand(), L"PT");
    // Up brings back the typed line.
    QTest::keyClick(edit(), Qt::Key_Up);
    EXPECT_EQ(edit()->text(), QStringLiteral("PT"));
}

// Draws a red circle of radius 2 about the cursor and says so in its tooltip.
class CircleMonitor : public host::InputPointMonitor {
public:
    void monitorInputPoint(const host::InputPoint& input, host::DrawContext& draw) override
    {
        if (!input.pointComputed)
            return;
        draw.traits().color = cad::Color::fromIndex(1);
        draw.circle(input.computedPoint, 2);
        draw.setToolTip(L"Poloměr 2");
    }
};

TEST_F(HostWindowTest, MonitorDrawsLiveWhileTheCursorMoves)
{
    CircleMonitor monitor;
    host.commands().add(L"T", L"MON", L"MON", host::CommandModal, [&] {
        host::MonitorScope scope(host.documents().currentDocument(), monitor);
        point = host.editor().getPoint(L"\nPoint: ");
    });
    QImage during;
    QString tip;
    steps.push_back([&](const host::InputRequest&) { move(30, 20); });
    steps.push_back([&](const host::InputRequest&) {
        tip = view()->monitorToolTip();
        during = view()->grab().toImage();
        click(30, 20);
    });
    enter(QStringLiteral("MON"));
    ASSERT_TRUE(point.ok());
    EXPECT_EQ(tip, QStringLiteral("Poloměr 2"));
    ASSERT_FALSE(during.isNull());
    EXPECT_TRUE(hasRed(during, at(32, 20))) << "the circle's right side";
    EXPECT_TRUE(hasRed(during, at(30, 22))) << "the circle's top";
    EXPECT_FALSE(hasRed(during, at(30, 20))) << "the centre is empty";
    QDir().mkpath(QString::fromStdString(VX_BINARY_DIR + "/artifacts/host"));
    during.save(QString::fromStdString(VX_BINARY_DIR + "/artifacts/host/window_monitor.png"));
    // The command ended: the monitor's drawing is gone.
    EXPECT_TRUE(view()->monitorPrimitives().empty());
    EXPECT_FALSE(hasRed(view()->grab().toImage(), at(32, 20)));
}

// A dialog that hides itself for a pick in the drawing and comes back, as the system's do.
class PickingDialog : public ui::Dialog {
public:
    explicit PickingDialog(host::Host& host) : ui::Dialog(100), host_(host) {}
    host::PromptResult<Point3d> picked;
    bool modalWhilePicking = true;
    bool visibleAfter = false;
    std::function<void()> whileBack; // runs once the dialog is back after the pick

protected:
    void showEvent(QShowEvent* e) override
    {
        ui::Dialog::showEvent(e);
        if (done_)
            return;
        done_ = true;
        QTimer::singleShot(0, this, [this] {
            hide();
            picked = host_.editor().getPoint(L"\nPick in the drawing: ");
            show();
            visibleAfter = isVisible();
            if (whileBack)
                whileBack();
            endDialog(ui::ResultOk);
        });
    }

private:
    host::Host& host_;
    bool done_ = false;
};

TEST_F(HostWindowTest, PromptFromAHiddenDialogRunsInTheWindowAndTheDialogComesBack)
{
    std::unique_ptr<PickingDialog> dialog;
    int result = 0;
    host.commands().add(L"T", L"DLG", L"DLG", host::CommandModal, [&] {
        dialog = std::make_unique<PickingDialog>(host);
        result = dialog->runModal();
    });
    bool modal = true;
    steps.push_back([&](const host::InputRequest&) {
        modal = QApplication::activeModalWidget() != nullptr;
        click(20.2, 0.4);
    });
    enter(QStringLiteral("DLG"));
    EXPECT_EQ(result, ui::ResultOk);
    EXPECT_FALSE(modal) << "the hidden dialog still blocked the window";
    ASSERT_TRUE(dialog->picked.ok());
    EXPECT_EQ(dialog->picked.value, Point3d(20, 0, 0));
    EXPECT_TRUE(dialog->visibleAfter);
}

// What belongs to a prompt or to a command goes when it ends: the answered prompt leaves
// the command line while its command goes on with its dialog back (a cursor move is no
// answer: the prompt stays), and the route's name the command showed in the status line
// goes when the command ends.
TEST_F(HostWindowTest, APromptAndWhatItsCommandShowedGoWhenTheyEnd)
{
    std::unique_ptr<PickingDialog> dialog;
    QString promptAfterMove, promptBack, statusBack;
    host.commands().add(L"T", L"DLG", L"DLG", host::CommandModal, [&] {
        host.editor().setStatusText(-1, L"Stoka A");
        dialog = std::make_unique<PickingDialog>(host);
        dialog->whileBack = [&] {
            promptBack = window->commandLine()->prompt();
            statusBack = window->statusText()->text();
        };
        dialog->runModal();
    });
    steps.push_back([&](const host::InputRequest&) { move(30, 20); });
    steps.push_back([&](const host::InputRequest&) {
        promptAfterMove = window->commandLine()->prompt();
        click(20.2, 0.4);
    });
    enter(QStringLiteral("DLG"));
    ASSERT_TRUE(dialog->picked.ok());
    EXPECT_EQ(promptAfterMove, QStringLiteral("Pick in the drawing:"));
    EXPECT_EQ(promptBack, QString()) << "the answered prompt stayed while the dialog was back";
    EXPECT_EQ(statusBack, QStringLiteral("Stoka A")) << "the command still runs";
    EXPECT_EQ(window->statusText()->text(), QString()) << "the route's name outlived its command";
    EXPECT_EQ(host.editor().statusText(-1), L"");
    EXPECT_EQ(window->commandLine()->prompt(), QStringLiteral("Příkaz:"));
}

// The entity under the cursor is drawn highlighted while the cursor is over it, and no
// longer once the cursor has left the drawing for the command line.
TEST_F(HostWindowTest, TheHoverHighlightGoesWhenTheMouseLeavesTheDrawing)
{
    const QRect around(at(40, 45), at(45, 40));
    auto picture = [&] {
        QApplication::processEvents();
        return view()->grab(around.adjusted(-3, -3, 3, 3)).toImage();
    };
    QTest::mouseMove(view(), at(10, 30));
    const QImage plain = picture();
    ASSERT_TRUE(view()->hovered().isNull());
    QTest::mouseMove(view(), at(42.5, 42.5));
    EXPECT_EQ(view()->hovered(), lineC);
    EXPECT_NE(picture(), plain) << "the line under the cursor is not highlighted";
    QTest::mouseMove(edit(), edit()->rect().center());
    EXPECT_TRUE(view()->hovered().isNull());
    EXPECT_EQ(picture(), plain) << "the highlight stayed when the mouse left the drawing";
}

TEST_F(HostWindowTest, MessageBoxIsARealModalWindow)
{
    int answer = 0;
    host.commands().add(L"T", L"BOX", L"BOX", host::CommandModal, [&] {
        answer = ui::messageBox(window.get(), L"Pokračovat?", L"Dotaz", ui::Buttons::YesNo, ui::Icon::Question);
    });
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Ne"))
                b->click();
    });
    enter(QStringLiteral("BOX"));
    EXPECT_EQ(shown, QStringLiteral("Pokračovat?"));
    EXPECT_EQ(answer, ui::IdNo);
}

// What a command draws while its dialog stays open (a table, labels, the plan of a route)
// shows in the view at once, not when the dialog has closed.
TEST_F(HostWindowTest, WhatIsDrawnWhileADialogIsOpenShowsAtOnce)
{
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    view()->installEventFilter(&paints);
    bool repainted = false;
    QImage shown;
    host.commands().add(L"T", L"DIALOG", L"DIALOG", host::CommandModal, [&] {
        QDialog dialog(window.get());
        QTimer::singleShot(0, &dialog, [&] {
            QApplication::processEvents();
            const int before = paints.count;
            auto pipe = std::make_unique<cad::Line>(Point3d(25, 5, 0), Point3d(35, 5, 0));
            pipe->setColor(cad::Color::fromIndex(1));
            addEntity(std::move(pipe));
            QElapsedTimer waited;
            waited.start();
            while (paints.count == before && waited.elapsed() < 2000)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            repainted = paints.count > before;
            shown = view()->grab().toImage();
            dialog.accept();
        });
        dialog.exec();
    });
    enter(QStringLiteral("DIALOG"));
    view()->removeEventFilter(&paints);
    EXPECT_TRUE(repainted) << "the view was not drawn again while the dialog was open";
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(hasRed(shown, at(30, 5))) << "the new line is not in the picture";
}

TEST_F(HostWindowTest, WheelZoomsAboutTheCursorMiddleButtonPans)
{
    const QPoint cursor = at(10, 0);
    const double before = view()->view().pixelsPerUnit();
    QWheelEvent wheel(cursor, view()->mapToGlobal(cursor), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &wheel);
    EXPECT_NEAR(view()->view().pixelsPerUnit(), before * 1.25, 1e-9);
    const cad::Point2d under = view()->toWorld(cursor);
    EXPECT_NEAR(under.x, 10, 1e-9);
    EXPECT_NEAR(under.y, 0, 1e-9);

    const cad::Point2d centre = view()->view().centre();
    QTest::mousePress(view(), Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
    QMouseEvent drag(QEvent::MouseMove, QPointF(150, 80), view()->mapToGlobal(QPointF(150, 80)), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &drag);
    QTest::mouseRelease(view(), Qt::MiddleButton, Qt::NoModifier, QPoint(150, 80));
    const double ppu = view()->view().pixelsPerUnit();
    EXPECT_NEAR(view()->view().centre().x, centre.x - 50 / ppu, 1e-9);
    EXPECT_NEAR(view()->view().centre().y, centre.y - 20 / ppu, 1e-9);
    // The host sees the same view.
    EXPECT_NEAR(host.documents().currentDocument().view().centre().x, view()->view().centre().x, 1e-9);
    EXPECT_NEAR(host.documents().currentDocument().view().height(), view()->view().worldHeight(), 1e-9);

    view()->zoomExtents();
    const cad::Extents2d shown = view()->view().visibleArea();
    EXPECT_LE(shown.min.x, 0);
    EXPECT_GE(shown.max.x, 45);
    EXPECT_LE(shown.min.y, -5);
    EXPECT_GE(shown.max.y, 45);
}

TEST_F(HostWindowTest, QuitAsksToSaveAChangedDrawing)
{
    ui::ScriptedPrompter prompter([](const ui::Question& q) {
        ADD_FAILURE() << "unscripted: " << q.describe();
        return ui::Answer{ui::IdCancel, false};
    });
    EXPECT_TRUE(window->close()) << "an unchanged drawing closes without a question";
    window->show();
    addLine(Point3d(1, 1, 0), Point3d(2, 2, 0));
    prompter.answer(ui::IdCancel, false, L"Uložit změny do výkresu").answer(ui::IdNo);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->close());
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[0].text, L"Uložit změny do výkresu Výkres1.dxf?");
}

TEST_F(HostWindowTest, SaveAsThenOpenTheDrawingFromTheFileMenu)
{
    vxtest::TempDir dir;
    const std::filesystem::path file = os::joinPath(dir.path(), L"výkres č. 1.dxf");
    ui::ScriptedPrompter prompter([](const ui::Question& q) {
        ADD_FAILURE() << "unscripted: " << q.describe();
        return ui::Answer{ui::IdCancel, false};
    });
    prompter.chooseFile(file);
    ASSERT_TRUE(window->saveAs());
    EXPECT_FALSE(window->modified());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("výkres č. 1.dxf")));
    std::unique_ptr<cad::Database> saved;
    ASSERT_EQ(cad::readDrawing(file, saved), cad::Status::Success);

    // A changed drawing is offered for saving before another one opens; No leaves it.
    addLine(Point3d(1, 1, 0), Point3d(2, 2, 0));
    EXPECT_TRUE(window->modified());
    prompter.answer(ui::IdNo, false, L"Uložit změny do výkresu").chooseFile(file);
    ASSERT_TRUE(window->openDrawingAsked());
    EXPECT_FALSE(window->modified());
    EXPECT_EQ(host.documents().documents().size(), 1u) << "the old drawing is closed";
    EXPECT_EQ(host.documents().currentDocument().path(), file);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);

    // A drawing never saved (and no folder given at the start): Documents; a saved one's
    // dialogs start in its folder.
    ASSERT_EQ(prompter.fileRequests().size(), 2u);
    EXPECT_EQ(prompter.fileRequests()[0].folder, documents.path());
    EXPECT_EQ(prompter.fileRequests()[1].folder, dir.path());
    prompter.chooseFile(os::joinPath(dir.path(), L"kopie.dxf"));
    ASSERT_TRUE(window->saveAs());
    ASSERT_EQ(prompter.fileRequests().size(), 3u);
    EXPECT_EQ(prompter.fileRequests()[2].folder, dir.path());
    EXPECT_EQ(prompter.fileRequests()[2].fileName, L"výkres č. 1.dxf");
}

// ---- The host's own texts are Czech ----

QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* a : actions)
        if (!a->isSeparator())
            texts << a->text();
    return texts;
}

TEST_F(HostWindowTest, MenusAndTheCommandLineSpeakCzech)
{
    const QList<QAction*> menus = window->menuBar()->actions();
    EXPECT_EQ(actionTexts(menus), (QStringList{QStringLiteral("&Soubor"), QStringLiteral("&Zobrazit")}));
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(actionTexts(menus[0]->menu()->actions()),
              (QStringList{QStringLiteral("&Otevřít..."), QStringLiteral("&Uložit"), QStringLiteral("Uložit &jako..."),
                           QStringLiteral("&Konec")}));
    EXPECT_EQ(actionTexts(menus[1]->menu()->actions()),
              (QStringList{QStringLiteral("Zoom &Meze"), QStringLiteral("&Regenerace"),
                           QStringLiteral("&Uchopení objektů\tF3"), QStringLiteral("Re&žimy uchopení")}));
    // The snap modes, each its own switch of OSMODE, all on at the start.
    QMenu* modes = menus[1]->menu()->actions().back()->menu();
    ASSERT_NE(modes, nullptr);
    const QStringList names{QStringLiteral("Koncový bod"), QStringLiteral("Polovina"), QStringLiteral("Střed"),
                            QStringLiteral("Kvadrant"),    QStringLiteral("Bod"),      QStringLiteral("Průsečík"),
                            QStringLiteral("Vložení"),     QStringLiteral("Nejbližší")};
    auto checked = [&] {
        emit modes->aboutToShow();
        QStringList on;
        for (QAction* mode : modes->actions())
            if (mode->isChecked())
                on << mode->text();
        return on;
    };
    EXPECT_EQ(actionTexts(modes->actions()), names);
    EXPECT_EQ(checked(), names);
    modes->actions()[3]->trigger();
    EXPECT_EQ(host.variables().get(L"OSMODE")->asInteger(), cadhost::kDefaultSnapModes & ~cadhost::SnapQuadrant);
    EXPECT_FALSE(checked().contains(QStringLiteral("Kvadrant")));
    modes->actions()[3]->trigger();
    EXPECT_EQ(host.variables().get(L"OSMODE")->asInteger(), cadhost::kDefaultSnapModes);
    EXPECT_EQ(window->commandLine()->prompt(), QStringLiteral("Příkaz:"));
    EXPECT_EQ(window->snapButton()->text(), QStringLiteral("UCHOP"));

    // What a person types and what the host answers, each as the command line shows it.
    struct Case {
        const char* typed;
        std::vector<Step> steps;
        std::wstring printed;
        QString promptWhileWaiting;
    };
    QString promptSeen;
    auto seePrompt = [&] { promptSeen = window->commandLine()->prompt(); };
    const std::vector<Case> cases = {
        {"NECO", {}, L"\nPříkaz: NECO\nNeznámý příkaz \"NECO\".", {}},
        {"ZOOM",
         {[&](const host::InputRequest&) {
              seePrompt();
              QTest::keyClicks(edit(), QStringLiteral("m"));
              QTest::keyClick(edit(), Qt::Key_Return);
          }},
         L"\nPříkaz: ZOOM\nZoom [Meze/Okno] <Meze>: m", QStringLiteral("Zoom [Meze/Okno] <Meze>:")},
        {"SEL",
         {[&](const host::InputRequest&) {
              seePrompt();
              QTest::keyClick(edit(), Qt::Key_Escape);
          }},
         L"\nPříkaz: SEL\nVyberte objekty: *Storno*", QStringLiteral("Vyberte objekty:")},
        {"(nedefinovana 1)", {}, L"\nPříkaz: (nedefinovana 1)\nChyba: nedefinovaná funkce: nedefinovana", {}},
    };
    for (const Case& c : cases) {
        promptSeen.clear();
        for (const Step& step : c.steps)
            steps.push_back(step);
        host.commandLine().takeNew();
        enter(QString::fromUtf8(c.typed));
        EXPECT_EQ(host.commandLine().takeNew(), c.printed) << c.typed;
        EXPECT_EQ(promptSeen, c.promptWhileWaiting) << c.typed;
        EXPECT_EQ(window->commandLine()->prompt(), QStringLiteral("Příkaz:")) << c.typed;
    }

    // F3 says what it did.
    QTest::keyClick(view(), Qt::Key_F3);
    EXPECT_EQ(host.commandLine().takeNew(), L"\n<Uchopení objektů vypnuto>");
    QTest::keyClick(view(), Qt::Key_F3);
    EXPECT_EQ(host.commandLine().takeNew(), L"\n<Uchopení objektů zapnuto>");
}

// F3 while a prompt waits says what it did on a line of its own and asks the prompt again
// below it, as a CAD's command line does: the prompt shown stays the prompt (a cursor move
// shows it anew), each F3 the same, and the answer typed follows the prompt.
TEST_F(HostWindowTest, F3DuringAPromptAsksThePromptAgain)
{
    steps.push_back([&](const host::InputRequest&) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        move(21, 11);
    });
    steps.push_back([&](const host::InputRequest&) {
        EXPECT_EQ(window->commandLine()->prompt(), QStringLiteral("Point:"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        EXPECT_EQ(window->commandLine()->prompt(), QStringLiteral("Point:"));
        EXPECT_EQ(window->commandLine()->currentLine(), QStringLiteral("Point: "));
        QTest::keyClicks(edit(), QStringLiteral("3,4"));
        QTest::keyClick(edit(), Qt::Key_Return);
    });
    host.commandLine().takeNew();
    enter(QStringLiteral("PT"));
    ASSERT_TRUE(point.ok());
    EXPECT_EQ(host.commandLine().takeNew(), L"\nPříkaz: PT\nPoint: \n<Uchopení objektů vypnuto>\nPoint: "
                                            L"\n<Uchopení objektů zapnuto>\nPoint: 3,4");
    EXPECT_EQ(window->commandLine()->prompt(), QStringLiteral("Příkaz:"));
}

// A route picked point after point: the modules' prompts come without a line break of
// their own, yet each starts its own line after the echoed answer, and a long prompt
// wraps in the command line instead of widening the window.
TEST_F(HostWindowTest, EachPromptStartsItsOwnLineAndALongOneNeverWidensTheWindow)
{
    const std::wstring longPrompt = L"Zadej další bod trasy nebo vyber existující lomový bod, šachtu, armaturu či "
                                    L"odbočku ze seznamu [Konec/Zpět/Uzavřít/Oblouk/Délka/Směr] <Enter - konec>: ";
    host.commands().add(L"T", L"ROUTE", L"ROUTE", host::CommandModal, [&] {
        auto first = host.editor().getPoint(L"\nZadej první bod trasy: ", host::InputPlan);
        if (!first.ok())
            return;
        for (const std::wstring& prompt : {std::wstring(L"Zadej další bod trasy: <Enter - konec>"), longPrompt}) {
            if (!host.editor().getPoint(first.value, prompt, host::InputPlan).ok())
                return;
        }
    });
    const int width = window->width();
    const int viewWidth = view()->width();
    const int narrowest = window->minimumSizeHint().width();
    QString promptShown;
    QRect promptPlace;
    steps.push_back([&](const host::InputRequest&) { click(30, 20); });
    steps.push_back([&](const host::InputRequest&) {
        QTest::keyClicks(edit(), QStringLiteral("30,10"));
        QTest::keyClick(edit(), Qt::Key_Return);
    });
    steps.push_back([&](const host::InputRequest&) {
        QApplication::processEvents();
        auto* label = window->commandLine()->findChild<QLabel*>();
        promptShown = window->commandLine()->prompt();
        promptPlace = QRect(label->mapTo(window.get(), QPoint(0, 0)), label->size());
        EXPECT_EQ(window->width(), width) << "a long prompt widened the window";
        EXPECT_LE(window->minimumSizeHint().width(), narrowest) << "the window can no longer be made narrower";
        EXPECT_GT(edit()->width(), width / 5) << "the prompt left no room to type";
        QTest::keyClick(edit(), Qt::Key_Return);
    });
    host.commandLine().takeNew();
    enter(QStringLiteral("ROUTE"));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(host.commandLine().takeNew(), L"\nPříkaz: ROUTE\nZadej první bod trasy: 30,20,0"
                                            L"\nZadej další bod trasy: <Enter - konec>30,10"
                                            L"\n" + longPrompt);
    // The whole prompt shows, wrapped inside the window.
    EXPECT_EQ(promptShown, QString::fromStdWString(longPrompt).trimmed());
    EXPECT_TRUE(window->rect().contains(promptPlace)) << promptPlace.x() << "+" << promptPlace.width();
    EXPECT_EQ(window->width(), width);
    EXPECT_EQ(view()->width(), viewWidth);

    // The history shows the answers each on the line of its prompt, wrapping a long one.
    QPlainTextEdit* history = window->commandLine()->history();
    const QStringList lines = history->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Zadej další bod trasy: <Enter - konec>30,10")));
    EXPECT_EQ(history->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(history->horizontalScrollBar()->maximum(), 0) << "a long line widens the history";
}

// A prompt that names what the user named ("<B>", "<Table 2>") shows those names as they
// stand, on the line and in the tooltip of a prompt too long for it: read as markup, "<B>"
// made the rest bold and vanished, "<Table 2>" took the rest of the prompt with it.
TEST_F(HostWindowTest, APromptShowsNamesInAnglesAsTheyStand)
{
    // What a person reads in a label or tooltip of this text and format.
    auto read = [](const QString& text, Qt::TextFormat format) {
        if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
            return text;
        QTextDocument doc;
        doc.setHtml(text);
        return doc.toPlainText();
    };
    const QString shortPrompt = QStringLiteral("Vyber trasu <B> nebo <Table 2>: ");
    const QString longPrompt = QStringLiteral("<B> Zadej další bod trasy nebo vyber existující lomový bod, šachtu, "
                                              "armaturu či odbočku ze seznamu [Konec/Zpět/Uzavřít/Oblouk] <Enter>: ");
    host.commands().add(L"T", L"ROUTE", L"ROUTE", host::CommandModal, [&] {
        for (const QString& prompt : {shortPrompt, longPrompt})
            if (!host.editor().getPoint(prompt.toStdWString(), host::InputPlan).ok())
                return;
    });
    QStringList lines, tips;
    for (int i = 0; i < 2; ++i)
        steps.push_back([&](const host::InputRequest&) {
            QApplication::processEvents();
            auto* label = window->commandLine()->findChild<QLabel*>();
            lines << read(label->text(), label->textFormat());
            tips << (label->toolTip().isEmpty() ? QString() : read(label->toolTip(), Qt::AutoText));
            click(30, 20);
        });
    enter(QStringLiteral("ROUTE"));
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toStdString(), shortPrompt.trimmed().toStdString());
    EXPECT_TRUE(tips[0].isEmpty());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("<B> Zadej"))) << lines[1].toStdString();
    EXPECT_EQ(tips[1].simplified().toStdString(), longPrompt.simplified().toStdString());
}

// Prompts of any length come and go while a command runs, and the drawing stays where it
// is: the command line keeps its height (a long prompt takes its second line, a longer one
// is cut), so the view keeps its size and its drawing-to-screen transform, and five clicks
// at one place give one point. The command line is kept as pictures with a long and a
// short prompt.
TEST_F(HostWindowTest, TheDrawingStaysStillWhilePromptsOfAnyLengthComeAndGo)
{
    // The view as the window lays it out (the fixture fixes its size).
    view()->setMinimumSize(200, 150);
    view()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QApplication::processEvents();
    view()->setView(render::ViewTransform(cad::Point2d(20, 10), 5.0, view()->size()));
    const std::wstring prompts[] = {
        L"\nBod: ",
        L"\nZadej další bod trasy: <Enter - konec>",
        L"\nVyber bod, od kterého budete zadávat vzdálenost <Enter - počátek>:",
        L"\nZadej polohu nového lomového bodu na úseku mezi dvěma sousedními lomovými body trasy nebo vyber "
        L"existující lomový bod, šachtu, armaturu či odbočku ze seznamu [Konec/Zpět/Uzavřít/Oblouk/Délka/Směr] "
        L"<Enter - zadat vzdáleností od počátku trasy, Esc - konec zadávání bodů trasy>: ",
        L"\nPoint: ",
    };
    std::vector<Point3d> picked;
    host.commands().add(L"T", L"PETKRAT", L"PETKRAT", host::CommandModal, [&] {
        for (const std::wstring& prompt : prompts) {
            auto p = host.editor().getPoint(prompt, host::InputPlan);
            if (!p.ok())
                return;
            picked.push_back(p.value);
        }
    });
    const render::ViewTransform before = view()->view();
    const QRect placeBefore(view()->mapTo(window.get(), QPoint(0, 0)), view()->size());
    const int lineHeight = window->commandLine()->height();
    const QPoint screen = at(33.2, 4.6); // empty space: nothing to snap to
    std::vector<QRect> places;
    std::vector<render::ViewTransform> views;
    std::vector<int> lineHeights;
    QStringList shown;
    QImage longPrompt, shortPrompt;
    for (std::size_t i = 0; i < std::size(prompts); ++i)
        steps.push_back([&, i](const host::InputRequest&) {
            QApplication::processEvents();
            places.emplace_back(view()->mapTo(window.get(), QPoint(0, 0)), view()->size());
            views.push_back(view()->view());
            lineHeights.push_back(window->commandLine()->height());
            shown << window->commandLine()->shownPrompt();
            if (i == 0)
                shortPrompt = window->commandLine()->grab().toImage();
            if (i == 3)
                longPrompt = window->commandLine()->grab().toImage();
            QTest::mouseMove(view(), screen);
            QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, screen);
        });
    enter(QStringLiteral("PETKRAT"));
    ASSERT_EQ(picked.size(), std::size(prompts));
    for (std::size_t i = 0; i < picked.size(); ++i) {
        EXPECT_EQ(places[i], placeBefore) << "prompt " << i;
        EXPECT_TRUE(views[i] == before) << "prompt " << i << ": the drawing moved under the mouse";
        EXPECT_EQ(lineHeights[i], lineHeight) << "prompt " << i;
        EXPECT_NEAR(picked[i].x, picked[0].x, 1e-9) << "prompt " << i;
        EXPECT_NEAR(picked[i].y, picked[0].y, 1e-9) << "prompt " << i;
    }
    EXPECT_TRUE(view()->view() == before);
    // Short prompts on one line, a long one broken between words onto the second, the
    // longest cut with an ellipsis (the history above has it whole).
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0], QStringLiteral("Bod:"));
    EXPECT_FALSE(shown[1].contains(QLatin1Char('\n')));
    EXPECT_EQ(shown[3].count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(shown[3].startsWith(QStringLiteral("Zadej polohu nového lomového bodu")));
    EXPECT_TRUE(shown[3].endsWith(QChar(0x2026))) << shown[3].toStdString();
    EXPECT_NE(host.commandLine().text().find(prompts[3].substr(1)), std::wstring::npos);

    QDir().mkpath(QString::fromStdString(VX_BINARY_DIR + "/artifacts/cadhost"));
    EXPECT_TRUE(shortPrompt.save(QString::fromStdString(VX_BINARY_DIR + "/artifacts/cadhost/prikazovy_radek_kratka_vyzva.png")));
    EXPECT_TRUE(longPrompt.save(QString::fromStdString(VX_BINARY_DIR + "/artifacts/cadhost/prikazovy_radek_dlouha_vyzva.png")));
}

TEST_F(HostWindowTest, ADrawingThatCannotBeReadIsReportedInCzech)
{
    vxtest::TempDir dir;
    const std::filesystem::path missing = os::joinPath(dir.path(), L"chybějící plán.dxf");
    struct Case {
        std::filesystem::path file;
        std::wstring reason;
    };
    const Case cases[] = {
        {missing, L"soubor neexistuje"},
        {dir.path(), L"je to složka, ne soubor výkresu"},
    };
    for (const Case& c : cases) {
        ui::ScriptedPrompter prompter;
        prompter.answer(ui::IdOk, false, L"nelze načíst");
        EXPECT_FALSE(window->openDrawing(c.file));
        ASSERT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(prompter.asked()[0].text, L"Výkres " + os::wideFromPath(c.file) + L" nelze načíst: " + c.reason);
        EXPECT_EQ(host.documents().documents().size(), 1u) << "the drawing shown stays";
    }
}

// Waits in the event loop until a modal window shows, then acts on it.
void whenModal(std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start();
}

TEST_F(HostWindowTest, FileDialogsAreCzechAndNameTheDrawingTypeOnce)
{
    {
        ui::ScriptedPrompter prompter;
        prompter.cancelFile().cancelFile();
        EXPECT_FALSE(window->openDrawingAsked());
        EXPECT_FALSE(window->saveAs());
        ASSERT_EQ(prompter.fileRequests().size(), 2u);
        EXPECT_EQ(prompter.fileRequests()[0].title, L"Otevřít výkres");
        EXPECT_EQ(prompter.fileRequests()[1].title, L"Uložit výkres jako");
        for (const ui::FileRequest& r : prompter.fileRequests())
            EXPECT_EQ(ui::fileFilter(r), L"Výkres DXF (*.dxf)");
    }
    // The real dialog, from the File menu as a person opens it: Qt's own texts in it are
    // Czech too (the translations of Debian's Qt 6 package, loaded by the window).
    const OwnQtSettings settings;
    QString title;
    QStringList filters;
    QStringList texts;
    QStringList shownColumns;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        for (auto* l : dialog->findChildren<QLabel*>())
            texts << l->text();
        for (auto* b : dialog->findChildren<QAbstractButton*>())
            texts << b->text();
        // The details show no type column: the system's own files would all be "unknown".
        if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            for (int column = 0; column < details->model()->columnCount(details->rootIndex()); ++column)
                if (!details->header()->isSectionHidden(column))
                    shownColumns << details->model()->headerData(column, Qt::Horizontal).toString();
        }
        dialog->reject();
    });
    QAction* saveAs = window->menuBar()->actions()[0]->menu()->actions()[2];
    ASSERT_EQ(saveAs->text(), QStringLiteral("Uložit &jako..."));
    saveAs->trigger();
    EXPECT_EQ(title, QStringLiteral("Uložit výkres jako"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Výkres DXF (*.dxf)")});
    for (const char* czech : {"Hledat v:", "Název &souboru:", "Soubory typu:", "&Uložit", "Zrušit"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(czech))) << czech << "\n" << texts.join(QLatin1Char('|')).toStdString();
    for (const char* english : {"Look in:", "File &name:", "Files of type:", "&Save", "Cancel"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(english))) << english;
    EXPECT_EQ(shownColumns, (QStringList{QStringLiteral("Název"), QStringLiteral("Velikost"), QStringLiteral("Datum změny")}));

    // A message box with details offers them in Czech, and the overwrite question is Czech.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("cadhost"), QStringLiteral("Výkres nelze uložit."));
    box.setDetailedText(QStringLiteral("Složka je jen pro čtení."));
    QStringList boxTexts;
    for (auto* b : box.findChildren<QAbstractButton*>())
        boxTexts << b->text();
    EXPECT_TRUE(boxTexts.contains(QStringLiteral("Ukázat podrobnosti..."))) << boxTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QFileDialog::tr("%1 already exists.\nDo you want to replace it?"),
              QStringLiteral("Soubor %1 již existuje.\nChcete jej nahradit?"));
}

// A name with a dot typed into the real save dialog ("ul.", "č.", "1.5", common in Czech)
// gets the drawing's extension as any other name: the dialog's own default suffix is added
// only to a name without a dot, and the drawing went into a file no open dialog lists.
TEST_F(HostWindowTest, ANameWithADotTypedInTheSaveDialogGetsTheDrawingExtension)
{
    const OwnQtSettings settings;
    // "ul." and "1.5" in one name: each dot would be taken for an extension's.
    const QString typed = QStringLiteral("Stoka ul. Husova 1.5");
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(window->saveAs());
    const std::filesystem::path saved = os::joinPath(documents.path(), typed.toStdWString() + L".dxf");
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(std::filesystem::exists(os::joinPath(documents.path(), typed.toStdWString())));
    EXPECT_EQ(host.documents().currentDocument().path(), saved);
}

// The snap switch looks as a toggle button does: pressed while the snaps are on, raised
// while they are off, as the style draws a checkable button of the same size.
TEST_F(HostWindowTest, TheSnapSwitchIsPressedWhileSnapsAreOn)
{
    QPushButton* button = window->snapButton();
    QPushButton reference(button->text(), window->statusBar());
    reference.setCheckable(true);
    reference.setFocusPolicy(Qt::NoFocus);
    reference.setFixedSize(button->size());
    reference.move(0, 0);
    reference.show();
    QApplication::processEvents();
    auto look = [](QPushButton* b) { return b->grab().toImage().convertToFormat(QImage::Format_RGB32); };

    QImage looks[2];
    for (bool on : {true, false}) {
        if (view()->snapsOn() != on)
            QTest::mouseClick(button, Qt::LeftButton); // a click on the switch flips the snaps
        QTest::mouseMove(view(), QPoint(5, 5));        // the cursor off it: no hover look
        ASSERT_EQ(view()->snapsOn(), on);
        EXPECT_EQ(button->isChecked(), on);
        reference.setChecked(on);
        QApplication::processEvents();
        looks[on] = look(button);
        EXPECT_TRUE(looks[on] == look(&reference)) << (on ? "on: not drawn pressed" : "off: not drawn raised");
    }
    EXPECT_FALSE(looks[0] == looks[1]) << "on and off look the same";
    // Both looks side by side, on first, four times enlarged.
    QImage both(looks[1].width() * 2 + 8, looks[1].height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, looks[1]);
    painter.drawImage(looks[1].width() + 8, 0, looks[0]);
    painter.end();
    QDir().mkpath(QString::fromStdString(VX_BINARY_DIR + "/artifacts/cadhost"));
    EXPECT_TRUE(both.scaled(both.size() * 4).save(QString::fromStdString(VX_BINARY_DIR + "/artifacts/cadhost/uchop_zap_vyp.png")));
}

// A drawing given on the command line (cadhost plan.dxf) is opened as the File menu opens
// one: its name in the title, unchanged, no question on closing.
TEST(HostWindowStart, TheDrawingOfTheCommandLineOpensAsFromTheFileMenu)
{
    vxtest::TempDir dir;
    const std::filesystem::path file = os::joinPath(dir.path(), L"plán sítě.dxf");
    {
        cad::Database db;
        cad::BlockTableRecord* space = nullptr;
        ASSERT_EQ(db.open(db.modelSpace(), cad::OpenMode::Write, space), cad::Status::Success);
        auto line = std::make_unique<cad::Line>(Point3d(0, 0, 0), Point3d(40, 10, 0));
        cad::Line* raw = line.get();
        ASSERT_EQ(space->appendEntity(std::move(line)), cad::Status::Success);
        raw->close();
        space->close();
        ASSERT_EQ(cad::writeDrawing(db, file), cad::Status::Success);
    }
    host::HostOptions options = vxtest::memoryHostOptions();
    options.newDocument = false; // as the program makes the host when a drawing is given
    host::Host host(std::move(options));
    ui::ScriptedPrompter prompter([](const ui::Question& q) {
        ADD_FAILURE() << "a question about an unchanged drawing: " << q.describe();
        return ui::Answer{ui::IdCancel, false};
    });
    cadhost::HostWindow window(host);
    cadhost::Arguments arguments;
    arguments.open = file;
    arguments.startup = false;
    std::string where;
    window.start(arguments, where);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("cadhost - plán sítě.dxf"));
    EXPECT_FALSE(window.modified());
    // A command that changes nothing leaves it unchanged.
    window.execute(QStringLiteral("REGEN"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("cadhost - plán sítě.dxf"));
    // Open asks for the file at once; Exit closes without a question.
    prompter.cancelFile();
    EXPECT_FALSE(window.openDrawingAsked());
    EXPECT_EQ(prompter.fileRequests().size(), 1u);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(prompter.asked().empty());
}

// Soubor > Otevřít and Uložit jako open where the user works: the folder of the current
// drawing, else the folder the program was started in (run.sh passes it), else Documents.
TEST(HostWindowStart, TheFileDialogsOpenWhereTheUserWorks)
{
    vxtest::TempDir dir;
    const std::filesystem::path start = os::joinPath(dir.path(), L"Zakázky 2026");
    const std::filesystem::path documents = os::joinPath(dir.path(), L"Dokumenty");
    const std::filesystem::path drawings = os::joinPath(dir.path(), L"Výkresy");
    for (const auto& folder : {start, documents, drawings})
        std::filesystem::create_directories(folder);
    const std::filesystem::path drawing = os::joinPath(drawings, L"Ulice.dxf");
    {
        cad::Database db;
        ASSERT_EQ(cad::writeDrawing(db, drawing), cad::Status::Success);
    }
    os::setDocumentsFolderForTests(documents);
    struct ResetDocuments {
        ~ResetDocuments() { os::resetDocumentsFolderForTests(); }
    } resetDocuments;
    struct Case {
        const char* what;
        std::optional<std::filesystem::path> startFolder, open;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"started in a folder, no drawing", start, std::nullopt, start},
        {"started in a folder, with a drawing", start, drawing, drawings},
        {"started in a folder that is gone", os::joinPath(dir.path(), L"smazaná"), std::nullopt, documents},
        {"started with no folder", std::nullopt, std::nullopt, documents},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::HostOptions options = vxtest::memoryHostOptions();
        options.newDocument = !c.open;
        host::Host host(std::move(options));
        ui::ScriptedPrompter prompter([](const ui::Question& q) {
            ADD_FAILURE() << "unscripted: " << q.describe();
            return ui::Answer{ui::IdCancel, false};
        });
        cadhost::HostWindow window(host);
        cadhost::Arguments arguments;
        arguments.startFolder = c.startFolder;
        arguments.open = c.open;
        arguments.startup = false;
        std::string where;
        window.start(arguments, where);
        window.show();
        QApplication::processEvents();
        prompter.cancelFile().cancelFile();
        const QList<QAction*> file = window.menuBar()->actions()[0]->menu()->actions();
        file[0]->trigger(); // Otevřít...
        file[2]->trigger(); // Uložit jako...
        ASSERT_EQ(prompter.fileRequests().size(), 2u);
        EXPECT_EQ(prompter.fileRequests()[0].title, L"Otevřít výkres");
        EXPECT_EQ(prompter.fileRequests()[0].folder, c.expected);
        EXPECT_EQ(prompter.fileRequests()[1].folder, c.expected);
    }
}

// The window as a Czech user sees it: a sewer along a street, a point prompt waiting, the
// File menu open; and the end-point snap at a manhole with its tip. Kept as pictures.
TEST_F(HostWindowTest, PicturesOfTheWindowInCzech)
{
    // The fixture's test lines give way to a street with a sewer.
    cad::Database& db = host.documents().currentDocument().database();
    for (cad::ObjectId id : {lineA, lineB, lineC}) {
        cad::Entity* e = nullptr;
        ASSERT_EQ(db.open(id, cad::OpenMode::Write, e), cad::Status::Success);
        ASSERT_EQ(e->erase(), cad::Status::Success);
        e->close();
    }
    // Street edges, the pipes (one line from manhole to manhole), the manholes and labels.
    addLine(Point3d(-60, 12, 0), Point3d(100, 12, 0));
    addLine(Point3d(-60, -12, 0), Point3d(100, -12, 0));
    const cad::Point2d manholes[] = {{-50, 3}, {-10, 5}, {30, 3}, {70, 5}};
    for (std::size_t i = 0; i + 1 < std::size(manholes); ++i) {
        auto pipe = std::make_unique<cad::Line>(Point3d(manholes[i].x, manholes[i].y, 0),
                                                Point3d(manholes[i + 1].x, manholes[i + 1].y, 0));
        pipe->setColor(cad::Color::fromIndex(1));
        addEntity(std::move(pipe));
    }
    int number = 1;
    for (const cad::Point2d& p : manholes) {
        auto manhole = std::make_unique<cad::Circle>(Point3d(p.x, p.y, 0), 1.2);
        manhole->setColor(cad::Color::fromIndex(1));
        addEntity(std::move(manhole));
        auto label = std::make_unique<cad::Text>();
        label->setPosition(Point3d(p.x + 1.5, p.y + 2, 0));
        label->setHeight(2.5);
        label->setTextString(L"Š" + std::to_wstring(number++));
        addEntity(std::move(label));
    }
    auto name = std::make_unique<cad::Text>();
    name->setPosition(Point3d(-40, 14, 0));
    name->setHeight(3);
    name->setTextString(L"Stoka A - PP DN 300, sklon 12 ‰");
    addEntity(std::move(name));
    view()->regenerate();

    host.commands().add(L"T", L"BOD", L"BOD", host::CommandModal,
                        [this] { point = host.editor().getPoint(L"\nZadejte bod šachty: "); });
    enter(QStringLiteral("NECO"));
    QImage snapPicture, menuPicture;
    QString snapTip;
    QStringList menuItems;
    steps.push_back([&](const host::InputRequest&) { move(29.6, 3.5); });
    steps.push_back([&](const host::InputRequest&) {
        snapTip = QString::fromStdWString(cadhost::snapName(view()->currentSnap().kind));
        snapPicture = window->grab().toImage();
        // Alt+S opens "Soubor" as a person does; Down marks the next item.
        QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
        QApplication::processEvents();
        QMenu* file = window->menuBar()->actions()[0]->menu();
        if (!file->isVisible())
            ADD_FAILURE() << "Alt+S did not open the File menu";
        QTest::keyClick(file, Qt::Key_Down);
        QApplication::processEvents();
        menuItems = actionTexts(file->actions());
        // The window with the menu drawn where it lies over it.
        menuPicture = window->grab().toImage();
        QPainter painter(&menuPicture);
        painter.drawImage(file->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), file->grab().toImage());
        painter.end();
        file->close();
        QApplication::processEvents();
        QTest::keyClick(edit(), Qt::Key_Escape);
    });
    enter(QStringLiteral("BOD"));
    EXPECT_EQ(point.status, host::Result::Cancel);
    EXPECT_EQ(snapTip, QStringLiteral("Koncový bod")) << "the end of the pipes at Š3";
    EXPECT_EQ(menuItems.value(0), QStringLiteral("&Otevřít..."));
    EXPECT_NE(host.commandLine().text().find(L"Příkaz: NECO\nNeznámý příkaz \"NECO\".\nPříkaz: BOD\nZadejte bod šachty: "),
              std::wstring::npos);
    ASSERT_FALSE(snapPicture.isNull());
    ASSERT_FALSE(menuPicture.isNull());
    QDir().mkpath(QString::fromStdString(VX_BINARY_DIR + "/artifacts/cadhost"));
    EXPECT_TRUE(menuPicture.save(QString::fromStdString(VX_BINARY_DIR + "/artifacts/cadhost/okno_cesky.png")));
    EXPECT_TRUE(snapPicture.save(QString::fromStdString(VX_BINARY_DIR + "/artifacts/cadhost/okno_uchop.png")));
}

} // namespace
