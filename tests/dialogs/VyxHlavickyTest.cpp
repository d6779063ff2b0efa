// The two-line header, the list passing mouse actions to its dialog and the check-box headers.
#include "QtTestApp.h"
#include "_Spolecny/Dialogs/VyxHlavicky.h"
#include "ui/Window.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace vxhlavicky;

namespace {

// The dialog: records the commands and notifications that reach it.
class Host : public QWidget, public ui::MessageTarget {
public:
    // One record for both ways of reaching the dialog. A command fills just code and wParam and
    // leaves from null; a notification fills the sender and its id and leaves wParam 0.
    struct Zprava {
        unsigned code;
        QWidget* from;
        int id;
        ui::WParam wParam;
        int button;
        bool busy;
    };
    ui::Result onMessage(unsigned m, ui::WParam w, ui::LParam) override
    {
        zpravy.push_back({m, nullptr, 0, w, 0, false});
        return 1;
    }
    ui::Result onNotification(const ui::Notification& n) override
    {
        // The button starts at -1, so a notification that carries no header image cannot be
        // mistaken for image 0.
        Zprava z{n.code, n.from, n.id, 0, -1, false};
        // The payload is read as NmHeaderCheck for this code alone, because other notifications
        // may carry different data or none. The sender and the id are then taken from the payload,
        // so the tests check what the header wrote there.
        if (n.code == TLN_HEADERCHECK) {
            auto* rec = static_cast<NmHeaderCheck*>(n.data);
            z.button = rec->button;
            z.from = rec->from;
            z.id = rec->id;
            // The busy state is read during the call because it holds just while the dialog is
            // being told; afterwards it is false again. The cast of the header is unchecked, so a
            // tree sending this code must have a CCheckHeadCtrl as its header.
            if (auto* tree = dynamic_cast<QTreeView*>(n.from))
                z.busy = static_cast<CCheckHeadCtrl*>(tree->header())->Zaneprazdnen();
        }
        zpravy.push_back(z);
        return odpoved;
    }
    std::vector<Zprava> zpravy;
    ui::Result odpoved = 0;
};

// A header on a plain parent widget inside the host, enough for drawing and for finding the
// dialog. The members are destroyed in reverse order, so the header goes before its model and its
// parent, and none of them is deleted twice.
struct DvouradkovaFixture {
    Host host;
    QWidget strom{&host}; // the tree-list that holds the header
    QStandardItemModel model{0, 2};
    CDblLineHeaderCtrl hlavicka{&strom};
    DvouradkovaFixture(const QStringList& popisky)
    {
        model.setHorizontalHeaderLabels(popisky);
        hlavicka.setModel(&model);
        // An explicit font makes the recorded font calls independent of the system's settings.
        hlavicka.NastavPismo(ui::Font{L"Tahoma", 13, 400});
    }
};

TEST(DblLineHeader, CaptionIsSplitAtTheLineBreakWithTheUpperLineBold)
{
    struct Pripad {
        QString popisek;
        std::wstring horni, dolni;
    } pripady[] = {
        {"Délka\n[m]", L"\"Délka\"", L"\"[m]\""},
        {"Název", L"\"Název\"", L"\"\""},
        {"A\nB\nC", L"\"A\"", L"\"B\nC\""}, // only the first break splits
    };
    for (const auto& p : pripady) {
        DvouradkovaFixture f({p.popisek, "x"});
        ui::RecordingDC dc;
        // Recorded on a rectangle 100 wide and 40 high. The divider stands on the last pixel
        // column, 100 - 1 = 99. The bold font must be selected before the upper text and the
        // normal one before the lower.
        f.hlavicka.KresliPolozku(dc, ui::Rect{0, 0, 100, 40}, 0);
        SCOPED_TRACE(p.popisek.toStdString());
        EXPECT_EQ(dc.callsOf(L"pen"), std::vector<std::wstring>{L"pen #C8C8C8 1 0"});
        EXPECT_EQ(dc.callsOf(L"moveTo"), std::vector<std::wstring>{L"moveTo 99,0"});
        EXPECT_EQ(dc.callsOf(L"lineTo"), std::vector<std::wstring>{L"lineTo 99,40"});
        // 40 / 2.4 = 16.67 truncates to 16; a margin of 3 on both sides.
        EXPECT_EQ(dc.callsOf(L"font"), (std::vector<std::wstring>{L"font Tahoma 13 700", L"font Tahoma 13 400"}));
        EXPECT_EQ(dc.callsOf(L"drawText"),
                  (std::vector<std::wstring>{L"drawText 3,0,97,16 " + p.horni + L" 36 #000000",
                                             L"drawText 3,16,97,40 " + p.dolni + L" 36 #000000"}));
        EXPECT_TRUE(dc.callsOf(L"edge").empty());
    }
}

TEST(DblLineHeader, AlignmentFollowsTheColumnAndSplitColumnsDrawTheArrow)
{
    DvouradkovaFixture f({"Hloubka\n[m]", "x"});
    f.model.setHeaderData(0, Qt::Horizontal, int(Qt::AlignRight), Qt::TextAlignmentRole);
    // A split column has an arrow in its lower half. It shortens the lower line and leaves the
    // upper one its full width, 103 to 197.
    f.hlavicka.NastavRozdeleni(0, true);
    ui::RecordingDC dc;
    f.hlavicka.KresliPolozku(dc, ui::Rect{100, 0, 200, 40}, 0);
    // The lower line ends before the arrow: 200 - 16 - 2 x 3.
    EXPECT_EQ(dc.callsOf(L"drawText"),
              (std::vector<std::wstring>{L"drawText 103,0,197,16 \"Hloubka\" 38 #000000",
                                         L"drawText 103,16,178,40 \"[m]\" 38 #000000"}));
    // The arrow is 16 wide and ends 3 before the right edge: 200 - 3 = 197 and 197 - 16 = 181.
    EXPECT_EQ(dc.callsOf(L"edge"), std::vector<std::wstring>{L"edge 181,18,197,40 raised"});
}

TEST(DblLineHeader, DialogFontUsesTheIconTitleFontAndDrawsNoTextWithoutIt)
{
    DvouradkovaFixture f({"Délka\n[m]", "x"});
    f.hlavicka.NastavPismo(ui::Font{L"MS Shell Dlg", 11, 400});
    // For this face name the header asks the callback, and takes the whole font from it: the size
    // becomes 15 and not the 11 that was set. The bold upper line is derived from the same font.
    f.hlavicka.PismoTitulkuIkon = [] { return std::optional<ui::Font>(ui::Font{L"Segoe UI", 15, 400}); };
    ui::RecordingDC dc;
    f.hlavicka.KresliPolozku(dc, ui::Rect{0, 0, 100, 40}, 0);
    EXPECT_EQ(dc.callsOf(L"font"), (std::vector<std::wstring>{L"font Segoe UI 15 700", L"font Segoe UI 15 400"}));

    f.hlavicka.PismoTitulkuIkon = [] { return std::optional<ui::Font>(); };
    dc.clear();
    f.hlavicka.KresliPolozku(dc, ui::Rect{0, 0, 100, 40}, 0);
    EXPECT_TRUE(dc.callsOf(L"drawText").empty());
    // The divider does not depend on the font, so it is drawn even when no text can be.
    EXPECT_EQ(dc.callsOf(L"lineTo").size(), 1u);
}

TEST(DblLineHeader, GrowHeightMakesTheHeaderTwoPointFourTimesAsTall)
{
    DvouradkovaFixture f({"a", "b"});
    f.hlavicka.setFixedHeight(20);
    // A fixed height gives height() a known value without any layout.
    EXPECT_EQ(f.hlavicka.GrowHeight(), 48);
    EXPECT_EQ(f.hlavicka.height(), 48);
    // The height is set again because GrowHeight works from the present height, which is 48 by
    // now. The result 40.8 is cut to 40, not rounded.
    f.hlavicka.setFixedHeight(17); // 17 + 23.8
    EXPECT_EQ(f.hlavicka.GrowHeight(), 40);
}

// The header shown at a known size: two sections of 100 and a height of 40, so section 1 covers x
// from 100 to 199. The mouse tests use fixed points that rely on these numbers.
struct ZobrazenaHlavicka : DvouradkovaFixture {
    ZobrazenaHlavicka() : DvouradkovaFixture({"Trasa", "Délka\n[m]"})
    {
        host.resize(400, 100);
        strom.setGeometry(0, 0, 400, 100);
        hlavicka.setGeometry(0, 0, 300, 40);
        hlavicka.resizeSection(0, 100);
        hlavicka.resizeSection(1, 100);
        hlavicka.NastavRozdeleni(1, true);
        host.show();
    }
    // Sends the move straight to the viewport, so hovering is tested without moving the real
    // cursor.
    void pohyb(QPoint p)
    {
        QMouseEvent e(QEvent::MouseMove, p, hlavicka.viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(hlavicka.viewport(), &e);
    }
};

TEST(DblLineHeader, ArrowRectangleAndHoverState)
{
    ZobrazenaHlavicka f;
    // The corners of a QRect made from two points are both inside it, so this is 16 wide and 24
    // high: from the split line at 16 down to the last row, 39.
    EXPECT_EQ(f.hlavicka.ObdelnikSipky(1), QRect(QPoint(181, 16), QPoint(196, 39)));
    // Section 0 is not split, so it has no arrow to hit.
    EXPECT_TRUE(f.hlavicka.ObdelnikSipky(0).isNull());
    f.pohyb({188, 30});
    EXPECT_TRUE(f.hlavicka.SipkaPlocha());
    f.pohyb({188, 10}); // above the split line
    EXPECT_FALSE(f.hlavicka.SipkaPlocha());
    f.pohyb({188, 30});
    // Leaving sideways for another section must clear the hover state just as leaving upwards
    // does.
    f.pohyb({50, 30});
    EXPECT_FALSE(f.hlavicka.SipkaPlocha());
}

TEST(DblLineHeader, ArrowWithoutMenuDoesNothingAndWithMenuSendsTheChoiceToTheDialog)
{
    ZobrazenaHlavicka f;
    QSignalSpy stisk(&f.hlavicka, &QHeaderView::sectionPressed);
    QTest::mouseClick(f.hlavicka.viewport(), Qt::LeftButton, {}, QPoint(188, 30));
    // A click on the arrow is swallowed even without a menu. If it went on to QHeaderView, it
    // would count as a press on the caption.
    EXPECT_EQ(stisk.count(), 0);
    EXPECT_TRUE(f.host.zpravy.empty());
    QTest::mouseClick(f.hlavicka.viewport(), Qt::LeftButton, {}, QPoint(150, 10)); // caption, not the arrow
    EXPECT_EQ(stisk.count(), 1);

    QMenu menu;
    QAction* volba = menu.addAction("Vzestupně");
    // The data of an action is the command number that the dialog receives in wParam.
    volba->setData(4711);
    f.hlavicka.NastavMenu(1, &menu);
    QTest::mouseClick(f.hlavicka.viewport(), Qt::LeftButton, {}, QPoint(188, 30));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(stisk.count(), 1);
    volba->trigger();
    // The menu is shown without waiting for a choice, since the test goes on while it is visible.
    // It therefore has to be closed by hand.
    menu.hide();
    ASSERT_EQ(f.host.zpravy.size(), 1u);
    EXPECT_EQ(f.host.zpravy[0].code, WM_COMMAND_);
    EXPECT_EQ(f.host.zpravy[0].wParam, 4711u);
}

// The menus are the owner's: one it deleted is no menu, and a click on the column's arrow
// then does what a click on an arrow without a menu does.
TEST(DblLineHeader, AMenuTheOwnerDeletedIsNoMenu)
{
    ZobrazenaHlavicka f;
    QSignalSpy stisk(&f.hlavicka, &QHeaderView::sectionPressed);
    auto* menu = new QMenu;
    menu->addAction("Vzestupně")->setData(4711);
    f.hlavicka.NastavMenu(1, menu);
    // NastavMenu is not called again, so the header has to notice by itself that the menu is gone
    // and must not touch the old pointer.
    delete menu;
    QTest::mouseClick(f.hlavicka.viewport(), Qt::LeftButton, {}, QPoint(188, 30));
    EXPECT_EQ(stisk.count(), 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(f.host.zpravy.empty());
}

struct SeznamFixture {
    Host host;
    CVyxListCtrl seznam{&host};
    QMenu menu;
    QMenu* podmenu;
    SeznamFixture()
    {
        ui::setControlId(&seznam, 1201);
        seznam.setColumnCount(2);
        for (const char* s : {"Trasa 1", "Trasa 2", "Trasa 3"})
            seznam.addTopLevelItem(new QTreeWidgetItem(QStringList{s, "x"}));
        // The context menu is the first submenu and not the menu itself, so the tests compare
        // against podmenu, which belongs to menu.
        podmenu = menu.addMenu("Trasa");
        podmenu->addAction("Smazat")->setData(32771);
        host.resize(300, 300);
        seznam.setGeometry(0, 0, 300, 300);
        host.show();
    }
    // Centre of a row in viewport coordinates, valid once the list has been laid out on showing.
    QPoint radek(int i) { return seznam.visualItemRect(seznam.topLevelItem(i)).center(); }
};

TEST(VyxListCtrl, RightClickOnARowMarksItAndShowsTheFirstSubMenu)
{
    SeznamFixture f;
    f.seznam.NastavKontextoveMenu(&f.menu);
    // The left click puts the focus and the selection on row 0 first. Without it, the test could
    // not tell a mark on row 1 from a moved current row.
    QTest::mouseClick(f.seznam.viewport(), Qt::LeftButton, {}, f.radek(0));
    ASSERT_EQ(f.seznam.currentItem(), f.seznam.topLevelItem(0));
    QTest::mouseClick(f.seznam.viewport(), Qt::RightButton, {}, f.radek(1));
    // The mark only: the current (focus) row and the selection stay.
    EXPECT_EQ(f.seznam.OznaceniVyberu(), f.seznam.topLevelItem(1));
    EXPECT_EQ(f.seznam.currentItem(), f.seznam.topLevelItem(0));
    EXPECT_EQ(f.seznam.selectedItems(), QList<QTreeWidgetItem*>{f.seznam.topLevelItem(0)});
    EXPECT_EQ(f.seznam.ZobrazeneMenu(), f.podmenu);
    EXPECT_TRUE(f.podmenu->isVisible());
    f.podmenu->actions()[0]->trigger();
    f.podmenu->hide();
    ASSERT_EQ(f.host.zpravy.size(), 1u);
    EXPECT_EQ(f.host.zpravy[0].code, WM_COMMAND_);
    EXPECT_EQ(f.host.zpravy[0].wParam, 32771u);
}

TEST(VyxListCtrl, NoMenuBelowTheLastRowOrWithoutAMenu)
{
    SeznamFixture f;
    // Over a row but with no menu set; the click further down has a menu but no row. Each
    // condition is tried with the other one fulfilled.
    QTest::mouseClick(f.seznam.viewport(), Qt::RightButton, {}, f.radek(0));
    EXPECT_EQ(f.seznam.ZobrazeneMenu(), nullptr);
    f.seznam.NastavKontextoveMenu(&f.menu);
    // The list is 300 high and its three rows end well above y = 250.
    QTest::mouseClick(f.seznam.viewport(), Qt::RightButton, {}, QPoint(50, 250));
    EXPECT_EQ(f.seznam.ZobrazeneMenu(), nullptr);
    EXPECT_FALSE(f.podmenu->isVisible());
}

TEST(VyxListCtrl, DoubleClicksOfRightAndMiddleButtonNotifyTheDialog)
{
    struct Pripad {
        Qt::MouseButton tlacitko;
        unsigned kod;
    } pripady[] = {{Qt::RightButton, NM_RDBLCLK}, {Qt::MiddleButton, TLN_MDBLCLK}};
    for (const auto& p : pripady) {
        SeznamFixture f;
        // mouseDClick delivers ordinary presses and releases as well. Comparing the whole list of
        // codes shows that these send nothing and the double click sends exactly one notification.
        // No menu is set, so the right button opens none on the way.
        QTest::mouseDClick(f.seznam.viewport(), p.tlacitko, {}, f.radek(2));
        std::vector<unsigned> kody;
        for (const auto& z : f.host.zpravy) {
            kody.push_back(z.code);
            EXPECT_EQ(z.from, &f.seznam);
            EXPECT_EQ(z.id, 1201);
        }
        EXPECT_EQ(kody, std::vector<unsigned>{p.kod});
    }
}

TEST(DblLineHeader, PaintsThroughThePainterWithTheGreyDivider)
{
    ZobrazenaHlavicka f;
    const QImage obraz = f.hlavicka.grab().toImage();
    ASSERT_FALSE(obraz.isNull());
    // The image is in device pixels and the header is laid out in logical ones, so the sampled
    // points are scaled by the ratio. 99 and 199 are the last columns of the two sections.
    const qreal dpr = obraz.devicePixelRatio();
    EXPECT_EQ(obraz.pixelColor(int(99 * dpr), int(5 * dpr)), QColor(200, 200, 200));
    EXPECT_EQ(obraz.pixelColor(int(199 * dpr), int(5 * dpr)), QColor(200, 200, 200));
}

TEST(VyxListCtrl, MiddleClickMarksTheRowAndKeepsDefaultProcessing)
{
    SeznamFixture f;
    f.seznam.NastavKontextoveMenu(&f.menu);
    QTest::mouseClick(f.seznam.viewport(), Qt::MiddleButton, {}, f.radek(2));
    // Unlike the right button, the middle one moves the current row, and it shows no menu even
    // though one is set.
    EXPECT_EQ(f.seznam.currentItem(), f.seznam.topLevelItem(2));
    EXPECT_EQ(f.seznam.ZobrazeneMenu(), nullptr);
}

TEST(VyxListCtrl, MenuKeyShowsTheMenuAtTheCursorOnlyOverARow)
{
    SeznamFixture f;
    f.seznam.NastavKontextoveMenu(&f.menu);
    const QPoint prazdno = f.seznam.viewport()->mapToGlobal(QPoint(50, 250));
    QCursor::setPos(prazdno);
    // Some platforms ignore a request to move the cursor. The result would then say nothing about
    // the list, so the test is skipped.
    if (QCursor::pos() != prazdno)
        GTEST_SKIP() << "the platform cannot move the cursor";
    // Both positions in the event are (0, 0), so the row has to be found from the cursor itself.
    QContextMenuEvent klavesa(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    QApplication::sendEvent(f.seznam.viewport(), &klavesa);
    EXPECT_EQ(f.seznam.ZobrazeneMenu(), nullptr);
    QCursor::setPos(f.seznam.viewport()->mapToGlobal(f.radek(1)));
    QApplication::sendEvent(f.seznam.viewport(), &klavesa);
    EXPECT_EQ(f.seznam.ZobrazeneMenu(), f.podmenu);
    f.podmenu->hide();
}

TEST(CheckHead, BoxImagesOnTheRecordingDC)
{
    struct Pripad {
        int obraz;
        size_t vyplne, cary;
    } pripady[] = {{-1, 0, 0}, {0, 1, 0}, {1, 1, 2}, {2, 2, 0}};
    for (const auto& p : pripady) {
        ui::RecordingDC dc;
        CCheckHeadCtrl::KresliPolicko(dc, ui::Rect{0, 0, 100, 21}, p.obraz);
        SCOPED_TRACE(p.obraz);
        EXPECT_EQ(dc.callsOf(L"fillRect").size(), p.vyplne);
        EXPECT_EQ(dc.callsOf(L"lineTo").size(), p.cary);
        if (p.obraz >= 0) {
            // The box is 13 by 13 and centred in height: (21 - 13) / 2 = 4, so it runs from 4 to
            // 17.
            EXPECT_EQ(dc.callsOf(L"frameRect"), std::vector<std::wstring>{L"frameRect 3,4,16,17 #000000"});
        }
    }
}

TEST(CheckListCtrl, HeaderBoxChecksAllRowsAndFollowsThem)
{
    Host host;
    CCheckListCtrl seznam(&host);
    seznam.setColumnCount(2);
    std::vector<QTreeWidgetItem*> radky;
    for (const char* s : {"a", "b", "c"}) {
        radky.push_back(new QTreeWidgetItem(QStringList{s, "x"}));
        radky.back()->setCheckState(0, Qt::Unchecked);
        seznam.addTopLevelItem(radky.back());
    }
    // Before the list is shown the header has no box; showing it is what derives the image from
    // the rows.
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), -1);
    host.resize(300, 200);
    seznam.setGeometry(0, 0, 300, 200);
    host.show();
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 0);

    // The box runs from x = 3 to 16 and is centred in height, so this point lies inside it.
    const QPoint box(10, seznam.Hlavicka()->height() / 2);
    QTest::mouseClick(seznam.Hlavicka()->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 1);
    for (auto* r : radky)
        EXPECT_EQ(r->checkState(0), Qt::Checked);

    radky[0]->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 2);
    // The third row is still checked, so the image must remain partly checked until the last one
    // is cleared.
    radky[1]->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 2);
    radky[2]->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 0);

    radky[1]->setCheckState(0, Qt::Checked);
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 2);
    // From partly checked a click checks everything.
    QTest::mouseClick(seznam.Hlavicka()->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 1);
    for (auto* r : radky)
        EXPECT_EQ(r->checkState(0), Qt::Checked);
    // Other columns do not count.
    QTest::mouseClick(seznam.Hlavicka()->viewport(), Qt::LeftButton, {},
                      QPoint(seznam.Hlavicka()->sectionPosition(1) + 5, box.y()));
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 1);
    // This header changes the rows itself and does not tell the dialog, unlike CCheckTreeHeadCtrl.
    EXPECT_TRUE(host.zpravy.empty());
    // Its page shown again (another tab in between): the box still says what the rows hold.
    host.hide();
    host.show();
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 1);
    // Changed between two showings, so the box has to keep the partly checked state and not fall
    // back to a default one.
    radky[2]->setCheckState(0, Qt::Unchecked);
    host.hide();
    host.show();
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 2);
}

TEST(CheckListCtrl, EveryRowGetsABoxAndCheckingThemAllChecksTheHeader)
{
    Host host;
    CCheckListCtrl seznam(&host);
    seznam.setColumnCount(1);
    for (const char* s : {"a", "b"})
        seznam.addTopLevelItem(new QTreeWidgetItem(QStringList{s}));
    auto* hotovy = new QTreeWidgetItem(QStringList{"c"});
    // This row brings its own state, which showing the list must not overwrite.
    hotovy->setCheckState(0, Qt::Checked);
    seznam.addTopLevelItem(hotovy);
    host.resize(200, 200);
    seznam.setGeometry(0, 0, 200, 200);
    host.show();
    EXPECT_EQ(seznam.topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(seznam.topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(seznam.topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_TRUE(seznam.topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
    // Two of three rows are checked now, so the header is partly checked; the next line that
    // checks a row completes them.
    seznam.topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 2);
    seznam.topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 1);
}

// Rows that come or go change what the rows hold as a click on a row's box does.
TEST(CheckListCtrl, HeaderBoxFollowsRowsAddedAndRemoved)
{
    Host host;
    CCheckListCtrl seznam(&host);
    seznam.setColumnCount(1);
    // The state is set before the row joins the list, so the header can learn of it just through
    // the insertion and not through a later change of the item.
    auto radek = [](const char* s, Qt::CheckState stav) {
        auto* r = new QTreeWidgetItem(QStringList{s});
        r->setCheckState(0, stav);
        return r;
    };
    seznam.addTopLevelItem(radek("a", Qt::Checked));
    seznam.addTopLevelItem(radek("b", Qt::Checked));
    host.resize(200, 200);
    seznam.setGeometry(0, 0, 200, 200);
    host.show();
    ASSERT_EQ(seznam.Hlavicka()->Obraz(), 1);

    seznam.addTopLevelItem(radek("c", Qt::Unchecked));
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 2) << "an unchecked row came";
    // takeTopLevelItem hands the row over to the caller, who has to delete it.
    delete seznam.takeTopLevelItem(2);
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 1) << "the unchecked row went";
    delete seznam.takeTopLevelItem(0);
    // After the removal the row left at index 0 is "b". Clearing it gives an all-unchecked list,
    // the starting point for the checked row to come.
    seznam.topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    ASSERT_EQ(seznam.Hlavicka()->Obraz(), 0);
    seznam.insertTopLevelItem(0, radek("d", Qt::Checked));
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 2) << "a checked row came";
    seznam.clear();
    // An empty list shows the empty box, 0, and not the -1 of a header without a box.
    EXPECT_EQ(seznam.Hlavicka()->Obraz(), 0) << "no rows: clear";
}

TEST(CheckTreeHead, ClickOnTheBoxTellsTheDialogTheNewImage)
{
    Host host;
    QTreeWidget strom(&host);
    ui::setControlId(&strom, 1105);
    auto* hlavicka = new CCheckTreeHeadCtrl(&strom);
    // The tree takes ownership of the header, so it is created with new and not deleted here.
    strom.setHeader(hlavicka);
    strom.setColumnCount(2);
    host.resize(300, 200);
    strom.setGeometry(0, 0, 300, 200);
    host.show();
    // The starting image is set by hand; each click on the box then switches it, 0 to 1 and back
    // to 0. The click on the second column in between must neither switch it nor notify, which
    // leaves two records.
    hlavicka->NastavObraz(0);
    const QPoint box(10, hlavicka->height() / 2);
    QTest::mouseClick(hlavicka->viewport(), Qt::LeftButton, {}, box);
    QTest::mouseClick(hlavicka->viewport(), Qt::LeftButton, {}, QPoint(hlavicka->sectionPosition(1) + 5, box.y()));
    QTest::mouseClick(hlavicka->viewport(), Qt::LeftButton, {}, box);
    ASSERT_EQ(host.zpravy.size(), 2u);
    for (const auto& z : host.zpravy) {
        EXPECT_EQ(z.code, TLN_HEADERCHECK);
        // The sender named is the tree and not its header, and the id is the tree's, because the
        // dialog knows the tree as its control.
        EXPECT_EQ(z.from, &strom);
        EXPECT_EQ(z.id, 1105);
        EXPECT_TRUE(z.busy);
    }
    EXPECT_EQ(host.zpravy[0].button, 1);
    EXPECT_EQ(host.zpravy[1].button, 0);
    // The busy state must end with the notification.
    EXPECT_FALSE(hlavicka->Zaneprazdnen());
}

} // namespace
