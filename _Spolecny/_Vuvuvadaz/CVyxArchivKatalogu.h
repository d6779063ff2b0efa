// Fixed text fields of the catalogue records as wide text: a field of size N lives in a
// buffer of N+1 UTF-16 units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace os { class Archive; }

// Reads one field; `ukonceny` chooses the terminated mode (else exactly N+1 units).
std::wstring CtiPevnyText(os::Archive& ar, std::size_t n, bool ukonceny);
// The units before the zero of a terminated field of size N at the start of the bytes, when
// it is the usual one (its zero among the first N+1 units at hand, no surrogate before it):
// such a field can be taken straight. npos for any other, which the general way reads.
std::size_t DelkaBeznehoPevnehoTextu(std::string_view bajty, std::size_t n);
// Writes at most N-1 units of the text and a zero unit.
void ZapisPevnyText(os::Archive& ar, const std::wstring& text, std::size_t n);
void ZapisPevnyText(os::Archive& ar, const wchar_t* text, std::size_t n);   // a terminated text
