// Number text independent of the process locale (Qt sets the process locale from the
// environment, so the C library's printf/strtod cannot be trusted for a fixed format).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace os {

// printf "%.Nf" with the given decimal mark (Czech texts use ',').
std::wstring formatFixed(double value, int decimals, wchar_t decimalMark = L'.');
// printf "%.Ng" (six significant digits is the stream default) with the given decimal mark.
std::wstring formatGeneral(double value, int significant = 6, wchar_t decimalMark = L'.');

// The standard conversion of a leading decimal number in English form: leading white
// space, an optional sign, digits with '.', an optional exponent; the rest is ignored.
// Returns the number of characters used, 0 when the text does not start with a number
// (value is then 0).
std::size_t parseLeadingDouble(std::wstring_view text, double& value);
// As above for an integer (optional sign and decimal digits); saturates at the int range.
std::size_t parseLeadingInt(std::wstring_view text, long long& value);

} // namespace os
