// The drawing's annotation scales and its insertion units.
#pragma once

#include "cad/Database.h"

#include <string>
#include <string_view>
#include <vector>

namespace cad {

// The scales of the scale list, in key order.
std::vector<ObjectId> annotationScales(const Database& db);
// By name ("1:500"); null when none.
ObjectId findAnnotationScale(const Database& db, std::wstring_view name);
// Adds a scale; DuplicateKey when one of that name exists, InvalidInput for units <= 0.
Status addAnnotationScale(Database& db, const std::wstring& name, double paperUnits, double drawingUnits,
                          ObjectId* id = nullptr);
// Erases a scale; CannotErase for the current one, KeyNotFound when missing.
Status removeAnnotationScale(Database& db, std::wstring_view name);

// Drawing units per millimetre for an INSUNITS value: 1 inches, 2 feet, 4 millimetres,
// 5 centimetres, 6 metres, 7 kilometres, 10 yards, 14 decimetres. InvalidInput for any
// other value (unitless included), factor untouched.
Status unitsPerMillimetre(int insUnits, double& factor);

} // namespace cad
