// Writes a database as a DXF drawing (AC1021, UTF-8).
#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/DxfContent.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "cad/InParts.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>

namespace cad {

class DxfWriter {
public:
    explicit DxfWriter(const Database& db, std::ostream* sink = nullptr) : db_(db), out_(&db, sink) {}

    std::string run()
    {
        planEntities();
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

    static void forgetSubHandles(Entity& e)
    {
        if (auto* ref = dynamic_cast<BlockReference*>(&e))
            ref->seqendHandle_ = 0;
        else if (auto* p = dynamic_cast<VertexPolyline*>(&e))
            p->subHandles_.clear();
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
            auto ours = [&](std::string_view name) {
                return std::any_of(std::begin(kClasses), std::end(kClasses), [&](const ClassInfo& k) { return name == k.dxf; });
            };
            // Only objects named as one of the file's other classes can count: that test,
            // far cheaper than the kind's, comes first.
            std::set<std::string_view> named;
            for (const auto& c : db_.classes_)
                if (!ours(c.dxfName))
                    named.insert(c.dxfName);
            std::set<std::string_view> used;
            if (!named.empty())
                for (const auto& slot : db_.slots_)
                    if (const Object* o = slot.object.get();
                        o && named.count(o->dxfName()) && isOpaque(o) && content_->holds(o->id()))
                        used.insert(o->dxfName());
            for (const auto& c : db_.classes_)
                if (!ours(c.dxfName) && used.erase(c.dxfName))
                    writeClass(c.dxfName, c.cppName, c.application, c.flags, c.entity);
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

    // The handles an entity's records still lack (the end of sequence after attributes,
    // vertices): how many; with `next`, also handed out from there in file order.
    std::size_t missingHandles(const Entity& e, Handle* next) const
    {
        // Texts, not pointers: equal literals need not share an address.
        std::string_view name = e.dxfName();
        if (name == BlockReference::kDxfName) {
            auto* ref = const_cast<BlockReference*>(static_cast<const BlockReference*>(&e));
            if (ref->seqendHandle_ != 0)
                return 0;
            for (ObjectId a : ref->attributes_) {
                const Object* attr = db_.peek(a);
                if (attr && !attr->isErased()) {
                    if (next)
                        ref->seqendHandle_ = (*next)++;
                    return 1;
                }
            }
        } else if (name == "POLYLINE") {
            auto& p = const_cast<VertexPolyline&>(static_cast<const VertexPolyline&>(e));
            const std::size_t wanted = p.vertices_.size() + p.faces_.size() + 1;
            if (p.subHandles_.size() >= wanted)
                return 0;
            const std::size_t n = wanted - p.subHandles_.size();
            if (next)
                while (p.subHandles_.size() < wanted)
                    p.subHandles_.push_back((*next)++);
            return n;
        }
        return 0;
    }

    // An entity whose handles were handed out, with its attributes or vertices; changes
    // nothing.
    void formatEntity(DxfOut& out, const Entity& e) const
    {
        e.writeDxf(out);
        std::string_view name = e.dxfName();
        if (name == BlockReference::kDxfName) {
            auto* ref = static_cast<const BlockReference*>(&e);
            bool any = false;
            for (ObjectId a : ref->attributes_) {
                const Object* attr = db_.peek(a);
                if (attr && !attr->isErased()) {
                    attr->writeDxf(out);
                    any = true;
                }
            }
            if (any)
                seqend(out, ref->seqendHandle_, e);
        } else if (name == "POLYLINE") {
            writeVertices(out, static_cast<const VertexPolyline&>(e));
        }
    }

    void writeEntity(const Entity& e)
    {
        out_.flushIfLarge();
        missingHandles(e, &const_cast<Database&>(db_).nextHandle_);
        formatEntity(out_, e);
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

    void seqend(DxfOut& out, Handle h, const Entity& owner) const
    {
        out.text(0, "SEQEND");
        out.handle(5, h);
        out.reference(330, owner.id());
        out.text(100, "AcDbEntity");
        out.recordName(8, owner.layer());
    }

    void writeVertices(DxfOut& out, const VertexPolyline& p) const
    {
        auto kind = p.kind();
        std::size_t h = 0;
        auto head = [&](const char* sub) {
            out.text(0, "VERTEX");
            out.handle(5, p.subHandles_[h++]);
            out.reference(330, p.id());
            out.text(100, "AcDbEntity");
            out.recordName(8, p.layer());
            out.text(100, "AcDbVertex");
            out.text(100, sub);
        };
        for (const auto& v : p.vertices_) {
            switch (kind) {
            case VertexPolyline::Kind::Curve2d:
                head("AcDb2dVertex");
                out.point(10, Point3d(v.point.x, v.point.y, 0.0));
                if (v.startWidth != 0.0)
                    out.real(40, v.startWidth);
                if (v.endWidth != 0.0)
                    out.real(41, v.endWidth);
                if (v.bulge != 0.0)
                    out.real(42, v.bulge);
                out.integer(70, 0);
                break;
            case VertexPolyline::Kind::Curve3d:
                head("AcDb3dPolylineVertex");
                out.point(10, v.point);
                out.integer(70, 32);
                break;
            case VertexPolyline::Kind::PolygonMesh:
                head("AcDbPolygonMeshVertex");
                out.point(10, v.point);
                out.integer(70, 64);
                break;
            case VertexPolyline::Kind::PolyfaceMesh:
                head("AcDbPolyFaceMeshVertex");
                out.point(10, v.point);
                out.integer(70, 192);
                break;
            }
        }
        for (const auto& f : p.faces_) {
            out.text(0, "VERTEX");
            out.handle(5, p.subHandles_[h++]);
            out.reference(330, p.id());
            out.text(100, "AcDbEntity");
            out.recordName(8, p.layer());
            out.text(100, "AcDbFaceRecord");
            out.point(10, Point3d());
            out.integer(70, 128);
            for (int i = 0; i < 4; ++i)
                if (f[std::size_t(i)] != 0 || i < 3)
                    out.integer(71 + i, f[std::size_t(i)]);
        }
        seqend(out, p.subHandles_[h], p);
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
            // A layout's entities were looked over already, when they are many.
            const bool definitions = plan_.on && layoutBlock ? plan_.definitions[id == db_.modelSpace() ? 0 : 1]
                                                             : b->hasAttributeDefinitions();
            int flags = b->blockFlags_ | (definitions ? 2 : 0) | (b->isDependent() ? 16 : 0);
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

    // Model and paper space, when they hold many entities: cut into chunks that worker
    // threads first look over (handles missing, attribute definitions), then format.
    //
    // Why the file is the one a single thread writes, and the threads share nothing they
    // change:
    //  - Handles that records still lack (the end of sequence after attributes, vertices)
    //    are the only change a write makes. The look-over only counts them, a chunk's come
    //    after the chunks' before it from the seed as the blocks leave it, and the worker
    //    of a chunk sets them on that chunk's own entities (fields no other thread reads)
    //    before it formats them: the numbers one thread would hand out, in file order.
    //  - Everything else an entity's write reaches only reads the database: its fields,
    //    records and owners through peek, names of records, kept groups and xdata,
    //    multi-line attribute forms, dynamic values, table cells, leaders, opaque groups.
    //    The empty defaults behind optional parts are function statics (made once, safely).
    //  - The one memo of a read path (which block the file holds, in DxfContent) is kept
    //    by each writer (DxfOut) for itself, as is its cache of record names.
    //  - Symbol tables' name indexes (lazy) are not reached from a write; no object is made
    //    or destroyed, so neither is the object arena.
    struct EntityPlan {
        bool on = false;
        const std::vector<ObjectId>* lists[2] = {nullptr, nullptr};  // model space, paper space
        std::size_t count = 0, chunk = 0, chunks = 0;
        unsigned workers = 0;
        // Per chunk: its count of missing handles, then the first of them.
        std::vector<Handle> firstHandle;
        bool definitions[2] = {false, false};  // attribute definitions in either space
    };

    template <class F>
    void forEachInChunk(std::size_t k, F&& f) const
    {
        const std::size_t from = k * plan_.chunk, to = std::min(plan_.count, from + plan_.chunk);
        std::size_t base = 0;
        for (std::size_t l = 0; l < 2; ++l) {
            if (!plan_.lists[l])
                continue;
            const auto& list = *plan_.lists[l];
            for (std::size_t i = std::max(from, base); i < to && i - base < list.size(); ++i)
                if (const Object* e = db_.peek(list[i - base]); e && !e->isErased())
                    f(*static_cast<const Entity*>(e), l);
            base += list.size();
        }
    }

    // Worker threads, told to stop and joined however the scope is left.
    class Crew {
    public:
        explicit Crew(std::function<void()> stop) : stop_(std::move(stop)) {}
        Crew(const Crew&) = delete;
        Crew& operator=(const Crew&) = delete;
        ~Crew()
        {
            stop_();
            for (auto& t : threads_)
                t.join();
        }
        // Up to n threads running f; false when none could be started.
        template <class F>
        bool start(unsigned n, F& f)
        {
            threads_.reserve(n);
            for (unsigned i = 0; i < n; ++i) {
                try {
                    threads_.emplace_back(std::ref(f));
                } catch (const std::system_error&) {
                    break;  // those started do the work
                }
            }
            return !threads_.empty();
        }

    private:
        std::function<void()> stop_;
        std::vector<std::thread> threads_;
    };

    // What the file holds, and a look over the entities when there are many: then both on
    // the workers (and this thread), each in parts.
    void planEntities()
    {
        std::size_t l = 0;
        for (ObjectId space : {db_.modelSpace(), db_.paperSpace()}) {
            auto* b = get<BlockTableRecord>(space);
            plan_.lists[l++] = b ? &b->entities_ : nullptr;
            plan_.count += b ? b->entities_.size() : 0;
        }
        const DxfWriteThreading& threading = dxfWriteThreading();
        plan_.chunk = std::max<std::size_t>(threading.chunkEntities, 1);
        unsigned workers = threading.workers;
        if (workers == 0) {
            // The processors this process may run on (a machine's share given to it counts,
            // not the machine). The writing thread mostly waits for the chunks, so it keeps
            // a processor of its own only from three on: on two, two workers still write a
            // drawing in about half the time of one.
            const unsigned processors = detail::processorCount();
            workers = processors < 2 ? 1 : std::min(std::max(processors - 1, 2u), 8u);
        }
        if (workers < 2 || plan_.count < 2 * plan_.chunk) {
            content_.emplace(db_);
            out_.setContent(&*content_);
            return;
        }
        plan_.chunks = (plan_.count + plan_.chunk - 1) / plan_.chunk;
        plan_.workers = unsigned(std::min<std::size_t>(workers, plan_.chunks));
        plan_.firstHandle.assign(plan_.chunks, 0);
        std::vector<unsigned char> definitions(plan_.chunks, 0);
        constexpr std::size_t kSlotsAPart = std::size_t(1) << 14;
        const std::size_t slots = DxfContent::slotCount(db_);
        std::vector<DxfContent::Survey> surveys((slots + kSlotsAPart - 1) / kSlotsAPart);
        const std::size_t tasks = plan_.chunks + surveys.size();

        std::atomic<std::size_t> next{0};
        std::atomic<bool> failed{false};
        std::mutex m;
        std::exception_ptr error;
        auto lookOver = [&] {
            for (std::size_t k; !failed && (k = next++) < tasks;) {
                try {
                    if (k >= plan_.chunks) {
                        const std::size_t from = (k - plan_.chunks) * kSlotsAPart;
                        DxfContent::survey(db_, from, std::min(slots, from + kSlotsAPart), surveys[k - plan_.chunks]);
                        continue;
                    }
                    std::size_t missing = 0;
                    unsigned char found = 0;
                    forEachInChunk(k, [&](const Entity& e, std::size_t space) {
                        missing += missingHandles(e, nullptr);
                        // As the block record tells it, without a second walk over them all.
                        if (std::string_view(e.dxfName()) == AttributeDefinition::kDxfName &&
                            dynamic_cast<const AttributeDefinition*>(&e))
                            found |= static_cast<unsigned char>(1u << space);
                    });
                    plan_.firstHandle[k] = missing;
                    definitions[k] = found;
                } catch (...) {
                    std::lock_guard lock(m);
                    if (!error)
                        error = std::current_exception();
                    failed = true;
                }
            }
        };
        {
            bool abandoned = true;  // until this thread's part is done: then the rest is not wanted
            Crew crew([&] {
                if (abandoned)
                    failed = true;
            });
            crew.start(plan_.workers, lookOver);
            lookOver();
            abandoned = false;
        }
        if (error)
            std::rethrow_exception(error);
        content_.emplace(db_, std::move(surveys));
        out_.setContent(&*content_);
        for (unsigned char found : definitions) {
            plan_.definitions[0] = plan_.definitions[0] || (found & 1) != 0;
            plan_.definitions[1] = plan_.definitions[1] || (found & 2) != 0;
        }
        plan_.on = true;
    }

    void entities()
    {
        out_.text(0, "SECTION");
        out_.text(2, "ENTITIES");
        if (plan_.on) {
            formatEntitiesOnWorkers();
        } else {
            for (const auto* list : plan_.lists)
                if (list)
                    for (ObjectId id : *list)
                        if (const Object* e = db_.peek(id); e && !e->isErased())
                            writeEntity(*static_cast<const Entity*>(e));
        }
        out_.text(0, "ENDSEC");
    }

    // Each worker formats a chunk into a text of its own; this thread hands the texts to
    // the sink in order. At most two chunks a worker are in flight (their buffers used
    // again), so the memory stays a few chunks a worker whatever the drawing.
    void formatEntitiesOnWorkers()
    {
        Handle seed = db_.nextHandle_;
        for (Handle& h : plan_.firstHandle) {
            const Handle missing = h;
            h = seed;
            seed += missing;
        }
        const_cast<Database&>(db_).nextHandle_ = seed;
        auto formatChunk = [&](DxfOut& out, std::size_t k) {
            Handle next = plan_.firstHandle[k];
            forEachInChunk(k, [&](const Entity& e, std::size_t) {
                missingHandles(e, &next);
                formatEntity(out, e);
            });
        };

        const std::size_t window = 2 * std::size_t(plan_.workers);
        struct Done {
            std::string text;
            std::exception_ptr error;
            bool ready = false;
        };
        std::mutex m;
        std::condition_variable workReady, chunkDone;
        std::size_t next = 0;         // the chunk a worker takes next
        std::size_t written = 0;      // chunks handed to the sink
        std::size_t end = plan_.chunks;  // no chunk from here on is formatted (one failed)
        bool quit = false;
        std::vector<Done> ring(window);
        std::vector<std::string> spare;

        auto work = [&] {
            DxfOut out(&db_);
            out.setContent(&*content_);
            for (;;) {
                std::size_t k;
                std::string buffer;
                {
                    std::unique_lock lock(m);
                    workReady.wait(lock, [&] { return quit || next >= end || next < written + window; });
                    if (quit || next >= end)
                        return;
                    k = next++;
                    if (!spare.empty()) {
                        buffer = std::move(spare.back());
                        spare.pop_back();
                    }
                }
                Done done;
                try {
                    if (auto hook = dxfWriteThreading().beforeChunk)
                        hook(k);
                    out.adopt(std::move(buffer));
                    formatChunk(out, k);
                    done.text = out.take();
                } catch (...) {
                    done.error = std::current_exception();
                }
                done.ready = true;
                {
                    std::lock_guard lock(m);
                    if (done.error)
                        end = std::min(end, k + 1);
                    ring[k % window] = std::move(done);
                }
                chunkDone.notify_one();
            }
        };
        Crew crew([&] {
            {
                std::lock_guard lock(m);
                quit = true;
            }
            workReady.notify_all();
        });
        if (!crew.start(plan_.workers, work)) {
            for (std::size_t k = 0; k < plan_.chunks; ++k) {
                out_.flushIfLarge();
                formatChunk(out_, k);
            }
            return;
        }
        for (std::size_t k = 0; k < plan_.chunks; ++k) {
            Done done;
            {
                std::unique_lock lock(m);
                chunkDone.wait(lock, [&] { return ring[k % window].ready; });
                done = std::move(ring[k % window]);
                ring[k % window] = Done();
            }
            if (done.error)
                std::rethrow_exception(done.error);  // the crew stops the workers first
            out_.append(done.text);
            {
                std::lock_guard lock(m);
                ++written;
                spare.push_back(std::move(done.text));
            }
            workReady.notify_one();
        }
    }

    static bool isOpaque(const Object* o)
    {
        return dynamic_cast<const OpaqueObject*>(o) || dynamic_cast<const OpaqueEntity*>(o);
    }
    void objects()
    {
        out_.text(0, "SECTION");
        out_.text(2, "OBJECTS");
        for (ObjectId id : content_->objects()) {
            db_.peek(id)->writeDxf(out_);
            out_.flushIfLarge();
        }
        out_.text(0, "ENDSEC");
    }

    const Database& db_;
    std::optional<DxfContent> content_;
    DxfOut out_;
    EntityPlan plan_;
};

DxfWriteThreading& dxfWriteThreading()
{
    static DxfWriteThreading threading;
    return threading;
}

void forgetSubHandlesForTests(Entity& e) { DxfWriter::forgetSubHandles(e); }

std::string writeDrawingToString(const Database& db)
{
    return DxfWriter(db).run();
}

Status writeDrawing(const Database& db, std::ostream& out)
{
    DxfWriter(db, &out).run();
    return out ? Status::Success : Status::FileAccessError;
}

} // namespace cad
