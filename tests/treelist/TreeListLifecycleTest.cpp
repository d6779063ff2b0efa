// Creation, destruction and the shared resources of the tree-list control.
#include "FakeTreeListWindow.h"

#include <gtest/gtest.h>

using namespace treelisttest;

TEST(TreeListLifecycle, CreationStoresTheRecordInSlotZeroAndDestructionClearsIt)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES));
    TreeListData* pData = window.Data();
    ASSERT_NE(nullptr, pData);
    EXPECT_EQ(19, pData->iIndent);
    EXPECT_EQ(7, pData->iLineOffset);
    EXPECT_EQ(3, pData->uScrollContext);
    EXPECT_EQ(1, pData->iExpandedImageOffset);
    EXPECT_EQ(256u, pData->uTipTextSize);
    EXPECT_EQ(0u, pData->uItemTableSize);
    window.Destroy();
    EXPECT_EQ(nullptr, window.Data());
}
