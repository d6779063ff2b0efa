// An item deleted under the mouse: what the control showed of it goes with it, and the next
// item given its handle starts clean.
#include "TreeListWidgetFixture.h"

namespace treelistwidgettest {

namespace {

class DeletedItemTest : public TreeListWidgetTest {
protected:
    // The middle of the label's text area (column 0).
    QPoint OnLabel(unsigned h)
    {
        Rect r;
        r.left = static_cast<int>(h);
        tree->Send(TVM_GETITEMRECT, 0x81u, &r);
        return QPoint((r.left + std::min(r.right, Data()->iClientWidth)) / 2, (r.top + r.bottom) / 2);
    }
    void MoveTo(QPoint pos)
    {
        tree->SetCursorPosition(pos);
        Mouse(tree->Viewport(), QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
    }
    bool Shown() const { return tree->ToolTip() && tree->ToolTip()->isVisible(); }
};

} // namespace

TEST_F(DeletedItemTest, ItsTooltipGoesAndTheNextItemOfItsHandleShowsItsOwn)
{
    AddColumn(L"Název", 120);
    const unsigned stoka = AddItem(L"Stoka dešťová hlavní");
    const unsigned rad = AddItem(L"Řad");
    Data()->ppItems[stoka]->iTextWidth = 500;
    MoveTo(OnLabel(stoka));
    ASSERT_TRUE(Shown());
    ASSERT_EQ(QString::fromUtf8("Stoka dešťová hlavní"), tree->ToolTip()->Text());

    ASSERT_TRUE(tree->Send(TVM_DELETEITEM, 0, static_cast<LParam>(stoka)));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(0u, Data()->uTipItem);

    // Hidden items use up the handles; the next one comes round to the deleted item's.
    while (Data()->uLastHandle < Data()->uItemTableSize)
        AddItem(L"skrytá", rad);
    TvInsert insert;
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_FIRST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(L"Přípojka kanalizační dlouhá");
    const unsigned pripojka = static_cast<unsigned>(tree->Send(TVM_INSERTITEMW, 0, &insert));
    ASSERT_EQ(stoka, pripojka);
    Data()->ppItems[pripojka]->iTextWidth = 500;
    MoveTo(OnLabel(pripojka));
    ASSERT_TRUE(Shown());
    EXPECT_EQ(QString::fromUtf8("Přípojka kanalizační dlouhá"), tree->ToolTip()->Text());
}

} // namespace treelistwidgettest
