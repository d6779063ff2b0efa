// Stand-ins for the entry points of in-place editing. They are weak, so
// the real definitions replace them at link time wherever both are present.
#include "TreeListInput.h"

namespace treelist {

__attribute__((weak)) LResult TreeListRequestEdit(TreeListData*, unsigned, unsigned, unsigned, Point)
{
    return 0;
}

__attribute__((weak)) LResult TreeListStartColumnEdit(TreeListData*, unsigned, unsigned, Point)
{
    return 0;
}

__attribute__((weak)) LResult TreeListPasteEdit(TreeListData*)
{
    return 0;
}

} // namespace treelist
