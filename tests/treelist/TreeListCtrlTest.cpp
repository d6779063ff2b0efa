// CTreeListCtrl: creation over a placeholder through the dialog's site, the messages its
// members send, and the walking functors.
#include "HandlerRecorder.h"
#include "RawItems.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/TreeList/TreeListCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace treelisttest;

namespace {

// Stands in for the window class table. It knows one class name, L"TreeList", and `registered`
// carries the state between calls: a successful RegisterClass sets it and UnregisterClass clears
// it.
class FakeClasses : public TreeListClassRegistry {
public:
    bool FindClass(const wchar_t* name) override { return registered && std::wstring(name) == L"TreeList"; }
    unsigned short RegisterClass(const TreeListClassInfo&) override
    {
        // Counted before the failure check, so a refused registration also raises `registrations`.
        ++registrations;
        if (fail)
            return 0;
        registered = true;
        return 0xC001;
    }
    // Clears the flag and yields true in one expression when the class was registered; otherwise
    // && stops early and the result is false.
    bool UnregisterClass(const wchar_t*) override { return registered && !(registered = false); }
    bool registered = false;
    bool fail = false;
    int registrations = 0;
};

// A dialog with placeholder controls whose tree-lists are fake windows.
class FakeDialog : public TreeListDialogSite {
public:
    // at() throws for an id with no placeholder, so a test that uses an unknown control id fails
    // at once.
    Rect ControlScreenRect(unsigned id) override { return placeholders.at(id); }
    Point ClientOriginOnScreen() override { return origin; }
    TreeListClassRegistry& Classes() override { return classes; }
    // Mimics window creation: it logs the request, checks the class, builds the fake window and
    // takes ownership of it in `windows`. Each failure path returns 0, and a window whose own
    // Create fails is freed by its unique_ptr without entering the map.
    WindowHandle CreateControl(const wchar_t* className, Dword style, Dword exStyle, const Rect& rect,
                               unsigned id) override
    {
        // Logged before any check, so tests can see attempts that failed as well as those that
        // gave a window.
        created.push_back({std::wstring(className), style, exStyle, rect, id});
        // A class that was not registered beforehand makes creation fail, which enforces the order
        // of registration first, window second.
        if (failCreation || !classes.FindClass(className))
            return 0;
        auto window = std::make_unique<FakeTreeListWindow>();
        window->handle = nextHandle++;
        window->controlId = id;
        // The client area starts at 0,0 and keeps just the size: a control at 10,20 to 310,220
        // gets a client rectangle of 0,0 to 300,200.
        window->client = Rect{0, 0, rect.right - rect.left, rect.bottom - rect.top};
        if (window->Create(style) != 0)
            return 0;
        const WindowHandle handle = window->handle;
        windows[handle] = std::move(window);
        return handle;
    }
    // Erasing the map entry also frees the fake window, so pointers obtained from Window() or
    // Data() for this handle are dangling afterwards. The handle is logged even if it is not in
    // the map.
    void DestroyControl(WindowHandle handle) override
    {
        destroyed.push_back(handle);
        windows.erase(handle);
    }
    // Routes a message by handle: first to a tree-list window, then to whichever window owns a
    // header with that handle. An unknown handle, 0 included, gives 0.
    LResult Send(WindowHandle handle, unsigned message, WParam wParam, LParam lParam) override
    {
        const auto at = windows.find(handle);
        if (at != windows.end())
            return at->second->Send(message, wParam, lParam);
        // Headers are not in `windows` themselves, so the owner has to be searched for; it passes
        // the message on to its child.
        for (auto& [h, window] : windows)
            if (window->headers.count(handle))
                return window->SendToChild(handle, message, wParam, lParam);
        return 0;
    }
    FakeTreeListWindow& Window(const CTreeListCtrl& tree) { return *windows.at(tree.GetSafeHwnd()); }

    struct Creation {
        std::wstring className;
        Dword style;
        Dword exStyle;
        Rect rect;
        unsigned id;
    };
    // Screen coordinates. With the client origin at 100,200 this placeholder lies at 10,20 to
    // 310,220 inside the dialog.
    std::map<unsigned, Rect> placeholders{{1044, Rect{110, 220, 410, 420}}};
    Point origin{100, 200};
    FakeClasses classes;
    bool failCreation = false;
    std::vector<Creation> created;
    std::vector<WindowHandle> destroyed;
    std::map<WindowHandle, std::unique_ptr<FakeTreeListWindow>> windows;
    WindowHandle nextHandle = 0x7100;
};

class TreeListCtrlTest : public ::testing::Test {
protected:
    // ASSERT in SetUp makes gtest skip the test body when creation fails, so the tests below can
    // use Data() without checking for a window.
    void SetUp() override { ASSERT_TRUE(tree.CreateFromPlaceholder(0x5080002F, 1044, dialog, 6000)); }
    TreeListData* Data() { return dialog.Window(tree).Data(); }

    // Must be declared before `tree`: members are destroyed in reverse order, and the tree's
    // destructor calls DestroyControl on this dialog.
    FakeDialog dialog;
    CTreeListCtrl tree;
};

// What the last handler of a kind received.
TvInsert g_insert;
// The texts are kept as copies because the request holds just a pointer, which need not outlive
// the call. These globals keep their values from test to test, so a test has to trigger the
// handler before it reads them.
std::wstring g_insertText;
TvItem g_item;
std::wstring g_itemText;
LvColumn g_column;
std::wstring g_columnText;
unsigned g_columnIndex;
TlFindItem g_find;
std::uint32_t g_findStart;
int g_compareCalls;
std::wstring g_compareNew, g_compareSibling;

// Replaces five entries of the shared handler table with versions that save the request. The tests
// create RecordingHandlers first and then call this, so messages to the replaced entries no longer
// show up in handlers.Texts(), while the remaining ones are still recorded.
void CaptureHandlers()
{
    TreeListHandlers& table = TreeListHandlerTable();
    table.InsertItem = [](TreeListData* pData, TvInsert* request) -> LResult {
        g_insert = *request;
        // LPSTR_TEXTCALLBACKW is a marker value and not a string, so it must be ruled out before
        // the pointer is read as text.
        g_insertText = request->item.pszText && request->item.pszText != LPSTR_TEXTCALLBACKW ? request->item.pszText : L"";
        const unsigned h = AddRawItem(pData, pData->uLastHandle + 1);
        // The new item becomes the last row, whatever position was requested. The slot index is
        // zero-based but uRow is one-based: with one row present the handle goes to pRowItems[1],
        // and both uRow and uRowCount become 2.
        pData->pRowItems[pData->uRowCount] = h;
        pData->ppItems[h]->uRow = ++pData->uRowCount;
        return h;
    };
    table.SetItem = [](TreeListData*, TvItem* request) -> LResult {
        g_item = *request;
        g_itemText = request->pszText && request->pszText != LPSTR_TEXTCALLBACKW ? request->pszText : L"";
        return 1;
    };
    // Serves both inserting and setting. It returns the index, so a set on column 1 or higher
    // counts as success, whereas column 0 would return 0.
    auto column = [](TreeListData*, unsigned index, const LvColumn* record) -> LResult {
        g_column = *record;
        g_columnIndex = index;
        g_columnText = record->pszText ? record->pszText : L"";
        return static_cast<LResult>(index);
    };
    table.InsertColumn = column;
    table.SetColumn = column;
    // The fixed result 4 lets a test check that the found handle is passed back to the caller.
    table.FindItem = [](TreeListData*, std::uint32_t start, TlFindItem* request) -> LResult {
        g_find = *request;
        g_findStart = start;
        return 4;
    };
}

} // namespace

TEST_F(TreeListCtrlTest, CreationOverAPlaceholderTakesItsRectangleInClientCoordinates)
{
    ASSERT_EQ(1u, dialog.created.size());
    const FakeDialog::Creation& c = dialog.created[0];
    EXPECT_EQ(L"TreeList", c.className);
    // The two scroll bar styles are added to whatever style the caller gave.
    EXPECT_EQ(0x5080002Fu | WS_VSCROLL | WS_HSCROLL, c.style);
    EXPECT_EQ(0u, c.exStyle);
    // Screen position minus client origin: 110 - 100 = 10 and 220 - 200 = 20; the right and bottom
    // edges become 410 - 100 = 310 and 420 - 200 = 220.
    EXPECT_EQ(10, c.rect.left);
    EXPECT_EQ(20, c.rect.top);
    EXPECT_EQ(310, c.rect.right);
    EXPECT_EQ(220, c.rect.bottom);
    EXPECT_EQ(6000u, c.id);
    EXPECT_NE(0u, tree.GetSafeHwnd());
    EXPECT_EQ(0x5080002Fu | WS_VSCROLL | WS_HSCROLL, Data()->dwStyle);
}

TEST_F(TreeListCtrlTest, TwoControlsInOneDialogRegisterTheClassOnce)
{
    CTreeListCtrl second;
    // The same placeholder can serve twice because the fake site just reads its rectangle and does
    // not use it up.
    ASSERT_TRUE(second.CreateFromPlaceholder(0x50800028, 1044, dialog, 6001));
    EXPECT_EQ(1, dialog.classes.registrations);
    EXPECT_NE(tree.GetSafeHwnd(), second.GetSafeHwnd());
}

TEST(TreeListCtrlCreation, CreateGivesAHiddenChildWithScrollBars)
{
    FakeDialog dialog;
    CTreeListCtrl tree;
    // Unlike creation over a placeholder, the rectangle is taken as client coordinates already:
    // right stays 3 although the dialog's origin is 100,200. WS_VISIBLE is absent from the
    // expected style, so the control starts hidden.
    ASSERT_TRUE(tree.Create(TVS_EDITLABELS | TVS_SHOWSELALWAYS, Rect{1, 2, 3, 4}, dialog, 17));
    EXPECT_EQ(WS_CHILD | WS_VSCROLL | WS_HSCROLL | TVS_EDITLABELS | TVS_SHOWSELALWAYS, dialog.created[0].style);
    EXPECT_EQ(3, dialog.created[0].rect.right);
}

TEST(TreeListCtrlCreation, AFailedRegistrationThrowsAndCreatesNoWindow)
{
    FakeDialog dialog;
    dialog.classes.fail = true;
    CTreeListCtrl tree;
    try {
        tree.CreateFromPlaceholder(0x5080002F, 1044, dialog, 6000);
        // Reached when nothing was thrown; FAIL also leaves the test, so the checks after the
        // catch block run just for the expected exception.
        FAIL() << "no exception";
    } catch (const CVyxException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Nepodařilo se zaregistovat třídu TreeList"));
    }
    // Registration comes before CreateControl, so not even a failed attempt may be logged.
    EXPECT_TRUE(dialog.created.empty());
    EXPECT_EQ(0u, tree.GetSafeHwnd());
}

TEST(TreeListCtrlCreation, AFailedCreationLeavesTheObjectWithoutAWindow)
{
    FakeDialog dialog;
    dialog.failCreation = true;
    CTreeListCtrl tree;
    // A refused window is reported by the return value, in contrast to a refused class
    // registration, which throws.
    EXPECT_FALSE(tree.CreateFromPlaceholder(0x5080002F, 1044, dialog, 6000));
    EXPECT_EQ(0u, tree.GetSafeHwnd());
    // Sending through an object without a window gives 0, so callers need no check of their own.
    EXPECT_EQ(0, tree.SendMessage(TVM_GETCOUNT));
}

TEST(TreeListCtrlCreation, TheDestructorDestroysAnAttachedWindow)
{
    FakeDialog dialog;
    WindowHandle handle = 0;
    {
        // The second element never gets a window. The destroyed list must hold exactly one handle,
        // which shows that destroying an unattached object makes no DestroyControl call.
        CTreeListCtrl trees[2];
        ASSERT_TRUE(trees[0].CreateFromPlaceholder(0x5080002F, 1044, dialog, 6000));
        handle = trees[0].GetSafeHwnd();
    }
    EXPECT_EQ(std::vector<WindowHandle>{handle}, dialog.destroyed);
    EXPECT_TRUE(dialog.windows.empty());
}

TEST_F(TreeListCtrlTest, InsertColumnPacksTextFormatWidthAndWeight)
{
    RecordingHandlers handlers;
    CaptureHandlers();
    EXPECT_EQ(0, tree.InsertColumn(0, L"Bod", LVCFMT_LEFT, 50));
    // The low 7 is LVCF_FMT | LVCF_WIDTH | LVCF_TEXT. The high 9 joins 0x10000000 and 0x80000000,
    // the same mask bits that the shading and owner-draw switches use, so a given format also
    // settles those two settings.
    EXPECT_EQ(0x90000007u, g_column.mask);
    EXPECT_EQ(50, g_column.cx);
    // A fixed 256, not the length of the three-letter text.
    EXPECT_EQ(256, g_column.cchTextMax);
    EXPECT_EQ(L"Bod", g_columnText);
    // Each part can be left out: null text drops LVCF_TEXT and format -1 drops the format bits.
    // Width -3 sends LVCF_SUBITEM with cx 3 in place of LVCF_WIDTH. The result 3 is the index
    // returned by the capturing handler.
    EXPECT_EQ(3, tree.InsertColumn(3, nullptr, -1, -3));
    EXPECT_EQ(LVCF_SUBITEM, g_column.mask) << "a negative width is a weight";
    EXPECT_EQ(3, g_column.cx);
    tree.InsertColumn(1, L"DN", LVCFMT_RIGHT | 0x10000000, 0);
    EXPECT_EQ(0x10000001, g_column.fmt);
}

// The mask names the bit being changed and fmt carries its new value, so switching off sends the
// same mask with fmt 0. A fixed width of 80 adds LVCF_WIDTH, giving 0x20000002, while -1 leaves
// the width out of the request.
TEST_F(TreeListCtrlTest, ColumnSwitchesSendOnlyTheirBit)
{
    RecordingHandlers handlers;
    CaptureHandlers();
    const struct {
        const char* what;
        std::function<bool()> call;
        unsigned column;
        Dword mask;
        int fmt;
        int cx;
    } cases[] = {
        {"shaded on", [&] { return tree.SetColumnShaded(1, true); }, 1, 0x10000000, 0x10000000, 0},
        {"shaded off", [&] { return tree.SetColumnShaded(1, false); }, 1, 0x10000000, 0, 0},
        {"owner draw", [&] { return tree.SetColumnOwnerDraw(2, true); }, 2, 0x80000000, static_cast<int>(0x80000000), 0},
        {"fixed with width", [&] { return tree.SetColumnFixedWidth(1, true, 80); }, 1, 0x20000002, 0x20000000, 80},
        {"fixed without width", [&] { return tree.SetColumnFixedWidth(1, false, -1); }, 1, 0x20000000, 0, 0},
        {"third column text", [&] { return tree.SetColumn3Text(L"Výška"); }, 3, LVCF_TEXT, 0, 0},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a field left over from the previous call cannot satisfy the
        // checks.
        g_column = LvColumn{};
        EXPECT_TRUE(c.call()) << c.what;
        EXPECT_EQ(c.column, g_columnIndex) << c.what;
        EXPECT_EQ(c.mask, g_column.mask) << c.what;
        EXPECT_EQ(c.fmt, g_column.fmt) << c.what;
        EXPECT_EQ(c.cx, g_column.cx) << c.what;
    }
    EXPECT_EQ(L"Výška", g_columnText);
    // Here the length is that of the text, five characters, unlike the fixed 256 that InsertColumn
    // sends.
    EXPECT_EQ(5, g_column.cchTextMax);
}

// Edit settings put the column above bit 11 and the flags below it, with 0x8 set: column 5 and
// 0x105 give 0x2800 | 0x10D = 0x290D. Flags are cut to 11 bits, so 0xF805 on column 1 gives 0x80D.
// Input settings put the last argument above the low byte: 11 * 256 + 0x60 = 2912, and -1 with
// 0x21 gives -256 + 33 = -223.
TEST_F(TreeListCtrlTest, EditSettingsArePackedIntoTheirBits)
{
    RecordingHandlers handlers;
    tree.SetColumnEdit(5, 0x105, nullptr);
    tree.SetColumnEdit(1, 0xF805, nullptr);
    tree.SetColumnInput(5, 0x21, -1);
    tree.SetColumnInput(0, 0x60, 11);
    // The plain variant sends two messages in this order: first it resets the input setting to
    // -256, which is -1 above a zero byte, then it sends the edit flags without 0x8, so 0x1800 |
    // 0x105 = 0x1905.
    tree.SetColumnEditPlain(3, 0x105);
    EXPECT_EQ((std::vector<std::string>{"SetColumnEdit(0x290d, 0)", "SetColumnEdit(0x80d, 0)",
                                        "SetColumnInput(0x5, -223)", "SetColumnInput(0x0, 2912)",
                                        "SetColumnInput(0x3, -256)", "SetColumnEdit(0x1905, 0)"}),
              handlers.Texts());
    EXPECT_EQ(0xFFFFFF21u, static_cast<std::uint32_t>(-223));
}

TEST_F(TreeListCtrlTest, CellTextCallbackAndSearchByValue)
{
    RecordingHandlers handlers;
    CaptureHandlers();
    EXPECT_TRUE(tree.SetCellTextCallback(7, 2));
    EXPECT_EQ(TLIF_SUBITEM | TVIF_TEXT, g_item.mask);
    EXPECT_EQ(7u, g_item.hItem);
    // With TLIF_SUBITEM in the mask, cChildren carries the column number instead of a child count.
    EXPECT_EQ(2, g_item.cChildren);
    EXPECT_EQ(LPSTR_TEXTCALLBACKW, g_item.pszText);
    EXPECT_EQ(256, g_item.cchTextMax);
    EXPECT_EQ(4u, tree.FindItemByParam(0x1234));
    EXPECT_EQ(TVI_ROOT, g_findStart);
    EXPECT_EQ(0x10000004u, g_find.mask);
    EXPECT_EQ(0x1234, g_find.lParam);
}

TEST_F(TreeListCtrlTest, InsertRowItemGoesBeforeTheRowsItemOrLastAtTheRoot)
{
    RecordingHandlers handlers;
    CaptureHandlers();
    AddRawItem(Data(), 1, 0, L"a");
    SetRawRows(Data(), {1});
    // Row 5 does not exist, as there is one row, so the item is appended at the root. The result
    // is a zero-based row, 1, and not the item's handle.
    EXPECT_EQ(1, tree.InsertRowItem(5, L"nový", 3, 0x1022, 0xFFFF)) << "the new item's row";
    EXPECT_EQ(TVI_ROOT, g_insert.hParent);
    EXPECT_EQ(TVI_LAST, g_insert.hInsertAfter);
    EXPECT_EQ(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE, g_insert.item.mask);
    EXPECT_EQ(3, g_insert.item.iImage);
    // The one image argument fills both image fields, so the picture does not change when the item
    // is selected.
    EXPECT_EQ(3, g_insert.item.iSelectedImage);
    // The state mask is translated on the way: the low byte 0xFF becomes 0x13 while the high byte
    // passes unchanged, so 0xFFFF turns into 0xFF13.
    EXPECT_EQ(0xFF13u, g_insert.item.stateMask);
    EXPECT_EQ(256, g_insert.item.cchTextMax);
    EXPECT_EQ(L"nový", g_insertText);
    tree.InsertRowItem(0, L"první", -1, -1, 0);
    // With TLI_BEFORE, hParent holds the item to insert in front of, here the item of row 0, and
    // not a parent.
    EXPECT_EQ(1u, g_insert.hParent);
    EXPECT_EQ(TLI_BEFORE, g_insert.hInsertAfter);
    // Image -1 and a zero state mask take their flags out of the request, leaving just the text.
    EXPECT_EQ(TVIF_TEXT, g_insert.item.mask);
}

TEST_F(TreeListCtrlTest, RowCellsAreSetAndReadThroughTheRowsItem)
{
    RecordingHandlers handlers;
    CaptureHandlers();
    AddRawItem(Data(), 1, 0, L"a");
    SetRawRows(Data(), {1});
    EXPECT_EQ(0, tree.SetRowItem(3, 1, L"x", 1, 2, 0xFF)) << "no such row";
    EXPECT_EQ(1, tree.SetRowItem(0, 2, L"x", 4, 0x12, 0xFF));
    EXPECT_EQ(TLIF_SUBITEM | TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE, g_item.mask);
    EXPECT_EQ(1u, g_item.hItem);
    EXPECT_EQ(2, g_item.cChildren);
    EXPECT_EQ(0x13u, g_item.stateMask);
    wchar_t buffer[8] = L"old";
    // A missing row still clears the buffer, so the caller does not go on to show the old text.
    EXPECT_EQ(0, tree.GetRowItemText(3, buffer, 8, 1));
    EXPECT_EQ(0, buffer[0]) << "cleared";
    buffer[0] = L'z';
    // With size 0 there is no room even for the terminator, so the buffer must stay as it is.
    EXPECT_EQ(0, tree.GetRowItemText(0, buffer, 0, 1));
    EXPECT_EQ(L'z', buffer[0]) << "size 0 touches nothing";
    const LResult got = tree.GetRowItemText(0, buffer, 8, 1);
    // One entry proves that the two earlier reads failed before sending anything. SetRowItem is
    // missing from the list because its handler was replaced by the capturing one.
    EXPECT_EQ(std::vector<std::string>{"GetItem(ptr)"}, handlers.Texts());
    (void)got;
}

TEST_F(TreeListCtrlTest, SortedInsertionByTextCallsTheTextCompareWithTheNewTextFirst)
{
    RecordingHandlers handlers;
    CaptureHandlers();
    // A lambda without captures, so that it converts to a plain function pointer; this is why the
    // results go to globals.
    const TreeListTextCompare compare = [](const wchar_t* newText, const wchar_t* siblingText) {
        ++g_compareCalls;
        g_compareNew = newText;
        g_compareSibling = siblingText;
        return -1;
    };
    tree.InsertItemSortedByText(TVIF_TEXT | TVIF_PARAM, L"B", 0, 0, 0, 0, 555, compare, 3);
    EXPECT_EQ(3u, g_insert.hParent);
    EXPECT_EQ(TLI_SORTCB, g_insert.hInsertAfter);
    EXPECT_EQ(TVIF_TEXT | TLIF_PARAMAFTER, g_insert.item.mask) << "lParam travels after the request";
    EXPECT_EQ(555, g_insert.lParamAfter);
    const auto hook = reinterpret_cast<TreeListInsertCompare>(g_insert.item.hItem);
    ASSERT_NE(nullptr, hook);
    // Calls the hook as the control would; the -1 from the caller's function has to come back
    // unchanged.
    EXPECT_EQ(-1, hook(0, 1, L"sibling", L"new", 0, g_insert.item.lParam));
    EXPECT_EQ(L"new", g_compareNew);
    EXPECT_EQ(L"sibling", g_compareSibling);

    // The general variant passes on the caller's hook and its argument 99 as they are, and moves
    // the item's value 777 to lParamAfter in the same way.
    tree.InsertItemSortedParamAfter(TVIF_TEXT | TVIF_PARAM, L"C", 0, 0, 0, 0, 777, 4, hook, 99);
    EXPECT_EQ(TVIF_TEXT | TLIF_PARAMAFTER, g_insert.item.mask);
    EXPECT_EQ(777, g_insert.lParamAfter);
    EXPECT_EQ(99, g_insert.item.lParam);
}

TEST_F(TreeListCtrlTest, HeaderImagesAndBitmapsChangeOnlyTheirFormatBits)
{
    FakeTreeListWindow& window = dialog.Window(tree);
    // The header is created by hand and entered in the control's data, where GetHeader's users
    // expect it; messages to it then reach the fake through the dialog's Send.
    Data()->hHeader = window.CreateChild(TreeListChild::Header, 0, Rect{}, TL_HEADER_ID);
    window.Header()->items.resize(1);
    window.Header()->items[0].fmt = HDF_STRING;
    // Taken after the resize, because resizing the vector again could leave this reference
    // dangling.
    FakeHeader::Item& item = window.Header()->items[0];
    EXPECT_TRUE(tree.SetColumnImage(0, 3, 1));
    EXPECT_EQ(HDF_STRING | HDF_IMAGE | HDF_BITMAP_ON_RIGHT, item.fmt);
    EXPECT_EQ(3, item.iImage);
    // A negative image index removes the image: both HDF_IMAGE and HDF_BITMAP_ON_RIGHT go, while
    // HDF_STRING stays so that the caption is still drawn.
    EXPECT_TRUE(tree.SetColumnImage(0, -2, 0));
    EXPECT_EQ(HDF_STRING, item.fmt);
    EXPECT_TRUE(tree.SetColumnBitmap(0, 0x77, 2));
    EXPECT_EQ(HDF_STRING | HDF_BITMAP, item.fmt);
    EXPECT_EQ(0x77u, item.hbm);
    // A zero bitmap handle takes HDF_BITMAP off again and leaves the text format alone.
    EXPECT_TRUE(tree.SetColumnBitmap(0, 0, 0));
    EXPECT_EQ(HDF_STRING, item.fmt);
    EXPECT_FALSE(tree.SetColumnImage(4, 1, 0)) << "no such header item";
}

TEST(TreeListCtrlCreation, HeaderOperationsWithoutAHeaderFail)
{
    FakeDialog dialog;
    CTreeListCtrl tree;
    ASSERT_TRUE(tree.CreateFromPlaceholder(0x5080002F, 1044, dialog, 6000));
    EXPECT_EQ(0u, tree.GetHeader());
    EXPECT_FALSE(tree.SetColumnImage(0, 1, 0));
    EXPECT_FALSE(tree.SetColumnBitmap(0, 5, 0));
}

namespace {

// Navigation over the raw items for the walks (root, child, next).
LResult RawNext(TreeListData* pData, std::uint32_t h, unsigned code)
{
    switch (code) {
    case TVGN_ROOT:
        return pData->uFirstRoot;
    case TVGN_CHILD:
        // TVI_ROOT is a marker, not an index into ppItems, so it has to be handled before the
        // lookup.
        if (h == TVI_ROOT)
            return pData->uFirstRoot;
        return TreeListIsLive(pData, h) ? pData->ppItems[h]->uFirstChild : 0;
    case TVGN_NEXT:
        return TreeListIsLive(pData, h) ? pData->ppItems[h]->uNextItem : 0;
    default:
        return 0;
    }
}

// Records the visited handles and stops the walk by returning false once `stopAt` items have been
// seen.
class Collect : public CTreeListCtrl::fceModifyItem {
public:
    Collect(CTreeListCtrl* tree, std::size_t stopAt) : fceModifyItem(tree), m_stopAt(stopAt) {}
    bool operator()(unsigned item) override
    {
        visited.push_back(item);
        // The item is stored before the comparison, so the size is at least 1 here and a stopAt of
        // 0 means no stop.
        return visited.size() != m_stopAt;
    }
    std::vector<unsigned> visited;

private:
    std::size_t m_stopAt;
};

} // namespace

TEST_F(TreeListCtrlTest, ForEachItemWalksTheTreeInOrderAndStopsWhenTold)
{
    RecordingHandlers handlers;
    TreeListHandlerTable().GetNextItem = &RawNext;
    // Builds 1 with children 2 and 3, 4 under 3, and 5 as a second root. A parent must exist
    // before its child is added.
    AddRawItem(Data(), 1);
    AddRawItem(Data(), 2, 1);
    AddRawItem(Data(), 3, 1);
    AddRawItem(Data(), 4, 3);
    AddRawItem(Data(), 5);
    Collect all(&tree, 0);
    EXPECT_TRUE(tree.ForEachItem(all));
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3, 4, 5}), all.visited) << "collapsed children too";
    Collect two(&tree, 2);
    EXPECT_FALSE(tree.ForEachItem(two));
    EXPECT_EQ((std::vector<unsigned>{1, 2}), two.visited);
    // Item 4 lies two levels below the root, so the false result has to pass up through each
    // nested walk; otherwise item 5 would still be visited.
    Collect deep(&tree, 4);
    EXPECT_FALSE(tree.ForEachItem(deep)) << "a stop inside a child walk stops everything";
    EXPECT_EQ((std::vector<unsigned>{1, 2, 3, 4}), deep.visited);
    Collect fromThree(&tree, 0);
    // A given start item limits the walk to that item and its descendants: 3 and 4, but not the
    // following root 5.
    EXPECT_TRUE(tree.ForEachItem(fromThree, 3));
    EXPECT_EQ((std::vector<unsigned>{3, 4}), fromThree.visited);
}

TEST_F(TreeListCtrlTest, SetAllItemsStateClearsTheSelectionOfEveryItem)
{
    RecordingHandlers handlers;
    TreeListHandlerTable().GetNextItem = &RawNext;
    // Applies the request as a masked update, so the test can look at the resulting state and not
    // just the message.
    TreeListHandlerTable().SetItem = [](TreeListData* pData, TvItem* request) -> LResult {
        EXPECT_EQ(TLIF_SUBITEM | TVIF_HANDLE | TVIF_STATE, request->mask);
        EXPECT_EQ(0, request->cChildren);
        TreeListItem* item = TreeListLookup(pData, request->hItem);
        // Bits outside stateMask keep their value. With TVIS_SELECTED as the mask and state 0,
        // selected and bold becomes just bold.
        item->uState = (item->uState & ~request->stateMask) | (request->state & request->stateMask);
        return 1;
    };
    // Item 3 goes under item 2 and the others are roots, so the walk has to go down a level to
    // clear them all.
    for (unsigned h = 1; h <= 4; ++h)
        AddRawItem(Data(), h, h == 3 ? 2 : 0);
    for (unsigned h = 1; h <= 4; ++h)
        Data()->ppItems[h]->uState = TVIS_SELECTED | TVIS_BOLD;
    CTreeListCtrl::SetAllItemsState clear(&tree);
    EXPECT_TRUE(tree.ForEachItem(clear));
    for (unsigned h = 1; h <= 4; ++h)
        EXPECT_EQ(TVIS_BOLD, Data()->ppItems[h]->uState) << h;
}

TEST_F(TreeListCtrlTest, TreeMembersSendTheStandardMessages)
{
    RecordingHandlers handlers;
    // Makes each recorded handler report success, so the members run as they would after a message
    // that worked.
    RecorderResult() = 1;
    TvSortCb sort;
    tree.DeleteAllItems();
    tree.DeleteItem(4);
    tree.SortChildrenCB(sort);
    tree.Expand(4, TVE_EXPAND);
    tree.SelectItem(4);
    tree.GetNextItem(TVI_ROOT, TVGN_CARET);
    EXPECT_EQ((std::vector<std::string>{"DeleteAll(0xffff0000, 0x1)", "DeleteItem(0x4, 0x1)", "SortByCallback(ptr, 0x0)",
                                        "Expand(0x4, 0x2)", "Select(0x4, 0x0, 0x0)", "GetNextItem(0xffff0000, 0x9)"}),
              handlers.Texts());
    tree.SetExtendedStyle(0x401D0000);
    // The recorder's result is still 1 here, so getting the full value back shows that the style
    // is really stored.
    EXPECT_EQ(0x401D0000u, tree.GetExtendedStyle());
    RecorderResult() = 0x4321;
    // The handler's result is handed back as the image handle, and 0 means that no image was made.
    EXPECT_EQ(0x4321u, tree.CreateDragImage(1, 4));
    RecorderResult() = 0;
    EXPECT_EQ(0u, tree.CreateDragImage(1, 4));
}

// The members over the control itself (no recorded handlers): rows, states and failures as a
// dialog meets them.
TEST_F(TreeListCtrlTest, RowMembersOverTheControlFollowTheDisplayedRows)
{
    // The rows after expanding are A, a1, a2, B. The three insertions below turn them into z, A,
    // a1, x, a2, B, y, which is why x is later read from row 3 and row 7 is the first that does
    // not exist.
    const unsigned a = tree.InsertItem(L"A");
    const unsigned a1 = tree.InsertItem(L"a1", a);
    tree.InsertItem(L"a2", a);
    tree.InsertItem(L"B");
    ASSERT_TRUE(tree.Expand(a, TVE_EXPAND));
    ASSERT_EQ(4u, static_cast<unsigned>(tree.SendMessage(TLM_GETROWCOUNT)));

    EXPECT_EQ(2, tree.InsertRowItem(2, L"x", -1, -1, 0)) << "before a2, beside it under A";
    const unsigned x = tree.GetRowItem(2);
    EXPECT_EQ(a, tree.GetParentItem(x));
    EXPECT_EQ(x, tree.GetNextSiblingItem(a1));
    EXPECT_EQ(5, tree.InsertRowItem(40, L"y", -1, -1, 0)) << "past the end: the last root item";
    // A root item's parent is reported as 0, not as TVI_ROOT.
    EXPECT_EQ(0u, tree.GetParentItem(tree.GetRowItem(5)));
    EXPECT_EQ(0, tree.InsertRowItem(0, L"z", -1, -1, 0)) << "before the first root";
    EXPECT_EQ(tree.GetRowItem(0), tree.GetRootItem());

    wchar_t text[16] = L"old";
    EXPECT_NE(0, tree.GetRowItemText(3, text, 16, 0));
    EXPECT_EQ(std::wstring(L"x"), text);
    EXPECT_EQ(0, tree.GetRowItemText(7, text, 16, 0));
    EXPECT_EQ(0, text[0]);
    EXPECT_EQ(0u, tree.GetRowItem(-1));
}

TEST_F(TreeListCtrlTest, SetAllItemsStateOverTheControlLeavesNothingSelectedAndCountsIt)
{
    tree.SetExtendedStyle(tree.GetExtendedStyle() | TLX_MULTISELECT);
    const unsigned a = tree.InsertItem(L"A");
    const unsigned b = tree.InsertItem(L"b", a);
    const unsigned c = tree.InsertItem(L"C");
    // Selected first, so that the SetItem calls below add to the selection. Item b is selected
    // while its parent is still collapsed, so the walk must also reach items without a row.
    tree.SelectItem(c);
    for (const unsigned h : {a, b}) {
        TvItem request;
        request.mask = TVIF_HANDLE | TVIF_STATE;
        request.hItem = h;
        request.state = request.stateMask = TVIS_SELECTED;
        ASSERT_TRUE(tree.SetItem(request));
    }
    // Confirms the starting point; without it the zero count after the walk would prove nothing.
    ASSERT_EQ(3, tree.SendMessage(TVM_GETSELECTEDCOUNT));
    CTreeListCtrl::SetAllItemsState clear(&tree);
    EXPECT_TRUE(tree.ForEachItem(clear));
    EXPECT_EQ(0, tree.SendMessage(TVM_GETSELECTEDCOUNT));
    for (const unsigned h : {a, b, c})
        EXPECT_EQ(0u, tree.GetItemState(h, TVIS_SELECTED)) << h;
    // The search for selected items must agree with the counter and with the state of each item.
    EXPECT_EQ(0u, tree.GetNextItem(TVI_ROOT, TVGN_NEXTSELECTED));
}

TEST_F(TreeListCtrlTest, MembersOnItemsThatAreGoneFail)
{
    const unsigned a = tree.InsertItem(L"A");
    ASSERT_TRUE(tree.DeleteItem(a));
    // The request is complete, with a real buffer and size, so GetItem and SetItem can fail here
    // just because of the deleted handle.
    TvItem item;
    item.mask = TVIF_HANDLE | TVIF_TEXT;
    item.hItem = a;
    wchar_t buffer[8] = {};
    item.pszText = buffer;
    item.cchTextMax = 8;
    EXPECT_FALSE(tree.DeleteItem(a));
    EXPECT_FALSE(tree.Expand(a, TVE_EXPAND));
    EXPECT_FALSE(tree.SelectItem(a));
    EXPECT_FALSE(tree.GetItem(item));
    EXPECT_FALSE(tree.SetItem(item));
    EXPECT_EQ(0u, tree.GetItemState(a, 0xFFFFFFFF));
    // Failure is -1 here and not 0, because 0 is a valid row.
    EXPECT_EQ(-1, tree.GetItemRow(a));
    EXPECT_EQ(0u, tree.InsertItem(L"child", a));
    EXPECT_FALSE(tree.DeleteAllItems()) << "nothing to delete";
}
