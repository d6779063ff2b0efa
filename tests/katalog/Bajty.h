// Byte strings of the catalogue records built by hand from their layouts, independent of
// the archive and of the record writers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace kattest {

class Bajty {
public:
    Bajty& b(uint8_t v) { s_.push_back(static_cast<char>(v)); return *this; }
    Bajty& w(uint16_t v) { return b(v & 0xFF).b(v >> 8); }
    Bajty& dw(uint32_t v) { return w(v & 0xFFFF).w(v >> 16); }
    Bajty& qw(uint64_t v) { return dw(static_cast<uint32_t>(v)).dw(static_cast<uint32_t>(v >> 32)); }
    Bajty& f(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return dw(u);
    }
    // Unicode string of BMP characters: tag FF FE FF, one-byte length, UTF-16LE units.
    Bajty& str(const std::u16string& t)
    {
        b(0xFF).w(0xFFFE).b(static_cast<uint8_t>(t.size()));
        return units(t);
    }
    Bajty& units(const std::u16string& t)
    {
        for (char16_t c : t)
            w(c);
        return *this;
    }
    // Terminated fixed field: the text and a zero unit.
    Bajty& pevny(const std::u16string& t) { return units(t).w(0); }
    // Fixed-mode field of size n: exactly n+1 units, zero padded.
    Bajty& pevnyCely(const std::u16string& t, std::size_t n)
    {
        units(t);
        for (std::size_t i = t.size(); i <= n; ++i)
            w(0);
        return *this;
    }
    Bajty& raw(const std::string& s) { s_ += s; return *this; }

    const std::string& s() const { return s_; }
    operator const std::string&() const { return s_; }

private:
    std::string s_;
};

} // namespace kattest
