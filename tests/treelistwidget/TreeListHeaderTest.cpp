// The header child and the control's answers to it: resizing by dragging a divider, the
// rules that refuse or correct a resize, fitting a column by double click, clicks passed
// to the parent, reordering by drag, and the column record.
#include "TreeListWidgetFixture.h"

#include "ui/DC.h"
#include "ui/Resources.h"

#include <QLineEdit>

namespace treelistwidgettest {

namespace {

// Gives each test a control with three columns of 120, 80 and 60, so their edges lie at header x
// 120, 200 and 260; most expected numbers below come from these. The helpers read a column's width
// from two places, the control's own data and the header's item, because a resize has to leave
// both equal. A fatal failure in SetUp keeps the test body from running, so tests may use header
// without checking it.
class HeaderTest : public TreeListWidgetTest {
protected:
    void SetUp() override
    {
        TreeListWidgetTest::SetUp();
        AddColumn(L"Název", 120);
        AddColumn(L"Délka", 80);
        AddColumn(L"DN", 60);
        header = tree->Header();
        ASSERT_NE(nullptr, header);
        // Done last, so that nothing recorded while the columns were added counts as the test's
        // own.
        codes.clear();
    }
    // The width in effect. A column also has iWidth, the width it wants, which tests check
    // separately.
    int Shown(unsigned c) const { return Data()->aColumns[c].iRealWidth; }
    int HeaderWidth(unsigned c) const { return header->Items()[c].cxy; }
    // The divider at the right edge of a column, in header coordinates.
    int Divider(unsigned c) const { return header->ItemRect(static_cast<int>(c)).right() + 1; }

    // Belongs to the control. Make builds a new control, so a test that calls it must fetch the
    // header again before using this pointer.
    TreeListHeader* header = nullptr;
};

} // namespace

TEST_F(HeaderTest, DraggingADividerResizesTheColumnAndTellsTheParent)
{
    // Needed for the columnChanges checks below.
    SetExStyle(TLX_NOTIFYCOLUMNS);
    Drag(header, QPoint(Divider(0), 8), QPoint(Divider(0) + 30, 8));
    EXPECT_EQ(150, Shown(0));
    EXPECT_EQ(150, Data()->aColumns[0].iWidth);
    EXPECT_EQ(150, HeaderWidth(0));
    // Checks the distance between the two left edges, so column 1 has moved along with its width
    // of 80 unchanged.
    EXPECT_EQ(Data()->aColumnX[1] + 80, Data()->aColumnX[2]);
    ASSERT_FALSE(columnChanges.empty());
    // The last notice is the one that counts; the drag may send more than one on its way to 150.
    EXPECT_EQ(0u, columnChanges.back().uColumn);
    EXPECT_EQ(150, columnChanges.back().iWidth);
    EXPECT_EQ(120 + 80 + 60 + 30, Data()->iFixedWidthSum);
}

TEST_F(HeaderTest, ResizesTheRulesForbidLeaveTheWidths)
{
    struct Case {
        const char* name;
        Dword exStyle;
        unsigned column;
        bool fixColumn;
    };
    // The third case is refused because the kept total needs a later column to take the 25 pixels
    // from, and column 2 is the last.
    const Case cases[] = {
        {"no column resize", TLX_NOCOLUMNRESIZE, 0, false},
        {"fixed column", 0, 1, true},
        {"last unfixed column keeping the total", TLX_KEEPTOTALWIDTH, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh control for each case, so that neither a style nor a fixed column carries over
        // to the next.
        Make(WS_CHILD | WS_VISIBLE);
        AddColumn(L"A", 120);
        AddColumn(L"B", 80);
        AddColumn(L"C", 60);
        header = tree->Header();
        if (c.exStyle)
            SetExStyle(c.exStyle);
        if (c.fixColumn) {
            LvColumn fix;
            // The mask names the attribute to change and the same bit in fmt gives its new value.
            // Without LVCF_WIDTH the record leaves the width alone.
            fix.mask = TLCF_FIXEDWIDTH;
            fix.fmt = static_cast<int>(TLCF_FIXEDWIDTH);
            ASSERT_EQ(1, tree->Send(TLM_SETCOLUMN, c.column, &fix));
        }
        // Read after the style and the fixing are applied, so that only the drag can make a
        // difference.
        const int before = Shown(c.column);
        Drag(header, QPoint(Divider(c.column), 8), QPoint(Divider(c.column) + 25, 8));
        EXPECT_EQ(before, Shown(c.column));
        // The header is what the mouse drags, so a refusal must show there as well as in the
        // control's data.
        EXPECT_EQ(before, HeaderWidth(c.column));
    }
}

TEST_F(HeaderTest, KeepingTheTotalWidthTheNextColumnGivesWhatTheDraggedOneTakes)
{
    SetExStyle(TLX_KEEPTOTALWIDTH);
    Drag(header, QPoint(Divider(0), 8), QPoint(Divider(0) + 20, 8));
    // The 20 pixels move from column 1 to column 0: 120 + 20 = 140 and 80 - 20 = 60. Column 2 is
    // not touched, and the total stays 260.
    EXPECT_EQ(140, Shown(0));
    EXPECT_EQ(60, Shown(1));
    EXPECT_EQ(60, Shown(2));
    // Growing by more than the next column has: only by its width.
    Drag(header, QPoint(Divider(0), 8), QPoint(Divider(0) + 200, 8));
    // Column 1 has 60 left, so of the 200 asked for only 60 are granted: 140 + 60 = 200, not 340.
    EXPECT_EQ(200, Shown(0));
    EXPECT_EQ(0, Shown(1));
    EXPECT_EQ(200, HeaderWidth(0));
    EXPECT_EQ(260, Shown(0) + Shown(1) + Shown(2));
}

TEST_F(HeaderTest, AColumnWithAMinimumIsNotDraggedNarrower)
{
    // The minimum is written straight into the column's data, as a flag and a value. The drag asks
    // for 80 - 60 = 20 and must stop at 50.
    Data()->aColumns[1].bMinGiven = 1;
    Data()->aColumns[1].iMinWidth = 50;
    Drag(header, QPoint(Divider(1), 8), QPoint(Divider(1) - 60, 8));
    EXPECT_EQ(50, Shown(1));
    EXPECT_EQ(50, HeaderWidth(1));
}

// A width set by message goes through the header as a user's resize does, with the same rules
// (a given minimum, the kept total width), once: the width asked for is not forced afterwards.
TEST_F(HeaderTest, AWidthSetByMessageFollowsTheResizeRulesOnce)
{
    struct Case {
        const char* name;
        Dword exStyle;
        unsigned column;
        int asked;
        std::vector<int> shown;
        bool byRecord = false;  // TLM_SETCOLUMN with the width
    };
    // Both rules are tried through both messages. With the minimum, 10 becomes 40 and the
    // neighbours keep their widths. With the kept total, 300 becomes 120 + 80 = 200, since column
    // 1 can give no more than its 80.
    const Case cases[] = {
        {"a given minimum", 0, 1, 10, {120, 40, 60}},
        {"the kept total width", TLX_KEEPTOTALWIDTH, 0, 300, {200, 0, 60}},
        {"a given minimum, by the column record", 0, 1, 10, {120, 40, 60}, true},
        {"the kept total width, by the column record", TLX_KEEPTOTALWIDTH, 0, 300, {200, 0, 60}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(WS_CHILD | WS_VISIBLE);
        AddColumn(L"A", 120);
        AddColumn(L"B", 80);
        AddColumn(L"C", 60);
        header = tree->Header();
        SetExStyle(TLX_NOTIFYCOLUMNS | c.exStyle);
        Data()->aColumns[1].bMinGiven = 1;
        // A minimum of 0 in the kept-total cases lets column 1 shrink to nothing; with 40 it could
        // not give its whole width.
        Data()->aColumns[1].iMinWidth = c.exStyle ? 0 : 40;
        // Drops notices from building the columns, because the ones for the asked column are
        // counted below.
        columnChanges.clear();
        if (c.byRecord) {
            LvColumn record;
            record.mask = LVCF_WIDTH;
            record.cx = c.asked;
            EXPECT_EQ(1, tree->Send(TLM_SETCOLUMN, c.column, &record));
        } else {
            EXPECT_NE(0, tree->Send(TLM_SETCOLUMNWIDTH, c.column, static_cast<LParam>(c.asked)));
        }
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(c.shown[i], Shown(i)) << i;
            // The wanted width must be the corrected one too. If it kept the asked 300, a later
            // layout could bring that back.
            EXPECT_EQ(c.shown[i], Data()->aColumns[i].iWidth) << i;
            EXPECT_EQ(c.shown[i], HeaderWidth(i)) << i;
        }
        EXPECT_EQ(c.shown[0] + c.shown[1] + c.shown[2], Data()->iFixedWidthSum);
        ASSERT_FALSE(columnChanges.empty());
        // Looked up by column, since with the kept total the neighbour changes as well and may
        // have a notice of its own.
        const auto asked = std::find_if(columnChanges.begin(), columnChanges.end(),
                                        [&](const NmTreeListColumn& n) { return n.uColumn == c.column; });
        ASSERT_NE(columnChanges.end(), asked);
        // Exactly one notice, carrying the corrected width: a second would mean that the asked
        // width was applied again after the rules.
        EXPECT_EQ(1, std::count_if(columnChanges.begin(), columnChanges.end(),
                                   [&](const NmTreeListColumn& n) { return n.uColumn == c.column; }));
        EXPECT_EQ(c.shown[c.column], asked->iWidth);
    }
}

TEST_F(HeaderTest, DoubleClickOnADividerFitsTheColumnToItsTexts)
{
    const unsigned a = AddItem(L"Stoka A");
    const unsigned b = AddItem(L"Stoka B");
    SetCellText(a, 1, L"12.5");
    SetCellText(b, 1, L"1234.75");
    // Text widths are planted in the cells so that the result does not depend on the fonts of the
    // machine. The widest, 90, plus 8 gives the 98 expected below.
    TreeListFindCell(Data(), a, 1)->iTextWidth = 30;
    TreeListFindCell(Data(), b, 1)->iTextWidth = 90;
    QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(Divider(1), 8));
    EXPECT_EQ(98, Shown(1));
    EXPECT_EQ(98, HeaderWidth(1));
}

TEST_F(HeaderTest, ClicksOnItemsReachTheParentFromTheControl)
{
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(Divider(0) + 20, 8));
    QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(30, 8));
    // At least two, because QTest's double click also sends a plain press and release, which may
    // give a click notice of its own. Hence the checks on the first and the last record.
    ASSERT_GE(headerNotices.size(), 2u);
    EXPECT_EQ(HDN_ITEMCLICKW, headerNotices.front().hdr.code);
    EXPECT_EQ(1, headerNotices.front().iItem);
    // The parent knows the control, not the header inside it, so the control has to appear as the
    // sender.
    EXPECT_EQ(tree->Handle(), headerNotices.front().hdr.hwndFrom);
    EXPECT_EQ(100u, headerNotices.front().hdr.idFrom);
    EXPECT_EQ(HDN_ITEMDBLCLICKW, headerNotices.back().hdr.code);
    EXPECT_EQ(0, headerNotices.back().iItem);
}

// A click on the header or a divider dragged while a cell is edited: the control takes the
// keyboard first, so the edit ends committed as a focus loss ends it, and the parent's click
// notice (a page that checks every row on it) meets no open editor.
TEST_F(HeaderTest, TheHeaderUsedWhileACellIsEditedCommitsTheEditFirst)
{
    Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_EDITLABELS);
    AddColumn(L"Název", 120);
    AddColumn(L"Délka", 80);
    header = tree->Header();
    tree->Send(TLM_SETCOLUMNEDIT, (1u << 8) | (1u << 11), 0);
    SetExStyle(TLX_CELLSELECT);
    const unsigned h = AddItem(L"Stoka");
    SetCellText(h, 1, L"12.5");
    struct Case {
        const char* name;
        bool drag;
    } const cases[] = {{"click", false}, {"divider drag", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell must be selected and the viewport focused before Return is pressed, for that
        // key is what opens the editor here.
        tree->Send(TLM_SELECTCELL, 1, static_cast<LParam>(h));
        tree->Viewport()->setFocus();
        QTest::keyClick(tree->Viewport(), Qt::Key_Return);
        auto* field = qobject_cast<QLineEdit*>(tree->Editor());
        ASSERT_NE(nullptr, field);
        ASSERT_EQ(h, Data()->uEditItem);
        ASSERT_TRUE(field->hasFocus());
        // Typing then replaces the old text instead of adding to it: 12.5 in the first case, 30.5
        // in the second.
        field->selectAll();
        QTest::keyClicks(field, c.drag ? "40.5" : "30.5");
        // 99 stands for no click notice at all; 0 is what uEditItem holds when no cell is being
        // edited. The two outcomes can thus be told apart afterwards.
        unsigned editAtNotice = 99;
        answer = [&](NmHdr& record) -> LResult {
            if (record.code == HDN_ITEMCLICKW)
                editAtNotice = Data()->uEditItem;
            return 0;
        };
        if (c.drag)
            Drag(header, QPoint(Divider(0), 8), QPoint(Divider(0) + 30, 8));
        else
            QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 8));
        QCoreApplication::processEvents();
        // The lambda refers to editAtNotice, which ends with this pass of the loop, so it must not
        // stay installed.
        answer = nullptr;
        EXPECT_EQ(0u, Data()->uEditItem);
        EXPECT_FALSE(field->isVisible());
        const TreeListCell* cell = TreeListFindCell(Data(), h, 1);
        ASSERT_NE(nullptr, cell);
        EXPECT_EQ(std::wstring(c.drag ? L"40.5" : L"30.5"), std::wstring(cell->pText));
        EXPECT_EQ(c.drag ? 99u : 0u, editAtNotice) << "a drag is no click; the click met the edit ended";
    }
}

TEST_F(HeaderTest, RightClickOnTheHeaderNamesTheItem)
{
    // The control's cursor position is set to the same point as the click, x 210, which lies in
    // column 2 (200 to 260).
    tree->SetCursorPosition(QPoint(Divider(1) + 10, 5));
    QTest::mouseClick(header, Qt::RightButton, {}, QPoint(Divider(1) + 10, 5));
    ASSERT_EQ(1u, headerClicks.size());
    EXPECT_EQ(2, headerClicks[0].info.iItem);
    EXPECT_TRUE(headerClicks[0].info.flags & HHT_ONHEADER);
}

TEST_F(HeaderTest, RightClickOnAScrolledHeaderNamesTheItemUnderTheMouse)
{
    // Widens the columns from 260 to 460 so that there is enough to scroll; the asserts below make
    // sure that the scroll took place.
    AddColumn(L"Sklon", 200);
    QCoreApplication::processEvents();
    // The position is packed above the low four bits, which hold the scroll code.
    tree->Send(WM_HSCROLL, (static_cast<WParam>(70) << 4) | TL_SB_SETPOS, 0);
    ASSERT_EQ(70, Data()->iScrollX);
    ASSERT_EQ(-70, header->x());
    // Client x 60 shows header x 130: the second column (120..200), not the first.
    const QPoint client(60, 5);
    tree->SetCursorPosition(client);
    // The cursor position is in client coordinates but the click goes to the header, so it is
    // converted: 60 - (-70) = 130.
    QTest::mouseClick(header, Qt::RightButton, {}, header->mapFrom(tree->Viewport(), client));
    ASSERT_EQ(1u, headerClicks.size());
    EXPECT_EQ(1, headerClicks[0].info.iItem);
}

TEST_F(HeaderTest, DraggingColumnsReordersThemWhereTheControlAllows)
{
    struct Case {
        const char* name;
        Dword exStyle;
        int item;
        int dropX;
        std::vector<int> order;
    };
    // An order lists the column shown at each position. x 125 is just inside column 1's left edge,
    // so column 2 dropped there goes in front of it: {0, 2, 1}. Column 0 is the tree column: it
    // neither moves nor lets another column in front of it.
    const Case cases[] = {
        {"third before second", TLX_DRAGCOLUMNS, 2, 125, {0, 2, 1}},
        {"without the style", 0, 2, 125, {0, 1, 2}},
        {"the tree column", TLX_DRAGCOLUMNS, 0, 230, {0, 1, 2}},
        {"dropped in front of the tree column", TLX_DRAGCOLUMNS, 1, 5, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(WS_CHILD | WS_VISIBLE);
        AddColumn(L"A", 120);
        AddColumn(L"B", 80);
        AddColumn(L"C", 60);
        header = tree->Header();
        if (c.exStyle)
            SetExStyle(c.exStyle);
        const QRect from = header->ItemRect(c.item);
        Drag(header, from.center(), QPoint(c.dropX, 8));
        QCoreApplication::processEvents();  // the control reads the new order when posted
        EXPECT_EQ(c.order, header->Order());
        // The control keeps its own copy of the order, which must agree with the header's.
        for (unsigned p = 0; p < 3; ++p)
            EXPECT_EQ(c.order[p], Data()->aOrder[p]);
    }
}

TEST_F(HeaderTest, AHiddenFixedColumnPassesThePressToTheColumnBeforeIt)
{
    LvColumn hide;
    // Width 0 and fixed together: the column takes no room and cannot be dragged open.
    hide.mask = LVCF_WIDTH | TLCF_FIXEDWIDTH;
    hide.fmt = static_cast<int>(TLCF_FIXEDWIDTH);
    hide.cx = 0;
    ASSERT_EQ(1, tree->Send(TLM_SETCOLUMN, 1, &hide));
    ASSERT_EQ(0, Shown(1));
    // The dividers of columns 0 and 1 lie on each other; the press lands on the hidden one.
    const int x = Divider(0);
    // Makes sure that the press really meets the hidden column. If it hit column 0, the drag would
    // succeed without any passing on.
    ASSERT_EQ(1, header->HitTest(QPoint(x, 5)).iItem);
    tree->SetCursorPosition(QPoint(x, 5));
    Drag(header, QPoint(x, 5), QPoint(x + 30, 5));
    EXPECT_EQ(0, Shown(1));
    EXPECT_EQ(150, Shown(0));
}

TEST_F(HeaderTest, ColumnRecordSetsAndReadsTheHeaderAndTheAttributes)
{
    // The fixed-width token gives a fixed column its remembered width.
    LvColumn fix;
    fix.mask = LVCF_WIDTH | TLCF_FIXEDWIDTH;
    fix.fmt = static_cast<int>(TLCF_FIXEDWIDTH);
    fix.cx = 60;
    ASSERT_EQ(1, tree->Send(TLM_SETCOLUMN, 2, &fix));
    // Sets the remembered width directly, so that the token below has a known 60 to return to.
    Data()->aColumns[2].iFixedWidth = 60;
    LvColumn narrow;
    narrow.mask = LVCF_WIDTH;
    narrow.cx = 20;
    // A fixed column still takes a width by message; the drag is what fixing forbids. At 20 it
    // differs from the remembered 60, so the token's effect can be seen.
    tree->Send(TLM_SETCOLUMN, 2, &narrow);
    ASSERT_EQ(20, Shown(2));
    LvColumn token;
    token.mask = LVCF_WIDTH;
    // Not taken as a width in pixels: this value asks for the remembered one.
    token.cx = 0x44332211;
    EXPECT_EQ(1, tree->Send(TLM_SETCOLUMN, 2, &token));
    EXPECT_EQ(60, Shown(2));
    EXPECT_EQ(60, HeaderWidth(2));

    // Alignment from the format.
    const std::pair<int, int> alignments[] = {{LVCFMT_RIGHT, 2}, {LVCFMT_CENTER, 1}, {LVCFMT_LEFT, 0}};
    for (const auto& [fmt, align] : alignments) {
        LvColumn format;
        format.mask = LVCF_FMT;
        format.fmt = fmt;
        EXPECT_EQ(1, tree->Send(TLM_SETCOLUMN, 1, &format));
        EXPECT_EQ(align, Data()->aColumns[1].bAlign);
    }

    // The control's own bits in the format leave the alignment as the low bits say.
    LvColumn shadedRight;
    shadedRight.mask = LVCF_FMT | TLCF_SHADED;
    shadedRight.fmt = static_cast<int>(LVCFMT_RIGHT | TLCF_SHADED);
    EXPECT_EQ(1, tree->Send(TLM_SETCOLUMN, 2, &shadedRight));
    EXPECT_EQ(2, Data()->aColumns[2].bAlign);
    EXPECT_EQ(1, Data()->aColumns[2].bShaded);
    // The mask still names the shading while fmt lacks its bit, so this also takes the shading off
    // and the count below starts from 0.
    shadedRight.fmt = LVCFMT_LEFT;
    tree->Send(TLM_SETCOLUMN, 2, &shadedRight);

    // Shading is counted once per column.
    LvColumn shade;
    shade.mask = TLCF_SHADED;
    shade.fmt = static_cast<int>(TLCF_SHADED);
    // Sent twice on purpose: the second changes nothing and must not raise the count to 2, or
    // clearing it once would leave 1.
    tree->Send(TLM_SETCOLUMN, 1, &shade);
    tree->Send(TLM_SETCOLUMN, 1, &shade);
    EXPECT_EQ(1u, Data()->uShadedColumns);
    shade.fmt = 0;
    tree->Send(TLM_SETCOLUMN, 1, &shade);
    EXPECT_EQ(0u, Data()->uShadedColumns);

    // Reading back through the header.
    wchar_t text[32] = {};
    LvColumn read;
    read.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    read.pszText = text;
    // The room in the buffer, counted in characters and not in bytes.
    read.cchTextMax = 32;
    EXPECT_EQ(1, tree->Send(TLM_GETCOLUMN, 1, &read));
    EXPECT_STREQ(L"Délka", text);
    EXPECT_EQ(80, read.cx);
    EXPECT_EQ(LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, read.mask);

    // A missing column.
    EXPECT_EQ(0, tree->Send(TLM_SETCOLUMN, 7, &narrow));
    EXPECT_EQ(0, tree->Send(TLM_GETCOLUMN, 7, &read));
}

TEST_F(HeaderTest, FillingGivesTheWeightedColumnsTheRestOfTheWindow)
{
    Make(WS_CHILD | WS_VISIBLE);
    AddColumn(L"Název", 100);
    LvColumn weighted;
    // With the weight bit and no LVCF_WIDTH, cx carries the column's weight: 1 for the first and 2
    // for the second.
    weighted.mask = LVCF_TEXT | TLCF_WEIGHT;
    // The cast is needed because pszText is also the buffer that a read writes into, so its type
    // is not const.
    weighted.pszText = const_cast<wchar_t*>(L"Poznámka");
    weighted.cx = 1;
    tree->Send(TLM_INSERTCOLUMN, 1, &weighted);
    weighted.cx = 2;
    tree->Send(TLM_INSERTCOLUMN, 2, &weighted);
    ASSERT_EQ(2u, Data()->uWeightedCount);
    LvColumn fill;
    fill.mask = LVCF_WIDTH | 0x40000000;
    fill.fmt = 0x40000000;
    fill.cx = 100;
    ASSERT_EQ(1, tree->Send(TLM_SETCOLUMN, 0, &fill));
    const int total = Data()->aColumns[0].iRealWidth + Data()->aColumns[1].iRealWidth + Data()->aColumns[2].iRealWidth;
    EXPECT_EQ(Data()->iClientWidth, total);
    // Whole pixels cannot always be split 1 to 2. Column 1's rounding counts double here, hence
    // the tolerance of 2.
    EXPECT_NEAR(2 * Data()->aColumns[1].iRealWidth, Data()->aColumns[2].iRealWidth, 2);
    EXPECT_EQ(Data()->iWeightedWidth + Data()->iFixedWidthSum, total);
}

// Keeping the total width, a width the next column cannot give is refused, and the column
// wants what it wanted before: the sums stay those of the columns, a resize applies nothing.
TEST_F(HeaderTest, AWidthTheKeptTotalRefusesIsNotKeptAsWanted)
{
    SetExStyle(TLX_KEEPTOTALWIDTH);
    LvColumn wider;
    wider.mask = LVCF_WIDTH;
    wider.cx = 100;
    tree->Send(TLM_SETCOLUMN, 2, &wider);  // the last column: none after it gives
    EXPECT_EQ(60, Shown(2));
    EXPECT_EQ(60, Data()->aColumns[2].iWidth);
    EXPECT_EQ(60, HeaderWidth(2));
    // Had the refused 100 stayed as the wanted width, the sum would be 300 instead of 260.
    EXPECT_EQ(120 + 80 + 60, Data()->iFixedWidthSum);

    // Weighted columns: the refused width does not come with the next resize.
    Make(WS_CHILD | WS_VISIBLE);
    AddColumn(L"Název", 100);
    LvColumn weighted;
    weighted.mask = LVCF_TEXT | TLCF_WEIGHT;
    weighted.pszText = const_cast<wchar_t*>(L"Poznámka");
    weighted.cx = 1;
    tree->Send(TLM_INSERTCOLUMN, 1, &weighted);
    tree->Send(TLM_INSERTCOLUMN, 2, &weighted);
    header = tree->Header();
    SetExStyle(TLX_KEEPTOTALWIDTH);
    const int before = Shown(2);
    wider.cx = before + 80;
    tree->Send(TLM_SETCOLUMN, 2, &wider);
    EXPECT_EQ(before, Shown(2));
    EXPECT_EQ(Data()->iWeightedWidth + Data()->iFixedWidthSum, Shown(0) + Shown(1) + Shown(2));
    // The window grows by 10, so column 2 may gain 10 at most. A remembered refusal would show
    // here as a jump towards before + 80.
    tree->resize(tree->width() + 10, tree->height());
    QCoreApplication::processEvents();
    EXPECT_LE(Shown(2), before + 10);
    EXPECT_EQ(Data()->iClientWidth, Shown(0) + Shown(1) + Shown(2));
}

// A weighted column hidden (fixed at width 0) stays hidden through the sharing of width
// changes, and shown again comes back at the width it had; the columns fill the window.
TEST_F(HeaderTest, AHiddenWeightedColumnStaysHiddenAndComesBackWhole)
{
    for (const Dword exStyle : {Dword(0), TLX_KEEPTOTALWIDTH}) {
        SCOPED_TRACE(exStyle);
        Make(WS_CHILD | WS_VISIBLE);
        AddColumn(L"Název", 100);
        LvColumn weighted;
        weighted.mask = LVCF_TEXT | TLCF_WEIGHT;
        weighted.pszText = const_cast<wchar_t*>(L"Poznámka");
        weighted.cx = 1;
        for (unsigned c = 1; c <= 3; ++c)
            tree->Send(TLM_INSERTCOLUMN, c, &weighted);
        header = tree->Header();
        SetExStyle(exStyle);
        auto total = [&] { return Shown(0) + Shown(1) + Shown(2) + Shown(3); };
        ASSERT_EQ(Data()->iClientWidth, total());
        // Kept for the end, when the column must return at exactly this width.
        const int width = Shown(2);
        LvColumn hide;
        hide.mask = LVCF_WIDTH | TLCF_FIXEDWIDTH | 0x40000000;
        hide.fmt = static_cast<int>(TLCF_FIXEDWIDTH);
        hide.cx = 0;
        ASSERT_EQ(1, tree->Send(TLM_SETCOLUMN, 2, &hide));
        EXPECT_EQ(0, Shown(2));
        EXPECT_EQ(0, HeaderWidth(2));
        // The other columns have taken over the room that the hidden one gave up.
        EXPECT_EQ(Data()->iClientWidth, total());
        tree->resize(tree->width() + 30, tree->height());
        QCoreApplication::processEvents();
        EXPECT_EQ(0, Shown(2)) << "not at its minimum";
        // Back to the first window size, so that the old width fits again and the total can be
        // compared exactly.
        tree->resize(tree->width() - 30, tree->height());
        QCoreApplication::processEvents();
        LvColumn show = hide;
        // The mask still names the fixed attribute, so a zero fmt lifts it in the same message
        // that brings the width back.
        show.fmt = 0;
        show.cx = 0x44332211;  // the width it was fixed at
        ASSERT_EQ(1, tree->Send(TLM_SETCOLUMN, 2, &show));
        EXPECT_EQ(width, Shown(2));
        EXPECT_EQ(Data()->iClientWidth, total());
    }
}

TEST_F(HeaderTest, TheControlDrawsTheHeaderItemsItself)
{
    ui::RecordingDC dc;
    NmCustomDraw record;
    record.hdr.hwndFrom = ui::handleOf(header);
    record.hdr.idFrom = TL_HEADER_ID;
    record.hdr.code = NM_CUSTOMDRAW;
    // Cast to the base class first: the number must hold the address of the ui::DC part, which
    // need not equal that of the whole RecordingDC.
    record.hdc = reinterpret_cast<std::uintptr_t>(static_cast<ui::DC*>(&dc));
    record.dwDrawStage = CDDS_PREPAINT;
    // In the custom draw protocol this answer asks for a notice per item; without it the item
    // stage tested below would not be reached.
    EXPECT_EQ(CDRF_NOTIFYITEMDRAW, tree->Send(WM_NOTIFY, TL_HEADER_ID, &record));

    struct Case {
        unsigned item;
        Rect rc;
        bool rightLine;
    };
    // Column 2 is the last one and gets no line at its right edge.
    for (const Case& c : {Case{1, Rect{120, 0, 200, 17}, true}, Case{2, Rect{200, 0, 260, 17}, false}}) {
        dc.clear();
        record.dwDrawStage = CDDS_ITEMPREPAINT;
        record.dwItemSpec = c.item;
        record.rc = c.rc;
        // Tells the header to draw nothing of its own over what the control has drawn.
        EXPECT_EQ(CDRF_SKIPDEFAULT, tree->Send(WM_NOTIFY, TL_HEADER_ID, &record));
        const std::wstring face = ui::toString(ui::sysColor(ui::SysColor::ButtonFace));
        const std::wstring rect = ui::toString(ui::Rect{c.rc.left, c.rc.top, c.rc.right, c.rc.bottom});
        ASSERT_FALSE(dc.calls().empty());
        // The background has to come first, as filling the whole rectangle later would cover the
        // text and lines.
        EXPECT_EQ(L"fillRect " + rect + L" " + face, dc.calls().front());
        const auto fonts = dc.callsOf(L"font ");
        ASSERT_FALSE(fonts.empty());
        EXPECT_NE(std::wstring::npos, fonts.front().find(L" 700"));  // the bold font
        const auto texts = dc.callsOf(L"drawText ");
        ASSERT_EQ(1u, texts.size());
        const unsigned flags = ui::TextLeft | ui::TextSingleLine | ui::TextVCenter | ui::TextEndEllipsis;
        const std::wstring name = c.item == 1 ? L"Délka" : L"DN";
        // The text starts 6 pixels in from the left edge: for column 1 the rectangle runs from 126
        // to 200.
        EXPECT_EQ(L"drawText " + ui::toString(ui::Rect{c.rc.left + 6, 0, c.rc.right, 17}) + L" \"" + name + L"\" " +
                      std::to_wstring(flags) + L" #000000",
                  texts.front());
        EXPECT_EQ(1u, dc.callsOf(L"pen #C8C8C8 1").size());
        const auto lines = dc.callsOf(L"lineTo ");
        ASSERT_EQ(c.rightLine ? 2u : 1u, lines.size());
        // The bottom line sits on the last pixel row, 17 - 1 = 16. For column 1 it ends at x 200,
        // and the right line at 199, the last pixel inside the item.
        EXPECT_EQ(L"lineTo " + std::to_wstring(c.rc.right) + L",16", lines[0]);
        if (c.rightLine) {
            EXPECT_EQ(L"lineTo " + std::to_wstring(c.rc.right - 1) + L",16", lines[1]);
        }
    }
}

} // namespace treelistwidgettest
