// The in-place editor's protocol: the messages the control sends to its editor child (id 3)
// through TreeListWindowSystem::SendToChild, the editor's command codes, and the start-edit
// record. The window system answers them as an EDIT or COMBOBOX child would.
#pragma once

#include "TreeListMessages.h"

namespace treelist {

// Messages to the editor (wParam / lParam as the standard controls take them).
constexpr unsigned WM_SETTEXT = 0x000C;     // lParam: const wchar_t*
constexpr unsigned WM_GETTEXT = 0x000D;     // wParam: buffer size, lParam: wchar_t*; result: length
constexpr unsigned EM_SETSEL = 0x00B1;      // wParam start, lParam end (-1 = to the end)
constexpr unsigned EM_LIMITTEXT = 0x00C5;   // wParam: characters
constexpr unsigned CB_GETCURSEL = 0x0147;   // result: index or -1
constexpr unsigned CB_LIMITTEXT = 0x0141;   // wParam: characters
constexpr unsigned CB_ADDSTRING = 0x0143;   // lParam: const wchar_t*; result: index
constexpr unsigned CB_RESETCONTENT = 0x014B;
constexpr unsigned CB_SETCURSEL = 0x014E;   // wParam: index
constexpr unsigned CB_SHOWDROPDOWN = 0x014F; // wParam: 1 open
constexpr unsigned CB_SETEDITSEL = 0x0142;  // lParam: MakeLParam(start, end)
constexpr unsigned CB_SETDROPPEDWIDTH = 0x0160;

// Keys, metrics and the selection cause the editing code uses
constexpr unsigned VK_MENU = 0x12;
constexpr int SM_CXHSCROLL = 21;
constexpr Dword TVC_BYKEYBOARD = 2;

// Editor styles
constexpr Dword ES_CENTER = 0x0001;
constexpr Dword ES_RIGHT = 0x0002;
constexpr Dword ES_AUTOHSCROLL = 0x0080;
constexpr Dword CBS_DROPDOWN = 0x0002;
constexpr Dword CBS_DROPDOWNLIST = 0x0003;
constexpr Dword CBS_AUTOHSCROLL = 0x0040;

// Command codes (high word of WM_COMMAND's wParam, low word TL_EDIT_ID)
constexpr unsigned EN_CHANGE = 0x0300;
constexpr unsigned EN_KILLFOCUS = 0x0200;
constexpr unsigned CBN_SELCHANGE = 1;
constexpr unsigned CBN_KILLFOCUS = 4;
constexpr unsigned CBN_EDITCHANGE = 5;
constexpr unsigned TLE_TEXTSET = 0x1000;
constexpr unsigned TLE_COMMIT = 0x1578;
constexpr unsigned TLE_CANCEL = 0x1579;
// An arrow key leaves the editor: the edit is committed as by a focus loss (not as by Enter,
// whose move to the next row would come on top of the key's own move), and the keyboard
// returns to the control, which then moves its caret with the key.
constexpr unsigned TLE_LEAVE = 0x157A;

// The editor's commands the control acts on; the others go on to the parent.
constexpr bool TreeListIsEditorCommand(unsigned code)
{
    switch (code) {
    case EN_CHANGE:
    case EN_KILLFOCUS:
    case CBN_SELCHANGE:
    case CBN_KILLFOCUS:
    case CBN_EDITCHANGE:
    case TLE_TEXTSET:
    case TLE_COMMIT:
    case TLE_CANCEL:
    case TLE_LEAVE:
        return true;
    default:
        return false;
    }
}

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
