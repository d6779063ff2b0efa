/*
 * Sets up the shared state that the tests of the standard run in, and gives them short helpers to
 * fill the current drawing and look into it. The constructor writes the registry paths first and
 * calls NaplnStandardy last, while the destructor withdraws what was registered outside the
 * fixture. Helpers that add something open a table or block for writing, hand over the new object
 * and close both again, so the next open meets nothing left open. Helpers that look something up
 * use peek, which needs no matching close.
 */
#include "StandardFixture.h"

#include "_Spolecny/CVyxRegistry.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "os/Paths.h"
#include "support/MemoryHost.h"
#include "support/RunCommand.h"

#include <array>
#include <cstdio>
#include <sstream>
#include "support/BuildPaths.h"

namespace stdtest {

StandardTest::StandardTest() : host(vxtest::memoryHostOptions())
{
    const std::wstring data = os::wideFromPath(os::pathFromUtf8(VX_SOURCE_DIR + "/data/"));
    registry.setMachineValue(L"Software\\Pilverando\\", L"CommonDataPath", os::RegValue::string(data));
    registry.setMachineValue(L"Software\\Pilverando\\VyxCut\\", L"InstallPath", os::RegValue::string(data));
    // The registered object is a member of this fixture, so the pointer is good only until the
    // destructor replaces it with null.
    NastavAktivniPredpony(&predpony);
    NaplnStandardy();
}

StandardTest::~StandardTest()
{
    // The destructor body runs before the members are destroyed, so the pointer is withdrawn while
    // predpony still exists.
    NastavAktivniPredpony(nullptr);
    NastavSpousteniDialoguPredpony({});
}

cad::ObjectId StandardTest::addLayer(const std::wstring& name, bool locked, bool dependent)
{
    cad::SymbolTable* t = nullptr;
    EXPECT_EQ(db().open(db().layerTable(), cad::OpenMode::Write, t), cad::Status::Success);
    auto rec = std::make_unique<cad::LayerRecord>(name);
    // The table owns the record after the move, and the flags and close still need a pointer to
    // it.
    cad::LayerRecord* p = rec.get();
    cad::ObjectId id;
    EXPECT_EQ(t->add(std::move(rec), &id), cad::Status::Success);
    p->setLocked(locked);
    p->setDependent(dependent);
    p->close();
    t->close();
    return id;
}

cad::ObjectId StandardTest::addLine(cad::ObjectId layer, cad::ObjectId block)
{
    // A null id, the default argument, means model space.
    if (block.isNull())
        block = db().modelSpace();
    cad::BlockTableRecord* b = nullptr;
    EXPECT_EQ(db().open(block, cad::OpenMode::Write, b), cad::Status::Success);
    auto line = std::make_unique<cad::Line>();
    line->setEndPoint(cad::Point3d(10, 5, 0));
    line->setLayer(layer);
    cad::Line* p = line.get();
    cad::ObjectId id;
    EXPECT_EQ(b->appendEntity(std::move(line), &id), cad::Status::Success);
    p->close();
    b->close();
    return id;
}

cad::ObjectId StandardTest::addText()
{
    cad::BlockTableRecord* b = nullptr;
    EXPECT_EQ(db().open(db().modelSpace(), cad::OpenMode::Write, b), cad::Status::Success);
    auto text = std::make_unique<cad::Text>(cad::Point3d(1, 2, 0), L"250.00", 2.0);
    cad::Text* p = text.get();
    cad::ObjectId id;
    EXPECT_EQ(b->appendEntity(std::move(text), &id), cad::Status::Success);
    p->close();
    b->close();
    return id;
}

const cad::LayerRecord* StandardTest::layer(const std::wstring& name)
{
    auto* t = static_cast<const cad::SymbolTable*>(db().peek(db().layerTable()));
    // A name that the table lacks ends as a null pointer, which tests compare against.
    return dynamic_cast<const cad::LayerRecord*>(db().peek(t->find(name)));
}

cad::ObjectId StandardTest::layerOf(cad::ObjectId entity)
{
    return static_cast<const cad::Entity*>(db().peek(entity))->layer();
}

std::vector<std::wstring> StandardTest::layerNames()
{
    std::vector<std::wstring> names;
    auto* t = static_cast<const cad::SymbolTable*>(db().peek(db().layerTable()));
    for (cad::ObjectId id : t->records())
        names.push_back(static_cast<const cad::LayerRecord*>(db().peek(id))->name());
    return names;
}

std::vector<std::string> StandardTest::ezdxf(const std::filesystem::path& file)
{
    EXPECT_EQ(cad::writeDrawing(db(), file), cad::Status::Success);
    // Kept as an artefact for a look with other readers.
    std::error_code ec;
    const std::filesystem::path artefakty = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "standard";
    std::filesystem::create_directories(artefakty, ec);
    // The error code overloads do not throw, so a copy that cannot be kept does not fail the test.
    std::filesystem::copy_file(file, artefakty / file.filename(), std::filesystem::copy_options::overwrite_existing, ec);
    // Error output is merged in, so a Python traceback shows up among the returned lines.
    const std::string cmd = std::string("/usr/bin/python3 ") + VX_EZDXF_STANDARD + " '" + os::utf8FromPath(file) + "' 2>&1";
    std::vector<std::string> lines;
    std::istringstream in(vxtest::runCapturing(cmd).output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace stdtest
