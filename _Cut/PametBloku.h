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

#include <atomic>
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

// A block of the given size for the places of one size class; never given back. From the
// regions above, aligned to a cache line, or from the plain operator new when the system
// refuses a region or the block is too large for one.
void* DejBlokPameti(std::size_t bajtu);

template <std::size_t Velikost, std::size_t Zarovnani>
class PametBloku {
    static_assert(Zarovnani <= alignof(std::max_align_t), "blocks come from the plain operator new");

public:
    static void* dej()
    {
#ifndef VYX_MODEL_BEZ_BLOKU
        if (!t_bZnamy)
            poznejVlakno();
        ++t_nZivych;
        if (Volny* v = t_pVolne) {
            t_pVolne = v->dalsi;
            return v;
        }
        if (t_pDalsi == t_pKonec)
            dalsiBlok();
        void* p = t_pDalsi;
        t_pDalsi += MISTO;
        return p;
#else
        return ::operator new(Velikost);
#endif
    }

    static void vrat(void* p) noexcept
    {
#ifndef VYX_MODEL_BEZ_BLOKU
        if (!t_bZnamy)
            poznejVlakno();
        t_pVolne = ::new (p) Volny{t_pVolne};
        if (--t_nZivych == 0 && s_nVlaken.load(std::memory_order_relaxed) == 1)
            odZacatku();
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
    static constexpr std::size_t ZADNY = ~std::size_t(0);

    // Each thread keeps the places it freed (without a lock) and hands out the untouched
    // rest of its current block one after another; the blocks themselves are listed once
    // for the whole process.
    static inline thread_local Volny* t_pVolne = nullptr;
    static inline thread_local unsigned char* t_pDalsi = nullptr;
    static inline thread_local unsigned char* t_pKonec = nullptr;
    static inline thread_local std::size_t t_nBlok = ZADNY;
    // Places this thread handed out less those it took back.
    static inline thread_local std::ptrdiff_t t_nZivych = 0;
    static inline thread_local bool t_bZnamy = false;
    // Threads that ever handed out or took back a place of this size.
    static inline std::atomic<int> s_nVlaken{0};

    struct Bloky {
        std::mutex zamek;
        std::vector<unsigned char*> bloky;
    };
    static Bloky& bloky()
    {
        // Never destroyed: objects of static owners may be freed after them.
        static Bloky* b = new Bloky;
        return *b;
    }

    static void poznejVlakno() noexcept
    {
        t_bZnamy = true;
        s_nVlaken.fetch_add(1, std::memory_order_relaxed);
    }

    // Every place this thread handed out came back, and no other thread ever took or
    // returned one: every place of every block is free. The places are handed out again
    // from the first block on, in the order of their addresses (a project read next then
    // lies in memory as it is read), and the list of freed places is forgotten.
    static void odZacatku() noexcept
    {
        t_pVolne = nullptr;
        t_pDalsi = t_pKonec = nullptr;
        t_nBlok = ZADNY;
    }

    // The next block to hand out from: the next listed one while this thread is the only
    // one ever to use this size (all listed blocks are then its own and free past its
    // current one), else a new one.
    static void dalsiBlok()
    {
        Bloky& b = bloky();
        std::lock_guard<std::mutex> z(b.zamek);
        const std::size_t dalsi = t_nBlok + 1;   // the first one after a new start
        if (s_nVlaken.load(std::memory_order_relaxed) == 1 && dalsi < b.bloky.size()) {
            t_nBlok = dalsi;
        } else {
            b.bloky.push_back(static_cast<unsigned char*>(DejBlokPameti(V_BLOKU * MISTO)));
            t_nBlok = b.bloky.size() - 1;
        }
        t_pDalsi = b.bloky[t_nBlok];
        t_pKonec = t_pDalsi + V_BLOKU * MISTO;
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
