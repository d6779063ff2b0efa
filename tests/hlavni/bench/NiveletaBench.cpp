// A group edit of the slope on the grade-line page over a sewer of 500 break points: the
// value committed in the slope edit of a pair in the middle of the route, the pair
// recomputed by its fixations, the groups filled again and the tree painted; beside the
// model's own recomputation of the same edit (the end level from the slope, the route's
// levels interpolated and its slope read) without the page. Reports "pomer": the page's
// time per edit over the model's (the goal is within 2x).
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

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

using vxbench::Hodiny;
using vxbench::median;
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

void SkupinovaEditaceSpadu(benchmark::State& state)
{
    Svet& s = svet();
    // The model alone: the end level from the slope, the route interpolated, its slope read.
    std::int64_t koloModelu = 0;
    const double zaklad = median([&] {
        const double v = sklon(koloModelu++);
        s.lom2->NastavNiveletu(niv::KoncovaUrovenZeSpadu(*s.lom1, v), false, false, true);
        s.trasa->InterpolujNiveletu();
        benchmark::DoNotOptimize(s.trasa->GetSklon());
        benchmark::DoNotOptimize(niv::SpadUseku(*s.lom1));
    });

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
    double celkem = 0;
    std::int64_t kol = 0;
    for (auto _ : state) {
        const auto start = Hodiny::now();
        stranka.OnHodnotaZadana(CVxcDlgNiv::IDC_SPAD, sklon(kol));
        benchmark::DoNotOptimize(stranka.Strom()->grab());
        celkem += sekund(Hodiny::now() - start);
        ++kol;
    }
    state.counters["lomu"] = double(s.trasa->GetLomy().size());
    state.counters["model_us"] = zaklad * 1e6;
    state.counters["pomer"] = kol ? celkem / double(kol) / zaklad : 0.0;
}

BENCHMARK(SkupinovaEditaceSpadu)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication aplikace(argc, argv);
    return vxtest::runBenchmarksKeepingMemory(argc, argv);
}
