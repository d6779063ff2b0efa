// Base of everything a drawing database holds: table records, dictionaries, xrecords,
// styles and entities.
#pragma once

#include "cad/ObjectId.h"
#include "cad/Status.h"
#include "cad/Values.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace cad {

class DxfOut;
class DxfRecord;

enum class OpenMode { Read, Write };

// What record an object is in a drawing file: a table, a record of a table, an entity, or
// any other object (a record of the OBJECTS section).
enum class RecordKind { Object, Table, TableRecord, Entity };

// Every object is made by its class's constructor, added to a database by its owner
// (a table, a block record, a dictionary), and afterwards reached through its id.
// A change goes through a setter that returns NotOpenForWrite unless the object is open
// for write (an object not yet in a database is always writable). Readers are not
// checked: a pointer obtained from an open stays readable while the database lives.
class Object {
public:
    virtual ~Object();
    // Objects of a file being read come from its database's arena (see ObjectArena.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    ObjectId id() const;
    Handle handle() const;
    ObjectId ownerId() const { return owner_; }
    Database* database() const;

    // The record name in the drawing format ("LINE", "LAYER", "DICTIONARY", ...).
    virtual const char* dxfName() const = 0;
    virtual RecordKind recordKind() const { return RecordKind::Object; }
    virtual std::unique_ptr<Object> clone() const = 0;

    bool isErased() const { return erased_; }
    bool isWriteEnabled() const;
    bool isReadEnabled() const;
    bool isOpen() const;

    // Ends this caller's open; NotOpen when it is not open (never a crash).
    Status close();
    // Read -> write when this caller is the only reader.
    Status upgradeOpen();
    Status downgradeOpen();
    // Erases (or un-erases with false). Needs the object open for write.
    Status erase(bool erasing = true);

    // Xdata of one registered application: the items after its name. The application
    // must be registered in the database before the object is written to a file.
    std::vector<std::wstring> xdataApplications() const;
    ItemList xdata(std::wstring_view application) const;
    bool hasXdata(std::wstring_view application) const;
    // Replaces the application's items; an empty list removes them.
    Status setXdata(std::wstring_view application, ItemList items);
    // Appends behind the application's existing items.
    Status appendXdata(std::wstring_view application, const ItemList& items);

    // Annotative state and the annotation scales (ids of AnnotationScale objects)
    // for which the object carries a representation.
    bool isAnnotative() const { return annotative_; }
    Status setAnnotative(bool annotative);
    const std::vector<ObjectId>& scaleContexts() const { return extrasView().scales; }
    bool hasScaleContext(ObjectId scale) const;
    Status addScaleContext(ObjectId scale);
    Status removeScaleContext(ObjectId scale);

    // The extension dictionary a file gave the object (null when it has none). It is
    // kept, owned by the object, and written with it.
    ObjectId extensionDictionary() const { return extrasView().extensionDictionary; }

    // Writes the whole record ("0 NAME" through xdata) in the drawing format.
    void writeDxf(DxfOut& out) const;
    // Reads the class's fields (and the common part) from a record of the file.
    void readDxf(const DxfRecord& record);

protected:
    Object() = default;
    Object(const Object& other);
    Object& operator=(const Object& other);

    // Every setter starts with this: checks write access and keeps what an abort of the
    // current transaction needs.
    Status beginWrite();
    // Copies the state of another object of the same class (transaction abort).
    virtual void assignFrom(const Object& other) = 0;
    // The class's own groups, after the common head (handle, owner).
    virtual void writeFields(DxfOut& out) const = 0;
    virtual void readFields(const DxfRecord& record) = 0;
    // Xdata blocks a class keeps as fields (written with their "1001 application"), and
    // the reading side: true when the class took the application's items.
    virtual void writeExtraXdata(DxfOut&) const {}
    virtual bool readExtraXdata(std::wstring_view /*application*/, const DxfRecord& /*items*/) { return false; }
    // Keyed sections of the stand-in's own xdata application ("VX_CAD"): a class writes
    // "1000 key, 1002 {, items, 1002 }" and reads the items of each key back.
    virtual void writeCadSections(DxfOut&) const {}
    virtual void readCadSection(std::string_view /*key*/, const DxfRecord& /*items*/) {}

protected:
    struct XdataBlock {
        std::wstring application;
        ItemList items;
        bool operator==(const XdataBlock&) const = default;
    };

    // What few objects carry lives apart, so the many plain ones stay small.
    struct Extras {
        std::vector<ObjectId> scales;
        std::vector<XdataBlock> xdata;
        ObjectId extensionDictionary;
        std::vector<ObjectId> reactors;  // persistent reactors of a read file, kept as they were
        double linetypeScale = 1.0;      // of an entity; most keep 1
    };
    Extras& extras();
    const Extras& extrasView() const;
    bool hasExtras() const { return extras_ != nullptr; }

private:
    friend class Database;
    friend class DxfReader;

    // The flags last: a derived class's small fields fill the space behind them.
    detail::Slot* slot_ = nullptr;
    ObjectId owner_;
    std::unique_ptr<Extras> extras_;
    bool erased_ = false;
    bool annotative_ = false;
};

// Declares the per-class boilerplate: name in the file, copy, state restore, file I/O.
#define CAD_OBJECT_CLASS(Class, DxfName)                                                        \
public:                                                                                         \
    static constexpr const char* kDxfName = DxfName;                                            \
    const char* dxfName() const override { return kDxfName; }                                   \
    std::unique_ptr<Object> clone() const override                                             \
    {                                                                                           \
        static_assert(alignof(Class) <= 8, "the object arena aligns to 8");                    \
        return std::make_unique<Class>(*this);                                                  \
    }                                                                                           \
                                                                                                \
protected:                                                                                      \
    void assignFrom(const Object& other) override { *this = static_cast<const Class&>(other); } \
    void writeFields(DxfOut& out) const override;                                               \
    void readFields(const DxfRecord& record) override;                                          \
                                                                                                \
public:

// Exact class test ("exactly a text", not an attribute that derives from it).
template <class T>
bool isExactly(const Object* object)
{
    return object != nullptr && typeid(*object) == typeid(T);
}
// Kind-of test and checked downcast.
template <class T>
T* objectCast(Object* object)
{
    return dynamic_cast<T*>(object);
}
template <class T>
const T* objectCast(const Object* object)
{
    return dynamic_cast<const T*>(object);
}

} // namespace cad
