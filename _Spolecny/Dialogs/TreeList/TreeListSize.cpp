// WM_SIZE of the tree-list: a new client width goes to the weighted columns, a new height
// changes the rows that fit and may pull the view up so that no empty lines remain.
#include "TreeListLayout.h"

#include <algorithm>

namespace treelist {

// Applies a new client size in two independent halves, width first and height second; a half is
// skipped when its value is zero or unchanged. Each half stores the new size before calling the
// helpers that work from it, and ends by updating its scroll bar. Redraws in the width half still
// use the old client height, and the height half adds the strip gained at the bottom.
LResult TreeListOnSize(TreeListData* pData, int width, int height)
{
    TreeListWindowSystem* system = pData->pSystem;
    bool headerGrew = false;
    if (width > 0 && width != pData->iClientWidth) {
        const int old = pData->iClientWidth;
        pData->iClientWidth = width;
        if (pData->uWeightedCount > 0) {
            TreeListShareWidth(pData, width - old);
            const int first = TreeListComputeColumnX(pData);
            if (first < 0x10000) {
                const Rect area{first - pData->iScrollX, pData->iHeaderHeight, width, pData->iClientHeight};
                system->Invalidate(&area, false);
            }
        }
        // Texts cut with an ellipsis at the old edge are drawn again.
        const Rect strip{std::min(old, width) - pData->iEllipsisWidthBold - 8, 0, std::max(old, width),
                         pData->iClientHeight};
        // Growing from 300 to 400 with an ellipsis 12 wide redraws x from 280 to 400; when
        // shrinking, the strip starts from the new edge.
        system->Invalidate(&strip, false);
        pData->aColumnX[pData->uColumnCount + 1] = width + 1;
        if (pData->hHeader != 0) {
            const Rect area{-pData->iScrollX, 0, width, pData->iHeaderHeight};
            system->MoveChild(pData->hHeader, area, width > old);
        }
        TreeListUpdateHScroll(pData);
    }

    if (height != 0 && height != pData->iClientHeight) {
        const int old = pData->iClientHeight;
        const bool grew = height > old;
        if (grew) {
            const Rect strip{0, old, pData->iClientWidth, height};
            system->Invalidate(&strip, false);
        }
        pData->iClientHeight = height;
        pData->iRowAreaHeight = std::max(0, height - pData->iHeaderHeight);
        if (pData->iRowHeight > 0) {
            const int area = pData->iRowAreaHeight;
            // Rounded up, so a partly visible last row counts: an area of 105 with rows of 20
            // gives 6 page rows but 5 full rows.
            pData->uPageRows = static_cast<unsigned>((area + pData->iRowHeight - 1) / pData->iRowHeight);
            pData->uFullRows = static_cast<unsigned>(area / pData->iRowHeight);
        }
        if (grew && pData->uFullRows > 2 && pData->uTopRow != 0 &&
            pData->uRowCount < pData->uFullRows + pData->uTopRow + 1) {
            // With 20 rows, 10 full rows and top row 15 the new top is 11. The signed casts matter
            // when fewer rows exist than fit: 3 - 10 + 1 is clamped to 0 instead of wrapping.
            const long top = std::max(0L, static_cast<long>(pData->uRowCount) - static_cast<long>(pData->uFullRows) + 1);
            pData->uTopRow = static_cast<unsigned>(top);
            TreeListRedrawRows(pData);
        }
        TreeListUpdateVScroll(pData, false);
        headerGrew = grew;
    }

    if (headerGrew && pData->hHeader != 0) {
        const Rect area{-pData->iScrollX, 0, pData->iClientWidth, pData->iHeaderHeight};
        system->MoveChild(pData->hHeader, area, true);
    }
    return 0;
}

} // namespace treelist
