// Crossing detection on one project of 10,000 designed sections and 1,000 existing
// segments, beside a plain test of every pair of the same segments: their end points copied
// once into plain arrays, then each designed section against every later one and against
// every existing segment, with the orientation test and no model in the loop. The two run
// in turn in every iteration. The model deletes its old records first, so every iteration
// does the same work; its time is reported by phase: "mazani_ms" the old records deleted,
// "dvojice_ms" the designed pairs tested, "zaznamy_ms" their records made, "stavajici_ms"
// the existing networks (tested and recorded in one pass). "pomer" is the model's whole
// median over the plain test's; "krizeni" and "plain_krizeni" the crossings each found.
//   bench_krizeni [--benchmark_filter=...]
#include "SvetKrizeni.h"

#include "_Cut/MereniKrizeni.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

double orientace(const cad::Point2d& p, const cad::Point2d& q, const cad::Point2d& r)
{
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
}

// Two segments cross (touching counts) unless they only share an end point.
bool protinaji(const Usecka& u, const Usecka& v)
{
    if (std::max(u.a.x, u.b.x) < std::min(v.a.x, v.b.x) || std::max(v.a.x, v.b.x) < std::min(u.a.x, u.b.x) ||
        std::max(u.a.y, u.b.y) < std::min(v.a.y, v.b.y) || std::max(v.a.y, v.b.y) < std::min(u.a.y, u.b.y))
        return false;
    auto stejny = [](const cad::Point2d& p, const cad::Point2d& q) { return p.x == q.x && p.y == q.y; };
    if (stejny(u.a, v.a) || stejny(u.a, v.b) || stejny(u.b, v.a) || stejny(u.b, v.b))
        return false;
    const double d1 = orientace(u.a, u.b, v.a), d2 = orientace(u.a, u.b, v.b);
    const double d3 = orientace(v.a, v.b, u.a), d4 = orientace(v.a, v.b, u.b);
    return ((d1 <= 0 && d2 >= 0) || (d1 >= 0 && d2 <= 0)) && ((d3 <= 0 && d4 >= 0) || (d3 >= 0 && d4 <= 0));
}

int vsechnyDvojice(const std::vector<Usecka>& navrh, const std::vector<Usecka>& ex)
{
    int pocet = 0;
    for (std::size_t i = 0; i < navrh.size(); ++i) {
        for (std::size_t j = i + 1; j < navrh.size(); ++j)
            pocet += protinaji(navrh[i], navrh[j]);
        for (const Usecka& e : ex)
            pocet += protinaji(navrh[i], e);
    }
    return pocet;
}

double median(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

double sekund(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Krizeni(benchmark::State& state, CVyxCut::HledaniKrizeni hledani)
{
    CVyxCut& projekt = *svet().projekt;
    SeberUsecky seber;
    projekt.ProjdiUseky(seber);
    const std::vector<Usecka> ex = stavajici(projekt);
    std::vector<double> model, plain, mazani, dvojice, zaznamy, stav;
    int pocet = 0, plainPocet = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainPocet = vsechnyDvojice(seber.usecky, ex));
        plain.push_back(sekund(std::chrono::steady_clock::now() - start));
        MereniKrizeni mereni;
        MereniKrizeni* predchozi = NastavMereniKrizeni(&mereni);
        start = std::chrono::steady_clock::now();
        pocet = projekt.GenerujKrizeni(true, hledani);
        model.push_back(sekund(std::chrono::steady_clock::now() - start));
        NastavMereniKrizeni(predchozi);
        mazani.push_back(mereni.mazani);
        dvojice.push_back(mereni.dvojice);
        zaznamy.push_back(mereni.zaznamy);
        stav.push_back(mereni.stavajici);
    }
    state.counters["krizeni"] = pocet;
    state.counters["plain_krizeni"] = plainPocet;
    state.counters["usecek"] = double(seber.usecky.size() + ex.size());
    state.counters["model_ms"] = median(model) * 1e3;
    state.counters["plain_ms"] = median(plain) * 1e3;
    state.counters["mazani_ms"] = median(mazani) * 1e3;
    state.counters["dvojice_ms"] = median(dvojice) * 1e3;
    state.counters["zaznamy_ms"] = median(zaznamy) * 1e3;
    state.counters["stavajici_ms"] = median(stav) * 1e3;
    state.counters["pomer"] = median(plain) > 0 ? median(model) / median(plain) : 0.0;
}

void KrizeniMrizkou(benchmark::State& state) { Krizeni(state, CVyxCut::HledaniKrizeni::Mrizka); }

} // namespace

BENCHMARK(KrizeniMrizkou)->Unit(benchmark::kMillisecond)->Iterations(7);

BENCHMARK_MAIN();
