// Writes a database as a DXF drawing (AC1021, UTF-8).
#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/DxfContent.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "os/Text.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string_view>
#include <system_error>

namespace cad {

class DxfWriter {
public:
    explicit DxfWriter(const Database& db, std::ostream* sink = nullptr) : db_(db), content_(db), out_(&db, sink)
    {
        out_.setContent(&content_);
    }

    std::string run()
    {
        header();
        classes();
        tables();
        blocks();
        entities();
        objects();
        out_.text(0, "EOF");
        out_.flush();
        return out_.take();
    }

private:
    template <class T>
    const T* get(ObjectId id) const
    {
        return dynamic_cast<const T*>(db_.peek(id));
    }

    // Vertex, end-of-sequence and block begin/end records carry handles of their own,
    // handed out when their owners join the database (or are read). A record that still
    // lacks one gets it here.
    Handle ensure(Handle& h) const
    {
        if (h == 0)
            h = const_cast<Database&>(db_).newHandle();
        return h;
    }

    void headerVar(const char* name) { out_.text(9, name); }

    // The groups of a variable a read file gave (null when it gave none).
    bool writeKeptVariable(std::string_view name)
    {
        const RawTags& extras = db_.headerExtras_;
        for (std::size_t i = 0; i < extras.size(); ++i) {
            if (extras[i].code != 9 || extras[i].value != name)
                continue;
            do
                writeRawTag(out_, extras[i++]);
            while (i < extras.size() && extras[i].code != 9);
            return true;
        }
        return false;
    }

    std::wstring recordName(ObjectId id) const
    {
        auto* r = get<SymbolTableRecord>(id);
        return r ? r->name() : std::wstring();
    }

    void header()
    {
        out_.text(0, "SECTION");
        out_.text(2, "HEADER");
        headerVar("$ACADVER");
        out_.text(1, "AC1021");
        headerVar("$ACADMAINTVER");
        out_.integer(70, 105);
        headerVar("$DWGCODEPAGE");
        out_.text(3, "ANSI_1252");
        if (!writeKeptVariable("$INSBASE")) {
            headerVar("$INSBASE");
            out_.point(10, Point3d());
        }
        headerVar("$LTSCALE");
        out_.real(40, db_.linetypeScale());
        headerVar("$MIRRTEXT");
        out_.integer(70, db_.mirrorText() ? 1 : 0);
        headerVar("$TILEMODE");
        out_.integer(70, db_.tileMode() ? 1 : 0);
        headerVar("$CLAYER");
        out_.text(8, recordName(db_.currentLayer()));
        if (!writeKeptVariable("$CELTYPE")) {
            headerVar("$CELTYPE");
            out_.text(6, "ByLayer");
        }
        headerVar("$TEXTSTYLE");
        out_.text(7, recordName(db_.currentTextStyle()));
        headerVar("$DIMSTYLE");
        out_.text(2, recordName(db_.currentDimStyle()));
        if (auto* d = get<Dictionary>(db_.multileaderStyleDictionary())) {
            std::wstring key = d->keyOf(db_.currentMultileaderStyle());
            if (!key.empty()) {
                headerVar("$CMLEADERSTYLE");
                out_.text(2, key);
            }
        }
        headerVar("$INSUNITS");
        out_.integer(70, db_.insUnits());
        if (!writeKeptVariable("$MEASUREMENT")) {
            headerVar("$MEASUREMENT");
            out_.integer(70, 1);
        }
        headerVar("$UCSORG");
        out_.point(10, db_.modelSpaceUcs().origin);
        headerVar("$UCSXDIR");
        out_.point(10, db_.modelSpaceUcs().xAxis);
        headerVar("$UCSYDIR");
        out_.point(10, db_.modelSpaceUcs().yAxis);
        headerVar("$PUCSORG");
        out_.point(10, db_.paperSpaceUcs().origin);
        headerVar("$PUCSXDIR");
        out_.point(10, db_.paperSpaceUcs().xAxis);
        headerVar("$PUCSYDIR");
        out_.point(10, db_.paperSpaceUcs().yAxis);
        headerVar("$HANDSEED");
        out_.handle(5, db_.handleSeed());
        headerVar("$FINGERPRINTGUID");
        out_.text(2, db_.fingerprintGuid());
        if (auto* s = get<AnnotationScale>(db_.currentAnnotationScale())) {
            headerVar("$CANNOSCALE");
            out_.text(1, s->name());
        }
        // The other variables of a read file, as it gave them.
        bool keep = false;
        for (const RawTag& t : db_.headerExtras_) {
            if (t.code == 9)
                keep = t.value != "$INSBASE" && t.value != "$CELTYPE" && t.value != "$MEASUREMENT";
            if (keep)
                writeRawTag(out_, t);
        }
        out_.text(0, "ENDSEC");
    }

    void classes()
    {
        struct ClassInfo {
            const char* dxf;
            const char* cpp;
            int flags;
            bool entity;
        };
        static const ClassInfo kClasses[] = {
            {"LAYOUT", "AcDbLayout", 0, false},
            {"SCALE", "AcDbScale", 1153, false},
            {"MLEADERSTYLE", "AcDbMLeaderStyle", 4095, false},
            {"TABLESTYLE", "AcDbTableStyle", 4095, false},
            {"MULTILEADER", "AcDbMLeader", 1025, true},
            {"ACAD_TABLE", "AcDbTable", 1025, true},
            {"MESH", "AcDbSubDMesh", 0, true},
        };
        out_.text(0, "SECTION");
        out_.text(2, "CLASSES");
        auto writeClass = [&](std::string_view dxf, std::string_view cpp, std::string_view app, long long flags, bool entity) {
            out_.text(0, "CLASS");
            out_.raw(1, dxf);
            out_.raw(2, cpp);
            out_.raw(3, app);
            out_.integer(90, flags);
            out_.integer(91, 0);
            out_.integer(280, 0);
            out_.integer(281, entity ? 1 : 0);
        };
        for (const auto& c : kClasses)
            writeClass(c.dxf, c.cpp, "ObjectDBX Classes", c.flags, c.entity);
        // Classes of a read file, for the kinds it brought that live on here.
        if (!db_.classes_.empty()) {
            std::set<std::string_view> used;
            for (const auto& slot : db_.slots_)
                if (const Object* o = slot.object.get(); o && isOpaque(o) && content_.holds(o->id()))
                    used.insert(o->dxfName());
            for (const auto& c : db_.classes_) {
                bool ours = std::any_of(std::begin(kClasses), std::end(kClasses), [&](const ClassInfo& k) { return c.dxfName == k.dxf; });
                if (!ours && used.erase(c.dxfName))
                    writeClass(c.dxfName, c.cppName, c.application, c.flags, c.entity);
            }
        }
        out_.text(0, "ENDSEC");
    }

    void tables()
    {
        out_.text(0, "SECTION");
        out_.text(2, "TABLES");
        for (ObjectId tid : {db_.viewportTable(), db_.linetypeTable(), db_.layerTable(), db_.textStyleTable(),
                             db_.viewTable(), db_.ucsTable(), db_.regAppTable(), db_.dimStyleTable(), db_.blockTable()}) {
            auto* t = get<SymbolTable>(tid);
            if (!t)
                continue;
            t->writeDxf(out_);
            for (ObjectId r : t->records())
                db_.peek(r)->writeDxf(out_);
            out_.text(0, "ENDTAB");
        }
        out_.text(0, "ENDSEC");
    }

    void writeEntity(const Entity& e)
    {
        out_.flushIfLarge();
        e.writeDxf(out_);
        // Texts, not pointers: equal literals need not share an address.
        std::string_view name = e.dxfName();
        if (name == BlockReference::kDxfName) {
            auto* ref = static_cast<const BlockReference*>(&e);
            bool any = false;
            for (ObjectId a : ref->attributes_) {
                const Object* attr = db_.peek(a);
                if (attr && !attr->isErased()) {
                    attr->writeDxf(out_);
                    any = true;
                }
            }
            if (!any)
                return;
            seqend(ensure(const_cast<BlockReference*>(ref)->seqendHandle_), e);
        } else if (name == "POLYLINE") {
            writeVertices(static_cast<const VertexPolyline&>(e));
        }
    }

    // One pass over the block's entities (a separate filtering pass would walk them twice).
    void writeEntities(const BlockTableRecord& b)
    {
        for (ObjectId id : b.entities_) {
            const Object* e = db_.peek(id);
            if (e && !e->isErased())
                writeEntity(*static_cast<const Entity*>(e));
        }
    }

    void seqend(Handle h, const Entity& owner)
    {
        out_.text(0, "SEQEND");
        out_.handle(5, h);
        out_.reference(330, owner.id());
        out_.text(100, "AcDbEntity");
        out_.recordName(8, owner.layer());
    }

    void writeVertices(const VertexPolyline& p)
    {
        auto kind = p.kind();
        auto& handles = const_cast<VertexPolyline&>(p).subHandles_;
        while (handles.size() < p.vertices_.size() + p.faces_.size() + 1)
            handles.push_back(const_cast<Database&>(db_).newHandle());
        std::size_t h = 0;
        auto head = [&](const char* sub) {
            out_.text(0, "VERTEX");
            out_.handle(5, p.subHandles_[h++]);
            out_.reference(330, p.id());
            out_.text(100, "AcDbEntity");
            out_.recordName(8, p.layer());
            out_.text(100, "AcDbVertex");
            out_.text(100, sub);
        };
        for (const auto& v : p.vertices_) {
            switch (kind) {
            case VertexPolyline::Kind::Curve2d:
                head("AcDb2dVertex");
                out_.point(10, Point3d(v.point.x, v.point.y, 0.0));
                if (v.startWidth != 0.0)
                    out_.real(40, v.startWidth);
                if (v.endWidth != 0.0)
                    out_.real(41, v.endWidth);
                if (v.bulge != 0.0)
                    out_.real(42, v.bulge);
                out_.integer(70, 0);
                break;
            case VertexPolyline::Kind::Curve3d:
                head("AcDb3dPolylineVertex");
                out_.point(10, v.point);
                out_.integer(70, 32);
                break;
            case VertexPolyline::Kind::PolygonMesh:
                head("AcDbPolygonMeshVertex");
                out_.point(10, v.point);
                out_.integer(70, 64);
                break;
            case VertexPolyline::Kind::PolyfaceMesh:
                head("AcDbPolyFaceMeshVertex");
                out_.point(10, v.point);
                out_.integer(70, 192);
                break;
            }
        }
        for (const auto& f : p.faces_) {
            out_.text(0, "VERTEX");
            out_.handle(5, p.subHandles_[h++]);
            out_.reference(330, p.id());
            out_.text(100, "AcDbEntity");
            out_.recordName(8, p.layer());
            out_.text(100, "AcDbFaceRecord");
            out_.point(10, Point3d());
            out_.integer(70, 128);
            for (int i = 0; i < 4; ++i)
                if (f[std::size_t(i)] != 0 || i < 3)
                    out_.integer(71 + i, f[std::size_t(i)]);
        }
        seqend(p.subHandles_[h], p);
    }

    void blocks()
    {
        out_.text(0, "SECTION");
        out_.text(2, "BLOCKS");
        auto* table = get<SymbolTable>(db_.blockTable());
        for (ObjectId id : table ? table->records() : std::vector<ObjectId>()) {
            auto* b = get<BlockTableRecord>(id);
            // The entities of model space and of the current paper space are in the
            // ENTITIES section; the other paper-space layouts keep theirs in their block.
            if (!b)
                continue;
            bool layoutBlock = id == db_.modelSpace() || id == db_.paperSpace();
            out_.text(0, "BLOCK");
            out_.handle(5, ensure(const_cast<BlockTableRecord*>(b)->beginHandle_));
            out_.reference(330, id);
            out_.text(100, "AcDbEntity");
            out_.text(8, "0");
            out_.text(100, "AcDbBlockBegin");
            out_.text(2, b->name());
            int flags = b->blockFlags_ | (b->hasAttributeDefinitions() ? 2 : 0) | (b->isDependent() ? 16 : 0);
            out_.integer(70, flags);
            out_.point(10, b->origin());
            out_.text(3, b->name());
            out_.text(1, b->externalPath());
            if (!b->description().empty())
                out_.text(4, b->description());
            if (!layoutBlock)
                writeEntities(*b);
            out_.text(0, "ENDBLK");
            out_.handle(5, ensure(const_cast<BlockTableRecord*>(b)->endHandle_));
            out_.reference(330, id);
            out_.text(100, "AcDbEntity");
            out_.text(8, "0");
            out_.text(100, "AcDbBlockEnd");
        }
        out_.text(0, "ENDSEC");
    }

    void entities()
    {
        out_.text(0, "SECTION");
        out_.text(2, "ENTITIES");
        for (ObjectId space : {db_.modelSpace(), db_.paperSpace()})
            if (auto* b = get<BlockTableRecord>(space))
                writeEntities(*b);
        out_.text(0, "ENDSEC");
    }

    static bool isOpaque(const Object* o)
    {
        return dynamic_cast<const OpaqueObject*>(o) || dynamic_cast<const OpaqueEntity*>(o);
    }
    void objects()
    {
        out_.text(0, "SECTION");
        out_.text(2, "OBJECTS");
        for (ObjectId id : content_.objects()) {
            db_.peek(id)->writeDxf(out_);
            out_.flushIfLarge();
        }
        out_.text(0, "ENDSEC");
    }

    const Database& db_;
    DxfContent content_;
    DxfOut out_;
};

std::string writeDrawingToString(const Database& db)
{
    return DxfWriter(db).run();
}

Status writeDrawing(const Database& db, std::ostream& out)
{
    DxfWriter(db, &out).run();
    return out ? Status::Success : Status::FileAccessError;
}

Status writeDrawing(const Database& db, const std::filesystem::path& file)
{
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f)
            return Status::FileAccessError;
        DxfWriter(db, &f).run();
        f.flush();
        if (!f) {
            f.close();
            std::error_code ignored;
            std::filesystem::remove(tmp, ignored);
            return Status::FileAccessError;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return Status::FileAccessError;
    }
    return Status::Success;
}

} // namespace cad
