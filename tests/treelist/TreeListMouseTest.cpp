// Mouse input of the tree-list over the recording fake: clicks that select, expand and toggle
// check boxes, Ctrl and Shift selections, the double click a tooltip swallowed, the drag
// threshold, and the context-menu notice.
#include "TreeListInputFixture.h"

#include <algorithm>

namespace treelisttest {
namespace {

// Plays mouse and keyboard input into a tree-list control and checks the selection, the notices to
// the parent, and the edits, drags and menus that follow. A test calls Build, looks up a point on
// a label, button or box, and sends presses, moves and releases there. window.onNotify stands for
// the parent, whose answer can stop what the control was about to do. A press may leave pending
// state in the data that a later move or release uses up, so the order of the messages matters.
// Derived fixtures set styles or make a new window before they call Build.
class TreeListMouseTest : public TreeListInputTest {
protected:
    // Rows: A, B (children B1, B2), C, D, E, F.
    unsigned a = 0, b = 0, b1 = 0, b2 = 0, c = 0, e = 0, f = 0, dd = 0;
    // Works on the window that exists at the time, so a fixture that replaces the window must call
    // it afterwards. Beta starts collapsed, which leaves six rows on display and b1 and b2 hidden.
    void Build()
    {
        a = Add(0, L"Alfa");
        b = Add(0, L"Beta");
        b1 = Add(b, L"Beta 1");
        b2 = Add(b, L"Beta 2");
        c = Add(0, L"Gama");
        dd = Add(0, L"Delta");
        e = Add(0, L"Epsilon");
        f = Add(0, L"Fí");
        // A fixed width gives each label an area that can be hit, whatever the font would have
        // measured.
        for (unsigned h : {a, b, b1, b2, c, dd, e, f})
            Item(h)->iTextWidth = 40;
        // Takes the focus now, so that the presses in the tests act on a control that already has
        // it.
        Focus();
    }
};

// Click is a press and a release, and each has a notice of its own: NM_CLICK for the press,
// TLN_CLICK for the release. A plain click moves caret, selection and anchor together to the
// clicked item.
TEST_F(TreeListMouseTest, ClickSelectsTheItemAndTellsTheParentOnPressAndRelease)
{
    Build();
    const Point p = OnText(c);
    Click(p);
    EXPECT_EQ(c, d->uFocusItem);
    EXPECT_TRUE(Selected(c));
    EXPECT_EQ(c, d->uAnchorItem);

    const std::vector<int> codes = Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(TLN_CLICK, codes.back()) << "the release is reported last";
    const Notice* press = Last(NM_CLICK);
    ASSERT_NE(nullptr, press);
    EXPECT_EQ(c, press->tree.itemNew.hItem);
    EXPECT_EQ(0x401Cu, press->tree.itemNew.mask);
    EXPECT_NE(0u, press->tree.action & TVHT_ONITEMLABEL) << "the press carries the hit flags";
    EXPECT_EQ(p.x, press->tree.ptDrag.x);
    EXPECT_EQ(0u, press->lockDepth) << "notices go out unlocked";
    EXPECT_EQ(0u, Last(TLN_CLICK)->tree.action) << "the release carries action 0";
    // The press and the release must both have given back the locks they took.
    EXPECT_EQ(0u, d->csLock.Depth());
}

// The parent's answer to NM_CLICK is a veto: 1 keeps the item closed and 0 lets it open. The
// refusing case runs first, so Beta is still collapsed when the second case begins.
TEST_F(TreeListMouseTest, ExpandButtonClickIsReportedFirstAndTheParentMayPreventIt)
{
    Build();
    struct Case {
        LResult answer;
        bool expanded;
    };
    for (const Case& k : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(k.answer);
        window.ClearRecords();
        window.onNotify = [&](NmHdr& record) -> LResult { return record.code == NM_CLICK ? k.answer : 0; };
        const Point button = Find(b, TVHT_ONITEMBUTTON);
        // A negative x means that no point with the wanted flags was found; clicking there would
        // test nothing.
        ASSERT_GE(button.x, 0);
        Mouse(WM_LBUTTONDOWN, button, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, button);
        EXPECT_EQ(k.expanded, (Item(b)->uState & TVIS_EXPANDED) != 0);
        EXPECT_EQ(0u, d->uFocusItem) << "a button click does not select";
        const std::vector<int> codes = Codes();
        const auto click = std::find(codes.begin(), codes.end(), NM_CLICK);
        const auto expanding = std::find(codes.begin(), codes.end(), TVN_ITEMEXPANDINGW);
        ASSERT_NE(codes.end(), click);
        if (k.expanded)
            EXPECT_LT(click, expanding) << "NM_CLICK comes before the expansion";
        else
            EXPECT_EQ(codes.end(), expanding);
    }
    // The handler holds references to variables of the loop, which are gone by now. It is removed
    // so that a notice sent during the teardown cannot call it.
    window.onNotify = nullptr;
}

// The first double click finds Beta collapsed and opens it. The second would close it again, but
// the parent answers 1 to NM_DBLCLK and the toggle is left out.
TEST_F(TreeListMouseTest, DoubleClickTogglesTheItemUnlessTheParentAnswers)
{
    Build();
    Mouse(WM_LBUTTONDBLCLK, OnText(b), MK_LBUTTON);
    EXPECT_TRUE(Item(b)->uState & TVIS_EXPANDED);
    EXPECT_EQ(1, Count(NM_DBLCLK));
    window.onNotify = [](NmHdr& record) -> LResult { return record.code == NM_DBLCLK ? 1 : 0; };
    Mouse(WM_LBUTTONDBLCLK, OnText(b), MK_LBUTTON);
    EXPECT_TRUE(Item(b)->uState & TVIS_EXPANDED) << "the parent kept it open";
}

TEST_F(TreeListMouseTest, DisabledOrUnfocusableControlIgnoresPresses)
{
    Build();
    // Build gave the control the focus, so it is taken away first; otherwise the press would have
    // no need to ask for it.
    window.Send(WM_KILLFOCUS);
    window.acceptFocus = false;
    Click(c);
    EXPECT_EQ(0u, d->uFocusItem) << "the control could not take the focus";
    EXPECT_EQ(0u, d->csLock.Depth());

    window.acceptFocus = true;
    d->bEnabled = 0;
    Click(c);
    EXPECT_EQ(0u, d->uFocusItem);
    // The same click works once the control is enabled, which shows that the flags stopped the
    // earlier ones and not a badly chosen point.
    d->bEnabled = 1;
    Click(c);
    EXPECT_EQ(c, d->uFocusItem);
}

// ---------------------------------------------------------------------------------------
// Multiple selection
// ---------------------------------------------------------------------------------------
class TreeListMultiTest : public TreeListMouseTest {
protected:
    // The style is given both as mask and as value, so the other extended styles keep their state.
    void SetUp() override
    {
        TreeListMouseTest::SetUp();
        window.Send(TVM_SETEXTENDEDSTYLE, TLX_MULTISELECT, TLX_MULTISELECT);
        Build();
    }
};

// The plain click sets the anchor to Beta, and the Shift clicks leave it there. Each range runs
// from the anchor to the clicked row: b to e gives four items, b to c shrinks to two, and a to b
// turns upwards.
TEST_F(TreeListMultiTest, ShiftClickSelectsFromTheAnchorAndShrinksAgain)
{
    // Rows: Alfa, Beta, Gama, Delta, Epsilon, Fí (Beta collapsed).
    Click(b);
    Click(e, MK_SHIFT);
    EXPECT_EQ((std::vector<unsigned>{b, c, dd, e}), SelectedItems());
    EXPECT_EQ(e, d->uFocusItem);
    EXPECT_EQ(b, d->uAnchorItem);
    const Notice* done = Last(TVN_SELCHANGEDW);
    ASSERT_NE(nullptr, done);
    EXPECT_EQ(0x40000u, done->tree.action & 0x40000u) << "the group ends with its own notice";
    EXPECT_EQ(4u, done->tree.uSelectedCount);

    Click(c, MK_SHIFT);
    EXPECT_EQ((std::vector<unsigned>{b, c}), SelectedItems()) << "rows after the new end are deselected";
    Click(a, MK_SHIFT);
    EXPECT_EQ((std::vector<unsigned>{a, b}), SelectedItems()) << "the range turns over the anchor";
}

// By the third click the caret is already on Delta, so there are no rows to walk between the old
// end and the new one. The range must survive that and not shrink to a single item.
TEST_F(TreeListMultiTest, ShiftClickOnTheCaretItselfKeepsTheRange)
{
    Click(b);
    Click(dd, MK_SHIFT);
    Click(dd, MK_SHIFT);  // the caret lies beyond the anchor: the walk has nothing to do
    EXPECT_EQ((std::vector<unsigned>{b, c, dd}), SelectedItems());
    Click(b, MK_SHIFT);   // Shift+click on the anchor itself
    EXPECT_EQ(b, d->uFocusItem);
    EXPECT_TRUE(Selected(b));
}

// The press on one of several selected items sets bPendingSelect and changes nothing else in the
// selection. The release, with no drag in between, reduces it to the clicked item and clears the
// flag.
TEST_F(TreeListMultiTest, PressOnASelectedItemKeepsTheSelectionUntilRelease)
{
    Click(b);
    Click(c, MK_CONTROL);
    Click(dd, MK_CONTROL);
    ASSERT_EQ((std::vector<unsigned>{b, c, dd}), SelectedItems());

    Mouse(WM_LBUTTONDOWN, OnText(c), MK_LBUTTON);
    EXPECT_EQ((std::vector<unsigned>{b, c, dd}), SelectedItems()) << "a drag could still take all three";
    Mouse(WM_LBUTTONUP, OnText(c));
    EXPECT_EQ((std::vector<unsigned>{c}), SelectedItems());
    EXPECT_EQ(0, d->bPendingSelect);
}

// Follows two positions that a plain click keeps together. uMarkItem goes to whichever item was
// clicked last, while uFocusItem stays on a selected item or becomes 0. The selection runs through
// b and dd, then dd, then nothing.
TEST_F(TreeListMultiTest, CtrlClickTogglesAndMovesTheDottedMark)
{
    Click(b);
    Click(dd, MK_CONTROL);
    EXPECT_EQ((std::vector<unsigned>{b, dd}), SelectedItems());
    Click(b, MK_CONTROL);
    EXPECT_EQ((std::vector<unsigned>{dd}), SelectedItems());
    EXPECT_EQ(b, d->uMarkItem) << "the mark stays where the user clicked";
    EXPECT_TRUE(Item(b)->bFlags & TLF_FOCUSMARK);
    EXPECT_EQ(dd, d->uFocusItem) << "the caret stays on the item it was on";
    // The caret item itself deselected leaves no caret.
    Click(dd, MK_CONTROL);
    EXPECT_TRUE(SelectedItems().empty());
    EXPECT_EQ(dd, d->uMarkItem);
    EXPECT_EQ(0u, d->uFocusItem) << "the deselected item is no caret";
}

// After a Ctrl+click the Shift range goes by tree order and takes in hidden children, so three
// rows give five selected items. After a plain click it follows the rows: the range from b to e in
// ShiftClickSelectsFromTheAnchorAndShrinksAgain leaves b1 and b2 out.
TEST_F(TreeListMultiTest, CtrlThenShiftSelectsInTreeOrderWithCollapsedChildren)
{
    // Beta is collapsed: its children lie between Alfa and Gama in tree order.
    Click(a, MK_CONTROL);
    Click(c, MK_SHIFT);
    EXPECT_EQ((std::vector<unsigned>{a, b, b1, b2, c}), SelectedItems());
    EXPECT_EQ(0, d->bMarkByOwner);
    EXPECT_EQ(c, d->uFocusItem);
}

// Every tree notice carries the anchor and the number of selected items as they are when it
// is sent; those about a deletion and the click notices of a release carry zeros.
TEST_F(TreeListMultiTest, NoticesCarryTheAnchorAndTheSelectedCountInForce)
{
    Click(b);
    Click(dd, MK_SHIFT);
    ASSERT_EQ(b, d->uAnchorItem);
    ASSERT_GE(d->uSelectedCount, 3u);
    // Code 3 holds the drag options. They are cleared so that none of them affects the drag played
    // further down.
    window.Send(TLM_SETTING, TLM_SETTING_SET | 3, 0);
    std::vector<std::pair<int, bool>> seen;  // code, carried the values in force
    bool deleting = false;
    // Compares inside the handler, because the rule is about the values at the moment of sending;
    // by the end of the test the anchor and the count have changed.
    window.onNotify = [&](NmHdr& record) -> LResult {
        const auto& tree = reinterpret_cast<NmTreeView&>(record);
        if (deleting || record.code == TLN_CLICK || record.code == TLN_RCLICK)
            seen.emplace_back(record.code, tree.uAnchorItem == 0 && tree.uSelectedCount == 0);
        else
            seen.emplace_back(record.code, tree.uAnchorItem == d->uAnchorItem && tree.uSelectedCount == d->uSelectedCount);
        return 0;
    };
    // Right clicks on the selection, a click on an expand button, a drag started and dropped,
    // a deletion of a selected item.
    Mouse(WM_RBUTTONDOWN, OnText(c), MK_RBUTTON);
    Mouse(WM_RBUTTONUP, OnText(c));
    const Point button = Find(b, TVHT_ONITEMBUTTON);
    ASSERT_GE(button.x, 0);
    Click(button);
    // The click on the button has opened Beta, and its two children push Gama down. OnText
    // therefore has to be asked again instead of reusing an earlier point.
    Mouse(WM_LBUTTONDOWN, OnText(c), MK_LBUTTON);
    // 8 pixels is beyond the 2 pixels a click may wander, so this move starts the drag.
    Mouse(WM_MOUSEMOVE, Point{OnText(c).x + 8, OnText(c).y}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, Point{OnText(c).x + 8, OnText(c).y});
    // Set just before the deletion, so that the notices it causes are held to the rule of zeros
    // while the earlier ones are held to the live values.
    deleting = true;
    window.Send(TVM_DELETEITEM, 0, static_cast<LParam>(dd));
    window.onNotify = nullptr;

    std::vector<int> codes;
    for (const auto& [code, carried] : seen) {
        codes.push_back(code);
        EXPECT_TRUE(carried) << "notice " << code;
    }
    // Makes sure that each kind of notice was really sent. Without this the checks above would
    // also pass for a control that sent nothing.
    for (int code : {NM_RCLICK, TLN_RCLICK, NM_CLICK, TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW, TLN_CLICK, TVN_BEGINDRAGW,
                     TVN_DELETEITEMW})
        EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), code)) << "no notice " << code;
}

// The release of a press whose selection or edit waited for it reports the click as every
// release does: with no hit flags as its action.
TEST_F(TreeListMultiTest, TheReleaseOfADeferredPressReportsNoHitFlags)
{
    Click(b);
    Click(c, MK_CONTROL);
    window.ClearRecords();
    Mouse(WM_LBUTTONDOWN, OnText(c), MK_LBUTTON);
    // Gama is one of two selected items, which is what makes the press wait. On an unselected item
    // it would select at once, and the release would have nothing left to finish.
    ASSERT_EQ(1, d->bPendingSelect);
    const Notice* press = Last(NM_CLICK);
    ASSERT_NE(nullptr, press);
    EXPECT_NE(0u, press->tree.action) << "the press carries its hit flags";
    Mouse(WM_LBUTTONUP, OnText(c));
    const Notice* release = Last(TLN_CLICK);
    ASSERT_NE(nullptr, release);
    EXPECT_EQ(0u, release->tree.action);
    EXPECT_EQ(c, release->tree.itemNew.hItem);
    EXPECT_EQ((std::vector<unsigned>{c}), SelectedItems());
}

// Gama lies inside the range from Beta to Delta. The right press keeps all three, so a menu can
// act on the whole selection, and the sole notice shows that no selection change was even offered.
TEST_F(TreeListMultiTest, RightClickOnOneOfSeveralSelectedOnlyNotifies)
{
    Click(b);
    Click(dd, MK_SHIFT);
    window.ClearRecords();
    Mouse(WM_RBUTTONDOWN, OnText(c), MK_RBUTTON);
    EXPECT_EQ((std::vector<unsigned>{b, c, dd}), SelectedItems());
    EXPECT_EQ((std::vector<int>{NM_RCLICK}), Codes());
    Mouse(WM_RBUTTONUP, OnText(c));
    EXPECT_EQ(TLN_RCLICK, Codes().back());
    // 205 is WM_RBUTTONUP in hexadecimal. Windows makes WM_CONTEXTMENU from it in the default
    // processing, so a release the control kept to itself would bring up no menu.
    EXPECT_NE(window.log.end(), std::find(window.log.begin(), window.log.end(), "DefaultProc 205"))
        << "the default processing makes the context-menu message";
}

// The left click puts the caret on Alfa. The right and the middle press on Gama must leave it
// there, yet the middle one is still reported with TLN_MCLICK.
TEST_F(TreeListMouseTest, NoSelectRightLeavesTheSelectionToTheLeftButton)
{
    Build();
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_NOSELECTRIGHT, TLX_NOSELECTRIGHT);
    Click(a);
    Mouse(WM_RBUTTONDOWN, OnText(c), MK_RBUTTON);
    EXPECT_EQ(a, d->uFocusItem);
    Mouse(WM_MBUTTONDOWN, OnText(c), MK_MBUTTON);
    EXPECT_EQ(a, d->uFocusItem);
    EXPECT_EQ(TLN_MCLICK, Codes().back());
}

// ---------------------------------------------------------------------------------------
// Check boxes of column 0
// ---------------------------------------------------------------------------------------
class TreeListCheckTest : public TreeListMouseTest {
protected:
    // The base SetUp has already made a window, so it is destroyed and one with TVS_CHECKBOXES is
    // created. Build comes last because items go away with their window.
    void SetUp() override
    {
        TreeListMouseTest::SetUp();
        window.Destroy();
        CreateControl(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
        Build();
    }
    // The state image index sits in bits 12 to 15 of the item state, so a state of 0x2000 gives 2.
    // With ordinary check boxes 1 is unchecked and 2 is checked.
    unsigned Index(unsigned h) { return (Item(h)->uState & TVIS_STATEIMAGEMASK) >> 12; }
    // Looks the box up at each click, so it still hits after rows have moved.
    void ClickBox(unsigned h) { Click(Find(h, TVHT_ONITEMSTATEICON)); }
};

// Does not assume how a new item starts. An index of 2 must go to 1 and back to 2; any other must
// go to 2 and then to 1.
TEST_F(TreeListCheckTest, ClickOnTheBoxTogglesItAndReportsTheButton)
{
    ASSERT_GE(Find(a, TVHT_ONITEMSTATEICON).x, 0);
    const unsigned before = Index(a);
    ClickBox(a);
    EXPECT_EQ(before == 2 ? 1u : 2u, Index(a));
    const Notice* n = Last(TLN_BUTTONCLICK);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(0x10000u, n->tree.action);
    EXPECT_EQ(a, n->tree.itemNew.hItem);
    EXPECT_EQ(0x1Du, n->tree.itemNew.mask);
    ClickBox(a);
    EXPECT_EQ(before == 2 ? 2u : 1u, Index(a)) << "a second click toggles back";
}

// Checking Gama takes Alfa from 2 back to 1 in the same click, and a single notice names both
// items. A click on the box that is already checked changes nothing, so clicks can move the check
// but not remove it.
TEST_F(TreeListCheckTest, SingleCheckUnchecksThePreviousAndKeepsTheCheckedOne)
{
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_SINGLECHECK, TLX_SINGLECHECK);
    ClickBox(a);
    ASSERT_EQ(2u, Index(a));
    ClickBox(c);
    EXPECT_EQ(2u, Index(c));
    EXPECT_EQ(1u, Index(a)) << "only one item is checked";
    EXPECT_EQ(a, Last(TLN_BUTTONCLICK)->tree.itemOld.hItem) << "reported as the old item";
    ClickBox(c);
    EXPECT_EQ(2u, Index(c)) << "the checked item cannot be unchecked by a click";
}

TEST_F(TreeListCheckTest, CheckZeroAndTheStateMask)
{
    // Under this style the pair of indexes is 0 and 1 instead of 1 and 2. Gama is set to 0 by
    // message first, so the two clicks go to 1 and back to 0.
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_CHECKZERO, TLX_CHECKZERO);
    TvItem request;
    request.mask = TVIF_HANDLE | TVIF_STATE;
    request.hItem = c;
    request.stateMask = TVIS_STATEIMAGEMASK;
    request.state = 0;
    window.Send(TVM_SETITEMW, 0, &request);
    ClickBox(c);
    EXPECT_EQ(1u, Index(c)) << "index 1 is checked under TLX_CHECKZERO";
    ClickBox(c);
    EXPECT_EQ(0u, Index(c));

    // Items that have one of these state bits are shut out from toggling. Gama is made bold to
    // match the mask, so the click leaves its index at 0.
    d->dwCheckStateMask = TVIS_BOLD;
    request.mask = TVIF_HANDLE | TVIF_STATE;
    request.stateMask = TVIS_BOLD;
    request.state = TVIS_BOLD;
    window.Send(TVM_SETITEMW, 0, &request);
    ClickBox(c);
    EXPECT_EQ(0u, Index(c)) << "items with a masked state bit keep their box";
}

// The state image list gives the rows an icon area to hit although TVS_CHECKBOXES is missing. A
// click there must select the item like a click on its text, keep the index bits and send no
// TLN_BUTTONCLICK.
TEST_F(TreeListMouseTest, StateImageWithoutCheckBoxStyleIsAnOrdinaryClick)
{
    Build();
    window.Send(TVM_SETIMAGELIST, TVSIL_STATE, 0x77);
    const Point p = Find(c, TVHT_ONITEMSTATEICON);
    ASSERT_GE(p.x, 0);
    const Dword before = Item(c)->uState & TVIS_STATEIMAGEMASK;
    Click(p);
    EXPECT_EQ(c, d->uFocusItem);
    EXPECT_EQ(before, Item(c)->uState & TVIS_STATEIMAGEMASK);
    EXPECT_EQ(0, Count(TLN_BUTTONCLICK));
}

// ---------------------------------------------------------------------------------------
// Routing: the double click that a tooltip swallowed, the drag threshold
// ---------------------------------------------------------------------------------------
TEST_F(TreeListMouseTest, TwoQuickPressesUnderATooltipMakeADoubleClick)
{
    Build();
    // The clock stands still unless the test moves it, which makes the pause between the two
    // presses exact.
    window.autoTick = false;
    struct Case {
        Dword pause;
        int dx;
        int doubles;
    };
    // Both limits have to hold. 500 ticks and 4 pixels make a double click, 800 ticks are too
    // late, and 8 pixels are too far even after 500 ticks.
    for (const Case& k : {Case{500, 4, 1}, Case{800, 4, 0}, Case{500, 8, 0}}) {
        SCOPED_TRACE(k.pause);
        // A recognised double click leaves Beta open, so each case starts by closing it; otherwise
        // the expanded check could pass or fail because of the case before.
        Collapse(b);
        window.ClearRecords();
        const Point p = OnText(b);
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, p);
        d->uTipItem = b;  // a tooltip is showing and took the system's double click
        window.tick += k.pause;
        Mouse(WM_LBUTTONDOWN, Point{p.x + k.dx, p.y}, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, Point{p.x + k.dx, p.y});
        EXPECT_EQ(k.doubles, Count(NM_DBLCLK));
        EXPECT_EQ(k.doubles == 1, (Item(b)->uState & TVIS_EXPANDED) != 0);
        // The second press is reported either as NM_DBLCLK or as another NM_CLICK, not as both.
        // That leaves one click when it counted as double and two when it did not.
        EXPECT_EQ(k.doubles == 1 ? 1 : 2, Count(NM_CLICK));
        // Forgets the remembered press and lets plenty of time pass, so the first press of the
        // next case is not paired with the last one of this case.
        d->bClickPending = 0;
        window.tick += 5000;
    }
}

// Moving by 2 in both directions is within the limit; a third pixel to the right crosses it. The
// notice carries the position of the move that crossed the limit, x + 3, and not the point of the
// press.
TEST_F(TreeListMouseTest, DragStartsOnlyBeyondTwoPixels)
{
    Build();
    const Point p = OnText(c);
    Mouse(WM_MOUSEMOVE, p);
    Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, Point{p.x + 2, p.y + 2}, MK_LBUTTON);
    EXPECT_EQ(0, Count(TVN_BEGINDRAGW)) << "2 pixels right and 2 down is still a click";
    Mouse(WM_MOUSEMOVE, Point{p.x + 3, p.y + 2}, MK_LBUTTON);
    ASSERT_EQ(1, Count(TVN_BEGINDRAGW));
    const Notice* n = Last(TVN_BEGINDRAGW);
    EXPECT_EQ(c, n->tree.itemNew.hItem);
    EXPECT_EQ(p.x + 3, n->tree.ptDrag.x);
    // Starting the drag uses up the press. With dwButtonDown at 0, further moves with the button
    // held cannot start a second one.
    EXPECT_EQ(0u, d->dwButtonDown);
    EXPECT_EQ(0u, d->uDragItem) << "without TLS_DRAGITEMS the parent drags";
    Mouse(WM_MOUSEMOVE, Point{p.x + 9, p.y + 9}, MK_LBUTTON);
    EXPECT_EQ(1, Count(TVN_BEGINDRAGW)) << "one notice per press";
}

// Plays three drags, of which just the last may begin: Beta 1 is refused by the option, Gama by
// the parent's answer 1, and then Gama goes through with the answer 0. A drag run by the control
// needs the mouse capture and the autoscroll timer, so both are checked at the end.
TEST_F(TreeListMouseTest, DragOfChildrenRefusedByOptionAndByTheParent)
{
    Build();
    window.SetStyle(window.style | TLS_DRAGITEMS);
    d->dwDragFlags = 0x20;  // only root items
    Expand(b);
    // Set again after the expansion, so that the child's label has the width the drag below relies
    // on to hit it.
    Item(b1)->iTextWidth = 40;
    LResult answer = 0;
    // The handler refers to answer, so the steps below change what the parent says without
    // installing another handler.
    window.onNotify = [&](NmHdr& record) -> LResult { return record.code == TVN_BEGINDRAGW ? answer : 0; };
    auto drag = [&](unsigned h) {
        const Point p = OnText(h);
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, Point{p.x + 10, p.y}, MK_LBUTTON);
    };
    drag(b1);
    // The parent is told of the drag even though the option keeps the control from carrying it
    // out.
    EXPECT_EQ(1, Count(TVN_BEGINDRAGW));
    EXPECT_EQ(0u, d->uDragItem) << "a child is not dragged with option 0x20";
    // Ends the press, so that the next drag starts from a fresh one.
    Mouse(WM_LBUTTONUP, OnText(b1));

    answer = 1;
    drag(c);
    EXPECT_EQ(0u, d->uDragItem) << "the parent took the drag";
    Mouse(WM_LBUTTONUP, OnText(c));

    answer = 0;
    drag(c);
    EXPECT_EQ(c, d->uDragItem);
    EXPECT_TRUE(window.capture);
    EXPECT_EQ(1u, window.timers.count(TLT_AUTOSCROLL));
}

// ---------------------------------------------------------------------------------------
// Context menu
// ---------------------------------------------------------------------------------------
TEST_F(TreeListMouseTest, ContextMenuFromTheKeyboardNeedsACaret)
{
    Build();
    int menus = 0;
    NmTreeListContextMenu seen;
    window.onNotify = [&](NmHdr& record) -> LResult {
        if (record.code == TLN_CONTEXTMENU) {
            ++menus;
            // Copies the record, because the control's own exists just for the length of the
            // notice.
            seen = reinterpret_cast<NmTreeListContextMenu&>(record);
        }
        return 0;
    };
    int menu = 0;
    window.Send(TLM_SETCONTEXTMENU, reinterpret_cast<WParam>(&menu), 0);
    window.screenOffset = Point{1000, 500};

    // A position of -1 means that the menu was asked for with the keyboard. With no caret there is
    // no row to place it at, so neither the notice nor the popup appears.
    EXPECT_EQ(0, window.Send(WM_CONTEXTMENU, window.handle, -1));
    EXPECT_EQ(0, menus) << "no caret: no notice";
    EXPECT_TRUE(window.popups.empty());

    Click(c);
    window.Send(WM_CONTEXTMENU, window.handle, -1);
    ASSERT_EQ(1, menus);
    EXPECT_EQ(c, seen.hItem);
    EXPECT_EQ(1u, seen.bKeyboard);
    EXPECT_EQ(&menu, seen.pContextMenu);
    EXPECT_EQ(1000 + d->iClientWidth / 2, seen.pt.x) << "the centre of the caret row on the screen";
    const int slot = TreeListDisplaySlot(d, c);
    // slot * iRowHeight is the top of the row and half a row more its middle; 500 turns it into a
    // screen position. No columns were inserted, so there is no header height to add.
    EXPECT_EQ(500 + slot * d->iRowHeight + d->iRowHeight / 2, seen.pt.y);
    // The parent answered 0, which leaves showing the menu to the control.
    ASSERT_EQ(1u, window.popups.size());
    EXPECT_EQ(&menu, window.popups[0].first);
}

TEST_F(TreeListMouseTest, ContextMenuByMouseHitTestsAndTheParentMayTakeIt)
{
    Build();
    window.screenOffset = Point{1000, 500};
    int menu = 0;
    window.Send(TLM_SETCONTEXTMENU, reinterpret_cast<WParam>(&menu), 0);
    NmTreeListContextMenu seen;
    LResult answer = 0;
    window.onNotify = [&](NmHdr& record) -> LResult {
        if (record.code != TLN_CONTEXTMENU)
            return 0;
        seen = reinterpret_cast<NmTreeListContextMenu&>(record);
        return answer;
    };
    const Point p = OnText(dd);
    // WM_CONTEXTMENU carries screen coordinates. The client point is moved by the offset 1000,
    // 500, and the control has to take that off again before its hit test can find Delta.
    const LParam screen = MakeLParam(p.x + 1000, p.y + 500);
    window.Send(WM_CONTEXTMENU, window.handle, screen);
    EXPECT_EQ(dd, seen.hItem);
    EXPECT_EQ(0u, seen.bKeyboard);
    EXPECT_NE(0u, seen.uFlags & TVHT_ONITEMLABEL);
    EXPECT_EQ(1u, window.popups.size());

    // A nonzero answer becomes the result of the message and stops the popup, so the count stays
    // at the one from before.
    answer = 7;
    EXPECT_EQ(7, window.Send(WM_CONTEXTMENU, window.handle, screen));
    EXPECT_EQ(1u, window.popups.size()) << "the parent handled it";

    // Off the rows the marked item stands in.
    answer = 0;
    d->uMarkItem = a;
    // On the screen this is 1010, 690, which is 10, 190 in the client area, below the last of the
    // six rows. The hit test finds no item there.
    window.Send(WM_CONTEXTMENU, window.handle, MakeLParam(1010, 500 + 190));
    EXPECT_EQ(a, seen.hItem);
}

// ---------------------------------------------------------------------------------------
// Drag image
// ---------------------------------------------------------------------------------------
TEST_F(TreeListMouseTest, DragImageIsCutTo240PixelsAndEmptyCellsShowQuestionMarks)
{
    Build();
    InsertColumn(0, Column(LVCF_WIDTH, 100, L"Název"));
    InsertColumn(1, Column(LVCF_WIDTH, 100, L"Hodnota"));
    // A label wider than the limit, so the image must come out at 240 and not at 300.
    Item(c)->iTextWidth = 300;
    const LResult list = window.Send(TVM_CREATEDRAGIMAGE, 0, static_cast<LParam>(c));
    ASSERT_NE(0, list);
    ASSERT_EQ(1u, window.dragImages.size());
    EXPECT_EQ(240, window.dragImages[0].size.cx);
    EXPECT_EQ(d->iFontHeight, window.dragImages[0].size.cy);
    EXPECT_EQ(L"Gama", window.dragImages[0].text);
    EXPECT_EQ(0x5B4D7Bu, window.dragImages[0].maskColour);

    // wParam is the column. Gama has no cell in column 1, so four question marks are drawn and the
    // image is one font height wide for each of them.
    window.Send(TVM_CREATEDRAGIMAGE, 1, static_cast<LParam>(c));
    ASSERT_EQ(2u, window.dragImages.size());
    EXPECT_EQ(L"????", window.dragImages[1].text);
    EXPECT_EQ(4 * d->iFontHeight, window.dragImages[1].size.cx);

    // A column or an item that does not exist answers 0 before an image is made; the list of
    // images stays at two.
    EXPECT_EQ(0, window.Send(TVM_CREATEDRAGIMAGE, 5, static_cast<LParam>(c))) << "no such column";
    EXPECT_EQ(0, window.Send(TVM_CREATEDRAGIMAGE, 0, 999)) << "no such item";
    EXPECT_EQ(2u, window.dragImages.size());
}

// ---------------------------------------------------------------------------------------
// Starting edits with the mouse and the keyboard
// ---------------------------------------------------------------------------------------
class TreeListClickEditTest : public TreeListMouseTest {
protected:
    // Replaces the window with one that allows label editing, inserts two columns, then the items.
    // The rows a, b, c and dd also get a cell in column 1; e and f do not, so tests must keep to
    // the first four when they look at cells.
    void SetUp() override
    {
        TreeListMouseTest::SetUp();
        window.Destroy();
        CreateControl(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS);
        InsertColumn(0, Column(LVCF_WIDTH, 120, L"Název"));
        InsertColumn(1, Column(LVCF_WIDTH, 120, L"Hloubka"));
        Build();
        for (unsigned h : {a, b, c, dd}) {
            TvItem cell;
            cell.mask = TVIF_TEXT | TLIF_SUBITEM;
            cell.hItem = h;
            // With TLIF_SUBITEM in the mask, cChildren carries the column number, so this 1 means
            // column 1 and not a child count.
            cell.cChildren = 1;
            // The structure has a writable pointer because it also serves for reading text back.
            // The cast holds as long as the message just reads the literal.
            cell.pszText = const_cast<wchar_t*>(L"1,25");
            window.Send(TVM_SETITEMW, 0, &cell);
            // The cell exists once its text has been set. Its width is fixed, so that Find has a
            // text area to hit.
            TreeListGetCell(d, h, 1)->iTextWidth = 30;
        }
        window.ClearRecords();
    }
    // Packs three numbers into wParam: the flags in the low byte, the mode in bits 8 to 10 and the
    // column from bit 11. ColumnEdit(1, 6, 0x40) sends 0x800 + 0x600 + 0x40 = 0xE40. A mode above
    // 7 or flags above 0xFF would spill into the neighbouring part.
    void ColumnEdit(unsigned column, unsigned mode, unsigned flags)
    {
        window.Send(TLM_SETCOLUMNEDIT, (column << 11) | (mode << 8) | flags, 0);
    }
    // Reads the cell in column 1, so it is meant for the rows that SetUp gave one.
    Dword CellState(unsigned h) { return TreeListGetCell(d, h, 1)->uState; }
};

// The flag 0x02 lets a double click open the cell's editor directly. Without it the control sends
// TLN_STARTEDIT and opens nothing when the parent does not act. Either way NM_DBLCLK goes out
// once.
TEST_F(TreeListClickEditTest, DoubleClickOnACellOpensItsEditorOrAsksTheParent)
{
    ColumnEdit(1, 1, 0x02);
    const Point text = Find(c, 0x80000, 1);
    ASSERT_GE(text.x, 0);
    Mouse(WM_LBUTTONDBLCLK, text, MK_LBUTTON);
    EXPECT_EQ(c, d->uEditItem);
    EXPECT_EQ(1u, d->uEditColumn);
    EXPECT_EQ(1, Count(NM_DBLCLK)) << "reported once, and nothing expands";
    // wParam 1 cancels the edit, so the text stays as it was and the second half starts without an
    // open editor.
    window.Send(TVM_ENDEDITLABELNOW, 1, 0);

    ColumnEdit(1, 1, 0);  // no double-click flag: the parent decides
    window.ClearRecords();
    Mouse(WM_LBUTTONDBLCLK, Find(dd, 0x80000, 1), MK_LBUTTON);
    EXPECT_EQ(0u, d->uEditItem);
    EXPECT_EQ(1, Count(TLN_STARTEDIT));
    EXPECT_EQ(1, Count(NM_DBLCLK));
}

// Opening takes two clicks. The first moves the caret to Gama, the second finds it there: its
// press just sets bEditOnButtonUp, and the release opens the editor and clears the flag.
TEST_F(TreeListClickEditTest, EditOnClickOpensOnTheReleaseOfAClickOnTheCaret)
{
    ColumnEdit(0, 1, 0);
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_EDITONCLICK, TLX_EDITONCLICK);
    Click(c);
    EXPECT_EQ(0u, d->uEditItem) << "the click that moved the caret starts nothing";
    Mouse(WM_LBUTTONDOWN, OnText(c), MK_LBUTTON);
    EXPECT_EQ(0u, d->uEditItem) << "not on the press";
    EXPECT_EQ(1, d->bEditOnButtonUp);
    Mouse(WM_LBUTTONUP, OnText(c));
    EXPECT_EQ(c, d->uEditItem);
    EXPECT_EQ(0u, d->uEditColumn);
    EXPECT_EQ(0, d->bEditOnButtonUp);
}

// Covers two ways a cell image reacts. In a check-box column the press toggles at once; a cell
// with the state bit 0x40 remembers itself in uPressedItem and toggles on the release, provided
// the mouse has not left the button.
TEST_F(TreeListClickEditTest, CellCheckBoxTogglesAtOnceOrOnTheReleaseOfAPressedButton)
{
    ColumnEdit(1, 6, 0x40);
    const Point box = Find(c, TLHT_ONCELLIMAGE, 1);
    ASSERT_GE(box.x, 0);
    const Dword before = CellState(c) & TVIS_STATEIMAGEMASK;
    Click(box);
    EXPECT_NE(before, CellState(c) & TVIS_STATEIMAGEMASK) << "a check-box column toggles on the press";
    EXPECT_EQ(1, Count(TLN_BUTTONCLICK));

    // A cell with a button (state 0x40) is pressed first and acts on the release.
    TreeListGetCell(d, dd, 1)->uState |= 0x40;
    const Point button = Find(dd, TLHT_ONCELLIMAGE, 1);
    const Dword start = CellState(dd) & TVIS_STATEIMAGEMASK;
    window.ClearRecords();
    Mouse(WM_LBUTTONDOWN, button, MK_LBUTTON);
    EXPECT_EQ(dd, d->uPressedItem);
    EXPECT_EQ(start, CellState(dd) & TVIS_STATEIMAGEMASK);
    Mouse(WM_MOUSEMOVE, Point{button.x + 1, button.y}, MK_LBUTTON);
    EXPECT_EQ(dd, d->uPressedItem) << "a hand that moves a pixel on the button keeps it pressed";
    Mouse(WM_LBUTTONUP, button);
    EXPECT_EQ(0u, d->uPressedItem);
    const Notice* n = Last(TLN_BUTTONCLICK);
    ASSERT_NE(nullptr, n);
    EXPECT_GE(Count(TLN_BUTTONCLICK), 1);
    EXPECT_NE(start, CellState(dd) & TVIS_STATEIMAGEMASK);
    // More than one TLN_BUTTONCLICK may have been sent, so the notices are searched for the one
    // that reports the release instead of trusting the last.
    bool released = false;
    for (const Notice& notice : window.notices)
        released = released || (notice.code == TLN_BUTTONCLICK && notice.tree.action == 0x10003);
    EXPECT_TRUE(released) << "the release is reported with 0x10003";

    // Leaving the button with the mouse drops the press.
    window.ClearRecords();
    // The press starts on the button, but the move to Alfa clears uPressedItem. The release over
    // another row then finds nothing to finish and reports no click.
    Mouse(WM_LBUTTONDOWN, button, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, OnText(a), MK_LBUTTON);
    EXPECT_EQ(0u, d->uPressedItem);
    Mouse(WM_LBUTTONUP, OnText(a));
    EXPECT_EQ(0, Count(TLN_BUTTONCLICK));
}

// A press on another row whose selection the parent refused (a page asking "Uložit změny?"
// answered "Storno") starts nothing: the caret stayed on the row the user left, and an edit,
// a check box or a cell button acting on the caret changed that row, not the one clicked.
TEST_F(TreeListClickEditTest, APressTheParentRefusedStartsNothingOnTheCaret)
{
    struct Case {
        const char* what;
        unsigned column, mode, flags;
        bool cellButton;   // the cell shows a button (state 0x40)
        bool editOnClick;  // TLX_EDITONCLICK: a click on the caret's text opens its editor
    } const cases[] = {
        {"check-box column", 1, 6, 0x40, false, false},
        {"cell with a button, acting on the release", 1, 6, 0x40, true, false},
        {"edit on click in a cell", 1, 1, 0, false, true},
        {"edit on click in the first column", 0, 1, 0, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The parent has to be silent while the case is set up, or the refusing handler of the
        // case before would keep the caret from reaching Gama.
        window.onNotify = nullptr;
        ColumnEdit(k.column, k.mode, k.flags);
        // Both styles are in the mask each time, so a case without editOnClick also switches off
        // what an earlier case switched on.
        window.Send(TVM_SETEXTENDEDSTYLE, TLX_EDITONCLICK | TLX_CELLSELECT,
                    k.editOnClick ? TLX_EDITONCLICK | TLX_CELLSELECT : 0);
        // Assigned and not or-ed in, so the box index left by the case before is cleared along
        // with the button bit.
        for (unsigned h : {c, dd})
            TreeListGetCell(d, h, 1)->uState = k.cellButton ? 0x40 : 0;
        Click(OnText(c));
        ASSERT_EQ(c, d->uFocusItem);
        window.Send(TVM_ENDEDITLABELNOW, 1, 0);  // a click on the caret opened its editor
        ASSERT_EQ(0u, d->uEditItem);
        const Dword caretBefore = CellState(c);
        const Dword clickedBefore = CellState(dd);
        // Answers 1 to TVN_SELCHANGING, which refuses the move of the selection. It is installed
        // after the caret is on Gama and the values to compare have been taken.
        window.onNotify = [](NmHdr& header) -> LResult { return header.code == TVN_SELCHANGINGW ? 1 : 0; };
        window.ClearRecords();
        // Picks the spot that would start the action of the case: the label for the first column,
        // the cell's text for an edit on click, otherwise the cell's image.
        const Point at = k.column == 0 ? OnText(dd) : k.editOnClick ? Find(dd, 0x80000, 1) : Find(dd, TLHT_ONCELLIMAGE, 1);
        ASSERT_GE(at.x, 0);
        Mouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, at);
        // Exactly one question for press and release together: the release must not try the
        // refused selection again.
        EXPECT_EQ(1, Count(TVN_SELCHANGINGW)) << "the parent was asked";
        EXPECT_EQ(c, d->uFocusItem);
        EXPECT_EQ(0u, d->uEditItem) << "no editor";
        EXPECT_EQ(0, Count(TLN_STARTEDIT));
        // 0xF000 covers the state image index, so the check is about the box and lets other state
        // bits change.
        EXPECT_EQ(caretBefore & 0xF000, CellState(c) & 0xF000) << "the caret's box";
        EXPECT_EQ(clickedBefore & 0xF000, CellState(dd) & 0xF000) << "the clicked row's box";
        EXPECT_EQ(0u, d->uPressedItem);
        // Closes an editor that should not have opened, so that a failure in one case does not
        // spoil the next.
        window.Send(TVM_ENDEDITLABELNOW, 1, 0);
    }
}

// With cell selection on, the click on the text of column 1 sets the focus column as well, and
// both keys must open the editor there. The edit is cancelled in between, so the typed 7 meets a
// tree without an open editor.
TEST_F(TreeListClickEditTest, EnterAndTypingStartTheCaretColumnsEdit)
{
    ColumnEdit(1, 1, 0);
    window.Send(TVM_SETEXTENDEDSTYLE, TLX_CELLSELECT, TLX_CELLSELECT);
    Click(Find(b, 0x80000, 1));
    ASSERT_EQ(b, d->uFocusItem);
    ASSERT_EQ(1u, d->uFocusColumn);
    Key(VK_RETURN);
    EXPECT_EQ(b, d->uEditItem);
    EXPECT_EQ(1u, d->uEditColumn);
    window.Send(TVM_ENDEDITLABELNOW, 1, 0);
    ASSERT_EQ(0u, d->uEditItem);
    Type(L'7');
    EXPECT_EQ(b, d->uEditItem) << "a typed character opens the editor instead of searching";
}

// Goes through three ways to paste: Ctrl+V, Shift+Insert and WM_PASTE. Each must open the editor
// on the caret item, and each is tried with no editor open. An empty clipboard opens nothing, so
// the user is not left in an edit with no text to paste.
TEST_F(TreeListClickEditTest, PasteKeysAndThePasteMessageStartAnEditWithClipboardText)
{
    ColumnEdit(0, 1, 0);
    Click(c);
    window.clipboard.clear();
    Key(VK_V, false, true);
    EXPECT_EQ(0u, d->uEditItem) << "nothing to paste";
    window.clipboard = L"2,50";
    Key(VK_V, false, true);
    EXPECT_EQ(c, d->uEditItem);
    window.Send(TVM_ENDEDITLABELNOW, 1, 0);
    Key(VK_INSERT, true, false);
    EXPECT_EQ(c, d->uEditItem);
    window.Send(TVM_ENDEDITLABELNOW, 1, 0);
    window.Send(WM_PASTE);
    EXPECT_EQ(c, d->uEditItem);
}

} // namespace
} // namespace treelisttest
