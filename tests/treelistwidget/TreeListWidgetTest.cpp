// The widget as the control's window system: creation, the client area beside the scroll
// bars, the header child, messages and notices.
#include "TreeListWidgetFixture.h"

namespace treelistwidgettest {

TEST_F(TreeListWidgetTest, CreatesTheControlAndTellsItTheClientSize)
{
    ASSERT_NE(nullptr, Data());
    EXPECT_EQ(300, Data()->iClientWidth);
    EXPECT_EQ(200, Data()->iClientHeight);
    EXPECT_FALSE(tree->VerticalBar()->isVisible());
    EXPECT_FALSE(tree->HorizontalBar()->isVisible());
    EXPECT_NE(nullptr, tree->ToolTip());
}

TEST_F(TreeListWidgetTest, FirstColumnCreatesTheHeaderChildAcrossTheTop)
{
    EXPECT_EQ(nullptr, tree->Header());
    AddColumn(L"Název", 120);
    AddColumn(L"Délka", 80);
    TreeListHeader* header = tree->Header();
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(tree->Viewport(), header->parentWidget());
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(Data()->iHeaderHeight, header->height());
    ASSERT_EQ(2u, header->Items().size());
    EXPECT_EQ(L"Délka", header->Items()[1].text);
}

} // namespace treelistwidgettest
