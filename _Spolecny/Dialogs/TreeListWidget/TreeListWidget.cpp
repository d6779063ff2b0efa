/*
 * Runs the tree-list core inside a Qt widget. Qt events on the viewport, which is the client area,
 * become window messages that Send passes to TreeListProc, and the core calls back into the other
 * methods for scroll bars, child widgets, fonts, images, painting and notices to the parent.
 * pSlot0 is the core's data, and events that arrive while it is null are mostly dropped.
 * m_sendDepth counts nested messages, so that a layout change made inside one waits until the
 * outermost has returned. The core knows its children by handle, which ChildWidget resolves
 * through m_children.
 */
#include "TreeListWidget.h"

#include "TreeListEditors.h"
#include "TreeListHeader.h"
#include "TreeListResources.h"
#include "_Spolecny/Dialogs/TreeList/TreeListInput.h"

#include "_Spolecny/Dialogs/CVyxEditCtrl.h"

#include "ui/Clock.h"
#include "ui/DC.h"
#include "ui/Keyboard.h"
#include "ui/Resources.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

namespace treelist {

// ---------------------------------------------------------------------------------------
// The viewport: the control's client area. It hands every event to the control.
// ---------------------------------------------------------------------------------------
class TreeListViewport : public QWidget {
public:
    TreeListViewport(QWidget* parent, TreeListWidget* control) : QWidget(parent), m_control(control)
    {
        // Without tracking Qt reports moves only while a button is held, and WM_MOUSEMOVE would
        // not reach the control for plain hovering.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // Qt no longer clears the background before a paint, so whatever ViewportPaint leads to
        // must cover the whole update area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_InputMethodEnabled);
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_control->ViewportPaint(event); }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_control->ViewportMouse(event, event->button() == Qt::RightButton    ? WM_RBUTTONDOWN
                                        : event->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                                              : WM_LBUTTONDOWN);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_control->ViewportMouse(event, event->button() == Qt::RightButton    ? WM_RBUTTONUP
                                        : event->button() == Qt::MiddleButton ? WM_MBUTTONUP
                                                                              : WM_LBUTTONUP);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        m_control->ViewportMouse(event, event->button() == Qt::RightButton    ? WM_RBUTTONDBLCLK
                                        : event->button() == Qt::MiddleButton ? WM_MBUTTONDBLCLK
                                                                              : WM_LBUTTONDBLCLK);
    }
    void mouseMoveEvent(QMouseEvent* event) override { m_control->ViewportMouse(event, WM_MOUSEMOVE); }
    void wheelEvent(QWheelEvent* event) override { m_control->ViewportWheel(event); }
    void keyPressEvent(QKeyEvent* event) override { m_control->ViewportKey(event, true); }
    void keyReleaseEvent(QKeyEvent* event) override { m_control->ViewportKey(event, false); }
    void focusInEvent(QFocusEvent*) override { m_control->ViewportFocus(true); }
    void focusOutEvent(QFocusEvent*) override { m_control->ViewportFocus(false); }
    void leaveEvent(QEvent*) override { m_control->ViewportLeave(); }
    void contextMenuEvent(QContextMenuEvent* event) override { m_control->ViewportContextMenu(event); }
    bool focusNextPrevChild(bool next) override
    {
        // Tab leaves the control (it does not want Tab), as in a dialog.
        return QWidget::focusNextPrevChild(next);
    }

private:
    TreeListWidget* m_control;
};

namespace {

// Packs a colour in the window system's order, red in the lowest byte: r 0x33, g 0x66, b 0x99
// gives 0x996633. The colour lambda in CreateDragImageList unpacks the same order.
Colour ToColour(const ui::Color& c)
{
    return static_cast<Colour>(c.r | (c.g << 8) | (c.b << 16));
}

// Registered on first use and then shared by all tree-lists of the process. DeleteFont therefore
// refuses to release this handle, or the other controls would lose their font with it.
FontHandle SharedDefaultFont()
{
    static const FontHandle handle = TreeListRegisterFont(ui::Font{});
    return handle;
}

// Right and bottom of a Rect lie just outside it, so left 10 and right 30 make a QRect 20 wide.
// QRect::right() would answer 29 for it, which is why the conversions back use left + width.
QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------------------
TreeListWidget::TreeListWidget(QWidget* parent, Dword style, unsigned id) : QWidget(parent), m_style(style), m_id(id)
{
    ui::setControlId(this, static_cast<int>(id));
    m_viewport = new TreeListViewport(this, this);
    // Focus given to the control itself lands on the viewport, the widget that turns keys into
    // messages.
    setFocusProxy(m_viewport);
    for (int bar : {SB_HORZ, SB_VERT}) {
        auto* scroll = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, this);
        // A click on a scroll bar must not take the focus, or an open editor would lose it and the
        // keys would stop reaching the control.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setRange(0, 0);
        scroll->hide();
        // Qt emits actionTriggered after it has moved the slider but before it takes the new
        // value, which gives BarAction the chance to let the control decide the position.
        connect(scroll, &QAbstractSlider::actionTriggered, this, [this, bar](int action) { BarAction(bar, action); });
        m_bars[bar].bar = scroll;
    }
    m_corner = new QWidget(this);
    m_corner->setAutoFillBackground(true);
    m_corner->hide();
    if (style & WS_DISABLED) {
        m_changingEnabled = true;
        setEnabled(false);
        m_changingEnabled = false;
    }
    // The viewport, both bars and the corner must exist by now: handling WM_CREATE can call back
    // for the client rectangle, scroll ranges or new children, and those methods use them without
    // a null check.
    Send(WM_CREATE);
    Relayout();
}

TreeListWidget::~TreeListWidget()
{
    // The timer callbacks hold this object and send WM_TIMER, so they go before the core is taken
    // down. They are cleared a second time below because handling the two destroy messages can set
    // timers again.
    m_timers.clear();
    if (pSlot0) {
        Send(WM_DESTROY);
        Send(WM_NCDESTROY);
    }
    m_timers.clear();
    // The children go while this object is whole: an editor that loses the focus as it is
    // deleted still reports to the control (which answers nothing now).
    m_children.clear();
    // This list also holds children that DestroyChild has only hidden and scheduled for deletion.
    // One that is already gone has a null QPointer, and deleting null does nothing. The viewport
    // is deleted last because it is the parent of the header and the editors.
    for (QPointer<QWidget>& child : m_created)
        delete child.data();
    m_created.clear();
    delete m_viewport;
    m_viewport = nullptr;
}

// Every message to the core passes here, apart from the WM_SIZE that Relayout sends itself. A
// handler may send again, which only raises the depth; the outermost call alone runs FinishSend. A
// message that changes the range, the position and the visibility of a bar thus costs one
// Relayout, not three.
LResult TreeListWidget::Send(unsigned message, WParam wParam, LParam lParam)
{
    ++m_sendDepth;
    const LResult result = TreeListProc(this, message, wParam, lParam);
    --m_sendDepth;
    if (m_sendDepth == 0)
        FinishSend();
    return result;
}

// While Relayout is running its own loop looks at the dirty flag, so nothing is started from here.
void TreeListWidget::FinishSend()
{
    if (m_layoutDirty && !m_inRelayout)
        Relayout();
}

ui::Result TreeListWidget::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    return Send(message, wParam, lParam);
}

QWidget* TreeListWidget::Viewport() const
{
    return m_viewport;
}

TreeListHeader* TreeListWidget::Header() const
{
    return pSlot0 ? dynamic_cast<TreeListHeader*>(ChildWidget(pSlot0->hHeader)) : nullptr;
}

QWidget* TreeListWidget::Editor() const
{
    return pSlot0 ? ChildWidget(pSlot0->hEdit) : nullptr;
}

TreeListTipWindow* TreeListWidget::ToolTip() const
{
    return pSlot0 ? dynamic_cast<TreeListTipWindow*>(ChildWidget(pSlot0->hToolTip)) : nullptr;
}

// A handle that CreateChild did not give out, or that DestroyChild has removed, answers null;
// callers take that as nothing to do.
QWidget* TreeListWidget::ChildWidget(WindowHandle handle) const
{
    const auto at = m_children.find(handle);
    return at == m_children.end() ? nullptr : at->second.widget.data();
}

// ---------------------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------------------
WindowHandle TreeListWidget::Handle()
{
    return ui::handleOf(this);
}

void TreeListWidget::SetStyle(Dword style)
{
    const Dword old = m_style;
    m_style = style;
    // The exclusive or leaves just the bits that changed, so Qt's enabled state is touched only
    // when WS_DISABLED itself flips.
    if ((old ^ style) & WS_DISABLED) {
        // The flag tells changeEvent that this change comes from the control; otherwise it could
        // be taken for an outside request and sent on as WM_ENABLE.
        m_changingEnabled = true;
        setEnabled(!(style & WS_DISABLED));
        m_changingEnabled = false;
    }
    if (old != style && pSlot0) {
        // m_style already holds the new value when the core is told, and the old one travels in
        // the record for comparison. Setting the same style again sends nothing.
        StyleStruct styles{old, style};
        Send(WM_STYLECHANGED, static_cast<WParam>(static_cast<std::intptr_t>(GWL_STYLE)), &styles);
    }
}

// This is the area without the scroll bars, since Relayout shrinks the viewport to make room for
// them.
Rect TreeListWidget::ClientRect()
{
    return Rect{0, 0, m_viewport->width(), m_viewport->height()};
}

// Default answers for messages the core hands back. A release of the right button goes round once
// more: it is sent to the core as WM_CONTEXTMENU in screen coordinates, and if the core hands that
// one back as well, it ends at the parent.
LResult TreeListWidget::DefaultProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case WM_SETREDRAW:
        // What changed while updates were off was never drawn, so switching them on again has to
        // repaint the whole viewport.
        m_viewport->setUpdatesEnabled(wParam != 0);
        if (wParam)
            m_viewport->update();
        return 0;
    case WM_CONTEXTMENU:
        // A child window passes a menu request on to its parent.
        return SendToParent(message, wParam, lParam);
    case WM_RBUTTONUP: {
        // The right button's release asks for the menu, after the control's TLN_RCLICK.
        const Point at = TreeListMousePoint(lParam);
        const QPoint global = m_viewport->mapToGlobal(QPoint(at.x, at.y));
        return Send(WM_CONTEXTMENU, Handle(), MakeLParam(global.x(), global.y()));
    }
    default:
        return 0;
    }
}

LResult TreeListWidget::NotifyParent(NmHdr& record)
{
    // A handler set in onNotify replaces the usual way to the parent window altogether. Either way
    // the result goes back to the core as the parent's answer, for instance a refusal.
    if (onNotify)
        return onNotify(record);
    return ui::notifyParent(this, static_cast<unsigned>(record.code), &record);
}

LResult TreeListWidget::SendToParent(unsigned message, WParam wParam, LParam lParam)
{
    // As in NotifyParent, a handler that is set takes the message instead of the parent window.
    if (onParentMessage)
        return onParentMessage(message, wParam, lParam);
    return ui::sendToParent(this, message, wParam, lParam);
}

void TreeListWidget::PostToSelf(unsigned message, WParam wParam, LParam lParam)
{
    ui::post(this, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Timers and the clock
// ---------------------------------------------------------------------------------------
bool TreeListWidget::SetTimer(unsigned id, unsigned ms)
{
    // The index operator makes an empty slot for an id not seen before; a known id keeps its timer
    // object and is started again with the new interval.
    std::unique_ptr<ui::Timer>& timer = m_timers[id];
    if (!timer)
        timer = std::make_unique<ui::Timer>();
    // An interval of 0 is raised to 1 ms.
    timer->start(static_cast<int>(std::max(1u, ms)), [this, id] { Send(WM_TIMER, id, 0); });
    return true;
}

// The timer is stopped but stays in the map. The core may call this while it handles WM_TIMER,
// that is from inside the timer's own callback, and erasing the entry would destroy the callback
// while it runs.
void TreeListWidget::KillTimer(unsigned id)
{
    const auto at = m_timers.find(id);
    if (at != m_timers.end())
        at->second->stop();
}

// The millisecond clock is cut to the width of a Dword and so wraps around, after about 49.7 days
// at 32 bits. Times should be compared by their unsigned difference.
Dword TreeListWidget::TickCount()
{
    return static_cast<Dword>(ui::clock().nowMs());
}

// ---------------------------------------------------------------------------------------
// Scroll bars. Positions are the window system's: range min..max with a page; the Qt bar
// runs from min to max - page + 1 so that its value is the first row (pixel) shown.
// ---------------------------------------------------------------------------------------
bool TreeListWidget::BarWanted(int bar) const
{
    const Bar& b = m_bars[bar];
    if (b.hiddenByCaller)
        return false;
    // The range includes both ends, so min..max holds max - min + 1 rows and a bar is needed when
    // the page is smaller than that. For 0..9 a page of 10 gives 10 <= 9, no bar, and a page of 9
    // gives 9 <= 9, a bar. Without a page, a range of more than one value is enough. A bar hidden
    // by the caller was already ruled out above, even with TLX_VSCROLLALWAYS.
    const bool needed = b.page == 0 ? b.max > b.min : static_cast<long>(b.page) <= static_cast<long>(b.max) - b.min;
    const bool always = bar == SB_VERT && pSlot0 && (pSlot0->dwExStyle & TLX_VSCROLLALWAYS);
    return needed || always;
}

// Brings the Qt bar in line with the stored values. It is the common last step of all setters
// below, so the order in which the core calls them does not matter.
void TreeListWidget::ApplyBar(int bar)
{
    Bar& b = m_bars[bar];
    // With tracking on, setSliderPosition triggers a SliderMove action. Unblocked, that would
    // reach BarAction and send a scroll message back to the core for a position the core has just
    // set.
    QSignalBlocker blocker(b.bar);
    // For 0..99 with a page of 10 the last first row is 99 - 10 + 1 = 90. When the page is larger
    // than the range the result would fall below min, so it is held at min and the bar has a
    // single position.
    const int qtMax = b.page == 0 ? b.max : std::max(b.min, b.max - static_cast<int>(b.page) + 1);
    b.bar->setRange(b.min, qtMax);
    b.bar->setPageStep(std::max(1, static_cast<int>(b.page)));
    b.bar->setSingleStep(bar == SB_HORZ ? 16 : 1);
    b.bar->setSliderPosition(std::clamp(b.pos, b.min, qtMax));
    b.bar->setValue(std::clamp(b.pos, b.min, qtMax));
    b.bar->setEnabled(b.enabled);
    // isVisibleTo asks whether the bar would show if the control did. Plain visibility is false
    // for everything in a hidden control, and each call would then ask for a layout it does not
    // need.
    if (BarWanted(bar) != b.bar->isVisibleTo(this)) {
        m_layoutDirty = true;
        // Inside a message the flag is enough, because FinishSend lays out at the end. Outside one
        // nobody would look at it, so the layout is done at once.
        if (m_sendDepth == 0)
            Relayout();
    }
}

// A new range also lifts an earlier ShowScrollBar(bar, false), so the bar comes back if the range
// needs it. The redraw argument is ignored, as the Qt bar repaints itself.
void TreeListWidget::SetScrollRange(int bar, int min, int max, unsigned page, bool)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    Bar& b = m_bars[bar];
    b.min = min;
    b.max = max;
    b.page = page;
    b.hiddenByCaller = false;
    ApplyBar(bar);
}

// The position is stored as given and clamped only for display in ApplyBar. One that is set before
// its range is therefore not lost: it shows as soon as the range allows it.
void TreeListWidget::SetScrollPos(int bar, int pos, bool)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    m_bars[bar].pos = pos;
    ApplyBar(bar);
}

// Showing only lifts the caller's hiding. Whether the bar then appears is still up to BarWanted,
// so a range that fits its page shows none.
void TreeListWidget::ShowScrollBar(int bar, bool show)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    m_bars[bar].hiddenByCaller = !show;
    ApplyBar(bar);
}

void TreeListWidget::EnableScrollBar(int bar, bool enable)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    m_bars[bar].enabled = enable;
    ApplyBar(bar);
}

// Gives the slider position in full, while the scroll message carries only 16 bits of it: at 70000
// the message says 4464.
int TreeListWidget::ScrollTrackPos(int bar)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return 0;
    return m_bars[bar].bar->sliderPosition();
}

void TreeListWidget::BarAction(int bar, int action)
{
    // Turns a slider action into a scroll message. The vertical codes serve the horizontal bar
    // too, because the window system gives line left and line up, and the other pairs, the same
    // numbers.
    unsigned code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    case QAbstractSlider::SliderToMinimum: code = 6; break;  // top
    case QAbstractSlider::SliderToMaximum: code = 7; break;  // bottom
    default: return;
    }
    QScrollBar* scroll = m_bars[bar].bar;
    WParam wParam = code;
    // A thumb position travels in the high word, so 300 is sent as 0x012C0005. The other codes
    // carry no position.
    if (code == SB_THUMBTRACK)
        wParam |= static_cast<WParam>(scroll->sliderPosition() & 0xFFFF) << 16;
    Send(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, wParam, 0);
    // The bar shows what the control decided, not what the slider computed by itself.
    QSignalBlocker blocker(scroll);
    // Qt copies the slider position into the value once this handler returns. Correcting the
    // position here is therefore enough to make the value follow the control, also when it refused
    // to scroll.
    scroll->setSliderPosition(std::clamp(m_bars[bar].pos, scroll->minimum(), scroll->maximum()));
}

void TreeListWidget::Relayout()
{
    // A call from within the loop below, for instance through a message handled during a resize,
    // only asks for another round. Running it nested would set geometries that the outer round
    // then overwrites with older ones.
    if (m_inRelayout) {
        m_layoutDirty = true;
        return;
    }
    m_inRelayout = true;
    // Showing a bar narrows the client area, which may show the other bar: a few rounds
    // settle it.
    for (int round = 0; round < 4; ++round) {
        // Cleared before the bars are looked at, so that a mark still set at the end of the round
        // was made during it, usually by ApplyBar while the core handled WM_SIZE.
        m_layoutDirty = false;
        const bool vertical = BarWanted(SB_VERT);
        const bool horizontal = BarWanted(SB_HORZ);
        const int w = std::max(0, width() - (vertical ? TL_SCROLLBAR_EXTENT : 0));
        const int h = std::max(0, height() - (horizontal ? TL_SCROLLBAR_EXTENT : 0));
        m_viewport->setGeometry(0, 0, w, h);
        m_bars[SB_VERT].bar->setGeometry(w, 0, TL_SCROLLBAR_EXTENT, h);
        m_bars[SB_VERT].bar->setVisible(vertical);
        m_bars[SB_HORZ].bar->setGeometry(0, h, w, TL_SCROLLBAR_EXTENT);
        m_bars[SB_HORZ].bar->setVisible(horizontal);
        m_corner->setGeometry(w, h, TL_SCROLLBAR_EXTENT, TL_SCROLLBAR_EXTENT);
        m_corner->setVisible(vertical && horizontal);
        // The core hears of a size only when it differs from the last one sent. A vertical bar
        // that appears makes the viewport narrower; the core answers WM_SIZE with new ranges,
        // which may call for the horizontal bar, and the next round makes the viewport lower as
        // well.
        if (QSize(w, h) != m_sentSize && pSlot0) {
            m_sentSize = QSize(w, h);
            // The depth is raised by hand and TreeListProc called directly, so that ApplyBar only
            // marks the layout and FinishSend does not run in the middle of a round.
            ++m_sendDepth;
            TreeListProc(this, WM_SIZE, 0, MakeLParam(w, h));
            --m_sendDepth;
        }
        if (!m_layoutDirty)
            break;
    }
    // After four rounds the flag is dropped even if it was set once more, so two bars that keep
    // switching each other cannot hold the loop forever.
    m_layoutDirty = false;
    m_inRelayout = false;
}

void TreeListWidget::resizeEvent(QResizeEvent*)
{
    Relayout();
}

void TreeListWidget::showEvent(QShowEvent*)
{
    if (pSlot0)
        Send(WM_SHOWWINDOW, 1, 0);
    Relayout();
}

void TreeListWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !m_changingEnabled && pSlot0) {
        // Enabling the widget from outside is EnableWindow. A parent disabled or enabled
        // changes only what Qt shows: the window's own state stays, or the tree would stay
        // disabled after its page was.
        const bool enable = !testAttribute(Qt::WA_ForceDisabled);
        // True when the wish and the style disagree: enable is true while WS_DISABLED is set, or
        // false while it is clear. If they already agree, the core is told nothing.
        if (enable == ((m_style & WS_DISABLED) != 0))
            Send(WM_ENABLE, enable ? 1 : 0, 0);
    }
}

// ---------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------
void TreeListWidget::Invalidate(const Rect* rect, bool)
{
    // No rectangle means everything. The header is a widget of its own on top of the viewport, so
    // it is asked to repaint separately.
    if (rect == nullptr) {
        m_viewport->update();
        if (TreeListHeader* header = Header())
            header->update();
        return;
    }
    const QRect area = ToQRect(*rect);
    if (area.isEmpty())
        return;
    m_viewport->update(area);
    // Only an area that begins inside the header strip concerns the header: with iHeaderHeight 20
    // a top of 15 repaints it and a top of 20 does not.
    if (pSlot0 && area.top() < pSlot0->iHeaderHeight)
        if (TreeListHeader* header = Header())
            header->update();
}

// Paints before it returns, where Invalidate only queues the area. A viewport that is not visible
// is skipped, since there is nothing on screen to bring up to date.
void TreeListWidget::UpdateNow()
{
    if (m_viewport->isVisible())
        m_viewport->repaint();
}

// The painter, its device context and the area are kept in members only while WM_PAINT is handled.
// BeginPaint hands them to the core, and DrawImage and InvertChecker compare against them to see
// whether they draw on the screen.
void TreeListWidget::ViewportPaint(QPaintEvent* event)
{
    QPainter painter(m_viewport);
    const QRect area = event->rect();
    ui::PainterDC dc(painter);
    m_paintDC = &dc;
    m_painter = &painter;
    m_paintArea = Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    // Without core data nobody would paint, and the opaque viewport would show leftover pixels;
    // white fills the area instead.
    if (pSlot0)
        Send(WM_PAINT, 0, 0);
    else
        painter.fillRect(area, Qt::white);
    // Both objects die at the end of this method, so the pointers are cleared for drawing calls
    // that come later.
    m_paintDC = nullptr;
    m_painter = nullptr;
}

// Null outside ViewportPaint, and update is then left as it was.
ui::DC* TreeListWidget::BeginPaint(Rect& update)
{
    if (m_paintDC == nullptr)
        return nullptr;
    update = m_paintArea;
    return m_paintDC;
}

// ---------------------------------------------------------------------------------------
// Children
// ---------------------------------------------------------------------------------------
WindowHandle TreeListWidget::CreateChild(TreeListChild kind, Dword style, const Rect& rect, unsigned id)
{
    QWidget* widget = nullptr;
    switch (kind) {
    case TreeListChild::Header:
        // The header and the editors are children of the viewport, so their rectangles are client
        // coordinates and they are clipped to the client area. The tooltip belongs to the control
        // instead.
        widget = new TreeListHeader(m_viewport, this, style);
        break;
    case TreeListChild::Edit:
        widget = new TreeListLineEditor(m_viewport, this);
        break;
    case TreeListChild::ComboEdit:
        widget = new TreeListComboEditor(m_viewport, this, true);
        break;
    case TreeListChild::ComboList:
        widget = new TreeListComboEditor(m_viewport, this, false);
        break;
    case TreeListChild::ToolTip: {
        auto* tip = new TreeListTipWindow(this);
        widget = tip;
        break;
    }
    }
    if (widget == nullptr)
        return 0;
    // The tooltip takes no rectangle, id or visibility from the arguments; it is set up by the
    // messages at the end. Any other child stays hidden without WS_VISIBLE until ShowChild shows
    // it.
    if (kind != TreeListChild::ToolTip) {
        if (id != 0)
            ui::setControlId(widget, static_cast<int>(id));
        // A combo editor gets its rectangle through Place, here and in MoveChild, never through
        // setGeometry directly.
        if (auto* combo = dynamic_cast<TreeListComboEditor*>(widget))
            combo->Place(ToQRect(rect));
        else
            widget->setGeometry(ToQRect(rect));
        widget->setVisible((style & WS_VISIBLE) != 0);
    }
    const WindowHandle handle = ui::handleOf(widget);
    // The entry must exist before the tooltip messages below, because SendToChild finds the widget
    // through it.
    m_children[handle] = Child{kind, widget};
    // Drops the entries of widgets Qt has deleted in the meantime; otherwise the list would grow
    // with every edit of an item.
    m_created.erase(std::remove_if(m_created.begin(), m_created.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
                    m_created.end());
    m_created.emplace_back(widget);
    if (kind == TreeListChild::ToolTip) {
        // The one tool: the control itself, tracked at absolute positions, text by callback.
        SendToChild(handle, TTM_ADDTOOLW, 0, 0);
        SendToChild(handle, TTM_SETMAXTIPWIDTH, 0, 10000);
    }
    return handle;
}

void TreeListWidget::DestroyChild(WindowHandle child)
{
    const auto at = m_children.find(child);
    if (at == m_children.end())
        return;
    if (QWidget* widget = at->second.widget.data()) {
        widget->hide();
        // The child may be handling an event of its own right now.
        widget->deleteLater();
    }
    // The handle is dead for the core from here on, although the widget lives until the event loop
    // deletes it. m_created still knows the widget, in case the control is destroyed first.
    m_children.erase(at);
}

void TreeListWidget::MoveChild(WindowHandle child, const Rect& rect, bool repaint)
{
    QWidget* widget = ChildWidget(child);
    if (widget == nullptr)
        return;
    if (auto* combo = dynamic_cast<TreeListComboEditor*>(widget))
        combo->Place(ToQRect(rect));
    else
        widget->setGeometry(ToQRect(rect));
    if (repaint)
        widget->update();
}

// A shown child is also raised above its siblings in the viewport, so that an editor is not
// covered by one of them.
void TreeListWidget::ShowChild(WindowHandle child, bool show)
{
    QWidget* widget = ChildWidget(child);
    if (widget == nullptr)
        return;
    widget->setVisible(show);
    if (show)
        widget->raise();
}

// No message queue is involved: the call goes straight to the Handle method of the widget's own
// class and returns its answer. An unknown handle answers 0.
LResult TreeListWidget::SendToChild(WindowHandle child, unsigned message, WParam wParam, LParam lParam)
{
    QWidget* widget = ChildWidget(child);
    if (widget == nullptr)
        return 0;
    if (auto* header = dynamic_cast<TreeListHeader*>(widget))
        return header->Handle(message, wParam, lParam);
    if (auto* editor = dynamic_cast<TreeListEditorBase*>(widget))
        return editor->Handle(message, wParam, lParam);
    if (auto* tip = dynamic_cast<TreeListTipWindow*>(widget))
        return tip->Handle(message, wParam, lParam);
    return 0;
}

void TreeListWidget::SetFocusTo(WindowHandle window)
{
    // Handle 0 and the control's own handle both mean the viewport. Other handles are looked up
    // among the children first and then among all windows known to ui, so the focus can also go
    // back to a foreign window.
    if (window == 0 || window == Handle()) {
        m_viewport->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* widget = ChildWidget(window))
        widget->setFocus(Qt::OtherFocusReason);
    else if (QWidget* other = ui::widgetOf(window))
        other->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------
// Cursor, capture, keys, clipboard
// ---------------------------------------------------------------------------------------
void TreeListWidget::SetCursor(TreeListCursor cursor)
{
    switch (cursor) {
    case TreeListCursor::Arrow: m_viewport->setCursor(Qt::ArrowCursor); break;
    case TreeListCursor::Hand: m_viewport->setCursor(Qt::PointingHandCursor); break;
    case TreeListCursor::No: m_viewport->setCursor(Qt::ForbiddenCursor); break;
    }
}

// Capture: while a button is held Qt sends every move to the pressed widget already; the
// flag tells the control it holds the mouse.
void TreeListWidget::SetCapture()
{
    m_capture = true;
}

void TreeListWidget::ReleaseCapture()
{
    m_capture = false;
}

// Once a position is known, the point of the last mouse message is used instead of the real
// cursor. While the core handles an event it thus sees the place the event happened at, even if
// the mouse has moved on.
Point TreeListWidget::CursorPos()
{
    const QPoint p = m_cursorKnown ? m_cursor : m_viewport->mapFromGlobal(QCursor::pos());
    return Point{p.x(), p.y()};
}

// Modifiers and mouse buttons are asked from the current state; ui::heldModifiers also reports the
// Ctrl that setScriptValue pretends to hold. For other keys the answer is what ViewportKey
// recorded, so a key pressed while another widget had the focus counts as up.
bool TreeListWidget::IsKeyDown(unsigned virtualKey)
{
    const Qt::KeyboardModifiers modifiers = ui::heldModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (virtualKey) {
    case VK_SHIFT: return (modifiers & Qt::ShiftModifier) != 0;
    case VK_CONTROL: return (modifiers & Qt::ControlModifier) != 0;
    case VK_MENU: return (modifiers & Qt::AltModifier) != 0;
    case VK_LBUTTON: return (buttons & Qt::LeftButton) != 0;
    case VK_RBUTTON: return (buttons & Qt::RightButton) != 0;
    case VK_MBUTTON: return (buttons & Qt::MiddleButton) != 0;
    default: {
        const auto at = m_keysDown.find(virtualKey);
        return at != m_keysDown.end() && at->second;
    }
    }
}

bool TreeListWidget::SetClipboardText(const std::wstring& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    clipboard->setText(QString::fromStdWString(text));
    return true;
}

std::wstring TreeListWidget::ClipboardText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text().toStdWString() : std::wstring();
}

// ---------------------------------------------------------------------------------------
// System colours and metrics: the stand-in's fixed values
// ---------------------------------------------------------------------------------------
Colour TreeListWidget::SysColor(int index)
{
    // The two literal values are greys, equal in all three bytes, so the byte order does not
    // matter for them. An index not listed answers black.
    switch (index) {
    case COLOR_WINDOW: return ToColour(ui::sysColor(ui::SysColor::Window));
    case COLOR_WINDOWTEXT: return ToColour(ui::sysColor(ui::SysColor::WindowText));
    case COLOR_BTNFACE:
    case COLOR_MENU: return ToColour(ui::sysColor(ui::SysColor::ButtonFace));
    case COLOR_BTNSHADOW: return 0xA0A0A0;
    case COLOR_HIGHLIGHT: return ToColour(ui::sysColor(ui::SysColor::Highlight));
    case COLOR_HIGHLIGHTTEXT: return ToColour(ui::sysColor(ui::SysColor::HighlightText));
    case COLOR_GRAYTEXT: return ToColour(ui::sysColor(ui::SysColor::GrayText));
    case COLOR_INFOBK: return ToColour(ui::sysColor(ui::SysColor::InfoBackground));
    case COLOR_SCROLLBAR: return 0xC8C8C8;
    default: return 0;
    }
}

int TreeListWidget::SystemMetric(int index)
{
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return TL_SCROLLBAR_EXTENT;
    case SM_CYICON: return 32;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------
// Fonts and text
// ---------------------------------------------------------------------------------------
FontHandle TreeListWidget::DefaultFont()
{
    return SharedDefaultFont();
}

FontHandle TreeListWidget::CreateBoldFont(FontHandle base)
{
    // The bold copy is a font of its own under a new handle, which the caller has to give to
    // DeleteFont. An unknown base gives 0.
    const ui::Font* font = TreeListFontOf(base);
    if (font == nullptr)
        return 0;
    ui::Font bold = *font;
    bold.weight = 700;
    return TreeListRegisterFont(bold);
}

void TreeListWidget::DeleteFont(FontHandle font)
{
    // The default font is shared between controls and stays registered; see SharedDefaultFont.
    if (font != SharedDefaultFont())
        TreeListReleaseFont(font);
}

TreeListFontMetrics TreeListWidget::MeasureFont(FontHandle font)
{
    TreeListFontMetrics metrics;
    const ui::Font* chosen = TreeListFontOf(font);
    // An unknown handle answers the default values of the metrics structure.
    if (chosen == nullptr)
        return metrics;
    const QFont qfont = ui::toQFont(*chosen);
    const QFontMetrics measure(qfont);
    metrics.iHeight = measure.height();
    metrics.iAscent = measure.ascent();
    metrics.bFixedPitch = QFontInfo(qfont).fixedPitch();
    return metrics;
}

Size TreeListWidget::MeasureText(FontHandle font, const wchar_t* text, int length)
{
    const ui::Font* chosen = TreeListFontOf(font);
    if (chosen == nullptr || text == nullptr)
        return Size{};
    const QFontMetrics measure(ui::toQFont(*chosen));
    // A negative length would tell fromWCharArray to read up to a terminating zero, which the text
    // need not have. It is held at 0 and gives width 0 with the normal line height.
    return Size{measure.horizontalAdvance(QString::fromWCharArray(text, std::max(0, length))), measure.height()};
}

ui::Font TreeListWidget::FontOf(FontHandle font)
{
    // Always gives a usable font: the one asked for, else the shared default, else a plain
    // ui::Font. It is returned by value, so it stays good after the handle is released.
    const ui::Font* chosen = TreeListFontOf(font);
    if (chosen == nullptr)
        chosen = TreeListFontOf(SharedDefaultFont());
    return chosen ? *chosen : ui::Font{};
}

// ---------------------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------------------
Size TreeListWidget::ImageListSize(ImageListHandle list)
{
    const TreeListImageList* images = TreeListImageListOf(list);
    // An unknown list counts as 16 x 16, the size TreeListCreateImageList also falls back to.
    return images ? Size{images->cx, images->cy} : Size{16, 16};
}

ImageListHandle TreeListWidget::CreateCheckBoxImages()
{
    // Builds three images whose index is the check state: 0 stays fully transparent, 1 is an empty
    // box and 2 a box with a tick. Their order must not change. The caller owns the list and frees
    // it with DestroyImageList.
    const ImageListHandle list = TreeListCreateImageList(16, 16);
    for (int state = 0; state < 3; ++state) {
        QPixmap image(16, 16);
        image.fill(Qt::transparent);
        if (state > 0) {
            QPainter painter(&image);
            painter.fillRect(QRect(2, 2, 12, 12), Qt::white);
            painter.setPen(QColor(0x33, 0x33, 0x33));
            // With a one pixel pen drawRect covers one pixel more than its size, so 11 here
            // outlines exactly the 12 x 12 area filled above.
            painter.drawRect(QRect(2, 2, 11, 11));
            if (state == 2) {
                QPen pen(QColor(0x00, 0x00, 0x00));
                pen.setWidth(2);
                painter.setPen(pen);
                painter.drawLine(QPoint(4, 8), QPoint(7, 11));
                painter.drawLine(QPoint(7, 11), QPoint(12, 4));
            }
        }
        TreeListAddImage(list, image);
    }
    return list;
}

void TreeListWidget::DestroyImageList(ImageListHandle list)
{
    TreeListDestroyImageList(list);
}

void TreeListWidget::DrawImage(ui::DC& dc, ImageListHandle list, int index, int x, int y, int overlay, bool cut)
{
    const TreeListImageList* images = TreeListImageListOf(list);
    const int icon = TreeListImageIconId(list, index);
    // Covers an unknown list as well as an index outside it, for which the icon id is 0.
    if (images == nullptr || icon == 0)
        return;
    // A cut item's image is drawn faded; only the screen's painter can blend.
    const bool blend = cut && m_painter != nullptr && &dc == m_paintDC;
    // Saved and restored around the drawing, or the half opacity would stay on for everything
    // painted after this item.
    if (blend) {
        m_painter->save();
        m_painter->setOpacity(0.5);
    }
    const ui::Rect place{x, y, x + images->cx, y + images->cy};
    dc.drawIcon(place, icon);
    // The overlay image: image n - 1 of the list drawn over it (1..15).
    if (overlay > 0 && overlay <= 15) {
        // Overlays count from 1, so overlay 3 draws image 2. One past the end of the list has icon
        // id 0 and is left out.
        if (const int over = TreeListImageIconId(list, overlay - 1))
            dc.drawIcon(place, over);
    }
    if (blend)
        m_painter->restore();
}

// Themes are not opened on this window system (ThemesAvailable is false); a themed part
// asked for anyway is drawn plainly.
void TreeListWidget::DrawThemePart(ui::DC& dc, ThemeHandle, int part, int state, const Rect& rect)
{
    const ui::Rect box{rect.left, rect.top, rect.right, rect.bottom};
    dc.fillRect(box, ui::rgb(255, 255, 255));
    dc.frameRect(box, ui::rgb(0x33, 0x33, 0x33));
    // For part 2, state 2 draws only the horizontal stroke, a minus, and any other state adds the
    // vertical one, a plus. Part 3 gets the horizontal stroke from state 5 up. Other parts get it
    // in state 2 and are otherwise just the framed box.
    const bool marked = part == 3 ? state >= 5 : state == 2;
    if (marked || part == 2) {
        dc.selectPen(ui::Pen{ui::rgb(0, 0, 0), 1, ui::PenStyle::Solid});
        const int my = (rect.top + rect.bottom) / 2;
        const int mx = (rect.left + rect.right) / 2;
        dc.moveTo(ui::Point{rect.left + 2, my});
        dc.lineTo(ui::Point{rect.right - 2, my});
        if (part == 2 && !marked) {
            dc.moveTo(ui::Point{mx, rect.top + 2});
            dc.lineTo(ui::Point{mx, rect.bottom - 2});
        }
    }
}

void TreeListWidget::InvertChecker(ui::DC& dc, const Rect& rect)
{
    const QRect area = ToQRect(rect);
    if (area.isEmpty())
        return;
    // White combined by exclusive or inverts a pixel, and the pattern applies it to about half of
    // them. Drawing the same area a second time brings the old picture back, so the same call can
    // both show and remove the mark.
    if (m_painter != nullptr && &dc == m_paintDC) {
        m_painter->save();
        m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_painter->fillRect(area, QBrush(Qt::white, Qt::Dense4Pattern));
        m_painter->restore();
        return;
    }
    // A device context without pixels to invert (a recording one): a frame shows the place.
    dc.frameRect(ui::Rect{rect.left, rect.top, rect.right, rect.bottom}, ui::rgb(0, 0, 0));
}

void TreeListWidget::SetEditCheck(WindowHandle editor, unsigned kind, int maxLength)
{
    // Every setting comes from the kind, so that nothing carries over from another column.
    if (auto* checked = dynamic_cast<CCheckedEdit*>(ChildWidget(editor))) {
        checked->NastavTypKontroly(kind, maxLength);
        checked->NastavPrazdnyPovolen((kind & 0x20) != 0);
    }
}

bool TreeListWidget::EditTextValid(WindowHandle editor)
{
    // An editor of another kind, or none at all, has no check that could fail and counts as valid.
    auto* checked = dynamic_cast<CCheckedEdit*>(ChildWidget(editor));
    return checked == nullptr || checked->IsValid();
}

// The line pen and the checker brush are drawn by the painting code itself; the handles
// only say that they exist.
std::uintptr_t TreeListWidget::CreateTreeLinePen(bool alternate)
{
    return alternate ? 1 : 2;
}

std::uintptr_t TreeListWidget::CreateCheckerBrush()
{
    return 3;
}

std::uintptr_t TreeListWidget::LoadSystemCursor(TreeListCursor cursor)
{
    // The offset keeps the result from being 0, which would read as no cursor, whatever number the
    // first enumerator has.
    return 0x100 + static_cast<std::uintptr_t>(cursor);
}

// ---------------------------------------------------------------------------------------
// Screen geometry
// ---------------------------------------------------------------------------------------
Point TreeListWidget::ClientToScreen(Point point)
{
    const QPoint p = m_viewport->mapToGlobal(QPoint(point.x, point.y));
    return Point{p.x(), p.y()};
}

Rect TreeListWidget::ChildScreenRect(WindowHandle child)
{
    QWidget* widget = ChildWidget(child);
    if (widget == nullptr)
        return Rect{};
    // geometry() is relative to the parent for a child widget but already in screen coordinates
    // for a window of its own. Only the former is mapped; mapping a window too would shift it by
    // its parent's position.
    QRect area = widget->geometry();
    if (!widget->isWindow())
        area.moveTopLeft(widget->parentWidget()->mapToGlobal(area.topLeft()));
    return Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

Rect TreeListWidget::MonitorWorkArea(const Rect& rect)
{
    // A work area set on the control wins over the real screens. Otherwise the screen under the
    // centre of the rectangle counts, then the control's own screen when the centre lies on none,
    // and with no screen at all the result is an empty rectangle.
    QRect area = m_workArea;
    if (area.isEmpty()) {
        const QPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        QScreen* screen = QGuiApplication::screenAt(centre);
        if (screen == nullptr)
            screen = this->screen();
        if (screen == nullptr)
            return Rect{};
        area = screen->availableGeometry();
    }
    return Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

// Answers 0, the tooltip or the control, nothing finer: a cursor over the header or an editor is
// reported as the control. m_cursorOutside is set by ViewportLeave and ToolTipLeave and cleared by
// the next MouseAt.
WindowHandle TreeListWidget::WindowFromCursor()
{
    if (m_cursorOutside)
        return 0;
    const QPoint global = m_viewport->mapToGlobal(QPoint(CursorPos().x, CursorPos().y));
    if (TreeListTipWindow* tip = ToolTip())
        if (tip->isVisible() && tip->frameGeometry().contains(global))
            return ui::handleOf(tip);
    return Handle();
}

Point TreeListWidget::ScreenToClient(Point screen)
{
    const QPoint p = m_viewport->mapFromGlobal(QPoint(screen.x, screen.y));
    return Point{p.x(), p.y()};
}

void TreeListWidget::TrackPopupMenu(void* menuPointer, Point screen)
{
    auto* menu = static_cast<QMenu*>(menuPointer);
    if (menu == nullptr)
        return;
    // If an entry of the menu opens a submenu, the first such submenu is shown instead of the menu
    // itself.
    QMenu* shown = menu;
    for (QAction* action : menu->actions())
        if (action->menu()) {
            shown = action->menu();
            break;
        }
    // One popup: the connections live as long as the menu is open.
    auto* session = new QObject(shown);
    // The popup is still open when this method returns, and the control may be destroyed before a
    // choice is made; the guarded pointer then drops the command.
    QPointer<TreeListWidget> guard(this);
    // The data of the chosen action is the command id. Its low 16 bits go out as WM_COMMAND, with
    // the high word 0 as for any menu choice.
    connect(shown, &QMenu::triggered, session, [guard](QAction* action) {
        if (guard)
            guard->Send(WM_COMMAND, static_cast<WParam>(action->data().toUInt() & 0xFFFF), 0);
    });
    // A menu hides before it triggers the chosen action. The session is therefore deleted later
    // and not at once, or its connection would be gone before the command is sent.
    connect(shown, &QMenu::aboutToHide, session, [session] { session->deleteLater(); });
    // popup returns immediately, so callers must not expect the choice to have been made when
    // TrackPopupMenu returns.
    shown->popup(QPoint(screen.x, screen.y));
}

ImageListHandle TreeListWidget::CreateDragImageList(const TreeListDragImage& image)
{
    // The picture is limited to 240 x 32 pixels, and an empty size becomes 1 x 1, because a pixmap
    // without pixels could not be painted on.
    const int cx = std::clamp(image.size.cx, 1, 240);
    const int cy = std::clamp(image.size.cy, 1, 32);
    auto colour = [](Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    QPixmap picture(cx, cy);
    picture.fill(colour(image.maskColour));
    {
        // The inner block ends the painter before the mask is set: a pixmap must not be given a
        // mask while it is being painted.
        QPainter painter(&picture);
        if (const TreeListImageList* images = TreeListImageListOf(image.images)) {
            if (image.image >= 0 && image.image < static_cast<int>(images->images.size())) {
                // The image is centred in the height: 16 pixels in a picture of 32 start at 8. An
                // image taller than the picture starts at 0 and loses its lower part.
                const QRect place(0, std::max(0, (cy - images->cy) / 2), images->cx, images->cy);
                painter.fillRect(place, colour(image.imageBack));
                painter.drawPixmap(place.topLeft(), images->images[static_cast<std::size_t>(image.image)]);
            }
        }
        painter.setFont(ui::toQFont(FontOf(image.font)));
        painter.setPen(colour(image.textColour));
        const QString text = QString::fromStdWString(image.text);
        const QFontMetrics metrics(painter.font());
        // The text gets a background in the mask colour, which turns transparent below. Where the
        // text overlaps the image, this also removes that part of the image.
        painter.fillRect(QRect(image.textX, image.textY, metrics.horizontalAdvance(text), metrics.height()) & picture.rect(),
                         colour(image.maskColour));
        painter.drawText(QPoint(image.textX, image.textY + metrics.ascent()), text);
    }
    // The mask colour is transparent.
    picture.setMask(picture.createMaskFromColor(colour(image.maskColour), Qt::MaskInColor));
    // The list has exactly the size of the picture, so TreeListAddImage does not scale it. The
    // caller owns the list and frees it with DestroyImageList.
    const ImageListHandle list = TreeListCreateImageList(cx, cy);
    TreeListAddImage(list, picture);
    return list;
}

void TreeListWidget::FocusParent()
{
    // The dialog moves the focus on to its next control.
    focusNextChild();
}

// ---------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------
unsigned TreeListWidget::MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const
{
    // Builds the key flags of a mouse message. Alt has no flag among them; the core can ask for it
    // through IsKeyDown.
    unsigned keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

void TreeListWidget::MouseAt(unsigned message, QPoint client, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers modifiers, int wheelDelta)
{
    // Recorded before the message goes out, so that CursorPos answers this very point while the
    // core handles it. It is done even without core data.
    SetCursorPosition(client);
    m_cursorOutside = false;
    if (!pSlot0)
        return;
    const unsigned keys = MouseKeys(buttons, modifiers);
    // The wheel message differs from the others in two ways: its point is in screen coordinates,
    // and the turn goes into the high word as a signed 16-bit number. One notch towards the user,
    // -120, is sent as 0xFF88.
    if (message == WM_MOUSEWHEEL) {
        const QPoint screen = m_viewport->mapToGlobal(client);
        Send(WM_MOUSEWHEEL, static_cast<WParam>(keys | (static_cast<unsigned>(wheelDelta & 0xFFFF) << 16)),
             MakeLParam(screen.x(), screen.y()));
        return;
    }
    Send(message, keys, MakeLParam(client.x(), client.y()));
}

void TreeListWidget::ViewportMouse(QMouseEvent* event, unsigned message)
{
    Qt::MouseButtons buttons = event->buttons();
    // Win32 reports the buttons held after the change: a release no longer holds its button.
    MouseAt(message, event->position().toPoint(), buttons, event->modifiers());
    event->accept();
}

void TreeListWidget::ViewportWheel(QWheelEvent* event)
{
    MouseAt(WM_MOUSEWHEEL, event->position().toPoint(), event->buttons(), event->modifiers(), event->angleDelta().y());
    event->accept();
}

// Translates a Qt key into a virtual key code. A result of 0 means the key has none: ViewportKey
// then sends no WM_KEYDOWN or WM_KEYUP for it, but still passes on the characters it types.
unsigned TreeListWidget::VirtualKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<unsigned>('A' + (key - Qt::Key_A));
    // Digits have two codes: 5 on the main keys is 0x35 and 5 on the keypad is 0x65. The operators
    // below are told apart the same way.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<unsigned>(keypad ? 0x60 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : 0x6A;
    case Qt::Key_Plus: return keypad ? VK_ADD : 0xBB;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : 0xBD;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : 0xBF;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Period: return 0xBE;
    default: return 0;
    }
}

void TreeListWidget::ViewportKey(QKeyEvent* event, bool down)
{
    event->accept();
    if (!pSlot0)
        return;
    const unsigned vk = VirtualKey(event->key(), event->modifiers());
    // A key the control does not want (Escape outside a drag) is its dialog's, which closes
    // on it: the control never sees it.
    if (vk == VK_ESCAPE) {
        if (down) {
            // The core is asked at each press and the answer kept for the release. Its state may
            // change in between, for example when Escape ends a drag, and the release must go the
            // same way as its press.
            TreeListMsg asked{WM_KEYDOWN, VK_ESCAPE, 0};
            m_escapeWanted = (Send(WM_GETDLGCODE, 0, &asked) & DLGC_WANTALLKEYS) != 0;
        }
        if (!m_escapeWanted) {
            // An ignored key event is passed by Qt to the parent widget, and so reaches the
            // dialog.
            event->ignore();
            return;
        }
    }
    // Noted before the message is sent, so that IsKeyDown already gives the new state while the
    // core handles the key.
    if (vk)
        m_keysDown[vk] = down;
    if (!down) {
        // The value is a repeat count of 1 with bits 30 and 31 set, which mark a key that was down
        // and is now being released.
        if (vk)
            Send(WM_KEYUP, vk, static_cast<LParam>(0xC0000001));
        return;
    }
    if (vk) {
        // The low part is a repeat count of 1. Bit 30 says that the key was down already, which is
        // how the core can tell auto-repeat from a first press.
        const LParam flags = 1 | (event->isAutoRepeat() ? (1 << 30) : 0);
        Send(WM_KEYDOWN, vk, flags);
    }
    // The characters the key types follow as WM_CHAR. The control's characters are those of
    // the Basic Multilingual Plane (above them its codes mean other things): a character
    // beyond it, two UTF-16 units here, would reach it as two halves that are no character.
    const QString text = event->text();
    for (QChar c : text) {
        // Handling WM_KEYDOWN or an earlier character may have ended the core's data, so it is
        // checked again before each one.
        if (!pSlot0)
            return;
        if (c.isSurrogate())
            continue;
        Send(WM_CHAR, static_cast<WParam>(c.unicode()), 1);
    }
}

void TreeListWidget::ViewportFocus(bool in)
{
    if (pSlot0)
        Send(in ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
}

void TreeListWidget::ViewportLeave()
{
    // The window under the cursor is another one now, unless the mouse went onto the tooltip
    // (whose own moves say so as well).
    const TreeListTipWindow* tip = ToolTip();
    if (!(tip && tip->isVisible() && tip->frameGeometry().contains(QCursor::pos())))
        m_cursorOutside = true;
    // A leave is reported once for each time it was asked for. The flag is cleared before the
    // message, so that a request made while handling it is kept for the next leave.
    if (!m_trackLeave || !pSlot0)
        return;
    m_trackLeave = false;
    Send(WM_MOUSELEAVE, 0, 0);
}

// Counterpart of ViewportLeave for a mouse that leaves the tooltip. Back over the viewport it is
// still inside and the flag is left alone; anywhere else WindowFromCursor must answer 0 from now
// on.
void TreeListWidget::ToolTipLeave()
{
    if (!m_viewport->rect().contains(m_viewport->mapFromGlobal(QCursor::pos())))
        m_cursorOutside = true;
}

void TreeListWidget::ViewportContextMenu(QContextMenuEvent* event)
{
    // Accepted in every case, also when nothing is sent. Otherwise Qt would offer the event to the
    // parent, and a right click could open a menu at the press and another at the release.
    event->accept();
    if (!pSlot0)
        return;
    // A menu asked for by keyboard comes at (-1, -1). The mouse's comes with the right
    // button's release (WM_RBUTTONUP), not with the press this desktop makes it of: a menu
    // open on the press takes the release, and the control's TLN_RCLICK would never come.
    if (event->reason() == QContextMenuEvent::Keyboard)
        Send(WM_CONTEXTMENU, Handle(), static_cast<LParam>(-1));
}

} // namespace treelist
