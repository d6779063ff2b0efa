// The heavy steps of the design session on a network twenty times its size: twenty streets
// of the session's drawing, each with its sewer of eight manholes, a service connection, a
// casing and the crossing with its gas line. Each step runs beside a plain alternative in
// the same process, the two in turn in every iteration, and reports "pomer", the median of
// its times over the median of the alternative's, with "pomer_min" and "pomer_max", the
// lowest and highest ratio of one iteration's pair:
//   the profiles of all routes drawn  - the same number of lines and texts written into a block;
//   the plan labels of the network    - the texts the labels show (their attributes, the
//                                       multileaders' and the route labels' contents) written
//                                       as plain texts, at their places, on their layers;
//   the project saved                 - the same bytes written, synced and renamed into place;
//   the project opened                - the file read whole into a new buffer; the file is
//                                       small, so the open is mostly what every open costs:
//                                       "pevne_ms", the open of the smallest project (one sewer
//                                       of two manholes) in the same drawing,
//                                       "pomer_bez_pevnych" the rest over the read and
//                                       "us_na_lom" the rest per break point.
// With VYX_BENCH_VYSTUP set to a folder, what each step made is written there (the drawing
// after the profiles and after the labels, the project saved, the project as it opened),
// to compare what two builds make.
#include "../../entity/InstalovanyStroj.h"
#include "../Ulice.h"
#include "../../support/BenchDvojice.h"

#include "_Base/CVyxNastav.h"
#include "_Base/PripravVykres.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPopisy.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/PopisySituace.h"
#include "_Spolecny/CVyxEntity.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"
#include "os/Archive.h"
#include "os/Paths.h"
#include "support/MemoryHost.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"
#include "ui/Prompter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int ULIC = 20;

using Hodiny = std::chrono::steady_clock;
double sekund(Hodiny::duration d) { return std::chrono::duration<double>(d).count(); }

struct Svet {
    Svet()
    {
        enttest::nastavInstalovanyStroj(registry);
        host = std::make_unique<host::Host>(vxtest::memoryHostOptions());
        nastaveni = std::make_unique<CVyxNastav>();
        g_pSettings = nastaveni.get();
        projekt = std::make_unique<CVyxCut>();
        g_pProject = projekt.get();
        projekt->SetName(L"Ulice Dlouhá");
        projekt->SetDatovyAdresar(os::wideFromPath(slozka.path()) + L"/");
        ulice::nakresli(host->documents().currentDocument().database(), ULIC);
        PripravVykres();
        postav();
    }
    ~Svet()
    {
        projekt->ClearModified(0xFFFFFFFF);
        projekt.reset();
        g_pProject = nullptr;
        g_pSettings = nullptr;
    }

    // The session's network twenty times: routes, heights, levels 2.40 m below the
    // street, a connection, a casing; the gas lines an existing network, the crossings found.
    void postav()
    {
        sit = new CVyxSit(projekt.get(), L"Kanalizace splašková", SIT_KAN_SPL, 0);
        projekt->PridejSit(sit);
        auto* plyn = new CVyxXSit(projekt.get(), L"Plynovod STL", SIT_PLYN, 0);
        projekt->PridejXSit(plyn);
        for (int k = 0; k < ULIC; ++k) {
            const double dy = 60.0 * k;
            auto* t = new CVyxTrasa(sit, L"Stoka " + std::to_wstring(k + 1), L"Š");
            sit->PridejTrasu(t);
            for (const ulice::Bod& b : ulice::sachty(0, dy))
                t->PridejLom(cad::Point2d(b.x, b.y));
            t->PrepocitejStaniceni();
            t->PrecislujAutomaticky();
            for (CVyxLomBod* l : t->GetLomy()) {
                const double h = ulice::teren(l->GetPoloha().x, l->GetPoloha().y - dy);
                l->NastavTeren(0, h, TER_UZIVATEL);
                l->NastavTeren(1, h, TER_UZIVATEL);
                l->NastavNiveletu(h - 2.4, false, false, true);
                l->AktualizujVazby();
            }
            CVyxLomBod* druhy = *std::next(t->GetLomy().begin());
            auto* p = new CVyxPripojka(sit, L"Přípojka " + std::to_wstring(k + 1), L"p");
            sit->PridejTrasu(p);
            druhy->PridejPripojku(p);
            p->PridejLom(druhy->GetPoloha());
            p->PridejLom(cad::Point2d(druhy->GetPoloha().x + 6, druhy->GetPoloha().y + 17));
            p->PrepocitejStaniceni();
            p->PrecislujAutomaticky();
            CVyxLomBod* ctvrty = *std::next(t->GetLomy().begin(), 3);
            CVyxLomBod* paty = *std::next(t->GetLomy().begin(), 4);
            t->VytvorChranicku(ctvrty, paty);
            const std::vector<ulice::Bod> v = ulice::plynovod(0, dy);
            for (std::size_t i = 0; i + 1 < v.size(); ++i)
                plyn->VlozUsek(new CVyxXUsek(plyn, {v[i].x, v[i].y}, {v[i + 1].x, v[i + 1].y}));
            CVyxRez& rez = t->GetRez();
            rez.m_bUmisteniZname = 1;
            rez.m_ZakladniBod = cad::Point2d(0, -300.0 - 150.0 * k);
            rez.m_dSR = 238.0;
        }
        projekt->GenerujKrizeni(true, CVyxCut::HledaniKrizeni::Mrizka);
    }

    vxtest::ScopedRegistry registry;
    vxtest::TempDir slozka;
    ui::ScriptedPrompter prompter{[](const ui::Question&) { return ui::Answer{ui::IdOk, false}; }};
    std::unique_ptr<host::Host> host;
    std::unique_ptr<CVyxNastav> nastaveni;
    std::unique_ptr<CVyxCut> projekt;
    CVyxSit* sit = nullptr;
};

Svet& svet()
{
    static Svet s;
    return s;
}

cad::Database& db() { return PracovniDatabaze(); }

// What a step made, written to VYX_BENCH_VYSTUP (when set) under the name.
void vystupVykresu(const char* nazev)
{
    if (const char* slozka = std::getenv("VYX_BENCH_VYSTUP"))
        cad::writeDrawing(db(), fs::path(slozka) / nazev);
}
void vystupProjektu(const char* nazev)
{
    if (const char* slozka = std::getenv("VYX_BENCH_VYSTUP")) {
        os::Archive ar(fs::path(slozka) / nazev, os::Archive::Mode::Store);
        svet().projekt->Serialize(ar);
        ar.close();
    }
}

const cad::BlockTableRecord* blok(const cad::ObjectId& id)
{
    return dynamic_cast<const cad::BlockTableRecord*>(db().peek(id));
}

// Entities in the profile blocks of all routes.
std::size_t entitProfilu()
{
    const auto* t = dynamic_cast<const cad::SymbolTable*>(db().peek(db().blockTable()));
    std::size_t n = 0;
    for (const auto& [nazev, o] : svet().sit->GetPotomci())
        if (auto* tr = dynamic_cast<CVyxTrasa*>(o))
            if (const auto* b = blok(t->find(NazevBlokuRezu(*tr))))
                n += b->entities().size();
    return n;
}

void vykresliProfily()
{
    ZahajVykresleniRezu();
    for (const auto& [nazev, o] : svet().sit->GetPotomci())
        if (auto* t = dynamic_cast<CVyxTrasa*>(o); t && !t->JeDruhu(ccPripojka))
            t->VykresliRez(0, 1);
}

// The entities the previous run wrote, erased.
void smazPredchozi(std::vector<cad::ObjectId>& predchozi)
{
    for (cad::ObjectId id : predchozi) {
        cad::Object* o = nullptr;
        if (db().open(id, cad::OpenMode::Write, o) == cad::Status::Success) {
            o->erase();
            o->close();
        }
    }
    predchozi.clear();
}

// n entities, half lines and half texts, written afresh (the previous run's erased first)
// into the block or into model space.
void primyZapis(const wchar_t* nazevBloku, std::size_t n, std::vector<cad::ObjectId>& predchozi)
{
    smazPredchozi(predchozi);
    cad::BlockTableRecord* b = nullptr;
    if (nazevBloku) {
        OtevriBlokProZapis(b, nazevBloku);
    } else if (db().open(db().modelSpace(), cad::OpenMode::Write, b) != cad::Status::Success) {
        return;
    }
    if (!b)
        return;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 2) {
            cad::Line* l = nullptr;
            predchozi.push_back(VytvorUsecku(l, {double(i), -5000, 0}, {double(i), -4990, 0}, b,
                                             g_pSettings->m_idHladinProfilu[15]));
        } else {
            ParametryTextu p;
            p.Pozice = {double(i), -5000, 0};
            p.Text = L"Š1 245.61";
            p.Hladina = g_pSettings->m_idHladinProfilu[1];
            p.TextovyStyl = g_pSettings->m_idTextovychStylu[0];
            cad::Text* t = nullptr;
            predchozi.push_back(VytvorText(t, p, b));
        }
    }
    b->close();
}

// The thread's processor time, in seconds: what a step costs whatever else the machine
// runs (on a busy machine the wall time of a step of a few milliseconds moves severalfold).
double procesor()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times `krok` in the benchmark's loop and the alternative in turn with it, outside the
// benchmark's timing, in processor time (`zed`: in wall time, for steps that wait for the
// disk); "pomer" is the median of the first over the median of the second.
template <class K, class A>
vxbench::Dvojice srovnej(benchmark::State& stav, K&& krok, A&& alternativa, bool zed = false)
{
    auto ted = [zed] { return zed ? sekund(Hodiny::now().time_since_epoch()) : procesor(); };
    vxbench::Dvojice casy;
    for (auto _ : stav) {
        double t0 = ted();
        krok();
        const double a = ted() - t0;
        stav.PauseTiming();
        t0 = ted();
        alternativa();
        casy.pridej(a, ted() - t0);
        stav.ResumeTiming();
    }
    stav.counters["krok_ms"] = casy.medianA() * 1000.0;
    stav.counters["alternativa_ms"] = casy.medianB() * 1000.0;
    stav.counters["pomer"] = casy.pomer();
    stav.counters["pomer_min"] = casy.pomerMin();
    stav.counters["pomer_max"] = casy.pomerMax();
    return casy;
}

void ProfilyVsechTras(benchmark::State& stav)
{
    svet();
    vykresliProfily();
    const std::size_t n = entitProfilu();
    if (DejIdBloku(L"PRIMY_ZAPIS").isNull()) {
        cad::BlockTableRecord* b = nullptr;
        VytvorBlok(b, L"PRIMY_ZAPIS");
        b->close();
    }
    std::vector<cad::ObjectId> zapsane;
    srovnej(stav, vykresliProfily, [n, &zapsane] { primyZapis(L"PRIMY_ZAPIS", n, zapsane); });
    stav.counters["entit"] = double(n);
    vystupVykresu("profily.dxf");
}

// The texts the plan labels show: each label's attributes (text, place, height, turn,
// layer, style), a multileader's and a route label's contents at its text's place.
std::vector<ParametryTextu> textyPopisu()
{
    std::vector<ParametryTextu> texty;
    auto pridej = [&texty](const cad::Point3d& kde, const std::wstring& text, double vyska, double rotace,
                           cad::ObjectId hladina, cad::ObjectId styl) {
        ParametryTextu p;
        p.Pozice = kde;
        p.Text = text;
        p.Vyska = vyska;
        p.Rotace = rotace;
        p.Hladina = hladina;
        p.TextovyStyl = styl;
        texty.push_back(std::move(p));
    };
    for (cad::ObjectId id : blok(db().modelSpace())->entities()) {
        const cad::Object* o = db().peek(id);
        int16_t druh = 0;
        uint64_t klic = 0;
        if (!CtiOznaceniPopisu(o, druh, klic))
            continue;
        if (const auto* r = dynamic_cast<const cad::BlockReference*>(o)) {
            for (cad::ObjectId a : r->attributes())
                if (const auto* atribut = dynamic_cast<const cad::Attribute*>(db().peek(a)))
                    pridej(atribut->position(), atribut->textString(), atribut->height(), atribut->rotation(),
                           atribut->layer(), atribut->textStyle());
        } else if (const auto* m = dynamic_cast<const cad::Multileader*>(o)) {
            pridej(m->textLocation(), m->contents(), m->textHeight(), 0.0, m->layer(), m->textStyle());
        } else if (const auto* t = dynamic_cast<const cad::MText*>(o)) {
            pridej(t->location(), t->contents(), t->textHeight(), t->rotation(), t->layer(), t->textStyle());
        }
    }
    return texty;
}

// The texts written afresh into model space (the previous run's erased first); out of line,
// so that a profile (callgrind --toggle-collect) counts it apart.
[[gnu::noinline]] void zapisTexty(const std::vector<ParametryTextu>& texty, std::vector<cad::ObjectId>& predchozi)
{
    smazPredchozi(predchozi);
    cad::BlockTableRecord* b = nullptr;
    if (db().open(db().modelSpace(), cad::OpenMode::Write, b) != cad::Status::Success || !b)
        return;
    for (const ParametryTextu& p : texty) {
        cad::Text* t = nullptr;
        predchozi.push_back(VytvorText(t, p, b));
    }
    b->close();
}

void PopisySituace(benchmark::State& stav)
{
    Svet& s = svet();
    const int32_t volby = s.sit->GetPopisLomu();
    auto popis = [&s, volby] { PopisSituaci(*s.sit, volby, -1, ccTrasa | ccPripojka); };
    popis();
    const std::vector<ParametryTextu> texty = textyPopisu();
    std::vector<cad::ObjectId> zapsane;
    srovnej(stav, popis, [&texty, &zapsane] { zapisTexty(texty, zapsane); });
    stav.counters["textu"] = double(texty.size());
    vystupVykresu("popisy.dxf");
}

void plainZapis(const fs::path& cil, const std::string& bajty)
{
    const fs::path docasny = cil.string() + ".raw.tmp";
    const int fd = ::open(docasny.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    for (std::size_t i = 0; i < bajty.size(); i += 65536)
        if (::write(fd, bajty.data() + i, std::min<std::size_t>(65536, bajty.size() - i)) < 0)
            break;
    ::fsync(fd);
    ::close(fd);
    fs::rename(docasny, cil);
}

std::size_t plainCteni(const fs::path& zdroj)
{
    const int fd = ::open(zdroj.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat sb {};
    ::fstat(fd, &sb);
    std::string buffer(std::size_t(sb.st_size), '\0');
    std::size_t celkem = 0;
    while (celkem < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + celkem, buffer.size() - celkem);
        if (n <= 0)
            break;
        celkem += std::size_t(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return celkem;
}

std::string obraz(CVyxCut& projekt)
{
    os::Archive ar(os::Archive::Mode::Store);
    projekt.Serialize(ar);
    return ar.memory();
}

void UlozeniProjektu(benchmark::State& stav)
{
    Svet& s = svet();
    const std::string bajty = obraz(*s.projekt);
    const fs::path plain = s.slozka.path() / "plain.bin";
    srovnej(
        stav,
        [&s, &stav] {
            s.projekt->SetModified(ZMENA_HODNOTY);
            if (!s.projekt->SaveToFile(false))
                stav.SkipWithError("the save failed");
        },
        [&plain, &bajty] { plainZapis(plain, bajty); }, true);
    stav.counters["bajtu"] = double(bajty.size());
    vystupProjektu("ulozeny.vxc");
}

// What every open costs: the open of the smallest project (one sewer of two manholes) in
// the same drawing, saved in the same folder and opened in place of itself; the median of
// a few.
double pevnaCenaOtevreni(Svet& s)
{
    CVyxCut prazdny;
    g_pProject = &prazdny;
    prazdny.SetName(L"Jedna stoka");
    prazdny.SetDatovyAdresar(os::wideFromPath(s.slozka.path()) + L"/");
    auto* sit = new CVyxSit(&prazdny, L"Kanalizace", SIT_KAN_SPL, 0);
    prazdny.PridejSit(sit);
    auto* trasa = new CVyxTrasa(sit, L"Stoka", L"Š");
    sit->PridejTrasu(trasa);
    trasa->PridejLom(cad::Point2d(0.0, 0.0));
    trasa->PridejLom(cad::Point2d(40.0, 0.0));
    trasa->PrepocitejStaniceni();
    prazdny.SetModified(ZMENA_HODNOTY);
    double cas = 0.0;
    if (prazdny.SaveToFile(false)) {
        const fs::path soubor = os::pathFromWide(prazdny.DejSouborProjektu());
        std::vector<double> casy;
        for (int i = 0; i < 7; ++i) {
            s.prompter.chooseFile(soubor);
            const double t0 = procesor();
            prazdny.LoadFromFile(false);
            casy.push_back(procesor() - t0);
        }
        cas = vxbench::medianZ(casy);
    }
    prazdny.ClearModified(0xFFFFFFFF);
    g_pProject = s.projekt.get();
    return cas;
}

void OtevreniProjektu(benchmark::State& stav)
{
    Svet& s = svet();
    const double pevna = pevnaCenaOtevreni(s);
    s.projekt->SetModified(ZMENA_HODNOTY);
    if (!s.projekt->SaveToFile(false)) {
        stav.SkipWithError("the save failed");
        return;
    }
    const fs::path soubor = os::pathFromWide(s.projekt->DejSouborProjektu());
    const vxbench::Dvojice casy = srovnej(
        stav,
        [&s, &stav, &soubor] {
            s.prompter.chooseFile(soubor);
            if (!s.projekt->LoadFromFile(false))
                stav.SkipWithError("the open failed");
        },
        [&soubor] { benchmark::DoNotOptimize(plainCteni(soubor)); });
    // The networks were made again by the open.
    std::size_t bodu = 0;
    for (const auto& [nazevSite, sit] : s.projekt->GetPotomci())
        for (const auto& [nazev, o] : sit->GetPotomci())
            if (auto* t = dynamic_cast<CVyxTrasa*>(o))
                bodu += t->GetLomy().size();
    stav.counters["bajtu"] = double(fs::file_size(soubor));
    stav.counters["lomu"] = double(bodu);
    stav.counters["pevne_ms"] = pevna * 1000.0;
    stav.counters["us_na_lom"] = bodu ? std::max(0.0, casy.medianA() - pevna) / double(bodu) * 1e6 : 0.0;
    stav.counters["pomer_bez_pevnych"] = casy.medianB() > 0 ? std::max(0.0, casy.medianA() - pevna) / casy.medianB() : 0.0;
    vystupProjektu("otevreny.vxc");
}

// A fixed number of rounds: what a run writes depends on how many rounds drew before it.
BENCHMARK(ProfilyVsechTras)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(PopisySituace)->Unit(benchmark::kMillisecond)->Iterations(25);
BENCHMARK(UlozeniProjektu)->Unit(benchmark::kMillisecond)->Iterations(25);
BENCHMARK(OtevreniProjektu)->Unit(benchmark::kMillisecond)->Iterations(51);

} // namespace

BENCHMARK_MAIN();
