// The check that ends every read of a drawing: what the database keeps holds together,
// so no walk over the drawing can fall through a dangling id or loop for ever.
#include "cad/Database.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/InParts.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "os/Text.h"

#include <unordered_map>
#include <unordered_set>

namespace cad {

namespace {

// The blocks an entity draws: a reference's block, a table's and a dimension's graphics.
// The classes have no subclasses: exact tests, cheap for the many entities that are none.
ObjectId drawnBlock(const Object* o)
{
    if (isExactly<BlockReference>(o))
        return static_cast<const BlockReference*>(o)->blockRecord();
    if (isExactly<Table>(o))
        return static_cast<const Table*>(o)->graphicsBlock();
    if (isExactly<Dimension>(o))
        return static_cast<const Dimension*>(o)->geometryBlock();
    return ObjectId();
}

// A block a block draws: the id its entities name and the record behind it.
struct DrawnBlock {
    ObjectId id;
    const BlockTableRecord* block;
};

// The blocks the entities of a block draw, each once, in the order first drawn (a list of
// many entities looked over in parts, the parts' lists joined in order).
std::vector<DrawnBlock> blocksDrawnBy(const Database& db, const BlockTableRecord& block)
{
    const std::vector<ObjectId>& entities = block.entityIds();
    const std::size_t parts = detail::partsFor(entities.size());
    std::vector<std::vector<DrawnBlock>> found(parts);
    detail::runParts(parts, [&](std::size_t k) {
        const auto [from, to] = detail::partRange(entities.size(), parts, k);
        std::unordered_set<const BlockTableRecord*> seen;
        // References mostly draw the same few blocks: the last one found is not looked up.
        const BlockTableRecord* last = nullptr;
        for (std::size_t i = from; i < to; ++i) {
            ObjectId target = drawnBlock(db.peek(entities[i]));
            if (target.isNull())
                continue;
            auto* inner = dynamic_cast<const BlockTableRecord*>(db.peek(target));
            if (!inner || inner == last)
                continue;
            last = inner;
            if (seen.insert(inner).second)
                found[k].push_back({target, inner});
        }
    });
    std::vector<DrawnBlock> drawn = std::move(found[0]);
    if (parts > 1) {
        std::unordered_set<const BlockTableRecord*> seen;
        for (const DrawnBlock& d : drawn)
            seen.insert(d.block);
        for (std::size_t k = 1; k < parts; ++k)
            for (const DrawnBlock& d : found[k])
                if (seen.insert(d.block).second)
                    drawn.push_back(d);
    }
    return drawn;
}

} // namespace

ObjectId blockInCycle(const Database& db)
{
    auto* blocks = dynamic_cast<const SymbolTable*>(db.peek(db.blockTable()));
    if (!blocks)
        return ObjectId();
    // Depth-first over the blocks each block draws (each once: a block drawn again is done
    // by then, or found on the path the first time), without recursion (a chain of nested
    // blocks may be long).
    enum class Mark { OnPath, Done };
    std::unordered_map<const BlockTableRecord*, Mark> marks;
    struct Frame {
        const BlockTableRecord* block;
        std::vector<DrawnBlock> drawn;
        std::size_t next = 0;
    };
    for (ObjectId start : blocks->records(true)) {
        auto* root = dynamic_cast<const BlockTableRecord*>(db.peek(start));
        if (!root || marks.count(root))
            continue;
        std::vector<Frame> path;
        path.push_back({root, blocksDrawnBy(db, *root)});
        marks[root] = Mark::OnPath;
        while (!path.empty()) {
            Frame& top = path.back();
            if (top.next == top.drawn.size()) {
                marks[top.block] = Mark::Done;
                path.pop_back();
                continue;
            }
            const DrawnBlock d = top.drawn[top.next++];
            auto it = marks.find(d.block);
            if (it != marks.end() && it->second == Mark::OnPath)
                return d.id;
            if (it != marks.end())
                continue;
            marks[d.block] = Mark::OnPath;
            path.push_back({d.block, blocksDrawnBy(db, *d.block)});  // top is not used after this
        }
    }
    return ObjectId();
}

Status Database::checkAfterRead(std::string* error)
{
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what;
        return Status::BadDrawingFile;
    };
    auto live = [&](ObjectId id) { return peek(id) != nullptr && !id.isErased(); };
    auto tableOf = [&](ObjectId id) { return dynamic_cast<const SymbolTable*>(peek(id)); };
    auto recordName = [&](ObjectId table, const wchar_t* name) {
        auto* t = tableOf(table);
        return t ? t->find(name) : ObjectId();
    };

    // Current records a repair left unset take the defaults a new drawing has.
    if (currentLayer_.isNull())
        currentLayer_ = layerZero_;
    if (currentTextStyle_.isNull())
        currentTextStyle_ = recordName(textStyleTable_, L"Standard");
    if (currentDimStyle_.isNull())
        currentDimStyle_ = recordName(dimStyleTable_, L"Standard");
    auto firstEntry = [&](ObjectId dictionary, auto* kind, const wchar_t* preferred) {
        using T = std::remove_pointer_t<decltype(kind)>;
        auto* d = dynamic_cast<const Dictionary*>(peek(dictionary));
        if (!d)
            return ObjectId();
        if (preferred)
            if (ObjectId id = d->get(preferred); dynamic_cast<const T*>(peek(id)))
                return id;
        for (const auto& [key, id] : d->entries())
            if (dynamic_cast<const T*>(peek(id)))
                return id;
        return ObjectId();
    };
    if (currentMleaderStyle_.isNull())
        currentMleaderStyle_ = firstEntry(multileaderStyleDictionary(), static_cast<MultileaderStyle*>(nullptr), L"Standard");
    if (currentScale_.isNull())
        currentScale_ = firstEntry(scaleListDictionary(), static_cast<AnnotationScale*>(nullptr), nullptr);

    // The tables: all present, each of its kind, holding records of its kind only.
    const std::pair<ObjectId, TableKind> tables[] = {
        {viewportTable_, TableKind::Viewport}, {linetypeTable_, TableKind::Linetype}, {layerTable_, TableKind::Layer},
        {textStyleTable_, TableKind::TextStyle}, {viewTable_, TableKind::View}, {ucsTable_, TableKind::Ucs},
        {regAppTable_, TableKind::RegApp}, {dimStyleTable_, TableKind::DimStyle}, {blockTable_, TableKind::Block}};
    for (const auto& [id, kind] : tables) {
        auto* t = tableOf(id);
        if (!t || t->kind() != kind || id.isErased())
            return fail(std::string("výkresu chybí tabulka (") + SymbolTable(kind).tableName() + ")");
        for (ObjectId r : t->records(true)) {
            auto* rec = dynamic_cast<const SymbolTableRecord*>(peek(r));
            if (!rec || rec->tableKind() != kind)
                return fail(std::string("záznam ") + (peek(r) ? peek(r)->dxfName() : "(chybí)") + " v tabulce " +
                            t->tableName());
        }
    }

    // Every other id kept: unset where the drawing may lack it, else a live object of its kind.
    struct Kept {
        ObjectId id;
        bool required;
        bool (*fits)(const Object*);
        const char* what;
    };
    auto isLayer = [](const Object* o) { return dynamic_cast<const LayerRecord*>(o) != nullptr; };
    auto isLinetype = [](const Object* o) { return dynamic_cast<const LinetypeRecord*>(o) != nullptr; };
    auto isBlock = [](const Object* o) { return dynamic_cast<const BlockTableRecord*>(o) != nullptr; };
    const Kept kept[] = {
        {namedObjects_, false, [](const Object* o) { return dynamic_cast<const Dictionary*>(o) != nullptr; },
         "slovník pojmenovaných objektů"},
        {byLayerLinetype_, false, isLinetype, "typ čáry ByLayer"},
        {byBlockLinetype_, false, isLinetype, "typ čáry ByBlock"},
        {continuousLinetype_, false, isLinetype, "typ čáry Continuous"},
        {layerZero_, true, isLayer, "hladina 0"},
        {modelSpace_, true, isBlock, "modelový prostor"},
        {paperSpace_, false, isBlock, "výkresový prostor"},
        {currentLayer_, true, isLayer, "aktuální hladina"},
        {currentTextStyle_, false, [](const Object* o) { return dynamic_cast<const TextStyleRecord*>(o) != nullptr; },
         "aktuální textový styl"},
        {currentDimStyle_, false, [](const Object* o) { return dynamic_cast<const DimStyleRecord*>(o) != nullptr; },
         "aktuální kótovací styl"},
        {currentMleaderStyle_, false, [](const Object* o) { return dynamic_cast<const MultileaderStyle*>(o) != nullptr; },
         "aktuální styl multiodkazu"},
        {currentScale_, false, [](const Object* o) { return dynamic_cast<const AnnotationScale*>(o) != nullptr; },
         "aktuální měřítko poznámek"},
    };
    for (const Kept& k : kept) {
        if (k.id.isNull() ? k.required : !(live(k.id) && k.fits(peek(k.id))))
            return fail(std::string("výkresu chybí ") + k.what);
    }

    // Dictionaries from the named-object dictionary: a tree of objects (no entity, no
    // record, no dictionary that contains itself).
    if (!namedObjects_.isNull()) {
        struct Frame {
            ObjectId dictionary;
            std::vector<std::pair<std::wstring, ObjectId>> entries;
            std::size_t next = 0;
        };
        std::unordered_set<ObjectId> onPath, done;
        std::vector<Frame> path;
        auto enter = [&](ObjectId id) {
            onPath.insert(id);
            path.push_back({id, static_cast<const Dictionary*>(peek(id))->entries(true)});
        };
        enter(namedObjects_);
        while (!path.empty()) {
            Frame& top = path.back();
            if (top.next == top.entries.size()) {
                onPath.erase(top.dictionary);
                done.insert(top.dictionary);
                path.pop_back();
                continue;
            }
            const auto& [key, id] = top.entries[top.next++];
            const Object* o = peek(id);
            if (dynamic_cast<const Entity*>(o) || dynamic_cast<const SymbolTableRecord*>(o) ||
                dynamic_cast<const SymbolTable*>(o))
                return fail("položka slovníku \"" + os::toUtf8(key) + "\" ukazuje na " + o->dxfName());
            if (onPath.count(id))
                return fail("slovník \"" + os::toUtf8(key) + "\" obsahuje sám sebe");
            if (dynamic_cast<const Dictionary*>(o) && !done.count(id))
                enter(id);
        }
    }

    if (ObjectId block = blockInCycle(*this); !block.isNull())
        return fail("blok \"" + os::toUtf8(static_cast<const BlockTableRecord*>(peek(block))->name()) +
                    "\" obsahuje sám sebe");
    return Status::Success;
}

} // namespace cad
