// Czech locale services over ICU. The process-wide C/C++ locale is never changed (Qt and
// other modules in the host share it); every rule that the system takes from the Czech
// locale goes through here.
#pragma once

#include <string>
#include <string_view>

namespace os::cz {

// Simple (one character to one character) case mapping under Czech rules.
wchar_t toUpper(wchar_t ch);
wchar_t toLower(wchar_t ch);
void toUpper(std::wstring& text);
bool isLower(wchar_t ch);
bool isUpper(wchar_t ch);
bool isAlpha(wchar_t ch);
bool isDigit(wchar_t ch);   // decimal digits 0-9 only
bool isSpace(wchar_t ch);   // blank, tab, line feed, vertical tab, form feed, carriage return and Unicode spaces

// Czech collation (collator "cs"): "ch" after "h", "č" after "c".
// collate: full comparison (case decides last).
// collateNoCase: case-insensitive, accent-sensitive.
// collateNatural: as collateNoCase, with digit runs compared by numeric value.
// All return <0, 0 or >0 and are strict weak orders.
int collate(std::wstring_view a, std::wstring_view b);
int collateNoCase(std::wstring_view a, std::wstring_view b);
int collateNatural(std::wstring_view a, std::wstring_view b);

} // namespace os::cz
