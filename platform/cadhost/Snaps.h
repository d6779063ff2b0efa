// Object snaps and window selection over what the renderer draws (render::walkGeometry),
// so that what the cursor snaps to and what a window catches is what the person sees.
// Snap modes are the bits of the OSMODE system variable as CAD users know them.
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
    SnapNode = 8,
    SnapIntersection = 32,
    SnapInsertion = 64,
    SnapNearest = 512,
    SnapOff = 16384, // the modes are kept but not used (F3)
};
// What a window starts with when OSMODE is 0.
inline constexpr int kDefaultSnapModes = SnapEnd | SnapMid | SnapNode | SnapIntersection | SnapInsertion | SnapNearest;

struct Snap {
    enum class Kind { None, End, Mid, Node, Intersection, Insertion, Nearest };
    Kind kind = Kind::None;
    cad::Point2d point;
    explicit operator bool() const { return kind != Kind::None; }
};
std::wstring snapName(Snap::Kind kind);

class SnapIndex {
public:
    // Reads what is drawn of the space.
    void rebuild(const cad::Database& db, cad::ObjectId space);
    void clear() { items_.clear(); }
    void setItems(std::vector<render::GeometryItem> items) { items_ = std::move(items); }
    const std::vector<render::GeometryItem>& items() const { return items_; }

    // The snap nearest the cursor within the aperture (drawing units), by the modes;
    // points (end, middle, node, intersection, insertion) before the nearest point on a
    // curve.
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
