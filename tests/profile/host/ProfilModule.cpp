// A module of the tests, loaded into cadhost: it links the model and the drawing
// preparation and registers one LISP function, so that a script builds a small sewer
// project, prepares the drawing and draws one route's longitudinal profile into it.
//   (vyxtest_profil)  T when the profile was drawn; prints the block's name
#include "_Base/CVyxNastav.h"
#include "_Base/PripravVykres.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"

#include "host/Host.h"
#include "host/ModuleAbi.h"
#include "os/Text.h"

#include <memory>
#include <string>

namespace {

// These two own the settings and the project, while g_pSettings and g_pProject only point at them.
// They outlive a call of profil, so a second call adds another network to the same project.
std::unique_ptr<CVyxNastav> g_Nastaveni;
std::unique_ptr<CVyxCut> g_Projekt;

void tiskni(const std::wstring& text) { host::commandLine().print(text); }

// Runs on Unload and on Quit. A second run finds g_Projekt empty and skips the first step. The
// project goes before the settings, the reverse of the order in which profil makes them.
void konec()
{
    if (g_Projekt) {
        g_Projekt->ClearModified(0xFFFFFFFF);
        g_Projekt.reset();
    }
    g_pProject = nullptr;
    g_pSettings = nullptr;
    g_Nastaveni.reset();
}

void profil()
{
    if (!g_Nastaveni) {
        g_Nastaveni = std::make_unique<CVyxNastav>();
        g_pSettings = g_Nastaveni.get();
    }
    if (!g_Projekt) {
        g_Projekt = std::make_unique<CVyxCut>();
        g_pProject = g_Projekt.get();
    }
    if (!PripravVykres()) {
        tiskni(L"\nVýkres nepřipraven.");
        return;
    }
    CVyxCut& p = *g_Projekt;
    // The network and the route are handed over as raw pointers; nothing here deletes them.
    auto* stoka = new CVyxSit(&p, L"Kanalizace", SIT_KAN_SPL, 0);
    p.PridejSit(stoka);
    auto* t = new CVyxTrasa(stoka, L"Stoka A", L"Š");
    stoka->PridejTrasu(t);
    // Each row is one break point: the height for NastavUlozeneVysky, then terrain heights 0 and
    // 1. The points stand 40 apart, at x 1000, 1040 and 1080.
    const double vysky[][3] = {{248.0, 250.5, 251.0}, {247.8, 250.0, 250.4}, {247.5, 249.6, 250.0}};
    double x = 1000.0;
    for (const auto& v : vysky) {
        CVyxLomBod* b = t->PridejLom({x, 2000.0});
        b->NastavUlozeneVysky(v[0], NEZADANO);
        b->GetTer()->SetVyska(0, v[1], TER_UZIVATEL);
        b->GetTer()->SetVyska(1, v[2], TER_UZIVATEL);
        x += 40.0;
    }
    t->GetRez().m_bUmisteniZname = 1;
    t->GetRez().m_ZakladniBod = {0.0, 1000.0};
    t->GetRez().m_dSR = 245.0;
    ZahajVykresleniRezu();
    t->VykresliRez(1, 1);
    // Without a drawn profile the function ends with neither the message nor T, which is how a
    // script tells the failure.
    if (t->IsRezVykreslen()) {
        tiskni(L"\nVykreslen řez: " + NazevBlokuRezu(*t));
        host::lisp().returnTrue();
    }
}

int vstup(int zprava, void*)
{
    switch (static_cast<host::AppMessage>(zprava)) {
    case host::AppMessage::Unload:
    case host::AppMessage::Quit:
        konec();
        return 0;
    case host::AppMessage::DrawingLoad:
        host::lisp().define(L"vyxtest_profil", 0);
        return 0;
    case host::AppMessage::DrawingUnload:
        host::lisp().undefine(L"vyxtest_profil", 0);
        return 0;
    case host::AppMessage::InvokeLisp:
        // An exception is printed here instead of leaving through the module's entry point into
        // the host.
        try {
            profil();
        } catch (const std::exception& e) {
            tiskni(L"\nVýjimka: " + os::fromUtf8(e.what()));
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

VX_MODULE_EXPORT int vx_module_entry(int message, void* packet) { return vstup(message, packet); }
VX_MODULE_GLUE("vyxtest_profil", "1")
