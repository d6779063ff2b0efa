// Looks over every object of a large drawing (those that end a read) split into parts
// that threads take at once. Each part keeps what it found apart and the caller
// joins the parts in their order, so the outcome is the one a single pass gives; what
// changes the drawing is then done by the caller alone, in that order.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

namespace cad::detail {

// The processors this process may run on (its share of the machine, not the machine).
unsigned processorCount();

// How looks are split (tests split drawings of a few objects, or keep one pass).
struct PartsSetting {
    std::size_t fewestItems = std::size_t(1) << 18;  // fewer: one pass (threads cost more)
    std::size_t mostParts = 0;                       // 0: one a processor, at most 8
};
PartsSetting& partsSetting();

// Into how many parts a look over `count` items is split.
std::size_t partsFor(std::size_t count);

// Items [from, to) of part k of count items in `parts` parts.
inline std::pair<std::size_t, std::size_t> partRange(std::size_t count, std::size_t parts, std::size_t k)
{
    return {count * k / parts, count * (k + 1) / parts};
}

// Runs part(k) for every k in [0, parts): this thread takes part 0, a thread of its own
// each of the others (this thread takes those no thread could be had for). Returns once
// all are done; the first exception of a part is thrown then.
void runParts(std::size_t parts, const std::function<void(std::size_t)>& part);

} // namespace cad::detail
