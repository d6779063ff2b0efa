// The world the model's fuzz targets read records into: a headless host with its
// settings in memory, a bound project (g_pProject) and a prompter that answers every
// question as a user would (OK or Yes). Each target derives its own world from it.
#pragma once

#include "FuzzSupport.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "host/Host.h"
#include "os/Archive.h"
#include "ui/Prompter.h"

#include <memory>
#include <string>
#include <string_view>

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

// Reads the input into a new object, writes it, reads that into another and writes it
// again: the two writes must agree. A read may fail only with an archive error or the
// model's exception with a message; with `sJednoduchou` also with the plain-text error of
// a record from a newer program (the terrain record throws it).
template <class T, class Novy, class Serial>
void kolo(std::string_view vstup, Novy novy, Serial serial, bool sJednoduchou = false)
{
    const auto zapis = [&](T& objekt) {
        os::Archive ar(os::Archive::Mode::Store);
        serial(objekt, ar);
        return ar.memory();
    };
    std::unique_ptr<T> objekt = novy();
    os::Archive ar(os::Archive::Mode::Load, std::string(vstup));
    try {
        serial(*objekt, ar);
    } catch (const os::ArchiveError&) {
        return;
    } catch (const CVyxException& e) {
        if (!*e.what())
            fault("an error without a message");
        return;
    } catch (const CVyxEasyExcept& e) {
        if (!sJednoduchou)
            throw;
        if (!*e.GetText())
            fault("an error without a message");
        return;
    }
    const std::string prvni = zapis(*objekt);
    std::unique_ptr<T> znovu = novy();
    os::Archive in(os::Archive::Mode::Load, prvni);
    serial(*znovu, in);
    if (zapis(*znovu) != prvni)
        fault("a written record does not read back the same");
}

} // namespace vxfuzz
