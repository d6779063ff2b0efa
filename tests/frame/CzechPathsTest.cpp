// The project of a drawing kept in a folder with Czech letters: its name, its data folder
// beside the drawing, and the Documents folder for a drawing never saved.
#include "FrameFixture.h"

#include "_Cut/CVyxCut.h"
#include "_Spolecny/CVyxAc.h"

#include "os/Files.h"
#include "os/Paths.h"
#include "ui/Prompter.h"

using namespace frametest;
namespace fs = std::filesystem;

namespace {

class CzechFolders : public FrameTest {
protected:
    CzechFolders()
    {
        fs::create_directory(documents);
        os::setDocumentsFolderForTests(documents);
    }
    ~CzechFolders() override { os::resetDocumentsFolderForTests(); }

    static std::wstring s(const fs::path& p) { return os::wideFromPath(p); }

    ui::ScriptedPrompter prompter; // a question no test expects fails the test
    vxtest::TempDir dir;
    fs::path folder = vxtest::czechFolder(dir.path());
    fs::path documents = os::joinPath(folder, L"Moje dokumenty");
};

TEST_F(CzechFolders, ProjectTakesItsNameAndDataFolderFromTheDrawing)
{
    doc().setPath(os::joinPath(folder, L"výkres č. 1.dxf"), true);
    CVyxCut project;
    EXPECT_TRUE(prompter.asked().empty());
    // The name ends at its last dot, as for any drawing name with dots.
    EXPECT_EQ(std::wstring(project.GetName()), L"výkres č");
    EXPECT_EQ(project.GetCestaVykresu(), s(folder) + L"/výkres č. 1");
    EXPECT_EQ(DejAdresarVykresu(), s(folder) + L"/");

    std::wstring data;
    DejDatovyAdresar(project, data, false, true);
    EXPECT_EQ(data, s(folder) + L"/_VyxCut/výkres č");
    EXPECT_TRUE(fs::is_directory(folder / "_VyxCut"));
    EXPECT_FALSE(fs::exists(folder / "__arx_write_test.tmp"));
}

TEST_F(CzechFolders, NeverSavedDrawingKeepsItsDataInTheDocumentsFolder)
{
    EXPECT_EQ(DejAdresarDokumentu(), s(documents) + L"/");
    CVyxCut project;
    std::wstring data;
    DejDatovyAdresar(project, data, true, true);
    EXPECT_EQ(data, s(documents) + L"/_VyxCut/");
    EXPECT_TRUE(fs::is_directory(documents / "_VyxCut"));
}

} // namespace
