// Constants that several of VyxCut's dialogs share: the text colours of tree-list cells,
// the balloons of the number and name checks, and a tree-list column's edit kind.
#pragma once

#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"

// Text colours of tree-list cells as the control stores them (0x00BBGGRR).
namespace barvy {

inline constexpr treelist::Colour kCerna = 0x000000;
inline constexpr treelist::Colour kCervena = 0x0000FF;  // RGB(255,0,0)
inline constexpr treelist::Colour kZelena = 0x008700;   // RGB(0,135,0)
inline constexpr treelist::Colour kModra = 0xFF0000;    // RGB(0,0,255)
inline constexpr treelist::Colour kSeda = 0xC8C8C8;     // RGB(200,200,200)

} // namespace barvy

// The balloon of a number edit whose text is no number: its title and text.
inline constexpr const wchar_t* TEXT_CHYBNY_VSTUP = L"Chybný vstup";
inline constexpr const wchar_t* TEXT_NENI_DESETINNE_CISLO = L"Musíte zadat desetinné číslo!!";

// The balloons of a route's name and prefix edits: the title and the two hints. The
// prefix's hint names no length: the route name's 30 characters would mislead for an
// 8-character field.
inline constexpr const wchar_t* TEXT_NENI_PLATNY_NAZEV = L"Není platný název";
inline constexpr const wchar_t* HINT_NAZVU_TRASY =
    L"Je nutné zadat název bez '<>*:\\?'(platný název souboru Windows), max. 30 znaků";
inline constexpr const wchar_t* HINT_PREDPONY_TRASY =
    L"Je nutné zadat název bez '<>*:\\?'(platný název souboru Windows)";

// A break-point name refused (empty, too long or not a file name): the box's text; its
// title is TEXT_CHYBNY_VSTUP.
inline constexpr const wchar_t* TEXT_SPATNY_NAZEV_LOMU =
    L"Název lomového bodu může mít nejvýše 11 znaků a nesmí obsahovat znaky '<>*:\\?'.\n"
    L"Název nebyl změněn.";

// The bit of a finished in-place edit's mask: the user changed the text.
inline constexpr treelist::Dword MASKA_TEXT_ZMENEN = 0x20000000;

// A tree-list column's in-place edit for decimal numbers (SetColumnInput).
inline constexpr unsigned EDITACE_DESETINNE_CISLO = 0x04;
