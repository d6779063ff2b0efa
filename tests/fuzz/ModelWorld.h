// The world the model's fuzz targets read records into: a headless host with its
// settings in memory, a bound project (g_pProject) and a prompter that answers every
// question as a user would (OK or Yes). Each target derives its own world from it.
#pragma once

#include "_Cut/CVyxCut.h"
#include "_Cut/VyxGlobals.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "host/Host.h"
#include "ui/Prompter.h"

#include <memory>

namespace vxfuzz {

struct ModelWorld {
    ModelWorld()
    {
        host::HostOptions o;
        o.settingsStore = std::make_unique<host::MemorySettingsStore>();
        hostitel = std::make_unique<host::Host>(std::move(o));
        projekt = std::make_unique<CVyxCut>();
        g_pProject = projekt.get();
    }
    ModelWorld(const ModelWorld&) = delete;
    ModelWorld& operator=(const ModelWorld&) = delete;

    // A numbered material "Fuzz" (number 7) with profiles of the size numbers 11 and 14,
    // for records that name a material by number.
    void pridejMaterial()
    {
        CVyxMaterial* m = nullptr;
        if (projekt->GetMaterialy().PridejMaterial(L"Fuzz", m)) {
            m->PridejProfil(11);
            m->PridejProfil(14);
            m->SetId(7);
        }
    }

    ui::ScriptedPrompter prompter{[](const ui::Question& q) {
        return ui::Answer{q.buttons.empty() ? ui::IdOk : q.buttons.front().id, false};
    }};
    std::unique_ptr<host::Host> hostitel;
    std::unique_ptr<CVyxCut> projekt;
};

} // namespace vxfuzz
