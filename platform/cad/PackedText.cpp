/*
 * Encodes wide text into the byte form a PackedText holds and decodes it again. The last byte of
 * the 24-byte store picks the layout: 0 to 23 is the size of text kept inline, 0xFF marks a
 * pointer and size at the front. Every new content goes through prepare(), which frees the old one
 * and sets the size before the caller writes its bytes; next() decodes for both wide() and the
 * wide comparison.
 */
#include "cad/PackedText.h"

#include <cstring>
#include <new>

namespace cad {

namespace {

// Bytes of one character in the held form: UTF-8's scheme, carried on past U+10FFFF (five
// and six bytes as UTF-8 first had them, seven from 0x80000000 on).
std::size_t heldLength(std::uint32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : c < 0x200000 ? 4 : c < 0x4000000 ? 5 : c < 0x80000000 ? 6 : 7;
}

// Fills from the last byte back, six bits at a time, leaving the top bits for the lead: 0x20AC
// gives 0xAC, 0x82, then 0xE0 | 2 = 0xE2.
char* putHeld(char* out, std::uint32_t c)
{
    const std::size_t n = heldLength(c);
    if (n == 1) {
        *out = static_cast<char>(c);
        return out + 1;
    }
    static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
    for (std::size_t k = n - 1; k > 0; --k) {
        out[k] = static_cast<char>(0x80 | (c & 0x3F));
        c >>= 6;
    }
    // With seven bytes the six trailing ones hold all 32 bits, so the lead carries none.
    out[0] = static_cast<char>(kLead[n] | (n == 7 ? 0 : c));
    return out + n;
}

} // namespace

// Takes over the allocation, if there is one; other must then read as small, or both destructors
// would delete it.
PackedText::PackedText(PackedText&& other) noexcept
{
    std::memcpy(store_, other.store_, sizeof store_);
    other.setSmallSize(0);
}

PackedText& PackedText::operator=(const PackedText& other)
{
    if (this != &other)
        assignBytes(other.bytes());
    return *this;
}

PackedText& PackedText::operator=(PackedText&& other) noexcept
{
    if (this != &other) {
        release();
        std::memcpy(store_, other.store_, sizeof store_);
        other.setSmallSize(0);
    }
    return *this;
}

char* PackedText::largePointer() const
{
    char* p;
    std::memcpy(&p, store_, sizeof p);
    return p;
}

std::size_t PackedText::largeSize() const
{
    std::size_t n;
    std::memcpy(&n, store_ + sizeof(char*), sizeof n);
    return n;
}

void PackedText::release() noexcept
{
    if (isLarge())
        delete[] largePointer();
    // Clears the large mark, so a second release() deletes nothing.
    setSmallSize(0);
}

// The caller must fill exactly n bytes. At n = 23 the text ends just before the size byte.
char* PackedText::prepare(std::size_t n)
{
    if (n <= kSmall) {
        release();
        setSmallSize(n);
        return store_;
    }
    char* p = new char[n];  // before anything goes, so a failure leaves the value as it was
    release();
    std::memcpy(store_, &p, sizeof p);
    std::memcpy(store_ + sizeof p, &n, sizeof n);
    store_[kSmall] = static_cast<char>(kLarge);
    return p;
}

void PackedText::assignBytes(std::string_view bytes)
{
    if (bytes.data() == this->bytes().data())
        return;
    if (!bytes.empty())
        std::memcpy(prepare(bytes.size()), bytes.data(), bytes.size());
    else
        prepare(0);
}

// Measures first, then writes, so there is at most one allocation of the exact size.
void PackedText::assign(std::wstring_view text)
{
    std::size_t n = 0;
    for (wchar_t c : text)
        n += heldLength(static_cast<std::uint32_t>(c));
    char* out = prepare(n);
    for (wchar_t c : text)
        out = putHeld(out, static_cast<std::uint32_t>(c));
}

bool PackedText::assignValidUtf8(std::string_view utf8)
{
    if (!isValidUtf8(utf8))
        return false;
    assignBytes(utf8);
    return true;
}

// Needs pos < bytes.size() and checks no validity; a sequence cut short yields the bits read so
// far.
char32_t PackedText::next(std::string_view bytes, std::size_t& pos)
{
    const auto b = static_cast<unsigned char>(bytes[pos++]);
    if (b < 0x80)
        return b;
    std::size_t extra;
    std::uint32_t c;
    if (b < 0xE0) {
        extra = 1, c = b & 0x1F;
    } else if (b < 0xF0) {
        extra = 2, c = b & 0x0F;
    } else if (b < 0xF8) {
        extra = 3, c = b & 0x07;
    } else if (b < 0xFC) {
        extra = 4, c = b & 0x03;
    } else if (b < 0xFE) {
        extra = 5, c = b & 0x01;
    } else {
        extra = 6, c = 0;
    }
    for (; extra > 0 && pos < bytes.size(); --extra)
        c = (c << 6) | (static_cast<unsigned char>(bytes[pos++]) & 0x3F);
    return c;
}

std::wstring PackedText::wide() const
{
    const std::string_view b = bytes();
    std::wstring out;
    // Enough room, as each character takes at least one byte.
    out.reserve(b.size());
    for (std::size_t pos = 0; pos < b.size();)
        out.push_back(static_cast<wchar_t>(next(b, pos)));
    return out;
}

bool PackedText::operator==(std::wstring_view text) const
{
    const std::string_view b = bytes();
    std::size_t pos = 0;
    for (wchar_t c : text)
        if (pos >= b.size() || next(b, pos) != static_cast<char32_t>(static_cast<std::uint32_t>(c)))
            return false;
    // Bytes left over mean the held text is longer.
    return pos == b.size();
}

bool PackedText::isValidUtf8(std::string_view bytes)
{
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        std::uint32_t c;
        // 0xC0 and 0xC1 could only start overlong forms.
        if (b >= 0xC2 && b < 0xE0)
            extra = 1, c = b & 0x1F;
        else if (b >= 0xE0 && b < 0xF0)
            extra = 2, c = b & 0x0F;
        else if (b >= 0xF0 && b < 0xF5)
            extra = 3, c = b & 0x07;
        else
            return false;
        // The last trailing byte, at i + extra, must lie inside the input.
        if (i + extra >= n)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(bytes[i + k]);
            if ((cb & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (cb & 0x3F);
        }
        // Smallest value for each count of trailing bytes: E0 9F BF decodes to 0x7FF, below 0x800,
        // and is refused as overlong.
        static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace cad
