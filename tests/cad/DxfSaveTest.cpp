// Saving a drawing file as safely as the project file: two programs saving one drawing at
// once, permissions and symbolic links, refusals that say why in Czech, the file on the
// disk before it takes the name, and the temporary files that killed saves leave.
#include "DrawingFixture.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/FileSave.h"
#include "os/Paths.h"
#include "support/BuildPaths.h"
#include "support/OrdinaryUser.h"
#include "support/ProcessNamespace.h"
#include "support/RunCommand.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace cad;
namespace fs = std::filesystem;

namespace {

// A drawing of lines and texts; `tag` makes drawings of the same size differ everywhere.
std::unique_ptr<Database> drawingOf(int entities, const std::wstring& tag)
{
    auto db = std::make_unique<Database>();
    BlockTableRecord* ms = nullptr;
    EXPECT_EQ(db->open(db->modelSpace(), OpenMode::Write, ms), Status::Success);
    for (int i = 0; i < entities; ++i) {
        std::unique_ptr<Entity> e;
        if (i % 2)
            e = std::make_unique<Line>(Point3d(i, 0, 0), Point3d(i, 10, 0));
        else
            e = std::make_unique<Text>(Point3d(i, 5, 0), tag + L" " + std::to_wstring(i), 2.5);
        Entity* raw = e.get();
        ms->appendEntity(std::move(e));
        raw->close();
    }
    ms->close();
    return db;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(os::utf8FromPath(e.path().filename()));
    std::sort(out.begin(), out.end());
    return out;
}

unsigned modeOf(const fs::path& p)
{
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

std::string machineName()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    std::string out = name;
    return out.empty() ? "pc" : out;
}

void waitFor(pid_t pid, int* status = nullptr)
{
    int s = 0;
    while (::waitpid(pid, &s, 0) < 0 && errno == EINTR) {
    }
    if (status)
        *status = s;
}

// What a child process reports through a pipe: the status of its save and why it failed.
struct ChildSave {
    pid_t pid = -1;
    int pipe = -1;
};

// A child that waits until the pipe `start` closes, then saves db to file and reports.
ChildSave saveInChild(const Database& db, const fs::path& file, const int start[2])
{
    int report[2];
    if (::pipe(report) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        ::close(start[1]);
        char c;
        while (::read(start[0], &c, 1) < 0 && errno == EINTR) {
        }
        std::string why;
        const Status s = writeDrawing(db, file, &why);
        const std::string line = std::to_string(int(s)) + "|" + why;
        const ssize_t written = ::write(report[1], line.data(), line.size());
        ::_exit(written == ssize_t(line.size()) ? 0 : 1);
    }
    ::close(report[1]);
    return {pid, report[0]};
}

std::string readAll(int fd)
{
    std::string out;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            out.append(buffer, std::size_t(n));
    ::close(fd);
    return out;
}

class DrawingSave : public ::testing::Test {
protected:
    vxtest::TempDir dir;
    fs::path folder = vxtest::czechFolder(dir.path());
    fs::path file = os::joinPath(folder, L"výkres sítí.dxf");
};

// Two programs save one drawing at the same moment, many times: each ends with the whole
// drawing it wrote or a clear error, and the file is always one of the two drawings, whole.
TEST_F(DrawingSave, TwoProgramsSavingOneDrawingAtOnceNeverMixIt)
{
    auto a = drawingOf(40000, L"první");
    auto b = drawingOf(40000, L"druhý");
    const std::string textA = writeDrawingToString(*a), textB = writeDrawingToString(*b);
    ASSERT_NE(textA, textB);
    int successes = 0;
    for (int round = 0; round < 8 && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        const ChildSave first = saveInChild(*a, file, start);
        const ChildSave second = saveInChild(*b, file, start);
        ::close(start[0]);
        ::close(start[1]);  // both start now
        ASSERT_GT(first.pid, 0);
        ASSERT_GT(second.pid, 0);
        const std::string reports[2] = {readAll(first.pipe), readAll(second.pipe)};
        waitFor(first.pid);
        waitFor(second.pid);
        for (const std::string& r : reports) {
            ASSERT_NE(r.find('|'), std::string::npos) << r;
            if (r.substr(0, r.find('|')) == "0") {
                ++successes;
            } else {
                EXPECT_FALSE(r.substr(r.find('|') + 1).empty()) << "a failed save says why";
            }
        }
        const std::string now = vxtest::fileText(file);
        EXPECT_TRUE(now == textA || now == textB)
            << "neither drawing whole (" << now.size() << " bytes): "
            << vxtest::firstDifference(now.size() && now[now.size() / 2] == textA[now.size() / 2] ? textA : textB, now);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"výkres sítí.dxf"});
    }
    EXPECT_GT(successes, 0);
}

// A save writes into the file as far as the user sees: its permissions, and the file a
// symbolic link names.
TEST_F(DrawingSave, KeepsTheFilesPermissionsAndSavesThroughSymbolicLinks)
{
    auto db = drawingOf(10, L"nový");
    const std::string text = writeDrawingToString(*db);
    for (unsigned mode : {0600u, 0640u, 0604u, 0660u}) {
        SCOPED_TRACE(mode);
        vxtest::writeFile(file, "starý");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        ASSERT_EQ(writeDrawing(*db, file), Status::Success);
        EXPECT_EQ(modeOf(file), mode);
        EXPECT_EQ(vxtest::fileText(file), text);
    }
    // A new file as any program makes one.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    fs::remove(file);
    ASSERT_EQ(writeDrawing(*db, file), Status::Success);
    EXPECT_EQ(modeOf(file), 0666u & ~unsigned(mask));

    // Links: absolute, relative, a chain of two, one naming a file still to be made.
    const fs::path elsewhere = os::joinPath(dir.path(), L"sdílené výkresy");
    fs::create_directories(elsewhere);
    const fs::path target = os::joinPath(elsewhere, L"skutečný.dxf");
    struct Link {
        const char* what;
        fs::path link;
        fs::path pointsTo;  // as the link holds it
    } links[] = {
        {"absolute", os::joinPath(folder, L"odkaz.dxf"), target},
        {"relative", os::joinPath(folder, L"relativní.dxf"), fs::path("../..") / "sdílené výkresy" / "skutečný.dxf"},
        {"chain", os::joinPath(folder, L"přes odkaz.dxf"), os::joinPath(folder, L"odkaz.dxf")},
    };
    for (const Link& l : links)
        fs::create_symlink(l.pointsTo, l.link);
    for (bool targetExists : {true, false}) {
        for (const Link& l : links) {
            SCOPED_TRACE(std::string(l.what) + (targetExists ? ", target there" : ", target still to be made"));
            fs::remove(target);
            if (targetExists) {
                vxtest::writeFile(target, "starý");
                ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
            }
            ASSERT_EQ(writeDrawing(*db, l.link), Status::Success);
            EXPECT_TRUE(fs::is_symlink(l.link));
            EXPECT_EQ(fs::read_symlink(l.link), l.pointsTo);
            EXPECT_EQ(vxtest::fileText(target), text);
            if (targetExists) {
                EXPECT_EQ(modeOf(target), 0600u);
            }
            EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{"skutečný.dxf"});
        }
    }
}

struct Refusal {
    const char* what;
    std::string why;
};

// What a save refuses, each with its reason in Czech, the old file as it was and nothing
// left behind.
TEST_F(DrawingSave, RefusalsSayWhyInCzechAndLeaveEverythingAsItWas)
{
    auto db = drawingOf(10, L"nový");
    const fs::path missing = os::joinPath(folder, L"chybějící složka");
    const fs::path pipe = os::joinPath(folder, L"roura.dxf");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path plain = os::joinPath(folder, L"soubor");
    vxtest::writeFile(plain, "není složka");
    struct Case {
        const char* what;
        fs::path file;
        std::string why;
    } cases[] = {
        {"missing folder", os::joinPath(missing, L"výkres.dxf"), "složka " + os::displayPath(missing) + " neexistuje"},
        {"a folder", folder, "je to složka, ne soubor výkresu"},
        {"a pipe", pipe, "není to obyčejný soubor"},
        {"a file as folder", os::joinPath(plain, L"výkres.dxf"), "část cesty " + os::displayPath(plain) + " není složka"},
    };
    const std::vector<std::string> before = namesIn(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(writeDrawing(*db, c.file, &why), Status::FileAccessError);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(namesIn(folder), before);
    }
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(vxtest::fileText(plain), "není složka");

    // Without the right to write: the folder, and a file of its own that is read-only.
    if (const std::string no = vxtest::OrdinaryUser::unavailable(); !no.empty())
        GTEST_SKIP() << no;
    vxtest::writeFile(file, "starý");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const fs::path locked = os::joinPath(dir.path(), L"zamčená");
    fs::create_directories(locked);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    ASSERT_EQ(vxtest::threadsAfterJoin(1), 1u);
    std::string readOnly, noFolder;
    Status s1, s2;
    {
        vxtest::OrdinaryUser user;
        ASSERT_EQ(user.failure(), "");
        s1 = writeDrawing(*db, file, &readOnly);
        s2 = writeDrawing(*db, os::joinPath(locked, L"výkres.dxf"), &noFolder);
    }
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(s1, Status::FileAccessError);
    EXPECT_EQ(readOnly, "soubor je jen pro čtení (chybí oprávnění k zápisu)");
    EXPECT_EQ(vxtest::fileText(file), "starý");
    EXPECT_EQ(s2, Status::FileAccessError);
    EXPECT_EQ(noFolder, "chybí oprávnění k zápisu do složky " + os::displayPath(locked));
    EXPECT_TRUE(fs::is_empty(locked));
}

// A disk that fills up while the drawing is written: a small file system of its own.
TEST_F(DrawingSave, AFullDiskIsNamedAndLeavesTheOldDrawing)
{
    auto db = drawingOf(20000, L"velký");
    const std::string r = vxtest::answerOnASmallFileSystem(folder, "size=256k", [&] {
        std::ofstream(file, std::ios::binary) << "starý";
        std::string why;
        const Status s = writeDrawing(*db, file, &why);
        std::ifstream in(file, std::ios::binary);
        std::stringstream old;
        old << in.rdbuf();
        std::string left;
        for (const auto& e : fs::directory_iterator(folder))
            left += os::utf8FromPath(e.path().filename()) + ";";
        return std::to_string(int(s)) + "|" + why + "|" + old.str() + "|" + left;
    });
    if (r.rfind("skip|", 0) == 0)
        GTEST_SKIP() << "no file system of its own: " << r.substr(5);
    EXPECT_EQ(r, std::to_string(int(Status::FileAccessError)) + "|disk je plný|starý|výkres sítí.dxf;");
}

// The file is on the disk before it takes the drawing's name, and the name is on the disk
// after: a power cut leaves the old drawing or the new one, never an empty file. Watched
// from outside, with the calls of a program that saves logged in order.
TEST_F(DrawingSave, TheDrawingIsOnTheDiskBeforeItTakesTheName)
{
    const std::string program = VX_BINARY_DIR + "/bin/dxf_ulozeni";
    const std::string logger = VX_BINARY_DIR + "/lib/vxtest_synclog.so";
    const fs::path log = dir / "log.txt";
    const std::string target = os::utf8FromPath(fs::absolute(file));
    const vxtest::CommandRun run = vxtest::runCapturing("LD_PRELOAD='" + logger + "' VX_SYNC_LOG='" +
                                                        os::utf8FromPath(log) + "' '" + program + "' '" + target +
                                                        "' 2>&1");
    ASSERT_EQ(run.exitCode(), 0) << run.output;
    std::vector<std::string> calls;
    {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
    }
    auto at = [&](const std::string& call) {
        return std::size_t(std::find(calls.begin(), calls.end(), call) - calls.begin());
    };
    // "rename <temporary file> <drawing> <device:inode of the temporary file>"
    const auto rename = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) {
        return c.rfind("rename ", 0) == 0 && c.find(" " + target + " ") != std::string::npos;
    });
    ASSERT_NE(rename, calls.end()) << "the drawing was not renamed into place";
    const std::size_t renamed = std::size_t(rename - calls.begin());
    const std::string temporary = rename->substr(rename->rfind(' ') + 1);
    std::string all;
    for (const std::string& c : calls)
        all += c + "\n";
    EXPECT_LT(at("fsync " + temporary), renamed) << all;
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    const std::string folderSync = "fsync " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    const auto after = std::find(calls.begin() + std::ptrdiff_t(renamed), calls.end(), folderSync);
    EXPECT_NE(after, calls.end()) << "the folder is not synced after the rename:\n" << all;
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"výkres sítí.dxf"});
}

// The temporary files of saves of `file` in its folder.
std::vector<fs::path> temporaryFiles(const fs::path& file)
{
    const std::string prefix = "." + os::utf8FromPath(file.filename()) + ".";
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(file.parent_path())) {
        const std::string name = os::utf8FromPath(e.path().filename());
        if (name.rfind(prefix, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            out.push_back(e.path());
    }
    return out;
}

// Waits until a temporary file of a save of `file` other than those `known` is there.
std::optional<fs::path> newTemporaryFile(const fs::path& file, const std::vector<fs::path>& known)
{
    for (int i = 0; i < 20000; ++i) {
        for (const fs::path& p : temporaryFiles(file))
            if (std::find(known.begin(), known.end(), p) == known.end())
                return p;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return std::nullopt;
}

// Whether the process has ended (reaped then, its exit status in `status`).
bool ended(pid_t pid, int& status)
{
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// What the clean-up before a save and at an open removes: the temporary file a killed save
// of this system left, and nothing else. A save running in another container of this
// machine (process numbers of its own, the same machine name) keeps its file and ends
// well; the user's "výkres sítí.dxf.tmp" and other programs' files named after the drawing
// stay, however old.
TEST_F(DrawingSave, OnlyTheTemporaryFilesOfKilledSavesGo)
{
    const std::vector<std::string> others = {"výkres sítí.dxf.tmp", ".výkres sítí.dxf.swp", "výkres sítí.dxf~",
                                             ".výkres sítí.dxf.4242-0@" + machineName() + ".tmp",
                                             ".výkres sítí.dxf.0123456789abcdef.tmp"};
    std::vector<fs::path> known;
    for (const std::string& name : others) {
        known.push_back(folder / os::pathFromUtf8(name));
        vxtest::writeFile(known.back(), "cizí");
        fs::last_write_time(known.back(), fs::file_time_type::clock::now() - std::chrono::hours(48));
    }
    auto killed = drawingOf(60000, L"zabitý");
    auto running = drawingOf(60000, L"běžící");

    // A save killed on the way.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(writeDrawing(*killed, file) == Status::Success ? 0 : 1);
    const std::optional<fs::path> left = newTemporaryFile(file, known);
    // Killed once it is the save's own (locked, its permissions given).
    struct stat st {};
    while (left && ::stat(left->c_str(), &st) == 0 && (st.st_mode & 07777) == 0)
        std::this_thread::yield();
    ::kill(child, SIGKILL);
    waitFor(child);
    ASSERT_TRUE(left) << "the killed save made no temporary file";
    ASSERT_TRUE(fs::exists(*left));

    // A save in a process namespace of its own, as in another container: its process number
    // there is one that no process here has.
    const pid_t other = vxtest::inOwnProcessNamespace(
        vxtest::freeProcessNumber(), [&] { return writeDrawing(*running, file) == Status::Success ? 0 : 1; });
    ASSERT_GT(other, 0);
    known.push_back(*left);
    const std::optional<fs::path> live = newTemporaryFile(file, known);
    int status = 0;
    bool done = ended(other, status);
    if (!live || done) {
        if (!done)
            waitFor(other, &status);
        if (WIFEXITED(status) && WEXITSTATUS(status) == vxtest::kNoProcessNamespace)
            GTEST_SKIP() << "no process namespace of its own";
        FAIL() << "the save in the other namespace made no temporary file, or ended at once";
    }
    // Cleaned up while it runs, as a save and an open here do.
    os::removeAbandonedSaves(file);
    EXPECT_FALSE(fs::exists(*left)) << "the killed save's file stays";
    while (!ended(other, status))
        os::removeAbandonedSaves(file);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save in the other namespace failed";
    EXPECT_TRUE(vxtest::fileText(file) == writeDrawingToString(*running)) << "the drawing is not the one saved";
    std::vector<std::string> expected = others;
    expected.push_back("výkres sítí.dxf");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
}

} // namespace
