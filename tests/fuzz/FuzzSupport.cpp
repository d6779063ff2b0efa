#include "FuzzSupport.h"

#include "os/Registry.h"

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
    if (!registryFolder().empty())
        return;
    // Memory-backed when the machine has it: targets run many thousands of times.
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().native();
    pattern += "/vyxfuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
        fault("no temporary folder for the registry");
    registryFolder() = pattern;
    std::atexit(removeRegistryFolder);
    os::Registry::useFolder(registryFolder());
}

} // namespace vxfuzz
