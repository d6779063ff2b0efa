// System variables: typed values by name (without case). Some live in the host, some
// in the current document or its drawing, some in the current profile; each has a
// getter and, unless it is read-only, a setter.
#pragma once

#include "host/Types.h"
#include "host/Value.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

class SystemVariables {
public:
    struct Variable {
        std::wstring name;
        Value::Kind type = Value::Kind::Int16;
        std::function<Value()> get;
        // Receives a value already converted to the variable's type; null: read-only.
        std::function<Result(const Value&)> set;
    };

    void define(Variable variable);
    // A plain variable kept here, with an initial value.
    void defineStored(const std::wstring& name, Value initial, bool readOnly = false);

    // None for an unknown variable (or when no document gives its value).
    std::optional<Value> get(const std::wstring& name) const;
    // Normal; Error for an unknown name; Reject for a read-only variable or a value of
    // the wrong type or range (16-bit variables take 16- or 32-bit integers in range,
    // 32-bit ones any integer, reals any number, points 2D or 3D points).
    Result set(const std::wstring& name, const Value& value);

    bool exists(const std::wstring& name) const;
    bool isReadOnly(const std::wstring& name) const;
    std::vector<std::wstring> names() const;

private:
    std::map<std::wstring, Variable> vars_; // by upper-case name
    std::map<std::wstring, Value> stored_;
};

} // namespace host
