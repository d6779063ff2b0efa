// Placeholders of the handlers that are not built yet, so that the control links and the
// dispatch can be exercised. Each returns the failure result of its message and changes
// nothing. Whoever builds a handler deletes its block here.
#include "TreeListInternal.h"

namespace treelist {

// ---- the control on screen (column attributes, scrolling, editor, tooltip, images,
//      mouse, keyboard, painting) ----

LResult TreeListOnClipboard(TreeListData* /*pData*/, unsigned /*message*/, WParam /*wParam*/, LParam /*lParam*/)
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

} // namespace treelist
