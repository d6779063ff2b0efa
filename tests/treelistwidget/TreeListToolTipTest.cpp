// Tooltips of cut-off texts: when the whole text is shown over the cut one, the parent's
// own tips with a delay, the tooltip timer, mouse input over the tip, and keeping the tip
// inside the monitor's work area.
#include "TreeListWidgetFixture.h"

#include <QCursor>
#include <QScrollBar>
#include <QWheelEvent>

#include <cwchar>

namespace treelistwidgettest {

namespace {

std::vector<std::pair<unsigned, QPoint>> g_mouse;
LResult RecordMouse(TreeListData*, unsigned message, WParam, LParam lParam)
{
    g_mouse.push_back({message, QPoint(static_cast<std::int16_t>(LowWord(static_cast<std::uintptr_t>(lParam))),
                                       static_cast<std::int16_t>(HighWord(static_cast<std::uintptr_t>(lParam))))});
    return 0;
}

class ToolTipTest : public TreeListWidgetTest {
protected:
    void SetUp() override
    {
        TreeListWidgetTest::SetUp();
        Prepare();
    }
    void Prepare()
    {
        AddColumn(L"Název", 120);
        AddColumn(L"Délka", 80);
        stoka = AddItem(L"Stoka dešťová hlavní");
        rad = AddItem(L"Řad");
        SetCellText(stoka, 1, L"1234,56 m");
        QCoreApplication::processEvents();
    }
    // The text area of the item's label (column 0) or of its cell, cut at the client width.
    QRect Area(unsigned h, unsigned column = 0)
    {
        Rect r;
        r.left = static_cast<int>(h);
        tree->Send(TVM_GETITEMRECT, 0x81u | (column << 24), &r);
        r.right = std::min(r.right, Data()->iClientWidth);
        return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    }
    void Check(unsigned h, Dword flags)
    {
        TreeListLockGuard guard(Data());
        TreeListToolTipCheck(Data(), h, flags);
    }
    void SetLabelWidth(unsigned h, int width) { Data()->ppItems[h]->iTextWidth = width; }
    bool Shown() const { return tree->ToolTip() && tree->ToolTip()->isVisible(); }
    QString TipText() const { return tree->ToolTip()->Text(); }

    unsigned stoka = 0;
    unsigned rad = 0;
};

} // namespace

TEST_F(ToolTipTest, ALabelWithinFourPixelsOfItsAreaGetsTheWholeTextOverIt)
{
    const QRect area = Area(stoka);
    struct Case {
        int narrower;
        bool shown;
    };
    for (const Case c : {Case{2, true}, Case{10, false}, Case{-30, true}, Case{4, true}, Case{5, false}}) {
        Check(0, 0);
        SetLabelWidth(stoka, area.width() - c.narrower);
        Check(stoka, TVHT_ONITEMLABEL);
        EXPECT_EQ(c.shown, Shown()) << c.narrower;
        EXPECT_EQ(c.shown ? stoka : 0u, Data()->uTipItem) << c.narrower;
        if (c.shown) {
            EXPECT_EQ(QString::fromUtf8("Stoka dešťová hlavní"), TipText());
            EXPECT_EQ(Global(area.topLeft()), tree->ToolTip()->pos());
            EXPECT_EQ(Data()->hFont, tree->ToolTip()->Font());
        }
    }
}

TEST_F(ToolTipTest, ATextNotMeasuredYetIsMeasuredBeforeTheFitIsJudged)
{
    // Nothing painted yet: the stored width is 0, which must not read as "fits".
    SetLabelWidth(stoka, 0);
    LvColumn narrow;
    narrow.mask = LVCF_WIDTH;
    narrow.cx = 60;
    tree->Send(TLM_SETCOLUMN, 0, &narrow);
    Check(stoka, TVHT_ONITEMLABEL);
    EXPECT_TRUE(Shown());
    EXPECT_GT(Data()->ppItems[stoka]->iTextWidth, 60);
    // A short text in a wide column stays without a tip.
    Check(0, 0);
    SetLabelWidth(rad, 0);
    narrow.cx = 250;
    tree->Send(TLM_SETCOLUMN, 0, &narrow);
    Check(rad, TVHT_ONITEMLABEL);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, MovingToTheCellReplacesTheTipAndTheEditedCellHasNone)
{
    SetLabelWidth(stoka, 500);
    Check(stoka, TVHT_ONITEMLABEL);
    ASSERT_TRUE(Shown());
    TreeListFindCell(Data(), stoka, 1)->iTextWidth = 200;
    Check(stoka, TLHT_ONCELLTEXT | (1u << 24));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(1u, Data()->uTipColumn);
    EXPECT_EQ(QString("1234,56 m"), TipText());
    EXPECT_EQ(Global(Area(stoka, 1).topLeft()), tree->ToolTip()->pos());

    // The cell being edited, nowhere, a zone without text: off.
    Data()->uEditItem = stoka;
    Data()->uEditColumn = 1;
    Check(stoka, TLHT_ONCELLTEXT | (1u << 24));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(0u, Data()->uTipItem);
    Data()->uEditItem = 0;
    Check(stoka, TVHT_ONITEMLABEL);
    ASSERT_TRUE(Shown());
    Check(stoka, TVHT_ONITEMINDENT);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, BoldItemsShowTheirTipInTheBoldFont)
{
    TvItem bold;
    bold.mask = TVIF_STATE;
    bold.hItem = stoka;
    bold.state = TVIS_BOLD;
    bold.stateMask = TVIS_BOLD;
    tree->Send(TVM_SETITEMW, 0, &bold);
    SetLabelWidth(stoka, 500);
    Check(stoka, TVHT_ONITEMLABEL);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Data()->hBoldFont, Data()->hTipFont);
    EXPECT_EQ(Data()->hBoldFont, tree->ToolTip()->Font());
    EXPECT_NE(Data()->hFont, Data()->hBoldFont);
}

TEST_F(ToolTipTest, AParentsDelayShowsItsTipAfterThatManyTicks)
{
    SetExStyle(TLX_TOOLTIPNOTIFY);
    answer = [](NmHdr& record) -> LResult {
        if (record.code != TLN_GETTOOLTIP)
            return 0;
        auto& tip = reinterpret_cast<NmTreeView&>(record);
        tip.itemNew.mask |= 0x40000000;
        tip.itemNew.lParam = 1200;
        tip.itemNew.pszText = const_cast<wchar_t*>(L"Gravitační stoka, DN 300");
        return 1;
    };
    SetLabelWidth(rad, 20);  // fits: the parent's tip comes all the same
    const QRect area = Area(rad);
    tree->SetCursorPosition(area.topLeft() + QPoint(2, 2));
    Check(rad, TVHT_ONITEMLABEL);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(3, Data()->iTipDelay);
    clock.advance(1000);
    EXPECT_FALSE(Shown());
    clock.advance(500);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(QString::fromUtf8("Gravitační stoka, DN 300"), TipText());
    EXPECT_EQ(1, Count(TLN_GETTOOLTIP));
}

TEST_F(ToolTipTest, ThePendingTipGoesWhenTheMouseMovedOnMeanwhile)
{
    SetExStyle(TLX_TOOLTIPNOTIFY);
    answer = [](NmHdr& record) -> LResult {
        if (record.code != TLN_GETTOOLTIP)
            return 0;
        auto& tip = reinterpret_cast<NmTreeView&>(record);
        tip.itemNew.mask |= 0x40000000;
        tip.itemNew.lParam = 500;
        return 1;
    };
    tree->SetCursorPosition(Area(stoka).topLeft() + QPoint(2, 2));
    SetLabelWidth(stoka, 30);
    Check(stoka, TVHT_ONITEMLABEL);
    tree->SetCursorPosition(QPoint(5, Data()->iClientHeight - 3));  // below the rows
    clock.advance(500);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(0u, Data()->uTipItem);
}

// The mouse moves off the tree onto the window around it: the window under the cursor is no
// longer the tree, whatever point the tree saw last.
TEST_F(ToolTipTest, TheTimerClosesTheTipWhenTheMouseLeftTheControl)
{
    SetLabelWidth(stoka, 500);
    QTest::mouseMove(tree->Viewport(), Area(stoka).topLeft() + QPoint(2, 2));
    Check(stoka, TVHT_ONITEMLABEL);
    ASSERT_TRUE(Shown());
    clock.advance(1500);  // the mouse rests on the text: the tip stays
    EXPECT_TRUE(Shown());
    // Qt's leave event, as the desktop makes it when the mouse goes onto the window around (the
    // offscreen platform makes none once the tip came up under the mouse).
    QCursor::setPos(host->mapToGlobal(QPoint(3, 3)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tree->Viewport(), &leave);
    clock.advance(1500);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(0u, Data()->uTipItem);
    EXPECT_EQ(0u, clock.activeTimers());
}

// The rows scrolled under a shown tip by the wheel or the bar: the tip does not stay over
// another row with the text of the row that went, where a click would reach the row below it.
// The wheel leaves the mouse over the rows: the row now under it gets its own tip; on the bar
// the mouse left the rows.
TEST_F(ToolTipTest, RowsScrolledUnderAShownTipTakeItAway)
{
    std::vector<unsigned> items;
    for (int i = 0; i < 40; ++i) {
        items.push_back(AddItem((L"Přípojka kanalizační č. " + std::to_wstring(i + 1)).c_str()));
        SetLabelWidth(items.back(), 500);
    }
    SetLabelWidth(stoka, 500);
    SetLabelWidth(rad, 500);
    QCoreApplication::processEvents();
    struct Case {
        const char* name;
        bool wheel;
    } const cases[] = {{"wheel", true}, {"bar", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree->Send(WM_VSCROLL, (static_cast<WParam>(4) << 4) | TL_SB_SETPOS, 0);
        ASSERT_EQ(4u, Data()->uTopRow);
        const unsigned under = Data()->pRowItems[5];
        const QPoint at = Area(under).topLeft() + QPoint(4, 4);
        QTest::mouseMove(tree->Viewport(), at);
        Check(under, TVHT_ONITEMLABEL);
        ASSERT_TRUE(Shown());
        ASSERT_EQ(under, Data()->uTipItem);
        if (c.wheel) {
            QWheelEvent event(QPointF(at), QPointF(tree->Viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(tree->Viewport(), &event);
        } else {
            QScrollBar* bar = tree->VerticalBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 5));
        }
        QCoreApplication::processEvents();
        ASSERT_NE(4u, Data()->uTopRow);
        const unsigned now = Data()->pRowItems[Data()->uTopRow + 1];
        ASSERT_NE(under, now);
        EXPECT_EQ(c.wheel, Shown());
        EXPECT_EQ(c.wheel ? now : 0u, Data()->uTipItem) << "the tip of the row that went: " << under;
        if (c.wheel) {
            EXPECT_EQ(Global(Area(now).topLeft()), tree->ToolTip()->pos());
            EXPECT_EQ(QString::fromStdWString(Data()->ppItems[now]->pText), TipText());
        }
        Check(0, 0);
    }
}

// A column hidden at width 0 (a page hides its layer columns so) is met by no hit and gets no
// tip: the mouse at its edge is on the column after it, whose own text is the tip.
TEST_F(ToolTipTest, AHiddenColumnIsHitByNoMouseAndShowsNoTip)
{
    AddColumn(L"Poznámka", 120);
    SetCellText(stoka, 2, L"Poznámka k dešťové stoce dlouhá");
    TreeListFindCell(Data(), stoka, 1)->iTextWidth = 200;
    TreeListFindCell(Data(), stoka, 2)->iTextWidth = 400;
    ASSERT_EQ(1, tree->Send(TLM_SETCOLUMNWIDTH, 1, 0));
    QCoreApplication::processEvents();
    ASSERT_EQ(0, Data()->aColumns[1].iRealWidth);
    ASSERT_EQ(Data()->aColumnX[1], Data()->aColumnX[2]);
    TvHitTestInfo hit;
    hit.pt = Point{Data()->aColumnX[2] + 2, Area(stoka).center().y()};
    ASSERT_EQ(static_cast<LResult>(stoka), tree->Send(TVM_HITTEST, 0, &hit));
    EXPECT_EQ(2u, hit.flags >> 24);
    EXPECT_NE(0u, hit.flags & 0x600000u);
    QTest::mouseMove(tree->Viewport(), QPoint(hit.pt.x, hit.pt.y));
    Check(stoka, hit.flags);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(2u, Data()->uTipColumn);
    EXPECT_EQ(QString::fromUtf8("Poznámka k dešťové stoce dlouhá"), TipText());
}

TEST_F(ToolTipTest, AnInfoTipStyleShowsTheParentsTextEvenWhenItFits)
{
    Make(WS_CHILD | WS_VISIBLE | TVS_INFOTIP);
    Prepare();
    answer = [](NmHdr& record) -> LResult {
        if (record.code == TVN_GETINFOTIPW) {
            auto& info = reinterpret_cast<NmTvGetInfoTip&>(record);
            std::wcscpy(info.pszText, L"Řad: vodovod");
        }
        return 0;
    };
    SetLabelWidth(rad, 20);
    Check(rad, TVHT_ONITEMLABEL);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(QString::fromUtf8("Řad: vodovod"), TipText());
}

TEST_F(ToolTipTest, MouseInputOverTheTipActsOnTheRowBelow)
{
    const TreeListHandlers saved = TreeListHandlerTable();
    g_mouse.clear();
    TreeListHandlerTable().OnMouse = &RecordMouse;
    SetLabelWidth(stoka, 500);
    Check(stoka, TVHT_ONITEMLABEL);
    ASSERT_TRUE(Shown());
    QTest::mouseClick(tree->ToolTip(), Qt::LeftButton, {}, QPoint(6, 4));
    TreeListHandlerTable() = saved;
    ASSERT_GE(g_mouse.size(), 2u);
    EXPECT_EQ(WM_LBUTTONDOWN, g_mouse[0].first);
    EXPECT_EQ(Area(stoka).topLeft() + QPoint(6, 4), g_mouse[0].second);
    EXPECT_EQ(WM_LBUTTONUP, g_mouse[1].first);
}

TEST_F(ToolTipTest, AShownTipIsKeptInsideTheWorkAreaOfItsMonitor)
{
    tree->SetWorkAreaForTest(QRect(0, 0, 1024, 768));
    SetLabelWidth(stoka, 500);
    Check(stoka, TVHT_ONITEMLABEL);
    TreeListTipWindow* tip = tree->ToolTip();
    ASSERT_TRUE(Shown());
    struct Case {
        QRect placed;
        QPoint kept;
    };
    const Case cases[] = {
        {QRect(1024 - 100, 100, 600, 20), QPoint(424, 100)},  // right edge at the work area's
        {QRect(100, 100, 1200, 20), QPoint(0, 100)},          // wider: at the left edge
        {QRect(50, 760, 300, 20), QPoint(50, 748)},           // bottom edge
        {QRect(50, 50, 300, 20), QPoint(50, 50)},             // inside: stays
    };
    for (const Case& c : cases) {
        tip->setGeometry(c.placed);
        Data()->iTipX = c.placed.x();
        Data()->iTipY = c.placed.y();
        {
            TreeListLockGuard guard(Data());
            TreeListKeepToolTipOnMonitor(Data());
        }
        EXPECT_EQ(c.kept, tip->pos()) << c.placed.x() << "," << c.placed.y();
        EXPECT_EQ(c.kept, QPoint(Data()->iTipX, Data()->iTipY));
    }
}

} // namespace treelistwidgettest
