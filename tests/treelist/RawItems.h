// Builds items straight into the control's tables, for tests of the core that must not
// depend on the item store: a fixed table of 64 handles, items linked as the store links them.
#pragma once

#include "FakeTreeListWindow.h"

#include <cwchar>

namespace treelisttest {

inline void EnsureRawTable(TreeListData* pData)
{
    if (pData->uItemTableSize != 0)
        return;
    constexpr unsigned size = 64;
    TreeListFree(pData->ppItems);
    TreeListFree(pData->pRowItems);
    pData->ppItems = static_cast<TreeListItem**>(TreeListAlloc((size + 1) * sizeof(TreeListItem*)));
    pData->pRowItems = static_cast<unsigned*>(TreeListAlloc((size + 1) * sizeof(unsigned)));
    pData->uItemTableSize = size;
}

// Adds an item as the last child of parent (0: the last root) with handle h; returns h.
inline unsigned AddRawItem(TreeListData* pData, unsigned h, unsigned parent = 0, const wchar_t* text = nullptr)
{
    EnsureRawTable(pData);
    auto* item = static_cast<TreeListItem*>(TreeListAlloc(sizeof(TreeListItem) + pData->uExtraBytes));
    if (text) {
        const std::size_t n = std::wcslen(text);
        item->pText = static_cast<wchar_t*>(TreeListAlloc((n + 1) * sizeof(wchar_t)));
        std::wmemcpy(item->pText, text, n + 1);
        item->uTextLength = static_cast<std::uint16_t>(n);
    }
    item->iImage = -2;
    item->iSelectedImage = -2;
    item->uParent = parent;
    if (parent) {
        TreeListItem* p = pData->ppItems[parent];
        item->uLevel = static_cast<std::uint16_t>(p->uLevel + 1);
        item->uPrevItem = p->uLastChild;
        if (p->uLastChild)
            pData->ppItems[p->uLastChild]->uNextItem = h;
        else
            p->uFirstChild = h;
        p->uLastChild = h;
    } else {
        item->uPrevItem = pData->uLastRoot;
        if (pData->uLastRoot)
            pData->ppItems[pData->uLastRoot]->uNextItem = h;
        else
            pData->uFirstRoot = h;
        pData->uLastRoot = h;
    }
    pData->ppItems[h] = item;
    ++pData->uItemCount;
    if (h > pData->uLastHandle)
        pData->uLastHandle = h;
    return h;
}

// Unlinks nothing: only frees the record and clears the entry, as a parent deleting an item
// during a notice leaves it for the caller to find dead.
inline void KillRawItem(TreeListData* pData, unsigned h)
{
    TreeListItem* item = pData->ppItems[h];
    TreeListFree(item->pText);
    TreeListFree(item);
    pData->ppItems[h] = nullptr;
    --pData->uItemCount;
}

// Rows for the raw items given, in that order.
inline void SetRawRows(TreeListData* pData, std::initializer_list<unsigned> rows)
{
    unsigned r = 0;
    for (unsigned h : rows) {
        pData->pRowItems[r] = h;
        pData->ppItems[h]->uRow = ++r;
    }
    pData->uRowCount = r;
}

} // namespace treelisttest
