// Column attributes through the column record (TLM_GETCOLUMN, TLM_SETCOLUMN), the
// control's answers to its header's notices (the user resizes, auto-sizes, clicks and
// drags columns) and the header items the control draws itself.
#include "TreeListChildMessages.h"
#include "TreeListLayout.h"

#include "ui/DC.h"

#include <algorithm>

namespace treelist {

namespace {

// In the mask it asks for the sharing of width in step 6 of TreeListSetColumn; in fmt it picks a
// full refill of the window instead of sharing only the difference.
constexpr Dword TLCF_FILL = 0x40000000;
constexpr int TL_FIXED_WIDTH_TOKEN = 0x44332211;  // cx: the column's fixed width
constexpr WParam TL_READ_HEADER_ORDER = 0x88776655;

// x counts from the left of the unscrolled columns, so the scroll offset comes off: x 300 scrolled
// by 50 redraws from 250, below the header. A value of 0x10000 or more means there is nothing to
// redraw.
void RedrawRightOf(TreeListData* pData, int x)
{
    if (x >= 0x10000)
        return;
    const Rect area{x - pData->iScrollX, pData->iHeaderHeight, pData->iClientWidth, pData->iClientHeight};
    pData->pSystem->Invalidate(&area, false);
}

void TakeFocus(TreeListData* pData)
{
    if (!pData->bFocus)
        pData->pSystem->SetFocusTo(0);
}

// Width w for column c: the sums, the header item, the positions and the redraw; the
// notice TLN_COLUMNCHANGED when the shown width changed. Lock held.
void ApplyWidth(TreeListData* pData, unsigned c, int w)
{
    TreeListColumn& column = pData->aColumns[c];
    // The sum moves by the difference, so this must run before iWidth is overwritten: going from
    // 80 to 100 adds 20.
    if (column.bWeight)
        pData->iWeightedWidth += w - column.iWidth;
    else
        pData->iFixedWidthSum += w - column.iWidth;
    // Compared before iRealWidth is overwritten; afterwards the two would be equal and the notice
    // would not be sent.
    const bool shownChanged = w != column.iRealWidth;
    column.iWidth = static_cast<std::int16_t>(w);
    column.iRealWidth = static_cast<std::int16_t>(w);
    // iRealWidth is stored before the header is told, so an HDN_ITEMCHANGEDW notice that reports
    // this same width is ignored instead of starting another resize.
    TreeListSetHeaderWidth(pData, c, w);
    RedrawRightOf(pData, TreeListComputeColumnX(pData));
    TreeListUpdateHScroll(pData);
    if (shownChanged)
        TreeListNotifyColumn(pData, c);
}

// The first column after c in display order that is not fixed, or -1.
int NextUnfixed(const TreeListData* pData, unsigned c)
{
    // Walks display positions, not column indexes: with order {0,2,1} the search after column 0
    // looks at column 2 first.
    for (unsigned p = pData->aColumns[c].bPosition + 1u; p < pData->uColumnCount; ++p) {
        const unsigned other = pData->aOrder[p];
        if (pData->aColumns[other].iFixedWidth == 0)
            return static_cast<int>(other);
    }
    return -1;
}

// The user gives column c the width w (tracking, end of tracking, a header change or a
// divider double click). The notice's width is corrected to what the column gets.
void UserResize(TreeListData* pData, unsigned c, int w, HdItem* notice)
{
    TreeListLockGuard guard(pData);
    if (c >= pData->uColumnCount)
        return;
    TreeListColumn& column = pData->aColumns[c];
    // Writes the width back into the header's own record, so that the header goes on with the
    // corrected value. Callers without a notice pass null and nothing is written.
    auto correct = [&](int width) {
        if (notice && (notice->mask & HDI_WIDTH))
            notice->cxy = width;
    };
    w = std::max(0, w);
    // The minimum holds only when one was given: with a minimum of 50, a drag to 30 becomes 50.
    // The notice is corrected even if the column is at 50 already and nothing else has to be done.
    if (column.bMinGiven && w < column.iMinWidth) {
        w = column.iMinWidth;
        correct(w);
        if (w == column.iWidth && w == column.iRealWidth)
            return;
    }
    // Both widths have to match. TreeListSetColumn stores the wanted width before it calls here,
    // so testing iWidth alone would skip the change of the shown width.
    if (w == column.iWidth && w == column.iRealWidth)
        return;

    if (pData->dwExStyle & TLX_KEEPTOTALWIDTH) {
        // With the total width kept, the first column does not shrink to nothing.
        if (c == 0 && w < 1) {
            w = 1;
            correct(w);
        }
        // The next unfixed column pays for the change. Without one the total could not stay the
        // same, so the resize is refused and the notice gets the old width back.
        const int f = NextUnfixed(pData, c);
        if (f < 0) {
            correct(column.iRealWidth);
            return;
        }
        TreeListColumn& follower = pData->aColumns[f];
        // What one column gains the other loses: growing from 100 to 130 takes a follower of 80
        // down to 50. When the column shrinks, the follower grows and no limit applies.
        int followerWidth = follower.iRealWidth + (column.iRealWidth - w);
        if (w > column.iRealWidth) {
            // Growth ends where the follower reaches its floor. With a follower of 80 and a
            // minimum of 60 the room is 20, so a request for 130 from 100 gives 120 and leaves the
            // follower 60.
            const int floor = follower.bMinGiven ? follower.iMinWidth : 0;
            const int room = std::max(0, follower.iRealWidth - floor);
            if (w - column.iRealWidth > room) {
                w = column.iRealWidth + room;
                followerWidth = follower.iRealWidth - room;
            }
            correct(w);
            // No room was left, so neither column changes; the notice has been corrected by now.
            if (w <= column.iRealWidth)
                return;
        }
        // The follower goes first. ApplyWidth can send a column notice, and its receiver may
        // change the columns, so the count is tested again before column c is touched.
        ApplyWidth(pData, static_cast<unsigned>(f), followerWidth);
        if (c >= pData->uColumnCount)
            return;
    }
    ApplyWidth(pData, c, w);
}

Colour g_buttonFace = 0xFFFFFFFF;  // taken once, at the first header drawn

// Colour has red in the low byte, then green, then blue: 0x00C08040 gives red 0x40, green 0x80 and
// blue 0xC0.
ui::Color ToColor(Colour c)
{
    return ui::rgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Custom drawing goes in two stages: the first answer asks for a notice per item, the second draws
// the whole item and tells the header to skip its own drawing. At other stages, or without a
// device context, 0 leaves the work to the header.
LResult DrawHeaderItem(TreeListData* pData, NmCustomDraw* record)
{
    if (record->dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (record->dwDrawStage != CDDS_ITEMPREPAINT || record->hdc == 0)
        return 0;
    TreeListWindowSystem* system = pData->pSystem;
    auto* dc = reinterpret_cast<ui::DC*>(record->hdc);
    const Rect rc = record->rc;
    const unsigned item = static_cast<unsigned>(record->dwItemSpec);
    if (g_buttonFace == 0xFFFFFFFF)
        g_buttonFace = system->SysColor(COLOR_BTNFACE);
    dc->fillRect(ui::Rect{rc.left, rc.top, rc.right, rc.bottom}, ToColor(g_buttonFace));

    dc->selectFont(system->FontOf(pData->hBoldFont ? pData->hBoldFont : pData->hFont));
    wchar_t text[128] = {};
    HdItem values;
    values.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
    values.pszText = text;
    values.cchTextMax = 128;
    // The item is read back from the header, which holds text, format and image. If that fails,
    // default values and the zeroed buffer are used.
    if (system->SendToChild(pData->hHeader, HDM_GETITEMW, item, reinterpret_cast<LParam>(&values)) == 0)
        values = HdItem{};
    dc->setBackground(ui::rgb(255, 255, 255), false);
    dc->setTextColor(ui::rgb(0, 0, 0));

    int textLeft = rc.left + 6;
    const ImageListHandle images = pData->hHeaderImages ? pData->hHeaderImages : pData->hNormalImages;
    // Handles 0 and 1 count as no list here; the check box code uses 1 as a marker for theme-drawn
    // boxes, not as a real image list.
    if (images > 1 && (values.fmt & HDF_IMAGE) && values.iImage >= 0) {
        const Size size = system->ImageListSize(images);
        // The image is centred in height: 16 pixels in an item 24 high start 4 below the top. The
        // text then starts 28 from the left edge, which leaves 6 pixels on either side of a 16
        // pixel image.
        system->DrawImage(*dc, images, values.iImage, rc.left + 6, rc.top + (rc.bottom - rc.top - size.cy) / 2, 0, false);
        textLeft = rc.left + size.cx + 12;
    }
    dc->drawText(ui::Rect{textLeft, rc.top, rc.right, rc.bottom}, text,
                 ui::TextLeft | ui::TextSingleLine | ui::TextVCenter | ui::TextEndEllipsis);

    dc->selectPen(ui::Pen{ui::rgb(0xC8, 0xC8, 0xC8), 1, ui::PenStyle::Solid});
    dc->moveTo(ui::Point{rc.left, rc.bottom - 1});
    dc->lineTo(ui::Point{rc.right, rc.bottom - 1});
    // The last column is the last in display order, which need not be the highest index. It gets
    // no divider at its right edge.
    const bool last = pData->uColumnCount == 0 || item == pData->aOrder[pData->uColumnCount - 1];
    if (!last) {
        dc->moveTo(ui::Point{rc.right - 1, rc.top + 1});
        dc->lineTo(ui::Point{rc.right - 1, rc.bottom - 1});
    }
    // The bold font is selected only for this item; the device context goes back with the normal
    // font.
    dc->selectFont(system->FontOf(pData->hFont));
    return CDRF_SKIPDEFAULT;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TLM_GETCOLUMN, TLM_SETCOLUMN
// ---------------------------------------------------------------------------------------
LResult TreeListGetColumn(TreeListData* pData, unsigned column, LvColumn* record)
{
    if (pData->hHeader == 0 || record == nullptr)
        return 0;
    // Translates the column mask into a header mask and lets the header answer. The caller's text
    // pointer is passed on, so the text lands directly in the caller's buffer.
    HdItem item;
    if (record->mask & LVCF_FMT)
        item.mask |= HDI_FORMAT;
    if (record->mask & LVCF_IMAGE)
        item.mask |= HDI_IMAGE;
    if (record->mask & LVCF_WIDTH)
        item.mask |= HDI_WIDTH;
    if (record->mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        item.pszText = record->pszText;
        item.cchTextMax = record->cchTextMax;
    }
    if (pData->pSystem->SendToChild(pData->hHeader, HDM_GETITEMW, column, reinterpret_cast<LParam>(&item)) == 0)
        return 0;
    // The mask is rebuilt from the header item, so that it names the fields filled in below.
    record->mask = 0;
    if (item.mask & HDI_FORMAT) {
        record->mask |= LVCF_FMT;
        record->fmt = item.fmt;
    }
    if (item.mask & HDI_IMAGE) {
        record->mask |= LVCF_IMAGE;
        record->iImage = item.iImage;
    }
    if (item.mask & HDI_WIDTH) {
        record->mask |= LVCF_WIDTH;
        record->cx = item.cxy;
    }
    if (item.mask & HDI_TEXT) {
        record->mask |= LVCF_TEXT;
        record->pszText = item.pszText;
        record->cchTextMax = item.cchTextMax;
    }
    return 1;
}

// Each column has a wanted width (iWidth) and a shown width (iRealWidth). The steps depend on
// their order: the fixed state is settled before the header is told, and sharing among weighted
// columns comes after the header has taken the new width. Returns 0 if the arguments are unusable
// or the header refuses the item.
LResult TreeListSetColumn(TreeListData* pData, unsigned c, const LvColumn* record)
{
    if (pData->hHeader == 0 || record == nullptr || c >= pData->uColumnCount)
        return 0;
    TreeListWindowSystem* system = pData->pSystem;
    TreeListColumn& column = pData->aColumns[c];
    const Dword mask = record->mask;
    const Dword fmt = static_cast<Dword>(record->fmt);

    // 1. The width asked for.
    const int oldShown = column.iRealWidth;
    int w = record->cx;
    // The token asks for the fixed width, or for the shown width if the column has none.
    if (w == TL_FIXED_WIDTH_TOKEN)
        w = column.iFixedWidth > 0 ? column.iFixedWidth : oldShown;
    // Widths are stored in 16 signed bits, hence the upper limit: 40000 becomes 32767.
    w = std::clamp(w, 0, 0x7FFF);

    // 2. Fixed or normal.
    if (mask & TLCF_FIXEDWIDTH) {
        // A column becomes fixed at the width it shows now, or at 100 if it is hidden, because 0
        // in iFixedWidth means not fixed. A column already fixed keeps its value.
        if (fmt & TLCF_FIXEDWIDTH) {
            if (column.iFixedWidth == 0)
                column.iFixedWidth = static_cast<std::int16_t>(oldShown ? oldShown : 100);
        } else {
            column.iFixedWidth = 0;
        }
    }

    // 3. The header item.
    const int wantedBefore = column.iWidth;
    HdItem item;
    if (mask & LVCF_FMT) {
        item.mask |= HDI_FORMAT;
        // HDF_STRING is added because a header shows an item's text only with this flag.
        item.fmt = record->fmt | HDF_STRING;
    }
    if (mask & LVCF_IMAGE) {
        item.mask |= HDI_IMAGE;
        item.iImage = record->iImage;
    }
    if (mask & LVCF_WIDTH) {
        item.mask |= HDI_WIDTH;
        item.cxy = w;
        // The sums follow the wanted width, so that they stay the sums of the columns.
        if (column.bWeight)
            pData->iWeightedWidth += w - column.iWidth;
        else
            pData->iFixedWidthSum += w - column.iWidth;
        // Storing the wanted width here keeps the sum from being counted twice. Going from 80 to
        // 100 adds 20 above; when ApplyWidth runs later for the same width it adds 100 - 100 = 0.
        column.iWidth = static_cast<std::int16_t>(w);
    }
    if (mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        item.pszText = record->pszText;
        item.cchTextMax = record->cchTextMax;
    }
    if (item.mask != 0) {
        if (system->SendToChild(pData->hHeader, HDM_SETITEMW, c, reinterpret_cast<LParam>(&item)) == 0)
            return 0;
        // The header's change notice sets the shown width; a header that reports nothing
        // leaves it to us.
        if ((item.mask & HDI_WIDTH) && c < pData->uColumnCount && pData->aColumns[c].iRealWidth != w)
            UserResize(pData, c, w, nullptr);
        // The notices sent during the change may have led to fewer columns, so the index is tested
        // again before the column is used.
        if (c >= pData->uColumnCount)
            return 1;
        // Keeping the total width, the next column may have refused the change: the column
        // then wants what it wanted before (kept, the next resize would apply the refused width).
        if ((item.mask & HDI_WIDTH) && (pData->dwExStyle & TLX_KEEPTOTALWIDTH) && column.iWidth == w &&
            column.iRealWidth != w) {
            // Reached only on a full refusal; after a partial one ApplyWidth has stored the width
            // actually given, so iWidth no longer equals w. If 80 was wanted before and 120 was
            // refused, the sum gives back 40.
            if (column.bWeight)
                pData->iWeightedWidth += wantedBefore - w;
            else
                pData->iFixedWidthSum += wantedBefore - w;
            column.iWidth = static_cast<std::int16_t>(wantedBefore);
        }
    }

    // 4. Alignment.
    if (mask & LVCF_FMT) {
        // The low two bits of the format hold the alignment; bAlign stores it as 0 left, 1 centre,
        // 2 right.
        const int justify = record->fmt & 3;
        const std::uint8_t align = justify == LVCFMT_RIGHT ? 2 : justify == LVCFMT_CENTER ? 1 : 0;
        if (align != column.bAlign) {
            column.bAlign = align;
            TreeListRedrawColumn(pData, c);
        }
    }

    // 5. Shading and owner drawing.
    auto redrawArea = [&] {
        // The area runs from the column's left edge to one pixel past the start of the next,
        // header included. With edges at 100 and 180 and a scroll of 30 it covers 70 to 151.
        const unsigned next = std::min<unsigned>(column.bNextColumn, pData->uColumnCount);
        const Rect area{pData->aColumnX[c] - pData->iScrollX, 0, pData->aColumnX[next] - pData->iScrollX + 1,
                        pData->iClientHeight};
        system->Invalidate(&area, false);
    };
    if (mask & TLCF_SHADED) {
        const std::uint8_t shaded = (fmt & TLCF_SHADED) ? 1 : 0;
        if (shaded != column.bShaded) {
            column.bShaded = shaded;
            // Counted only on a real change of state, so setting the same shading twice does not
            // count the column twice.
            if (shaded)
                ++pData->uShadedColumns;
            else if (pData->uShadedColumns > 0)
                --pData->uShadedColumns;
            redrawArea();
        }
    }
    if (mask & TLCF_OWNERDRAW) {
        const std::uint8_t owner = (fmt & TLCF_OWNERDRAW) ? 1 : 0;
        if (owner != column.bOwnerDraw) {
            column.bOwnerDraw = owner;
            redrawArea();
        }
    }

    // 6. Weighted columns fill the window.
    if ((mask & TLCF_FILL) && pData->uWeightedCount > 0 && (item.mask & HDI_WIDTH)) {
        if (fmt & TLCF_FILL) {
            int others = 0;
            // Unfixed weighted columns are emptied and the widths of the others added up, so that
            // the whole remainder can be shared afresh. With a client width of 500 and 180 taken
            // by the others, 320 is handed out.
            for (unsigned i = 0; i < pData->uColumnCount; ++i) {
                TreeListColumn& each = pData->aColumns[i];
                if (each.bWeight && each.iFixedWidth == 0)
                    each.iWidth = 0;
                else
                    others += each.iWidth;
            }
            TreeListShareWidth(pData, pData->iClientWidth - others);
        } else if (pData->dwExStyle & TLX_KEEPTOTALWIDTH) {
            // The next column took the change already: shared once more, the total would
            // change by as much.
        } else if ((mask & TLCF_FIXEDWIDTH) && oldShown == 0 && w != 0 && column.bWeight && column.iFixedWidth == 0) {
            // A hidden weighted column shown again takes its width from the others.
            column.iFixedWidth = static_cast<std::int16_t>(w);
            // oldShown is 0 here, so a column coming back at 90 passes -90. The column counts as
            // fixed only for the length of this call.
            TreeListShareWidth(pData, oldShown - w);
            column.iFixedWidth = 0;
        } else {
            // The difference goes to the sharing with its sign: shrinking from 120 to 100 hands
            // out 20, growing from 100 to 120 hands out -20.
            TreeListShareWidth(pData, oldShown - w);
        }
        RedrawRightOf(pData, TreeListComputeColumnX(pData));
    }

    // 7. The horizontal scroll bar.
    if (mask & (LVCF_WIDTH | TLCF_FIXEDWIDTH | TLCF_FILL))
        TreeListUpdateHScroll(pData);
    return 1;
}

// ---------------------------------------------------------------------------------------
// The header's notices
// ---------------------------------------------------------------------------------------
LResult TreeListOnHeaderNotify(TreeListData* pData, NmHdr* record)
{
    TreeListWindowSystem* system = pData->pSystem;
    auto* notice = reinterpret_cast<NmHeader*>(record);
    // The item index comes from the header and may be negative or beyond the columns known here,
    // so it is tested before it indexes aColumns.
    const auto validItem = [&] { return notice->iItem >= 0 && static_cast<unsigned>(notice->iItem) < pData->uColumnCount; };

    switch (record->code) {
    // Here 1 stops the tracking and 0 lets it start. It is stopped for fixed columns, and with a
    // kept total width also when no unfixed column follows to take up the change.
    case HDN_BEGINTRACKW: {
        TakeFocus(pData);
        if ((pData->dwExStyle & TLX_NOCOLUMNRESIZE) || !validItem())
            return 1;
        TreeListLockGuard guard(pData);
        const unsigned c = static_cast<unsigned>(notice->iItem);
        if ((pData->dwExStyle & TLX_KEEPTOTALWIDTH) && NextUnfixed(pData, c) < 0)
            return 1;
        const TreeListColumn& column = pData->aColumns[c];
        if (column.iFixedWidth == 0)
            return 0;
        if (column.iRealWidth == 0 && pData->hHeader) {
            // A hidden column: the press goes to the divider of the column before it.
            const int x = pData->aColumnX[c] - 2;
            const int y = system->CursorPos().y;
            // The running press is ended first, then a new one is made 2 pixels to the left, where
            // the preceding column's divider can be caught.
            system->SendToChild(pData->hHeader, WM_LBUTTONUP, 0, MakeLParam(x + 2, y));
            system->SendToChild(pData->hHeader, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y));
        }
        return 1;
    }
    case HDN_DIVIDERDBLCLICKW: {
        TakeFocus(pData);
        if ((pData->dwExStyle & TLX_NOCOLUMNRESIZE) || !validItem())
            return 0;
        const unsigned c = static_cast<unsigned>(notice->iItem);
        int w = 0;
        {
            // The inner block releases this lock before UserResize takes its own.
            TreeListLockGuard guard(pData);
            if (pData->aColumns[c].iFixedWidth != 0)
                return 0;
            w = TreeListOptimalWidth(pData, c);
            if (w != 0 && pData->aColumns[c].bMinGiven)
                w = std::max<int>(w, pData->aColumns[c].iMinWidth);
        }
        // An optimal width of 0 means there is nothing to apply, and the column keeps its width.
        if (w != 0)
            UserResize(pData, c, w, nullptr);
        return 0;
    }
    case HDN_ITEMCHANGEDW:
        if (notice->pitem && (notice->pitem->mask & HDI_WIDTH) && validItem() &&
            notice->pitem->cxy != pData->aColumns[notice->iItem].iRealWidth)
            UserResize(pData, static_cast<unsigned>(notice->iItem), notice->pitem->cxy, notice->pitem);
        return 0;
    case HDN_ENDTRACKW:
        TakeFocus(pData);
        [[fallthrough]];
    // Tracking and its end share the resize, so the columns follow the mouse. The notice's width
    // is corrected in place.
    case HDN_TRACKW:
        if (notice->pitem && (notice->pitem->mask & HDI_WIDTH) && validItem())
            UserResize(pData, static_cast<unsigned>(notice->iItem), notice->pitem->cxy, notice->pitem);
        return 0;
    case HDN_BEGINDRAG:
        // Column 0 cannot be dragged, and HDN_ENDDRAG below refuses a drop at position 0, so it
        // stays in front.
        return ((pData->dwExStyle & TLX_DRAGCOLUMNS) && notice->iItem != 0) ? 0 : 1;
    case HDN_ENDDRAG:
        if (!(pData->dwExStyle & TLX_DRAGCOLUMNS) || notice->iItem == 0 || notice->pitem == nullptr ||
            notice->pitem->iOrder == 0)
            return 1;
        // The header moves the item only after this notice returns 0. The message is therefore
        // posted, not sent, so that it is handled once the new order is in place.
        system->PostToSelf(TLM_SETCOLUMNORDER, TL_READ_HEADER_ORDER, 0);
        return 0;
    case HDN_DROPDOWN:
    case HDN_ITEMCLICKW:
    case HDN_ITEMDBLCLICKW: {
        TakeFocus(pData);
        // The owner gets a copy, so changes to the notice's own fields do not reach the header's
        // record.
        NmHeader copy = *notice;
        return TreeListNotify(pData, copy.hdr);
    }
    case NM_RCLICK: {
        if (pData->hHeader == 0)
            return 0;
        NmHeaderRClick rclick;
        const Point cursor = system->CursorPos();
        // The header lies at -iScrollX: its own coordinates.
        rclick.info.pt = Point{cursor.x + pData->iScrollX, cursor.y};
        system->SendToChild(pData->hHeader, HDM_HITTEST, 0, reinterpret_cast<LParam>(&rclick.info));
        if (rclick.info.iItem < 0 || !(rclick.info.flags & (HHT_ONHEADER | HHT_ONDIVIDER | HHT_ONDIVOPEN)))
            return 0;
        rclick.hdr.code = TLN_HEADERRCLICK;
        return TreeListNotify(pData, rclick.hdr);
    }
    case NM_CUSTOMDRAW: {
        TreeListLockGuard guard(pData);
        return DrawHeaderItem(pData, reinterpret_cast<NmCustomDraw*>(record));
    }
    default:
        return 0;
    }
}

} // namespace treelist
