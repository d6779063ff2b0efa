// Drawings inserted as block definitions, and linetypes loaded from .lin files.
#include "DrawingEdits.h"
#include "DrawingFixture.h"
#include "support/TempDir.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/LinetypeLoading.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"

#include <gtest/gtest.h>
#include "support/BuildPaths.h"

using namespace cad;
using vxtest::addRecord;
using vxtest::append;
using vxtest::findRecord;
using vxtest::get;

namespace {

// A block file as the support files hold them: geometry on its own layer, attribute
// definitions, a nested block, and dynamic properties declared on its model space.
void writeBlockFile(const std::filesystem::path& file)
{
    Database src;
    ObjectId layer = addRecord(src, src.layerTable(), std::make_unique<LayerRecord>(L"Šachty"));
    // The nested definition holds a single circle. The insert test looks it up by this name in the
    // target drawing and counts its one entity, so a change here must be matched there.
    ObjectId nested = addRecord(src, src.blockTable(), std::make_unique<BlockTableRecord>(L"poklop"));
    append(src, nested, std::make_unique<Circle>(Point3d(0, 0, 0), 0.3));
    auto circle = std::make_unique<Circle>(Point3d(0, 0, 0), 1.0);
    circle->setLayer(layer);
    // Append order matters: the insert test expects the circle at index 0 and the reference to the
    // nested block at index 1. The attribute definition that follows makes the count 3.
    append(src, src.modelSpace(), std::move(circle));
    append(src, src.modelSpace(), std::make_unique<BlockReference>(Point3d(0, 0, 0), nested));
    auto def = std::make_unique<AttributeDefinition>();
    def->setTag(L"OZNS");
    def->setTextString(L"Š?");
    append(src, src.modelSpace(), std::move(def));
    BlockTableRecord* ms = nullptr;
    // ASSERT in this void helper returns from the helper only. A test that calls it runs on and
    // would meet the problem when it inserts the file.
    ASSERT_EQ(src.open(src.modelSpace(), OpenMode::Write, ms), Status::Success);
    ms->setDynamicProperties({{L"HLOUBKA", DynamicPropertyType::Real, 1500.0, {}, false}});
    ms->setAnnotative(true);
    ms->close();
    ASSERT_EQ(writeDrawing(src, file), Status::Success);
}

} // namespace

// Inserts the written file into an empty drawing and checks that the model space of the file has
// become the definition, with its flags, its entities and what they refer to.
TEST(InsertBlock, DrawingFileBecomesABlockDefinition)
{
    vxtest::TempDir dir;
    auto file = os::joinPath(dir.path(), std::wstring(L"vyxc_sachta") + kDrawingExtension);
    writeBlockFile(file);

    Database db;
    ObjectId block;
    ASSERT_EQ(insertBlockFromFile(db, L"vyxc_sachta", file, &block), Status::Success);
    auto* rec = get<BlockTableRecord>(db, block);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->name(), L"vyxc_sachta");
    EXPECT_TRUE(rec->isDynamic());
    EXPECT_TRUE(rec->isAnnotative());
    EXPECT_TRUE(rec->hasAttributeDefinitions());
    ASSERT_EQ(rec->entityCount(), 3u);
    auto* circle = get<Circle>(db, rec->entities()[0]);
    ASSERT_NE(circle, nullptr);
    // Nothing in this test adds the layer to the target drawing, so finding its name here shows
    // that the insert brought the layer along with the circle.
    EXPECT_EQ(circle->layerName(), L"Šachty");
    auto* inner = get<BlockReference>(db, rec->entities()[1]);
    ASSERT_NE(inner, nullptr);
    // The reference has to lead to a record of the target drawing. An id still pointing into the
    // source database would give no record here.
    auto* innerBlock = get<BlockTableRecord>(db, inner->blockRecord());
    ASSERT_NE(innerBlock, nullptr);
    EXPECT_EQ(innerBlock->name(), L"poklop");
    EXPECT_EQ(innerBlock->entityCount(), 1u);

    // The name differs from the first insert only in letter case, so this also shows that block
    // names are matched without regard to case.
    EXPECT_EQ(insertBlockFromFile(db, L"VYXC_SACHTA", file), Status::DuplicateRecordName);
    ObjectId none;
    // The file is never written to the temporary folder. After the failure the id handed in must
    // still be null.
    EXPECT_EQ(insertBlockFromFile(db, L"vyxc_neni", dir / "vyxc_neni.dxf", &none), Status::FileNotFound);
    EXPECT_TRUE(none.isNull());

    // The drawing that now holds the block writes and reads back whole.
    std::unique_ptr<Database> back;
    ASSERT_EQ(readDrawingFromString(writeDrawingToString(db), back), Status::Success);
    // Comparing the written text of both drawings covers every value that the writer puts out,
    // without naming each one.
    EXPECT_EQ(writeDrawingToString(*back), writeDrawingToString(db));
}

TEST(LoadLinetype, LoadsDashesWithTextsAndShapes)
{
    const std::filesystem::path lin = VX_SOURCE_DIR + "/tests/cad/fixtures/lin/VX_test.lin";
    Database db;
    ObjectId id;
    // This failure must leave no half-made record behind: the same linetype is loaded into the
    // same drawing two lines below, and a leftover would turn that success into
    // DuplicateRecordName.
    EXPECT_EQ(loadLinetype(db, lin, L"IZOLACE"), Status::KeyNotFound);  // its text style is missing
    ObjectId small = addRecord(db, db.textStyleTable(), std::make_unique<TextStyleRecord>(L"VX_TXT_MALY"));
    // The name is given in lower case while the file lists IZOLACE, so the lookup in the file
    // ignores case.
    ASSERT_EQ(loadLinetype(db, lin, L"izolace", {}, &id), Status::Success);
    auto* iz = get<LinetypeRecord>(db, id);
    ASSERT_EQ(iz->dashCount(), 3);
    EXPECT_EQ(iz->dashes()[1].text, L"IZ");
    EXPECT_EQ(iz->dashes()[1].style, small);
    EXPECT_DOUBLE_EQ(iz->dashes()[1].scale, 0.2);
    EXPECT_DOUBLE_EQ(iz->patternLength(), 3.5);
    EXPECT_EQ(loadLinetype(db, lin, L"IZOLACE"), Status::DuplicateRecordName);

    ASSERT_EQ(loadLinetype(db, lin, L"_ZNACKA", {}, &id), Status::Success);
    auto* mark = get<LinetypeRecord>(db, id);
    EXPECT_EQ(mark->dashes()[1].shapeNumber, 132);
    EXPECT_TRUE(mark->dashes()[1].ucsOriented);
    // The style behind a shape is a nameless record marked as a shape file, so it can be reached
    // through the id in the dash but not by a name.
    auto* shapes = get<TextStyleRecord>(db, mark->dashes()[1].style);
    ASSERT_NE(shapes, nullptr);
    EXPECT_TRUE(shapes->isShapeFile());
    EXPECT_TRUE(shapes->name().empty());
    ObjectId again;
    // A folder and an upper-case extension in the path do not lead to a second style: the call
    // returns the one that the linetype load made.
    ASSERT_EQ(shapeFileStyle(db, L"/jinde/vx_is.SHX", again), Status::Success);
    EXPECT_EQ(again, mark->dashes()[1].style);  // one style per shape file

    EXPECT_EQ(loadLinetype(db, lin, L"NENI"), Status::LinetypeNotFound);
    // The broken definition is reported only when that linetype is asked for. The loads above from
    // the same file succeed, and linetypeNames below still lists its name, in file order.
    EXPECT_EQ(loadLinetype(db, lin, L"_CHYBI"), Status::BadLinetypeDefinition);
    EXPECT_EQ(loadLinetype(db, "/nonexistent.lin", L"X"), Status::FileNotFound);
    std::vector<std::wstring> names;
    ASSERT_EQ(linetypeNames(lin, names), Status::Success);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"IZOLACE", L"TEČKOVANÁ", L"_ZNACKA", L"_CHYBI"}));

    // The loaded linetypes survive a file round trip.
    std::unique_ptr<Database> back;
    std::string text = writeDrawingToString(db);
    ASSERT_EQ(readDrawingFromString(text, back), Status::Success);
    EXPECT_EQ(writeDrawingToString(*back), text);
}
