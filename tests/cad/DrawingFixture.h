// Builds a drawing that holds every entity kind, table record, dictionary and xrecord
// the database offers, for the file round-trip tests.
#pragma once

#include "cad/Database.h"

#include <memory>

namespace vxtest {

std::unique_ptr<cad::Database> makeFullDrawing();

} // namespace vxtest
