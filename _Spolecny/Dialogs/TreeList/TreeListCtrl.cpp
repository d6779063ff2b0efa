/*
 * Wraps the tree-list window in an object whose methods pack their arguments into a message or
 * record, send it to the control and convert the answer. Nearly all of them go through
 * SendMessage, which needs the window handle and the dialog site stored by a successful creation;
 * without them the answer is 0, so calls on an uncreated control simply report failure or nothing.
 * Column pictures are the exception, as they talk to the header window directly. Row-based methods
 * first translate a row to an item, and the sorted insertions carry a compare function inside the
 * insert record.
 */
#include "TreeListCtrl.h"

#include "_Spolecny/CVyxFunkce.h"

#include <cwchar>

namespace treelist {

namespace {

template <class T>
LParam AsLParam(T* record)
{
    return reinterpret_cast<LParam>(record);
}

// The control's compare hook of the sorted insertion by text: the caller's two-text compare
// function travels as the value.
int CompareTexts(WindowHandle, unsigned, const wchar_t* siblingText, const wchar_t* newText, LParam, LParam value)
{
    // The arguments are swapped on the way: the control passes the sibling first, while the
    // caller's function gets the new text first. Its result therefore describes the new item
    // relative to the sibling.
    const auto compare = reinterpret_cast<TreeListTextCompare>(value);
    return compare(newText, siblingText);
}

} // namespace

CTreeListCtrl::CTreeListCtrl() = default;

CTreeListCtrl::~CTreeListCtrl()
{
    // The site is reached through a plain pointer, so it must outlive this object or DestroyWindow
    // must be called earlier.
    DestroyWindow();
}

void CTreeListCtrl::DestroyWindow()
{
    if (m_hWnd && m_pSite)
        m_pSite->DestroyControl(m_hWnd);
    // Clearing the handle makes a second call, such as the one from the destructor, do nothing,
    // and turns later messages into 0.
    m_hWnd = 0;
}

LResult CTreeListCtrl::SendMessage(unsigned message, WParam wParam, LParam lParam) const
{
    if (m_hWnd == 0 || m_pSite == nullptr)
        return 0;
    return m_pSite->Send(m_hWnd, message, wParam, lParam);
}

bool CTreeListCtrl::CreateWindowAt(Dword style, const Rect& rect, TreeListDialogSite& parent, unsigned id)
{
    // The window class is registered on first need and reused afterwards. A failed registration
    // throws, whereas a failed window creation is reported by returning false, so callers have to
    // handle both.
    if (!parent.Classes().FindClass(TREELIST_CLASS_NAME) && TreeListRegisterClass(parent.Classes()) == 0)
        VYX_THROW("Nepodařilo se zaregistovat třídu TreeList");
    m_pSite = &parent;
    m_hWnd = parent.CreateControl(TREELIST_CLASS_NAME, style, 0, rect, id);
    return m_hWnd != 0;
}

bool CTreeListCtrl::CreateFromPlaceholder(Dword style, unsigned placeholderId, TreeListDialogSite& parent, unsigned id)
{
    // Creates the control over the area of an existing dialog control, which is only measured here
    // and not removed. The measured rectangle is in screen coordinates and a child window needs
    // client ones, so the client origin is subtracted: left 300 with the origin at 250 becomes 50.
    Rect rect = parent.ControlScreenRect(placeholderId);
    const Point origin = parent.ClientOriginOnScreen();
    rect.left -= origin.x;
    rect.right -= origin.x;
    rect.top -= origin.y;
    rect.bottom -= origin.y;
    // WS_VISIBLE is added here but not in Create, where the caller decides about it through the
    // style.
    return CreateWindowAt(style | WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rect, parent, id);
}

bool CTreeListCtrl::Create(Dword style, const Rect& rect, TreeListDialogSite& parent, unsigned id)
{
    return CreateWindowAt(style | WS_CHILD | WS_VSCROLL | WS_HSCROLL, rect, parent, id);
}

// --- tree-control members -------------------------------------------------------------

unsigned CTreeListCtrl::InsertItem(TvInsert& request) const
{
    // Returns the new item, or 0 when there is no window. The other insertion methods end here.
    return static_cast<unsigned>(SendMessage(TVM_INSERTITEMW, 0, AsLParam(&request)));
}

unsigned CTreeListCtrl::InsertItem(const wchar_t* text, unsigned parent, unsigned after) const
{
    TvInsert request;
    request.hParent = parent;
    request.hInsertAfter = after;
    request.item.mask = TVIF_TEXT;
    // The cast is there because the record's text field is not const.
    request.item.pszText = const_cast<wchar_t*>(text);
    return InsertItem(request);
}

bool CTreeListCtrl::DeleteItem(unsigned item) const
{
    return SendMessage(TVM_DELETEITEM, 0, item) != 0;
}

bool CTreeListCtrl::DeleteAllItems() const
{
    // Deleting the root stands for deleting the whole content, through the same message as a
    // single item.
    return SendMessage(TVM_DELETEITEM, 0, static_cast<LParam>(TVI_ROOT)) != 0;
}

bool CTreeListCtrl::SortChildrenCB(const TvSortCb& request) const
{
    return SendMessage(TVM_SORTCHILDRENCB, 0, AsLParam(&request)) != 0;
}

Dword CTreeListCtrl::GetExtendedStyle() const
{
    return static_cast<Dword>(SendMessage(TVM_GETEXTENDEDSTYLE));
}

unsigned CTreeListCtrl::GetNextItem(unsigned item, unsigned code) const
{
    return static_cast<unsigned>(SendMessage(TVM_GETNEXTITEM, code, item));
}

bool CTreeListCtrl::SetItem(TvItem& item) const
{
    return SendMessage(TVM_SETITEMW, 0, AsLParam(&item)) != 0;
}

bool CTreeListCtrl::GetItem(TvItem& item) const
{
    return SendMessage(TVM_GETITEMW, 0, AsLParam(&item)) != 0;
}

Dword CTreeListCtrl::GetItemState(unsigned item, Dword mask) const
{
    // The answer is masked again, so the result holds no bits other than those asked for.
    return static_cast<Dword>(SendMessage(TVM_GETITEMSTATE, item, mask)) & mask;
}

bool CTreeListCtrl::SelectItem(unsigned item) const
{
    return SendMessage(TVM_SELECTITEM, TVGN_CARET, item) != 0;
}

bool CTreeListCtrl::Expand(unsigned item, unsigned code) const
{
    return SendMessage(TVM_EXPAND, code, item) != 0;
}

unsigned CTreeListCtrl::GetCount() const
{
    return static_cast<unsigned>(SendMessage(TVM_GETCOUNT));
}

// --- own messages -----------------------------------------------------------------------

int CTreeListCtrl::InsertColumn(int col, const wchar_t* text, int format, int width) const
{
    // Optional parts are added to the mask only when given: a null text or a negative format
    // leaves that part out.
    LvColumn record;
    if (text) {
        record.mask |= LVCF_TEXT;
        record.pszText = const_cast<wchar_t*>(text);
        record.cchTextMax = 256;
    }
    if (format >= 0) {
        // The shading and owner-draw flags travel inside fmt along with the alignment, so their
        // mask bits are set as well. A format without them explicitly turns both off.
        record.mask |= LVCF_FMT | TLCF_SHADED | TLCF_OWNERDRAW;
        record.fmt = format;
    }
    // The sign of the width selects its meaning: 120 is a width of 120, while -3 is sent as a
    // weight of 3. Zero counts as a width.
    if (width >= 0) {
        record.mask |= LVCF_WIDTH;
        record.cx = width;
    } else {
        record.mask |= TLCF_WEIGHT;
        record.cx = -width;
    }
    return static_cast<int>(SendMessage(TLM_INSERTCOLUMN, static_cast<WParam>(col), AsLParam(&record)));
}

bool CTreeListCtrl::SetColumn(int col, const LvColumn& record) const
{
    return SendMessage(TLM_SETCOLUMN, static_cast<WParam>(col), AsLParam(&record)) != 0;
}

bool CTreeListCtrl::SetColumnShaded(int col, bool on) const
{
    LvColumn record;
    // The mask names the one flag to change and fmt carries its new value, so fmt 0 switches the
    // flag off and the column's other settings are not part of the request. SetColumnOwnerDraw and
    // SetColumnFixedWidth work the same way.
    record.mask = TLCF_SHADED;
    record.fmt = on ? static_cast<int>(TLCF_SHADED) : 0;
    return SetColumn(col, record);
}

bool CTreeListCtrl::SetColumnOwnerDraw(int col, bool on) const
{
    LvColumn record;
    record.mask = TLCF_OWNERDRAW;
    record.fmt = on ? static_cast<int>(TLCF_OWNERDRAW) : 0;
    return SetColumn(col, record);
}

bool CTreeListCtrl::SetColumnFixedWidth(int col, bool on, int width) const
{
    LvColumn record;
    record.mask = TLCF_FIXEDWIDTH;
    // A negative width is left out of the request, so the flag can be changed without giving a new
    // width.
    if (width >= 0) {
        record.mask |= LVCF_WIDTH;
        record.cx = width;
    }
    record.fmt = on ? static_cast<int>(TLCF_FIXEDWIDTH) : 0;
    return SetColumn(col, record);
}

bool CTreeListCtrl::SetColumn3Text(const wchar_t* text) const
{
    LvColumn record;
    record.mask = LVCF_TEXT;
    record.pszText = const_cast<wchar_t*>(text);
    // Works on column index 3 only. A null text is sent with length 0.
    record.cchTextMax = text ? static_cast<int>(std::wcslen(text)) : 0;
    return SetColumn(3, record);
}

bool CTreeListCtrl::SetColumnImage(int col, int image, int onRight) const
{
    // A nonzero header also proves that m_pSite is set, since SendMessage returns 0 without it.
    // That is why the pointer can be used below without a test of its own.
    const WindowHandle header = GetHeader();
    if (header == 0)
        return false;
    HdItem item;
    item.mask = HDI_FORMAT;
    // The present format is read first and only the picture bits are changed. Writing a fresh
    // format would lose the column's other format bits, such as its alignment.
    m_pSite->Send(header, HDM_GETITEMW, static_cast<WParam>(col), AsLParam(&item));
    // Values below -1 remove the image. -1 itself still sets the image flag and is sent as the
    // index.
    if (image < -1) {
        item.fmt &= ~HDF_IMAGE;
    } else {
        item.fmt |= HDF_IMAGE;
        item.mask |= HDI_IMAGE;
        item.iImage = image;
    }
    // Only the lowest bit of onRight counts, so 2 places the picture on the left just like 0. The
    // bit is written in both directions and does not keep its former value.
    if (onRight & 1)
        item.fmt |= HDF_BITMAP_ON_RIGHT;
    else
        item.fmt &= ~HDF_BITMAP_ON_RIGHT;
    return m_pSite->Send(header, HDM_SETITEMW, static_cast<WParam>(col), AsLParam(&item)) != 0;
}

bool CTreeListCtrl::SetColumnBitmap(int col, std::uintptr_t bitmap, int onRight) const
{
    const WindowHandle header = GetHeader();
    if (header == 0)
        return false;
    HdItem item;
    item.mask = HDI_FORMAT;
    m_pSite->Send(header, HDM_GETITEMW, static_cast<WParam>(col), AsLParam(&item));
    // A zero handle removes the bitmap flag; otherwise the handle is passed on to the header. The
    // format is read and written back as in SetColumnImage.
    if (bitmap == 0) {
        item.fmt &= ~HDF_BITMAP;
    } else {
        item.fmt |= HDF_BITMAP;
        item.mask |= HDI_BITMAP;
        item.hbm = bitmap;
    }
    if (onRight & 1)
        item.fmt |= HDF_BITMAP_ON_RIGHT;
    else
        item.fmt &= ~HDF_BITMAP_ON_RIGHT;
    return m_pSite->Send(header, HDM_SETITEMW, static_cast<WParam>(col), AsLParam(&item)) != 0;
}

WindowHandle CTreeListCtrl::GetHeader() const
{
    return static_cast<WindowHandle>(SendMessage(TLM_GETHEADER));
}

int CTreeListCtrl::GetColumnWidth(int col) const
{
    return static_cast<int>(SendMessage(TLM_GETCOLUMNWIDTH, static_cast<WParam>(col), 0));
}

LResult CTreeListCtrl::SetColumnWidth(int col, int width) const
{
    return SendMessage(TLM_SETCOLUMNWIDTH, static_cast<WParam>(col), width);
}

bool CTreeListCtrl::SetColumnEdit(int col, unsigned flags, const void* list) const
{
    // Packs the column into bits 11 to 16 and removes those bits from flags, so stray flags cannot
    // change the column. Six bits allow columns 0 to 63, and 64 would wrap to 0. Column 5 with no
    // flags gives 0x2808, as bit 8 is always added here. SetColumnEditPlain packs the same way
    // without adding it.
    const WParam packed = (static_cast<WParam>(col & 63) << 11) | 8 | (flags & ~(63u << 11));
    return SendMessage(TLM_SETCOLUMNEDIT, packed, reinterpret_cast<LParam>(list)) != 0;
}

bool CTreeListCtrl::SetColumnInput(int col, unsigned kind, int maxLength) const
{
    // The kind fills the low byte and the length sits above it. Multiplying keeps the sign of a
    // negative length: length 20 with kind 2 gives 0x1402, and length -1 with kind 0 gives -256.
    // The length goes through 16 bits, so values above 32767 do not survive.
    const LParam value = static_cast<LParam>(static_cast<std::int16_t>(maxLength)) * 256 | static_cast<LParam>(kind & 0xFF);
    return SendMessage(TLM_SETCOLUMNINPUT, static_cast<WParam>(col), value) != 0;
}

bool CTreeListCtrl::SetColumnEditPlain(int col, unsigned mode) const
{
    // Input settings are first put back to kind 0 and length -1, then the edit mode is sent
    // without a list. The returned value speaks for the second message only.
    SetColumnInput(col, 0, -1);
    const WParam packed = (static_cast<WParam>(col & 63) << 11) | (mode & ~(63u << 11));
    return SendMessage(TLM_SETCOLUMNEDIT, packed, 0) != 0;
}

Dword CTreeListCtrl::SetExtendedStyle(Dword bits) const
{
    return static_cast<Dword>(SendMessage(TVM_SETEXTENDEDSTYLE, 0, static_cast<LParam>(bits)));
}

bool CTreeListCtrl::SetCellTextCallback(unsigned item, int col) const
{
    // Stores the callback marker in place of a text, so the parent supplies the cell's text on
    // request. The column goes into cChildren, which TLIF_SUBITEM gives that meaning.
    TvItem request;
    request.mask = TLIF_SUBITEM | TVIF_TEXT;
    request.hItem = item;
    request.cChildren = col;
    request.pszText = LPSTR_TEXTCALLBACKW;
    request.cchTextMax = 256;
    return SetItem(request);
}

unsigned CTreeListCtrl::FindItem(TlFindItem& request) const
{
    // The search begins at the root. The record is passed by address and is not copied here, so it
    // must stay valid during the call.
    return static_cast<unsigned>(SendMessage(TLM_FINDITEM, TVI_ROOT, AsLParam(&request)));
}

unsigned CTreeListCtrl::FindItemByParam(LParam value) const
{
    TlFindItem request;
    request.mask = TVIF_PARAM | 0x10000000;
    request.lParam = value;
    return FindItem(request);
}

int CTreeListCtrl::GetItemRow(unsigned item) const
{
    return static_cast<int>(SendMessage(TLM_GETITEMROW, 0, item));
}

unsigned CTreeListCtrl::GetRowItem(int row) const
{
    return static_cast<unsigned>(SendMessage(TLM_GETROWITEM, 0, row));
}

LResult CTreeListCtrl::CountItems(TvItem& request) const
{
    return SendMessage(TLM_COUNTITEMS, 0, AsLParam(&request));
}

LResult CTreeListCtrl::SetStates(TvItem request) const
{
    // The request is a copy, so the added flag does not reach the caller's record. With
    // TLIF_SUBITEM always set, cChildren is taken as the column and must hold a sensible index.
    request.mask |= TLIF_SUBITEM;
    return SendMessage(TLM_SETSTATES, 0, AsLParam(&request));
}

LResult CTreeListCtrl::SetStates(unsigned item, Dword state, Dword stateMask, Dword targets, int col) const
{
    TvItem request;
    // targets adds further mask bits to the request, letting the caller choose which items the
    // change applies to.
    request.mask = TVIF_STATE | targets;
    request.hItem = item;
    request.state = state;
    request.stateMask = stateMask;
    request.cChildren = col;
    return SetStates(request);
}

int CTreeListCtrl::InsertRowItem(int row, const wchar_t* text, int image, int state, Dword stateMask) const
{
    // Inserts in front of the item now shown in that row. If the row has no item, the new one is
    // appended at the end of the root level, so the returned row can differ from the requested
    // one: asking for row 10 in a list of three adds it after the last root item.
    const unsigned before = GetRowItem(row);
    TvInsert request;
    if (before) {
        // With TLI_BEFORE, hParent holds the item to insert before and not a parent.
        request.hParent = before;
        request.hInsertAfter = TLI_BEFORE;
    } else {
        request.hParent = TVI_ROOT;
        request.hInsertAfter = TVI_LAST;
    }
    request.item.mask = TVIF_TEXT;
    request.item.pszText = const_cast<wchar_t*>(text);
    request.item.cchTextMax = 256;
    if (image >= 0) {
        // Both images are set together, so the picture does not change when the item is selected.
        request.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        request.item.iImage = image;
        request.item.iSelectedImage = image;
    }
    if (state >= 0) {
        request.item.mask |= TVIF_STATE;
        request.item.state = static_cast<Dword>(state);
        // Restricts which state bits a caller may touch; a negative state leaves the state out
        // altogether. SetRowItem uses the narrower 0x13, without the upper byte.
        request.item.stateMask = stateMask & 0xFF13;
    }
    const unsigned item = InsertItem(request);
    return GetItemRow(item);
}

LResult CTreeListCtrl::SetRowItem(int row, int col, const wchar_t* text, int image, int state, Dword stateMask) const
{
    const unsigned item = GetRowItem(row);
    // An empty row is not created here: the call returns 0 and changes nothing.
    if (item == 0)
        return 0;
    TvItem request;
    request.mask = TLIF_SUBITEM | TVIF_HANDLE;
    request.hItem = item;
    request.cChildren = col;
    if (text) {
        request.mask |= TVIF_TEXT;
        request.pszText = const_cast<wchar_t*>(text);
        request.cchTextMax = 256;
    }
    if (image >= 0) {
        request.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        request.iImage = image;
        request.iSelectedImage = image;
    }
    if (state >= 0) {
        request.mask |= TVIF_STATE;
        request.state = static_cast<Dword>(state);
        request.stateMask = stateMask & 0x13;
    }
    return SendMessage(TVM_SETITEMW, 0, AsLParam(&request));
}

LResult CTreeListCtrl::GetRowItemText(int row, wchar_t* buffer, int size, int col) const
{
    if (buffer == nullptr || size <= 0)
        return 0;
    // Terminated before the lookup, so the caller gets an empty string and not old content when
    // the row has no item. size counts characters, including the terminating zero.
    buffer[0] = 0;
    const unsigned item = GetRowItem(row);
    if (item == 0)
        return 0;
    TvItem request;
    request.mask = TLIF_SUBITEM | TVIF_TEXT;
    request.hItem = item;
    request.cChildren = col;
    request.pszText = buffer;
    request.cchTextMax = size;
    return SendMessage(TVM_GETITEMW, 0, AsLParam(&request));
}

unsigned CTreeListCtrl::InsertItemEx(Dword mask, const wchar_t* text, int image, int selectedImage, Dword state,
                                     Dword stateMask, LParam lParam, unsigned parent, unsigned after) const
{
    TvInsert request;
    request.hParent = parent;
    request.hInsertAfter = after;
    // The mask decides which of the arguments take effect; the others are copied into the record
    // but not announced.
    request.item.mask = mask;
    request.item.pszText = const_cast<wchar_t*>(text);
    request.item.iImage = image;
    request.item.iSelectedImage = selectedImage;
    request.item.state = state;
    request.item.stateMask = stateMask;
    request.item.lParam = lParam;
    return InsertItem(request);
}

unsigned CTreeListCtrl::InsertItemSorted(Dword mask, const wchar_t* text, int image, int selectedImage, Dword state,
                                         Dword stateMask, LParam lParam, unsigned parent,
                                         TreeListInsertCompare compare, LParam value) const
{
    TvInsert request;
    request.hParent = parent;
    // TLI_SORTCB lets the control find the position with the compare function. The fields change
    // roles for this: hItem carries the function, item.lParam the value handed to it, and
    // lParamAfter the parameter meant for the new item.
    request.hInsertAfter = TLI_SORTCB;
    request.item.mask = mask;
    request.item.hItem = reinterpret_cast<ItemHandle>(compare);
    request.item.pszText = const_cast<wchar_t*>(text);
    request.item.iImage = image;
    request.item.iSelectedImage = selectedImage;
    request.item.state = state;
    request.item.stateMask = stateMask;
    request.item.lParam = value;
    request.lParamAfter = lParam;
    return InsertItem(request);
}

unsigned CTreeListCtrl::InsertItemSortedParamAfter(Dword mask, const wchar_t* text, int image, int selectedImage,
                                                   Dword state, Dword stateMask, LParam lParam, unsigned parent,
                                                   TreeListInsertCompare compare, LParam value) const
{
    // item.lParam is taken by the compare value, so TVIF_PARAM is replaced by TLIF_PARAMAFTER and
    // the new item's own parameter is taken from lParamAfter.
    return InsertItemSorted((mask | TLIF_PARAMAFTER) & ~TVIF_PARAM, text, image, selectedImage, state, stateMask,
                            lParam, parent, compare, value);
}

unsigned CTreeListCtrl::InsertItemSortedByText(Dword mask, const wchar_t* text, int image, int selectedImage,
                                               Dword state, Dword stateMask, LParam lParam,
                                               TreeListTextCompare compare, unsigned parent) const
{
    Dword sortedMask = mask;
    // The same exchange as in InsertItemSortedParamAfter, but only if the caller asked for a
    // parameter; otherwise the mask stays unchanged.
    if (mask & TVIF_PARAM)
        sortedMask = (mask | TLIF_PARAMAFTER) & ~TVIF_PARAM;
    // CompareTexts is the function the control calls, and the caller's two-text function rides
    // along as its value.
    return InsertItemSorted(sortedMask, text, image, selectedImage, state, stateMask, lParam, parent, &CompareTexts,
                            reinterpret_cast<LParam>(compare));
}

ImageListHandle CTreeListCtrl::CreateDragImage(int col, unsigned item) const
{
    return static_cast<ImageListHandle>(SendMessage(TVM_CREATEDRAGIMAGE, static_cast<WParam>(col), item));
}

// --- walking --------------------------------------------------------------------------

bool CTreeListCtrl::ForEachItem(fceModifyItem& functor, unsigned start) const
{
    // Visits each item before its children and then goes on to its next sibling, so A with
    // children B and C, followed by D, gives A, B, C, D. A start item other than the root is
    // visited with its following siblings too, not just its own subtree. An empty tree returns
    // true.
    unsigned item = start == TVI_ROOT ? GetRootItem() : start;
    while (item) {
        // A false from the functor ends the walk at all levels. The children and the sibling are
        // read after the functor returns, so it must not delete the item it was given.
        if (!functor(item))
            return false;
        const unsigned child = GetChildItem(item);
        if (child && !ForEachItem(functor, child))
            return false;
        item = GetNextSiblingItem(item);
    }
    return true;
}

bool CTreeListCtrl::SetAllItemsState::operator()(unsigned item)
{
    TvItem request;
    request.mask = TLIF_SUBITEM | TVIF_HANDLE | TVIF_STATE;
    request.hItem = item;
    // Column 0, read as such because TLIF_SUBITEM is in the mask.
    request.cChildren = 0;
    request.state = m_state;
    request.stateMask = m_stateMask;
    // The result is ignored and true returned, so one item that refuses the change does not stop
    // the walk.
    m_pTree->SetItem(request);
    return true;
}

} // namespace treelist
