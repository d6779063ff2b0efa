// Split button, colour combo and the CAD colour table, help pages, tool tips.
#include "QtTestApp.h"
#include "support/TempDir.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/Help.h"
#include "ui/ToolTip.h"

#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QSignalSpy>
#include <fstream>

namespace {

// Exercises the small controls without a person at the screen: menu actions are triggered, combo
// signals are emitted by hand, and a scripted prompter or a replaced URL opener stands in for
// dialogs and the browser. Results are read back from the control's state and from the signals or
// calls it made. The last test uses the real colour chooser instead and operates it from a timer
// that runs inside its modal loop. The URL opener is shared by the whole program, so the test that
// replaces it also puts the default back.
TEST(SplitButton, AClickRepeatsTheCommandLastChosenFromTheMenu)
{
    ui::SplitButton b;
    b.addCommand(31, "Vykreslit řez");
    b.addCommand(32, "Smazat řez");
    std::vector<int> run;
    QObject::connect(&b, &ui::SplitButton::command, [&](int id) { run.push_back(id); });
    // Nothing has been chosen from the menu yet, so the click runs the command added first, 31.
    b.click();
    EXPECT_EQ(b.text(), QString("Vykreslit řez"));
    // Choosing from the menu runs the command at once and also puts it on the button. That is why
    // 32 appears twice in the list: once from the menu, once from the next click.
    b.menu()->actions().at(1)->trigger();
    EXPECT_EQ(b.text(), QString("Smazat řez"));
    b.click();
    EXPECT_EQ(run, (std::vector<int>{31, 32, 32}));
}

struct AciCase {
    int index;
    ui::Color rgb;
};

TEST(ColourTable, StandardValuesOfTheColourIndices)
{
    // Indices 10, 11, 12 and 18 share one hue: full, mixed towards white, then darkened to 204 and
    // to 76. The run 20, 30, 50, 90, 130, 170 moves through the hues at full strength, and 250 and
    // 255 are greys.
    const AciCase cases[] = {
        {1, ui::rgb(255, 0, 0)},     {2, ui::rgb(255, 255, 0)},    {5, ui::rgb(0, 0, 255)},
        {7, ui::rgb(255, 255, 255)}, {8, ui::rgb(128, 128, 128)},  {9, ui::rgb(192, 192, 192)},
        {10, ui::rgb(255, 0, 0)},    {11, ui::rgb(255, 127, 127)}, {12, ui::rgb(204, 0, 0)},
        {18, ui::rgb(76, 0, 0)},     {20, ui::rgb(255, 63, 0)},    {21, ui::rgb(255, 159, 127)},
        {30, ui::rgb(255, 127, 0)},  {50, ui::rgb(255, 255, 0)},   {90, ui::rgb(0, 255, 0)},
        {130, ui::rgb(0, 255, 255)}, {170, ui::rgb(0, 0, 255)},    {250, ui::rgb(51, 51, 51)},
        {255, ui::rgb(255, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::aciColor(c.index), c.rgb) << c.index;
}

TEST(ColourCombo, OtherColoursJoinTheRecentOnesAndAreReported)
{
    ui::ScriptedPrompter p(vxtest::failOnUnscripted());
    ui::ColourCombo combo;
    EXPECT_EQ(combo.colourIndex(), ui::ColorByLayer);
    EXPECT_EQ(combo.itemText(0), QString("DleBloku"));
    EXPECT_EQ(combo.itemText(1), QString("DleHladiny"));
    QSignalSpy chosen(&combo, &ui::ColourCombo::colourChosen);
    // The answers are used in order: the first opening of the chooser yields 34, the second is
    // cancelled.
    p.chooseColour(34).chooseColour(std::nullopt);
    // Qt emits activated only for a choice made by the user, so the test emits it itself. The
    // position is worked out from count() each time because a new recent colour may lengthen the
    // list.
    emit combo.activated(combo.count() - 1); // "Jiná barva..."
    EXPECT_EQ(combo.colourIndex(), 34);
    EXPECT_EQ(combo.recentColours(), std::vector<int>{34});
    EXPECT_GE(combo.findData(34), 0);
    emit combo.activated(combo.count() - 1); // cancelled: nothing changes
    EXPECT_EQ(combo.colourIndex(), 34);
    emit combo.activated(combo.findData(3));
    EXPECT_EQ(combo.colourIndex(), 3);
    // Two reports for three activations: the cancelled chooser must not emit colourChosen.
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 34);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 3);
}

TEST(Help, OpensThePageOfAContextWhereOneExists)
{
    vxtest::TempDir dir;
    const auto file = dir.path() / "VyxCut 2026 - help.chm";
    // Pages are looked up in a folder named like the .chm without its extension. The .chm itself
    // is not created, so show() has to manage with the folder alone.
    std::filesystem::create_directories(dir.path() / "VyxCut 2026 - help");
    std::ofstream(ui::help::pageOf(file, 27)) << "<html></html>";
    std::vector<std::wstring> opened;
    ui::setUrlOpener([&](const std::wstring& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(ui::help::show(file, 27));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(L"27.html"), std::wstring::npos);
    // Context 28 has no page, so the opener is not called and the count stays at 1, yet the
    // request is still remembered as the last one.
    EXPECT_FALSE(ui::help::show(file, 28));
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_TRUE(ui::help::lastRequest());
    EXPECT_EQ(ui::help::lastRequest()->context, 28);
    // The opener refers to the local list of URLs, so it has to be removed before that list goes
    // out of scope.
    ui::setUrlOpener({});
}

TEST(ToolTip, ShowsItsTextOnItsControlOnlyWhileActiveAndWrapsAtTheWidth)
{
    QWidget dlg;
    auto* w = new QWidget(&dlg);
    ui::ToolTip tip;
    tip.addTool(w, "Nejprve vyberte trasu, potom klikněte na tlačítko pro vykreslení podélného profilu");
    EXPECT_TRUE(w->toolTip().isEmpty()); // no window yet
    ASSERT_TRUE(tip.create(&dlg));
    tip.setMaxWidth(200);
    tip.activate(true);
    EXPECT_TRUE(w->toolTip().contains("\n"));
    // simplified() turns line breaks into single spaces, so this shows that wrapping only replaced
    // spaces and lost no words.
    EXPECT_EQ(w->toolTip().simplified(), QString("Nejprve vyberte trasu, potom klikněte na tlačítko pro vykreslení "
                                                 "podélného profilu"));
    tip.activate(false);
    EXPECT_TRUE(w->toolTip().isEmpty());
}

} // namespace

namespace {

// The real chooser, driven from the event loop: it lists the 255 indices and a click on
// one chooses it.
TEST(ColourChooser, OffersTheIndicesAndAClickChooses)
{
    int swatches = 0;
    // Queued before chooseColourIndex blocks, so it runs inside the chooser's own event loop, when
    // the dialog is the active modal widget.
    QTimer::singleShot(0, [&]() {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no colour chooser";
            return;
        }
        const auto buttons = dlg->findChildren<QToolButton*>();
        // Counted before the click, which may close the dialog.
        swatches = static_cast<int>(buttons.size());
        for (QToolButton* b : buttons)
            if (b->toolTip() == "Barva 34")
                b->click();
        if (dlg->isVisible())
            dlg->reject(); // never leave a dialog waiting
    });
    EXPECT_EQ(ui::prompter().chooseColourIndex(7), 34);
    EXPECT_EQ(swatches, 255);
}

} // namespace
