/*
 * Plays the window system for the tree list control: it passes messages to TreeListProc and
 * answers the calls the control makes back. Many of those calls leave a line in log or drawings,
 * and the answers come from tables and flags held in the object. Child windows are just handles,
 * with a FakeHeader or FakeEditor behind the kinds that need state. Posted messages wait until
 * RunPosted() is called, while SetStyle(), SetFocusTo() and a header width change send into the
 * control at once, so it can be re-entered in the middle of a call.
 */
#include "FakeTreeListWindow.h"

#include "_Spolecny/Dialogs/TreeList/TreeListChildMessages.h"

#include <algorithm>
#include <sstream>

namespace treelisttest {

// These three count over all windows of the process and ClearRecords() leaves them alone, so a
// test has to compare with the value from before.
int FakeTreeListWindow::penCreations = 0;
int FakeTreeListWindow::brushCreations = 0;
int FakeTreeListWindow::libraryLoads = 0;

namespace {

// Lower case without a prefix, so a test that looks for message 0x120C in the log has to look for
// "120c".
std::string Hex(std::uint64_t v)
{
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

std::string RectText(const Rect& r)
{
    std::ostringstream s;
    s << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    return s.str();
}

// Names the codes whose record is a whole NmTreeView. NotifyParent() casts and copies on this
// answer, so a code that comes with a smaller record must not be added: the copy would read past
// its end.
bool IsTreeNotice(int code)
{
    switch (code) {
    case TVN_SELCHANGINGW:
    case TVN_SELCHANGEDW:
    case TVN_ITEMEXPANDINGW:
    case TVN_ITEMEXPANDEDW:
    case TVN_DELETEITEMW:
    case TVN_SINGLEEXPAND:
    case TVN_BEGINDRAGW:
    case TVN_BEGINRDRAGW:
    case TLN_ITEMSMOVED:
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK:
    case NM_RDBLCLK:
    case TLN_CLICK:
    case TLN_RCLICK:
    case TLN_MCLICK:
    case TLN_MDBLCLK:
    case TLN_BUTTONCLICK:
        return true;
    default:
        return false;
    }
}

} // namespace

FakeTreeListWindow::FakeTreeListWindow()
{
    // An index missing from these two tables reads as 0 in SysColor() and SystemMetric(), so a
    // colour or metric the control newly asks for has to be added here to get another value.
    sysColours = {{COLOR_WINDOW, 0xFFFFFF},    {COLOR_WINDOWTEXT, 0x000000}, {COLOR_BTNFACE, 0xF0F0F0},
                  {COLOR_BTNSHADOW, 0xA0A0A0}, {COLOR_HIGHLIGHT, 0xD77800},  {COLOR_INFOBK, 0xE1FFFF},
                  {COLOR_SCROLLBAR, 0xC8C8C8}, {COLOR_MENU, 0xF0F0F0},       {COLOR_GRAYTEXT, 0x6D6D6D},
                  {COLOR_HIGHLIGHTTEXT, 0xFFFFFF}};
    metrics = {{SM_CYHSCROLL, 17}, {SM_CXVSCROLL, 17}, {SM_CYICON, 32}};
}

FakeTreeListWindow::~FakeTreeListWindow()
{
    if (pSlot0)
        Destroy();
}

LResult FakeTreeListWindow::Create(Dword windowStyle)
{
    // Style and enabled state are set before WM_CREATE, so they are in place while the control
    // handles it.
    style = windowStyle;
    enabled = !(windowStyle & WS_DISABLED);
    // Any answer but 0 counts as a failed creation: no WM_SIZE follows and the caller gets the
    // answer.
    const LResult result = TreeListProc(this, WM_CREATE, 0, 0);
    if (result == 0) {
        // A real window gets its size right after creation.
        Send(WM_SIZE, 0, MakeLParam(client.right - client.left, client.bottom - client.top));
    }
    return result;
}

void FakeTreeListWindow::Destroy()
{
    TreeListProc(this, WM_DESTROY, 0, 0);
    TreeListProc(this, WM_NCDESTROY, 0, 0);
}

LResult FakeTreeListWindow::Send(unsigned message, WParam wParam, LParam lParam)
{
    return TreeListProc(this, message, wParam, lParam);
}

// Sends the waiting messages in the order they were posted. Messages posted during a Send join the
// end and run in the same call, so one message that posts another gives 2; a message that always
// posts itself again would never let the loop end.
unsigned FakeTreeListWindow::RunPosted()
{
    unsigned count = 0;
    while (!posted.empty()) {
        // Copied and removed before it is sent, because handling it may post more and move the
        // elements of the queue.
        const auto message = posted.front();
        posted.erase(posted.begin());
        Send(message.first, message.second.first, message.second.second);
        ++count;
    }
    return count;
}

FakeHeader* FakeTreeListWindow::Header()
{
    // Null means there is no control data or no header yet. A pointer returned below ends with the
    // header's DestroyChild().
    if (pSlot0 == nullptr || pSlot0->hHeader == 0)
        return nullptr;
    const auto at = headers.find(pSlot0->hHeader);
    return at == headers.end() ? nullptr : &at->second;
}

std::vector<int> FakeTreeListWindow::NoticeCodes() const
{
    std::vector<int> codes;
    for (const Notice& n : notices)
        codes.push_back(n.code);
    return codes;
}

// Drawings, edit checks, validations, timers and posted messages are kept.
void FakeTreeListWindow::ClearRecords()
{
    log.clear();
    notices.clear();
    invalidations.clear();
}

void FakeTreeListWindow::SetStyle(Dword newStyle)
{
    log.push_back("SetStyle " + Hex(newStyle));
    const Dword old = style;
    style = newStyle;
    enabled = !(newStyle & WS_DISABLED);
    // The log line above is written in any case, but WM_STYLECHANGED goes out only for a real
    // change, and after the new style is stored, so the control already reads the new one.
    if (old != newStyle) {
        StyleStruct styles{old, newStyle};
        // `styles` lives on the stack, which is enough because Send returns after the message is
        // handled. The index goes through intptr_t so that a negative value keeps its sign.
        Send(WM_STYLECHANGED, static_cast<WParam>(static_cast<std::intptr_t>(GWL_STYLE)), reinterpret_cast<LParam>(&styles));
    }
}

LResult FakeTreeListWindow::DefaultProc(unsigned message, WParam, LParam)
{
    log.push_back("DefaultProc " + Hex(message));
    return 0;
}

LResult FakeTreeListWindow::NotifyParent(NmHdr& record)
{
    Notice notice;
    notice.code = record.code;
    // The depth of the control's lock at this moment lets a test see whether the parent was called
    // with the lock held.
    notice.lockDepth = pSlot0 ? pSlot0->csLock.Depth() : 0;
    if (IsTreeNotice(record.code))
        notice.tree = reinterpret_cast<NmTreeView&>(record);
    else if (record.code == TVN_GETDISPINFOW || record.code == TVN_SETDISPINFOW)
        notice.dispInfo = reinterpret_cast<NmTvDispInfo&>(record);
    else
        notice.tree.hdr = record;
    // A key notice has also passed through the last branch above, so its header is in tree.hdr as
    // well.
    if (record.code == TVN_KEYDOWN)
        notice.keyDown = reinterpret_cast<NmTvKeyDown&>(record);
    // Stored before the hook runs, so the notice shows what the control sent and not what onNotify
    // wrote into the record.
    notices.push_back(notice);
    log.push_back("Notify " + std::to_string(record.code));
    return onNotify ? onNotify(record) : 0;
}

LResult FakeTreeListWindow::SendToParent(unsigned message, WParam wParam, LParam lParam)
{
    log.push_back("SendToParent " + Hex(message) + " " + Hex(wParam));
    return onSendToParent ? onSendToParent(message, wParam, lParam) : 0;
}

void FakeTreeListWindow::PostToSelf(unsigned message, WParam wParam, LParam lParam)
{
    log.push_back("Post " + Hex(message));
    posted.push_back({message, {wParam, lParam}});
}

bool FakeTreeListWindow::SetTimer(unsigned id, unsigned ms)
{
    log.push_back("SetTimer " + std::to_string(id) + " " + std::to_string(ms));
    // Nothing fires by itself; a test sends the timer message. Setting a running id again replaces
    // its time.
    timers[id] = ms;
    return true;
}

void FakeTreeListWindow::KillTimer(unsigned id)
{
    log.push_back("KillTimer " + std::to_string(id));
    timers.erase(id);
}

void FakeTreeListWindow::SetScrollRange(int bar, int min, int max, unsigned page, bool)
{
    log.push_back("SetScrollRange " + std::to_string(bar) + " " + std::to_string(min) + " " + std::to_string(max) + " " +
                  std::to_string(page));
}

void FakeTreeListWindow::SetScrollPos(int bar, int pos, bool)
{
    log.push_back("SetScrollPos " + std::to_string(bar) + " " + std::to_string(pos));
}

void FakeTreeListWindow::ShowScrollBar(int bar, bool show)
{
    log.push_back("ShowScrollBar " + std::to_string(bar) + " " + std::to_string(show));
}

void FakeTreeListWindow::EnableScrollBar(int bar, bool enable)
{
    log.push_back("EnableScrollBar " + std::to_string(bar) + " " + std::to_string(enable));
}

void FakeTreeListWindow::Invalidate(const Rect* rect, bool erase)
{
    // The flag tells a request for the whole window from one for a rectangle; the stored Rect is
    // then just the default.
    invalidations.push_back({rect == nullptr, rect ? *rect : Rect{}});
    log.push_back(std::string("Invalidate ") + (rect ? RectText(*rect) : "all") + (erase ? " erase" : ""));
}

WindowHandle FakeTreeListWindow::CreateChild(TreeListChild kind, Dword, const Rect& rect, unsigned id)
{
    // CreateCheckBoxImages() draws on the same counter, so child handles need not be consecutive.
    const WindowHandle child = nextChild++;
    children[child] = kind;
    // Counts creations; DestroyChild() does not lower it.
    ++childCount;
    // Kinds without an entry in editors or headers are bare handles, and SendToChild() answers 0
    // for them.
    if (kind == TreeListChild::Edit || kind == TreeListChild::ComboEdit || kind == TreeListChild::ComboList)
        editors[child] = FakeEditor{};
    if (kind == TreeListChild::Header)
        headers[child] = FakeHeader{};
    log.push_back("CreateChild " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(id) + " " + RectText(rect));
    return child;
}

void FakeTreeListWindow::DestroyChild(WindowHandle child)
{
    // The kind is looked up before the entry goes. count() guards the lookup, since operator[]
    // would add an unknown handle; such a handle is logged as Edit.
    log.push_back("DestroyChild " + std::to_string(static_cast<int>(children.count(child) ? children[child] : TreeListChild::Edit)));
    children.erase(child);
    headers.erase(child);
    editors.erase(child);
}

void FakeTreeListWindow::MoveChild(WindowHandle child, const Rect& rect, bool)
{
    log.push_back("MoveChild " + Hex(child) + " " + RectText(rect));
}

void FakeTreeListWindow::ShowChild(WindowHandle child, bool show)
{
    log.push_back("ShowChild " + Hex(child) + " " + std::to_string(show));
}

// Header messages go to the FakeHeader, editor messages to the switch below. A header's width
// change is also reported to the control, as a real header does through its parent.
LResult FakeTreeListWindow::SendToChild(WindowHandle child, unsigned message, WParam wParam, LParam lParam)
{
    log.push_back("SendToChild " + Hex(child) + " " + Hex(message));
    const auto at = headers.find(child);
    if (at != headers.end()) {
        const auto* in = message == HDM_SETITEMW ? reinterpret_cast<const HdItem*>(lParam) : nullptr;
        // Compared before Message() is called, while the item still has its old width. A column
        // number out of range or a change without HDI_WIDTH gives no notice.
        const bool widthChanged = in != nullptr && wParam < at->second.items.size() && (in->mask & HDI_WIDTH) &&
                                  in->cxy != at->second.items[wParam].cxy;
        bool changed = false;
        const LResult result = at->second.Message(message, wParam, lParam, changed);
        if (widthChanged) {
            // A header reports a new width at once; the control may correct it.
            HdItem values;
            values.mask = HDI_WIDTH;
            values.cxy = at->second.items[wParam].cxy;
            NmHeader notice;
            notice.hdr.hwndFrom = child;
            notice.hdr.idFrom = TL_HEADER_ID;
            notice.hdr.code = HDN_ITEMCHANGEDW;
            notice.iItem = static_cast<int>(wParam);
            // The control may write through this pointer. If a column goes from 100 to 5 and the
            // control puts 20 into cxy, the column ends at 20, and that correction sends no second
            // notice.
            notice.pitem = &values;
            Send(WM_NOTIFY, TL_HEADER_ID, &notice);
            // Looked up again because the control may have destroyed the header or removed columns
            // while it handled the notice, which would leave `at` dangling.
            const auto again = headers.find(child);
            if (again != headers.end() && wParam < again->second.items.size())
                again->second.items[wParam].cxy = values.cxy;
        }
        return result;
    }
    const auto editor = editors.find(child);
    if (editor == editors.end())
        return 0;
    FakeEditor& e = editor->second;
    switch (message) {
    case WM_SETTEXT:
        e.text = reinterpret_cast<const wchar_t*>(lParam);
        return 1;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        // wParam is the buffer size with the closing zero: for "hello" and a size of 4, three
        // characters are copied and 3 is returned.
        const std::size_t n = std::min<std::size_t>(e.text.size(), wParam ? wParam - 1 : 0);
        std::copy(e.text.begin(), e.text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
        buffer[n] = 0;
        return static_cast<LResult>(n);
    }
    case WM_SETFONT:
        e.font = static_cast<FontHandle>(wParam);
        return 0;
    // `typed` keeps just the characters that came this way, while `text` also takes pasted and set
    // text. Both messages add at the end, whatever the selection is.
    case WM_CHAR:
        e.typed += static_cast<wchar_t>(wParam);
        e.text += static_cast<wchar_t>(wParam);
        return 0;
    case WM_PASTE:
        ++e.pastes;
        e.text += clipboard;
        return 0;
    case EM_SETSEL:
        e.selStart = static_cast<int>(wParam);
        e.selEnd = static_cast<int>(lParam);
        return 0;
    case CB_SETEDITSEL:
        // Start is in the low word and end in the high word: 0x00050002 selects 2 to 5. The signed
        // 16-bit cast turns 0xFFFF into -1.
        e.selStart = static_cast<std::int16_t>(lParam & 0xFFFF);
        e.selEnd = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
        return 0;
    case EM_LIMITTEXT:
    case CB_LIMITTEXT:
        e.limit = static_cast<unsigned>(wParam);
        return 0;
    case CB_ADDSTRING:
        e.entries.emplace_back(reinterpret_cast<const wchar_t*>(lParam));
        // The answer is the index of the new entry, 0 for the first.
        return static_cast<LResult>(e.entries.size() - 1);
    case CB_RESETCONTENT:
        e.entries.clear();
        e.curSel = -1;
        return 0;
    case CB_SETCURSEL:
        e.curSel = static_cast<int>(wParam);
        // An index outside the list is still stored and returned, but the text stays as it was.
        if (e.curSel >= 0 && static_cast<std::size_t>(e.curSel) < e.entries.size())
            e.text = e.entries[static_cast<std::size_t>(e.curSel)];
        return e.curSel;
    case CB_GETCURSEL:
        return e.curSel;
    case CB_SHOWDROPDOWN:
        e.dropped = wParam != 0;
        return 1;
    case CB_SETDROPPEDWIDTH:
        e.dropWidth = static_cast<unsigned>(wParam);
        return 0;
    default:
        return 0;
    }
}

FakeEditor* FakeTreeListWindow::Editor()
{
    if (pSlot0 == nullptr)
        return nullptr;
    // Gives null as long as hEdit names no living editor.
    const auto at = editors.find(pSlot0->hEdit);
    return at == editors.end() ? nullptr : &at->second;
}

ui::DC* FakeTreeListWindow::BeginPaint(Rect& update)
{
    log.push_back("BeginPaint");
    // A paintUpdate without width, such as the empty rectangle, stands for the whole client area.
    update = (paintUpdate.right > paintUpdate.left) ? paintUpdate : client;
    return &paintDC;
}

ui::Font FakeTreeListWindow::FontOf(FontHandle font)
{
    ui::Font f;
    f.pixelHeight = fontHeight;
    // The handle itself carries the weight: 1000 and above is bold, 999 is normal. A test picks a
    // bold font by its number.
    f.weight = font >= 1000 ? 700 : 400;
    return f;
}

void FakeTreeListWindow::DrawImage(ui::DC&, ImageListHandle list, int index, int x, int y, int overlay, bool cut)
{
    // Drawing goes to its own list, apart from log. The overlay and cut parts appear only when
    // set, as in "image 4001 2 10,20 overlay 1 cut".
    drawings.push_back("image " + Hex(list) + " " + std::to_string(index) + " " + std::to_string(x) + "," + std::to_string(y) +
                       (overlay ? " overlay " + std::to_string(overlay) : std::string()) + (cut ? " cut" : ""));
}

void FakeTreeListWindow::DrawThemePart(ui::DC&, ThemeHandle theme, int part, int state, const Rect& rect)
{
    drawings.push_back("theme " + Hex(theme) + " part " + std::to_string(part) + " state " + std::to_string(state) + " " +
                       RectText(rect));
}

void FakeTreeListWindow::InvertChecker(ui::DC&, const Rect& rect)
{
    drawings.push_back("invert " + RectText(rect));
}

void FakeTreeListWindow::SetEditCheck(WindowHandle, unsigned kind, int maxLength)
{
    editChecks.emplace_back(kind, maxLength);
}

bool FakeTreeListWindow::EditTextValid(WindowHandle)
{
    // Counts the questions; the answer is the flag the test has set.
    ++validations;
    return editTextValid;
}

void FakeTreeListWindow::SetFocusTo(WindowHandle window)
{
    log.push_back("SetFocusTo " + Hex(window));
    // Handle 0 means the control itself, which gets WM_SETFOCUS before this call returns. With
    // acceptFocus off the request is logged and the focus does not arrive.
    if (window == 0 && acceptFocus && pSlot0 != nullptr)
        Send(WM_SETFOCUS);
}

void FakeTreeListWindow::SetCursor(TreeListCursor which)
{
    log.push_back("SetCursor " + std::to_string(static_cast<int>(which)));
}

Colour FakeTreeListWindow::SysColor(int index)
{
    const auto at = sysColours.find(index);
    return at == sysColours.end() ? 0 : at->second;
}

int FakeTreeListWindow::SystemMetric(int index)
{
    const auto at = metrics.find(index);
    return at == metrics.end() ? 0 : at->second;
}

TreeListFontMetrics FakeTreeListWindow::MeasureFont(FontHandle font)
{
    TreeListFontMetrics m;
    log.push_back("MeasureFont " + Hex(font));
    // Font 0 measures as nothing; any other font has the same height, with the ascent 3 less, so
    // 16 gives 13.
    m.iHeight = font == 0 ? 0 : fontHeight;
    m.iAscent = font == 0 ? 0 : fontHeight - 3;
    return m;
}

Size FakeTreeListWindow::MeasureText(FontHandle, const wchar_t*, int length)
{
    // Fixed width for any font and text keeps expected positions simple to work out: 5 characters
    // are 35 wide.
    return Size{7 * length, 16};
}

Size FakeTreeListWindow::ImageListSize(ImageListHandle list)
{
    const auto at = imageSizes.find(list);
    // A list the test gave no size counts as 16 by 16.
    return at == imageSizes.end() ? Size{16, 16} : at->second;
}

ImageListHandle FakeTreeListWindow::CreateCheckBoxImages()
{
    log.push_back("CreateCheckBoxImages");
    // The shared counter makes the handle a new one on each call, so a test can tell a rebuilt
    // list from the old.
    return 0x4000 + (nextChild++);
}

ThemeHandle FakeTreeListWindow::OpenTheme(const wchar_t* className)
{
    // With themes off the attempt leaves no log line.
    if (!themes)
        return 0;
    // Just the first letter is checked: a class that starts with T is the tree view, any other the
    // button.
    log.push_back("OpenTheme " + std::string(className[0] == L'T' ? "TREEVIEW" : "BUTTON"));
    return className[0] == L'T' ? 0x500 : 0x501;
}

Size FakeTreeListWindow::ThemePartSize(ThemeHandle, int, int)
{
    return Size{13, 13};
}

std::uintptr_t FakeTreeListWindow::CreateTreeLinePen(bool alternate)
{
    log.push_back(alternate ? "CreateTreeLinePen alternate" : "CreateTreeLinePen dotted");
    // A refused alternate pen is logged but not counted, so a test can see the attempt and what
    // the control does next.
    if (alternate && !alternatePen)
        return 0;
    ++penCreations;
    return alternate ? 0x601 : 0x602;
}

std::uintptr_t FakeTreeListWindow::CreateCheckerBrush()
{
    ++brushCreations;
    log.push_back("CreateCheckerBrush");
    return 0x700;
}

bool FakeTreeListWindow::LoadThemeLibrary()
{
    log.push_back("LoadThemeLibrary");
    if (!themeLibrary)
        return false;
    // Counts successful loads only; the log line above also records failed ones.
    ++libraryLoads;
    return true;
}

} // namespace treelisttest
