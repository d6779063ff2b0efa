// Load and save of a large catalogue, in memory and through a file. A material holds one
// profile per DN index, so 28 is the most it can have; the 8000-profile case spreads the
// profiles of 200 x 40 over 286 materials. The file benchmarks report "pomer": their median
// time over that of reading the same file into a new buffer (the load) or writing the same
// bytes to a temporary file renamed into place (the save), the two run in turn in every
// iteration, both in processor time; "pomer_min" and "pomer_max" are the lowest and highest
// ratio of one iteration's pair. What a load and a read give is released after the timing.
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

#include "os/Archive.h"

#include "../support/BenchDvojice.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// The process's processor time (user and system) in seconds: on a shared machine it is what
// the code costs, whatever else runs beside it.
double cas()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The plain alternative of the load: the whole file read into a buffer made for it, which
// is handed back (its release is no part of the read, as the catalogue's is no part of the
// load).
std::string plainCteni(const std::filesystem::path& soubor)
{
    const int fd = ::open(soubor.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat sb {};
    ::fstat(fd, &sb);
    std::string buffer(static_cast<std::size_t>(sb.st_size), '\0');
    std::size_t celkem = 0;
    while (celkem < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + celkem, buffer.size() - celkem);
        if (n <= 0)
            break;
        celkem += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buffer.resize(celkem);
    benchmark::DoNotOptimize(buffer.data());
    return buffer;
}

// The plain alternative of the save: the same bytes to a temporary file renamed into place.
void plainZapis(const std::filesystem::path& soubor, const std::string& bajty)
{
    const std::filesystem::path docasny = soubor.string() + ".raw.tmp";
    const int fd = ::open(docasny.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    std::size_t hotovo = 0;
    while (hotovo < bajty.size()) {
        const ssize_t n = ::write(fd, bajty.data() + hotovo, bajty.size() - hotovo);
        if (n <= 0)
            break;
        hotovo += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::filesystem::rename(docasny, soubor);
}

// The two series of a file benchmark, run in turn (A, B, A, B ...) so that the load of a
// shared machine falls on both alike: the ratio of their medians and its spread.
struct Dvojice : vxbench::Dvojice {
    void zapis(benchmark::State& state, std::size_t bajtu) const
    {
        state.counters["bajtu"] = static_cast<double>(bajtu);
        state.counters["katalog_us"] = medianA() * 1e6;
        state.counters["plain_us"] = medianB() * 1e6;
        state.counters["pomer"] = pomer();
        state.counters["pomer_min"] = pomerMin();
        state.counters["pomer_max"] = pomerMax();
    }
};

void UlozeniDoSouboru(benchmark::State& state)
{
    CVyxSezMaterialu seznam;
    napln(seznam, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto soubor = docasnySoubor();
    const auto plain = soubor.string() + ".plain";
    const std::string bajty = ulozeny(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Dvojice d;
    for (auto _ : state) {
        double start = cas();
        plainZapis(plain, bajty);
        const double b = cas() - start;
        start = cas();
        seznam.ZapisSoubor(soubor);
        d.pridej(cas() - start, b);
    }
    d.zapis(state, bajty.size());
    std::filesystem::remove(soubor);
    std::filesystem::remove(plain);
}

void NacteniZeSouboru(benchmark::State& state)
{
    CVyxSezMaterialu zdroj;
    napln(zdroj, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto soubor = docasnySoubor();
    zdroj.ZapisSoubor(soubor);
    Dvojice d;
    for (auto _ : state) {
        // The plain read's best of three in a row: its buffer then comes from memory the
        // process already has, as in a run of plain reads alone (the first read after the
        // catalogue's frees pays for fresh pages, and would flatter the ratio).
        double nejlepsi = 0;
        for (int i = 0; i < 3; ++i) {
            const double s = cas();
            std::string bajty = plainCteni(soubor);
            const double t = cas() - s;
            nejlepsi = i == 0 ? t : std::min(nejlepsi, t);
        }
        // The load into a new list; the list's release afterwards is not timed.
        std::optional<CVyxSezMaterialu> seznam;
        const double start = cas();
        seznam.emplace();
        seznam->CtiSoubor(soubor);
        benchmark::DoNotOptimize(seznam->GetPocet());
        d.pridej(cas() - start, nejlepsi);
        seznam.reset();
    }
    d.zapis(state, std::filesystem::file_size(soubor));
    std::filesystem::remove(soubor);
}

// The plain read alone, for reference beside the load.
void PlainCteni(benchmark::State& state)
{
    CVyxSezMaterialu zdroj;
    napln(zdroj, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto soubor = docasnySoubor();
    zdroj.ZapisSoubor(soubor);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainCteni(soubor).size());
    std::filesystem::remove(soubor);
}

} // namespace

BENCHMARK(UlozeniVPameti)->Args({200, 28})->Args({286, 28})->Unit(benchmark::kMillisecond);
BENCHMARK(NacteniZPameti)->Args({200, 28})->Args({286, 28})->Unit(benchmark::kMillisecond);
BENCHMARK(UlozeniDoSouboru)->Args({200, 28})->Args({286, 28})->Unit(benchmark::kMillisecond);
BENCHMARK(NacteniZeSouboru)->Args({200, 28})->Args({286, 28})->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCteni)->Args({286, 28})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
