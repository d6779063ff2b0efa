// The world of one test: a private registry whose install path points at the block
// library of the build tree and whose common data path at the linetype files of data/, a
// host with a new drawing, a scripted prompter, the settings object, and helpers that
// open model space for write and peek at objects.
#pragma once

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Spolecny/CVyxEntity.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "host/Host.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"
#include "ui/Prompter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace enttest {

// A point in the plane z = 0.
inline cad::Point3d P(double x, double y) { return {x, y, 0}; }

// The message of what f throws, up to ", Line "; "(nothing thrown)".
std::string messageOf(const std::function<void()>& f);

class EntityTest : public ::testing::Test {
protected:
    EntityTest();
    ~EntityTest() override;

    cad::Database& db() { return host->documents().currentDocument().database(); }
    host::Document& doc() { return host->documents().currentDocument(); }
    std::wstring output() { return host->commandLine().takeNew(); }

    // Model space open for write (closed by the fixture when still open).
    cad::BlockTableRecord* model();
    void closeModel();

    template <class T>
    const T* peek(cad::ObjectId id)
    {
        return dynamic_cast<const T*>(db().peek(id));
    }
    // A block definition made in the drawing with the given entities appended.
    cad::ObjectId makeBlock(const std::wstring& name, const std::function<void(cad::BlockTableRecord*)>& fill);
    cad::ObjectId addLayer(const std::wstring& name, bool locked = false);

    vxtest::ScopedRegistry registry;
    vxtest::TempDir temp;
    std::unique_ptr<host::Host> host;
    ui::ScriptedPrompter prompter;
    std::unique_ptr<CVyxNastav> settings;

private:
    cad::BlockTableRecord* model_ = nullptr;
};

} // namespace enttest
