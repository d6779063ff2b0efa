// Inside the tree-list control: the helpers every part of it uses (lookup, lock, notices,
// callback requests, the deferred queue, redraws) and the handlers that the dispatch calls.
// Handlers run with csLock held (taken by the dispatch); they release it only through
// TreeListNotify, and look their items up again after every notice.
#pragma once

#include "TreeListData.h"
#include "TreeListWindowSystem.h"

#include <cstddef>

namespace treelist {

// ---------------------------------------------------------------------------------------
// Memory: zeroed blocks, null on failure (tests can make the n-th allocation fail)
// ---------------------------------------------------------------------------------------
void* TreeListAlloc(std::size_t bytes);
void TreeListFree(void* block);
// Test hook: the n-th allocation from now (1 = the next) fails; 0 switches it off.
void TreeListFailAllocation(unsigned nth);

// ---------------------------------------------------------------------------------------
// Handles and records
// ---------------------------------------------------------------------------------------
// The item of a live handle (1..uItemTableSize, entry set), else null.
inline TreeListItem* TreeListLookup(const TreeListData* pData, std::uint64_t h)
{
    if (h == 0 || h > pData->uItemTableSize)
        return nullptr;
    return pData->ppItems[h];
}
inline bool TreeListIsLive(const TreeListData* pData, std::uint64_t h) { return TreeListLookup(pData, h) != nullptr; }
// The live item h is still the record of insertion `serial` (not one that got its handle since).
inline TreeListItem* TreeListLookupSame(const TreeListData* pData, std::uint64_t h, std::uint32_t serial)
{
    TreeListItem* item = TreeListLookup(pData, h);
    return item != nullptr && item->uSerial == serial ? item : nullptr;
}
// The cell record of a live item in column 1..uColumnCount-1, or null when none exists yet.
inline TreeListCell* TreeListFindCell(const TreeListData* pData, unsigned h, unsigned column)
{
    if (column == 0 || column >= pData->uColumnCount || !TreeListIsLive(pData, h))
        return nullptr;
    TreeListCell** table = pData->appCells[column - 1];
    return table ? table[h] : nullptr;
}
// The owner bytes after an item record.
inline void* TreeListExtraBytes(TreeListItem* item) { return item + 1; }

// The dispatch holds the lock while a handler runs.
class TreeListLockGuard {
public:
    explicit TreeListLockGuard(TreeListData* pData) : m_lock(pData->csLock) { m_lock.Enter(); }
    ~TreeListLockGuard() { m_lock.Leave(); }
    TreeListLockGuard(const TreeListLockGuard&) = delete;
    TreeListLockGuard& operator=(const TreeListLockGuard&) = delete;

private:
    TreeListLock& m_lock;
};

// ---------------------------------------------------------------------------------------
// Notices to the parent: hwndFrom and idFrom are filled in, the lock is released for the
// call and taken again; the parent's answer is returned. Afterwards every item the notice
// was about must be looked up again (the parent may have deleted it).
// ---------------------------------------------------------------------------------------
LResult TreeListNotify(TreeListData* pData, NmHdr& record);
// A tree-view notice carrying the anchor and the selected count as they are when it is sent.
LResult TreeListNotifyTree(TreeListData* pData, int code, NmTreeView& record);
// The same with both fields 0: the notices of a deletion and the click notices of a release.
LResult TreeListNotifyTreePlain(TreeListData* pData, int code, NmTreeView& record);
// Fills an item part of a notice: mask, handle, state, lParam (nothing for a dead handle).
void TreeListFillNoticeItem(const TreeListData* pData, TvItem& part, unsigned h, Dword mask);
// The parent sends a message back or the window system sends one: run TreeListProc for it.
LResult TreeListSendSelf(TreeListData* pData, unsigned message, WParam wParam, LParam lParam);

// ---------------------------------------------------------------------------------------
// Callback requests (TVN_GETDISPINFOW)
// ---------------------------------------------------------------------------------------
// Asks the parent for the wanted values of item h (TVIF_TEXT, TVIF_IMAGE,
// TVIF_SELECTEDIMAGE, TVIF_CHILDREN) and takes them over. With TVIF_TEXT *text and *length
// receive the answer (szText1, or szText2 with secondBuffer). False when h is gone after
// the notice.
bool TreeListCallbackItem(TreeListData* pData, unsigned h, Dword wanted, bool secondBuffer,
                          const wchar_t** text = nullptr, unsigned* length = nullptr);
// The same for the cell of h in column c (text always in szText1; a wanted image is taken).
bool TreeListCallbackCell(TreeListData* pData, unsigned h, unsigned column, Dword wanted,
                          const wchar_t** text = nullptr, unsigned* length = nullptr);

// ---------------------------------------------------------------------------------------
// Deferred operations
// ---------------------------------------------------------------------------------------
// Appends (type, a, b); posts TLM_RUNDEFERRED when none is posted. False when out of memory.
bool TreeListQueueOp(TreeListData* pData, std::uint32_t type, std::uint64_t a, std::uint64_t b);
// Runs and frees every queued operation (under the lock); the number run.
LResult TreeListRunDeferred(TreeListData* pData);

// ---------------------------------------------------------------------------------------
// Redraws (invalidation only; TreeListPaint.cpp paints)
// ---------------------------------------------------------------------------------------
// Top of the row slot of a displayed item, or INT_MIN when it is not in a visible slot.
int TreeListRowTop(const TreeListData* pData, unsigned h);
void TreeListRedrawAll(TreeListData* pData);
void TreeListRedrawRows(TreeListData* pData);                            // the row area
void TreeListRedrawRow(TreeListData* pData, unsigned h);                 // one item's row
void TreeListRedrawCell(TreeListData* pData, unsigned h, unsigned column);
void TreeListRedrawFromRow(TreeListData* pData, unsigned row, bool erase); // 0-based row down

// ---------------------------------------------------------------------------------------
// Painter's scratch buffers: capacity for n entries; false when out of memory.
bool TreeListEnsureScratch(TreeListData* pData, unsigned n, int** widths, wchar_t** text);
// The resources shared by all tree-lists (0 while none exists).
std::uintptr_t TreeListSharedPen();
std::uintptr_t TreeListSharedBrush();
std::uintptr_t TreeListSharedCursor(TreeListCursor cursor);

// ---------------------------------------------------------------------------------------
// Colours (slot arithmetic)
// ---------------------------------------------------------------------------------------
void TreeListComputeColours(TreeListData* pData);
Colour TreeListDarken(Colour colour);
LResult TreeListSetColourSlot(TreeListData* pData, unsigned slot, Colour colour);

// ---------------------------------------------------------------------------------------
// Item store, rows, attributes, sorting
// ---------------------------------------------------------------------------------------
// TVM_INSERTITEMW: the new handle or 0.
LResult TreeListInsertItem(TreeListData* pData, TvInsert* request);
// TVM_DELETEITEM of one item in mode m (bit 1 rows, bit 2 children only, bit 4 deferred).
LResult TreeListDeleteItem(TreeListData* pData, unsigned h, unsigned mode);
// TVM_DELETEITEM of TVI_ROOT or TLI_UNFROZEN.
LResult TreeListDeleteAll(TreeListData* pData, std::uint32_t which, unsigned mode);
// Rebuilds the row list from a displayed item h, or from the top for 0.
void TreeListRebuildRows(TreeListData* pData, unsigned h);
// One item: -1 gone, 1 refused by the parent, 0 done.
int TreeListExpandItem(TreeListData* pData, unsigned h, unsigned code);
// TVM_EXPAND.
LResult TreeListExpand(TreeListData* pData, std::uint32_t h, unsigned code);
// TVM_GETITEMW, TVM_SETITEMW.
LResult TreeListGetItem(TreeListData* pData, TvItem* request);
LResult TreeListSetItem(TreeListData* pData, TvItem* request);
// TLM_SETSTATES, TLM_COUNTITEMS.
LResult TreeListSetStates(TreeListData* pData, TvItem* request);
LResult TreeListCountItems(TreeListData* pData, TvItem* request);
// The cell of a live item in column 1..uColumnCount-1, created when missing; null otherwise.
TreeListCell* TreeListGetCell(TreeListData* pData, unsigned h, unsigned column);
// TLM_GETTEXTCOLOR / TLM_GETBKCOLOR: 0xFFFFFFFF when not set or invalid.
Colour TreeListGetItemColour(TreeListData* pData, unsigned h, unsigned column, bool text);
// TLM_SETTEXTCOLOR / TLM_SETBKCOLOR / TLM_SETITEMCOLOR (column 255 = all; flags bit 1
// deferred redraw): the previous colour.
Colour TreeListSetItemColour(TreeListData* pData, unsigned h, unsigned column, Colour colour, bool text,
                             unsigned flags);
// TVM_SORTCHILDREN, TVM_SORTCHILDRENCB, TLM_SORTCHILDRENEX.
LResult TreeListSortByText(TreeListData* pData, std::uint32_t parent, unsigned recursive);
LResult TreeListSortByCallback(TreeListData* pData, const TvSortCb* request, unsigned recursive);
LResult TreeListSortByCallbackEx(TreeListData* pData, const TlSortCbEx* request, unsigned recursive);

// ---------------------------------------------------------------------------------------
// Selection, geometry, columns, navigation, moving
// ---------------------------------------------------------------------------------------
// Select: 0 refused/invalid, 1 done, 2 done with single-expand handled.
int TreeListSelect(TreeListData* pData, unsigned h, unsigned column, Dword flags);
int TreeListToggleSelect(TreeListData* pData, unsigned h, Dword action);
// TLM_SELECTCHILDREN.
LResult TreeListSelectChildren(TreeListData* pData, std::uint32_t h, unsigned flags);
// TLM_SETMARK (item/column -1 keep, item 0 clear).
LResult TreeListSetMark(TreeListData* pData, std::uint32_t h, std::uint32_t column);
void TreeListClearMark(TreeListData* pData);
// TVGN_DROPHILITE, TLM_SETHIGHLIGHT.
LResult TreeListSetHighlight(TreeListData* pData, std::uint32_t h, unsigned column);
// The next selected item after start (TVI_ROOT: from the top) before end, or 0.
unsigned TreeListNextSelected(TreeListData* pData, std::uint32_t start, unsigned end);
// Scroll positions: 0 unchanged, 1 set, -1 refused by the parent.
int TreeListSetScrollX(TreeListData* pData, int pos, unsigned reason);
int TreeListSetScrollY(TreeListData* pData, unsigned row, unsigned reason);
// TVM_GETITEMRECT (the item in the first field of the rectangle).
LResult TreeListGetItemRect(TreeListData* pData, Dword flags, Rect* rect);
// TVM_ENSUREVISIBLE (column -2: the TVGN_FIRSTVISIBLE form).
LResult TreeListEnsureVisible(TreeListData* pData, std::uint32_t h, int column);
// TLM_GETITEMVISIBILITY.
LResult TreeListGetItemVisibility(TreeListData* pData, std::uint32_t h, unsigned column);
// TVM_HITTEST.
LResult TreeListHitTest(TreeListData* pData, TvHitTestInfo* info);
// TLM_INSERTCOLUMN, TLM_DELETECOLUMN, TLM_SETCOLUMNORDER.
LResult TreeListInsertColumn(TreeListData* pData, unsigned index, const LvColumn* column);
LResult TreeListDeleteColumn(TreeListData* pData, unsigned column);
LResult TreeListSetColumnOrder(TreeListData* pData, WParam count, const int* order);
// Column positions: the left x of the first changed column, or 0x10000.
int TreeListComputeColumnX(TreeListData* pData);
void TreeListComputeSpanMask(TreeListData* pData);
int TreeListOptimalWidth(TreeListData* pData, unsigned column);
// TVM_GETNEXTITEM, TLM_FINDITEM.
LResult TreeListGetNextItem(TreeListData* pData, std::uint32_t h, unsigned code);
LResult TreeListFindItem(TreeListData* pData, std::uint32_t start, TlFindItem* request);
// TLM_MOVEITEM0..3: 0 refused, 1 in place, 2 moved.
LResult TreeListMoveItem(TreeListData* pData, std::uint32_t h, std::uint32_t target, unsigned mode);
// TLM_SETDROPMARK (internal form with an offset).
LResult TreeListSetDropMark(TreeListData* pData, std::uint32_t h, int height, int offset);
// The drop after a drag: the number of items moved.
unsigned TreeListDrop(TreeListData* pData, std::uint32_t target, unsigned dragged, Dword keys);
// TVM_SETINSERTMARK.
LResult TreeListSetInsertMark(TreeListData* pData, std::uint32_t h, bool before);

// ---------------------------------------------------------------------------------------
// Column attributes, scrolling, editor, tooltip, images, mouse, keyboard, painting
// (the control on screen; trivial until that work lands)
// ---------------------------------------------------------------------------------------
LResult TreeListSetColumnEdit(TreeListData* pData, WParam packed, LParam list);
LResult TreeListSetColumnInput(TreeListData* pData, unsigned column, LParam kindAndLength);
LResult TreeListSetColumnEditFirst(TreeListData* pData, unsigned column, int index);
LResult TreeListColumnColour(TreeListData* pData, WParam columnAndAction, Colour colour);
LResult TreeListGetColumnWidth(TreeListData* pData, unsigned column, LParam defaultWidth);
LResult TreeListSetColumnWidth(TreeListData* pData, unsigned column, int width);
LResult TreeListGetColumn(TreeListData* pData, unsigned column, LvColumn* record);
LResult TreeListSetColumn(TreeListData* pData, unsigned column, const LvColumn* record);
LResult TreeListOnHeaderNotify(TreeListData* pData, NmHdr* record);
LResult TreeListOnSize(TreeListData* pData, int width, int height);
LResult TreeListOnSetRedraw(TreeListData* pData, bool redraw);
LResult TreeListOnShowWindow(TreeListData* pData, bool shown);
LResult TreeListOnScroll(TreeListData* pData, int bar, WParam wParam);
LResult TreeListOnMouseWheel(TreeListData* pData, WParam wParam, LParam lParam);
LResult TreeListOnTimer(TreeListData* pData, unsigned id);
LResult TreeListSetItemHeight(TreeListData* pData, int height);
void TreeListUpdateHScroll(TreeListData* pData);
void TreeListUpdateVScroll(TreeListData* pData, bool force);
// Row height from the font and the images (force: also when fixed).
void TreeListComputeRowHeight(TreeListData* pData, bool force);
// The row area and the rows that fit in it (uPageRows, uFullRows) from the client height, the
// header height and the row height; the vertical bar is the caller's to update.
void TreeListRecountPageRows(TreeListData* pData);
// Font metrics of hFont; true when they changed.
bool TreeListMeasureFont(TreeListData* pData);
void TreeListCreateToolTip(TreeListData* pData);
void TreeListCloseToolTip(TreeListData* pData);
LResult TreeListOnToolTipDispInfo(TreeListData* pData, NmHdr* record);
// Whether the item h (0: none) under the mouse with hit-test flags (the column in bits 24
// to 31) gets a tooltip of its cut-off text; called with the lock held on every move.
void TreeListToolTipCheck(TreeListData* pData, unsigned h, Dword flags);
// Moves a shown tooltip into the work area of its monitor.
void TreeListKeepToolTipOnMonitor(TreeListData* pData);
LResult TreeListOnEditCommand(TreeListData* pData, WParam wParam, LParam lParam);
LResult TreeListOnClipboard(TreeListData* pData, unsigned message, WParam wParam, LParam lParam);
LResult TreeListSetImageList(TreeListData* pData, WParam index, ImageListHandle list);
LResult TreeListGetImageList(TreeListData* pData, WParam index);
// Built-in check boxes for the state list (column false) or the column check list.
void TreeListBuildCheckBoxes(TreeListData* pData, bool column);
LResult TreeListOnSysColorChange(TreeListData* pData);
// Mouse buttons, moves and leaving; entered with the lock held, releases it itself.
LResult TreeListOnMouse(TreeListData* pData, unsigned message, WParam wParam, LParam lParam);
LResult TreeListOnContextMenu(TreeListData* pData, WParam wParam, LParam lParam);
LResult TreeListCreateDragImage(TreeListData* pData, unsigned column, unsigned h);
LResult TreeListBeginDrag(TreeListData* pData, unsigned h);
LResult TreeListSetAutoScroll(TreeListData* pData, unsigned options, unsigned interval);
LResult TreeListRecomputeDrag(TreeListData* pData);
// Keyboard; entered with the lock held, releases it itself.
LResult TreeListOnKeyDown(TreeListData* pData, WParam key, LParam flags);
LResult TreeListOnChar(TreeListData* pData, wchar_t character);
LResult TreeListGetISearchString(TreeListData* pData, wchar_t* buffer);
LResult TreeListPaint(TreeListData* pData, WParam deviceContext);
LResult TreeListEditLabel(TreeListData* pData, WParam columnAndFlags, unsigned h);
LResult TreeListEndEdit(TreeListData* pData, bool cancel);

// ---------------------------------------------------------------------------------------
// The dispatch calls the handlers through this table, so that tests can see exactly which
// handler a message reaches with which arguments. It starts with the functions above.
// ---------------------------------------------------------------------------------------
struct TreeListHandlers {
#define TL_HANDLER(name) decltype(&TreeList##name) name = &TreeList##name;
#include "TreeListHandlers.inc"
#undef TL_HANDLER
};
TreeListHandlers& TreeListHandlerTable();

} // namespace treelist
