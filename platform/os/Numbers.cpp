/*
 * Turns numbers into wide text and back through to_chars, from_chars and a digit loop, none of
 * which looks at the locale. The formatters write ASCII into a fixed buffer and widen it, swapping
 * the decimal mark on the way. The parsers skip white space, take a sign and return how many
 * characters of the original text they used, so a caller can go on from there.
 */
#include "os/Numbers.h"

#include "os/Czech.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace os {

namespace {

std::wstring widen(const char* begin, const char* end, wchar_t mark)
{
    std::wstring out;
    out.reserve(static_cast<std::size_t>(end - begin));
    for (const char* p = begin; p != end; ++p)
        out.push_back(*p == '.' ? mark : static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    return out;
}

} // namespace

// 1.5 with two decimals and ',' gives "1,50"; negative decimals count as 0. The largest double
// takes 311 characters with sign and point, which leaves 89 decimals in the buffer; text that does
// not fit becomes "?".
std::wstring formatFixed(double value, int decimals, wchar_t decimalMark)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    if (r.ec != std::errc())
        return L"?";
    return widen(buf, r.ptr, decimalMark);
}

// With six digits 1234567 becomes "1.23457e+06", while 0.5 stays "0.5" without trailing zeros.
std::wstring formatGeneral(double value, int significant, wchar_t decimalMark)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significant < 1 ? 1 : significant);
    if (r.ec != std::errc())
        return L"?";
    return widen(buf, r.ptr, decimalMark);
}

std::size_t parseLeadingDouble(std::wstring_view text, double& value)
{
    value = 0.0;
    std::size_t i = 0;
    while (i < text.size() && cz::isSpace(text[i]))
        ++i;
    std::string ascii;
    std::size_t j = i;
    if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) {
        // A plus is stepped over but not copied, since from_chars does not accept one.
        if (text[j] == L'-')
            ascii.push_back('-');
        ++j;
    }
    const std::size_t numberStart = j;
    for (; j < text.size(); ++j) {
        wchar_t c = text[j];
        // Keeps isalnum to ASCII. The run may take in too much, such as a unit; from_chars then
        // stops where the number ends.
        if (c > 0x7F)
            break;
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == L'.' || c == L'+' || c == L'-'))
            break;
        ascii.push_back(static_cast<char>(c));
    }
    if (j == numberStart)
        return 0;
    double v = 0.0;
    auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::general);
    if (r.ptr == ascii.data())
        return 0;
    // The number still matched, so r.ptr stands past it and its characters count as used: "-1e999"
    // gives -HUGE_VAL and "1e-999" gives 0.
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; strtod gives +-HUGE_VAL or 0.
        bool negative = !ascii.empty() && ascii[0] == '-';
        std::size_t e = ascii.find_first_of("eE");
        bool tiny = e != std::string::npos && ascii.find('-', e) != std::string::npos;
        v = tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    value = v;
    std::size_t used = static_cast<std::size_t>(r.ptr - ascii.data());
    // The sign was copied only when negative; map the used characters back onto the text.
    std::size_t signLen = numberStart - i;
    // For "  +1.5mm" the result is 2 spaces + 1 sign + 3 characters = 6. A copied minus is already
    // in signLen, so it is taken off here.
    std::size_t usedDigits = used - (ascii[0] == '-' ? 1 : 0);
    return i + signLen + usedDigits;
}

std::size_t parseLeadingInt(std::wstring_view text, long long& value)
{
    value = 0;
    std::size_t i = 0;
    while (i < text.size() && cz::isSpace(text[i]))
        ++i;
    bool negative = false;
    std::size_t j = i;
    if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) {
        negative = text[j] == L'-';
        ++j;
    }
    std::size_t digitsStart = j;
    long long v = 0;
    const long long limit = std::numeric_limits<int>::max();
    for (; j < text.size() && cz::isDigit(text[j]); ++j) {
        // Once v passes the limit, further digits are consumed but not added, so v cannot overflow
        // however long the number is.
        if (v <= limit)
            v = v * 10 + (text[j] - L'0');
    }
    if (j == digitsStart)
        return 0;
    // The negative side reaches one further: "-99999999999" gives -2147483648, the positive number
    // 2147483647.
    if (v > limit)
        v = negative ? limit + 1 : limit;
    value = negative ? -v : v;
    return j;
}

} // namespace os
