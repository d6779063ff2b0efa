// Crossing detection on one project of 10,000 designed sections and 1,000 existing
// segments, beside a plain test of every pair of the same segments: their end points copied
// once into plain arrays, then each designed section against every later one and against
// every existing segment, with no model in the loop. Both sides take a crossing by the same
// rule: designed sections cross where their segments meet (ends included, the geometry
// library's default tolerance, either order of the two) unless they share an end point; a
// designed section crosses an existing segment where the lines meet on both, ends
// included (`JeBodNaUsecce` with the same tolerance); a pair whose boxes lie apart needs no
// test. So both find the same crossings. The two run in turn in every iteration. The model deletes its old records
// first, so every iteration does the same work; its time is reported by phase: "mazani_ms"
// the old records deleted, "dvojice_ms" the designed pairs tested, "zaznamy_ms" their
// records made, "stavajici_ms" the existing networks (tested and recorded in one pass).
// "pomer" is the model's median over the plain test's, "pomer_min" and "pomer_max" the
// lowest and highest ratio of one iteration's pair; "krizeni" and "plain_krizeni" the
// crossings each found.
// With VYX_BENCH_VYSTUP set to a folder, the project as the last generation left it is
// written there ("krizeni.vxc"), to compare what two builds make.
//   bench_krizeni [--benchmark_filter=...]
#include "SvetKrizeni.h"
#include "../../support/BenchDvojice.h"

#include "_Cut/MereniKrizeni.h"
#include "_Spolecny/CVyxLine.h"

#include "os/Archive.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

using Svet = vxbench::SvetKrizeni;

Svet& svet()
{
    static Svet s;
    return s;
}

struct Usecka {
    cad::Point2d a, b;
};

// The end points of every designed section, collected once.
class SeberUsecky : public CVyxBaseUsek::fceBaseUsek {
public:
    bool operator()(CVyxUsek* usek) override
    {
        const CVyxLomBod* a = usek->GetLomBod();
        const CVyxLomBod* b = usek->GetKoncovyBod();
        if (a && b)
            usecky.push_back({a->GetPoloha(), b->GetPoloha()});
        return true;
    }
    std::vector<Usecka> usecky;
};

std::vector<Usecka> stavajici(const CVyxCut& projekt)
{
    std::vector<Usecka> usecky;
    for (const auto& [nazev, xsit] : projekt.GetXSite())
        for (CVyxXUsek* u : xsit->GetUseky())
            if (u->GetZacatek() && u->GetKonec())
                usecky.push_back({u->GetZacatek()->GetBod(), u->GetKonec()->GetBod()});
    return usecky;
}

// Boxes further apart than this hold no point within the tolerance of both segments.
bool oddelene(const Usecka& u, const Usecka& v)
{
    constexpr double okraj = 1e-6;
    return std::max(u.a.x, u.b.x) + okraj < std::min(v.a.x, v.b.x) || std::max(v.a.x, v.b.x) + okraj < std::min(u.a.x, u.b.x) ||
           std::max(u.a.y, u.b.y) + okraj < std::min(v.a.y, v.b.y) || std::max(v.a.y, v.b.y) + okraj < std::min(u.a.y, u.b.y);
}

// Two designed sections cross where their segments meet, unless they share an end point.
// The model meets each pair in both orders, and the point computed one way may pass the
// tolerance where the other does not: a pair crosses when either way finds the point.
bool protinaji(const Usecka& u, const Usecka& v)
{
    if (oddelene(u, v))
        return false;
    if (u.a == v.a || u.a == v.b || u.b == v.a || u.b == v.b)
        return false;
    const cad::Tolerance tol = cad::Tolerance::defaultTolerance();
    const cad::LineSeg2d a(u.a, u.b), b(v.a, v.b);
    return a.intersectWith(b, tol).has_value() || b.intersectWith(a, tol).has_value();
}

// A designed section crosses an existing segment where the lines meet on both, ends included.
bool protinajiStavajici(const Usecka& u, const Usecka& e)
{
    if (oddelene(u, e))
        return false;
    const cad::Tolerance tol = cad::Tolerance::defaultTolerance();
    const std::optional<cad::Point2d> p = cad::Line2d(u.a, u.b).intersectWith(cad::Line2d(e.a, e.b), tol);
    return p && JeBodNaUsecce(u.a, u.b, *p, true, tol) && JeBodNaUsecce(e.a, e.b, *p, true, tol);
}

int vsechnyDvojice(const std::vector<Usecka>& navrh, const std::vector<Usecka>& ex)
{
    int pocet = 0;
    for (std::size_t i = 0; i < navrh.size(); ++i) {
        for (std::size_t j = i + 1; j < navrh.size(); ++j)
            pocet += protinaji(navrh[i], navrh[j]);
        for (const Usecka& e : ex)
            pocet += protinajiStavajici(navrh[i], e);
    }
    return pocet;
}

double sekund(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Krizeni(benchmark::State& state, CVyxCut::HledaniKrizeni hledani)
{
    CVyxCut& projekt = *svet().projekt;
    SeberUsecky seber;
    projekt.ProjdiUseky(seber);
    const std::vector<Usecka> ex = stavajici(projekt);
    vxbench::Dvojice casy;
    std::vector<double> mazani, dvojice, zaznamy, stav;
    int pocet = 0, plainPocet = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainPocet = vsechnyDvojice(seber.usecky, ex));
        const double b = sekund(std::chrono::steady_clock::now() - start);
        MereniKrizeni mereni;
        MereniKrizeni* predchozi = NastavMereniKrizeni(&mereni);
        start = std::chrono::steady_clock::now();
        pocet = projekt.GenerujKrizeni(true, hledani);
        casy.pridej(sekund(std::chrono::steady_clock::now() - start), b);
        NastavMereniKrizeni(predchozi);
        mazani.push_back(mereni.mazani);
        dvojice.push_back(mereni.dvojice);
        zaznamy.push_back(mereni.zaznamy);
        stav.push_back(mereni.stavajici);
    }
    if (const char* vystup = std::getenv("VYX_BENCH_VYSTUP")) {
        os::Archive ar(std::filesystem::path(vystup) / "krizeni.vxc", os::Archive::Mode::Store);
        projekt.Serialize(ar);
        ar.close();
    }
    state.counters["krizeni"] = pocet;
    state.counters["plain_krizeni"] = plainPocet;
    state.counters["usecek"] = double(seber.usecky.size() + ex.size());
    state.counters["model_ms"] = casy.medianA() * 1e3;
    state.counters["plain_ms"] = casy.medianB() * 1e3;
    state.counters["mazani_ms"] = vxbench::medianZ(mazani) * 1e3;
    state.counters["dvojice_ms"] = vxbench::medianZ(dvojice) * 1e3;
    state.counters["zaznamy_ms"] = vxbench::medianZ(zaznamy) * 1e3;
    state.counters["stavajici_ms"] = vxbench::medianZ(stav) * 1e3;
    state.counters["pomer"] = casy.pomer();
    state.counters["pomer_min"] = casy.pomerMin();
    state.counters["pomer_max"] = casy.pomerMax();
}

void KrizeniMrizkou(benchmark::State& state) { Krizeni(state, CVyxCut::HledaniKrizeni::Mrizka); }

} // namespace

BENCHMARK(KrizeniMrizkou)->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_MAIN();
