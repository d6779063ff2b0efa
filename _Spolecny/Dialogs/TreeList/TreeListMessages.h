// The tree-list protocol: message and notification codes with their numbers, style bits,
// and the records that travel in the messages. No Qt, no system header: the numbers are the
// wire protocol that the dialogs speak with the control.
#pragma once

#include <cstdint>

namespace treelist {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using Dword = std::uint32_t;
using Colour = std::uint32_t;          // 0x00BBGGRR; 0xFFFFFFFF = none
using WindowHandle = std::uintptr_t;   // a window of the window system; 0 = none
using ImageListHandle = std::uintptr_t; // 0 = none; 1 = built-in check boxes (state and check lists)
using FontHandle = std::uintptr_t;
using ThemeHandle = std::uintptr_t;
using ItemHandle = std::uintptr_t;     // as it travels in records; the control uses the low 32 bits

static_assert(sizeof(LParam) == 8, "64-bit item data");

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int cx = 0;
    int cy = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// ---------------------------------------------------------------------------------------
// Window messages the control answers
// ---------------------------------------------------------------------------------------
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_ENABLE = 0x000A;
constexpr unsigned WM_SETREDRAW = 0x000B;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_SYSCOLORCHANGE = 0x0015;
constexpr unsigned WM_SHOWWINDOW = 0x0018;
constexpr unsigned WM_DRAWITEM = 0x002B;
constexpr unsigned WM_SETFONT = 0x0030;
constexpr unsigned WM_GETFONT = 0x0031;
constexpr unsigned WM_NOTIFY = 0x004E;
constexpr unsigned WM_CONTEXTMENU = 0x007B;
constexpr unsigned WM_STYLECHANGED = 0x007D;
constexpr unsigned WM_NCDESTROY = 0x0082;
constexpr unsigned WM_GETDLGCODE = 0x0087;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_HSCROLL = 0x0114;
constexpr unsigned WM_VSCROLL = 0x0115;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;
constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_MOUSELEAVE = 0x02A3;
constexpr unsigned WM_CUT = 0x0300;
constexpr unsigned WM_COPY = 0x0301;
constexpr unsigned WM_PASTE = 0x0302;
constexpr unsigned WM_CLEAR = 0x0303;
constexpr unsigned WM_NOTHING_2006 = 0x2006;  // answered 1, nothing done

constexpr int GWL_STYLE = -16;
constexpr unsigned DLGC_WANTARROWS = 0x0001;
constexpr unsigned DLGC_WANTALLKEYS = 0x0004;
constexpr unsigned DLGC_WANTCHARS = 0x0080;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_CONTROL = 0x11;
constexpr unsigned VK_ESCAPE = 0x1B;

// Window style bits
constexpr Dword WS_CHILD = 0x40000000;
constexpr Dword WS_VISIBLE = 0x10000000;
constexpr Dword WS_DISABLED = 0x08000000;
constexpr Dword WS_BORDER = 0x00800000;
constexpr Dword WS_VSCROLL = 0x00200000;
constexpr Dword WS_HSCROLL = 0x00100000;

// Tree-view window styles (dwStyle)
constexpr Dword TVS_HASBUTTONS = 0x0001;
constexpr Dword TVS_HASLINES = 0x0002;
constexpr Dword TVS_LINESATROOT = 0x0004;
constexpr Dword TVS_EDITLABELS = 0x0008;
constexpr Dword TVS_DISABLEDRAGDROP = 0x0010;
constexpr Dword TVS_SHOWSELALWAYS = 0x0020;
constexpr Dword TVS_RTLREADING = 0x0040;
constexpr Dword TVS_NOTOOLTIPS = 0x0080;
constexpr Dword TVS_CHECKBOXES = 0x0100;
constexpr Dword TVS_TRACKSELECT = 0x0200;
constexpr Dword TVS_SINGLEEXPAND = 0x0400;
constexpr Dword TVS_INFOTIP = 0x0800;
constexpr Dword TVS_FULLROWSELECT = 0x1000;
constexpr Dword TVS_NOSCROLL = 0x2000;
constexpr Dword TVS_NONEVENHEIGHT = 0x4000;
constexpr Dword TVS_NOHSCROLL = 0x8000;

// ---------------------------------------------------------------------------------------
// Standard tree-view messages
// ---------------------------------------------------------------------------------------
constexpr unsigned TVM_DELETEITEM = 0x1101;
constexpr unsigned TVM_EXPAND = 0x1102;
constexpr unsigned TVM_GETITEMRECT = 0x1104;
constexpr unsigned TVM_GETCOUNT = 0x1105;
constexpr unsigned TVM_GETINDENT = 0x1106;
constexpr unsigned TVM_SETINDENT = 0x1107;
constexpr unsigned TVM_GETIMAGELIST = 0x1108;
constexpr unsigned TVM_SETIMAGELIST = 0x1109;
constexpr unsigned TVM_GETNEXTITEM = 0x110A;
constexpr unsigned TVM_SELECTITEM = 0x110B;
constexpr unsigned TVM_GETEDITCONTROL = 0x110F;
constexpr unsigned TVM_GETVISIBLECOUNT = 0x1110;
constexpr unsigned TVM_HITTEST = 0x1111;
constexpr unsigned TVM_CREATEDRAGIMAGE = 0x1112;
constexpr unsigned TVM_SORTCHILDREN = 0x1113;
constexpr unsigned TVM_ENSUREVISIBLE = 0x1114;
constexpr unsigned TVM_SORTCHILDRENCB = 0x1115;
constexpr unsigned TVM_ENDEDITLABELNOW = 0x1116;
constexpr unsigned TVM_SETTOOLTIPS = 0x1118;
constexpr unsigned TVM_GETTOOLTIPS = 0x1119;
constexpr unsigned TVM_SETINSERTMARK = 0x111A;
constexpr unsigned TVM_SETITEMHEIGHT = 0x111B;
constexpr unsigned TVM_GETITEMHEIGHT = 0x111C;
constexpr unsigned TVM_SETBKCOLOR = 0x111D;
constexpr unsigned TVM_SETTEXTCOLOR = 0x111E;
constexpr unsigned TVM_GETBKCOLOR = 0x111F;
constexpr unsigned TVM_GETTEXTCOLOR = 0x1120;
constexpr unsigned TVM_SETINSERTMARKCOLOR = 0x1125;
constexpr unsigned TVM_GETINSERTMARKCOLOR = 0x1126;
constexpr unsigned TVM_GETITEMSTATE = 0x1127;
constexpr unsigned TVM_SETLINECOLOR = 0x1128;
constexpr unsigned TVM_GETLINECOLOR = 0x1129;
constexpr unsigned TVM_SETEXTENDEDSTYLE = 0x112C;
constexpr unsigned TVM_GETEXTENDEDSTYLE = 0x112D;
constexpr unsigned TVM_INSERTITEMW = 0x1132;
constexpr unsigned TVM_GETITEMW = 0x113E;
constexpr unsigned TVM_SETITEMW = 0x113F;
constexpr unsigned TVM_GETISEARCHSTRINGW = 0x1140;
constexpr unsigned TVM_EDITLABELW = 0x1141;
constexpr unsigned TVM_GETSELECTEDCOUNT = 0x1146;

// ---------------------------------------------------------------------------------------
// The control's own messages
// ---------------------------------------------------------------------------------------
constexpr unsigned TLM_ANCHORITEM = 0x1149;
constexpr unsigned TLM_SETCONTEXTMENU = 0x114B;
constexpr unsigned TLM_SETCOLUMNEDIT = 0x114C;
constexpr unsigned TLM_SETCOLUMNINPUT = 0x114D;
constexpr unsigned TLM_COLUMNCOLOR = 0x114E;
constexpr unsigned TLM_SETITEMDATA = 0x114F;
constexpr unsigned TLM_GETITEMDATA = 0x1150;
constexpr unsigned TLM_COUNTITEMS = 0x1151;
constexpr unsigned TLM_BEGINDRAG = 0x1152;
constexpr unsigned TLM_SETITEMCOLOR = 0x1153;
constexpr unsigned TLM_SETAUTOSCROLL = 0x1154;
constexpr unsigned TLM_RUNDEFERRED = 0x1155;
constexpr unsigned TLM_SETDROPMARK = 0x1156;
constexpr unsigned TLM_SETSTATES = 0x1157;
constexpr unsigned TLM_MOVEITEM0 = 0x1158;
constexpr unsigned TLM_MOVEITEM1 = 0x1159;
constexpr unsigned TLM_MOVEITEM2 = 0x115A;
constexpr unsigned TLM_MOVEITEM3 = 0x115B;
constexpr unsigned TLM_SETCOLUMNORDER = 0x115C;
constexpr unsigned TLM_GETCOLUMNORDER = 0x115D;
constexpr unsigned TLM_SETMARK = 0x115E;
constexpr unsigned TLM_GETITEMVISIBILITY = 0x115F;
constexpr unsigned TLM_SETTING = 0x1160;
constexpr unsigned TLM_SELECTCHILDREN = 0x1161;
constexpr unsigned TLM_FINDITEM = 0x1162;
constexpr unsigned TLM_GETPAGEROWS = 0x1164;
constexpr unsigned TLM_SETCOLUMNEDITFIRST = 0x1165;
constexpr unsigned TLM_SORTCHILDRENEX = 0x1168;
constexpr unsigned TLM_GETITEMEXTRA = 0x1169;
constexpr unsigned TLM_GETEXTRASIZE = 0x116A;
constexpr unsigned TLM_SETEXTRASIZE = 0x116B;
constexpr unsigned TLM_GETCOLUMNWIDTH = 0x116C;
constexpr unsigned TLM_SETCOLUMNWIDTH = 0x116D;
constexpr unsigned TLM_GETCOLUMN = 0x116E;
constexpr unsigned TLM_SETCOLUMN = 0x1170;
constexpr unsigned TLM_GETITEMROW = 0x1172;
constexpr unsigned TLM_GETROWCOUNT = 0x1173;
constexpr unsigned TLM_GETROWITEM = 0x1174;
constexpr unsigned TLM_GETTEXTCOLOR = 0x1175;
constexpr unsigned TLM_SETTEXTCOLOR = 0x1176;
constexpr unsigned TLM_GETBKCOLOR = 0x1177;
constexpr unsigned TLM_SETBKCOLOR = 0x1178;
constexpr unsigned TLM_SETHIGHLIGHT = 0x1179;
constexpr unsigned TLM_SELECTCELL = 0x117A;
constexpr unsigned TLM_INSERTCOLUMN = 0x117B;
constexpr unsigned TLM_DELETECOLUMN = 0x117D;
constexpr unsigned TLM_GETCOLUMNCOUNT = 0x117E;
constexpr unsigned TLM_GETHEADER = 0x117F;

constexpr Dword TLM_SETTING_SET = 0x80000000;   // TLM_SETTING: wParam bit 31 writes
constexpr WParam TLM_SETCOLUMNORDER_FROMHEADER = 0x88776655;

// ---------------------------------------------------------------------------------------
// Notifications to the parent (WM_NOTIFY codes)
// ---------------------------------------------------------------------------------------
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RETURN = -4;
constexpr int NM_RCLICK = -5;
constexpr int NM_RDBLCLK = -6;
constexpr int NM_SETFOCUS = -7;
constexpr int NM_KILLFOCUS = -8;
constexpr int TVN_KEYDOWN = -412;
constexpr int TVN_SINGLEEXPAND = -415;
constexpr int TVN_SELCHANGINGW = -450;
constexpr int TVN_SELCHANGEDW = -451;
constexpr int TVN_GETDISPINFOW = -452;
constexpr int TVN_SETDISPINFOW = -453;
constexpr int TVN_ITEMEXPANDINGW = -454;
constexpr int TVN_ITEMEXPANDEDW = -455;
constexpr int TVN_BEGINDRAGW = -456;
constexpr int TVN_BEGINRDRAGW = -457;
constexpr int TVN_DELETEITEMW = -458;
constexpr int TVN_BEGINLABELEDITW = -459;
constexpr int TVN_ENDLABELEDITW = -460;
constexpr int TLN_GETTOOLTIP = -432;
constexpr int TLN_BUTTONCLICK = -433;
constexpr int TLN_CYCLE = -434;
constexpr int TLN_STARTEDIT = -435;
constexpr int TLN_CLICK = -436;
constexpr int TLN_RCLICK = -437;
constexpr int TLN_COLUMNCHANGED = -438;
constexpr int TLN_HEADERRCLICK = -439;
constexpr int TLN_ITEMSMOVED = -440;
constexpr int TLN_SCROLLING = -441;
constexpr int TLN_CONTEXTMENU = 0x114A;
constexpr int TLN_MCLICK = 0x83F3;
constexpr int TLN_MDBLCLK = 0x83F4;
constexpr int TTN_GETDISPINFOW = -530;

// ---------------------------------------------------------------------------------------
// Items: handles, positions, masks, states, navigation codes
// ---------------------------------------------------------------------------------------
constexpr std::uint32_t TVI_ROOT = 0xFFFF0000;
constexpr std::uint32_t TVI_FIRST = 0xFFFF0001;
constexpr std::uint32_t TVI_LAST = 0xFFFF0002;
constexpr std::uint32_t TVI_SORT = 0xFFFF0003;
constexpr std::uint32_t TLI_AFTER = 0xFFFF0005;      // directly after hParent, as its sibling
constexpr std::uint32_t TLI_BEFORE = 0xFFFF0006;     // directly before hParent, as its sibling
constexpr std::uint32_t TLI_SORTCB = 0xFFFF0007;     // by the caller's compare function
constexpr std::uint32_t TLI_FOCUSMARK = 0xFFFF0008;  // TVM_ENSUREVISIBLE: the focus-mark item
constexpr std::uint32_t TLI_UNFROZEN = 0xFFFF0009;   // TVM_DELETEITEM: root items below the frozen rows
constexpr std::uint32_t TLI_NTHCHILD = 0xFFE00000;   // + n (n < 0x100000): after the n-th child
inline wchar_t* const LPSTR_TEXTCALLBACKW = reinterpret_cast<wchar_t*>(static_cast<std::intptr_t>(-1));

constexpr Dword TVIF_TEXT = 0x0001;
constexpr Dword TVIF_IMAGE = 0x0002;
constexpr Dword TVIF_PARAM = 0x0004;
constexpr Dword TVIF_STATE = 0x0008;
constexpr Dword TVIF_HANDLE = 0x0010;
constexpr Dword TVIF_SELECTEDIMAGE = 0x0020;
constexpr Dword TVIF_CHILDREN = 0x0040;
constexpr Dword TLIF_CELLSTATE = 0x2000;      // the state bits 0xE2 belong to the cell itself
constexpr Dword TLIF_SUBITEM = 0x8000;        // a cell: cChildren holds the column
constexpr Dword TLIF_DEFERRED = 0x10000;      // redraws and selected/expanded bits go through the queue
constexpr Dword TLIF_PARAMAFTER = 0x10000000; // insertion: lParam from the field after lParam
constexpr Dword TLIF_TEXTPTR = 0x80000000;    // get: a pointer to the stored text

constexpr Dword TVIS_FOCUSED = 0x0001;
constexpr Dword TVIS_SELECTED = 0x0002;
constexpr Dword TVIS_CUT = 0x0004;
constexpr Dword TVIS_DROPHILITED = 0x0008;
constexpr Dword TVIS_BOLD = 0x0010;
constexpr Dword TVIS_EXPANDED = 0x0020;
constexpr Dword TVIS_EXPANDEDONCE = 0x0040;
constexpr Dword TVIS_EXPANDPARTIAL = 0x0080;
constexpr Dword TVIS_OVERLAYMASK = 0x0F00;
constexpr Dword TVIS_STATEIMAGEMASK = 0xF000;
constexpr Dword TLIS_HIDDEN = 0x4000;         // with TLX_HIDDENROWS: not displayed

constexpr unsigned TVE_COLLAPSE = 0x0001;
constexpr unsigned TVE_EXPAND = 0x0002;
constexpr unsigned TVE_TOGGLE = 0x0003;
constexpr unsigned TVE_EXPANDPARTIAL = 0x4000;
constexpr unsigned TVE_COLLAPSERESET = 0x8000;

constexpr unsigned TVGN_ROOT = 0x0;
constexpr unsigned TVGN_NEXT = 0x1;
constexpr unsigned TVGN_PREVIOUS = 0x2;
constexpr unsigned TVGN_PARENT = 0x3;
constexpr unsigned TVGN_CHILD = 0x4;
constexpr unsigned TVGN_FIRSTVISIBLE = 0x5;
constexpr unsigned TVGN_NEXTVISIBLE = 0x6;
constexpr unsigned TVGN_PREVIOUSVISIBLE = 0x7;
constexpr unsigned TVGN_DROPHILITE = 0x8;
constexpr unsigned TVGN_CARET = 0x9;
constexpr unsigned TVGN_LASTVISIBLE = 0xA;
constexpr unsigned TVGN_NEXTSELECTED = 0xB;
constexpr unsigned TVGN_FOCUSCOLUMN = 13;

constexpr unsigned TVSIL_NORMAL = 0;
constexpr unsigned TVSIL_STATE = 2;
constexpr unsigned TLSIL_CHECK = 3;
constexpr unsigned TLSIL_SUB = 4;
constexpr unsigned TLSIL_HEADER = 5;
constexpr WParam TLSIL_KEEPOWNER = 0x40000000;

// Hit-test flags
constexpr unsigned TVHT_NOWHERE = 0x0001;
constexpr unsigned TVHT_ONITEMICON = 0x0002;
constexpr unsigned TVHT_ONITEMLABEL = 0x0004;
constexpr unsigned TVHT_ONITEMINDENT = 0x0008;
constexpr unsigned TVHT_ONITEMBUTTON = 0x0010;
constexpr unsigned TVHT_ONITEMRIGHT = 0x0020;
constexpr unsigned TVHT_ONITEMSTATEICON = 0x0040;
constexpr unsigned TVHT_ABOVE = 0x0100;
constexpr unsigned TVHT_BELOW = 0x0200;
constexpr unsigned TVHT_TORIGHT = 0x0400;
constexpr unsigned TVHT_TOLEFT = 0x0800;

// ---------------------------------------------------------------------------------------
// Extended style (dwExStyle)
// ---------------------------------------------------------------------------------------
constexpr Dword TLX_MULTISELECT = 0x2;
constexpr Dword TLX_NOTIFYSCROLL = 0x8;
constexpr Dword TLX_NOHSCROLL = 0x20;
constexpr Dword TLX_TABLEAVES = 0x40;
constexpr Dword TLX_NOSELECTRIGHT = 0x100;
constexpr Dword TLX_HIDDENROWS = 0x200;
constexpr Dword TLX_VSCROLLALWAYS = 0x400;
constexpr Dword TLX_NOTIFYCOLUMNS = 0x800;
constexpr Dword TLX_DRAGCOLUMNS = 0x1000;
constexpr Dword TLX_SINGLECHECK = 0x2000;
constexpr Dword TLX_EDITARROWKEYS = 0x4000;
constexpr Dword TLX_CHECKZERO = 0x8000;
constexpr Dword TLX_GRIDLINES = 0x10000;
constexpr Dword TLX_ALTROWS = 0x20000;
constexpr Dword TLX_CELLSELECT = 0x40000;
constexpr Dword TLX_FULLROWCOLOR = 0x80000;
constexpr Dword TLX_TOOLTIPNOTIFY = 0x100000;
constexpr Dword TLX_EXPANDEDIMAGE = 0x200000;
constexpr Dword TLX_NOINCSEARCH = 0x400000;
constexpr Dword TLX_NOCOLUMNRESIZE = 0x800000;
constexpr Dword TLX_NOHEADER = 0x1000000;
constexpr Dword TLX_GRAYDISABLED = 0x2000000;
constexpr Dword TLX_ROWCOLORINDENT = 0x4000000;
constexpr Dword TLX_KEEPTOTALWIDTH = 0x8000000;
constexpr Dword TLX_CTRLHOMEEND = 0x10000000;
constexpr Dword TLX_SHAREDIMAGES = 0x20000000;
constexpr Dword TLX_EDITONCLICK = 0x40000000;

// Colour slots (aColors)
enum TreeListColourSlot : unsigned {
    TLC_BK = 0,
    TLC_ODD = 1,
    TLC_EVEN = 2,
    TLC_GRID = 3,
    TLC_TEXT = 4,
    TLC_BUTTONSIGN = 5,
    TLC_BUTTONFRAME = 6,
    TLC_HOTTEXT = 7,
    TLC_SELROW = 8,
    TLC_SELROWEVEN = 9,
    TLC_INSERTMARK = 10,
    TLC_BUTTONBK = 11,
    TLC_SHADED = 12,
    TLC_SHADEDODD = 13,
    TLC_SHADEDEVEN = 14,
    TLC_DISABLED = 15,
    TLC_FROZENLINE = 16,
    TLC_UNFOCUSED = 17,
    TLC_COUNT = 18
};

// Timers of the control (WM_TIMER ids)
constexpr unsigned TLT_DROPHOVER = 14608;
constexpr unsigned TLT_TOOLTIP = 14610;
constexpr unsigned TLT_AUTOSCROLL = 14611;

// Child ids
constexpr unsigned TL_HEADER_ID = 1;
constexpr unsigned TL_EDIT_ID = 3;

// Column record mask bits (LVCF_*) and the control's own bits
constexpr Dword LVCF_FMT = 0x1;
constexpr Dword LVCF_WIDTH = 0x2;
constexpr Dword LVCF_TEXT = 0x4;
constexpr Dword LVCF_SUBITEM = 0x8;
constexpr Dword LVCF_IMAGE = 0x10;
constexpr Dword LVCF_ORDER = 0x20;
constexpr Dword TLCF_WEIGHT = LVCF_SUBITEM;  // with it, cx holds a weight (wrapper: negative width)
constexpr Dword TLCF_SHADED = 0x10000000;
constexpr Dword TLCF_FIXEDWIDTH = 0x20000000;
constexpr Dword TLCF_OWNERDRAW = 0x80000000;
constexpr int LVCFMT_LEFT = 0x0;
constexpr int LVCFMT_RIGHT = 0x1;
constexpr int LVCFMT_CENTER = 0x2;

// Header control messages and item bits (the header is a child window of the control)
constexpr unsigned HDM_DELETEITEM = 0x1202;
constexpr unsigned HDM_LAYOUT = 0x1205;
constexpr unsigned HDM_SETIMAGELIST = 0x1208;
constexpr unsigned HDM_INSERTITEMW = 0x120A;
constexpr unsigned HDM_GETITEMW = 0x120B;
constexpr unsigned HDM_SETITEMW = 0x120C;
constexpr unsigned HDM_GETORDERARRAY = 0x1211;
constexpr unsigned HDM_SETORDERARRAY = 0x1212;
constexpr Dword HDI_WIDTH = 0x1;
constexpr Dword HDI_TEXT = 0x2;
constexpr Dword HDI_FORMAT = 0x4;
constexpr Dword HDI_LPARAM = 0x8;
constexpr Dword HDI_BITMAP = 0x10;
constexpr Dword HDI_IMAGE = 0x20;
constexpr Dword HDI_ORDER = 0x80;
constexpr int HDF_LEFT = 0x0;
constexpr int HDF_RIGHT = 0x1;
constexpr int HDF_CENTER = 0x2;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_BITMAP_ON_RIGHT = 0x1000;
constexpr int HDF_BITMAP = 0x2000;
constexpr int HDF_STRING = 0x4000;

// Scroll bars and their request codes
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr unsigned SB_LINEUP = 0;
constexpr unsigned SB_LINEDOWN = 1;
constexpr unsigned SB_PAGEUP = 2;
constexpr unsigned SB_PAGEDOWN = 3;
constexpr unsigned SB_THUMBPOSITION = 4;
constexpr unsigned SB_THUMBTRACK = 5;
constexpr unsigned TL_SB_SETPOS = 12;  // own code: position in wParam >> 4

// Key flags of mouse messages
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;

// System metrics and colours the control reads
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYICON = 12;
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_INFOBK = 24;

// ---------------------------------------------------------------------------------------
// Records of the messages
// ---------------------------------------------------------------------------------------

// The wide tree-view item record (TVM_GETITEMW, TVM_SETITEMW, notices).
struct TvItem {
    Dword mask = 0;
    ItemHandle hItem = 0;
    Dword state = 0;
    Dword stateMask = 0;
    wchar_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LParam lParam = 0;
};

// The insertion request of TVM_INSERTITEMW: hParent, hInsertAfter, the item part and one
// more 64-bit field (the item's lParam with TLIF_PARAMAFTER).
struct TvInsert {
    ItemHandle hParent = 0;
    ItemHandle hInsertAfter = 0;
    TvItem item;
    LParam lParamAfter = 0;
};

// Compare function of the caller-sorted insertion (TLI_SORTCB): it travels in item.hItem,
// its value in item.lParam. Negative: the new item belongs before the sibling.
using TreeListInsertCompare = int (*)(WindowHandle control, unsigned sibling, const wchar_t* siblingText,
                                      const wchar_t* newText, LParam siblingParam, LParam value);

// Header of every notification.
struct NmHdr {
    WindowHandle hwndFrom = 0;
    std::uintptr_t idFrom = 0;
    int code = 0;
};

// The tree-view notification record with the control's two extension fields.
struct NmTreeView {
    NmHdr hdr;
    Dword action = 0;
    TvItem itemOld;
    TvItem itemNew;
    Point ptDrag;
    std::uint64_t uAnchorItem = 0;
    std::uint64_t uSelectedCount = 0;
};

// Callback request (TVN_GETDISPINFOW) and the parent's edit results (TVN_SETDISPINFOW).
struct NmTvDispInfo {
    NmHdr hdr;
    TvItem item;
};

// TLN_SCROLLING
struct NmTreeListScroll {
    NmHdr hdr;
    std::uint16_t uBar = 0;     // 0 horizontal, 1 vertical
    std::uint16_t uReason = 0;  // low half of the reason code
    std::int32_t iX = 0;
    std::int32_t iY = 0;
};

// TLN_CONTEXTMENU: where the menu was asked for and what lies there.
struct NmTreeListContextMenu {
    NmHdr hdr;
    Point pt;                      // screen coordinates
    std::uint64_t hItem = 0;
    std::uint32_t uColumn = 0;     // the caret column
    std::uint32_t uReserved = 0;
    LParam lParam = 0;             // the item's, 0 without item
    std::uint32_t uFlags = 0;      // hit-test flags
    std::uint32_t bKeyboard = 0;   // 1: asked for from the keyboard
    void* pContextMenu = nullptr;
};

// TVN_KEYDOWN: the key and the key data of WM_KEYDOWN.
struct NmTvKeyDown {
    NmHdr hdr;
    std::uint16_t wVKey = 0;
    std::uint32_t flags = 0;
};

// TLN_COLUMNCHANGED
struct NmTreeListColumn {
    NmHdr hdr;
    std::uint32_t uColumn = 0;
    std::uint32_t uPosition = 0;
    std::int32_t iLeft = 0;
    std::int32_t iWidth = 0;
};

// The list-view column record (TLM_INSERTCOLUMN, TLM_SETCOLUMN, TLM_GETCOLUMN).
struct LvColumn {
    Dword mask = 0;
    int fmt = 0;
    int cx = 0;
    wchar_t* pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
    int iImage = 0;
    int iOrder = 0;
};

// The header control's item record.
struct HdItem {
    Dword mask = 0;
    int cxy = 0;
    wchar_t* pszText = nullptr;
    std::uintptr_t hbm = 0;
    int cchTextMax = 0;
    int fmt = 0;
    LParam lParam = 0;
    int iImage = 0;
    int iOrder = 0;
};

// TVM_HITTEST
struct TvHitTestInfo {
    Point pt;
    Dword flags = 0;
    ItemHandle hItem = 0;
};

// TVM_SORTCHILDRENCB
using TreeListCompare = int (*)(LParam lParam1, LParam lParam2, LParam sortValue);
struct TvSortCb {
    ItemHandle hParent = 0;
    TreeListCompare lpfnCompare = nullptr;
    LParam lParam = 0;
};

// TLM_SORTCHILDRENEX
using TreeListCompareEx = int (*)(WindowHandle control, unsigned item1, unsigned item2, LParam lParam1,
                                  LParam lParam2, LParam sortValue);
struct TlSortCbEx {
    ItemHandle hParent = 0;
    TreeListCompareEx lpfnCompare = nullptr;
    LParam lParam = 0;
};

// TLM_FINDITEM
struct TlFindItem {
    std::uint32_t mask = 0;      // flags of the search
    std::uint32_t uColumn = 0;
    std::uint32_t state = 0;
    std::uint32_t stateMask = 0;
    std::int64_t lParam = 0;
    const wchar_t* pszText = nullptr;
};

// TLM_SETITEMCOLOR
struct TlItemColour {
    std::uint8_t bFlags = 0;   // bit 0 text colour (else background), bit 1 deferred redraw
    std::uint8_t bColumn = 0;
    std::uint8_t reserved[2] = {0, 0};
    Colour crColour = 0;
};

// The end-edit record sent to the parent with the number of TLM_SETCOLUMNEDIT when an
// in-place edit is committed (TVN_ENDLABELEDITW layout).
using NmTvEndEdit = NmTvDispInfo;

// WM_STYLECHANGED (wParam GWL_STYLE): the old and the new style.
struct StyleStruct {
    Dword styleOld = 0;
    Dword styleNew = 0;
};

// WM_GETDLGCODE: the message being processed (lParam; may be null).
struct TreeListMsg {
    unsigned message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// Packs two 16-bit halves as the window messages do.
constexpr LParam MakeLParam(int low, int high)
{
    return static_cast<LParam>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
constexpr int LowWord(std::uintptr_t v) { return static_cast<int>(v & 0xFFFF); }
constexpr int HighWord(std::uintptr_t v) { return static_cast<int>((v >> 16) & 0xFFFF); }

} // namespace treelist
