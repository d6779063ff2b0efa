// Host options with the host's settings kept in memory, so a test never reads or writes
// the settings of the user's own host.
#pragma once

#include "host/Host.h"

#include <memory>

namespace vxtest {

inline host::HostOptions memoryHostOptions()
{
    host::HostOptions o;
    o.settingsStore = std::make_unique<host::MemorySettingsStore>();
    return o;
}

} // namespace vxtest
