// Everything the tree-list core asks of the window system, for one control window. The Qt
// widget implements it; tests use a recording fake. The core never includes Qt.
#pragma once

#include "TreeListMessages.h"
#include "ui/DC.h"

#include <cstdint>
#include <string>

namespace treelist {

struct TreeListData;

// Child windows the control creates.
enum class TreeListChild { Header, Edit, ComboEdit, ComboList, ToolTip };

// Cursors of the shared set.
enum class TreeListCursor { Arrow, Hand, No };

// Metrics of a font.
struct TreeListFontMetrics {
    int iHeight = 0;       // text height
    int iAscent = 0;
    bool bFixedPitch = false;
};

// What the drag image of an item shows (TVM_CREATEDRAGIMAGE). The window system draws it into
// a new image list of one masked image (the mask colour is transparent) owned by the caller.
struct TreeListDragImage {
    Size size;                      // at most 240 x 32
    std::wstring text;              // drawn opaque on the mask colour, clipped to the size
    FontHandle font = 0;
    Colour textColour = 0;
    Colour maskColour = 0x5B4D7B;
    int textX = 0;
    int textY = 0;
    ImageListHandle images = 0;     // 0: no image
    int image = -1;
    Colour imageBack = 0;           // the window colour the image is drawn over
};

class TreeListWindowSystem {
public:
    virtual ~TreeListWindowSystem() = default;

    // Slot 0 of the window's extra data: the control record, null before creation and after
    // destruction.
    TreeListData* pSlot0 = nullptr;

    // --- the control's own window -------------------------------------------------------
    virtual WindowHandle Handle() = 0;
    virtual unsigned ControlId() = 0;
    virtual Dword GetStyle() = 0;
    // Writes the window style; the window system answers with WM_STYLECHANGED (GWL_STYLE)
    // to the control when bits changed, as a real window does.
    virtual void SetStyle(Dword style) = 0;
    virtual bool IsEnabled() = 0;
    virtual Rect ClientRect() = 0;
    // Default processing of a message the control does not handle.
    virtual LResult DefaultProc(unsigned message, WParam wParam, LParam lParam) = 0;

    // --- the parent ---------------------------------------------------------------------
    // WM_NOTIFY to the parent (wParam = the control's id); the parent's answer.
    virtual LResult NotifyParent(NmHdr& record) = 0;
    // Any other message to the parent (WM_COMMAND, WM_DRAWITEM, the edit check ...).
    virtual LResult SendToParent(unsigned message, WParam wParam, LParam lParam) = 0;
    // Posts a message to the control itself; it comes back through the dispatch later.
    virtual void PostToSelf(unsigned message, WParam wParam, LParam lParam) = 0;

    // --- timers and the clock -----------------------------------------------------------
    // WM_TIMER with that id every ms milliseconds until killed; a second set restarts it.
    virtual bool SetTimer(unsigned id, unsigned ms) = 0;
    virtual void KillTimer(unsigned id) = 0;
    // Milliseconds, wrapping like a 32-bit tick count.
    virtual Dword TickCount() = 0;

    // --- scroll bars (SB_HORZ, SB_VERT) -------------------------------------------------
    virtual void SetScrollRange(int bar, int min, int max, unsigned page, bool redraw) = 0;
    virtual void SetScrollPos(int bar, int pos, bool redraw) = 0;
    virtual void ShowScrollBar(int bar, bool show) = 0;
    virtual void EnableScrollBar(int bar, bool enable) = 0;
    // A bar whose page covers its range is hidden by the window system.
    // The 32-bit position of a thumb being dragged.
    virtual int ScrollTrackPos(int bar) = 0;

    // --- painting -----------------------------------------------------------------------
    // null rect: the whole client area.
    virtual void Invalidate(const Rect* rect, bool erase) = 0;
    virtual void UpdateNow() = 0;

    // --- child windows: header (id 1), in-place editor (id 3), tooltip ------------------
    virtual WindowHandle CreateChild(TreeListChild kind, Dword style, const Rect& rect, unsigned id) = 0;
    virtual void DestroyChild(WindowHandle child) = 0;
    virtual void MoveChild(WindowHandle child, const Rect& rect, bool repaint) = 0;
    virtual void ShowChild(WindowHandle child, bool show) = 0;
    virtual LResult SendToChild(WindowHandle child, unsigned message, WParam wParam, LParam lParam) = 0;
    virtual void SetFocusTo(WindowHandle window) = 0;  // 0: the control itself

    // --- cursor, capture and mouse ------------------------------------------------------
    virtual void SetCursor(TreeListCursor cursor) = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() = 0;
    virtual void TrackMouseLeave() = 0;
    virtual Point CursorPos() = 0;              // client coordinates
    virtual bool IsKeyDown(unsigned virtualKey) = 0;

    // --- clipboard ----------------------------------------------------------------------
    virtual bool SetClipboardText(const std::wstring& text) = 0;
    virtual std::wstring ClipboardText() = 0;

    // --- system colours and metrics -----------------------------------------------------
    virtual Colour SysColor(int index) = 0;
    virtual int SystemMetric(int index) = 0;

    // --- fonts and text measurement -----------------------------------------------------
    virtual FontHandle DefaultFont() = 0;
    virtual FontHandle CreateBoldFont(FontHandle base) = 0;
    virtual void DeleteFont(FontHandle font) = 0;
    virtual TreeListFontMetrics MeasureFont(FontHandle font) = 0;
    virtual Size MeasureText(FontHandle font, const wchar_t* text, int length) = 0;

    // --- image lists --------------------------------------------------------------------
    // Size of image 0 of a real list (not of 0 or 1).
    virtual Size ImageListSize(ImageListHandle list) = 0;
    // The built-in check boxes without a theme: 16 x 16, image 0 empty, 1 unchecked, 2 checked.
    virtual ImageListHandle CreateCheckBoxImages() = 0;
    virtual void DestroyImageList(ImageListHandle list) = 0;

    // --- themes -------------------------------------------------------------------------
    // Whether the theme library and its entry points are there.
    virtual bool ThemesAvailable() = 0;
    virtual ThemeHandle OpenTheme(const wchar_t* className) = 0;  // 0 = none
    virtual void CloseTheme(ThemeHandle theme) = 0;
    virtual Size ThemePartSize(ThemeHandle theme, int part, int state) = 0;

    // --- the resources shared by all tree-lists of the process --------------------------
    // The tree-line pen: alternate-pixel in the button-shadow colour, or (alternate false,
    // the fallback) dotted black. 0 on failure.
    virtual std::uintptr_t CreateTreeLinePen(bool alternate) = 0;
    // The checker brush of the insertion mark and the drag feedback (8 x 8, rows 0x55/0xAA).
    virtual std::uintptr_t CreateCheckerBrush() = 0;
    virtual void DeleteGdiObject(std::uintptr_t object) = 0;
    virtual std::uintptr_t LoadSystemCursor(TreeListCursor cursor) = 0;
    // Loads the theme library with its entry points; true when it is there.
    virtual bool LoadThemeLibrary() = 0;
    // Buffered painting set up (true) and taken down (false), when the entry exists.
    virtual void BufferedPaintInit(bool init) = 0;

    // --- screen geometry (a window system without screens answers with the defaults) -----
    // A point of the client area in screen coordinates.
    virtual Point ClientToScreen(Point point) { return point; }
    // The rectangle of a child or popup window in screen coordinates.
    virtual Rect ChildScreenRect(WindowHandle) { return Rect{}; }
    // The work area of the monitor nearest to a screen rectangle; empty when unknown.
    virtual Rect MonitorWorkArea(const Rect&) { return Rect{}; }
    // The window under the cursor: the control, one of its children, or another (0).
    virtual WindowHandle WindowFromCursor() { return Handle(); }

    // --- painting through ui::DC and the checked editor (defaults: nothing to draw) --------
    // WM_PAINT with wParam 0: the device context of the paint in progress and its update
    // rectangle (client coordinates); null when nothing is being painted. WM_PAINT with a
    // nonzero wParam carries a ui::DC* and paints the whole client area.
    virtual ui::DC* BeginPaint(Rect& /*update*/) { return nullptr; }
    virtual void EndPaint() {}
    // The font behind a handle, to select it into a DC.
    virtual ui::Font FontOf(FontHandle /*font*/) { return ui::Font{}; }
    // Image `index` of a real list drawn transparent with its top left at (x, y); overlay is
    // the overlay image (1..15, 0 none); cut: drawn blended (TVIS_CUT).
    virtual void DrawImage(ui::DC& /*dc*/, ImageListHandle /*list*/, int /*index*/, int /*x*/, int /*y*/,
                           int /*overlay*/, bool /*cut*/) {}
    // A part of an open theme in a state: the check box (part 3, states 1..8) of "BUTTON",
    // the expand glyph (part 2, state 1 closed, 2 opened) of "TREEVIEW".
    virtual void DrawThemePart(ui::DC& /*dc*/, ThemeHandle /*theme*/, int /*part*/, int /*state*/,
                               const Rect& /*rect*/) {}
    // Inverts the shared 8 x 8 checker pattern over a rectangle (the drop mark).
    virtual void InvertChecker(ui::DC& /*dc*/, const Rect& /*rect*/) {}
    // An EDIT editor is the program's one checked edit: it takes the column's check kind and
    // maximum length (-1 none) when an edit starts ...
    virtual void SetEditCheck(WindowHandle /*editor*/, unsigned /*kind*/, int /*maxLength*/) {}
    // ... and judges its text when the edit is committed (showing its error balloon).
    virtual bool EditTextValid(WindowHandle /*editor*/) { return true; }

    // --- mouse input: screen coordinates, context menu, drag image -----------------------
    // Defaults for window systems without them: no menu pops up, no drag image is made.
    // A screen point in client coordinates (by default through where the client origin lies).
    virtual Point ScreenToClient(Point screen)
    {
        const Point origin = ClientToScreen(Point{});
        return Point{screen.x - origin.x, screen.y - origin.y};
    }
    // Pops up the first submenu of the owner's menu (TLM_SETCONTEXTMENU) at a screen point;
    // its commands reach the control as WM_COMMAND, which forwards them to the parent.
    virtual void TrackPopupMenu(void* /*menu*/, Point /*screen*/) {}
    virtual ImageListHandle CreateDragImageList(const TreeListDragImage& /*image*/) { return 0; }
    // Tab under TLX_TABLEAVES: the focus goes to the parent window.
    virtual void FocusParent() {}
};

} // namespace treelist
