// The routes page filled with the largest network of the benchmark project (100 routes of
// 50 break points: 5,000 break-point rows), beside inserting the same rows (the network,
// its routes and their points, with the texts of all seven columns) into a tree-list
// control directly, also with one painting after each filling. Reports "pomer": the page's time per filling over the direct
// insertion's (the goal is within 2x), and "radku": the rows of the tree.
//   bench_stranka_tras [--benchmark_filter=...]   (VYX_BENCH_TRAS=n for fewer routes)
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
#include "_Dialogs/VxcDlgTrs.h"
#include "_Dialogs/VxcZpravy.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"

#include "host/Host.h"
#include "os/Registry.h"
#include "ui/Prompter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace treelist;

namespace {

using vxbench::Hodiny;
using vxbench::median;
using vxbench::sekund;

struct Svet {
    Svet()
    {
        char sablona[] = "/tmp/bench_stranka_tras_XXXXXX";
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
        vxbench::postavProjekt(*projekt);
        projekt->ClearModified(0xFFFFFFFF);
        // The largest network.
        for (const auto& [klic, s] : projekt->GetPotomci())
            if (!sit || s->GetPocet() > sit->GetPocet())
                sit = static_cast<CVyxSit*>(s);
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
};

Svet& svet()
{
    static Svet s;
    return s;
}

std::wstring cislo(const wchar_t* format, double hodnota)
{
    wchar_t buffer[64];
    std::swprintf(buffer, 64, format, hodnota);
    return buffer;
}

// The rows straight into a control of seven columns: texts in every column, the network
// and route rows bold, every row expanded.
std::size_t vlozPrimo(TreeListWidget& strom, CVyxSit& sit)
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
    auto bunka = [&](unsigned polozka, int sloupec, const std::wstring& text) {
        TvItem z;
        z.mask = TVIF_TEXT | TLIF_SUBITEM;
        z.hItem = polozka;
        z.pszText = const_cast<wchar_t*>(text.c_str());
        z.cChildren = sloupec;
        strom.Send(TVM_SETITEMW, 0, &z);
    };
    const unsigned koren = vloz(sit.GetNazev(), TVI_ROOT, true);
    for (const auto& [k, potomek] : sit.GetPotomci()) {
        auto* trasa = static_cast<CVyxTrasa*>(potomek);
        const unsigned t = vloz(trasa->GetNazev(), koren, true);
        for (CVyxLomBod* lom : trasa->GetLomy()) {
            const unsigned p = vloz(lom->GetName(), t, false);
            bunka(p, 1, cislo(L"%.2f", lom->GetStaniceni()));
            bunka(p, 2, cislo(L"%.3f", lom->GetPoloha().x));
            bunka(p, 3, cislo(L"%.3f", lom->GetPoloha().y));
            bool pravy = true;
            const double uhel = lom->GetUhelLomu(pravy);
            bunka(p, 4, uhel == NEZADANO ? std::wstring() : cislo(L"%.0f", uhel));
            bunka(p, 5, lom->GetPopis());
            uint32_t barva = 0;
            bunka(p, 6, lom->GetPopisVazeb(barva));
        }
        strom.Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(t));
    }
    strom.Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(koren));
    return radku;
}

// With `kreslit` every filling is followed by one painting of the control, so that the
// texts the page gives by callback are asked for the rows on screen.
void Naplneni(benchmark::State& state, bool kreslit)
{
    Svet& s = svet();
    std::size_t radku = 0;
    TreeListWidget primy(nullptr, WS_CHILD | WS_VISIBLE, 6000);
    primy.resize(700, 500);
    for (int i = 0; i < 7; ++i) {
        LvColumn sloupec;
        sloupec.mask = 0x7;
        sloupec.cx = 70;
        wchar_t text[] = L"Sloupec";
        sloupec.pszText = text;
        primy.Send(TLM_INSERTCOLUMN, static_cast<WParam>(i), &sloupec);
    }
    const double zaklad = median([&] {
        radku = vlozPrimo(primy, *s.sit);
        if (kreslit)
            benchmark::DoNotOptimize(primy.grab());
    });

    CVxcDlgTrs stranka;
    stranka.resize(700, 500);
    stranka.ensureInitialized();
    CVxcVyberObjektu vyber;
    vyber.m_Vybrane = {s.sit};
    STabVyber zaznam{&vyber, s.sit, 0};
    double celkem = 0;
    std::int64_t kol = 0;
    for (auto _ : state) {
        const auto start = Hodiny::now();
        ui::send(&stranka, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER);
        if (kreslit)
            benchmark::DoNotOptimize(stranka.Strom()->grab());
        celkem += sekund(Hodiny::now() - start);
        ++kol;
    }
    state.counters["radku"] = double(stranka.StromCtrl().GetCount());
    state.counters["primo_radku"] = double(radku);
    state.counters["primo_ms"] = zaklad * 1000.0;
    state.counters["pomer"] = kol ? celkem / kol / zaklad : 0.0;
}

void StrankaTras(benchmark::State& state) { Naplneni(state, false); }
void StrankaTrasSKreslenim(benchmark::State& state) { Naplneni(state, true); }

BENCHMARK(StrankaTras)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(StrankaTrasSKreslenim)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication aplikace(argc, argv);
    return vxtest::runBenchmarksKeepingMemory(argc, argv);
}
