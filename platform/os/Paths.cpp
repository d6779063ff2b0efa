#include "os/Paths.h"

#include "os/Text.h"

namespace fs = std::filesystem;

namespace os {

namespace {

constexpr wchar_t kEscapeBase = 0xDC00; // + a byte 0x80..0xFF of an invalid sequence
constexpr wchar_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at s[i] and its character; 0 when it is not one
// (stray or missing continuation bytes, overlong forms, surrogates, above U+10FFFF).
std::size_t decodeOne(std::string_view s, std::size_t i, char32_t& c)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t min;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() - i < n)
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(b))
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

fs::path pathFromUtf8(std::string_view utf8) { return fs::path(std::string(utf8)); }

std::string utf8FromPath(const fs::path& p) { return p.native(); }

fs::path pathFromWide(std::wstring_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        if (c >= char32_t(kEscapeBase) + 0x80 && c <= char32_t(kEscapeBase) + 0xFF)
            bytes.push_back(static_cast<char>(c - kEscapeBase));
        else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            appendUtf8(bytes, kReplacement);
        else
            appendUtf8(bytes, c);
    }
    return fs::path(std::move(bytes));
}

std::wstring wideFromPath(const fs::path& p)
{
    const std::string& s = p.native();
    std::wstring out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        if (std::size_t n = decodeOne(s, i, c)) {
            out.push_back(static_cast<wchar_t>(c));
            i += n;
        } else {
            out.push_back(static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(s[i])));
            ++i;
        }
    }
    return out;
}

std::string displayPath(const fs::path& p) { return toUtf8(wideFromPath(p)); }

fs::path joinPath(const fs::path& folder, std::wstring_view name) { return folder / pathFromWide(name); }

std::wstring fileNameOf(const fs::path& p) { return wideFromPath(p.filename()); }

std::wstring stemOf(const fs::path& p) { return wideFromPath(p.stem()); }

} // namespace os
