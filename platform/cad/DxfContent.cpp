#include "cad/DxfContent.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/InParts.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <algorithm>

namespace cad {

bool DxfContent::isObjectsSectionKind(const Object* o)
{
    return o->recordKind() == RecordKind::Object;
}

std::size_t DxfContent::slotCount(const Database& db) { return db.slots_.size(); }

void DxfContent::survey(const Database& db, std::size_t from, std::size_t to, Survey& into)
{
    // Who owns which object of the section (few beside the dictionaries' entries), and
    // the entities, records and tables with an extension dictionary.
    for (std::size_t i = from; i < to; ++i) {
        const Object* o = db.slots_.at(i).object.get();
        if (!o || o->isErased())
            continue;
        if (isObjectsSectionKind(o)) {
            if (!dynamic_cast<const Dictionary*>(db.peek(o->ownerId())))
                into.candidates.push_back(o->id());
        } else if (!o->extensionDictionary().isNull()) {
            into.holders.push_back(o->id());
        }
    }
}

namespace {
std::vector<DxfContent::Survey> dxfContentWholeSurvey(const Database& db)
{
    const std::size_t count = DxfContent::slotCount(db);
    const std::size_t parts = detail::partsFor(count);
    std::vector<DxfContent::Survey> whole(parts);
    detail::runParts(parts, [&](std::size_t k) {
        const auto [from, to] = detail::partRange(count, parts, k);
        DxfContent::survey(db, from, to, whole[k]);
    });
    return whole;
}
} // namespace

DxfContent::DxfContent(const Database& db) : DxfContent(db, dxfContentWholeSurvey(db)) {}

DxfContent::DxfContent(const Database& db, std::vector<Survey> parts) : db_(db)
{
    // Both lists are sorted below: the order of the parts does not matter.
    std::vector<ObjectId> candidates;
    for (Survey& part : parts) {
        candidates.insert(candidates.end(), part.candidates.begin(), part.candidates.end());
        holders_.insert(holders_.end(), part.holders.begin(), part.holders.end());
    }
    std::sort(candidates.begin(), candidates.end());
    for (ObjectId id : candidates) {
        ObjectId owner = db_.peek(id)->ownerId();
        auto [it, added] = owned_.try_emplace(owner);
        it->second.push_back(id);
        if (const Object* o = db_.peek(owner); added && o && !isObjectsSectionKind(o) && o->extensionDictionary().isNull())
            holders_.push_back(owner);
    }

    walk(db_.namedObjectsDictionary());
    // Extension dictionaries and other objects that entities, records and tables own.
    holders_.erase(std::remove_if(holders_.begin(), holders_.end(), [this](ObjectId id) { return !holds(id); }),
                   holders_.end());
    std::sort(holders_.begin(), holders_.end());
    for (ObjectId holder : holders_) {
        walk(db_.peek(holder)->extensionDictionary());
        if (auto it = owned_.find(holder); it != owned_.end())
            for (ObjectId child : it->second)
                walk(child);
    }
}

// An object and what it owns: a dictionary its entries, any other object what names it
// as owner; then the extension dictionary. Each object once, without recursion (a chain
// of nested dictionaries may be long).
void DxfContent::walk(ObjectId root)
{
    std::vector<ObjectId> pending{root};
    while (!pending.empty()) {
        ObjectId id = pending.back();
        pending.pop_back();
        const Object* o = db_.peek(id);
        if (!o || o->isErased() || !isObjectsSectionKind(o) || !inObjects_.insert(id).second)
            continue;
        objects_.push_back(id);
        // Pushed in reverse, so they come out in the order written.
        pending.push_back(o->extensionDictionary());
        if (auto* d = dynamic_cast<const Dictionary*>(o)) {
            auto entries = d->entries();
            for (auto it = entries.rbegin(); it != entries.rend(); ++it)
                pending.push_back(it->second);
        } else if (auto it = owned_.find(id); it != owned_.end()) {
            for (auto child = it->second.rbegin(); child != it->second.rend(); ++child)
                pending.push_back(*child);
        }
    }
}

bool DxfContent::holds(ObjectId id, BlockMemo& memo) const
{
    const Object* o = db_.peek(id);
    if (!o || o->isErased())
        return false;
    switch (o->recordKind()) {
    case RecordKind::Object: return inObjects_.count(id) != 0;
    case RecordKind::Table: return id == db_.table(static_cast<const SymbolTable*>(o)->kind());
    case RecordKind::TableRecord: return holdsRecord(o);
    case RecordKind::Entity: break;
    }
    // An entity: in a block record the file holds, or an attribute of an entity there.
    ObjectId owner = o->ownerId();
    if (owner == memo.block && !owner.isNull())
        return memo.held;
    const Object* container = db_.peek(owner);
    if (!container || container->isErased())
        return false;
    if (container->recordKind() == RecordKind::TableRecord) {
        memo.block = owner;
        memo.held = dynamic_cast<const BlockTableRecord*>(container) && holdsRecord(container);
        return memo.held;
    }
    // Neither class has subclasses: exact tests, cheap for the many entities of a drawing.
    return container->recordKind() == RecordKind::Entity && isExactly<Attribute>(o) &&
           isExactly<BlockReference>(container) && holds(owner, memo);
}

bool DxfContent::holdsRecord(const Object* record) const
{
    ObjectId table = record->ownerId();
    return !table.isNull() && table == db_.table(static_cast<const SymbolTableRecord*>(record)->tableKind()) &&
           !table.isErased();
}

} // namespace cad
