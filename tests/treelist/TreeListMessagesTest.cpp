// The messages the dispatch answers itself: settings, extended style, style changes, focus,
// indentation, item data, extra bytes, rows, and the dialog code.
#include "HandlerRecorder.h"
#include "RawItems.h"
#include "TreeListWindowFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

using namespace treelisttest;

namespace {

// Sends messages to a tree-list control and checks both the answer and the field of the control's
// data that the message reads or writes. Many tests put values straight into Data() instead of
// building columns or items, so an expectation depends on little more than the message under test.
// The window double keeps a log of window calls, invalidations, notices and destroyed image lists;
// ClearRecords marks the point from which a test counts. The two Setting helpers share one
// message, where the high bit of the code tells a write from a read.
class TreeListMessages : public TreeListWindowTest {
protected:
    // Or-ing in the high bit makes this a write: Setting(4, 2) sends 0x80000004 with the value 2.
    // The answer is the value in force before the write, so a test that needs the stored one must
    // read it again.
    LResult Setting(unsigned code, LParam value) { return window.Send(TLM_SETTING, 0x80000000u | code, value); }
    // The code goes out without the high bit, so a test can read between two writes without
    // disturbing the field.
    LResult Setting(unsigned code) { return window.Send(TLM_SETTING, code, 0); }
};

} // namespace

// Each step expects the indent left by the step before it, so the order of the cases matters.
// Stored values stay within 5 to 64: 3 becomes 5 and 100 becomes 64. The first answer, 19, is the
// indent of a new control.
TEST_F(TreeListMessages, IndentIsClampedAndAnswersThePreviousOne)
{
    const struct {
        WParam indent;
        // As a WParam, -7 is a huge unsigned number. The expected 5 shows that the limits are
        // applied to the signed value; an unsigned comparison would end at 64.
        int stored;
    } cases[] = {{3, 5}, {100, 64}, {5, 5}, {64, 64}, {20, 20}, {static_cast<WParam>(-7), 5}};
    int previous = 19;
    for (const auto& c : cases) {
        EXPECT_EQ(previous, window.Send(TVM_SETINDENT, c.indent)) << c.indent;
        EXPECT_EQ(c.stored, window.Send(TVM_GETINDENT)) << c.indent;
        // The next answer must be the clamped indent, not the number that was sent.
        previous = c.stored;
    }
}

// Setting 5 is a flag kept as the bit 0x80000000, but a read turns it into 1 or 0. Writing 7
// therefore stores the same bit as writing 1, and the number sent cannot be read back.
TEST_F(TreeListMessages, FrozenLineSettingStoresTheHighBitAndAnswersTrueOrFalse)
{
    EXPECT_EQ(0, Setting(5, 7));
    EXPECT_EQ(0x80000000u, Data()->bFrozenLineAlways);
    EXPECT_EQ(1, Setting(5));
    EXPECT_EQ(1, Setting(5, 1)) << "equal value: returns at once";
    EXPECT_EQ(1, Setting(5, 0));
    EXPECT_EQ(0u, Data()->bFrozenLineAlways);
}

// Runs each code through a read, a write and a second read. The write must answer what the first
// read gave, which spares the test from knowing the default of each setting. Codes 5, 6, 8 and 11
// have tests of their own in this class.
TEST_F(TreeListMessages, SettingsStoreTheirFieldAndAnswerThePreviousValue)
{
    struct Case {
        unsigned code;
        LParam value;
        LParam stored;  // what a read answers afterwards
    };
    // Where value and stored differ, the field is narrower than the message: 0x1FF sent to code 7
    // leaves 0xFF, and 0x1FFFF sent to code 14 leaves the low 16 bits, 0xFFFF. Code 9 keeps its
    // sign, so -5 comes back as -5.
    const Case cases[] = {
        {1, 3, 3},          // expanded image offset
        {2, 0x2002, 0x2002}, // drag state mask
        {3, 0x45, 0x45},    // drag options
        {4, 2, 2},          // frozen rows
        {7, 0x1FF, 0xFF},   // low byte
        {9, -5, -5},        // owner value
        {10, 0x118, 0x18},  // minimum row height, low byte
        {12, 0x3000, 0x3000},
        {13, 0x105, 5},
        {14, 0x1FFFF, 0xFFFF},
        {15, 0x10A, 0xA},
        {16, 9, 1},         // stored as 1
        {17, 0x114, 0x14},  // header height, low byte
    };
    for (const Case& c : cases) {
        const LResult before = Setting(c.code);
        EXPECT_EQ(before, Setting(c.code, c.value)) << c.code;
        EXPECT_EQ(c.stored, Setting(c.code)) << c.code;
    }
}

// Code 6 can be read but not written: the write of 9 answers the selected count 4 and leaves it
// alone. Code 11 answers the address of TreeListProc. Codes below 1 or above 17 answer 0, with the
// write bit or without it.
TEST_F(TreeListMessages, ReadOnlyAndUnknownSettings)
{
    Data()->uSelectedCount = 4;
    EXPECT_EQ(4, Setting(6, 9));
    EXPECT_EQ(4u, Data()->uSelectedCount);
    EXPECT_EQ(reinterpret_cast<LResult>(&TreeListProc), Setting(11));
    EXPECT_EQ(0, Setting(0, 5));
    EXPECT_EQ(0, Setting(18, 5));
    // The largest code a read can carry: all bits set except the write bit.
    EXPECT_EQ(0, Setting(0x7FFFFFFF));
}

// A negative height ends as 0, so the byte 0x80 gives no header band. 0x17F loses its upper bits
// and leaves 0x7F, which is 127, the largest number a signed byte can hold.
TEST_F(TreeListMessages, HeaderHeightSettingTakesTheLowByteAsSigned)
{
    Setting(17, 0x80);  // -128 in the low byte
    EXPECT_EQ(0, Data()->iHeaderHeight);
    Setting(17, 0x17F);
    EXPECT_EQ(127, Data()->iHeaderHeight);
}

// The first write answers 0 because a new control has no callback. The number is not a real
// function address, so the test stops at comparing it and must not make the control paint.
TEST_F(TreeListMessages, OwnerDrawCallbackAndValueAreKept)
{
    const LParam callback = 0x12345678;
    EXPECT_EQ(0, Setting(8, callback));
    EXPECT_EQ(callback, Setting(8));
    EXPECT_EQ(callback, reinterpret_cast<LParam>(Data()->pfnUserCallback));
}

// The first write may invalidate, so the records are cleared after it and show the equal write
// alone. The write of 3 then proves that the empty list came from the equality and not from a
// setting that has no effect on the window.
TEST_F(TreeListMessages, AnEqualSettingRedrawsNothing)
{
    Setting(4, 2);
    window.ClearRecords();
    Setting(4, 2);
    EXPECT_TRUE(window.invalidations.empty());
    Setting(4, 3);
    EXPECT_FALSE(window.invalidations.empty());
}

// The mask goes in wParam and the bits in lParam; a mask of 0 replaces the whole style. With a
// mask the result is the old style outside it plus the new bits inside it: clearing 0x10000 turns
// 0x400D0002 into 0x400C0002. The answer is the style after the change.
TEST_F(TreeListMessages, ExtendedStyleMaskReplacesOnlyTheMaskedBits)
{
    EXPECT_EQ(0x400D0000, window.Send(TVM_SETEXTENDEDSTYLE, 0, 0x400D0000));
    EXPECT_EQ(0x400D0002, window.Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, 0xFFFFFFFF));
    EXPECT_EQ(0x400C0002, window.Send(TVM_SETEXTENDEDSTYLE, 0x10000, 0));
    EXPECT_EQ(0x400C0002, window.Send(TVM_GETEXTENDEDSTYLE));
    window.ClearRecords();
    EXPECT_EQ(0x400C0002, window.Send(TVM_SETEXTENDEDSTYLE, 0x2, 0x2)) << "no change: just the style";
    EXPECT_TRUE(window.log.empty());
}

// The header child is made by hand and its handle stored in the data, because the header height
// comes back just for a tree that has a header.
TEST_F(TreeListMessages, NoHeaderStyleSetsTheHeaderHeightAndMovesTheHeader)
{
    Data()->hHeader = window.CreateChild(TreeListChild::Header, 0, Rect{}, TL_HEADER_ID);
    Data()->iScrollX = 10;
    Data()->iClientWidth = 300;
    window.Send(TVM_SETEXTENDEDSTYLE, 0, TLX_NOHEADER);
    EXPECT_EQ(0, Data()->iHeaderHeight);
    window.ClearRecords();
    window.Send(TVM_SETEXTENDEDSTYLE, 0, 0);
    EXPECT_EQ(17, Data()->iHeaderHeight);
    std::ostringstream expected;
    // The header starts at -10 because it follows the horizontal scroll, and it takes the 300
    // pixels of the client width and the restored height 17. std::hex affects the handle alone, as
    // the coordinates are part of the literal text.
    expected << "MoveChild " << std::hex << Data()->hHeader << " -10,0,300,17";
    EXPECT_TRUE(std::find(window.log.begin(), window.log.end(), expected.str()) != window.log.end());
}

// A tree without columns has no header: switching the style off leaves no band over the rows,
// and as many rows fit as before.
TEST_F(TreeListMessages, NoHeaderStyleOnATreeWithoutColumnsKeepsTheRowsAtTheTop)
{
    TreeListData* pData = Data();
    ASSERT_EQ(0u, pData->hHeader);
    pData->iClientHeight = 200;
    pData->iRowHeight = 20;
    // Heights written straight into the data leave uFullRows stale, so the rows are counted again
    // before the starting value is checked: 200 / 20 = 10.
    TreeListRecountPageRows(pData);
    ASSERT_EQ(10u, pData->uFullRows);
    window.Send(TVM_SETEXTENDEDSTYLE, 0, TLX_NOHEADER);
    window.Send(TVM_SETEXTENDEDSTYLE, 0, 0);
    EXPECT_EQ(0, pData->iHeaderHeight);
    // A header band of 17 pixels left behind would give (200 - 17) / 20, which is 9 whole rows.
    EXPECT_EQ(10u, pData->uFullRows);
}

TEST_F(TreeListMessages, ClearingCellSelectReselectsTheCaretInColumnZero)
{
    window.Send(TVM_SETEXTENDEDSTYLE, 0, TLX_CELLSELECT);
    Data()->uFocusItem = 4;
    Data()->uFocusColumn = 2;
    // Installed after the style was switched on, so that the list holds just the calls made by
    // clearing it. The one call expected names item 4 with column 0, although the focus column was
    // 2.
    RecordingHandlers handlers;
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_CELLSELECT, 0);
    EXPECT_EQ(std::vector<std::string>{"Select(0x4, 0x0, 0x0)"}, handlers.Texts());
}

TEST_F(TreeListMessages, HiddenRowsStyleRebuildsTheRowsFromTheTop)
{
    RecordingHandlers handlers;
    // Writes 100 plus the handle it was given into the anchor field. One number, 100, thus proves
    // that the rebuild ran and that it started from 0, the top of the tree.
    TreeListHandlerTable().RebuildRows = [](TreeListData* pData, unsigned h) { pData->uAnchorItem = 100 + h; };
    window.Send(TVM_SETEXTENDEDSTYLE, 0, TLX_HIDDENROWS);
    EXPECT_EQ(100u, Data()->uAnchorItem);
}

// The tree is empty here, and Windows hides a scroll bar whose range is empty. A bar that has to
// stay visible therefore needs a range of its own, which must show up in the log.
TEST_F(TreeListMessages, VerticalBarAlwaysShownGetsARangeFirst)
{
    window.ClearRecords();
    window.Send(TVM_SETEXTENDEDSTYLE, 0, TLX_VSCROLLALWAYS);
    EXPECT_TRUE(std::find(window.log.begin(), window.log.end(), "SetScrollRange 1 0 100 10") != window.log.end());
    window.ClearRecords();
    window.Send(TVM_SETEXTENDEDSTYLE, 0, 0);
    EXPECT_TRUE(std::find(window.log.begin(), window.log.end(), "ShowScrollBar 1 0") != window.log.end())
        << "all rows fit: the bar goes";
}

// Lines at the root need TVS_HASLINES and TVS_LINESATROOT together, so the second style, which
// lacks the first bit, clears bRootLines. WS_DISABLED among the styles sets bEnabled to 0.
TEST_F(TreeListMessages, StyleChangesRecomputeRootLinesAndTheEnabledState)
{
    window.SetStyle(WS_CHILD | TVS_HASLINES | TVS_LINESATROOT);
    EXPECT_EQ(1, Data()->bRootLines);
    window.SetStyle(WS_CHILD | TVS_LINESATROOT);
    EXPECT_EQ(0, Data()->bRootLines);
    window.SetStyle(WS_CHILD | TVS_LINESATROOT | WS_DISABLED);
    EXPECT_EQ(0, Data()->bEnabled);
    EXPECT_EQ(WS_CHILD | TVS_LINESATROOT | WS_DISABLED, Data()->dwStyle);
    // Another window-long index changes nothing.
    StyleStruct styles{0, TVS_HASLINES | TVS_LINESATROOT};
    // -20 is the index of the extended window style, whose bits mean other things. The new value
    // holds both line bits on purpose: if the index were not looked at, bRootLines would become 1.
    window.Send(WM_STYLECHANGED, static_cast<WParam>(-20), reinterpret_cast<LParam>(&styles));
    EXPECT_EQ(0, Data()->bRootLines);
}

TEST_F(TreeListMessages, TheTooltipStyleClosesAndMakesTheTooltip)
{
    const WindowHandle tip = Data()->hToolTip;
    ASSERT_NE(0u, tip);
    // With the field at 0, the handle found at the end must have come from the style changes and
    // cannot be the first tooltip left in place.
    Data()->hToolTip = 0;
    window.SetStyle(window.style | TVS_NOTOOLTIPS);
    window.SetStyle(window.style & ~TVS_NOTOOLTIPS);
    EXPECT_NE(0u, Data()->hToolTip);
}

// Taking the style away must destroy the owned list exactly once and clear its handle, or the
// control would go on drawing with a dead list.
TEST_F(TreeListMessages, CheckBoxStyleOffForgetsTheOwnedStateList)
{
    Data()->hStateImages = 0x41;
    Data()->bOwnStateImages = 1;
    window.SetStyle(window.style | TVS_CHECKBOXES);
    EXPECT_EQ(0x41u, Data()->hStateImages) << "a state list exists: nothing is built";
    window.SetStyle(window.style & ~TVS_CHECKBOXES);
    EXPECT_EQ(0u, Data()->hStateImages);
    EXPECT_EQ((std::vector<ImageListHandle>{0x41}), window.destroyedLists);
}

// The messages ask for disabled, disabled and enabled, so the style is written twice. The repeated
// request has to be recognised as no change.
TEST_F(TreeListMessages, EnablingWritesTheStyleAndTheStyleChangeUpdatesTheControl)
{
    window.ClearRecords();
    window.Send(WM_ENABLE, 0);
    EXPECT_EQ(0, Data()->bEnabled);
    EXPECT_TRUE(window.style & WS_DISABLED);
    window.Send(WM_ENABLE, 0);
    window.Send(WM_ENABLE, 1);
    EXPECT_EQ(1, Data()->bEnabled);
    EXPECT_FALSE(window.style & WS_DISABLED);
    // rfind with position 0 tests whether the line begins with SetStyle, whatever arguments
    // follow.
    EXPECT_EQ(2, std::count_if(window.log.begin(), window.log.end(),
                               [](const std::string& l) { return l.rfind("SetStyle", 0) == 0; }))
        << "an unchanged state writes nothing";
}

// Each message is sent twice, and the repeat must send no notice. The lock depth matters because a
// parent may send messages back to the control from inside a notice.
TEST_F(TreeListMessages, FocusChangesAreNoticedOnceAndUnlocked)
{
    window.Send(WM_SETFOCUS);
    window.Send(WM_SETFOCUS);
    window.Send(WM_KILLFOCUS);
    window.Send(WM_KILLFOCUS);
    ASSERT_EQ((std::vector<int>{NM_SETFOCUS, NM_KILLFOCUS}), window.NoticeCodes());
    for (const Notice& n : window.notices) {
        EXPECT_EQ(0u, n.lockDepth);
        EXPECT_EQ(window.handle, n.tree.hdr.hwndFrom);
        EXPECT_EQ(window.controlId, n.tree.hdr.idFrom);
    }
    EXPECT_EQ(0, Data()->bFocus);
}

// 4 is DLGC_WANTALLKEYS and 0x81 is DLGC_WANTCHARS with DLGC_WANTARROWS. Escape is claimed just
// while uDragItem is set; otherwise the dialog keeps it for closing itself. The answer depends on
// the key-down message too, as WM_CHAR with the same key gets 0x81.
TEST_F(TreeListMessages, DialogCodeWantsAllKeysForEnterAndForEscapeDuringADrag)
{
    const struct {
        unsigned message;
        WParam key;
        unsigned drag;
        LResult code;
    } cases[] = {{WM_KEYDOWN, VK_RETURN, 0, 4}, {WM_KEYDOWN, VK_ESCAPE, 0, 0x81}, {WM_KEYDOWN, VK_ESCAPE, 7, 4},
                 {WM_KEYDOWN, 0x41, 7, 0x81},    {WM_CHAR, VK_RETURN, 0, 0x81}};
    for (const auto& c : cases) {
        Data()->uDragItem = c.drag;
        TreeListMsg msg{c.message, c.key, 0};
        EXPECT_EQ(c.code, window.Send(WM_GETDLGCODE, c.key, reinterpret_cast<LParam>(&msg))) << c.key << " " << c.drag;
    }
    // A dialog may ask without a message, so a null pointer must give the ordinary code and must
    // not be read.
    EXPECT_EQ(0x81, window.Send(WM_GETDLGCODE, 0, 0));
}

TEST_F(TreeListMessages, FontIsKeptAndAnswered)
{
    window.Send(WM_SETFONT, 0x55, 1);
    EXPECT_EQ(0x55, window.Send(WM_GETFONT));
}

// Items 1 and 3 are roots and 2 is a child of 1. The row list is set to 1 and 3, so item 2 is
// alive but has no row. Take care with the arguments: the item-data messages take the handle in
// lParam, TVM_GETITEMSTATE takes it in wParam.
TEST_F(TreeListMessages, ItemDataStateRowsAndExtraBytesOfLiveAndDeadHandles)
{
    TreeListData* pData = Data();
    AddRawItem(pData, 1);
    AddRawItem(pData, 2, 1);
    AddRawItem(pData, 3);
    SetRawRows(pData, {1, 3});
    pData->ppItems[1]->uState = 0x2022;
    // The value needs more than 32 bits, so a field or an answer cut to 32 bits would fail the
    // next line.
    EXPECT_EQ(1, window.Send(TLM_SETITEMDATA, 0xABCDEF12345, 2));
    EXPECT_EQ(0xABCDEF12345, window.Send(TLM_GETITEMDATA, 0, 2));
    // Handle 40 falls inside the item table but has no item, while 65 lies past its end. Both must
    // be refused before an item is touched.
    EXPECT_EQ(0, window.Send(TLM_SETITEMDATA, 9, 40)) << "not live";
    EXPECT_EQ(0, window.Send(TLM_GETITEMDATA, 0, 40));
    EXPECT_EQ(0, window.Send(TLM_GETITEMDATA, 0, 65)) << "beyond the table";
    EXPECT_EQ(0x2022, window.Send(TVM_GETITEMSTATE, 1, 0));
    EXPECT_EQ(0, window.Send(TVM_GETITEMSTATE, 40, 0));
    // Row 0 is a real row, so an item without one is answered with -1. Handles start at 1, which
    // leaves 0 free to mean no item in TLM_GETROWITEM.
    EXPECT_EQ(0, window.Send(TLM_GETITEMROW, 0, 1)) << "the first root";
    EXPECT_EQ(1, window.Send(TLM_GETITEMROW, 0, 3));
    EXPECT_EQ(-1, window.Send(TLM_GETITEMROW, 0, 2)) << "collapsed child";
    EXPECT_EQ(-1, window.Send(TLM_GETITEMROW, 0, 40));
    EXPECT_EQ(2, window.Send(TLM_GETROWCOUNT));
    EXPECT_EQ(3, window.Send(TLM_GETROWITEM, 0, 1));
    EXPECT_EQ(0, window.Send(TLM_GETROWITEM, 0, 2));
    EXPECT_EQ(0, window.Send(TLM_GETROWITEM, 0, -1));
    EXPECT_EQ(3, window.Send(TVM_GETCOUNT));
    KillRawItem(pData, 2);
    EXPECT_EQ(0, window.Send(TVM_GETITEMSTATE, 2, 0)) << "deleted handle";
    EXPECT_EQ(0, window.Send(TLM_GETITEMEXTRA, 0, 1)) << "no extra bytes";
}

// A size out of range answers -1, existing items answer 0, and an accepted size is answered back.
// The limit 0x1000000 itself is allowed; it is replaced by 16 before an item is made, since each
// item would otherwise carry 16 MB.
TEST_F(TreeListMessages, ExtraSizeOnlyOnAnEmptyControlAndWithinItsRange)
{
    EXPECT_EQ(-1, window.Send(TLM_SETEXTRASIZE, 0, 0x1000001));
    EXPECT_EQ(-1, window.Send(TLM_SETEXTRASIZE, 0, -1));
    EXPECT_EQ(0x1000000, window.Send(TLM_SETEXTRASIZE, 0, 0x1000000));
    EXPECT_EQ(16, window.Send(TLM_SETEXTRASIZE, 0, 16));
    EXPECT_EQ(16, window.Send(TLM_GETEXTRASIZE));
    AddRawItem(Data(), 1);
    EXPECT_EQ(0, window.Send(TLM_SETEXTRASIZE, 0, 32)) << "items exist";
    EXPECT_EQ(16, window.Send(TLM_GETEXTRASIZE));
    auto* extra = reinterpret_cast<unsigned char*>(window.Send(TLM_GETITEMEXTRA, 0, 1));
    ASSERT_NE(nullptr, extra);
    // The extra bytes lie directly behind the item structure, so their address is one whole item
    // past ppItems[1].
    EXPECT_EQ(extra, reinterpret_cast<unsigned char*>(Data()->ppItems[1] + 1));
    const unsigned char zeros[16] = {};
    EXPECT_EQ(0, std::memcmp(zeros, extra, 16));
    EXPECT_EQ(0, window.Send(TLM_GETITEMEXTRA, 0, 2));
}

// The fields hold different numbers, so a message that read a neighbouring field would be noticed.
TEST_F(TreeListMessages, FieldReadersAnswerTheirField)
{
    TreeListData* pData = Data();
    pData->uFullRows = 11;
    pData->uPageRows = 12;
    pData->uSelectedCount = 3;
    pData->uColumnCount = 4;
    pData->hHeader = 0x9999;
    pData->hEdit = 0x8888;
    pData->iRowHeight = 18;
    EXPECT_EQ(11, window.Send(TVM_GETVISIBLECOUNT));
    EXPECT_EQ(12, window.Send(TLM_GETPAGEROWS));
    EXPECT_EQ(3, window.Send(TVM_GETSELECTEDCOUNT));
    EXPECT_EQ(4, window.Send(TLM_GETCOLUMNCOUNT));
    EXPECT_EQ(0x9999, window.Send(TLM_GETHEADER));
    EXPECT_EQ(0x8888, window.Send(TVM_GETEDITCONTROL));
    EXPECT_EQ(18, window.Send(TVM_GETITEMHEIGHT));
    // The column count and the header handle were invented. They are reset so that the teardown
    // does not act on a header that does not exist.
    pData->uColumnCount = 0;
    pData->hHeader = 0;
}

// A nonzero handle sets the anchor and 0 just reads it; both answer the anchor then in force. The
// column order needs a header as well as an array to fill, and answers 0 when either is missing.
TEST_F(TreeListMessages, AnchorContextMenuAndColumnOrderFromTheHeader)
{
    EXPECT_EQ(0, window.Send(TLM_ANCHORITEM, 0));
    AddRawItem(Data(), 7);
    EXPECT_EQ(7, window.Send(TLM_ANCHORITEM, 7));
    EXPECT_EQ(7, window.Send(TLM_ANCHORITEM, 0));
    // A handle of no item is not kept: given out again, it would start a range at another item.
    EXPECT_EQ(7, window.Send(TLM_ANCHORITEM, 9));
    EXPECT_EQ(7, window.Send(TLM_ANCHORITEM, 0x100000007));
    int menu = 0;
    EXPECT_EQ(0, window.Send(TLM_SETCONTEXTMENU, reinterpret_cast<WParam>(&menu)));
    EXPECT_EQ(&menu, Data()->pContextMenu);
    int order[2] = {};
    EXPECT_EQ(0, window.Send(TLM_GETCOLUMNORDER, 2, reinterpret_cast<LParam>(order))) << "no header";
    Data()->hHeader = window.CreateChild(TreeListChild::Header, 0, Rect{}, TL_HEADER_ID);
    window.Header()->order = {0, 1};
    window.Header()->items.resize(2);
    EXPECT_EQ(1, window.Send(TLM_GETCOLUMNORDER, 2, reinterpret_cast<LParam>(order)));
    EXPECT_EQ(1, order[1]);
    EXPECT_EQ(0, window.Send(TLM_GETCOLUMNORDER, 2, 0)) << "no array";
}
