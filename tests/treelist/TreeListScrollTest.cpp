// Font metrics, row height, the scroll bars and the scroll input of the tree-list.
#include "HandlerRecorder.h"
#include "RawItems.h"
#include "TreeListWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace treelisttest;

namespace {

// Checks how the tree-list works out its row height, keeps both scroll bars in step and turns
// wheel and bar messages into a new position. The tests write sizes and counts straight into the
// control's data, call a function or send a message, and compare the fields or the window's log.
// Rows() sets only the count, with no items behind it.
class TreeListScroll : public TreeListWindowTest {
protected:
    void Rows(unsigned count)
    {
        Data()->uRowCount = count;
    }
    // The namespace has to be written out, because a plain Logged would find this member instead
    // of the free function.
    bool Logged(const std::string& line) const { return treelisttest::Logged(window, line); }
};

} // namespace

TEST_F(TreeListScroll, RowHeightFollowsImagesFontAndStyles)
{
    // The base of 17 is the image height 16 plus 1, which beats the font's 13 + 3 = 16.
    // Alternating rows and TVS_NONEVENHEIGHT each add one, grid lines add two.
    const struct {
        Dword exStyle;
        Dword style;
        int rowHeight;
    } cases[] = {
        {0, 0, 17},
        {TLX_ALTROWS, 0, 18},
        {TLX_GRIDLINES, 0, 19},
        {0, TVS_NONEVENHEIGHT, 18},
    };
    for (const auto& c : cases) {
        TreeListData* pData = Data();
        pData->iNormalImageCy = 16;
        pData->iFontHeight = 13;
        pData->dwExStyle = c.exStyle;
        pData->dwStyle = c.style;
        TreeListComputeRowHeight(pData, false);
        EXPECT_EQ(c.rowHeight, pData->iRowHeight) << std::hex << c.exStyle << " " << c.style;
    }
}

TEST_F(TreeListScroll, RowHeightTakesTheMinimumAndTheCheckBoxesAndStopsWhenFixed)
{
    TreeListData* pData = Data();
    pData->iFontHeight = 13;
    pData->hCheckImages = 1;
    pData->iCheckImageCy = 20;
    TreeListComputeRowHeight(pData, false);
    EXPECT_EQ(21, pData->iRowHeight);
    pData->bMinRowHeight = 30;
    TreeListComputeRowHeight(pData, false);
    EXPECT_EQ(30, pData->iRowHeight);
    // A fixed height is left alone, so the larger minimum of 40 has no effect.
    pData->bFixedRowHeight = 1;
    pData->bMinRowHeight = 40;
    TreeListComputeRowHeight(pData, true);
    EXPECT_EQ(30, pData->iRowHeight);
}

TEST_F(TreeListScroll, PageRowsCountAPartialRowAndFullRowsDoNot)
{
    TreeListData* pData = Data();
    pData->iClientHeight = 220;
    pData->iHeaderHeight = 20;
    pData->iFontHeight = 15;  // row height 18
    TreeListComputeRowHeight(pData, true);
    EXPECT_EQ(18, pData->iRowHeight);
    // 220 - 20 leaves 200 pixels for rows, and 200 / 18 is 11 rows with 2 pixels over. uPageRows
    // counts that strip as a twelfth row, uFullRows does not.
    EXPECT_EQ(12u, pData->uPageRows);
    EXPECT_EQ(11u, pData->uFullRows);
    EXPECT_EQ(200, pData->iRowAreaHeight);
}

TEST_F(TreeListScroll, ItemHeightIsEvenClampedAndAnswersThePrevious)
{
    // An odd 21 is rounded down to 20, but stays 21 with TLX_EDITARROWKEYS. Both 0 and 1 end at 1,
    // so rounding 1 to even does not give a zero height, and 300 is cut to 256.
    const struct {
        WParam asked;
        Dword exStyle;
        int stored;
    } cases[] = {{21, 0, 20}, {21, TLX_EDITARROWKEYS, 21}, {0, 0, 1}, {1, 0, 1}, {300, 0, 256}, {18, 0, 18}};
    for (const auto& c : cases) {
        Data()->dwExStyle = c.exStyle;
        const LResult previous = Data()->iRowHeight;
        EXPECT_EQ(previous, window.Send(TVM_SETITEMHEIGHT, c.asked)) << c.asked;
        EXPECT_EQ(c.stored, window.Send(TVM_GETITEMHEIGHT)) << c.asked;
        EXPECT_EQ(1, Data()->bFixedRowHeight);
    }
    Data()->dwExStyle = 0;
    window.Send(TVM_SETITEMHEIGHT, static_cast<WParam>(-1));
    EXPECT_EQ(0, Data()->bFixedRowHeight);
    EXPECT_EQ(19, Data()->iRowHeight) << "automatic again: font 16 + 3";
}

TEST_F(TreeListScroll, TheSameFontIsNotMeasuredAgainAndAnOwnBoldFontFollowsTheFont)
{
    TreeListData* pData = Data();
    EXPECT_EQ(100u, pData->hFont) << "the shared default font";
    window.ClearRecords();
    EXPECT_FALSE(TreeListMeasureFont(pData));
    // The log writes the handle in hexadecimal, so 64 is the default font, 100.
    EXPECT_FALSE(Logged("MeasureFont 64"));
    AddRawItem(pData, 1, 0, L"a");
    pData->ppItems[1]->iTextWidth = 33;
    window.fontHeight = 20;
    window.Send(WM_SETFONT, 0x55, 1);
    EXPECT_EQ(20, pData->iFontHeight);
    EXPECT_EQ(18, pData->iUnderlineOffset);
    EXPECT_EQ(0x55u + 1000, pData->hOwnBoldFont);
    EXPECT_EQ(pData->hOwnBoldFont, pData->hBoldFont);
    EXPECT_EQ(0, pData->ppItems[1]->iTextWidth) << "texts are measured again";
    EXPECT_EQ(21, pData->iEllipsisWidth);
    window.Send(WM_SETFONT, 0x66, 1);
    // Only the bold font that the control made for itself is deleted, when its base font is
    // replaced or the window ends. 0x55 and 0x66 belong to the caller and are not in the list.
    EXPECT_EQ((std::vector<FontHandle>{0x55 + 1000}), window.deletedFonts);
    window.Destroy();
    EXPECT_EQ((std::vector<FontHandle>{0x55 + 1000, 0x66 + 1000}), window.deletedFonts);
}

TEST_F(TreeListScroll, VerticalBarShowsRowsPagePositionAndPullsTheTopBack)
{
    TreeListData* pData = Data();
    pData->uFullRows = 10;
    Rows(40);
    pData->uTopRow = 5;
    window.ClearRecords();
    TreeListUpdateVScroll(pData, true);
    EXPECT_TRUE(Logged("SetScrollRange 1 0 40 10"));
    EXPECT_TRUE(Logged("SetScrollPos 1 5"));
    Rows(8);  // the top row lies beyond rows - page / 2
    TreeListUpdateVScroll(pData, true);
    EXPECT_EQ(0u, pData->uTopRow) << "page covers the range";
    Rows(30);
    // The limit is rows - page / 2, here 30 - 10 / 2 = 25, so a top row of 28 is pulled back to
    // 25.
    pData->uTopRow = 28;
    TreeListUpdateVScroll(pData, true);
    EXPECT_EQ(25u, pData->uTopRow);
}

TEST_F(TreeListScroll, TwoVerticalUpdatesWithin200MsShowTheSecondThroughTheDeferredForcedUpdate)
{
    TreeListData* pData = Data();
    pData->uFullRows = 10;
    Rows(40);
    window.autoTick = false;
    window.tick = 5000;
    TreeListUpdateVScroll(pData, false);
    window.posted.clear();
    Rows(41);
    window.tick = 5100;
    TreeListUpdateVScroll(pData, false);
    // Only 100 ms have passed since the update at 5000, so the second one is queued. The tick
    // keeps 5000, the time of the last update that was shown.
    ASSERT_EQ(1u, window.posted.size());
    EXPECT_EQ(TLOP_VSCROLLBAR, pData->pOpFirst->uType);
    EXPECT_EQ(5000u, pData->dwVScrollTick);
    // The clock still stands at 5100, so the queued update has to be forced; held to the 200 ms it
    // would be put off again.
    window.RunPosted();
    EXPECT_EQ(5100u, pData->dwVScrollTick);
    window.ClearRecords();
    TreeListUpdateVScroll(pData, false);
    EXPECT_TRUE(window.log.empty()) << "nothing changed since";
}

TEST_F(TreeListScroll, HorizontalBarFollowsTheContentWidth)
{
    TreeListData* pData = Data();
    pData->iClientWidth = 300;
    pData->iTreeWidth = 500;
    window.ClearRecords();
    TreeListUpdateHScroll(pData);
    EXPECT_TRUE(Logged("SetScrollRange 0 0 498 300"));
    EXPECT_EQ(1, pData->bHScrollNeeded);
    pData->iTreeWidth = 200;
    pData->iScrollX = 50;
    TreeListUpdateHScroll(pData);
    EXPECT_EQ(0, pData->iScrollX) << "everything fits";
    EXPECT_EQ(0, pData->bHScrollNeeded);
    window.Send(TVM_SETEXTENDEDSTYLE, 0, TLX_NOHSCROLL);
    pData->iTreeWidth = 900;
    window.ClearRecords();
    TreeListUpdateHScroll(pData);
    EXPECT_TRUE(Logged("SetScrollRange 0 0 0 300"));
}

TEST_F(TreeListScroll, WheelNotchesScrollTwoRowsTimesTheKeys)
{
    RecordingHandlers handlers;
    // The handlers now record their calls and answer 1, apart from the real wheel handler put back
    // below. The tests can so compare the row asked for without any scrolling.
    RecorderResult() = 1;
    TreeListHandlerTable().OnMouseWheel = &TreeListOnMouseWheel;
    TreeListData* pData = Data();
    pData->uFullRows = 10;
    Rows(100);
    // The first number in a call is the new top row in hexadecimal. A notch is 2 rows, so 20
    // becomes 22 (0x16); Shift makes it 6 rows, 26 (0x1a), and Ctrl 18 rows, 38 (0x26). Two
    // notches up from row 3 would give -1 and stop at 0. At the top nothing is called, but the
    // message still counts as handled.
    const struct {
        unsigned keys;
        int delta;
        unsigned from;
        std::string call;
        LResult result;
    } cases[] = {
        {0, -120, 20, "SetScrollY(0x16, 0x1000b)", 1},
        {MK_SHIFT, -120, 20, "SetScrollY(0x1a, 0x1000b)", 1},
        {MK_CONTROL, -120, 20, "SetScrollY(0x26, 0x1000b)", 1},
        {0, 120, 20, "SetScrollY(0x12, 0x1000b)", 1},
        {0, 120, 0, "", 1},          // already at the top
        {0, 240, 3, "SetScrollY(0x0, 0x1000b)", 1},
        {MK_RBUTTON, -120, 20, "", 0},
        {MK_LBUTTON, -120, 20, "", 0},  // no drag
    };
    for (const auto& c : cases) {
        RecordedCalls().clear();
        pData->uTopRow = c.from;
        // The delta is a signed high word. The cast turns -120 into 0xFF88; without it the sign
        // would spread into the bits above the low 32.
        const WParam wParam = (static_cast<WParam>(static_cast<std::uint16_t>(c.delta)) << 16) | c.keys;
        EXPECT_EQ(c.result, window.Send(WM_MOUSEWHEEL, wParam, 0)) << c.keys << " " << c.delta;
        EXPECT_EQ(c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}, handlers.Texts())
            << c.keys << " " << c.delta;
    }
    pData->uEditItem = 3;
    EXPECT_EQ(0, window.Send(WM_MOUSEWHEEL, 0xFF880000u, 0)) << "an open editor ignores the wheel";
}

// A touchpad or a fine wheel sends a notch in parts: what one message leaves over counts with
// the next, and a turn the other way starts afresh.
TEST_F(TreeListScroll, SmallWheelDeltasAddUpToRows)
{
    TreeListData* pData = Data();
    pData->uFullRows = 10;
    Rows(100);
    // A notch of 120 is 2 rows, so a row takes 60. For -90 twice, the first message moves 1 row
    // and leaves 30, then 30 + 90 moves 2 more, from 20 to 23. With -50 and 50 in turn, each
    // change of direction drops the rest and 60 is not reached.
    const struct {
        const char* name;
        unsigned keys;
        std::vector<int> deltas;
        unsigned top;
    } cases[] = {
        {"three of -40 make a notch", 0, {-40, -40, -40}, 22},
        {"three of 40 up", 0, {40, 40, 40}, 18},
        {"two of -30 make a row", 0, {-30, -30}, 21},
        {"the rest of one notch and a half", 0, {-90, -90}, 23},
        {"back and forth moves nothing", 0, {-50, 50, -50, 50}, 20},
        {"Shift times three", MK_SHIFT, {-40, -40, -40}, 26},
        {"Ctrl times nine", MK_CONTROL, {-40, -40, -40}, 38},
    };
    for (const auto& c : cases) {
        // The top row is reset for each case, but not the rest of a turn. The back and forth case
        // leaves 50 over, which the next case drops by turning the other way, so the order of the
        // cases matters.
        pData->uTopRow = 20;
        for (int delta : c.deltas) {
            const WParam wParam = (static_cast<WParam>(static_cast<std::uint16_t>(delta)) << 16) | c.keys;
            EXPECT_EQ(1, window.Send(WM_MOUSEWHEEL, wParam, 0)) << c.name;
        }
        EXPECT_EQ(c.top, pData->uTopRow) << c.name;
    }
}

TEST_F(TreeListScroll, ScrollBarRequestsMoveByLinesPagesAndTheThumb)
{
    RecordingHandlers handlers;
    RecorderResult() = 1;
    TreeListHandlerTable().OnScroll = &TreeListOnScroll;
    TreeListData* pData = Data();
    pData->uFullRows = 10;
    pData->iClientWidth = 300;
    Rows(40000);
    window.trackPos = 50000;
    // From row 100 a line leads to 101 (0x65) and a page up to 91 (0x5b), a page being the 10 full
    // rows less one. The thumb takes 50000 from the window, not 123 from the message, and stops at
    // 39991 (0x9c37), which is 40000 - 10 + 1. TL_SB_SETPOS carries its row above the low four
    // bits, here 250 (0xfa).
    const struct {
        int bar;
        WParam wParam;
        std::string call;
    } cases[] = {
        {SB_VERT, SB_LINEDOWN, "SetScrollY(0x65, 0x10001)"},
        {SB_VERT, SB_PAGEUP, "SetScrollY(0x5b, 0x10002)"},
        {SB_VERT, SB_THUMBTRACK | (123u << 16), "SetScrollY(0x9c37, 0x10005)"},  // 32-bit track position, clamped
        {SB_VERT, (250u << 4) | TL_SB_SETPOS, "SetScrollY(0xfa, 0x10fac)"},
        {SB_HORZ, SB_LINEDOWN, "SetScrollX(16, 0x10001)"},
    };
    pData->iTreeWidth = 1000;
    for (const auto& c : cases) {
        RecordedCalls().clear();
        pData->uTopRow = 100;
        window.Send(c.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, c.wParam, 0);
        EXPECT_EQ(std::vector<std::string>{c.call}, handlers.Texts()) << c.wParam;
    }
    RecordedCalls().clear();
    pData->uEditItem = 2;
    window.Send(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_TRUE(handlers.Texts().empty()) << "ignored while an edit is open";
}

TEST_F(TreeListScroll, ShowingTheWindowEmptiesAndUpdatesBothBars)
{
    window.ClearRecords();
    window.Send(WM_SHOWWINDOW, 1);
    EXPECT_TRUE(Logged("SetScrollRange 1 0 0 0"));
    EXPECT_TRUE(Logged("SetScrollRange 0 0 0 0"));
    EXPECT_EQ(0u, Data()->uLastVScrollMax) << "updated after being invalidated";
}

TEST_F(TreeListScroll, RedrawOffAndOnRedrawsOnce)
{
    window.Send(WM_SETREDRAW, 0);
    EXPECT_EQ(1, Data()->bNoRedraw);
    window.ClearRecords();
    window.Send(WM_SETREDRAW, 1);
    EXPECT_EQ(0, Data()->bNoRedraw);
    EXPECT_TRUE(Logged("Invalidate all"));
    // The redraw comes after the default processing has switched drawing on again: before it,
    // a window that draws nothing while switched off would drop it.
    const auto at = [&](const std::string& entry) {
        return std::find(window.log.begin(), window.log.end(), entry) - window.log.begin();
    };
    // The b is WM_SETREDRAW in hexadecimal. For a missing entry at() gives the size of the log, so
    // this order means something only because the invalidation was found above.
    EXPECT_LT(at("DefaultProc b"), at("Invalidate all"));
    window.ClearRecords();
    window.Send(WM_SETREDRAW, 1);
    EXPECT_FALSE(Logged("Invalidate all"));
}

TEST_F(TreeListScroll, ATallerFontMakesTallerRows)
{
    EXPECT_EQ(19, Data()->iRowHeight);  // font 16 + 3
    window.fontHeight = 24;
    window.Send(WM_SETFONT, 0x55, 1);
    EXPECT_EQ(27, Data()->iRowHeight);
    // This fixes the height; otherwise the font of 30 would give 33.
    window.Send(TVM_SETITEMHEIGHT, 20);
    window.fontHeight = 30;
    window.Send(WM_SETFONT, 0x56, 1);
    EXPECT_EQ(20, Data()->iRowHeight) << "a height set by the owner stays";
}

TEST_F(TreeListScroll, SwitchingAlternatingRowsRecomputesTheRowHeight)
{
    Data()->iNormalImageCy = 16;
    window.fontHeight = 13;
    window.Send(WM_SETFONT, 0x55, 1);
    EXPECT_EQ(17, Data()->iRowHeight);
    // The message alone has to bring the new height, since the test does not call the computation
    // itself.
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_ALTROWS, TLX_ALTROWS);
    EXPECT_EQ(18, Data()->iRowHeight);
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_ALTROWS, 0);
    EXPECT_EQ(17, Data()->iRowHeight);
}

// Check boxes in a column, taller than the rows were: the rows that fit are counted anew and
// the bar shows them at once, as for every new row height.
TEST_F(TreeListScroll, ACheckBoxColumnTallerThanTheRowsUpdatesTheBar)
{
    TreeListData* pData = Data();
    window.fontHeight = 10;
    window.Send(WM_SETFONT, 0x55, 1);
    ASSERT_EQ(13, pData->iRowHeight);
    LvColumn column;
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    window.Send(TLM_INSERTCOLUMN, 0, &column);
    window.Send(TLM_INSERTCOLUMN, 1, &column);
    Rows(40);
    TreeListUpdateVScroll(pData, true);
    const unsigned before = pData->uFullRows;
    // Work queued so far is finished first, so that what runs after the next message comes from
    // the check boxes.
    window.RunPosted();
    window.ClearRecords();
    ASSERT_EQ(1, window.Send(TLM_SETCOLUMNEDIT, (6u << 8) | (1u << 11), 0));
    EXPECT_EQ(17, pData->iRowHeight);
    EXPECT_LT(pData->uFullRows, before);
    // The bar may be updated through the queue, so the queue runs before the page shown is
    // compared.
    window.RunPosted();
    EXPECT_EQ(pData->uFullRows, pData->uLastVScrollPage);
    EXPECT_TRUE(Logged("SetScrollRange 1 0 40 " + std::to_string(pData->uFullRows)));
}
