#pragma once

#include <string>
#include <string_view>

#include <unicode/uchar.h>

namespace os {

// Unicode simple case folding, unit by unit: the key under which names that compare
// without case (registry keys and values, process names) are looked up.
inline std::wstring foldCase(std::wstring_view s)
{
    std::wstring out;
    out.reserve(s.size());
    for (wchar_t c : s)
        out.push_back(static_cast<wchar_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
    return out;
}

} // namespace os
