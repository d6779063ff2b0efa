// The world of one frame test: a private registry, a fresh host with one new drawing and
// its settings in memory, and the message part of a CVyxException.
#pragma once

#include "cad/Database.h"
#include "host/Host.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "os/Registry.h"
#include "support/ExceptionMessage.h"
#include "support/MemoryHost.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include "support/BuildPaths.h"

namespace frametest {

// The message of what f throws, up to ", Line " for a CVyxException; "(nothing thrown)".
inline std::string messageOf(const std::function<void()>& f)
{
    return vxtest::messageUpToLine(f);
}

// The shared install and data folders of a machine on which the pipe catalogue is
// installed and the user has a catalogue of his own (a copy of the standard one), so that
// creating the project asks nothing.
class CatalogueFolders {
public:
    explicit CatalogueFolders(vxtest::ScopedRegistry& reg)
    {
        namespace fs = std::filesystem;
        const fs::path standard = fs::path(VX_BINARY_DIR) / "data" / "Vuvuvadaz" / "Potrubi_std_2026.vxp";
        fs::create_directories(dir_ / "install" / "Vuvuvadaz");
        fs::create_directories(dir_ / "data" / "Vuvuvadaz");
        fs::copy_file(standard, dir_ / "install" / "Vuvuvadaz" / "Potrubi_std_2026.vxp");
        fs::copy_file(standard, dir_ / "data" / "Vuvuvadaz" / "Potrubi_2026.vxp");
        install = os::wideFromPath(dir_ / "install") + L"/";
        data = os::wideFromPath(dir_ / "data") + L"/";
        reg.setMachineValue(L"Software\\Pilverando", L"CommonInstallPath", os::RegValue::string(install));
        reg.setMachineValue(L"Software\\Pilverando", L"CommonDataPath", os::RegValue::string(data));
    }
    std::wstring install;   // ends with a separator
    std::wstring data;

private:
    vxtest::TempDir dir_;
};

class FrameTest : public ::testing::Test {
protected:
    vxtest::ScopedRegistry reg;
    CatalogueFolders catalogue{reg};
    host::Host host{vxtest::memoryHostOptions()};

    host::Document& doc() { return host.documents().currentDocument(); }

    void user(std::wstring_view key, std::wstring_view name, const os::RegValue& v)
    {
        ASSERT_EQ(os::Registry::setValue(os::Hive::CurrentUser, key, name, v), os::Registry::Ok);
    }
    // The value as stored, or a value of type None when missing.
    os::RegValue userValue(std::wstring_view key, std::wstring_view name)
    {
        os::RegValue v;
        os::Registry::getValue(os::Hive::CurrentUser, key, name, v);
        return v;
    }
};

inline const std::wstring kNastaveni = L"Software\\Pilverando\\VyxCut\\Nastaveni";
inline const std::wstring kDialogy = L"Software\\Pilverando\\VyxCut\\Dialogy";
inline const std::wstring kCommon = L"Software\\Pilverando\\Common";

} // namespace frametest
