// "Generuj křížení..." of the crossings page over the crossing benchmark's project (200
// routes of 50 sections, 1,000 existing segments; the page shows the whole network),
// beside the model's crossing detection alone on the same project. The page's click
// regenerates every crossing and rebuilds its tree from the new records. Reports "pomer":
// the click's time over the detection's (the goal is within 2x), and "radku": the rows of
// the rebuilt tree.
//   bench_stranka_krizeni [--benchmark_filter=...]
#include "../../cut/bench/BenchProjekt.h"
#include "../../cut/bench/SvetKrizeni.h"
#include "../../support/BenchMain.h"

#include "_Dialogs/VxcDlgXis.h"
#include "_Dialogs/VxcZpravy.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

using vxbench::Hodiny;
using vxbench::median;
using vxbench::sekund;

vxbench::SvetKrizeni& svet()
{
    static vxbench::SvetKrizeni s;
    return s;
}

void StrankaKrizeni(benchmark::State& state)
{
    vxbench::SvetKrizeni& s = svet();
    CVyxCut& projekt = *s.projekt;
    ui::ScriptedPrompter tichy(vxbench::ZakladSveta::souhlas);
    int krizeni = 0;
    const double zaklad = median([&] { krizeni = projekt.GenerujKrizeni(true); }, 5);

    CVxcDlgXis stranka;
    stranka.resize(800, 600);
    stranka.ensureInitialized();
    CVxcVyberObjektu vyber;
    vyber.m_Vybrane = {s.sit};
    STabVyber zaznam{&vyber, s.sit, 0};
    ui::send(&stranka, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER);
    auto* generuj = stranka.control<QPushButton>(CVxcDlgXis::IDC_GENERUJ);
    double celkem = 0;
    std::int64_t kol = 0;
    for (auto _ : state) {
        const auto start = Hodiny::now();
        generuj->click();
        celkem += sekund(Hodiny::now() - start);
        ++kol;
    }
    state.counters["krizeni"] = krizeni;
    state.counters["radku"] = double(stranka.StromCtrl().GetCount());
    state.counters["detekce_ms"] = zaklad * 1000.0;
    state.counters["pomer"] = kol ? celkem / double(kol) / zaklad : 0.0;
}

BENCHMARK(StrankaKrizeni)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication aplikace(argc, argv);
    return vxtest::runBenchmarksKeepingMemory(argc, argv);
}
