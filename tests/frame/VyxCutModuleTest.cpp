// The built VyxCut module loaded into a host in this process.
#include "FrameFixture.h"

#include "HostWindow.h"
#include "Startup.h"

#include "support/TempDir.h"
#include "cad/DrawingFile.h"
#include "cad/LayerFilters.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "ui/Dialog.h"
#include "ui/ModalDriver.h"
#include "ui/Prompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <filesystem>
#include <initializer_list>
#include <map>

using namespace frametest;
using os::RegValue;

namespace {

const std::wstring kVyxCut = L"Software\\Pilverando\\VyxCut";
const std::wstring kPilverando = L"Software\\Pilverando";

class VyxCutModuleTest : public FrameTest {
protected:
    VyxCutModuleTest()
    {
        reg.setMachineValue(kVyxCut, L"InstallPath", RegValue::string(L"/opt/vyx"));
        reg.setMachineValue(kVyxCut, L"DataPath", RegValue::string(L"/var/vyx/"));
    }
    host::Module& load() { return host.modules().load(VYXCUT_MODULE); }
    std::wstring output() { return host.commandLine().takeNew(); }

    ui::ScriptedPrompter prompter{[](const ui::Question& q) {
        ADD_FAILURE() << "unexpected question: " << q.describe();
        return ui::Answer{ui::IdNo};
    }};
};

const std::wstring kPrototyp = L"\n!!!Špatný typ nebo počet argumentů, prototyp funkce je (vyxc_nacti_cestu strSoubor "
                               L"[strAdresar] [Podadresar] [int typCesty])";
const std::wstring kTyp = L"\nChybně zadaná hodnota typu - očekává se 1 až 4";

} // namespace

TEST_F(VyxCutModuleTest, LoadingPrintsTheBannerAndRegistersTheCommands)
{
    host::Module& m = load();
    EXPECT_EQ(m.name(), L"VyxCut");
    EXPECT_STREQ(m.object()->version, "2026");
    EXPECT_NE(output().find(L"VyxCut - verze: 2026 (pro BricsCAD 2022) - sestavení 6\nnačten soubor: "), std::wstring::npos);
    // VC opens the main dialog (closed here with "Konec", as a person would).
    host.variables().set(L"INSUNITS", host::Value::int16(6));
    std::wstring titulek;
    ui::setModalDriver([&](ui::Dialog& d) {
        titulek = d.windowTitle().toStdWString();
        if (auto* konec = d.control<QAbstractButton>(1))
            konec->click();
    });
    EXPECT_TRUE(host.runCommand(L"VC"));
    ui::setModalDriver({});
    EXPECT_EQ(titulek, L"Quinzovy řezy (VyxCut)");
    EXPECT_EQ(output(), L"");
    EXPECT_TRUE(host.runCommand(L"_VFI"));
    // The default prefix: the report names it.
    EXPECT_EQ(output(), L"\nVytvořen/aktualizován strom filtrů: QU -> QU_*.");
    EXPECT_NE(doc().findLisp(L"vyxc_nacti_cestu"), nullptr);
}

// VFI makes the filters of the prefix in force and says so, whatever the prefix.
TEST_F(VyxCutModuleTest, VfiReportsThePrefixWhoseFiltersItMade)
{
    // A dialog (the question which prefix to use) is a failure here, not a hang.
    ui::setModalDriver([](ui::Dialog& d) {
        ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
        d.endDialog(ui::ResultCancel);
    });
    struct NoDriver {
        ~NoDriver() { ui::setModalDriver({}); }
    } noDriver;
    for (const wchar_t* prefix : {L"NS", L"AB1"}) {
        user(kPilverando + L"\\Common", L"PREDPONA", RegValue::string(prefix));
        host.documents().newDocument(); // a drawing of no prefix yet
        load();
        output();
        EXPECT_TRUE(host.runCommand(L"VFI"));
        const std::wstring p = prefix;
        EXPECT_EQ(output(), L"\nVytvořen/aktualizován strom filtrů: " + p + L" -> " + p + L"_*.");
        cad::LayerFilterTree tree;
        ASSERT_EQ(cad::readLayerFilters(doc().database(), tree), cad::Status::Success);
        ASSERT_NE(tree.root.findChild(p), nullptr) << os::toUtf8(p);
        EXPECT_NE(tree.root.findChild(p)->findChild(p + L"_VODA"), nullptr) << os::toUtf8(p);
        EXPECT_TRUE(host.modules().unload(L"VyxCut"));
    }
}

TEST_F(VyxCutModuleTest, PathFunctionJoinsTheRegistryPathTheFoldersAndTheFile)
{
    load();
    struct Case {
        const wchar_t* call;
        host::Value result;
        std::wstring printed;
    };
    const host::Value nil;
    const Case cases[] = {
        {L"(vyxc_nacti_cestu \"a.dwg\")", host::Value::string(L"/opt/vyx/a.dwg"), L""},
        {L"(vyxc_nacti_cestu \"a.dwg\" \"BLOKY\")", host::Value::string(L"/opt/vyx/BLOKY/a.dwg"), L""},
        {L"(vyxc_nacti_cestu \"a.dwg\" 4)", host::Value::string(catalogue.data + L"a.dwg"), L""},
        {L"(vyxc_nacti_cestu \"a.dwg\" 2)", host::Value::string(L"/var/vyx/a.dwg"), L""},
        {L"(vyxc_nacti_cestu \"a.dwg\" \"X\" \"Y\" 3)", host::Value::string(catalogue.install + L"X/Y/a.dwg"), L""},
        {L"(vyxc_nacti_cestu \"a.dwg\" \"X\" 2)", host::Value::string(L"/var/vyx/X/a.dwg"), L""},
        {L"(vyxc_nacti_cestu \"a.dwg\" \"X/\")", host::Value::string(L"/opt/vyx/X/a.dwg"), L""},
        {L"(vyxc_nacti_cestu \"a.dwg\" 2.5)", host::Value::string(L"/opt/vyx/a.dwg"), L""},
        {L"(vyxc_nacti_cestu \"a.dwg\" \"X\" 70000)", host::Value::string(L"/opt/vyx/X/a.dwg"), L""},
        {L"(vyxc_nacti_cestu)", nil, kPrototyp},
        {L"(vyxc_nacti_cestu 5)", nil, kPrototyp},
        {L"(vyxc_nacti_cestu \"a.dwg\" 0)", nil, kTyp},
        {L"(vyxc_nacti_cestu \"a.dwg\" 5)", nil, kTyp},
        {L"(vyxc_nacti_cestu \"a.dwg\" -1)", nil, kTyp},
        {L"(vyxc_nacti_cestu \"a.dwg\" \"X\" \"Y\" 5)", nil, kTyp},
    };
    for (const Case& c : cases) {
        output();
        EXPECT_EQ(host.lisp().evaluate(c.call), c.result) << os::toUtf8(c.call);
        EXPECT_EQ(output(), c.printed) << os::toUtf8(c.call);
    }
}

TEST_F(VyxCutModuleTest, MissingPathIsShownAndGivesNil)
{
    load();
    os::Registry::deleteValue(os::Hive::LocalMachine, kVyxCut, L"DataPath"); // machine hive: refused, stays
    prompter.answer(ui::IdOk, false,
                    L"Nelze načíst Install/Data Path z registru Windows (z HKLM ani z HKCU), chyba instalace programu");
    EXPECT_EQ(host.lisp().evaluate(L"(vyxc_nacti_cestu \"a.dwg\" 1)").kind(), host::Value::Kind::String);
    EXPECT_TRUE(prompter.asked().empty());
    os::Registry::setMachineWritable(true);
    os::Registry::deleteKey(os::Hive::LocalMachine, kVyxCut);
    os::Registry::setMachineWritable(false);
    EXPECT_TRUE(host.lisp().evaluate(L"(vyxc_nacti_cestu \"a.dwg\" 1)").isNil());
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, L"Program vyvolal výjimku");
}

TEST_F(VyxCutModuleTest, UnloadingRemovesTheCommandsAndStoresTheSettings)
{
    load();
    const auto hive = reg.file(os::Hive::CurrentUser);
    EXPECT_TRUE(host.modules().unload(L"VyxCut"));
    EXPECT_EQ(host.commands().find(L"VC"), nullptr);
    EXPECT_EQ(host.commands().find(L"VFI"), nullptr);
    EXPECT_EQ(doc().findLisp(L"vyxc_nacti_cestu"), nullptr);
    const std::string text = vxtest::readFile(hive);
    EXPECT_NE(text.find("\"NASTAVENO\"=hex:00\n"
                        "\"Glob_prepinace\"=hex:82,05\n\"TypHloubky\"=hex:00\n\"TypJednotek\"=hex:00\n"
                        "\"CasUkladani\"=hex:05,00,00,00\n"),
              std::string::npos)
        << text;
    // The project leaves the default material and size of each kind but "Ostatní".
    EXPECT_EQ(userValue(kNastaveni, L"DefMat_Voda"), RegValue::string(L"PE 100, RC 11"));
    EXPECT_EQ(userValue(kNastaveni, L"DefDN_Voda"), RegValue::binary32(11));
    EXPECT_EQ(userValue(kNastaveni, L"DefDN_Kolektor"), RegValue::binary32(19));
    EXPECT_EQ(text.find("DefMat_Ostatni"), std::string::npos);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Pilverando\\Common]\n\"PREDPONA\"=\"QU\"\n"), std::string::npos);

    // Loaded again, it reads what it stored and starts as before.
    user(kNastaveni, L"CasUkladani", RegValue::binary32(9));
    user(kNastaveni, L"DefDN_Voda", RegValue::binary32(9));
    load();
    EXPECT_NE(output().find(L"sestavení 6"), std::wstring::npos);
    EXPECT_TRUE(host.modules().unload(L"VyxCut"));
    EXPECT_EQ(userValue(kNastaveni, L"CasUkladani"), RegValue::binary32(9));
    EXPECT_EQ(userValue(kNastaveni, L"DefDN_Voda"), RegValue::binary32(9));
}

TEST_F(VyxCutModuleTest, DrawingsOpenedLaterGetTheFunctionToo)
{
    load();
    host::Document& second = host.documents().newDocument();
    EXPECT_NE(second.findLisp(L"vyxc_nacti_cestu"), nullptr);
    EXPECT_EQ(host.lisp().evaluate(L"(vyxc_nacti_cestu \"b.dwg\")"), host::Value::string(L"/opt/vyx/b.dwg"));
}

namespace {
// Every file below the folders with its bytes.
std::map<std::filesystem::path, std::string> filesBelow(std::initializer_list<std::filesystem::path> roots)
{
    std::map<std::filesystem::path, std::string> files;
    for (const auto& root : roots)
        for (const auto& e : std::filesystem::recursive_directory_iterator(root))
            files[e.path()] = e.is_regular_file() ? vxtest::readFile(e.path()) : std::string("<folder>");
    return files;
}
} // namespace

// The host quits with a project that nothing changed: no question, no project file or data
// folder, and the module unloads as usual (commands gone, settings stored).
TEST_F(VyxCutModuleTest, HostEndingWithAnUnchangedProjectAsksNothing)
{
    namespace fs = std::filesystem;
    vxtest::TempDir work;
    fs::create_directories(work / "Dokumenty");
    fs::create_directories(work / "Stavba");
    os::setDocumentsFolderForTests(work / "Dokumenty");
    struct ResetDocuments {
        ~ResetDocuments() { os::resetDocumentsFolderForTests(); }
    } resetDocuments;
    doc().setPath(work / "Stavba" / "Sit.dxf", true);
    load();
    output();
    const auto before = filesBelow({work.path(), os::pathFromWide(catalogue.install), os::pathFromWide(catalogue.data)});

    host.modules().quit();

    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(output(), L"") << "nothing saved, nothing reported";
    EXPECT_EQ(filesBelow({work.path(), os::pathFromWide(catalogue.install), os::pathFromWide(catalogue.data)}), before);
    EXPECT_FALSE(fs::exists(work / "Stavba" / "_VyxCut"));
    EXPECT_TRUE(host.modules().modules().empty());
    EXPECT_EQ(host.commands().find(L"VC"), nullptr);
    EXPECT_EQ(doc().findLisp(L"vyxc_nacti_cestu"), nullptr);
    EXPECT_EQ(userValue(kNastaveni, L"CasUkladani"), RegValue::binary32(5)) << "the settings were stored at unload";
}

// A drawing opened from the host window's Soubor > Otevřít is what VyxCut works on, as one
// given when the host starts: the project is named after it (not "Výkres1", the drawing the
// host started with), so its files go by the drawing's name, and the project of the drawing
// that goes is offered for saving first; the module is loaded once, its LISP function
// defined in the opened drawing.
TEST_F(VyxCutModuleTest, ADrawingOpenedFromTheFileMenuIsTheProjectsAsAtTheStart)
{
    namespace fs = std::filesystem;
    vxtest::TempDir work;
    const fs::path slozka = work / "Stavba Třebíč";
    fs::create_directories(slozka);
    const fs::path vykres = os::joinPath(slozka, L"Ulice Dlouhá.dxf");
    {
        cad::Database db;
        ASSERT_EQ(cad::writeDrawing(db, vykres), cad::Status::Success);
    }
    host.variables().set(L"INSUNITS", host::Value::int16(6));
    cadhost::HostWindow window(host);
    cadhost::Arguments arguments;
    arguments.startup = false;
    arguments.modules = {VYXCUT_MODULE};
    std::string where;
    window.start(arguments, where);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(doc().fileName(), L"Výkres1.dxf");
    QLineEdit* radek = window.commandLine()->edit();
    auto vc = [&] {
        radek->setFocus();
        QTest::keyClicks(radek, QStringLiteral("VC"));
        QTest::keyClick(radek, Qt::Key_Return);
    };
    struct NoDriver {
        ~NoDriver() { ui::setModalDriver({}); }
    } noDriver;

    // A network made on "Výkres1" and the project left unsaved ("Ne" when VC closes): the
    // open offers it for saving before its drawing goes ("Ne" again).
    ui::setModalDriver([&](ui::Dialog& d) {
        if (d.templateId() != 115) // the new network dialog takes what it proposes
            d.control<QAbstractButton>(1573)->click();
        d.control<QAbstractButton>(1)->click();
    });
    prompter.answer(4, false, L"Uložit rozpracovaný projekt do souboru?");
    vc();
    ASSERT_EQ(prompter.pendingAnswers(), 0u);
    if (window.modified())
        prompter.answer(ui::IdNo, false, L"Uložit změny do výkresu Výkres1.dxf?");
    prompter.answer(ui::IdNo, false, L"Uložit rozpracovaný projekt do souboru?").chooseFile(vykres);
    window.menuBar()->actions()[0]->menu()->actions()[0]->trigger(); // Soubor > Otevřít...
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_EQ(doc().path(), vykres);
    EXPECT_EQ(host.documents().documents().size(), 1u);
    ASSERT_EQ(host.modules().modules().size(), 1u);
    EXPECT_NE(doc().findLisp(L"vyxc_nacti_cestu"), nullptr);
    host.variables().set(L"INSUNITS", host::Value::int16(6));

    // VC again: the project's name (the name of its files), "Konec".
    std::wstring nazev;
    ui::setModalDriver([&](ui::Dialog& d) {
        if (auto* e = d.control<QLineEdit>(1185))
            nazev = e->text().toStdWString();
        d.control<QAbstractButton>(1)->click();
    });
    vc();
    EXPECT_EQ(nazev, L"Ulice Dlouhá");
    host.modules().quit();
}
