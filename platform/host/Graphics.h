// What the host draws outside the drawing database: the primitives input point monitors
// draw for one cursor position, transient entities per viewport, temporary vectors,
// status-line texts, and the view changes. Headless, all of it goes into a log in the
// order it happened, so tests can see what a person would have seen.
#pragma once

#include "host/Types.h"

#include "cad/Values.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cad {
class Entity;
}

namespace host {

class Document;

enum class FillType { Default, Never, Always };

// The drawing state a monitor sets before it draws (sub-entity traits).
struct Traits {
    std::optional<cad::Color> color;
    FillType fill = FillType::Default;
    std::wstring linetype;  // empty: the context's default
    int lineweight = -3;    // hundredths of a millimetre; -3 default
    friend bool operator==(const Traits&, const Traits&) = default;
};

struct Primitive {
    enum class Kind { Circle, Line, Polyline, Polygon, ConstructionLine };
    Kind kind = Kind::Line;
    std::vector<Point3d> points; // circle: centre; construction line: two points on it
    double radius = 0;
    Vector3d normal{0, 0, 1};
    Traits traits;
};

// Drawing for one cursor position; what is drawn is not kept in any drawing.
class DrawContext {
public:
    Traits& traits() { return traits_; }
    void circle(const Point3d& centre, double radius, const Vector3d& normal = {0, 0, 1});
    void line(const Point3d& from, const Point3d& to); // in world coordinates
    void polyline(const std::vector<Point3d>& points);
    void polygon(const std::vector<Point3d>& points);
    // An infinite line through two points.
    void constructionLine(const Point3d& a, const Point3d& b);

    const std::vector<Primitive>& primitives() const { return primitives_; }

    // The text shown beside the cursor for this position (empty: none).
    void setToolTip(std::wstring text) { toolTip_ = std::move(text); }
    const std::wstring& toolTip() const { return toolTip_; }

private:
    void add(Primitive p);
    Traits traits_;
    std::wstring toolTip_;
    std::vector<Primitive> primitives_;
};

// The input of one cursor position as a monitor sees it.
struct InputPoint {
    Document* document = nullptr;
    bool pointComputed = true;  // false: the cursor gave no point; draw nothing
    Point3d computedPoint;
    Point3d rawPoint;
    std::optional<Point3d> basePoint;
    std::vector<EntityId> entitiesUnderAperture; // top-level entities near the cursor
};

// Called on every cursor move while it is added to a document's monitor list. It may
// draw and write the status line; it never changes the computed point. An exception
// ends the prompt and reaches whoever asked for the point.
class InputPointMonitor {
public:
    virtual ~InputPointMonitor() = default;
    virtual void monitorInputPoint(const InputPoint& input, DrawContext& draw) = 0;
};

// The transient drawing modes.
enum class TransientMode { Main, Sprite, DirectShortTerm, Highlight, DirectTopmost, ContrastOverride };

struct GraphicsEvent {
    enum class Kind {
        MonitorCall,     // a monitor drew for one cursor position (primitives; text: its tooltip)
        TransientAdd,    // entity, viewports, mode
        TransientUpdate,
        TransientErase,
        StatusText,      // area, text, highlight
        Vector,          // a temporary vector: from, to, colour index, highlight
        Redraw,
        Regen,
        Zoom,            // centre, height, width as asked
        CursorMove,      // screen point
    };
    Kind kind = Kind::MonitorCall;
    Document* document = nullptr;
    std::optional<Point3d> point;        // cursor point of a monitor call; zoom centre
    bool pointComputed = false;
    std::vector<Primitive> primitives;
    const cad::Entity* entity = nullptr;
    std::vector<int> viewports;
    TransientMode mode = TransientMode::Main;
    int area = 0;
    std::wstring text;
    bool highlight = false;
    Point3d from, to;
    int colorIndex = 0;
    double height = 0, width = 0;
    int screenX = 0, screenY = 0;
};

class GraphicsLog {
public:
    void add(GraphicsEvent e)
    {
        if (listener_)
            listener_(e);
        if (keep_)
            events_.push_back(std::move(e));
    }
    // A window shows the events as they come; it need not keep them (a log of every
    // cursor move would grow for as long as the window is open).
    void setListener(std::function<void(const GraphicsEvent&)> listener) { listener_ = std::move(listener); }
    void setKeeping(bool keep) { keep_ = keep; }
    const std::vector<GraphicsEvent>& events() const { return events_; }
    std::vector<GraphicsEvent> eventsOf(GraphicsEvent::Kind kind) const;
    void clear() { events_.clear(); }

private:
    std::vector<GraphicsEvent> events_;
    std::function<void(const GraphicsEvent&)> listener_;
    bool keep_ = true;
};

// Transient entities: shown in the listed viewports until erased. The caller owns the
// entity and must erase it before deleting it.
class TransientGraphics {
public:
    explicit TransientGraphics(GraphicsLog& log) : log_(log) {}

    // False when the entity is null or already shown.
    bool add(const cad::Entity* entity, TransientMode mode, int subMode, const std::vector<int>& viewports);
    // False when the entity is not shown.
    bool update(const cad::Entity* entity, const std::vector<int>& viewports);
    bool erase(const cad::Entity* entity, const std::vector<int>& viewports);

    struct Shown {
        const cad::Entity* entity;
        TransientMode mode;
        int subMode;
        std::vector<int> viewports;
    };
    const std::vector<Shown>& shown() const { return shown_; }
    // Entities shown in one viewport.
    std::vector<const cad::Entity*> shownIn(int viewport) const;

private:
    GraphicsLog& log_;
    std::vector<Shown> shown_;
};

} // namespace host
