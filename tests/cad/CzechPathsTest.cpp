// Drawing, linetype, shape and font files in folders with Czech letters, and a folder
// given where one of them is expected.
#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/LinetypeFile.h"
#include "cad/LinetypeLoading.h"
#include "cad/SymbolTables.h"
#include "cad/TextMetrics.h"

#include "os/Paths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace cad;

namespace {

// Gives each test a fresh temporary directory and a folder with Czech letters below it, so that
// paths pass through the drawing, linetype, shape and font code as wide text and not as plain
// ASCII. The tests write or copy a file there, load it back through the public calls and compare
// status, message or path. Other tests put a folder where a file is expected and check that the
// refusal says so.
class CzechFolder : public ::testing::Test {
protected:
    vxtest::TempDir dir;
    // Must stay declared after dir: members are initialised in declaration order, and this
    // initialiser reads dir.path().
    fs::path folder = vxtest::czechFolder(dir.path());
};

// ---- drawings

TEST_F(CzechFolder, DrawingIsWrittenReadAndInsertedAsABlock)
{
    Database db;
    BlockTableRecord* ms = nullptr;
    ASSERT_EQ(db.open(db.modelSpace(), OpenMode::Write, ms), Status::Success);
    auto line = std::make_unique<Line>(Point3d(0, 0, 0), Point3d(3, 4, 0));
    // The move below empties the unique_ptr, so this pointer is what is left for closing the
    // entity once the block record owns it.
    Entity* raw = line.get();
    ms->appendEntity(std::move(line));
    raw->close();
    ms->close();

    const fs::path file = os::joinPath(folder, L"výkres č. 1.dxf");
    ASSERT_EQ(writeDrawing(db, file), Status::Success);
    std::unique_ptr<Database> back;
    std::string why;
    ASSERT_EQ(readDrawing(file, back, &why), Status::Success) << why;

    // A second, empty database, so the block can come from the file alone and not from the drawing
    // that was written.
    Database target;
    ObjectId block;
    EXPECT_EQ(insertBlockFromFile(target, L"výkres", file, &block), Status::Success);
    EXPECT_FALSE(block.isNull());
}

struct BadDrawingCase {
    const char* what;
    const wchar_t* name; // in the Czech folder; empty: the folder itself
    Status status;
    const char* why;
    // GoogleTest finds this overload by argument-dependent lookup and prints the case by its label
    // instead of its raw bytes.
    friend void PrintTo(const BadDrawingCase& c, std::ostream* os) { *os << c.what; }
};

class BadDrawing : public CzechFolder, public ::testing::WithParamInterface<BadDrawingCase> {};

TEST_P(BadDrawing, IsRefusedWithItsOwnReason)
{
    // The test is on the first character: L"" gives the folder itself, L"složka.dxf" gives a path
    // inside it.
    const fs::path file = *GetParam().name ? os::joinPath(folder, GetParam().name) : folder;
    // The expected status also steers the setup. Cases that expect FileAccessError get a directory
    // at the path, which changes nothing where the folder already exists; the missing case leaves
    // the path empty.
    if (GetParam().status == Status::FileAccessError)
        fs::create_directories(file);
    std::unique_ptr<Database> db;
    std::string why;
    EXPECT_EQ(readDrawing(file, db, &why), GetParam().status);
    EXPECT_EQ(why, GetParam().why);
    EXPECT_EQ(db, nullptr);
    Database target;
    // Inserting has to report the same status as reading directly, so a caller can tell a missing
    // file from a folder either way.
    EXPECT_EQ(insertBlockFromFile(target, L"blok", file), GetParam().status);
}

// The label becomes part of the test name, so each must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDrawing,
    ::testing::Values(BadDrawingCase{"missing", L"chybějící.dxf", Status::FileNotFound, "soubor neexistuje"},
                      BadDrawingCase{"folder", L"", Status::FileAccessError, "je to složka, ne soubor výkresu"},
                      BadDrawingCase{"folder_named_as_a_drawing", L"složka.dxf", Status::FileAccessError,
                                     "je to složka, ne soubor výkresu"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- linetypes and shapes

const char* kSquareShape = "*1,5,CTVEREC\n010,014,018,01C,0\n";

TEST_F(CzechFolder, LinetypeWithShapesLoadsFromTheFolder)
{
    const fs::path lin = os::joinPath(folder, L"čáry.lin");
    vxtest::writeFile(lin, "*PLYN,plyn\nA,2,-1\n*SACHTY,šachty\nA,1,[CTVEREC,VX_IS.shx],-1\n");
    // The linetype refers to VX_IS.shx while just the .shp source is written; the last check
    // expects the lookup to answer with the .shp.
    vxtest::writeFile(folder / "VX_IS.shp", kSquareShape);
    std::vector<std::wstring> names;
    ASSERT_EQ(linetypeNames(lin, names), Status::Success);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"PLYN", L"SACHTY"}));
    Database db;
    EXPECT_EQ(loadLinetype(db, lin, L"PLYN"), Status::Success);
    EXPECT_EQ(loadLinetype(db, lin, L"SACHTY"), Status::Success);
    // An absolute reference in a Czech folder.
    EXPECT_EQ(locateShapeFile(os::wideFromPath(folder / "VX_IS.shx"), {}), folder / "VX_IS.shp");
}

TEST_F(CzechFolder, FolderGivenAsLinetypeOrShapeFileSaysSo)
{
    const fs::path lin = os::joinPath(folder, L"čáry.lin");
    // The directory takes the very name a linetype file would have, so the extension cannot give
    // it away.
    fs::create_directory(lin);
    const LinetypeReadResult r = readLinetype(lin, L"PLYN");
    EXPECT_EQ(r.status, LinetypeStatus::ReadError);
    EXPECT_EQ(r.message, os::displayPath(lin) + ": is a folder, not a file");
    std::vector<std::wstring> names;
    // The same condition has two forms: ReadError with a message from readLinetype, a plain
    // FileAccessError from linetypeNames.
    EXPECT_EQ(linetypeNames(lin, names), Status::FileAccessError);

    ShapeFile shapes;
    EXPECT_EQ(shapes.load(folder), LinetypeStatus::ReadError);
    EXPECT_EQ(shapes.message(), os::displayPath(folder) + ": is a folder, not a file");
}

// ---- fonts

TEST_F(CzechFolder, FontFileNamedByItsFullPath)
{
    const fs::path font = TextMetrics::shared().fontFileFor(TextFont(L"", L"Arial"));
    // Fatal, because copy_file below needs a real source file.
    ASSERT_FALSE(font.empty());
    const fs::path copy = os::joinPath(folder, L"písmo.ttf");
    fs::copy_file(font, copy);
    // A separate instance, so the copy is not looked up through the shared one that has just
    // resolved Arial.
    TextMetrics metrics;
    EXPECT_EQ(metrics.fontFileFor(TextFont(os::wideFromPath(copy))), copy);
    EXPECT_GT(metrics.fontMetrics(TextFont(os::wideFromPath(copy)), 2.5).ascent, 0.0);
}

} // namespace
