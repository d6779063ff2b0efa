// Tooltips of cut-off texts: the tooltip window and its one tracked tool, the decision
// whether the item or cell under the mouse gets a tooltip (the whole text placed exactly
// over the cut-off one, or what the parent answers), its text answer, keeping it on the
// monitor, and the tooltip timer.
#include "TreeListChildMessages.h"
#include "TreeListLayout.h"

#include <algorithm>
#include <cwchar>

namespace treelist {

namespace {

constexpr Dword TL_TIP_DELAY_BIT = 0x40000000;   // the parent's answer carries a delay
constexpr Dword TL_COLUMN0_ZONES = TVHT_ONITEMSTATEICON | TVHT_ONITEMICON | TVHT_ONITEMLABEL;
constexpr Dword TL_CELL_ZONES = TLHT_ONCELL | TLHT_ONCELLIMAGE;
// Leaves room for the terminating zero: the buffer offered to the parent has 1024 characters.
constexpr unsigned TL_INFOTIP_MAX = 1023;

// Sends a message to the tooltip with the lock released.
LResult ToTip(TreeListData* pData, unsigned message, WParam wParam, LParam lParam)
{
    if (pData->hToolTip == 0)
        return 0;
    // The lock may be held several levels deep. All of them are released, because an activated
    // tooltip asks the control for its text before the message returns, and the same number is
    // taken again afterwards. Items can change meanwhile, so no item, cell or borrowed text
    // pointer may be relied on across this call.
    const unsigned levels = pData->csLock.LeaveAll();
    const LResult result = pData->pSystem->SendToChild(pData->hToolTip, message, wParam, lParam);
    pData->csLock.EnterLevels(levels);
    return result;
}

// Stores the text of the tooltip; false when it cannot be stored.
bool StoreTipText(TreeListData* pData, const wchar_t* text, std::size_t length)
{
    if (length + 1 > pData->uTipTextSize) {
        // Counted in characters and rounded up to blocks of 256, plus 4: a length of 300 gives
        // (301 + 255) / 256 * 256 + 4 = 516. Later texts of up to 515 characters then reuse the
        // buffer.
        const std::size_t size = (length + 1 + 255) / 256 * 256 + 4;
        auto* buffer = static_cast<wchar_t*>(TreeListAlloc(size * sizeof(wchar_t)));
        if (buffer == nullptr)
            return false;
        // The old buffer goes only once the new one exists, so a failed allocation leaves the
        // previous text and its size intact.
        TreeListFree(pData->pszTipText);
        pData->pszTipText = buffer;
        pData->uTipTextSize = static_cast<unsigned>(size);
    }
    std::wmemcpy(pData->pszTipText, text, length);
    pData->pszTipText[length] = 0;
    return true;
}

// Text, state and stored width of the item (column 0) or its cell; a callback text is
// asked from the parent. False when the item went away meanwhile.
struct TipSource {
    // Borrowed from the item, the cell or the callback's answer; callers copy it before anything
    // can reach the parent again.
    const wchar_t* text = L"";
    unsigned length = 0;
    Dword state = 0;
    // Points into the live item or cell so that a measured width can be stored there; null when
    // there is no cell.
    int* width = nullptr;
};

// With askCallback false the parent is not asked, and only a text stored in the item or cell is
// returned.
bool ReadSource(TreeListData* pData, unsigned h, unsigned c, bool askCallback, TipSource& source)
{
    TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return false;
    if (c == 0) {
        source.state = item->uState;
        if (askCallback && (item->bCallback & TLCB_TEXT)) {
            if (!TreeListCallbackItem(pData, h, TVIF_TEXT, false, &source.text, &source.length))
                return false;
            // The parent ran during the callback and may have deleted the item, so the earlier
            // pointer is dropped and the item looked up again.
            item = TreeListLookup(pData, h);
            if (item == nullptr)
                return false;
            // A callback text can differ from one request to the next; zero makes the caller
            // measure it anew.
            item->iTextWidth = 0;
        } else if (item->pText) {
            source.text = item->pText;
            source.length = item->uTextLength;
        }
        source.width = &item->iTextWidth;
        return true;
    }
    TreeListCell* cell = TreeListFindCell(pData, h, c);
    if (cell == nullptr)
        return true;  // a missing cell: the empty text
    source.state = cell->uState;
    if (askCallback && (cell->bCallback & TLCB_TEXT)) {
        if (!TreeListCallbackCell(pData, h, c, TVIF_TEXT, &source.text, &source.length))
            return false;
        cell = TreeListFindCell(pData, h, c);
        // The cell may have gone while its item stayed. That still counts as success, but the
        // width stays null.
        if (cell == nullptr)
            return TreeListIsLive(pData, h);
        cell->iTextWidth = 0;
    } else if (cell->pText) {
        source.text = cell->pText;
        source.length = cell->uTextLength;
    }
    source.width = &cell->iTextWidth;
    return true;
}

void StartTimer(TreeListData* pData, unsigned ms)
{
    pData->pSystem->SetTimer(TLT_TOOLTIP, ms);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The tooltip window
// ---------------------------------------------------------------------------------------
void TreeListCreateToolTip(TreeListData* pData)
{
    if (pData->hToolTip != 0)
        return;
    TreeListWindowSystem* system = pData->pSystem;
    const WindowHandle tip = system->CreateChild(TreeListChild::ToolTip, 0, Rect{}, TL_TOOLTIP_ID);
    // Without a tooltip window the handle stays 0, and ToTip turns its messages into no-ops.
    if (tip == 0)
        return;
    pData->hToolTip = tip;
    // One tool: the control itself, tracked at absolute positions, its text by callback.
    system->SendToChild(tip, TTM_ADDTOOLW, TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE, static_cast<LParam>(pData->hWnd));
    system->SendToChild(tip, TTM_SETMAXTIPWIDTH, 0, 10000);
}

void TreeListCloseToolTip(TreeListData* pData)
{
    const bool shown = pData->uTipItem != 0 || pData->iTipDelay != 0;
    // The state is cleared before the message below, since ToTip opens the lock and other code
    // must then find no current tooltip.
    pData->uTipItem = 0;
    pData->iTipDelay = 0;
    pData->uTipColumn = 0;
    pData->pSystem->KillTimer(TLT_TOOLTIP);
    if (shown || pData->hToolTip)
        ToTip(pData, TTM_TRACKACTIVATE, 0, 0);
}

LResult TreeListOnToolTipDispInfo(TreeListData* pData, NmHdr* record)
{
    auto* info = reinterpret_cast<NmTtDispInfo*>(record);
    // The buffer is lent, not handed over; it stays owned by the control's data and is replaced
    // only by StoreTipText.
    info->lpszText = pData->pszTipText;
    // The font is sent while the tooltip is asking for its text, so it is in place before the
    // tooltip measures and draws that text.
    if (pData->hToolTip)
        pData->pSystem->SendToChild(pData->hToolTip, WM_SETFONT, pData->hTipFont ? pData->hTipFont : pData->hFont, 0);
    return 0;
}

void TreeListKeepToolTipOnMonitor(TreeListData* pData)
{
    TreeListWindowSystem* system = pData->pSystem;
    if (pData->hToolTip == 0)
        return;
    // The tooltip must have been shown by now: it takes its size from the text on activation.
    const Rect tip = system->ChildScreenRect(pData->hToolTip);
    const Rect work = system->MonitorWorkArea(tip);
    // A window system that knows no monitors answers with an empty work area; the tooltip then
    // stays where it is.
    if (work.right <= work.left || work.bottom <= work.top)
        return;
    // With a work area from 0 to 1920, a tooltip from 1800 to 2000 overlaps by 80 and moves to
    // 1720. One from 100 to 2600 would land at -580 and is held at 0.
    int x = tip.left;
    int y = tip.top;
    // Moved left or up by the overlap, never past the work area's left or top edge.
    if (tip.right > work.right)
        x = std::max(work.left, tip.left - (tip.right - work.right));
    if (tip.bottom > work.bottom)
        y = std::max(work.top, tip.top - (tip.bottom - work.bottom));
    if (x == tip.left && y == tip.top)
        return;
    pData->iTipX = x;
    pData->iTipY = y;
    // Each coordinate travels as 16 bits and is read back signed, so a monitor left of or above
    // the primary one works: -200 goes out as 0xFF38 and returns as -200.
    ToTip(pData, TTM_TRACKPOSITION, 0, MakeLParam(x, y));
}

// ---------------------------------------------------------------------------------------
// Whether the item or cell under the mouse gets a tooltip
// ---------------------------------------------------------------------------------------
void TreeListToolTipCheck(TreeListData* pData, unsigned h, Dword flags)
{
    TreeListWindowSystem* system = pData->pSystem;
    const bool columnZero = (flags & TL_COLUMN0_ZONES) != 0;
    const bool cellZone = !columnZero && (flags & TL_CELL_ZONES) != 0;
    // For a cell hit the top byte of the flags holds the column, so 0x03 there means column 3.
    const unsigned c = cellZone ? (flags >> 24) & 0xFF : 0;

    // 1. Nothing to show: off.
    const bool overEdit = pData->uEditItem != 0 && h == pData->uEditItem && c == pData->uEditColumn;
    if (h == 0 || overEdit || (!columnZero && !cellZone) || !TreeListIsLive(pData, h)) {
        TreeListCloseToolTip(pData);
        return;
    }
    // 2. The tooltip belongs to this place already.
    if (pData->uTipItem == h && pData->uTipColumn == c)
        return;

    // 3. The text area, cut at the client width.
    Rect area;
    // The rectangle is also the input: its left field carries the item handle into GetItemRect.
    area.left = static_cast<int>(h);
    // With columns the column number goes into the top byte, so column 3 gives 0x03000081.
    const Dword rectFlags = pData->uColumnCount > 0 ? (0x81u | (static_cast<Dword>(c) << 24)) : 0x1u;
    if (TreeListHandlerTable().GetItemRect(pData, rectFlags, &area) == 0) {
        TreeListCloseToolTip(pData);
        return;
    }
    // A text running out of the window counts as cut off too: an area from 100 to 400 in a client
    // width of 250 leaves 150 pixels.
    area.right = std::min(area.right, pData->iClientWidth);

    std::wstring text;
    Dword state = 0;
    Point position{area.left, area.top};
    int delay = 0;
    bool show = false;

    if (pData->dwExStyle & TLX_TOOLTIPNOTIFY) {
        // 4. The parent decides.
        TipSource source;
        if (!ReadSource(pData, h, c, false, source))
            return;
        // The parent receives a writable pointer, so it gets a copy and not the item's own text.
        std::wstring current(source.text, source.length);
        NmTreeView record;
        TreeListFillNoticeItem(pData, record.itemNew, h, 0x801C);
        record.itemNew.state = source.state;
        record.itemNew.pszText = current.data();
        record.itemNew.cchTextMax = static_cast<int>(current.size());
        // The notification has no column field of its own; cChildren carries the column, and
        // ptDrag the proposed position in client coordinates.
        record.itemNew.cChildren = static_cast<int>(c);
        record.ptDrag = position;
        const LResult answer = TreeListNotifyTree(pData, TLN_GETTOOLTIP, record);
        if (!TreeListIsLive(pData, h))
            return;
        // An answer of 0 leaves show false, so the decision falls through to step 6.
        if (answer != 0) {
            if (record.itemNew.pszText)
                text = record.itemNew.pszText;
            position = record.ptDrag;
            if ((record.itemNew.mask & TL_TIP_DELAY_BIT) && record.itemNew.lParam > 0)
                delay = static_cast<int>(std::min<LParam>(record.itemNew.lParam, 0x7FFFFFFF));
            state = source.state;
            show = true;
        }
    } else if (c == 0 && (pData->dwStyle & TVS_INFOTIP)) {
        // 5. The item's own tip, whether the text fits or not.
        TipSource source;
        if (!ReadSource(pData, h, 0, true, source))
            return;
        // Filled with the item's text beforehand, so a parent that leaves the buffer alone gets
        // that text shown, and one that empties it gets no tooltip.
        wchar_t buffer[TL_INFOTIP_MAX + 1] = {};
        const std::size_t n = std::min<std::size_t>(source.length, TL_INFOTIP_MAX);
        std::wmemcpy(buffer, source.text, n);
        state = source.state;
        NmTvGetInfoTip record;
        record.hdr.code = TVN_GETINFOTIPW;
        record.pszText = buffer;
        record.cchTextMax = TL_INFOTIP_MAX + 1;
        record.hItem = h;
        if (const TreeListItem* item = TreeListLookup(pData, h))
            record.lParam = item->lParam;
        TreeListNotify(pData, record.hdr);
        if (!TreeListIsLive(pData, h))
            return;
        // Ends the text even if the parent filled the buffer to its last character.
        buffer[TL_INFOTIP_MAX] = 0;
        text = buffer;
        show = true;
    }
    if (!show) {
        // 6. Only a text that does not fit.
        TipSource source;
        if (!ReadSource(pData, h, c, true, source))
            return;
        text.assign(source.text, source.length);
        state = source.state;
        if (!text.empty() && source.width) {
            // Zero or less means not measured yet; the result is kept in the item or cell for
            // later checks.
            if (*source.width <= 0) {
                const FontHandle font = (state & TVIS_BOLD) ? pData->hBoldFont : pData->hFont;
                *source.width = system->MeasureText(font, text.c_str(), static_cast<int>(text.size())).cx;
            }
            // The 4 pixels are a margin: in an area 100 wide, a text of 96 gets a tooltip and one
            // of 95 does not.
            show = *source.width + 4 >= area.right - area.left;
        }
    }
    if (!show || text.empty()) {
        TreeListCloseToolTip(pData);
        return;
    }

    // 7. Showing.
    if (!StoreTipText(pData, text.c_str(), text.size())) {
        TreeListCloseToolTip(pData);
        return;
    }
    // Set before activation, because TreeListOnToolTipDispInfo reads it while the tooltip is being
    // shown.
    pData->hTipFont = (state & TVIS_BOLD) ? pData->hBoldFont : pData->hFont;
    const Point screen = system->ClientToScreen(position);
    pData->iTipX = screen.x;
    pData->iTipY = screen.y;
    pData->uTipItem = h;
    pData->uTipColumn = c;
    if (delay > 0) {
        // The delay becomes a count of 500 ms ticks, rounded up: 500 gives 1, 501 gives 2 and 1200
        // gives 3. TreeListToolTipTick counts it down and shows the tooltip.
        pData->iTipDelay = (delay + 499) / 500;
        StartTimer(pData, 500);
        return;
    }
    // Switched off, moved, then switched on, so the new text does not appear at the old place.
    // Only activation fetches the text and sets the size, hence the monitor check comes last.
    ToTip(pData, TTM_TRACKACTIVATE, 0, 0);
    ToTip(pData, TTM_TRACKPOSITION, 0, MakeLParam(pData->iTipX, pData->iTipY));
    ToTip(pData, TTM_TRACKACTIVATE, 1, 0);
    TreeListKeepToolTipOnMonitor(pData);
    pData->uTipItem = h;
    pData->uTipColumn = c;
    pData->iTipDelay = 0;
    StartTimer(pData, 1500);
}

// ---------------------------------------------------------------------------------------
// The tooltip timer: shows a delayed tooltip, follows the mouse, closes it when the mouse
// has left the control.
// ---------------------------------------------------------------------------------------
void TreeListToolTipTick(TreeListData* pData)
{
    TreeListWindowSystem* system = pData->pSystem;
    if (pData->uTipItem == 0)
        return;
    const WindowHandle under = system->WindowFromCursor();
    // The tooltip lies over the text, so the mouse on it still counts as inside. The test for 0
    // keeps an unknown window from matching a missing tooltip.
    if (under != pData->hWnd && (under == 0 || under != pData->hToolTip)) {
        TreeListCloseToolTip(pData);
        return;
    }
    TvHitTestInfo hit;
    hit.pt = system->CursorPos();
    if (pData->iTipDelay > 0) {
        pData->iTipDelay -= 1;
        if (pData->iTipDelay > 0)
            return;
        TreeListHandlerTable().HitTest(pData, &hit);
        const unsigned h = static_cast<unsigned>(hit.hItem);
        const bool sameLabel = (hit.flags & 0x46) && pData->uTipColumn == 0;
        const bool sameCell = (hit.flags & 0x600000) && ((hit.flags >> 24) & 0xFF) == pData->uTipColumn;
        // The delayed tooltip appears only if the mouse is still on the item and column it was
        // prepared for; otherwise the place now under the mouse is checked afresh.
        if (h == pData->uTipItem && (sameLabel || sameCell)) {
            ToTip(pData, TTM_TRACKACTIVATE, 0, 0);
            ToTip(pData, TTM_TRACKPOSITION, 0, MakeLParam(pData->iTipX, pData->iTipY));
            ToTip(pData, TTM_TRACKACTIVATE, 1, 0);
            TreeListKeepToolTipOnMonitor(pData);
            return;
        }
        TreeListToolTipCheck(pData, h, hit.flags);
        return;
    }
    TreeListHandlerTable().HitTest(pData, &hit);
    // While the mouse stays on the same item and column this changes nothing; elsewhere it closes
    // the tooltip or replaces it.
    TreeListToolTipCheck(pData, static_cast<unsigned>(hit.hItem), hit.flags);
}

} // namespace treelist
