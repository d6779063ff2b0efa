// Selection of the tree-list: the caret cell, multiple selection, runs, the focus mark of
// multi-select mode, the highlighted cell and the automatic expansion of single-expand.
// Every notice goes out unlocked; handles are looked up again after each one.
#include "TreeListLayout.h"

namespace treelist {

namespace {

constexpr Dword kNoticeMask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TLIF_SUBITEM;  // 0x801C

bool MultiSelect(const TreeListData* pData) { return (pData->dwExStyle & TLX_MULTISELECT) != 0; }

// The item part of a selection notice: handle, state (for a column the item's bits 0xE2 with
// the cell's state), lParam and the column in cChildren. A dead or zero handle gives only the mask.
void FillSelectionPart(TreeListData* pData, TvItem& part, unsigned h, unsigned column)
{
    part = TvItem{};
    part.mask = kNoticeMask;
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return;
    part.hItem = h;
    part.state = item->uState;
    part.lParam = item->lParam;
    part.cChildren = static_cast<int>(column);
    if (column != 0) {
        const TreeListCell* cell = TreeListFindCell(pData, h, column);
        part.state = (item->uState & 0xE2) | (cell ? cell->uState : 0);
    }
}

LResult SendSelection(TreeListData* pData, int code, Dword action, unsigned oldItem, unsigned oldColumn,
                      unsigned newItem, unsigned newColumn)
{
    NmTreeView record;
    record.action = action;
    FillSelectionPart(pData, record.itemOld, oldItem, oldColumn);
    FillSelectionPart(pData, record.itemNew, newItem, newColumn);
    record.uAnchorItem = pData->uAnchorItem;
    record.uSelectedCount = pData->uSelectedCount;
    return TreeListNotifyTree(pData, code, record);
}

void SetSelectedBit(TreeListData* pData, TreeListItem* item, bool selected)
{
    const bool was = (item->uState & TVIS_SELECTED) != 0;
    if (was == selected)
        return;
    if (selected) {
        item->uState |= TVIS_SELECTED;
        ++pData->uSelectedCount;
    } else {
        item->uState &= ~TVIS_SELECTED;
        if (pData->uSelectedCount > 0)
            --pData->uSelectedCount;
    }
}

// TVN_SINGLEEXPAND: collapses the branch left behind and expands the branch of the new caret.
void SingleExpand(TreeListData* pData, unsigned oldCaret, unsigned newCaret)
{
    NmTreeView record;
    TreeListFillNoticeItem(pData, record.itemOld, TreeListIsLive(pData, oldCaret) ? oldCaret : 0,
                           TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    TreeListFillNoticeItem(pData, record.itemNew, TreeListIsLive(pData, newCaret) ? newCaret : 0,
                           TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    record.uAnchorItem = pData->uAnchorItem;
    record.uSelectedCount = pData->uSelectedCount;
    const LResult answer = TreeListNotifyTree(pData, TVN_SINGLEEXPAND, record);
    const bool keepOld = (answer & 1) != 0;
    const bool keepNew = (answer & 2) != 0;

    unsigned o = TreeListIsLive(pData, oldCaret) ? oldCaret : 0;
    unsigned n = TreeListIsLive(pData, newCaret) ? newCaret : 0;

    // One step on one side: the item is collapsed (old side) or expanded (new side) as needed,
    // and the walk goes on with its parent (0 when the item or its parent is gone).
    auto step = [&](unsigned h, bool oldSide) -> unsigned {
        const TreeListItem* item = TreeListLookup(pData, h);
        if (item == nullptr)
            return 0;
        const unsigned parent = item->uParent;
        const bool expanded = (item->uState & TVIS_EXPANDED) != 0;
        if (oldSide && !keepOld && expanded)
            TreeListExpandItem(pData, h, TVE_COLLAPSE);
        else if (!oldSide && !keepNew && !expanded)
            TreeListExpandItem(pData, h, TVE_EXPAND);
        return TreeListIsLive(pData, parent) ? parent : 0;
    };

    while (o != n) {
        if (o == 0) {
            while (n != 0)
                n = step(n, false);
            break;
        }
        if (n == 0) {
            while (o != 0)
                o = step(o, true);
            break;
        }
        const TreeListItem* io = TreeListLookup(pData, o);
        const TreeListItem* in = TreeListLookup(pData, n);
        if (io == nullptr || in == nullptr)
            break;
        const unsigned lo = io->uLevel;
        const unsigned ln = in->uLevel;
        if (lo >= ln)
            o = step(o, true);
        if (ln >= lo)
            n = step(n, false);
    }
}

} // namespace

// 1 when the caret is a selected item, else 0.
static unsigned CaretSelected(const TreeListData* pData)
{
    const TreeListItem* caret = TreeListLookup(pData, pData->uFocusItem);
    return caret != nullptr && (caret->uState & TVIS_SELECTED) ? 1u : 0u;
}

void TreeListRedrawSelection(TreeListData* pData, unsigned h, unsigned column, bool wholeRow)
{
    if (!TreeListIsLive(pData, h))
        return;
    if (wholeRow || (pData->dwExStyle & (TLX_FULLROWCOLOR | TLX_CELLSELECT)))
        TreeListRedrawRow(pData, h);
    else
        TreeListRedrawCell(pData, h, column);
}

int TreeListSelect(TreeListData* pData, unsigned h, unsigned column, Dword flags)
{
    if (column != 0 && column >= pData->uColumnCount)
        return 0;
    if (h != 0 && !TreeListIsLive(pData, h))
        return 0;
    const bool multi = MultiSelect(pData);
    if (h == pData->uFocusItem && (h == 0 || column == pData->uFocusColumn)) {
        if (!multi)
            return 1;
        if (pData->uSelectedCount < 2 && !(flags & TLSEL_FORCENOTIFY))
            return 1;
    }

    const Dword action = flags & ~(TLSEL_DESELECT | TLSEL_DESELECTOTHERS);
    const unsigned oldCaret = pData->uFocusItem;
    const unsigned oldColumn = pData->uFocusColumn;
    unsigned noticeOld = oldCaret;
    bool dropOldCaret = true;
    bool asked = false;

    if (multi && !(flags & TLSEL_DESELECTOTHERS)) {
        // The old caret stays selected; the notices treat it as no item.
        TreeListRedrawSelection(pData, oldCaret, oldColumn);
        noticeOld = 0;
        dropOldCaret = false;
    } else if (multi && pData->uSelectedCount > CaretSelected(pData)) {
        // The parent is asked about the new caret first: deselected before, a refusal left
        // the others gone and the parent asked once for each of them.
        if (SendSelection(pData, TVN_SELCHANGINGW, action, noticeOld, oldColumn, h, column) != 0) {
            pData->uRefusedItem = h;
            return 0;
        }
        asked = true;
        // Everything else is deselected then, from the highest handle down, with its notices
        // (the caller's reason as their action, Shift included). One selected item that is
        // not the caret (a Ctrl+click took the caret out) goes too: a plain click leaves
        // exactly one item selected.
        for (unsigned k = pData->uItemTableSize; k >= 1 && pData->uSelectedCount > 0; --k) {
            const TreeListItem* item = TreeListLookup(pData, k);
            if (item != nullptr && (item->uState & TVIS_SELECTED))
                TreeListToggleSelect(pData, k, action);
        }
        if (h != 0 && !TreeListIsLive(pData, h))
            return 0;
    }

    if (!asked && SendSelection(pData, TVN_SELCHANGINGW, action, noticeOld, oldColumn, h, column) != 0) {
        pData->uRefusedItem = h;
        return 0;
    }
    if (h != 0 && !TreeListIsLive(pData, h))
        return 0;
    if (column != 0 && column >= pData->uColumnCount)
        return 0;  // the parent removed the column meanwhile

    if (dropOldCaret) {
        const unsigned caret = pData->uFocusItem;
        if (TreeListItem* item = TreeListLookup(pData, caret)) {
            TreeListRedrawSelection(pData, caret, pData->uFocusColumn, pData->uFocusColumn != 0);
            SetSelectedBit(pData, item, false);
        }
        pData->uFocusItem = 0;
        pData->uFocusColumn = 0;
    }

    if (TreeListItem* item = TreeListLookup(pData, h)) {
        SetSelectedBit(pData, item, !(flags & TLSEL_DESELECT));
        if (column >= 1)
            TreeListGetCell(pData, h, column);
        TreeListRedrawSelection(pData, h, column);
        pData->uFocusItem = h;
        pData->uFocusColumn = column;
    } else {
        pData->uFocusItem = 0;
        pData->uFocusColumn = 0;
    }

    SendSelection(pData, TVN_SELCHANGEDW, action, noticeOld, oldColumn, pData->uFocusItem, pData->uFocusColumn);

    if (!(pData->dwStyle & TVS_SINGLEEXPAND)) {
        if ((pData->dwStyle & TVS_SHOWSELALWAYS) && TreeListIsLive(pData, pData->uFocusItem))
            TreeListEnsureVisible(pData, pData->uFocusItem, static_cast<int>(pData->uFocusColumn));
        return 1;
    }
    SingleExpand(pData, oldCaret, h);
    if ((pData->dwStyle & TVS_SHOWSELALWAYS) && TreeListIsLive(pData, pData->uFocusItem))
        TreeListEnsureVisible(pData, pData->uFocusItem, static_cast<int>(pData->uFocusColumn));
    return 2;
}

int TreeListToggleSelect(TreeListData* pData, unsigned h, Dword action)
{
    if (!TreeListIsLive(pData, h))
        return 0;
    if (SendSelection(pData, TVN_SELCHANGINGW, action, 0, 0, h, 0) != 0)
        return 0;
    TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return 0;
    // The count follows the bit at once, so that a parent asking during the notice, or
    // deleting the item in it, sees a consistent count.
    SetSelectedBit(pData, item, !(item->uState & TVIS_SELECTED));
    SendSelection(pData, TVN_SELCHANGEDW, action, 0, 0, h, 0);
    if (!TreeListIsLive(pData, h))
        return 1;
    if (pData->dwExStyle & TLX_FULLROWCOLOR)
        TreeListRedrawRow(pData, h);
    else
        TreeListRedrawCell(pData, h, 0);
    return 1;
}

LResult TreeListSelectChildren(TreeListData* pData, std::uint32_t h, unsigned flags)
{
    if (!MultiSelect(pData))
        return 0;
    unsigned start = 0;
    if (h == TVI_ROOT)
        start = pData->uFirstRoot;
    else if (TreeListIsLive(pData, h))
        start = h;
    else
        return 0;
    if (start == 0)
        return 1;

    const bool wanted = !(flags & 2);
    const bool descend = (flags & 1) != 0;
    const unsigned stopAt = TreeListLookup(pData, start)->uParent;  // never climb past h's level
    unsigned current = start;
    while (current != 0) {
        const TreeListItem* item = TreeListLookup(pData, current);
        if (item == nullptr)
            break;
        const unsigned savedNext = item->uNextItem;
        const unsigned savedParent = item->uParent;
        if (((item->uState & TVIS_SELECTED) != 0) != wanted)
            TreeListToggleSelect(pData, current, 0);
        item = TreeListLookup(pData, current);
        unsigned next = 0;
        if (item != nullptr) {
            if (descend)
                next = TreeListNextInTree(pData, current, stopAt);
            else
                next = item->uNextItem;
        } else if (TreeListIsLive(pData, savedNext)) {
            next = savedNext;  // the parent deleted the item in a notice: go on after it
        } else if (descend && savedParent != stopAt && TreeListIsLive(pData, savedParent)) {
            const TreeListItem* parent = TreeListLookup(pData, savedParent);
            next = parent->uNextItem ? parent->uNextItem : TreeListNextInTree(pData, savedParent, stopAt);
            if (parent->uNextItem == 0 && next != 0 && TreeListInSubtree(pData, next, savedParent))
                next = 0;
        }
        current = next;
    }
    return 1;
}

void TreeListClearMark(TreeListData* pData)
{
    const unsigned h = pData->uMarkItem;
    const unsigned column = pData->uMarkColumn;
    if (TreeListItem* item = TreeListLookup(pData, h)) {
        item->bFlags &= ~TLF_FOCUSMARK;
        if (column != 0)
            if (TreeListCell* cell = TreeListFindCell(pData, h, column))
                cell->bFlags &= ~TLF_FOCUSMARK;
        TreeListRedrawCell(pData, h, column);
    }
    pData->uMarkItem = 0;
    pData->uMarkColumn = 0;
}

LResult TreeListSetMark(TreeListData* pData, std::uint32_t h, std::uint32_t column)
{
    const bool hasMark = pData->uMarkItem != 0;
    if (h == 0xFFFFFFFFu)
        h = hasMark ? pData->uMarkItem : pData->uFocusItem;
    if (column == 0xFFFFFFFFu)
        column = hasMark ? pData->uMarkColumn : pData->uFocusColumn;
    if (!(pData->dwExStyle & TLX_CELLSELECT) || column >= pData->uColumnCount)
        column = 0;
    if (h == pData->uMarkItem && column == pData->uMarkColumn)
        return 1;
    if (h == 0) {
        TreeListClearMark(pData);
        return 1;
    }
    if (!TreeListIsLive(pData, h))
        return 0;
    if (!MultiSelect(pData))
        return TreeListSelect(pData, h, column, 0);

    // The old mark loses its bit, the new cell gets it.
    if (TreeListItem* old = TreeListLookup(pData, pData->uMarkItem)) {
        old->bFlags &= ~TLF_FOCUSMARK;
        if (TreeListCell* cell = TreeListFindCell(pData, pData->uMarkItem, pData->uMarkColumn))
            cell->bFlags &= ~TLF_FOCUSMARK;
        TreeListRedrawCell(pData, pData->uMarkItem, pData->uMarkColumn);
    }
    TreeListItem* item = TreeListLookup(pData, h);
    if (column == 0) {
        item->bFlags |= TLF_FOCUSMARK;
    } else if (TreeListCell* cell = TreeListGetCell(pData, h, column)) {
        cell->bFlags |= TLF_FOCUSMARK;
    }
    pData->uMarkItem = h;
    pData->uMarkColumn = column;
    TreeListRedrawCell(pData, h, column);

    // A selected item takes the caret without notices.
    if (item->uState & TVIS_SELECTED) {
        const unsigned oldCaret = pData->uFocusItem;
        const unsigned oldColumn = pData->uFocusColumn;
        const bool rows = oldColumn != column || (pData->dwExStyle & TLX_FULLROWCOLOR);
        pData->uFocusItem = h;
        pData->uFocusColumn = column;
        if (rows) {
            TreeListRedrawRow(pData, oldCaret);
            TreeListRedrawRow(pData, h);
        } else {
            TreeListRedrawCell(pData, oldCaret, oldColumn);
            TreeListRedrawCell(pData, h, column);
        }
    }
    return 1;
}

LResult TreeListSetHighlight(TreeListData* pData, std::uint32_t h, unsigned column)
{
    if (!(pData->dwExStyle & TLX_CELLSELECT))
        column = 0;
    if ((column != 0 && column >= pData->uColumnCount) || (h != 0 && h > pData->uItemTableSize))
        return 0;
    if (h == pData->uHighlightItem && column == pData->uHighlightColumn)
        return 1;

    if (TreeListItem* old = TreeListLookup(pData, pData->uHighlightItem)) {
        if (pData->uHighlightColumn == 0) {
            old->bFlags &= ~TLF_HIGHLIGHT;
        } else if (TreeListCell* cell =
                       TreeListFindCell(pData, pData->uHighlightItem, pData->uHighlightColumn)) {
            cell->bFlags &= ~TLF_HIGHLIGHT;
        }
        TreeListRedrawCell(pData, pData->uHighlightItem, pData->uHighlightColumn);
    }
    // A highlight that cannot be set leaves none behind.
    pData->uHighlightItem = 0;
    pData->uHighlightColumn = 0;
    if (h == 0)
        return 1;

    TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return 0;
    pData->pSystem->TrackMouseLeave();
    if (column == 0) {
        item->bFlags |= TLF_HIGHLIGHT;
    } else {
        TreeListCell* cell = TreeListGetCell(pData, h, column);
        if (cell == nullptr)
            return 0;
        cell->bFlags |= TLF_HIGHLIGHT;
    }
    pData->uHighlightItem = h;
    pData->uHighlightColumn = column;
    TreeListRedrawCell(pData, h, column);
    return 1;
}

unsigned TreeListNextSelected(TreeListData* pData, std::uint32_t start, unsigned end)
{
    unsigned h;
    if (start == TVI_ROOT) {
        h = pData->uFirstRoot;
        const TreeListItem* first = TreeListLookup(pData, h);
        if (first == nullptr)
            return 0;
        if (first->uState & TVIS_SELECTED)
            return h;
        end = 0;
    } else {
        const TreeListItem* item = TreeListLookup(pData, start);
        if (item == nullptr)
            return 0;
        if (item->uFirstChild == 0 && start == end)
            return 0;
        h = start;
    }
    while ((h = TreeListNextInTree(pData, h, end)) != 0) {
        if (h == end)
            return 0;
        if (TreeListLookup(pData, h)->uState & TVIS_SELECTED)
            return h;
    }
    return 0;
}

} // namespace treelist
