// One run of the catalogue editor program in a world of its own: a private registry whose
// machine hive names an install folder (with a small standard catalogue) and a data
// folder, a scripted user, and the shared code put back to VyxCut's build afterwards.
#pragma once

#include "Vuvuvadaz/CProjMfcApp.h"

#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"
#include "_Spolecny/FormatVyjimky.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"

#include "os/Paths.h"
#include "os/Text.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"
#include "ui/ModalDriver.h"
#include "ui/Prompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vuvtest {

namespace fs = std::filesystem;

// Materials of a catalogue file by name, each with its maker.
using Obsah = std::map<std::wstring, std::wstring>;

class VuvuvadazTest : public ::testing::Test {
protected:
    VuvuvadazTest()
    {
        registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonInstallPath", os::RegValue::string(os::wideFromPath(instalace)));
        registr.setMachineValue(REG_KLIC_PILVERANDO, L"CommonDataPath", os::RegValue::string(os::wideFromPath(data)));
        fs::create_directories(instalace / "Vuvuvadaz");
        fs::create_directories(data);
        zapis(standardni(), {{L"PVC KG SN8", {13, 16, 18}}, {L"PE 100 SDR11", {10, 12}}});
    }
    ~VuvuvadazTest() override
    {
        ui::setModalDriver({});
        CVxAcDialog::NastavVariantu(VariantaZakladu::VyxCut);
        NastavTitulekKatalogu(L"VyxCut pro BricsCad");
        NastavFormatVyjimky(FormatVyjimky::VyxCut);
        if (HasFailure())
            for (const ui::Question& q : uzivatel.asked())
                ADD_FAILURE() << "asked: " << q.describe();
    }

    fs::path standardni() const { return instalace / "Vuvuvadaz" / "Potrubi_std_2026.vxp"; }
    fs::path uzivatelsky() const { return data / "Vuvuvadaz" / "Potrubi_2026.vxp"; }

    // A catalogue file of materials with profiles at the given DN indices.
    static void zapis(const fs::path& soubor, std::initializer_list<std::pair<const wchar_t*, std::initializer_list<int32_t>>> materialy)
    {
        CVyxSezMaterialu s;
        for (const auto& [nazev, dn] : materialy) {
            CVyxMaterial* m = nullptr;
            s.PridejMaterial(nazev, m);
            // Values the editor accepts when the material is saved again.
            SMaterialData d = m->DejStrukturu();
            d.m_dDrsnost = 0.1;
            d.m_iPN = 1;
            d.m_iSDR = 4;
            m->NastavZeStruktury(d);
            for (int32_t i : dn) {
                CVyxProfil* p = nullptr;
                m->PridejProfil(i, &p);
                p->NastavStenu(3.0f);
            }
        }
        fs::create_directories(soubor.parent_path());
        s.ZapisSoubor(soubor);
    }

    // Any bytes as a file, its folder created.
    static void zapisBajty(const fs::path& soubor, const std::string& bajty)
    {
        fs::create_directories(soubor.parent_path());
        vxtest::writeFile(soubor, bajty);
    }

    // What a catalogue file holds, read back by the catalogue code.
    static Obsah obsah(const fs::path& soubor)
    {
        CVyxSezMaterialu s;
        s.CtiSoubor(soubor);
        return obsah(s);
    }
    static Obsah obsah(const CVyxSezMaterialu& s)
    {
        Obsah o;
        for (const auto& [nazev, m] : s.GetMaterialy())
            o[std::wstring(nazev)] = m->GetVyrobce();
        return o;
    }

    // Runs the program once; the editor is the given function, else the real one.
    int spust(CProjMfcApp::SpousteniEditoru editor = {})
    {
        CProjMfcApp app(std::move(editor));
        EXPECT_FALSE(app.InitInstance());
        return app.VysledekEditoru();
    }

    // Texts of every box asked so far: title | instruction | text.
    std::vector<std::wstring> boxy() const
    {
        std::vector<std::wstring> t;
        for (const ui::Question& q : uzivatel.asked())
            t.push_back(q.title + L"|" + q.instruction + L"|" + q.text);
        return t;
    }

    vxtest::ScopedRegistry registr;
    vxtest::TempDir slozka;
    fs::path instalace = slozka / "install";
    fs::path data = slozka / "data";
    // Every box must be scripted; one that is not fails the test and is closed.
    ui::ScriptedPrompter uzivatel{[](const ui::Question& q) {
        ADD_FAILURE() << "unscripted: " << q.describe();
        ui::Answer a;
        a.button = q.buttons.empty() ? ui::IdOk : q.buttons.back().id;
        return a;
    }};
};

} // namespace vuvtest
