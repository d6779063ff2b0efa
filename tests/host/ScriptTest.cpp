// Scripts: in the host and through the headless host program, with the test module
// loaded: load, command, prompt, drawing, save, unload.
#include "HostFixture.h"

#include "host/Script.h"

#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "os/Paths.h"
#include "os/Registry.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

#include <cstdio>
#include <sys/wait.h>

namespace {

using hosttest::HostTest;

// Returns the lines of the model space in their stored order and skips other entities. The
// pointers still belong to the database, so it must outlive the result.
std::vector<const cad::Line*> linesOf(const cad::Database& db)
{
    std::vector<const cad::Line*> out;
    const auto* space = dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()));
    for (cad::ObjectId id : space->entities())
        if (const auto* line = dynamic_cast<const cad::Line*>(db.peek(id)))
            out.push_back(line);
    return out;
}

TEST_F(HostTest, ScriptRunsCommandsAnswersPromptsAndLispCalls)
{
    // Commands and the answers to their prompts share one list: 0,0 and 10,5 go to TESTLINE,
    // hosttest to MODULEUNLOAD. The last TESTLINE comes after the unload and is expected to be
    // unknown, which does not stop this lenient run.
    host::ScriptRunner(host).run({L"MODULELOAD", HOSTTEST_MODULE_W, L"; a comment", L"", L"TESTLINE", L"0,0",
                                  L"10,5", L"(hosttest_types 1 \"a\")", L"MODULEUNLOAD", L"hosttest", L"TESTLINE"});
    std::wstring out = output();
    EXPECT_NE(out.find(L"\nPříkaz: TESTLINE\nStart point: 0,0\nEnd point: 10,5\nLine drawn."), std::wstring::npos)
        << std::string(out.begin(), out.end());
    EXPECT_NE(out.find(L"\nPříkaz: (hosttest_types 1 \"a\")\n\"16-bit integer string\""), std::wstring::npos);
    EXPECT_NE(out.find(L"\nPříkaz: TESTLINE\nNeznámý příkaz \"TESTLINE\"."), std::wstring::npos);
    // Still one line, since the second TESTLINE no longer found its command.
    ASSERT_EQ(linesOf(doc().database()).size(), 1u);
    EXPECT_EQ(linesOf(doc().database())[0]->endPoint(), host::Point3d(10, 5, 0));
}

TEST_F(HostTest, ScriptThatEndsInsideAPromptFailsAtTheCommandsLine)
{
    host.modules().load(HOSTTEST_MODULE);
    try {
        host::ScriptRunner(host).run({L"(hosttest_t)", L"TESTLINE", L"0,0"});
        FAIL() << "no error";
    } catch (const host::ScriptError& e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_NE(std::string(e.what()).find("End point:"), std::string::npos) << e.what();
    }
}

TEST_F(HostTest, ScriptRestoresTheInputSourceOfTheTest)
{
    host::ScriptedInput mine;
    // The runner puts its own input source in place while it works, so a source set beforehand
    // shows whether the old one is put back.
    host.editor().setInput(&mine);
    host::ScriptRunner(host).run({L"(getvar \"CVPORT\")"});
    EXPECT_EQ(host.editor().inputSource(), &mine);
    EXPECT_NE(output().find(L"\n2"), std::wstring::npos);
}

// ---- the program

struct HostRun {
    int exitCode;
    std::string output; // standard output and error
};

// The program keeps its settings in the registry: a private folder per run unless given.
HostRun cadhost(const std::string& arguments, const std::filesystem::path& registryFolder = {})
{
    vxtest::TempDir registry;
    // An explicit folder lets several runs share settings. Otherwise the temporary one is used,
    // which lives until this function returns and so outlasts the program.
    std::string folder = registryFolder.empty() ? os::utf8FromPath(registry.path()) : os::utf8FromPath(registryFolder);
    // The variable is set for this one command only. Arguments reach the shell unchanged, so
    // callers must quote paths with spaces. Standard error is merged in, so messages and prompts
    // can be searched in one string.
    std::string command = "VYX_REGISTRY='" + folder + "' " + std::string(CADHOST_EXE) + " " + arguments + " 2>&1";
    const vxtest::CommandRun run = vxtest::runCapturing(command);
    return {run.exitCode(), run.output};
}

TEST(Cadhost, RunsTheTestModuleEndToEndAndSavesTheLine)
{
    vxtest::TempDir dir;
    // The second point is relative to the first: @10,0 from 1,2 gives 11,2, which is checked in
    // the saved file. The module is unloaded before the drawing is saved, and its line must
    // remain.
    vxtest::writeFile(dir / "draw.scr", "TESTLINE\n1,2\n@10,0\n(hosttest_nil)\n(hosttest_types \"Žluť\" 2.5)\n"
                                        "MODULEUNLOAD\nhosttest\n");
    HostRun run = cadhost("--script " + os::utf8FromPath(dir / "draw.scr") + " --load " HOSTTEST_MODULE " --save " +
                      os::utf8FromPath(dir / "out.dxf"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Start point: 1,2\nEnd point: @10,0\nLine drawn."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Příkaz: (hosttest_nil)\nnil"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"string real\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Modul hosttest uvolněn."), std::string::npos) << run.output;

    std::unique_ptr<cad::Database> db;
    std::string why;
    ASSERT_EQ(cad::readDrawing(dir / "out.dxf", db, &why), cad::Status::Success) << why;
    auto lines = linesOf(*db);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->startPoint(), host::Point3d(1, 2, 0));
    EXPECT_EQ(lines[0]->endPoint(), host::Point3d(11, 2, 0));
}

// Quoted for the shell: our users' folder names have spaces.
std::string quoted(const std::filesystem::path& p) { return "'" + os::utf8FromPath(p) + "'"; }

TEST(Cadhost, WorksWithCzechFoldersThroughout)
{
    vxtest::TempDir dir;
    const std::filesystem::path folder = vxtest::czechFolder(dir.path());
    const std::filesystem::path registry = os::joinPath(folder, L"nastavení");
    const std::filesystem::path module = folder / "hosttest.so";
    const std::filesystem::path script = os::joinPath(folder, L"skript č. 1.scr");
    const std::filesystem::path first = os::joinPath(folder, L"výkres č. 1.dxf");
    const std::filesystem::path second = os::joinPath(folder, L"výkres č. 2.dxf");
    std::filesystem::create_directory(registry);
    // Copied so that the path given to --load has Czech letters too, like those of the script, the
    // drawings and the settings.
    std::filesystem::copy_file(HOSTTEST_MODULE, module);
    vxtest::writeFile(script, "TESTLINE\n0,0\n5,5\n(getvar \"DWGNAME\")\n(getvar \"DWGPREFIX\")\n");

    HostRun run = cadhost("--script " + quoted(script) + " --load " + quoted(module) + " --save " + quoted(first),
                          registry);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The second run opens the result of the first and repeats the script, so the new file must
    // hold two lines. It also gives the drawing a name and folder for the two getvar calls to
    // print.
    run = cadhost("--script " + quoted(script) + " --open " + quoted(first) + " --load " + quoted(module) +
                      " --save " + quoted(second),
                  registry);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The accented letters are written as bytes, which requires the program's output to be UTF-8.
    EXPECT_NE(run.output.find("\"v\xC3\xBDkres \xC4\x8D. 1.dxf\""), std::string::npos) << run.output;
    // The drawing's folder is printed with a slash at its end.
    EXPECT_NE(run.output.find("\"" + os::utf8FromPath(folder) + "/\""), std::string::npos) << run.output;
    std::unique_ptr<cad::Database> db;
    ASSERT_EQ(cad::readDrawing(second, db), cad::Status::Success);
    EXPECT_EQ(linesOf(*db).size(), 2u);

    // A drawing missing from such a folder gets the host's own message.
    const std::filesystem::path missing = os::joinPath(folder, L"chybějící výkres.dxf");
    run = cadhost("--script " + quoted(script) + " --open " + quoted(missing), registry);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("výkres " + os::utf8FromPath(missing) + " nelze načíst: soubor neexistuje"),
              std::string::npos)
        << run.output;
}

TEST(Cadhost, OpensADrawingAndAddsToIt)
{
    vxtest::TempDir dir;
    vxtest::writeFile(dir / "a.scr", "TESTLINE\n0,0\n5,5\n");
    ASSERT_EQ(cadhost("--script " + os::utf8FromPath(dir / "a.scr") + " --load " HOSTTEST_MODULE " --save " +
                      os::utf8FromPath(dir / "one.dxf")).exitCode, 0);
    HostRun run = cadhost("--script " + os::utf8FromPath(dir / "a.scr") + " --open " + os::utf8FromPath(dir / "one.dxf") +
                      " --load " HOSTTEST_MODULE " --save " + os::utf8FromPath(dir / "two.dxf"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::unique_ptr<cad::Database> db;
    ASSERT_EQ(cad::readDrawing(dir / "two.dxf", db), cad::Status::Success);
    // Both runs draw the same line from 0,0 to 5,5. Two entities are expected, so equal geometry
    // is not merged.
    EXPECT_EQ(linesOf(*db).size(), 2u);
}

TEST(Cadhost, LoadsTheStartupModulesOfItsSettings)
{
    vxtest::TempDir dir;
    // Points this process at the folder that the program will get later, so the startup module is
    // stored where the program looks for it. The setting is process-wide and is therefore reset
    // before anything else runs.
    os::Registry::useFolder(dir.path());
    host::Settings(std::make_unique<host::RegistrySettingsStore>()).setStartupModules({HOSTTEST_MODULE});
    os::Registry::useFolder(std::nullopt);
    vxtest::writeFile(dir / "s.scr", "(hosttest_t)\n");
    HostRun run = cadhost("--script " + os::utf8FromPath(dir / "s.scr"), dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("(hosttest_t)\nT"), std::string::npos) << run.output;
    // The program accepts a module that is both in the settings and on the command line, whereas a
    // second load through the module manager throws.
    run = cadhost("--script " + os::utf8FromPath(dir / "s.scr") + " --load " HOSTTEST_MODULE, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.output; // named twice, loaded once
    // The same script now fails to find the function, which shows that the startup list was
    // skipped and that the earlier successes came from it.
    run = cadhost("--script " + os::utf8FromPath(dir / "s.scr") + " --no-startup", dir.path());
    EXPECT_NE(run.output.find("nedefinovaná funkce: hosttest_t"), std::string::npos) << run.output;
}

struct FailCase {
    std::string script;
    std::string arguments; // after --script <file>
    // In the cases below 1 stands for a run that failed and 2 for arguments the program could not
    // accept.
    int exitCode;
    std::string message;
};

class CadhostFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(CadhostFailure, ExitsNonZeroWithAClearMessage)
{
    vxtest::TempDir dir;
    vxtest::writeFile(dir / "s.scr", GetParam().script);
    std::string arguments = GetParam().arguments;
    // The cases are built before the temporary folder exists, so they carry the four-character
    // marker $DIR, filled in here. The loop ends when none is left, so the folder's own path must
    // not contain the marker.
    for (std::size_t at; (at = arguments.find("$DIR")) != std::string::npos;)
        arguments.replace(at, 4, os::utf8FromPath(dir.path()));
    HostRun run = cadhost("--script " + os::utf8FromPath(dir / "s.scr") + " " + arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.output;
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CadhostFailure,
    ::testing::Values(
        FailCase{"TESTLINE\n0,0\n", "--load " HOSTTEST_MODULE, 1, "řádek 1: skript skončil, když čekala výzva"},
        // The first failing line stops the script, named by its number; nothing after it runs.
        FailCase{"TESTLINE\n0,0\n5,5\nNOSUCH\nTESTLINE\n", "--load " HOSTTEST_MODULE, 1,
                 "řádek 4: neznámý příkaz \"NOSUCH\""},
        FailCase{"(hosttest_nil)\n(nosuchfunction 1)\n(hosttest_nil)\n", "--load " HOSTTEST_MODULE, 1,
                 "řádek 2: chyba LISPu: nedefinovaná funkce: nosuchfunction"},
        FailCase{"(getvar \"CVPORT\"\n", "", 1, "řádek 1: chyba LISPu"},
        FailCase{"TESTLINE\n0,0\nten,five\n5,5\n", "--load " HOSTTEST_MODULE, 1,
                 "řádek 3: odpověď byla odmítnuta: Neplatné zadání bodu."},
        FailCase{"(getvar \"CVPORT\")\n", "--open $DIR/missing.dxf", 1, "missing.dxf nelze načíst"},
        FailCase{"", "--load $DIR/missing.so", 1, "missing.so neexistuje"},
        FailCase{"", "--bogus", 2, "neznámý argument --bogus"},
        FailCase{"", "--save", 2, "--save potřebuje soubor"},
        FailCase{"", "--refuse-setting", 2, "--refuse-setting potřebuje text"}));

TEST(Cadhost, OptionsOfOneModeAreUsageErrorsInAnother)
{
    // Without --script the program opens its window: what only a script or a picture
    // takes is refused before any window opens.
    for (const char* arguments : {"--save out.dxf", "--size 10x10", "--view extents"}) {
        HostRun run = cadhost(arguments);
        // Code 2 together with the usage text tells a wrong combination of options from a run that
        // failed, which gives 1.
        EXPECT_EQ(run.exitCode, 2) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("použití:"), std::string::npos) << run.output;
    }
}

TEST(Cadhost, ScriptCancelLineCancelsThePromptAndTheScriptGoesOn)
{
    vxtest::TempDir dir;
    // ^C answers the second prompt, so the first TESTLINE draws nothing. The next one takes 1,1
    // and 2,2, and its line is the only one in the saved file.
    vxtest::writeFile(dir / "s.scr", "TESTLINE\n0,0\n^C\nTESTLINE\n1,1\n2,2\n");
    HostRun run = cadhost("--script " + os::utf8FromPath(dir / "s.scr") + " --load " HOSTTEST_MODULE " --save " +
                          os::utf8FromPath(dir / "out.dxf"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("End point: *Storno*"), std::string::npos) << run.output;
    std::unique_ptr<cad::Database> db;
    ASSERT_EQ(cad::readDrawing(dir / "out.dxf", db), cad::Status::Success);
    ASSERT_EQ(linesOf(*db).size(), 1u);
    EXPECT_EQ(linesOf(*db)[0]->startPoint(), host::Point3d(1, 1, 0));
}

} // namespace

namespace {

// A command whose prompt is cancelled by the host itself, not by the script.
void addCanceller(host::Host& host)
{
    host.commands().add(L"TEST", L"CANCELLER", L"CANCELLER", host::CommandModal, [&host] {
        host::Answer madeUp = host::Answer::cancel();
        // Marks the cancel as not asked for by the script. A strict run treats such a cancel as a
        // failure, while a ^C line is accepted.
        madeUp.requested = false;
        host.editor().script().push(madeUp);
        host.editor().getPoint(L"\nPoint: ");
    });
}

} // namespace

TEST_F(HostTest, StrictScriptStopsAtTheFirstFailingLineALenientOneGoesOn)
{
    // Must come before the cases run: without the command, the third case would fail as an unknown
    // command and not as a cancelled one.
    addCanceller(host);
    struct Case {
        std::vector<std::wstring> lines;
        int line;             // 0: the strict run passes
        std::string message;
    };
    const std::vector<Case> cases = {
        {{L"(getvar \"CVPORT\")", L"NOSUCH", L"(getvar \"CVPORT\")"}, 2, "neznámý příkaz \"NOSUCH\""},
        {{L"(nosuchfunction)"}, 1, "chyba LISPu"},
        {{L"(getvar \"CVPORT\")", L"CANCELLER"}, 2, "zrušen"},
        {{L"; only comments", L"", L"^C", L"(getvar \"CVPORT\")"}, 0, ""},
    };
    for (const Case& c : cases) {
        // Each case runs twice on the same host, first leniently, where no failure may throw, then
        // strictly with the same lines.
        EXPECT_NO_THROW(host::ScriptRunner(host).run(c.lines)) << c.message;
        try {
            host::ScriptRunner(host, true).run(c.lines);
            EXPECT_EQ(c.line, 0) << "no error for " << c.message;
        } catch (const host::ScriptError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
