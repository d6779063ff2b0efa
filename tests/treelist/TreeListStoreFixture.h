// A tree-list control over the fake window system with helpers to build trees, read them
// back and check that the control's tables agree with each other.
#pragma once

#include "FakeTreeListWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace treelisttest {

// Runs a control in a fake window, changes it through messages as a program would, and reads its
// items, links and rows straight from the control's data. SetUp creates the control before each
// test, and CreateControl may be called again to start afresh. The reading helpers take 0 for the
// root list, while the messages take TVI_ROOT. ExpectConsistent walks the tree from the roots and
// compares what it finds with the stored tables and counts.
class StoreTest : public ::testing::Test {
public:
    FakeTreeListWindow window;

    void SetUp() override { CreateControl(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES); }

    // Replaces a control that already exists, so handles and data pointers obtained earlier must
    // not be used afterwards. Notices from the creation are dropped.
    void CreateControl(Dword style)
    {
        if (window.Data())
            window.Destroy();
        ASSERT_EQ(0, window.Create(style));
        window.ClearRecords();
    }

    TreeListData* Data() { return window.Data(); }
    TreeListItem* Item(unsigned h) { return TreeListLookup(Data(), h); }

    unsigned Insert(std::uint32_t parent, std::uint32_t after, const wchar_t* text, Dword mask = TVIF_TEXT,
                    LParam lParam = 0)
    {
        TvInsert request;
        request.hParent = parent;
        request.hInsertAfter = after;
        // A text or a nonzero lParam sets its mask bit by itself; an lParam of 0 is not marked as
        // given. Text x with mask 0 and lParam 5 yields TVIF_TEXT and TVIF_PARAM.
        request.item.mask = mask | (text ? TVIF_TEXT : 0) | (lParam ? TVIF_PARAM : 0);
        request.item.pszText = const_cast<wchar_t*>(text);
        request.item.lParam = lParam;
        return static_cast<unsigned>(window.Send(TVM_INSERTITEMW, 0, &request));
    }
    unsigned Insert(TvInsert& request) { return static_cast<unsigned>(window.Send(TVM_INSERTITEMW, 0, &request)); }
    unsigned Root(const wchar_t* text) { return Insert(TVI_ROOT, TVI_LAST, text); }
    unsigned Child(unsigned parent, const wchar_t* text) { return Insert(parent, TVI_LAST, text); }

    LResult Delete(std::uint32_t h, WParam mode = 0) { return window.Send(TVM_DELETEITEM, mode, static_cast<LParam>(h)); }
    LResult Expand(std::uint32_t h, unsigned code) { return window.Send(TVM_EXPAND, code, static_cast<LParam>(h)); }

    std::wstring Text(unsigned h)
    {
        TvItem request;
        // Asks for a pointer to the text instead of a copy, which is why no buffer is supplied.
        request.mask = TVIF_TEXT | TLIF_TEXTPTR;
        request.hItem = h;
        if (!window.Send(TVM_GETITEMW, 0, &request))
            return L"<dead>";
        // The callback marker is not the address of a string, so it must be recognised before a
        // wstring is built from it.
        return request.pszText == LPSTR_TEXTCALLBACKW ? L"<callback>" : std::wstring(request.pszText);
    }

    std::vector<unsigned> Children(unsigned parent)
    {
        std::vector<unsigned> list;
        // A nonzero parent has to be live, since its item is used without a check.
        unsigned h = parent ? Item(parent)->uFirstChild : Data()->uFirstRoot;
        // The limit ends the walk if damaged links form a circle.
        while (h && list.size() < 100000) {
            list.push_back(h);
            h = Item(h)->uNextItem;
        }
        return list;
    }
    // Texts of the children, joined with spaces.
    std::wstring Order(unsigned parent)
    {
        std::wstring joined;
        for (const unsigned h : Children(parent))
            joined += (joined.empty() ? L"" : L" ") + Text(h);
        return joined;
    }
    // Texts of the displayed rows, joined with spaces.
    std::wstring Rows()
    {
        std::wstring joined;
        for (unsigned r = 0; r < Data()->uRowCount; ++r)
            joined += (joined.empty() ? L"" : L" ") + Text(Data()->pRowItems[r]);
        return joined;
    }
    std::vector<int> Codes() const { return window.NoticeCodes(); }

    // Every table and link of the control agrees: the tree reached from the roots is the set
    // of live handles, links run both ways, levels follow parents, the rows are the
    // displayed items in tree order, and the counts match.
    void ExpectConsistent()
    {
        TreeListData* d = Data();
        ASSERT_NE(nullptr, d);
        std::set<unsigned> reached;
        unsigned selected = 0;
        std::vector<unsigned> displayed;
        const bool hiddenRows = (d->dwExStyle & TLX_HIDDENROWS) != 0;
        // The lambda receives itself as an argument in order to recurse. Its void return type is
        // needed by the ASSERT macros, which leave just the current level when they fail.
        auto walkList = [&](auto&& self, unsigned parent, bool shown) -> void {
            const unsigned first = parent ? d->ppItems[parent]->uFirstChild : d->uFirstRoot;
            const unsigned last = parent ? d->ppItems[parent]->uLastChild : d->uLastRoot;
            unsigned prev = 0;
            for (unsigned h = first; h; h = d->ppItems[h]->uNextItem) {
                // Checked before the handle is used as an index into the item table.
                ASSERT_TRUE(h >= 1 && h <= d->uItemTableSize) << h;
                const TreeListItem* item = d->ppItems[h];
                ASSERT_NE(nullptr, item) << "dead handle " << h << " linked";
                // A second visit means a cycle or an item in two lists; stopping here keeps the
                // loop finite.
                ASSERT_TRUE(reached.insert(h).second) << "handle " << h << " reached twice";
                EXPECT_EQ(prev, item->uPrevItem) << h;
                EXPECT_EQ(parent, item->uParent) << h;
                EXPECT_EQ(parent ? d->ppItems[parent]->uLevel + 1 : 0, item->uLevel) << h;
                if (item->uState & TVIS_SELECTED)
                    ++selected;
                // The hidden state counts only while the control has TLX_HIDDENROWS; otherwise the
                // item is displayed like any other.
                const bool itemShown = shown && !(hiddenRows && (item->uState & TLIS_HIDDEN));
                if (itemShown)
                    displayed.push_back(h);
                else
                    EXPECT_EQ(0u, item->uRow) << "row of an item that is not displayed: " << h;
                // Children of collapsed or hidden items are walked too, with shown as false: their
                // links must be right and their row number 0.
                self(self, h, itemShown && (item->uState & TVIS_EXPANDED));
                prev = h;
            }
            // For an empty list both sides are 0.
            EXPECT_EQ(prev, last) << "last child of " << parent;
        };
        walkList(walkList, 0, true);
        unsigned live = 0;
        // Counting the occupied slots finds live items that no link from the roots reaches.
        for (unsigned h = 1; h <= d->uItemTableSize; ++h)
            if (d->ppItems[h])
                ++live;
        EXPECT_EQ(live, reached.size());
        EXPECT_EQ(d->uItemCount, live);
        EXPECT_EQ(d->uSelectedCount, selected);
        // Must hold before the loop, which indexes displayed by the control's row count.
        ASSERT_EQ(displayed.size(), d->uRowCount);
        for (unsigned r = 0; r < d->uRowCount; ++r) {
            EXPECT_EQ(displayed[r], d->pRowItems[r]) << "row " << r;
            // Row numbers in items start at 1, so the first row is stored as 1 and 0 remains free
            // for not displayed.
            EXPECT_EQ(r + 1, d->ppItems[displayed[r]]->uRow);
        }
        if (d->uFocusItem) {
            EXPECT_NE(nullptr, Item(d->uFocusItem)) << "caret on a dead handle";
        }
    }
};

} // namespace treelisttest
