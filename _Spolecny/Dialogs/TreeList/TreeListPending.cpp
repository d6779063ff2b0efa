// Placeholders of the handlers that are not built yet, so that the control links and the
// dispatch can be exercised. Each returns the failure result of its message and changes
// nothing. Whoever builds a handler deletes its block here.
#include "TreeListInternal.h"

namespace treelist {

// ---- the control on screen (column attributes, scrolling, editor, tooltip, images,
//      mouse, keyboard, painting) ----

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

LResult TreeListSetAutoScroll(TreeListData* /*pData*/, unsigned /*options*/, unsigned /*interval*/)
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
