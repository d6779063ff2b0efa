// Sorting the children of one tree-list item (or the root items) in place: by text, by the
// caller's comparison of lParam values, or by the extended comparison.
#include "TreeListStore.h"

#include <utility>

namespace treelist {

namespace {

// Marks the inner sorts of a recursive sort: they leave the row list alone.
constexpr unsigned TL_INNER_SORT = 1234567;

// The comparison of one sort: element against pivot, < 0 when the element goes first.
class SortCompare {
public:
    virtual ~SortCompare() = default;
    // Called once per partition, before the elements are compared with the pivot.
    virtual void SetPivot(unsigned pivot) = 0;
    virtual int Compare(unsigned element, unsigned pivot) = 0;
};

class TextCompare final : public SortCompare {
public:
    explicit TextCompare(TreeListData* pData) : m_pData(pData) {}
    void SetPivot(unsigned pivot) override
    {
        // A copy: the parent may change the pivot's text while it answers a later request.
        if (!TreeListTextForCompare(m_pData, pivot, false, false, m_pivotText))
            m_pivotText.clear();
    }
    int Compare(unsigned element, unsigned /*pivot*/) override
    {
        const TreeListItem* item = TreeListLookup(m_pData, element);
        if (item == nullptr)
            return 0;
        if (!(item->bCallback & TLCB_TEXT))
            return TreeListCompareNoCase(item->pText, m_pivotText.c_str());
        if (!TreeListTextForCompare(m_pData, element, true, false, m_elementText))
            m_elementText.clear();
        return TreeListCompareNoCase(m_elementText.c_str(), m_pivotText.c_str());
    }

private:
    TreeListData* m_pData;
    std::wstring m_pivotText;
    std::wstring m_elementText;
};

class CallbackCompare final : public SortCompare {
public:
    CallbackCompare(TreeListData* pData, TreeListCompare compare, LParam value)
        : m_pData(pData), m_compare(compare), m_value(value)
    {
    }
    void SetPivot(unsigned /*pivot*/) override {}
    int Compare(unsigned element, unsigned pivot) override
    {
        const TreeListItem* a = TreeListLookup(m_pData, element);
        const TreeListItem* b = TreeListLookup(m_pData, pivot);
        if (m_compare == nullptr || a == nullptr || b == nullptr)
            return 0;
        return m_compare(a->lParam, b->lParam, m_value);
    }

private:
    TreeListData* m_pData;
    TreeListCompare m_compare;
    LParam m_value;
};

class CallbackExCompare final : public SortCompare {
public:
    CallbackExCompare(TreeListData* pData, TreeListCompareEx compare, LParam value)
        : m_pData(pData), m_compare(compare), m_value(value)
    {
    }
    void SetPivot(unsigned /*pivot*/) override {}
    int Compare(unsigned element, unsigned pivot) override
    {
        const TreeListItem* a = TreeListLookup(m_pData, element);
        const TreeListItem* b = TreeListLookup(m_pData, pivot);
        if (m_compare == nullptr || a == nullptr || b == nullptr)
            return 0;
        return m_compare(m_pData->hWnd, element, pivot, a->lParam, b->lParam, m_value);
    }

private:
    TreeListData* m_pData;
    TreeListCompareEx m_compare;
    LParam m_value;
};

// Iterative quicksort with a fixed stack of 32 pending ranges. The larger part is pushed and
// the smaller one sorted next, so the stack never holds more than log2(n) ranges. The
// comparison's answers are used as they come; the indices stay inside the range whatever
// they are.
void QuickSort(unsigned* a, std::size_t n, SortCompare& compare)
{
    if (n < 2)
        return;
    std::size_t starts[32];
    std::size_t ends[32];
    unsigned depth = 0;
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    for (;;) {
        if (lo < hi) {
            std::swap(a[lo], a[lo + (hi - lo) / 2]);
            const unsigned pivot = a[lo];
            compare.SetPivot(pivot);
            std::size_t i = lo + 1;
            std::size_t j = hi;
            for (;;) {
                while (i <= j && compare.Compare(a[i], pivot) <= 0)
                    ++i;
                while (j >= i && compare.Compare(a[j], pivot) >= 0)
                    --j;
                if (i >= j)
                    break;
                std::swap(a[i], a[j]);
                ++i;
                --j;
            }
            std::swap(a[lo], a[j]);
            // Left part lo..j-1, right part j+1..hi.
            const std::size_t leftSize = j - lo;
            const std::size_t rightSize = hi - j;
            std::size_t pushLo, pushHi, nextLo, nextHi;
            if (leftSize > rightSize) {
                pushLo = lo, pushHi = j - 1, nextLo = j + 1, nextHi = hi;
            } else {
                pushLo = j + 1, pushHi = hi, nextLo = lo, nextHi = j == lo ? lo : j - 1;
            }
            if (pushLo < pushHi && pushHi != static_cast<std::size_t>(-1) && depth < 32) {
                starts[depth] = pushLo;
                ends[depth] = pushHi;
                ++depth;
            }
            if (nextLo < nextHi) {
                lo = nextLo;
                hi = nextHi;
                continue;
            }
        }
        if (depth == 0)
            return;
        --depth;
        lo = starts[depth];
        hi = ends[depth];
    }
}

LResult SortChildren(TreeListData* pData, std::uint32_t parent, unsigned recursive, SortCompare& compare);

// Sorts the children lists below every child of parent that has children (inner sorts).
void SortInnerLists(TreeListData* pData, std::uint32_t parent, SortCompare& compare)
{
    unsigned child = parent == TVI_ROOT ? pData->uFirstRoot : pData->ppItems[parent]->uFirstChild;
    while (child) {
        if (pData->ppItems[child]->uFirstChild)
            SortChildren(pData, child, TL_INNER_SORT, compare);
        const TreeListItem* item = TreeListLookup(pData, child);
        child = item ? item->uNextItem : 0;
    }
}

LResult SortChildren(TreeListData* pData, std::uint32_t parent, unsigned recursive, SortCompare& compare)
{
    if (parent != TVI_ROOT && !TreeListIsLive(pData, parent))
        return 0;
    const unsigned p = parent == TVI_ROOT ? 0 : parent;
    const unsigned first = TreeListFirstChildRef(pData, p);
    const unsigned last = TreeListLastChildRef(pData, p);
    if (first == 0)
        return 1;
    if (first == last) {
        if (pData->ppItems[first]->uFirstChild)
            SortChildren(pData, first, recursive, compare);
        return 1;
    }
    if (recursive)
        SortInnerLists(pData, parent, compare);

    std::vector<unsigned> handles;
    for (unsigned h = TreeListFirstChildRef(pData, p); h; h = pData->ppItems[h]->uNextItem)
        handles.push_back(h);

    {
        // The parent answers text requests and callbacks meanwhile; the items stay.
        TreeListChangesLock changes(pData);
        const unsigned levels = pData->csLock.LeaveAll();
        QuickSort(handles.data(), handles.size(), compare);
        pData->csLock.EnterLevels(levels);
    }
    if (p != 0 && !TreeListIsLive(pData, p))
        return 0;

    TreeListFirstChildRef(pData, p) = handles.front();
    TreeListLastChildRef(pData, p) = handles.back();
    for (std::size_t i = 0; i < handles.size(); ++i) {
        TreeListItem* item = pData->ppItems[handles[i]];
        item->uPrevItem = i ? handles[i - 1] : 0;
        item->uNextItem = i + 1 < handles.size() ? handles[i + 1] : 0;
    }

    if (recursive != TL_INNER_SORT) {
        const TreeListItem* item = p ? pData->ppItems[p] : nullptr;
        if (p == 0 || (item->uRow != 0 && (item->uState & TVIS_EXPANDED))) {
            TreeListRebuildRows(pData, p);
            if ((pData->dwStyle & TVS_SHOWSELALWAYS) && TreeListIsLive(pData, pData->uFocusItem))
                TreeListEnsureVisible(pData, pData->uFocusItem, static_cast<int>(pData->uFocusColumn));
        }
    }
    return 1;
}

} // namespace

LResult TreeListSortByText(TreeListData* pData, std::uint32_t parent, unsigned recursive)
{
    TextCompare compare(pData);
    return SortChildren(pData, parent, recursive, compare);
}

LResult TreeListSortByCallback(TreeListData* pData, const TvSortCb* request, unsigned recursive)
{
    if (request == nullptr)
        return 0;
    CallbackCompare compare(pData, request->lpfnCompare, request->lParam);
    return SortChildren(pData, static_cast<std::uint32_t>(request->hParent), recursive, compare);
}

LResult TreeListSortByCallbackEx(TreeListData* pData, const TlSortCbEx* request, unsigned recursive)
{
    if (request == nullptr)
        return 0;
    CallbackExCompare compare(pData, request->lpfnCompare, request->lParam);
    return SortChildren(pData, static_cast<std::uint32_t>(request->hParent), recursive, compare);
}

} // namespace treelist
