// Placeholders of the handlers that are not built yet, so that the control links and the
// dispatch can be exercised. Each returns the failure result of its message and changes
// nothing. Whoever builds a handler deletes its block here.
#include "TreeListInternal.h"

namespace treelist {

// ---- item store, rows, attributes, sorting ----

LResult TreeListInsertItem(TreeListData* /*pData*/, TvInsert* /*request*/)
{
    return 0;
}

LResult TreeListDeleteItem(TreeListData* /*pData*/, unsigned /*h*/, unsigned /*mode*/)
{
    return 0;
}

LResult TreeListDeleteAll(TreeListData* /*pData*/, std::uint32_t /*which*/, unsigned /*mode*/)
{
    return 0;
}

void TreeListRebuildRows(TreeListData* /*pData*/, unsigned /*h*/)
{
}

int TreeListExpandItem(TreeListData* /*pData*/, unsigned /*h*/, unsigned /*code*/)
{
    return -1;
}

LResult TreeListExpand(TreeListData* /*pData*/, std::uint32_t /*h*/, unsigned /*code*/)
{
    return 0;
}

LResult TreeListGetItem(TreeListData* /*pData*/, TvItem* /*request*/)
{
    return 0;
}

LResult TreeListSetItem(TreeListData* /*pData*/, TvItem* /*request*/)
{
    return 0;
}

LResult TreeListSetStates(TreeListData* /*pData*/, TvItem* /*request*/)
{
    return 0;
}

LResult TreeListCountItems(TreeListData* /*pData*/, TvItem* /*request*/)
{
    return 0;
}

TreeListCell* TreeListGetCell(TreeListData* /*pData*/, unsigned /*h*/, unsigned /*column*/)
{
    return nullptr;
}

Colour TreeListGetItemColour(TreeListData* /*pData*/, unsigned /*h*/, unsigned /*column*/, bool /*text*/)
{
    return 0xFFFFFFFF;
}

Colour TreeListSetItemColour(TreeListData* /*pData*/, unsigned /*h*/, unsigned /*column*/, Colour /*colour*/, bool /*text*/, unsigned /*flags*/)
{
    return 0xFFFFFFFF;
}

LResult TreeListSortByText(TreeListData* /*pData*/, std::uint32_t /*parent*/, unsigned /*recursive*/)
{
    return 0;
}

LResult TreeListSortByCallback(TreeListData* /*pData*/, const TvSortCb* /*request*/, unsigned /*recursive*/)
{
    return 0;
}

LResult TreeListSortByCallbackEx(TreeListData* /*pData*/, const TlSortCbEx* /*request*/, unsigned /*recursive*/)
{
    return 0;
}

// ---- selection, geometry, columns, navigation, moving ----

int TreeListSelect(TreeListData* /*pData*/, unsigned /*h*/, unsigned /*column*/, Dword /*flags*/)
{
    return 0;
}

int TreeListToggleSelect(TreeListData* /*pData*/, unsigned /*h*/, Dword /*action*/)
{
    return 0;
}

LResult TreeListSelectChildren(TreeListData* /*pData*/, std::uint32_t /*h*/, unsigned /*flags*/)
{
    return 0;
}

LResult TreeListSetMark(TreeListData* /*pData*/, std::uint32_t /*h*/, std::uint32_t /*column*/)
{
    return 0;
}

void TreeListClearMark(TreeListData* /*pData*/)
{
}

LResult TreeListSetHighlight(TreeListData* /*pData*/, std::uint32_t /*h*/, unsigned /*column*/)
{
    return 0;
}

unsigned TreeListNextSelected(TreeListData* /*pData*/, std::uint32_t /*start*/, unsigned /*end*/)
{
    return 0;
}

int TreeListSetScrollX(TreeListData* /*pData*/, int /*pos*/, unsigned /*reason*/)
{
    return 0;
}

int TreeListSetScrollY(TreeListData* /*pData*/, unsigned /*row*/, unsigned /*reason*/)
{
    return 0;
}

LResult TreeListGetItemRect(TreeListData* /*pData*/, Dword /*flags*/, Rect* /*rect*/)
{
    return 0;
}

LResult TreeListEnsureVisible(TreeListData* /*pData*/, std::uint32_t /*h*/, int /*column*/)
{
    return 0;
}

LResult TreeListGetItemVisibility(TreeListData* /*pData*/, std::uint32_t /*h*/, unsigned /*column*/)
{
    return 0;
}

LResult TreeListHitTest(TreeListData* /*pData*/, TvHitTestInfo* /*info*/)
{
    return 0;
}

LResult TreeListInsertColumn(TreeListData* /*pData*/, unsigned /*index*/, const LvColumn* /*column*/)
{
    return 0;
}

LResult TreeListDeleteColumn(TreeListData* /*pData*/, unsigned /*column*/)
{
    return 0;
}

LResult TreeListSetColumnOrder(TreeListData* /*pData*/, WParam /*count*/, const int* /*order*/)
{
    return 0;
}

int TreeListComputeColumnX(TreeListData* /*pData*/)
{
    return 0x10000;
}

void TreeListComputeSpanMask(TreeListData* /*pData*/)
{
}

int TreeListOptimalWidth(TreeListData* /*pData*/, unsigned /*column*/)
{
    return 0;
}

LResult TreeListGetNextItem(TreeListData* /*pData*/, std::uint32_t /*h*/, unsigned /*code*/)
{
    return 0;
}

LResult TreeListFindItem(TreeListData* /*pData*/, std::uint32_t /*start*/, TlFindItem* /*request*/)
{
    return 0;
}

LResult TreeListMoveItem(TreeListData* /*pData*/, std::uint32_t /*h*/, std::uint32_t /*target*/, unsigned /*mode*/)
{
    return 0;
}

LResult TreeListSetDropMark(TreeListData* /*pData*/, std::uint32_t /*h*/, int /*height*/, int /*offset*/)
{
    return 0;
}

unsigned TreeListDrop(TreeListData* /*pData*/, std::uint32_t /*target*/, unsigned /*dragged*/, Dword /*keys*/)
{
    return 0;
}

LResult TreeListSetInsertMark(TreeListData* /*pData*/, std::uint32_t /*h*/, bool /*before*/)
{
    return 0;
}

// ---- the control on screen (column attributes, scrolling, editor, tooltip, images,
//      mouse, keyboard, painting) ----

LResult TreeListSetColumnEdit(TreeListData* /*pData*/, WParam /*packed*/, LParam /*list*/)
{
    return 0;
}

LResult TreeListSetColumnInput(TreeListData* /*pData*/, unsigned /*column*/, LParam /*kindAndLength*/)
{
    return 0;
}

LResult TreeListSetColumnEditFirst(TreeListData* /*pData*/, unsigned /*column*/, int /*index*/)
{
    return 0;
}

LResult TreeListColumnColour(TreeListData* /*pData*/, WParam /*columnAndAction*/, Colour /*colour*/)
{
    return 0;
}

LResult TreeListGetColumnWidth(TreeListData* /*pData*/, unsigned /*column*/, LParam /*defaultWidth*/)
{
    return 0;
}

LResult TreeListSetColumnWidth(TreeListData* /*pData*/, unsigned /*column*/, int /*width*/)
{
    return 0;
}

LResult TreeListGetColumn(TreeListData* /*pData*/, unsigned /*column*/, LvColumn* /*record*/)
{
    return 0;
}

LResult TreeListSetColumn(TreeListData* /*pData*/, unsigned /*column*/, const LvColumn* /*record*/)
{
    return 0;
}

LResult TreeListOnHeaderNotify(TreeListData* /*pData*/, NmHdr* /*record*/)
{
    return 0;
}

LResult TreeListOnSize(TreeListData* /*pData*/, int /*width*/, int /*height*/)
{
    return 0;
}

LResult TreeListOnTimer(TreeListData* /*pData*/, unsigned /*id*/)
{
    return 0;
}

void TreeListCloseToolTip(TreeListData* /*pData*/)
{
}

LResult TreeListOnToolTipDispInfo(TreeListData* /*pData*/, NmHdr* /*record*/)
{
    return 0;
}

LResult TreeListOnEditCommand(TreeListData* /*pData*/, WParam /*wParam*/, LParam /*lParam*/)
{
    return 0;
}

LResult TreeListOnClipboard(TreeListData* /*pData*/, unsigned /*message*/, WParam /*wParam*/, LParam /*lParam*/)
{
    return 0;
}

LResult TreeListSetImageList(TreeListData* /*pData*/, WParam /*index*/, ImageListHandle /*list*/)
{
    return 0;
}

LResult TreeListGetImageList(TreeListData* /*pData*/, WParam /*index*/)
{
    return 0;
}

void TreeListBuildCheckBoxes(TreeListData* /*pData*/, bool /*column*/)
{
}

LResult TreeListOnSysColorChange(TreeListData* /*pData*/)
{
    return 0;
}

LResult TreeListOnMouse(TreeListData* /*pData*/, unsigned /*message*/, WParam /*wParam*/, LParam /*lParam*/)
{
    return 0;
}

LResult TreeListOnContextMenu(TreeListData* /*pData*/, WParam /*wParam*/, LParam /*lParam*/)
{
    return 0;
}

LResult TreeListCreateDragImage(TreeListData* /*pData*/, unsigned /*column*/, unsigned /*h*/)
{
    return 0;
}

LResult TreeListBeginDrag(TreeListData* /*pData*/, unsigned /*h*/)
{
    return 0;
}

LResult TreeListSetAutoScroll(TreeListData* /*pData*/, unsigned /*options*/, unsigned /*interval*/)
{
    return 0;
}

LResult TreeListRecomputeDrag(TreeListData* /*pData*/)
{
    return 0;
}

LResult TreeListOnKeyDown(TreeListData* /*pData*/, WParam /*key*/, LParam /*flags*/)
{
    return 0;
}

LResult TreeListOnChar(TreeListData* /*pData*/, wchar_t /*character*/)
{
    return 0;
}

LResult TreeListGetISearchString(TreeListData* /*pData*/, wchar_t* /*buffer*/)
{
    return 0;
}

LResult TreeListPaint(TreeListData* /*pData*/, WParam /*deviceContext*/)
{
    return 0;
}

LResult TreeListEditLabel(TreeListData* /*pData*/, WParam /*columnAndFlags*/, unsigned /*h*/)
{
    return 0;
}

LResult TreeListEndEdit(TreeListData* /*pData*/, bool /*cancel*/)
{
    return 0;
}

} // namespace treelist
