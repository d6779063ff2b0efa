// Item drag of the tree-list: the start, the tracking step that places the drop mark and
// picks the cursor, the release, the cancel, and the drag image.
#include "TreeListInput.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace treelist {

// Runs an item drag from its start to its drop or cancellation, and separately builds the picture
// that can be dragged along. A non-zero uDragItem means a drag is running; TreeListStartDrag sets
// it, takes the mouse capture and makes the first tracking step. TreeListDragMove turns the mouse
// position into a target, height and offset for the drop mark, then tests the dragged items
// against that target to choose the cursor. The three ending functions all clear the mark, the
// timer, the capture and uDragItem, but only TreeListFinishDrag drops and only TreeListCancelDrag
// can notify the parent.
bool TreeListApplyLevelRule(TreeListData* pData, unsigned h, std::uint32_t& target, unsigned& mode);

namespace {

constexpr Dword kLeavesOnly = TLDRAG_LEAVESONLY;
constexpr Dword kCancelNotice = 0x80;
constexpr Dword kCaretNeedsText = 0x100;

// Ends only the mark and the auto-scroll timer. uDragItem, the cursor and the capture stay the
// caller's job.
void StopTracking(TreeListData* pData)
{
    TreeListSetDropMark(pData, 0, 0, 0);
    pData->pSystem->KillTimer(TLT_AUTOSCROLL);
}

// The cursor for one dragged item h on target (mode from the mark); may move the mark.
TreeListCursor OneItem(TreeListData* pData, unsigned h, std::uint32_t& target, int& height, int& offset, bool onto)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return TreeListCursor::No;
    // An item cannot be dropped inside its own branch. TVI_LAST is no real item, so it skips the
    // test.
    if (target != TVI_LAST && TreeListIsLive(pData, target) && TreeListInSubtree(pData, target, h))
        return TreeListCursor::No;
    // The level rule works on copies, so a refusal leaves the caller's target untouched. Mode 0 is
    // before the target, 1 after it, 2 onto it as a child.
    if ((pData->dwDragFlags & (TLDRAG_KEEPLEVEL | TLDRAG_KEEPPARENT)) && target != TVI_LAST) {
        std::uint32_t t = target;
        unsigned mode = onto ? 2 : (offset != 0 ? 1 : 0);
        if (!TreeListApplyLevelRule(pData, h, t, mode))
            return TreeListCursor::No;
        // When the rule picks another item, the mark moves there as a thin line. With a row height
        // of 20, a mark after the item gets offset 15, or 18 if it was a whole-row mark; a mark
        // before it gets 0.
        if (t != target) {
            const bool wasWhole = onto;
            target = t;
            height = 3;
            offset = mode == 1 ? pData->iRowHeight - (wasWhole ? 2 : 5) : 0;
        }
    }
    if (target == TVI_LAST && (pData->dwDragFlags & TLDRAG_NOAFTERLAST))
        return TreeListCursor::No;
    item = TreeListLookup(pData, h);
    if ((pData->dwDragFlags & kLeavesOnly) && item->uFirstChild != 0)
        return TreeListCursor::No;
    return TreeListCursor::Hand;
}

// Whether selected item h could go to target in mode m.
bool Fits(TreeListData* pData, unsigned h, std::uint32_t target, unsigned mode)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return false;
    // Moving to the very end makes sense only if the item is not already the last one, or has
    // children.
    if (target == TVI_LAST)
        return item->uFirstChild != 0 || TreeListNextInTree(pData, h) != 0;
    if (target == h)
        return true;
    const TreeListItem* t = TreeListLookup(pData, target);
    if (t == nullptr)
        return false;
    // Places the item already holds count as fitting: directly before its next sibling, directly
    // after its previous one, or under its present parent.
    if ((mode == 0 && item->uNextItem == target) || (mode == 1 && t->uNextItem == h) || (mode >= 2 && item->uParent == target))
        return true;
    return !TreeListInSubtree(pData, target, h);
}

} // namespace

int TreeListStartDrag(TreeListData* pData, unsigned h, unsigned buttons, Point pos)
{
    if (!TreeListIsLive(pData, h))
        return 0;
    // Under this flag the focused item must have a non-empty text, which need not be the item
    // being dragged. Every refusal comes before uDragItem or the capture is touched, so nothing
    // has to be undone.
    if (pData->dwDragFlags & kCaretNeedsText) {
        const unsigned caret = pData->uFocusItem;
        TreeListItem* item = TreeListLookup(pData, caret);
        if (item == nullptr)
            return 0;
        if (item->bCallback & TLCB_TEXT) {
            const wchar_t* text = nullptr;
            unsigned length = 0;
            if (!TreeListCallbackItem(pData, caret, TVIF_TEXT, false, &text, &length))
                return 0;
            // The parent may have supplied a different text, so the stored width is reset to 0,
            // which means measure again. The item is looked up afresh because it may be gone after
            // the callback.
            if (TreeListItem* again = TreeListLookup(pData, caret))
                again->iTextWidth = 0;
            if (length == 0 || text == nullptr || text[0] == 0)
                return 0;
        } else if (item->uTextLength == 0) {
            return 0;
        }
        // The callback above can give the parent a chance to delete the dragged item, so it is
        // checked a second time.
        if (!TreeListIsLive(pData, h))
            return 0;
    }
    pData->uDragItem = h;
    // Bit 0 records that the left button was down at the start, 0x80 that a message began the
    // drag. Both this and uDragItem must be set before the first tracking step, which reads them.
    pData->bDragButtons = static_cast<std::uint8_t>(buttons & 0x81);
    pData->pSystem->SetCapture();
    if (pData->uHighlightItem != 0)
        TreeListSetHighlight(pData, 0, 0);
    // The 0x80 mark is stripped because this argument is read as MK_ key flags: 0x81 arrives as 1,
    // MK_LBUTTON.
    TreeListDragMove(pData, buttons & 0x7F, pos);
    pData->bAutoScrollFlags = 0;
    if (pData->uDragItem != 0 && pData->pSystem->SetTimer(TLT_AUTOSCROLL, 100))
        pData->uAutoScrollTicks = 0;
    return 1;
}

void TreeListDragMove(TreeListData* pData, Dword keys, Point pos)
{
    TreeListWindowSystem* system = pData->pSystem;
    // Applies only to drags begun with the left button down. One begun by message without the
    // button has bit 0 clear and goes on without it.
    if ((pData->bDragButtons & 1) && !(keys & MK_LBUTTON)) {
        // The button was let go somewhere we did not see: the drag ends without a drop.
        pData->dwDragKeys = keys;
        pData->dwDragPos = TreeListPackPoint(pos);
        pData->uDragItem = 0;
        StopTracking(pData);
        system->ReleaseCapture();
        return;
    }

    // With Ctrl the mark covers the whole row and the drop aims at the item itself as parent,
    // unless the flags forbid it.
    const bool onto = (keys & MK_CONTROL) && !(pData->dwDragFlags & TLDRAG_NOCTRLCHILD);
    int height = onto ? pData->iRowHeight : 3;
    int offset = 0;
    // Testing half a row lower finds the nearest gap between rows. With rows 20 high, a mouse at
    // 12 in the first row tests 32 - 10 = 22, in the second row, so the mark goes before that one.
    const Point test{pos.x, onto ? pos.y : pos.y + pData->iRowHeight / 2};
    // dwDragPos holds the last tested point, not the raw mouse position, so the two compared
    // points carry the same shift. Movement of up to 2 pixels each way leaves the hover count
    // running.
    const Point last = TreeListMousePoint(static_cast<LParam>(pData->dwDragPos));
    if (std::abs(test.x - last.x) > 2 || std::abs(test.y - last.y) > 2)
        pData->uDropHoverTicks = 0;
    pData->dwDragKeys = keys;
    pData->dwDragPos = TreeListPackPoint(test);

    TvHitTestInfo info;
    info.pt = test;
    TreeListHitTest(pData, &info);
    std::uint32_t target;
    // Outside the rows the target becomes 0, which removes the mark; with no mark shown there is
    // nothing to do.
    if (info.flags & (TVHT_ABOVE | TVHT_BELOW | TVHT_TOLEFT | TVHT_TORIGHT)) {
        if (pData->uDropItem == 0)
            return;
        target = 0;
    } else if (info.hItem == 0) {
        // Inside the control but on no item means the end of the tree.
        target = TVI_LAST;
    } else {
        target = static_cast<std::uint32_t>(info.hItem);
        const TreeListItem* found = TreeListLookup(pData, target);
        if (!onto && found != nullptr && found->uRow >= 2 && pData->iRowHeight > 0) {
            // The row above: when the mouse lies in its lower half and it stands on another
            // level, the mark goes after it (or stays before the found row for its parent).
            const unsigned above = pData->pRowItems[found->uRow - 2];
            // uRow is 1-based and pRowItems 0-based, so the row above is at uRow - 2: for row 5
            // that is index 3, holding row 4.
            const TreeListItem* a = TreeListLookup(pData, above);
            const bool frozenFound = (pData->dwDragFlags & TLDRAG_NOFROZEN) && found->uRow <= pData->uFrozenRows;
            if (a != nullptr && a->uLevel != found->uLevel && !frozenFound) {
                const int top = TreeListRowTop(pData, target);
                // The tested point is in the found row but the mouse itself is still above it, so
                // it is in the lower half of the row above.
                if (top != INT_MIN && pos.y < top) {
                    if (!(above == found->uParent && (pData->dwDragFlags & TLDRAG_KEEPPARENT))) {
                        target = above;
                        // A non-zero offset is also what later marks the drop as "after" the
                        // target (mode 1), so it is more than a drawing position.
                        offset = pData->iRowHeight - 5;
                    }
                }
            }
        }
    }
    // A mark as high as the row must start at its top. Rows of 3 pixels or less turn even the thin
    // mark into a whole-row one.
    if (target != 0 && height >= pData->iRowHeight) {
        height = pData->iRowHeight;
        offset = 0;
    }
    // Nothing changed since the last step, so mark and cursor stay. For target 0 the height and
    // offset do not matter.
    if (target == pData->uDropItem && (target == 0 || (height == pData->iDropHeight && offset == pData->iDropOffset)))
        return;

    TreeListCursor cursor = TreeListCursor::No;
    const unsigned dragged = pData->uDragItem;
    if (target != 0 && TreeListIsLive(pData, dragged)) {
        const TreeListItem* t = TreeListLookup(pData, target);
        // Over a frozen row the mark is still shown, but the cursor refuses the drop.
        if (t != nullptr && pData->uFrozenRows != 0 && (pData->dwDragFlags & TLDRAG_NOFROZEN) && t->uRow != 0 &&
            t->uRow <= pData->uFrozenRows) {
            TreeListSetDropMark(pData, target, height, offset);
            system->SetCursor(TreeListCursor::No);
            return;
        }
        const bool byMessage = (pData->bDragButtons & 0x80) != 0;
        // A drag begun by message concerns its own item, whatever is selected. Otherwise a single
        // selection is judged by the focused item, if that is live.
        if (pData->uSelectedCount < 2 || byMessage) {
            unsigned h = dragged;
            if (pData->uSelectedCount == 1 && !byMessage && TreeListIsLive(pData, pData->uFocusItem))
                h = pData->uFocusItem;
            cursor = OneItem(pData, h, target, height, offset, onto);
        } else if (!pData->bChangesLocked) {
            const bool rule = (pData->dwDragFlags & (TLDRAG_KEEPLEVEL | TLDRAG_KEEPPARENT)) != 0;
            const unsigned mode = onto ? 2 : (offset != 0 ? 1 : 0);
            // One selected item that fits is enough for the hand cursor; items with children are
            // passed over when only leaves may move.
            for (unsigned h = TreeListNextSelected(pData, TVI_ROOT, 0); h != 0; h = TreeListNextSelected(pData, h, 0)) {
                const TreeListItem* item = TreeListLookup(pData, h);
                if ((pData->dwDragFlags & kLeavesOnly) && item->uFirstChild != 0)
                    continue;
                std::uint32_t t2 = target;
                unsigned m2 = mode;
                if (rule && target != TVI_LAST) {
                    if (!TreeListApplyLevelRule(pData, h, t2, m2))
                        continue;
                    if (t2 != target) {
                        target = t2;
                        height = 3;
                        offset = m2 == 1 ? pData->iRowHeight - (onto ? 2 : 5) : 0;
                    }
                }
                if (Fits(pData, h, t2, m2)) {
                    cursor = TreeListCursor::Hand;
                    break;
                }
            }
            // This ban overrides a hand cursor found in the loop.
            if (target == TVI_LAST && (pData->dwDragFlags & TLDRAG_NOAFTERLAST))
                cursor = TreeListCursor::No;
        }
    }
    TreeListSetDropMark(pData, target, height, offset);
    system->SetCursor(cursor);
}

void TreeListCancelDrag(TreeListData* pData)
{
    // Kept for the notice below, since uDragItem is cleared before it is sent.
    const unsigned dragged = pData->uDragItem;
    StopTracking(pData);
    pData->pSystem->SetCursor(TreeListCursor::Arrow);
    pData->uDragItem = 0;
    pData->pSystem->ReleaseCapture();
    if (!(pData->dwDragFlags & kCancelNotice))
        return;
    const bool byMessage = (pData->bDragButtons & 0x80) != 0;
    NmTreeView record;
    // The low part carries the item count, at least 1: three selected items give 0x5000003, and a
    // drag begun by message gives 0x25000001.
    record.action = 0x5000000u | (byMessage ? 0x20000001u : std::max(1u, pData->uSelectedCount));
    const unsigned shown = byMessage || pData->uSelectedCount == 0 ? dragged : pData->uFocusItem;
    TreeListFillNoticeItem(pData, record.itemNew, shown, TVIF_HANDLE);
    record.itemNew.mask = TVIF_HANDLE;
    record.itemOld.mask = TVIF_HANDLE;
    record.ptDrag = TreeListMousePoint(static_cast<LParam>(pData->dwDragPos));
    TreeListNotifyTree(pData, TLN_ITEMSMOVED, record);
}

// Ends the drag as TreeListCancelDrag does, but sends no notice even when the flags ask for one.
void TreeListAbandonDrag(TreeListData* pData)
{
    StopTracking(pData);
    pData->pSystem->SetCursor(TreeListCursor::Arrow);
    pData->uDragItem = 0;
    pData->pSystem->ReleaseCapture();
}

void TreeListFinishDrag(TreeListData* pData, Dword keys)
{
    pData->pSystem->ReleaseCapture();
    const unsigned dragged = pData->uDragItem;
    // The drop needs uDropItem and uDragItem, so it runs before the mark and the drag item are
    // cleared.
    TreeListDrop(pData, pData->uDropItem, dragged, keys);
    StopTracking(pData);
    pData->pSystem->SetCursor(TreeListCursor::Arrow);
    pData->uDragItem = 0;
}

// TLM_BEGINDRAG
LResult TreeListBeginDrag(TreeListData* pData, unsigned h)
{
    TreeListWindowSystem* system = pData->pSystem;
    // The left button is recorded only if it is really down; otherwise the first tracking step
    // would end the drag at once.
    const unsigned buttons = 0x80u | (system->IsKeyDown(0x01) ? 1u : 0u);
    return TreeListStartDrag(pData, h, buttons, system->CursorPos());
}

// Ctrl let go during a drag (WM_KEYUP): the tracking step again without MK_CONTROL, so that a
// whole-row mark turns back into a mark between rows.
LResult TreeListRecomputeDrag(TreeListData* pData)
{
    if (pData->uDragItem == 0)
        return 0;
    // The other key bits are kept. Losing MK_LBUTTON here would make the tracking step take the
    // button as released and end the drag.
    const Dword keys = pData->dwDragKeys & ~static_cast<Dword>(MK_CONTROL);
    TreeListDragMove(pData, keys, pData->pSystem->CursorPos());
    return 0;
}

// TVM_CREATEDRAGIMAGE
LResult TreeListCreateDragImage(TreeListData* pData, unsigned column, unsigned h)
{
    TreeListItem* item = TreeListLookup(pData, h);
    // Column 0 is accepted even when no columns are defined.
    if (item == nullptr || (column != 0 && column >= pData->uColumnCount))
        return 0;
    TreeListWindowSystem* system = pData->pSystem;
    const FontHandle font = (item->uState & TVIS_BOLD) && pData->hBoldFont ? pData->hBoldFont : pData->hFont;
    TreeListDragImage image;
    int image0 = -1;
    int width = 0;
    if (column == 0) {
        const wchar_t* text = item->pText;
        unsigned length = item->uTextLength;
        if (item->bCallback & (TLCB_TEXT | TLCB_IMAGE)) {
            Dword wanted = 0;
            if (item->bCallback & TLCB_TEXT)
                wanted |= TVIF_TEXT;
            if (item->bCallback & TLCB_IMAGE)
                wanted |= TVIF_IMAGE;
            if (!TreeListCallbackItem(pData, h, wanted, false, &text, &length))
                return 0;
            item = TreeListLookup(pData, h);
            // Asked for the image only: the parent may have renamed the item meanwhile,
            // freeing the text taken before.
            if (!(wanted & TVIF_TEXT)) {
                text = item->pText;
                length = item->uTextLength;
            }
        }
        image.text.assign(text ? text : L"", text ? length : 0);
        image0 = item->iImage;
        // A text supplied by the parent can differ each time, so it is measured now; a stored
        // width is used only for the item's own text, and only if it is not 0.
        width = (item->bCallback & TLCB_TEXT) || item->iTextWidth == 0
                    ? system->MeasureText(font, image.text.c_str(), static_cast<int>(image.text.size())).cx
                    : item->iTextWidth;
    } else if (TreeListCell* cell = TreeListFindCell(pData, h, column)) {
        const wchar_t* text = cell->pText;
        unsigned length = cell->uTextLength;
        if (cell->bCallback & (TLCB_TEXT | TLCB_IMAGE)) {
            Dword wanted = 0;
            if (cell->bCallback & TLCB_TEXT)
                wanted |= TVIF_TEXT;
            if (cell->bCallback & TLCB_IMAGE)
                wanted |= TVIF_IMAGE;
            if (!TreeListCallbackCell(pData, h, column, wanted, &text, &length))
                return 0;
            // The cell may have gone during the callback, so the old pointer must not be used.
            cell = TreeListFindCell(pData, h, column);
            if (cell == nullptr)
                return 0;
            if (!(wanted & TVIF_TEXT)) {
                text = cell->pText;
                length = cell->uTextLength;
            }
        }
        image.text.assign(text ? text : L"", text ? length : 0);
        image0 = cell->iImage;
        width = (cell->bCallback & TLCB_TEXT) || cell->iTextWidth == 0
                    ? system->MeasureText(font, image.text.c_str(), static_cast<int>(image.text.size())).cx
                    : cell->iTextWidth;
    } else {
        // A column without a cell record gets a placeholder, four font heights wide: 64 for a font
        // height of 16.
        image.text = L"????";
        width = 4 * pData->iFontHeight;
    }

    int height = pData->iFontHeight;
    if (pData->hNormalImages != 0 && image0 >= 0) {
        // The text starts 2 pixels right of the image: with a 16-wide image at 18, so a text width
        // of 60 grows to 78.
        image.textX = pData->iNormalImageCx + 2;
        width += image.textX;
        height = std::max(pData->iFontHeight, pData->iNormalImageCy);
        image.images = pData->hNormalImages;
        image.image = image0;
        image.imageBack = system->SysColor(COLOR_WINDOW);
    }
    // The picture is cut to 240 by 32 at most, however long the text or large the image.
    image.size = Size{std::min(width, 240), std::min(height, 32)};
    image.font = font;
    image.textColour = pData->aColors[TLC_TEXT];
    image.maskColour = 0x5B4D7B;
    // Centres the text vertically: a height of 32 and a font height of 16 give 8.
    image.textY = (image.size.cy - pData->iFontHeight) / 2;
    // An empty text without an image has width 0, and then no picture is made.
    if (image.size.cx <= 0 || image.size.cy <= 0)
        return 0;
    return static_cast<LResult>(system->CreateDragImageList(image));
}

} // namespace treelist
