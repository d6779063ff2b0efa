#include "_Cut/CVyxBaseClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <random>
#include <vector>

namespace {
int sign(int v) { return (v > 0) - (v < 0); }
}

TEST(NameOrder, NaturalCzechCaseInsensitive)
{
    struct Case { const wchar_t* a; const wchar_t* b; int expected; };
    const Case cases[] = {
        {L"", L"", 0},
        {L"", L"a", -1},
        {L"A2", L"A10", -1},
        {L"A10", L"A9", 1},
        {L"A01", L"A1", 0},
        {L"x1y", L"x01Y", 0},
        {L"abc", L"ABC", 0},
        {L"Trasa", L"Trasa 1", -1},
        {L"Stoka 10", L"Stoka 10a", -1},
        {L"hrad", L"chata", -1},        // "ch" sorts after "h"
        {L"cesta", L"čára", -1},        // "č" after "c"
        {L"Řad 2", L"řad 10", -1},
        {L"a10", L"A9", 1},             // a case difference keeps the numeric order
        {L"á10", L"a9", 1},             // and so does a diacritic
        {L"Řad 2", L"Řád 10", -1},
        {L"R99999999999", L"R2147483647", 0},  // digit runs saturate
        {L"Ša2", L"Ša10", -1},
        {L"ša10", L"Ša9", 1},
        {L"Sa10", L"Ša2", -1},          // "š" after "s" before any number
        {L"Chodník 2", L"Hráz 10", 1},  // "ch" after "h" also at the start
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(PorovnejNazvy(c.a, c.b)), c.expected) << c.a << L" / " << c.b;
        EXPECT_EQ(sign(PorovnejNazvy(c.b, c.a)), -c.expected) << c.b << L" / " << c.a;
    }
}

TEST(NameOrder, ListIsAlreadySorted)
{
    std::vector<std::wstring> names = {L"Stoka 1", L"Stoka 2", L"Stoka 10", L"Stoka 10a", L"Stoka 11"};
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), MensiNazev()));
}

// Every triple of a mixed set must be transitive and the equivalence consistent, or maps
// keyed by the order misbehave.
TEST(NameOrder, IsAStrictWeakOrder)
{
    const std::vector<std::wstring> names = {
        L"", L"a", L"A", L"a9", L"A9", L"a10", L"A10", L"a01", L"A 1", L"a-1", L"ab", L"aB1",
        L"ch", L"h", L"c", L"č", L"Trasa", L"Trasa 1", L"trasa 02", L"Trasa 10", L"x1y", L"X01Y",
        L"Stoka 10a", L"stoka 10A", L"Řad", L"Rad", L"1", L"01", L"10", L"9", L"Z99999999999",
        L"á10", L"á9", L"Á10", L"A1", L"a1"};
    // Triples of each kind the rules speak of, so that no rule holds only for want of a case.
    int mensiMensi = 0, rovneRovne = 0, rovneMensi = 0;
    for (const auto& a : names)
        for (const auto& b : names)
            for (const auto& c : names) {
                int ab = sign(PorovnejNazvy(a, b)), bc = sign(PorovnejNazvy(b, c)), ac = sign(PorovnejNazvy(a, c));
                EXPECT_FALSE(ab < 0 && bc < 0 && ac >= 0) << a << L" < " << b << L" < " << c;
                EXPECT_FALSE(ab == 0 && bc == 0 && ac != 0) << a << L" = " << b << L" = " << c;
                EXPECT_FALSE(ab == 0 && bc < 0 && ac >= 0) << a << L" = " << b << L" < " << c;
                mensiMensi += ab < 0 && bc < 0;
                rovneRovne += ab == 0 && bc == 0 && a != b && b != c && a != c;
                rovneMensi += ab == 0 && bc < 0 && a != b;
            }
    EXPECT_GT(mensiMensi, 0);
    EXPECT_GT(rovneRovne, 0);
    EXPECT_GT(rovneMensi, 0);
}

TEST(NameOrder, MapFindsEveryKeyWhateverTheInsertionOrder)
{
    std::vector<std::wstring> names = {L"A9", L"a10", L"A10b", L"Stoka 2", L"stoka 11", L"Řad 1", L"řad 01a", L"x"};
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(names.begin(), names.end(), rng);
        MapaPodleNazvu<int> map;
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_TRUE(map.emplace(&names[i], static_cast<int>(i)).second);
        const std::wstring r01 = L"a09";
        EXPECT_NE(map.find(&r01), map.end());   // equal to A9
        for (const auto& n : names) {
            std::wstring upper = n;
            for (auto& ch : upper) ch = static_cast<wchar_t>(std::towupper(ch));
            EXPECT_NE(map.find(&upper), map.end()) << upper;
        }
    }
}
