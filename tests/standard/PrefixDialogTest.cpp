// The layer-prefix dialog: its controls, the tree of other prefixes and OK.
#include "QtTestApp.h"

#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/VxDlgPredpony.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Drives the layer-prefix dialog CVxDlgPredpony, partly by setting its controls directly and
// partly by simulated typing and clicks. A test adjusts volby, passes it to the dialog and calls
// ensureInitialized before it looks at the controls, which are found by their numeric ids. The
// dialog takes its starting state from volby and writes the choices back into the same object when
// OK accepts them, so the tests read the result there.
class PrefixDialogTest : public ::testing::Test {
protected:
    PrefixDialogTest() : prompter(vxtest::failOnUnscripted())
    {
        volby.vykresu = L"AB";
        volby.globalni = L"VC";
        volby.dalsi = {L"CD", L"XY"};
    }
    // The id goes into the failure message because callers chain straight on from the returned
    // pointer, and the template line alone would not tell which control was looked for.
    template <class T>
    T* c(CVxDlgPredpony& d, int id)
    {
        T* w = d.control<T>(id);
        EXPECT_NE(w, nullptr) << id;
        return w;
    }
    ui::ScriptedPrompter prompter;
    VolbyDialoguPredpony volby;
};

TEST_F(PrefixDialogTest, OpensWithTheOptionsAndTheOtherPrefixes)
{
    CVxDlgPredpony d(volby);
    d.ensureInitialized();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Nastavení předpon hladin"));
    EXPECT_EQ(c<QLineEdit>(d, 3010)->text(), QStringLiteral("AB"));
    EXPECT_EQ(c<QLineEdit>(d, 3012)->text(), QStringLiteral("VC"));
    EXPECT_TRUE(c<QRadioButton>(d, 3014)->isChecked());
    // One top-level row for each prefix in volby.dalsi, here CD and XY.
    EXPECT_EQ(c<QTreeWidget>(d, 3020)->topLevelItemCount(), 2);
    EXPECT_EQ(c<QCheckBox>(d, 3016)->checkState(), Qt::Unchecked);
    EXPECT_EQ(c<QLabel>(d, 3022)->text(), QStringLiteral("Ve výkresu je jiná předpona, než je nastavená"));
    EXPECT_FALSE(c<QCheckBox>(d, 3019)->isHidden());
    EXPECT_EQ(d.ToolTipy().size(), 11u);
}

TEST_F(PrefixDialogTest, AGivenGlobalPrefixHidesDoNotAskAndAnEmptyDrawingPrefixMeansGlobal)
{
    volby.danaGlobalni = true;
    volby.vykresu.clear();
    volby.dalsi.clear();
    // Asks for the drawing's prefix on purpose: with that prefix empty, the dialog must still
    // start on the global choice (3014) and disable the other one (3013).
    volby.pouzitGlobalni = false;
    CVxDlgPredpony d(volby);
    d.ensureInitialized();
    EXPECT_TRUE(c<QCheckBox>(d, 3019)->isHidden());
    EXPECT_EQ(c<QLabel>(d, 3022)->text(), QStringLiteral("Nastavte co s předponami v aktuálním výkrese:"));
    EXPECT_TRUE(c<QRadioButton>(d, 3014)->isChecked());
    EXPECT_FALSE(c<QRadioButton>(d, 3013)->isEnabled());
    EXPECT_FALSE(c<QCheckBox>(d, 3015)->isEnabled());
    EXPECT_FALSE(c<QCheckBox>(d, 3016)->isEnabled());
}

TEST_F(PrefixDialogTest, TheOtherPrefixesBoxFollowsTheTreeAndDecidesForIt)
{
    CVxDlgPredpony d(volby);
    d.ensureInitialized();
    auto* strom = c<QTreeWidget>(d, 3020);
    auto* dalsi = c<QCheckBox>(d, 3016);
    // One ticked row of two shows as partially checked; the second makes the box fully checked.
    strom->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(dalsi->checkState(), Qt::PartiallyChecked);
    strom->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(dalsi->checkState(), Qt::Checked);
    dalsi->click();
    EXPECT_EQ(dalsi->checkState(), Qt::Unchecked);
    EXPECT_EQ(strom->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // A click goes from unchecked straight to checked, without the partial state, and ticks the
    // rows with it.
    dalsi->click();
    EXPECT_EQ(strom->topLevelItem(1)->checkState(0), Qt::Checked);
}

TEST_F(PrefixDialogTest, OkNeedsValidPrefixesAndReturnsTheChoices)
{
    CVxDlgPredpony d(volby);
    d.ensureInitialized();
    // Four characters are too many. OK must leave the dialog unaccepted and volby.globalni at its
    // old VC, so nothing is written back before validation passes.
    c<QLineEdit>(d, 3012)->setText(QStringLiteral("VCXY"));
    d.onOk();
    EXPECT_NE(d.result(), ui::ResultOk);
    EXPECT_EQ(volby.globalni, L"VC");

    c<QLineEdit>(d, 3012)->setText(QStringLiteral("ZZ"));
    c<QRadioButton>(d, 3013)->setChecked(true);
    c<QCheckBox>(d, 3019)->setChecked(true);
    // Ticks only one of the two rows, which puts box 3016 in its partial state for the iDalsi
    // check below.
    c<QTreeWidget>(d, 3020)->topLevelItem(0)->setCheckState(0, Qt::Checked);
    d.onOk();
    EXPECT_EQ(d.result(), ui::ResultOk);
    EXPECT_EQ(volby.globalni, L"ZZ");
    EXPECT_FALSE(volby.pouzitGlobalni);
    EXPECT_TRUE(volby.neptat);
    EXPECT_TRUE(volby.iDalsi);  // indeterminate counts as set
}

// Typed as a person types: small letters become capitals, and a fourth letter goes in and
// is refused by OK with the edit's balloon, the dialog staying open.
TEST_F(PrefixDialogTest, TypedPrefixesAreCapitalisedAndOkRefusesFourLetters)
{
    CVxDlgPredpony d(volby);
    d.ensureInitialized();
    d.show();
    QApplication::processEvents();
    auto* globalni = c<QLineEdit>(d, 3012);
    auto* vykresu = c<QLineEdit>(d, 3010);
    globalni->clear();
    vxtest::typeText(globalni, "abcd");
    EXPECT_EQ(globalni->text(), QStringLiteral("ABCD"));
    vykresu->clear();
    // A digit and an underscore are valid in a prefix, and X_1 is within the three characters
    // allowed.
    vxtest::typeText(vykresu, "x_1");
    EXPECT_EQ(vykresu->text(), QStringLiteral("X_1"));

    QTest::mouseClick(c<QPushButton>(d, ui::ResultOk), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), ui::ResultOk);
    ASSERT_EQ(prompter.balloons().size(), 1u);
    EXPECT_EQ(prompter.balloons()[0].title, L"Chybný vstup");

    // Shortens ABCD to ABC. The same dialog then accepts OK, so the earlier refusal leaves it
    // usable.
    QTest::keyClick(globalni, Qt::Key_Backspace);
    QTest::mouseClick(c<QPushButton>(d, ui::ResultOk), Qt::LeftButton);
    EXPECT_EQ(d.result(), ui::ResultOk);
    EXPECT_EQ(volby.globalni, L"ABC");
    EXPECT_EQ(volby.vykresu, L"X_1");
}

} // namespace
