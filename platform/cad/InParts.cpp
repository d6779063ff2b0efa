/*
 * Picks how many parts a look over many items is split into and runs numbered parts at once, the
 * first on the calling thread.
 */
#include "cad/InParts.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

namespace cad::detail {

unsigned processorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's mask is larger than cpu_set_t; hardware_concurrency may
    // then answer 0, hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

PartsSetting& partsSetting()
{
    static PartsSetting setting;
    return setting;
}

std::size_t partsFor(std::size_t count)
{
    const PartsSetting& s = partsSetting();
    if (count < std::max<std::size_t>(s.fewestItems, 2))
        return 1;
    const std::size_t most = s.mostParts ? s.mostParts : std::min<std::size_t>(processorCount(), 8);
    return std::max<std::size_t>(std::min(most, count), 1);
}

void runParts(std::size_t parts, const std::function<void(std::size_t)>& part)
{
    std::mutex guard;
    std::exception_ptr first;
    auto run = [&](std::size_t k) {
        // An exception leaving a thread's function would end the process, so each is caught here.
        try {
            part(k);
        } catch (...) {
            std::lock_guard<std::mutex> lock(guard);
            if (!first)
                first = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::size_t started = 1;
    for (; started < parts; ++started) {
        try {
            threads.emplace_back(run, started);
        } catch (const std::system_error&) {
            break;
        }
    }
    run(0);
    for (std::size_t k = started; k < parts; ++k)
        run(k);
    // The threads use guard, first and part by reference, so all are joined before rethrowing.
    for (std::thread& t : threads)
        t.join();
    if (first)
        std::rethrow_exception(first);
}

} // namespace cad::detail
