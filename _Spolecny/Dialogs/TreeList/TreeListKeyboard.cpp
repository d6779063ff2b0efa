// Keyboard of the tree-list: caret movement over rows and cells, Shift ranges, Ctrl+keys that
// scroll, expand and collapse, Space on check boxes, Enter, typing and paste that start
// editing, the clipboard messages, and the type-ahead search over the rows.
#include "TreeListInput.h"

#include "os/Czech.h"

#include <algorithm>
#include <vector>

namespace treelist {

namespace {

// The type-ahead state: one for the whole process, as the user types into one control at a time.
struct SearchState {
    // Holds upper-cased characters without a closing zero; length says how many are valid. Sixteen
    // is the hard limit, so a new character goes in only after the length check in TreeListOnChar.
    wchar_t buffer[16] = {};
    unsigned length = 0;
    Dword lastTick = 0;
    // Zero-based row the search runs from. It stays fixed while the user keeps typing, although
    // each hit moves the caret. A longer prefix is thus tried again from the same place and may
    // stay on the row already found.
    unsigned startRow = 0;
    // Tells a state that has never been typed into from one whose lastTick happens to be 0.
    bool used = false;
};
SearchState g_search;

// These bits go into the action word of TreeListSelect. The first two also accompany each row
// toggled in a Shift range.
constexpr Dword kByKey = 2;
constexpr Dword kMovedByKey = 0x80000;
constexpr Dword kWasSelected = 0x800000;

// uRow counts from 1 and is 0 for an item that is not displayed, so uRow 1 gives row 0. A missing
// or undisplayed item gives 0 as well; callers that must tell it from the first row test uRow
// themselves.
unsigned RowOfItem(const TreeListData* pData, unsigned h)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    return item && item->uRow ? item->uRow - 1 : 0;
}

// The first displayed item on the way from h up to the root, or 0.
unsigned DisplayedAncestor(const TreeListData* pData, unsigned h)
{
    // The walk ends at the first handle that the lookup does not know, so a stale h gives 0 just
    // as a chain without a displayed item does.
    while (const TreeListItem* item = TreeListLookup(pData, h)) {
        if (item->uRow != 0)
            return h;
        h = item->uParent;
    }
    return 0;
}

// Takes a column index, not a display position; callers translate through aOrder first. A column
// of zero width counts as hidden.
bool Shown(const TreeListData* pData, unsigned column)
{
    return column < pData->uColumnCount && pData->aColumns[column].iWidth > 0;
}

// The text of item h in column c for the search; callback texts are asked from the parent.
bool SearchText(TreeListData* pData, unsigned h, unsigned column, std::wstring& text)
{
    // False means that the text could not be had and the row is to be skipped. True with an empty
    // text means that the item simply has none.
    text.clear();
    if (column == 0) {
        const TreeListItem* item = TreeListLookup(pData, h);
        if (item == nullptr)
            return false;
        if (item->bCallback & TLCB_TEXT) {
            const wchar_t* t = nullptr;
            unsigned length = 0;
            if (!TreeListCallbackItem(pData, h, TVIF_TEXT, false, &t, &length))
                return false;
            if (t)
                text.assign(t, length);
        } else if (item->pText) {
            text.assign(item->pText, item->uTextLength);
        }
        return true;
    }
    const TreeListCell* cell = TreeListFindCell(pData, h, column);
    // An item without a record for this column has an empty text there, which is still a success
    // as long as the item itself exists.
    if (cell == nullptr)
        return TreeListIsLive(pData, h);
    if (cell->bCallback & TLCB_TEXT) {
        const wchar_t* t = nullptr;
        unsigned length = 0;
        if (!TreeListCallbackCell(pData, h, column, TVIF_TEXT, &t, &length))
            return false;
        if (t)
            text.assign(t, length);
    } else if (cell->pText) {
        text.assign(cell->pText, cell->uTextLength);
    }
    return true;
}

// The caret goes to the row that the search found.
void SelectFound(TreeListData* pData, unsigned row)
{
    // The search may ask the parent for texts, and the rows can change meanwhile, so the found
    // index is checked again before it is used.
    if (row >= pData->uRowCount)
        return;
    const unsigned h = pData->pRowItems[row];
    const unsigned column = pData->uFocusColumn;
    TreeListSelect(pData, h, column, TLSEL_DESELECTOTHERS);
    // The item may be gone after the selection, so the handle is tested before the view is
    // scrolled to it and again before it is marked.
    if (!TreeListIsLive(pData, h))
        return;
    TreeListEnsureVisible(pData, h, static_cast<int>(column));
    if (TreeListIsMulti(pData) && TreeListIsLive(pData, h))
        TreeListSetMark(pData, h, column);
}

LResult SendKeyDown(TreeListData* pData, unsigned key, LParam flags)
{
    NmTvKeyDown record;
    record.hdr.code = TVN_KEYDOWN;
    record.wVKey = static_cast<std::uint16_t>(key);
    record.flags = static_cast<std::uint32_t>(flags);
    const LResult answer = TreeListNotify(pData, record.hdr);
    // Remembered for the WM_CHAR that follows: TreeListOnChar drops the character when the parent
    // answered with a nonzero value. The answer does not undo what the key has already done.
    pData->bKeyHandled = answer != 0 ? 1 : 0;
    return answer;
}

// Ctrl+keys: the view scrolls, the caret stays.
void ScrollByKey(TreeListData* pData, unsigned key)
{
    // Handled before the TVS_NOSCROLL test, because expanding does not depend on scrolling being
    // allowed.
    if (key == VK_SPACE) {
        const TreeListItem* item = TreeListLookup(pData, pData->uFocusItem);
        if (item && (item->bFlags & TLF_HASCHILDREN))
            TreeListExpandItem(pData, pData->uFocusItem, 0);
        return;
    }
    if (pData->dwStyle & TVS_NOSCROLL)
        return;
    long top = static_cast<long>(pData->uTopRow);
    bool vertical = true;
    unsigned reason = SB_LINEDOWN;
    int x = pData->iScrollX;
    switch (key) {
    case VK_PRIOR: top -= static_cast<long>(pData->uFullRows); reason = SB_PAGEUP; break;
    case VK_NEXT: top += static_cast<long>(pData->uFullRows); reason = SB_PAGEDOWN; break;
    // The row count lies beyond the last permitted top row; the clamp below pulls it back.
    case VK_END: top = static_cast<long>(pData->uRowCount); reason = 7; break;
    case VK_HOME: top = 0; reason = 6; break;
    case VK_UP: top -= 1; reason = SB_LINEUP; break;
    case VK_DOWN:
        // When the top row is the last of the frozen ones, one step jumps by the whole frozen
        // count. With 3 frozen rows and top row 2 the new top is 5; otherwise the step is 1.
        top += (pData->uFrozenRows != 0 && pData->uFrozenRows == pData->uTopRow + 1) ? static_cast<long>(pData->uFrozenRows) : 1;
        reason = SB_LINEDOWN;
        break;
    case VK_LEFT: vertical = false; x -= 16; reason = SB_LINEUP; break;
    case VK_RIGHT: vertical = false; x += 16; reason = SB_LINEDOWN; break;
    default: return;
    }
    if (vertical) {
        // With 100 rows and 20 full rows the last top row is 81. With 5 rows it would be -14,
        // which is why the clamp applies the lower bound 0 last.
        const long last = static_cast<long>(pData->uRowCount) - static_cast<long>(pData->uFullRows) + 1;
        top = std::max(0L, std::min(top, last));
        // A top row that did not change is not passed on, and the scroll bar and rows are
        // refreshed only when the scroll reports 1.
        if (top != static_cast<long>(pData->uTopRow) &&
            TreeListSetScrollY(pData, static_cast<unsigned>(top), reason) == 1) {
            TreeListUpdateVScroll(pData, false);
            TreeListRedrawRows(pData);
        }
        return;
    }
    int limit;
    // With columns, the limit puts the right edge of the last column in display order at the right
    // edge of the client area. At x 300 and width 100 in a client area of 250 it is 150. A
    // negative limit ends as 0 in the clamp.
    if (pData->uColumnCount > 0)
        limit = pData->aColumnX[pData->aOrder[pData->uColumnCount - 1]] +
                pData->aColumns[pData->aOrder[pData->uColumnCount - 1]].iWidth - pData->iClientWidth;
    else
        limit = pData->iTreeWidth - pData->iClientWidth / 2;
    x = std::max(0, std::min(x, limit));
    if (x != pData->iScrollX && TreeListSetScrollX(pData, x, reason) == 1) {
        TreeListUpdateHScroll(pData);
        TreeListRedrawAll(pData);
    }
}

// Toggles the rows from `from` towards `to` (exclusive of `to` and of the anchor's row),
// starting one row further when `from` lies beyond the anchor in the direction of the move.
void ToggleRows(TreeListData* pData, long from, long to, long anchorRow, Dword action)
{
    if (from == to || from < 0)
        return;
    const long step = to > from ? 1 : -1;
    long row = from;
    // Beyond the anchor, the row being left already belongs to the range and must keep its
    // selection. With the anchor on 2, going from 5 to 7 toggles row 6 alone, as TreeListSelect
    // has taken 7. Going back from 7 to 5 toggles 7 and 6, which removes them from the range.
    if (anchorRow >= 0 && ((step > 0 && from > anchorRow) || (step < 0 && from < anchorRow)))
        row += step;
    // Handles are collected before the first toggle, because row numbers may shift while the
    // toggles run. Each handle is then checked for being live.
    std::vector<unsigned> items;
    for (; row != to; row += step)
        if (row != anchorRow && row >= 0 && row < static_cast<long>(pData->uRowCount))
            items.push_back(pData->pRowItems[row]);
    for (unsigned h : items) {
        if (!TreeListIsLive(pData, h))
            continue;
        if (!TreeListToggleSelect(pData, h, action))
            TreeListGroupDone(pData, action);  // a refused toggle closes the group at once
        TreeListSelectHiddenAlong(pData, h, action);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Type-ahead comparison
// ---------------------------------------------------------------------------------------
bool TreeListSearchCharsEqual(wchar_t a, wchar_t b)
{
    // Goes from the cheapest test to the dearest: identical, equal after upper-casing, then
    // collation. The last is for pairs of letters, so two different signs such as '-' and '_' do
    // not match.
    if (a == b)
        return true;
    const wchar_t ua = os::cz::toUpper(a);
    const wchar_t ub = os::cz::toUpper(b);
    if (ua == ub)
        return true;
    // Letters the simple case mapping does not pair still compare as the name order does.
    if (!os::cz::isAlpha(a) || !os::cz::isAlpha(b))
        return false;
    return os::cz::collateNoCase(std::wstring_view(&a, 1), std::wstring_view(&b, 1)) == 0;
}

bool TreeListSearchPrefix(const std::wstring& text, const wchar_t* buffer, unsigned length)
{
    // A text shorter than the typed string cannot match; this also keeps the index below within
    // the text. A length of 0 matches any text.
    if (text.size() < length)
        return false;
    for (unsigned i = 0; i < length; ++i)
        if (!TreeListSearchCharsEqual(text[i], buffer[i]))
            return false;
    return true;
}

void TreeListResetSearch()
{
    // With used back to false, the next character starts a new search string from the caret,
    // whatever the time.
    g_search = SearchState{};
}

// ---------------------------------------------------------------------------------------
// Merged cells
// ---------------------------------------------------------------------------------------
unsigned TreeListSkipMerged(const TreeListData* pData, unsigned h, unsigned position, unsigned previous)
{
    // The span bits are the upper 16 bits of uState, so positions from 16 on are returned
    // unchanged, as is position 0, which has no left neighbour.
    if (position >= 16 || position >= pData->uColumnCount || position == 0)
        return position;
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return position;
    // Column at position p is merged into its left neighbour when the item's span bit of the
    // column before it is set.
    auto mergedLeft = [&](unsigned p) {
        if (p == 0 || p >= pData->uColumnCount)
            return false;
        // The bit is numbered by column, not by position. If the order is 0, 2, 1, position 2 is
        // merged when bit 2 is set, that is 0x00040000 in uState, and wSpanMask has bit 2 as well.
        const unsigned before = pData->aOrder[p - 1];
        const Dword spans = (item->uState >> 16) & pData->wSpanMask;
        return before < 16 && (spans & (1u << before)) != 0;
    };
    if (!mergedLeft(position))
        return position;
    unsigned first = position;
    while (first > 0 && mergedLeft(first))
        --first;
    unsigned end = position;
    while (end + 1 < pData->uColumnCount && mergedLeft(end + 1))
        ++end;
    // Moving right leaves the merged block, moving left lands on its first cell. If positions 2
    // and 3 are merged into 1, going from 1 to 2 gives 4, and going from 4 to 3 gives 1. Without a
    // position after the block, the move to the right also gives its first cell.
    if (position > previous && end + 1 < pData->uColumnCount)
        return end + 1;
    return first;
}

// ---------------------------------------------------------------------------------------
// WM_KEYDOWN
// ---------------------------------------------------------------------------------------
LResult TreeListOnKeyDown(TreeListData* pData, WParam wParam, LParam flags)
{
    TreeListWindowSystem* system = pData->pSystem;
    const unsigned key = static_cast<unsigned>(wParam);
    if (!pData->bEnabled)
        return 0;
    if (!pData->bFocus) {
        system->SetFocusTo(0);
        // SetFocusTo need not succeed; without the focus the key is dropped.
        if (!pData->bFocus)
            return 0;
    }
    const bool shift = system->IsKeyDown(VK_SHIFT);
    const bool ctrl = system->IsKeyDown(VK_CONTROL);

    if (key == VK_RETURN && pData->uDragItem == 0) {
        NmHdr record;
        record.code = NM_RETURN;
        TreeListNotify(pData, record);
        // The caret is read after NM_RETURN, since the parent may have moved it or deleted the
        // item in its handler.
        const unsigned caret = pData->uFocusItem;
        const unsigned column = pData->uFocusColumn;
        if (!TreeListIsLive(pData, caret))
            return 0;
        // The max with 1 lets column 0 through in a tree without columns. A column with its own
        // edit mode opens its editor; the others ask for an edit of the item.
        if (column < std::max(1u, pData->uColumnCount) && pData->aColumns[column].bEditMode != 0)
            TreeListStartColumnEdit(pData, column, ctrl ? 0x10001 | TLS_KEYSTART : 13, Point{});
        else
            TreeListRequestEdit(pData, caret, column, 13, Point{});
        return 0;
    }

    if (pData->uDragItem != 0) {
        if (key == VK_ESCAPE) {
            TreeListCancelDrag(pData);
            return 0;
        }
        // Repeats the drag move at the current pointer position, so that pressing Ctrl counts at
        // once without the mouse having to move. The key then goes on to the tests below.
        if (key == VK_CONTROL && pData->iDropHeight < 5)
            TreeListDragMove(pData, pData->dwDragKeys | MK_CONTROL, system->CursorPos());
    }

    if (key == VK_TAB && (pData->dwExStyle & TLX_TABLEAVES)) {
        if (pData->uDragItem == 0) {
            // The lock is released to its full depth while the focus moves, as other windows' code
            // may run then, and is taken again to the same depth.
            const unsigned levels = pData->csLock.LeaveAll();
            system->FocusParent();
            pData->csLock.EnterLevels(levels);
        }
        return 0;
    }

    // Must come before the Ctrl branch below, which would otherwise take Ctrl+V as a scrolling key
    // and never paste.
    if (((key == VK_INSERT && shift && !ctrl) || (key == VK_V && ctrl && !shift)) && pData->uDragItem == 0) {
        TreeListPasteEdit(pData);
        SendKeyDown(pData, key, flags);
        return 0;
    }

    const bool ctrlHomeEnd = (pData->dwExStyle & TLX_CTRLHOMEEND) && (key == VK_HOME || key == VK_END);
    // Stands before the drag test, so the view can still be scrolled with Ctrl and the arrows
    // while an item is dragged. Ctrl+Shift goes on to the caret movement.
    if (ctrl && !shift && !ctrlHomeEnd) {
        ScrollByKey(pData, key);
        SendKeyDown(pData, key, flags);
        return 0;
    }

    // A drag drops the caret item (or the selection): the caret stays with what the mouse took.
    if (pData->uDragItem != 0) {
        SendKeyDown(pData, key, flags);
        return 0;
    }

    // The start of the move.
    long row = -1;
    unsigned position = 0;
    unsigned startItem = 0;
    // A displayed caret is the first choice. Without one, the move starts from the marked item or
    // its nearest displayed ancestor, but only while at least two items are selected; otherwise
    // the mark is cleared and there is no start.
    if (TreeListIsLive(pData, pData->uFocusItem) && TreeListLookup(pData, pData->uFocusItem)->uRow != 0) {
        startItem = pData->uFocusItem;
        row = static_cast<long>(RowOfItem(pData, startItem));
        position = pData->aColumns[pData->uFocusColumn].bPosition;
    } else if (const unsigned shown = DisplayedAncestor(pData, pData->uMarkItem)) {
        startItem = shown;
        row = static_cast<long>(RowOfItem(pData, shown));
        position = pData->aColumns[pData->uMarkColumn].bPosition;
        if (pData->uSelectedCount < 2) {
            TreeListClearMark(pData);
            row = -1;
            startItem = 0;
        }
    }
    // Stays -1 when there is no start, so reaching row 0 still counts as a move: Down goes from -1
    // to 0, and Up from -2 is clamped to 0.
    const long oldRow = row;
    const unsigned oldPosition = position;
    const bool cells = pData->uColumnCount > 1 && (pData->dwExStyle & TLX_CELLSELECT);
    const TreeListItem* startRecord = TreeListLookup(pData, startItem);
    bool move = true;

    switch (key) {
    case VK_BACK:
        // An item at the top level, or no start at all, sends the caret to the first row.
        row = startRecord && TreeListLookup(pData, startRecord->uParent)
                  ? static_cast<long>(RowOfItem(pData, DisplayedAncestor(pData, startRecord->uParent)))
                  : 0;
        break;
    case VK_SPACE:
        move = false;
        // The check box belongs to the first position, and the start must be the real caret, not
        // one taken over from the mark.
        if (position == 0 && (pData->dwStyle & TVS_CHECKBOXES) && startItem != 0 && startItem == pData->uFocusItem)
            TreeListToggleCheck(pData, startItem, 0, 0);
        break;
    case VK_PRIOR:
        // One row less than a page keeps a row of context: 20 full rows move by 19. The lower
        // bound of 1 keeps the key working in a very low window.
        row -= std::max(1L, static_cast<long>(pData->uFullRows) - 1);
        break;
    case VK_NEXT:
        row += std::max(1L, static_cast<long>(pData->uFullRows) - 1);
        break;
    case VK_END:
        row = static_cast<long>(pData->uRowCount) - 1;
        break;
    case VK_HOME:
        // Home works in two steps. With 2 frozen rows it goes from row 10 to row 2, the first
        // below the frozen ones, and from there to row 0.
        row = row > static_cast<long>(pData->uFrozenRows) ? static_cast<long>(pData->uFrozenRows) : 0;
        break;
    case VK_UP:
        // The rows under the frozen ones come down by one, shown as Ctrl+Up shows it: the
        // caret stays, so nothing else repaints them.
        if (row == 0 && pData->uFrozenRows != 0 && pData->uTopRow > 0 && !(pData->dwStyle & TVS_NOSCROLL) &&
            TreeListSetScrollY(pData, pData->uTopRow - 1, SB_LINEUP) == 1) {
            TreeListUpdateVScroll(pData, false);
            TreeListRedrawRows(pData);
        }
        row -= 1;
        break;
    case VK_DOWN:
        row += 1;
        break;
    case VK_LEFT:
        if (cells) {
            unsigned p = position;
            while (p > 0) {
                --p;
                if (Shown(pData, pData->aOrder[p]))
                    break;
            }
            position = p;
        } else if (startRecord) {
            // Outside cell selection, Left first collapses an open item and stays on it; on a
            // closed one it goes to the parent, and at the top level it does nothing.
            const bool expanded = (startRecord->uState & TVIS_EXPANDED) && (startRecord->bFlags & TLF_HASCHILDREN);
            if (expanded) {
                TreeListExpandItem(pData, startItem, TVE_COLLAPSE);
                move = false;
            } else if (TreeListLookup(pData, startRecord->uParent)) {
                row = static_cast<long>(RowOfItem(pData, DisplayedAncestor(pData, startRecord->uParent)));
            } else {
                move = false;
            }
        }
        break;
    case VK_RIGHT:
        if (cells) {
            unsigned p = position;
            while (p + 1 < pData->uColumnCount) {
                ++p;
                if (Shown(pData, pData->aOrder[p]))
                    break;
            }
            // The walk may run to the last position without meeting a visible column; the caret
            // then stays where it was.
            if (Shown(pData, pData->aOrder[p]))
                position = p;
        } else if (startRecord && (startRecord->bFlags & TLF_HASCHILDREN)) {
            if (!(startRecord->uState & TVIS_EXPANDED)) {
                TreeListExpandItem(pData, startItem, TVE_EXPAND);
                move = false;
            } else {
                // The first child of an open item is displayed directly below it.
                row += 1;
            }
        } else {
            move = false;
        }
        break;
    default:
        move = false;
        break;
    }

    if (move && pData->uRowCount > 0) {
        row = std::max(0L, std::min(row, static_cast<long>(pData->uRowCount) - 1));
        if (!cells)
            position = 0;
        position = std::min(position, pData->uColumnCount ? pData->uColumnCount - 1 : 0u);
        // Down on the last row is clamped back to the old row, so the selection is not touched;
        // the key is still reported at the end.
        if (row != oldRow || position != oldPosition) {
            const unsigned h = pData->pRowItems[row];
            position = TreeListSkipMerged(pData, h, position, oldPosition);
            const unsigned column = pData->uColumnCount ? pData->aOrder[position] : 0;
            const unsigned oldCaret = startItem;
            const bool multi = TreeListIsMulti(pData);
            bool shiftRange = shift && multi;
            const bool afterCtrl = pData->bMarkByOwner && pData->uSelectedCount > 1;
            // A single selected item starts a new range at the old caret. Pressing Shift+Down
            // twice from row 5 sets the anchor to 5 the first time; the second time two items are
            // selected and the anchor stays.
            if (pData->uSelectedCount < 2)
                pData->uAnchorItem = oldCaret;
            else if (!afterCtrl)
                TreeListClearMark(pData);
            // Shift is reported whatever the mode; the move keeps the others selected only in
            // a Shift range that no Ctrl+click began.
            Dword selection = kByKey | kMovedByKey;
            if (shift)
                selection |= TLSEL_FORCENOTIFY;
            if (!shiftRange || afterCtrl)
                selection |= TLSEL_DESELECTOTHERS;
            if (ctrl)
                selection |= 0x20000;
            // Must be read before TreeListSelect, which changes the selected state of the target.
            if (const TreeListItem* target = TreeListLookup(pData, h))
                if (target->uState & TVIS_SELECTED)
                    selection |= kWasSelected;
            TreeListSelect(pData, h, column, selection);
            if (TreeListIsLive(pData, h)) {
                if (multi)
                    TreeListSetMark(pData, h, column);
                if (!(pData->dwStyle & TVS_NOSCROLL))
                    TreeListEnsureVisible(pData, h, static_cast<int>(column));
            }
            if (afterCtrl && shift && multi) {
                // Everything in tree order between the anchor and the new caret.
                unsigned anchor = DisplayedAncestor(pData, pData->uAnchorItem);
                const TreeListItem* a = TreeListLookup(pData, anchor);
                const TreeListItem* t = TreeListLookup(pData, h);
                if (a && t) {
                    // The walk goes forward through the tree, so it has to begin at whichever end
                    // is displayed higher.
                    const unsigned first = a->uRow <= t->uRow ? anchor : h;
                    const unsigned last = a->uRow <= t->uRow ? h : anchor;
                    std::vector<unsigned> walk;
                    for (unsigned x = first; x != 0; x = TreeListNextInTree(pData, x)) {
                        walk.push_back(x);
                        if (x == last)
                            break;
                    }
                    // Items already selected are passed over, because the toggle would deselect
                    // them.
                    for (unsigned x : walk)
                        if (const TreeListItem* xi = TreeListLookup(pData, x))
                            if (!(xi->uState & TVIS_SELECTED))
                                TreeListToggleSelect(pData, x, kByKey | kMovedByKey | TLSEL_FORCENOTIFY);
                }
                // From here on the range counts as an ordinary Shift range, and the next Shift
                // move extends it row by row.
                pData->bMarkByOwner = 0;
            } else if (shiftRange) {
                // RowOfItem alone would give 0 for an undisplayed anchor and make the first row
                // pass for it; -1 tells ToggleRows that no row is the anchor.
                const long anchorRow = TreeListLookup(pData, pData->uAnchorItem) && TreeListLookup(pData, pData->uAnchorItem)->uRow
                                           ? static_cast<long>(RowOfItem(pData, pData->uAnchorItem))
                                           : -1;
                const TreeListItem* t = TreeListLookup(pData, h);
                // The target's row is read again, as the selection may have shifted the rows since
                // it was computed.
                if (t && t->uRow)
                    ToggleRows(pData, oldRow, static_cast<long>(t->uRow) - 1, anchorRow, kByKey | kMovedByKey | TLSEL_FORCENOTIFY);
                TreeListGroupDone(pData, kByKey | TLSEL_FORCENOTIFY);
            }
        }
    }
    // Sent after the move, so a parent that asks for the caret in its handler gets the new one.
    SendKeyDown(pData, key, flags);
    return 0;
}

// ---------------------------------------------------------------------------------------
// WM_CHAR
// ---------------------------------------------------------------------------------------
LResult TreeListOnChar(TreeListData* pData, wchar_t character)
{
    // No edit and no search while an item is dragged: both move or cover the dragged caret.
    if (character < 32 || pData->bKeyHandled || pData->uDragItem != 0)
        return 0;
    const unsigned caret = pData->uFocusItem;
    const unsigned column = pData->uFocusColumn;
    if (TreeListIsLive(pData, caret) && column < std::max(1u, pData->uColumnCount)) {
        const TreeListColumn& c = pData->aColumns[column];
        const unsigned mode = c.bEditMode;
        // In these modes a typed character opens the column's editor and is handed to it, unless
        // the column's flag 0x10 forbids it.
        if ((mode == 1 || mode == 2 || mode == 5 || mode == 7) && !(c.bEditFlags & 0x10)) {
            TreeListStartColumnEdit(pData, column, static_cast<unsigned>(character), Point{});
            return 0;
        }
        // A refused edit lets the character fall through to the search.
        if (TreeListRequestEdit(pData, caret, column, static_cast<unsigned>(character) | 0x1000000u, Point{}))
            return 0;
    }
    if (pData->uRowCount == 0 || (pData->dwExStyle & TLX_NOINCSEARCH))
        return 0;

    SearchState& s = g_search;
    const Dword now = pData->pSystem->TickCount();
    // The longer the typed string, the longer the user may hesitate: 750 ticks after one or two
    // characters, 1000 after three or more. The unsigned difference stays right when the tick
    // counter wraps.
    const Dword pause = s.length == 0 ? 500 : s.length <= 2 ? 750 : 1000;
    // A full buffer starts over too, which keeps the store below within its 16 places.
    if (!s.used || now - s.lastTick > pause || s.length >= 16) {
        s.length = 0;
        const TreeListItem* item = TreeListLookup(pData, pData->uFocusItem);
        s.startRow = item && item->uRow ? item->uRow - 1 : 0;
    }
    // Stored upper-cased by the Czech rules, so that č and Č, ř and Ř are the same letter.
    s.buffer[s.length++] = os::cz::toUpper(character);
    s.lastTick = now;
    s.used = true;

    const unsigned rows = pData->uRowCount;
    // The start row may come from an earlier character, and rows can have disappeared since.
    const unsigned start = std::min(s.startRow, rows - 1);
    const unsigned searchColumn = pData->uFocusColumn;
    long candidate = -1;
    std::wstring text;
    // From the row after the start round to the start itself.
    for (unsigned n = 1; n <= rows && n <= pData->uRowCount; ++n) {
        // With 10 rows and start 8 the order is 9, 0, 1 and so on up to 8, so the starting row is
        // tried last.
        const unsigned row = (start + n) % rows;
        if (row >= pData->uRowCount)
            continue;
        if (!SearchText(pData, pData->pRowItems[row], searchColumn, text))
            continue;
        if (TreeListSearchPrefix(text, s.buffer, s.length)) {
            SelectFound(pData, row);
            return 0;
        }
        // Remembers the first row that matches just the first typed character, for use when no row
        // has the whole prefix.
        if (candidate < 0 && !text.empty() && TreeListSearchCharsEqual(text[0], s.buffer[0]))
            candidate = static_cast<long>(row);
    }
    if (candidate < 0)
        return 0;
    // Each further character moves on to the next row beginning with it. With rows Adam, Alena,
    // Bob and the start on Bob, "AA" goes from Adam to Alena and "AAA" back to Adam, so repeating
    // a letter cycles through its rows. A character without a match leaves the candidate in place.
    for (unsigned i = 1; i < s.length; ++i) {
        const unsigned count = pData->uRowCount;
        if (count == 0)
            return 0;
        for (unsigned n = 1; n < count; ++n) {
            const unsigned row = (static_cast<unsigned>(candidate) + n) % count;
            if (!SearchText(pData, pData->pRowItems[row], searchColumn, text))
                continue;
            if (!text.empty() && TreeListSearchCharsEqual(text[0], s.buffer[i])) {
                candidate = static_cast<long>(row);
                break;
            }
        }
    }
    SelectFound(pData, static_cast<unsigned>(candidate));
    return 0;
}

// TVM_GETISEARCHSTRINGW
LResult TreeListGetISearchString(TreeListData* pData, wchar_t* buffer)
{
    const SearchState& s = g_search;
    // The limit here is 750 ticks whatever the length of the string.
    const bool recent = s.used && pData->pSystem->TickCount() - s.lastTick <= 750;
    // Without a buffer the answer is the length, not counting the closing zero. With one, it is 1
    // or 0 for whether there is a string.
    if (buffer == nullptr)
        return recent ? static_cast<LResult>(s.length) : 0;
    if (!recent) {
        buffer[0] = 0;
        return 0;
    }
    // The text comes out upper-cased, as stored. The caller's buffer needs room for up to 16
    // characters and the closing zero.
    std::copy(s.buffer, s.buffer + s.length, buffer);
    buffer[s.length] = 0;
    return 1;
}

// WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR
LResult TreeListOnClipboard(TreeListData* pData, unsigned message, WParam wParam, LParam lParam)
{
    TreeListWindowSystem* system = pData->pSystem;
    // While an editor is open the clipboard belongs to it. The message is sent with the lock
    // released, and the editor's own answer is not passed back.
    if (pData->hEdit != 0 && pData->uEditItem != 0) {
        const WindowHandle editor = pData->hEdit;
        const unsigned levels = pData->csLock.LeaveAll();
        system->SendToChild(editor, message, wParam, lParam);
        pData->csLock.EnterLevels(levels);
        return 0;
    }
    // The clipboard is read only when there is a live caret item. If the text is empty or no edit
    // starts, the message goes to the default procedure.
    if (message == WM_PASTE && TreeListIsLive(pData, pData->uFocusItem) && !system->ClipboardText().empty() &&
        TreeListPasteEdit(pData))
        return 0;
    const unsigned levels = pData->csLock.LeaveAll();
    const LResult result = system->DefaultProc(message, wParam, lParam);
    pData->csLock.EnterLevels(levels);
    return result;
}

} // namespace treelist
