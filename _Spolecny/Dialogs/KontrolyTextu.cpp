#include "_Spolecny/Dialogs/KontrolyTextu.h"

#include "os/Czech.h"
#include "os/Text.h"

#include <cwctype>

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

namespace {

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows whatever follows the first
// point, and blanks before that point do not count.
bool JeNazevZarizeni(const std::wstring& text)
{
    std::wstring zaklad = text.substr(0, text.find(L'.'));
    while (!zaklad.empty() && zaklad.back() == L' ')
        zaklad.pop_back();
    for (wchar_t& c : zaklad)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    if (zaklad == L"CON" || zaklad == L"PRN" || zaklad == L"AUX" || zaklad == L"NUL")
        return true;
    return zaklad.size() == 4 && (zaklad.compare(0, 3, L"COM") == 0 || zaklad.compare(0, 3, L"LPT") == 0)
        && zaklad[3] >= L'1' && zaklad[3] <= L'9';
}

} // namespace

bool IsPortableFileName(const std::wstring& text, std::size_t maxUtf8Bytes)
{
    if (!IsValidFileName(text) || JeNazevZarizeni(text))
        return false;
    for (wchar_t c : text)
        if (c < 0x20 || c == 0x7F)
            return false;
    return os::toUtf8(text).size() <= maxUtf8Bytes;
}
