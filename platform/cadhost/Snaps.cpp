#include "Snaps.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace cadhost {

std::wstring snapName(Snap::Kind kind)
{
    switch (kind) {
    case Snap::Kind::End: return L"Koncový bod";
    case Snap::Kind::Mid: return L"Střed";
    case Snap::Kind::Node: return L"Bod";
    case Snap::Kind::Intersection: return L"Průsečík";
    case Snap::Kind::Insertion: return L"Vložení";
    case Snap::Kind::Nearest: return L"Nejbližší";
    case Snap::Kind::None: break;
    }
    return {};
}

namespace {

using cad::Point2d;

double dist(const Point2d& a, const Point2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

Point2d closestOnSegment(const Point2d& p, const Point2d& a, const Point2d& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 0)
        return a;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return Point2d(a.x + t * dx, a.y + t * dy);
}

bool segmentsCross(const Point2d& a, const Point2d& b, const Point2d& c, const Point2d& d, Point2d& at)
{
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    if (std::fabs(den) < 1e-12 * (std::hypot(rx, ry) * std::hypot(sx, sy) + 1e-300))
        return false;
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
    if ((item.closed || item.kind == render::GeometryItem::Kind::Text || item.kind == render::GeometryItem::Kind::Fill) &&
        p.size() > 2)
        f(p.back(), p.front());
}

// Vertices where a curve turns sharply count as ends (a polyline's vertices); the small
// turns of a tessellated arc do not. Runs between such vertices have a middle.
std::vector<std::size_t> corners(const std::vector<Point2d>& p, bool closed)
{
    std::vector<std::size_t> out;
    if (p.empty())
        return out;
    out.push_back(0);
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        const double a1 = std::atan2(p[i].y - p[i - 1].y, p[i].x - p[i - 1].x);
        const double a2 = std::atan2(p[i + 1].y - p[i].y, p[i + 1].x - p[i].x);
        double turn = std::fabs(std::remainder(a2 - a1, 2 * M_PI));
        if (turn > 0.35) // 20 degrees
            out.push_back(i);
    }
    out.push_back(p.size() - 1);
    (void)closed;
    return out;
}

Point2d middleOfRun(const std::vector<Point2d>& p, std::size_t from, std::size_t to)
{
    double total = 0;
    for (std::size_t i = from; i < to; ++i)
        total += dist(p[i], p[i + 1]);
    double half = total / 2;
    for (std::size_t i = from; i < to; ++i) {
        const double l = dist(p[i], p[i + 1]);
        if (l >= half && l > 0) {
            const double t = half / l;
            return Point2d(p[i].x + t * (p[i + 1].x - p[i].x), p[i].y + t * (p[i + 1].y - p[i].y));
        }
        half -= l;
    }
    return p[to];
}

bool nearBox(const render::GeometryItem& item, const Point2d& c, double r)
{
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& q : item.points) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    if (item.hasInsertion) {
        minX = std::min(minX, item.insertion.x);
        maxX = std::max(maxX, item.insertion.x);
        minY = std::min(minY, item.insertion.y);
        maxY = std::max(maxY, item.insertion.y);
    }
    return c.x >= minX - r && c.x <= maxX + r && c.y >= minY - r && c.y <= maxY + r;
}

} // namespace

void SnapIndex::rebuild(const cad::Database& db, cad::ObjectId space)
{
    items_.clear();
    render::walkGeometry(db, space, [this](const render::GeometryItem& item) {
        items_.push_back(item);
        return true;
    });
}

Snap SnapIndex::find(const cad::Point2d& cursor, double aperture, int modes) const
{
    Snap best;
    double bestDistance = aperture;
    auto consider = [&](Snap::Kind kind, const Point2d& p) {
        const double d = dist(p, cursor);
        if (d <= bestDistance) {
            bestDistance = d;
            best.kind = kind;
            best.point = p;
        }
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
        if (item->kind == render::GeometryItem::Kind::Point) {
            if ((modes & SnapNode) && !p.empty())
                consider(Snap::Kind::Node, p.front());
            continue;
        }
        if (item->kind != render::GeometryItem::Kind::Curve || p.size() < 2)
            continue;
        const auto runs = corners(p, item->closed);
        if (modes & SnapEnd)
            for (std::size_t i : runs)
                consider(Snap::Kind::End, p[i]);
        if (modes & SnapMid) {
            for (std::size_t k = 0; k + 1 < runs.size(); ++k)
                consider(Snap::Kind::Mid, middleOfRun(p, runs[k], runs[k + 1]));
            if (item->closed && p.size() > 2 && dist(p.back(), p.front()) > 0)
                consider(Snap::Kind::Mid, Point2d((p.back().x + p.front().x) / 2, (p.back().y + p.front().y) / 2));
        }
    }
    if (modes & SnapIntersection) {
        // Segments near the cursor, against each other.
        std::vector<std::pair<Point2d, Point2d>> segments;
        for (const auto* item : near)
            if (item->kind == render::GeometryItem::Kind::Curve)
                forSegments(*item, [&](const Point2d& a, const Point2d& b) {
                    if (dist(closestOnSegment(cursor, a, b), cursor) <= aperture)
                        segments.emplace_back(a, b);
                });
        for (std::size_t i = 0; i < segments.size() && segments.size() < 2000; ++i)
            for (std::size_t j = i + 1; j < segments.size(); ++j) {
                Point2d at;
                if (segmentsCross(segments[i].first, segments[i].second, segments[j].first, segments[j].second, at)) {
                    // Joined segments of one curve meet at their shared vertex: an end, not a crossing.
                    if (dist(at, segments[i].first) < 1e-9 || dist(at, segments[i].second) < 1e-9)
                        if (dist(at, segments[j].first) < 1e-9 || dist(at, segments[j].second) < 1e-9)
                            continue;
                    consider(Snap::Kind::Intersection, at);
                }
            }
    }
    if (best || !(modes & SnapNearest))
        return best;
    for (const auto* item : near)
        if (item->kind == render::GeometryItem::Kind::Curve)
            forSegments(*item, [&](const Point2d& a, const Point2d& b) {
                consider(Snap::Kind::Nearest, closestOnSegment(cursor, a, b));
            });
    return best;
}

const render::GeometryItem* SnapIndex::itemAt(const cad::Point2d& p, double aperture) const
{
    const render::GeometryItem* found = nullptr;
    double bestDistance = aperture;
    for (const auto& item : items_) {
        if (!nearBox(item, p, aperture))
            continue;
        double d = 1e300;
        if (item.kind == render::GeometryItem::Kind::Point && !item.points.empty())
            d = dist(p, item.points.front());
        forSegments(item, [&](const Point2d& a, const Point2d& b) { d = std::min(d, dist(p, closestOnSegment(p, a, b))); });
        if (item.kind == render::GeometryItem::Kind::Fill || item.kind == render::GeometryItem::Kind::Text) {
            // Inside a filled area or a text's box counts as on it.
            bool inside = false;
            const auto& q = item.points;
            for (std::size_t i = 0, j = q.size() - 1; i < q.size(); j = i++)
                if (((q[i].y > p.y) != (q[j].y > p.y)) &&
                    p.x < (q[j].x - q[i].x) * (p.y - q[i].y) / (q[j].y - q[i].y) + q[i].x)
                    inside = !inside;
            if (inside)
                d = 0;
        }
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
    auto crossesEdge = [&](const Point2d& p, const Point2d& q) {
        Point2d at;
        return segmentsCross(p, q, c0, c1, at) || segmentsCross(p, q, c1, c2, at) || segmentsCross(p, q, c2, c3, at) ||
               segmentsCross(p, q, c3, c0, at);
    };
    std::vector<cad::ObjectId> order;
    std::unordered_set<cad::ObjectId> seen, outside, caught;
    for (const auto& item : items_) {
        const cad::ObjectId top = item.topLevel();
        if (top.isNull())
            continue;
        if (seen.insert(top).second)
            order.push_back(top);
        bool allIn = !item.points.empty() && std::all_of(item.points.begin(), item.points.end(), inside);
        if (!allIn)
            outside.insert(top);
        if (crossing && !caught.count(top)) {
            bool touches = std::any_of(item.points.begin(), item.points.end(), inside);
            if (!touches)
                forSegments(item, [&](const Point2d& p, const Point2d& q) { touches = touches || crossesEdge(p, q); });
            if (touches)
                caught.insert(top);
        }
    }
    std::vector<cad::ObjectId> out;
    for (cad::ObjectId id : order)
        if (crossing ? caught.count(id) > 0 : outside.count(id) == 0)
            out.push_back(id);
    return out;
}

} // namespace cadhost
