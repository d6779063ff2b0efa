/*
 * Turns the host's messages into the module's set-up and into calls of its two LISP functions.
 * Loading a drawing defines each table entry under its index, and an invoke message brings that
 * index back as the function code that selects the handler. Both handlers start from the option
 * flags stored in the registry, or from the default when none can be read; they set up the profile
 * first, then load the menu, then record the outcome. Standard exceptions stop in the handlers,
 * which show them and return nil to LISP.
 */
#include "VyxInit/CVyxInitApp.h"

#include "VyxInit/CVyxiDlgInit.h"
#include "VyxInit/EvidenceInicializace.h"
#include "VyxInit/NastaveniProfilu.h"
#include "VyxInit/VyxInitAc.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/FormatVyjimky.h"

#include "host/Host.h"
#include "host/ModuleAbi.h"
#include "os/Text.h"
#include "ui/Prompter.h"

#include <exception>
#include <memory>

const std::vector<LispFunkceInit> TabulkaLispFunkciInit = {
    {vyxu_inicializuj_pro_acad, L"vyxu_inicializuj_pro_acad", false},
    {vyxu_inicializuj_pro_profil, L"vyxu_inicializuj_pro_profil", false},
};

namespace {
const char* const kDataDokumentu = "VyxCInit.CDocData";
}

void InicializujModul()
{
    NastavFormatVyjimky(FormatVyjimky::VyxCInit);
    CVxAcDialog::NastavVariantu(VariantaZakladu::VyxCInit);
}

int CVyxInitApp::Zprava(int zprava, void* paket)
{
    switch (static_cast<host::AppMessage>(zprava)) {
    case host::AppMessage::Init: return On_kInitAppMsg(paket);
    case host::AppMessage::Unload: return On_kUnloadAppMsg(paket);
    case host::AppMessage::DrawingLoad: return On_kLoadDwgMsg(paket);
    case host::AppMessage::DrawingUnload: return On_kUnloadDwgMsg(paket);
    case host::AppMessage::InvokeLisp: return On_kInvkSubrMsg(paket);
    case host::AppMessage::Quit: return 0;
    }
    return 0;
}

int CVyxInitApp::On_kInitAppMsg(void* paket)
{
    m_hInstance = paket;
    // Not from a static constructor: the texts it sets belong to other statics of the
    // module, which may not be constructed yet at that point.
    InicializujModul();
    RegisterServerComponents();
    return 0;
}

int CVyxInitApp::On_kUnloadAppMsg(void*)
{
    // The icons of the dialog base are the module's code: they go with it.
    OdregistrujIkony();
    return 0;
}

int CVyxInitApp::On_kLoadDwgMsg(void* paket)
{
    auto* dokument = static_cast<host::Document*>(paket);
    for (std::size_t i = 0; i < TabulkaLispFunkciInit.size(); ++i)
        host::lisp().define(TabulkaLispFunkciInit[i].nazev, static_cast<int>(i));
    // The functions are defined even when the packet is null; just the per-document record needs a
    // document.
    if (dokument)
        dokument->setData(kDataDokumentu, std::make_shared<CDocData>());
    return 0;
}

int CVyxInitApp::On_kUnloadDwgMsg(void* paket)
{
    auto* dokument = static_cast<host::Document*>(paket);
    // The same name and index pairs as at loading, so that each definition made there is taken
    // back.
    for (std::size_t i = 0; i < TabulkaLispFunkciInit.size(); ++i)
        host::lisp().undefine(TabulkaLispFunkciInit[i].nazev, static_cast<int>(i));
    if (dokument)
        dokument->removeData(kDataDokumentu);
    return 0;
}

int CVyxInitApp::On_kInvkSubrMsg(void*)
{
    const int kod = host::lisp().functionCode();
    // A code outside the table is ignored, and the message still answers 0.
    if (kod >= 0 && static_cast<std::size_t>(kod) < TabulkaLispFunkciInit.size())
        TabulkaLispFunkciInit[static_cast<std::size_t>(kod)].obsluha();
    return 0;
}

void UkazVyjimkuInit(const std::exception& e)
{
    const std::string text = TextVyjimkyProUzivatele(e);
    if (text.empty())
        return;
    ui::messageBox(nullptr, os::fromUtf8(text), L"Program vyvolal výjimku", ui::Buttons::Ok, ui::Icon::Information);
}

void vyxu_inicializuj_pro_acad()
{
    try {
        host::commandLine().print(L"\nNačítám dialog...inicializuji VyxCut pro BricsCAD");
        CVyxiDlgInit dialog;
        std::uint32_t volby = VOLBY_VYCHOZI;
        // After "never" the stored value has every bit set, so the dialog then opens with all four
        // boxes ticked.
        if (!CtiPriznakInstalace(volby))
            volby = VOLBY_VYCHOZI;
        dialog.m_nVolby = volby;
        // Both other buttons give ResultCancel, so they skip this block. The record comes last:
        // when InicializujProfil throws, the registry does not claim a set-up that did not happen.
        // A menu that the host refuses to load gives a warning and the record is still written.
        if (dialog.DoModal() == ui::ResultOk) {
            InicializujProfil(dialog.m_nVolby);
            NactiMenu();
            ZapisInicializaci(dialog.m_nVolby, dialog.m_strProfil);
        }
        // Reached after a cancel too: T says that no error occurred, not that the profile was set
        // up.
        host::lisp().returnTrue();
    } catch (const std::exception& e) {
        UkazVyjimkuInit(e);
        host::lisp().returnNil();
    }
}

void vyxu_inicializuj_pro_profil()
{
    try {
        const std::wstring profil = CtiAktualniProfil();
        const host::Settings& nastaveni = host::current().settings();
        const std::wstring otazka = L"V aktuálním uživatelském profilu <" + profil +
                                    L">\nnejsou správně instalovány Zadadazu Rezarer" +
                                    L"\nač jsou instalovány v aktuálním " + nastaveni.productName() + L"u (verze " +
                                    nastaveni.productVersion() + L")\ndoplnit / opravit instalaci?";
        // Any answer other than Yes counts as a refusal and puts the profile in the declined list.
        if (ui::messageBox(nullptr, otazka, L"VyxCut - upozornění", ui::Buttons::YesNo, ui::Icon::Information) ==
            ui::IdYes) {
            std::uint32_t volby = VOLBY_VYCHOZI;
            if (!CtiPriznakInstalace(volby))
                volby = VOLBY_VYCHOZI;
            InicializujProfil(volby);
            NactiMenu();
            // Adds to the list of profiles, where ZapisInicializaci replaces it, and leaves the
            // stored flags and InstallList as they are.
            PridejProfilCadu(L"VyxUInstalledProfiles", profil);
        } else {
            PridejProfilCadu(L"VyxUNotInstalledProfiles", profil);
        }
        host::lisp().returnTrue();
    } catch (const std::exception& e) {
        UkazVyjimkuInit(e);
        host::lisp().returnNil();
    }
}
