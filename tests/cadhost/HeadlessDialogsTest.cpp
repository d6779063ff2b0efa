// Dialogs answered by script lines, as `cadhost --script` answers them: a command runs the
// test dialog modally and the script runner feeds the lines through the host's input.
#include "HeadlessDialogs.h"
#include "HeadlessPrompter.h"
#include "HeadlessTestDialog.h"

#include "host/Host.h"
#include "host/Script.h"
#include "support/MemoryHost.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using headlesstest::TestDialog;

class HeadlessDialogsTest : public ::testing::Test {
protected:
    HeadlessDialogsTest() : host(vxtest::memoryHostOptions()), dialogs(host)
    {
        host.commands().add(L"ZKOUSKA", L"ZKOUSKA", L"ZKOUSKA", host::CommandModal, [this] {
            TestDialog dialog;
            QObject::connect(dialog.control<QLineEdit>(112), &QLineEdit::returnPressed, &dialog,
                             [this, &dialog] { entered.push_back(dialog.control<QLineEdit>(112)->text().toStdWString()); });
            result = dialog.runModal();
            checked = dialog.control<QCheckBox>(101)->isChecked();
            onPage = dialog.control<QCheckBox>(201)->isChecked() || dialog.control<QCheckBox>(202)->isChecked();
            edit = dialog.control<QLineEdit>(112)->text().toStdWString();
            selected = dialog.names[dialog.selected];
            number = dialog.number->text().toStdWString();
            nested = dialog.nestedResult;
        });
    }

    // The lines after the command; the error of a strict run, if any.
    std::optional<host::ScriptError> run(std::vector<std::wstring> lines, bool strict = true)
    {
        lines.insert(lines.begin(), L"ZKOUSKA");
        try {
            host::ScriptRunner(host, strict).run(lines);
        } catch (const host::ScriptError& e) {
            return e;
        }
        return std::nullopt;
    }
    std::wstring output() { return host.commandLine().takeNew(); }
    static bool has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

    host::Host host;
    cadhost::HeadlessDialogs dialogs;
    int result = 0;
    bool checked = false, onPage = false;
    std::wstring edit, selected, number;
    int nested = -1;
    std::vector<std::wstring> entered;   // the edit's text at each Enter
};

TEST_F(HeadlessDialogsTest, DescriptionListsTheControlsAPersonCanUse)
{
    ASSERT_FALSE(run({L""}));
    const std::wstring out = output();
    EXPECT_TRUE(has(out, L"\n[Dialog Zkouška]\n  101 [ ] Kontrola\n  102 ( ) Jedna\n  103 ( ) Dvě\n  112 = \n"
                         L"  113 = \n  120 Vybráno:\n"))
        << "the disabled edit is listed; the hidden box is not\n"
        << QString::fromStdWString(out).toStdString();
    EXPECT_TRUE(has(out, L"\n  6001\n    Projekt\n      Kanalizace [collapsed]\n        Stoka A\n        Stoka B\n"
                         L"        Zakázaná\n      Vodovod [collapsed]\n        Řad 1\n"))
        << "the tree's outline under its id, callback texts asked from the dialog";
    EXPECT_TRUE(has(out, L"\n  7000\n    A [current]\n    B\n  201 [ ] Na stránce A\n  1 <OK>\n"))
        << "the shown page's control is listed, the hidden page's and the control's own part are not";
    EXPECT_FALSE(has(out, L"105")) << "hidden by the dialog";
    EXPECT_FALSE(has(out, L"7001")) << "a part of the tab control";
    EXPECT_EQ(ui::ResultCancel, result);
}

TEST_F(HeadlessDialogsTest, TreeSelectionRunsTheDialogsPostedMessageAndShowsTheDialogAgain)
{
    ASSERT_FALSE(run({L"6001=Projekt/Kanalizace/Stoka A", L"6001=+Projekt/Vodovod/Řad 1", L"101=1", L"1"}));
    EXPECT_EQ(ui::ResultOk, result);
    EXPECT_TRUE(checked);
    EXPECT_EQ(L"Řad 1", selected);
    const std::wstring out = output();
    EXPECT_TRUE(has(out, L"  120 Vybráno: Stoka A\n")) << "the posted message ran before the dialog was shown again";
    EXPECT_TRUE(has(out, L"        Stoka A [selected]\n        Stoka B\n        Zakázaná\n"
                         L"      Vodovod\n        Řad 1 [selected, caret]\n"));
    EXPECT_TRUE(has(out, L"  120 Vybráno: Řad 1\n"));
}

TEST_F(HeadlessDialogsTest, ATabShowsItsPageAndItsControls)
{
    ASSERT_FALSE(run({L"7000=B", L"202=1", L"1"}));
    EXPECT_EQ(ui::ResultOk, result);
    EXPECT_TRUE(onPage);
    const std::wstring out = output();
    EXPECT_TRUE(has(out, L"\n  7000\n    A\n    B [current]\n  202 [ ] Na stránce B\n"));
    // A button that leaves the dialog open shows it again; what it brought up is usable.
    ASSERT_FALSE(run({L"3", L"105=1", L"2"}));
    EXPECT_TRUE(has(output(), L"\n  105 [ ] Skrytá"));
}

// "id:=text" types into an edit and presses Enter there (a page commits a value so);
// "id=text" only sets the text.
TEST_F(HeadlessDialogsTest, TypedTextIsConfirmedWithEnterOnlyWhenAsked)
{
    ASSERT_FALSE(run({L"112=bez Enter", L"112:=Šachta 1", L"1"}));
    EXPECT_EQ(ui::ResultOk, result);
    EXPECT_EQ(std::vector<std::wstring>{L"Šachta 1"}, entered);
    EXPECT_EQ(L"Šachta 1", edit);
}

// A line no control takes stops a strict run at that line; the dialog is cancelled at once,
// so the lines after it do not act on it. A lenient run prints it and reads on.
TEST_F(HeadlessDialogsTest, RefusedLinesStopAStrictRunNamingTheLine)
{
    const struct {
        const wchar_t* line;
        const char* message;
    } cases[] = {
        {L"999=1", "V dialogu není povolený prvek 999."},
        {L"x", "V dialogu není povolený prvek x."},
        {L"105=1", "V dialogu není povolený prvek 105."},
        {L"113=text", "V dialogu není povolený prvek 113."},
        {L"202=1", "V dialogu není povolený prvek 202."},
        {L"7001=hledat", "V dialogu není povolený prvek 7001."},
        {L"120", "Prvek 120 není tlačítko."},
        {L"120=text", "Prvek 120 nepřijímá hodnotu."},
        {L"101:=1", "Prvek 101 není pole pro psaní."},
        {L"6001=Projekt/Plynovod", "Prvek 6001 odmítl \"Projekt/Plynovod\": no item \"Plynovod\" under \"Projekt\"."},
        {L"6001=Projekt/Kanalizace/Zakázaná",
         "Prvek 6001 odmítl \"Projekt/Kanalizace/Zakázaná\": the dialog refused to select"},
        {L"7000=C", "Prvek 7000 odmítl \"C\": no tab C."},
    };
    for (const auto& c : cases) {
        const std::string line = QString::fromStdWString(c.line).toStdString();
        const auto error = run({L"101=1", c.line, L"1"});
        ASSERT_TRUE(error) << line;
        EXPECT_EQ(3, error->line()) << line;
        EXPECT_TRUE(has(QString::fromUtf8(error->what()).toStdWString(),
                        L"odpověď byla odmítnuta: " + QString::fromUtf8(c.message).toStdWString()))
            << error->what();
        EXPECT_EQ(ui::ResultCancel, result) << line << ": the OK after it was not pressed";
        EXPECT_TRUE(has(output(), QString::fromUtf8(c.message).toStdWString())) << line;

        EXPECT_FALSE(run({c.line, L"1"}, false)) << line;
        EXPECT_EQ(ui::ResultOk, result) << line << ": a lenient run reads the next line";
    }
}

// A text the edit judges wrong fails a strict run at its line, whether only set or typed
// with Enter; typed, the edit shows its last number again, so a lenient run reads on with
// the value the dialog holds. A button the dialog refuses with an error balloon fails too.
TEST_F(HeadlessDialogsTest, TextsAndButtonsTheDialogRefusesStopAStrictRun)
{
    const struct {
        std::vector<std::wstring> lines;
        int line;
        const wchar_t* message;
        const wchar_t* shown; // the number edit's text afterwards
    } cases[] = {
        {{L"114=abc", L"1"}, 2, L"Prvek 114 odmítl \"abc\": Zadejte celé číslo.", L"abc"},
        {{L"114:=1,5", L"1"}, 2, L"Prvek 114 odmítl \"1,5\": Chybný vstup: Zadejte celé číslo.", L"7"},
        {{L"114:=1e400", L"1"}, 2, L"Prvek 114 odmítl \"1e400\": Chybný vstup: Zadejte celé číslo.", L"7"},
        {{L"114:=500", L"1"}, 3, L"Dialog odmítl tlačítko 1: Chybný vstup: Nejvýše 100.", L"500"},
    };
    for (const auto& c : cases) {
        const std::string first = QString::fromStdWString(c.lines[0]).toStdString();
        const auto error = run(c.lines);
        ASSERT_TRUE(error) << first;
        EXPECT_EQ(c.line, error->line()) << first;
        EXPECT_TRUE(has(QString::fromUtf8(error->what()).toStdWString(), c.message)) << error->what();
        EXPECT_EQ(ui::ResultCancel, result) << first;
        EXPECT_EQ(c.shown, number) << first;
        EXPECT_TRUE(has(output(), c.message)) << first;
    }
    // Lenient: the refused typing leaves the dialog's value, which OK then takes.
    EXPECT_FALSE(run({L"114:=abc", L"1"}, false));
    EXPECT_EQ(ui::ResultOk, result);
    EXPECT_EQ(L"7", number);
    // A number it takes passes.
    EXPECT_FALSE(run({L"114:=42", L"1"}));
    EXPECT_EQ(ui::ResultOk, result);
    EXPECT_EQ(L"42", number);
}

// A line refused in a dialog that another one opened stops the run there: the inner dialog
// is cancelled, the outer one takes no further line and ends as closed without a choice.
TEST_F(HeadlessDialogsTest, ARefusalInANestedDialogEndsTheDialogsAroundIt)
{
    const auto error = run({L"4", L"114=abc", L"1", L"1"});
    ASSERT_TRUE(error);
    EXPECT_EQ(3, error->line());
    EXPECT_TRUE(has(QString::fromUtf8(error->what()).toStdWString(), L"Prvek 114 odmítl \"abc\""));
    EXPECT_EQ(ui::ResultCancel, nested);
    EXPECT_EQ(ui::ResultCancel, result) << "the outer dialog did not take the last lines";
    const std::wstring out = output();
    EXPECT_TRUE(has(out, L"[Dialog Vnořená zkouška]"));
    EXPECT_FALSE(has(out, L"tlačítko 4")) << "the outer line is not blamed";
    // The next run starts afresh.
    EXPECT_FALSE(run({L"4", L"1", L"1"}));
    EXPECT_EQ(ui::ResultOk, nested);
    EXPECT_EQ(ui::ResultOk, result);
}

// A script that ends while a dialog waits for an answer fails naming the dialog, at the line
// of the command that opened it; the dialog ends as one closed without a choice.
TEST_F(HeadlessDialogsTest, AScriptThatEndsWithTheDialogOpenFailsNamingIt)
{
    const auto error = run({L"101=1"});
    ASSERT_TRUE(error);
    EXPECT_EQ(1, error->line());
    EXPECT_TRUE(has(QString::fromUtf8(error->what()).toStdWString(),
                    L"skript skončil a dialog \"Zkouška\" zůstal otevřený"))
        << error->what();
    EXPECT_EQ(ui::ResultCancel, result);
    EXPECT_TRUE(has(output(), L"Skript skončil, dialog \"Zkouška\" zůstal otevřený."));
    // A lenient run has no line to blame either: the prompt finds no answer, as before.
    const auto lenient = run({L"101=1"}, false);
    ASSERT_TRUE(lenient);
    EXPECT_TRUE(has(QString::fromUtf8(lenient->what()).toStdWString(), L"skript skončil, když čekala výzva"))
        << lenient->what();
}

// A headless run prints every standard box with its set's default button and answers with
// it; the sets without Yes and No print their own Czech captions.
TEST(HeadlessPrompter, PrintsAndAnswersEveryStandardButtonSet)
{
    std::wstring vypis;
    cadhost::HeadlessPrompter p([&vypis](std::wstring_view t) { vypis += t; });
    const struct {
        ui::Buttons sada;
        int vychozi;
        int odpoved;
        const wchar_t* tisk;
    } pripady[] = {
        {ui::Buttons::AbortRetryIgnore, 0, ui::IdAbort, L"-> Přerušit"},
        {ui::Buttons::AbortRetryIgnore, 2, ui::IdIgnore, L"-> Ignorovat"},
        {ui::Buttons::RetryCancel, 0, ui::IdRetry, L"-> Opakovat"},
        {ui::Buttons::RetryCancel, 1, ui::IdCancel, L"-> Storno"},
        {ui::Buttons::CancelTryContinue, 2, ui::IdContinue, L"-> Pokračovat"},
    };
    for (const auto& c : pripady) {
        vypis.clear();
        EXPECT_EQ(ui::messageBox(nullptr, L"Soubor je zamčený", L"Chyba", c.sada, ui::Icon::Error, c.vychozi),
                  c.odpoved);
        EXPECT_NE(vypis.find(L"[Chyba]\nSoubor je zamčený\n"), std::wstring::npos);
        EXPECT_NE(vypis.find(c.tisk), std::wstring::npos) << QString::fromStdWString(vypis).toStdString();
    }
}

} // namespace
