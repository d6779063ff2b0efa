// Painting on the recording DC: one small tree per rule.
#include "TreeListTreeFixture.h"

#include "_Spolecny/Dialogs/TreeList/TreeListPaint.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace treelisttest {
namespace {

// The red byte is the lowest one, as in a Windows COLORREF, so Rgb(0, 0, 200) is 0xC80000 and not
// 0x0000C8.
constexpr Colour Rgb(int r, int g, int b) { return static_cast<Colour>(r | (g << 8) | (b << 16)); }

// Takes the bytes from the lowest up, so the text reads red, green, blue: Rgb(0, 0, 200) gives
// "#0000C8". The expected calls are compared as whole strings, so this form has to match the one
// the recording DC writes.
std::wstring ColourHex(Colour c)
{
    // Seven characters and the terminator are needed; the masks keep each part to two digits.
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buffer;
}

// Fixture that paints the control into a recorder and compares the calls as text. Two records
// matter: dc keeps the plain drawing calls, while window.drawings keeps themed parts, images and
// inversions. Many tests set the control's fields through d directly, so they must set each field
// that belongs together, such as a selected state and uSelectedCount.
class TreeListPaint : public TreeListTreeTest {
protected:
    // The system colours are in place before the base SetUp runs, and the slot colours are sent
    // after it. The four system colours differ from each other and from the slots, so a wrong
    // source shows up in the recorded call.
    void SetUp() override
    {
        window.sysColours[COLOR_HIGHLIGHT] = Rgb(0, 0, 200);
        window.sysColours[COLOR_HIGHLIGHTTEXT] = Rgb(255, 255, 255);
        window.sysColours[COLOR_BTNFACE] = Rgb(190, 190, 190);
        window.sysColours[COLOR_BTNSHADOW] = Rgb(128, 128, 128);
        TreeListTreeTest::SetUp();
        // Each slot gets a colour of its own, so a recorded fill tells which slot it came from.
        for (unsigned slot = 0; slot < TLC_COUNT; ++slot)
            window.Send(TVM_SETBKCOLOR, slot, static_cast<LParam>(SlotColour(slot)));
    }

    // Slot 3, for example, is Rgb(103, 13, 50), or "#670D32". Blue stays 50, which none of the
    // system colours set above has. The red part stays within its byte up to slot 155.
    static Colour SlotColour(unsigned slot) { return Rgb(100 + static_cast<int>(slot), 10 + static_cast<int>(slot), 50); }
    static std::wstring Slot(unsigned slot) { return ColourHex(SlotColour(slot)); }

    // Paints the whole client area through WM_PAINT with a DC.
    std::vector<std::wstring> Paint()
    {
        // Both records are emptied first, so the checks after a paint see that paint alone, and a
        // loop over cases can't pass on the calls of an earlier case.
        dc.clear();
        window.drawings.clear();
        // The pointer is turned into ui::DC* before it becomes an integer, because the integer
        // must hold the address of the base part; the address of the whole recorder could differ
        // from it.
        window.Send(WM_PAINT, reinterpret_cast<WParam>(static_cast<ui::DC*>(&dc)), 0);
        return dc.calls();
    }
    // Reads the record of the last Paint(), so it has to be called after it.
    std::vector<std::wstring> Texts() const { return dc.callsOf(L"textOut"); }
    // The texts drawn, in order.
    std::vector<std::wstring> Shown() const
    {
        std::vector<std::wstring> shown;
        // Takes what lies between the first and the last quote: the call textOut 23,2 "Alfa"
        // #FFFFFF gives Alfa. Searching from the end keeps a quote inside the text.
        for (const auto& call : Texts())
            shown.push_back(call.substr(call.find(L'"') + 1, call.rfind(L'"') - call.find(L'"') - 1));
        return shown;
    }
    // The right and bottom edges are exclusive: a row of 20 pixels at the top is 0 to 20, and the
    // next one begins at 20. The caller passes edges, not a width and height.
    static std::wstring FillCall(int l, int t, int r, int b, Colour c)
    {
        return L"fillRect " + std::to_wstring(l) + L"," + std::to_wstring(t) + L"," + std::to_wstring(r) + L"," +
               std::to_wstring(b) + L" " + ColourHex(c);
    }
    // A line drawn from one point to the other.
    bool HasLine(int x0, int y0, int x1, int y1) const
    {
        const auto& calls = dc.calls();
        const std::wstring from = L"moveTo " + std::to_wstring(x0) + L"," + std::to_wstring(y0);
        const std::wstring to = L"lineTo " + std::to_wstring(x1) + L"," + std::to_wstring(y1);
        // Written as i + 1 < size so that an empty record ends the loop at once; size - 1 would
        // wrap round to a huge unsigned number.
        for (std::size_t i = 0; i + 1 < calls.size(); ++i)
            if (calls[i] == from && calls[i + 1] == to)
                return true;
        return false;
    }
    // Turns the record into narrow text for failure messages, one call a line. Characters outside
    // ASCII become '?', so the Czech letters are lost here, but the comparisons use the wide
    // originals.
    std::string Calls() const
    {
        std::string out;
        for (const auto& c : dc.calls()) {
            for (wchar_t ch : c)
                out += ch < 128 ? static_cast<char>(ch) : '?';
            out += '\n';
        }
        return out;
    }
    // Compares the whole call, colour included; HasPrefix is for checks where the end of the call
    // doesn't matter.
    bool Has(const std::wstring& call) const
    {
        // begin and end come from separate calls, which works because calls() hands out the same
        // container each time.
        return std::find(dc.calls().begin(), dc.calls().end(), call) != dc.calls().end();
    }
    bool HasPrefix(const std::wstring& prefix) const { return !dc.callsOf(prefix).empty(); }
    // Writes the text of one cell through the message, which also brings the cell into being, so
    // that TreeListFindCell can return it afterwards.
    void SetCell(unsigned h, unsigned column, const wchar_t* text)
    {
        TvItem item;
        item.mask = TVIF_TEXT | TLIF_SUBITEM;
        item.hItem = h;
        // With TLIF_SUBITEM in the mask, cChildren carries the column number instead of a child
        // count.
        item.cChildren = static_cast<int>(column);
        item.pszText = const_cast<wchar_t*>(text);
        window.Send(TVM_SETITEMW, 0, &item);
    }
    // Three columns; rows of 20 pixels under no header, as in the other tests.
    void Columns(int w0, int w1, int w2)
    {
        InsertColumn(0, Column(LVCF_WIDTH, w0, L"Název"));
        InsertColumn(1, Column(LVCF_WIDTH, w1, L"Hodnota"));
        InsertColumn(2, Column(LVCF_WIDTH, w2, L"Jednotka"));
        // The client area is 300 by 200. Cells begin one pixel before the sum of the widths to
        // their left: with widths 100, 80 and 60, column 1 is painted from 99, column 2 from 179,
        // and the columns end at 239. The expected coordinates below rest on this.
        Layout(300, 200, 20, 0);
    }

    ui::RecordingDC dc;
};

// ---------------------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------------------
TEST_F(TreeListPaint, FrozenRowsComeFirstAndALineSeparatesThemOnceScrolled)
{
    // Twice as many rows as fit: 200 pixels hold ten rows of 20, so each case expects ten texts.
    for (int i = 0; i < 20; ++i)
        Add(0, (L"R" + std::to_wstring(i)).c_str());
    // The frozen rows take the pixels 0 to 40, and the line fills the single pixel row 38.
    d->uFrozenRows = 2;
    const std::wstring line = FillCall(0, 38, 300, 39, SlotColour(TLC_FROZENLINE));
    struct Case {
        const char* name;
        // Scrolling moves just the rows after the frozen ones: with uTopRow 10 and two frozen
        // rows, R0 and R1 are followed by row 10 + 2 = R12, and R2 to R11 are skipped.
        unsigned topRow;
        // A non-zero value asks for the line even when nothing is scrolled.
        Dword always;
        std::vector<std::wstring> rows;
        bool line;
    } cases[] = {
        {"scrolled", 10, 0, {L"R0", L"R1", L"R12", L"R13", L"R14", L"R15", L"R16", L"R17", L"R18", L"R19"}, true},
        {"at the top", 0, 0, {L"R0", L"R1", L"R2", L"R3", L"R4", L"R5", L"R6", L"R7", L"R8", L"R9"}, false},
        {"at the top, line always", 0, 0x80000000u, {L"R0", L"R1", L"R2", L"R3", L"R4", L"R5", L"R6", L"R7", L"R8", L"R9"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->uTopRow = c.topRow;
        d->bFrozenLineAlways = c.always;
        Paint();
        EXPECT_EQ(c.rows, Shown());
        EXPECT_EQ(c.line, Has(line));
    }
}

// The cases pin down the precedence: a whole-row selection colour beats the item's own colour,
// which beats the plain background. Rows count from 0, so the first one is even. The indentation
// keeps the plain background unless TLX_ROWCOLORINDENT is set.
TEST_F(TreeListPaint, RowBackgroundsFollowParitySelectionOwnColoursAndTheDisabledLook)
{
    const unsigned r0 = Add(0, L"R0");
    const unsigned r1 = Add(0, L"R1");
    const Colour own = Rgb(250, 240, 200);
    struct Case {
        const char* name;
        Dword exStyle;
        // Counted from 1, as is owned, so 2 means the second row, R1.
        unsigned selected;   // 0 none
        unsigned owned;      // item with its own background, 0 none
        bool enabled;
        Colour row0, row1;
        Colour indent1;      // indentation of row 1
    } cases[] = {
        {"plain", 0, 0, 0, true, SlotColour(TLC_BK), SlotColour(TLC_BK), SlotColour(TLC_BK)},
        {"alternating", TLX_ALTROWS, 0, 0, true, SlotColour(TLC_EVEN), SlotColour(TLC_ODD), SlotColour(TLC_BK)},
        {"alternating under the indentation", TLX_ALTROWS | TLX_ROWCOLORINDENT, 0, 0, true, SlotColour(TLC_EVEN),
         SlotColour(TLC_ODD), SlotColour(TLC_ODD)},
        {"whole selected row, own colour ignored", TLX_FULLROWCOLOR, 2, 2, true, SlotColour(TLC_BK), SlotColour(TLC_SELROW),
         SlotColour(TLC_BK)},
        {"whole selected even row, alternating", TLX_FULLROWCOLOR | TLX_ALTROWS, 1, 1, true, SlotColour(TLC_SELROWEVEN),
         SlotColour(TLC_ODD), SlotColour(TLC_BK)},
        {"own colour", 0, 0, 2, true, SlotColour(TLC_BK), own, SlotColour(TLC_BK)},
        {"grey while disabled", TLX_GRAYDISABLED, 0, 0, false, SlotColour(TLC_DISABLED), SlotColour(TLC_DISABLED),
         SlotColour(TLC_BK)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned items[] = {r0, r1};
        for (unsigned k = 0; k < 2; ++k) {
            TreeListItem* item = Item(items[k]);
            // The items live through all the cases, so the marks of the previous case are taken
            // off before this one sets its own.
            item->uState &= ~TVIS_SELECTED;
            item->bFlags &= ~TLF_OWNBACKCOLOUR;
            if (c.selected == k + 1)
                item->uState |= TVIS_SELECTED;
            if (c.owned == k + 1) {
                item->bFlags |= TLF_OWNBACKCOLOUR;
                item->crBack = own;
            }
        }
        d->dwExStyle = c.exStyle;
        d->bEnabled = c.enabled ? 1 : 0;
        Paint();
        // A root item's content begins at 19, after one step of indentation, and its background
        // runs to the right edge of the client area.
        EXPECT_TRUE(Has(FillCall(19, 0, 300, 20, c.row0))) << Calls();
        EXPECT_TRUE(Has(FillCall(19, 20, 300, 40, c.row1))) << Calls();
        // When the indentation takes the row colour, its fill ends one pixel above the bottom of
        // the row.
        const int indentBottom = (c.exStyle & TLX_ROWCOLORINDENT) ? 39 : 40;
        EXPECT_TRUE(Has(FillCall(0, 20, 19, indentBottom, c.indent1))) << Calls();
    }
}

TEST_F(TreeListPaint, ShadedColumnsTakeTheirSlotAndDarkenOwnColoursByAnEighth)
{
    Columns(100, 80, 60);
    const unsigned a = Add(0, L"Alfa");
    const unsigned b = Add(0, L"Beta");
    SetCell(a, 1, L"1");
    SetCell(b, 1, L"2");
    // Set by hand in two places: the flag on the column and the number on the control have to
    // agree.
    d->aColumns[1].bShaded = 1;
    d->uShadedColumns = 1;
    TreeListCell* cell = TreeListFindCell(d, b, 1);
    ASSERT_NE(nullptr, cell);
    cell->crBack = Rgb(200, 160, 80);
    cell->bFlags |= TLF_OWNBACKCOLOUR;
    Paint();
    EXPECT_TRUE(Has(FillCall(99, 0, 179, 20, SlotColour(TLC_SHADED)))) << Calls();
    // An eighth off each part: 200 - 25 = 175, 160 - 20 = 140, 80 - 10 = 70. The slot colour of
    // the shaded column is left aside here, because the cell's own colour comes first.
    EXPECT_TRUE(Has(FillCall(99, 20, 179, 40, Rgb(175, 140, 70)))) << Calls();
    EXPECT_TRUE(Has(FillCall(179, 0, 239, 20, SlotColour(TLC_BK)))) << "the next column is plain again";
    // Below the rows the shaded column goes on, one pixel wider.
    EXPECT_TRUE(Has(FillCall(99, 40, 180, 200, SlotColour(TLC_SHADED)))) << Calls();
    // The plain area begins at 180, where the wider shaded strip ends, so the two fills meet
    // without a gap.
    EXPECT_TRUE(Has(FillCall(180, 40, 300, 200, SlotColour(TLC_BK)))) << Calls();

    // Alternating rows use the shaded odd and even slots.
    d->dwExStyle = TLX_ALTROWS;
    Paint();
    // Row 0 counts as even, in the shaded column as well as in the plain one beside it.
    EXPECT_TRUE(Has(FillCall(99, 0, 179, 20, SlotColour(TLC_SHADEDEVEN)))) << Calls();
    EXPECT_TRUE(Has(FillCall(179, 0, 239, 20, SlotColour(TLC_EVEN)))) << Calls();
}

// ---------------------------------------------------------------------------------------
// Tree lines and buttons
// ---------------------------------------------------------------------------------------
TEST_F(TreeListPaint, TreeLinesRunWhereAnAncestorHasAFollowingSibling)
{
    // The steps are 19 pixels apart, so the lines of levels 0, 1 and 2 lie at x = 7, 26 and 45. A
    // line starts one pixel below the top of its row, and ends at the row's bottom when it goes on
    // or at its centre when it stops: for row 2 that is 41 to 60 or 41 to 50.
    const unsigned a = Add(0, L"A");
    const unsigned b = Add(a, L"B");
    Add(b, L"D");
    Add(a, L"C");
    Add(0, L"E");
    Expand(a);
    Expand(b);
    // The rows are checked first, since the coordinates below depend on D being row 2 and C row 3,
    // although D was added before C.
    ASSERT_EQ((std::vector<std::wstring>{L"A", L"B", L"D", L"C", L"E"}), Rows());
    Paint();
    // D (row 2, level 2): B has the sibling C (step 1), A has the sibling E (step 0).
    EXPECT_TRUE(HasLine(26, 41, 26, 60)) << Calls();
    EXPECT_TRUE(HasLine(7, 41, 7, 60));
    // D's own step: no sibling, so its line stops at the centre, then goes right.
    EXPECT_TRUE(HasLine(45, 41, 45, 50));
    EXPECT_TRUE(HasLine(46, 50, 57, 50));
    // C (row 3, last child of A): A's line goes on for E, C's own line stops at the centre.
    EXPECT_TRUE(HasLine(7, 61, 7, 80));
    EXPECT_TRUE(HasLine(26, 61, 26, 70));
    // E, the last root: no line further down.
    EXPECT_TRUE(HasLine(7, 81, 7, 90));
    EXPECT_FALSE(HasLine(7, 81, 7, 100));
}

// A hidden sibling shows no row: no line leads down towards it.
TEST_F(TreeListPaint, TreeLinesEndWhereOnlyHiddenSiblingsFollow)
{
    // Sent as mask and value, so that just this style bit changes.
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_HIDDENROWS, TLX_HIDDENROWS);
    const unsigned a = Add(0, L"A");
    Add(a, L"B");
    const unsigned c = Add(a, L"C");
    const unsigned e = Add(0, L"E");
    Expand(a);
    for (unsigned h : {c, e}) {
        TvItem hide;
        hide.mask = TVIF_STATE;
        hide.state = TLIS_HIDDEN;
        // The state mask limits the change to the hidden bit; the other state bits of the item
        // stay as they are.
        hide.stateMask = TLIS_HIDDEN;
        hide.hItem = h;
        ASSERT_TRUE(window.Send(TVM_SETITEMW, 0, &hide));
    }
    // Makes sure the hidden items have left the rows, so that a missing line can't come from a
    // different row order.
    ASSERT_EQ((std::vector<std::wstring>{L"A", L"B"}), Rows());
    Paint();
    // A (row 0): its own line stops at the centre, E being hidden.
    EXPECT_TRUE(HasLine(7, 1, 7, 10)) << Calls();
    // Both the short and the long form are checked, because a long line would be a call of its own
    // and wouldn't upset the check for the short one.
    EXPECT_FALSE(HasLine(7, 1, 7, 20));
    // B (row 1): no line of A's step, and B's own line stops at the centre, C being hidden.
    EXPECT_FALSE(HasLine(7, 21, 7, 40));
    EXPECT_TRUE(HasLine(26, 21, 26, 30));
    EXPECT_FALSE(HasLine(26, 21, 26, 40));
}

TEST_F(TreeListPaint, ExpandButtonsAreClassicSquaresOrThemedGlyphs)
{
    const unsigned a = Add(0, L"Otevřená");
    Add(a, L"dítě");
    const unsigned f = Add(0, L"Zavřená");
    Add(f, L"dítě");
    Expand(a);
    // The size is read from the control instead of written down, so the test holds for other
    // button sizes. It must be above 0, or the rectangles worked out from it would collapse.
    const int half = d->bButtonHalf;
    ASSERT_GT(half, 0);
    Paint();
    // Row 0 (expanded): frame, interior and the minus bar inside the frame; no vertical bar.
    EXPECT_TRUE(Has(FillCall(7 - half, 10 - half, 7 + half + 1, 10 + half + 1, SlotColour(TLC_BUTTONFRAME)))) << Calls();
    EXPECT_TRUE(Has(FillCall(8 - half, 11 - half, 7 + half, 10 + half, SlotColour(TLC_BUTTONBK))));
    EXPECT_TRUE(Has(FillCall(9 - half, 10, 6 + half, 11, SlotColour(TLC_BUTTONSIGN))));
    EXPECT_FALSE(Has(FillCall(7, 12 - half, 8, 9 + half, SlotColour(TLC_BUTTONSIGN))));
    // Row 2 (collapsed): the plus has the vertical bar too.
    EXPECT_TRUE(Has(FillCall(7, 52 - half, 8, 49 + half, SlotColour(TLC_BUTTONSIGN)))) << Calls();
    // The classic button is made of plain fills on the DC, so nothing may have gone to the theme.
    EXPECT_TRUE(window.drawings.empty());

    d->bUseTheme = 1;
    // The handle is just a number that comes back in the record, written in hexadecimal as 500.
    d->hThemeTree = 0x500;
    Paint();
    // Part 2 is the tree view's glyph, with state 1 for closed and state 2 for opened.
    const std::string opened = "theme 500 part 2 state 2 " + std::to_string(7 - half) + "," + std::to_string(10 - half);
    const std::string closed = "theme 500 part 2 state 1 " + std::to_string(7 - half) + "," + std::to_string(50 - half);
    ASSERT_EQ(2u, window.drawings.size());
    // Position 0 means that the record begins with the text; the right and bottom edges that
    // follow are left open.
    EXPECT_EQ(0u, window.drawings[0].find(opened)) << window.drawings[0];
    EXPECT_EQ(0u, window.drawings[1].find(closed)) << window.drawings[1];
    EXPECT_FALSE(Has(FillCall(7, 52 - half, 8, 49 + half, SlotColour(TLC_BUTTONSIGN))));
}

// An item inserted with no children (cChildren 0) shows no expand button when children come,
// as its button would not expand it; the automatic one gets its button with its first child.
TEST_F(TreeListPaint, AnItemInsertedWithoutChildrenShowsNoButtonWhenChildrenCome)
{
    TvInsert request;
    request.hParent = TVI_ROOT;
    request.hInsertAfter = TVI_LAST;
    // TVIF_CHILDREN makes the 0 in cChildren count as an answer; without that bit the field would
    // be ignored.
    request.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    request.item.pszText = const_cast<wchar_t*>(L"Bez tlačítka");
    request.item.cChildren = 0;
    const auto none = static_cast<unsigned>(window.Send(TVM_INSERTITEMW, 0, &request));
    ASSERT_NE(0u, none);
    Add(none, L"dítě");
    const unsigned automatic = Add(0, L"S tlačítkem");
    Add(automatic, L"dítě");
    const int half = d->bButtonHalf;
    // Neither item is expanded, so their children show no rows and the second root is row 1, with
    // its centre at y = 30.
    Paint();
    // Row 0 has no button frame, row 1 (the automatic item) has one.
    EXPECT_FALSE(Has(FillCall(7 - half, 10 - half, 7 + half + 1, 10 + half + 1, SlotColour(TLC_BUTTONFRAME)))) << Calls();
    EXPECT_TRUE(Has(FillCall(7 - half, 30 - half, 7 + half + 1, 30 + half + 1, SlotColour(TLC_BUTTONFRAME)))) << Calls();
}

// ---------------------------------------------------------------------------------------
// Check boxes and images
// ---------------------------------------------------------------------------------------
TEST_F(TreeListPaint, ThemedCheckBoxesShowTheirStateHotAndPressed)
{
    const unsigned h = Add(0, L"Síť");
    d->hStateImages = 1;
    d->iStateImageCx = d->iStateImageCy = 16;
    d->hThemeButton = 0x501;
    struct Case {
        const char* name;
        // Counted from 1 by default: 1 is unchecked and 2 checked. With TLX_CHECKZERO the same
        // pair is 0 and 1, so index 2 falls outside it.
        unsigned index;
        Dword exStyle;
        bool hot, pressed;
        int state;  // 0 = nothing drawn
    } cases[] = {
        {"index 0 is no box", 0, 0, false, false, 0},
        {"unchecked", 1, 0, false, false, 1},
        {"checked", 2, 0, false, false, 5},
        {"hot unchecked", 1, 0, true, false, 2},
        {"pressed checked", 2, 0, true, true, 7},
        {"zero-based unchecked", 0, TLX_CHECKZERO, false, false, 1},
        {"zero-based checked", 1, TLX_CHECKZERO, false, false, 5},
        {"zero-based index 2 is no box", 2, TLX_CHECKZERO, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state image index sits in bits 12 to 15, so index 2 is stored as 0x2000; the other
        // state bits are kept.
        Item(h)->uState = (Item(h)->uState & ~TVIS_STATEIMAGEMASK) | (c.index << 12);
        d->dwExStyle = c.exStyle;
        d->uHotItem = c.hot ? h : 0;
        d->uHotColumn = 0;
        d->bHotPressed = c.pressed ? 1 : 0;
        Paint();
        if (c.state == 0) {
            EXPECT_TRUE(window.drawings.empty());
            // The line crosses the full 16 pixels reserved for the box, from 19 to 35.
            EXPECT_TRUE(HasLine(19, 10, 35, 10)) << "the tree line runs on through the empty box";
        } else {
            ASSERT_EQ(1u, window.drawings.size());
            // The box is 13 pixels square, inside the 16 pixels reserved for it.
            EXPECT_EQ("theme 501 part 3 state " + std::to_string(c.state) + " 20,3,33,16", window.drawings[0]);
        }
        // The text moves right by the image width, 21 + 16 = 37, whether a box was drawn or not.
        // The space after the 2 keeps a y such as 20 from matching.
        EXPECT_EQ(1u, dc.callsOf(L"textOut 37,2 ").size()) << "the text starts after the box";
    }
}

TEST_F(TreeListPaint, CheckBoxColumnsDrawTheirListWithPressedLookAndModuloEight)
{
    Columns(100, 80, 60);
    const unsigned h = Add(0, L"Řádek");
    // Creates the cell whose state is set below.
    SetCell(h, 1, L"");
    d->aColumns[1].bEditMode = 6;
    d->hCheckImages = 0x7777;
    d->iCheckImageCx = d->iCheckImageCy = 16;
    TreeListCell* cell = TreeListFindCell(d, h, 1);
    ASSERT_NE(nullptr, cell);
    struct Case {
        const char* name;
        // The images are 16 pixels high in a row of 20, so they sit (20 - 16) / 2 = 2 pixels down.
        // A pressed box takes the index plus one, 2 + 1 = 3, and flag 0x20 folds 10 to 10 % 8 = 2.
        unsigned index;
        std::uint8_t flags;
        bool pressed;
        std::string drawing;
    } cases[] = {
        {"checked", 2, 0, false, "image 7777 2 100,2"},
        {"pressed shows the next image", 2, 0, true, "image 7777 3 100,2"},
        {"index above 8 modulo 8 with flag 0x20", 10, 0x20, false, "image 7777 2 100,2"},
        {"index above 8 kept without the flag", 10, 0, false, "image 7777 10 100,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cell->uState = c.index << 12;
        d->aColumns[1].bEditFlags = c.flags;
        d->uPressedItem = c.pressed ? h : 0;
        d->uPressedColumn = c.pressed ? 1 : 0;
        Paint();
        ASSERT_EQ(1u, window.drawings.size());
        EXPECT_EQ(c.drawing, window.drawings[0]);
        // The paint leaves this mark on the cell, so it's a result that outlives the drawing.
        EXPECT_TRUE(cell->bFlags & TLF_DRAWIMAGE);
    }
}

TEST_F(TreeListPaint, ImagesComeFromTheirListWithExpandedOffsetOverlayAndCut)
{
    const unsigned h = Add(0, L"Trasa");
    // The child is needed for the offset cases: they test an expanded item that has children.
    Add(h, L"Úsek");
    // The two lists differ in handle and size, so the record tells which one was used. An image is
    // centred in its row, at (20 - 16) / 2 = 2 or (20 - 12) / 2 = 4, and the text follows 2 pixels
    // after it: 19 + 16 + 2 = 37 or 19 + 12 + 2 = 33.
    d->hNormalImages = 0x1111;
    d->iNormalImageCx = d->iNormalImageCy = 16;
    d->hSubImages = 0x2222;
    d->iSubImageCx = d->iSubImageCy = 12;
    d->iExpandedImageOffset = 1;
    struct Case {
        const char* name;
        // Values from 0x40000000 pick the second list with that amount taken off, so 0x40000005 is
        // its image 5. The value -2 means no image, and the text then starts at 21.
        int image;
        Dword state;
        Dword exStyle;
        std::string drawing;  // empty: none
        // 0 skips the check of the text position, as in the selected case.
        int textX;
    } cases[] = {
        {"plain", 3, 0, 0, "image 1111 3 19,2", 37},
        {"selected takes the selected image", 3, TVIS_SELECTED, 0, "image 1111 7 19,2", 0},
        {"expanded with children adds the offset", 3, TVIS_EXPANDED, TLX_EXPANDEDIMAGE, "image 1111 4 19,2", 37},
        {"bit 0x20000000 suppresses the offset", 3 | 0x20000000, TVIS_EXPANDED, TLX_EXPANDEDIMAGE, "image 1111 3 19,2", 37},
        {"cell images from 0x40000000", 0x40000005, 0, 0, "image 2222 5 19,4", 33},
        {"overlay and cut", 3, (2u << 8) | TVIS_CUT, 0, "image 1111 3 19,2 overlay 2 cut", 37},
        {"no image", -2, 0, 0, "", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeListItem* item = Item(h);
        item->iImage = c.image;
        // Set in each case, so that a 7 in the record shows the selected image was taken and a 3
        // that it wasn't.
        item->iSelectedImage = 7;
        item->uState = (item->uState & ~(TVIS_SELECTED | TVIS_EXPANDED | TVIS_CUT | TVIS_OVERLAYMASK)) | c.state;
        d->dwExStyle = c.exStyle;
        Paint();
        if (c.drawing.empty()) {
            EXPECT_TRUE(window.drawings.empty());
            EXPECT_FALSE(item->bFlags & TLF_DRAWIMAGE);
        } else {
            ASSERT_FALSE(window.drawings.empty());
            // Looks at the first drawing alone: the item is the top row, and an expanded one has
            // its child's row below it.
            EXPECT_EQ(c.drawing, window.drawings[0]);
            EXPECT_TRUE(item->bFlags & TLF_DRAWIMAGE);
        }
        if (c.textX) {
            EXPECT_EQ(1u, dc.callsOf(L"textOut " + std::to_wstring(c.textX) + L",2 ").size()) << Calls();
        }
    }
}

// ---------------------------------------------------------------------------------------
// Texts and selection
// ---------------------------------------------------------------------------------------
TEST_F(TreeListPaint, TextsWiderThanTheirCellEndInAnEllipsis)
{
    // Each character is 7 pixels wide in the recorder. Text starts 2 pixels into the cell, at 101,
    // so 11 characters take 77 pixels and still fit: "Kanalizace1" stays whole, and the 19
    // characters of the longer text become 8 and the three dots.
    Columns(100, 80, 24);
    const unsigned h = Add(0, L"Alfa");
    struct Case {
        const char* name;
        unsigned column;
        const wchar_t* text;
        std::wstring shown;
    } cases[] = {
        {"fits", 1, L"12,5", L"textOut 101,2 \"12,5\""},
        {"cut to the cell", 1, L"Přípojka kanalizace", L"textOut 101,2 \"Přípojka...\""},
        {"exactly fitting", 1, L"Kanalizace1", L"textOut 101,2 \"Kanalizace1\""},
        {"a cell narrower than the ellipsis and 3 pixels", 2, L"Dešťová", L"textOut 181,2 \"...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cells are reset, so that the text of the previous case can't match the expected
        // call.
        SetCell(h, 1, L"");
        SetCell(h, 2, L"");
        SetCell(h, c.column, c.text);
        Paint();
        const auto texts = dc.callsOf(c.shown);
        EXPECT_EQ(1u, texts.size()) << Calls();
    }
}

TEST_F(TreeListPaint, ASelectedCaretCellCutsItsTextBeforeTheSelectionEdge)
{
    Columns(100, 80, 60);
    const unsigned h = Add(0, L"Alfa");
    SetCell(h, 1, L"Přípojka kanalizace");
    d->dwExStyle = TLX_CELLSELECT;
    d->uFocusItem = h;
    d->uFocusColumn = 1;
    d->bFocus = 1;
    // The state is set on the item, while uFocusColumn decides which of its cells gets the caret's
    // look.
    Item(h)->uState |= TVIS_SELECTED;
    Paint();
    // Text from x + 4; cut to 179 - 103 - 21 - 2 = 53 pixels: 7 characters.
    EXPECT_EQ(1u, dc.callsOf(L"textOut 103,2 \"Přípojk...\" #FFFFFF").size()) << Calls();
    EXPECT_TRUE(Has(L"rectangle 101,0,179,20")) << "the highlight reaches 2 pixels past the cut text";
    // Column 0 of the caret item is drawn unselected while the caret is in column 1.
    EXPECT_EQ(1u, dc.callsOf(L"textOut 21,2 \"Alfa\"").size()) << Calls();
}

// In a multiple selection only the caret cell has the caret's look (highlight and dotted
// border); the other selected rows show their selection in column 0, their cells stay plain.
TEST_F(TreeListPaint, OnlyTheCaretCellOfAMultipleSelectionIsHighlighted)
{
    Columns(100, 80, 60);
    const unsigned a = Add(0, L"Alfa");
    const unsigned b = Add(0, L"Beta");
    SetCell(a, 1, L"1.50");
    SetCell(b, 1, L"2.00");
    d->dwExStyle = TLX_CELLSELECT | TLX_MULTISELECT;
    Item(a)->uState |= TVIS_SELECTED;
    Item(b)->uState |= TVIS_SELECTED;
    // The states were set directly, so the count is brought in line by hand.
    d->uSelectedCount = 2;
    d->uFocusItem = b;
    d->uFocusColumn = 1;
    struct Case {
        const char* name;
        bool focus;
        // The caret cell keeps its shifted position, 103, without the focus, but its text falls
        // back to the normal text colour.
        std::wstring caretText;
    } cases[] = {{"focused", true, L"textOut 103,22 \"2.00\" #FFFFFF"},
                 {"unfocused", false, L"textOut 103,22 \"2.00\" " + Slot(TLC_TEXT)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->bFocus = c.focus ? 1 : 0;
        Paint();
        EXPECT_TRUE(Has(c.caretText)) << Calls();
        EXPECT_EQ(1u, dc.callsOf(L"textOut 103,2 \"1.50\" " + Slot(TLC_TEXT)).size())
            << "the other row's cell is drawn plain\n" << Calls();
        // The open end catches a highlight of any width in the first row's cell.
        EXPECT_FALSE(HasPrefix(L"rectangle 101,0,")) << Calls();
        EXPECT_FALSE(HasPrefix(L"fillRect 101,0,")) << Calls();
    }
}

TEST_F(TreeListPaint, SelectionRectanglesFollowFocusCaretAndStyle)
{
    const unsigned h = Add(0, L"Alfa");
    const unsigned other = Add(0, L"Beta");
    // The rectangle goes 2 pixels past the text on both sides: four characters from 23 end at 23 +
    // 28 = 51, which gives 21 to 53.
    const std::wstring sel = L"21,0,53,20";
    struct Case {
        const char* name;
        bool focus;
        bool caret;
        Dword state;
        Dword exStyle;
        bool hot;
        // The calls that must be there; others are allowed. #0000C8 is the highlight colour from
        // SetUp and #BEBEBE the button face, 190 being 0xBE. The hot text is underlined across its
        // own width, 22 to 50.
        std::vector<std::wstring> expected;
        std::wstring text;
    } cases[] = {
        {"caret of a focused control", true, true, TVIS_SELECTED, 0, false,
         {L"brush #0000C8", L"rectangle " + sel}, L"textOut 23,2 \"Alfa\" #FFFFFF"},
        {"selected in a focused control", true, false, TVIS_SELECTED, 0, false, {L"fillRect " + sel + L" #0000C8"},
         L"textOut 23,2 \"Alfa\" #FFFFFF"},
        {"drop highlighted", false, false, TVIS_DROPHILITED, 0, false, {L"fillRect " + sel + L" #0000C8"},
         L"textOut 23,2 \"Alfa\" #FFFFFF"},
        {"selected, unfocused", false, true, TVIS_SELECTED, 0, false, {L"fillRect " + sel + L" #BEBEBE"},
         L"textOut 23,2 \"Alfa\" " + Slot(TLC_TEXT)},
        {"selected, unfocused, alternating", false, true, TVIS_SELECTED, TLX_ALTROWS, false,
         {L"fillRect " + sel + L" " + Slot(TLC_UNFOCUSED)}, L"textOut 23,2 \"Alfa\" " + Slot(TLC_TEXT)},
        {"selected, unfocused, whole rows", false, true, TVIS_SELECTED, TLX_FULLROWCOLOR, false,
         {L"brush none", L"rectangle 20,0,52,20"}, L"textOut 22,2 \"Alfa\" " + Slot(TLC_TEXT)},
        {"hot, not selected", true, false, 0, 0, true, {L"fillRect 22,16,50,17 " + Slot(TLC_HOTTEXT)},
         L"textOut 22,2 \"Alfa\" " + Slot(TLC_HOTTEXT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeListItem* item = Item(h);
        item->uState = (item->uState & ~(TVIS_SELECTED | TVIS_DROPHILITED)) | c.state;
        // The operators work on int, so the result is cast back to the byte the field holds.
        item->bFlags = static_cast<std::uint8_t>(c.hot ? (item->bFlags | TLF_HIGHLIGHT) : (item->bFlags & ~TLF_HIGHLIGHT));
        d->bFocus = c.focus ? 1 : 0;
        // When the item isn't the caret, the caret goes to the other row, so the control still has
        // one.
        d->uFocusItem = c.caret ? h : other;
        d->uFocusColumn = 0;
        d->dwExStyle = c.exStyle;
        Paint();
        for (const std::wstring& call : c.expected)
            EXPECT_TRUE(Has(call)) << std::string(call.begin(), call.end()) << "\n" << Calls();
        EXPECT_TRUE(Has(c.text)) << Calls();
    }
}

// ---------------------------------------------------------------------------------------
// Grid, drop mark, width and clipping
// ---------------------------------------------------------------------------------------
TEST_F(TreeListPaint, GridLinesSeparateCellsAndRowsAndMeetDeeperRows)
{
    Columns(100, 80, 60);
    const unsigned a = Add(0, L"A");
    Add(a, L"B");
    const unsigned c = Add(0, L"C");
    SetCell(c, 1, L"x");
    Expand(a);
    d->dwExStyle = TLX_GRIDLINES;
    Paint();
    // Row 0: the line at the content start, the bottom line, the cells' left lines.
    EXPECT_TRUE(Has(FillCall(19, 0, 20, 19, SlotColour(TLC_GRID)))) << Calls();
    EXPECT_TRUE(Has(FillCall(19, 19, 99, 20, SlotColour(TLC_GRID))));
    EXPECT_TRUE(Has(FillCall(99, 0, 100, 20, SlotColour(TLC_GRID))));
    EXPECT_TRUE(Has(FillCall(99, 19, 179, 20, SlotColour(TLC_GRID))));
    // Row 2 (C) starts further left than row 1 (B): the line above reaches back to it.
    EXPECT_TRUE(Has(FillCall(19, 39, 38, 40, SlotColour(TLC_GRID)))) << Calls();
    // The cell's content starts one pixel further right; the text is centred in the row
    // without its grid line.
    EXPECT_EQ(1u, dc.callsOf(L"textOut 102,41 \"x\"").size()) << Calls();
}

TEST_F(TreeListPaint, TheDropMarkInvertsAcrossItsRowOrAfterTheLastRow)
{
    Columns(100, 80, 60);
    Add(0, L"A");
    const unsigned b = Add(0, L"B");
    SetCell(b, 1, L"1");
    d->iDropHeight = 2;
    // The mark starts 18 pixels below the top of its row and is 2 high: for row 1 that is 20 + 18
    // = 38 to 40.
    d->iDropOffset = 18;
    d->uDropItem = b;
    Paint();
    // On a row the mark is inverted cell by cell, and each piece ends one pixel past the start of
    // the next. The whole list is compared, so an extra inversion fails too.
    EXPECT_EQ((std::vector<std::string>{"invert 0,38,100,40", "invert 99,38,180,40", "invert 179,38,240,40"}),
              window.drawings);

    // This is the 32-bit value of TVI_LAST instead of an item. The mark then goes below the two
    // rows, at 40 + 18 = 58, in one piece.
    d->uDropItem = 0xFFFF0002u;
    Paint();
    EXPECT_EQ((std::vector<std::string>{"invert 0,58,239,60"}), window.drawings) << "from the content origin over all columns";
}

TEST_F(TreeListPaint, WithoutColumnsTheTreeWidthSetsTheScrollRange)
{
    Add(0, L"Alfa");
    Add(0, L"Velmi dlouhý název sítě");
    // Adding the items may have logged scroll calls, so the count starts from here.
    window.log.clear();
    Paint();
    // The widest text: starts at 21, 23 characters of 7 pixels, plus 5.
    EXPECT_EQ(21 + 23 * 7 + 5, d->iTreeWidth);
    // The range is inclusive, so its maximum is one less than the width: 187 gives 186.
    EXPECT_EQ(d->iTreeWidth - 1, d->iLastHScrollMax);
    EXPECT_EQ(1, std::count_if(window.log.begin(), window.log.end(),
                               [](const std::string& line) { return line.rfind("SetScrollRange 0", 0) == 0; }));
    Paint();
    // The log wasn't cleared in between, so the count staying at 1 shows that the second paint
    // added no call.
    EXPECT_EQ(1, std::count_if(window.log.begin(), window.log.end(),
                               [](const std::string& line) { return line.rfind("SetScrollRange 0", 0) == 0; }))
        << "an unchanged width leaves the scroll bar alone";
}

// Without columns a paint of some rows measures only those: it can widen the tree, not narrow
// it to them (a long text would be out of the scroll range until the next full paint). A full
// paint measures every row again.
TEST_F(TreeListPaint, APaintOfOneShortRowKeepsTheScrollRangeOfTheLongOne)
{
    Add(0, L"Alfa");
    const unsigned longer = Add(0, L"Velmi dlouhý název sítě");
    Paint();
    const int whole = 21 + 23 * 7 + 5;
    ASSERT_EQ(whole, d->iTreeWidth);
    window.paintUpdate = Rect{0, 0, 300, 20};  // the row of "Alfa"
    // With no DC in wParam the control takes the BeginPaint way and gets the rectangle set above,
    // while Paint() covers the whole area.
    window.Send(WM_PAINT, 0, 0);
    EXPECT_EQ(whole, d->iTreeWidth);
    EXPECT_EQ(whole - 1, d->iLastHScrollMax);
    window.Send(TVM_DELETEITEM, 0, static_cast<LParam>(longer));
    Paint();
    // With the long item gone, a full paint narrows the tree to the four characters of "Alfa": 21
    // + 28 + 5 = 54.
    EXPECT_EQ(21 + 4 * 7 + 5, d->iTreeWidth);
}

TEST_F(TreeListPaint, APaintOfTheWindowSystemIsClippedToItsUpdateRectangle)
{
    for (int i = 0; i < 5; ++i)
        Add(0, (L"R" + std::to_wstring(i)).c_str());
    // Cuts through two rows, R1 at 20 to 40 and R2 at 40 to 60, so both are drawn in full and the
    // clip trims them.
    window.paintUpdate = Rect{0, 25, 300, 45};
    window.log.clear();
    window.Send(WM_PAINT, 0, 0);
    // This way of painting draws on the window's own paint DC, so the fixture's dc and its helpers
    // see nothing of it.
    const auto& calls = window.paintDC.calls();
    std::vector<std::wstring> shown;
    for (const auto& call : calls)
        if (call.rfind(L"textOut", 0) == 0)
            shown.push_back(call.substr(call.find(L'"') + 1, call.rfind(L'"') - call.find(L'"') - 1));
    EXPECT_EQ((std::vector<std::wstring>{L"R1", L"R2"}), shown);
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), L"clip 0,25,300,45"));
    // BeginPaint and EndPaint must enclose everything else the window logs during the paint.
    EXPECT_EQ("BeginPaint", window.log.front());
    EXPECT_EQ("EndPaint", window.log.back());
}

TEST_F(TreeListPaint, AnItemDeletedWhileItsTextIsAskedForEndsTheRows)
{
    TvInsert request;
    request.hParent = TVI_ROOT;
    request.hInsertAfter = TVI_LAST;
    request.item.mask = TVIF_TEXT;
    // Makes the control ask its parent for the text with TVN_GETDISPINFOW each time it needs it,
    // which gives the handler below its chance to act in the middle of a paint.
    request.item.pszText = LPSTR_TEXTCALLBACKW;
    const unsigned h = static_cast<unsigned>(window.Send(TVM_INSERTITEMW, 0, &request));
    ASSERT_NE(0u, h);
    Add(0, L"Další");
    window.onNotify = [&](NmHdr& record) -> LResult {
        // Deletes the row that is being painted, from inside the control's own call. After this
        // the paint may not touch the item again.
        if (record.code == TVN_GETDISPINFOW)
            window.Send(TVM_DELETEITEM, 0, static_cast<LParam>(h));
        return 0;
    };
    Paint();
    // The second item isn't drawn either: the paint gives up on its rows once one has vanished,
    // and goes on to fill the background.
    EXPECT_TRUE(Texts().empty()) << Calls();
    EXPECT_TRUE(Has(FillCall(0, 0, 300, 200, SlotColour(TLC_BK)))) << "the empty area is still painted";
}

// A parent that renames the item (or the cell) while it answers for the image frees the text
// the control held: the row and the drag image show the new text, not the freed one.
TEST_F(TreeListPaint, ARenameWhileTheParentGivesTheImageShowsTheNewText)
{
    Columns(150, 120, 30);
    const unsigned h = Add(0, L"Stará stoka");
    auto rename = [&](const wchar_t* text) {
        TvItem item;
        item.mask = TVIF_TEXT;
        item.hItem = h;
        item.pszText = const_cast<wchar_t*>(text);
        window.Send(TVM_SETITEMW, 0, &item);
    };
    SetCell(h, 1, L"Starý řad");
    TvItem image;
    image.mask = TVIF_IMAGE;
    image.hItem = h;
    // -1 is the callback value for images, so the control asks the parent for the image while it
    // already has the text at hand.
    image.iImage = -1;
    window.Send(TVM_SETITEMW, 0, &image);
    // The same record is used again for the cell: the handle and the callback value stay, and
    // cChildren now names the column.
    image.mask = TVIF_IMAGE | TLIF_SUBITEM;
    image.cChildren = 1;
    window.Send(TVM_SETITEMW, 0, &image);
    // The parent renames what it is asked about, once.
    window.onNotify = [&](NmHdr& record) -> LResult {
        if (record.code != TVN_GETDISPINFOW)
            return 0;
        // The mask of the request tells whether the control asks for the cell or for the item
        // itself.
        const bool cell = (reinterpret_cast<NmTvDispInfo&>(record).item.mask & TLIF_SUBITEM) != 0;
        const TreeListCell* c = TreeListFindCell(d, h, 1);
        const wchar_t* now = cell ? (c ? c->pText : nullptr) : Item(h)->pText;
        // Renames only while the old text is still there, so repeated requests don't set the text
        // again and again.
        if (cell && now && std::wcscmp(now, L"Starý řad") == 0)
            SetCell(h, 1, L"Nový řad 2");
        else if (!cell && now && std::wcscmp(now, L"Stará stoka") == 0)
            rename(L"Nová stoka B");
        return 0;
    };
    // The owner's drawing reads the texts it is given, as a page's does (and leaves the
    // drawing to the control).
    static std::vector<std::wstring> owner;
    owner.clear();
    d->pfnUserCallback = [](void* record, void*, LParam) -> LResult {
        const auto* r = static_cast<const TlDrawRecord*>(record);
        std::wstring text;
        // Reads exactly uTextLength characters. The new texts are one character longer than the
        // old ones, 12 against 11 and 10 against 9, so a length kept from the old text would cut
        // the last character and fail.
        for (unsigned i = 0; r->pText && i < r->uTextLength; ++i)
            text.push_back(r->pText[i]);
        owner.push_back(text);
        return 0;
    };
    d->aColumns[0].bOwnerDraw = 1;
    d->aColumns[1].bOwnerDraw = 1;
    Paint();
    // The drag images below are made without the owner's drawing.
    d->pfnUserCallback = nullptr;
    EXPECT_EQ((std::vector<std::wstring>{L"Nová stoka B", L"Nový řad 2"}), owner);
    const std::vector<std::wstring> shown = Shown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"Nová stoka B"), shown.end()) << Calls();
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"Nový řad 2"), shown.end()) << Calls();

    // The drag image of the row and of the cell.
    rename(L"Stará stoka");
    SetCell(h, 1, L"Starý řad");
    for (unsigned column : {0u, 1u}) {
        ASSERT_NE(0, window.Send(TVM_CREATEDRAGIMAGE, column, static_cast<LParam>(h)));
        EXPECT_EQ(column ? L"Nový řad 2" : L"Nová stoka B", window.dragImages.back().text);
    }
}

TEST_F(TreeListPaint, TheOwnerDrawCallbackPaintsOrLeavesTheTextToTheControl)
{
    Columns(100, 80, 60);
    const unsigned h = Add(0, L"Alfa");
    SetCell(h, 1, L"12,5");
    // Both are static so that the lambda below can reach them without a capture, as a plain
    // function pointer requires.
    static LResult answer = 0;
    static std::vector<std::wstring> seen;
    d->pfnUserCallback = [](void* record, void*, LParam) -> LResult {
        const auto* r = static_cast<const TlDrawRecord*>(record);
        seen.push_back(std::wstring(r->pText ? r->pText : L"(none)") + L" " + std::to_wstring(r->bColumn));
        return answer;
    };
    d->aColumns[1].bOwnerDraw = 1;
    struct Case {
        // What the callback returns decides who paints: 0 leaves background and text to the
        // control, 2 leaves it the text alone, and 1 or -1 leave it neither.
        LResult answer;
        bool filled;
        bool text;
    } cases[] = {{0, true, true}, {1, false, false}, {-1, false, false}, {2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        answer = c.answer;
        seen.clear();
        Paint();
        // One entry means that the callback ran once in the paint and for column 1 alone, the one
        // marked bOwnerDraw.
        EXPECT_EQ((std::vector<std::wstring>{L"12,5 1"}), seen);
        EXPECT_EQ(c.filled, Has(FillCall(99, 0, 179, 20, SlotColour(TLC_BK))));
        EXPECT_EQ(c.text ? 1u : 0u, dc.callsOf(L"textOut 101,2 \"12,5\"").size());
    }
    d->pfnUserCallback = nullptr;
}

} // namespace
} // namespace treelisttest
