// A tree-list over the recording fake with a small tree and a fixed layout, for the tests of
// selection, geometry, columns, navigation and moving.
#pragma once

#include "FakeTreeListWindow.h"
#include "_Spolecny/Dialogs/TreeList/TreeListLayout.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace treelisttest {

class TreeListTreeTest : public ::testing::Test {
protected:
    FakeTreeListWindow window;
    TreeListData* d = nullptr;

    void SetUp() override { CreateControl(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT); }
    void TearDown() override
    {
        window.onNotify = nullptr;  // the tests' parents capture locals of the test body
        if (window.Data() != nullptr)
            window.Destroy();
    }

    void CreateControl(Dword style)
    {
        ASSERT_EQ(0, window.Create(style));
        d = window.Data();
        ASSERT_NE(nullptr, d);
        Layout(300, 200, 20, 0);
    }

    // Client size, row height and header height as the sizing code would leave them.
    void Layout(int width, int height, int rowHeight, int headerHeight)
    {
        d->iClientWidth = width;
        d->iClientHeight = height;
        d->iRowHeight = rowHeight;
        d->iHeaderHeight = headerHeight;
        d->iRowAreaHeight = height - headerHeight;
        d->uPageRows = static_cast<unsigned>((height - headerHeight + rowHeight - 1) / rowHeight);
        d->uFullRows = static_cast<unsigned>((height - headerHeight) / rowHeight);
        d->aColumnX[d->uColumnCount + 1] = width + 1;
    }

    unsigned Add(unsigned parent, const wchar_t* text, LParam lParam = 0, std::uint32_t after = TVI_LAST)
    {
        TvInsert request;
        request.hParent = parent ? parent : TVI_ROOT;
        request.hInsertAfter = after;
        request.item.mask = TVIF_TEXT | TVIF_PARAM;
        request.item.pszText = const_cast<wchar_t*>(text);
        request.item.lParam = lParam;
        const LResult h = window.Send(TVM_INSERTITEMW, 0, &request);
        EXPECT_NE(0, h) << "insertion of " << std::string(text, text + std::wcslen(text));
        return static_cast<unsigned>(h);
    }

    void Expand(unsigned h) { window.Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(h)); }
    void Collapse(unsigned h) { window.Send(TVM_EXPAND, TVE_COLLAPSE, static_cast<LParam>(h)); }

    TreeListItem* Item(unsigned h) { return TreeListLookup(d, h); }
    bool Selected(unsigned h) { return Item(h) && (Item(h)->uState & TVIS_SELECTED); }

    // The displayed rows as their texts.
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> rows;
        for (unsigned r = 0; r < d->uRowCount; ++r) {
            const TreeListItem* item = Item(d->pRowItems[r]);
            rows.emplace_back(item && item->pText ? item->pText : L"?");
        }
        return rows;
    }

    // The whole tree in tree order as "text/level".
    std::vector<std::wstring> TreeOrder()
    {
        std::vector<std::wstring> order;
        for (unsigned h = d->uFirstRoot; h != 0; h = TreeListNextInTree(d, h)) {
            const TreeListItem* item = Item(h);
            order.push_back(std::wstring(item->pText ? item->pText : L"") + L"/" + std::to_wstring(item->uLevel));
        }
        return order;
    }

    // Notice codes the parent got since the last ClearRecords.
    std::vector<int> Codes() { return window.NoticeCodes(); }

    LvColumn Column(Dword mask, int cx, const wchar_t* text = L"")
    {
        LvColumn column;
        column.mask = mask | LVCF_TEXT;
        column.cx = cx;
        column.pszText = const_cast<wchar_t*>(text);
        return column;
    }
    LResult InsertColumn(unsigned index, LvColumn column) { return window.Send(TLM_INSERTCOLUMN, index, &column); }
};

} // namespace treelisttest
