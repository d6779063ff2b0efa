// The application object driven directly, as the module's entry point drives it.
#include "FrameFixture.h"

#include "_Base/CVyxNastav.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxCut.h"
#include "plugin/CVyxCutApp.h"

#include "os/Paths.h"
#include "os/Registry.h"
#include "support/TempDir.h"
#include "ui/Prompter.h"

#include <filesystem>

using namespace frametest;

namespace {

class CVyxCutAppTest : public FrameTest {
protected:
    ~CVyxCutAppTest() override
    {
        if (g_pSettings || g_pProject)
            app.On_kUnloadAppMsg(nullptr);
    }
    std::wstring output() { return host.commandLine().takeNew(); }

    CVyxCutApp app;
    // Unscripted questions fail the test instead of throwing through the handlers.
    ui::ScriptedPrompter prompter{[](const ui::Question& q) {
        ADD_FAILURE() << "unexpected question: " << q.describe();
        return ui::Answer{ui::IdNo};
    }};
};

} // namespace

TEST_F(CVyxCutAppTest, StartRegistersTheCommandsAndPrintsTheBanner)
{
    EXPECT_EQ(app.Zprava(1, nullptr), 0);
    ASSERT_NE(g_pSettings, nullptr);
    ASSERT_NE(g_pProject, nullptr);
    EXPECT_EQ(output(), L"\nÚspěšně načten program pro návrh inženýrských sítí VyxCut - verze: 2026 (pro BricsCAD "
                        L"2022) - sestavení 6\nnačten soubor: ");
    for (const wchar_t* name : {L"VC", L"VFI"}) {
        const host::Command* c = host.commands().find(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->group, L"VYXCUT");
        EXPECT_EQ(c->globalName, name);
        EXPECT_EQ(c->localName, name);
        EXPECT_EQ(c->flags, host::CommandModal);
        EXPECT_EQ(c->functionCode, -1);
    }
    EXPECT_EQ(app.Zprava(2, nullptr), 0);
    EXPECT_EQ(host.commands().find(L"VC"), nullptr);
    EXPECT_EQ(g_pSettings, nullptr);
    EXPECT_EQ(g_pProject, nullptr);
    EXPECT_EQ(CVyxBaseNastav::Instance(), nullptr);
    EXPECT_EQ(userValue(kNastaveni, L"Glob_prepinace"), os::RegValue::binary16(1410));
}

TEST_F(CVyxCutAppTest, MessagesItDoesNotUseAnswerSuccess)
{
    for (int message : {0, 6, 7, 9, 16, 17, -1})
        EXPECT_EQ(app.Zprava(message, nullptr), 0) << message;
    EXPECT_EQ(g_pSettings, nullptr);
}

TEST_F(CVyxCutAppTest, QuitAsksOnlyForAModifiedProject)
{
    app.On_kInitAppMsg(nullptr);
    EXPECT_EQ(app.On_kQuitMsg(nullptr), 0);
    EXPECT_TRUE(prompter.asked().empty());

    g_pProject->SetModified(0x20);
    prompter.answer(ui::IdNo, false, L"Ukončení Autocadu!\nUložit rozpracovaný projekt do souboru?");
    app.On_kQuitMsg(nullptr);
    EXPECT_EQ(prompter.asked().size(), 1u);
    app.On_kQuitMsg(nullptr);
    EXPECT_EQ(prompter.asked().size(), 1u) << "No forgets the changes: nothing asks again";
    app.On_kUnloadAppMsg(nullptr);
    EXPECT_EQ(prompter.asked().size(), 1u);
}

// Changed 3D terrains alone ask too, and "Ne" forgets them with the project's marks: no
// second question, and no "Kritická chyba" at the unload (whose "Ano" would save what the
// user refused).
TEST_F(CVyxCutAppTest, NoAtQuitForgetsChanged3DTerrainsToo)
{
    app.On_kInitAppMsg(nullptr);
    for (uint32_t znacky : {0x0u, 0x4u}) {
        SCOPED_TRACE(znacky);
        g_pProject->SetModified(znacky);
        g_pProject->GetTereny3d().SetZmeneno(true);
        const std::size_t predtim = prompter.asked().size();
        prompter.answer(ui::IdNo, false, L"Ukončení Autocadu!\nUložit rozpracovaný projekt do souboru?");
        app.On_kQuitMsg(nullptr);
        EXPECT_EQ(prompter.asked().size(), predtim + 1);
        EXPECT_FALSE(g_pProject->MaNeulozeneZmeny());
        app.On_kQuitMsg(nullptr);
        EXPECT_EQ(prompter.asked().size(), predtim + 1) << "nothing asks again";
    }
    const std::size_t predtim = prompter.asked().size();
    app.On_kUnloadAppMsg(nullptr);
    EXPECT_EQ(prompter.asked().size(), predtim);
}

// A failed start (here: a settings object exists already) leaves no project; quit and
// unload then have nothing to do with it.
TEST_F(CVyxCutAppTest, FailedStartIsShownAndQuitAsksNothing)
{
    auto other = std::make_unique<CVyxBaseNastav>();
    prompter.answer(ui::IdOk, false, L"CVyxBaseNastav: Pouze jedna instance třídy je povolena.");
    EXPECT_EQ(app.On_kInitAppMsg(nullptr), 0);
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, L"Program vyvolal výjimku");
    EXPECT_EQ(g_pProject, nullptr);
    EXPECT_EQ(host.commands().find(L"VC"), nullptr);
    EXPECT_EQ(output().find(L"Úspěšně"), std::wstring::npos);
    EXPECT_EQ(app.On_kQuitMsg(nullptr), 0);
    EXPECT_EQ(app.On_kUnloadAppMsg(nullptr), 0);
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(CVyxBaseNastav::Instance(), other.get());
}

// A settings file damaged by hand: the first box that tells the settings are not stored
// already says what is wrong with the file and where.
TEST_F(CVyxCutAppTest, ADamagedSettingsFileIsNamedWithItsFaultInTheFirstBox)
{
    app.On_kInitAppMsg(nullptr);
    const std::filesystem::path hive = reg.file(os::Hive::CurrentUser);
    const std::string dosud =
        std::filesystem::exists(hive) ? vxtest::readFile(hive) : "Windows Registry Editor Version 5.00\r\n\r\n";
    vxtest::writeFile(hive, dosud + "[HKEY_CURRENT_USER\\Rozbitý\n");
    // Told once: the other writes of the end fail for the same cause without a box.
    prompter.answer(ui::IdOk, false, L"Nelze otevřít klíč,nastavení nebude uloženo - 1009\n" +
                                         os::wideFromPath(hive) + L":");
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.On_kUnloadAppMsg(nullptr), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_NE(prompter.asked()[0].text.find(L"soubor registru je poškozený: řádek klíče musí končit znakem \"]\""),
              std::wstring::npos);
}

// A settings file linked into a folder that does not exist: the program's end says once
// why the settings are not stored, naming the link and the missing folder.
TEST_F(CVyxCutAppTest, ASettingsFileLinkedIntoAMissingFolderSaysWhyOnce)
{
    app.On_kInitAppMsg(nullptr);
    const std::filesystem::path hive = reg.file(os::Hive::CurrentUser);
    vxtest::TempDir jinde;
    const std::filesystem::path cil = jinde.path() / "smazaná složka" / "HKCU.reg";
    std::filesystem::remove(hive);
    std::filesystem::create_symlink(cil, hive);
    prompter.answer(ui::IdOk, false,
                    L"Nelze otevřít klíč,nastavení nebude uloženo - 1013\n" + os::wideFromPath(hive) +
                        L" (odkaz na " + os::wideFromPath(cil) + L"): soubor registru nelze zapsat: složka " +
                        os::wideFromPath(cil.parent_path()) + L" neexistuje");
    EXPECT_EQ(app.On_kUnloadAppMsg(nullptr), 0);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(hive));
    EXPECT_FALSE(std::filesystem::exists(cil.parent_path()));
}

TEST_F(CVyxCutAppTest, SettingsThatCannotBeStoredAreShownAndStillDeleted)
{
    app.On_kInitAppMsg(nullptr);
    os::Registry::setWriteProtected(os::Hive::CurrentUser, L"Software\\Pilverando", true);
    // Once for the project's kind defaults, once for the settings.
    prompter.answer(ui::IdOk, false, L"Nelze otevřít klíč,nastavení nebude uloženo");
    prompter.answer(ui::IdOk, false, L"Nelze otevřít klíč,nastavení nebude uloženo");
    EXPECT_EQ(app.On_kUnloadAppMsg(nullptr), 0);
    EXPECT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(g_pSettings, nullptr);
    EXPECT_EQ(CVyxBaseNastav::Instance(), nullptr) << "a new load can make its settings";
}

// Unloaded and loaded again in one host session: the second start reads what the first
// stored, forgets its remembered answers, and registers each command once.
TEST_F(CVyxCutAppTest, LoadedAgainItStartsFromWhatTheFirstLoadStored)
{
    app.On_kInitAppMsg(nullptr);
    ASSERT_NE(g_pSettings, nullptr);
    g_pSettings->Glob_prepinace = 0x8;
    g_pSettings->ZapamatujOdpoved(77, 1);
    app.On_kLoadDwgMsg(nullptr);
    EXPECT_EQ(app.On_kUnloadAppMsg(nullptr), 0);
    app.On_kUnloadDwgMsg(nullptr);
    EXPECT_EQ(doc().findLisp(L"vyxc_nacti_cestu"), nullptr);

    EXPECT_EQ(app.On_kInitAppMsg(nullptr), 0);
    ASSERT_NE(g_pSettings, nullptr);
    ASSERT_NE(g_pProject, nullptr);
    EXPECT_EQ(g_pSettings->Glob_prepinace, 0x8);
    EXPECT_FALSE(g_pSettings->JeOdpoved(77));
    std::vector<std::wstring> prikazy;
    for (const host::Command& c : host.commands().commands())
        if (c.group == L"VYXCUT")
            prikazy.push_back(c.globalName);
    EXPECT_EQ(prikazy, (std::vector<std::wstring>{L"VC", L"VFI"}));
    app.On_kLoadDwgMsg(nullptr);
    EXPECT_NE(doc().findLisp(L"vyxc_nacti_cestu"), nullptr);
}
