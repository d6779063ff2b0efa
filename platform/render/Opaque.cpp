// Kinds the database keeps as read, drawn from their groups: hatches, splines and helixes,
// leaders, dimensions other than the rotated one, infinite lines and rays, traces, frames
// of pictures and OLE objects, multilines and paper-space viewports; any other kind from
// the proxy graphics its file holds.
#include "render/Walker.h"

#include "cad/DxfIo.h"
#include "cad/SymbolTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string_view>

namespace render::detail {

using cad::Matrix3d;
using cad::Point3d;
using cad::RawTag;
using cad::RawTags;
using cad::Vector3d;

namespace {

// Parses the number at the start of the value. Text without one, a NaN, and a figure too large for
// a double such as "1e999" (strtod gives infinity) come out as 0, so the geometry built from it
// stays finite.
double real(const RawTag& t)
{
    const char* s = t.value.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    // strtod leaves end at s when it read nothing, which tells "no number" from a true 0, though
    // both return 0.
    return end != s && std::isfinite(v) ? v : 0.0;
}

// Goes through real(), so "3.7" gives 3 and unreadable text gives 0. The clamp comes before the
// cast because casting a double outside the range of long is undefined; 1e9 also fits a 32-bit
// long and int.
long integer(const RawTag& t)
{
    return static_cast<long>(std::clamp(real(t), -1e9, 1e9));
}

// Reads groups in order.
class Reader {
public:
    // Keeps a reference, not a copy: the tags must outlive the reader.
    explicit Reader(const RawTags& tags) : tags_(tags) {}
    bool atEnd() const { return i_ >= tags_.size(); }
    // The -1 at the end matches none of the group codes tested here, so a check such as code() ==
    // 10 also serves as the check for the end.
    int code() const { return atEnd() ? -1 : tags_[i_].code; }
    // Does not test for the end itself: call it only after code() or atEnd() has shown that a
    // group is there. The reference points into the tags and stays good after the reader moves on.
    const RawTag& take() { return tags_[i_++]; }
    void skip() { ++i_; }
    // Moves to the next group of the code; false at the end.
    bool seek(int code)
    {
        // Stays put when the current group already has the code, and stops before the match,
        // leaving it for the caller to take. After a miss the reader stands at the end.
        while (!atEnd() && tags_[i_].code != code)
            ++i_;
        return !atEnd();
    }
    double realOf(int code, double fallback = 0.0)
    {
        // Takes the group only when it is the very next one; otherwise the position does not move
        // and the optional value gets its fallback.
        if (code == this->code())
            return real(take());
        return fallback;
    }
    // x (group c), y (c + 10), z (c + 20) when present.
    Point3d point(int c)
    {
        // Coordinates are taken only in the order x, y, z with nothing between them; a missing one
        // stays 0. When the current group is none of the three the reader does not advance, so
        // loops call this only after checking that the code is c.
        Point3d p;
        if (code() == c)
            p.x = real(take());
        if (code() == c + 10)
            p.y = real(take());
        if (code() == c + 20)
            p.z = real(take());
        return p;
    }

private:
    const RawTags& tags_;
    std::size_t i_ = 0;
};

// Limits that keep a hostile file from making the walk unbounded.
constexpr long kMaxItems = 100000;

// Points of a B-spline (de Boor), knots as given; control points with weights.
std::vector<Point3d> splinePoints(int degree, const std::vector<double>& knots, const std::vector<Point3d>& control,
                                  const std::vector<double>& weights, int samplesPerSpan)
{
    // A knot count other than control points + degree + 1 would send the indices below out of
    // range, so such input returns its control points unchanged.
    std::vector<Point3d> out;
    const int n = static_cast<int>(control.size());
    // Degrees beyond what any program writes draw as the control polygon (evaluation is
    // quadratic in the degree).
    if (degree < 1 || degree > 25 || n < degree + 1 || static_cast<int>(knots.size()) != n + degree + 1)
        return control;
    // The curve is defined only between these two knots. A cubic with 4 control points has 8 knots
    // and runs from knots[3] to knots[4]. An empty or reversed range falls back to the control
    // polygon.
    const double t0 = knots[std::size_t(degree)], t1 = knots[std::size_t(n)];
    if (!(t1 > t0))
        return control;
    // One span per control point beyond the degree: a cubic with 4 points has 1 span and, at 24
    // samples per span, gives 25 points because both ends are included. The upper clamp bounds the
    // work for long splines.
    const int spans = n - degree;
    const int samples = std::clamp(spans * samplesPerSpan, 2, 20000);
    std::vector<double> wx, wy, wz, ww;
    for (int s = 0; s <= samples; ++s) {
        double t = t0 + (t1 - t0) * s / samples;
        // Finds the span whose knots enclose t, stepping over repeated knots. Stopping at n - 1
        // puts the last sample, t == t1, into the last real span; going further would index past
        // the control points.
        int k = degree;
        while (k < n - 1 && t >= knots[std::size_t(k + 1)])
            ++k;
        wx.assign(std::size_t(degree + 1), 0.0);
        wy = wz = ww = wx;
        for (int j = 0; j <= degree; ++j) {
            const std::size_t idx = std::size_t(k - degree + j);
            // A spline without weights, or with one that is zero or negative, uses 1 there, which
            // makes it an ordinary non-rational curve.
            const double w = idx < weights.size() && weights[idx] > 0.0 ? weights[idx] : 1.0;
            // Coordinates are multiplied by their weight and blended together with it; dividing by
            // the blended weight at the end gives the rational curve.
            wx[std::size_t(j)] = control[idx].x * w;
            wy[std::size_t(j)] = control[idx].y * w;
            wz[std::size_t(j)] = control[idx].z * w;
            ww[std::size_t(j)] = w;
        }
        // Each round blends neighbours until the point is left in the last slot. j runs downwards
        // because slot j needs slot j - 1 as the previous round left it; upwards it would read a
        // value already replaced.
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const double lo = knots[std::size_t(j + k - degree)];
                const double hi = knots[std::size_t(j + 1 + k - r)];
                // Repeated knots make hi equal lo; a of 0 avoids dividing 0 by 0. Worked case:
                // degree 1, knots 0 0 1 1, points x = 0 and 10, t = 0.25 gives k = 1, lo = 0, hi =
                // 1, a = 0.25 and so x = 2.5.
                const double a = hi > lo ? (t - lo) / (hi - lo) : 0.0;
                const std::size_t J = std::size_t(j);
                wx[J] = (1 - a) * wx[J - 1] + a * wx[J];
                wy[J] = (1 - a) * wy[J - 1] + a * wy[J];
                wz[J] = (1 - a) * wz[J - 1] + a * wz[J];
                ww[J] = (1 - a) * ww[J - 1] + a * ww[J];
            }
        const std::size_t D = std::size_t(degree);
        const double w = ww[D] != 0.0 ? ww[D] : 1.0;
        out.emplace_back(wx[D] / w, wy[D] / w, wz[D] / w);
    }
    return out;
}

} // namespace

namespace {

// A subclass marker's name without the blanks some programs leave around it.
std::string_view marker(const RawTag& t)
{
    // A view into the tag's own string, so it must not be kept longer than the tags.
    std::string_view v = t.value;
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.remove_suffix(1);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    return v;
}

// The first point of each code (x at the code, y and z 10 and 20 further).
struct Points {
    // Holds whatever is stored last; that it is the first point comes from the callers, which test
    // has() before storing and skip later groups of the same code.
    std::map<int, Point3d> at;
    bool has(int code) const { return at.count(code) != 0; }
    Point3d operator[](int code) const
    {
        // Looks up without inserting: a code that was not read gives the origin, and has() is the
        // way to tell that from a point really at the origin.
        auto it = at.find(code);
        return it != at.end() ? it->second : Point3d();
    }
};

} // namespace

// Chooses by the entity's DXF name. A false from an emit call is passed straight up to stop the
// drawing; an entity that turns out to have nothing to draw returns true, so it does not end the
// work for the others.
bool Walker::opaque(const cad::OpaqueEntity& e, const Pen& pen, cad::ObjectId layer, const Context& ctx)
{
    const std::string name = e.dxfName();
    if (name == "HATCH")
        return hatch(e, pen, ctx);
    if (name == "SPLINE" || name == "HELIX")
        return spline(e, pen, ctx);
    if (name == "VIEWPORT")
        return viewport(e, pen, ctx);
    if (name == "LEADER")
        return leader(e, pen, layer, ctx);
    if (name == "DIMENSION" || name == "ARC_DIMENSION" || name == "LARGE_RADIAL_DIMENSION")
        return opaqueDimension(e, pen, layer, ctx);
    if (name == "XLINE" || name == "RAY") {
        Reader r(e.tags());
        Point3d base;
        // Stays in force when group 11 is missing, so the line still has a direction.
        Vector3d direction(1.0, 0.0, 0.0);
        while (!r.atEnd()) {
            if (r.code() == 10)
                base = r.point(10);
            else if (r.code() == 11)
                direction = r.point(11).asVector();
            else
                r.skip();
        }
        // Both kinds are read alike; only this flag tells the line without ends from the ray that
        // starts at its base.
        return emitRay(base, direction, name == "XLINE", pen, ctx);
    }
    if (name == "TRACE") {
        // A filled quadrilateral like a solid: corners in the order 10, 11, 13, 12.
        Reader r(e.tags());
        Points p;
        Vector3d normal = Vector3d::zAxis();
        while (!r.atEnd()) {
            const int c = r.code();
            if (c >= 10 && c <= 13 && !p.has(c))
                p.at[c] = r.point(c);
            else if (c == 210)
                normal = r.point(210).asVector();
            else
                r.skip();
        }
        // The corners are given in the entity's own plane, set by the normal in group 210, and
        // have to be turned into world space before filling.
        const Matrix3d toWorld = Matrix3d::planeToWorld(normal);
        // The file stores the corners in zigzag order. With 10 = (0,0), 11 = (4,0), 12 = (0,2), 13
        // = (4,2), taking 13 before 12 goes round the rectangle; numeric order would cross over
        // itself like a bow tie.
        std::vector<Point3d> ring{toWorld * p[10], toWorld * p[11], toWorld * p[13], toWorld * p[12]};
        // A triangle is stored with its last corner twice; the copy is dropped to keep a
        // zero-length edge out of the ring.
        if (ring[2] == ring[3])
            ring.pop_back();
        return emitFill({ring}, pen, ctx);
    }
    if (name == "OLE2FRAME") {
        Reader r(e.tags());
        Points p;
        while (!r.atEnd()) {
            const int c = r.code();
            if ((c == 10 || c == 11) && !p.has(c))
                p.at[c] = r.point(c);
            else
                r.skip();
        }
        // Two opposite corners are given and the other two are made from them: (0,5) and (8,0) add
        // (8,5) and (0,0).
        const Point3d a = p[10], b = p[11];
        return emitCurve({a, Point3d(b.x, a.y, a.z), b, Point3d(a.x, b.y, b.z)}, true, pen, ctx);
    }
    if (name == "IMAGE" || name == "WIPEOUT") {
        // The frame of the picture: insertion point, one pixel along u and v, the size in pixels.
        Reader r(e.tags());
        Points p;
        while (!r.atEnd()) {
            const int c = r.code();
            if (c >= 10 && c <= 13 && !p.has(c))
                p.at[c] = r.point(c);
            else
                r.skip();
        }
        const Point3d o = p[10];
        // The vector of one pixel times the number of pixels gives the whole side: 0.01 units per
        // pixel and 800 pixels make 8 units.
        const Vector3d u = p[11].asVector() * p[13].x, v = p[12].asVector() * p[13].y;
        // Nothing is drawn only when both sides vanish; with one of them left the frame collapses
        // to a line, which still shows.
        if (u.isZeroLength(cad::Tolerance(1e-12)) && v.isZeroLength(cad::Tolerance(1e-12)))
            return true;
        return emitCurve({o, o + u, o + u + v, o + v}, true, pen, ctx);
    }
    if (name == "MLINE")
        return mline(e, pen, ctx);
    // Anything else draws the graphics its program left in the file, if any.
    bool go = true;
    // The entity's common groups are tried first, and its own tags only when those gave nothing.
    // The return value says whether graphics were found, while go carries whether drawing may
    // continue.
    if (proxyGraphics(e.entityGroups(), pen, ctx, go) || proxyGraphics(e.tags(), pen, ctx, go))
        return go;
    return true;
}

// Draws one polyline per element, joining that element's offset points from vertex to vertex. The
// groups of a vertex are read strictly in sequence, since the same codes repeat for each element.
bool Walker::mline(const cad::OpaqueEntity& e, const Pen& pen, const Context& ctx)
{
    // Vertices (11) with their miter directions (13); each element's first parameter (41)
    // is its distance from the vertex along the miter.
    Reader r(e.tags());
    long flags = 0, elements = 0;
    Vector3d normal = Vector3d::zAxis();
    struct Vertex {
        Point3d at;
        Vector3d miter;
        std::vector<double> offsets;
    };
    std::vector<Vertex> vertices;
    while (!r.atEnd()) {
        const int c = r.code();
        if (c == 71)
            flags = integer(r.take());
        else if (c == 73)
            elements = std::clamp(integer(r.take()), 0L, 1000L);
        else if (c == 210)
            normal = r.point(210).asVector();
        else if (c == 11 && long(vertices.size()) < kMaxItems) {
            // Reading a vertex relies on the element count from group 73 having come before it;
            // with the count still 0 the vertex would keep no offsets.
            Vertex v;
            v.at = r.point(11);
            // The direction of the segment is read only to get past it to the miter that follows.
            if (r.code() == 12)
                r.point(12);
            if (r.code() == 13)
                v.miter = r.point(13).asVector();
            for (long k = 0; k < elements && r.code() == 74; ++k) {
                const long count = std::clamp(integer(r.take()), 0L, 1000L);
                // An element without parameters still gets an entry of 0, so that the index in
                // offsets stays the number of the element.
                double first = 0.0;
                for (long i = 0; i < count && r.code() == 41; ++i) {
                    const double value = real(r.take());
                    // The later parameters are cuts along the segment; they are consumed but not
                    // used, so the lines are drawn unbroken.
                    if (i == 0)
                        first = value;
                }
                v.offsets.push_back(first);
                // The fill parameters are stepped over so that the reader stands at the next
                // element's 74.
                if (r.code() == 75) {
                    const long fills = std::clamp(integer(r.take()), 0L, 1000L);
                    for (long i = 0; i < fills && r.code() == 42; ++i)
                        r.skip();
                }
            }
            vertices.push_back(std::move(v));
        } else
            r.skip();
    }
    (void)normal;
    const bool closed = (flags & 2) != 0;
    // For example, a vertex at (10,0) with miter (0,1) and offset -0.5 puts this element's point
    // at (10,-0.5). A vertex whose list was cut short is left out of the elements it lacks.
    for (long k = 0; k < elements; ++k) {
        std::vector<Point3d> pts;
        for (const auto& v : vertices)
            if (std::size_t(k) < v.offsets.size())
                pts.push_back(v.at + v.miter * v.offsets[std::size_t(k)]);
        if (pts.size() >= 2 && !emitCurve(pts, closed, pen, ctx))
            return false;
    }
    return true;
}

// Prefers the block stored with the dimension, which shows it as its program drew it. Without
// usable block graphics it fills a definition from the groups and hands it to dimension() to be
// built anew.
bool Walker::opaqueDimension(const cad::OpaqueEntity& e, const Pen& pen, cad::ObjectId layer, const Context& ctx)
{
    const std::string name = e.dxfName();
    cad::DimensionDefinition d;
    Points p;
    std::wstring blockName, styleName;
    // -1 means not read yet, so that the first group 70 wins even when its value is 0.
    long type = -1;
    double rotation = 0.0, textRotation = 0.0;
    Reader r(e.tags());
    while (!r.atEnd()) {
        const int c = r.code();
        if ((c == 10 || c == 11 || (c >= 13 && c <= 16)) && !p.has(c))
            p.at[c] = r.point(c);
        else if (c == 70 && type < 0)
            type = integer(r.take());
        else if (c == 2 && blockName.empty())
            blockName = cad::DxfRecord::decodeText(r.take().value);
        else if (c == 3 && styleName.empty())
            styleName = cad::DxfRecord::decodeText(r.take().value);
        else if (c == 1)
            d.text = cad::DxfRecord::decodeText(r.take().value);
        else if (c == 50)
            rotation = real(r.take());
        else if (c == 53)
            textRotation = real(r.take());
        else if (c == 210)
            d.normal = r.point(210).asVector();
        else
            r.skip();
    }
    // The block the program that wrote the dimension drew it into.
    if (!blockName.empty()) {
        // When the table or the block yields no graphics, control falls through to building the
        // dimension from its points.
        const auto* blocks = cad::objectCast<cad::SymbolTable>(db_.peek(db_.blockTable()));
        bool go = true;
        if (blocks && blockGraphics(blocks->find(blockName), pen, layer, ctx, go))
            return go;
    }
    // A missing type is treated as 0, a rotated dimension, and a negative one must not reach the
    // bit tests below.
    if (type < 0)
        type = 0;
    // Indexed by the low three bits of the type. The eighth entry is there so that the value 7
    // stays inside the table.
    static const cad::DimensionKind kinds[] = {
        cad::DimensionKind::Rotated,  cad::DimensionKind::Aligned, cad::DimensionKind::Angular,
        cad::DimensionKind::Diameter, cad::DimensionKind::Radius,  cad::DimensionKind::Angular3Point,
        cad::DimensionKind::Ordinate, cad::DimensionKind::Rotated};
    // The higher bits are flags and are masked off: 102 = 64 + 32 + 6 gives index 6, an ordinate
    // dimension, and its bit 64 marks it as measuring x.
    d.kind = kinds[type & 7];
    // These two entities are told by their name, which overrides whatever the type bits selected.
    if (name == "ARC_DIMENSION")
        d.kind = cad::DimensionKind::ArcLength;
    else if (name == "LARGE_RADIAL_DIMENSION")
        d.kind = cad::DimensionKind::Radius;
    d.ordinateX = (type & 64) != 0;
    d.defPoint = p[10];
    d.textMiddle = p[11];
    // A missing text point reads as the origin, so this flag is needed to tell it from text placed
    // there.
    d.hasTextMiddle = p.has(11);
    d.point13 = p[13];
    d.point14 = p[14];
    d.point15 = p[15];
    d.point16 = p[16];
    // The file gives degrees, the definition holds radians.
    d.rotation = rotation * cad::kPi / 180.0;
    d.textRotation = textRotation * cad::kPi / 180.0;
    cad::DimensionStyleValues style(dimensionStyle(styleName));
    // Must follow the loading of the style: the values stored with this one dimension replace
    // those of the named style.
    style.readOverrides(e.xdata(L"ACAD"));
    return dimension(d, style, pen, layer, ctx);
}

// An empty or unknown name falls back to the drawing's current dimension style.
const cad::DimStyleRecord* Walker::dimensionStyle(const std::wstring& name) const
{
    const auto* styles = cad::objectCast<cad::SymbolTable>(db_.peek(db_.dimStyleTable()));
    cad::ObjectId id = styles && !name.empty() ? styles->find(name) : cad::ObjectId();
    if (id.isNull())
        id = db_.currentDimStyle();
    return cad::objectCast<cad::DimStyleRecord>(db_.peek(id));
}

// Draws the line through the vertices, then an arrowhead at the first one. The dimension style
// matters only to the arrowhead, so it is looked up after the line is drawn.
bool Walker::leader(const cad::OpaqueEntity& e, const Pen& pen, cad::ObjectId layer, const Context& ctx)
{
    std::vector<Point3d> pts;
    std::wstring styleName;
    // What holds when groups 71 and 72 are absent: an arrowhead and straight segments.
    bool arrow = true, splined = false;
    Reader r(e.tags());
    while (!r.atEnd()) {
        const int c = r.code();
        if (c == 10 && static_cast<long>(pts.size()) < kMaxItems)
            pts.push_back(r.point(10));
        else if (c == 3)
            styleName = cad::DxfRecord::decodeText(r.take().value);
        else if (c == 71)
            arrow = integer(r.take()) != 0;
        else if (c == 72)
            splined = integer(r.take()) == 1;
        else
            r.skip();
    }
    if (pts.size() < 2)
        return true;
    std::vector<Point3d> path = pts;
    if (splined && pts.size() > 2) {
        // Through the vertices, smoothly (centripetal enough for a leader's few points).
        path.clear();
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            // Each segment needs a neighbour on either side. At the two ends there is none, so the
            // end vertex itself is used twice.
            const Point3d p0 = pts[i > 0 ? i - 1 : i], p1 = pts[i], p2 = pts[i + 1];
            const Point3d p3 = pts[i + 2 < pts.size() ? i + 2 : i + 1];
            for (int k = 0; k < 16; ++k) {
                // A Catmull-Rom segment: at t = 0 the formula gives b and at t = 1 it gives cc, so
                // the curve meets the vertices. t stops at 15/16 because the next segment begins
                // with the shared vertex.
                const double t = k / 16.0, t2 = t * t, t3 = t2 * t;
                auto at = [&](double a, double b, double cc, double dd) {
                    return 0.5 * (2 * b + (-a + cc) * t + (2 * a - 5 * b + 4 * cc - dd) * t2 + (-a + 3 * b - 3 * cc + dd) * t3);
                };
                path.emplace_back(at(p0.x, p1.x, p2.x, p3.x), at(p0.y, p1.y, p2.y, p3.y), at(p0.z, p1.z, p2.z, p3.z));
            }
        }
        // The last segment has no successor to add its end. Three vertices thus give 2 * 16 + 1 =
        // 33 points.
        path.push_back(pts.back());
    }
    if (!emitCurve(path, false, pen, ctx))
        return false;
    if (!arrow)
        return true;
    cad::DimensionStyleValues style(dimensionStyle(styleName));
    style.readOverrides(e.xdata(L"ACAD"));
    cad::DimensionGraphics g;
    cad::DimensionGraphics::Arrow a;
    a.tip = pts[0];
    // Measured from the path's second point rather than the second vertex, so on a curved leader
    // the arrow follows the curve as it reaches the tip.
    a.direction = (pts[0] - path[1]).normal(cad::Tolerance(0.0));
    a.size = std::max(0.0, style.real(cad::DimVar::DIMASZ)) * style.scale();
    a.block = style.id(cad::DimVar::DIMLDRBLK);
    // An id that does not lead to a block is cleared, so that arrowhead() is not handed a
    // reference it cannot draw.
    if (!cad::objectCast<cad::BlockTableRecord>(db_.peek(a.block)))
        a.block = cad::ObjectId();
    // An arrow longer than the first segment would hide it: none, as a CAD program does.
    if (a.direction.isZeroLength(cad::Tolerance(1e-12)) || !(a.size > 0.0) || pts[0].distanceTo(pts[1]) < a.size)
        return true;
    return arrowhead(g, a, pen, layer, ctx);
}

// Collects the groups first and then decides: two or more control points are evaluated as a
// B-spline, otherwise the line goes straight from fit point to fit point.
bool Walker::spline(const cad::OpaqueEntity& e, const Pen& pen, const Context& ctx)
{
    int flags = 0, degree = 3;
    std::vector<double> knots, weights;
    std::vector<Point3d> control, fit;
    Reader r(e.tags());
    // Set once the spline's own subclass marker has been seen. Groups are collected even without
    // it, so a spline lacking the marker is still read.
    bool inSpline = false;
    while (!r.atEnd()) {
        const int c = r.code();
        if (c == 100) {
            // A helix's own subclass after the spline's holds other points.
            const bool spline = marker(r.take()) == "AcDbSpline";
            if (inSpline && !spline)
                break;
            inSpline = inSpline || spline;
        } else if (c == 70)
            flags = int(integer(r.take()));
        else if (c == 71)
            degree = int(integer(r.take()));
        else if (c == 40 && long(knots.size()) < kMaxItems)
            knots.push_back(real(r.take()));
        else if (c == 41 && long(weights.size()) < kMaxItems)
            weights.push_back(real(r.take()));
        else if (c == 10 && long(control.size()) < kMaxItems)
            control.push_back(r.point(10));
        else if (c == 11 && long(fit.size()) < kMaxItems)
            fit.push_back(r.point(11));
        else
            r.skip();
    }
    // Closes only the line through fit points; a curve from control points ends where its knots
    // end.
    const bool closed = (flags & 1) != 0;
    if (control.size() >= 2) {
        const std::vector<Point3d> pts = splinePoints(degree, knots, control, weights, 24);
        return emitCurve(pts, false, pen, ctx);
    }
    // Fit points alone: through them.
    return fit.size() < 2 || emitCurve(fit, closed, pen, ctx);
}

// Reads the groups as a sequence, because codes such as 10, 40 and 72 change meaning from section
// to section: header, boundary paths, then pattern lines. The paths become closed rings, which are
// either filled or outlined and cut into pattern lines.
bool Walker::hatch(const cad::OpaqueEntity& e, const Pen& pen, const Context& ctx)
{
    Reader r(e.tags());
    // Boundary points are stored flat; this height, taken from the z of the leading point, is
    // given to them by at().
    double elevation = 0.0;
    Vector3d normal = Vector3d::zAxis();
    bool solid = false;
    std::vector<std::vector<Point3d>> rings;
    // Elevation point, normal, pattern name, solid flag, associativity, boundary paths.
    if (r.code() == 10)
        elevation = r.point(10).z;
    // Stops before group 91, the number of paths. Group 70 is the solid flag only up to here.
    while (!r.atEnd() && r.code() != 91) {
        const int c = r.code();
        if (c == 210)
            normal = r.point(210).asVector();
        else if (c == 70)
            solid = integer(r.take()) != 0;
        else
            r.skip();
    }
    if (r.atEnd())
        return true;
    const long paths = std::clamp(integer(r.take()), 0L, kMaxItems);
    const Matrix3d toWorld = Matrix3d::planeToWorld(normal);
    auto at = [&](double x, double y) { return Point3d(x, y, elevation); };
    // Seeking 92 also passes over whatever the previous path left unread, so a path that broke off
    // does not disturb the next one.
    for (long p = 0; p < paths && r.seek(92); ++p) {
        const long type = integer(r.take());
        std::vector<Point3d> ring;
        if (type & 2) {
            // Polyline path: has-bulge, closed, count, vertices.
            bool bulged = false;
            if (r.code() == 72)
                bulged = integer(r.take()) != 0;
            // The closed flag is not needed: a boundary ring is closed in any case, by its last
            // edge.
            if (r.code() == 73)
                r.skip();
            const long count = r.code() == 93 ? std::clamp(integer(r.take()), 0L, kMaxItems) : 0;
            std::vector<cad::Point2d> pts;
            std::vector<double> bulges;
            // The count is only an upper limit; reading ends as soon as no further vertex follows,
            // so a count that is too large does no harm.
            for (long v = 0; v < count && r.code() == 10; ++v) {
                const Point3d q = r.point(10);
                pts.emplace_back(q.x, q.y);
                // Stored even when the vertex has none, to keep bulges and pts the same length.
                bulges.push_back(bulged && r.code() == 42 ? real(r.take()) : 0.0);
            }
            for (std::size_t i = 0; i < pts.size(); ++i) {
                // The modulo pairs the last vertex with the first, so the last bulge bends the
                // closing edge.
                const cad::Point2d a = pts[i], b = pts[(i + 1) % pts.size()];
                ring.push_back(at(a.x, a.y));
                // Nearly flat edges stay straight, since the radius would grow without bound, and
                // coinciding ends have no direction to take a perpendicular from.
                if (std::fabs(bulges[i]) > 1e-12 && !(a == b)) {
                    // The bulge is the tangent of a quarter of the arc's angle. From (0,0) to
                    // (2,0) with bulge 1: sweep is pi, chord 2, radius 1, sagitta 1, and the
                    // centre falls on (1,0).
                    const double sweep = 4.0 * std::atan(bulges[i]);
                    const double chord = a.distanceTo(b);
                    const double radius = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
                    const cad::Vector2d nrm = (b - a).normal(cad::Tolerance(0.0)).perpendicular();
                    // The height of the arc over its chord. Past a half circle it exceeds the
                    // radius, which turns the distance to the centre negative and moves the centre
                    // to the other side of the chord.
                    const double sagitta = bulges[i] * chord / 2.0;
                    const cad::Point2d centre =
                        a + (b - a) * 0.5 + nrm * (radius - std::fabs(sagitta)) * (bulges[i] > 0 ? 1.0 : -1.0);
                    const double start = (a - centre).angle();
                    const int steps = arcSegments(radius, sweep);
                    // Only the points in between: a is already in the ring, and b is added on its
                    // own turn.
                    for (int k = 1; k < steps; ++k) {
                        const double t = start + sweep * k / steps;
                        ring.push_back(at(centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)));
                    }
                }
            }
        } else {
            const long edges = r.code() == 93 ? std::clamp(integer(r.take()), 0L, kMaxItems) : 0;
            for (long k = 0; k < edges && r.code() == 72; ++k) {
                const long edge = integer(r.take());
                if (edge == 1) {
                    const Point3d a = r.point(10), b = r.point(11);
                    // Successive edges usually share an end point; the start is added only when it
                    // differs from where the ring stands.
                    if (ring.empty() || !(ring.back() == at(a.x, a.y)))
                        ring.push_back(at(a.x, a.y));
                    ring.push_back(at(b.x, b.y));
                } else if (edge == 2 || edge == 3) {
                    const Point3d c = r.point(10);
                    Vector3d major(1, 0, 0);
                    double radius = 1.0, ratio = 1.0;
                    if (edge == 3) {
                        // For an ellipse, group 11 is the end of the major axis seen from the
                        // centre, so its length is the radius and group 40 becomes the ratio of
                        // the axes. For a circle, group 40 is the radius itself.
                        major = r.point(11).asVector();
                        radius = major.length();
                        ratio = r.realOf(40, 1.0);
                    } else {
                        radius = r.realOf(40, 1.0);
                    }
                    double start = r.realOf(50) * cad::kPi / 180.0;
                    double end = r.realOf(51) * cad::kPi / 180.0;
                    const bool ccw = r.code() == 73 ? integer(r.take()) != 0 : true;
                    if (!ccw) {
                        // Angles of a clockwise edge are given mirrored.
                        start = -start;
                        end = -end;
                    }
                    // The sign of the sweep has to match the direction. Counterclockwise from 270
                    // to 90 degrees gives -180, raised to 180; equal angles become a full turn.
                    double sweep = end - start;
                    if (ccw)
                        while (sweep <= 0.0)
                            sweep += cad::kTwoPi;
                    else
                        while (sweep >= 0.0)
                            sweep -= cad::kTwoPi;
                    // The arc is computed with its major axis along x and then turned by this
                    // angle; for a circle it is 0.
                    const double baseAngle = std::atan2(major.y, major.x);
                    const int steps = arcSegments(radius, sweep);
                    for (int s = 0; s <= steps; ++s) {
                        const double t = start + sweep * s / steps;
                        const double lx = radius * std::cos(t), ly = radius * ratio * std::sin(t);
                        ring.push_back(at(c.x + lx * std::cos(baseAngle) - ly * std::sin(baseAngle),
                                          c.y + lx * std::sin(baseAngle) + ly * std::cos(baseAngle)));
                    }
                } else if (edge == 4) {
                    int degree = 3;
                    // Weights come under group 42 here, unlike the 41 of a SPLINE entity.
                    std::vector<double> knots, weights;
                    std::vector<Point3d> control;
                    if (r.code() == 94)
                        degree = int(integer(r.take()));
                    while (!r.atEnd() && r.code() != 72 && r.code() != 97 && r.code() != 92) {
                        const int c = r.code();
                        if (c == 40 && long(knots.size()) < kMaxItems)
                            knots.push_back(real(r.take()));
                        else if (c == 42 && long(weights.size()) < kMaxItems)
                            weights.push_back(real(r.take()));
                        else if (c == 10 && long(control.size()) < kMaxItems) {
                            const Point3d q = r.point(10);
                            control.push_back(at(q.x, q.y));
                        } else if (c == 11) {
                            r.point(11);  // fit points: the control points draw it
                        } else
                            r.skip();
                    }
                    const auto pts = splinePoints(degree, knots, control, weights, 16);
                    ring.insert(ring.end(), pts.begin(), pts.end());
                } else {
                    // The length of an unknown edge's data is not known, so the path ends here
                    // with the points gathered so far.
                    break;
                }
            }
        }
        // Done last, so that the arithmetic on bulges and arcs above stays within the flat plane
        // of the hatch.
        for (auto& q : ring)
            q = toWorld * q;
        // Fewer than three points enclose no area.
        if (ring.size() >= 3)
            rings.push_back(std::move(ring));
    }
    if (rings.empty())
        return true;
    // The rings go in one call, because a ring inside another has to be seen together with it to
    // count as a hole.
    if (solid)
        return emitFill(rings, pen, ctx);

    // Pattern lines: each family is a line through a base point at an angle, repeated at an
    // offset, with an optional dash pattern; clipped to the boundary (odd-even).
    struct Family {
        double angle = 0.0;
        cad::Point2d base;
        cad::Vector2d offset;
        std::vector<double> dashes;
    };
    std::vector<Family> families;
    // Without pattern data the list stays empty and only the boundary is drawn.
    if (r.seek(78)) {
        const long count = std::clamp(integer(r.take()), 0L, 64L);
        for (long f = 0; f < count && r.code() == 53; ++f) {
            Family fam;
            fam.angle = real(r.take()) * cad::kPi / 180.0;
            // One group after the other (argument order is unspecified).
            fam.base.x = r.realOf(43);
            fam.base.y = r.realOf(44);
            fam.offset.x = r.realOf(45);
            fam.offset.y = r.realOf(46);
            const long dashes = r.code() == 79 ? std::clamp(integer(r.take()), 0L, 64L) : 0;
            // A positive length is a dash, a negative one a gap, and 0 a dot.
            for (long d = 0; d < dashes && r.code() == 49; ++d)
                fam.dashes.push_back(real(r.take()));
            families.push_back(std::move(fam));
        }
    }
    // Plan outline of the boundary for clipping.
    std::vector<std::vector<cad::Point2d>> plan;
    cad::Extents2d box;
    for (const auto& ring : rings) {
        std::vector<cad::Point2d> pts;
        for (const auto& q : ring) {
            // Clipping works on transformed points, whereas the rings themselves stay as they are
            // because emitCurve gets the context with its transform.
            const cad::Point2d p = (ctx.transform * q).toPoint2d();
            pts.push_back(p);
            box.addPoint(p);
        }
        plan.push_back(std::move(pts));
    }
    // Outline always drawn (a pattern too fine to draw still shows its boundary).
    for (const auto& ring : rings)
        if (!emitCurve(ring, true, pen, ctx))
            return false;
    const double diagonal = std::hypot(box.width(), box.height());
    std::size_t edges = 0;
    for (const auto& ring : plan)
        edges += ring.size();
    // Work of the pattern: lines times boundary edges, and pieces drawn; a hatch beyond
    // it shows its boundary only.
    constexpr double kMaxCutWork = 4e6;
    std::size_t pieces = 0;
    constexpr std::size_t kMaxPieces = 200000;
    const double scale = std::max(ctx.scale, 1e-12);
    for (const auto& fam : families) {
        const cad::Vector2d dir(std::cos(fam.angle), std::sin(fam.angle));
        const cad::Vector2d across = dir.perpendicular();
        const cad::Point2d base = (ctx.transform * (toWorld * Point3d(fam.base.x, fam.base.y, elevation))).toPoint2d();
        const double spacing = std::fabs(fam.offset.dot(across)) * scale;
        const double shift = fam.offset.dot(dir) * scale;
        // Too dense to draw line by line: the boundary above stands for it.
        if (!(spacing > deviation_ * 2.0) || diagonal / spacing > 2000.0 ||
            2.0 * diagonal / spacing * double(edges) > kMaxCutWork)
            continue;
        const cad::Point2d mid((box.min.x + box.max.x) / 2.0, (box.min.y + box.max.y) / 2.0);
        // The numbers of the lines that can reach the box. With base at 0, the middle 10 across,
        // diagonal 20 and spacing 4, they run from floor(-2.5) = -3 to ceil(7.5) = 8; lines that
        // miss the boundary simply get no cuts.
        const double first = std::floor(((mid - base).dot(across) - diagonal) / spacing);
        const double last = std::ceil(((mid - base).dot(across) + diagonal) / spacing);
        for (double k = first; k <= last; k += 1.0) {
            const cad::Point2d origin = base + across * (k * spacing) + dir * (k * shift);
            // Parameters along dir where the line crosses the boundary.
            std::vector<double> cuts;
            for (const auto& ring : plan)
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    const cad::Point2d a = ring[i], b = ring[(i + 1) % ring.size()];
                    // Signed distances of the edge's ends from the pattern line.
                    const double da = (a - origin).dot(across), db = (b - origin).dot(across);
                    // An end exactly on the line counts as below it. A boundary passing through a
                    // vertex is therefore cut once, not twice, and a closed ring gives an even
                    // number of cuts, which the pairing below depends on.
                    if ((da > 0.0) == (db > 0.0))
                        continue;
                    // The distances lie on different sides, so the divisor is not 0. With da = 3
                    // and db = -1 the crossing is 3/4 of the way from a to b.
                    const double f = da / (da - db);
                    cuts.push_back(((a + (b - a) * f) - origin).dot(dir));
                }
            std::sort(cuts.begin(), cuts.end());
            // Sorted cuts alternate between entering and leaving: 1, 4, 6, 9 draws 1 to 4 and 6 to
            // 9, and the hole from 4 to 6 stays empty.
            for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
                const double s0 = cuts[i], s1 = cuts[i + 1];
                auto pointAt = [&](double s) {
                    const cad::Point2d p = origin + dir * s;
                    return Point3d(p.x, p.y, 0.0);
                };
                // The sink draws in plan already: these points bypass the transform.
                Context flat;
                flat.depth = ctx.depth;
                flat.inBlock = ctx.inBlock;
                // The budget is shared by the hatch's families. Running out returns true, since
                // the boundary is already drawn and the rest of the drawing should go on.
                if (++pieces > kMaxPieces)
                    return true;
                if (fam.dashes.empty()) {
                    if (!emitCurve({pointAt(s0), pointAt(s1)}, false, pen, flat))
                        return false;
                    continue;
                }
                double pattern = 0.0;
                for (double d : fam.dashes)
                    pattern += std::fabs(d) * scale;
                // A pattern too short to be seen, or repeated more than 5000 times in this piece,
                // is drawn as an unbroken line.
                if (!(pattern > deviation_ * 4.0) || (s1 - s0) / pattern > 5000.0) {
                    if (!emitCurve({pointAt(s0), pointAt(s1)}, false, pen, flat))
                        return false;
                    continue;
                }
                // Dash phase from the family's base point.
                double s = s0 - std::fmod(std::fmod(s0, pattern) + pattern, pattern);
                // s now stands at the start of a pattern repeat at or before s0, hence the first
                // dash. With pattern 4 and s0 = -3, the inner fmod gives -3, adding 4 makes 1, and
                // s becomes -4; the added length is what makes negative positions work.
                std::size_t d = 0;
                while (s < s1) {
                    const double len = std::fabs(fam.dashes[d]) * scale;
                    // Cuts the dash to the part inside the boundary: with s0 = -3, a dash from -4
                    // to -1 is drawn from -3 to -1.
                    const double a = std::max(s, s0), b = std::min(s + len, s1);
                    if (++pieces > kMaxPieces)
                        return true;
                    // Gaps are not drawn, nor is a dash that ends before the boundary begins, for
                    // which b is less than a.
                    if (fam.dashes[d] >= 0.0 && b >= a) {
                        if (!emitCurve({pointAt(a), pointAt(fam.dashes[d] == 0.0 ? a : b)}, false, pen, flat))
                            return false;
                    }
                    s += len;
                    d = (d + 1) % fam.dashes.size();
                    if (len == 0.0 && fam.dashes.size() == 1)
                        break;
                }
            }
        }
    }
    return true;
}

// Draws the frame and then model space again through a changed transform, clipped to that frame.
bool Walker::viewport(const cad::OpaqueEntity& e, const Pen& pen, const Context& ctx)
{
    // Only viewports of a layout show model space; the first (id 1) is the sheet itself.
    if (ctx.inBlock || ctx.depth > 0)
        return true;
    Reader r(e.tags());
    Point3d centre;
    double width = 0.0, height = 0.0, viewHeight = 0.0;
    cad::Point2d viewCentre;
    long id = 0, status = 0;
    // Tells a missing status from a status of 0: without group 68 the viewport is shown, with 0 or
    // less it is not.
    bool haveStatus = false;
    while (!r.atEnd()) {
        const int c = r.code();
        if (c == 10)
            centre = r.point(10);
        else if (c == 40)
            width = real(r.take());
        else if (c == 41)
            height = real(r.take());
        else if (c == 12) {
            const Point3d v = r.point(12);
            viewCentre = cad::Point2d(v.x, v.y);
        } else if (c == 45)
            viewHeight = real(r.take());
        else if (c == 69)
            id = integer(r.take());
        else if (c == 68) {
            status = integer(r.take());
            haveStatus = true;
        } else
            r.skip();
    }
    if (id == 1 || !(width > 0.0) || !(height > 0.0) || !(viewHeight > 0.0) || (haveStatus && status <= 0))
        return true;
    // Sheet units per model unit: a frame 200 high showing 10000 units of the model gives 0.02.
    const double s = height / viewHeight;
    Context inner = ctx;
    // Works from right to left: view centre to the origin, scale, then out to the frame's centre.
    // With scale 0.02, view centre (5000,5000) and frame centre (100,100), the model point
    // (6000,5000) becomes (1000,0), (20,0) and finally (120,100).
    inner.transform = ctx.transform * Matrix3d::translation(Vector3d(centre.x, centre.y, 0.0)) *
                      Matrix3d::scaling(Vector3d(s, s, s)) *
                      Matrix3d::translation(Vector3d(-viewCentre.x, -viewCentre.y, 0.0));
    inner.scale = ctx.scale * s;
    // The raised depth also makes a viewport met inside model space return at the check at the
    // top, so viewports do not draw one another without end.
    inner.depth = ctx.depth + 1;
    const double hx = width / 2.0, hy = height / 2.0;
    std::vector<cad::Point2d> clip;
    // The clip goes directly to the sink and so needs transformed corners; the frame below uses
    // the plain ones because emitCurve is given ctx.
    for (const auto& [x, y] : {std::pair{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}})
        clip.push_back((ctx.transform * Point3d(centre.x + x, centre.y + y, 0.0)).toPoint2d());
    // The frame, then the model inside it.
    std::vector<Point3d> frame;
    for (const auto& [x, y] : {std::pair{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}})
        frame.push_back(Point3d(centre.x + x, centre.y + y, 0.0));
    // Comes before the clip is pushed, so that returning here leaves none behind.
    if (!emitCurve(frame, true, pen, ctx))
        return false;
    sink_.pushClip(clip);
    // The model drawn in the viewport is picked as the viewport.
    const bool go = entities(db_.modelSpace(), inner);
    // The result is held in go so that the clip is removed even when drawing was stopped;
    // otherwise it would go on cutting whatever is drawn next.
    sink_.popClip();
    return go;
}

} // namespace render::detail
