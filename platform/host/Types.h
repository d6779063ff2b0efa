// Small value types shared by every part of the host: points, result codes, ids.
#pragma once

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace host {

using Point2d = cad::Point2d;
using Point3d = cad::Point3d;
using Vector3d = cad::Vector3d;

// What every prompt and most setters answer. The numbers are fixed: module code compares
// against them.
enum class Result : int {
    Normal = 5100,  // a value was given
    None = 5000,    // Enter without a value
    Error = -5001,
    Cancel = -5002, // Esc
    Reject = -5003, // the value was refused
};

// An entity of a drawing as the host hands it out.
using EntityId = cad::ObjectId;

// An error of the host that the caller should see (a bad module, a script that fails).
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A prompt found no answer in the scripted input. Tests and scripts fail with it instead
// of waiting for a person.
class NoScriptedAnswer : public HostError {
public:
    using HostError::HostError;
};

} // namespace host
