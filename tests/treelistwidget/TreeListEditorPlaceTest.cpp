// The in-place editor stays over the cell it edits when the rows or the columns move under it
// without the user scrolling: the window resized, the rows sorted, a new font.
#include "TreeListWidgetFixture.h"

#include <QLineEdit>

namespace treelistwidgettest {

namespace {

// The checks compare the editor's geometry with a cell rectangle asked afresh from the control, so
// no test depends on pixel positions, fonts or header height. Each test also asserts that the
// layout really changed and that the edit is still open before it checks the place again; without
// that, an editor that never moved could pass.
class EditorPlaceTest : public TreeListWidgetTest {
protected:
    void SetUp() override { Make(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_EDITLABELS); }
    // The cell's rectangle in the viewport (column 0: the label).
    QRect Cell(unsigned h, unsigned column) const
    {
        Rect r;
        // The rectangle is input as well as output: its left field carries the item handle in, and
        // the control overwrites it with the result.
        r.left = static_cast<int>(h);
        // For a cell the column goes in the top byte beside the 0x80 flag, so column 2 is asked
        // for as 0x02000080.
        tree->Send(TVM_GETITEMRECT, column == 0 ? 1u : (0x80u | (column << 24)), &r);
        // Rect's right and bottom lie just outside the cell, while a QRect built from two points
        // includes both. Left 80 and right 160 thus give a width of 80.
        return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    }
    QWidget* Open(unsigned h, unsigned column)
    {
        tree->Send(TVM_EDITLABELW, column | 0x80000000u, static_cast<LParam>(h));
        QCoreApplication::processEvents();
        return tree->Editor();
    }
    // The editor lies on the cell's row and starts within the cell.
    void ExpectOver(QWidget* editor, unsigned h, unsigned column)
    {
        // Vertically only the editor's centre must fall in the row, so it may be a little taller
        // than the row. Horizontally only its left edge is checked, so it may be wider than the
        // cell.
        const QRect cell = Cell(h, column);
        const QRect at = editor->geometry();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_LE(cell.top(), at.center().y()) << at.top() << " cell " << cell.top();
        EXPECT_GE(cell.bottom(), at.center().y()) << at.top() << " cell " << cell.top();
        EXPECT_LE(cell.left(), at.left()) << at.left() << " cell " << cell.left();
        EXPECT_GE(cell.right(), at.left()) << at.left() << " cell " << cell.left();
    }
};

} // namespace

TEST_F(EditorPlaceTest, TheEditorFollowsItsRowWhenTheWindowGrowsAtTheEnd)
{
    unsigned last = 0;
    for (int i = 0; i < 50; ++i)
        last = AddItem((L"Úsek " + std::to_wstring(i + 1)).c_str());
    QCoreApplication::processEvents();
    const unsigned lastTop = Data()->uRowCount - Data()->uFullRows + 1;
    // The scroll position goes above the low four bits, which hold the scroll code. With 50 rows
    // of which 10 fit, lastTop is 41.
    tree->Send(WM_VSCROLL, (static_cast<WParam>(lastTop) << 4) | TL_SB_SETPOS, 0);
    ASSERT_EQ(lastTop, Data()->uTopRow);
    QWidget* editor = Open(last, 0);
    ASSERT_NE(nullptr, editor);
    ExpectOver(editor, last, 0);

    tree->resize(300, 400);
    QCoreApplication::processEvents();
    ASSERT_NE(lastTop, Data()->uTopRow);  // the rows moved down under the editor
    ASSERT_EQ(last, Data()->uEditItem);
    ExpectOver(editor, last, 0);
}

TEST_F(EditorPlaceTest, TheEditorFollowsItsCellWhenAWiderWindowScrollsTheColumnsBack)
{
    AddColumn(L"Název", 200);
    AddColumn(L"Materiál", 200);
    // The column index starts at bit 11, so this makes column 1 editable, the one opened below.
    tree->Send(TLM_SETCOLUMNEDIT, (1u << 8) | (1u << 11), 0);
    const unsigned h = AddItem(L"Stoka");
    SetCellText(h, 1, L"PVC");
    QCoreApplication::processEvents();
    tree->Send(WM_HSCROLL, (static_cast<WParam>(100) << 4) | TL_SB_SETPOS, 0);
    ASSERT_EQ(100, Data()->iScrollX);
    QWidget* editor = Open(h, 1);
    ASSERT_NE(nullptr, editor);
    ExpectOver(editor, h, 1);

    tree->resize(500, 200);  // the columns fit: the horizontal bar goes, the view scrolls back
    QCoreApplication::processEvents();
    // Column 1 starts 200 into the content, so its left edge moves from 100 to 200 in the view,
    // and the editor has to move with it.
    ASSERT_EQ(0, Data()->iScrollX);
    ASSERT_EQ(h, Data()->uEditItem);
    ExpectOver(editor, h, 1);
}

TEST_F(EditorPlaceTest, TheEditorFollowsItsRowWhenTheRowsAreSorted)
{
    const unsigned c = AddItem(L"c");
    AddItem(L"b");
    AddItem(L"a");
    QWidget* editor = Open(c, 0);
    ASSERT_NE(nullptr, editor);
    tree->Send(TVM_SORTCHILDREN, 0, static_cast<LParam>(TVI_ROOT));
    QCoreApplication::processEvents();
    // Rows count from 1: "c" was added first and sorts last of three.
    ASSERT_EQ(3u, Data()->ppItems[c]->uRow);
    ExpectOver(editor, c, 0);
    // The commit still reaches the edited item.
    static_cast<QLineEdit*>(editor)->setText("d");
    // A zero first parameter stores the text; 1 would discard it.
    tree->Send(TVM_ENDEDITLABELNOW, 0, 0);
    EXPECT_EQ(std::wstring(L"d"), std::wstring(Data()->ppItems[c]->pText));
}

TEST_F(EditorPlaceTest, AnEditorWhoseRowLeavesTheViewGoesOutOfSightAndComesBackWithIt)
{
    const unsigned stoka = AddItem(L"Stoka");
    const unsigned sachta = AddItem(L"Šachta 1", stoka);
    AddItem(L"Řad");
    tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(stoka));
    QWidget* editor = Open(sachta, 0);
    ASSERT_NE(nullptr, editor);
    ExpectOver(editor, sachta, 0);

    // The owner collapses the parent: the row is gone, the editor must not stay over "Řad".
    tree->Send(TVM_EXPAND, TVE_COLLAPSE, static_cast<LParam>(stoka));
    QCoreApplication::processEvents();
    // Row 0 means the item is not among the shown rows, though it still exists and its edit stays
    // open.
    ASSERT_EQ(0u, Data()->ppItems[sachta]->uRow);
    ASSERT_EQ(sachta, Data()->uEditItem);
    // Only the position is checked, so the editor may be parked outside the viewport instead of
    // being hidden.
    EXPECT_FALSE(tree->Viewport()->rect().intersects(editor->geometry()));

    tree->Send(TVM_EXPAND, TVE_EXPAND, static_cast<LParam>(stoka));
    QCoreApplication::processEvents();
    ExpectOver(editor, sachta, 0);
}

TEST_F(EditorPlaceTest, TheEditorFollowsItsCellWhenAColumnBeforeItIsDeleted)
{
    AddColumn(L"Název", 80);
    AddColumn(L"Materiál", 80);
    AddColumn(L"DN", 80);
    tree->Send(TLM_SETCOLUMNEDIT, (1u << 8) | (2u << 11), 0);
    const unsigned h = AddItem(L"Stoka");
    SetCellText(h, 2, L"300");
    QWidget* editor = Open(h, 2);
    ASSERT_NE(nullptr, editor);
    ExpectOver(editor, h, 2);

    tree->Send(TLM_DELETECOLUMN, 1, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(h, Data()->uEditItem);
    // The edited column is renumbered from 2 to 1 with the deletion; a stale index would send the
    // commit below to a column that no longer exists.
    ASSERT_EQ(1u, Data()->uEditColumn);
    ExpectOver(editor, h, 1);
    static_cast<QLineEdit*>(editor)->setText("400");
    tree->Send(TVM_ENDEDITLABELNOW, 0, 0);
    const TreeListCell* cell = TreeListFindCell(Data(), h, 1);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(std::wstring(L"400"), std::wstring(cell->pText));
}

TEST_F(EditorPlaceTest, TheEditorFollowsItsRowWhenTheOwnerSetsAnotherRowHeight)
{
    unsigned fifth = 0;
    for (int i = 0; i < 5; ++i)
        fifth = AddItem((L"Úsek " + std::to_wstring(i + 1)).c_str());
    QWidget* editor = Open(fifth, 0);
    ASSERT_NE(nullptr, editor);
    const int before = editor->y();
    tree->Send(TVM_SETITEMHEIGHT, 30, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(30, Data()->iRowHeight);
    ASSERT_EQ(fifth, Data()->uEditItem);
    // Four rows lie above the fifth, so each pixel added to the row height moves the editor down
    // by four.
    EXPECT_GT(editor->y(), before);
    ExpectOver(editor, fifth, 0);
}

} // namespace treelistwidgettest
