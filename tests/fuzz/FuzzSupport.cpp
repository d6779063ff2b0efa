#include "FuzzSupport.h"

#include "os/Archive.h"
#include "os/Paths.h"
#include "os/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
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

void sPlatnymSouctem(std::string& soubor)
{
    constexpr std::string_view znacka = "VyxCRC32";
    if (soubor.size() < znacka.size() + 4 || soubor.compare(soubor.size() - 12, znacka.size(), znacka) != 0)
        return;
    const std::uint32_t soucet = os::crc32(0, std::string_view(soubor).substr(0, soubor.size() - 4));
    for (std::size_t i = 0; i < 4; ++i)
        soubor[soubor.size() - 4 + i] = static_cast<char>((soucet >> (8 * i)) & 0xFF);
}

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
