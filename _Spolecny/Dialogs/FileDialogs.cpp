/*
 * Turns a file kind into a ready file prompt: a table row gives the title, type name, pattern and,
 * for some kinds, the registry place of the start folder. BrowseFileToOpen lets SetupFileDialog
 * fill the request, may replace its folder, and then asks the prompter.
 */
#include "_Spolecny/Dialogs/FileDialogs.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"

#include "os/Paths.h"

#include <filesystem>

namespace {

struct DruhSouboru {
    const wchar_t* nazev;
    const wchar_t* vzor;
    const wchar_t* pripona; // of the title
    const wchar_t* klic;    // registry key of the start folder, or null
    int index;
};

// The order of the rows is the kind number less one, so a new kind goes at the end, with the range
// check in SetupFileDialog widened.
const DruhSouboru g_Druhy[] = {
    {L"Soubor projektu sítě", L"*.vxc", L" projektu sítě", nullptr, 0},
    {L"Soubor 3d terénu", L"*.vxt", L" 3d terénu", nullptr, 0},
    {L"Katalogy potrubí", L"*.vxp", L" katalogu potrubí", L"Software\\Pilverando\\", 4},
    {L"Katalogy šachet", L"*.vxs", L" katalogu šachet", L"Software\\Pilverando\\VyxCut\\", 2},
    {L"Textový soubor", L"*.txt", L" txt", nullptr, 0},
    {L"Hodnoty oddělené středníkem (csv excel)", L"*.csv", L" csv", nullptr, 0},
    {L"Datový soubor programu Ordevo", L"*.cut", L" cut", nullptr, 0},
};

bool jeSlozka(const std::wstring& s)
{
    // With an error code, is_directory reports a missing or unreadable folder as false instead of
    // throwing.
    std::error_code ec;
    return !s.empty() && std::filesystem::is_directory(os::pathFromWide(s), ec);
}

} // namespace

bool SetupFileDialog(int druh, ui::FileRequest& dialog, const std::wstring& titulek)
{
    if (druh < 1 || druh > 7)
        return false;
    const DruhSouboru& d = g_Druhy[druh - 1];
    if (d.klic) {
        const std::wstring slozka = DejCestuZRegistru(d.klic, d.index);
        // A registry folder that does not exist is passed over, and the request keeps the folder
        // it came with.
        if (jeSlozka(slozka))
            dialog.folder = os::pathFromWide(slozka);
    }
    dialog.title = titulek + d.pripona;
    const std::wstring vzor = d.vzor;
    // Cuts the leading "*.", so "*.vxc" gives the suffix "vxc"; every pattern in the table must
    // begin with these two characters.
    dialog.defaultSuffix = vzor.substr(2);
    dialog.typeName = d.nazev;
    dialog.pattern = vzor;
    return true;
}

bool BrowseFileToOpen(std::wstring& cesta, int druh, const wchar_t* pocatecniSlozka)
{
    ui::FileRequest dialog;
    dialog.mode = ui::FileRequest::Mode::Open;
    if (!SetupFileDialog(druh, dialog, L"Vyhledej soubor pro načtení"))
        return false;
    dialog.fileSystemOnly = true;
    if (pocatecniSlozka && jeSlozka(pocatecniSlozka))
        dialog.folder = os::pathFromWide(pocatecniSlozka);
    const auto vybrany = ui::prompter().chooseFile(dialog);
    if (!vybrany)
        return false;
    cesta = os::wideFromPath(*vybrany);
    return true;
}
