#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include "os/Text.h"

#include <cstdio>

namespace {

std::wstring& titulek()
{
    static std::wstring t = L"VyxCut pro BricsCad";
    return t;
}

OdpovedniKatalogu& odpovedni()
{
    static OdpovedniKatalogu f;
    return f;
}

// The default button of a mask: the first one, in the order of the button bits.
uint32_t vychoziOdpoved(uint32_t maska)
{
    for (uint32_t bit = TL_OK; bit <= TL_NE_VSEM; bit <<= 1)
        if (maska & bit)
            return bit == TL_ANO_VSEM ? (ODP_VSEM | TL_ANO) : bit == TL_NE_VSEM ? (ODP_VSEM | TL_NE) : bit;
    return 0;
}

} // namespace

const std::wstring& TitulekKatalogu()
{
    return titulek();
}

void NastavTitulekKatalogu(const std::wstring& t)
{
    titulek() = t;
}

void NastavOdpovedniKatalogu(OdpovedniKatalogu f)
{
    odpovedni() = std::move(f);
}

// PROVISIONAL: the task dialog with selectable buttons of the common dialogs does not
// exist yet; until it does, a question is answered with its default button and error
// boxes go to stderr. Replace the two bodies below by calls of ZpravaTaskDialog.
uint32_t ZobrazZpravuKatalogu(const ZpravaKatalogu& zprava)
{
    ZpravaKatalogu z = zprava;
    if (z.titulek.empty())
        z.titulek = titulek();
    if (odpovedni())
        return odpovedni()(z);
    std::fprintf(stderr, "%s: %s %s\n", os::toUtf8(z.titulek).c_str(), os::toUtf8(z.instrukce).c_str(),
                 os::toUtf8(z.text).c_str());
    return vychoziOdpoved(z.tlacitka);
}

void ZobrazHlaseniKatalogu(const std::wstring& text, const std::wstring& t, int32_t ikona)
{
    ZpravaKatalogu z;
    z.druh = ZpravaKatalogu::Druh::Hlaseni;
    z.titulek = t.empty() ? titulek() : t;
    z.text = text;
    z.ikona = ikona;
    if (odpovedni()) {
        odpovedni()(z);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", os::toUtf8(z.titulek).c_str(), os::toUtf8(text).c_str());
}

void ZobrazVyjimkuKatalogu(const std::exception& e)
{
    const char* what = e.what();
    if (!what || !*what)
        return;
    ZpravaKatalogu z;
    z.druh = ZpravaKatalogu::Druh::Vyjimka;
    z.titulek = L"Program vyvolal výjimku";
    z.text = os::fromUtf8(what);
    z.ikona = KAT_IKONA_CHYBA;
    if (odpovedni()) {
        odpovedni()(z);
        return;
    }
    std::fprintf(stderr, "Program vyvolal výjimku: %s\n", what);
}
