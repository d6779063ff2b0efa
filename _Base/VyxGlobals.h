// Module-wide objects of the plug-in that are not tables of their own: the three global
// pointers, the default column widths of the main dialog's pages and the shared texts.
// Built when the module is loaded, before the host sends its first message.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CVyxNastav;
class CVyxCut;
class CVxcDlgMain;

// Null at load; the application object sets and clears the first two, the main-dialog
// command the third.
extern CVyxNastav* g_pSettings;
extern CVyxCut* g_pProject;
extern CVxcDlgMain* g_pMainDialog;

// Number of tab pages of the main dialog.
inline constexpr int POCET_STRANEK_DIALOGU = 12;

// Default column widths in pixels of the tree lists of the main dialog's pages, by the
// page's index in the tab control: every column but the last, which takes the rest.
// Pages without a tree list have an empty list.
using SirkySloupcu = std::vector<int32_t>;
extern const std::array<SirkySloupcu, POCET_STRANEK_DIALOGU> VychoziSirkySloupcu;

// The separator of point and route texts, and the empty text the material dialogs share.
extern const std::wstring g_strOddelovac;
extern const std::wstring g_strPrazdny;
