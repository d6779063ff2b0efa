// Modules: loading by path, the messages in their order, commands and LISP functions of
// a module, and the clean-up when a module unloads or refuses to start.
#include "HostFixture.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <cstdlib>
#include <dlfcn.h>
#include "support/BuildPaths.h"

namespace {

using hosttest::HostTest;
using host::Result;

// The test module's own record of the messages it received ("1 3 5 ").
std::string moduleLog()
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking for the
    // log never loads the module. A successful call still adds a reference, which dlclose below
    // must give back.
    void* lib = dlopen(HOSTTEST_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        return "<not loaded>";
    auto log = reinterpret_cast<const char* (*)()>(dlsym(lib, "hosttest_log"));
    // Copied into a string before dlclose, because the returned characters belong to the library.
    std::string out = log ? log() : "";
    dlclose(lib);
    return out;
}

void moduleCall(const char* name, int arg = 0)
{
    void* lib = dlopen(HOSTTEST_MODULE, RTLD_NOW | RTLD_NOLOAD);
    // In a helper an ASSERT leaves only the helper itself: the calling test records the failure
    // but runs on.
    ASSERT_NE(lib, nullptr);
    // The function pointer type must match the real function: clearing the log takes no argument,
    // while any other name is called with one int. A new export with another signature needs its
    // own branch.
    if (std::string(name) == "hosttest_clear_log")
        reinterpret_cast<void (*)()>(dlsym(lib, name))();
    else
        reinterpret_cast<void (*)(int)>(dlsym(lib, name))(arg);
    dlclose(lib);
}

class ModuleTest : public HostTest {
protected:
    host::Module& load()
    {
        host::Module& m = host.modules().load(HOSTTEST_MODULE);
        // Drops the messages of loading itself, so a test that uses load() compares only what came
        // afterwards. Tests of the start-up messages call the module manager directly.
        moduleCall("hosttest_clear_log");
        return m;
    }
};

TEST_F(ModuleTest, LoadingSendsInitThenDrawingLoadForEveryOpenDrawing)
{
    host.documents().newDocument();
    host::Module& m = host.modules().load(HOSTTEST_MODULE);
    // Two drawings are open, so the start message 1 comes once and the drawing message 3 twice.
    EXPECT_EQ(moduleLog(), "1 3 3 ");
    EXPECT_EQ(m.name(), L"hosttest");
    ASSERT_NE(m.object(), nullptr);
    EXPECT_STREQ(m.object()->name, "hosttest");
    for (host::Document* d : host.documents().documents())
        EXPECT_NE(d->findLisp(L"HOSTTEST_TYPES"), nullptr);
    EXPECT_NE(output().find(L"Test module loaded."), std::wstring::npos);
}

TEST_F(ModuleTest, DrawingsOpenedAndClosedLaterReachTheModule)
{
    load();
    host::Document& second = host.documents().newDocument();
    EXPECT_NE(second.findLisp(L"hosttest_nil"), nullptr);
    EXPECT_NE(second.data("hosttest"), nullptr);
    // Closing the second drawing adds the 4. Its opening gave the 3, and the first drawing appears
    // in neither.
    host.documents().close(second);
    EXPECT_EQ(moduleLog(), "3 4 ");
}

TEST_F(ModuleTest, CommandAsksForPointsAndDrawsTheLine)
{
    load();
    input().text(L"1,2").text(L"11,12");
    ASSERT_TRUE(host.runCommand(L"TESTLINE"));
    // Both typed answers were used up: the command asked for exactly two points.
    EXPECT_TRUE(input().empty());
    cad::Database& db = doc().database();
    const auto* space = dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()));
    ASSERT_NE(space, nullptr);
    ASSERT_EQ(space->entities().size(), 1u);
    const auto* line = dynamic_cast<const cad::Line*>(db.peek(space->entities()[0]));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->startPoint(), host::Point3d(1, 2, 0));
    EXPECT_EQ(line->endPoint(), host::Point3d(11, 12, 0));
    // Typed answers are echoed behind their prompts, so the dialogue can be compared as one piece
    // of text.
    EXPECT_NE(output().find(L"\nStart point: 1,2\nEnd point: 11,12\nLine drawn."), std::wstring::npos);
}

TEST_F(ModuleTest, DocumentIsLockedWhileAModalCommandRuns)
{
    bool lockedInside = false;
    // The flag is captured by reference and read right after runCommand, which works because the
    // command has finished by then.
    host.commands().add(L"T", L"PROBE", L"PROBE", host::CommandModal, [&] { lockedInside = doc().isLocked(); });
    host.runCommand(L"PROBE");
    EXPECT_TRUE(lockedInside);
    EXPECT_FALSE(doc().isLocked());
}

struct LispCase {
    const wchar_t* call;
    const wchar_t* printed;
};

class LispCallTest : public ModuleTest, public ::testing::WithParamInterface<LispCase> {};

TEST_P(LispCallTest, ArgumentsReachTheModuleAsTypedAndResultsPrintAsLisp)
{
    load();
    // Discards the text printed by loading, because the comparison below is for the whole output
    // and not for a part of it.
    output();
    host.runLisp(GetParam().call);
    EXPECT_EQ(output(), std::wstring(L"\n") + GetParam().printed);
}

// Integers arrive in the smallest type that holds them: 3 as 16-bit, 100000 as 32-bit because it
// is above 32767. Lists of two or three numbers arrive as points, a list of four stays a list.
// Reading an unknown variable gives nil, but setting one is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, LispCallTest,
    ::testing::Values(
        LispCase{L"(hosttest_types \"a.dwg\" \"BLOKY\" 3)", L"\"string string 16-bit integer\""},
        LispCase{L"(hosttest_types 3 2.5 nil T)", L"\"16-bit integer real nil T\""},
        LispCase{L"(HOSTTEST_TYPES '(1 2) '(1 2 3) '(1 2 3 4) 100000)",
                 L"\"2D point 3D point list 32-bit integer\""},
        LispCase{L"(hosttest_types)", L"\"\""},
        LispCase{L"(hosttest_nil \"ignored\")", L"nil"},
        LispCase{L"(hosttest_t)", L"T"},
        LispCase{L"(hosttest_types (getvar \"DWGTITLED\"))", L"\"16-bit integer\""},
        LispCase{L"(no_such_function 1)", L"Chyba: nedefinovaná funkce: no_such_function"},
        LispCase{L"(getvar \"cvport\")", L"2"},
        LispCase{L"(getvar \"NO_SUCH\")", L"nil"},
        LispCase{L"(setvar \"MIRRTEXT\" 0)", L"0"},
        LispCase{L"(setvar \"VIEWSIZE\" 4.0)", L"Chyba: systémová proměnná VIEWSIZE je jen pro čtení"},
        LispCase{L"(setvar \"NO_SUCH\" 1)", L"Chyba: systémová proměnná NO_SUCH neexistuje"},
        LispCase{L"(setvar \"INSUNITS\" \"m\")", L"Chyba: systémová proměnná INSUNITS nepřijme hodnotu \"m\""}));

TEST_F(ModuleTest, MalformedCallIsReportedOnTheCommandLine)
{
    load();
    output();
    // The string is never closed, so the call cannot be parsed: the result is nil and the error
    // goes to the command line without an exception.
    EXPECT_TRUE(host.runLisp(L"(hosttest_types \"open").isNil());
    EXPECT_NE(output().find(L"\nChyba: syntaktická chyba LISPu"), std::wstring::npos);
}

TEST_F(ModuleTest, LispFunctionsAreLookedUpInTheCurrentDocument)
{
    load();
    host::Document& first = doc();
    host::Document& second = host.documents().newDocument();
    // Removes the function from the second drawing only. That drawing is current, so the first
    // call finds nothing and the same call succeeds once the first drawing is current again.
    ASSERT_TRUE(second.undefineLisp(L"hosttest_t", 2));
    EXPECT_EQ(host.runLisp(L"(hosttest_t)"), host::Value::nil());
    host.documents().setCurrent(first);
    EXPECT_EQ(host.runLisp(L"(hosttest_t)"), host::Value::t());
}

TEST_F(ModuleTest, LispCallGivesTheFunctionCodeOfTheDefinition)
{
    load();
    host.runLisp(L"(hosttest_t)");
    EXPECT_EQ(moduleLog(), "5 ");
    EXPECT_EQ(host.lisp().functionCode(), -1); // no call in progress any more
}

TEST_F(ModuleTest, UnloadingRemovesCommandsAndFunctions)
{
    load();
    // Module names are matched without regard to case: it was loaded as hosttest. Unloading it
    // once more below returns false.
    ASSERT_TRUE(host.modules().unload(L"HOSTTEST"));
    EXPECT_FALSE(host.runCommand(L"TESTLINE"));
    EXPECT_NE(output().find(L"Neznámý příkaz \"TESTLINE\"."), std::wstring::npos);
    EXPECT_EQ(doc().findLisp(L"hosttest_types"), nullptr);
    EXPECT_EQ(doc().data("hosttest"), nullptr);
    EXPECT_TRUE(host.modules().modules().empty());
    EXPECT_FALSE(host.modules().unload(L"hosttest"));
}

TEST_F(ModuleTest, UnloadingCleansUpWhatAForgetfulModuleLeft)
{
    load();
    // Tells the module to skip its own clean-up, so the commands, functions and document data
    // checked below can only have been removed by the host.
    moduleCall("hosttest_set_forgetful", 1);
    host.modules().unload(L"hosttest");
    EXPECT_EQ(host.commands().find(L"TESTLINE"), nullptr);
    EXPECT_EQ(doc().findLisp(L"hosttest_types"), nullptr);
    EXPECT_EQ(doc().data("hosttest"), nullptr);
    host.runLisp(L"(hosttest_t)");
    EXPECT_NE(output().find(L"nedefinovaná funkce"), std::wstring::npos);
}

TEST_F(ModuleTest, ModuleThatRefusesToStartIsUnloadedWithWhatItAdded)
{
    setenv("HOSTTEST_FAIL_INIT", "1", 1);
    // EXPECT rather than ASSERT, so that unsetenv is reached even when the check fails. The
    // variable belongs to the whole process and would make later loads in it fail too.
    EXPECT_THROW(host.modules().load(HOSTTEST_MODULE), host::HostError);
    unsetenv("HOSTTEST_FAIL_INIT");
    EXPECT_TRUE(host.modules().modules().empty());
    EXPECT_EQ(host.commands().find(L"TESTLINE"), nullptr);
}

struct BadModuleCase {
    std::string path;
    const char* reason;
};

class BadModuleTest : public ModuleTest, public ::testing::WithParamInterface<BadModuleCase> {};

TEST_P(BadModuleTest, IsRefusedWithAClearReason)
{
    try {
        host.modules().load(GetParam().path);
        FAIL() << "loaded";
    } catch (const host::HostError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    }
    EXPECT_TRUE(host.modules().modules().empty());
}

// One case for each stage at which loading can stop: no such file, a library without the entry
// point, one with another interface version, and a file that is no library at all.
INSTANTIATE_TEST_SUITE_P(Cases, BadModuleTest,
                         ::testing::Values(BadModuleCase{"/nonexistent/module.so", "neexistuje"},
                                           BadModuleCase{HOSTTEST_NOENTRY, "nemá vstupní bod"},
                                           BadModuleCase{HOSTTEST_OTHERVERSION, "sestaven pro rozhraní hostitele"},
                                           BadModuleCase{VX_SOURCE_DIR + "/CMakeLists.txt", "nelze načíst"}));

TEST_F(ModuleTest, LoadingTheSameModuleTwiceIsRefused)
{
    load();
    EXPECT_THROW(host.modules().load(HOSTTEST_MODULE), host::HostError);
    EXPECT_EQ(host.modules().modules().size(), 1u);
}

TEST_F(ModuleTest, HostEndingQuitsAndUnloadsModules)
{
    std::string log;
    load();
    // Taken before quit() so that the log function stays callable after the host has released the
    // module.
    void* lib = dlopen(HOSTTEST_MODULE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto read = reinterpret_cast<const char* (*)()>(dlsym(lib, "hosttest_log"));
    host.modules().quit();
    log = read(); // our own handle keeps the library mapped
    dlclose(lib);
    // One drawing is open, so a single 4, the message also sent when a drawing is closed, stands
    // between 8 and 2.
    EXPECT_EQ(log, "8 4 2 ");
    EXPECT_TRUE(host.modules().modules().empty());
}

} // namespace
