// Outcome of a drawing-database operation. Callers compare with Success and may add
// statuses up (Success is 0, so a sum of 0 means every step succeeded).
#pragma once

#include <iosfwd>
#include <string>

namespace cad {

enum class Status : int {
    Success = 0,
    InvalidInput,             // an argument is out of its domain (empty name, zero radius, ...)
    NullObjectId,
    ObjectNotFound,           // a handle or id that names no object of this database
    KeyNotFound,              // no record or dictionary entry of that name
    DuplicateRecordName,      // a table already holds a record of that name
    DuplicateKey,             // a dictionary already holds an entry of that key
    NotOpenForWrite,          // a change was made to an object open only for read, or closed
    NotOpen,                  // close or upgrade of an object that is not open
    AlreadyOpenForWrite,      // a second open while someone writes to it
    AlreadyOpenForRead,       // open for write (or upgrade) while others read it
    WasErased,                // the object is erased and the open did not allow that
    WasNotErased,             // un-erase of an object that is not erased
    NotInDatabase,            // the object has no database yet
    AlreadyInDatabase,        // the object was already added to a database
    WrongObjectType,          // the id names an object of another class
    WrongDatabase,            // an id of another database
    NoActiveTransaction,
    CannotErase,              // a record the database cannot live without (layer "0", model space, ...)
    InvalidSymbolName,        // characters a record name may not hold
    InvalidOwner,             // the owner cannot hold this kind of object
    LinetypeNotFound,         // the linetype file has no linetype of that name
    BadLinetypeDefinition,    // the linetype file has it, but its pattern cannot be read
    FileNotFound,
    FileAccessError,          // open, read or write of a file failed
    BadDrawingFile,           // the file is not a drawing this database can read
    NotApplicable,            // the operation does not apply to this object
    OutOfRange,               // an index past the end
};

// English text naming the status, for messages ("%s" in the callers' texts).
const char* statusText(Status status);

// The text, for test output and logs.
std::ostream& operator<<(std::ostream& out, Status status);

// Adding statuses yields their sum; 0 means all were Success.
constexpr int operator+(Status a, Status b) { return static_cast<int>(a) + static_cast<int>(b); }
constexpr int operator+(int a, Status b) { return a + static_cast<int>(b); }
inline int& operator+=(int& a, Status b) { return a += static_cast<int>(b); }

} // namespace cad
