// The cost of rows going with their objects: a network of 100 routes of 50 break points
// deleted while the routes page shows all of it (5,000 point rows, each leaving the tree as
// its point goes), beside the same deletion after the tree was emptied at once, as the
// project-wide commands do; and the emptied tree's deletion beside a deletion nobody
// watches (no main dialog), the price every object pays. The two of a pair run in turn in
// every iteration, each on a network of its own built outside the timing. Reports "pomer":
// the median of the first over the median of the second, "pomer_min" and "pomer_max" the
// lowest and highest ratio of one iteration's pair.
//   bench_zanik_radku [--benchmark_filter=...]
#include "../../support/BenchDvojice.h"
#include "../../support/BenchMain.h"
#include "../../support/MemoryHost.h"
#include "../../cut/bench/BenchProjekt.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/VxcDlgTrs.h"
#include "_Dialogs/VxcZpravy.h"

#include "host/Host.h"
#include "os/Registry.h"
#include "ui/Prompter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

using vxbench::Hodiny;
using vxbench::sekund;

constexpr int TRAS = 100;
constexpr int LOMU = 50;

struct Svet {
    Svet()
    {
        char sablona[] = "/tmp/bench_zanik_radku_XXXXXX";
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
    // A network of its own name, 100 routes of 50 break points.
    CVyxSit* sit(int cislo)
    {
        auto* s = new CVyxSit(projekt.get(), L"Síť " + std::to_wstring(cislo), SIT_KAN_SPL, 0);
        projekt->PridejSit(s);
        for (int t = 0; t < TRAS; ++t) {
            auto* trasa = new CVyxTrasa(s, L"Stoka " + std::to_wstring(t), L"Š");
            s->PridejTrasu(trasa);
            for (int l = 0; l < LOMU; ++l)
                trasa->PridejLom(cad::Point2d(10.0 * l, 20.0 * t + 5000.0 * cislo));
            trasa->PrepocitejStaniceni();
        }
        return s;
    }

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

// What the main dialog does for its pages, for the one page here.
class Pozorovatel : public CVyxPozorovatelZaniku {
public:
    explicit Pozorovatel(CVyxTabsDialog& stranka) : m_Stranka(stranka) { PridejPozorovateleZaniku(this); }
    ~Pozorovatel() override { OdeberPozorovateleZaniku(this); }
    void ObjektZanika(const CVyxObj* objekt) noexcept override { m_Stranka.PustObjekt(objekt); }

private:
    CVyxTabsDialog& m_Stranka;
};

void ukaz(CVxcDlgTrs& stranka, CVyxSit* sit)
{
    CVxcVyberObjektu vyber;
    vyber.m_Vybrane = {sit};
    STabVyber zaznam{&vyber, sit, 0};
    ui::send(&stranka, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER);
}

// `radky`: the first of the pair lets the rows go one by one, the second empties the tree
// first; otherwise the first empties the tree first and the second has no observer at all.
void Smazani(benchmark::State& state, bool radky)
{
    Svet& s = svet();
    CVxcDlgTrs stranka;
    stranka.resize(700, 500);
    stranka.ensureInitialized();
    vxbench::Dvojice casy;
    int cislo = 0;
    unsigned radku = 0;
    for (auto _ : state) {
        CVyxSit* a = s.sit(++cislo);
        ukaz(stranka, a);
        radku = stranka.StromCtrl().GetCount();
        double ta = 0;
        {
            Pozorovatel pozorovatel(stranka);
            auto start = Hodiny::now();
            if (!radky)
                ui::send(&stranka, WWVC_CLEAR_TREES);
            s.projekt->SmazPotomka(a);
            ta = sekund(Hodiny::now() - start);
        }
        QCoreApplication::processEvents();
        CVyxSit* b = s.sit(++cislo);
        ukaz(stranka, b);
        double tb = 0;
        {
            std::unique_ptr<Pozorovatel> pozorovatel;
            if (radky)
                pozorovatel = std::make_unique<Pozorovatel>(stranka);
            auto start = Hodiny::now();
            ui::send(&stranka, WWVC_CLEAR_TREES);
            s.projekt->SmazPotomka(b);
            tb = sekund(Hodiny::now() - start);
        }
        QCoreApplication::processEvents();
        casy.pridej(ta, tb);
    }
    state.counters["radku"] = double(radku);
    state.counters["a_ms"] = casy.medianA() * 1000.0;
    state.counters["b_ms"] = casy.medianB() * 1000.0;
    state.counters["pomer"] = casy.pomer();
    state.counters["pomer_min"] = casy.pomerMin();
    state.counters["pomer_max"] = casy.pomerMax();
}

// Rows going one by one, beside the tree emptied first.
void RadkyPoJednom(benchmark::State& state) { Smazani(state, true); }
// The emptied tree's deletion, beside one nobody watches.
void PrazdnyStrom(benchmark::State& state) { Smazani(state, false); }

BENCHMARK(RadkyPoJednom)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(PrazdnyStrom)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication aplikace(argc, argv);
    return vxtest::runBenchmarksKeepingMemory(argc, argv);
}
