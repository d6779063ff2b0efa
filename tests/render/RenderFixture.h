// A drawing with every entity kind the renderer draws, each in its own cell of a 100-unit
// grid and in its own colour, with the places where each must show (probes).
#pragma once

#include "cad/Database.h"
#include "render/Renderer.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace rendertest {

struct Probe {
    std::string what;
    cad::Point2d at;   // drawing point where the entity draws
    QColor color;      // as drawn on the fixture's background
};

// An area where a colour must show (or must not).
struct AreaProbe {
    std::string what;
    cad::Extents2d area;
    QColor color;
    bool shown;
};

struct Fixture {
    std::unique_ptr<cad::Database> db;
    std::vector<Probe> drawn;     // must show their colour
    std::vector<Probe> blank;     // must show the background
    std::vector<AreaProbe> areas;
    cad::ObjectId offLayer, frozenLayer, circle, nestedLine, innerRef, outerRef, text;
    cad::ObjectId paperLine;      // a line of the layout "Vykres"
};

// The drawing, read back from its file text with hatches, a spline and a paper-space
// viewport added (kinds the database keeps as read).
Fixture makeEveryKindDrawing();

// The fixture's background and view: 2 pixels a unit, x -25..425, y -25..625.
inline const QColor kBackground(255, 255, 255);
render::ViewTransform fixtureView();
render::RenderOptions fixtureOptions(bool antialiasing = false);

// Whether a pixel within `radius` of the device point has the colour (within tolerance).
bool colorNear(const QImage& image, QPointF device, const QColor& color, int radius = 1, int tolerance = 40);
// Pixels of the colour inside the device rectangle.
int countColor(const QImage& image, const QRect& rect, const QColor& color, int tolerance = 40);

// artifacts/host under the build folder (created).
std::filesystem::path artifactFolder();

} // namespace rendertest
