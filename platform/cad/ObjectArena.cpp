#include "cad/ObjectArena.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define VX_ARENA_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ARENA_OFF 1
#endif
#endif

#ifdef VX_ARENA_OFF
constexpr bool kArenaOff = true;
#else
constexpr bool kArenaOff = false;
#endif

namespace cad::detail {

namespace {

constexpr std::size_t kFirstBlock = std::size_t(256) << 10;
constexpr std::size_t kLargestBlock = std::size_t(32) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Every arena's blocks, for the objects' delete to tell arena memory from the heap's.
struct Ranges {
    std::mutex guard;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> blocks;
    std::atomic<std::size_t> count{0};
};
Ranges& ranges()
{
    static Ranges* r = new Ranges;  // lives past every static database
    return *r;
}

thread_local ObjectArena* currentArena = nullptr;

// How far ahead of the objects placed the pages are made ready: two huge pages.
constexpr std::size_t kReadyAhead = 2 * kHugePage;

} // namespace

// The kernel clears a fresh page when it is first written; a large drawing writes hundreds
// of megabytes of them. This thread has the pages just ahead of the objects placed made
// ready (cleared and mapped, their contents untouched), so the reading thread finds them
// so. Whatever it does not get to is made ready on first write, as without it.
class ObjectArena::PageReadier {
public:
    PageReadier() : thread_([this] { run(); }) {}
    ~PageReadier()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        asked_.notify_one();
        thread_.join();
    }
    PageReadier(const PageReadier&) = delete;
    PageReadier& operator=(const PageReadier&) = delete;

    // The pages of [from, to) (from at a page's start) are wanted soon.
    void ask(char* from, char* to)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (from_ == to_ || from != to_)
                from_ = from;  // a range asked for that does not join on replaces the one waiting
            to_ = to;
        }
        asked_.notify_one();
    }
    // Pages of memory beside the arena's, wanted soon too (after the arena's own).
    void askAlso(char* from, char* to)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            others_.emplace_back(from, to);
        }
        asked_.notify_one();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            asked_.wait(lock, [this] { return stop_ || from_ != to_ || !others_.empty(); });
            if (stop_)
                return;
            char* from = from_;
            char* to = to_;
            if (from != to) {
                from_ = to_ = nullptr;
            } else {
                std::tie(from, to) = others_.front();
                others_.pop_front();
            }
            lock.unlock();
#ifdef MADV_POPULATE_WRITE
            madvise(from, std::size_t(to - from), MADV_POPULATE_WRITE);  // a refusal costs only the time
#endif
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable asked_;
    char* from_ = nullptr;
    char* to_ = nullptr;
    std::deque<std::pair<char*, char*>> others_;
    bool stop_ = false;
    std::thread thread_;  // last: it starts once everything it uses is there
};

ObjectArena::ObjectArena() = default;
ObjectArena::~ObjectArena() { release(); }

bool ObjectArena::haveReadier()
{
    if (!readier_) {
        try {
            readier_ = std::make_unique<PageReadier>();
        } catch (const std::system_error&) {
            mayReady_ = false;  // no thread: pages are made ready as they are written
            return false;
        }
    }
    return true;
}

void ObjectArena::readySoon(void* p, std::size_t size)
{
    if (mayReady_ && p && size > 0 && haveReadier())
        readier_->askAlso(static_cast<char*>(p), static_cast<char*>(p) + size);
}

void ObjectArena::readyPagesAhead()
{
    if (!haveReadier())
        return;
    // Blocks start and end at page boundaries; so does every range asked for.
    constexpr std::size_t kPage = 4096;
    char* const target = std::size_t(end_ - next_) > kReadyAhead ? next_ + kReadyAhead : end_;
    if (target <= readyTo_)
        return;
    const std::size_t span = (std::size_t(target - readyTo_) + kPage - 1) & ~(kPage - 1);
    char* const to = std::size_t(end_ - readyTo_) > span ? readyTo_ + span : end_;
    readier_->ask(readyTo_, to);
    readyTo_ = to;
}

void ObjectArena::stopReadying()
{
    readier_.reset();
    mayReady_ = false;
    readyTo_ = end_;
}

void* ObjectArena::allocate(std::size_t n)
{
    n = (n + 7) & ~std::size_t(7);
    if (kArenaOff || n > kLargestBlock / 8)
        return nullptr;
    if (std::size_t(end_ - next_) < n) {
        // Blocks double, so a small drawing takes little; the large ones ask for huge pages.
        std::size_t size = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        if (size >= 2 * kHugePage)
            madvise(p, size, MADV_HUGEPAGE);
        char* base = static_cast<char*>(p);
        blocks_.push_back({base, size});
        {
            Ranges& r = ranges();
            std::lock_guard<std::mutex> lock(r.guard);
            r.blocks.emplace_back(reinterpret_cast<std::uintptr_t>(base), reinterpret_cast<std::uintptr_t>(base) + size);
            r.count.store(r.blocks.size(), std::memory_order_release);
        }
        next_ = base;
        end_ = base + size;
        readyTo_ = base;
    }
    void* p = next_;
    next_ += n;
    // Only in large blocks: a small drawing starts no thread.
    if (mayReady_ && readyTo_ < end_ && next_ + kReadyAhead / 2 > readyTo_ && blocks_.back().size >= 2 * kHugePage)
        readyPagesAhead();
    return p;
}

void ObjectArena::release()
{
    readier_.reset();  // nothing made ready in memory that goes
    if (blocks_.empty())
        return;
    {
        Ranges& r = ranges();
        std::lock_guard<std::mutex> lock(r.guard);
        for (const Block& b : blocks_) {
            const auto begin = reinterpret_cast<std::uintptr_t>(b.base);
            std::erase_if(r.blocks, [begin](const auto& range) { return range.first == begin; });
        }
        r.count.store(r.blocks.size(), std::memory_order_release);
    }
    for (const Block& b : blocks_)
        munmap(b.base, b.size);
    blocks_.clear();
    next_ = end_ = nullptr;
}

bool ObjectArena::owns(const void* p)
{
    Ranges& r = ranges();
    if (r.count.load(std::memory_order_acquire) == 0)
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::lock_guard<std::mutex> lock(r.guard);
    return std::any_of(r.blocks.begin(), r.blocks.end(),
                       [at](const auto& range) { return at >= range.first && at < range.second; });
}

ObjectArena* ObjectArena::current() { return currentArena; }

bool ObjectArena::regionsOn() { return !kArenaOff; }

void* ObjectArena::allocateRegion(std::size_t size)
{
    if (kArenaOff || size == 0 || size % kRegionBytes != 0)
        return nullptr;
    // Mapped with room to spare, then cut to the aligned part.
    const std::size_t span = size + kRegionBytes;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kRegionBytes - 1) & ~std::uintptr_t(kRegionBytes - 1);
    if (aligned > start)
        munmap(p, aligned - start);
    if (const std::uintptr_t tail = start + span - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void ObjectArena::freeRegion(void* p, std::size_t size)
{
    if (p)
        munmap(p, size);
}

ObjectArena::Scope::Scope(ObjectArena* arena) : previous_(currentArena)
{
    currentArena = arena;
    if (arena && !kArenaOff && !arena->mayReady_) {
        arena->mayReady_ = true;
        readying_ = arena;
    }
}

ObjectArena::Scope::~Scope()
{
    currentArena = previous_;
    if (readying_)
        readying_->stopReadying();
}

} // namespace cad::detail
