// Memory for the objects a drawing file brings, taken in large blocks: one allocation per
// block rather than per object, and pages the system may back with huge ones. The
// database that reads the file owns the arena; its objects (and only they) come from it
// while its read runs, and the blocks go with the database. Freeing one such object
// leaves its memory to the block. Under AddressSanitizer the arena is off, so every
// object is a heap allocation of its own and a use after free is still caught.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace cad::detail {

class ObjectArena {
public:
    ObjectArena();
    ~ObjectArena();
    ObjectArena(const ObjectArena&) = delete;
    ObjectArena& operator=(const ObjectArena&) = delete;

    // Memory for an object of n bytes (8-byte aligned: no object class asks for more, see
    // CAD_OBJECT_CLASS); null when the arena does not take it (too large, or the arena is
    // off).
    void* allocate(std::size_t n);
    // Gives back every block. Only when no object of the arena lives any more.
    void release();

    // Whether p is memory of some arena (then it is not freed on its own).
    static bool owns(const void* p);

    // Large runs of memory besides the objects' (the slots of a large drawing): size bytes
    // (a multiple of kRegionBytes) aligned to kRegionBytes, which the system may back with
    // huge pages. Off, like the arena, under AddressSanitizer; null when the system refuses.
    static constexpr std::size_t kRegionBytes = std::size_t(2) << 20;
    static bool regionsOn();
    static void* allocateRegion(std::size_t size);
    static void freeRegion(void* p, std::size_t size);
    // The arena new objects of this thread come from (null: the heap).
    static ObjectArena* current();
    // Whether a scope has this arena's pages made ready ahead (a read is under way).
    bool readiesPages() const { return mayReady_; }
    // Memory beside the objects that the read will write soon (the slots' next region): its
    // pages are made ready on the same thread as the arena's, when one runs.
    void readySoon(void* p, std::size_t size);

    // New objects of this thread come from the arena while the scope lasts. Meanwhile the
    // pages just ahead of them in a large block are made ready on another thread.
    class Scope {
    public:
        explicit Scope(ObjectArena* arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ObjectArena* previous_;
        ObjectArena* readying_ = nullptr;
    };

private:
    class PageReadier;
    struct Block {
        char* base;
        std::size_t size;
    };
    // Asks for the pages ahead of next_ once it has come near those asked for before.
    void readyPagesAhead();
    // The thread that readies pages, started the first time; false when none could be.
    bool haveReadier();
    void stopReadying();

    std::vector<Block> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    // While a scope lasts: the pages up to readyTo_ were asked for.
    bool mayReady_ = false;
    char* readyTo_ = nullptr;
    std::unique_ptr<PageReadier> readier_;
};

// Memory of the values an object holds beside itself (a polyline's vertices), from the
// arena of this thread's read where there is one, as the object's own memory: a large
// drawing has many of them, and the heap would fault its pages in one by one.
template <class T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= 8, "the arena gives 8-byte alignment");
        if (ObjectArena* arena = ObjectArena::current(); arena && n <= std::size_t(-1) / sizeof(T))
            if (void* p = arena->allocate(n * sizeof(T)))
                return static_cast<T*>(p);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (!ObjectArena::owns(p))
            std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const ArenaAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace cad::detail
