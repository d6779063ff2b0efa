// The profile of a sewer route of 500 break points drawn into a prepared drawing, beside
// writing the same entities straight into a new block of the same drawing: copies of what
// the profile drew (its lines, texts, circles and block references), made and appended one
// by one. The two run in turn in every iteration, and after each the
// block drawn and its references are erased, so no round finds the leftovers of another.
// "pomer" is the profile's median time over the straight writing's; the goal is under 2.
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

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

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

// The live entities of a block.
std::vector<cad::ObjectId> entityBloku(cad::ObjectId blok)
{
    const auto* b = dynamic_cast<const cad::BlockTableRecord*>(PracovniDatabaze().peek(blok));
    return b ? b->entities() : std::vector<cad::ObjectId>();
}

void smaz(cad::ObjectId id)
{
    cad::Object* o = nullptr;
    if (PracovniDatabaze().open(id, cad::OpenMode::Write, o) == cad::Status::Success) {
        o->erase();
        o->close();
    }
}

// Erases a block definition, its entities and its references in model space.
void smazBlok(cad::ObjectId blok)
{
    if (blok.isNull())
        return;
    for (cad::ObjectId id : entityBloku(PracovniDatabaze().modelSpace()))
        if (const auto* r = dynamic_cast<const cad::BlockReference*>(PracovniDatabaze().peek(id)); r && r->blockRecord() == blok)
            smaz(id);
    for (cad::ObjectId id : entityBloku(blok))
        smaz(id);
    smaz(blok);
}

double median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

double sekund(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void ProfilTrasy(benchmark::State& stav)
{
    Svet& s = svet();
    std::vector<double> profil, primy;
    std::size_t entit = 0, car = 0, textu = 0, kruznic = 0, referenci = 0;
    int kolo = 0;
    for (auto _ : stav) {
        // A: the profile.
        ZahajVykresleniRezu();
        auto start = std::chrono::steady_clock::now();
        s.trasa->VykresliRez(0, 1);
        profil.push_back(sekund(std::chrono::steady_clock::now() - start));
        const cad::ObjectId blokRezu = DejIdBloku(NazevBlokuRezu(*s.trasa));

        // B: the same entities, made as copies of what the profile drew and written into a
        // new block.
        const std::vector<cad::ObjectId> vzory = entityBloku(blokRezu);
        car = textu = kruznic = referenci = 0;
        for (cad::ObjectId id : vzory) {
            const cad::Object* o = PracovniDatabaze().peek(id);
            car += dynamic_cast<const cad::Line*>(o) != nullptr;
            textu += dynamic_cast<const cad::Text*>(o) != nullptr || dynamic_cast<const cad::MText*>(o) != nullptr;
            kruznic += dynamic_cast<const cad::Circle*>(o) != nullptr;
            referenci += dynamic_cast<const cad::BlockReference*>(o) != nullptr;
        }
        entit = vzory.size();
        const std::wstring nazev = L"PRIMY_ZAPIS_" + std::to_wstring(kolo++);
        start = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<cad::Entity>> kopie;
        kopie.reserve(vzory.size());
        for (cad::ObjectId id : vzory) {
            const cad::Object* o = PracovniDatabaze().peek(id);
            std::unique_ptr<cad::Object> k = o ? cad::Database::detachedCopy(*o) : nullptr;
            if (auto* e = dynamic_cast<cad::Entity*>(k.get())) {
                k.release();
                kopie.emplace_back(e);
            }
        }
        cad::BlockTableRecord* b = nullptr;
        const cad::ObjectId blokPrimy = VytvorBlok(b, nazev);
        for (auto& e : kopie) {
            cad::Entity* zapsana = e.get();
            if (b->appendEntity(std::move(e)) == cad::Status::Success)
                zapsana->close();
        }
        b->close();
        cad::BlockTableRecord* model = nullptr;
        if (PracovniDatabaze().open(PracovniDatabaze().modelSpace(), cad::OpenMode::Write, model) ==
            cad::Status::Success) {
            auto reference = std::make_unique<cad::BlockReference>(cad::Point3d(0, 0, 0), blokPrimy);
            cad::BlockReference* r = reference.get();
            if (model->appendEntity(std::move(reference)) == cad::Status::Success)
                r->close();
            model->close();
        }
        primy.push_back(sekund(std::chrono::steady_clock::now() - start));

        smazBlok(blokRezu);
        smazBlok(blokPrimy);
    }
    stav.counters["entit"] = double(entit);
    stav.counters["car"] = double(car);
    stav.counters["textu"] = double(textu);
    stav.counters["kruznic"] = double(kruznic);
    stav.counters["referenci"] = double(referenci);
    stav.counters["profil_ms"] = median(profil) * 1e3;
    stav.counters["primy_ms"] = median(primy) * 1e3;
    stav.counters["pomer"] = median(primy) > 0 ? median(profil) / median(primy) : 0.0;
}

BENCHMARK(ProfilTrasy)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

BENCHMARK_MAIN();
