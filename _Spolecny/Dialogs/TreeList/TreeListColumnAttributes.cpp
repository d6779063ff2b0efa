// Column settings the owner gives through messages: editor kind and length, editor mode and
// list, the first list entry, the text colour of a column, and the width read and set
// through the header.
#include "TreeListLayout.h"

#include <algorithm>

namespace treelist {

// The area of column c (with the columns it merges with) over the full client height.
void TreeListRedrawColumn(TreeListData* pData, unsigned c)
{
    if (c >= pData->uColumnCount)
        return;
    const int left = pData->aColumnX[c] - pData->iScrollX;
    if (left > pData->iClientWidth)
        return;
    unsigned last = c;
    while (last < 16 && (pData->wSpanMask & (1u << last)) && last + 1 < pData->uColumnCount &&
           pData->aColumns[last].bNextColumn == last + 1)
        ++last;
    unsigned next = pData->aColumns[last].bNextColumn;
    if (next > pData->uColumnCount)
        next = pData->uColumnCount;
    const int right = pData->aColumnX[next] - pData->iScrollX;
    if (right < 0)
        return;
    const Rect area{left, 0, right, pData->iClientHeight};
    pData->pSystem->Invalidate(&area, false);
}

LResult TreeListSetColumnInput(TreeListData* pData, unsigned column, LParam kindAndLength)
{
    if (column >= pData->uColumnCount)
        return 0;
    TreeListColumn& record = pData->aColumns[column];
    record.bEditKind = static_cast<std::uint8_t>(kindAndLength & 0xFF);
    const std::int32_t length = static_cast<std::int32_t>(kindAndLength) >> 8;
    // A length of 0 would refuse every character: it means no limit, like -1.
    record.iEditMaxLen = static_cast<std::int16_t>(length <= 0 ? -1 : std::min<std::int32_t>(length, 0x7FFF));
    return 1;
}

LResult TreeListSetColumnEditFirst(TreeListData* pData, unsigned column, int index)
{
    if (column >= pData->uColumnCount || pData->aColumns[column].bEditMode == 0)
        return 0;
    pData->aColumns[column].iEditFirst = index;
    return 1;
}

LResult TreeListSetColumnEdit(TreeListData* pData, WParam packed, LParam list)
{
    const unsigned column = (packed >> 11) & 0x3F;
    const unsigned mode = (packed >> 8) & 0x7;
    if (column >= pData->uColumnCount || (column == 0 && mode > 5))
        return 0;
    TreeListColumn& record = pData->aColumns[column];
    const unsigned oldMode = record.bEditMode;
    const unsigned oldFlags = record.bEditFlags;
    record.bEditMode = static_cast<std::uint8_t>(mode);
    record.bEditFlags = mode ? static_cast<std::uint8_t>(packed & 0xFF) : 0;
    record.cListSeparator = mode ? static_cast<std::uint8_t>((packed >> 17) & 0xFF) : 0;
    record.bListCount = mode ? static_cast<std::uint8_t>((packed >> 25) & 0x7F) : 0;
    record.pEditList = reinterpret_cast<const void*>(list);
    record.iEditFirst = -1;
    if (oldMode <= 5 && mode <= 5)
        return 1;
    if (mode > 5 && pData->hCheckImages == 0) {
        TreeListBuildCheckBoxes(pData, true);
        // Taller rows fit fewer times: the bar shows it now, as for every new row height.
        TreeListComputeRowHeight(pData, false);
        TreeListUpdateVScroll(pData, false);
    }
    if (((oldMode ^ mode) & 0x6) || ((oldFlags ^ record.bEditFlags) & 0x20))
        TreeListRedrawColumn(pData, column);
    return 1;
}

LResult TreeListColumnColour(TreeListData* pData, WParam columnAndAction, Colour colour)
{
    const unsigned column = columnAndAction & 0xFFFF;
    const unsigned action = (columnAndAction >> 16) & 0xFFFF;
    if (column >= TL_MAX_COLUMNS)
        return -1;
    const Colour previous = pData->aColumnColors[column];
    if (action <= 1)
        pData->aColumnColors[column] = colour;
    if (action == 1)
        TreeListRedrawColumn(pData, column);
    return static_cast<LResult>(static_cast<std::int32_t>(previous));
}

LResult TreeListGetColumnWidth(TreeListData* pData, unsigned column, LParam defaultWidth)
{
    if (pData->hHeader == 0)
        return 0;
    HdItem item;
    item.mask = HDI_WIDTH;
    if (pData->pSystem->SendToChild(pData->hHeader, HDM_GETITEMW, column, reinterpret_cast<LParam>(&item)) == 0)
        return defaultWidth;
    return item.cxy;
}

LResult TreeListSetColumnWidth(TreeListData* pData, unsigned column, int width)
{
    if (pData->hHeader == 0 || column >= pData->uColumnCount || width < 0)
        return 0;
    // The header reports the new width at once, and its notice gives it to the column as a
    // user resize does, with the same rules (minimum, kept total width).
    HdItem item;
    item.mask = HDI_WIDTH;
    item.cxy = width;
    return pData->pSystem->SendToChild(pData->hHeader, HDM_SETITEMW, column, reinterpret_cast<LParam>(&item));
}

} // namespace treelist
