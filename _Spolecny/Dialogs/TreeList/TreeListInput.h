// Mouse, keyboard and item drag of the tree-list: the operations the three input files share.
// Everything runs with csLock held and leaves it only through the notice helpers.
#pragma once

#include "TreeListChildMessages.h"
#include "TreeListLayout.h"

#include <string>

namespace treelist {

// Window style bit: the control drags its items itself after TVN_BEGINDRAGW.
constexpr Dword TLS_DRAGITEMS = 0x8000;
// The V of Ctrl+V.
constexpr unsigned VK_V = 0x56;

// The mouse position of a mouse message (signed, as positions outside the window come while
// the mouse is captured) and its packed form.
inline Point TreeListMousePoint(LParam lParam)
{
    const auto packed = static_cast<std::uint32_t>(lParam);
    return Point{static_cast<std::int16_t>(packed & 0xFFFF), static_cast<std::int16_t>(packed >> 16)};
}
inline Dword TreeListPackPoint(Point p)
{
    return (static_cast<Dword>(p.x) & 0xFFFF) | ((static_cast<Dword>(p.y) & 0xFFFF) << 16);
}
// Multiple selection is on (TLX_MULTISELECT).
inline bool TreeListIsMulti(const TreeListData* pData) { return (pData->dwExStyle & TLX_MULTISELECT) != 0; }

// ---- mouse (TreeListMouse.cpp) --------------------------------------------------------
// Button down, double click, and the deferred left release.
void TreeListMouseButton(TreeListData* pData, unsigned message, Dword keys, Point pos);
// Hit-tests pos and sends a click notice with action 0 (button releases).
LResult TreeListClickNotify(TreeListData* pData, int code, Dword keys, Point pos);
// Toggles the check box of column 0 of item h.
void TreeListToggleCheck(TreeListData* pData, unsigned h, int x, int y);
// Shift+click and Shift+arrow range selection.
void TreeListSelectRange(TreeListData* pData, unsigned target, unsigned column);
// The next unselected item after h in depth-first order (children whether expanded or not),
// before stop; TVI_ROOT starts with the first root item.
unsigned TreeListNextUnselected(const TreeListData* pData, std::uint32_t h, unsigned stop);
// Closes a group of selection changes with TVN_SELCHANGINGW / TVN_SELCHANGEDW.
void TreeListGroupDone(TreeListData* pData, Dword action);
// Gives the hidden descendants of a collapsed item h the selection of h.
void TreeListSelectHiddenAlong(TreeListData* pData, unsigned h, Dword action);
// Expands or collapses h as a click on its button does (an expanded, partially expanded
// item toggles its partial state away first).
void TreeListToggleExpand(TreeListData* pData, unsigned h);

// The tooltip tracking of a mouse move (item under the mouse, hit flags with the column).
void TreeListToolTipCheck(TreeListData* pData, unsigned h, Dword flags);

// ---- item drag (TreeListDrag.cpp) ------------------------------------------------------
// Starts a drag of h (button flags: bit 0 left button held, bit 7 started by message).
int TreeListStartDrag(TreeListData* pData, unsigned h, unsigned buttons, Point pos);
// One tracking step with that key state and position.
void TreeListDragMove(TreeListData* pData, Dword keys, Point pos);
// Escape or a right click during a drag.
void TreeListCancelDrag(TreeListData* pData);
// The dragged item went: the drag ends without a drop and without a notice.
void TreeListAbandonDrag(TreeListData* pData);
// The release: drops on the mark and ends the drag.
void TreeListFinishDrag(TreeListData* pData, Dword keys);

// ---- keyboard (TreeListKeyboard.cpp) ---------------------------------------------------
// The column position to land on in a row with merged cells.
unsigned TreeListSkipMerged(const TreeListData* pData, unsigned h, unsigned position, unsigned previous);
// The type-ahead comparison: Czech letters fold as the name order folds them (case does not
// count, diacritics do).
bool TreeListSearchCharsEqual(wchar_t a, wchar_t b);
bool TreeListSearchPrefix(const std::wstring& text, const wchar_t* buffer, unsigned length);
// Test hook: empties the process-wide type-ahead buffer.
void TreeListResetSearch();

// ---- in-place editing (TreeListEdit.cpp; declared here too so that this header does not
//      pull the editor's message codes in beside the child-window ones) ----
LResult TreeListRequestEdit(TreeListData* pData, unsigned h, unsigned column, unsigned start, Point mouse);
LResult TreeListStartColumnEdit(TreeListData* pData, unsigned column, unsigned start, Point mouse);
LResult TreeListPasteEdit(TreeListData* pData);

} // namespace treelist
