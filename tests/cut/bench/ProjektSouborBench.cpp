// Saving and opening a project of 1,000 routes with 50 break points each, beside writing
// and reading the same number of bytes with plain file calls in the same run. The save is
// the whole save (temporary file, flush to the disk, backups, rename); the plain write is
// given the same flush and rename, so the ratio compares like with like. The two run in
// turn in every iteration; each benchmark reports "pomer": the median time of the model
// over the median of the plain I/O, and "us_na_bod": the model's median microseconds per
// break point. The plain read puts the whole file into a new buffer, from the page cache
// as the open reads it; it parses nothing, so the time per point says more about the open.
// The open and the plain read are timed in processor time, the save and the plain write
// (which wait for the disk) in wall time. Goals: the open under 1 us a point and within 10x
// the plain read, the save within 3x the plain write.
//   bench_projekt_soubor [--benchmark_filter=...]   (VYX_BENCH_TRAS=n for fewer routes)
#include "../../support/MemoryHost.h"
#include "BenchProjekt.h"

#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Spolecny/CVyxBaseNastav.h"

#include "host/Host.h"
#include "os/Archive.h"
#include "os/Paths.h"
#include "os/Registry.h"
#include "ui/Prompter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vxbench::Hodiny;
using vxbench::sekund;

// One world for all benchmarks: a private registry, a host, a silent prompter, the
// project and its folder.
struct Svet {
    Svet()
    {
        char sablona[] = "/tmp/bench_projekt_XXXXXX";
        slozka = fs::path(::mkdtemp(sablona));
        fs::create_directories(slozka / "registry");
        os::Registry::useFolder(slozka / "registry");
        host = std::make_unique<host::Host>(vxtest::memoryHostOptions());
        prompter = std::make_unique<ui::ScriptedPrompter>([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
        projekt = std::make_unique<CVyxCut>();
        g_pProject = projekt.get();
        projekt->SetName(L"Výkon");
        projekt->SetDatovyAdresar(os::wideFromPath(slozka) + L"/");
        postav();
    }
    ~Svet()
    {
        projekt->ClearModified(0xFFFFFFFF);
        projekt.reset();
        g_pProject = nullptr;
        std::error_code ec;
        fs::remove_all(slozka, ec);
    }
    void postav() { tras = vxbench::postavProjekt(*projekt); }
    fs::path soubor() const { return os::pathFromWide(projekt->DejSouborProjektu()); }
    // Break points in the project, for the time per point.
    double bodu() const { return double(tras) * 50.0; }

    int tras = 1000;
    fs::path slozka;
    std::unique_ptr<host::Host> host;
    CVyxBaseNastav nastaveni;
    std::unique_ptr<ui::ScriptedPrompter> prompter;
    std::unique_ptr<CVyxCut> projekt;
};

Svet& svet()
{
    static Svet s;
    return s;
}

// Plain I/O of the same bytes: write in 64 KiB pieces, flush to the disk, rename into
// place; read back whole.
void plainZapis(const fs::path& cil, const std::string& bajty)
{
    const fs::path docasny = cil.string() + ".raw.tmp";
    const int fd = ::open(docasny.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    for (std::size_t i = 0; i < bajty.size(); i += 65536)
        if (::write(fd, bajty.data() + i, std::min<std::size_t>(65536, bajty.size() - i)) < 0)
            break;
    ::fsync(fd);
    ::close(fd);
    fs::rename(docasny, cil);
}

// The plain read: the whole file into a buffer made for it (as a reader that keeps the
// bytes would).
std::size_t plainCteni(const fs::path& zdroj)
{
    const int fd = ::open(zdroj.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat sb {};
    ::fstat(fd, &sb);
    std::string buffer(std::size_t(sb.st_size), '\0');
    std::size_t celkem = 0;
    while (celkem < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + celkem, buffer.size() - celkem);
        if (n <= 0)
            break;
        celkem += std::size_t(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return celkem;
}

std::string obraz(CVyxCut& projekt)
{
    os::Archive ar(os::Archive::Mode::Store);
    projekt.Serialize(ar);
    return ar.memory();
}

// The process's processor time in seconds: the open and the plain read of a cached file
// wait for nothing, and on a shared machine this is what they cost whatever runs beside.
double cpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The ratio of the medians of the two series, run in turn (A, B, A, B ...) so that the load
// of a shared machine falls on both alike.
struct Dvojice {
    std::vector<double> model, plain;
    void zapis(benchmark::State& state, double bodu, std::size_t bajtu) const
    {
        auto med = [](std::vector<double> t) {
            std::sort(t.begin(), t.end());
            return t.empty() ? 0.0 : t[t.size() / 2];
        };
        const double m = med(model), p = med(plain);
        state.counters["bajtu"] = double(bajtu);
        state.counters["model_ms"] = m * 1000.0;
        state.counters["plain_ms"] = p * 1000.0;
        state.counters["pomer"] = p > 0 ? m / p : 0.0;
        state.counters["us_na_bod"] = m / bodu * 1e6;
    }
};

void UlozeniProjektu(benchmark::State& state)
{
    Svet& s = svet();
    const std::string bajty = obraz(*s.projekt);
    const fs::path plain = s.slozka / "plain.bin";
    Dvojice d;
    for (auto _ : state) {
        auto start = Hodiny::now();
        plainZapis(plain, bajty);
        d.plain.push_back(sekund(Hodiny::now() - start));
        s.projekt->SetModified(ZMENA_HODNOTY);
        start = Hodiny::now();
        if (!s.projekt->SaveToFile(false))
            state.SkipWithError("the save failed");
        d.model.push_back(sekund(Hodiny::now() - start));
    }
    d.zapis(state, s.bodu(), bajty.size());
    state.SetBytesProcessed(std::int64_t(bajty.size()) * state.iterations());
}

void OtevreniProjektu(benchmark::State& state)
{
    Svet& s = svet();
    s.projekt->SetModified(ZMENA_HODNOTY);
    if (!s.projekt->SaveToFile(false)) {
        state.SkipWithError("the save failed");
        return;
    }
    const fs::path soubor = s.soubor();
    const std::size_t velikost = fs::file_size(soubor);
    Dvojice d;
    for (auto _ : state) {
        // The plain read's best of three in a row: its buffer then comes from memory the
        // process already has, as in a run of plain reads alone (the first read after the
        // open's frees pays for fresh pages, and would flatter the ratio).
        double nejlepsi = 0;
        for (int i = 0; i < 3; ++i) {
            const double s0 = cpu();
            benchmark::DoNotOptimize(plainCteni(soubor));
            const double t = cpu() - s0;
            nejlepsi = i == 0 ? t : std::min(nejlepsi, t);
        }
        d.plain.push_back(nejlepsi);
        s.prompter->chooseFile(soubor);
        const double start = cpu();
        if (!s.projekt->LoadFromFile(false))
            state.SkipWithError("the open failed");
        d.model.push_back(cpu() - start);
    }
    d.zapis(state, s.bodu(), velikost);
    state.SetBytesProcessed(std::int64_t(velikost) * state.iterations());
}

// The stream alone, into and out of memory: what the save and the open cost without the
// file system.
void ProudDoPameti(benchmark::State& state)
{
    Svet& s = svet();
    std::size_t velikost = 0;
    for (auto _ : state)
        velikost = obraz(*s.projekt).size();
    state.SetBytesProcessed(std::int64_t(velikost) * state.iterations());
}

void PlainZapis(benchmark::State& state)
{
    Svet& s = svet();
    const std::string bajty = obraz(*s.projekt);
    for (auto _ : state)
        plainZapis(s.slozka / "plain.bin", bajty);
    state.SetBytesProcessed(std::int64_t(bajty.size()) * state.iterations());
}

void PlainCteni(benchmark::State& state)
{
    Svet& s = svet();
    plainZapis(s.slozka / "plain.bin", obraz(*s.projekt));
    std::size_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = plainCteni(s.slozka / "plain.bin"));
    state.SetBytesProcessed(std::int64_t(n) * state.iterations());
}

BENCHMARK(PlainZapis)->Unit(benchmark::kMillisecond);
BENCHMARK(UlozeniProjektu)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(PlainCteni)->Unit(benchmark::kMillisecond);
BENCHMARK(OtevreniProjektu)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(ProudDoPameti)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
