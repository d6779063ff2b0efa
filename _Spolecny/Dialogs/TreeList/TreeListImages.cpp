// Image lists of the tree-list with their ownership, the built-in check boxes, and the
// reaction to a change of the system colours.
#include "TreeListInternal.h"

#include <algorithm>

namespace treelist {

namespace {

// Refers to the handle, ownership flag and size of one list inside TreeListData.
// TreeListBuildCheckBoxes can thus serve the state list and the check list with the same code, and
// writes go straight to the control's data.
struct ListSlot {
    ImageListHandle& list;
    std::uint8_t& owned;
    int& cx;
    int& cy;
};

ListSlot StateSlot(TreeListData* pData)
{
    return {pData->hStateImages, pData->bOwnStateImages, pData->iStateImageCx, pData->iStateImageCy};
}

ListSlot CheckSlot(TreeListData* pData)
{
    return {pData->hCheckImages, pData->bOwnCheckImages, pData->iCheckImageCx, pData->iCheckImageCy};
}

// No list means size 0 by 0, without asking the window system.
void TakeSize(TreeListData* pData, ImageListHandle list, int& cx, int& cy)
{
    if (list == 0) {
        cx = cy = 0;
        return;
    }
    const Size size = pData->pSystem->ImageListSize(list);
    cx = size.cx;
    cy = size.cy;
}

// The sub-item list borrows the normal one. It is marked as not owned, so the shared handle is not
// destroyed a second time through this field.
void SubFollowsNormal(TreeListData* pData)
{
    pData->hSubImages = pData->hNormalImages;
    pData->bOwnSubImages = 0;
    pData->iSubImageCx = pData->iNormalImageCx;
    pData->iSubImageCy = pData->iNormalImageCy;
}

// Modes above 2 are the ones that need check box images.
bool AnyCheckColumn(const TreeListData* pData)
{
    for (unsigned c = 0; c < pData->uColumnCount && c < TL_MAX_COLUMNS; ++c)
        if (pData->aColumns[c].bEditMode > 2)
            return true;
    return false;
}

} // namespace

// Prefers boxes drawn by the theme: the handle then becomes the marker 1, which is no real list.
// Without a theme an image list is created, unless the slot holds a real one already. The theme is
// opened on first need and its handle kept.
void TreeListBuildCheckBoxes(TreeListData* pData, bool column)
{
    TreeListWindowSystem* system = pData->pSystem;
    ListSlot slot = column ? CheckSlot(pData) : StateSlot(pData);
    if (system->ThemesAvailable()) {
        if (pData->hThemeButton == 0)
            pData->hThemeButton = system->OpenTheme(L"BUTTON");
        if (pData->hThemeButton) {
            const Size part = system->ThemePartSize(pData->hThemeButton, 3, 1);
            // A real list that the control owns is released before the marker overwrites its
            // handle. The tests for 0 and 1 keep the marker from being destroyed as if it were a
            // list.
            if (slot.owned && slot.list != 0 && slot.list != 1)
                system->DestroyImageList(slot.list);
            slot.list = 1;
            // Three pixels are added to the width and both sides are at least 16: a part of 13 by
            // 13 gives 16 by 16, one of 20 by 20 gives 23 by 20.
            slot.cx = std::max(16, part.cx + 3);
            slot.cy = std::max(16, part.cy);
            // The marker counts as owned, which is how TreeListOnSysColorChange knows that the
            // boxes have to be built again.
            slot.owned = 1;
            return;
        }
    }
    if (slot.list != 0 && slot.list != 1)
        return;
    slot.list = system->CreateCheckBoxImages();
    slot.cx = slot.list ? 16 : 0;
    slot.cy = slot.list ? 16 : 0;
    slot.owned = slot.list ? 1 : 0;
}

LResult TreeListGetImageList(TreeListData* pData, WParam index)
{
    switch (index) {
    case TVSIL_NORMAL:
    case TVSIL_STATE:  // the state list is not handed out
        return static_cast<LResult>(pData->hNormalImages);
    case TLSIL_CHECK:
        return static_cast<LResult>(pData->hCheckImages);
    case TLSIL_SUB:
        return static_cast<LResult>(pData->hSubImages);
    case TLSIL_HEADER:  // the normal list until one is set for the header
        return static_cast<LResult>(pData->hHeaderImages ? pData->hHeaderImages : pData->hNormalImages);
    default:
        return 0;
    }
}

// Replaces one list and returns the handle set before. Setting the same handle again returns early
// in the normal, state, check and sub cases, so a list still in use is not destroyed.
LResult TreeListSetImageList(TreeListData* pData, WParam wParam, ImageListHandle list)
{
    TreeListWindowSystem* system = pData->pSystem;
    const bool keepOwner = (wParam & TLSIL_KEEPOWNER) != 0;
    // The ownership flag shares the parameter with the index and has to be taken out before the
    // switch.
    const WParam index = wParam & ~TLSIL_KEEPOWNER;
    ImageListHandle previous = 0;
    switch (index) {
    case TVSIL_NORMAL: {
        previous = pData->hNormalImages;
        if (list == previous)
            return static_cast<LResult>(previous);
        // Decided while the old normal list is still in place; after the assignment below, the
        // comparison with the old handle would come too late to follow it.
        const bool subFollowed = !pData->bOwnSubImages || pData->hSubImages == previous;
        if (pData->bOwnNormalImages && previous && !(pData->dwExStyle & TLX_SHAREDIMAGES))
            system->DestroyImageList(previous);
        pData->hNormalImages = list;
        TakeSize(pData, list, pData->iNormalImageCx, pData->iNormalImageCy);
        pData->bOwnNormalImages = (list && !keepOwner) ? 1 : 0;
        // A header without a list of its own shows the normal one, so it has to learn of the new
        // handle.
        if (pData->hHeaderImages == 0 && pData->hHeader)
            system->SendToChild(pData->hHeader, HDM_SETIMAGELIST, 0, static_cast<LParam>(list));
        if (subFollowed)
            SubFollowsNormal(pData);
        break;
    }
    case TVSIL_STATE:
        previous = pData->hStateImages;
        if (list == previous)
            return static_cast<LResult>(previous);
        if (pData->bOwnStateImages && previous && previous != 1)
            system->DestroyImageList(previous);
        pData->hStateImages = list;
        // Removing the list from a control with check boxes does not leave it without images: the
        // built-in ones take its place.
        if (list == 0) {
            pData->iStateImageCx = pData->iStateImageCy = 0;
            pData->bOwnStateImages = 0;
            if (pData->dwStyle & TVS_CHECKBOXES)
                TreeListBuildCheckBoxes(pData, false);
        } else if (list == 1) {
            pData->iStateImageCx = pData->iStateImageCy = 16;
            pData->bOwnStateImages = keepOwner ? 0 : 1;
            // With the button theme open, the marker and 16 by 16 stand. Otherwise the build opens
            // the theme or creates a real list, and sets size and ownership to match.
            if (pData->hThemeButton == 0)
                TreeListBuildCheckBoxes(pData, false);
        } else {
            TakeSize(pData, list, pData->iStateImageCx, pData->iStateImageCy);
            pData->bOwnStateImages = 0;
        }
        break;
    case TLSIL_CHECK:
        previous = pData->hCheckImages;
        if (list == previous)
            return static_cast<LResult>(previous);
        if (pData->bOwnCheckImages && previous && previous != 1)
            system->DestroyImageList(previous);
        pData->hCheckImages = list;
        if (list == 0) {
            pData->iCheckImageCx = pData->iCheckImageCy = 0;
            pData->bOwnCheckImages = 0;
            // The built-in boxes come back only if some column needs them; otherwise the slot
            // stays empty.
            if (AnyCheckColumn(pData))
                TreeListBuildCheckBoxes(pData, true);
        } else if (list == 1) {
            pData->iCheckImageCx = pData->iCheckImageCy = 16;
            pData->bOwnCheckImages = 0;
            if (pData->hThemeButton == 0)
                TreeListBuildCheckBoxes(pData, true);
        } else {
            TakeSize(pData, list, pData->iCheckImageCx, pData->iCheckImageCy);
            pData->bOwnCheckImages = keepOwner ? 0 : 1;
        }
        break;
    case TLSIL_SUB:
        previous = pData->hSubImages;
        if (list == previous)
            return static_cast<LResult>(previous);
        // A handle equal to the normal list is left alone, since the normal list still uses it.
        if (pData->bOwnSubImages && previous && previous != pData->hNormalImages)
            system->DestroyImageList(previous);
        // Passing 0 or the normal list makes the sub-items follow the normal list again, including
        // its later changes.
        if (list == 0 || list == pData->hNormalImages) {
            SubFollowsNormal(pData);
        } else {
            pData->hSubImages = list;
            TakeSize(pData, list, pData->iSubImageCx, pData->iSubImageCy);
            pData->bOwnSubImages = keepOwner ? 0 : 1;
        }
        break;
    // The header's list carries no ownership flag and is not destroyed here. Passing 0 hands the
    // header the normal list again. Returning early skips the row height.
    case TLSIL_HEADER:
        previous = pData->hHeaderImages;
        pData->hHeaderImages = list;
        if (pData->hHeader)
            system->SendToChild(pData->hHeader, HDM_SETIMAGELIST, 0,
                                static_cast<LParam>(list ? list : pData->hNormalImages));
        TreeListRedrawAll(pData);
        return static_cast<LResult>(previous);
    default:
        return 0;
    }
    // Image sizes can change the row height, and with it the vertical scroll range. With a fixed
    // row height a redraw is enough.
    if (!pData->bFixedRowHeight) {
        TreeListComputeRowHeight(pData, true);
        TreeListUpdateVScroll(pData, true);
    } else {
        TreeListRedrawAll(pData);
    }
    return static_cast<LResult>(previous);
}

LResult TreeListOnSysColorChange(TreeListData* pData)
{
    TreeListWindowSystem* system = pData->pSystem;
    if (pData->hThemeTree)
        system->CloseTheme(pData->hThemeTree);
    if (pData->hThemeButton)
        system->CloseTheme(pData->hThemeButton);
    // The closed handles are cleared before anything is rebuilt, because TreeListBuildCheckBoxes
    // opens the button theme only when its handle is 0.
    pData->hThemeTree = pData->hThemeButton = 0;
    pData->bUseTheme = 0;
    if (system->ThemesAvailable()) {
        pData->hThemeTree = system->OpenTheme(L"TREEVIEW");
        pData->bUseTheme = pData->hThemeTree ? 1 : 0;
    }
    // Runs after the themes were closed, so the boxes are measured against the newly opened theme.
    // If themes are no longer available, the marker 1 is replaced by a created list.
    if (pData->bOwnStateImages && pData->hStateImages)
        TreeListBuildCheckBoxes(pData, false);
    if (pData->bOwnCheckImages && pData->hCheckImages)
        TreeListBuildCheckBoxes(pData, true);
    if (pData->hHeader)
        system->SendToChild(pData->hHeader, WM_SYSCOLORCHANGE, 0, 0);
    TreeListComputeColours(pData);
    return 0;
}

} // namespace treelist
