// Sorting the children of a tree-list item: by text, by the lParam comparison and by the
// extended comparison, with callback texts and a parent that acts while it is asked.
#include "TreeListStoreFixture.h"

#include "_Spolecny/Dialogs/TreeList/TreeListStore.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

using namespace treelisttest;

namespace {

// Sorts lists of siblings through the text, lParam and extended sort messages, then reads the
// order back through the sibling links and, where the rows matter, through the row table. Expected
// orders are written out or come from std::sort. The comparisons are plain functions without
// captured state, so two of them keep theirs in globals that a test clears before sorting. The
// callback-text tests let the parent send further messages while a sort is waiting for its answer,
// and most tests end with ExpectConsistent to check links, rows and counts together.
class TreeListSort : public StoreTest {
public:
    // A recursive value of 1 also sorts the levels below. The raw result is returned, since an
    // empty list counts as success and a dead parent as failure.
    LResult SortByText(std::uint32_t parent, WParam recursive = 0)
    {
        return window.Send(TVM_SORTCHILDREN, recursive, static_cast<LParam>(parent));
    }
    // Follows the sibling links, so the values come in the order the sort left. Here 0 stands for
    // the root list, whereas the sort messages take TVI_ROOT.
    std::vector<LParam> Params(unsigned parent)
    {
        std::vector<LParam> values;
        for (const unsigned h : Children(parent))
            values.push_back(Item(h)->lParam);
        return values;
    }
};

// Compares instead of subtracting, since a difference of two LParam values could overflow or lose
// its sign when cut to int.
int Ascending(LParam a, LParam b, LParam)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// The order depends on the request's lParam: with -1, comparing 1 and 2 gives -1 * -1 = 1, so 2
// comes first. With 1 it would sort ascending.
int Descending(LParam a, LParam b, LParam sign)
{
    return static_cast<int>(sign) * Ascending(a, b, 0);
}

// Keeps the arguments of one comparison so that they can be checked once the sort is over.
struct ExCall {
    WindowHandle window;
    unsigned item1, item2;
    LParam param1, param2, value;
};
std::vector<ExCall> g_exCalls;

// The order comes from the two item values alone; the request's value is recorded but has no
// influence.
int RecordingEx(WindowHandle window, unsigned item1, unsigned item2, LParam param1, LParam param2, LParam value)
{
    g_exCalls.push_back({window, item1, item2, param1, param2, value});
    return Ascending(param1, param2, 0);
}

// An adversary: for each pivot it calls exactly two elements greater and every other one
// smaller, so that every partition splits off two elements. Sorting with it needs the
// larger part on the range stack; keeping the smaller one there would need n/3 entries.
struct PivotAnswers {
    // Answers already given for this pivot, by element. A repeated question gets the same answer,
    // which keeps each single partition coherent.
    std::map<LParam, int> answers;
    // How many elements were called greater so far; it stops at 2.
    int greater = 0;
};
std::map<LParam, PivotAnswers> g_answers;
// Takes its second argument as the pivot. For a new pivot asked about 4, 9, 6 and then 4 again,
// the answers are 1, 1, -1 and, from the map, 1.
int TwoGreater(LParam element, LParam pivot, LParam)
{
    PivotAnswers& known = g_answers[pivot];
    const auto at = known.answers.find(element);
    if (at != known.answers.end())
        return at->second;
    const int answer = known.greater < 2 ? 1 : -1;
    // The comparison adds 1 for a greater answer and 0 otherwise.
    known.greater += answer > 0;
    return known.answers[element] = answer;
}

} // namespace

TEST_F(TreeListSort, RootItemsByTextIgnoringCase)
{
    // Mixed case matters: an order by raw character codes would put A and D before b, c and e.
    for (const wchar_t* text : {L"b", L"A", L"c", L"e", L"D"})
        Root(text);
    EXPECT_TRUE(SortByText(TVI_ROOT));
    EXPECT_EQ(L"A b c D e", Order(0));
    // Order follows the links and Rows the row table; the sort has to update both.
    EXPECT_EQ(L"A b c D e", Rows());
    ExpectConsistent();
}

TEST_F(TreeListSort, ResultsAndTrivialLists)
{
    EXPECT_EQ(1, SortByText(TVI_ROOT)) << "nothing to sort";
    const unsigned p = Root(L"P");
    EXPECT_EQ(1, SortByText(p)) << "no children";
    EXPECT_EQ(0, SortByText(4711)) << "invalid parent";
    // 4711 was never handed out, while this handle was valid once. Both kinds of dead parent must
    // be refused.
    Delete(p);
    EXPECT_EQ(0, SortByText(p)) << "deleted parent";
    TvSortCb request;
    request.hParent = 4711;
    request.lpfnCompare = &Ascending;
    EXPECT_EQ(0, window.Send(TVM_SORTCHILDRENCB, 0, &request));
}

TEST_F(TreeListSort, AParentWithOneChildSortsThatChildsChildren)
{
    // The step down through an only child happens even without the recursive flag, so both values
    // must give the same order.
    for (WParam recursive : {0, 1}) {
        SCOPED_TRACE(recursive);
        CreateControl(WS_CHILD);
        const unsigned p = Root(L"P");
        const unsigned only = Child(p, L"only");
        for (const wchar_t* text : {L"z", L"x", L"y"})
            Child(only, text);
        EXPECT_TRUE(SortByText(p, recursive));
        EXPECT_EQ(L"x y z", Order(only));
        ExpectConsistent();
    }
}

TEST_F(TreeListSort, RecursiveSortReachesEveryLevel)
{
    const unsigned p = Root(L"P");
    const unsigned q = Root(L"B");
    for (const wchar_t* text : {L"3", L"1", L"2"}) {
        const unsigned h = Child(p, text);
        for (const wchar_t* inner : {L"c", L"a", L"b"})
            Child(h, inner);
    }
    // All levels are opened first, so that the row table shows the result of the sort on each of
    // them.
    Expand(TVI_ROOT, 0x10000000 | TVE_EXPAND);
    EXPECT_TRUE(SortByText(TVI_ROOT, 1));
    EXPECT_EQ(L"B P", Order(0));
    EXPECT_EQ(L"1 2 3", Order(p));
    for (const unsigned h : Children(p))
        EXPECT_EQ(L"a b c", Order(h));
    // Each item is followed by its own children: 2 roots, 3 children and 9 grandchildren make 14
    // rows.
    EXPECT_EQ(L"B P 1 a b c 2 a b c 3 a b c", Rows());
    // The childless root must come through the recursion with its child list still empty.
    EXPECT_EQ(0u, Item(q)->uFirstChild);
    ExpectConsistent();
}

TEST_F(TreeListSort, OnlyADisplayedExpandedParentRebuildsTheRows)
{
    const unsigned p = Root(L"P");
    for (const wchar_t* text : {L"c", L"a", L"b"})
        Child(p, text);
    Root(L"Q");
    window.ClearRecords();
    EXPECT_TRUE(SortByText(p));
    EXPECT_EQ(L"a b c", Order(p));
    EXPECT_TRUE(window.invalidations.empty()) << "collapsed: the rows stay";
    EXPECT_EQ(L"P Q", Rows());
    Expand(p, TVE_EXPAND);
    EXPECT_EQ(L"P a b c Q", Rows());
    TvItem rename;
    rename.mask = TVIF_TEXT;
    // The list reads a, b, c by now. Renaming the first to d gives d, b, c, so the next sort has
    // something to move.
    rename.hItem = Children(p)[0];
    rename.pszText = const_cast<wchar_t*>(L"d");
    window.Send(TVM_SETITEMW, 0, &rename);
    // Clears what the expansion and the renaming recorded, so the invalidations checked below
    // belong to the sort.
    window.ClearRecords();
    EXPECT_TRUE(SortByText(p));
    EXPECT_EQ(L"P b c d Q", Rows());
    EXPECT_FALSE(window.invalidations.empty());
    ExpectConsistent();
}

TEST_F(TreeListSort, TheLParamComparisonOrdersByItemData)
{
    // The fixed seed gives the same values on every run. With 300 values out of 100 possible ones,
    // duplicates are certain.
    std::mt19937 random(7);
    std::vector<LParam> values;
    for (int i = 0; i < 300; ++i)
        values.push_back(static_cast<LParam>(random() % 100));
    // The offset keeps every value above zero, because the fixture's Insert leaves out the lParam
    // mask bit for 0.
    for (const LParam v : values)
        Insert(TVI_ROOT, TVI_LAST, L"x", 0, v + 1000);
    TvSortCb request;
    request.hParent = TVI_ROOT;
    request.lpfnCompare = &Ascending;
    EXPECT_TRUE(window.Send(TVM_SORTCHILDRENCB, 0, &request));
    std::vector<LParam> expected;
    for (const LParam v : values)
        expected.push_back(v + 1000);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Params(0));
    // The list is sorted ascending at this point, so the second sort also starts from exactly
    // reversed input.
    request.lpfnCompare = &Descending;
    request.lParam = -1;
    EXPECT_TRUE(window.Send(TVM_SORTCHILDRENCB, 0, &request));
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(expected, Params(0));
    ExpectConsistent();
}

TEST_F(TreeListSort, InputShapesThatTroubleAQuicksort)
{
    const int n = 2000;
    std::vector<std::pair<const char*, std::vector<LParam>>> shapes;
    std::vector<LParam> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = i;
    shapes.push_back({"sorted", v});
    std::reverse(v.begin(), v.end());
    shapes.push_back({"reversed", v});
    shapes.push_back({"all equal", std::vector<LParam>(n, 5)});
    // Rises and then falls: with 2000 items the values run 0 to 999, then 1000 down to 1.
    for (int i = 0; i < n; ++i)
        v[i] = i < n / 2 ? i : n - i;
    shapes.push_back({"organ pipe", v});
    for (int i = 0; i < n; ++i)
        v[i] = i % 2;
    shapes.push_back({"two values", v});
    for (const auto& [name, values] : shapes) {
        SCOPED_TRACE(name);
        // A fresh control for each shape, so items of the previous one do not mix in.
        CreateControl(WS_CHILD);
        for (const LParam value : values)
            Insert(TVI_ROOT, TVI_LAST, L"x", 0, value + 1);
        TvSortCb request;
        request.hParent = TVI_ROOT;
        request.lpfnCompare = &Ascending;
        ASSERT_TRUE(window.Send(TVM_SORTCHILDRENCB, 0, &request));
        std::vector<LParam> expected;
        for (const LParam value : values)
            expected.push_back(value + 1);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, Params(0));
    }
}

TEST_F(TreeListSort, AnAdversarialComparisonCannotOverflowTheRangeStack)
{
    const int n = 600;
    // Values 1 to 600 are distinct, so each one identifies a single element or pivot in the
    // adversary's maps.
    for (int i = 1; i <= n; ++i)
        Insert(TVI_ROOT, TVI_LAST, L"x", 0, i);
    g_answers.clear();
    TvSortCb request;
    request.hParent = TVI_ROOT;
    request.lpfnCompare = &TwoGreater;
    ASSERT_TRUE(window.Send(TVM_SORTCHILDRENCB, 0, &request));
    // If a partition splits off two elements and its pivot, 600 items take about 200 partitions.
    // More than 150 pivots show that the sort really went down the long, lopsided way.
    EXPECT_GT(g_answers.size(), 150u) << "the adversary split off two elements per partition";
    // The answers follow no real order, so there is no right sequence to expect. Sorting the
    // values checks only that none was lost or doubled.
    std::vector<LParam> params = Params(0);
    std::sort(params.begin(), params.end());
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(i + 1, params[i]) << "every item stays exactly once";
    ExpectConsistent();
}

TEST_F(TreeListSort, TheExtendedComparisonGetsTheWindowHandlesAndValue)
{
    const unsigned p = Root(L"P");
    for (LParam v : {3, 1, 2})
        Insert(p, TVI_LAST, L"x", 0, v);
    g_exCalls.clear();
    TlSortCbEx request;
    request.hParent = p;
    request.lpfnCompare = &RecordingEx;
    request.lParam = 99;
    EXPECT_TRUE(window.Send(TLM_SORTCHILDRENEX, 0, &request));
    EXPECT_EQ((std::vector<LParam>{1, 2, 3}), Params(p));
    // Without a recorded call the loop below would check nothing and still pass.
    ASSERT_FALSE(g_exCalls.empty());
    for (const ExCall& call : g_exCalls) {
        EXPECT_EQ(window.handle, call.window);
        // Handles are looked up after the sort and still match the values seen during it: sorting
        // relinks items and leaves their handles and data alone.
        EXPECT_EQ(Item(call.item1)->lParam, call.param1);
        EXPECT_EQ(Item(call.item2)->lParam, call.param2);
        EXPECT_EQ(99, call.value);
    }
    ExpectConsistent();
}

TEST_F(TreeListSort, CallbackTextsAreAskedWithTheLockReleasedAndTheChangesLocked)
{
    static const wchar_t* texts[] = {L"echo", L"alpha", L"delta", L"bravo", L"charlie"};
    const unsigned p = Root(L"P");
    // Each item's lParam points to its text in the static array, from which the parent answers and
    // the test later reads the order.
    for (const wchar_t* text : texts)
        Insert(p, TVI_LAST, LPSTR_TEXTCALLBACKW, 0, reinterpret_cast<LParam>(text));
    Expand(p, TVE_EXPAND);
    window.ClearRecords();
    // Starts at -1, so a final 0 proves both that the handler ran and that the deletion was
    // refused.
    LResult refused = -1;
    window.onNotify = [&](NmHdr& header) {
        if (header.code != TVN_GETDISPINFOW)
            return LResult(0);
        // The message gets through because the lock is free during the request, but structural
        // changes are blocked until the sort has finished.
        refused = Delete(p);
        auto& request = reinterpret_cast<NmTvDispInfo&>(header);
        std::wcscpy(request.item.pszText, reinterpret_cast<const wchar_t*>(request.item.lParam));
        return LResult(0);
    };
    EXPECT_TRUE(SortByText(p));
    EXPECT_EQ(0, refused);
    std::vector<std::wstring> order;
    for (const unsigned h : Children(p))
        order.push_back(reinterpret_cast<const wchar_t*>(Item(h)->lParam));
    EXPECT_EQ((std::vector<std::wstring>{L"alpha", L"bravo", L"charlie", L"delta", L"echo"}), order);
    int textRequests = 0;
    for (const Notice& n : window.notices) {
        EXPECT_EQ(0u, n.lockDepth);
        if (n.code == TVN_GETDISPINFOW) {
            ++textRequests;
            EXPECT_EQ(Dword(0x1D), n.dispInfo.item.mask);
        }
    }
    EXPECT_GT(textRequests, 0) << "the callback texts were asked for";
    // The block on changes must be lifted again, or later insertions and deletions would be
    // refused.
    EXPECT_EQ(0, Data()->bChangesLocked);
    ExpectConsistent();
}

TEST_F(TreeListSort, AParentThatSortsInsideADisplayInfoRequestLeavesTheControlConsistent)
{
    static const wchar_t* texts[] = {L"k", L"c", L"x", L"a", L"m", L"b", L"z", L"d"};
    const unsigned p = Root(L"P");
    for (const wchar_t* text : texts)
        Insert(p, TVI_LAST, LPSTR_TEXTCALLBACKW, 0, reinterpret_cast<LParam>(text));
    Expand(p, TVE_EXPAND);
    // Nested sorts ask for texts too. With depth at 1 those requests are just answered, which
    // stops endless nesting; nestedSorts limits the whole to three.
    int depth = 0;
    int nestedSorts = 0;
    LResult deleteAfterNestedSort = -1;
    LResult insertAfterNestedSort = -1;
    window.onNotify = [&](NmHdr& header) {
        if (header.code != TVN_GETDISPINFOW)
            return LResult(0);
        auto& request = reinterpret_cast<NmTvDispInfo&>(header);
        const auto* text = reinterpret_cast<const wchar_t*>(request.item.lParam);
        if (depth == 0 && nestedSorts < 3) {
            ++depth;
            ++nestedSorts;
            TvSortCb reverse;
            reverse.hParent = p;
            reverse.lpfnCompare = &Descending;
            reverse.lParam = -1;
            // First sorts by text, then descending by lParam, here by the addresses of the texts.
            // The links are thus rearranged twice beneath the outer sort.
            window.Send(TVM_SORTCHILDREN, 0, static_cast<LParam>(p));
            window.Send(TVM_SORTCHILDRENCB, 0, &reverse);
            // The outer sort still runs: structural changes stay refused.
            deleteAfterNestedSort = Delete(Children(p)[0]);
            insertAfterNestedSort = Child(p, L"intruder");
            --depth;
        }
        std::wcscpy(request.item.pszText, text);
        return LResult(0);
    };
    EXPECT_TRUE(SortByText(p));
    window.onNotify = nullptr;
    EXPECT_EQ(3, nestedSorts);
    EXPECT_EQ(0, deleteAfterNestedSort);
    EXPECT_EQ(0, insertAfterNestedSort);
    EXPECT_EQ(0, Data()->bChangesLocked);
    std::wstring order;
    for (const unsigned h : Children(p))
        order += reinterpret_cast<const wchar_t*>(Item(h)->lParam);
    // The outer sort has the last word: text order results whatever the nested sorts left behind.
    EXPECT_EQ(L"abcdkmxz", order);
    // P and its eight children. One accepted deletion and one accepted insertion would also give
    // 9, which is why their results are checked separately above.
    EXPECT_EQ(9u, Data()->uItemCount);
    ExpectConsistent();
}

TEST_F(TreeListSort, TextComparisonFoldsOnlyAsciiLetters)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    // The underscore lies between the upper and lower case letters, so being smaller than both a
    // and A shows that letters are folded to lower case. The accented pair is not folded and
    // compares by code.
    const Case cases[] = {
        {L"abc", L"ABC", 0}, {L"a", L"B", -1}, {L"Z", L"a", 1}, {L"", L"a", -1},
        {L"ab", L"a", 1},    {L"_", L"a", -1}, {L"_", L"A", -1}, {L"Č", L"č", -1},
    };
    for (const Case& c : cases) {
        const int answer = TreeListCompareNoCase(c.a, c.b);
        // Only the sign of the answer counts, so it is reduced to -1, 0 or 1 before comparing.
        EXPECT_EQ(c.sign, (answer > 0) - (answer < 0)) << std::wstring(c.a).size();
    }
    EXPECT_EQ(0, TreeListCompareNoCase(nullptr, L""));
}
