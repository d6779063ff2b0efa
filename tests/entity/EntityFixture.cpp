/*
 * Builds and takes down the drawing world that an entity test runs in. The constructor fills the
 * private registry, then makes the host, then publishes the settings through g_pSettings; the
 * destructor closes model space while its database still exists and clears that pointer before the
 * settings object goes. Model space is opened on the first call of model(), and the open record is
 * shared until closeModel().
 */
#include "EntityFixture.h"
#include "InstalovanyStroj.h"

#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "os/Registry.h"
#include "support/ExceptionMessage.h"
#include "support/MemoryHost.h"

#include <filesystem>

namespace enttest {

std::string messageOf(const std::function<void()>& f)
{
    return vxtest::messageUpToLine(f);
}

EntityTest::EntityTest()
{
    nastavInstalovanyStroj(registry);
    host = std::make_unique<host::Host>(vxtest::memoryHostOptions());
    settings = std::make_unique<CVyxNastav>();
    g_pSettings = settings.get();
}

EntityTest::~EntityTest()
{
    closeModel();
    g_pSettings = nullptr;
    settings.reset();
    host.reset();
}

cad::BlockTableRecord* EntityTest::model()
{
    if (!model_) {
        EXPECT_EQ(db().open(db().modelSpace(), cad::OpenMode::Write, model_), cad::Status::Success);
    }
    return model_;
}

void EntityTest::closeModel()
{
    if (model_ && model_->isOpen())
        model_->close();
    model_ = nullptr;
}

cad::ObjectId EntityTest::makeBlock(const std::wstring& name, const std::function<void(cad::BlockTableRecord*)>& fill)
{
    cad::SymbolTable* t = nullptr;
    EXPECT_EQ(db().open(db().blockTable(), cad::OpenMode::Write, t), cad::Status::Success);
    auto rec = std::make_unique<cad::BlockTableRecord>(name);
    cad::BlockTableRecord* b = rec.get();
    cad::ObjectId id;
    EXPECT_EQ(t->add(std::move(rec), &id), cad::Status::Success);
    t->close();
    // fill gets the record after add() has taken ownership, still open, so it can append entities;
    // the record is closed right afterwards.
    fill(b);
    b->close();
    return id;
}

cad::ObjectId EntityTest::addLayer(const std::wstring& name, bool locked)
{
    cad::SymbolTable* t = nullptr;
    EXPECT_EQ(db().open(db().layerTable(), cad::OpenMode::Write, t), cad::Status::Success);
    auto rec = std::make_unique<cad::LayerRecord>(name);
    cad::LayerRecord* p = rec.get();
    cad::ObjectId id;
    EXPECT_EQ(t->add(std::move(rec), &id), cad::Status::Success);
    p->setLocked(locked);
    p->close();
    t->close();
    return id;
}

} // namespace enttest
