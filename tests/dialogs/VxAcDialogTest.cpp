// The dialog base: tool tips, header, help button, minimum size, links, and hiding the
// windows for work in the drawing.
#include "QtTestApp.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "ui/Resources.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest/QTest>

namespace {

// A small dialog with one control for each feature of the base: an edit with a tip, a button that
// may be the help button, and a link. The constructor registers tips for a repeated id and for an
// id without a control, so every test that initialises a Sample also runs through both cases.
class Sample : public CVxAcDialog {
public:
    Sample(const std::wstring& header, int helpId = 1135, QWidget* parent = nullptr)
        : CVxAcDialog(4000, parent, header, IKONA_VYXCUT, helpId)
    {
        AddToolTip(1001, L"Předpona hladin výkresu");
        AddToolTip(1001, L"Druhý text se nepoužije");
        AddToolTip(1999, L"Prvek, který v dialogu není");
        auto* l = new QVBoxLayout(this);
        // The header rule is drawn at y 45, so the controls start below it at 55.
        l->setContentsMargins(10, 55, 10, 10);
        edit = new QLineEdit;
        ui::setControlId(edit, 1001);
        l->addWidget(edit);
        help = new QPushButton("?");
        // Equal to the default helpId, so this is the help button unless a test passes another id
        // such as BEZ_NAPOVEDY.
        ui::setControlId(help, 1135);
        l->addWidget(help);
        link = new ui::LinkLabel("<a href=\"https://example.org/vyxcut\">Stránky programu</a>");
        l->addWidget(link);
    }
    using CVxAcDialog::OtevriOdkaz;
    QLineEdit* edit;
    QPushButton* help;
    ui::LinkLabel* link;
};

TEST(VxAcDialog, TheFirstToolTipOfAControlWinsAndIsShownOnIt)
{
    Sample d(L"Záhlaví");
    const ToolTipMap& tips = d.ToolTipy();
    // Three registrations over two ids: the second text for 1001 is dropped, while 1999 is kept
    // although no control has it.
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips.at(1001).m_strText, L"Předpona hladin výkresu");
    EXPECT_EQ(tips.at(1001).m_nMaxWidth, 200);
    // The id is already taken for both calls, so they give the same result and neither text
    // replaces the one checked below.
    EXPECT_EQ(d.AddToolTip(1001, L"x"), d.AddToolTip(1001, L"y"));
    EXPECT_TRUE(d.edit->toolTip().isEmpty()); // no tip window before initialisation
    d.ensureInitialized();
    EXPECT_EQ(d.edit->toolTip(), QString("Předpona hladin výkresu"));
}

// By default Qt shows a tip only when the widget's window is active, so this fails if the dialog
// loses its setting for inactive windows.
TEST(VxAcDialog, ToolTipsShowAlsoWhileTheDialogIsInactive)
{
    // The mouse rests on the edit of a dialog while another window is the active one.
    Sample d(L"Záhlaví");
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QWidget jine;
    jine.setWindowTitle("Jiné okno");
    // Placed to the right of the dialog so that it does not cover the edit the mouse is moved
    // onto.
    jine.setGeometry(d.geometry().right() + 50, d.geometry().top(), 200, 100);
    jine.show();
    jine.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&jine));
    ASSERT_FALSE(d.isActiveWindow());
    QToolTip::hideText();
    QTest::mouseMove(d.edit, QPoint(8, 8));
    // Qt waits for the mouse to rest before it shows a tip, hence the polling with a limit of
    // three seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), QString("Předpona hladin výkresu"));
    QToolTip::hideText();
}

// The text and width are copied but the control is not shared, so destroying the copy at the end
// of the block must leave the first one's control in place. Copying must not create the control's
// window either.
TEST(ToolTipInfoCopy, ACopyHasItsOwnControl)
{
    auto first = std::make_unique<ToolTipInfo>(L"Text");
    ui::ToolTip* control = first->m_pToolTip.get();
    {
        ToolTipInfo copy(*first);
        EXPECT_NE(copy.m_pToolTip.get(), control);
        EXPECT_EQ(copy.m_strText, L"Text");
        EXPECT_EQ(copy.m_nMaxWidth, 200);
    }
    EXPECT_EQ(first->m_pToolTip.get(), control);
    EXPECT_FALSE(control->isCreated());
}

TEST(VxAcDialog, FontsIconAndMinimumSize)
{
    Sample d(L"Záhlaví");
    // Pixel heights follow the screen's resolution, so the exact numbers are only checked at 96
    // dots per inch.
    if (QGuiApplication::primaryScreen()->logicalDotsPerInchY() == 96) {
        EXPECT_EQ(d.FontNormalni().pixelHeight, 17);
        EXPECT_EQ(d.FontTucny().pixelHeight, 12);
    }
    EXPECT_EQ(d.FontNormalni().face, L"Arial");
    EXPECT_EQ(d.FontTucny().weight, 700);
    // Initialisation takes the size the dialog has at that moment as both its initial and its
    // minimum size, so the resize has to come first.
    d.resize(420, 260);
    d.ensureInitialized();
    EXPECT_FALSE(d.windowIcon().isNull());
    EXPECT_EQ(d.PocatecniVelikost(), QSize(420, 260));
    EXPECT_EQ(d.minimumSize(), QSize(420, 260));

    CVxAcDialog noIcon(4000, nullptr, L"", 4000, BEZ_NAPOVEDY); // 4000 has no icon
    EXPECT_TRUE(noIcon.Ikona().isNull());
}

TEST(VxAcDialog, PaintsTheHeaderRuleAndTextOnlyWhenThereIsAHeader)
{
    Sample d(L"Nastavení předpony");
    ui::RecordingDC dc;
    d.KresliZahlavi(dc, 400);
    // The whole sequence is compared, so an added or reordered drawing call fails the test. At
    // width 400 the rule runs from 20 to 400 - 20 = 380. The font height is read from the dialog
    // because it varies with the screen.
    const std::vector<std::wstring> expected = {
        L"moveTo 20,45",
        L"background #FFFFFF transparent",
        L"font Arial " + std::to_wstring(d.FontNormalni().pixelHeight) + L" 400",
        L"pen #000000 1 0",
        L"lineTo 380,45",
        L"textColor #0066CC",
        L"textOut 20,18 \"Nastavení předpony\" #0066CC",
    };
    EXPECT_EQ(dc.calls(), expected);

    Sample empty(L"");
    ui::RecordingDC none;
    // Without a header even the rule is left out, so nothing at all may be recorded.
    empty.KresliZahlavi(none, 400);
    EXPECT_TRUE(none.calls().empty());
}

TEST(VxAcDialog, TheHelpButtonIsYellowRaisedAndDarkerSunkenWhenPressed)
{
    Sample d(L"");
    const ui::Rect r{0, 0, 30, 24};
    ui::RecordingDC up, down;
    d.KresliTlacitkoNapovedy(up, r, false, L"?");
    d.KresliTlacitkoNapovedy(down, r, true, L"?");
    // The fill has to come before the edge, or it would paint over it.
    EXPECT_EQ(up.calls().at(0), L"fillRect 0,0,30,24 #F9F277");
    EXPECT_EQ(up.calls().at(1), L"edge 0,0,30,24 raised");
    EXPECT_EQ(down.calls().at(0), L"fillRect 0,0,30,24 #C8C800");
    EXPECT_EQ(down.calls().at(1), L"edge 0,0,30,24 sunken");
    EXPECT_EQ(up.font().weight, 700);
    EXPECT_EQ(up.callsOf(L"drawText").at(0), L"drawText 0,0,30,24 \"?\" 37 #000000");

    d.ensureInitialized();
    d.help->resize(40, 24);
    const QImage face = d.help->grab().toImage();
    // A point inside the edge and away from the centred question mark, so it shows the plain fill:
    // 249, 242, 119 is #F9F277.
    EXPECT_EQ(face.pixelColor(5, 4), QColor(249, 242, 119));
}

// The button has the same control id in both dialogs; only the help id given to the base differs.
// The property is not set at all on an ordinary button, hence isValid in the first case.
TEST(VxAcDialog, AButtonIsOwnerDrawnOnlyWhenItHasTheHelpId)
{
    Sample d(L"", BEZ_NAPOVEDY);
    d.ensureInitialized();
    EXPECT_FALSE(d.help->property("vx_ownerDraw").isValid());
    Sample withHelp(L"");
    withHelp.ensureInitialized();
    EXPECT_TRUE(withHelp.help->property("vx_ownerDraw").toBool());
}

TEST(VxAcDialog, LinksOpenAndAFailureIsReported)
{
    Sample d(L"");
    d.ensureInitialized();
    std::vector<std::wstring> opened;
    bool works = true;
    // The lambda refers to locals of this test, so the opener is replaced by an empty one at the
    // end, before they go out of scope.
    ui::setUrlOpener([&](const std::wstring& url) {
        opened.push_back(url);
        return works;
    });
    // No answer is scripted yet, so a message box after the successful opening would fail the
    // test. The one answer is added just before the link that cannot be opened.
    ui::ScriptedPrompter p(vxtest::failOnUnscripted());
    emit d.link->linkActivated("https://example.org/vyxcut");
    EXPECT_EQ(opened, std::vector<std::wstring>{L"https://example.org/vyxcut"});
    d.OtevriOdkaz(""); // an empty URL does nothing
    EXPECT_EQ(opened.size(), 1u);
    works = false;
    p.answer(ui::IdOk);
    d.OtevriOdkaz("https://example.org/jinam");
    ASSERT_EQ(p.asked().size(), 1u);
    EXPECT_EQ(p.asked()[0].text, L"Nelze otevřít hypertextový odkaz.");
    EXPECT_EQ(p.asked()[0].title, L"VyxCut pro BricsCad");
    EXPECT_EQ(p.asked()[0].icon, ui::Icon::Error);
    ui::setUrlOpener({});
}

// Records the calls in order, so the tests can check the sequence as well as the calls themselves.
class FakeFrame : public ui::MainFrame {
public:
    void beginExcursion() override { log.push_back("begin"); }
    void endExcursion() override { log.push_back("end"); }
    void takeFocus() override { log.push_back("focus"); }
    std::vector<std::string> log;
};

// The frame is registered for each test and unregistered in TearDown, which runs before the member
// is destroyed, so no pointer to a dead frame stays behind.
class Excursion : public ::testing::Test {
protected:
    void SetUp() override { ui::setMainFrame(&frame); }
    void TearDown() override { ui::setMainFrame(nullptr); }
    FakeFrame frame;
};

TEST_F(Excursion, HidesAndDisablesTheWindowsAndRestoresThemAsTheyWere)
{
    Sample d(L"Hlavní dialog");
    QWidget page, extra;
    // Disabled beforehand to show that restoring brings back the earlier state and does not simply
    // enable every window.
    extra.setEnabled(false);
    d.show();
    page.show();
    extra.show();
    d.SaveAndHideWindows({&page, nullptr, &extra});
    // The dialog itself, page and extra; the null entry is skipped.
    EXPECT_EQ(d.PocetUlozenychOken(), 3u);
    for (QWidget* w : {static_cast<QWidget*>(&d), &page, &extra}) {
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->isEnabled());
    }
    // During the excursion the main window is the one that is enabled; restoring disables it
    // again.
    EXPECT_TRUE(frame.isEnabled());
    EXPECT_EQ(frame.log, (std::vector<std::string>{"begin", "focus"}));

    d.RestoreSavedWindows();
    EXPECT_TRUE(d.isVisible() && d.isEnabled());
    EXPECT_TRUE(page.isVisible() && page.isEnabled());
    EXPECT_TRUE(extra.isVisible());
    EXPECT_FALSE(extra.isEnabled()); // it was disabled before
    EXPECT_FALSE(frame.isEnabled());
    EXPECT_EQ(d.PocetUlozenychOken(), 0u);
}

// With the main window already enabled there is nothing to release, so the call returns without
// hiding or saving. A restore after it would find no saved windows and throw.
TEST_F(Excursion, NothingHappensWhenTheMainWindowIsAlreadyEnabled)
{
    Sample d(L"");
    d.show();
    frame.setEnabled(true);
    d.SaveAndHideWindows({});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.PocetUlozenychOken(), 0u);
}

// The saved list may outlive its windows. A deleted one must be passed over, and the rest, here
// the dialog, still be shown.
TEST_F(Excursion, AWindowDestroyedMeanwhileIsSkipped)
{
    Sample d(L"");
    auto* page = new QWidget;
    d.SaveAndHideWindows({page});
    delete page;
    EXPECT_NO_THROW(d.RestoreSavedWindows());
    EXPECT_TRUE(d.isVisible());
}

TEST_F(Excursion, RestoringWithoutSavedWindowsThrows)
{
    Sample d(L"");
    try {
        d.RestoreSavedWindows();
        FAIL();
    } catch (const CVyxException& e) {
        // A search from position 0 that must return 0 checks only how the message starts, so text
        // may follow it.
        EXPECT_EQ(std::string(e.what()).rfind("Chyba při přechodu do editoru AutoCADu, nebylo uloženo žádné aktivní okno!", 0),
                  0u);
    }
    // The excursion is ended and the main window disabled even though the call throws.
    EXPECT_FALSE(frame.isEnabled());
    EXPECT_EQ(frame.log, std::vector<std::string>{"end"});
}

} // namespace

namespace {

// The variant is a static setting shared by all dialogs, so it is put back after each test;
// otherwise later tests would run with the wrong one.
class Variant : public ::testing::Test {
protected:
    void TearDown() override { CVxAcDialog::NastavVariantu(VariantaZakladu::VyxCut); }
};

TEST_F(Variant, TheCatalogueEditorShowsItsIconTitleAndScaledHeader)
{
    CVxAcDialog::NastavVariantu(VariantaZakladu::Vuvuvadaz);
    CVxAcDialog d(612, nullptr, L"Editace materiálů", 150, BEZ_NAPOVEDY);
    ASSERT_FALSE(d.Ikona().isNull());
    // QIcon has no equality operator, so the rendered pixels are compared.
    EXPECT_EQ(d.Ikona().pixmap(16, 16).toImage(), ui::icon(IKONA_MATERIAL).pixmap(16, 16).toImage());
    EXPECT_EQ(CVxAcDialog::s_strTitulekZprav, L"Viroriviz potrubí");
    const double s = d.MeritkoZahlavi();
    ui::RecordingDC dc;
    d.KresliZahlavi(dc, 500);
    // Both values are truncated before the text position is derived from the rule. With a scale of
    // 1.25 the edge is 22 (from 22.5), the rule 56 (from 56.25) and the text's y 56 * 4 / 10 = 22;
    // the line ends at 500 - 22 = 478.
    const int edge = static_cast<int>(18 * s), rule = static_cast<int>(45 * s);
    EXPECT_EQ(dc.callsOf(L"moveTo").at(0), L"moveTo " + std::to_wstring(edge) + L"," + std::to_wstring(rule));
    EXPECT_EQ(dc.callsOf(L"lineTo").at(0), L"lineTo " + std::to_wstring(500 - edge) + L"," + std::to_wstring(rule));
    EXPECT_EQ(dc.callsOf(L"textOut").at(0).rfind(L"textOut " + std::to_wstring(edge) + L"," + std::to_wstring(rule * 4 / 10), 0),
              0u);
}

// The button carries the matching help id, so it is the variant alone that keeps it from being
// owner-drawn. Tool tips still work in this variant.
TEST_F(Variant, TheProfileInitialiserDrawsNoHelpButtonAndMakesNoExcursion)
{
    CVxAcDialog::NastavVariantu(VariantaZakladu::VyxCInit);
    Sample d(L"Inicializace profilu");
    d.ensureInitialized();
    EXPECT_FALSE(d.help->property("vx_ownerDraw").isValid());
    EXPECT_EQ(d.edit->toolTip(), QString("Předpona hladin výkresu"));
    d.SaveAndHideWindows({});
    EXPECT_EQ(d.PocetUlozenychOken(), 0u);
}

} // namespace

TEST_F(Excursion, KeysTypedAfterTheReturnGoToTheControlThatHadThem)
{
    // The page inside the dialog holds the control the user worked in; back from the
    // drawing, what is typed lands there again.
    Sample d(L"Hlavní dialog");
    auto* page = new QWidget(&d);
    auto* pageEdit = new QLineEdit(page);
    d.layout()->addWidget(page);
    d.show();
    d.activateWindow();
    // The application's focus widget is only set in an active window, so the test waits here
    // before it gives the edit the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    pageEdit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), pageEdit);

    // The page is saved both as part of the dialog and as a window of its own. Hiding and
    // disabling take the focus from the edit inside it, so restoring has to give it back
    // explicitly.
    d.SaveAndHideWindows({page});
    d.RestoreSavedWindows();
    // The window's focus widget is where its keys go once it is active again.
    QWidget* focused = d.focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, "12");
    EXPECT_EQ(pageEdit->text(), "12");
}
