// The widget as the control's window system: creation, the client area beside the scroll
// bars, the header child, messages and notices.
#include "TreeListWidgetFixture.h"

#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidgetSite.h"
#include "ui/Dialog.h"

namespace treelistwidgettest {

// Drives a tree list control through the widget that hosts it and compares two views of the same
// state: what Qt reports for the widgets, and what the control's own record, reached through
// Data(), holds. Messages go in through Send for the control itself and SendToChild for its header
// and editor. The header appears with the first column and the editor when label editing starts,
// so the tests add a column or an item before they look for either. Others cover a failed
// creation, destruction with an editor open and the split between the host's enabled state and the
// control's.
TEST_F(TreeListWidgetTest, CreatesTheControlAndTellsItTheClientSize)
{
    ASSERT_NE(nullptr, Data());
    EXPECT_EQ(300, Data()->iClientWidth);
    EXPECT_EQ(200, Data()->iClientHeight);
    EXPECT_FALSE(tree->VerticalBar()->isVisible());
    EXPECT_FALSE(tree->HorizontalBar()->isVisible());
    EXPECT_NE(nullptr, tree->ToolTip());
}

TEST_F(TreeListWidgetTest, AControlWhoseCreationFailsIsNotReportedCreated)
{
    ui::Dialog dialog(0);
    TreeListWidgetSite site(dialog, 0, nullptr, nullptr);
    CTreeListCtrl failed;
    // Arms a failure of the first allocation, so Create has to return false and leave no widget
    // behind in the site or the dialog. The later call with 0 disarms it; without that the second
    // Create would not show a normal creation.
    TreeListFailAllocation(1);  // the control's record
    EXPECT_FALSE(failed.Create(TVS_HASBUTTONS, Rect{0, 0, 200, 100}, site, 100));
    TreeListFailAllocation(0);
    EXPECT_EQ(nullptr, site.Widget());
    EXPECT_TRUE(dialog.findChildren<TreeListWidget*>().isEmpty());

    CTreeListCtrl made;
    // The same site and the same id are used again on purpose: a failed creation must leave
    // nothing that stops the next one.
    EXPECT_TRUE(made.Create(TVS_HASBUTTONS, Rect{0, 0, 200, 100}, site, 100));
    ASSERT_NE(nullptr, site.Widget());
    EXPECT_NE(nullptr, site.Widget()->Data());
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

namespace treelistwidgettest {

TEST_F(TreeListWidgetTest, DestroyingTheWidgetWithAFocusedEditorOpenIsQuiet)
{
    // TVS_EDITLABELS is the style that permits label editing, which TVM_EDITLABELW below relies on
    // to open an editor.
    Make(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS);
    const unsigned h = AddItem(L"Stoka");
    QApplication::setActiveWindow(host.get());
    tree->Send(TVM_EDITLABELW, 0, static_cast<LParam>(h));
    ASSERT_NE(nullptr, tree->Editor());
    // Focus has to be inside the editor when the tree is deleted, because the loss of focus then
    // happens while its parent is being torn down.
    tree->Editor()->setFocus();
    QCoreApplication::processEvents();
    delete tree;
    tree = nullptr;
    // Anything still queued for the deleted widgets is handled here; the test passes by getting
    // past this line.
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(TreeListWidgetTest, ChildMessagesReachTheRightChild)
{
    AddColumn(L"Název", 100);
    const WindowHandle header = Data()->hHeader;
    EXPECT_EQ(1, tree->SendToChild(header, HDM_GETITEMCOUNT, 0, 0));
    const WindowHandle edit = tree->CreateChild(TreeListChild::Edit, WS_CHILD, Rect{0, 20, 100, 38}, 3);
    tree->SendToChild(edit, WM_SETTEXT, 0, reinterpret_cast<LParam>(L"Šachta"));
    // Selects from position 1 up to, but not including, 3. EM_GETSEL writes both ends back through
    // the two pointers it is given, hence 1 and 3 below.
    tree->SendToChild(edit, EM_SETSEL, 1, 3);
    Dword start = 0;
    Dword end = 0;
    tree->SendToChild(edit, EM_GETSEL, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
    EXPECT_EQ(1u, start);
    EXPECT_EQ(3u, end);
    // The length counts characters, not bytes: the Š counts once, which gives 6.
    EXPECT_EQ(6, tree->SendToChild(edit, EM_LINELENGTH, 0, 0));
    // A handle the control did not create reaches nothing.
    EXPECT_EQ(0, tree->SendToChild(ui::handleOf(host.get()), WM_GETTEXTLENGTH, 0, 0));
    tree->DestroyChild(edit);
    EXPECT_EQ(nullptr, tree->ChildWidget(edit));
}

} // namespace treelistwidgettest

namespace treelistwidgettest {

// EnableWindow belongs to the control alone: a host window disabled and enabled again
// leaves it enabled, while the control disabled itself stays so through the host's changes.
TEST_F(TreeListWidgetTest, TheHostWindowsEnabledStateIsNotTheControls)
{
    // Qt reports a child of a disabled window as disabled too, so isEnabled() is false here while
    // the control's own WS_DISABLED style must stay clear.
    host->setEnabled(false);
    EXPECT_FALSE(tree->isEnabled());
    EXPECT_FALSE(tree->GetStyle() & WS_DISABLED);
    host->setEnabled(true);
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_TRUE(Data()->bEnabled);

    tree->setEnabled(false);
    EXPECT_TRUE(tree->GetStyle() & WS_DISABLED);
    EXPECT_FALSE(Data()->bEnabled);
    // The control was disabled in its own right, so switching the host off and on must not bring
    // it back. Only the direct setEnabled(true) below does.
    host->setEnabled(false);
    host->setEnabled(true);
    EXPECT_FALSE(tree->isEnabled());
    EXPECT_FALSE(Data()->bEnabled);
    tree->setEnabled(true);
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_TRUE(Data()->bEnabled);
}

} // namespace treelistwidgettest
