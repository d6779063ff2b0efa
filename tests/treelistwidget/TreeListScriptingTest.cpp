// The widget driven by a script line (ui::ScriptableControl): the outline it shows and the
// selection of an item by its path of texts, which must reach the parent exactly as a
// person's click does.
#include "TreeListWidgetFixture.h"

#include "ui/Keyboard.h"

#include <QApplication>

#include <cwchar>

namespace treelistwidgettest {
namespace {

// One selection notice as the parent sees it.
struct Notice {
    // The fields are compared as a whole by the defaulted operator==, so two runs match only if
    // code, action, both handles, count and Ctrl state agree in every notice.
    int code = 0;
    Dword action = 0;
    std::uint64_t oldItem = 0, newItem = 0;
    std::uint64_t selectedCount = 0;
    bool ctrlHeld = false;
    bool operator==(const Notice&) const = default;
};

// Lets a failed comparison print the notices readably. The action goes out in hex, and std::dec
// must follow because the base stays set on the stream and would change the handles after it.
std::ostream& operator<<(std::ostream& out, const Notice& n)
{
    return out << "{" << n.code << " action " << std::hex << n.action << std::dec << " " << n.oldItem << "->"
               << n.newItem << " count " << n.selectedCount << (n.ctrlHeld ? " ctrl" : "") << "}";
}

class TreeListScriptingTest : public TreeListWidgetTest {
protected:
    // The base fixture is set up first, then each test starts with the single-selection tree. A
    // test that needs multiple selection calls Build(true) itself and gets new handles.
    void SetUp() override
    {
        TreeListWidgetTest::SetUp();
        Build(false);
    }

    // Projekt
    //   Kanalizace
    //     Stoka       (text by callback)
    //     Stoka A
    //     Stoka A/1   (a name with a slash)
    //   Vodovod       (collapsed)
    //     Řad 1
    void Build(bool multi)
    {
        Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
        if (multi)
            SetExStyle(TLX_MULTISELECT);
        // Plays the parent window: it supplies the callback text, records selection notices and
        // may veto. A non-zero return refuses the change announced, zero lets it go on.
        answer = [this](NmHdr& record) -> LResult {
            if (record.code == TVN_GETDISPINFOW) {
                auto& info = reinterpret_cast<NmTvDispInfo&>(record);
                ++callbacks;
                // The copy is limited to the buffer the widget offers. The text must stay shorter
                // than cchTextMax, since wcsncpy writes no terminator when the source fills the
                // buffer.
                if (info.item.mask & TVIF_TEXT)
                    std::wcsncpy(info.item.pszText, callbackText.c_str(), static_cast<std::size_t>(info.item.cchTextMax));
                return 0;
            }
            if (record.code == TVN_SELCHANGINGW || record.code == TVN_SELCHANGEDW) {
                auto& tv = reinterpret_cast<NmTreeView&>(record);
                // Ctrl is read while the notice is being delivered, not afterwards, so a scripted
                // "+" matches a Ctrl+click only if the key counts as held at this very moment.
                notices.push_back({tv.hdr.code, tv.action, tv.itemOld.hItem, tv.itemNew.hItem, tv.uSelectedCount,
                                   (ui::heldModifiers() & Qt::ControlModifier) != 0});
                // The notice is recorded before the veto, so a refused attempt still shows in
                // notices. The test for zero matters because refused is 0 by default: without it,
                // a change to no item would be refused too.
                if (record.code == TVN_SELCHANGINGW && tv.itemNew.hItem != 0 && tv.itemNew.hItem == refused)
                    return 1;
            }
            if (record.code == TVN_ITEMEXPANDINGW && keepCollapsed)
                return 1;
            return 0;
        };
        projekt = AddItem(L"Projekt");
        kanalizace = AddItem(L"Kanalizace", projekt);
        // Inserted by hand rather than by AddItem, because the text pointer has to be the callback
        // marker instead of a string.
        TvInsert insert;
        insert.hParent = kanalizace;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = LPSTR_TEXTCALLBACKW;
        stoka = static_cast<unsigned>(tree->Send(TVM_INSERTITEMW, 0, &insert));
        stokaA = AddItem(L"Stoka A", kanalizace);
        stokaA1 = AddItem(L"Stoka A/1", kanalizace);
        vodovod = AddItem(L"Vodovod", projekt);
        rad = AddItem(L"Řad 1", vodovod);
        // Only these two are expanded. Vodovod stays collapsed on purpose, so that a path to its
        // child has an ancestor left to open.
        tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(projekt));
        tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(kanalizace));
        QApplication::setActiveWindow(host.get());
        QCoreApplication::processEvents();
        // Cleared last: expanding and activating above may already have told the parent something,
        // and the tests count from an empty record. The callbacks counter, refused and
        // keepCollapsed are not reset here.
        codes.clear();
        notices.clear();
    }

    bool Selected(unsigned h) { return (tree->Send(TVM_GETITEMSTATE, h, TVIS_SELECTED) & TVIS_SELECTED) != 0; }
    bool Expanded(unsigned h) { return (tree->Send(TVM_GETITEMSTATE, h, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }
    unsigned Caret() { return static_cast<unsigned>(tree->Send(TVM_GETNEXTITEM, TVGN_CARET, 0)); }

    // A real left click on the item's text, as the input tests click.
    void Click(unsigned h, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The handle goes in through rect.left and is overwritten by the answer. The 1 asks for
        // the rectangle of the text alone, so the point clicked below cannot fall on the button or
        // the lines.
        Rect rect;
        rect.left = static_cast<int>(h);
        ASSERT_TRUE(tree->Send(TVM_GETITEMRECT, 1, &rect));
        QTest::mouseClick(tree->Viewport(), Qt::LeftButton, modifiers,
                          QPoint(rect.left + 2, (rect.top + rect.bottom) / 2));
    }

    std::wstring callbackText = L"Stoka";
    int callbacks = 0;
    // The handle whose selection the parent vetoes; 0 vetoes nothing.
    unsigned refused = 0;
    bool keepCollapsed = false;
    std::vector<Notice> notices;
    unsigned projekt = 0, kanalizace = 0, stoka = 0, stokaA = 0, stokaA1 = 0, vodovod = 0, rad = 0;
};

TEST_F(TreeListScriptingTest, DescriptionIsTheOutlineWithTheStateAPersonSees)
{
    // Gives the outline one item that is both selected and caret, so the marks in brackets can be
    // checked.
    tree->setScriptValue(L"Projekt/Kanalizace/Stoka A");
    // A hidden row and what lies under it cannot be clicked: not listed.
    tree->Send(TVM_SETEXTENDEDSTYLE, TLX_HIDDENROWS, TLX_HIDDENROWS);
    // The item is added visible and hidden afterwards by its state; its child gets no flag of its
    // own and must vanish with it.
    const unsigned hidden = AddItem(L"Skrytá", projekt);
    AddItem(L"Pod skrytou", hidden);
    TvItem state;
    state.mask = TVIF_STATE;
    state.hItem = hidden;
    state.state = TLIS_HIDDEN;
    state.stateMask = TLIS_HIDDEN;
    tree->Send(TVM_SETITEMW, 0, &state);
    // Changed after the tree was built, so the outline is right only if the text is asked for
    // again. The counter restarts because earlier steps may have asked as well.
    callbackText = L"Stoka 0";
    callbacks = 0;

    // Each level is indented by two spaces. The child of the collapsed Vodovod is listed, unlike
    // the hidden row and its child: collapsed rows can still be reached by expanding.
    EXPECT_EQ(L"Projekt\n"
              L"  Kanalizace\n"
              L"    Stoka 0\n"
              L"    Stoka A [selected, caret]\n"
              L"    Stoka A/1\n"
              L"  Vodovod [collapsed]\n"
              L"    Řad 1",
              tree->scriptDescription());
    EXPECT_EQ(1, callbacks) << "the callback text is asked from the parent";
}

TEST_F(TreeListScriptingTest, PathSelectsTheItemAndExpandsItsCollapsedAncestors)
{
    // An empty answer means success; anything else is the reason for the refusal.
    EXPECT_EQ(L"", tree->setScriptValue(L"Projekt/Vodovod/Řad 1"));
    EXPECT_EQ(rad, Caret());
    EXPECT_TRUE(Selected(rad));
    EXPECT_TRUE(Expanded(vodovod));
    // Projekt and Kanalizace were already open when the record was cleared, so only Vodovod sends
    // the pair of expansion notices.
    EXPECT_EQ(1, Count(TVN_ITEMEXPANDINGW));
    EXPECT_EQ(1, Count(TVN_ITEMEXPANDEDW));
    ASSERT_EQ(2u, notices.size());
    // Nothing was selected before, hence old item 0. The count is taken at the time of each
    // notice: 0 while the change is only proposed, 1 once it is made.
    EXPECT_EQ((Notice{TVN_SELCHANGINGW, 1, 0, rad, 0, false}), notices[0]);
    EXPECT_EQ((Notice{TVN_SELCHANGEDW, 1, 0, rad, 1, false}), notices[1]);
    EXPECT_EQ(0, Count(NM_CLICK)) << "a script names an item; it clicks at no place";

    // The texts as the parent gives them, names with a slash, a name that starts another one.
    for (const auto& [path, item] : std::vector<std::pair<std::wstring, unsigned>>{
             {L"Projekt/Kanalizace/Stoka", stoka},
             {L"Projekt/Kanalizace/Stoka A/1", stokaA1},
             {L"Projekt/Kanalizace/Stoka A", stokaA},
             {L"Projekt", projekt}}) {
        // A path cannot simply be cut at every slash: "Projekt/Kanalizace/Stoka A/1" has four
        // pieces but names an item on the third level. "Stoka" is also the start of both its
        // siblings, so a match must cover the whole text.
        EXPECT_EQ(L"", tree->setScriptValue(path)) << path;
        EXPECT_EQ(item, Caret()) << path;
    }
}

TEST_F(TreeListScriptingTest, RefusedValuesSayWhatIsMissingAndChangeNothing)
{
    tree->setScriptValue(L"Projekt/Kanalizace/Stoka A");
    notices.clear();
    // The reason names the first part that was not found and the path that was. A trailing slash
    // asks for a child with an empty name, a lone "+" leaves no name at all, and "projekt" shows
    // that case counts.
    const struct {
        const wchar_t* value;
        const wchar_t* reason;
    } cases[] = {
        {L"", L"no item named"},
        {L"+", L"no item named"},
        {L"Nic", L"no top item \"Nic\""},
        {L"Projekt/Plynovod/Řad 1", L"no item \"Plynovod\" under \"Projekt\""},
        {L"Projekt/Kanalizace/Stoka B", L"no item \"Stoka B\" under \"Projekt/Kanalizace\""},
        {L"Projekt/Kanalizace/", L"no item \"\" under \"Projekt/Kanalizace\""},
        {L"Projekt/Vodovod/Řad 1/Dál", L"no item \"Dál\" under \"Projekt/Vodovod/Řad 1\""},
        {L"projekt", L"no top item \"projekt\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reason, tree->setScriptValue(c.value)) << c.value;
    // The path through Vodovod to "Dál" fails only at its last part, yet no notice was sent and
    // Vodovod is still closed: the whole path is looked up before anything is changed.
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(stokaA, Caret());
    EXPECT_FALSE(Expanded(vodovod)) << "nothing expands for a path that leads nowhere";

    // The path used here is a good one, so the disabled state alone is the reason.
    tree->setEnabled(false);
    EXPECT_EQ(L"the control is disabled", tree->setScriptValue(L"Projekt"));
}

TEST_F(TreeListScriptingTest, TheParentsRefusalsHold)
{
    tree->setScriptValue(L"Projekt/Kanalizace/Stoka A");
    refused = stoka;
    EXPECT_EQ(L"the dialog refused to select \"Projekt/Kanalizace/Stoka\"",
              tree->setScriptValue(L"Projekt/Kanalizace/Stoka"));
    EXPECT_EQ(stokaA, Caret());
    EXPECT_FALSE(Selected(stoka));

    // The veto now hits an ancestor instead of the item itself. Selecting must stop there, leaving
    // the caret where the first step put it.
    keepCollapsed = true;
    EXPECT_EQ(L"the dialog kept \"Projekt/Vodovod\" collapsed", tree->setScriptValue(L"Projekt/Vodovod/Řad 1"));
    EXPECT_FALSE(Expanded(vodovod));
    EXPECT_EQ(stokaA, Caret());
}

// The scripted selections and real clicks from the same start tell the parent the same,
// Ctrl held for "+" as for a Ctrl+click, and end in the same selection.
TEST_F(TreeListScriptingTest, SelectionNoticesAreThoseOfAClick)
{
    const std::vector<std::pair<std::wstring, bool>> steps = {
        {L"Projekt/Kanalizace/Stoka A", false},
        {L"+Projekt/Kanalizace/Stoka A/1", true},
        {L"+Projekt/Kanalizace/Stoka", true},
        {L"Projekt/Kanalizace", false},
    };
    for (bool multi : {false, true}) {
        Build(multi);
        // Read after Build, which assigns new handles, and kept in the same order as the paths in
        // steps. The notices hold handles, so the comparison also relies on both builds giving
        // equal ones.
        const unsigned items[] = {stokaA, stokaA1, stoka, kanalizace};
        for (std::size_t i = 0; i < steps.size(); ++i)
            Click(items[i], steps[i].second ? Qt::ControlModifier : Qt::NoModifier);
        std::vector<Notice> clicked;
        // The swap keeps the notices of the clicks and leaves the record empty. The outline is
        // taken now too, before the next Build makes another tree.
        std::swap(clicked, notices);
        const std::wstring afterClicks = tree->scriptDescription();

        Build(multi);
        for (const auto& [value, ctrl] : steps)
            EXPECT_EQ(L"", tree->setScriptValue(value)) << value;
        EXPECT_EQ(clicked, notices) << (multi ? "multiple selection" : "single selection");
        EXPECT_EQ(afterClicks, tree->scriptDescription());
        EXPECT_FALSE(ui::heldModifiers() & Qt::ControlModifier) << "Ctrl is let go";
    }
}

TEST_F(TreeListScriptingTest, PlusAddsToAMultipleSelectionAndKeepsWhatIsSelected)
{
    Build(true);
    tree->setScriptValue(L"Projekt/Kanalizace/Stoka A");
    EXPECT_EQ(L"", tree->setScriptValue(L"+Projekt/Vodovod/Řad 1"));
    EXPECT_TRUE(Selected(stokaA));
    EXPECT_TRUE(Selected(rad));
    // Cleared so that the next step, which must send nothing, can be told from the two selections
    // before it.
    notices.clear();
    EXPECT_EQ(L"", tree->setScriptValue(L"+Projekt/Kanalizace/Stoka A"));
    EXPECT_TRUE(notices.empty()) << "an item already selected stays so, unlike a Ctrl+click";
    EXPECT_TRUE(Selected(stokaA));

    refused = stoka;
    EXPECT_EQ(L"the dialog refused to select \"Projekt/Kanalizace/Stoka\"",
              tree->setScriptValue(L"+Projekt/Kanalizace/Stoka"));
    EXPECT_FALSE(Selected(stoka));
}

} // namespace
} // namespace treelistwidgettest
