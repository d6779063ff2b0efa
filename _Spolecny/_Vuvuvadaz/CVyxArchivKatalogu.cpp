#include "_Spolecny/_Vuvuvadaz/CVyxArchivKatalogu.h"

#include "_Spolecny/CVyxArchiv.h"

#include <iterator>
#include <vector>

std::wstring CtiPevnyText(os::Archive& ar, std::size_t n, bool ukonceny)
{
    // The fields are a few units long: a buffer on the stack, not on the heap.
    wchar_t male[64] = {};
    std::vector<wchar_t> velky;
    wchar_t* buffer = male;
    if (n + 2 > std::size(male)) {
        velky.assign(n + 2, L'\0');
        buffer = velky.data();
    }
    SerializujPevnyRetezec(ar, buffer, static_cast<int>(n), ukonceny);
    return std::wstring(buffer);
}

void ZapisPevnyText(os::Archive& ar, const std::wstring& text, std::size_t n)
{
    ZapisPevnyText(ar, text.c_str(), n);
}

void ZapisPevnyText(os::Archive& ar, const wchar_t* text, std::size_t n)
{
    // A storing archive only reads the text.
    SerializujPevnyRetezec(ar, const_cast<wchar_t*>(text), static_cast<int>(n), false);
}
