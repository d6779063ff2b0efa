// The tree-list item store: handles, insertion positions, sorted insertion and deletion
// with its notices, also when the parent changes the tree while it handles a notice.
#include "TreeListStoreFixture.h"

#include <algorithm>

#include <cstring>

using namespace treelisttest;

namespace {

// The tests insert and delete items through window messages, then compare the sibling order, the
// displayed rows and the recorded notices with what is expected, and let ExpectConsistent check
// the links between them. Two fixtures share the store: this one starts from an empty tree, while
// TreeListDeletion builds a small tree of five items first. A test plays the parent window by
// setting onNotify, which runs in the middle of the control's own work. Deferred requests wait in
// a queue until RunPosted is called, so checks before and after that call see different states.
class TreeListItems : public StoreTest {};

// Fills a callback text request from the item's lParam (a wide string pointer).
LResult AnswerTextFromParam(NmHdr& header)
{
    // Other notices get 0, which lets the control carry on.
    if (header.code != TVN_GETDISPINFOW)
        return 0;
    // The notice header is the first member of the larger record, so the reference can be turned
    // back into the whole request.
    auto& request = reinterpret_cast<NmTvDispInfo&>(header);
    if (request.item.mask & TVIF_TEXT) {
        const auto* text = reinterpret_cast<const wchar_t*>(request.item.lParam);
        // Writes at most cchTextMax characters and fills the rest with zeros, so a text shorter
        // than the buffer is terminated.
        std::wcsncpy(request.item.pszText, text, static_cast<std::size_t>(request.item.cchTextMax));
    }
    return 0;
}

} // namespace

TEST_F(TreeListItems, TheTableGrowsBySixtyFourAndAHalfAndKeepsEveryHandle)
{
    std::vector<unsigned> handles;
    for (int i = 0; i < 64; ++i)
        handles.push_back(Root(std::to_wstring(i).c_str()));
    EXPECT_EQ(64u, Data()->uItemTableSize);
    handles.push_back(Root(L"64"));
    // The new size is the old one plus half of it plus 64: 64 + 32 + 64 = 160, and later 160 + 80
    // + 64 = 304.
    EXPECT_EQ(160u, Data()->uItemTableSize);
    for (unsigned i = 0; i < handles.size(); ++i) {
        // Handles start at 1, because 0 means that an insertion failed.
        EXPECT_EQ(i + 1, handles[i]);
        EXPECT_EQ(std::to_wstring(i), Text(handles[i]));
    }
    // Adds 96 items to the 65 present; the 161st no longer fits in 160 places and forces the
    // second growth.
    for (int i = 65; i <= 160; ++i)
        Root(L"x");
    EXPECT_EQ(304u, Data()->uItemTableSize);
    EXPECT_EQ(161u, window.Send(TVM_GETCOUNT));
    ExpectConsistent();
}

TEST_F(TreeListItems, AFreedHandleComesBackOnlyAfterTheSearchWrapsRoundTheTable)
{
    for (int i = 1; i <= 10; ++i)
        Root(L"a");
    ASSERT_TRUE(Delete(5));
    // The search for a free place goes on from the last handle given, so 11 comes before the freed
    // 5.
    EXPECT_EQ(11u, Root(L"b"));
    while (Data()->uLastHandle < 64)
        Root(L"c");
    // Handle 64 was given without growth; 5 is now the only free place, found by starting again
    // from the front.
    EXPECT_EQ(64u, Data()->uItemTableSize);
    EXPECT_EQ(5u, Root(L"reused"));
    EXPECT_EQ(L"reused", Text(5));
    // The table is full now: the next one grows it and takes the first new handle.
    EXPECT_EQ(65u, Root(L"grown"));
    ExpectConsistent();
}

TEST_F(TreeListItems, AFailedGrowthKeepsTheOldTablesAndTheItems)
{
    // Three columns: the growth allocates the item table, the row list and two cell tables.
    Data()->uColumnCount = 3;
    for (int i = 0; i < 64; ++i)
        Root(L"a");
    // The old pointers are kept to show that a failure at any of the four allocations leaves both
    // tables in place, not just the one that could not grow.
    TreeListItem** oldTable = Data()->ppItems;
    TreeListCell** oldCells = Data()->appCells[1];
    for (unsigned failing = 1; failing <= 4; ++failing) {
        TreeListFailAllocation(failing);
        EXPECT_EQ(0u, Root(L"too many")) << failing;
        // Switches the failing off again, so that the checks and the next round start from a
        // working allocator.
        TreeListFailAllocation(0);
        EXPECT_EQ(oldTable, Data()->ppItems);
        EXPECT_EQ(oldCells, Data()->appCells[1]);
        EXPECT_EQ(64u, Data()->uItemTableSize);
        EXPECT_EQ(64u, Data()->uItemCount);
    }
    // Handle 65 is the next in line, so the four failed attempts used up none.
    EXPECT_EQ(65u, Root(L"fits"));
    ExpectConsistent();
}

TEST_F(TreeListItems, InsertPositions)
{
    struct Case {
        const char* name;
        int parent;                 // 0 = the root list, 1 = item "P", 2 = item "b"
        std::uint32_t after;        // position code, or 0x10000 + index of a child (a, b, c)
        const wchar_t* rootOrder;   // after the insertion
        const wchar_t* childOrder;
    };
    const Case cases[] = {
        {"first", 1, TVI_FIRST, L"P Q", L"new a b c"},
        {"last", 1, TVI_LAST, L"P Q", L"a b c new"},
        {"root whatever the parent", 1, TVI_ROOT, L"P Q new", L"a b c"},
        {"after the 0th child", 1, TLI_NTHCHILD + 0, L"P Q", L"new a b c"},
        {"after the 2nd child", 1, TLI_NTHCHILD + 2, L"P Q", L"a b new c"},
        {"after the 9th of three", 1, TLI_NTHCHILD + 9, L"P Q", L"a b c new"},
        {"after a child", 1, 0x10000 + 0, L"P Q", L"a new b c"},
        {"after an item of another parent", 1, 0x10000 + 3, L"P Q", L"a b c new"},
        {"unknown code", 1, 0xFFFF0004, L"P Q", L"a b c new"},
        {"directly after an item", 2, TLI_AFTER, L"P Q", L"a b new c"},
        {"directly before an item", 2, TLI_BEFORE, L"P Q", L"a new b c"},
        {"directly after nothing", 0, TLI_AFTER, L"P Q new", L"a b c"},
        {"directly before nothing", 0, TLI_BEFORE, L"new P Q", L"a b c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh control for each case, so that one insertion cannot shift the positions of the
        // next.
        CreateControl(WS_CHILD);
        const unsigned p = Root(L"P");
        const unsigned q = Root(L"Q");
        const unsigned kids[] = {Child(p, L"a"), Child(p, L"b"), Child(p, L"c"), Child(q, L"x")};
        // For the two "directly" codes the parent field names the neighbour: kind 2 passes b, and
        // the new item becomes its sibling under P.
        const std::uint32_t parent = c.parent == 0 ? 0 : c.parent == 1 ? p : kids[1];
        // Only 0x10000 to 0x10003 stand for a child; real position codes pass through unchanged.
        // 0x10000 + 3 gives x, which belongs to Q, so the new item goes to the end of P's
        // children.
        const std::uint32_t after = c.after >= 0x10000 && c.after < 0x10004 ? kids[c.after - 0x10000] : c.after;
        const unsigned h = Insert(parent, after, L"new");
        ASSERT_NE(0u, h);
        EXPECT_EQ(c.rootOrder, Order(0));
        EXPECT_EQ(c.childOrder, Order(p));
        EXPECT_EQ(L"x", Order(q));
        // No item goes deeper than one level here, so having a parent means level 1 and having
        // none means level 0.
        EXPECT_EQ(Item(h)->uParent ? 1 : 0, Item(h)->uLevel);
        ExpectConsistent();
    }
}

TEST_F(TreeListItems, DirectlyBeforeTheFirstRootMakesTheFirstRoot)
{
    const unsigned a = Root(L"a");
    Root(L"b");
    // a is passed in the parent field but is only the neighbour. As it was the first root, the
    // head of the root list has to move to the new item.
    Insert(a, TLI_BEFORE, L"new");
    EXPECT_EQ(L"new a b", Order(0));
    // The item beside which it went is no parent and shows no button for it.
    EXPECT_EQ(0, Item(a)->bFlags & TLF_HASCHILDREN);
    ExpectConsistent();
}

TEST_F(TreeListItems, RefusedInsertions)
{
    EXPECT_EQ(0u, Insert(77, TVI_LAST, L"dead parent"));
    // A null record is refused with 0 rather than read.
    EXPECT_EQ(0u, window.Send(TVM_INSERTITEMW, 0, static_cast<LParam>(0)));
    const unsigned a = Root(L"a");
    ASSERT_TRUE(Delete(a));
    // A freed handle is no better as a parent than one never given, such as 77 above.
    EXPECT_EQ(0u, Insert(a, TVI_LAST, L"under a deleted item"));
    EXPECT_EQ(0u, Data()->uItemCount);
}

TEST_F(TreeListItems, SortedInsertionFoldsCaseAndPutsEqualTextsFirst)
{
    const unsigned p = Root(L"P");
    for (const wchar_t* text : {L"b", L"A", L"c"})
        Insert(p, TVI_SORT, text);
    EXPECT_EQ(L"A b c", Order(p));
    // "B" folds to "b" and equals the sibling already there, so it goes in front: A, B, b, c. The
    // next check reads index 2, the old b.
    const unsigned big = Insert(p, TVI_SORT, L"B");
    EXPECT_EQ(L"A B b c", Order(p));
    EXPECT_EQ(Item(big)->uNextItem, Children(p)[2]);
    for (const wchar_t* text : {L"", L"ab", L"Z", L"_"})
        Insert(p, TVI_SORT, text);
    // Letters compare as lower case: '_' (between the cases) comes before them all.
    EXPECT_EQ(L"_ A ab B b c Z", Order(p));
    // The string from Order shows no trace of the empty text, so its place is checked separately.
    EXPECT_EQ(L"", Text(Children(p)[0])) << "the empty text first";
    ExpectConsistent();
}

TEST_F(TreeListItems, SortedInsertionAsksForCallbackTextsWithTheChangesLocked)
{
    // Starts at -1 so that the 0 checked later proves the call was made and refused, not that it
    // never ran.
    LResult refusedInsert = -1;
    LResult refusedDelete = -1;
    unsigned requests = 0;
    window.onNotify = [&](NmHdr& header) {
        if (header.code == TVN_GETDISPINFOW) {
            ++requests;
            // Structural changes are refused while the control asks.
            refusedInsert = Root(L"meanwhile");
            // Handle 1 is P, the parent whose children are being compared at that moment; deleting
            // it would pull the list from under the insertion.
            refusedDelete = Delete(1);
        }
        return AnswerTextFromParam(header);
    };
    const unsigned p = Root(L"P");
    // The items keep only pointers to these texts in their lParam, so the texts have to outlive
    // the insertions.
    static const wchar_t* texts[] = {L"delta", L"alpha", L"charlie", L"bravo", L"echo"};
    for (const wchar_t* text : texts)
        Insert(p, TVI_SORT, LPSTR_TEXTCALLBACKW, TVIF_TEXT | TVIF_PARAM, reinterpret_cast<LParam>(text));
    EXPECT_GT(requests, 0u);
    EXPECT_EQ(0, refusedInsert);
    EXPECT_EQ(0, refusedDelete);
    // The lock has to be released after the sorted insertion, or later changes would be refused
    // too.
    EXPECT_EQ(0, Data()->bChangesLocked);
    std::vector<std::wstring> order;
    // The items hold no text of their own, so the order is read through the pointers in lParam.
    for (const unsigned h : Children(p))
        order.push_back(reinterpret_cast<const wchar_t*>(Item(h)->lParam));
    EXPECT_EQ((std::vector<std::wstring>{L"alpha", L"bravo", L"charlie", L"delta", L"echo"}), order);
    // The new item's text comes in the second buffer, the siblings' in the first.
    bool second = false;
    // A comparison needs both texts at once; with a single buffer the second answer would
    // overwrite the first.
    for (const Notice& n : window.notices)
        if (n.code == TVN_GETDISPINFOW && n.dispInfo.item.pszText == Data()->szText2)
            second = true;
    EXPECT_TRUE(second);
    EXPECT_EQ(0u, window.notices.back().lockDepth);
    ExpectConsistent();
}

namespace {
// A negative result means that the new item comes before the sibling: with 30 in the list and 10
// new, 10 < 30 gives -1 and 10 goes in front.
int CompareByParam(WindowHandle, unsigned, const wchar_t*, const wchar_t*, LParam siblingParam, LParam value)
{
    // value carries the new item's key
    return value < siblingParam ? -1 : value > siblingParam ? 1 : 0;
}
} // namespace

TEST_F(TreeListItems, CallerSortedInsertionTakesTheItemDataFromTheFieldAfter)
{
    for (LParam key : {30, 10, 20, 40, 20}) {
        TvInsert request;
        request.hParent = TVI_ROOT;
        request.hInsertAfter = TLI_SORTCB;
        request.item.mask = TVIF_TEXT | TLIF_PARAMAFTER;
        request.item.pszText = const_cast<wchar_t*>(L"k");
        // With TLI_SORTCB the handle field carries the address of the comparison function.
        request.item.hItem = reinterpret_cast<ItemHandle>(&CompareByParam);
        request.item.lParam = key;
        // item.lParam is taken up by the value for the comparison, so the data to store travels in
        // this field. Later insertions receive it as siblingParam, which is why it has to be the
        // key as well.
        request.lParamAfter = key;
        ASSERT_NE(0u, Insert(request));
    }
    std::vector<LParam> keys;
    for (const unsigned h : Children(0))
        keys.push_back(Item(h)->lParam);
    EXPECT_EQ((std::vector<LParam>{10, 20, 20, 30, 40}), keys);
    ExpectConsistent();
}

TEST_F(TreeListItems, ChildrenFlagsOfNewItems)
{
    TvInsert request;
    request.hParent = TVI_ROOT;
    request.item.mask = TVIF_CHILDREN;
    request.item.cChildren = 0;
    const unsigned never = Insert(request);
    request.item.cChildren = 1;
    const unsigned always = Insert(request);
    request.item.cChildren = -1;
    const unsigned asked = Insert(request);
    // cChildren is still -1 here, but without its mask bit it is ignored and the button follows
    // the real children.
    request.item.mask = 0;
    const unsigned automatic = Insert(request);
    EXPECT_EQ(0, Item(automatic)->bFlags & TLF_HASCHILDREN);
    for (const unsigned parent : {never, always, asked, automatic})
        Child(parent, L"kid");
    EXPECT_EQ(0, Item(never)->bFlags & TLF_HASCHILDREN) << "cChildren 0 never shows a button";
    EXPECT_NE(0, Item(always)->bFlags & TLF_HASCHILDREN);
    EXPECT_NE(0, Item(asked)->bCallback & TLCB_CHILDREN);
    EXPECT_NE(0, Item(automatic)->bFlags & TLF_HASCHILDREN);
    // The last child leaving takes the button with it.
    Delete(Item(automatic)->uFirstChild);
    EXPECT_EQ(0, Item(automatic)->bFlags & TLF_HASCHILDREN);
}

TEST_F(TreeListItems, NewItemsStartUncheckedInACheckBoxControl)
{
    CreateControl(WS_CHILD | TVS_CHECKBOXES);
    // The state image number sits in bits 12 to 15: 0x1000 is image 1, the unchecked box.
    EXPECT_EQ(0x1000u, Item(Root(L"a"))->uState);
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_CHECKZERO, TLX_CHECKZERO);
    EXPECT_EQ(0u, Item(Root(L"b"))->uState);
    TvInsert request;
    request.hParent = TVI_ROOT;
    request.item.mask = TVIF_STATE;
    // The mask lets only bits 12 to 15 through, so 0x2010 is stored as 0x2000; a state given by
    // the caller takes the place of the default one.
    request.item.state = 0x2010;
    request.item.stateMask = 0xF000;
    EXPECT_EQ(0x2000u, Item(Insert(request))->uState);
}

TEST_F(TreeListItems, ADeferredInsertionQueuesItsSelectionExpansionAndRows)
{
    TvInsert request;
    request.hParent = TVI_ROOT;
    request.item.mask = TVIF_TEXT | TVIF_STATE | TLIF_DEFERRED;
    request.item.pszText = const_cast<wchar_t*>(L"later");
    request.item.state = TVIS_EXPANDED | TVIS_BOLD;
    request.item.stateMask = 0xFFFF;
    const unsigned h = Insert(request);
    ASSERT_NE(0u, h);
    // 0xA2 covers the selected (0x02) and expanded (0x20) bits along with 0x80, which leaves
    // 0xFF5D. Bold is not among them and is set at once.
    EXPECT_EQ(0xFFFFu & ~0xA2u, request.item.stateMask) << "the caller's record loses the deferred bits";
    EXPECT_EQ(Dword(TVIS_BOLD), Item(h)->uState);
    EXPECT_EQ(0u, Data()->uRowCount) << "the rows wait for the queue";
    // One posted message serves the whole queue, however many operations it holds.
    EXPECT_EQ(1u, window.posted.size());
    window.RunPosted();
    EXPECT_EQ(Dword(TVIS_BOLD | TVIS_EXPANDED), Item(h)->uState & 0xFF);
    EXPECT_EQ(L"later", Rows());
    ExpectConsistent();
}

TEST_F(TreeListItems, ExtraBytesFollowEachItemZeroed)
{
    // Set before the insertion, because the room for the extra bytes comes with the item.
    EXPECT_EQ(16, window.Send(TLM_SETEXTRASIZE, 0, 16));
    const unsigned h = Root(L"a");
    auto* extra = reinterpret_cast<unsigned char*>(window.Send(TLM_GETITEMEXTRA, 0, static_cast<LParam>(h)));
    ASSERT_NE(nullptr, extra);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, extra[i]);
    // The text is read after all 16 bytes are overwritten, which shows that the two areas do not
    // overlap.
    std::memset(extra, 0xAB, 16);  // the owner may use all of them
    EXPECT_EQ(L"a", Text(h));
}

TEST_F(TreeListItems, TextsLongerThanTheLengthFieldAreCut)
{
    const std::wstring longText(70000, L'x');
    const unsigned h = Root(longText.c_str());
    // 70000 does not fit in 16 bits. Cut, it becomes 65535; wrapped round, it would become 4464
    // and no longer match the stored text.
    EXPECT_EQ(0xFFFFu, Item(h)->uTextLength);
    EXPECT_EQ(std::wstring(0xFFFF, L'x'), Text(h));
}

// ---------------------------------------------------------------------------------------
// Deletion
// ---------------------------------------------------------------------------------------

class TreeListDeletion : public StoreTest {
public:
    // Handles of the tree that Build makes; they change with every call and stay 0 until the
    // first.
    unsigned p = 0, a = 0, b = 0, c = 0, q = 0;
    // P holds a and b, b holds c, and Q is a second root. P and b are expanded, so the rows read P
    // a b c Q. The records are cleared last, so that a test sees only the notices it causes
    // itself.
    void Build()
    {
        p = Root(L"P");
        a = Child(p, L"a");
        b = Child(p, L"b");
        c = Child(b, L"c");
        q = Root(L"Q");
        Expand(p, TVE_EXPAND);
        Expand(b, TVE_EXPAND);
        window.ClearRecords();
    }
    // Marks h as the selected caret item without the selection's notices.
    void MakeCaret(unsigned h)
    {
        // The state bit, the caret and the count belong together: deleting the item has to undo
        // all three, and leaving one out here would start from a state that contradicts itself.
        Item(h)->uState |= TVIS_SELECTED;
        Data()->uFocusItem = h;
        Data()->uSelectedCount = 1;
    }
};

TEST_F(TreeListDeletion, Modes)
{
    struct Case {
        const char* name;
        WParam wParam;
        LResult result;
        const wchar_t* order;       // children of P afterwards
        const wchar_t* rows;        // displayed rows afterwards ("stale" = left as they were)
        std::vector<int> codes;     // notices
        bool queued;                // the row rebuild waits in the deferred queue
    };
    // Deleting b takes c along, hence two notices; the children-only modes keep b. The deferred
    // modes take the items out of the tree at once, but send no delete notices and leave the rows
    // to the queue.
    const std::vector<Case> cases = {
        {"mode 1", 0, 1, L"a", L"P a Q", {TVN_DELETEITEMW, TVN_DELETEITEMW}, false},
        {"mode 0 leaves the rows", 0x87, 1, L"a", L"stale", {TVN_DELETEITEMW, TVN_DELETEITEMW}, false},
        {"children only", 0x88, 1, L"a b", L"P a b Q", {TVN_DELETEITEMW}, false},
        {"deferred", 0x89, 1, L"a", L"stale", {}, true},
        {"children only deferred", 0x8A, 1, L"a b", L"stale", {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CreateControl(WS_CHILD);
        Build();
        EXPECT_EQ(L"P a b c Q", Rows());
        EXPECT_EQ(k.result, Delete(b, k.wParam));
        EXPECT_EQ(k.order, Order(p));
        EXPECT_EQ(k.codes, Codes());
        bool queued = false;
        // Looked up before RunPosted, which works the queue off.
        for (const TreeListOp* op = Data()->pOpFirst; op; op = op->pNext)
            queued |= op->uType == TLOP_REBUILDROWS;
        EXPECT_EQ(k.queued, queued);
        // Stale rows still name deleted items, so they can be neither read nor checked for
        // consistency.
        if (std::wstring(k.rows) != L"stale") {
            EXPECT_EQ(k.rows, Rows());
            ExpectConsistent();
        }
        window.RunPosted();
        if (k.queued) {
            // The sibling order tells the two deferred cases apart: with only a left, b is gone
            // from the rows too, otherwise b stays and only c has left.
            EXPECT_EQ(k.order == std::wstring(L"a") ? L"P a Q" : L"P a b Q", Rows());
            ExpectConsistent();
        }
    }
}

TEST_F(TreeListDeletion, ChildrenOnlyWithoutChildrenDeletesNothing)
{
    Build();
    // The result is 0 because a has no children; a itself has to stay in both the immediate and
    // the deferred mode.
    EXPECT_EQ(0, Delete(a, 0x88));
    EXPECT_EQ(0, Delete(a, 0x8A));
    EXPECT_EQ(5u, Data()->uItemCount);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(TreeListDeletion, TheSelectedItemIsReportedDeselectedBeforeItsDeletionAndAfterItsChildren)
{
    Build();
    MakeCaret(b);
    // Needs more than 32 bits, so a notice that cut the item data short would be caught.
    const LParam data = 0x1234567890LL;
    Item(b)->lParam = data;
    ASSERT_TRUE(Delete(b));
    // The order is c's deletion, then b's deselection, then b's deletion, so the parent can still
    // look b up when it hears of the change.
    ASSERT_EQ((std::vector<int>{TVN_DELETEITEMW, TVN_SELCHANGEDW, TVN_DELETEITEMW}), Codes());
    EXPECT_EQ(c, window.notices[0].tree.itemOld.hItem);
    const NmTreeView& changed = window.notices[1].tree;
    EXPECT_EQ(0u, changed.action);
    EXPECT_EQ(0x801Cu, changed.itemOld.mask);
    EXPECT_EQ(b, changed.itemOld.hItem);
    EXPECT_EQ(0u, changed.itemOld.state & TVIS_SELECTED);
    EXPECT_EQ(data, changed.itemOld.lParam);
    EXPECT_EQ(0, changed.itemOld.cChildren);
    EXPECT_EQ(0x801Cu, changed.itemNew.mask);
    // No other item takes over the selection, so the new side of the notice names none.
    EXPECT_EQ(0u, changed.itemNew.hItem);
    EXPECT_EQ(0u, changed.uAnchorItem);
    EXPECT_EQ(0u, changed.uSelectedCount);
    const NmTreeView& deleted = window.notices[2].tree;
    EXPECT_EQ(Dword(TVIF_HANDLE | TVIF_STATE | TVIF_PARAM), deleted.itemOld.mask);
    EXPECT_EQ(b, deleted.itemOld.hItem);
    EXPECT_EQ(data, deleted.itemOld.lParam);
    EXPECT_EQ(0u, deleted.itemNew.mask);
    for (const Notice& n : window.notices)
        EXPECT_EQ(0u, n.lockDepth) << "notices go out unlocked";
    EXPECT_EQ(0u, Data()->uFocusItem);
    EXPECT_EQ(0u, Data()->uSelectedCount);
    ExpectConsistent();
}

TEST_F(TreeListDeletion, ADeferredDeletionOfTheSelectedItemQueuesItsNotice)
{
    Build();
    MakeCaret(a);
    Item(a)->lParam = 77;
    ASSERT_TRUE(Delete(a, 0x89));
    EXPECT_TRUE(Codes().empty());
    // The caret is cleared at once; only the notice about it waits.
    EXPECT_EQ(0u, Data()->uFocusItem) << "no caret on a freed handle";
    window.RunPosted();
    ASSERT_EQ((std::vector<int>{TVN_SELCHANGEDW}), Codes());
    // The item no longer exists when the notice goes out, so its handle and data have to be kept
    // in the queue.
    EXPECT_EQ(a, window.notices[0].tree.itemOld.hItem);
    EXPECT_EQ(77, window.notices[0].tree.itemOld.lParam);
    ExpectConsistent();
}

TEST_F(TreeListDeletion, ReferencesToTheDeletedItemAreForgotten)
{
    Build();
    // The references point at c while b is the item deleted below, so the clean-up has to reach
    // descendants too.
    Data()->uHighlightItem = c;
    Data()->uInsertMarkItem = c;
    Data()->uCheckedItem = c;
    Data()->uMarkItem = c;
    Data()->uAnchorItem = c;
    Data()->uPressedItem = c;
    Data()->uDownItem = c;
    ASSERT_TRUE(Delete(b));
    EXPECT_EQ(0u, Data()->uHighlightItem);
    EXPECT_EQ(0u, Data()->uInsertMarkItem);
    EXPECT_EQ(0u, Data()->uCheckedItem);
    EXPECT_EQ(0u, Data()->uMarkItem);
    EXPECT_EQ(0u, Data()->uAnchorItem);
    EXPECT_EQ(0u, Data()->uPressedItem) << "a cell button pressed on it";
    EXPECT_EQ(0u, Data()->uDownItem) << "a press that could still start a drag";
}

TEST_F(TreeListDeletion, WorkQueuedForADeletedItemDoesNotReachTheNextItemOfItsHandle)
{
    // Runs once with immediate and once with deferred deletion, as both free handles while work
    // for them is still queued.
    for (const WParam mode : {WParam(0), WParam(0x89)}) {
        SCOPED_TRACE(mode);
        CreateControl(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS);
        Build();
        // Asked deferred: a selection, an expansion, and an item inserted selected and expanded.
        TvItem select;
        select.mask = TVIF_HANDLE | TVIF_STATE | TLIF_DEFERRED;
        select.hItem = a;
        select.state = select.stateMask = TVIS_SELECTED;
        ASSERT_TRUE(window.Send(TVM_SETITEMW, 0, &select));
        ASSERT_TRUE(Expand(a, TVE_EXPAND | 0x2000000));
        TvInsert request;
        request.hParent = TVI_ROOT;
        request.item.mask = TVIF_TEXT | TVIF_STATE | TLIF_DEFERRED;
        request.item.pszText = const_cast<wchar_t*>(L"later");
        request.item.state = request.item.stateMask = TVIS_SELECTED | TVIS_EXPANDED;
        const unsigned later = Insert(request);
        ASSERT_TRUE(Delete(a, mode));
        ASSERT_TRUE(Delete(later, mode));
        // The handles come round again (the table holds 64).
        unsigned again = 0, again2 = 0;
        // The first six handles went to P, a, b, c, Q and later, so a is 2 and later is 6. The new
        // children take 7 to 64, then 2 and 6 again, 60 insertions in all.
        for (int i = 0; i < 64 && !(again && again2); ++i) {
            const unsigned h = Child(p, L"new");
            again = h == a ? h : again;
            again2 = h == later ? h : again2;
        }
        ASSERT_EQ(a, again);
        ASSERT_EQ(later, again2);
        // Gives the new item under a's handle something to show, so a leftover expansion would
        // have something to act on.
        Child(a, L"under the new one");
        window.RunPosted();
        EXPECT_EQ(0u, Item(a)->uState & (TVIS_SELECTED | TVIS_EXPANDED));
        EXPECT_EQ(0u, Item(later)->uState & (TVIS_SELECTED | TVIS_EXPANDED));
        EXPECT_EQ(0u, Data()->uSelectedCount);
        EXPECT_EQ(0u, Data()->uFocusItem);
        ExpectConsistent();
    }
}

TEST_F(TreeListDeletion, AParentThatChangesTheTreeInsideTheNoticesLeavesItConsistent)
{
    struct Case {
        const char* name;
        std::function<void(TreeListDeletion&, NmHdr&)> parent;
        // 0 when b was already gone before the outer deletion could finish it, 1 when the outer
        // deletion removed it itself.
        LResult result;
    };
    const std::vector<Case> cases = {
        {"deletes the item again",
         [](TreeListDeletion& t, NmHdr& h) {
             auto& n = reinterpret_cast<NmTreeView&>(h);
             if (h.code == TVN_DELETEITEMW && n.itemOld.hItem == t.b)
                 t.Delete(t.b);
         },
         0},
        {"deletes the item in the selection notice",
         [](TreeListDeletion& t, NmHdr& h) {
             if (h.code == TVN_SELCHANGEDW)
                 t.Delete(t.b);
         },
         0},
        {"deletes the parent in a child's notice",
         [](TreeListDeletion& t, NmHdr& h) {
             // Reached while b's children are being deleted: P takes b with it, so the outer call
             // returns to an item that is gone.
             auto& n = reinterpret_cast<NmTreeView&>(h);
             if (h.code == TVN_DELETEITEMW && n.itemOld.hItem == t.c)
                 t.Delete(t.p);
         },
         0},
        {"deletes a sibling",
         [](TreeListDeletion& t, NmHdr& h) {
             auto& n = reinterpret_cast<NmTreeView&>(h);
             if (h.code == TVN_DELETEITEMW && n.itemOld.hItem == t.b)
                 t.Delete(t.a);
         },
         1},
        {"adds a child to the dying item",
         [](TreeListDeletion& t, NmHdr& h) {
             auto& n = reinterpret_cast<NmTreeView&>(h);
             // Added only while b has no child. The late child has to go with b, or it would be
             // left with a dead parent.
             if (h.code == TVN_DELETEITEMW && n.itemOld.hItem == t.b && t.Item(t.b)->uFirstChild == 0)
                 t.Child(t.b, L"late");
         },
         1},
        {"adds many items so that the table grows",
         [](TreeListDeletion& t, NmHdr& h) {
             // The first notice brings the items past 64 and the table to 160, so this condition
             // stops later notices from adding more.
             if (h.code == TVN_DELETEITEMW && t.Data()->uItemTableSize < 100)
                 for (int i = 0; i < 100; ++i)
                     t.Root(L"more");
         },
         1},
        {"sorts the siblings",
         [](TreeListDeletion& t, NmHdr& h) {
             // Sorting relinks the items while the deletion is under way, so a neighbour
             // remembered from before the notice would be out of date.
             if (h.code == TVN_DELETEITEMW)
                 t.window.Send(TVM_SORTCHILDREN, 1, static_cast<LParam>(TVI_ROOT));
         },
         1},
        {"deletes everything",
         [](TreeListDeletion& t, NmHdr& h) {
             if (h.code == TVN_DELETEITEMW)
                 t.Delete(TVI_ROOT);
         },
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CreateControl(WS_CHILD);
        Build();
        MakeCaret(b);
        window.onNotify = [&](NmHdr& h) {
            k.parent(*this, h);
            return LResult(0);
        };
        EXPECT_EQ(k.result, Delete(b));
        // Destroying a window also sends delete notices, so the case's parent is taken off before
        // the next control is made.
        window.onNotify = nullptr;
        EXPECT_EQ(nullptr, Item(b));
        int deleteNotices = 0;
        for (const Notice& n : window.notices)
            if (n.code == TVN_DELETEITEMW && n.tree.itemOld.hItem == b)
                ++deleteNotices;
        EXPECT_EQ(1, deleteNotices) << "one delete notice per item";
        ExpectConsistent();
    }
}

// A parent that answers the delete notice by building its rows anew: the table wraps round,
// and a new row gets the handle of the item being deleted. That row stays, with its notice
// to come when it goes; the deletion ends with the item it began with.
TEST_F(TreeListDeletion, ARowThatGetsTheHandleOfTheDeletedItemInsideItsNoticeStays)
{
    std::vector<unsigned> roots;
    // Gives out handles 1 to 63, leaving only 64 before the search has to start again.
    for (int i = 0; i < 63; ++i)
        roots.push_back(Root(L"starý"));
    const unsigned victim = roots[4];
    std::vector<unsigned> rebuilt;
    bool once = false;
    window.onNotify = [&](NmHdr& h) {
        if (h.code == TVN_DELETEITEMW && !once) {
            // Set before the nested deletion, whose own notices come back into this handler and
            // would otherwise start it over.
            once = true;
            Delete(TVI_ROOT);
            // With the tree empty, the ten new rows get 64 and then 1 to 9, which includes the
            // victim's handle 5.
            for (int i = 0; i < 10; ++i)
                rebuilt.push_back(Root(L"nový"));
        }
        return LResult(0);
    };
    EXPECT_EQ(0, Delete(victim)) << "the item went inside the notice";
    window.onNotify = nullptr;
    ASSERT_NE(rebuilt.end(), std::find(rebuilt.begin(), rebuilt.end(), victim)) << "the handle came back";
    EXPECT_EQ(10u, Data()->uItemCount);
    for (const unsigned h : rebuilt)
        EXPECT_EQ(L"nový", Text(h)) << h;
    ExpectConsistent();
    window.ClearRecords();
    // The new row must not inherit the mark that its handle's delete notice has already gone out.
    ASSERT_TRUE(Delete(victim));
    EXPECT_EQ(std::vector<int>{TVN_DELETEITEMW}, Codes()) << "the new row goes with its own notice";
}

TEST_F(TreeListDeletion, DeletingEverythingSendsOneNoticePerItem)
{
    Build();
    ASSERT_TRUE(Delete(TVI_ROOT));
    EXPECT_EQ(5u, Codes().size());
    EXPECT_EQ(0u, Data()->uItemCount);
    EXPECT_EQ(0u, Data()->uRowCount);
    EXPECT_EQ(0u, Data()->uFirstRoot);
    EXPECT_EQ(0, Delete(TVI_ROOT)) << "an empty tree";
    ExpectConsistent();
}

TEST_F(TreeListDeletion, TheUnfrozenRootsGoAndTheFrozenOnesStay)
{
    for (const wchar_t* text : {L"f1", L"f2", L"f3", L"r4", L"r5"})
        Root(text);
    // The kid sits under f3, the last root that will be frozen, so the rows that stay end below a
    // root and not with one.
    Child(Children(0)[2], L"kid");
    Expand(Children(0)[2], TVE_EXPAND);
    // Freezes the first three roots; TLI_UNFROZEN then covers just r4 and r5.
    window.Send(TLM_SETTING, TLM_SETTING_SET | 4, 3);
    ASSERT_TRUE(Delete(TLI_UNFROZEN));
    EXPECT_EQ(L"f1 f2 f3", Order(0));
    EXPECT_EQ(4u, Data()->uRowCount) << "the rows end with the last kept root's last child";
    // f3 is the last root now, so its sign that a sibling follows has to go along with r4.
    EXPECT_EQ(0, Item(Children(0)[2])->bFlags & TLF_SIBLINGFOLLOWS);
    ExpectConsistent();
    window.Send(TLM_SETTING, TLM_SETTING_SET | 4, 0);
    // With no frozen roots left, the same request empties the tree.
    ASSERT_TRUE(Delete(TLI_UNFROZEN));
    EXPECT_EQ(0u, Data()->uItemCount);
}

TEST_F(TreeListDeletion, DestroyingTheWindowReportsEveryItem)
{
    Build();
    window.Destroy();
    EXPECT_EQ(5u, Codes().size());
}

TEST_F(TreeListDeletion, DeletionIsRefusedWhileTheChangesAreLocked)
{
    Build();
    // Set by hand, as the control does it itself while it asks for callback texts during a sorted
    // insertion.
    Data()->bChangesLocked = 1;
    EXPECT_EQ(0, Delete(a));
    EXPECT_EQ(0, Delete(TVI_ROOT));
    EXPECT_EQ(0u, Root(L"x"));
    Data()->bChangesLocked = 0;
    EXPECT_EQ(5u, Data()->uItemCount);
}

TEST_F(TreeListItems, ManyItemsUnderAnExpandedParent)
{
    const unsigned p = Root(L"P");
    Expand(p, TVE_EXPAND);
    Root(L"Q");
    // The data runs from 5000 down to 1, so the sort below has to turn the whole list round.
    for (int i = 0; i < 5000; ++i)
        ASSERT_NE(0u, Insert(p, TVI_LAST, L"row", 0, 5000 - i));
    // P, its 5000 children and Q make 5002 rows, which puts Q at index 5001, pushed down by each
    // insertion above it.
    EXPECT_EQ(5002u, Data()->uRowCount);
    EXPECT_EQ(L"Q", Text(Data()->pRowItems[5001]));
    TvSortCb request;
    request.hParent = p;
    // The keys lie between 1 and 5000, so their difference fits in an int.
    request.lpfnCompare = [](LParam a, LParam b, LParam) { return static_cast<int>(a - b); };
    EXPECT_TRUE(window.Send(TVM_SORTCHILDRENCB, 0, &request));
    EXPECT_EQ(1, Item(Item(p)->uFirstChild)->lParam);
    ExpectConsistent();
    ASSERT_TRUE(Delete(TVI_ROOT));
    EXPECT_EQ(0u, Data()->uRowCount);
}

TEST_F(TreeListDeletion, DeletingOnTheLastPageMovesTheViewUp)
{
    for (int i = 0; i < 40; ++i)
        Root(std::to_wstring(i).c_str());
    // Ten full rows and a partial one fit, as the window's size leaves them.
    Data()->uFullRows = 10;
    Data()->uPageRows = 11;
    const unsigned fullRows = Data()->uFullRows;
    window.Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(Data()->uLastRoot));
    ASSERT_EQ(40u - fullRows, Data()->uTopRow) << "the last page is shown";
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Delete(Data()->uLastRoot));
    EXPECT_EQ(35u, Data()->uRowCount);
    // 35 - 10 + 1 = 26 is the upper limit here, and the next check sets 40 - 10 - 5 = 25 as the
    // lower one, so the top row has to be 25 or 26.
    EXPECT_LE(Data()->uTopRow, 35u - fullRows + 1) << "no empty page remains";
    EXPECT_GE(Data()->uTopRow + 5, 40u - fullRows) << "the view moved no further than needed";
    ExpectConsistent();
}

TEST_F(TreeListItems, AnItemInsertedSelectedIsSelectedWithTheNotices)
{
    TvInsert request;
    request.hParent = TVI_ROOT;
    request.item.mask = TVIF_TEXT | TVIF_STATE;
    request.item.pszText = const_cast<wchar_t*>(L"vybraná");
    request.item.state = TVIS_SELECTED;
    request.item.stateMask = TVIS_SELECTED;
    const unsigned h = Insert(request);
    ASSERT_NE(0u, h);
    EXPECT_EQ((std::vector<int>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}), Codes());
    EXPECT_EQ(h, Data()->uFocusItem);
    EXPECT_EQ(1u, Data()->uSelectedCount);
    ExpectConsistent();
    // The parent refuses: the item is there, not selected.
    window.onNotify = [](NmHdr& hdr) { return LResult(hdr.code == TVN_SELCHANGINGW); };
    // The same request again; the answer 1 to the changing notice stops the selection but not the
    // insertion.
    const unsigned refused = Insert(request);
    ASSERT_NE(0u, refused);
    EXPECT_EQ(0u, Item(refused)->uState & TVIS_SELECTED);
    // A refused change leaves the caret on the first item, which was selected before.
    EXPECT_EQ(h, Data()->uFocusItem);
    ExpectConsistent();
}
