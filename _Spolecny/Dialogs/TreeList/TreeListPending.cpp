// Placeholders of the handlers that are not built yet, so that the control links and the
// dispatch can be exercised. Each returns the failure result of its message and changes
// nothing. Whoever builds a handler deletes its block here.
#include "TreeListInternal.h"

namespace treelist {

// ---- the control on screen (column attributes, scrolling, editor, tooltip, images,
//      mouse, keyboard, painting) ----

LResult TreeListOnEditCommand(TreeListData* /*pData*/, WParam /*wParam*/, LParam /*lParam*/)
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
