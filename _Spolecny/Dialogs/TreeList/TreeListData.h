// The records of one tree-list control: the control record TreeListData and what it owns.
// Fields keep their declared order; the algorithms that name them live in the TreeList*.cpp
// files beside this one. Everything starts zeroed (value-initialised), as a new control does.
#pragma once

#include "TreeListMessages.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace treelist {

class TreeListWindowSystem;

// The control's lock: re-entrant (a parent may send messages back while it handles a notice,
// and the header's notices come back on the same thread). Leaving all levels around a notice
// and taking them again afterwards is what sends every notice unlocked.
class TreeListLock {
public:
    void Enter();
    void Leave();
    // Levels held by the calling thread.
    unsigned Depth() const;
    // Leaves every level the calling thread holds; returns how many.
    unsigned LeaveAll();
    void EnterLevels(unsigned levels);

private:
    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    unsigned m_depth = 0;
};

// Owner's cell-draw callback (setting 8): the owner-draw record, the device context and
// lUserData.
using TreeListUserDraw = LResult (*)(void* drawRecord, void* deviceContext, LParam userData);
// A window procedure of a child window that the control wraps (editor, tooltip).
using TreeListWindowProc = LResult (*)(WindowHandle window, unsigned message, WParam wParam, LParam lParam);

// One item; allocated with uExtraBytes owner bytes directly after it, all zeroed.
struct TreeListItem {
    LParam lParam = 0;
    wchar_t* pText = nullptr;        // owned, zero-terminated; none = empty text
    std::uint32_t uState = 0;        // TVIS_* bits, state image in 0xF000, span bits 16..31
    int iImage = 0;
    int iSelectedImage = 0;
    int iTextWidth = 0;              // measured; 0 = measure again
    unsigned uFirstChild = 0;
    unsigned uLastChild = 0;
    unsigned uPrevItem = 0;
    unsigned uNextItem = 0;
    unsigned uRow = 0;               // 1-based row; 0 = not displayed
    unsigned uParent = 0;
    std::uint16_t uLevel = 0;
    std::uint16_t uTextLength = 0;
    std::uint8_t bCallback = 0;      // TLCB_*
    std::uint8_t bFlags = 0;         // TLIF_F_*
    std::uint8_t bMoveMark = 0;
    Colour crBack = 0;
    Colour crText = 0;
    // The insertion that made the record: a handle given out again holds another number, so
    // that work interrupted by a notice tells its item from one inserted meanwhile.
    std::uint32_t uSerial = 0;
};

// bCallback bits of items and cells
constexpr std::uint8_t TLCB_TEXT = 0x01;
constexpr std::uint8_t TLCB_IMAGE = 0x02;
constexpr std::uint8_t TLCB_SELECTEDIMAGE = 0x20;
constexpr std::uint8_t TLCB_CHILDREN = 0x40;

// bFlags bits of items (cells use 0x04..0x40 alike)
constexpr std::uint8_t TLF_CHILDRENAUTO = 0x01;
constexpr std::uint8_t TLF_HASCHILDREN = 0x02;
constexpr std::uint8_t TLF_DRAWIMAGE = 0x04;
constexpr std::uint8_t TLF_HIGHLIGHT = 0x08;
constexpr std::uint8_t TLF_OWNTEXTCOLOUR = 0x10;
constexpr std::uint8_t TLF_OWNBACKCOLOUR = 0x20;
constexpr std::uint8_t TLF_FOCUSMARK = 0x40;
constexpr std::uint8_t TLF_SIBLINGFOLLOWS = 0x80;

// One cell of columns 1..31; created on first use.
struct TreeListCell {
    wchar_t* pText = nullptr;
    std::uint32_t uState = 0;
    int iImage = -2;                 // -2 = none
    int iTextWidth = 0;
    std::uint16_t uTextLength = 0;
    std::uint8_t bCallback = 0;
    std::uint8_t bFlags = 0;
    Colour crBack = 0;
    Colour crText = 0;
};

// One column; 32 of them inline in TreeListData.
struct TreeListColumn {
    const void* pEditList = nullptr; // entries of the editor list
    int iEditFirst = 0;
    std::int16_t iWidth = 0;
    std::int16_t iRealWidth = 0;
    std::int16_t iMinWidth = 0;
    std::int16_t iFixedWidth = 0;
    std::uint8_t bMinGiven = 0;
    std::uint8_t bWeight = 0;
    std::uint8_t bNextColumn = 0;
    std::uint8_t bPosition = 0;
    std::uint8_t bAlign = 0;
    std::uint8_t bEditMode = 0;
    std::uint8_t bEditFlags = 0;
    std::uint8_t bEditKind = 0;
    std::int16_t iEditMaxLen = 0;    // -1 = no limit (0 is read as no limit too)
    std::uint8_t bListCount = 0;
    std::uint8_t cListSeparator = 0;
    std::uint8_t bShaded = 0;
    std::uint8_t bOwnerDraw = 0;
};

// One deferred operation (TLM_RUNDEFERRED).
struct TreeListOp {
    TreeListOp* pNext = nullptr;
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint32_t uType = 0;
};

// Deferred-operation types
enum TreeListOpType : std::uint32_t {
    TLOP_SETSTATE = 1,          // item a: state = LOWORD(b), mask = HIWORD(b)
    TLOP_SETSTATENOEXPAND = 2,  // as 1 with expand notices off
    TLOP_EXPAND = 3,            // expand item b with code a
    TLOP_SELCHANGED = 4,        // TVN_SELCHANGEDW from item a (lParam b) to none
    TLOP_SCROLLX = 5,           // horizontal position b
    TLOP_SCROLLY = 6,           // vertical position b
    TLOP_HSCROLLBAR = 7,        // update the horizontal scroll bar
    TLOP_VSCROLLBAR = 8,        // update the vertical scroll bar (forced)
    TLOP_REBUILDROWS = 9,       // rebuild the row list from item a
    TLOP_REDRAWCELL = 10,       // redraw cell (item a, column b)
    TLOP_REDRAWROWS = 11,       // redraw the row area
    TLOP_REDRAWROW = 12         // redraw the row of item a
};

constexpr unsigned TL_MAX_COLUMNS = 32;
constexpr unsigned TL_TEXT_BUFFER = 260;

// The control record, one per window.
struct TreeListData {
    WindowHandle hWnd = 0;
    TreeListLock csLock;
    ThemeHandle hThemeTree = 0;
    ThemeHandle hThemeButton = 0;
    LParam lUserData = 0;
    TreeListUserDraw pfnUserCallback = nullptr;
    TreeListWindowProc pfnEditProc = nullptr;
    ImageListHandle hStateImages = 0;
    ImageListHandle hNormalImages = 0;
    ImageListHandle hCheckImages = 0;
    ImageListHandle hSubImages = 0;
    ImageListHandle hHeaderImages = 0;
    FontHandle hFont = 0;
    FontHandle hBoldFont = 0;
    FontHandle hMeasuredFont = 0;
    FontHandle hOwnBoldFont = 0;
    FontHandle hTipFont = 0;
    WindowHandle hEdit = 0;
    WindowHandle hHeader = 0;
    WindowHandle hToolTip = 0;
    TreeListWindowProc pfnToolTipProc = nullptr;
    Colour aColors[TLC_COUNT] = {};
    void* pContextMenu = nullptr;
    int iFontHeight = 0;
    int iUnderlineOffset = 0;
    int iTextShift = 0;
    int iStateImageCx = 0, iStateImageCy = 0;
    int iCheckImageCx = 0, iCheckImageCy = 0;
    int iNormalImageCx = 0, iNormalImageCy = 0;
    int iSubImageCx = 0, iSubImageCy = 0;
    int iRowHeight = 0;
    int iWeightedWidth = 0;
    int iFixedWidthSum = 0;
    int iIndent = 0;
    int iLineOffset = 0;
    int iExpandedImageOffset = 0;
    int iTreeWidth = 0;
    int* pTmpWidths = nullptr;
    wchar_t* pTmpText = nullptr;
    unsigned uTmpCapacity = 0;
    unsigned uRowCount = 0;
    unsigned* pRowItems = nullptr;
    TreeListOp* pOpFirst = nullptr;
    TreeListOp* pOpLast = nullptr;
    TreeListItem** ppItems = nullptr;
    TreeListCell** appCells[TL_MAX_COLUMNS - 1] = {};
    unsigned uItemTableSize = 0;
    unsigned uItemCount = 0;
    unsigned uLastHandle = 0;
    std::uint32_t uLastSerial = 0;  // uSerial given out last
    unsigned uExtraBytes = 0;
    Dword dwCheckStateMask = 0;
    Dword dwVScrollTick = 0;
    // Wheel delta not yet turned into rows (under 60 either way), kept for the next message.
    int iWheelRemainder = 0;
    unsigned uFirstRoot = 0, uLastRoot = 0;
    unsigned uCheckedItem = 0;
    int iScrollX = 0;
    unsigned uTopRow = 0;
    int iClientWidth = 0, iClientHeight = 0;
    int iRowAreaHeight = 0;
    Dword dwStyle = 0;
    Dword dwExStyle = 0;
    int iHeaderHeight = 0;
    unsigned uPageRows = 0;
    unsigned uFullRows = 0;
    unsigned uFrozenRows = 0;
    Dword bFrozenLineAlways = 0;
    unsigned uColumnCount = 0;
    unsigned uWeightedCount = 0;
    unsigned uSelectedCount = 0;
    unsigned uAnchorItem = 0;
    unsigned uFocusItem = 0, uFocusColumn = 0;
    int bHotPressed = 0;
    unsigned uHotItem = 0, uHotColumn = 0;
    unsigned uPressedItem = 0, uPressedColumn = 0;
    unsigned uMarkItem = 0, uMarkColumn = 0;
    unsigned uDragItem = 0;
    Dword dwDragFlags = 0;
    Dword dwDragKeys = 0, dwDragPos = 0;
    unsigned uDropHoverTicks = 0;
    unsigned uTipItem = 0;
    int iTipDelay = 0;
    unsigned uTipColumn = 0;
    int iTipX = 0, iTipY = 0;
    int bEditIsCombo = 0;
    unsigned uEditItem = 0, uEditColumn = 0;
    // Where the open editor was placed over its cell (asked with uEditRectFlags: its offset
    // from the cell and its size), so that it follows the cell when rows or columns move
    // under it; uEditPlacedItem 0 = not placed.
    unsigned uEditPlacedItem = 0;
    Dword uEditRectFlags = 0;
    Rect rcEditShown{};
    int iEditOffsetX = 0, iEditOffsetY = 0, iEditCx = 0, iEditCy = 0;
    int iLastHScrollPage = 0, iLastHScrollMax = 0;
    unsigned uLastVScrollPage = 0, uLastVScrollMax = 0;
    int iEllipsisWidthBold = 0, iEllipsisWidth = 0;
    unsigned uHighlightItem = 0, uHighlightColumn = 0;
    unsigned uInsertMarkItem = 0;
    unsigned uShadedColumns = 0;
    Dword dwButtonDown = 0;
    unsigned uDownItem = 0, uDownColumn = 0;
    unsigned uRefusedItem = 0;  // the item whose selection the parent refused last
    Dword dwDragStateMask = 0;
    Dword dwEditSelection = 0;
    Dword dwLastMousePos = 0;
    unsigned uDropItem = 0;
    int iDropHeight = 0, iDropOffset = 0;
    Dword dwLastClickPos = 0, dwLastClickTime = 0;
    unsigned uTipTextSize = 0;
    wchar_t* pszTipText = nullptr;
    std::uint16_t wSpanRequest = 0, wSpanMask = 0;
    wchar_t szText1[TL_TEXT_BUFFER] = {};
    wchar_t szText2[TL_TEXT_BUFFER] = {};
    TreeListColumn aColumns[TL_MAX_COLUMNS] = {};
    Colour aColumnColors[TL_MAX_COLUMNS] = {};
    int aColumnX[TL_MAX_COLUMNS + 2] = {};
    std::uint8_t aOrder[TL_MAX_COLUMNS] = {};
    std::uint8_t abColorSet[TLC_COUNT] = {};
    std::uint8_t bEditClickOptions = 0;
    std::uint8_t bEditChanged = 0;
    std::uint8_t bFixedRowHeight = 0;
    std::uint8_t bChangesLocked = 0;
    std::uint8_t bRootLines = 0;
    std::uint8_t bKeyHandled = 0;
    std::uint8_t bPendingSelect = 0;
    std::uint8_t bEditOnButtonUp = 0;
    std::uint8_t bEnabled = 0;
    std::uint8_t bFocus = 0;
    std::uint8_t bMarkByOwner = 0;
    std::uint8_t bUseTheme = 0;
    std::uint8_t bEditTextFromParent = 0;
    std::uint8_t bAutoScrollFlags = 0;
    std::uint8_t bNoExpandNotify = 0;
    std::uint8_t bClickPending = 0;
    std::uint8_t bOpsPosted = 0;
    std::uint8_t bMinRowHeight = 0;
    std::uint8_t bHScrollNeeded = 0;
    std::uint8_t bDragButtons = 0;
    std::uint8_t bOwnStateImages = 0, bOwnCheckImages = 0, bOwnSubImages = 0, bOwnNormalImages = 0;
    std::uint8_t bNoRedraw = 0;
    std::uint8_t bEditFrozenOnly = 0;
    std::uint8_t uAutoScrollTicks = 0;
    std::uint8_t uScrollContext = 0;
    std::uint8_t uAutoWidthMargin = 0;
    std::uint8_t bButtonHalf = 0;

    // Ours, beside the record: the window system of this control (set at creation).
    TreeListWindowSystem* pSystem = nullptr;
    // Ours, beside the record: notices in flight; a destruction that arrives meanwhile
    // frees the record only when the outermost notice has returned.
    unsigned uNoticeDepth = 0;
    std::uint8_t bFreePending = 0;
};

} // namespace treelist
