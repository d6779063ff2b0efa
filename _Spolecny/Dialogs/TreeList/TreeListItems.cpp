// The tree-list item store: inserting items (with the special and the sorted positions) and
// deleting them with their notices to the parent.
#include "TreeListInput.h"
#include "TreeListStore.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <utility>

namespace treelist {

// ---------------------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------------------
bool TreeListStoreText(wchar_t*& pText, std::uint16_t& uLength, const wchar_t* text)
{
    // A null text counts as empty, and a longer text is cut at TL_MAX_TEXT characters. Even an
    // empty text ends up with a one-character buffer, so pText is non-null after every success.
    const std::size_t n = std::min(text ? std::wcslen(text) : 0, TL_MAX_TEXT);
    // uLength doubles as the known capacity of the buffer. After a text of 10 characters is
    // replaced by one of 3, storing 5 allocates again, although the block would have held them.
    if (pText == nullptr || n > uLength) {
        auto* buffer = static_cast<wchar_t*>(TreeListAlloc((n + 1) * sizeof(wchar_t)));
        // Nothing has been changed yet, so on failure the caller keeps its old text and length.
        if (buffer == nullptr)
            return false;
        TreeListFree(pText);
        pText = buffer;
    }
    // memmove rather than memcpy, because the source may lie inside the buffer that is being
    // written.
    if (n)
        std::memmove(pText, text, n * sizeof(wchar_t));
    pText[n] = 0;
    uLength = static_cast<std::uint16_t>(n);
    return true;
}

void TreeListFreeText(wchar_t*& pText, std::uint16_t& uLength)
{
    TreeListFree(pText);
    pText = nullptr;
    uLength = 0;
}

// Orders by character code with only A to Z folded, so accented letters keep their code order and
// their case. A null text equals an empty one. A shorter text sorts before its extension: for "Ab"
// and "abc" the third step compares 0 with 'c' and answers -1.
int TreeListCompareNoCase(const wchar_t* a, const wchar_t* b)
{
    if (a == nullptr)
        a = L"";
    if (b == nullptr)
        b = L"";
    for (;; ++a, ++b) {
        auto ca = static_cast<std::uint32_t>(*a);
        auto cb = static_cast<std::uint32_t>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

// Fetches the text of h as a copy, because the buffers that callback answers arrive in are reused
// by later requests. It may send a notice, so record pointers taken before the call are stale
// afterwards. False means that h is not live, or was gone after the notice; callbackAsEmpty avoids
// the notice altogether.
bool TreeListTextForCompare(TreeListData* pData, unsigned h, bool secondBuffer, bool callbackAsEmpty, std::wstring& text)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return false;
    if (item->bCallback & TLCB_TEXT) {
        if (callbackAsEmpty) {
            text.clear();
            return true;
        }
        const wchar_t* answer = nullptr;
        unsigned length = 0;
        if (!TreeListCallbackItem(pData, h, TVIF_TEXT, secondBuffer, &answer, &length))
            return false;
        text.assign(answer ? answer : L"", answer ? length : 0);
        return true;
    }
    text.assign(item->pText ? item->pText : L"", item->pText ? item->uTextLength : 0);
    return true;
}

// An item without a row has nothing on screen, so neither a redraw nor a queue entry is made for
// it.
void TreeListRedrawItemCell(TreeListData* pData, unsigned h, unsigned column, bool deferred)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr || item->uRow == 0)
        return;
    if (deferred)
        TreeListQueueOp(pData, TLOP_REDRAWCELL, h, column);
    else
        TreeListRedrawCell(pData, h, column);
}

// h is the displayed item from which rows are rebuilt, 0 meaning from the top. In deferred mode it
// waits in the queue, which is why ForgetHandle has to correct queued entries when an item goes.
void TreeListRebuildRowsOrQueue(TreeListData* pData, unsigned h, bool deferred)
{
    if (deferred)
        TreeListQueueOp(pData, TLOP_REBUILDROWS, h, 0);
    else
        TreeListRebuildRows(pData, h);
}

// ---------------------------------------------------------------------------------------
// Insertion
// ---------------------------------------------------------------------------------------
namespace {

// Grows the item table, the row list and the cell tables to the next bound; all or nothing.
bool GrowTables(TreeListData* pData)
{
    const unsigned oldSize = pData->uItemTableSize;
    // Growth is by half plus 64, so an empty table goes to 64, then 160, then 304 items. The
    // arrays get one entry more, because handles start at 1 and entry 0 stands for no item.
    const unsigned newSize = oldSize + 64 + oldSize / 2;
    const unsigned cellTables = pData->uColumnCount > 1 ? pData->uColumnCount - 1 : 0;

    auto* items = static_cast<TreeListItem**>(TreeListAlloc((newSize + 1) * sizeof(TreeListItem*)));
    auto* rows = static_cast<unsigned*>(TreeListAlloc((newSize + 1) * sizeof(unsigned)));
    TreeListCell** cells[TL_MAX_COLUMNS - 1] = {};
    // All new blocks are obtained before any old one is released. A failure at any point can
    // therefore drop the new blocks and leave the store exactly as it was.
    bool ok = items != nullptr && rows != nullptr;
    for (unsigned c = 0; ok && c < cellTables; ++c) {
        cells[c] = static_cast<TreeListCell**>(TreeListAlloc((newSize + 1) * sizeof(TreeListCell*)));
        ok = cells[c] != nullptr;
    }
    if (!ok) {
        TreeListFree(items);
        TreeListFree(rows);
        for (auto* table : cells)
            TreeListFree(table);
        return false;
    }

    // Every table holds entries 0..uItemTableSize.
    if (pData->ppItems)
        std::memcpy(items, pData->ppItems, (oldSize + 1) * sizeof(TreeListItem*));
    // Only the old entries are copied. The rest stay zero from the allocation, which is what marks
    // their handles as free.
    if (pData->pRowItems)
        std::memcpy(rows, pData->pRowItems, (oldSize + 1) * sizeof(unsigned));
    TreeListFree(pData->ppItems);
    TreeListFree(pData->pRowItems);
    pData->ppItems = items;
    pData->pRowItems = rows;
    for (unsigned c = 0; c < cellTables; ++c) {
        if (pData->appCells[c])
            std::memcpy(cells[c], pData->appCells[c], (oldSize + 1) * sizeof(TreeListCell*));
        TreeListFree(pData->appCells[c]);
        pData->appCells[c] = cells[c];
    }
    pData->uItemTableSize = newSize;
    return true;
}

// Links the unlinked item h under parent p after sibling prev (0 = as the first child).
void LinkAfter(TreeListData* pData, unsigned h, unsigned p, unsigned prev)
{
    // first and last refer to the head and tail fields of the parent, or of the root list for
    // parent 0, so one piece of code serves both. Inserting h after A in the list A, B takes B as
    // next, then sets A's next and B's previous to h and leaves head and tail alone. In an empty
    // list both head and tail become h.
    TreeListItem* item = pData->ppItems[h];
    unsigned& first = TreeListFirstChildRef(pData, p);
    unsigned& last = TreeListLastChildRef(pData, p);
    // Read before the links change: for a first child, the old head is overwritten a few lines
    // below.
    const unsigned next = prev ? pData->ppItems[prev]->uNextItem : first;
    item->uPrevItem = prev;
    item->uNextItem = next;
    if (prev)
        pData->ppItems[prev]->uNextItem = h;
    else
        first = h;
    if (next)
        pData->ppItems[next]->uPrevItem = h;
    else
        last = h;
}

// The children of parent p in order.
std::vector<unsigned> Children(const TreeListData* pData, unsigned p)
{
    // A snapshot in an array, as the binary search needs access by index and the linked list
    // offers none.
    std::vector<unsigned> list;
    unsigned h = p ? pData->ppItems[p]->uFirstChild : pData->uFirstRoot;
    while (h) {
        list.push_back(h);
        h = pData->ppItems[h]->uNextItem;
    }
    return list;
}

// The text of the new (not yet stored) item for a sorted insertion.
std::wstring NewItemText(TreeListData* pData, unsigned h, TreeListItem* item, bool callbackAsEmpty)
{
    if (!(item->bCallback & TLCB_TEXT))
        return std::wstring(item->pText ? item->pText : L"", item->pText ? item->uTextLength : 0);
    if (callbackAsEmpty)
        return std::wstring();
    // The new item is not in the item table yet, so TreeListCallbackItem could not find it by its
    // handle. The request is therefore built here from the record itself.
    NmTvDispInfo record;
    record.hdr.code = TVN_GETDISPINFOW;
    record.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    record.item.hItem = h;
    record.item.state = item->uState;
    record.item.stateMask = 0xFFFFFFFF;
    record.item.lParam = item->lParam;
    record.item.iImage = -1;
    record.item.iSelectedImage = -1;
    record.item.cChildren = -1;
    pData->szText2[0] = 0;
    pData->szText2[TL_TEXT_BUFFER - 1] = 0;
    record.item.pszText = pData->szText2;
    // One character less than the buffer is offered and the last one is set to 0 before and after
    // the notice, so an answer that fills the whole buffer still ends inside it.
    record.item.cchTextMax = TL_TEXT_BUFFER - 1;
    TreeListNotify(pData, record.hdr);
    pData->szText2[TL_TEXT_BUFFER - 1] = 0;
    // The parent may have pointed pszText at a string of its own instead of filling the buffer, so
    // the answer is read through the record and copied at once.
    const wchar_t* answer = record.item.pszText;
    if (answer == nullptr || answer == LPSTR_TEXTCALLBACKW)
        return std::wstring();
    return std::wstring(answer, std::min(std::wcslen(answer), TL_MAX_TEXT));
}

// Binary search among the siblings: the index before which the new item goes. compare
// answers < 0 when the new item belongs before the sibling, 0 for equal, > 0 after it.
template <class Compare>
std::size_t SearchPosition(const std::vector<unsigned>& siblings, Compare compare)
{
    // The siblings must already be in the order that compare uses. For b, d, f and a new e: the
    // middle is d, e goes after it, so start = 2 and count = 1; then f is compared, e goes before
    // it, count = 0 and the result is 2.
    std::size_t start = 0;
    std::size_t count = siblings.size();
    while (count > 0) {
        const std::size_t half = count / 2;
        const std::size_t middle = start + half;
        const int answer = compare(siblings[middle]);
        // An equal sibling ends the search, and the new item goes directly before it. Among
        // several equal ones, this is whichever the halving met first.
        if (answer == 0)
            return middle;
        if (answer < 0) {
            count = half;
        } else {
            start = middle + 1;
            count -= half + 1;
        }
    }
    return start;
}

// Where a new row starts to differ after item h was linked; rebuilds or queues.
void RowsAfterInsert(TreeListData* pData, unsigned h, bool deferred)
{
    const TreeListItem* item = pData->ppItems[h];
    // The rows above the new item are unaffected, so the rebuild can start at the nearest
    // displayed item before it: the previous sibling, or the parent for a first child. Without
    // either, the item is the first root and everything is rebuilt.
    unsigned start = item->uPrevItem ? item->uPrevItem : item->uParent;
    if (start == 0) {
        TreeListRebuildRowsOrQueue(pData, 0, deferred);
        return;
    }
    const bool hiddenRows = (pData->dwExStyle & TLX_HIDDENROWS) != 0;
    bool sibling = item->uPrevItem != 0;
    for (;;) {
        const TreeListItem* s = pData->ppItems[start];
        if (s->uRow != 0) {
            TreeListRebuildRowsOrQueue(pData, start, deferred);
            return;
        }
        if (!hiddenRows || !sibling || !(s->uState & TLIS_HIDDEN))
            return;  // a sibling that is neither hidden nor displayed, or a parent not displayed
        // With TLX_HIDDENROWS a hidden sibling has no row of its own, so the walk goes back over
        // it. For roots A, H1, H2 and the new item, with H1 and H2 hidden, the rebuild starts at
        // A.
        if (s->uPrevItem) {
            start = s->uPrevItem;
        } else if (s->uParent) {
            start = s->uParent;
            // Once the walk has climbed to the parent, being hidden no longer excuses a missing
            // row: a parent that is not displayed shows no children, and the next round returns.
            sibling = false;
        } else {
            TreeListRebuildRowsOrQueue(pData, 0, deferred);
            return;
        }
    }
}

} // namespace

LResult TreeListInsertItem(TreeListData* pData, TvInsert* request)
{
    // bChangesLocked is set while a sort or a sorted insertion calls out, so an insertion
    // attempted from such a call is refused.
    if (request == nullptr || pData->bChangesLocked)
        return 0;
    const Dword mask = request->item.mask;
    const bool deferred = (mask & TLIF_DEFERRED) != 0;
    const auto after = static_cast<std::uint32_t>(request->hInsertAfter);
    auto parent = static_cast<std::uint32_t>(request->hParent);
    if (parent == TVI_ROOT)
        parent = 0;
    if (parent != 0 && !TreeListIsLive(pData, parent))
        return 0;

    // The parent the item really gets: the root list, or the sibling's parent for the
    // positions next to an item.
    unsigned effectiveParent = parent;
    if (after == TVI_ROOT)
        effectiveParent = 0;
    else if (after == TLI_AFTER || after == TLI_BEFORE)
        effectiveParent = parent ? pData->ppItems[parent]->uParent : 0;

    // Besides making room, this guarantees that at least one handle is free, without which the
    // search for a handle below would not end.
    if (pData->uItemCount >= pData->uItemTableSize && !GrowTables(pData))
        return 0;

    // The owner's extra bytes directly follow the record in the same block. They stay zeroed, as
    // only the record is constructed.
    void* block = TreeListAlloc(sizeof(TreeListItem) + pData->uExtraBytes);
    if (block == nullptr)
        return 0;
    auto* item = new (block) TreeListItem();
    unsigned h = pData->uLastHandle;
    // The search continues after the handle given last and wraps to 1 behind the table end, so a
    // freed handle is not normally given out again at once. With a table of 64 and last handle 64,
    // handle 1 is tried first.
    do {
        h = h >= pData->uItemTableSize ? 1 : h + 1;
    } while (pData->ppItems[h] != nullptr);

    // Selection and expansion asked for with the deferred bit are applied later.
    Dword keptState = 0;
    if ((mask & TVIF_STATE) && deferred) {
        keptState = request->item.state & request->item.stateMask & 0xA2;
        // The mask in the caller's own structure is narrowed, so that the state taken over below
        // lacks these bits.
        request->item.stateMask &= ~Dword(0xA2);
    }

    if (mask & TVIF_STATE)
        item->uState = request->item.state & request->item.stateMask;
    else if ((pData->dwStyle & TVS_CHECKBOXES) && !(pData->dwExStyle & TLX_CHECKZERO))
        item->uState = 0x1000;
    if (mask & TVIF_PARAM)
        item->lParam = request->item.lParam;
    if (after == TLI_SORTCB && (mask & TLIF_PARAMAFTER))
        item->lParam = request->lParamAfter;
    if (mask & TVIF_IMAGE) {
        item->iImage = request->item.iImage;
        // -1 means that the parent is asked for the image when it is needed. -2 is stored like an
        // index but does not set the flag for drawing an image.
        if (item->iImage == -1)
            item->bCallback |= TLCB_IMAGE;
        if (pData->hNormalImages && item->iImage != -2)
            item->bFlags |= TLF_DRAWIMAGE;
    }
    if (mask & TVIF_SELECTEDIMAGE) {
        item->iSelectedImage = request->item.iSelectedImage;
        if (item->iSelectedImage == -1)
            item->bCallback |= TLCB_SELECTEDIMAGE;
    }
    if (mask & TVIF_CHILDREN) {
        // -1 asks the parent, 0 and 1 are fixed answers, and other values, like a missing mask
        // bit, leave it to the control: TLF_CHILDRENAUTO makes the item count as having children
        // once one is inserted under it.
        switch (request->item.cChildren) {
        case -1: item->bCallback |= TLCB_CHILDREN; break;
        case 0: break;
        case 1: item->bFlags |= TLF_HASCHILDREN; break;
        default: item->bFlags |= TLF_CHILDRENAUTO; break;
        }
    } else {
        item->bFlags |= TLF_CHILDRENAUTO;
    }
    if (pData->dwStyle & TVS_SINGLEEXPAND)
        item->uState &= ~TVIS_EXPANDED;
    if ((mask & TVIF_TEXT) && request->item.pszText == LPSTR_TEXTCALLBACKW) {
        item->bCallback |= TLCB_TEXT;
    } else if ((mask & TVIF_TEXT) && request->item.pszText && request->item.pszText[0]) {
        // The record is not linked anywhere yet, so freeing its block undoes the insertion. A
        // table that has grown stays grown.
        if (!TreeListStoreText(item->pText, item->uTextLength, request->item.pszText)) {
            TreeListFree(block);
            return 0;
        }
    }

    item->uParent = effectiveParent;
    bool parentHadChildren = false;
    if (effectiveParent) {
        TreeListItem* p = pData->ppItems[effectiveParent];
        item->uLevel = static_cast<std::uint16_t>(p->uLevel + 1);
        // Noted before linking, because afterwards the parent has a child in any case. The row
        // update below needs to know whether this is its first one.
        parentHadChildren = p->uFirstChild != 0;
        if (p->bFlags & TLF_CHILDRENAUTO)
            p->bFlags |= TLF_HASCHILDREN;
    }

    // Find the sibling after which the item goes (0 = first).
    const unsigned firstSibling = TreeListFirstChildRef(pData, effectiveParent);
    const unsigned lastSibling = TreeListLastChildRef(pData, effectiveParent);
    // Appending is the fallback: an unknown position code, a dead handle, or an item under another
    // parent leaves prev at the last sibling.
    unsigned prev = lastSibling;
    if (firstSibling == 0) {
        prev = 0;
    } else if (after == TVI_ROOT || after == TVI_LAST) {
        prev = lastSibling;
    } else if (after == TVI_FIRST) {
        prev = 0;
    } else if (after == TLI_AFTER) {
        // For TLI_AFTER and TLI_BEFORE, parent holds the neighbouring item, not the parent.
        // Without one, the new item goes to the end or the start of the root list.
        prev = parent ? parent : lastSibling;
    } else if (after == TLI_BEFORE) {
        prev = parent ? pData->ppItems[parent]->uPrevItem : 0;
    } else if (after == TVI_SORT || after == TLI_SORTCB) {
        const std::vector<unsigned> siblings = Children(pData, effectiveParent);
        // The comparisons may call the parent with csLock released. This lock refuses insertions
        // and deletions meanwhile, so the sibling list and the chosen free handle h stay valid
        // until the search is over.
        TreeListChangesLock changes(pData);
        const bool callbackAsEmpty = deferred;
        // Fetched once and copied, so the whole search compares against the same text. A deferred
        // insertion sends no notice and takes a callback text as empty.
        std::wstring newText = NewItemText(pData, h, item, callbackAsEmpty);
        std::size_t position = 0;
        if (after == TVI_SORT) {
            std::wstring siblingText;
            position = SearchPosition(siblings, [&](unsigned s) {
                if (!TreeListTextForCompare(pData, s, false, callbackAsEmpty, siblingText))
                    siblingText.clear();
                return TreeListCompareNoCase(newText.c_str(), siblingText.c_str());
            });
        } else {
            // For TLI_SORTCB the hItem field carries the comparison function, and item.lParam is
            // the value handed to it. That is why the item's own lParam can come separately from
            // lParamAfter.
            auto compare = reinterpret_cast<TreeListInsertCompare>(request->item.hItem);
            const LParam value = request->item.lParam;
            std::wstring siblingText;
            position = SearchPosition(siblings, [&](unsigned s) {
                // Without a comparison function each answer is 1, which moves the search to the
                // end and appends the item.
                const TreeListItem* sibling = TreeListLookup(pData, s);
                if (compare == nullptr || sibling == nullptr)
                    return 1;
                const bool callback = (sibling->bCallback & TLCB_TEXT) != 0;
                const LParam siblingParam = sibling->lParam;
                const wchar_t* textArgument = nullptr;
                // In a deferred insertion the function gets a null text for a sibling whose text
                // only the parent knows.
                if (!(callback && callbackAsEmpty)) {
                    if (!TreeListTextForCompare(pData, s, false, false, siblingText))
                        siblingText.clear();
                    textArgument = siblingText.c_str();
                }
                // The comparison is foreign code, so every level of the lock is given up for it
                // and the same number taken again. The values it needs were copied from the
                // sibling before that.
                const unsigned levels = pData->csLock.LeaveAll();
                const int answer = compare(pData->hWnd, s, textArgument, newText.c_str(), siblingParam, value);
                pData->csLock.EnterLevels(levels);
                return answer;
            });
        }
        // The siblings stay (changes were refused), though a sort may have reordered them.
        prev = position == 0 ? 0 : siblings[position - 1];
    } else if (after >= TLI_NTHCHILD && after < TLI_NTHCHILD + 0x100000) {
        // n is the number of siblings to pass. n = 0 makes the item the first child, n = 2 puts it
        // after the second, and an n beyond the last sibling appends it.
        std::size_t n = after - TLI_NTHCHILD;
        prev = 0;
        for (unsigned s = firstSibling; s && n > 0; s = pData->ppItems[s]->uNextItem, --n)
            prev = s;
    } else if (TreeListIsLive(pData, after) && pData->ppItems[after]->uParent == effectiveParent) {
        prev = after;
    }

    // The selection itself comes last, as by TVM_SELECTITEM, which counts and reports it.
    const bool select = (item->uState & TVIS_SELECTED) != 0;
    item->uState &= ~TVIS_SELECTED;

    pData->ppItems[h] = item;
    pData->uLastHandle = h;
    item->uSerial = ++pData->uLastSerial;
    const std::uint32_t serial = item->uSerial;
    ++pData->uItemCount;
    LinkAfter(pData, h, effectiveParent, prev);

    // The state bits go in the low half of the value and the mask of the bits to change in the
    // high half.
    if (keptState)
        TreeListQueueOp(pData, TLOP_SETSTATENOEXPAND, h, keptState | (Dword(0xA2) << 16));

    // Under a collapsed parent that already had children, nothing visible changes. A first child
    // does matter even when collapsed, because the parent's own row may now look different.
    if (effectiveParent == 0 || !parentHadChildren ||
        (pData->ppItems[effectiveParent]->uState & TVIS_EXPANDED))
        RowsAfterInsert(pData, h, deferred);

    // The rows may have asked the parent (widening column 0), which may have deleted it.
    if (select && TreeListLookupSame(pData, h, serial) != nullptr)
        TreeListSelect(pData, h, 0, 0);
    return static_cast<LResult>(h);
}

// ---------------------------------------------------------------------------------------
// Deletion
// ---------------------------------------------------------------------------------------
namespace {

// Items whose notices are being sent: a nested deletion of such an item (the parent
// deletes it again while it handles a notice) finishes it without repeating a notice.
struct NoticeInFlight {
    const TreeListData* pData;
    unsigned h;
    // Tells the item apart from a later one that was given the same handle.
    std::uint32_t serial;
    bool bSelectionSent;
    bool bDeleteSent;
};
// Used as a stack. A nested deletion sent from within a notice runs on the same thread, so it
// finds the marks of the deletions around it here.
thread_local std::vector<NoticeInFlight> t_noticesInFlight;

const NoticeInFlight* FindNotice(const TreeListData* pData, unsigned h, std::uint32_t serial)
{
    for (const NoticeInFlight& n : t_noticesInFlight)
        if (n.pData == pData && n.h == h && n.serial == serial)
            return &n;
    return nullptr;
}

class NoticeMark {
public:
    NoticeMark(const TreeListData* pData, unsigned h, std::uint32_t serial) : m_index(t_noticesInFlight.size())
    {
        t_noticesInFlight.push_back({pData, h, serial, false, false});
    }
    ~NoticeMark() { t_noticesInFlight.pop_back(); }
    NoticeMark(const NoticeMark&) = delete;
    NoticeMark& operator=(const NoticeMark&) = delete;
    // Goes through the index each time, as marks of nested deletions may make the vector move its
    // elements. Marks must end in reverse order of their start, which their scopes ensure.
    NoticeInFlight& operator*() { return t_noticesInFlight[m_index]; }

private:
    std::size_t m_index;
};

// Deletes the children of h, the current last child first; false when h is gone.
bool DeleteChildren(TreeListData* pData, unsigned h, unsigned mode)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return false;
    const std::uint32_t serial = item->uSerial;
    for (;;) {
        item = TreeListLookupSame(pData, h, serial);
        if (item == nullptr)
            return false;
        // Read anew in each round, because the notices of a deletion let the parent add or remove
        // children.
        const unsigned child = item->uLastChild;
        if (child == 0)
            return true;
        // Only the deferred bit is passed on. The rows bit is left out so that the caller rebuilds
        // the rows once instead of once per child.
        TreeListDeleteItem(pData, child, mode & 4);
        item = TreeListLookupSame(pData, h, serial);
        if (item != nullptr && item->uLastChild == child)
            return true;  // the child could not be deleted (refused meanwhile)
    }
}

// Forgets every reference the control keeps to the deleted handle h.
void ForgetHandle(TreeListData* pData, unsigned h)
{
    // Handles are reused, so any reference left behind would silently mean the next item that gets
    // h. This runs while the item is still in the table.
    if (pData->uFocusItem == h) {
        pData->uFocusItem = 0;
        pData->uFocusColumn = 0;
    }
    if (pData->uHighlightItem == h) {
        pData->uHighlightItem = 0;
        pData->uHighlightColumn = 0;
    }
    if (pData->uInsertMarkItem == h)
        pData->uInsertMarkItem = 0;
    if (pData->uCheckedItem == h)
        pData->uCheckedItem = 0;
    if (pData->uMarkItem == h) {
        pData->uMarkItem = 0;
        pData->uMarkColumn = 0;
    }
    if (pData->uAnchorItem == h)
        pData->uAnchorItem = 0;
    if (pData->uHotItem == h)
        pData->uHotItem = 0;
    if (pData->uDropItem == h)
        pData->uDropItem = 0;
    if (pData->uPressedItem == h) {
        pData->uPressedItem = 0;
        pData->uPressedColumn = 0;
    }
    if (pData->uDownItem == h) {
        pData->uDownItem = 0;
        pData->uDownColumn = 0;
    }
    // Its tooltip goes with it: kept, it would be taken for the next item of this handle's.
    if (pData->uTipItem == h)
        TreeListCloseToolTip(pData);
    if (pData->uDragItem == h)
        TreeListAbandonDrag(pData);
    // Queued work on it: a selection or expansion would reach the next item of this handle.
    for (TreeListOp* op = pData->pOpFirst; op; op = op->pNext) {
        // An entry is disabled in place by type 0 and stays linked, so the chain of the queue is
        // not disturbed. Note that TLOP_EXPAND carries its handle in b, the others in a.
        switch (op->uType) {
        case TLOP_SETSTATE:
        case TLOP_SETSTATENOEXPAND:
        case TLOP_REDRAWCELL:
        case TLOP_REDRAWROW:
            if (op->a == h)
                op->uType = 0;
            break;
        case TLOP_EXPAND:
            if (op->b == h)
                op->uType = 0;
            break;
        // The rows still need their rebuild, so this entry is kept and merely starts from the top.
        case TLOP_REBUILDROWS:
            if (op->a == h)
                op->a = 0;
            break;
        default:
            break;
        }
    }
}

// Keeps the vertical position within the rows after a deletion.
void ClampTopRow(TreeListData* pData, bool deferred)
{
    // Computed signed and wide, since the difference can be negative. With 20 rows and 8 full ones
    // the limit is 13, so a position of 15 becomes 13; with 5 rows and 8 full ones the limit is -2
    // and the position becomes 0.
    const long long limit = static_cast<long long>(pData->uRowCount) - pData->uFullRows + 1;
    const auto top = static_cast<unsigned>(std::max(0LL, std::min<long long>(pData->uTopRow, limit)));
    if (top == pData->uTopRow)
        return;
    if (deferred) {
        // The position is corrected at once, so that code running before the queue does not work
        // with a row beyond the limit.
        pData->uTopRow = top;
        TreeListQueueOp(pData, TLOP_SCROLLY, 0, top);
        TreeListQueueOp(pData, TLOP_REDRAWROWS, 0, 0);
    } else {
        TreeListSetScrollY(pData, top, 9);
        TreeListRedrawRows(pData);
    }
}

} // namespace

LResult TreeListDeleteItem(TreeListData* pData, unsigned h, unsigned mode)
{
    if (pData->bChangesLocked || !TreeListIsLive(pData, h))
        return 0;
    const bool deferred = (mode & 4) != 0;
    // Looked up after every notice by handle and number: a parent that rebuilds its rows in a
    // notice may give this handle to a new item, which must not go in this one's place.
    const std::uint32_t serial = pData->ppItems[h]->uSerial;
    auto same = [&] { return TreeListLookupSame(pData, h, serial) != nullptr; };

    if (mode & 2) {
        // Mode bit 2 empties the item but keeps it. An item without children answers 0.
        if (pData->ppItems[h]->uFirstChild == 0)
            return 0;
        if (!DeleteChildren(pData, h, mode & 4))
            return 0;
        if (pData->ppItems[h]->uRow != 0)
            TreeListRebuildRowsOrQueue(pData, h, deferred);
        return 1;
    }

    // Children go first, so their notices come before that of h. If the parent deleted h itself
    // during one of them, the work is already done and 0 is returned.
    if (!DeleteChildren(pData, h, mode & 4))
        return 0;

    if (pData->uEditItem == h) {
        // The edited item goes: the edit ends as cancelled, as when its column goes. Left
        // open, what is typed would go to the item that gets this handle next.
        if (deferred) {
            pData->uEditItem = 0;
            pData->uEditColumn = 0;
            pData->bEditTextFromParent = 0;
            if (pData->hEdit)
                pData->pSystem->ShowChild(pData->hEdit, false);
        } else {
            TreeListEndEdit(pData, true);
            if (!same())
                return 0;
        }
    }

    {
        const NoticeInFlight* outer = FindNotice(pData, h, serial);
        // The flags are copied before the new mark is pushed, since pushing may move the elements
        // that outer points to.
        const bool selectionSent = outer && outer->bSelectionSent;
        const bool deleteSent = outer && outer->bDeleteSent;
        NoticeMark mark(pData, h, serial);
        (*mark).bSelectionSent = selectionSent;
        (*mark).bDeleteSent = deleteSent;
        TreeListItem* item = pData->ppItems[h];
        if (!deferred) {
            if ((item->uState & TVIS_SELECTED) && !selectionSent) {
                // Cleared before the notice, so a parent that asks for the focus while handling it
                // is not given the item that is going.
                if (pData->uFocusItem == h) {
                    pData->uFocusItem = 0;
                    pData->uFocusColumn = 0;
                }
                NmTreeView record;
                record.action = 0;
                TreeListFillNoticeItem(pData, record.itemOld, h, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TLIF_SUBITEM);
                record.itemOld.state &= ~TVIS_SELECTED;
                record.itemOld.cChildren = 0;
                record.itemNew.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TLIF_SUBITEM;
                (*mark).bSelectionSent = true;
                TreeListNotifyTreePlain(pData, TVN_SELCHANGEDW, record);
                if (!same())
                    return 0;
            }
            // Both flags are set before sending, so a nested deletion repeats neither notice, and
            // no selection notice can follow the delete notice.
            if (!deleteSent) {
                NmTreeView record;
                TreeListFillNoticeItem(pData, record.itemOld, h, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
                record.itemNew.state = record.itemOld.state;
                (*mark).bSelectionSent = true;
                (*mark).bDeleteSent = true;
                TreeListNotifyTreePlain(pData, TVN_DELETEITEMW, record);
            }
        } else if ((item->uState & TVIS_SELECTED) && !outer) {
            // A deferred deletion sends no notice here. The lParam travels with the queue entry
            // because the record is freed long before the queue runs.
            TreeListQueueOp(pData, TLOP_SELCHANGED, h, static_cast<std::uint64_t>(item->lParam));
        }
        // A nested deletion may have removed the item completely. Going on would unlink it twice
        // or hit a new item with its handle.
        if (!same())
            return 0;
        // Children the parent added meanwhile go with it.
        if (!DeleteChildren(pData, h, mode & 4))
            return 0;
    }

    TreeListItem* item = pData->ppItems[h];
    ForgetHandle(pData, h);

    // The neighbours are read only now, as the notices above may have changed them.
    const unsigned parent = item->uParent;
    const unsigned prev = item->uPrevItem;
    const unsigned next = item->uNextItem;
    const bool displayed = item->uRow != 0;
    if (prev)
        pData->ppItems[prev]->uNextItem = next;
    else
        TreeListFirstChildRef(pData, parent) = next;
    if (next)
        pData->ppItems[next]->uPrevItem = prev;
    else
        TreeListLastChildRef(pData, parent) = prev;
    if (parent && pData->ppItems[parent]->uFirstChild == 0)
        pData->ppItems[parent]->bFlags &= ~TLF_HASCHILDREN;

    // Column 0 keeps its text in the item record. The cells of column c are in table c - 1, and
    // each is freed together with its text.
    for (unsigned c = 1; c < pData->uColumnCount && c < TL_MAX_COLUMNS; ++c) {
        TreeListCell** table = pData->appCells[c - 1];
        if (table && table[h]) {
            TreeListFree(table[h]->pText);
            TreeListFree(table[h]);
            table[h] = nullptr;
        }
    }
    // Frees the handle. The record itself lives on a little, as its state is still needed for the
    // selected count.
    pData->ppItems[h] = nullptr;
    TreeListFree(item->pText);
    item->pText = nullptr;

    if (mode & 1) {
        // The rebuild starts at the previous sibling if it has a row, otherwise from the top. An
        // only child changes its parent's row, and a last remaining root empties the list. Without
        // bit 1 the caller takes care of the rows.
        if (prev || next) {
            if (displayed) {
                const TreeListItem* p = prev ? pData->ppItems[prev] : nullptr;
                TreeListRebuildRowsOrQueue(pData, p && p->uRow ? prev : 0, deferred);
            }
        } else if (parent) {
            if (pData->ppItems[parent]->uRow != 0)
                TreeListRebuildRowsOrQueue(pData, parent, deferred);
        } else {
            TreeListRebuildRowsOrQueue(pData, 0, deferred);
        }
    }

    if ((item->uState & TVIS_SELECTED) && pData->uSelectedCount > 0)
        --pData->uSelectedCount;
    TreeListFree(item);
    --pData->uItemCount;

    ClampTopRow(pData, deferred);
    return 1;
}

LResult TreeListDeleteAll(TreeListData* pData, std::uint32_t which, unsigned mode)
{
    if (pData->bChangesLocked || pData->uFirstRoot == 0)
        return 0;
    const bool deferred = (mode & 4) != 0;
    const unsigned keep = which == TLI_UNFROZEN ? pData->uFrozenRows : 0;

    // The last root item that stays (0 = none).
    auto lastKept = [&]() {
        // Counts root items, and is called again in each round because notices may change the
        // list. With keep = 2 and roots A, B, C, D it answers B, so D and then C are deleted and
        // the loop stops when B is last. With keep = 0 it answers 0 and all go.
        unsigned h = 0;
        unsigned k = 0;
        for (unsigned r = pData->uFirstRoot; r && k < keep; r = pData->ppItems[r]->uNextItem, ++k)
            h = r;
        return h;
    };
    for (;;) {
        const unsigned kept = lastKept();
        const unsigned last = pData->uLastRoot;
        if (last == 0 || last == kept)
            break;
        TreeListDeleteItem(pData, last, mode & 4);
        // Without this test, an item whose deletion is refused would keep the loop running
        // forever.
        if (pData->uLastRoot == last)
            break;  // refused meanwhile
    }

    const unsigned oldRows = pData->uRowCount;
    const unsigned kept = lastKept();
    unsigned rows = 0;
    if (kept) {
        TreeListItem* root = pData->ppItems[kept];
        root->bFlags &= ~TLF_SIBLINGFOLLOWS;
        unsigned x = kept;
        // Follows the last displayed child downwards to the lowest row that stays. uRow counts
        // from 1, so it is also the number of rows kept: with A in row 1, B in row 2 and B's child
        // in row 3, rows becomes 3.
        while (pData->ppItems[x]->uLastChild && pData->ppItems[pData->ppItems[x]->uLastChild]->uRow)
            x = pData->ppItems[x]->uLastChild;
        rows = pData->ppItems[x]->uRow;
    }
    // The kept rows are the start of the list and stay as they are, so clearing the entries behind
    // them replaces a full rebuild.
    for (unsigned r = rows; r < oldRows; ++r)
        pData->pRowItems[r] = 0;
    pData->uRowCount = rows;
    if (pData->uTopRow > rows)
        pData->uTopRow = 0;
    if (deferred) {
        TreeListQueueOp(pData, TLOP_VSCROLLBAR, 0, 0);
        TreeListQueueOp(pData, TLOP_REDRAWROWS, 0, 0);
    } else {
        TreeListUpdateVScroll(pData, true);
        TreeListRedrawAll(pData);
    }
    return 1;
}

} // namespace treelist
