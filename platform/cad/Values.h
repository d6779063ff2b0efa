// Small value types of the drawing database: colours, lineweights and the typed items
// that xrecords and xdata hold.
#pragma once

#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cad {

// Entity or layer colour: by layer, by block, an index of the 255-colour palette, a true
// colour (RGB), or none (only for table cell backgrounds).
class Color {
public:
    enum class Method : std::uint8_t { ByLayer, ByBlock, Index, True, None };

    constexpr Color() = default;
    static constexpr Color byLayer() { return Color(Method::ByLayer, 256); }
    static constexpr Color byBlock() { return Color(Method::ByBlock, 0); }
    static constexpr Color none() { return Color(Method::None, 257); }
    // 1..255; 7 is white/black.
    static constexpr Color fromIndex(int index) { return Color(Method::Index, static_cast<std::int16_t>(index)); }
    static constexpr Color fromRgb(int r, int g, int b)
    {
        Color c(Method::True, 7);
        c.rgb_ = (std::uint32_t(r & 255) << 16) | (std::uint32_t(g & 255) << 8) | std::uint32_t(b & 255);
        return c;
    }

    constexpr Method method() const { return method_; }
    constexpr bool isByLayer() const { return method_ == Method::ByLayer; }
    constexpr bool isByBlock() const { return method_ == Method::ByBlock; }
    constexpr bool isTrueColor() const { return method_ == Method::True; }
    // The palette index: 256 ByLayer, 0 ByBlock, 257 none; for a true colour the
    // nearest stand-in index given at creation (7).
    constexpr int index() const { return index_; }
    constexpr int red() const { return int((rgb_ >> 16) & 255); }
    constexpr int green() const { return int((rgb_ >> 8) & 255); }
    constexpr int blue() const { return int(rgb_ & 255); }
    constexpr std::uint32_t rgb() const { return rgb_; }

    constexpr bool operator==(const Color&) const = default;

private:
    constexpr Color(Method m, std::int16_t index) : method_(m), index_(index) {}
    Method method_ = Method::ByLayer;
    std::int16_t index_ = 256;
    std::uint32_t rgb_ = 0;
};

// Lineweights in hundredths of a millimetre, with the three special values.
enum class LineWeight : int {
    ByLayer = -1,
    ByBlock = -2,
    Default = -3,
    W000 = 0, W005 = 5, W009 = 9, W013 = 13, W015 = 15, W018 = 18, W020 = 20, W025 = 25,
    W030 = 30, W035 = 35, W040 = 40, W050 = 50, W053 = 53, W060 = 60, W070 = 70, W080 = 80,
    W090 = 90, W100 = 100, W106 = 106, W120 = 120, W140 = 140, W158 = 158, W200 = 200, W211 = 211,
};
// True for the special values and the standard widths above.
bool isValidLineWeight(int value);

// One typed item of an xrecord or of xdata. The group code says the kind of value, as
// in the drawing format: 1 text, 10 point, 40 real, 70 short, 90 long, 290 boolean,
// 330-369 object references; xdata uses 1000 text, 1010 point, 1040 real, 1070 short,
// 1071 long, 1005 handle.
struct Item {
    enum class Kind { Text, Point, Real, Integer, Boolean, Reference };
    using Value = std::variant<std::wstring, Point3d, double, std::int64_t, ObjectId>;

    int code = 0;
    Value value;

    // The value kind that the group code stands for.
    static Kind kindOf(int code);

    static Item text(int code, std::wstring s) { return {code, std::move(s)}; }
    static Item point(int code, const Point3d& p) { return {code, p}; }
    static Item real(int code, double d) { return {code, d}; }
    static Item integer(int code, std::int64_t i) { return {code, i}; }
    static Item reference(int code, ObjectId id) { return {code, id}; }

    Kind kind() const { return kindOf(code); }
    // Typed reads; a value of another type reads as the default.
    std::wstring asText() const;
    Point3d asPoint() const;
    double asReal() const;
    std::int64_t asInteger() const;
    ObjectId asReference() const;

    bool operator==(const Item&) const = default;
};

using ItemList = std::vector<Item>;

// One group of a record the database does not model, kept as the file gave it. Object
// references (330-369, 390-399, 480, 481) are kept as ids instead, so they follow the
// objects; a reference to an object that is gone is written as handle 0.
struct RawTag {
    int code = 0;
    std::string value;   // the file's text of the value (empty for a reference)
    ObjectId reference;  // for reference codes
    bool operator==(const RawTag&) const = default;
};
using RawTags = std::vector<RawTag>;
// Group codes whose values are handles of other objects of the drawing.
bool isReferenceCode(int code);

} // namespace cad
