// In-place editing in the core: starting by the column's mode or by the parent's answer,
// Enter and Escape in the editor, the checked edit's validation and the owner's check.
#include "TreeListTreeFixture.h"

#include "_Spolecny/Dialogs/TreeList/TreeListEdit.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cwchar>

namespace treelisttest {
namespace {

// Lower-case hexadecimal without prefix or leading zeros, the form in which the fake window logs
// handles: 0x9001 becomes 9001. The buffer has room for the 16 digits of a 64-bit value.
std::string HexOf(std::uint64_t v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(v));
    return buffer;
}

// Packs wParam as a child's notification does, the id in the low word and the code in the high
// word. With the editor's id 3, EN_CHANGE (0x300) gives 0x3000003.
WParam EditCommand(unsigned code) { return static_cast<WParam>(TL_EDIT_ID | (code << 16)); }

// Two rows and three columns with cell selection, and a parent that records what it is asked.
// Tests open an edit, write into the fake editor's fields, then send the command a real editor
// would send, and read the outcome from the control's data, the cell text and the recorded
// notices.
class TreeListEdit : public TreeListTreeTest {
protected:
    void SetUp() override
    {
        // TVS_EDITLABELS is needed by the tests that start with TVM_EDITLABELW, which returns 0
        // without it.
        CreateControl(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS);
        InsertColumn(0, Column(LVCF_WIDTH, 100, L"Název"));
        InsertColumn(1, Column(LVCF_WIDTH, 80, L"Hloubka"));
        InsertColumn(2, Column(LVCF_WIDTH, 60, L"Materiál"));
        Layout(300, 200, 20, 0);
        first = Add(0, L"Šachta 1");
        second = Add(0, L"Šachta 2");
        SetCell(first, 1, L"1.50");
        SetCell(second, 1, L"2.00");
        // Cell selection makes the column of the caret count. Tests that assign dwExStyle anew
        // must put this flag back.
        d->dwExStyle |= TLX_CELLSELECT;
        Caret(first, 1);
        // Plays the owner of the checked edit: a nonzero answer to TL_EDIT_CHECK refuses the text.
        // Each text is recorded before the answer, so checked also counts how often the owner was
        // asked.
        window.onSendToParent = [this](unsigned message, WParam, LParam lParam) -> LResult {
            if (message != TL_EDIT_CHECK)
                return 0;
            const auto* record = reinterpret_cast<const NmTvEndEdit*>(lParam);
            checked.emplace_back(record->item.pszText ? record->item.pszText : L"(null)");
            return ownerRefuses ? 1 : 0;
        };
        // Records the ends of edits and the clicks on cells. A test that assigns its own
        // window.onNotify replaces all of this, so endMasks, endTexts, clicks and onStartEdit no
        // longer take part in it.
        window.onNotify = [this](NmHdr& record) -> LResult {
            if (record.code == TVN_ENDLABELEDITW) {
                const auto& r = reinterpret_cast<NmTvDispInfo&>(record);
                endMasks.push_back(r.item.mask);
                endTexts.emplace_back(r.item.pszText ? r.item.pszText : L"(null)");
            }
            // The function is empty in tests that do not set it, and calling an empty
            // std::function throws. Without one the notice falls through to the answer 0.
            if (record.code == TLN_STARTEDIT && onStartEdit)
                return onStartEdit(reinterpret_cast<NmTvStartEdit&>(record));
            if (record.code == TLN_BUTTONCLICK || record.code == TLN_CYCLE)
                clicks.push_back(record.code);
            return 0;
        };
    }

    // Packs the settings of one column into wParam: flags in the low 8 bits, mode in bits 8 to 10,
    // column in bits 11 to 16 and the list separator from bit 17 up. Column 1 with mode 2 and
    // separator ; (0x3B) gives 0x200 | 0x800 | 0x760000 = 0x760A00. A mode above 7 or a column
    // above 63 would spill into the next field.
    void SetColumnEdit(unsigned column, unsigned mode, unsigned flags, const wchar_t* list = nullptr, wchar_t separator = 0)
    {
        const WParam packed = flags | (mode << 8) | (column << 11) | (static_cast<WParam>(separator) << 17);
        window.Send(TLM_SETCOLUMNEDIT, packed, reinterpret_cast<LParam>(list));
    }
    // With TLIF_SUBITEM in the mask, cChildren carries the column number instead of a count of
    // children.
    void SetCell(unsigned h, unsigned column, const wchar_t* text)
    {
        TvItem item;
        item.mask = TVIF_TEXT | TLIF_SUBITEM;
        item.hItem = h;
        item.cChildren = static_cast<int>(column);
        item.pszText = const_cast<wchar_t*>(text);
        window.Send(TVM_SETITEMW, 0, &item);
    }
    // A missing cell and a cell without text both read as an empty string, so this cannot tell
    // them apart.
    std::wstring Cell(unsigned h, unsigned column)
    {
        const TreeListCell* cell = TreeListFindCell(d, h, column);
        return cell && cell->pText ? std::wstring(cell->pText) : std::wstring();
    }
    // Writes the caret directly, with no message and no notice, so an edit that is open stays open
    // and nothing is recorded.
    void Caret(unsigned h, unsigned column)
    {
        d->uFocusItem = h;
        d->uFocusColumn = column;
    }
    // Calls the core function without the window procedure, so it has to take the lock itself. The
    // guard lets go on return, before the test sends its next message.
    LResult Start(unsigned column, unsigned code)
    {
        TreeListLockGuard guard(d);
        return TreeListStartColumnEdit(d, column, code, Point{});
    }
    // The qualified name is required: inside the class plain Logged would find this member and not
    // the free function.
    bool Logged(const std::string& line) const { return treelisttest::Logged(window, line); }
    // Sends what the editor would send to its parent. The handle is read at the time of the call,
    // so an edit should have been started before.
    LResult Command(unsigned code) { return window.Send(WM_COMMAND, EditCommand(code), static_cast<LParam>(d->hEdit)); }

    unsigned first = 0, second = 0;
    bool ownerRefuses = false;
    std::vector<std::wstring> checked;
    // Masks and texts of the TVN_ENDLABELEDITW notices, added together, so equal indexes belong to
    // the same end of an edit. A notice without text is kept as (null).
    std::vector<Dword> endMasks;
    std::vector<std::wstring> endTexts;
    std::vector<int> clicks;
    std::function<LResult(NmTvStartEdit&)> onStartEdit;
};

TEST_F(TreeListEdit, EnterCommitsAValueThatTheCheckedEditAndTheOwnerAccept)
{
    SetColumnEdit(1, 1, TLEF_ENTERMOVES | TLEF_FILLCELL);
    // The low byte is the kind of check and the next bits the length limit; the editor is expected
    // to receive them apart, as 0x04 and 10.
    window.Send(TLM_SETCOLUMNINPUT, 1, 0x04 | (10 << 8));
    // The three ways a commit can go. The last column shows the order of the checks: input the
    // editor itself finds invalid does not reach the owner, so the owner is asked 0 times.
    struct Case {
        const char* name;
        bool valid;
        bool refuses;
        std::wstring stored;
        bool stillOpen;
        size_t ownerChecks;
    } cases[] = {
        {"accepted", true, false, L"2.75", false, 1},
        {"invalid input keeps the editor", false, false, L"1.50", true, 0},
        {"refused by the owner keeps the editor", true, true, L"1.50", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCell(first, 1, L"1.50");
        Caret(first, 1);
        // The two refused cases leave their editor open. The cancel stores nothing, so the cell
        // keeps the text just set.
        if (d->uEditItem)
            Command(TLE_CANCEL);
        // Emptied after the cancel and before the start, so that the records hold just what this
        // case causes.
        checked.clear();
        window.editChecks.clear();
        ASSERT_EQ(1, Start(1, TLS_ENTER));
        ASSERT_NE(nullptr, window.Editor());
        EXPECT_EQ((std::vector<std::pair<unsigned, int>>{{0x04u, 10}}), window.editChecks);
        EXPECT_EQ(L"1.50", window.Editor()->text);
        EXPECT_EQ(0, window.Editor()->selStart) << "a keyboard start selects everything";
        EXPECT_EQ(-1, window.Editor()->selEnd);
        window.Editor()->text = L"2.75";
        // Setting the fake editor's text sends nothing by itself, so the notice of a change is
        // sent by hand. The mask at the end of the edit and the move to the next row depend on it.
        Command(EN_CHANGE);
        window.editTextValid = c.valid;
        ownerRefuses = c.refuses;
        Command(TLE_COMMIT);
        EXPECT_EQ(c.stored, Cell(first, 1));
        // A refused commit must leave the edit on the same item, with the old text still in the
        // cell.
        EXPECT_EQ(c.stillOpen, d->uEditItem == first);
        EXPECT_EQ(c.ownerChecks, checked.size());
        if (!checked.empty()) {
            EXPECT_EQ(L"2.75", checked[0]);
        }
        if (!c.stillOpen) {
            EXPECT_EQ(second, d->uFocusItem) << "Enter moves to the next row";
            EXPECT_EQ(1u, d->uFocusColumn);
            ASSERT_FALSE(endMasks.empty());
            EXPECT_EQ(0x801Du | 0x20000000u | 0x10000000u, endMasks.back()) << "changed, committed by Enter";
        }
    }
    window.editTextValid = true;
    ownerRefuses = false;
}

// An editor that fills its cell leaves the cell's image, or the check box of a check-box
// cell that shows one (state 0x20), visible beside it, on the side where it is drawn.
TEST_F(TreeListEdit, AnEditorFillingItsCellLeavesTheImageOrCheckBoxVisible)
{
    window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, static_cast<LParam>(0x77));
    SetColumnEdit(1, 1, TLEF_FILLCELL);
    SetColumnEdit(2, 7, TLEF_FILLCELL);
    // The expected edges below are computed from these widths; with an icon width of 0 the cases
    // with and without a picture would look the same.
    ASSERT_EQ(16, d->iSubImageCx);
    ASSERT_GT(d->iCheckImageCx, 0);
    const int check = d->iCheckImageCx;
    // In the cell state 0x20 shows the check box and 0x80 puts the picture at the right, so 0xA0
    // is a box at the right edge.
    struct Case {
        const char* name;
        unsigned column;
        Dword cellState;  // stored in the cell itself
        bool image;
        int leftOut;      // pixels left out at the cell's left and right edge
        int rightOut;
    } cases[] = {
        {"plain cell", 1, 0, false, 0, 0},
        {"image at the left", 1, 0, true, 16, 0},
        {"image at the right", 1, 0x80, true, 0, 16},
        {"check box shown", 2, 0x20, false, check, 0},
        {"check box at the right", 2, 0xA0, false, 0, check},
        {"check-box cell without its box", 2, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvItem cell;
        cell.mask = TVIF_STATE | TVIF_IMAGE | TLIF_SUBITEM | TLIF_CELLSTATE;
        cell.hItem = first;
        cell.cChildren = static_cast<int>(c.column);
        cell.state = c.cellState;
        // Covers both state bits, so each case also clears what an earlier one left in the same
        // cell.
        cell.stateMask = 0xA0;
        cell.iImage = c.image ? 0 : -2;
        window.Send(TVM_SETITEMW, 0, &cell);
        // Clears the drawing flag directly, so that a case without an image does not inherit it
        // from the case before.
        if (!c.image)
            TreeListFindCell(d, first, c.column)->bFlags &= ~TLF_DRAWIMAGE;
        Caret(first, c.column);
        window.log.clear();
        ASSERT_EQ(1, Start(c.column, TLS_ENTER));
        // The editor starts 2 pixels inside the free part of the cell. With an image at the left
        // of the 80 pixel column that is 16 + 2 = 18 pixels from the column's edge.
        const int left = d->aColumnX[c.column] + c.leftOut + 2;
        // An edit box is at least 48 pixels wide.
        const int right = std::max(d->aColumnX[d->aColumns[c.column].bNextColumn] - c.rightOut, left + 48);
        // The comma at the end keeps a left edge of 11 from matching 118.
        const std::string moved = "MoveChild " + HexOf(d->hEdit) + " " + std::to_string(left) + ",";
        const auto line = std::find_if(window.log.begin(), window.log.end(),
                                       [&](const std::string& l) { return l.rfind(moved, 0) == 0; });
        // Has to stop the test when no move was logged, because the next check dereferences the
        // iterator.
        ASSERT_NE(window.log.end(), line) << testing::PrintToString(window.log);
        EXPECT_NE(std::string::npos, line->find("," + std::to_string(right) + ",")) << *line;
        Command(TLE_CANCEL);
    }
}

TEST_F(TreeListEdit, EscapeHidesTheEditorAndStoresNothing)
{
    SetColumnEdit(1, 1, TLEF_ENTERMOVES);
    ASSERT_EQ(1, Start(1, TLS_ENTER));
    // Kept before the cancel, so the check for hiding names the editor that was really open.
    const WindowHandle editor = d->hEdit;
    window.Editor()->text = L"9.99";
    window.log.clear();
    Command(TLE_CANCEL);
    EXPECT_EQ(L"1.50", Cell(first, 1));
    EXPECT_EQ(0u, d->uEditItem);
    EXPECT_TRUE(Logged("ShowChild " + HexOf(editor) + " 0")) << "hidden, not destroyed";
    ASSERT_EQ(1u, endMasks.size());
    // A commit without a typed change reports 0x801D. Here the lowest bit, TVIF_TEXT, is missing,
    // which agrees with the null text, and 0x01000000 is added.
    EXPECT_EQ(0x0100801Cu, endMasks[0]);
    EXPECT_EQ(L"(null)", endTexts[0]);
    EXPECT_TRUE(checked.empty()) << "a cancel is not checked";
    EXPECT_EQ(first, d->uFocusItem);
    EXPECT_TRUE(Logged("SetFocusTo 0")) << "the keyboard returns to the control";
    // With no edit open the command returns 0 and sends no second end notice.
    EXPECT_EQ(0, Command(TLE_CANCEL)) << "a second Escape finds no edit";
    EXPECT_EQ(1u, endMasks.size());
}

TEST_F(TreeListEdit, EnterWithoutAChangeStaysOnTheRowAndLosingFocusCommitsWithoutMoving)
{
    SetColumnEdit(1, 1, TLEF_ENTERMOVES);
    ASSERT_EQ(1, Start(1, TLS_ENTER));
    // The column has TLEF_ENTERMOVES, but Enter moves on only after a change, so the caret stays
    // on the first row.
    Command(TLE_COMMIT);
    EXPECT_EQ(first, d->uFocusItem);
    EXPECT_EQ(L"1.50", Cell(first, 1));
    EXPECT_EQ(0u, d->uEditItem);

    ASSERT_EQ(1, Start(1, TLS_ENTER));
    // No EN_CHANGE follows, yet the text is stored below: the commit does not rely on that notice
    // to find the new value.
    window.Editor()->text = L"3.10";
    Command(EN_KILLFOCUS);
    EXPECT_EQ(L"3.10", Cell(first, 1));
    EXPECT_EQ(first, d->uFocusItem) << "only Enter moves";
    EXPECT_EQ(0x801Du, endMasks.back()) << "not changed by typing (no EN_CHANGE), not by Enter";
}

TEST_F(TreeListEdit, TypingStartsEditsOnlyWhereTheModeAllowsIt)
{
    // Mode 2 opens a combo box; the list is split at the separator given with it.
    SetColumnEdit(1, 2, 0, L"PVC;PE;Beton", L';');
    SetColumnEdit(2, 1, TLEF_NOTYPING);
    // For a refused start the text is left empty and not compared. For a started one the typed
    // character stands after the old text, so 1.50 and A give 1.50A.
    struct Case {
        const char* name;
        unsigned column;
        unsigned code;
        LResult started;
        std::wstring text;
    } cases[] = {
        {"a letter opens the combo with it", 1, L'A', 1, L"1.50A"},
        {"a Czech letter too", 1, L'Ř', 1, L"1.50Ř"},
        {"a space does not start", 1, L' ', 0, L""},
        {"a column that refuses typing", 2, L'A', 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (d->uEditItem)
            Command(TLE_CANCEL);
        Caret(first, c.column);
        EXPECT_EQ(c.started, Start(c.column, c.code));
        if (c.started) {
            ASSERT_NE(nullptr, window.Editor());
            EXPECT_EQ(1, d->bEditIsCombo);
            EXPECT_EQ((std::vector<std::wstring>{L"PVC", L"PE", L"Beton"}), window.Editor()->entries);
            EXPECT_EQ(c.text, window.Editor()->text);
            EXPECT_EQ(1, d->bEditChanged) << "a typed start counts as a change";
        } else {
            EXPECT_EQ(0u, d->uEditItem);
        }
    }
}

TEST_F(TreeListEdit, CheckBoxCellsToggleAndCyclingCellsTakeTheNextValue)
{
    SetColumnEdit(1, 6, 0);
    // The check state sits in bits 12 to 15 of the cell state. Normally 1 is unchecked and 2
    // checked, and 0 counts as not yet set; with TLX_CHECKZERO the pair is 0 and 1.
    struct CheckCase {
        const char* name;
        Dword exStyle;
        unsigned before, after;
    } checks[] = {
        {"unchecked to checked", 0, 1, 2},
        {"checked to unchecked", 0, 2, 1},
        {"no state becomes unchecked", 0, 0, 1},
        {"zero-based", TLX_CHECKZERO, 0, 1},
        {"zero-based back", TLX_CHECKZERO, 1, 0},
    };
    for (const CheckCase& c : checks) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        // Assigned and not merged, so TLX_CHECKZERO from one case cannot linger in the next.
        d->dwExStyle = TLX_CELLSELECT | c.exStyle;
        TreeListGetCell(d, first, 1)->uState = c.before << 12;
        Caret(first, 1);
        Start(1, TLS_BUTTON);
        EXPECT_EQ(c.after, (TreeListFindCell(d, first, 1)->uState >> 12) & 0xF);
        EXPECT_EQ((std::vector<int>{TLN_BUTTONCLICK}), clicks);
        EXPECT_EQ(0u, d->uEditItem) << "no editor";
    }

    // Removes TLX_CHECKZERO, which the last check-box case left behind.
    d->dwExStyle = TLX_CELLSELECT;
    SetColumnEdit(2, 4, 0, L"PVC;PE;Beton", L';');
    // The value after the last one is the first again, and a text that is not in the list, such as
    // Litina, also leads to the first.
    struct CycleCase {
        const wchar_t* before;
        const wchar_t* after;
    } cycles[] = {{L"PVC", L"PE"}, {L"PE", L"Beton"}, {L"Beton", L"PVC"}, {L"Litina", L"PVC"}};
    for (const CycleCase& c : cycles) {
        clicks.clear();
        SetCell(first, 2, c.before);
        Caret(first, 2);
        EXPECT_EQ(1, Start(2, TLS_DOUBLECLICK));
        EXPECT_EQ(c.after, Cell(first, 2));
        EXPECT_EQ((std::vector<int>{TLN_CYCLE}), clicks);
    }
}

TEST_F(TreeListEdit, TheParentDecidesWhenAskedAndFillsTheList)
{
    std::vector<unsigned> actions;
    // No mode was set for the column, so the parent is asked. Its answer combines the kind of
    // editor with the separator of its list from bit 8 up: | is 0x7C, which gives 0x7C00.
    onStartEdit = [&](NmTvStartEdit& record) -> LResult {
        actions.push_back(record.uAction);
        EXPECT_EQ(L"1.50", std::wstring(record.item.pszText));
        EXPECT_EQ(1, record.item.cChildren);
        record.pTextList = L"1.50|2.00|2.50";
        return static_cast<LResult>(TLSE_COMBO | TLSE_LIST | (static_cast<Dword>(L'|') << 8));
    };
    // The column is in the low byte of wParam; the parent sees it again as cChildren.
    const LResult editor = window.Send(TVM_EDITLABELW, 0xF5A5A500u | 1u, static_cast<LParam>(first));
    EXPECT_NE(0, editor);
    EXPECT_EQ((std::vector<unsigned>{TLS_ENTER}), actions);
    ASSERT_NE(nullptr, window.Editor());
    // 2 stands for a combo whose text must come from the list, as asked for by TLSE_LIST. The
    // editable combos in the other tests give 1.
    EXPECT_EQ(2, d->bEditIsCombo);
    EXPECT_EQ((std::vector<std::wstring>{L"1.50", L"2.00", L"2.50"}), window.Editor()->entries);
    EXPECT_EQ(0, window.Editor()->curSel) << "the current value is chosen";
    // The fake does not link the two fields, so index and text are both set as a real choice would
    // leave them.
    window.Editor()->curSel = 2;
    window.Editor()->text = L"2.50";
    Command(CBN_SELCHANGE);
    Command(TLE_COMMIT);
    EXPECT_EQ(L"2.50", Cell(first, 1));
    EXPECT_TRUE(checked.empty()) << "only the checked edit of a mode-1 column asks the owner";

    onStartEdit = [](NmTvStartEdit&) -> LResult { return 0; };
    EXPECT_EQ(0, window.Send(TVM_EDITLABELW, 0xF5A5A500u | 1u, static_cast<LParam>(first)));
    EXPECT_EQ(0u, d->uEditItem);
}

TEST_F(TreeListEdit, AnEditableComboTheParentAsksForShowsTheTextThatComesFromTheParent)
{
    // The cell stores no text of its own; the control has to ask for it with TVN_GETDISPINFOW each
    // time it needs it.
    SetCell(first, 1, LPSTR_TEXTCALLBACKW);
    // Takes the place of the fixture's handler, so it answers TLN_STARTEDIT itself. Without
    // TLSE_LIST the combo is editable.
    const auto answer = [](NmHdr& record) -> LResult {
        if (record.code == TVN_GETDISPINFOW) {
            auto& request = reinterpret_cast<NmTvDispInfo&>(record);
            // The text goes into the buffer the control supplies, limited by its size in
            // characters.
            if ((request.item.mask & TVIF_TEXT) && request.item.pszText)
                std::wcsncpy(request.item.pszText, L"1.75", static_cast<std::size_t>(request.item.cchTextMax));
            return 0;
        }
        if (record.code == TLN_STARTEDIT) {
            auto& start = reinterpret_cast<NmTvStartEdit&>(record);
            start.pTextList = L"1.50|1.75|2.00";
            return static_cast<LResult>(TLSE_COMBO | (static_cast<Dword>(L'|') << 8));
        }
        return 0;
    };
    window.onNotify = answer;
    ASSERT_NE(0, window.Send(TVM_EDITLABELW, 0xF5A5A500u | 1u, static_cast<LParam>(first)));
    ASSERT_NE(nullptr, window.Editor());
    EXPECT_EQ(1, d->bEditIsCombo);
    EXPECT_EQ(L"1.75", window.Editor()->text);
    // Entries count from 0, so 1.75 is number 1. A search made with the stored cell, which has no
    // text, would not find it.
    EXPECT_EQ(1, window.Editor()->curSel) << "the value from the parent is chosen in the list";
    EXPECT_EQ(1, d->bEditTextFromParent);
}

TEST_F(TreeListEdit, ATypedCharacterReachesTheParentMarkedAndTheEditorTyped)
{
    std::vector<unsigned> actions;
    onStartEdit = [&](NmTvStartEdit& record) -> LResult {
        actions.push_back(record.uAction);
        return 1;  // an EDIT
    };
    // Two starts reach the parent and two are stopped before it is asked: a character with Ctrl
    // held and a control character below the space.
    struct Case {
        const char* name;
        unsigned start;
        bool ctrl;
        LResult opened;
    } cases[] = {
        {"plain character", L'ž', false, 1},
        {"already marked", L'Ž' | TLS_TYPED, false, 1},
        {"with Ctrl held", L'c', true, 0},
        {"a control character", 8, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actions.clear();
        if (d->uEditItem)
            Command(TLE_CANCEL);
        window.keysDown.clear();
        if (c.ctrl)
            window.keysDown[VK_CONTROL] = true;
        LResult opened = 0;
        {
            // The inner block ends the lock before the results are examined and before the next
            // case sends a command.
            TreeListLockGuard guard(d);
            opened = TreeListRequestEdit(d, first, 1, c.start, Point{});
        }
        EXPECT_EQ(c.opened, opened);
        if (opened) {
            // The low 16 bits are the character and TLS_TYPED is added to them, so a start that
            // already has the mark looks the same to the parent.
            EXPECT_EQ((std::vector<unsigned>{(c.start & 0xFFFF) | TLS_TYPED}), actions);
            EXPECT_EQ(std::wstring(1, static_cast<wchar_t>(c.start & 0xFFFF)), window.Editor()->typed);
        } else {
            EXPECT_TRUE(actions.empty());
        }
    }
}

TEST_F(TreeListEdit, AParentThatRefusesTheBeginningLeavesNoEditOpen)
{
    SetColumnEdit(1, 1, 0);
    // A nonzero answer to TVN_BEGINLABELEDITW refuses the edit after its column mode allowed it.
    // Start must then return 0, with no edit recorded and the focus not given to the editor.
    window.onNotify = [](NmHdr& record) -> LResult { return record.code == TVN_BEGINLABELEDITW ? 1 : 0; };
    EXPECT_EQ(0, Start(1, TLS_ENTER));
    EXPECT_EQ(0u, d->uEditItem);
    EXPECT_FALSE(Logged("SetFocusTo " + HexOf(d->hEdit)));
}

TEST_F(TreeListEdit, PastingStartsAnEditWithTheClipboardText)
{
    SetColumnEdit(1, 1, 0);
    window.clipboard = L"4.20";
    {
        // Released before the cancel below is sent through the window procedure.
        TreeListLockGuard guard(d);
        EXPECT_EQ(1, TreeListPasteEdit(d));
    }
    ASSERT_NE(nullptr, window.Editor());
    // The text arrives by one paste into the editor, which is why an empty clipboard later starts
    // nothing.
    EXPECT_EQ(1, window.Editor()->pastes);
    window.clipboard.clear();
    Command(TLE_CANCEL);
    TreeListLockGuard guard(d);
    EXPECT_EQ(0, TreeListPasteEdit(d)) << "nothing on the clipboard";
}

TEST_F(TreeListEdit, EachEditorSetsTheSharedCheckedEditCompletely)
{
    // One checked edit serves every column: a column without a length has no limit, and a
    // column without a check kind asks for no check instead of keeping the previous one.
    SetColumnEdit(1, 1, 0);
    SetColumnEdit(2, 1, 0);
    window.Send(TLM_SETCOLUMNINPUT, 1, 0x04 | (8 << 8));
    // Columns alternate, so each start finds the checked edit as the other column left it. A
    // length of 0 is passed as -1, no limit, and a missing kind becomes 1 while the other bits
    // stay: 0x20 turns into 0x21.
    struct Case {
        unsigned column;
        LParam input;
        std::pair<unsigned, int> given;
    } cases[] = {
        {1, 0x04 | (8 << 8), {0x04u, 8}},
        {2, 0, {0x01u, -1}},
        {1, 0x24, {0x24u, -1}},
        {2, 0x20, {0x21u, -1}},
    };
    for (const Case& c : cases) {
        if (d->uEditItem)
            Command(TLE_CANCEL);
        window.Send(TLM_SETCOLUMNINPUT, c.column, c.input);
        // Cleared after the setting is sent, so what is compared comes from the start of the edit,
        // exactly one call with both values.
        window.editChecks.clear();
        Caret(first, c.column);
        ASSERT_EQ(1, Start(c.column, TLS_ENTER));
        EXPECT_EQ((std::vector<std::pair<unsigned, int>>{c.given}), window.editChecks) << c.column << " " << c.input;
    }
}

} // namespace
} // namespace treelisttest
