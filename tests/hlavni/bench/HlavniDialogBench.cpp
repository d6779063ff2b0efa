// The main dialog over a project of 1,000 routes with 50 break points each (ten networks):
// opening it as VC does (the dialog, its tab control and pages, the tree filled) and
// rebuilding its tree, each beside inserting the same rows (the project, the networks,
// their routes, with their texts) into a tree-list control directly, the two in turn in
// every iteration. Each benchmark reports "pomer": the median of its times over the median
// of the direct insertions (the goal is within 2x), "pomer_min" and "pomer_max" the lowest
// and highest ratio of one iteration's pair, and "radku": the rows of the tree.
//   bench_hlavni_dialog [--benchmark_filter=...]   (VYX_BENCH_TRAS=n for fewer routes)
#include "../../support/BenchDvojice.h"
#include "../../support/BenchMain.h"
#include "../../support/MemoryHost.h"
#include "../../cut/bench/BenchProjekt.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxSit.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"

#include "host/Host.h"
#include "os/Registry.h"
#include "ui/Prompter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace treelist;

namespace {

using vxbench::Hodiny;
using vxbench::median;
using vxbench::sekund;

// One world for all benchmarks: a private registry, a host, a silent prompter, the
// settings, the project.
struct Svet {
    Svet()
    {
        char sablona[] = "/tmp/bench_hlavni_XXXXXX";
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
        tras = vxbench::postavProjekt(*projekt);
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

    int tras = 1000;
    fs::path slozka;
    std::unique_ptr<host::Host> host;
    std::unique_ptr<ui::ScriptedPrompter> prompter;
    std::unique_ptr<CVyxNastav> nastaveni;
    std::unique_ptr<CVyxCut> projekt;
};

Svet& svet()
{
    static Svet s;
    return s;
}

// The rows of the tree inserted straight into a tree-list control: the project, each
// network (bold) and its routes, with their texts, as the tree shows them.
std::size_t vlozPrimo(TreeListWidget& strom, const CVyxCut& projekt)
{
    strom.Send(TVM_DELETEITEM, 0, static_cast<LParam>(TVI_ROOT));
    std::size_t radku = 0;
    auto vloz = [&](const std::wstring& text, unsigned rodic, bool tucne) {
        TvInsert z;
        z.hParent = rodic;
        z.hInsertAfter = TVI_LAST;
        z.item.mask = TVIF_TEXT | TVIF_STATE;
        z.item.pszText = const_cast<wchar_t*>(text.c_str());
        z.item.state = tucne ? TVIS_BOLD : 0;
        z.item.stateMask = TVIS_BOLD;
        ++radku;
        return static_cast<unsigned>(strom.Send(TVM_INSERTITEMW, 0, &z));
    };
    const unsigned koren = vloz(projekt.GetNazev(), TVI_ROOT, false);
    for (const auto& [klic, sit] : projekt.GetPotomci()) {
        const unsigned s = vloz(sit->GetNazev(), koren, true);
        for (const auto& [k, trasa] : sit->GetPotomci())
            vloz(trasa->GetNazev(), s, false);
        strom.Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(s));
    }
    strom.Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(koren));
    return radku;
}

double otevri()
{
    const auto start = Hodiny::now();
    {
        CVxcDlgMain dialog;
        dialog.ensureInitialized();
        benchmark::DoNotOptimize(dialog.StromCtrl().GetCount());
    }
    return sekund(Hodiny::now() - start);
}

void zapis(benchmark::State& state, const vxbench::Dvojice& casy)
{
    state.counters["dialog_ms"] = casy.medianA() * 1000.0;
    state.counters["primo_ms"] = casy.medianB() * 1000.0;
    state.counters["pomer"] = casy.pomer();
    state.counters["pomer_min"] = casy.pomerMin();
    state.counters["pomer_max"] = casy.pomerMax();
}

// Opening the whole dialog (its twelve pages and controls, the tree filled) beside the rows
// inserted into a control made for them, as the opening makes its tree. Besides the ratio
// it reports "pomer_projektu": what the project adds to the opening (the time over the
// opening on an empty project) over the direct insertion.
void OtevreniDialogu(benchmark::State& state)
{
    Svet& s = svet();
    std::size_t radku = 0;
    double prazdny = 0;
    {
        CVyxCut prazdnyProjekt;
        g_pProject = &prazdnyProjekt;
        prazdny = median([] { otevri(); }, 15);
        g_pProject = s.projekt.get();
    }
    vxbench::Dvojice casy;
    for (auto _ : state) {
        const double a = otevri();
        const auto start = Hodiny::now();
        {
            TreeListWidget novy(nullptr, WS_CHILD | WS_VISIBLE, 6001);
            novy.resize(300, 600);
            radku = vlozPrimo(novy, *s.projekt);
        }
        casy.pridej(a, sekund(Hodiny::now() - start));
    }
    state.counters["radku"] = double(radku);
    state.counters["prazdny_ms"] = prazdny * 1000.0;
    zapis(state, casy);
    state.counters["pomer_projektu"] = std::max(0.0, casy.medianA() - prazdny) / casy.medianB();
}

// The tree rebuilt beside the rows inserted into one control again and again, as a rebuild
// refills its tree.
void PrestavbaStromu(benchmark::State& state)
{
    CVxcDlgMain dialog;
    dialog.ensureInitialized();
    TreeListWidget strom(nullptr, WS_CHILD | WS_VISIBLE, 6001);
    strom.resize(300, 600);
    vxbench::Dvojice casy;
    for (auto _ : state) {
        auto start = Hodiny::now();
        dialog.NaplnStrom();
        const double a = sekund(Hodiny::now() - start);
        start = Hodiny::now();
        vlozPrimo(strom, *svet().projekt);
        casy.pridej(a, sekund(Hodiny::now() - start));
    }
    state.counters["radku"] = double(dialog.StromCtrl().GetCount());
    zapis(state, casy);
}

BENCHMARK(OtevreniDialogu)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PrestavbaStromu)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication aplikace(argc, argv);
    return vxtest::runBenchmarksKeepingMemory(argc, argv);
}
