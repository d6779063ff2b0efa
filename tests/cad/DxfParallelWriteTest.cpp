// The entities of a large drawing are formatted on several threads: the file must be the
// one the writer gives on one thread, and a failure in a worker must reach the caller.
#include "DrawingEdits.h"
#include "DrawingFixture.h"

#include "cad/DrawingFile.h"
#include "cad/DxfIo.h"
#include "cad/Entities.h"
#include "os/Paths.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace cad;

namespace {

// How the writer spreads its work, for one scope; as it was afterwards.
class ParallelWriteScope {
public:
    ParallelWriteScope(unsigned workers, std::size_t chunk, void (*beforeChunk)(std::size_t) = nullptr)
        : saved_(dxfWriteThreading())
    {
        dxfWriteThreading() = {workers, chunk, beforeChunk};
    }
    ~ParallelWriteScope() { dxfWriteThreading() = saved_; }

private:
    DxfWriteThreading saved_;
};

const std::wstring kParallelWriteGuid = L"{0A1B2C3D-0000-4000-8000-00000000C0DE}";

// Each call gives a new drawing, the same each time: handles the write hands out (ends of
// attribute sequences made in memory) are handed out anew in every write compared.
using ParallelWriteMaker = std::function<std::unique_ptr<Database>()>;

// Every kind the database offers, then many block references with attributes (one with
// its only attribute erased, so no end of sequence), polylines with vertices, some of both
// still without handles for those, Czech texts, erased entities between them and entities
// in paper space.
std::unique_ptr<Database> parallelWriteRichDrawing()
{
    auto db = vxtest::makeFullDrawing();
    Database& d = *db;
    const ObjectId ms = d.modelSpace();
    ObjectId block;
    for (ObjectId id : vxtest::get<BlockTableRecord>(d, ms)->entityIds())
        if (auto* r = vxtest::get<BlockReference>(d, id); r && !r->attributes().empty())
            block = r->blockRecord();
    EXPECT_FALSE(block.isNull());
    for (int i = 0; i < 40; ++i) {
        ObjectId refId = vxtest::append(d, ms, std::make_unique<BlockReference>(Point3d(10.0 * i, 5, 0), block));
        auto* r = vxtest::openWrite<BlockReference>(d, refId);
        const Matrix3d m = r->blockTransform();
        for (ObjectId e : vxtest::get<BlockTableRecord>(d, block)->entityIds()) {
            auto* def = dynamic_cast<const AttributeDefinition*>(d.peek(e));
            if (!def)
                continue;
            auto attr = std::make_unique<Attribute>();
            attr->setFromDefinition(*def, m);
            attr->setTextString(L"Š" + std::to_wstring(i) + L" žluť");
            Attribute* raw = attr.get();
            EXPECT_EQ(r->appendAttribute(std::move(attr)), Status::Success);
            if (i == 7) {
                EXPECT_EQ(raw->erase(), Status::Success);
            }
            raw->close();
            if (i == 7)
                break;  // its only attribute is erased
        }
        // Records whose handles were never handed out: the writer hands them out in file
        // order, whichever thread formats them.
        if (i % 3 == 0)
            forgetSubHandlesForTests(*r);
        r->close();
        auto p2 = std::make_unique<Polyline2d>();
        p2->setVertices({{Point3d(i, 0, 0), 0.3}, {Point3d(i + 5, 5, 0)}, {Point3d(i + 9, 1, 0)}});
        ObjectId polyId = vxtest::append(d, ms, std::move(p2));
        if (i % 4 == 1) {
            auto* p = vxtest::openWrite<Polyline2d>(d, polyId);
            forgetSubHandlesForTests(*p);
            p->close();
        }
        ObjectId textId =
            vxtest::append(d, ms, std::make_unique<Text>(Point3d(i, -5, 0), L"Úsek č. " + std::to_wstring(i) + L" – ř", 2.5));
        if (i % 9 == 4) {
            auto* t = vxtest::openWrite<Text>(d, textId);
            EXPECT_EQ(t->erase(), Status::Success);
            t->close();
        }
    }
    for (int i = 0; i < 5; ++i) {
        vxtest::append(d, d.paperSpace(), std::make_unique<Line>(Point3d(i, 0, 0), Point3d(i, 10, 0)));
        vxtest::append(d, d.paperSpace(), std::make_unique<Text>(Point3d(i, 12, 0), L"Výkres č. " + std::to_wstring(i), 3.5));
    }
    d.setFingerprintGuid(kParallelWriteGuid);
    return db;
}

ParallelWriteMaker parallelWriteFromFile(const std::filesystem::path& file)
{
    return [file]() -> std::unique_ptr<Database> {
        std::unique_ptr<Database> db;
        std::string error;
        EXPECT_EQ(readDrawing(file, db, &error), Status::Success) << os::utf8FromPath(file) << ": " << error;
        if (db)
            db->setFingerprintGuid(kParallelWriteGuid);
        return db;
    };
}

} // namespace

TEST(ParallelDxfWrite, GivesTheBytesOfOneThread)
{
    std::vector<std::pair<std::string, ParallelWriteMaker>> drawings{{"rich", parallelWriteRichDrawing}};
    for (const char* folder : {"/tests/cad/fixtures", "/tests/cad/fixtures/foreign", "/tests/cad/fixtures/librecad"})
        for (const auto& e : std::filesystem::directory_iterator(VX_SOURCE_DIR + folder))
            if (e.path().extension() == ".dxf")
                drawings.emplace_back(os::utf8FromPath(e.path().filename()), parallelWriteFromFile(e.path()));
    ASSERT_GT(drawings.size(), 10u);

    // Chunks of one entity (a reference and its attributes, a polyline and its vertices
    // alone), of a few, more workers than chunks, a window smaller than the work.
    struct Setting {
        unsigned workers;
        std::size_t chunk;
    };
    const Setting settings[] = {{2, 1}, {3, 2}, {8, 3}, {4, 7}, {16, 1}};
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vx_parallel_dxf_write";
    std::filesystem::create_directories(dir);

    for (const auto& [name, make] : drawings) {
        SCOPED_TRACE(name);
        std::string expected;
        {
            ParallelWriteScope one(1, 4096);
            auto db = make();
            ASSERT_TRUE(db);
            expected = writeDrawingToString(*db);
        }
        for (const Setting& s : settings) {
            SCOPED_TRACE("workers " + std::to_string(s.workers) + ", chunk " + std::to_string(s.chunk));
            ParallelWriteScope parallel(s.workers, s.chunk);
            auto db = make();
            const std::string text = writeDrawingToString(*db);
            EXPECT_TRUE(text == expected) << vxtest::firstDifference(expected, text);
        }
        // Through a stream and into a file, where the chunks go to the sink as they come.
        ParallelWriteScope parallel(3, 2);
        auto db = make();
        std::ostringstream stream;
        ASSERT_EQ(writeDrawing(*db, stream), Status::Success);
        EXPECT_TRUE(stream.str() == expected) << vxtest::firstDifference(expected, stream.str());
        db = make();
        ASSERT_EQ(writeDrawing(*db, dir / "vykres.dxf"), Status::Success);
        const std::string written = vxtest::fileText(dir / "vykres.dxf");
        EXPECT_TRUE(written == expected) << vxtest::firstDifference(expected, written);
    }
    std::filesystem::remove_all(dir);
}

// The drawings of a third-party parts library, when fetched (tools/librecad_korpus.sh):
// chunks of one entity on three workers against one thread.
TEST(ParallelDxfWrite, CorpusGivesTheBytesOfOneThread)
{
    const std::vector<std::filesystem::path> drawings = vxtest::librecadDrawings();
    if (drawings.empty())
        GTEST_SKIP() << "no drawings in " << os::utf8FromPath(vxtest::librecadCorpus());
    std::size_t compared = 0;
    for (const std::filesystem::path& file : drawings) {
        std::unique_ptr<Database> db;
        if (readDrawing(file, db) != Status::Success)
            continue;  // what the reader refuses is the corpus test's concern
        db->setFingerprintGuid(kParallelWriteGuid);
        std::string expected;
        {
            ParallelWriteScope one(1, 4096);
            expected = writeDrawingToString(*db);
        }
        ParallelWriteScope parallel(3, 1);
        const std::string text = writeDrawingToString(*db);
        EXPECT_TRUE(text == expected) << os::utf8FromPath(file) << ": " << vxtest::firstDifference(expected, text);
        ++compared;
    }
    EXPECT_GT(compared, 0u);
}

namespace {
std::size_t parallelWriteFailingChunk = 0;
bool parallelWriteFailWithBadAlloc = false;
void parallelWriteFailAt(std::size_t chunk)
{
    if (chunk != parallelWriteFailingChunk)
        return;
    if (parallelWriteFailWithBadAlloc)
        throw std::bad_alloc();
    throw std::runtime_error("chunk " + std::to_string(chunk));
}
} // namespace

TEST(ParallelDxfWrite, WorkerFailureReachesTheCallerAndKeepsTheOldFile)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vx_parallel_dxf_failure";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "výkres.dxf";
    {
        std::ofstream old(file, std::ios::binary);
        old << "stary obsah";
    }
    const std::size_t threadsBefore = vxtest::threadsAfterJoin();

    struct Case {
        std::size_t chunk;
        bool badAlloc;
    };
    // The first chunk, one in the middle, one far past the window of chunks in flight.
    for (const Case& c : {Case{0, false}, Case{3, true}, Case{60, false}}) {
        SCOPED_TRACE("chunk " + std::to_string(c.chunk));
        parallelWriteFailingChunk = c.chunk;
        parallelWriteFailWithBadAlloc = c.badAlloc;
        ParallelWriteScope failing(4, 2, parallelWriteFailAt);
        auto db = parallelWriteRichDrawing();
        if (c.badAlloc) {
            EXPECT_THROW(writeDrawing(*db, file), std::bad_alloc);
        } else {
            try {
                writeDrawing(*db, file);
                ADD_FAILURE() << "the write did not fail";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "chunk " + std::to_string(c.chunk));
            }
        }
        EXPECT_EQ(vxtest::fileText(file), "stary obsah");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
            << "the half-written file stays behind";
        EXPECT_EQ(vxtest::threadsAfterJoin(threadsBefore), threadsBefore) << "a worker still runs";
    }

    // The writer works on after a failure.
    std::string expected;
    {
        ParallelWriteScope one(1, 4096);
        expected = writeDrawingToString(*parallelWriteRichDrawing());
    }
    ParallelWriteScope parallel(4, 2);
    ASSERT_EQ(writeDrawing(*parallelWriteRichDrawing(), file), Status::Success);
    EXPECT_TRUE(vxtest::fileText(file) == expected);
    std::filesystem::remove_all(dir);
}
