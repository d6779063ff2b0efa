// Balloon messages: shown at the control, closed when the user acts, without blocking.
#include "QtTestApp.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "os/Registry.h"
#include "support/ScopedRegistry.h"
#include "ui/Resources.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each test puts balloons up through ZobrazBalonek or BalonekNeboZprava and looks at them from two
// sides: the live windows in CBalloonMsgWnd::Vsechny() and the record the scripted prompter keeps
// of balloons and questions. The fixture opens a window with two edit boxes and the focus in the
// first, and time passes for the balloons through clock.advance(). The list of balloons and the
// function that decides whether balloons are allowed are shared by all tests, so TearDown resets
// both.
class Balloon : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* l = new QVBoxLayout(&window);
        first = new QLineEdit;
        second = new QLineEdit;
        l->addWidget(first);
        l->addWidget(second);
        window.show();
        window.activateWindow();
        first->setFocus();
        QApplication::processEvents();
        // Later steps move the focus away from `first`, so a window that did not get the focus
        // must stop the test here. processEvents() comes before it because showing and activating
        // arrive as events.
        ASSERT_EQ(QApplication::focusWidget(), first);
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the balloons close while
        // the window, the prompter and the clock still exist.
        CBalloonMsgWnd::ZavriVsechny();
        // Null takes away a test's own answer, so that the next test is decided by the user's
        // setting again.
        NastavZjisteniBalonku(nullptr);
    }
    static std::size_t live()
    {
        // Outside an event loop processEvents() does not deliver deferred deletes; without this
        // line a balloon ended by deleteLater() could still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return CBalloonMsgWnd::Vsechny().size();
    }
    ui::ManualClock clock;
    // A box without a queued answer falls to failOnUnscripted(), so a test that expects a box
    // calls answer() first.
    ui::ScriptedPrompter prompter{vxtest::failOnUnscripted()};
    QWidget window;
    // Both boxes belong to `window`, which takes them over through its layout; these pointers do
    // not own them.
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

TEST_F(Balloon, PointsAtTheCentreOfTheControlAndDoesNotTakeTheFocus)
{
    ZobrazBalonek(L"Projekt byl uložen do souboru", L"/data/Projekt.vxc", second, BALONEK_INFORMACE);
    ASSERT_EQ(live(), 1u);
    ui::BalloonWindow* b = CBalloonMsgWnd::Vsechny()[0]->Okno();
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->title(), QString("Projekt byl uložen do souboru"));
    EXPECT_EQ(b->icon(), BALONEK_INFORMACE);
    const QPoint centre = second->mapToGlobal(QPoint(second->width() / 2, second->height() / 2));
    EXPECT_EQ(b->pos(), centre - QPoint(20, 0)); // the stem's tip sits 20 px from the left edge
    // The balloon points at `second`, yet the keyboard stays where the user was typing.
    EXPECT_EQ(QApplication::focusWidget(), first);
    ASSERT_EQ(prompter.balloons().size(), 1u);
    EXPECT_EQ(prompter.balloons()[0].text, L"/data/Projekt.vxc");
}

// A dialog at the bottom or the right edge of the screen: the balloon moves left or stands
// above its point, wholly on the screen, its stem still on the point.
TEST_F(Balloon, StaysOnTheScreenWithItsStemOnThePoint)
{
    // QRect::right() and bottom() are the last pixels inside the rectangle, so the points 5 px
    // before them still lie on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* where;
        QPoint point;
        bool above;
    } cases[] = {
        {"middle", screen.center(), false},
        {"right edge", QPoint(screen.right() - 5, screen.center().y()), false},
        {"bottom edge", QPoint(screen.center().x(), screen.bottom() - 5), true},
        {"bottom right corner", screen.bottomRight() - QPoint(5, 5), true},
        {"top left corner", screen.topLeft() + QPoint(2, 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ZobrazBalonek(L"Projekt byl uložen do souboru", L"/data/Projekty/Vodovod Horní Lhota/Projekt.vxc", &c.point,
                      BALONEK_INFORMACE);
        ASSERT_EQ(live(), 1u);
        ui::BalloonWindow* b = CBalloonMsgWnd::Vsechny()[0]->Okno();
        EXPECT_TRUE(screen.contains(b->geometry())) << b->geometry().x() << "," << b->geometry().y() << " "
                                                    << b->width() << "x" << b->height();
        // Position plus tip gives the point wherever the balloon was moved. Unmoved, the tip is at
        // (20, 0) of the window; a balloon pushed left has its tip further right.
        EXPECT_EQ(b->pos() + b->tip(), c.point);
        // A tip at y = 0 is on the window's top edge, with the balloon below the point; a greater
        // y means the balloon stands above it.
        EXPECT_EQ(b->tip().y() > 0, c.above);
        // The stem reaches the tip.
        const QPointF tip(b->tip());
        // The outline is in the window's own coordinates. The 3 by 3 probe lies on the balloon's
        // side of the tip: under it for a balloon below the point, over it for one above.
        EXPECT_TRUE(b->outline().intersects(QRectF(tip.x() - 1.5, c.above ? tip.y() - 3 : tip.y(), 3, 3)));
        // Closed before the next case, so that live() is 1 again and index 0 is the new balloon.
        CBalloonMsgWnd::ZavriVsechny();
    }
    // The dialog's control at the screen's bottom right corner.
    window.move(screen.right() - window.frameGeometry().width(), screen.bottom() - window.frameGeometry().height());
    QApplication::processEvents();
    ZobrazBalonek(L"Projekt byl uložen do souboru", L"/data/Projekt.vxc", second, BALONEK_INFORMACE);
    ASSERT_EQ(live(), 1u);
    ui::BalloonWindow* b = CBalloonMsgWnd::Vsechny()[0]->Okno();
    EXPECT_TRUE(screen.contains(b->geometry()));
    EXPECT_EQ(b->pos() + b->tip(), second->mapToGlobal(QPoint(second->width() / 2, second->height() / 2)));
}

TEST_F(Balloon, StaysWhileTheUserWorksInTheSameControlAndClosesWhenTheFocusMoves)
{
    ZobrazBalonek(L"Chybný vstup", L"Zadejte celé číslo", first, BALONEK_CHYBA);
    clock.advance(30); // records the input state
    vxtest::typeText(first, "12");
    // Ten times the usual step: typing changes the text but not the focus, and the balloon must
    // last through it.
    clock.advance(300);
    EXPECT_EQ(live(), 1u);
    second->setFocus();
    QApplication::processEvents();
    clock.advance(30);
    EXPECT_EQ(live(), 0u);
}

TEST_F(Balloon, ClosesWhenAnotherWindowIsActivated)
{
    ZobrazBalonek(L"T", L"text", first, BALONEK_ZADNA);
    // Records the state while `first` has the focus. Without this step the first record would be
    // made in the other window and there would be no change to notice.
    clock.advance(30);
    QWidget other;
    auto* e = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    e->setFocus();
    QApplication::processEvents();
    clock.advance(30);
    EXPECT_EQ(live(), 0u);
}

TEST_F(Balloon, AClickOnTheBalloonOrACloseRequestEndsIt)
{
    ZobrazBalonek(L"A", L"a", first, BALONEK_ZADNA);
    ZobrazBalonek(L"B", L"b", second, BALONEK_ZADNA);
    ASSERT_EQ(live(), 2u); // two balloons at once
    // The click ends the balloon with no step of the clock. Index 0 then means the second balloon,
    // which the close request below ends.
    QTest::mouseClick(CBalloonMsgWnd::Vsechny()[0]->Okno(), Qt::LeftButton);
    EXPECT_EQ(live(), 1u);
    CBalloonMsgWnd::Vsechny()[0]->ZadostOUkonceni();
    clock.advance(30);
    EXPECT_EQ(live(), 0u);
}

TEST_F(Balloon, WithoutAFocusWindowNothingIsRecordedAndOnlyItsOwnEndCloses)
{
    QApplication::focusWidget()->clearFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    // The cast chooses the overload for a widget; a bare nullptr would fit the one for a point
    // just as well and not compile.
    ZobrazBalonek(L"T", L"text", static_cast<QWidget*>(nullptr), BALONEK_ZADNA);
    clock.advance(30);
    second->setFocus();
    QApplication::processEvents();
    clock.advance(30); // the state recorded now, with the focus in `second`
    // The first step found no focus and recorded nothing, so the second made the first record and
    // had nothing to compare it with. TearDown closes this balloon.
    EXPECT_EQ(live(), 1u);
}

struct FlagCase {
    unsigned flags;
    int balloonIcon;
    ui::Icon boxIcon;
};

// The same table runs twice, first with balloons allowed and then with them refused, so each flag
// is checked for its balloon icon and its box icon. The latest entry is read with back() because
// the prompter's record grows through the test.
TEST_F(Balloon, BalonekNeboZpravaUsesABalloonOrFallsBackToAMessageBox)
{
    const FlagCase cases[] = {
        {0x40, BALONEK_INFORMACE, ui::Icon::Information},
        {0x30, BALONEK_VAROVANI, ui::Icon::Warning},
        {0x10, BALONEK_CHYBA, ui::Icon::Error},
        {0x00, BALONEK_ZADNA, ui::Icon::None},
    };
    for (const auto& c : cases) {
        BalonekNeboZprava(c.flags, L"Titulek", L"Funkce zatím není definována", second);
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().icon, c.balloonIcon) << c.flags;
        EXPECT_EQ(prompter.balloons().back().at, second);
    }
    EXPECT_TRUE(prompter.asked().empty());

    // From here on balloons are reported as not available, and each call must ask through a box,
    // which uses up one queued answer.
    NastavZjisteniBalonku([]() { return false; });
    for (const auto& c : cases) {
        prompter.answer(ui::IdOk);
        BalonekNeboZprava(c.flags, L"Titulek", L"Je plánována do dalších verzí", second);
        EXPECT_EQ(prompter.asked().back().icon, c.boxIcon) << c.flags;
        EXPECT_EQ(prompter.asked().back().text, L"Je plánována do dalších verzí");
        EXPECT_EQ(prompter.asked().back().title, L"Titulek");
    }
}

// The fallback box shows the button set and the default button the flags ask for.
TEST_F(Balloon, TheFallbackBoxShowsTheButtonsTheFlagsAskFor)
{
    // In the table the lowest digit chooses the set of buttons, 0x10 to 0x40 the icon, and 0x100
    // or 0x200 the second or third button as the default. So 0x2 | 0x200 has the default 5, the
    // third of 3, 4, 5.
    NastavZjisteniBalonku([]() { return false; });
    const struct {
        unsigned flags;
        std::vector<std::pair<int, std::wstring>> tlacitka;
        int vychozi;   // id; 0: the first
    } cases[] = {
        {0x30, {{1, L"OK"}}, 0},
        {0x1, {{1, L"OK"}, {2, L"Storno"}}, 0},
        {0x2 | 0x30, {{3, L"Přerušit"}, {4, L"Opakovat"}, {5, L"Ignorovat"}}, 0},
        {0x2 | 0x200, {{3, L"Přerušit"}, {4, L"Opakovat"}, {5, L"Ignorovat"}}, 5},
        {0x3 | 0x100, {{6, L"Ano"}, {7, L"Ne"}, {2, L"Storno"}}, 7},
        {0x4 | 0x20, {{6, L"Ano"}, {7, L"Ne"}}, 0},
        {0x5 | 0x10, {{4, L"Opakovat"}, {2, L"Storno"}}, 0},
        {0x5 | 0x100, {{4, L"Opakovat"}, {2, L"Storno"}}, 2},
        {0x6, {{2, L"Storno"}, {10, L"Zkusit znovu"}, {11, L"Pokračovat"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The answer has to be a button of the box in question, so the first one of the expected
        // set is used, for example 3 for 0x2.
        prompter.answer(c.tlacitka.front().first);
        BalonekNeboZprava(c.flags, L"Soubor", L"Soubor nelze zapsat", second);
        const ui::Question& q = prompter.asked().back();
        std::vector<std::pair<int, std::wstring>> ukazana;
        for (const ui::Button& b : q.buttons)
            ukazana.emplace_back(b.id, b.caption);
        // Ids and captions are compared in order, so a swapped pair fails too.
        EXPECT_EQ(ukazana, c.tlacitka);
        EXPECT_EQ(q.defaultButton, c.vychozi);
    }
}

// The same box in the window: a person sees the Czech buttons and can press any of them.
TEST_F(Balloon, TheFallbackBoxInTheWindowHasTheRetryAndCancelButtons)
{
    NastavZjisteniBalonku([]() { return false; });
    QStringList texty;
    QString vychozi;
    bool stisknuto = false;
    QTimer hlidac;
    // BalonekNeboZprava does not return while the modal box is open, so the box is read and
    // pressed from a timer that fires inside the box's own event loop.
    QObject::connect(&hlidac, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick may come before the box is up, or again after the press; both are passed over, so
        // the captions are collected once.
        if (!box || stisknuto)
            return;
        for (QAbstractButton* b : box->buttons())
            texty << b->text();
        if (box->defaultButton())
            vychozi = box->defaultButton()->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Opakovat")) {
                stisknuto = true;
                QTest::mouseClick(b, Qt::LeftButton);
            }
        // Without the expected button the box is rejected, so the test goes on to fail at the
        // captions instead of waiting for ever.
        if (!stisknuto) {
            stisknuto = true;
            box->reject();
        }
    });
    hlidac.start(20);
    // With no prompter set the question opens a real window; the scripted one is put back right
    // after the call.
    ui::setPrompter(nullptr);
    BalonekNeboZprava(0x5 | 0x10 | 0x100, L"Soubor", L"Soubor nelze zapsat", second);
    ui::setPrompter(&prompter);
    hlidac.stop();
    // The order of buttons in a QMessageBox depends on the platform's style, so the captions are
    // compared sorted.
    texty.sort();
    EXPECT_EQ(texty, (QStringList{QStringLiteral("Opakovat"), QStringLiteral("Storno")}));
    EXPECT_EQ(vychozi, QStringLiteral("Storno"));
    EXPECT_TRUE(stisknuto);
    EXPECT_TRUE(prompter.asked().empty());
}

// The user's setting EnableBalloonTips decides: 0 (or a number that cannot be read) gives
// the box; another number, another type, a missing value or key the balloon.
TEST_F(Balloon, TheUsersSettingOfBalloonTipsDecides)
{
    // The values are written to a private registry, not to the user's own settings.
    vxtest::ScopedRegistry registr;
    const wchar_t klic[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
    const struct {
        const char* name;
        std::optional<os::RegValue> value;
        bool balloon;
    } cases[] = {
        {"no key", std::nullopt, true},
        {"0", os::RegValue::dword(0), false},
        {"1", os::RegValue::dword(1), true},
        {"a text", os::RegValue::string(L"0"), true},
        {"a short number", os::RegValue{os::RegType::Dword, std::string(2, '\0')}, false},
    };
    // The cases share one registry and each leaves its value behind, so "no key" has to come
    // first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value) {
            ASSERT_EQ(os::Registry::setValue(os::Hive::CurrentUser, klic, L"EnableBalloonTips", *c.value),
                      os::Registry::Ok);
        }
        // Counts are taken before the call because the prompter keeps the entries of earlier
        // cases; exactly one of the two may grow, by one.
        const std::size_t balonku = prompter.balloons().size(), otazek = prompter.asked().size();
        // An answer is queued only where a box is expected, so that none is left over for a later
        // case.
        if (!c.balloon)
            prompter.answer(ui::IdOk);
        BalonekNeboZprava(0x40, L"Uloženo", L"C:\\Projekty\\Kanalizace.vxc", second);
        EXPECT_EQ(prompter.balloons().size(), balonku + (c.balloon ? 1 : 0));
        EXPECT_EQ(prompter.asked().size(), otazek + (c.balloon ? 0 : 1));
    }
    // A missing value beside others allows them too.
    os::Registry::deleteValue(os::Hive::CurrentUser, klic, L"EnableBalloonTips");
    // Keeps a value in the key while the wanted one is missing; its 0 stands under another name
    // and must not turn balloons off.
    os::Registry::setValue(os::Hive::CurrentUser, klic, L"Jine", os::RegValue::dword(0));
    const std::size_t balonku = prompter.balloons().size();
    BalonekNeboZprava(0x40, L"Uloženo", L"C:\\Projekty\\Kanalizace.vxc", second);
    EXPECT_EQ(prompter.balloons().size(), balonku + 1);
}

// The title and the text by string-table id, loaded first.
TEST_F(Balloon, TitleAndTextFromTheStringTable)
{
    ui::registerString(31001, L"Souřadnice byly uloženy do souboru:");
    ui::registerString(31002, L"/data/Stoka A.csv");
    ZobrazBalonek(31001, 31002, second, BALONEK_INFORMACE);
    const QPoint bod(40, 60);
    ZobrazBalonek(31001, 31002, &bod, BALONEK_ZADNA);
    ASSERT_EQ(live(), 2u);
    EXPECT_EQ(CBalloonMsgWnd::Vsechny()[0]->Okno()->title(), QString("Souřadnice byly uloženy do souboru:"));
    // A point is taken as a screen position as it is, not as the middle of something: (40, 60)
    // puts the window at (20, 60).
    EXPECT_EQ(CBalloonMsgWnd::Vsechny()[1]->Okno()->pos(), bod - QPoint(20, 0));
    ASSERT_EQ(prompter.balloons().size(), 2u);
    EXPECT_EQ(prompter.balloons()[0].text, L"/data/Stoka A.csv");
    EXPECT_EQ(prompter.balloons()[0].at, second);
    EXPECT_EQ(prompter.balloons()[1].title, L"Souřadnice byly uloženy do souboru:");

    BalonekNeboZprava(0x30, 31001, 31002, second);
    ASSERT_EQ(prompter.balloons().size(), 3u);
    EXPECT_EQ(prompter.balloons()[2].icon, BALONEK_VAROVANI);
    // The same two ids must reach the box as well, with the texts loaded and not the numbers.
    NastavZjisteniBalonku([]() { return false; });
    prompter.answer(ui::IdOk);
    BalonekNeboZprava(0x10, 31001, 31002, second);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].text, L"/data/Stoka A.csv");
    EXPECT_EQ(prompter.asked()[0].title, L"Souřadnice byly uloženy do souboru:");
    // The string table outlives the test, so both texts are blanked for those that follow.
    ui::registerString(31001, L"");
    ui::registerString(31002, L"");
    EXPECT_EQ(ui::loadString(31001), L"");
}

} // namespace
