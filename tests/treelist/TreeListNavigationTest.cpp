// Navigation of the tree-list: every TVM_GETNEXTITEM code, and the item search TLM_FINDITEM
// by text, lParam and state, flat and in tree mode.
#include "TreeListTreeFixture.h"

using namespace treelisttest;

namespace {

// A          (expanded)
//   A1       (expanded)
//     A1a
//   A2
// B          (collapsed)
//   B1
// C
class TreeListNavigation : public TreeListTreeTest {
protected:
    unsigned a = 0, a1 = 0, a1a = 0, a2 = 0, b = 0, b1 = 0, c = 0;

    void SetUp() override
    {
        TreeListTreeTest::SetUp();
        // The last argument is the lParam, different for each item, so that a search by lParam can
        // have one answer only.
        a = Add(0, L"A", 1);
        a1 = Add(a, L"A1", 2);
        a1a = Add(a1, L"A1a", 3);
        a2 = Add(a, L"A2", 4);
        b = Add(0, L"B", 5);
        b1 = Add(b, L"B1", 6);
        c = Add(0, L"C", 7);
        Expand(a);
        Expand(a1);
        window.ClearRecords();
    }

    // The answer is not always a handle: some codes give a column or a level, which is why the
    // tests compare plain numbers.
    unsigned Next(unsigned code, std::uint32_t h)
    {
        return static_cast<unsigned>(window.Send(TVM_GETNEXTITEM, code, static_cast<LParam>(h)));
    }
    // The record is passed by reference because the control may write into it; a caller that
    // repeats a search must know whether it wants the changed record or a new one.
    unsigned Find(std::uint32_t start, TlFindItem& request)
    {
        return static_cast<unsigned>(window.Send(TLM_FINDITEM, start, &request));
    }
    // Flag 0x1 asks for a text comparison. The tests add 0x8000000 to ignore case, 0x4000000 to
    // begin after the start item and 0x10000000 for tree mode.
    static TlFindItem ByText(const wchar_t* text, std::uint32_t flags = 0x1)
    {
        TlFindItem request;
        request.mask = flags;
        request.pszText = text;
        return request;
    }
};

TEST_F(TreeListNavigation, EveryCodeOnAFixedTree)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, static_cast<LParam>(TLX_MULTISELECT));
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(a2));
    // With multiple selection A2 stays selected when B1 becomes the caret. Selecting B1 does not
    // open B, so B1 remains without a row, and the table relies on that.
    window.Send(TVM_SELECTITEM, TVGN_CARET, static_cast<LParam>(b1));
    window.Send(TVM_SELECTITEM, TVGN_DROPHILITE, static_cast<LParam>(c));
    // The state bits are written directly, so code 21 below has two checked items to find, one
    // nested and one root.
    Item(a1a)->uState |= 0x2000;  // checked
    Item(c)->uState |= 0x2000;
    const std::uint32_t root = TVI_ROOT;
    struct Case {
        unsigned code;
        std::uint32_t h;
        unsigned expected;
    };
    // Code 17 finds a selected item below the given one, 18 the last child, 19 the next item in
    // tree order whether displayed or not, and 22 the level. In 0x6A and 0x6B codes the low bits
    // are an index from 0: 0x6A000001 on A is its second child A2, 0x6B000001 on B is the sibling
    // after it, C.
    const Case cases[] = {
        {TVGN_ROOT, 0, a},
        {TVGN_NEXT, a, b},
        {TVGN_NEXT, c, 0},
        {TVGN_PREVIOUS, b, a},
        {TVGN_PREVIOUS, a, 0},
        {TVGN_PARENT, a1a, a1},
        {TVGN_PARENT, a, 0},
        {TVGN_CHILD, a, a1},
        {TVGN_CHILD, root, a},
        {TVGN_CHILD, a2, 0},
        {TVGN_FIRSTVISIBLE, 0, a},
        {TVGN_NEXTVISIBLE, a1a, a2},
        {TVGN_NEXTVISIBLE, a2, b},
        {TVGN_NEXTVISIBLE, b1, 0},  // not displayed
        {TVGN_NEXTVISIBLE, root, a},
        {TVGN_PREVIOUSVISIBLE, a2, a1a},
        {TVGN_PREVIOUSVISIBLE, a, 0},
        {TVGN_DROPHILITE, 0, c},
        {TVGN_CARET, 0, b1},
        {TVGN_LASTVISIBLE, 0, c},
        {TVGN_NEXTSELECTED, root, a2},
        {TVGN_NEXTSELECTED, a2, b1},
        {TVGN_NEXTSELECTED, b1, 0},
        {12, 0, 0},
        {TVGN_FOCUSCOLUMN, 0, 0},
        {14, 0, a},
        {15, 0, b1},
        {16, 0, 0},
        {17, a, a2},
        {17, b, b1},
        {17, c, 0},
        {17, root, a2},
        {18, a, a2},
        {18, root, c},
        {18, a2, 0},
        {19, a, a1},
        {19, a1a, a2},
        {19, a2, b},
        {19, b, b1},  // collapsed or not: the first child
        {19, c, 0},
        {19, root, a},
        {20, 0, a},
        {21, root, a1a},
        {21, a1a, c},
        {21, c, 0},
        {22, a, 0},
        {22, a1, 1},
        {22, a1a, 2},
        {0x6A000000u, a, a1},
        {0x6A000001u, a, a2},
        {0x6A000002u, a, 0},
        {0x6A000002u, root, c},
        {0x6B000000u, b, b},
        {0x6B000001u, b, c},
        {0x6B000005u, b, 0},
        {23, a, 0},
        {TVGN_NEXT, 999, 0},
        {22, 999, 0},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(testing::Message() << "code " << run.code << " item " << run.h);
        EXPECT_EQ(run.expected, Next(run.code, run.h));
    }
}

TEST_F(TreeListNavigation, ColumnCodesGiveTheCaretAndHighlightColumns)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_CELLSELECT, static_cast<LParam>(TLX_CELLSELECT));
    for (unsigned column = 0; column < 3; ++column)
        InsertColumn(column, Column(LVCF_WIDTH, 60));
    // The caret column 2 and the highlight column 1 differ on purpose, so an answer taken from the
    // wrong one is noticed.
    window.Send(TLM_SELECTCELL, 2, static_cast<LParam>(a2));
    window.Send(TLM_SETHIGHLIGHT, 1, static_cast<LParam>(b));
    EXPECT_EQ(2u, Next(TVGN_FOCUSCOLUMN, 0));
    EXPECT_EQ(1u, Next(12, 0));
    EXPECT_EQ(a2, Next(15, 0)) << "one item selected: the caret";
    EXPECT_EQ(2u, Next(16, 0));
}

TEST_F(TreeListNavigation, VisibleCodesFollowTheScrolledRows)
{
    for (int i = 0; i < 30; ++i)
        Add(0, L"more");
    // Six rows of the base tree come first, so index 3 is A2 and the rows A, A1 and A1a lie above
    // the view.
    d->uTopRow = 3;
    const unsigned top = d->pRowItems[3];
    EXPECT_EQ(top, Next(TVGN_FIRSTVISIBLE, 0));
    EXPECT_EQ(0u, Next(TVGN_NEXTVISIBLE, a)) << "scrolled out of view, although rows follow";
    EXPECT_EQ(d->pRowItems[4], Next(TVGN_NEXTVISIBLE, top));
    EXPECT_EQ(0u, Next(TVGN_PREVIOUSVISIBLE, top)) << "the row before the view";
    const unsigned last = d->pRowItems[3 + d->uFullRows - 1];
    // The row after the last full one still counts as visible; the step beyond that gives 0 even
    // though more rows exist.
    EXPECT_EQ(d->pRowItems[3 + d->uFullRows], Next(TVGN_NEXTVISIBLE, last));
    EXPECT_EQ(0u, Next(TVGN_NEXTVISIBLE, d->pRowItems[3 + d->uFullRows]));
    EXPECT_EQ(0u, Next(TVGN_NEXTVISIBLE, TVI_ROOT)) << "the first root is above the view";
    d->uFrozenRows = 2;
    // Two frozen rows shift the first scrolled row to 3 + 2 = 5, while code 20 ignores scrolling
    // and gives index 2, the first row behind the frozen ones.
    EXPECT_EQ(d->pRowItems[5], Next(14, 0));
    EXPECT_EQ(d->pRowItems[2], Next(20, 0));
}

TEST_F(TreeListNavigation, TextSearchComparesCaseOnlyWhenAsked)
{
    // Accented letters check that case folding goes beyond ASCII.
    const unsigned czech = Add(0, L"Čáp řeší ŽE");
    TlFindItem exact = ByText(L"a2");
    EXPECT_EQ(0u, Find(a2, exact)) << "a2 differs from A2 in case";
    TlFindItem folded = ByText(L"a2", 0x1 | 0x8000000);
    // Without tree mode the search tests the start item and then its following siblings, and does
    // not go down into children.
    EXPECT_EQ(a2, Find(a1, folded)) << "from A1 over its following siblings";
    TlFindItem czechFolded = ByText(L"čÁP ŘEŠÍ že", 0x1 | 0x8000000);
    EXPECT_EQ(czech, Find(a, czechFolded));
    TlFindItem czechExact = ByText(L"čÁP ŘEŠÍ že");
    EXPECT_EQ(0u, Find(a, czechExact));
    TlFindItem longer = ByText(L"A22");
    EXPECT_EQ(0u, Find(a1, longer)) << "equal length is required";
    TlFindItem next = ByText(L"C", 0x1 | 0x4000000);
    EXPECT_EQ(0u, Find(c, next)) << "with 0x4000000 the search starts after the item";
    EXPECT_EQ(c, Find(b, next));
    TlFindItem badStart = ByText(L"A");
    EXPECT_EQ(0u, Find(TVI_ROOT, badStart)) << "the root needs tree mode";
    EXPECT_EQ(0u, Find(999, badStart));
}

TEST_F(TreeListNavigation, SearchByParamStateAndCellText)
{
    TlFindItem byParam;
    byParam.mask = 0x4 | 0x10000000;
    byParam.lParam = 6;
    // B1 lies under the collapsed B, so tree mode also reaches items that have no row.
    EXPECT_EQ(b1, Find(TVI_ROOT, byParam));
    TlFindItem byState;
    byState.mask = 0x8 | 0x10000000;
    byState.state = TVIS_EXPANDED;
    byState.stateMask = TVIS_EXPANDED;
    EXPECT_EQ(a, Find(TVI_ROOT, byState));
    // The mask is set again because the previous search had the record in its hands.
    byState.mask = 0x8 | 0x10000000;
    EXPECT_EQ(a1, Find(a1, byState)) << "the start item is tested first";

    for (unsigned column = 0; column < 3; ++column)
        InsertColumn(column, Column(LVCF_WIDTH, 60));
    TvItem set;
    // With TLIF_SUBITEM the field cChildren carries the column index, here 2, so the text goes
    // into a cell of B1 and not into its label.
    set.mask = TVIF_TEXT | TLIF_SUBITEM;
    set.hItem = b1;
    set.cChildren = 2;
    set.pszText = const_cast<wchar_t*>(L"buňka");
    ASSERT_EQ(1, window.Send(TVM_SETITEMW, 0, &set));
    TlFindItem byCell = ByText(L"BUŇKA", 0x1 | 0x8000000 | 0x10000000);
    byCell.uColumn = 2;
    EXPECT_EQ(b1, Find(TVI_ROOT, byCell));
    TlFindItem emptyCell = ByText(L"", 0x1 | 0x10000000);
    emptyCell.uColumn = 1;
    // No item has a cell in column 1, so the first one in tree order is the match.
    EXPECT_EQ(a, Find(TVI_ROOT, emptyCell)) << "a missing cell has the empty text";
    byCell.uColumn = 3;
    EXPECT_EQ(0u, Find(TVI_ROOT, byCell)) << "no such column";
}

TEST_F(TreeListNavigation, TreeModeWithDepthTwoFindsRootsAndTheirChildrenOnly)
{
    TlFindItem all;
    // Bits 8 and up hold the depth: 2 covers levels 0 and 1, which leaves out A1a at level 2.
    all.mask = 0x10000000 | (2u << 8);  // no criterion: every item matches
    std::vector<unsigned> found;
    unsigned h = Find(TVI_ROOT, all);
    // The limit of 20 ends the loop if a faulty search keeps returning items.
    while (h != 0 && found.size() < 20) {
        found.push_back(h);
        TlFindItem next = all;
        // Each step uses a fresh record with 0x4000000 added; without that bit the start item
        // would match itself again.
        next.mask = 0x10000000 | (2u << 8) | 0x4000000;
        h = Find(h, next);
    }
    EXPECT_EQ((std::vector<unsigned>{a, a1, a2, b, b1, c}), found);

    TlFindItem displayed;
    // Flag 0x1000000 keeps to displayed items. No depth is given, so A1a appears now and B1 does
    // not.
    displayed.mask = 0x10000000 | 0x1000000;
    std::vector<unsigned> shown;
    for (h = Find(TVI_ROOT, displayed); h != 0 && shown.size() < 20;) {
        shown.push_back(h);
        TlFindItem next = displayed;
        next.mask |= 0x4000000;
        h = Find(h, next);
    }
    EXPECT_EQ((std::vector<unsigned>{a, a1, a1a, a2, b, c}), shown) << "B is collapsed";
}

TEST_F(TreeListNavigation, RepeatingASubtreeSearchVisitsEveryMatchOnce)
{
    Add(a1a, L"x", 0);
    const unsigned x2 = Add(a2, L"x", 0);
    Add(b1, L"x", 0);  // outside the searched subtree
    const unsigned x1 = TreeListLookup(d, a1a)->uFirstChild;
    TlFindItem request = ByText(L"x", 0x1 | 0x10000000 | 0x20000000 | 0x2000000);
    std::vector<unsigned> hits;
    unsigned h = Find(a, request);
    // The first call turns "below A" into a base level kept in bits 16 to 23. Later calls start
    // from a hit, not from A, and the base level is what still stops them before the x under B1.
    EXPECT_EQ(0u, request.mask & 0x20000000u) << "the record is rewritten for the repeat";
    EXPECT_EQ(1u, (request.mask >> 16) & 0xFF) << "the base level: that of A's children";
    while (h != 0 && hits.size() < 10) {
        hits.push_back(h);
        // Here the same record is used again, unlike in the depth test, because it now carries the
        // base level.
        request.mask |= 0x4000000;
        h = Find(h, request);
    }
    EXPECT_EQ((std::vector<unsigned>{x1, x2}), hits);
}

TEST_F(TreeListNavigation, ACallbackTextIsAskedFromTheParentAndAParentThatDeletesEndsTheSearch)
{
    TvInsert request;
    request.hParent = TVI_ROOT;
    request.hInsertAfter = TVI_LAST;
    request.item.mask = TVIF_TEXT;
    request.item.pszText = LPSTR_TEXTCALLBACKW;
    const unsigned asked = static_cast<unsigned>(window.Send(TVM_INSERTITEMW, 0, &request));
    ASSERT_NE(0u, asked);
    // Static, because the control reads the text through this pointer after the handler has
    // returned.
    static wchar_t answer[] = L"z parentu";
    window.onNotify = [](NmHdr& header) -> LResult {
        if (header.code == TVN_GETDISPINFOW)
            reinterpret_cast<NmTvDispInfo&>(header).item.pszText = answer;
        return 0;
    };
    TlFindItem find = ByText(L"Z PARENTU", 0x1 | 0x8000000 | 0x10000000);
    EXPECT_EQ(asked, Find(TVI_ROOT, find));

    // The item being compared disappears during the question about its text. The search must then
    // give up with 0, and the seven original items must survive.
    window.onNotify = [&](NmHdr& header) -> LResult {
        if (header.code == TVN_GETDISPINFOW)
            window.Send(TVM_DELETEITEM, 0, static_cast<LParam>(asked));
        return 0;
    };
    EXPECT_EQ(0u, Find(TVI_ROOT, find));
    EXPECT_EQ(nullptr, Item(asked));
    EXPECT_EQ(7u, d->uItemCount);
}

} // namespace
