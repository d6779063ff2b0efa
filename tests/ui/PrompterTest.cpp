// The scripted prompter: answers in order, records the questions, fails fast. The Qt
// prompter's boxes show the system's texts as plain text.
#include "ui/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(ScriptedPrompter, AnswersInOrderAndRecordsWhatWasAsked)
{
    // Constructing p makes it the current prompter, so ui::messageBox below reaches its script
    // although p is not passed to it.
    ui::ScriptedPrompter p;
    // The answers must be queued before the questions: the first call takes IdNo, the second
    // IdCancel.
    p.answer(ui::IdNo).answer(ui::IdCancel);
    EXPECT_EQ(ui::messageBox(nullptr, L"Uložit změny?", L"VyxCut pro BricsCad", ui::Buttons::YesNo, ui::Icon::Question),
              ui::IdNo);
    EXPECT_EQ(ui::messageBox(nullptr, L"Pokračovat?", L"T", ui::Buttons::YesNoCancel), ui::IdCancel);
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(p.asked().size(), 2u);
    const ui::Question& q = p.asked()[0];
    EXPECT_EQ(q.title, L"VyxCut pro BricsCad");
    EXPECT_EQ(q.text, L"Uložit změny?");
    EXPECT_EQ(q.icon, ui::Icon::Question);
    ASSERT_EQ(q.buttons.size(), 2u);
    EXPECT_EQ(q.buttons[0].caption, L"Ano");
    EXPECT_EQ(q.buttons[1].id, ui::IdNo);
    EXPECT_EQ(p.asked()[1].buttons.size(), 3u);
    // Nothing left over shows that both questions used up an answer and were not just recorded.
    EXPECT_EQ(p.pendingAnswers(), 0u);
}

TEST(ScriptedPrompter, AnUnscriptedQuestionFailsFastWithItsText)
{
    ui::ScriptedPrompter p;
    // A try block instead of EXPECT_THROW, because the exception's message is checked too: whoever
    // reads a failed run must see which question had no answer.
    try {
        ui::messageBox(nullptr, L"Soubor nelze otevřít", L"Chyba");
        // Reached only when the question returned normally instead of throwing.
        FAIL() << "no exception";
    } catch (const ui::UnscriptedQuestion& e) {
        EXPECT_NE(std::string(e.what()).find("Soubor nelze otevřít"), std::string::npos) << e.what();
    }
}

TEST(ScriptedPrompter, AnAnswerForAnotherTextCountsAsUnscripted)
{
    ui::ScriptedPrompter p;
    // The third argument ties the answer to a piece of the question's text: "Smazat trasu?" holds
    // "Smazat" and gets IdYes, "Uložit?" does not and throws.
    p.answer(ui::IdYes, false, L"Smazat");
    // The refused question must leave the waiting answer in the script, or the next question would
    // find nothing.
    EXPECT_THROW(ui::messageBox(nullptr, L"Uložit?", L"T", ui::Buttons::YesNo), ui::UnscriptedQuestion);
    EXPECT_EQ(ui::messageBox(nullptr, L"Smazat trasu?", L"T", ui::Buttons::YesNo), ui::IdYes);
}

TEST(ScriptedPrompter, AHandlerMayTakeTheUnscriptedQuestion)
{
    // Declared before p, since p's handler writes to it by reference and it has to outlive p.
    std::vector<std::string> seen;
    // The handler stands in for the exception. Its empty Answer names no button, so messageBox
    // returns what closing that set of buttons means.
    ui::ScriptedPrompter p([&](const ui::Question& q) {
        seen.push_back(q.describe());
        return ui::Answer{};
    });
    EXPECT_EQ(ui::messageBox(nullptr, L"x", L"T", ui::Buttons::YesNo), ui::IdNo); // closed: No
    EXPECT_EQ(ui::messageBox(nullptr, L"x", L"T", ui::Buttons::OkCancel), ui::IdCancel);
    EXPECT_EQ(seen.size(), 2u);
}

// A box closed without a button answers Cancel where its set has one, else the answer that
// does least: No, Abort, OK.
TEST(ScriptedPrompter, EverySetClosedWithoutAChoice)
{
    ui::ScriptedPrompter p([](const ui::Question&) { return ui::Answer{}; });
    // Each row pairs a set of buttons with the result expected when the box is closed without a
    // choice.
    const std::pair<ui::Buttons, int> pripady[] = {
        {ui::Buttons::Ok, ui::IdOk},           {ui::Buttons::OkCancel, ui::IdCancel},
        {ui::Buttons::AbortRetryIgnore, ui::IdAbort}, {ui::Buttons::YesNoCancel, ui::IdCancel},
        {ui::Buttons::YesNo, ui::IdNo},        {ui::Buttons::RetryCancel, ui::IdCancel},
        {ui::Buttons::CancelTryContinue, ui::IdCancel},
    };
    for (const auto& [sada, odpoved] : pripady) {
        // The set's number is printed because all rows share this one check.
        EXPECT_EQ(ui::messageBox(nullptr, L"x", L"T", sada), odpoved) << int(sada);
        EXPECT_EQ(p.asked().back().buttons.size(), ui::standardButtons(sada).size());
    }
    // A default past the set's end is the first.
    ui::messageBox(nullptr, L"x", L"T", ui::Buttons::RetryCancel, ui::Icon::None, 5);
    // The call takes a position, the record holds a button id: position 5 in RetryCancel matches
    // no button and is recorded as 0, position 1 is recorded as IdCancel.
    EXPECT_EQ(p.asked().back().defaultButton, 0);
    ui::messageBox(nullptr, L"x", L"T", ui::Buttons::RetryCancel, ui::Icon::None, 1);
    EXPECT_EQ(p.asked().back().defaultButton, ui::IdCancel);
}

TEST(ScriptedPrompter, FilePromptsAndColoursComeFromTheirOwnScripts)
{
    ui::ScriptedPrompter p;
    // Files and colours wait in separate queues: the third file request below throws even though
    // colour 12 is still unused.
    p.chooseFile("/tmp/a.vxc").cancelFile().chooseColour(12);
    ui::FileRequest r;
    r.title = L"Otevřít";
    EXPECT_EQ(ui::prompter().chooseFile(r), std::filesystem::path("/tmp/a.vxc"));
    EXPECT_EQ(ui::prompter().chooseFile(r), std::nullopt);
    EXPECT_THROW(ui::prompter().chooseFile(r), ui::UnscriptedQuestion);
    // The request that threw is recorded as well, so three are counted for two scripted replies.
    EXPECT_EQ(p.fileRequests().size(), 3u);
    // The argument 1 differs from the scripted 12, so a prompter that merely handed its argument
    // back would fail here.
    EXPECT_EQ(ui::prompter().chooseColourIndex(1), 12);
}

TEST(ScriptedPrompter, RestoresThePreviousPrompterWhenItEnds)
{
    // Addresses are compared, because what matters is which object is current. The nested blocks
    // end the prompters in reverse order of their creation, each giving way to the one before it.
    ui::Prompter* before = &ui::prompter();
    {
        ui::ScriptedPrompter outer;
        {
            ui::ScriptedPrompter inner;
            EXPECT_EQ(&ui::prompter(), &inner);
        }
        EXPECT_EQ(&ui::prompter(), &outer);
    }
    EXPECT_EQ(&ui::prompter(), before);
}

// The file dialog's filter: the type's name and its pattern, the pattern once.
// A text holding "<NAME>" before its first line break is shown as it stands (Qt's automatic
// format would take it for markup: the name and the line breaks gone), in a box's text and in
// the text under an instruction; the instruction keeps its bold and its own "<...>".
TEST(QtPrompter, BoxesShowTheirTextsAsPlainText)
{
    const std::wstring text = L"V aktuálním uživatelském profilu <B>\nnejsou správně instalovány";
    const QString shown = QString::fromStdWString(text);
    for (const bool instruction : {false, true}) {
        SCOPED_TRACE(instruction ? "with an instruction" : "text alone");
        ui::Question q;
        q.title = L"VyxCut - upozornění";
        q.text = text;
        if (instruction)
            q.instruction = L"Profil <Table 2>";
        q.buttons = {{ui::IdOk, L"OK"}};
        int plain = 0;
        bool boxSeen = false;
        // ask() does not return until the box is closed, so the checks are queued first and run
        // from the box's own event loop. The captured locals stay alive, as ask() returns within
        // this loop pass.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxSeen = true;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                // A label left on AutoText counts as rich when Qt would guess markup from its
                // text, so setting no format at all is caught for a text with "<B>".
                const bool rich = label->textFormat() == Qt::RichText ||
                                  (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
                if (label->text() == shown && !rich)
                    ++plain;
                // Matches only in the pass with an instruction. Its own angle brackets must be
                // escaped inside the bold tag, or "<Table 2>" would vanish as an unknown tag.
                if (label->text().contains(QStringLiteral("Table 2"))) {
                    EXPECT_TRUE(rich);
                    EXPECT_EQ(label->text(), QStringLiteral("<b>Profil &lt;Table 2&gt;</b>"));
                }
            }
            // Closes the box and lets ask() return; without the click the test would wait forever.
            box->buttons().front()->click();
        });
        ui::prompter().ask(q);
        // Guards against a pass in which the queued checks never ran.
        EXPECT_TRUE(boxSeen);
        EXPECT_EQ(plain, 1) << "the text is not shown as plain text";
    }
}

TEST(FileFilter, NamesTheTypeAndItsPatternOnce)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* pattern;
        const wchar_t* filter;
    };
    // The pattern is appended in brackets unless the name already contains it, and a trailing
    // space of the name is dropped first. An empty pattern leaves the name alone; an empty name
    // gives an empty filter even with a pattern.
    const Case cases[] = {
        {L"Výkres DXF", L"*.dxf", L"Výkres DXF (*.dxf)"},
        {L"Soubor projektu sítě", L"*.vxc", L"Soubor projektu sítě (*.vxc)"},
        {L"Výkres DXF (*.dxf)", L"*.dxf", L"Výkres DXF (*.dxf)"}, // a name that carries it already
        {L"Výkres DXF ", L"*.dxf", L"Výkres DXF (*.dxf)"},
        {L"Všechny soubory", L"", L"Všechny soubory"},
        {L"", L"*.dxf", L""},
    };
    for (const Case& c : cases) {
        ui::FileRequest r;
        r.typeName = c.name;
        r.pattern = c.pattern;
        EXPECT_EQ(ui::fileFilter(r), c.filter);
    }
}

} // namespace
