// The standard content of a drawing: made for a new database, and added where a drawing
// read from another program lacks it (a file may hold only its entities). Every step
// adds only what is missing, so a new drawing and a repaired one share one recipe.
#include "cad/Database.h"

#include "cad/DxfContent.h"
#include "cad/Entities.h"
#include "cad/InParts.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace cad {

namespace {

template <class T>
ObjectId addRecord(Database& db, ObjectId table, std::unique_ptr<T> record)
{
    SymbolTable* t = nullptr;
    if (db.open(table, OpenMode::Write, t) != Status::Success)
        return ObjectId();
    ObjectId id;
    Object* raw = record.get();
    if (t->add(std::move(record), &id) == Status::Success)
        raw->close();
    t->close();
    return id;
}

ObjectId addDictionaryEntry(Database& db, ObjectId dict, const std::wstring& key, std::unique_ptr<Object> object)
{
    Dictionary* d = nullptr;
    if (db.open(dict, OpenMode::Write, d) != Status::Success)
        return ObjectId();
    ObjectId id;
    Object* raw = object.get();
    if (d->setAt(key, std::move(object), &id) == Status::Success)
        raw->close();
    d->close();
    return id;
}

template <class T>
const T* live(const Database& db, ObjectId id)
{
    auto* o = dynamic_cast<const T*>(db.peek(id));
    return o && !o->isErased() ? o : nullptr;
}

// Objects that dictionaries and other objects may own (not entities, tables or records).
bool ownedByObjects(const Object* o)
{
    return o->recordKind() == RecordKind::Object;
}

// The record of that name, made by make() when the table lacks it.
template <class Make>
ObjectId ensureRecord(Database& db, ObjectId table, const wchar_t* name, Make make)
{
    auto* t = live<SymbolTable>(db, table);
    if (!t)
        return ObjectId();
    ObjectId id = t->find(name);
    return id.isNull() ? addRecord(db, table, make()) : id;
}

} // namespace

void Database::addMissingTables()
{
    const std::pair<ObjectId*, TableKind> tables[] = {
        {&viewportTable_, TableKind::Viewport}, {&linetypeTable_, TableKind::Linetype},
        {&layerTable_, TableKind::Layer},       {&textStyleTable_, TableKind::TextStyle},
        {&viewTable_, TableKind::View},         {&ucsTable_, TableKind::Ucs},
        {&regAppTable_, TableKind::RegApp},     {&dimStyleTable_, TableKind::DimStyle},
        {&blockTable_, TableKind::Block}};
    for (auto [id, kind] : tables) {
        auto* t = live<SymbolTable>(*this, *id);
        if (t && t->kind() == kind)
            continue;
        auto table = std::make_unique<SymbolTable>(kind);
        Object* raw = table.get();
        if (addObject(std::move(table), ObjectId(), id) == Status::Success)
            raw->close();
    }
}

void Database::addMissingNamedObjects()
{
    if (live<Dictionary>(*this, namedObjects_))
        return;
    auto nod = std::make_unique<Dictionary>();
    Object* raw = nod.get();
    if (addObject(std::move(nod), ObjectId(), &namedObjects_) == Status::Success)
        raw->close();
}

void Database::addMissingStandardRecords()
{
    addMissingTables();
    ensureRecord(*this, viewportTable_, L"*Active", [] { return std::make_unique<ViewportRecord>(L"*Active"); });
    byBlockLinetype_ = ensureRecord(*this, linetypeTable_, L"ByBlock", [] { return std::make_unique<LinetypeRecord>(L"ByBlock"); });
    byLayerLinetype_ = ensureRecord(*this, linetypeTable_, L"ByLayer", [] { return std::make_unique<LinetypeRecord>(L"ByLayer"); });
    continuousLinetype_ = ensureRecord(*this, linetypeTable_, L"Continuous", [] {
        auto cont = std::make_unique<LinetypeRecord>(L"Continuous");
        cont->setDescription(L"Solid line");
        return cont;
    });
    layerZero_ = ensureRecord(*this, layerTable_, L"0", [&] {
        auto zero = std::make_unique<LayerRecord>(L"0");
        zero->setLinetype(continuousLinetype_);
        return zero;
    });
    ObjectId standard = ensureRecord(*this, textStyleTable_, L"Standard", [] {
        auto style = std::make_unique<TextStyleRecord>(L"Standard");
        style->setFontFile(L"arial.ttf");
        return style;
    });
    for (const wchar_t* app : {L"ACAD", L"AcAecLayerStandard", L"AcadAnnotative", L"VX_CAD"})
        ensureRecord(*this, regAppTable_, app, [app] { return std::make_unique<RegAppRecord>(app); });
    ObjectId dimStandard =
        ensureRecord(*this, dimStyleTable_, L"Standard", [] { return std::make_unique<DimStyleRecord>(L"Standard"); });
    modelSpace_ = ensureRecord(*this, blockTable_, L"*Model_Space", [] { return std::make_unique<BlockTableRecord>(L"*Model_Space"); });
    paperSpace_ = ensureRecord(*this, blockTable_, L"*Paper_Space", [] { return std::make_unique<BlockTableRecord>(L"*Paper_Space"); });

    if (!live<LayerRecord>(*this, currentLayer_))
        currentLayer_ = layerZero_;
    if (!live<TextStyleRecord>(*this, currentTextStyle_))
        currentTextStyle_ = standard;
    if (!live<DimStyleRecord>(*this, currentDimStyle_))
        currentDimStyle_ = dimStandard;
}

void Database::addMissingDictionaries()
{
    auto* nod = live<Dictionary>(*this, namedObjects_);
    if (!nod)
        return;
    auto ensureDictionary = [&](const wchar_t* key) {
        ObjectId id = nod->get(key);
        return live<Dictionary>(*this, id) ? id : addDictionaryEntry(*this, namedObjects_, key, std::make_unique<Dictionary>());
    };
    ensureDictionary(L"ACAD_GROUP");
    ObjectId layouts = ensureDictionary(L"ACAD_LAYOUT");
    ObjectId mleaderStyles = ensureDictionary(L"ACAD_MLEADERSTYLE");
    ObjectId scales = ensureDictionary(L"ACAD_SCALELIST");
    ObjectId tableStyles = ensureDictionary(L"ACAD_TABLESTYLE");
    addMissingLayouts(layouts);

    auto* textStyles = live<SymbolTable>(*this, textStyleTable_);
    ObjectId standardText = textStyles ? textStyles->find(L"Standard") : ObjectId();
    if (auto* d = live<Dictionary>(*this, mleaderStyles)) {
        if (!live<MultileaderStyle>(*this, d->get(L"Standard"))) {
            auto standard = std::make_unique<MultileaderStyle>();
            standard->textStyle = standardText;
            addDictionaryEntry(*this, mleaderStyles, L"Standard", std::move(standard));
        }
        if (!live<MultileaderStyle>(*this, currentMleaderStyle_))
            currentMleaderStyle_ = d->get(L"Standard");
    }
    if (auto* d = live<Dictionary>(*this, tableStyles); d && !live<TableStyle>(*this, d->get(L"Standard"))) {
        auto standard = std::make_unique<TableStyle>();
        standard->setTextStyle(standardText);
        addDictionaryEntry(*this, tableStyles, L"Standard", std::move(standard));
    }
    if (auto* d = live<Dictionary>(*this, scales)) {
        bool any = false;
        for (const auto& [key, id] : d->entries())
            any = any || live<AnnotationScale>(*this, id);
        if (!any)
            addDictionaryEntry(*this, scales, L"A0", std::make_unique<AnnotationScale>(L"1:1", 1.0, 1.0));
        if (!live<AnnotationScale>(*this, currentScale_)) {
            currentScale_ = ObjectId();
            for (const auto& [key, id] : d->entries())
                if (live<AnnotationScale>(*this, id)) {
                    currentScale_ = id;
                    break;
                }
        }
    }
}

// Model space and every paper-space block get a layout of the layout dictionary that
// names them, and link back to it; layouts whose block is gone (or taken by another
// layout) leave the dictionary.
void Database::addMissingLayouts(ObjectId layoutDictionary)
{
    auto* dict = live<Dictionary>(*this, layoutDictionary);
    auto* blocks = live<SymbolTable>(*this, blockTable_);
    if (!dict || !blocks)
        return;
    std::vector<ObjectId> layoutBlocks;
    if (live<BlockTableRecord>(*this, modelSpace_))
        layoutBlocks.push_back(modelSpace_);
    for (ObjectId id : blocks->records())
        if (auto* b = live<BlockTableRecord>(*this, id); b && b->isPaperSpace())
            layoutBlocks.push_back(id);

    auto entryLayout = [&](ObjectId id) -> Layout* {
        auto* l = live<Layout>(*this, id);
        return l && !dict->keyOf(id).empty() ? const_cast<Layout*>(l) : nullptr;
    };
    auto setLink = [&](ObjectId block, ObjectId layout) {
        BlockTableRecord* b = nullptr;
        if (open(block, OpenMode::Write, b) == Status::Success) {
            b->setLayout(layout);
            b->close();
        }
    };
    int maxTab = 0;
    for (const auto& [key, id] : dict->entries())
        if (auto* l = entryLayout(id))
            maxTab = std::max(maxTab, l->tabOrder());

    for (ObjectId blockId : layoutBlocks) {
        auto* block = live<BlockTableRecord>(*this, blockId);
        if (Layout* l = entryLayout(block->layout()); l && l->blockRecord() == blockId)
            continue;
        ObjectId found;
        for (const auto& [key, id] : dict->entries())
            if (Layout* l = entryLayout(id); l && l->blockRecord() == blockId) {
                found = id;
                break;
            }
        if (found.isNull()) {
            // A layout that lost its block (a file that wrote no link) takes this one.
            if (Layout* l = entryLayout(block->layout()); l && !live<BlockTableRecord>(*this, l->blockRecord())) {
                Layout* w = nullptr;
                if (open(block->layout(), OpenMode::Write, w) == Status::Success) {
                    w->setBlockRecord(blockId);
                    w->close();
                    found = block->layout();
                }
            }
        }
        if (found.isNull()) {
            bool model = blockId == modelSpace_;
            std::wstring name = L"Model";
            if (!model) {
                int n = 1;
                while (dict->has(L"Layout" + std::to_wstring(n)))
                    ++n;
                name = L"Layout" + std::to_wstring(n);
            }
            auto layout = std::make_unique<Layout>(name);
            layout->setTabOrder(model ? 0 : ++maxTab);
            layout->setBlockRecord(blockId);
            found = addDictionaryEntry(*this, layoutDictionary, name, std::move(layout));
        }
        if (!found.isNull())
            setLink(blockId, found);
    }

    // Layouts no layout block claims: their block is gone, or another layout has it.
    std::vector<std::wstring> orphans;
    for (const auto& [key, id] : dict->entries()) {
        auto* l = live<Layout>(*this, id);
        auto* b = l ? live<BlockTableRecord>(*this, l->blockRecord()) : nullptr;
        if (l && (!b || b->layout() != id))
            orphans.push_back(key);
    }
    if (!orphans.empty()) {
        Dictionary* w = nullptr;
        if (open(layoutDictionary, OpenMode::Write, w) == Status::Success) {
            for (const auto& key : orphans)
                w->remove(key);
            w->close();
        }
    }
}

void Database::repairOwners()
{
    // In parts: each object's own extension dictionary made right, and the containers of
    // other kinds found; what they own is then given owners here, in the objects' order.
    const std::size_t count = slots_.size();
    const std::size_t parts = detail::partsFor(count);
    std::vector<std::vector<OpaqueObject*>> containers(parts);
    detail::runParts(parts, [&](std::size_t k) {
        const auto [from, to] = detail::partRange(count, parts, k);
        for (std::size_t i = from; i < to; ++i) {
            Object* o = slots_.at(i).object.get();
            if (!o || o->isErased())
                continue;
            if (o->extras_) {
                ObjectId& xdict = o->extras_->extensionDictionary;
                auto* x = dynamic_cast<Dictionary*>(xdict.isValid() && xdict.database() == this ? xdict.slot_->object.get() : nullptr);
                if (!x || x == o)
                    xdict = ObjectId();
            }
            if (auto* opaque = o->recordKind() == RecordKind::Object ? dynamic_cast<OpaqueObject*>(o) : nullptr)
                containers[k].push_back(opaque);
        }
    });
    // Containers of other kinds (dictionaries with a default, ...) own what their owner
    // references name, when the file gave those no owner.
    for (const std::vector<OpaqueObject*>& part : containers)
        for (OpaqueObject* opaque : part)
            for (const RawTag& t : opaque->tags())
                if (t.code >= 350 && t.code < 370 && t.reference.isValid() && t.reference.database() == this)
                    if (Object* child = t.reference.slot_->object.get(); child != opaque && child->owner_.isNull() && ownedByObjects(child))
                        child->owner_ = opaque->id();
    for (ObjectId id : {viewportTable_, linetypeTable_, layerTable_, textStyleTable_, viewTable_, ucsTable_, regAppTable_,
                        dimStyleTable_, blockTable_, namedObjects_})
        if (id.isValid() && id.database() == this)
            id.slot_->object->owner_ = ObjectId();

    // A dictionary's entries and an extension dictionary belong to their holder. Only
    // holders the file holds count (a damaged file may list an object in a second copy of
    // a dictionary that nothing reaches); of several, the one with the lowest handle. A
    // new owner can leave objects that only reached each other unreached, so the step
    // repeats until the owners hold (a few rounds at most). Then what a written file would
    // not hold goes: objects nothing reaches, erased ones. References to them then read as
    // they will when the written file is read back.
    for (int round = 0;; ++round) {
        DxfContent content(*this);
        bool changed = round < 16 && repairOwnersOnce(content);
        if (!changed) {
            dropWhatIsNotHeld(content);
            break;
        }
    }
}

bool Database::repairOwnersOnce(const DxfContent& content)
{
    std::unordered_map<ObjectId, std::vector<ObjectId>> holdersOf;
    auto note = [&](ObjectId holder) {
        const Object* h = peek(holder);
        if (ObjectId x = h->extensionDictionary(); x != holder && content.holds(x))
            holdersOf[x].push_back(holder);
        if (auto* d = dynamic_cast<const Dictionary*>(h))
            for (const auto& [key, entry] : d->entries())
                if (entry != holder && content.holds(entry) && ownedByObjects(peek(entry)))
                    holdersOf[entry].push_back(holder);
    };
    for (ObjectId id : content.objects())
        note(id);
    for (ObjectId id : content.holders())
        note(id);
    bool changed = false;
    for (ObjectId id : content.objects()) {
        auto it = holdersOf.find(id);
        Object* o = id.slot_->object.get();
        if (id == namedObjects_ || it == holdersOf.end() ||
            std::find(it->second.begin(), it->second.end(), o->owner_) != it->second.end())
            continue;
        o->owner_ = *std::min_element(it->second.begin(), it->second.end());
        changed = true;
    }
    return changed;
}

void Database::dropWhatIsNotHeld(const DxfContent& content)
{
    // Found in parts (each with its own memo of the block last asked about), dropped here
    // in the order of the objects.
    const std::size_t count = slots_.size();
    const std::size_t parts = detail::partsFor(count);
    std::vector<std::vector<detail::Slot*>> drop(parts);
    detail::runParts(parts, [&](std::size_t k) {
        DxfContent::BlockMemo memo;
        const auto [from, to] = detail::partRange(count, parts, k);
        for (std::size_t i = from; i < to; ++i)
            if (detail::Slot& s = slots_.at(i); s.object && !content.holds(ObjectId(&s), memo))
                drop[k].push_back(&s);
    });
    for (const std::vector<detail::Slot*>& part : drop)
        for (detail::Slot* s : part)
            s->object.reset();
    for (ObjectId* id : {&currentMleaderStyle_, &currentScale_})
        if (!peek(*id))
            *id = ObjectId();
}

void Database::repairAfterReading()
{
    bindStandardIds();
    addMissingTables();
    addMissingNamedObjects();
    addMissingStandardRecords();
    addMissingDictionaries();
    repairOwners();

    // Every application that xdata names is registered, in the order they are first named
    // (looked for in parts, the parts' lists joined in order).
    const std::size_t count = slots_.size();
    const std::size_t parts = detail::partsFor(count);
    std::vector<std::vector<std::wstring>> named(parts);
    detail::runParts(parts, [&](std::size_t k) {
        const auto [from, to] = detail::partRange(count, parts, k);
        std::vector<std::wstring>& list = named[k];
        for (std::size_t i = from; i < to; ++i)
            if (const Object* o = slots_.at(i).object.get(); o && o->extras_)
                for (const auto& block : o->extras_->xdata)
                    if (std::find(list.begin(), list.end(), block.application) == list.end())
                        list.push_back(block.application);
    });
    std::vector<std::wstring> apps;
    for (const std::vector<std::wstring>& list : named)
        for (const std::wstring& app : list)
            if (std::find(apps.begin(), apps.end(), app) == apps.end())
                apps.push_back(app);
    for (const auto& app : apps)
        if (isValidSymbolName(app) && !app.empty())
            ensureRecord(*this, regAppTable_, app.c_str(), [&] { return std::make_unique<RegAppRecord>(app); });
    bindStandardIds();
}

} // namespace cad
