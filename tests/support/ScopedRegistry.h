// Points the registry at a private temporary folder for the life of one test, and puts
// the previous folder back afterwards. Test hooks (write protection, value failures,
// machine writes) are cleared on both ends.
#pragma once

#include "os/Registry.h"
#include "support/TempDir.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vxtest {

class ScopedRegistry {
public:
    ScopedRegistry();
    ~ScopedRegistry();
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

    const std::filesystem::path& folder() const { return dir_.path(); }
    std::filesystem::path file(os::Hive hive) const;

    // Writes a value into the machine hive, which the system itself may not write.
    void setMachineValue(std::wstring_view key, std::wstring_view name, const os::RegValue& value);

private:
    TempDir dir_;
    std::optional<std::filesystem::path> previous_;
};

} // namespace vxtest
