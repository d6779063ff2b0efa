// The drawing database: owns every object of one drawing and hands them out by id.
#pragma once

#include "cad/Geometry.h"
#include "cad/Object.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cad {

enum class TableKind;
class DxfContent;

class Entity;

// Origin and axes of a user coordinate system as the header keeps them.
struct UcsFrame {
    Point3d origin;
    Vector3d xAxis = Vector3d::xAxis();
    Vector3d yAxis = Vector3d::yAxis();
    bool operator==(const UcsFrame&) const = default;
};

namespace detail {
class ObjectArena;
// One per object, so packed: each flag shares its word with a count, and the database is
// found from the slot's place (see SlotStore).
struct Slot {
    std::unique_ptr<Object> object;
    Handle handle = 0;
    int readers : 31 = 0;          // direct opens for read
    bool writer : 1 = false;       // direct open for write
    int transactionOpen : 31 = 0;  // depth of the transaction that opened it (0 none)
    bool transactionWrite : 1 = false;

    Database* database() const;
};
static_assert(sizeof(Slot) == 24);

// The slots of a database in creation order, in aligned blocks that each start with the
// database: a slot's database is read from the start of its block. Slots never move.
class SlotStore {
public:
    explicit SlotStore(Database* db) : db_(db) {}
    ~SlotStore() { clear(); }
    SlotStore(const SlotStore&) = delete;
    SlotStore& operator=(const SlotStore&) = delete;

    Slot& emplace_back();
    Slot& back() { return at(size_ - 1); }
    Slot& at(std::size_t i) const
    {
        return reinterpret_cast<Slot*>(blocks_[i / kPerBlock] + kHeaderBytes)[i % kPerBlock];
    }
    std::size_t size() const { return size_; }
    // Destroys every slot (and so its object).
    void clear();

    template <class S>
    class Iterator {
    public:
        Iterator(const SlotStore* store, std::size_t i) : store_(store), i_(i) {}
        S& operator*() const { return const_cast<SlotStore*>(store_)->at(i_); }
        Iterator& operator++()
        {
            ++i_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return i_ == o.i_; }

    private:
        const SlotStore* store_;
        std::size_t i_;
    };
    Iterator<Slot> begin() { return {this, 0}; }
    Iterator<Slot> end() { return {this, size_}; }
    Iterator<const Slot> begin() const { return {this, 0}; }
    Iterator<const Slot> end() const { return {this, size_}; }

    static constexpr std::size_t kBlockBytes = std::size_t(1) << 16;
    static constexpr std::size_t kHeaderBytes = 16;
    static constexpr std::size_t kPerBlock = (kBlockBytes - kHeaderBytes) / sizeof(Slot);
    static Database* databaseOf(const Slot* slot)
    {
        auto block = reinterpret_cast<std::uintptr_t>(slot) & ~std::uintptr_t(kBlockBytes - 1);
        return *reinterpret_cast<Database* const*>(block);
    }

private:
    Database* db_;
    std::vector<char*> blocks_;
    std::size_t size_ = 0;
    // The next region, taken during a read before it is needed so that its pages are
    // ready when the slots reach it (and kept for the slots after the read).
    char* spareRegion_ = nullptr;
};

inline Database* Slot::database() const { return SlotStore::databaseOf(this); }
} // namespace detail

class Database {
public:
    // A new drawing: the tables with their standard records (layer "0", linetypes
    // ByBlock, ByLayer and Continuous, text style "Standard", dimension style
    // "Standard", applications "ACAD" and the stand-in's own), model and paper space with
    // their layouts, the named-object dictionary with the standard dictionaries, and the
    // annotation scale "1:1".
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // ---- tables, dictionaries and the database's own records
    ObjectId layerTable() const { return layerTable_; }
    ObjectId linetypeTable() const { return linetypeTable_; }
    ObjectId textStyleTable() const { return textStyleTable_; }
    ObjectId dimStyleTable() const { return dimStyleTable_; }
    ObjectId blockTable() const { return blockTable_; }
    ObjectId regAppTable() const { return regAppTable_; }
    ObjectId ucsTable() const { return ucsTable_; }
    ObjectId viewTable() const { return viewTable_; }
    ObjectId viewportTable() const { return viewportTable_; }
    ObjectId namedObjectsDictionary() const { return namedObjects_; }
    // The table of that kind (null when missing).
    ObjectId table(TableKind kind) const;
    // Entries of the named-object dictionary (null when missing).
    ObjectId layoutDictionary() const;
    ObjectId multileaderStyleDictionary() const;
    ObjectId tableStyleDictionary() const;
    ObjectId scaleListDictionary() const;

    ObjectId byLayerLinetype() const { return byLayerLinetype_; }
    ObjectId byBlockLinetype() const { return byBlockLinetype_; }
    ObjectId continuousLinetype() const { return continuousLinetype_; }
    ObjectId layerZero() const { return layerZero_; }
    ObjectId modelSpace() const { return modelSpace_; }
    ObjectId paperSpace() const { return paperSpace_; }
    // Model space when TILEMODE is 1, else paper space.
    ObjectId currentSpace() const { return tileMode_ ? modelSpace_ : paperSpace_; }

    // ---- header values
    int insUnits() const { return insUnits_; }
    void setInsUnits(int units) { insUnits_ = units; }
    bool tileMode() const { return tileMode_; }
    void setTileMode(bool modelSpaceActive) { tileMode_ = modelSpaceActive; }
    ObjectId currentLayer() const { return currentLayer_; }
    Status setCurrentLayer(ObjectId layer);
    ObjectId currentTextStyle() const { return currentTextStyle_; }
    Status setCurrentTextStyle(ObjectId style);
    ObjectId currentDimStyle() const { return currentDimStyle_; }
    Status setCurrentDimStyle(ObjectId style);
    ObjectId currentMultileaderStyle() const { return currentMleaderStyle_; }
    Status setCurrentMultileaderStyle(ObjectId style);
    // CANNOSCALE: an AnnotationScale of the scale list.
    ObjectId currentAnnotationScale() const { return currentScale_; }
    Status setCurrentAnnotationScale(ObjectId scale);
    const UcsFrame& modelSpaceUcs() const { return modelUcs_; }
    void setModelSpaceUcs(const UcsFrame& ucs) { modelUcs_ = ucs; }
    const UcsFrame& paperSpaceUcs() const { return paperUcs_; }
    void setPaperSpaceUcs(const UcsFrame& ucs) { paperUcs_ = ucs; }
    // The fingerprint GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", made once per
    // drawing and kept by the file.
    const std::wstring& fingerprintGuid() const { return fingerprintGuid_; }
    void setFingerprintGuid(const std::wstring& guid) { fingerprintGuid_ = guid; }
    double linetypeScale() const { return ltScale_; }
    void setLinetypeScale(double scale) { ltScale_ = scale; }
    bool mirrorText() const { return mirrText_; }
    void setMirrorText(bool on) { mirrText_ = on; }

    // ---- objects
    ObjectId idFromHandle(Handle handle) const;
    // Opens for read or write. An erased object opens only with openErased.
    Status open(ObjectId id, OpenMode mode, Object*& object, bool openErased = false);
    template <class T>
    Status open(ObjectId id, OpenMode mode, T*& object, bool openErased = false)
    {
        object = nullptr;
        Object* o = nullptr;
        Status s = open(id, mode, o, openErased);
        if (s != Status::Success)
            return s;
        object = dynamic_cast<T*>(o);
        if (object == nullptr) {
            o->close();
            return Status::WrongObjectType;
        }
        return Status::Success;
    }
    // The object without opening it (null for a null or dead id). For reading only.
    const Object* peek(ObjectId id) const;
    // Adds a new object owned by owner (an id of this database or null for the root
    // dictionary). The object stays open for write until closed. Owners' own add
    // functions (tables, block records, dictionaries) call this; use those.
    Status addObject(std::unique_ptr<Object> object, ObjectId owner, ObjectId* id = nullptr);
    // A copy of an object that belongs to no database (no owner, extension dictionary or
    // reactors), to be added anew.
    static std::unique_ptr<Object> detachedCopy(const Object& object);
    // Count of live objects (erased included).
    std::size_t objectCount() const;
    // Moves whenever a record may have changed its name other than by joining its table
    // (a rename, an abort); tables rebuild their name index when it has moved.
    std::uint64_t recordNameGeneration() const { return nameGeneration_; }
    void recordNamesChanged() { ++nameGeneration_; }
    // Every live object in handle order.
    std::vector<ObjectId> allObjects() const;

    // ---- transactions
    // Transactions nest. An abort restores every object changed, added or erased inside
    // (and the nested transactions committed into it); a commit hands the undo record to
    // the enclosing transaction. Objects opened through getObject close at the end of
    // their transaction. Header values are not part of the undo record.
    Status startTransaction();
    Status endTransaction();
    Status abortTransaction();
    int transactionDepth() const { return static_cast<int>(transactions_.size()); }
    Status getObject(ObjectId id, OpenMode mode, Object*& object, bool openErased = false);
    template <class T>
    Status getObject(ObjectId id, OpenMode mode, T*& object, bool openErased = false)
    {
        object = nullptr;
        Object* o = nullptr;
        Status s = getObject(id, mode, o, openErased);
        if (s != Status::Success)
            return s;
        object = dynamic_cast<T*>(o);
        return object ? Status::Success : Status::WrongObjectType;
    }

    // ---- used by the file reader and writer
    Handle handleSeed() const { return nextHandle_; }
    // The id for a handle read from a file; makes an empty slot that a later record fills.
    ObjectId idForHandle(Handle handle);
    // Puts a freshly read object into the slot of its handle (closed).
    void placeReadObject(ObjectId id, std::unique_ptr<Object> object, ObjectId owner);
    Handle newHandle() { return nextHandle_++; }
    // Re-reads the well-known ids after a file has filled the database.
    void bindStandardIds();
    // Drops every object and every id the database keeps (tables, standard records,
    // current records), so nothing points into the content that was there.
    void clearForReading();
    // What the reader needs before it places entities: the tables with their standard
    // records (layer "0", the linetypes ByBlock, ByLayer and Continuous, text and
    // dimension style "Standard", the applications the stand-in writes), model and paper
    // space. Adds only what is missing.
    void addMissingStandardRecords();
    // The repair step after a file is read, before anything else looks at the drawing:
    // everything addMissingStandardRecords adds, the named-object dictionary with its
    // standard dictionaries, a layout for every layout block, the standard multileader
    // and table styles, the scale 1:1, the current records, the applications that xdata
    // names; and owners made right: a dictionary's entries and an extension dictionary
    // belong to their holder (one a written file holds), a layout to ACAD_LAYOUT and to its
    // block record (and the block record links back), an object owned through an
    // unmodelled container to it. Last, what a written file would not hold (objects nothing
    // reaches, erased ones) is dropped, so the drawing is what its written file reads back as.
    void repairAfterReading();
    // The last step of a read, after any repair: current records that are still unset get
    // their defaults (layer 0, "Standard", the first scale); then every id the database
    // keeps must name a live object of this drawing of its kind, the tables must hold
    // records of their own kind, the dictionaries from the named-object dictionary must
    // form a tree of objects, and no block may contain itself. BadDrawingFile and a
    // message otherwise.
    Status checkAfterRead(std::string* error);

private:
    // The slot of an id that may be opened: not null, of this database, holding an object
    // that is not erased unless openErased.
    Status openableSlot(ObjectId id, bool openErased, detail::Slot*& slot) const;

    friend class Object;
    friend class ObjectId;
    friend class DxfReader;
    friend class DxfWriter;
    friend class DxfContent;

    struct UndoEntry {
        detail::Slot* slot;
        std::unique_ptr<Object> before;  // null: the object was added inside
    };
    struct Transaction {
        std::vector<UndoEntry> undo;
        std::unordered_map<detail::Slot*, std::size_t> recorded;
        std::vector<detail::Slot*> opened;
    };

    detail::Slot* newSlot(Handle handle);
    void recordUndo(detail::Slot* slot);
    void closeTransactionOpens(Transaction& t);
    void createStandardContent();
    void addMissingTables();
    void addMissingNamedObjects();
    void addMissingDictionaries();
    void addMissingLayouts(ObjectId layoutDictionary);
    // Owners made right, then what a written file would not hold dropped.
    void repairOwners();
    bool repairOwnersOnce(const DxfContent& content);
    void dropWhatIsNotHeld(const DxfContent& content);

    // Memory of the objects read from a file; first, so it goes after every object.
    std::unique_ptr<detail::ObjectArena> arena_;

    // A class of the CLASSES section of a read file, written again while objects of
    // its kind live (kinds the database does not model).
    struct DxfClass {
        std::string dxfName, cppName, application;
        long long flags = 0;
        bool entity = false;
    };
    std::vector<DxfClass> classes_;
    // Header variables of a read file that the database does not hold ("9 $NAME" and
    // its groups), written again after the database's own.
    RawTags headerExtras_;

    detail::SlotStore slots_{this};
    // Handles are mostly dense from 1: a vector indexed by handle (of slot numbers + 1,
    // half a pointer's room; 0 for none), a map for the rest.
    detail::Slot* slotOf(Handle handle) const;
    std::vector<std::uint32_t> denseHandles_;
    std::unordered_map<Handle, detail::Slot*> sparseHandles_;
    Handle nextHandle_ = 1;
    std::uint64_t nameGeneration_ = 0;
    std::vector<Transaction> transactions_;

    ObjectId layerTable_, linetypeTable_, textStyleTable_, dimStyleTable_, blockTable_, regAppTable_,
        ucsTable_, viewTable_, viewportTable_, namedObjects_;
    ObjectId byLayerLinetype_, byBlockLinetype_, continuousLinetype_, layerZero_, modelSpace_, paperSpace_;
    ObjectId currentLayer_, currentTextStyle_, currentDimStyle_, currentMleaderStyle_, currentScale_;

    int insUnits_ = 6;
    bool tileMode_ = true;
    bool mirrText_ = false;
    double ltScale_ = 1.0;
    UcsFrame modelUcs_, paperUcs_;
    std::wstring fingerprintGuid_;
};

} // namespace cad
