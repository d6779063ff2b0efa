// Memory for the model's small objects that a project makes and frees by the ten thousand
// (break points, sections, manholes): each size class takes its places from shared blocks
// of many objects, and a freed place is kept for the next object of that size. Opening a
// project then costs no allocation per object, and closing one no free per object. The
// blocks are never given back; each object is still made and deleted on its own, so
// ownership and addresses are as with plain new and delete.
//
// The blocks are cut one after another from large regions that the system may back with
// huge pages: a project's objects then lie in a few pages of the address translation cache
// instead of thousands, which both the open and the delete of a project walk through.
//
// A sanitizer build gives each object its own allocation, so that a use after free is
// still caught.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VYX_MODEL_BEZ_BLOKU 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYX_MODEL_BEZ_BLOKU 1
#endif
#endif

// A block of the given size for the places of one size class, aligned to a cache line;
// never given back. From the regions above, or from the plain operator new when the
// system refuses a region or the block is too large for one.
void* DejBlokPameti(std::size_t bajtu);

template <std::size_t Velikost, std::size_t Zarovnani>
class PametBloku {
    static_assert(Zarovnani <= alignof(std::max_align_t), "blocks come from the plain operator new");

public:
    static void* dej()
    {
#ifndef VYX_MODEL_BEZ_BLOKU
        if (!t_pVolne)
            pridejBlok();
        Volny* v = t_pVolne;
        t_pVolne = v->dalsi;
        return v;
#else
        return ::operator new(Velikost);
#endif
    }

    static void vrat(void* p) noexcept
    {
#ifndef VYX_MODEL_BEZ_BLOKU
        t_pVolne = ::new (p) Volny{t_pVolne};
#else
        ::operator delete(p);
#endif
    }

private:
    struct Volny {
        Volny* dalsi;
    };
    static constexpr std::size_t MISTO = (Velikost + Zarovnani - 1) / Zarovnani * Zarovnani;
    static_assert(MISTO >= sizeof(Volny));
    static constexpr std::size_t V_BLOKU = MISTO >= 4096 ? 16 : 65536 / MISTO;

    // Each thread keeps the places it freed (without a lock); the blocks themselves are
    // listed once for the whole process.
    static inline thread_local Volny* t_pVolne = nullptr;

    static void pridejBlok()
    {
        // Never destroyed: objects of static owners may be freed after them.
        static std::mutex* zamek = new std::mutex;
        static std::vector<void*>* bloky = new std::vector<void*>;
        unsigned char* blok;
        {
            std::lock_guard<std::mutex> z(*zamek);
            blok = static_cast<unsigned char*>(DejBlokPameti(V_BLOKU * MISTO));
            bloky->push_back(blok);
        }
        for (std::size_t i = V_BLOKU; i-- > 0;)
            t_pVolne = ::new (blok + i * MISTO) Volny{t_pVolne};
    }
};

// The class's own new and delete: objects of exactly its size come from the blocks, a
// larger derived class takes the plain allocation.
template <class T>
void* DejMistoObjektu(std::size_t velikost)
{
    if (velikost == sizeof(T))
        return PametBloku<sizeof(T), alignof(T)>::dej();
    return ::operator new(velikost);
}

template <class T>
void VratMistoObjektu(void* p, std::size_t velikost) noexcept
{
    if (!p)
        return;
    if (velikost == sizeof(T))
        PametBloku<sizeof(T), alignof(T)>::vrat(p);
    else
        ::operator delete(p);
}
