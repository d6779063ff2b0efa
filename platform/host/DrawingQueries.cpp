/*
 * Answers questions about a drawing straight from its database: the type of an entity, the entity
 * behind a typed handle, and the entities under a pick point. A pick starts at the current space
 * and walks down through block references, turning the world point into each block's own
 * coordinates and measuring there. A reference hands up just its nearest part, so it counts as one
 * hit however much it holds. The hits are then sorted by distance and, unless nested picks are
 * wanted, cut down to their top-level entities. Without a database the answers are empty.
 */
#include "host/DrawingQueries.h"

#include "cad/Database.h"
#include "cad/Entities.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace host {

std::wstring entityTypeName(Document& document, EntityId id)
{
    if (id.isNull() || !document.hasDatabase())
        return {};
    const cad::Object* o = document.database().peek(id);
    // An object that is not an entity, such as a block record, is treated like a missing one;
    // entityFromHandleText relies on this.
    if (!o || o->isErased() || !dynamic_cast<const cad::Entity*>(o))
        return {};
    std::string name = o->dxfName();
    return std::wstring(name.begin(), name.end());
}

EntityId entityFromHandleText(Document& document, const std::wstring& text)
{
    if (text.size() < 2 || text[0] != L'#' || !document.hasDatabase())
        return {};
    cad::Handle h = 0;
    // Builds the number digit by digit, in either letter case: "#1F" gives 1, then 1 * 16 + 15 =
    // 31.
    for (std::size_t i = 1; i < text.size(); ++i) {
        wchar_t c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[i])));
        int digit = (c >= L'0' && c <= L'9') ? c - L'0' : (c >= L'A' && c <= L'F') ? c - L'A' + 10 : -1;
        // The limit is tested before the multiplication: 2^58 * 16 + 15 still fits in 64 bits, so
        // a long text cannot wrap round to some other object's handle.
        if (digit < 0 || h > (cad::Handle(1) << 58))
            return {};
        h = h * 16 + static_cast<cad::Handle>(digit);
    }
    EntityId id = document.database().idFromHandle(h);
    // A handle can belong to an object that is erased or is no entity; the empty type name turns
    // such an id into a null one.
    return entityTypeName(document, id).empty() ? EntityId() : id;
}

namespace {

double planDistance(const Point3d& a, const Point3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

double segmentDistance(const Point3d& p, const Point3d& a, const Point3d& b)
{
    return cad::LineSeg2d(a.toPoint2d(), b.toPoint2d()).distanceTo(p.toPoint2d());
}

// Plan distance from p to the entity's outline; a large value for kinds not picked.
double distanceTo(const cad::Entity& e, const Point3d& p)
{
    constexpr double far = 1e300;
    if (auto* line = dynamic_cast<const cad::Line*>(&e))
        return segmentDistance(p, line->startPoint(), line->endPoint());
    // Only the curve counts: with radius 5, a point 3 from the centre is 2 away and the centre
    // itself is 5 away.
    if (auto* circle = dynamic_cast<const cad::Circle*>(&e))
        return std::fabs(planDistance(p, circle->center()) - circle->radius());
    if (auto* arc = dynamic_cast<const cad::Arc*>(&e)) {
        double angle = cad::normalizeAngle(std::atan2(p.y - arc->center().y, p.x - arc->center().x));
        double start = cad::normalizeAngle(arc->startAngle());
        double sweep = cad::normalizeAngle(arc->endAngle() - arc->startAngle());
        // Angles are taken from the arc's start, which lets an arc cross zero: from 350 to 20
        // degrees the sweep is 30, and a point at 10 degrees lies 20 past the start, so within it.
        if (cad::normalizeAngle(angle - start) <= sweep)
            return std::fabs(planDistance(p, arc->center()) - arc->radius());
        // Outside the sweep the nearest point of the arc is one of its two ends.
        Point3d s(arc->center().x + arc->radius() * std::cos(arc->startAngle()),
                  arc->center().y + arc->radius() * std::sin(arc->startAngle()), 0);
        Point3d t(arc->center().x + arc->radius() * std::cos(arc->endAngle()),
                  arc->center().y + arc->radius() * std::sin(arc->endAngle()), 0);
        return std::min(planDistance(p, s), planDistance(p, t));
    }
    if (auto* point = dynamic_cast<const cad::PointEntity*>(&e))
        return planDistance(p, point->position());
    if (auto* pl = dynamic_cast<const cad::Polyline*>(&e)) {
        if (pl->vertexCount() == 0)
            return far;
        return planDistance(p, pl->closestPointTo(p));
    }
    if (auto* text = dynamic_cast<const cad::Text*>(&e)) {
        // Inside the text's box (estimated from the height) counts as on it.
        const Point3d a = text->position();
        double h = text->height();
        double w = 0.6 * h * text->widthFactor() * static_cast<double>(text->textString().size());
        // Turning the offset back by the text's rotation sets the box upright with its corner at
        // the origin.
        double c = std::cos(-text->rotation()), s = std::sin(-text->rotation());
        double lx = (p.x - a.x) * c - (p.y - a.y) * s;
        double ly = (p.x - a.x) * s + (p.y - a.y) * c;
        // Zero within the box, otherwise the overshoot: height 2, width factor 1 and 5 characters
        // make a box 6 wide, so a point at lx = 7, ly = 1 is 1 away.
        double dx = std::max({0.0, -lx, lx - w});
        double dy = std::max({0.0, -ly, ly - h});
        return std::hypot(dx, dy);
    }
    if (auto* mtext = dynamic_cast<const cad::MText*>(&e))
        return planDistance(p, mtext->location());
    if (auto* face = dynamic_cast<const cad::Face3d*>(&e)) {
        double best = far;
        // The remainder closes the outline from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i)
            best = std::min(best, segmentDistance(p, face->corner(i), face->corner((i + 1) % 4)));
        return best;
    }
    return far;
}

// One entity found, with its distance in world units so that hits from differently scaled blocks
// can be compared.
struct Hit {
    double distance;
    PickedEntity pick;
};

// Entities one pick may look at: references nest, so a small drawing can hold block
// within block many times over (ten references to a block of ten references, sixteen
// deep, are 10^16 entities to look at).
constexpr std::size_t kPickVisits = 1000000;

// Adds to hits what lies within the aperture in one block, calling itself for references. The path
// lists the references entered so far, innermost first: for a line in B, which sits in A, it is
// {B, A}, so the pick has A as its entity and the line as its innermost. visitsLeft is shared by
// the whole walk, so the limit holds for all levels together.
void collect(cad::Database& db, cad::ObjectId blockId, const Point3d& worldPoint, const cad::Matrix3d& toWorld,
             double aperture, const std::vector<EntityId>& path, bool nested, std::vector<Hit>& hits, int depth,
             std::size_t& visitsLeft)
{
    const auto* block = dynamic_cast<const cad::BlockTableRecord*>(db.peek(blockId));
    if (!block || depth > 16)
        return;
    auto inverse = toWorld.inverse();
    if (!inverse)
        return;
    const Point3d local = *inverse * worldPoint;
    // Distances are measured in block units and multiplied back: 0.5 in a block scaled by 2 is 1
    // in the world, the unit of the aperture.
    const double scale = toWorld.scale() > 0 ? toWorld.scale() : 1.0;
    for (cad::ObjectId id : block->entities()) {
        // When the budget is spent the walk stops at all levels, and the hits gathered so far
        // still count.
        if (visitsLeft == 0)
            return;
        --visitsLeft;
        const auto* e = dynamic_cast<const cad::Entity*>(db.peek(id));
        if (!e || e->isErased() || !e->isVisible())
            continue;
        // Inside a reference only a constant attribute definition shows (the reference's
        // own attributes stand in for the others): a hidden one under an attribute took
        // the pick from it.
        if (const auto* ad = dynamic_cast<const cad::AttributeDefinition*>(e);
            ad && depth > 0 && (!ad->isConstant() || ad->isInvisible()))
            continue;
        if (auto* ref = dynamic_cast<const cad::BlockReference*>(e)) {
            std::vector<Hit> inner;
            std::vector<EntityId> innerPath = path;
            innerPath.insert(innerPath.begin(), id);
            collect(db, ref->blockRecord(), worldPoint, toWorld * ref->blockTransform(), aperture, innerPath, true,
                    inner, depth + 1, visitsLeft);
            for (cad::ObjectId attId : ref->attributes()) {
                const auto* att = dynamic_cast<const cad::Entity*>(db.peek(attId));
                if (!att || att->isErased())
                    continue;
                // A hidden attribute is not shown, so nothing to click on.
                if (const auto* a = dynamic_cast<const cad::Attribute*>(att); a && a->isInvisible())
                    continue;
                // Attributes are placed in the space that holds the reference, not inside its
                // block, so they are measured against this level's point.
                double d = distanceTo(*att, local) * scale;
                if (d <= aperture)
                    inner.push_back({d, {innerPath.back(), attId, innerPath, worldPoint, 0}});
            }
            if (!inner.empty()) {
                // The first of equal distances wins, so block content goes before an attribute
                // just as near.
                auto best = std::min_element(inner.begin(), inner.end(),
                                             [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
                hits.push_back(*best);
            }
            continue;
        }
        double d = distanceTo(*e, local) * scale;
        if (d > aperture)
            continue;
        int marker = 0;
        if (auto* pl = dynamic_cast<const cad::Polyline*>(e)) {
            // The edge nearest to the pick, counted from 1.
            double best = 1e300;
            // The strict comparison keeps the lower edge number on a tie, as at a shared vertex.
            // Entities other than polylines keep marker 0.
            for (std::size_t i = 0; i < pl->segmentCount(); ++i) {
                double sd = pl->segmentType(i) == cad::Polyline::SegmentType::Line
                                ? pl->lineSegmentAt(i).distanceTo(local.toPoint2d())
                                : 1e299;
                if (sd < best) {
                    best = sd;
                    marker = static_cast<int>(i) + 1;
                }
            }
        }
        hits.push_back({d, {path.empty() ? id : path.back(), id, path, worldPoint, marker}});
    }
    (void)nested;
}

} // namespace

std::vector<PickedEntity> entitiesAt(Document& document, const Point3d& point, double aperture, bool nested)
{
    std::vector<PickedEntity> out;
    if (!document.hasDatabase())
        return out;
    cad::Database& db = document.database();
    std::vector<Hit> hits;
    std::size_t visitsLeft = kPickVisits;
    collect(db, db.currentSpace(), point, cad::Matrix3d::identity(), aperture, {}, nested, hits, 0, visitsLeft);
    // A stable sort leaves entities at equal distance in the order the space lists them.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    for (Hit& h : hits) {
        if (!nested) {
            h.pick.innermost = h.pick.entity;
            h.pick.containers.clear();
        }
        out.push_back(std::move(h.pick));
    }
    return out;
}

} // namespace host
