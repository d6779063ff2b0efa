// Font metrics, row height, the two scroll bars and the scroll input of the tree-list.
#include "TreeListInput.h"
#include "TreeListInternal.h"

#include <algorithm>

namespace treelist {

namespace {

// The default fonts shared by every tree-list of the process, made on first use.
FontHandle g_sharedFont = 0;
// Stays 0 when the bold font cannot be made; the lists then draw bold text with the normal font.
FontHandle g_sharedBoldFont = 0;

// Marks the stored text widths as not measured, so that they are measured again with the new font
// when next needed. Handles run from 1 to uItemTableSize inclusive.
void ResetTextWidths(TreeListData* pData)
{
    for (unsigned h = 1; h <= pData->uItemTableSize; ++h) {
        if (TreeListItem* item = pData->ppItems[h])
            item->iTextWidth = 0;
        // The widths of column 0 are in the items themselves; column c has its cells in table c -
        // 1, and both the table and its entries may be null.
        for (unsigned c = 1; c < pData->uColumnCount && c < TL_MAX_COLUMNS; ++c) {
            TreeListCell** table = pData->appCells[c - 1];
            if (table && table[h])
                table[h]->iTextWidth = 0;
        }
    }
}

// The scroll bar moved the rows under a pending or shown tip: it belonged to a row that went
// from under it (the mouse is on the bar, not over the rows).
void CloseMovedToolTip(TreeListData* pData)
{
    if (pData->uTipItem != 0)
        TreeListCloseToolTip(pData);
}

// The furthest top row for scroll input, counted from 0. With 100 rows and 10 full rows it is 91,
// which leaves one empty place under the last row; with fewer rows than fit it is 0.
long LastTopRow(const TreeListData* pData)
{
    return std::max(0L, static_cast<long>(pData->uRowCount) - static_cast<long>(pData->uFullRows) + 1);
}

} // namespace

// Counts the partly visible last row in uPageRows but not in uFullRows: an area of 105 with rows
// of 20 gives 6 and 5. Without a row height the counts stay as they were, which also avoids a
// division by zero.
void TreeListRecountPageRows(TreeListData* pData)
{
    const int area = std::max(0, pData->iClientHeight - pData->iHeaderHeight);
    pData->iRowAreaHeight = area;
    if (pData->iRowHeight <= 0)
        return;
    pData->uPageRows = static_cast<unsigned>((area + pData->iRowHeight - 1) / pData->iRowHeight);
    pData->uFullRows = static_cast<unsigned>(area / pData->iRowHeight);
}

// Chooses the normal and bold fonts and measures them when the font handle differs from the last
// measured one. Returns true in that case; the row height is not recomputed here.
bool TreeListMeasureFont(TreeListData* pData)
{
    TreeListWindowSystem* system = pData->pSystem;
    if (g_sharedFont == 0) {
        g_sharedFont = system->DefaultFont();
        g_sharedBoldFont = g_sharedFont ? system->CreateBoldFont(g_sharedFont) : 0;
    }
    if (pData->hFont == 0)
        pData->hFont = g_sharedFont;
    // The shared font goes with the shared bold font, any other font with the list's own one;
    // where the bold font is missing, the normal font takes its place.
    if (pData->hFont == g_sharedFont)
        pData->hBoldFont = g_sharedBoldFont ? g_sharedBoldFont : pData->hFont;
    else
        pData->hBoldFont = pData->hOwnBoldFont ? pData->hOwnBoldFont : pData->hFont;

    bool changed = false;
    if (pData->hFont != pData->hMeasuredFont) {
        pData->hMeasuredFont = pData->hFont;
        const TreeListFontMetrics metrics = system->MeasureFont(pData->hFont);
        pData->iFontHeight = metrics.iHeight;
        pData->iUnderlineOffset = metrics.iAscent + 1;
        pData->iTextShift = metrics.bFixedPitch ? -1 : 0;
        if (pData->hFont != g_sharedFont) {
            if (pData->hOwnBoldFont) {
                // Moved off the old bold font before that is deleted, so that hBoldFont still
                // names a usable font if the new one cannot be made.
                if (pData->hBoldFont == pData->hOwnBoldFont)
                    pData->hBoldFont = pData->hFont;
                system->DeleteFont(pData->hOwnBoldFont);
                pData->hOwnBoldFont = 0;
            }
            const FontHandle bold = system->CreateBoldFont(pData->hFont);
            if (bold) {
                pData->hOwnBoldFont = bold;
                pData->hBoldFont = bold;
            }
        }
        // The stored widths belong to the previous font.
        ResetTextWidths(pData);
        changed = true;
    }
    // Measured on every call, after the bold font is settled, as that may change while the normal
    // font stays.
    pData->iEllipsisWidth = system->MeasureText(pData->hFont, L"...", 3).cx;
    pData->iEllipsisWidthBold = system->MeasureText(pData->hBoldFont, L"...", 3).cx;
    return changed;
}

// Takes the tallest of the images and the font, with their margins. With images 16 high, a font
// height of 16 and no larger minimum, 16 + 1 gives 17, the font needs 19 and wins, and grid lines
// would make it 20. Does nothing while a fixed height is set; force redraws even when the height
// is the same.
void TreeListComputeRowHeight(TreeListData* pData, bool force)
{
    if (pData->bFixedRowHeight)
        return;
    int h = 8;
    if (pData->hCheckImages)
        h = std::max(h, pData->iCheckImageCy);
    if (pData->hStateImages)
        h = std::max(h, pData->iStateImageCy);
    h = std::max({h, pData->iSubImageCy, pData->iNormalImageCy});
    h += (pData->dwExStyle & (TLX_GRIDLINES | TLX_ALTROWS)) ? 2 : 1;
    h = std::max({h, pData->iFontHeight + 3, static_cast<int>(pData->bMinRowHeight)});
    if (pData->dwExStyle & TLX_GRIDLINES)
        h += 1;
    if ((pData->dwStyle & TVS_NONEVENHEIGHT) && (h & 1))
        h += 1;
    if (h == pData->iRowHeight && !force)
        return;
    pData->iRowHeight = h;
    // The row counts depend on the new height and must be right before the redraw.
    TreeListRecountPageRows(pData);
    TreeListRedrawAll(pData);
}

// Returns the height before the call. A height of -1 gives up the fixed height and goes back to
// the computed one.
LResult TreeListSetItemHeight(TreeListData* pData, int height)
{
    const int previous = pData->iRowHeight;
    if (height == -1) {
        pData->bFixedRowHeight = 0;
        TreeListComputeRowHeight(pData, false);
        TreeListUpdateVScroll(pData, false);
        return previous;
    }
    if ((height & 1) && !(pData->dwExStyle & TLX_EDITARROWKEYS))
        height -= 1;
    // The lower bound also brings back to 1 a height that the step above took down to 0; the row
    // counts divide by this value.
    height = std::clamp(height, 1, 256);
    if (height == pData->iRowHeight)
        return previous;
    // From here on font and image changes leave the height alone, until -1 is set.
    pData->bFixedRowHeight = 1;
    pData->iRowHeight = height;
    // The rows that fit change with the height: counted now, not at the next resize, so that
    // the last rows can be scrolled to and brought into view.
    TreeListRecountPageRows(pData);
    TreeListRedrawRows(pData);
    TreeListUpdateVScroll(pData, false);
    return previous;
}

void TreeListUpdateHScroll(TreeListData* pData)
{
    TreeListWindowSystem* system = pData->pSystem;
    // The entry after the last column holds the right edge of that column, which is the total
    // width.
    const int t = pData->uColumnCount ? pData->aColumnX[pData->uColumnCount] : pData->iTreeWidth;
    // Nothing to do while both the content width and the client width are those of the last call.
    // TreeListOnSetRedraw spoils the stored values to get past this test.
    if (t - 1 == pData->iLastHScrollMax && pData->iClientWidth == pData->iLastHScrollPage)
        return;
    pData->iLastHScrollMax = t - 1;
    pData->iLastHScrollPage = pData->iClientWidth;
    int max = t < 2 ? t - 1 : t - 2;
    if ((pData->dwStyle & TVS_NOSCROLL) || (pData->dwExStyle & TLX_NOHSCROLL) || t - 1 < 0)
        max = 0;
    // Beyond the furthest position the scroll input allows (a wider window that still needs
    // the bar), the view comes back to it: left there, an empty strip stood right of the last
    // column and the bar's right arrow scrolled to the left.
    const int half = pData->iClientWidth / 2;
    // TreeListOnScroll computes the same limit, and the two must agree. Columns 500 wide in a
    // client width of 300 give 200, so a position of 250 comes back to 200.
    const int furthest = std::max(0, pData->uColumnCount ? (t - half) - half : pData->iTreeWidth - half);
    const int wanted = pData->iClientWidth >= max + 1 ? 0 : std::min(pData->iScrollX, furthest);
    if (pData->iScrollX != wanted) {
        pData->iScrollX = wanted;
        TreeListRedrawRows(pData);
        // The header is a child window and does not follow the redraw of the rows, so it is
        // shifted by the same distance.
        if (pData->hHeader)
            system->MoveChild(pData->hHeader, Rect{-wanted, 0, pData->iClientWidth, pData->iHeaderHeight}, true);
    }
    pData->bHScrollNeeded = pData->iClientWidth < max ? 1 : 0;
    system->SetScrollRange(SB_HORZ, 0, max, static_cast<unsigned>(std::max(0, pData->iClientWidth)), true);
    system->SetScrollPos(SB_HORZ, pData->iScrollX, true);
}

// Brings the vertical bar in line with the row count and page size, correcting a top row that no
// longer fits. Without force it returns at once when neither has changed.
void TreeListUpdateVScroll(TreeListData* pData, bool force)
{
    TreeListWindowSystem* system = pData->pSystem;
    if (!force && pData->uRowCount == pData->uLastVScrollMax && pData->uFullRows == pData->uLastVScrollPage)
        return;
    pData->uLastVScrollMax = pData->uRowCount;
    pData->uLastVScrollPage = pData->uFullRows;
    bool redrawRows = false;
    if (pData->uFullRows != 0) {
        // Looser than LastTopRow: with 100 rows and 10 full rows the limit is 95, so a top row of
        // 97 is pulled back but 93 stays.
        const long limit = std::max(0L, static_cast<long>(pData->uRowCount) - static_cast<long>(pData->uFullRows / 2));
        if (limit < static_cast<long>(pData->uTopRow)) {
            pData->uTopRow = static_cast<unsigned>(limit);
            force = true;
            redrawRows = true;
        }
    }
    const int max = (pData->dwStyle & TVS_NOSCROLL) ? 0 : static_cast<int>(pData->uRowCount);
    const unsigned page = pData->uFullRows;
    const Dword now = system->TickCount();
    // Many inserts in a row would redraw the bar each time; unless forced, it is drawn at once
    // only when more than 200 ms have passed. The unsigned difference stays right when the tick
    // count wraps.
    const bool redrawBar = force || now - pData->dwVScrollTick > 200;
    // The range 0 to max has max + 1 positions, so 10 rows are covered by a page of 11, not of 10.
    const bool pageCovers = page >= static_cast<unsigned>(max) + 1;
    if (pageCovers && pData->uTopRow != 0) {
        pData->uTopRow = 0;
        redrawRows = true;
    }
    system->SetScrollRange(SB_VERT, 0, max, page, redrawBar);
    system->SetScrollPos(SB_VERT, static_cast<int>(pData->uTopRow), redrawBar);
    // The bar that stays visible is disabled when there is nothing to scroll.
    if (pData->dwExStyle & TLX_VSCROLLALWAYS)
        system->EnableScrollBar(SB_VERT, !pageCovers);
    if (redrawBar) {
        pData->dwVScrollTick = now;
        if (redrawRows)
            TreeListRedrawRows(pData);
    } else {
        // The redraws held back above are queued, so the last change of a quick series still gets
        // shown.
        if (redrawRows)
            TreeListQueueOp(pData, TLOP_REDRAWROWS, 0, 0);
        TreeListQueueOp(pData, TLOP_VSCROLLBAR, 0, 0);
    }
}

LResult TreeListOnSetRedraw(TreeListData* pData, bool redraw)
{
    if (!redraw) {
        // Only a list that was really switched off is redrawn when redrawing is switched on again.
        pData->bNoRedraw = 1;
    } else if (pData->bNoRedraw) {
        pData->bNoRedraw = 0;
        TreeListRedrawAll(pData);
        // Values that match no normal size, so that the horizontal update below does not return
        // early.
        pData->iLastHScrollMax = pData->iLastHScrollPage = -1;
        TreeListUpdateVScroll(pData, true);
        TreeListUpdateHScroll(pData);
    }
    return 0;
}

LResult TreeListOnShowWindow(TreeListData* pData, bool shown)
{
    if (!shown)
        return 0;
    TreeListWindowSystem* system = pData->pSystem;
    system->SetScrollRange(SB_VERT, 0, 0, 0, true);
    system->SetScrollPos(SB_VERT, 0, true);
    if (pData->dwExStyle & TLX_VSCROLLALWAYS)
        system->EnableScrollBar(SB_VERT, false);
    system->SetScrollRange(SB_HORZ, 0, 0, 0, true);
    system->SetScrollPos(SB_HORZ, 0, true);
    // The ranges were just emptied, so the stored values are made to differ; otherwise the updates
    // below would find nothing changed and leave the bars empty.
    pData->uLastVScrollMax = 0xFFFF;
    pData->iLastHScrollMax = 0xFFFF;
    TreeListUpdateVScroll(pData, false);
    TreeListUpdateHScroll(pData);
    return 0;
}

// Turns a scroll message for either bar into a position, limits it and passes it to the handler.
// The rows are redrawn only when the handler answers 1. Input is ignored while an item is being
// edited.
LResult TreeListOnScroll(TreeListData* pData, int bar, WParam wParam)
{
    if (pData->uEditItem)
        return 0;
    const unsigned code = static_cast<unsigned>(wParam & 0xF);
    // The handler gets the whole low word with 0x10000 added, so a line down, code 1, arrives as
    // 0x10001.
    const unsigned reason = static_cast<unsigned>(LowWord(wParam)) + 0x10000;
    TreeListHandlers& handlers = TreeListHandlerTable();
    if (bar == SB_HORZ) {
        long pos = pData->iScrollX;
        switch (code) {
        case SB_LINEUP: pos -= 16; break;
        case SB_LINEDOWN: pos += 16; break;
        case SB_PAGEUP: pos -= pData->iClientWidth; break;
        case SB_PAGEDOWN: pos += pData->iClientWidth; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: pos = HighWord(wParam); break;
        // The position is in the bits above the four of the code: position 20 is sent as 320 plus
        // the code.
        case TL_SB_SETPOS: pos = static_cast<long>(wParam >> 4); break;
        default: break;
        }
        const int half = pData->iClientWidth / 2;
        const long limit = pData->uColumnCount ? (pData->aColumnX[pData->uColumnCount] - half) - half
                                               : pData->iTreeWidth - half;
        pos = std::clamp(pos, 0L, std::max(0L, limit));
        if (pos != pData->iScrollX && handlers.SetScrollX(pData, static_cast<int>(pos), reason) == 1) {
            TreeListRedrawRows(pData);
            CloseMovedToolTip(pData);
        }
        return 0;
    }
    long pos = pData->uTopRow;
    // One row of the old page stays in view, and the step is at least 1 even when hardly a row
    // fits.
    const long pageStep = std::max(1L, static_cast<long>(pData->uFullRows) - 1);
    switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= pageStep; break;
    case SB_PAGEDOWN: pos += pageStep; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The 16-bit position of the message cannot reach beyond 32767 rows.
        pos = pData->uRowCount > 32511 ? pData->pSystem->ScrollTrackPos(SB_VERT) : HighWord(wParam);
        break;
    case TL_SB_SETPOS: pos = static_cast<long>(wParam >> 4); break;
    default: break;
    }
    // An unknown code leaves pos at the current row, so normally nothing is scrolled for it.
    pos = std::clamp(pos, 0L, LastTopRow(pData));
    if (pos != static_cast<long>(pData->uTopRow) && handlers.SetScrollY(pData, static_cast<unsigned>(pos), reason) == 1) {
        TreeListRedrawRows(pData);
        CloseMovedToolTip(pData);
    }
    return 0;
}

// Returns 0 when the wheel is left unused, because of an edit, another button or a left button
// held without a drag. Otherwise it returns 1, even when the list cannot move further.
LResult TreeListOnMouseWheel(TreeListData* pData, WParam wParam, LParam)
{
    const unsigned keys = static_cast<unsigned>(LowWord(wParam));
    if ((keys & (MK_RBUTTON | MK_MBUTTON)) || pData->uEditItem)
        return 0;
    if ((keys & MK_LBUTTON) && pData->uDragItem == 0)
        return 0;
    // A touchpad or a fine wheel sends deltas below 60: what a message leaves over counts
    // with the next one. A turn the other way starts afresh.
    const int delta = static_cast<std::int16_t>(HighWord(wParam));
    if ((delta < 0 && pData->iWheelRemainder > 0) || (delta > 0 && pData->iWheelRemainder < 0))
        pData->iWheelRemainder = 0;
    // One line for every 60 units: a delta of 100 gives 1 line and leaves 40, and 30 more make 70,
    // which is another line with 10 left. Division truncates towards zero, so -90 gives -1 line
    // and leaves -30.
    const int total = pData->iWheelRemainder + delta;
    long lines = total / 60;
    pData->iWheelRemainder = total % 60;
    // During a drag the keys do not change the speed. Otherwise a delta of 120 moves 2 rows, 6
    // with Shift and 18 with Ctrl.
    if (!(keys & MK_LBUTTON)) {
        if (keys & MK_CONTROL)
            lines *= 9;
        else if (keys & MK_SHIFT)
            lines *= 3;
    }
    // A positive delta moves towards the first row, hence the subtraction.
    const long top = std::clamp(static_cast<long>(pData->uTopRow) - lines, 0L, LastTopRow(pData));
    if (top == static_cast<long>(pData->uTopRow) || (pData->dwStyle & TVS_NOSCROLL))
        return 1;
    TreeListHandlers& handlers = TreeListHandlerTable();
    if (handlers.SetScrollY(pData, static_cast<unsigned>(top), 0x1000B) != 1)
        return 1;
    TreeListRedrawRows(pData);
    // The mouse stays over the rows: the tip of the row that went goes, the row now under the
    // mouse gets its own.
    if (pData->uTipItem != 0) {
        // The hit test comes after the scroll, so that it finds the row now under the mouse.
        TvHitTestInfo hit;
        hit.pt = pData->pSystem->CursorPos();
        handlers.HitTest(pData, &hit);
        TreeListToolTipCheck(pData, static_cast<unsigned>(hit.hItem), hit.flags);
    }
    // The mark follows the rows under the mouse, with the keys the wheel came with (Ctrl
    // still drops onto the row).
    if (pData->uDragItem)
        TreeListDragMove(pData, keys, pData->pSystem->CursorPos());
    return 1;
}

} // namespace treelist
