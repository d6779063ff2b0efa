// Object snaps and window selection over what the renderer draws (render::walkGeometry),
// so that what the cursor snaps to and what a window catches is what the person sees.
// Snap modes are the bits of the OSMODE system variable as CAD users know them.
//
// A curve snaps to what it is, not to the chords it is drawn with: the renderer tells the
// lines and arcs of lines, circles, arcs, ellipses and polylines (GeometryItem::pieces).
// Lines and polyline segments have ends and a middle; circles a centre and quadrants
// (their points at 0, 90, 180 and 270 degrees), arcs also their ends and middle; an
// ellipse has its centre and the ends of its axes. Only what the renderer knows as drawn
// points alone (splines, hatch lines) is guessed from them: sharp turns are ends.
//
// The names are those of Czech CAD programs: "Střed" is a circle's centre, the middle of
// a line is "Polovina", so that a person never takes one for the other.
#pragma once

#include "render/Renderer.h"

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <string>
#include <vector>

namespace cadhost {

enum SnapMode : int {
    SnapEnd = 1,
    SnapMid = 2,
    SnapCentre = 4,
    SnapNode = 8,
    SnapQuadrant = 16,
    SnapIntersection = 32,
    SnapInsertion = 64,
    SnapNearest = 512,
    SnapOff = 16384, // the modes are kept but not used (F3)
};
// What a window starts with when OSMODE is 0: every mode.
inline constexpr int kDefaultSnapModes = SnapEnd | SnapMid | SnapCentre | SnapNode | SnapQuadrant | SnapIntersection |
                                         SnapInsertion | SnapNearest;

struct Snap {
    enum class Kind { None, End, Mid, Centre, Quadrant, Node, Intersection, Insertion, Nearest };
    Kind kind = Kind::None;
    cad::Point2d point;
    explicit operator bool() const { return kind != Kind::None; }
};
// The tip beside the marker.
std::wstring snapName(Snap::Kind kind);
// The OSMODE bit of a kind (0 for None).
int snapMode(Snap::Kind kind);

class SnapIndex {
public:
    // Reads what is drawn of the space.
    void rebuild(const cad::Database& db, cad::ObjectId space);
    void clear() { items_.clear(); }
    void setItems(std::vector<render::GeometryItem> items) { items_ = std::move(items); }
    const std::vector<render::GeometryItem>& items() const { return items_; }

    // The snap nearest the cursor within the aperture (drawing units), by the modes;
    // points (end, middle, centre, quadrant, node, intersection, insertion) before the
    // nearest point on a curve. The points that define an entity (ends, nodes, centres,
    // insertion points) count twice as near as those along it (middles, quadrants,
    // crossings): on a small circle at the end of a line, a manhole at a break point,
    // the rim is taken only by a cursor in its outer third. Of points equally near, an end
    // or a node goes first, then a centre, an insertion point, an intersection, a quadrant
    // and a middle.
    Snap find(const cad::Point2d& cursor, double aperture, int modes) const;

    // The nearest drawn piece within the aperture; null when none.
    const render::GeometryItem* itemAt(const cad::Point2d& p, double aperture) const;

    // Top-level entities a window from a to b catches: wholly inside, or with crossing
    // also those that cross its edges. In drawing order, each once.
    std::vector<cad::ObjectId> inWindow(const cad::Point2d& a, const cad::Point2d& b, bool crossing) const;

private:
    std::vector<render::GeometryItem> items_;
};

} // namespace cadhost
