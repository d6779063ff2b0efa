// Helpers shared by the selection, geometry, column, navigation and moving code of the
// tree-list core: tree walks, display slots, spans and the sharing of width changes.
#pragma once

#include "TreeListInternal.h"

namespace treelist {

// The item after h in tree order (first child, else next sibling, else an ancestor's next
// sibling); 0 at the end. With stopAt set the walk never climbs to or past that item.
unsigned TreeListNextInTree(const TreeListData* pData, unsigned h, unsigned stopAt = 0);
// True when item h lies in the subtree of root (root itself included).
bool TreeListInSubtree(const TreeListData* pData, unsigned h, unsigned root);
// Display slot of a displayed item (its line on screen), or -1 when it is not displayed or
// has scrolled out of the visible slots.
int TreeListDisplaySlot(const TreeListData* pData, unsigned h);
// The last column of the cell that starts at column c for item h (spans of the item
// allowed by wSpanMask, along the display order).
unsigned TreeListSpanEnd(const TreeListData* pData, const TreeListItem* item, unsigned column);
// Right edge (content x) of the cell that starts at column c.
int TreeListCellRight(const TreeListData* pData, const TreeListItem* item, unsigned column);
// Shares a width change d among the weighted columns that are not fixed, exactly (the sum
// of the changes is d), and applies the shown widths to the header.
void TreeListShareWidth(TreeListData* pData, int d);
// Sends TLN_COLUMNCHANGED for column c (with TLX_NOTIFYCOLUMNS).
void TreeListNotifyColumn(TreeListData* pData, unsigned column);
// Invalidates column c (with the columns it merges with) over the full client height.
void TreeListRedrawColumn(TreeListData* pData, unsigned column);
// Redraws the part of the caret-like cell (item, column) that a selection change touches:
// its row with TLX_FULLROWCOLOR, TLX_CELLSELECT or when wholeRow is set, else its cell.
void TreeListRedrawSelection(TreeListData* pData, unsigned h, unsigned column, bool wholeRow = false);
// Sets the width of column c in the header (nothing while there is no header).
inline void TreeListSetHeaderWidth(TreeListData* pData, unsigned column, int width)
{
    if (pData->hHeader == 0)
        return;
    HdItem item;
    item.mask = HDI_WIDTH;
    item.cxy = width;
    pData->pSystem->SendToChild(pData->hHeader, HDM_SETITEMW, column, reinterpret_cast<LParam>(&item));
}

// Hit-test flags of the control (besides the TVHT_* bits)
constexpr Dword TLHT_ONTEXT = 0x40000;
constexpr Dword TLHT_BESIDETEXT = 0x100000;
constexpr Dword TLHT_ONCELLIMAGE = 0x200000;
constexpr Dword TLHT_ONCELL = 0x400000;
constexpr Dword TLHT_RIGHTOFCOLUMNS = 0x800000;
constexpr Dword TLHT_ONCELLTEXT = 0x480000;

// Select flags
constexpr Dword TLSEL_DESELECT = 0x4000;
constexpr Dword TLSEL_DESELECTOTHERS = 0x8000;
constexpr Dword TLSEL_FORCENOTIFY = 0x10000;

// Or'ed into the start code of a column's edit that a key started (Ctrl+Enter starts as a
// click on the cell's button does): the editor selects its whole text, as after Enter,
// instead of placing the caret under a mouse position that there is none of.
constexpr unsigned TLS_KEYSTART = 0x40000000;

// Drag options (dwDragFlags)
constexpr Dword TLDRAG_NOCTRLCHILD = 0x1;
constexpr Dword TLDRAG_KEEPLEVEL = 0x2;
constexpr Dword TLDRAG_KEEPPARENT = 0x4;
constexpr Dword TLDRAG_LEAVESONLY = 0x8;
constexpr Dword TLDRAG_NOFROZEN = 0x10;
constexpr Dword TLDRAG_REPORTOUTSIDE = 0x40;
constexpr Dword TLDRAG_NOAFTERLAST = 0x200;

// MK_SHIFT, MK_CONTROL: TreeListMessages.h

} // namespace treelist
