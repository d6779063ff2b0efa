// Anti-aliased lines and ellipses. Smooth drawing is started and released in pairs; while
// it runs, a surface draws its figures with anti-aliasing (through its QPainter, for those
// figures alone), otherwise with the plain device context.
#pragma once

#include "_Spolecny/win32util/Surface.h"

namespace w32u {

enum SmoothState { SmoothNotStarted = 0, SmoothUnavailable = 1, SmoothRunning = 2 };

struct SmoothSurface {
    Surface* surface = nullptr;
    bool smooth = false;  // anti-aliased drawing (made while smooth drawing runs)
};
struct SmoothPen {
    bool smooth = false;
    float width = 1;
    std::uint32_t argb = 0; // alpha, red, green, blue
    ColorRef colour = 0;
};

bool StartSmoothDrawing();
bool EndSmoothDrawing();
SmoothState SmoothDrawingState();
// Tests: whether anti-aliased drawing can be started (the default: yes).
void SetSmoothDrawingAvailableForTests(bool available);

SmoothSurface* BeginSmoothSurface(Surface& surface);
int EndSmoothSurface(SmoothSurface* surface);
SmoothPen* CreateSmoothPen(int width, ColorRef colour);
bool DeleteSmoothPen(SmoothPen* pen);
bool DrawSmoothLine(SmoothSurface* surface, const SmoothPen* pen, int x1, int y1, int x2, int y2);
bool DrawSmoothEllipse(SmoothSurface* surface, const SmoothPen* pen, int left, int top, int width, int height);

} // namespace w32u
