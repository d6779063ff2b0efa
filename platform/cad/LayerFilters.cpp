/*
 * Keeps a tree of named layer filters as a flat item list in an xrecord and tests layer names
 * against filter expressions. Writing puts the path to the current filter first, then each filter
 * after its parent with its depth; reading rebuilds the nesting from those depths with a stack of
 * open ancestors. Matching is apart from storage: it reads an expression from left to right and
 * works out its value in the same pass.
 */
#include "cad/LayerFilters.h"

#include "cad/Objects.h"
#include "cad/SymbolTables.h"

#include <cwctype>
#include <functional>

namespace cad {

namespace {

constexpr const wchar_t* kKey = L"VX_LAYER_FILTERS";
// Deeper trees come only from damaged files; the tree's own walks (copy, destruction,
// writing) recurse once per level.
constexpr int kMaxDepth = 64;

void flatten(const LayerFilter& f, int depth, ItemList& items)
{
    // A root with children A and C, where A has a child B, is written with depths 0, 1, 2, 1.
    items.push_back(Item::integer(90, depth));
    items.push_back(Item::text(1, f.name));
    items.push_back(Item::text(1, f.expression));
    for (const auto& c : f.children)
        flatten(c, depth + 1, items);
}

} // namespace

LayerFilter* LayerFilter::findChild(std::wstring_view childName)
{
    for (auto& c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

const LayerFilter* LayerFilter::findChild(std::wstring_view childName) const
{
    return const_cast<LayerFilter*>(this)->findChild(childName);
}

LayerFilter& LayerFilter::addChild(const std::wstring& childName, const std::wstring& childExpression)
{
    children.push_back({childName, childExpression, {}});
    // The reference holds only until the next child is added to the same filter, as the vector may
    // move its elements.
    return children.back();
}

const LayerFilter& LayerFilterTree::currentFilter() const
{
    const LayerFilter* f = &root;
    for (const auto& n : current) {
        const LayerFilter* next = f->findChild(n);
        // One missing name gives up the whole path: the result is the root, not the deepest filter
        // found.
        if (!next)
            return root;
        f = next;
    }
    return *f;
}

Status readLayerFilters(const Database& db, LayerFilterTree& tree)
{
    tree = LayerFilterTree();
    auto* nod = dynamic_cast<const Dictionary*>(db.peek(db.namedObjectsDictionary()));
    if (!nod)
        return Status::NotInDatabase;
    auto* xr = dynamic_cast<const Xrecord*>(db.peek(nod->get(kKey)));
    if (!xr)
        return Status::Success;
    const ItemList& items = xr->items();
    std::size_t i = 0;
    for (; i < items.size() && items[i].code == 300; ++i)
        tree.current.push_back(items[i].asText());
    // Pre-order: depth, name, expression per filter; depth 0 is the root.
    std::vector<LayerFilter*> stack;
    for (; i + 2 < items.size(); i += 3) {
        int depth = int(items[i].asInteger());
        LayerFilter node{items[i + 1].asText(), items[i + 2].asText(), {}};
        if (depth == 0) {
            tree.root = node;
            stack.assign(1, &tree.root);
            continue;
        }
        // With the root and one child open the stack holds 2: depth 1 adds a sibling, 2 a
        // grandchild, and 3 skips a level and is refused. An empty stack means no root came first.
        if (depth < 0 || depth > int(stack.size()) || depth > kMaxDepth || stack.empty())
            return Status::InvalidInput;
        // The cut leaves the parent on top. Only ancestors of the new filter stay on the stack, so
        // the push_back, which may move its siblings, breaks no pointer held here.
        stack.resize(std::size_t(depth));
        stack.back()->children.push_back(node);
        stack.push_back(&stack.back()->children.back());
    }
    return Status::Success;
}

Status writeLayerFilters(Database& db, const LayerFilterTree& tree)
{
    ItemList items;
    for (const auto& n : tree.current)
        items.push_back(Item::text(300, n));
    flatten(tree.root, 0, items);
    Dictionary* nod = nullptr;
    if (Status s = db.open(db.namedObjectsDictionary(), OpenMode::Write, nod); s != Status::Success)
        return s;
    auto xr = std::make_unique<Xrecord>(std::move(items));
    // The record is handed over by setAt, so raw is used only once that has succeeded.
    Xrecord* raw = xr.get();
    Status s = nod->setAt(kKey, std::move(xr));
    if (s == Status::Success)
        raw->close();
    nod->close();
    return s;
}

namespace {

bool wildcardMatch(std::wstring_view pattern, std::wstring_view text)
{
    std::size_t p = 0, t = 0, star = std::wstring_view::npos, mark = 0;
    auto eq = [](wchar_t a, wchar_t b) { return a == b || sameSymbolName(std::wstring_view(&a, 1), std::wstring_view(&b, 1)); };
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || eq(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            mark = t;
        } else if (star != std::wstring_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // "A*1" on "A11" first pairs its 1 with the middle character, then moves on to the
            // last.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool layerFilterMatches(std::wstring_view expr, std::wstring_view layerName, bool* ok)
{
    if (ok)
        *ok = true;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < expr.size() && std::iswspace(expr[i]))
            ++i;
    };
    auto word = [&](std::wstring_view w) {
        // On a mismatch only blanks have been passed, so the caller can try another word at the
        // same place.
        skipBlanks();
        if (expr.size() - i < w.size())
            return false;
        for (std::size_t k = 0; k < w.size(); ++k)
            if (std::towupper(expr[i + k]) != std::towupper(w[k]))
                return false;
        i += w.size();
        return true;
    };
    auto fail = [&] {
        if (ok)
            *ok = false;
        return false;
    };
    skipBlanks();
    if (i == expr.size())
        return true;
    // term := NAME == "pattern"; expression := term { (or|and) term }, and before or.
    bool result = false, conj = true, first = true, pendingOr = false;
    while (true) {
        if (!word(L"NAME") || !word(L"==") || (skipBlanks(), i >= expr.size() || expr[i] != L'"'))
            return fail();
        std::size_t close = expr.find(L'"', i + 1);
        if (close == std::wstring_view::npos)
            return fail();
        bool term = wildcardMatch(expr.substr(i + 1, close - i - 1), layerName);
        i = close + 1;
        if (first) {
            conj = term;
            first = false;
        } else if (pendingOr) {
            // An "or" closes the group of "and" terms in conj. For W1, NAME=="X*" or NAME=="W*"
            // and NAME=="*1" gives result false, then conj true and true, so it passes.
            result = result || conj;
            conj = term;
        } else {
            conj = conj && term;
        }
        skipBlanks();
        if (i == expr.size())
            break;
        if (word(L"or"))
            pendingOr = true;
        else if (word(L"and"))
            pendingOr = false;
        else
            return fail();
    }
    return result || conj;
}

} // namespace cad
