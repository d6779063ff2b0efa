// Internal: the boxes of a space's top-level entities as they are drawn, and a grid over
// them, so that a frame walks only the entities its view meets and the extents of a
// space are had without another walk. Made once per drawing state and kept while the
// drawing does not change.
#pragma once

#include "cad/Database.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace render::detail {

class SpaceIndex {
public:
    // Spaces with fewer top-level entities are walked whole (an index would not pay).
    static constexpr std::size_t kMinEntities = 256;

    // The index of the space (null: model space) for the drawing as it is now: the one
    // kept when nothing changed since it was made, else a new one. Null for a small space.
    static std::shared_ptr<const SpaceIndex> of(const cad::Database& db, cad::ObjectId space);
    // The same when one is kept for the drawing as it is now; none is made (a single picture
    // walks the space rather than pay for an index it would use once).
    static std::shared_ptr<const SpaceIndex> kept(const cad::Database& db, cad::ObjectId space);
    // Test hook: with false, of() gives no index, so every frame walks the whole space.
    static void setEnabledForTests(bool on);
    // Made from a walk over the space (for tests; of() keeps what it makes).
    static std::shared_ptr<const SpaceIndex> build(const cad::Database& db, cad::ObjectId space);

    // The extents of what is drawn of the space, as drawingExtents measures them.
    const cad::Extents2d& extents() const { return extents_; }
    // Entities the whole walk drew, nested ones included: a walk with a limit below this
    // would have stopped early, so the index does not stand for it.
    std::size_t drawn() const { return drawn_; }
    bool complete() const { return complete_; }
    std::size_t size() const { return ids_.size(); }

    // The top-level entities whose drawing may meet the area, in drawing order: every
    // entity with a part inside it (and a few near it), and those drawn without bounds.
    std::vector<cad::ObjectId> inArea(const cad::Extents2d& area) const;

private:
    static std::shared_ptr<const SpaceIndex> find(const cad::Database& db, cad::ObjectId space, bool make);
    struct Box {
        double minX, minY, maxX, maxY;
    };
    bool meets(const Box& b, const Box& area) const
    {
        return b.minX <= area.maxX && b.maxX >= area.minX && b.minY <= area.maxY && b.maxY >= area.minY;
    }

    std::vector<cad::ObjectId> ids_;         // the space's entities, in drawing order
    std::vector<Box> boxes_;                 // per entity, widened to hold its arcs
    std::vector<std::uint32_t> unbounded_;   // drawn without bounds (infinite lines)
    std::vector<std::uint32_t> large_;       // too large for the grid: tested one by one
    // The grid: cells in rows, each cell's entities in cellItems_ from cellStart_.
    double originX_ = 0.0, originY_ = 0.0, cellW_ = 1.0, cellH_ = 1.0;
    std::uint32_t columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellItems_;
    cad::Extents2d extents_;
    std::size_t drawn_ = 0;
    bool complete_ = true;
};

} // namespace render::detail
