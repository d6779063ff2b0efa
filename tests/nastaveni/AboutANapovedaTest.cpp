// The About box's texts and the help button's page under the install paths.
#include "NastaveniFixture.h"

#include "_Spolecny/CVyxRegistry.h"

#include "os/Files.h"
#include "os/Paths.h"
#include "support/TempDir.h"
#include "ui/Help.h"
#include "ui/HelpWindow.h"

#include <QLabel>
#include <QTextBrowser>

#include <fstream>
#include "support/BuildPaths.h"

using namespace nastavenitest;
using D = CVxcDlgNastaveni;
namespace fs = std::filesystem;

namespace {

// The help request names a .chm with this same stem, while the page itself is a loose file in a
// folder of this name.
const wchar_t* const kSlozkaNapovedy = L"VyxCut 2026 - help";

// One driver serves two nested modal runs. It first gets the settings dialog and clicks the About
// button; that click brings the About box to the same driver, and Cancel is clicked once it has
// returned.
TEST_F(NastaveniTest, AboutShowsVersionBuildDateAndTheHost)
{
    // Set before the dialog runs, because the last label of the About box is expected to repeat
    // this name after "pro: ".
    host.settings().setProductName(L"Vyx CAD Host");
    std::map<int, QString> texty;
    QString titulek;
    int about = 0;
    ui::setModalDriver([&](ui::Dialog& d) {
        // Template 100 is the About box. The texts are copied out here because the box is gone by
        // the time the expectations run.
        if (d.templateId() == 100) {
            ++about;
            titulek = d.windowTitle();
            // A label that is not found is skipped; its entry then reads as an empty string below
            // and the comparison fails.
            for (int id : {1668, 1992, 1991, 1993})
                if (auto* l = d.control<QLabel>(id))
                    texty[id] = l->text();
            click(d, ui::ResultOk);
            return;
        }
        click(d, D::IDC_ABOUT);
        click(d, ui::ResultCancel);
    });
    // The settings object runs no dialog until one is registered; the fixture's destructor takes
    // the registration away again.
    NastavDialogNastaveni(&SpustDlgNastaveni);
    EXPECT_FALSE(s.SpustDialog());
    // Exactly one About box: with none, the texts below would all be empty; with two, the second
    // would have overwritten the first.
    EXPECT_EQ(about, 1);
    EXPECT_EQ(titulek, QStringLiteral("About VyxCut"));
    EXPECT_EQ(texty[1668], QStringLiteral("VyxCut, version 2026, sestavení 6"));
    EXPECT_EQ(texty[1992], QStringLiteral("Verze: 2026, sestavení: 6"));
    EXPECT_EQ(texty[1991], QStringLiteral("Datum: May 19 2026"));
    EXPECT_EQ(texty[1993], QStringLiteral("pro: Vyx CAD Host"));
}

// Adds a recording URL opener and a temporary install root to the settings fixture, so a test can
// place a page under one root or the other and see which one the help button opens.
class NapovedaTest : public NastaveniTest {
protected:
    NapovedaTest()
    {
        // The last request is kept outside the fixture, so one left by an earlier test would
        // otherwise pass for this test's own.
        ui::help::clearLastRequest();
        // Returning true reports the page as opened. The lambda holds this fixture's address, so
        // it must not outlive the fixture.
        ui::setUrlOpener([this](const std::wstring& url) {
            otevreno.push_back(url);
            return true;
        });
    }
    // The opener is removed before the list it writes to is destroyed.
    ~NapovedaTest() override { ui::setUrlOpener({}); }

    // A help page of the context in the folder "Help" under a root.
    static fs::path stranka(const fs::path& koren, int kontext)
    {
        // For a root R and context 27 the page is R/Help/VyxCut 2026 - help/27.html.
        const fs::path slozka = os::joinPath(os::joinPath(koren, L"Help"), kSlozkaNapovedy);
        fs::create_directories(slozka);
        const fs::path p = os::joinPath(slozka, std::to_wstring(kontext) + L".html");
        // The temporary stream closes at the end of the statement, so the page is complete on disk
        // before its path is returned.
        std::ofstream(p) << "<html lang=\"cs\"><body>Nápověda</body></html>";
        return p;
    }
    void install(const fs::path& koren)
    {
        // The value is recorded with a trailing slash, while the expected paths are joined from
        // the bare root; both must lead to the same page.
        reg.setMachineValue(L"Software\\Pilverando\\VyxCut", L"InstallPath",
                            os::RegValue::string(os::wideFromPath(koren) + L"/"));
    }
    // Clicks the help button of a dialog that is initialised but not run modally. The result says
    // whether the opener has been called at all in this test, which is enough for one click per
    // test.
    bool stiskni()
    {
        D d(s);
        d.ensureInitialized();
        click(d, D::IDC_NAPOVEDA);
        return !otevreno.empty();
    }

    std::vector<std::wstring> otevreno;
    vxtest::TempDir vyxcut;
};

TEST_F(NapovedaTest, HelpOpensTheContextPageUnderTheInstallPath)
{
    install(vyxcut.path());
    const fs::path p = stranka(vyxcut.path(), 27);
    // Both roots hold the page, so the order in which they are tried decides the outcome.
    stranka(os::pathFromWide(catalogue.install), 27);
    ASSERT_TRUE(stiskni());
    ASSERT_EQ(otevreno.size(), 1u);
    EXPECT_NE(otevreno[0].find(L"27.html"), std::wstring::npos);
    EXPECT_NE(otevreno[0].find(os::wideFromPath(vyxcut.path())), std::wstring::npos);
    ASSERT_TRUE(ui::help::lastRequest());
    EXPECT_EQ(ui::help::lastRequest()->context, 27);
    // The request carries the .chm name; pageOf turns it and the context into the path of the HTML
    // page, which must be the one written above.
    EXPECT_EQ(ui::help::pageOf(ui::help::lastRequest()->file, 27), p);
    EXPECT_EQ(os::fileNameOf(ui::help::lastRequest()->file), L"VyxCut 2026 - help.chm");
}

TEST_F(NapovedaTest, WithoutThePageThereTheSharedInstallPathIsTried)
{
    install(vyxcut.path()); // recorded, but no page there
    // The page exists only under the catalogue's install path, so a request naming it proves the
    // second root was tried.
    const fs::path p = stranka(os::pathFromWide(catalogue.install), 27);
    ASSERT_TRUE(stiskni());
    EXPECT_EQ(ui::help::pageOf(ui::help::lastRequest()->file, 27), p);
}

TEST_F(NapovedaTest, AMissingPageIsReported)
{
    install(vyxcut.path());
    // Scripted beforehand because the fixture's prompter fails on a question it does not expect;
    // no pending answer afterwards means the message did appear.
    prompter.answer(ui::IdOk, false, L"Nápovědu nelze otevřít");
    EXPECT_FALSE(stiskni());
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_TRUE(ui::help::lastRequest());
    EXPECT_EQ(ui::help::lastRequest()->context, 27);
    // The message names the page that is missing.
    ASSERT_EQ(prompter.asked().size(), 1u);
    // The request is recorded even though nothing could be opened, and it names the page under the
    // recorded install path, not the shared one.
    const fs::path chybi = ui::help::pageOf(ui::help::lastRequest()->file, 27);
    EXPECT_NE(prompter.asked()[0].text.find(os::wideFromPath(chybi)), std::wstring::npos);
    EXPECT_NE(os::wideFromPath(chybi).find(os::wideFromPath(vyxcut.path())), std::wstring::npos);
}

// Without a test's opener the page shows in the program's own help window: help works on
// a machine where no program opens HTML.
TEST_F(NapovedaTest, ThePageShowsInTheProgramsOwnHelpWindow)
{
    // Takes off the recording opener that the fixture's constructor installed.
    ui::setUrlOpener({});
    install(vyxcut.path());
    const fs::path p = stranka(vyxcut.path(), 27);
    D d(s);
    d.ensureInitialized();
    click(d, D::IDC_NAPOVEDA);
    ui::help::HelpWindow* okno = ui::help::window();
    ASSERT_NE(okno, nullptr);
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(okno->currentPage(), p);
    EXPECT_TRUE(okno->browser()->toPlainText().contains(QStringLiteral("Nápověda")));
    EXPECT_TRUE(prompter.asked().empty()) << "no message: the page exists";
    // The window is reached through the help module and is not owned by this test, so it is closed
    // here instead of staying open for later tests.
    okno->close();
}

// Needs no fixture, as it reads plain files: the page must exist in the source tree and again in
// the build tree, where the build copies it.
TEST(NapovedaVData, ThePageOfTheSettingsDialogIsShippedAndCopiedToTheBuild)
{
    for (const fs::path& koren : {fs::path(VX_SOURCE_DIR), fs::path(VX_BINARY_DIR)}) {
        const fs::path p = koren / "data" / "Help" / "VyxCut 2026 - help" / "27.html";
        std::ifstream f(p);
        ASSERT_TRUE(f) << p;
        const std::string html((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_NE(html.find("lang=\"cs\""), std::string::npos);
        EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos);
        EXPECT_NE(html.find("Globální nastavení"), std::string::npos);
    }
}

} // namespace
