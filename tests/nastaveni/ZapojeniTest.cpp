// How the dialog is reached: the plug-in registers it for the settings object at start-up
// and removes it at unload; a registry write that fails on OK is shown and the dialog
// stays open.
#include "NastaveniFixture.h"

#include "plugin/CVyxCutApp.h"

#include "os/Registry.h"

#include <QLineEdit>

using namespace nastavenitest;
using D = CVxcDlgNastaveni;

namespace {

class ZapojeniTest : public frametest::FrameTest {
protected:
    ~ZapojeniTest() override
    {
        ui::setModalDriver({});
        if (g_pSettings || g_pProject)
            app.On_kUnloadAppMsg(nullptr);
    }
    CVyxCutApp app;
    ui::ScriptedPrompter prompter{vxtest::failOnUnscripted()};
};

TEST_F(ZapojeniTest, ThePluginRegistersTheSettingsDialogWhileItIsLoaded)
{
    int spusteno = 0;
    ui::setModalDriver([&](ui::Dialog& d) {
        ++spusteno;
        EXPECT_EQ(d.templateId(), 120u);
        d.control<QLineEdit>(D::IDC_SKLON0)->setText("25");
        d.control<QLineEdit>(D::IDC_INTERVAL)->setText("30");
        d.control<QAbstractButton>(ui::ResultOk)->click();
    });
    ASSERT_EQ(app.Zprava(1, nullptr), 0);
    ASSERT_NE(g_pSettings, nullptr);
    EXPECT_TRUE(g_pSettings->SpustDialog());
    EXPECT_EQ(spusteno, 1);
    EXPECT_TRUE(g_pSettings->NASTAVENO);
    EXPECT_FLOAT_EQ(g_pSettings->m_Sklony[0], 25.0f);
    EXPECT_EQ(g_pSettings->CasUkladani, 30);

    ASSERT_EQ(app.Zprava(2, nullptr), 0);
    // What the unload stored.
    EXPECT_EQ(userValue(frametest::kNastaveni, L"NASTAVENO"), os::RegValue::binary8(1));
    CVyxNastav dalsi;
    EXPECT_FLOAT_EQ(dalsi.m_Sklony[0], 25.0f);
    EXPECT_EQ(dalsi.CasUkladani, 30);
    EXPECT_FALSE(dalsi.SpustDialog()); // the module's dialog went with it
    EXPECT_EQ(spusteno, 1);
}

TEST_F(NastaveniTest, ARegistryWriteThatFailsOnOkIsShownAndTheDialogStaysOpen)
{
    NastavDialogNastaveni(&SpustDlgNastaveni);
    os::Registry::setWriteProtected(os::Hive::CurrentUser, L"Software\\Pilverando\\Common", true);
    prompter.answer(ui::IdOk, false, L"Nelze otevřít klíč,nastavení nebude uloženo");
    int pokusu = 0;
    ui::setModalDriver([&](ui::Dialog& d) {
        d.control<QLineEdit>(D::IDC_PREDPONA)->setText("VC");
        click(d, ui::ResultOk);
        ++pokusu;
        EXPECT_EQ(d.result(), ui::ResultCancel); // still open
        os::Registry::clearTestHooks();
        click(d, ui::ResultOk);
    });
    EXPECT_TRUE(s.SpustDialog());
    EXPECT_EQ(pokusu, 1);
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    EXPECT_EQ(userValue(frametest::kCommon, L"PREDPONA").unitsUpToTerminator(), u"VC");
}

} // namespace
