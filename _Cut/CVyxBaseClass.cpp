#include "_Cut/CVyxBaseClass.h"

#include "os/Czech.h"

#include <cwchar>

namespace {

constexpr std::wstring_view kSaturated = L"2147483647";

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// True when some digit run, without its leading zeros, is longer than ten digits or
// exceeds 2147483647: only then does the name need rewriting before it is collated.
bool needsSaturation(std::wstring_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        if (!isDigit(s[i])) {
            ++i;
            continue;
        }
        while (i < s.size() && s[i] == L'0')
            ++i;
        std::size_t start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        std::wstring_view run = s.substr(start, i - start);
        if (run.size() > kSaturated.size() || (run.size() == kSaturated.size() && run > kSaturated))
            return true;
    }
    return false;
}

std::wstring saturate(std::wstring_view s)
{
    std::wstring out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (!isDigit(s[i])) {
            out.push_back(s[i++]);
            continue;
        }
        std::size_t start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        std::wstring_view run = s.substr(start, i - start);
        std::size_t nz = run.find_first_not_of(L'0');
        std::wstring_view value = nz == std::wstring_view::npos ? std::wstring_view() : run.substr(nz);
        if (value.size() > kSaturated.size() || (value.size() == kSaturated.size() && value > kSaturated))
            out.append(kSaturated);
        else
            out.append(run);
    }
    return out;
}

} // namespace

int PorovnejNazvy(std::wstring_view first, std::wstring_view second)
{
    if (first.empty() || second.empty())
        return first.empty() ? (second.empty() ? 0 : -1) : 1;
    if (needsSaturation(first) || needsSaturation(second))
        return os::cz::collateNatural(saturate(first), saturate(second));
    return os::cz::collateNatural(first, second);
}

int PorovnejNazvy(const wchar_t* first, const wchar_t* firstEnd, const wchar_t* second, const wchar_t* secondEnd)
{
    return PorovnejNazvy(std::wstring_view(first, static_cast<std::size_t>(firstEnd - first)),
                         std::wstring_view(second, static_cast<std::size_t>(secondEnd - second)));
}

int PorovnejNazvy(const wchar_t* first, const wchar_t* second)
{
    return PorovnejNazvy(std::wstring_view(first ? first : L""), std::wstring_view(second ? second : L""));
}
