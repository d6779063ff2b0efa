// Scroll bars, the wheel, sizing and the timers of the widget, on the injected clock.
#include "TreeListWidgetFixture.h"

#include <QWheelEvent>

namespace treelistwidgettest {

namespace {

// Helpers for scrolling tests. Positions are read from the widget's own data, so the tests can
// compare them with what the bars show.
class ScrollingTest : public TreeListWidgetTest {
protected:
    // The events are processed so that the bars and the client area have followed the new rows
    // before a test looks at them.
    void AddRows(int count)
    {
        for (int i = 0; i < count; ++i)
            AddItem((L"Úsek " + std::to_wstring(i + 1)).c_str());
        QCoreApplication::processEvents();
    }
    unsigned Top() const { return Data()->uTopRow; }
    // The largest top row the widget accepts: with 50 rows of which 10 fit it is 50 - 10 + 1 = 41.
    // The counts are made signed first, because fewer rows than fit would wrap around in unsigned
    // arithmetic.
    long LastTop() const { return static_cast<long>(Data()->uRowCount) - static_cast<long>(Data()->uFullRows) + 1; }
    // The row is packed above the four low bits, which carry the scroll command. A row past the
    // end is allowed; the widget stops at the last position.
    void ScrollTo(unsigned row) { tree->Send(WM_VSCROLL, (static_cast<WParam>(row) << 4) | TL_SB_SETPOS, 0); }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButtons buttons = {})
    {
        QWidget* viewport = tree->Viewport();
        const QPoint at(40, 60);
        // The delta is passed as the angle, where 120 is one notch and a negative value scrolls
        // down; the pixel delta stays empty. sendEvent returns after the event was handled, so the
        // result can be checked at once.
        QWheelEvent event(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, delta), buttons, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }
};

} // namespace

TEST_F(ScrollingTest, ManyRowsShowTheVerticalBarBesideANarrowerClientArea)
{
    AddRows(50);
    QScrollBar* bar = tree->VerticalBar();
    ASSERT_TRUE(bar->isVisible());
    // The bar takes its extent out of the 300 pixels of the control, and the viewport must shrink
    // with it, or rows would be painted under the bar.
    EXPECT_EQ(300 - TL_SCROLLBAR_EXTENT, Data()->iClientWidth);
    EXPECT_EQ(tree->Viewport()->width(), Data()->iClientWidth);
    EXPECT_EQ(0, bar->minimum());
    EXPECT_EQ(LastTop(), bar->maximum());
    EXPECT_EQ(static_cast<int>(Data()->uFullRows), bar->pageStep());
    EXPECT_FALSE(tree->HorizontalBar()->isVisible());
}

// The last row, cut by the window's edge, is a row like the others for the mouse: a click on
// its last pixel line selects it and brings it wholly into view; below the window there is
// nothing. Down from it brings the next row wholly into view too.
TEST_F(ScrollingTest, AClickOnThePartlyShownLastRowSelectsItAndDownScrollsTheNextIntoView)
{
    // This first tree only serves to measure the row height, from which the window of the second
    // one is sized.
    AddRows(50);
    const int rowHeight = Data()->iRowHeight;
    ASSERT_GT(rowHeight, 0);
    // A window that shows five rows and a half.
    const int height = 5 * rowHeight + rowHeight / 2;
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, QSize(300, height));
    AddRows(50);
    // Full rows are those wholly shown, page rows include the one cut by the edge. Row index 5 is
    // therefore the sixth, half visible.
    ASSERT_EQ(5u, Data()->uFullRows);
    ASSERT_EQ(6u, Data()->uPageRows);
    const unsigned partial = Data()->pRowItems[5];
    QWidget* viewport = tree->Viewport();
    ASSERT_EQ(Data()->iClientHeight, viewport->height());
    TvHitTestInfo below;
    // Rows of pixels run from 0 to height - 1, so y equal to the height is the first line outside.
    below.pt = Point{20, viewport->height()};
    EXPECT_EQ(0, tree->Send(TVM_HITTEST, 0, &below));
    EXPECT_EQ(TVHT_BELOW, below.flags);

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(40, viewport->height() - 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(partial, Data()->uFocusItem);
    // Five rows fit, so a top row of 1 shows rows 1 to 5 whole: scrolling by one is just enough
    // for the row clicked.
    EXPECT_EQ(1u, Top()) << "the clicked row scrolled wholly into view";
    EXPECT_EQ(4, tree->Send(TLM_GETITEMVISIBILITY, 0, static_cast<LParam>(partial)));
    QTest::keyClick(viewport, Qt::Key_Down);
    QCoreApplication::processEvents();
    const unsigned next = Data()->pRowItems[6];
    EXPECT_EQ(next, Data()->uFocusItem);
    EXPECT_EQ(4, tree->Send(TLM_GETITEMVISIBILITY, 0, static_cast<LParam>(next))) << "wholly in view";
    Rect rect;
    // The handle is passed in rect.left, and the 0 asks for the whole row instead of its text.
    rect.left = static_cast<int>(next);
    ASSERT_EQ(1, tree->Send(TVM_GETITEMRECT, 0, &rect));
    EXPECT_LE(rect.bottom, viewport->height());
}

TEST_F(ScrollingTest, ArrowsAndPagesOfTheBarMoveTheRows)
{
    AddRows(50);
    QScrollBar* bar = tree->VerticalBar();
    // Five pixels from the end lies on the arrow, which moves one row.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 5));
    EXPECT_EQ(1u, Top());
    EXPECT_EQ(1, bar->value());
    // Thirty pixels from the end is past the arrow and below the thumb, so it pages. A page is one
    // row less than fits, keeping one row in common: with 10 that fit, the top goes from 1 to 10,
    // and the upper arrow then makes it 9.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 30));
    EXPECT_EQ(1u + Data()->uFullRows - 1, Top());
    EXPECT_EQ(static_cast<int>(Top()), bar->value());
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 5));
    EXPECT_EQ(Data()->uFullRows - 1, Top());
}

TEST_F(ScrollingTest, TheWheelScrollsTwoRowsANotchTimesShiftOrCtrl)
{
    AddRows(100);
    struct Case {
        int delta;
        Qt::KeyboardModifiers modifiers;
        unsigned top;
    };
    // Each case starts at row 20. A notch moves 2 rows, Shift makes that 6 and Ctrl 18, so 20
    // becomes 22, 26 or 38; half a notch moves one row.
    const Case cases[] = {
        {-120, {}, 22},
        {120, {}, 18},
        {-120, Qt::ShiftModifier, 26},
        {-120, Qt::ControlModifier, 38},
        {-240, {}, 24},
        {-60, {}, 21},
    };
    for (const Case& c : cases) {
        ScrollTo(20);
        ASSERT_EQ(20u, Top());
        Wheel(c.delta, c.modifiers);
        EXPECT_EQ(c.top, Top()) << c.delta;
        EXPECT_EQ(static_cast<int>(c.top), tree->VerticalBar()->value());
    }
    // Not while the right button is held, and never past the ends.
    ScrollTo(20);
    Wheel(-120, {}, Qt::RightButton);
    EXPECT_EQ(20u, Top());
    // Three notches up would be six rows, but only one is left above, so the view stops at 0.
    ScrollTo(1);
    Wheel(360);
    EXPECT_EQ(0u, Top());
}

// A touchpad sends a notch of the wheel as several small deltas: together they scroll as the
// notch does.
TEST_F(ScrollingTest, ATouchpadsSmallDeltasScrollAsTheNotchTheyMakeUp)
{
    AddRows(100);
    ScrollTo(20);
    // One delta of 40 is two thirds of a row, so the remainder has to be carried over: three make
    // 120, a full notch of two rows. The three of 20 that follow make 60, one row back.
    for (int i = 0; i < 3; ++i)
        Wheel(-40);
    EXPECT_EQ(22u, Top());
    EXPECT_EQ(22, tree->VerticalBar()->value());
    for (int i = 0; i < 3; ++i)
        Wheel(20);
    EXPECT_EQ(21u, Top());
}

TEST_F(ScrollingTest, DraggingTheThumbOfFortyThousandRowsReachesTheTrueLastPage)
{
    // Positions this high do not fit in a signed 16-bit number, so the test shows that the dragged
    // position arrives whole.
    AddRows(40000);
    QScrollBar* bar = tree->VerticalBar();
    ASSERT_EQ(LastTop(), bar->maximum());
    // While the slider is marked as down, Qt reports a new position as a drag of the thumb, which
    // is the path to be tested here.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(LastTop(), static_cast<long>(Top()));
    // A bound that does not depend on the formula in LastTop, so an error in the counts it uses
    // cannot hide a view that stopped early.
    EXPECT_GT(Top(), 39000u);
    EXPECT_EQ(bar->maximum(), bar->value());
}

TEST_F(ScrollingTest, WideColumnsShowTheHorizontalBarAndMoveTheHeader)
{
    AddColumn(L"Název", 200);
    AddColumn(L"Materiál", 200);
    QCoreApplication::processEvents();
    QScrollBar* bar = tree->HorizontalBar();
    ASSERT_TRUE(bar->isVisible());
    // Two columns of 200 exceed the 300 pixels of width, and the bar they bring takes its extent
    // from the height.
    EXPECT_EQ(200 - TL_SCROLLBAR_EXTENT, Data()->iClientHeight);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, bar->height() / 2));
    // One click on the arrow scrolls 16 pixels. The header is a widget of its own and has to be
    // moved left by the same amount, or the titles would no longer stand over their columns.
    EXPECT_EQ(16, Data()->iScrollX);
    EXPECT_EQ(16, bar->value());
    EXPECT_EQ(-16, tree->Header()->x());

    // Rows as well: both bars, the corner between them.
    AddRows(50);
    EXPECT_TRUE(tree->VerticalBar()->isVisible());
    EXPECT_EQ(300 - TL_SCROLLBAR_EXTENT, Data()->iClientWidth);
    EXPECT_EQ(200 - TL_SCROLLBAR_EXTENT, Data()->iClientHeight);
}

// A row height or a header height set after the window got its size changes the rows that fit
// at once: the bar, the last position and the item brought into view follow them.
TEST_F(ScrollingTest, ARowOrHeaderHeightSetLaterRecountsTheRowsThatFit)
{
    struct Case {
        const char* name;
        bool header;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"TVM_SETITEMHEIGHT", false, [this] { tree->Send(TVM_SETITEMHEIGHT, 40, 0); }},
        {"the header height", true, [this] { tree->Send(TLM_SETTING, TLM_SETTING_SET | 17, 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so the height set by one does not reach the next.
        Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
        if (c.header)
            AddColumn(L"Úsek", 200);
        AddRows(60);
        // Applied after the rows are in and the window has its size, so no later resize can do the
        // recount.
        c.set();
        QCoreApplication::processEvents();
        const int area = Data()->iClientHeight - Data()->iHeaderHeight;
        ASSERT_GT(area, 0);
        // Whole rows are rounded down, page rows up: an area of 190 with rows of 40 gives 4 full
        // rows and 5 on the page.
        EXPECT_EQ(static_cast<unsigned>(area / Data()->iRowHeight), Data()->uFullRows);
        EXPECT_EQ(static_cast<unsigned>((area + Data()->iRowHeight - 1) / Data()->iRowHeight), Data()->uPageRows);
        QScrollBar* bar = tree->VerticalBar();
        EXPECT_EQ(LastTop(), bar->maximum());
        EXPECT_EQ(static_cast<int>(Data()->uFullRows), bar->pageStep());
        // Far beyond the 60 rows, so the view must stop at the last position worked out from the
        // new height.
        ScrollTo(1000);
        EXPECT_EQ(LastTop(), static_cast<long>(Top()));

        // The last row brought into view from the top lies inside the window.
        ScrollTo(0);
        const unsigned last = Data()->pRowItems[Data()->uRowCount - 1];
        // Starting from the top forces a real scroll. With an outdated count of rows that fit, the
        // last row would end below the window.
        tree->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(last));
        Rect rect;
        rect.left = static_cast<int>(last);
        ASSERT_TRUE(tree->Send(TVM_GETITEMRECT, 0, &rect));
        EXPECT_GE(rect.top, Data()->iHeaderHeight);
        EXPECT_LE(rect.bottom, Data()->iClientHeight);
    }
}

// The bar that TLX_VSCROLLALWAYS disabled works again once the style is switched off and the
// rows need it.
TEST_F(ScrollingTest, TheBarWorksAgainAfterVScrollAlwaysIsSwitchedOff)
{
    AddRows(3);
    SetExStyle(TLX_VSCROLLALWAYS);
    QCoreApplication::processEvents();
    QScrollBar* bar = tree->VerticalBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_FALSE(bar->isEnabled());
    // The first value is the mask of styles to change, the second their new state, so only this
    // style is cleared.
    tree->Send(TVM_SETEXTENDEDSTYLE, TLX_VSCROLLALWAYS, 0);
    AddRows(50);
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isEnabled());
    // Clicking the arrow shows that the bar really scrolls the rows, not merely that it looks
    // enabled.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 5));
    EXPECT_EQ(1u, Top());
}

// TLX_NOHSCROLL switched on takes a shown horizontal bar away; switched off brings it back.
TEST_F(ScrollingTest, NoHScrollSwitchedOnEmptiesAShownBar)
{
    AddColumn(L"Název", 200);
    AddColumn(L"Materiál", 200);
    QCoreApplication::processEvents();
    QScrollBar* bar = tree->HorizontalBar();
    ASSERT_TRUE(bar->isVisible());
    SetExStyle(TLX_NOHSCROLL);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    // With the bar gone its extent goes back to the client area, which has the full 200 pixels
    // again.
    EXPECT_EQ(200, Data()->iClientHeight);
    tree->Send(TVM_SETEXTENDEDSTYLE, TLX_NOHSCROLL, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
}

// A wider window that still needs the bar: the view scrolled to the end keeps no empty strip
// right of the last column, and the bar's right arrow does not scroll it back.
TEST_F(ScrollingTest, AWiderWindowScrolledToTheRightEndKeepsTheLastColumnAtTheEdge)
{
    AddColumn(L"Název", 200);
    AddColumn(L"Materiál", 200);
    QCoreApplication::processEvents();
    QScrollBar* bar = tree->HorizontalBar();
    ASSERT_EQ(300, Data()->iClientWidth);
    // The columns are 400 wide and 300 are visible, so the request for 1000 is cut to 100, and the
    // header stands at -100.
    tree->Send(WM_HSCROLL, (static_cast<WParam>(1000) << 4) | TL_SB_SETPOS, 0);
    ASSERT_EQ(100, Data()->iScrollX);
    ASSERT_EQ(0, tree->Header()->x() + 100);

    tree->resize(350, 200);
    QCoreApplication::processEvents();
    ASSERT_EQ(350, Data()->iClientWidth);
    ASSERT_TRUE(bar->isVisible());
    // aColumnX[2] is the right edge of the second and last column, here 400. At a width of 350 the
    // offset may be at most about 50; keeping the old 100 would end the columns at 300 and leave
    // 50 pixels empty.
    const int right = Data()->aColumnX[2] - Data()->iScrollX;
    EXPECT_GE(right, Data()->iClientWidth - 1) << "an empty strip right of the columns";
    EXPECT_EQ(-Data()->iScrollX, tree->Header()->x());
    const int before = Data()->iScrollX;
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, bar->height() / 2));
    EXPECT_GE(Data()->iScrollX, before) << "the right arrow scrolled back to the left";
}

TEST_F(ScrollingTest, ResizingSharesTheNewWidthAmongWeightedColumnsExactly)
{
    Make(WS_CHILD | WS_VISIBLE, QSize(290, 200));
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
        LvColumn weighted;
        weighted.mask = LVCF_TEXT | TLCF_WEIGHT;
        weighted.pszText = const_cast<wchar_t*>(name);
        // With TLCF_WEIGHT this is a share, not a width in pixels. Three equal shares make the
        // division of the extra width easy to follow.
        weighted.cx = 1;
        tree->Send(TLM_INSERTCOLUMN, Data()->uColumnCount, &weighted);
    }
    ASSERT_EQ(290, Data()->iClientWidth);
    int before[3];
    for (unsigned c = 0; c < 3; ++c)
        before[c] = Data()->aColumns[c].iWidth;
    tree->resize(300, 200);
    ASSERT_EQ(300, Data()->iClientWidth);
    // Ten more pixels among three equal weights do not divide evenly: they go out as 3, 3 and 4,
    // so the sum is exact and no pixel is lost.
    EXPECT_EQ(3, Data()->aColumns[0].iWidth - before[0]);
    EXPECT_EQ(3, Data()->aColumns[1].iWidth - before[1]);
    EXPECT_EQ(4, Data()->aColumns[2].iWidth - before[2]);
    EXPECT_EQ(Data()->aColumns[1].iRealWidth, tree->Header()->Items()[1].cxy);
    // Going back must restore each width exactly; otherwise rounding errors would add up with
    // repeated resizing.
    tree->resize(290, 200);
    for (unsigned c = 0; c < 3; ++c)
        EXPECT_EQ(before[c], Data()->aColumns[c].iWidth);
}

TEST_F(ScrollingTest, GrowingTheWindowAtTheEndLeavesNoEmptyLines)
{
    AddRows(50);
    ScrollTo(static_cast<unsigned>(LastTop()));
    ASSERT_EQ(LastTop(), static_cast<long>(Top()));
    // More rows fit in the taller window, so the last position becomes smaller and the top row
    // must move up with it. LastTop is worked out anew in the checks below.
    tree->resize(300, 400);
    EXPECT_EQ(LastTop(), static_cast<long>(Top()));
    EXPECT_EQ(tree->VerticalBar()->maximum(), static_cast<int>(LastTop()));
}

TEST_F(ScrollingTest, AutoScrollTicksOnTheClockFasterTheFartherTheCursor)
{
    AddRows(50);
    ASSERT_EQ(1, tree->Send(TLM_SETAUTOSCROLL, 0, 100));
    // 30 pixels below the control: a line every 2 ticks.
    tree->SetCursorPosition(QPoint(50, Data()->iClientHeight + 30));
    // At this distance every second tick scrolls: the first 100 ms move nothing, the second make
    // row 1, and four more ticks add two rows.
    clock.advance(100);
    EXPECT_EQ(0u, Top());
    clock.advance(100);
    EXPECT_EQ(1u, Top());
    clock.advance(400);
    EXPECT_EQ(3u, Top());
    // Over the rows nothing moves.
    tree->SetCursorPosition(QPoint(50, 60));
    clock.advance(2000);
    EXPECT_EQ(3u, Top());
    // Stopped.
    tree->SetCursorPosition(QPoint(50, Data()->iClientHeight + 30));
    tree->Send(TLM_SETAUTOSCROLL, 0, 0);
    clock.advance(2000);
    EXPECT_EQ(3u, Top());
}

TEST_F(ScrollingTest, AutoScrollIntervalIsKeptBetween30And900Ms)
{
    AddRows(50);
    tree->SetCursorPosition(QPoint(50, Data()->iClientHeight + 30));
    // Pairs of the interval asked for and the one that runs: 10 is raised to 30, 5000 lowered to
    // 900, and 250 lies within the limits.
    const std::pair<int, int> cases[] = {{10, 30}, {5000, 900}, {250, 250}};
    for (const auto& [asked, runs] : cases) {
        tree->Send(TLM_SETAUTOSCROLL, 0, asked);
        ASSERT_EQ(0, Data()->uAutoScrollTicks);
        // One millisecond short of the interval there must be no tick, and the next millisecond
        // brings exactly one. That pins the interval from both sides.
        clock.advance(runs - 1);
        EXPECT_EQ(0, Data()->uAutoScrollTicks) << asked;
        clock.advance(1);
        EXPECT_EQ(1, Data()->uAutoScrollTicks) << asked;
        tree->Send(TLM_SETAUTOSCROLL, 0, 0);
    }
}

TEST_F(ScrollingTest, ADropMarkRestingOnACollapsedParentExpandsItAfterFiveTicks)
{
    const unsigned parent = AddItem(L"Síť");
    AddItem(L"Trasa", parent);
    AddItem(L"Další");
    Rect label;
    label.left = static_cast<int>(parent);
    ASSERT_EQ(1, tree->Send(TVM_GETITEMRECT, 1, &label));
    // The cursor has to rest on the marked item, so it is placed just inside its label before the
    // mark is set.
    tree->SetCursorPosition(QPoint(label.left + 2, label.top + 2));
    tree->Send(TLM_SETDROPMARK, 0, static_cast<LParam>(parent));
    // The ticks come every 500 ms. After four, at 2000 ms, the parent is still closed; the fifth
    // opens it, and its child makes the third row.
    clock.advance(4 * 500);
    EXPECT_FALSE(Data()->ppItems[parent]->uState & TVIS_EXPANDED);
    clock.advance(500);
    EXPECT_TRUE(Data()->ppItems[parent]->uState & TVIS_EXPANDED);
    EXPECT_EQ(3u, Data()->uRowCount);
}

} // namespace treelistwidgettest
