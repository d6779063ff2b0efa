// The one-array hash map: the same answers as std::unordered_map through inserts, look-ups
// and removals, including removals inside runs of colliding keys and across the end of the
// array, and growth while full of entries.
#include "_Spolecny/PlochaMapa.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Every key hashes to one of a few values: long runs of collisions, removed from the middle.
struct SpatnyHash {
    std::size_t operator()(int k) const { return std::size_t(k % 3); }
};

template <class Mapa>
void porovnej(const Mapa& mapa, const std::unordered_map<int, int>& vzor, const std::vector<int>& klice)
{
    EXPECT_EQ(mapa.size(), vzor.size());
    EXPECT_EQ(mapa.empty(), vzor.empty());
    for (int k : klice) {
        const auto it = vzor.find(k);
        const int* v = mapa.najdi(k);
        if (it == vzor.end()) {
            EXPECT_EQ(v, nullptr) << "klic " << k;
        } else {
            ASSERT_NE(v, nullptr) << "klic " << k;
            EXPECT_EQ(*v, it->second) << "klic " << k;
        }
    }
    std::map<int, int> projite;
    mapa.projdi([&projite](int k, int v) { EXPECT_TRUE(projite.emplace(k, v).second); });
    const std::map<int, int> serazeny(vzor.begin(), vzor.end());
    EXPECT_EQ(projite, serazeny);
}

TEST(PlochaMapaTest, StepsAsAnUnorderedMap)
{
    struct Pripad {
        const char* nazev;
        std::vector<int> vloz;
        std::vector<int> odeber;
    };
    const std::vector<Pripad> pripady = {
        {"prazdna", {}, {1}},
        {"jeden klic vlozen dvakrat", {5, 5}, {}},
        {"odebrany neexistujici", {1, 2, 3}, {4, 1, 1}},
        {"vse odebrano", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"rust pres mnoho zdvojeni", {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192}, {16, 96, 0}},
        {"zaporne klice", {-1, -2, -3, -1000000, 7}, {-2}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        PlochaMapa<int, int> mapa;
        std::unordered_map<int, int> vzor;
        std::vector<int> klice;
        for (int k : p.vloz) {
            EXPECT_EQ(mapa.vloz(k, k * 10), vzor.emplace(k, k * 10).second);
            klice.push_back(k);
        }
        for (int k : p.odeber) {
            EXPECT_EQ(mapa.odeber(k), vzor.erase(k) == 1);
            klice.push_back(k);
        }
        porovnej(mapa, vzor, klice);
    }
}

// Random steps over a small key range, so that keys come back after their removal, with a
// good hash and with one that makes every key collide with a third of the others.
template <class Mapa>
void nahodneKroky(unsigned semeno)
{
    std::mt19937 nahoda(semeno);
    std::uniform_int_distribution<int> klic(0, 300), krok(0, 9);
    Mapa mapa;
    std::unordered_map<int, int> vzor;
    std::vector<int> vsechny;
    for (int k = 0; k <= 300; ++k)
        vsechny.push_back(k);
    for (int i = 0; i < 20000; ++i) {
        const int k = klic(nahoda);
        const int co = krok(nahoda);
        if (co < 5) {
            ASSERT_EQ(mapa.vloz(k, i), vzor.emplace(k, i).second) << "krok " << i;
        } else if (co < 9) {
            ASSERT_EQ(mapa.odeber(k), vzor.erase(k) == 1) << "krok " << i;
        } else if (int* v = mapa.najdi(k)) {
            *v = -i;
            vzor.at(k) = -i;
        } else {
            ASSERT_EQ(vzor.count(k), 0u) << "krok " << i;
        }
        if (i % 997 == 0)
            porovnej(mapa, vzor, vsechny);
    }
    porovnej(mapa, vzor, vsechny);
    mapa.clear();
    EXPECT_TRUE(mapa.empty());
    EXPECT_EQ(mapa.najdi(vsechny.front()), nullptr);
    EXPECT_TRUE(mapa.vloz(1, 2));
    EXPECT_EQ(*mapa.najdi(1), 2);
}

TEST(PlochaMapaTest, RandomStepsAsAnUnorderedMap)
{
    nahodneKroky<PlochaMapa<int, int>>(11);
    nahodneKroky<PlochaMapa<int, int, SpatnyHash>>(12);
}

// Pointer keys, as the registers of links use them: addresses a few bytes apart.
TEST(PlochaMapaTest, AddressesOfNeighbouringMembers)
{
    std::vector<void*> pole(5000);
    PlochaMapa<void**, std::size_t> mapa;
    mapa.reserve(100);
    for (std::size_t i = 0; i < pole.size(); ++i)
        ASSERT_TRUE(mapa.vloz(&pole[i], i));
    EXPECT_FALSE(mapa.vloz(&pole[17], 0));
    for (std::size_t i = 0; i < pole.size(); i += 2)
        ASSERT_TRUE(mapa.odeber(&pole[i]));
    for (std::size_t i = 0; i < pole.size(); ++i) {
        const std::size_t* v = mapa.najdi(&pole[i]);
        if (i % 2) {
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(*v, i);
        } else {
            EXPECT_EQ(v, nullptr);
        }
    }
    EXPECT_EQ(mapa.size(), pole.size() / 2);
    EXPECT_EQ(mapa.najdi(nullptr), nullptr);
}

} // namespace
