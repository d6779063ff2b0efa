// Long mixed sequences of insertions, deletions and expansions: after every step the item
// table, the links, the row list and the sibling-follows marks agree with each other.
#include "TreeListStoreFixture.h"

#include <random>

using namespace treelisttest;

namespace {

// Drives a tree-list control through seeded random sequences of insertions, deletions and
// expansions, and checks its internal tables after each step. The live handles are read afresh
// from the item table before a step, so that the step picks an item that still exists. The
// fixture's consistency check then runs together with a slower recount of the sibling marks, which
// walks the links instead of relying on the flags. A failure ends the stepping, and the trace
// names the seed to replay.
class StoreSequence : public StoreTest {
public:
    std::vector<unsigned> Live()
    {
        std::vector<unsigned> live;
        // Handles index the table from 1 up to and including its size; empty slots are skipped.
        for (unsigned h = 1; h <= Data()->uItemTableSize; ++h)
            if (Data()->ppItems[h])
                live.push_back(h);
        return live;
    }

    // A displayed item is marked exactly when a displayed sibling follows it.
    void ExpectSiblingMarks()
    {
        TreeListData* d = Data();
        for (unsigned r = 0; r < d->uRowCount; ++r) {
            const unsigned h = d->pRowItems[r];
            const TreeListItem* item = d->ppItems[h];
            bool follows = false;
            // Siblings without a row (uRow 0) are passed over, not taken as the end: with A
            // displayed, B hidden and C displayed, A must be marked because of C.
            for (unsigned s = item->uNextItem; s && !follows; s = d->ppItems[s]->uNextItem)
                follows = d->ppItems[s]->uRow != 0;
            EXPECT_EQ(follows, (item->bFlags & TLF_SIBLINGFOLLOWS) != 0) << "row " << r << " item " << h;
        }
    }
};

constexpr std::uint32_t kPositions[] = {TVI_FIRST, TVI_LAST, TVI_SORT, TLI_AFTER, TLI_BEFORE, TVI_ROOT,
                                        TLI_NTHCHILD, TLI_NTHCHILD + 2, 0 /* a sibling */};

} // namespace

TEST_F(StoreSequence, InsertDeleteAndExpandKeepTheTablesRowsAndLinesInStep)
{
    bool grown = false;
    for (const Dword exStyle : {Dword(0), Dword(TLX_HIDDENROWS)}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " exStyle " << exStyle);
            CreateControl(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
            window.Send(TVM_SETEXTENDEDSTYLE, 0, static_cast<LParam>(exStyle));
            std::mt19937 random(seed);
            auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
            static const wchar_t* const texts[] = {L"a", L"B", L"c", L"D", L"e"};
            // HasFailure covers the whole test, so after one failure the remaining seeds run no
            // steps either.
            for (int step = 0; step < 300 && !HasFailure(); ++step) {
                const std::vector<unsigned> live = Live();
                const unsigned some = live.empty() ? 0 : live[pick(live.size())];
                const std::size_t op = pick(10);
                // Half of the draws insert, and an empty tree forces an insertion, so the branches
                // below have a nonzero handle in some.
                if (op < 5 || live.empty()) {
                    TvInsert request;
                    request.hParent = pick(4) == 0 || some == 0 ? TVI_ROOT : some;
                    std::uint32_t after = kPositions[pick(std::size(kPositions))];
                    if (after == 0) {
                        const unsigned parent = request.hParent == TVI_ROOT ? 0 : some;
                        const std::vector<unsigned> siblings = Children(parent);
                        // An empty sibling list must not reach pick, which would divide by zero.
                        after = siblings.empty() ? TVI_LAST : siblings[pick(siblings.size())];
                    }
                    request.hInsertAfter = after;
                    request.item.mask = TVIF_TEXT | TVIF_STATE;
                    request.item.pszText = const_cast<wchar_t*>(texts[pick(std::size(texts))]);
                    request.item.stateMask = TVIS_EXPANDED | TLIS_HIDDEN;
                    request.item.state = (pick(2) ? TVIS_EXPANDED : 0u) | (pick(6) == 0 ? TLIS_HIDDEN : 0u);
                    Insert(request);
                } else if (op < 6) {
                    Delete(some, pick(3) == 0 ? 0x88 : 0);
                } else if (op == 6) {
                    // About one step in 80 (1/10 times 1/8) deletes through a special handle,
                    // which leaves the tree room to grow in between.
                    if (pick(8) == 0)
                        Delete(pick(2) ? TVI_ROOT : TLI_UNFROZEN, 0);
                    else
                        Delete(some, pick(2) ? 0x89 : 0x8A);
                    // Posted messages run before the checks here; the deletion for op 5 is checked
                    // without running them.
                    window.RunPosted();
                } else {
                    static const unsigned codes[] = {TVE_EXPAND,
                                                     TVE_COLLAPSE,
                                                     TVE_TOGGLE,
                                                     TVE_COLLAPSE | TVE_COLLAPSERESET,
                                                     TVE_EXPAND | TVE_EXPANDPARTIAL,
                                                     TVE_EXPAND | 0x10000000,
                                                     TVE_COLLAPSE | 0x8000000,
                                                     TVE_TOGGLE | 0x80000000,
                                                     TVE_EXPAND | 0x20000000,
                                                     TVE_EXPAND | 0x2000000};
                    Expand(pick(10) == 0 ? TVI_ROOT : some, codes[pick(std::size(codes))]);
                    window.RunPosted();
                }
                // After an insertion forced by an empty tree, the op shown can be 5 or more.
                SCOPED_TRACE(testing::Message() << "step " << step << " op " << op);
                ExpectConsistent();
                ExpectSiblingMarks();
                // Collected over all sequences: one table above 64 slots is enough.
                grown |= Data()->uItemTableSize > 64;
            }
        }
    }
    EXPECT_TRUE(grown) << "the sequences outgrow the first table";
}
