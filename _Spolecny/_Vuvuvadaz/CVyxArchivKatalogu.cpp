#include "_Spolecny/_Vuvuvadaz/CVyxArchivKatalogu.h"

#include "_Spolecny/CVyxArchiv.h"

#include <vector>

std::wstring CtiPevnyText(os::Archive& ar, std::size_t n, bool ukonceny)
{
    std::vector<wchar_t> buffer(n + 2, L'\0');
    SerializujPevnyRetezec(ar, buffer.data(), static_cast<int>(n), ukonceny);
    return std::wstring(buffer.data());
}

void ZapisPevnyText(os::Archive& ar, const std::wstring& text, std::size_t n)
{
    SerializujPevnyRetezec(ar, const_cast<wchar_t*>(text.c_str()), static_cast<int>(n), false);
}
