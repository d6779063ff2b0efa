// The tree-list driven by a headless run's script (ui::ScriptableControl): the items as an
// outline, and an item chosen by its path of texts and selected the way a left click on
// its text selects it: the control's own selection with its notices, the parent's refusal
// respected. The click's other effects (focus, drag tracking, an edit on a second click,
// NM_CLICK) are left out: a script names an item, it does not point at a place.
#include "TreeListWidget.h"

#include "_Spolecny/Dialogs/TreeList/TreeListInternal.h"
#include "_Spolecny/Dialogs/TreeList/TreeListLayout.h"

#include "ui/Keyboard.h"

#include <string>
#include <string_view>
#include <vector>

namespace treelist {

class TreeListWidget::SendScope {
public:
    explicit SendScope(TreeListWidget& widget) : m_widget(widget) { ++m_widget.m_sendDepth; }
    ~SendScope()
    {
        if (--m_widget.m_sendDepth == 0)
            m_widget.FinishSend();
    }
    SendScope(const SendScope&) = delete;
    SendScope& operator=(const SendScope&) = delete;

private:
    TreeListWidget& m_widget;
};

namespace {

// The action bits a left click gives its selection (TreeListMouse.cpp): by mouse, Ctrl held.
constexpr Dword kByMouse = 0x1;
constexpr Dword kCtrl = 0x20000;

struct ScriptItem {
    unsigned handle = 0;
    int parent = -1;      // index in the list, -1 for a top item
    unsigned level = 0;
    std::wstring text;
};

bool Hidden(const TreeListData* pData, const TreeListItem* item)
{
    return (pData->dwExStyle & TLX_HIDDENROWS) && (item->uState & TLIS_HIDDEN);
}

// The items a person can reach, in tree order: hidden rows and what lies under them are
// left out; collapsed items' children are in (a selection expands them). Texts by
// callback are asked from the parent as painting asks them. Called with the lock held.
std::vector<ScriptItem> ReachableItems(TreeListData* pData)
{
    std::vector<ScriptItem> items;
    std::vector<int> ancestors;
    unsigned h = pData->uFirstRoot;
    while (h != 0) {
        const TreeListItem* item = TreeListLookup(pData, h);
        if (item == nullptr)
            break;
        if (!Hidden(pData, item)) {
            items.push_back({h, ancestors.empty() ? -1 : ancestors.back(), static_cast<unsigned>(ancestors.size()), {}});
            if (item->uFirstChild != 0) {
                ancestors.push_back(static_cast<int>(items.size()) - 1);
                h = item->uFirstChild;
                continue;
            }
        }
        // The next sibling, else the next sibling of the nearest ancestor that has one.
        while (h != 0) {
            item = TreeListLookup(pData, h);
            if (item->uNextItem != 0) {
                h = item->uNextItem;
                break;
            }
            h = item->uParent;
            if (h != 0 && !ancestors.empty())
                ancestors.pop_back();
        }
    }
    // The parent may change the tree while it answers: every item is looked up again.
    for (ScriptItem& s : items) {
        const TreeListItem* item = TreeListLookup(pData, s.handle);
        if (item == nullptr)
            continue;
        if (item->bCallback & TLCB_TEXT) {
            const wchar_t* text = nullptr;
            unsigned length = 0;
            if (TreeListCallbackItem(pData, s.handle, TVIF_TEXT, false, &text, &length))
                s.text.assign(text, length);
        } else if (item->pText != nullptr) {
            s.text.assign(item->pText, item->uTextLength);
        }
    }
    return items;
}

// The index of the first item in tree order whose path of texts is `path`, or -1; with
// `matched` the length of the longest prefix of `path` that leads to an item.
int FindPath(const std::vector<ScriptItem>& items, std::wstring_view path, std::size_t& matched)
{
    matched = 0;
    // end[i]: where item i's part of the path ends, when its ancestors led to it; else npos.
    std::vector<std::size_t> end(items.size(), std::wstring_view::npos);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ScriptItem& s = items[i];
        std::size_t start = 0;
        if (s.parent >= 0) {
            if (end[s.parent] == std::wstring_view::npos)
                continue;
            start = end[s.parent] + 1;
        }
        if (path.size() < start + s.text.size() || path.compare(start, s.text.size(), s.text) != 0)
            continue;
        const std::size_t stop = start + s.text.size();
        if (stop == path.size())
            return static_cast<int>(i);
        if (path[stop] != L'/')
            continue;
        end[i] = stop;
        if (stop > matched)
            matched = stop;
    }
    return -1;
}

std::wstring Quoted(std::wstring_view text)
{
    return L"\"" + std::wstring(text) + L"\"";
}

// Why a path leads nowhere: the first part not found, and where it was looked for.
std::wstring NotFound(std::wstring_view path, std::size_t matched)
{
    const std::size_t start = matched == 0 ? 0 : matched + 1;
    const std::wstring_view rest = path.substr(start);
    const std::wstring_view missing = rest.substr(0, rest.find(L'/'));
    if (matched == 0)
        return L"no top item " + Quoted(missing);
    return L"no item " + Quoted(missing) + L" under " + Quoted(path.substr(0, matched));
}

// The path of texts of item i.
std::wstring PathOf(const std::vector<ScriptItem>& items, int i)
{
    std::wstring path = items[i].text;
    for (int p = items[i].parent; p >= 0; p = items[p].parent)
        path = items[p].text + L"/" + path;
    return path;
}

} // namespace

std::wstring TreeListWidget::scriptDescription() const
{
    // Asking the parent for callback texts goes through the control, as painting does.
    auto* self = const_cast<TreeListWidget*>(this);
    TreeListData* pData = self->pSlot0;
    if (pData == nullptr)
        return {};
    SendScope scope(*self);
    TreeListLockGuard guard(pData);
    std::wstring out;
    bool first = true;
    for (const ScriptItem& s : ReachableItems(pData)) {
        const TreeListItem* item = TreeListLookup(pData, s.handle);
        if (item == nullptr)
            continue;
        std::wstring marks;
        auto mark = [&marks](const wchar_t* what) { marks += (marks.empty() ? L" [" : L", ") + std::wstring(what); };
        if (item->uState & TVIS_SELECTED)
            mark(L"selected");
        if (s.handle == pData->uFocusItem)
            mark(L"caret");
        if ((item->uFirstChild != 0 || (item->bFlags & TLF_HASCHILDREN)) && !(item->uState & TVIS_EXPANDED))
            mark(L"collapsed");
        if (!marks.empty())
            marks += L']';
        if (!first)
            out += L'\n';
        first = false;
        out += std::wstring(2 * s.level, L' ') + s.text + marks;
    }
    return out;
}

std::wstring TreeListWidget::setScriptValue(const std::wstring& value)
{
    TreeListData* pData = pSlot0;
    if (pData == nullptr)
        return L"the control is gone";
    if (!isEnabled() || !IsEnabled())
        return L"the control is disabled";
    const bool add = !value.empty() && value[0] == L'+';
    const std::wstring_view path = std::wstring_view(value).substr(add ? 1 : 0);
    if (path.empty())
        return L"no item named";

    SendScope scope(*this);
    // The parent asks the keyboard whether Ctrl is held, as it does for a person's click.
    const ui::HeldModifiers held(add ? Qt::ControlModifier : Qt::NoModifier);
    TreeListLockGuard guard(pData);
    const std::vector<ScriptItem> items = ReachableItems(pData);
    std::size_t matched = 0;
    const int found = FindPath(items, path, matched);
    if (found < 0)
        return NotFound(path, matched);

    // Collapsed ancestors open from the top down, as clicks on their buttons open them.
    std::vector<int> chain;
    for (int p = items[found].parent; p >= 0; p = items[p].parent)
        chain.insert(chain.begin(), p);
    for (int a : chain) {
        const TreeListItem* item = TreeListLookup(pData, items[a].handle);
        if (item == nullptr)
            return Quoted(PathOf(items, a)) + L" is gone";
        if (item->uState & TVIS_EXPANDED)
            continue;
        const int expanded = TreeListExpandItem(pData, items[a].handle, TVE_EXPAND);
        if (expanded < 0)
            return Quoted(PathOf(items, a)) + L" is gone";
        if (expanded > 0)
            return L"the dialog kept " + Quoted(PathOf(items, a)) + L" collapsed";
    }

    const unsigned h = items[found].handle;
    const TreeListItem* item = TreeListLookup(pData, h);
    if (item == nullptr)
        return Quoted(path) + L" is gone";
    const bool multi = (pData->dwExStyle & TLX_MULTISELECT) != 0;
    int selected;
    if (add && multi) {
        if (item->uState & TVIS_SELECTED)
            return {};
        pData->uAnchorItem = h;
        pData->bMarkByOwner = 1;
        pData->bEditOnButtonUp = 0;
        selected = TreeListSelect(pData, h, 0, kByMouse | kCtrl);
    } else {
        TreeListClearMark(pData);
        selected = TreeListSelect(pData, h, 0, add ? (kByMouse | kCtrl) : (kByMouse | TLSEL_DESELECTOTHERS));
        if (selected != 0 && TreeListIsLive(pData, h)) {
            pData->uAnchorItem = h;
            TreeListEnsureVisible(pData, h, 0);
        }
    }
    if (selected == 0)
        return L"the dialog refused to select " + Quoted(path);
    return {};
}

} // namespace treelist
