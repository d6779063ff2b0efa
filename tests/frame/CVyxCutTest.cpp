/*
 * Checks how a project binds to the current drawing, where its data folder falls, when it asks
 * about unsaved changes and how it gets its pipe catalogue. A test first sets the drawing's path
 * or the files on disk and then creates a CVyxCut, because the constructor already reads the
 * drawing and loads the catalogue. Folder tests pass the project to DejDatovyAdresar; question
 * tests work with its change marks. There the prompter is declared before the project, so that it
 * is present for questions from the constructor and outlives those from the destructor.
 */
#include "FrameFixture.h"

#include "_Cut/CVyxCut.h"
#include "support/TempDir.h"

#include "cad/Database.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "ui/Prompter.h"

using namespace frametest;
namespace fs = std::filesystem;

namespace {

class CVyxCutTest : public FrameTest {
protected:
    // Members are built before this body runs, so docs exists here. The documents folder is
    // redirected into it, and the tests never write to the user's real one.
    CVyxCutTest()
    {
        os::setDocumentsFolderForTests(docs / "Dokumenty");
        fs::create_directory(docs / "Dokumenty");
    }
    // This body runs before docs is destroyed, so the redirection ends while its folder still
    // exists.
    ~CVyxCutTest() override { os::resetDocumentsFolderForTests(); }

    // The current drawing as saved under a path (nothing is written).
    void savedAs(const fs::path& path) { doc().setPath(path, true); }

    static std::wstring s(const fs::path& p) { return os::wideFromPath(p); }

    vxtest::TempDir docs;
    vxtest::TempDir work;
};

const std::string kNeniUrcena = "Výkres je uložen v adresářové cestě, která není určena pro čtení";

} // namespace

TEST_F(CVyxCutTest, BindsToTheDrawingNameWithoutItsExtensions)
{
    struct Case {
        const char* file;
        const wchar_t* path;
        const wchar_t* name;
    };
    // The path loses just the last extension, the name everything from its first dot:
    // "Site.old.dxf" gives the path "Site.old" but the name "Site". A file without an extension
    // stays whole in both.
    const Case cases[] = {
        {"Site.dxf", L"Site", L"Site"},
        {"Site.old.dxf", L"Site.old", L"Site"},
        {"Site", L"Site", L"Site"},
    };
    for (const Case& c : cases) {
        savedAs(work / c.file);
        CVyxCut project;
        EXPECT_EQ(project.GetCestaVykresu(), s(work.path()) + L"/" + c.path) << c.file;
        EXPECT_EQ(std::wstring(project.GetName()), c.name) << c.file;
        EXPECT_EQ(project.GetOtisk(), doc().database().fingerprintGuid());
        EXPECT_EQ(project.GetZmeny(), 0u);
    }
}

TEST_F(CVyxCutTest, BindingClearsTheProjectMarksOnly)
{
    CVyxCut project;
    project.SetModified(0xFFF);
    project.InitFromDrawing();
    // Of 0xFFF, binding takes away 0x2FF and leaves 0xD00, that is 0x100, 0x400 and 0x800. Those
    // marks survive a new binding.
    EXPECT_EQ(project.GetZmeny(), 0xD00u);
}

TEST_F(CVyxCutTest, FailedBindingIsShownAndTheProjectStillExists)
{
    ui::ScriptedPrompter prompter;
    prompter.answer(ui::IdOk, false, L"Neznámá chyba při čtení systémové proměné");
    host.documents().close(doc());
    // The window is disabled beforehand so that finding it enabled afterwards shows the failure
    // path does this itself; otherwise the user could be left with a locked program.
    host.documents().mainWindow().enable(false);
    CVyxCut project;
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, L"Program vyvolal výjimku");
    EXPECT_TRUE(host.documents().mainWindow().isEnabled());
    EXPECT_EQ(std::wstring(project.GetName()), L"");
}

TEST_F(CVyxCutTest, NeverSavedDrawingKeepsItsDataInDocuments)
{
    CVyxCut project;
    std::wstring folder;
    // The two flags are independent. The first true asks for the folder alone, ending in a slash;
    // false appends the project's name. The second true creates the folder, while false just
    // computes the path.
    DejDatovyAdresar(project, folder, true, false);
    EXPECT_EQ(folder, s(docs / "Dokumenty" / "_VyxCut") + L"/");
    EXPECT_FALSE(fs::exists(docs / "Dokumenty" / "_VyxCut"));
    DejDatovyAdresar(project, folder, false, true);
    EXPECT_EQ(folder, s(docs / "Dokumenty" / "_VyxCut") + L"/" + project.GetName());
    EXPECT_TRUE(fs::is_directory(docs / "Dokumenty" / "_VyxCut"));
}

TEST_F(CVyxCutTest, SavedDrawingKeepsItsDataBesideIt)
{
    fs::create_directory(work / "F");
    savedAs(work / "F" / "Site.dxf");
    CVyxCut project;
    std::wstring folder;
    DejDatovyAdresar(project, folder, true, false);
    EXPECT_EQ(folder, s(work / "F" / "_VyxCut") + L"/");
    EXPECT_FALSE(fs::exists(work / "F" / "_VyxCut")) << "nothing is created unless asked";
    // Creating stops at the folder: the returned path ends in "Site", but nothing of that name has
    // to exist.
    DejDatovyAdresar(project, folder, false, true);
    EXPECT_EQ(folder, s(work / "F" / "_VyxCut") + L"/Site");
    EXPECT_TRUE(fs::is_directory(work / "F" / "_VyxCut"));
    DejDatovyAdresar(project, folder, true, true); // an existing folder is fine
    EXPECT_FALSE(fs::exists(work / "F" / "__arx_write_test.tmp"));
}

TEST_F(CVyxCutTest, SavedDrawingInAFolderThatFailsTheTest)
{
    fs::create_directory(work / "real");
    fs::create_directory_symlink(work / "real", work / "link");
    vxtest::writeFile(work / "file", "x");
    // Three ways to fail: a link to a good folder, a folder that does not exist, and a plain file
    // in the place of a folder. The project itself is created in each case; the error comes when a
    // folder is asked for.
    const fs::path drawings[] = {work / "link" / "Site.dxf", work / "missing" / "Site.dxf", work / "file" / "Site.dxf"};
    for (const fs::path& drawing : drawings) {
        savedAs(drawing);
        CVyxCut project;
        std::wstring folder;
        EXPECT_EQ(messageOf([&] { DejDatovyAdresar(project, folder, true, true); }), kNeniUrcena) << drawing;
        EXPECT_EQ(messageOf([] { DejAdresarVykresu(); }), kNeniUrcena) << drawing;
    }
    // The link's target is an ordinary folder, so a data folder created through the link before
    // the refusal would appear here.
    EXPECT_FALSE(fs::exists(work / "real" / "_VyxCut"));
}

TEST_F(CVyxCutTest, ProjectFolderWinsAndTheDrawingFolderIsNotTested)
{
    // This drawing folder does not exist and would raise the error of the test above. Getting a
    // path without an exception therefore shows that the project's own folder is used first.
    savedAs(work / "missing" / "Site.dxf");
    fs::create_directory(work / "P");
    CVyxCut project;
    // The folder is given with its closing slash, because the project's name is appended directly:
    // ".../P/" and "Site" make ".../P/Site".
    project.SetDatovyAdresar(s(work / "P") + L"/");
    std::wstring folder;
    DejDatovyAdresar(project, folder, false, false);
    EXPECT_EQ(folder, s(work / "P") + L"/Site");
    project.SetDatovyAdresar(s(work / "P" / "new") + L"/");
    DejDatovyAdresar(project, folder, true, true);
    EXPECT_TRUE(fs::is_directory(work / "P" / "new"));
}

TEST_F(CVyxCutTest, MissingParentOfTheDataFolderIsAFileSystemError)
{
    CVyxCut project;
    // One missing level is created, as "new" above, but here the parent "no" is missing too. The
    // error reaches the caller as filesystem_error, which callers expecting just the program's own
    // exceptions must allow for.
    project.SetDatovyAdresar(s(work / "no" / "such") + L"/");
    std::wstring folder;
    EXPECT_THROW(DejDatovyAdresar(project, folder, true, true), fs::filesystem_error);
}

// The question comes exactly when a mark of 0x7F is set; No forgets the marks (a change of
// structure or of existing networks also marks the crossings stale, 0x100, which stays).
TEST_F(CVyxCutTest, QuitQuestionOnlyForUnsavedChanges)
{
    // 0x80 and 0x200 lie outside the mask and must stay silent, 0x1 and 0x40 are its two ends, and
    // 0x27F mixes the whole mask with a mark outside it.
    for (uint32_t marks : {0x0u, 0x80u, 0x200u, 0x1u, 0x40u, 0x27Fu}) {
        ui::ScriptedPrompter prompter;
        const bool asks = (marks & 0x7F) != 0;
        // An answer is scripted just for the marks that should ask, so an unexpected question
        // finds none.
        if (asks)
            prompter.answer(ui::IdNo, false, L"Ukončení Autocadu!\nUložit rozpracovaný projekt do souboru?");
        CVyxCut project;
        project.SetModified(marks);
        project.NabidniUlozeni(false);
        EXPECT_EQ(prompter.asked().size(), asks ? 1u : 0u) << std::hex << marks;
        if (asks) {
            EXPECT_EQ(prompter.asked()[0].title, L"VyxCut pro BricsCad");
            EXPECT_EQ(prompter.asked()[0].icon, ui::Icon::Warning);
        }
        // For 0x1 the marks become 0x101 and No leaves 0x100; for 0x27F they become 0x37F and
        // 0x300 is left. 0x1 and 0x40 are the marks that bring 0x100 with them.
        const uint32_t stale = (marks & 0x41u) ? 0x100u : 0u;
        EXPECT_EQ(project.GetZmeny(), (marks | stale) & ~0x7Fu) << std::hex << marks;
    }
}

TEST_F(CVyxCutTest, CriticalQuestionAndTheAnswerYes)
{
    ui::ScriptedPrompter prompter;
    prompter.answer(ui::IdYes, false, L"Kritická chyba,\nprogram AutoCAD bude ukončen.");
    CVyxCut project;
    project.SetModified(0x4);
    // The argument true selects the critical wording instead of the quit question; the marks
    // decide in both cases whether there is something to ask.
    project.NabidniUlozeni(true);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    // "Yes" saves; a project without networks has nothing to save and says nothing more,
    // and nothing asks about it again.
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_FALSE(project.IsModified());
}

TEST_F(CVyxCutTest, DeletingAModifiedProjectAsksOnceAndNeverThrows)
{
    ui::ScriptedPrompter prompter;
    prompter.answer(ui::IdNo, false, L"Kritická chyba");
    {
        // The inner block ends the project's life while the prompter is still there, so the
        // question comes from the destructor and can be counted after it.
        CVyxCut project;
        project.SetModified(0x10);
    }
    EXPECT_EQ(prompter.asked().size(), 1u);
    {
        CVyxCut project;
        project.SetModified(0x10);
    } // an unscripted question throws inside the destructor: reported, not passed on
    // The count runs on from the first block: 1 question there, then 2 more here, 3 in all.
    EXPECT_EQ(prompter.asked().size(), 3u) << "the question, then the exception box";
}

TEST_F(CVyxCutTest, ProjectLoadsTheUserCatalogue)
{
    CVyxCut project;
    EXPECT_NE(project.GetMaterialy().NajdiMaterial(L"PVC SN 8"), nullptr);
    // The name contains a comma, so it is found just when the catalogue is read without splitting
    // the name there.
    EXPECT_NE(project.GetMaterialy().NajdiMaterial(L"PE 100, RC 11"), nullptr);
}

TEST_F(CVyxCutTest, NewMachineGetsItsUserCatalogueFromTheStandardOne)
{
    const fs::path user = os::pathFromWide(catalogue.data) / "Vuvuvadaz" / "Potrubi_2026.vxp";
    // The file has to go before the project is created, as the constructor is what looks for it
    // and falls back to the standard catalogue.
    fs::remove(user);
    ui::ScriptedPrompter prompter;
    prompter.answer(ui::IdOk, false, L"Bude načten standardní soubor");
    CVyxCut project;
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_TRUE(fs::exists(user));
    EXPECT_NE(project.GetMaterialy().NajdiMaterial(L"PVC SN 8"), nullptr);
    // The copy is already on disk, so the freshly filled catalogue must not count as changed.
    EXPECT_TRUE(project.GetMaterialy().JeUlozeno());
}
