// The tree fixture with mouse and keyboard helpers: points found by hit-testing (so the tests
// do not repeat the layout arithmetic), clicks, drags and keys through the dispatch.
#pragma once

#include "TreeListTreeFixture.h"
#include "_Spolecny/Dialogs/TreeList/TreeListChildMessages.h"
#include "_Spolecny/Dialogs/TreeList/TreeListInput.h"

#include <string>

namespace treelisttest {

class TreeListInputTest : public TreeListTreeTest {
protected:
    void SetUp() override
    {
        TreeListTreeTest::SetUp();
        TreeListResetSearch();
    }

    // A point of row h whose hit test has `flag` (column 0 unless given), or {-1,-1}.
    Point Find(unsigned h, Dword flag, unsigned column = 0)
    {
        const TreeListItem* item = Item(h);
        if (item == nullptr || item->uRow == 0)
            return Point{-1, -1};
        const int slot = TreeListDisplaySlot(d, h);
        const int y = d->iHeaderHeight + slot * d->iRowHeight + d->iRowHeight / 2;
        for (int x = 0; x < d->iClientWidth; ++x) {
            TvHitTestInfo info;
            info.pt = Point{x, y};
            window.Send(TVM_HITTEST, 0, &info);
            if (info.hItem == h && (info.flags & flag) && (info.flags >> 24) == column)
                return info.pt;
        }
        return Point{-1, -1};
    }
    Point OnText(unsigned h) { return Find(h, TVHT_ONITEMLABEL); }

    void Mouse(unsigned message, Point p, Dword keys = 0)
    {
        window.Send(message, keys, MakeLParam(p.x, p.y));
    }
    void Click(Point p, Dword keys = 0)
    {
        Mouse(WM_LBUTTONDOWN, p, keys | MK_LBUTTON);
        Mouse(WM_LBUTTONUP, p, keys);
    }
    void Click(unsigned h, Dword keys = 0) { Click(OnText(h), keys); }

    // A key press with Shift / Ctrl held as the window system reports them.
    void Key(unsigned key, bool shift = false, bool ctrl = false)
    {
        window.keysDown.clear();
        if (shift)
            window.keysDown[VK_SHIFT] = true;
        if (ctrl)
            window.keysDown[VK_CONTROL] = true;
        window.Send(WM_KEYDOWN, key, 1);
        window.keysDown.clear();
    }
    void Type(wchar_t c) { window.Send(WM_CHAR, static_cast<WParam>(c), 1); }

    std::vector<unsigned> SelectedItems()
    {
        std::vector<unsigned> out;
        for (unsigned h = d->uFirstRoot; h != 0; h = TreeListNextInTree(d, h))
            if (Selected(h))
                out.push_back(h);
        return out;
    }

    const Notice* Last(int code)
    {
        for (auto it = window.notices.rbegin(); it != window.notices.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }
    int Count(int code)
    {
        int n = 0;
        for (const Notice& notice : window.notices)
            n += notice.code == code ? 1 : 0;
        return n;
    }
    void Focus()
    {
        window.Send(WM_SETFOCUS);
        window.ClearRecords();
    }
};

} // namespace treelisttest
