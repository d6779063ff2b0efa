// Item and cell attributes of the tree-list control, related-item requests and colours.
#include "TreeListStoreFixture.h"

#include <cstring>

using namespace treelisttest;

namespace {

// Adds columns and short forms of the item, cell and colour requests to the store fixture. The
// requests go through window.Send as a parent would send them, while the checks often read the
// control's tables directly through Data() and Item().
class TreeListAttributes : public StoreTest {
public:
    // Columns as the column operations leave them (the cell tables sized with the items).
    void AddColumns(unsigned count)
    {
        TreeListData* d = Data();
        // The table of column c is appCells[c - 1], because column 0 is the item itself and has no
        // cells. Tables that already exist are kept, so cells made earlier survive a second call.
        for (unsigned c = 1; c < count; ++c)
            if (d->appCells[c - 1] == nullptr)
                d->appCells[c - 1] =
                    static_cast<TreeListCell**>(TreeListAlloc((d->uItemTableSize + 1) * sizeof(TreeListCell*)));
        for (unsigned c = 0; c < count; ++c) {
            d->aOrder[c] = static_cast<std::uint8_t>(c);
            d->aColumns[c].iWidth = 60;
        }
        d->uColumnCount = count;
    }
    LResult Set(TvItem& request) { return window.Send(TVM_SETITEMW, 0, &request); }
    LResult Get(TvItem& request) { return window.Send(TVM_GETITEMW, 0, &request); }
    // With TLIF_SUBITEM the cChildren field carries the column number. A refused request gives
    // "<invalid>", which keeps it apart from a cell with empty text. Reading creates a missing
    // cell, so a test for its absence must call TreeListFindCell first.
    std::wstring CellText(unsigned h, int column)
    {
        TvItem request;
        request.mask = TVIF_TEXT | TLIF_TEXTPTR | TLIF_SUBITEM;
        request.hItem = h;
        request.cChildren = column;
        if (!Get(request))
            return L"<invalid>";
        return request.pszText;
    }
    // The extra flags let a caller add TLIF_CELLSTATE; the full mask asks for every state bit.
    Dword CellState(unsigned h, int column, Dword extra = 0)
    {
        TvItem request;
        request.mask = TVIF_STATE | TLIF_SUBITEM | extra;
        request.hItem = h;
        request.cChildren = column;
        request.stateMask = 0xFFFFFFFF;
        Get(request);
        return request.state;
    }
    // The column goes into the top byte of wParam and the handle below it: column 1 of handle 5 is
    // sent as 0x01000005. The result is the colour that was set before.
    LResult SetColour(unsigned message, unsigned h, unsigned column, Colour colour)
    {
        return window.Send(message, (static_cast<WParam>(column) << 24) | h, static_cast<LParam>(colour));
    }
    // Unlike the setters, the getters take the bare handle in wParam and the column in lParam.
    Colour GetColour(unsigned message, unsigned h, unsigned column)
    {
        return static_cast<Colour>(window.Send(message, h, static_cast<LParam>(column)));
    }
    size_t Redraws() const { return window.invalidations.size(); }
};

} // namespace

TEST_F(TreeListAttributes, GettingTextCopiesIntoTheBufferOrPointsToTheStoredText)
{
    const unsigned h = Root(L"Šachta 12");
    wchar_t buffer[5];
    std::wmemset(buffer, L'#', 5);
    TvItem request;
    request.mask = TVIF_TEXT;
    request.hItem = h;
    request.pszText = buffer;
    // The size counts the terminating zero, so five places hold four characters of the text.
    request.cchTextMax = 5;
    ASSERT_TRUE(Get(request));
    EXPECT_STREQ(L"Šach", buffer);
    request.cchTextMax = 0;
    buffer[0] = L'#';
    ASSERT_TRUE(Get(request));
    EXPECT_EQ(L'#', buffer[0]) << "nothing is written without room";
    request.mask = TVIF_TEXT | TLIF_TEXTPTR;
    ASSERT_TRUE(Get(request));
    EXPECT_EQ(Item(h)->pText, request.pszText);
    // In the pointer form the length comes back with the terminator: nine characters and the zero
    // make 10.
    EXPECT_EQ(10, request.cchTextMax);
    const unsigned callback = Insert(TVI_ROOT, TVI_LAST, LPSTR_TEXTCALLBACKW);
    request.hItem = callback;
    ASSERT_TRUE(Get(request));
    // The callback marker itself is returned in this form, so a caller must compare the pointer
    // with it before reading it as a string.
    EXPECT_EQ(LPSTR_TEXTCALLBACKW, request.pszText);
    request.hItem = 999;
    EXPECT_EQ(0, Get(request));
}

TEST_F(TreeListAttributes, ItemFieldsComeBackAsStored)
{
    TvInsert insert;
    insert.hParent = TVI_ROOT;
    insert.item.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    insert.item.lParam = -5;
    insert.item.iImage = 3;
    insert.item.iSelectedImage = 4;
    insert.item.state = TVIS_BOLD | 0x30000;
    insert.item.stateMask = 0xFFFFFFFF;
    const unsigned h = Insert(insert);
    Child(h, L"kid");
    TvItem request;
    request.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
    request.hItem = h;
    // The mask limits the answer: 0x30000 was stored as well, but it lies in the high half, so
    // only TVIS_BOLD comes back.
    request.stateMask = 0xFFFF;
    ASSERT_TRUE(Get(request));
    EXPECT_EQ(-5, request.lParam);
    EXPECT_EQ(3, request.iImage);
    EXPECT_EQ(4, request.iSelectedImage);
    EXPECT_EQ(Dword(TVIS_BOLD), request.state);
    EXPECT_EQ(1, request.cChildren);
    // From here cChildren is both input and output: it goes in as column 0 and comes back as the
    // child flag.
    request.mask |= TLIF_SUBITEM;
    request.cChildren = 0;
    ASSERT_TRUE(Get(request));
    EXPECT_EQ(1, request.cChildren) << "column 0 of a cell request answers for the item";
}

TEST_F(TreeListAttributes, CellsAreCreatedOnFirstUseAndOnlyForExistingColumns)
{
    AddColumns(3);
    const unsigned h = Root(L"a");
    // This has to be checked before the first CellText call, since that read creates the cell.
    ASSERT_EQ(nullptr, TreeListFindCell(Data(), h, 2));
    EXPECT_EQ(L"", CellText(h, 2));
    const TreeListCell* cell = TreeListFindCell(Data(), h, 2);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(-2, cell->iImage);
    TvItem request;
    request.mask = TVIF_TEXT | TLIF_TEXTPTR | TLIF_SUBITEM;
    request.hItem = h;
    request.cChildren = 2;
    Get(request);
    // The pointer form gives 0 here, not 1, so a cell that never had a text can be told from a
    // stored text, whose length includes the terminator.
    EXPECT_EQ(0, request.cchTextMax) << "a cell without text";
    // Three columns are numbered 0 to 2, so 3 is the first invalid one.
    EXPECT_EQ(L"<invalid>", CellText(h, 3));
    EXPECT_EQ(nullptr, TreeListFindCell(Data(), h, 1));
}

TEST_F(TreeListAttributes, CellTextsAndImages)
{
    AddColumns(3);
    Data()->hNormalImages = 0x5000;
    const unsigned h = Root(L"a");
    TvItem request;
    request.mask = TVIF_TEXT | TVIF_IMAGE | TLIF_SUBITEM;
    request.hItem = h;
    request.cChildren = 1;
    request.pszText = const_cast<wchar_t*>(L"DN 300");
    request.iImage = 7;
    ASSERT_TRUE(Set(request));
    EXPECT_EQ(L"DN 300", CellText(h, 1));
    EXPECT_EQ(L"a", Text(h));
    // The pointer is used again after the next Set, so the test also relies on the cell being
    // changed in place and not allocated anew.
    const TreeListCell* cell = TreeListFindCell(Data(), h, 1);
    EXPECT_EQ(7, cell->iImage);
    EXPECT_NE(0, cell->bFlags & TLF_DRAWIMAGE);
    request.mask = TVIF_TEXT | TLIF_SUBITEM;
    request.pszText = LPSTR_TEXTCALLBACKW;
    ASSERT_TRUE(Set(request));
    EXPECT_NE(0, cell->bCallback & TLCB_TEXT);
    request.cChildren = 3;
    EXPECT_EQ(0, Set(request)) << "no such column";
}

TEST_F(TreeListAttributes, SettingTheSameTextTwiceRedrawsOnce)
{
    const unsigned h = Root(L"a");
    window.ClearRecords();
    TvItem request;
    request.mask = TVIF_TEXT;
    request.hItem = h;
    request.pszText = const_cast<wchar_t*>(L"longer text");
    ASSERT_TRUE(Set(request));
    // The first count is taken as the baseline instead of a fixed number, because one change may
    // invalidate more than one rectangle.
    const size_t once = Redraws();
    EXPECT_GT(once, 0u);
    ASSERT_TRUE(Set(request));
    EXPECT_EQ(once, Redraws());
    EXPECT_EQ(L"longer text", Text(h));
    request.pszText = const_cast<wchar_t*>(L"short");
    ASSERT_TRUE(Set(request));
    EXPECT_EQ(L"short", Text(h));
    // The stored length must shrink with the text; uTextLength does not count the terminator.
    EXPECT_EQ(5u, Item(h)->uTextLength);
}

TEST_F(TreeListAttributes, ANoImageValueKeepsTheSpaceOfTheImage)
{
    Data()->hNormalImages = 0x5000;
    const unsigned h = Root(L"a");
    TvItem request;
    request.mask = TVIF_IMAGE;
    request.hItem = h;
    request.iImage = 2;
    Set(request);
    EXPECT_NE(0, Item(h)->bFlags & TLF_DRAWIMAGE);
    // The two negative values differ: -2 means no image but keeps TLF_DRAWIMAGE, while -1 sets
    // TLCB_IMAGE so that the image is asked for. A real index clears that callback bit again.
    request.iImage = -2;
    Set(request);
    EXPECT_EQ(-2, Item(h)->iImage);
    EXPECT_NE(0, Item(h)->bFlags & TLF_DRAWIMAGE);
    request.iImage = -1;
    Set(request);
    EXPECT_NE(0, Item(h)->bCallback & TLCB_IMAGE);
    request.iImage = 1;
    Set(request);
    EXPECT_EQ(0, Item(h)->bCallback & TLCB_IMAGE);
}

TEST_F(TreeListAttributes, ChildrenSettings)
{
    const unsigned h = Root(L"a");
    struct Case {
        int cChildren;
        bool child;
        std::uint8_t flags;    // TLF_CHILDRENAUTO | TLF_HASCHILDREN
        bool asked;
        int reported;          // TVIF_CHILDREN read back
    };
    // All rows work on the same item in this order, and the child added for the last row stays.
    // Rows that need an item without children must therefore come before it. The value 5 gives
    // TLF_CHILDRENAUTO in both its rows, but TLF_HASCHILDREN joins it only once a child exists.
    const Case cases[] = {
        {-1, false, 0, true, -1},
        {0, false, TLF_CHILDRENAUTO, false, 0},
        {1, false, TLF_HASCHILDREN, false, 0},
        {5, false, TLF_CHILDRENAUTO, false, 0},
        {5, true, TLF_CHILDRENAUTO | TLF_HASCHILDREN, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cChildren);
        if (c.child && Item(h)->uFirstChild == 0)
            Child(h, L"kid");
        TvItem request;
        request.mask = TVIF_CHILDREN;
        request.hItem = h;
        request.cChildren = c.cChildren;
        ASSERT_TRUE(Set(request));
        EXPECT_EQ(c.flags, Item(h)->bFlags & (TLF_CHILDRENAUTO | TLF_HASCHILDREN));
        EXPECT_EQ(c.asked, (Item(h)->bCallback & TLCB_CHILDREN) != 0);
        // A value no row expects, so a request that left the field untouched would fail the
        // comparison.
        request.cChildren = 99;
        Get(request);
        EXPECT_EQ(c.reported, request.cChildren);
    }
}

TEST_F(TreeListAttributes, TheCheckedItemFollowsTheStateImage)
{
    CreateControl(WS_CHILD | TVS_CHECKBOXES);
    const unsigned a = Root(L"a");
    const unsigned b = Root(L"b");
    TvItem request;
    request.mask = TVIF_STATE;
    // The mask selects the four bits of the state image: 0x2000 is image 2, the checked box, and
    // 0x1000 is image 1, the unchecked one.
    request.stateMask = 0xF000;
    request.hItem = a;
    request.state = 0x2000;
    Set(request);
    EXPECT_EQ(a, Data()->uCheckedItem);
    request.hItem = b;
    Set(request);
    // The control remembers one checked item, the latest; a still has its own checked image at
    // this point.
    EXPECT_EQ(b, Data()->uCheckedItem);
    request.state = 0x1000;
    Set(request);
    // Unchecking the remembered item resets the handle to 0; it does not go back to a, although a
    // is still checked.
    EXPECT_EQ(0u, Data()->uCheckedItem);
    // Check states 0/1: bit 0x1000 means checked.
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_CHECKZERO, TLX_CHECKZERO);
    request.hItem = a;
    request.state = 0x1000;
    Set(request);
    EXPECT_EQ(a, Data()->uCheckedItem);
}

TEST_F(TreeListAttributes, StateChangesAndTheirRedraws)
{
    const unsigned h = Root(L"a");
    // A measured width is put in by hand, so that the reset to 0 can be seen after the bold bit
    // changes.
    Item(h)->iTextWidth = 40;
    window.ClearRecords();
    TvItem request;
    request.mask = TVIF_STATE;
    request.hItem = h;
    request.state = TVIS_BOLD | TVIS_CUT;
    // TVIS_CUT is in the state but not in the mask, so it must not reach the item.
    request.stateMask = TVIS_BOLD;
    ASSERT_TRUE(Set(request));
    EXPECT_EQ(Dword(TVIS_BOLD), Item(h)->uState);
    EXPECT_EQ(0, Item(h)->iTextWidth) << "bold text is measured again";
    EXPECT_EQ(1u, Redraws());
    ASSERT_TRUE(Set(request));
    EXPECT_EQ(1u, Redraws()) << "no change, no redraw";
}

TEST_F(TreeListAttributes, ExpandingThroughTheStateAsksTheParent)
{
    const unsigned p = Root(L"P");
    Child(p, L"a");
    const unsigned empty = Root(L"E");
    TvItem request;
    request.mask = TVIF_STATE;
    request.hItem = p;
    request.state = TVIS_EXPANDED;
    request.stateMask = TVIS_EXPANDED;
    ASSERT_TRUE(Set(request));
    EXPECT_EQ(L"P a E", Rows());
    EXPECT_EQ((std::vector<int>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}), Codes());
    window.ClearRecords();
    // A nonzero answer to the expanding notice refuses the change. The same notice is sent for
    // collapsing, which is what state 0 under the TVIS_EXPANDED mask asks for, so the item stays
    // expanded.
    window.onNotify = [](NmHdr& h) { return LResult(h.code == TVN_ITEMEXPANDINGW); };
    request.state = 0;
    EXPECT_EQ(0, Set(request)) << "refused by the parent";
    EXPECT_NE(0u, Item(p)->uState & TVIS_EXPANDED);
    // Without children the bit is only stored.
    request.hItem = empty;
    request.state = TVIS_EXPANDED;
    ASSERT_TRUE(Set(request));
    EXPECT_NE(0u, Item(empty)->uState & TVIS_EXPANDED);
    ExpectConsistent();
}

TEST_F(TreeListAttributes, SelectingThroughTheStateSendsTheSelectionNotices)
{
    const unsigned a = Root(L"a");
    TvItem request;
    request.mask = TVIF_STATE;
    request.hItem = a;
    request.state = TVIS_SELECTED;
    request.stateMask = TVIS_SELECTED;
    ASSERT_TRUE(Set(request));
    EXPECT_EQ((std::vector<int>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}), Codes());
    EXPECT_EQ(a, Data()->uFocusItem);
    EXPECT_EQ(1u, Data()->uSelectedCount);
    // A parent that deletes the item while it is asked.
    const unsigned b = Root(L"b");
    window.onNotify = [&](NmHdr& h) {
        // The item dies inside the notice, so after the parent returns the control must look the
        // handle up again before it touches the record. The request then ends with 0.
        if (h.code == TVN_SELCHANGINGW)
            Delete(b);
        return LResult(0);
    };
    request.hItem = b;
    EXPECT_EQ(0, Set(request));
    // The handler refers to the local b, and the fixture's window outlives this body, so it must
    // not stay installed.
    window.onNotify = nullptr;
    ExpectConsistent();
}

TEST_F(TreeListAttributes, DeferredSelectionAndExpansionGoThroughTheQueue)
{
    const unsigned p = Root(L"P");
    Child(p, L"a");
    TvItem request;
    request.mask = TVIF_STATE | TLIF_DEFERRED;
    request.hItem = p;
    request.state = TVIS_EXPANDED | TVIS_BOLD;
    request.stateMask = TVIS_EXPANDED | TVIS_BOLD;
    ASSERT_TRUE(Set(request));
    // TVIS_EXPANDED also lies in the low byte, so this shows that bold was applied at once while
    // the expansion is still waiting. No notice may have been sent either.
    EXPECT_EQ(Dword(TVIS_BOLD), Item(p)->uState & 0xFF);
    EXPECT_TRUE(Codes().empty());
    // The posted message carries out the queued expansion; only now do the rows change.
    window.RunPosted();
    EXPECT_NE(0u, Item(p)->uState & TVIS_EXPANDED);
    EXPECT_EQ(L"P a", Rows());
    ExpectConsistent();
}

TEST_F(TreeListAttributes, CellStatesKeepTheItemsOwnBits)
{
    AddColumns(2);
    const unsigned h = Root(L"a");
    TvItem request;
    request.mask = TVIF_STATE | TLIF_SUBITEM;
    request.hItem = h;
    request.cChildren = 1;
    request.state = 0x8000 | TVIS_BOLD | TVIS_EXPANDED;
    request.stateMask = 0x8000 | TVIS_BOLD | TVIS_EXPANDED;
    ASSERT_TRUE(Set(request));
    // TVIS_EXPANDED was in the request, but a plain cell read does not show it.
    EXPECT_EQ(Dword(0x8000 | TVIS_BOLD), CellState(h, 1));
    EXPECT_EQ(0u, Item(h)->uState & 0x8000) << "the item keeps its own state";
    // With TLIF_CELLSTATE the expanded bit counts as the cell's own. It is visible only to a read
    // that passes the same flag, as the next two checks show.
    request.mask |= TLIF_CELLSTATE;
    ASSERT_TRUE(Set(request));
    EXPECT_EQ(Dword(0x8000 | TVIS_BOLD | TVIS_EXPANDED), CellState(h, 1, TLIF_CELLSTATE));
    EXPECT_EQ(Dword(0x8000 | TVIS_BOLD), CellState(h, 1));
}

TEST_F(TreeListAttributes, ColumnMinusOneSetsEveryColumn)
{
    AddColumns(4);
    const unsigned h = Root(L"route");
    TvItem request;
    request.mask = TVIF_STATE | TVIF_HANDLE | TLIF_SUBITEM;
    request.hItem = h;
    // Column -1 covers the item and the cells of columns 1 to 3 in one request.
    request.cChildren = -1;
    request.state = 0x8000;
    request.stateMask = 0x8000;
    ASSERT_TRUE(Set(request));
    EXPECT_EQ(0x8000u, Item(h)->uState & 0x8000);
    // The loop starts at 1 because column 0 is the item, whose state was checked just before.
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(0x8000u, CellState(h, c) & 0x8000) << c;
    request.mask = TVIF_TEXT | TLIF_SUBITEM;
    request.pszText = const_cast<wchar_t*>(L"—");
    ASSERT_TRUE(Set(request));
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(L"—", CellText(h, c));
    EXPECT_EQ(L"—", Text(h));
    request.cChildren = -2;
    EXPECT_EQ(0, Set(request)) << "other negative columns are invalid";
}

TEST_F(TreeListAttributes, RelatedItemsAreModifiedAndCounted)
{
    const unsigned p = Root(L"P");
    const unsigned a = Child(p, L"a");
    const unsigned b = Child(p, L"b");
    const unsigned c = Child(p, L"c");
    const unsigned b1 = Child(b, L"b1");
    const unsigned b2 = Child(b1, L"b2");
    const unsigned q = Root(L"Q");
    struct Case {
        const char* name;
        std::uint32_t h;
        Dword targets;
        std::vector<unsigned> bold;
    };
    // The target bits can be combined: 0x2200000 is self (0x200000) with descendants (0x2000000).
    // Siblings leave out the item itself, and TVI_ROOT with descendants reaches the items of every
    // root.
    const std::vector<Case> cases = {
        {"self", b, 0x200000, {b}},
        {"ancestors", b2, 0x400000, {b1, b, p}},
        {"siblings", b, 0x100000, {a, c}},
        {"descendants", b, 0x2000000, {b1, b2}},
        {"the whole tree", TVI_ROOT, 0x2000000, {p, a, b, b1, b2, c, q}},
        {"self and descendants", p, 0x2200000, {p, a, b, b1, b2, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TvItem request;
        request.mask = TVIF_STATE | k.targets;
        request.hItem = k.h;
        request.state = TVIS_BOLD;
        request.stateMask = TVIS_BOLD;
        EXPECT_EQ(static_cast<LResult>(k.bold.size()), window.Send(TLM_SETSTATES, 0, &request));
        // The request is the caller's record, so its hItem must hold the original handle again
        // after the walk over the targets.
        EXPECT_EQ(k.h, request.hItem) << "restored";
        TvItem count;
        count.mask = TVIF_STATE | 0x2000000;
        count.hItem = TVI_ROOT;
        count.state = TVIS_BOLD;
        count.stateMask = TVIS_BOLD;
        // Counting bold items in the whole tree proves that nothing outside the expected list was
        // changed; the loop below alone would not notice an extra item.
        EXPECT_EQ(static_cast<LResult>(k.bold.size()), window.Send(TLM_COUNTITEMS, 0, &count));
        for (const unsigned h : k.bold)
            EXPECT_NE(0u, Item(h)->uState & TVIS_BOLD) << h;
        // Bold is removed from the whole tree, so the count of the next case starts from zero.
        request.mask = TVIF_STATE | 0x2000000;
        request.hItem = TVI_ROOT;
        request.state = 0;
        window.Send(TLM_SETSTATES, 0, &request);
    }
    TvItem all;
    // No state or parameter is compared here, so every item counts: P, a, b, c, b1, b2 and Q make
    // 7.
    all.mask = 0x2000000 | 0x10;
    all.hItem = TVI_ROOT;
    EXPECT_EQ(7, window.Send(TLM_COUNTITEMS, 0, &all));
    // An unknown handle gives -1, which a caller can tell from 0, a valid walk without a match.
    all.hItem = 4711;
    EXPECT_EQ(-1, window.Send(TLM_COUNTITEMS, 0, &all));
    EXPECT_EQ(-1, window.Send(TLM_SETSTATES, 0, &all));
    Item(a)->lParam = 9;
    Item(c)->lParam = 9;
    TvItem byParam;
    byParam.mask = TVIF_PARAM | 0x100000;
    byParam.hItem = b;
    byParam.lParam = 9;
    // Only a and c are siblings of b with this lParam, hence 2.
    EXPECT_EQ(2, window.Send(TLM_COUNTITEMS, 0, &byParam));
}

TEST_F(TreeListAttributes, ConditionalAndCopiedStates)
{
    const unsigned p = Root(L"P");
    const unsigned a = Child(p, L"a");
    const unsigned b = Child(p, L"b");
    // The bit is written directly, so that a and b differ only in the bit the condition looks at.
    Item(a)->uState = 0x10000;
    // Only the children whose bit 16 is set get bold.
    TvItem request;
    request.mask = TVIF_STATE | 0x2000000 | 0x10000;
    request.hItem = p;
    request.state = TVIS_BOLD | 0x10000;
    request.stateMask = TVIS_BOLD | 0x10000;
    EXPECT_EQ(1, window.Send(TLM_SETSTATES, 0, &request));
    // Only the low half of the request is applied to the target; its high half serves as the
    // condition.
    EXPECT_EQ(Dword(TVIS_BOLD), Item(a)->uState & 0xFFFF);
    EXPECT_EQ(0u, Item(b)->uState & TVIS_BOLD);
    EXPECT_EQ(Dword(TVIS_BOLD | 0x10000), request.stateMask) << "restored";
    // The low half tested through the moved-down high half.
    request.mask = TVIF_STATE | 0x2000000 | 0x20000;
    // The high half is moved down before the test, so TVIS_BOLD << 16 asks for TVIS_BOLD itself.
    // Only a became bold in the first step, so only a gets TVIS_CUT.
    request.state = TVIS_CUT | (TVIS_BOLD << 16);
    request.stateMask = TVIS_CUT | (TVIS_BOLD << 16);
    EXPECT_EQ(1, window.Send(TLM_SETSTATES, 0, &request));
    EXPECT_NE(0u, Item(a)->uState & TVIS_CUT);
    EXPECT_EQ(0u, Item(b)->uState & TVIS_CUT);
    // Each target copies its high bit 16 onto bit 0 (halves swapped).
    request.mask = TVIF_STATE | 0x2000000 | 0x40000;
    request.state = 0;
    request.stateMask = 0x10000;
    // Both children count as targets, although for b a clear bit 16 is copied and bit 0 stays 0.
    // For a, 0x10000 becomes 0x1 after the swap.
    EXPECT_EQ(2, window.Send(TLM_SETSTATES, 0, &request));
    EXPECT_EQ(1u, Item(a)->uState & 1);
    EXPECT_EQ(0u, Item(b)->uState & 1);
}

TEST_F(TreeListAttributes, ColoursOfItemsAndCells)
{
    AddColumns(3);
    const unsigned h = Root(L"a");
    EXPECT_EQ(0xFFFFFFFFu, GetColour(TLM_GETBKCOLOR, h, 0));
    // Column 255 means all columns at once. The old colour comes back, and 0xFFFFFFFF stands for
    // no colour; the cast cuts the wider LResult to 32 bits for the comparison.
    EXPECT_EQ(0xFFFFFFFF, static_cast<Colour>(SetColour(TLM_SETBKCOLOR, h, 255, 0xD5FAFA)));
    for (unsigned c = 0; c < 3; ++c)
        EXPECT_EQ(0xD5FAFAu, GetColour(TLM_GETBKCOLOR, h, c)) << c;
    EXPECT_EQ(0xFFFFFFFFu, GetColour(TLM_GETTEXTCOLOR, h, 1)) << "text and background are separate";
    // The old colour of column 1 is the one the call for all columns put there.
    EXPECT_EQ(0xD5FAFA, SetColour(TLM_SETBKCOLOR, h, 1, 0xFEE6FD));
    EXPECT_EQ(0xFEE6FDu, GetColour(TLM_GETBKCOLOR, h, 1));
    // Setting 0xFFFFFFFF removes the colour of this cell only. Reading it then gives no colour and
    // does not fall back to column 0, which still has 0xD5FAFA.
    EXPECT_EQ(0xFEE6FD, SetColour(TLM_SETBKCOLOR, h, 1, 0xFFFFFFFF));
    EXPECT_EQ(0xFFFFFFFFu, GetColour(TLM_GETBKCOLOR, h, 1)) << "removed";
    EXPECT_EQ(0xD5FAFAu, GetColour(TLM_GETBKCOLOR, h, 2));
    EXPECT_EQ(0xFFFFFFFF, static_cast<Colour>(SetColour(TLM_SETTEXTCOLOR, h, 2, 0x0000FF)));
    EXPECT_EQ(0x0000FFu, GetColour(TLM_GETTEXTCOLOR, h, 2));
    // Invalid handles and columns
    EXPECT_EQ(0xFFFFFFFF, static_cast<Colour>(SetColour(TLM_SETTEXTCOLOR, h, 3, 1)));
    EXPECT_EQ(0xFFFFFFFFu, GetColour(TLM_GETTEXTCOLOR, h, 3));
    EXPECT_EQ(0xFFFFFFFFu, GetColour(TLM_GETTEXTCOLOR, 999, 0));
    // The record form
    TlItemColour record;
    // Flag 1 selects the text colour, as the read below confirms; the handle travels in wParam and
    // the rest in the record.
    record.bFlags = 1;
    record.bColumn = 0;
    record.crColour = 0x123456;
    EXPECT_EQ(0xFFFFFFFF, static_cast<Colour>(window.Send(TLM_SETITEMCOLOR, h, &record)));
    EXPECT_EQ(0x123456u, GetColour(TLM_GETTEXTCOLOR, h, 0));
}

TEST_F(TreeListAttributes, AChangedColourRedrawsTheCellOnce)
{
    AddColumns(3);
    const unsigned h = Root(L"a");
    window.ClearRecords();
    SetColour(TLM_SETTEXTCOLOR, h, 1, 0xFF);
    const size_t once = Redraws();
    EXPECT_GT(once, 0u);
    // The same colour again must not add an invalidation.
    SetColour(TLM_SETTEXTCOLOR, h, 1, 0xFF);
    EXPECT_EQ(once, Redraws());
    window.ClearRecords();
    TlItemColour record;
    record.bFlags = 2;  // background, deferred redraw
    record.bColumn = 1;
    record.crColour = 0x00FF00;
    window.Send(TLM_SETITEMCOLOR, h, &record);
    // The colour is accepted at once, but the invalidation waits for the posted message, so
    // nothing may be recorded before RunPosted.
    EXPECT_EQ(0u, Redraws());
    window.RunPosted();
    EXPECT_GT(Redraws(), 0u);
}
