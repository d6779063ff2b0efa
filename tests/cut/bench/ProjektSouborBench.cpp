// Saving and opening a project of 1,000 routes with 50 break points each, beside writing
// and reading the same number of bytes with plain file calls in the same run. The save is
// the whole save (temporary file, flush to the disk, backups, rename); the plain write is
// given the same flush and rename, so the ratio compares like with like. Each benchmark
// reports "pomer": its time per iteration over the plain I/O's, and "us_na_bod": the
// microseconds per break point. The plain read puts the whole file into a new buffer, from
// the page cache as the open reads it; it parses nothing, so the time per point says more
// about the open. Goals: the open under 1 us a point and within 10x the plain read, the save
// within 3x the plain write.
//   bench_projekt_soubor [--benchmark_filter=...]   (VYX_BENCH_TRAS=n for fewer routes)
#include "../../support/MemoryHost.h"
#include "BenchProjekt.h"

#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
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
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vxbench::Hodiny;
using vxbench::median;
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

void UlozeniProjektu(benchmark::State& state)
{
    Svet& s = svet();
    const std::string bajty = obraz(*s.projekt);
    const fs::path plain = s.slozka / "plain.bin";
    const double zaklad = median([&] { plainZapis(plain, bajty); });
    double celkem = 0;
    std::int64_t kol = 0;
    for (auto _ : state) {
        s.projekt->SetModified(ZMENA_HODNOTY);
        const auto start = Hodiny::now();
        if (!s.projekt->SaveToFile(false))
            state.SkipWithError("the save failed");
        celkem += sekund(Hodiny::now() - start);
        ++kol;
    }
    state.counters["bajtu"] = double(bajty.size());
    state.counters["plain_ms"] = zaklad * 1000.0;
    state.counters["pomer"] = kol ? celkem / kol / zaklad : 0.0;
    state.counters["us_na_bod"] = kol ? celkem / kol / s.bodu() * 1e6 : 0.0;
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
    const double zaklad = median([&] { benchmark::DoNotOptimize(plainCteni(soubor)); });
    double celkem = 0;
    std::int64_t kol = 0;
    for (auto _ : state) {
        s.prompter->chooseFile(soubor);
        const auto start = Hodiny::now();
        if (!s.projekt->LoadFromFile(false))
            state.SkipWithError("the open failed");
        celkem += sekund(Hodiny::now() - start);
        ++kol;
    }
    state.counters["bajtu"] = double(velikost);
    state.counters["plain_ms"] = zaklad * 1000.0;
    state.counters["pomer"] = kol ? celkem / kol / zaklad : 0.0;
    state.counters["us_na_bod"] = kol ? celkem / kol / s.bodu() * 1e6 : 0.0;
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
BENCHMARK(UlozeniProjektu)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCteni)->Unit(benchmark::kMillisecond);
BENCHMARK(OtevreniProjektu)->Unit(benchmark::kMillisecond);
BENCHMARK(ProudDoPameti)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
