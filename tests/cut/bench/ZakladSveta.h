// What every model benchmark's world stands on: a private registry, a host with its
// settings in memory, the settings object, and a project bound to g_pProject. The project
// is created and closed without a question to anybody (a missing catalogue, saving); a
// world that builds more holds a prompter of `souhlas` while it builds.
#pragma once

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Spolecny/CVyxBaseNastav.h"

#include "host/Host.h"
#include "support/MemoryHost.h"
#include "support/ScopedRegistry.h"
#include "ui/Prompter.h"

#include <memory>

namespace vxbench {

struct ZakladSveta {
    ZakladSveta()
    {
        pHost = std::make_unique<host::Host>(vxtest::memoryHostOptions());
        ui::ScriptedPrompter tichy(souhlas);
        projekt = std::make_unique<CVyxCut>();
        g_pProject = projekt.get();
    }
    ~ZakladSveta()
    {
        ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
        projekt->ClearModified(0xFFFFFFFF);
        projekt.reset();
        g_pProject = nullptr;
    }
    ZakladSveta(const ZakladSveta&) = delete;
    ZakladSveta& operator=(const ZakladSveta&) = delete;

    static ui::Answer souhlas(const ui::Question&) { return ui::Answer{ui::IdOk, false}; }

    vxtest::ScopedRegistry reg;
    std::unique_ptr<host::Host> pHost;
    CVyxBaseNastav nastaveni;
    std::unique_ptr<CVyxCut> projekt;
};

} // namespace vxbench
