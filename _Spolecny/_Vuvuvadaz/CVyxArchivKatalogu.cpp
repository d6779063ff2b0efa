#include "_Spolecny/_Vuvuvadaz/CVyxArchivKatalogu.h"

#include "_Spolecny/CVyxFunkce.h"

#include "os/Archive.h"
#include "os/Text.h"

std::wstring CtiPevnyText(os::Archive& ar, std::size_t n, bool ukonceny)
{
    std::u16string jednotky;
    if (ukonceny) {
        for (std::size_t i = 0; i <= n; ++i) {
            char16_t u = ar.readUnit();
            if (u == 0)
                return os::fromUtf16(jednotky);
            jednotky.push_back(u);
        }
        VYX_THROW("Načítaný řetězec není ukončen nulou");
    }
    for (std::size_t i = 0; i <= n; ++i)
        jednotky.push_back(ar.readUnit());
    // The buffer is read as a zero-terminated text; one without a zero keeps N units.
    std::size_t konec = jednotky.find(u'\0');
    jednotky.resize(konec == std::u16string::npos ? n : konec);
    return os::fromUtf16(jednotky);
}

void ZapisPevnyText(os::Archive& ar, const std::wstring& text, std::size_t n)
{
    std::u16string jednotky = os::toUtf16(text);
    std::size_t konec = jednotky.find(u'\0');
    if (konec != std::u16string::npos)
        jednotky.resize(konec);
    if (n == 0)
        return;
    if (jednotky.size() > n - 1)
        jednotky.resize(n - 1);
    jednotky.push_back(u'\0');
    ar.writeUnits(jednotky);
}
