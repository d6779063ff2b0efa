// Set-up of the current CAD profile for VyxCut: the support path, the trusted locations
// (on a host that calls itself "AutoCAD"), the drawing template and VyxCut's partial menu.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The option word. The linetype box of the dialog is stored in bit 1 and the hatch-pattern
// box in bit 2, so bit 1 puts the LIN folder first and bit 2 the PAT folder: what a box
// says is what it does, for values stored earlier too.
inline constexpr std::uint32_t VOLBA_PGP_PRVNI = 0x1;
inline constexpr std::uint32_t VOLBA_LIN_PRVNI = 0x2;
inline constexpr std::uint32_t VOLBA_PAT_PRVNI = 0x4;
inline constexpr std::uint32_t VOLBA_SABLONY = 0x8;
inline constexpr std::uint32_t VOLBY_VYCHOZI = 15;
// Stored when the user chose never to initialise in this CAD; reads as all four bits.
inline constexpr std::uint32_t VOLBY_NIKDY = 0xFFFFFFFF;

inline constexpr const wchar_t* VYCHOZI_SABLONA = L"quinz_mm.dwt";
inline constexpr const wchar_t* SOUBOR_MENU = L"VyxCut.mns";
// The only product name on which the trusted locations are changed (case-sensitive).
inline constexpr const wchar_t* PRODUKT_S_DUVERYHODNYMI_CESTAMI = L"AutoCAD";

// Changes the host's settings of the current profile. Throws CVyxException; every folder
// is read before anything changes, and a failure of the trusted locations after the
// support path was written leaves the support path written (complete on its own; the
// error asks for the rest by hand). The template settings only print their failures.
void InicializujProfil(std::uint32_t volby);
// Unloads and loads VyxCut's partial menu again; a menu that cannot be loaded is reported
// with ZobrazVarovaniMenu. Throws nothing of its own.
void NactiMenu();

// Removes from a ";"-list every element equal to the text (paths equal also when one of
// them ends with a separator), and every empty element; the others keep their order. An
// empty text removes only the empty elements.
void OdeberZeSeznamu(std::wstring& seznam, std::wstring_view text);

// The folder of a registry path kind (1 InstallPath, 2 DataPath, 3 CommonInstallPath,
// 4 CommonDataPath) followed by the folder name, with a trailing separator only when
// sLomitkem. Throws the error of DejCestuZRegistru.
std::wstring CestaKAdresari(std::wstring_view klic, int druh, std::wstring_view adresar, bool sLomitkem);

// The warning task dialog about a menu that could not be loaded; the pressed button as a
// result code of TlacitkoNaVysledek.
int ZobrazVarovaniMenu(const std::wstring& text);
// Pressed task-dialog button to result code: OK 0, Cancel 8, Yes 1, No 2, 33 and 34 as they
// are; any other -1.
int TlacitkoNaVysledek(int tlacitko);
