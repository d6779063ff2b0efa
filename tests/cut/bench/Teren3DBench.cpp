// A survey terrain of about 1,000,000 triangles (708 x 708 squares of 2 m in national
// coordinates, heights of a rolling surface):
//  - the terrain built from the drawing's 1,002,528 3D faces as the 3D-terrain dialog reads
//    the whole drawing (every face of model space made a triangle, then the grid index
//    built), beside reading the same faces from the drawing (each opened, its corners
//    copied, closed), the two in turn in every iteration: "pomer", the median of the builds
//    over the median of the reads, with "pomer_min" and "pomer_max", the lowest and highest
//    ratio of one iteration's pair;
//  - building its grid index alone, loading its file;
//  - 100,000 height queries and sections along a polyline that crosses thousands of
//    triangles, through the index; the walk over every triangle checks that the index gives
//    the same heights and sections (on a sample of the points: it takes milliseconds a
//    query), a difference stops the run with an error.
// Peak memory is reported as the counter "VmHWM_MB".
#include "ZakladSveta.h"
#include "../../support/BenchDvojice.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxCut.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxDWG.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include "host/Host.h"
#include "os/Archive.h"
#include "ui/Prompter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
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

        // The same triangles as 3D faces of the drawing (a triangle repeats its third corner).
        cad::Database& db = pHost->documents().currentDocument().database();
        cad::BlockTableRecord* ms = nullptr;
        db.open(db.modelSpace(), cad::OpenMode::Write, ms);
        auto plocha = [&](const cad::Point3d& a, const cad::Point3d& c1, const cad::Point3d& c2) {
            auto f = std::make_unique<cad::Face3d>(a, c1, c2, c2);
            cad::Entity* raw = f.get();
            ms->appendEntity(std::move(f));
            raw->close();
        };
        for (int i = 0; i < kStran; ++i)
            for (int j = 0; j < kStran; ++j) {
                plocha(b(i, j), b(i + 1, j), b(i + 1, j + 1));
                plocha(b(i, j), b(i + 1, j + 1), b(i, j + 1));
            }
        ms->close();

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

double sekund(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The faces of model space read: each opened for reading, its corners copied, closed.
std::size_t prectiPlochy(cad::Database& db, std::vector<std::array<cad::Point3d, 4>>& rohy)
{
    rohy.clear();
    const auto* ms = dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()));
    for (cad::ObjectId id : ms->entities()) {
        cad::Entity* e = nullptr;
        if (db.open(id, cad::OpenMode::Read, e) != cad::Status::Success || !e)
            continue;
        if (const auto* f = dynamic_cast<const cad::Face3d*>(e))
            rohy.push_back({f->corner(0), f->corner(1), f->corner(2), f->corner(3)});
        e->close();
    }
    return rohy.size();
}

void BM_StavbaZPloch(benchmark::State& state)
{
    Svet& s = svet();
    cad::Database& db = s.pHost->documents().currentDocument().database();
    std::vector<std::array<cad::Point3d, 4>> rohy;
    std::size_t trojuhelniku = 0;
    vxbench::Dvojice casy;
    for (auto _ : state) {
        Ter3D::Teren3d teren(nullptr, L"Z výkresu");
        auto start = std::chrono::steady_clock::now();
        {
            Ter3D::Teren3d::CNactiFace fce(teren);
            ProjdiVsechnyBloky(fce, PROJDI_MODEL, false, 1);
            fce.UkonciTransakci();
        }
        teren.PostavIndex();
        const double a = sekund(std::chrono::steady_clock::now() - start);
        trojuhelniku = teren.GetPocet();
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(prectiPlochy(db, rohy));
        casy.pridej(a, sekund(std::chrono::steady_clock::now() - start));
        if (trojuhelniku != s.teren->GetPocet())
            state.SkipWithError("the terrain has another number of triangles");
        state.ResumeTiming();
    }
    state.counters["ploch"] = double(rohy.size());
    state.counters["trojuhelniku"] = double(trojuhelniku);
    state.counters["stavba_ms"] = casy.medianA() * 1e3;
    state.counters["cteni_ms"] = casy.medianB() * 1e3;
    state.counters["pomer"] = casy.pomer();
    state.counters["pomer_min"] = casy.pomerMin();
    state.counters["pomer_max"] = casy.pomerMax();
    state.counters["VmHWM_MB"] = vmHwmMb();
}
BENCHMARK(BM_StavbaZPloch)->Unit(benchmark::kMillisecond)->Iterations(5);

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
