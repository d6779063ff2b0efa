// Geometry of the tree-list: scroll positions and their notice, item rectangles with frozen
// rows, bringing items into view, the visibility query and hit tests at pixel edges.
#include "TreeListTreeFixture.h"

using namespace treelisttest;

namespace {

// Checks the tree-list's geometry by sending window messages and comparing the answers with the
// control's state behind d. The tests also write fields of d directly, such as the top row, the
// horizontal scroll position or an image width, so that a single input changes between two checks.
// Roots fills the list that later code indexes, so it has to run first. ItemRect and Hit wrap the
// rectangle and hit-test messages and add checks of their own to calls made through them.
class TreeListGeometry : public TreeListTreeTest {
protected:
    // Handles in insertion order. While nothing above is expanded, roots[i] is the 0-based row i;
    // an expanded branch moves the later ones down.
    std::vector<unsigned> roots;

    // n root items R0.. with 20-pixel rows in a 300 x 200 client without header.
    void Roots(unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            roots.push_back(Add(0, (L"R" + std::to_wstring(i)).c_str()));
    }
    // The item handle travels in rect.left, where TVM_GETITEMRECT expects it, and the same
    // structure brings back the answer. Flags used here are 0 for the row, 1 for the text, and
    // 0x80 with the column in the top byte for a cell.
    Rect ItemRect(unsigned h, Dword flags)
    {
        Rect rect;
        rect.left = static_cast<int>(h);
        // A filler other than zero, so that a failed request which leaves the structure alone is
        // caught by the check of bottom below.
        rect.top = rect.right = rect.bottom = 0x5A5A;
        const LResult result = window.Send(TVM_GETITEMRECT, flags, &rect);
        if (result == 0) {
            EXPECT_EQ(0, rect.left);
            EXPECT_EQ(0, rect.bottom) << "a failed request leaves an all-zero rectangle";
        }
        return rect;
    }
    TvHitTestInfo Hit(int x, int y)
    {
        TvHitTestInfo info;
        info.pt = Point{x, y};
        // A handle no test expects: if the control did not write hItem, the comparison with the
        // message's result would fail.
        info.hItem = 0xDEAD;
        const LResult result = window.Send(TVM_HITTEST, 0, &info);
        EXPECT_EQ(static_cast<LResult>(info.hItem), result);
        return info;
    }
};

TEST_F(TreeListGeometry, RowRectanglesFollowTheScrollPositionExceptForFrozenRows)
{
    Roots(20);
    d->uFrozenRows = 2;
    d->uTopRow = 5;
    const Rect second = ItemRect(roots[1], 0);
    // roots[1] is frozen, so the top row 5 does not move it: it stays in slot 1, from 20 to 40.
    EXPECT_EQ(20, second.top);
    EXPECT_EQ(40, second.bottom);
    EXPECT_EQ(0, second.left);
    EXPECT_EQ(300, second.right);

    // Row 7 (1-based) would fall into slot 1, under the frozen rows: no rectangle.
    Rect under{static_cast<int>(roots[6]), 0, 0, 0};
    // Unfrozen rows get slot = 0-based row - uTopRow, here 6 - 5 = 1, which is less than the 2
    // frozen rows. The next item gives 7 - 5 = 2 and so a top of 40.
    EXPECT_EQ(0, window.Send(TVM_GETITEMRECT, 0, &under));
    const Rect eighth = ItemRect(roots[7], 0);
    EXPECT_EQ(40, eighth.top) << "row 8 is the first scrolled slot";

    // Rows beyond the page need bit 0x100.
    const unsigned beyond = roots[5 + d->uPageRows + 1];
    EXPECT_EQ(0, ItemRect(beyond, 0).bottom);
    // The 0-based row 5 + uPageRows + 1 minus the top row 5 gives slot uPageRows + 1, and the
    // header's height is added to its offset.
    EXPECT_EQ(d->iHeaderHeight + static_cast<int>(d->uPageRows + 1) * 20, ItemRect(beyond, 0x100).top);
}

TEST_F(TreeListGeometry, TextRectangleOfColumnZeroStartsAfterIndentAndImages)
{
    const unsigned root = Add(0, L"root");
    const unsigned child = Add(root, L"child");
    Expand(root);
    // Lines at the root, indent 19: the child's text starts after two indents.
    Rect text = ItemRect(child, 1);
    EXPECT_EQ(2 * 19, text.left);
    d->dwExStyle |= TLX_GRIDLINES;
    EXPECT_EQ(2 * 19 + 1, ItemRect(child, 1).left);
    // The grid line's pixel is taken away again, so the sums below hold only indents, image and
    // scrolling: 38 + 16 = 54, then 54 - 10 = 44.
    d->dwExStyle &= ~TLX_GRIDLINES;
    Item(child)->bFlags |= TLF_DRAWIMAGE;
    d->iNormalImageCx = 16;
    EXPECT_EQ(2 * 19 + 16, ItemRect(child, 1).left);
    d->iScrollX = 10;
    EXPECT_EQ(2 * 19 + 16 - 10, ItemRect(child, 1).left);
}

TEST_F(TreeListGeometry, CellRectanglesSpanOnlyWhereTheSpanMaskAllows)
{
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 60));
    InsertColumn(2, Column(LVCF_WIDTH, 70));
    const unsigned h = Add(0, L"row");
    // Bit 0x80 asks for one cell and the top byte names its column, here column 1.
    Rect cell = ItemRect(h, 0x80 | (1u << 24));
    EXPECT_EQ(d->aColumnX[1], cell.left);
    EXPECT_EQ(d->aColumnX[2], cell.right);
    Item(h)->uState |= 1u << (16 + 1);  // the item asks column 1 to span into column 2
    EXPECT_EQ(d->aColumnX[2], ItemRect(h, 0x80 | (1u << 24)).right) << "no span without the control's mask";
    // A span needs two consents: the item's bit 16 + column and the control's bit for that column.
    // The request is written directly here, so the effective mask must be computed again before it
    // shows in a rectangle.
    d->wSpanRequest = 1u << 1;
    {
        // The mask is computed under the control's lock; the block ends the guard before the next
        // message is sent.
        TreeListLockGuard guard(d);
        TreeListComputeSpanMask(d);
    }
    EXPECT_EQ(d->aColumnX[3], ItemRect(h, 0x80 | (1u << 24)).right);
    EXPECT_EQ(0, ItemRect(h, 0x80 | (7u << 24)).left) << "a missing column means column 0";
}

// A merged cell under the mouse, after the columns were reordered and the view scrolled
// sideways: the hit test and the cell rectangle name the same column.
TEST_F(TreeListGeometry, HitTestAndCellRectanglesFollowSpansOrderAndScrolling)
{
    for (unsigned c = 0; c < 4; ++c)
        InsertColumn(c, Column(LVCF_WIDTH, 60));
    const unsigned h = Add(0, L"row");
    Item(h)->uState |= 1u << (16 + 1);  // column 1 spans into column 2
    // This sets the control's side of the span for column 1. Without it the item's bit alone would
    // merge nothing, as the previous test shows.
    window.Send(TLM_SETTING, TLM_SETTING_SET | 14, 1u << 1);
    const int y = d->iHeaderHeight + 10;
    auto column = [&](int x) {
        const TvHitTestInfo info = Hit(x, y);
        EXPECT_EQ(h, info.hItem);
        // The hit test returns the column in the top byte of the flags, the same place where the
        // cell rectangle request takes it.
        return static_cast<int>(info.flags >> 24);
    };
    struct Case {
        const char* name;
        std::vector<int> order;
        int scroll;
        std::vector<int> columns;  // under x 30, 90, 150, 190 of the window
        int right1;                // right edge of column 1's cell in the window
    };
    // Column 0 is one pixel narrower, so the unscrolled edges are 0, 59, 119, 179 and 239. Merged,
    // column 1 covers 59 to 179. Scrolled by 40, x 90 means 130 and still hits it, while x 150
    // means 190 and hits column 3. With column 2 no longer its right neighbour, column 1 ends at
    // 119 again.
    const Case cases[] = {
        {"merged", {0, 1, 2, 3}, 0, {0, 1, 1, 3}, 179},
        {"merged, scrolled", {0, 1, 2, 3}, 40, {1, 1, 3, 3}, 139},
        {"column 2 moved away", {0, 1, 3, 2}, 0, {0, 1, 3, 2}, 119},
        {"column 2 moved away, scrolled", {0, 1, 3, 2}, 40, {1, 3, 2, 2}, 79},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.name);
        std::vector<int> order = run.order;
        ASSERT_EQ(1, window.Send(TLM_SETCOLUMNORDER, 4, order.data()));
        {
            TreeListLockGuard guard(d);
            TreeListSetScrollX(d, run.scroll, 9);
        }
        // The expected columns and edges hold only for exactly this scroll position, so a
        // different one ends the test here.
        ASSERT_EQ(run.scroll, d->iScrollX);
        EXPECT_EQ(run.columns, (std::vector<int>{column(30), column(90), column(150), column(190)}));
        const Rect cell = ItemRect(h, 0x80 | (1u << 24));
        EXPECT_EQ(run.right1, cell.right);
        // The right edge is exclusive: in the first case x 178 still belongs to column 1, while
        // 179 already starts column 3.
        EXPECT_EQ(1, column(cell.right - 1)) << "the last pixel of the cell";
    }
}

TEST_F(TreeListGeometry, HitTestAtThePixelEdgesOfTheRowArea)
{
    Roots(3);
    Layout(300, 200, 20, 24);
    struct Case {
        int x, y;
        Dword flags;
        int root;  // index into roots, -1 = none
    };
    // The client is 300 x 200 with a 24-pixel header, so the rows cover y 24-43, 44-63 and 64-83.
    // Right and bottom are exclusive: x 299 is inside and 300 outside, and y 199 is inside but
    // below the last row.
    const Case cases[] = {
        {-1, 30, TVHT_TOLEFT, -1},
        {300, 30, TVHT_TORIGHT, -1},
        {299, 24, TVHT_ONITEMRIGHT, 0},
        {50, 23, TVHT_ABOVE, -1},
        {50, 200, TVHT_BELOW, -1},
        {50, 199, TVHT_NOWHERE, -1},
        {50, 24, TVHT_ONITEMRIGHT, 0},
        {50, 43, TVHT_ONITEMRIGHT, 0},
        {50, 44, TVHT_ONITEMRIGHT, 1},
        {50, 83, TVHT_ONITEMRIGHT, 2},
        {50, 84, TVHT_NOWHERE, -1},
    };
    for (unsigned r : roots)
        Item(r)->iTextWidth = 20;
    for (const Case& hit : cases) {
        SCOPED_TRACE(testing::Message() << "x " << hit.x << " y " << hit.y);
        const TvHitTestInfo info = Hit(hit.x, hit.y);
        EXPECT_EQ(hit.flags, info.flags);
        EXPECT_EQ(hit.root < 0 ? 0u : roots[hit.root], info.hItem);
    }
}

TEST_F(TreeListGeometry, HitTestInsideColumnZeroFindsIndentButtonIconAndLabelEdges)
{
    const unsigned parent = Add(0, L"parent");
    // The child makes the parent expandable and so gives it a button to hit. The parent stays
    // collapsed, which leaves the second row free for the root added later.
    Add(parent, L"child");
    Item(parent)->iTextWidth = 40;
    // Root lines: the first indent (0..18) holds the button, the text starts at x 19.
    struct Case {
        int x, y;
        Dword flags;
    };
    // The button answers for x 1-14 and y 4-17, and the rest of the indent counts as indent. The
    // label runs 5 pixels past the measured text: with width 40 it covers x 19 to 63, and 64 is
    // already to its right.
    const Case cases[] = {
        {0, 10, TVHT_ONITEMINDENT},
        {1, 10, TVHT_ONITEMBUTTON},
        {14, 10, TVHT_ONITEMBUTTON},
        {15, 10, TVHT_ONITEMINDENT},
        {7, 3, TVHT_ONITEMINDENT},
        {7, 4, TVHT_ONITEMBUTTON},
        {7, 17, TVHT_ONITEMBUTTON},
        {7, 18, TVHT_ONITEMINDENT},
        {18, 10, TVHT_ONITEMINDENT},
        {19, 10, TVHT_ONITEMLABEL | TLHT_ONTEXT},
        {19 + 40 + 3, 10, TVHT_ONITEMLABEL | TLHT_ONTEXT},
        {19 + 40 + 4, 10, TVHT_ONITEMLABEL | TLHT_ONTEXT},
        {19 + 40 + 5, 10, TVHT_ONITEMRIGHT},
        {19 + 40 + 10, 10, TVHT_ONITEMRIGHT},
    };
    for (const Case& hit : cases) {
        SCOPED_TRACE(testing::Message() << "x " << hit.x << " y " << hit.y);
        EXPECT_EQ(hit.flags, Hit(hit.x, hit.y).flags);
    }
    // An image of 16 pixels before the text.
    Item(parent)->bFlags |= TLF_DRAWIMAGE;
    d->iNormalImageCx = 16;
    // The icon takes x 19 to 34, which moves the start of the label from 19 to 35.
    EXPECT_EQ(TVHT_ONITEMICON, Hit(19, 10).flags);
    EXPECT_EQ(TVHT_ONITEMICON, Hit(34, 10).flags);
    EXPECT_EQ(TVHT_ONITEMLABEL | TLHT_ONTEXT, Hit(35, 10).flags);
    // An empty text: the label reaches 20 pixels.
    const unsigned empty = Add(0, L"");
    EXPECT_EQ(TVHT_ONITEMLABEL | TLHT_ONTEXT, Hit(19 + 19, 30).flags);
    // Beyond those 20 pixels the hit still counts as the label and still names the item; only the
    // on-text bit is gone.
    EXPECT_EQ(TVHT_ONITEMLABEL, Hit(19 + 20, 30).flags);
    EXPECT_EQ(empty, Hit(19 + 20, 30).hItem);
}

TEST_F(TreeListGeometry, HitTestInCellsGivesTheColumnAndThePartOfTheCell)
{
    InsertColumn(0, Column(LVCF_WIDTH, 100));
    InsertColumn(1, Column(LVCF_WIDTH, 80));
    InsertColumn(2, Column(LVCF_WIDTH, 80));
    const unsigned h = Add(0, L"row");
    const int y = d->iHeaderHeight + 10;
    // Column 2 starts at x 99 + 80 = 179 (column 0 is one pixel narrower).
    const int left2 = d->aColumnX[2];
    ASSERT_EQ(179, left2);
    TvHitTestInfo info = Hit(left2 + 30, y);
    EXPECT_EQ(TLHT_ONCELL | (2u << 24), info.flags);
    EXPECT_EQ(h, info.hItem);
    // This cell has no text, yet its first 20 pixels count as text; from offset 20 on it is plain
    // cell.
    EXPECT_EQ(TLHT_ONCELLTEXT | (2u << 24), Hit(left2 + 19, y).flags);
    EXPECT_EQ(TLHT_ONCELL | (2u << 24), Hit(left2 + 20, y).flags);

    TreeListCell* cell = nullptr;
    {
        TreeListLockGuard guard(d);
        cell = TreeListGetCell(d, h, 1);
    }
    ASSERT_NE(nullptr, cell);
    cell->uTextLength = 3;
    cell->bCallback = TLCB_TEXT;  // a text of 30 pixels
    cell->iTextWidth = 30;
    const int left1 = d->aColumnX[1];
    // The 30-pixel text is hit up to offset 34, 5 pixels more than its width, and offset 35 is
    // beside it.
    EXPECT_EQ(TLHT_ONCELLTEXT | (1u << 24), Hit(left1 + 34, y).flags);
    EXPECT_EQ(TLHT_BESIDETEXT | (1u << 24), Hit(left1 + 35, y).flags);
    d->aColumns[1].bAlign = 2;  // right: the text ends at the right edge
    // Aligned right, the same 35 pixels are counted from the other edge: in the 80-pixel cell the
    // text is hit from offset 45, and 44 is beside it.
    EXPECT_EQ(TLHT_BESIDETEXT | (1u << 24), Hit(left1 + 80 - 36, y).flags);
    EXPECT_EQ(TLHT_ONCELLTEXT | (1u << 24), Hit(left1 + 80 - 35, y).flags);
    d->aColumns[1].bAlign = 0;
    d->aColumns[1].bEditMode = 6;  // check-box column: the box comes first
    d->iCheckImageCx = 16;
    // The 16-pixel box takes offsets 0 to 15, and the text follows at 16.
    EXPECT_EQ(TLHT_ONCELLIMAGE | (1u << 24), Hit(left1 + 15, y).flags);
    EXPECT_EQ(TLHT_ONCELLTEXT | (1u << 24), Hit(left1 + 16, y).flags);

    // Right of the last column.
    Layout(400, 200, 20, d->iHeaderHeight);
    EXPECT_EQ(TLHT_RIGHTOFCOLUMNS, Hit(d->aColumnX[3] + 5, y).flags);
}

TEST_F(TreeListGeometry, EnsureVisibleExpandsAncestorsAndKeepsContextRowsBelow)
{
    Roots(30);
    const unsigned child = Add(roots[0], L"child");
    const unsigned grandchild = Add(child, L"grandchild");
    Layout(300, 240, 20, 0);  // 12 full rows
    ASSERT_EQ(12u, d->uFullRows);

    // The result is 0 when ancestors had to be expanded. The same request repeated gives 1,
    // although the view need not move.
    EXPECT_EQ(0, window.Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(grandchild)));
    EXPECT_TRUE(Item(roots[0])->uState & TVIS_EXPANDED);
    EXPECT_TRUE(Item(child)->uState & TVIS_EXPANDED);
    EXPECT_EQ(3u, Item(grandchild)->uRow);
    window.ClearRecords();
    EXPECT_EQ(1, window.Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(grandchild)));
    EXPECT_EQ(0u, d->uTopRow);

    // Scrolling down to row 20 (0-based 19) keeps 3 rows below it.
    const unsigned target = d->pRowItems[19];
    EXPECT_EQ(1, window.Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(target)));
    // Top row 8 (19 - 12 + 1) would make the target the last full row; 3 context rows raise it to
    // 11, so rows 11 to 22 are shown.
    EXPECT_EQ(19u - 12u + 1u + 3u, d->uTopRow);
    // Up again to row 2: the row lands 3 rows below the top when possible.
    EXPECT_EQ(1, window.Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(d->pRowItems[1])));
    // Without room for the context rows the target itself becomes the top row; the view does not
    // go on to row 0.
    EXPECT_EQ(1u, d->uTopRow) << "3 context rows do not fit above row 2";
    EXPECT_EQ(-1, window.Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(999)));
}

TEST_F(TreeListGeometry, FirstVisiblePutsTheItemIntoTheFirstScrolledSlot)
{
    Roots(40);
    d->uFrozenRows = 1;
    EXPECT_EQ(1, window.Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, static_cast<LParam>(roots[25])));
    // The frozen row occupies slot 0, so the item goes to slot 1 and the top row is its 0-based
    // row less one: 25 - 1 = 24.
    EXPECT_EQ(24u, d->uTopRow);
    EXPECT_EQ(1, TreeListDisplaySlot(d, roots[25]));
    EXPECT_EQ(1, window.Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, static_cast<LParam>(roots[5])));
    EXPECT_EQ(4u, d->uTopRow);
    // The query passes over the frozen roots[0] and names the first scrolled row.
    EXPECT_EQ(roots[5], static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, 14, 0)));
}

TEST_F(TreeListGeometry, AParentThatAnswersTheScrollNoticeKeepsTheView)
{
    Roots(40);
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_NOTIFYSCROLL, static_cast<LParam>(TLX_NOTIFYSCROLL));
    // A nonzero answer to TLN_SCROLLING refuses the scroll: the top row stays 0, and no further
    // notice follows.
    window.onNotify = [](NmHdr& header) -> LResult { return header.code == TLN_SCROLLING ? 1 : 0; };
    window.ClearRecords();
    window.Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(roots[30]));
    EXPECT_EQ(0u, d->uTopRow);
    ASSERT_EQ((std::vector<int>{TLN_SCROLLING}), Codes());

    NmTreeListScroll seen;
    window.onNotify = [&seen](NmHdr& header) -> LResult {
        if (header.code == TLN_SCROLLING)
            seen = reinterpret_cast<NmTreeListScroll&>(header);
        return 0;
    };
    {
        TreeListLockGuard guard(d);
        EXPECT_EQ(1, TreeListSetScrollY(d, 7, 9));
        EXPECT_EQ(0, TreeListSetScrollY(d, 7, 9)) << "unchanged";
        // Only the low word of the reason reaches the parent: 0x10005 is reported as 5.
        EXPECT_EQ(1, TreeListSetScrollX(d, 33, 0x10005));
    }
    EXPECT_EQ(7u, d->uTopRow);
    EXPECT_EQ(33, d->iScrollX);
    EXPECT_EQ(0, seen.uBar);
    EXPECT_EQ(5, seen.uReason);
    // The notice carries both positions, the new horizontal one and the vertical one reached
    // before.
    EXPECT_EQ(33, seen.iX);
    EXPECT_EQ(7, seen.iY);
}

TEST_F(TreeListGeometry, TheWindowsHeightGivesTheRowsThatFitAndPullsTheViewUp)
{
    Roots(40);
    window.Send(TVM_SETITEMHEIGHT, 18, 0);
    ASSERT_EQ(18, d->iRowHeight);
    // Set before WM_SIZE, since the row area is the client height less the header: 220 - 20 = 200.
    d->iHeaderHeight = 20;
    window.Send(WM_SIZE, 0, static_cast<LParam>(300 | (220 << 16)));
    // 200 / 18 gives 11 full rows and 2 pixels over; the partial row counts in uPageRows but not
    // in uFullRows.
    EXPECT_EQ(12u, d->uPageRows);
    EXPECT_EQ(11u, d->uFullRows);
    EXPECT_EQ(200, d->iRowAreaHeight);

    // Scrolled to the end, the window grows: no empty lines remain below the last row.
    d->uTopRow = 30;  // rows 30..39 of 40 shown
    window.Send(WM_SIZE, 0, static_cast<LParam>(300 | (400 << 16)));
    EXPECT_EQ(21u, d->uFullRows);
    EXPECT_EQ(40u - 21u + 1u, d->uTopRow);
    window.Send(WM_SIZE, 0, static_cast<LParam>(300 | (300 << 16)));
    EXPECT_EQ(20u, d->uTopRow) << "shrinking keeps the view";
}

TEST_F(TreeListGeometry, VisibilityTellsRowsAndColumnsApart)
{
    InsertColumn(0, Column(LVCF_WIDTH, 200));
    InsertColumn(1, Column(LVCF_WIDTH, 200));
    Roots(20);
    const unsigned hidden = Add(roots[0], L"hidden");
    Layout(300, 210, 20, 0);  // 10 full rows and a partial eleventh
    ASSERT_EQ(11u, d->uPageRows);
    struct Case {
        unsigned item;
        unsigned column;
        LResult result;
    };
    // The results: -1 unknown item, 0 inside a collapsed parent, 1 out of view, 2 row cut off at
    // the bottom, 3 column cut off at the side, 4 fully in view.
    const Case cases[] = {
        {999, 0, -1},
        {hidden, 0, 0},
        {roots[0], 0, 4},
        {roots[0], 1, 3},   // 199..399 sticks out of 0..300
        {roots[0], 5, 4},   // no such column: counts as in view
        {roots[10], 0, 2},  // the partial row
        {roots[11], 0, 1},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(testing::Message() << "item " << run.item << " column " << run.column);
        EXPECT_EQ(run.result, window.Send(TLM_GETITEMVISIBILITY, run.column, static_cast<LParam>(run.item)));
    }
    d->iScrollX = 150;
    // Column 0 is 199 pixels wide: scrolled by 150 it spans -150 to 49 and is cut off. Scrolled by
    // 400 it ends at -201, which gives the same 1 as a row out of view.
    EXPECT_EQ(3, window.Send(TLM_GETITEMVISIBILITY, 0, static_cast<LParam>(roots[0])));
    d->iScrollX = 400;
    EXPECT_EQ(1, window.Send(TLM_GETITEMVISIBILITY, 0, static_cast<LParam>(roots[0])));
}

} // namespace
