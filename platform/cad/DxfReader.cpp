// Reads a DXF drawing into a database, and copies drawings into others as blocks.
#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <sstream>

namespace cad {

namespace {

std::unique_ptr<Object> makeRecord(std::string_view name)
{
    if (name == "LAYER") return std::make_unique<LayerRecord>();
    if (name == "LTYPE") return std::make_unique<LinetypeRecord>();
    if (name == "STYLE") return std::make_unique<TextStyleRecord>();
    if (name == "DIMSTYLE") return std::make_unique<DimStyleRecord>();
    if (name == "BLOCK_RECORD") return std::make_unique<BlockTableRecord>();
    if (name == "APPID") return std::make_unique<RegAppRecord>();
    if (name == "UCS") return std::make_unique<UcsRecord>();
    if (name == "VIEW") return std::make_unique<ViewRecord>();
    if (name == "VPORT") return std::make_unique<ViewportRecord>();
    return nullptr;
}

TableKind tableKind(std::string_view name)
{
    if (name == "VPORT") return TableKind::Viewport;
    if (name == "LTYPE") return TableKind::Linetype;
    if (name == "STYLE") return TableKind::TextStyle;
    if (name == "VIEW") return TableKind::View;
    if (name == "UCS") return TableKind::Ucs;
    if (name == "APPID") return TableKind::RegApp;
    if (name == "DIMSTYLE") return TableKind::DimStyle;
    if (name == "BLOCK_RECORD") return TableKind::Block;
    return TableKind::Layer;
}

std::unique_ptr<Entity> makeEntity(std::string_view name, const DxfRecord& r)
{
    if (name == "LINE") return std::make_unique<Line>();
    if (name == "POINT") return std::make_unique<PointEntity>();
    if (name == "CIRCLE") return std::make_unique<Circle>();
    if (name == "ARC") return std::make_unique<Arc>();
    if (name == "ELLIPSE") return std::make_unique<Ellipse>();
    if (name == "LWPOLYLINE") return std::make_unique<Polyline>();
    if (name == "POLYLINE") {
        long long flags = 0;
        for (const DxfTag* t = r.begin(); t < r.end(); ++t)
            if (t->code == 70)
                flags = DxfRecord::toInteger(t->value);
        if (flags & 64) return std::make_unique<PolyfaceMesh>();
        if (flags & 16) return std::make_unique<PolygonMesh>();
        if (flags & 8) return std::make_unique<Polyline3d>();
        return std::make_unique<Polyline2d>();
    }
    if (name == "3DFACE") return std::make_unique<Face3d>();
    if (name == "SOLID") return std::make_unique<Solid2d>();
    if (name == "MESH") return std::make_unique<SubDMesh>();
    if (name == "REGION") return std::make_unique<Region>();
    if (name == "3DSOLID") return std::make_unique<Solid3d>();
    if (name == "TEXT") return std::make_unique<Text>();
    if (name == "MTEXT") return std::make_unique<MText>();
    if (name == "ATTDEF") return std::make_unique<AttributeDefinition>();
    if (name == "ATTRIB") return std::make_unique<Attribute>();
    if (name == "INSERT") return std::make_unique<BlockReference>();
    if (name == "DIMENSION") return std::make_unique<Dimension>();
    if (name == "ACAD_TABLE") return std::make_unique<Table>();
    if (name == "MULTILEADER") return std::make_unique<Multileader>();
    return nullptr;
}

std::unique_ptr<Object> makeObject(std::string_view name)
{
    if (name == "DICTIONARY") return std::make_unique<Dictionary>();
    if (name == "XRECORD") return std::make_unique<Xrecord>();
    if (name == "LAYOUT") return std::make_unique<Layout>();
    if (name == "SCALE") return std::make_unique<AnnotationScale>();
    if (name == "MLEADERSTYLE") return std::make_unique<MultileaderStyle>();
    if (name == "TABLESTYLE") return std::make_unique<TableStyle>();
    return nullptr;
}

} // namespace

// Reads one record at a time ("0 NAME" and the tags up to the next 0), so a large
// drawing never holds all its tags at once.
class DxfRecordStream {
public:
    explicit DxfRecordStream(std::string_view text) : text_(text)
    {
        if (text_.size() >= 3 && text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
    }

    // The next record; false at the end of the text or after a malformed tag.
    bool next(std::string_view& name, std::vector<DxfTag>& tags)
    {
        tags.clear();
        if (!pending_ && !readTag(pendingTag_))
            return false;
        pending_ = false;
        if (pendingTag_.code != 0) {
            bad_ = true;
            return false;
        }
        name = pendingTag_.value;
        DxfTag t;
        while (readTag(t)) {
            if (t.code == 0) {
                pendingTag_ = t;
                pending_ = true;
                return true;
            }
            tags.push_back(t);
        }
        return !bad_;
    }
    // The name of the record that follows (empty at the end).
    std::string_view peekName()
    {
        if (!pending_) {
            if (!readTag(pendingTag_))
                return {};
            pending_ = true;
        }
        return pendingTag_.code == 0 ? pendingTag_.value : std::string_view();
    }
    bool bad() const { return bad_; }
    std::size_t line() const { return line_; }

private:
    bool readLine(std::string_view& line)
    {
        if (pos_ >= text_.size())
            return false;
        std::size_t e = text_.find('\n', pos_);
        if (e == std::string_view::npos)
            e = text_.size();
        line = text_.substr(pos_, e - pos_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos_ = e + 1;
        ++line_;
        return true;
    }
    bool readTag(DxfTag& t)
    {
        std::string_view codeLine, value;
        if (done_ || !readLine(codeLine))
            return false;
        std::size_t a = 0, b = codeLine.size();
        while (a < b && (codeLine[a] == ' ' || codeLine[a] == '\t'))
            ++a;
        while (b > a && (codeLine[b - 1] == ' ' || codeLine[b - 1] == '\t'))
            --b;
        if (a == b && pos_ >= text_.size())
            return false;
        int code = 0;
        auto r = std::from_chars(codeLine.data() + a, codeLine.data() + b, code);
        if (r.ec != std::errc() || r.ptr != codeLine.data() + b || !readLine(value)) {
            bad_ = true;
            return false;
        }
        t = {code, value};
        if (code == 0 && value == "EOF")
            done_ = true;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
    DxfTag pendingTag_{0, {}};
    bool pending_ = false;
    bool bad_ = false;
    bool done_ = false;
};

class DxfReader {
public:
    static Status insertAsBlock(Database& target, const std::wstring& blockName, const Database& source, ObjectId* blockId);

    DxfReader(Database& db, std::string_view text) : db_(db), in_(text) {}

    Status run(std::string* error)
    {
        db_.clearForReading();
        bool sawTables = false;
        std::string_view name;
        while (in_.next(name, tags_)) {
            if (name == "EOF")
                break;
            if (name != "SECTION" || tags_.empty() || tags_[0].code != 2) {
                if (error)
                    *error = "expected a section near line " + std::to_string(in_.line());
                return Status::BadDrawingFile;
            }
            std::string section(tags_[0].value);
            if (section == "HEADER")
                header();
            else if (section == "TABLES")
                tables(), sawTables = true, bindCurrentRecords();
            else if (section == "BLOCKS")
                blocks();
            else if (section == "ENTITIES")
                entities();
            else if (section == "OBJECTS")
                objects();
            else
                skipSection();
        }
        if (in_.bad()) {
            if (error)
                *error = "malformed group code near line " + std::to_string(in_.line());
            return Status::BadDrawingFile;
        }
        if (!sawTables) {
            if (error)
                *error = "the drawing has no tables";
            return Status::BadDrawingFile;
        }
        db_.bindStandardIds();
        if (db_.layerZero().isNull() || db_.modelSpace().isNull()) {
            if (error)
                *error = "the drawing lacks layer 0 or model space";
            return Status::BadDrawingFile;
        }
        finish();
        return Status::Success;
    }

private:
    // The next record of the section into tags_; false at ENDSEC or the end.
    bool nextInSection(std::string_view& name)
    {
        if (!in_.next(name, tags_))
            return false;
        return name != "ENDSEC";
    }

    void skipSection()
    {
        std::string_view name;
        while (nextInSection(name)) {
        }
    }

    // The header holds no records: its variables (9 tags and their values) came with the
    // section's own record.
    void header()
    {
        header_.assign(tags_.begin() + 1, tags_.end());
        skipSection();
    }

    DxfRecord record(const std::vector<DxfTag>& tags) const
    {
        return DxfRecord(&db_, tags.data(), tags.data() + tags.size());
    }

    ObjectId idOf(const DxfRecord& r, int code = 5)
    {
        const DxfTag* h = r.find(code);
        Handle handle = h ? DxfRecord::toHandle(h->value) : 0;
        if (handle == 0 || db_.idFromHandle(handle).isValid())
            handle = db_.newHandle();  // missing or clashing handles get fresh ones
        return db_.idForHandle(handle);
    }

    void tables()
    {
        SymbolTable* table = nullptr;
        std::string_view name;
        while (nextInSection(name)) {
            DxfRecord r = record(tags_);
            if (name == "TABLE") {
                auto t = std::make_unique<SymbolTable>(tableKind(r.utf8(2)));
                table = t.get();
                db_.placeReadObject(idOf(r), std::move(t), ObjectId());
            } else if (name == "ENDTAB") {
                table = nullptr;
                db_.bindStandardIds();  // later tables look names up in this one
            } else if (table) {
                if (auto obj = makeRecord(name)) {
                    obj->readDxf(r);
                    ObjectId id = idOf(r, name == "DIMSTYLE" ? 105 : 5);
                    db_.placeReadObject(id, std::move(obj), table->id());
                    table->records_.push_back(id);
                }
            }
        }
    }

    // Reads the entity in tags_ and the sub-records that follow it.
    void readEntity(std::string_view name, BlockTableRecord* owner)
    {
        DxfRecord r = record(tags_);
        std::unique_ptr<Entity> entity = makeEntity(name, r);
        if (!entity || name == "ATTRIB") {
            skipSubRecords();
            return;
        }
        entity->readDxf(r);
        if (!owner) {
            bool paper = r.integer(67, 0) == 1;
            owner = const_cast<BlockTableRecord*>(
                dynamic_cast<const BlockTableRecord*>(db_.peek(paper ? paperSpace_ : modelSpace_)));
            if (!owner) {
                skipSubRecords();
                return;
            }
        }
        ObjectId id = idOf(r);
        Entity* raw = entity.get();
        db_.placeReadObject(id, std::move(entity), owner->id());
        owner->entities_.push_back(id);
        std::string_view sub;
        if (auto* ref = dynamic_cast<BlockReference*>(raw)) {
            while (in_.peekName() == "ATTRIB" && in_.next(sub, subTags_)) {
                DxfRecord ar = record(subTags_);
                auto attr = std::make_unique<Attribute>();
                attr->readDxf(ar);
                ObjectId aid = idOf(ar);
                db_.placeReadObject(aid, std::move(attr), id);
                ref->attributes_.push_back(aid);
            }
            if (in_.peekName() == "SEQEND" && in_.next(sub, subTags_))
                ref->seqendHandle_ = idOf(record(subTags_)).handle();
        } else if (auto* p = dynamic_cast<VertexPolyline*>(raw)) {
            while (in_.peekName() == "VERTEX" && in_.next(sub, subTags_)) {
                DxfRecord vr = record(subTags_);
                int flags = int(vr.integer(70, 0));
                p->subHandles_.push_back(idOf(vr).handle());
                if ((flags & 128) && !(flags & 64)) {
                    PolyfaceFace f{int(vr.integer(71, 0)), int(vr.integer(72, 0)), int(vr.integer(73, 0)),
                                   int(vr.integer(74, 0))};
                    p->faces_.push_back(f);
                } else {
                    MeshVertex v;
                    v.point = vr.point(10);
                    v.startWidth = vr.real(40, 0.0);
                    v.endWidth = vr.real(41, 0.0);
                    v.bulge = vr.real(42, 0.0);
                    p->vertices_.push_back(v);
                }
            }
            if (in_.peekName() == "SEQEND" && in_.next(sub, subTags_))
                p->subHandles_.push_back(idOf(record(subTags_)).handle());
        }
    }

    void skipSubRecords()
    {
        std::string_view sub;
        while ((in_.peekName() == "ATTRIB" || in_.peekName() == "VERTEX") && in_.next(sub, subTags_)) {
        }
        if (in_.peekName() == "SEQEND")
            in_.next(sub, subTags_);
    }

    void bindSpaces()
    {
        db_.bindStandardIds();
        modelSpace_ = db_.modelSpace();
        paperSpace_ = db_.paperSpace();
    }

    void blocks()
    {
        bindSpaces();
        BlockTableRecord* current = nullptr;
        std::string_view name;
        while (nextInSection(name)) {
            DxfRecord r = record(tags_);
            if (name == "BLOCK") {
                ObjectId btr = r.reference(330);
                if (!dynamic_cast<const BlockTableRecord*>(db_.peek(btr)))
                    btr = r.blockByName(2);
                current = const_cast<BlockTableRecord*>(dynamic_cast<const BlockTableRecord*>(db_.peek(btr)));
                if (current) {
                    current->beginHandle_ = DxfRecord::toHandle(r.utf8(5));
                    current->blockFlags_ = int(r.integer(70, 0)) & (1 | 4 | 8);
                    current->origin_ = r.point(10);
                    current->xrefPath_ = r.text(1);
                    current->description_ = r.text(4);
                }
            } else if (name == "ENDBLK") {
                if (current)
                    current->endHandle_ = DxfRecord::toHandle(r.utf8(5));
                current = nullptr;
            } else if (current) {
                readEntity(name, current);
            }
        }
    }

    void entities()
    {
        bindSpaces();
        std::string_view name;
        while (nextInSection(name))
            readEntity(name, nullptr);
    }

    void objects()
    {
        bool first = true;
        std::string_view name;
        while (nextInSection(name)) {
            DxfRecord r = record(tags_);
            if (auto obj = makeObject(name)) {
                obj->readDxf(r);
                ObjectId owner = obj->ownerId();
                ObjectId id = idOf(r);
                if (first && name == "DICTIONARY")
                    db_.namedObjects_ = id;
                db_.placeReadObject(id, std::move(obj), owner);
            }
            first = false;
        }
    }

    // Current layer and styles, as soon as the tables are known (entities fall back to them).
    void bindCurrentRecords()
    {
        db_.bindStandardIds();
        auto tableFind = [&](ObjectId table, const std::wstring& name) {
            auto* t = dynamic_cast<const SymbolTable*>(db_.peek(table));
            return t && !name.empty() ? t->find(name) : ObjectId();
        };
        db_.currentLayer_ = tableFind(db_.layerTable(), headerText("$CLAYER", 8));
        if (db_.currentLayer_.isNull())
            db_.currentLayer_ = db_.layerZero();
        db_.currentTextStyle_ = tableFind(db_.textStyleTable(), headerText("$TEXTSTYLE", 7));
        if (db_.currentTextStyle_.isNull())
            db_.currentTextStyle_ = tableFind(db_.textStyleTable(), L"Standard");
        db_.currentDimStyle_ = tableFind(db_.dimStyleTable(), headerText("$DIMSTYLE", 2));
        if (db_.currentDimStyle_.isNull())
            db_.currentDimStyle_ = tableFind(db_.dimStyleTable(), L"Standard");
    }

    const DxfTag* headerTag(const char* var) const
    {
        for (std::size_t i = 0; i + 1 < header_.size(); ++i)
            if (header_[i].code == 9 && header_[i].value == var)
                return header_.data() + i + 1;
        return nullptr;
    }
    std::wstring headerText(const char* var, int code) const
    {
        const DxfTag* t = headerTag(var);
        return t && t->code == code ? DxfRecord::decodeText(t->value) : std::wstring();
    }
    Point3d headerPoint(const char* var, const Point3d& fallback) const
    {
        const DxfTag* t = headerTag(var);
        return t && t->code == 10 ? DxfRecord::pointAt(t, header_.data() + header_.size()) : fallback;
    }

    void finish()
    {
        // Applications the stand-in writes on its own.
        if (auto* apps = const_cast<SymbolTable*>(dynamic_cast<const SymbolTable*>(db_.peek(db_.regAppTable())))) {
            for (const wchar_t* app : {L"ACAD", L"AcAecLayerStandard", L"AcadAnnotative", L"VX_CAD"}) {
                if (apps->has(app))
                    continue;
                auto rec = std::make_unique<RegAppRecord>(app);
                ObjectId id;
                Object* raw = rec.get();
                db_.addObject(std::move(rec), apps->id(), &id);
                raw->close();
                apps->records_.push_back(id);
            }
        }
        if (auto* d = dynamic_cast<const Dictionary*>(db_.peek(db_.multileaderStyleDictionary()))) {
            std::wstring name = headerText("$CMLEADERSTYLE", 2);
            db_.currentMleaderStyle_ = d->get(name.empty() ? L"Standard" : name);
        }
        if (auto* d = dynamic_cast<const Dictionary*>(db_.peek(db_.scaleListDictionary()))) {
            std::wstring name = headerText("$CANNOSCALE", 1);
            for (const auto& [key, id] : d->entries())
                if (auto* s = dynamic_cast<const AnnotationScale*>(db_.peek(id)); s && (s->name() == name || name.empty())) {
                    db_.currentScale_ = id;
                    break;
                }
        }
        if (const DxfTag* t = headerTag("$INSUNITS"))
            db_.insUnits_ = int(DxfRecord::toInteger(t->value));
        if (const DxfTag* t = headerTag("$TILEMODE"))
            db_.tileMode_ = DxfRecord::toInteger(t->value) != 0;
        if (const DxfTag* t = headerTag("$MIRRTEXT"))
            db_.mirrText_ = DxfRecord::toInteger(t->value) != 0;
        if (const DxfTag* t = headerTag("$LTSCALE"))
            db_.ltScale_ = DxfRecord::toReal(t->value);
        db_.modelUcs_ = {headerPoint("$UCSORG", Point3d()), headerPoint("$UCSXDIR", Point3d(1, 0, 0)).asVector(),
                         headerPoint("$UCSYDIR", Point3d(0, 1, 0)).asVector()};
        db_.paperUcs_ = {headerPoint("$PUCSORG", Point3d()), headerPoint("$PUCSXDIR", Point3d(1, 0, 0)).asVector(),
                         headerPoint("$PUCSYDIR", Point3d(0, 1, 0)).asVector()};
        std::wstring guid = headerText("$FINGERPRINTGUID", 2);
        if (!guid.empty())
            db_.fingerprintGuid_ = guid;
        if (const DxfTag* t = headerTag("$HANDSEED")) {
            Handle seed = DxfRecord::toHandle(t->value);
            if (seed > db_.nextHandle_)
                db_.nextHandle_ = seed;
        }
    }

    Database& db_;
    DxfRecordStream in_;
    std::vector<DxfTag> tags_, subTags_, header_;
    ObjectId modelSpace_, paperSpace_;
};

namespace {

// A record of one database read into another through the file form, with handles
// translated by the map.
template <class Make>
auto copyThroughFile(const Database& source, const Object& object, Database& target, const HandleMap& map, Make make)
{
    DxfOut out(&source);
    object.writeDxf(out);
    std::vector<DxfTag> tags;
    splitDxfTags(out.buffer(), tags, nullptr);
    DxfRecord r(&target, tags.data() + 1, tags.data() + tags.size(), &map);
    auto copy = make(tags[0].value, r);
    if (copy)
        copy->readDxf(r);
    return copy;
}

} // namespace

Status DxfReader::insertAsBlock(Database& target, const std::wstring& blockName, const Database& source, ObjectId* blockId)
{
    auto* blocks = dynamic_cast<const SymbolTable*>(target.peek(target.blockTable()));
    if (!blocks)
        return Status::NotInDatabase;
    if (!isValidSymbolName(blockName) || blockName.empty())
        return Status::InvalidSymbolName;
    if (blocks->has(blockName))
        return Status::DuplicateRecordName;
    HandleMap map;
    auto table = [&](const Database& db, ObjectId id) { return const_cast<SymbolTable*>(dynamic_cast<const SymbolTable*>(db.peek(id))); };

    // Records the block's content needs: matched by name, copied when missing.
    for (auto [sourceTable, targetTable] :
         {std::pair{source.regAppTable(), target.regAppTable()}, std::pair{source.textStyleTable(), target.textStyleTable()},
          std::pair{source.linetypeTable(), target.linetypeTable()}, std::pair{source.layerTable(), target.layerTable()},
          std::pair{source.dimStyleTable(), target.dimStyleTable()}}) {
        SymbolTable* from = table(source, sourceTable);
        SymbolTable* to = table(target, targetTable);
        for (ObjectId id : from->records()) {
            auto* rec = static_cast<const SymbolTableRecord*>(source.peek(id));
            ObjectId existing = rec->name().empty() ? ObjectId() : to->find(rec->name());
            if (!existing.isNull()) {
                map[id.handle()] = existing;
                continue;
            }
            auto copy = copyThroughFile(source, *rec, target, map, [](std::string_view n, const DxfRecord&) { return makeRecord(n); });
            if (!copy)
                continue;
            ObjectId newId;
            if (target.addObject(std::move(copy), to->id(), &newId) != Status::Success)
                continue;
            to->records_.push_back(newId);
            const_cast<Object*>(target.peek(newId))->close();
            map[id.handle()] = newId;
        }
    }

    // Blocks: the source's model space becomes the new block; its other blocks come along
    // when the target lacks them (anonymous ones under fresh names).
    SymbolTable* toBlocks = table(target, target.blockTable());
    std::vector<std::pair<const BlockTableRecord*, BlockTableRecord*>> pairs;
    auto newBlock = [&](const std::wstring& name, const BlockTableRecord* from) -> BlockTableRecord* {
        auto rec = std::make_unique<BlockTableRecord>(name);
        BlockTableRecord* raw = rec.get();
        ObjectId id;
        if (target.addObject(std::move(rec), toBlocks->id(), &id) != Status::Success)
            return nullptr;
        raw->close();
        raw->beginHandle_ = target.newHandle();
        raw->endHandle_ = target.newHandle();
        toBlocks->records_.push_back(id);
        map[from->handle()] = id;
        pairs.emplace_back(from, raw);
        return raw;
    };
    auto* sourceModel = static_cast<const BlockTableRecord*>(source.peek(source.modelSpace()));
    BlockTableRecord* created = newBlock(blockName, sourceModel);
    if (!created)
        return Status::InvalidInput;
    created->dynamicProperties_ = sourceModel->dynamicProperties_;
    created->annotative_ = sourceModel->annotative_;
    for (ObjectId id : table(source, source.blockTable())->records()) {
        auto* b = static_cast<const BlockTableRecord*>(source.peek(id));
        if (b->isModelSpace() || b->isPaperSpace())
            continue;
        ObjectId existing = b->isAnonymous() ? ObjectId() : toBlocks->find(b->name());
        if (!existing.isNull()) {
            map[id.handle()] = existing;
            continue;
        }
        std::wstring name = b->name();
        if (b->isAnonymous()) {
            std::wstring prefix = name.substr(0, 2);
            int n = 1;
            while (toBlocks->has(prefix + std::to_wstring(n)))
                ++n;
            name = prefix + std::to_wstring(n);
        }
        if (BlockTableRecord* nb = newBlock(name, b)) {
            nb->origin_ = b->origin_;
            nb->blockFlags_ = b->blockFlags_;
            nb->description_ = b->description_;
            nb->dynamicProperties_ = b->dynamicProperties_;
            nb->annotative_ = b->annotative_;
        }
    }
    auto mapped = [&](ObjectId id) {
        auto it = map.find(id.handle());
        return it != map.end() ? it->second : ObjectId();
    };
    auto makeEntityFor = [](std::string_view n, const DxfRecord& r) { return makeEntity(n, r); };
    for (auto [from, to] : pairs) {
        for (ObjectId eid : from->entities()) {
            auto* e = static_cast<const Entity*>(source.peek(eid));
            auto copy = copyThroughFile(source, *e, target, map, makeEntityFor);
            if (!copy)
                continue;
            Entity* raw = copy.get();
            if (auto* ref = dynamic_cast<BlockReference*>(raw))
                ref->blockRecord_ = mapped(static_cast<const BlockReference*>(e)->blockRecord_);
            if (auto* dim = dynamic_cast<Dimension*>(raw))
                dim->geometryBlock_ = mapped(static_cast<const Dimension*>(e)->geometryBlock_);
            if (auto* t = dynamic_cast<Table*>(raw))
                t->block_ = mapped(static_cast<const Table*>(e)->block_);
            if (auto* p = dynamic_cast<VertexPolyline*>(raw)) {
                auto* sp = static_cast<const VertexPolyline*>(e);
                p->vertices_ = sp->vertices_;
                p->faces_ = sp->faces_;
            }
            ObjectId newId;
            if (target.addObject(std::move(copy), to->id(), &newId) != Status::Success)
                continue;
            to->entities_.push_back(newId);
            raw->close();
            if (auto* ref = dynamic_cast<BlockReference*>(raw)) {
                for (ObjectId aid : static_cast<const BlockReference*>(e)->attributes()) {
                    auto attr = copyThroughFile(source, *source.peek(aid), target, map, makeEntityFor);
                    if (!attr)
                        continue;
                    Entity* rawAttr = attr.get();
                    ObjectId newAttr;
                    if (target.addObject(std::move(attr), newId, &newAttr) == Status::Success) {
                        ref->attributes_.push_back(newAttr);
                        rawAttr->close();
                    }
                }
                if (!ref->attributes_.empty())
                    ref->seqendHandle_ = target.newHandle();
            }
        }
    }
    if (blockId)
        *blockId = created->id();
    return Status::Success;
}

Status insertAsBlock(Database& target, const std::wstring& blockName, const Database& source, ObjectId* blockId)
{
    return DxfReader::insertAsBlock(target, blockName, source, blockId);
}

Status insertBlockFromFile(Database& target, const std::wstring& blockName, const std::filesystem::path& file,
                           ObjectId* blockId)
{
    std::unique_ptr<Database> side;
    if (Status s = readDrawing(file, side); s != Status::Success)
        return s;
    return insertAsBlock(target, blockName, *side, blockId);
}

Status readDrawingFromString(const std::string& text, std::unique_ptr<Database>& db, std::string* error)
{
    auto fresh = std::make_unique<Database>();
    Status s = DxfReader(*fresh, text).run(error);
    if (s == Status::Success)
        db = std::move(fresh);
    return s;
}

Status readDrawing(const std::filesystem::path& file, std::unique_ptr<Database>& db, std::string* error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (error)
            *error = "no such file";
        return Status::FileNotFound;
    }
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        if (error)
            *error = "cannot open the file";
        return Status::FileAccessError;
    }
    std::string text;
    f.seekg(0, std::ios::end);
    text.resize(std::size_t(f.tellg()));
    f.seekg(0);
    f.read(text.data(), std::streamsize(text.size()));
    if (!f) {
        if (error)
            *error = "cannot read the file";
        return Status::FileAccessError;
    }
    return readDrawingFromString(text, db, error);
}

} // namespace cad
