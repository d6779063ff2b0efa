// Moving items of the tree-list with their subtrees, the drop of a drag with its level and
// parent rules, the drop mark and the insert mark (an empty placeholder row).
#include "TreeListLayout.h"

#include <algorithm>
#include <set>
#include <vector>

namespace treelist {

namespace {

// Takes h out of its sibling chain and its parent's first/last links. Its own child links stay
// untouched, so the subtree travels with it. Levels and rows are left stale for TreeListMoveItem
// to correct.
void Unlink(TreeListData* pData, unsigned h)
{
    TreeListItem* item = TreeListLookup(pData, h);
    TreeListItem* parent = TreeListLookup(pData, item->uParent);
    if (TreeListItem* prev = TreeListLookup(pData, item->uPrevItem))
        prev->uNextItem = item->uNextItem;
    else if (parent)
        parent->uFirstChild = item->uNextItem;
    else
        pData->uFirstRoot = item->uNextItem;
    if (TreeListItem* next = TreeListLookup(pData, item->uNextItem))
        next->uPrevItem = item->uPrevItem;
    else if (parent)
        parent->uLastChild = item->uPrevItem;
    else
        pData->uLastRoot = item->uPrevItem;
    // h was the only child, so the parent loses its children flag as well as its last-child link.
    if (parent && parent->uFirstChild == 0) {
        parent->bFlags &= ~TLF_HASCHILDREN;
        parent->uLastChild = 0;
    }
    // Cleared last, because the steps above still read the old neighbours from these fields.
    item->uParent = item->uPrevItem = item->uNextItem = 0;
}

// Links h under parent (0 = root list) directly after `after` (0 = first).
void LinkMovedAfter(TreeListData* pData, unsigned h, unsigned parentHandle, unsigned after)
{
    TreeListItem* item = TreeListLookup(pData, h);
    TreeListItem* parent = TreeListLookup(pData, parentHandle);
    // The follower is read before any link changes; once `after` points to h, the rest of the
    // chain could no longer be found. h must already be unlinked, and a nonzero `after` must be a
    // child of `parent`.
    unsigned next;
    if (after != 0)
        next = TreeListLookup(pData, after)->uNextItem;
    else
        next = parent ? parent->uFirstChild : pData->uFirstRoot;
    item->uParent = parentHandle;
    item->uPrevItem = after;
    item->uNextItem = next;
    if (after != 0)
        TreeListLookup(pData, after)->uNextItem = h;
    else if (parent)
        parent->uFirstChild = h;
    else
        pData->uFirstRoot = h;
    // Without a follower h is the new end of the list, so the last link of the parent or of the
    // root list has to move to it.
    if (next != 0)
        TreeListLookup(pData, next)->uPrevItem = h;
    else if (parent)
        parent->uLastChild = h;
    else
        pData->uLastRoot = h;
    if (parent)
        parent->bFlags |= TLF_HASCHILDREN;
}

// Adds delta to h and everything below it; the walk is bounded by h. Moving an item from level 3
// to level 1 gives delta -2, so its child at level 4 becomes level 2.
void ShiftLevels(TreeListData* pData, unsigned h, int delta)
{
    if (delta == 0)
        return;
    for (unsigned x = h; x != 0; x = TreeListNextInTree(pData, x, h)) {
        TreeListItem* item = TreeListLookup(pData, x);
        item->uLevel = static_cast<std::uint16_t>(item->uLevel + delta);
    }
}

// Rows count from 1, while pRowItems is indexed from 0. The result 0 means that the item is not
// among the displayed rows or does not exist.
unsigned RowOf(const TreeListData* pData, unsigned h)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    return item ? item->uRow : 0;
}

// The level rule of the drag options 0x2 and 0x4: may change target and mode, or refuse.
bool ApplyLevelRule(TreeListData* pData, unsigned h, std::uint32_t& target, unsigned& mode)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    const TreeListItem* t = TreeListLookup(pData, target);
    // Keeping the parent is the stricter option: the level has to match and the new parent must be
    // the current one.
    const bool keepParent = (pData->dwDragFlags & TLDRAG_KEEPPARENT) != 0;
    unsigned newLevel;
    unsigned newParent;
    if (t == nullptr) {  // the end of the root list
        newLevel = 0;
        newParent = 0;
    } else if (mode >= 2) {
        newLevel = t->uLevel + 1u;
        newParent = target;
    } else {
        newLevel = t->uLevel;
        newParent = t->uParent;
    }
    // The drop already gives the right level, so target and mode stay as they are and only the
    // parent can still refuse it.
    if (newLevel == item->uLevel)
        return !keepParent || newParent == item->uParent;
    // A drop as a child at the wrong level is refused outright; only drops beside an item or at
    // the end of the list are redirected.
    if (mode >= 2)
        return false;

    // The row above the drop place, climbing while the item stays deeper and its parent ends
    // its branch; the first item at the dragged item's level takes the drop after it.
    unsigned row;
    if (t == nullptr) {
        if (pData->uRowCount == 0)
            return false;
        row = pData->uRowCount - 1;
    } else {
        // Row 1 has nothing above it and row 0 is not displayed, so neither offers a row to start
        // climbing from.
        if (t->uRow <= 1)
            return false;
        // One is subtracted for the 1-based row and one to go up: a target in row 5 is entry 4,
        // and the row above it is entry 3.
        row = t->uRow - 2;
    }
    // Example: an item of level 1 is dropped at the end of the list and the last row has level 3.
    // The climb goes to its parents at levels 2 and 1, provided neither has a next sibling, and
    // the level 1 ancestor becomes the target with mode 1.
    unsigned x = pData->pRowItems[row];
    for (;;) {
        const TreeListItem* xi = TreeListLookup(pData, x);
        if (xi == nullptr)
            return false;
        if (xi->uLevel == item->uLevel) {
            if (keepParent && xi->uParent != item->uParent)
                return false;
            // x may be h itself: the item then stays where it is ("already in place").
            target = x;
            mode = 1;
            return true;
        }
        // Climbing only lowers the level, so once x is above the item's level no match can follow.
        if (xi->uLevel < item->uLevel)
            return false;
        const TreeListItem* parent = TreeListLookup(pData, xi->uParent);
        if (parent == nullptr || parent->uNextItem != 0)
            return false;
        x = xi->uParent;
    }
}

// Modes 2 and 3 put the item inside the target, which would hide it if the target stayed
// collapsed. Called after the move, when the target has the child to show. Expanding can let the
// parent change the tree, so callers must look items up again.
void ExpandCollapsedTarget(TreeListData* pData, std::uint32_t target, unsigned mode)
{
    if (mode < 2)
        return;
    const TreeListItem* t = TreeListLookup(pData, target);
    if (t != nullptr && !(t->uState & TVIS_EXPANDED))
        TreeListExpandItem(pData, target, TVE_EXPAND);
}

// The strip of the drop mark, or 3 pixels below the last row for the end of the list.
void RedrawDropMark(TreeListData* pData)
{
    if (pData->uDropItem == TVI_LAST) {
        // Rows from the top row to the end, times the row height, plus the header: 12 rows, top
        // row 4, height 20 and header 24 give 184. The inner min keeps the unsigned difference
        // from wrapping.
        int top = static_cast<int>(pData->uRowCount - std::min(pData->uTopRow, pData->uRowCount)) * pData->iRowHeight +
                  pData->iHeaderHeight;
        // When the end of the list lies below the client area, both edges clamp to the client
        // height and the strip is empty.
        top = std::min(top, pData->iClientHeight);
        const Rect area{0, top, pData->iClientWidth, std::min(top + 3, pData->iClientHeight)};
        pData->pSystem->Invalidate(&area, false);
    } else if (pData->uDropItem != 0) {
        TreeListRedrawRow(pData, pData->uDropItem);
    }
}

} // namespace

// The level rule for the tracking of a drag.
bool TreeListApplyLevelRule(TreeListData* pData, unsigned h, std::uint32_t& target, unsigned& mode)
{
    return ApplyLevelRule(pData, h, target, mode);
}

// Returns 0 when refused, 1 when the item is already in place and 2 when it moved. Mode 0 puts h
// before the target, 1 after it, 2 as its first child and 3 as its last child. Target 0 or
// TVI_LAST means the end of the root list, whatever the mode.
LResult TreeListMoveItem(TreeListData* pData, std::uint32_t h, std::uint32_t target, unsigned mode)
{
    if (pData->bChangesLocked || h == 0 || !TreeListIsLive(pData, h))
        return 0;
    if (h == target)
        return 1;
    TreeListItem* item = TreeListLookup(pData, h);
    const bool toEnd = target == 0 || target == TVI_LAST;
    const bool toRoot = target == TVI_ROOT;
    // The root is no item and has no siblings, so only the two child modes make sense with it.
    if (toRoot && mode < 2)
        return 0;
    if (!toEnd && !toRoot) {
        const TreeListItem* t = TreeListLookup(pData, target);
        // Linking h below one of its own descendants would cut the branch off from the root and
        // close it into a ring.
        if (t == nullptr || TreeListInSubtree(pData, target, h))
            return 0;
        if (mode == 0 && t->uPrevItem == h)
            return 1;
        if (mode == 1 && t->uNextItem == h)
            return 1;
    }
    // A childless item with nothing after it in tree order gives 0 here, not 1, so a drop does not
    // count it as moved.
    if (toEnd && item->uFirstChild == 0 && TreeListNextInTree(pData, h) == 0)
        return 0;

    // The nearest remaining item before h, from which the rows may have to be rebuilt. It must be
    // read now, since Unlink clears both links.
    const unsigned oldPlace = item->uPrevItem ? item->uPrevItem : item->uParent;
    const bool wasFirstRoot = pData->uFirstRoot == h;
    const int oldLevel = item->uLevel;
    // Unlinking comes before the new neighbours are read. If h is the last child of the target in
    // mode 3, uLastChild would otherwise name h itself and h would be linked after itself.
    Unlink(pData, h);

    unsigned parent = 0;
    unsigned after = 0;
    if (toEnd) {
        after = pData->uLastRoot;
    } else if (toRoot) {
        after = mode == 2 ? 0 : pData->uLastRoot;
    } else {
        const TreeListItem* t = TreeListLookup(pData, target);
        switch (mode & 3) {
        case 0:
            parent = t->uParent;
            after = t->uPrevItem;
            break;
        case 1:
            parent = t->uParent;
            after = target;
            break;
        case 2:
            parent = target;
            after = 0;
            break;
        default:
            parent = target;
            after = t->uLastChild;
            break;
        }
    }
    LinkMovedAfter(pData, h, parent, after);
    item = TreeListLookup(pData, h);
    const TreeListItem* parentItem = TreeListLookup(pData, parent);
    // The level follows from the new parent, and the whole subtree shifts by the same difference.
    const int newLevel = parentItem ? parentItem->uLevel + 1 : 0;
    ShiftLevels(pData, h, newLevel - oldLevel);

    // Rows: from whichever of the old and the new place comes first in the row list.
    const unsigned newPlace = item->uPrevItem ? item->uPrevItem : item->uParent;
    // A first root has no item before it to start from, so the rows are rebuilt from the
    // beginning.
    if (wasFirstRoot || pData->uFirstRoot == h) {
        TreeListRebuildRows(pData, 0);
    } else {
        // Both rows still carry the numbering from before the move, so they can be compared. With
        // old place 9 and new place 4 the rebuild starts at the new place, as the rows above it
        // have not changed. A place in a collapsed branch has row 0 and is passed over.
        const unsigned oldRow = RowOf(pData, oldPlace);
        const unsigned newRow = RowOf(pData, newPlace);
        if (oldRow != 0 && (newRow == 0 || oldRow <= newRow))
            TreeListRebuildRows(pData, oldPlace);
        else if (newRow != 0)
            TreeListRebuildRows(pData, newPlace);
        else if (item->uRow != 0)
            TreeListRebuildRows(pData, 0);  // the item left the displayed rows
    }
    return 2;
}

// Carries out a drop and returns the number of items it counted, including those already in place.
// The mark's offset and the keys choose the mode, TreeListMoveItem does the linking, and a single
// notice reports the whole drop.
unsigned TreeListDrop(TreeListData* pData, std::uint32_t target, unsigned dragged, Dword keys)
{
    const Dword options = pData->dwDragFlags;
    // With this bit set the selection is ignored and only `dragged` takes part.
    const bool draggedOnly = (pData->bDragButtons & 0x80) != 0;
    // Values beyond the item table are no item handles; TVI_LAST is the only one accepted here.
    if (target != 0 && target > pData->uItemTableSize) {
        if (target != TVI_LAST || (options & TLDRAG_NOAFTERLAST))
            return 0;
    } else if (target == 0) {
        // The halves are sign-extended because the pointer can be left of or above the window:
        // 0xFFFB becomes -5.
        const int x = static_cast<std::int16_t>(pData->dwDragPos & 0xFFFF);
        const int y = static_cast<std::int16_t>(pData->dwDragPos >> 16);
        const bool outside = x < 0 || y < 0 || x >= pData->iClientWidth || y >= pData->iClientHeight;
        if (!(options & TLDRAG_REPORTOUTSIDE) || !outside)
            return 0;
        // Nothing is moved on this path. The parent only receives the notice, and the result stays
        // 0.
        NmTreeView record;
        const unsigned n = draggedOnly ? 0x20000001u : std::max(1u, pData->uSelectedCount);
        record.action = 0x4000000u | n;
        const unsigned first = pData->uSelectedCount > 0 && !draggedOnly ? pData->uFocusItem : dragged;
        TreeListFillNoticeItem(pData, record.itemNew, first, TVIF_HANDLE);
        record.itemOld.mask = TVIF_HANDLE;
        record.ptDrag = Point{x, y};
        TreeListNotifyTree(pData, TLN_ITEMSMOVED, record);
        return 0;
    } else if (!TreeListIsLive(pData, target)) {
        return 0;
    }

    unsigned mode;
    // Control drops into the target, as last child or with Shift as first child. Otherwise a
    // nonzero offset of the drop mark means after the target and zero means before it.
    if (!(options & TLDRAG_NOCTRLCHILD) && (keys & MK_CONTROL))
        mode = (keys & MK_SHIFT) ? 2 : 3;
    else
        mode = pData->iDropOffset != 0 ? 1 : 0;

    if (pData->uFrozenRows != 0 && (options & TLDRAG_NOFROZEN)) {
        const unsigned row = RowOf(pData, target);
        // Frozen rows are 1 to uFrozenRows; a target without a displayed row has row 0 and passes.
        if (row != 0 && row <= pData->uFrozenRows)
            return 0;
    }

    const bool levelRule = (options & (TLDRAG_KEEPLEVEL | TLDRAG_KEEPPARENT)) != 0;
    unsigned count = 0;
    unsigned results = 0;
    std::uint32_t firstTarget = target;
    unsigned firstMode = mode;
    unsigned firstMoved = 0;

    if (pData->uSelectedCount < 2 || draggedOnly) {
        unsigned h = (pData->uSelectedCount == 1 && !draggedOnly && pData->uFocusItem) ? pData->uFocusItem : dragged;
        const TreeListItem* item = TreeListLookup(pData, h);
        if (item == nullptr)
            return 0;
        if ((options & TLDRAG_LEAVESONLY) && item->uFirstChild != 0)
            return 0;
        std::uint32_t t = target;
        unsigned m = mode;
        if (levelRule && !ApplyLevelRule(pData, h, t, m))
            return 0;
        const LResult result = TreeListMoveItem(pData, h, t == TVI_LAST ? 0 : t, m);
        if (result == 0)
            return 0;
        // Uses t and m as the level rule left them, since the item may have landed elsewhere than
        // the original target.
        ExpandCollapsedTarget(pData, t, m);
        count = 1;
        results = static_cast<unsigned>(result);
        firstTarget = t;
        firstMode = m;
        firstMoved = h;
    } else {
        // Every selected item in tree order; each goes after the one moved before it. A moved
        // item is marked so that the walk neither meets it again nor enters its subtree.
        std::vector<unsigned> marked;
        // Refused items, by handle: the parent may insert items beyond the table the drop
        // began with (while a target expands), and a refused one must not be met again.
        std::set<unsigned> skipped;
        std::uint32_t t = target;
        unsigned m = mode;
        for (;;) {
            // Each round starts again at the first root, because the last move and expansion may
            // have changed any link the walk relied on.
            unsigned h = pData->uFirstRoot;
            while (h != 0) {
                const TreeListItem* item = TreeListLookup(pData, h);
                if (item == nullptr) {
                    h = 0;
                    break;
                }
                if (item->bMoveMark) {
                    // skip the subtree of a moved item
                    unsigned x = h;
                    // Climbs until an ancestor or the item itself has a next sibling, and the walk
                    // resumes there. If none has one, h stays 0 and the search ends. Selected
                    // items below a moved one thus travel with it and are not moved separately.
                    h = 0;
                    while (x != 0) {
                        const TreeListItem* xi = TreeListLookup(pData, x);
                        if (xi->uNextItem) {
                            h = xi->uNextItem;
                            break;
                        }
                        x = xi->uParent;
                    }
                    continue;
                }
                if ((item->uState & TVIS_SELECTED) && skipped.count(h) == 0)
                    break;
                h = TreeListNextInTree(pData, h);
            }
            if (h == 0)
                break;
            const TreeListItem* item = TreeListLookup(pData, h);
            // The level rule works on copies, so a refused item does not change where the next one
            // goes.
            std::uint32_t itemTarget = t;
            unsigned itemMode = m;
            bool ok = !((options & TLDRAG_LEAVESONLY) && item->uFirstChild != 0);
            if (ok && levelRule)
                ok = ApplyLevelRule(pData, h, itemTarget, itemMode);
            LResult result = 0;
            if (ok)
                result = TreeListMoveItem(pData, h, itemTarget == TVI_LAST ? 0 : itemTarget, itemMode);
            if (result == 0) {
                // Without this entry the next round would stop at the same selected item again and
                // the loop would not end. Its children are still visited and may move on their
                // own.
                skipped.insert(h);
                continue;
            }
            if (count == 0) {
                firstTarget = itemTarget;
                firstMode = itemMode;
                firstMoved = h;
            }
            ExpandCollapsedTarget(pData, itemTarget, itemMode);
            ++count;
            results |= static_cast<unsigned>(result);
            if (TreeListItem* moved = TreeListLookup(pData, h)) {
                moved->bMoveMark = 1;
                marked.push_back(h);
                // Chaining keeps the tree order: A, B and C dropped before X give A before X, B
                // after A and C after B.
                t = h;
                m = 1;
            } else {
                break;  // the parent deleted it while the target expanded
            }
        }
        // Marks must not outlive the drop, or a later one would skip these items. Each is looked
        // up again because the parent may have deleted it meanwhile.
        for (unsigned h : marked)
            if (TreeListItem* item = TreeListLookup(pData, h))
                item->bMoveMark = 0;
    }

    if (count > 0) {
        NmTreeView record;
        // Packs the count into the low 24 bits, the first mode into bits 24 and 25, and the
        // combined results into bits 30 and 31. Three items moved with mode 1 and result 2 give
        // 0x81000003.
        record.action = (count & 0xFFFFFF) | ((firstMode & 3) << 24) | ((results & 3) << 30);
        TreeListFillNoticeItem(pData, record.itemOld, firstTarget, TVIF_HANDLE);
        TreeListFillNoticeItem(pData, record.itemNew, firstMoved, TVIF_HANDLE);
        record.itemOld.mask = TVIF_HANDLE;
        record.ptDrag = Point{static_cast<std::int16_t>(pData->dwDragPos & 0xFFFF),
                              static_cast<std::int16_t>(pData->dwDragPos >> 16)};
        TreeListNotifyTree(pData, TLN_ITEMSMOVED, record);
    }
    return count;
}

// Returns the new mark, or the current one if h is beyond the table and not TVI_LAST. A height of
// 0 stands for a full row, and h = 0 removes the mark.
LResult TreeListSetDropMark(TreeListData* pData, std::uint32_t h, int height, int offset)
{
    if (height == 0)
        height = pData->iRowHeight;
    if (h != 0 && h > pData->uItemTableSize && h != TVI_LAST)
        return pData->uDropItem;
    if (h == pData->uDropItem && height == pData->iDropHeight && offset == pData->iDropOffset)
        return h;
    if (h == 0) {
        pData->pSystem->KillTimer(TLT_DROPHOVER);
        pData->uDropHoverTicks = 0;
    } else if (pData->uDropItem == 0) {
        // The timer starts only when a mark first appears; moving the mark between items leaves it
        // running.
        pData->pSystem->SetTimer(TLT_DROPHOVER, 500);
        pData->uDropHoverTicks = 0;
    }
    // Runs while the fields still describe the old mark, so its area is repainted; the second call
    // below paints the new one.
    RedrawDropMark(pData);
    if (height >= pData->iRowHeight) {
        height = pData->iRowHeight;
        offset = 0;
    } else if (offset + height >= pData->iRowHeight) {
        // Pulls the strip back inside the row: with row height 20, height 3 and offset 18 the
        // offset becomes 16.
        offset = pData->iRowHeight - height - 1;
    }
    pData->uDropItem = h;
    pData->iDropHeight = h ? height : 0;
    // TreeListDrop reads this offset to choose between before and after, so it is reset along with
    // the mark.
    pData->iDropOffset = h ? offset : 0;
    RedrawDropMark(pData);
    return h;
}

// The mark is a real item in the tree, so the old one is deleted before a new one is inserted.
// With h = 0 only the deletion happens and its result is returned; otherwise the result is the new
// placeholder's handle, or 0 on failure.
LResult TreeListSetInsertMark(TreeListData* pData, std::uint32_t h, bool before)
{
    LResult removed = 0;
    if (pData->uInsertMarkItem != 0) {
        const unsigned old = pData->uInsertMarkItem;
        // Cleared before the deletion, so that nothing running during it finds a handle that is
        // going away.
        pData->uInsertMarkItem = 0;
        removed = TreeListDeleteItem(pData, old, 1);
    }
    if (h == 0)
        return removed;
    // Looked up only after the deletion, since the old placeholder may have been this item's
    // previous sibling.
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return 0;

    TvInsert request;
    request.hParent = item->uParent ? item->uParent : TVI_ROOT;
    if (before)
        request.hInsertAfter = item->uPrevItem ? item->uPrevItem : TVI_FIRST;
    else
        request.hInsertAfter = h;
    request.item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    request.item.iImage = -2;
    request.item.iSelectedImage = -2;
    request.item.cChildren = 0;
    const unsigned mark = static_cast<unsigned>(TreeListInsertItem(pData, &request));
    TreeListItem* placeholder = TreeListLookup(pData, mark);
    // If the insertion fails, no mark remains, as the old one is already gone.
    if (placeholder == nullptr)
        return 0;
    placeholder->crBack = pData->aColors[TLC_INSERTMARK];
    placeholder->bFlags |= TLF_OWNBACKCOLOUR;
    // Column 0 takes its colour from the item itself, so the cells start at 1; columns without a
    // cell are skipped.
    for (unsigned c = 1; c < pData->uColumnCount; ++c) {
        if (TreeListCell* cell = TreeListGetCell(pData, mark, c)) {
            cell->crBack = pData->aColors[TLC_INSERTMARK];
            cell->bFlags |= TLF_OWNBACKCOLOUR;
        }
    }
    pData->uInsertMarkItem = mark;
    TreeListRedrawRow(pData, mark);
    return static_cast<LResult>(mark);
}

} // namespace treelist
