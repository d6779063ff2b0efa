// In-place editing of item and cell texts: the editor child (EDIT, editable or list combo),
// starting an edit from the column's mode or from the parent's answer, check boxes and
// cycling values that open no editor, and ending an edit with the checked edit's validation
// and the parent's check.
#include "TreeListEdit.h"
#include "TreeListChildMessages.h"
#include "TreeListLayout.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace treelist {

namespace {

// Sent with EM_LIMITTEXT or CB_LIMITTEXT, which restrict what the user enters but not what
// WM_SETTEXT puts in. A longer stored text therefore reaches the editor whole.
constexpr unsigned EDIT_TEXT_LIMIT = 2048;
// Smallest buffer TreeListEndEditHow reads the editor into: 2048 entered characters and the
// closing zero fit. A longer text gets a larger buffer.
constexpr unsigned END_TEXT_SIZE = 2052;
constexpr unsigned PARENT_ENTRY_LIMIT = 1023;
constexpr unsigned COLUMN_ENTRY_LIMIT = 255;
// Compared with the request shifted right by 8, so the low byte stays free for the column:
// 0xF5A5A503 asks the parent about column 3.
constexpr Dword REQUEST_ASK_PARENT = 0xF5A5A5;

// The stored text of an item (column 0) or a cell; empty for a missing cell.
std::wstring StoredText(const TreeListData* pData, unsigned h, unsigned column)
{
    if (column == 0) {
        const TreeListItem* item = TreeListLookup(pData, h);
        return item && item->pText ? std::wstring(item->pText, item->uTextLength) : std::wstring();
    }
    const TreeListCell* cell = TreeListFindCell(pData, h, column);
    return cell && cell->pText ? std::wstring(cell->pText, cell->uTextLength) : std::wstring();
}

// The state as a notice shows it: a cell's own state without 0xE2, plus the item's 0xE2.
Dword NoticeState(const TreeListData* pData, unsigned h, unsigned column)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return 0;
    if (column == 0)
        return item->uState;
    const TreeListCell* cell = TreeListFindCell(pData, h, column);
    // A missing cell counts as state 0 and shows just the item's bits. With a cell state of 0x2020
    // and an item state of 0x0002 the result is 0x2002: the cell's 0x20 is dropped and the item's
    // 0x02 comes in.
    return ((cell ? cell->uState : 0) & ~0xE2u) | (item->uState & 0xE2u);
}

bool IsCallbackText(const TreeListData* pData, unsigned h, unsigned column)
{
    if (column == 0) {
        const TreeListItem* item = TreeListLookup(pData, h);
        return item && (item->bCallback & TLCB_TEXT);
    }
    const TreeListCell* cell = TreeListFindCell(pData, h, column);
    return cell && (cell->bCallback & TLCB_TEXT);
}

// Entries of a column's list: an array of pointers ending with null, or one string of
// entries separated by the column's separator; each cut to 255 characters.
std::vector<std::wstring> ColumnEntries(const TreeListColumn& column)
{
    std::vector<std::wstring> entries;
    if (column.pEditList == nullptr)
        return entries;
    // A count of 0 stands for a cap of 1024 entries, not for an empty list.
    const unsigned limit = column.bListCount ? column.bListCount : 1024;
    if (column.bEditFlags & TLEF_ARRAY) {
        const auto* const* array = static_cast<const wchar_t* const*>(column.pEditList);
        // The slot is read before the limit is tested, so the array needs its closing null even
        // when bListCount equals the number of entries.
        for (unsigned i = 0; array[i] != nullptr && entries.size() < limit; ++i)
            entries.emplace_back(std::wstring(array[i]).substr(0, COLUMN_ENTRY_LIMIT));
        return entries;
    }
    const auto* text = static_cast<const wchar_t*>(column.pEditList);
    const wchar_t separator = static_cast<wchar_t>(column.cListSeparator);
    if (separator == 0) {
        // Entries end with a zero character, the list with an empty entry.
        while (*text != 0 && entries.size() < limit) {
            const std::size_t n = std::wcslen(text);
            entries.emplace_back(std::wstring(text, n).substr(0, COLUMN_ENTRY_LIMIT));
            text += n + 1;
        }
        return entries;
    }
    std::wstring current;
    for (const wchar_t* p = text;; ++p) {
        // Closing zero and separator both end an entry, so with ';' as the separator "a;b;" gives
        // three entries, the last one empty, and an empty string gives one empty entry. Once the
        // limit is reached the scan still runs to the zero but adds nothing.
        if (*p == separator || *p == 0) {
            if (entries.size() < limit)
                entries.emplace_back(current.substr(0, COLUMN_ENTRY_LIMIT));
            current.clear();
            if (*p == 0)
                break;
        } else {
            current += *p;
        }
    }
    return entries;
}

// Entries of a list string the parent gave with a separator (0: zero-terminated entries).
std::vector<std::wstring> ParentEntries(const wchar_t* text, wchar_t separator, unsigned limit)
{
    std::vector<std::wstring> entries;
    if (text == nullptr)
        return entries;
    if (separator == 0) {
        while (*text != 0 && entries.size() < limit) {
            const std::size_t n = std::wcslen(text);
            entries.emplace_back(std::wstring(text, n).substr(0, PARENT_ENTRY_LIMIT));
            text += n + 1;
        }
        return entries;
    }
    std::wstring current;
    for (const wchar_t* p = text;; ++p) {
        if (*p == separator || *p == 0) {
            // Unlike ColumnEntries, this drops the empty entry after a trailing separator: with
            // ';', "a;b;" gives two entries. Empty entries elsewhere stay, so "a;;b" gives three,
            // and an empty string still gives one empty entry. The test of p against text comes
            // first because p[-1] may not be read at the start of the string.
            if (entries.size() < limit && !(current.empty() && *p == 0 && p != text && p[-1] == separator))
                entries.emplace_back(current.substr(0, PARENT_ENTRY_LIMIT));
            current.clear();
            if (*p == 0)
                break;
        } else {
            current += *p;
        }
    }
    return entries;
}

LResult ToEditor(TreeListData* pData, unsigned message, WParam wParam, LParam lParam)
{
    return pData->pSystem->SendToChild(pData->hEdit, message, wParam, lParam);
}

// Fills the combo editor; the entry equal to `current` is selected when select is set.
void FillCombo(TreeListData* pData, const std::vector<std::wstring>& entries, const std::wstring& current, bool select)
{
    // The index in entries is also used as the combo's index. That holds because
    // TreeListCreateEditor empties the list and gives the combo no CBS_SORT style, so strings stay
    // in the order added. With duplicates the first match is chosen; without a match nothing is
    // selected.
    int chosen = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ToEditor(pData, CB_ADDSTRING, 0, reinterpret_cast<LParam>(entries[i].c_str()));
        if (select && chosen < 0 && entries[i] == current)
            chosen = static_cast<int>(i);
    }
    if (chosen >= 0)
        ToEditor(pData, CB_SETCURSEL, static_cast<WParam>(chosen), 0);
}

// Sends a message to the parent with every level of the lock left for the call.
LResult SendToParentUnlocked(TreeListData* pData, unsigned message, WParam wParam, LParam lParam)
{
    // The number of levels left is kept so that both the normal and the exception path restore the
    // caller's exact depth. While the lock is open the tree can change, so a caller must look its
    // item up again afterwards, as TreeListEndEditHow does.
    const unsigned levels = pData->csLock.LeaveAll();
    LResult answer = 0;
    try {
        answer = pData->pSystem->SendToParent(message, wParam, lParam);
    } catch (...) {
        pData->csLock.EnterLevels(levels);
        throw;
    }
    pData->csLock.EnterLevels(levels);
    return answer;
}

// The character position under a pixel offset from the text's left edge.
int CharacterAt(TreeListData* pData, FontHandle font, const std::wstring& text, int offset, bool& beyondEnd)
{
    // Offsets above 4 lose 4 pixels before the comparison; smaller ones are used as they are. The
    // loop measures growing prefixes and stops at the first character whose middle lies right of
    // the target. With characters 10 pixels wide, offset 20 becomes 16: the middles 5 and 15 are
    // passed, 25 is not, so the answer is position 2.
    const int target = offset > 4 ? offset - 4 : offset;
    beyondEnd = false;
    int previous = 0;
    for (std::size_t n = 0; n < text.size(); ++n) {
        const int next = pData->pSystem->MeasureText(font, text.c_str(), static_cast<int>(n + 1)).cx;
        if (previous + (next - previous) / 2 > target)
            return static_cast<int>(n);
        previous = next;
    }
    // Reached also for an empty text. The caller then keeps its default selection instead of
    // placing a caret.
    beyondEnd = true;
    return static_cast<int>(text.size());
}

} // namespace

// ---------------------------------------------------------------------------------------
// The editor
// ---------------------------------------------------------------------------------------
WindowHandle TreeListCreateEditor(TreeListData* pData, unsigned h, Dword request, std::wstring* shownText)
{
    TreeListWindowSystem* system = pData->pSystem;
    // The request packs everything about the editor: bits 0 to 7 the column, bits 8 to 25 a pixel
    // offset or character positions, bits 26 and 27 how to read those, bits 29 and 30 the editor
    // kind, and bit 31 whether the editor fills the cell. Column 0 is accepted even with a column
    // count of 0.
    const unsigned column = request & 0xFF;
    if ((column != 0 && column >= pData->uColumnCount) || !TreeListIsLive(pData, h))
        return 0;

    // Without TLX_CELLSELECT the focus goes to column 0, whichever column is edited. Selecting and
    // scrolling are each followed by a liveness check, so an item that disappears meanwhile ends
    // the creation.
    const unsigned caretColumn = (pData->dwExStyle & TLX_CELLSELECT) ? column : 0;
    if (pData->uFocusItem != h || pData->uFocusColumn != caretColumn)
        TreeListSelect(pData, h, caretColumn, TVC_BYKEYBOARD);
    if (!TreeListIsLive(pData, h))
        return 0;
    TreeListEnsureVisible(pData, h, static_cast<int>(column));
    if (!TreeListIsLive(pData, h))
        return 0;

    if (pData->hEdit) {
        // A new editor replaces the old one; an edit still open there is dropped with it.
        system->DestroyChild(pData->hEdit);
        pData->hEdit = 0;
        pData->uEditItem = 0;
    }

    // Kind 1 is a combo with an edit field and kind 2 a combo with a list only; 0 and 3 both give
    // the plain edit. The same 0, 1 or 2 is kept in bEditIsCombo, which later decides which
    // messages the editor understands.
    const unsigned kind = (request >> 29) & 3;
    const int combo = kind == 1 ? 1 : kind == 2 ? 2 : 0;
    const bool fills = (request & 0x80000000u) != 0;
    const TreeListColumn& columnRecord = pData->aColumns[column];
    Dword style = WS_CHILD | WS_BORDER;
    TreeListChild childKind = TreeListChild::Edit;
    if (combo == 0) {
        style |= ES_AUTOHSCROLL;
        // Alignment is passed to the edit just for the filling kind. A smaller editor is itself
        // moved to the centre or the right of the cell further down.
        if (fills && columnRecord.bAlign == 1)
            style |= ES_CENTER;
        else if (fills && columnRecord.bAlign == 2)
            style |= ES_RIGHT;
    } else {
        style |= WS_VSCROLL | CBS_AUTOHSCROLL | (combo == 1 ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
        childKind = combo == 1 ? TreeListChild::ComboEdit : TreeListChild::ComboList;
    }
    pData->hEdit = system->CreateChild(childKind, style, Rect{}, TL_EDIT_ID);
    if (pData->hEdit == 0)
        return 0;
    pData->bEditIsCombo = combo;
    if (combo == 0) {
        // A maximum length of 0 means no limit: such a column would accept no character.
        const int maxLength = columnRecord.iEditMaxLen > 0 ? columnRecord.iEditMaxLen : -1;
        // The checked edit is shared by every editor: a column without a check asks for "no
        // check" outright, so the previous column's check does not carry over.
        unsigned kind = columnRecord.bEditKind;
        // A kind with bits outside 0x5F alone counts as having no check: 0x20 becomes 0x21, so the
        // extra bit survives.
        if (!(kind & 0x5F))
            kind |= 0x01;
        system->SetEditCheck(pData->hEdit, kind, maxLength);
        ToEditor(pData, EM_LIMITTEXT, EDIT_TEXT_LIMIT, 0);
    } else {
        ToEditor(pData, CB_LIMITTEXT, EDIT_TEXT_LIMIT, 0);
        ToEditor(pData, CB_RESETCONTENT, 0, 0);
    }
    pData->bEditTextFromParent = 0;

    // Text and rectangle
    Rect rect;
    // The item handle travels in through the left field of the rectangle, and the call overwrites
    // it with the result.
    rect.left = static_cast<int>(h);
    // For a cell the column sits in the top byte next to the 0x80 mark; the lowest bit is left out
    // when the editor fills the cell. Column 3 gives 0x03000081 for a text-sized editor and
    // 0x03000080 for a filling one.
    const Dword rectFlags = column == 0 ? 1 : (0x80 | (column << 24) | (fills ? 0 : 1));
    TreeListGetItemRect(pData, rectFlags, &rect);
    std::wstring text = StoredText(pData, h, column);
    TreeListItem* item = TreeListLookup(pData, h);
    const Dword state = NoticeState(pData, h, column);
    const FontHandle font = (state & TVIS_BOLD) && pData->hBoldFont ? pData->hBoldFont : pData->hFont;
    int textWidth = 0;
    // The text is not stored but supplied by the parent on request. The call reports whether the
    // item is still live, and the item pointer is fetched anew because the one taken before the
    // call may be stale. bEditTextFromParent makes TreeListEndEditHow hand the new text back to
    // the parent instead of storing it.
    if (IsCallbackText(pData, h, column)) {
        const wchar_t* answer = nullptr;
        unsigned length = 0;
        const bool live = column == 0 ? TreeListCallbackItem(pData, h, TVIF_TEXT, false, &answer, &length)
                                      : TreeListCallbackCell(pData, h, column, TVIF_TEXT, &answer, &length);
        if (!live)
            return 0;
        text.assign(answer ? answer : L"", answer ? length : 0);
        textWidth = system->MeasureText(font, text.c_str(), static_cast<int>(text.size())).cx;
        pData->bEditTextFromParent = 1;
        item = TreeListLookup(pData, h);
    } else if (column == 0) {
        // A stored width of 0 means there is none to reuse, so the text is measured now.
        textWidth = item->iTextWidth ? item->iTextWidth : system->MeasureText(font, text.c_str(), static_cast<int>(text.size())).cx;
    } else {
        const TreeListCell* cell = TreeListFindCell(pData, h, column);
        textWidth = cell && cell->iTextWidth ? cell->iTextWidth
                                             : system->MeasureText(font, text.c_str(), static_cast<int>(text.size())).cx;
    }
    if (shownText)
        *shownText = text;

    // Width
    const int minimum = combo ? 60 : 48;
    int left = rect.left;
    int width = 0;
    if (fills) {
        // The editor leaves a cell's check box (when its state shows one) or image visible.
        if (const TreeListCell* cell = column ? TreeListFindCell(pData, h, column) : nullptr) {
            const bool checkColumn = columnRecord.bEditMode == 6 || columnRecord.bEditMode == 7;
            int keep = 0;
            if (checkColumn && (cell->uState & 0x20))
                keep = pData->iCheckImageCx;
            else if (!checkColumn && (cell->bFlags & TLF_DRAWIMAGE))
                keep = pData->iSubImageCx;
            // State bit 0x80 puts the reserved strip on the right. A cell from 100 to 200 with 16
            // pixels to keep is edited from 100 to 184 with the bit and from 116 to 200 without
            // it. The min and max stop a strip wider than the cell from turning the rectangle
            // inside out.
            if (keep > 0 && (cell->uState & 0x80))
                rect.right = std::max(rect.left, rect.right - keep);
            else if (keep > 0)
                rect.left = std::min(rect.left + keep, rect.right);
        }
        left = rect.left;
        // The 2 taken off here matches the 2 added to the left edge when the editor is placed, so
        // its right edge meets that of the cell, or of the client area if that comes first.
        width = std::min(rect.right, pData->iClientWidth) - rect.left - 2;
    } else {
        // One extra pixel per character is added to the measured width. A 40 pixel text of 6
        // characters gives 50 + 6 = 56 in an edit; in a combo the minimum of 60 applies first,
        // giving 66 before the scroll bar metric is added.
        width = std::max(textWidth + 10, minimum) + static_cast<int>(text.size());
        if (combo)
            width += system->SystemMetric(SM_CXHSCROLL);
        const int room = rect.right - rect.left;
        if (columnRecord.bAlign == 1 && column != 0)
            left = rect.left + (room - width) / 2;
        else if (columnRecord.bAlign == 2 && column != 0)
            left = rect.right - width;
    }
    // Matters for the filling kind: in a column 30 pixels wide the editor is still 48 or 60 wide
    // and reaches past the cell on the right.
    width = std::max(width, minimum);

    // The parent may refuse.
    NmTvDispInfo begin;
    // cChildren carries the column in this and the other notices here. A nonzero answer refuses
    // the edit.
    begin.hdr.code = TVN_BEGINLABELEDITW;
    begin.item.mask = 0x801D;
    begin.item.hItem = h;
    begin.item.state = state;
    begin.item.stateMask = 0xFFFFFFFFu;
    begin.item.pszText = text.data();
    begin.item.cchTextMax = static_cast<int>(text.size());
    begin.item.cChildren = static_cast<int>(column);
    begin.item.lParam = item ? item->lParam : 0;
    if (TreeListNotify(pData, begin.hdr) != 0) {
        TreeListEndEditHow(pData, 0);
        return 0;
    }
    // The parent's handler may have deleted the item or closed the editor, so both are tested
    // again before the window is focused and shown.
    if (!TreeListIsLive(pData, h) || pData->hEdit == 0)
        return 0;

    TreeListCloseToolTip(pData);
    system->SetFocusTo(pData->hEdit);
    const int fontHeight = pData->iFontHeight;
    const int top = rect.top + (combo ? 0 : 1);
    // A combo's window height includes its drop-down list, hence 260; an edit is the font height
    // plus 4 and sits one pixel lower.
    const Rect placed{left + 2, top, left + 2 + width, top + (combo ? 260 : fontHeight + 4)};
    system->MoveChild(pData->hEdit, placed, false);
    system->ShowChild(pData->hEdit, true);
    // Remembered against the cell, so that the editor follows it (TreeListFollowEditor).
    pData->uEditPlacedItem = 0;
    Rect cell;
    cell.left = static_cast<int>(h);
    // If the cell has no rectangle, uEditPlacedItem stays 0 and TreeListFollowEditor leaves the
    // editor where it is.
    if (TreeListGetItemRect(pData, rectFlags | 0x100, &cell) != 0) {
        pData->uEditRectFlags = (rectFlags & 0xFFFFFFu) | 0x100;  // the column is read at each move
        pData->rcEditShown = placed;
        // Offsets are relative to the cell, so scrolling needs no new layout: an editor at 118
        // over a cell at 100 has offset 18 and goes to 78 when the cell moves to 60.
        pData->iEditOffsetX = placed.left - cell.left;
        pData->iEditOffsetY = placed.top - cell.top;
        pData->iEditCx = placed.right - placed.left;
        pData->iEditCy = placed.bottom - placed.top;
        pData->uEditPlacedItem = h;
    }
    ToEditor(pData, WM_SETFONT, static_cast<WParam>(font), 1);
    // Setting the text makes the editor report a change, which TreeListOnEditCommand would record
    // as one by the user. The flag is put back to its earlier value for that reason.
    const std::uint8_t changed = pData->bEditChanged;
    ToEditor(pData, WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str()));
    pData->bEditChanged = changed;

    // Selection
    int start = 0, end = -1;
    switch ((request >> 26) & 3) {
    case 1: {
        bool beyond = false;
        const int at = CharacterAt(pData, font, text, static_cast<int>((request >> 8) & 0x3FFFF), beyond);
        if (!beyond)
            start = end = at;
        break;
    }
    case 2:
        start = end = static_cast<int>((request >> 8) & 0x3FFFF);
        break;
    case 3:
        // Two 9-bit positions share the field, so each reaches 511 at most. Selecting from 2 to 5
        // is (3 << 26) | (5 << 17) | (2 << 8).
        start = static_cast<int>((request >> 8) & 0x1FF);
        end = static_cast<int>((request >> 17) & 0x1FF);
        break;
    default:
        break;
    }
    // EM_SETSEL takes the two ends as separate parameters, CB_SETEDITSEL as two 16-bit halves of
    // one. A list combo has no edit field, so its recorded selection goes back to the default.
    if (combo == 0)
        ToEditor(pData, EM_SETSEL, static_cast<WParam>(start), end);
    else if (combo == 1)
        ToEditor(pData, CB_SETEDITSEL, 0, MakeLParam(start, end));
    else
        start = 0, end = -1;
    system->UpdateNow();
    // The edit counts as open from here on. TreeListOnEditCommand ends an edit on a focus loss
    // only when uEditItem is set, so this comes after the focusing, moving and filling.
    pData->uEditItem = h;
    pData->uEditColumn = column;
    // Both ends are kept as 16-bit halves, 0 and -1 becoming 0xFFFF0000. TreeListRequestEdit needs
    // them to restore the selection after filling an editable combo.
    pData->dwEditSelection = static_cast<Dword>((start & 0xFFFF) | ((end & 0xFFFF) << 16));
    return pData->hEdit;
}

// ---------------------------------------------------------------------------------------
// Starting an edit
// ---------------------------------------------------------------------------------------
LResult TreeListRequestEdit(TreeListData* pData, unsigned h, unsigned column, unsigned start, Point mouse)
{
    TreeListWindowSystem* system = pData->pSystem;
    // The edit style is required on this path, while TreeListCreateEditor itself does not ask for
    // it.
    if (!(pData->dwStyle & TVS_EDITLABELS) || !TreeListIsLive(pData, h) || (column != 0 && column >= pData->uColumnCount))
        return 0;
    // A typed character comes plain (below 0x10000) or already marked with TLS_TYPED.
    const bool typed = (start & TLS_TYPED) != 0 || (start >= 32 && start < 0x10000);
    const unsigned character = start & 0xFFFF;
    // A character arriving with Alt or Ctrl held is a key combination rather than text, so it
    // starts no edit. Control characters are turned away here and, when unmarked, by the next
    // test, except for TLS_ENTER.
    if (typed && (character < 32 || system->IsKeyDown(VK_MENU) || system->IsKeyDown(VK_CONTROL)))
        return 0;
    if (!typed && start < 32 && start != TLS_ENTER)
        return 0;

    std::wstring text = StoredText(pData, h, column);
    const TreeListItem* item = TreeListLookup(pData, h);
    NmTvStartEdit record;
    record.hdr.code = TLN_STARTEDIT;
    record.item.mask = 0x801C;
    record.item.hItem = h;
    record.item.state = NoticeState(pData, h, column);
    record.item.stateMask = 0xFFFFFFFFu;
    record.item.pszText = text.data();
    record.item.cchTextMax = static_cast<int>(text.size());
    record.item.cChildren = static_cast<int>(column);
    record.item.lParam = item->lParam;
    record.uAction = typed ? (character | TLS_TYPED) : start;
    record.ptAction = mouse;
    // The answer is both consent and settings: 0 refuses, flags choose the editor, and bits 8 to
    // 15 hold the separator of the list string. The record points into the local text, so the
    // parent can rely on that pointer just during the call.
    const Dword answer = static_cast<Dword>(TreeListNotify(pData, record.hdr));
    const wchar_t* listText = record.pTextList;
    // With TLSE_FREELIST the list string passes to this function and must come from new[]. Each
    // return after the notice runs this first, and clearing the pointer prevents a second delete.
    // The strings of pTextEntries are not released here.
    auto freeList = [&]() {
        if ((answer & TLSE_FREELIST) && listText)
            delete[] listText;
        listText = nullptr;
    };
    if (answer == 0 || !TreeListIsLive(pData, h)) {
        freeList();
        return 0;
    }

    // Done after the notice, so the parent still sees Enter as the action.
    if (start == TLS_ENTER)
        start = TLS_DOUBLECLICK;
    Dword request = column & 0xFF;
    // TLSE_LIST has an effect just together with TLSE_COMBO; alone it still gives a plain edit.
    if (answer & TLSE_COMBO)
        request |= (answer & TLSE_LIST) ? (2u << 29) : (1u << 29);
    if (answer & TLSE_FILLCELL)
        request |= 0x80000000u;
    if (start == TLS_SECONDCLICK && !(pData->dwExStyle & 0x80000000u)) {
        Rect area;
        area.left = static_cast<int>(h);
        TreeListGetItemRect(pData, column == 0 ? 1 : (0x81 | (column << 24)), &area);
        // A click left of the text counts as offset 0. With the text at 100 and the mouse at 130
        // the offset is 30, which adds 0x04001E00 to the request.
        const int offset = std::max(0, mouse.x - area.left);
        request |= (1u << 26) | ((static_cast<Dword>(offset) & 0x3FFFF) << 8);
    }
    std::wstring shown;
    if (TreeListCreateEditor(pData, h, request, &shown) == 0) {
        freeList();
        return 0;
    }

    if (pData->bEditIsCombo) {
        const unsigned limit = record.uMaxEntries ? record.uMaxEntries : 255;
        std::vector<std::wstring> entries;
        bool select = true;
        // The pointer array wins over the list string when the parent filled both. The shown text
        // is then selected whatever began the edit, while for a list string a typed start selects
        // nothing.
        if (record.pTextEntries) {
            for (unsigned i = 0; record.pTextEntries[i] && entries.size() < limit; ++i)
                entries.emplace_back(std::wstring(record.pTextEntries[i]).substr(0, PARENT_ENTRY_LIMIT));
        } else if (listText) {
            entries = ParentEntries(listText, static_cast<wchar_t>((answer >> 8) & 0xFF), limit);
            select = !typed && start >= 0x10000;
        }
        FillCombo(pData, entries, shown, select);
        if (record.uDropWidth)
            ToEditor(pData, CB_SETDROPPEDWIDTH, record.uDropWidth, 0);
        if (answer & TLSE_DROPNOW)
            ToEditor(pData, CB_SHOWDROPDOWN, 1, 0);
        if (pData->bEditIsCombo == 1) {
            // The text shown, also when it came from the parent.
            ToEditor(pData, WM_SETTEXT, 0, reinterpret_cast<LParam>(shown.c_str()));
            // Choosing an entry and setting the text both disturb the selection, so the one
            // recorded by TreeListCreateEditor is applied again. The signed 16-bit cast turns
            // 0xFFFF back into -1, the end of the text.
            ToEditor(pData, CB_SETEDITSEL, 0,
                     MakeLParam(static_cast<int>(pData->dwEditSelection & 0xFFFF),
                                static_cast<std::int16_t>(pData->dwEditSelection >> 16)));
        }
    }
    freeList();

    // The character goes through the editor like a key press and replaces the text, which is fully
    // selected at this point. The resulting change stays recorded. In the last branch the flag is
    // cleared, so that filling the editor does not pass for a change by the user; a paste into a
    // list combo ends there too.
    if (typed)
        ToEditor(pData, WM_CHAR, character, 1);
    else if (start == TLS_PASTE && pData->bEditIsCombo != 2)
        ToEditor(pData, WM_PASTE, 0, 0);
    else
        pData->bEditChanged = 0;
    return 1;
}

LResult TreeListStartColumnEdit(TreeListData* pData, unsigned column, unsigned start, Point mouse)
{
    const bool byKey = (start & TLS_KEYSTART) != 0;
    // The key mark is removed before start is compared with the TLS_ values. It survives in byKey,
    // which turns off the caret placement by mouse and the pressed look of a check box.
    start &= ~TLS_KEYSTART;
    if (pData->uEditItem != 0 || column >= pData->uColumnCount)
        return 0;
    const TreeListColumn& record = pData->aColumns[column];
    const unsigned mode = record.bEditMode;
    const bool checkMode = mode == 6 || mode == 7;
    if (mode == 0)
        return 0;
    // Without the edit style a click on a check box is the one start still accepted.
    if (!(pData->dwStyle & TVS_EDITLABELS) && !(start == TLS_BUTTON && checkMode))
        return 0;
    const unsigned h = pData->uFocusItem;
    TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return 0;
    TreeListCell* cell = column ? TreeListFindCell(pData, h, column) : nullptr;
    // A missing cell has state 0, so the 0x8000 read-only mark can't apply to it.
    const Dword ownState = column == 0 ? item->uState : (cell ? cell->uState : 0);
    if ((record.bEditFlags & TLEF_READONLY) && (ownState & 0x8000))
        return 0;
    // Rows count from 1, and 0 means the item has no row. When editing is limited to frozen rows,
    // rows 1 to uFrozenRows pass.
    if (pData->bEditFrozenOnly && (item->uRow == 0 || item->uRow > pData->uFrozenRows))
        return 0;

    const bool typed = start < 0x10000 && start != TLS_ENTER;
    if (typed) {
        // Typing works just in modes that have an edit field. A space (32) starts nothing here,
        // although TreeListRequestEdit accepts it.
        if (!(mode == 1 || mode == 2 || mode == 5 || mode == 7) || (record.bEditFlags & TLEF_NOTYPING) || start < 33)
            return 0;
        pData->bEditChanged = 1;
    }

    // Modes 4 and 6 change the value at once however they are started. Modes 5 and 7 do so on a
    // button start and otherwise go on to open an editor.
    if ((mode >= 4 && start == TLS_BUTTON) || mode == 4 || mode == 6) {
        TvItem change;
        change.mask = TVIF_STATE | TLIF_SUBITEM;
        change.hItem = h;
        change.cChildren = static_cast<int>(column);
        std::wstring newText;
        int position = -1;
        const std::vector<std::wstring> entries = ColumnEntries(record);
        if (checkMode) {
            const unsigned index = (ownState >> 12) & 0xF;
            unsigned next = 0;
            // The box's image index is in bits 12 to 15. With TLX_CHECKZERO the pair is 0 and 1
            // and the lowest bit flips; otherwise it is 1 and 2, where an odd index becomes 2 and
            // an even one, including 0, becomes 1.
            if (pData->dwExStyle & TLX_CHECKZERO)
                next = index ^ 1u;
            else
                next = (index & 1u) ? 2u : 1u;
            // In a column with TLEF_READONLY, bit 0x8000 is the read-only mark and not part of the
            // index, so it is kept out of the mask and survives the toggle. TLIS_HIDDEN is spared
            // in the same way when TLX_HIDDENROWS is on.
            Dword mask = (record.bEditFlags & TLEF_READONLY) ? 0x7000u : 0xF000u;
            if (pData->dwExStyle & TLX_HIDDENROWS)
                mask &= ~TLIS_HIDDEN;
            change.state = (next << 12) & mask;
            change.stateMask = mask;
            if (pData->hCheckImages == 1 && start == TLS_BUTTON && !byKey)
                pData->bHotPressed = 1;
            if (!entries.empty()) {
                // The list holds the texts of the unchecked and the checked box.
                const unsigned low = (pData->dwExStyle & TLX_CHECKZERO) ? 0u : 1u;
                // Without TLX_CHECKZERO, index 1 takes entry 0 and index 2 entry 1. The clamp lets
                // a list with a single entry serve both states.
                position = static_cast<int>(std::min<std::size_t>(next >= low ? next - low : 0, entries.size() - 1));
                newText = entries[static_cast<std::size_t>(position)];
                change.mask |= TVIF_TEXT;
            }
        } else {
            if (entries.empty())
                return 0;
            const std::wstring current = StoredText(pData, h, column);
            position = 0;
            // The entry after the current text follows, and the last wraps to the first: in A, B,
            // C the text C leads to A. A text not in the list also leads to A. The search stops at
            // the first match, so entries after a repeated text may be out of reach; the list
            // should hold distinct texts.
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i] == current) {
                    position = i + 1 < entries.size() ? static_cast<int>(i + 1) : 0;
                    break;
                }
            newText = entries[static_cast<std::size_t>(position)];
            change.mask |= TVIF_TEXT;
            // No state bit is selected, so the text changes and the state stays as it was.
            change.stateMask = 0;
        }
        if (change.mask & TVIF_TEXT)
            change.pszText = newText.data();
        if (record.iEditFirst >= 0 && position >= 0) {
            // With state bit 0x40 the images come in pairs: position 2 with a first image of 10
            // gives 14 instead of 12. A negative iEditFirst means the column sets no images.
            const int image = ((ownState & 0x40) ? position * 2 : position) + record.iEditFirst;
            change.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
            change.iImage = image;
            change.iSelectedImage = image;
        }
        const LResult stored = TreeListSetItem(pData, &change);

        // Built after the change from what is now stored, so the parent gets the resulting state
        // and text, not the requested ones.
        NmTreeView notice;
        notice.action = start;
        notice.itemNew.mask = 0x801D;
        notice.itemNew.hItem = h;
        notice.itemNew.state = NoticeState(pData, h, column);
        notice.itemNew.stateMask = 0xFFFFFFFFu;
        notice.itemNew.cChildren = static_cast<int>(column);
        if (const TreeListItem* now = TreeListLookup(pData, h))
            notice.itemNew.lParam = now->lParam;
        const std::wstring shown = StoredText(pData, h, column);
        std::wstring buffer = shown;
        notice.itemNew.pszText = buffer.data();
        notice.itemNew.cchTextMax = static_cast<int>(buffer.size());
        notice.ptDrag = mouse;
        TreeListNotifyTree(pData, checkMode ? TLN_BUTTONCLICK : TLN_CYCLE, notice);
        return stored;
    }

    // An editor: modes 1 to 3, and 5 and 7 started otherwise than by a click.
    if (start == TLS_SECONDCLICK && !TreeListIsLive(pData, h))
        return 0;
    Dword request = column;
    if (mode == 2)
        request |= 1u << 29;
    else if (mode == 3)
        request |= 2u << 29;
    if (record.bEditFlags & TLEF_FILLCELL)
        request |= 0x80000000u;
    // Here every mouse start places the caret under the pointer; TreeListRequestEdit does so just
    // for a second click.
    const bool mouseStart = !byKey && (start == TLS_DOUBLECLICK || start == TLS_SECONDCLICK || start == TLS_BUTTON);
    if (mouseStart && !(pData->dwExStyle & 0x80000000u)) {
        Rect area;
        area.left = static_cast<int>(h);
        TreeListGetItemRect(pData, column == 0 ? 1 : (0x81 | (column << 24)), &area);
        const int offset = std::max(0, mouse.x - area.left);
        request |= (1u << 26) | ((static_cast<Dword>(offset) & 0x3FFFF) << 8);
    }
    // The edit starts unchanged unless a typed character began it: a change of the edit
    // before counts for nothing here (Enter on an untouched value must not move on).
    const std::uint8_t changed = typed ? 1 : 0;
    // A list combo keeps no text of its own: the entry to select is the one the cell shows,
    // also when the owner supplies that text on request.
    std::wstring shown;
    if (TreeListCreateEditor(pData, h, request, &shown) == 0)
        return 0;
    pData->bEditChanged = changed;
    if (pData->bEditIsCombo) {
        FillCombo(pData, ColumnEntries(record), shown, true);
        if (record.bEditFlags & TLEF_DROPNOW)
            ToEditor(pData, CB_SHOWDROPDOWN, 1, 0);
    }
    if (mode == 1 || mode == 2 || mode == 5 || mode == 7) {
        if (typed)
            ToEditor(pData, WM_CHAR, start, 1);
        else if (start == TLS_PASTE)
            ToEditor(pData, WM_PASTE, 0, 0);
    }
    return 1;
}

LResult TreeListPasteEdit(TreeListData* pData)
{
    if (!TreeListIsLive(pData, pData->uFocusItem) || pData->pSystem->ClipboardText().empty())
        return 0;
    const unsigned column = pData->uFocusColumn;
    // The record is looked up before the column has been checked against the column count. Column
    // 0 stands in for an index past the array, and its mode is not acted on because the next test
    // fails.
    const TreeListColumn& record = pData->aColumns[column < TL_MAX_COLUMNS ? column : 0];
    const unsigned mode = record.bEditMode;
    if (column < pData->uColumnCount && (mode == 1 || mode == 2 || mode == 5 || mode == 7) &&
        !(record.bEditFlags & TLEF_NOTYPING))
        return TreeListStartColumnEdit(pData, column, TLS_PASTE, Point{});
    // Columns whose mode or flags rule out typing leave the decision to the parent.
    return TreeListRequestEdit(pData, pData->uFocusItem, column, TLS_PASTE, Point{});
}

// ---------------------------------------------------------------------------------------
// Ending an edit
// ---------------------------------------------------------------------------------------
LResult TreeListEndEditHow(TreeListData* pData, int how)
{
    TreeListWindowSystem* system = pData->pSystem;
    const unsigned h = pData->uEditItem;
    const unsigned column = pData->uEditColumn;
    const std::uint8_t fromParent = pData->bEditTextFromParent;
    // The edit is marked closed before anything else. The parent's windows and the hiding of the
    // editor can cause a focus loss, and with uEditItem at 0 TreeListOnEditCommand won't end the
    // same edit twice. The value of how is 0 for cancel, 1 for a commit and 2 for a commit by
    // Enter; a refusal goes through reopen, which restores the fields.
    pData->uEditItem = 0;
    pData->uEditColumn = 0;
    pData->bEditTextFromParent = 0;
    auto reopen = [&]() {
        pData->uEditItem = h;
        pData->uEditColumn = column;
        pData->bEditTextFromParent = fromParent;
        // A refused Enter keeps the edit going in sight: an owner that said why in a window of
        // its own took the focus meanwhile, and the editor, losing it, was hidden.
        if (how == 2 && pData->hEdit) {
            system->ShowChild(pData->hEdit, true);
            system->SetFocusTo(pData->hEdit);
        }
    };
    TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr || (column != 0 && column >= pData->uColumnCount) || pData->hEdit == 0)
        return 0;

    // The whole text: one set longer than the user may type (a stored text) comes back whole.
    const LResult shownLength = system->SendToChild(pData->hEdit, WM_GETTEXTLENGTH, 0, 0);
    const std::size_t bufferSize = std::max<std::size_t>(END_TEXT_SIZE, static_cast<std::size_t>(std::max<LResult>(shownLength, 0)) + 1);
    std::vector<wchar_t> buffer(bufferSize, L'\0');
    NmTvEndEdit record;
    record.item.hItem = h;
    record.item.state = NoticeState(pData, h, column);
    record.item.stateMask = 0xFFFFFFFFu;
    record.item.cChildren = static_cast<int>(column);
    record.item.lParam = item->lParam;
    const bool commit = how != 0;
    if (commit) {
        const LResult got = system->SendToChild(pData->hEdit, WM_GETTEXT, bufferSize, reinterpret_cast<LParam>(buffer.data()));
        // The count is clamped so that the closing zero lands inside the buffer even if the editor
        // reports a failure or too large a length.
        buffer[static_cast<std::size_t>(std::clamp<LResult>(got, 0, static_cast<LResult>(bufferSize - 1)))] = 0;
        // Two bits tell the parent how the edit ended: 0x20000000 that the text was changed,
        // 0x10000000 that Enter ended it.
        record.item.mask = 0x801D | (pData->bEditChanged ? 0x20000000u : 0u) | (how == 2 ? 0x10000000u : 0u);
        record.item.pszText = buffer.data();
        record.item.cchTextMax = static_cast<int>(bufferSize - 1);
    } else {
        record.item.mask = 0x0100801C;
        record.item.pszText = nullptr;
        record.item.cchTextMax = 0;
    }
    const unsigned mode = pData->aColumns[column].bEditMode;

    // A committed value of a checked edit: the edit's own check, then the owner's.
    if (commit && mode == 1 && pData->bEditIsCombo == 0) {
        // A text failing the edit's own check keeps the edit open, and the parent hears nothing of
        // the attempt.
        if (!system->EditTextValid(pData->hEdit)) {
            reopen();
            return 0;
        }
        // This record goes out directly and not through TreeListNotify, so the whole header has to
        // be filled in here.
        record.hdr.hwndFrom = pData->hWnd;
        record.hdr.idFrom = system->ControlId();
        record.hdr.code = TVN_ENDLABELEDITW;
        const LResult refused = SendToParentUnlocked(pData, TL_EDIT_CHECK, static_cast<WParam>(pData->hEdit),
                                                     reinterpret_cast<LParam>(&record));
        if (refused != 0) {
            // A refusal normally continues the edit, but if the parent deleted the item during the
            // check there is nothing left to edit.
            if (TreeListIsLive(pData, h))
                reopen();
            return 0;
        }
        if (!TreeListIsLive(pData, h))
            return 0;
    }

    system->ShowChild(pData->hEdit, false);
    // Set again because the parent received this same record for the check and could have altered
    // the pointer.
    record.item.pszText = commit ? buffer.data() : nullptr;
    record.hdr.code = TVN_ENDLABELEDITW;
    // A cancel is reported too, with a null text, and its answer makes no difference. For a commit
    // a nonzero answer discards the new text.
    if (TreeListNotify(pData, record.hdr) != 0 || !commit)
        return 0;
    item = TreeListLookup(pData, h);
    if (item == nullptr)
        return 0;
    // Taken after the notice, so whatever the parent wrote into the buffer becomes the new text.
    const std::wstring newText(buffer.data());

    // The tree holds no text of its own here, so the parent is told to keep the new one and
    // nothing is stored. The result is 1 whatever the parent answers.
    if (fromParent) {
        NmTvDispInfo set;
        set.hdr.code = TVN_SETDISPINFOW;
        set.item.mask = 0x801D;
        set.item.hItem = h;
        set.item.state = NoticeState(pData, h, column);
        set.item.stateMask = ~0xE2u;
        set.item.pszText = buffer.data();
        set.item.cchTextMax = static_cast<int>(newText.size());
        set.item.cChildren = static_cast<int>(column);
        set.item.lParam = item->lParam;
        TreeListNotify(pData, set.hdr);
        return 1;
    }

    const TreeListColumn& columnRecord = pData->aColumns[column];
    const bool moves = (columnRecord.bEditFlags & TLEF_ENTERMOVES) && how == 2 && mode != 0 && mode != 4;
    // Enter on an untouched value succeeds without storing anything and without going to the next
    // row.
    if (moves && !pData->bEditChanged && newText == StoredText(pData, h, column))
        return 1;

    TvItem change;
    change.mask = TVIF_TEXT | TLIF_SUBITEM;
    change.hItem = h;
    change.pszText = buffer.data();
    change.cChildren = static_cast<int>(column);
    if (columnRecord.iEditFirst >= 0 && mode != 0) {
        int position = -1;
        if (pData->bEditIsCombo)
            position = static_cast<int>(system->SendToChild(pData->hEdit, CB_GETCURSEL, 0, 0));
        // An editable combo reports no selection when its text was typed, and a plain edit has
        // none at all. The position is then looked up by comparing the text with the column's
        // entries.
        if (position < 0) {
            const std::vector<std::wstring> entries = ColumnEntries(columnRecord);
            const auto at = std::find(entries.begin(), entries.end(), newText);
            position = at == entries.end() ? -1 : static_cast<int>(at - entries.begin());
        }
        change.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        change.iImage = change.iSelectedImage = columnRecord.iEditFirst + position;
    }
    const LResult stored = TreeListSetItem(pData, &change) ? 1 : 0;

    if (moves) {
        item = TreeListLookup(pData, h);
        // uRow counts from 1 and pRowItems from 0, so indexing with uRow gives the next row: from
        // row 3 it reads index 3, the fourth row. On the last row the test fails and the selection
        // stays.
        if (item && item->uRow != 0 && item->uRow < pData->uRowCount)
            TreeListSelect(pData, pData->pRowItems[item->uRow], column, TLSEL_DESELECTOTHERS | TVC_BYKEYBOARD);
    }
    return stored;
}

void TreeListFollowEditor(TreeListData* pData)
{
    const unsigned h = pData->uEditItem;
    if (h == 0 || h != pData->uEditPlacedItem || pData->hEdit == 0)
        return;
    Rect cell;
    cell.left = static_cast<int>(h);
    Rect wanted;
    // Columns inserted or deleted before it renumber the edited column.
    Dword flags = pData->uEditRectFlags;
    // TreeListCreateEditor stored the flags with an empty top byte, so the current column can
    // simply be merged in.
    if (flags & 0x80)
        flags |= static_cast<Dword>(pData->uEditColumn) << 24;
    if (TreeListGetItemRect(pData, flags, &cell) != 0) {
        wanted.left = cell.left + pData->iEditOffsetX;
        wanted.top = cell.top + pData->iEditOffsetY;
    } else {
        // The row went out of sight above the view or into a collapsed parent: so does the
        // editor, until the row comes back.
        wanted.left = -0x4000;
        wanted.top = -0x4000;
    }
    wanted.right = wanted.left + pData->iEditCx;
    wanted.bottom = wanted.top + pData->iEditCy;
    // Comparing one corner is enough because the size is fixed during the edit. Leaving early
    // spares a move when the cell hasn't shifted.
    if (wanted.left == pData->rcEditShown.left && wanted.top == pData->rcEditShown.top)
        return;
    pData->rcEditShown = wanted;
    pData->pSystem->MoveChild(pData->hEdit, wanted, true);
}

LResult TreeListEndEdit(TreeListData* pData, bool cancel)
{
    return TreeListEndEditHow(pData, cancel ? 0 : 1);
}

LResult TreeListEditLabel(TreeListData* pData, WParam columnAndFlags, unsigned h)
{
    const Dword request = static_cast<Dword>(columnAndFlags);
    // The marked form asks the parent through TLN_STARTEDIT and needs the edit style. Any other
    // value is taken as a complete request for TreeListCreateEditor, which skips both and accepts
    // the editor kind, selection and fill bit from the caller.
    if ((request >> 8) == REQUEST_ASK_PARENT)
        return TreeListRequestEdit(pData, h, request & 0xFF, TLS_ENTER, Point{}) ? static_cast<LResult>(pData->hEdit) : 0;
    return static_cast<LResult>(TreeListCreateEditor(pData, h, request));
}

LResult TreeListOnEditCommand(TreeListData* pData, WParam wParam, LParam /*lParam*/)
{
    const unsigned code = static_cast<unsigned>(HighWord(wParam));
    switch (code) {
    case CBN_SELCHANGE:
    case CBN_EDITCHANGE:
    case EN_CHANGE:
    case TLE_TEXTSET:
        // Texts set by the program can arrive here as well, so the code that fills an editor
        // restores or resets the flag afterwards.
        pData->bEditChanged = 1;
        return 0;
    case CBN_KILLFOCUS:
    case EN_KILLFOCUS:
    case TLE_COMMIT:
    case TLE_LEAVE:
        if (pData->uEditItem != 0) {
            // Losing the focus or leaving by an arrow key commits just as Enter does; how is 2
            // only for Enter, which lets the selection move on and shows a refused editor again.
            TreeListEndEditHow(pData, code == TLE_COMMIT ? 2 : 1);
            // Enter and a leaving arrow key leave the keyboard with the control; a focus loss
            // leaves it where the user put it, whichever editor lost it.
            if (code != EN_KILLFOCUS && code != CBN_KILLFOCUS && pData->uEditItem == 0)
                pData->pSystem->SetFocusTo(0);
        }
        return 0;
    case TLE_CANCEL:
        if (pData->uEditItem != 0) {
            TreeListEndEditHow(pData, 0);
            pData->pSystem->SetFocusTo(0);
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace treelist
