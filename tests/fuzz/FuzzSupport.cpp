#include "FuzzSupport.h"

#include "os/Paths.h"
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
