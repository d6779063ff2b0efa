// Mouse input of the tree-list: the routing of the button and move messages (double clicks
// that a tooltip swallowed, releases that end drags and cell-button presses, hot check boxes,
// drag starts), what a press does to selection, expansion, check boxes and editing, Shift
// ranges, and the context menu.
#include "TreeListInput.h"

#include <cstdlib>
#include <vector>

namespace treelist {

namespace {

// Shared by the click notices and the begin-drag notice. Both put the column number into
// cChildren, which is not the child count here.
constexpr Dword kClickMask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | 0x4000;  // 0x401C
// The parts of column 0 that count as a press on the item. The expand button is left out because
// TreeListMouseButton handles it earlier, and the area right of the label is added there only with
// TVS_FULLROWSELECT.
constexpr Dword kItemHits = TLHT_ONTEXT | TVHT_ONITEMSTATEICON | TVHT_ONITEMLABEL | TVHT_ONITEMICON;
// The parts of columns 1 and up that count as a press on a cell. The bit 0x80000 is also what
// MaybeEditOnRelease demands of a cell when bEditClickOptions has bit 1.
constexpr Dword kCellHits = TLHT_ONCELL | TLHT_ONCELLIMAGE | 0x80000;
constexpr Dword kMarkByMouse = 0x1;
constexpr Dword kCtrl = 0x20000;

// Accepts the release as well, unlike the right and middle tests, so a caller that means a press
// must combine it with IsDouble or compare the message itself.
bool IsLeft(unsigned m) { return m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_LBUTTONUP; }
bool IsRight(unsigned m) { return m == WM_RBUTTONDOWN || m == WM_RBUTTONDBLCLK; }
bool IsMiddle(unsigned m) { return m == WM_MBUTTONDOWN || m == WM_MBUTTONDBLCLK; }
bool IsDouble(unsigned m) { return m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK; }

// The result 0 means that the message has no notice; TreeListMouseButton then ends without sending
// one.
int ClickCode(unsigned message)
{
    switch (message) {
    case WM_LBUTTONDOWN: return NM_CLICK;
    case WM_LBUTTONUP: return TLN_CLICK;
    case WM_LBUTTONDBLCLK: return NM_DBLCLK;
    case WM_RBUTTONDOWN: return NM_RCLICK;
    case WM_RBUTTONUP: return TLN_RCLICK;
    case WM_RBUTTONDBLCLK: return NM_RDBLCLK;
    case WM_MBUTTONDOWN: return TLN_MCLICK;
    case WM_MBUTTONDBLCLK: return TLN_MDBLCLK;
    default: return 0;
    }
}

// The click notice: action = hit flags, item new = the item under the mouse (all 0 without).
LResult SendClick(TreeListData* pData, int code, Dword action, unsigned h, unsigned column, Point pos)
{
    NmTreeView record;
    record.action = action;
    record.itemNew.mask = kClickMask;
    // When the lookup finds nothing, only the mask is filled in, so the column is not reported
    // either.
    if (const TreeListItem* item = TreeListLookup(pData, h)) {
        record.itemNew.hItem = h;
        record.itemNew.state = item->uState;
        record.itemNew.stateMask = 0xFFFFFFFFu;
        // The value -1 is the Windows marker for a callback text. The mask has no TVIF_TEXT, so a
        // receiver must not take the text from this notice.
        record.itemNew.pszText = reinterpret_cast<wchar_t*>(static_cast<std::intptr_t>(-1));
        record.itemNew.cchTextMax = -1;
        record.itemNew.cChildren = static_cast<int>(column);
        record.itemNew.lParam = item->lParam;
    }
    record.ptDrag = pos;
    // The notices of a release carry neither the anchor nor the selected count.
    if (code == TLN_CLICK || code == TLN_RCLICK)
        return TreeListNotifyTreePlain(pData, code, record);
    return TreeListNotifyTree(pData, code, record);
}

// The text of item h in column c as it is stored (callback texts are not asked here).
void StoredTextBuffer(const TreeListData* pData, unsigned h, unsigned column, wchar_t*& text, int& length)
{
    text = nullptr;
    length = 0;
    if (column == 0) {
        if (const TreeListItem* item = TreeListLookup(pData, h)) {
            text = item->pText;
            length = item->uTextLength;
        }
    } else if (const TreeListCell* cell = TreeListFindCell(pData, h, column)) {
        text = cell->pText;
        length = cell->uTextLength;
    }
    // The caller gets the stored pointer itself and not a copy. Without a text it gets this shared
    // empty buffer, so the pointer in the notice is not null.
    static wchar_t empty[1] = {0};
    if (text == nullptr)
        text = empty;
}

// Column 0 keeps its state in the item, the other columns in a cell record that may not exist. A
// missing record gives 0, so every flag test on the result fails.
Dword CellState(const TreeListData* pData, unsigned h, unsigned column)
{
    if (column == 0) {
        const TreeListItem* item = TreeListLookup(pData, h);
        return item ? item->uState : 0;
    }
    const TreeListCell* cell = TreeListFindCell(pData, h, column);
    return cell ? cell->uState : 0;
}

// A cell that the column's flag 0x20 makes read-only (item or cell state 0x8000).
bool ReadOnlyCell(const TreeListData* pData, unsigned h, unsigned column)
{
    if (!(pData->aColumns[column].bEditFlags & 0x20))
        return false;
    const TreeListItem* item = TreeListLookup(pData, h);
    // The mark on the item covers the whole row, the mark on a cell only that cell. Both count
    // only in columns that carry the flag tested above.
    return (item && (item->uState & 0x8000)) || (CellState(pData, h, column) & 0x8000);
}

// Needs both an edit mode and the flag 0x40. The column is not range-checked here, so callers must
// do it first, as OnLeftUp does when a notice may have changed the columns.
bool ColumnHasButtonEdit(const TreeListData* pData, unsigned column)
{
    const TreeListColumn& c = pData->aColumns[column];
    return c.bEditMode != 0 && (c.bEditFlags & 0x40);
}

// The edit of column c on the caret, by the column's mode or by asking the parent.
int StartEdit(TreeListData* pData, unsigned h, unsigned column, unsigned code, Point pos)
{
    // TreeListStartColumnEdit is given no item, so the selection step must already have put the
    // caret on h. The request to the parent names h itself.
    if (pData->aColumns[column].bEditMode != 0)
        return TreeListStartColumnEdit(pData, column, code, pos);
    return TreeListRequestEdit(pData, h, column, code, pos);
}

// Deselects h and, when its children are hidden, its selected descendants.
void DeselectWithHidden(TreeListData* pData, unsigned h, Dword action)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return;
    if (item->uState & TVIS_SELECTED)
        TreeListToggleSelect(pData, h, action);
    // Must follow the toggle, because it copies the state that h has at this moment to the hidden
    // descendants. Run earlier, it would select them along with h instead of deselecting them.
    TreeListSelectHiddenAlong(pData, h, action);
}

// The dotted mark moves to (h, column) in multiple selection; the caret is cleared.
void MarkWithoutCaret(TreeListData* pData, unsigned h, unsigned column)
{
    // The old caret is saved because the redraw needs its place after the fields are zeroed; only
    // then is the cell painted without a caret.
    const unsigned caret = pData->uFocusItem;
    const unsigned caretColumn = pData->uFocusColumn;
    pData->uFocusItem = 0;
    pData->uFocusColumn = 0;
    TreeListRedrawSelection(pData, caret, caretColumn);
    TreeListSetMark(pData, h, column);
}

// The TLX_EDITONCLICK test of a left press: an edit starts on the release.
void MaybeEditOnRelease(TreeListData* pData, Dword keys, Dword hit, bool caretMoved, bool cell)
{
    // With Shift or Ctrl the click extends or toggles the selection, so it must not open an editor
    // too.
    if (!(pData->dwExStyle & TLX_EDITONCLICK) || (keys & (MK_SHIFT | MK_CONTROL)))
        return;
    // Without bit 2 the first press only moves the caret and a later press on the same place
    // edits. With the caret on item 5, a press on item 7 stops here; the next press on 7 finds the
    // caret unmoved and goes on.
    if (!(pData->bEditClickOptions & 2) && caretMoved)
        return;
    bool ok;
    // Bit 1 is the strict form: the press must hit the text. Without it any part will do except
    // the image.
    if (pData->bEditClickOptions & 1)
        ok = cell ? (hit & 0x80000) != 0 : (hit & TLHT_ONTEXT) != 0;
    else
        ok = cell ? !(hit & TLHT_ONCELLIMAGE) : !(hit & TVHT_ONITEMICON);
    // This only arms the edit. OnLeftUp sends the release through TreeListMouseButton, which
    // starts it; a drag, a Shift range or a Ctrl deselection in between disarms it.
    if (ok)
        pData->bEditOnButtonUp = 1;
}

// Notes which button went down and where, for the drag test in OnMouseMove. The value is assigned
// and not combined, so the latest press replaces an earlier one; the bits 1, 2 and 16 are cleared
// again by the matching releases. With TVS_DISABLEDRAGDROP nothing is noted, and so no drag can
// start.
void RememberButton(TreeListData* pData, unsigned message, unsigned h, unsigned column)
{
    if (pData->dwStyle & TVS_DISABLEDRAGDROP)
        return;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
        pData->dwButtonDown = 1;
    else if (IsRight(message))
        pData->dwButtonDown = 2;
    else if (IsMiddle(message))
        pData->dwButtonDown = 16;
    else
        return;
    pData->uDownItem = h;
    pData->uDownColumn = column;
}

// Column 0: what a press on the item does. False: only the notice follows.
bool PressOnItem(TreeListData* pData, unsigned message, Dword keys, Dword hit, unsigned h, Point pos, bool& done)
{
    // The caller acts on done and not on the return value. It becomes true only where the notice
    // has already been sent here, so that TreeListMouseButton does not send it twice.
    done = false;
    if (message != WM_LBUTTONUP)
        RememberButton(pData, message, h, 0);
    const bool shift = (keys & MK_SHIFT) != 0;
    const bool ctrl = (keys & MK_CONTROL) != 0;
    const TreeListItem* item = TreeListLookup(pData, h);
    const bool selected = item && (item->uState & TVIS_SELECTED);

    if ((pData->dwExStyle & TLX_NOSELECTRIGHT) && (IsRight(message) || IsMiddle(message)))
        return false;

    // Kept to find out after the selection whether this very press moved the caret, which
    // MaybeEditOnRelease needs to know.
    const unsigned caretBefore = pData->uFocusItem;
    const unsigned columnBefore = pData->uFocusColumn;
    bool plain = true;
    // OnLeftUp sends a release here for a deferred selection or a deferred edit. If only the edit
    // is waiting, plain becomes false and the selection stays untouched.
    if (message == WM_LBUTTONUP) {
        // The deferred half of a press on a selected item.
        if (!pData->bPendingSelect)
            plain = false;
        pData->bPendingSelect = 0;
    } else if (TreeListIsMulti(pData)) {
        // A right press on one of several selected items keeps the whole group, so that a context
        // menu can work on all of them.
        if (message == WM_RBUTTONDOWN && selected && pData->uSelectedCount > 1)
            return false;
        if (message == WM_LBUTTONDOWN && !shift && !ctrl) {
            pData->uAnchorItem = h;
            // With items 3, 4 and 5 selected, a press on 4 changes nothing yet. If a drag starts,
            // OnMouseMove clears the flag and the three stay selected; if the button is released
            // first, the plain selection below runs with TLSEL_DESELECTOTHERS.
            if (selected) {
                // Applied on release, so that a drag can take every selected item.
                pData->bPendingSelect = 1;
                // This also leaves before the edit test, which is why the release branch further
                // down makes that test itself.
                return false;
            }
        } else if (message == WM_LBUTTONDOWN && shift) {
            // The range function does its own selecting, marking and scrolling, so the plain
            // selection below must be skipped; it would reduce the range to one item.
            TreeListSelectRange(pData, h, 0);
            plain = false;
        } else if (message == WM_LBUTTONDOWN && ctrl) {
            pData->uAnchorItem = h;
            // Tells the next Shift range to run from the anchor in tree order, and to start from
            // the mark if there is no caret.
            pData->bMarkByOwner = 1;
            pData->bEditOnButtonUp = 0;
            if (selected) {
                // Read before the deselection, since uFocusItem may be different afterwards. If h
                // held the caret, the caret is given up and only the mark stays on h; otherwise
                // the caret remains on its own item.
                const bool wasCaret = h == pData->uFocusItem;
                DeselectWithHidden(pData, h, kMarkByMouse | kCtrl);
                if (TreeListIsLive(pData, h)) {
                    if (wasCaret)
                        MarkWithoutCaret(pData, h, 0);
                    else
                        TreeListSetMark(pData, h, 0);
                }
                return false;
            }
            // Refused by the parent, the press ends: what follows would act on the caret.
            if (TreeListSelect(pData, h, 0, kMarkByMouse | kCtrl) == 0)
                return false;
            plain = false;
        }
    }
    // The common path for single selection, double clicks, right and middle presses, unselected
    // items and the deferred release. The result 0 means a refusal, and then neither an edit nor
    // an expansion may follow.
    if (plain && TreeListIsLive(pData, h)) {
        TreeListClearMark(pData);
        if (TreeListSelect(pData, h, 0, ctrl ? (kMarkByMouse | kCtrl) : (kMarkByMouse | TLSEL_DESELECTOTHERS)) == 0)
            return false;
        // The notices of the selection run code of the parent, which may delete h; therefore it is
        // checked again after such calls before it is used.
        if (TreeListIsLive(pData, h)) {
            pData->uAnchorItem = h;
            TreeListEnsureVisible(pData, h, 0);
        }
    }
    if (!TreeListIsLive(pData, h))
        return false;
    const bool caretMoved = pData->uFocusItem != caretBefore || pData->uFocusColumn != columnBefore;

    // The order is editor first, then notice, then expansion. An editor that opens leaves the
    // notice to the caller; otherwise the notice goes out here, because its answer decides whether
    // the item expands or collapses.
    if (IsDouble(message) && IsLeft(message)) {
        const TreeListColumn& c0 = pData->aColumns[0];
        int opened;
        // Only a column with the flag 0x02 opens its own editor on a double click. An edit mode
        // without that flag still goes through the request to the parent.
        if (c0.bEditMode != 0 && (c0.bEditFlags & 0x02))
            opened = TreeListStartColumnEdit(pData, 0, 0x10000, pos);
        else
            opened = TreeListRequestEdit(pData, h, 0, 0x10000, pos);
        if (opened)
            return true;  // the double click is still reported
        if (SendClick(pData, NM_DBLCLK, hit, h, 0, pos) == 0 && TreeListIsLive(pData, h))
            TreeListToggleExpand(pData, h);
        done = true;
        return false;
    }
    if (message == WM_LBUTTONDOWN)
        MaybeEditOnRelease(pData, keys, hit, caretMoved, false);
    if (message == WM_LBUTTONUP) {
        // A press on an already selected item returned before its edit test, so the test is made
        // up for here. An edit that the press itself had armed stays armed, as this call can only
        // set the flag.
        MaybeEditOnRelease(pData, keys, hit, caretMoved, false);
        if (pData->bEditOnButtonUp) {
            // Cleared before the editor starts, so that the flag cannot start a second edit.
            pData->bEditOnButtonUp = 0;
            StartEdit(pData, h, 0, 0x10002, pos);
        }
    }
    return true;
}

// Columns 1 and up: what a press on a cell does.
void PressOnCell(TreeListData* pData, unsigned message, Dword keys, Dword hit, unsigned h, unsigned column, Point pos,
                 bool& done)
{
    done = false;
    const bool onButton = (hit & TLHT_ONCELLIMAGE) != 0;
    // Without TLX_CELLSELECT a press on any cell selects the row through column 0. The button of
    // an edit column is the exception: its editor opens at the caret, so the caret has to be in
    // that column.
    unsigned selColumn = 0;
    if (pData->dwExStyle & TLX_CELLSELECT)
        selColumn = column;
    else if (onButton && ColumnHasButtonEdit(pData, column))
        selColumn = column;
    const bool shift = (keys & MK_SHIFT) != 0;
    const bool ctrl = (keys & MK_CONTROL) != 0;
    const unsigned caretBefore = pData->uFocusItem;
    const unsigned columnBefore = pData->uFocusColumn;

    // A release skips the whole selection part and goes on to the deferred edit below.
    if (message != WM_LBUTTONUP) {
        RememberButton(pData, message, h, column);
        if ((pData->dwExStyle & TLX_NOSELECTRIGHT) && (IsRight(message) || IsMiddle(message)))
            return;
        const TreeListItem* item = TreeListLookup(pData, h);
        const bool selected = item && (item->uState & TVIS_SELECTED);
        if (TreeListIsMulti(pData) && IsRight(message)) {
            // A right press on the marked cell leaves selection and caret as they are.
            if (h == pData->uMarkItem && selColumn == pData->uMarkColumn)
                return;
            if (selected) {
                // Without TLSEL_DESELECTOTHERS the rest of the group stays selected when the right
                // press lands on one of its rows.
                TreeListSelect(pData, h, selColumn, kMarkByMouse);
                return;
            }
        }
        if (TreeListIsMulti(pData) && message == WM_LBUTTONDOWN && shift) {
            TreeListSelectRange(pData, h, selColumn);
        } else if (TreeListIsMulti(pData) && message == WM_LBUTTONDOWN && ctrl && selected) {
            DeselectWithHidden(pData, h, kMarkByMouse | kCtrl);
            // Ctrl took the row out of the selection, so an edit that was armed before must not
            // open on it.
            pData->bEditOnButtonUp = 0;
            if (TreeListIsLive(pData, h))
                MarkWithoutCaret(pData, h, selColumn);
            return;
        } else {
            // A selection the parent refused leaves the caret on the row the user left: an
            // edit, a check box or a cell button started now would act on that row.
            if (TreeListSelect(pData, h, selColumn, ctrl ? kMarkByMouse : (kMarkByMouse | TLSEL_DESELECTOTHERS)) == 0)
                return;
            if (TreeListIsLive(pData, h))
                TreeListEnsureVisible(pData, h, static_cast<int>(selColumn));
        }
        // Both the range and the single selection send notices, and a handler may have deleted the
        // row.
        if (!TreeListIsLive(pData, h))
            return;
    }

    const TreeListColumn& c = pData->aColumns[column];
    if (IsDouble(message) && IsLeft(message)) {
        // The column's own editor opens on the whole cell with flag 0x02, but with flag 0x40 only
        // on the button. With flags 0x40, a double click on the text therefore asks the parent,
        // and one on the button opens the editor with code 0x10001.
        const bool own = c.bEditMode != 0 && ((c.bEditFlags & 0x02) || ((c.bEditFlags & 0x40) && onButton));
        if (!own) {
            if (TreeListRequestEdit(pData, h, column, 0x10000, pos))
                return;  // the editor is open; the double click is still reported
            // A cell with state 0x40 has a button of its own, so a double click on it is reported
            // but does not expand the row. The state is read before the notice, whose handler may
            // change it.
            const bool quiet = column == 0 || (CellState(pData, h, column) & 0x40);
            const LResult answer = SendClick(pData, NM_DBLCLK, hit, h, column, pos);
            if (!quiet && answer == 0 && TreeListIsLive(pData, h))
                TreeListToggleExpand(pData, h);
            done = true;
            return;
        }
        TreeListStartColumnEdit(pData, column, onButton ? 0x10001 : 0x10000, pos);
        return;
    }
    if (message == WM_LBUTTONUP) {
        if (pData->bEditOnButtonUp) {
            pData->bEditOnButtonUp = 0;
            StartEdit(pData, h, column, 0x10002, pos);
        }
        return;
    }
    if (message == WM_LBUTTONDOWN) {
        // The cell's own button only goes down here. OnLeftUp reports it if the mouse is still on
        // it, and OnMouseMove drops it once the mouse leaves. This test comes first, so such a
        // cell waits for the release even in a column with a button editor, which otherwise opens
        // at once on the press.
        if (onButton && (CellState(pData, h, column) & 0x40)) {
            // A read-only cell swallows the press: its button does not go down and no edit is
            // armed either.
            if (!ReadOnlyCell(pData, h, column)) {
                pData->uPressedItem = h;
                pData->uPressedColumn = column;
                TreeListRedrawCell(pData, h, column);
            }
        } else if (onButton && ColumnHasButtonEdit(pData, column)) {
            TreeListStartColumnEdit(pData, column, 0x10001, pos);
        } else {
            // Reached by presses beside a button and by images without any button function; the
            // selection above has already moved the caret, so the comparison tells whether this
            // press did it.
            const bool caretMoved = pData->uFocusItem != caretBefore || pData->uFocusColumn != columnBefore;
            MaybeEditOnRelease(pData, keys, hit, caretMoved, true);
        }
    }
}

// The hot check box of column c of item h (0 = none): redraws the old and the new cell.
void SetHot(TreeListData* pData, unsigned h, unsigned column, bool pressed)
{
    // Mouse moves come in quick succession, so staying on the same box must not redraw it each
    // time.
    if (pData->uHotItem == h && pData->uHotColumn == column)
        return;
    // Leave tracking is requested only when a box becomes hot after none was. The leave message
    // runs OnMouseMove once more, which then clears the hot box.
    if (pData->uHotItem == 0 && h != 0)
        pData->pSystem->TrackMouseLeave();
    if (pData->uHotItem != 0)
        TreeListRedrawCell(pData, pData->uHotItem, pData->uHotColumn);
    pData->uHotItem = h;
    pData->uHotColumn = column;
    pData->bHotPressed = h != 0 && pressed ? 1 : 0;
    if (h != 0)
        TreeListRedrawCell(pData, h, column);
}

void ClearHot(TreeListData* pData)
{
    if (pData->uHotItem != 0)
        TreeListRedrawCell(pData, pData->uHotItem, pData->uHotColumn);
    pData->uHotItem = 0;
    pData->uHotColumn = 0;
    pData->bHotPressed = 0;
}

void OnMouseMove(TreeListData* pData, Dword keys, Point pos)
{
    bool tested = false;
    TvHitTestInfo info;
    // The hit test runs on first use and is shared by the steps below. A step that calls code able
    // to change the tree or its scrolling sets tested to false, so that the next step tests again.
    auto hit = [&]() -> TvHitTestInfo& {
        if (!tested) {
            info = TvHitTestInfo{};
            info.pt = pos;
            TreeListHitTest(pData, &info);
            tested = true;
        }
        return info;
    };

    // 1. Tooltips.
    if (!(pData->dwStyle & TVS_NOTOOLTIPS)) {
        if (pData->bEnabled) {
            const unsigned h = static_cast<unsigned>(hit().hItem);
            const Dword flags = hit().flags;
            TreeListToolTipCheck(pData, h, flags);
            tested = false;  // the parent may have changed the tree meanwhile
        } else if (pData->uTipItem != 0) {
            TreeListCloseToolTip(pData);
        }
    }

    // 2. A pressed cell button is dropped when the mouse leaves it.
    if (pData->uPressedItem != 0) {
        const Dword flags = hit().flags;
        // The top byte of the hit flags holds the column, so flags of 0x03000000 and up to
        // 0x03FFFFFF mean column 3.
        const unsigned column = flags >> 24;
        if (!(keys & MK_LBUTTON) || (flags & TLHT_ONCELLIMAGE) == 0 || hit().hItem != pData->uPressedItem ||
            column != pData->uPressedColumn) {
            const unsigned h = pData->uPressedItem;
            // Cleared before the redraw so that the button is painted as released. uPressedColumn
            // keeps its value, because the redraw still needs it.
            pData->uPressedItem = 0;
            TreeListRedrawCell(pData, h, pData->uPressedColumn);
        }
    }

    // 3. Drag feedback, or the hot-tracked item.
    if (pData->uDragItem != 0) {
        TreeListDragMove(pData, keys, pos);
        tested = false;
    } else if (pData->dwStyle & TVS_TRACKSELECT) {
        const Dword flags = hit().flags;
        const unsigned h = static_cast<unsigned>(hit().hItem);
        // Only real parts of an item or cell highlight it. Over the rest of a row, over empty
        // space or in a disabled control the highlight goes out.
        if (pData->bEnabled && h != 0 &&
            (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON | TLHT_ONCELLIMAGE | TLHT_ONCELL)))
            TreeListSetHighlight(pData, h, flags >> 24);
        else if (pData->uHighlightItem != 0)
            TreeListSetHighlight(pData, 0, 0);
    }

    // 4. Hot check box of the items (built-in themed state check boxes).
    bool itemHot = false;
    if (pData->hStateImages == 1 && (pData->dwStyle & TVS_CHECKBOXES)) {
        const Dword flags = hit().flags;
        const unsigned h = static_cast<unsigned>(hit().hItem);
        if (h != 0 && (flags & TVHT_ONITEMSTATEICON) && (flags >> 24) == 0) {
            SetHot(pData, h, 0, (keys & MK_LBUTTON) != 0);
            itemHot = true;
        } else if (pData->uHotItem != 0 && pData->uHotColumn == 0) {
            // Each of the two hot steps clears only its own kind, this one column 0 and the next
            // one the columns from 1 up. Otherwise they would switch off each other's box on every
            // move.
            ClearHot(pData);
        }
    }

    // 5. Hot check box of check-box columns.
    if (pData->hCheckImages == 1 && !itemHot) {
        const Dword flags = hit().flags;
        const unsigned h = static_cast<unsigned>(hit().hItem);
        const unsigned column = flags >> 24;
        // The left edge, in client coordinates, of the column displayed second. At position 120
        // with a scroll of 30 it is 90, and boxes left of 90 do not become hot. With a single
        // column the huge value rules out every position.
        const int leftOfSecond = pData->uColumnCount > 1 ? pData->aColumnX[pData->aOrder[1]] - pData->iScrollX : 0x7FFFFFFF;
        if (h != 0 && pos.x >= leftOfSecond && (flags & TLHT_ONCELLIMAGE) && column != 0 &&
            column < pData->uColumnCount && pData->aColumns[column].bEditMode > 5)
            SetHot(pData, h, column, (keys & MK_LBUTTON) != 0);
        else if (pData->uHotItem != 0 && pData->uHotColumn != 0)
            ClearHot(pData);
    }

    // 6. Starting a drag.
    const Dword packed = TreeListPackPoint(pos);
    // Windows also sends move messages without any movement, so the position must differ. The
    // button must have been noted by RememberButton, and neither a pressed cell button nor a
    // running drag may exist.
    if ((keys & MK_LBUTTON) && (pData->dwButtonDown & 1) && packed != pData->dwLastMousePos &&
        pData->uPressedItem == 0 && pData->uDragItem == 0) {
        const Point last = TreeListMousePoint(static_cast<LParam>(pData->dwLastMousePos));
        // From a press at (100,50), a move to (102,48) is still a click and one to (103,50) starts
        // the drag. Returning here skips the update of dwLastMousePos at the end; with it, a slow
        // movement in steps of one pixel would not reach the threshold.
        if (std::abs(pos.x - last.x) <= 2 && std::abs(pos.y - last.y) <= 2)
            return;  // still a click; the start point is kept
        // The drag takes the item that was pressed, not the one now under the mouse, which may
        // already be its neighbour.
        const unsigned h = pData->uDownItem;
        if (TreeListIsLive(pData, h)) {
            const TreeListItem* item = TreeListLookup(pData, h);
            NmTreeView record;
            record.itemNew.mask = kClickMask;
            record.itemNew.hItem = h;
            record.itemNew.state = item->uState;
            record.itemNew.stateMask = 0xFFFFFFFFu;
            record.itemNew.pszText = reinterpret_cast<wchar_t*>(static_cast<std::intptr_t>(-1));
            record.itemNew.cchTextMax = -1;
            record.itemNew.cChildren = static_cast<int>(pData->uDownColumn);
            record.itemNew.lParam = item->lParam;
            record.ptDrag = pos;
            // All three are cleared before the notice. One press then starts at most one drag, and
            // the release after it neither reduces the selection nor opens an editor.
            pData->dwButtonDown = 0;
            pData->bPendingSelect = 0;
            pData->bEditOnButtonUp = 0;
            const LResult answer = TreeListNotifyTree(pData, TVN_BEGINDRAGW, record);
            // The parent gets the notice even without TLS_DRAGITEMS, so it can run a drag of its
            // own. The item is looked up again because the handler may have deleted it.
            item = TreeListLookup(pData, h);
            // The built-in drag needs the style, an answer other than 1, and an item that has none
            // of the states in dwDragStateMask.
            if ((pData->dwStyle & TLS_DRAGITEMS) && item != nullptr && answer != 1 &&
                !(item->uState & pData->dwDragStateMask)) {
                // uRow counts from 1 and is 0 for an item that is not shown. With uFrozenRows at
                // 2, the rows 1 and 2 are frozen.
                const bool frozen = item->uRow != 0 && item->uRow <= pData->uFrozenRows;
                const bool refusedFrozen = frozen && (pData->dwDragFlags & TLDRAG_NOFROZEN);
                // With the flag 0x20 only items without a parent may be dragged.
                const bool refusedChild = item->uParent != 0 && (pData->dwDragFlags & 0x20);
                if (!refusedFrozen && !refusedChild)
                    TreeListStartDrag(pData, h, keys & 0x7F, pos);
            }
        }
    }
    // 7.
    pData->dwLastMousePos = packed;
}

void OnLeftDown(TreeListData* pData, Dword keys, Point pos)
{
    // During a drag with this bit set a left press is ignored completely and does not count as the
    // first half of a double click.
    if (pData->uDragItem != 0 && (pData->bDragButtons & 0x80))
        return;
    if (pData->bClickPending && pData->uTipItem != 0) {
        // The tooltip took the first click, so the system saw no double click.
        pData->bClickPending = 0;
        const Dword now = pData->pSystem->TickCount();
        const Point last = TreeListMousePoint(static_cast<LParam>(pData->dwLastClickPos));
        // The unsigned subtraction stays right when the tick counter wraps: 0x100 - 0xFFFFFF00
        // gives 0x200, which is 512 ms and below the limit. The distance is the sum of both axes,
        // so an offset of (3,3) still counts and (5,2) does not.
        if (now - pData->dwLastClickTime < 700 && std::abs(pos.x - last.x) + std::abs(pos.y - last.y) <= 6) {
            TreeListMouseButton(pData, WM_LBUTTONDBLCLK, keys, pos);
            return;
        }
    }
    // Every press of another button and every real double click clears this again in
    // TreeListOnMouse, so only two left presses in a row can be joined.
    pData->bClickPending = 1;
    pData->dwLastClickTime = pData->pSystem->TickCount();
    pData->dwLastClickPos = TreeListPackPoint(pos);
    // The drag threshold counts from the press, also when no move came before it.
    pData->dwLastMousePos = TreeListPackPoint(pos);
    TreeListMouseButton(pData, WM_LBUTTONDOWN, keys, pos);
}

void OnLeftUp(TreeListData* pData, Dword keys, Point pos)
{
    pData->dwButtonDown &= ~1u;
    // A release has one of three meanings: the end of a drag, the deferred half of a press, or a
    // plain click. The middle path sends its click notice from TreeListMouseButton, so it must not
    // be sent here as well.
    if (pData->uDragItem != 0) {
        TreeListFinishDrag(pData, keys);
    } else if (pData->bEditOnButtonUp || pData->bPendingSelect) {
        TreeListMouseButton(pData, WM_LBUTTONUP, keys, pos);
        // TreeListMouseButton can return early, for example when the focus is refused, so both
        // flags are cleared here; left set, they would act on a later release.
        pData->bEditOnButtonUp = 0;
        pData->bPendingSelect = 0;
    } else {
        TreeListClickNotify(pData, TLN_CLICK, keys, pos);
    }
    if (pData->bHotPressed) {
        pData->bHotPressed = 0;
        if (pData->uHotItem != 0)
            TreeListRedrawCell(pData, pData->uHotItem, pData->uHotColumn);
    }
    // Still set only if no mouse move has dropped the press, so the button is taken as clicked.
    if (pData->uPressedItem != 0) {
        const unsigned h = pData->uPressedItem;
        const unsigned column = pData->uPressedColumn;
        // Cleared before the redraw and the notice: the button is painted as released, and a
        // handler that runs messages of its own does not find it pressed.
        pData->uPressedItem = 0;
        TreeListRedrawCell(pData, h, column);
        const TreeListItem* item = TreeListLookup(pData, h);
        // The notices sent since the press may have removed the item or the column. Column 0
        // counts as existing even when no columns are defined, hence the minimum of 1.
        if (item == nullptr || column >= std::max(1u, pData->uColumnCount))
            return;
        NmTreeView record;
        // Check boxes of column 0 send the same notice with action 0x10000, so the parent can tell
        // the two apart by this value.
        record.action = 0x10003;
        record.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_TEXT | TLIF_SUBITEM;  // 0x801D
        record.itemNew.hItem = h;
        record.itemNew.state = CellState(pData, h, column);
        record.itemNew.stateMask = 0xFFFFFFFFu;
        StoredTextBuffer(pData, h, column, record.itemNew.pszText, record.itemNew.cchTextMax);
        record.itemNew.cChildren = static_cast<int>(column);
        record.itemNew.lParam = item->lParam;
        record.ptDrag = pos;
        const LResult answer = TreeListNotifyTree(pData, TLN_BUTTONCLICK, record);
        // Item and column are checked again because the handler may have removed either. The
        // answer 0 leaves it to the control to open the column's editor.
        if (answer == 0 && TreeListIsLive(pData, h) && column < std::max(1u, pData->uColumnCount) &&
            ColumnHasButtonEdit(pData, column))
            TreeListStartColumnEdit(pData, column, 0x10001, pos);
    }
}

// Leaves every level of the lock for a call to the window system's default processing.
LResult DefaultUnlocked(TreeListData* pData, unsigned message, WParam wParam, LParam lParam)
{
    // The lock may be held several levels deep. The count is kept and the same number is entered
    // again, so that the leaves of the outer callers still match. Holding it during the call would
    // make other threads wait for whatever the default processing starts, such as a context menu.
    const unsigned levels = pData->csLock.LeaveAll();
    const LResult result = pData->pSystem->DefaultProc(message, wParam, lParam);
    pData->csLock.EnterLevels(levels);
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Expansion by a click
// ---------------------------------------------------------------------------------------
void TreeListToggleExpand(TreeListData* pData, unsigned h)
{
    // Code 0 toggles; an expanded, partially expanded item opens fully.
    if (TreeListIsLive(pData, h))
        TreeListExpandItem(pData, h, 0);
}

// ---------------------------------------------------------------------------------------
// Notices and groups
// ---------------------------------------------------------------------------------------
LResult TreeListClickNotify(TreeListData* pData, int code, Dword /*keys*/, Point pos)
{
    // Tests the release point anew, as it may lie on another item than the press. The hit flags
    // are not passed on: the action of these notices is 0, as it is for a release in
    // TreeListMouseButton.
    TvHitTestInfo info;
    info.pt = pos;
    TreeListHitTest(pData, &info);
    return SendClick(pData, code, 0, static_cast<unsigned>(info.hItem), info.flags >> 24, pos);
}

// Closes a group of selection changes with one pair of notices, marked by the bit 0x40000. The
// items have changed already, so a nonzero answer to the first notice only suppresses the second
// and takes nothing back.
void TreeListGroupDone(TreeListData* pData, Dword action)
{
    NmTreeView record;
    record.action = action | 0x40000;
    record.uAnchorItem = pData->uAnchorItem;
    record.uSelectedCount = pData->uSelectedCount;
    if (TreeListNotifyTree(pData, TVN_SELCHANGINGW, record) != 0)
        return;
    // A fresh record with the anchor and count read again, because the handler of the first notice
    // may have changed both.
    NmTreeView done;
    done.action = action | 0x40000;
    done.uAnchorItem = pData->uAnchorItem;
    done.uSelectedCount = pData->uSelectedCount;
    TreeListNotifyTree(pData, TVN_SELCHANGEDW, done);
}

// Searches in tree order, hidden items included, and returns 0 if there is none. From TVI_ROOT the
// first root itself is tested and stop is ignored; from another item the search begins after it.
// With items 1 and 2 selected and 3 not, the search from TVI_ROOT returns 3.
unsigned TreeListNextUnselected(const TreeListData* pData, std::uint32_t h, unsigned stop)
{
    unsigned x;
    if (h == TVI_ROOT) {
        x = pData->uFirstRoot;
        const TreeListItem* first = TreeListLookup(pData, x);
        if (first == nullptr)
            return 0;
        if (!(first->uState & TVIS_SELECTED))
            return x;
        stop = 0;
    } else {
        if (!TreeListIsLive(pData, h))
            return 0;
        x = h;
    }
    while ((x = TreeListNextInTree(pData, x, stop)) != 0) {
        if (x == stop)
            return 0;
        if (!(TreeListLookup(pData, x)->uState & TVIS_SELECTED))
            return x;
    }
    return 0;
}

// Gives the descendants of a collapsed item the same selection state as the item itself. An
// expanded item or one without children is left alone, as its children are selected on their own.
void TreeListSelectHiddenAlong(TreeListData* pData, unsigned h, Dword action)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr || item->uFirstChild == 0 || (item->uState & TVIS_EXPANDED))
        return;
    const bool wanted = (item->uState & TVIS_SELECTED) != 0;
    // The items are collected first, because the toggles send notices whose handlers may change
    // the tree while it is being walked.
    std::vector<unsigned> change;
    for (unsigned x = TreeListNextInTree(pData, h, h); x != 0; x = TreeListNextInTree(pData, x, h)) {
        const TreeListItem* d = TreeListLookup(pData, x);
        if (((d->uState & TVIS_SELECTED) != 0) != wanted)
            change.push_back(x);
    }
    // The state is compared once more because a toggle only flips it: an item that a handler has
    // already changed to the wanted state would be flipped back.
    for (unsigned x : change)
        if (const TreeListItem* d = TreeListLookup(pData, x))
            if (((d->uState & TVIS_SELECTED) != 0) != wanted)
                TreeListToggleSelect(pData, x, action);
}

// ---------------------------------------------------------------------------------------
// Check boxes of column 0
// ---------------------------------------------------------------------------------------
void TreeListToggleCheck(TreeListData* pData, unsigned h, int x, int y)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    // An item with one of the states in dwCheckStateMask does not react to its check box.
    if (item == nullptr || (item->uState & pData->dwCheckStateMask))
        return;
    // The state image index sits in the bits 12 to 15. Normally 0x1000 is unchecked and 0x2000
    // checked; with TLX_CHECKZERO the lowest index bit decides, so that 0 is unchecked and 0x1000
    // checked.
    const bool zero = (pData->dwExStyle & TLX_CHECKZERO) != 0;
    auto checked = [&](Dword state) {
        return zero ? (state & 0x1000) != 0 : (state & TVIS_STATEIMAGEMASK) == 0x2000;
    };
    // Takes the normal way of setting an item, limited to the image bits. Item pointers are looked
    // up again after each call.
    auto setIndex = [&](unsigned target, Dword state) {
        TvItem request;
        request.mask = TVIF_HANDLE | TVIF_STATE;
        request.hItem = target;
        request.state = state;
        request.stateMask = TVIS_STATEIMAGEMASK;
        TreeListSetItem(pData, &request);
    };

    NmTreeView record;
    if (pData->dwExStyle & TLX_SINGLECHECK) {
        const unsigned last = pData->uCheckedItem;
        // With single check, a click on the checked item does nothing, so the user can move the
        // check but not remove it. The state is tested too, because uCheckedItem may name an item
        // that is not checked.
        if (last == h && checked(item->uState))
            return;
        if (last != h) {
            if (const TreeListItem* old = TreeListLookup(pData, last)) {
                // The previous item is unchecked before the new one is checked. With TLX_CHECKZERO
                // only the lowest index bit goes, so 0x3000 becomes 0x2000 and the rest of the
                // index survives.
                if (checked(old->uState))
                    setIndex(last, zero ? (old->uState & 0xE000) : 0x1000);
                if (const TreeListItem* again = TreeListLookup(pData, last)) {
                    record.itemOld.mask = 0x1D;
                    record.itemOld.hItem = last;
                    record.itemOld.state = again->uState;
                    record.itemOld.pszText = again->pText;
                    record.itemOld.cchTextMax = again->uTextLength;
                    record.itemOld.lParam = again->lParam;
                }
            }
        }
        // The change to the previous item may have removed this one, so the old pointer must not
        // be used any longer.
        item = TreeListLookup(pData, h);
        if (item == nullptr)
            return;
    }
    const Dword old = item->uState;
    Dword state;
    // Flips the lowest index bit: 0x0000 becomes 0x1000 and 0x3000 becomes 0x2000. The other form
    // below swaps 0x1000 and 0x2000 and turns an item without an image into 0x1000, the unchecked
    // state.
    if (zero)
        state = (old ^ 0x1000) & TVIS_STATEIMAGEMASK;
    else
        state = (old & 0x1000) ? 0x2000 : 0x1000;
    setIndex(h, state);
    item = TreeListLookup(pData, h);
    if (item == nullptr)
        return;
    // Set in every mode and also when the box was just cleared, so it names the last toggled item
    // and not necessarily a checked one.
    pData->uCheckedItem = h;

    record.action = 0x10000;
    record.itemNew.mask = 0x1D;
    record.itemNew.hItem = h;
    record.itemNew.state = item->uState;
    record.itemNew.pszText = item->pText;
    record.itemNew.cchTextMax = item->uTextLength;
    record.itemNew.cChildren = 0;
    record.itemNew.lParam = item->lParam;
    record.ptDrag = Point{x, y};
    // The state has already changed, so the answer is not used. itemOld is filled only with single
    // check, when another item was toggled before.
    TreeListNotifyTree(pData, TLN_BUTTONCLICK, record);
}

// ---------------------------------------------------------------------------------------
// Shift ranges
// ---------------------------------------------------------------------------------------
void TreeListSelectRange(TreeListData* pData, unsigned target, unsigned column)
{
    pData->bEditOnButtonUp = 0;
    // The range starts at the caret. After a Ctrl+click that gave up the caret, the mark takes its
    // place.
    unsigned start = pData->uFocusItem;
    if (start == 0 && pData->bMarkByOwner)
        start = pData->uMarkItem;
    const TreeListItem* s = TreeListLookup(pData, start);
    const TreeListItem* t = TreeListLookup(pData, target);
    // Both ends must be shown, because the range is worked out from their row numbers.
    if (s == nullptr || t == nullptr || s->uRow == 0 || t->uRow == 0)
        return;

    // With fewer than two selected items, or when the anchor has been deleted, a new range begins
    // at the caret. Otherwise the anchor stays, so repeated Shift+clicks move only the other end.
    if (pData->uSelectedCount < 2 || !TreeListIsLive(pData, pData->uAnchorItem))
        pData->uAnchorItem = start;
    else if (target == pData->uAnchorItem)
        pData->uAnchorItem = TreeListNextUnselected(pData, TVI_ROOT, 0);

    {
        NmTreeView record;
        record.action = 0x90003;
        TreeListFillNoticeItem(pData, record.itemNew, target, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TLIF_SUBITEM);
        record.itemNew.cChildren = static_cast<int>(column);
        record.uAnchorItem = pData->uAnchorItem;
        record.uSelectedCount = pData->uSelectedCount;
        // Copied before the first notice goes out, since its handler can write into the record. A
        // nonzero answer stops the range before anything has been selected.
        NmTreeView changed = record;
        if (TreeListNotifyTree(pData, TVN_SELCHANGINGW, record) != 0)
            return;
        TreeListNotifyTree(pData, TVN_SELCHANGEDW, changed);
    }
    if (!TreeListIsLive(pData, target))
        return;

    if (pData->bMarkByOwner) {
        // After a Ctrl+click the range runs in tree order from the anchor, hidden items too.
        TreeListSelect(pData, target, column, 0x18003);
        if (!TreeListIsLive(pData, target))
            return;
        TreeListEnsureVisible(pData, target, static_cast<int>(column));
        unsigned anchor = pData->uAnchorItem;
        // An anchor inside a collapsed item has no row of its own. The loop climbs to the nearest
        // shown ancestor, which then stands for it in the comparison of rows.
        unsigned shown = anchor;
        while (const TreeListItem* a = TreeListLookup(pData, shown)) {
            if (a->uRow != 0)
                break;
            shown = a->uParent;
        }
        const TreeListItem* a = TreeListLookup(pData, shown);
        t = TreeListLookup(pData, target);
        if (a != nullptr && t != nullptr) {
            // The walk only goes forward, so the end with the smaller row comes first, whichever
            // side of the anchor was clicked.
            unsigned first = a->uRow <= t->uRow ? shown : target;
            unsigned last = a->uRow <= t->uRow ? target : shown;
            std::vector<unsigned> walk;
            // Collected first and toggled later, because the toggles send notices. Tree order also
            // brings in the hidden children of collapsed items between the two ends.
            for (unsigned x = first; x != 0; x = TreeListNextInTree(pData, x)) {
                walk.push_back(x);
                if (x == last)
                    break;
            }
            // The last item's hidden descendants belong to the range when it is collapsed.
            TreeListItem* li = TreeListLookup(pData, last);
            if (li && !(li->uState & TVIS_EXPANDED))
                for (unsigned x = TreeListNextInTree(pData, last, last); x != 0; x = TreeListNextInTree(pData, x, last))
                    walk.push_back(x);
            // Items that are already selected are skipped, since a toggle would deselect them;
            // this loop can only add to the selection.
            for (unsigned x : walk)
                if (const TreeListItem* xi = TreeListLookup(pData, x))
                    if (!(xi->uState & TVIS_SELECTED))
                        TreeListToggleSelect(pData, x, 0x10003);
        }
        TreeListGroupDone(pData, 0x10003);
        // The mode lasts for one range; the next Shift+click takes the path by rows below unless
        // Ctrl was used again.
        pData->bMarkByOwner = 0;
        return;
    }

    const unsigned previous = start;
    const unsigned anchor = pData->uAnchorItem;
    TreeListSelect(pData, target, column, 0x10001);
    const TreeListItem* p = TreeListLookup(pData, previous);
    t = TreeListLookup(pData, target);
    const TreeListItem* an = TreeListLookup(pData, anchor);
    // The end of the range moves from the previous row to the target, and every row passed is
    // toggled. With the anchor in row 2 and the caret in row 5, a Shift+click on row 3 toggles 5
    // and 4, which deselects them, and leaves 3 and 2 alone.
    if (p != nullptr && t != nullptr && p->uRow != 0 && t->uRow != 0 && p->uRow != t->uRow) {
        const long from = static_cast<long>(p->uRow) - 1;
        const long to = static_cast<long>(t->uRow) - 1;
        const long anchorRow = an && an->uRow ? static_cast<long>(an->uRow) - 1 : -1;
        const long step = to >= from ? 1 : -1;
        long row = from;
        // When the range grows away from the anchor, the previous end is already selected and must
        // not be flipped, so the walk starts one row further.
        if (anchorRow >= 0 && ((step > 0 && from > anchorRow) || (step < 0 && from < anchorRow)))
            row += step;
        std::vector<unsigned> rows;
        // The anchor's row is left out because it belongs to the range on either side. With the
        // anchor in row 4, a move of the end from row 6 to row 2 toggles 6 and 5 off and 3 on. The
        // target itself is handled outside the loop.
        for (; row != to; row += step)
            if (row != anchorRow && row >= 0 && row < static_cast<long>(pData->uRowCount))
                rows.push_back(pData->pRowItems[row]);
        for (unsigned x : rows) {
            if (!TreeListIsLive(pData, x))
                continue;
            TreeListToggleSelect(pData, x, 0x10001);
            // A collapsed row passes its new state on to its hidden children, so this has to come
            // after its own toggle.
            TreeListSelectHiddenAlong(pData, x, 0x10001);
        }
    }
    if (!TreeListIsLive(pData, target))
        return;
    TreeListSelectHiddenAlong(pData, target, 0x10001);
    TreeListSetMark(pData, target, column);
    // The toggles and their notices may have left the target unselected or the caret elsewhere; in
    // that case the target is selected once more before the group is closed.
    if (TreeListItem* ti = TreeListLookup(pData, target))
        if (!(ti->uState & TVIS_SELECTED) || pData->uFocusItem != target)
            TreeListSelect(pData, target, column, 0x10001);
    TreeListGroupDone(pData, 0x10001);
    if (TreeListIsLive(pData, pData->uFocusItem))
        TreeListEnsureVisible(pData, pData->uFocusItem, static_cast<int>(pData->uFocusColumn));
}

// ---------------------------------------------------------------------------------------
// Button messages
// ---------------------------------------------------------------------------------------
void TreeListMouseButton(TreeListData* pData, unsigned message, Dword keys, Point pos)
{
    if (!pData->bEnabled)
        return;
    if (!pData->bFocus) {
        // The press counts only if bFocus is set by the time this call returns. If the focus does
        // not arrive, the press is dropped without a notice.
        pData->pSystem->SetFocusTo(0);
        if (!pData->bFocus)
            return;
    }
    TvHitTestInfo info;
    info.pt = pos;
    TreeListHitTest(pData, &info);
    const unsigned h = static_cast<unsigned>(info.hItem);
    const Dword hit = info.flags;
    const unsigned column = hit >> 24;
    const TreeListItem* item = TreeListLookup(pData, h);

    if (message == WM_RBUTTONDOWN)
        pData->uRefusedItem = 0;
    // During a drag the right button opens or closes an item when it hits the expand button, so
    // that the user can reach a target inside it. Anywhere else it cancels the drag, and the other
    // buttons do nothing.
    if (pData->uDragItem != 0) {
        if (IsRight(message)) {
            if ((hit & TVHT_ONITEMBUTTON) && item && (item->bFlags & TLF_HASCHILDREN))
                TreeListExpandItem(pData, h, 0);
            else
                TreeListCancelDrag(pData);
        }
        return;
    }

    const int code = ClickCode(message);
    const bool leftPress = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;

    // The expand button works without touching the selection. A partially expanded item is opened
    // fully before the notice, whose answer is then not asked for; otherwise the item toggles only
    // if the answer is 0. A double click takes the same way, so two quick clicks toggle twice.
    if (item && (hit & TVHT_ONITEMBUTTON) && leftPress) {
        if ((item->uState & TVIS_EXPANDED) && (item->uState & TVIS_EXPANDPARTIAL)) {
            TreeListExpandItem(pData, h, TVE_EXPAND);
            SendClick(pData, code, hit, h, 0, pos);
            return;
        }
        if (SendClick(pData, code, hit, h, 0, pos) == 0 && TreeListIsLive(pData, h))
            TreeListExpandItem(pData, h, 0);
        return;
    }

    // A press on the check box changes only the check and returns before the selection code. A
    // double click counts as a further toggle.
    if (item && (hit & TVHT_ONITEMSTATEICON) && (pData->dwStyle & TVS_CHECKBOXES) && leftPress) {
        pData->bHotPressed = 1;
        TreeListToggleCheck(pData, h, pos.x, pos.y);
        SendClick(pData, code, hit, h, 0, pos);
        return;
    }

    // A double click is one action: its second press does not ask again about the selection
    // the parent refused to its first (a question answered "Storno" would come twice). The
    // right button's refusal is kept for its releases: no menu comes (see below).
    if (message == WM_LBUTTONDOWN)
        pData->uRefusedItem = 0;
    else if (message == WM_LBUTTONDBLCLK && h != 0 && h == pData->uRefusedItem) {
        pData->uRefusedItem = 0;
        return;
    } else if (message == WM_RBUTTONDBLCLK && h != 0 && h == pData->uRefusedItem) {
        return;
    }

    bool done = false;
    // With TVS_FULLROWSELECT the empty space beside the text counts as well; without it such a
    // press only sends the notice.
    const bool onItem = column == 0 && ((hit & kItemHits) || ((pData->dwStyle & TVS_FULLROWSELECT) && (hit & TVHT_ONITEMRIGHT)));
    const bool onCell = column != 0 && column < pData->uColumnCount &&
                        ((hit & kCellHits) || ((pData->dwStyle & TVS_FULLROWSELECT) && (hit & TLHT_BESIDETEXT)));
    if (item && onItem)
        PressOnItem(pData, message, keys, hit, h, pos, done);
    else if (item && onCell)
        PressOnCell(pData, message, keys, hit, h, column, pos, done);
    if (done || code == 0)
        return;
    // The handlers may have deleted h, and the notice must not name a dead item, so it is checked
    // once more and replaced by 0.
    SendClick(pData, code, message == WM_LBUTTONUP ? 0 : hit, TreeListIsLive(pData, h) ? h : 0, column, pos);
}

// ---------------------------------------------------------------------------------------
// The routing of the mouse messages
// ---------------------------------------------------------------------------------------
LResult TreeListOnMouse(TreeListData* pData, unsigned message, WParam wParam, LParam lParam)
{
    const Dword keys = static_cast<Dword>(wParam);
    const Point pos = TreeListMousePoint(lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        OnLeftDown(pData, keys, pos);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // Another button or a real double click came in between, so the next left press must not
        // be joined with an earlier one.
        pData->bClickPending = 0;
        TreeListMouseButton(pData, message, keys, pos);
        return 0;
    case WM_LBUTTONUP:
        OnLeftUp(pData, keys, pos);
        return 0;
    case WM_RBUTTONUP:
        pData->dwButtonDown &= ~2u;
        TreeListClickNotify(pData, TLN_RCLICK, keys, pos);
        // The default processing of this message is what makes Windows send WM_CONTEXTMENU, so
        // without the call a right click would bring no menu. The click notice goes out before it.
        return DefaultUnlocked(pData, message, wParam, lParam);
    case WM_MBUTTONUP:
        pData->dwButtonDown &= ~16u;
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(pData, keys, pos);
        return 0;
    case WM_MOUSELEAVE:
        // Runs the move handling with no keys down at the real cursor position. This drops a
        // pressed cell button, and the highlight and a hot check box go out when the cursor is no
        // longer over them.
        OnMouseMove(pData, 0, pData->pSystem->CursorPos());
        return 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------
// Context menu
// ---------------------------------------------------------------------------------------
LResult TreeListOnContextMenu(TreeListData* pData, WParam /*wParam*/, LParam lParam)
{
    TreeListWindowSystem* system = pData->pSystem;
    // Windows passes -1 as the position when the menu is called from the keyboard. The menu then
    // opens at the middle of the caret cell, and without a live caret item there is none.
    const bool keyboard = static_cast<std::int32_t>(lParam) == -1;
    Point screen;
    Point client;
    if (keyboard) {
        if (!TreeListIsLive(pData, pData->uFocusItem))
            return 0;
        Rect rect;
        // The item goes into the call in rect.left, in the manner of TVM_GETITEMRECT, and is
        // overwritten by the result. The column travels in the top byte of the flags.
        rect.left = static_cast<int>(pData->uFocusItem);
        if (!TreeListGetItemRect(pData, (pData->uFocusColumn << 24) | 0x80, &rect))
            return 0;
        client = Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        screen = system->ClientToScreen(client);
    } else {
        screen = TreeListMousePoint(lParam);
        client = system->ScreenToClient(screen);
    }
    TvHitTestInfo info;
    info.pt = client;
    TreeListHitTest(pData, &info);
    unsigned h = static_cast<unsigned>(info.hItem);
    // The right press whose selection the parent refused ("Storno" to its question) ends
    // there: a menu would run its command over the selection the user just kept, and the
    // command asks the same question again.
    if (!keyboard && h != 0 && h == pData->uRefusedItem)
        return 0;
    // A click on empty space uses the marked item, so the menu still has something to refer to.
    if (h == 0)
        h = pData->uMarkItem;

    NmTreeListContextMenu record;
    record.hdr.code = TLN_CONTEXTMENU;
    record.pt = screen;
    record.hItem = TreeListIsLive(pData, h) ? h : 0;
    // This is the column of the caret even for a mouse click; the column under the mouse is in the
    // top byte of uFlags.
    record.uColumn = pData->uFocusColumn;
    if (const TreeListItem* item = TreeListLookup(pData, h))
        record.lParam = item->lParam;
    record.uFlags = info.flags;
    record.bKeyboard = keyboard ? 1 : 0;
    record.pContextMenu = pData->pContextMenu;
    const LResult answer = TreeListNotify(pData, record.hdr);
    // A nonzero answer means that the parent has dealt with the menu, so the control does not show
    // its own.
    if (answer != 0)
        return answer;
    if (pData->pContextMenu != nullptr) {
        // The menu is read while the lock is still held, because another thread may change the
        // field afterwards. An open menu runs its own message loop until the user chooses, so the
        // lock is left for that time and then entered again to the same depth.
        void* menu = pData->pContextMenu;
        const unsigned levels = pData->csLock.LeaveAll();
        system->TrackPopupMenu(menu, screen);
        pData->csLock.EnterLevels(levels);
    }
    return 0;
}

} // namespace treelist
