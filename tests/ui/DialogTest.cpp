// Dialog plumbing: data exchange at the moments the dialog asks, the modal run.
#include "QtTestApp.h"
#include "ui/Dialog.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Checks how a dialog moves values between its controls and the program's variables, and how its
// modal run ends. One form binds each field of this struct to a control id; ensureInitialized
// loads the controls from the struct and updateData(true) writes them back, or returns false when
// an entry is refused. Modal tests queue their actions on a zero timer before runModal, because
// that call does not return until the dialog ends. The last test checks the conversion from dialog
// units to pixels against the font's own measures.
struct Values {
    std::wstring name = L"Stoka A";
    int count = 12;
    double slope = 2.5;
    bool on = true;
    int tri = 2;
    int choice = 1;
    int combo = 2;
};

// A form with one control for each kind of exchange. It keeps a reference to the caller's Values,
// which must outlive it, and the tests read the saved results straight from there.
class Form : public ui::Dialog {
public:
    explicit Form(Values& v) : ui::Dialog(612), v_(v)
    {
        auto* l = new QVBoxLayout(this);
        auto add = [&](QWidget* w, int id) {
            // The id is how exchangeData and control<>() find the widget later. Adding it to the
            // layout makes the dialog its parent and owner.
            ui::setControlId(w, id);
            l->addWidget(w);
        };
        add(new QLineEdit, 100);
        add(new QLineEdit, 101);
        add(new QLineEdit, 102);
        add(new QCheckBox, 103);
        add(new QCheckBox, 104);
        // The three buttons share a parent, so Qt lets only one be checked at a time.
        add(new QRadioButton("a"), 110);
        add(new QRadioButton("b"), 111);
        add(new QRadioButton("c"), 112);
        auto* c = new QComboBox;
        c->addItems({"x", "y", "z"});
        add(c, 120);
    }
    void exchangeData(ui::DataExchange& dx) override
    {
        // One function serves both directions, loading and saving, with dx deciding which. The 10
        // is the longest name accepted on saving.
        dx.text(100, v_.name, 10);
        dx.number(101, v_.count);
        dx.number(102, v_.slope, 2);
        dx.check(103, v_.on);
        dx.check(104, v_.tri);
        // Only the first button's id is given, and the value is the offset from it: choice 1
        // checks 111, and checking 112 saves 2.
        dx.radio(110, v_.choice);
        dx.comboIndex(120, v_.combo);
    }
    Values& v_;
};

TEST(DataExchange, LoadsOnInitialisationAndSavesOnOk)
{
    Values v;
    Form f(v);
    f.ensureInitialized();
    EXPECT_EQ(f.control<QLineEdit>(100)->text(), QString("Stoka A"));
    EXPECT_EQ(f.control<QLineEdit>(101)->text(), QString("12"));
    EXPECT_EQ(f.control<QLineEdit>(102)->text(), QString("2.50"));
    EXPECT_TRUE(f.control<QCheckBox>(103)->isChecked());
    EXPECT_EQ(f.control<QCheckBox>(104)->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(f.control<QRadioButton>(111)->isChecked());
    EXPECT_EQ(f.control<QComboBox>(120)->currentIndex(), 2);

    f.control<QLineEdit>(100)->setText("Řad B");
    // The spaces around the number are accepted and ignored when saving.
    f.control<QLineEdit>(101)->setText(" -7 ");
    // The 2 in the exchange governs how the value is shown, 2.50, not how it is read: 0.125 is
    // saved with all its decimals.
    f.control<QLineEdit>(102)->setText("0.125");
    f.control<QCheckBox>(103)->setChecked(false);
    f.control<QRadioButton>(112)->setChecked(true);
    EXPECT_TRUE(f.updateData(true));
    EXPECT_EQ(v.name, L"Řad B");
    EXPECT_EQ(v.count, -7);
    EXPECT_DOUBLE_EQ(v.slope, 0.125);
    EXPECT_FALSE(v.on);
    EXPECT_EQ(v.choice, 2);
}

TEST(DataExchange, AValueThatDoesNotFitStopsTheSaveWithAMessage)
{
    Values v;
    Form f(v);
    f.ensureInitialized();
    // A number followed by other characters is refused as a whole; the 12 is not taken from the
    // front, and the variable is left alone.
    f.control<QLineEdit>(101)->setText("12a");
    ui::ScriptedPrompter p(vxtest::failOnUnscripted());
    p.answer(ui::IdOk, false, L"celé číslo");
    EXPECT_FALSE(f.updateData(true));
    EXPECT_EQ(v.count, 12);
    ASSERT_EQ(p.asked().size(), 1u);
    EXPECT_EQ(p.asked()[0].title, L"Chybný vstup") << "a box is never untitled";
}

TEST(DataExchange, TheMaximumLengthIsCheckedOnSaving)
{
    Values v;
    Form f(v);
    f.ensureInitialized();
    auto* e = f.control<QLineEdit>(100);
    // QLineEdit cuts text to its own limit, so that limit is raised to let all 19 characters in.
    // Otherwise the check on saving, which is what is tested, might have nothing to refuse.
    e->setMaxLength(32767);
    e->setText("Příliš dlouhý název");
    ui::ScriptedPrompter p(vxtest::failOnUnscripted());
    p.answer(ui::IdOk, false, L"10 znaků");
    EXPECT_FALSE(f.updateData(true));
    EXPECT_EQ(v.name, L"Stoka A");
}

TEST(Dialog, ModalRunEndsWithTheGivenResultAndSurvivesHiding)
{
    Values v;
    Form f(v);
    // Hiding the dialog (as for work in the drawing) must not end the modal run.
    QTimer::singleShot(0, &f, [&]() { f.hide(); });
    // Zero timers fire in the order they were queued, so this runs after the hide. It runs at all
    // only if the modal loop is still going, and the 3 proves that endDialog, not the hiding,
    // ended it.
    QTimer::singleShot(0, &f, [&]() {
        EXPECT_FALSE(f.isVisible());
        f.show();
        f.endDialog(3);
    });
    EXPECT_EQ(f.runModal(), 3);
}

TEST(Dialog, OkSavesAndCancelDoesNot)
{
    Values v;
    Form f(v);
    QTimer::singleShot(0, &f, [&]() {
        f.control<QLineEdit>(100)->setText("Nová");
        f.accept();
    });
    EXPECT_EQ(f.runModal(), ui::ResultOk);
    EXPECT_EQ(v.name, L"Nová");
    // The same form is run a second time, so the name must still be the one saved by the first run
    // after the new text is thrown away.
    QTimer::singleShot(0, &f, [&]() {
        f.control<QLineEdit>(100)->setText("Zahozená");
        f.reject();
    });
    EXPECT_EQ(f.runModal(), ui::ResultCancel);
    EXPECT_EQ(v.name, L"Nová");
}

} // namespace

TEST(DialogUnits, AverageLetterWidthAcrossAndFontHeightDown)
{
    QWidget w;
    QFont f = w.font();
    // A fixed pixel size gives the font a known scale instead of the one the desktop has set.
    f.setPixelSize(13);
    w.setFont(f);
    const QFontMetrics fm(w.font());
    const int sirka = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Averages the 52 letters, rounding to the nearest pixel: a width of 364 gives 364 / 26 = 14,
    // then 15 / 2 = 7. Four horizontal units make one such width, eight vertical units one font
    // height.
    const int zakladX = (sirka / 26 + 1) / 2;
    const int zakladY = fm.height();
    EXPECT_EQ(ui::dialogUnitsToPixelsX(&w, 4), zakladX);
    EXPECT_EQ(ui::dialogUnitsToPixelsY(&w, 8), zakladY);
    EXPECT_EQ(ui::dialogUnitsToPixelsX(&w, 0), 0);
    // Rounded half away from zero, as the system's MulDiv.
    for (int jednotky : {1, 2, 3, 5, 450, 540, -3}) {
        // Computed in floating point so that halves survive until lround: with a base of 7, 2
        // units are 3.5 and become 4; with a base of 6, -3 units are -4.5 and become -5.
        const double x = jednotky * zakladX / 4.0;
        const double y = jednotky * zakladY / 8.0;
        EXPECT_EQ(ui::dialogUnitsToPixelsX(&w, jednotky), static_cast<int>(std::lround(x))) << jednotky;
        EXPECT_EQ(ui::dialogUnitsToPixelsY(&w, jednotky), static_cast<int>(std::lround(y))) << jednotky;
    }
    // No window: the application's font.
    QWidget beze;
    EXPECT_EQ(ui::dialogUnitsToPixelsX(nullptr, 450), ui::dialogUnitsToPixelsX(&beze, 450));
}
