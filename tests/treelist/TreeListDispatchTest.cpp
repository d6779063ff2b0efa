// The one dispatch: every message code reaches its handler with its arguments unpacked as
// the message defines them, under the lock where the handler changes the control.
#include "HandlerRecorder.h"

#include <gtest/gtest.h>

using namespace treelisttest;

namespace {

// One row of the table: the raw message as it is sent, and the text of the calls it must lead to,
// in order. An empty list of calls states that no handler may be reached. The name in what is
// printed with a failed check, since the loop gives no other hint which row failed.
struct DispatchCase {
    const char* what;
    unsigned message;
    WParam wParam;
    LParam lParam;
    std::vector<std::string> calls;
    // Depth of the control's lock seen by the recorded call: 1 where the dispatch takes the lock
    // first, 0 where the handler runs without it. A row without calls has nothing to compare it
    // with.
    unsigned lockDepth;  // during the handler
};

// What the cases' pointer arguments point at.
TvInsert g_argInsert;
TvItem g_argItem;
Rect g_argRect;
TvHitTestInfo g_argHit;
TvSortCb g_argSort;
TlSortCbEx g_argSortEx;
TlFindItem g_argFind;
LvColumn g_argColumn;
// Three entries, matching the count of 3 that the column order row passes in wParam.
int g_argOrder[3] = {0, 1, 2};
// The row that sends this record expects its fields in another order: the item 5 comes from
// wParam, then the column 2, the colour 0x123, and the leading 3 last.
TlItemColour g_argItemColour{3, 2, {0, 0}, 0x123};
NmHdr g_argHeaderNotice{0, TL_HEADER_ID, -12};

// Packs an address the way a message carries it. The table of cases is static and keeps these
// values, so p must point at something that lives as long, which is why the arguments above are at
// namespace scope.
template <class T>
LParam P(T* p)
{
    return reinterpret_cast<LParam>(p);
}

// Expected texts name the item first, though many messages carry it in lParam and the column or
// mode in wParam, so swapped arguments show up. A record appears as ptr or null, without its
// address. Packed values are spelled out: in a cell colour message the top byte of wParam is the
// column and the low 24 bits the item, so 0x01ABCDEF is column 1 of item 0xABCDEF. Points pack y
// above x: 20 * 65536 + 10 = 1310730.
const std::vector<DispatchCase>& Cases()
{
    // Built once, on the first call. Several rows fix a choice made by the dispatch itself:
    // TVM_DELETEITEM maps 0x87 to 0x8A to modes 0, 2, 5 and 6 and other values to 1, and goes to
    // DeleteAll for the root and the unfrozen item; TVM_SELECTITEM picks its handler by code;
    // WM_CHAR calls its handler as often as the repeat count says. Others fix what is cut off,
    // such as 0x1FF arriving as 0xff for auto-scroll and 0x103 as 0x3 for selecting children.
    static const std::vector<DispatchCase> cases = {
        {"insert", TVM_INSERTITEMW, 0, P(&g_argInsert), {"InsertItem(ptr)"}, 1},
        {"delete 0x87 = mode 0", TVM_DELETEITEM, 0x87, 5, {"DeleteItem(0x5, 0x0)"}, 1},
        {"delete 0x88 = mode 2", TVM_DELETEITEM, 0x88, 5, {"DeleteItem(0x5, 0x2)"}, 1},
        {"delete 0x89 = mode 5", TVM_DELETEITEM, 0x89, 5, {"DeleteItem(0x5, 0x5)"}, 1},
        {"delete 0x8A = mode 6", TVM_DELETEITEM, 0x8A, 5, {"DeleteItem(0x5, 0x6)"}, 1},
        {"delete other = mode 1", TVM_DELETEITEM, 0x86, 5, {"DeleteItem(0x5, 0x1)"}, 1},
        {"delete root", TVM_DELETEITEM, 0x88, static_cast<LParam>(TVI_ROOT), {"DeleteAll(0xffff0000, 0x2)"}, 1},
        {"delete unfrozen", TVM_DELETEITEM, 0, static_cast<LParam>(TLI_UNFROZEN), {"DeleteAll(0xffff0009, 0x1)"}, 1},
        {"expand", TVM_EXPAND, 0x10000002, 7, {"Expand(0x7, 0x10000002)"}, 1},
        {"item rect", TVM_GETITEMRECT, 0x80, P(&g_argRect), {"GetItemRect(0x80, ptr)"}, 1},
        {"get image list", TVM_GETIMAGELIST, 2, 0, {"GetImageList(0x2)"}, 0},
        {"set image list", TVM_SETIMAGELIST, 0x40000000, 77, {"SetImageList(0x40000000, 0x4d)"}, 1},
        {"next item code 13", TVM_GETNEXTITEM, 13, static_cast<LParam>(TVI_ROOT), {"GetNextItem(0xffff0000, 0xd)"}, 1},
        {"select caret", TVM_SELECTITEM, TVGN_CARET, 4, {"Select(0x4, 0x0, 0x0)"}, 1},
        {"select drop highlight", TVM_SELECTITEM, TVGN_DROPHILITE, 4, {"SetHighlight(0x4, 0x0)"}, 1},
        {"select first visible", TVM_SELECTITEM, TVGN_FIRSTVISIBLE, 4, {"EnsureVisible(0x4, -2)"}, 1},
        {"select other code", TVM_SELECTITEM, TVGN_NEXT, 4, {}, 0},
        {"get item", TVM_GETITEMW, 0, P(&g_argItem), {"GetItem(ptr)"}, 1},
        {"set item", TVM_SETITEMW, 0, P(&g_argItem), {"SetItem(ptr)"}, 1},
        {"hit test", TVM_HITTEST, 0, P(&g_argHit), {"HitTest(ptr)"}, 1},
        {"drag image", TVM_CREATEDRAGIMAGE, 2, 9, {"CreateDragImage(0x2, 0x9)"}, 1},
        {"sort by text", TVM_SORTCHILDREN, 1, static_cast<LParam>(TVI_ROOT), {"SortByText(0xffff0000, 0x1)"}, 1},
        {"sort by callback", TVM_SORTCHILDRENCB, 0, P(&g_argSort), {"SortByCallback(ptr, 0x0)"}, 1},
        {"ensure visible", TVM_ENSUREVISIBLE, 3, 9, {"EnsureVisible(0x9, 3)"}, 1},
        {"end edit cancel", TVM_ENDEDITLABELNOW, 1, 0, {"EndEdit(true)"}, 1},
        {"end edit commit", TVM_ENDEDITLABELNOW, 0, 0, {"EndEdit(false)"}, 1},
        {"search string", TVM_GETISEARCHSTRINGW, 0, 0, {"GetISearchString(null)"}, 0},
        {"insert mark before", TVM_SETINSERTMARK, 1, 6, {"SetInsertMark(0x6, true)"}, 1},
        {"item height", TVM_SETITEMHEIGHT, 21, 0, {"SetItemHeight(21)"}, 1},
        {"column edit", TLM_SETCOLUMNEDIT, 0x905, 1234, {"SetColumnEdit(0x905, 1234)"}, 1},
        {"column input", TLM_SETCOLUMNINPUT, 2, 0xB60, {"SetColumnInput(0x2, 2912)"}, 1},
        {"column colour", TLM_COLUMNCOLOR, 0x10002, 0xFF, {"ColumnColour(0x10002, 0xff)"}, 1},
        {"count items", TLM_COUNTITEMS, 0, P(&g_argItem), {"CountItems(ptr)"}, 1},
        {"begin drag", TLM_BEGINDRAG, 0, 5, {"BeginDrag(0x5)"}, 1},
        {"item colour record", TLM_SETITEMCOLOR, 5, P(&g_argItemColour), {"SetItemColour(0x5, 0x2, 0x123, true, 0x3)"}, 1},
        {"auto scroll", TLM_SETAUTOSCROLL, 0x1FF, 100, {"SetAutoScroll(0xff, 0x64)"}, 1},
        {"drop mark", TLM_SETDROPMARK, 4, 7, {"SetDropMark(0x7, 4, 0)"}, 1},
        {"set states", TLM_SETSTATES, 0, P(&g_argItem), {"SetStates(ptr)"}, 1},
        {"move 0", TLM_MOVEITEM0, 8, 5, {"MoveItem(0x5, 0x8, 0x0)"}, 1},
        {"move 1", TLM_MOVEITEM1, 8, 5, {"MoveItem(0x5, 0x8, 0x1)"}, 1},
        {"move 2", TLM_MOVEITEM2, 8, 5, {"MoveItem(0x5, 0x8, 0x2)"}, 1},
        {"move 3", TLM_MOVEITEM3, static_cast<WParam>(TVI_ROOT), 5, {"MoveItem(0x5, 0xffff0000, 0x3)"}, 1},
        {"column order", TLM_SETCOLUMNORDER, 3, P(g_argOrder), {"SetColumnOrder(0x3, ptr)"}, 1},
        {"column order from header", TLM_SETCOLUMNORDER, TLM_SETCOLUMNORDER_FROMHEADER, 0,
         {"SetColumnOrder(0x88776655, null)"}, 1},
        {"mark", TLM_SETMARK, 2, 5, {"SetMark(0x5, 0x2)"}, 1},
        {"mark keep", TLM_SETMARK, static_cast<WParam>(-1), -1, {"SetMark(0xffffffff, 0xffffffff)"}, 1},
        {"visibility", TLM_GETITEMVISIBILITY, 2, 5, {"GetItemVisibility(0x5, 0x2)"}, 1},
        {"select children", TLM_SELECTCHILDREN, 0x103, 5, {"SelectChildren(0x5, 0x3)"}, 1},
        {"find", TLM_FINDITEM, TVI_ROOT, P(&g_argFind), {"FindItem(0xffff0000, ptr)"}, 1},
        {"edit first", TLM_SETCOLUMNEDITFIRST, 2, 3, {"SetColumnEditFirst(0x2, 3)"}, 1},
        {"sort ex", TLM_SORTCHILDRENEX, 1, P(&g_argSortEx), {"SortByCallbackEx(ptr, 0x1)"}, 1},
        {"get column width", TLM_GETCOLUMNWIDTH, 2, 50, {"GetColumnWidth(0x2, 50)"}, 0},
        {"set column width", TLM_SETCOLUMNWIDTH, 2, 80, {"SetColumnWidth(0x2, 80)"}, 0},
        {"get column", TLM_GETCOLUMN, 1, P(&g_argColumn), {"GetColumn(0x1, ptr)"}, 0},
        {"set column", TLM_SETCOLUMN, 1, P(&g_argColumn), {"SetColumn(0x1, ptr)"}, 1},
        {"text colour", TLM_GETTEXTCOLOR, 5, 2, {"GetItemColour(0x5, 0x2, true)"}, 1},
        {"back colour", TLM_GETBKCOLOR, 5, 2, {"GetItemColour(0x5, 0x2, false)"}, 1},
        {"set text colour", TLM_SETTEXTCOLOR, (2u << 24) | 5, 0xFF, {"SetItemColour(0x5, 0x2, 0xff, true, 0x0)"}, 1},
        {"set back colour all columns", TLM_SETBKCOLOR, 0xFF000005, -1,
         {"SetItemColour(0x5, 0xff, 0xffffffff, false, 0x0)"}, 1},
        {"big item number", TLM_SETBKCOLOR, 0x01ABCDEF, 0xD5FAFA, {"SetItemColour(0xabcdef, 0x1, 0xd5fafa, false, 0x0)"}, 1},
        {"highlight", TLM_SETHIGHLIGHT, 2, 5, {"SetHighlight(0x5, 0x2)"}, 1},
        {"select cell without cell select", TLM_SELECTCELL, 2, 5, {"Select(0x5, 0x0, 0x0)"}, 1},
        {"insert column", TLM_INSERTCOLUMN, 1, P(&g_argColumn), {"InsertColumn(0x1, ptr)"}, 1},
        {"delete column", TLM_DELETECOLUMN, 2, 0, {"DeleteColumn(0x2)"}, 1},
        {"size", WM_SIZE, 0, MakeLParam(320, 240), {"OnSize(320, 240)"}, 1},
        {"paint", WM_PAINT, 0, 0, {"Paint(0x0)"}, 1},
        {"system colours", WM_SYSCOLORCHANGE, 0, 0, {"OnSysColorChange()"}, 1},
        {"shown", WM_SHOWWINDOW, 1, 0, {"OnShowWindow(true)"}, 1},
        {"header notice", WM_NOTIFY, TL_HEADER_ID, P(&g_argHeaderNotice), {"OnHeaderNotify(ptr)"}, 0},
        {"context menu", WM_CONTEXTMENU, 0x7001, MakeLParam(5, 6), {"OnContextMenu(0x7001, 393221)"}, 1},
        {"key down", WM_KEYDOWN, 0x28, 0, {"OnKeyDown(0x28, 0)"}, 1},
        {"char repeated", WM_CHAR, 'a', 3, {"OnChar(97)", "OnChar(97)", "OnChar(97)"}, 1},
        {"editor command", WM_COMMAND, (0x300u << 16) | TL_EDIT_ID, 0x9001, {"OnEditCommand(0x3000003, 36865)"}, 1},
        {"drop hover timer", WM_TIMER, TLT_DROPHOVER, 0, {"OnTimer(0x3910)"}, 1},
        {"tooltip timer", WM_TIMER, TLT_TOOLTIP, 0, {"OnTimer(0x3912)"}, 1},
        {"auto-scroll timer", WM_TIMER, TLT_AUTOSCROLL, 0, {"OnTimer(0x3913)"}, 1},
        {"other timer", WM_TIMER, 5, 0, {}, 0},
        {"horizontal scroll", WM_HSCROLL, 1, 0, {"OnScroll(0, 0x1)"}, 1},
        {"vertical scroll", WM_VSCROLL, (5u << 4) | 12, 0, {"OnScroll(1, 0x5c)"}, 1},
        {"wheel", WM_MOUSEWHEEL, 120u << 16, 0, {"OnMouseWheel(0x780000, 0)"}, 1},
        {"left button", WM_LBUTTONDOWN, 1, MakeLParam(10, 20), {"OnMouse(0x201, 0x1, 1310730)"}, 1},
        {"middle double click", WM_MBUTTONDBLCLK, 0x10, 0, {"OnMouse(0x209, 0x10, 0)"}, 1},
        {"mouse leave", WM_MOUSELEAVE, 0, 0, {"OnMouse(0x2a3, 0x0, 0)"}, 1},
        {"copy", WM_COPY, 0, 0, {"OnClipboard(0x301, 0x0, 0)"}, 1},
        {"paste", WM_PASTE, 0, 0, {"OnClipboard(0x302, 0x0, 0)"}, 1},
    };
    return cases;
}

} // namespace

// Sends each row to the same window and compares the recorded calls, the lock depth during them
// and the lock depth afterwards. As the window is shared, a row that changes the control's own
// state affects the rows after it.
TEST(TreeListDispatch, EveryCodeReachesItsHandlerWithItsArguments)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    for (const DispatchCase& c : Cases()) {
        // A new recorder for each row, so that the texts compared below come from this message
        // alone.
        RecordingHandlers handlers;
        window.Send(c.message, c.wParam, c.lParam);
        // Whole lists are compared, so an extra call, a missing one or a changed order fails as
        // well as a wrong argument.
        EXPECT_EQ(c.calls, handlers.Texts()) << c.what;
        for (const RecordedCall& call : RecordedCalls())
            EXPECT_EQ(c.lockDepth, call.lockDepth) << c.what;
        // Checked after each row, because a lock left held would also raise the depth recorded for
        // the rows that follow and hide which message caused it.
        EXPECT_EQ(0u, window.Data()->csLock.Depth()) << c.what << ": the lock is left held";
    }
}

// Sends messages that need a record with lParam 0. The dispatch has to answer with the failure
// value of that message itself, since a handler would be given a null pointer.
TEST(TreeListDispatch, MessagesWithoutTheirRecordFailWithoutReachingTheHandler)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    RecordingHandlers handlers;
    // 77 is none of the expected failure values, so a result that came from a handler cannot pass
    // for a refusal.
    RecorderResult() = 77;
    // The failure value depends on the message: the two item messages for counting and states, the
    // column insertion and the item colour answer -1, the rest 0.
    const struct {
        unsigned message;
        LResult failure;
    } cases[] = {{TVM_INSERTITEMW, 0},  {TVM_GETITEMW, 0},      {TVM_SETITEMW, 0},       {TVM_GETITEMRECT, 0},
                 {TVM_HITTEST, 0},      {TVM_SORTCHILDRENCB, 0}, {TLM_COUNTITEMS, -1},   {TLM_SETSTATES, -1},
                 {TLM_FINDITEM, 0},     {TLM_SORTCHILDRENEX, 0}, {TLM_INSERTCOLUMN, -1}, {TLM_SETITEMCOLOR, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.failure, window.Send(c.message, 0, 0)) << std::hex << c.message;
    // One recorder spans the whole loop, so this single check covers every message sent in it.
    EXPECT_TRUE(handlers.Texts().empty());
}

TEST(TreeListDispatch, ResultsOfTheHandlersComeBackAndSelectionResultsAreCappedAtOne)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    RecordingHandlers handlers;
    RecorderResult() = 2;  // select: done with single-expand handled
    EXPECT_EQ(1, window.Send(TVM_SELECTITEM, TVGN_CARET, 4));
    EXPECT_EQ(1, window.Send(TLM_SELECTCELL, 0, 4));
    // Zero has to stay zero: the cap limits larger results and does not turn a failed selection
    // into success.
    RecorderResult() = 0;
    EXPECT_EQ(0, window.Send(TVM_SELECTITEM, TVGN_CARET, 4));
    // A result above 1 from another message passes unchanged, which shows that the cap belongs to
    // the selection messages.
    RecorderResult() = 42;
    EXPECT_EQ(42, window.Send(TLM_FINDITEM, TVI_ROOT, reinterpret_cast<LParam>(&g_argFind)));
    // All 32 bits set must come back as a signed -1. Widened without the sign to a 64-bit result
    // it would be 4294967295, and a caller comparing with -1 would miss it.
    RecorderResult() = 0xFFFFFFFF;
    EXPECT_EQ(-1, window.Send(TLM_GETTEXTCOLOR, 5, 0)) << "no colour reads as -1";
}

TEST(TreeListDispatch, CellSelectionTakesTheColumnOnlyWithTheCellSelectStyle)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    // Sent before the recorder exists, so the recorded list holds the selection alone. Without
    // this style the same message gives column 0, as its row in the table shows.
    window.Send(TVM_SETEXTENDEDSTYLE, 0, TLX_CELLSELECT);
    RecordingHandlers handlers;
    window.Send(TLM_SELECTCELL, 3, 9);
    EXPECT_EQ(std::vector<std::string>{"Select(0x9, 0x3, 0x0)"}, handlers.Texts());
}

TEST(TreeListDispatch, TheMarkMessageMarksItAsTheOwnersBeforeTheMarkIsSet)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    RecordingHandlers handlers;
    // Replaces one entry of the recording table. The result is the flag as it stands while the
    // handler runs, so a dispatch that raised it after the call would return 0 here.
    TreeListHandlerTable().SetMark = [](TreeListData* pData, std::uint32_t, std::uint32_t) -> LResult {
        return pData->bMarkByOwner;
    };
    EXPECT_EQ(1, window.Send(TLM_SETMARK, 0, 5));
}

TEST(TreeListDispatch, LabelEditingNeedsTheEditLabelsStyleAndClearsTheChangedFlag)
{
    FakeTreeListWindow plain;
    ASSERT_EQ(0, plain.Create());
    FakeTreeListWindow editable;
    ASSERT_EQ(0, editable.Create(WS_CHILD | TVS_EDITLABELS));
    RecordingHandlers handlers;
    // The recorder would answer with this editor handle, so the 0 from the plain window shows that
    // the style was tested before the handler was called.
    RecorderResult() = 0x9001;
    EXPECT_EQ(0, plain.Send(TVM_EDITLABELW, 0, 5));
    EXPECT_TRUE(handlers.Texts().empty());
    // Raised by hand, as a previous edit could leave it, so that the clearing can be seen.
    editable.Data()->bEditChanged = 1;
    EXPECT_EQ(0x9001, editable.Send(TVM_EDITLABELW, 0xF5A5A500, 5));
    EXPECT_EQ(std::vector<std::string>{"EditLabel(0xf5a5a500, 0x5)"}, handlers.Texts());
    EXPECT_EQ(0, editable.Data()->bEditChanged);
}

TEST(TreeListDispatch, CommandsOfOtherChildrenAndHeaderDrawingGoToTheParent)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    RecordingHandlers handlers;
    // The parent's answer of 5 separates the two kinds of forwarding: a forwarded command returns
    // 0 whatever the parent said, while header drawing returns the parent's result.
    window.onSendToParent = [](unsigned, WParam, LParam) -> LResult { return 5; };
    window.ClearRecords();
    EXPECT_EQ(0, window.Send(WM_COMMAND, 0x00010007, 0x1234));
    EXPECT_EQ(5, window.Send(WM_DRAWITEM, TL_HEADER_ID, 0x55));
    EXPECT_EQ(0, window.Send(WM_DRAWITEM, 7, 0x55));
    // An editor command the control has no use for goes on to the parent as well.
    EXPECT_EQ(0, window.Send(WM_COMMAND, (0x400u << 16) | TL_EDIT_ID, 0x1234));
    // The log shows message and wParam in hexadecimal. There is no second 2b line, because drawing
    // for the child with id 7 is not passed on. The last entry is code 0x400 from the editor,
    // whose code 0x300 does reach a handler in the table.
    EXPECT_EQ((std::vector<std::string>{"SendToParent 111 10007", "SendToParent 2b 1770", "SendToParent 111 4000003"}),
              window.log);
    EXPECT_TRUE(handlers.Texts().empty());
}

TEST(TreeListDispatch, KeyUpOfControlRecomputesTheDragFeedbackOnlyDuringATallDropMark)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    RecordingHandlers handlers;
    // Nothing is dragged yet: the key is answered with 1 but no recomputation follows.
    EXPECT_EQ(1, window.Send(WM_KEYUP, VK_CONTROL, 0));
    window.Data()->uDragItem = 3;
    // Height 4 is the largest that is still ignored and 5, set below, the first that counts. A
    // mark between rows is thin, while a mark for a drop onto an item is as tall as the row.
    window.Data()->iDropHeight = 4;
    window.Send(WM_KEYUP, VK_CONTROL, 0);
    EXPECT_TRUE(handlers.Texts().empty());
    window.Data()->iDropHeight = 5;
    EXPECT_EQ(1, window.Send(WM_KEYUP, VK_CONTROL, 0));
    // Sent with the drag and the tall mark still in place, so the single recorded call proves that
    // another key does not recompute.
    window.Send(WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_EQ(std::vector<std::string>{"RecomputeDrag()"}, handlers.Texts());
}

TEST(TreeListDispatch, UnknownMessagesGoToTheDefaultProcedure)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    window.ClearRecords();
    window.Send(0x1163, 1, 2);
    window.Send(0x0020, 1, 2);
    EXPECT_EQ((std::vector<std::string>{"DefaultProc 1163", "DefaultProc 20"}), window.log);
    // Sent after the log was compared, so just its result of 1 is checked here.
    EXPECT_EQ(1, window.Send(0x2006, 0, 0));
}

TEST(TreeListDispatch, MessagesToAWindowWithoutRecordGoToTheDefaultProcedure)
{
    // Without Create the window has no control data, so even a message the control knows,
    // TVM_GETCOUNT (0x1105), must go to the default procedure instead of using a missing record.
    FakeTreeListWindow window;  // never created
    EXPECT_EQ(0, window.Send(TVM_GETCOUNT));
    EXPECT_EQ((std::vector<std::string>{"DefaultProc 1105"}), window.log);
}
