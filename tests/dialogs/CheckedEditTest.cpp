// The validated edit box: filter, keystroke and whole-text checks, colours, balloon,
// the committed text on losing the focus.
#include "EditHost.h"
#include "QtTestApp.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <string>
#include <utility>

namespace {

class CheckedEdit : public ::testing::Test {
protected:
    void TearDown() override { CBalloonMsgWnd::ZavriVsechny(); }
    CCheckedEdit* make(unsigned kind, int maxLength = -1)
    {
        auto* e = new CCheckedEdit(kind, &host);
        if (maxLength != -1)
            e->NastavTypKontroly(kind, maxLength);
        return e;
    }
    static void type(QWidget* w, const QString& s) { vxtest::typeText(w, s); }
    // A letter composed with a dead key, as the input method delivers it: the accent shown
    // pending, then the letter committed.
    static void compose(QWidget* w, const QString& accent, const QString& letter)
    {
        QInputMethodEvent pending(accent, {});
        QApplication::sendEvent(w, &pending);
        QInputMethodEvent commit;
        commit.setCommitString(letter);
        QApplication::sendEvent(w, &commit);
    }
    static void loseFocus(QWidget* w)
    {
        QFocusEvent ev(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &ev);
    }
    ui::ScriptedPrompter prompter{vxtest::failOnUnscripted()};
    vxtest::EditHost host;
};

TEST_F(CheckedEdit, RefusesACharacterOutsideItsFilterWithABalloon)
{
    CCheckedEdit* e = make(KONTROLA_CELE_CISLO);
    type(e, "12a");
    EXPECT_EQ(e->text(), QString("12"));
    ASSERT_EQ(prompter.balloons().size(), 1u);
    EXPECT_EQ(prompter.balloons()[0].title, L"Chybný vstup");
    EXPECT_EQ(prompter.balloons()[0].text, L"Zadejte celé číslo");
    EXPECT_EQ(prompter.balloons()[0].icon, BALONEK_CHYBA);
    EXPECT_EQ(prompter.balloons()[0].at, e);
    ASSERT_EQ(CBalloonMsgWnd::Vsechny().size(), 1u);
    EXPECT_TRUE(CBalloonMsgWnd::Vsechny()[0]->Okno()->isVisible());
}

TEST_F(CheckedEdit, KeepsOneErrorBalloonThatTheNextGoodKeystrokeEnds)
{
    CCheckedEdit* e = make(KONTROLA_CELE_CISLO);
    type(e, "ab");
    EXPECT_EQ(prompter.balloons().size(), 2u);
    ASSERT_EQ(CBalloonMsgWnd::Vsechny().size(), 1u);
    EXPECT_EQ(CBalloonMsgWnd::Vsechny()[0], e->Balonek());
    type(e, "1");
    EXPECT_TRUE(CBalloonMsgWnd::Vsechny().empty());
}

TEST_F(CheckedEdit, AFullBoxRefusesEvenWhenTheWholeTextIsSelected)
{
    CCheckedEdit* e = make(KONTROLA_CELE_CISLO, 3);
    type(e, "123");
    e->selectAll();
    type(e, "4");
    EXPECT_EQ(e->text(), QString("123"));
    ASSERT_EQ(prompter.balloons().size(), 1u);
    EXPECT_EQ(prompter.balloons()[0].text, L"Zadejte celé číslo\nmax. 3 znaků");
}

TEST_F(CheckedEdit, ALongerTextSetByTheProgramTakesAReplacementTypedOverItsSelection)
{
    // Only a box at exactly its length refuses: a longer text (set by the program, invalid)
    // takes a character typed over the whole selected text, which makes it valid again.
    CCheckedEdit* e = make(KONTROLA_CELE_CISLO, 3);
    e->setText("12345");
    EXPECT_FALSE(e->IsValid());
    const std::size_t balonky = prompter.balloons().size();
    e->setFocus();
    e->selectAll();
    type(e, "7");
    EXPECT_EQ(e->text(), QString("7"));
    EXPECT_EQ(prompter.balloons().size(), balonky);
    EXPECT_TRUE(e->IsValid());
}

// "ˇ" then "d" gives "ď": the composed letter passes the filter and the checks a typed one
// passes, and a refused one beeps with the balloon.
TEST_F(CheckedEdit, AComposedLetterIsJudgedAsATypedOne)
{
    const struct {
        const char* name;
        std::function<CCheckedEdit*()> edit;
        QString before;
        QString letter;
        QString after;
        std::wstring balloon; // none when empty
    } cases[] = {
        {"whole number", [this] { return make(KONTROLA_CELE_CISLO); }, "12", "ď", "12", L"Zadejte celé číslo"},
        {"a full box of 3", [this] { return make(KONTROLA_ZADNA, 3); }, "abc", "ď", "abc", L"\nmax. 3 znaků"},
        {"layer prefix in upper case",
         [this] {
             return new CCheckedEdit(IsValidPrefix, IsWordText, UpperCaseCharCallback, nullptr, nullptr, false, -1,
                                     &host);
         },
         "A", "ď", "AĎ", L""},
        {"a name", [this] { return make(KONTROLA_CISLICE_PISMENA, 10); }, "Ko", "ň", "Koň", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCheckedEdit* e = c.edit();
        type(e, c.before);
        const std::size_t before = prompter.balloons().size();
        compose(e, "ˇ", c.letter);
        EXPECT_EQ(e->text(), c.after);
        if (c.balloon.empty()) {
            EXPECT_EQ(prompter.balloons().size(), before);
        } else {
            ASSERT_EQ(prompter.balloons().size(), before + 1);
            EXPECT_EQ(prompter.balloons().back().text, c.balloon);
        }
        delete e;
    }
}

TEST_F(CheckedEdit, InvalidTextTurnsRedOnYellowAndIsNotPassedOn)
{
    CCheckedEdit* e = make(KONTROLA_CELE_CISLO);
    QSignalSpy changed(e, &CCheckedEdit::zmenaTextu);
    type(e, "-");
    EXPECT_EQ(e->text(), QString("-")); // the keystroke check accepts a lone sign
    EXPECT_FALSE(e->JePlatny());
    EXPECT_EQ(e->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 160));
    EXPECT_EQ(e->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(prompter.balloons().empty());
    type(e, "5");
    EXPECT_TRUE(e->JePlatny());
    EXPECT_EQ(e->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(changed.count(), 1);
}

// A valid text is drawn in the system's colour of text in an edit box, also after the
// system colours change; an invalid one in red.
TEST_F(CheckedEdit, AValidTextHasTheSystemsTextColour)
{
    struct RestorePalette {
        QPalette saved = QApplication::palette();
        ~RestorePalette()
        {
            QApplication::setPalette(saved);
            QApplication::processEvents();
        }
    } restore;
    auto setSystemText = [&](const QColor& c) {
        QPalette p = restore.saved;
        p.setColor(QPalette::Text, c);
        QApplication::setPalette(p);
        QApplication::processEvents(); // the change reaches the windows as an event
    };
    auto textColours = [](const CCheckedEdit* e) {
        return std::pair(e->palette().color(QPalette::Active, QPalette::Text),
                         e->palette().color(QPalette::Inactive, QPalette::Text));
    };
    const QColor navy(20, 40, 120), green(0, 90, 0);
    setSystemText(navy);
    CCheckedEdit* e = make(KONTROLA_CELE_CISLO);
    type(e, "7");
    EXPECT_EQ(textColours(e), std::pair(navy, navy));
    e->setText("-");
    EXPECT_EQ(textColours(e), std::pair(QColor(255, 0, 0), QColor(255, 0, 0)));
    e->setText("12");
    EXPECT_EQ(textColours(e), std::pair(navy, navy));
    EXPECT_EQ(e->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
    setSystemText(green);
    EXPECT_EQ(textColours(e), std::pair(green, green));
}

TEST_F(CheckedEdit, IsValidShowsTheBalloonOnlyForAnInvalidText)
{
    CCheckedEdit* e = make(KONTROLA_DESETINNE_CISLO);
    e->setText("1.5");
    EXPECT_TRUE(e->IsValid());
    EXPECT_TRUE(prompter.balloons().empty());
    e->setText("");
    EXPECT_FALSE(e->IsValid());
    ASSERT_EQ(prompter.balloons().size(), 1u);
    EXPECT_EQ(prompter.balloons()[0].text, L"Zadejte desetinné číslo");
}

TEST_F(CheckedEdit, ACommaTypedIntoADecimalBoxBecomesAPoint)
{
    CCheckedEdit* e = make(KONTROLA_DESETINNE_CISLO);
    type(e, "12,5");
    EXPECT_EQ(e->text(), QString("12.5"));
    EXPECT_TRUE(e->JePlatny());
}

TEST_F(CheckedEdit, PastedTextIsNotFilteredButJudgedAsAWhole)
{
    CCheckedEdit* e = make(KONTROLA_CELE_CISLO);
    e->insert("12a");
    EXPECT_EQ(e->text(), QString("12a"));
    EXPECT_FALSE(e->JePlatny());
}

// Pasting goes the way typing goes, whichever way a person pastes (Ctrl+V, Shift+Insert, the
// field's menu): the filter turns a comma into a point, and what the keystroke check refuses
// beeps, shows the balloon and leaves the text as it was.
TEST_F(CheckedEdit, PastedTextIsJudgedAsTypedText)
{
    host.resize(200, 60);
    host.show();
    QApplication::setActiveWindow(&host);
    const auto fromMenu = [this](CCheckedEdit* e) {
        QTest::mouseClick(host.windowHandle(), Qt::RightButton, Qt::NoModifier, e->mapTo(&host, e->rect().center()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu opened";
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("&Paste")))
                paste = a;
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
    };
    const std::pair<const char*, std::function<void(CCheckedEdit*)>> ways[] = {
        {"Ctrl+V", [](CCheckedEdit* e) { QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](CCheckedEdit* e) { QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"menu", fromMenu},
    };
    for (const auto& [way, paste] : ways) {
        SCOPED_TRACE(way);
        CCheckedEdit* e = make(KONTROLA_DESETINNE_CISLO);
        e->setGeometry(10, 10, 150, 24);
        e->show();
        e->setFocus();
        type(e, "1");
        QApplication::clipboard()->setText(QStringLiteral("2,5"));
        paste(e);
        EXPECT_EQ(e->text(), QString("12.5"));
        for (const char* refused : {"a", "\xF0\x9F\x98\x80", "1.5"}) {
            const std::size_t before = prompter.balloons().size();
            QApplication::clipboard()->setText(QString::fromUtf8(refused));
            paste(e);
            EXPECT_EQ(e->text(), QString("12.5")) << refused;
            ASSERT_EQ(prompter.balloons().size(), before + 1) << refused;
            EXPECT_EQ(prompter.balloons().back().text, L"Zadejte desetinné číslo");
        }
        delete e;
    }
}

namespace {
// A point only as the last character: a check that answers by where a character goes.
bool teckaJenNaKonci(const std::wstring& t)
{
    const std::size_t tecka = t.find(L'.');
    return tecka == std::wstring::npos || tecka + 1 == t.size();
}

void typeKey(QWidget* w, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}
} // namespace

// A character beyond the Basic Multilingual Plane is two positions for Qt and one character of
// the wide text: the text a key would make is built at the character the cursor stands at.
TEST_F(CheckedEdit, KeysAfterACharacterBeyondTheBasicPlaneGoWhereTheCursorStands)
{
    const QString smajlik = QString::fromUtf8("\xF0\x9F\x98\x80");
    CCheckedEdit e(nullptr, teckaJenNaKonci, nullptr, L"Tečka jen na konci", nullptr, true, -1, &host);
    QApplication::clipboard()->setText(smajlik);
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    typeKey(&e, smajlik);
    ASSERT_EQ(e.text(), smajlik + smajlik);
    EXPECT_NO_THROW(type(&e, "ab"));
    EXPECT_EQ(e.text(), smajlik + smajlik + "ab");
    // Between a and b a point is no longer last.
    e.setCursorPosition(static_cast<int>(e.text().size()) - 1);
    EXPECT_NO_THROW(type(&e, "."));
    EXPECT_EQ(e.text(), smajlik + smajlik + "ab");
    EXPECT_EQ(prompter.balloons().size(), 1u);
    // Over a selection of the two: the point would stand before "ab".
    e.setSelection(0, 4);
    EXPECT_NO_THROW(type(&e, "."));
    EXPECT_EQ(e.text(), smajlik + smajlik + "ab");
    // At the end it is last.
    e.end(false);
    EXPECT_NO_THROW(type(&e, "."));
    EXPECT_EQ(e.text(), smajlik + smajlik + "ab.");
}

// A box at its length counts characters, as its whole-text check does: two characters beyond
// the basic plane fill a box of two.
TEST_F(CheckedEdit, TheLengthCountsCharactersNotUtf16Units)
{
    const QString smajlik = QString::fromUtf8("\xF0\x9F\x98\x80");
    CCheckedEdit* e = make(KONTROLA_ZADNA, 3);
    typeKey(e, smajlik);
    typeKey(e, smajlik);
    type(e, "a");
    EXPECT_EQ(e->text(), smajlik + smajlik + "a");
    EXPECT_TRUE(e->JePlatny());
    EXPECT_TRUE(prompter.balloons().empty());
    type(e, "b");
    EXPECT_EQ(e->text(), smajlik + smajlik + "a");
    EXPECT_EQ(prompter.balloons().size(), 1u);
}

struct WholeTextCase {
    unsigned kind;
    const char* text;
    bool valid;
};

TEST_F(CheckedEdit, WholeTextRulesOfTheKinds)
{
    const WholeTextCase cases[] = {
        {KONTROLA_CELE_CISLO, "12  ", true},   // trailing blanks are trimmed
        {KONTROLA_CELE_CISLO, "  12", false},  // leading ones are not
        {KONTROLA_CELE_CISLO, "", false},
        {KONTROLA_CELE_CISLO | KONTROLA_PRAZDNY_POVOLEN, "   ", true},
        {KONTROLA_CELE_CISLO | KONTROLA_DESETINNE_CISLO, "1.5", false}, // the first bit wins
        {KONTROLA_DESETINNE_CISLO, ".5", true},
        {KONTROLA_DESETINNE_CISLO, "1.", false},
        {KONTROLA_DESETINNE_CISLO, "1e3", false},
        {KONTROLA_CISLICE_PISMENA, "Trasa_1", true},
        {KONTROLA_CISLICE_PISMENA, "Trasa 1", false},
        {KONTROLA_EMAIL, "jan.novak@firma.cz", true},
        {KONTROLA_EMAIL, "jan@firma", false},
        {KONTROLA_NAZEV_SOUBORU, "Profil 1.csv", true},
        {KONTROLA_NAZEV_SOUBORU, ".skryty", false},
        {KONTROLA_NAZEV_SOUBORU, " mezera", false},
        {KONTROLA_NAZEV_SOUBORU, "a:b", false},
        {KONTROLA_ZADNA, "cokoli", true},
    };
    for (const auto& c : cases) {
        CCheckedEdit* e = make(c.kind);
        e->setText(QString::fromUtf8(c.text));
        e->CheckText();
        EXPECT_EQ(e->JePlatny(), c.valid) << "kind " << c.kind << " text '" << c.text << "'";
        // What a run without a person is told: why, in the balloon's words.
        EXPECT_EQ(e->inputRefusal(), c.valid ? L"" : L"Chybný vstup: " + e->TextBalonku()) << c.text;
    }
}

TEST_F(CheckedEdit, WithoutTextsTheTitleIsChybnyVstupAndTheHintEmpty)
{
    CCheckedEdit e(IsValidPrefix, IsWordText, UpperCaseCharCallback, nullptr, nullptr, false, -1, &host);
    EXPECT_EQ(e.TitulekBalonku(), L"Chybný vstup");
    EXPECT_EQ(e.TextBalonku(), L"");
    type(&e, "ř1");
    EXPECT_EQ(e.text(), QString("Ř1"));
    EXPECT_TRUE(e.JePlatny());
    type(&e, "-");
    EXPECT_EQ(e.text(), QString("Ř1"));
    ASSERT_EQ(prompter.balloons().size(), 1u);
    EXPECT_EQ(prompter.balloons()[0].title, L"Chybný vstup");
    EXPECT_EQ(prompter.balloons()[0].text, L"");
}

TEST_F(CheckedEdit, LosingTheFocusCommitsTheTrimmedTextToTheParent)
{
    CCheckedEdit* e = make(KONTROLA_ZADNA);
    QSignalSpy lost(e, &CCheckedEdit::ztrataFokusu);
    QSignalSpy changed(e, &CCheckedEdit::zmenaTextu);
    e->setText("Stoka A  ");
    changed.clear();
    loseFocus(e);
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.received[0].message, WM_VX_HODNOTA);
    EXPECT_EQ(host.received[0].from, e);
    EXPECT_EQ(host.received[0].text, std::optional<std::wstring>(L"Stoka A"));
    EXPECT_EQ(e->text(), QString("Stoka A"));
    EXPECT_EQ(changed.count(), 0); // the control's own rewrite is not judged or passed on
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(CheckedEdit, AParentThatTakesTheValueEndsTheMatter)
{
    CCheckedEdit* e = make(KONTROLA_ZADNA);
    QSignalSpy lost(e, &CCheckedEdit::ztrataFokusu);
    host.vetoValue = 1;
    e->setText("abc  ");
    loseFocus(e);
    EXPECT_EQ(e->text(), QString("abc  "));
    EXPECT_EQ(lost.count(), 0);
}

TEST(CaseEdits, TypedLettersChangeCaseByCzechRules)
{
    CUpperCaseEdit up;
    vxtest::typeText(&up, "žluťoučký 1");
    EXPECT_EQ(up.text(), QString("ŽLUŤOUČKÝ 1"));
    CLowerCaseEdit down;
    vxtest::typeText(&down, "ŘEKA Č1");
    EXPECT_EQ(down.text(), QString("řeka č1"));
    // Composed letters too.
    for (QLineEdit* e : {static_cast<QLineEdit*>(&up), static_cast<QLineEdit*>(&down)}) {
        QInputMethodEvent pending("ˇ", {});
        QApplication::sendEvent(e, &pending);
        QInputMethodEvent commit;
        commit.setCommitString(e == &up ? "ď" : "Ď");
        QApplication::sendEvent(e, &commit);
    }
    EXPECT_EQ(up.text(), QString("ŽLUŤOUČKÝ 1Ď"));
    EXPECT_EQ(down.text(), QString("řeka č1ď"));
}

} // namespace
