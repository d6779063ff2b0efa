// Typed values that travel between the host and a module: LISP arguments and results,
// system variables. A list holds further values.
#pragma once

#include "host/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

class Value {
public:
    enum class Kind { Nil, True, Int16, Int32, Real, Point2d, Point3d, String, Entity, List };

    Value() = default; // nil
    static Value nil() { return {}; }
    static Value t();
    static Value int16(std::int16_t v);
    static Value int32(std::int32_t v);
    static Value real(double v);
    static Value point(Point2d p);
    static Value point(Point3d p);
    static Value string(std::wstring s);
    static Value entity(EntityId id);
    static Value list(std::vector<Value> items);

    Kind kind() const { return kind_; }
    bool isNil() const { return kind_ == Kind::Nil; }
    bool isInteger() const { return kind_ == Kind::Int16 || kind_ == Kind::Int32; }
    bool isNumber() const { return isInteger() || kind_ == Kind::Real; }

    // Accessors throw std::logic_error for another kind.
    std::int16_t asInt16() const;
    std::int32_t asInteger() const; // 16- or 32-bit
    double asReal() const;          // also integers
    Point2d asPoint2d() const;      // also 3D points
    Point3d asPoint3d() const;      // also 2D points (z 0)
    const std::wstring& asString() const;
    EntityId asEntity() const;
    const std::vector<Value>& asList() const;

    // The value as a LISP reader prints it on the command line: nil, T, 12, 2.5,
    // "text" with escapes, (1.0 2.0 0.0), <Entity 1F>.
    std::wstring print() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    Kind kind_ = Kind::Nil;
    std::variant<std::monostate, std::int32_t, double, Point3d, std::wstring, EntityId,
                 std::vector<Value>>
        data_;
};

const char* kindName(Value::Kind kind);

// One expression typed on the command line: a call "(name arg ...)" whose arguments are
// literals, quoted lists or nested calls.
struct LispExpression {
    enum class Kind { Literal, Call };
    Kind kind = Kind::Literal;
    Value literal;
    std::wstring function; // lower-cased
    std::vector<LispExpression> arguments;
};

class LispSyntaxError : public HostError {
public:
    using HostError::HostError;
};

// Reads one expression; anything but white space after it is an error. Integers that
// fit 16 bits are 16-bit values, larger ones 32-bit; a quoted list of two or three
// numbers is a point, as a CAD passes it to a function. Calls and lists nest at most
// maxLispNesting deep; deeper text is a LispSyntaxError ("malformed list: ..."), so
// reading, evaluating, copying and freeing an expression never exhaust the stack.
// Any other text gives an expression or a LispSyntaxError.
inline constexpr std::size_t maxLispNesting = 256;
LispExpression readLisp(std::wstring_view text);

} // namespace host
