#include "ui/Balloon.h"

#include <QApplication>
#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

#ifdef VX_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#endif

namespace ui {

namespace {
constexpr int kStem = 14;   // stem height
constexpr int kStemTip = 20; // where the stem leaves the body, from its left edge
constexpr int kPad = 8;
constexpr int kIcon = 16;

QIcon standardIcon(int icon)
{
    QStyle* s = QApplication::style();
    switch (icon) {
    case 1: return s->standardIcon(QStyle::SP_MessageBoxInformation);
    case 2: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    case 3: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    default: return {};
    }
}
std::optional<bool> g_canBlend;

#ifdef VX_HAVE_XCB
// A compositing manager of an X screen owns the selection _NET_WM_CM_S<screen>.
bool compositorRuns()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const std::string d(display);
        const auto dot = d.rfind('.');
        if (dot != std::string::npos && dot > d.rfind(':'))
            screen = std::atoi(d.c_str() + dot + 1);
    }
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t a = atom->atom;
    std::free(atom);
    if (a == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr);
    const bool runs = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return runs;
}
#endif

} // namespace

bool screenCanBlend()
{
    if (g_canBlend)
        return *g_canBlend;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
#ifdef VX_HAVE_XCB
        return compositorRuns();
#else
        return false; // cannot ask: opaque is right everywhere
#endif
    }
    return true;
}

void setScreenCanBlend(std::optional<bool> answer) { g_canBlend = answer; }

BalloonWindow::BalloonWindow(const QString& title, const QString& text, int icon, int maxWidth)
    : QWidget(nullptr,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      title_(title), text_(text), icon_(icon), maxWidth_(maxWidth), translucent_(screenCanBlend()), stemX_(kStemTip)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (translucent_)
        setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fmBold(bold), fm(font());
    const int titleW = fmBold.horizontalAdvance(title_) + (icon_ ? kIcon + 6 : 0);
    const QRect textRect = fm.boundingRect(QRect(0, 0, maxWidth_, 10000), Qt::TextWordWrap, text_);
    const int w = std::max(titleW, textRect.width()) + 2 * kPad;
    const int titleH = title_.isEmpty() ? 0 : std::max(fmBold.height(), icon_ ? kIcon : 0) + 4;
    const int h = titleH + (text_.isEmpty() ? 0 : textRect.height()) + 2 * kPad + kStem;
    resize(std::max(w, 60), h);
    applyShape();
}

void BalloonWindow::applyShape()
{
    if (translucent_)
        return;
    // Opaque, and nothing of the window outside its outline.
    QBitmap shape(size());
    shape.fill(Qt::color0);
    QPainter p(&shape);
    p.setPen(Qt::color1);
    p.setBrush(Qt::color1);
    p.drawPath(outline());
    p.end();
    setMask(shape);
}

QRectF BalloonWindow::body() const
{
    if (stemDown_)
        return QRectF(0.5, 0.5, width() - 1.0, height() - kStem - 1.0);
    return QRectF(0.5, kStem + 0.5, width() - 1.0, height() - kStem - 1.0);
}

QPoint BalloonWindow::tip() const { return QPoint(stemX_, stemDown_ ? height() - 1 : 0); }

QPainterPath BalloonWindow::outline() const
{
    QPainterPath path;
    path.addRoundedRect(body(), 6, 6);
    // The stem's base runs from 6 px left of the tip to 12 px right of it, kept on the body
    // (6 px from its ends): a tip near an end of the balloon slants the stem.
    double right = std::min(stemX_ + 12.0, width() - 6.0);
    double left = std::max(6.0, std::min(stemX_ - 6.0, right - 18.0));
    right = std::max(right, left + 18.0);
    const double base = stemDown_ ? height() - kStem - 1.0 : kStem + 1.0;
    const double point = stemDown_ ? height() - 0.5 : 0.5;
    QPainterPath stem;
    stem.moveTo(left, base);
    stem.lineTo(stemX_, point);
    stem.lineTo(right, base);
    stem.closeSubpath();
    return path.united(stem);
}

void BalloonWindow::showAt(const QPoint& p)
{
    // The stem leaves the body 20 px from its left edge and points up at p, unless the
    // balloon would then leave the screen: a notice cut off at the edge is not read.
    const QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(p - QPoint(kStemTip, 0), size());
    int x = p.x() - kStemTip;
    x = std::max(area.left(), std::min(x, area.right() + 1 - width()));
    int y = p.y();
    stemDown_ = y + height() > area.bottom() + 1 && p.y() - height() + 1 >= area.top();
    if (stemDown_)
        y = p.y() - height() + 1;
    stemX_ = std::clamp(p.x() - x, 0, width() - 1);
    applyShape();
    move(x, y);
    show();
    update();
}

void BalloonWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Smooth edges need a screen that blends them; cut by a mask they would fringe.
    p.setRenderHint(QPainter::Antialiasing, translucent_);
    const QPainterPath path = outline();
    p.setPen(QColor(100, 100, 100));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(path);

    int y = (stemDown_ ? 0 : kStem) + kPad;
    int x = kPad;
    QFont bold = font();
    bold.setBold(true);
    if (!title_.isEmpty()) {
        const QFontMetrics fmBold(bold);
        const int lineH = std::max(fmBold.height(), icon_ ? kIcon : 0);
        if (icon_) {
            standardIcon(icon_).paint(&p, QRect(x, y + (lineH - kIcon) / 2, kIcon, kIcon));
            x += kIcon + 6;
        }
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(QRect(x, y, width() - x - kPad, lineH), Qt::AlignVCenter | Qt::AlignLeft, title_);
        y += lineH + 4;
    }
    p.setFont(font());
    p.setPen(Qt::black);
    const int bottom = height() - kPad - (stemDown_ ? kStem : 0);
    p.drawText(QRect(kPad, y, width() - 2 * kPad, bottom - y), Qt::TextWordWrap, text_);
}

void BalloonWindow::mousePressEvent(QMouseEvent*) { pop(); }

void BalloonWindow::pop()
{
    hide();
    emit popped();
}

// The window lets clicks through to the control under it; a press inside its outline still
// pops it, and goes on to that control. Where the window system hands the press to the
// balloon itself (an X server that keeps the balloon's input shape), the click is passed to
// what lies below once the balloon is gone.
bool BalloonWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !isVisible() ||
        !(watched->isWidgetType() || watched->isWindowType()))
        return QWidget::eventFilter(watched, event);
    auto* press = static_cast<QMouseEvent*>(event);
    const QPointF global = press->globalPosition();
    const bool own = watched == this || (windowHandle() && watched == windowHandle());
    if (!outline().contains(QPointF(mapFromGlobal(global.toPoint()))) && !own)
        return QWidget::eventFilter(watched, event);
    pop();
    if (!own)
        return QWidget::eventFilter(watched, event);
    // The whole click goes to what lies below: the release may already be on its way to
    // the balloon, which is gone by then.
    if (QPointer<QWidget> below = QApplication::widgetAt(global.toPoint())) {
        QMouseEvent down(QEvent::MouseButtonPress, below->mapFromGlobal(global), global, press->button(),
                         press->buttons(), press->modifiers());
        QCoreApplication::sendEvent(below, &down);
        if (below) {
            QMouseEvent up(QEvent::MouseButtonRelease, below->mapFromGlobal(global), global, press->button(),
                           press->buttons() & ~press->button(), press->modifiers());
            QCoreApplication::sendEvent(below, &up);
        }
    }
    return true;
}

void BalloonWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
}

void BalloonWindow::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

GuiState currentGuiState()
{
    return GuiState{QApplication::activeWindow(), QApplication::focusWidget(), QWidget::mouseGrabber(),
                    QApplication::activePopupWidget()};
}

} // namespace ui
