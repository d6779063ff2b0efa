// Dynamic blocks: what a reference's values do to the geometry it shows.
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <algorithm>
#include <string_view>
#include <typeinfo>
#include <cmath>

namespace cad {

namespace {

// Absolute tolerance for distances, frame edges and scales. A stretch distance is divided by the
// reference's scale before it is compared, so exact equality would miss values that differ only by
// rounding.
constexpr double kSame = 1e-9;

// A block record of the database (null for anything else). The kind's name and the exact
// class (block records have no subclasses): a cast costs far more, and the walks here meet
// many objects.
const BlockTableRecord* blockOf(const Database& db, ObjectId id)
{
    const Object* o = db.peek(id);
    // The exact class check is what makes the static_cast below valid; the name alone would not
    // prove the type.
    if (!o || std::string_view(o->dxfName()) != BlockTableRecord::kDxfName || typeid(*o) != typeid(BlockTableRecord))
        return nullptr;
    return static_cast<const BlockTableRecord*>(o);
}

// Compares two lists of applied values, which decides whether an existing block can be shared.
// Distances may differ by kSame, so 15.0 matches 15.0000000001; other kinds must be equal.
bool sameValues(const std::vector<DynamicValue>& a, const std::vector<DynamicValue>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Different kinds never match, so an int16 1 differs from a double 1.0. This check also
        // keeps std::get on b[i] below from throwing.
        if (a[i].index() != b[i].index())
            return false;
        if (auto* d = std::get_if<double>(&a[i])) {
            if (std::fabs(*d - std::get<double>(b[i])) > kSame)
                return false;
        } else if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Reads a value of any held kind as a yes or no: a number counts when it is not zero, a text when
// it is not empty.
bool flipped(const DynamicValue& v)
{
    if (auto* s = std::get_if<std::int16_t>(&v))
        return *s != 0;
    if (auto* d = std::get_if<double>(&v))
        return *d != 0.0;
    return !std::get<std::wstring>(v).empty();
}

// Tests x and y only, with the border counted as inside. The frame's corners may come in any
// order: frameMin.x 10 and frameMax.x 4 still give the range 4 to 10.
bool inFrame(const Point3d& p, const DynamicPropertyDefinition& d)
{
    const double x0 = std::min(d.frameMin.x, d.frameMax.x), x1 = std::max(d.frameMin.x, d.frameMax.x);
    const double y0 = std::min(d.frameMin.y, d.frameMax.y), y1 = std::max(d.frameMin.y, d.frameMax.y);
    return p.x >= x0 - kSame && p.x <= x1 + kSame && p.y >= y0 - kSame && p.y <= y1 + kSame;
}

// Stretch: the points inside the frame move; an entity without points of its own moves
// whole when its anchor is inside.
void stretch(Entity& e, const DynamicPropertyDefinition& d, const Vector3d& move)
{
    // The two ends are tested separately: with one end inside, the line changes length and perhaps
    // angle; with both inside, it moves whole.
    if (auto* l = dynamic_cast<Line*>(&e)) {
        if (inFrame(l->startPoint(), d))
            l->setStartPoint(l->startPoint() + move);
        if (inFrame(l->endPoint(), d))
            l->setEndPoint(l->endPoint() + move);
        return;
    }
    if (auto* p = dynamic_cast<Polyline*>(&e)) {
        // Works on a copy of the vertices and sets them back in one go. Only the points change, so
        // the other data of each vertex stays, and the z part of the move is not used.
        PolylineVertices v = p->vertices();
        for (auto& vertex : v)
            if (inFrame(Point3d(vertex.point.x, vertex.point.y, p->elevation()), d))
                vertex.point = Point2d(vertex.point.x + move.x, vertex.point.y + move.y);
        p->setVertices(v);
        return;
    }
    Point3d anchor;
    if (auto* t = dynamic_cast<Text*>(&e))
        anchor = t->anchorPoint();
    else if (auto* c = dynamic_cast<Circle*>(&e))
        anchor = c->center();
    else if (auto* a = dynamic_cast<Arc*>(&e))
        anchor = a->center();
    else if (auto* r = dynamic_cast<BlockReference*>(&e))
        anchor = r->position();
    else if (auto* pt = dynamic_cast<PointEntity*>(&e))
        anchor = pt->position();
    else
        return;
    if (inFrame(anchor, d))
        e.transformBy(Matrix3d::translation(move));
}

// Flip: a mirror about the line; a text keeps reading forwards and upright, its anchor
// mirrored and its alignment turned to the mirrored side.
void flip(Entity& e, const DynamicPropertyDefinition& d)
{
    Vector3d along = d.direction;
    // The flip line is taken in the XY plane. Its direction must be of unit length, since the
    // reflection of the text direction below relies on that.
    along.z = 0.0;
    along = along.normal();
    const Vector3d across(-along.y, along.x, 0.0);
    const Matrix3d mirror = Matrix3d::mirroring(d.basePoint, across);
    auto* t = dynamic_cast<Text*>(&e);
    if (!t) {
        e.transformBy(mirror);
        return;
    }
    const Point3d anchor = mirror * t->anchorPoint();
    const Vector3d dir(std::cos(t->rotation()), std::sin(t->rotation()), 0.0);
    // Reflects the text direction about the flip line. For a vertical line, along (0,1), and a
    // text at rotation 0, dir (1,0), the dot product is 0 and the result is (-1,0): backwards, so
    // it is turned round and Left becomes Right. For a horizontal line the result stays (1,0), and
    // Base becomes Top.
    const Vector3d mirrored = along * (2.0 * dir.dot(along)) - dir;
    TextHorzMode h = t->horizontalMode();
    TextVertMode v = t->verticalMode();
    Vector3d reading = mirrored;
    if (mirrored.dot(dir) < 0.0) {
        // Reading backwards: turn round, the text now runs from the other end.
        reading = mirrored * -1.0;
        if (h == TextHorzMode::Left)
            h = TextHorzMode::Right;
        else if (h == TextHorzMode::Right)
            h = TextHorzMode::Left;
    } else {
        // Upside down: keep the direction, the text now hangs from the other side.
        if (v == TextVertMode::Bottom || v == TextVertMode::Base)
            v = TextVertMode::Top;
        else if (v == TextVertMode::Top)
            v = TextVertMode::Bottom;
    }
    t->setHorizontalMode(h);
    t->setVerticalMode(v);
    t->setRotation(std::atan2(reading.y, reading.x));
    t->setAnchorPoint(anchor);
}

// Whether the entity at this index of the definition shows in the states the values name.
bool shown(const BlockTableRecord& definition, const std::vector<DynamicValue>& values, int index)
{
    const auto& props = definition.dynamicProperties();
    for (std::size_t i = 0; i < props.size(); ++i) {
        const auto& p = props[i];
        if (p.action != DynamicAction::Visibility || p.stateEntities.empty())
            continue;
        auto it = std::find(p.allowedValues.begin(), p.allowedValues.end(), values[i]);
        const std::size_t state = std::size_t(it - p.allowedValues.begin());
        // A value that is not among the allowed ones gives the index past their end. Where no list
        // exists at that index, the property hides nothing.
        if (state >= p.stateEntities.size())
            continue;
        const auto& list = p.stateEntities[state];
        if (std::find(list.begin(), list.end(), index) == list.end())
            return false;
    }
    return true;
}

// Makes sure the application name is in the table. It looks with a read open first, so the usual
// case, where the name is already there, needs no write; the table is closed before it is opened
// again for writing.
Status registerApplication(Database& db, const wchar_t* name)
{
    SymbolTable* apps = nullptr;
    if (Status s = db.open(db.regAppTable(), OpenMode::Read, apps); s != Status::Success)
        return s;
    const bool has = apps->has(name);
    apps->close();
    if (has)
        return Status::Success;
    if (Status s = db.open(db.regAppTable(), OpenMode::Write, apps); s != Status::Success)
        return s;
    auto rec = std::make_unique<RegAppRecord>(name);
    // The table takes the record over in add, so the pointer is kept beforehand. It is used only
    // after success, because after a failure the record may be gone.
    RegAppRecord* raw = rec.get();
    Status s = apps->add(std::move(rec));
    if (s == Status::Success)
        raw->close();
    apps->close();
    return s;
}

// A new anonymous block with the definition's entities changed by the applied values.
Status buildRepresentation(Database& db, ObjectId definitionId, const std::vector<DynamicValue>& applied,
                           ObjectId& made)
{
    // Not checked for null: the caller must pass the id of an existing block record, and one value
    // in applied for each of its properties.
    const BlockTableRecord* definition = blockOf(db, definitionId);
    // Done before the block is made, so that a failure here leaves no half-built block behind.
    if (Status s = registerApplication(db, L"AcDbBlockRepBTag"); s != Status::Success)
        return s;
    BlockTableRecord* rep = nullptr;
    made = ObjectId();
    if (Status s = openGeneratedBlock(db, made, L"*U", rep); s != Status::Success)
        return s;
    rep->setOrigin(definition->origin());
    rep->setAnnotative(definition->isAnnotative());
    // Records the definition and the values on the new block. applyDynamicValues finds the block
    // again by these, and dynamicBlockRecord uses them to get back to the definition.
    rep->setDynamicRepresentation(definitionId, applied);
    const auto& props = definition->dynamicProperties();
    int index = -1;
    for (ObjectId id : definition->entities()) {
        // Counted before anything is skipped, because the state lists refer to positions in the
        // full entity list. Moving this below the test would shift every later entity.
        ++index;
        auto* source = dynamic_cast<const Entity*>(db.peek(id));
        if (!source || !shown(*definition, applied, index))
            continue;
        std::unique_ptr<Object> copy = Database::detachedCopy(*source);
        auto* e = dynamic_cast<Entity*>(copy.get());
        if (auto* r = dynamic_cast<BlockReference*>(e))
            r->clearAttributeList();
        // Stretches run in property order, each on the result of the one before: a point that one
        // stretch moves into the frame of the next moves again. An applied distance of 15 with a
        // base distance of 10 moves points by 5 along the direction.
        for (std::size_t i = 0; i < props.size(); ++i) {
            const auto& p = props[i];
            if (p.action == DynamicAction::Stretch && std::holds_alternative<double>(applied[i])) {
                const double delta = std::get<double>(applied[i]) - p.baseDistance;
                if (std::fabs(delta) > kSame)
                    stretch(*e, p, p.direction.normal() * delta);
            }
        }
        // Flips come after all stretches. The stretch frames lie in the definition's unflipped
        // coordinates and are not mirrored, so flipping first would carry points out of their
        // frames.
        for (std::size_t i = 0; i < props.size(); ++i)
            if (props[i].action == DynamicAction::Flip && flipped(applied[i]))
                flip(*e, props[i]);
        // Hands ownership from the Object pointer to an Entity pointer for the same object;
        // without the release it would be deleted twice.
        copy.release();
        if (rep->appendEntity(std::unique_ptr<Entity>(e)) == Status::Success)
            e->close();
    }
    rep->close();
    return Status::Success;
}

// A block that showed values no reference holds any more goes (setting values one by one
// would leave one block per step).
void dropIfUnused(Database& db, ObjectId block, ObjectId leaving)
{
    const BlockTableRecord* b = blockOf(db, block);
    if (!b || !b->isAnonymous() || b->dynamicDefinition().isNull())
        return;
    for (ObjectId id : db.allObjects()) {
        if (id == leaving)
            continue;
        const Object* o = db.peek(id);
        if (!o || std::string_view(o->dxfName()) != BlockReference::kDxfName)
            continue;
        auto* r = dynamic_cast<const BlockReference*>(o);
        if (r && !r->isErased() && r->blockRecord() == block)
            return;
    }
    BlockTableRecord* rec = nullptr;
    if (db.open(block, OpenMode::Write, rec) != Status::Success)
        return;
    // The entities are erased before their record, while the open record can still list them.
    for (ObjectId e : rec->entities()) {
        Object* o = nullptr;
        if (db.open(e, OpenMode::Write, o) == Status::Success) {
            o->erase();
            o->close();
        }
    }
    rec->erase();
    rec->close();
}

} // namespace

// Forgets the list and the end handle together; the attribute objects themselves are not erased
// here.
void BlockReference::clearAttributeList()
{
    attributes_.clear();
    seqendHandle_ = 0;
}

// Gives the definition behind a generated block, or the reference's own block when it is not a
// generated one or its definition is erased. Values are therefore applied to the original geometry
// each time, not on top of an earlier result.
ObjectId BlockReference::dynamicBlockRecord() const
{
    const Database* db = blockRecord_.database();
    if (const BlockTableRecord* b = db ? blockOf(*db, blockRecord_) : nullptr)
        if (b->isAnonymous() && b->dynamicDefinition().isValid() && !b->dynamicDefinition().isErased() &&
            blockOf(*db, b->dynamicDefinition()))
            return b->dynamicDefinition();
    return blockRecord_;
}

// Scales the held stretch distances and leaves flips, states and defaults as they are. If the
// reference's scales grow by the same factor, the block distance stays the same: 30 at scale 2 and
// 60 at scale 4 both give 15. The block shown is not updated here; applyDynamicValues does that.
void BlockReference::scaleDynamicValues(double factor)
{
    const ObjectId definitionId = dynamicBlockRecord();
    const Database* db = definitionId.database();
    const BlockTableRecord* definition = db ? blockOf(*db, definitionId) : nullptr;
    if (!definition || factor <= 0.0 || factor == 1.0 || !dynamicValues_.held())
        return;
    for (auto& v : dynamicValues_.edit()) {
        const DynamicPropertyDefinition* p = definition->dynamicProperty(v.name);
        if (p && p->action == DynamicAction::Stretch)
            if (auto* d = std::get_if<double>(&v.value))
                *d *= factor;
    }
}

// Brings the block shown into line with the held values: it turns them into block terms, picks the
// definition itself or a generated block, switches to it, then updates the attributes. A reference
// outside a database, or one whose block is not dynamic, is left as it is and counts as success.
Status BlockReference::applyDynamicValues()
{
    Database* db = database();
    if (!db)
        return Status::Success;
    const ObjectId definitionId = dynamicBlockRecord();
    const BlockTableRecord* definition = blockOf(*db, definitionId);
    if (!definition || !definition->isDynamic())
        return Status::Success;

    // The values in block terms: stretches as block distances, flips as 0 or 1, states
    // as named; properties without an action do not count. A property takes the last
    // value held under its name, else its default (as dynamicProperties gives them).
    const auto& props = definition->dynamicProperties();
    auto valueOf = [this](const DynamicPropertyDefinition& p) -> const DynamicValue& {
        const DynamicValue* v = &p.defaultValue;
        // Runs to the end without a break, which is what makes the last value of a name win.
        for (const auto& held : *dynamicValues_)
            if (held.name == p.name)
                v = &held.value;
        return *v;
    };
    // Gets exactly one entry for each property, in the same order, because shown and
    // buildRepresentation look values up by property index. Cases without effect therefore still
    // add a placeholder 0.
    std::vector<DynamicValue> applied;
    applied.reserve(props.size());
    bool changes = false;
    for (std::size_t i = 0; i < props.size(); ++i) {
        const auto& p = props[i];
        const DynamicValue& v = valueOf(p);
        switch (p.action) {
        case DynamicAction::Stretch: {
            // A file may name a stretch for a value that is no distance: it does nothing.
            if (!std::holds_alternative<double>(v)) {
                applied.emplace_back(std::int16_t(0));
                break;
            }
            const Vector3d dir = p.direction.normal();
            // How much the reference's scales lengthen a unit step along the stretch direction.
            // With direction (1,0,0) and x scale 2, a held value of 30 becomes a block distance of
            // 15. A scale near zero is not divided by.
            const double scale = Vector3d(dir.x * look_->scales.x, dir.y * look_->scales.y, dir.z * look_->scales.z).length();
            const double distance = scale > kSame ? std::get<double>(v) / scale : std::get<double>(v);
            applied.emplace_back(distance);
            changes = changes || std::fabs(distance - p.baseDistance) > kSame;
            break;
        }
        case DynamicAction::Flip:
            // Brought to int16 0 or 1 whatever kind was held, since sameValues tells kinds apart
            // and equal flips should share one block.
            applied.emplace_back(std::int16_t(flipped(v) ? 1 : 0));
            changes = changes || flipped(v);
            break;
        case DynamicAction::Visibility:
            applied.push_back(v);
            break;
        case DynamicAction::None:
            applied.emplace_back(std::int16_t(0));
            break;
        }
    }
    // A state that hides an entity changes the geometry too.
    if (!changes)
        for (int i = 0; i < int(definition->entityCount()); ++i)
            if (!shown(*definition, applied, i)) {
                changes = true;
                break;
            }

    ObjectId target = definitionId;
    if (changes) {
        // Null marks that no matching block has been found yet; the test after the loop then
        // builds one.
        target = ObjectId();
        auto* blocks = dynamic_cast<const SymbolTable*>(db->peek(db->blockTable()));
        // A named empty list lets both sides of the conditional below be lvalues, so the loop
        // refers to the table's own list and not to a copy.
        static const std::vector<ObjectId> none;
        // The live records in table order, as records() lists them, without copying the list
        // for every reference placed.
        for (ObjectId id : blocks ? blocks->heldRecords() : none) {
            if (!id.isValid() || id.isErased())
                continue;
            const BlockTableRecord* b = blockOf(*db, id);
            if (b && b->isAnonymous() && b->dynamicDefinition() == definitionId && sameValues(b->appliedValues(), applied)) {
                target = id;
                break;
            }
        }
        if (target.isNull())
            if (Status s = buildRepresentation(*db, definitionId, applied, target); s != Status::Success)
                return s;
    }
    if (target != blockRecord_) {
        if (Status s = beginWrite(); s != Status::Success)
            return s;
        const ObjectId left = blockRecord_;
        // Switched before the old block is checked for use, so the reference never points at a
        // block that has just been erased.
        blockRecord_ = target;
        dropIfUnused(*db, left, id());
    }

    // Attributes follow their definitions in the block shown; those of hidden definitions
    // hide with them.
    const BlockTableRecord* shownBlock = blockOf(*db, target);
    const Matrix3d transform = blockTransform();
    const std::vector<ObjectId> shownEntities = shownBlock->entities();
    for (ObjectId a : attributes()) {
        Attribute* attr = nullptr;
        if (db->open(a, OpenMode::Write, attr) != Status::Success)
            continue;
        const AttributeDefinition* match = nullptr;
        for (ObjectId id : shownEntities) {
            const Object* o = db->peek(id);
            if (!o || std::string_view(o->dxfName()) != AttributeDefinition::kDxfName)
                continue;
            auto* d = dynamic_cast<const AttributeDefinition*>(o);
            // The tag links an attribute to its definition, and the first definition with that tag
            // in the block shown is taken.
            if (d && sameSymbolName(d->tag(), attr->tag())) {
                match = d;
                break;
            }
        }
        // A multiline attribute is not placed anew; only its visibility follows the definition.
        if (match && !attr->isMultiline()) {
            // Only the place and alignment come from the definition.
            const std::wstring text = attr->textString();
            const ObjectId layer = attr->layer(), linetype = attr->linetype();
            const Color color = attr->color();
            const LineWeight weight = attr->lineWeight();
            attr->setFromDefinition(*match, transform);
            attr->setTextString(text);
            attr->setLayer(layer);
            attr->setLinetype(linetype);
            attr->setColor(color);
            attr->setLineWeight(weight);
        }
        // Set both ways, so an attribute hidden in one state shows again when a later state brings
        // its definition back.
        attr->setVisible(match != nullptr);
        attr->close();
    }
    return Status::Success;
}

} // namespace cad
