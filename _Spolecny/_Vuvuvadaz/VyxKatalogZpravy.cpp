/*
 * Sends each catalogue box either to an installed answering function or to the real dialog. The
 * default title and that function live in static locals reached through titulek() and odpovedni(),
 * so a setter affects the boxes shown after it. All three display functions ask odpovedni() first
 * and open no window when it is set.
 */
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "os/Text.h"

#include "ui/Prompter.h"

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

uint32_t ZobrazZpravuKatalogu(const ZpravaKatalogu& zprava)
{
    ZpravaKatalogu z = zprava;
    // Done on the copy before the branch, so an answering function sees the same title as the user
    // would.
    if (z.titulek.empty())
        z.titulek = titulek();
    if (odpovedni())
        return odpovedni()(z);
    return ZpravaTaskDialog(nullptr, z.instrukce.c_str(), z.text.c_str(), z.tlacitka, z.nezobrazovat,
                            static_cast<uint16_t>(z.ikona), z.rozsireni.empty() ? nullptr : z.rozsireni.c_str(),
                            z.titulek.c_str(), z.nezobrazovat ? L"Již více nezobrazovat" : nullptr, 0);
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
    // An icon value outside the three known ones, KAT_IKONA_ZADNA included, gives a box without an
    // icon.
    const ui::Icon ikonaUi = ikona == KAT_IKONA_CHYBA      ? ui::Icon::Error
                             : ikona == KAT_IKONA_VAROVANI ? ui::Icon::Warning
                             : ikona == KAT_IKONA_INFORMACE ? ui::Icon::Information
                                                            : ui::Icon::None;
    ui::messageBox(nullptr, z.text, z.titulek, ui::Buttons::Ok, ikonaUi);
}

void ZobrazVyjimkuKatalogu(const std::exception& e)
{
    const std::string text = TextVyjimkyProUzivatele(e);
    // An empty text suppresses the report altogether, and the answering function is not called
    // either.
    if (text.empty())
        return;
    ZpravaKatalogu z;
    z.druh = ZpravaKatalogu::Druh::Vyjimka;
    z.titulek = L"Program vyvolal výjimku";
    z.text = os::fromUtf8(text);
    z.ikona = KAT_IKONA_CHYBA;
    if (odpovedni()) {
        odpovedni()(z);
        return;
    }
    UkazVyjimku(e);
}
