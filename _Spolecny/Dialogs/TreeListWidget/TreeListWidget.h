// TreeListWidget: the tree-list control on screen. It owns one control of the Qt-free core
// (TreeListProc and its record) and is that control's window system: two scroll bars, the
// header child, the in-place editor (a line edit or a combo box), a tracking tooltip,
// timers on the clock of the user-interface stand-in, and the translation of Qt's paint,
// mouse, wheel, key, focus, resize and timer events into the messages the core handles.
//
// Layout: the widget holds a viewport (the control's client area: rows and header, client
// coordinates are the viewport's), a vertical bar on the right and a horizontal bar at the
// bottom; a bar takes room only while it is shown, as a window's non-client scroll bars do.
//
// What stands in for the window system:
// - Window handles are widget pointers (ui::handleOf); the header is TreeListHeader, the
//   editor TreeListLineEditor or TreeListComboEditor (id 3), the tooltip TreeListTipWindow.
// - Window-class registration has no meaning here: the widget is the class.
// - The editor's and the tooltip's replaced window procedures are the key, focus and mouse
//   handlers of their widgets; default processing is the Qt base class's handling.
// - Timers run on ui::clock() (tests install ui::ManualClock), the tick count is its time.
// - Notices go to the parent through ui::notifyParent (the notice record as data), other
//   messages through ui::sendToParent, unless a handler is set (tests, hosts).
// - Themes are not used: the built-in check boxes and buttons are drawn by the control.
// - A headless run's script drives it as a ui::ScriptableControl (TreeListScripting.cpp).
#pragma once

#include "_Spolecny/Dialogs/TreeList/TreeList.h"
#include "_Spolecny/Dialogs/TreeList/TreeListChildMessages.h"
#include "_Spolecny/Dialogs/TreeList/TreeListData.h"
#include "ui/Window.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QPainter;
class QScrollBar;

namespace ui {
class Timer;
class DC;
struct Font;
} // namespace ui

namespace treelist {

class TreeListHeader;
class TreeListTipWindow;
class TreeListViewport;

// Width of the vertical bar and height of the horizontal bar (and of the header).
constexpr int TL_SCROLLBAR_EXTENT = 17;

class TreeListWidget : public QWidget,
                       public TreeListWindowSystem,
                       public ui::MessageTarget,
                       public ui::ScriptableControl {
    Q_OBJECT
public:
    // Creates the control (WM_CREATE) with that window style; WS_VISIBLE is taken from
    // the widget's own visibility, WS_DISABLED from the style.
    explicit TreeListWidget(QWidget* parent = nullptr, Dword style = WS_CHILD | WS_VISIBLE, unsigned id = 0);
    ~TreeListWidget() override;

    // The control's window procedure (synchronous, like SendMessage).
    LResult Send(unsigned message, WParam wParam = 0, LParam lParam = 0);
    template <class T>
    LResult Send(unsigned message, WParam wParam, T* record)
    {
        return Send(message, wParam, reinterpret_cast<LParam>(record));
    }
    // The control record (null after destruction).
    TreeListData* Data() const { return pSlot0; }

    // Who answers the control's notices and messages to the parent. Unset: the nearest
    // ancestor that is a ui::MessageTarget (notification data = the NmHdr record).
    std::function<LResult(NmHdr&)> onNotify;
    std::function<LResult(unsigned, WParam, LParam)> onParentMessage;

    // The pieces, for tests and for the painting of the header.
    QWidget* Viewport() const;
    QScrollBar* VerticalBar() const { return m_bars[SB_VERT].bar; }
    QScrollBar* HorizontalBar() const { return m_bars[SB_HORZ].bar; }
    TreeListHeader* Header() const;
    QWidget* Editor() const;            // the in-place editor when it exists
    TreeListTipWindow* ToolTip() const; // the tooltip window when it exists
    // The child widget of a window handle the control created, or null.
    QWidget* ChildWidget(WindowHandle handle) const;

    // The last cursor position seen over the control, its header or its tooltip (client
    // coordinates). Tests may place the cursor without moving a mouse.
    void SetCursorPosition(QPoint client) { m_cursor = client; m_cursorKnown = true; }

    // The virtual key of a Qt key event (0 when there is none).
    static unsigned VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);

    // ui::MessageTarget: messages sent or posted to the control through ui::send/ui::post.
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

    // ui::ScriptableControl. The description is an outline of the items a person can reach
    // (column 0's texts, two spaces a level; [selected], [caret], [collapsed]). A value is
    // the path of texts from a top item, "/" between them ("Projekt/Kanalizace/Stoka A"):
    // the item's collapsed ancestors expand and it is selected as a left click selects it,
    // the parent told and able to refuse. A leading "+" adds the item as a Ctrl+click does
    // (Ctrl held meanwhile, see ui::heldModifiers); an item already selected stays so.
    std::wstring scriptDescription() const override;
    std::wstring setScriptValue(const std::wstring& value) override;

    // --- TreeListWindowSystem -------------------------------------------------------------
    WindowHandle Handle() override;
    unsigned ControlId() override { return m_id; }
    Dword GetStyle() override { return m_style; }
    void SetStyle(Dword style) override;
    bool IsEnabled() override { return !(m_style & WS_DISABLED); }
    Rect ClientRect() override;
    LResult DefaultProc(unsigned message, WParam wParam, LParam lParam) override;
    LResult NotifyParent(NmHdr& record) override;
    LResult SendToParent(unsigned message, WParam wParam, LParam lParam) override;
    void PostToSelf(unsigned message, WParam wParam, LParam lParam) override;
    bool SetTimer(unsigned id, unsigned ms) override;
    void KillTimer(unsigned id) override;
    Dword TickCount() override;
    void SetScrollRange(int bar, int min, int max, unsigned page, bool redraw) override;
    void SetScrollPos(int bar, int pos, bool redraw) override;
    void ShowScrollBar(int bar, bool show) override;
    void EnableScrollBar(int bar, bool enable) override;
    int ScrollTrackPos(int bar) override;
    void Invalidate(const Rect* rect, bool erase) override;
    void UpdateNow() override;
    WindowHandle CreateChild(TreeListChild kind, Dword style, const Rect& rect, unsigned id) override;
    void DestroyChild(WindowHandle child) override;
    void MoveChild(WindowHandle child, const Rect& rect, bool repaint) override;
    void ShowChild(WindowHandle child, bool show) override;
    LResult SendToChild(WindowHandle child, unsigned message, WParam wParam, LParam lParam) override;
    void SetFocusTo(WindowHandle window) override;
    void SetCursor(TreeListCursor cursor) override;
    void SetCapture() override;
    void ReleaseCapture() override;
    bool HasCapture() override { return m_capture; }
    void TrackMouseLeave() override { m_trackLeave = true; }
    Point CursorPos() override;
    bool IsKeyDown(unsigned virtualKey) override;
    bool SetClipboardText(const std::wstring& text) override;
    std::wstring ClipboardText() override;
    Colour SysColor(int index) override;
    int SystemMetric(int index) override;
    FontHandle DefaultFont() override;
    FontHandle CreateBoldFont(FontHandle base) override;
    void DeleteFont(FontHandle font) override;
    TreeListFontMetrics MeasureFont(FontHandle font) override;
    Size MeasureText(FontHandle font, const wchar_t* text, int length) override;
    Size ImageListSize(ImageListHandle list) override;
    ImageListHandle CreateCheckBoxImages() override;
    void DestroyImageList(ImageListHandle list) override;
    bool ThemesAvailable() override { return false; }
    ThemeHandle OpenTheme(const wchar_t*) override { return 0; }
    void CloseTheme(ThemeHandle) override {}
    Size ThemePartSize(ThemeHandle, int, int) override { return Size{}; }
    std::uintptr_t CreateTreeLinePen(bool alternate) override;
    std::uintptr_t CreateCheckerBrush() override;
    void DeleteGdiObject(std::uintptr_t) override {}
    std::uintptr_t LoadSystemCursor(TreeListCursor cursor) override;
    bool LoadThemeLibrary() override { return false; }
    void BufferedPaintInit(bool) override {}
    Point ClientToScreen(Point point) override;
    Rect ChildScreenRect(WindowHandle child) override;
    Rect MonitorWorkArea(const Rect& rect) override;
    WindowHandle WindowFromCursor() override;
    Point ScreenToClient(Point screen) override;
    // The owner's menu is a QMenu*; its first submenu pops up (non-modal) and the command of
    // the chosen action (QAction::data) comes to the control as WM_COMMAND.
    void TrackPopupMenu(void* menu, Point screen) override;
    ImageListHandle CreateDragImageList(const TreeListDragImage& image) override;
    void FocusParent() override;
    ui::DC* BeginPaint(Rect& update) override;
    void EndPaint() override {}
    ui::Font FontOf(FontHandle font) override;
    void DrawImage(ui::DC& dc, ImageListHandle list, int index, int x, int y, int overlay, bool cut) override;
    void DrawThemePart(ui::DC& dc, ThemeHandle theme, int part, int state, const Rect& rect) override;
    void InvertChecker(ui::DC& dc, const Rect& rect) override;
    void SetEditCheck(WindowHandle editor, unsigned kind, int maxLength) override;
    bool EditTextValid(WindowHandle editor) override;

    // Test hook: the work area every monitor reports (empty: the screen's).
    void SetWorkAreaForTest(const QRect& area) { m_workArea = area; }

    // --- from the viewport, header, editor and tooltip ------------------------------------
    void ViewportPaint(QPaintEvent* event);
    void ViewportMouse(QMouseEvent* event, unsigned message);
    void ViewportWheel(QWheelEvent* event);
    void ViewportKey(QKeyEvent* event, bool down);
    void ViewportFocus(bool in);
    void ViewportLeave();
    // The mouse left the tooltip window.
    void ToolTipLeave();
    void ViewportContextMenu(QContextMenuEvent* event);
    // A mouse message at a point of the viewport (the tooltip hands its input on).
    void MouseAt(unsigned message, QPoint client, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                 int wheelDelta = 0);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Bar {
        QScrollBar* bar = nullptr;
        int min = 0, max = 0;
        unsigned page = 0;
        int pos = 0;
        bool enabled = true;
        bool hiddenByCaller = false;
    };
    struct Child {
        TreeListChild kind;
        QPointer<QWidget> widget;
    };

    void BarAction(int bar, int action);
    bool BarWanted(int bar) const;
    void ApplyBar(int bar);
    // Places the bars and the viewport; tells the core a new client size.
    void Relayout();
    void FinishSend();
    // Core work outside TreeListProc (the script's): counted as a message in progress, so
    // layout changes wait for its end as they wait for the outermost message's.
    class SendScope;
    unsigned MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;

    Dword m_style = 0;
    unsigned m_id = 0;
    TreeListViewport* m_viewport = nullptr;
    QWidget* m_corner = nullptr;
    Bar m_bars[2];
    std::map<WindowHandle, Child> m_children;
    std::vector<QPointer<QWidget>> m_created;
    std::map<unsigned, std::unique_ptr<ui::Timer>> m_timers;
    // The paint in progress: its device context, painter and area.
    ui::DC* m_paintDC = nullptr;
    QPainter* m_painter = nullptr;
    Rect m_paintArea;
    QPoint m_cursor;
    bool m_cursorKnown = false;
    bool m_capture = false;
    bool m_trackLeave = false;
    bool m_layoutDirty = false;
    bool m_inRelayout = false;
    bool m_changingEnabled = false;
    bool m_cursorOutside = false;  // the mouse left the client area and its tooltip
    QRect m_workArea;
    QSize m_sentSize{-1, -1};
    int m_sendDepth = 0;
    std::map<unsigned, bool> m_keysDown;
    bool m_escapeWanted = false;  // the last Escape pressed went to the control (a drag ran)
};

} // namespace treelist
