// The helpers of the tree-list control: lock, memory, notices, callback requests, the
// deferred-operation queue, redraws and the colour slots.
#include "TreeListInternal.h"

#include "TreeList.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace treelist {

// ---------------------------------------------------------------------------------------
// Lock
// ---------------------------------------------------------------------------------------
void TreeListLock::Enter()
{
    // The same thread may lock again while it already holds the lock, as EnterLevels does. The
    // owner and m_depth are written after the mutex is held, so m_depth changes under its
    // protection.
    m_mutex.lock();
    m_owner.store(std::this_thread::get_id());
    ++m_depth;
}

// Gives back one level. The owner mark is cleared before the mutex is unlocked. In the other
// order, a thread that had just entered could have its own mark wiped, and its Depth would then
// read 0.
void TreeListLock::Leave()
{
    if (Depth() == 0)
        return;  // not ours: leaving a lock one does not hold would corrupt it
    if (--m_depth == 0)
        m_owner.store(std::thread::id());
    m_mutex.unlock();
}

// Returns how many levels the calling thread holds, and 0 for a thread that is not the owner. The
// owner is compared first, so a foreign thread does not read m_depth, which is not its to look at.
unsigned TreeListLock::Depth() const
{
    return m_owner.load() == std::this_thread::get_id() ? m_depth : 0;
}

// Drops the caller's levels and returns their number for EnterLevels. The count is taken before
// the loop because each Leave lowers Depth. A caller that holds nothing gets 0, and the later
// EnterLevels(0) does nothing.
unsigned TreeListLock::LeaveAll()
{
    const unsigned levels = Depth();
    for (unsigned i = 0; i < levels; ++i)
        Leave();
    return levels;
}

void TreeListLock::EnterLevels(unsigned levels)
{
    for (unsigned i = 0; i < levels; ++i)
        Enter();
}

// ---------------------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------------------
namespace {
// Counts down to a forced allocation failure, with 0 meaning disarmed. It is one counter for the
// process, not one for each control.
unsigned g_failCountdown = 0;
}

// Returns zeroed memory, or null on failure. A request for 0 bytes is raised to 1, so null can be
// read as a failure and not as an empty block. Release blocks with TreeListFree.
void* TreeListAlloc(std::size_t bytes)
{
    if (g_failCountdown != 0 && --g_failCountdown == 0)
        return nullptr;
    return std::calloc(1, bytes ? bytes : 1);
}

void TreeListFree(void* block)
{
    std::free(block);
}

// Makes the nth allocation from now fail once: 1 fails the next one, while 3 lets two succeed and
// fails the third. The counter then rests at 0 and allocations go on normally. Passing 0 cancels a
// pending failure.
void TreeListFailAllocation(unsigned nth)
{
    g_failCountdown = nth;
}

// ---------------------------------------------------------------------------------------
// Notices
// ---------------------------------------------------------------------------------------
LResult TreeListNotify(TreeListData* pData, NmHdr& record)
{
    // Sends a notice to the parent with the lock fully released, so the parent's handler may call
    // back into the control or wait for another thread without a deadlock. The tree can therefore
    // change during the call: callers must look up items and cells again afterwards and not keep
    // pointers across it.
    TreeListWindowSystem* system = pData->pSystem;
    record.hwndFrom = pData->hWnd;
    record.idFrom = system->ControlId();
    const unsigned levels = pData->csLock.LeaveAll();
    ++pData->uNoticeDepth;
    LResult result = 0;
    try {
        result = system->NotifyParent(record);
    } catch (...) {
        // An exception from the parent's handler must leave the notice depth and the lock levels
        // as they were, because the callers' guards will still release the levels they took.
        --pData->uNoticeDepth;
        pData->csLock.EnterLevels(levels);
        throw;
    }
    --pData->uNoticeDepth;
    pData->csLock.EnterLevels(levels);
    return result;
}

// Adds the current anchor item and selection count to the record before sending it. Both are read
// while preparing the notice, so they show the state before the parent reacts.
LResult TreeListNotifyTree(TreeListData* pData, int code, NmTreeView& record)
{
    record.hdr.code = code;
    record.uAnchorItem = pData->uAnchorItem;
    record.uSelectedCount = pData->uSelectedCount;
    return TreeListNotify(pData, record.hdr);
}

// Sends the same kind of record with the anchor and count set to zero. The deferred selection
// notice in RunOne goes out this way.
LResult TreeListNotifyTreePlain(TreeListData* pData, int code, NmTreeView& record)
{
    record.hdr.code = code;
    record.uAnchorItem = 0;
    record.uSelectedCount = 0;
    return TreeListNotify(pData, record.hdr);
}

// Fills one item part of a notice. For a handle that is no longer live, the mask and handle are
// still written, but state and lParam keep whatever the caller put there.
void TreeListFillNoticeItem(const TreeListData* pData, TvItem& part, unsigned h, Dword mask)
{
    part.mask = mask;
    part.hItem = h;
    if (const TreeListItem* item = TreeListLookup(pData, h)) {
        part.state = item->uState;
        part.lParam = item->lParam;
    }
}

// Runs a message through the control's own procedure as a direct call, so its result is available
// at once. Slot 0 must still point to this data; otherwise the message is dropped and 0 returned.
LResult TreeListSendSelf(TreeListData* pData, unsigned message, WParam wParam, LParam lParam)
{
    TreeListWindowSystem* system = pData->pSystem;
    if (system->pSlot0 != pData)
        return 0;  // the window is gone
    return TreeListProc(system, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Callback requests
// ---------------------------------------------------------------------------------------
namespace {

// Turns the parent's answer into a readable string. Null and LPSTR_TEXTCALLBACKW become an empty
// text, since the latter is a marker and not a pointer to characters. The parent may have replaced
// pszText with its own pointer, so the result need not lie in the control's buffer. Either output
// may be null.
void TakeText(const NmTvDispInfo& record, const wchar_t** text, unsigned* length)
{
    const wchar_t* answer = record.item.pszText;
    if (answer == nullptr || answer == LPSTR_TEXTCALLBACKW)
        answer = L"";
    if (text)
        *text = answer;
    if (length) {
        // Only the reported length is capped at 65535; the text itself is not cut.
        const std::size_t n = std::wcslen(answer);
        *length = static_cast<unsigned>(n > 0xFFFF ? 0xFFFF : n);
    }
}

} // namespace

// Asks the parent for the wanted parts of an item, caches images and the children flag in the
// item, and hands the text back through the pointers. The text is not stored: it stays usable
// until the same buffer serves another request or the parent changes its own memory. secondBuffer
// selects szText2, so two callback texts can be held at the same time. Returns false if the item
// is missing before or after the notice.
bool TreeListCallbackItem(TreeListData* pData, unsigned h, Dword wanted, bool secondBuffer, const wchar_t** text,
                          unsigned* length)
{
    TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return false;
    wanted &= TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    NmTvDispInfo record;
    record.hdr.code = TVN_GETDISPINFOW;
    record.item.mask = wanted | TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    record.item.hItem = h;
    record.item.state = item->uState;
    record.item.stateMask = 0xFFFFFFFF;
    record.item.lParam = item->lParam;
    // The values of -1 are what remains if the parent leaves a field alone, so an unanswered image
    // is cached as -1 and an unanswered children count can be told from 0.
    record.item.iImage = -1;
    record.item.iSelectedImage = -1;
    record.item.cChildren = -1;
    if (wanted & TVIF_TEXT) {
        wchar_t* buffer = secondBuffer ? pData->szText2 : pData->szText1;
        buffer[0] = 0;
        buffer[TL_TEXT_BUFFER - 1] = 0;
        record.item.pszText = buffer;
        record.item.cchTextMax = TL_TEXT_BUFFER - 1;
    }
    TreeListNotify(pData, record.hdr);

    // The parent ran without the lock and may have deleted the item, so the earlier pointer must
    // not be used again.
    item = TreeListLookup(pData, h);
    if (item == nullptr)
        return false;
    // The selection is read after the notice, and only the image that fits the current state is
    // cached. A selected item keeps its old iImage even when both images were requested.
    const bool selected = (item->uState & TVIS_SELECTED) != 0;
    if ((wanted & TVIF_IMAGE) && !selected)
        item->iImage = record.item.iImage;
    if ((wanted & TVIF_SELECTEDIMAGE) && selected)
        item->iSelectedImage = record.item.iSelectedImage;
    if (wanted & TVIF_CHILDREN) {
        // An answer of 1 sets the children flag even if no child exists yet, and turns the
        // automatic mode off. Another nonzero answer, including an untouched -1, follows the real
        // child list: with a first child the flag is set, without one it is cleared. An answer of
        // 0 clears the flag even when children exist. The last two branches turn the automatic
        // mode on.
        if (record.item.cChildren == 1) {
            item->bFlags = static_cast<std::uint8_t>((item->bFlags | TLF_HASCHILDREN) & ~TLF_CHILDRENAUTO);
        } else if (record.item.cChildren != 0 && item->uFirstChild != 0) {
            item->bFlags |= TLF_HASCHILDREN | TLF_CHILDRENAUTO;
        } else {
            item->bFlags = static_cast<std::uint8_t>((item->bFlags | TLF_CHILDRENAUTO) & ~TLF_HASCHILDREN);
        }
    }
    if (wanted & TVIF_TEXT) {
        // The buffer's last character stays 0 whatever the parent wrote.
        (secondBuffer ? pData->szText2 : pData->szText1)[TL_TEXT_BUFFER - 1] = 0;
        TakeText(record, text, length);
        // The cached width belonged to the previous answer, so it is reset.
        item->iTextWidth = 0;
    }
    return true;
}

// The counterpart of TreeListCallbackItem for a single cell. A cell without a record of its own
// can be asked for too: its text is returned, while an image answer has nowhere to be stored and
// is dropped. It uses szText1, so a further request through that buffer overwrites the text.
bool TreeListCallbackCell(TreeListData* pData, unsigned h, unsigned column, Dword wanted, const wchar_t** text,
                          unsigned* length)
{
    TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return false;
    wanted &= TVIF_TEXT | TVIF_IMAGE;
    const TreeListCell* cell = TreeListFindCell(pData, h, column);
    NmTvDispInfo record;
    record.hdr.code = TVN_GETDISPINFOW;
    record.item.mask = wanted | TLIF_SUBITEM | TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    record.item.hItem = h;
    // With TLIF_SUBITEM in the mask, cChildren carries the column index and not a number of
    // children.
    record.item.cChildren = static_cast<int>(column);
    // The parent sees the item's bits within 0xE2 combined with the cell's own state, or those
    // bits alone when the cell has no record.
    record.item.state = (item->uState & 0xE2) | (cell ? cell->uState : 0);
    record.item.stateMask = 0xFFFFFFFF;
    record.item.lParam = item->lParam;
    record.item.iImage = -1;
    record.item.iSelectedImage = -1;
    if (wanted & TVIF_TEXT) {
        pData->szText1[0] = 0;
        pData->szText1[TL_TEXT_BUFFER - 1] = 0;
        record.item.pszText = pData->szText1;
        record.item.cchTextMax = TL_TEXT_BUFFER - 1;
    }
    TreeListNotify(pData, record.hdr);

    if (!TreeListIsLive(pData, h))
        return false;
    // The cell is searched for again because the parent may have created or removed it during the
    // notice.
    TreeListCell* after = TreeListFindCell(pData, h, column);
    if ((wanted & TVIF_IMAGE) && after)
        after->iImage = record.item.iImage;
    if (wanted & TVIF_TEXT) {
        pData->szText1[TL_TEXT_BUFFER - 1] = 0;
        TakeText(record, text, length);
        if (after)
            after->iTextWidth = 0;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Deferred operations
// ---------------------------------------------------------------------------------------
bool TreeListQueueOp(TreeListData* pData, std::uint32_t type, std::uint64_t a, std::uint64_t b)
{
    // Appends an operation to the end of the queue, so operations run in the order they were
    // queued. What a and b mean depends on the type; RunOne unpacks them. Returns false, with the
    // queue unchanged, when memory runs out.
    void* block = TreeListAlloc(sizeof(TreeListOp));
    if (block == nullptr)
        return false;
    TreeListOp* op = new (block) TreeListOp;
    op->a = a;
    op->b = b;
    op->uType = type;
    if (pData->pOpLast)
        pData->pOpLast->pNext = op;
    else
        pData->pOpFirst = op;
    pData->pOpLast = op;
    // One posted message serves the whole queue. Further operations only join the list until
    // TreeListRunDeferred clears the flag.
    if (!pData->bOpsPosted) {
        pData->bOpsPosted = 1;
        pData->pSystem->PostToSelf(TLM_RUNDEFERRED, 0, 0);
    }
    return true;
}

namespace {

void RunOne(TreeListData* pData, const TreeListOp& op)
{
    TreeListHandlers& handlers = TreeListHandlerTable();
    switch (op.uType) {
    case TLOP_SETSTATE:
    case TLOP_SETSTATENOEXPAND: {
        TvItem request;
        request.mask = TVIF_HANDLE | TVIF_STATE;
        request.hItem = static_cast<ItemHandle>(op.a);
        // The low 16 bits of b hold the new state and the next 16 bits its mask. For example,
        // 0x00020002 gives state 2 with mask 2, which selects the item, and 0x00020000 deselects
        // it.
        request.state = static_cast<Dword>(op.b & 0xFFFF);
        request.stateMask = static_cast<Dword>((op.b >> 16) & 0xFFFF);
        if (op.uType == TLOP_SETSTATENOEXPAND) {
            // The previous value is put back, not 0, so an operation run while the flag was
            // already set does not clear it for the outer caller.
            const std::uint8_t old = pData->bNoExpandNotify;
            pData->bNoExpandNotify = 1;
            handlers.SetItem(pData, &request);
            pData->bNoExpandNotify = old;
        } else {
            handlers.SetItem(pData, &request);
        }
        break;
    }
    case TLOP_EXPAND:
        handlers.Expand(pData, static_cast<std::uint32_t>(op.b), static_cast<unsigned>(op.a));
        break;
    case TLOP_SELCHANGED: {
        NmTreeView record;
        record.action = 0;
        record.itemOld.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TLIF_SUBITEM;
        record.itemOld.hItem = static_cast<ItemHandle>(op.a);
        record.itemOld.state = TVIS_SELECTED;
        record.itemOld.stateMask = 0xFFFFFFFF;
        record.itemOld.pszText = LPSTR_TEXTCALLBACKW;
        // The old item's lParam travels in b, so the notice needs no lookup and can still be sent
        // after the item has been deleted.
        record.itemOld.lParam = static_cast<LParam>(op.b);
        record.itemOld.cChildren = 0;
        record.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TLIF_SUBITEM;
        TreeListNotifyTreePlain(pData, TVN_SELCHANGEDW, record);
        break;
    }
    case TLOP_SCROLLX:
        // The stored position is first moved one off the target, so the handler is always asked
        // for a position that differs from the stored one. The vertical case below does the same
        // with uTopRow.
        pData->iScrollX = static_cast<int>(op.b) + 1;
        handlers.SetScrollX(pData, static_cast<int>(op.b), 9);
        break;
    case TLOP_SCROLLY:
        pData->uTopRow = static_cast<unsigned>(op.b) + 1;
        handlers.SetScrollY(pData, static_cast<unsigned>(op.b), 9);
        break;
    case TLOP_HSCROLLBAR:
        TreeListUpdateHScroll(pData);
        break;
    case TLOP_VSCROLLBAR:
        TreeListUpdateVScroll(pData, true);
        break;
    case TLOP_REBUILDROWS: {
        // The item may have been deleted or hidden since the operation was queued; a rebuild
        // from an item that is not displayed would walk a stale row list.
        const TreeListItem* item = TreeListLookup(pData, op.a);
        handlers.RebuildRows(pData, item && item->uRow ? static_cast<unsigned>(op.a) : 0);
        break;
    }
    case TLOP_REDRAWCELL:
        TreeListRedrawCell(pData, static_cast<unsigned>(op.a), static_cast<unsigned>(op.b));
        break;
    case TLOP_REDRAWROWS:
        TreeListRedrawRows(pData);
        break;
    case TLOP_REDRAWROW:
        TreeListRedrawRow(pData, static_cast<unsigned>(op.a));
        break;
    default:
        break;
    }
}

} // namespace

LResult TreeListRunDeferred(TreeListData* pData)
{
    // Runs the queue until it is empty and returns the number of operations taken, unknown types
    // included.
    TreeListLockGuard guard(pData);
    LResult count = 0;
    while (TreeListOp* op = pData->pOpFirst) {
        // The operation is unlinked, copied and freed before it runs. Its handler may send notices
        // and queue more work, and by then the list is already consistent and holds no pointer to
        // the finished record.
        pData->pOpFirst = op->pNext;
        if (pData->pOpFirst == nullptr)
            pData->pOpLast = nullptr;
        const TreeListOp copy = *op;
        op->~TreeListOp();
        TreeListFree(op);
        RunOne(pData, copy);
        ++count;
    }
    // Cleared only after the loop, so work queued by a running operation is picked up by this same
    // loop without posting another message.
    pData->bOpsPosted = 0;
    return count;
}

// ---------------------------------------------------------------------------------------
// Redraws
// ---------------------------------------------------------------------------------------
int TreeListRowTop(const TreeListData* pData, unsigned h)
{
    // Returns the y coordinate of the item's row in the client area, or INT_MIN if the row is not
    // visible. Rows count from 1, and uRow 0 means the item is not displayed. With 2 frozen rows,
    // uTopRow 5, a header of 20 and rows of 16, row 2 is in slot 1 at y 36 and row 8 in slot 2 at
    // y 52. Row 7 would fall in slot 1, beneath the frozen rows, so it counts as hidden.
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr || item->uRow == 0)
        return INT_MIN;
    const unsigned row = item->uRow;
    long slot;
    if (row <= pData->uFrozenRows) {
        slot = static_cast<long>(row) - 1;
    } else {
        slot = static_cast<long>(row) - static_cast<long>(pData->uTopRow) - 1;
        if (slot < static_cast<long>(pData->uFrozenRows))
            return INT_MIN;
    }
    const long top = pData->iHeaderHeight + slot * pData->iRowHeight;
    // The lower edge is tested only once the client height is known; at height 0 the computed
    // position is returned regardless.
    if (top >= pData->iClientHeight && pData->iClientHeight > 0)
        return INT_MIN;
    return static_cast<int>(top);
}

void TreeListRedrawAll(TreeListData* pData)
{
    pData->pSystem->Invalidate(nullptr, false);
}

void TreeListRedrawRows(TreeListData* pData)
{
    // Leaves the header strip out of the invalid area.
    const Rect area{0, pData->iHeaderHeight, pData->iClientWidth, pData->iClientHeight};
    pData->pSystem->Invalidate(&area, false);
}

void TreeListRedrawRow(TreeListData* pData, unsigned h)
{
    const int top = TreeListRowTop(pData, h);
    if (top == INT_MIN)
        return;
    const Rect area{0, top, pData->iClientWidth, top + pData->iRowHeight};
    pData->pSystem->Invalidate(&area, false);
}

void TreeListRedrawCell(TreeListData* pData, unsigned h, unsigned column)
{
    const int top = TreeListRowTop(pData, h);
    if (top == INT_MIN)
        return;
    // Without a valid column there is no cell to measure. Column 0 then stands for the whole row,
    // while any other index is ignored.
    if (pData->uColumnCount == 0 || column >= pData->uColumnCount) {
        if (column != 0)
            return;
        TreeListRedrawRow(pData, h);
        return;
    }
    // The cell with the columns it spans on screen.
    const TreeListItem* item = TreeListLookup(pData, h);
    unsigned last = column;
    // Extends the cell to the right while both the control's span mask and the item's state bit 16
    // + column say it is joined to the next one. For column 1 with bit 1 in wSpanMask and bit 17
    // in uState, last becomes 2. The bNextColumn test ends the span where the next column by index
    // is not the next one on screen. Only columns 0 to 15 can span, as the item state has 16 bits
    // for it.
    while (last < 16 && (pData->wSpanMask & (1u << last)) && (item->uState & (1u << (16 + last))) &&
           pData->aColumns[last].bNextColumn == last + 1 && last + 1 < pData->uColumnCount)
        ++last;
    const unsigned next = pData->aColumns[last].bNextColumn;
    const int left = pData->aColumnX[column] - pData->iScrollX;
    // The right edge is where the next column on screen begins. A next value beyond TL_MAX_COLUMNS
    // means there is none, so the entry at uColumnCount supplies the edge.
    const int right = pData->aColumnX[next <= TL_MAX_COLUMNS ? next : pData->uColumnCount] - pData->iScrollX;
    const Rect area{left, top, right, top + pData->iRowHeight};
    pData->pSystem->Invalidate(&area, false);
}

void TreeListRedrawFromRow(TreeListData* pData, unsigned row, bool erase)
{
    // A row equal to uTopRow lands directly below the header; TreeListRowTop subtracts one more.
    // Rows above the top are clamped to slot 0, which keeps the header out of the area. With
    // uTopRow 5, a header of 20 and rows of 16, row 8 starts at y 68.
    long slot = static_cast<long>(row) - static_cast<long>(pData->uTopRow);
    if (slot < 0)
        slot = 0;
    const Rect area{0, static_cast<int>(slot * pData->iRowHeight + pData->iHeaderHeight), pData->iClientWidth,
                    pData->iClientHeight};
    pData->pSystem->Invalidate(&area, erase);
}

// ---------------------------------------------------------------------------------------
// Scratch buffers
// ---------------------------------------------------------------------------------------
bool TreeListEnsureScratch(TreeListData* pData, unsigned n, int** widths, wchar_t** text)
{
    // Provides two scratch arrays for at least n elements, owned by the control. Growing them
    // discards their contents and makes pointers from earlier calls invalid.
    if (pData->uTmpCapacity < n + 4) {
        if (pData->pTmpWidths)
            TreeListFree(pData->pTmpWidths);
        if (pData->pTmpText)
            TreeListFree(pData->pTmpText);
        // The fields are cleared before allocating, so a failure leaves an empty but consistent
        // state and the next call tries again.
        pData->pTmpWidths = nullptr;
        pData->pTmpText = nullptr;
        pData->uTmpCapacity = 0;
        // Rounds n + 4 up to a multiple of 256, matching the test above: n = 252 gives 256, n =
        // 253 gives 512.
        const unsigned capacity = (n + 259) & ~255u;
        int* w = static_cast<int*>(TreeListAlloc((capacity + 4) * sizeof(int)));
        wchar_t* t = static_cast<wchar_t*>(TreeListAlloc((capacity + 4) * sizeof(wchar_t)));
        if (w == nullptr || t == nullptr) {
            TreeListFree(w);
            TreeListFree(t);
            return false;
        }
        pData->pTmpWidths = w;
        pData->pTmpText = t;
        pData->uTmpCapacity = capacity;
    }
    if (widths)
        *widths = pData->pTmpWidths;
    if (text)
        *text = pData->pTmpText;
    return true;
}

// ---------------------------------------------------------------------------------------
// Colour slots
// ---------------------------------------------------------------------------------------
Colour TreeListDarken(Colour x)
{
    // Lowers blue by 15 and green and red by 11; the top byte is kept. Channels below 16 stay as
    // they are, which also rules out wrapping below zero. White 0xFFFFFF becomes 0xF0F4F4.
    unsigned r = x & 0xFF, g = (x >> 8) & 0xFF, b = (x >> 16) & 0xFF;
    if (b >= 0x10)
        b -= 15;
    if (g >= 0x10)
        g -= 11;
    if (r >= 0x10)
        r -= 11;
    return (x & 0xFF000000u) | (b << 16) | (g << 8) | r;
}

// Derives the colours not set explicitly from the system colours. The numbered steps must keep
// their order, because later ones overwrite earlier defaults and read slots finished before them.
// The mixes shift whole colours and then mask them, which removes bits that slid in from the
// neighbouring channel. Theme drawing of buttons is used only while no button colour has been set.
void TreeListComputeColours(TreeListData* pData)
{
    TreeListWindowSystem* system = pData->pSystem;
    Colour* c = pData->aColors;
    const std::uint8_t* set = pData->abColorSet;
    // An explicitly set slot is left alone, yet its colour still feeds the slots derived from it.
    auto put = [&](unsigned slot, Colour value) {
        if (!set[slot])
            c[slot] = value;
    };
    const Colour window = system->SysColor(COLOR_WINDOW);
    const Colour shadow = system->SysColor(COLOR_BTNSHADOW);
    const Colour text = system->SysColor(COLOR_WINDOWTEXT);
    const Colour face = system->SysColor(COLOR_BTNFACE);
    const Colour info = system->SysColor(COLOR_INFOBK);
    const Colour scrollbar = system->SysColor(COLOR_SCROLLBAR);
    const Colour menu = system->SysColor(COLOR_MENU);
    const Colour highlight = system->SysColor(COLOR_HIGHLIGHT);

    // 1
    for (unsigned slot : {TLC_BK, TLC_EVEN, TLC_BUTTONBK, TLC_SHADED, TLC_SHADEDEVEN})
        put(slot, window);
    put(TLC_BUTTONFRAME, shadow);
    put(TLC_SHADEDODD, shadow);
    put(TLC_TEXT, text);
    put(TLC_BUTTONSIGN, text);
    put(TLC_GRID, face);
    // The exclusive or inverts only the blue channel, so black text gives pure blue.
    put(TLC_HOTTEXT, text ^ 0xFF0000);
    put(TLC_ODD, info);
    put(TLC_INSERTMARK, info);
    put(TLC_DISABLED, scrollbar);
    // 2
    pData->bUseTheme = pData->hThemeTree != 0 && !set[TLC_BUTTONBK] && !set[TLC_BUTTONFRAME] && !set[TLC_BUTTONSIGN];
    // 3
    put(TLC_FROZENLINE, (menu >> 1) & 0x7F7F7F);
    // 4
    put(TLC_UNFOCUSED, ((face >> 2) & 0x3F3F3F) * 3 + ((highlight >> 2) & 0x3F3F3F));
    // 5
    put(TLC_DISABLED, ((scrollbar >> 2) & 0x3F3F3F) + ((window >> 2) & 0x3F3F3F) * 3);
    // 6: odd rows must stay distinguishable from even ones
    if (!set[TLC_ODD]) {
        const int dr = static_cast<int>(c[TLC_ODD] & 0xFF) - static_cast<int>(c[TLC_EVEN] & 0xFF);
        const int dg = static_cast<int>((c[TLC_ODD] >> 8) & 0xFF) - static_cast<int>((c[TLC_EVEN] >> 8) & 0xFF);
        const int db = static_cast<int>((c[TLC_ODD] >> 16) & 0xFF) - static_cast<int>((c[TLC_EVEN] >> 16) & 0xFF);
        // Compares the squared distance of the two colours, so 64 stands for a distance of 8.
        // Anything closer is replaced by the even colour with its blue moved by 8: 0xFFFFFF gives
        // 0xF7FFFF. A blue below 8 wraps round, 4 to 252, which still keeps the rows apart.
        if (dr * dr + dg * dg + db * db < 64) {
            const Colour even = c[TLC_EVEN];
            const Colour blue = (((even >> 16) & 0xFF) - 8) & 0xFF;
            c[TLC_ODD] = (even & 0xFF00FFFFu) | (blue << 16);
        }
    }
    // 7
    put(TLC_SHADED, TreeListDarken(window));
    // Reads the odd colour after step 6 may have changed it; computed earlier, the shade would
    // belong to the wrong base.
    put(TLC_SHADEDODD, TreeListDarken(c[TLC_ODD]));
    put(TLC_SHADEDEVEN, TreeListDarken(window));
    // 8
    put(TLC_SELROW, ((c[TLC_ODD] >> 3) & 0x1F1F1F) * 7 + ((highlight >> 3) & 0x1F1F1F));
    // Seven eighths of the row colour plus one eighth of the highlight. Each channel is at most 31
    // * 8 = 248, so nothing carries into the next one.
    put(TLC_SELROWEVEN, ((c[TLC_EVEN] >> 3) & 0x1F1F1F) * 7 + ((highlight >> 3) & 0x1F1F1F));
}

LResult TreeListSetColourSlot(TreeListData* pData, unsigned slot, Colour colour)
{
    // Sets a slot, or hands it back to the computed colours when given 0xFFFFFFFF. Returns the
    // previous colour, sign-extended from 32 bits, or -1 for a slot out of range.
    if (slot >= TLC_COUNT)
        return -1;
    TreeListLockGuard guard(pData);
    const Colour previous = pData->aColors[slot];
    if (colour != 0xFFFFFFFF) {
        // The slot is marked even when the colour equals the current one, so a later change of
        // system colours no longer moves it.
        pData->abColorSet[slot] = 1;
        pData->aColors[slot] = colour;
        if (colour != previous) {
            TreeListComputeColours(pData);
            TreeListRedrawAll(pData);
        }
    } else if (pData->abColorSet[slot]) {
        pData->abColorSet[slot] = 0;
        TreeListComputeColours(pData);
        TreeListRedrawAll(pData);
    }
    return static_cast<LResult>(static_cast<std::int32_t>(previous));
}

} // namespace treelist
