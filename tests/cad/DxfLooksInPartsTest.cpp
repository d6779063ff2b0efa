// After a read, the looks over every object (handles still missing, owners, what a file
// holds, applications named in xdata, blocks that contain themselves) are split into
// parts on threads for a large drawing. The drawing, or the refusal, must be the one a
// single pass gives.
#include "DrawingFixture.h"

#include "cad/DrawingFile.h"
#include "cad/InParts.h"
#include "os/Paths.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace cad;

namespace {

// How looks are split, for one scope; as it was afterwards.
class PartsScope {
public:
    PartsScope(std::size_t fewestItems, std::size_t mostParts) : saved_(detail::partsSetting())
    {
        detail::partsSetting() = {fewestItems, mostParts};
    }
    ~PartsScope() { detail::partsSetting() = saved_; }

private:
    detail::PartsSetting saved_;
};

struct PartsRead {
    Status status = Status::Success;
    std::string error;
    std::string written;  // the drawing written again (empty when refused)
};

PartsRead partsReadAndWrite(const std::string& text)
{
    PartsRead r;
    std::unique_ptr<Database> db;
    r.status = readDrawingFromString(text, db, &r.error);
    if (db) {
        db->setFingerprintGuid(L"{0A1B2C3D-0000-4000-8000-0000000FA575}");
        r.written = writeDrawingToString(*db);
    }
    return r;
}

// Reads the text in one pass and in parts of several sizes: the same outcome each time.
void expectPartsReadAsOnePass(const std::string& name, const std::string& text)
{
    SCOPED_TRACE(name);
    PartsRead one;
    {
        PartsScope single(std::size_t(-1), 1);
        one = partsReadAndWrite(text);
    }
    for (std::size_t parts : {2, 3, 7}) {
        SCOPED_TRACE("parts " + std::to_string(parts));
        PartsScope split(2, parts);
        PartsRead r = partsReadAndWrite(text);
        EXPECT_EQ(r.status, one.status);
        EXPECT_EQ(r.error, one.error);
        EXPECT_TRUE(r.written == one.written) << vxtest::firstDifference(one.written, r.written);
    }
}

// A drawing of release 12's kind (no tables, no handles) with what the looks repair:
// references with attributes and polylines whose ends of sequence are missing, blocks
// whose begin and end need handles, applications named in xdata first here and there,
// an entity whose extension dictionary names a line, objects nothing reaches and a
// container of another kind that owns an object the file gave no owner.
std::string partsRepairDrawing()
{
    std::string blocks, entities;
    for (int b = 0; b < 3; ++b) {
        const std::string name = "BLOK" + std::to_string(b);
        blocks += "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n2\n10\n0.0\n20\n0.0\n30\n0.0\n"
                  "0\nATTDEF\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n2.5\n1\n\n3\nČíslo\n2\nCISLO\n70\n0\n"
                  "0\nCIRCLE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n1.0\n"
                  "0\nENDBLK\n8\n0\n";
    }
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        entities += "0\nINSERT\n8\n0\n66\n1\n2\nBLOK" + std::to_string(i % 3) + "\n10\n" + n + ".0\n20\n0.0\n30\n0.0\n"
                    "0\nATTRIB\n8\n0\n10\n" + n + ".0\n20\n0.0\n30\n0.0\n40\n2.5\n1\nŠ" + n + "\n2\nCISLO\n70\n0\n";
        if (i % 4 != 1)
            entities += "0\nSEQEND\n8\n0\n";
        entities += "0\nPOLYLINE\n8\nPOTRUBI\n66\n1\n10\n0.0\n20\n0.0\n30\n0.0\n70\n0\n"
                    "0\nVERTEX\n8\nPOTRUBI\n10\n" + n + ".0\n20\n1.0\n30\n0.0\n"
                    "0\nVERTEX\n8\nPOTRUBI\n10\n" + n + ".5\n20\n2.0\n30\n0.0\n42\n0.25\n";
        if (i % 5 != 2)
            entities += "0\nSEQEND\n8\nPOTRUBI\n";
        entities += "0\nLINE\n8\n0\n10\n" + n + ".0\n20\n3.0\n30\n0.0\n11\n" + n + ".0\n21\n4.0\n31\n0.0\n";
        if (i % 7 == 3)
            entities += "1001\nVX_APP" + std::to_string(59 - i) + "\n1000\nhodnota " + n + "\n";
        if (i % 11 == 6)
            entities += "1001\nACAD\n1000\nspolecna\n";
    }
    entities += "0\nLINE\n5\nA00\n102\n{ACAD_XDICTIONARY\n360\nA01\n102\n}\n100\nAcDbEntity\n8\n0\n"
                "100\nAcDbLine\n10\n0.0\n20\n0.0\n30\n0.0\n11\n1.0\n21\n1.0\n31\n0.0\n"
                "0\nLINE\n5\nA01\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0.0\n20\n0.0\n30\n0.0\n11\n2.0\n21\n2.0\n31\n0.0\n";
    const std::string objects =
        "0\nDICTIONARY\n5\nB00\n330\n0\n100\nAcDbDictionary\n281\n1\n3\nVX_DRZAK\n350\nB01\n"
        "0\nVX_DRZAK\n5\nB01\n330\nB00\n100\nAcDbVxDrzak\n340\nB02\n360\nB02\n"
        "0\nXRECORD\n5\nB02\n100\nAcDbXrecord\n280\n1\n1\nvlastneny\n"
        "0\nXRECORD\n5\nB03\n330\nB04\n100\nAcDbXrecord\n280\n1\n1\nnikdo ho nema\n";
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n"
           "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n"
           "0\nSECTION\n2\nOBJECTS\n" + objects + "0\nENDSEC\n0\nEOF\n";
}

// Blocks that draw each other in two rings (X and Y, P and Q), one that draws none, and
// model space drawing the plain block many times, then P, Y, Q and X: the ring reported
// is the one a single pass finds first (P draws Q, which draws P), whichever part of
// model space's list each is in.
std::string partsCycleDrawing(bool withRings)
{
    const std::vector<std::pair<std::string, std::string>> blocks =
        withRings ? std::vector<std::pair<std::string, std::string>>{{"C", ""}, {"X", "Y"}, {"Y", "X"}, {"P", "Q"}, {"Q", "P"}}
                  : std::vector<std::pair<std::string, std::string>>{{"C", ""}, {"X", "C"}, {"Y", "X"}, {"P", "C"}, {"Q", "P"}};
    std::string records, definitions;
    int handle = 0x70;
    for (const auto& [name, drawn] : blocks) {
        const std::string h = std::to_string(handle);
        handle += 0x10;
        records += "0\nBLOCK_RECORD\n5\n" + h + "\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n" +
                   name + "\n";
        definitions += "0\nBLOCK\n5\n" + h + "A\n330\n" + h + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\n" + name +
                       "\n70\n0\n10\n0.0\n20\n0.0\n30\n0.0\n";
        if (!drawn.empty())
            definitions += "0\nINSERT\n5\n" + h + "B\n330\n" + h + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\n" +
                           drawn + "\n10\n0.0\n20\n0.0\n30\n0.0\n";
        definitions += "0\nENDBLK\n5\n" + h + "C\n330\n" + h + "\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n";
    }
    std::string entities;
    auto insert = [&](const std::string& name, int i) {
        entities += "0\nINSERT\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockReference\n2\n" + name + "\n10\n" +
                    std::to_string(i) + ".0\n20\n0.0\n30\n0.0\n";
    };
    for (int i = 0; i < 40; ++i)
        insert("C", i);
    insert("P", 40);
    for (int i = 41; i < 80; ++i)
        insert(i % 3 ? "C" : "Y", i);
    insert("Q", 80);
    insert("X", 81);
    return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n"
           "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n100\nAcDbSymbolTable\n70\n7\n"
           "0\nBLOCK_RECORD\n5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Model_Space\n"
           "0\nBLOCK_RECORD\n5\n1B\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Paper_Space\n" +
           records + "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + definitions + "0\nENDSEC\n"
           "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

} // namespace

TEST(LooksInParts, ReadDrawingsAreTheOnesOfOnePass)
{
    {
        // What the repairs drawing is for: it reads, and the repairs show in what is written.
        PartsScope split(2, 3);
        const PartsRead r = partsReadAndWrite(partsRepairDrawing());
        ASSERT_EQ(r.status, Status::Success) << r.error;
        for (const char* shown : {"VX_APP56\n", "VX_APP0\n", "vlastneny", "Š59"})
            EXPECT_NE(r.written.find(shown), std::string::npos) << shown;
    }
    expectPartsReadAsOnePass("repairs", partsRepairDrawing());
    expectPartsReadAsOnePass("rings", partsCycleDrawing(true));
    expectPartsReadAsOnePass("no rings", partsCycleDrawing(false));
    std::size_t files = 0;
    for (const char* folder : {"/tests/cad/fixtures", "/tests/cad/fixtures/foreign", "/tests/cad/fixtures/librecad",
                               "/tests/fuzz/corpus/dxf", "/tests/fuzz/regressions/dxf"})
        for (const auto& e : std::filesystem::directory_iterator(VX_SOURCE_DIR + folder))
            if (e.is_regular_file()) {
                expectPartsReadAsOnePass(os::utf8FromPath(e.path().filename()), vxtest::fileText(e.path()));
                ++files;
            }
    EXPECT_GT(files, 40u);
}

TEST(LooksInParts, TheRingReportedIsTheOneFoundFirst)
{
    for (std::size_t parts : {1, 2, 5}) {
        SCOPED_TRACE("parts " + std::to_string(parts));
        PartsScope split(parts == 1 ? std::size_t(-1) : 2, parts);
        std::unique_ptr<Database> db;
        std::string error;
        EXPECT_EQ(readDrawingFromString(partsCycleDrawing(true), db, &error), Status::BadDrawingFile);
        EXPECT_EQ(error, "blok \"P\" obsahuje sám sebe");
        EXPECT_EQ(db, nullptr);
        error.clear();
        EXPECT_EQ(readDrawingFromString(partsCycleDrawing(false), db, &error), Status::Success) << error;
    }
}

// The drawings of a third-party parts library, when fetched (tools/librecad_korpus.sh).
TEST(LooksInParts, CorpusReadsAsInOnePass)
{
    const std::vector<std::filesystem::path> drawings = vxtest::librecadDrawings();
    if (drawings.empty())
        GTEST_SKIP() << "no drawings in " << os::utf8FromPath(vxtest::librecadCorpus());
    std::size_t compared = 0;
    for (const std::filesystem::path& file : drawings) {
        SCOPED_TRACE(os::utf8FromPath(file));
        const std::string text = vxtest::fileText(file);
        PartsRead one;
        {
            PartsScope single(std::size_t(-1), 1);
            one = partsReadAndWrite(text);
        }
        PartsScope split(2, 3);
        PartsRead r = partsReadAndWrite(text);
        EXPECT_EQ(r.status, one.status);
        EXPECT_EQ(r.error, one.error);
        EXPECT_TRUE(r.written == one.written) << vxtest::firstDifference(one.written, r.written);
        ++compared;
    }
    EXPECT_GT(compared, 0u);
}
