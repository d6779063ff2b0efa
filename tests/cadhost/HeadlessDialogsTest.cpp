// Dialogs answered by script lines, as `cadhost --script` answers them: a command runs the
// test dialog modally and the script runner feeds the lines through the host's input.
#include "HeadlessDialogs.h"
#include "HeadlessTestDialog.h"

#include "host/Host.h"
#include "host/Script.h"
#include "support/MemoryHost.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>
#include <string>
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
    std::wstring edit, selected;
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

} // namespace
