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
// Places are handed out in address order from the untouched rest of a block, and once all
// places of a size are back with the only thread that ever used it, from the first block
// again: a project read after the previous one was deleted lies in memory as it is read.
//
// A sanitizer build gives each object its own allocation, so that a use after free is
// still caught.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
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

// A block of the given size (at most a region less a cache line) for the places of one size
// class, aligned to a cache line, from the regions above; never given back. Throws
// std::bad_alloc when the system refuses a region.
void* DejBlokPameti(std::size_t bajtu);

inline constexpr std::size_t OBLAST_BLOKU = std::size_t(2) << 20;

// Each module that links the model has its own copy of the blocks. A place that comes
// back to another copy than its own turns off the new start from the first block in both
// copies for good: each copy's count of places out then means nothing.
inline std::atomic<bool> g_bBezNovehoStartuBloku{false};

// The start of every region: whose copy of the blocks its places belong to.
struct HlavickaOblasti {
    std::atomic<bool>* bezNovehoStartu;
};

inline void OverPuvodMista(void* p) noexcept
{
    const auto* h = reinterpret_cast<const HlavickaOblasti*>(reinterpret_cast<std::uintptr_t>(p) &
                                                             ~std::uintptr_t(OBLAST_BLOKU - 1));
    if (h->bezNovehoStartu != &g_bBezNovehoStartuBloku) [[unlikely]] {
        h->bezNovehoStartu->store(true, std::memory_order_relaxed);
        g_bBezNovehoStartuBloku.store(true, std::memory_order_relaxed);
    }
}

template <std::size_t Velikost, std::size_t Zarovnani>
class PametBloku {
    static_assert(Zarovnani <= alignof(std::max_align_t), "places are aligned no further than plain allocations");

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
        OverPuvodMista(p);
        t_pVolne = ::new (p) Volny{t_pVolne};
        if (--t_nZivych == 0 && jedinyUzivatel())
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
    static_assert(V_BLOKU * MISTO <= OBLAST_BLOKU - 64, "a block fits in a region");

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

    // This thread is the only one ever to hand out or take back places of this size, and
    // every place that came back was one of this copy's.
    static bool jedinyUzivatel() noexcept
    {
        return s_nVlaken.load(std::memory_order_relaxed) == 1 &&
               !g_bBezNovehoStartuBloku.load(std::memory_order_relaxed);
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
        if (jedinyUzivatel() && dalsi < b.bloky.size()) {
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
