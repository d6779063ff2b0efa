// Drawing the drawing database through a QPainter: model space or a paper-space layout,
// every entity kind the database holds, with layer state, colours, linetypes and
// lineweights resolved as a CAD program resolves them, and texts drawn with the same font
// files and metrics the database measures them with.
//
// The same walk over the drawing that paints also serves extents, hit tests and object
// snaps (walkGeometry), so what is picked is what is seen.
#pragma once

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QTransform>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class QPainter;

namespace cad {
class Database;
class Entity;
}

namespace render {

// Drawing coordinates (y up) to device pixels (origin top left, y down): the drawing point
// at the centre of the device, and the pixels one drawing unit takes.
class ViewTransform {
public:
    ViewTransform() = default;
    ViewTransform(const cad::Point2d& centre, double pixelsPerUnit, const QSize& size);
    // The view that shows the extents whole, centred, with a margin (a fraction of the
    // device on each side). Empty extents show the square 0..100.
    static ViewTransform fitting(const cad::Extents2d& extents, const QSize& size, double margin = 0.05);

    const cad::Point2d& centre() const { return centre_; }
    double pixelsPerUnit() const { return scale_; }
    QSize size() const { return size_; }
    void setCentre(const cad::Point2d& centre) { centre_ = centre; }
    // Ignored unless a positive finite number.
    void setPixelsPerUnit(double pixelsPerUnit);
    // The centre stays where it is.
    void setSize(const QSize& size) { size_ = size; }

    QPointF toDevice(const cad::Point2d& p) const;
    QPointF toDevice(const cad::Point3d& p) const { return toDevice(p.toPoint2d()); }
    cad::Point2d toWorld(const QPointF& device) const;
    double toWorldLength(double pixels) const { return pixels / scale_; }
    // The drawing area the device shows.
    cad::Extents2d visibleArea() const;
    // Height and width of the visible area in drawing units.
    double worldHeight() const { return size_.height() / scale_; }
    double worldWidth() const { return size_.width() / scale_; }

    // Zooms by the factor (> 1 closer) keeping the drawing point under the device point.
    void zoomAbout(const QPointF& device, double factor);
    // Moves the drawing with the mouse: the point under a device point goes delta further.
    void panBy(const QPointF& deviceDelta);
    // Shows the extents whole (see fitting).
    void fit(const cad::Extents2d& extents, double margin = 0.05);

    // The same mapping for QPainter::setTransform.
    QTransform toQTransform() const;

    bool operator==(const ViewTransform&) const = default;

private:
    cad::Point2d centre_{50.0, 50.0};
    double scale_ = 1.0;
    QSize size_{1600, 900};
};

struct RenderOptions {
    // The block record to draw: model space or a layout's paper-space block. Null: model space.
    cad::ObjectId space;
    // Invalid: dark grey for model space, white for a layout. Colour 7 draws black on a
    // light background and white on a dark one.
    QColor background;
    bool fillBackground = true;
    bool showLineweights = true;
    // Device pixels per millimetre for lineweights (96 dpi screen).
    double pixelsPerMillimetre = 96.0 / 25.4;
    bool antialiasing = true;
    // Top-level entities drawn highlighted (the selection).
    std::unordered_set<cad::ObjectId> highlighted;
    QColor highlightColor{64, 160, 255};
    // Entities drawn at most in a frame, nested ones included (the rest is left out).
    std::size_t maxEntities = 2000000;
};

struct RenderStats {
    std::size_t entities = 0;    // top-level entities visited
    std::size_t primitives = 0;  // curves, fills and texts drawn
};

// Draws the space through the painter with the view. The painter's state is restored.
RenderStats render(QPainter& painter, const cad::Database& db, const ViewTransform& view,
                   const RenderOptions& options = {});
// Draws one entity (one that need not be in the database, such as transient graphics),
// its layer and styles resolved against the database. Never fills the background.
RenderStats renderEntity(QPainter& painter, const cad::Database& db, const cad::Entity& entity,
                         const ViewTransform& view, const RenderOptions& options = {});
// Draws into a new ARGB32 image of the view's size.
QImage renderToImage(const cad::Database& db, const ViewTransform& view, const RenderOptions& options = {});

// ---------------------------------------------------------------- spaces

// The block record of the layout of that name, compared without case; "Model" (or an
// empty name) gives model space. Null when the drawing has no such layout.
cad::ObjectId layoutSpace(const cad::Database& db, std::wstring_view layoutName);
// The layout names in tab order, "Model" first.
std::vector<std::wstring> layoutNames(const cad::Database& db);

// ---------------------------------------------------------------- geometry

// One drawn piece of an entity, in drawing coordinates, as the renderer draws it.
struct GeometryItem {
    enum class Kind {
        Curve,   // points joined by straight segments (arcs come tessellated)
        Fill,    // a filled outline (solids, wide polylines, hatches)
        Text,    // the text's box: four corners, baseline start first
        Point,   // a point entity, points[0]
    };
    Kind kind = Kind::Curve;
    std::vector<cad::Point2d> points;
    // A fill of several rings (odd-even: a wide closed polyline, a hatch with islands):
    // the rings after the first, which `points` holds.
    std::vector<std::vector<cad::Point2d>> otherRings;
    bool closed = false;
    // The entity that draws it, innermost first; the top-level entity of the space last.
    std::vector<cad::ObjectId> path;
    cad::ObjectId topLevel() const { return path.empty() ? cad::ObjectId() : path.back(); }
    cad::ObjectId innermost() const { return path.empty() ? cad::ObjectId() : path.front(); }
    // Resolved drawing colour (ByLayer and ByBlock resolved; 7 stays as index 7).
    int colorIndex = 7;
    std::uint32_t rgb = 0;     // the colour as 0xRRGGBB when trueColor
    bool trueColor = false;
    double lineWeightMm = 0.25;  // resolved lineweight in millimetres
    // Insertion point for block references and texts (snap "insertion").
    bool hasInsertion = false;
    cad::Point2d insertion;

    // What a curve is made of, in the same plan coordinates, in order along it: the
    // straight pieces and arcs of lines, circles, arcs, ellipses and polylines, so that
    // snaps find the entity's own ends, middles, centres and quadrants rather than those
    // of the chords it is drawn with. Empty for what is known only as drawn (splines,
    // hatch and dimension lines, proxy graphics): `points` alone describe it.
    struct Piece {
        enum class Kind { Line, Arc };
        Kind kind = Kind::Line;
        cad::Point2d start, end;  // the piece's ends (an arc's at t0 and t1)
        // An arc (circular, or elliptic in a scaled or tilted block): the points
        // centre + u cos t + v sin t for t from t0 to t1 (t1 > t0, at most 2 pi).
        cad::Point2d centre;
        cad::Vector2d u, v;
        double t0 = 0.0, t1 = 0.0;
        cad::Point2d at(double t) const
        {
            return cad::Point2d(centre.x + u.x * std::cos(t) + v.x * std::sin(t),
                                centre.y + u.y * std::cos(t) + v.y * std::sin(t));
        }
        bool fullCircle() const { return kind == Kind::Arc && t1 - t0 >= 2.0 * M_PI - 1e-9; }
    };
    std::vector<Piece> pieces;
};

// Walks what the renderer would draw of the space (visible, thawed layers only).
// Stops early when the visitor returns false.
void walkGeometry(const cad::Database& db, cad::ObjectId space,
                  const std::function<bool(const GeometryItem&)>& visitor);

// Extents of what is drawn of the space; empty when nothing is. At most maxEntities
// (nested ones included) count.
cad::Extents2d drawingExtents(const cad::Database& db, cad::ObjectId space = {}, std::size_t maxEntities = 2000000);

// ---------------------------------------------------------------- hit tests

struct Hit {
    std::vector<cad::ObjectId> path;  // innermost first, top-level last
    double distance = 0.0;            // drawing units from the pick point
    cad::ObjectId topLevel() const { return path.empty() ? cad::ObjectId() : path.back(); }
};
// Entities drawn within the tolerance (drawing units) of the point, nearest first, one
// hit per innermost entity.
std::vector<Hit> hitTest(const cad::Database& db, cad::ObjectId space, const cad::Point2d& point, double tolerance);
// Top-level entities inside the window (crossing: also those the window touches), in
// drawing order.
std::vector<cad::ObjectId> entitiesInWindow(const cad::Database& db, cad::ObjectId space,
                                            const cad::Extents2d& window, bool crossing);

// ---------------------------------------------------------------- colours

// The colour of a palette index 1..255 (7 white; see drawnColor for drawing it).
QColor aciColor(int index);
// Colour 7 and true white or black as drawn on the background.
QColor drawnColor(int index, const QColor& background);

// ---------------------------------------------------------------- files

struct ImageRequest {
    QSize size{1600, 900};
    // Empty or "Model": model space; else the layout of that name.
    std::wstring layout;
    QColor background;  // invalid: as RenderOptions
};
// Reads a drawing file, renders it to a PNG (extents of the space) and writes it.
// False with a message on failure (unreadable drawing, unknown layout, unwritable file).
bool renderDrawingFile(const std::filesystem::path& drawing, const std::filesystem::path& png,
                       const ImageRequest& request, std::string* error = nullptr);
// Renders a database's space to an image, fitted to its extents.
QImage renderExtents(const cad::Database& db, const ImageRequest& request, std::string* error = nullptr);
// Renders a database's space (fitted to its extents) into a PNG file: what tests use to
// look at a drawing they made. False with a message on failure.
bool renderToFile(const cad::Database& db, const std::filesystem::path& png, const ImageRequest& request = {},
                  std::string* error = nullptr);
// Writes an image as a PNG through a temporary file of this save alone (os::SaveTemporary)
// renamed over the target, or over the file a symbolic link names (the link stays). A
// folder or a file nobody may write in its place is refused with the reason.
bool savePng(const QImage& image, const std::filesystem::path& png, std::string* error = nullptr);

} // namespace render
