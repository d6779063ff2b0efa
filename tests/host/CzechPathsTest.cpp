// The host with Czech letters in folder and file names: drawings, their variables, modules,
// scripts and settings; and a folder given where a file is expected.
#include "HostFixture.h"

#include "host/Script.h"

#include "cad/DrawingFile.h"
#include "os/Paths.h"
#include "os/Text.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class CzechPaths : public hosttest::HostTest {
protected:
    // Members are built in the order they are declared, not in the order of this list: the
    // temporary directory must exist before the Czech folder is made in it, and the folder before
    // the drawing's path is joined to it. Keep the declarations below in that order.
    CzechPaths() : folder(vxtest::czechFolder(dir.path())), drawing(os::joinPath(folder, L"výkres č. 1.dxf")) {}

    // Turns the outcome of a call into text that a test can compare or print. An exception of
    // another type gets a prefix, so a failure message shows that the host did not wrap it, and a
    // call that throws nothing gives "no error".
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

    vxtest::TempDir dir;
    fs::path folder;
    fs::path drawing;
};

TEST_F(CzechPaths, DrawingIsSavedAndOpenedWithItsNameAndFolderAsText)
{
    host.documents().save(doc(), drawing);
    EXPECT_TRUE(fs::is_regular_file(drawing));
    host::Document& opened = host.documents().open(drawing);
    EXPECT_EQ(&host.documents().currentDocument(), &opened);
    EXPECT_EQ(opened.fileName(), L"výkres č. 1.dxf");
    EXPECT_EQ(host.variables().get(L"DWGNAME")->asString(), L"výkres č. 1.dxf");
    // The prefix is the folder alone and ends with a slash, so prefix and name put together give
    // the full path.
    EXPECT_EQ(host.variables().get(L"DWGPREFIX")->asString(), os::wideFromPath(folder) + L"/");
    output();
    host.runLisp(L"(getvar \"DWGNAME\")");
    EXPECT_NE(output().find(L"\"výkres č. 1.dxf\""), std::wstring::npos);
}

TEST_F(CzechPaths, SaveAsCommandTakesACzechPath)
{
    // The path is queued before the command starts, because SAVEAS asks for it at a prompt and a
    // prompt without an answer fails.
    input().text(os::wideFromPath(drawing));
    ASSERT_TRUE(host.runCommand(L"SAVEAS"));
    EXPECT_TRUE(fs::is_regular_file(drawing));
    EXPECT_NE(output().find(L"\nVýkres uložen: " + os::wideFromPath(drawing) + L"."), std::wstring::npos);
    EXPECT_EQ(host.variables().get(L"DWGNAME")->asString(), L"výkres č. 1.dxf");
}

// One file that cannot be opened as a drawing. PrintTo makes googletest show the short name of the
// case in its messages instead of the raw bytes of the struct.
struct BadDrawingCase {
    const char* what;
    const wchar_t* name; // in the Czech folder; empty: the folder itself
    const char* reason;
    friend void PrintTo(const BadDrawingCase& c, std::ostream* os) { *os << c.what; }
};

class BadDrawing : public CzechPaths, public ::testing::WithParamInterface<BadDrawingCase> {};

TEST_P(BadDrawing, IsRefusedByTheHostWithThePathAndTheReason)
{
    // The first character decides: an empty name stands for the folder itself, so nothing is
    // joined to it.
    const fs::path p = *GetParam().name ? os::joinPath(folder, GetParam().name) : folder;
    const std::string why = errorOf([&] { host.documents().open(p); });
    EXPECT_NE(why.find("výkres " + os::displayPath(p) + " nelze načíst: " + GetParam().reason), std::string::npos)
        << why;
    // The one document is the fixture's own, so a refused open leaves no half-made document
    // behind.
    EXPECT_EQ(host.documents().documents().size(), 1u);
}

// The lambda makes "missing" and "folder" the endings of the test names. Googletest allows only
// letters, digits and underscores there, so a new case needs such a name too.
INSTANTIATE_TEST_SUITE_P(Cases, BadDrawing,
                         ::testing::Values(BadDrawingCase{"missing", L"chybějící výkres.dxf", "soubor neexistuje"},
                                           BadDrawingCase{"folder", L"", "je to složka, ne soubor výkresu"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Loads the same copy three times: directly, through a script after the unload, and once more
// while it is loaded, which must be refused.
TEST_F(CzechPaths, ModuleLoadsFromACzechFolderAndUnloadsByItsPath)
{
    const fs::path module = folder / "hosttest.so";
    // The built module is copied so that it is loaded from a path with Czech letters; the copy
    // belongs to the temporary directory.
    fs::copy_file(HOSTTEST_MODULE, module);
    host::Module& m = host.modules().load(module);
    // The module's name is the file name without its extension: hosttest.so gives hosttest.
    EXPECT_EQ(m.name(), L"hosttest");
    EXPECT_NE(host.commands().find(L"TESTLINE"), nullptr);
    // The full path is accepted here in place of the module's name.
    EXPECT_TRUE(host.modules().unload(os::wideFromPath(module)));
    EXPECT_TRUE(host.modules().modules().empty());

    // Each string answers one prompt or names one command, so the path follows MODULELOAD as its
    // answer. The module stays loaded afterwards, and the refusal below depends on that.
    host::ScriptRunner(host).run({L"MODULELOAD", os::wideFromPath(module)});
    EXPECT_NE(output().find(L"\nModul hosttest načten."), std::wstring::npos);
    EXPECT_NE(errorOf([&] { host.modules().load(module); }).find("modul " + os::displayPath(module) +
                                                                   " je už načten"),
              std::string::npos);
}

TEST_F(CzechPaths, FolderGivenAsModuleIsRefused)
{
    const std::string why = errorOf([&] { host.modules().load(folder); });
    EXPECT_NE(why.find("modul " + os::displayPath(folder) + " je složka, ne soubor modulu"), std::string::npos)
        << why;
    EXPECT_TRUE(host.modules().modules().empty());
}

TEST_F(CzechPaths, ScriptRunsFromACzechFolder)
{
    // Saving first gives the document its Czech name, which the script then reads back through
    // DWGNAME.
    host.documents().save(doc(), drawing);
    const fs::path script = os::joinPath(folder, L"skript č. 1.scr");
    vxtest::writeFile(script, "(getvar \"DWGNAME\")\n");
    host::ScriptRunner(host).runFile(script);
    EXPECT_NE(output().find(L"\"výkres č. 1.dxf\""), std::wstring::npos);
}

// Like the drawing cases, but the reason follows the path directly, with a blank and no colon.
struct BadScriptCase {
    const char* what;
    const wchar_t* name; // in the Czech folder; empty: the folder itself
    const char* reason;
    friend void PrintTo(const BadScriptCase& c, std::ostream* os) { *os << c.what; }
};

class BadScript : public CzechPaths, public ::testing::WithParamInterface<BadScriptCase> {};

TEST_P(BadScript, IsRefusedWithThePathAndTheReason)
{
    const fs::path p = *GetParam().name ? os::joinPath(folder, GetParam().name) : folder;
    const std::string why = errorOf([&] { host::ScriptRunner(host).runFile(p); });
    EXPECT_NE(why.find("skript " + os::displayPath(p) + " " + GetParam().reason), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadScript,
                         ::testing::Values(BadScriptCase{"missing", L"chybějící.scr", "nelze přečíst"},
                                           BadScriptCase{"folder", L"", "je složka, ne soubor skriptu"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The menu's name keeps the extension when listed, yet it is unloaded by the name without it. The
// group name inside the file has no accents, so it is the file name that matches here.
TEST_F(CzechPaths, PartialMenuAndStartupModulesKeepCzechPaths)
{
    const fs::path menu = os::joinPath(folder, L"nabídka.mns");
    vxtest::writeFile(menu, "***MENUGROUP=NABIDKA\n");
    ASSERT_EQ(host.settings().loadPartialMenu(menu), host::Result::Normal);
    ASSERT_EQ(host.settings().partialMenus().size(), 1u);
    EXPECT_EQ(host.settings().partialMenus()[0].name, L"nabídka.mns");
    EXPECT_EQ(host.settings().partialMenus()[0].path, menu);
    EXPECT_EQ(host.settings().unloadPartialMenu(L"nabídka"), host::Result::Normal);

    // The test creates neither of these files: the setting has to give back the same paths in the
    // same order, whether or not there is a module behind them.
    const std::vector<fs::path> modules{folder / "hosttest.so", os::joinPath(folder, L"modul č. 2.so")};
    host.settings().setStartupModules(modules);
    EXPECT_EQ(host.settings().startupModules(), modules);
}

} // namespace
