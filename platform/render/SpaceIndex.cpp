/*
 * Answers which top-level entities of a space an area may show, without walking them all again. A
 * single walk feeds a sink that gathers one box per entity; build() widens the boxes and sorts the
 * entities into a grid, a list of those spanning too many cells and a list of those without
 * bounds. All three hold positions in ids_, so inArea() can merge its finds and sort them back
 * into drawing order. In front of this, find() keeps the latest results under a mutex and reuses
 * one only while the drawing's state still matches its key.
 */
#include "render/SpaceIndex.h"

#include "render/Walker.h"

#include "cad/DrawingChanges.h"
#include "cad/SymbolTables.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace render::detail {

namespace {

// The chords of the walk that measures lie within this of their arcs (as drawingExtents).
constexpr double kDeviation = 1e-3;

// Collects the box of each top-level entity from one walk over the space.
class BoxSink : public Sink {
public:
    // Both vectors run parallel to the ids, which are held by reference: the list must be filled
    // before the sink is made and must outlive it.
    explicit BoxSink(const std::vector<cad::ObjectId>& ids) : boxes(ids.size()), unbounded(ids.size(), false), ids_(ids) {}

    std::vector<cad::Extents2d> boxes;
    std::vector<bool> unbounded;

    bool curve(const std::vector<Point2d>& points, bool, const Pen&, const Path& path) override
    {
        cad::Extents2d* box = boxOf(path);
        for (const auto& p : points)
            add(box, p);
        return true;
    }
    bool fill(const std::vector<std::vector<Point2d>>& rings, const Pen&, const Path& path) override
    {
        cad::Extents2d* box = boxOf(path);
        for (const auto& r : rings)
            for (const auto& p : r)
                add(box, p);
        return true;
    }
    bool text(const TextRun& run, const Pen&, const Path& path) override
    {
        cad::Extents2d* box = boxOf(path);
        for (const auto& p : textCorners(run))
            add(box, p);
        return true;
    }
    bool point(const Point2d& p, const Pen&, const Path& path) override
    {
        add(boxOf(path), p);
        return true;
    }
    bool ray(const Point2d& base, const cad::Vector2d& direction, bool bothWays, const Pen& pen,
             const Path& path) override
    {
        // boxOf() is called for its side effect too: only after it returns a box does
        // lastPosition_ name this ray's entity.
        if (cad::Extents2d* box = boxOf(path)) {
            (void)box;
            unbounded[lastPosition_] = true;
        }
        // Measured as drawingExtents measures it: its base point.
        return Sink::ray(base, direction, bothWays, pen, path);
    }

private:
    // Finds the box by the last id of the path, so whatever a block reference draws through nested
    // entities lands in the reference's own box. The position is remembered and the search goes on
    // from there: with entities A, B, C, D, where B draws nothing, C is reached from A in two
    // steps. One walk in list order thus costs one pass over the list, not one search per
    // primitive.
    cad::Extents2d* boxOf(const Path& path)
    {
        if (path.empty())
            return nullptr;
        const cad::ObjectId top = path.back();
        if (top != lastId_ || !haveLast_) {
            // The walk takes the entities in the list's order: the next one drawn is at or
            // after the last one's place (those that draw nothing are passed over).
            std::size_t i = haveLast_ ? lastPosition_ : 0;
            while (i < ids_.size() && ids_[i] != top)
                ++i;
            if (i == ids_.size()) {
                // Reached when an entity comes out of list order: the whole list is searched from
                // the start. Null means the id is not in the list, and add() then drops the
                // points.
                i = std::size_t(std::find(ids_.begin(), ids_.end(), top) - ids_.begin());
                if (i == ids_.size())
                    return nullptr;
            }
            lastId_ = top;
            lastPosition_ = std::uint32_t(i);
            haveLast_ = true;
        }
        return &boxes[lastPosition_];
    }
    static void add(cad::Extents2d* box, const Point2d& p)
    {
        // One infinite or NaN coordinate would spoil the whole box and, through it, the grid's
        // size.
        if (box && std::isfinite(p.x) && std::isfinite(p.y))
            box->addPoint(p);
    }

    const std::vector<cad::ObjectId>& ids_;
    cad::ObjectId lastId_;
    std::uint32_t lastPosition_ = 0;
    bool haveLast_ = false;
};

// One remembered result and the state it belongs to; if any field of the key differs, the index no
// longer stands for the drawing.
struct Kept {
    std::uint64_t database = 0;
    cad::ObjectId space;
    std::uint64_t changes = 0;
    // Header values the walk reads besides the objects.
    cad::ObjectId textStyle, dimStyle;
    // Null is a valid entry: the space was looked at and found too small to index.
    std::shared_ptr<const SpaceIndex> index;
};

} // namespace

std::shared_ptr<const SpaceIndex> SpaceIndex::build(const cad::Database& db, cad::ObjectId space)
{
    if (space.isNull())
        space = db.modelSpace();
    const auto* block = cad::objectCast<cad::BlockTableRecord>(db.peek(space));
    if (!block)
        return nullptr;
    auto index = std::make_shared<SpaceIndex>();
    index->ids_ = block->entities();
    BoxSink sink(index->ids_);
    Walker walker(db, sink, kDeviation);
    walker.walkSpaceEntities(space, index->ids_);
    index->drawn_ = walker.drawnCount();
    // Entities a stopped walk did not reach keep empty boxes and would be missing from inArea(),
    // so a caller needs complete() before relying on the result.
    index->complete_ = !walker.limitReached();

    // Each box widened by what a finer drawing of its arcs may reach past these chords.
    const std::size_t n = index->ids_.size();
    index->boxes_.resize(n);
    // Inside out to begin with, so the first box sets all four sides.
    Box all{INFINITY, INFINITY, -INFINITY, -INFINITY};
    std::vector<std::uint32_t> bounded;
    bounded.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The extents take the box as measured, before the margin is added, and include what a ray
        // contributed.
        const cad::Extents2d& e = sink.boxes[i];
        if (!e.isEmpty())
            index->extents_.addExtents(e);
        // Such an entity stays out of the grid and of the large list, so its zero entry in boxes_
        // is never tested.
        if (sink.unbounded[i]) {
            index->unbounded_.push_back(std::uint32_t(i));
            continue;
        }
        if (e.isEmpty()) {
            index->boxes_[i] = Box{INFINITY, INFINITY, -INFINITY, -INFINITY};  // draws nothing
            continue;
        }
        const double size = std::hypot(e.width(), e.height());
        const double reach = std::max({std::fabs(e.min.x), std::fabs(e.min.y), std::fabs(e.max.x), std::fabs(e.max.y)});
        // The parts cover the chord deviation, the entity's size and the rounding of large
        // coordinates. A 30 by 40 box whose furthest coordinate is 1000 has size 50 and gets 0.002
        // + 0.005 + 0.000001 = 0.007001 on each side.
        const double margin = 2.0 * kDeviation + 1e-4 * size + 1e-9 * reach;
        Box& b = index->boxes_[i];
        b = Box{e.min.x - margin, e.min.y - margin, e.max.x + margin, e.max.y + margin};
        all = Box{std::min(all.minX, b.minX), std::min(all.minY, b.minY), std::max(all.maxX, b.maxX),
                  std::max(all.maxY, b.maxY)};
        bounded.push_back(std::uint32_t(i));
    }
    // Without bounded entities columns_ stays 0, which tells inArea() that there is no grid to
    // look in.
    if (bounded.empty())
        return index;

    // About one cell per entity, in the proportions of the whole.
    const double width = std::max(all.maxX - all.minX, 1e-12), height = std::max(all.maxY - all.minY, 1e-12);
    const double count = double(bounded.size());
    const double aspect = std::clamp(width / height, 1e-4, 1e4);
    // For 1000 entities over 200 by 50 units the aspect is 4: the root of 4000 is 63.2, giving 64
    // columns, and 1000 / 64 rounds up to 16 rows of square cells 3.125 wide.
    index->columns_ = std::uint32_t(std::clamp(std::ceil(std::sqrt(count * aspect)), 1.0, 4096.0));
    index->rows_ = std::uint32_t(std::clamp(std::ceil(count / index->columns_), 1.0, 4096.0));
    index->originX_ = all.minX;
    index->originY_ = all.minY;
    index->cellW_ = width / index->columns_;
    index->cellH_ = height / index->rows_;
    const SpaceIndex& g = *index;
    // The clamp matters at the far edge, where x equal to the grid's right side would give column
    // columns_, one past the last.
    auto column = [&g](double x) {
        return std::uint32_t(std::clamp(std::floor((x - g.originX_) / g.cellW_), 0.0, double(g.columns_ - 1)));
    };
    auto row = [&g](double y) {
        return std::uint32_t(std::clamp(std::floor((y - g.originY_) / g.cellH_), 0.0, double(g.rows_ - 1)));
    };
    // Two passes: count the entities of each cell, then place them.
    constexpr std::uint64_t kMostCells = 64;
    const std::size_t cells = std::size_t(index->columns_) * index->rows_;
    std::vector<std::uint32_t> counts(cells + 1, 0);
    std::vector<std::uint32_t> gridded;
    gridded.reserve(bounded.size());
    for (std::uint32_t i : bounded) {
        const Box& b = index->boxes_[i];
        const std::uint32_t c0 = column(b.minX), c1 = column(b.maxX), r0 = row(b.minY), r1 = row(b.maxY);
        // An entity over 8 by 8 cells is still gridded; one over 9 by 8, 72 cells, goes to the
        // large list. This bounds the grid's memory to 64 entries per entity.
        if (std::uint64_t(c1 - c0 + 1) * (r1 - r0 + 1) > kMostCells) {
            index->large_.push_back(i);
            continue;
        }
        gridded.push_back(i);
        for (std::uint32_t r = r0; r <= r1; ++r)
            for (std::uint32_t c = c0; c <= c1; ++c)
                ++counts[std::size_t(r) * index->columns_ + c];
    }
    // Running totals turn counts into ranges: counts 2, 0, 3 give starts 0, 2, 2, 5. Cell c owns
    // the items from start c up to start c + 1, and the extra last entry is the total.
    index->cellStart_.assign(cells + 1, 0);
    for (std::size_t c = 0; c < cells; ++c)
        index->cellStart_[c + 1] = index->cellStart_[c] + counts[c];
    index->cellItems_.resize(index->cellStart_[cells]);
    // A write cursor for each cell, moved on as items are placed. This pass must visit exactly the
    // cells the first one counted, or items would run into the next cell's range.
    std::vector<std::uint32_t> fill(index->cellStart_.begin(), index->cellStart_.end() - 1);
    for (std::uint32_t i : gridded) {
        const Box& b = index->boxes_[i];
        const std::uint32_t c0 = column(b.minX), c1 = column(b.maxX), r0 = row(b.minY), r1 = row(b.maxY);
        for (std::uint32_t r = r0; r <= r1; ++r)
            for (std::uint32_t c = c0; c <= c1; ++c)
                index->cellItems_[fill[std::size_t(r) * index->columns_ + c]++] = i;
    }
    return index;
}

std::vector<cad::ObjectId> SpaceIndex::inArea(const cad::Extents2d& area) const
{
    // Entities without bounds are returned for whatever area is asked, even an empty one.
    std::vector<std::uint32_t> found(unbounded_);
    if (!area.isEmpty()) {
        const Box a{area.min.x, area.min.y, area.max.x, area.max.y};
        for (std::uint32_t i : large_)
            if (meets(boxes_[i], a))
                found.push_back(i);
        if (columns_ > 0) {
            const double gridMaxX = originX_ + cellW_ * columns_, gridMaxY = originY_ + cellH_ * rows_;
            // Clamping would otherwise send an area beside the grid to the edge cells, to test
            // entities that cannot meet it.
            if (a.maxX >= originX_ && a.minX <= gridMaxX && a.maxY >= originY_ && a.minY <= gridMaxY) {
                auto cell = [](double v, double origin, double size, std::uint32_t count) {
                    return std::uint32_t(std::clamp(std::floor((v - origin) / size), 0.0, double(count - 1)));
                };
                const std::uint32_t c0 = cell(a.minX, originX_, cellW_, columns_), c1 = cell(a.maxX, originX_, cellW_, columns_);
                const std::uint32_t r0 = cell(a.minY, originY_, cellH_, rows_), r1 = cell(a.maxY, originY_, cellH_, rows_);
                for (std::uint32_t r = r0; r <= r1; ++r)
                    for (std::uint32_t c = c0; c <= c1; ++c) {
                        const std::size_t k = std::size_t(r) * columns_ + c;
                        // Sharing a cell does not mean meeting the area, so each box is tested as
                        // well.
                        for (std::uint32_t j = cellStart_[k]; j < cellStart_[k + 1]; ++j)
                            if (meets(boxes_[cellItems_[j]], a))
                                found.push_back(cellItems_[j]);
                    }
            }
        }
    }
    // An entity in several cells is found in each; the drawing order is the list's.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<cad::ObjectId> ids;
    ids.reserve(found.size());
    for (std::uint32_t i : found)
        ids.push_back(ids_[i]);
    return ids;
}

namespace {
std::atomic<bool> indexesEnabled{true};
} // namespace

// find() reads the flag first, so kept() returns null too while it is off; build() ignores it.
void SpaceIndex::setEnabledForTests(bool on) { indexesEnabled = on; }

namespace {
// A few drawings' indexes are kept (a view and the pictures of a test or two); a small
// space is kept as having none, so a frame of it asks no more than this.
std::mutex keptGuard;
// Most recently used first; touched only with keptGuard held.
std::vector<Kept> keptIndexes;
} // namespace

// The lock is not held during the build, so a slow walk does not block other lookups. Two threads
// may then build the same index, and the later one replaces the earlier. Callers share ownership,
// so an index dropped from the list lives on while in use.
std::shared_ptr<const SpaceIndex> SpaceIndex::find(const cad::Database& db, cad::ObjectId space, bool make)
{
    if (!indexesEnabled)
        return nullptr;
    if (space.isNull())
        space = db.modelSpace();
    const std::uint64_t serial = cad::databaseSerial(db), changes = cad::changeCount(db);
    auto matches = [&](const Kept& k) {
        return k.database == serial && k.space == space && k.changes == changes &&
               k.textStyle == db.currentTextStyle() && k.dimStyle == db.currentDimStyle();
    };
    {
        std::lock_guard<std::mutex> lock(keptGuard);
        for (auto it = keptIndexes.begin(); it != keptIndexes.end(); ++it)
            if (matches(*it)) {
                // With A, B, C kept, a hit on C leaves C, A, B, so the entry dropped when the list
                // is full is the one unused longest.
                std::rotate(keptIndexes.begin(), it, it + 1);  // most recently used first
                return keptIndexes.front().index;
            }
    }
    if (!make)
        return nullptr;
    const auto* block = cad::objectCast<cad::BlockTableRecord>(db.peek(space));
    if (!block)
        return nullptr;
    // 255 entities give null, 256 an index. The null is stored like an index, but kept() cannot
    // tell it from finding no entry.
    std::shared_ptr<const SpaceIndex> index = block->entities().size() < kMinEntities ? nullptr : build(db, space);
    std::lock_guard<std::mutex> lock(keptGuard);
    // The drawing's earlier index for the space is out of date.
    keptIndexes.erase(std::remove_if(keptIndexes.begin(), keptIndexes.end(),
                                     [&](const Kept& k) { return k.database == serial && k.space == space; }),
                      keptIndexes.end());
    keptIndexes.insert(keptIndexes.begin(), Kept{serial, space, changes, db.currentTextStyle(), db.currentDimStyle(), index});
    if (keptIndexes.size() > 4)
        keptIndexes.pop_back();
    return index;
}

std::shared_ptr<const SpaceIndex> SpaceIndex::of(const cad::Database& db, cad::ObjectId space)
{
    return find(db, space, true);
}

std::shared_ptr<const SpaceIndex> SpaceIndex::kept(const cad::Database& db, cad::ObjectId space)
{
    return find(db, space, false);
}

} // namespace render::detail
