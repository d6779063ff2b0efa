// Load and save of a large catalogue, in memory and through a file. A material holds one
// profile per DN index, so 28 is the most it can have; the 8000-profile case spreads the
// profiles of 200 x 40 over 286 materials.
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

#include "os/Archive.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void napln(CVyxSezMaterialu& seznam, int materialu, int profilu)
{
    for (int i = 0; i < materialu; ++i) {
        CVyxMaterial* m = nullptr;
        seznam.PridejMaterial(L"Materiál " + std::to_wstring(i), m);
        for (int dn = 0; dn < profilu && dn < POCET_DN; ++dn) {
            CVyxProfil* p = nullptr;
            m->PridejProfil(dn, &p);
            p->NastavKodMontaz(L"871" + std::to_wstring(dn));
        }
    }
}

std::string ulozeny(int materialu, int profilu)
{
    CVyxSezMaterialu seznam;
    napln(seznam, materialu, profilu);
    os::Archive ar(os::Archive::Mode::Store);
    seznam.Serialize(ar, false);
    return ar.memory();
}

void UlozeniVPameti(benchmark::State& state)
{
    CVyxSezMaterialu seznam;
    napln(seznam, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        os::Archive ar(os::Archive::Mode::Store);
        seznam.Serialize(ar, false);
        benchmark::DoNotOptimize(ar.memory().size());
    }
}

void NacteniZPameti(benchmark::State& state)
{
    const std::string bajty = ulozeny(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    state.counters["bajtu"] = static_cast<double>(bajty.size());
    for (auto _ : state) {
        CVyxSezMaterialu seznam;
        os::Archive ar(os::Archive::Mode::Load, bajty);
        seznam.Serialize(ar, false);
        benchmark::DoNotOptimize(seznam.GetPocet());
    }
}

std::filesystem::path docasnySoubor()
{
    return std::filesystem::temp_directory_path() / ("bench_katalog_" + std::to_string(::getpid()) + ".vxp");
}

void UlozeniDoSouboru(benchmark::State& state)
{
    CVyxSezMaterialu seznam;
    napln(seznam, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto soubor = docasnySoubor();
    for (auto _ : state)
        seznam.ZapisSoubor(soubor);
    std::filesystem::remove(soubor);
}

void NacteniZeSouboru(benchmark::State& state)
{
    CVyxSezMaterialu zdroj;
    napln(zdroj, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto soubor = docasnySoubor();
    zdroj.ZapisSoubor(soubor);
    for (auto _ : state) {
        CVyxSezMaterialu seznam;
        seznam.CtiSoubor(soubor);
        benchmark::DoNotOptimize(seznam.GetPocet());
    }
    std::filesystem::remove(soubor);
}

} // namespace

BENCHMARK(UlozeniVPameti)->Args({200, 28})->Args({286, 28})->Unit(benchmark::kMillisecond);
BENCHMARK(NacteniZPameti)->Args({200, 28})->Args({286, 28})->Unit(benchmark::kMillisecond);
BENCHMARK(UlozeniDoSouboru)->Args({200, 28})->Args({286, 28})->Unit(benchmark::kMillisecond);
BENCHMARK(NacteniZeSouboru)->Args({200, 28})->Args({286, 28})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
