// The owner-draw record of the tree-list's painting: what the owner's cell-draw callback
// (setting 8) receives with the device context (a ui::DC*) and lUserData.
#pragma once

#include "TreeListMessages.h"

#include <cstdint>

namespace treelist {

struct TlDrawRecord {
    WindowHandle hWnd = 0;
    ItemHandle hItem = 0;
    const Rect* pRect = nullptr;     // the cell on the screen
    LParam lParam = 0;               // the item's value
    const wchar_t* pText = nullptr;  // null for the empty area beside a merged cell
    std::uint32_t uTextLength = 0;
    std::uint32_t uFlags = 0;        // state bits and the flags byte shifted up 16
    std::uint32_t uRow = 0;
    std::uint8_t bColumn = 0;
    std::uint8_t bTextTop = 0;       // offset of the text top inside the row
    Colour crText = 0;               // the item's or cell's own text colour (0 when none)
};

// Callback answers: 0 draw normally, 1 or negative painted by the owner, 2 and more draw the
// text without filling the background first.

// Combined flags of the owner-draw record and of painting
constexpr std::uint32_t TLPF_HOT = 0x80000;
constexpr std::uint32_t TLPF_OWNTEXT = 0x100000;
constexpr std::uint32_t TLPF_OWNBACK = 0x200000;
constexpr std::uint32_t TLPF_FOCUSMARK = 0x400000;

} // namespace treelist
