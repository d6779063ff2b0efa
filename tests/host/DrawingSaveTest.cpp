// The host's drawing files as a user meets them: a save killed at any moment leaves the old
// drawing or the new one, whole, and the next open leaves no stray file; a drawing cut
// short is refused, not opened without a word; every message is Czech and says why.
#include "HostFixture.h"

#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "support/TempDir.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DrawingFiles : public hosttest::HostTest {
protected:
    std::string errorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const host::HostError& e) {
            return e.what();
        } catch (const std::exception& e) {
            return std::string("not a host error: ") + e.what();
        }
        return "no error";
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.push_back(os::utf8FromPath(e.path().filename()));
        std::sort(out.begin(), out.end());
        return out;
    }

    vxtest::TempDir dir;
    fs::path folder = vxtest::czechFolder(dir.path());
    fs::path drawing = os::joinPath(folder, L"výkres sítí.dxf");
};

std::unique_ptr<cad::Database> drawingOf(int entities, const std::wstring& tag)
{
    auto db = std::make_unique<cad::Database>();
    cad::BlockTableRecord* ms = nullptr;
    EXPECT_EQ(db->open(db->modelSpace(), cad::OpenMode::Write, ms), cad::Status::Success);
    for (int i = 0; i < entities; ++i) {
        std::unique_ptr<cad::Entity> e;
        if (i % 2)
            e = std::make_unique<cad::Line>(cad::Point3d(i, 0, 0), cad::Point3d(i, 10, 0));
        else
            e = std::make_unique<cad::Text>(cad::Point3d(i, 5, 0), tag + L" " + std::to_wstring(i), 2.5);
        cad::Entity* raw = e.get();
        ms->appendEntity(std::move(e));
        raw->close();
    }
    ms->close();
    return db;
}

int killCount()
{
    if (const char* s = std::getenv("VYX_POCET_PRERUSENI_VYKRESU"))
        return std::max(1, std::atoi(s));
    return 20;
}

int entityCount()
{
    if (const char* s = std::getenv("VYX_ENTIT_VYKRESU"))
        return std::max(10, std::atoi(s));
    return 60000;
}

// Forks a child that saves the drawing as the host does; the parent kills it after the
// delay (or lets it end when the delay is negative). True when the child ended on its own
// and well.
bool saveInChildAndKill(host::Host& h, cad::Database& db, const fs::path& file, std::chrono::microseconds delay)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 3;
        try {
            h.documents().files().write(db, file);
            code = 0;
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    if (pid < 0)
        return false;
    if (delay.count() >= 0) {
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A kill at any moment of a drawing's save leaves the old drawing or the new one, whole;
// the open that follows removes what the killed save left. More kills and a larger drawing
// with VYX_POCET_PRERUSENI_VYKRESU and VYX_ENTIT_VYKRESU (tools/preruseni_ukladani.sh).
TEST_F(DrawingFiles, AKillAtAnyMomentOfASaveLeavesAWholeDrawingAndTheNextOpenNoStrayFile)
{
    auto older = drawingOf(entityCount(), L"starý");
    auto newer = drawingOf(entityCount(), L"nový");
    const std::string oldText = cad::writeDrawingToString(*older), newText = cad::writeDrawingToString(*newer);
    auto reset = [&] {
        for (const auto& e : fs::directory_iterator(folder))
            fs::remove(e.path());
        vxtest::writeFile(drawing, oldText);
    };

    std::vector<std::chrono::microseconds> takes;
    for (int i = 0; i < 3; ++i) {
        reset();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(saveInChildAndKill(host, *newer, drawing, std::chrono::microseconds(-1)));
        takes.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
        ASSERT_EQ(vxtest::readFile(drawing), newText);
    }
    std::sort(takes.begin(), takes.end());

    std::mt19937 random(20261215);
    std::uniform_int_distribution<long> when(0, takes[1].count() * 5 / 4);
    int leftOld = 0, leftNew = 0, strays = 0;
    const int kills = killCount();
    for (int i = 0; i < kills && !HasFailure(); ++i) {
        reset();
        const std::chrono::microseconds delay(when(random));
        saveInChildAndKill(host, *newer, drawing, delay);
        const std::string where = "kill " + std::to_string(i) + " after " + std::to_string(delay.count()) + " us";
        const std::string now = vxtest::readFile(drawing);
        ASSERT_TRUE(now == oldText || now == newText)
            << where << ": neither the old nor the new drawing (" << now.size() << " bytes)";
        leftOld += now == oldText;
        leftNew += now == newText;
        strays += names().size() > 1;
        host.documents().close(host.documents().open(drawing));
        EXPECT_EQ(names(), std::vector<std::string>{"výkres sítí.dxf"}) << where << ": a stray file after the open";
    }
    std::printf("%d kills of a save of %.1f MB over %lld us: %d left the old drawing, %d the new one, %d left a "
                "temporary file\n",
                kills, double(newText.size()) / 1e6, static_cast<long long>(takes[1].count()), leftOld, leftNew,
                strays);
    EXPECT_GT(leftOld, 0) << "no kill landed before the new drawing took the old one's place";
}

// A drawing cut short after a whole record is refused with the reader's message, inside a
// section and after the end of each section alike; the file stays as it is.
TEST_F(DrawingFiles, ADrawingCutShortIsRefusedNotOpenedWithoutAWord)
{
    const std::string whole = cad::writeDrawingToString(*drawingOf(40, L"text"));
    struct Cut {
        std::size_t at;
        std::string why;
    };
    std::vector<Cut> cuts;
    // At the record that starts the 25th entity: no ENDSEC, no OBJECTS, no EOF.
    std::size_t at = whole.find("ENTITIES\n");
    ASSERT_NE(at, std::string::npos);
    for (int i = 0; i < 25; ++i)
        at = whole.find("\n0\n", at + 1);
    ASSERT_NE(at, std::string::npos);
    cuts.push_back({at + 1, "uprostřed sekce ENTITIES (chybí ENDSEC)"});
    // Just after each section's end: the sections that follow and EOF are missing.
    for (const char* section : {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}) {
        const std::size_t start = whole.find(std::string("0\nSECTION\n2\n") + section + "\n");
        ASSERT_NE(start, std::string::npos) << section;
        cuts.push_back({whole.find("0\nENDSEC\n", start) + 9, std::string("za sekcí ") + section + " (chybí EOF)"});
    }
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.why);
        const std::string cut = whole.substr(0, c.at);
        vxtest::writeFile(drawing, cut);
        const std::size_t lines = std::size_t(std::count(cut.begin(), cut.end(), '\n'));
        EXPECT_EQ(errorOf([&] { host.documents().open(drawing); }),
                  "výkres " + os::displayPath(drawing) + " nelze načíst: soubor končí na řádku " +
                      std::to_string(lines) + " " + c.why + ", výkres není celý");
        EXPECT_EQ(host.documents().documents().size(), 1u);
        EXPECT_EQ(vxtest::readFile(drawing), cut);
        EXPECT_EQ(names(), std::vector<std::string>{"výkres sítí.dxf"});
    }
}

// Files named after the drawing that this system did not write are none of its business:
// the user's own "výkres sítí.dxf.tmp" and other programs' files stay through an open of
// the drawing that is not there yet, a save and an open.
TEST_F(DrawingFiles, FilesNamedAfterTheDrawingThatTheSystemDidNotWriteStay)
{
    const std::vector<std::string> others = {"výkres sítí.dxf.tmp", ".výkres sítí.dxf.swp", "výkres sítí.dxf.bak",
                                             ".výkres sítí.dxf.4242-0@pc.tmp"};
    for (const std::string& name : others)
        vxtest::writeFile(folder / os::pathFromUtf8(name), "uživatelův");
    std::vector<std::string> expected = others;
    std::sort(expected.begin(), expected.end());
    EXPECT_NE(errorOf([&] { host.documents().open(drawing); }), "no error");
    EXPECT_EQ(names(), expected) << "after an open of a drawing that is not there";
    host.documents().save(doc(), drawing);
    expected.push_back("výkres sítí.dxf");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected) << "after a save";
    host.documents().close(host.documents().open(drawing));
    EXPECT_EQ(names(), expected) << "after an open";
    for (const std::string& name : others)
        EXPECT_EQ(vxtest::readFile(folder / os::pathFromUtf8(name)), "uživatelův") << name;
}

// Every message of a save is Czech and names the cause.
TEST_F(DrawingFiles, ASaveThatFailsSaysWhyInCzech)
{
    const fs::path missing = os::joinPath(folder, L"chybí");
    struct Case {
        const char* what;
        fs::path file;
        std::string why;
    } cases[] = {
        {"no such folder", os::joinPath(missing, L"výkres.dxf"), "složka " + os::displayPath(missing) + " neexistuje"},
        {"the name is a folder", folder, "je to složka, ne soubor výkresu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { host.documents().save(doc(), c.file); }),
                  "výkres " + os::displayPath(c.file) + " nelze zapsat: " + c.why);
    }
    EXPECT_TRUE(names().empty());
}

} // namespace
