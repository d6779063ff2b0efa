// The core's helpers: notices sent unlocked, callback requests, the deferred-operation
// queue, redraws and the colour slots.
#include "HandlerRecorder.h"
#include "RawItems.h"
#include "TreeListWindowFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>

using namespace treelisttest;

namespace {

// Checks the functions beneath the tree-list's messages, mostly on items placed straight into the
// control's tables with AddRawItem and SetRawRows instead of being inserted. The parent's part is
// played by window.onNotify, while the window records notices, posted messages and invalidations
// for comparison. Deferred operations go through TreeListQueueOp and run when the posted
// TLM_RUNDEFERRED is handled, either sent directly or through RunPosted. Tests that count records
// clear them after the setup, as the setup may leave some of its own.
class TreeListCore : public TreeListWindowTest {};

} // namespace

// ---------------------------------------------------------------------------------------
// Notices
// ---------------------------------------------------------------------------------------
TEST_F(TreeListCore, ANoticeLeavesEveryLevelOfTheLockAndTakesThemAgain)
{
    TreeListData* pData = Data();
    pData->csLock.Enter();
    // Entered twice on purpose: the notice has to give up both levels, not just one, and come back
    // with a depth of 2.
    pData->csLock.Enter();
    NmHdr record;
    record.code = NM_RETURN;  // a notice that is only a header
    window.onNotify = [&](NmHdr&) -> LResult {
        // The parent may send messages back; they take the lock themselves.
        EXPECT_EQ(19, window.Send(TVM_GETINDENT));
        // The change made from inside the notice must last, so the sender cannot rely on values it
        // read before the call.
        window.Send(TVM_SETINDENT, 30);
        return 9;
    };
    EXPECT_EQ(9, TreeListNotify(pData, record));
    EXPECT_EQ(2u, pData->csLock.Depth());
    pData->csLock.Leave();
    pData->csLock.Leave();
    ASSERT_EQ(1u, window.notices.size());
    EXPECT_EQ(0u, window.notices[0].lockDepth);
    // The sender fills in the window and control id, so callers set just the code and their own
    // fields.
    EXPECT_EQ(window.handle, record.hwndFrom);
    EXPECT_EQ(window.controlId, record.idFrom);
    EXPECT_EQ(30, pData->iIndent);
}

TEST_F(TreeListCore, ANoticeThatThrowsGivesTheLockBack)
{
    TreeListData* pData = Data();
    pData->csLock.Enter();
    // An exception leaves by way of the notice function, which therefore has to restore the lock
    // depth and the notice counter while unwinding. Without that the caller's Leave below would
    // not match.
    window.onNotify = [](NmHdr&) -> LResult { throw 5; };
    NmHdr record;
    EXPECT_THROW(TreeListNotify(pData, record), int);
    EXPECT_EQ(1u, pData->csLock.Depth());
    EXPECT_EQ(0u, pData->uNoticeDepth);
    pData->csLock.Leave();
}

TEST_F(TreeListCore, NoticeItemsCarryHandleStateAndValueOfLiveItemsOnly)
{
    AddRawItem(Data(), 3);
    Data()->ppItems[3]->uState = 0x22;
    Data()->ppItems[3]->lParam = 77;
    TvItem part;
    TreeListFillNoticeItem(Data(), part, 3, 0x801C);
    EXPECT_EQ(0x801Cu, part.mask);
    EXPECT_EQ(3u, part.hItem);
    EXPECT_EQ(0x22u, part.state);
    EXPECT_EQ(77, part.lParam);
    TvItem dead;
    // Handle 9 was never added. The handle is still reported, but the state stays 0, so a notice
    // may name an item that is gone without reading its record.
    TreeListFillNoticeItem(Data(), dead, 9, TVIF_HANDLE);
    EXPECT_EQ(9u, dead.hItem);
    EXPECT_EQ(0u, dead.state);
}

// ---------------------------------------------------------------------------------------
// Callback requests
// ---------------------------------------------------------------------------------------
TEST_F(TreeListCore, AnItemRequestAsksWithTheItemsValuesAndTakesTheAnswers)
{
    TreeListData* pData = Data();
    AddRawItem(pData, 4);
    TreeListItem* item = pData->ppItems[4];
    item->uState = 0x1000;
    item->lParam = 123;
    item->iTextWidth = 50;
    window.onNotify = [](NmHdr& hdr) -> LResult {
        if (hdr.code != TVN_GETDISPINFOW)
            return 0;
        // The cast is valid just for TVN_GETDISPINFOW, hence the test of the code first. pszText
        // points into the control's own buffer, and the parent may write the answer there.
        auto& info = reinterpret_cast<NmTvDispInfo&>(hdr);
        std::wcscpy(info.item.pszText, L"Trasa č. 1");
        info.item.iImage = 7;
        info.item.iSelectedImage = 8;
        return 0;
    };
    const wchar_t* text = nullptr;
    unsigned length = 0;
    ASSERT_TRUE(TreeListCallbackItem(pData, 4, TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, false, &text, &length));
    ASSERT_EQ(1u, window.notices.size());
    const TvItem& asked = window.notices[0].dispInfo.item;
    EXPECT_EQ(TVN_GETDISPINFOW, window.notices[0].code);
    EXPECT_EQ(0u, window.notices[0].lockDepth);
    // Handle, state and value are added to what was asked for, so the parent can identify the
    // item.
    EXPECT_EQ(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, asked.mask);
    EXPECT_EQ(4u, asked.hItem);
    EXPECT_EQ(0x1000u, asked.state);
    EXPECT_EQ(0xFFFFFFFFu, asked.stateMask);
    EXPECT_EQ(123, asked.lParam);
    // One less than the 260 characters of the buffer, which keeps the last one for the terminating
    // zero.
    EXPECT_EQ(259, asked.cchTextMax);
    EXPECT_EQ(pData->szText1, asked.pszText);
    EXPECT_EQ(-1, asked.cChildren);
    EXPECT_EQ(std::wstring(L"Trasa č. 1"), text);
    EXPECT_EQ(10u, length);
    EXPECT_EQ(7, item->iImage) << "not selected: the image is taken";
    EXPECT_EQ(-2, item->iSelectedImage) << "not selected: the selected image is not";
    // The width of 50 was measured for the old text. Zero marks it as unknown, so it has to be
    // measured again.
    EXPECT_EQ(0, item->iTextWidth);
}

TEST_F(TreeListCore, TheSecondBufferServesSortedInsertionAndTheLastCharacterStaysZero)
{
    AddRawItem(Data(), 4);
    window.onNotify = [](NmHdr& hdr) -> LResult {
        if (hdr.code != TVN_GETDISPINFOW)
            return 0;
        auto& info = reinterpret_cast<NmTvDispInfo&>(hdr);
        // Writes indices 0 to 259 and so destroys the terminating zero. The control has to put it
        // back, which makes the length 259 and not 260.
        for (int i = 0; i < 260; ++i)
            info.item.pszText[i] = L'x';  // the parent ignores the limit
        return 0;
    };
    unsigned length = 0;
    // The true argument picks szText2, so text held in szText1 for a comparison is not
    // overwritten. The text pointer may be null when just the length is wanted.
    ASSERT_TRUE(TreeListCallbackItem(Data(), 4, TVIF_TEXT, true, nullptr, &length));
    EXPECT_EQ(259u, length);
    EXPECT_EQ(0, Data()->szText2[259]);
}

TEST_F(TreeListCore, ChildrenAnswersSetTheButtonBits)
{
    // Each case starts with both child bits set. Answer 1 fixes the button and ends automatic
    // mode, 2 keeps automatic mode and lets the button follow the real children, 0 removes the
    // button, and -1 leaves both bits as they were.
    const struct {
        int answer;
        bool hasChild;
        std::uint8_t flags;
    } cases[] = {
        {1, false, TLF_HASCHILDREN},
        {1, true, TLF_HASCHILDREN},
        {2, true, TLF_HASCHILDREN | TLF_CHILDRENAUTO},
        {2, false, TLF_CHILDRENAUTO},
        {-1, true, TLF_HASCHILDREN | TLF_CHILDRENAUTO},
        {0, true, TLF_CHILDRENAUTO},
    };
    int h = 1;
    for (const auto& c : cases) {
        AddRawItem(Data(), h);
        if (c.hasChild)
            AddRawItem(Data(), h + 1, h);
        // Set after the child is added, so the request starts from exactly these bits.
        // TLF_DRAWIMAGE is there to show that unrelated bits survive.
        Data()->ppItems[h]->bFlags = TLF_HASCHILDREN | TLF_CHILDRENAUTO | TLF_DRAWIMAGE;
        window.onNotify = [&](NmHdr& hdr) -> LResult {
            if (hdr.code != TVN_GETDISPINFOW)
                return 0;
            reinterpret_cast<NmTvDispInfo&>(hdr).item.cChildren = c.answer;
            return 0;
        };
        ASSERT_TRUE(TreeListCallbackItem(Data(), h, TVIF_CHILDREN, false));
        EXPECT_EQ(c.flags | TLF_DRAWIMAGE, Data()->ppItems[h]->bFlags) << c.answer << " " << c.hasChild;
        // Steps by two because a case may use h + 1 for its child.
        h += 2;
    }
}

TEST_F(TreeListCore, ASelectedItemTakesOnlyTheSelectedImage)
{
    AddRawItem(Data(), 4);
    Data()->ppItems[4]->uState = TVIS_SELECTED;
    window.onNotify = [](NmHdr& hdr) -> LResult {
        if (hdr.code != TVN_GETDISPINFOW)
            return 0;
        auto& info = reinterpret_cast<NmTvDispInfo&>(hdr);
        info.item.iImage = 7;
        info.item.iSelectedImage = 8;
        return 0;
    };
    ASSERT_TRUE(TreeListCallbackItem(Data(), 4, TVIF_IMAGE | TVIF_SELECTEDIMAGE, false));
    // The parent answered both images, but for a selected item just the selected one is stored.
    // The other keeps -2 and will be asked for when it is needed.
    EXPECT_EQ(-2, Data()->ppItems[4]->iImage);
    EXPECT_EQ(8, Data()->ppItems[4]->iSelectedImage);
}

TEST_F(TreeListCore, AnItemDeletedDuringItsRequestIsReportedGone)
{
    AddRawItem(Data(), 4);
    window.onNotify = [&](NmHdr&) -> LResult {
        // The item dies while the lock is released for the notice. The request must look the
        // handle up again afterwards instead of using the record it had, and must leave the
        // caller's text pointer alone.
        KillRawItem(Data(), 4);
        return 0;
    };
    const wchar_t* text = L"unchanged";
    EXPECT_FALSE(TreeListCallbackItem(Data(), 4, TVIF_TEXT, false, &text));
    EXPECT_EQ(std::wstring(L"unchanged"), text);
    EXPECT_FALSE(TreeListCallbackItem(Data(), 4, TVIF_TEXT, false)) << "dead before the request";
    EXPECT_FALSE(TreeListCallbackCell(Data(), 4, 1, TVIF_TEXT));
}

TEST_F(TreeListCore, ACellRequestCarriesTheColumnAndTheCombinedState)
{
    TreeListData* pData = Data();
    AddRawItem(pData, 4);
    // Together this is 0x10F2. The request passes on 0xE2 of it, without the bold bit 0x10 and
    // 0x1000, and adds the cell's own 0x100.
    pData->ppItems[4]->uState = 0x10E2 | TVIS_BOLD;
    pData->ppItems[4]->lParam = 5;
    pData->uColumnCount = 3;
    // Column 0 lives in the item itself, so the cells of column 2 are in table 1. The table has
    // one entry more than the item table size because it is indexed by the handle, which goes up
    // to that size.
    pData->appCells[1] = static_cast<TreeListCell**>(TreeListAlloc((pData->uItemTableSize + 1) * sizeof(TreeListCell*)));
    auto* cell = static_cast<TreeListCell*>(TreeListAlloc(sizeof(TreeListCell)));
    cell->uState = 0x100;
    cell->iImage = -2;
    cell->iTextWidth = 40;
    pData->appCells[1][4] = cell;
    window.onNotify = [](NmHdr& hdr) -> LResult {
        if (hdr.code != TVN_GETDISPINFOW)
            return 0;
        auto& info = reinterpret_cast<NmTvDispInfo&>(hdr);
        std::wcscpy(info.item.pszText, L"DN 300");
        info.item.iImage = 3;
        return 0;
    };
    const wchar_t* text = nullptr;
    ASSERT_TRUE(TreeListCallbackCell(pData, 4, 2, TVIF_TEXT | TVIF_IMAGE, &text));
    const TvItem& asked = window.notices.at(0).dispInfo.item;
    EXPECT_EQ(TVIF_TEXT | TVIF_IMAGE | TLIF_SUBITEM | TVIF_HANDLE | TVIF_STATE | TVIF_PARAM, asked.mask);
    EXPECT_EQ(2, asked.cChildren);
    EXPECT_EQ(0xE2u | 0x100u, asked.state);
    EXPECT_EQ(5, asked.lParam);
    EXPECT_EQ(std::wstring(L"DN 300"), text);
    EXPECT_EQ(3, cell->iImage);
    EXPECT_EQ(0, cell->iTextWidth);
    pData->uColumnCount = 0;  // the raw cell table is freed with the record
}

// ---------------------------------------------------------------------------------------
// Deferred operations
// ---------------------------------------------------------------------------------------
TEST_F(TreeListCore, QueueingSeveralOperationsPostsOneRunThatRunsThemAll)
{
    RecordingHandlers handlers;
    window.posted.clear();
    ASSERT_TRUE(TreeListQueueOp(Data(), TLOP_REDRAWROWS, 0, 0));
    ASSERT_TRUE(TreeListQueueOp(Data(), TLOP_EXPAND, TVE_EXPAND, 5));
    // State operations pack the mask into the high word and the state into the low word: mask 0xA2
    // and state 0x22.
    ASSERT_TRUE(TreeListQueueOp(Data(), TLOP_SETSTATE, 6, (0xA2u << 16) | 0x22));
    ASSERT_EQ(1u, window.posted.size());
    EXPECT_EQ(TLM_RUNDEFERRED, window.posted[0].first);
    EXPECT_EQ(1, Data()->bOpsPosted);
    // The answer is the number of operations run. The redraw counts too, although it calls no
    // handler and so is missing from the recorded texts.
    EXPECT_EQ(3, window.Send(TLM_RUNDEFERRED));
    EXPECT_EQ((std::vector<std::string>{"Expand(0x5, 0x2)", "SetItem(ptr)"}), handlers.Texts());
    EXPECT_EQ(0, Data()->bOpsPosted);
    EXPECT_EQ(nullptr, Data()->pOpFirst);
    EXPECT_EQ(nullptr, Data()->pOpLast);
    EXPECT_EQ(0, window.Send(TLM_RUNDEFERRED)) << "nothing left";
    // The posted flag was cleared by the run. If it stayed set, this operation would wait in the
    // queue with no message to start it.
    ASSERT_TRUE(TreeListQueueOp(Data(), TLOP_REDRAWROWS, 0, 0));
    EXPECT_EQ(2u, window.posted.size()) << "posted again once the run is done";
}

TEST_F(TreeListCore, StateOperationsSetTheItemWithTheirMaskAndQuietExpansion)
{
    RecordingHandlers handlers;
    // Static because the handler table takes a plain function, so the lambda cannot capture
    // locals.
    static TvItem seen;
    static std::uint8_t quiet;
    TreeListHandlerTable().SetItem = [](TreeListData* pData, TvItem* request) -> LResult {
        seen = *request;
        // The flag has to be sampled inside the handler, since it is set just for the length of
        // the call and restored afterwards.
        quiet = pData->bNoExpandNotify;
        return 1;
    };
    TreeListQueueOp(Data(), TLOP_SETSTATENOEXPAND, 6, (0xA2u << 16) | 0x22);
    window.RunPosted();
    EXPECT_EQ(TVIF_HANDLE | TVIF_STATE, seen.mask);
    EXPECT_EQ(6u, seen.hItem);
    EXPECT_EQ(0x22u, seen.state);
    EXPECT_EQ(0xA2u, seen.stateMask);
    EXPECT_EQ(1, quiet);
    EXPECT_EQ(0, Data()->bNoExpandNotify) << "restored";
    TreeListQueueOp(Data(), TLOP_SETSTATE, 6, 0x20002);
    window.RunPosted();
    EXPECT_EQ(0, quiet);
    EXPECT_EQ(2u, seen.stateMask);
}

TEST_F(TreeListCore, TheDeferredSelectionNoticeIsSentUnlockedFromTheItemToNone)
{
    // No item 9 exists in the tables. The notice must be built from the queued handle and value
    // alone, because the item may be deleted before the queue runs.
    TreeListQueueOp(Data(), TLOP_SELCHANGED, 9, 4242);
    window.RunPosted();
    ASSERT_EQ(1u, window.notices.size());
    const Notice& n = window.notices[0];
    EXPECT_EQ(TVN_SELCHANGEDW, n.code);
    EXPECT_EQ(0u, n.lockDepth);
    EXPECT_EQ(0u, n.tree.action);
    EXPECT_EQ(0x801Cu, n.tree.itemOld.mask);
    EXPECT_EQ(9u, n.tree.itemOld.hItem);
    EXPECT_EQ(TVIS_SELECTED, n.tree.itemOld.state);
    EXPECT_EQ(0xFFFFFFFFu, n.tree.itemOld.stateMask);
    EXPECT_EQ(LPSTR_TEXTCALLBACKW, n.tree.itemOld.pszText);
    EXPECT_EQ(4242, n.tree.itemOld.lParam);
    EXPECT_EQ(0, n.tree.itemOld.cChildren);
    EXPECT_EQ(0x801Cu, n.tree.itemNew.mask);
    EXPECT_EQ(0u, n.tree.itemNew.hItem);
}

TEST_F(TreeListCore, ScrollOperationsAlwaysMoveAndRowRebuildsSurviveADeletedItem)
{
    RecordingHandlers handlers;
    AddRawItem(Data(), 2);
    AddRawItem(Data(), 3);
    SetRawRows(Data(), {2});
    // The current positions equal the targets queued below, so a plain comparison would find
    // nothing to do. The operation changes the stored position first, which forces the move.
    Data()->iScrollX = 40;
    Data()->uTopRow = 3;
    TreeListQueueOp(Data(), TLOP_SCROLLX, 0, 40);
    TreeListQueueOp(Data(), TLOP_SCROLLY, 0, 3);
    TreeListQueueOp(Data(), TLOP_REBUILDROWS, 2, 0);
    // A row can be rebuilt from an item just while the item is displayed. Item 3 is alive but in
    // no row and item 9 does not exist, so both fall back to RebuildRows(0).
    TreeListQueueOp(Data(), TLOP_REBUILDROWS, 3, 0);  // not displayed
    TreeListQueueOp(Data(), TLOP_REBUILDROWS, 9, 0);  // deleted since
    window.RunPosted();
    EXPECT_EQ((std::vector<std::string>{"SetScrollX(40, 0x9)", "SetScrollY(0x3, 0x9)", "RebuildRows(0x2)",
                                        "RebuildRows(0x0)", "RebuildRows(0x0)"}),
              handlers.Texts());
    EXPECT_NE(40, Data()->iScrollX) << "made different so that the move happens";
}

TEST_F(TreeListCore, OperationsQueuedWhileTheQueueRunsRunInTheSameRun)
{
    RecordingHandlers handlers;
    TreeListHandlerTable().Expand = [](TreeListData* pData, std::uint32_t h, unsigned) -> LResult {
        // Queues for item 1 alone, since the run continues until the queue is empty and an
        // unconditional request would never let it end.
        if (h == 1)
            TreeListQueueOp(pData, TLOP_EXPAND, 2, 2);
        return 1;
    };
    TreeListQueueOp(Data(), TLOP_EXPAND, 2, 1);
    window.posted.clear();
    // Sent directly after the first post was cleared, so the empty list afterwards shows that the
    // nested operation needed no second message.
    EXPECT_EQ(2, window.Send(TLM_RUNDEFERRED));
    EXPECT_TRUE(window.posted.empty());
}

TEST_F(TreeListCore, RedrawOperationsInvalidateTheirArea)
{
    TreeListData* pData = Data();
    pData->iClientWidth = 300;
    pData->iClientHeight = 200;
    pData->iRowHeight = 18;
    pData->iHeaderHeight = 20;
    AddRawItem(pData, 1);
    AddRawItem(pData, 2);
    AddRawItem(pData, 3);
    SetRawRows(pData, {1, 2, 3});
    // With the first row scrolled out, item 2 occupies 20 to 38 and item 3 occupies 38 to 56.
    pData->uTopRow = 1;
    window.ClearRecords();
    TreeListQueueOp(pData, TLOP_REDRAWROWS, 0, 0);
    TreeListQueueOp(pData, TLOP_REDRAWROW, 3, 0);
    TreeListQueueOp(pData, TLOP_REDRAWROW, 1, 0);  // scrolled out
    TreeListQueueOp(pData, TLOP_REDRAWCELL, 2, 0);
    window.RunPosted();
    // Four operations give one post and three areas: the rows below the header, item 3, and the
    // cell of item 2. Item 1 is out of view and invalidates nothing.
    EXPECT_EQ((std::vector<std::string>{"Post 1155", "Invalidate 0,20,300,200", "Invalidate 0,38,300,56",
                                        "Invalidate 0,20,300,38"}),
              window.log);
}

TEST_F(TreeListCore, RowTopsFollowFrozenRowsAndScrolling)
{
    TreeListData* pData = Data();
    pData->iClientHeight = 200;
    pData->iRowHeight = 10;
    pData->iHeaderHeight = 20;
    for (unsigned h = 1; h <= 6; ++h)
        AddRawItem(pData, h);
    SetRawRows(pData, {1, 2, 3, 4, 5, 6});
    pData->uFrozenRows = 1;
    // A scrolling row stands in slot row - 2. Item 3 is row 2 and would land in slot 0, which the
    // frozen row holds, so it is hidden. Item 4 is row 3 in slot 1: 20 + 1 x 10 = 30. INT_MIN
    // stands for a row that is not visible, and also for an unknown item.
    pData->uTopRow = 2;
    EXPECT_EQ(20, TreeListRowTop(pData, 1)) << "frozen row stays in slot 0";
    EXPECT_EQ(INT_MIN, TreeListRowTop(pData, 2));
    EXPECT_EQ(INT_MIN, TreeListRowTop(pData, 3)) << "would fall into the frozen slot";
    EXPECT_EQ(30, TreeListRowTop(pData, 4));
    EXPECT_EQ(INT_MIN, TreeListRowTop(pData, 40));
}

// ---------------------------------------------------------------------------------------
// Colour slots
// ---------------------------------------------------------------------------------------
TEST_F(TreeListCore, DefaultColoursFollowTheSystem)
{
    const Colour* c = Data()->aColors;
    EXPECT_EQ(0xFFFFFFu, c[TLC_BK]);
    EXPECT_EQ(0xFFFFFFu, c[TLC_EVEN]);
    EXPECT_EQ(0xF0F0F0u, c[TLC_GRID]);
    EXPECT_EQ(0x000000u, c[TLC_TEXT]);
    EXPECT_EQ(0x000000u, c[TLC_BUTTONSIGN]);
    EXPECT_EQ(0xA0A0A0u, c[TLC_BUTTONFRAME]);
    EXPECT_EQ(0xFF0000u, c[TLC_HOTTEXT]);
    EXPECT_EQ(0xE1FFFFu, c[TLC_INSERTMARK]);
    EXPECT_EQ(0xE1FFFFu, c[TLC_ODD]) << "far enough from the even rows";
    EXPECT_EQ(0x787878u, c[TLC_FROZENLINE]);
    EXPECT_EQ(0xE9D2B4u, c[TLC_UNFOCUSED]);
    EXPECT_EQ(0xEFEFEFu, c[TLC_DISABLED]);
    EXPECT_EQ(0xF0F4F4u, c[TLC_SHADED]);
    EXPECT_EQ(0xF0F4F4u, c[TLC_SHADEDEVEN]);
    // The shaded colours are the darkened row colours: from 0xE1FFFF the bytes become 0xE1 - 0x0F
    // = 0xD2 and 0xFF - 0x0B = 0xF4.
    EXPECT_EQ(0xD2F4F4u, c[TLC_SHADEDODD]);
}

TEST_F(TreeListCore, OddRowsCloseToEvenOnesAreMadeBluerAndTheDerivedSlotsFollow)
{
    window.sysColours[COLOR_INFOBK] = 0xFEFFFF;  // very close to white
    window.Send(TVM_SETBKCOLOR, TLC_TEXT, 0x0000FF);  // any change recomputes the defaults
    const Colour* c = Data()->aColors;
    // The high byte is lowered from 0xFE to 0xF7 to keep odd rows distinguishable from white even
    // rows. The shaded slot is computed from the adjusted colour: 0xF7 - 0x0F = 0xE8.
    EXPECT_EQ(0xF7FFFFu, c[TLC_ODD]);
    EXPECT_EQ(0xE8F4F4u, c[TLC_SHADEDODD]);
    EXPECT_EQ(0xECE8D9u, c[TLC_SELROW]);
}

TEST(TreeListColour, DarkeningLowersEachByteThatIsBigEnough)
{
    const struct {
        Colour in, out;
    } cases[] = {{0xFFFFFF, 0xF0F4F4}, {0x0F0F0F, 0x0F0F0F}, {0x101010, 0x010505}, {0x10000F, 0x01000F}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.out, TreeListDarken(c.in)) << std::hex << c.in;
}

TEST_F(TreeListCore, ColourMessagesSetResetAndRefuseSlots)
{
    // Setting a colour answers the previous one, here the default window text.
    EXPECT_EQ(0x000000, window.Send(TVM_SETBKCOLOR, TLC_TEXT, 0x0000FF));
    EXPECT_EQ(0x0000FF, window.Send(TVM_GETTEXTCOLOR));
    window.sysColours[COLOR_WINDOWTEXT] = 0x202020;
    window.Send(WM_SETFONT, 0, 0);  // nothing recomputes a set slot
    EXPECT_EQ(0x0000FF, window.Send(TVM_GETBKCOLOR, TLC_TEXT));
    // The value -1 gives the slot back to the system colours. The answer is still the colour that
    // was set, and the slot then picks up the 0x202020 that it ignored while set.
    EXPECT_EQ(0x0000FF, window.Send(TVM_SETBKCOLOR, TLC_TEXT, -1));
    EXPECT_EQ(0x202020, window.Send(TVM_GETTEXTCOLOR)) << "follows the window text again";
    EXPECT_EQ(-1, window.Send(TVM_SETBKCOLOR, 18, 0x123));
    EXPECT_EQ(-1, window.Send(TVM_GETBKCOLOR, 18));
    EXPECT_EQ(0xE1FFFF, window.Send(TVM_SETINSERTMARKCOLOR, 0, 0x00FF00));
    EXPECT_EQ(0x00FF00, window.Send(TVM_GETINSERTMARKCOLOR));
    // The line colour shares the TLC_BUTTONSIGN slot, whose default follows the window text. That
    // explains the previous value 0x202020 and the last check below.
    EXPECT_EQ(0x202020, window.Send(TVM_SETLINECOLOR, 0, 0x808080));
    EXPECT_EQ(0x808080, window.Send(TVM_GETLINECOLOR));
    EXPECT_EQ(0x808080, window.Send(TVM_GETBKCOLOR, TLC_BUTTONSIGN));
}

TEST_F(TreeListCore, ResettingAnUnsetSlotOrSettingTheSameColourRedrawsNothing)
{
    window.ClearRecords();
    // The slot was never set, so a reset changes nothing and must not cost a repaint.
    window.Send(TVM_SETBKCOLOR, TLC_GRID, -1);
    EXPECT_TRUE(window.invalidations.empty());
    window.Send(TVM_SETBKCOLOR, TLC_GRID, 0x123456);
    EXPECT_EQ(1u, window.invalidations.size());
    window.Send(TVM_SETBKCOLOR, TLC_GRID, 0x123456);
    EXPECT_EQ(1u, window.invalidations.size());
    EXPECT_EQ(1, Data()->abColorSet[TLC_GRID]);
}

TEST(TreeListColour, ButtonColoursSwitchThemedDrawingOff)
{
    for (unsigned slot : {TLC_BUTTONSIGN, TLC_BUTTONFRAME, TLC_BUTTONBK}) {
        // A new window per slot, so that the switch is caused by this slot alone. Themes must be
        // on before Create, which is when the control decides whether to use them.
        FakeTreeListWindow window;
        window.themes = true;
        ASSERT_EQ(0, window.Create());
        ASSERT_EQ(1, window.Data()->bUseTheme);
        window.Send(TVM_SETBKCOLOR, slot, 0x112233);
        EXPECT_EQ(0, window.Data()->bUseTheme) << slot;
        // Resetting the one slot that was set makes themed drawing possible again.
        window.Send(TVM_SETBKCOLOR, slot, -1);
        EXPECT_EQ(1, window.Data()->bUseTheme) << slot;
    }
}
