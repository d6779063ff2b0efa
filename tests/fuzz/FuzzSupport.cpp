#include "FuzzSupport.h"

#include "os/Paths.h"
#include "os/Registry.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace vxfuzz {

namespace {

std::filesystem::path& registryFolder()
{
    static std::filesystem::path folder;
    return folder;
}

void removeRegistryFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(registryFolder(), ec);
}

} // namespace

void privateRegistry()
{
    // A folder given by the runner (tools/fuzz.sh, CTest) serves every process of a run;
    // processes that crash or are stopped by libFuzzer leave no folder of their own.
    if (const char* given = std::getenv("VYX_REGISTRY"); given && *given)
        return;
    if (!registryFolder().empty())
        return;
    // Memory-backed when the machine has it: targets run many thousands of times.
    std::string pattern =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : os::utf8FromPath(std::filesystem::temp_directory_path());
    pattern += "/vyxfuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
        fault("no temporary folder for the registry");
    registryFolder() = os::pathFromUtf8(pattern);
    std::atexit(removeRegistryFolder);
    os::Registry::useFolder(registryFolder());
}

} // namespace vxfuzz
