// A control created as a visible child in the fake window system, for the tests that talk
// to one control through its messages.
#pragma once

#include "FakeTreeListWindow.h"

#include <gtest/gtest.h>

namespace treelisttest {

class TreeListWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, window.Create(WS_CHILD | WS_VISIBLE)); }
    // The parents of single tests know only their own notices.
    void TearDown() override { window.onNotify = nullptr; }
    TreeListData* Data() { return window.Data(); }

    FakeTreeListWindow window;
};

} // namespace treelisttest
