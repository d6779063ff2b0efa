#include "os/Paths.h"

#include "os/Text.h"

namespace fs = std::filesystem;

namespace os {

namespace {

constexpr wchar_t kEscapeBase = 0xDC00; // + a byte 0x80..0xFF of an invalid sequence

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

} // namespace

fs::path pathFromUtf8(std::string_view utf8) { return fs::path(std::string(utf8)); }

std::string utf8FromPath(const fs::path& p) { return p.native(); }

fs::path pathFromWide(std::wstring_view text)
{
    // Escaped bytes go back as they were; the runs between them are plain UTF-8 (where a
    // lone surrogate becomes U+FFFD).
    std::string bytes;
    bytes.reserve(text.size());
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<char32_t>(text[i]);
        if (c >= char32_t(kEscapeBase) + 0x80 && c <= char32_t(kEscapeBase) + 0xFF) {
            bytes += toUtf8(text.substr(run, i - run));
            bytes.push_back(static_cast<char>(c - kEscapeBase));
            run = i + 1;
        }
    }
    bytes += toUtf8(text.substr(run));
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
