/*
 * Stores a drawing's objects in slots: a slot ties a handle to an object and holds its open state,
 * and an ObjectId is a pointer to a slot. New objects get a slot from newSlot, callers reach them
 * through open, getObject or peek, and the changing methods of Object pass beginWrite first, which
 * checks write access, counts the change and saves an undo copy. Transactions form a stack: ending
 * one hands its undo copies to the outer one, aborting one puts the old states back. Change counts
 * and serials live in a map of their own, keyed by database address and guarded by one mutex.
 */
#include "cad/Database.h"
#include "cad/DrawingChanges.h"

#include "cad/Entities.h"
#include "cad/ObjectArena.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <mutex>
#include <new>
#include <random>
#include <unordered_map>
#include <utility>

namespace cad {

// ---------------------------------------------------------------- changes

namespace {

// Kept beside the databases, so what the count is for stays out of their header.
struct ChangeState {
    // Set once, when the database registers itself in its constructor; changes starts at 0 and is
    // raised by noteChange.
    std::uint64_t serial = 0;
    std::uint64_t changes = 0;
};
std::mutex& changeGuard()
{
    static auto* guard = new std::mutex;  // never destroyed: databases may outlive statics
    return *guard;
}
// The map has no lock of its own, so each use here holds changeGuard.
std::unordered_map<const Database*, ChangeState>& changeStates()
{
    static auto* states = new std::unordered_map<const Database*, ChangeState>;
    return *states;
}
// Raised before it is used, so the first database gets 1 and 0 is left to mean a database without
// an entry.
std::uint64_t& lastSerial()
{
    static std::uint64_t serial = 0;
    return serial;
}
// Counts only for a registered database. One that is being destroyed has already left the map, and
// a find, unlike operator[], does not bring its entry back.
void noteChange(const Database* db)
{
    std::lock_guard<std::mutex> lock(changeGuard());
    auto it = changeStates().find(db);
    if (it != changeStates().end())
        ++it->second.changes;
}

} // namespace

std::uint64_t changeCount(const Database& db)
{
    std::lock_guard<std::mutex> lock(changeGuard());
    auto it = changeStates().find(&db);
    return it != changeStates().end() ? it->second.changes : 0;
}

// Serials are not reused, so a database built at the address of a destroyed one can still be told
// from it.
std::uint64_t databaseSerial(const Database& db)
{
    std::lock_guard<std::mutex> lock(changeGuard());
    auto it = changeStates().find(&db);
    return it != changeStates().end() ? it->second.serial : 0;
}

// ---------------------------------------------------------------- ObjectId

bool ObjectId::isValid() const { return slot_ != nullptr && slot_->object != nullptr; }
// An id whose slot holds no object is neither valid nor erased; erased means that the object is
// still there with its flag set.
bool ObjectId::isErased() const { return isValid() && slot_->object->isErased(); }
Handle ObjectId::handle() const { return slot_ ? slot_->handle : 0; }
Database* ObjectId::database() const { return slot_ ? slot_->database() : nullptr; }

// Orders by handle, with null ids counted as handle 0. Ids of two databases can share a handle,
// and then the slot address decides, compared with std::less because a plain < on unrelated
// pointers has no guaranteed order.
std::strong_ordering ObjectId::operator<=>(const ObjectId& o) const
{
    if (auto c = handle() <=> o.handle(); c != 0)
        return c;
    return std::less<const void*>()(slot_, o.slot_) ? std::strong_ordering::less
           : slot_ == o.slot_                      ? std::strong_ordering::equal
                                                   : std::strong_ordering::greater;
}

// ---------------------------------------------------------------- Object

Object::~Object() = default;

// Uses the current arena when there is one and it can serve the size; otherwise the object goes to
// the heap.
void* Object::operator new(std::size_t size)
{
    if (detail::ObjectArena* arena = detail::ObjectArena::current())
        if (void* p = arena->allocate(size))
            return p;
    return ::operator new(size);
}

// The arena that was current at creation need not be current now, so the pointer itself is tested
// for its origin. Arena memory is not given back per object; clearForReading releases it in one
// go.
void Object::operator delete(void* p) noexcept
{
    if (p != nullptr && !detail::ObjectArena::owns(p))
        ::operator delete(p);
}

// The copy takes over slot and owner, so it has the same identity as its source. A copy meant to
// become an object of its own needs detachedCopy, which clears both.
Object::Object(const Object& o)
    : slot_(o.slot_), owner_(o.owner_), extras_(o.extras_ ? std::make_unique<Extras>(*o.extras_) : nullptr),
      erased_(o.erased_), annotative_(o.annotative_)
{
}

Object& Object::operator=(const Object& o)
{
    if (this != &o) {
        slot_ = o.slot_;
        owner_ = o.owner_;
        erased_ = o.erased_;
        annotative_ = o.annotative_;
        extras_ = o.extras_ ? std::make_unique<Extras>(*o.extras_) : nullptr;
    }
    return *this;
}

// For writing: makes the rarely needed extras on first use. Read through extrasView instead, which
// allocates nothing per object.
Object::Extras& Object::extras()
{
    if (!extras_)
        extras_ = std::make_unique<Extras>();
    return *extras_;
}

// Objects without extras share one empty constant, so readers need no null check.
const Object::Extras& Object::extrasView() const
{
    static const Extras none;
    return extras_ ? *extras_ : none;
}

ObjectId Object::id() const { return ObjectId(slot_); }
Handle Object::handle() const { return slot_ ? slot_->handle : 0; }
Database* Object::database() const { return slot_ ? slot_->database() : nullptr; }

// An object outside a database has no slot and may be changed freely.
bool Object::isWriteEnabled() const { return slot_ == nullptr || slot_->writer || slot_->transactionWrite; }
bool Object::isReadEnabled() const { return slot_ == nullptr || slot_->readers > 0 || isWriteEnabled() || slot_->transactionOpen > 0; }
bool Object::isOpen() const { return slot_ != nullptr && (slot_->writer || slot_->readers > 0 || slot_->transactionOpen > 0); }

// Gives back one open, in the order writer, reader, transaction. An object with two readers needs
// two closes, while one held only by a transaction stays open until that transaction ends.
Status Object::close()
{
    if (slot_ == nullptr)
        return Status::NotInDatabase;
    if (slot_->writer) {
        slot_->writer = false;
        // Counted at the close too, so a count taken while the object was open for writing no
        // longer matches afterwards.
        noteChange(slot_->database());
        return Status::Success;
    }
    if (slot_->readers > 0) {
        --slot_->readers;
        return Status::Success;
    }
    if (slot_->transactionOpen > 0)
        return Status::Success;  // its transaction closes it
    return Status::NotOpen;
}

// Turns the sole reader into the writer. With two or more readers it refuses, as the others would
// see the object change under them. The transaction case is reached only when there are no
// readers.
Status Object::upgradeOpen()
{
    if (slot_ == nullptr)
        return Status::NotInDatabase;
    if (slot_->writer)
        return Status::Success;
    if (slot_->readers == 1) {
        slot_->readers = 0;
        slot_->writer = true;
        noteChange(slot_->database());
        return Status::Success;
    }
    if (slot_->readers > 1)
        return Status::AlreadyOpenForRead;
    if (slot_->transactionOpen > 0) {
        slot_->transactionWrite = true;
        noteChange(slot_->database());
        return Status::Success;
    }
    return Status::NotOpen;
}

Status Object::downgradeOpen()
{
    if (slot_ == nullptr)
        return Status::NotInDatabase;
    if (slot_->writer) {
        slot_->writer = false;
        // The writer becomes exactly one reader, so one close is still due.
        slot_->readers = 1;
        return Status::Success;
    }
    if (slot_->transactionOpen > 0) {
        slot_->transactionWrite = false;
        return Status::Success;
    }
    return slot_->readers > 0 ? Status::Success : Status::NotOpen;
}

// The gate before a change: call it after the argument checks and before touching any member. It
// counts a change even if the caller then alters nothing, and an object outside a database passes
// with nothing recorded.
Status Object::beginWrite()
{
    if (slot_ == nullptr)
        return Status::Success;
    if (!slot_->writer && !slot_->transactionWrite)
        return Status::NotOpenForWrite;
    noteChange(slot_->database());
    // The undo copy is a clone of the present state, so it has to be taken before the caller
    // changes anything. This also covers objects opened with open while a transaction runs.
    if (!slot_->database()->transactions_.empty())
        slot_->database()->recordUndo(slot_);
    return Status::Success;
}

// Only sets or clears the flag; the object stays in its slot, which is what lets erase(false)
// bring it back. Asking for the state it already has is reported as a failure.
Status Object::erase(bool erasing)
{
    if (erasing == erased_)
        return erasing ? Status::WasErased : Status::WasNotErased;
    if (Database* db = database()) {
        ObjectId me = id();
        // The records and tables the database refers to by id, and its current layer, must not
        // vanish. The test applies to erasing only, not to restoring.
        if (erasing && (me == db->layerZero() || me == db->modelSpace() || me == db->paperSpace() ||
                        me == db->byLayerLinetype() || me == db->byBlockLinetype() ||
                        me == db->continuousLinetype() || me == db->namedObjectsDictionary() ||
                        me == db->currentLayer() || dynamic_cast<SymbolTable*>(this) != nullptr))
            return Status::CannotErase;
    }
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    erased_ = erasing;
    return Status::Success;
}

std::vector<std::wstring> Object::xdataApplications() const
{
    std::vector<std::wstring> names;
    for (const auto& b : extrasView().xdata)
        names.push_back(b.application);
    return names;
}

// Returns a copy of the items, empty when the application has none; changes to it take effect only
// through setXdata.
ItemList Object::xdata(std::wstring_view application) const
{
    for (const auto& b : extrasView().xdata)
        if (sameSymbolName(b.application, application))
            return b.items;
    return {};
}

bool Object::hasXdata(std::wstring_view application) const
{
    for (const auto& b : extrasView().xdata)
        if (sameSymbolName(b.application, application))
            return true;
    return false;
}

// Replaces the application's whole block, and an empty list removes it. In a database the
// application must be listed in the registered application table first. All checks come before
// beginWrite, so a refused call leaves no change count or undo copy.
Status Object::setXdata(std::wstring_view application, ItemList items)
{
    if (application.empty())
        return Status::InvalidInput;
    if (Database* db = database()) {
        auto* apps = static_cast<const SymbolTable*>(db->peek(db->regAppTable()));
        if (apps->find(application).isNull())
            return Status::KeyNotFound;
    }
    // Extended data uses group codes 1000 to 1071. Code 1001 carries the application name in the
    // file format, and here the block holds that name itself.
    for (const auto& it : items)
        if (it.code < 1000 || it.code > 1071 || it.code == 1001)
            return Status::InvalidInput;
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    auto& blocks = extras().xdata;
    auto pos = std::find_if(blocks.begin(), blocks.end(),
                            [&](const XdataBlock& b) { return sameSymbolName(b.application, application); });
    // Removing a block that is not there succeeds. An existing block keeps its place and its
    // spelling of the name; only its items are exchanged.
    if (items.empty()) {
        if (pos != blocks.end())
            blocks.erase(pos);
    } else if (pos != blocks.end()) {
        pos->items = std::move(items);
    } else {
        blocks.push_back({std::wstring(application), std::move(items)});
    }
    return Status::Success;
}

// Works on a copy of the old items and stores the joined list through setXdata, so its checks run
// over old and new items together. On failure the stored block is unchanged.
Status Object::appendXdata(std::wstring_view application, const ItemList& items)
{
    ItemList all = xdata(application);
    all.insert(all.end(), items.begin(), items.end());
    return setXdata(application, std::move(all));
}

Status Object::setAnnotative(bool annotative)
{
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    annotative_ = annotative;
    return Status::Success;
}

bool Object::hasScaleContext(ObjectId scale) const
{
    const auto& scales = extrasView().scales;
    return std::find(scales.begin(), scales.end(), scale) != scales.end();
}

Status Object::addScaleContext(ObjectId scale)
{
    if (scale.isNull())
        return Status::NullObjectId;
    // The type can be checked only through a database, so an object outside one accepts any id
    // that is not null.
    if (Database* db = database(); db && !dynamic_cast<const AnnotationScale*>(db->peek(scale)))
        return Status::WrongObjectType;
    // A scale already present is a success before beginWrite, so it needs no write access and
    // counts no change.
    if (hasScaleContext(scale))
        return Status::Success;
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    extras().scales.push_back(scale);
    return Status::Success;
}

Status Object::removeScaleContext(ObjectId scale)
{
    if (!hasScaleContext(scale))
        return Status::KeyNotFound;
    if (Status s = beginWrite(); s != Status::Success)
        return s;
    auto& scales = extras().scales;
    // The find cannot come back empty here, as hasScaleContext has just confirmed the scale.
    scales.erase(std::find(scales.begin(), scales.end(), scale));
    return Status::Success;
}

// ---------------------------------------------------------------- Database

namespace {

// Handles below this may live in the vector, when the vector stays in proportion to the
// objects (a file's lone large handle must not allocate for all handles below it).
constexpr Handle kDenseHandleLimit = Handle(1) << 26;

// Formats 128 random bits as a version 4 GUID.
std::wstring makeGuid()
{
    std::random_device rd;
    std::mt19937_64 gen((std::uint64_t(rd()) << 32) ^ rd());
    std::uint64_t a = gen(), b = gen();
    char buf[64];
    // The third group keeps 12 random bits under the version digit 4, so 0xABC prints as 4ABC. The
    // fourth keeps 14 bits under 0x8000, so its first digit is 8, 9, A or B.
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%04X-%012llX}", unsigned(a >> 32), unsigned((a >> 16) & 0xFFFF),
                  unsigned((a & 0x0FFF) | 0x4000), unsigned(((b >> 48) & 0x3FFF) | 0x8000),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    // The text is plain ASCII, so widening it character by character is enough.
    return std::wstring(buf, buf + std::char_traits<char>::length(buf));
}

} // namespace

Database::Database()
{
    {
        // Registered before the standard content is made, so the changes made while adding it find
        // an entry to count in.
        std::lock_guard<std::mutex> lock(changeGuard());
        changeStates()[this] = ChangeState{++lastSerial(), 0};
    }
    createStandardContent();
}

Database::~Database()
{
    {
        std::lock_guard<std::mutex> lock(changeGuard());
        // Leaves the map first, so that a later database at this address starts with an entry of
        // its own.
        changeStates().erase(this);
    }
    // The undo records point at slots and own object copies, so they go while the slots still
    // exist.
    transactions_.clear();
    // Objects first, so no destructor sees a half-torn slot list.
    for (auto& s : slots_)
        s.object.reset();
}

namespace detail {

namespace {
// The first blocks (a small drawing's slots) come from the heap; the blocks after them are
// cut from regions that may take huge pages: a large drawing's slots then cost few page
// faults.
constexpr std::size_t kHeapBlocks = 32;
// The assertion below makes blocks fill a region exactly; with a remainder, the modulo in
// blockStartsRegion would not match the memory.
constexpr std::size_t kRegionBlocks = ObjectArena::kRegionBytes / SlotStore::kBlockBytes;
static_assert(kRegionBlocks >= 1 && ObjectArena::kRegionBytes % SlotStore::kBlockBytes == 0);

// Asked when a block is made and again in clear to choose how it is freed, so regionsOn has to
// give the same answer both times.
bool blockFromRegion(std::size_t block) { return block >= kHeapBlocks && ObjectArena::regionsOn(); }
// Counts from the first block after the heap ones: if a region held 4 blocks, blocks 32, 36 and 40
// would each start one.
bool blockStartsRegion(std::size_t block) { return blockFromRegion(block) && (block - kHeapBlocks) % kRegionBlocks == 0; }
} // namespace

// Adds a slot at the end, taking a new block when the last is full. Blocks are not moved when the
// store grows, only the list of their addresses is, so the slot pointers inside ids stay good.
Slot& SlotStore::emplace_back()
{
    if (size_ == blocks_.size() * kPerBlock) {
        // Room in the list is made before the block is allocated, so the push_back below cannot
        // throw and lose the block. The list grows 8, 16, 32 and so on.
        blocks_.reserve(std::max<std::size_t>(blocks_.size() * 2, 8));
        const std::size_t b = blocks_.size();
        char* block = nullptr;
        if (!blockFromRegion(b))
            block = static_cast<char*>(::operator new(kBlockBytes, std::align_val_t(kBlockBytes)));
        else if (blockStartsRegion(b)) {
            // The region readied ahead is used up first; exchange clears the member so that clear
            // does not free it a second time.
            block = spareRegion_ ? std::exchange(spareRegion_, nullptr)
                                 : static_cast<char*>(ObjectArena::allocateRegion(ObjectArena::kRegionBytes));
            if (!block)
                throw std::bad_alloc();
            // A read's slots take region after region: the next one is faulted in ahead on
            // the thread that readies the arena's pages, not here on the first slot of it.
            if (ObjectArena* arena = ObjectArena::current(); arena && arena->readiesPages()) {
                spareRegion_ = static_cast<char*>(ObjectArena::allocateRegion(ObjectArena::kRegionBytes));
                arena->readySoon(spareRegion_, ObjectArena::kRegionBytes);
            }
        } else {
            // Inside a region the blocks lie back to back, so the next one starts right after the
            // last.
            block = blocks_.back() + kBlockBytes;
        }
        *reinterpret_cast<Database**>(block) = db_;
        blocks_.push_back(block);
    }
    // The slot is built before size_ is raised, so size_ counts only finished slots.
    Slot* s = new (&at(size_)) Slot();
    ++size_;
    return *s;
}

// Destroys the slots from last to first and then frees the memory as it was taken: heap blocks one
// by one, a region once through its first block. The other blocks of a region are parts of it and
// must not be freed alone.
void SlotStore::clear()
{
    for (std::size_t i = size_; i > 0; --i)
        at(i - 1).~Slot();
    size_ = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        if (!blockFromRegion(b))
            ::operator delete(blocks_[b], std::align_val_t(kBlockBytes));
        else if (blockStartsRegion(b))
            ObjectArena::freeRegion(blocks_[b], ObjectArena::kRegionBytes);
    }
    blocks_.clear();
    ObjectArena::freeRegion(std::exchange(spareRegion_, nullptr), ObjectArena::kRegionBytes);
}

} // namespace detail

// Makes an empty slot and enters it under its handle, in the dense vector or the sparse map. It
// does not look for an existing slot, so a caller with a handle of its own should ask slotOf
// first, as idForHandle does.
detail::Slot* Database::newSlot(Handle handle)
{
    detail::Slot* s = &slots_.emplace_back();
    s->handle = handle;
    // Stored as index + 1, so that 0 in the dense vector can mean no slot.
    const std::size_t number = slots_.size();  // of this slot, + 1
    // The limit grows with the slots: as the 10th slot, a handle beyond the vector must be below 4
    // * 10 + 4096 = 4136 to extend it, and handle 5000 goes to the map. The number must also fit
    // the 32-bit entry.
    if ((handle < denseHandles_.size() || (handle < kDenseHandleLimit && handle < 4 * number + 4096)) &&
        number <= std::numeric_limits<std::uint32_t>::max()) {
        if (handle >= denseHandles_.size()) {
            // At least doubles, so rising handles do not resize each time. Handle 100 with 100
            // entries and no spare capacity gives 200 entries; with 150 reserved it gives 150,
            // which avoids a reallocation.
            std::size_t size = std::max<std::size_t>(handle + 1, denseHandles_.size() * 2);
            if (handle < denseHandles_.capacity())  // room reserved ahead (a file's handle seed)
                size = std::min(size, denseHandles_.capacity());
            denseHandles_.resize(size, 0);
        }
        denseHandles_[handle] = std::uint32_t(number);
    } else {
        sparseHandles_[handle] = s;
    }
    // Keeps nextHandle_ above each handle entered so far, so addObject can take it without a
    // search.
    if (handle >= nextHandle_)
        nextHandle_ = handle + 1;
    return s;
}

// Finds the slot even if it holds no object yet; idFromHandle adds that test.
detail::Slot* Database::slotOf(Handle handle) const
{
    if (handle < denseHandles_.size() && denseHandles_[handle])
        return &slots_.at(denseHandles_[handle] - 1);
    // A zero in the dense vector is not yet a miss: a handle put in the map early stays there when
    // the vector later grows past it.
    if (sparseHandles_.empty())
        return nullptr;
    auto it = sparseHandles_.find(handle);
    return it != sparseHandles_.end() ? it->second : nullptr;
}

// Answers only for a handle whose object is present, and makes nothing.
ObjectId Database::idFromHandle(Handle handle) const
{
    detail::Slot* s = slotOf(handle);
    if (s == nullptr || !s->object)
        return ObjectId();
    return ObjectId(s);
}

// Makes an empty slot for an unknown handle, so a reference can be stored before its object has
// been read; placeReadObject fills the slot later. Handle 0 gives the null id.
ObjectId Database::idForHandle(Handle handle)
{
    if (handle == 0)
        return ObjectId();
    if (detail::Slot* s = slotOf(handle))
        return ObjectId(s);
    return ObjectId(newSlot(handle));
}

// Puts an object into a slot that already exists, so the id must not be null. Nothing is opened,
// counted or recorded for undo, unlike in addObject.
void Database::placeReadObject(ObjectId id, std::unique_ptr<Object> object, ObjectId owner)
{
    detail::Slot* s = id.slot_;
    object->slot_ = s;
    object->owner_ = owner;
    s->object = std::move(object);
}

// Looks at an object without opening it: open state is ignored and erased objects are returned
// too. An id of another database gives null.
const Object* Database::peek(ObjectId id) const
{
    if (id.slot_ == nullptr || id.slot_->database() != this)
        return nullptr;
    return id.slot_->object.get();
}

// Erased objects count, as they still fill their slots; slots made for a handle alone do not.
std::size_t Database::objectCount() const
{
    std::size_t n = 0;
    for (const auto& s : slots_)
        n += s.object ? 1 : 0;
    return n;
}

std::vector<ObjectId> Database::allObjects() const
{
    // Slots mostly come in handle order (objects made here take rising handles): sorted only
    // when they do not, by the handle and then the slot, as ids compare.
    std::vector<ObjectId> ids;
    bool inOrder = true;
    Handle last = 0;
    const detail::Slot* lastSlot = nullptr;
    for (const auto& s : slots_) {
        if (!s.object)
            continue;
        // Handles 1, 2, 5 pass without a sort, while 1, 5, 2 clear the flag. Equal handles are in
        // order only when the slot addresses rise as well.
        if (lastSlot && (s.handle < last || (s.handle == last && !std::less<const void*>()(lastSlot, &s))))
            inOrder = false;
        last = s.handle;
        lastSlot = &s;
        ids.push_back(ObjectId(const_cast<detail::Slot*>(&s)));
    }
    if (!inOrder)
        std::sort(ids.begin(), ids.end());
    return ids;
}

// The checks shared by open and getObject. The null test has to come first because the next ones
// read the slot, and the output is set on success only.
Status Database::openableSlot(ObjectId id, bool openErased, detail::Slot*& slot) const
{
    if (id.isNull())
        return Status::NullObjectId;
    detail::Slot* s = id.slot_;
    if (s->database() != this)
        return Status::WrongDatabase;
    if (!s->object)
        return Status::ObjectNotFound;
    if (s->object->isErased() && !openErased)
        return Status::WasErased;
    slot = s;
    return Status::Success;
}

// Allows many readers or a single writer, and each success must be matched by a close. The object
// pointer is null after any failure. No undo copy is made here; beginWrite takes it at the first
// change.
Status Database::open(ObjectId id, OpenMode mode, Object*& object, bool openErased)
{
    object = nullptr;
    detail::Slot* s = nullptr;
    if (Status st = openableSlot(id, openErased, s); st != Status::Success)
        return st;
    if (s->writer)
        return Status::AlreadyOpenForWrite;
    if (mode == OpenMode::Read) {
        ++s->readers;
    } else {
        if (s->readers > 0)
            return Status::AlreadyOpenForRead;
        s->writer = true;
        noteChange(this);
    }
    object = s->object.get();
    return Status::Success;
}

// Takes ownership at once, so an object refused here is destroyed with the argument. On success it
// is left open for writing: the caller closes it, or the running transaction does.
Status Database::addObject(std::unique_ptr<Object> object, ObjectId owner, ObjectId* id)
{
    if (!object)
        return Status::InvalidInput;
    if (object->slot_ != nullptr)
        return Status::AlreadyInDatabase;
    if (!owner.isNull() && owner.slot_->database() != this)
        return Status::WrongDatabase;
    detail::Slot* s = newSlot(nextHandle_);
    object->slot_ = s;
    object->owner_ = owner;
    s->object = std::move(object);
    noteChange(this);
    if (!transactions_.empty()) {
        Transaction& t = transactions_.back();
        // An undo entry without a copy marks an object created in this transaction, which an abort
        // removes. The recorded index is read before the push, so it is the position of the new
        // entry.
        t.recorded[s] = t.undo.size();
        t.undo.push_back({s, nullptr});
        s->transactionOpen = transactionDepth();
        s->transactionWrite = true;
        t.opened.push_back(s);
    } else {
        s->writer = true;
    }
    if (id)
        *id = ObjectId(s);
    return Status::Success;
}

// Makes a copy that addObject accepts as new. The extension dictionary and the reactors belong to
// the original's place in its database and are dropped; other extras, such as xdata and scales,
// stay.
std::unique_ptr<Object> Database::detachedCopy(const Object& object)
{
    std::unique_ptr<Object> copy = object.clone();
    copy->slot_ = nullptr;
    copy->owner_ = ObjectId();
    copy->erased_ = false;
    if (copy->extras_) {
        copy->extras_->extensionDictionary = ObjectId();
        copy->extras_->reactors.clear();
    }
    return copy;
}

// Needs a running transaction. Only the first state seen in it is kept, since that is the one an
// abort has to restore; later changes to the same object add nothing.
void Database::recordUndo(detail::Slot* slot)
{
    Transaction& t = transactions_.back();
    if (t.recorded.count(slot))
        return;
    t.recorded[slot] = t.undo.size();
    t.undo.push_back({slot, slot->object->clone()});
}

Status Database::startTransaction()
{
    transactions_.emplace_back();
    return Status::Success;
}

// Must run while t is still on the stack, because it compares with the present depth. An object
// first opened by an outer transaction is not in this list and stays open.
void Database::closeTransactionOpens(Transaction& t)
{
    for (detail::Slot* s : t.opened) {
        if (s->transactionOpen == transactionDepth()) {
            s->transactionOpen = 0;
            s->transactionWrite = false;
        }
    }
}

Status Database::endTransaction()
{
    if (transactions_.empty())
        return Status::NoActiveTransaction;
    Transaction& t = transactions_.back();
    closeTransactionOpens(t);
    noteChange(this);
    // Moved out before the pop, which destroys the stack's entry; the undo copies are still needed
    // for the outer transaction.
    Transaction done = std::move(t);
    transactions_.pop_back();
    if (!transactions_.empty()) {
        Transaction& outer = transactions_.back();
        for (auto& e : done.undo) {
            // The outer transaction's own copy is older and wins. An object changed only in the
            // inner one passes its copy outward, so aborting the outer transaction undoes that
            // change too. With no outer transaction the copies are simply dropped.
            if (outer.recorded.count(e.slot))
                continue;
            outer.recorded[e.slot] = outer.undo.size();
            outer.undo.push_back(std::move(e));
        }
    }
    return Status::Success;
}

// Puts back the states from before the transaction, newest entry first, and removes the objects it
// added.
Status Database::abortTransaction()
{
    if (transactions_.empty())
        return Status::NoActiveTransaction;
    Transaction& t = transactions_.back();
    closeTransactionOpens(t);
    recordNamesChanged();
    noteChange(this);
    for (auto it = t.undo.rbegin(); it != t.undo.rend(); ++it) {
        detail::Slot* s = it->slot;
        // The slot stays behind empty with its open state cleared, so ids of the removed object
        // turn invalid instead of dangling.
        if (!it->before) {
            s->object.reset();
            s->writer = false;
            s->readers = 0;
            s->transactionOpen = 0;
            s->transactionWrite = false;
        } else if (s->object) {
            // Restores into the existing object rather than replacing it, so pointers to it keep
            // their target.
            s->object->assignFrom(*it->before);
        }
    }
    transactions_.pop_back();
    return Status::Success;
}

// Opens an object for the running transaction, which closes it at its end. Readers and writers
// made by open are not looked at.
Status Database::getObject(ObjectId id, OpenMode mode, Object*& object, bool openErased)
{
    object = nullptr;
    if (transactions_.empty())
        return Status::NoActiveTransaction;
    detail::Slot* s = nullptr;
    if (Status st = openableSlot(id, openErased, s); st != Status::Success)
        return st;
    // Listed once, at the depth that first opened it; a nested transaction asking again does not
    // take it over.
    if (s->transactionOpen == 0) {
        s->transactionOpen = transactionDepth();
        transactions_.back().opened.push_back(s);
    }
    // Write access can be added to an earlier read, and a later read request does not take it
    // away.
    if (mode == OpenMode::Write) {
        s->transactionWrite = true;
        noteChange(this);
    }
    object = s->object.get();
    return Status::Success;
}

// ---- header values that name records

namespace {
template <class T>
bool isA(const Database& db, ObjectId id)
{
    // An erased record does not count, although peek would return it.
    return dynamic_cast<const T*>(db.peek(id)) != nullptr && !id.isErased();
}
// A missing dictionary gives the null id, just as a null dictionary id does, since peek then
// returns null.
ObjectId dictEntry(const Database& db, ObjectId dict, const wchar_t* key)
{
    auto* d = dynamic_cast<const Dictionary*>(db.peek(dict));
    return d ? d->get(key) : ObjectId();
}
} // namespace

ObjectId Database::table(TableKind kind) const
{
    switch (kind) {
    case TableKind::Viewport: return viewportTable_;
    case TableKind::Linetype: return linetypeTable_;
    case TableKind::Layer: return layerTable_;
    case TableKind::TextStyle: return textStyleTable_;
    case TableKind::View: return viewTable_;
    case TableKind::Ucs: return ucsTable_;
    case TableKind::RegApp: return regAppTable_;
    case TableKind::DimStyle: return dimStyleTable_;
    case TableKind::Block: return blockTable_;
    }
    return ObjectId();
}

// These dictionaries are looked up by key on each call instead of being held as ids, and give the
// null id while the entry is missing.
ObjectId Database::layoutDictionary() const { return dictEntry(*this, namedObjects_, L"ACAD_LAYOUT"); }
ObjectId Database::multileaderStyleDictionary() const { return dictEntry(*this, namedObjects_, L"ACAD_MLEADERSTYLE"); }
ObjectId Database::tableStyleDictionary() const { return dictEntry(*this, namedObjects_, L"ACAD_TABLESTYLE"); }
ObjectId Database::scaleListDictionary() const { return dictEntry(*this, namedObjects_, L"ACAD_SCALELIST"); }

namespace {

// A current-record setting accepts only a record of its own kind.
template <class T>
Status setCurrent(const Database& db, ObjectId id, ObjectId& slot)
{
    // Erased records and records of another database fail as well and are reported as the wrong
    // type; the null id alone has its own status. On failure the setting keeps its value.
    if (!isA<T>(db, id))
        return id.isNull() ? Status::NullObjectId : Status::WrongObjectType;
    slot = id;
    return Status::Success;
}

} // namespace

Status Database::setCurrentLayer(ObjectId layer) { return setCurrent<LayerRecord>(*this, layer, currentLayer_); }

Status Database::setCurrentTextStyle(ObjectId style) { return setCurrent<TextStyleRecord>(*this, style, currentTextStyle_); }

Status Database::setCurrentDimStyle(ObjectId style) { return setCurrent<DimStyleRecord>(*this, style, currentDimStyle_); }

Status Database::setCurrentMultileaderStyle(ObjectId style) { return setCurrent<MultileaderStyle>(*this, style, currentMleaderStyle_); }

Status Database::setCurrentAnnotationScale(ObjectId scale) { return setCurrent<AnnotationScale>(*this, scale, currentScale_); }

// ---- the standard content of a new drawing (StandardContent.cpp adds it)

void Database::clearForReading()
{
    noteChange(this);
    // The order matters from here on: undo copies first, then the objects, then their slots, and
    // the arena's memory last, since objects may lie in it.
    transactions_.clear();
    for (auto& s : slots_)
        s.object.reset();
    slots_.clear();
    if (arena_)
        arena_->release();  // no object of it is left
    denseHandles_.clear();
    sparseHandles_.clear();
    // Handle 0 stands for no object, so numbering starts again at 1.
    nextHandle_ = 1;
    recordNamesChanged();
    // The ids named slots that are gone.
    for (ObjectId* id : {&layerTable_, &linetypeTable_, &textStyleTable_, &dimStyleTable_, &blockTable_, &regAppTable_,
                         &ucsTable_, &viewTable_, &viewportTable_, &namedObjects_, &byLayerLinetype_, &byBlockLinetype_,
                         &continuousLinetype_, &layerZero_, &modelSpace_, &paperSpace_, &currentLayer_,
                         &currentTextStyle_, &currentDimStyle_, &currentMleaderStyle_, &currentScale_})
        *id = ObjectId();
    classes_.clear();
    headerExtras_.clear();
}

void Database::createStandardContent()
{
    addMissingTables();
    addMissingNamedObjects();
    addMissingStandardRecords();
    addMissingDictionaries();
    // Random for each database built; clearForReading leaves it as it is.
    fingerprintGuid_ = makeGuid();
}

// Finds the standard tables and records again among the objects present, for example after
// clearForReading has set their ids to null. What is not found becomes the null id.
void Database::bindStandardIds()
{
    // Scans the slots from the start for each kind, so the first table of a kind wins.
    auto findTable = [&](TableKind kind) {
        for (auto& s : slots_)
            if (auto* t = dynamic_cast<SymbolTable*>(s.object.get()); t && t->kind() == kind)
                return ObjectId(&s);
        return ObjectId();
    };
    viewportTable_ = findTable(TableKind::Viewport);
    linetypeTable_ = findTable(TableKind::Linetype);
    layerTable_ = findTable(TableKind::Layer);
    textStyleTable_ = findTable(TableKind::TextStyle);
    viewTable_ = findTable(TableKind::View);
    ucsTable_ = findTable(TableKind::Ucs);
    regAppTable_ = findTable(TableKind::RegApp);
    dimStyleTable_ = findTable(TableKind::DimStyle);
    blockTable_ = findTable(TableKind::Block);
    // Searches through the table ids set above, so the tables have to be bound before any record.
    auto rec = [&](ObjectId table, const wchar_t* name) {
        auto* t = dynamic_cast<const SymbolTable*>(peek(table));
        return t ? t->find(name) : ObjectId();
    };
    byBlockLinetype_ = rec(linetypeTable_, L"ByBlock");
    byLayerLinetype_ = rec(linetypeTable_, L"ByLayer");
    continuousLinetype_ = rec(linetypeTable_, L"Continuous");
    layerZero_ = rec(layerTable_, L"0");
    modelSpace_ = rec(blockTable_, L"*Model_Space");
    paperSpace_ = rec(blockTable_, L"*Paper_Space");
}

} // namespace cad
