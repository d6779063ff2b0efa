/*
 * Enters the product's folders in the host's support path, trusted locations and template
 * settings, and loads its partial menu. InicializujProfil first collects the folders from the
 * registry, then takes older copies of them out of the support path and writes the rebuilt path in
 * one call. The lists are texts separated by ";", which Prvky splits and Spoj joins. A failure on
 * the support path or the trusted locations throws, one on the templates prints a line, and a menu
 * that does not load shows a warning box. NactiMenu is called after InicializujProfil.
 */
#include "VyxInit/NastaveniProfilu.h"

#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"

#include "host/Host.h"
#include "os/Paths.h"
#include "ui/Prompter.h"

#include <filesystem>
#include <vector>

namespace {

constexpr wchar_t kOddelovac = L';';
constexpr wchar_t kSeparator = std::filesystem::path::preferred_separator;

// Empty elements are kept: "A;;B" gives three elements, "A;" gives "A" and an empty one, and an
// empty text gives one empty element. Spoj drops them later.
std::vector<std::wstring> Prvky(std::wstring_view seznam)
{
    std::vector<std::wstring> prvky;
    std::size_t zacatek = 0;
    while (zacatek <= seznam.size()) {
        std::size_t konec = seznam.find(kOddelovac, zacatek);
        if (konec == std::wstring_view::npos)
            konec = seznam.size();
        prvky.emplace_back(seznam.substr(zacatek, konec - zacatek));
        zacatek = konec + 1;
    }
    return prvky;
}

std::wstring_view BezKoncovehoSeparatoru(std::wstring_view cesta)
{
    // Takes off one separator at most, and leaves a path of a single character alone so that the
    // root "/" does not become empty.
    if (cesta.size() > 1 && (cesta.back() == L'/' || cesta.back() == L'\\'))
        cesta.remove_suffix(1);
    return cesta;
}

// A list of the given elements, without empty ones.
std::wstring Spoj(const std::vector<std::wstring>& prvky)
{
    std::wstring seznam;
    for (const std::wstring& p : prvky) {
        if (p.empty())
            continue;
        if (!seznam.empty())
            seznam += kOddelovac;
        seznam += p;
    }
    return seznam;
}

host::Settings& Nastaveni() { return host::current().settings(); }

void Vypis(const std::wstring& text) { host::commandLine().print(text); }

// acedSetVar with a one-text list: true on the normal status.
bool NastavText(const wchar_t* promenna, const std::wstring& hodnota)
{
    return host::variables().set(promenna, host::Value::string(hodnota)) == host::Result::Normal;
}

} // namespace

// Removes every element equal to the text, with one trailing separator ignored on both sides, so
// "/opt/x/" goes for "/opt/x". Upper and lower case count as different. An empty text removes no
// folder, but the list is still joined anew and loses its empty elements: "A;;B" becomes "A;B".
void OdeberZeSeznamu(std::wstring& seznam, std::wstring_view text)
{
    if (seznam.empty())
        return;
    std::vector<std::wstring> zbyle;
    for (std::wstring& prvek : Prvky(seznam))
        if (text.empty() || BezKoncovehoSeparatoru(prvek) != BezKoncovehoSeparatoru(text))
            zbyle.push_back(std::move(prvek));
    seznam = Spoj(zbyle);
}

std::wstring CestaKAdresari(std::wstring_view klic, int druh, std::wstring_view adresar, bool sLomitkem)
{
    std::wstring cesta = DejCestuZRegistru(klic, druh, true);
    // The folder name follows the registry path directly; no separator is put between the two
    // here.
    cesta += adresar;
    if (cesta.empty() || cesta.back() != kSeparator)
        cesta += kSeparator;
    // The step above has made sure of a separator at the end, so this takes off exactly that one
    // and never touches an empty string.
    if (!sLomitkem)
        cesta.pop_back();
    return cesta;
}

void InicializujProfil(std::uint32_t volby)
{
    // Every folder first: a missing registry value stops here, before anything changed.
    const std::wstring produkt = DejCestuZRegistru(REG_KLIC_VYXCUT, CESTA_INSTALL, false);
    const std::wstring bloky = CestaKAdresari(REG_KLIC_VYXCUT, CESTA_INSTALL, L"BLOKY", false);
    const std::wstring spolecny = DejCestuZRegistru(REG_KLIC_PILVERANDO, CESTA_COMMON_INSTALL, false);
    const std::wstring lin = CestaKAdresari(REG_KLIC_PILVERANDO, CESTA_COMMON_DATA, L"LIN", false);
    const std::wstring pat = CestaKAdresari(REG_KLIC_PILVERANDO, CESTA_COMMON_DATA, L"PAT", false);
    const std::wstring pgp = CestaKAdresari(REG_KLIC_PILVERANDO, CESTA_COMMON_DATA, L"PGP", false);
    const std::wstring dwt = CestaKAdresari(REG_KLIC_PILVERANDO, CESTA_COMMON_DATA, L"DWT", false);
    const std::wstring sablona = dwt + kSeparator + VYCHOZI_SABLONA;
    const std::wstring menu = CestaKAdresari(REG_KLIC_VYXCUT, CESTA_DATA, L"MENU", false);

    // A path that cannot be read stops the set-up, because writing a new one would lose the user's
    // folders. A path that is present but empty is accepted.
    const std::optional<std::wstring> puvodni = Nastaveni().environment(L"ACAD");
    if (!puvodni)
        VYX_THROW("Nelze načíst vyhledávací cesty AutoCADu, utility je nutné inicializovat ručně");

    // Our folders leave the old path wherever they were (copies of earlier runs
    // included) and come back at their places; the user's own folders keep their order.
    std::wstring stara = *puvodni;
    for (const std::wstring* slozka : {&produkt, &bloky, &pgp, &pat, &lin, &spolecny})
        OdeberZeSeznamu(stara, *slozka);
    // These three folders stand behind the user's path whatever the options say.
    std::vector<std::wstring> predem, nakonec{produkt, bloky, spolecny};
    // A folder whose bit is set goes to the very front, so the last one placed is searched first;
    // the others line up at the end in the order of the calls.
    auto umisti = [&](const std::wstring& slozka, std::uint32_t bit) {
        if (volby & bit)
            predem.insert(predem.begin(), slozka);
        else
            nakonec.push_back(slozka);
    };
    // With all three bits set the result is lin, pgp, pat, the old path, produkt, bloky, spolecny.
    // With none set it is the old path, produkt, bloky, spolecny, pat, pgp, lin.
    umisti(pat, VOLBA_PAT_PRVNI);
    umisti(pgp, VOLBA_PGP_PRVNI);
    umisti(lin, VOLBA_LIN_PRVNI);
    std::vector<std::wstring> prvky = predem;
    // The whole old path goes in as one element; Spoj copies it with its own separators, or skips
    // it when it is empty.
    prvky.push_back(stara);
    prvky.insert(prvky.end(), nakonec.begin(), nakonec.end());
    const std::wstring nova = Spoj(prvky);
    if (Nastaveni().setEnvironment(L"ACAD", nova) != host::Result::Normal)
        VYX_THROW("Nelze upravit vyhledávací cesty AutoCADu, utility je nutné inicializovat ručně");

    // The support path written stays when the trusted locations fail: it is complete on
    // its own, and the error asks the user to finish the rest by hand.
    if (Nastaveni().productName() == PRODUKT_S_DUVERYHODNYMI_CESTAMI) {
        std::wstring duveryhodne = CtiSystemovouPromennouText(L"TRUSTEDPATHS");
        // Taken out before being added again, so repeated runs do not make the list longer.
        OdeberZeSeznamu(duveryhodne, produkt);
        OdeberZeSeznamu(duveryhodne, menu);
        duveryhodne = Spoj({duveryhodne, produkt, menu});
        if (!NastavText(L"TRUSTEDPATHS", duveryhodne))
            VYX_THROW("Nelze upravit důvěryhodná umístění AutoCADu, utility je nutné inicializovat ručně");
    }

    // The two settings are independent: when one fails, a line is printed, the other is still
    // tried and the set-up counts as done.
    if (volby & VOLBA_SABLONY) {
        if (!NastavText(L"templatepath", dwt))
            Vypis(L"Nelze nastavit cestu k šablonám výkresu, nastavte ručně v nastavení");
        if (!NastavText(L"basefile", sablona))
            Vypis(L"Nelze nastavit imlicitní šablonu, nastavte ručně v nastavení");
    }
}

void NactiMenu()
{
    // A menu from an earlier run has to go before the current file is loaded. The result is not
    // checked, since there may be none loaded yet.
    Nastaveni().unloadPartialMenu(SOUBOR_MENU);
    Vypis(L"******Načítám aktuální soubor menu*************");
    std::wstring cesta;
    try {
        // The closing separator is asked for here because the file name is appended directly.
        cesta = CestaKAdresari(REG_KLIC_VYXCUT, CESTA_DATA, L"MENU", true) + SOUBOR_MENU;
    } catch (const std::exception&) {
        // The set-up before has read the same value; without it there is no menu to load.
        ZobrazVarovaniMenu(std::wstring(L"Soubor menu ") + SOUBOR_MENU + L" nelze načíst");
        return;
    }
    // A refusal is shown and not thrown, so the caller goes on to record the set-up.
    if (Nastaveni().loadPartialMenu(os::pathFromWide(cesta)) != host::Result::Normal)
        ZobrazVarovaniMenu(L"Soubor menu " + cesta + L" nelze načíst");
}

int TlacitkoNaVysledek(int tlacitko)
{
    // In this numbering 0 stands for OK, not for failure. 33 and 34 pass through unchanged, and a
    // button without a case gives -1.
    switch (tlacitko) {
    case ui::IdOk: return 0;
    case ui::IdCancel: return 8;
    case ui::IdYes: return 1;
    case ui::IdNo: return 2;
    case 33:
    case 34: return tlacitko;
    default: return -1;
    }
}

int ZobrazVarovaniMenu(const std::wstring& text)
{
    ui::Question otazka;
    otazka.kind = ui::Question::Kind::TaskDialog;
    otazka.title = L"VyxCut - Podélné profily";
    otazka.icon = ui::Icon::Warning;
    otazka.instruction = text;
    otazka.text = L"\nnačtěte soubor ručně příkazem '_MENULOAD'";
    // OK is the only button offered, and pressing it makes the function return 0; NactiMenu does
    // not use the result.
    otazka.buttons = {{ui::IdOk, L"OK"}};
    otazka.defaultButton = ui::IdOk;
    return TlacitkoNaVysledek(ui::prompter().ask(otazka).button);
}
