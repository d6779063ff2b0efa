#include "ui/Balloon.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace ui {

namespace {
constexpr int kStem = 14;   // stem height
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
} // namespace

BalloonWindow::BalloonWindow(const QString& title, const QString& text, int icon, int maxWidth)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      title_(title), text_(text), icon_(icon), maxWidth_(maxWidth)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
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
}

void BalloonWindow::showAt(const QPoint& p)
{
    // The stem leaves the body 20 px from its left edge and points up at p.
    move(p.x() - 20, p.y());
    show();
}

void BalloonWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(0.5, kStem + 0.5, width() - 1.0, height() - kStem - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPainterPath stem;
    stem.moveTo(14, kStem + 1);
    stem.lineTo(20, 0.5);
    stem.lineTo(32, kStem + 1);
    stem.closeSubpath();
    path = path.united(stem);
    p.setPen(QColor(100, 100, 100));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(path);

    int y = kStem + kPad;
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
    p.drawText(QRect(kPad, y, width() - 2 * kPad, height() - y - kPad), Qt::TextWordWrap, text_);
}

void BalloonWindow::mousePressEvent(QMouseEvent*)
{
    hide();
    emit popped();
}

GuiState currentGuiState()
{
    return GuiState{QApplication::activeWindow(), QApplication::focusWidget(), QWidget::mouseGrabber(),
                    QApplication::activePopupWidget()};
}

} // namespace ui
