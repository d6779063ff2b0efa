/*
 * Asks questions with a selectable set of buttons and reports exceptions. ZpravaTaskDialog turns a
 * bit mask into buttons whose ids are those bits, asks the prompter and encodes the reply, which
 * it both returns and leaves in a global. UkazVyjimku drops exceptions that have nothing to tell
 * and shows the others with a single button.
 */
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"

#include "os/Text.h"
#include "ui/Prompter.h"

const std::map<uint32_t, std::wstring> TlacitkaZprav = {
    {1, L"Ok"}, {2, L"Ano"}, {4, L"Ne"}, {8, L"Zrušit"}, {16, L"Ano všem"}, {32, L"Ne všem"},
};

uint32_t g_PosledniOdpoved = 0;

namespace {
ui::Icon ikonaUi(uint16_t ikona)
{
    switch (ikona) {
    case IKONA_VAROVANI: return ui::Icon::Warning;
    case IKONA_CHYBA: return ui::Icon::Error;
    case IKONA_INFORMACE: return ui::Icon::Information;
    default: return ui::Icon::None;
    }
}
} // namespace

uint32_t ZpravaTaskDialog(QWidget* rodic, const wchar_t* hlavniText, const wchar_t* obsah, uint32_t maskaTlacitek,
                          bool zaskrtavatko, uint16_t ikona, const wchar_t* rozsirenaInformace,
                          const wchar_t* titulek, const wchar_t* textZaskrtavatka, int sirka)
{
    ui::Question q;
    q.kind = ui::Question::Kind::TaskDialog;
    q.owner = rodic;
    q.title = titulek ? titulek : L"VyxCut pro BricsCad";
    q.instruction = hlavniText ? hlavniText : L"";
    q.text = obsah ? obsah : L"";
    q.icon = ikonaUi(ikona);
    // The map's ascending order sets the order of the buttons: mask 6 gives Ano and then Ne, with
    // Ano as the default. Bits without a caption are ignored.
    for (const auto& [bit, popis] : TlacitkaZprav)
        if (maskaTlacitek & bit)
            q.buttons.push_back(ui::Button{static_cast<int>(bit), popis});
    if (!q.buttons.empty())
        q.defaultButton = q.buttons.front().id;
    if (zaskrtavatko)
        q.verificationText = textZaskrtavatka ? textZaskrtavatka : L"";
    if (rozsirenaInformace) {
        q.expandedInfo = rozsirenaInformace;
        q.expandedInFooter = true;
    }
    q.width = sirka;

    const ui::Answer a = ui::prompter().ask(q);
    uint32_t odpoved = static_cast<uint32_t>(a.button);
    // An answer to all keeps the bit of the plain answer: 16 becomes 0x42, which is 2 + 0x40, so a
    // test of bit 2 holds for both.
    if (odpoved == 16)
        odpoved = 0x42;
    else if (odpoved == 32)
        odpoved = 0x44;
    // Zero must stay zero, so the tick is added only to a real answer: Ano with a tick gives 0x82.
    if (odpoved && zaskrtavatko && a.verified)
        odpoved |= 0x80;
    g_PosledniOdpoved = odpoved;
    return odpoved;
}

void UkazVyjimku(const std::exception& vyjimka, QWidget* rodic)
{
    if (dynamic_cast<const ChybaRegistruJizOznamena*>(&vyjimka))
        return;
    const std::string text = TextVyjimkyProUzivatele(vyjimka);
    if (text.empty())
        return;
    ui::messageBox(rodic, os::fromUtf8(text), L"Program vyvolal výjimku", ui::Buttons::Ok, ui::Icon::Error);
}
