// The tree-list row list (the displayed items in tree order) and expanding and collapsing
// items with the parent's consent.
#include "TreeListLayout.h"
#include "TreeListStore.h"

#include <algorithm>

namespace treelist {

namespace {

// Keeps pRowItems, the handles of the displayed items in order, in step with the tree links. Row
// numbers in uRow count from 1, so pRowItems[r] belongs to the item with uRow r + 1, and 0 means
// not displayed. TreeListExpand resolves which items a command covers and hands them singly to
// ExpandOne, which picks the action for TreeListExpandItem. That one changes the state bits and
// has TreeListRebuildRows write the rows again from the item on. The parent is notified on the way
// and may delete items, so handles are looked up anew after each notice.
bool IsHidden(const TreeListData* pData, const TreeListItem* item)
{
    return (pData->dwExStyle & TLX_HIDDENROWS) && (item->uState & TLIS_HIDDEN);
}

// Widens column 0 to the displayed texts from row first on (automatic width margin).
void FitColumnZero(TreeListData* pData, unsigned first)
{
    if (pData->uAutoWidthMargin == 0 || pData->uColumnCount == 0)
        return;
    int widest = 0;
    for (unsigned r = first; r < pData->uRowCount; ++r) {
        TreeListItem* item = TreeListLookup(pData, pData->pRowItems[r]);
        // A callback text is not measured here, so such an item does not widen the column.
        if (item == nullptr || (item->bCallback & TLCB_TEXT))
            continue;
        // A width of 0 means not measured yet; the result stays in the item until a font change
        // clears it.
        if (item->iTextWidth == 0 && item->uTextLength > 0)
            item->iTextWidth = pData->pSystem->MeasureText(pData->hFont, item->pText, item->uTextLength).cx;
        int need = item->uLevel * pData->iIndent + item->iTextWidth;
        if (item->bFlags & TLF_DRAWIMAGE)
            need += pData->iNormalImageCx;
        widest = std::max(widest, need);
    }
    if (pData->bRootLines)
        widest += pData->iIndent;
    if (pData->hStateImages)
        widest += pData->iStateImageCx;
    widest += pData->uAutoWidthMargin + 6;
    // The column only grows here, and by more than 2 pixels at a time: for a widest text of 100, a
    // width of 97 becomes 100 but 98 stays.
    if (pData->aColumns[0].iWidth + 2 < widest)
        TreeListHandlerTable().SetColumnWidth(pData, 0, widest);
}

} // namespace

// Walks the tree in display order and writes the rows after h; h = 0 rewrites the whole list. The
// walk does not end with the subtree of h but goes on to the end of the tree, since each later row
// may shift. With h on row 3, entries 0 to 2 stay and writing begins at entry 3.
void TreeListRebuildRows(TreeListData* pData, unsigned h)
{
    const unsigned oldCount = pData->uRowCount;
    const unsigned capacity = pData->uItemTableSize;
    unsigned* rows = pData->pRowItems;
    const bool hiddenRows = (pData->dwExStyle & TLX_HIDDENROWS) != 0;

    TreeListItem* start = h ? TreeListLookup(pData, h) : nullptr;
    if (h != 0 && (start == nullptr || start->uRow == 0 || start->uRow > oldCount))
        h = 0;  // only displayed items can start a rebuild

    // An empty tree has no item to start the walk from, so the list is cleared here.
    if (h == 0 && pData->uFirstRoot == 0) {
        for (unsigned r = 0; r < oldCount; ++r) {
            if (TreeListItem* item = TreeListLookup(pData, rows[r]))
                item->uRow = 0;
            rows[r] = 0;
        }
        pData->uRowCount = 0;
        pData->pSystem->Invalidate(nullptr, true);
        if (oldCount != 0)
            TreeListUpdateVScroll(pData, false);
        return;
    }

    // The items after the start leave their rows; the old entries stay for the comparison.
    const unsigned keep = h ? start->uRow : 0;
    // Items the walk does not reach again, such as those under a collapsed parent, keep this 0.
    for (unsigned r = keep; r < oldCount; ++r)
        if (TreeListItem* item = TreeListLookup(pData, rows[r]))
            item->uRow = 0;

    unsigned count = keep;
    // With a start item this is its own entry and count is already one further, so it cannot
    // advance and the start row is redrawn too. From the root both begin at 0 and move together
    // while the rows stay the same.
    unsigned firstChanged = h ? keep - 1 : 0;
    auto write = [&](unsigned x) {
        TreeListItem* item = pData->ppItems[x];
        if (IsHidden(pData, item)) {
            item->uRow = 0;
            return;
        }
        if (count >= capacity)
            return;
        // Old rows 4, 7, 9 against new rows 4, 8, 9 stop this at entry 1: count moves on to 2, the
        // two no longer match, and the later equal entry is not skipped.
        if (firstChanged == count && count < oldCount && rows[count] == x)
            ++firstChanged;
        rows[count] = x;
        item->uRow = ++count;
        // Set for each written item at first; the climb below clears it for those that turn out to
        // be the last of their siblings.
        item->bFlags |= TLF_SIBLINGFOLLOWS;
    };

    unsigned current = h;
    if (h == 0) {
        current = pData->uFirstRoot;
        write(current);
    } else {
        // The start keeps its row and does not pass through write, so its flag is set here.
        start->bFlags |= TLF_SIBLINGFOLLOWS;
    }

    for (;;) {
        const TreeListItem* item = pData->ppItems[current];
        unsigned next = 0;
        // A hidden item has no row, so its children are passed over even when it is expanded.
        if (item->uRow != 0 && item->uFirstChild && (item->uState & TVIS_EXPANDED)) {
            next = item->uFirstChild;
        } else {
            unsigned x = current;
            // Climbs until some level has a next sibling. An item left by this climb is the last
            // child of its parent; reaching parent 0 ends the whole walk.
            while (x) {
                TreeListItem* left = pData->ppItems[x];
                if (left->uNextItem) {
                    next = left->uNextItem;
                    break;
                }
                if (left->uRow != 0) {
                    left->bFlags &= ~TLF_SIBLINGFOLLOWS;
                } else if (hiddenRows) {
                    // The last displayed sibling before it draws no line continuing below.
                    unsigned s = left->uPrevItem;
                    while (s && pData->ppItems[s]->uRow == 0)
                        s = pData->ppItems[s]->uPrevItem;
                    if (s) {
                        pData->ppItems[s]->bFlags &= ~TLF_SIBLINGFOLLOWS;
                        // That sibling may stand above the first changed row and must be redrawn
                        // without its line. Its row counts from 1, hence the - 1.
                        firstChanged = std::min(firstChanged, pData->ppItems[s]->uRow - 1);
                    }
                }
                x = left->uParent;
            }
        }
        if (next == 0)
            break;
        current = next;
        write(current);
    }

    for (unsigned r = count; r < oldCount; ++r)
        rows[r] = 0;
    // Set before the column fit, which reads the rows up to this count.
    pData->uRowCount = count;

    FitColumnZero(pData, firstChanged);
    TreeListRedrawFromRow(pData, firstChanged, false);
    if (count != oldCount)
        TreeListUpdateVScroll(pData, false);
}

// Returns 0 when carried out, 1 when the parent refused and -1 when the item is gone. The low four
// bits of code are 1 to collapse, 2 to expand and 0 to toggle; the higher bits are put into
// uState, so 0x82 expands and sets state bit 0x80.
int TreeListExpandItem(TreeListData* pData, unsigned h, unsigned code)
{
    TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return -1;
    // After a notice h may belong to an item the parent inserted meanwhile: that one is not
    // this one.
    const std::uint32_t serial = item->uSerial;
    unsigned action = code & 0xF;
    // A partially expanded item counts as not open yet, so a toggle expands it fully instead of
    // collapsing it.
    if (action == 0)
        action = (!(item->uState & TVIS_EXPANDED) || (item->uState & TVIS_EXPANDPARTIAL)) ? 2 : 1;

    auto notice = [&](int noticeCode) {
        NmTreeView record;
        record.action = action;
        TreeListFillNoticeItem(pData, record.itemNew, h, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
        return TreeListNotifyTree(pData, noticeCode, record);
    };

    if (!pData->bNoExpandNotify) {
        const LResult answer = notice(TVN_ITEMEXPANDINGW);
        item = TreeListLookupSame(pData, h, serial);
        if (item == nullptr)
            return -1;
        // Nothing has been changed up to here, so a refusal needs no undoing.
        if (answer != 0)
            return 1;
    }

    bool changed = true;
    if (action == 2) {
        changed = !(item->uState & TVIS_EXPANDED);
        item->uState |= TVIS_EXPANDED;
    } else {
        item->uState &= ~TVIS_EXPANDED;
    }
    // Cleared before the bits of code go in, so that the partial mark survives only when this call
    // asks for it.
    item->uState &= ~TVIS_EXPANDPARTIAL;
    item->uState |= code & ~0xFu;

    // An item out of sight only changes its state; its children get rows when a later rebuild
    // reaches it.
    if (item->uRow != 0 && changed) {
        if (item->uState & TVIS_EXPANDED) {
            // Descendants get their rows from the rebuild.
            unsigned x = item->uFirstChild;
            // Goes through the subtree without recursion. For children a (with child b) and c it
            // visits a, b, c; the climb from c arrives at h and ends the loop, so the siblings of
            // h are left alone.
            while (x) {
                TreeListItem* d = pData->ppItems[x];
                d->uRow = 0;
                if (d->uFirstChild) {
                    x = d->uFirstChild;
                    continue;
                }
                while (x && x != h && pData->ppItems[x]->uNextItem == 0)
                    x = pData->ppItems[x]->uParent;
                x = (x && x != h) ? pData->ppItems[x]->uNextItem : 0;
            }
        }
        TreeListRebuildRows(pData, h);
        // Widening column 0 may have asked the parent.
        item = TreeListLookupSame(pData, h, serial);
        if (item == nullptr)
            return -1;
    }

    if (!pData->bNoExpandNotify) {
        // The answer is not used: the change is already made.
        notice(TVN_ITEMEXPANDEDW);
        item = TreeListLookupSame(pData, h, serial);
        if (item == nullptr)
            return -1;
    }

    if (action == 2) {
        item->uState |= TVIS_EXPANDEDONCE;
        // No rebuild has redrawn the item in this case, though its partial mark may have changed.
        if (!changed)
            TreeListRedrawItemCell(pData, h, 0, false);
        return 0;
    }
    // The parent may have deleted the focused item during the notices.
    if (pData->uFocusItem && !TreeListIsLive(pData, pData->uFocusItem)) {
        pData->uFocusItem = 0;
        pData->uFocusColumn = 0;
    }
    const TreeListItem* caret = TreeListLookup(pData, pData->uFocusItem);
    if (caret && caret->uRow == 0) {
        bool below = false;
        // A caret without a row may be hidden by some other collapsed item; the focus moves only
        // when h is among its ancestors.
        for (unsigned a = caret->uParent; a && !below; a = pData->ppItems[a]->uParent)
            below = a == h;
        if (below) {
            unsigned a = caret->uParent;
            // Finds the nearest displayed ancestor, which lies above h when h itself has no row.
            // If there is none, the focus stays.
            while (a && pData->ppItems[a]->uRow == 0)
                a = pData->ppItems[a]->uParent;
            // As a key moves it: the other items go out of the selection, so that none stays
            // selected out of sight under the collapsed item.
            if (a)
                TreeListSelect(pData, a, pData->uFocusColumn, TLSEL_DESELECTOTHERS);
        }
    }
    return 0;
}

namespace {

// These bits lie above the four command bits. ExpandOne passes its own small codes on, so none of
// them gets into uState.
constexpr unsigned TLE_DEFERRED = 0x2000000;
constexpr unsigned TLE_NONOTIFY = 0x4000000;
constexpr unsigned TLE_SIBLINGS = 0x8000000;
constexpr unsigned TLE_DESCENDANTS = 0x10000000;
constexpr unsigned TLE_PARENT = 0x20000000;
constexpr unsigned TLE_KEEPEXPANDED = 0x40000000;
constexpr unsigned TLE_ANCESTORS = 0x80000000;

// The command on one item (no walking bits): non-zero when carried out.
LResult ExpandOne(TreeListData* pData, unsigned h, unsigned code)
{
    TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return 0;
    LResult result = 0;
    switch (code & 0xF) {
    case TVE_COLLAPSE:
        if (item->uState & TVIS_EXPANDED) {
            result = TreeListExpandItem(pData, h, 1) == 0;
        } else {
            item->uState &= ~TVIS_EXPANDPARTIAL;
            result = 1;
        }
        if ((code & TVE_COLLAPSERESET) && (item = TreeListLookup(pData, h)) != nullptr) {
            item->uState &= ~TVIS_EXPANDEDONCE;
            // The item is looked up again in each round, and a failed delete ends the loop, which
            // would otherwise try the same child forever.
            for (;;) {
                item = TreeListLookup(pData, h);
                if (item == nullptr || item->uLastChild == 0)
                    break;
                if (!TreeListDeleteItem(pData, item->uLastChild, 1))
                    break;
            }
        }
        break;
    case TVE_EXPAND:
        if (!(item->uState & TVIS_EXPANDED)) {
            // Action 0 toggles, which for an item not expanded means expanding it.
            result = TreeListExpandItem(pData, h, (code & TVE_EXPANDPARTIAL) ? 0x80 : 0) == 0;
        } else if (!(code & TVE_EXPANDPARTIAL)) {
            // A fully expanded item counts as done without a notice. A partial one goes through
            // action 2, which takes the partial mark off and leaves the rows as they are.
            result = (item->uState & TVIS_EXPANDPARTIAL) ? TreeListExpandItem(pData, h, 2) == 0 : 1;
        } else if (!(code & TLE_KEEPEXPANDED) &&
                   (item->uState & (TVIS_EXPANDEDONCE | TVIS_EXPANDPARTIAL)) !=
                       (TVIS_EXPANDEDONCE | TVIS_EXPANDPARTIAL)) {
            // Marks an expanded item as partial. This sets both bits tested above, so the same
            // command repeated ends in the branch below without a notice.
            result = TreeListExpandItem(pData, h, 0x82) == 0;
        } else {
            result = 1;
        }
        break;
    case TVE_TOGGLE:
        result = TreeListExpandItem(pData, h, 0) == 0;
        break;
    default:
        break;
    }
    return result;
}

} // namespace

LResult TreeListExpand(TreeListData* pData, std::uint32_t h, unsigned code)
{
    // Of the values beyond the table only TVI_ROOT with the descendants bit is taken: it becomes
    // the first root and its siblings, which is the whole tree.
    if (h > pData->uItemTableSize) {
        if (h != TVI_ROOT || !(code & TLE_DESCENDANTS))
            return 0;
        h = pData->uFirstRoot;
        code |= TLE_SIBLINGS;
    }
    if (!TreeListIsLive(pData, h))
        return 0;
    if (code & TLE_PARENT) {
        const unsigned parent = pData->ppItems[h]->uParent;
        if (parent == 0) {
            if (!(code & TLE_DESCENDANTS))
                return 0;
            h = pData->uFirstRoot;
            code |= TLE_SIBLINGS;
        } else {
            h = parent;
        }
        // The handle is already the parent's, so a queued command must not go up a second time.
        code &= ~TLE_PARENT;
    }
    // The deferred bit is taken off, or the command would queue itself again when it is run.
    if (code & TLE_DEFERRED)
        return TreeListQueueOp(pData, TLOP_EXPAND, code & ~TLE_DEFERRED, h) ? 1 : 0;

    if (code & (TLE_SIBLINGS | TLE_DESCENDANTS)) {
        const TreeListItem* first = pData->ppItems[h];
        // The walk stops on reaching this item. For h alone it is the next sibling, or the parent
        // when h is the last child; with the siblings bit it is the parent, so the later siblings
        // are covered but not the earlier ones.
        const unsigned end = (first->uNextItem == 0 || (code & TLE_SIBLINGS)) ? first->uParent : first->uNextItem;
        // Without the walking bits the recursive call handles one item and starts no walk of its
        // own.
        const unsigned single = code & ~(0x8u | TLE_SIBLINGS | TLE_DESCENDANTS | TLE_PARENT | TLE_ANCESTORS);
        LResult result = 0;
        unsigned x = h;
        while (x && x != end) {
            result |= TreeListExpand(pData, x, single);
            const TreeListItem* item = TreeListLookup(pData, x);
            if (item == nullptr)
                break;  // deleted by the parent meanwhile
            if ((code & TLE_DESCENDANTS) && item->uFirstChild) {
                x = item->uFirstChild;
                continue;
            }
            while (x && x != end) {
                const TreeListItem* at = pData->ppItems[x];
                if (at->uNextItem) {
                    x = at->uNextItem;
                    break;
                }
                x = at->uParent;
            }
        }
        return result;
    }

    // Restored at the end, so that switching the notices off lasts for this command only and a
    // value set by the caller is kept.
    const std::uint8_t oldNoNotify = pData->bNoExpandNotify;
    if (code & TLE_NONOTIFY)
        pData->bNoExpandNotify = 1;
    const unsigned single = code & ~TLE_ANCESTORS;
    LResult result = ExpandOne(pData, h, single);
    if (code & TLE_ANCESTORS) {
        const TreeListItem* item = TreeListLookup(pData, h);
        // The next ancestor is read after the command on the current one, from a fresh lookup,
        // because its notices may have deleted items.
        for (unsigned a = item ? item->uParent : 0; a && TreeListIsLive(pData, a);) {
            result |= ExpandOne(pData, a, single);
            const TreeListItem* at = TreeListLookup(pData, a);
            a = at ? at->uParent : 0;
        }
    }
    pData->bNoExpandNotify = oldNoNotify;
    return result;
}

} // namespace treelist
