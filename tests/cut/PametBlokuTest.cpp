// The model's shared blocks: places in use never handed out twice, whatever the order of
// frees; once every place came back to the one thread that uses a size, the places start
// again from the first block in address order; a place freed by another thread, or one of
// another copy of the blocks (another module), turns that start off. Each test uses a size
// of its own, so that no other object shares its blocks.
#include "_Cut/PametBloku.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <semaphore>
#include <set>
#include <thread>
#include <vector>

namespace {

template <class P>
std::vector<void*> dej(std::size_t n)
{
    std::vector<void*> mista;
    for (std::size_t i = 0; i < n; ++i)
        mista.push_back(P::dej());
    return mista;
}

// Fills each place with its own number, then checks that no place overwrote another.
template <std::size_t V>
void oznac(const std::vector<void*>& mista)
{
    for (std::size_t i = 0; i < mista.size(); ++i)
        std::memset(mista[i], int(i % 251), V);
}

template <std::size_t V>
void zkontroluj(const std::vector<void*>& mista)
{
    for (std::size_t i = 0; i < mista.size(); ++i) {
        const auto* p = static_cast<const unsigned char*>(mista[i]);
        ASSERT_TRUE(std::all_of(p, p + V, [&](unsigned char c) { return c == i % 251; })) << "place " << i;
    }
}

TEST(PametBlokuTest, PlacesInUseAreNeverHandedOutTwice)
{
    // Several blocks' worth, freed in a shuffled order in rounds, with new places taken
    // between the rounds: the free list, the rest of a block and the start from the first
    // block all take turns.
    constexpr std::size_t V = 1000;
    using P = PametBloku<V, 8>;
    std::mt19937 nahoda(7);
    std::vector<void*> zive = dej<P>(300);
    for (int kolo = 0; kolo < 6; ++kolo) {
        std::shuffle(zive.begin(), zive.end(), nahoda);
        const std::size_t vratit = kolo == 3 ? zive.size() : zive.size() / 2 + std::size_t(kolo) * 17;
        for (std::size_t i = 0; i < vratit; ++i)
            P::vrat(zive[zive.size() - 1 - i]);
        zive.resize(zive.size() - vratit);
        const std::vector<void*> nove = dej<P>(150 + std::size_t(kolo) * 40);
        zive.insert(zive.end(), nove.begin(), nove.end());
        ASSERT_EQ(std::set<void*>(zive.begin(), zive.end()).size(), zive.size()) << "round " << kolo;
        oznac<V>(zive);
        zkontroluj<V>(zive);
    }
    for (void* p : zive)
        P::vrat(p);
}

TEST(PametBlokuTest, AllPlacesBackStartAgainFromTheFirstBlockInAddressOrder)
{
#ifdef VYX_MODEL_BEZ_BLOKU
    GTEST_SKIP() << "each object has its own allocation in this build";
#else
    constexpr std::size_t V = 1016;
    using P = PametBloku<V, 8>;
    std::vector<void*> prvni = dej<P>(200);
    std::vector<void*> zamichane = prvni;
    std::shuffle(zamichane.begin(), zamichane.end(), std::mt19937(3));
    for (void* p : zamichane)
        P::vrat(p);
    // The same places again, in the order of the first run (the blocks' order), not in
    // the reverse order of the frees.
    const std::vector<void*> druhe = dej<P>(200);
    EXPECT_EQ(druhe, prvni);
    for (std::size_t i = 1; i < druhe.size(); ++i) {
        if (druhe[i] > druhe[i - 1]) {
            EXPECT_EQ(static_cast<char*>(druhe[i]) - static_cast<char*>(druhe[i - 1]), std::ptrdiff_t(V));
        }
    }
    // One back and taken again: the freed place first, then the next untouched one.
    P::vrat(druhe[50]);
    EXPECT_EQ(P::dej(), druhe[50]);
    void* dalsi = P::dej();
    EXPECT_EQ(std::count(druhe.begin(), druhe.end(), dalsi), 0);
    P::vrat(dalsi);
    for (void* p : druhe)
        P::vrat(p);
#endif
}

TEST(PametBlokuTest, PlacesFreedAcrossThreadsAreNeverHandedOutTwice)
{
    // This thread frees the other's place and the other frees this one's: each count of its
    // own falls to zero, but a start from the first block would hand out the place the
    // other thread keeps in its list.
    constexpr std::size_t V = 1032;
    using P = PametBloku<V, 8>;
    std::binary_semaphore kDruhemu(0), kPrvnimu(0);
    void* muj = P::dej();
    void* jeho = nullptr;
    void* jehoNovy = nullptr;
    std::thread druhe([&] {
        jeho = P::dej();
        kPrvnimu.release();
        kDruhemu.acquire();
        P::vrat(muj);
        kPrvnimu.release();
        kDruhemu.acquire();
        jehoNovy = P::dej();
        std::memset(jehoNovy, 0x5A, V);
        kPrvnimu.release();
        kDruhemu.acquire();
        P::vrat(jehoNovy);
    });
    kPrvnimu.acquire();
    P::vrat(jeho);
    kDruhemu.release();
    kPrvnimu.acquire();
    void* mujNovy = P::dej();
    std::memset(mujNovy, 0xA5, V);
    kDruhemu.release();
    kPrvnimu.acquire();
    EXPECT_NE(mujNovy, jehoNovy);
    const auto* p = static_cast<const unsigned char*>(mujNovy);
    EXPECT_TRUE(std::all_of(p, p + V, [](unsigned char c) { return c == 0xA5; }));
    kDruhemu.release();
    druhe.join();
    P::vrat(mujNovy);
}

TEST(PametBlokuTest, APlaceOfAnotherCopyOfTheBlocksTurnsTheNewStartOff)
{
    // A module that links the model on its own has its own blocks; one of its places
    // coming back here leaves the counts meaningless, in both copies.
#ifdef VYX_MODEL_BEZ_BLOKU
    GTEST_SKIP() << "each object has its own allocation in this build";
#else
    constexpr std::size_t V = 1080;
    using P = PametBloku<V, 8>;
    const std::vector<void*> nase = dej<P>(100);
    // The other copy's region: its header names that copy's switch.
    void* mapa = ::mmap(nullptr, 2 * OBLAST_BLOKU, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapa, MAP_FAILED);
    const std::uintptr_t zarovnana =
        (reinterpret_cast<std::uintptr_t>(mapa) + OBLAST_BLOKU - 1) & ~std::uintptr_t(OBLAST_BLOKU - 1);
    std::atomic<bool> jejiVypinac{false};
    ::new (reinterpret_cast<void*>(zarovnana)) HlavickaOblasti{&jejiVypinac};
    void* cizi = reinterpret_cast<void*>(zarovnana + 64);
    P::vrat(cizi);
    EXPECT_TRUE(jejiVypinac.load());
    EXPECT_TRUE(g_bBezNovehoStartuBloku.load());
    EXPECT_EQ(P::dej(), cizi);
    // Every own place back: the count says none is out, but no new start follows.
    for (void* p : nase)
        P::vrat(p);
    void* dalsi = P::dej();
    EXPECT_EQ(dalsi, nase.back());
    EXPECT_NE(dalsi, nase.front());
    P::vrat(dalsi);
    // The switch is for good in a program; the other tests of this one expect it off.
    g_bBezNovehoStartuBloku.store(false);
    ::munmap(mapa, 2 * OBLAST_BLOKU);
#endif
}

} // namespace
