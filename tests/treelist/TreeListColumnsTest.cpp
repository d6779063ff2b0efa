// Columns of the tree-list: insertion with the header, deletion, display order, positions,
// spans, and the exact sharing of width changes among weighted columns.
#include "TreeListTreeFixture.h"

#include <algorithm>
#include <numeric>

using namespace treelisttest;

namespace {

// Exercises the tree-list's columns by sending messages to a control window and then reading the
// control's own data through d, so both the answers and the stored state are checked.
// InsertColumn, TLM_DELETECOLUMN and TLM_SETCOLUMNORDER change three linked views that must agree:
// the column records, the display order in aOrder and bNextColumn, and the left edges in aColumnX.
// The width tests set the client width first, insert columns, take a Widths() snapshot, resize,
// and compare with Diff(). That order matters, because the weighted columns fill whatever client
// width is known when they are inserted.
class TreeListColumns : public TreeListTreeTest {
protected:
    // Reads iWidth, the width a column wants, and not iRealWidth, the width it shows. The two
    // differ while a minimum is in force, so sharing has to be measured on iWidth.
    std::vector<int> Widths()
    {
        std::vector<int> widths;
        for (unsigned c = 0; c < d->uColumnCount; ++c)
            widths.push_back(d->aColumns[c].iWidth);
        return widths;
    }
    // Compares by column index, so no column may be inserted or deleted between the snapshot and
    // this call. An entry without a partner in the snapshot would keep its full width instead of a
    // difference.
    std::vector<int> Diff(const std::vector<int>& before)
    {
        std::vector<int> after = Widths();
        for (std::size_t i = 0; i < after.size() && i < before.size(); ++i)
            after[i] -= before[i];
        return after;
    }
    // What WM_SIZE does with a new client width: the change goes to the weighted columns.
    void Resize(int width)
    {
        // The sharing functions are called directly here and not through a message, so the lock
        // has to be taken by hand.
        TreeListLockGuard guard(d);
        // The change must be computed before iClientWidth is overwritten, or it would come out as
        // zero.
        const int change = width - d->iClientWidth;
        d->iClientWidth = width;
        TreeListShareWidth(d, change);
        // Positions are sums of widths, so they are computed after the widths have been shared
        // out.
        TreeListComputeColumnX(d);
    }
    // A column inserted with LVCF_SUBITEM and no LVCF_WIDTH is a weighted one: the value passed is
    // its weight, not a width in pixels.
    LvColumn Weighted(int weight)
    {
        LvColumn column = Column(LVCF_SUBITEM, weight);
        return column;
    }
    // The count is passed apart from the vector so that a test can send a count that does not
    // match the columns. The order is taken by value because the message needs a pointer to
    // writable data.
    int SetOrder(std::vector<int> order, WParam count)
    {
        return static_cast<int>(window.Send(TLM_SETCOLUMNORDER, count, order.data()));
    }
};

TEST_F(TreeListColumns, TheFirstColumnCreatesTheHeaderAndMovesTheRowsDown)
{
    // Set before the first insertion, because the header takes its height from this metric when it
    // is created.
    window.metrics[SM_CYHSCROLL] = 17;
    EXPECT_EQ(0, window.Send(TLM_GETHEADER));
    EXPECT_EQ(0, InsertColumn(0, Column(LVCF_WIDTH, 120, L"Název")));
    const WindowHandle header = static_cast<WindowHandle>(window.Send(TLM_GETHEADER));
    ASSERT_NE(0u, header);
    EXPECT_EQ(17, d->iHeaderHeight);
    EXPECT_EQ(1, window.Send(TLM_GETCOLUMNCOUNT));
    ASSERT_NE(nullptr, window.Header());
    ASSERT_EQ(1u, window.Header()->items.size());
    EXPECT_EQ(L"Název", window.Header()->items[0].text);
    EXPECT_EQ(120, window.Header()->items[0].cxy);
    const unsigned h = Add(0, L"row");
    // TVM_GETITEMRECT reads the item handle from the start of the rectangle and then overwrites it
    // with the result, so the handle goes in as left.
    Rect rect{static_cast<int>(h), 0, 0, 0};
    ASSERT_EQ(1, window.Send(TVM_GETITEMRECT, 0, &rect));
    EXPECT_EQ(17, rect.top) << "the rows start below the header";
}

TEST_F(TreeListColumns, WithoutHeaderStyleTheHeaderExistsWithHeightZero)
{
    // The first parameter selects the style bits to change and the second gives their new values,
    // so passing the same bit twice switches it on and leaves the others alone.
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_NOHEADER, static_cast<LParam>(TLX_NOHEADER));
    EXPECT_EQ(0, InsertColumn(0, Column(LVCF_WIDTH, 120)));
    EXPECT_NE(0, window.Send(TLM_GETHEADER));
    EXPECT_EQ(0, d->iHeaderHeight);
}

TEST_F(TreeListColumns, TheThirtyThirdColumnIsRefused)
{
    for (unsigned c = 0; c < 32; ++c)
        ASSERT_EQ(static_cast<LResult>(c), InsertColumn(c, Column(LVCF_WIDTH, 10)));
    // Indices 0 to 31 are taken. The refusal must leave both the control's count and the header's
    // items at 32, or the two would no longer match by index.
    EXPECT_EQ(-1, InsertColumn(32, Column(LVCF_WIDTH, 10)));
    EXPECT_EQ(32, window.Send(TLM_GETCOLUMNCOUNT));
    EXPECT_EQ(32u, window.Header()->items.size());
}

TEST_F(TreeListColumns, AnIndexBeyondTheColumnsAppendsAndEveryColumnHasNoLengthLimit)
{
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    // Index 9 with one column present is brought down to 1, the next free index, and the answer
    // reports the index really used.
    EXPECT_EQ(1, InsertColumn(9, Column(LVCF_WIDTH, 50)));
    for (unsigned c = 0; c < d->uColumnCount; ++c) {
        EXPECT_EQ(-1, d->aColumns[c].iEditMaxLen) << "a new column takes any length of text";
        EXPECT_EQ(-1, d->aColumns[c].iEditFirst);
    }
}

TEST_F(TreeListColumns, InsertingAColumnMovesTheLaterCellsUpAndGivesTheNewColumnEmptyCells)
{
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 60));
    InsertColumn(2, Column(LVCF_WIDTH, 60));
    const unsigned h = Add(0, L"row");
    {
        TreeListLockGuard guard(d);
        // TreeListGetCell is used for writing, as the cell may not exist yet. TreeListFindCell,
        // used for the checks below, answers null for a cell that was never made.
        TreeListGetCell(d, h, 1)->crText = 0x111111;
        TreeListGetCell(d, h, 2)->crText = 0x222222;
    }
    // The caret is placed directly in the data, in column 2. Inserting at index 1 moves columns 1
    // and 2 to 2 and 3, so the caret has to become 3.
    d->uFocusColumn = 2;
    d->uFocusItem = h;
    EXPECT_EQ(1, InsertColumn(1, Column(LVCF_WIDTH, 40)));
    EXPECT_EQ(nullptr, TreeListFindCell(d, h, 1)) << "the new column starts empty";
    ASSERT_NE(nullptr, TreeListFindCell(d, h, 2));
    EXPECT_EQ(0x111111u, TreeListFindCell(d, h, 2)->crText);
    EXPECT_EQ(0x222222u, TreeListFindCell(d, h, 3)->crText);
    EXPECT_EQ(3u, d->uFocusColumn) << "the caret column follows its column";
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}),
              (std::vector<int>{d->aOrder[0], d->aOrder[1], d->aOrder[2], d->aOrder[3]}));
    // The entry after the last display position holds the column count, as an end mark for walks
    // along the order.
    EXPECT_EQ(4, d->aOrder[4]);
    // The widths must move with their columns: the new column 1 has 40, and the old column 1 with
    // its 60 is now column 2.
    EXPECT_EQ(40, d->aColumns[1].iRealWidth);
    EXPECT_EQ(60, d->aColumns[2].iRealWidth);
    // Positions: column 0 is one pixel narrower on screen.
    EXPECT_EQ((std::vector<int>{0, 99, 139, 199, 259}),
              (std::vector<int>{d->aColumnX[0], d->aColumnX[1], d->aColumnX[2], d->aColumnX[3], d->aColumnX[4]}));
    // One entry further on stands the client width plus one, here 301 for a window 300 wide. The
    // WM_SIZE test finds 311 there for a width of 310.
    EXPECT_EQ(301, d->aColumnX[5]);
}

TEST_F(TreeListColumns, TheLastColumnReachingTheWindowEdgeGetsTheMissingPixel)
{
    InsertColumn(0, Column(LVCF_WIDTH, 200));
    InsertColumn(1, Column(LVCF_WIDTH, 100));
    // A last column of width 0 makes its left and right edges coincide, so both entries must show
    // the moved edge.
    InsertColumn(2, Column(LVCF_WIDTH, 0));
    EXPECT_EQ(199, d->aColumnX[1]);
    EXPECT_EQ(300, d->aColumnX[2]) << "199 + 100 = 299 is the last pixel: moved one to the right";
    EXPECT_EQ(300, d->aColumnX[3]);
}

TEST_F(TreeListColumns, DeletingColumnsFreesTheirCellsAndKeepsTheOthers)
{
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 60));
    InsertColumn(2, Column(LVCF_WIDTH, 60));
    const unsigned h = Add(0, L"row");
    {
        TreeListLockGuard guard(d);
        TreeListGetCell(d, h, 1)->crText = 0x111111;
        TreeListGetCell(d, h, 2)->crText = 0x222222;
    }
    EXPECT_EQ(0, window.Send(TLM_DELETECOLUMN, 0)) << "column 0 goes only as the last column";
    // With three columns the valid indices are 0 to 2, so 3 is refused and nothing changes.
    EXPECT_EQ(0, window.Send(TLM_DELETECOLUMN, 3));
    EXPECT_EQ(1, window.Send(TLM_DELETECOLUMN, 1));
    EXPECT_EQ(2u, d->uColumnCount);
    ASSERT_NE(nullptr, TreeListFindCell(d, h, 1));
    // The cell written in column 2 is now found in column 1, while the one with 0x111111 went with
    // its column.
    EXPECT_EQ(0x222222u, TreeListFindCell(d, h, 1)->crText);
    // 100 + 60 + 60 = 220, less the 60 of the deleted column.
    EXPECT_EQ(160, d->iFixedWidthSum);
    EXPECT_EQ(2u, window.Header()->items.size());
    EXPECT_EQ(1, window.Send(TLM_DELETECOLUMN, 1));
    // The same request was refused above. It succeeds now because column 0 is the only one left.
    EXPECT_EQ(1, window.Send(TLM_DELETECOLUMN, 0));
    EXPECT_EQ(0u, d->uColumnCount);
    EXPECT_EQ(0, window.Send(TLM_GETHEADER)) << "the header goes with the last column";
    EXPECT_EQ(0, d->iHeaderHeight);
}

TEST_F(TreeListColumns, DeletingTheCaretColumnSelectsTheItemAgainInColumnZero)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_CELLSELECT, static_cast<LParam>(TLX_CELLSELECT));
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 60));
    InsertColumn(2, Column(LVCF_WIDTH, 60));
    const unsigned h = Add(0, L"row");
    // Caret and highlight are both put into column 2, the column about to go, so that the deletion
    // has to deal with each of them.
    ASSERT_EQ(1, window.Send(TLM_SELECTCELL, 2, static_cast<LParam>(h)));
    window.Send(TLM_SETHIGHLIGHT, 2, static_cast<LParam>(h));
    // Drops the notices of the setup, so the codes compared below come from the deletion alone.
    window.ClearRecords();
    EXPECT_EQ(1, window.Send(TLM_DELETECOLUMN, 2));
    EXPECT_EQ((std::vector<int>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}), Codes());
    EXPECT_EQ(h, d->uFocusItem);
    EXPECT_EQ(0u, d->uFocusColumn);
    // The caret falls back to column 0 of the same item, but the highlight is simply removed.
    EXPECT_EQ(0u, d->uHighlightItem);
}

TEST_F(TreeListColumns, TheDisplayOrderIsCheckedBeforeItIsTaken)
{
    for (unsigned c = 0; c < 4; ++c)
        InsertColumn(c, Column(LVCF_WIDTH, 50));
    // The cases run in sequence on one control. A refused order must leave the previous one in
    // place, and the state checked after the loop is that of the last case.
    struct Case {
        const char* name;
        std::vector<int> order;
        WParam count;
        int result;
    };
    const Case cases[] = {
        {"column 0 not first", {1, 0, 2, 3}, 4, 0},
        {"a repeated column", {0, 1, 1, 3}, 4, 0},
        {"a column out of range", {0, 1, 2, 4}, 4, 0},
        {"count differs", {0, 2, 1}, 3, 0},
        {"unchanged", {0, 1, 2, 3}, 4, 1},
        {"new order", {0, 3, 1, 2}, 4, 1},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.name);
        EXPECT_EQ(run.result, SetOrder(run.order, run.count));
    }
    EXPECT_EQ((std::vector<int>{0, 3, 1, 2}), window.Header()->order);
    // bNextColumn links the columns in display order: 0 to 3, 3 to 1, 1 to 2. The last one points
    // to 4, the column count, which ends the chain.
    EXPECT_EQ(3, d->aColumns[0].bNextColumn);
    EXPECT_EQ(1, d->aColumns[3].bNextColumn);
    EXPECT_EQ(4, d->aColumns[2].bNextColumn);
    // aColumnX is indexed by column and not by display position. With widths of 50 and the order
    // 0, 3, 1, 2 the edges are 0, 49, 99 and 149, so column 3 starts at 49 and column 1 at 99.
    EXPECT_EQ(49, d->aColumnX[3]);
    EXPECT_EQ(99, d->aColumnX[1]);
    EXPECT_EQ(149, d->aColumnX[2]);
    EXPECT_EQ(199, d->aColumnX[4]);

    // The header's own order after a drag.
    window.Header()->order = {0, 2, 3, 1};
    // The special count makes the control read the order from the header, so no array is passed.
    EXPECT_EQ(1, window.Send(TLM_SETCOLUMNORDER, TLM_SETCOLUMNORDER_FROMHEADER, 0));
    EXPECT_EQ(2, d->aOrder[1]);
    // The header's order goes through the same check as a caller's: column 0 has to stay first.
    window.Header()->order = {2, 0, 3, 1};
    EXPECT_EQ(0, window.Send(TLM_SETCOLUMNORDER, TLM_SETCOLUMNORDER_FROMHEADER, 0));
}

// A reordered set of columns that loses or gains a column: the others keep their place on
// screen, their cells, and the columns the caret, mark and highlight stand in; the hit test
// and the cell rectangles follow.
TEST_F(TreeListColumns, ColumnsInsertedAndDeletedAfterAReorderKeepTheirPlacesCellsAndCaret)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_CELLSELECT | TLX_MULTISELECT,
                static_cast<LParam>(TLX_CELLSELECT | TLX_MULTISELECT));
    for (unsigned c = 0; c < 4; ++c)
        InsertColumn(c, Column(LVCF_WIDTH, 50));
    const unsigned h = Add(0, L"row");
    const unsigned h2 = Add(0, L"row 2");
    // With TLIF_SUBITEM in the mask, cChildren carries the column index instead of a child count.
    // The reading lambda below relies on the same rule.
    auto setText = [&](unsigned item, unsigned column, const wchar_t* text) {
        TvItem set;
        set.mask = TVIF_TEXT | TLIF_SUBITEM;
        set.hItem = item;
        set.cChildren = static_cast<int>(column);
        set.pszText = const_cast<wchar_t*>(text);
        ASSERT_EQ(1, window.Send(TVM_SETITEMW, 0, &set));
    };
    auto text = [&](unsigned item, unsigned column) {
        wchar_t buffer[32] = {};
        TvItem get;
        get.mask = TVIF_TEXT | TLIF_SUBITEM;
        get.hItem = item;
        get.cChildren = static_cast<int>(column);
        get.pszText = buffer;
        get.cchTextMax = 32;
        EXPECT_EQ(1, window.Send(TVM_GETITEMW, 0, &get));
        return std::wstring(buffer);
    };
    setText(h, 1, L"jedna");
    setText(h, 2, L"dvě");
    setText(h, 3, L"tři");
    // On screen the columns now start at 0 for column 0, 49 for column 3, 99 for column 1 and 149
    // for column 2.
    ASSERT_EQ(1, SetOrder({0, 3, 1, 2}, 4));
    // Caret and mark go into column 2 and the highlight into column 3, both above the column
    // deleted next, so each index must drop by one to stay with its text.
    ASSERT_EQ(1, window.Send(TLM_SELECTCELL, 2, static_cast<LParam>(h)));
    ASSERT_EQ(1, window.Send(TLM_SETMARK, 2, static_cast<LParam>(h2)));
    ASSERT_EQ(1, window.Send(TLM_SETHIGHLIGHT, 3, static_cast<LParam>(h2)));

    // The column under x on the first row, and the left edge of its cell.
    auto columnAt = [&](int x) {
        TvHitTestInfo info;
        // Five pixels below the header lies inside the first row, so the hit item must be h
        // whatever x is.
        info.pt = Point{x, d->iHeaderHeight + 5};
        EXPECT_EQ(static_cast<LResult>(h), window.Send(TVM_HITTEST, 0, &info));
        // The hit test returns the column in the top byte of flags, above the ordinary hit bits.
        return static_cast<int>(info.flags >> 24);
    };
    auto cellLeft = [&](unsigned column) {
        Rect rect{static_cast<int>(h), 0, 0, 0};
        // The wanted column goes into the bits from 24 up, next to the 0x80 flag that asks for a
        // cell's rectangle.
        EXPECT_EQ(1, window.Send(TVM_GETITEMRECT, 0x80 | (static_cast<WParam>(column) << 24), &rect));
        return rect.left;
    };

    // Column 1 goes: "tři" stays second on screen as column 2, "dvě" third as column 1.
    ASSERT_EQ(1, window.Send(TLM_DELETECOLUMN, 1));
    // Taking 1 out of 0, 3, 1, 2 leaves 0, 3, 2. Indices above 1 then drop by one, which gives 0,
    // 2, 1.
    EXPECT_EQ((std::vector<int>{0, 2, 1}), (std::vector<int>{d->aOrder[0], d->aOrder[1], d->aOrder[2]}));
    EXPECT_EQ(L"tři", text(h, 2));
    EXPECT_EQ(L"dvě", text(h, 1));
    EXPECT_EQ(2, columnAt(60));
    EXPECT_EQ(1, columnAt(110));
    EXPECT_EQ(49, cellLeft(2));
    EXPECT_EQ(99, cellLeft(1));
    EXPECT_EQ(1u, d->uFocusColumn) << "the caret stood in the column of \"dvě\"";
    EXPECT_EQ(1u, d->uMarkColumn);
    EXPECT_EQ(2u, d->uHighlightColumn) << "the highlight stood in the column of \"tři\"";
    EXPECT_EQ(1, window.Send(TVM_GETNEXTITEM, 13, 0));
    EXPECT_EQ(2, window.Send(TVM_GETNEXTITEM, 12, 0));

    // A column inserted at index 1 stands at display position 1; the others keep their order.
    ASSERT_EQ(1, InsertColumn(1, Column(LVCF_WIDTH, 30)));
    // Indices from 1 up rise by one, turning 0, 2, 1 into 0, 3, 2, and the new column 1 goes in at
    // position 1.
    EXPECT_EQ((std::vector<int>{0, 1, 3, 2}),
              (std::vector<int>{d->aOrder[0], d->aOrder[1], d->aOrder[2], d->aOrder[3]}));
    // A cell that was never made reads as empty text, and the request still succeeds.
    EXPECT_EQ(L"", text(h, 1));
    EXPECT_EQ(L"dvě", text(h, 2));
    EXPECT_EQ(L"tři", text(h, 3));
    // The new column is 30 wide and covers 49 to 78, column 3 follows from 79 and column 2 from
    // 129. The three x values fall into these in turn.
    EXPECT_EQ(1, columnAt(60));
    EXPECT_EQ(3, columnAt(90));
    EXPECT_EQ(2, columnAt(140));
    EXPECT_EQ(79, cellLeft(3));
    EXPECT_EQ(2u, d->uFocusColumn);
    EXPECT_EQ(2u, d->uMarkColumn);
    EXPECT_EQ(3u, d->uHighlightColumn);
    EXPECT_EQ(h, d->uFocusItem);
}

TEST_F(TreeListColumns, ASpanHoldsOnlyWhileTheNextColumnFollowsOnScreen)
{
    for (unsigned c = 0; c < 4; ++c)
        InsertColumn(c, Column(LVCF_WIDTH, 50));
    // Each column has one bit in the span word: bit 2 asks column 2 to extend into column 3.
    window.Send(TLM_SETTING, TLM_SETTING_SET | 14, 1u << 2);
    d->wSpanRequest = 1u << 2;
    {
        TreeListLockGuard guard(d);
        TreeListComputeSpanMask(d);
    }
    EXPECT_EQ(1u << 2, d->wSpanMask);
    // The order is now 0, 3, 2, 1, so column 2 is followed by 1 and its bit drops out of
    // wSpanMask. The request itself stays in wSpanRequest, which is why restoring the order brings
    // the span back without asking again.
    SetOrder({0, 3, 2, 1}, 4);
    EXPECT_EQ(0u, d->wSpanMask) << "column 3 stands before column 2 now";
    SetOrder({0, 1, 2, 3}, 4);
    EXPECT_EQ(1u << 2, d->wSpanMask);
}

TEST_F(TreeListColumns, ColumnNoticesReportIndexPositionLeftAndWidth)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_NOTIFYCOLUMNS, static_cast<LParam>(TLX_NOTIFYCOLUMNS));
    std::vector<NmTreeListColumn> seen;
    // The record is copied during the call, so the checks below do not depend on the sender
    // keeping it. The cast is valid because the notice code was compared first and the record
    // starts with the common header.
    window.onNotify = [&seen](NmHdr& header) -> LResult {
        if (header.code == TLN_COLUMNCHANGED)
            seen.push_back(reinterpret_cast<NmTreeListColumn&>(header));
        return 0;
    };
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 80));
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(1u, seen[1].uColumn);
    EXPECT_EQ(1u, seen[1].uPosition);
    // Column 0 is 100 wide and ends one pixel early, so the notice already carries the computed
    // position.
    EXPECT_EQ(99, seen[1].iLeft);
    EXPECT_EQ(80, seen[1].iWidth);
}

// ---------------------------------------------------------------------------------------
// Column settings
// ---------------------------------------------------------------------------------------
TEST_F(TreeListColumns, ColumnInputTakesKindAndLengthAndALengthOfZeroMeansNoLimit)
{
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 100));
    struct Case {
        LParam packed;
        unsigned kind;
        int length;
    };
    // The low byte is the kind and the bits above it the length: 0xB60 splits into 0x60 and 0xB =
    // 11. Upper bits that are all set give -1, and 300 shows that the length is not cut to one
    // byte.
    const Case cases[] = {
        {0x24, 0x24, -1},  // kind alone: no limit rather than no character at all
        {0x21, 0x21, -1},
        {0xB60, 0x60, 11},
        {static_cast<LParam>(0xFFFFFF21u), 0x21, -1},
        {static_cast<LParam>(0xFFFFFF00u), 0x00, -1},
        {0x21 | (300 << 8), 0x21, 300},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(testing::Message() << "packed " << std::hex << run.packed);
        EXPECT_EQ(1, window.Send(TLM_SETCOLUMNINPUT, 1, run.packed));
        EXPECT_EQ(run.kind, d->aColumns[1].bEditKind);
        EXPECT_EQ(run.length, d->aColumns[1].iEditMaxLen);
    }
    // With two columns, index 2 does not exist.
    EXPECT_EQ(0, window.Send(TLM_SETCOLUMNINPUT, 2, 0x21));
}

TEST_F(TreeListColumns, EditModeListAndFirstEntryOfAColumn)
{
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 100));
    // Static because the control keeps the pointer and not a copy, as the pEditList check shows.
    // The array must outlive its use by the column.
    static const wchar_t* entries[] = {L"ano", L"ne"};
    EXPECT_EQ(0, window.Send(TLM_SETCOLUMNEDITFIRST, 1, 1)) << "no editor yet";
    // From the low end the word holds the flags in bits 0 to 7, the mode from bit 8, the column
    // from bit 11, the list separator from bit 17 and the number of list entries from bit 25.
    const WParam packed = (1u << 11) | (3u << 8) | 0x21 | (static_cast<WParam>(';') << 17) | (2u << 25);
    EXPECT_EQ(1, window.Send(TLM_SETCOLUMNEDIT, packed, reinterpret_cast<LParam>(entries)));
    const TreeListColumn& column = d->aColumns[1];
    EXPECT_EQ(3, column.bEditMode);
    EXPECT_EQ(0x21, column.bEditFlags);
    EXPECT_EQ(';', column.cListSeparator);
    EXPECT_EQ(2, column.bListCount);
    EXPECT_EQ(entries, column.pEditList);
    // The refused call above stored nothing, so no first entry is chosen yet.
    EXPECT_EQ(-1, column.iEditFirst);
    EXPECT_EQ(1, window.Send(TLM_SETCOLUMNEDITFIRST, 1, 1));
    EXPECT_EQ(1, column.iEditFirst);
    // The mode bits are left at 0 while flags and list count are given. Both must be dropped, so a
    // column without an editor keeps no remains of one.
    EXPECT_EQ(1, window.Send(TLM_SETCOLUMNEDIT, (1u << 11) | 0x21 | (2u << 25), 0));
    EXPECT_EQ(0, column.bEditMode);
    EXPECT_EQ(0, column.bEditFlags) << "mode 0 clears the whole word";
    EXPECT_EQ(0, column.bListCount);
    EXPECT_EQ(0, window.Send(TLM_SETCOLUMNEDIT, (0u << 11) | (6u << 8), 0)) << "no check boxes in column 0";
    EXPECT_EQ(0, window.Send(TLM_SETCOLUMNEDIT, (2u << 11) | (1u << 8), 0)) << "no column 2";
}

TEST_F(TreeListColumns, AColumnColourIsStoredReadAndRefusedAboveColumn31)
{
    // No column has been inserted: the colour table has 32 slots that can be filled before their
    // columns exist. The answer -1 stands both for a refused index and for a slot without a
    // colour.
    EXPECT_EQ(-1, window.Send(TLM_COLUMNCOLOR, 32, 0x123456));
    EXPECT_EQ(-1, window.Send(TLM_COLUMNCOLOR, 3, 0x123456)) << "the previous colour: none";
    EXPECT_EQ(0x123456, window.Send(TLM_COLUMNCOLOR, 3 | (2u << 16), 0x654321)) << "action 2 only reads";
    // The low word is the column and the high word the action. The answer is the colour before the
    // call, so getting 0x123456 again proves that the read above did not store 0x654321.
    EXPECT_EQ(0x123456, window.Send(TLM_COLUMNCOLOR, 3 | (1u << 16), 0x0000FF));
    EXPECT_EQ(0x0000FFu, d->aColumnColors[3]);
}

TEST_F(TreeListColumns, ColumnWidthsAreReadAndSetThroughTheHeader)
{
    EXPECT_EQ(0, window.Send(TLM_GETCOLUMNWIDTH, 0, 77)) << "no header";
    EXPECT_EQ(0, window.Send(TLM_SETCOLUMNWIDTH, 0, 50));
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 100));
    EXPECT_EQ(100, window.Send(TLM_GETCOLUMNWIDTH, 1, 77));
    // The last parameter is the caller's default, returned when the header has no such column.
    // Without a header the answer was 0 and not the default.
    EXPECT_EQ(77, window.Send(TLM_GETCOLUMNWIDTH, 5, 77)) << "the header does not answer";
    EXPECT_NE(0, window.Send(TLM_SETCOLUMNWIDTH, 0, 150));
    EXPECT_EQ(150, window.Header()->items[0].cxy);
    // The width was changed in the header, and the control's width, positions and sum must all
    // follow: 150 - 1 = 99 + 50 = 149 for the next edge, and 150 + 100 = 250 in total.
    EXPECT_EQ(150, d->aColumns[0].iWidth);
    EXPECT_EQ(149, d->aColumnX[1]);
    EXPECT_EQ(250, d->iFixedWidthSum);
    EXPECT_EQ(0, window.Send(TLM_SETCOLUMNWIDTH, 1, -1));
    EXPECT_EQ(0, window.Send(TLM_SETCOLUMNWIDTH, 2, 10));
}

// ---------------------------------------------------------------------------------------
// Weighted widths
// ---------------------------------------------------------------------------------------
TEST_F(TreeListColumns, ThreeEqualWeightsShareGrowthAndShrinkingExactly)
{
    Layout(290, 200, 20, 0);
    InsertColumn(0, Weighted(1));
    InsertColumn(1, Weighted(1));
    InsertColumn(2, Weighted(1));
    ASSERT_EQ(3u, d->uWeightedCount);
    EXPECT_EQ(290, d->iWeightedWidth) << "the weighted columns fill the window";

    std::vector<int> before = Widths();
    Resize(300);
    // 10 pixels over three equal weights are 3 each with one left over. Column 2 gets the spare
    // pixel this time and column 0 the next time, so repeated growth does not favour one column.
    EXPECT_EQ((std::vector<int>{3, 3, 4}), Diff(before));
    before = Widths();
    Resize(310);
    EXPECT_EQ((std::vector<int>{4, 3, 3}), Diff(before));
    before = Widths();
    Resize(300);
    // Growth by 4, 3, 3 is undone by -4, -3, -3, so the widths are again those of the first stop
    // at 300. Otherwise columns would drift as a window is resized back and forth.
    EXPECT_EQ((std::vector<int>{-4, -3, -3}), Diff(before)) << "shrinking takes back what growing gave";
    EXPECT_EQ(300, d->iWeightedWidth);
}

TEST_F(TreeListColumns, WeightsOneOneTwoShareTwoThreeFive)
{
    Layout(290, 200, 20, 0);
    InsertColumn(0, Weighted(1));
    InsertColumn(1, Weighted(1));
    InsertColumn(2, Weighted(2));
    const std::vector<int> before = Widths();
    Resize(300);
    // A weight of 1 out of 4 earns 2.5 of the 10 pixels. Column 0 is rounded down to 2, column 1
    // gets the missing half and 3 pixels, and column 2 takes 5.
    EXPECT_EQ((std::vector<int>{2, 3, 5}), Diff(before));
}

TEST_F(TreeListColumns, TheWindowsNewWidthGoesToTheWeightedColumns)
{
    // WM_SIZE packs the width into the low word and the height into the high word. It is sent
    // before the insertions so that the weighted columns start from 290.
    window.Send(WM_SIZE, 0, static_cast<LParam>(290 | (200 << 16)));
    ASSERT_EQ(290, d->iClientWidth);
    InsertColumn(0, Weighted(1));
    InsertColumn(1, Weighted(1));
    InsertColumn(2, Weighted(1));
    InsertColumn(3, Column(LVCF_WIDTH, 40));
    std::vector<int> before = Widths();
    window.Send(WM_SIZE, 0, static_cast<LParam>(300 | (200 << 16)));
    EXPECT_EQ((std::vector<int>{3, 3, 4, 0}), Diff(before));
    before = Widths();
    window.Send(WM_SIZE, 0, static_cast<LParam>(310 | (200 << 16)));
    EXPECT_EQ((std::vector<int>{4, 3, 3, 0}), Diff(before));
    EXPECT_EQ(d->aColumns[3].bPosition, 3);
    EXPECT_EQ(d->aColumnX[3] + 40 + 1, d->aColumnX[4]) << "wider than the window: the last pixel of column 0 is given back at the end";
    EXPECT_EQ(311, d->aColumnX[5]);
    for (unsigned c = 0; c < 3; ++c)
        EXPECT_EQ(d->aColumns[c].iRealWidth, window.Header()->items[c].cxy) << "the header follows";
}

TEST_F(TreeListColumns, EverySharedChangeAddsUpExactlyAndFixedColumnsKeepTheirWidth)
{
    struct Case {
        std::vector<int> weights;  // 0 = a column of fixed width 50
        int from, to;
    };
    // The cases mix growth and shrinking, a single pixel, and weights that do not divide the
    // change. For 3, 5, 7 and 17 pixels the exact shares are 3.4, 5.67 and 7.93, yet the whole
    // pixels must still add up to 17.
    const Case cases[] = {
        {{1, 1}, 300, 301},       {{1, 1}, 301, 300},     {{3, 5, 7}, 400, 417},
        {{3, 5, 7}, 417, 389},    {{255, 1, 2}, 500, 733}, {{1, 0, 2, 0, 4}, 600, 601},
        {{1, 0, 2, 0, 4}, 601, 450}, {{7}, 200, 263},       {{2, 2, 2, 2}, 333, 334},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(testing::Message() << "from " << run.from << " to " << run.to);
        // Each case starts with a new control, so neither widths nor leftover fractions of the
        // previous case can influence it.
        window.Destroy();
        CreateControl(WS_CHILD | WS_VISIBLE);
        Layout(run.from, 200, 20, 0);
        unsigned c = 0;
        for (int weight : run.weights)
            InsertColumn(c++, weight ? Weighted(weight) : Column(LVCF_WIDTH, 50));
        const std::vector<int> before = Widths();
        Resize(run.to);
        const std::vector<int> diff = Diff(before);
        EXPECT_EQ(run.to - run.from, std::accumulate(diff.begin(), diff.end(), 0));
        for (std::size_t i = 0; i < run.weights.size(); ++i)
            if (run.weights[i] == 0) {
                EXPECT_EQ(0, diff[i]) << "fixed column " << i;
            }
        int weighted = 0;
        for (std::size_t i = 0; i < run.weights.size(); ++i)
            if (run.weights[i] != 0)
                weighted += d->aColumns[i].iWidth;
        // iWeightedWidth is a running total and must equal the sum of the wanted widths after any
        // sharing, since later shares start from it.
        EXPECT_EQ(weighted, d->iWeightedWidth);
        EXPECT_EQ(50 * static_cast<int>(std::count(run.weights.begin(), run.weights.end(), 0)), d->iFixedWidthSum);
    }
}

TEST_F(TreeListColumns, AWeightedColumnShowsItsMinimumAndComesBackWithoutAJump)
{
    Layout(200, 200, 20, 0);
    LvColumn first = Weighted(1);
    first.mask |= LVCF_ORDER;
    first.iOrder = 40;  // the minimum
    InsertColumn(0, first);
    InsertColumn(1, Column(LVCF_WIDTH, 150));
    ASSERT_EQ(200, d->aColumns[0].iWidth);
    Resize(50);  // the weighted column wants 50
    Resize(25);                   // it wants 25, the minimum shows 40
    EXPECT_EQ(25, d->aColumns[0].iWidth);
    EXPECT_EQ(40, d->aColumns[0].iRealWidth);
    EXPECT_EQ(40, window.Header()->items[0].cxy);
    // The column grows by 35 from the wanted 25 to 60. Had the stored width been raised to the
    // shown 40, the same growth would give 75 and the column would jump.
    Resize(60);
    EXPECT_EQ(60, d->aColumns[0].iWidth);
    EXPECT_EQ(60, d->aColumns[0].iRealWidth);
}

TEST_F(TreeListColumns, ANewWeightedColumnTakesItsShareFromTheOthers)
{
    Layout(300, 200, 20, 0);
    InsertColumn(0, Weighted(1));
    EXPECT_EQ(300, d->aColumns[0].iWidth);
    InsertColumn(1, Weighted(2));
    EXPECT_EQ(200, d->aColumns[1].iWidth) << "300 x 2 / (2 + 1)";
    EXPECT_EQ(100, d->aColumns[0].iWidth);
    EXPECT_EQ(300, d->iWeightedWidth);
    // A new fixed column takes nothing from the weighted ones, which stay at 300 together. That is
    // why deleting it below raises them to 300 + 80 = 380.
    InsertColumn(2, Column(LVCF_WIDTH, 80));
    EXPECT_EQ(80, d->iFixedWidthSum);
    // Deleting a column gives its width to the weighted ones.
    EXPECT_EQ(1, window.Send(TLM_DELETECOLUMN, 2));
    EXPECT_EQ(380, d->iWeightedWidth);
    EXPECT_EQ(0, d->iFixedWidthSum);
    // The width of a deleted weighted column goes to those that remain. Column 0 is the only one,
    // so it takes the whole 380.
    EXPECT_EQ(1, window.Send(TLM_DELETECOLUMN, 1));
    EXPECT_EQ(380, d->aColumns[0].iWidth);
    EXPECT_EQ(1u, d->uWeightedCount);
}

} // namespace
