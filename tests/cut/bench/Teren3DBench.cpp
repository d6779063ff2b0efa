// A survey terrain of about 1,000,000 triangles (708 x 708 squares of 2 m in national
// coordinates, heights of a rolling surface): building its grid index, loading its file,
// 100,000 height queries through the index beside the walk over every triangle (on a
// sample of the same points: the walk takes milliseconds a query), and sections along a
// polyline that crosses thousands of triangles. The heights of both ways are compared
// point by point; a difference stops the run with an error. Peak memory is reported as
// the counter "VmHWM_MB".
#include "ZakladSveta.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxCut.h"
#include "_Spolecny/CVyxBaseNastav.h"

#include "host/Host.h"
#include "os/Archive.h"
#include "ui/Prompter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStran = 708;
constexpr double kKrok = 2.0;
const cad::Point2d kPocatek(-745000.0, -1045000.0);

double vyska(double x, double y)
{
    return 250.0 + 6.0 * std::sin((x - kPocatek.x) * 0.01) + 4.0 * std::cos((y - kPocatek.y) * 0.013);
}

double vmHwmMb()
{
    std::ifstream in("/proc/self/status");
    std::string radek;
    while (std::getline(in, radek))
        if (radek.rfind("VmHWM:", 0) == 0)
            return std::stod(radek.substr(6)) / 1024.0;
    return 0.0;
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

        std::uniform_real_distribution<double> poloha(-10.0, kStran * kKrok + 10.0);
        for (int k = 0; k < 100000; ++k)
            body.emplace_back(kPocatek.x + poloha(nahoda), kPocatek.y + poloha(nahoda));
        // A route-like polyline across the whole terrain.
        for (int k = 0; k <= 12; ++k)
            lomena.emplace_back(kPocatek.x + 20 + k * 110.0, kPocatek.y + 30 + (k % 2 ? 1300.0 : 60.0) + k * 7.0);

        soubor = std::filesystem::temp_directory_path() / ("teren3d_bench_" + std::to_string(::getpid()) + ".vxt");
        os::Archive ar(soubor, os::Archive::Mode::Store);
        projekt->GetTereny3d().Serialize(ar);
        ar.close();
    }
    ~Svet()
    {
        std::error_code ec;
        std::filesystem::remove(soubor, ec);
    }

    Ter3D::Teren3d* teren = nullptr;
    std::vector<cad::Point2d> body;
    std::vector<cad::Point2d> lomena;
    std::filesystem::path soubor;
};

Svet& svet()
{
    static Svet s;
    return s;
}

void BM_StavbaIndexu(benchmark::State& state)
{
    Svet& s = svet();
    for (auto _ : state)
        s.teren->PostavIndex();
    state.counters["trojuhelniku"] = double(s.teren->GetPocet());
    state.counters["VmHWM_MB"] = vmHwmMb();
}
BENCHMARK(BM_StavbaIndexu)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NacteniSouboru(benchmark::State& state)
{
    Svet& s = svet();
    for (auto _ : state) {
        Ter3D::Tereny3d seznam(s.projekt.get());
        os::Archive ar(s.soubor, os::Archive::Mode::Load);
        seznam.Serialize(ar);
        benchmark::DoNotOptimize(seznam.GetPocet());
    }
    state.counters["MB"] = double(std::filesystem::file_size(s.soubor)) / 1048576.0;
    state.counters["VmHWM_MB"] = vmHwmMb();
}
BENCHMARK(BM_NacteniSouboru)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 queries through the index (built before timing).
void BM_VyskyIndex(benchmark::State& state)
{
    Svet& s = svet();
    s.teren->PostavIndex();
    std::size_t nalezeno = 0;
    for (auto _ : state) {
        nalezeno = 0;
        for (const cad::Point2d& p : s.body)
            nalezeno += s.teren->VyskaVBode(p) != Ter3D::BEZ_VYSKY;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(s.body.size()));
    state.counters["dotazu"] = double(s.body.size());
    state.counters["s_vyskou"] = double(nalezeno);
}
BENCHMARK(BM_VyskyIndex)->Unit(benchmark::kMillisecond);

// The walk over every triangle, on the first 300 of the same points; each height must be
// the one the index gave.
void BM_VyskyBezIndexu(benchmark::State& state)
{
    Svet& s = svet();
    const std::size_t n = 300;
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            const double a = s.teren->VyskaVBodeBezIndexu(s.body[i]);
            state.PauseTiming();
            const double b = s.teren->VyskaVBode(s.body[i]);
            if (std::memcmp(&a, &b, sizeof a) != 0)
                state.SkipWithError("the index gave another height");
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
    state.counters["dotazu"] = double(n);
}
BENCHMARK(BM_VyskyBezIndexu)->Unit(benchmark::kMillisecond)->Iterations(1);

// The section along the polyline: every segment into one container, as a route does.
void BM_RezIndex(benchmark::State& state)
{
    Svet& s = svet();
    s.teren->PostavIndex();
    std::size_t bodu = 0;
    for (auto _ : state) {
        Ter3D::KontejnerRezu k;
        for (std::size_t i = 0; i + 1 < s.lomena.size(); ++i)
            s.teren->RezTerenem(s.lomena[i], s.lomena[i + 1], k);
        bodu = k.size();
    }
    state.counters["bodu_rezu"] = double(bodu);
}
BENCHMARK(BM_RezIndex)->Unit(benchmark::kMillisecond);

void BM_RezBezIndexu(benchmark::State& state)
{
    Svet& s = svet();
    std::size_t bodu = 0;
    for (auto _ : state) {
        Ter3D::KontejnerRezu k, j;
        for (std::size_t i = 0; i + 1 < s.lomena.size(); ++i)
            s.teren->RezTerenemBezIndexu(s.lomena[i], s.lomena[i + 1], k);
        bodu = k.size();
        state.PauseTiming();
        for (std::size_t i = 0; i + 1 < s.lomena.size(); ++i)
            s.teren->RezTerenem(s.lomena[i], s.lomena[i + 1], j);
        if (j != k)
            state.SkipWithError("the index gave another section");
        state.ResumeTiming();
    }
    state.counters["bodu_rezu"] = double(bodu);
    state.counters["VmHWM_MB"] = vmHwmMb();
}
BENCHMARK(BM_RezBezIndexu)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
