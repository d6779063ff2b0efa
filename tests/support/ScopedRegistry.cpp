/*
 * Swaps the registry's folder override for a temporary folder and back. The override is shared by
 * the process, so nested objects must end in reverse order.
 */
#include "support/ScopedRegistry.h"

#include <stdexcept>

namespace vxtest {

ScopedRegistry::ScopedRegistry() : previous_(os::Registry::folderOverride())
{
    os::Registry::clearTestHooks();
    os::Registry::useFolder(dir_.path());
}

ScopedRegistry::~ScopedRegistry()
{
    os::Registry::clearTestHooks();
    // Runs before dir_ is destroyed, so the registry has left the folder when it is deleted.
    os::Registry::useFolder(previous_);
}

std::filesystem::path ScopedRegistry::file(os::Hive hive) const
{
    return os::Registry::hiveFile(hive);
}

void ScopedRegistry::setMachineValue(std::wstring_view key, std::wstring_view name, const os::RegValue& value)
{
    os::Registry::setMachineWritable(true);
    int code = os::Registry::setValue(os::Hive::LocalMachine, key, name, value);
    // Switched off before the code is checked, so the throw below cannot leave machine writes
    // allowed.
    os::Registry::setMachineWritable(false);
    if (code != os::Registry::Ok)
        throw std::runtime_error("cannot write the machine hive: code " + std::to_string(code));
}

} // namespace vxtest
