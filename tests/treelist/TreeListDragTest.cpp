// Item drag of the tree-list over the recording fake: a drag between rows that moves the item,
// the no-drop cursor over the item's own subtree, Ctrl for a drop onto an item, Escape, the
// silent end when the button is found released, and drags started by message.
#include "TreeListInputFixture.h"

#include <algorithm>

namespace treelisttest {
namespace {

class TreeListDragTest : public TreeListInputTest {
protected:
    // Rows: A, B (B1, B2, expanded), C, D.
    unsigned a = 0, b = 0, b1 = 0, b2 = 0, c = 0, dd = 0;
    void SetUp() override
    {
        TreeListInputTest::SetUp();
        window.SetStyle(window.style | TLS_DRAGITEMS);
        a = Add(0, L"A");
        b = Add(0, L"B");
        b1 = Add(b, L"B1");
        b2 = Add(b, L"B2");
        c = Add(0, L"C");
        dd = Add(0, L"D");
        Expand(b);
        for (unsigned h : {a, b, b1, b2, c, dd})
            Item(h)->iTextWidth = 30;
        Focus();
    }
    int RowTop(unsigned h) { return d->iHeaderHeight + TreeListDisplaySlot(d, h) * d->iRowHeight; }
    // Press on h and move far enough to start the drag.
    void Start(unsigned h)
    {
        const Point p = OnText(h);
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, Point{p.x + 6, p.y}, MK_LBUTTON);
        ASSERT_EQ(h, d->uDragItem);
    }
    std::string LastCursor()
    {
        for (auto it = window.log.rbegin(); it != window.log.rend(); ++it)
            if (it->rfind("SetCursor ", 0) == 0)
                return *it;
        return "";
    }
    const std::string hand = "SetCursor " + std::to_string(static_cast<int>(TreeListCursor::Hand));
    const std::string noDrop = "SetCursor " + std::to_string(static_cast<int>(TreeListCursor::No));
    const std::string arrow = "SetCursor " + std::to_string(static_cast<int>(TreeListCursor::Arrow));
};

TEST_F(TreeListDragTest, DragBetweenRowsMovesTheItemThere)
{
    Start(a);
    // Just above the top edge of D: the mark lies between C and D, before D.
    const Point between{20, RowTop(dd) - 2};
    Mouse(WM_MOUSEMOVE, between, MK_LBUTTON);
    EXPECT_EQ(dd, d->uDropItem);
    EXPECT_EQ(3, d->iDropHeight);
    EXPECT_EQ(hand, LastCursor());
    Mouse(WM_LBUTTONUP, between);
    EXPECT_EQ((std::vector<std::wstring>{L"B/0", L"B1/1", L"B2/1", L"C/0", L"A/0", L"D/0"}), TreeOrder());
    EXPECT_EQ(1, Count(TLN_ITEMSMOVED));
    EXPECT_EQ(0u, d->uDragItem);
    EXPECT_EQ(0u, d->uDropItem);
    EXPECT_FALSE(window.capture);
    EXPECT_EQ(0u, window.timers.count(TLT_AUTOSCROLL));
    EXPECT_EQ(arrow, LastCursor());
    EXPECT_EQ(0, Count(TLN_CLICK)) << "a drop is no click";
}

TEST_F(TreeListDragTest, OwnSubtreeShowsNoDropAndTheReleaseMovesNothing)
{
    Start(b);
    const Point onChild{20, RowTop(b2) + 2};
    Mouse(WM_MOUSEMOVE, onChild, MK_LBUTTON);
    EXPECT_EQ(noDrop, LastCursor());
    const auto before = TreeOrder();
    Mouse(WM_LBUTTONUP, onChild);
    EXPECT_EQ(before, TreeOrder());
    EXPECT_EQ(0, Count(TLN_ITEMSMOVED));
}

TEST_F(TreeListDragTest, CtrlTurnsTheMarkIntoAWholeRowAndDropsAsAChild)
{
    Start(dd);
    const Point onC{20, RowTop(c) + d->iRowHeight / 2 - 3};
    Mouse(WM_MOUSEMOVE, onC, MK_LBUTTON);
    EXPECT_EQ(3, d->iDropHeight);
    Mouse(WM_MOUSEMOVE, onC, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(c, d->uDropItem);
    EXPECT_EQ(d->iRowHeight, d->iDropHeight) << "the whole row";
    Mouse(WM_MOUSEMOVE, onC, MK_LBUTTON);
    EXPECT_EQ(3, d->iDropHeight) << "releasing Ctrl turns it back";

    // Ctrl pressed and let go as keys do the same.
    window.cursor = onC;
    window.keysDown[VK_CONTROL] = true;
    window.Send(WM_KEYDOWN, VK_CONTROL, 1);
    EXPECT_EQ(d->iRowHeight, d->iDropHeight);
    window.keysDown.clear();
    window.Send(WM_KEYUP, VK_CONTROL, 1);
    EXPECT_EQ(3, d->iDropHeight);

    Mouse(WM_MOUSEMOVE, onC, MK_LBUTTON | MK_CONTROL);
    Mouse(WM_LBUTTONUP, onC, MK_CONTROL);
    EXPECT_EQ((std::vector<std::wstring>{L"A/0", L"B/0", L"B1/1", L"B2/1", L"C/0", L"D/1"}), TreeOrder());
}

TEST_F(TreeListDragTest, DeeperRowThenHigherLevelPlacesTheMarkAfterTheDeeperRow)
{
    Start(a);
    // Lower half of B2 (the deeper row): the mark goes after B2.
    Mouse(WM_MOUSEMOVE, Point{20, RowTop(b2) + d->iRowHeight - 3}, MK_LBUTTON);
    EXPECT_EQ(b2, d->uDropItem);
    EXPECT_GT(d->iDropOffset, 0);
    // Upper half of C: before C.
    Mouse(WM_MOUSEMOVE, Point{20, RowTop(c) + 3}, MK_LBUTTON);
    EXPECT_EQ(c, d->uDropItem);
    EXPECT_EQ(0, d->iDropOffset);
}

TEST_F(TreeListDragTest, EscapeCancelsAndReportsWithTheOption)
{
    d->dwDragFlags = 0x80;
    Start(c);
    Mouse(WM_MOUSEMOVE, Point{20, RowTop(a) + 3}, MK_LBUTTON);
    window.Send(WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(0u, d->uDragItem);
    EXPECT_EQ(0u, d->uDropItem);
    EXPECT_FALSE(window.capture);
    const Notice* n = Last(TLN_ITEMSMOVED);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(0x5000001u, n->tree.action);
    EXPECT_EQ(c, n->tree.itemNew.hItem) << "the caret is the dragged item";
    Mouse(WM_LBUTTONUP, Point{20, RowTop(a) + 3});
    EXPECT_EQ((std::vector<std::wstring>{L"A/0", L"B/0", L"B1/1", L"B2/1", L"C/0", L"D/0"}), TreeOrder());
}

TEST_F(TreeListDragTest, RightClickCancelsButTogglesAnExpandButton)
{
    Start(c);
    const Point button = Find(b, TVHT_ONITEMBUTTON);
    ASSERT_GE(button.x, 0);
    Mouse(WM_RBUTTONDOWN, button, MK_LBUTTON | MK_RBUTTON);
    EXPECT_FALSE(Item(b)->uState & TVIS_EXPANDED);
    EXPECT_EQ(c, d->uDragItem);
    Mouse(WM_RBUTTONDOWN, OnText(a), MK_LBUTTON | MK_RBUTTON);
    EXPECT_EQ(0u, d->uDragItem);
}

TEST_F(TreeListDragTest, ButtonFoundReleasedEndsTheDragSilently)
{
    Start(a);
    Mouse(WM_MOUSEMOVE, Point{20, RowTop(dd) - 2}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, Point{20, RowTop(dd) - 2}, 0);
    EXPECT_EQ(0u, d->uDragItem);
    EXPECT_EQ(0u, d->uDropItem);
    EXPECT_EQ(0, Count(TLN_ITEMSMOVED));
    EXPECT_EQ(0u, window.timers.count(TLT_AUTOSCROLL));
}

TEST_F(TreeListDragTest, TheDraggedItemDeletedEndsTheDragAndItsHandleNextOwnerStays)
{
    Start(a);
    ASSERT_TRUE(window.Send(TVM_DELETEITEM, 0, static_cast<LParam>(a)));
    EXPECT_EQ(0u, d->uDragItem);
    EXPECT_FALSE(window.capture);
    EXPECT_EQ(0u, window.timers.count(TLT_AUTOSCROLL));
    unsigned again = 0;
    for (int i = 0; i < 64 && again != a; ++i)
        again = Add(0, L"N");
    ASSERT_EQ(a, again) << "the handle came round again";
    const auto before = TreeOrder();
    const Point between{20, RowTop(dd) - 2};
    Mouse(WM_MOUSEMOVE, between, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, between);
    EXPECT_EQ(before, TreeOrder());
    EXPECT_EQ(0, Count(TLN_ITEMSMOVED));
}

TEST_F(TreeListDragTest, DragStartedByMessageIgnoresPressesUntilTheRelease)
{
    window.cursor = OnText(a);
    EXPECT_EQ(1, window.Send(TLM_BEGINDRAG, 0, static_cast<LParam>(a)));
    EXPECT_EQ(0x80, d->bDragButtons) << "the left button is up";
    EXPECT_EQ(0, window.Send(TLM_BEGINDRAG, 0, 999)) << "no such item";
    const Point between{20, RowTop(dd) - 2};
    Mouse(WM_MOUSEMOVE, between, 0);
    EXPECT_EQ(a, d->uDragItem) << "a drag by message survives moves without a button";
    Mouse(WM_LBUTTONDOWN, between, MK_LBUTTON);
    EXPECT_EQ(a, d->uDragItem) << "the press in between is ignored";
    Mouse(WM_LBUTTONUP, between);
    EXPECT_EQ(0u, d->uDragItem);
    EXPECT_EQ((std::vector<std::wstring>{L"B/0", L"B1/1", L"B2/1", L"C/0", L"A/0", L"D/0"}), TreeOrder());
}

// Keys pressed while the mouse drags an item leave the caret and the selection alone: the
// release drops the item the user took, not the row an arrow key or a typed letter went to.
TEST_F(TreeListDragTest, KeysDuringADragLeaveTheDraggedItemDragged)
{
    struct Case {
        const char* name;
        unsigned key;
        wchar_t character;
    };
    const Case cases[] = {
        {"Down", VK_DOWN, 0},
        {"End", VK_END, 0},
        {"a letter", 0x43, L'c'},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        Click(a);
        ASSERT_EQ(a, d->uFocusItem);
        Start(a);
        const Point between{20, RowTop(dd) - 2};
        Mouse(WM_MOUSEMOVE, between, MK_LBUTTON);
        Key(k.key);
        if (k.character)
            Type(k.character);
        EXPECT_EQ(a, d->uFocusItem);
        EXPECT_EQ((std::vector<unsigned>{a}), SelectedItems());
        EXPECT_EQ(a, d->uDragItem) << "the drag goes on";
        EXPECT_EQ(0u, d->uEditItem);
        Mouse(WM_MOUSEMOVE, Point{between.x, between.y - 1}, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, Point{between.x, between.y - 1});
        EXPECT_EQ((std::vector<std::wstring>{L"B/0", L"B1/1", L"B2/1", L"C/0", L"A/0", L"D/0"}), TreeOrder());
    }
}

TEST_F(TreeListDragTest, DragOfSeveralSelectedItemsMovesThemInTreeOrder)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, TLX_MULTISELECT);
    Click(a);
    Click(c, MK_CONTROL);
    ASSERT_EQ((std::vector<unsigned>{a, c}), SelectedItems());
    const Point p = OnText(c);
    Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    EXPECT_EQ((std::vector<unsigned>{a, c}), SelectedItems()) << "the press keeps both for the drag";
    Mouse(WM_MOUSEMOVE, Point{p.x + 6, p.y}, MK_LBUTTON);
    ASSERT_EQ(c, d->uDragItem);
    const Point end{20, RowTop(dd) + d->iRowHeight - 2};  // lower half of the last row
    Mouse(WM_MOUSEMOVE, end, MK_LBUTTON);
    EXPECT_EQ(TVI_LAST, d->uDropItem);
    EXPECT_EQ(hand, LastCursor());
    Mouse(WM_LBUTTONUP, end);
    EXPECT_EQ((std::vector<std::wstring>{L"B/0", L"B1/1", L"B2/1", L"D/0", L"A/0", L"C/0"}), TreeOrder());
}

} // namespace
} // namespace treelisttest

namespace treelisttest {
namespace {

// A Ctrl-drop of several items onto a collapsed item expands it; a parent that fills it then
// with more items than the table held, one of them selected and refused by the drop (it has a
// child, the drop takes leaves only), ends the drop with that item left where it is.
TEST_F(TreeListDragTest, AnItemThatTheParentInsertsAndTheDropRefusesEndsTheDrop)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, TLX_MULTISELECT);
    window.Send(TLM_SETTING, 0x80000000u | 3, static_cast<LParam>(TLDRAG_LEAVESONLY));
    TvItem children;
    children.mask = TVIF_CHILDREN;
    children.hItem = dd;
    children.cChildren = 1;
    window.Send(TVM_SETITEMW, 0, &children);
    const unsigned tableAtStart = d->uItemTableSize;
    unsigned refused = 0;
    window.onNotify = [&](NmHdr& record) -> LResult {
        if (record.code != TVN_ITEMEXPANDINGW || refused != 0)
            return 0;
        for (unsigned i = 0; i <= tableAtStart; ++i)
            Add(dd, L"Přípojka");
        TvInsert request;
        request.hParent = dd;
        request.hInsertAfter = TVI_LAST;
        request.item.mask = TVIF_TEXT | TVIF_STATE;
        request.item.pszText = const_cast<wchar_t*>(L"Šachta");
        request.item.state = TVIS_SELECTED;
        request.item.stateMask = TVIS_SELECTED;
        refused = static_cast<unsigned>(window.Send(TVM_INSERTITEMW, 0, &request));
        Add(refused, L"Vpusť");
        return 0;
    };
    Click(a);
    Click(c, MK_CONTROL);
    ASSERT_EQ((std::vector<unsigned>{a, c}), SelectedItems());
    const Point p = OnText(c);
    Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, Point{p.x + 6, p.y}, MK_LBUTTON);
    ASSERT_EQ(c, d->uDragItem);
    const Point onD{20, RowTop(dd) + d->iRowHeight / 2 - 3};
    Mouse(WM_MOUSEMOVE, onD, MK_LBUTTON | MK_CONTROL);
    ASSERT_EQ(dd, d->uDropItem);
    Mouse(WM_LBUTTONUP, onD, MK_CONTROL);
    ASSERT_NE(0u, refused);
    EXPECT_GT(refused, tableAtStart);
    EXPECT_EQ(dd, Item(a)->uParent);
    EXPECT_EQ(dd, Item(c)->uParent);
    EXPECT_EQ(dd, Item(refused)->uParent);
    EXPECT_TRUE(Selected(refused));
    EXPECT_EQ(1, Count(TLN_ITEMSMOVED));
    EXPECT_EQ(0u, d->uDragItem);
}

} // namespace
} // namespace treelisttest
