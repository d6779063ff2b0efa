// Stable reference to an object of a drawing database. An id stays valid for the life
// of its database, also while the object is erased; it carries the object's DXF handle.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace cad {

class Database;
class Object;

using Handle = std::uint64_t;

namespace detail {
struct Slot;
}

class ObjectId {
public:
    constexpr ObjectId() = default;

    bool isNull() const { return slot_ == nullptr; }
    explicit operator bool() const { return slot_ != nullptr; }
    // Not null and an object lives behind it (erased or not).
    bool isValid() const;
    bool isErased() const;
    Handle handle() const;
    Database* database() const;

    bool operator==(const ObjectId& o) const { return slot_ == o.slot_; }
    // Ordered by handle within a database, so sorted ids follow the file order.
    std::strong_ordering operator<=>(const ObjectId& o) const;

    static const ObjectId kNull;

private:
    friend class Database;
    friend class Object;
    friend struct std::hash<ObjectId>;
    explicit ObjectId(detail::Slot* slot) : slot_(slot) {}
    detail::Slot* slot_ = nullptr;
};

inline const ObjectId ObjectId::kNull{};

} // namespace cad

template <>
struct std::hash<cad::ObjectId> {
    std::size_t operator()(const cad::ObjectId& id) const noexcept { return std::hash<const void*>()(id.slot_); }
};
