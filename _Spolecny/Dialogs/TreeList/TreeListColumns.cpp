// Columns of the tree-list: insertion, deletion, display order, x positions, spans, the
// optimal width, and the exact sharing of width changes among weighted columns.
#include "TreeListLayout.h"

#include <algorithm>
#include <cstdlib>

namespace treelist {

namespace {

constexpr Dword HDS_BUTTONS = 0x0002;
constexpr Dword HDS_FULLDRAG = 0x0080;

// Only such columns take part in sharing. A weighted column with an iFixedWidth still counts in
// uWeightedCount and iWeightedWidth, which go by bWeight alone.
bool Considered(const TreeListColumn& column) { return column.bWeight != 0 && column.iFixedWidth == 0; }

// Derives both link fields from aOrder, so it must run after every change of the order or of
// uColumnCount. The last column shown links to the index count, where aColumnX holds the right
// edge of the content. With three columns in the order 0, 2, 1 the next columns are 2 for column
// 0, 1 for column 2 and 3 for column 1.
void RecomputeLinks(TreeListData* pData)
{
    const unsigned count = pData->uColumnCount;
    for (unsigned p = 0; p < count; ++p) {
        const unsigned column = pData->aOrder[p];
        pData->aColumns[column].bPosition = static_cast<std::uint8_t>(p);
        pData->aColumns[column].bNextColumn =
            static_cast<std::uint8_t>(p + 1 < count ? pData->aOrder[p + 1] : count);
    }
    // One entry past the last position names the index count itself; with TL_MAX_COLUMNS columns
    // this entry is left out.
    if (count < TL_MAX_COLUMNS)
        pData->aOrder[count] = static_cast<std::uint8_t>(count);
}

// Takes the result of TreeListComputeColumnX: a content position, from which the scroll offset is
// subtracted, or 0x10000 when no edge moved and nothing needs drawing. The header band is left
// out.
void InvalidateFrom(TreeListData* pData, int x)
{
    if (x >= 0x10000)
        return;
    const Rect area{x - pData->iScrollX, pData->iHeaderHeight, pData->iClientWidth, pData->iClientHeight};
    pData->pSystem->Invalidate(&area, false);
}

// Adds up iWidth, the exact share, and not the shown iRealWidth, so a column held at its minimum
// does not distort later sharing.
void RecomputeSums(TreeListData* pData)
{
    int weighted = 0;
    int fixed = 0;
    for (unsigned c = 0; c < pData->uColumnCount; ++c) {
        if (pData->aColumns[c].bWeight)
            weighted += pData->aColumns[c].iWidth;
        else
            fixed += pData->aColumns[c].iWidth;
    }
    pData->iWeightedWidth = weighted;
    pData->iFixedWidthSum = fixed;
}

// The table has uItemTableSize + 1 entries, as TreeListInsertColumn allocates it, hence the
// inclusive bound. Each cell owns its text, which goes first.
void FreeCellTable(TreeListData* pData, TreeListCell** table)
{
    if (table == nullptr)
        return;
    for (unsigned h = 0; h <= pData->uItemTableSize; ++h) {
        if (TreeListCell* cell = table[h]) {
            TreeListFree(cell->pText);
            TreeListFree(cell);
        }
    }
    TreeListFree(table);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Sharing a width change
// ---------------------------------------------------------------------------------------
void TreeListShareWidth(TreeListData* pData, int d)
{
    // Spreads d pixels by weight without losing any to rounding. Picture the weights as a ring of
    // units: every unit gets q pixels, and the remaining m pixels are spread evenly round the
    // ring, beginning at unit r. Weights 1, 2, 1 with d = 5 and client width 102 give r = 2, so
    // column 1 starts with k = 1 unit, q = 1 and m = 1. It gets 1 pixel, columns 2 and 0 get 1
    // each, and column 1 gets the last 2 on its second visit: 5 in all.
    const unsigned count = pData->uColumnCount;
    long weights = 0;
    unsigned n = 0;
    for (unsigned c = 0; c < count; ++c) {
        if (Considered(pData->aColumns[c])) {
            weights += pData->aColumns[c].bWeight;
            ++n;
        }
    }
    // A single sharing column takes the whole change. With none, no width changes here, but the
    // shown widths and the sums are still brought up to date below.
    if (n == 1) {
        for (unsigned c = 0; c < count; ++c)
            if (Considered(pData->aColumns[c]))
                pData->aColumns[c].iWidth = static_cast<std::int16_t>(pData->aColumns[c].iWidth + d);
    } else if (n > 1) {
        // The start column depends on the larger of the old and the new width, so that growing
        // and shrinking by the same amount give and take the same pixels.
        const long base = d <= 0 ? static_cast<long>(pData->iClientWidth) - d : pData->iClientWidth;
        // The remainder of a negative base is negative in C++; adding weights brings r into the
        // range 0 to weights - 1, so the search below finds a start column.
        const long r = ((base % weights) + weights) % weights;
        unsigned s = 0;
        long running = 0;
        for (unsigned c = 0; c < count; ++c) {
            if (!Considered(pData->aColumns[c]))
                continue;
            running += pData->aColumns[c].bWeight;
            if (running > r) {
                s = c;
                break;
            }
        }
        // The units of the start column from r to its end, from 1 up to its whole weight. Units
        // before r are served last, on the second visit.
        const long k = running - r;
        const long q = d / weights;
        const long m = d % weights;
        TreeListColumn& start = pData->aColumns[s];
        start.iWidth = static_cast<std::int16_t>(start.iWidth + k * q + (m * k) / weights);
        // The carry passes each rounding remainder to the next column, and left holds what is
        // still to be given of m. Division truncates towards zero, so a negative d runs through
        // the same steps with mirrored signs.
        long carry = (m * k) % weights;
        long left = m - (m * k) / weights;

        // The visits after s, wrapping round; s comes once more for the rest of its weight.
        unsigned order[TL_MAX_COLUMNS];
        unsigned visits = 0;
        for (unsigned i = 1; i < count; ++i) {
            const unsigned c = (s + i) % count;
            if (Considered(pData->aColumns[c]))
                order[visits++] = c;
        }
        // If r falls on the first unit of the start column, its whole weight has been served
        // already and it does not come again.
        const bool revisit = k < start.bWeight;
        if (revisit)
            order[visits++] = s;
        for (unsigned v = 0; v < visits; ++v) {
            TreeListColumn& column = pData->aColumns[order[v]];
            const long weight = column.bWeight;
            if (v + 1 < visits) {
                const long t = m * weight + carry;
                column.iWidth = static_cast<std::int16_t>(column.iWidth + weight * q + t / weights);
                carry = t % weights;
                left -= t / weights;
            } else {
                // The last visit takes everything left instead of a rounded share, which makes the
                // sum exactly d. On a second visit to the start column only the units not yet
                // served get q.
                const long given = revisit ? k : 0;
                column.iWidth = static_cast<std::int16_t>(column.iWidth + (weight - given) * q + left);
            }
        }
    }

    // Apply: the shown width is never below the minimum, but for a fixed column of width 0:
    // it is hidden, and at its minimum it would show again.
    unsigned met = 0;
    // The loop ends once uWeightedCount weighted columns are met, so callers must keep that count
    // in step with the bWeight fields before calling. Only iRealWidth is raised to the minimum: a
    // column with iWidth 10 and minimum 16 shows 16, and still shows 16 after growing by 4 to 14.
    for (unsigned c = 0; c < count && met < pData->uWeightedCount; ++c) {
        TreeListColumn& column = pData->aColumns[c];
        if (!column.bWeight)
            continue;
        ++met;
        const bool hidden = column.iFixedWidth != 0 && column.iWidth == 0;
        const int shown = hidden ? 0 : std::max<int>(column.iWidth, column.iMinWidth);
        if (shown != column.iRealWidth) {
            // Stored before the notice goes out, because TreeListNotifyColumn reads the width from
            // here.
            column.iRealWidth = static_cast<std::int16_t>(shown);
            TreeListSetHeaderWidth(pData, c, shown);
            TreeListNotifyColumn(pData, c);
        }
    }
    RecomputeSums(pData);
    if (d > 0 && pData->hHeader != 0) {
        const Rect area{-pData->iScrollX, 0, pData->iClientWidth, pData->iHeaderHeight};
        pData->pSystem->MoveChild(pData->hHeader, area, true);
    }
}

// The record is filled from the stored column data, so positions and widths have to be current
// before the call. iLeft is a content position without the scroll offset.
void TreeListNotifyColumn(TreeListData* pData, unsigned column)
{
    if (!(pData->dwExStyle & TLX_NOTIFYCOLUMNS) || column >= pData->uColumnCount)
        return;
    NmTreeListColumn record;
    record.hdr.code = TLN_COLUMNCHANGED;
    record.uColumn = column;
    record.uPosition = pData->aColumns[column].bPosition;
    record.iLeft = pData->aColumnX[column];
    record.iWidth = pData->aColumns[column].iRealWidth;
    TreeListNotify(pData, record.hdr);
}

// ---------------------------------------------------------------------------------------
// Positions and spans
// ---------------------------------------------------------------------------------------
int TreeListComputeColumnX(TreeListData* pData)
{
    // Walks the columns in display order but stores each left edge under the column's own index.
    // Index count gets the right edge of the content, count + 1 the client width plus 1. Widths
    // 100, 50 and 60 in the order 0, 2, 1 give 0 for column 0, 99 for column 2, 159 for column 1
    // and 209 as the end; the first column shown counts one pixel less. In a client width of 210
    // the end then moves to 210.
    const unsigned count = pData->uColumnCount;
    int edges[TL_MAX_COLUMNS + 2] = {};
    int x = 0;
    int lastPositive = -1;
    for (unsigned p = 0; p < count; ++p) {
        const unsigned column = pData->aOrder[p];
        edges[column] = x;
        int width = pData->aColumns[column].iRealWidth;
        if (p == 0)
            width -= 1;
        if (width > 0)
            lastPositive = static_cast<int>(p);
        // A first column of width 0 has become -1 here; the maximum keeps the edges from running
        // backwards.
        x = std::max(x, x + width);
    }
    edges[count] = x;
    // Columns of no width behind the last visible one move along with its right edge, so they stay
    // empty instead of gaining a pixel.
    if (count > 0 && lastPositive >= 0 && x >= pData->iClientWidth - 1) {
        // The last column with a width reaches the right edge of the window.
        for (unsigned p = static_cast<unsigned>(lastPositive) + 1; p < count; ++p)
            edges[pData->aOrder[p]] += 1;
        edges[count] += 1;
    }
    edges[count + 1] = pData->iClientWidth + 1;

    // The leftmost place to repaint is the smaller of the old and the new value of the first edge
    // that differs in display order. 0x10000 stands for no difference, which InvalidateFrom
    // checks.
    int first = 0x10000;
    for (unsigned p = 0; p <= count; ++p) {
        const unsigned column = p < count ? pData->aOrder[p] : count;
        if (pData->aColumnX[column] != edges[column] && first == 0x10000)
            first = std::min(pData->aColumnX[column], edges[column]);
        pData->aColumnX[column] = edges[column];
    }
    pData->aColumnX[count + 1] = edges[count + 1];
    return first;
}

// Bit i lets column i merge with column i + 1, but only while the two stand side by side on
// screen. A request for bits 0 and 1 holds in the order 0, 1, 2 and gives an empty mask in the
// order 0, 2, 1. wSpanRequest itself stays unchanged, so a later order can bring the span back.
// The last column has no partner, and the mask has 16 bits.
void TreeListComputeSpanMask(TreeListData* pData)
{
    std::uint16_t mask = 0;
    const unsigned limit = pData->uColumnCount > 0 ? std::min(pData->uColumnCount - 1, 16u) : 0;
    for (unsigned i = 0; i < limit; ++i) {
        if (!(pData->wSpanRequest & (1u << i)))
            continue;
        const unsigned position = pData->aColumns[i].bPosition;
        if (position + 1 < pData->uColumnCount && pData->aOrder[position + 1] == i + 1)
            mask |= static_cast<std::uint16_t>(1u << i);
    }
    if (mask != pData->wSpanMask) {
        pData->wSpanMask = mask;
        TreeListRedrawRows(pData);
    }
}

// Uses the stored text widths of the rows in pRowItems and measures nothing itself. Columns from 1
// on read their cells, column 0 reads the items, whose indent grows with the level: level 2,
// indent 20 and text 60 need 2 * 20 + 60 + 8 = 108.
int TreeListOptimalWidth(TreeListData* pData, unsigned column)
{
    if (column >= pData->uColumnCount)
        return 0;
    int best = 0;
    if (column >= 1) {
        best = 8;
        for (unsigned r = 0; r < pData->uRowCount; ++r) {
            const TreeListCell* cell = TreeListFindCell(pData, pData->pRowItems[r], column);
            if (cell == nullptr)
                continue;
            int need = cell->iTextWidth + 8;
            if (pData->hSubImages && (cell->bFlags & TLF_DRAWIMAGE))
                need += pData->iSubImageCx;
            best = std::max(best, need);
        }
        return best;
    }
    for (unsigned r = 0; r < pData->uRowCount; ++r) {
        const TreeListItem* item = TreeListLookup(pData, pData->pRowItems[r]);
        if (item == nullptr)
            continue;
        int need = item->uLevel * pData->iIndent + item->iTextWidth + 8;
        if (item->bFlags & TLF_DRAWIMAGE)
            need += pData->iNormalImageCx;
        best = std::max(best, need);
    }
    // These additions are the same for every row, so they are added once to the widest one.
    if (pData->dwExStyle & TLX_GRIDLINES)
        best += 1;
    if (pData->bRootLines)
        best += pData->iIndent;
    if (pData->hStateImages)
        best += pData->iStateImageCx;
    return best;
}

// ---------------------------------------------------------------------------------------
// Insertion
// ---------------------------------------------------------------------------------------
LResult TreeListInsertColumn(TreeListData* pData, unsigned index, const LvColumn* record)
{
    // Returns the index the header gave the column, or -1. Whatever can fail comes before the
    // column arrays are touched, so a failure leaves the existing columns as they were.
    if (record == nullptr)
        return -1;
    TreeListWindowSystem* system = pData->pSystem;
    // The header lives from the first column to the last: TreeListDeleteColumn destroys it when no
    // column is left. With TLX_NOHEADER it still exists, at height 0, since it keeps the items and
    // their order.
    if (pData->hHeader == 0) {
        const int height = (pData->dwExStyle & TLX_NOHEADER) ? 0 : system->SystemMetric(SM_CYHSCROLL);
        const Rect area{0, 0, pData->iClientWidth, height};
        const WindowHandle header =
            system->CreateChild(TreeListChild::Header, WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_FULLDRAG, area,
                                TL_HEADER_ID);
        if (header == 0)
            return -1;
        pData->hHeader = header;
        pData->iHeaderHeight = height;
        TreeListComputeRowHeight(pData, false);
        TreeListRedrawAll(pData);
        const ImageListHandle images = pData->hHeaderImages ? pData->hHeaderImages : pData->hNormalImages;
        system->SendToChild(header, HDM_SETIMAGELIST, 0, static_cast<LParam>(images));
        system->SendToChild(header, WM_SETFONT, pData->hFont ? pData->hFont : system->DefaultFont(), 0);
        // The header takes its height from the rows: fewer of them fit.
        TreeListRecountPageRows(pData);
        TreeListUpdateVScroll(pData, false);
    }
    const unsigned count = pData->uColumnCount;
    if (count >= TL_MAX_COLUMNS)
        return -1;
    index = std::min(index, count);

    HdItem header;
    std::uint8_t align = 0;
    if (record->mask & LVCF_FMT) {
        header.mask |= HDI_FORMAT;
        header.fmt = record->fmt;
        align = (record->fmt & LVCFMT_RIGHT) ? 2 : (record->fmt & LVCFMT_CENTER) ? 1 : 0;
    }
    if (record->mask & LVCF_IMAGE) {
        header.mask |= HDI_IMAGE;
        header.iImage = record->iImage;
    }
    if (record->mask & LVCF_TEXT) {
        header.mask |= HDI_TEXT;
        header.pszText = record->pszText;
        header.cchTextMax = record->cchTextMax;
    }
    int minWidth = 16;
    bool minGiven = false;
    // iOrder carries the minimum width here, not a display position. A negative value sets the
    // minimum too, but does not mark it as given: -30 means 30 with bMinGiven 0.
    if (record->mask & LVCF_ORDER) {
        minWidth = std::abs(record->iOrder);
        minGiven = record->iOrder >= 0;
    }

    // Width: a given width keeps the column at it; otherwise the column takes a weighted share.
    unsigned weight = 0;
    int width;
    int headerWidth;
    if (record->mask & LVCF_WIDTH) {
        width = record->cx;
        headerWidth = record->cx;
    } else {
        // Without LVCF_WIDTH, cx is free to carry the weight, flagged by LVCF_SUBITEM. It is
        // capped at 255 because bWeight is one byte.
        weight = ((record->mask & LVCF_SUBITEM) && record->cx > 0) ? std::min(record->cx, 255) : 1;
        // The first weighted column takes all the room the others leave. Later ones take their
        // part of the weighted total: weight 1 joining weight 2 in 300 pixels gets 300 * 1 / 3 =
        // 100, which the sharing below takes from the existing columns.
        if (pData->uWeightedCount == 0) {
            width = pData->iClientWidth - pData->iFixedWidthSum - pData->iWeightedWidth;
        } else {
            long existing = 0;
            for (unsigned c = 0; c < count; ++c)
                if (Considered(pData->aColumns[c]))
                    existing += pData->aColumns[c].bWeight;
            width = static_cast<int>(static_cast<long>(pData->iWeightedWidth) * static_cast<long>(weight) /
                                     (static_cast<long>(weight) + existing));
        }
        headerWidth = std::max(width, minWidth);
    }
    header.mask |= HDI_WIDTH;
    header.cxy = headerWidth;

    const LResult inserted =
        system->SendToChild(pData->hHeader, HDM_INSERTITEMW, index, reinterpret_cast<LParam>(&header));
    // The header's answer, not the requested index, decides the place; the bound keeps the shifts
    // below inside the arrays.
    if (inserted < 0 || static_cast<unsigned>(inserted) > count)
        return -1;
    const unsigned n = static_cast<unsigned>(inserted);

    // Column 0 has its texts in the items, so column c has its cells in appCells[c - 1] and a
    // first column needs no table. An insertion at 0 opens slot 0 as well, because the former
    // column 0 becomes column 1.
    if (count > 0) {
        // A new empty cell table for the new column; the later tables move up.
        auto** table = static_cast<TreeListCell**>(
            TreeListAlloc(sizeof(TreeListCell*) * (static_cast<std::size_t>(pData->uItemTableSize) + 1)));
        if (table == nullptr) {
            // The header item is taken back, so that the header and the column arrays keep the
            // same count.
            system->SendToChild(pData->hHeader, HDM_DELETEITEM, n, 0);
            return -1;
        }
        const unsigned slot = n >= 1 ? n - 1 : 0;
        for (unsigned t = TL_MAX_COLUMNS - 2; t > slot; --t)
            pData->appCells[t] = pData->appCells[t - 1];
        pData->appCells[slot] = table;
    }

    // Runs from the top down, so no record is overwritten before it has moved.
    for (unsigned c = count; c > n; --c) {
        pData->aColumns[c] = pData->aColumns[c - 1];
        pData->aColumnColors[c] = pData->aColumnColors[c - 1];
    }
    // Indices from n on go up by one, then position n is opened for the new column. Inserting n =
    // 1 into the order 0, 2, 1 gives first 0, 3, 2 and then 0, 1, 3, 2.
    for (unsigned p = 0; p < count; ++p)
        if (pData->aOrder[p] >= n)
            ++pData->aOrder[p];
    for (unsigned p = count; p > n; --p)
        pData->aOrder[p] = pData->aOrder[p - 1];
    pData->aOrder[n] = static_cast<std::uint8_t>(n);

    TreeListColumn column;
    column.iEditFirst = -1;
    column.iEditMaxLen = -1;  // no limit until the owner sets one
    column.bWeight = static_cast<std::uint8_t>(weight);
    column.iMinWidth = static_cast<std::int16_t>(minWidth);
    column.bMinGiven = minGiven ? 1 : 0;
    column.bAlign = align;
    column.bShaded = ((record->mask & TLCF_SHADED) && (record->fmt & TLCF_SHADED)) ? 1 : 0;
    column.bOwnerDraw = ((record->mask & TLCF_OWNERDRAW) && (static_cast<Dword>(record->fmt) & TLCF_OWNERDRAW)) ? 1 : 0;
    column.iRealWidth = static_cast<std::int16_t>(headerWidth);
    column.iWidth = static_cast<std::int16_t>(width);
    column.bPosition = static_cast<std::uint8_t>(n);
    if ((record->mask & TLCF_FIXEDWIDTH) && (record->fmt & TLCF_FIXEDWIDTH))
        column.iFixedWidth = static_cast<std::int16_t>(headerWidth > 0 ? headerWidth : 100);
    pData->aColumns[n] = column;
    pData->aColumnColors[n] = 0xFFFFFFFFu;
    if (column.bShaded)
        ++pData->uShadedColumns;
    // RecomputeLinks reads the new count, so this comes first.
    pData->uColumnCount = count + 1;
    RecomputeLinks(pData);

    // The existing weighted columns give up the new column's share.
    if (weight != 0 && pData->uWeightedCount > 0) {
        // uWeightedCount does not include the new column yet either, so it agrees with the weights
        // during the call. Meanwhile the sums count this column as fixed, which is why they are
        // computed again afterwards.
        pData->aColumns[n].bWeight = 0;  // not part of its own sharing
        TreeListShareWidth(pData, -width);
        pData->aColumns[n].bWeight = static_cast<std::uint8_t>(weight);
    }
    if (weight != 0)
        ++pData->uWeightedCount;
    RecomputeSums(pData);

    // A field of 0 stays 0, even for an insertion at column 0.
    for (unsigned* field : {&pData->uFocusColumn, &pData->uHighlightColumn, &pData->uMarkColumn, &pData->uEditColumn})
        if (*field != 0 && *field >= n && count > 0)
            ++*field;

    if (pData->wSpanRequest)
        TreeListComputeSpanMask(pData);
    InvalidateFrom(pData, TreeListComputeColumnX(pData));
    TreeListUpdateHScroll(pData);

    // The row with the insert mark is coloured cell by cell, so the new column needs its own
    // coloured cell there.
    if (pData->uInsertMarkItem != 0 && n >= 1) {
        if (TreeListCell* cell = TreeListGetCell(pData, pData->uInsertMarkItem, n)) {
            cell->crBack = pData->aColors[TLC_INSERTMARK];
            cell->bFlags |= TLF_OWNBACKCOLOUR;
        }
    }
    // Goes out last, when order, widths and positions are all settled.
    TreeListNotifyColumn(pData, n);
    return static_cast<LResult>(n);
}

// ---------------------------------------------------------------------------------------
// Deletion
// ---------------------------------------------------------------------------------------
LResult TreeListDeleteColumn(TreeListData* pData, unsigned c)
{
    // Column 0 can go only as the last one left. The caret, editor, mark and highlight leave the
    // column first, while its record and cells still exist.
    if (c >= pData->uColumnCount || (c == 0 && pData->uColumnCount != 1))
        return 0;
    if (c >= 1) {
        if (c == pData->uFocusColumn && pData->uFocusItem != 0) {
            TreeListSelect(pData, pData->uFocusItem, 0, 0);
            if (c >= pData->uColumnCount)
                return 0;  // the parent changed the columns meanwhile
            if (c == pData->uFocusColumn) {
                pData->uFocusColumn = 0;  // a refusal cannot keep the caret in a column that goes
                TreeListRedrawRow(pData, pData->uFocusItem);
            }
        }
        if (c == pData->uEditColumn && pData->uEditItem != 0) {
            TreeListEndEdit(pData, true);
            pData->uEditItem = 0;
            pData->uEditColumn = 0;
        }
        if (c == pData->uMarkColumn && pData->uMarkItem != 0)
            TreeListClearMark(pData);
        if (c == pData->uHighlightColumn && pData->uHighlightItem != 0)
            TreeListSetHighlight(pData, 0, 0);
        // The calls above can reach the parent, so the index is tested again before anything is
        // removed.
        if (c >= pData->uColumnCount)
            return 0;
    }

    TreeListWindowSystem* system = pData->pSystem;
    system->SendToChild(pData->hHeader, HDM_DELETEITEM, c, 0);
    const unsigned count = pData->uColumnCount - 1;
    pData->uColumnCount = count;
    if (count > 0 && c >= 1) {
        FreeCellTable(pData, pData->appCells[c - 1]);
        for (unsigned t = c - 1; t + 1 < TL_MAX_COLUMNS - 1; ++t)
            pData->appCells[t] = pData->appCells[t + 1];
        pData->appCells[TL_MAX_COLUMNS - 2] = nullptr;
    }

    // A copy, because the shift below overwrites the record while its width and position are still
    // needed.
    const TreeListColumn gone = pData->aColumns[c];
    if (gone.bWeight && pData->uWeightedCount > 0)
        --pData->uWeightedCount;
    if (gone.bShaded && pData->uShadedColumns > 0)
        --pData->uShadedColumns;
    for (unsigned k = c; k < count; ++k) {
        pData->aColumns[k] = pData->aColumns[k + 1];
        pData->aColumnColors[k] = pData->aColumnColors[k + 1];
    }
    pData->aColumns[count] = TreeListColumn{};
    pData->aColumnColors[count] = 0xFFFFFFFFu;
    const unsigned position = gone.bPosition;
    // Closes the gap at the old position, then lowers the indices above c. Deleting column 1 from
    // the order 0, 3, 1, 2 gives first 0, 3, 2 and then 0, 2, 1.
    for (unsigned p = position; p < count; ++p)
        pData->aOrder[p] = pData->aOrder[p + 1];
    for (unsigned p = 0; p < count; ++p)
        if (pData->aOrder[p] > c)
            --pData->aOrder[p];
    RecomputeLinks(pData);

    int fixed = 0;
    for (unsigned k = 0; k < count; ++k)
        if (!pData->aColumns[k].bWeight)
            fixed += pData->aColumns[k].iWidth;
    pData->iFixedWidthSum = fixed;
    // The exact width of the column, weighted or not, goes to the remaining weighted ones, so the
    // total stays the same.
    if (pData->uWeightedCount > 0 && gone.iWidth != 0)
        TreeListShareWidth(pData, gone.iWidth);
    else if (pData->uWeightedCount == 0)
        pData->iWeightedWidth = 0;

    for (unsigned* field : {&pData->uFocusColumn, &pData->uEditColumn, &pData->uMarkColumn, &pData->uHighlightColumn})
        if (*field > c)
            --*field;

    if (pData->wSpanRequest)
        TreeListComputeSpanMask(pData);
    if (count == 0) {
        system->DestroyChild(pData->hHeader);
        pData->hHeader = 0;
        pData->iHeaderHeight = 0;
        pData->wSpanMask = 0;
        TreeListComputeRowHeight(pData, false);
        TreeListRecountPageRows(pData);
        TreeListRedrawAll(pData);
        TreeListUpdateVScroll(pData, false);
    }
    InvalidateFrom(pData, TreeListComputeColumnX(pData));
    TreeListUpdateHScroll(pData);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Display order
// ---------------------------------------------------------------------------------------
LResult TreeListSetColumnOrder(TreeListData* pData, WParam count, const int* order)
{
    // Accepts a full order from the caller, or reads the header's own when the count is
    // TLM_SETCOLUMNORDER_FROMHEADER and no array is given. Returns 0 with nothing changed if the
    // order is not valid.
    const unsigned columns = pData->uColumnCount;
    int fromHeader[TL_MAX_COLUMNS] = {};
    if (count == TLM_SETCOLUMNORDER_FROMHEADER && order == nullptr) {
        if (pData->hHeader == 0 || columns == 0 ||
            pData->pSystem->SendToChild(pData->hHeader, HDM_GETORDERARRAY, columns,
                                        reinterpret_cast<LParam>(fromHeader)) == 0)
            return 0;
        order = fromHeader;
    } else if (order == nullptr || count != columns || columns < 1) {
        return 0;
    }
    // Column 0 must stay at the first position.
    if (order[0] != 0)
        return 0;
    bool seen[TL_MAX_COLUMNS] = {};
    // Each index must be in range and appear once. The range tests come first, as they guard the
    // access to seen.
    for (unsigned p = 0; p < columns; ++p) {
        if (order[p] < 0 || static_cast<unsigned>(order[p]) >= columns || seen[order[p]])
            return 0;
        seen[order[p]] = true;
    }
    bool same = true;
    for (unsigned p = 0; p < columns; ++p)
        same = same && pData->aOrder[p] == order[p];
    // An unchanged order counts as success without redrawing or notices. It also ends a call that
    // comes back with the same order while the header is being told below, since aOrder is stored
    // before that.
    if (same)
        return 1;

    for (unsigned p = 0; p < columns; ++p)
        pData->aOrder[p] = static_cast<std::uint8_t>(order[p]);
    RecomputeLinks(pData);
    int copy[TL_MAX_COLUMNS];
    for (unsigned p = 0; p < columns; ++p)
        copy[p] = order[p];
    pData->pSystem->SendToChild(pData->hHeader, HDM_SETORDERARRAY, columns, reinterpret_cast<LParam>(copy));
    if (pData->wSpanRequest)
        TreeListComputeSpanMask(pData);
    // The returned position is not needed, because all rows are redrawn. The edges must be new
    // before the notices, which report them.
    TreeListComputeColumnX(pData);
    TreeListRedrawRows(pData);
    if (pData->dwExStyle & TLX_NOTIFYCOLUMNS) {
        // Each notice is built before it goes out; a parent that deletes columns meanwhile
        // ends the series.
        for (unsigned c = 0; c < columns && c < pData->uColumnCount; ++c)
            TreeListNotifyColumn(pData, c);
    }
    return 1;
}

} // namespace treelist
