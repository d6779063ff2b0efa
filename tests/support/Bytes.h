// A byte string written out number by number, for records and files built by hand.
#pragma once

#include <initializer_list>
#include <string>

namespace vxtest {

inline std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

} // namespace vxtest
