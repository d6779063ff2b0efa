// Internal: the walk over a space that resolves properties and turns every entity into
// curves, fills, texts and points in drawing coordinates (plan view), for a sink that
// draws them, measures them or tests them against a pick.
#pragma once

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/TextMetrics.h"
#include "render/Renderer.h"

#include <QTransform>

#include <cmath>
#include <unordered_map>
#include <vector>

namespace render::detail {

using cad::Point2d;

// Resolved drawing properties of one piece.
struct Pen {
    int aci = 7;
    bool trueColor = false;
    std::uint32_t rgb = 0;
    int weight = 25;  // hundredths of a millimetre
    const cad::LinetypeRecord* linetype = nullptr;  // null: continuous
    double linetypeScale = 1.0;                     // entity x drawing x block scale
};

// A single line of text: text space (x along the baseline from its start, y up, drawing
// units of the text) mapped to the drawing by toWorld.
struct TextRun {
    std::wstring text;
    cad::TextFont font;
    double height = 1.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    QTransform toWorld;
    // The room the text takes in text space: baseline start to full width, descent to cap height.
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
};

using Path = std::vector<cad::ObjectId>;  // innermost first

class Sink {
public:
    virtual ~Sink() = default;
    // Each returns false to stop the walk.
    virtual bool curve(const std::vector<Point2d>& points, bool closed, const Pen& pen, const Path& path) = 0;
    // Rings filled with the odd-even rule.
    virtual bool fill(const std::vector<std::vector<Point2d>>& rings, const Pen& pen, const Path& path) = 0;
    virtual bool text(const TextRun& run, const Pen& pen, const Path& path) = 0;
    virtual bool point(const Point2d& p, const Pen& pen, const Path& path) = 0;
    // An infinite line through base along the unit direction, or with bothWays false a
    // ray from base. By default cut to rayArea() with room to spare, or the base point
    // alone when that is empty.
    virtual bool ray(const Point2d& base, const cad::Vector2d& direction, bool bothWays, const Pen& pen,
                     const Path& path);
    virtual cad::Extents2d rayArea() const { return {}; }
    // Insertion point of a block reference or text (snaps).
    virtual void insertion(const Point2d&, const Path&) {}
    // A sink that needs to know what curves are made of (snaps) answers true; it then
    // gets the curves that have pieces through shapedCurve, in plan coordinates.
    virtual bool wantsPieces() const { return false; }
    virtual bool shapedCurve(const std::vector<Point2d>& points, bool closed,
                             const std::vector<GeometryItem::Piece>& pieces, const Pen& pen, const Path& path)
    {
        (void)pieces;
        return curve(points, closed, pen, path);
    }
    // Paper-space viewports: what follows until popClip lies inside the polygon.
    virtual void pushClip(const std::vector<Point2d>&) {}
    virtual void popClip() {}
    // A whole top-level entity may be skipped when its box is known and outside.
    virtual bool wantsBox(const cad::Extents2d&) const { return true; }
};

// A piece of a curve in the entity's space (before the walk's transform and the plan
// projection): a line from a to b, or an arc centre + u cos t + v sin t, t from t0 to t1.
struct Piece3d {
    bool arc = false;
    cad::Point3d a, b;
    cad::Point3d centre;
    cad::Vector3d u, v;
    double t0 = 0.0, t1 = 0.0;
    static Piece3d line(const cad::Point3d& from, const cad::Point3d& to)
    {
        Piece3d p;
        p.a = from;
        p.b = to;
        return p;
    }
    static Piece3d arcOf(const cad::Point3d& centre, const cad::Vector3d& u, const cad::Vector3d& v, double t0,
                         double t1)
    {
        Piece3d p;
        p.arc = true;
        p.centre = centre;
        p.u = u;
        p.v = v;
        p.t0 = t0;
        p.t1 = t1;
        p.a = centre + u * std::cos(t0) + v * std::sin(t0);
        p.b = centre + u * std::cos(t1) + v * std::sin(t1);
        return p;
    }
};

class Walker {
public:
    // deviation: largest distance, in drawing units, of a chord from its arc.
    Walker(const cad::Database& db, Sink& sink, double deviation);
    // Walks the space (null: model space); false when the sink stopped it.
    bool walkSpace(cad::ObjectId space);
    // Walks those top-level entities of the space, in the order given (a part of what
    // walkSpace walks, as it walks it).
    bool walkSpaceEntities(cad::ObjectId space, const std::vector<cad::ObjectId>& ids);
    // Walks one entity as if it stood in a space (it need not be in the database).
    bool walkEntity(const cad::Entity& entity);
    std::size_t entitiesVisited() const { return visited_; }
    // Entities drawn at most, nested ones included: deep nesting of blocks that hold many
    // references multiplies quickly, and a hostile drawing must not hang the view.
    void setLimit(std::size_t entities) { limit_ = entities; }
    bool limitReached() const { return drawn_ >= limit_; }
    // Entities walked so far, nested ones included (what the limit counts).
    std::size_t drawnCount() const { return drawn_; }

    // Text of a text style as the database measures it.
    static cad::TextFont fontOf(const cad::Database& db, cad::ObjectId style);

private:
    struct Context {
        cad::Matrix3d transform;
        cad::ObjectId layer;   // the reference's resolved layer (for entities on layer 0)
        Pen blockPen;          // what ByBlock resolves to
        double scale = 1.0;    // length scale of the transform
        int depth = 0;
        bool inBlock = false;
    };
    struct LayerState {
        bool visible = true;   // on and thawed
        bool frozen = false;
        cad::Color color = cad::Color::fromIndex(7);
        const cad::LinetypeRecord* linetype = nullptr;
        int weight = 25;
    };

    const LayerState& layerState(cad::ObjectId layer);
    const cad::LinetypeRecord* linetypeOf(cad::ObjectId id);
    bool entity(const cad::Entity& e, const Context& ctx);
    bool entities(cad::ObjectId blockRecord, const Context& ctx);
    bool topLevel(cad::ObjectId id, const Context& ctx);
    bool blockReference(const cad::BlockReference& ref, const Pen& pen, cad::ObjectId layer, const Context& ctx);
    bool viewport(const cad::OpaqueEntity& vp, const Pen& pen, const Context& ctx);
    bool opaque(const cad::OpaqueEntity& e, const Pen& pen, cad::ObjectId layer, const Context& ctx);
    // A dimension read with its groups: its block when the file has one, else its own
    // graphics; leaders with their arrowheads.
    bool opaqueDimension(const cad::OpaqueEntity& e, const Pen& pen, cad::ObjectId layer, const Context& ctx);
    bool leader(const cad::OpaqueEntity& e, const Pen& pen, cad::ObjectId layer, const Context& ctx);
    bool mline(const cad::OpaqueEntity& e, const Pen& pen, const Context& ctx);
    // The dimension style of that name, else the current one.
    const cad::DimStyleRecord* dimensionStyle(const std::wstring& name) const;
    // Lines, arcs, arrowheads and text of a dimension laid out by its style.
    bool dimension(const cad::DimensionDefinition& d, const cad::DimensionStyleValues& style, const Pen& pen,
                   cad::ObjectId layer, const Context& ctx);
    bool arrowhead(const cad::DimensionGraphics& g, const cad::DimensionGraphics::Arrow& a, const Pen& pen,
                   cad::ObjectId layer, const Context& ctx);
    // The entities of a block drawn as a dimension's graphics (false: no such block or an
    // empty one, so the caller draws something else).
    bool blockGraphics(cad::ObjectId block, const Pen& pen, cad::ObjectId layer, const Context& ctx, bool& go);
    // The graphics kept in the file for an entity of a kind nothing here models (proxy
    // graphics): false when there are none.
    bool proxyGraphics(const cad::RawTags& tags, const Pen& pen, const Context& ctx, bool& go);
    bool drawProxy(const std::vector<unsigned char>& data, const Pen& pen, const Context& ctx);
    bool emitRay(const cad::Point3d& base, const cad::Vector3d& direction, bool bothWays, const Pen& pen,
                 const Context& ctx);
    // The colour of a dimension part: 0 ByBlock (the dimension's), 256 ByLayer.
    Pen partPen(const Pen& pen, int color, cad::ObjectId layer);
    bool hatch(const cad::OpaqueEntity& e, const Pen& pen, const Context& ctx);
    bool spline(const cad::OpaqueEntity& e, const Pen& pen, const Context& ctx);
    bool textEntity(const cad::Text& t, const Pen& pen, const Context& ctx);
    bool mtext(const cad::MText& m, const Pen& pen, const Context& ctx);
    bool mtextLines(const std::wstring& plain, cad::ObjectId style, double height, double width, int attachment,
                    const cad::Point3d& location, const cad::Vector3d& direction, const cad::Vector3d& normal,
                    double lineSpacing, const Pen& pen, const Context& ctx);
    bool multileader(const cad::Multileader& m, const Pen& pen, const Context& ctx);

    // Emits through the transform, projected to plan; with the pieces the curve is made of
    // when the sink wants them.
    bool emitCurve(const std::vector<cad::Point3d>& points, bool closed, const Pen& pen, const Context& ctx);
    bool emitCurve(const std::vector<cad::Point3d>& points, bool closed, const std::vector<Piece3d>& pieces,
                   const Pen& pen, const Context& ctx);
    bool emitFill(const std::vector<std::vector<cad::Point3d>>& rings, const Pen& pen, const Context& ctx);
    bool emitText(const std::wstring& text, const cad::TextFont& font, double height, double widthFactor,
                  double oblique, const cad::Matrix3d& textToWorld, int generation, const Pen& pen,
                  const Context& ctx);
    // Points of an arc in its plane (angles in radians, counter-clockwise).
    void arcPoints(std::vector<cad::Point3d>& out, const cad::Point3d& centre, double radius, double start,
                   double end, const cad::Matrix3d& planeToWorld) const;
    int arcSegments(double radius, double sweep) const;
    // Bulged polyline outline (and, with widths, its filled band).
    bool polylineOutline(const std::vector<Point2d>& pts, const std::vector<double>& bulges,
                         const std::vector<std::pair<double, double>>& widths, bool closed,
                         const cad::Matrix3d& planeToWorld, double elevation, const Pen& pen, const Context& ctx);

    const cad::Database& db_;
    Sink& sink_;
    double deviation_;
    Path path_;
    std::size_t visited_ = 0;
    std::unordered_map<cad::ObjectId, LayerState> layers_;
    std::unordered_map<cad::ObjectId, const cad::LinetypeRecord*> linetypes_;
    std::unordered_map<cad::ObjectId, cad::TextFont> fonts_;
    double drawingLinetypeScale_ = 1.0;
    double scale_ = 1.0;  // of the entity being walked
    std::size_t drawn_ = 0;
    std::size_t limit_ = 2000000;
};

// The four corners of a text run's box in the drawing, baseline start first.
std::vector<Point2d> textCorners(const TextRun& run);

// Distance from p to the segment a-b.
double segmentDistance(const Point2d& p, const Point2d& a, const Point2d& b);

} // namespace render::detail
