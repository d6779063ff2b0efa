/*
 * Reads and writes fixed-size text fields of an archive. A terminated field whose zero is already
 * among the available bytes is decoded straight from them; any other goes through
 * SerializujPevnyRetezec. The check consumes nothing, so that fallback starts at the same
 * position.
 */
#include "_Spolecny/_Vuvuvadaz/CVyxArchivKatalogu.h"

#include "_Spolecny/CVyxArchiv.h"

#include "os/Archive.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

std::size_t DelkaBeznehoPevnehoTextu(std::string_view bajty, std::size_t n)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bajty.data());
    // The zero may stand after n full units, hence n + 1; halving drops an odd last byte, so 7
    // bytes give 3 units.
    const std::size_t jednotek = std::min(bajty.size() / 2, n + 1);
    for (std::size_t i = 0; i < jednotek; ++i) {
        const unsigned u = b[2 * i] | (unsigned(b[2 * i + 1]) << 8);
        if (u >= 0xD800 && u <= 0xDFFF)
            break;
        if (u == 0)
            return i;
    }
    return std::string_view::npos;
}

std::wstring CtiPevnyText(os::Archive& ar, std::size_t n, bool ukonceny)
{
    if (ukonceny) {
        const std::string_view bajty = ar.available();
        const std::size_t i = DelkaBeznehoPevnehoTextu(bajty, n);
        if (i != std::string_view::npos) {
            const auto* b = reinterpret_cast<const unsigned char*>(bajty.data());
            std::wstring text(i, L'\0');
            for (std::size_t k = 0; k < i; ++k)
                text[k] = static_cast<wchar_t>(b[2 * k] | (unsigned(b[2 * k + 1]) << 8));
            // The zero is consumed too: 3 units of text take 8 bytes.
            ar.consume(2 * (i + 1));
            return text;
        }
    }
    // The fields are a few units long: a buffer on the stack, not on the heap.
    wchar_t male[64] = {};
    std::vector<wchar_t> velky;
    wchar_t* buffer = male;
    // Up to n = 62 the stack buffer is enough; 63 needs 65 units and goes to the heap.
    if (n + 2 > std::size(male)) {
        velky.assign(n + 2, L'\0');
        buffer = velky.data();
    }
    SerializujPevnyRetezec(ar, buffer, static_cast<int>(n), ukonceny);
    // The text ends at the first zero in the buffer, even when the field has more units after it.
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
