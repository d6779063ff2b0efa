// A drawing file's text as group-code and value pairs, for tests that change single records.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vxtest {

using DxfPairs = std::vector<std::pair<std::string, std::string>>;

inline std::string trimmedDxf(const std::string& s)
{
    const auto a = s.find_first_not_of(" \r");
    const auto b = s.find_last_not_of(" \r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Group codes come trimmed; values as they stand.
inline DxfPairs dxfPairs(const std::string& text)
{
    DxfPairs pairs;
    std::size_t pos = 0;
    auto line = [&] {
        const std::size_t end = text.find('\n', pos);
        std::string l = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        return l;
    };
    while (pos < text.size()) {
        std::string code = trimmedDxf(line());
        pairs.emplace_back(code, line());
    }
    return pairs;
}

inline std::string dxfText(const DxfPairs& pairs)
{
    std::string out;
    for (const auto& [code, value] : pairs)
        out += code + "\n" + value + "\n";
    return out;
}

} // namespace vxtest
