// A fresh world per test: a private registry with the install paths pointing into data/,
// a host with a new drawing, a scripted prompter that fails on unscripted questions, the
// remembered answers, and a layer-prefix object with the global prefix "VC".
#pragma once

#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/CVyxSet.h"

#include "cad/Database.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"
#include "ui/Prompter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stdtest {

class StandardTest : public ::testing::Test {
protected:
    StandardTest();
    ~StandardTest() override;

    cad::Database& db() { return host.documents().currentDocument().database(); }
    std::wstring output() { return host.commandLine().takeNew(); }

    // Adds a layer (by the exact name) and returns its id.
    cad::ObjectId addLayer(const std::wstring& name, bool locked = false, bool dependent = false);
    // A line on a layer in model space.
    cad::ObjectId addLine(cad::ObjectId layer, cad::ObjectId block = {});
    // A single-line text in model space.
    cad::ObjectId addText();
    const cad::LayerRecord* layer(const std::wstring& name);
    cad::ObjectId layerOf(cad::ObjectId entity);
    std::vector<std::wstring> layerNames();

    // Writes the drawing and runs the ezdxf reader; its output lines.
    std::vector<std::string> ezdxf(const std::filesystem::path& file);

    vxtest::ScopedRegistry registry;
    vxtest::TempDir temp;
    host::Host host;
    ui::ScriptedPrompter prompter;
    CVyxBaseNastav nastaveni;
    CVyxPredpony predpony{L"VC"};
};

} // namespace stdtest
