#include "plugin/CVyxCutApp.h"

#include "_Base/CVyxNastav.h"
#include "_Base/PripravVykres.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/VyxFiltryHladin.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Dialogs/VxcIkony.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "host/Host.h"
#include "host/ModuleAbi.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>

const std::vector<LispFunkce> TabulkaLispFunkci = {
    {LispNactiCestu, L"vyxc_nacti_cestu", false, -1},
};

namespace {

struct Prikaz {
    const wchar_t* nazev;
    void (*obsluha)();
};
const Prikaz kPrikazy[] = {{L"VC", RunMainDialog}, {L"VFI", VytvorFiltryHladin}};

} // namespace

int CVyxCutApp::Zprava(int zprava, void* paket)
{
    switch (static_cast<host::AppMessage>(zprava)) {
    case host::AppMessage::Init: return On_kInitAppMsg(paket);
    case host::AppMessage::Unload: return On_kUnloadAppMsg(paket);
    case host::AppMessage::DrawingLoad: return On_kLoadDwgMsg(paket);
    case host::AppMessage::DrawingUnload: return On_kUnloadDwgMsg(paket);
    case host::AppMessage::InvokeLisp: return On_kInvkSubrMsg(paket);
    case host::AppMessage::Quit: return On_kQuitMsg(paket);
    }
    return 0;
}

int CVyxCutApp::On_kInitAppMsg(void*)
{
    RegisterServerComponents();
    try {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        g_pSettings = new CVyxNastav();
        g_pProject = new CVyxCut();
        // Editing in the drawn profile prepares the drawing first.
        NastavPripravuVykresu(&PripravVykres);
        // The settings object runs its dialog through the module's dialogs.
        NastavDialogNastaveni(&SpustDlgNastaveni);
        for (const Prikaz& p : kPrikazy)
            host::commands().add(SKUPINA_PRIKAZU, p.nazev, p.nazev, host::CommandModal, p.obsluha, -1);
        host::commandLine().printf(L"\nÚspěšně načten program pro návrh inženýrských sítí VyxCut - verze: %ls (pro "
                                   L"BricsCAD 2022) - sestavení %i\nnačten soubor: ",
                                   VERZE_VYXCUT, SESTAVENI_VYXCUT);
    } catch (const std::exception& e) {
        UkazVyjimku(e);
    }
    return 0; // the module stays loaded whatever failed
}

int CVyxCutApp::On_kUnloadAppMsg(void*)
{
    host::commands().removeGroup(SKUPINA_PRIKAZU);
    // The main dialog is modal: VC returns only after it has closed, so an unload never
    // meets it open. The pointer is cleared before the project goes.
    g_pMainDialog = nullptr;
    try {
        delete g_pProject;
        g_pProject = nullptr;
        NastavPripravuVykresu(nullptr);
        NastavDialogNastaveni(nullptr);
        if (g_pSettings)
            g_pSettings->Uloz();
    } catch (const std::exception& e) {
        UkazVyjimku(e);
    }
    // The settings go even when storing them failed, so that a new load can make them.
    delete g_pSettings;
    g_pSettings = nullptr;
    // The icons of the dialog base are this module's code: they go with it.
    OdregistrujIkony();
    OdregistrujIkonyHlavnihoDialogu();
    // The tree-list control registers no window class with the Qt stand-in: nothing to
    // unregister.
    return 0;
}

int CVyxCutApp::On_kQuitMsg(void*)
{
    // After a failed start there may be no project: nothing to save then.
    if (!g_pProject)
        return 0;
    try {
        g_pProject->NabidniUlozeni(false);
    } catch (const std::exception& e) {
        UkazVyjimku(e);
    }
    return 0;
}

int CVyxCutApp::On_kLoadDwgMsg(void*)
{
    for (std::size_t i = 0; i < TabulkaLispFunkci.size(); ++i)
        host::lisp().define(TabulkaLispFunkci[i].nazev, static_cast<int>(i));
    return 0;
}

int CVyxCutApp::On_kUnloadDwgMsg(void*)
{
    for (std::size_t i = 0; i < TabulkaLispFunkci.size(); ++i)
        host::lisp().undefine(TabulkaLispFunkci[i].nazev, static_cast<int>(i));
    return 0;
}

int CVyxCutApp::On_kInvkSubrMsg(void*)
{
    const int kod = host::lisp().functionCode();
    if (kod >= 0 && static_cast<std::size_t>(kod) < TabulkaLispFunkci.size())
        TabulkaLispFunkci[static_cast<std::size_t>(kod)].obsluha();
    return 0;
}

void LispNactiCestu()
{
    host::Lisp& lisp = host::lisp();
    const std::vector<host::Value>& argumenty = lisp.arguments();
    if (argumenty.empty() || argumenty[0].kind() != host::Value::Kind::String) {
        host::commandLine().print(L"\n!!!Špatný typ nebo počet argumentů, prototyp funkce je (vyxc_nacti_cestu strSoubor "
                                  L"[strAdresar] [Podadresar] [int typCesty])");
        lisp.returnNil();
        return;
    }
    auto jeText = [&](std::size_t i) { return i < argumenty.size() && argumenty[i].kind() == host::Value::Kind::String; };
    auto jeCislo = [&](std::size_t i) { return i < argumenty.size() && argumenty[i].kind() == host::Value::Kind::Int16; };

    const std::wstring soubor = argumenty[0].asString();
    std::wstring adresar;
    int typ = 1;
    if (jeText(1)) {
        adresar = argumenty[1].asString();
        if (jeText(2)) {
            adresar += std::filesystem::path::preferred_separator;
            adresar += argumenty[2].asString();
            if (jeCislo(3))
                typ = argumenty[3].asInt16();
        } else if (jeCislo(2)) {
            typ = argumenty[2].asInt16();
        }
    } else if (jeCislo(1)) {
        typ = argumenty[1].asInt16();
    }
    if (typ < 1 || typ > 4) {
        host::commandLine().print(L"\nChybně zadaná hodnota typu - očekává se 1 až 4");
        lisp.returnNil();
        return;
    }
    try {
        const std::wstring_view klic = typ <= 2 ? REG_KLIC_VYXCUT : REG_KLIC_PILVERANDO;
        lisp.returnString(DejPodadresarZRegistru(klic, adresar, typ, false) + soubor);
    } catch (const std::exception& e) {
        UkazVyjimku(e);
        lisp.returnNil();
    }
}
