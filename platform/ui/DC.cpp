/*
 * Carries out the drawing calls of a device context in two ways: as painting through a QPainter,
 * or as lines of text that can be compared. Both keep a current position, which moveTo() sets and
 * lineTo() and angleArc() move on, and a text colour apart from the pen. Font, pen and colours
 * stay selected until changed, so the order of calls matters: text is measured and drawn with the
 * font selected last. The base class builds fitCount() and a coarse angleArc() on the other calls.
 */
#include "ui/DC.h"

#include "ui/QtText.h"
#include "ui/Resources.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

std::wstring toString(Color c)
{
    // Exactly "#", six hexadecimal digits and the closing null.
    wchar_t buf[8];
    std::swprintf(buf, 8, L"#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

std::wstring toString(const Rect& r)
{
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L","
        + std::to_wstring(r.bottom);
}

int DC::fitCount(const std::wstring& text, int width)
{
    int n = 0;
    // Measures ever longer beginnings and stops at the first that is too wide. At 7 pixels a
    // character and a width of 20, two characters fit (14), since three need 21.
    while (n < static_cast<int>(text.size()) && measureText(text.substr(0, n + 1)).cx <= width)
        ++n;
    return n;
}

// ---- PainterDC ----

namespace {
QColor qc(Color c) { return QColor(c.r, c.g, c.b); }
QRect qr(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }
} // namespace

// What QPainter does not hold itself: a current position, and a text colour beside the pen, as it
// draws text with the pen too.
struct PainterDC::State {
    QPoint pos;
    QColor text{0, 0, 0};
    QPen pen{QColor(0, 0, 0)};
};

PainterDC::PainterDC(QPainter& painter) : painter_(painter), state_(std::make_unique<State>()) {}
PainterDC::~PainterDC() = default;

void PainterDC::selectFont(const Font& font) { painter_.setFont(toQFont(font)); }

void PainterDC::selectPen(const Pen& pen)
{
    QPen p(qc(pen.color));
    p.setWidth(pen.width);
    switch (pen.style) {
    case PenStyle::Solid: p.setStyle(Qt::SolidLine); break;
    case PenStyle::Dot: p.setStyle(Qt::DotLine); break;
    // Dash lengths count in pen widths, so a pen of width 1 paints one pixel and leaves out the
    // next.
    case PenStyle::AlternatePixels: p.setDashPattern({1, 1}); break;
    case PenStyle::None: p.setStyle(Qt::NoPen); break;
    }
    state_->pen = p;
    painter_.setPen(p);
}

void PainterDC::selectBrush(const Color* color)
{
    painter_.setBrush(color ? QBrush(qc(*color)) : QBrush(Qt::NoBrush));
}

void PainterDC::setTextColor(Color c) { state_->text = qc(c); }

void PainterDC::setBackground(Color c, bool opaque)
{
    painter_.setBackground(qc(c));
    painter_.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
}

void PainterDC::fillRect(const Rect& r, Color c) { painter_.fillRect(qr(r), qc(c)); }

void PainterDC::frameRect(const Rect& r, Color c)
{
    painter_.save();
    painter_.setPen(QPen(qc(c), 1));
    painter_.setBrush(Qt::NoBrush);
    // Qt's outline with a one pixel pen reaches one pixel beyond the given width and height. A
    // Rect 0,0,10,10 must cover pixels 0 to 9, hence the 1 taken off.
    painter_.drawRect(r.left, r.top, r.width() - 1, r.height() - 1);
    painter_.restore();
}

void PainterDC::drawEdge(const Rect& r, Edge edge)
{
    const QColor light(255, 255, 255), shadow(160, 160, 160), dark(105, 105, 105), face(227, 227, 227);
    const QColor topLeftOuter = edge == Edge::Raised ? face : shadow;
    const QColor bottomRightOuter = edge == Edge::Raised ? dark : light;
    const QColor topLeftInner = edge == Edge::Raised ? light : dark;
    const QColor bottomRightInner = edge == Edge::Raised ? shadow : face;
    painter_.save();
    // One ring of the edge, one pixel wide. The bottom and right lines come last and so own the
    // corners they share with the top and left lines.
    auto frame = [&](int inset, const QColor& tl, const QColor& br) {
        const int l = r.left + inset, t = r.top + inset, rr = r.right - 1 - inset, b = r.bottom - 1 - inset;
        painter_.setPen(tl);
        painter_.drawLine(l, t, rr, t);
        painter_.drawLine(l, t, l, b);
        painter_.setPen(br);
        painter_.drawLine(l, b, rr, b);
        painter_.drawLine(rr, t, rr, b);
    };
    // The two rings together give the relief: a raised edge has its light sides at the top and
    // left, a sunken one at the bottom and right.
    frame(0, topLeftOuter, bottomRightOuter);
    frame(1, topLeftInner, bottomRightInner);
    painter_.restore();
}

// Uses the painter's present pen and brush; 1 is taken off for the same reason as in frameRect().
void PainterDC::rectangle(const Rect& r) { painter_.drawRect(r.left, r.top, r.width() - 1, r.height() - 1); }

void PainterDC::moveTo(Point p) { state_->pos = QPoint(p.x, p.y); }

void PainterDC::lineTo(Point p)
{
    const QPoint to(p.x, p.y);
    // Selected anew, so that the line has the pen from selectPen() whatever the painter holds now.
    painter_.setPen(state_->pen);
    painter_.drawLine(state_->pos, to);
    state_->pos = to;
}

void PainterDC::textOut(Point topLeft, const std::wstring& text)
{
    // The text colour replaces the pen only between save() and restore(); later outlines keep the
    // selected pen.
    painter_.save();
    painter_.setPen(state_->text);
    const QFontMetrics fm(painter_.font());
    // Qt places text by its baseline while the caller gives the top, so the ascent is added.
    painter_.drawText(QPoint(topLeft.x, topLeft.y + fm.ascent()), toQString(text));
    painter_.restore();
}

void PainterDC::drawText(const Rect& r, const std::wstring& text, unsigned flags)
{
    int align = 0;
    align |= (flags & TextCenter) ? Qt::AlignHCenter : (flags & TextRight) ? Qt::AlignRight : Qt::AlignLeft;
    align |= (flags & TextVCenter) ? Qt::AlignVCenter : (flags & TextBottom) ? Qt::AlignBottom : Qt::AlignTop;
    // Without TextSingleLine the text wraps at the width of the rectangle.
    if (!(flags & TextSingleLine))
        align |= Qt::TextWordWrap;
    QString s = toQString(text);
    // Shortened with the font in use before drawing, so the alignment applies to the text with its
    // ellipsis.
    if (flags & TextEndEllipsis)
        s = QFontMetrics(painter_.font()).elidedText(s, Qt::ElideRight, r.width());
    painter_.save();
    painter_.setPen(state_->text);
    // Intersected, so that text stays inside a clip set by setClip(); restore() brings that clip
    // back.
    if (!(flags & TextNoClip))
        painter_.setClipRect(qr(r), Qt::IntersectClip);
    painter_.drawText(qr(r), align, s);
    painter_.restore();
}

Size PainterDC::measureText(const std::wstring& text)
{
    const QFontMetrics fm(painter_.font());
    // The height is that of the font, not of the glyphs, so an empty text has width 0 but full
    // height.
    return Size{fm.horizontalAdvance(toQString(text)), fm.height()};
}

void PainterDC::drawIcon(const Rect& r, int iconId)
{
    const QIcon ic = icon(iconId);
    if (!ic.isNull())
        ic.paint(&painter_, qr(r));
}

void PainterDC::setClip(const Rect* r)
{
    // A new rectangle replaces the former clip and is not intersected with it.
    if (r)
        painter_.setClipRect(qr(*r));
    else
        painter_.setClipping(false);
}

// ---- RecordingDC ----

void RecordingDC::selectFont(const Font& f)
{
    // Kept because measureText() takes its height from this font.
    font_ = f;
    add(L"font " + f.face + L" " + std::to_wstring(f.pixelHeight) + L" " + std::to_wstring(f.weight));
}

void RecordingDC::selectPen(const Pen& p)
{
    add(L"pen " + toString(p.color) + L" " + std::to_wstring(p.width) + L" " + std::to_wstring(static_cast<int>(p.style)));
}

void RecordingDC::selectBrush(const Color* c) { add(L"brush " + (c ? toString(*c) : std::wstring(L"none"))); }
void RecordingDC::setTextColor(Color c)
{
    text_ = c;
    add(L"textColor " + toString(c));
}
void RecordingDC::setBackground(Color c, bool opaque)
{
    add(L"background " + toString(c) + (opaque ? L" opaque" : L" transparent"));
}
void RecordingDC::fillRect(const Rect& r, Color c) { add(L"fillRect " + toString(r) + L" " + toString(c)); }
void RecordingDC::frameRect(const Rect& r, Color c) { add(L"frameRect " + toString(r) + L" " + toString(c)); }
void RecordingDC::drawEdge(const Rect& r, Edge e)
{
    add(L"edge " + toString(r) + (e == Edge::Raised ? L" raised" : L" sunken"));
}
void RecordingDC::rectangle(const Rect& r) { add(L"rectangle " + toString(r)); }
void RecordingDC::moveTo(Point p)
{
    pos_ = p;
    add(L"moveTo " + std::to_wstring(p.x) + L"," + std::to_wstring(p.y));
}
void RecordingDC::lineTo(Point p)
{
    add(L"lineTo " + std::to_wstring(p.x) + L"," + std::to_wstring(p.y));
    pos_ = p;
}
void RecordingDC::textOut(Point p, const std::wstring& text)
{
    // The text colour is written with each text, so one line shows it without a search for the
    // last textColor line.
    add(L"textOut " + std::to_wstring(p.x) + L"," + std::to_wstring(p.y) + L" \"" + text + L"\" " + toString(text_));
}
void RecordingDC::drawText(const Rect& r, const std::wstring& text, unsigned flags)
{
    add(L"drawText " + toString(r) + L" \"" + text + L"\" " + std::to_wstring(flags) + L" " + toString(text_));
}
Size RecordingDC::measureText(const std::wstring& text)
{
    // Independent of installed fonts: with the default 7 pixels and a font height of 13, "abc"
    // measures 21 by 13.
    return Size{static_cast<int>(text.size()) * charWidth_, font_.pixelHeight};
}
void RecordingDC::drawIcon(const Rect& r, int id) { add(L"icon " + toString(r) + L" " + std::to_wstring(id)); }
void RecordingDC::setClip(const Rect* r) { add(L"clip " + (r ? toString(*r) : std::wstring(L"none"))); }

std::vector<std::wstring> RecordingDC::callsOf(const std::wstring& prefix) const
{
    std::vector<std::wstring> out;
    // Searching backwards from position 0 can match only at the start of the line. The prefix
    // "text" finds both textColor and textOut lines.
    for (const auto& c : calls_)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

} // namespace ui

namespace ui {

// ---- Angle arcs ----

namespace {
Point arcPoint(Point c, int radius, double deg)
{
    const double a = deg * 3.14159265358979323846 / 180.0;
    // The sine is subtracted because y grows downwards, which makes the angles run
    // counter-clockwise on the screen. Around (50, 50) with radius 10, 90 degrees gives (50, 40).
    return Point{c.x + static_cast<int>(std::lround(radius * std::cos(a))),
                 c.y - static_cast<int>(std::lround(radius * std::sin(a)))};
}
} // namespace

// Chords of at most 10 degrees, for a device context that draws nothing finer.
void DC::angleArc(Point centre, int radius, double startDeg, double sweepDeg)
{
    lineTo(arcPoint(centre, radius, startDeg));
    // A sweep of 45 degrees makes 5 chords of 9 degrees each. The count comes from the absolute
    // value, so a negative sweep runs clockwise, and a sweep of 0 still makes one step.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweepDeg) / 10.0)));
    // Each point is computed from the start angle, so rounding errors do not add up along the arc.
    for (int i = 1; i <= steps; ++i)
        lineTo(arcPoint(centre, radius, startDeg + sweepDeg * i / steps));
}

void PainterDC::angleArc(Point centre, int radius, double startDeg, double sweepDeg)
{
    const Point start = arcPoint(centre, radius, startDeg);
    // Draws the connecting line with the selected pen, or nothing visible where the current
    // position is already the start.
    lineTo(start);
    painter_.setPen(state_->pen);
    painter_.setBrush(Qt::NoBrush);
    const QRectF box(centre.x - radius, centre.y - radius, 2.0 * radius, 2.0 * radius);
    // Qt takes angles in sixteenths of a degree, counter-clockwise from three o'clock: 90 degrees
    // become 1440.
    painter_.drawArc(box, static_cast<int>(std::lround(startDeg * 16)), static_cast<int>(std::lround(sweepDeg * 16)));
    // drawArc() knows nothing of the current position, so the end of the arc is stored for the
    // next lineTo().
    state_->pos = QPoint(arcPoint(centre, radius, startDeg + sweepDeg).x, arcPoint(centre, radius, startDeg + sweepDeg).y);
}

void RecordingDC::angleArc(Point centre, int radius, double startDeg, double sweepDeg)
{
    // Written as one line with whole degrees, not as the chords of the base class; a start of 22.4
    // appears as 22.
    add(L"angleArc " + std::to_wstring(centre.x) + L"," + std::to_wstring(centre.y) + L" " + std::to_wstring(radius)
        + L" " + std::to_wstring(static_cast<int>(std::lround(startDeg))) + L" "
        + std::to_wstring(static_cast<int>(std::lround(sweepDeg))));
    pos_ = arcPoint(centre, radius, startDeg + sweepDeg);
}

} // namespace ui
