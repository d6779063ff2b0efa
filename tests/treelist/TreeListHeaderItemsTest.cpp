// The header's item store on its own: display order kept through insertion and deletion,
// order arrays taken only as permutations, item values read back with the text cut to the
// caller's buffer.
#include "_Spolecny/Dialogs/TreeList/TreeListHeaderItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace treelist;

namespace {

// Drives the header's item store without a window, passing header messages to its Message
// function, which returns the result and reports through a flag whether the store changed. Items
// are kept by index, while a separate order list holds those indexes from left to right, so an
// insertion or deletion must renumber that list too. Insert and OrderOf wrap the two commonest
// messages and check that they succeed.
LParam AsLParam(void* p) { return reinterpret_cast<LParam>(p); }

LResult Insert(TreeListHeaderItems& store, WParam at, int width, int order = -1)
{
    HdItem in;
    // A negative order leaves HDI_ORDER out of the mask, so the store chooses the display position
    // itself.
    in.mask = HDI_WIDTH | (order >= 0 ? HDI_ORDER : 0);
    in.cxy = width;
    in.iOrder = order;
    bool changed = false;
    const LResult index = store.Message(HDM_INSERTITEMW, at, AsLParam(&in), changed);
    EXPECT_TRUE(changed);
    return index;
}

// Gives the item's display position, the inverse of the order list: with {1, 2, 0}, item 0 is at
// position 2.
int OrderOf(TreeListHeaderItems& store, WParam item)
{
    HdItem out;
    out.mask = HDI_ORDER;
    bool changed = false;
    EXPECT_EQ(1, store.Message(HDM_GETITEMW, item, AsLParam(&out), changed));
    return out.iOrder;
}

TEST(TreeListHeaderItems, InsertionAndDeletionKeepTheDisplayOrder)
{
    TreeListHeaderItems store;
    EXPECT_EQ(0, Insert(store, 0, 10));
    EXPECT_EQ(1, Insert(store, 5, 20)) << "an index past the end appends";
    // The order was {0, 1}. The new item takes index 0, which renumbers the old ones to {1, 2},
    // and then goes to position 2.
    EXPECT_EQ(0, Insert(store, 0, 30, 2)) << "shown last though stored first";
    EXPECT_EQ((std::vector<int>{1, 2, 0}), store.order);
    EXPECT_EQ(2, OrderOf(store, 0));
    EXPECT_EQ(0, OrderOf(store, 1));

    bool changed = false;
    EXPECT_EQ(3, store.Message(HDM_GETITEMCOUNT, 0, 0, changed));
    EXPECT_EQ(0, store.Message(HDM_DELETEITEM, 3, 0, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(1, store.Message(HDM_DELETEITEM, 1, 0, changed));
    EXPECT_TRUE(changed);
    // Removing item 1 from {1, 2, 0} leaves {2, 0}, and the index above the deleted one drops by
    // one, giving {1, 0}.
    EXPECT_EQ((std::vector<int>{1, 0}), store.order) << "later items move down one index";
    EXPECT_EQ(30, store.items[0].cxy);
    EXPECT_EQ(20, store.items[1].cxy);
}

TEST(TreeListHeaderItems, OrderArrayIsTakenOnlyAsAPermutation)
{
    struct Case {
        const char* name;
        std::vector<int> order;
        LResult result;
        std::vector<int> after;
    };
    const Case cases[] = {
        {"permutation", {2, 0, 1}, 1, {2, 0, 1}},
        {"repeated item", {0, 0, 1}, 0, {0, 1, 2}},
        {"index out of range", {0, 1, 3}, 0, {0, 1, 2}},
        {"negative index", {-1, 0, 1}, 0, {0, 1, 2}},
        {"wrong count", {1, 0}, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeListHeaderItems store;
        for (int i = 0; i < 3; ++i)
            Insert(store, static_cast<WParam>(i), 10);
        std::vector<int> order = c.order;
        // Starts as true, so a refused array passes only if the store itself resets the flag.
        bool changed = true;
        EXPECT_EQ(c.result, store.Message(HDM_SETORDERARRAY, order.size(), AsLParam(order.data()), changed));
        EXPECT_EQ(c.result != 0, changed);
        EXPECT_EQ(c.after, store.order);

        std::vector<int> read(3, -1);
        EXPECT_EQ(0, store.Message(HDM_GETORDERARRAY, 2, AsLParam(read.data()), changed)) << "count must match";
        EXPECT_EQ(1, store.Message(HDM_GETORDERARRAY, 3, AsLParam(read.data()), changed));
        // Read back through the message as well: a refused array must leave the former order
        // whole, not partly replaced.
        EXPECT_EQ(c.after, read);
    }
}

TEST(TreeListHeaderItems, ValuesAreReadBackAndTextIsCutToTheBuffer)
{
    TreeListHeaderItems store;
    std::wstring text = L"Délka";
    HdItem in;
    in.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE | HDI_BITMAP | HDI_LPARAM;
    in.pszText = text.data();
    in.fmt = HDF_RIGHT;
    in.iImage = 4;
    in.hbm = 0x77;
    in.lParam = 99;
    bool changed = false;
    ASSERT_EQ(0, store.Message(HDM_INSERTITEMW, 0, AsLParam(&in), changed));

    struct Case {
        int cchTextMax;
        std::wstring text;
    };
    // The buffer size includes the terminating zero: 6 just holds the five letters, 4 leaves
    // three, and 1 only the terminator. With 0 nothing is written, so the buffer keeps its filler,
    // yet the request still succeeds and the other values are returned.
    const Case cases[] = {{32, L"Délka"}, {6, L"Délka"}, {4, L"Dél"}, {1, L""}, {0, L"untouched"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cchTextMax);
        wchar_t buffer[32] = L"untouched";
        HdItem out;
        out.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE | HDI_BITMAP | HDI_LPARAM;
        out.pszText = buffer;
        out.cchTextMax = c.cchTextMax;
        EXPECT_EQ(1, store.Message(HDM_GETITEMW, 0, AsLParam(&out), changed));
        EXPECT_EQ(c.text, std::wstring(buffer));
        EXPECT_EQ(HDF_RIGHT, out.fmt);
        EXPECT_EQ(4, out.iImage);
        EXPECT_EQ(0x77u, out.hbm);
        EXPECT_EQ(99, out.lParam);
    }

    HdItem out;
    out.mask = HDI_WIDTH;
    // The store holds one item, so index 1 is the first invalid one.
    EXPECT_EQ(0, store.Message(HDM_GETITEMW, 1, AsLParam(&out), changed)) << "no such item";
    // A null item pointer is refused with 0, and the store reports no change.
    EXPECT_EQ(0, store.Message(HDM_SETITEMW, 0, 0, changed)) << "no values";
    EXPECT_FALSE(changed);
}

} // namespace
