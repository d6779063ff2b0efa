// The machine as the drawing tests see it installed: the program's install folder holds the
// built support files, the common data folder those of the sources, and the user's layer
// prefix is "XY". Set in the test's private registry.
#pragma once

#include "os/Paths.h"
#include "os/Registry.h"
#include "support/ScopedRegistry.h"

#include <string>
#include "support/BuildPaths.h"

namespace enttest {

inline void nastavInstalovanyStroj(vxtest::ScopedRegistry& registry)
{
    const std::wstring install = os::wideFromPath(os::pathFromUtf8(VX_BINARY_DIR + "/data/"));
    const std::wstring data = os::wideFromPath(os::pathFromUtf8(VX_SOURCE_DIR + "/data/"));
    registry.setMachineValue(L"Software\\Pilverando\\VyxCut\\", L"InstallPath", os::RegValue::string(install));
    registry.setMachineValue(L"Software\\Pilverando\\", L"CommonDataPath", os::RegValue::string(data));
    os::Registry::setValue(os::Hive::CurrentUser, L"Software\\Pilverando\\Common", L"PREDPONA",
                           os::RegValue::string(L"XY"));
}

} // namespace enttest
