// The file prompts of the seven kinds.
#include "QtTestApp.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/FileDialogs.h"
#include "os/Paths.h"
#include "support/TempDir.h"

namespace {

// A private registry with the install paths pointing into a temporary folder.
class FileDialogs : public ::testing::Test {
protected:
    // Redirecting the registry comes first, so the setValue calls below write into the temporary
    // folder. The machine hive is made writable before the LocalMachine value is stored. Both
    // values name the same folder, dir.
    void SetUp() override
    {
        os::Registry::useFolder(registry.path());
        os::Registry::setMachineWritable(true);
        const auto folder = os::RegValue::string(os::wideFromPath(dir.path()));
        os::Registry::setValue(os::Hive::LocalMachine, REG_KLIC_PILVERANDO, L"CommonDataPath", folder);
        os::Registry::setValue(os::Hive::CurrentUser, REG_KLIC_VYXCUT, L"DataPath", folder);
    }
    // The registry hooks are static and outlive the fixture, so they are reset here. This runs
    // before the TempDir members are destroyed, so the registry has let go of its folder by then.
    void TearDown() override
    {
        os::Registry::clearTestHooks();
        os::Registry::useFolder(std::nullopt);
    }
    vxtest::TempDir registry;
    vxtest::TempDir dir;
    ui::ScriptedPrompter prompter;
};

// Expected request for one kind. registryFolder tells whether the request must carry a start
// folder when the caller passes none.
struct KindCase {
    int kind;
    const wchar_t* title;
    const wchar_t* typeName;
    const wchar_t* pattern;
    bool registryFolder;
};

TEST_F(FileDialogs, EachKindHasItsTitleTypeExtensionAndFolder)
{
    const KindCase cases[] = {
        {1, L"Vyhledej soubor pro načtení projektu sítě", L"Soubor projektu sítě", L"*.vxc", false},
        {2, L"Vyhledej soubor pro načtení 3d terénu", L"Soubor 3d terénu", L"*.vxt", false},
        {3, L"Vyhledej soubor pro načtení katalogu potrubí", L"Katalogy potrubí", L"*.vxp", true},
        {4, L"Vyhledej soubor pro načtení katalogu šachet", L"Katalogy šachet", L"*.vxs", true},
        {5, L"Vyhledej soubor pro načtení txt", L"Textový soubor", L"*.txt", false},
        {6, L"Vyhledej soubor pro načtení csv", L"Hodnoty oddělené středníkem (csv excel)", L"*.csv", false},
        {7, L"Vyhledej soubor pro načtení cut", L"Datový soubor programu Ordevo", L"*.cut", false},
    };
    for (const auto& c : cases) {
        // One answer is scripted for each pass, and the prompter is shared by all of them, so
        // back() below is the request of the current kind.
        prompter.chooseFile(dir.path() / "a");
        std::wstring path;
        ASSERT_TRUE(BrowseFileToOpen(path, c.kind));
        const ui::FileRequest& r = prompter.fileRequests().back();
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.typeName, c.typeName);
        EXPECT_EQ(r.pattern, c.pattern);
        // Dropping the first two characters, "*.", turns the pattern "*.vxc" into the suffix
        // "vxc".
        EXPECT_EQ(r.defaultSuffix, std::wstring(c.pattern).substr(2));
        EXPECT_EQ(r.mode, ui::FileRequest::Mode::Open);
        EXPECT_TRUE(r.fileSystemOnly);
        EXPECT_EQ(!r.folder.empty(), c.registryFolder) << c.kind;
    }
}

TEST_F(FileDialogs, CancelLeavesTheOutValueAndUnknownKindsFail)
{
    // A single cancel is scripted, for kind 3. Kinds 8 and 0 lie just outside the range 1 to 7 and
    // must return false without an answer to draw on.
    prompter.cancelFile();
    std::wstring path = L"beze změny";
    EXPECT_FALSE(BrowseFileToOpen(path, 3));
    EXPECT_EQ(path, L"beze změny");
    EXPECT_FALSE(BrowseFileToOpen(path, 8));
    EXPECT_FALSE(BrowseFileToOpen(path, 0));
    ui::FileRequest r;
    EXPECT_FALSE(SetupFileDialog(8, r, L"x"));
}

TEST_F(FileDialogs, AStartFolderOfTheCallerWinsAndAMissingOneIsIgnored)
{
    // The folder has to exist on disk, because a start folder that doesn't exist is passed over,
    // as the second call shows.
    const auto own = dir.path() / "vlastni";
    std::filesystem::create_directories(own);
    // The answers are used in order: a.vxp by the first call, b.vxp by the second.
    prompter.chooseFile("/x/a.vxp").chooseFile("/x/b.vxp");
    std::wstring path;
    ASSERT_TRUE(BrowseFileToOpen(path, 3, os::wideFromPath(own).c_str()));
    EXPECT_EQ(path, L"/x/a.vxp");
    EXPECT_EQ(prompter.fileRequests().back().folder, own);
    ASSERT_TRUE(BrowseFileToOpen(path, 3, L"/neexistuje/nikde"));
    // Joining with an empty name adds a trailing separator, which path comparison counts. The
    // registry folder is therefore expected with one, while the caller's own folder above is
    // compared exactly as given.
    EXPECT_EQ(prompter.fileRequests().back().folder.lexically_normal(), (dir.path() / "").lexically_normal());
}

TEST_F(FileDialogs, FoldersAndFilesWithCzechNames)
{
    const auto czech = vxtest::czechFolder(dir.path());
    // Replaces the value from SetUp. The CurrentUser path still points at dir, so a request that
    // opens in the Czech folder proves that this value was used.
    os::Registry::setValue(os::Hive::LocalMachine, REG_KLIC_PILVERANDO, L"CommonDataPath",
                           os::RegValue::string(os::wideFromPath(czech)));
    const auto chosen = os::joinPath(czech, L"katalog č. 1.vxp");
    prompter.chooseFile(chosen).chooseFile(chosen);
    std::wstring path;
    ASSERT_TRUE(BrowseFileToOpen(path, 3));
    EXPECT_EQ(path, os::wideFromPath(chosen));
    EXPECT_EQ(prompter.fileRequests().back().folder.lexically_normal(), (czech / "").lexically_normal());
    // The caller's own start folder.
    ASSERT_TRUE(BrowseFileToOpen(path, 5, os::wideFromPath(czech).c_str()));
    // Kind 5 takes no folder from the registry, so this one can only come from the argument.
    EXPECT_EQ(prompter.fileRequests().back().folder, czech);
}

TEST_F(FileDialogs, SaveAsUsesTheSetupOnASaveRequest)
{
    ui::FileRequest r;
    r.mode = ui::FileRequest::Mode::Save;
    // The title is the caller's opening words followed by the ending of the kind, here "projektu
    // sítě", so the same setup serves opening and saving.
    ASSERT_TRUE(SetupFileDialog(1, r, L"Zadej soubor pro uložení"));
    EXPECT_EQ(r.title, L"Zadej soubor pro uložení projektu sítě");
    EXPECT_EQ(r.defaultSuffix, L"vxc");
}

// Stands outside the fixture, whose SetUp would store the very paths that must be absent here.
TEST(FileDialogsRegistry, AMissingInstallPathRaisesTheInstallationError)
{
    vxtest::TempDir empty;
    os::Registry::useFolder(empty.path());
    ui::ScriptedPrompter prompter;
    std::wstring path;
    try {
        BrowseFileToOpen(path, 3);
        FAIL();
    } catch (const CVyxException& e) {
        // Searching backwards from position 0 can match only at the start, so this checks the
        // beginning of the message and lets any text follow.
        EXPECT_EQ(std::string(e.what()).rfind("Nelze načíst Install/Data Path z registru Windows (z HKLM ani z HKCU), "
                                              "chyba instalace programu", 0),
                  0u);
    }
    // The exception comes before the prompter is asked, which is why no answer was scripted.
    EXPECT_TRUE(prompter.fileRequests().empty());
    os::Registry::useFolder(std::nullopt);
}

} // namespace
