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

// artifacts/<area> under the build folder (created).
std::filesystem::path artifactFolder(const char* area = "host");

// The drawing through its file text with records added at the start of its entities:
// how a test gets kinds the database keeps as read. Fails the test when it does not read.
std::unique_ptr<cad::Database> withRecords(const cad::Database& db, const std::string& entityRecords);

// Entity records in the file's text, one group at a time.
class Records {
public:
    Records& group(int code, const std::string& value);
    Records& group(int code, double value);
    Records& point(int code, double x, double y, double z = 0.0);
    // "0 name", a handle, the entity subclass with layer 0 and the colour.
    Records& entity(const char* name, int color);
    // Binary data in 310 groups of at most 127 bytes.
    Records& binary(const std::vector<unsigned char>& bytes);
    const std::string& text() const { return text_; }

private:
    std::string text_;
    int handle_ = 0x7FF100;
};

} // namespace rendertest
