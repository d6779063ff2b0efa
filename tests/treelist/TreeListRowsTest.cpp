// The tree-list row list and expanding and collapsing items.
#include "TreeListStoreFixture.h"

#include <algorithm>

using namespace treelisttest;

namespace {

// Each test expands or collapses items in a tree-list control and compares the visible rows, the
// recorded notices and the item state with what is expected. Most work on the small tree that
// Build() makes and others fill the control themselves. The window keeps adding to its records, so
// ClearRecords() comes before the step whose notices are to be compared.
class TreeListRows : public StoreTest {
public:
    unsigned p = 0, a = 0, b = 0, c = 0, q = 0, x = 0;
    // P (a, b (c)), Q (x), everything collapsed.
    void Build()
    {
        p = Root(L"P");
        a = Child(p, L"a");
        b = Child(p, L"b");
        c = Child(b, L"c");
        q = Root(L"Q");
        x = Child(q, L"x");
        window.ClearRecords();
    }
    // Goes to the function for one item directly, because its result tells more than Expand(): the
    // tests below get 0 when it is done, 1 when the parent refuses and -1 when the item was
    // deleted on the way. Codes 1 and 2 are TVE_COLLAPSE and TVE_EXPAND.
    int SingleItem(unsigned h, unsigned code) { return TreeListExpandItem(Data(), h, code); }
};

} // namespace

TEST_F(TreeListRows, ExpandingAddsTheChildrenAfterTheItemAndRepaintsFromItsRowDown)
{
    for (const wchar_t* text : {L"A", L"B", L"C"})
        Root(text);
    const unsigned bItem = Children(0)[1];
    for (const wchar_t* text : {L"b1", L"b2", L"b3"})
        Child(bItem, text);
    EXPECT_EQ(L"A B C", Rows());
    window.ClearRecords();
    EXPECT_TRUE(Expand(bItem, TVE_EXPAND));
    EXPECT_EQ(L"A B b1 b2 b3 C", Rows());
    EXPECT_EQ((std::vector<int>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}), Codes());
    ASSERT_FALSE(window.invalidations.empty());
    const Rect& repainted = window.invalidations.front().second;
    // B is row 1, so the repainted area starts one row height below the header; A in row 0 does
    // not move and stays out of it.
    EXPECT_EQ(Data()->iHeaderHeight + 1 * Data()->iRowHeight, repainted.top) << "from B's row down";
    EXPECT_NE(0, Item(bItem)->uState & TVIS_EXPANDEDONCE);
    // b2 has b3 after it and must carry the flag; b3 is the last child and must not.
    EXPECT_NE(0, Item(Children(bItem)[1])->bFlags & TLF_SIBLINGFOLLOWS);
    EXPECT_EQ(0, Item(Children(bItem)[2])->bFlags & TLF_SIBLINGFOLLOWS);
    ExpectConsistent();
    EXPECT_TRUE(Expand(bItem, TVE_COLLAPSE));
    EXPECT_EQ(L"A B C", Rows());
    EXPECT_EQ(-1, window.Send(TLM_GETITEMROW, 0, static_cast<LParam>(Children(bItem)[0]))) << "collapsed child";
    EXPECT_EQ(0, window.Send(TLM_GETITEMROW, 0, static_cast<LParam>(Data()->uFirstRoot)));
    EXPECT_EQ(2, window.Send(TLM_GETITEMROW, 0, static_cast<LParam>(Data()->uLastRoot)));
    ExpectConsistent();
}

TEST_F(TreeListRows, NoticesCarryTheStateBeforeAndAfter)
{
    Build();
    Item(p)->lParam = 42;
    Expand(p, TVE_EXPAND);
    ASSERT_EQ(2u, window.notices.size());
    const NmTreeView& expanding = window.notices[0].tree;
    const NmTreeView& expanded = window.notices[1].tree;
    EXPECT_EQ(2u, expanding.action);
    EXPECT_EQ(Dword(TVIF_HANDLE | TVIF_STATE | TVIF_PARAM), expanding.itemNew.mask);
    EXPECT_EQ(p, expanding.itemNew.hItem);
    EXPECT_EQ(0u, expanding.itemNew.state & TVIS_EXPANDED);
    EXPECT_EQ(42, expanding.itemNew.lParam);
    EXPECT_EQ(0u, expanding.itemOld.mask);
    EXPECT_NE(0u, expanded.itemNew.state & TVIS_EXPANDED);
    // A parent may call back into the control from a notice, as later tests do, so no lock is
    // counted at that moment.
    EXPECT_EQ(0u, window.notices[0].lockDepth);
}

TEST_F(TreeListRows, TheSingleItemCollapseAlwaysNotifiesButTheCommandOnlyClearsThePartialMark)
{
    Build();
    EXPECT_EQ(0, SingleItem(p, 1));
    EXPECT_EQ((std::vector<int>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}), Codes());
    window.ClearRecords();
    // Set by hand on a collapsed item, so that the command finds only this mark to clear and
    // succeeds without a notice.
    Item(p)->uState |= TVIS_EXPANDPARTIAL;
    EXPECT_TRUE(Expand(p, TVE_COLLAPSE));
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(0u, Item(p)->uState & TVIS_EXPANDPARTIAL);
}

TEST_F(TreeListRows, PartialExpansion)
{
    Build();
    EXPECT_TRUE(Expand(p, TVE_EXPAND | TVE_EXPANDPARTIAL));
    EXPECT_EQ(Dword(TVIS_EXPANDED | TVIS_EXPANDPARTIAL), Item(p)->uState & (TVIS_EXPANDED | TVIS_EXPANDPARTIAL));
    EXPECT_EQ(L"P a b Q", Rows());
    // Toggling an expanded item that is marked partial keeps it expanded.
    EXPECT_TRUE(Expand(p, TVE_TOGGLE));
    // The toggle found the item expanded and partial and dropped only the partial mark. Going by
    // TVIS_EXPANDED alone, it would have collapsed the item.
    EXPECT_EQ(Dword(TVIS_EXPANDED), Item(p)->uState & (TVIS_EXPANDED | TVIS_EXPANDPARTIAL));
    // Expanding a fully expanded item does nothing and says so.
    window.ClearRecords();
    EXPECT_TRUE(Expand(p, TVE_EXPAND));
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(L"P a b Q", Rows());
    ExpectConsistent();
}

TEST_F(TreeListRows, TheWholeTreeExpandsAndCollapsesAtOnce)
{
    Build();
    EXPECT_TRUE(Expand(TVI_ROOT, 0x10000000 | TVE_EXPAND));
    EXPECT_EQ(L"P a b c Q x", Rows());
    ExpectConsistent();
    EXPECT_TRUE(Expand(TVI_ROOT, 0x10000000 | TVE_COLLAPSE));
    EXPECT_EQ(L"P Q", Rows());
    // The rows cannot show this, since b is out of sight under P either way. Were b still
    // expanded, opening P later would bring c back as well.
    EXPECT_EQ(0u, Item(b)->uState & TVIS_EXPANDED);
    EXPECT_EQ(0, Expand(TVI_ROOT, TVE_EXPAND)) << "the root only with the descendants bit";
    ExpectConsistent();
}

TEST_F(TreeListRows, WalkingFlags)
{
    struct Case {
        const char* name;
        // An index and not a handle, because the table is filled before Build() sets the handles
        // for each new control.
        int item;        // 0 = P, 1 = b, 2 = a
        unsigned code;
        const wchar_t* rows;
    };
    // With P as the item, the descendants bit opens P and b but not Q, so x is missing; the
    // siblings bit opens P and Q but not b, so c is missing. From b the ancestors bit has to open
    // P too, or b's own expansion would stay out of sight.
    const Case cases[] = {
        {"the item and its descendants", 0, 0x10000000 | TVE_EXPAND, L"P a b c Q"},
        {"the item and the following siblings", 0, 0x8000000 | TVE_EXPAND, L"P a b Q x"},
        {"the item's parent", 2, 0x20000000 | TVE_EXPAND, L"P a b Q"},
        {"a root item's parent is the whole root list", 0, 0x20000000 | 0x10000000 | TVE_EXPAND, L"P a b c Q x"},
        {"the item and its ancestors", 1, 0x80000000 | TVE_EXPAND, L"P a b c Q"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case needs a fresh control, since items left open by the case before would show
        // rows that these flags did not open.
        CreateControl(WS_CHILD);
        Build();
        const unsigned items[] = {p, b, a};
        EXPECT_TRUE(Expand(items[k.item], k.code));
        EXPECT_EQ(k.rows, Rows());
        ExpectConsistent();
    }
    CreateControl(WS_CHILD);
    Build();
    EXPECT_EQ(0, Expand(p, 0x20000000 | TVE_EXPAND)) << "a root item's parent needs the descendants bit";
}

TEST_F(TreeListRows, CollapseResetDeletesTheChildren)
{
    Build();
    Expand(p, TVE_EXPAND);
    window.ClearRecords();
    EXPECT_TRUE(Expand(p, TVE_COLLAPSE | TVE_COLLAPSERESET));
    EXPECT_EQ(0u, Item(p)->uFirstChild);
    EXPECT_EQ(0u, Item(p)->uState & TVIS_EXPANDEDONCE);
    EXPECT_EQ(L"P Q", Rows());
    // The whole branch is deleted and not just the direct children: of the six items a, b and c
    // go, and P, Q and x remain.
    EXPECT_EQ(3u, Data()->uItemCount);
    ExpectConsistent();
    // The parent may fill it again when asked.
    window.ClearRecords();
    // P has no child when it is expanded, yet the notice must still be sent, and the control has
    // to look for children after the parent returns in order to show the one inserted here.
    window.onNotify = [&](NmHdr& h) {
        if (h.code == TVN_ITEMEXPANDINGW)
            Child(p, L"new");
        return LResult(0);
    };
    Expand(p, TVE_EXPAND);
    ASSERT_FALSE(window.notices.empty());
    EXPECT_EQ(TVN_ITEMEXPANDINGW, window.notices[0].code);
    EXPECT_EQ(L"P new Q", Rows());
    ExpectConsistent();
}

TEST_F(TreeListRows, TheParentRefusesOrDeletes)
{
    Build();
    // Answering 1 to the expanding notice refuses it. Expand() reports that as 0 and the direct
    // call as 1.
    window.onNotify = [](NmHdr& h) { return LResult(h.code == TVN_ITEMEXPANDINGW ? 1 : 0); };
    EXPECT_EQ(0, Expand(p, TVE_EXPAND));
    EXPECT_EQ(1, SingleItem(p, 2));
    EXPECT_EQ(0u, Item(p)->uState & TVIS_EXPANDED);
    EXPECT_EQ(L"P Q", Rows());

    window.onNotify = [&](NmHdr& h) {
        if (h.code == TVN_ITEMEXPANDINGW)
            Delete(p);
        return LResult(0);
    };
    EXPECT_EQ(-1, SingleItem(p, 2));
    EXPECT_EQ(L"Q", Rows());
    ExpectConsistent();

    // Now the item goes at the later notice, when Q has already been expanded, and the answer is
    // still -1. P went in the step before and x goes with Q, so no row is left.
    window.onNotify = [&](NmHdr& h) {
        if (h.code == TVN_ITEMEXPANDEDW)
            Delete(q);
        return LResult(0);
    };
    EXPECT_EQ(-1, SingleItem(q, 2));
    EXPECT_EQ(L"", Rows());
    ExpectConsistent();
}

TEST_F(TreeListRows, WithoutNoticesNoExpandNoticeReachesTheParent)
{
    Build();
    EXPECT_TRUE(Expand(p, 0x4000000 | TVE_EXPAND));
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(L"P a b Q", Rows());
    // The mark belongs to the control and not to the call, so a value left behind would outlast
    // this expansion.
    EXPECT_EQ(0, Data()->bNoExpandNotify) << "restored afterwards";
}

TEST_F(TreeListRows, ADeferredExpansionRunsFromTheQueue)
{
    Build();
    // With 0x2000000 the call answers 1 at once but only queues the work; the rows change when the
    // posted message is handled.
    EXPECT_EQ(1, Expand(p, 0x2000000 | TVE_EXPAND));
    EXPECT_EQ(L"P Q", Rows());
    window.RunPosted();
    EXPECT_EQ(L"P a b Q", Rows());
    ExpectConsistent();
}

TEST_F(TreeListRows, CollapsingTheCaretsAncestorMovesTheCaretUp)
{
    Build();
    Expand(p, TVE_EXPAND);
    Expand(b, TVE_EXPAND);
    ASSERT_TRUE(window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(c)));
    ASSERT_EQ(c, Data()->uFocusItem);
    // c lies two levels down and b stays open between them. The caret must pass over b, which is
    // hidden as well, and land on P.
    Expand(p, TVE_COLLAPSE);
    EXPECT_EQ(p, Data()->uFocusItem);
    ExpectConsistent();
}

// With multiple selection a collapse that hides the caret takes the caret to the collapsed
// item as a click on it would: the parent is asked once, and the items it hid leave the
// selection with the others. Left selected out of sight beside the new caret, they were
// counted and acted on by the owner's next group command (a delete) with the item the caret
// went to.
TEST_F(TreeListRows, CollapsingOverTheCaretWithMultipleSelectionSelectsTheCollapsedItemAlone)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, TLX_MULTISELECT);
    Build();
    Expand(p, TVE_EXPAND);
    Expand(b, TVE_EXPAND);
    Expand(q, TVE_EXPAND);
    // c comes last so that it is the caret when P closes over it. a is hidden with it, while x
    // stays in view under Q and shows that selected items outside the branch are dropped too.
    for (unsigned h : {x, a, c})
        ASSERT_EQ(1, window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(h)));
    ASSERT_EQ(3u, Data()->uSelectedCount);
    window.ClearRecords();
    Expand(p, TVE_COLLAPSE);
    std::vector<unsigned> selected;
    for (unsigned h = static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, TVGN_NEXTSELECTED, TVI_ROOT)); h != 0;
         h = static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, TVGN_NEXTSELECTED, h)))
        selected.push_back(h);
    EXPECT_EQ(std::vector<unsigned>{p}, selected);
    EXPECT_EQ(1u, Data()->uSelectedCount);
    EXPECT_EQ(p, Data()->uFocusItem);
    ExpectConsistent();
    // The parent heard of the collapse, then was asked about the new caret before anything left.
    std::vector<int> codes = Codes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ((std::vector<int>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW, TVN_SELCHANGINGW}),
              std::vector<int>(codes.begin(), codes.begin() + 3));
    EXPECT_EQ(p, static_cast<unsigned>(window.notices[2].tree.itemNew.hItem));

    // A parent that refuses the new caret keeps the selection as it was.
    Expand(p, TVE_EXPAND);
    for (unsigned h : {x, c})
        ASSERT_EQ(1, window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(h)));
    const unsigned before = Data()->uSelectedCount;
    // Only the change of selection is refused; the collapse gets 0 and goes ahead. The caret
    // therefore stays on c although P has closed over it.
    window.onNotify = [](NmHdr& header) -> LResult { return header.code == TVN_SELCHANGINGW ? 1 : 0; };
    Expand(p, TVE_COLLAPSE);
    window.onNotify = nullptr;
    EXPECT_EQ(before, Data()->uSelectedCount);
    EXPECT_EQ(c, Data()->uFocusItem);
    ExpectConsistent();
}

TEST_F(TreeListRows, HiddenRows)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_HIDDENROWS, TLX_HIDDENROWS);
    Build();
    Expand(p, TVE_EXPAND);
    Expand(b, TVE_EXPAND);
    EXPECT_EQ(L"P a b c Q", Rows());

    // One request serves all the steps. stateMask limits it to the hidden bit, so that bit is set
    // or cleared and others, such as TVIS_EXPANDED, are left alone.
    TvItem hide;
    hide.mask = TVIF_STATE;
    hide.state = TLIS_HIDDEN;
    hide.stateMask = TLIS_HIDDEN;
    hide.hItem = b;
    ASSERT_TRUE(window.Send(TVM_SETITEMW, 0, &hide));
    EXPECT_EQ(L"P a Q", Rows()) << "a hidden item takes its descendants with it";
    EXPECT_EQ(0, Item(a)->bFlags & TLF_SIBLINGFOLLOWS) << "no line continues below a";
    ExpectConsistent();

    // Items inserted after a hidden sibling find their row.
    const unsigned d = Child(p, L"d");
    EXPECT_EQ(L"P a d Q", Rows());
    EXPECT_NE(0, Item(a)->bFlags & TLF_SIBLINGFOLLOWS);
    ExpectConsistent();

    hide.hItem = p;
    ASSERT_TRUE(window.Send(TVM_SETITEMW, 0, &hide));
    EXPECT_EQ(L"Q", Rows()) << "a hidden first root";
    ExpectConsistent();

    hide.state = 0;
    // Showing P does not show b, whose own bit has to be cleared next. c then returns without a
    // new expand, because hiding left b expanded.
    ASSERT_TRUE(window.Send(TVM_SETITEMW, 0, &hide));
    hide.hItem = b;
    ASSERT_TRUE(window.Send(TVM_SETITEMW, 0, &hide));
    EXPECT_EQ(L"P a b c d Q", Rows());
    ExpectConsistent();

    // Without the style the state bit hides nothing.
    hide.state = TLIS_HIDDEN;
    // d is hidden while the style is still on. Switching the style off must then bring its row
    // back although its bit remains set.
    hide.hItem = d;
    window.Send(TVM_SETITEMW, 0, &hide);
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_HIDDENROWS, 0);
    EXPECT_EQ(L"P a b c d Q", Rows());
    ExpectConsistent();
}

namespace {
unsigned g_widthColumn = 99;
int g_width = 0;
// Takes the place of the SetColumnWidth handler and keeps its last arguments. It does not store
// the width in the column, so the test does that itself.
LResult RecordWidth(TreeListData*, unsigned column, int width)
{
    g_widthColumn = column;
    g_width = width;
    return 1;
}
} // namespace

TEST_F(TreeListRows, AutomaticWidthWidensColumnZeroToTheTexts)
{
    HandlerTableGuard guard;
    TreeListHandlerTable().SetColumnWidth = &RecordWidth;
    Data()->uColumnCount = 1;
    Data()->aColumns[0].iWidth = 20;
    window.Send(TLM_SETTING, TLM_SETTING_SET | 15, 4);
    const unsigned p = Root(L"P");
    Child(p, L"a rather long text in the first column");
    Expand(p, TVE_EXPAND);
    const TreeListItem* item = Item(Item(p)->uFirstChild);
    ASSERT_GT(item->iTextWidth, 0) << "measured for the width";
    EXPECT_EQ(0u, g_widthColumn);
    // The child is the widest row. With an indent of 19 and a text of 200, for example, the width
    // asked for is 19 + 200 + 4 + 6 = 229.
    EXPECT_EQ(Data()->iIndent + item->iTextWidth + 4 + 6, g_width) << "level 1 indent, text, margin and 6";
    // A column that is wide enough stays.
    g_widthColumn = 99;
    Data()->aColumns[0].iWidth = static_cast<std::int16_t>(g_width);
    Root(L"b");
    EXPECT_EQ(99u, g_widthColumn);
}

namespace {
FakeTreeListWindow* g_parentWindow = nullptr;
unsigned g_victim = 0;
LResult DeleteWhileWidening(TreeListData*, unsigned, int)
{
    // The column's width notice reaches a parent that deletes an item.
    const unsigned victim = g_victim;
    // Cleared before the message is sent, so that a call that comes back here during the delete,
    // or a later one, does not delete the same handle again.
    g_victim = 0;
    if (victim)
        g_parentWindow->Send(TVM_DELETEITEM, 0, static_cast<LParam>(victim));
    return 1;
}
} // namespace

TEST_F(TreeListRows, AParentThatDeletesWhileColumnZeroWidensLeavesTheControlConsistent)
{
    HandlerTableGuard guard;
    TreeListHandlerTable().SetColumnWidth = &DeleteWhileWidening;
    g_parentWindow = &window;
    Data()->uColumnCount = 1;
    Data()->aColumns[0].iWidth = 1;
    window.Send(TLM_SETTING, TLM_SETTING_SET | 15, 4);
    Build();
    // The expanded item goes while its rows are rebuilt.
    g_victim = p;
    // Making the child rows widens the column, and the handler deletes P in the middle of its own
    // expansion. The command has to notice this and answer 0.
    EXPECT_EQ(0, Expand(p, TVE_EXPAND));
    EXPECT_EQ(nullptr, Item(p));
    ExpectConsistent();
    // A new item goes while its row is made.
    Data()->aColumns[0].iWidth = 1;
    const unsigned before = Data()->uLastHandle;
    // The next insert is expected to get uLastHandle + 1, so 11 after 10. The check on the result
    // of Insert() below confirms it.
    g_victim = before + 1;
    TvInsert request;
    request.hParent = TVI_ROOT;
    request.item.mask = TVIF_TEXT | TVIF_STATE;
    request.item.pszText = const_cast<wchar_t*>(L"short-lived");
    // The insert also asks for the item to be selected. That step must be left out once the item
    // is gone, so the delete notice is the only one expected.
    request.item.state = TVIS_SELECTED;
    request.item.stateMask = TVIS_SELECTED;
    window.ClearRecords();
    EXPECT_EQ(before + 1, Insert(request));
    EXPECT_EQ(nullptr, Item(before + 1));
    EXPECT_EQ((std::vector<int>{TVN_DELETEITEMW}), Codes()) << "no selection of a deleted item";
    ExpectConsistent();
    g_parentWindow = nullptr;
}

// A parent that builds its rows anew while asked about an expansion: a new row that got the
// item's handle is not the one expanded.
TEST_F(TreeListRows, ARowThatGetsTheHandleOfTheExpandingItemIsNotExpanded)
{
    std::vector<unsigned> roots;
    for (int i = 0; i < 62; ++i)
        roots.push_back(Root(L"starý"));
    const unsigned item = roots[2];
    Child(item, L"dítě");
    std::vector<unsigned> rebuilt;
    bool once = false;
    window.onNotify = [&](NmHdr& h) {
        if (h.code == TVN_ITEMEXPANDINGW && !once) {
            once = true;
            // Deleting everything frees the handles for the 20 new items. Finding an item under
            // the old handle after the notice thus does not prove that it is the one the parent
            // was asked about.
            Delete(TVI_ROOT);
            for (int i = 0; i < 10; ++i) {
                const unsigned root = Root(L"nový");
                rebuilt.push_back(root);
                rebuilt.push_back(Child(root, L"nové dítě"));
            }
        }
        return LResult(0);
    };
    EXPECT_EQ(-1, SingleItem(item, TVE_EXPAND));
    window.onNotify = nullptr;
    // The test rests on this: unless a new item has the old handle, the checks that follow would
    // prove nothing.
    ASSERT_NE(rebuilt.end(), std::find(rebuilt.begin(), rebuilt.end(), item)) << "the handle came back";
    EXPECT_EQ(0u, Item(item)->uState & (TVIS_EXPANDED | TVIS_EXPANDEDONCE));
    EXPECT_EQ(10u, Data()->uRowCount) << "every new row collapsed";
    ExpectConsistent();
}

// The caret moves as a key moves it: the selection goes with it, so that nothing stays chosen
// out of sight (a parent that took the notice for a plain selection would keep one item
// while the tree kept three, and the next group action would count three).
TEST_F(TreeListRows, CollapsingTheCaretsAncestorInMultiSelectionLeavesTheAncestorAloneSelected)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, TLX_MULTISELECT);
    Build();
    Expand(p, TVE_EXPAND);
    Expand(b, TVE_EXPAND);
    ASSERT_TRUE(window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(q)));
    TvItem request;
    request.mask = TVIF_HANDLE | TVIF_STATE;
    request.state = request.stateMask = TVIS_SELECTED;
    // a and c join the selection through their state bit and not through TVGN_CARET as in the test
    // further up. The caret still follows to c, the last one set.
    for (const unsigned h : {a, c}) {
        request.hItem = h;
        ASSERT_TRUE(window.Send(TVM_SETITEMW, 0, &request));
    }
    ASSERT_EQ(c, Data()->uFocusItem);
    ASSERT_EQ(3, window.Send(TVM_GETSELECTEDCOUNT));
    window.ClearRecords();

    Expand(p, TVE_COLLAPSE);
    EXPECT_EQ(p, Data()->uFocusItem);
    EXPECT_EQ(1, window.Send(TVM_GETSELECTEDCOUNT));
    for (const unsigned h : {a, c, q})
        EXPECT_EQ(0, window.Send(TVM_GETITEMSTATE, h) & TVIS_SELECTED) << Text(h);
    EXPECT_EQ(TVIS_SELECTED, window.Send(TVM_GETITEMSTATE, p) & TVIS_SELECTED);
    ExpectConsistent();
}
