// The new-route dialog (dialog 116) driven through its controls: the network's proposal,
// the two ways to end it and the checks before them, Cancel, the counter spin and what it
// writes into the network at once, the field beside the name, the route-kind group of the
// network's kind, the validating edits and the help page.
#include "MaleDialogy.h"
#include "SnimekDialogu.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace hlavnitest;
using DlgNovaTrasa = CVxcDlgNovaTrasa;

namespace {

// One text answers an empty name, an empty break prefix and a taken name, so a test can tell the
// three refusals apart only by the step it has reached.
const wchar_t* const kVarovani = L"Název nebo označení lomu je prázdné nebo trasa se zadaným názvem již existuje!!";

// The edits show their whole texts.
void celeTexty(ui::Dialog& d)
{
    // Each visible edit must be at least as wide as its text in its own font plus 8 pixels. Hidden
    // edits are passed over, so the check means something only while the dialog is shown. A
    // failure prints the text that does not fit.
    for (auto* e : d.findChildren<QLineEdit*>()) {
        if (e->isVisible()) {
            EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text()) + 8) << e->text().toStdString();
        }
    }
}

// The fixture holds one dialog for each test. What a test writes into dlg before spust is what the
// caller would hand over, and what it reads from dlg afterwards is the result. A test that needs a
// second run makes a dialog of its own, so that no values carry over.
class NovaTrasaTest : public MalyDialogTest {
protected:
    // A sewer network whose routes are named "Stoka S<n>", break names "Šs<n>".
    CVyxSit* kanalizace(int32_t druh = SIT_KAN_SPL, bool pismena = false)
    {
        // With number numbering the counter 1 is labelled "S1". With letter numbering the label is
        // the letter alone, so the counter 26 reads "Z". The project is given the network, and the
        // tests go on using the returned pointer to watch its counter.
        auto* s = new CVyxSit(projekt.get(), L"Splašková kanalizace", druh, 0, pismena ? L"" : L"S", pismena);
        projekt->PridejSit(s);
        return s;
    }
    // Runs the dialog for the network with the driver's actions; the dialog's result.
    int spust(CVyxSit* s, const std::function<void(DlgNovaTrasa&)>& akce)
    {
        // The driver must be set before Run, because Run comes back only with the dialog's result.
        // Every list of actions therefore ends with the click or key that closes the dialog.
        ui::setModalDriver([&](ui::Dialog& d) {
            ukaz(d);
            // The driver is handed the base type and the cast is not checked at run time, so
            // nothing but a DlgNovaTrasa may be run while this driver is set.
            akce(static_cast<DlgNovaTrasa&>(d));
        });
        return dlg.Run(s);
    }
    // Clicks the arrow button itself instead of setting the position, so a test goes the user's
    // way: the spin, the network's counter and then the proposed texts.
    static void sipka(DlgNovaTrasa& d, bool nahoru)
    {
        CVyxUpDownCtrl* spin = d.SpinCitace();
        klik(nahoru ? spin->TlacitkoNahoru() : spin->TlacitkoDolu());
    }

    DlgNovaTrasa dlg;
};

// The sewer network starts at counter 1, which gives the label "S1", the name "Stoka S1" and the
// break prefix "Šs1" with a small letter. The full stop is not shown yet, as it is added only when
// the dialog is accepted.
TEST_F(NovaTrasaTest, OpensWithTheNetworksProposalOfNameAndPrefix)
{
    CVyxSit* s = kanalizace();
    // Description and SO are the caller's presets. Unlike the name and the prefix, they do not
    // come from the network.
    dlg.m_strPopis = L"Splašky z ulice Nádražní";
    dlg.m_strSO = L"SO 301";
    int vysledek = spust(s, [&](DlgNovaTrasa& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zadej novou trasu"));
        EXPECT_EQ(d.templateId(), 116u);
        EXPECT_EQ(d.Zahlavi(), L"Zadej parametry nové trasy");
        EXPECT_FALSE(d.Ikona().isNull());
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S1"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_POSLEDNI_SLOVO), QStringLiteral("S1"));
        EXPECT_TRUE(c<QLineEdit>(d, DlgNovaTrasa::IDC_POSLEDNI_SLOVO)->isReadOnly());
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_PREDPONA_LOMU), QStringLiteral("Šs1"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_POPIS), QStringLiteral("Splašky z ulice Nádražní"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_SO), QStringLiteral("SO 301"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_CITAC), QStringLiteral("S1"));
        EXPECT_EQ(d.SpinCitace()->GetPos(), 1);
        // The range goes down to 0, yet a step down from 1 leaves both the position and the
        // counter at 1, as TheSpinStopsAt1AndLeavesTheCounter checks. This minimum is therefore
        // not the lowest number a route can get.
        EXPECT_EQ(d.SpinCitace()->Minimum(), 0);
        EXPECT_EQ(d.SpinCitace()->Maximum(), 50);
        EXPECT_EQ(d.SpinCitace()->GetBuddy(), d.control(DlgNovaTrasa::IDC_CITAC));
        // The sewer kind's own captions; the network's flow type checked.
        auto* skupina = c<QGroupBox>(d, DlgNovaTrasa::IDC_DRUH_TRASY);
        EXPECT_TRUE(skupina->isVisible());
        EXPECT_EQ(skupina->title(), QStringLiteral("Typ kanalizace"));
        EXPECT_EQ(c<QRadioButton>(d, DlgNovaTrasa::IDC_GRAVITACNI)->text(), QStringLiteral("Gravitační"));
        EXPECT_EQ(c<QRadioButton>(d, DlgNovaTrasa::IDC_PODTLAKOVA)->text(), QStringLiteral("Podtlaková"));
        EXPECT_TRUE(c<QRadioButton>(d, DlgNovaTrasa::IDC_GRAVITACNI)->isChecked());
        // The name edit has the focus, the first action is the default.
        EXPECT_EQ(QApplication::focusWidget(), d.control(DlgNovaTrasa::IDC_NAZEV));
        EXPECT_TRUE(c<QPushButton>(d, DlgNovaTrasa::IDC_ZADEJ_BODY)->isDefault());
        EXPECT_EQ(c<QPushButton>(d, DlgNovaTrasa::IDC_VYBER)->text(), QStringLiteral("Vyber...."));
        EXPECT_EQ(c<QPushButton>(d, ui::ResultCancel)->text(), QStringLiteral("Cancel"));

        // The exact count makes the test fail when a tip is added or dropped, so a change of the
        // tips has to be made here as well.
        EXPECT_EQ(d.ToolTipy().size(), 9u);
        EXPECT_EQ(d.ToolTipy().at(DlgNovaTrasa::IDC_NAZEV).m_strText, L"Název trasy (např. Stoka SA, Řad V1..)");
        EXPECT_EQ(d.ToolTipy().at(DlgNovaTrasa::IDC_CITAC).m_strText,
                  L"Číslo (písmeno) od ktrého se budou automaticky číslovat další trasy");
        EXPECT_EQ(d.ToolTipy().at(DlgNovaTrasa::IDC_ZADEJ_BODY).m_strText, L"Zadání trasy zadáním jednotlivých lomových bodů");
        auto* nazev = static_cast<CCheckedEdit*>(d.control(DlgNovaTrasa::IDC_NAZEV));
        // The limit of 30 is also written out in the balloon text checked below, so the two must
        // be changed together.
        EXPECT_EQ(nazev->MaxDelka(), 30);
        EXPECT_EQ(nazev->TitulekBalonku(), L"Není platný název");
        EXPECT_EQ(nazev->TextBalonku(),
                  L"Je nutné zadat název bez '<>*:\\?'(platný název souboru Windows), max. 30 znaků");
        // Eight characters and a three-digit point number make the eleven that a break name may
        // have, so this limit hangs together with the check in
        // APrefixTooLongForTheBreakNamesIsRefused.
        EXPECT_EQ(static_cast<CCheckedEdit*>(d.control(DlgNovaTrasa::IDC_PREDPONA_LOMU))->MaxDelka(), 8);
        klik(d, ui::ResultCancel);
    });
    EXPECT_EQ(vysledek, ui::ResultCancel);
    // The proposal did not advance the counter and made no route.
    EXPECT_EQ(s->GetCitacTras(), 1);
    EXPECT_EQ(s->GetPocet(), 0);
}

// The dialog hands back its values and a result that names the next step. The full stop keeps the
// prefix apart from the point number: without it, prefix "Šs1" with point 12 and prefix "Šs11"
// with point 2 would both read "Šs112".
TEST_F(NovaTrasaTest, ZadejBodyEndsWith1AndAPrefixEndingWithADigitGetsAFullStop)
{
    CVyxSit* s = kanalizace();
    const int vysledek = spust(s, [&](DlgNovaTrasa& d) {
        prepis(d, DlgNovaTrasa::IDC_POPIS, "Odbočka k ČOV");
        prepis(d, DlgNovaTrasa::IDC_SO, "SO 302");
        // The pressure button stands for flow type 1, the value checked in m_nTypProudeni after
        // the run.
        klik(d, DlgNovaTrasa::IDC_TLAKOVA);
        klik(d, DlgNovaTrasa::IDC_ZADEJ_BODY);
    });
    EXPECT_EQ(vysledek, DlgNovaTrasa::VYSLEDEK_ZADEJ_BODY);
    EXPECT_EQ(dlg.m_strNazev, L"Stoka S1");
    // The edit held "Šs1". The digit at its end brings the full stop, which appears in the saved
    // value.
    EXPECT_EQ(dlg.m_strPredpona, L"Šs1.");
    EXPECT_EQ(dlg.m_strPopis, L"Odbočka k ČOV");
    EXPECT_EQ(dlg.m_strSO, L"SO 302");
    EXPECT_EQ(dlg.m_nTypProudeni, 1);
    EXPECT_EQ(dlg.m_pSit, s);
    // The dialog creates nothing; the caller advances the counter.
    EXPECT_EQ(s->GetPocet(), 0);
    EXPECT_EQ(s->GetCitacTras(), 1);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(NovaTrasaTest, VyberEndsWith3AndAPrefixEndingWithALetterStaysAsTyped)
{
    CVyxSit* s = kanalizace();
    // A flow type set before the run chooses the checked button: 2 is the underpressure one.
    // Nobody clicks another, so the same 2 has to come back.
    dlg.m_nTypProudeni = 2;
    const int vysledek = spust(s, [&](DlgNovaTrasa& d) {
        EXPECT_TRUE(c<QRadioButton>(d, DlgNovaTrasa::IDC_PODTLAKOVA)->isChecked());
        // Both proposals are typed over, so the result shows that the typed texts win over what
        // the network offered.
        prepis(d, DlgNovaTrasa::IDC_NAZEV, "Stoka SA");
        prepis(d, DlgNovaTrasa::IDC_PREDPONA_LOMU, "ŠA");
        klik(d, DlgNovaTrasa::IDC_VYBER);
    });
    EXPECT_EQ(vysledek, DlgNovaTrasa::VYSLEDEK_VYBER);
    EXPECT_EQ(dlg.m_strNazev, L"Stoka SA");
    // The prefix ends with a letter, so a number can follow it directly, as in "ŠA1", and no full
    // stop is added.
    EXPECT_EQ(dlg.m_strPredpona, L"ŠA");
    EXPECT_EQ(dlg.m_nTypProudeni, 2);
}

// Both Enter keys are tried, the main one on a taken name and the keypad one on a free name. The
// first must run the same checks as the button and leave the dialog open, the second must end it.
TEST_F(NovaTrasaTest, EnterInTheNameIsZadejBodyWithItsChecks)
{
    CVyxSit* s = kanalizace();
    trasa(s, L"Stoka S7");
    // The answer is queued before the run, because the warning comes up inside Run while the
    // driver is still acting.
    prompter.answer(ui::IdOk, false, kVarovani);
    const int vysledek = spust(s, [&](DlgNovaTrasa& d) {
        prepis(d, DlgNovaTrasa::IDC_NAZEV, "Stoka S7");
        QTest::keyClick(d.control(DlgNovaTrasa::IDC_NAZEV), Qt::Key_Return);
        // ASSERT_TRUE leaves only the lambda here, not the test. It skips the typing that needs an
        // open dialog, and the checks after spust still run.
        ASSERT_TRUE(otevreny(d));
        prepis(d, DlgNovaTrasa::IDC_NAZEV, "Stoka S8");
        QTest::keyClick(d.control(DlgNovaTrasa::IDC_NAZEV), Qt::Key_Enter);
    });
    EXPECT_EQ(vysledek, DlgNovaTrasa::VYSLEDEK_ZADEJ_BODY);
    EXPECT_EQ(dlg.m_strNazev, L"Stoka S8");
    // No answer left over proves that the warning for "Stoka S7" really came up.
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
}

// The refusals alternate between the two accepting buttons, so the checks are shown to belong to
// both and not just to the default one.
TEST_F(NovaTrasaTest, EmptyNameEmptyPrefixOrATakenNameAreRefusedWithTheWarning)
{
    CVyxSit* s = kanalizace();
    trasa(s, L"Stoka S1");
    // One answer is queued for each refused click: the empty name, the taken name and the empty
    // prefix.
    for (int i = 0; i < 3; ++i)
        prompter.answer(ui::IdOk, false, kVarovani);
    const int vysledek = spust(s, [&](DlgNovaTrasa& d) {
        // The network skipped the taken name.
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S2"));
        prepis(d, DlgNovaTrasa::IDC_NAZEV, "");
        klik(d, DlgNovaTrasa::IDC_ZADEJ_BODY);
        EXPECT_TRUE(otevreny(d));
        prepis(d, DlgNovaTrasa::IDC_NAZEV, "Stoka S1");
        klik(d, DlgNovaTrasa::IDC_VYBER);
        EXPECT_TRUE(otevreny(d));
        prepis(d, DlgNovaTrasa::IDC_NAZEV, "Stoka S9");
        prepis(d, DlgNovaTrasa::IDC_PREDPONA_LOMU, "");
        klik(d, DlgNovaTrasa::IDC_ZADEJ_BODY);
        EXPECT_TRUE(otevreny(d));
        // The typed values stay.
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S9"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_PREDPONA_LOMU), QString());
        prepis(d, DlgNovaTrasa::IDC_PREDPONA_LOMU, "Š9");
        klik(d, DlgNovaTrasa::IDC_VYBER);
    });
    EXPECT_EQ(vysledek, DlgNovaTrasa::VYSLEDEK_VYBER);
    EXPECT_EQ(dlg.m_strNazev, L"Stoka S9");
    // "Š9" ends with a digit and gets its full stop through the selection button too, so the rule
    // does not depend on which button ends the dialog.
    EXPECT_EQ(dlg.m_strPredpona, L"Š9.");
    // Four clicks were made and three questions asked, so the last one, with both fields filled
    // and a free name, passed without a word.
    ASSERT_EQ(prompter.asked().size(), 3u);
    for (const ui::Question& q : prompter.asked()) {
        EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
        EXPECT_EQ(q.icon, ui::Icon::Warning);
        // The warning has to belong to the open dialog and not to some other window.
        EXPECT_EQ(q.owner, &dlg);
    }
}

// Both fields are emptied first, a state that either accepting button would refuse. No question
// asked therefore means that these ways out skip the checks.
TEST_F(NovaTrasaTest, CancelAndEscReturn2WithoutChecking)
{
    CVyxSit* s = kanalizace();
    for (bool esc : {false, true}) {
        // Each pass gets a new dialog, so the emptied texts of the first cannot reach the second.
        DlgNovaTrasa d;
        ui::setModalDriver([&](ui::Dialog& dd) {
            ukaz(dd);
            prepis(dd, DlgNovaTrasa::IDC_NAZEV, "");
            prepis(dd, DlgNovaTrasa::IDC_PREDPONA_LOMU, "");
            // Escape is sent to an edit inside the dialog, so the key also has to find its way
            // from the child control to the dialog.
            if (esc)
                QTest::keyClick(dd.control(DlgNovaTrasa::IDC_PREDPONA_LOMU), Qt::Key_Escape);
            else
                klik(dd, ui::ResultCancel);
        });
        EXPECT_EQ(d.Run(s), ui::ResultCancel) << esc;
    }
    EXPECT_TRUE(prompter.asked().empty());
}

// One step changes the network's counter first of all, and the label, name, prefix and last word
// follow from it: counter 2 gives "S2", "Stoka S2", "Šs2" and "S2". No field has to be left for
// this to happen.
TEST_F(NovaTrasaTest, TheSpinStepsTheCounterAndProposesNameAndPrefixAtOnce)
{
    CVyxSit* s = kanalizace();
    const int vysledek = spust(s, [&](DlgNovaTrasa& d) {
        sipka(d, true);
        EXPECT_EQ(s->GetCitacTras(), 2);
        EXPECT_EQ(d.SpinCitace()->GetPos(), 2);
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_CITAC), QStringLiteral("S2"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S2"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_PREDPONA_LOMU), QStringLiteral("Šs2"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_POSLEDNI_SLOVO), QStringLiteral("S2"));
        // The arrow keys in the counter field step it too.
        QTest::mouseClick(d.control(DlgNovaTrasa::IDC_CITAC), Qt::LeftButton);
        // From 2, two steps up make 4 and one step down makes 3, so the keys and the arrow button
        // work on the same counter.
        QTest::keyClick(d.control(DlgNovaTrasa::IDC_CITAC), Qt::Key_Up);
        QTest::keyClick(d.control(DlgNovaTrasa::IDC_CITAC), Qt::Key_Up);
        EXPECT_EQ(s->GetCitacTras(), 4);
        QTest::keyClick(d.control(DlgNovaTrasa::IDC_CITAC), Qt::Key_Down);
        EXPECT_EQ(s->GetCitacTras(), 3);
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S3"));
        klik(d, DlgNovaTrasa::IDC_ZADEJ_BODY);
    });
    EXPECT_EQ(vysledek, DlgNovaTrasa::VYSLEDEK_ZADEJ_BODY);
    EXPECT_EQ(dlg.m_strNazev, L"Stoka S3");
    // The field shows "Šs3" and the saved prefix is "Šs3.", so the full stop rule holds for
    // stepped proposals as well.
    EXPECT_EQ(dlg.m_strPredpona, L"Šs3.");
}

// A step onto a counter whose name the network has already moves on to the next free
// name, and the counter field shows the counter that name is made from (the routes are
// numbered on from it): it showed the taken number beside the other name.
TEST_F(NovaTrasaTest, TheCounterFieldFollowsTheNamePastATakenOne)
{
    CVyxSit* s = kanalizace();
    // The route takes the name that counter 2 would give, which puts the obstacle one step above
    // the starting counter 1.
    auto* vzata = new CVyxTrasa(s, L"Stoka S2", L"Šs2.");
    s->PridejTrasu(vzata);
    spust(s, [&](DlgNovaTrasa& d) {
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_CITAC), QStringLiteral("S1"));
        sipka(d, true);
        // The step goes from 1 to 2, finds "Stoka S2" taken and moves on to 3. Counter, name,
        // prefix and counter field all have to agree on 3.
        EXPECT_EQ(s->GetCitacTras(), 3);
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S3"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_PREDPONA_LOMU), QStringLiteral("Šs3"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_CITAC), QStringLiteral("S3"));
        // Down past it again.
        sipka(d, false);
        sipka(d, false);
        // Only the end of the two steps is checked: counter 1 with its own free name. What the
        // fields show between the two clicks is left open here.
        EXPECT_EQ(s->GetCitacTras(), 1);
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S1"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_CITAC), QStringLiteral("S1"));
        klik(d, ui::ResultCancel);
    });
}

// A step down from 1 must change nothing, neither the position nor the network's counter nor the
// name. The second click shows that the first left no hidden 0 behind.
TEST_F(NovaTrasaTest, TheSpinStopsAt1AndLeavesTheCounter)
{
    CVyxSit* s = kanalizace();
    spust(s, [&](DlgNovaTrasa& d) {
        sipka(d, false);
        sipka(d, false);
        EXPECT_EQ(d.SpinCitace()->GetPos(), 1);
        EXPECT_EQ(s->GetCitacTras(), 1);
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_CITAC), QStringLiteral("S1"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S1"));
        klik(d, ui::ResultCancel);
    });
}

TEST_F(NovaTrasaTest, TheSpinStopsAt50EvenWhenTheCounterIsHigher)
{
    CVyxSit* s = kanalizace();
    // The counter is put above the spin's maximum of 50 before the dialog opens. Opening must not
    // pull it down, so the proposal is still "Stoka S60".
    s->SetCitacTras(60);
    spust(s, [&](DlgNovaTrasa& d) {
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_CITAC), QStringLiteral("S60"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S60"));
        // Once an arrow is used the range applies, so this step up from 60 ends at 50, and the
        // network's counter and the name go there with it.
        sipka(d, true);
        EXPECT_EQ(d.SpinCitace()->GetPos(), 50);
        EXPECT_EQ(s->GetCitacTras(), 50);
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_CITAC), QStringLiteral("S50"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S50"));
        sipka(d, true);
        EXPECT_EQ(d.SpinCitace()->GetPos(), 50);
        EXPECT_EQ(s->GetCitacTras(), 50);
        // A step down counts from the limited position 50 and not from the former 60, hence 49.
        sipka(d, false);
        EXPECT_EQ(s->GetCitacTras(), 49);
        klik(d, ui::ResultCancel);
    });
}

// The arrows change the network's counter while the dialog is open, for its proposals;
// Cancel and Esc put it back, so that nothing the user gave up is kept unmarked.
TEST_F(NovaTrasaTest, CancelAndEscPutTheCounterBack)
{
    CVyxSit* s = kanalizace();
    // The change marks are noted before the first dialog, so the comparison at the end shows
    // whether a cancelled dialog leaves any mark in the network.
    const uint32_t zmeny = s->GetZmeny();
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        DlgNovaTrasa d;
        ui::setModalDriver([&](ui::Dialog& dd) {
            ukaz(dd);
            auto& n = static_cast<DlgNovaTrasa&>(dd);
            sipka(n, true);
            sipka(n, true);
            // The counter has really moved from 1 to 3 in the network at this point. Without this
            // check, finding 1 after the run would prove nothing about putting it back.
            EXPECT_EQ(s->GetCitacTras(), 3);
            if (esc)
                QTest::keyClick(dd.control(DlgNovaTrasa::IDC_NAZEV), Qt::Key_Escape);
            else
                klik(dd, ui::ResultCancel);
        });
        EXPECT_EQ(d.Run(s), ui::ResultCancel);
        EXPECT_EQ(s->GetCitacTras(), 1);
        EXPECT_EQ(s->GetZmeny(), zmeny);
    }
}

// A prefix whose break names would not fit their eleven characters from the hundred and
// first point on ("Vodovod1" gets its full stop) is refused with the routes page's
// message, and the dialog stays open with it.
TEST_F(NovaTrasaTest, APrefixTooLongForTheBreakNamesIsRefused)
{
    CVyxSit* s = kanalizace();
    // The message names the prefix with its full stop, "Vodovod1.", which is nine characters. With
    // a number such as 100 the break name would have twelve, one more than allowed.
    const std::wstring zprava = L"Předpona lomů Vodovod1. je pro trasu Stoka S1 příliš dlouhá: název lomu i s číslem smí "
                                L"mít nejvýše 11 znaků, předpona tedy nejvýše 8";
    prompter.answer(ui::IdOk, false, zprava).answer(ui::IdOk, false, zprava);
    const int vysledek = spust(s, [&](DlgNovaTrasa& d) {
        prepis(d, DlgNovaTrasa::IDC_PREDPONA_LOMU, "Vodovod1");
        // Both accepting buttons must refuse, which is why two answers with the same text are
        // queued.
        for (int id : {int(DlgNovaTrasa::IDC_ZADEJ_BODY), int(DlgNovaTrasa::IDC_VYBER)}) {
            klik(d, id);
            EXPECT_TRUE(otevreny(d)) << id;
            // The full stop counts in the check but is not written back, so the user finds the
            // prefix just as it was typed.
            EXPECT_EQ(text(d, DlgNovaTrasa::IDC_PREDPONA_LOMU), QStringLiteral("Vodovod1"));
        }
        // Eight characters ending with a letter name every point.
        prepis(d, DlgNovaTrasa::IDC_PREDPONA_LOMU, "");
        // "Vodovodx" ends with a letter and gets no full stop, so "Vodovodx100" has exactly eleven
        // characters and is accepted.
        prepis(d, DlgNovaTrasa::IDC_PREDPONA_LOMU, "Vodovodx");
        klik(d, DlgNovaTrasa::IDC_ZADEJ_BODY);
    });
    EXPECT_EQ(vysledek, DlgNovaTrasa::VYSLEDEK_ZADEJ_BODY);
    EXPECT_EQ(dlg.m_strPredpona, L"Vodovodx");
    EXPECT_EQ(prompter.pendingAnswers(), 0u);
    ASSERT_EQ(prompter.asked().size(), 2u);
    for (const ui::Question& q : prompter.asked()) {
        EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
        EXPECT_EQ(q.icon, ui::Icon::Warning);
    }
}

// The SO text the selected route gives, longer than the edit takes (a file of another
// program), goes to the new route whole while the user leaves it alone.
TEST_F(NovaTrasaTest, ALongSOTextGivenIsKeptWhenLeftAlone)
{
    CVyxSit* s = kanalizace();
    // This text has 17 characters, while typing into the field stops at 10. The limit may act on
    // what is typed but must not cut a text that was handed over.
    dlg.m_strSO = L"SO 301 - Stoka SA";
    const int vysledek = spust(s, [&](DlgNovaTrasa& d) {
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_SO), QStringLiteral("SO 301 - Stoka SA"));
        klik(d, DlgNovaTrasa::IDC_ZADEJ_BODY);
    });
    EXPECT_EQ(vysledek, DlgNovaTrasa::VYSLEDEK_ZADEJ_BODY);
    EXPECT_EQ(dlg.m_strSO, L"SO 301 - Stoka SA");
}

// The counter stays a number in the network and only its label is in letters: 26 is "Z" and 27 is
// "AA". The break prefix takes the same letters in small form, "Šaa".
TEST_F(NovaTrasaTest, LetterNumberingCountsInLetters)
{
    CVyxSit* s = kanalizace(SIT_KAN_DEST, true);
    s->SetCitacTras(26);
    spust(s, [&](DlgNovaTrasa& d) {
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_CITAC), QStringLiteral("Z"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka Z"));
        sipka(d, true);
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_CITAC), QStringLiteral("AA"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka AA"));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_PREDPONA_LOMU), QStringLiteral("Šaa"));
        klik(d, DlgNovaTrasa::IDC_ZADEJ_BODY);
    });
    // A prefix ending with a letter: no full stop.
    EXPECT_EQ(dlg.m_strPredpona, L"Šaa");
}

TEST_F(NovaTrasaTest, LeavingTheNameShowsItsLastWordBesideIt)
{
    CVyxSit* s = kanalizace();
    spust(s, [&](DlgNovaTrasa& d) {
        prepis(d, DlgNovaTrasa::IDC_NAZEV, "Stoka SA");
        // Shown when the edit commits its text, not while typing.
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_POSLEDNI_SLOVO), QStringLiteral("S1"));
        // Tab moves the focus away, and that commits the name and updates the word beside it.
        QTest::keyClick(d.control(DlgNovaTrasa::IDC_NAZEV), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), d.control(DlgNovaTrasa::IDC_NAZEV));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_POSLEDNI_SLOVO), QStringLiteral("SA"));
        // The blanks at the end have to be trimmed before the last word is taken. Otherwise the
        // text after the last blank would be empty instead of "Hlavní".
        prepis(d, DlgNovaTrasa::IDC_NAZEV, "Hlavní  ");
        QTest::keyClick(d.control(DlgNovaTrasa::IDC_NAZEV), Qt::Key_Tab);
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_POSLEDNI_SLOVO), QStringLiteral("Hlavní"));
        // The edit shows its trimmed text.
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Hlavní"));
        klik(d, ui::ResultCancel);
    });
}

// The same three buttons serve several kinds of network and change only their captions, so flow
// type 1 reads "Požární" for water. For a kind without route kinds the group is hidden and the
// type stays 0.
TEST_F(NovaTrasaTest, TheRouteKindGroupFollowsTheNetworksKind)
{
    auto* voda = new CVyxSit(projekt.get(), L"Vodovod", SIT_VODA, 1, L"V");
    projekt->PridejSit(voda);
    dlg.m_nTypProudeni = 1;
    spust(voda, [&](DlgNovaTrasa& d) {
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Řad V1"));
        // This network's proposal already carries the full stop while it is shown, unlike the
        // sewer's "Šs1".
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_PREDPONA_LOMU), QStringLiteral("v1."));
        EXPECT_EQ(c<QGroupBox>(d, DlgNovaTrasa::IDC_DRUH_TRASY)->title(), QStringLiteral("Typ vodovodu"));
        EXPECT_EQ(c<QRadioButton>(d, DlgNovaTrasa::IDC_TLAKOVA)->text(), QStringLiteral("Požární"));
        EXPECT_TRUE(c<QRadioButton>(d, DlgNovaTrasa::IDC_TLAKOVA)->isChecked());
        klik(d, ui::ResultCancel);
    });
    auto* slabo = new CVyxSit(projekt.get(), L"Slaboproud", SIT_SLABO, 0, L"SL");
    projekt->PridejSit(slabo);
    // A new dialog starts without the flow type 1 that was put into dlg for the water network, so
    // the 0 at the end is its own value.
    DlgNovaTrasa d2;
    ui::setModalDriver([&](ui::Dialog& d) {
        ukaz(d);
        EXPECT_FALSE(c<QGroupBox>(d, DlgNovaTrasa::IDC_DRUH_TRASY)->isVisible());
        klik(d, DlgNovaTrasa::IDC_ZADEJ_BODY);
    });
    EXPECT_EQ(d2.Run(slabo), DlgNovaTrasa::VYSLEDEK_ZADEJ_BODY);
    EXPECT_EQ(d2.m_strNazev, L"Trasa SL1");
    EXPECT_EQ(d2.m_nTypProudeni, 0);
}

TEST_F(NovaTrasaTest, TheEditsRefuseWhatNoFileNameMayHoldAndTooLongTexts)
{
    CVyxSit* s = kanalizace();
    spust(s, [&](DlgNovaTrasa& d) {
        // Only the forbidden characters are dropped and typing goes on after them, so the colon,
        // the slash and the asterisk vanish and "Stoka S1" remains.
        prepis(d, DlgNovaTrasa::IDC_NAZEV, "Stoka: S/1*");
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S1"));
        ASSERT_FALSE(prompter.balloons().empty());
        EXPECT_EQ(prompter.balloons().back().title, L"Není platný název");
        // Of the 13 characters typed the first eight stay, "Šachta-A", and this shortened text is
        // also what the dialog returns.
        prepis(d, DlgNovaTrasa::IDC_PREDPONA_LOMU, "Šachta-A12345");
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_PREDPONA_LOMU), QStringLiteral("Šachta-A"));
        EXPECT_EQ(prompter.balloons().back().text,
                  L"Je nutné zadat název bez '<>*:\\?'(platný název souboru Windows)");
        // A character typed at a text's length is refused aloud: a beep and the balloon.
        std::size_t balonky = prompter.balloons().size();
        // Sixty characters are typed and fifty kept. The number of balloons is noted before this,
        // so the growth can come only from this edit.
        prepis(d, DlgNovaTrasa::IDC_POPIS, QString(60, QChar('x')));
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_POPIS).size(), 50);
        ASSERT_GT(prompter.balloons().size(), balonky);
        EXPECT_EQ(prompter.balloons().back().text, L"max. 50 znaků");
        balonky = prompter.balloons().size();
        // A slash is allowed in the SO field, unlike in the name. Only the limit of ten characters
        // cuts this text, after the "P".
        prepis(d, DlgNovaTrasa::IDC_SO, "SO 301 / PS 12");
        EXPECT_EQ(text(d, DlgNovaTrasa::IDC_SO), QStringLiteral("SO 301 / P"));
        ASSERT_GT(prompter.balloons().size(), balonky);
        EXPECT_EQ(prompter.balloons().back().text, L"max. 10 znaků");
        EXPECT_EQ(prompter.balloons().back().title, L"Chybný vstup");
        // A pasted text the rule refuses shows the balloon instead of ending the dialog.
        c<QLineEdit>(d, DlgNovaTrasa::IDC_NAZEV)->setText(QStringLiteral("Stoka <S1>"));
        // Counted after the text is set, so the one balloon expected on top belongs to the click
        // on the accepting button.
        const std::size_t balonku = prompter.balloons().size();
        klik(d, DlgNovaTrasa::IDC_ZADEJ_BODY);
        EXPECT_TRUE(otevreny(d));
        EXPECT_EQ(prompter.balloons().size(), balonku + 1);
        prepis(d, DlgNovaTrasa::IDC_NAZEV, "Stoka S1");
        klik(d, DlgNovaTrasa::IDC_ZADEJ_BODY);
    });
    EXPECT_EQ(dlg.m_strNazev, L"Stoka S1");
    EXPECT_EQ(dlg.m_strPredpona, L"Šachta-A");
    EXPECT_EQ(dlg.m_strPopis, std::wstring(50, L'x'));
    EXPECT_EQ(dlg.m_strSO, L"SO 301 / P");
}

// Asking for help must leave the dialog open, since the click on Cancel comes after it. Context 26
// and the page 26.html are two views of one number and have to change together.
TEST_F(NovaTrasaTest, HelpOpensTheNewRoutePage)
{
    napovedaZBuildu();
    CVyxSit* s = kanalizace();
    spust(s, [&](DlgNovaTrasa& d) {
        klik(d, DlgNovaTrasa::IDC_NAPOVEDA);
        klik(d, ui::ResultCancel);
    });
    // The next line reads through the request, so a missing one has to stop the test here.
    ASSERT_TRUE(ui::help::lastRequest());
    EXPECT_EQ(ui::help::lastRequest()->context, 26);
    ASSERT_EQ(otevreneStranky.size(), 1u);
    EXPECT_NE(otevreneStranky[0].find(L"26.html"), std::wstring::npos);
}

// Only the last blank counts, so "Řad V1 - větev B" gives "B" and not the route's label. A name
// without a blank is its own last word, and an empty name gives an empty word.
TEST(PosledniSlovoNazvu, TheTextAfterTheLastBlankOrTheWholeName)
{
    EXPECT_EQ(PosledniSlovoNazvu(L"Stoka SA"), L"SA");
    EXPECT_EQ(PosledniSlovoNazvu(L"Řad V1 - větev B"), L"B");
    EXPECT_EQ(PosledniSlovoNazvu(L"Hlavní"), L"Hlavní");
    EXPECT_EQ(PosledniSlovoNazvu(L""), L"");
}

// With S1 and S2 taken, the proposal in the picture has to be "Stoka S3".
TEST_F(NovaTrasaTest, ScreenshotOfTheNewRouteDialog)
{
    CVyxSit* s = kanalizace();
    trasa(s, L"Stoka S1");
    trasa(s, L"Stoka S2");
    dlg.m_strPopis = L"Odbočka k ČOV Dolní Lhota";
    dlg.m_strSO = L"SO 301";
    // Run is not called here, so the test itself sets the network and asks it for the name and
    // prefix before the picture is taken.
    dlg.m_pSit = s;
    s->NovyNazevTrasy(dlg.m_strNazev, dlg.m_strPredpona, false);
    snimekdialogu::vyfot(dlg, "hlavni", "VxcDlgNovaTrasa.png");
    EXPECT_EQ(text(dlg, DlgNovaTrasa::IDC_NAZEV), QStringLiteral("Stoka S3"));
    EXPECT_EQ(text(dlg, DlgNovaTrasa::IDC_POSLEDNI_SLOVO), QStringLiteral("S3"));
    // Comes after the picture, because the widths are checked only for edits that are visible.
    celeTexty(dlg);
}

} // namespace
