// The message box with selectable buttons and the exception message box.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <string>

class QWidget;

// Button captions by their bit, in ascending order.
extern const std::map<uint32_t, std::wstring> TlacitkaZprav;

// The last answer of ZpravaTaskDialog (and of the other boxes that use its encoding):
// the pressed button's bit, +0x40 for an answer to all, +0x80 for a ticked check box.
extern uint32_t g_PosledniOdpoved;

// Main icons of the task dialog.
constexpr uint16_t IKONA_VAROVANI = 0xFFFF;
constexpr uint16_t IKONA_CHYBA = 0xFFFE;
constexpr uint16_t IKONA_INFORMACE = 0xFFFD;

// Buttons by the mask of TlacitkaZprav (the first one shown is the default). Answer: the
// pressed bit; "Ano všem" 0x42, "Ne všem" 0x44; +0x80 when the check box was shown and
// ticked; 0 when the dialog could not be shown.
uint32_t ZpravaTaskDialog(QWidget* rodic, const wchar_t* hlavniText, const wchar_t* obsah, uint32_t maskaTlacitek,
                          bool zaskrtavatko = false, uint16_t ikona = IKONA_VAROVANI,
                          const wchar_t* rozsirenaInformace = nullptr, const wchar_t* titulek = nullptr,
                          const wchar_t* textZaskrtavatka = nullptr, int sirka = 0);

// Shows the exception's UTF-8 text in an error box titled "Program vyvolal výjimku" (of a
// CVyxException its message, without the place of the throw); an empty text, and a
// settings write whose cause was told already (ChybaRegistruJizOznamena), show nothing.
void UkazVyjimku(const std::exception& vyjimka, QWidget* rodic = nullptr);
