// Base declarations of the network model: the name order of every name-keyed map.
#pragma once

#include <map>
#include <string>
#include <string_view>

// Natural name order: digit runs compare by numeric value (runs beyond the 32-bit range
// count as 2147483647), the rest case-insensitively in Czech collation. Names that compare
// equal are the same key (R01 and R1, abc and ABC).
//
// A difference of case never switches the numeric comparison off (a10 sorts after A9),
// so that the order is a strict weak order that maps can rely on.
int PorovnejNazvy(const wchar_t* first, const wchar_t* firstEnd, const wchar_t* second, const wchar_t* secondEnd);
int PorovnejNazvy(const wchar_t* first, const wchar_t* second);
int PorovnejNazvy(std::wstring_view first, std::wstring_view second);

// The comparison object of the name-keyed maps; the maps key on a pointer to the
// object's own name, so the name is not copied.
struct MensiNazev {
    using is_transparent = void;
    bool operator()(const std::wstring* a, const std::wstring* b) const { return PorovnejNazvy(*a, *b) < 0; }
    bool operator()(const std::wstring* a, std::wstring_view b) const { return PorovnejNazvy(*a, b) < 0; }
    bool operator()(std::wstring_view a, const std::wstring* b) const { return PorovnejNazvy(a, *b) < 0; }
    bool operator()(std::wstring_view a, std::wstring_view b) const { return PorovnejNazvy(a, b) < 0; }
};

template <class T>
using MapaPodleNazvu = std::map<const std::wstring*, T, MensiNazev>;
