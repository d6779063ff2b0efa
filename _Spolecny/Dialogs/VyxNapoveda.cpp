/*
 * Looks for a help file in several possible install folders and opens one context's page from it.
 * The search prefers a place where the page exists, and otherwise keeps the first recorded place
 * so that the error box can name a path.
 */
#include "_Spolecny/Dialogs/VyxNapoveda.h"

#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"
#include "os/Paths.h"
#include "ui/Help.h"
#include "ui/Prompter.h"

#include <string>
#include <system_error>

std::filesystem::path NajdiSouborNapovedy(std::initializer_list<MistoNapovedy> mista, std::wstring_view soubor,
                                          int kontext)
{
    std::filesystem::path prvni;
    for (const MistoNapovedy& misto : mista) {
        std::filesystem::path cesta;
        try {
            const std::filesystem::path slozka = os::pathFromWide(DejCestuZRegistru(misto.klic, misto.druh));
            cesta = os::joinPath(os::joinPath(slozka, std::wstring(misto.podslozka)), std::wstring(soubor));
        } catch (const std::exception&) {
            continue; // that install folder is not recorded
        }
        // With the error code an unreadable folder does not throw; it counts as a missing page and
        // the search goes on.
        std::error_code ec;
        if (std::filesystem::is_regular_file(ui::help::pageOf(cesta, kontext), ec))
            return cesta;
        // If two places are recorded and neither has the page, the path of the first one is
        // returned.
        if (prvni.empty())
            prvni = cesta;
    }
    return prvni;
}

bool ZobrazNapovedu(QWidget* rodic, std::initializer_list<MistoNapovedy> mista, std::wstring_view soubor, int kontext,
                    const std::string& sekce)
{
    const std::filesystem::path cesta = NajdiSouborNapovedy(mista, soubor, kontext);
    // An empty path means that no place was recorded: nothing is opened and the message names no
    // file.
    if (!cesta.empty() && ui::help::show(cesta, kontext, sekce))
        return true;
    std::wstring text = L"Nápovědu nelze otevřít, soubor nápovědy nebyl nalezen";
    if (!cesta.empty())
        text += L":\n" + os::wideFromPath(ui::help::pageOf(cesta, kontext));
    ui::messageBox(rodic, text, CVxAcDialog::s_strTitulekZprav, ui::Buttons::Ok, ui::Icon::Error);
    return false;
}
