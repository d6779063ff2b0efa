// Hive files (.reg text): any text is a hive or a damaged hive with a line and a reason;
// a hive is rewritten in a form that reads back to the same text.
#include "FuzzSupport.h"

#include "os/Registry.h"

#include <string>

namespace {

void check(os::Hive hive, std::string_view text)
{
    std::string rewritten, problem;
    if (!os::Registry::parseHiveText(hive, text, rewritten, problem)) {
        // "line: reason", the line counted from 1.
        const std::size_t colon = problem.find(": ");
        if (colon == 0 || colon == std::string::npos || colon + 2 == problem.size() ||
            problem.find_first_not_of("0123456789") != colon || problem[0] == '0')
            vxfuzz::fault("a damaged hive without a line and a reason: " + problem);
        return;
    }
    std::string again;
    if (!os::Registry::parseHiveText(hive, rewritten, again, problem))
        vxfuzz::fault("a rewritten hive does not read back: " + problem);
    if (again != rewritten)
        vxfuzz::fault("a rewritten hive is rewritten differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = vxfuzz::bytes(data, size);
    check(os::Hive::CurrentUser, text);
    check(os::Hive::LocalMachine, text);
    return 0;
}
