// The progress window.
#include "QtTestApp.h"
#include "_Spolecny/Dialogs/ProgressWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

namespace {

TEST(ProgressWindow, UpdatesOnlyAtMultiplesOfTheStepWithinTheTotal)
{
    QWidget owner;
    owner.setGeometry(100, 100, 1000, 600);
    owner.show();
    std::vector<QString> seen;
    {
        CProgressWindow w(&owner, L"Načítám entity 3D terénu", L"Probíhá načítání – čekejte prosím...", 1200, 500);
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_TRUE(w.Okno()->isEnabled()) << "the window the owner owns is not greyed with it";
        EXPECT_TRUE(w.Ukazatel()->isEnabled());
        EXPECT_EQ(w.Okno()->size(), QSize(600, 140));
        EXPECT_EQ(w.Okno()->windowTitle(), QString("Načítám entity 3D terénu"));
        EXPECT_EQ(w.RadekTextu()->text(), QString("Probíhá načítání – čekejte prosím..."));
        EXPECT_EQ(w.Ukazatel()->maximum(), 2);
        EXPECT_TRUE(w.RadekStavu()->text().isEmpty());
        for (int i = 1; i <= 1200; ++i) {
            w.Step();
            if (seen.empty() || seen.back() != w.RadekStavu()->text())
                seen.push_back(w.RadekStavu()->text());
            if (i == 1000) {
                EXPECT_EQ(w.Ukazatel()->value(), 2);
            }
        }
        EXPECT_EQ(w.RadekStavu()->text(), QString("Zpracovávám položku 1000 / 1200"));
    }
    EXPECT_EQ(seen, (std::vector<QString>{"", "Zpracovávám položku 500 / 1200", "Zpracovávám položku 1000 / 1200"}));
    EXPECT_TRUE(owner.isEnabled());
}

TEST(ProgressWindow, StepOneUpdatesEveryItemAndOtherStepsRoundDownToHundreds)
{
    CProgressWindow one(nullptr, L"T", L"t", 3, 1);
    EXPECT_EQ(one.Ukazatel()->maximum(), 3);
    one.Step();
    EXPECT_EQ(one.RadekStavu()->text(), QString("Zpracovávám položku 1 / 3"));
    EXPECT_EQ(one.Ukazatel()->value(), 1);
    CProgressWindow odd(nullptr, L"T", L"t", 1000, 250);
    EXPECT_EQ(odd.Krok(), 200);
    CProgressWindow tiny(nullptr, L"T", L"t", 1000, 50); // would divide by zero
    EXPECT_EQ(tiny.Krok(), 1);
    // The whole range, not its low 16 bits (100000 would be 34464): the bar ends at the end.
    CProgressWindow big(nullptr, L"T", L"t", 100000, 1);
    EXPECT_EQ(big.Ukazatel()->maximum(), 100000);
}

// An owner inside a window (a page of the main dialog) centres the window on its place on
// the screen.
TEST(ProgressWindow, CentredOnAnOwnerInsideAWindow)
{
    QWidget window;
    window.setGeometry(400, 300, 900, 700);
    auto* page = new QWidget(&window);
    page->setGeometry(50, 60, 800, 400);
    window.show();
    const QPoint onScreen = page->mapToGlobal(QPoint(0, 0));
    CProgressWindow w(page, L"Generování 3D terénů", L"Generuji 3D terény, prosím čekejte...", 30000, 2000);
    EXPECT_EQ(w.Okno()->pos(), onScreen + QPoint((800 - 600) / 2, (400 - 140) / 2));
    EXPECT_FALSE(page->isEnabled());
}

// Disabling the owner takes the keyboard from the control that had it; when the window goes,
// the control has it again, so that the next key the user types goes where it went before.
TEST(ProgressWindow, GivesTheKeyboardBackToTheControlThatHadIt)
{
    struct Case {
        const char* owner;
        bool page;
    } cases[] = {{"the dialog", false}, {"a page of the dialog", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        QWidget dialog;
        dialog.setGeometry(100, 100, 900, 600);
        auto* page = new QWidget(&dialog);
        page->setGeometry(0, 0, 900, 500);
        auto* first = new QLineEdit(page);
        auto* second = new QLineEdit(page);
        second->move(0, 40);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        second->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), second);
        {
            CProgressWindow w(c.page ? page : &dialog, L"Načítám entity 3D terénu", L"Probíhá načítání – čekejte prosím...",
                              1200, 500);
            w.Step(600);
            EXPECT_NE(QApplication::focusWidget(), second);
        }
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), second);
        QTest::keyClicks(QApplication::focusWidget(), "12");
        EXPECT_EQ(second->text(), QString("12"));
        EXPECT_TRUE(first->text().isEmpty());
    }
}

TEST(ProgressWindow, ManyStepsAtOnceShowWhatTheLastOfThemWould)
{
    CProgressWindow w(nullptr, L"Generování 3D terénů", L"Generuji 3D terény, prosím čekejte...", 1200, 500);
    w.Step(400);
    EXPECT_TRUE(w.RadekStavu()->text().isEmpty());
    w.Step(300);   // 700: past 500
    EXPECT_EQ(w.RadekStavu()->text(), QString("Zpracovávám položku 500 / 1200"));
    EXPECT_EQ(w.Ukazatel()->value(), 1);
    w.Step(600);   // 1300: past 1000, beyond the total
    EXPECT_EQ(w.RadekStavu()->text(), QString("Zpracovávám položku 1000 / 1200"));
    EXPECT_EQ(w.Ukazatel()->value(), 2);
    EXPECT_EQ(w.Aktualni(), 1300u);
    w.Step(0);
    EXPECT_EQ(w.Aktualni(), 1300u);
}

// An owner destroyed while the loop runs takes the window it owns with it: the steps left
// and the end of the loop touch neither.
TEST(ProgressWindow, AnOwnerDestroyedFirstTakesTheWindowAlong)
{
    auto* owner = new QWidget;
    owner->setGeometry(100, 100, 800, 500);
    owner->show();
    CProgressWindow w(owner, L"Načítám entity 3D terénu", L"Probíhá načítání – čekejte prosím...", 1200, 500);
    w.Step(500);
    ASSERT_NE(w.RadekStavu(), nullptr);
    delete owner;
    EXPECT_EQ(w.Okno(), nullptr);
    EXPECT_EQ(w.RadekStavu(), nullptr);
    EXPECT_EQ(w.Ukazatel(), nullptr);
    w.Step(500);
    EXPECT_EQ(w.Aktualni(), 1000u);
}

TEST(ProgressWindow, CannotBeClosedByTheUser)
{
    CProgressWindow w(nullptr, L"Generování 3D terénů", L"Generuji 3D terény, prosím čekejte...", 30000, 2000);
    EXPECT_FALSE(w.Okno()->close());
    EXPECT_TRUE(w.Okno()->isVisible());
}

} // namespace
