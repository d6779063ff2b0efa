/*
 * Answers the header messages over two vectors: the items by index, and the display order as a
 * list of those indexes. The order holds each item index exactly once, so every insert and delete
 * renumbers it along with the items. A caller sends a message with its two parameters; the switch
 * reads or changes the vectors and sets the changed flag when something was altered.
 */
#include "TreeListHeaderItems.h"

#include <algorithm>
#include <cwchar>

namespace treelist {

namespace {

// Copies just the fields flagged in the mask, so a partial update leaves the rest of the item as
// it was. A text flag with a null pointer also leaves the old text.
void TakeValues(TreeListHeaderItems::Item& item, const HdItem& in)
{
    if (in.mask & HDI_WIDTH)
        item.cxy = in.cxy;
    if (in.mask & HDI_FORMAT)
        item.fmt = in.fmt;
    if (in.mask & HDI_IMAGE)
        item.iImage = in.iImage;
    if (in.mask & HDI_BITMAP)
        item.hbm = in.hbm;
    if ((in.mask & HDI_TEXT) && in.pszText)
        item.text = in.pszText;
    if (in.mask & HDI_LPARAM)
        item.lParam = in.lParam;
}

} // namespace

LResult TreeListHeaderItems::Message(unsigned message, WParam wParam, LParam lParam, bool& changed)
{
    changed = false;
    switch (message) {
    case HDM_GETITEMCOUNT:
        return static_cast<LResult>(items.size());
    case HDM_INSERTITEMW: {
        const auto* in = reinterpret_cast<const HdItem*>(lParam);
        Item item;
        if (in)
            TakeValues(item, *in);
        // An index past the end appends: with 3 items, index 10 becomes 3.
        const std::size_t index = std::min<std::size_t>(wParam, items.size());
        items.insert(items.begin() + static_cast<long>(index), item);
        // Items from index on moved up by one, so their entries in the order must follow. Order
        // {2,0,1} with an insert at 1 becomes {3,0,2}, then {3,1,0,2} if no position is given.
        for (int& o : order)
            if (o >= static_cast<int>(index))
                ++o;
        std::size_t position = index;
        if (in && (in->mask & HDI_ORDER) && in->iOrder >= 0)
            position = static_cast<std::size_t>(in->iOrder);
        position = std::min(position, order.size());
        order.insert(order.begin() + static_cast<long>(position), static_cast<int>(index));
        changed = true;
        return static_cast<LResult>(index);
    }
    case HDM_DELETEITEM: {
        if (wParam >= items.size())
            return 0;
        items.erase(items.begin() + static_cast<long>(wParam));
        // Drops the deleted index first, then closes the gap in the numbering: deleting 1 from
        // {2,0,1} leaves {2,0}, which becomes {1,0}.
        order.erase(std::remove(order.begin(), order.end(), static_cast<int>(wParam)), order.end());
        for (int& o : order)
            if (o > static_cast<int>(wParam))
                --o;
        changed = true;
        return 1;
    }
    case HDM_GETITEMW: {
        auto* out = reinterpret_cast<HdItem*>(lParam);
        if (out == nullptr || wParam >= items.size())
            return 0;
        const Item& item = items[wParam];
        if (out->mask & HDI_WIDTH)
            out->cxy = item.cxy;
        if (out->mask & HDI_FORMAT)
            out->fmt = item.fmt;
        if (out->mask & HDI_IMAGE)
            out->iImage = item.iImage;
        if (out->mask & HDI_BITMAP)
            out->hbm = item.hbm;
        if (out->mask & HDI_LPARAM)
            out->lParam = item.lParam;
        if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
            // One character is kept back for the terminator: a buffer of 5 takes at most 4
            // characters.
            const std::size_t n = std::min<std::size_t>(item.text.size(), static_cast<std::size_t>(out->cchTextMax - 1));
            std::wmemcpy(out->pszText, item.text.data(), n);
            out->pszText[n] = 0;
        }
        if (out->mask & HDI_ORDER) {
            const auto at = std::find(order.begin(), order.end(), static_cast<int>(wParam));
            out->iOrder = static_cast<int>(at - order.begin());
        }
        return 1;
    }
    case HDM_SETITEMW: {
        const auto* in = reinterpret_cast<const HdItem*>(lParam);
        if (in == nullptr || wParam >= items.size())
            return 0;
        TakeValues(items[wParam], *in);
        changed = true;
        return 1;
    }
    case HDM_GETORDERARRAY: {
        auto* out = reinterpret_cast<int*>(lParam);
        if (out == nullptr || wParam != order.size())
            return 0;
        std::copy(order.begin(), order.end(), out);
        return 1;
    }
    case HDM_SETORDERARRAY: {
        const auto* in = reinterpret_cast<const int*>(lParam);
        if (in == nullptr || wParam != items.size())
            return 0;
        // Only a permutation of the item indexes is taken.
        std::vector<int> wanted(in, in + wParam);
        // A sorted permutation reads 0, 1, 2 and so on, so duplicates and indexes out of range
        // both fail: {2,0,1} passes, while {0,0,2} sorts to a 0 where 1 is expected.
        std::vector<int> sorted = wanted;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i] != static_cast<int>(i))
                return 0;
        order = wanted;
        changed = true;
        return 1;
    }
    case HDM_SETIMAGELIST: {
        const ImageListHandle previous = imageList;
        imageList = static_cast<ImageListHandle>(lParam);
        changed = true;
        return static_cast<LResult>(previous);
    }
    default:
        return 0;
    }
}

} // namespace treelist
