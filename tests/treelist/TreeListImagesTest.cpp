// Image lists of the tree-list: ownership, the cell and header lists following the normal
// list, the built-in check boxes with and without a theme, and system colour changes.
#include "FakeTreeListWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace treelisttest;

// Each test creates its own fake window, sends it image-list messages and checks three places: the
// value a message returns, the fields of the control's data and the list handles the fake recorded
// as destroyed. Handles are plain numbers such as 0x42, so it is plain which list ended up where.
// The set message returns the list it replaces, which lets a test follow the lists step by step.
// Order matters within a test, since each step starts from the lists the step before left behind.
TEST(TreeListImages, ANormalListBecomesTheCellListAndSetsTheRowHeight)
{
    FakeTreeListWindow window;
    // Set before Create, which works out the first row height of 16; the list's images, 16 wide,
    // then raise it to 17.
    window.fontHeight = 13;
    ASSERT_EQ(0, window.Create());
    EXPECT_EQ(16, window.Data()->iRowHeight);
    EXPECT_EQ(0, window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 0x42));
    EXPECT_EQ(0x42, window.Send(TVM_GETIMAGELIST, TLSIL_SUB));
    EXPECT_EQ(0x42, window.Send(TVM_GETIMAGELIST, TVSIL_STATE)) << "the state list is not handed out";
    EXPECT_EQ(16, window.Data()->iSubImageCx);
    EXPECT_EQ(17, window.Data()->iRowHeight);
    EXPECT_EQ(0x42, window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 0));
    EXPECT_EQ(0, window.Data()->iNormalImageCx);
    EXPECT_EQ((std::vector<ImageListHandle>{0x42}), window.destroyedLists) << "owned by the control";
    EXPECT_EQ(0, window.Send(TVM_GETIMAGELIST, 7));
}

TEST(TreeListImages, OwnershipDecidesWhatTheControlDestroys)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    // The ownership flag is combined with the list index in the same parameter, and it concerns
    // only the list sent with it: 0x43 below comes without it and is owned by the control.
    window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL | TLSIL_KEEPOWNER, 0x42);
    window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 0x43);
    EXPECT_TRUE(window.destroyedLists.empty()) << "the caller kept the first";
    EXPECT_EQ(0x43, window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 0x43)) << "the same list again: nothing";
    EXPECT_TRUE(window.destroyedLists.empty());
    window.Send(TVM_SETIMAGELIST, TLSIL_SUB, 0x50);
    EXPECT_EQ(0x50, window.Send(TVM_GETIMAGELIST, TLSIL_SUB));
    window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 0x44);
    EXPECT_EQ(0x50, window.Send(TVM_GETIMAGELIST, TLSIL_SUB)) << "an own cell list stays";
    window.Send(TVM_SETIMAGELIST, TLSIL_SUB, 0);
    EXPECT_EQ(0x44, window.Send(TVM_GETIMAGELIST, TLSIL_SUB)) << "follows the normal list again";
    // 0x43 went when 0x44 replaced it and 0x50 when the cell list was removed; 0x44 is still in
    // use.
    EXPECT_EQ((std::vector<ImageListHandle>{0x43, 0x50}), window.destroyedLists);
}

TEST(TreeListImages, HeaderListsGoToTheHeader)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    TreeListData* pData = window.Data();
    pData->hHeader = window.CreateChild(TreeListChild::Header, 0, Rect{}, TL_HEADER_ID);
    window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 0x42);
    EXPECT_EQ(0x42u, window.Header()->imageList) << "no header list yet: the normal one";
    EXPECT_EQ(0x42, window.Send(TVM_GETIMAGELIST, TLSIL_HEADER));
    // Replaced (and destroyed, as the control owned it), the normal list is not left in the header.
    window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 0x41);
    EXPECT_EQ(0x41u, window.Header()->imageList);
    EXPECT_EQ(0x41, window.Send(TVM_GETIMAGELIST, TLSIL_HEADER));
    // Returns 0 although the header shows 0x41: the borrowed normal list does not count as a
    // header list.
    EXPECT_EQ(0, window.Send(TVM_SETIMAGELIST, TLSIL_HEADER, 0x60));
    EXPECT_EQ(0x60u, window.Header()->imageList);
    EXPECT_EQ(0x60, window.Send(TVM_GETIMAGELIST, TLSIL_HEADER));
    window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 0x43);
    EXPECT_EQ(0x60u, window.Header()->imageList);
    // Without its own list the header gets the current normal list, 0x43, not the one it showed
    // before 0x60.
    EXPECT_EQ(0x60, window.Send(TVM_SETIMAGELIST, TLSIL_HEADER, 0));
    EXPECT_EQ(0x43u, window.Header()->imageList);
    EXPECT_EQ(0x43, window.Send(TVM_GETIMAGELIST, TLSIL_HEADER));
}

TEST(TreeListImages, WithAThemeTheCheckBoxesAreBuiltInAndNoListIsMade)
{
    FakeTreeListWindow window;
    window.themes = true;
    ASSERT_EQ(0, window.Create(WS_CHILD | TVS_CHECKBOXES));
    TreeListData* pData = window.Data();
    EXPECT_EQ(1u, pData->hStateImages);
    EXPECT_EQ(16, pData->iStateImageCx);  // max(16, 13 + 3)
    EXPECT_EQ(16, pData->iStateImageCy);
    // The ownership flag is set even for the marker value 1, so destruction has to check the value
    // as well as the flag.
    EXPECT_EQ(1, pData->bOwnStateImages);
    EXPECT_EQ(0x501u, pData->hThemeButton);
    EXPECT_FALSE(Logged(window, "CreateCheckBoxImages"));
    window.Destroy();
    EXPECT_TRUE(window.destroyedLists.empty()) << "the value 1 is no list";
}

TEST(TreeListImages, WithoutAThemeTheCheckBoxesAreAnOwnedList)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create(WS_CHILD | TVS_CHECKBOXES));
    TreeListData* pData = window.Data();
    const ImageListHandle built = pData->hStateImages;
    EXPECT_GT(built, 1u);
    EXPECT_EQ(1, pData->bOwnStateImages);
    EXPECT_EQ(16, pData->iStateImageCy);
    // An owner's state list replaces it; removing that builds the check boxes again.
    window.Send(TVM_SETIMAGELIST, TVSIL_STATE, 0x70);
    EXPECT_EQ((std::vector<ImageListHandle>{built}), window.destroyedLists);
    // Unlike a normal list sent without the keep-owner flag, a state list stays with the sender.
    EXPECT_EQ(0, pData->bOwnStateImages);
    window.Send(TVM_SETIMAGELIST, TVSIL_STATE, 0);
    EXPECT_GT(pData->hStateImages, 1u);
    EXPECT_NE(0x70u, pData->hStateImages);
    EXPECT_EQ((std::vector<ImageListHandle>{built}), window.destroyedLists) << "the owner's list is not ours";
}

TEST(TreeListImages, ColumnCheckBoxesAreBuiltWhenACheckColumnNeedsThem)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    TreeListData* pData = window.Data();
    window.Send(TVM_SETIMAGELIST, TLSIL_CHECK, 0x80);
    EXPECT_EQ(1, pData->bOwnCheckImages);
    window.Send(TVM_SETIMAGELIST, TLSIL_CHECK, 0);
    EXPECT_EQ(0u, pData->hCheckImages) << "no check-box column";
    // The column is written straight into the data; edit mode 6 is what makes it a check-box
    // column here.
    pData->uColumnCount = 1;
    pData->aColumns[0].bEditMode = 6;
    window.Send(TVM_SETIMAGELIST, TLSIL_CHECK, 1);
    EXPECT_GT(pData->hCheckImages, 1u) << "no button theme: a list is drawn";
    pData->uColumnCount = 0;
}

TEST(TreeListImages, SystemColourChangeReopensThemesAndFollowsTheNewColours)
{
    FakeTreeListWindow window;
    window.themes = true;
    ASSERT_EQ(0, window.Create(WS_CHILD | TVS_CHECKBOXES));
    TreeListData* pData = window.Data();
    pData->hHeader = window.CreateChild(TreeListChild::Header, 0, Rect{}, TL_HEADER_ID);
    window.sysColours[COLOR_WINDOW] = 0x202020;
    // Clears what creation recorded, so the closed themes below come from the colour change alone.
    window.ClearRecords();
    window.Send(WM_SYSCOLORCHANGE);
    EXPECT_EQ((std::vector<ThemeHandle>{0x500, 0x501}), window.closedThemes);
    // The fake hands out the same numbers on reopening, so only the list of closed themes shows
    // that the old handles were given up.
    EXPECT_EQ(0x500u, pData->hThemeTree);
    EXPECT_EQ(0x501u, pData->hThemeButton) << "opened again for the built-in check boxes";
    EXPECT_EQ(1u, pData->hStateImages);
    EXPECT_EQ(0x202020u, pData->aColors[TLC_BK]);
    std::ostringstream header;
    // The log is in hexadecimal: 15 is WM_SYSCOLORCHANGE, passed on to the header.
    header << "SendToChild " << std::hex << pData->hHeader << " 15";
    EXPECT_TRUE(Logged(window, header.str()));
}
