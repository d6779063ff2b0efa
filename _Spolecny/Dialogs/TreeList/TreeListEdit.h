// In-place editing inside the tree-list core: the entries that mouse, keyboard and the
// clipboard use to start an edit, and the ending of an edit.
#pragma once

#include <string>

#include "TreeListEditor.h"
#include "TreeListInternal.h"

namespace treelist {

// Creates and shows the editor for item h (request: the TVM_EDITLABELW word); 0 on failure.
WindowHandle TreeListCreateEditor(TreeListData* pData, unsigned h, Dword request, std::wstring* shownText = nullptr);
// Asks the parent (TLN_STARTEDIT) whether and how to edit; 1 when an editor opened.
LResult TreeListRequestEdit(TreeListData* pData, unsigned h, unsigned column, unsigned start, Point mouse);
// Starts the caret item's edit in a column by the column's mode; 1 when an edit started or a
// value changed.
LResult TreeListStartColumnEdit(TreeListData* pData, unsigned column, unsigned start, Point mouse);
// WM_PASTE without a visible editor: starts an edit of the caret cell.
LResult TreeListPasteEdit(TreeListData* pData);
// Moves the open editor with its cell when rows or columns moved under it (a resize, a sort,
// a new row height, the view scrolled by the control itself).
void TreeListFollowEditor(TreeListData* pData);
// Ends the open edit: 0 cancel, 1 commit, 2 commit by Enter; 1 when the text was stored.
LResult TreeListEndEditHow(TreeListData* pData, int how);

} // namespace treelist
