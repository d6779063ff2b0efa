// What the record tests build and expect of an archive: raw bytes, and the refusal of a
// record that a newer version of the program wrote.
#pragma once

#include <initializer_list>
#include <string>

namespace vxtest {

inline std::string bajty(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s.push_back(static_cast<char>(v));
    return s;
}

inline constexpr const char* kVyssiVerze =
    "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";

} // namespace vxtest
