#include "_Spolecny/Dialogs/KontrolyTextu.h"

#include "os/Czech.h"

// Word characters are judged by the Czech character classes rather than by a regular
// expression, whose idea of a letter would depend on the process locale.
bool IsWordText(const std::wstring& text)
{
    if (text.empty())
        return false;
    for (wchar_t c : text)
        if (!(os::cz::isAlpha(c) || os::cz::isDigit(c) || c == L'_'))
            return false;
    return true;
}

bool IsValidPrefix(const std::wstring& text)
{
    if (text.size() < 2 || text.size() > 3)
        return false;
    return IsWordText(text);
}

bool IsValidFileName(const std::wstring& text)
{
    if (text.empty() || text[0] == L' ' || text[0] == L'.')
        return false;
    return text.find_first_of(L"\\/:?\"<>|*") == std::wstring::npos;
}
