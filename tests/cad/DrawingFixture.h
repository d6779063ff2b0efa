// Builds a drawing that holds every entity kind, table record, dictionary and xrecord
// the database offers, for the file round-trip tests.
#pragma once

#include "cad/Database.h"
#include "cad/DxfIo.h"
#include "cad/SymbolTables.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

std::unique_ptr<cad::Database> makeFullDrawing();

// The object behind an id when it is of kind T, else null.
template <class T>
const T* get(const cad::Database& db, cad::ObjectId id)
{
    return dynamic_cast<const T*>(db.peek(id));
}

inline cad::ObjectId findRecord(const cad::Database& db, cad::ObjectId table, const wchar_t* name)
{
    return get<cad::SymbolTable>(db, table)->find(name);
}

// An object's own DXF group codes and values, as the writer gives them.
inline std::string dump(const cad::Database& db, const cad::Object& o)
{
    cad::DxfOut out(&db);
    o.writeDxf(out);
    return out.take();
}

// Runs a shell command and gives what it printed; a failing exit adds its status.
std::string runCommand(const std::string& command);

// The independent reader's report on a file: empty output of ezdxf_check.py means sound.
std::string ezdxfCheck(const std::filesystem::path& file);

// The first line where two texts part (empty when they are equal), with its number.
std::string firstDifference(const std::string& a, const std::string& b);

// A file's bytes (empty when it cannot be read).
std::string fileText(const std::filesystem::path& file);

// The threads of this process, once those just joined have gone from the list (a thread
// leaves it a moment after its join returns): at most `expected`, or the count after a
// while of waiting.
std::size_t threadsAfterJoin(std::size_t expected = std::size_t(-1));

// Where the drawings of a third-party parts library are fetched to
// (tools/librecad_korpus.sh), and those drawings in name order (none when not fetched).
std::filesystem::path librecadCorpus();
std::vector<std::filesystem::path> librecadDrawings();

} // namespace vxtest
