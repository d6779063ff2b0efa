// Creation, destruction and the shared resources of the tree-list control, and the
// registration of its window class.
#include "HandlerRecorder.h"
#include "RawItems.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace treelisttest;

// Creates and destroys tree-list controls on fake windows and checks what each step allocates,
// shares and gives back. The window keeps a log and lists of deleted objects, from which the tests
// read the order and the number of releases. The pen, the brush and the use count are shared by
// the controls of the process, so several tests first require a count of -1, meaning that no
// control is alive. That in turn relies on each test's windows being gone when it ends. The class
// registration is tested apart from this, against a small registry that records its calls.
TEST(TreeListLifecycle, CreationStoresTheRecordInSlotZeroWithItsInitialValues)
{
    FakeTreeListWindow window;
    // The metric is read while the control is being created, so it has to be set before Create for
    // the button size below to be predictable.
    window.metrics[SM_CYICON] = 32;
    ASSERT_EQ(0, window.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES));
    TreeListData* pData = window.Data();
    ASSERT_NE(nullptr, pData);
    EXPECT_EQ(window.handle, pData->hWnd);
    EXPECT_EQ(19, pData->iIndent);
    EXPECT_EQ(7, pData->iLineOffset);
    EXPECT_EQ(3, pData->uScrollContext);
    EXPECT_EQ(1, pData->iExpandedImageOffset);
    EXPECT_EQ(4, pData->bButtonHalf);  // 32 * 4 / 32
    EXPECT_EQ(1, pData->bEnabled);
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | TVS_HASLINES, pData->dwStyle);
    // The display order starts as the identity, position 0 showing column 0 and position 1 showing
    // column 1.
    EXPECT_EQ(0, pData->aOrder[0]);
    EXPECT_EQ(1, pData->aOrder[1]);
    EXPECT_EQ(1, pData->aColumns[0].bNextColumn);
    EXPECT_EQ(0, pData->aColumns[0].iEditMaxLen);
    // Zero would be black, a valid colour, so cleared memory cannot stand for a colour not set and
    // the entries have to be filled in.
    for (Colour c : pData->aColumnColors)
        EXPECT_EQ(0xFFFFFFFFu, c);
    EXPECT_EQ(256u, pData->uTipTextSize);
    EXPECT_NE(nullptr, pData->pszTipText);
    ASSERT_NE(nullptr, pData->ppItems);
    // Entry 0 belongs to no item, as handle 0 means none. The table exists with this one entry
    // even while its size is 0.
    EXPECT_EQ(nullptr, pData->ppItems[0]);
    EXPECT_EQ(0u, pData->uItemTableSize) << "the first insertion grows the table";
    EXPECT_EQ(0u, pData->csLock.Depth());
    window.Destroy();
    EXPECT_EQ(nullptr, window.Data());
}

TEST(TreeListLifecycle, RootLinesNeedLinesOrButtonsTogetherWithLinesAtRoot)
{
    // TVS_LINESATROOT is needed in each case that gives 1 but is not enough by itself; lines or
    // buttons must come with it. Lines and buttons together without it still give 0.
    const struct {
        Dword style;
        int rootLines;
    } cases[] = {
        {TVS_HASLINES | TVS_LINESATROOT, 1},
        {TVS_HASBUTTONS | TVS_LINESATROOT, 1},
        {TVS_LINESATROOT, 0},
        {TVS_HASLINES | TVS_HASBUTTONS, 0},
        {0, 0},
    };
    for (const auto& c : cases) {
        FakeTreeListWindow window;
        ASSERT_EQ(0, window.Create(WS_CHILD | c.style));
        EXPECT_EQ(c.rootLines, window.Data()->bRootLines) << std::hex << c.style;
    }
}

TEST(TreeListLifecycle, TheTooltipWindowIsMadeUnlessTheStyleForbidsIt)
{
    FakeTreeListWindow with;
    ASSERT_EQ(0, with.Create(WS_CHILD));
    EXPECT_NE(0, with.Send(TVM_GETTOOLTIPS));
    FakeTreeListWindow without;
    ASSERT_EQ(0, without.Create(WS_CHILD | TVS_NOTOOLTIPS));
    EXPECT_EQ(0, without.Send(TVM_GETTOOLTIPS));
    // Shows that no tooltip child was created at all, not merely that its handle is withheld.
    EXPECT_EQ(0u, without.childCount);
    // Setting returns the previous tooltip window.
    EXPECT_EQ(0, without.Send(TVM_SETTOOLTIPS, 0x1234));
    EXPECT_EQ(0x1234, without.Send(TVM_SETTOOLTIPS, 0));
}

TEST(TreeListLifecycle, ThemeIsOpenedWhenTheEntriesExist)
{
    FakeTreeListWindow themed;
    // Has to precede Create, which looks for the theme functions and opens the theme once.
    themed.themes = true;
    ASSERT_EQ(0, themed.Create());
    EXPECT_EQ(0x500u, themed.Data()->hThemeTree);
    EXPECT_EQ(1, themed.Data()->bUseTheme);
    FakeTreeListWindow plain;
    ASSERT_EQ(0, plain.Create());
    EXPECT_EQ(0u, plain.Data()->hThemeTree);
    EXPECT_EQ(0, plain.Data()->bUseTheme);
}

TEST(TreeListLifecycle, SharedResourcesAreMadeByTheFirstWindowAndFreedWithTheLast)
{
    ASSERT_EQ(-1, TreeListSharedUseCount()) << "a window of another test is still alive";
    // These counters run across all fake windows of the process, so the test compares differences
    // and does not expect absolute values.
    const int pens = FakeTreeListWindow::penCreations;
    const int brushes = FakeTreeListWindow::brushCreations;
    const int loads = FakeTreeListWindow::libraryLoads;
    {
        FakeTreeListWindow first;
        FakeTreeListWindow second;
        ASSERT_EQ(0, first.Create());
        ASSERT_EQ(0, second.Create());
        // The count starts at -1, so one control makes it 0 and two make it 1.
        EXPECT_EQ(1, TreeListSharedUseCount());
        EXPECT_EQ(pens + 1, FakeTreeListWindow::penCreations);
        EXPECT_EQ(brushes + 1, FakeTreeListWindow::brushCreations);
        EXPECT_TRUE(Logged(first, "BufferedPaintInit"));
        // The pen is made through the window that comes first; the second one finds it ready and
        // logs no creation.
        EXPECT_FALSE(Logged(second, "CreateTreeLinePen alternate"));
        EXPECT_NE(0u, TreeListSharedPen());
        EXPECT_NE(0u, TreeListSharedCursor(TreeListCursor::Hand));
        first.Destroy();
        EXPECT_TRUE(first.deletedObjects.empty()) << "the second window still draws with them";
        second.Destroy();
        // The objects are deleted through the window that goes last, although the first window
        // made them.
        EXPECT_EQ(2u, second.deletedObjects.size()) << "pen and brush";
        EXPECT_TRUE(Logged(second, "BufferedPaintUnInit"));
        EXPECT_EQ(0u, TreeListSharedPen());
        EXPECT_EQ(0u, TreeListSharedBrush());
    }
    EXPECT_EQ(-1, TreeListSharedUseCount());
    FakeTreeListWindow third;
    ASSERT_EQ(0, third.Create());
    EXPECT_EQ(pens + 2, FakeTreeListWindow::penCreations) << "made again for the next first window";
    EXPECT_EQ(brushes + 2, FakeTreeListWindow::brushCreations);
    // An upper bound and not an exact number: if an earlier test has already loaded the library,
    // no load is added here.
    EXPECT_LE(FakeTreeListWindow::libraryLoads, loads + 1) << "the theme library is loaded once and kept";
    EXPECT_NE(0u, TreeListSharedPen());
}

TEST(TreeListLifecycle, TheTreeLinePenFallsBackToADottedPen)
{
    // The pen is made only when the count leaves -1. With another control alive its pen would be
    // used and the fallback would never run.
    ASSERT_EQ(-1, TreeListSharedUseCount());
    FakeTreeListWindow window;
    // Makes the creation of the alternate pen fail, so the control has to ask for a dotted one.
    window.alternatePen = false;
    ASSERT_EQ(0, window.Create());
    EXPECT_TRUE(Logged(window, "CreateTreeLinePen dotted"));
    EXPECT_EQ(0x602u, TreeListSharedPen());
}

TEST(TreeListLifecycle, AFailedAllocationAtCreationCreatesNothingAndLeaksNothing)
{
    ASSERT_EQ(-1, TreeListSharedUseCount());
    // Makes the first, second, third and fourth allocation fail in turn, on a new window each
    // time, so that the cleanup is tried after each partly finished creation.
    for (unsigned nth = 1; nth <= 4; ++nth) {
        FakeTreeListWindow window;
        TreeListFailAllocation(nth);
        EXPECT_EQ(-1, window.Create()) << nth;
        // Switches the failure off before the checks and before the window goes away, so that
        // nothing later is hit by it.
        TreeListFailAllocation(0);
        EXPECT_EQ(nullptr, window.Data()) << nth;
        EXPECT_EQ(-1, TreeListSharedUseCount()) << nth << ": the shared resources are untouched";
        EXPECT_EQ(0u, window.childCount) << nth;
    }
}

TEST(TreeListLifecycle, DestructionDeletesTheItemsAndFreesChildrenListsFontsAndThemesInOrder)
{
    FakeTreeListWindow window;
    window.themes = true;
    ASSERT_EQ(0, window.Create());
    TreeListData* pData = window.Data();
    // The editor and header are put in by hand to give the destruction something to release; the
    // tooltip already comes from Create.
    pData->hEdit = window.CreateChild(TreeListChild::Edit, 0, Rect{}, TL_EDIT_ID);
    pData->hHeader = window.CreateChild(TreeListChild::Header, 0, Rect{}, TL_HEADER_ID);
    pData->hOwnBoldFont = 0x77;
    pData->hStateImages = 0x41;
    pData->bOwnStateImages = 1;
    // The value 1 selects the built-in check boxes. Even with the ownership flag set it must not
    // be passed on as an image list to destroy.
    pData->hCheckImages = 1;  // built-in: not a list
    pData->bOwnCheckImages = 1;
    pData->hNormalImages = 0x42;
    pData->bOwnNormalImages = 1;
    // Same handle as the normal list but without an ownership flag of its own, so 0x42 may appear
    // only once among the destroyed lists.
    pData->hSubImages = 0x42;  // follows the normal list
    pData->hThemeButton = 0x501;
    RecordingHandlers handlers;
    // Drops the records of the creation, so the first three log lines compared below are those of
    // the destruction.
    window.ClearRecords();
    window.Destroy();
    // 0xffff0000 is TVI_ROOT: the items go in one call for the whole tree and not one by one.
    EXPECT_EQ(std::vector<std::string>{"DeleteAll(0xffff0000, 0x0)"}, handlers.Texts());
    EXPECT_EQ((std::vector<std::string>{"DestroyChild 1", "DestroyChild 0", "DestroyChild 4"}),
              std::vector<std::string>(window.log.begin(), window.log.begin() + 3))
        << "editor, header, tooltip";
    EXPECT_EQ((std::vector<ImageListHandle>{0x41, 0x42}), window.destroyedLists);
    EXPECT_EQ((std::vector<FontHandle>{0x77}), window.deletedFonts);
    EXPECT_EQ((std::vector<ThemeHandle>{0x501, 0x500}), window.closedThemes) << "button theme first";
    EXPECT_TRUE(window.children.empty());
}

TEST(TreeListLifecycle, SharedImageListsSurviveTheControl)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    window.Send(TVM_SETEXTENDEDSTYLE, 0, TLX_SHAREDIMAGES);
    TreeListData* pData = window.Data();
    pData->hNormalImages = 0x42;
    pData->bOwnNormalImages = 1;
    pData->hSubImages = 0x43;
    // Both ownership flags are set, which would normally have the lists destroyed. The shared
    // style has to override them.
    pData->bOwnSubImages = 1;
    window.Destroy();
    EXPECT_TRUE(window.destroyedLists.empty());
}

TEST(TreeListLifecycle, ItemsAndCellsLeftByARefusedDeletionAreFreedWithTheRecord)
{
    // The store refuses deletion while it is locked for changes; the record must not leak.
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    TreeListData* pData = window.Data();
    AddRawItem(pData, 1, 0, L"a");
    AddRawItem(pData, 2, 1, L"b");
    pData->uColumnCount = 2;
    // Column 0 keeps its text in the item, so appCells[0] belongs to column 1. It is indexed by
    // item handle and needs one entry more than the table size because handle 0 is unused.
    pData->appCells[0] = static_cast<TreeListCell**>(TreeListAlloc((pData->uItemTableSize + 1) * sizeof(TreeListCell*)));
    // Comes from the control's own allocator because the control will free it. Only item 2 gets a
    // cell; item 1 has none.
    pData->appCells[0][2] = static_cast<TreeListCell*>(TreeListAlloc(sizeof(TreeListCell)));
    pData->bChangesLocked = 1;
    window.Destroy();  // the sanitizer build reports any leak
    EXPECT_EQ(nullptr, window.Data());
}

TEST(TreeListLifecycle, AParentThatDestroysTheWindowInsideANoticeLeavesNoDanglingRecord)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    int notices = 0;
    // The record is freed while the focus handler is still on the stack, so after the notice
    // returns the handler must not touch it again.
    window.onNotify = [&](NmHdr&) -> LResult {
        ++notices;
        window.Destroy();
        return 0;
    };
    EXPECT_EQ(0, window.Send(WM_SETFOCUS));
    // One notice only: the destruction of an empty control adds none, and the handler stops once
    // its window is gone.
    EXPECT_EQ(1, notices);
    EXPECT_EQ(nullptr, window.Data());
    // Later messages find no record and get the default answer.
    EXPECT_EQ(0, window.Send(TVM_GETCOUNT));
}

TEST(TreeListLifecycle, ScratchBuffersGrowInStepsOf256)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    TreeListData* pData = window.Data();
    // Four entries are kept in reserve: 252 + 4 is exactly 256 and fits, 253 + 4 is 257 and takes
    // the next step. 1000 + 4 gives 1024. The cases share one control, so 100 after 253 shows that
    // the buffers do not shrink.
    const struct {
        unsigned n;
        unsigned capacity;
    } cases[] = {{0, 256}, {10, 256}, {252, 256}, {253, 512}, {100, 512}, {1000, 1024}};
    for (const auto& c : cases) {
        int* widths = nullptr;
        wchar_t* text = nullptr;
        ASSERT_TRUE(TreeListEnsureScratch(pData, c.n, &widths, &text));
        EXPECT_EQ(c.capacity, pData->uTmpCapacity) << c.n;
        ASSERT_NE(nullptr, widths);
        // Writes to the last entry of each buffer, so a memory checker would report an allocation
        // without the four spare entries.
        widths[c.capacity + 3] = 1;  // capacity + 4 entries
        text[c.capacity + 3] = L'x';
    }
}

// ---------------------------------------------------------------------------------------
// Class registration
// ---------------------------------------------------------------------------------------
namespace {

// Plays the system's class table with one flag: a class is found only after a successful
// registration and until it is unregistered.
class RecordingClasses : public TreeListClassRegistry {
public:
    bool FindClass(const wchar_t* name) override { return registered && std::wstring(name) == L"TreeList"; }
    unsigned short RegisterClass(const TreeListClassInfo& info) override
    {
        ++registrations;
        // Stored before the failure is decided, so the request can be examined whatever the
        // outcome.
        last = info;
        if (fail)
            return 0;
        registered = true;
        // Any value other than 0 and 1 would do; it lets a test tell a new registration from the 1
        // returned for an existing class.
        return 0xC123;
    }
    bool UnregisterClass(const wchar_t*) override
    {
        const bool was = registered;
        registered = false;
        return was;
    }
    bool registered = false;
    bool fail = false;
    int registrations = 0;
    TreeListClassInfo last;
};

} // namespace

TEST(TreeListClass, IsRegisteredOnceWithDoubleClicksAndEightBytesOfWindowData)
{
    RecordingClasses classes;
    EXPECT_EQ(0xC123, TreeListRegisterClass(classes));
    EXPECT_EQ(1, TreeListRegisterClass(classes)) << "an existing class is success";
    EXPECT_EQ(1, classes.registrations);
    EXPECT_EQ(std::wstring(L"TreeList"), classes.last.pszName);
    EXPECT_EQ(CS_DBLCLKS, classes.last.dwClassStyle);
    // Eight bytes hold one 64-bit pointer, the control's record in slot zero.
    EXPECT_EQ(8, classes.last.iWindowExtra);
    EXPECT_EQ(0, classes.last.iClassExtra);
    EXPECT_EQ(&TreeListProc, classes.last.pfnProc);
    EXPECT_TRUE(TreeListUnregisterClass(classes));
    // Getting the atom again and not 1 shows that the class was looked up anew and nothing was
    // remembered from the first time.
    EXPECT_EQ(0xC123, TreeListRegisterClass(classes));
}

TEST(TreeListClass, AFailedRegistrationGivesZero)
{
    RecordingClasses classes;
    classes.fail = true;
    EXPECT_EQ(0, TreeListRegisterClass(classes));
}

TEST(TreeListLifecycleItems, DestroyingAControlWithItemsSendsOneDeleteNoticePerItemUnlocked)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    // Inserts through the public message, so the items are complete, unlike raw ones. The cast
    // only fits the text into a field shared with requests that write to it.
    auto insert = [&](unsigned parent, const wchar_t* text) {
        TvInsert request;
        request.hParent = parent;
        request.hInsertAfter = TVI_LAST;
        request.item.mask = TVIF_TEXT;
        request.item.pszText = const_cast<wchar_t*>(text);
        return static_cast<unsigned>(window.Send(TVM_INSERTITEMW, 0, reinterpret_cast<LParam>(&request)));
    };
    const unsigned root = insert(TVI_ROOT, L"Síť");
    insert(root, L"Trasa 1");
    insert(TVI_ROOT, L"Přípojka");
    ASSERT_EQ(3, window.Send(TVM_GETCOUNT));
    window.notices.clear();
    window.Destroy();
    // The child under the first root gets its own notice too, which makes three for the two roots.
    ASSERT_EQ((std::vector<int>{TVN_DELETEITEMW, TVN_DELETEITEMW, TVN_DELETEITEMW}), window.NoticeCodes());
    for (const Notice& n : window.notices)
        EXPECT_EQ(0u, n.lockDepth);
    EXPECT_EQ(nullptr, window.Data());
}

TEST(TreeListLifecycleItems, ASharedNormalListGivenByMessageOutlivesTheControl)
{
    FakeTreeListWindow window;
    ASSERT_EQ(0, window.Create());
    window.Send(TVM_SETEXTENDEDSTYLE, 0, TLX_SHAREDIMAGES);
    window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 0x42);
    // Replacing a list is a second occasion to destroy one. Neither the replaced 0x42 nor the
    // current 0x43 may be destroyed under the shared style.
    window.Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 0x43);
    window.Destroy();
    EXPECT_TRUE(window.destroyedLists.empty());
}
