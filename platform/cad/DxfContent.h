// What a drawing file written from a database holds (internal to the cad library). The
// writer writes exactly this and writes no reference to anything else; the reader drops
// what a file would not hold, so a drawing it gives writes out and reads back the same.
#pragma once

#include "cad/ObjectId.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cad {

class Database;
class Object;

class DxfContent {
public:
    explicit DxfContent(const Database& db);

    // The first look over every object of the database, in parts threads may take apart:
    // the slots [from, to) of the database, what of them counts for the content.
    struct Survey {
        std::vector<ObjectId> candidates, holders;
    };
    static std::size_t slotCount(const Database& db);
    static void survey(const Database& db, std::size_t from, std::size_t to, Survey& into);
    // The content from the surveys of all the slots (in any order of the parts).
    DxfContent(const Database& db, std::vector<Survey> parts);

    // Whether the file holds the object as a record of its own: a table the database
    // keeps, a record of one, an entity of a block record (or an attribute of such an
    // entity), an object of the OBJECTS section; never an erased one.
    bool holds(ObjectId id) const { return holds(id, memo_); }
    // The last block record asked about and whether the file holds it (entities come block
    // by block). Each thread that asks keeps its own.
    struct BlockMemo {
        ObjectId block;
        bool held = false;
    };
    bool holds(ObjectId id, BlockMemo& memo) const;
    // The records of the OBJECTS section in the order they are written: the tree of the
    // named-object dictionary (entries, extension dictionaries, what other objects own),
    // then what entities, records and tables own, by their handles.
    const std::vector<ObjectId>& objects() const { return objects_; }
    // Entities, records and tables the file holds that own objects of the section or
    // have an extension dictionary, by handle.
    const std::vector<ObjectId>& holders() const { return holders_; }

    // Objects of the OBJECTS section: neither entities nor tables and their records.
    static bool isObjectsSectionKind(const Object* o);

private:
    void walk(ObjectId root);
    bool holdsRecord(const Object* record) const;

    const Database& db_;
    std::vector<ObjectId> objects_, holders_;
    std::unordered_set<ObjectId> inObjects_;
    // Objects of the section owned by something other than a dictionary, by owner.
    std::unordered_map<ObjectId, std::vector<ObjectId>> owned_;
    // The memo of the thread that built the content (and of callers without their own).
    mutable BlockMemo memo_;
};

} // namespace cad
