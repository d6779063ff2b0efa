// Placeholders of the handlers that are not built yet, so that the control links and the
// dispatch can be exercised. Each returns the failure result of its message and changes
// nothing. Whoever builds a handler deletes its block here.
#include "TreeListInternal.h"

namespace treelist {

// ---- the control on screen (column attributes, scrolling, editor, tooltip, images,
//      mouse, keyboard, painting): every handler is built ----

} // namespace treelist
