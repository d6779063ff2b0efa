/*
 * Defines the storage for the shared pointers, width table and texts; the header's extern
 * declarations give the const objects external linkage, so it must stay included.
 */
#include "_Base/VyxGlobals.h"

CVyxNastav* g_pSettings = nullptr;
CVyxCut* g_pProject = nullptr;
CVxcDlgMain* g_pMainDialog = nullptr;

// Row order must match the tab control's page table. Six widths mean seven columns, as UlozSirky
// also drops the last; a forgotten final row would silently be empty.
const std::array<SirkySloupcu, POCET_STRANEK_DIALOGU> VychoziSirkySloupcu = {{
    {120, 50, 70, 70, 50, 125},                // routes
    {140, 50, 55, 55, 55, 55, 140},            // terrains
    {120, 50, 55, 55, 55, 55, 50, 50, 70},     // grade line
    {},                                        // profile
    {120, 50, 55, 55, 55, 55, 100},            // service connections
    {140, 50, 55, 55, 55, 55, 120},            // plan
    {120, 50, 55, 55, 55, 120, 50},            // crossings
    {},                                        // existing networks
    {120, 50, 55, 55, 55, 55, 70},             // reports
    {120, 50, 70, 100, 60, 100, 80},           // casings
    {120, 50, 120},                            // tables
    {120, 50, 55, 55, 55, 55, 50, 50, 70},     // calculations
}};

const std::wstring g_strOddelovac = L" - ";
const std::wstring g_strPrazdny;
