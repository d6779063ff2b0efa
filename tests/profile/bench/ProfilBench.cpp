// The profile of a sewer route of 500 break points drawn into a prepared drawing, beside
// writing the same number of entities (lines and texts) straight into a block of the same
// drawing. The profile's drawing should take less than twice the straight writing.
#include "../../entity/InstalovanyStroj.h"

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
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxSet.h"

#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"
#include "os/Paths.h"
#include "os/Registry.h"
#include "support/MemoryHost.h"
#include "support/ScopedRegistry.h"
#include "ui/Prompter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Svet {
    Svet()
    {
        enttest::nastavInstalovanyStroj(registry);
        host = std::make_unique<host::Host>(vxtest::memoryHostOptions());
        nastaveni = std::make_unique<CVyxNastav>();
        g_pSettings = nastaveni.get();
        projekt = std::make_unique<CVyxCut>();
        g_pProject = projekt.get();
        PripravVykres();
        auto* sit = new CVyxSit(projekt.get(), L"Stoka", SIT_KAN_SPL, 0);
        projekt->PridejSit(sit);
        trasa = new CVyxTrasa(sit, L"Stoka A", L"Š");
        sit->PridejTrasu(trasa);
        for (int i = 0; i < 500; ++i) {
            CVyxLomBod* b = trasa->PridejLom({1000.0 + 20.0 * i, 2000.0 + (i % 2) * 3.0});
            b->NastavUlozeneVysky(250.0 - 0.05 * i, NEZADANO);
            b->GetTer()->SetVyska(0, 253.0 - 0.04 * i, TER_UZIVATEL);
            b->GetTer()->SetVyska(1, 253.5 - 0.04 * i, TER_UZIVATEL);
        }
        trasa->GetRez().m_bUmisteniZname = 1;
        trasa->GetRez().m_dSR = 220.0;
    }
    ~Svet()
    {
        projekt->ClearModified(0xFFFFFFFF);
        projekt.reset();
        g_pProject = nullptr;
        g_pSettings = nullptr;
    }

    vxtest::ScopedRegistry registry;
    ui::ScriptedPrompter prompter{[](const ui::Question&) { return ui::Answer{ui::IdOk, false}; }};
    std::unique_ptr<host::Host> host;
    std::unique_ptr<CVyxNastav> nastaveni;
    std::unique_ptr<CVyxCut> projekt;
    CVyxTrasa* trasa = nullptr;
};

Svet& svet()
{
    static Svet s;
    return s;
}

std::size_t pocetEntit()
{
    Svet& s = svet();
    const auto* t = dynamic_cast<const cad::SymbolTable*>(PracovniDatabaze().peek(PracovniDatabaze().blockTable()));
    const auto* b =
        dynamic_cast<const cad::BlockTableRecord*>(PracovniDatabaze().peek(t->find(NazevBlokuRezu(*s.trasa))));
    return b ? b->entities().size() : 0;
}

void ProfilTrasy(benchmark::State& stav)
{
    Svet& s = svet();
    for (auto _ : stav) {
        ZahajVykresleniRezu();
        s.trasa->VykresliRez(0, 1);
    }
    stav.counters["entit"] = double(pocetEntit());
}

// The same number of entities, half lines and half texts, into one block.
void PrimyZapis(benchmark::State& stav)
{
    svet();
    ZahajVykresleniRezu();
    svet().trasa->VykresliRez(0, 1);
    const std::size_t n = pocetEntit();
    if (DejIdBloku(L"PRIMY_ZAPIS").isNull()) {
        cad::BlockTableRecord* blok = nullptr;
        VytvorBlok(blok, L"PRIMY_ZAPIS");
        blok->close();
    }
    for (auto _ : stav) {
        cad::BlockTableRecord* b = nullptr;
        OtevriBlokProZapis(b, L"PRIMY_ZAPIS");
        for (cad::ObjectId id : b->entities()) {
            cad::Object* o = nullptr;
            if (PracovniDatabaze().open(id, cad::OpenMode::Write, o) == cad::Status::Success) {
                o->erase();
                o->close();
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (i % 2) {
                cad::Line* l = nullptr;
                VytvorUsecku(l, {double(i), 0, 0}, {double(i), 10, 0}, b, g_pSettings->m_idHladinProfilu[15]);
            } else {
                ParametryTextu p;
                p.Pozice = {double(i), 0, 0};
                p.Text = L"250.00";
                p.Hladina = g_pSettings->m_idHladinProfilu[1];
                p.TextovyStyl = g_pSettings->m_idTextovychStylu[0];
                cad::Text* t = nullptr;
                VytvorText(t, p, b);
            }
        }
        b->close();
    }
    stav.counters["entit"] = double(n);
}

BENCHMARK(ProfilTrasy)->Unit(benchmark::kMillisecond);
BENCHMARK(PrimyZapis)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
