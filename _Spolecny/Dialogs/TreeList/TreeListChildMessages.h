// The protocol between the tree-list and its child windows: the header's notices and
// hit test, custom drawing of header items, the in-place editor's and the tooltip's
// messages, editor commands, and the virtual keys the control reads. Numbers only, no Qt.
#pragma once

#include "TreeListMessages.h"

namespace treelist {

// ---------------------------------------------------------------------------------------
// Header notices (WM_NOTIFY from the header, id 1) and messages
// ---------------------------------------------------------------------------------------
constexpr int HDN_ITEMCHANGEDW = -321;
constexpr int HDN_ITEMCLICKW = -322;
constexpr int HDN_ITEMDBLCLICKW = -323;
constexpr int HDN_DIVIDERDBLCLICKW = -325;
constexpr int HDN_BEGINTRACKW = -326;
constexpr int HDN_ENDTRACKW = -327;
constexpr int HDN_TRACKW = -328;
constexpr int HDN_BEGINDRAG = -310;
constexpr int HDN_ENDDRAG = -311;
constexpr int HDN_DROPDOWN = -318;
constexpr int NM_CUSTOMDRAW = -12;

constexpr unsigned HDM_GETITEMCOUNT = 0x1200;
constexpr unsigned HDM_HITTEST = 0x1206;
constexpr unsigned HDM_GETITEMRECT = 0x1207;

// Header hit-test flags
constexpr unsigned HHT_NOWHERE = 0x1;
constexpr unsigned HHT_ONHEADER = 0x2;
constexpr unsigned HHT_ONDIVIDER = 0x4;
constexpr unsigned HHT_ONDIVOPEN = 0x8;
constexpr unsigned HHT_ABOVE = 0x100;
constexpr unsigned HHT_BELOW = 0x200;
constexpr unsigned HHT_TORIGHT = 0x400;
constexpr unsigned HHT_TOLEFT = 0x800;

// The header's notice record: the item, the mouse button (0 left, 1 right, 2 middle) and
// the item's values where the notice carries them (width while tracking, order at a drop).
struct NmHeader {
    NmHdr hdr;
    int iItem = 0;
    int iButton = 0;
    HdItem* pitem = nullptr;
};

// HDM_HITTEST (point in the header's client coordinates)
struct HdHitTestInfo {
    Point pt;
    unsigned flags = 0;
    int iItem = -1;
};

// TLN_HEADERRCLICK: the notice header followed by the hit-test record.
struct NmHeaderRClick {
    NmHdr hdr;
    HdHitTestInfo info;
};

// Custom drawing (NM_CUSTOMDRAW). hdc is the device context the item is drawn into
// (a ui::DC* in the Qt widget).
constexpr Dword CDDS_PREPAINT = 0x1;
constexpr Dword CDDS_POSTPAINT = 0x2;
constexpr Dword CDDS_ITEM = 0x10000;
constexpr Dword CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr Dword CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr LResult CDRF_DODEFAULT = 0x0;
constexpr LResult CDRF_SKIPDEFAULT = 0x4;
constexpr LResult CDRF_NOTIFYITEMDRAW = 0x20;

struct NmCustomDraw {
    NmHdr hdr;
    Dword dwDrawStage = 0;
    std::uintptr_t hdc = 0;
    Rect rc;
    std::uintptr_t dwItemSpec = 0;  // the item (header item index)
    unsigned uItemState = 0;
    LParam lItemlParam = 0;
};

// ---------------------------------------------------------------------------------------
// Text of any window, edit and combo-box messages
// ---------------------------------------------------------------------------------------
constexpr unsigned WM_SETTEXT = 0x000C;
constexpr unsigned WM_GETTEXT = 0x000D;
constexpr unsigned WM_GETTEXTLENGTH = 0x000E;
constexpr unsigned EM_GETSEL = 0x00B0;
constexpr unsigned EM_SETSEL = 0x00B1;
constexpr unsigned EM_LINELENGTH = 0x00C1;
constexpr unsigned EM_LIMITTEXT = 0x00C5;
constexpr unsigned CB_GETEDITSEL = 0x0140;
constexpr unsigned CB_LIMITTEXT = 0x0141;
constexpr unsigned CB_SETEDITSEL = 0x0142;
constexpr unsigned CB_ADDSTRING = 0x0143;
constexpr unsigned CB_GETCOUNT = 0x0146;
constexpr unsigned CB_GETCURSEL = 0x0147;
constexpr unsigned CB_RESETCONTENT = 0x014B;
constexpr unsigned CB_SETCURSEL = 0x014E;
constexpr unsigned CB_SHOWDROPDOWN = 0x014F;
constexpr unsigned CB_GETDROPPEDSTATE = 0x0157;
constexpr unsigned CB_FINDSTRINGEXACT = 0x0158;
constexpr unsigned CB_GETTOPINDEX = 0x015B;
constexpr unsigned CB_SETTOPINDEX = 0x015C;

// Notification codes of the editor (high word of WM_COMMAND's wParam, low word = id 3)
constexpr unsigned EN_KILLFOCUS = 0x0200;
constexpr unsigned EN_CHANGE = 0x0300;
constexpr unsigned CBN_SELCHANGE = 1;
constexpr unsigned CBN_KILLFOCUS = 4;
constexpr unsigned CBN_EDITCHANGE = 5;
constexpr unsigned TLE_TEXTSET = 0x1000;
constexpr unsigned TLE_COMMIT = 0x1578;
constexpr unsigned TLE_CANCEL = 0x1579;

constexpr WParam MakeWParam(unsigned low, unsigned high)
{
    return static_cast<WParam>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}

// ---------------------------------------------------------------------------------------
// Tooltip messages and its id
// ---------------------------------------------------------------------------------------
constexpr unsigned TL_TOOLTIP_ID = 2;
constexpr unsigned TTM_TRACKACTIVATE = 0x0411;
constexpr unsigned TTM_TRACKPOSITION = 0x0412;
constexpr unsigned TTM_SETMAXTIPWIDTH = 0x0418;
constexpr unsigned TTM_ADDTOOLW = 0x0432;
constexpr unsigned TTM_UPDATE = 0x041D;
constexpr Dword TTF_IDISHWND = 0x0001;
constexpr Dword TTF_TRACK = 0x0020;
constexpr Dword TTF_ABSOLUTE = 0x0080;

// TTN_GETDISPINFOW (code in TreeListMessages.h): the tooltip asks for its text.
struct NmTtDispInfo {
    NmHdr hdr;
    const wchar_t* lpszText = nullptr;
    wchar_t szText[80] = {};
    std::uintptr_t hinst = 0;
    unsigned uFlags = 0;
    LParam lParam = 0;
};

// The parent may give the tip text of an item (window style TVS_INFOTIP): the item's text
// comes in pszText (a buffer of cchTextMax characters) and may be replaced there.
constexpr int TVN_GETINFOTIPW = -414;
struct NmTvGetInfoTip {
    NmHdr hdr;
    wchar_t* pszText = nullptr;
    int cchTextMax = 0;
    ItemHandle hItem = 0;
    LParam lParam = 0;
};

// ---------------------------------------------------------------------------------------
// Virtual keys (WM_KEYDOWN's wParam) the control and the editor read
// ---------------------------------------------------------------------------------------
constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_SHIFT = 0x10;
constexpr unsigned VK_MENU = 0x12;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
constexpr unsigned VK_MULTIPLY = 0x6A;
constexpr unsigned VK_ADD = 0x6B;
constexpr unsigned VK_SUBTRACT = 0x6D;
constexpr unsigned VK_DIVIDE = 0x6F;
constexpr unsigned VK_F1 = 0x70;
constexpr unsigned VK_F2 = 0x71;
constexpr unsigned VK_LBUTTON = 0x01;
constexpr unsigned VK_RBUTTON = 0x02;
constexpr unsigned VK_MBUTTON = 0x04;

} // namespace treelist
