// Walking the tree-list: TVM_GETNEXTITEM with the standard and the control's own codes, and
// the item search TLM_FINDITEM by text, lParam or state.
#include "TreeListLayout.h"

namespace treelist {

namespace {

// Tests a single bit of the state image number kept in bits 12 to 15: with TLX_CHECKZERO image 1
// (0x1000) means checked, otherwise image 2 (0x2000). The item must not be null.
bool Checked(const TreeListData* pData, const TreeListItem* item)
{
    return (item->uState & ((pData->dwExStyle & TLX_CHECKZERO) ? 0x1000u : 0x2000u)) != 0;
}

// Takes a zero-based index into pRowItems, while an item's uRow is one-based with 0 for an item
// that has no row. Passing an item's uRow therefore yields the row after it, or 0 behind the last
// one.
unsigned RowItem(const TreeListData* pData, unsigned row)
{
    return row < pData->uRowCount ? pData->pRowItems[row] : 0;
}

// Letter case folded for the case-insensitive search (Latin letters with their Czech forms).
wchar_t Fold(wchar_t c)
{
    const unsigned u = static_cast<unsigned>(c);
    if (u >= 'a' && u <= 'z')
        return static_cast<wchar_t>(u - 32);
    // 0xF7 lies inside this range but is the division sign, not a letter, so it must stay as it
    // is.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<wchar_t>(u - 32);
    // In these ranges the capital has the even code and the small letter the next odd one, so
    // clearing the lowest bit gives the capital: 0x10D becomes 0x10C.
    if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177))
        return static_cast<wchar_t>(u & ~1u);
    // Here the pairs are the other way round, with the capital on the odd code: 0x17E becomes
    // 0x17D, and 0x17D stays.
    if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
        return static_cast<wchar_t>((u & 1u) ? u : u - 1);
    return c;
}

// The first text comes with its length, the second ends with a zero. A null second text counts as
// empty, so it equals only a text of length 0.
bool TextsEqual(const wchar_t* a, unsigned lengthA, const wchar_t* b, bool ignoreCase)
{
    unsigned lengthB = 0;
    if (b != nullptr)
        while (b[lengthB] != 0)
            ++lengthB;
    if (lengthA != lengthB)
        return false;
    for (unsigned i = 0; i < lengthA; ++i) {
        if (a[i] == b[i])
            continue;
        if (!ignoreCase || Fold(a[i]) != Fold(b[i]))
            return false;
    }
    return true;
}

// These flags share one mask with two numbers: bits 8 to 15 hold the depth limit and bits 16 to 23
// the base level, both read in TreeListFindItem. A new flag must stay clear of those sixteen bits.
constexpr std::uint32_t FI_TEXT = 0x1;
constexpr std::uint32_t FI_PARAM = 0x4;
constexpr std::uint32_t FI_STATE = 0x8;
constexpr std::uint32_t FI_DISPLAYED = 0x1000000;
constexpr std::uint32_t FI_CHILDREN = 0x2000000;
constexpr std::uint32_t FI_NEXT = 0x4000000;
constexpr std::uint32_t FI_NOCASE = 0x8000000;
constexpr std::uint32_t FI_TREE = 0x10000000;
constexpr std::uint32_t FI_BASEFROMSTART = 0x20000000;

// Whether item h matches; false also when the parent deleted it while answering for its text.
bool Matches(TreeListData* pData, unsigned h, const TlFindItem* request, bool* gone)
{
    // The item must be live, as the lookup below is not checked. The cheap tests on stored data
    // come first, and the text last, because asking the parent for it may delete the item; the
    // item pointer is not used after that call.
    const std::uint32_t flags = request->mask;
    const TreeListItem* item = TreeListLookup(pData, h);
    if ((flags & FI_PARAM) && item->lParam != request->lParam)
        return false;
    // The XOR leaves the bits that differ and the mask keeps those asked for. With uState 0x2022,
    // state 0x2000 and stateMask 0xF000 the difference is 0x0022, the masked result is 0, and the
    // item passes.
    if ((flags & FI_STATE) && ((item->uState ^ request->state) & request->stateMask) != 0)
        return false;
    if (!(flags & FI_TEXT))
        return true;
    const unsigned column = request->uColumn;
    const bool ignoreCase = (flags & FI_NOCASE) != 0;
    if (column == 0) {
        if (item->bCallback & TLCB_TEXT) {
            const wchar_t* text = nullptr;
            unsigned length = 0;
            if (!TreeListCallbackItem(pData, h, TVIF_TEXT, false, &text, &length)) {
                *gone = true;
                return false;
            }
            return TextsEqual(text ? text : L"", text ? length : 0, request->pszText, ignoreCase);
        }
        return TextsEqual(item->pText ? item->pText : L"", item->pText ? item->uTextLength : 0, request->pszText,
                          ignoreCase);
    }
    if (column >= pData->uColumnCount)
        return false;
    const TreeListCell* cell = TreeListFindCell(pData, h, column);
    if (cell != nullptr && (cell->bCallback & TLCB_TEXT)) {
        const wchar_t* text = nullptr;
        unsigned length = 0;
        if (!TreeListCallbackCell(pData, h, column, TVIF_TEXT, &text, &length)) {
            *gone = true;
            return false;
        }
        return TextsEqual(text ? text : L"", text ? length : 0, request->pszText, ignoreCase);
    }
    // A missing cell counts as an empty text, so a search for an empty text finds it. A column
    // number out of range, in contrast, never matches.
    if (cell == nullptr || cell->pText == nullptr)
        return TextsEqual(L"", 0, request->pszText, ignoreCase);
    return TextsEqual(cell->pText, cell->uTextLength, request->pszText, ignoreCase);
}

struct TreeWalk {
    bool tree = false;
    bool displayedOnly = false;
    unsigned depthBits = 0;  // 0 = no limit; else children are entered below level depthBits - 1
    // Level at which climbing stops. Siblings on this level are still visited, but their parent is
    // not left for its own next sibling.
    unsigned base = 0;
};

// The next item of a search: in tree mode the first child (within the depth limit, and only of
// a displayed, expanded item when asked), else the next sibling, else an ancestor's next
// sibling; the walk ends at an item without a next sibling whose level is not above the base.
unsigned NextFound(const TreeListData* pData, unsigned h, const TreeWalk& walk)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return 0;
    if (!walk.tree)
        return item->uNextItem;
    // With depthBits 3 an item on level 1 gives 2 < 3 and its children on level 2 are entered; on
    // level 2 it gives 3 < 3 and the walk goes no deeper.
    const bool belowLimit = walk.depthBits == 0 || item->uLevel + 1u < walk.depthBits;
    if (item->uFirstChild != 0 && belowLimit &&
        (!walk.displayedOnly || (item->uRow != 0 && (item->uState & TVIS_EXPANDED))))
        return item->uFirstChild;
    // The level is tested before each climb. With base 1, a last child on level 2 climbs to its
    // parent on level 1; if that has no next sibling either, the walk ends there.
    while (item->uNextItem == 0) {
        if (item->uLevel <= walk.base || item->uParent == 0)
            return 0;
        item = TreeListLookup(pData, item->uParent);
        if (item == nullptr)
            return 0;
    }
    return item->uNextItem;
}

} // namespace

// The answer depends on the code: mostly an item handle, for some codes a column or a level, and 0
// for nothing found. The root handle is tested before the item in the cases that accept it, since
// it stands for the whole list and not for one item.
LResult TreeListGetNextItem(TreeListData* pData, std::uint32_t h, unsigned code)
{
    const TreeListItem* item = TreeListLookup(pData, h);
    const bool root = h == TVI_ROOT;
    switch (code) {
    case TVGN_ROOT:
        return pData->uFirstRoot;
    case TVGN_NEXT:
        return item ? item->uNextItem : 0;
    case TVGN_PREVIOUS:
        return item ? item->uPrevItem : 0;
    case TVGN_PARENT:
        return item ? item->uParent : 0;
    case TVGN_CHILD:
        return root ? pData->uFirstRoot : item ? item->uFirstChild : 0;
    case TVGN_FIRSTVISIBLE:
        return pData->uRowCount > 0 && pData->uTopRow < pData->uRowCount ? pData->pRowItems[pData->uTopRow] : 0;
    case TVGN_NEXTVISIBLE: {
        if (root) {
            const TreeListItem* first = TreeListLookup(pData, pData->uFirstRoot);
            // uRow is one-based and uTopRow zero-based, so this holds while the first root item is
            // not scrolled off the top: uRow 1 passes with uTopRow 0 and fails with uTopRow 1.
            return first && first->uRow > pData->uTopRow ? pData->uFirstRoot : 0;
        }
        if (item == nullptr || item->uRow == 0)
            return 0;
        // Full rows are uTopRow + 1 to uTopRow + uFullRows in one-based numbers, so 5 to 14 for
        // top row 4 and ten full rows. The starting item is tested, not the answer, so the row
        // just below the last full one can still be returned.
        if (item->uRow < pData->uTopRow + 1 || item->uRow > pData->uTopRow + pData->uFullRows)
            return 0;
        return RowItem(pData, item->uRow);
    }
    case TVGN_PREVIOUSVISIBLE: {
        if (item == nullptr || item->uRow < 2)
            return 0;
        const unsigned previous = item->uRow - 1;
        // Here the answer itself must lie among the full rows, unlike in the case above.
        if (previous < pData->uTopRow + 1 || previous > pData->uTopRow + pData->uFullRows)
            return 0;
        return RowItem(pData, previous - 1);
    }
    case TVGN_DROPHILITE:
        return pData->uHighlightItem;
    case TVGN_CARET:
        return pData->uFocusItem;
    case TVGN_LASTVISIBLE:
        return pData->uRowCount > 0 ? pData->pRowItems[pData->uRowCount - 1] : 0;
    case TVGN_NEXTSELECTED: {
        // The shortcut for one selected item holds only when that item is the caret: after a
        // Ctrl+click took the caret out, the one selected item is elsewhere (or there is no caret).
        const TreeListItem* caret = TreeListLookup(pData, pData->uFocusItem);
        const bool caretAlone = pData->uSelectedCount == 1 && caret != nullptr && (caret->uState & TVIS_SELECTED);
        if (root)
            return caretAlone ? pData->uFocusItem : TreeListNextSelected(pData, TVI_ROOT, 0);
        if (item == nullptr)
            return 0;
        if (caretAlone && h == pData->uFocusItem)
            return 0;
        return TreeListNextSelected(pData, h, 0);
    }
    case 12:
        return pData->uHighlightColumn;
    case TVGN_FOCUSCOLUMN:
        return pData->uFocusColumn;
    case 14:
        // Below the frozen rows the list starts at index uFrozenRows + uTopRow, as in the painter:
        // with 2 frozen rows and top row 5 it is row 7.
        if (pData->uFrozenRows == 0)
            return TreeListGetNextItem(pData, h, TVGN_FIRSTVISIBLE);
        if (pData->uFrozenRows < pData->uRowCount && pData->uFrozenRows + pData->uTopRow < pData->uRowCount)
            return pData->pRowItems[pData->uFrozenRows + pData->uTopRow];
        return 0;
    case 15:
    case 16: {
        // Codes 15 and 16 share this choice, so that the item and the column asked for separately
        // belong to the same position, either the mark or the caret.
        bool mark;
        if (pData->dwExStyle & TLX_MULTISELECT)
            mark = pData->uMarkItem != 0;
        else
            mark = pData->uSelectedCount != 1;
        if (code == 15)
            return mark ? pData->uMarkItem : pData->uFocusItem;
        return mark ? pData->uMarkColumn : pData->uFocusColumn;
    }
    case 17:
        if (root) {
            const TreeListItem* first = TreeListLookup(pData, pData->uFirstRoot);
            if (first == nullptr)
                return 0;
            return (first->uState & TVIS_SELECTED) ? pData->uFirstRoot : TreeListNextSelected(pData, TVI_ROOT, 0);
        }
        if (item == nullptr || item->uFirstChild == 0)
            return 0;
        return TreeListNextSelected(pData, h, h);
    case 18:
        return root ? pData->uLastRoot : item ? item->uLastChild : 0;
    case 19:
        return root ? pData->uFirstRoot : item ? TreeListNextInTree(pData, h) : 0;
    case 20:
        return RowItem(pData, pData->uFrozenRows);
    case 21: {
        // A search from the root tests the first item too, while one from an item starts behind
        // it. Passing each answer back as the next start thus lists the checked items without
        // repeats.
        unsigned x;
        if (root) {
            x = pData->uFirstRoot;
            const TreeListItem* first = TreeListLookup(pData, x);
            if (first == nullptr)
                return 0;
            if (Checked(pData, first))
                return x;
        } else if (item != nullptr) {
            x = h;
        } else {
            return 0;
        }
        while ((x = TreeListNextInTree(pData, x)) != 0)
            if (Checked(pData, TreeListLookup(pData, x)))
                return x;
        return 0;
    }
    case 22:
        return item ? item->uLevel : 0;
    default:
        break;
    }
    // The upper ten bits select the kind and the lower 22 carry a count. 0x6A000002 is the third
    // child, 0x6B000002 the second sibling after the item; a count of 0 gives the first child or
    // the item itself.
    if ((code & 0xFFC00000u) == 0x6A000000u || (code & 0xFFC00000u) == 0x6B000000u) {
        unsigned n = code & 0x3FFFFF;
        unsigned x;
        if ((code & 0xFFC00000u) == 0x6A000000u)
            x = root ? pData->uFirstRoot : item ? item->uFirstChild : 0;
        else
            x = item ? static_cast<unsigned>(h) : 0;
        // A list shorter than the count runs out at 0, which ends the loop and is the answer.
        while (x != 0 && n > 0) {
            x = TreeListLookup(pData, x)->uNextItem;
            --n;
        }
        return x;
    }
    return 0;
}

// Picks the starting item, tests it and then follows NextFound until something matches. In tree
// mode the request's mask may be rewritten, so the caller's structure must be writable and carries
// the base level into a repeated search.
LResult TreeListFindItem(TreeListData* pData, std::uint32_t start, TlFindItem* request)
{
    if (request == nullptr)
        return 0;
    const std::uint32_t flags = request->mask;
    const bool root = start == TVI_ROOT;
    TreeWalk walk;
    walk.tree = (flags & FI_TREE) != 0;
    walk.displayedOnly = walk.tree && (flags & FI_DISPLAYED);
    walk.depthBits = walk.tree ? (flags >> 8) & 0xFF : 0;
    walk.base = walk.tree ? (flags >> 16) & 0xFF : 0;

    unsigned h;
    bool continueAfter = false;
    // This flag wins over FI_NEXT: the first child is itself tested, not skipped.
    if (flags & FI_CHILDREN) {
        if (root) {
            h = pData->uFirstRoot;
        } else {
            const TreeListItem* item = TreeListLookup(pData, start);
            if (item == nullptr)
                return 0;
            h = item->uFirstChild;
        }
    } else if (root) {
        if (!walk.tree || (flags & FI_NEXT))
            return 0;
        h = pData->uFirstRoot;
    } else {
        if (!TreeListIsLive(pData, start))
            return 0;
        h = start;
        // The step past the start is put off until the base level is settled below, because
        // NextFound needs it to know where to stop climbing.
        continueAfter = (flags & FI_NEXT) != 0;
    }

    if (walk.tree && root) {
        walk.base = 0;
        request->mask = flags & ~(0x00FF0000u | FI_CHILDREN | FI_NEXT | FI_BASEFROMSTART);
    } else if (walk.tree && (flags & FI_BASEFROMSTART) && h != 0) {
        const TreeListItem* item = TreeListLookup(pData, h);
        if (walk.displayedOnly && item->uRow == 0)
            return 0;
        if (walk.depthBits != 0 && item->uLevel + 1u >= walk.depthBits)
            return 0;
        // The base is the level of the starting item. It is written back into bits 16 to 23 and
        // the flag asking for it is removed, so a search continued from a deeper hit keeps this
        // base rather than taking the hit's own level.
        walk.base = item->uLevel;
        request->mask = (flags & ~(0x00FF0000u | FI_CHILDREN | FI_NEXT | FI_BASEFROMSTART)) |
                        (static_cast<std::uint32_t>(walk.base & 0xFF) << 16);
    }
    // Continuing after the last hit: in tree mode with the walk's next item, which enters the
    // hit's children too, so that repeating the search meets every match once.
    if (continueAfter)
        h = NextFound(pData, h, walk);

    while (h != 0) {
        const TreeListItem* item = TreeListLookup(pData, h);
        if (item == nullptr)
            return 0;
        // An item without a row is not tested, but the walk still steps on from it.
        if (!walk.displayedOnly || item->uRow != 0) {
            bool gone = false;
            if (Matches(pData, h, request, &gone))
                return static_cast<LResult>(h);
            // The deleted item has no links left to follow, so the search ends without a result.
            if (gone)
                return 0;
        }
        h = NextFound(pData, h, walk);
    }
    return 0;
}

} // namespace treelist
