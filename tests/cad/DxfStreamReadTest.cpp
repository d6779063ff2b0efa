// Drawings read from a stream in pieces: the same drawing (or the same refusal) as the
// whole text read at once, whatever the size of the pieces; a stream that cannot be had
// or breaks off is an access error, not a damaged drawing.
#include "DrawingFixture.h"
#include "support/TempDir.h"

#include "cad/DrawingFile.h"
#include "cad/DrawingStream.h"
#include "cad/DxfIo.h"
#include "os/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>
#include "support/BuildPaths.h"

using namespace cad;

namespace {

// A text as a stream; with failAt, the stream breaks off (an I/O error) after that many bytes.
class TextStream : public std::istream {
public:
    explicit TextStream(std::string text, std::size_t failAt = std::string::npos)
        : std::istream(nullptr), buffer_(std::move(text), failAt)
    {
        rdbuf(&buffer_);
    }

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(std::string text, std::size_t failAt) : text_(std::move(text)), failAt_(failAt) {}

    protected:
        int_type underflow() override
        {
            if (at_ >= text_.size())
                return traits_type::eof();
            if (at_ >= failAt_)
                throw std::ios_base::failure("disk");
            // A few bytes at a time, as a slow device gives them.
            const std::size_t n = std::min<std::size_t>({3, text_.size() - at_, failAt_ - at_});
            char* p = text_.data() + at_;
            setg(p, p, p + n);
            at_ += n;
            return traits_type::to_int_type(*p);
        }

    private:
        std::string text_;
        std::size_t failAt_;
        std::size_t at_ = 0;
    } buffer_;
};

struct Result {
    Status status = Status::Success;
    std::string error;
    std::string written;
};

Result fromString(const std::string& text)
{
    Result r;
    std::unique_ptr<Database> db;
    r.status = readDrawingFromString(text, db, &r.error);
    if (db) {
        db->setFingerprintGuid(L"{00000000-0000-4000-8000-000000000000}");
        r.written = writeDrawingToString(*db);
    }
    return r;
}

Result fromStream(const std::string& text, std::size_t piece)
{
    Result r;
    std::unique_ptr<Database> db;
    r.status = readDrawingFromStream([&text] { return std::make_unique<TextStream>(text); }, db, &r.error, piece);
    if (db) {
        db->setFingerprintGuid(L"{00000000-0000-4000-8000-000000000000}");
        r.written = writeDrawingToString(*db);
    }
    return r;
}


const std::size_t kPieces[] = {1, 2, 7, 64, 4096, std::size_t(1) << 20};

void expectSameInPieces(const std::string& text, const std::string& what)
{
    const Result whole = fromString(text);
    for (std::size_t piece : kPieces) {
        const Result streamed = fromStream(text, piece);
        EXPECT_EQ(streamed.status, whole.status) << what << ", pieces of " << piece << ": " << streamed.error;
        EXPECT_EQ(streamed.error, whole.error) << what << ", pieces of " << piece;
        EXPECT_TRUE(streamed.written == whole.written) << what << ", pieces of " << piece << ": written differently";
    }
}

std::string numberedLine(int count)
{
    return "  0\nLINE\n  5\n" + std::to_string(100 + count) + "\n  8\nTrasy\n 10\n" + std::to_string(count) +
           ".5\n 20\n2.25\n 30\n0.0\n 11\n" + std::to_string(count + 10) + ".0\n 21\n7.0\n 31\n0.0\n";
}

} // namespace

TEST(DxfStreamRead, EveryFixtureReadsInPiecesAsWhole)
{
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"tests/cad/fixtures", "tests/fuzz/corpus/dxf", "tests/fuzz/regressions/dxf"})
        for (const auto& e : std::filesystem::recursive_directory_iterator(os::pathFromUtf8(VX_SOURCE_DIR) / folder))
            if (e.is_regular_file() && e.path().extension() == ".dxf")
                files.push_back(e.path());
    ASSERT_GT(files.size(), 20u);
    for (const auto& f : files)
        expectSameInPieces(vxtest::fileText(f), os::utf8FromPath(f.filename()));
}

// The forms a text takes that the reader must see through at a piece's edge.
TEST(DxfStreamRead, TextFormsReadInPiecesAsWhole)
{
    const std::string body = "0\nSECTION\n2\nENTITIES\n" + numberedLine(1) + numberedLine(2) + "0\nENDSEC\n0\nEOF\n";
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
            s.replace(at, from.size(), to);
        return s;
    };
    const std::string longValue(5000, 'x');
    // A record longer than many pieces: the header's variables all come with its first one.
    std::string longHeader = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1032\n";
    for (int i = 0; i < 3000; ++i)
        longHeader += "9\n$USERI" + std::to_string(i % 5 + 1) + "\n70\n" + std::to_string(i) + "\n";
    longHeader += "9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"LF", body},
        {"CR LF", replaced(body, "\n", "\r\n")},
        {"CR CR LF", replaced(body, "\n", "\r\r\n")},
        {"CR alone", replaced(body, "\n", "\r")},
        {"byte-order mark", "\xEF\xBB\xBF" + body},
        {"no line end at the end", body.substr(0, body.size() - 1)},
        {"blank lines and an end-of-file mark after EOF", body + "\n\n  \n\x1A"},
        {"blank lines where EOF should be", body.substr(0, body.size() - 6) + "\n\n\n"},
        {"text after blank lines", body.substr(0, body.size() - 6) + "\n\n\n0\nLINE\n"},
        {"comments", replaced(body, "0\nLINE\n", "999\npoznámka\n0\nLINE\n")},
        {"a value longer than any piece", replaced(body, "Trasy", longValue)},
        {"a record longer than many pieces", longHeader + body},
        {"a malformed group code", replaced(body, "  8\nTrasy", "  8x\nTrasy")},
        {"a value that is no number", replaced(body, "2.25", "dva")},
        {"a missing last value", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8"},
        {"a handle taken twice (the text looked over again)", replaced(body, "\n102\n", "\n101\n")},
        {"no sections", "0\nLINE\n8\n0\n"},
        {"empty", ""},
    };
    for (const auto& c : cases)
        expectSameInPieces(c.text, c.what);
}

TEST(DxfStreamRead, AStreamThatCannotBeHadOrBreaksOffIsAnAccessError)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 200; ++i)
        text += numberedLine(i);
    text += "0\nENDSEC\n0\nEOF\n";

    std::unique_ptr<Database> db;
    std::string error;
    EXPECT_EQ(readDrawingFromStream([] { return std::unique_ptr<std::istream>(); }, db, &error), Status::FileAccessError);
    EXPECT_EQ(error, "soubor nelze otevřít");
    EXPECT_FALSE(db);

    // Broken off in the header look, in the middle of the entities, and the second time only.
    for (std::size_t failAt : {std::size_t(5), text.size() / 2}) {
        error.clear();
        EXPECT_EQ(readDrawingFromStream([&] { return std::make_unique<TextStream>(text, failAt); }, db, &error, 64),
                  Status::FileAccessError)
            << failAt;
        EXPECT_EQ(error, "soubor nelze číst") << failAt;
        EXPECT_FALSE(db);
    }
    int opened = 0;
    error.clear();
    EXPECT_EQ(readDrawingFromStream(
                  [&]() -> std::unique_ptr<std::istream> {
                      return ++opened == 1 ? std::make_unique<TextStream>(text) : std::make_unique<TextStream>(text, 100);
                  },
                  db, &error, 64),
              Status::FileAccessError);
    EXPECT_EQ(error, "soubor nelze číst");
    EXPECT_FALSE(db);
}

// The stream's next pieces are read on a thread of their own while the drawing is made.
// However the read ends, it ends as it would without that thread, and the thread is gone.
TEST(DxfStreamRead, TheReadingThreadEndsWithTheReadHoweverItEnds)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 3000; ++i)
        text += numberedLine(i);
    const std::string ending = "0\nENDSEC\n0\nEOF\n";
    // A comment longer than several pieces, halfway.
    std::string longComment = text + "999\n" + std::string(50000, 'k') + "\n";
    for (int i = 3000; i < 6000; ++i)
        longComment += numberedLine(i);
    longComment += ending;
    std::string damagedEarly = text + ending, damagedLate = damagedEarly;
    damagedEarly.replace(damagedEarly.find("2.25"), 4, "dva");
    damagedLate.replace(damagedLate.rfind("2.25"), 4, "dva");
    const std::string intact = text + ending;
    // Enough objects that their memory is made ready on a thread of its own too.
    std::string large = text;
    for (int i = 3000; i < 60000; ++i)
        large += numberedLine(i);
    std::string largeDamaged = large + numberedLine(60000) + ending;
    largeDamaged.replace(largeDamaged.rfind("2.25"), 4, "dva");
    large += ending;
    const struct {
        const char* what;
        const std::string& text;
        std::size_t failAt;
        Status status;
        std::string error;
    } cases[] = {
        {"intact", intact, std::string::npos, Status::Success, ""},
        {"a line longer than several pieces", longComment, std::string::npos, Status::Success, ""},
        {"breaks off after some pieces", intact, intact.size() / 2, Status::FileAccessError, "soubor nelze číst"},
        {"breaks off in the last piece", intact, intact.size() - 3, Status::FileAccessError, "soubor nelze číst"},
        // The pieces read ahead are still waiting when the drawing is refused.
        {"a bad value in the first pieces", damagedEarly, std::string::npos, Status::BadDrawingFile,
         "není číslo: \"dva\" (kód skupiny 20) na řádku 14"},
        {"a bad value near the end", damagedLate, std::string::npos, Status::BadDrawingFile,
         "není číslo: \"dva\" (kód skupiny 20) na řádku " +
             std::to_string(1 + std::count(damagedLate.begin(), damagedLate.begin() + damagedLate.rfind("dva"), '\n'))},
        {"large", large, std::string::npos, Status::Success, ""},
        {"large, a bad value at the end", largeDamaged, std::string::npos, Status::BadDrawingFile,
         "není číslo: \"dva\" (kód skupiny 20) na řádku " +
             std::to_string(1 + std::count(largeDamaged.begin(), largeDamaged.begin() + largeDamaged.rfind("dva"), '\n'))},
    };
    const std::size_t before = vxtest::threadsAfterJoin(std::size_t(-1));
    for (const auto& c : cases) {
        for (std::size_t piece : {std::size_t(4096), std::size_t(16384)}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            std::unique_ptr<Database> db;
            std::string error;
            EXPECT_EQ(readDrawingFromStream([&] { return std::make_unique<TextStream>(c.text, c.failAt); }, db,
                                            &error, piece),
                      c.status);
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(db != nullptr, c.status == Status::Success);
            if (db) {
                db->setFingerprintGuid(L"{00000000-0000-4000-8000-000000000000}");
                EXPECT_TRUE(writeDrawingToString(*db) == fromString(c.text).written);
            }
            EXPECT_EQ(vxtest::threadsAfterJoin(before), before);
        }
    }

    // A stream that throws when it breaks off: the tags before the break come, then what it
    // threw, as from a stream read on this thread.
    TextStream throwing(intact, intact.size() / 2);
    throwing.exceptions(std::ios_base::badbit);
    std::size_t tags = 0;
    {
        DxfTagReader reader(throwing, 4096);
        DxfTag t;
        EXPECT_THROW(
            {
                while (reader.next(t)) {
                    ++tags;
                    reader.keepFrom(nullptr);
                }
            },
            std::ios_base::failure);
    }
    EXPECT_GT(tags, 1000u);
    EXPECT_EQ(vxtest::threadsAfterJoin(before), before);
}

// A file is read in pieces too: the same drawing as its text.
TEST(DxfStreamRead, AFileReadsAsItsText)
{
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 30000; ++i)  // larger than one piece
        text += numberedLine(i);
    text += "0\nENDSEC\n0\nEOF\n";
    vxtest::TempDir dir;
    const auto file = dir / os::pathFromUtf8("výkres trasy.dxf");
    vxtest::writeFile(file, text);
    std::unique_ptr<Database> db;
    std::string error;
    ASSERT_EQ(readDrawing(file, db, &error), Status::Success) << error;
    db->setFingerprintGuid(L"{00000000-0000-4000-8000-000000000000}");
    EXPECT_TRUE(writeDrawingToString(*db) == fromString(text).written);
}
