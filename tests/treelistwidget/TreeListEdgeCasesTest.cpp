// The tree driven as a person drives it where the ordinary paths end: an empty tree, a tree of
// one item, a tree filled and scrolled while its window is hidden, an item dropped onto itself
// or into its own subtree, children sorted by equal texts, and a parent that refuses.
#include "TreeListWidgetFixture.h"

#include "_Spolecny/Dialogs/TreeList/TreeListInput.h"
#include "ui/Keyboard.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <cwctype>
#include <functional>
#include <set>

namespace treelistwidgettest {
namespace {

class EdgeCasesTest : public TreeListWidgetTest {
protected:
    void SetUp() override
    {
        TreeListWidgetTest::SetUp();
        TreeListResetSearch();
    }
    void Activate()
    {
        QApplication::setActiveWindow(host.get());
        QCoreApplication::processEvents();
    }
    QWidget* View() { return tree->Viewport(); }
    unsigned Caret() { return static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_CARET, 0)); }
    bool Selected(unsigned h) { return (tree->Send(TVM_GETITEMSTATE, h, 0) & TVIS_SELECTED) != 0; }
    QPoint OnText(unsigned h)
    {
        Rect r;
        r.left = static_cast<int>(h);
        tree->Send(TVM_GETITEMRECT, 1, &r);
        return QPoint(r.left + 4, (r.top + r.bottom) / 2);
    }
    void Click(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        View()->repaint();  // as on the screen: the texts' widths are known
        QTest::mouseClick(View(), Qt::LeftButton, modifiers, p, 800);
    }
    void Wheel(int delta)
    {
        const QPoint at(40, 40);
        QWheelEvent event(QPointF(at), QPointF(View()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View(), &event);
    }
    // The menu key on the keyboard.
    void MenuKey()
    {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), View()->mapToGlobal(QPoint()));
        QApplication::sendEvent(View(), &event);
    }
    std::vector<std::wstring> Texts(unsigned parent = TVI_ROOT)
    {
        std::vector<std::wstring> out;
        for (unsigned h = static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_CHILD, parent)); h != 0;
             h = static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_NEXT, h))) {
            const TreeListItem* item = Data()->ppItems[h];
            out.emplace_back(item->pText ? item->pText : L"");
        }
        return out;
    }
};

// Every key, click and menu request on a tree without items: nothing is selected, no editor
// opens, no menu is asked for, and the tree stays usable.
TEST_F(EdgeCasesTest, AnEmptyTreeTakesKeysClicksAndTheMenuQuietly)
{
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_EDITLABELS);
    AddColumn(L"Název", 120);
    AddColumn(L"Hloubka", 80);
    SetExStyle(TLX_MULTISELECT | TLX_CELLSELECT);
    tree->Send(TLM_SETCOLUMNEDIT, (1u << 8) | (1u << 11), 0);
    Activate();
    QGuiApplication::clipboard()->setText(QStringLiteral("2.50"));
    codes.clear();
    const Qt::Key keys[] = {Qt::Key_Down,  Qt::Key_Up,    Qt::Key_Home,      Qt::Key_End,   Qt::Key_PageDown,
                            Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Right,     Qt::Key_Space, Qt::Key_Return,
                            Qt::Key_Backspace, Qt::Key_Tab, Qt::Key_A,       Qt::Key_Escape};
    for (Qt::Key key : keys) {
        QTest::keyClick(View(), key);
        QTest::keyClick(View(), key, Qt::ShiftModifier);
        QTest::keyClick(View(), key, Qt::ControlModifier);
    }
    QTest::keyClick(View(), Qt::Key_V, Qt::ControlModifier);
    Click(QPoint(60, 60));
    QTest::mouseDClick(View(), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseClick(View(), Qt::RightButton, {}, QPoint(60, 60));
    Wheel(-240);
    MenuKey();
    QCoreApplication::processEvents();
    EXPECT_EQ(0u, Caret());
    EXPECT_EQ(0, tree->Send(TVM_GETSELECTEDCOUNT));
    EXPECT_TRUE(tree->Editor() == nullptr || !tree->Editor()->isVisible());
    for (int code : {static_cast<int>(TVN_SELCHANGINGW), static_cast<int>(TVN_SELCHANGEDW),
                     static_cast<int>(TVN_BEGINLABELEDITW), static_cast<int>(TLN_STARTEDIT)})
        EXPECT_EQ(0, Count(code)) << code;
    // The right click asks the parent for its menu (on no item); the menu key, without a
    // caret, does not.
    EXPECT_EQ(1, Count(TLN_CONTEXTMENU));
    EXPECT_EQ(1, tree->Send(TVM_SORTCHILDREN, 0, static_cast<LParam>(TVI_ROOT)));
    EXPECT_EQ(0, tree->Send(TVM_EXPAND, 0x10000000 | TVE_EXPAND, static_cast<LParam>(TVI_ROOT)));
    EXPECT_EQ(0, tree->Send(TVM_DELETEITEM, 0, static_cast<LParam>(TVI_ROOT)));
    // Still usable: the first item added is clicked and selected.
    const unsigned h = AddItem(L"Šachta 1");
    Click(OnText(h));
    EXPECT_EQ(h, Caret());
}

// With one item every move key keeps the caret on it, a Shift move selects nothing more, and
// when the page deletes it the keys find nothing to move.
TEST_F(EdgeCasesTest, OneItemKeepsTheCaretAndLeavesNoneWhenDeleted)
{
    SetExStyle(TLX_MULTISELECT);
    const unsigned h = AddItem(L"Řad V1");
    Activate();
    Click(OnText(h));
    ASSERT_EQ(h, Caret());
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp,
                        Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace}) {
        QTest::keyClick(View(), key);
        QTest::keyClick(View(), key, Qt::ShiftModifier);
        EXPECT_EQ(h, Caret()) << key;
        EXPECT_EQ(1, tree->Send(TVM_GETSELECTEDCOUNT)) << key;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ř"));
    QApplication::sendEvent(View(), &press);
    EXPECT_EQ(h, Caret());
    tree->Send(TVM_DELETEITEM, 0, static_cast<LParam>(h));
    EXPECT_EQ(0u, Caret());
    EXPECT_EQ(0, tree->Send(TVM_GETSELECTEDCOUNT));
    codes.clear();
    QTest::keyClick(View(), Qt::Key_Down);
    QTest::keyClick(View(), Qt::Key_Return);
    EXPECT_EQ(0, Count(TVN_SELCHANGEDW));
    EXPECT_EQ(0u, Caret());
}

// A page fills and scrolls its tree while its tab is not shown: shown, the tree shows the
// rows it scrolled to, with the scroll bar where the rows are.
TEST_F(EdgeCasesTest, ATreeFilledAndScrolledWhileHiddenShowsWhereItIs)
{
    host->hide();
    QCoreApplication::processEvents();
    unsigned last = 0;
    for (int i = 1; i <= 60; ++i)
        last = AddItem((L"Šachta Š" + std::to_wstring(i)).c_str());
    tree->Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(last));
    tree->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(last));
    const unsigned top = Data()->uTopRow;
    ASSERT_GT(top, 0u);
    host->show();
    Activate();
    QScrollBar* bar = tree->VerticalBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(static_cast<int>(Data()->uTopRow), bar->value());
    EXPECT_EQ(top, Data()->uTopRow);
    Rect r;
    r.left = static_cast<int>(last);
    EXPECT_EQ(1, tree->Send(TVM_GETITEMRECT, 1, &r)) << "the last row is on the screen";
    QTest::keyClick(View(), Qt::Key_Home);
    EXPECT_EQ(0u, Data()->uTopRow);
    EXPECT_EQ(0, bar->value());
}

// Dragging an item onto itself or into its own subtree moves nothing; dropped between rows
// elsewhere it moves, and the parent hears of each move.
TEST_F(EdgeCasesTest, AnItemDroppedOnItselfOrIntoItsSubtreeStaysWhereItIs)
{
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TLS_DRAGITEMS);
    const unsigned a = AddItem(L"Stoka A");
    const unsigned a1 = AddItem(L"Šachta A1", a);
    const unsigned b = AddItem(L"Stoka B");
    tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(a));
    Activate();
    View()->repaint();
    std::vector<NmTreeView> moves;
    answer = [&](NmHdr& record) -> LResult {
        if (record.code == TLN_ITEMSMOVED)
            moves.push_back(reinterpret_cast<NmTreeView&>(record));
        return 0;
    };
    const auto dragWithCtrl = [&](QPoint from, QPoint to) {
        // Ctrl held: onto the item under the mouse.
        Mouse(View(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        for (int i = 1; i <= 4; ++i)
            Mouse(View(), QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton,
                  Qt::ControlModifier);
        Mouse(View(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    ui::HeldModifiers ctrl(Qt::ControlModifier);
    // Onto its own child: refused.
    dragWithCtrl(OnText(a), OnText(a1));
    EXPECT_EQ((std::vector<std::wstring>{L"Stoka A", L"Stoka B"}), Texts());
    EXPECT_EQ((std::vector<std::wstring>{L"Šachta A1"}), Texts(a));
    EXPECT_TRUE(moves.empty());
    // Onto itself: already in place.
    dragWithCtrl(OnText(b), OnText(b) + QPoint(12, 0));
    EXPECT_EQ((std::vector<std::wstring>{L"Stoka A", L"Stoka B"}), Texts());
    for (const NmTreeView& m : moves)
        EXPECT_EQ(1u, m.action >> 30) << "reported as already in place";
    // Onto another root: it becomes its last child.
    moves.clear();
    dragWithCtrl(OnText(b), OnText(a));
    EXPECT_EQ((std::vector<std::wstring>{L"Stoka A"}), Texts());
    EXPECT_EQ((std::vector<std::wstring>{L"Šachta A1", L"Stoka B"}), Texts(a));
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(2u, moves[0].action >> 30);
    EXPECT_EQ(1, Data()->ppItems[b]->uLevel);
}

// Children with equal texts sort next to each other, and every child stays in the tree.
TEST_F(EdgeCasesTest, SortingEqualTextsKeepsEveryItem)
{
    std::multiset<std::wstring> before;
    const wchar_t* texts[] = {L"b", L"A", L"a", L"B", L"a", L"c", L"A", L"b", L"b", L"a"};
    for (const wchar_t* t : texts) {
        AddItem(t);
        before.insert(t);
    }
    EXPECT_EQ(1, tree->Send(TVM_SORTCHILDREN, 0, static_cast<LParam>(TVI_ROOT)));
    const std::vector<std::wstring> after = Texts();
    EXPECT_EQ(before, std::multiset<std::wstring>(after.begin(), after.end()));
    for (std::size_t i = 1; i < after.size(); ++i)
        EXPECT_LE(std::towlower(after[i - 1][0]), std::towlower(after[i][0])) << i;
    EXPECT_EQ(after.size(), Data()->uRowCount);
}

// A parent that refuses a selection change or an expansion keeps the tree as it was, also
// when the user tries with the mouse and the keys.
TEST_F(EdgeCasesTest, RefusalsByTheParentKeepTheTreeAsItWas)
{
    const unsigned a = AddItem(L"Vodovod");
    AddItem(L"Řad V1", a);
    const unsigned b = AddItem(L"Plynovod");
    Activate();
    Click(OnText(a));
    ASSERT_EQ(a, Caret());
    answer = [&](NmHdr& record) -> LResult {
        return record.code == TVN_SELCHANGINGW || record.code == TVN_ITEMEXPANDINGW ? 1 : 0;
    };
    Click(OnText(b));
    QTest::keyClick(View(), Qt::Key_Down);
    QTest::keyClick(View(), Qt::Key_Right);
    QTest::keyClicks(View(), "p");
    EXPECT_EQ(a, Caret());
    EXPECT_TRUE(Selected(a));
    EXPECT_FALSE(Selected(b));
    EXPECT_FALSE(tree->Send(TVM_GETITEMSTATE, a, 0) & TVIS_EXPANDED);
    EXPECT_EQ(2u, Data()->uRowCount);
    answer = nullptr;
    QTest::keyClick(View(), Qt::Key_Right);
    EXPECT_EQ(3u, Data()->uRowCount);
}

// A press whose selection the parent refused (a page asked "Uložit změny?" and the user said
// "Storno") is the end of that click: a right click asks for no menu, whose command would ask
// again, and a double click's second press asks nothing. The menu key still asks for the menu
// of the caret, and a right click on the row already selected asks nothing and gets its menu.
TEST_F(EdgeCasesTest, APressTheParentRefusedEndsItsClick)
{
    const unsigned a = AddItem(L"Řad 1");
    const unsigned b = AddItem(L"Řad 3");
    Activate();
    Click(OnText(a));
    ASSERT_EQ(a, Caret());
    answer = [](NmHdr& record) -> LResult { return record.code == TVN_SELCHANGINGW ? 1 : 0; };
    // As the mouse gives it: a press and a release, then the second press as a double click.
    const auto DoubleClick = [this](Qt::MouseButton button, QPoint at) {
        QTest::mousePress(View(), button, {}, at, 800);
        QTest::mouseRelease(View(), button, {}, at);
        QTest::mouseDClick(View(), button, {}, at);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        int asked, menus;
    };
    const Case cases[] = {
        {"right click on another row", [&] { QTest::mouseClick(View(), Qt::RightButton, {}, OnText(b), 800); }, 1, 0},
        {"right double click on another row", [&] { DoubleClick(Qt::RightButton, OnText(b)); }, 1, 0},
        {"double click on another row", [&] { DoubleClick(Qt::LeftButton, OnText(b)); }, 1, 0},
        {"right click on the selected row", [&] { QTest::mouseClick(View(), Qt::RightButton, {}, OnText(a), 800); }, 0, 1},
        {"menu key", [&] { MenuKey(); }, 0, 1},
    };
    for (const Case& c : cases) {
        codes.clear();
        View()->repaint();
        c.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(c.asked, Count(TVN_SELCHANGINGW)) << c.what;
        EXPECT_EQ(c.menus, Count(TLN_CONTEXTMENU)) << c.what;
        EXPECT_EQ(a, Caret()) << c.what;
        EXPECT_FALSE(Selected(b)) << c.what;
    }
}

// The user leaves the window while a cell is being edited (another window comes to the front,
// the dialog is minimised): the edit ends committed, as any loss of the focus ends it, and the
// value is in the tree when the user comes back.
TEST_F(EdgeCasesTest, LeavingTheWindowWhileEditingCommitsTheEdit)
{
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_EDITLABELS);
    AddColumn(L"Šachta", 100);
    AddColumn(L"Hloubka", 80);
    tree->Send(TLM_SETCOLUMNEDIT, (1u << 8) | (1u << 11), 0);
    SetExStyle(TLX_CELLSELECT);
    const unsigned h = AddItem(L"Š1");
    SetCellText(h, 1, L"1.50");
    Activate();
    tree->Send(TLM_SELECTCELL, 1, static_cast<LParam>(h));
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Return);
    auto* field = qobject_cast<QLineEdit*>(tree->Editor());
    ASSERT_NE(nullptr, field);
    if (!field->hasFocus())
        GTEST_SKIP() << "the platform gives no keyboard focus";
    QTest::keyClicks(field, "2.35");
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QCoreApplication::processEvents();
    EXPECT_EQ(0u, Data()->uEditItem);
    EXPECT_FALSE(field->isVisible());
    const TreeListCell* cell = TreeListFindCell(Data(), h, 1);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(std::wstring(L"2.35"), std::wstring(cell->pText));
    Activate();
    EXPECT_EQ(h, Caret());
}

// An expanded parent with many children, scrolled to its last child with the caret there, is
// deleted by the page (a rebuild): the view comes back to the rows left, the bar follows, the
// keys and the wheel work on what is left, and a new child under the other root shows.
TEST_F(EdgeCasesTest, DeletingAnExpandedParentScrolledToItsEndLeavesAViewOfTheRowsLeft)
{
    const unsigned first = AddItem(L"první");
    const unsigned parent = AddItem(L"rodič");
    unsigned last = 0;
    for (int i = 0; i < 60; ++i)
        last = AddItem((L"dítě " + std::to_wstring(i)).c_str(), parent);
    tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(parent));
    Activate();
    Click(OnText(first));
    tree->Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(last));
    tree->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(last));
    View()->repaint();
    ASSERT_GT(tree->Data()->uTopRow, 40u);
    ASSERT_EQ(last, Caret());

    ASSERT_TRUE(tree->Send(TVM_DELETEITEM, 0, static_cast<LParam>(parent)));
    QCoreApplication::processEvents();
    View()->repaint();
    EXPECT_EQ(1u, tree->Data()->uRowCount);
    EXPECT_EQ(0u, tree->Data()->uTopRow);
    EXPECT_EQ(0u, Caret());
    EXPECT_EQ(0, tree->Send(TVM_GETSELECTEDCOUNT));
    QScrollBar* bar = tree->VerticalBar();
    EXPECT_FALSE(bar->isVisible() && bar->maximum() > 0) << "no rows to scroll to";

    QTest::keyClick(View(), Qt::Key_Down);
    EXPECT_EQ(first, Caret()) << "the key reaches the row left";
    Wheel(-240);
    EXPECT_EQ(0u, tree->Data()->uTopRow);
    const unsigned child = AddItem(L"nové", first);
    tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(first));
    View()->repaint();
    EXPECT_EQ(2u, tree->Data()->uRowCount);
    EXPECT_EQ(child, static_cast<unsigned>(tree->Send(TLM_GETROWITEM, 0, 1)));
}

} // namespace
} // namespace treelistwidgettest
