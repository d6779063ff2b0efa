/*
 * Looks up typed variables by upper-cased name and routes reads and writes through each variable's
 * own getter and setter. A write is first converted to the declared type, so a setter sees only
 * values of that type. Variables without an outside source keep their value in a second map here,
 * reached through the same kind of getter and setter.
 */
#include "host/SystemVariables.h"

#include "host/Settings.h"

#include <limits>

namespace host {

// A later definition replaces an earlier one whose name differs only in case.
void SystemVariables::define(Variable variable)
{
    std::wstring key = upperAscii(variable.name);
    vars_[key] = std::move(variable);
}

void SystemVariables::defineStored(const std::wstring& name, Value initial, bool readOnly)
{
    std::wstring key = upperAscii(name);
    // Kind and key are needed after the moves below, so they are taken first.
    Value::Kind type = initial.kind();
    stored_[key] = std::move(initial);
    Variable v;
    v.name = name;
    v.type = type;
    // The lambdas hold this object's address, so a copied or moved SystemVariables would still
    // read and write the original one.
    v.get = [this, key] { return stored_.at(key); };
    if (!readOnly)
        v.set = [this, key](const Value& value) {
            stored_[key] = value;
            return Result::Normal;
        };
    define(std::move(v));
}

std::optional<Value> SystemVariables::get(const std::wstring& name) const
{
    auto it = vars_.find(upperAscii(name));
    if (it == vars_.end())
        return std::nullopt;
    // Only HostError means "no value now"; other exceptions go on to the caller.
    try {
        return it->second.get();
    } catch (const HostError&) { // e.g. no document open
        return std::nullopt;
    }
}

namespace {

// The value in the variable's type, or none when it does not fit.
std::optional<Value> convert(const Value& v, Value::Kind type)
{
    // A 32-bit 40000 does not fit Int16 and gives none; 5 becomes 5.0 for Real. For points, the
    // argument type picks the overload and so the resulting kind: a 2D point gains z 0, a 3D one
    // loses its z.
    switch (type) {
    case Value::Kind::Int16:
        if (v.isInteger() && v.asInteger() >= std::numeric_limits<std::int16_t>::min() &&
            v.asInteger() <= std::numeric_limits<std::int16_t>::max())
            return Value::int16(static_cast<std::int16_t>(v.asInteger()));
        return std::nullopt;
    case Value::Kind::Int32:
        if (v.isInteger())
            return Value::int32(v.asInteger());
        return std::nullopt;
    case Value::Kind::Real:
        if (v.isNumber())
            return Value::real(v.asReal());
        return std::nullopt;
    case Value::Kind::Point2d:
        if (v.kind() == Value::Kind::Point2d || v.kind() == Value::Kind::Point3d)
            return Value::point(v.asPoint2d());
        return std::nullopt;
    case Value::Kind::Point3d:
        if (v.kind() == Value::Kind::Point2d || v.kind() == Value::Kind::Point3d)
            return Value::point(v.asPoint3d());
        return std::nullopt;
    case Value::Kind::String:
        if (v.kind() == Value::Kind::String)
            return v;
        return std::nullopt;
    default:
        if (v.kind() == type)
            return v;
        return std::nullopt;
    }
}

} // namespace

Result SystemVariables::set(const std::wstring& name, const Value& value)
{
    auto it = vars_.find(upperAscii(name));
    if (it == vars_.end())
        return Result::Error;
    if (!it->second.set)
        return Result::Reject;
    auto converted = convert(value, it->second.type);
    if (!converted)
        return Result::Reject;
    try {
        // A HostError thrown by the setter becomes Error, while a result the setter returns is
        // passed on unchanged.
        return it->second.set(*converted);
    } catch (const HostError&) {
        return Result::Error;
    }
}

// Also false for an unknown name; exists() tells the two cases apart.
bool SystemVariables::isReadOnly(const std::wstring& name) const
{
    auto it = vars_.find(upperAscii(name));
    return it != vars_.end() && !it->second.set;
}

bool SystemVariables::exists(const std::wstring& name) const { return vars_.count(upperAscii(name)) > 0; }

// Ordered by upper-case key, but spelled as each variable was defined.
std::vector<std::wstring> SystemVariables::names() const
{
    std::vector<std::wstring> out;
    for (const auto& [key, v] : vars_)
        out.push_back(v.name);
    return out;
}

} // namespace host
