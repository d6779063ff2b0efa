// Selection of the tree-list: the caret with its notices and the parent's veto, multiple
// selection and runs, the focus mark, the highlight, single-expand, and parents that delete
// items while they handle a selection notice.
#include "TreeListTreeFixture.h"

#include <algorithm>

using namespace treelisttest;

namespace {

// Drives the selection of a tree-list through window messages, or through TreeListSelect where
// flags or the uncapped result matter, and compares the notices sent with the state left behind.
// SetUp builds the same expanded tree for each test, and tests clear the recorded notices right
// before the step they watch, so that index 0 is that step's first notice. Handlers in
// window.onNotify play the parent, which refuses a change or deletes items from inside a notice.
// The stored count and caret are then checked against the selected bits of the items.
class TreeListSelection : public TreeListTreeTest {
protected:
    // Handles are 0, meaning no item, until SetUp fills them. In tree order the items are A, A1,
    // A2, B, B1, C, E, F: eight in all, five of them roots.
    unsigned a = 0, a1 = 0, a2 = 0, b = 0, b1 = 0, c = 0, e = 0, f = 0;

    // Every item gets its own lParam, so a notice can be matched to its item by data as well as by
    // handle. The records are cleared last to keep notices from building the tree out of the
    // tests.
    void SetUp() override
    {
        TreeListTreeTest::SetUp();
        a = Add(0, L"A", 10);
        a1 = Add(a, L"A1", 11);
        a2 = Add(a, L"A2", 12);
        b = Add(0, L"B", 20);
        b1 = Add(b, L"B1", 21);
        c = Add(0, L"C", 30);
        e = Add(0, L"E", 40);
        f = Add(0, L"F", 50);
        Expand(a);
        Expand(b);
        window.ClearRecords();
    }

    LResult SelectCaret(unsigned h) { return window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(h)); }
    // The same bit is passed as mask and as value, so multiple selection is switched on and the
    // other extended styles stay as they were.
    void MultiSelect() { window.Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, static_cast<LParam>(TLX_MULTISELECT)); }
    // Calls the selection directly to pass flags and to see the result before the message handler
    // caps it. TreeListSelect is entered with the lock held, hence the guard.
    int Select(unsigned h, unsigned column, Dword flags)
    {
        TreeListLockGuard guard(d);
        return TreeListSelect(d, h, column, flags);
    }
    // Counts selected items one by one, independently of d->uSelectedCount, so that a drifting
    // count shows up. Handles run from 1 to uItemTableSize inclusive; after a deletion some are
    // dead, and Selected is asked about those too.
    unsigned SelectedCountByBits()
    {
        unsigned count = 0;
        for (unsigned h = 1; h <= d->uItemTableSize; ++h)
            if (Selected(h))
                ++count;
        return count;
    }
};

TEST_F(TreeListSelection, TheCaretMovesWithAPairOfNoticesCarryingOldAndNewItem)
{
    // A1 becomes the old caret first, so that the notices for B have an old item to report.
    ASSERT_EQ(1, SelectCaret(a1));
    window.ClearRecords();
    ASSERT_EQ(1, SelectCaret(b));

    ASSERT_EQ((std::vector<int>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}), Codes());
    const NmTreeView& changing = window.notices[0].tree;
    EXPECT_EQ(a1, changing.itemOld.hItem);
    EXPECT_EQ(11, changing.itemOld.lParam);
    EXPECT_EQ(b, changing.itemNew.hItem);
    EXPECT_EQ(20, changing.itemNew.lParam);
    EXPECT_EQ(0x801Cu, changing.itemNew.mask);
    // While the change is still being asked about, the count covers the old selection, A1 alone.
    EXPECT_EQ(1u, changing.uSelectedCount);
    EXPECT_EQ(0u, window.notices[0].lockDepth) << "notices go out unlocked";
    const NmTreeView& changed = window.notices[1].tree;
    // The changed notice comes after the switch, so the state it carries for B already has the
    // selected bit.
    EXPECT_TRUE(changed.itemNew.state & TVIS_SELECTED);
    EXPECT_EQ(b, d->uFocusItem);
    EXPECT_FALSE(Selected(a1));
    EXPECT_TRUE(Selected(b));
    EXPECT_EQ(1u, d->uSelectedCount);
    EXPECT_EQ(b, static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

TEST_F(TreeListSelection, SelectingTheCaretAgainInSingleModeSendsNothing)
{
    SelectCaret(c);
    // The first selection's own notices are dropped here; an empty list below therefore speaks for
    // the second call alone.
    window.ClearRecords();
    EXPECT_EQ(1, SelectCaret(c));
    EXPECT_TRUE(Codes().empty());
}

TEST_F(TreeListSelection, AParentThatRefusesTheChangeKeepsCaretSelectionAndCount)
{
    SelectCaret(a);
    // Installed only after A is selected, because this handler would refuse that selection as
    // well. A nonzero answer to the changing notice is the veto.
    window.onNotify = [](NmHdr& header) -> LResult { return header.code == TVN_SELCHANGINGW ? 1 : 0; };
    window.ClearRecords();
    EXPECT_EQ(0, SelectCaret(c));
    // A refused change ends with the question: no changed notice may follow it.
    EXPECT_EQ((std::vector<int>{TVN_SELCHANGINGW}), Codes());
    EXPECT_EQ(a, d->uFocusItem);
    EXPECT_TRUE(Selected(a));
    EXPECT_FALSE(Selected(c));
    EXPECT_EQ(1u, d->uSelectedCount);
}

TEST_F(TreeListSelection, SelectCellTakesTheColumnOnlyWithCellSelection)
{
    // Three columns make 2 the highest valid index and 3 the first invalid one, which is tried at
    // the end.
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 100));
    InsertColumn(2, Column(LVCF_WIDTH, 100));
    // The column is dropped but the item is still selected, so the call succeeds.
    EXPECT_EQ(1, window.Send(TLM_SELECTCELL, 2, static_cast<LParam>(b)));
    EXPECT_EQ(b, d->uFocusItem);
    EXPECT_EQ(0u, d->uFocusColumn) << "without cell selection the caret stays in column 0";

    window.Send(TVM_SETEXTENDEDSTYLE, TLX_CELLSELECT, static_cast<LParam>(TLX_CELLSELECT));
    window.ClearRecords();
    // B already holds the caret, in column 0. With cell selection a move from column 0 to column 2
    // of the same item counts as a change and sends both notices.
    EXPECT_EQ(1, window.Send(TLM_SELECTCELL, 2, static_cast<LParam>(b)));
    EXPECT_EQ(2u, d->uFocusColumn);
    EXPECT_EQ(13 /*focused column*/, TVGN_FOCUSCOLUMN);
    // For this code the answer is a column index, not an item handle.
    EXPECT_EQ(2, window.Send(TVM_GETNEXTITEM, TVGN_FOCUSCOLUMN, 0));
    ASSERT_EQ((std::vector<int>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}), Codes());
    EXPECT_EQ(2, window.notices[0].tree.itemNew.cChildren) << "the column travels in cChildren";
    EXPECT_NE(nullptr, TreeListFindCell(d, b, 2)) << "the caret cell exists";
    EXPECT_EQ(0, window.Send(TLM_SELECTCELL, 3, static_cast<LParam>(b))) << "no such column";
    EXPECT_EQ(0, window.Send(TLM_SELECTCELL, 0, static_cast<LParam>(999))) << "no such item";
}

// The new caret is asked about first; then every selected item gets its pair of notices,
// and the new caret its changed notice.
TEST_F(TreeListSelection, WithDeselectOthersEverySelectedItemGetsItsPairOfNoticesAfterTheNewCaretIsAsked)
{
    MultiSelect();
    ASSERT_EQ(1, window.Send(TLM_SELECTCHILDREN, 0, static_cast<LParam>(b)));  // B, C, E, F
    SelectCaret(a);                                                            // A joins them
    ASSERT_EQ(5u, d->uSelectedCount);
    window.ClearRecords();

    // A Shift click's reason (mouse, Shift) reaches the parent with every pair of notices.
    EXPECT_EQ(1, Select(a1, 0, TLSEL_DESELECTOTHERS | TLSEL_FORCENOTIFY | 0x1));
    const std::vector<int> codes = Codes();
    ASSERT_EQ(12u, codes.size());
    EXPECT_EQ(TVN_SELCHANGINGW, codes[0]);
    EXPECT_EQ(a1, window.notices[0].tree.itemNew.hItem);
    EXPECT_EQ(a, window.notices[0].tree.itemOld.hItem);
    // Steps through indexes 1, 3, 5, 7 and 9, the starts of the five pairs; index 11 is left for
    // the new caret.
    for (std::size_t i = 1; i < 11; i += 2) {
        EXPECT_EQ(TVN_SELCHANGINGW, codes[i]);
        EXPECT_EQ(TVN_SELCHANGEDW, codes[i + 1]);
    }
    // TLSEL_DESELECTOTHERS is missing from the expected action: it steers the call but is not
    // handed on to the parent as a reason.
    for (const Notice& notice : window.notices)
        EXPECT_EQ(TLSEL_FORCENOTIFY | 0x1, notice.tree.action) << notice.code;
    EXPECT_EQ(f, window.notices[1].tree.itemNew.hItem) << "from the highest handle down";
    EXPECT_EQ(TVN_SELCHANGEDW, codes[11]);
    EXPECT_EQ(a1, window.notices[11].tree.itemNew.hItem);
    EXPECT_EQ(1u, d->uSelectedCount);
    // Checked beside the stored count, because a wrong bit and a right count would otherwise pass.
    EXPECT_EQ(1u, SelectedCountByBits());
    EXPECT_TRUE(Selected(a1));
}

// The parent is asked about the new caret before anything is deselected: a refusal leaves
// every selected item selected, and the parent is asked once.
TEST_F(TreeListSelection, WithDeselectOthersARefusalOfTheNewCaretKeepsTheSelection)
{
    MultiSelect();
    // In multiple selection each new caret joins the earlier ones, so A, C and E end up selected
    // with the caret on E.
    SelectCaret(a);
    SelectCaret(c);
    SelectCaret(e);
    ASSERT_EQ(3u, d->uSelectedCount);
    // Only B is refused. Had the control begun by deselecting A, C or E, those changes would have
    // been allowed and would show in the checks below.
    window.onNotify = [&](NmHdr& header) -> LResult {
        auto& record = reinterpret_cast<NmTreeView&>(header);
        return header.code == TVN_SELCHANGINGW && record.itemNew.hItem == b ? 1 : 0;
    };
    window.ClearRecords();
    EXPECT_EQ(0, Select(b, 0, TLSEL_DESELECTOTHERS));
    ASSERT_EQ((std::vector<int>{TVN_SELCHANGINGW}), Codes());
    // The old caret is named here because it is about to lose its selection; a plain multiple
    // selection reports 0 instead.
    EXPECT_EQ(e, window.notices[0].tree.itemOld.hItem);
    EXPECT_EQ(b, window.notices[0].tree.itemNew.hItem);
    EXPECT_TRUE(Selected(a));
    EXPECT_TRUE(Selected(c));
    EXPECT_TRUE(Selected(e));
    EXPECT_FALSE(Selected(b));
    EXPECT_EQ(3u, d->uSelectedCount);
    EXPECT_EQ(e, d->uFocusItem);
}

TEST_F(TreeListSelection, MultiSelectKeepsTheOldCaretSelectedAndHidesItFromTheNotices)
{
    MultiSelect();
    SelectCaret(a);
    window.ClearRecords();
    EXPECT_EQ(1, SelectCaret(c));
    // A stays selected, so there is no item losing its selection to report, and itemOld is empty.
    EXPECT_EQ(0u, window.notices[0].tree.itemOld.hItem);
    EXPECT_TRUE(Selected(a));
    EXPECT_TRUE(Selected(c));
    EXPECT_EQ(2u, d->uSelectedCount);
    EXPECT_EQ(c, d->uFocusItem);
}

struct RunCase {
    const char* name;
    // Sent as the wParam of TLM_SELECTCHILDREN: bit 1 includes descendants, bit 2 deselects
    // instead of selecting, and 3 does both.
    unsigned flags;
    // The handle sent is the first item of the run, not the parent of it. TVI_ROOT starts at the
    // first root.
    bool startAtB;
    std::vector<std::wstring> selected;
};

TEST_F(TreeListSelection, RunsSelectAndDeselectFollowingSiblingsAndOptionallyDescendants)
{
    // Without bit 1 a run from B takes B, C, E and F and passes over B1, although B is expanded. A
    // lies before the start and is left out of both runs from B.
    const RunCase cases[] = {
        {"siblings from B", 0, true, {L"B", L"C", L"E", L"F"}},
        {"with descendants from B", 1, true, {L"B", L"B1", L"C", L"E", L"F"}},
        {"all roots", 0, false, {L"A", L"B", L"C", L"E", L"F"}},
        {"whole tree", 1, false, {L"A", L"A1", L"A2", L"B", L"B1", L"C", L"E", L"F"}},
    };
    MultiSelect();
    for (const RunCase& run : cases) {
        SCOPED_TRACE(run.name);
        // 3 deselects with descendants, so that no item selected by the previous case is left to
        // be counted in this one.
        window.Send(TLM_SELECTCHILDREN, 3, static_cast<LParam>(TVI_ROOT));  // clear everything
        ASSERT_EQ(0u, d->uSelectedCount);
        EXPECT_EQ(1, window.Send(TLM_SELECTCHILDREN, run.flags,
                                 static_cast<LParam>(run.startAtB ? b : TVI_ROOT)));
        std::vector<std::wstring> selected;
        // Collecting in tree order lets the two lists be compared directly, whatever order the run
        // selected in.
        for (unsigned h = d->uFirstRoot; h != 0; h = TreeListNextInTree(d, h))
            if (Selected(h))
                selected.emplace_back(Item(h)->pText);
        EXPECT_EQ(run.selected, selected);
        EXPECT_EQ(run.selected.size(), d->uSelectedCount);
    }
    // Deselecting a run from B keeps A.
    window.Send(TLM_SELECTCHILDREN, 2, static_cast<LParam>(b));
    EXPECT_TRUE(Selected(a));
    EXPECT_FALSE(Selected(b));
    EXPECT_FALSE(Selected(f));
}

TEST_F(TreeListSelection, RunsNeedMultiSelectAndALiveItem)
{
    // The item is valid here, so the failure comes from single mode alone; below, the mode is
    // right and only the handle is dead.
    EXPECT_EQ(0, window.Send(TLM_SELECTCHILDREN, 0, static_cast<LParam>(a)));
    MultiSelect();
    EXPECT_EQ(0, window.Send(TLM_SELECTCHILDREN, 0, static_cast<LParam>(777)));
    EXPECT_EQ(0u, d->uSelectedCount);
}

TEST_F(TreeListSelection, ARunSkipsTheItemsTheParentRefuses)
{
    MultiSelect();
    const unsigned refused = c;
    window.onNotify = [refused](NmHdr& header) -> LResult {
        auto& record = reinterpret_cast<NmTreeView&>(header);
        return header.code == TVN_SELCHANGINGW && record.itemNew.hItem == refused ? 1 : 0;
    };
    // The run covers A, B, C, E and F. Refusing C costs just that item: the run goes on to E and
    // F, and 5 - 1 = 4 remain selected.
    window.Send(TLM_SELECTCHILDREN, 0, static_cast<LParam>(a));
    EXPECT_TRUE(Selected(a));
    EXPECT_TRUE(Selected(b));
    EXPECT_FALSE(Selected(c));
    EXPECT_TRUE(Selected(f));
    EXPECT_EQ(4u, d->uSelectedCount);
}

// A parent that deletes the item inside a selection notice: the control stays consistent.
struct DeletionCase {
    const char* name;
    // The notice during which the parent deletes the item.
    int code;
    bool deleteNew;  // else the old caret
    // What the caret selection returns to its caller.
    LResult result;
    char caret;  // afterwards: 'o' the old caret, 'n' the new item, 0 none
};

TEST_F(TreeListSelection, AParentDeletingAnItemInsideASelectionNoticeLeavesTheControlConsistent)
{
    // Deleting the new item while being asked cancels the move: result 0, caret stays. Deleting it
    // in the changed notice comes too late to cancel, so the result is 1 but no caret is left.
    // Losing the old caret does not stop the move to the new item.
    const DeletionCase cases[] = {
        {"new item in changing", TVN_SELCHANGINGW, true, 0, 'o'},
        {"new item in changed", TVN_SELCHANGEDW, true, 1, 0},
        {"old caret in changing", TVN_SELCHANGINGW, false, 1, 'n'},
    };
    for (const DeletionCase& run : cases) {
        SCOPED_TRACE(run.name);
        // Each case starts from an empty tree, which also drops the items built in SetUp.
        window.Send(TVM_DELETEITEM, 0, static_cast<LParam>(TVI_ROOT));
        window.onNotify = nullptr;
        const unsigned oldCaret = Add(0, L"old");
        const unsigned newItem = Add(0, L"new");
        // An expanded child means that deleting the new item takes two rows away, so stale entries
        // in the row table would be noticed.
        Add(newItem, L"child");
        Expand(newItem);
        ASSERT_EQ(1, SelectCaret(oldCaret));
        const unsigned victim = run.deleteNew ? newItem : oldCaret;
        bool deleted = false;
        window.onNotify = [&](NmHdr& header) -> LResult {
            // The flag is set before the message is sent, so a selection notice raised by the
            // deletion itself does not delete a second time.
            if (header.code == run.code && !deleted) {
                deleted = true;
                window.Send(TVM_DELETEITEM, 0, static_cast<LParam>(victim));
            }
            return 0;
        };
        EXPECT_EQ(run.result, SelectCaret(newItem));
        EXPECT_TRUE(deleted);
        EXPECT_EQ(nullptr, Item(victim));
        EXPECT_EQ(SelectedCountByBits(), d->uSelectedCount);
        EXPECT_EQ(run.caret == 'o' ? oldCaret : run.caret == 'n' ? newItem : 0u, d->uFocusItem);
        // The displayed rows must name live items only; a row still holding the victim's handle
        // would give null here.
        for (unsigned r = 0; r < d->uRowCount; ++r)
            EXPECT_NE(nullptr, Item(d->pRowItems[r])) << "row " << r;
        // The handler refers to locals of this pass, so it has to go before they do.
        window.onNotify = nullptr;
        // One root survives in each case, and selecting it shows that the control still works
        // after the deletion.
        EXPECT_EQ(1, window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(d->uFirstRoot)));
    }
}

TEST_F(TreeListSelection, AParentDeletingItemsWhileAMultiSelectionIsClearedLeavesAConsistentCount)
{
    MultiSelect();
    window.Send(TLM_SELECTCHILDREN, 1, static_cast<LParam>(TVI_ROOT));
    ASSERT_EQ(8u, d->uSelectedCount);
    int toggles = 0;
    window.onNotify = [&](NmHdr& header) -> LResult {
        // Only changed notices are counted, and the test for exactly 2 holds once, so notices
        // raised by the deletion cannot trigger it again. The second one falls in the middle of
        // clearing eight items.
        if (header.code == TVN_SELCHANGEDW && ++toggles == 2)
            window.Send(TVM_DELETEITEM, 0, static_cast<LParam>(a));  // A with its children
        return 0;
    };
    Select(c, 0, TLSEL_DESELECTOTHERS);
    EXPECT_EQ(nullptr, Item(a));
    // A, A1 and A2 were selected when the clearing began. Each must leave the count once, either
    // by deselection or by deletion, never by both.
    EXPECT_EQ(SelectedCountByBits(), d->uSelectedCount);
    EXPECT_EQ(1u, d->uSelectedCount);
    EXPECT_TRUE(Selected(c));
}

TEST_F(TreeListSelection, ACountedSelectionThatTheParentDeletesInTheChangedNoticeLeavesNoCount)
{
    MultiSelect();
    window.onNotify = [&](NmHdr& header) -> LResult {
        auto& record = reinterpret_cast<NmTreeView&>(header);
        // E is the first item of the run and is deleted right after it was selected, while the run
        // still has F to reach.
        if (header.code == TVN_SELCHANGEDW && record.itemNew.hItem == e) {
            EXPECT_EQ(1u, static_cast<unsigned>(window.Send(TVM_GETSELECTEDCOUNT)))
                << "the count follows the bit while the notice is out";
            window.Send(TVM_DELETEITEM, 0, static_cast<LParam>(e));
        }
        return 0;
    };
    // The run has to get on to F although the item it was standing on no longer exists.
    EXPECT_EQ(1, window.Send(TLM_SELECTCHILDREN, 0, static_cast<LParam>(e)));
    EXPECT_EQ(nullptr, Item(e));
    EXPECT_TRUE(Selected(f));
    EXPECT_EQ(1u, d->uSelectedCount) << "F only";
    EXPECT_EQ(SelectedCountByBits(), d->uSelectedCount);
}

TEST_F(TreeListSelection, SingleExpandCollapsesTheOldBranchAndExpandsTheNewOneUnlessTheParentSaysNo)
{
    // Single-expand is a creation style here, so the control is made anew; the handles from SetUp
    // must not be used below.
    window.Destroy();
    CreateControl(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_SINGLEEXPAND);
    const unsigned x = Add(0, L"X");
    const unsigned x1 = Add(x, L"X1");
    const unsigned y = Add(0, L"Y");
    const unsigned y1 = Add(y, L"Y1");
    window.Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(x));
    ASSERT_TRUE(Item(x)->uState & TVIS_EXPANDED);
    // The caret inside X makes X the old branch, the one to be collapsed when the caret leaves it.
    SelectCaret(x1);
    {
        TreeListLockGuard guard(d);
        // The direct call shows 2, a result that differs from plain success and that the message
        // hides.
        ASSERT_EQ(2, TreeListSelect(d, y1, 0, 0));
    }
    // y1 is hidden but still a live item; selection reaches it and opens its branch.
    EXPECT_FALSE(Item(x)->uState & TVIS_EXPANDED);
    EXPECT_TRUE(Item(y)->uState & TVIS_EXPANDED);
    EXPECT_EQ(1, SelectCaret(x1)) << "TVM_SELECTITEM caps the result at 1";

    // 3 combines answer 1, leave the old branch, with answer 2, leave the new one. It concerns
    // expansion alone; the caret still moves.
    window.onNotify = [](NmHdr& header) -> LResult { return header.code == TVN_SINGLEEXPAND ? 3 : 0; };
    EXPECT_EQ(1, SelectCaret(y1));
    EXPECT_TRUE(Item(x)->uState & TVIS_EXPANDED) << "answer 1 leaves the old branch";
    EXPECT_EQ(y1, d->uFocusItem);
}

TEST_F(TreeListSelection, TheFocusMarkMovesTheCaretOnlyOntoSelectedItems)
{
    MultiSelect();
    SelectCaret(a);
    SelectCaret(b);  // A and B selected, caret on B
    window.ClearRecords();
    // C is not selected, so the mark and the caret part here: the mark goes to C and the caret
    // stays on B.
    EXPECT_EQ(1, window.Send(TLM_SETMARK, 0, static_cast<LParam>(c)));
    EXPECT_EQ(c, d->uMarkItem);
    EXPECT_TRUE(Item(c)->bFlags & TLF_FOCUSMARK);
    EXPECT_EQ(b, d->uFocusItem) << "an unselected item leaves the caret";
    EXPECT_EQ(1, d->bMarkByOwner);

    // A is still selected from the start, so this time the caret follows the mark, and C loses its
    // flag because there is one mark.
    EXPECT_EQ(1, window.Send(TLM_SETMARK, 0, static_cast<LParam>(a)));
    EXPECT_FALSE(Item(c)->bFlags & TLF_FOCUSMARK);
    EXPECT_EQ(a, d->uFocusItem) << "a selected item takes the caret";
    EXPECT_TRUE(Codes().empty()) << "without notices";
    EXPECT_EQ(a, static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, 15, 0)));

    // Handle 0 is a valid request that removes the mark and succeeds, unlike the dead handle 555,
    // which returns 0.
    EXPECT_EQ(1, window.Send(TLM_SETMARK, 0, 0));
    EXPECT_EQ(0u, d->uMarkItem);
    EXPECT_FALSE(Item(a)->bFlags & TLF_FOCUSMARK);
    EXPECT_EQ(0, window.Send(TLM_SETMARK, 0, static_cast<LParam>(555)));
}

TEST_F(TreeListSelection, TheFocusMarkInSingleModeSelects)
{
    // No multiple selection is switched on, so marking an unselected item selects it instead of
    // leaving the caret behind.
    EXPECT_EQ(1, window.Send(TLM_SETMARK, 0, static_cast<LParam>(e)));
    EXPECT_EQ(e, d->uFocusItem);
    EXPECT_TRUE(Selected(e));
}

TEST_F(TreeListSelection, HighlightIsSetMovedAndRemoved)
{
    EXPECT_EQ(1, window.Send(TVM_SELECTITEM, TVGN_DROPHILITE, static_cast<LParam>(b)));
    EXPECT_TRUE(Item(b)->bFlags & TLF_HIGHLIGHT);
    EXPECT_EQ(b, static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)));
    // Setting the highlight also asks for a notice when the mouse leaves the window.
    EXPECT_NE(std::find(window.log.begin(), window.log.end(), "TrackMouseLeave"), window.log.end());

    // The second message works on the same single highlight, so B must lose the flag as C gains
    // it.
    EXPECT_EQ(1, window.Send(TLM_SETHIGHLIGHT, 0, static_cast<LParam>(c)));
    EXPECT_FALSE(Item(b)->bFlags & TLF_HIGHLIGHT);
    EXPECT_TRUE(Item(c)->bFlags & TLF_HIGHLIGHT);

    EXPECT_EQ(1, window.Send(TVM_SELECTITEM, TVGN_DROPHILITE, 0));
    EXPECT_FALSE(Item(c)->bFlags & TLF_HIGHLIGHT);
    EXPECT_EQ(0u, d->uHighlightItem);
    EXPECT_EQ(0, window.Send(TLM_SETHIGHLIGHT, 0, static_cast<LParam>(0x7FFF)));
}

TEST_F(TreeListSelection, NextSelectedWalksTheTreeInOrder)
{
    MultiSelect();
    SelectCaret(a2);
    SelectCaret(b1);
    SelectCaret(e);
    // TVI_ROOT starts the search at the top: A and A1 are passed over and A2 is the first hit. The
    // later calls begin after the given item, so an item never finds itself.
    EXPECT_EQ(a2, static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, TVGN_NEXTSELECTED, static_cast<LParam>(TVI_ROOT))));
    EXPECT_EQ(b1, static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, TVGN_NEXTSELECTED, static_cast<LParam>(a2))));
    EXPECT_EQ(e, static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, TVGN_NEXTSELECTED, static_cast<LParam>(b1))));
    // F follows E but is not selected, so the walk ends with 0.
    EXPECT_EQ(0, window.Send(TVM_GETNEXTITEM, TVGN_NEXTSELECTED, static_cast<LParam>(e)));
    EXPECT_EQ(a2, static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, 17, static_cast<LParam>(a))));
    EXPECT_EQ(0, window.Send(TVM_GETNEXTITEM, 17, static_cast<LParam>(c))) << "no children";
}

} // namespace
