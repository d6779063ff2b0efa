// The application object driven directly, as the module's entry point drives it.
#include "FrameFixture.h"

#include "_Base/CVyxNastav.h"
#include "_Cut/CVyxCut.h"
#include "plugin/CVyxCutApp.h"

#include "ui/Prompter.h"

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
