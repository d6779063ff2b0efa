// The help buttons of the dialogs: a help file is looked for in the install folders the
// registry names, so an install in any folder finds its help. A help file maps to a folder
// of Czech HTML pages, one per help context (see ui::help).
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

class QWidget;

// One place a help file may lie: the install folder of a kind (CESTA_...) under a
// registry base key, and the help's sub-folder there.
struct MistoNapovedy {
    std::wstring_view klic;
    int druh;
    std::wstring_view podslozka;
};

// The help file at the first place that has the context's page, else at the first place
// the registry names; empty when it names none.
std::filesystem::path NajdiSouborNapovedy(std::initializer_list<MistoNapovedy> mista, std::wstring_view soubor,
                                          int kontext);

// Opens the context's page, at the heading of the id `sekce` when one is given (a dialog
// that shares its context's page with others); a missing page is reported in an error box
// that names the page looked for. True when the page opened.
bool ZobrazNapovedu(QWidget* rodic, std::initializer_list<MistoNapovedy> mista, std::wstring_view soubor, int kontext,
                    const std::string& sekce = {});
