// The control's timers: expanding the item under a drop mark after a while, scrolling
// while the mouse is held above or below the rows, and the tooltip timer.
#include "TreeListChildMessages.h"
#include "TreeListLayout.h"

#include <algorithm>

namespace treelist {

// Dispatches each timer id to its tick routine; unknown ids are ignored. Auto-scroll keeps its
// state in the control data: TreeListSetAutoScroll stores the options and starts the timer, and
// each tick reads them with the current cursor position and counts up to the next one-line scroll.
void TreeListToolTipTick(TreeListData* pData);

namespace {

constexpr unsigned TL_DROPHOVER_TICKS = 5;

void DropHoverTick(TreeListData* pData)
{
    pData->uDropHoverTicks += 1;
    // The count is not reset here, so from the fifth tick on every tick tests the item under the
    // cursor.
    if (pData->uDropHoverTicks < TL_DROPHOVER_TICKS)
        return;
    TvHitTestInfo hit;
    hit.pt = pData->pSystem->CursorPos();
    TreeListHandlerTable().HitTest(pData, &hit);
    if (!(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)))
        return;
    const unsigned h = static_cast<unsigned>(hit.hItem);
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr || (item->uState & TVIS_EXPANDED))
        return;
    // The flag lets an item without stored children be expanded too.
    if (item->uFirstChild == 0 && !(item->bFlags & TLF_HASCHILDREN))
        return;
    TreeListExpandItem(pData, h, TVE_EXPAND);
}

void AutoScrollTick(TreeListData* pData)
{
    const Point cursor = pData->pSystem->CursorPos();
    const std::uint8_t options = pData->bAutoScrollFlags;
    bool up;
    int g;
    if (cursor.y < pData->iClientHeight / 2) {
        up = true;
        g = pData->iHeaderHeight - cursor.y;
    } else {
        up = false;
        g = cursor.y - pData->iClientHeight + 1;
    }
    // Option 1 ignores a cursor outside the client area vertically.
    if (options & 1) {
        if (up ? cursor.y < 0 : g > 1)
            return;
    }
    if (options & 2) {
        if (cursor.x < 0 || cursor.x >= pData->iNormalImageCx)
            return;
        // Option 2 widens the scroll zone by one row height into the rows, but only over the icon
        // width.
        g += pData->iRowHeight;
    }
    if (g < 0)
        return;  // over the rows
    // The distance becomes a speed: 30 pixels without option 1 give 10, so every second tick
    // scrolls; from 33 on every tick does, and at 0 it takes 12 ticks.
    g = (options & 1) ? g + 2 : g / 3;
    g = std::min(g, 11);
    pData->uAutoScrollTicks = static_cast<std::uint8_t>(pData->uAutoScrollTicks + 1);
    if (pData->uAutoScrollTicks < 12 - g)
        return;
    pData->uAutoScrollTicks = 0;
    TreeListSendSelf(pData, WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN, 0);
}

} // namespace

LResult TreeListOnTimer(TreeListData* pData, unsigned id)
{
    switch (id) {
    case TLT_DROPHOVER:
        DropHoverTick(pData);
        break;
    case TLT_AUTOSCROLL:
        AutoScrollTick(pData);
        break;
    case TLT_TOOLTIP:
        TreeListToolTipTick(pData);
        break;
    default:
        break;
    }
    return 0;
}

LResult TreeListSetAutoScroll(TreeListData* pData, unsigned options, unsigned interval)
{
    TreeListWindowSystem* system = pData->pSystem;
    if (interval == 0) {
        system->KillTimer(TLT_AUTOSCROLL);
        return 1;
    }
    pData->bAutoScrollFlags = static_cast<std::uint8_t>(options);
    // An interval of 10 becomes 30 and 2000 becomes 900.
    const unsigned ms = std::clamp(interval, 30u, 900u);
    const bool started = system->SetTimer(TLT_AUTOSCROLL, ms);
    if (started)
        pData->uAutoScrollTicks = 0;
    return started ? 1 : 0;
}

} // namespace treelist
