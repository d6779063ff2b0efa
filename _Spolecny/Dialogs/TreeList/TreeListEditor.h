// In-place editing's codes beside the child protocol of TreeListChildMessages.h: editor
// styles, start codes, the parent's answer flags, column edit flags and the start-edit
// record.
#pragma once

#include "TreeListChildMessages.h"
#include "TreeListMessages.h"

namespace treelist {

// Messages to the editor beyond those of TreeListChildMessages.h
constexpr unsigned CB_SETDROPPEDWIDTH = 0x0160;

// Keys, metrics and the selection cause the editing code uses
constexpr int SM_CXHSCROLL = 21;
constexpr Dword TVC_BYKEYBOARD = 2;

// Editor styles
constexpr Dword ES_CENTER = 0x0001;
constexpr Dword ES_RIGHT = 0x0002;
constexpr Dword ES_AUTOHSCROLL = 0x0080;
constexpr Dword CBS_DROPDOWN = 0x0002;
constexpr Dword CBS_DROPDOWNLIST = 0x0003;
constexpr Dword CBS_AUTOHSCROLL = 0x0040;

// Start codes of an edit
constexpr unsigned TLS_ENTER = 13;
constexpr unsigned TLS_DOUBLECLICK = 0x10000;
constexpr unsigned TLS_BUTTON = 0x10001;
constexpr unsigned TLS_SECONDCLICK = 0x10002;
constexpr unsigned TLS_PASTE = 0x10004;
constexpr unsigned TLS_TYPED = 0x1000000;   // marks a typed character passed to the parent

// Answer flags of TLN_STARTEDIT
constexpr Dword TLSE_COMBO = 0x20000000;
constexpr Dword TLSE_LIST = 0x40000000;
constexpr Dword TLSE_DROPNOW = 0x10000000;
constexpr Dword TLSE_FILLCELL = 0x80000000;
constexpr Dword TLSE_FREELIST = 0x80;

// Column edit flags (TLM_SETCOLUMNEDIT)
constexpr std::uint8_t TLEF_ENTERMOVES = 0x01;
constexpr std::uint8_t TLEF_DOUBLECLICK = 0x02;
constexpr std::uint8_t TLEF_FILLCELL = 0x04;
constexpr std::uint8_t TLEF_ARRAY = 0x08;
constexpr std::uint8_t TLEF_NOTYPING = 0x10;
constexpr std::uint8_t TLEF_READONLY = 0x20;
constexpr std::uint8_t TLEF_BUTTONUP = 0x40;
constexpr std::uint8_t TLEF_DROPNOW = 0x80;

// The start-edit request (TLN_STARTEDIT).
struct NmTvStartEdit {
    NmHdr hdr;
    TvItem item;
    std::uint32_t uAction = 0;      // start code
    std::uint32_t uDropWidth = 0;
    std::uint32_t uMaxEntries = 255;
    const wchar_t* pTextList = nullptr;
    const wchar_t* const* pTextEntries = nullptr;
    Point ptAction;
};

// The message sent to the parent window to check a committed value (the number of
// TLM_SETCOLUMNEDIT): wParam the editor, lParam the NmTvEndEdit record; nonzero refuses.
constexpr unsigned TL_EDIT_CHECK = 0x114C;

} // namespace treelist
