// The save-index map of the project file: the same answers and the same index order as a
// sorted map, for the indices a save hands out and for the ones only a damaged or
// hand-made file holds.
#include "_Cut/MapaBodu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

CVyxBod* bod(std::uintptr_t n) { return reinterpret_cast<CVyxBod*>(n * 16); }

// Every answer of the map under test against a std::map that went through the same steps.
void porovnej(const MapaBodu& mapa, const std::map<int32_t, CVyxBod*>& vzor)
{
    std::vector<std::pair<int32_t, CVyxBod*>> obsah;
    for (const auto& [index, b] : mapa)
        obsah.emplace_back(index, b);
    const std::vector<std::pair<int32_t, CVyxBod*>> ocekavany(vzor.begin(), vzor.end());
    EXPECT_EQ(obsah, ocekavany);
    EXPECT_EQ(mapa.size(), vzor.size());
    EXPECT_EQ(mapa.empty(), vzor.empty());
    for (const auto& [index, b] : vzor) {
        EXPECT_EQ(mapa.najdi(index), b);
        EXPECT_EQ(mapa.at(index), b);
        EXPECT_EQ(mapa.count(index), 1u);
        ASSERT_NE(mapa.find(index), mapa.end());
        EXPECT_EQ(mapa.find(index)->first, index);
    }
}

TEST(MapaBoduTest, AnswersAsASortedMap)
{
    struct Pripad {
        const char* nazev;
        std::vector<int32_t> indexy;
    };
    const Pripad pripady[] = {
        {"as a save numbers them", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"listed backwards", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"gaps and zero", {0, 7, 2, 30, 4}},
        {"negative and far beyond the run", {5, -3, 2147483647, 1, -2147483647 - 1, 2000000, 6, 3}},
        {"a far index first, then the run reaches it", {3000, 1, 2, 2999, 1500, 4000}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        MapaBodu mapa;
        std::map<int32_t, CVyxBod*> vzor;
        std::uintptr_t n = 1;
        for (int32_t index : p.indexy) {
            const bool pridan = mapa.emplace(index, bod(n)).second;
            EXPECT_EQ(pridan, vzor.emplace(index, bod(n)).second);
            ++n;
        }
        porovnej(mapa, vzor);
        // A second entry under a taken index is refused and keeps the first.
        EXPECT_FALSE(mapa.emplace(p.indexy.front(), bod(999)).second);
        EXPECT_EQ(mapa.najdi(p.indexy.front()), vzor.at(p.indexy.front()));
        EXPECT_EQ(mapa.count(12345), vzor.count(12345));
        EXPECT_EQ(mapa.find(-77), mapa.end());
        EXPECT_THROW(mapa.at(-77), std::out_of_range);
    }
}

TEST(MapaBoduTest, RandomStepsAgreeWithASortedMap)
{
    std::mt19937 nahoda(7);
    MapaBodu mapa;
    std::map<int32_t, CVyxBod*> vzor;
    std::uniform_int_distribution<int> krok(0, 9);
    std::uniform_int_distribution<int32_t> blizko(-20, 3000);
    std::uniform_int_distribution<int32_t> daleko(-2147483647, 2147483647);
    for (int i = 0; i < 20000; ++i) {
        const int k = krok(nahoda);
        const int32_t index = k == 0 ? daleko(nahoda) : blizko(nahoda);
        if (k <= 5) {
            mapa[index] = bod(std::uintptr_t(i + 1));
            vzor[index] = bod(std::uintptr_t(i + 1));
        } else if (k <= 7) {
            EXPECT_EQ(mapa.erase(index), vzor.erase(index));
        } else {
            EXPECT_EQ(mapa.najdi(index), vzor.count(index) ? vzor.at(index) : nullptr);
        }
    }
    porovnej(mapa, vzor);
    // Erasing while walking, as the reader drops the points nobody took.
    for (auto it = mapa.begin(); it != mapa.end();)
        it = it->first % 3 == 0 ? mapa.erase(it) : std::next(it);
    std::erase_if(vzor, [](const auto& polozka) { return polozka.first % 3 == 0; });
    porovnej(mapa, vzor);
    mapa.clear();
    EXPECT_TRUE(mapa.empty());
    EXPECT_EQ(mapa.begin(), mapa.end());
}

} // namespace
