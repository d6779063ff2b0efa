// Reads a DXF drawing into a database, and copies drawings into others as blocks.
#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/DrawingStream.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/InParts.h"
#include "cad/ObjectArena.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "os/Czech.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <istream>
#include <new>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <vector>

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

// The table of that name; false for a name the format does not know.
bool tableKind(std::string_view name, TableKind& kind)
{
    static const std::pair<std::string_view, TableKind> kTables[] = {
        {"VPORT", TableKind::Viewport}, {"LTYPE", TableKind::Linetype}, {"LAYER", TableKind::Layer},
        {"STYLE", TableKind::TextStyle}, {"VIEW", TableKind::View},     {"UCS", TableKind::Ucs},
        {"APPID", TableKind::RegApp},    {"DIMSTYLE", TableKind::DimStyle}, {"BLOCK_RECORD", TableKind::Block}};
    for (auto [n, k] : kTables)
        if (n == name) {
            kind = k;
            return true;
        }
    return false;
}

// Names that frame the file's sections, tables and blocks: never a record to keep.
bool isStructural(std::string_view name)
{
    for (std::string_view s : {"SECTION", "ENDSEC", "TABLE", "ENDTAB", "BLOCK", "ENDBLK", "CLASS", "EOF"})
        if (name == s)
            return true;
    return false;
}

// A kind name that can be written back as it was read: not empty, no blanks or control
// characters (the name is written as a C string).
bool writableName(std::string_view name)
{
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7F; });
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
                flags = DxfRecord::toInteger<int>(*t);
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
    if (name == "ACAD_TABLE") return std::make_unique<Table>();
    if (name == "MULTILEADER") return std::make_unique<Multileader>();
    // Kinds the database does not model are kept as read, when the record carries the
    // subclass markers that let them be written again (not so in release 12 files).
    bool markers = r.has(100);
    if (name == "DIMENSION") {
        // The database models the linear (rotated) dimension; the other kinds stay as read.
        if ((r.subclass("AcDbDimension").integer(70, 0) & 7) == 0)
            return std::make_unique<Dimension>();
        return markers ? std::make_unique<OpaqueEntity>(std::string(name)) : nullptr;
    }
    TableKind table;
    if (name == "VERTEX" || name == "SEQEND" || name == "ATTRIB" || isStructural(name) || tableKind(name, table))
        return nullptr;  // sub-records and table records out of place
    return markers && writableName(name) ? std::make_unique<OpaqueEntity>(std::string(name)) : nullptr;
}

std::unique_ptr<Object> makeObject(std::string_view name)
{
    if (name == "DICTIONARY") return std::make_unique<Dictionary>();
    if (name == "XRECORD") return std::make_unique<Xrecord>();
    if (name == "LAYOUT") return std::make_unique<Layout>();
    if (name == "SCALE") return std::make_unique<AnnotationScale>();
    if (name == "MLEADERSTYLE") return std::make_unique<MultileaderStyle>();
    if (name == "TABLESTYLE") return std::make_unique<TableStyle>();
    TableKind table;
    if (!writableName(name) || isStructural(name) || tableKind(name, table))
        return nullptr;  // table records out of place too
    return std::make_unique<OpaqueObject>(std::string(name));
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || (extra == 1 && b < 0xC2))
            return false;
        for (int k = 1; k <= extra; ++k)
            if (i + k >= n || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

// The release and code page a file's header names ($ACADVER, $DWGCODEPAGE).
void headerEncoding(DxfTagReader& tags, std::string& version, std::string& codePage)
{
    std::string_view variable;
    std::string variableText;
    DxfTag t;
    while (tags.next(t)) {
        if (t.code == 0 && t.value != "SECTION")
            break;  // the header is the first section; nothing past it is needed
        if (t.code == 9)
            variable = variableText.assign(t.value);
        else if (variable == "$ACADVER" && t.code == 1)
            version.assign(t.value);
        else if (variable == "$DWGCODEPAGE" && t.code == 3)
            codePage.assign(t.value);
    }
}

// Text of releases before 2007 may be in a code page rather than UTF-8.
bool mayNeedConverting(const std::string& version)
{
    return !version.empty() && version < "AC1021";
}

// Files of releases before 2007 hold their text in the code page their header names
// ($DWGCODEPAGE, "ANSI_1250"); such text becomes UTF-8 here. Text that already is UTF-8
// (as some writers put in any release) stays as it is.
std::string_view asUtf8(std::string_view raw, std::string& storage)
{
    std::string version, codePage;
    {
        DxfTagReader tags(raw);
        headerEncoding(tags, version, codePage);
    }
    if (!mayNeedConverting(version) || raw.size() > std::size_t(INT32_MAX))
        return raw;
    bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || isValidUtf8(raw))
        return raw;
    std::string number = "1252";  // the format's default code page
    if (codePage.size() > 5 && (codePage.substr(0, 5) == "ANSI_" || codePage.substr(0, 5) == "ansi_"))
        number = codePage.substr(5);
    for (const std::string& name : {"windows-" + number, "cp" + number}) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t n = ucnv_convert("UTF-8", name.c_str(), nullptr, 0, raw.data(), int32_t(raw.size()), &err);
        if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err))
            continue;
        storage.assign(std::size_t(n), '\0');
        err = U_ZERO_ERROR;
        ucnv_convert("UTF-8", name.c_str(), storage.data(), n, raw.data(), int32_t(raw.size()), &err);
        if (U_SUCCESS(err))
            return storage;
    }
    return raw;
}

} // namespace

// Reads one record at a time ("0 NAME" and the tags up to the next 0), so a large
// drawing never holds all its tags at once.
class DxfRecordStream {
public:
    explicit DxfRecordStream(std::string_view text) : in_(text) {}
    DxfRecordStream(std::istream& stream, std::size_t chunkBytes) : in_(stream, chunkBytes) {}

    // The next record; false at the end of the text or after a malformed tag. The values of
    // the record's tags (and its name) stay valid until the next call of next().
    bool next(std::string_view& name, std::vector<DxfTag>& tags)
    {
        tags.clear();
        in_.keepFrom(pending_ ? pendingTag_.value.data() : nullptr);
        if (!pending_ && !in_.next(pendingTag_))
            return false;
        pending_ = false;
        if (pendingTag_.code != 0) {
            bad_ = true;
            return false;
        }
        name = pendingTag_.value;
        recordLine_ = pendingTag_.line;
        if (in_.readUpToZero(tags, pendingTag_)) {
            pending_ = true;
            return true;
        }
        return !bad();
    }
    // The name of the record that follows (empty at the end).
    std::string_view peekName()
    {
        if (!pending_) {
            if (!in_.next(pendingTag_))
                return {};
            pending_ = true;
        }
        return pendingTag_.code == 0 ? pendingTag_.value : std::string_view();
    }
    bool bad() const { return bad_ || in_.bad(); }
    bool readFailed() const { return in_.readFailed(); }
    std::size_t line() const { return in_.line(); }
    // Line of the name of the record next() gave last.
    std::size_t recordLine() const { return recordLine_; }

private:
    DxfTagReader in_;
    std::size_t recordLine_ = 0;
    DxfTag pendingTag_{0, {}};
    bool pending_ = false;
    bool bad_ = false;
};

class DxfReader {
public:
    static Status insertAsBlock(Database& target, const std::wstring& blockName, const Database& source, ObjectId* blockId);
    static Status copyAsBlock(Database& target, const std::wstring& blockName, const Database& source,
                              const BlockTableRecord& sourceModelSpace, ObjectId* blockId);

    DxfReader(Database& db, std::string_view text) : db_(db), text_(text), in_(text) {}
    // Reads the stream; reopen gives the file's bytes from the start again (for the rare
    // second look over it).
    DxfReader(Database& db, std::istream& stream, std::function<std::unique_ptr<std::istream>()> reopen,
              std::size_t chunkBytes)
        : db_(db), reopen_(std::move(reopen)), chunkBytes_(chunkBytes), in_(stream, chunkBytes)
    {
    }
    // Whether the stream (or its second reading) failed to give its bytes.
    bool readFailed() const { return in_.readFailed() || rereadFailed_; }

    // Never throws: a value or structure the reader cannot take ends the read with
    // BadDrawingFile and a message naming the line.
    Status run(std::string* error)
    {
        try {
            return read(error);
        } catch (const DxfReadError& e) {
            if (error)
                *error = e.describe();
            return Status::BadDrawingFile;
        }
    }

private:
    Status read(std::string* error)
    {
        db_.clearForReading();
        if (!db_.arena_)
            db_.arena_ = std::make_unique<detail::ObjectArena>();
        detail::ObjectArena::Scope arenaScope(db_.arena_.get());
        bool sawSection = false, sawEnd = false;
        std::string section;
        std::string_view name;
        while (in_.next(name, tags_)) {
            if (name == "EOF") {
                sawEnd = true;
                break;
            }
            if (name != "SECTION" || tags_.empty() || tags_[0].code != 2) {
                if (error)
                    *error = "u řádku " + std::to_string(in_.line()) + " se čeká sekce výkresu";
                return Status::BadDrawingFile;
            }
            sawSection = true;
            section.assign(tags_[0].value);
            if (section == "HEADER")
                header();
            else if (section == "CLASSES")
                classes();
            else if (section == "TABLES")
                tables(), bindCurrentRecords();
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
                *error = "chybný kód skupiny u řádku " + std::to_string(in_.line());
            return Status::BadDrawingFile;
        }
        if (!sawSection) {
            if (error)
                *error = "soubor neobsahuje žádné sekce výkresu";
            return Status::BadDrawingFile;
        }
        // A file that ends inside a section was cut short: what came after is lost, and a
        // drawing opened from the rest would lose it for good when saved.
        if (cutShort_) {
            if (error)
                *error = "soubor končí na řádku " + std::to_string(in_.line() + 1) + " uprostřed sekce " + section +
                         " (chybí ENDSEC), výkres není celý";
            return Status::BadDrawingFile;
        }
        // Whole sections without the end marker are as cut short: the sections that followed
        // (a drawing's entities, its objects) would be lost without a word.
        if (!sawEnd) {
            if (error)
                *error = "soubor končí na řádku " + std::to_string(in_.line() + 1) + " za sekcí " + section +
                         " (chybí EOF), výkres není celý";
            return Status::BadDrawingFile;
        }
        finish();
        // Last, after every repair: what the database keeps must hold together.
        return db_.checkAfterRead(error);
    }

    // The next record of the section into tags_; false at ENDSEC or the end (the file then
    // ends before its section does).
    bool nextInSection(std::string_view& name)
    {
        if (!in_.next(name, tags_)) {
            cutShort_ = true;
            return false;
        }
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
        // The variables are looked up to the end of the read: their values are kept apart
        // from the text, which goes as it is read.
        std::size_t bytes = 0;
        for (std::size_t i = 1; i < tags_.size(); ++i)
            bytes += tags_[i].value.size();
        headerText_.clear();
        headerText_.reserve(bytes);
        for (std::size_t i = 1; i < tags_.size(); ++i)
            headerText_.append(tags_[i].value);
        header_.assign(tags_.begin() + 1, tags_.end());
        std::size_t at = 0;
        for (DxfTag& t : header_) {
            t.value = std::string_view(headerText_).substr(at, t.value.size());
            at += t.value.size();
        }
        std::wstring version = headerText("$ACADVER", 1);
        beforeRelease2000_ = !version.empty() && version < L"AC1015";
        if (const DxfTag* t = headerTag("$HANDSEED"))
            handleSeed_ = DxfRecord::toHandle(*t);
        // The handle index takes the file's handles without moving as it grows; only what
        // is used of the room is touched.
        if (handleSeed_ > db_.denseHandles_.capacity() && handleSeed_ <= (Handle(1) << 24))
            db_.denseHandles_.reserve(std::size_t(handleSeed_));
        skipSection();
    }

    // Header variables the database does not hold travel on unchanged (files of release
    // 2000 and later; the variables of older releases mean nothing to release 2007).
    void keepHeaderExtras()
    {
        if (beforeRelease2000_)
            return;
        static const char* const kOwn[] = {
            "$ACADVER",  "$ACADMAINTVER", "$DWGCODEPAGE", "$LTSCALE",       "$MIRRTEXT",        "$TILEMODE",
            "$CLAYER",   "$TEXTSTYLE",    "$DIMSTYLE",    "$CMLEADERSTYLE", "$INSUNITS",        "$UCSORG",
            "$UCSXDIR",  "$UCSYDIR",      "$PUCSORG",     "$PUCSXDIR",      "$PUCSYDIR",        "$HANDSEED",
            "$FINGERPRINTGUID", "$CANNOSCALE"};
        DxfRecord all = record(header_);
        bool keep = false;
        for (const DxfTag& t : header_) {
            if (t.code == 9)
                keep = std::none_of(std::begin(kOwn), std::end(kOwn), [&](const char* v) { return t.value == v; });
            if (keep)
                db_.headerExtras_.push_back(readRawTag(all, t));
        }
    }

    // Classes of the file, kept for the objects of kinds the database does not model.
    void classes()
    {
        std::string_view name;
        while (nextInSection(name)) {
            if (name != "CLASS")
                continue;
            DxfRecord r = record(tags_);
            Database::DxfClass c{r.utf8(1), r.utf8(2), r.utf8(3), r.integer(90, 0), r.integer(281, 0) != 0};
            if (!c.dxfName.empty())
                db_.classes_.push_back(std::move(c));
        }
    }

    DxfRecord record(const std::vector<DxfTag>& tags) const
    {
        return DxfRecord(&db_, tags.data(), tags.data() + tags.size());
    }

    // Handles handed out while the file is read must not take one that a later record of
    // the file carries: the first time one is needed, the file's handles are counted.
    void needFreshHandles()
    {
        if (handlesReserved_)
            return;
        handlesReserved_ = true;
        Handle highest = handleSeed_ > 0 ? handleSeed_ - 1 : 0;
        std::unique_ptr<std::istream> again;
        if (reopen_) {
            again = reopen_();
            if (!again || !*again) {
                rereadFailed_ = true;
                throw DxfReadError(0, "soubor nelze číst");
            }
        }
        std::optional<DxfTagReader> all;
        if (again)
            all.emplace(*again, chunkBytes_);
        else
            all.emplace(text_);
        DxfTag t;
        Handle h = 0;
        while (all->next(t))  // 5 is no handle in some records (a release 12 DIMSTYLE's DIMBLK)
            if ((t.code == 5 || t.code == 105) && DxfRecord::parseHandle(t.value, h))
                highest = std::max(highest, h);
        if (all->readFailed()) {
            rereadFailed_ = true;
            throw DxfReadError(0, "soubor nelze číst");
        }
        seeHandle(highest);
    }

    // A handle of the file: fresh ones are handed out above it.
    void seeHandle(Handle h)
    {
        if (h >= db_.nextHandle_ && h < std::numeric_limits<Handle>::max())
            db_.nextHandle_ = h + 1;
    }

    ObjectId idOf(const DxfRecord& r, int code = 5)
    {
        const DxfTag* h = r.find(code);
        Handle handle = h ? DxfRecord::toHandle(*h) : 0;
        // Missing handles, and ones an object or a sub-record already has, get fresh ones.
        if (handle == 0 || db_.idFromHandle(handle).isValid() || subRecordHandles_.contains(handle)) {
            needFreshHandles();
            handle = db_.newHandle();
        }
        return db_.idForHandle(handle);
    }

    // The handle of a sub-record (block begin and end, vertex, end of sequence). Sub-records
    // are no objects, but their handles are taken all the same: no object gets one of them.
    Handle subHandle(const DxfRecord& r)
    {
        const DxfTag* t = r.find(5);
        Handle h = t ? DxfRecord::toHandle(*t) : 0;
        if (h != 0 && !db_.idFromHandle(h).isValid() && subRecordHandles_.insert(h)) {
            seeHandle(h);
            return h;
        }
        return 0;  // given by fillMissingSubHandles
    }

    // Block begin and end and end-of-sequence records that the file did not hold, or whose
    // handle was missing or taken, get fresh ones before anything is written: the handle
    // seed of a written file must lie above every handle in it.
    void fillMissingSubHandles()
    {
        auto fresh = [this](Handle& h) {
            if (h == 0) {
                needFreshHandles();
                h = db_.newHandle();
            }
        };
        // Exact class tests first: most objects are none of these, and a cast would walk
        // their class tree to say so.
        enum class Lacks { Nothing, BlockEnds, Seqend, SubRecords };
        auto lacks = [](const Object* o) {
            if (isExactly<BlockTableRecord>(o)) {
                auto* b = static_cast<const BlockTableRecord*>(o);
                return b->beginHandle_ == 0 || b->endHandle_ == 0 ? Lacks::BlockEnds : Lacks::Nothing;
            }
            if (isExactly<BlockReference>(o)) {
                auto* ref = static_cast<const BlockReference*>(o);
                return !ref->attributes_.empty() && ref->seqendHandle_ == 0 ? Lacks::Seqend : Lacks::Nothing;
            }
            auto* p = std::string_view(o->dxfName()) == "POLYLINE" ? dynamic_cast<const VertexPolyline*>(o) : nullptr;
            return p && p->subHandles_.size() < p->vertices_.size() + p->faces_.size() + 1 ? Lacks::SubRecords
                                                                                          : Lacks::Nothing;
        };
        // Those that lack handles are found in parts; the handles are then handed out here
        // in the order of the objects, as one pass would.
        const std::size_t count = db_.slots_.size();
        const std::size_t parts = detail::partsFor(count);
        std::vector<std::vector<std::size_t>> found(parts);
        detail::runParts(parts, [&](std::size_t k) {
            const auto [from, to] = detail::partRange(count, parts, k);
            for (std::size_t i = from; i < to; ++i)
                if (const Object* o = db_.slots_.at(i).object.get(); o && lacks(o) != Lacks::Nothing)
                    found[k].push_back(i);
        });
        for (const std::vector<std::size_t>& part : found)
            for (std::size_t i : part) {
                Object* o = db_.slots_.at(i).object.get();
                switch (lacks(o)) {
                case Lacks::BlockEnds:
                    fresh(static_cast<BlockTableRecord*>(o)->beginHandle_);
                    fresh(static_cast<BlockTableRecord*>(o)->endHandle_);
                    break;
                case Lacks::Seqend:
                    fresh(static_cast<BlockReference*>(o)->seqendHandle_);
                    break;
                case Lacks::SubRecords:
                    needFreshHandles();
                    dynamic_cast<VertexPolyline*>(o)->ensureSubHandles();
                    break;
                case Lacks::Nothing:
                    break;
                }
            }
    }

    void tables()
    {
        SymbolTable* table = nullptr;
        std::string_view name;
        while (nextInSection(name)) {
            DxfRecord r = record(tags_);
            if (name == "TABLE") {
                TableKind kind;
                table = nullptr;
                if (!tableKind(r.utf8(2), kind))
                    continue;  // a table of no known kind: its records are skipped
                if (auto it = tablesRead_.find(kind); it != tablesRead_.end()) {
                    table = it->second;  // a second table of a kind adds to the first
                    continue;
                }
                // The repair made the table already (the file's entities came first): the
                // records join it, so the drawing keeps one table of the kind.
                if (auto* made = const_cast<SymbolTable*>(dynamic_cast<const SymbolTable*>(db_.peek(db_.table(kind))))) {
                    table = made;
                    tablesRead_[kind] = made;
                    continue;
                }
                auto t = std::make_unique<SymbolTable>(kind);
                table = t.get();
                tablesRead_[kind] = table;
                db_.placeReadObject(idOf(r), std::move(t), ObjectId());
            } else if (name == "ENDTAB") {
                table = nullptr;
                db_.bindStandardIds();  // later tables look names up in this one
            } else if (table) {
                if (auto obj = makeRecord(name)) {
                    if (static_cast<const SymbolTableRecord&>(*obj).tableKind() != table->kind())
                        throw DxfReadError(in_.recordLine(), "záznam " + std::string(name) + " v tabulce " +
                                                                 table->tableName());
                    obj->readDxf(r);
                    renameIfTaken(*table, static_cast<SymbolTableRecord&>(*obj));
                    ObjectId id = idOf(r, name == "DIMSTYLE" ? 105 : 5);
                    if (auto* layer = dynamic_cast<LayerRecord*>(obj.get()); layer && layer->linetype().isNull()) {
                        const DxfTag* lt = r.find(6);
                        layersWithoutLinetype_.emplace_back(id, lt ? std::string(lt->value) : std::string());
                    }
                    db_.placeReadObject(id, std::move(obj), table->id());
                    table->records_.push_back(id);
                }
            }
        }
        // Layers read before the linetype table name their linetypes now; those whose
        // linetype the file lacks take Continuous, made now when the file lacks it too.
        db_.bindStandardIds();
        if (!layersWithoutLinetype_.empty() && db_.continuousLinetype().isNull()) {
            needFreshHandles();
            db_.addMissingStandardRecords();
            db_.bindStandardIds();
        }
        auto* linetypes = dynamic_cast<const SymbolTable*>(db_.peek(db_.linetypeTable()));
        for (const auto& [id, name] : layersWithoutLinetype_) {
            ObjectId linetype = linetypes && !name.empty() ? linetypes->find(DxfRecord::decodeText(name)) : ObjectId();
            if (linetype.isNull())
                linetype = db_.continuousLinetype();
            LayerRecord* layer = nullptr;
            if (!linetype.isNull() && db_.open(id, OpenMode::Write, layer) == Status::Success) {
                layer->setLinetype(linetype);
                layer->close();
            }
        }
        layersWithoutLinetype_.clear();
    }

    // A record whose name the table has already (a damaged file repeats it, or a table
    // comes after entities that made its standard records) is kept under a free name
    // "NAME (2)", "NAME (3)", ...: names stay unique, so every reference by name finds the
    // record it found when read. Unnamed records (shape-file styles) may repeat.
    void renameIfTaken(const SymbolTable& table, SymbolTableRecord& record)
    {
        if (record.name_.empty() || table.find(record.name_).isNull())
            return;
        std::wstring key;
        for (wchar_t c : record.name_)
            key += os::cz::toUpper(c);
        int& n = nextSuffix_.try_emplace(std::pair(table.kind(), key), 2).first->second;
        std::wstring name;
        do
            name = record.name_ + L" (" + std::to_wstring(n++) + L")";
        while (!table.find(name).isNull());
        record.name_ = std::move(name);
    }

    // The layer an entity of the file names, made when the LAYER table lacks it (as
    // other readers do; the entity would else fall to layer 0).
    // `common` is the record's AcDbEntity part.
    void ensureLayer(Entity& entity, const DxfRecord& common)
    {
        if (!entity.layer_.isNull() && entity.layer_ != db_.layerZero())
            return;
        const DxfTag* t = common.find(8);
        if (!t || t->value == "0")
            return;  // most entities lie on layer 0: no text made to say so
        std::wstring name = DxfRecord::decodeText(t->value);
        if (name.empty() || name == L"0" || !isValidSymbolName(name))
            return;
        SymbolTable* layers = const_cast<SymbolTable*>(dynamic_cast<const SymbolTable*>(db_.peek(db_.layerTable())));
        if (!layers)
            return;
        ObjectId id = layers->find(name);
        if (id.isNull()) {
            needFreshHandles();
            auto layer = std::make_unique<LayerRecord>(name);
            Object* raw = layer.get();
            if (db_.addObject(std::move(layer), layers->id(), &id) != Status::Success)
                return;
            static_cast<LayerRecord*>(raw)->setLinetype(db_.continuousLinetype());
            raw->close();
            layers->records_.push_back(id);
        }
        entity.layer_ = id;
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
        const DxfRecord common = r.subclass("AcDbEntity");
        ensureLayer(*entity, common);
        if (!owner) {
            bool paper = common.integer(67, 0) == 1;
            // The space of the entity before is mostly this one's: its cast is kept.
            const ObjectId space = paper ? paperSpace_ : modelSpace_;
            const Object* o = db_.peek(space);
            if (o != lastSpaceObject_ || space != lastSpace_) {
                lastSpace_ = space;
                lastSpaceObject_ = o;
                lastSpaceRecord_ = const_cast<BlockTableRecord*>(dynamic_cast<const BlockTableRecord*>(o));
            }
            owner = lastSpaceRecord_;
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
        // The kind by its record name (what made it): most entities are no reference or
        // polyline, and a cast would walk their class tree to say so.
        if (auto* ref = name == "INSERT" ? static_cast<BlockReference*>(raw) : nullptr) {
            // Gathered first, so the reference's list is made once at its size.
            attributeIds_.clear();
            while (in_.peekName() == "ATTRIB" && in_.next(sub, subTags_)) {
                DxfRecord ar = record(subTags_);
                auto attr = std::make_unique<Attribute>();
                attr->readDxf(ar);
                ensureLayer(*attr, ar.subclass("AcDbEntity"));
                ObjectId aid = idOf(ar);
                db_.placeReadObject(aid, std::move(attr), id);
                attributeIds_.push_back(aid);
            }
            ref->attributes_.append(attributeIds_.data(), attributeIds_.data() + attributeIds_.size());
            if (in_.peekName() == "SEQEND" && in_.next(sub, subTags_))
                ref->seqendHandle_ = subHandle(record(subTags_));
        } else if (auto* p = name == "POLYLINE" ? static_cast<VertexPolyline*>(raw) : nullptr) {
            while (in_.peekName() == "VERTEX" && in_.next(sub, subTags_)) {
                DxfRecord vr = record(subTags_);
                int flags = vr.integer<int>(70, 0);
                p->subHandles_.push_back(subHandle(vr));
                if ((flags & 128) && !(flags & 64)) {
                    PolyfaceFace f{};
                    for (int i = 0; i < 4; ++i) {
                        const DxfTag* t = vr.find(71 + i);
                        f[std::size_t(i)] = t ? DxfRecord::toInteger<int>(*t) : 0;
                        // Faces follow the vertices they name.
                        if (t && std::abs(static_cast<long long>(f[std::size_t(i)])) >
                                     static_cast<long long>(p->vertices_.size()))
                            throw DxfReadError(t->line, "roh plochy " + std::to_string(f[std::size_t(i)]) +
                                                            " neukazuje na žádný vrchol sítě");
                    }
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
                p->subHandles_.push_back(subHandle(record(subTags_)));
            fillSubHandles(*p);
            // A mesh is read row by row through its sizes; sizes that disagree with its
            // vertices would send readers outside them.
            if (dynamic_cast<PolygonMesh*>(p) &&
                (p->m_ < 1 || p->n_ < 1 ||
                 std::size_t(p->m_) * std::size_t(p->n_) != p->vertices_.size()))
                throw DxfReadError(tags_.empty() ? 0 : tags_.front().line,
                                   "síť ploch " + std::to_string(p->m_) + " × " + std::to_string(p->n_) +
                                       " nesouhlasí s počtem vrcholů " + std::to_string(p->vertices_.size()));
        }
    }

    // Vertices and the end of sequence whose handles the file did not give (or gave
    // twice) get fresh ones.
    void fillSubHandles(VertexPolyline& p)
    {
        for (Handle& h : p.subHandles_)
            if (h == 0) {
                needFreshHandles();
                h = db_.newHandle();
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

    // Model and paper space, made when the file has no tables for them (a file of its
    // entities alone).
    void bindSpaces()
    {
        db_.bindStandardIds();
        // Entities that name no known text or dimension style take the current one as they
        // are read: it must exist then (an entity left without one would be written without
        // a name and read back with the current style).
        auto live = [&](ObjectId id) { return db_.peek(id) && !id.isErased(); };
        if (db_.layerZero().isNull() || db_.modelSpace().isNull() || db_.paperSpace().isNull() ||
            db_.byLayerLinetype().isNull() || !live(db_.currentTextStyle_) || !live(db_.currentDimStyle_)) {
            needFreshHandles();
            db_.addMissingStandardRecords();
            db_.bindStandardIds();
        }
        modelSpace_ = db_.modelSpace();
        paperSpace_ = db_.paperSpace();
    }

    // The block record of a BLOCK: by its owner handle, else by name; files without block
    // records (release 12) get one made.
    BlockTableRecord* blockRecordOf(const DxfRecord& r)
    {
        auto btr = [&](ObjectId id) {
            return const_cast<BlockTableRecord*>(dynamic_cast<const BlockTableRecord*>(db_.peek(id)));
        };
        if (BlockTableRecord* b = btr(r.reference(330)))
            return b;
        std::wstring name = r.text(2);
        if (sameSymbolName(name, L"$Model_Space"))
            return btr(modelSpace_);
        if (sameSymbolName(name, L"$Paper_Space"))
            return btr(paperSpace_);
        auto* blocks = const_cast<SymbolTable*>(dynamic_cast<const SymbolTable*>(db_.peek(db_.blockTable())));
        if (!blocks)
            return nullptr;
        if (BlockTableRecord* b = btr(blocks->find(name)))
            return b;
        if (name.empty() || !isValidSymbolName(name))
            return nullptr;
        needFreshHandles();
        auto rec = std::make_unique<BlockTableRecord>(name);
        BlockTableRecord* raw = rec.get();
        ObjectId id;
        if (db_.addObject(std::move(rec), blocks->id(), &id) != Status::Success)
            return nullptr;
        raw->close();
        blocks->records_.push_back(id);
        return raw;
    }

    void blocks()
    {
        bindSpaces();
        BlockTableRecord* current = nullptr;
        std::string_view name;
        while (nextInSection(name)) {
            DxfRecord r = record(tags_);
            if (name == "BLOCK") {
                current = blockRecordOf(r);
                if (current) {
                    current->beginHandle_ = subHandle(r);
                    current->blockFlags_ = r.integer<int>(70, 0) & (1 | 4 | 8);
                    current->origin_ = r.point(10);
                    current->xrefPath_ = r.text(1);
                    current->description_ = r.text(4);
                }
            } else if (name == "ENDBLK") {
                if (current)
                    current->endHandle_ = subHandle(r);
                current = nullptr;
            } else if (current) {
                readEntity(name, current);
            }
        }
    }

    void entities()
    {
        bindSpaces();
        // Model space's list takes the file's entities without moving as it grows, like
        // the handle index (only what is used of the room is touched).
        if (handleSeed_ <= (Handle(1) << 24))
            if (auto* ms = const_cast<BlockTableRecord*>(dynamic_cast<const BlockTableRecord*>(db_.peek(modelSpace_))))
                ms->entities_.reserve(std::size_t(handleSeed_));
        std::string_view name;
        while (nextInSection(name))
            readEntity(name, nullptr);
    }

    void objects()
    {
        std::string_view name;
        while (nextInSection(name)) {
            DxfRecord r = record(tags_);
            if (auto obj = makeObject(name)) {
                obj->readDxf(r);
                ObjectId owner = obj->ownerId();
                ObjectId id = idOf(r);
                if (firstObject_ && name == "DICTIONARY")
                    db_.namedObjects_ = id;
                db_.placeReadObject(id, std::move(obj), owner);
                firstObject_ = false;
            }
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
        // Fresh handles stay above every handle of the file, sub-records' included.
        seeHandle(handleSeed_ > 0 ? handleSeed_ - 1 : 0);
        fillMissingSubHandles();
        keepHeaderExtras();
        db_.bindStandardIds();
        dropDamagedEntries();
        if (auto* d = dynamic_cast<const Dictionary*>(db_.peek(db_.multileaderStyleDictionary()))) {
            std::wstring name = headerText("$CMLEADERSTYLE", 2);
            db_.currentMleaderStyle_ = firstOfKind<MultileaderStyle>(
                *d, [&](const std::wstring& key, const MultileaderStyle&) { return key == name; });
        }
        if (auto* d = dynamic_cast<const Dictionary*>(db_.peek(db_.scaleListDictionary()))) {
            std::wstring name = headerText("$CANNOSCALE", 1);
            db_.currentScale_ = firstOfKind<AnnotationScale>(
                *d, [&](const std::wstring&, const AnnotationScale& s) { return s.name() == name; });
        }
        if (const DxfTag* t = headerTag("$INSUNITS"))
            db_.insUnits_ = DxfRecord::toInteger<int>(*t);
        if (const DxfTag* t = headerTag("$TILEMODE"))
            db_.tileMode_ = DxfRecord::toInteger(*t) != 0;
        if (const DxfTag* t = headerTag("$MIRRTEXT"))
            db_.mirrText_ = DxfRecord::toInteger(*t) != 0;
        if (const DxfTag* t = headerTag("$LTSCALE"))
            db_.ltScale_ = DxfRecord::toReal(*t);
        db_.modelUcs_ = {headerPoint("$UCSORG", Point3d()), headerPoint("$UCSXDIR", Point3d(1, 0, 0)).asVector(),
                         headerPoint("$UCSYDIR", Point3d(0, 1, 0)).asVector()};
        db_.paperUcs_ = {headerPoint("$PUCSORG", Point3d()), headerPoint("$PUCSXDIR", Point3d(1, 0, 0)).asVector(),
                         headerPoint("$PUCSYDIR", Point3d(0, 1, 0)).asVector()};
        std::wstring guid = headerText("$FINGERPRINTGUID", 2);
        if (!guid.empty())
            db_.fingerprintGuid_ = guid;
        // What a drawing of another program lacks, and owners made right.
        db_.repairAfterReading();
    }

    // Entries of the dictionaries under the named-object dictionary that name an entity, a
    // table or a record, or a dictionary on their own path (a loop), are damaged
    // references: the entries go, the dictionaries stay.
    void dropDamagedEntries()
    {
        auto dictionary = [this](ObjectId id) { return const_cast<Dictionary*>(dynamic_cast<const Dictionary*>(db_.peek(id))); };
        Dictionary* root = dictionary(db_.namedObjects_);
        if (!root)
            return;
        struct Frame {
            Dictionary* dictionary;
            std::vector<std::wstring> keys;
            std::size_t next = 0;
        };
        std::unordered_set<const Dictionary*> onPath, done;
        std::vector<Frame> path;
        auto enter = [&](Dictionary* d) {
            onPath.insert(d);
            Frame f{d, {}, 0};
            for (const auto& [key, id] : d->entries_)
                f.keys.push_back(key);
            path.push_back(std::move(f));
        };
        enter(root);
        while (!path.empty()) {
            Frame& top = path.back();
            if (top.next == top.keys.size()) {
                onPath.erase(top.dictionary);
                done.insert(top.dictionary);
                path.pop_back();
                continue;
            }
            const std::wstring& key = top.keys[top.next++];
            auto it = top.dictionary->entries_.find(key);
            const Object* o = db_.peek(it->second);
            Dictionary* child = dictionary(it->second);
            if (dynamic_cast<const Entity*>(o) || dynamic_cast<const SymbolTableRecord*>(o) ||
                dynamic_cast<const SymbolTable*>(o) || (child && onPath.count(child)))
                top.dictionary->entries_.erase(it);
            else if (child && !done.count(child))
                enter(child);  // top is not used after this: the vector may move
        }
    }

    template <class T, class Match>
    ObjectId firstOfKind(const Dictionary& d, Match match) const
    {
        for (const auto& [key, id] : d.entries())
            if (auto* o = dynamic_cast<const T*>(db_.peek(id)); o && match(key, *o))
                return id;
        return ObjectId();
    }

    Database& db_;
    std::string_view text_;
    std::function<std::unique_ptr<std::istream>()> reopen_;
    std::size_t chunkBytes_ = 0;
    bool rereadFailed_ = false;
    DxfRecordStream in_;
    std::vector<DxfTag> tags_, subTags_, header_;
    std::vector<ObjectId> attributeIds_;
    std::string headerText_;
    ObjectId modelSpace_, paperSpace_;
    ObjectId lastSpace_;
    const Object* lastSpaceObject_ = nullptr;
    BlockTableRecord* lastSpaceRecord_ = nullptr;
    Handle handleSeed_ = 0;
    bool handlesReserved_ = false;
    // Handles of sub-records: mostly dense, so bits by handle, a set for the rest.
    class HandleSet {
    public:
        bool contains(Handle h) const
        {
            if (h < kDense)
                return h / 64 < bits_.size() && (bits_[h / 64] >> (h % 64) & 1) != 0;
            return sparse_.count(h) != 0;
        }
        // False when the set held it already.
        bool insert(Handle h)
        {
            if (h >= kDense)
                return sparse_.insert(h).second;
            if (h / 64 >= bits_.size())
                bits_.resize(std::max<std::size_t>(h / 64 + 1, bits_.size() * 2), 0);
            std::uint64_t& word = bits_[h / 64];
            const std::uint64_t bit = std::uint64_t(1) << (h % 64);
            if (word & bit)
                return false;
            word |= bit;
            return true;
        }

    private:
        static constexpr Handle kDense = Handle(1) << 26;
        std::vector<std::uint64_t> bits_;
        std::unordered_set<Handle> sparse_;
    };
    HandleSet subRecordHandles_;
    bool beforeRelease2000_ = false;
    bool cutShort_ = false;  // the file ended inside a section
    std::map<TableKind, SymbolTable*> tablesRead_;
    std::map<std::pair<TableKind, std::wstring>, int> nextSuffix_;  // by upper-cased name
    bool firstObject_ = true;  // the named-object dictionary is the first object of the file
    std::vector<std::pair<ObjectId, std::string>> layersWithoutLinetype_;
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
    decltype(make(std::string_view(), std::declval<const DxfRecord&>())) copy;
    if (tags.empty())
        return copy;
    DxfRecord r(&target, tags.data() + 1, tags.data() + tags.size(), &map);
    copy = make(tags[0].value, r);
    if (copy)
        copy->readDxf(r);
    return copy;
}

} // namespace

Status DxfReader::insertAsBlock(Database& target, const std::wstring& blockName, const Database& source, ObjectId* blockId)
{
    auto table = [&](const Database& db, ObjectId id) { return const_cast<SymbolTable*>(dynamic_cast<const SymbolTable*>(db.peek(id))); };
    auto* blocks = table(target, target.blockTable());
    for (ObjectId t : {target.regAppTable(), target.textStyleTable(), target.linetypeTable(), target.layerTable(),
                       target.dimStyleTable()})
        if (!table(target, t))
            return Status::NotInDatabase;
    if (!blocks)
        return Status::NotInDatabase;
    if (!isValidSymbolName(blockName) || blockName.empty())
        return Status::InvalidSymbolName;
    if (blocks->has(blockName))
        return Status::DuplicateRecordName;
    // The source's blocks are copied flat; a block that contains itself would make the new
    // block contain itself too.
    auto* sourceModel = dynamic_cast<const BlockTableRecord*>(source.peek(source.modelSpace()));
    if (!sourceModel || !blockInCycle(source).isNull())
        return Status::InvalidInput;
    try {
        return copyAsBlock(target, blockName, source, *sourceModel, blockId);
    } catch (const DxfReadError&) {
        return Status::InvalidInput;  // a value the file form cannot carry (not finite)
    }
}

Status DxfReader::copyAsBlock(Database& target, const std::wstring& blockName, const Database& source,
                              const BlockTableRecord& sourceModelSpace, ObjectId* blockId)
{
    HandleMap map;
    auto table = [&](const Database& db, ObjectId id) { return const_cast<SymbolTable*>(dynamic_cast<const SymbolTable*>(db.peek(id))); };

    // Records the block's content needs: matched by name, copied when missing.
    for (auto [sourceTable, targetTable] :
         {std::pair{source.regAppTable(), target.regAppTable()}, std::pair{source.textStyleTable(), target.textStyleTable()},
          std::pair{source.linetypeTable(), target.linetypeTable()}, std::pair{source.layerTable(), target.layerTable()},
          std::pair{source.dimStyleTable(), target.dimStyleTable()}}) {
        SymbolTable* from = table(source, sourceTable);
        SymbolTable* to = table(target, targetTable);
        if (!from)
            continue;
        for (ObjectId id : from->records()) {
            auto* rec = dynamic_cast<const SymbolTableRecord*>(source.peek(id));
            if (!rec)
                continue;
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
    const BlockTableRecord* sourceModel = &sourceModelSpace;
    BlockTableRecord* created = newBlock(blockName, sourceModel);
    if (!created)
        return Status::InvalidInput;
    created->dynamicProperties_ = sourceModel->dynamicProperties_;
    created->annotative_ = sourceModel->annotative_;
    std::vector<ObjectId> sourceBlocks;
    if (auto* t = table(source, source.blockTable()))
        sourceBlocks = t->records();
    std::map<std::wstring, int> nextAnonymous;  // per prefix, so many anonymous blocks stay cheap
    for (ObjectId id : sourceBlocks) {
        auto* b = dynamic_cast<const BlockTableRecord*>(source.peek(id));
        if (!b || b == sourceModel || b->isModelSpace() || b->isPaperSpace())
            continue;
        ObjectId existing = b->isAnonymous() ? ObjectId() : toBlocks->find(b->name());
        if (!existing.isNull()) {
            map[id.handle()] = existing;
            continue;
        }
        std::wstring name = b->name();
        if (b->isAnonymous()) {
            std::wstring prefix = name.substr(0, 2);
            int& n = nextAnonymous.try_emplace(prefix, 1).first->second;
            while (toBlocks->has(prefix + std::to_wstring(n)))
                ++n;
            name = prefix + std::to_wstring(n++);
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
    // Blocks that show a dynamic definition keep their link to it.
    for (ObjectId id : sourceBlocks)
        if (auto* b = dynamic_cast<const BlockTableRecord*>(source.peek(id)); b && b->dynamicDefinition_.isValid())
            if (auto* nb = const_cast<BlockTableRecord*>(dynamic_cast<const BlockTableRecord*>(target.peek(mapped(id))));
                nb && nb->isAnonymous()) {
                nb->dynamicDefinition_ = b->dynamicDefinition_ == sourceModel->id() ? created->id()
                                                                                     : mapped(b->dynamicDefinition_);
                nb->appliedValues_ = b->appliedValues_;
            }
    auto makeEntityFor = [](std::string_view n, const DxfRecord& r) { return makeEntity(n, r); };
    for (auto [from, to] : pairs) {
        for (ObjectId eid : from->entities()) {
            auto* e = dynamic_cast<const Entity*>(source.peek(eid));
            if (!e)
                continue;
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
            if (auto* o = dynamic_cast<OpaqueEntity*>(raw); o && std::string_view(o->dxfName()) == "DIMENSION") {
                // The geometry block goes by name, and anonymous blocks got fresh names.
                for (RawTag& t : o->tags_)
                    if (t.code == 2) {
                        auto* from = table(source, source.blockTable());
                        ObjectId block = mapped(from->find(DxfRecord::decodeText(t.value)));
                        if (auto* b = dynamic_cast<const BlockTableRecord*>(target.peek(block))) {
                            DxfOut name(&target);
                            name.text(2, b->name());
                            t.value = std::string(name.buffer().substr(2, name.buffer().size() - 3));
                        }
                        break;
                    }
            }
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
                    const Object* sourceAttr = source.peek(aid);
                    if (!sourceAttr)
                        continue;
                    auto attr = copyThroughFile(source, *sourceAttr, target, map, makeEntityFor);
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
    try {
        auto fresh = std::make_unique<Database>();
        std::string converted;
        Status s = DxfReader(*fresh, asUtf8(text, converted)).run(error);
        if (s == Status::Success)
            db = std::move(fresh);
        return s;
    } catch (const std::bad_alloc&) {
        // Every count is bounded by the file, so only a drawing too large for the memory
        // gets here.
        if (error)
            *error = "na načtení výkresu nestačí paměť";
        return Status::BadDrawingFile;
    }
}

Status readDrawingFromStream(const std::function<std::unique_ptr<std::istream>()>& open,
                             std::unique_ptr<Database>& db, std::string* error, std::size_t chunkBytes)
{
    auto cannot = [&](const char* why) {
        if (error)
            *error = why;
        return Status::FileAccessError;
    };
    try {
        std::unique_ptr<std::istream> in = open ? open() : nullptr;
        if (!in || !*in)
            return cannot("soubor nelze otevřít");
        std::string version, codePage;
        {
            DxfTagReader tags(*in, std::min<std::size_t>(chunkBytes, std::size_t(64) << 10));
            headerEncoding(tags, version, codePage);
            if (tags.readFailed())
                return cannot("soubor nelze číst");
        }
        in = open();
        if (!in || !*in)
            return cannot("soubor nelze otevřít");
        if (mayNeedConverting(version)) {
            // Text that may need converting from its code page is converted whole.
            std::string text;
            std::vector<char> piece(std::max<std::size_t>(chunkBytes, 1));
            for (;;) {
                in->read(piece.data(), std::streamsize(piece.size()));
                text.append(piece.data(), std::size_t(std::max<std::streamsize>(in->gcount(), 0)));
                if (!*in)
                    break;
            }
            if (in->bad())
                return cannot("soubor nelze číst");
            return readDrawingFromString(text, db, error);
        }
        auto fresh = std::make_unique<Database>();
        DxfReader reader(*fresh, *in, open, chunkBytes);
        Status s = reader.run(error);
        if (reader.readFailed())
            return cannot("soubor nelze číst");
        if (s == Status::Success)
            db = std::move(fresh);
        return s;
    } catch (const std::bad_alloc&) {
        if (error)
            *error = "na načtení výkresu nestačí paměť";
        return Status::BadDrawingFile;
    }
}

Status readDrawing(const std::filesystem::path& file, std::unique_ptr<Database>& db, std::string* error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        // Only what is not there at all is "not found"; a folder or a device is refused.
        const bool exists = std::filesystem::exists(file, ec);
        if (error)
            *error = !exists ? "soubor neexistuje"
                     : std::filesystem::is_directory(file, ec) ? "je to složka, ne soubor výkresu"
                                                               : "není to obyčejný soubor";
        return exists ? Status::FileAccessError : Status::FileNotFound;
    }
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        if (error)
            *error = "soubor nelze otevřít";
        return Status::FileAccessError;
    }
    // The reader holds several times the file's size in objects: larger files are refused
    // before anything is allocated.
    constexpr std::streamoff kMaxDrawingBytes = std::streamoff(1) << 32;
    f.seekg(0, std::ios::end);
    std::streamoff size = f.tellg();
    if (size < 0 || size > kMaxDrawingBytes) {
        if (error)
            *error = size < 0 ? "soubor nelze číst" : "soubor je na výkres příliš velký (přes 4 GiB)";
        return size < 0 ? Status::FileAccessError : Status::BadDrawingFile;
    }
    f.close();
    return readDrawingFromStream(
        [file]() -> std::unique_ptr<std::istream> { return std::make_unique<std::ifstream>(file, std::ios::binary); },
        db, error);
}

} // namespace cad
