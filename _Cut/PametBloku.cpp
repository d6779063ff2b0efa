#include "_Cut/PametBloku.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>

namespace {

constexpr std::size_t OBLAST = OBLAST_BLOKU;
constexpr std::size_t RADEK = 64;
static_assert(sizeof(HlavickaOblasti) <= RADEK);

// A region of OBLAST bytes aligned to its size (so that the system can give it a huge
// page), or null when the system refuses.
unsigned char* novaOblast()
{
    const std::size_t rozsah = 2 * OBLAST;
    void* p = ::mmap(nullptr, rozsah, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto zacatek = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t zarovnany = (zacatek + OBLAST - 1) & ~std::uintptr_t(OBLAST - 1);
    if (zarovnany > zacatek)
        ::munmap(p, zarovnany - zacatek);
    if (const std::uintptr_t zbytek = zacatek + rozsah - (zarovnany + OBLAST); zbytek > 0)
        ::munmap(reinterpret_cast<void*>(zarovnany + OBLAST), zbytek);
    ::madvise(reinterpret_cast<void*>(zarovnany), OBLAST, MADV_HUGEPAGE);
    return reinterpret_cast<unsigned char*>(zarovnany);
}

} // namespace

void* DejBlokPameti(std::size_t bajtu)
{
    // One region at a time for every size class; what is left of a region too short for
    // the next block stays unused. Size classes lock their lists each on its own: the
    // region has a lock of its own (never destroyed, as the blocks). Each region starts
    // with its header, which names this copy of the blocks.
    static std::mutex* zamek = new std::mutex;
    static unsigned char* volne = nullptr;
    static std::size_t zbyva = 0;
    bajtu = (bajtu + RADEK - 1) / RADEK * RADEK;
    if (bajtu > OBLAST - RADEK)
        throw std::bad_alloc();
    std::lock_guard<std::mutex> z(*zamek);
    if (bajtu > zbyva) {
        unsigned char* oblast = novaOblast();
        if (!oblast)
            throw std::bad_alloc();
        ::new (oblast) HlavickaOblasti{&g_bBezNovehoStartuBloku};
        volne = oblast + RADEK;
        zbyva = OBLAST - RADEK;
    }
    void* blok = volne;
    volne += bajtu;
    zbyva -= bajtu;
    return blok;
}
