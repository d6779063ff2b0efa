// The items of a header child as a header control keeps them: width, format, image, bitmap,
// text and lParam of each item, and the display order. Answers the header messages that
// read and change them; painting, the mouse and notices are left to the header window.
#pragma once

#include "TreeListChildMessages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace treelist {

struct TreeListHeaderItems {
    struct Item {
        int cxy = 0;
        int fmt = 0;
        int iImage = 0;
        std::uintptr_t hbm = 0;
        std::wstring text;
        LParam lParam = 0;
    };

    std::vector<Item> items;
    std::vector<int> order;  // item indexes in display order
    ImageListHandle imageList = 0;

    // HDM_GETITEMCOUNT, HDM_INSERTITEMW, HDM_DELETEITEM, HDM_GETITEMW, HDM_SETITEMW,
    // HDM_GETORDERARRAY, HDM_SETORDERARRAY, HDM_SETIMAGELIST; 0 for any other message.
    // changed: what the header shows changed (it needs painting again).
    LResult Message(unsigned message, WParam wParam, LParam lParam, bool& changed);
};

} // namespace treelist
