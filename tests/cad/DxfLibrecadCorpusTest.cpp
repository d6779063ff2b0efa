// The drawings of a third-party parts library (the Debian package librecad-data, fetched
// into the build folder by tools/librecad_korpus.sh): every drawing that ezdxf reads
// opens here, is written back with every entity, and the written file passes ezdxf's
// audit. Skipped when the package could not be fetched.
#include "DrawingFixture.h"
#include "support/TempDir.h"

#include "cad/DrawingFile.h"
#include "os/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include "support/BuildPaths.h"

using namespace cad;

namespace {

const std::filesystem::path kCorpus = vxtest::librecadCorpus();

} // namespace

// Works in two passes: the loop over the files reads and writes each drawing here and collects a
// list of original and saved paths, then one Python run over that list yields a report whose lines
// are tallied per file.
TEST(LibrecadCorpus, EveryDrawingEzdxfReadsOpensAndSavesWithEveryEntity)
{
    // With an error code, a path that cannot be examined gives false and skips the test instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(kCorpus, ec))
        GTEST_SKIP() << "librecad-data not fetched (tools/librecad_korpus.sh)";
    const std::vector<std::filesystem::path> files = vxtest::librecadDrawings();
    if (files.empty())
        GTEST_SKIP() << "no drawings in " << os::utf8FromPath(kCorpus);

    vxtest::TempDir dir;
    std::ostringstream list;
    std::map<std::string, std::string> errors;  // original -> why it was refused
    std::map<std::string, std::string> originalOf;  // saved -> original
    int unstable = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string original = os::utf8FromPath(files[i]);
        std::unique_ptr<Database> db;
        std::string error;
        // Stays "-" when the read is refused, so the list line still has both of its columns.
        std::string saved = "-";
        if (readDrawing(files[i], db, &error) == Status::Success) {
            // Named by index, so drawings of the same name in different folders do not overwrite
            // each other.
            auto out = dir / (std::to_string(i) + ".dxf");
            EXPECT_EQ(writeDrawing(*db, out), Status::Success) << original;
            saved = os::utf8FromPath(out);
            originalOf[saved] = original;
            // What we wrote reads back to the same text.
            std::string first = writeDrawingToString(*db);
            std::unique_ptr<Database> again;
            EXPECT_EQ(readDrawingFromString(first, again, &error), Status::Success) << original << ": " << error;
            // The count goes up only when the texts differ, and only the first five are reported.
            if (again && writeDrawingToString(*again) != first && ++unstable <= 5)
                ADD_FAILURE() << original << ": written again it gives another text";
        } else {
            // Not a failure yet: it becomes one only if the report has a "refused" line for this
            // drawing.
            errors[original] = error;
        }
        list << original << '\t' << saved << '\n';
    }
    vxtest::writeFile(dir / "seznam.txt", list.str());
    // Standard error joins the report, so a Python traceback can show in the message of the check
    // on readable below.
    const std::string report = vxtest::runCommand("/usr/bin/python3 " + VX_SOURCE_DIR + "/tests/cad/ezdxf_corpus.py '" +
                                                  os::utf8FromPath(dir / "seznam.txt") + "' 2>&1");

    int readable = 0, good = 0;
    std::istringstream lines(report);
    std::string line;
    std::map<std::string, std::string> bad;  // saved or original -> what is wrong
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string what, file;
        in >> what >> file;
        // A line whose first word matches no branch is ignored.
        if (what == "refused") {
            ++readable;
            bad[file] += " refused: " + errors[file];
        } else if (what == "broken") {
            ++readable;
            bad[file] += " " + line;
        } else if (what == "audit") {
            ++readable;
            if (line.find(" errors=0 fixes=0") == std::string::npos)
                bad[file] += " " + line;
        } else if (what == "audit-detail" || what == "lost") {
            // Adds the reason only; the file is not counted as readable a second time.
            bad[file] += "\n  " + line;
        } else if (what == "checked" && !bad.count(file)) {
            // Counts only if no fault came earlier in the report, so one clean and one refused
            // drawing give good 1, readable 2.
            ++good;
        }
    }
    std::printf("librecad-data: %zu drawings, %d that ezdxf reads, %d of them open, keep every entity and pass the audit\n",
                files.size(), readable, good);
    // Without this, a script that printed nothing useful would pass the next check as 0 == 0.
    EXPECT_GT(readable, 0) << report.substr(0, 4000);
    EXPECT_EQ(good, readable);
    int shown = 0;
    for (const auto& [file, why] : bad)
        if (++shown <= 20)
            ADD_FAILURE() << (originalOf.count(file) ? originalOf[file] : file) << why;
}
