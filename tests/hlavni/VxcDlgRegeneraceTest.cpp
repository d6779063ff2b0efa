// The data-integrity dialog (dialog 121) driven through its check boxes: the mask it
// shows from the registry (and the default without a stored value), what OK and Cancel
// leave in the mask and in the registry, a registry write that fails while the dialog is
// destroyed, the keyboard and the help page.
#include "MaleDialogy.h"
#include "SnimekDialogu.h"

#include "_Dialogs/VxcDlgRegenerace.h"

#include "host/Host.h"

#include <QCheckBox>
#include <QPushButton>

using namespace hlavnitest;
using DlgRegenerace = VxcDlgRegenerace;

namespace {

// Name of the value under kDialogy that holds the ticked boxes; the tests seed it through user()
// and read it back through ulozeno().
const std::wstring kHodnota = L"Regen_Chcks";

// Fixture for the dialog's tests. It reads the choice in three places that can differ: the check
// boxes (zaskrtnuto), the dialog's own mask (Maska) and the registry (ulozeno).
class RegeneraceTest : public MalyDialogTest {
protected:
    // The mask the check boxes show, bit 0x01 from box 1377 up to 0x80 from box 1564.
    static uint32_t zaskrtnuto(const ui::Dialog& d)
    {
        // Built from the widgets and not from Maska(), so a test can see ticks that the dialog has
        // not yet taken over. Position i in IdVolby is bit i: boxes 1 and 2 ticked alone give 0x02
        // | 0x04 = 0x06.
        uint32_t maska = 0;
        for (int i = 0; i < DlgRegenerace::POCET_VOLEB; ++i)
            if (c<QCheckBox>(d, DlgRegenerace::IdVolby[i])->isChecked())
                maska |= 1u << i;
        return maska;
    }
    // A value that was never written comes back with type None, which the tests use to tell
    // "nothing stored" from a stored mask.
    os::RegValue ulozeno() { return userValue(kDialogy, kHodnota); }
    // Runs a dialog with the driver's actions and destroys it; its result and mask.
    std::pair<int, uint32_t> spust(const std::function<void(ui::Dialog&)>& akce)
    {
        // The driver must be installed before runModal(), which runs it while the dialog is open.
        // It holds akce by reference, which is valid because the modal run ends inside this call.
        ui::setModalDriver([&](ui::Dialog& d) {
            ukaz(d);
            akce(d);
        });
        DlgRegenerace dlg;
        const int vysledek = dlg.runModal();
        // The mask is copied into the result before dlg is destroyed, and the destructor writes
        // the registry before the caller continues. A caller can therefore check ulozeno() right
        // after spust().
        return {vysledek, dlg.Maska()};
    }
};

TEST_F(RegeneraceTest, WithoutAStoredValueOnlyTheFirstBoxIsTicked)
{
    ASSERT_EQ(ulozeno().type, os::RegType::None);
    {
        // The inner scope destroys the dialog before the registry check below, because the write
        // happens only at its end.
        DlgRegenerace dlg;
        dlg.ensureInitialized();
        EXPECT_EQ(dlg.templateId(), 121u);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Obnovení integrity dat"));
        EXPECT_EQ(dlg.Zahlavi(), L"Obnovení a kompaktace dat");
        EXPECT_FALSE(dlg.Ikona().isNull());
        EXPECT_EQ(dlg.Maska(), 0x01u);
        EXPECT_EQ(zaskrtnuto(dlg), 0x01u);
        EXPECT_EQ(c<QCheckBox>(dlg, DlgRegenerace::IDC_IDENTICKE_BODY)->text(), QStringLiteral("Vymazat identické body"));
        EXPECT_EQ(c<QCheckBox>(dlg, DlgRegenerace::IDC_NESMYSLNE_BODY)->text(), QStringLiteral("Vymazat nesmyslné body"));
        EXPECT_EQ(dlg.ToolTipy().size(), 8u);
        EXPECT_EQ(dlg.ToolTipy().at(DlgRegenerace::IDC_NEPOUZIVANE_BODY).m_strText,
                  L"Odstraní ze seznamu terénních bodů všechny body, které nejsou používané v trasách nebo přípojkách");
        EXPECT_EQ(dlg.ToolTipy().at(DlgRegenerace::IDC_MEZILEHLE_TERENY).m_strText,
                  L"Interpolací dopočítá všechny nezadané mezilehlé terény");
    }
    // The dialog's end writes the mask: one byte, binary.
    EXPECT_EQ(ulozeno(), os::RegValue::binary8(0x01));
}

TEST_F(RegeneraceTest, TheStoredChoiceIsShown)
{
    // 0xA6 is 1010 0110, so bits 1, 2, 5 and 7 are set: the second and the last box are ticked and
    // the first is not.
    user(kDialogy, kHodnota, os::RegValue::binary8(0xA6));
    DlgRegenerace dlg;
    dlg.ensureInitialized();
    EXPECT_EQ(dlg.Maska(), 0xA6u);
    EXPECT_EQ(zaskrtnuto(dlg), 0xA6u);
    EXPECT_TRUE(c<QCheckBox>(dlg, DlgRegenerace::IDC_NEPOUZIVANE_BODY)->isChecked());
    EXPECT_TRUE(c<QCheckBox>(dlg, DlgRegenerace::IDC_MEZILEHLE_TERENY)->isChecked());
    EXPECT_FALSE(c<QCheckBox>(dlg, DlgRegenerace::IDC_IDENTICKE_BODY)->isChecked());
}

TEST_F(RegeneraceTest, AValueOfAnotherTypeOrWidthCountsAsMissing)
{
    // All three carry the number 0xA6 (166), so only the type or the width can make the dialog
    // fall back to 0x01.
    for (const os::RegValue& v : {os::RegValue::dword(0xA6), os::RegValue::binary32(0xA6),
                                  os::RegValue::string(L"166")}) {
        // Stored anew in each pass, since the previous dialog's destructor has written its own
        // mask over the value.
        user(kDialogy, kHodnota, v);
        DlgRegenerace dlg;
        EXPECT_EQ(dlg.Maska(), 0x01u);
    }
}

TEST_F(RegeneraceTest, CancelKeepsTheStoredChoice)
{
    user(kDialogy, kHodnota, os::RegValue::binary8(0x06));
    // zaskrtni flips a box rather than only ticking it. From 0x06 the first call sets bit 0, and
    // the other two clear bit 2 and set bit 6, which gives 0x43. Cancel leaves these ticks out of
    // the mask, so the destructor writes the old 0x06 back.
    const auto [vysledek, maska] = spust([&](ui::Dialog& d) {
        zaskrtni(d, DlgRegenerace::IDC_IDENTICKE_BODY);
        zaskrtni(d, DlgRegenerace::IDC_ODBOCKY);
        zaskrtni(d, DlgRegenerace::IDC_NESMYSLNE_BODY);
        EXPECT_EQ(zaskrtnuto(d), 0x43u);
        klik(d, ui::ResultCancel);
    });
    EXPECT_EQ(vysledek, ui::ResultCancel);
    EXPECT_EQ(maska, 0x06u);
    EXPECT_EQ(ulozeno(), os::RegValue::binary8(0x06));
}

TEST_F(RegeneraceTest, OkTakesTheBoxesAndStoresThem)
{
    const auto [vysledek, maska] = spust([&](ui::Dialog& d) {
        // Nothing is stored, so the dialog starts at 0x01 and this call unticks the first box. The
        // next two set bits 4 and 7: 0x10 | 0x80 = 0x90.
        zaskrtni(d, DlgRegenerace::IDC_IDENTICKE_BODY);
        zaskrtni(d, DlgRegenerace::IDC_NIVELETY_PRIPOJEK);
        zaskrtni(d, DlgRegenerace::IDC_MEZILEHLE_TERENY);
        klik(d, ui::ResultOk);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(maska, 0x90u);
    EXPECT_EQ(ulozeno(), os::RegValue::binary8(0x90));
    // The next dialog opens with it.
    DlgRegenerace dalsi;
    dalsi.ensureInitialized();
    EXPECT_EQ(zaskrtnuto(dalsi), 0x90u);
}

TEST_F(RegeneraceTest, TheKeyboardTicksBoxesAndEnterIsOk)
{
    const auto [vysledek, maska] = spust([&](ui::Dialog& d) {
        // The first box has the focus; Space ticks, Tab moves on.
        EXPECT_EQ(QApplication::focusWidget(), d.control(DlgRegenerace::IDC_IDENTICKE_BODY));
        QWidget* w = QApplication::focusWidget();
        // The first box is ticked by default, so Space clears it and the mask falls from 0x01 to
        // 0.
        QTest::keyClick(w, Qt::Key_Space);
        QTest::keyClick(w, Qt::Key_Tab);
        // The focus is asked for again because w still points to the first box. Space here sets
        // bit 1, hence the final 0x02.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), d.control(DlgRegenerace::IDC_NEPOUZIVANE_BODY));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(vysledek, ui::ResultOk);
    EXPECT_EQ(maska, 0x02u);
}

TEST_F(RegeneraceTest, AFailingWriteAtTheEndIsReportedOnTheCommandLine)
{
    os::Registry::setWriteProtected(os::Hive::CurrentUser, kDialogy, true);
    // Drops earlier output, so that the text read below comes from this dialog alone.
    host.commandLine().takeNew();
    // The block closes inside the macro, so the destructor with its failing write runs under the
    // check too. An exception leaving a destructor would normally end the program.
    EXPECT_NO_THROW({
        DlgRegenerace dlg;
        dlg.NastavMasku(0x12);
    });
    const std::wstring vypis = host.commandLine().takeNew();
    EXPECT_NE(vypis.find(L"Volby obnovení integrity dat nebyly uloženy"), std::wstring::npos) << os::toUtf8(vypis);
    EXPECT_NE(vypis.find(L"Nelze otevřít klíč,nastavení nebude uloženo"), std::wstring::npos) << os::toUtf8(vypis);
    // The hooks are static state of the registry and would carry over into later steps and tests
    // unless cleared.
    os::Registry::clearTestHooks();
    EXPECT_EQ(ulozeno().type, os::RegType::None);

    // The value itself refused.
    os::Registry::setValueWriteFailure(os::Hive::CurrentUser, kDialogy, 5);
    EXPECT_NO_THROW({ DlgRegenerace dlg; });
    EXPECT_NE(host.commandLine().takeNew().find(L"Volby obnovení integrity dat nebyly uloženy"), std::wstring::npos);
    os::Registry::clearTestHooks();
}

TEST_F(RegeneraceTest, HelpOpensTheIntegrityPage)
{
    napovedaZBuildu();
    spust([&](ui::Dialog& d) {
        klik(d, DlgRegenerace::IDC_NAPOVEDA);
        // Cancel ends the modal run after the help request; without it runModal() would have
        // nothing to close the dialog.
        klik(d, ui::ResultCancel);
    });
    // ASSERT stops the test here, since the next line dereferences the request; the size check
    // below guards index 0 in the same way.
    ASSERT_TRUE(ui::help::lastRequest());
    EXPECT_EQ(ui::help::lastRequest()->context, 28);
    ASSERT_EQ(otevreneStranky.size(), 1u);
    EXPECT_NE(otevreneStranky[0].find(L"28.html"), std::wstring::npos);
}

TEST_F(RegeneraceTest, ScreenshotOfTheIntegrityDialog)
{
    // 0x95 is 1001 0101, so the picture shows a mix: bits 0, 2, 4 and 7 ticked, the others clear.
    user(kDialogy, kHodnota, os::RegValue::binary8(0x95));
    DlgRegenerace dlg;
    snimekdialogu::vyfot(dlg, "hlavni", "VxcDlgRegenerace.png");
    EXPECT_EQ(zaskrtnuto(dlg), 0x95u);
}

// The command line tells the user's message, not the place in the sources it came from.
TEST_F(RegeneraceTest, AFailedWriteAtTheEndIsToldWithoutThePlaceOfTheThrow)
{
    os::Registry::setValueWriteFailure(os::Hive::CurrentUser, kDialogy, 5);
    // The comparison below takes in the whole output, so any text left from before would make it
    // fail.
    host.commandLine().takeNew();
    { DlgRegenerace dlg; }
    // Equality instead of find() proves that nothing is added before or after the message. The
    // closing 5 is the code given to setValueWriteFailure above.
    EXPECT_EQ(host.commandLine().takeNew(),
              L"\nVolby obnovení integrity dat nebyly uloženy: Nelze uložit DWORD hodnotu do klíče registru - 5");
    os::Registry::clearTestHooks();
}

} // namespace
