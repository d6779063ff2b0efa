// A fresh world for the profile initialiser: a private registry with the install paths, a
// host whose settings live in memory, a scripted prompter, and the folders of the set-up.
#pragma once

#include "QtTestApp.h"

#include "VyxInit/NastaveniProfilu.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/FormatVyjimky.h"

#include "host/Host.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "os/Registry.h"
#include "support/MemoryHost.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"
#include "ui/Prompter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace inittest {

class InitTest : public ::testing::Test {
public:
    // The error text format is switched before any test body runs, so the exceptions a test
    // catches carry the ", \n" before the path that its checks look for.
    InitTest() : host(vxtest::memoryHostOptions()), prompter(vxtest::failOnUnscripted())
    {
        NastavFormatVyjimky(FormatVyjimky::VyxCInit);
        menuFolder = os::wideFromPath(data.path()) + L"/VyxCut/MENU";
        std::filesystem::create_directories(os::pathFromWide(menuFolder));
        vxtest::writeFile(os::pathFromWide(menuFolder + L"/VyxCut.mns"), "***MENUGROUP=VYXCUT\n");
        // Stored with a trailing slash, while the product constant has none; the expected support
        // paths therefore hold only if the set-up strips it. CommonInstallPath below is stored
        // without one, so both forms are covered.
        registry.setMachineValue(REG_KLIC_VYXCUT, L"InstallPath", os::RegValue::string(L"/opt/vyx/"));
        registry.setMachineValue(REG_KLIC_VYXCUT, L"DataPath",
                                 os::RegValue::string(os::wideFromPath(data.path()) + L"/VyxCut/"));
        registry.setMachineValue(REG_KLIC_PILVERANDO, L"CommonInstallPath", os::RegValue::string(L"/opt/pilverando"));
        registry.setMachineValue(REG_KLIC_PILVERANDO, L"CommonDataPath", os::RegValue::string(L"/srv/pil/"));
    }
    // The format outlives the fixture object, so the destructor puts VyxCut back for tests that
    // run later.
    ~InitTest() override { NastavFormatVyjimky(FormatVyjimky::VyxCut); }

    host::Settings& settings() { return host.settings(); }
    std::wstring supportPath() { return settings().environment(L"ACAD").value_or(L"<none>"); }
    // Reading consumes the text: a second call returns just what was printed since the first.
    std::wstring output() { return host.commandLine().takeNew(); }

    // The folders as the set-up builds them.
    const std::wstring product = L"/opt/vyx", bloky = L"/opt/vyx/BLOKY", common = L"/opt/pilverando",
                       lin = L"/srv/pil/LIN", pat = L"/srv/pil/PAT", pgp = L"/srv/pil/PGP", dwt = L"/srv/pil/DWT";
    // Filled in the constructor body because it lies below the temporary data folder; it has no
    // trailing slash.
    std::wstring menuFolder;

    vxtest::ScopedRegistry registry;
    vxtest::TempDir data;
    host::Host host;
    ui::ScriptedPrompter prompter;
};

} // namespace inittest
