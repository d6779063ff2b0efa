// Item and cell attributes of the tree-list control: reading and writing them, changing and
// counting related items with one request, and the own colours of items and cells.
#include "TreeListStore.h"

#include <algorithm>
#include <cwchar>
#include <new>

namespace treelist {

namespace {

// The bits in 0xE2 belong to the whole row. A cell request reads or changes them in the cell
// record only with TLIF_CELLSTATE; otherwise SetCell passes them on to the item and
// TreeListGetItem masks them out.
constexpr Dword TL_ITEMOWNSTATE = 0xE2;  // selected, expanded, expanded partially: the item's

// Writable because pszText is not const. Every pointer request for a missing text shares this one
// buffer, so it must stay empty.
wchar_t g_emptyText[1] = {0};

// Answers the text part of a get request from an owned text.
void GetText(TvItem* request, bool callback, const wchar_t* text, unsigned length, bool cell)
{
    // The text is supplied by the parent on demand, so the caller gets the marker in place of its
    // pointer and its buffer is not written.
    if (callback) {
        request->pszText = LPSTR_TEXTCALLBACKW;
        return;
    }
    // Hands out the stored buffer itself, without a copy, so the pointer is good only while that
    // text is kept. The size counts the terminator: a length of 5 answers 6.
    if (request->mask & TLIF_TEXTPTR) {
        request->pszText = text ? const_cast<wchar_t*>(text) : g_emptyText;
        request->cchTextMax = text ? static_cast<int>(length) + 1 : (cell ? 0 : 1);
        return;
    }
    if (request->cchTextMax <= 0 || request->pszText == nullptr || request->pszText == LPSTR_TEXTCALLBACKW)
        return;
    // One place is kept for the terminator: cchTextMax 10 copies at most 9 characters, and 1
    // writes just the terminator. The check above keeps the subtraction from going below zero.
    const unsigned n = std::min<unsigned>(text ? length : 0, static_cast<unsigned>(request->cchTextMax - 1));
    if (n)
        std::wmemcpy(request->pszText, text, n);
    request->pszText[n] = 0;
}

// Stores the text part of a set request; true when the shown text changed.
bool SetText(const TvItem* request, wchar_t*& pText, std::uint16_t& uLength, std::uint8_t& bCallback,
             int& iTextWidth, bool& failed)
{
    // The marker is compared as a pointer and must be handled first, because it is no readable
    // string. Setting it again on a text that is already a callback reports no change.
    if (request->pszText == LPSTR_TEXTCALLBACKW) {
        const bool changed = !(bCallback & TLCB_TEXT);
        TreeListFreeText(pText, uLength);
        bCallback |= TLCB_TEXT;
        return changed;
    }
    const wchar_t* text = request->pszText ? request->pszText : L"";
    const std::size_t n = std::min(std::wcslen(text), TL_MAX_TEXT);
    // Decided before the store, which replaces both the old text and its length. The length
    // comparison comes first so that wmemcmp never reads past the shorter text. A missing text
    // counts as changed even when the new one is empty.
    const bool changed = pText == nullptr || n != uLength || std::wmemcmp(pText, text, n) != 0;
    // On failure the callback flag and the cached width stay as they were, and the callers answer
    // 0.
    if (!TreeListStoreText(pText, uLength, text)) {
        failed = true;
        return false;
    }
    bCallback &= ~TLCB_TEXT;
    iTextWidth = 0;
    return changed;
}

// Clears the selected bit of h as a set request asks: nothing becomes the caret and, with
// multi-selection, h itself is toggled off. False when h is gone afterwards.
int Deselect(TreeListData* pData, unsigned h)
{
    int result = TreeListSelect(pData, 0, 0, 0);
    // Looked up only after the selection call, because h may have been deleted during it. Moving
    // the caret away can leave h selected under multi-selection, and only then is it toggled.
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item && (pData->dwExStyle & TLX_MULTISELECT) && (item->uState & TVIS_SELECTED))
        result = TreeListToggleSelect(pData, h, 0);
    return result;
}

// Applies the parts of a request to one cell in the order parameter, image, text, state, and
// repaints at most once at the end. A return of 0 does not undo the parts already stored. It means
// the cell could not be had, the text could not be stored, expanding failed, the item disappeared
// or the selection call answered 0.
LResult SetCell(TreeListData* pData, unsigned h, unsigned column, const TvItem* request)
{
    TreeListCell* cell = TreeListGetCell(pData, h, column);
    if (cell == nullptr)
        return 0;
    TreeListItem* item = pData->ppItems[h];
    const Dword mask = request->mask;
    const bool deferred = (mask & TLIF_DEFERRED) != 0;
    bool redraw = false;
    LResult result = 1;

    // A cell has no parameter of its own, so this changes the value of the whole row.
    if (mask & TVIF_PARAM)
        item->lParam = request->lParam;
    if ((mask & TVIF_IMAGE) && cell->iImage != request->iImage) {
        cell->iImage = request->iImage;
        if (cell->iImage == -1)
            cell->bCallback |= TLCB_IMAGE;
        else
            cell->bCallback &= ~TLCB_IMAGE;
        if (pData->hNormalImages) {
            redraw = true;
            if (cell->iImage != -2)
                cell->bFlags |= TLF_DRAWIMAGE;
        }
    }
    if (mask & TVIF_TEXT) {
        bool failed = false;
        redraw |= SetText(request, cell->pText, cell->uTextLength, cell->bCallback, cell->iTextWidth, failed);
        if (failed)
            return 0;
    }
    if (mask & TVIF_STATE) {
        const Dword stateMask = request->stateMask;
        Dword changed = 0;
        // With TLIF_CELLSTATE every masked bit is kept in the cell. Otherwise the row's bits are
        // only compared here and acted on below. For example, state and mask 0x12 on a clear cell
        // of an unselected item store 0x10 in the cell, while changed becomes 0x12, so the item is
        // then selected.
        if (mask & TLIF_CELLSTATE) {
            changed = (cell->uState ^ request->state) & stateMask;
            cell->uState = (request->state & stateMask) | (cell->uState & ~stateMask);
        } else {
            const Dword own = stateMask & ~TL_ITEMOWNSTATE;
            changed = (cell->uState ^ request->state) & own;
            cell->uState = (request->state & own) | (cell->uState & ~own);
            changed |= (item->uState ^ request->state) & stateMask & TL_ITEMOWNSTATE;
        }
        if ((changed & 0xFF84) && (pData->hNormalImages || pData->aColumns[column].bEditMode > 5))
            redraw = true;
        // A change such as TVIS_BOLD (0x10) can alter the width of the text, so the cached width
        // is dropped.
        if (changed & 0x19) {
            cell->iTextWidth = 0;
            redraw = true;
        }
        if (!(mask & TLIF_CELLSTATE)) {
            // Nothing from here on may use item or cell after the calls: expanding and selecting
            // can end with the item deleted, so later steps go by h and check that it is still
            // live.
            if ((changed & TVIS_EXPANDED) && item->uFirstChild) {
                if (TreeListExpandItem(pData, h, 0) < 0)
                    return 0;
            }
            if (changed & TVIS_SELECTED) {
                const bool select = (request->state & TVIS_SELECTED) != 0;
                // Without TLX_CELLSELECT the selection goes to column 0, whichever column the
                // request named.
                const unsigned caretColumn = (pData->dwExStyle & TLX_CELLSELECT) ? column : 0;
                const int answer = select ? TreeListSelect(pData, h, caretColumn, 0) : Deselect(pData, h);
                if (!TreeListIsLive(pData, h))
                    return 0;
                if (answer == 0)
                    result = 0;
                else
                    redraw = true;
            }
        }
    }
    if (redraw && TreeListIsLive(pData, h))
        TreeListRedrawItemCell(pData, h, column, deferred);
    return result;
}

// Applies a request to the item itself, which is also its column 0. Calls that rebuild rows,
// select or expand can delete the item, so its pointer is looked up again after each of them and
// the request ends with 0 when it is gone.
LResult SetItemColumnZero(TreeListData* pData, unsigned h, TvItem* request)
{
    TreeListItem* item = pData->ppItems[h];
    const Dword mask = request->mask;
    const bool deferred = (mask & TLIF_DEFERRED) != 0;
    bool redraw = false;
    bool rowRedrawn = false;
    LResult result = 1;
    Dword stateMask = request->stateMask;

    // Selection and expansion of a deferred request are queued, with the wanted state in the low
    // word and its mask in the high word. State 0x20 with mask 0x22 on an item whose state is 0x02
    // queues 0x00220020. Both bits then leave the local mask, so the state part below does not
    // carry them out a second time.
    if ((mask & TVIF_STATE) && deferred) {
        const Dword asked = (request->state ^ item->uState) & stateMask & 0xA2;
        if (asked) {
            TreeListQueueOp(pData, TLOP_SETSTATE, h, (request->state & 0xFFFF) | ((stateMask & 0xA2) << 16));
            stateMask &= ~(TVIS_SELECTED | TVIS_EXPANDED);
        }
    }
    if (mask & TVIF_PARAM)
        item->lParam = request->lParam;
    if ((mask & TVIF_IMAGE) && item->iImage != request->iImage) {
        item->iImage = request->iImage;
        if (item->iImage == -1)
            item->bCallback |= TLCB_IMAGE;
        else
            item->bCallback &= ~TLCB_IMAGE;
        // A selected item shows its selected image, so a new normal image needs a repaint only
        // while the item is not selected. The selected image below follows the opposite rule.
        if (!(item->uState & TVIS_SELECTED) && pData->hNormalImages) {
            redraw = true;
            if (item->iImage != -2)
                item->bFlags |= TLF_DRAWIMAGE;
        }
    }
    if ((mask & TVIF_SELECTEDIMAGE) && item->iSelectedImage != request->iSelectedImage) {
        item->iSelectedImage = request->iSelectedImage;
        if (item->iSelectedImage == -1)
            item->bCallback |= TLCB_SELECTEDIMAGE;
        else
            item->bCallback &= ~TLCB_SELECTEDIMAGE;
        if (((item->uState & TVIS_SELECTED) && pData->hNormalImages) || redraw) {
            redraw = true;
            if (item->iSelectedImage != -2)
                item->bFlags |= TLF_DRAWIMAGE;
        }
    }
    if (mask & TVIF_CHILDREN) {
        // Copied after the image parts, so a TLF_DRAWIMAGE bit set there is not mistaken for a
        // change of the children flags.
        const std::uint8_t oldFlags = item->bFlags;
        const std::uint8_t oldCallback = item->bCallback;
        // -1 leaves the answer to the parent. 1 sets the children flag whether or not a child
        // exists, and 0 clears it but returns the item to automatic keeping. Other values derive
        // the flag from whether the item has a child now.
        switch (request->cChildren) {
        case -1:
            item->bCallback |= TLCB_CHILDREN;
            item->bFlags &= ~TLF_CHILDRENAUTO;
            break;
        case 0:
            item->bCallback &= ~TLCB_CHILDREN;
            item->bFlags = static_cast<std::uint8_t>((item->bFlags | TLF_CHILDRENAUTO) & ~TLF_HASCHILDREN);
            break;
        case 1:
            item->bCallback &= ~TLCB_CHILDREN;
            item->bFlags = static_cast<std::uint8_t>((item->bFlags | TLF_HASCHILDREN) & ~TLF_CHILDRENAUTO);
            break;
        default:
            item->bCallback &= ~TLCB_CHILDREN;
            item->bFlags |= TLF_CHILDRENAUTO;
            if (item->uFirstChild)
                item->bFlags |= TLF_HASCHILDREN;
            else
                item->bFlags &= ~TLF_HASCHILDREN;
            break;
        }
        redraw |= oldFlags != item->bFlags || oldCallback != item->bCallback;
    }
    if (mask & TVIF_TEXT) {
        bool failed = false;
        redraw |= SetText(request, item->pText, item->uTextLength, item->bCallback, item->iTextWidth, failed);
        if (failed)
            return 0;
    }
    if (mask & TVIF_STATE) {
        // Under single expansion a state request cannot expand or collapse an item; the bit is
        // simply ignored.
        if (pData->dwStyle & TVS_SINGLEEXPAND)
            stateMask &= ~TVIS_EXPANDED;
        const Dword old = item->uState;
        const Dword changed = (old ^ request->state) & stateMask;
        // Writes all masked bits at once. The selected and expanded bits are put back to their old
        // values further down, before the functions that really change them are called.
        item->uState = (request->state & stateMask) | (old & ~stateMask);

        if ((changed & 0x0F04) && pData->hNormalImages)
            redraw = true;
        if (changed & TVIS_STATEIMAGEMASK) {
            if (pData->hStateImages)
                redraw = true;
            // With TLX_HIDDENROWS bit 0x4000 is left out of the comparison, so 0x6000 still counts
            // as checked: 0x6000 & 0xB000 is 0x2000. With TLX_CHECKZERO bit 0x1000 alone decides.
            const Dword checkMask = (pData->dwExStyle & TLX_HIDDENROWS) ? 0xB000 : 0xF000;
            const bool checked = (pData->dwExStyle & TLX_CHECKZERO) ? (item->uState & 0x1000) != 0
                                                                     : (item->uState & checkMask) == 0x2000;
            // Holds the item checked last; unchecking some other item must not clear it.
            if (checked)
                pData->uCheckedItem = h;
            else if (pData->uCheckedItem == h)
                pData->uCheckedItem = 0;
            // Rows count from 1 while pRowItems counts from 0, so an item in row 5 rebuilds from
            // pRowItems[3], the item in row 4. An item without a row starts from its nearest
            // ancestor that has one. For the first row, or when no ancestor has a row, the start
            // stays 0.
            if ((pData->dwExStyle & TLX_HIDDENROWS) && (changed & TLIS_HIDDEN)) {
                unsigned from = 0;
                if (item->uRow > 1) {
                    from = pData->pRowItems[item->uRow - 2];
                } else if (item->uRow == 0) {
                    for (unsigned a = item->uParent; a; a = pData->ppItems[a]->uParent)
                        if (pData->ppItems[a]->uRow) {
                            from = a;
                            break;
                        }
                }
                TreeListRebuildRows(pData, from);
                item = TreeListLookup(pData, h);
                if (item == nullptr)
                    return 0;
            }
        }
        if (changed & 0x19) {
            item->iTextWidth = 0;
            redraw = true;
        }
        if (changed & TVIS_SELECTED) {
            // The old bit is restored so that the selection code finds the item as it was before
            // the request and makes the change itself.
            item->uState = (item->uState & ~TVIS_SELECTED) | (old & TVIS_SELECTED);
            const int answer =
                (request->state & TVIS_SELECTED) ? TreeListSelect(pData, h, 0, 0) : Deselect(pData, h);
            item = TreeListLookup(pData, h);
            if (item == nullptr)
                return 0;
            // Only 1 asks for a repaint here and only 0 makes the request answer 0; other answers
            // do neither.
            if (answer == 1)
                redraw = true;
            else if (answer == 0)
                result = 0;
        }
        // The span bits lie in the high word of the state, so a wSpanMask of 1 tests bit 0x10000.
        // Such a change repaints the whole row, which makes the single-cell repaint at the end
        // needless. An item without a row has nothing to paint.
        if (changed & (Dword(pData->wSpanMask) << 16)) {
            if (item->uRow) {
                if (deferred)
                    TreeListQueueOp(pData, TLOP_REDRAWROW, h, 0);
                else
                    TreeListRedrawRow(pData, h);
            }
            rowRedrawn = true;
        }
        if ((changed & TVIS_EXPANDED) && item->uFirstChild) {
            const Dword wanted = request->state;
            // As with selection, the old bit comes back before the call. The code is 2 to expand
            // or 1 to collapse, plus the partial bit when the mask includes it: state and mask
            // 0xA0 give 0x82.
            item->uState = (item->uState & ~TVIS_EXPANDED) | (old & TVIS_EXPANDED);
            const unsigned code = ((wanted & TVIS_EXPANDED) ? 2u : 1u) | (wanted & stateMask & TVIS_EXPANDPARTIAL);
            const int answer = TreeListExpandItem(pData, h, code);
            item = TreeListLookup(pData, h);
            if (item == nullptr)
                return 0;
            if (answer != 0) {
                TreeListRedrawItemCell(pData, h, 0, deferred);
                return 0;
            }
            // Written after the call, so the partial bit ends up as the request wants it whatever
            // expanding did to it.
            if (stateMask & TVIS_EXPANDPARTIAL)
                item->uState = (item->uState & ~TVIS_EXPANDPARTIAL) | (wanted & TVIS_EXPANDPARTIAL);
        }
    }
    if (redraw && !rowRedrawn)
        TreeListRedrawItemCell(pData, h, 0, deferred);
    return result;
}

// The targets of a request on related items, in the order they are served.
std::vector<unsigned> RelatedItems(const TreeListData* pData, std::uint32_t h, Dword mask)
{
    // The whole list is gathered before any target is served, because serving one may change the
    // tree. The order is the item, its ancestors upwards, earlier siblings backwards, later
    // siblings, then descendants. These groups do not overlap, so no item is listed twice.
    std::vector<unsigned> targets;
    // Walks parents before children without recursion. With children A (holding A1) and B it lists
    // A, A1, B: from A1 it climbs to A and steps to B, then climbs to stop and ends. Without stop
    // it would run on into the siblings of the starting item.
    auto descendants = [&](unsigned from, unsigned stop) {
        unsigned x = from;
        while (x && x != stop) {
            targets.push_back(x);
            const TreeListItem* item = pData->ppItems[x];
            if (item->uFirstChild) {
                x = item->uFirstChild;
                continue;
            }
            while (x && x != stop && pData->ppItems[x]->uNextItem == 0)
                x = pData->ppItems[x]->uParent;
            x = (x && x != stop) ? pData->ppItems[x]->uNextItem : 0;
        }
    };
    // The root is no item and has no entry in ppItems, so only the descendants bit has a meaning
    // for it; other requests give an empty list.
    if (h == TVI_ROOT) {
        if (mask & 0x2000000)
            descendants(pData->uFirstRoot, 0);
        return targets;
    }
    const TreeListItem* item = pData->ppItems[h];
    if (mask & 0x200000)
        targets.push_back(h);
    if (mask & 0x400000)
        for (unsigned a = item->uParent; a; a = pData->ppItems[a]->uParent)
            targets.push_back(a);
    if (mask & 0x100000) {
        for (unsigned s = item->uPrevItem; s; s = pData->ppItems[s]->uPrevItem)
            targets.push_back(s);
        for (unsigned s = item->uNextItem; s; s = pData->ppItems[s]->uNextItem)
            targets.push_back(s);
    }
    if ((mask & 0x2000000) && item->uFirstChild)
        descendants(item->uFirstChild, h);
    return targets;
}

} // namespace

// Finds the cell at appCells[column - 1][h] and creates it on first use, so even reading an
// attribute may allocate one. Column 0 is the item itself and gives null, as do a column out of
// range, a missing table, a dead item and a failed allocation.
TreeListCell* TreeListGetCell(TreeListData* pData, unsigned h, unsigned column)
{
    if (column == 0 || column >= pData->uColumnCount || column >= TL_MAX_COLUMNS)
        return nullptr;
    const TreeListItem* item = TreeListLookup(pData, h);
    TreeListCell** table = pData->appCells[column - 1];
    if (item == nullptr || table == nullptr)
        return nullptr;
    if (table[h] == nullptr) {
        void* block = TreeListAlloc(sizeof(TreeListCell));
        if (block == nullptr)
            return nullptr;
        auto* cell = new (block) TreeListCell();
        // A new cell starts with these display bits of its item, so that creating it does not
        // change how it looks.
        cell->uState = item->uState & 0x11;
        table[h] = cell;
    }
    return table[h];
}

LResult TreeListGetItem(TreeListData* pData, TvItem* request)
{
    if (request == nullptr)
        return 0;
    const auto h = static_cast<unsigned>(request->hItem);
    const TreeListItem* item = TreeListLookup(pData, request->hItem);
    if (item == nullptr)
        return 0;
    const Dword mask = request->mask;
    // With TLIF_SUBITEM cChildren carries the column in. A negative value turns into a huge column
    // number, which TreeListGetCell refuses.
    const unsigned column = (mask & TLIF_SUBITEM) ? static_cast<unsigned>(request->cChildren) : 0;

    if (column == 0) {
        if (mask & TVIF_PARAM)
            request->lParam = item->lParam;
        if (mask & TVIF_IMAGE)
            request->iImage = item->iImage;
        if (mask & TVIF_SELECTEDIMAGE)
            request->iSelectedImage = item->iSelectedImage;
        if (mask & TVIF_CHILDREN)
            request->cChildren = (item->bCallback & TLCB_CHILDREN) ? -1 : (item->uFirstChild ? 1 : 0);
        if (mask & TVIF_STATE)
            request->state = item->uState & request->stateMask;
        if (mask & TVIF_TEXT)
            GetText(request, (item->bCallback & TLCB_TEXT) != 0, item->pText, item->uTextLength, false);
        return 1;
    }

    const TreeListCell* cell = TreeListGetCell(pData, h, column);
    if (cell == nullptr)
        return 0;
    if (mask & TVIF_PARAM)
        request->lParam = item->lParam;
    if (mask & TVIF_IMAGE)
        request->iImage = cell->iImage;
    if (mask & TVIF_TEXT)
        GetText(request, (cell->bCallback & TLCB_TEXT) != 0, cell->pText, cell->uTextLength, true);
    if (mask & TVIF_STATE) {
        request->state = cell->uState & request->stateMask;
        if (!(mask & TLIF_CELLSTATE))
            request->state &= ~TL_ITEMOWNSTATE;
    }
    return 1;
}

// Sends the request to the item, to one cell or, for column -1, to all of them. For column -1 the
// answer is that of the item; the answers of the cells are dropped.
LResult TreeListSetItem(TreeListData* pData, TvItem* request)
{
    if (request == nullptr)
        return 0;
    const auto h = static_cast<unsigned>(request->hItem);
    if (!TreeListIsLive(pData, request->hItem))
        return 0;
    if (!(request->mask & TLIF_SUBITEM) || request->cChildren == 0)
        return SetItemColumnZero(pData, h, request);
    if (request->cChildren != -1)
        return static_cast<unsigned>(request->cChildren) < pData->uColumnCount
                   ? SetCell(pData, h, static_cast<unsigned>(request->cChildren), request)
                   : 0;

    // Column -1: every column, the cells from the last one down, then the item itself.
    for (unsigned c = pData->uColumnCount; c-- > 1;) {
        // Serving the previous cell may have selected or expanded the item and so led to its
        // deletion.
        if (!TreeListIsLive(pData, h))
            return 0;
        SetCell(pData, h, c, request);
    }
    if (!TreeListIsLive(pData, h))
        return 0;
    return SetItemColumnZero(pData, h, request);
}

// Applies one state request to all related items and returns how many were served, whether or not
// each call succeeded, or -1 for a bad request. The caller's request doubles as working storage,
// so its state, mask and handle must be restored before returning.
LResult TreeListSetStates(TreeListData* pData, TvItem* request)
{
    if (request == nullptr)
        return -1;
    const auto h = static_cast<std::uint32_t>(request->hItem);
    if (h != TVI_ROOT && !TreeListIsLive(pData, h))
        return -1;
    const Dword mask = request->mask;
    const Dword state = request->state;
    const Dword stateMask = request->stateMask;
    const ItemHandle handle = request->hItem;

    // Condition: at least one tested bit of the target equals the request's.
    Dword testMask = 0;
    Dword testState = 0;
    // The high words hold the condition: 0x10000 tests the item's high bits, 0x20000 its low ones.
    // With 0x20000 and state and mask 0x00020020, only selected items (0x02) are expanded (0x20).
    // The high word then leaves the mask so that the condition is not written as state.
    if (mask & 0x10000) {
        testMask = stateMask & 0xFFFF0000;
        testState = state;
        request->stateMask &= 0xFFFF;
    } else if (mask & 0x20000) {
        testMask = stateMask >> 16;
        testState = state >> 16;
        request->stateMask &= 0xFFFF;
    }
    Dword copyMask = 0;
    // 0x40000 copies the item's high bits to the low word and 0x80000 the low bits to the high
    // word. In the first case the high word of the mask names the bits to copy, so it cannot serve
    // as a condition too.
    if (mask & 0x40000) {
        copyMask = stateMask >> 16;
        request->stateMask |= copyMask;
        testMask = 0;
    } else if (mask & 0x80000) {
        copyMask = stateMask & 0xFFFF0000;
    }

    LResult calls = 0;
    for (const unsigned target : RelatedItems(pData, h, mask)) {
        const TreeListItem* item = TreeListLookup(pData, target);
        if (item == nullptr)
            continue;  // deleted by the parent meanwhile
        if (testMask && (~(item->uState ^ testState) & testMask) == 0)
            continue;
        if (copyMask) {
            // Exchanging the halves puts each bit where its copy belongs. With 0x80000 and mask
            // 0x00100000, an item whose state is 0x10 gives 0x00100000, so the low bit is saved in
            // the high word.
            const Dword swapped = (item->uState << 16) | (item->uState >> 16);
            request->state = (state & ~copyMask) | (swapped & copyMask);
        }
        request->hItem = target;
        TreeListSetItem(pData, request);
        ++calls;
    }
    request->state = state;
    request->stateMask = stateMask;
    request->hItem = handle;
    return calls;
}

// Counts related items that match at least one of the attributes asked for; bit 0x10 counts them
// all. Unlike the condition in TreeListSetStates, a state match needs all masked bits to be equal,
// so an empty mask matches every item.
LResult TreeListCountItems(TreeListData* pData, TvItem* request)
{
    if (request == nullptr)
        return -1;
    const auto h = static_cast<std::uint32_t>(request->hItem);
    if (h != TVI_ROOT && !TreeListIsLive(pData, h))
        return -1;
    const Dword mask = request->mask;
    LResult count = 0;
    for (const unsigned target : RelatedItems(pData, h, mask)) {
        const TreeListItem* item = pData->ppItems[target];
        const bool match = (mask & 0x10) ||
                           ((mask & TVIF_STATE) &&
                            (item->uState & request->stateMask) == (request->state & request->stateMask)) ||
                           ((mask & TVIF_PARAM) && item->lParam == request->lParam) ||
                           ((mask & TVIF_IMAGE) && item->iImage == request->iImage);
        if (match)
            ++count;
    }
    return count;
}

// 0xFFFFFFFF means no own colour and is also the answer for a missing item or cell. The flag bit
// decides, not the stored value, which may be left over from a colour since removed.
Colour TreeListGetItemColour(TreeListData* pData, unsigned h, unsigned column, bool text)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return 0xFFFFFFFF;
    const std::uint8_t bit = text ? TLF_OWNTEXTCOLOUR : TLF_OWNBACKCOLOUR;
    if (column == 0)
        return (item->bFlags & bit) ? (text ? item->crText : item->crBack) : 0xFFFFFFFF;
    const TreeListCell* cell = TreeListFindCell(pData, h, column);
    if (cell == nullptr || !(cell->bFlags & bit))
        return 0xFFFFFFFF;
    return text ? cell->crText : cell->crBack;
}

namespace {

// Sets or, with 0xFFFFFFFF, removes the own colour and returns the previous one in the same form.
// The caller must have checked that h is live, since the item is taken straight from ppItems.
Colour SetOneColour(TreeListData* pData, unsigned h, unsigned column, Colour colour, bool text, unsigned flags)
{
    TreeListItem* item = pData->ppItems[h];
    std::uint8_t* bFlags = &item->bFlags;
    Colour* value = text ? &item->crText : &item->crBack;
    if (column != 0) {
        TreeListCell* cell = TreeListGetCell(pData, h, column);
        if (cell == nullptr)
            return 0xFFFFFFFF;
        bFlags = &cell->bFlags;
        value = text ? &cell->crText : &cell->crBack;
    }
    const std::uint8_t bit = text ? TLF_OWNTEXTCOLOUR : TLF_OWNBACKCOLOUR;
    const Colour previous = (*bFlags & bit) ? *value : 0xFFFFFFFF;
    if (colour == 0xFFFFFFFF) {
        *bFlags &= static_cast<std::uint8_t>(~bit);
    } else {
        *value = colour;
        *bFlags |= bit;
    }
    // Setting the same colour again causes no repaint. Bit 2 of flags defers the repaint.
    if (previous != colour) {
        const bool deferred = (flags & 2) != 0;
        TreeListRedrawItemCell(pData, h, column, deferred);
        // A background reaches into the next column's cell when that one stands beside it.
        if (!text && column + 1 < pData->uColumnCount && pData->aOrder[column + 1] == column + 1)
            TreeListRedrawItemCell(pData, h, column + 1, deferred);
    }
    return previous;
}

} // namespace

Colour TreeListSetItemColour(TreeListData* pData, unsigned h, unsigned column, Colour colour, bool text,
                             unsigned flags)
{
    if (!TreeListIsLive(pData, h))
        return 0xFFFFFFFF;
    // A column above 254 means the whole row. The cells go first and the item last, so the colour
    // returned is the previous one of column 0.
    if (column > 254) {
        for (unsigned c = pData->uColumnCount; c-- > 1;)
            SetOneColour(pData, h, c, colour, text, flags);
        return SetOneColour(pData, h, 0, colour, text, flags);
    }
    if (column != 0 && column >= pData->uColumnCount)
        return 0xFFFFFFFF;
    return SetOneColour(pData, h, column, colour, text, flags);
}

} // namespace treelist
