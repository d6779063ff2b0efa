#include "Vuvuvadaz/CProjMfcApp.h"

#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/FormatVyjimky.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include "os/Paths.h"
#include "os/Text.h"

#include "ui/Translations.h"

#include <QApplication>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <utility>

namespace {

// The build of the shared code that this program uses: the dialog base's variant (title
// "Viroriviz potrubí", header scaled with the screen), the same title for the catalogue's
// boxes, and exception texts formatted into their bounded buffer.
void NastavVariantuProgramu()
{
    NastavFormatVyjimky(FormatVyjimky::Vuvuvadaz);
    CVxAcDialog::NastavVariantu(VariantaZakladu::Vuvuvadaz);
    NastavTitulekKatalogu(CVxAcDialog::s_strTitulekZprav);
}

// Loads the user catalogue (on a new machine the catalogue code writes it from the
// standard one). A user file that cannot be read is kept aside at once, before anything
// can save over it, and the user is told before the editor opens. When it cannot be
// kept aside, the editor does not open at all: a save would lose the file.
bool NactiUzivatelskyKatalog(CVyxSezMaterialu& katalog)
{
    katalog.NactiKatalog(false);
    const std::filesystem::path poskozeny = katalog.DejPoskozenySoubor();
    if (poskozeny.empty())
        return true;

    ZpravaKatalogu z;
    z.instrukce = L"Uživatelský katalog materiálů nelze načíst:\n" + os::wideFromPath(poskozeny);
    z.tlacitka = TL_OK;
    bool otevrit = true;
    try {
        const std::filesystem::path kopie = katalog.UschovejPoskozenySoubor();
        z.text = L"Poškozený soubor byl uschován jako:\n" + os::wideFromPath(kopie) +
                 L"\nEditor se otevře bez materiálů z tohoto souboru. Uložením změn se soubor přepíše, "
                 L"uschovaná kopie zůstane.";
        z.ikona = KAT_IKONA_VAROVANI;
    } catch (const std::exception&) {
        z.text = L"Poškozený soubor nelze uschovat. Editor se neotevře, aby soubor nebyl přepsán.";
        z.ikona = KAT_IKONA_CHYBA;
        otevrit = false;
    }
    ZobrazZpravuKatalogu(z);
    return otevrit;
}

} // namespace

CProjMfcApp::CProjMfcApp(SpousteniEditoru spusteni)
    : m_Spousteni(spusteni ? std::move(spusteni) : SpousteniEditoru(SpustEditorVuvuvadaz))
{
}

bool CProjMfcApp::InitInstance()
{
    NastavVariantuProgramu();
    m_nVysledekEditoru = -1;
    try {
        // The remembered answers of the catalogue's questions, for this run only.
        auto nastaveni = std::make_unique<CVyxBaseNastav>();
        // The framework's shell manager, visual manager and registry key of the original
        // platform serve nothing here: the program stores nothing in the registry.
        {
            CVyxSezMaterialu katalog;
            if (NactiUzivatelskyKatalog(katalog))
                m_nVysledekEditoru = m_Spousteni(katalog);
            nastaveni.reset();
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e);
    }
    return false;
}

int SpustEditorVuvuvadaz(CVyxSezMaterialu& katalog)
{
    auto editor = std::make_unique<CVxDlgMatEdituj>();
    const int vysledek = editor->RunEditor(&katalog, FILTR_VSE, nullptr);
    editor.reset();
    return vysledek;
}

int VuvuvadazMain(int argc, char** argv)
{
    // Arguments change nothing: Qt gets the program's name alone, so that its options
    // (-platform, -style, -reverse, -plugin) do not change the program either.
    int jenNazev = std::min(argc, 1);
    QApplication aplikace(jenNazev, argv);
    ui::keepClassicNumbers();
    // The standard dialogs (files, boxes) in Czech as well.
    ui::installCzechQtTranslations();
    // The editor's modal loop is the program's life; nothing else keeps it running.
    QApplication::setQuitOnLastWindowClosed(false);
    CProjMfcApp app;
    app.InitInstance();
    return 0;
}
