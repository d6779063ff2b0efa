// Reading a drawing from a stream (what readDrawing does with a file).
#pragma once

#include "cad/Database.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace cad {

// Reads a drawing from a stream in pieces of about chunkBytes, never holding its whole text
// (except a drawing of a release before 2007, whose text may need converting from its code
// page). open gives the bytes from the first one; it is called more than once (the header
// is looked at first, and a drawing with handles taken twice is looked over again). Reads
// what readDrawing reads, the same way; FileAccessError when a stream cannot be had or read.
Status readDrawingFromStream(const std::function<std::unique_ptr<std::istream>()>& open,
                             std::unique_ptr<Database>& db, std::string* error = nullptr,
                             std::size_t chunkBytes = std::size_t(1) << 20);

} // namespace cad
