// The initialisation dialog (option bits, texts, tool tips, a screenshot under
// artifacts/init) and the built module in a host: its LISP functions from call to result.
#include "InitFixture.h"

#include "VyxInit/CVyxiDlgInit.h"
#include "VyxInit/EvidenceInicializace.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "ui/ModalDriver.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <set>
#include <vector>
#include "support/BuildPaths.h"

namespace {

using inittest::InitTest;

// Control ids of the four option boxes. In this order they stand for the bits 1, 2, 4 and 8 of the
// option word.
const int kBoxes[] = {101, 103, 104, 109};

// Collects the ids of the ticked boxes. The controls are used without a check, so the dialog must
// have been initialised first.
std::set<int> checkedBoxes(const ui::Dialog& d)
{
    std::set<int> out;
    for (int id : kBoxes)
        if (d.control<QCheckBox>(id)->isChecked())
            out.insert(id);
    return out;
}

std::wstring labelText(const CVyxiDlgInit& d, int id) { return d.control<QLabel>(id)->text().toStdWString(); }

// Shows that the four low bits alone decide: 0xFFFFFFFF ticks all the boxes, 0xFFFFFFF0 none.
TEST_F(InitTest, DialogShowsTheOptionWordInItsBoxes)
{
    struct Case {
        std::uint32_t options;
        std::set<int> checked;
    } const cases[] = {
        {15, {101, 103, 104, 109}}, {0xFFFFFFFF, {101, 103, 104, 109}}, {0, {}}, {1, {101}},
        // The linetype box is bit 1, the hatch-pattern box bit 2.
        {2, {103}}, {4, {104}}, {8, {109}}, {0xFFFFFFF0, {}},
    };
    for (const Case& c : cases) {
        CVyxiDlgInit d;
        // Set before ensureInitialized(), which is the step that carries the bits over into the
        // boxes.
        d.m_nVolby = c.options;
        d.ensureInitialized();
        EXPECT_EQ(checkedBoxes(d), c.checked) << "options " << c.options;
    }
}

// The word is the sum of the bits of the ticked boxes: 103 and 109 give 2 + 8 = 10.
TEST_F(InitTest, InitialiseBuildsTheOptionWordFromTheBoxes)
{
    struct Case {
        std::set<int> checked;
        std::uint32_t options;
    } const cases[] = {
        {{}, 0}, {{101}, 1}, {{103}, 2}, {{104}, 4}, {{109}, 8}, {{101, 103, 104, 109}, 15}, {{103, 109}, 10},
    };
    for (const Case& c : cases) {
        CVyxiDlgInit d;
        // Starting with every bit set proves that the word is built anew from the boxes. If the
        // old value were merely adjusted, its upper bits would remain and no row would match.
        d.m_nVolby = 0xFFFFFFFF;
        d.ensureInitialized();
        for (int id : kBoxes)
            d.control<QCheckBox>(id)->setChecked(c.checked.count(id) > 0);
        // The click runs the button's handler directly, without a modal loop, and the result can
        // be read from the dialog afterwards.
        d.control<QAbstractButton>(ui::ResultOk)->click();
        EXPECT_EQ(d.result(), ui::ResultOk);
        EXPECT_EQ(d.m_nVolby, c.options);
    }
}

TEST_F(InitTest, DialogTextsAndToolTips)
{
    // Product, version and profile are set before the dialog is made, because initialising it
    // copies them into the labels.
    settings().setProductName(L"AutoCAD");
    settings().setProductVersion(L"R25.0");
    settings().setCurrentProfile(L"Projektant");
    CVyxiDlgInit d;
    d.ensureInitialized();
    EXPECT_EQ(d.templateId(), 2u);
    EXPECT_EQ(d.windowTitle().toStdWString(), L"Inicializace programu ");
    EXPECT_EQ(labelText(d, 112), L"VyxCut - Podélné profily");
    // The product name stands in a Czech sentence and takes its case ending, so AutoCAD is shown
    // as AutoCADu; the version and the profile name appear unchanged.
    EXPECT_EQ(labelText(d, 107), L"AutoCADu");
    EXPECT_EQ(labelText(d, 108), L"R25.0");
    EXPECT_EQ(labelText(d, 111), L"Projektant");
    EXPECT_EQ(labelText(d, 100), L"Chcete provést inicializaci v aktuálním profilu?");
    // Buttons 1, 2 and 3 are initialise, ask later and never in this CAD. The other tests press
    // them by these ids.
    EXPECT_EQ(d.control<QAbstractButton>(1)->text().toStdWString(), L"Inicializovat");
    EXPECT_EQ(d.control<QAbstractButton>(2)->text().toStdWString(), L"Zeptat se později");
    EXPECT_EQ(d.control<QAbstractButton>(3)->text().toStdWString(), L"V tomto CADU nikdy!");
    EXPECT_EQ(d.control<QAbstractButton>(103)->text().toStdWString(), L"Nastavit cestu k adresáři s typem čar");
    EXPECT_EQ(d.ToolTipy().size(), 7u);
    EXPECT_EQ(d.ToolTipy().at(3).m_strText,
              L"Odejít z dialogu, neinicializovat, pro aktuáně spuštěnou verzi CADu se již NIKDY neptat "
              L"(inicializaci je možné spustit i ručně)");
    EXPECT_TRUE(d.Zahlavi().empty());
    EXPECT_EQ(d.IdNapovedy(), BEZ_NAPOVEDY);
}

// The profile's name is plain text: "<B>" is a name, not bold markup that hides it.
TEST_F(InitTest, TheProfileLabelShowsItsNameAsPlainText)
{
    settings().setCurrentProfile(L"<B>");
    CVyxiDlgInit d;
    d.ensureInitialized();
    const QLabel* profil = d.control<QLabel>(111);
    EXPECT_EQ(profil->text(), QStringLiteral("<B>"));
    // Markup would show nothing: an empty bold run.
    EXPECT_GE(profil->sizeHint().width(), QFontMetrics(profil->font()).horizontalAdvance(QStringLiteral("<B>")));
}

// Saves a picture of the dialog for a person to look at, then checks the layout by measuring, so
// that a cut-off text fails without anybody opening the picture.
TEST_F(InitTest, DialogScreenshot)
{
    settings().setProductName(L"AutoCAD");
    // Longer and accented texts than usual, to strain both the width of the labels and the font.
    settings().setProductVersion(L"R25.0 (česká verze)");
    settings().setCurrentProfile(L"Uživatel Šťastný");
    CVyxiDlgInit d;
    d.m_nVolby = 15;
    d.show();
    // Lets Qt handle the pending show and layout events; the picture and the sizes measured below
    // depend on them.
    QApplication::processEvents();
    const QImage shot = d.grab().toImage();
    const auto folder = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "init";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(shot.save(QString::fromStdString(os::utf8FromPath(folder / "CVyxiDlgInit.png")), "PNG"));
    // Every text fits its control and every Czech letter has a glyph.
    for (QWidget* w : d.findChildren<QWidget*>()) {
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        // Widgets that are neither label nor button leave the text empty and are skipped here, as
        // are hidden ones.
        if (text.isEmpty() || !w->isVisible())
            continue;
        const QFontMetrics fm(w->font());
        // A letter missing from the font would be drawn as a substitute or an empty box, which a
        // comparison of texts cannot notice.
        for (QChar c : text)
            EXPECT_TRUE(c.isSpace() || fm.inFont(c)) << text.toStdString();
        // A wrapping label fits by its height at its width, any other control line by line.
        auto* label = qobject_cast<QLabel*>(w);
        if (label && label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << text.toStdString();
        } else {
            // Text broken by hand is measured line by line, with a tolerance of two pixels.
            for (const QString& line : text.split('\n'))
                EXPECT_LE(fm.horizontalAdvance(line), w->width() + 2) << line.toStdString();
        }
        // The lower right corner is converted to the dialog's coordinates, so a control nested in
        // another widget is also measured against the dialog's edge.
        EXPECT_LE(w->mapTo(&d, QPoint(w->width(), w->height())).x(), d.width()) << text.toStdString();
        EXPECT_LE(w->mapTo(&d, QPoint(w->width(), w->height())).y(), d.height()) << text.toStdString();
    }
    d.close();
}

TEST_F(InitTest, NeverInThisCadRecordsAndCancels)
{
    CVyxiDlgInit d;
    // The driver plays the user: it is handed the dialog while DoModal runs and presses the
    // button.
    ui::setModalDriver([](ui::Dialog& dialog) { dialog.control<QAbstractButton>(3)->click(); });
    // The caller sees an ordinary cancel. That the answer was "never" is known only from the
    // stored option word, where it is kept as 0xFFFFFFFF.
    EXPECT_EQ(d.DoModal(), ui::ResultCancel);
    ui::setModalDriver({});
    std::uint32_t options = 0;
    // The function returns false when nothing is stored, so this also proves that the button wrote
    // a value.
    ASSERT_TRUE(CtiPriznakInstalace(options));
    EXPECT_EQ(options, 0xFFFFFFFFu);

    // A refused registry write ends the dialog and reaches the caller.
    os::Registry::setWriteProtected(os::Hive::CurrentUser, L"Software", true);
    CVyxiDlgInit d2;
    ui::setModalDriver([](ui::Dialog& dialog) { dialog.control<QAbstractButton>(3)->click(); });
    EXPECT_THROW(d2.DoModal(), CVyxException);
    // The driver is shared by all dialogs, so it is removed before another test can meet it.
    ui::setModalDriver({});
}

// ---- the module in a host

class ModuleTest : public InitTest {
protected:
    ModuleTest()
    {
        // Gives the user a support path before the module runs, so the tests can see that it is
        // kept and where the module's folders are placed around it.
        settings().setEnvironment(L"ACAD", L"/home/u/a");
        host.modules().load(VYXCINIT_MODULE);
    }
    // Some drivers hold references to local variables of the test body, which are gone by now. The
    // driver is dropped here, before the base class is torn down.
    ~ModuleTest() override { ui::setModalDriver({}); }

    // The dialog's answer: the boxes to tick (others cleared) and the button to press.
    void answerDialog(std::set<int> checked, int button)
    {
        // Captures by value, because the driver runs long after answerDialog has returned.
        ui::setModalDriver([checked, button](ui::Dialog& d) {
            for (int id : kBoxes)
                d.control<QCheckBox>(id)->setChecked(checked.count(id) > 0);
            d.control<QAbstractButton>(button)->click();
        });
    }
    std::uint32_t storedOptions()
    {
        std::uint32_t v = 0;
        // 12345 stands for "nothing stored". The dialog cannot produce it: its boxes give 0 to 15,
        // and the never button 0xFFFFFFFF.
        return CtiPriznakInstalace(v) ? v : 12345u;
    }
    std::wstring caduValue(const wchar_t* name)
    {
        std::wstring text;
        // A marker text instead of an empty one, so that a value that is absent differs from one
        // stored empty.
        return CtiHodnotuCadu(name, text) ? text : L"<missing>";
    }
};

// The functions must be there both in the drawing that was open when the module was loaded and in
// one created later. Their codes, 0 and 1, tell the module which of them was called.
TEST_F(ModuleTest, FunctionsExistInEveryOpenDrawingAndGoWithIt)
{
    EXPECT_NE(host.documents().currentDocument().findLisp(L"vyxu_inicializuj_pro_acad"), nullptr);
    host::Document& second = host.documents().newDocument();
    EXPECT_NE(second.findLisp(L"vyxu_inicializuj_pro_profil"), nullptr);
    EXPECT_EQ(second.findLisp(L"vyxu_inicializuj_pro_acad")->code, 0);
    EXPECT_EQ(second.findLisp(L"vyxu_inicializuj_pro_profil")->code, 1);
    host.documents().close(second);
    // The dialog registers the base's icons with code of the module; they go with it, so
    // nothing calls into the closed library afterwards.
    answerDialog({}, 2);
    // Run with the answer "later", since the dialog only has to open once for the icons to be
    // registered.
    host.runLisp(L"(vyxu_inicializuj_pro_acad)");
    EXPECT_TRUE(ui::hasIcon(IKONA_VYXCUT));
    host.modules().unload(L"VyxCInit");
    EXPECT_EQ(host.documents().currentDocument().findLisp(L"vyxu_inicializuj_pro_acad"), nullptr);
    EXPECT_FALSE(ui::hasIcon(IKONA_VYXCUT));
    EXPECT_FALSE(ui::hasIcon(IKONA_MATERIAL));
}

TEST_F(ModuleTest, InitialiseFromTheDialogSetsUpTheProfileAndRecordsIt)
{
    // Boxes 103 and 109 give 2 + 8 = 10, the option word expected below.
    answerDialog({103, 109}, 1);
    output();
    // The arguments have no influence: the function takes none and still answers T.
    EXPECT_EQ(host.runLisp(L"(vyxu_inicializuj_pro_acad 1 \"ignored\")").kind(), host::Value::Kind::True);
    // A ticked box puts its folder in front of the user's own path, an unticked one behind it.
    // Here the linetype folder leads, while the pattern folder and the pgp folder close the list.
    // With all boxes ticked, as in the tests further down, these three stand in front.
    EXPECT_EQ(supportPath(), lin + L";/home/u/a;" + product + L";" + bloky + L";" + common + L";" + pat + L";" + pgp);
    EXPECT_EQ(settings().profileValue(L"templatepath"), dwt);
    EXPECT_EQ(settings().partialMenus().size(), 1u);
    EXPECT_EQ(storedOptions(), 10u);
    EXPECT_EQ(caduValue(L"VyxUInstalledProfiles"), L"Default");
    const std::wstring out = output();
    EXPECT_NE(out.find(L"\nNačítám dialog...inicializuji VyxCut pro BricsCAD"), std::wstring::npos);

    // The stored options come back in the dialog, and a second run changes nothing.
    const std::wstring first = supportPath();
    // 0 is no box id, so if the dialog does not open, the comparison below fails instead of
    // passing by chance.
    std::set<int> shown = {0};
    ui::setModalDriver([&shown](ui::Dialog& d) {
        shown = checkedBoxes(d);
        d.control<QAbstractButton>(1)->click();
    });
    EXPECT_EQ(host.runLisp(L"(vyxu_inicializuj_pro_acad)").kind(), host::Value::Kind::True);
    EXPECT_EQ(shown, (std::set<int>{103, 109}));
    // The folders are already in the path and must not be added a second time.
    EXPECT_EQ(supportPath(), first);
    EXPECT_EQ(storedOptions(), 10u);
}

TEST_F(ModuleTest, AskLaterAndNeverChangeNoHostSetting)
{
    answerDialog({101}, 2);
    EXPECT_EQ(host.runLisp(L"(vyxu_inicializuj_pro_acad)").kind(), host::Value::Kind::True);
    // "Later" stores nothing at all, so the next run starts from the same state as the first.
    EXPECT_EQ(storedOptions(), 12345u);
    answerDialog({101}, 3);
    EXPECT_EQ(host.runLisp(L"(vyxu_inicializuj_pro_acad)").kind(), host::Value::Kind::True);
    // "Never" stores its mark in the registry but, like "later", leaves the support path and the
    // menus as they were, whatever boxes were ticked.
    EXPECT_EQ(storedOptions(), 0xFFFFFFFFu);
    EXPECT_EQ(supportPath(), L"/home/u/a");
    EXPECT_TRUE(settings().partialMenus().empty());
    // Never in this CAD still opens with every box ticked.
    std::set<int> shown = {0};
    ui::setModalDriver([&shown](ui::Dialog& d) {
        shown = checkedBoxes(d);
        d.control<QAbstractButton>(2)->click();
    });
    EXPECT_EQ(host.runLisp(L"(vyxu_inicializuj_pro_acad)").kind(), host::Value::Kind::True);
    EXPECT_EQ(shown, (std::set<int>{101, 103, 104, 109}));
}

// The user's keys go to the focused widget: the first box has the focus, Space unticks it,
// Enter initialises with the rest; Esc asks later and changes nothing.
TEST_F(ModuleTest, KeysOnTheDialogInitialiseOrLeaveItUntouched)
{
    // With nothing stored the dialog opens with all boxes ticked, which is 15. Unticking the first
    // box leaves 15 - 1 = 14; Tab moves on to the second, and 15 - 2 = 13.
    const struct {
        const char* what;
        std::vector<Qt::Key> keys;
        std::uint32_t stored; // 12345: nothing stored
        bool setUp;
    } cases[] = {
        {"Space, Enter", {Qt::Key_Space, Qt::Key_Return}, 14u, true},
        {"Tab, Space, Enter", {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return}, 13u, true},
        {"Esc", {Qt::Key_Escape}, 12345u, false},
        {"Space, Esc", {Qt::Key_Space, Qt::Key_Escape}, 12345u, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case stored. Otherwise the dialog would open with that case's
        // boxes, and the Esc cases would find an old value.
        os::Registry::deleteValue(os::Hive::CurrentUser, KlicCadu(), L"VyxUInstalled");
        os::Registry::deleteValue(os::Hive::CurrentUser, KlicCadu(), L"VyxUInstalledProfiles");
        settings().setEnvironment(L"ACAD", L"/home/u/a");
        int focused = -1;
        ui::setModalDriver([&](ui::Dialog& d) {
            d.show();
            d.activateWindow();
            // Makes the dialog the active window explicitly, because without one Qt reports no
            // focus widget and the keys would have no target.
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            focused = ui::controlId(QApplication::focusWidget());
            if (focused != 101)
                return; // no key without the focus where the user finds it
            for (Qt::Key k : c.keys)
                QTest::keyClick(QApplication::focusWidget(), k);
        });
        EXPECT_EQ(host.runLisp(L"(vyxu_inicializuj_pro_acad)").kind(), host::Value::Kind::True);
        EXPECT_EQ(focused, 101);
        EXPECT_EQ(storedOptions(), c.stored);
        EXPECT_EQ(caduValue(L"VyxUInstalledProfiles"), c.setUp ? L"Default" : L"<missing>");
        // The path must have changed exactly in those cases that set the profile up.
        EXPECT_EQ(supportPath() != L"/home/u/a", c.setUp) << os::toUtf8(supportPath());
    }
}

// A profile name the host does not give as a text: the error box, nil, and nothing of the
// set-up done, from either function.
TEST_F(ModuleTest, AProfileNameThatIsNoTextIsAnErrorOfEitherFunction)
{
    // Replaces the text variable by a number, so that reading the profile name meets a value of
    // the wrong type.
    host.variables().defineStored(L"CPROFILE", host::Value::int16(3), true);
    const wchar_t* const calls[] = {L"(vyxu_inicializuj_pro_acad)", L"(vyxu_inicializuj_pro_profil)"};
    for (std::size_t i = 0; i < 2; ++i) {
        const wchar_t* call = calls[i];
        SCOPED_TRACE(os::toUtf8(call));
        bool dialogShown = false;
        ui::setModalDriver([&dialogShown](ui::Dialog&) { dialogShown = true; });
        prompter.answer(ui::IdOk, false, L"Neočekávaný typ resbuf");
        EXPECT_TRUE(host.runLisp(call).isNil());
        EXPECT_FALSE(dialogShown);
        // The prompter keeps its questions over both calls, so after call i there are i + 1 of
        // them and the newest has the index i.
        ASSERT_EQ(prompter.asked().size(), i + 1);
        EXPECT_EQ(prompter.asked()[i].title, L"Program vyvolal výjimku");
        EXPECT_EQ(prompter.asked()[i].text, L"Neočekávaný typ resbuf");
    }
    EXPECT_EQ(supportPath(), L"/home/u/a");
    EXPECT_EQ(storedOptions(), 12345u);
    EXPECT_EQ(caduValue(L"VyxUInstalledProfiles"), L"<missing>");
    // Neither list may mention a profile, as its name could not be read.
    EXPECT_EQ(caduValue(L"VyxUNotInstalledProfiles"), L"<missing>");
}

// The support path written before the trusted locations were refused stays written.
TEST_F(ModuleTest, RefusedTrustedLocationsShowTheErrorAndKeepTheSupportPathWritten)
{
    settings().setProductName(L"AutoCAD");
    // Refuses this one name, so the support path, which is written earlier, still succeeds.
    settings().refuseWrites(L"TRUSTEDPATHS");
    answerDialog({101, 103, 104, 109}, 1);
    // Gives the beginning of the message; the whole text is compared below.
    prompter.answer(ui::IdOk, false, L"Nelze upravit důvěryhodná umístění AutoCADu");
    EXPECT_TRUE(host.runLisp(L"(vyxu_inicializuj_pro_acad)").isNil());
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, L"Program vyvolal výjimku");
    EXPECT_EQ(prompter.asked()[0].icon, ui::Icon::Information);
    EXPECT_EQ(prompter.asked()[0].text, L"Nelze upravit důvěryhodná umístění AutoCADu, utility je nutné inicializovat ručně");
    // The complete new path is in place: nothing is rolled back when a later step fails.
    EXPECT_EQ(supportPath(),
              lin + L";" + pgp + L";" + pat + L";/home/u/a;" + product + L";" + bloky + L";" + common);
    // The menu, the option word and the list of profiles come after the refused step and are not
    // reached. As nothing is recorded, the profile does not count as set up.
    EXPECT_TRUE(settings().partialMenus().empty());
    EXPECT_EQ(storedOptions(), 12345u);
    EXPECT_EQ(caduValue(L"VyxUInstalledProfiles"), L"<missing>");
}

TEST_F(ModuleTest, ProfileQuestionYesRepeatsTheSetUpNoOnlyRecords)
{
    settings().setProductName(L"AutoCAD");
    settings().setProductVersion(L"R25.0");
    settings().setCurrentProfile(L"A");
    // The support path belongs to the profile, so the new profile A needs one of its own; the
    // value set by the fixture stays with the former profile.
    settings().setEnvironment(L"ACAD", L"/home/u/a");
    prompter.answer(ui::IdYes);
    EXPECT_EQ(host.runLisp(L"(vyxu_inicializuj_pro_profil)").kind(), host::Value::Kind::True);
    ASSERT_EQ(prompter.asked().size(), 1u);
    const ui::Question& q = prompter.asked()[0];
    EXPECT_EQ(q.title, L"VyxCut - upozornění");
    EXPECT_EQ(q.text, L"V aktuálním uživatelském profilu <A>\nnejsou správně instalovány Zadadazu Rezarer\nač jsou "
                      L"instalovány v aktuálním AutoCADu (verze R25.0)\ndoplnit / opravit instalaci?");
    EXPECT_EQ(q.icon, ui::Icon::Information);
    ASSERT_EQ(q.buttons.size(), 2u);
    // No stored options: all four bits.
    EXPECT_EQ(supportPath(), lin + L";" + pgp + L";" + pat + L";/home/u/a;" + product + L";" + bloky + L";" + common);
    // Yes records the profile's name in the list of installed profiles.
    EXPECT_EQ(caduValue(L"VyxUInstalledProfiles"), L"A");

    settings().setCurrentProfile(L"B");
    settings().setEnvironment(L"ACAD", L"/b");
    // Two runs in the same profile, with an answer ready for each. The names are joined by
    // semicolons and B must appear once, not twice.
    prompter.answer(ui::IdYes).answer(ui::IdYes);
    host.runLisp(L"(vyxu_inicializuj_pro_profil)");
    host.runLisp(L"(vyxu_inicializuj_pro_profil)");
    EXPECT_EQ(caduValue(L"VyxUInstalledProfiles"), L"A;B");

    settings().setCurrentProfile(L"C");
    settings().setEnvironment(L"ACAD", L"/c");
    // With No the path and the trusted locations stay untouched. The profile goes into the
    // separate list of profiles not installed, and the list A;B keeps its content.
    prompter.answer(ui::IdNo);
    EXPECT_EQ(host.runLisp(L"(vyxu_inicializuj_pro_profil)").kind(), host::Value::Kind::True);
    EXPECT_EQ(supportPath(), L"/c");
    EXPECT_EQ(settings().profileValue(L"TRUSTEDPATHS"), L"");
    EXPECT_EQ(caduValue(L"VyxUNotInstalledProfiles"), L"C");
    EXPECT_EQ(caduValue(L"VyxUInstalledProfiles"), L"A;B");
}

} // namespace
