/*
 * Finds the point a cursor snaps to, the item under it and the entities a window catches, all from
 * one list of drawn items. rebuild or setItems fills that list and the searches only read it, so
 * it has to be filled again after the drawing changes. find drops items far from the cursor,
 * offers the points that the items define, then cuts the curves into segments and arcs for
 * crossings, and falls back to a nearest point only when nothing else was found. Arcs are handled
 * by a parameter in radians over a centre and two axis vectors, which covers ellipses too.
 */
#include "Snaps.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace cadhost {

std::wstring snapName(Snap::Kind kind)
{
    switch (kind) {
    case Snap::Kind::End: return L"Koncový bod";
    case Snap::Kind::Mid: return L"Polovina";
    case Snap::Kind::Centre: return L"Střed";
    case Snap::Kind::Quadrant: return L"Kvadrant";
    case Snap::Kind::Node: return L"Bod";
    case Snap::Kind::Intersection: return L"Průsečík";
    case Snap::Kind::Insertion: return L"Vložení";
    case Snap::Kind::Nearest: return L"Nejbližší";
    case Snap::Kind::None: break;
    }
    return {};
}

int snapMode(Snap::Kind kind)
{
    // The bits do not follow the order of Kind (Quadrant comes before Node there, yet has 16
    // against 8), so they cannot be had by shifting.
    switch (kind) {
    case Snap::Kind::End: return SnapEnd;
    case Snap::Kind::Mid: return SnapMid;
    case Snap::Kind::Centre: return SnapCentre;
    case Snap::Kind::Quadrant: return SnapQuadrant;
    case Snap::Kind::Node: return SnapNode;
    case Snap::Kind::Intersection: return SnapIntersection;
    case Snap::Kind::Insertion: return SnapInsertion;
    case Snap::Kind::Nearest: return SnapNearest;
    case Snap::Kind::None: break;
    }
    return 0;
}

namespace {

using cad::Point2d;
using Piece = render::GeometryItem::Piece;

constexpr double kTwoPi = 2.0 * M_PI;

double dist(const Point2d& a, const Point2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Points that are one and the same, in the drawing's own coordinates (plans lie far from
// the origin, where a fixed tolerance would be below the doubles' resolution).
bool samePoint(const Point2d& a, const Point2d& b)
{
    // The tolerance grows with the coordinates: at (1000000, 1000000) it is about 0.002 units,
    // near the origin 1e-9.
    return dist(a, b) <= 1e-9 * (1.0 + std::fabs(a.x) + std::fabs(a.y));
}

Point2d closestOnSegment(const Point2d& p, const Point2d& a, const Point2d& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A segment of no length would divide by zero below; its one point is the answer.
    if (len2 <= 0)
        return a;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    // Keeps the foot of the perpendicular on the segment. From (0,0) to (10,0) the point (13,4)
    // gives t = 1.3, clamped to 1, so the end (10,0).
    t = std::clamp(t, 0.0, 1.0);
    return Point2d(a.x + t * dx, a.y + t * dy);
}

bool segmentsCross(const Point2d& a, const Point2d& b, const Point2d& c, const Point2d& d, Point2d& at)
{
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    // den is the product of both lengths and the sine of the angle between them, so comparing it
    // with the lengths tests the angle alone. The 1e-300 keeps the limit above zero when a segment
    // has no length. Parallel segments count as not crossing, even when they overlap.
    if (std::fabs(den) < 1e-12 * (std::hypot(rx, ry) * std::hypot(sx, sy) + 1e-300))
        return false;
    // t and u are the fractions along ab and cd. For (0,0)-(10,0) and (4,-2)-(4,2) den is 40, t is
    // 0.4 and u is 0.5, which gives (4,0). The small eps lets segments that just touch at an end
    // count.
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
    constexpr double eps = 1e-9;
    if (t < -eps || t > 1 + eps || u < -eps || u > 1 + eps)
        return false;
    at = Point2d(a.x + t * rx, a.y + t * ry);
    return true;
}

// The segments of a piece, closing ones included; a text's box counts as its outline.
template <class F>
void forSegments(const render::GeometryItem& item, F&& f)
{
    const auto& p = item.points;
    if (p.size() < 2)
        return;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        f(p[i], p[i + 1]);
    // With two points the closing segment would be the first one again, backwards.
    if ((item.closed || item.kind == render::GeometryItem::Kind::Text || item.kind == render::GeometryItem::Kind::Fill) &&
        p.size() > 2)
        f(p.back(), p.front());
}

// Vertices where a curve known only by its drawn points turns sharply count as ends (a
// polyline's vertices); the small turns of a tessellated curve do not. Runs between such
// vertices have a middle.
std::vector<std::size_t> corners(const std::vector<Point2d>& p)
{
    std::vector<std::size_t> out;
    if (p.empty())
        return out;
    // The first and last indexes are put in whatever the angles are, so neighbouring entries of
    // the result bound the runs that middleOfRun measures.
    out.push_back(0);
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        const double a1 = std::atan2(p[i].y - p[i - 1].y, p[i].x - p[i - 1].x);
        const double a2 = std::atan2(p[i + 1].y - p[i].y, p[i + 1].x - p[i].x);
        // Directions jump at half a turn, so the difference is folded back: 3.0 and -3.0 differ by
        // 6.0 radians but turn by only 0.28, which is no corner.
        double turn = std::fabs(std::remainder(a2 - a1, 2 * M_PI));
        if (turn > 0.35) // 20 degrees
            out.push_back(i);
    }
    out.push_back(p.size() - 1);
    return out;
}

Point2d middleOfRun(const std::vector<Point2d>& p, std::size_t from, std::size_t to)
{
    double total = 0;
    for (std::size_t i = from; i < to; ++i)
        total += dist(p[i], p[i + 1]);
    // half becomes the length still to go. With segments of 4 and 10 it starts at 7, is 3 after
    // the first, and the point lies 0.3 along the second.
    double half = total / 2;
    for (std::size_t i = from; i < to; ++i) {
        const double l = dist(p[i], p[i + 1]);
        // The l > 0 test skips repeated points, which would divide by zero. A run made only of
        // such points ends at p[to].
        if (l >= half && l > 0) {
            const double t = half / l;
            return Point2d(p[i].x + t * (p[i + 1].x - p[i].x), p[i].y + t * (p[i + 1].y - p[i].y));
        }
        half -= l;
    }
    return p[to];
}

// ------------------------------------------------------------------ arcs

// A circle or a circular arc (u and v square to each other and as long); else it is
// elliptic (a circle in a block scaled unevenly, an ellipse).
bool circular(const Piece& p)
{
    // Both tests are relative to the size, so tiny and huge arcs are judged alike; two zero
    // vectors are not circular.
    const double uu = p.u.lengthSqrd(), vv = p.v.lengthSqrd();
    const double uv = p.u.x * p.v.x + p.u.y * p.v.y;
    const double size = uu + vv;
    return size > 0 && std::fabs(uu - vv) <= 1e-9 * size && std::fabs(uv) <= 1e-9 * size;
}

// The parameter of a point of the arc's whole curve.
double paramOf(const Piece& p, const Point2d& q)
{
    const double det = p.u.x * p.v.y - p.u.y * p.v.x;
    // Axis vectors on one line span no area and cannot be inverted; the start parameter is
    // returned, which inRange accepts.
    if (det == 0)
        return p.t0;
    const double dx = q.x - p.centre.x, dy = q.y - p.centre.y;
    // Solves q = centre + u cos t + v sin t for the sine and cosine. With u = (2,0), v = (0,2) and
    // q two units above the centre they are 1 and 0, so t is a quarter turn. The result lies
    // between minus and plus half a turn, so compare it with t0 and t1 through inRange only.
    return std::atan2((-p.u.y * dx + p.u.x * dy) / det, (p.v.y * dx - p.v.x * dy) / det);
}

bool inRange(const Piece& p, double t)
{
    if (p.fullCircle())
        return true;
    // Measures from the arc's start, folded into one turn. On an arc from 270 to 450 degrees, 45
    // degrees gives -225, then 135, which is within the 180 of the sweep.
    double d = std::fmod(t - p.t0, kTwoPi);
    if (d < 0)
        d += kTwoPi;
    // The second test takes a parameter that rounding put just before the start, which the folding
    // has turned into nearly a full turn.
    return d <= p.t1 - p.t0 + 1e-9 || d >= kTwoPi - 1e-9;
}

// The middle by length: for a circular arc its middle parameter, for an elliptic one
// found along it.
Point2d middleOfArc(const Piece& p)
{
    if (circular(p))
        return p.at((p.t0 + p.t1) / 2);
    // Equal steps of the parameter are not equal lengths on an ellipse, so the lengths of 512
    // chords are summed and the half is interpolated within the chord where it falls.
    constexpr int n = 512;
    std::vector<double> along(n + 1, 0.0);
    Point2d last = p.at(p.t0);
    for (int i = 1; i <= n; ++i) {
        const Point2d q = p.at(p.t0 + (p.t1 - p.t0) * i / n);
        along[i] = along[i - 1] + dist(last, q);
        last = q;
    }
    const double half = along[n] / 2;
    for (int i = 1; i <= n; ++i)
        if (along[i] >= half) {
            const double f = along[i] > along[i - 1] ? (half - along[i - 1]) / (along[i] - along[i - 1]) : 0.0;
            return p.at(p.t0 + (p.t1 - p.t0) * (i - 1 + f) / n);
        }
    // Reached only when the lengths are not numbers, as every comparison above then fails.
    return p.end;
}

// Quadrants: a circle's points at 0, 90, 180 and 270 degrees of the drawing; an
// ellipse's the ends of its axes. Those on the arc only.
std::vector<Point2d> quadrantsOf(const Piece& p)
{
    std::vector<Point2d> out;
    if (circular(p)) {
        const double r = p.u.length();
        // Taken from the drawing's axes, not from parameters 0, 90 and so on: in a rotated block u
        // need not point along x. paramOf brings each point back to a parameter for the range
        // check.
        for (const Point2d q : {Point2d(p.centre.x + r, p.centre.y), Point2d(p.centre.x, p.centre.y + r),
                                Point2d(p.centre.x - r, p.centre.y), Point2d(p.centre.x, p.centre.y - r)})
            if (inRange(p, paramOf(p, q)))
                out.push_back(q);
        return out;
    }
    const double uv = p.u.x * p.v.x + p.u.y * p.v.y;
    // The distance from the centre is greatest or least where the tangent of 2t equals 2uv / (uu -
    // vv). That gives one axis end, and quarter turns give the others, even when u and v are not
    // square to each other.
    const double axis = 0.5 * std::atan2(2 * uv, p.u.lengthSqrd() - p.v.lengthSqrd());
    for (int k = 0; k < 4; ++k) {
        const double t = axis + k * M_PI / 2;
        if (inRange(p, t))
            out.push_back(p.at(t));
    }
    return out;
}

// ------------------------------------------------------------------ what curves are made of

// A straight piece or a circular arc that intersections and nearest points are worked out
// on exactly; elliptic arcs come as fine chords.
struct Primitive {
    bool arc = false;
    Point2d a, b;              // the ends (a segment's, an arc's)
    bool hasEnds = true;       // a full circle has none
    // Set for arcs only. It points into the item the primitive was cut from, so a primitive must
    // not outlive that item or a change of the list.
    const Piece* piece = nullptr;
    double radius = 0;
};

Point2d nearestOn(const Primitive& q, const Point2d& p)
{
    if (!q.arc)
        return closestOnSegment(p, q.a, q.b);
    const Piece& arc = *q.piece;
    const double l = dist(p, arc.centre);
    // At the centre there is no direction to project along, and every point of the arc is equally
    // far.
    if (l <= 0)
        return q.a;
    // Moves the point along its ray from the centre onto the circle: with radius 5 about the
    // origin, (6,8) is 10 away and becomes (3,4).
    const Point2d on(arc.centre.x + (p.x - arc.centre.x) * q.radius / l,
                     arc.centre.y + (p.y - arc.centre.y) * q.radius / l);
    if (inRange(arc, paramOf(arc, on)))
        return on;
    // The projection fell in the gap of the arc, so the nearer end is the closest point.
    return dist(p, q.a) <= dist(p, q.b) ? q.a : q.b;
}

template <class F>
void primitivesOf(const render::GeometryItem& item, F&& f)
{
    // Texts, fills and points give no primitives and so take no part in crossings or nearest
    // points.
    if (item.kind != render::GeometryItem::Kind::Curve)
        return;
    if (item.pieces.empty()) {
        forSegments(item, [&](const Point2d& a, const Point2d& b) { f(Primitive{false, a, b, true, nullptr, 0}); });
        return;
    }
    for (const Piece& p : item.pieces) {
        if (p.kind == Piece::Kind::Line) {
            f(Primitive{false, p.start, p.end, true, nullptr, 0});
        } else if (circular(p)) {
            f(Primitive{true, p.start, p.end, !p.fullCircle(), &p, p.u.length()});
        } else {
            // Each chord starts exactly where the last one ended, so find can tell these joints
            // from real crossings.
            constexpr int n = 128;
            Point2d last = p.at(p.t0);
            for (int i = 1; i <= n; ++i) {
                const Point2d next = p.at(p.t0 + (p.t1 - p.t0) * i / n);
                f(Primitive{false, last, next, true, nullptr, 0});
                last = next;
            }
        }
    }
}

// Where two primitives meet.
template <class F>
void crossings(const Primitive& one, const Primitive& two, F&& f)
{
    if (!one.arc && !two.arc) {
        Point2d at;
        if (segmentsCross(one.a, one.b, two.a, two.b, at))
            f(at);
        return;
    }
    if (one.arc && two.arc) {
        const Piece& p = *one.piece;
        const Piece& q = *two.piece;
        const double d = dist(p.centre, q.centre);
        const double r1 = one.radius, r2 = two.radius;
        const double eps = 1e-12 * (r1 + r2);
        // Circles with one centre meet nowhere or everywhere, and d would be a zero divisor below.
        // The other tests drop circles too far apart or one within the other; eps keeps touching
        // ones.
        if (d <= eps || d > r1 + r2 + eps || d < std::fabs(r1 - r2) - eps)
            return;
        // a is the distance from the first centre to the line through both crossings, h half the
        // distance between them. Two radii of 5 with centres 6 apart give a = 3 and h = 4.
        const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
        // Rounding can make the difference slightly negative for touching circles; the square root
        // would then not be a number.
        const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
        const double ux = (q.centre.x - p.centre.x) / d, uy = (q.centre.y - p.centre.y) / d;
        const Point2d m(p.centre.x + a * ux, p.centre.y + a * uy);
        for (const double side : {1.0, -1.0}) {
            const Point2d at(m.x - side * h * uy, m.y + side * h * ux);
            if (inRange(p, paramOf(p, at)) && inRange(q, paramOf(q, at)))
                f(at);
            if (h == 0)
                break;
        }
        return;
    }
    const Primitive& line = one.arc ? two : one;
    const Primitive& circle = one.arc ? one : two;
    const Piece& arc = *circle.piece;
    const double dx = line.b.x - line.a.x, dy = line.b.y - line.a.y;
    const double fx = line.a.x - arc.centre.x, fy = line.a.y - arc.centre.y;
    const double A = dx * dx + dy * dy;
    if (A <= 0)
        return;
    // Puts the line into the circle's equation and solves for s, the fraction along the segment.
    // For (-10,3)-(10,3) and radius 5 about the origin, A = 400, B = -400 and C = 84; the root is
    // 160 and s is 0.3 and 0.7, so x is -4 and 4.
    const double B = 2 * (fx * dx + fy * dy);
    const double C = fx * fx + fy * fy - circle.radius * circle.radius;
    double disc = B * B - 4 * A * C;
    if (disc < 0) {
        if (disc < -1e-12 * B * B)
            return;
        disc = 0; // touching
    }
    const double root = std::sqrt(disc);
    for (const double s : {(-B - root) / (2 * A), (-B + root) / (2 * A)}) {
        if (s < -1e-9 || s > 1 + 1e-9)
            continue;
        const Point2d at(line.a.x + s * dx, line.a.y + s * dy);
        // So far the point is on the whole circle; it must also lie on the drawn part.
        if (inRange(arc, paramOf(arc, at)))
            f(at);
        if (root == 0)
            break;
    }
}

// A cheap filter before the exact work. An item without points or an insertion point keeps its
// inverted box and fails the box test.
bool nearBox(const render::GeometryItem& item, const Point2d& c, double r)
{
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& q : item.points) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    // The insertion point may lie away from everything drawn, and must still be reachable.
    if (item.hasInsertion) {
        minX = std::min(minX, item.insertion.x);
        maxX = std::max(maxX, item.insertion.x);
        minY = std::min(minY, item.insertion.y);
        maxY = std::max(maxY, item.insertion.y);
    }
    if (c.x >= minX - r && c.x <= maxX + r && c.y >= minY - r && c.y <= maxY + r)
        return true;
    // An arc's centre may lie outside what is drawn of it.
    for (const Piece& p : item.pieces)
        if (p.kind == Piece::Kind::Arc && dist(p.centre, c) <= r)
            return true;
    return false;
}

// How much farther a point along an entity counts than one that defines it.
double weight(Snap::Kind kind)
{
    // A middle 3 units away counts as 6 and loses to an end 5 units away.
    switch (kind) {
    case Snap::Kind::Mid:
    case Snap::Kind::Quadrant:
    case Snap::Kind::Intersection: return 2.0;
    default: return 1.0;
    }
}

// Of points equally near, the one a person more likely means.
int rank(Snap::Kind kind)
{
    switch (kind) {
    case Snap::Kind::End: return 0;
    case Snap::Kind::Node: return 1;
    case Snap::Kind::Centre: return 2;
    case Snap::Kind::Insertion: return 3;
    case Snap::Kind::Intersection: return 4;
    case Snap::Kind::Quadrant: return 5;
    case Snap::Kind::Mid: return 6;
    case Snap::Kind::Nearest: return 7;
    case Snap::Kind::None: break;
    }
    return 8;
}

} // namespace

void SnapIndex::rebuild(const cad::Database& db, cad::ObjectId space)
{
    // Frees the old items, so pointers from itemAt and references into items() are no longer valid
    // after this.
    items_.clear();
    render::walkGeometry(db, space, [this](const render::GeometryItem& item) {
        items_.push_back(item);
        return true;
    });
}

Snap SnapIndex::find(const cad::Point2d& cursor, double aperture, int modes) const
{
    Snap best;
    double bestDistance = 0; // weighted
    const double tie = 1e-9 * aperture;
    // Keeps the best candidate so far. The aperture is checked against the true distance and the
    // weight only orders candidates, so a middle near the aperture's edge can still be taken.
    auto consider = [&](Snap::Kind kind, const Point2d& p) {
        const double raw = dist(p, cursor);
        if (!(raw <= aperture)) // a point of a damaged drawing may not be a number
            return;
        const double d = raw * weight(kind);
        // A candidate replaces the best when it is clearly nearer, or within the tie and of a
        // lower rank. With the cursor exactly on an end that is also a crossing both distances are
        // 0, and the end wins in either order.
        if (best && d > bestDistance - tie && (d > bestDistance + tie || rank(kind) >= rank(best.kind)))
            return;
        bestDistance = d;
        best.kind = kind;
        best.point = p;
    };
    if (modes & SnapOff)
        return best;
    std::vector<const render::GeometryItem*> near;
    for (const auto& item : items_)
        if (nearBox(item, cursor, aperture))
            near.push_back(&item);
    for (const auto* item : near) {
        const auto& p = item->points;
        if ((modes & SnapInsertion) && item->hasInsertion)
            consider(Snap::Kind::Insertion, item->insertion);
        // A point entity offers only its node, besides an insertion point.
        if (item->kind == render::GeometryItem::Kind::Point) {
            if ((modes & SnapNode) && !p.empty())
                consider(Snap::Kind::Node, p.front());
            continue;
        }
        // Texts and fills stop here; their outlines give no ends or middles.
        if (item->kind != render::GeometryItem::Kind::Curve || p.size() < 2)
            continue;
        if (!item->pieces.empty()) {
            const auto& pieces = item->pieces;
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                const Piece& piece = pieces[k];
                const bool full = piece.fullCircle();
                // Each piece gives its start, which is also the end of the piece before it. Only
                // the last piece of an open curve adds its end: three pieces give four ends when
                // open, three when closed.
                if ((modes & SnapEnd) && !full) {
                    consider(Snap::Kind::End, piece.start);
                    if (k + 1 == pieces.size() && !item->closed)
                        consider(Snap::Kind::End, piece.end);
                }
                if ((modes & SnapMid) && !full)
                    consider(Snap::Kind::Mid, piece.kind == Piece::Kind::Line
                                                  ? Point2d((piece.start.x + piece.end.x) / 2,
                                                            (piece.start.y + piece.end.y) / 2)
                                                  : middleOfArc(piece));
                if (piece.kind != Piece::Kind::Arc)
                    continue;
                if (modes & SnapCentre)
                    consider(Snap::Kind::Centre, piece.centre);
                if (modes & SnapQuadrant)
                    for (const Point2d& q : quadrantsOf(piece))
                        consider(Snap::Kind::Quadrant, q);
            }
            continue;
        }
        // No pieces are known here, so the shape is read from the drawn points.
        const auto runs = corners(p);
        if (modes & SnapEnd)
            for (std::size_t i : runs)
                consider(Snap::Kind::End, p[i]);
        if (modes & SnapMid) {
            for (std::size_t k = 0; k + 1 < runs.size(); ++k)
                consider(Snap::Kind::Mid, middleOfRun(p, runs[k], runs[k + 1]));
            // The runs stop at the last point and leave out the closing segment, so its middle is
            // added here. When the last point repeats the first there is no such segment.
            if (item->closed && p.size() > 2 && dist(p.back(), p.front()) > 0)
                consider(Snap::Kind::Mid, Point2d((p.back().x + p.front().x) / 2, (p.back().y + p.front().y) / 2));
        }
    }
    if (!(modes & (SnapIntersection | SnapNearest)))
        return best;
    // The lines and arcs near the cursor.
    std::vector<Primitive> close;
    for (const auto* item : near)
        primitivesOf(*item, [&](const Primitive& q) {
            // A crossing within the aperture lies on both of its curves, so a primitive farther
            // away cannot add one.
            if (dist(nearestOn(q, cursor), cursor) <= aperture)
                close.push_back(q);
        });
    if (modes & SnapIntersection) {
        // The pairs grow with the square of the count: 1999 primitives make nearly two million.
        // From 2000 on, crossings are not looked for at all.
        for (std::size_t i = 0; i < close.size() && close.size() < 2000; ++i)
            for (std::size_t j = i + 1; j < close.size(); ++j) {
                if (close[i].piece && close[i].piece == close[j].piece)
                    continue;
                // Only a point that is an end of both is dropped, so a line ending on the middle
                // of another still gives a crossing. Full circles have no ends and are not
                // filtered.
                crossings(close[i], close[j], [&](const Point2d& at) {
                    // Joined pieces meet at their shared vertex: an end, not a crossing.
                    if (close[i].hasEnds && close[j].hasEnds && (samePoint(at, close[i].a) || samePoint(at, close[i].b)) &&
                        (samePoint(at, close[j].a) || samePoint(at, close[j].b)))
                        return;
                    consider(Snap::Kind::Intersection, at);
                });
            }
    }
    // Some point on a curve is nearly always closer than a defining point, so it is offered only
    // when no other snap was found.
    if (best || !(modes & SnapNearest))
        return best;
    for (const Primitive& q : close)
        consider(Snap::Kind::Nearest, nearestOn(q, cursor));
    return best;
}

const render::GeometryItem* SnapIndex::itemAt(const cad::Point2d& p, double aperture) const
{
    const render::GeometryItem* found = nullptr;
    // Starting at the aperture makes it the limit as well as the first distance to beat.
    double bestDistance = aperture;
    for (const auto& item : items_) {
        if (!nearBox(item, p, aperture))
            continue;
        // Stays this large for an item with nothing to measure, which is then not picked.
        double d = 1e300;
        if (item.kind == render::GeometryItem::Kind::Point && !item.points.empty())
            d = dist(p, item.points.front());
        // Measures to the drawn chords, not to the exact pieces that find uses.
        forSegments(item, [&](const Point2d& a, const Point2d& b) { d = std::min(d, dist(p, closestOnSegment(p, a, b))); });
        if (item.kind == render::GeometryItem::Kind::Fill || item.kind == render::GeometryItem::Kind::Text) {
            // Inside a filled area or a text's box counts as on it.
            bool inside = false;
            const auto& q = item.points;
            // Counts the edges to the right of the point; an odd number means inside. In a square
            // from 0 to 10 the point (5,5) has only the edge at x = 10 there. The test on y skips
            // level edges, which would divide by zero.
            for (std::size_t i = 0, j = q.size() - 1; i < q.size(); j = i++)
                if (((q[i].y > p.y) != (q[j].y > p.y)) &&
                    p.x < (q[j].x - q[i].x) * (p.y - q[i].y) / (q[j].y - q[i].y) + q[i].x)
                    inside = !inside;
            if (inside)
                d = 0;
        }
        // With equal distances the later item in the list wins, as with two fills that both hold
        // the point.
        if (d <= bestDistance) {
            bestDistance = d;
            found = &item;
        }
    }
    return found;
}

std::vector<cad::ObjectId> SnapIndex::inWindow(const cad::Point2d& a, const cad::Point2d& b, bool crossing) const
{
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    auto inside = [&](const Point2d& p) { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; };
    const Point2d c0(minX, minY), c1(maxX, minY), c2(maxX, maxY), c3(minX, maxY);
    // A segment running along one edge is parallel to it and not reported there, but the edges
    // square to it are met.
    auto crossesEdge = [&](const Point2d& p, const Point2d& q) {
        Point2d at;
        return segmentsCross(p, q, c0, c1, at) || segmentsCross(p, q, c1, c2, at) || segmentsCross(p, q, c2, c3, at) ||
               segmentsCross(p, q, c3, c0, at);
    };
    std::vector<cad::ObjectId> order;
    // One entity can be drawn as many items, so the verdicts are gathered by top-level entity: a
    // single item not wholly inside is enough for outside, a single touching one for caught.
    std::unordered_set<cad::ObjectId> seen, outside, caught;
    for (const auto& item : items_) {
        const cad::ObjectId top = item.topLevel();
        if (top.isNull())
            continue;
        if (seen.insert(top).second)
            order.push_back(top);
        // std::all_of is true for an empty list, so an item without points is ruled out first and
        // marks its entity as outside.
        bool allIn = !item.points.empty() && std::all_of(item.points.begin(), item.points.end(), inside);
        if (!allIn)
            outside.insert(top);
        if (crossing && !caught.count(top)) {
            bool touches = std::any_of(item.points.begin(), item.points.end(), inside);
            // A segment can pass through the window with both ends outside it, as (-5,5)-(15,5)
            // does with a window from 0 to 10.
            if (!touches)
                forSegments(item, [&](const Point2d& p, const Point2d& q) { touches = touches || crossesEdge(p, q); });
            if (touches)
                caught.insert(top);
        }
    }
    std::vector<cad::ObjectId> out;
    // Decided only after all items are read, since the last item of an entity can still put it
    // outside.
    for (cad::ObjectId id : order)
        if (crossing ? caught.count(id) > 0 : outside.count(id) == 0)
            out.push_back(id);
    return out;
}

} // namespace cadhost
