/*
 * Converts wide text to UTF-8, UTF-16 units, UTF-16LE bytes and code page 1250, and back, building
 * a new string each time. The Unicode conversions do not fail on bad content: the UTF-8 ones put
 * U+FFFD in its place, the UTF-16 ones let lone surrogates through. Writing code page 1250 is
 * strict and throws at the first character that has no byte. The only shared state is the pair of
 * code page tables, filled on first use and only read afterwards, so the conversions take no lock.
 * The code relies on wchar_t holding a whole code point.
 */
#include "os/Text.h"

#include <unicode/ucnv.h>

#include <array>
#include <mutex>
#include <unordered_map>

namespace os {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Picks the length from the value and spreads the bits over lead and continuation bytes, six to
// each continuation. U+010D takes two: 0xC0 | 4 = C4, then 0x80 | 0x0D = 8D.
void appendUtf8(std::string& out, char32_t c)
{
    // UTF-8 has no form for surrogates or values above U+10FFFF. The replacement comes before the
    // length is chosen, so such a value is written as the three bytes of U+FFFD.
    if (c > 0x10FFFF || isSurrogate(c))
        c = kReplacement;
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

// Both directions of code page 1250, taken once from ICU's converter.
struct Cp1250Tables {
    std::array<wchar_t, 256> toWide{};
    std::unordered_map<wchar_t, unsigned char> fromWide;
};

// The language lets one thread fill the static while others wait. If the converter cannot be
// opened, the exception leaves the static unset and the next call tries again.
const Cp1250Tables& cp1250()
{
    static const Cp1250Tables tables = [] {
        Cp1250Tables t;
        UErrorCode err = U_ZERO_ERROR;
        UConverter* conv = ucnv_open("windows-1250", &err);
        if (U_FAILURE(err))
            throw std::runtime_error("code page 1250 converter is not available");
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            UChar out[4];
            // ICU functions return at once when err already holds a failure, so it is cleared for
            // each byte; otherwise one unassigned byte would spoil the rest of the table.
            err = U_ZERO_ERROR;
            ucnv_reset(conv);
            // With the stop callback an unassigned byte is reported as an error. ICU's default
            // would substitute a character, and the byte would look assigned.
            ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
            err = U_ZERO_ERROR;
            int32_t n = ucnv_toUChars(conv, out, 4, &in, 1, &err);
            if (U_SUCCESS(err) && n == 1) {
                t.toWide[b] = static_cast<wchar_t>(out[0]);
                t.fromWide.emplace(static_cast<wchar_t>(out[0]), static_cast<unsigned char>(b));
            } else {
                // Only the decoding table gets the replacement. Entering it in fromWide as well
                // would let U+FFFD be encoded as an unassigned byte.
                t.toWide[b] = static_cast<wchar_t>(kReplacement);
            }
        }
        ucnv_close(conv);
        return t;
    }();
    return tables;
}

} // namespace

std::string toUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        appendUtf8(out, static_cast<char32_t>(c));
    return out;
}

// Decodes by the lead byte, which gives the number of continuation bytes. Damage costs one U+FFFD
// per step and decoding goes on, so the result can be shorter than the input but never fails.
std::wstring fromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t c;
        int extra;
        if (b < 0x80) { c = b; extra = 0; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
        else { out.push_back(static_cast<wchar_t>(kReplacement)); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n) { ok = false; break; }
            unsigned char cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (cb & 0x3F);
        }
        // A broken sequence gives up only its lead byte, so a good character right after it
        // survives: E2 41 becomes U+FFFD and "A".
        if (!ok) {
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        // The smallest value each length may carry, indexed by the number of continuation bytes.
        // C0 80 decodes to 0, below 0x80, so this overlong form becomes U+FFFD; being complete, it
        // is skipped whole.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < minimum[extra] || c > 0x10FFFF || isSurrogate(c))
            c = kReplacement;
        out.push_back(static_cast<wchar_t>(c));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::u16string toUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        char32_t c = static_cast<char32_t>(wc);
        if (c > 0x10FFFF) {
            out.push_back(static_cast<char16_t>(kReplacement));
        } else if (c >= 0x10000) {
            // Taking off 0x10000 leaves 20 bits, ten for each half. U+1F600 gives 0xF600, so the
            // units are D800 + 3D = D83D and DC00 + 200 = DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::wstring fromUtf16(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        // Only a high unit directly followed by a low one is joined. The length test comes before
        // the look ahead, so a high unit at the end is kept as it stands.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            out.push_back(static_cast<wchar_t>(c));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

std::string toUtf16Le(std::wstring_view text)
{
    std::u16string units = toUtf16(text);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

std::wstring fromUtf16Le(std::string_view bytes)
{
    // As fromUtf16 over the units, without a copy of them.
    const std::size_t n = bytes.size() / 2;
    // The bytes pass through unsigned char because a plain char may be negative, and its sign bits
    // would then overwrite the other half of the unit.
    auto unit = [&bytes](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    std::wstring out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const char16_t v = unit(i + 1);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                out.push_back(static_cast<wchar_t>(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00)));
                ++i;
                continue;
            }
        }
        out.push_back(static_cast<wchar_t>(u));
    }
    return out;
}

// All or nothing: on a character without a byte the part already converted is discarded. The
// exception carries the index into the wide text and the raw character, while its message shows a
// lone surrogate as U+FFFD.
std::string toCp1250(std::wstring_view text)
{
    const Cp1250Tables& t = cp1250();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto it = t.fromWide.find(text[i]);
        if (it == t.fromWide.end()) {
            std::string shown;
            appendUtf8(shown, static_cast<char32_t>(text[i]));
            throw EncodingError("Znak \"" + shown + "\" nelze zapsat v kódové stránce 1250",
                                i, static_cast<char32_t>(text[i]));
        }
        out.push_back(static_cast<char>(it->second));
    }
    return out;
}

std::wstring fromCp1250(std::string_view bytes)
{
    const Cp1250Tables& t = cp1250();
    std::wstring out;
    out.reserve(bytes.size());
    // The cast keeps bytes from 0x80 up as indexes 128 to 255; a negative char would index outside
    // the table.
    for (char b : bytes)
        out.push_back(t.toWide[static_cast<unsigned char>(b)]);
    return out;
}

// Asks the same table as toCp1250, so text whose characters all pass here is encoded there without
// an EncodingError.
bool hasCp1250Form(wchar_t ch)
{
    return cp1250().fromWide.count(ch) != 0;
}

} // namespace os
