/*
 * Turns a status code into fixed English text, as a C string and on a stream. The stream operator
 * goes through statusText, so messages and logs show the same words. The returned pointers lead to
 * string literals, which live as long as the program, so callers may keep them and must not free
 * them.
 */
#include "cad/Status.h"

#include <ostream>

namespace cad {

const char* statusText(Status status)
{
    switch (status) {
    case Status::Success: return "Success";
    case Status::InvalidInput: return "Invalid input";
    case Status::NullObjectId: return "Null object id";
    case Status::ObjectNotFound: return "Object not found";
    case Status::KeyNotFound: return "Key not found";
    case Status::DuplicateRecordName: return "Duplicate record name";
    case Status::DuplicateKey: return "Duplicate key";
    case Status::NotOpenForWrite: return "Not open for write";
    case Status::NotOpen: return "Not open";
    case Status::AlreadyOpenForWrite: return "Already open for write";
    case Status::AlreadyOpenForRead: return "Already open for read";
    case Status::WasErased: return "Was erased";
    case Status::WasNotErased: return "Was not erased";
    case Status::NotInDatabase: return "Not in database";
    case Status::AlreadyInDatabase: return "Already in database";
    case Status::WrongObjectType: return "Wrong object type";
    case Status::WrongDatabase: return "Wrong database";
    case Status::NoActiveTransaction: return "No active transaction";
    case Status::CannotErase: return "Cannot erase";
    case Status::InvalidSymbolName: return "Invalid symbol name";
    case Status::InvalidOwner: return "Invalid owner";
    case Status::LinetypeNotFound: return "Linetype not found";
    case Status::BadLinetypeDefinition: return "Bad linetype definition";
    case Status::FileNotFound: return "File not found";
    case Status::FileAccessError: return "File access error";
    case Status::BadDrawingFile: return "Bad drawing file";
    case Status::NotApplicable: return "Not applicable";
    case Status::OutOfRange: return "Out of range";
    }
    // Reached by a value outside the enumerators, for example an int sum of statuses cast back to
    // Status. A new enumerator shows this text too until it gets its own case above.
    return "Unknown status";
}

std::ostream& operator<<(std::ostream& out, Status status)
{
    return out << statusText(status);
}

} // namespace cad
