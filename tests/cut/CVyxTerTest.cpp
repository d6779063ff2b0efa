#include "ModelFixture.h"

#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "ui/Prompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <vector>

using namespace modeltest;

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

Bajty zaznam(double x, double y, int32_t pocet, std::initializer_list<std::pair<double, uint8_t>> vrstvy)
{
    Bajty b;
    b.u8(1).f64(x).f64(y).i32(pocet);
    for (auto [v, p] : vrstvy)
        b.f64(v).u8(p);
    return b;
}

CVyxTer nactiTer(const std::string& bajty)
{
    CVyxTer t;
    os::Archive ar(os::Archive::Mode::Load, bajty);
    t.Serialize(ar);
    EXPECT_EQ(ar.position(), bajty.size());
    return t;
}

// A settings object for the warnings memory.
class Varovani : public CVyxBaseNastav {};

} // namespace

TEST(TerrainRecord, WrittenByteForByte)
{
    CVyxTer t(nullptr, {12.5, -3.25});
    t.SetVyska(0, 250.5, TER_UZIVATEL);
    t.SetVyska(2, 249.0, 0x1FF);   // only the flag's low byte is written
    os::Archive ar(os::Archive::Mode::Store);
    t.Serialize(ar);
    EXPECT_EQ(ar.memory(), zaznam(12.5, -3.25, 4, {{250.5, 4}, {-1000.0, 0}, {249.0, 0xFF}, {-1000.0, 0}}).str());
    EXPECT_EQ(ar.memory().size(), 57u);

    CVyxTer zpet = nactiTer(ar.memory());
    EXPECT_EQ(zpet.GetPoloha(), t.GetPoloha());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(zpet.GetVyska(i), t.GetVyska(i));
    EXPECT_EQ(zpet.GetPriznak(0), 4);
    EXPECT_EQ(zpet.GetPriznak(2), 0xFF);
    EXPECT_EQ(zpet.GetProjekt(), nullptr);
}

TEST(TerrainRecord, ReadingRepairsAndKeeps)
{
    ui::ScriptedPrompter prompter;
    Varovani nastaveni;
    struct Case {
        const char* co;
        std::string bajty;
        cad::Point2d poloha;
        std::array<double, 4> vysky;
        std::array<int32_t, 4> priznaky;
        int okna;   // message boxes expected
    };
    const Case cases[] = {
        {"two layers", zaznam(1, 2, 2, {{10, 1}, {11, 2}}), {1, 2}, {10, 11, -1000, -1000}, {1, 2, 0, 0}, 0},
        {"old flag 3", zaznam(1, 2, 1, {{10, 3}}), {1, 2}, {10, -1000, -1000, -1000}, {4, 0, 0, 0}, 0},
        {"no layers", zaznam(1, 2, 0, {}), {1, 2}, {-1000, -1000, -1000, -1000}, {0, 0, 0, 0}, 0},
        {"negative count", zaznam(1, 2, -3, {}), {1, 2}, {-1000, -1000, -1000, -1000}, {0, 0, 0, 0}, 0},
        // A height that is gone takes its origin with it: a typed -1000 would be an anchor.
        {"infinite heights: one warning", zaznam(1, 2, 4, {{kInf, 4}, {kNaN, 1}, {5, 2}, {-kInf, 0}}), {1, 2},
         {-1000, -1000, 5, -1000}, {0, 0, 2, 0}, 1},
        {"no height marked typed", zaznam(1, 2, 4, {{-1000, 4}, {-1000, 3}, {-1000, 1}, {7, 3}}), {1, 2},
         {-1000, -1000, -1000, 7}, {0, 0, 0, 4}, 0},
        {"damaged position", zaznam(kNaN, 10, 1, {{7, 4}}), {kMax, kMax}, {7, -1000, -1000, -1000}, {4, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        if (c.okna) {
            if (std::isnan(c.poloha.x) || c.poloha.x == kMax)
                prompter.answer(ui::IdOk, false, L"Byl nalezem bod s poškozenými souřadnicemi");
            else
                prompter.answer(1, false, L"Nalezena chybná hodnota při načítání terénů");
        }
        const std::size_t pred = prompter.asked().size();
        CVyxTer t = nactiTer(c.bajty);
        EXPECT_EQ(prompter.asked().size() - pred, std::size_t(c.okna)) << c.co;
        EXPECT_EQ(t.GetPoloha(), c.poloha) << c.co;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(t.GetVyska(i), c.vysky[std::size_t(i)]) << c.co << " " << i;
            EXPECT_EQ(t.GetPriznak(i), c.priznaky[std::size_t(i)]) << c.co << " " << i;
        }
    }
    EXPECT_EQ(prompter.asked().back().title, L"VyxCut pro BricsCad");
}

TEST(TerrainRecord, BadHeightWarningCanBeSwitchedOff)
{
    ui::ScriptedPrompter prompter;
    Varovani nastaveni;
    prompter.answer(1, true, L"Nalezena chybná hodnota při načítání terénů");
    nactiTer(zaznam(0, 0, 1, {{kNaN, 4}}));
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].verificationText, L"Již více nezobrazovat");
    EXPECT_TRUE(nastaveni.JeOdpoved(20));
    nactiTer(zaznam(0, 0, 1, {{kNaN, 4}}));   // silent now
    EXPECT_EQ(prompter.asked().size(), 1u);
}

TEST(TerrainRecord, RefusedRecords)
{
    {
        os::Archive ar(os::Archive::Mode::Load, Bajty().u8(2).f64(0).f64(0).i32(0).str());
        CVyxTer t;
        try {
            t.Serialize(ar);
            ADD_FAILURE();
        } catch (const CVyxException& e) {
            EXPECT_EQ(std::string(e.what()).rfind(
                          "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program", 0),
                      0u);
        }
    }
    {
        os::Archive ar(os::Archive::Mode::Load, zaznam(0, 0, 5, {{1, 1}}));
        CVyxTer t;
        try {
            t.Serialize(ar);
            ADD_FAILURE();
        } catch (const CVyxEasyExcept& e) {
            EXPECT_STREQ(e.GetText(), L"Je načítán soubor novější verze VyxCutu do staré verze!!");
        }
    }
    const std::string cely = zaznam(1, 2, 2, {{10, 1}, {11, 2}});
    for (std::size_t n = 0; n < cely.size(); ++n) {
        os::Archive ar(os::Archive::Mode::Load, cely.substr(0, n));
        CVyxTer t;
        EXPECT_THROW(t.Serialize(ar), os::ArchiveError) << n;
    }
}

TEST(TerrainRecord, FiniteTestAndByteRead)
{
    EXPECT_TRUE(JeKonecne(kMax));
    EXPECT_TRUE(JeKonecne(-kMax));
    EXPECT_FALSE(JeKonecne(kInf));
    EXPECT_FALSE(JeKonecne(kNaN));
    os::Archive ar(os::Archive::Mode::Load, std::string("\xFF", 1));
    int32_t clen = -7;
    CtiBajt(ar, clen);
    EXPECT_EQ(clen, 255);
    EXPECT_EQ(TOLERANCE_TERENU, 9.999999747378752e-6);
}

// ---------------------------------------------------------------- the terrain map

namespace {
CVyxTer* vloz(MapaTerenu& m, double x, double y)
{
    auto t = std::make_unique<CVyxTer>(nullptr, cad::Point2d{x, y});
    return m.Vloz(t);
}
} // namespace

TEST(TerrainMap, FindsWithinTheToleranceInEachCoordinate)
{
    MapaTerenu m;
    CVyxTer* t = vloz(m, 100, 50);
    struct Case { double x, y; bool najde; };
    const Case cases[] = {
        {100.000004, 50, true}, {100.00002, 50, false}, {99.999991, 50.000009, true},
        {100, 49.99998, false}, {100 + 9.999999747378752e-6, 50, false},   // exactly the tolerance
        {kNaN, 50, false}, {100, kInf, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.Najdi({c.x, c.y}), c.najde ? t : nullptr) << c.x << " " << c.y;
    // A record within the tolerance is the one already there.
    EXPECT_EQ(vloz(m, 100.000005, 49.999995), t);
    EXPECT_EQ(m.size(), 1u);
    EXPECT_THROW(vloz(m, kNaN, 0), CVyxException);
}

// Records whose x values form a chain, each within the tolerance of the next, at very
// different y: an order "x within the tolerance, then y" is not transitive here and a
// tree under it loses records. Every record must still be found.
TEST(TerrainMap, ChainsOfNearXValuesStayConsistent)
{
    MapaTerenu m;
    std::vector<CVyxTer*> zaznamy;
    std::mt19937 g(7);
    std::uniform_real_distribution<double> y(-1000, 1000);
    for (int i = 0; i < 400; ++i)
        zaznamy.push_back(vloz(m, 500.0 + i * 6e-6, y(g)));
    // A vertical line of records on one x.
    for (int i = 0; i < 200; ++i)
        zaznamy.push_back(vloz(m, 500.0012, i * 0.5));
    EXPECT_EQ(m.size(), zaznamy.size());
    for (CVyxTer* t : zaznamy)
        EXPECT_EQ(m.Najdi(t->GetPoloha()), t);
    // Iteration runs by x, then y.
    cad::Point2d pred{-kInf, -kInf};
    for (const auto& [p, t] : m) {
        EXPECT_TRUE(pred.x < p.x || (pred.x == p.x && pred.y < p.y));
        pred = p;
    }
    EXPECT_TRUE(m.Smaz(zaznamy[3]));
    CVyxTer cizi(nullptr, zaznamy[4]->GetPoloha());   // at a stored position, not the stored record
    EXPECT_FALSE(m.Smaz(&cizi));
    EXPECT_FALSE(m.Smaz(nullptr));
    EXPECT_EQ(m.size(), zaznamy.size() - 1);
}

class ProjectTerrain : public ModelTest {};

TEST_F(ProjectTerrain, GetTerCreatesOnceAndNajdiTerOnlyFinds)
{
    const cad::Point2d p{1000.25, -20.5};
    EXPECT_EQ(projekt->NajdiTer(p), nullptr);
    CVyxTer* t = projekt->GetTer(p);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetProjekt(), projekt.get());
    EXPECT_EQ(t->GetPoloha(), p);
    EXPECT_EQ(projekt->GetTer({1000.250004, -20.5}), t);
    EXPECT_EQ(projekt->NajdiTer({1000.250004, -20.5}), t);
    EXPECT_EQ(projekt->GetTereny().size(), 1u);
    CVyxSit* s = sit(L"Síť");
    EXPECT_EQ(s->GetTer(p), t);
    EXPECT_EQ(trasa(s, L"A")->GetTer(p), t);
}

// Where the tolerance is below the spacing of doubles (a repaired damaged position is the
// largest double; survey coordinates far from the origin), x ± tolerance is x itself: the
// record must still be found at its own position.
TEST(TerrainMap, FindsRecordsFarFromTheOrigin)
{
    MapaTerenu m;
    const cad::Point2d polohy[] = {{kMax, kMax}, {1e12, 5}, {-3e15, 2e14}, {kMax, -kMax}, {5, kMax}};
    std::vector<CVyxTer*> zaznamy;
    for (const cad::Point2d& p : polohy)
        zaznamy.push_back(vloz(m, p.x, p.y));
    EXPECT_EQ(m.size(), std::size(polohy));
    for (std::size_t i = 0; i < zaznamy.size(); ++i)
        EXPECT_EQ(m.Najdi(polohy[i]), zaznamy[i]) << polohy[i].x << " " << polohy[i].y;
}

// Thousands of records put in, taken out and put in again in every order: the map walks
// them in the order of their positions, finds each at its position as the same record it
// took (a record never moves while it is in the map) and nothing where one was removed.
TEST(TerrainMap, KeepsEveryRecordInOrderThroughManyChanges)
{
    std::mt19937 g(11);
    std::uniform_real_distribution<double> y(-500.0, 500.0);
    auto poloha = [&](int i) { return cad::Point2d{1000.0 + i * 0.25, y(g)}; };
    MapaTerenu m;
    std::map<cad::Point2d, CVyxTer*, PorovnaniPolohy> vzor;
    std::vector<cad::Point2d> odebrane;
    auto over = [&](const char* faze) {
        SCOPED_TRACE(faze);
        ASSERT_EQ(m.size(), vzor.size());
        ASSERT_EQ(m.empty(), vzor.empty());
        auto v = vzor.begin();
        for (const auto& [p, ter] : m) {
            ASSERT_NE(v, vzor.end());
            ASSERT_EQ(p, v->first);
            ASSERT_EQ(ter.get(), v->second);
            ASSERT_EQ(ter->GetPoloha(), p);
            ++v;
        }
        ASSERT_EQ(v, vzor.end());
        for (const auto& [p, ter] : vzor)
            ASSERT_EQ(m.Najdi(p), ter) << p.x << " " << p.y;
        for (const cad::Point2d& p : odebrane)
            ASSERT_EQ(m.Najdi(p), nullptr) << p.x << " " << p.y;
    };
    auto pridej = [&](const cad::Point2d& p) {
        CVyxTer* t = vloz(m, p.x, p.y);
        ASSERT_EQ(t->GetPoloha(), p);
        ASSERT_TRUE(vzor.emplace(p, t).second);
    };
    auto odeber = [&](const cad::Point2d p) {   // a copy: the key it came from goes with the entry
        ASSERT_TRUE(m.Smaz(vzor.at(p)));
        vzor.erase(p);
        odebrane.push_back(p);
    };

    std::vector<int> indexy(3000);
    for (int i = 0; i < 3000; ++i)
        indexy[std::size_t(i)] = 2 * i;
    std::shuffle(indexy.begin(), indexy.end(), g);
    for (int i : indexy)
        pridej(poloha(i));
    over("nahodne vlozene");

    // A long run in the middle goes whole, then three of every four records of the rest in
    // random order.
    std::vector<cad::Point2d> polohy;
    for (const auto& [p, ter] : vzor)
        polohy.push_back(p);
    for (std::size_t i = 800; i < 1900; ++i)
        odeber(polohy[i]);
    over("odebrany usek");
    polohy.clear();
    for (const auto& [p, ter] : vzor)
        polohy.push_back(p);
    std::vector<cad::Point2d> kOdebrani;
    for (std::size_t i = 0; i < polohy.size(); ++i)
        if (i % 4 != 0)
            kOdebrani.push_back(polohy[i]);
    std::shuffle(kOdebrani.begin(), kOdebrani.end(), g);
    for (const cad::Point2d& p : kOdebrani)
        odeber(p);
    over("odebrany tri ze ctyr");

    // New records between the kept ones, before the first and after the last.
    for (int i = 0; i < 3000; i += 3)
        pridej(poloha(2 * i + 1));
    pridej({-1e6, 0.0});
    pridej({1e6, 0.0});
    over("vlozene mezi");

    // Emptied by removals alone, then filled again in the map's order as a file fills it.
    while (!vzor.empty())
        odeber(vzor.begin()->first);
    over("vyprazdnene");
    odebrane.clear();
    for (int i = 0; i < 1000; ++i)
        pridej({-200.0 + i * 0.5, double(i % 7)});
    over("v poradi souboru");
}

// The map against a plain list searched in the map's order: the same answer for every
// look-up, through insertions in the file's order (x rising, the short way in), in random
// order, on both signs of zero, removals and emptying.
TEST(TerrainMap, AnswersAsASearchOfEveryRecord)
{
    const double tol = TOLERANCE_TERENU;
    auto vzor = [](const std::vector<CVyxTer*>& zaznamy, const cad::Point2d& p) -> CVyxTer* {
        CVyxTer* nejlepsi = nullptr;
        for (CVyxTer* t : zaznamy) {
            const cad::Point2d q = t->GetPoloha();
            if (!(std::fabs(q.x - p.x) < TOLERANCE_TERENU && std::fabs(q.y - p.y) < TOLERANCE_TERENU))
                continue;
            const cad::Point2d n = nejlepsi ? nejlepsi->GetPoloha() : cad::Point2d{};
            if (!nejlepsi || q.x < n.x || (q.x == n.x && q.y < n.y))
                nejlepsi = t;
        }
        return nejlepsi;
    };
    struct Pripad {
        const char* nazev;
        std::vector<cad::Point2d> polohy;
        bool blizke;   // some positions fall within the tolerance of an earlier one
    };
    std::vector<Pripad> pripady = {
        {"x roste", {}, false},
        {"x roste po krocich pod toleranci", {}, true},
        {"nahodne", {}, false},
        {"nuly se znamenkem", {{0.0, 0.0}, {-0.0, 5.0}, {tol * 2, -0.0}, {-tol * 3, 0.0}}, false},
        {"sloupce v poradi mapy", {}, true},
    };
    std::mt19937 g(3);
    std::uniform_real_distribution<double> d(-50.0, 50.0);
    for (int i = 0; i < 300; ++i) {
        pripady[0].polohy.push_back({-745000.0 + 12.5 * i, -1045000.0 + (i % 3)});
        pripady[1].polohy.push_back({100.0 + i * tol * 0.7, (i % 5) * tol * 0.5});
        pripady[2].polohy.push_back({d(g), d(g)});
    }
    // Columns of records on one x in the map's order (as a file lists them), their y in
    // steps above and below the tolerance, some columns nearer than it to the one before.
    for (int sloupec = 0; sloupec < 12; ++sloupec) {
        const double x = 300.0 + (sloupec / 3) * 2.0 + (sloupec % 3) * tol * 0.4;
        double y = -5.0;
        for (int i = 0; i < 25; ++i) {
            y += (i % 4 == 1) ? tol * 0.6 : (i % 4 == 2 ? tol * 1.5 : 0.75);
            pripady[4].polohy.push_back({x, y + (sloupec % 3) * tol * 0.3});
        }
    }
    std::sort(pripady[4].polohy.begin(), pripady[4].polohy.end(), PorovnaniPolohy());
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        MapaTerenu m;
        std::vector<CVyxTer*> zaznamy;
        std::size_t blizkych = 0;
        for (const cad::Point2d& q : p.polohy) {
            CVyxTer* ocekavany = vzor(zaznamy, q);
            CVyxTer* t = vloz(m, q.x, q.y);
            // A position near a record takes that record; any other adds its own (counted
            // below).
            if (ocekavany) {
                ++blizkych;
                EXPECT_EQ(t, ocekavany) << q.x << " " << q.y;
            } else {
                zaznamy.push_back(t);
            }
        }
        EXPECT_EQ(blizkych > 0, p.blizke);
        ASSERT_EQ(m.size(), zaznamy.size());
        auto porovnej = [&] {
            for (const cad::Point2d& q : p.polohy)
                for (const cad::Point2d& o : {q, cad::Point2d{q.x + tol * 0.6, q.y}, cad::Point2d{q.x, q.y - tol * 0.6},
                                              cad::Point2d{q.x - tol * 1.5, q.y}, cad::Point2d{-q.x, q.y}})
                    ASSERT_EQ(m.Najdi(o), vzor(zaznamy, o)) << o.x << " " << o.y;
        };
        porovnej();
        // The same answers when the look-ups come in the map's order, as a file's points
        // find their records, and against it.
        std::vector<cad::Point2d> poradi = p.polohy;
        std::sort(poradi.begin(), poradi.end(), PorovnaniPolohy());
        for (const cad::Point2d& q : poradi)
            ASSERT_EQ(m.Najdi(q), vzor(zaznamy, q)) << q.x << " " << q.y;
        for (auto q = poradi.rbegin(); q != poradi.rend(); ++q)
            ASSERT_EQ(m.Najdi(*q), vzor(zaznamy, *q)) << q->x << " " << q->y;
        // Every third record goes; its position is then found near or not at all.
        for (std::size_t i = 0; i < zaznamy.size(); i += 3) {
            EXPECT_TRUE(m.Smaz(zaznamy[i]));
            zaznamy[i] = nullptr;
        }
        zaznamy.erase(std::remove(zaznamy.begin(), zaznamy.end(), nullptr), zaznamy.end());
        ASSERT_EQ(m.size(), zaznamy.size());
        porovnej();
        m.Vymaz();
        zaznamy.clear();
        porovnej();
        // After emptying, the map takes records again from the start.
        CVyxTer* znovu = vloz(m, p.polohy.front().x, p.polohy.front().y);
        EXPECT_EQ(m.Najdi(p.polohy.front()), znovu);
    }
}

// Records read from a file come in pieces of the archive's buffer: a record cut by the end
// of a piece is read as whole as the others, the old user flag 3 becoming 4 in each.
TEST(TerrainRecord, RecordsAcrossTheFilesPiecesReadWhole)
{
    const std::filesystem::path soubor = std::filesystem::temp_directory_path() / "vyx-tereny-kusy.bin";
    constexpr int pocet = 3000;
    auto vyska = [](int i, int v) { return 180.0 + i * 0.25 + v; };
    {
        os::Archive ar(soubor, os::Archive::Mode::Store);
        for (int i = 0; i < pocet; ++i) {
            const uint8_t p = uint8_t(i % 5);
            ar.writeBytes(zaznam(-745000.0 + 12.5 * i, -1045000.0 - i, 4,
                                 {{vyska(i, 0), p}, {vyska(i, 1), 3}, {vyska(i, 2), 0}, {vyska(i, 3), 6}})
                              .str());
        }
        ar.close();
    }
    ASSERT_GT(std::filesystem::file_size(soubor), 2 * os::Archive::BufferSize);
    os::Archive ar(soubor, os::Archive::Mode::Load);
    for (int i = 0; i < pocet; ++i) {
        SCOPED_TRACE(i);
        CVyxTer t;
        t.Serialize(ar);
        ASSERT_EQ(t.GetPoloha().x, -745000.0 + 12.5 * i);
        ASSERT_EQ(t.GetPoloha().y, -1045000.0 - i);
        const int32_t p = i % 5 == 3 ? TER_UZIVATEL : i % 5;
        const int32_t priznaky[] = {p, TER_UZIVATEL, 0, 6};
        for (int v = 0; v < 4; ++v) {
            ASSERT_EQ(t.GetVyska(v), vyska(i, v));
            ASSERT_EQ(t.GetPriznak(v), priznaky[v]);
        }
    }
    EXPECT_EQ(ar.position(), std::filesystem::file_size(soubor));
    std::filesystem::remove(soubor);
}
