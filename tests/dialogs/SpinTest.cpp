// The decimal edit and the decimal spin button.
#include "EditHost.h"
#include "QtTestApp.h"
#include "_Spolecny/CVyxFunkce.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

class DoubleEdit : public ::testing::Test {
protected:
    ui::ScriptedPrompter prompter{vxtest::failOnUnscripted()};
    vxtest::EditHost host;
};

TEST_F(DoubleEdit, GivesTheNumberTypedWithACzechDecimalComma)
{
    CDoubleEdit e(2, false, 0.0, nullptr, nullptr, &host);
    vxtest::typeText(&e, "-12,75");
    EXPECT_EQ(e.text(), QString("-12.75"));
    double v = 0;
    ASSERT_TRUE(e.GetValue(v));
    EXPECT_DOUBLE_EQ(v, -12.75);
}

TEST_F(DoubleEdit, EnterReportsTheValueOrTheDefaultOfAnEmptyBox)
{
    CDoubleEdit allowed(2, true, 3.5, nullptr, nullptr, &host);
    QTest::keyClick(&allowed, Qt::Key_Return);
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.received[0].value, std::optional<double>(3.5));
    EXPECT_EQ(host.received[0].from, &allowed);

    CDoubleEdit required(2, false, 3.5, nullptr, nullptr, &host);
    QTest::keyClick(&required, Qt::Key_Return);
    EXPECT_EQ(host.received.size(), 1u); // nothing reported

    allowed.setText("7.25");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QSignalSpy lost(&allowed, &CCheckedEdit::ztrataFokusu);
    QApplication::sendEvent(&allowed, &out);
    ASSERT_EQ(host.received.size(), 2u);
    EXPECT_EQ(host.received[1].value, std::optional<double>(7.25));
    EXPECT_EQ(lost.count(), 1);
}

// A typed text that is no number is not taken: Enter or leaving the box shows the value it
// showed before (what the program wrote last, or the last value the parent took) with the
// error balloon, and Enter goes no further (no default button is pressed). A number the
// parent refuses is treated alike.
TEST_F(DoubleEdit, ATextThatIsNoNumberShowsThePreviousValueAgain)
{
    CDoubleEdit e(2, true, 0.0, nullptr, nullptr, &host);
    e.setText("2.50");
    // Enter: true when the key went no further.
    const auto enter = [&] {
        QKeyEvent stisk(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(&e, &stisk);
        return stisk.isAccepted();
    };
    const auto vloz = [&](const char* text) {
        e.selectAll();
        e.insert(QString::fromUtf8(text)); // pasted: judged as a whole
    };
    const struct {
        const char* text;
        bool enter; // else the box is left
    } pripady[] = {{"1.", true}, {"abc", true}, {"1e400", false}, {"1,5", false}, {"-", true}};
    for (const auto& p : pripady) {
        const std::size_t balonku = prompter.balloons().size();
        vloz(p.text);
        if (p.enter) {
            EXPECT_TRUE(enter()) << p.text;
        } else {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(&e, &out);
        }
        EXPECT_EQ(e.text(), QString("2.50")) << p.text;
        ASSERT_EQ(prompter.balloons().size(), balonku + 1) << p.text;
        EXPECT_EQ(prompter.balloons().back().title, L"Chybný vstup");
        EXPECT_EQ(prompter.balloons().back().text, L"") << "built without a hint: the title alone";
        EXPECT_EQ(prompter.balloons().back().icon, BALONEK_CHYBA);
    }
    EXPECT_TRUE(host.received.empty());

    // A number is taken, and is the value shown again after the next refusal.
    vloz("3.75");
    EXPECT_FALSE(enter()) << "a value taken goes on to the dialog's default button";
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.received[0].value, std::optional<double>(3.75));
    vloz("x");
    EXPECT_TRUE(enter());
    EXPECT_EQ(e.text(), QString("3.75"));

    // The parent refuses a number with its reason.
    host.onValue = [](QWidget* w) { static_cast<CDoubleEdit*>(w)->OdmitniHodnotu(L"Nejvýše 3"); };
    vloz("4");
    EXPECT_TRUE(enter());
    EXPECT_EQ(e.text(), QString("3.75"));
    EXPECT_EQ(prompter.balloons().back().text, L"Nejvýše 3");
    EXPECT_EQ(host.received.size(), 2u);
    // What the program writes is what is shown again.
    host.onValue = nullptr;
    e.setText("1.25");
    vloz("?");
    EXPECT_TRUE(enter());
    EXPECT_EQ(e.text(), QString("1.25"));
}

class Spin : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit = new CDoubleEdit(2, false, 0.0, nullptr, nullptr, &host);
        spin = new CVyxDblSpinBtnCtrl(-5.0, 10.0, 0.5, 2.0, &host);
        spin->SetBuddy(edit);
    }
    double value() const { return edit->text().toDouble(); }
    ui::ManualClock clock;
    ui::ScriptedPrompter prompter{vxtest::failOnUnscripted()};
    vxtest::EditHost host;
    CDoubleEdit* edit = nullptr;
    CVyxDblSpinBtnCtrl* spin = nullptr;
};

struct StepCase {
    const char* start;
    int delta;
    const char* expected;
};

TEST_F(Spin, StepsAndSnapsToTheGrid)
{
    const StepCase cases[] = {
        {"1.0", -500, "1.50"},  {"1.2", -500, "1.50"},  {"1.2", 500, "1.00"},   {"", -500, "0.50"},
        {"9.8", -500, "10.00"}, {"10", -500, "10.00"},  {"-4.8", 500, "-5.00"}, {"-1.2", -500, "-1.00"},
        {"-1.2", 500, "-1.50"}, {"-1.5", 500, "-2.00"}, {"4.35", -500, "4.50"}, {"-9", 500, "-5.00"},
    };
    for (const auto& c : cases) {
        edit->setText(c.start);
        ASSERT_TRUE(spin->PosunPozice(c.delta));
        EXPECT_EQ(edit->text(), QString(c.expected)) << c.start << " " << c.delta;
    }
}

TEST_F(Spin, TheParentMayTakeTheProposedValue)
{
    edit->setText("1.0");
    host.vetoMove = 1;
    spin->PosunPozice(-500);
    EXPECT_EQ(edit->text(), QString("1.0"));
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.received[0].message, WM_VX_POSUN);
    EXPECT_EQ(host.received[0].from, edit);
    EXPECT_EQ(host.received[0].value, std::optional<double>(1.5));

    host.vetoMove = 0;
    host.vetoValue = 1;
    host.received.clear();
    spin->PosunPozice(-500);
    EXPECT_EQ(edit->text(), QString("1.0"));
    ASSERT_EQ(host.received.size(), 2u);
    EXPECT_EQ(host.received[1].message, WM_VX_HODNOTA);
    EXPECT_EQ(host.received[1].from, spin);
}

TEST_F(Spin, AHeldArrowRepeatsAndAcceleratesAfterASecond)
{
    edit->setText("0");
    QTest::mousePress(spin->TlacitkoNahoru(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(value(), 0.5); // at once
    clock.advance(CVyxDblSpinBtnCtrl::ZpozdeniOpakovani - 1);
    EXPECT_DOUBLE_EQ(value(), 0.5);
    clock.advance(1); // 500 ms: first repeat
    EXPECT_DOUBLE_EQ(value(), 1.0);
    clock.advance(400); // 600..900 ms: four more small steps
    EXPECT_DOUBLE_EQ(value(), 3.0);
    clock.advance(100); // 1000 ms: the fast step
    EXPECT_DOUBLE_EQ(value(), 5.0);
    clock.advance(200);
    EXPECT_DOUBLE_EQ(value(), 9.0);
    clock.advance(100);
    EXPECT_DOUBLE_EQ(value(), 10.0); // never beyond the maximum
    QTest::mouseRelease(spin->TlacitkoNahoru(), Qt::LeftButton);
    clock.advance(1000);
    EXPECT_DOUBLE_EQ(value(), 10.0);
    EXPECT_EQ(clock.activeTimers(), 0u);

    QTest::mouseClick(spin->TlacitkoDolu(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(value(), 9.5);
}

// A step given as a negative number steps by its size: the up arrow raises the value by it,
// the down arrow lowers it, and the value never jumps to a bound.
TEST_F(Spin, ANegativeStepStepsByItsSize)
{
    CDoubleEdit buddy(1, false, -1000.0, nullptr, nullptr, &host);
    CVyxDblSpinBtnCtrl zaporny(0.0, 2000.0, -0.5, 0.0, &host);
    zaporny.SetBuddy(&buddy);
    EXPECT_EQ(zaporny.Krok(), 500u);
    EXPECT_EQ(zaporny.RychlyKrok(), 0u);
    buddy.setText("240.0");
    QTest::mouseClick(zaporny.TlacitkoNahoru(), Qt::LeftButton);
    EXPECT_EQ(buddy.text(), QString("240.5"));
    QTest::mouseClick(zaporny.TlacitkoDolu(), Qt::LeftButton);
    QTest::mouseClick(zaporny.TlacitkoDolu(), Qt::LeftButton);
    EXPECT_EQ(buddy.text(), QString("239.5"));
    EXPECT_THROW(CVyxDblSpinBtnCtrl(0.0, 1.0, -4294967.296, 0.0), CVyxException);
}

// Steps up to 4294967.295 are allowed: one above 2147483.647 keeps its direction (the up arrow
// raises the value to the maximum, not down to 0), the fast one after a second too.
TEST_F(Spin, AStepAboveTwoMillionKeepsTheArrowsDirection)
{
    CDoubleEdit buddy(3, false, 0.0, nullptr, nullptr, &host);
    CVyxDblSpinBtnCtrl velky(0.0, 2000000.0, 3000000.0, 0.0, &host);
    velky.SetBuddy(&buddy);
    const struct {
        const char* start;
        bool up;
        const char* expected;
    } cases[] = {
        {"5", true, "2000000.000"},
        {"5", false, "0.000"},
        {"0", true, "2000000.000"},
        {"2000000", false, "0.000"},
    };
    for (const auto& c : cases) {
        buddy.setText(c.start);
        QTest::mouseClick(c.up ? velky.TlacitkoNahoru() : velky.TlacitkoDolu(), Qt::LeftButton);
        EXPECT_EQ(buddy.text(), QString(c.expected)) << c.start << (c.up ? " up" : " down");
    }
    CVyxDblSpinBtnCtrl rychly(0.0, 2000000.0, 1.0, 3000000.0, &host);
    rychly.SetBuddy(&buddy);
    buddy.setText("5");
    QTest::mousePress(rychly.TlacitkoNahoru(), Qt::LeftButton);
    clock.advance(1000); // the fast step
    QTest::mouseRelease(rychly.TlacitkoNahoru(), Qt::LeftButton);
    EXPECT_EQ(buddy.text(), QString("2000000.000"));
}

TEST_F(Spin, WholeNumbersUseScaleOne)
{
    CVyxDblSpinBtnCtrl whole(0, 100, 5, 0, &host);
    whole.SetBuddy(edit);
    edit->setText("12");
    whole.PosunPozice(-5);
    EXPECT_EQ(edit->text(), QString("15.00"));
    EXPECT_EQ(whole.Meritko(), 1);
}

// The buddy's text times the scale is truncated, not rounded, before the step; a text
// that is a whole number of scaled units stays that number despite binary fractions.
struct TruncationCase {
    bool whole;  // scale 1, step 1; else scale 1000, step 0.001
    const char* start;
    int delta;
    const char* expected;
};

TEST_F(Spin, TheBuddysValueIsTruncatedToScaledUnits)
{
    const TruncationCase cases[] = {
        {true, "2.7", -1, "3"},        {true, "2.7", 1, "1"},          {true, "-2.7", -1, "-1"},
        {true, "-2.7", 1, "-3"},       {true, "2", -1, "3"},           {false, "1.2349", -1, "1.2350"},
        {false, "1.2349", 1, "1.2330"}, {false, "4.35", -1, "4.3510"}, {false, "0.007", 1, "0.0060"},
    };
    for (const auto& c : cases) {
        CDoubleEdit buddy(c.whole ? 0 : 4, false, 0.0, nullptr, nullptr, &host);
        std::unique_ptr<CVyxDblSpinBtnCtrl> s =
            c.whole ? std::make_unique<CVyxDblSpinBtnCtrl>(-10, 100, 1, 0, &host)
                    : std::make_unique<CVyxDblSpinBtnCtrl>(-10.0, 100.0, 0.001, 0.0, &host);
        s->SetBuddy(&buddy);
        buddy.setText(c.start);
        ASSERT_TRUE(s->PosunPozice(c.delta));
        EXPECT_EQ(buddy.text(), QString(c.expected)) << c.start << " " << c.delta;
    }
}

TEST(SpinErrors, ValuesTooLargeAndABuddyOfAnotherClassThrow)
{
    try {
        CVyxDblSpinBtnCtrl s(0.0, 2147483.648, 1.0, 0.0);
        FAIL();
    } catch (const CVyxException& e) {
        EXPECT_NE(std::string(e.what()).find("Hodnoty pro CVyxDblSpinBtnCtrl jsou příliš velké pro správnou funkci."),
                  std::string::npos);
    }
    EXPECT_THROW(CVyxDblSpinBtnCtrl(0.0, 1.0, 4294967.296, 0.0), CVyxException);
    EXPECT_NO_THROW(CVyxDblSpinBtnCtrl(0.0, 2147483.647, 4294967.295, 0.0));

    CVyxDblSpinBtnCtrl s(0.0, 10.0, 1.0, 0.0);
    QLineEdit plain;
    plain.setText("1");
    s.SetBuddy(&plain);
    try {
        s.PosunPozice(-1000);
        FAIL();
    } catch (const CVyxException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Edit Box není typu CDoubleEdit", 0), 0u);
    }
    CVyxDblSpinBtnCtrl noBuddy(0.0, 10.0, 1.0, 0.0);
    EXPECT_FALSE(noBuddy.PosunPozice(-1000));
}

} // namespace
