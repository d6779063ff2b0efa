// The routes page filled with the largest network of the benchmark project (100 routes of
// 50 break points: 5,000 break-point rows), beside inserting the same rows (the network,
// its routes and their points) into a tree-list control directly, the two in turn in every
// iteration, also with one painting after each filling. Both give the texts of the seven
// columns as the page does: when the control asks for them (the rows it paints), formatted
// then. Reports "pomer": the median of the page's fillings over the median of the direct
// insertions (the goal is within 2x), "pomer_min" and "pomer_max" the lowest and highest
// ratio of one iteration's pair, and "radku": the rows of the tree.
//   bench_stranka_tras [--benchmark_filter=...]   (VYX_BENCH_TRAS=n for fewer routes)
#include "../../support/BenchDvojice.h"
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace treelist;

namespace {

using vxbench::Hodiny;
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

// The text of a cell as the page gives it: the name; the station, the coordinates, the angle
// (empty when none), the description and the links of a point.
void textBunky(NmTvDispInfo& info)
{
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    if (!objekt || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
    std::wstring text;
    auto* lom = dynamic_cast<CVyxLomBod*>(objekt);
    if (sloupec <= 0) {
        wchar_t jmeno[260] = {};
        objekt->GetName(jmeno, 260);
        text = jmeno;
    } else if (lom) {
        switch (sloupec) {
        case 1: text = cislo(L"%.2f", lom->GetStaniceni()); break;
        case 2: text = cislo(L"%.3f", lom->GetPoloha().x); break;
        case 3: text = cislo(L"%.3f", lom->GetPoloha().y); break;
        case 4: {
            bool pravy = true;
            const double uhel = lom->GetUhelLomu(pravy);
            if (uhel != NEZADANO)
                text = cislo(L"%.0f", uhel);
            break;
        }
        case 5: text = lom->GetPopis(); break;
        case 6: {
            uint32_t barva = 0;
            text = lom->GetPopisVazeb(barva);
            break;
        }
        default: break;
        }
    }
    const std::size_t n = std::min(text.size(), std::size_t(info.item.cchTextMax - 1));
    text.copy(info.item.pszText, n);
    info.item.pszText[n] = L'\0';
}

// The rows straight into a control of seven columns: every text given when asked for, the
// network and route rows bold, every row expanded.
std::size_t vlozPrimo(TreeListWidget& strom, CVyxSit& sit)
{
    strom.Send(TVM_DELETEITEM, 0, static_cast<LParam>(TVI_ROOT));
    std::size_t radku = 0;
    auto vloz = [&](CVyxObj* objekt, unsigned rodic, bool tucne) {
        TvInsert z;
        z.hParent = rodic;
        z.hInsertAfter = TVI_LAST;
        z.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;
        z.item.pszText = LPSTR_TEXTCALLBACKW;
        z.item.lParam = reinterpret_cast<LParam>(objekt);
        z.item.state = tucne ? TVIS_BOLD : 0;
        z.item.stateMask = TVIS_BOLD;
        ++radku;
        return static_cast<unsigned>(strom.Send(TVM_INSERTITEMW, 0, &z));
    };
    auto bunka = [&](unsigned polozka, int sloupec) {
        TvItem z;
        z.mask = TVIF_TEXT | TLIF_SUBITEM;
        z.hItem = polozka;
        z.pszText = LPSTR_TEXTCALLBACKW;
        z.cchTextMax = 256;
        z.cChildren = sloupec;
        strom.Send(TVM_SETITEMW, 0, &z);
    };
    const unsigned koren = vloz(&sit, TVI_ROOT, true);
    for (const auto& [k, potomek] : sit.GetPotomci()) {
        auto* trasa = static_cast<CVyxTrasa*>(potomek);
        const unsigned t = vloz(trasa, koren, true);
        for (CVyxLomBod* lom : trasa->GetLomy()) {
            const unsigned p = vloz(lom, t, false);
            for (int sloupec = 1; sloupec <= 6; ++sloupec)
                bunka(p, sloupec);
        }
        strom.Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(t));
    }
    strom.Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(koren));
    return radku;
}

// With `kreslit` every filling is followed by one painting of the control, so that the
// texts are asked for the rows on screen.
void Naplneni(benchmark::State& state, bool kreslit)
{
    Svet& s = svet();
    std::size_t radku = 0;
    TreeListWidget primy(nullptr, WS_CHILD | WS_VISIBLE, 6000);
    primy.resize(700, 500);
    primy.onNotify = [](NmHdr& hlavicka) -> LResult {
        if (hlavicka.code == TVN_GETDISPINFOW)
            textBunky(reinterpret_cast<NmTvDispInfo&>(hlavicka));
        return 0;
    };
    for (int i = 0; i < 7; ++i) {
        LvColumn sloupec;
        sloupec.mask = 0x7;
        sloupec.cx = 70;
        wchar_t text[] = L"Sloupec";
        sloupec.pszText = text;
        primy.Send(TLM_INSERTCOLUMN, static_cast<WParam>(i), &sloupec);
    }

    CVxcDlgTrs stranka;
    stranka.resize(700, 500);
    stranka.ensureInitialized();
    CVxcVyberObjektu vyber;
    vyber.m_Vybrane = {s.sit};
    STabVyber zaznam{&vyber, s.sit, 0};
    vxbench::Dvojice casy;
    for (auto _ : state) {
        auto start = Hodiny::now();
        ui::send(&stranka, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER);
        if (kreslit)
            benchmark::DoNotOptimize(stranka.Strom()->grab());
        const double a = sekund(Hodiny::now() - start);
        start = Hodiny::now();
        radku = vlozPrimo(primy, *s.sit);
        if (kreslit)
            benchmark::DoNotOptimize(primy.grab());
        casy.pridej(a, sekund(Hodiny::now() - start));
    }
    state.counters["radku"] = double(stranka.StromCtrl().GetCount());
    state.counters["primo_radku"] = double(radku);
    state.counters["stranka_ms"] = casy.medianA() * 1000.0;
    state.counters["primo_ms"] = casy.medianB() * 1000.0;
    state.counters["pomer"] = casy.pomer();
    state.counters["pomer_min"] = casy.pomerMin();
    state.counters["pomer_max"] = casy.pomerMax();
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
