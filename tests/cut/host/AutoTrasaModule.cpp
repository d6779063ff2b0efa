// A module of the tests, loaded into cadhost: its command builds the routes of a new water
// network from lines picked in the open drawing (automatic route building: the selection,
// the start and the fork choice answered by the script), links the routes' mouths, saves
// the project into a folder and prints its routes. A cancel at any prompt leaves the
// project as it was: no route, nothing saved.
//   VYXTEST_TRASY  asks for the folder and the project name, then for the lines
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxAutoTrasa.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "../VychoziMaterialy.h"

#include "host/Host.h"
#include "host/ModuleAbi.h"
#include "os/Text.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::unique_ptr<CVyxBaseNastav> g_Nastaveni;
std::unique_ptr<CVyxCut> g_Projekt;

void tiskni(const std::wstring& text) { host::commandLine().print(text); }

std::wstring cislo(double v)
{
    wchar_t b[64];
    std::swprintf(b, 64, L"%.2f", v);
    return b;
}

void konec()
{
    if (g_Projekt) {
        g_Projekt->ClearModified(0xFFFFFFFF);
        g_Projekt.reset();
    }
    g_pProject = nullptr;
    g_Nastaveni.reset();
}

void trasy()
{
    host::Editor& editor = host::editor();
    const auto slozka = editor.getString(L"\nSložka projektu: ", true);
    if (!slozka.ok())
        return;
    const auto nazev = editor.getString(L"\nNázev projektu: ", true);
    if (!nazev.ok())
        return;
    konec();
    g_Nastaveni = std::make_unique<CVyxBaseNastav>();
    g_Projekt = std::make_unique<CVyxCut>();
    g_pProject = g_Projekt.get();
    CVyxCut& p = *g_Projekt;
    vxtest::PridejVychoziMaterialy(p);
    p.SetName(nazev.value);
    std::wstring adresar = slozka.value;
    if (adresar.empty() || adresar.back() != L'/')
        adresar += L'/';
    p.SetDatovyAdresar(adresar);
    auto* sit = new CVyxSit(&p, L"Vodovod", SIT_VODA, 0);
    p.PridejSit(sit);

    CVyxAutoTrasa a;
    a.RoutesFromLines(*sit);
    if (sit->GetPotomci().empty()) {
        tiskni(L"\nŽádná trasa.");
        return;
    }
    if (sit->GetPotomci().size() > 1)
        sit->UpravVyskuNapojeni();
    if (!p.SaveToFile(true)) {
        tiskni(L"\nNeuloženo.");
        return;
    }
    tiskni(L"\nUloženo: " + p.DejSouborProjektu());
    for (const auto& [jmeno, potomek] : sit->GetPotomci()) {
        auto* t = dynamic_cast<CVyxTrasa*>(potomek);
        if (!t)
            continue;
        tiskni(L"\nTrasa: " + t->GetNazev());
        for (CVyxLomBod* b : t->GetLomy()) {
            const cad::Point2d q = b->GetPoloha();
            std::wstring radek = L"\n  " + std::wstring(b->GetName()) + L" [" + cislo(q.x) + L"; " + cislo(q.y) +
                                 L"] st. " + cislo(b->GetStaniceni());
            if (CVyxLomBod* r = b->GetRecipient())
                radek += L" ústí do " + std::wstring(r->GetName()) + L" (" + r->GetTrasa()->GetNazev() + L")";
            tiskni(radek);
        }
    }
}

int vstup(int zprava, void*)
{
    switch (static_cast<host::AppMessage>(zprava)) {
    case host::AppMessage::Init:
        host::commands().add(L"VYXTEST", L"VYXTEST_TRASY", L"VYXTEST_TRASY", 0, [] {
            try {
                trasy();
            } catch (const std::exception& e) {
                tiskni(L"\nVýjimka: " + os::fromUtf8(e.what()));
            }
        });
        return 0;
    case host::AppMessage::Unload:
    case host::AppMessage::Quit:
        konec();
        return 0;
    default:
        return 0;
    }
}

} // namespace

VX_MODULE_EXPORT int vx_module_entry(int message, void* packet) { return vstup(message, packet); }
VX_MODULE_GLUE("vyxtest_autotrasa", "1")
