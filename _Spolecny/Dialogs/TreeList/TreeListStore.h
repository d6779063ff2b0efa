// Small helpers shared by the item store, the row list, the attributes and the sorting of
// the tree-list control.
#pragma once

#include "TreeListInternal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace treelist {

// Longest text an item or a cell keeps (its length field has 16 bits); longer texts are cut.
constexpr std::size_t TL_MAX_TEXT = 0xFFFF;

// Replaces an owned text by a copy of text (null = the empty text). The old buffer is
// reused when the new text fits. False when out of memory (the old text is kept).
bool TreeListStoreText(wchar_t*& pText, std::uint16_t& uLength, const wchar_t* text);
void TreeListFreeText(wchar_t*& pText, std::uint16_t& uLength);

// Case-insensitive comparison of two wide texts the way the run-time library's _wcsicmp
// does it in the C locale: A-Z fold to a-z, the rest compares by code. Null = empty.
int TreeListCompareNoCase(const wchar_t* a, const wchar_t* b);

// The text of item h for a comparison: a callback text is asked from the parent (second
// buffer or first) and copied; false when h is gone afterwards.
bool TreeListTextForCompare(TreeListData* pData, unsigned h, bool secondBuffer, bool callbackAsEmpty,
                            std::wstring& text);

// The first and last child of parent p (0 = the root list).
inline unsigned& TreeListFirstChildRef(TreeListData* pData, unsigned p)
{
    return p ? pData->ppItems[p]->uFirstChild : pData->uFirstRoot;
}
inline unsigned& TreeListLastChildRef(TreeListData* pData, unsigned p)
{
    return p ? pData->ppItems[p]->uLastChild : pData->uLastRoot;
}

// Redraws the cell (h, column) when h is displayed; deferred goes through the queue.
void TreeListRedrawItemCell(TreeListData* pData, unsigned h, unsigned column, bool deferred);
// Rebuilds the rows from h (0 = from the top), or queues the rebuild.
void TreeListRebuildRowsOrQueue(TreeListData* pData, unsigned h, bool deferred);

// Structural changes (insert, delete, move) refused while the parent is asked for texts or
// comparisons; nested holders keep it set until the outermost one lets go.
class TreeListChangesLock {
public:
    explicit TreeListChangesLock(TreeListData* pData) : m_pData(pData), m_previous(pData->bChangesLocked)
    {
        pData->bChangesLocked = 1;
    }
    ~TreeListChangesLock() { m_pData->bChangesLocked = m_previous; }
    TreeListChangesLock(const TreeListChangesLock&) = delete;
    TreeListChangesLock& operator=(const TreeListChangesLock&) = delete;

private:
    TreeListData* m_pData;
    std::uint8_t m_previous;
};

} // namespace treelist
