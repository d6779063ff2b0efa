/*
 * Turns the entities of a drawing database into flat curves, fills, points, rays and text runs for
 * a Sink. A walk starts from a space, a list of ids or one entity, resolves layer, colour,
 * linetype and weight into a Pen, and sends the geometry through the emit functions, which apply
 * the context's transform and drop z. Block references, dimensions and tables recurse with an
 * inner Context that hands down pen, layer and scale. A false result means stop and has to be
 * passed up by each caller. The id path and the current scale are members shared by the whole
 * recursion, so both must match the entity being drawn.
 */
#include "render/Walker.h"

#include "render/DrawingText.h"

#include <QPolygonF>

#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <algorithm>
#include <cmath>

namespace render::detail {

using cad::Matrix3d;
using cad::Point3d;
using cad::Vector3d;

namespace {

// Bounds the recursion, since a block may contain a reference to itself. At the limit the nested
// content is left out and the walk goes on, as the functions then return true.
constexpr int kMaxDepth = 32;

// The transform is applied in three dimensions and z is dropped last, so tilted geometry comes out
// foreshortened.
Point2d plan(const Matrix3d& m, const Point3d& p)
{
    return (m * p).toPoint2d();
}

// Length scale of a transform in the plan (the larger of the x and y axis images).
double planScale(const Matrix3d& m)
{
    // Taking the larger axis makes arcs finer rather than coarser under uneven scaling: factors 2
    // and 3 give 3.
    const double sx = std::hypot(m.m[0][0], m.m[1][0]);
    const double sy = std::hypot(m.m[0][1], m.m[1][1]);
    return std::max(sx, sy);
}

int weightOf(cad::LineWeight w, int byLayer, int byBlock)
{
    switch (w) {
    case cad::LineWeight::ByLayer: return byLayer;
    case cad::LineWeight::ByBlock: return byBlock;
    case cad::LineWeight::Default: return 25;
    // Explicit weights pass through as their number; negative values without a case of their own
    // become 0.
    default: return std::max(0, static_cast<int>(w));
    }
}

} // namespace

std::vector<Point2d> textCorners(const TextRun& run)
{
    // The run's box has y upwards, so the rectangle starts at the bottom and its height is top
    // minus bottom. Qt closes a polygon built from a rectangle by repeating the first corner as a
    // fifth point, which is why the loop below stops at four.
    const QPolygonF poly = run.toWorld.map(QPolygonF(QRectF(run.left, run.bottom, run.right - run.left,
                                                            run.top - run.bottom)));
    std::vector<Point2d> out;
    for (int i = 0; i < 4 && i < poly.size(); ++i)
        out.emplace_back(poly[i].x(), poly[i].y());
    return out;
}

// Projects p onto the line through a and b and clamps the foot to the segment. For p (5, 3), a (0,
// 0) and b (4, 0), t is 20 / 16 = 1.25, clamped to 1, so the distance is measured to b and is
// about 3.16. A segment of zero length takes t = 0 and measures to a.
double segmentDistance(const Point2d& p, const Point2d& a, const Point2d& b)
{
    const cad::Vector2d ab = b - a;
    const double len2 = ab.lengthSqrd();
    double t = len2 > 0.0 ? (p - a).dot(ab) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return p.distanceTo(a + ab * t);
}

// Draws an unbounded line as a finite curve that spans the sink's ray area. The direction must
// have unit length, because reach is a distance along it; emitRay normalises before calling. With
// an empty area there is nothing to span, and only the base point is sent.
bool Sink::ray(const Point2d& base, const cad::Vector2d& direction, bool bothWays, const Pen& pen, const Path& path)
{
    const cad::Extents2d area = rayArea();
    if (area.isEmpty())
        return curve({base}, false, pen, path);
    // Far enough to cross the whole area from wherever the base is.
    double reach = 1.0;
    // Twice the distance to the farthest corner puts the end beyond the area. With base (0, 0) and
    // an area from (10, 10) to (20, 20), the farthest corner is about 28.3 away and reach becomes
    // about 56.6.
    for (const Point2d& corner : {area.min, area.max, Point2d(area.min.x, area.max.y), Point2d(area.max.x, area.min.y)})
        reach = std::max(reach, 2.0 * base.distanceTo(corner));
    return curve({bothWays ? base - direction * reach : base, base + direction * reach}, false, pen, path);
}

Walker::Walker(const cad::Database& db, Sink& sink, double deviation)
    : db_(db), sink_(sink), deviation_(deviation > 0.0 && std::isfinite(deviation) ? deviation : 1e-3)
{
    // The factor multiplies the linetype scale of each pen, so zero or a negative value would
    // collapse the dash patterns.
    drawingLinetypeScale_ = db.linetypeScale() > 0.0 ? db.linetypeScale() : 1.0;
}

cad::TextFont Walker::fontOf(const cad::Database& db, cad::ObjectId style)
{
    // A null style stands for the database's current text style; an id that is no text style gives
    // a default font.
    const auto* s = cad::objectCast<cad::TextStyleRecord>(db.peek(style.isNull() ? db.currentTextStyle() : style));
    if (!s)
        return cad::TextFont();
    return cad::TextFont(s->fontFile(), s->typeface().name, s->typeface().bold, s->typeface().italic);
}

// Returns null for a linetype that draws solid, and callers store that null in the pen. Null
// results are cached too, so an unknown or continuous linetype is looked up once. The cache keeps
// plain pointers to records of the database, so those records must stay in place while the walker
// is in use.
const cad::LinetypeRecord* Walker::linetypeOf(cad::ObjectId id)
{
    if (id.isNull())
        return nullptr;
    auto it = linetypes_.find(id);
    if (it != linetypes_.end())
        return it->second;
    const auto* lt = cad::objectCast<cad::LinetypeRecord>(db_.peek(id));
    // Continuous and patterns without length draw solid.
    if (lt && (lt->dashes().empty() || !(lt->patternLength() > 0.0)))
        lt = nullptr;
    linetypes_.emplace(id, lt);
    return lt;
}

// Resolves a layer once and keeps the result, so a later change to the layer is not seen by the
// same walker. An id that is no layer gets the default LayerState, and that is cached as well.
const Walker::LayerState& Walker::layerState(cad::ObjectId layer)
{
    auto it = layers_.find(layer);
    if (it != layers_.end())
        return it->second;
    LayerState s;
    if (const auto* l = cad::objectCast<cad::LayerRecord>(db_.peek(layer))) {
        s.frozen = l->isFrozen();
        s.visible = !l->isOff() && !l->isFrozen();
        s.color = l->color();
        // A layer is where ByLayer ends, so its own colour has to be concrete. Replacing the
        // indirect kinds here also means that entity() cannot arrive at ByBlock by way of a layer.
        if (s.color.isByLayer() || s.color.isByBlock() || s.color.method() == cad::Color::Method::None)
            s.color = cad::Color::fromIndex(7);
        s.linetype = linetypeOf(l->linetype());
        // ByLayer and ByBlock have nothing to refer to on a layer, so both get 25, the same as
        // Default.
        s.weight = weightOf(l->lineWeight(), 25, 25);
    }
    return layers_.emplace(layer, s).first->second;
}

bool Walker::walkSpace(cad::ObjectId space)
{
    if (space.isNull())
        space = db_.modelSpace();
    Context ctx;
    // At the top level layer zero stands in for the layer a block reference would supply, so the
    // context holds a usable id from the start.
    ctx.layer = db_.layerZero();
    return entities(space, ctx);
}

// Draws the object passed in rather than looking its id up, with the same context as a top level
// entity of a space. The id is used for the path alone.
bool Walker::walkEntity(const cad::Entity& e)
{
    Context ctx;
    ctx.layer = db_.layerZero();
    ++visited_;
    // The path runs from the innermost id outwards, so an entity inside a block is followed by the
    // reference that holds it. The matching erase has to run even when the walk stops, or later
    // items would be reported under a stale path.
    path_.insert(path_.begin(), e.id());
    const bool go = entity(e, ctx);
    path_.erase(path_.begin());
    return go;
}

// Draws the given ids in the order given, as top level entities. The space must exist, but the ids
// are not matched against its contents, and an id listed twice is drawn twice.
bool Walker::walkSpaceEntities(cad::ObjectId space, const std::vector<cad::ObjectId>& ids)
{
    if (space.isNull())
        space = db_.modelSpace();
    if (!cad::objectCast<cad::BlockTableRecord>(db_.peek(space)))
        return true;
    Context ctx;
    ctx.layer = db_.layerZero();
    for (cad::ObjectId id : ids)
        if (!topLevel(id, ctx))
            return false;
    return true;
}

bool Walker::topLevel(cad::ObjectId id, const Context& ctx)
{
    const auto* e = cad::objectCast<cad::Entity>(db_.peek(id));
    // An id that resolves to no entity is skipped. Returning false here would end the whole walk.
    if (!e)
        return true;
    ++visited_;
    path_.insert(path_.begin(), id);
    const bool go = entity(*e, ctx);
    path_.erase(path_.begin());
    return go;
}

bool Walker::entities(cad::ObjectId blockRecord, const Context& ctx)
{
    const auto* block = cad::objectCast<cad::BlockTableRecord>(db_.peek(blockRecord));
    if (!block)
        return true;
    for (cad::ObjectId id : block->entities()) {
        const auto* e = cad::objectCast<cad::Entity>(db_.peek(id));
        if (!e)
            continue;
        // Only entities at depth 0 count as visited, so the contents of a block add nothing to the
        // count, while drawn_ in entity() does include them.
        if (ctx.depth == 0)
            ++visited_;
        path_.insert(path_.begin(), id);
        const bool go = entity(*e, ctx);
        path_.erase(path_.begin());
        if (!go)
            return false;
    }
    return true;
}

// Draws one entity in three stages: hidden ones are dropped, the pen is resolved from entity,
// layer and enclosing block, and a chain of type tests picks the geometry. The caller must already
// have put the entity's id on path_. The result is false only when the walk has to end; an entity
// that draws nothing returns true.
bool Walker::entity(const cad::Entity& e, const Context& ctx)
{
    if (!e.isVisible())
        return true;
    // Counted before the layer test, so entities on hidden layers use up the limit too. With a
    // limit of 100 the 101st entity ends the walk.
    if (++drawn_ > limit_)
        return false;
    // Entities on layer 0 inside a block take the reference's layer.
    cad::ObjectId layer = e.layer();
    if (ctx.inBlock && (layer.isNull() || layer == db_.layerZero()))
        layer = ctx.layer;
    const LayerState& ls = layerState(layer);
    if (!ls.visible)
        return true;

    Pen pen;
    cad::Color c = e.color();
    // ByLayer is resolved first and ByBlock second. An index outside 1 to 255 falls back to 7, so
    // 0 and 300 both become 7.
    if (c.isByLayer())
        c = ls.color;
    if (c.isByBlock()) {
        pen.aci = ctx.blockPen.aci;
        pen.trueColor = ctx.blockPen.trueColor;
        pen.rgb = ctx.blockPen.rgb;
    } else if (c.isTrueColor()) {
        pen.trueColor = true;
        pen.rgb = c.rgb();
        pen.aci = c.index();
    } else {
        pen.aci = (c.index() >= 1 && c.index() <= 255) ? c.index() : 7;
    }
    const cad::ObjectId lt = e.linetype();
    // A missing linetype counts as ByLayer. A null pointer in the pen means solid, whether it came
    // from the layer, the block or the entity.
    if (lt.isNull() || lt == db_.byLayerLinetype())
        pen.linetype = ls.linetype;
    else if (lt == db_.byBlockLinetype())
        pen.linetype = ctx.blockPen.linetype;
    else
        pen.linetype = linetypeOf(lt);
    pen.weight = weightOf(e.lineWeight(), ls.weight, ctx.blockPen.weight);
    // Patterns grow with the block they are drawn in: an entity scale of 0.5, a drawing scale of 2
    // and a block scale of 3 give 3.
    pen.linetypeScale = (e.linetypeScale() > 0.0 ? e.linetypeScale() : 1.0) * drawingLinetypeScale_ * ctx.scale;

    const Matrix3d& m = ctx.transform;
    // arcSegments reads this member because it gets no context, so it must be set before anything
    // is tessellated. Each nested entity overwrites it with its own scale, and code that
    // tessellates after a nested walk has to set it again.
    scale_ = ctx.scale;
    // Curves travel in two forms: points for drawing and pieces that keep the exact line or arc
    // for sinks that ask for them.
    if (const auto* l = cad::objectCast<cad::Line>(&e))
        return emitCurve({l->startPoint(), l->endPoint()}, false, {Piece3d::line(l->startPoint(), l->endPoint())},
                         pen, ctx);
    // An arc's and a circle's axes in their plane, for their pieces.
    auto arcPiece = [](const Point3d& centre, double radius, const Vector3d& normal, double start, double end) {
        Point3d o;
        Vector3d ax, ay, az;
        // Taken from the same plane matrix as in arcPoints, so the piece and the tessellated
        // points share their zero direction and their angles.
        Matrix3d::planeToWorld(normal).getCoordinateSystem(o, ax, ay, az);
        return Piece3d::arcOf(centre, ax * radius, ay * radius, start, end);
    };
    if (const auto* a = cad::objectCast<cad::Arc>(&e)) {
        std::vector<Point3d> pts;
        double end = a->endAngle();
        // Moves the end past the start so that the sweep is counterclockwise: 350 to 10 degrees
        // becomes 350 to 370, a sweep of 20. Equal angles become a full turn.
        while (end <= a->startAngle())
            end += cad::kTwoPi;
        arcPoints(pts, a->center(), a->radius(), a->startAngle(), end, Matrix3d::planeToWorld(a->normal()));
        return emitCurve(pts, false, {arcPiece(a->center(), a->radius(), a->normal(), a->startAngle(), end)}, pen,
                         ctx);
    }
    if (const auto* ci = cad::objectCast<cad::Circle>(&e)) {
        std::vector<Point3d> pts;
        arcPoints(pts, ci->center(), ci->radius(), 0.0, cad::kTwoPi, Matrix3d::planeToWorld(ci->normal()));
        // arcPoints includes both ends, and on a full turn the last point repeats the first. The
        // curve is sent as closed, so the repeat would add an edge of no length.
        pts.pop_back();
        return emitCurve(pts, true, {arcPiece(ci->center(), ci->radius(), ci->normal(), 0.0, cad::kTwoPi)}, pen,
                         ctx);
    }
    if (const auto* el = cad::objectCast<cad::Ellipse>(&e)) {
        const Vector3d major = el->majorAxis();
        // Unit normal cross major axis lies in the ellipse's plane at a right angle to the major
        // axis. With major (2, 0, 0), normal z and ratio 0.5 it is (0, 1, 0). Start and end are
        // parameters of this cosine and sine form, not true angles.
        const Vector3d minor = el->normal().normal(cad::Tolerance(0.0)).cross(major) * el->radiusRatio();
        double start = el->startParam(), end = el->endParam();
        while (end <= start)
            end += cad::kTwoPi;
        const bool full = std::fabs(end - start - cad::kTwoPi) < 1e-9;
        // The longer axis sets the number of segments for the whole ellipse, as if it were a
        // circle of that radius.
        const int n = arcSegments(major.length(), end - start);
        std::vector<Point3d> pts;
        for (int i = 0; i <= n; ++i) {
            const double t = start + (end - start) * i / n;
            pts.push_back(el->center() + major * std::cos(t) + minor * std::sin(t));
        }
        if (full)
            pts.pop_back();
        return emitCurve(pts, full, {Piece3d::arcOf(el->center(), major, minor, start, end)}, pen, ctx);
    }
    if (const auto* pl = cad::objectCast<cad::Polyline>(&e)) {
        std::vector<Point2d> pts;
        std::vector<double> bulges;
        std::vector<std::pair<double, double>> widths;
        bool wide = pl->constantWidth() > 0.0;
        for (std::size_t i = 0; i < pl->vertexCount(); ++i) {
            const cad::PolylineVertex v = pl->vertexAt(i);
            pts.push_back(v.point);
            bulges.push_back(v.bulge);
            // A constant width overrides the widths stored at the vertices. Each pair belongs to
            // the segment that starts at its vertex.
            const double w0 = pl->constantWidth() > 0.0 ? pl->constantWidth() : v.startWidth;
            const double w1 = pl->constantWidth() > 0.0 ? pl->constantWidth() : v.endWidth;
            wide = wide || w0 > 0.0 || w1 > 0.0;
            widths.emplace_back(w0, w1);
        }
        // An empty list tells polylineOutline to draw a plain line without bands.
        if (!wide)
            widths.clear();
        return polylineOutline(pts, bulges, widths, pl->isClosed(), Matrix3d::planeToWorld(pl->normal()),
                               pl->elevation(), pen, ctx);
    }
    if (const auto* vp = cad::objectCast<cad::VertexPolyline>(&e)) {
        const auto& vs = vp->vertices();
        switch (vp->kind()) {
        case cad::VertexPolyline::Kind::Curve2d: {
            std::vector<Point2d> pts;
            std::vector<double> bulges;
            std::vector<std::pair<double, double>> widths;
            bool wide = false;
            for (const auto& v : vs) {
                pts.push_back(v.point.toPoint2d());
                bulges.push_back(v.bulge);
                widths.emplace_back(v.startWidth, v.endWidth);
                wide = wide || v.startWidth > 0.0 || v.endWidth > 0.0;
            }
            if (!wide)
                widths.clear();
            // The first vertex supplies the elevation of the whole curve; the z of the others is
            // not read, as a flat polyline has a single height.
            const double z = vs.empty() ? 0.0 : vs.front().point.z;
            return polylineOutline(pts, bulges, widths, vp->isClosed(), Matrix3d::planeToWorld(vp->normal()), z,
                                   pen, ctx);
        }
        case cad::VertexPolyline::Kind::Curve3d: {
            std::vector<Point3d> pts;
            for (const auto& v : vs)
                pts.push_back(v.point);
            return emitCurve(pts, vp->isClosed(), pen, ctx);
        }
        case cad::VertexPolyline::Kind::PolygonMesh: {
            const auto& mesh = static_cast<const cad::PolygonMesh&>(*vp);
            const int rows = mesh.mSize(), cols = mesh.nSize();
            // The product is formed in size_t, so large row and column counts do not overflow int.
            // A mesh that claims more vertices than it holds is skipped whole.
            if (rows <= 0 || cols <= 0 || static_cast<std::size_t>(rows) * cols > vs.size())
                return true;
            for (int r = 0; r < rows; ++r) {
                std::vector<Point3d> pts;
                for (int c = 0; c < cols; ++c)
                    pts.push_back(mesh.vertexAt(r, c));
                if (!emitCurve(pts, mesh.isClosedInN(), pen, ctx))
                    return false;
            }
            for (int c = 0; c < cols; ++c) {
                std::vector<Point3d> pts;
                for (int r = 0; r < rows; ++r)
                    pts.push_back(mesh.vertexAt(r, c));
                if (!emitCurve(pts, mesh.isClosedInM(), pen, ctx))
                    return false;
            }
            return true;
        }
        case cad::VertexPolyline::Kind::PolyfaceMesh: {
            const auto& mesh = static_cast<const cad::PolyfaceMesh&>(*vp);
            // Face entries are vertex numbers counted from 1; a zero ends the face and a negative
            // number hides the edge that starts there. The face {1, -2, 3, 0} has three corners:
            // edges 1 to 2 and 3 to 1 are drawn, and 2 to 3 is not. The sign of the second number
            // of an edge has no effect on that edge.
            for (const auto& f : mesh.faces()) {
                int n = 0;
                while (n < 4 && f[std::size_t(n)] != 0)
                    ++n;
                for (int i = 0; i < n; ++i) {
                    const int a = f[std::size_t(i)], b = f[std::size_t((i + 1) % n)];
                    if (a < 0)
                        continue;  // hidden edge
                    const std::size_t ia = std::size_t(std::abs(a)) - 1, ib = std::size_t(std::abs(b)) - 1;
                    if (ia >= vs.size() || ib >= vs.size())
                        continue;
                    if (!emitCurve({vs[ia].point, vs[ib].point}, false, pen, ctx))
                        return false;
                }
            }
            return true;
        }
        }
        return true;
    }
    if (const auto* f = cad::objectCast<cad::Face3d>(&e)) {
        for (int i = 0; i < 4; ++i) {
            // Bit i hides the edge from corner i to the next one, so a value of 5 hides the first
            // and the third edge.
            if (f->invisibleEdges() & (1 << i))
                continue;
            const Point3d& a = f->corner(i);
            const Point3d& b = f->corner((i + 1) % 4);
            // A triangular face repeats a corner, which leaves one edge without length.
            if (a == b)
                continue;
            if (!emitCurve({a, b}, false, pen, ctx))
                return false;
        }
        return true;
    }
    if (const auto* s = cad::objectCast<cad::Solid2d>(&e)) {
        const Matrix3d toWorld = Matrix3d::planeToWorld(s->normal());
        // The corners are stored in zigzag order, so the last two change places to make a ring
        // that does not cross itself. When both are the same point the shape is a triangle and one
        // of them is dropped.
        std::vector<Point3d> ring{toWorld * s->corner(0), toWorld * s->corner(1), toWorld * s->corner(3),
                                  toWorld * s->corner(2)};
        if (ring[2] == ring[3])
            ring.pop_back();
        return emitFill({ring}, pen, ctx);
    }
    if (const auto* sm = cad::objectCast<cad::SubDMesh>(&e)) {
        const auto& vs = sm->vertices();
        for (const auto& face : sm->faces()) {
            std::vector<Point3d> pts;
            // Indices outside the vertex list are dropped and the face is closed over those that
            // remain. An edge shared by two faces is sent once for each.
            for (int i : face)
                if (i >= 0 && static_cast<std::size_t>(i) < vs.size())
                    pts.push_back(vs[std::size_t(i)]);
            if (pts.size() >= 2 && !emitCurve(pts, true, pen, ctx))
                return false;
        }
        return true;
    }
    if (const auto* r = cad::objectCast<cad::Region>(&e)) {
        Point3d c;
        double radius = 0.0;
        Vector3d n;
        // Only a region that reports itself as a circle is drawn; others give no output and the
        // walk continues.
        if (r->circle(c, radius, n)) {
            std::vector<Point3d> pts;
            arcPoints(pts, c, radius, 0.0, cad::kTwoPi, Matrix3d::planeToWorld(n));
            pts.pop_back();
            return emitCurve(pts, true, pen, ctx);
        }
        return true;
    }
    if (const auto* so = cad::objectCast<cad::Solid3d>(&e)) {
        // An extruded circle: its two end circles and, seen from the side, the outline.
        double v[7] = {};
        double path[4] = {};
        const auto& data = so->data();
        // Both text records must parse: the first gives centre, radius and normal as seven
        // numbers, the second needs at least the three numbers of the path vector. Any other solid
        // draws nothing.
        if (data.size() >= 2 &&
            std::swscanf(data[0].c_str(), L"region circle %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3],
                         &v[4], &v[5], &v[6]) == 7 &&
            std::swscanf(data[1].c_str(), L"extrude %lf %lf %lf %lf", &path[0], &path[1], &path[2], &path[3]) >= 3) {
            const Point3d c(v[0], v[1], v[2]);
            const Vector3d n(v[4], v[5], v[6]);
            const Vector3d along(path[0], path[1], path[2]);
            std::vector<Point3d> bottom, top;
            arcPoints(bottom, c, v[3], 0.0, cad::kTwoPi, Matrix3d::planeToWorld(n));
            bottom.pop_back();
            for (const auto& p : bottom)
                top.push_back(p + along);
            if (!emitCurve(bottom, true, pen, ctx) || !emitCurve(top, true, pen, ctx))
                return false;
            // Silhouette lines where the circle's plan tangent is parallel to the path's plan.
            const cad::Vector2d dir = plan(m, c + along) - plan(m, c);
            // Seen along the path, both end circles fall on each other in plan and there are no
            // side lines to draw.
            if (!dir.isZeroLength(cad::Tolerance(1e-12))) {
                const Matrix3d pw = Matrix3d::planeToWorld(n);
                for (const double sign : {1.0, -1.0}) {
                    // Offset of radius perpendicular to the path in plan (approximation for tilted circles).
                    const cad::Vector2d off = dir.normal(cad::Tolerance(0.0)).perpendicular() * (v[3] * sign);
                    const Point3d a(c.x + off.x, c.y + off.y, c.z);
                    (void)pw;
                    if (!emitCurve({a, a + along}, false, pen, ctx))
                        return false;
                }
            }
        }
        return true;
    }
    if (const auto* pt = cad::objectCast<cad::PointEntity>(&e))
        return sink_.point(plan(m, pt->position()), pen, path_);
    // Attribute definitions and attributes are texts themselves, so they have to be tested before
    // the general text case, which would ignore their visibility rules.
    if (const auto* ad = cad::objectCast<cad::AttributeDefinition>(&e)) {
        // In a space a definition shows its tag; in a reference only a constant one shows, with its text.
        if (ctx.inBlock && !ad->isConstant())
            return true;
        if (ad->isInvisible() && ctx.inBlock)
            return true;
        if (!ctx.inBlock) {
            // The tag goes into a copy, so the definition in the database keeps its own text.
            cad::Text shown(*ad);
            shown.setTextString(ad->tag());
            return textEntity(shown, pen, ctx);
        }
        return textEntity(*ad, pen, ctx);
    }
    if (const auto* at = cad::objectCast<cad::Attribute>(&e)) {
        if (at->isInvisible())
            return true;
        if (at->isMultiline()) {
            const auto& ml = at->multilineText();
            // The temporary object serves only to turn formatted contents into plain text;
            // position, width and attachment come from the attribute. The rotation is passed on as
            // a direction vector, so 90 degrees becomes (0, 1, 0).
            cad::MText tmp;
            tmp.setContents(ml.contents);
            return mtextLines(tmp.plainText(), at->textStyle(), at->height(), ml.width, ml.attachment,
                              ml.location, Vector3d(std::cos(at->rotation()), std::sin(at->rotation()), 0.0),
                              at->normal(), 1.0, pen, ctx);
        }
        return textEntity(*at, pen, ctx);
    }
    if (const auto* t = cad::objectCast<cad::Text>(&e))
        return textEntity(*t, pen, ctx);
    if (const auto* mt = cad::objectCast<cad::MText>(&e))
        return mtext(*mt, pen, ctx);
    if (const auto* br = cad::objectCast<cad::BlockReference>(&e))
        return blockReference(*br, pen, layer, ctx);
    if (const auto* d = cad::objectCast<cad::Dimension>(&e)) {
        // Ready made graphics come first. The return value of blockGraphics tells whether there
        // were any, while go tells whether the walk continues; the layout from the definition is
        // used only when there were none.
        bool go = true;
        if (blockGraphics(d->geometryBlock(), pen, layer, ctx, go))
            return go;
        return dimension(d->definition(), d->styleValues(), pen, layer, ctx);
    }
    if (const auto* tb = cad::objectCast<cad::Table>(&e)) {
        const Vector3d dir = tb->direction();
        const double angle = std::atan2(dir.y, dir.x);
        Context inner = ctx;
        // Gives the table a frame of its own, with the origin at its position and x along its
        // direction. A shift and a turn about z leave lengths as they are, so the inner scale
        // stays that of ctx.
        inner.transform = ctx.transform * Matrix3d::translation(tb->position().asVector()) *
                          Matrix3d::rotation(angle, Vector3d::zAxis());
        inner.inBlock = true;
        inner.layer = layer;
        inner.blockPen = pen;
        inner.depth = ctx.depth + 1;
        // Cell backgrounds under the grid.
        double top = 0.0;
        // Rows run downwards from zero: heights 9 and 6 put the tops of the first two rows at 0
        // and -9. Left and top advance for skipped cells too, or the cells after them would shift.
        for (int r = 0; r < tb->rowCount(); ++r) {
            double left = 0.0;
            for (int c = 0; c < tb->columnCount(); ++c) {
                const auto& cell = tb->cell(r, c);
                cad::Color bg = cell.backgroundColor;
                if (bg.method() == cad::Color::Method::None)
                    bg = tb->backgroundColor();
                // Cells flagged as merged are passed over. The cell that holds the merge is filled
                // across all the columns and rows it spans, cut off at the edge of the table.
                if (!cell.merged && bg.method() != cad::Color::Method::None) {
                    double w = 0.0, h = 0.0;
                    for (int k = c; k < c + cell.mergeWidth && k < tb->columnCount(); ++k)
                        w += tb->columnWidth(k);
                    for (int k = r; k < r + cell.mergeHeight && k < tb->rowCount(); ++k)
                        h += tb->rowHeight(k);
                    Pen fillPen = pen;
                    fillPen.trueColor = bg.isTrueColor();
                    fillPen.rgb = bg.rgb();
                    // A background of ByLayer or ByBlock takes the index already resolved for the
                    // table's own pen.
                    if (!bg.isTrueColor())
                        fillPen.aci = bg.isByBlock() || bg.isByLayer() ? pen.aci : bg.index();
                    const std::vector<Point3d> ring{Point3d(left, top, 0), Point3d(left + w, top, 0),
                                                    Point3d(left + w, top - h, 0), Point3d(left, top - h, 0)};
                    if (!emitFill({ring}, fillPen, inner))
                        return false;
                }
                left += tb->columnWidth(c);
            }
            top -= tb->rowHeight(r);
        }
        // The block's contents are drawn in the table's frame, after the fills. At the depth limit
        // the fills have still been sent.
        if (!tb->graphicsBlock().isNull() && ctx.depth < kMaxDepth)
            return entities(tb->graphicsBlock(), inner);
        return true;
    }
    if (const auto* ml = cad::objectCast<cad::Multileader>(&e))
        return multileader(*ml, pen, ctx);
    if (const auto* op = dynamic_cast<const cad::OpaqueEntity*>(&e))
        return opaque(*op, pen, layer, ctx);
    // Types without a branch above draw nothing and do not end the walk.
    return true;
}

// Draws a block whose contents already share the coordinates of their owner, so the transform and
// scale of ctx are kept. Returns false when the block is missing or empty, and go is then left
// untouched. At the depth limit it returns true with go set, which keeps the caller from drawing a
// substitute.
bool Walker::blockGraphics(cad::ObjectId block, const Pen& pen, cad::ObjectId layer, const Context& ctx, bool& go)
{
    const auto* record = cad::objectCast<cad::BlockTableRecord>(db_.peek(block));
    if (!record || record->entities().empty())
        return false;
    go = true;
    if (ctx.depth >= kMaxDepth)
        return true;
    Context inner = ctx;
    inner.inBlock = true;
    inner.layer = layer;
    inner.blockPen = pen;
    inner.depth = ctx.depth + 1;
    go = entities(block, inner);
    return true;
}

// Gives a dimension part its own colour while linetype and weight stay those of the dimension. 256
// takes the layer's colour, 1 to 255 is an index, and other values keep the pen as it is. An index
// only switches the trueColor flag off and leaves the old rgb behind, so a reader of the pen must
// look at the flag first.
Pen Walker::partPen(const Pen& pen, int color, cad::ObjectId layer)
{
    Pen p = pen;
    if (color == 256) {
        const cad::Color c = layerState(layer).color;
        p.trueColor = c.isTrueColor();
        p.rgb = c.rgb();
        p.aci = c.isTrueColor() ? c.index() : (c.index() >= 1 && c.index() <= 255 ? c.index() : 7);
    } else if (color >= 1 && color <= 255) {
        p.trueColor = false;
        p.aci = color;
    }
    return p;
}

// Lays the dimension out afresh and sends lines, arcs, arrows and label in that order. Arcs and
// arrows use the colour of the dimension line.
bool Walker::dimension(const cad::DimensionDefinition& d, const cad::DimensionStyleValues& style, const Pen& pen,
                       cad::ObjectId layer, const Context& ctx)
{
    const cad::DimensionGraphics g = cad::layoutDimension(db_, d, style);
    const Pen linePen = partPen(pen, g.dimensionLineColor, layer);
    const Pen extensionPen = partPen(pen, g.extensionLineColor, layer);
    for (const auto& l : g.lines)
        if (!emitCurve({l.start, l.end}, false,
                       l.part == cad::DimensionGraphics::Part::ExtensionLine ? extensionPen : linePen, ctx))
            return false;
    for (const auto& a : g.arcs) {
        std::vector<Point3d> pts;
        // The angles are used as they come from the layout, without the wrap that arc entities
        // get. An end before the start would run clockwise.
        arcPoints(pts, a.centre, a.radius, a.startAngle, a.endAngle, Matrix3d::planeToWorld(g.normal));
        if (!emitCurve(pts, false, linePen, ctx))
            return false;
    }
    for (const auto& a : g.arrows)
        if (!arrowhead(g, a, linePen, layer, ctx))
            return false;
    if (!g.label)
        return true;
    cad::Text text(g.label->middle, g.label->text, g.label->height);
    text.setTextStyle(g.label->textStyle);
    // Middle mode makes textEntity centre the label both across and up on its anchor, whatever the
    // vertical mode says.
    text.setHorizontalMode(cad::TextHorzMode::Middle);
    text.setAlignmentPoint(g.label->middle);
    text.setRotation(g.label->rotation);
    text.setNormal(g.normal);
    return textEntity(text, partPen(pen, g.textColor, layer), ctx);
}

// An arrow takes one of three forms, tested in this order: a tick stroke, a block of its own, or a
// filled triangle.
bool Walker::arrowhead(const cad::DimensionGraphics& g, const cad::DimensionGraphics::Arrow& a, const Pen& pen,
                       cad::ObjectId layer, const Context& ctx)
{
    if (a.tick) {
        const auto ends = g.tickStroke(a);
        return emitCurve({ends[0], ends[1]}, false, pen, ctx);
    }
    if (!a.block.isNull()) {
        if (ctx.depth >= kMaxDepth)
            return true;
        Context inner = ctx;
        inner.transform = ctx.transform * g.arrowTransform(a);
        // Measured on the combined matrix, since the arrow transform may resize the block, and
        // both arcs and dashes depend on the final size.
        inner.scale = planScale(inner.transform);
        inner.inBlock = true;
        inner.layer = layer;
        inner.blockPen = pen;
        inner.depth = ctx.depth + 1;
        const bool go = entities(a.block, inner);
        // The nested entities left their own scale in the member. It goes back to that of ctx, so
        // that arcs drawn later for the same owner are divided correctly.
        scale_ = ctx.scale;
        return go;
    }
    const auto corners = g.arrowTriangle(a);
    return emitFill({{corners[0], corners[1], corners[2]}}, pen, ctx);
}

bool Walker::emitRay(const Point3d& base, const Vector3d& direction, bool bothWays, const Pen& pen, const Context& ctx)
{
    const Point2d from = plan(ctx.transform, base);
    // The direction through the transform's linear part: far from the origin the
    // difference of two points would lose it.
    const cad::Vector2d along = (ctx.transform * direction).toVector2d();
    // The length serves both as the test for a line seen end on and as the divisor that gives
    // Sink::ray the unit direction it relies on.
    const double length = along.length();
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(length))
        return true;
    // Seen end on (a line along the view's axis): a point.
    if (length <= 1e-12)
        return sink_.point(from, pen, path_);
    return sink_.ray(from, along / length, bothWays, pen, path_);
}

// Draws the block's contents through the reference's transform, then its attributes, which hang on
// the reference and are not part of the block. Both get the reference's resolved pen and layer, so
// ByBlock properties and layer 0 inside follow the reference.
bool Walker::blockReference(const cad::BlockReference& ref, const Pen& pen, cad::ObjectId layer, const Context& ctx)
{
    if (ctx.depth >= kMaxDepth)
        return true;
    Context inner;
    // A point of the block goes through the reference's transform first and the parent's second;
    // swapping the factors would misplace nested blocks.
    inner.transform = ctx.transform * ref.blockTransform();
    inner.layer = layer;
    inner.blockPen = pen;
    inner.inBlock = true;
    inner.depth = ctx.depth + 1;
    // Taken from the whole product, so nested scales combine: a reference scaled by 3 inside one
    // scaled by 2 gives 6.
    inner.scale = planScale(inner.transform);
    sink_.insertion(plan(ctx.transform, ref.position()), path_);
    if (!entities(ref.blockRecord(), inner))
        return false;
    // Attributes are in the reference's coordinates already.
    Context attributes = ctx;
    // Transform and scale stay those of ctx; applying the block transform again would move the
    // attributes twice. entity() sets the shared scale back to this one for each attribute.
    attributes.inBlock = true;
    attributes.layer = layer;
    attributes.blockPen = pen;
    attributes.depth = ctx.depth + 1;
    for (cad::ObjectId id : ref.attributes()) {
        const auto* a = cad::objectCast<cad::Attribute>(db_.peek(id));
        if (!a)
            continue;
        path_.insert(path_.begin(), id);
        const bool go = entity(*a, attributes);
        path_.erase(path_.begin());
        if (!go)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- emitting

bool Walker::emitCurve(const std::vector<Point3d>& points, bool closed, const Pen& pen, const Context& ctx)
{
    if (points.empty())
        return true;
    std::vector<Point2d> out;
    out.reserve(points.size());
    for (const auto& p : points)
        out.push_back(plan(ctx.transform, p));
    return sink_.curve(out, closed, pen, path_);
}

bool Walker::emitCurve(const std::vector<Point3d>& points, bool closed, const std::vector<Piece3d>& pieces,
                       const Pen& pen, const Context& ctx)
{
    // Exact pieces cost extra work, so they are mapped only for a sink that wants them. Otherwise
    // the points alone go out.
    if (points.empty() || pieces.empty() || !sink_.wantsPieces())
        return emitCurve(points, closed, pen, ctx);
    std::vector<GeometryItem::Piece> planned;
    planned.reserve(pieces.size());
    for (const Piece3d& q : pieces) {
        GeometryItem::Piece p;
        p.start = plan(ctx.transform, q.a);
        p.end = plan(ctx.transform, q.b);
        if (q.arc) {
            p.kind = GeometryItem::Piece::Kind::Arc;
            p.centre = plan(ctx.transform, q.centre);
            // Mapping centre plus axis and subtracting the mapped centre cancels the translation
            // and leaves the axis as a pure direction. A tilted circle becomes an ellipse in plan
            // this way, and the parameter range stays valid because the projection is linear.
            p.u = plan(ctx.transform, q.centre + q.u) - p.centre;
            p.v = plan(ctx.transform, q.centre + q.v) - p.centre;
            p.t0 = q.t0;
            p.t1 = q.t1;
            // Seen edge on, an arc is a line in the plan: only its drawn points tell it.
            const double area = std::fabs(p.u.x * p.v.y - p.u.y * p.v.x);
            // The limit is relative to the axis lengths, so it works at any drawing size: axes (5,
            // 0) and (0, 5) give an area of 25 against 5e-8. Collapsed axes and NaN fail the
            // negated test, and a single such arc sends the entire curve out as plain points.
            if (!(area > 1e-9 * (p.u.lengthSqrd() + p.v.lengthSqrd())))
                return emitCurve(points, closed, pen, ctx);
        }
        planned.push_back(p);
    }
    std::vector<Point2d> out;
    out.reserve(points.size());
    for (const auto& p : points)
        out.push_back(plan(ctx.transform, p));
    return sink_.shapedCurve(out, closed, planned, pen, path_);
}

// Passes all rings in one call, so that an inner ring can cut a hole out of an outer one. Rings
// with fewer than two points are dropped, and nothing is sent if none remain.
bool Walker::emitFill(const std::vector<std::vector<Point3d>>& rings, const Pen& pen, const Context& ctx)
{
    std::vector<std::vector<Point2d>> out;
    for (const auto& r : rings) {
        std::vector<Point2d> ring;
        ring.reserve(r.size());
        for (const auto& p : r)
            ring.push_back(plan(ctx.transform, p));
        if (ring.size() >= 2)
            out.push_back(std::move(ring));
    }
    if (out.empty())
        return true;
    return sink_.fill(out, pen, path_);
}

// Picks the number of chords that keeps a drawn arc within the allowed deviation. A chord over
// angle s strays from the arc by r * (1 - cos(s / 2)), which is solved here for s. Radius 100 at
// scale 1 with a deviation of 0.1 gives a step of about 0.0894, and a full turn needs 71 chords.
int Walker::arcSegments(double radius, double sweep) const
{
    if (!(radius > 0.0) || !std::isfinite(radius))
        return 1;
    // Radius as drawn: the block transform scales it.
    const double ratio = std::min(1.0, deviation_ / (radius * scale_));
    const double step = 2.0 * std::acos(1.0 - ratio);
    // For a huge radius the ratio is lost in rounding and the step becomes 0; the upper limit of
    // 512 is used instead of dividing by it.
    int n = step > 0.0 ? static_cast<int>(std::ceil(std::fabs(sweep) / step)) : 512;
    return std::clamp(n, 4, 512);
}

// Appends the points of an arc, both ends included, so n segments add n + 1 points. Only the axis
// directions of the matrix are used, and the centre must therefore be in world coordinates
// already.
void Walker::arcPoints(std::vector<Point3d>& out, const Point3d& centre, double radius, double start, double end,
                       const Matrix3d& planeToWorld) const
{
    Point3d o;
    Vector3d ax, ay, az;
    planeToWorld.getCoordinateSystem(o, ax, ay, az);
    const int n = arcSegments(radius * 1.0, end - start);
    for (int i = 0; i <= n; ++i) {
        const double t = start + (end - start) * i / n;
        out.push_back(centre + ax * (radius * std::cos(t)) + ay * (radius * std::sin(t)));
    }
}

// Builds the centre line, the exact pieces and the width bands in the polyline's own plane, and
// moves them to world coordinates together at the end. Bulges and widths are indexed by the vertex
// where a segment starts, and a non-empty width list must cover each segment.
bool Walker::polylineOutline(const std::vector<Point2d>& pts, const std::vector<double>& bulges,
                             const std::vector<std::pair<double, double>>& widths, bool closed,
                             const Matrix3d& planeToWorld, double elevation, const Pen& pen, const Context& ctx)
{
    if (pts.empty())
        return true;
    const std::size_t n = pts.size();
    const std::size_t segments = closed ? n : n - 1;
    // Centre line with arcs tessellated; with widths, left and right edges of each piece.
    std::vector<Point3d> line{Point3d(pts[0], elevation)};
    std::vector<std::vector<Point3d>> bands;
    // The segments as they are, for snaps: lines, and arcs turning from a to b.
    std::vector<Piece3d> pieces;
    if (sink_.wantsPieces())
        pieces.reserve(segments);
    for (std::size_t i = 0; i < segments; ++i) {
        // The modulo brings the closing segment of a closed polyline back to the first vertex.
        const Point2d a = pts[i], b = pts[(i + 1) % n];
        const double bulge = i < bulges.size() ? bulges[i] : 0.0;
        std::vector<Point2d> seg{a};
        bool arcSegment = false;
        // Coincident ends give a chord without direction, from which no centre can be found, so
        // such a segment is treated as straight.
        if (std::fabs(bulge) > 1e-12 && !a.isEqualTo(b, cad::Tolerance(1e-12))) {
            arcSegment = true;
            const double chord = a.distanceTo(b);
            // The bulge is the tangent of a quarter of the sweep, positive for counterclockwise.
            // From (0, 0) to (2, 0) with bulge 1 the sweep is half a turn, radius and sagitta are
            // both 1, the centre is (1, 0), and the arc passes through (1, -1). Above a half
            // circle the sagitta exceeds the radius, so the offset turns negative and the centre
            // moves to the other side of the chord.
            const double sweep = 4.0 * std::atan(bulge);
            const double radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
            const cad::Vector2d mid = (b - a) * 0.5;
            const double sagitta = bulge * chord / 2.0;
            const cad::Vector2d normal = (b - a).normal(cad::Tolerance(0.0)).perpendicular();
            // Centre lies on the perpendicular bisector, radius - sagitta from the chord.
            const Point2d centre = a + mid + normal * (radius - std::fabs(sagitta)) * (bulge > 0 ? 1.0 : -1.0);
            const double startAngle = (a - centre).angle();
            const int steps = arcSegments(radius, sweep);
            // Only the points in between are computed. Both ends are the vertices themselves, so
            // neighbouring segments meet without rounding gaps.
            for (int k = 1; k < steps; ++k) {
                const double t = startAngle + sweep * k / steps;
                seg.push_back(Point2d(centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)));
            }
            if (sink_.wantsPieces()) {
                // Clockwise (negative bulge) runs with v turned the other way, so t grows.
                const double turn = sweep > 0 ? 1.0 : -1.0;
                const Vector3d u(radius * std::cos(startAngle), radius * std::sin(startAngle), 0.0);
                const Vector3d v(-radius * std::sin(startAngle) * turn, radius * std::cos(startAngle) * turn, 0.0);
                Piece3d piece = Piece3d::arcOf(Point3d(centre, elevation), u, v, 0.0, std::fabs(sweep));
                piece.a = Point3d(a, elevation); // the vertices exactly, not as computed back
                piece.b = Point3d(b, elevation);
                pieces.push_back(piece);
            }
        }
        if (!arcSegment && sink_.wantsPieces())
            pieces.push_back(Piece3d::line(Point3d(a, elevation), Point3d(b, elevation)));
        seg.push_back(b);
        // Starts at 1 because the segment's first point is already in the line, as the end of the
        // previous segment or as the first vertex.
        for (std::size_t k = 1; k < seg.size(); ++k)
            line.push_back(Point3d(seg[k], elevation));
        if (!widths.empty()) {
            const double w0 = widths[i].first, w1 = widths[i].second;
            if (w0 > 0.0 || w1 > 0.0) {
                std::vector<Point3d> left, right;
                for (std::size_t k = 0; k < seg.size(); ++k) {
                    // The width runs evenly from start to end along the segment's points: from 2
                    // to 4, the middle point gets a width of 3 and an offset of 1.5 to each side.
                    const double f = seg.size() > 1 ? double(k) / double(seg.size() - 1) : 0.0;
                    const double half = (w0 + (w1 - w0) * f) / 2.0;
                    const cad::Vector2d dir =
                        k + 1 < seg.size() ? seg[k + 1] - seg[k] : seg[k] - seg[k > 0 ? k - 1 : 0];
                    cad::Vector2d nrm = dir.normal(cad::Tolerance(0.0)).perpendicular();
                    // Inside an arc the two neighbouring directions are averaged, so the edges
                    // stay continuous from chord to chord.
                    if (k > 0 && k + 1 < seg.size())
                        nrm = ((seg[k] - seg[k - 1]).normal(cad::Tolerance(0.0)) +
                               (seg[k + 1] - seg[k]).normal(cad::Tolerance(0.0)))
                                  .normal(cad::Tolerance(0.0))
                                  .perpendicular();
                    left.push_back(Point3d(seg[k] + nrm * half, elevation));
                    right.push_back(Point3d(seg[k] - nrm * half, elevation));
                }
                // Left edge forwards and right edge backwards make one outline around the band.
                std::reverse(right.begin(), right.end());
                left.insert(left.end(), right.begin(), right.end());
                bands.push_back(std::move(left));
            }
        }
    }
    // One constant width all along: a single band with mitred corners, as the polyline is
    // one stroke (pieces would leave notches at the vertices).
    bool constant = !widths.empty() && widths.size() >= segments;
    // Segments must match exactly and have a width above zero; a single taper or thin segment
    // keeps the separate bands.
    for (std::size_t i = 0; constant && i < segments; ++i)
        constant = widths[i].first > 0.0 && widths[i].first == widths[i].second && widths[i].first == widths[0].first;
    if (constant && line.size() >= 2) {
        bands.clear();
        const double half = widths[0].first / 2.0;
        std::vector<Point2d> c;
        for (const auto& p : line)
            if (c.empty() || !(c.back() == p.toPoint2d()))
                c.push_back(p.toPoint2d());
        if (closed && c.size() > 2 && c.front() == c.back())
            c.pop_back();
        const std::size_t n = c.size();
        auto dirOf = [&](std::size_t i) { return (c[(i + 1) % n] - c[i]).normal(cad::Tolerance(0.0)); };
        std::vector<Point3d> left, right;
        for (std::size_t k = 0; k < n && n >= 2; ++k) {
            cad::Vector2d before, after;
            if (closed) {
                before = dirOf((k + n - 1) % n);
                after = dirOf(k);
            } else {
                // At an open end both directions are those of the only neighbouring segment, so
                // the band is cut square there.
                before = k > 0 ? dirOf(k - 1) : dirOf(0);
                after = k + 1 < n ? dirOf(k) : dirOf(n - 2);
            }
            cad::Vector2d miter = (before + after).normal(cad::Tolerance(0.0)).perpendicular();
            const double cosHalf = miter.dot(after.perpendicular());
            // Sharp corners: the miter is limited to four half widths.
            const double length = cosHalf > 0.25 ? half / cosHalf : half * 4.0;
            if (miter.isZeroLength(cad::Tolerance(1e-12)))
                miter = after.perpendicular();
            left.push_back(Point3d(c[k] + miter * length, elevation));
            right.push_back(Point3d(c[k] - miter * length, elevation));
        }
        if (closed) {
            // A closed band stays two separate rings; joining them into one outline, as for an
            // open band, would add a seam between them.
            bands.push_back(std::move(left));
            bands.push_back(std::move(right));
        } else {
            std::reverse(right.begin(), right.end());
            left.insert(left.end(), right.begin(), right.end());
            bands.push_back(std::move(left));
        }
    }
    for (auto& p : line)
        p = planeToWorld * p;
    for (auto& piece : pieces) {
        piece.a = planeToWorld * piece.a;
        piece.b = planeToWorld * piece.b;
        piece.centre = planeToWorld * piece.centre;
        piece.u = planeToWorld * piece.u;
        piece.v = planeToWorld * piece.v;
    }
    if (constant && !bands.empty()) {
        // A closed band is the ring between its outer and inner outline (odd-even).
        for (auto& band : bands)
            for (auto& p : band)
                p = planeToWorld * p;
        // A polyline of constant width goes out as a fill alone, with no centre line after it.
        return emitFill(bands, pen, ctx);
    }
    for (auto& band : bands) {
        for (auto& p : band)
            p = planeToWorld * p;
        // Each band on its own, so overlapping pieces do not cancel out.
        if (!emitFill({band}, pen, ctx))
            return false;
    }
    if (!bands.empty() && widths.size() == segments) {
        bool allWide = true;
        for (std::size_t i = 0; i < segments; ++i)
            allWide = allWide && (widths[i].first > 0.0 || widths[i].second > 0.0);
        if (allWide)
            return true;
    }
    // The closing segment ended on the first vertex again, and the closed flag already supplies
    // that edge. The size test keeps the only point of a line that has just one.
    if (closed && line.size() > 1)
        line.pop_back();
    return emitCurve(line, closed, pieces, pen, ctx);
}

// ---------------------------------------------------------------- texts

bool Walker::emitText(const std::wstring& text, const cad::TextFont& font, double height, double widthFactor,
                      double oblique, const Matrix3d& textToWorld, int generation, const Pen& pen,
                      const Context& ctx)
{
    if (text.empty() || !(height > 0.0) || !std::isfinite(height))
        return true;
    TextRun run;
    run.text = text;
    run.font = font;
    run.height = height;
    run.widthFactor = widthFactor > 0.0 && std::isfinite(widthFactor) ? widthFactor : 1.0;
    // The slant grows without bound towards a right angle, so angles of 1.4 radians or more, and
    // NaN, are drawn upright.
    run.oblique = std::fabs(oblique) < 1.4 ? oblique : 0.0;
    // Measured with the corrected width factor and slant, so the box matches the run that is sent.
    const TextBox box = measureText(text, font, height, run.widthFactor, run.oblique);
    run.left = box.left;
    run.right = box.right;
    run.bottom = box.bottom;
    run.top = box.top;
    Matrix3d m = ctx.transform * textToWorld;
    // Backward and upside down mirror the text about its own box.
    if (generation & 2)
        m = m * Matrix3d::translation(Vector3d(box.right + box.left, 0, 0)) *
            Matrix3d::scaling(Vector3d(-1, 1, 1));
    if (generation & 4)
        m = m * Matrix3d::translation(Vector3d(0, height, 0)) * Matrix3d::scaling(Vector3d(1, -1, 1));
    // QTransform multiplies row vectors, so the matrix goes in column by column: first the image
    // of x, then the image of y, then the offset.
    run.toWorld = QTransform(m.m[0][0], m.m[1][0], m.m[0][1], m.m[1][1], m.m[0][3], m.m[1][3]);
    return sink_.text(run, pen, path_);
}

// Works out where the text's baseline origin lies relative to its anchor, using the measured box,
// and passes the placement to emitText. Codes are expanded first, because the shown text decides
// the width.
bool Walker::textEntity(const cad::Text& t, const Pen& pen, const Context& ctx)
{
    const std::wstring shown = expandTextCodes(t.textString());
    if (shown.empty())
        return true;
    const cad::TextFont font = [&] {
        // Fonts are kept by style id, so the style record is read once for each style and not for
        // each text.
        auto it = fonts_.find(t.textStyle());
        if (it != fonts_.end())
            return it->second;
        return fonts_.emplace(t.textStyle(), fontOf(db_, t.textStyle())).first->second;
    }();
    double height = t.height() > 0.0 ? t.height() : 2.5;
    double widthFactor = t.widthFactor() > 0.0 ? t.widthFactor() : 1.0;
    double rotation = t.rotation();
    const TextBox box = measureText(shown, font, height, widthFactor, t.oblique());
    const double width = box.right - box.left;
    double x = 0.0, y = 0.0;
    Point3d anchor = t.anchorPoint();
    switch (t.horizontalMode()) {
    case cad::TextHorzMode::Left: x = 0.0; break;
    // The box need not start at zero: with left 0.2 and right 10.2 the shift is -5.2, which puts
    // the middle of the ink on the anchor.
    case cad::TextHorzMode::Center: x = -(box.left + width / 2.0); break;
    case cad::TextHorzMode::Right: x = -box.right; break;
    case cad::TextHorzMode::Middle:
        x = -(box.left + width / 2.0);
        y = -height / 2.0;
        break;
    case cad::TextHorzMode::Aligned:
    case cad::TextHorzMode::Fit: {
        // Between the position and the alignment point.
        const cad::Vector2d span = t.alignmentPoint().toPoint2d() - t.position().toPoint2d();
        anchor = t.position();
        // Stretches the text to fill the span. For a span of 20 and a width of 10 the factor is 2:
        // Aligned doubles the height and the width follows, while Fit doubles the width factor and
        // keeps the height. A span or width of zero leaves the size alone, which also avoids a
        // division by zero.
        if (span.length() > 0.0 && width > 0.0) {
            rotation = span.angle();
            const double stretch = span.length() / width;
            if (t.horizontalMode() == cad::TextHorzMode::Aligned)
                height *= stretch;
            else
                widthFactor *= stretch;
        }
        break;
    }
    }
    // These three horizontal modes fix the vertical place themselves, so the vertical mode is
    // ignored for them.
    if (t.horizontalMode() != cad::TextHorzMode::Middle && t.horizontalMode() != cad::TextHorzMode::Aligned &&
        t.horizontalMode() != cad::TextHorzMode::Fit) {
        switch (t.verticalMode()) {
        case cad::TextVertMode::Base: y = 0.0; break;
        case cad::TextVertMode::Bottom: y = -box.bottom; break;
        case cad::TextVertMode::Middle: y = -height / 2.0; break;
        case cad::TextVertMode::Top: y = -height; break;
        }
    }
    // Read from right to left: justify about the origin, rotate, turn into the text's plane, then
    // move to the anchor. Justification has to come first, since it is measured along the text's
    // own axes.
    const Matrix3d place = Matrix3d::translation(anchor.asVector()) * Matrix3d::planeToWorld(t.normal()) *
                           Matrix3d::rotation(rotation, Vector3d::zAxis()) *
                           Matrix3d::translation(Vector3d(x, y, 0.0));
    sink_.insertion(plan(ctx.transform, anchor), path_);
    return emitText(shown, font, height, widthFactor, t.oblique(), place, t.generationFlags(), pen, ctx);
}

bool Walker::mtext(const cad::MText& m, const Pen& pen, const Context& ctx)
{
    // Reported before the text itself, so the sink receives the insertion point even if no line is
    // drawn.
    sink_.insertion(plan(ctx.transform, m.location()), path_);
    return mtextLines(m.plainText(), m.textStyle(), m.textHeight(), m.width(), m.attachment(), m.location(),
                      m.direction(), m.normal(), m.lineSpacingFactor(), pen, ctx);
}

// Wraps the text, finds the first baseline from the attachment and then steps down line by line.
// Multiline attributes and leader texts come through here too, so the size and position rules are
// shared.
bool Walker::mtextLines(const std::wstring& plain, cad::ObjectId style, double height, double width, int attachment,
                        const Point3d& location, const Vector3d& direction, const Vector3d& normal,
                        double lineSpacing, const Pen& pen, const Context& ctx)
{
    if (!(height > 0.0))
        height = 2.5;
    const auto* s = cad::objectCast<cad::TextStyleRecord>(db_.peek(style.isNull() ? db_.currentTextStyle() : style));
    const double widthFactor = s && s->widthFactor() > 0.0 ? s->widthFactor() : 1.0;
    const double oblique = s ? s->obliquingAngle() : 0.0;
    const cad::TextFont font = fontOf(db_, style);
    const std::vector<std::wstring> lines =
        wrapLines(expandTextCodes(plain), font, height, widthFactor, oblique, width);
    if (lines.empty())
        return true;
    // Baselines are 5/3 of the height apart: height 3 gives 5. Three such lines make a block 13
    // high, from the top of the first line to the last baseline.
    const double spacing = height * 5.0 / 3.0 * (lineSpacing > 0.0 ? lineSpacing : 1.0);
    const double blockHeight = height + spacing * double(lines.size() - 1);
    attachment = std::clamp(attachment, 1, 9);
    // Attachments are numbered 1 to 9 by rows, so 6 gives column 2 and row 1, right and middle.
    const int column = (attachment - 1) % 3;  // 0 left, 1 centre, 2 right
    const int row = (attachment - 1) / 3;     // 0 top, 1 middle, 2 bottom
    // Top attachment puts the first baseline one height below the location. With height 3 and
    // three lines, middle starts at 3.5 and bottom at 10, which leaves the last baseline at 0.
    double baseline = -height;
    if (row == 1)
        baseline += blockHeight / 2.0;
    else if (row == 2)
        baseline += blockHeight;
    // The direction in the plane of the normal (world direction projected).
    const Matrix3d pw = Matrix3d::planeToWorld(normal);
    Point3d o;
    Vector3d ax, ay, az;
    pw.getCoordinateSystem(o, ax, ay, az);
    const double rotation = std::atan2(direction.dot(ay), direction.dot(ax));
    const Matrix3d frame =
        Matrix3d::translation(location.asVector()) * pw * Matrix3d::rotation(rotation, Vector3d::zAxis());
    for (const auto& line : lines) {
        // An empty line draws nothing but still takes its spacing below.
        if (!line.empty()) {
            // Each line is measured by itself, so centred and right aligned lines each line up on
            // the location.
            const TextBox box = measureText(line, font, height, widthFactor, oblique);
            double x = 0.0;
            if (column == 1)
                x = -(box.left + (box.right - box.left) / 2.0);
            else if (column == 2)
                x = -box.right;
            const Matrix3d place = frame * Matrix3d::translation(Vector3d(x, baseline, 0.0));
            if (!emitText(line, font, height, widthFactor, oblique, place, 0, pen, ctx))
                return false;
        }
        baseline -= spacing;
    }
    return true;
}

// Draws each leader's lines with their arrowheads, then its dogleg, and the shared text last. The
// leader's scale multiplies arrow size, dogleg length and text height.
bool Walker::multileader(const cad::Multileader& m, const Pen& pen, const Context& ctx)
{
    const double scale = m.scale() > 0.0 ? m.scale() : 1.0;
    const double arrow = m.arrowSize() * scale;
    for (const auto& leader : m.leaders()) {
        for (const auto& line : leader.lines) {
            if (line.points.empty())
                continue;
            std::vector<Point3d> pts = line.points;
            // The stored points stop short of the landing, so it is appended to a copy. This also
            // ensures a second point, from which the arrow takes its direction.
            pts.push_back(leader.landingPoint);
            if (!emitCurve(pts, false, pen, ctx))
                return false;
            // A closed filled arrow at the tip, pointing back along the first segment.
            const Point3d tip = pts[0];
            const Point3d next = pts.size() > 1 ? pts[1] : tip;
            Vector3d back = next - tip;
            if (arrow > 0.0 && back.length() > 0.0) {
                back = back.normal(cad::Tolerance(0.0));
                // The arrow lies flat in the xy plane and its base is a third as wide as it is
                // long: a size of 6 gives a base 2 wide.
                const Vector3d side = Vector3d::zAxis().cross(back) * (arrow / 6.0);
                const Point3d base = tip + back * arrow;
                if (!emitFill({{tip, base + side, base - side}}, pen, ctx))
                    return false;
            }
        }
        if (m.enableDogleg() && leader.doglegLength > 0.0) {
            const Point3d end = leader.landingPoint + leader.doglegDirection * (leader.doglegLength * scale);
            if (!emitCurve({leader.landingPoint, end}, false, pen, ctx))
                return false;
        }
    }
    const std::wstring text = m.plainText();
    // A leader without text ends here, and no insertion point is reported for it.
    if (text.empty())
        return true;
    sink_.insertion(plan(ctx.transform, m.textLocation()), path_);
    return mtextLines(text, m.textStyle(), m.textHeight() * scale, m.textWidth(), m.textAttachment(),
                      m.textLocation(), m.textDirection(), Vector3d::zAxis(), 1.0, pen, ctx);
}

} // namespace render::detail
