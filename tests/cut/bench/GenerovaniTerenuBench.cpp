// Terrain heights generated along a route of 500 break points from a survey terrain of about
// 1,000,000 triangles (708 x 708 squares of 2 m), beside the terrain queries alone that the
// generation makes (the height at every break point and the section of every segment).
// The two run in turn in every iteration. "pomer", the median of the generations over the
// median of the queries (with "pomer_min" and "pomer_max", the lowest and highest ratio of
// one iteration's pair), is the cost of what the generation adds to the queries: the
// terrain points it creates and the heights it stores. Every generated point must have its
// height from the terrain; one without stops the run with an error.
#include "ZakladSveta.h"
#include "../../support/BenchDvojice.h"

#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxGenerovani3D.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"

#include "ui/Prompter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kStran = 708;
constexpr double kKrok = 2.0;
constexpr int kLomu = 500;
const cad::Point2d kPocatek(-745000.0, -1045000.0);

double vyska(double x, double y)
{
    return 250.0 + 6.0 * std::sin((x - kPocatek.x) * 0.01) + 4.0 * std::cos((y - kPocatek.y) * 0.013);
}

struct Svet : vxbench::ZakladSveta {
    Svet()
    {
        ui::ScriptedPrompter tichy(souhlas);
        std::unique_ptr<Ter3D::Base3dTer> t = Ter3D::VytvorTeren(1, &projekt->GetTereny3d(), L"Zaměření");
        teren = static_cast<Ter3D::Teren3d*>(t.get());
        std::mt19937 nahoda(11);
        std::uniform_real_distribution<double> chvent(-0.3, 0.3);
        std::vector<cad::Point3d> v;
        v.reserve(std::size_t(kStran + 1) * (kStran + 1));
        for (int i = 0; i <= kStran; ++i)
            for (int j = 0; j <= kStran; ++j) {
                const bool okraj = i == 0 || j == 0 || i == kStran || j == kStran;
                const double x = kPocatek.x + i * kKrok + (okraj ? 0 : chvent(nahoda));
                const double y = kPocatek.y + j * kKrok + (okraj ? 0 : chvent(nahoda));
                v.emplace_back(x, y, vyska(x, y));
            }
        auto b = [&](int i, int j) { return v[std::size_t(i) * (kStran + 1) + std::size_t(j)]; };
        for (int i = 0; i < kStran; ++i)
            for (int j = 0; j < kStran; ++j) {
                teren->PridejTrojuhelnik(b(i, j), b(i + 1, j), b(i + 1, j + 1));
                teren->PridejTrojuhelnik(b(i, j), b(i + 1, j + 1), b(i, j + 1));
            }
        projekt->GetTereny3d().Vloz(t);
        teren->PostavIndex();
        // A street winding across the survey: 500 break points, sections of 3 to 25 m.
        for (int k = 0; k < kLomu; ++k)
            lomy.emplace_back(kPocatek.x + 10.0 + k * 2.8, kPocatek.y + 700.0 + 500.0 * std::sin(k * 0.05));
        sit = new CVyxSit(projekt.get(), L"Kanalizace", SIT_KAN_SPL, 0);
        projekt->PridejSit(sit);
    }

    CVyxTrasa* NovaTrasa()
    {
        auto* t = new CVyxTrasa(sit, L"Stoka A", L"Š");
        sit->PridejTrasu(t);
        for (const cad::Point2d& p : lomy)
            t->PridejLom(p);
        t->PrepocitejStaniceni();
        return t;
    }

    Ter3D::Teren3d* teren = nullptr;
    CVyxSit* sit = nullptr;
    std::vector<cad::Point2d> lomy;
};

Svet& svet()
{
    static Svet s;
    return s;
}

// The queries alone: the height at every break point and the section of every segment;
// the points of the sections.
std::size_t dotazy(Svet& s)
{
    std::size_t bodu = 0;
    double soucet = 0;
    for (std::size_t i = 0; i < s.lomy.size(); ++i) {
        soucet += s.teren->VyskaVBode(s.lomy[i]);
        if (i + 1 < s.lomy.size()) {
            Ter3D::KontejnerRezu k;
            s.teren->RezTerenem(s.lomy[i], s.lomy[i + 1], k);
            bodu += k.size();
        }
    }
    benchmark::DoNotOptimize(soucet);
    return bodu;
}

double sekund(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The generation over a new route each time (built and deleted outside the timing), and
// the queries alone beside it.
void BM_GenerovaniTrasy(benchmark::State& state)
{
    Svet& s = svet();
    std::size_t generovanych = 0, bodu = 0;
    vxbench::Dvojice casy;
    for (auto _ : state) {
        state.PauseTiming();
        CVyxTrasa* t = s.NovaTrasa();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        FceGeneruj3dTereny generuj(*s.teren, false);
        t->ProjdiUseky(generuj);
        const double a = sekund(std::chrono::steady_clock::now() - start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        bodu = dotazy(s);
        casy.pridej(a, sekund(std::chrono::steady_clock::now() - start));
        generovanych = 0;
        std::size_t bezVysky = 0;
        for (CVyxLomBod* l : t->GetLomy()) {
            if (l->GetPriznakTerenu(0) != TER_3D)
                ++bezVysky;
            if (CVyxUsek* u = l->GetVlastniUsek())
                for (CVyxTerBod* b : u->GetBody()) {
                    ++generovanych;
                    if (b->GetTypBodu() != TYP_BODU_3D || b->GetPriznakTerenu(0) != TER_3D)
                        ++bezVysky;
                }
        }
        if (bezVysky != 0 || generovanych == 0)
            state.SkipWithError("a point without its height from the terrain");
        s.sit->SmazPotomka(t);
        state.ResumeTiming();
    }
    state.counters["bodu"] = double(generovanych);
    state.counters["bodu_rezu"] = double(bodu);
    state.counters["lomu"] = double(kLomu);
    state.counters["trojuhelniku"] = double(s.teren->GetPocet());
    state.counters["generovani_ms"] = casy.medianA() * 1e3;
    state.counters["dotazy_ms"] = casy.medianB() * 1e3;
    state.counters["pomer"] = casy.pomer();
    state.counters["pomer_min"] = casy.pomerMin();
    state.counters["pomer_max"] = casy.pomerMax();
}
BENCHMARK(BM_GenerovaniTrasy)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

BENCHMARK_MAIN();
