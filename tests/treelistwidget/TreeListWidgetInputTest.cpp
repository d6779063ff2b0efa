// Mouse and keyboard through the real widget on the offscreen platform: Qt events go through
// the widget's own handlers into the control, as a user's clicks and keys would.
#include "TreeListWidgetFixture.h"

#include "_Spolecny/Dialogs/TreeList/TreeListInput.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace treelistwidgettest {
namespace {

// Sends made-up Qt mouse, key, wheel and context-menu events to the tree's viewport and reads the
// outcome back through tree messages, the control's data and the notices the fixture records.
// Tests add rows, keep the returned handles and turn a handle into a client point with the
// control's own hit test, so most clicks do not depend on fixed pixel positions. A test that needs
// another window style builds a new widget first, because handles and points belong to the widget
// they came from. Typed searches and delays run on the fixture's manual clock, which a test
// advances itself.
class TreeListWidgetInputTest : public TreeListWidgetTest {
protected:
    void SetUp() override
    {
        TreeListWidgetTest::SetUp();
        // The call takes no tree, so the search text it clears is not tied to one widget. Without
        // it, letters typed in one test could lead the search of the next.
        TreeListResetSearch();
    }

    // Focus checks need the host to be the active window. The events are processed here so that
    // activation and pending layout are done before a test looks for points.
    void Activate()
    {
        host->activateWindow();
        QApplication::setActiveWindow(host.get());
        QCoreApplication::processEvents();
    }

    // Rows are appended in the order of the texts, so r[i] is the handle of the i-th text. The
    // host window is activated at the end, which matters to a test that uses another window.
    std::vector<unsigned> Fill(std::initializer_list<const wchar_t*> texts, unsigned parent = TVI_ROOT)
    {
        std::vector<unsigned> out;
        for (const wchar_t* t : texts)
            out.push_back(AddItem(t, parent));
        Activate();
        return out;
    }

    // A point of row h whose hit flags have `flag`, found by the control's own hit test.
    QPoint Find(unsigned h, Dword flag)
    {
        Rect rect;
        // The message takes the item's handle in the left field and then overwrites the structure
        // with the rectangle, so the handle must be written before each call.
        rect.left = static_cast<int>(h);
        if (!tree->Send(TVM_GETITEMRECT, 0, &rect))
            return QPoint(-1, -1);
        const int y = (rect.top + rect.bottom) / 2;
        // The scan runs from the left edge one pixel at a time and stops at the first match, so a
        // label is found at its leftmost pixel that hits.
        for (int x = 0; x < Data()->iClientWidth; ++x) {
            TvHitTestInfo info;
            info.pt = Point{x, y};
            tree->Send(TVM_HITTEST, 0, &info);
            // The top byte of the flags carries the column number. Requiring 0 there keeps the
            // point in the first column, even if a cell further right belongs to the same row.
            if (info.hItem == h && (info.flags & flag) && (info.flags >> 24) == 0)
                return QPoint(x, y);
        }
        // A negative x tells the caller that no pixel of the row matched, for instance when the
        // client area does not reach the wanted part.
        return QPoint(-1, -1);
    }
    QPoint OnText(unsigned h) { return Find(h, TVHT_ONITEMLABEL); }

    QWidget* View() { return tree->Viewport(); }

    void Click(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(View(), Qt::LeftButton, modifiers, p);
    }

    // The held buttons are those down after the event, as Qt defines them: a press includes its
    // own button, a release leaves it out, and a move has no button of its own but keeps the left
    // one held during a drag.
    void SendMouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(p), QPointF(View()->mapToGlobal(p)), button, held, modifiers);
        QApplication::sendEvent(View(), &event);
    }

    // A key with the text it types (QTest's key clicks take ASCII only).
    void TypeText(const QString& text)
    {
        // The key code is unknown on purpose: the letter reaches the control through the event's
        // text alone, so Č or ř needs no key of its own.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(View(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(View(), &release);
    }

    bool Selected(unsigned h) { return (tree->Send(TVM_GETITEMSTATE, h, 0) & TVIS_SELECTED) != 0; }
    unsigned Caret() { return static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_CARET, 0)); }
    // The result follows the order of the given items, not the order in which they were selected,
    // so tests can compare it with a list in row order.
    std::vector<unsigned> SelectedOf(const std::vector<unsigned>& items)
    {
        std::vector<unsigned> out;
        for (unsigned h : items)
            if (Selected(h))
                out.push_back(h);
        return out;
    }
};

TEST_F(TreeListWidgetInputTest, ClickSelectsAndTellsTheParent)
{
    const auto r = Fill({L"Alfa", L"Beta", L"Gama"});
    Click(OnText(r[1]));
    EXPECT_EQ(r[1], Caret());
    EXPECT_TRUE(Selected(r[1]));
    EXPECT_TRUE(View()->hasFocus()) << "a click takes the focus";
    // The recorded codes pile up over the whole test, so these counts of one have to be checked
    // before the second click.
    EXPECT_EQ(1, Count(NM_CLICK));
    EXPECT_EQ(1, Count(TLN_CLICK));
    Click(OnText(r[2]));
    EXPECT_EQ(r[2], Caret());
    EXPECT_FALSE(Selected(r[1]));
}

TEST_F(TreeListWidgetInputTest, CtrlAndShiftClicksBuildAMultipleSelection)
{
    tree->Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, TLX_MULTISELECT);
    const auto r = Fill({L"R0", L"R1", L"R2", L"R3", L"R4", L"R5"});
    Click(OnText(r[1]));
    Click(OnText(r[4]), Qt::ShiftModifier);
    EXPECT_EQ((std::vector<unsigned>{r[1], r[2], r[3], r[4]}), SelectedOf(r));
    // The first plain click on R1 stays the anchor of both Shift clicks. The range shrinks from
    // R1..R4 to R1..R2, and R3 and R4 drop out rather than being kept.
    Click(OnText(r[2]), Qt::ShiftModifier);
    EXPECT_EQ((std::vector<unsigned>{r[1], r[2]}), SelectedOf(r));
    // Ctrl toggles a single row and leaves the others alone: R5 joins R1 and R2 here, and the next
    // Ctrl+click takes R1 out.
    Click(OnText(r[5]), Qt::ControlModifier);
    EXPECT_EQ((std::vector<unsigned>{r[1], r[2], r[5]}), SelectedOf(r));
    Click(OnText(r[1]), Qt::ControlModifier);
    EXPECT_EQ((std::vector<unsigned>{r[2], r[5]}), SelectedOf(r));
    Click(OnText(r[3]));
    EXPECT_EQ((std::vector<unsigned>{r[3]}), SelectedOf(r));
}

TEST_F(TreeListWidgetInputTest, ClickOnTheCheckBoxTogglesIt)
{
    // This replaces the widget made in SetUp, so it must come before Fill; handles from the
    // earlier widget would mean nothing here.
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES);
    const auto r = Fill({L"Potrubí", L"Šachta"});
    const QPoint box = Find(r[1], TVHT_ONITEMSTATEICON);
    ASSERT_GE(box.x(), 0);
    // The state image index sits in bits 12 to 15 of the item state. The test compares it with its
    // earlier value, so it does not depend on which index means checked.
    auto index = [&](unsigned h) { return (tree->Send(TVM_GETITEMSTATE, h, 0) & TVIS_STATEIMAGEMASK) >> 12; };
    const auto before = index(r[1]);
    Click(box);
    EXPECT_NE(before, index(r[1]));
    EXPECT_EQ(1, Count(TLN_BUTTONCLICK));
    Click(box);
    EXPECT_EQ(before, index(r[1]));
}

TEST_F(TreeListWidgetInputTest, KeysMoveTheCaretAndExpand)
{
    const auto r = Fill({L"Trasa 1", L"Trasa 2", L"Trasa 3"});
    // The child starts under a collapsed parent. That is why the first Right expands Trasa 2 and
    // the second one steps to the child.
    AddItem(L"Úsek A", r[1]);
    Click(OnText(r[0]));
    QTest::keyClick(View(), Qt::Key_Down);
    EXPECT_EQ(r[1], Caret());
    QTest::keyClick(View(), Qt::Key_Right);
    EXPECT_TRUE(tree->Send(TVM_GETITEMSTATE, r[1], 0) & TVIS_EXPANDED);
    QTest::keyClick(View(), Qt::Key_Right);
    EXPECT_EQ(static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_CHILD, r[1])), Caret());
    QTest::keyClick(View(), Qt::Key_End);
    EXPECT_EQ(r[2], Caret());
    QTest::keyClick(View(), Qt::Key_Home);
    EXPECT_EQ(r[0], Caret());
    // Five keys were pressed: Down, Right twice, End and Home. Each must have been reported to the
    // parent at least once.
    EXPECT_GE(Count(TVN_KEYDOWN), 5);
}

TEST_F(TreeListWidgetInputTest, ShiftArrowsThroughTheWidgetSelectARange)
{
    tree->Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, TLX_MULTISELECT);
    const auto r = Fill({L"R0", L"R1", L"R2", L"R3"});
    Click(OnText(r[1]));
    QTest::keyClick(View(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(View(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ((std::vector<unsigned>{r[1], r[2], r[3]}), SelectedOf(r));
}

// A move with Shift held says so in its selection notices (0x10000), in single selection too,
// where there is no range: a page that tells a Shift move from a plain one sees it.
TEST_F(TreeListWidgetInputTest, ShiftMovesReportShiftInTheSelectionNotices)
{
    const auto r = Fill({L"R0", L"R1", L"R2"});
    std::vector<unsigned> actions;
    answer = [&](NmHdr& record) -> LResult {
        if (record.code == TVN_SELCHANGEDW)
            actions.push_back(reinterpret_cast<NmTreeView&>(record).action);
        return 0;
    };
    Click(OnText(r[0]));
    struct Case {
        Qt::KeyboardModifiers modifiers;
        // The two values differ by 0x10000 alone, the Shift bit: 0x90002 is 0x80002 with that bit
        // added.
        unsigned action;
    } cases[] = {{Qt::ShiftModifier, 0x90002u}, {Qt::NoModifier, 0x80002u}};
    for (const Case& c : cases) {
        // Drops the notices of the opening click or of the previous key, so the one action left
        // belongs to this key.
        actions.clear();
        QTest::keyClick(View(), Qt::Key_Down, c.modifiers);
        ASSERT_EQ(1u, actions.size());
        EXPECT_EQ(c.action, actions[0]);
    }
    // Two Down keys lead from R0 over R1 to R2. Shift on the first one must not leave R1 selected,
    // as the tree is in single selection.
    EXPECT_EQ(r[2], Caret());
    EXPECT_EQ((std::vector<unsigned>{r[2]}), SelectedOf(r));
}

TEST_F(TreeListWidgetInputTest, TypeAheadFindsCzechLettersInEitherCase)
{
    const auto r = Fill({L"Cesta", L"čerpadlo", L"Řád", L"reka", L"Žlab"});
    Click(OnText(r[0]));
    TypeText(QStringLiteral("Č"));
    EXPECT_EQ(r[1], Caret());
    // The pause ends the search begun with Č. Without it the next letter would extend the text to
    // "čř", which no row starts with.
    clock.advance(2000);
    TypeText(QStringLiteral("ř"));
    EXPECT_EQ(r[2], Caret());
    clock.advance(2000);
    TypeText(QStringLiteral("r"));
    EXPECT_EQ(r[3], Caret()) << "r is not ř";
    clock.advance(2000);
    TypeText(QStringLiteral("ž"));
    // No pause comes before this letter, so it continues the search and both letters together must
    // lead to Žlab.
    TypeText(QStringLiteral("L"));
    EXPECT_EQ(r[4], Caret());
    wchar_t buffer[20] = {};
    EXPECT_EQ(1, tree->Send(TVM_GETISEARCHSTRINGW, 0, buffer));
    // The letters were typed as ž and L but read back as ŽL: the search text is kept in upper
    // case.
    EXPECT_EQ(std::wstring(L"ŽL"), std::wstring(buffer));
}

TEST_F(TreeListWidgetInputTest, DragBetweenRowsMovesTheItem)
{
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TLS_DRAGITEMS);
    const auto r = Fill({L"A", L"B", L"C", L"D"});
    const QPoint from = OnText(r[0]);
    Rect rd;
    rd.left = static_cast<int>(r[3]);
    ASSERT_TRUE(tree->Send(TVM_GETITEMRECT, 0, &rd));
    const QPoint to(from.x(), rd.top - 2);  // between C and D
    SendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The press alone marks a possible drag; this move of six pixels is enough to start it, as the
    // drag item set right after shows.
    SendMouse(QEvent::MouseMove, from + QPoint(6, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(r[0], Data()->uDragItem);
    SendMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    // The point lies in the lower part of row C, yet the drop item is D: the control names the row
    // before which the item will be put.
    EXPECT_EQ(r[3], Data()->uDropItem);
    SendMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(0u, Data()->uDragItem);
    EXPECT_EQ(1, Count(TLN_ITEMSMOVED));
    // Walks the top-level rows from the root's first one by next sibling until 0, giving the real
    // order after the move: B, C, A, D.
    std::vector<unsigned> order;
    for (unsigned h = static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_ROOT, 0)); h != 0;
         h = static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_NEXT, h)))
        order.push_back(h);
    EXPECT_EQ((std::vector<unsigned>{r[1], r[2], r[0], r[3]}), order);
}

// Keys typed while the mouse drags an item (an arrow, a letter that would search) leave the
// caret on it: the release moves the item the mouse took.
TEST_F(TreeListWidgetInputTest, KeysDuringADragKeepTheDraggedItem)
{
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TLS_DRAGITEMS);
    const auto r = Fill({L"Alfa", L"Beta", L"Čerpadlo", L"Delta"});
    const QPoint from = OnText(r[0]);
    Click(from);
    ASSERT_EQ(r[0], Caret());
    Rect rd;
    rd.left = static_cast<int>(r[3]);
    ASSERT_TRUE(tree->Send(TVM_GETITEMRECT, 0, &rd));
    const QPoint to(from.x(), rd.top - 2);  // between Čerpadlo and Delta
    SendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, from + QPoint(6, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(r[0], Data()->uDragItem);
    SendMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(View(), QApplication::focusWidget());
    // Outside a drag, Down would take the caret to Beta and the č typed next would find Čerpadlo.
    // Both go to the focused widget, as real keys would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    TypeText(QStringLiteral("č"));
    EXPECT_EQ(r[0], Caret());
    EXPECT_EQ((std::vector<unsigned>{r[0]}), SelectedOf(r));
    // One more move after the keys, a pixel higher but still between the same rows, makes the drop
    // place be worked out again with the caret where the keys left it.
    SendMouse(QEvent::MouseMove, to + QPoint(0, -1), Qt::NoButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, to + QPoint(0, -1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(0u, Data()->uDragItem);
    std::vector<unsigned> order;
    for (unsigned h = static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_ROOT, 0)); h != 0;
         h = static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_NEXT, h)))
        order.push_back(h);
    EXPECT_EQ((std::vector<unsigned>{r[1], r[2], r[0], r[3]}), order);
}

// A wheel notch while an item is dragged with Ctrl held scrolls the rows under the mouse and
// keeps the drop onto the row now under it: the whole-row mark moves with the rows, and the
// release makes the dragged item a child of that row.
TEST_F(TreeListWidgetInputTest, TheWheelDuringADragWithCtrlKeepsTheDropOntoTheRowUnderTheMouse)
{
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TLS_DRAGITEMS);
    std::vector<unsigned> r;
    for (int i = 0; i < 20; ++i)
        r.push_back(AddItem((L"Řádek " + std::to_wstring(i)).c_str()));
    Activate();
    const QPoint from = OnText(r[0]);
    Rect row3;
    row3.left = static_cast<int>(r[3]);
    ASSERT_TRUE(tree->Send(TVM_GETITEMRECT, 0, &row3));
    // This is a point of the client area, not of a row, so it stays put while the rows scroll
    // beneath it. The middle of row 3 is used to aim at the row itself.
    const QPoint over3(from.x(), (row3.top + row3.bottom) / 2);
    SendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, from + QPoint(6, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(r[0], Data()->uDragItem);
    SendMouse(QEvent::MouseMove, over3, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(r[3], Data()->uDropItem);
    ASSERT_EQ(Data()->iRowHeight, Data()->iDropHeight);

    QWheelEvent notch(QPointF(over3), QPointF(View()->mapToGlobal(over3)), QPoint(), QPoint(0, -120), Qt::LeftButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &notch);
    // One notch scrolls two rows here, so the row under the unmoved mouse changes from 3 to 3 + 2
    // = 5.
    ASSERT_EQ(2u, Data()->uTopRow);
    EXPECT_EQ(r[5], Data()->uDropItem) << "the row now under the mouse";
    EXPECT_EQ(Data()->iRowHeight, Data()->iDropHeight) << "still the whole row";
    EXPECT_EQ(0, Data()->iDropOffset);

    // Ctrl is still held at the release, as it was during the moves, so the item is dropped as a
    // child and not between rows.
    SendMouse(QEvent::MouseButtonRelease, over3, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(0u, Data()->uDragItem);
    EXPECT_EQ(r[5], static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_PARENT, r[0])));
}

// Escape is the dialog's while the tree has the keyboard: the dialog closes, the control hears
// nothing of it. During a drag the control wants it: the drag ends and the dialog stays.
TEST_F(TreeListWidgetInputTest, EscapeOnTheTreeClosesItsDialogUnlessADragRuns)
{
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TLS_DRAGITEMS);
    QDialog dialog;
    dialog.resize(340, 240);
    tree->setParent(&dialog);
    tree->setGeometry(10, 10, 300, 200);
    // Changing the parent hides a Qt widget, so the tree has to be shown again in the dialog.
    tree->show();
    const auto r = Fill({L"Alfa", L"Beta", L"Gama"});
    dialog.show();
    // Fill has just made the host the active window, so the dialog must be activated after it;
    // otherwise the click would not give the tree the focus.
    QApplication::setActiveWindow(&dialog);
    QCoreApplication::processEvents();

    const QPoint from = OnText(r[0]);
    SendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, from + QPoint(6, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(r[0], Data()->uDragItem);
    ASSERT_EQ(View(), QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(0u, Data()->uDragItem) << "Escape ends the drag";
    EXPECT_TRUE(dialog.isVisible());
    // The button is still down after Escape. Releasing it lets the next click start from a clean
    // state.
    SendMouse(QEvent::MouseButtonRelease, from + QPoint(6, 0), Qt::LeftButton, Qt::NoButton);

    Click(OnText(r[1]));
    ASSERT_EQ(View(), QApplication::focusWidget());
    // The control did hear the first Escape, during the drag. Clearing the codes limits the later
    // count of 0 to the second one.
    codes.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible()) << "Escape closes the dialog";
    EXPECT_EQ(QDialog::Rejected, dialog.result());
    EXPECT_EQ(0, Count(TVN_KEYDOWN)) << "the control heard the key";
    // The dialog is now the tree's Qt parent and deletes it at the end of this scope, so the
    // fixture's pointer is cleared first.
    tree = nullptr;
}

// A plain click leaves exactly one item selected, also after a Ctrl+click took the caret out
// of the selection; the walk of the selected items finds what is selected, one item too.
TEST_F(TreeListWidgetInputTest, APlainClickLeavesExactlyOneItemSelected)
{
    tree->Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, TLX_MULTISELECT);
    const auto r = Fill({L"Alfa", L"Beta", L"Gama", L"Delta"});
    const auto walk = [this] {
        std::vector<unsigned> out;
        // The walk starts at the root value and then passes the last handle found, until 0 comes
        // back. It must therefore find a selected item that is not the caret.
        for (auto h = static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_NEXTSELECTED, TVI_ROOT)); h != 0;
             h = static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_NEXTSELECTED, h)))
            out.push_back(h);
        return out;
    };
    Click(OnText(r[0]));
    Click(OnText(r[1]), Qt::ControlModifier);
    Click(OnText(r[1]), Qt::ControlModifier);  // Beta out again, and with it the caret
    EXPECT_EQ((std::vector<unsigned>{r[0]}), SelectedOf(r));
    EXPECT_EQ((std::vector<unsigned>{r[0]}), walk()) << "the one selected item is no caret";
    // Alfa is selected without being the caret here, so clearing just the caret's row would leave
    // both Alfa and Gama selected.
    Click(OnText(r[2]));
    EXPECT_EQ((std::vector<unsigned>{r[2]}), SelectedOf(r));
    EXPECT_EQ((std::vector<unsigned>{r[2]}), walk());
    Click(OnText(r[3]), Qt::ControlModifier);
    EXPECT_EQ((std::vector<unsigned>{r[2], r[3]}), walk());
}

TEST_F(TreeListWidgetInputTest, ContextMenuNoticeCarriesTheItemUnderTheMouse)
{
    const auto r = Fill({L"Alfa", L"Beta"});
    NmTreeListContextMenu seen;
    int menus = 0;
    std::vector<int> order;
    answer = [&](NmHdr& record) -> LResult {
        if (record.code == TLN_CONTEXTMENU) {
            seen = reinterpret_cast<NmTreeListContextMenu&>(record);
            ++menus;
        }
        if (record.code == TLN_CONTEXTMENU || record.code == TLN_RCLICK)
            order.push_back(record.code);
        return 0;
    };
    // The position is only a filler: a menu asked for by key concerns the caret's item. The same
    // event gives nothing now and Alfa's menu after the click further down.
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0), View()->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(View(), &byKey);
    EXPECT_EQ(0, menus) << "no caret yet: nothing";

    // The menu comes with the right button's release, after TLN_RCLICK; the menu request
    // this desktop makes of the press asks for nothing.
    const QPoint p = OnText(r[1]);
    QContextMenuEvent onPress(QContextMenuEvent::Mouse, p, View()->mapToGlobal(p));
    QApplication::sendEvent(View(), &onPress);
    EXPECT_EQ(0, menus);
    QTest::mouseClick(View(), Qt::RightButton, {}, p);
    ASSERT_EQ(1, menus);
    EXPECT_EQ((std::vector<int>{static_cast<int>(TLN_RCLICK), static_cast<int>(TLN_CONTEXTMENU)}), order);
    EXPECT_EQ(r[1], seen.hItem);
    EXPECT_EQ(0u, seen.bKeyboard);
    EXPECT_EQ(View()->mapToGlobal(p).x(), seen.pt.x);
    EXPECT_EQ(View()->mapToGlobal(p).y(), seen.pt.y);

    Click(OnText(r[0]));
    QApplication::sendEvent(View(), &byKey);
    ASSERT_EQ(2, menus);
    // The right click was on Beta, but the caret has since moved to Alfa, and the keyboard request
    // follows the caret.
    EXPECT_EQ(r[0], seen.hItem);
    EXPECT_EQ(1u, seen.bKeyboard);
}

TEST_F(TreeListWidgetInputTest, WheelScrollsTheRows)
{
    std::vector<unsigned> r;
    // Forty rows are more than the 200 pixel high widget can show, which gives the wheel something
    // to scroll.
    for (int i = 0; i < 40; ++i)
        r.push_back(AddItem((L"Řádek " + std::to_wstring(i)).c_str()));
    Activate();
    ASSERT_EQ(0u, Data()->uTopRow);
    const QPoint p(50, 50);
    QWheelEvent down(QPointF(p), QPointF(View()->mapToGlobal(p)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &down);
    // A negative delta of 120 is one notch down. The test checks the direction and not the number
    // of rows, and the notch up is compared with the position reached here.
    EXPECT_GT(Data()->uTopRow, 0u);
    const unsigned after = Data()->uTopRow;
    QWheelEvent up(QPointF(p), QPointF(View()->mapToGlobal(p)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &up);
    EXPECT_LT(Data()->uTopRow, after);
}

} // namespace
} // namespace treelistwidgettest
