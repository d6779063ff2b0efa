// Moving items of the tree-list: the four modes with their refusals, levels of moved
// subtrees, the rows afterwards, drops with the level rule, the drop mark and the insert mark.
#include "TreeListTreeFixture.h"

using namespace treelisttest;

namespace {

// A (expanded): A1 (with A1a), A2;  B (collapsed): B1;  C
class TreeListMove : public TreeListTreeTest {
protected:
    // Handles as Add returns them. The value 0 stands for no item throughout, so an empty link
    // such as uNextItem and an unset handle read alike.
    unsigned a = 0, a1 = 0, a1a = 0, a2 = 0, b = 0, b1 = 0, c = 0;

    void SetUp() override
    {
        // The base SetUp has to come first, since Add, Expand and window belong to the fixture it
        // prepares.
        TreeListTreeTest::SetUp();
        a = Add(0, L"A");
        a1 = Add(a, L"A1");
        a1a = Add(a1, L"A1a");
        a2 = Add(a, L"A2");
        b = Add(0, L"B");
        b1 = Add(b, L"B1");
        c = Add(0, L"C");
        // A and A1 are opened and B is left closed, so seven items give six rows: A, A1, A1a, A2,
        // B, C. Several row expectations below count on this.
        Expand(a);
        Expand(a1);
        // Drops what was recorded while the tree was built, so that Codes() and notices[0] speak
        // of the test's own steps.
        window.ClearRecords();
    }

    // The four move messages are consecutive, so the mode is simply added to the first: 0 places
    // before the target, 1 after it, 2 as its first child, 3 as its last child. The result is 2
    // for a move made, 1 for an item already in place and 0 for a refusal.
    LResult Move(unsigned h, std::uint32_t target, unsigned mode)
    {
        return window.Send(TLM_MOVEITEM0 + mode, target, static_cast<LParam>(h));
    }
    // Calls the drop routine directly, under the lock guard, instead of going through mouse
    // messages. The routine also depends on the drag fields of d (iDropOffset, dwDragFlags,
    // dwDragPos), so a test sets those before calling. The result is the number of items dropped,
    // without counting their descendants.
    unsigned Drop(std::uint32_t target, unsigned dragged, Dword keys)
    {
        TreeListLockGuard guard(d);
        return TreeListDrop(d, target, dragged, keys);
    }
    // The rows must be exactly the displayed items in tree order.
    void ExpectRowsConsistent()
    {
        // The expected rows are worked out from the links and expansion bits alone, without
        // reading uRow or pRowItems, so an error in the row table cannot hide itself.
        std::vector<unsigned> expected;
        for (unsigned h = d->uFirstRoot; h != 0;) {
            expected.push_back(h);
            const TreeListItem* item = Item(h);
            if (item->uFirstChild && (item->uState & TVIS_EXPANDED)) {
                h = item->uFirstChild;
                continue;
            }
            // With no open children to enter, climb until an item with a next sibling is found.
            // From A1a, which has none, the climb reaches A1 and goes on to A2; from C it runs out
            // of parents, h stays 0 and the outer loop ends.
            unsigned x = h;
            h = 0;
            while (x != 0) {
                if (Item(x)->uNextItem) {
                    h = Item(x)->uNextItem;
                    break;
                }
                x = Item(x)->uParent;
            }
        }
        // This has to be an assertion that stops the helper, because the loop below indexes
        // expected up to uRowCount.
        ASSERT_EQ(expected.size(), d->uRowCount);
        for (unsigned r = 0; r < d->uRowCount; ++r) {
            EXPECT_EQ(expected[r], d->pRowItems[r]) << "row " << r;
            // uRow counts from 1 while pRowItems counts from 0; a uRow of 0 is left free to mean
            // that the item is not displayed.
            EXPECT_EQ(r + 1, Item(expected[r])->uRow);
        }
    }
};

TEST_F(TreeListMove, TheFourModesPlaceTheItemAndItsSubtree)
{
    struct Case {
        const char* name;
        unsigned item;
        std::uint32_t target;
        unsigned mode;
        LResult result;
        // Texts with levels in tree order, as TreeOrder gives them. An empty list means that the
        // move must leave the order as it was.
        std::vector<std::wstring> order;
    };
    // The levels show that a subtree shifts as a whole: A1 moved before C goes from level 1 to 0
    // and its child A1a from 2 to 1. Target 0 and TVI_LAST both mean the end of the roots, and
    // TVI_ROOT with modes 2 and 3 means before the first and after the last root.
    const Case cases[] = {
        {"A1 before C", a1, c, 0, 2, {L"A/0", L"A2/1", L"B/0", L"B1/1", L"A1/0", L"A1a/1", L"C/0"}},
        {"A1 after C", a1, c, 1, 2, {L"A/0", L"A2/1", L"B/0", L"B1/1", L"C/0", L"A1/0", L"A1a/1"}},
        {"C first child of A1a", c, a1a, 2, 2,
         {L"A/0", L"A1/1", L"A1a/2", L"C/3", L"A2/1", L"B/0", L"B1/1"}},
        {"A last child of B", a, b, 3, 2, {L"B/0", L"B1/1", L"A/1", L"A1/2", L"A1a/3", L"A2/2", L"C/0"}},
        {"B to the end", b, 0, 0, 2, {L"A/0", L"A1/1", L"A1a/2", L"A2/1", L"C/0", L"B/0", L"B1/1"}},
        {"A2 to the end", a2, TVI_LAST, 1, 2,
         {L"A/0", L"A1/1", L"A1a/2", L"B/0", L"B1/1", L"C/0", L"A2/0"}},
        {"C before the first root", c, TVI_ROOT, 2, 2,
         {L"C/0", L"A/0", L"A1/1", L"A1a/2", L"A2/1", L"B/0", L"B1/1"}},
        {"A after the last root", a, TVI_ROOT, 3, 2,
         {L"B/0", L"B1/1", L"C/0", L"A/0", L"A1/1", L"A1a/2", L"A2/1"}},
        {"A onto its own grandchild", a, a1a, 3, 0, {}},
        {"A1 onto itself", a1, a1, 0, 1, {}},
        {"A1 already before A2", a1, a2, 0, 1, {}},
        {"A2 already after A1", a2, a1, 1, 1, {}},
        {"the last item to the end", c, 0, 0, 0, {}},
        {"a dead item", 999, c, 0, 0, {}},
        {"onto a dead target", a1, 999, 0, 0, {}},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.name);
        // Each case starts from a fresh tree. The table copied the handles before the loop, so it
        // stays valid only as long as rebuilding in the same order hands out the same handles
        // again. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        const std::vector<std::wstring> before = TreeOrder();
        EXPECT_EQ(run.result, Move(run.item, run.target, run.mode));
        EXPECT_EQ(run.order.empty() ? before : run.order, TreeOrder());
        ExpectRowsConsistent();
        // A move relinks items and must neither lose nor duplicate one, refused or not.
        EXPECT_EQ(7u, d->uItemCount);
    }
}

TEST_F(TreeListMove, TheLastRootWithChildrenMovesToTheEndInPlace)
{
    // The child makes the difference: without it the same call returns 0 in the table above, with
    // it the result is 2 although C remains the last root.
    Add(c, L"C1");
    EXPECT_EQ(2, Move(c, 0, 0));
    EXPECT_EQ(c, d->uLastRoot);
}

TEST_F(TreeListMove, LastChildOfACollapsedItemKeepsItCollapsed)
{
    EXPECT_EQ(2, Move(c, b, 3));
    EXPECT_EQ(c, Item(b)->uLastChild);
    EXPECT_EQ(b, Item(c)->uParent);
    EXPECT_FALSE(Item(b)->uState & TVIS_EXPANDED);
    EXPECT_EQ(0u, Item(c)->uRow) << "hidden under the collapsed item";
    // Five rows remain, A, A1, A1a, A2 and B, since C left the roots for a closed parent.
    ExpectRowsConsistent();
}

TEST_F(TreeListMove, AParentLeftWithoutChildrenLosesItsButton)
{
    // Makes sure the flag was set beforehand; otherwise its absence after the move would prove
    // nothing.
    ASSERT_TRUE(Item(b)->bFlags & TLF_HASCHILDREN);
    // B1 is the only child of B, so both child links of B must fall back to 0 together with the
    // flag.
    EXPECT_EQ(2, Move(b1, c, 1));
    EXPECT_FALSE(Item(b)->bFlags & TLF_HASCHILDREN);
    EXPECT_EQ(0u, Item(b)->uFirstChild);
    EXPECT_EQ(0u, Item(b)->uLastChild);
    EXPECT_EQ(b1, d->uLastRoot);
    ExpectRowsConsistent();
}

// A moved subtree keeps its own expansion wherever it goes: hidden under a collapsed item, and
// shown as it was when that item opens; a parent emptied by the moves and given a child again
// shows it by the expansion it kept. The rows follow every step.
TEST_F(TreeListMove, AMovedSubtreeKeepsItsExpansionAndTheRowsFollow)
{
    // A1 changes its parent from A to B but stays at level 1, so its subtree keeps its levels
    // while its rows vanish.
    EXPECT_EQ(2, Move(a1, b, 3));
    EXPECT_EQ(1u, Item(a1)->uLevel);
    EXPECT_EQ(2u, Item(a1a)->uLevel);
    EXPECT_TRUE(Item(a1)->uState & TVIS_EXPANDED);
    EXPECT_EQ(0u, Item(a1)->uRow) << "under the collapsed B";
    EXPECT_EQ(0u, Item(a1a)->uRow);
    ExpectRowsConsistent();
    // Opening B alone must bring back three rows, B1, A1 and A1a, because A1 still carries its own
    // expanded bit.
    Expand(b);
    EXPECT_NE(0u, Item(a1a)->uRow) << "A1 opens as it was";
    ExpectRowsConsistent();

    // A2 was the last child left to A. A loses its button here but keeps TVIS_EXPANDED, which the
    // next move relies on.
    EXPECT_EQ(2, Move(a2, c, 1));
    EXPECT_FALSE(Item(a)->bFlags & TLF_HASCHILDREN);
    ExpectRowsConsistent();
    EXPECT_EQ(2, Move(c, a, 3));
    EXPECT_TRUE(Item(a)->bFlags & TLF_HASCHILDREN);
    EXPECT_EQ(a, Item(c)->uParent);
    EXPECT_EQ((std::vector<std::wstring>{L"A/0", L"C/1", L"B/0", L"B1/1", L"A1/1", L"A1a/2", L"A2/0"}), TreeOrder());
    ExpectRowsConsistent();
    // Seven rows for seven items: C is displayed under A although A was not expanded again.
    EXPECT_EQ(7u, d->uRowCount);
}

TEST_F(TreeListMove, MovesAreRefusedWhileChangesAreLocked)
{
    d->bChangesLocked = 1;
    // C before A would be a real change on this tree, so the 0 comes from the lock and not from a
    // place already held.
    EXPECT_EQ(0, Move(c, a, 0));
    d->bChangesLocked = 0;
}

// ---------------------------------------------------------------------------------------
// Drops
// ---------------------------------------------------------------------------------------
TEST_F(TreeListMove, DroppingThreeSelectedItemsPlacesThemAfterTheTargetInTreeOrder)
{
    // The style is passed twice: wParam is the mask of bits to change and lParam their new values,
    // so the other extended styles stay as they are.
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, static_cast<LParam>(TLX_MULTISELECT));
    const unsigned d1 = Add(0, L"D");
    for (unsigned h : {a2, a1, c})  // selection order does not matter
        window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(h));
    ASSERT_EQ(3u, d->uSelectedCount);
    d->iDropOffset = 5;  // the lower half of the row: after the target
    window.ClearRecords();
    EXPECT_EQ(3u, Drop(d1, a1, 0));
    EXPECT_EQ((std::vector<std::wstring>{L"A/0", L"B/0", L"B1/1", L"D/0", L"A1/0", L"A1a/1", L"A2/0", L"C/0"}),
              TreeOrder());
    ASSERT_EQ((std::vector<int>{TLN_ITEMSMOVED}), Codes());
    const NmTreeView& notice = window.notices[0].tree;
    // The action packs three fields: the count in the low 24 bits, the placement mode in bits 24
    // and 25, the outcome in the top two. Here that makes 3 + (1 << 24) + (2 << 30), or
    // 0x81000003.
    EXPECT_EQ(3u, notice.action & 0xFFFFFF);
    EXPECT_EQ(1u, (notice.action >> 24) & 3) << "after";
    EXPECT_EQ(2u, notice.action >> 30) << "moved";
    EXPECT_EQ(d1, notice.itemOld.hItem);
    EXPECT_EQ(a1, notice.itemNew.hItem) << "the first selected item in tree order";
    // Handles run from 1 to the table size, and slots without an item are skipped. A move mark
    // left behind on any item would show here.
    for (unsigned h = 1; h <= d->uItemTableSize; ++h)
        if (Item(h)) {
            EXPECT_EQ(0, Item(h)->bMoveMark);
        }
    ExpectRowsConsistent();
}

TEST_F(TreeListMove, ControlMakesChildrenAndAnExpandedTargetShowsThem)
{
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(c));
    EXPECT_EQ(1u, Drop(b, c, MK_CONTROL));
    EXPECT_EQ(c, Item(b)->uLastChild);
    EXPECT_TRUE(Item(b)->uState & TVIS_EXPANDED) << "a drop opens a collapsed target";
    // Shift added to Ctrl picks the first child instead of the last, so C lands ahead of A1.
    EXPECT_EQ(1u, Drop(a, c, MK_CONTROL | MK_SHIFT));
    EXPECT_EQ(c, Item(a)->uFirstChild);
    d->dwDragFlags = TLDRAG_NOCTRLCHILD;
    d->iDropOffset = 0;
    EXPECT_EQ(1u, Drop(b, c, MK_CONTROL));
    EXPECT_EQ(c, Item(b)->uPrevItem) << "option 0x1: Ctrl does not make children";
    ExpectRowsConsistent();
}

TEST_F(TreeListMove, TheLevelRuleKeepsLevelAndParent)
{
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(a2));
    d->dwDragFlags = TLDRAG_KEEPPARENT;
    // B1 is at level 1 just like A2, so it is the different parent, not the level, that causes
    // this refusal.
    EXPECT_EQ(0u, Drop(b1, a2, 0)) << "onto a row of another parent";
    EXPECT_EQ(0u, Drop(a1, a2, MK_CONTROL)) << "as a child of A1 the level changes";
    EXPECT_EQ(1u, Drop(a1, a2, 0)) << "before its sibling";
    EXPECT_EQ(a2, Item(a)->uFirstChild);

    // Option 0x2 alone: dropping a level-1 item before B (level 0) looks for a place at its own
    // level above B: the row before B is A1a, whose branch ends with A1; A2 goes after A1.
    d->dwDragFlags = TLDRAG_KEEPLEVEL;
    // The trace above holds only if the previous drop left A2 first under A; otherwise the row
    // before B would be A2 and not A1a.
    ASSERT_EQ(a2, Item(a)->uFirstChild);
    EXPECT_EQ(1u, Drop(b, a2, 0));
    EXPECT_EQ(a2, Item(a1)->uNextItem) << "A2 goes after A1, at its own level";
    EXPECT_EQ(1u, Item(a2)->uLevel);
}

TEST_F(TreeListMove, OnlyLeavesAndNoFrozenRowsWhenAsked)
{
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(a1));
    d->dwDragFlags = TLDRAG_LEAVESONLY;
    EXPECT_EQ(0u, Drop(c, a1, 0)) << "A1 has a child";
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(c));
    d->dwDragFlags = TLDRAG_NOFROZEN;
    // The rows are A, A1, A1a, A2, so two frozen rows cover A and A1.
    d->uFrozenRows = 2;
    EXPECT_EQ(0u, Drop(a1, c, 0)) << "A1 stands in frozen row 2";
    EXPECT_EQ(1u, Drop(a2, c, 0)) << "A2 stands in row 4";
    EXPECT_EQ(c, Item(a2)->uPrevItem);
}

TEST_F(TreeListMove, ADropOutsideTheWindowIsReportedWhenAsked)
{
    d->dwDragFlags = TLDRAG_REPORTOUTSIDE;
    // The position packs y in the high word and x in the low word. Going through 16 bits turns -5
    // into 0xFFFB, giving 0xFFFB000A, a point above the window.
    d->dwDragPos = (static_cast<Dword>(static_cast<std::uint16_t>(-5)) << 16) | 10;
    EXPECT_EQ(0u, Drop(0, b, 0));
    ASSERT_EQ((std::vector<int>{TLN_ITEMSMOVED}), Codes());
    // The count is 1 with the separate bit 0x4000000 for outside, yet Drop returned 0 because
    // nothing moved in the tree.
    EXPECT_EQ(0x4000000u | 1u, window.notices[0].tree.action);
    EXPECT_EQ(b, window.notices[0].tree.itemNew.hItem);
    d->dwDragPos = (20u << 16) | 10;
    window.ClearRecords();
    EXPECT_EQ(0u, Drop(0, b, 0));
    EXPECT_TRUE(Codes().empty()) << "inside the window nothing is reported";
    d->dwDragFlags = TLDRAG_NOAFTERLAST;
    EXPECT_EQ(0u, Drop(TVI_LAST, b, 0));
    d->dwDragFlags = 0;
    window.ClearRecords();
    // A counts as one item although its three descendants travel with it.
    EXPECT_EQ(1u, Drop(TVI_LAST, a, 0));
    EXPECT_EQ(a, d->uLastRoot);
    // The notice names the place after the last row as the target.
    ASSERT_EQ((std::vector<int>{TLN_ITEMSMOVED}), Codes());
    EXPECT_EQ(TVI_LAST, window.notices[0].tree.itemOld.hItem);
    EXPECT_EQ(a, window.notices[0].tree.itemNew.hItem);
}

// The level rule that finds the dragged item itself as the place at its level leaves it there:
// the drop counts as one item already in place and is reported so.
TEST_F(TreeListMove, TheLevelRuleThatFindsTheDraggedItemLeavesItInPlace)
{
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(a2));
    d->dwDragFlags = TLDRAG_KEEPLEVEL;
    window.ClearRecords();
    const std::vector<std::wstring> before = TreeOrder();
    // The row before B is A2 itself.
    EXPECT_EQ(1u, Drop(b, a2, 0));
    EXPECT_EQ(before, TreeOrder());
    ASSERT_EQ((std::vector<int>{TLN_ITEMSMOVED}), Codes());
    // The value is 0x41000001. The outcome field is 1 here, against 2 for a drop that really moved
    // something.
    EXPECT_EQ(1u | (1u << 24) | (1u << 30), window.notices[0].tree.action) << "one item, after, already in place";
    EXPECT_EQ(a2, window.notices[0].tree.itemOld.hItem);
    EXPECT_EQ(a2, window.notices[0].tree.itemNew.hItem);
    ExpectRowsConsistent();
}

// ---------------------------------------------------------------------------------------
// Marks
// ---------------------------------------------------------------------------------------
TEST_F(TreeListMove, TheDropMarkStaysInsideItsRow)
{
    struct Case {
        int height, offset, storedHeight, storedOffset;
    };
    // With height 4 the offset is held to at most 15, so 16 and 30 both become 15. Heights 0 and
    // 25 are not accepted: 20 is stored instead and the offset given is replaced by 0.
    const Case cases[] = {
        {4, 30, 4, 15}, {4, 16, 4, 15}, {4, 15, 4, 15}, {4, 0, 4, 0}, {0, 7, 20, 0}, {25, 3, 20, 0},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(testing::Message() << "height " << run.height << " offset " << run.offset);
        {
            TreeListLockGuard guard(d);
            // Removing the mark first makes each case set it anew, not merely change the one left
            // by the case before.
            TreeListSetDropMark(d, 0, 0, 0);
            EXPECT_EQ(static_cast<LResult>(b), TreeListSetDropMark(d, b, run.height, run.offset));
        }
        EXPECT_EQ(b, d->uDropItem);
        EXPECT_EQ(run.storedHeight, d->iDropHeight);
        EXPECT_EQ(run.storedOffset, d->iDropOffset);
    }
    EXPECT_EQ(500u, window.timers[TLT_DROPHOVER]);
    EXPECT_EQ(0, window.Send(TLM_SETDROPMARK, 0, 0));
    EXPECT_EQ(0u, window.timers.count(TLT_DROPHOVER)) << "removing the mark stops the hover timer";
    // The message answers with the mark now in force, so the same answer to the next call shows
    // that the unknown handle left TVI_LAST standing.
    EXPECT_EQ(static_cast<LResult>(TVI_LAST), window.Send(TLM_SETDROPMARK, 4, static_cast<LParam>(TVI_LAST)));
    EXPECT_EQ(static_cast<LResult>(TVI_LAST), window.Send(TLM_SETDROPMARK, 4, static_cast<LParam>(0xFFFF0004)))
        << "other handles beyond the table are ignored";
}

TEST_F(TreeListMove, TheInsertMarkIsOnePlaceholderRowInTheMarkColour)
{
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 100));
    d->aColors[TLC_INSERTMARK] = 0x00FF00;
    // In this message wParam 1 puts the mark before the item and 0 puts it after. The answer is
    // the handle of the placeholder, which is a real item and raises the count from 7 to 8.
    const LResult first = window.Send(TVM_SETINSERTMARK, 1, static_cast<LParam>(a2));
    ASSERT_NE(0, first);
    const unsigned mark = static_cast<unsigned>(first);
    EXPECT_EQ(mark, Item(a1)->uNextItem) << "before A2";
    EXPECT_EQ(0x00FF00u, Item(mark)->crBack);
    EXPECT_TRUE(Item(mark)->bFlags & TLF_OWNBACKCOLOUR);
    // Column 1 has a cell of its own, so the colour must be there as well as on the item for the
    // bar to cover the whole row.
    ASSERT_NE(nullptr, TreeListFindCell(d, mark, 1));
    EXPECT_EQ(0x00FF00u, TreeListFindCell(d, mark, 1)->crBack);
    EXPECT_EQ(8u, d->uItemCount);

    const unsigned again = static_cast<unsigned>(window.Send(TVM_SETINSERTMARK, 1, static_cast<LParam>(a2)));
    EXPECT_EQ(8u, d->uItemCount) << "still one placeholder";
    // The new placeholder may or may not get the old handle. If it differs, the old one must be
    // dead; if it is the same, handle 0 is looked up instead, which gives null anyway.
    EXPECT_EQ(nullptr, Item(mark == again ? 0 : mark));
    EXPECT_EQ(again, Item(a1)->uNextItem);

    const unsigned after = static_cast<unsigned>(window.Send(TVM_SETINSERTMARK, 0, static_cast<LParam>(c)));
    EXPECT_EQ(after, d->uLastRoot) << "after C";
    InsertColumn(2, Column(LVCF_WIDTH, 50));
    ASSERT_NE(nullptr, TreeListFindCell(d, after, 2)) << "a later column gets a coloured cell too";
    EXPECT_EQ(0x00FF00u, TreeListFindCell(d, after, 2)->crBack);

    // Item 0 removes the mark: the placeholder is deleted, the count returns to 7, and the call
    // still answers with a nonzero value.
    EXPECT_NE(0, window.Send(TVM_SETINSERTMARK, 0, 0));
    EXPECT_EQ(7u, d->uItemCount);
    EXPECT_EQ(0u, d->uInsertMarkItem);
    EXPECT_EQ(0, window.Send(TVM_SETINSERTMARK, 0, static_cast<LParam>(999)));
    ExpectRowsConsistent();
}

} // namespace
