/*
 * Builds the primitives drawn for one cursor position and keeps the list of transient entities on
 * show. Each drawing call fills a primitive and hands it to one private add, which stamps it with
 * the current traits. Transient entities are told apart by address; a successful call on one also
 * puts an event into the log, while a refused call returns false and logs nothing.
 */
#include "host/Graphics.h"

#include <algorithm>

namespace host {

void DrawContext::add(Primitive p)
{
    // Traits are copied at the moment of drawing, so a monitor sets them first; a later change
    // affects only what it draws next.
    p.traits = traits_;
    primitives_.push_back(std::move(p));
}

void DrawContext::circle(const Point3d& centre, double radius, const Vector3d& normal)
{
    Primitive p;
    p.kind = Primitive::Kind::Circle;
    p.points = {centre};
    p.radius = radius;
    p.normal = normal;
    add(std::move(p));
}

void DrawContext::line(const Point3d& from, const Point3d& to)
{
    Primitive p;
    p.kind = Primitive::Kind::Line;
    p.points = {from, to};
    add(std::move(p));
}

void DrawContext::polyline(const std::vector<Point3d>& points)
{
    Primitive p;
    p.kind = Primitive::Kind::Polyline;
    p.points = points;
    add(std::move(p));
}

void DrawContext::polygon(const std::vector<Point3d>& points)
{
    Primitive p;
    p.kind = Primitive::Kind::Polygon;
    p.points = points;
    add(std::move(p));
}

void DrawContext::constructionLine(const Point3d& a, const Point3d& b)
{
    Primitive p;
    p.kind = Primitive::Kind::ConstructionLine;
    p.points = {a, b};
    add(std::move(p));
}

std::vector<GraphicsEvent> GraphicsLog::eventsOf(GraphicsEvent::Kind kind) const
{
    std::vector<GraphicsEvent> out;
    for (const GraphicsEvent& e : events_)
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

bool TransientGraphics::add(const cad::Entity* entity, TransientMode mode, int subMode, const std::vector<int>& viewports)
{
    if (!entity)
        return false;
    // One record per entity: a second add is refused even with other viewports or another mode, so
    // update and erase have a single record to find.
    if (std::any_of(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.entity == entity; }))
        return false;
    shown_.push_back({entity, mode, subMode, viewports});
    GraphicsEvent e;
    e.kind = GraphicsEvent::Kind::TransientAdd;
    e.entity = entity;
    e.viewports = viewports;
    e.mode = mode;
    log_.add(std::move(e));
    return true;
}

// Only logs the request: the viewports given here go into the event, while the stored viewports
// and mode stay as they were.
bool TransientGraphics::update(const cad::Entity* entity, const std::vector<int>& viewports)
{
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.entity == entity; });
    if (it == shown_.end())
        return false;
    GraphicsEvent e;
    e.kind = GraphicsEvent::Kind::TransientUpdate;
    e.entity = entity;
    e.viewports = viewports;
    e.mode = it->mode;
    log_.add(std::move(e));
    return true;
}

// An empty list erases the entity everywhere. Shown in 2 and 3, erasing {2} leaves it in 3, and
// erasing {3} after that drops the record.
bool TransientGraphics::erase(const cad::Entity* entity, const std::vector<int>& viewports)
{
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.entity == entity; });
    if (it == shown_.end())
        return false;
    // Erasing from some viewports keeps the entity in the others.
    std::erase_if(it->viewports, [&](int v) { return std::find(viewports.begin(), viewports.end(), v) != viewports.end(); });
    GraphicsEvent e;
    e.kind = GraphicsEvent::Kind::TransientErase;
    e.entity = entity;
    e.viewports = viewports;
    // Read before the record is erased, which invalidates the iterator.
    e.mode = it->mode;
    if (it->viewports.empty() || viewports.empty())
        shown_.erase(it);
    // Logged after the list has changed, so a listener that looks at shown() finds the new state.
    log_.add(std::move(e));
    return true;
}

std::vector<const cad::Entity*> TransientGraphics::shownIn(int viewport) const
{
    std::vector<const cad::Entity*> out;
    for (const Shown& s : shown_)
        if (std::find(s.viewports.begin(), s.viewports.end(), viewport) != s.viewports.end())
            out.push_back(s.entity);
    return out;
}

} // namespace host
