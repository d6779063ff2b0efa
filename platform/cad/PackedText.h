// A text value held narrow: its characters as UTF-8 bytes, up to 23 of them in the value
// itself, longer ones in one allocation. The many short texts of a drawing (labels,
// attribute tags and values) so cost no allocation and a quarter of a wide text's room.
// Any wide text goes in and comes out unchanged: characters that are no Unicode scalar
// (lone surrogates, values past U+10FFFF) are kept in a longer form of the same scheme.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cad {

class PackedText {
public:
    PackedText() noexcept { setSmallSize(0); }
    PackedText(std::wstring_view text) : PackedText() { assign(text); }
    PackedText(const PackedText& other) : PackedText() { assignBytes(other.bytes()); }
    PackedText(PackedText&& other) noexcept;
    PackedText& operator=(const PackedText& other);
    PackedText& operator=(PackedText&& other) noexcept;
    PackedText& operator=(std::wstring_view text)
    {
        assign(text);
        return *this;
    }
    ~PackedText() { release(); }

    void assign(std::wstring_view text);
    // Valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF), taken as it is.
    // False, and nothing changed, for bytes that are not.
    bool assignValidUtf8(std::string_view utf8);

    std::wstring wide() const;
    bool empty() const { return bytes().empty(); }
    // The held form (UTF-8 for every Unicode scalar).
    std::string_view bytes() const
    {
        if (isLarge())
            return {largePointer(), largeSize()};
        return {store_, std::size_t(static_cast<unsigned char>(store_[kSmall]))};
    }

    bool operator==(const PackedText& o) const { return bytes() == o.bytes(); }
    bool operator==(std::wstring_view text) const;

    // Whether the bytes are valid UTF-8 in the strict sense above.
    static bool isValidUtf8(std::string_view bytes);
    // The next character of a held form at pos (which moves past it).
    static char32_t next(std::string_view bytes, std::size_t& pos);

private:
    static constexpr std::size_t kSmall = 23;
    static constexpr unsigned char kLarge = 0xFF;
    bool isLarge() const { return static_cast<unsigned char>(store_[kSmall]) == kLarge; }
    void setSmallSize(std::size_t n) { store_[kSmall] = static_cast<char>(n); }
    char* largePointer() const;
    std::size_t largeSize() const;
    void assignBytes(std::string_view bytes);
    // Room for n bytes (the old content is gone), the size set.
    char* prepare(std::size_t n);
    void release() noexcept;

    alignas(8) char store_[kSmall + 1];
};

static_assert(sizeof(PackedText) == 24);

} // namespace cad
