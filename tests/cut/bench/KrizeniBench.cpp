// Crossing detection on one project of 10,000 designed sections and 1,000 existing
// segments: the grid search against the comparison of every pair. Both runs delete the
// records first, so every iteration does the same work.
#include "SvetKrizeni.h"

#include <benchmark/benchmark.h>

namespace {

using Svet = vxbench::SvetKrizeni;

Svet& svet()
{
    static Svet s;
    return s;
}

void Krizeni(benchmark::State& state, CVyxCut::HledaniKrizeni hledani)
{
    CVyxCut& projekt = *svet().projekt;
    int pocet = 0;
    for (auto _ : state)
        pocet = projekt.GenerujKrizeni(true, hledani);
    state.counters["krizeni"] = pocet;
}

void KrizeniMrizkou(benchmark::State& state) { Krizeni(state, CVyxCut::HledaniKrizeni::Mrizka); }
void KrizeniVsechDvojic(benchmark::State& state) { Krizeni(state, CVyxCut::HledaniKrizeni::VsechnyDvojice); }

} // namespace

BENCHMARK(KrizeniMrizkou)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KrizeniVsechDvojic)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
