// The tree-list window procedure: creation and destruction of the control record, the
// resources shared by all tree-lists, the class registration, and the one dispatch over the
// message codes with the settings, the extended style and the style changes.
#include "TreeList.h"
#include "TreeListEdit.h"
#include "TreeListEditor.h"
#include "TreeListInternal.h"

#include <atomic>
#include <new>

namespace treelist {

// ---------------------------------------------------------------------------------------
// Handler table
// ---------------------------------------------------------------------------------------
TreeListHandlers& TreeListHandlerTable()
{
    // The table is built on the first call, so code that fills in handlers while another source
    // file is still being initialised finds it already constructed. Callers all get a reference to
    // this one object, so a handler set once serves every tree-list in the process.
    static TreeListHandlers table;
    return table;
}

namespace {

// ---------------------------------------------------------------------------------------
// A window system that does nothing: a record whose window went away while a notice was
// in flight finishes its work against this one.
// ---------------------------------------------------------------------------------------
class GoneWindow final : public TreeListWindowSystem {
public:
    WindowHandle Handle() override { return 0; }
    unsigned ControlId() override { return 0; }
    Dword GetStyle() override { return 0; }
    void SetStyle(Dword) override {}
    bool IsEnabled() override { return false; }
    Rect ClientRect() override { return {}; }
    LResult DefaultProc(unsigned, WParam, LParam) override { return 0; }
    // A zero answer to a notice reads as a parent that did not respond, so a handler that is half
    // way through its work when the window goes can carry on to its end without a live window.
    LResult NotifyParent(NmHdr&) override { return 0; }
    LResult SendToParent(unsigned, WParam, LParam) override { return 0; }
    void PostToSelf(unsigned, WParam, LParam) override {}
    bool SetTimer(unsigned, unsigned) override { return false; }
    void KillTimer(unsigned) override {}
    Dword TickCount() override { return 0; }
    void SetScrollRange(int, int, int, unsigned, bool) override {}
    void SetScrollPos(int, int, bool) override {}
    void ShowScrollBar(int, bool) override {}
    void EnableScrollBar(int, bool) override {}
    int ScrollTrackPos(int) override { return 0; }
    void Invalidate(const Rect*, bool) override {}
    void UpdateNow() override {}
    // Zero is how the record writes "no such child" in hEdit, hHeader and hToolTip, so a handler
    // that tries to create one here ends up in the same state as one whose creation failed.
    WindowHandle CreateChild(TreeListChild, Dword, const Rect&, unsigned) override { return 0; }
    void DestroyChild(WindowHandle) override {}
    void MoveChild(WindowHandle, const Rect&, bool) override {}
    void ShowChild(WindowHandle, bool) override {}
    LResult SendToChild(WindowHandle, unsigned, WParam, LParam) override { return 0; }
    void SetFocusTo(WindowHandle) override {}
    void SetCursor(TreeListCursor) override {}
    void SetCapture() override {}
    void ReleaseCapture() override {}
    bool HasCapture() override { return false; }
    void TrackMouseLeave() override {}
    Point CursorPos() override { return {}; }
    bool IsKeyDown(unsigned) override { return false; }
    bool SetClipboardText(const std::wstring&) override { return false; }
    std::wstring ClipboardText() override { return {}; }
    Colour SysColor(int) override { return 0; }
    int SystemMetric(int) override { return 0; }
    FontHandle DefaultFont() override { return 0; }
    FontHandle CreateBoldFont(FontHandle) override { return 0; }
    void DeleteFont(FontHandle) override {}
    TreeListFontMetrics MeasureFont(FontHandle) override { return {}; }
    Size MeasureText(FontHandle, const wchar_t*, int) override { return {}; }
    Size ImageListSize(ImageListHandle) override { return {}; }
    ImageListHandle CreateCheckBoxImages() override { return 0; }
    void DestroyImageList(ImageListHandle) override {}
    bool ThemesAvailable() override { return false; }
    ThemeHandle OpenTheme(const wchar_t*) override { return 0; }
    void CloseTheme(ThemeHandle) override {}
    Size ThemePartSize(ThemeHandle, int, int) override { return {}; }
    std::uintptr_t CreateTreeLinePen(bool) override { return 0; }
    std::uintptr_t CreateCheckerBrush() override { return 0; }
    void DeleteGdiObject(std::uintptr_t) override {}
    std::uintptr_t LoadSystemCursor(TreeListCursor) override { return 0; }
    bool LoadThemeLibrary() override { return false; }
    void BufferedPaintInit(bool) override {}
};

// The class holds no state, so one object can stand in for any number of records at once. It has
// static storage because a record may point at it after its own window object is gone.
GoneWindow g_goneWindow;

// ---------------------------------------------------------------------------------------
// Shared resources
// ---------------------------------------------------------------------------------------
struct SharedResources {
    // The count starts at -1, so a value of n means n + 1 living controls: the first creation
    // raises it to 0 and the last release brings it back to -1. With three tree-lists open it
    // reads 2.
    std::atomic<int> iUseCount{-1};
    std::uintptr_t hLinePen = 0;
    std::uintptr_t hCheckerBrush = 0;
    // TreeListSharedCursor indexes this array with the cursor's enum value, so the filling order
    // in AcquireShared must match the enum. ReleaseShared leaves the handles alone, because system
    // cursors are shared by the whole system and are not deleted by those who load them.
    std::uintptr_t ahCursors[3] = {};
    bool bThemeLibrary = false;
};

SharedResources g_shared;

// Called once by OnCreate for each record that was allocated in full, and paired with
// ReleaseShared in OnNcDestroy. A creation that fails earlier must not reach it, or the count
// would stay one too high and the pen and brush would outlive the last control.
void AcquireShared(TreeListWindowSystem* system)
{
    if (++g_shared.iUseCount != 0)
        return;
    // The argument picks one of two ways to make the pen. The second is tried when the first gives
    // no handle, so hLinePen stays 0 only if both fail.
    g_shared.hLinePen = system->CreateTreeLinePen(true);
    if (g_shared.hLinePen == 0)
        g_shared.hLinePen = system->CreateTreeLinePen(false);
    g_shared.ahCursors[0] = system->LoadSystemCursor(TreeListCursor::Arrow);
    g_shared.ahCursors[1] = system->LoadSystemCursor(TreeListCursor::Hand);
    g_shared.ahCursors[2] = system->LoadSystemCursor(TreeListCursor::No);
    if (g_shared.hCheckerBrush == 0)
        g_shared.hCheckerBrush = system->CreateCheckerBrush();
    // The flag survives ReleaseShared, so the library is loaded once per process, and after a
    // failed load the next first control tries again.
    if (!g_shared.bThemeLibrary)
        g_shared.bThemeLibrary = system->LoadThemeLibrary();
    // Buffered painting is started and stopped in pairs, here for the first control and in
    // ReleaseShared for the last, both on the condition of the same flag.
    if (g_shared.bThemeLibrary)
        system->BufferedPaintInit(true);
}

void ReleaseShared(TreeListWindowSystem* system)
{
    if (--g_shared.iUseCount != -1)
        return;
    if (g_shared.hLinePen)
        system->DeleteGdiObject(g_shared.hLinePen);
    if (g_shared.hCheckerBrush)
        system->DeleteGdiObject(g_shared.hCheckerBrush);
    // Both handles must be cleared: AcquireShared creates a brush only when hCheckerBrush is 0, so
    // a stale value would be taken for a living brush by the next first control.
    g_shared.hLinePen = 0;
    g_shared.hCheckerBrush = 0;
    if (g_shared.bThemeLibrary)
        system->BufferedPaintInit(false);
}

// Lines at the root need TVS_LINESATROOT together with buttons or lines. TVS_LINESATROOT alone
// gives false, and so do buttons and lines without it. OnCreate and OnStyleChanged both use this,
// so the two cannot disagree.
bool RootLinesOf(Dword style)
{
    return (style & (TVS_HASBUTTONS | TVS_HASLINES)) && (style & TVS_LINESATROOT);
}

// ---------------------------------------------------------------------------------------
// Record lifetime
// ---------------------------------------------------------------------------------------
void FreeItemsLeft(TreeListData* pData)
{
    // Items that a refused deletion left behind (the window went away during a sort, say).
    if (pData->ppItems == nullptr)
        return;
    // Item handles are indexes that start at 1, so the loop runs up to and including
    // uItemTableSize and the table must have one slot more than that size. Slot 0 belongs to no
    // item, which is what lets handle 0 mean "none".
    for (unsigned h = 1; h <= pData->uItemTableSize; ++h) {
        TreeListItem* item = pData->ppItems[h];
        if (item == nullptr)
            continue;
        TreeListFree(item->pText);
        TreeListFree(item);
        pData->ppItems[h] = nullptr;
    }
    pData->uItemCount = 0;
}

// Runs twice in an ordinary teardown, first from OnDestroy and then from FreeRecord. That works
// because each freed table's pointer is set to null, so the second pass skips it. The cell tables
// are indexed by item handle, so uItemTableSize must still be the size they were allocated for.
void FreeCellTables(TreeListData* pData)
{
    for (unsigned c = 0; c < TL_MAX_COLUMNS - 1; ++c) {
        TreeListCell** table = pData->appCells[c];
        if (table == nullptr)
            continue;
        for (unsigned h = 0; h <= pData->uItemTableSize; ++h) {
            if (table[h]) {
                TreeListFree(table[h]->pText);
                TreeListFree(table[h]);
            }
        }
        TreeListFree(table);
        pData->appCells[c] = nullptr;
    }
}

// The last step of a record's life, reached from OnNcDestroy directly or from TreeListProc when a
// notice delayed it. No pointer to the record may be used afterwards. Items are released here
// without any notice to the parent, unlike a deletion through the handlers.
void FreeRecord(TreeListData* pData)
{
    {
        // The inner block ends the guard before the destructor runs. The guard unlocks through
        // pData, so at function scope it would touch the lock after the record's memory had been
        // given back.
        TreeListLockGuard guard(pData);
        FreeCellTables(pData);
        FreeItemsLeft(pData);
        // The head moves on to the next entry before the current one is freed, because pNext lies
        // inside the block being released.
        while (TreeListOp* op = pData->pOpFirst) {
            pData->pOpFirst = op->pNext;
            TreeListFree(op);
        }
        pData->pOpLast = nullptr;
        TreeListFree(pData->pTmpWidths);
        TreeListFree(pData->pTmpText);
        TreeListFree(pData->pszTipText);
        TreeListFree(pData->ppItems);
        TreeListFree(pData->pRowItems);
    }
    // The record was built by placement new in a block from TreeListAlloc, so it is taken apart
    // the same way: the destructor is called by hand and the block goes back through TreeListFree.
    // A plain delete would not match.
    pData->~TreeListData();
    TreeListFree(pData);
}

// Builds the record and attaches it to the window. The order matters: allocations that can fail
// come first, then the shared resources, then the fields, and last the measurements that read
// those fields. Returning -1 to WM_CREATE makes the system abandon the window.
LResult OnCreate(TreeListWindowSystem* window)
{
    void* block = TreeListAlloc(sizeof(TreeListData));
    if (block == nullptr)
        return -1;
    TreeListData* pData = new (block) TreeListData();
    pData->pszTipText = static_cast<wchar_t*>(TreeListAlloc(256 * sizeof(wchar_t)));
    // The two tables start with a single slot, enough for the unused index 0, so code that reads
    // them finds a valid pointer even before the first item exists.
    pData->ppItems = static_cast<TreeListItem**>(TreeListAlloc(sizeof(TreeListItem*)));
    pData->pRowItems = static_cast<unsigned*>(TreeListAlloc(sizeof(unsigned)));
    // Checked before AcquireShared and before pSlot0 is set, so a failure has only this record to
    // undo: no shared count to give back and no pointer left in the window.
    if (pData->pszTipText == nullptr || pData->ppItems == nullptr || pData->pRowItems == nullptr) {
        TreeListFree(pData->pszTipText);
        TreeListFree(pData->ppItems);
        TreeListFree(pData->pRowItems);
        pData->~TreeListData();
        TreeListFree(pData);
        return -1;
    }
    pData->uTipTextSize = 256;

    AcquireShared(window);
    pData->pSystem = window;
    // From here on TreeListProc finds the record and sends messages to Dispatch. Until this line
    // they go to the default processing, so a message that arrives early cannot meet a half-built
    // record.
    window->pSlot0 = pData;

    TreeListLockGuard guard(pData);
    pData->iIndent = 19;
    pData->iLineOffset = 7;
    pData->dwStyle = window->GetStyle();
    pData->hWnd = window->Handle();
    pData->bEnabled = window->IsEnabled() ? 1 : 0;
    // Scales a size of 4 at the ordinary icon height of 32 to the actual one: an icon height of 32
    // gives 4, and 48 gives 192 / 32 = 6. The multiplication comes first because 4 / 32 in
    // integers would be 0.
    pData->bButtonHalf = static_cast<std::uint8_t>(window->SystemMetric(SM_CYICON) * 4 / 32);
    pData->uScrollContext = 3;
    pData->iExpandedImageOffset = 1;
    pData->aOrder[0] = 0;
    pData->aOrder[1] = 1;
    pData->aColumns[0].bNextColumn = 1;
    pData->bRootLines = RootLinesOf(pData->dwStyle) ? 1 : 0;

    if (!(pData->dwStyle & TVS_NOTOOLTIPS))
        TreeListCreateToolTip(pData);
    for (Colour& colour : pData->aColumnColors)
        colour = 0xFFFFFFFF;
    // The order counts: the row height is worked out from the font's measurements, and the
    // vertical scroll bar from how many rows of that height fit.
    TreeListMeasureFont(pData);
    TreeListComputeRowHeight(pData, true);
    TreeListComputeColours(pData);
    TreeListUpdateVScroll(pData, true);
    if (window->ThemesAvailable()) {
        pData->hThemeTree = window->OpenTheme(L"TREEVIEW");
        // The flag follows the handle, so a system that offers themes but cannot open this one
        // falls back to unthemed drawing.
        pData->bUseTheme = pData->hThemeTree != 0 ? 1 : 0;
    }
    if (pData->dwStyle & TVS_CHECKBOXES)
        TreeListBuildCheckBoxes(pData, false);
    return 0;
}

// Handles WM_DESTROY: it deletes the items and gives back the fonts, children, image lists and
// themes while the window still exists, but keeps the record itself. OnNcDestroy frees that later,
// so each handle released here is also set to 0 for whatever message comes in between.
LResult OnDestroy(TreeListData* pData)
{
    TreeListWindowSystem* system = pData->pSystem;
    TreeListLockGuard guard(pData);
    // Items go first, while the parent can still be told and the children, images and fonts that a
    // handler might consult are still there.
    TreeListHandlerTable().DeleteAll(pData, TVI_ROOT, 0);
    // The value 1 in these two fields is a marker and not a list handle. It is cleared before the
    // release below, so that DestroyImageList is not called with it.
    if (pData->hStateImages == 1)
        pData->hStateImages = 0;
    if (pData->hCheckImages == 1)
        pData->hCheckImages = 0;
    if (pData->hOwnBoldFont) {
        system->DeleteFont(pData->hOwnBoldFont);
        // hBoldFont may be the font just deleted or a different one. It is cleared only in the
        // first case, since a different font is not this code's to drop.
        if (pData->hBoldFont == pData->hOwnBoldFont)
            pData->hBoldFont = 0;
        pData->hOwnBoldFont = 0;
    }
    // The loop goes over pointers to the fields, so each can be cleared in place. The tooltip
    // field may hold a window handed in through TVM_SETTOOLTIPS, and that one is destroyed here as
    // well.
    for (WindowHandle* child : {&pData->hEdit, &pData->hHeader, &pData->hToolTip}) {
        if (*child)
            system->DestroyChild(*child);
        *child = 0;
    }
    if (pData->bOwnStateImages && pData->hStateImages)
        system->DestroyImageList(pData->hStateImages);
    if (pData->bOwnCheckImages && pData->hCheckImages)
        system->DestroyImageList(pData->hCheckImages);
    pData->hStateImages = pData->hCheckImages = 0;
    pData->bOwnStateImages = pData->bOwnCheckImages = 0;
    // Unlike the state and check images above, these two lists can be shared with others. With
    // TLX_SHAREDIMAGES set they are only forgotten here, whatever the ownership flags say.
    if (!(pData->dwExStyle & TLX_SHAREDIMAGES)) {
        if (pData->bOwnNormalImages && pData->hNormalImages)
            system->DestroyImageList(pData->hNormalImages);
        // One list may serve as both normal and sub images. The comparison stops it from being
        // destroyed a second time after the line above has done so, which is why hNormalImages is
        // cleared only after both tests.
        if (pData->bOwnSubImages && pData->hSubImages && pData->hSubImages != pData->hNormalImages)
            system->DestroyImageList(pData->hSubImages);
    }
    pData->hNormalImages = pData->hSubImages = 0;
    pData->bOwnNormalImages = pData->bOwnSubImages = 0;
    if (pData->hThemeButton)
        system->CloseTheme(pData->hThemeButton);
    if (pData->hThemeTree)
        system->CloseTheme(pData->hThemeTree);
    pData->hThemeButton = pData->hThemeTree = 0;
    pData->bUseTheme = 0;
    FreeCellTables(pData);
    TreeListFree(pData->pTmpWidths);
    TreeListFree(pData->pTmpText);
    pData->pTmpWidths = nullptr;
    pData->pTmpText = nullptr;
    pData->uTmpCapacity = 0;
    pData->uColumnCount = 0;
    return 0;
}

// The last message a window gets. Detaching the record first means that anything still sent to the
// window goes to the default processing.
LResult OnNcDestroy(TreeListWindowSystem* window, TreeListData* pData)
{
    window->pSlot0 = nullptr;
    ReleaseShared(window);
    if (pData->uNoticeDepth != 0) {
        // A notice is still on the way back to this record: free it when that returns.
        pData->pSystem = &g_goneWindow;
        // The flag is picked up by the outer TreeListProc call whose notice is still running. Once
        // the notice depth and the lock depth are both back to 0, it calls FreeRecord.
        pData->bFreePending = 1;
        return 0;
    }
    FreeRecord(pData);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Settings (TLM_SETTING)
// ---------------------------------------------------------------------------------------
template <class Field>
LResult Setting(TreeListData* pData, bool set, bool lock, Field& field, Field value, bool& changed)
{
    // Common to nearly all settings: it returns the earlier value and reports through changed
    // whether anything was stored. A query, or a set to the value already there, leaves changed
    // false, so callers skip their redraw. The guard taken below ends before the return, and
    // callers that go on to redraw take the lock anew.
    changed = false;
    const LResult previous = static_cast<LResult>(field);
    if (!set || field == value)
        return previous;
    if (lock) {
        TreeListLockGuard guard(pData);
        field = value;
    } else {
        field = value;
    }
    changed = true;
    return previous;
}

// One message both reads and writes: the flag in wParam says whether value is stored, and the
// answer is the earlier value either way. Codes that need a redraw or new measurements do that
// after the store and only when the value really changed. An unknown code answers 0, which a
// caller cannot tell from a setting that is 0.
LResult OnSetting(TreeListData* pData, WParam wParam, LParam value)
{
    const bool set = (wParam & TLM_SETTING_SET) != 0;
    // The top bit is masked off so that it does not take part in the comparison with the case
    // numbers.
    const unsigned code = static_cast<unsigned>(wParam & 0x7FFFFFFF);
    bool changed = false;
    LResult previous = 0;
    switch (code) {
    case 1:
        previous = Setting(pData, set, true, pData->iExpandedImageOffset, static_cast<int>(value), changed);
        if (changed && pData->uRowCount) {
            TreeListLockGuard guard(pData);
            TreeListRedrawRows(pData);
        }
        return previous;
    case 2:
        return Setting(pData, set, true, pData->dwDragStateMask, static_cast<Dword>(value), changed);
    case 3:
        return Setting(pData, set, true, pData->dwDragFlags, static_cast<Dword>(value), changed);
    case 4:
        previous = Setting(pData, set, true, pData->uFrozenRows, static_cast<unsigned>(value), changed);
        if (changed) {
            TreeListLockGuard guard(pData);
            TreeListRedrawAll(pData);
        }
        return previous;
    case 5:
        // Any non-zero value is stored as 0x80000000, so 1 followed by 5 counts as no change. The
        // answer is brought back to 0 or 1 so that callers do not see the stored form.
        previous = Setting(pData, set, true, pData->bFrozenLineAlways, value ? Dword(0x80000000) : Dword(0), changed);
        if (changed) {
            TreeListLockGuard guard(pData);
            TreeListRedrawAll(pData);
        }
        return previous ? 1 : 0;
    case 6:
        // The selected count is computed by the control, so this code is read only: the set flag
        // is ignored.
        return pData->uSelectedCount;
    case 7:
        return Setting(pData, set, true, pData->bEditClickOptions, static_cast<std::uint8_t>(value), changed);
    case 8: {
        const LResult old = reinterpret_cast<LResult>(pData->pfnUserCallback);
        if (set)
            pData->pfnUserCallback = reinterpret_cast<TreeListUserDraw>(value);
        return old;
    }
    case 9:
        return Setting(pData, set, false, pData->lUserData, value, changed);
    case 10:
        // Only the low byte is kept, so the range is 0 to 255 and a value of 300 becomes 44. The
        // same cut applies to the other settings held in a std::uint8_t.
        previous = Setting(pData, set, true, pData->bMinRowHeight, static_cast<std::uint8_t>(value), changed);
        if (changed) {
            TreeListLockGuard guard(pData);
            TreeListComputeRowHeight(pData, false);
            TreeListUpdateVScroll(pData, false);
        }
        return previous;
    case 11:
        return reinterpret_cast<LResult>(&TreeListProc);
    case 12:
        return Setting(pData, set, true, pData->dwCheckStateMask, static_cast<Dword>(value), changed);
    case 13:
        return Setting(pData, set, true, pData->uScrollContext, static_cast<std::uint8_t>(value), changed);
    case 14:
        previous = Setting(pData, set, true, pData->wSpanRequest, static_cast<std::uint16_t>(value), changed);
        if (changed) {
            TreeListLockGuard guard(pData);
            TreeListComputeSpanMask(pData);
        }
        return previous;
    case 15:
        previous = Setting(pData, set, true, pData->uAutoWidthMargin, static_cast<std::uint8_t>(value), changed);
        if (changed) {
            TreeListLockGuard guard(pData);
            TreeListHandlerTable().RebuildRows(pData, 0);
        }
        return previous;
    case 16:
        return Setting(pData, set, false, pData->bEditFrozenOnly, std::uint8_t(value ? 1 : 0), changed);
    case 17: {
        // The low byte is read as signed, so the usable heights are 0 to 127: 200 is read as -56
        // and becomes 0, and 300 keeps only its low byte and becomes 44.
        int height = static_cast<std::int8_t>(value & 0xFF);
        if (height < 0)
            height = 0;
        previous = Setting(pData, set, true, pData->iHeaderHeight, height, changed);
        if (changed) {
            TreeListLockGuard guard(pData);
            if (pData->hHeader) {
                // The header moves left by the horizontal scroll position, so that its columns
                // stay above their cells: scrolled by 40, it starts at -40. OnSetExtendedStyle
                // places it by the same rule.
                const Rect place{-pData->iScrollX, 0, pData->iClientWidth, pData->iHeaderHeight};
                pData->pSystem->MoveChild(pData->hHeader, place, true);
            }
            TreeListComputeRowHeight(pData, false);
            // The rows below the header fit anew, whether or not the row height changed.
            TreeListRecountPageRows(pData);
            TreeListRedrawAll(pData);
            TreeListUpdateVScroll(pData, false);
        }
        return previous;
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------
// Extended style (TVM_SETEXTENDEDSTYLE)
// ---------------------------------------------------------------------------------------
LResult OnSetExtendedStyle(TreeListData* pData, WParam mask, LParam bits)
{
    const Dword old = pData->dwExStyle;
    const Dword maskBits = static_cast<Dword>(mask);
    // A mask of 0 replaces the whole style. Otherwise only the masked bits change: with old 5,
    // mask 3 and bits 2, bit 4 is kept and the result is 6.
    const Dword style = maskBits ? ((old & ~maskBits) | (static_cast<Dword>(bits) & maskBits)) : static_cast<Dword>(bits);
    // The answer is the style now in force, here and at the end, and not the earlier one. A caller
    // that wants to restore the old style must read it beforehand.
    if (style == old)
        return static_cast<LResult>(style);
    TreeListWindowSystem* system = pData->pSystem;
    TreeListLockGuard guard(pData);
    pData->dwExStyle = style;
    const Dword changed = old ^ style;
    // LeaveAll gives up all levels of the lock and returns how many there were, because the caller
    // may hold it too and leaving one level would not open it. The same number is taken again
    // afterwards. Other code may run in between, so values read from the record before such a call
    // can be out of date after it.
    auto unlocked = [&](auto&& call) {
        const unsigned levels = pData->csLock.LeaveAll();
        call();
        pData->csLock.EnterLevels(levels);
    };
    if (changed & TLX_NOHSCROLL) {
        // The widths did not change: the remembered ones must not stop the update.
        pData->iLastHScrollPage = pData->iLastHScrollMax = -1;
        unlocked([&] { TreeListUpdateHScroll(pData); });
    }
    if ((changed & TLX_GRAYDISABLED) && !pData->bEnabled)
        TreeListRedrawAll(pData);
    if (changed & TLX_VSCROLLALWAYS) {
        if (style & TLX_VSCROLLALWAYS) {
            unlocked([&] {
                // A range of 0 to 100 with a page of 10 is larger than its page, so the bar
                // appears even when all rows fit. The update that follows then sets it from the
                // real rows.
                system->SetScrollRange(SB_VERT, 0, 100, 10, true);
                TreeListUpdateVScroll(pData, true);
            });
        } else {
            unlocked([&] {
                // The bar the style disabled takes part again when the rows need it.
                system->EnableScrollBar(SB_VERT, true);
                // The bar is hidden only if all rows fit: 8 rows in a window with room for 10 lose
                // it, 12 rows keep it.
                if (pData->uRowCount <= pData->uFullRows)
                    system->ShowScrollBar(SB_VERT, false);
                TreeListUpdateVScroll(pData, true);
            });
        }
    }
    // Alternating rows take a pixel more, like grid lines: their switch recomputes it too.
    if (changed & (TLX_VSCROLLALWAYS | TLX_GRIDLINES | TLX_ALTROWS)) {
        TreeListComputeRowHeight(pData, false);
        unlocked([&] { TreeListUpdateVScroll(pData, false); });
    }
    if (changed & (TLX_MULTISELECT | TLX_ALTROWS | TLX_CELLSELECT | TLX_ROWCOLORINDENT))
        TreeListRedrawAll(pData);
    // Without cell selection the focus may not stay in a later column, so the focused item is
    // selected again in column 0.
    if ((changed & TLX_CELLSELECT) && !(style & TLX_CELLSELECT) && pData->uFocusItem)
        TreeListHandlerTable().Select(pData, pData->uFocusItem, 0, 0);
    if (changed & TLX_NOHEADER) {
        // A tree without columns has no header to show: a height would leave an empty band
        // over the rows (the header comes with the first column).
        pData->iHeaderHeight = (style & TLX_NOHEADER) || pData->hHeader == 0 ? 0 : system->SystemMetric(SM_CYHSCROLL);
        if (pData->hHeader) {
            const Rect place{-pData->iScrollX, 0, pData->iClientWidth, pData->iHeaderHeight};
            system->MoveChild(pData->hHeader, place, true);
        }
        // A header that appears or goes changes the space left for rows, so the page is counted
        // again before the redraw and before the scroll bar is set from it.
        TreeListRecountPageRows(pData);
        TreeListRedrawAll(pData);
        unlocked([&] { TreeListUpdateVScroll(pData, false); });
    }
    if (changed & TLX_HIDDENROWS)
        TreeListHandlerTable().RebuildRows(pData, 0);
    return static_cast<LResult>(style);
}

// ---------------------------------------------------------------------------------------
// Style changes (WM_STYLECHANGED)
// ---------------------------------------------------------------------------------------
LResult OnStyleChanged(TreeListData* pData, WParam which, const StyleStruct* styles)
{
    // Changes of the extended window style arrive with the same message and are passed over. The
    // cast to int is needed because GWL_STYLE is negative and travels in the unsigned wParam.
    if (static_cast<int>(which) != GWL_STYLE || styles == nullptr)
        return 0;
    TreeListWindowSystem* system = pData->pSystem;
    TreeListLockGuard guard(pData);
    // The comparison is with the style the record last saw, not with styleOld from the message, so
    // the steps below bring the record in line even if the two differ.
    const Dword old = pData->dwStyle;
    const Dword style = styles->styleNew;
    const Dword changed = old ^ style;
    // Stored before any step below, so that helpers which look at the record's style see the new
    // one. OnEnable also builds on this copy.
    pData->dwStyle = style;
    if (changed & (TVS_CHECKBOXES | TVS_NONEVENHEIGHT)) {
        // Check boxes are built only if no state images are set, so a list supplied by the owner
        // stays in use. The other branch likewise removes only a list that the control made
        // itself.
        if ((style & TVS_CHECKBOXES) && pData->hStateImages == 0) {
            TreeListBuildCheckBoxes(pData, false);
        } else if (!(style & TVS_CHECKBOXES) && pData->bOwnStateImages) {
            if (pData->hStateImages != 1 && pData->hStateImages != 0)
                system->DestroyImageList(pData->hStateImages);
            pData->hStateImages = 0;
            pData->bOwnStateImages = 0;
            pData->iStateImageCx = pData->iStateImageCy = 0;
        }
        TreeListComputeRowHeight(pData, false);
        TreeListUpdateVScroll(pData, false);
    }
    if (changed & (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_RTLREADING | TVS_CHECKBOXES | TVS_TRACKSELECT)) {
        pData->bRootLines = RootLinesOf(style) ? 1 : 0;
        TreeListRedrawAll(pData);
    }
    if (changed & TVS_NOSCROLL) {
        pData->iLastHScrollPage = pData->iLastHScrollMax = -1;
        // The remembered page and maximum are set to values no real update would have, so the two
        // updates below do their work instead of finding nothing new.
        pData->uLastVScrollPage = pData->uLastVScrollMax = 0xFFFFFFFF;
        TreeListUpdateHScroll(pData);
        TreeListUpdateVScroll(pData, true);
    }
    if (changed & TVS_NOTOOLTIPS) {
        if (style & TVS_NOTOOLTIPS)
            TreeListCloseToolTip(pData);
        else
            TreeListCreateToolTip(pData);
    }
    if (changed & WS_DISABLED) {
        // This is where bEnabled follows the window. OnEnable only writes the style and relies on
        // the resulting WM_STYLECHANGED to arrive here.
        pData->bEnabled = (style & WS_DISABLED) ? 0 : 1;
        TreeListRedrawAll(pData);
        if (!pData->bEnabled)
            TreeListCloseToolTip(pData);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------------------
LResult OnFocus(TreeListData* pData, bool focus)
{
    // A repeated focus message is dropped, so the parent gets one notice per real change.
    if ((pData->bFocus != 0) == focus)
        return 0;
    TreeListLockGuard guard(pData);
    pData->bFocus = focus ? 1 : 0;
    // Redraws as little as the selection allows: all rows if several items are selected, the
    // focused row if colour fills whole rows, and otherwise just the focused cell.
    if (pData->uSelectedCount > 1)
        TreeListRedrawRows(pData);
    else if (pData->dwExStyle & TLX_FULLROWCOLOR)
        TreeListRedrawRow(pData, pData->uFocusItem);
    else
        TreeListRedrawCell(pData, pData->uFocusItem, pData->uFocusColumn);
    NmHdr record;
    record.code = focus ? NM_SETFOCUS : NM_KILLFOCUS;
    // Sent last, after bFocus and the redraw, so a parent that queries the control from its
    // handler meets the new state.
    TreeListNotify(pData, record);
    return 0;
}

LResult OnEnable(TreeListData* pData, bool enable)
{
    if ((pData->bEnabled != 0) == enable)
        return 0;
    TreeListWindowSystem* system = pData->pSystem;
    const Dword current = system->GetStyle();
    // The upper half comes from the window, the lower half from the record, and WS_DISABLED is the
    // opposite of what the record holds. The toggle is right because the test above has already
    // found that the state differs from the one asked for.
    const Dword style = (current & 0xFFFF0000u & ~WS_DISABLED) | (pData->dwStyle & 0xFFFFu) |
                        ((pData->dwStyle & WS_DISABLED) ^ WS_DISABLED);
    system->SetStyle(style);
    return 0;
}

// Going through a signed 32-bit value makes the colour 0xFFFFFFFF come back as -1 where LResult is
// 64 bits wide. Without it the caller would get 4294967295 and a comparison with -1 would fail.
LResult AsColourResult(Colour colour)
{
    return static_cast<LResult>(static_cast<std::int32_t>(colour));
}

// Four special wParam values choose a particular mode for the delete handlers, and everything
// else, including the 0 of an ordinary TVM_DELETEITEM, gives mode 1. Mode 0, which OnDestroy
// passes directly, is reached through 0x87.
unsigned DeleteModeOf(WParam wParam)
{
    switch (wParam) {
    case 0x87: return 0;
    case 0x88: return 2;
    case 0x89: return 5;
    case 0x8A: return 6;
    default: return 1;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Class registration
// ---------------------------------------------------------------------------------------
unsigned short TreeListRegisterClass(TreeListClassRegistry& registry)
{
    // A class that is already there counts as success. The 1 only means "not zero" and should not
    // be used as the class's atom.
    if (registry.FindClass(TREELIST_CLASS_NAME))
        return 1;
    return registry.RegisterClass(TreeListClassInfo{});
}

bool TreeListUnregisterClass(TreeListClassRegistry& registry)
{
    return registry.UnregisterClass(TREELIST_CLASS_NAME);
}

int TreeListSharedUseCount()
{
    // Gives the raw counter: -1 without any control, 0 with one, 1 with two.
    return g_shared.iUseCount.load();
}

std::uintptr_t TreeListSharedPen()
{
    return g_shared.hLinePen;
}

std::uintptr_t TreeListSharedBrush()
{
    return g_shared.hCheckerBrush;
}

std::uintptr_t TreeListSharedCursor(TreeListCursor cursor)
{
    // The enum value is the index, so the argument must be one of the three cursors that
    // AcquireShared loads. The entry is filled once a first control has been created.
    return g_shared.ahCursors[static_cast<int>(cursor)];
}

// ---------------------------------------------------------------------------------------
// The dispatch
// ---------------------------------------------------------------------------------------
namespace {

// One switch for all messages of a window that has its record. Cases that only read a field answer
// without the lock, and the LOCKED ones return the handler's result from inside the guard's scope.
// Null pointers in lParam are refused here for many messages, so those handlers may rely on
// getting a valid one.
LResult Dispatch(TreeListWindowSystem* window, TreeListData* pData, unsigned message, WParam wParam, LParam lParam)
{
    TreeListHandlers& H = TreeListHandlerTable();
    // Most item messages carry the handle in lParam, cut here to 32 bits. For messages whose
    // lParam is a pointer this value has no meaning and must not be used.
    const auto item32 = static_cast<std::uint32_t>(lParam);
    // Handlers that change the control or walk its tables run under the lock.
#define LOCKED(expr)                           \
    do {                                       \
        TreeListLockGuard lockGuard_(pData);   \
        return static_cast<LResult>(expr);     \
    } while (0)

    switch (message) {
    // --- window messages ----------------------------------------------------------------
    case WM_DESTROY:
        return OnDestroy(pData);
    case WM_NCDESTROY:
        return OnNcDestroy(window, pData);
    case WM_SIZE:
        LOCKED(H.OnSize(pData, LowWord(static_cast<std::uintptr_t>(lParam)), HighWord(static_cast<std::uintptr_t>(lParam))));
    case WM_SETFOCUS:
        return OnFocus(pData, true);
    case WM_KILLFOCUS:
        return OnFocus(pData, false);
    case WM_ENABLE:
        return OnEnable(pData, wParam != 0);
    case WM_STYLECHANGED:
        return OnStyleChanged(pData, wParam, reinterpret_cast<const StyleStruct*>(lParam));
    case WM_SETREDRAW: {
        // Switching off, or on when drawing was not off, updates the record first and then the
        // system. The lock is released before the default processing in both paths, since that may
        // send further messages.
        if (wParam == 0 || !pData->bNoRedraw) {
            {
                TreeListLockGuard guard(pData);
                H.OnSetRedraw(pData, wParam != 0);
            }
            return window->DefaultProc(message, wParam, lParam);
        }
        // Drawing switched on again: redrawn once the default processing has done so.
        const LResult result = window->DefaultProc(message, wParam, lParam);
        // The window may have been destroyed during the default processing. pSlot0 still being
        // this record shows that it has not, and only then is the record touched again.
        if (window->pSlot0 == pData) {
            TreeListLockGuard guard(pData);
            H.OnSetRedraw(pData, true);
        }
        return result;
    }
    case WM_PAINT:
        LOCKED(H.Paint(pData, wParam));
    case WM_SYSCOLORCHANGE:
        LOCKED(H.OnSysColorChange(pData));
    case WM_SHOWWINDOW:
        LOCKED(H.OnShowWindow(pData, wParam != 0));
    case WM_DRAWITEM:
        // The header's parent is this control, but its drawing is the owner's affair. The message
        // goes on with the control's own id in wParam, because the header's id would mean nothing
        // to the owner.
        if (wParam == TL_HEADER_ID)
            return window->SendToParent(WM_DRAWITEM, window->ControlId(), lParam);
        return 0;
    case WM_SETFONT: {
        TreeListLockGuard guard(pData);
        pData->hFont = static_cast<FontHandle>(wParam);
        if (TreeListMeasureFont(pData)) {
            // A taller font needs taller rows, or every text is cut off.
            TreeListComputeRowHeight(pData, false);
            TreeListUpdateVScroll(pData, false);
            TreeListRedrawRows(pData);
        }
        return 0;
    }
    case WM_GETFONT:
        return static_cast<LResult>(pData->hFont);
    case WM_NOTIFY: {
        auto* record = reinterpret_cast<NmHdr*>(lParam);
        if (record == nullptr)
            return 0;
        // A header notice is also accepted while hHeader is 0, so one sent before the handle has
        // been stored is not lost. This call runs without the lock, unlike the tooltip case below.
        if (record->idFrom == TL_HEADER_ID && (pData->hHeader == 0 || record->hwndFrom == pData->hHeader))
            return H.OnHeaderNotify(pData, record);
        if (record->code == TTN_GETDISPINFOW && pData->hToolTip && record->hwndFrom == pData->hToolTip)
            LOCKED(H.OnToolTipDispInfo(pData, record));
        return 0;
    }
    case WM_CONTEXTMENU:
        LOCKED(H.OnContextMenu(pData, wParam, lParam));
    case WM_GETDLGCODE: {
        const auto* msg = reinterpret_cast<const TreeListMsg*>(lParam);
        // In a dialog, Enter would press the default button and Escape would close the dialog.
        // Enter is claimed for the control in general, Escape only while an item is being dragged,
        // so that at other times it still closes the dialog.
        if (msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || (msg->wParam == VK_ESCAPE && pData->uDragItem)))
            return DLGC_WANTALLKEYS;
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    case WM_KEYDOWN:
        LOCKED(H.OnKeyDown(pData, wParam, lParam));
    case WM_KEYUP:
        // Releasing Ctrl in the middle of a drag can change what a drop would do, so the drag is
        // worked out again without waiting for the mouse to move.
        if (wParam == VK_CONTROL && pData->uDragItem && pData->iDropHeight > 4) {
            TreeListLockGuard guard(pData);
            H.RecomputeDrag(pData);
        }
        window->DefaultProc(message, wParam, lParam);
        return 1;
    case WM_CHAR: {
        TreeListLockGuard guard(pData);
        // The low 16 bits hold the repeat count of a held key. A sender that leaves it at 0 still
        // means one character.
        unsigned repeat = static_cast<unsigned>(lParam & 0xFFFF);
        if (repeat == 0)
            repeat = 1;
        for (unsigned i = 0; i < repeat; ++i) {
            const bool editorBefore = pData->hEdit != 0;
            H.OnChar(pData, static_cast<wchar_t>(wParam));
            // A held key whose first character opened an editor types the rest there.
            if (!editorBefore && pData->hEdit) {
                // The first ++i skips the character that opened the editor. With a count of 5 and
                // the editor opened at i = 1, three characters go to it, each with a count of 1. i
                // then stands at 5, so the outer loop ends too.
                for (++i; i < repeat; ++i)
                    pData->pSystem->SendToChild(pData->hEdit, WM_CHAR, wParam, 1);
            }
        }
        return 0;
    }
    case WM_COMMAND:
        // Only the editor's own notification codes are handled here. Every other command goes on
        // to the parent unchanged, and its answer is not passed back.
        if (LowWord(wParam) == static_cast<int>(TL_EDIT_ID) && TreeListIsEditorCommand(static_cast<unsigned>(HighWord(wParam))))
            LOCKED(H.OnEditCommand(pData, wParam, lParam));
        window->SendToParent(WM_COMMAND, wParam, lParam);
        return 0;
    case WM_TIMER:
        // Only the control's three timers go to the handler. Other ids are left to the default
        // processing.
        if (wParam == TLT_AUTOSCROLL || wParam == TLT_DROPHOVER || wParam == TLT_TOOLTIP)
            LOCKED(H.OnTimer(pData, static_cast<unsigned>(wParam)));
        return window->DefaultProc(message, wParam, lParam);
    case WM_HSCROLL:
        LOCKED(H.OnScroll(pData, SB_HORZ, wParam));
    case WM_VSCROLL:
        LOCKED(H.OnScroll(pData, SB_VERT, wParam));
    case WM_MOUSEWHEEL:
        LOCKED(H.OnMouseWheel(pData, wParam, lParam));
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSELEAVE:
        LOCKED(H.OnMouse(pData, message, wParam, lParam));
    case WM_NOTHING_2006:
        return 1;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        LOCKED(H.OnClipboard(pData, message, wParam, lParam));

    // --- tree-view messages -------------------------------------------------------------
    case TVM_INSERTITEMW:
        if (lParam == 0)
            return 0;
        LOCKED(H.InsertItem(pData, reinterpret_cast<TvInsert*>(lParam)));
    case TVM_DELETEITEM:
        // TVI_ROOT and TLI_UNFROZEN stand for groups of items and not for one, so they must be
        // caught before DeleteItem would look them up as handles.
        if (item32 == TVI_ROOT || item32 == TLI_UNFROZEN)
            LOCKED(H.DeleteAll(pData, item32, DeleteModeOf(wParam)));
        LOCKED(H.DeleteItem(pData, item32, DeleteModeOf(wParam)));
    case TVM_EXPAND:
        LOCKED(H.Expand(pData, item32, static_cast<unsigned>(wParam)));
    case TVM_GETITEMRECT:
        if (lParam == 0)
            return 0;
        LOCKED(H.GetItemRect(pData, static_cast<Dword>(wParam), reinterpret_cast<Rect*>(lParam)));
    case TVM_GETCOUNT:
        return pData->uItemCount;
    case TVM_GETINDENT:
        return pData->iIndent;
    case TVM_SETINDENT: {
        TreeListLockGuard guard(pData);
        const int previous = pData->iIndent;
        int indent = static_cast<int>(static_cast<std::intptr_t>(wParam));
        // The indent is held between 5 and 64: a request for 2 gives 5, one for 100 gives 64. The
        // comparison below uses the corrected value, so asking for 100 twice redraws once.
        if (indent < 5)
            indent = 5;
        if (indent > 64)
            indent = 64;
        if (indent != previous) {
            pData->iIndent = indent;
            TreeListRedrawAll(pData);
        }
        return previous;
    }
    case TVM_GETIMAGELIST:
        return H.GetImageList(pData, wParam);
    case TVM_SETIMAGELIST:
        LOCKED(H.SetImageList(pData, wParam, static_cast<ImageListHandle>(lParam)));
    case TVM_GETNEXTITEM:
        LOCKED(H.GetNextItem(pData, item32, static_cast<unsigned>(wParam)));
    case TVM_SELECTITEM: {
        TreeListLockGuard guard(pData);
        switch (wParam) {
        case TVGN_FIRSTVISIBLE: {
            const LResult shown = H.EnsureVisible(pData, item32, -2);
            // Looked up only after EnsureVisible, which may have changed the rows. uRow counts
            // from 1 and is 0 for an item without a row, so the answer is 1 only if the item
            // really ended up in the list.
            const TreeListItem* item = TreeListLookup(pData, item32);
            return (shown >= 0 && item && item->uRow) ? 1 : 0;
        }
        case TVGN_DROPHILITE:
            return H.SetHighlight(pData, item32, 0);
        case TVGN_CARET:
            return H.Select(pData, item32, 0, 0) ? 1 : 0;
        default:
            return 0;
        }
    }
    case TVM_GETITEMW:
        if (lParam == 0)
            return 0;
        LOCKED(H.GetItem(pData, reinterpret_cast<TvItem*>(lParam)));
    case TVM_SETITEMW:
        if (lParam == 0)
            return 0;
        LOCKED(H.SetItem(pData, reinterpret_cast<TvItem*>(lParam)));
    case TVM_EDITLABELW:
        if (!(pData->dwStyle & TVS_EDITLABELS))
            return 0;
        {
            TreeListLockGuard guard(pData);
            // Cleared before the editor opens, so a change left over from an earlier edit is not
            // counted for this one.
            pData->bEditChanged = 0;
            return H.EditLabel(pData, wParam, item32);
        }
    case TVM_GETEDITCONTROL:
        return static_cast<LResult>(pData->hEdit);
    case TVM_GETVISIBLECOUNT:
        return pData->uFullRows;
    case TVM_HITTEST:
        if (lParam == 0)
            return 0;
        LOCKED(H.HitTest(pData, reinterpret_cast<TvHitTestInfo*>(lParam)));
    case TVM_CREATEDRAGIMAGE:
        LOCKED(H.CreateDragImage(pData, static_cast<unsigned>(wParam), item32));
    case TVM_SORTCHILDREN:
        LOCKED(H.SortByText(pData, item32, static_cast<unsigned>(wParam)));
    case TVM_SORTCHILDRENCB:
        if (lParam == 0)
            return 0;
        LOCKED(H.SortByCallback(pData, reinterpret_cast<const TvSortCb*>(lParam), static_cast<unsigned>(wParam)));
    case TVM_ENSUREVISIBLE:
        LOCKED(H.EnsureVisible(pData, item32, static_cast<int>(wParam)));
    case TVM_ENDEDITLABELNOW: {
        TreeListLockGuard guard(pData);
        H.EndEdit(pData, wParam != 0);
        return 0;
    }
    case TVM_GETISEARCHSTRINGW:
        return H.GetISearchString(pData, reinterpret_cast<wchar_t*>(lParam));
    case TVM_SETTOOLTIPS: {
        TreeListLockGuard guard(pData);
        const WindowHandle previous = pData->hToolTip;
        // The earlier tooltip is neither closed nor destroyed. Its handle goes back to the caller,
        // who has to deal with it, while the new one will be destroyed by OnDestroy.
        pData->hToolTip = static_cast<WindowHandle>(wParam);
        return static_cast<LResult>(previous);
    }
    case TVM_GETTOOLTIPS:
        return static_cast<LResult>(pData->hToolTip);
    case TVM_SETINSERTMARK:
        LOCKED(H.SetInsertMark(pData, item32, wParam != 0));
    case TVM_SETITEMHEIGHT:
        LOCKED(H.SetItemHeight(pData, static_cast<int>(static_cast<std::intptr_t>(wParam))));
    case TVM_GETITEMHEIGHT:
        return pData->iRowHeight;
    case TVM_SETBKCOLOR:
        return TreeListSetColourSlot(pData, static_cast<unsigned>(wParam), static_cast<Colour>(lParam));
    case TVM_SETTEXTCOLOR:
        return TreeListSetColourSlot(pData, TLC_TEXT, static_cast<Colour>(lParam));
    case TVM_SETLINECOLOR:
        return TreeListSetColourSlot(pData, TLC_BUTTONSIGN, static_cast<Colour>(lParam));
    case TVM_SETINSERTMARKCOLOR:
        return TreeListSetColourSlot(pData, TLC_INSERTMARK, static_cast<Colour>(lParam));
    case TVM_GETBKCOLOR:
        // wParam is a colour slot, so it is checked against the size of the array. A slot out of
        // range gives -1, the same answer as a stored colour of 0xFFFFFFFF.
        return wParam < TLC_COUNT ? AsColourResult(pData->aColors[wParam]) : -1;
    case TVM_GETTEXTCOLOR:
        return AsColourResult(pData->aColors[TLC_TEXT]);
    case TVM_GETLINECOLOR:
        return AsColourResult(pData->aColors[TLC_BUTTONSIGN]);
    case TVM_GETINSERTMARKCOLOR:
        return AsColourResult(pData->aColors[TLC_INSERTMARK]);
    case TVM_GETITEMSTATE: {
        const TreeListItem* item = TreeListLookup(pData, static_cast<std::uint32_t>(wParam));
        return item ? static_cast<LResult>(item->uState) : 0;
    }
    case TVM_SETEXTENDEDSTYLE:
        return OnSetExtendedStyle(pData, wParam, lParam);
    case TVM_GETEXTENDEDSTYLE:
        return static_cast<LResult>(pData->dwExStyle);
    case TVM_GETSELECTEDCOUNT:
        return pData->uSelectedCount;

    // --- the control's own messages -----------------------------------------------------
    case TLM_ANCHORITEM: {
        // Only a live item: a dead handle is given out again, and a range from it would start
        // at whatever item gets it next.
        if (wParam) {
            // A wParam of 0 only asks for the anchor. A handle that is not live leaves the old
            // anchor in place, so the caller can tell from the answer whether its item was
            // accepted.
            TreeListLockGuard guard(pData);
            if (TreeListIsLive(pData, wParam))
                pData->uAnchorItem = static_cast<unsigned>(wParam);
        }
        return pData->uAnchorItem;
    }
    case TLM_SETCONTEXTMENU: {
        TreeListLockGuard guard(pData);
        pData->pContextMenu = reinterpret_cast<void*>(wParam);
        return 0;
    }
    case TLM_SETCOLUMNEDIT:
        LOCKED(H.SetColumnEdit(pData, wParam, lParam));
    case TLM_SETCOLUMNINPUT:
        LOCKED(H.SetColumnInput(pData, static_cast<unsigned>(wParam), lParam));
    case TLM_COLUMNCOLOR:
        LOCKED(H.ColumnColour(pData, wParam, static_cast<Colour>(lParam)));
    case TLM_SETITEMDATA: {
        TreeListLockGuard guard(pData);
        TreeListItem* item = TreeListLookup(pData, item32);
        if (item == nullptr)
            return 0;
        // The item is in lParam and its new value in wParam, so the two are easily swapped by a
        // caller.
        item->lParam = static_cast<LParam>(wParam);
        return 1;
    }
    case TLM_GETITEMDATA: {
        const TreeListItem* item = TreeListLookup(pData, item32);
        return item ? item->lParam : 0;
    }
    case TLM_COUNTITEMS:
        if (lParam == 0)
            return -1;
        LOCKED(H.CountItems(pData, reinterpret_cast<TvItem*>(lParam)));
    case TLM_BEGINDRAG:
        LOCKED(H.BeginDrag(pData, item32));
    case TLM_SETITEMCOLOR: {
        const auto* record = reinterpret_cast<const TlItemColour*>(lParam);
        if (record == nullptr)
            return -1;
        // Bit 0 of bFlags chooses between text and background colour. The whole byte is passed on
        // as well, so the handler sees the other bits too.
        LOCKED(AsColourResult(H.SetItemColour(pData, static_cast<unsigned>(wParam), record->bColumn, record->crColour,
                                              (record->bFlags & 1) != 0, record->bFlags)));
    }
    case TLM_SETAUTOSCROLL:
        LOCKED(H.SetAutoScroll(pData, static_cast<unsigned>(wParam & 0xFF), static_cast<unsigned>(lParam)));
    case TLM_RUNDEFERRED:
        return TreeListRunDeferred(pData);
    case TLM_SETDROPMARK:
        LOCKED(H.SetDropMark(pData, item32, static_cast<int>(wParam), 0));
    case TLM_SETSTATES:
        if (lParam == 0)
            return -1;
        LOCKED(H.SetStates(pData, reinterpret_cast<TvItem*>(lParam)));
    case TLM_MOVEITEM0:
    case TLM_MOVEITEM1:
    case TLM_MOVEITEM2:
    case TLM_MOVEITEM3:
        // The move mode is the distance from the first code, 0 to 3, so the four message codes
        // must stay consecutive and in this order.
        LOCKED(H.MoveItem(pData, item32, static_cast<std::uint32_t>(wParam), message - TLM_MOVEITEM0));
    case TLM_SETCOLUMNORDER:
        LOCKED(H.SetColumnOrder(pData, wParam, reinterpret_cast<const int*>(lParam)));
    case TLM_GETCOLUMNORDER:
        if (lParam == 0 || pData->hHeader == 0)
            return 0;
        return window->SendToChild(pData->hHeader, HDM_GETORDERARRAY, wParam, lParam);
    case TLM_SETMARK: {
        TreeListLockGuard guard(pData);
        // Records that the mark was set from outside. The flag is set before the handler runs, so
        // it can already take it into account.
        pData->bMarkByOwner = 1;
        return H.SetMark(pData, item32, static_cast<std::uint32_t>(wParam));
    }
    case TLM_GETITEMVISIBILITY:
        LOCKED(H.GetItemVisibility(pData, item32, static_cast<unsigned>(wParam)));
    case TLM_SETTING:
        return OnSetting(pData, wParam, lParam);
    case TLM_SELECTCHILDREN:
        LOCKED(H.SelectChildren(pData, item32, static_cast<unsigned>(wParam & 0xFF)));
    case TLM_FINDITEM:
        if (lParam == 0)
            return 0;
        LOCKED(H.FindItem(pData, static_cast<std::uint32_t>(wParam), reinterpret_cast<TlFindItem*>(lParam)));
    case TLM_GETPAGEROWS:
        return pData->uPageRows;
    case TLM_SETCOLUMNEDITFIRST:
        LOCKED(H.SetColumnEditFirst(pData, static_cast<unsigned>(wParam), static_cast<int>(lParam)));
    case TLM_SORTCHILDRENEX:
        if (lParam == 0)
            return 0;
        LOCKED(H.SortByCallbackEx(pData, reinterpret_cast<const TlSortCbEx*>(lParam), static_cast<unsigned>(wParam)));
    case TLM_GETITEMEXTRA: {
        TreeListItem* item = TreeListLookup(pData, item32);
        if (pData->uExtraBytes == 0 || item == nullptr)
            return 0;
        return reinterpret_cast<LResult>(TreeListExtraBytes(item));
    }
    case TLM_GETEXTRASIZE:
        return pData->uExtraBytes;
    case TLM_SETEXTRASIZE: {
        // Answers -1 for a size below 0 or above 16777216 bytes, and 0 if items exist, because the
        // size may change only while the list is empty. A successful set to 0 also answers 0, so
        // that case needs TLM_GETEXTRASIZE to tell the two apart.
        if (lParam < 0 || lParam > 0x1000000)
            return -1;
        TreeListLockGuard guard(pData);
        if (pData->uItemCount > 0)
            return 0;
        pData->uExtraBytes = static_cast<unsigned>(lParam);
        return lParam;
    }
    case TLM_GETCOLUMNWIDTH:
        return H.GetColumnWidth(pData, static_cast<unsigned>(wParam), lParam);
    case TLM_SETCOLUMNWIDTH:
        return H.SetColumnWidth(pData, static_cast<unsigned>(wParam), static_cast<int>(lParam));
    case TLM_GETCOLUMN:
        return H.GetColumn(pData, static_cast<unsigned>(wParam), reinterpret_cast<LvColumn*>(lParam));
    case TLM_SETCOLUMN:
        LOCKED(H.SetColumn(pData, static_cast<unsigned>(wParam), reinterpret_cast<const LvColumn*>(lParam)));
    case TLM_GETITEMROW: {
        const TreeListItem* item = TreeListLookup(pData, item32);
        // Rows are stored from 1 and reported from 0: a stored 1 is answered as 0, and an item
        // without a row as -1. TLM_GETROWITEM takes the row in this same counting from 0.
        return (item && item->uRow) ? static_cast<LResult>(item->uRow) - 1 : -1;
    }
    case TLM_GETROWCOUNT:
        return pData->uRowCount;
    case TLM_GETROWITEM:
        // The negative test must come first: cast to unsigned, the row is then compared in 64
        // bits, so a large value is not cut down to a valid index.
        if (lParam < 0 || static_cast<std::uint64_t>(lParam) >= pData->uRowCount)
            return 0;
        return pData->pRowItems[lParam];
    case TLM_GETTEXTCOLOR:
        LOCKED(AsColourResult(H.GetItemColour(pData, static_cast<unsigned>(wParam), static_cast<unsigned>(lParam), true)));
    case TLM_GETBKCOLOR:
        LOCKED(AsColourResult(H.GetItemColour(pData, static_cast<unsigned>(wParam), static_cast<unsigned>(lParam), false)));
    case TLM_SETTEXTCOLOR:
    case TLM_SETBKCOLOR:
        // wParam carries two values: the low 24 bits are the item and the next 8 the column.
        // 0x03000012 means item 0x12 in column 3, so this form cannot address a handle above
        // 0xFFFFFF.
        LOCKED(AsColourResult(H.SetItemColour(pData, static_cast<unsigned>(wParam & 0xFFFFFF),
                                              static_cast<unsigned>((wParam >> 24) & 0xFF), static_cast<Colour>(lParam),
                                              message == TLM_SETTEXTCOLOR, 0)));
    case TLM_SETHIGHLIGHT:
        LOCKED(H.SetHighlight(pData, item32, static_cast<unsigned>(wParam)));
    case TLM_SELECTCELL: {
        TreeListLockGuard guard(pData);
        // Without cell selection the column asked for is ignored and the item is selected in
        // column 0, which keeps the rule that OnSetExtendedStyle restores when the style is
        // switched off.
        const unsigned column = (pData->dwExStyle & TLX_CELLSELECT) ? static_cast<unsigned>(wParam) : 0;
        return H.Select(pData, item32, column, 0) ? 1 : 0;
    }
    case TLM_INSERTCOLUMN:
        if (lParam == 0)
            return -1;
        LOCKED(H.InsertColumn(pData, static_cast<unsigned>(wParam), reinterpret_cast<const LvColumn*>(lParam)));
    case TLM_DELETECOLUMN:
        LOCKED(H.DeleteColumn(pData, static_cast<unsigned>(wParam)));
    case TLM_GETCOLUMNCOUNT:
        return pData->uColumnCount;
    case TLM_GETHEADER:
        return static_cast<LResult>(pData->hHeader);
    default:
        return window->DefaultProc(message, wParam, lParam);
    }
#undef LOCKED
}

} // namespace

// The entry point for all messages. It creates the record on WM_CREATE, leaves messages to the
// default processing while there is none, and otherwise runs Dispatch and then the work that has
// to wait until no handler is using the record.
LResult TreeListProc(TreeListWindowSystem* window, unsigned message, WParam wParam, LParam lParam)
{
    if (message == WM_CREATE)
        return OnCreate(window);
    TreeListData* pData = window->pSlot0;
    if (pData == nullptr)
        return window->DefaultProc(message, wParam, lParam);
    if (message == WM_NCDESTROY)
        return Dispatch(window, pData, message, wParam, lParam);  // the record may be gone now
    const LResult result = Dispatch(window, pData, message, wParam, lParam);
    // Both depths are 0 only in the outermost call. A message sent from inside a handler or a
    // notice comes through here too, and must neither free the record nor move the editor while
    // the outer handler still works with them.
    if (pData->uNoticeDepth == 0 && pData->csLock.Depth() == 0) {
        if (pData->bFreePending) {
            // The window is already gone here and pSlot0 was cleared by OnNcDestroy, so nothing
            // else leads to this record. The result was saved in a local variable and can still be
            // returned.
            FreeRecord(pData);
        } else if (pData->uEditItem != 0 && message != WM_DESTROY) {
            // Whatever moved the rows or columns under an open editor, it goes with its cell.
            TreeListLockGuard guard(pData);
            TreeListFollowEditor(pData);
        }
    }
    return result;
}

} // namespace treelist
