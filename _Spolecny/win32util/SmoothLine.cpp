#include "_Spolecny/win32util/SmoothLine.h"

#include <QPainter>

#include <climits>
#include <cmath>
#include <numbers>

namespace w32u {

namespace {
SmoothState g_state = SmoothNotStarted;
int g_users = 0;
bool g_available = true;
} // namespace

void SetSmoothDrawingAvailableForTests(bool available) { g_available = available; }
SmoothState SmoothDrawingState() { return g_state; }

bool StartSmoothDrawing()
{
    if (g_state != SmoothNotStarted) {
        ++g_users;
        return g_state == SmoothRunning;
    }
    g_state = g_available ? SmoothRunning : SmoothUnavailable;
    return g_state == SmoothRunning;
}

bool EndSmoothDrawing()
{
    if (g_users > 0) {
        --g_users;
        return true;
    }
    const bool wasRunning = g_state == SmoothRunning;
    g_state = SmoothNotStarted;
    return wasRunning;
}

SmoothSurface* BeginSmoothSurface(Surface& surface)
{
    // The caller's painter keeps its own setting: only the smooth figures are anti-aliased,
    // as a graphics object of its own over the device context draws them.
    auto* s = new SmoothSurface;
    s->surface = &surface;
    s->smooth = g_state == SmoothRunning;
    return s;
}

int EndSmoothSurface(SmoothSurface* surface)
{
    if (!surface)
        return 0;
    const bool smooth = surface->smooth;
    delete surface;
    return smooth ? 1 : static_cast<int>(g_state);
}

SmoothPen* CreateSmoothPen(int width, ColorRef colour)
{
    auto* p = new SmoothPen;
    p->smooth = g_state == SmoothRunning;
    p->width = static_cast<float>(width);
    p->colour = colour & 0xFFFFFF;
    p->argb = 0xFF000000u | (static_cast<std::uint32_t>(RedOf(colour)) << 16) | (GreenOf(colour) << 8) | BlueOf(colour);
    return p;
}

bool DeleteSmoothPen(SmoothPen* pen)
{
    if (!pen)
        return false;
    delete pen;
    return true;
}

namespace {
void selectPen(Surface& s, const SmoothPen& pen)
{
    s.dc().selectPen(ui::Pen{toColor(pen.colour), static_cast<int>(pen.width), ui::PenStyle::Solid});
}
// Flat ends, as an anti-aliased pen has by default: Qt's square ends reach half the width
// past each end point, and a line from a point to itself became a square.
QPen qpen(const SmoothPen& pen)
{
    QPen p(QColor::fromRgba(pen.argb));
    p.setWidthF(pen.width);
    p.setCapStyle(Qt::FlatCap);
    return p;
}
} // namespace

bool DrawSmoothLine(SmoothSurface* surface, const SmoothPen* pen, int x1, int y1, int x2, int y2)
{
    if (!surface || !pen)
        return false;
    Surface& s = *surface->surface;
    if (surface->smooth && s.painter()) {
        s.painter()->save();
        s.painter()->setRenderHint(QPainter::Antialiasing, true);
        s.painter()->setPen(qpen(*pen));
        s.painter()->drawLine(x1, y1, x2, y2);
        s.painter()->restore();
        return true;
    }
    selectPen(s, *pen);
    s.dc().moveTo({x1, y1});
    s.dc().lineTo({x2, y2});
    return true;
}

bool DrawSmoothEllipse(SmoothSurface* surface, const SmoothPen* pen, int left, int top, int width, int height)
{
    if (!surface || !pen)
        return false;
    // A box whose far edge is no coordinate cannot be drawn: in whole numbers it came round
    // to the other side of the picture.
    const auto fits = [](long long v) { return v >= INT_MIN && v <= INT_MAX; };
    if (!fits(static_cast<long long>(left) + width) || !fits(static_cast<long long>(top) + height))
        return false;
    Surface& s = *surface->surface;
    if (surface->smooth && s.painter()) {
        s.painter()->save();
        s.painter()->setRenderHint(QPainter::Antialiasing, true);
        s.painter()->setPen(qpen(*pen));
        s.painter()->setBrush(Qt::NoBrush);
        s.painter()->drawEllipse(left, top, width, height);
        s.painter()->restore();
        return true;
    }
    // The plain device context draws the outline as a polygon of 36 sides.
    selectPen(s, *pen);
    const double cx = left + width / 2.0, cy = top + height / 2.0, rx = width / 2.0, ry = height / 2.0;
    for (int i = 0; i <= 36; ++i) {
        const double a = 2 * std::numbers::pi * i / 36;
        const ui::Point p{static_cast<int>(std::lround(cx + rx * std::cos(a))), static_cast<int>(std::lround(cy + ry * std::sin(a)))};
        if (i == 0)
            s.dc().moveTo(p);
        else
            s.dc().lineTo(p);
    }
    return true;
}

} // namespace w32u
