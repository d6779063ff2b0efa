// Keyboard of the tree-list over the recording fake: caret keys, Ctrl scrolling, expansion
// from the keyboard, Shift ranges, cell moves, and the type-ahead search with Czech letters.
#include "TreeListInputFixture.h"

#include <algorithm>

namespace treelisttest {
namespace {

// Drives a tree-list control with simulated keys and characters and checks where the caret, the
// selection and the scroll position end up. The tests fill the control, place the caret with
// TVM_SELECTITEM, clear the records where earlier notices would disturb a check, and then send the
// keys. Results are read from the control's record d and from the notices and log lines kept by
// the fake window. One fixture builds numbered rows for the movement tests; the other fills in
// words and sets the clock by hand, because the time between two characters decides whether they
// form one prefix.
class TreeListKeyboardTest : public TreeListInputTest {
protected:
    // Holds the handles of the root rows only, so rows[i] is Ri. The children of R3 are reached
    // through the item's uFirstChild.
    std::vector<unsigned> rows;
    // Ten root rows R0..R9; R3 has two children.
    void Build()
    {
        for (int i = 0; i < 10; ++i)
            rows.push_back(Add(0, (L"R" + std::to_wstring(i)).c_str()));
        // The children are added but R3 stays collapsed, so ten rows are displayed and End lands
        // on row 9.
        Add(rows[3], L"R3a");
        Add(rows[3], L"R3b");
        Focus();
    }
    // uRow counts displayed rows from one, so one is taken off to match the indices of rows. This
    // agreement holds only while R3 is collapsed. 999 means no focused item and cannot be mistaken
    // for one of the ten rows.
    unsigned CaretRow() { return Item(d->uFocusItem) ? Item(d->uFocusItem)->uRow - 1 : 999; }
};

TEST_F(TreeListKeyboardTest, CaretKeysMoveOverTheRowsAndReportTheKeyLast)
{
    Build();
    Layout(300, 100, 20, 0);  // five rows fit
    struct Case {
        unsigned key;
        unsigned from;
        unsigned to;
    };
    // A page step is one less than the five rows that fit: Page Down goes from 0 to 4 and Page Up
    // from 6 to 2. Near the end the step is cut short, 8 to 9, and Up on row 0 stays there.
    // Backspace on root row 5 goes to row 0.
    const Case cases[] = {
        {VK_DOWN, 0, 1}, {VK_UP, 1, 0}, {VK_UP, 0, 0}, {VK_END, 2, 9}, {VK_HOME, 7, 0},
        {VK_NEXT, 0, 4}, {VK_PRIOR, 6, 2}, {VK_NEXT, 8, 9}, {VK_BACK, 5, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "key " << k.key << " from row " << k.from);
        window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(d->pRowItems[k.from]));
        // Placing the caret may send notices of its own; they are dropped so that Codes() holds
        // only what the key caused.
        window.ClearRecords();
        Key(k.key);
        EXPECT_EQ(k.to, CaretRow());
        ASSERT_FALSE(Codes().empty());
        // Being last in the list means that any selection notices of the move come before the key
        // report.
        EXPECT_EQ(TVN_KEYDOWN, Codes().back());
        EXPECT_EQ(k.key, Last(TVN_KEYDOWN)->keyDown.wVKey);
    }
}

TEST_F(TreeListKeyboardTest, HomeStopsBelowTheFrozenRowsFirst)
{
    Build();
    // Rows 0 and 1 are frozen, which makes row 2 the first one that scrolls. Home from row 6
    // therefore stops at 2, and only a second Home enters the frozen part and reaches 0.
    d->uFrozenRows = 2;
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(rows[6]));
    Key(VK_HOME);
    EXPECT_EQ(2u, CaretRow());
    Key(VK_HOME);
    EXPECT_EQ(0u, CaretRow());
}

// Up on the first (frozen) row of a scrolled view brings the rows under the frozen one down
// by one and shows them, as Ctrl+Up does; the caret stays.
TEST_F(TreeListKeyboardTest, UpOnTheFrozenFirstRowScrollsAndRepaintsTheRows)
{
    Build();
    Layout(300, 100, 20, 0);
    d->uFrozenRows = 1;
    for (const bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "Ctrl+Up" : "Up");
        window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(rows[0]));
        // The position travels above the low four bits of wParam, with the scroll code below them.
        // Each pass sets it to 3 again because the pass before left the top row at 2.
        window.Send(WM_VSCROLL, (static_cast<WParam>(3) << 4) | TL_SB_SETPOS, 0);
        ASSERT_EQ(3u, d->uTopRow);
        window.ClearRecords();
        Key(VK_UP, false, ctrl);
        EXPECT_EQ(2u, d->uTopRow);
        EXPECT_EQ(rows[0], d->uFocusItem);
        // The rectangle is the whole 300 by 100 client area given to Layout, not just a strip for
        // the one row that came into view.
        EXPECT_TRUE(std::find(window.log.begin(), window.log.end(), "Invalidate 0,0,300,100") != window.log.end())
            << "the rows are repainted";
    }
}

TEST_F(TreeListKeyboardTest, CtrlArrowsScrollWithoutMovingTheCaret)
{
    Build();
    Layout(300, 100, 20, 0);
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(rows[1]));
    // The top row goes from 0 to 1 while the caret stays on row 1. The single selected item shows
    // that scrolling did not extend the selection either.
    Key(VK_DOWN, false, true);
    EXPECT_EQ(1u, d->uTopRow);
    EXPECT_EQ(rows[1], d->uFocusItem);
    EXPECT_EQ(1u, SelectedItems().size());
    Key(VK_END, false, true);
    EXPECT_EQ(d->uRowCount - d->uFullRows + 1, d->uTopRow) << "clamped at the end";
    Key(VK_HOME, false, true);
    EXPECT_EQ(0u, d->uTopRow);
    EXPECT_EQ(rows[1], d->uFocusItem);
}

// Walks the four steps in order, each relying on the state left by the one before: Right opens R3,
// Right enters R3a, Left returns to R3, Left closes it. The caret moves only in the two middle
// steps.
TEST_F(TreeListKeyboardTest, RightExpandsThenEntersLeftCollapsesThenLeaves)
{
    Build();
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(rows[3]));
    Key(VK_RIGHT);
    EXPECT_TRUE(Item(rows[3])->uState & TVIS_EXPANDED);
    EXPECT_EQ(rows[3], d->uFocusItem);
    Key(VK_RIGHT);
    EXPECT_EQ(Item(rows[3])->uFirstChild, d->uFocusItem) << "the second Right goes to the first child";
    Key(VK_LEFT);
    EXPECT_EQ(rows[3], d->uFocusItem) << "from a child Left goes to its parent";
    Key(VK_LEFT);
    EXPECT_FALSE(Item(rows[3])->uState & TVIS_EXPANDED);
    EXPECT_EQ(rows[3], d->uFocusItem);
}

TEST_F(TreeListKeyboardTest, CellSelectionSkipsColumnsWithoutWidth)
{
    Build();
    InsertColumn(0, Column(LVCF_WIDTH, 100, L"A"));
    InsertColumn(1, Column(LVCF_WIDTH, 0, L"B"));
    InsertColumn(2, Column(LVCF_WIDTH, 100, L"C"));
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_CELLSELECT, TLX_CELLSELECT);
    // Makes sure the control kept the width of zero; with a default width put in its place the
    // skipping below would not be tested.
    ASSERT_EQ(0, d->aColumns[1].iWidth);
    window.Send(TLM_SELECTCELL, 2, static_cast<LParam>(rows[0]));
    // If the message left another column focused, the cell is selected directly with the lock
    // held, so that the arrow keys start from column 2 in either case.
    if (d->uFocusColumn != 2) {
        TreeListLockGuard guard(d);
        TreeListSelect(d, rows[0], 2, 0);
    }
    ASSERT_EQ(2u, d->uFocusColumn);
    Key(VK_LEFT);
    EXPECT_EQ(0u, d->uFocusColumn) << "position 1 has no width";
    // The empty column is passed over in both directions: 2 to 0 with Left, then 0 to 2 with
    // Right.
    Key(VK_RIGHT);
    EXPECT_EQ(2u, d->uFocusColumn);
    EXPECT_EQ(rows[0], d->uFocusItem);
}

TEST_F(TreeListKeyboardTest, ShiftArrowsGrowAndShrinkTheRangeInMultipleSelection)
{
    Build();
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, TLX_MULTISELECT);
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(rows[2]));
    // R2 is the anchor and stays fixed while the caret end moves. Two steps down give R2 to R4,
    // and one step up gives back R4.
    Key(VK_DOWN, true);
    Key(VK_DOWN, true);
    EXPECT_EQ((std::vector<unsigned>{rows[2], rows[3], rows[4]}), SelectedItems());
    Key(VK_UP, true);
    EXPECT_EQ((std::vector<unsigned>{rows[2], rows[3]}), SelectedItems());
    // The first of these two shrinks the range to the anchor alone, the second carries the caret
    // above it, so R1 and R2 are selected.
    Key(VK_UP, true);
    Key(VK_UP, true);
    EXPECT_EQ((std::vector<unsigned>{rows[1], rows[2]}), SelectedItems()) << "the range turns over the anchor";
    // The caret is on R1 at this point, so a plain Down lands on R2 and drops the rest of the
    // range.
    Key(VK_DOWN);
    EXPECT_EQ((std::vector<unsigned>{rows[2]}), SelectedItems()) << "without Shift the move is exclusive";
}

TEST_F(TreeListKeyboardTest, SpaceTogglesTheCaretCheckBox)
{
    // The control is replaced by one with check boxes before Build runs, since rows added earlier
    // would go away with the old control.
    window.Destroy();
    CreateControl(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_CHECKBOXES);
    Build();
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(rows[4]));
    // Only the state image bits are compared, so a change of the selected or focused bits cannot
    // pass for a toggle.
    const Dword before = Item(rows[4])->uState & TVIS_STATEIMAGEMASK;
    Key(VK_SPACE);
    EXPECT_NE(before, Item(rows[4])->uState & TVIS_STATEIMAGEMASK);
    EXPECT_EQ(rows[4], d->uFocusItem);
    EXPECT_EQ(1, Count(TLN_BUTTONCLICK));
}

// Ctrl+Enter toggles a check-box cell as a click on its box does, but it is a key: with
// themed check boxes no box under the mouse is left drawn pressed (only the release of a
// button takes that look away again).
TEST_F(TreeListKeyboardTest, CtrlEnterTogglesACheckBoxCellWithoutPressingABox)
{
    window.Destroy();
    // Must be set before the control is created, because that is when the theme is opened.
    window.themes = true;
    CreateControl(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS);
    InsertColumn(0, Column(LVCF_WIDTH, 100, L"Název"));
    InsertColumn(1, Column(LVCF_WIDTH, 60, L"Kontrola"));
    Layout(300, 200, 20, 0);
    Build();
    window.Send(TLM_SETCOLUMNEDIT, (6u << 8) | (1u << 11), 0);
    ASSERT_EQ(1u, d->hCheckImages) << "themed built-in check boxes";
    d->dwExStyle |= TLX_CELLSELECT;
    window.Send(TLM_SELECTCELL, 1, static_cast<LParam>(rows[0]));
    d->uHotItem = rows[1];  // the mouse rests on another row's box
    d->uHotColumn = 1;
    window.ClearRecords();
    Key(VK_RETURN, false, true);
    EXPECT_EQ(1, Count(TLN_BUTTONCLICK));
    // The state image index sits in bits 12 to 15, so 0x1000 is image 1 of the cell in row 0, not
    // of the hot cell in row 1.
    EXPECT_EQ(0x1000u, TreeListFindCell(d, rows[0], 1)->uState & 0xF000);
    EXPECT_EQ(0, d->bHotPressed);
}

TEST_F(TreeListKeyboardTest, EnterReportsReturnAndNoKeyDown)
{
    Build();
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(rows[1]));
    window.ClearRecords();
    Key(VK_RETURN);
    // Enter has a notice of its own that takes the place of the key report, unlike the caret keys,
    // which end with TVN_KEYDOWN.
    EXPECT_EQ(1, Count(NM_RETURN));
    EXPECT_EQ(0, Count(TVN_KEYDOWN));
}

TEST_F(TreeListKeyboardTest, AHandledKeySwallowsTheCharacterThatFollows)
{
    Build();
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(rows[0]));
    // A result of 1 for TVN_KEYDOWN tells the control that the parent has dealt with the key;
    // other notices get 0.
    window.onNotify = [](NmHdr& record) -> LResult { return record.code == TVN_KEYDOWN ? 1 : 0; };
    Key(0x52);  // R
    Type(L'r');
    EXPECT_EQ(rows[0], d->uFocusItem);
    window.onNotify = nullptr;
    // R0 also starts with R, yet the caret goes to R1: a new search begins below the caret's row.
    Key(0x52);
    Type(L'r');
    EXPECT_EQ(rows[1], d->uFocusItem) << "the search runs when the key was not handled";
}

// ---------------------------------------------------------------------------------------
// Type-ahead
// ---------------------------------------------------------------------------------------
class TreeListSearchTest : public TreeListInputTest {
protected:
    std::vector<unsigned> Fill(std::initializer_list<const wchar_t*> texts)
    {
        std::vector<unsigned> out;
        for (const wchar_t* t : texts)
            out.push_back(Add(0, t));
        Focus();
        // The clock is left to TypeAt, so the pauses between characters are exactly those a test
        // asks for.
        window.autoTick = false;
        return out;
    }
    // Moves the clock on first, then sends a key-down and the character, as a real key press
    // would. The key-down matters because its outcome decides whether the character reaches the
    // search.
    void TypeAt(wchar_t c, Dword after)
    {
        window.tick += after;
        window.Send(WM_KEYDOWN, 0x41, 1);  // some key the parent does not handle
        Type(c);
    }
};

TEST_F(TreeListSearchTest, LettersTypedQuicklyFormOnePrefixAPauseStartsAgain)
{
    const auto r = Fill({L"Alfa", L"abeceda", L"Beta", L"ABS", L"Bravo"});
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(r[0]));
    // The A leaves Alfa for abeceda, the next row that fits. The B comes 300 later and makes AB,
    // which abeceda still matches, so the caret does not go on to ABS.
    TypeAt(L'a', 100);
    TypeAt(L'b', 300);
    EXPECT_EQ(r[1], d->uFocusItem) << "AB in any case";
    wchar_t buffer[20] = {};
    EXPECT_EQ(1, window.Send(TVM_GETISEARCHSTRINGW, 0, buffer));
    EXPECT_EQ(std::wstring(L"AB"), std::wstring(buffer));
    // Without a buffer the message still returns the length, so a caller can ask for the size
    // first.
    EXPECT_EQ(2, window.Send(TVM_GETISEARCHSTRINGW, 0, 0));

    TypeAt(L'b', 2000);
    EXPECT_EQ(r[2], d->uFocusItem) << "a new search for B from the caret's row";
    // After 800 without a character the prefix has expired. The buffer still holds AB from the
    // earlier call, so the zero in its first place shows that it is really emptied.
    window.tick += 800;
    EXPECT_EQ(0, window.Send(TVM_GETISEARCHSTRINGW, 0, 0));
    EXPECT_EQ(0, window.Send(TVM_GETISEARCHSTRINGW, 0, buffer));
    EXPECT_EQ(0, buffer[0]);
}

TEST_F(TreeListSearchTest, RepeatingALetterStepsThroughTheRowsStartingWithIt)
{
    const auto r = Fill({L"Alfa", L"Beta", L"Bravo", L"Brno"});
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(r[0]));
    TypeAt(L'b', 10);
    EXPECT_EQ(r[1], d->uFocusItem);
    // The pause is short enough to form the prefix BB, which no row has; the repeated letter is
    // taken as a step to the next B row instead.
    TypeAt(L'b', 100);
    EXPECT_EQ(r[2], d->uFocusItem);
    TypeAt(L'b', 100);
    EXPECT_EQ(r[3], d->uFocusItem);
}

TEST_F(TreeListSearchTest, CzechLettersMatchInEitherCaseButKeepTheirAccents)
{
    const auto r = Fill({L"Cesta", L"čerpadlo", L"Řád", L"reka", L"šachta", L"Žlab", L"×2", L"Úsek", L"ůdolí"});
    struct Case {
        const wchar_t* typed;
        unsigned row;
    };
    // Accented letters are separate from their plain forms: c finds Cesta in row 0 and not
    // čerpadlo in row 1, and r finds reka and not Řád. The two-letter cases mix upper and lower
    // case inside one prefix.
    const Case cases[] = {
        {L"Č", 1}, {L"č", 1}, {L"c", 0}, {L"ř", 2}, {L"Ř", 2}, {L"r", 3}, {L"Š", 4}, {L"ž", 5},
        {L"ÚS", 7}, {L"Ů", 8}, {L"čE", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&k - cases));
        // None of the typed texts fits row 6, so a caret that stays there shows a failed search.
        // Targets above it are reached only by wrapping past the last row.
        window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(r[6]));
        // Lets the prefix of the previous case expire, otherwise the new letters would be added to
        // it.
        window.tick += 5000;
        for (const wchar_t* p = k.typed; *p; ++p)
            TypeAt(*p, 10);
        EXPECT_EQ(r[k.row], d->uFocusItem);
    }
    // The division sign is no letter: it must not turn into the multiplication sign.
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(r[0]));
    window.tick += 5000;
    // The codes of ÷ and × are 0xF7 and 0xD7, the same distance of 0x20 as between é and É.
    // Folding by that distance alone would move the caret to row 6.
    TypeAt(L'÷', 10);
    EXPECT_EQ(r[0], d->uFocusItem);
}

TEST_F(TreeListSearchTest, NoSearchWhenSwitchedOff)
{
    const auto r = Fill({L"Alfa", L"Beta"});
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_NOINCSEARCH, TLX_NOINCSEARCH);
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(r[0]));
    TypeAt(L'b', 10);
    EXPECT_EQ(r[0], d->uFocusItem);
}

TEST(TreeListSearchCompare, FoldsAsTheNameOrder)
{
    struct Case {
        wchar_t a;
        wchar_t b;
        bool equal;
    };
    // The pairs need different rules: a and A lie 0x20 apart, while č and Č, ř and Ř, ě and Ě, ů
    // and Ů are neighbouring codes.
    const Case cases[] = {
        {L'a', L'A', true},  {L'č', L'Č', true},  {L'ř', L'Ř', true},  {L'ě', L'Ě', true},
        {L'ů', L'Ů', true},  {L'c', L'č', false}, {L'e', L'ě', false}, {L'÷', L'×', false},
        {L'1', L'1', true},  {L'-', L'_', false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.equal, TreeListSearchCharsEqual(k.a, k.b)) << static_cast<int>(k.a) << " " << static_cast<int>(k.b);
}

// ---------------------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------------------
TEST_F(TreeListKeyboardTest, ClipboardMessagesGoToAnOpenEditorElseToTheDefault)
{
    Build();
    d->hEdit = 0x9999;
    d->uEditItem = rows[0];
    window.Send(WM_COPY);
    EXPECT_NE(window.log.end(), std::find_if(window.log.begin(), window.log.end(),
                                             [](const std::string& line) { return line == "SendToChild 9999 301"; }));
    // hEdit keeps its value, so it is the edited item and not the window handle that tells whether
    // an editor is open. 301 in the log is WM_COPY in hexadecimal.
    d->uEditItem = 0;
    window.log.clear();
    window.Send(WM_COPY);
    EXPECT_NE(window.log.end(), std::find(window.log.begin(), window.log.end(), "DefaultProc 301"));
}

} // namespace
} // namespace treelisttest
