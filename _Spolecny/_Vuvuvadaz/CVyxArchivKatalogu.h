// Fixed text fields of the catalogue records as wide text: a field of size N lives in a
// buffer of N+1 UTF-16 units.
#pragma once

#include <cstddef>
#include <string>

namespace os { class Archive; }

// Reads one field; `ukonceny` chooses the terminated mode (else exactly N+1 units).
std::wstring CtiPevnyText(os::Archive& ar, std::size_t n, bool ukonceny);
// Writes at most N-1 units of the text and a zero unit.
void ZapisPevnyText(os::Archive& ar, const std::wstring& text, std::size_t n);
void ZapisPevnyText(os::Archive& ar, const wchar_t* text, std::size_t n);   // a terminated text
