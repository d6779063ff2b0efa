// CTreeListCtrl: the object a dialog holds for a tree-list control. It creates the control
// in place of a placeholder item of the dialog and packages the control's messages. What
// needs a real window (the placeholder's rectangle, creating the window, sending to it) is
// asked of the dialog through TreeListDialogSite.
#pragma once

#include "TreeList.h"

#include <string>

namespace treelist {

// What the wrapper needs of the dialog that holds the control and of the window system.
class TreeListDialogSite {
public:
    virtual ~TreeListDialogSite() = default;
    // Window rectangle of a control of the dialog, in screen coordinates.
    virtual Rect ControlScreenRect(unsigned id) = 0;
    // Screen position of the dialog's client origin.
    virtual Point ClientOriginOnScreen() = 0;
    // The class table under the main module of the process.
    virtual TreeListClassRegistry& Classes() = 0;
    // Creates a child window of the dialog (client coordinates); 0 on failure.
    virtual WindowHandle CreateControl(const wchar_t* className, Dword style, Dword exStyle, const Rect& rect,
                                       unsigned id) = 0;
    virtual void DestroyControl(WindowHandle window) = 0;
    // Synchronous message to a window (the control or its header).
    virtual LResult Send(WindowHandle window, unsigned message, WParam wParam, LParam lParam) = 0;
};

// The two-text compare function of the sorted insertion by text: (new text, sibling text).
using TreeListTextCompare = int (*)(const wchar_t* newText, const wchar_t* siblingText);

class CTreeListCtrl {
public:
    CTreeListCtrl();
    // Destroys a window still attached.
    virtual ~CTreeListCtrl();
    CTreeListCtrl(const CTreeListCtrl&) = delete;
    CTreeListCtrl& operator=(const CTreeListCtrl&) = delete;

    // Walks items; true to go on.
    class fceModifyItem {
    public:
        explicit fceModifyItem(CTreeListCtrl* tree) : m_pTree(tree) {}
        virtual ~fceModifyItem() = default;
        virtual bool operator()(unsigned item) = 0;

    protected:
        CTreeListCtrl* m_pTree;
    };

    // Sets the state of each item it is given (state 0 under TVIS_SELECTED unless told).
    class SetAllItemsState : public fceModifyItem {
    public:
        explicit SetAllItemsState(CTreeListCtrl* tree, Dword state = 0, Dword stateMask = TVIS_SELECTED)
            : fceModifyItem(tree), m_state(state), m_stateMask(stateMask)
        {
        }
        bool operator()(unsigned item) override;

    private:
        Dword m_state;
        Dword m_stateMask;
    };

    // --- creation ---------------------------------------------------------------------
    // Creates the control over the placeholder control of the dialog (which stays as it is).
    // Throws CVyxException when the class cannot be registered.
    bool CreateFromPlaceholder(Dword style, unsigned placeholderId, TreeListDialogSite& parent, unsigned id);
    bool Create(Dword style, const Rect& rect, TreeListDialogSite& parent, unsigned id);
    WindowHandle GetSafeHwnd() const { return m_hWnd; }
    void DestroyWindow();
    LResult SendMessage(unsigned message, WParam wParam = 0, LParam lParam = 0) const;

    // --- the tree-control members the dialogs use ---------------------------------------
    unsigned InsertItem(TvInsert& request) const;
    unsigned InsertItem(const wchar_t* text, unsigned parent = TVI_ROOT, unsigned after = TVI_LAST) const;
    bool DeleteItem(unsigned item) const;
    bool DeleteAllItems() const;
    bool SortChildrenCB(const TvSortCb& request) const;
    Dword GetExtendedStyle() const;
    unsigned GetNextItem(unsigned item, unsigned code) const;
    unsigned GetRootItem() const { return GetNextItem(TVI_ROOT, TVGN_ROOT); }
    unsigned GetChildItem(unsigned item) const { return GetNextItem(item, TVGN_CHILD); }
    unsigned GetNextSiblingItem(unsigned item) const { return GetNextItem(item, TVGN_NEXT); }
    unsigned GetParentItem(unsigned item) const { return GetNextItem(item, TVGN_PARENT); }
    unsigned GetSelectedItem() const { return GetNextItem(TVI_ROOT, TVGN_CARET); }
    bool SetItem(TvItem& item) const;
    bool GetItem(TvItem& item) const;
    Dword GetItemState(unsigned item, Dword mask) const;
    bool SelectItem(unsigned item) const;
    bool Expand(unsigned item, unsigned code) const;
    unsigned GetCount() const;

    // --- the control's own messages -----------------------------------------------------
    int InsertColumn(int col, const wchar_t* text, int format, int width) const;
    bool SetColumn(int col, const LvColumn& record) const;
    bool SetColumnShaded(int col, bool on) const;
    bool SetColumnOwnerDraw(int col, bool on) const;
    bool SetColumnFixedWidth(int col, bool on, int width) const;
    bool SetColumn3Text(const wchar_t* text) const;
    bool SetColumnImage(int col, int image, int onRight) const;
    bool SetColumnBitmap(int col, std::uintptr_t bitmap, int onRight) const;
    WindowHandle GetHeader() const;
    int GetColumnWidth(int col) const;
    LResult SetColumnWidth(int col, int width) const;
    bool SetColumnEdit(int col, unsigned flags, const void* list) const;
    bool SetColumnInput(int col, unsigned kind, int maxLength) const;
    bool SetColumnEditPlain(int col, unsigned mode) const;
    Dword SetExtendedStyle(Dword bits) const;
    bool SetCellTextCallback(unsigned item, int col) const;
    unsigned FindItem(TlFindItem& request) const;
    unsigned FindItemByParam(LParam value) const;
    int GetItemRow(unsigned item) const;
    unsigned GetRowItem(int row) const;
    LResult CountItems(TvItem& request) const;
    LResult SetStates(TvItem request) const;
    LResult SetStates(unsigned item, Dword state, Dword stateMask, Dword targets, int col = 0) const;
    int InsertRowItem(int row, const wchar_t* text, int image, int state, Dword stateMask) const;
    LResult SetRowItem(int row, int col, const wchar_t* text, int image, int state, Dword stateMask) const;
    LResult GetRowItemText(int row, wchar_t* buffer, int size, int col) const;
    unsigned InsertItemEx(Dword mask, const wchar_t* text, int image, int selectedImage, Dword state, Dword stateMask,
                          LParam lParam, unsigned parent, unsigned after) const;
    unsigned InsertItemSorted(Dword mask, const wchar_t* text, int image, int selectedImage, Dword state,
                              Dword stateMask, LParam lParam, unsigned parent, TreeListInsertCompare compare,
                              LParam value) const;
    // The form that carries the item's lParam after the request (mask 0x10000000).
    unsigned InsertItemSortedParamAfter(Dword mask, const wchar_t* text, int image, int selectedImage, Dword state,
                                        Dword stateMask, LParam lParam, unsigned parent,
                                        TreeListInsertCompare compare, LParam value) const;
    unsigned InsertItemSortedByText(Dword mask, const wchar_t* text, int image, int selectedImage, Dword state,
                                    Dword stateMask, LParam lParam, TreeListTextCompare compare,
                                    unsigned parent) const;
    // The drag image list, owned by the caller; 0 when the control gives none.
    ImageListHandle CreateDragImage(int col, unsigned item) const;

    // --- walking ------------------------------------------------------------------------
    // Calls the functor for each item of the sibling chain from start (TVI_ROOT: the first
    // root item) and, after each, for its children; false as soon as the functor says so.
    bool ForEachItem(fceModifyItem& functor, unsigned start = TVI_ROOT) const;

private:
    bool CreateWindowAt(Dword style, const Rect& rect, TreeListDialogSite& parent, unsigned id);

    WindowHandle m_hWnd = 0;
    TreeListDialogSite* m_pSite = nullptr;
};

} // namespace treelist
