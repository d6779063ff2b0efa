// Where things are in the tree-list: the two scroll positions with their notice, item and
// cell rectangles, bringing an item into view, the visibility query and the hit test.
#include "TreeListLayout.h"

#include <algorithm>
#include <vector>

namespace treelist {

// ---------------------------------------------------------------------------------------
// Shared walks and geometry helpers
// ---------------------------------------------------------------------------------------
unsigned TreeListNextInTree(const TreeListData* pData, unsigned h, unsigned stopAt)
{
    // Next item in depth-first order. A first child is returned whether or not the item is
    // expanded and even when h equals stopAt; otherwise the climb looks for a following sibling.
    // Returns 0 for an unknown handle or when the walk is finished.
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return 0;
    if (item->uFirstChild != 0)
        return item->uFirstChild;
    unsigned x = h;
    // The loop ends before looking at the siblings of stopAt, which keeps the walk inside that
    // item's subtree. With stopAt 0 the climb goes on to the top level.
    while (x != 0 && x != stopAt) {
        item = TreeListLookup(pData, x);
        if (item == nullptr)
            return 0;
        if (item->uNextItem != 0)
            return item->uNextItem;
        x = item->uParent;
    }
    return 0;
}

// Climbs the parent chain from h. An item counts as part of its own subtree, while an h or a root
// of 0 gives false.
bool TreeListInSubtree(const TreeListData* pData, unsigned h, unsigned root)
{
    for (unsigned x = h; x != 0;) {
        if (x == root)
            return true;
        const TreeListItem* item = TreeListLookup(pData, x);
        if (item == nullptr)
            return false;
        x = item->uParent;
    }
    return false;
}

// uRow counts displayed rows from 1, with 0 for an item that is not displayed. Frozen rows keep
// their slot at any scroll position. With 2 frozen rows and uTopRow 5, row 8 gets slot 2 and row 7
// gives -1, being hidden behind the frozen rows. A slot may lie below the page; callers that care
// must test for that.
int TreeListDisplaySlot(const TreeListData* pData, unsigned h)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr || item->uRow == 0)
        return -1;
    const long row = item->uRow;
    if (row <= static_cast<long>(pData->uFrozenRows))
        return static_cast<int>(row - 1);
    const long slot = row - static_cast<long>(pData->uTopRow) - 1;
    if (slot < static_cast<long>(pData->uFrozenRows))
        return -1;
    return static_cast<int>(slot);
}

unsigned TreeListSpanEnd(const TreeListData* pData, const TreeListItem* item, unsigned column)
{
    unsigned last = column;
    if (item == nullptr)
        return last;
    // Bit k in the high half of uState joins column k to column k + 1. With bits 1 and 2 set and
    // allowed by wSpanMask, a span from column 1 ends at column 3, provided those columns are also
    // neighbours in display order.
    const unsigned spans = (item->uState >> 16) & pData->wSpanMask;
    while (last < 16 && (spans & (1u << last)) && last + 1 < pData->uColumnCount &&
           pData->aColumns[last].bNextColumn == last + 1)
        ++last;
    return last;
}

// The right edge in content coordinates, with the horizontal scroll not yet subtracted. It is the
// left edge of whatever column is displayed after the span, so moved columns work too.
int TreeListCellRight(const TreeListData* pData, const TreeListItem* item, unsigned column)
{
    if (pData->uColumnCount == 0)
        return pData->iClientWidth > pData->iTreeWidth ? pData->iClientWidth : pData->iTreeWidth;
    const unsigned last = TreeListSpanEnd(pData, item, column);
    unsigned next = pData->aColumns[last].bNextColumn;
    // The entry at index uColumnCount holds the right end of all columns, so the last displayed
    // column gets its edge from there.
    if (next > pData->uColumnCount)
        next = pData->uColumnCount;
    return pData->aColumnX[next];
}

// ---------------------------------------------------------------------------------------
// Scroll positions
// ---------------------------------------------------------------------------------------
namespace {

// TLN_SCROLLING: non-zero refuses. A caller that holds no lock (reason bit 0x10000) is
// notified just the same; the notice never holds the lock.
bool RefusedByParent(TreeListData* pData, std::uint16_t bar, unsigned reason, int x, int y)
{
    // Without this style the parent is not asked, and the scroll goes ahead.
    if (!(pData->dwExStyle & TLX_NOTIFYSCROLL))
        return false;
    NmTreeListScroll record;
    record.hdr.code = TLN_SCROLLING;
    record.uBar = bar;
    record.uReason = static_cast<std::uint16_t>(reason & 0xFFFF);
    record.iX = x;
    record.iY = y;
    return TreeListNotify(pData, record.hdr) != 0;
}

void MoveHeader(TreeListData* pData)
{
    if (pData->hHeader == 0)
        return;
    // The left edge moves out of the client area by the scroll offset while the right edge stays
    // at the client width, so the header titles stay above their cells.
    const Rect area{-pData->iScrollX, 0, pData->iClientWidth, pData->iHeaderHeight};
    pData->pSystem->MoveChild(pData->hHeader, area, true);
}

} // namespace

// Returns 0 when nothing changes, -1 when the parent refuses and 1 after a move. The position is
// not clamped and the rows are not redrawn here; both are left to the caller.
int TreeListSetScrollX(TreeListData* pData, int pos, unsigned reason)
{
    if (pos == pData->iScrollX)
        return 0;
    // The parent is asked before anything is stored, so a refusal leaves position, scroll bar and
    // header as they were.
    if (RefusedByParent(pData, 0, reason, pos, static_cast<int>(pData->uTopRow)))
        return -1;
    pData->iScrollX = pos;
    pData->pSystem->SetScrollPos(SB_HORZ, pos, true);
    MoveHeader(pData);
    return 1;
}

// Same results and caller duties as TreeListSetScrollX; the header needs no move for a vertical
// scroll.
int TreeListSetScrollY(TreeListData* pData, unsigned row, unsigned reason)
{
    if (row == pData->uTopRow)
        return 0;
    if (RefusedByParent(pData, 1, reason, pData->iScrollX, static_cast<int>(row)))
        return -1;
    pData->uTopRow = row;
    pData->pSystem->SetScrollPos(SB_VERT, static_cast<int>(row), true);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Item rectangle
// ---------------------------------------------------------------------------------------
LResult TreeListGetItemRect(TreeListData* pData, Dword flags, Rect* rect)
{
    if (rect == nullptr)
        return 0;
    // The caller passes the item handle in rect->left, so it must be read before the rectangle is
    // cleared. On failure the caller gets the cleared rectangle back.
    const unsigned h = static_cast<unsigned>(rect->left);
    *rect = Rect{};
    const TreeListItem* item = TreeListLookup(pData, h);
    const int slot = TreeListDisplaySlot(pData, h);
    if (item == nullptr || slot < 0)
        return 0;
    // Flag 0x100 also accepts rows below the page; without it they count as a failure.
    if (!(flags & 0x100) && static_cast<unsigned>(slot) >= pData->uPageRows)
        return 0;

    Rect area;
    // With a header of 20, a row height of 18 and slot 3, the row runs from 74 to 92.
    area.top = pData->iHeaderHeight + slot * pData->iRowHeight;
    area.bottom = area.top + pData->iRowHeight;
    unsigned column = 0;
    // Bits 2 to 7 must be exactly 0x80 for a single cell; the column then sits in the top byte.
    // Flags 0x02000080 ask for column 2, and a column out of range falls back to 0.
    const bool cellRequest = (flags & 0xFC) == 0x80;
    if (cellRequest) {
        column = flags >> 24;
        if (column >= pData->uColumnCount)
            column = 0;
    }
    if (cellRequest && pData->uColumnCount > 0) {
        area.left = pData->aColumnX[column] - pData->iScrollX;
        area.right = TreeListCellRight(pData, item, column) - pData->iScrollX;
    } else {
        area.left = -pData->iScrollX;
        area.right = pData->iClientWidth;
    }

    // Bit 0 narrows the rectangle to the part left for the text, after indent and images.
    if (flags & 1) {
        if (column >= 1) {
            const TreeListCell* cell = TreeListFindCell(pData, h, column);
            int width = 0;
            if (pData->aColumns[column].bEditMode == 6)
                width = pData->iCheckImageCx;
            else if (cell != nullptr && (cell->bFlags & TLF_DRAWIMAGE))
                width = pData->iNormalImageCx;
            if (width != 0) {
                // Cell state 0x80 puts the image on the right, so the space is taken from that
                // side.
                if (cell != nullptr && (cell->uState & 0x80))
                    area.right -= width;
                else
                    area.left = std::min(area.left + width, area.right);
            }
        } else {
            // Column 0 adds up what is drawn before the text. With root lines, an indent of 16 and
            // level 2, the text starts 48 pixels in before images and the small line corrections.
            int left = area.left;
            if (pData->bRootLines)
                left += pData->iIndent;
            left += item->uLevel * pData->iIndent;
            if (pData->hStateImages)
                left += pData->iStateImageCx;
            if (!(pData->dwStyle & TVS_HASLINES))
                left -= 1;
            if (pData->dwExStyle & TLX_GRIDLINES) {
                left += 1;
                if (item->bFlags & TLF_DRAWIMAGE)
                    left += 1;
            } else if (item->uLevel == 0 && !pData->bRootLines) {
                left += 1;
            }
            if (item->bFlags & TLF_DRAWIMAGE)
                left += item->iImage >= 0x40000000 ? pData->iSubImageCx : pData->iNormalImageCx;
            // Deep indents can pass the right edge of a narrow column; the limit gives an empty
            // rectangle instead of an inverted one.
            area.left = std::min(left, area.right);
        }
    }
    *rect = area;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Bringing an item into view
// ---------------------------------------------------------------------------------------
LResult TreeListEnsureVisible(TreeListData* pData, std::uint32_t h, int column)
{
    if (h == TLI_FOCUSMARK)
        h = pData->uMarkItem;
    // Returns -1 for an unknown item, 1 when the item was already displayed, and 0 when it was
    // not, even if the expansion succeeded. Column -2 asks for the item at the top of the
    // scrolling rows; other negative columns skip the horizontal part.
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return -1;
    const bool wasDisplayed = item->uRow != 0;

    if (!wasDisplayed) {
        // Expand the collapsed ancestors, the outermost first.
        std::vector<unsigned> chain;
        for (unsigned p = item->uParent; p != 0;) {
            const TreeListItem* parent = TreeListLookup(pData, p);
            if (parent == nullptr)
                break;
            chain.push_back(p);
            p = parent->uParent;
        }
        while (!chain.empty()) {
            const unsigned p = chain.back();
            chain.pop_back();
            const TreeListItem* parent = TreeListLookup(pData, p);
            if (parent == nullptr)
                return 0;
            // A partially expanded parent also needs the call, since its expanded bit alone does
            // not mean that its children are complete.
            if (!(parent->uState & TVIS_EXPANDED) || (parent->uState & TVIS_EXPANDPARTIAL)) {
                if (TreeListExpandItem(pData, p, 0) != 0)
                    return 0;
            }
        }
        // Expanding gives the item its row, so it is looked up afresh; a row still 0 means it
        // cannot be shown.
        item = TreeListLookup(pData, h);
        if (item == nullptr || item->uRow == 0)
            return 0;
    }

    // Vertically.
    const long d = static_cast<long>(item->uRow) - 1;
    const long frozen = pData->uFrozenRows;
    const long top = pData->uTopRow;
    const long full = pData->uFullRows;
    const long context = pData->uScrollContext;
    const long largest = static_cast<long>(pData->uRowCount) - full + 1;
    long newTop = top;
    bool done = false;
    if (d < frozen) {
        // a frozen row is always in view
    } else if (d < top + frozen) {
        // Puts the row directly below the frozen ones: with 2 frozen rows and d 10 the new top is
        // 8. The context rows are added only when the view is more than 7 rows taller than the
        // context.
        newTop = d - frozen;
        if (column != -2 && context != 0 && context < newTop && context + 7 < full)
            newTop -= context;
    } else if (column == -2) {
        newTop = d - frozen;
        done = true;
    } else if (d >= top + full) {
        // Puts the row in the last full slot: with 10 full rows and d 25 the new top is 16.
        // Context moves it further up, and the two limits below keep the top between 0 and
        // largest.
        newTop = d - full + 1;
        if (context != 0 && context + 7 < full && newTop < largest - context)
            newTop += context;
        newTop = std::min(newTop, largest);
        newTop = std::max(newTop, 0L);
    }
    if (newTop != top) {
        if (TreeListSetScrollY(pData, static_cast<unsigned>(newTop), 9) > 0)
            TreeListRedrawRows(pData);
        // The scroll notice has gone to the parent in between, so the earlier item pointer is not
        // relied on.
        item = TreeListLookup(pData, h);
        if (item == nullptr)
            return wasDisplayed ? 1 : 0;
    }
    if (done)
        return wasDisplayed ? 1 : 0;

    // Horizontally.
    if (column >= 0 && static_cast<unsigned>(column) < pData->uColumnCount) {
        const unsigned c = static_cast<unsigned>(column);
        long x0 = pData->aColumnX[c];
        long x1 = TreeListCellRight(pData, item, c);
        const long w = pData->iClientWidth;
        const long s0 = pData->iScrollX;
        // When column 0 is wider than the window, the target shrinks from the whole cell to the
        // text. A text width of 100 reserves 120 pixels from the text start, one under 51 reserves
        // 70.
        if (c == 0 && x1 - x0 > w) {
            long start = x0 + static_cast<long>(item->uLevel) * pData->iIndent;
            if (pData->bRootLines)
                start += pData->iIndent;
            if (pData->hStateImages)
                start += pData->iStateImageCx;
            const long t = item->iTextWidth;
            if (t > 0) {
                long end = t < 51 ? start + 70 : start + t + 20;
                if (item->bFlags & TLF_DRAWIMAGE)
                    end += pData->iNormalImageCx;
                x1 = std::min(x1, end);
            }
            // Moving x0 left to x1 - w + 10 brings back some of the indent where the text leaves
            // room, and min keeps the text start in view otherwise.
            if (start + 20 < x1)
                x0 = std::min(start, x1 - w + 10);
        }
        long s = s0;
        if (x0 > s0 + w)
            s = x0;
        // With w 200 and no scroll, a cell from 150 to 260 gives s 60. A cell from 150 to 400
        // gives 200, which the next step lowers to 150, so the left edge wins when a cell does not
        // fit.
        if (x1 > s + w)
            s = x1 - w;
        s = std::min(s, x0);
        // Keeps at least half the window covered by columns; the limit at 0 must come last because
        // this value is negative for narrow lists.
        s = std::min(s, static_cast<long>(pData->aColumnX[pData->uColumnCount]) - w / 2);
        s = std::max(s, 0L);
        if (s != s0 && TreeListSetScrollX(pData, static_cast<int>(s), 9) > 0)
            TreeListRedrawAll(pData);
    }
    return wasDisplayed ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Visibility
// ---------------------------------------------------------------------------------------
LResult TreeListGetItemVisibility(TreeListData* pData, std::uint32_t h, unsigned column)
{
    // Results: -1 unknown item, 0 not displayed, 1 outside the view, 2 in the cut-off bottom row,
    // 3 cell cut off at a side, 4 fully in view. A column number past the last one asks about the
    // row alone.
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return -1;
    if (item->uRow == 0)
        return 0;
    const unsigned row = item->uRow - 1;
    if (row < pData->uTopRow || row >= pData->uTopRow + pData->uPageRows)
        return 1;
    const bool anyColumn = column >= pData->uColumnCount;
    bool overlaps = false;
    bool sticksOut = false;
    if (!anyColumn) {
        const int left = pData->aColumnX[column];
        const int right = TreeListCellRight(pData, item, column);
        const int viewLeft = pData->iScrollX;
        const int viewRight = pData->iScrollX + pData->iClientWidth;
        overlaps = left <= viewRight && right > viewLeft;
        sticksOut = left < viewLeft || right > viewRight;
    }
    // With uTopRow 10 and 5 full rows, row 15 is the one that shows only in part.
    if (row == pData->uTopRow + pData->uFullRows)
        return anyColumn || overlaps ? 2 : 1;
    if (anyColumn)
        return 4;
    if (overlaps)
        return sticksOut ? 3 : 4;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Hit test
// ---------------------------------------------------------------------------------------
namespace {

// Callback text counts as text although its stored length may be 0.
bool HasText(const TreeListItem* item) { return item->uTextLength > 0 || (item->bCallback & TLCB_TEXT); }

// Takes the zones off x from left to right: indent with button, state image, image, then label.
// Each step leaves xr relative to the start of the next zone, so the order must match the drawing
// order.
Dword HitColumnZero(const TreeListData* pData, const TreeListItem* item, int x, int y)
{
    int xr = x;
    // Without root lines level 0 has no indent zone, and this shift skips it: with an indent of
    // 16, x 10 becomes 26 at level 0 and is past the indent, but stays 10 at level 1 and hits it.
    if (!pData->bRootLines)
        xr += pData->iIndent;
    xr -= item->uLevel * pData->iIndent;
    if (xr < pData->iIndent) {
        if ((pData->dwStyle & TVS_HASBUTTONS) && (item->bFlags & TLF_HASCHILDREN) &&
            xr >= pData->iLineOffset - 6 && xr <= pData->iLineOffset + 7 && pData->iRowHeight > 0) {
            const int within = (y - pData->iHeaderHeight) % pData->iRowHeight;
            const int v = within - pData->iRowHeight / 2 + 6;
            if (v >= 0 && v <= 13)
                return TVHT_ONITEMBUTTON;
        }
        return TVHT_ONITEMINDENT;
    }
    xr -= pData->iIndent;
    if ((pData->dwExStyle & TLX_GRIDLINES) || (item->uLevel == 0 && !pData->bRootLines))
        xr -= 1;
    if (pData->hStateImages) {
        if (xr < pData->iStateImageCx)
            return TVHT_ONITEMSTATEICON;
        xr -= pData->iStateImageCx;
    }
    if (item->bFlags & TLF_DRAWIMAGE) {
        const int width = pData->iNormalImageCx + ((pData->dwExStyle & TLX_GRIDLINES) ? 1 : 0);
        if (xr < width)
            return TVHT_ONITEMICON;
        xr -= width;
    }
    if (HasText(item))
        return xr < item->iTextWidth + 5 ? (TVHT_ONITEMLABEL | TLHT_ONTEXT) : TVHT_ONITEMRIGHT;
    // An item without text still offers 20 pixels that count as text.
    return xr < 20 ? (TVHT_ONITEMLABEL | TLHT_ONTEXT) : TVHT_ONITEMLABEL;
}

// xr is relative to the cell's left edge and width covers the whole span. The image zone is tested
// first, then the text according to the column's alignment.
Dword HitCell(const TreeListData* pData, unsigned h, unsigned column, int xr, int width)
{
    const TreeListCell* cell = TreeListFindCell(pData, h, column);
    int zone = 0;
    if (pData->aColumns[column].bEditMode >= 6)
        zone = pData->iCheckImageCx;
    else if (cell != nullptr && (cell->bFlags & TLF_DRAWIMAGE))
        zone = pData->iNormalImageCx;
    const bool zoneRight = cell != nullptr && (cell->uState & 0x80);
    if (zone > 0) {
        if (zoneRight ? xr >= width - zone : xr < zone)
            return TLHT_ONCELLIMAGE;
    }
    const int zoneLeftWidth = zone > 0 && !zoneRight ? zone : 0;
    const int rightEdge = width - (zone > 0 && zoneRight ? zone : 0);
    const unsigned align = pData->aColumns[column].bAlign;
    const bool text = cell != nullptr && (cell->uTextLength > 0 || (cell->bCallback & TLCB_TEXT));
    if (text) {
        const int t = cell->iTextWidth;
        bool outside;
        // For a width of 100, a text of 30 and no image, right alignment hits from 65 on, centring
        // from 32 to 68, and left alignment up to 34.
        if (align == 2) {
            outside = xr < rightEdge - t - 5;
        } else if (align == 1) {
            const int middle = (zoneLeftWidth + rightEdge) / 2;
            const int distance = xr > middle ? xr - middle : middle - xr;
            outside = distance > t / 2 + 3;
        } else {
            outside = xr >= zoneLeftWidth + t + 5;
        }
        return outside ? TLHT_BESIDETEXT : TLHT_ONCELLTEXT;
    }
    // An empty cell treats 20 pixels at its aligned side as text; a centred column uses the left
    // side.
    if (align == 2)
        return xr <= rightEdge - 20 ? TLHT_ONCELL : TLHT_ONCELLTEXT;
    return xr >= zoneLeftWidth + 20 ? TLHT_ONCELL : TLHT_ONCELLTEXT;
}

} // namespace

LResult TreeListHitTest(TreeListData* pData, TvHitTestInfo* info)
{
    if (info == nullptr)
        return 0;
    info->hItem = 0;
    Dword flags = 0;
    const int x = info->pt.x;
    const int y = info->pt.y;
    if (x < 0)
        flags |= TVHT_TOLEFT;
    else if (x >= pData->iClientWidth)
        flags |= TVHT_TORIGHT;
    if (y < pData->iHeaderHeight)
        flags |= TVHT_ABOVE;
    else if (y >= pData->iClientHeight)
        flags |= TVHT_BELOW;
    // Several direction flags can be set at once, such as above and to the left. The row height
    // test also guards the division below.
    if (flags != 0 || pData->iRowHeight <= 0) {
        info->flags = flags ? flags : TVHT_NOWHERE;
        return 0;
    }
    // With header 20, height 18 and y 100 the slot is 4; with 2 frozen rows and uTopRow 5 that is
    // row 9. This index counts from 0, unlike uRow.
    unsigned row = static_cast<unsigned>((y - pData->iHeaderHeight) / pData->iRowHeight);
    if (row >= pData->uFrozenRows)
        row += pData->uTopRow;
    if (row >= pData->uRowCount) {
        info->flags = TVHT_NOWHERE;
        return 0;
    }
    const unsigned h = pData->pRowItems[row];
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr) {
        info->flags = TVHT_NOWHERE;
        return 0;
    }
    // Column edges are stored unscrolled, so the mouse position is converted to content
    // coordinates.
    const int cx = x + pData->iScrollX;
    info->hItem = h;

    const int right0 = TreeListCellRight(pData, item, 0);
    if (cx < right0) {
        info->flags = HitColumnZero(pData, item, cx, y);
        return static_cast<LResult>(h);
    }

    // The other columns in display order, after column 0's span.
    unsigned position = pData->aColumns[TreeListSpanEnd(pData, item, 0)].bPosition + 1;
    // Walks display positions and jumps from the end of each span, so columns covered by a span
    // are not tested on their own.
    while (position < pData->uColumnCount) {
        const unsigned column = pData->aOrder[position];
        const unsigned last = TreeListSpanEnd(pData, item, column);
        const int left = pData->aColumnX[column];
        const int right = TreeListCellRight(pData, item, column);
        if (cx >= left && cx < right) {
            // The column goes into the top byte of the flags, the place where TreeListGetItemRect
            // reads it.
            info->flags = HitCell(pData, h, column, cx - left, right - left) | (static_cast<Dword>(column) << 24);
            return static_cast<LResult>(h);
        }
        position = pData->aColumns[last].bPosition + 1;
    }
    // Right of the last column the item is still reported, in hItem and as the result; the flag
    // alone tells that no cell was hit.
    info->flags = TLHT_RIGHTOFCOLUMNS;
    return static_cast<LResult>(h);
}

} // namespace treelist
