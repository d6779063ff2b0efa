// How a drawing database changes, for what is worked out from it and kept (the renderer's
// index of where its entities are): a count that moves with every change an object may
// take, and a serial that tells databases apart for the life of the program (an address
// may be reused).
#pragma once

#include <cstdint>

namespace cad {

class Database;

// Moves with every open for write, setter, close after writing, object added, transaction
// ended or aborted, and with reading a file into the database.
std::uint64_t changeCount(const Database& db);
std::uint64_t databaseSerial(const Database& db);

} // namespace cad
