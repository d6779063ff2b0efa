// The tree-list control's public entry points: its window procedure (the one dispatch over
// the message codes) and the registration of its window class. No Qt here.
#pragma once

#include "TreeListMessages.h"
#include "TreeListWindowSystem.h"

namespace treelist {

// The window procedure of a TreeList window. The window system calls it for every message
// of the window, WM_CREATE first (which stores the record in window->pSlot0) and
// WM_NCDESTROY last; the dialogs reach it through the window system's send.
LResult TreeListProc(TreeListWindowSystem* window, unsigned message, WParam wParam, LParam lParam);

// The class as it is registered.
constexpr const wchar_t* TREELIST_CLASS_NAME = L"TreeList";
constexpr Dword CS_DBLCLKS = 0x0008;

struct TreeListClassInfo {
    const wchar_t* pszName = TREELIST_CLASS_NAME;
    Dword dwClassStyle = CS_DBLCLKS;
    int iClassExtra = 0;
    int iWindowExtra = 8;            // slot 0: the control record
    LResult (*pfnProc)(TreeListWindowSystem*, unsigned, WParam, LParam) = &TreeListProc;
    TreeListCursor cursor = TreeListCursor::Arrow;
};

// The window system's class table, under the main module of the process.
class TreeListClassRegistry {
public:
    virtual ~TreeListClassRegistry() = default;
    virtual bool FindClass(const wchar_t* name) = 0;
    // The class atom, 0 on failure.
    virtual unsigned short RegisterClass(const TreeListClassInfo& info) = 0;
    virtual bool UnregisterClass(const wchar_t* name) = 0;
};

// Registers the class unless it exists: non-zero on success (the atom, or 1 when the class
// was there already), 0 on failure.
unsigned short TreeListRegisterClass(TreeListClassRegistry& registry);
// Called when the plug-in unloads, after every dialog is gone.
bool TreeListUnregisterClass(TreeListClassRegistry& registry);

// Use count of the resources shared by all tree-lists (-1 when none exists).
int TreeListSharedUseCount();

} // namespace treelist
