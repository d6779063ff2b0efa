// A group edit of the slope on the grade-line page over a sewer of 500 break points: the
// value committed in the slope edit of a pair in the middle of the route, the pair
// recomputed by its fixations, the groups and the changed cells shown and painted; beside
// the model's own recomputation of the same edit without the page (the pair's rule, the
// route interpolated, the listed values of all its sections recomputed). Reports "pomer":
// the median time of the page's edit over the model's (the goal is within 2x).
//   bench_niveleta [--benchmark_filter=...]   (VYX_BENCH_LOMU=n for another route length)
#include "../../support/BenchMain.h"
#include "../../support/MemoryHost.h"
#include "../../cut/bench/BenchProjekt.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcNivPravidla.h"
#include "_Dialogs/VxcZpravy.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"

#include "host/Host.h"
#include "os/Registry.h"
#include "ui/Prompter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vxbench::Hodiny;
using vxbench::sekund;

struct Svet {
    Svet()
    {
        char sablona[] = "/tmp/bench_niveleta_XXXXXX";
        slozka = fs::path(::mkdtemp(sablona));
        fs::create_directories(slozka / "registry");
        os::Registry::useFolder(slozka / "registry");
        host = std::make_unique<host::Host>(vxtest::memoryHostOptions());
        prompter = std::make_unique<ui::ScriptedPrompter>([](const ui::Question&) { return ui::Answer{ui::IdOk, false}; });
        nastaveni = std::make_unique<CVyxNastav>();
        g_pSettings = nastaveni.get();
        projekt = std::make_unique<CVyxCut>();
        g_pProject = projekt.get();
        projekt->SetName(L"Výkon");
        int lomu = 500;
        if (const char* n = std::getenv("VYX_BENCH_LOMU"))
            lomu = std::max(4, std::atoi(n));
        sit = new CVyxSit(projekt.get(), L"Kanalizace", SIT_KAN_SPL, 0);
        projekt->PridejSit(sit);
        trasa = new CVyxTrasa(sit, L"Stoka A", L"Š");
        sit->PridejTrasu(trasa);
        for (int i = 0; i < lomu; ++i)
            trasa->PridejLom(cad::Point2d(20.0 * i, (i % 7) * 3.0));
        trasa->PrepocitejStaniceni();
        trasa->PrecislujAutomaticky();
        for (CVyxLomBod* l : trasa->GetLomy()) {
            l->AktualizujVazby();
            l->NastavUlozeneVysky(300.0 - 0.01 * l->GetStaniceni(), NEZADANO);
            l->GetTer()->SetVyska(1, 302.5 - 0.01 * l->GetStaniceni(), 4);
            l->SetRozbaleny(true);
        }
        trasa->SetRozbaleny(true);
        sit->SetRozbaleny(true);
        auto it = trasa->GetLomy().begin();
        std::advance(it, lomu / 2);
        lom1 = *it;
        lom2 = *std::next(it);
        // The level of the second point free: the slope moves it.
        lom1->SetFixNiveleta(true);
        lom2->SetFixNiveleta(false);
        lom1->GetVlastniUsek()->SetDrzetSpad(true);
        projekt->ClearModified(0xFFFFFFFF);
    }
    ~Svet()
    {
        projekt.reset();
        g_pProject = nullptr;
        nastaveni.reset();
        g_pSettings = nullptr;
        std::error_code ec;
        fs::remove_all(slozka, ec);
    }

    fs::path slozka;
    std::unique_ptr<host::Host> host;
    std::unique_ptr<ui::ScriptedPrompter> prompter;
    std::unique_ptr<CVyxNastav> nastaveni;
    std::unique_ptr<CVyxCut> projekt;
    CVyxSit* sit = nullptr;
    CVyxTrasa* trasa = nullptr;
    CVyxLomBod* lom1 = nullptr;
    CVyxLomBod* lom2 = nullptr;
};

Svet& svet()
{
    static Svet s;
    return s;
}

// Two slopes in turn, so that every edit changes the model.
double sklon(std::int64_t kolo) { return kolo % 2 ? -8.0 : -12.0; }

// The model's own work for the same edit, without the page: the pair's rule for the slope,
// the route's levels interpolated, and every value the page lists for the route's 500
// sections recomputed (the slope of each section, each level and drop in the network's
// reference, each cover).
double PrepocetModelu(Svet& s, double v)
{
    niv::Zadej(*s.lom1, *s.lom2, niv::Pole::Sklon, v);
    s.trasa->InterpolujNiveletu();
    double soucet = 0.0;
    for (CVyxLomBod* l : s.trasa->GetLomy()) {
        soucet += niv::SpadUseku(*l);
        soucet += l->GetNiveleta(false);
        soucet += l->GetSpadiste(false);
        soucet += l->GetHloubka();
    }
    return soucet;
}

void SkupinovaEditaceSpadu(benchmark::State& state)
{
    Svet& s = svet();
    CVxcDlgNiv stranka;
    stranka.resize(1200, 700);
    stranka.ensureInitialized();
    stranka.show();
    CVxcVyberObjektu vyber;
    vyber.m_Vybrane = {s.sit};
    vyber.m_pAktualni[0] = s.lom2;
    STabVyber zaznam{&vyber, s.sit, 0};
    ui::send(&stranka, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER);
    stranka.SelectObjectItem(s.lom2);
    QCoreApplication::processEvents();
    if (stranka.Lom1() != s.lom1 || stranka.Lom2() != s.lom2) {
        state.SkipWithError("the pair is not shown");
        return;
    }
    // The same pair, fixations and slopes on both sides, one edit each in turn.
    std::vector<double> casyStranky, casyModelu;
    std::int64_t kol = 0;
    for (auto _ : state) {
        const double v = sklon(kol++);
        auto start = Hodiny::now();
        benchmark::DoNotOptimize(PrepocetModelu(s, v));
        casyModelu.push_back(sekund(Hodiny::now() - start));

        const double w = sklon(kol++);
        start = Hodiny::now();
        // The value committed in the slope edit, then what the page asked to be painted.
        stranka.OnHodnotaZadana(CVxcDlgNiv::IDC_SPAD, w);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        casyStranky.push_back(sekund(Hodiny::now() - start));
    }
    auto median = [](std::vector<double> t) {
        if (t.empty())
            return 0.0;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    };
    const double model = median(casyModelu);
    const double page = median(casyStranky);
    state.counters["lomu"] = double(s.trasa->GetLomy().size());
    state.counters["model_us"] = model * 1e6;
    state.counters["stranka_us"] = page * 1e6;
    state.counters["pomer"] = model > 0 ? page / model : 0.0;
}

BENCHMARK(SkupinovaEditaceSpadu)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication aplikace(argc, argv);
    return vxtest::runBenchmarksKeepingMemory(argc, argv);
}
