// A recording fake of the tree-list's window system: it answers like a small window system
// (a header that keeps its items and order, timers, scroll bars, system colours) and writes
// down what the control asked, so tests can check calls, notices and invalidations.
#pragma once

#include "_Spolecny/Dialogs/TreeList/TreeList.h"
#include "_Spolecny/Dialogs/TreeList/TreeListData.h"
#include "_Spolecny/Dialogs/TreeList/TreeListInternal.h"
#include "_Spolecny/Dialogs/TreeList/TreeListEditor.h"
#include "_Spolecny/Dialogs/TreeList/TreeListHeaderItems.h"
#include "ui/DC.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace treelisttest {

using namespace treelist;

// One notice the parent received, with the lock depth of the control at that moment.
struct Notice {
    int code = 0;
    unsigned lockDepth = 0;
    NmTreeView tree;       // for the tree-view notices
    NmTvDispInfo dispInfo; // for TVN_GETDISPINFOW / TVN_SETDISPINFOW
    NmTvKeyDown keyDown;   // for TVN_KEYDOWN
};

// The in-place editor child: answers the editor messages as an EDIT or COMBOBOX would.
struct FakeEditor {
    std::wstring text;
    int selStart = 0, selEnd = 0;
    std::vector<std::wstring> entries;
    int curSel = -1;
    bool dropped = false;
    unsigned limit = 0;
    FontHandle font = 0;
    std::wstring typed;  // WM_CHAR
    int pastes = 0;      // WM_PASTE
    unsigned dropWidth = 0;
};

// The header child: items and display order, as a header control keeps them.
using FakeHeader = TreeListHeaderItems;

class FakeTreeListWindow : public TreeListWindowSystem {
public:
    FakeTreeListWindow();
    ~FakeTreeListWindow() override;

    // Creates the control (WM_CREATE) with that window style; the result of WM_CREATE.
    LResult Create(Dword style = WS_CHILD | WS_VISIBLE);
    // WM_DESTROY then WM_NCDESTROY.
    void Destroy();
    LResult Send(unsigned message, WParam wParam = 0, LParam lParam = 0);
    template <class T>
    LResult Send(unsigned message, WParam wParam, T* record)
    {
        return Send(message, wParam, reinterpret_cast<LParam>(record));
    }
    // Runs the posted messages (TLM_RUNDEFERRED ...) as the message loop would.
    unsigned RunPosted();
    TreeListData* Data() { return pSlot0; }

    // What the parent answers; default 0. Called with the notice as the control sent it.
    std::function<LResult(NmHdr&)> onNotify;
    std::function<LResult(unsigned, WParam, LParam)> onSendToParent;

    // Settings of the fake world
    WindowHandle handle = 0x7001;
    unsigned controlId = 6000;
    Dword style = 0;
    bool enabled = true;
    Rect client{0, 0, 300, 200};
    std::map<int, Colour> sysColours;
    std::map<int, int> metrics;
    bool themes = false;           // theme entries present
    bool themeLibrary = true;      // the library loads
    bool alternatePen = true;      // the alternate-pixel pen can be made
    Dword tick = 1000;
    bool autoTick = true;

    // Records
    std::vector<std::string> log;  // every call in order, one line each
    std::vector<Notice> notices;
    std::vector<std::pair<unsigned, std::pair<WParam, LParam>>> posted;
    std::vector<std::pair<bool, Rect>> invalidations;  // (whole client area, rect)
    std::map<unsigned, unsigned> timers;              // id -> interval
    std::map<WindowHandle, TreeListChild> children;
    std::map<WindowHandle, FakeHeader> headers;
    std::vector<ImageListHandle> destroyedLists;
    std::vector<FontHandle> deletedFonts;
    std::vector<ThemeHandle> closedThemes;
    std::vector<std::uintptr_t> deletedObjects;
    std::wstring clipboard;
    unsigned childCount = 0;
    WindowHandle nextChild = 0x9001;

    // Counters of the shared resources across all fakes of the process
    static int penCreations;
    static int brushCreations;
    static int libraryLoads;

    // The header as a fake, or null.
    FakeHeader* Header();
    std::vector<int> NoticeCodes() const;
    void ClearRecords();

    // TreeListWindowSystem
    WindowHandle Handle() override { return handle; }
    unsigned ControlId() override { return controlId; }
    Dword GetStyle() override { return style; }
    void SetStyle(Dword newStyle) override;
    bool IsEnabled() override { return enabled; }
    Rect ClientRect() override { return client; }
    LResult DefaultProc(unsigned message, WParam wParam, LParam lParam) override;
    LResult NotifyParent(NmHdr& record) override;
    LResult SendToParent(unsigned message, WParam wParam, LParam lParam) override;
    void PostToSelf(unsigned message, WParam wParam, LParam lParam) override;
    bool SetTimer(unsigned id, unsigned ms) override;
    void KillTimer(unsigned id) override;
    // Time passes between two questions (a second each) unless a test holds it still.
    Dword TickCount() override
    {
        const Dword now = tick;
        if (autoTick)
            tick += 1000;
        return now;
    }
    void SetScrollRange(int bar, int min, int max, unsigned page, bool redraw) override;
    void SetScrollPos(int bar, int pos, bool redraw) override;
    void ShowScrollBar(int bar, bool show) override;
    void EnableScrollBar(int bar, bool enable) override;
    int ScrollTrackPos(int) override { return trackPos; }
    void Invalidate(const Rect* rect, bool erase) override;
    void UpdateNow() override { log.push_back("UpdateNow"); }
    WindowHandle CreateChild(TreeListChild kind, Dword childStyle, const Rect& rect, unsigned id) override;
    void DestroyChild(WindowHandle child) override;
    void MoveChild(WindowHandle child, const Rect& rect, bool repaint) override;
    void ShowChild(WindowHandle child, bool show) override;
    LResult SendToChild(WindowHandle child, unsigned message, WParam wParam, LParam lParam) override;
    void SetFocusTo(WindowHandle window) override;
    void SetCursor(TreeListCursor cursor) override;
    void SetCapture() override { capture = true; log.push_back("SetCapture"); }
    void ReleaseCapture() override { capture = false; log.push_back("ReleaseCapture"); }
    bool HasCapture() override { return capture; }
    void TrackMouseLeave() override { log.push_back("TrackMouseLeave"); }
    Point CursorPos() override { return cursor; }
    bool IsKeyDown(unsigned key) override { return keysDown.count(key) != 0; }
    bool SetClipboardText(const std::wstring& text) override { clipboard = text; return true; }
    std::wstring ClipboardText() override { return clipboard; }
    Colour SysColor(int index) override;
    int SystemMetric(int index) override;
    FontHandle DefaultFont() override { return 100; }
    FontHandle CreateBoldFont(FontHandle base) override { return base + 1000; }
    void DeleteFont(FontHandle font) override { deletedFonts.push_back(font); }
    TreeListFontMetrics MeasureFont(FontHandle font) override;
    Size MeasureText(FontHandle font, const wchar_t* text, int length) override;
    Size ImageListSize(ImageListHandle list) override;
    ImageListHandle CreateCheckBoxImages() override;
    void DestroyImageList(ImageListHandle list) override { destroyedLists.push_back(list); }
    bool ThemesAvailable() override { return themes; }
    ThemeHandle OpenTheme(const wchar_t* className) override;
    void CloseTheme(ThemeHandle theme) override { closedThemes.push_back(theme); }
    Size ThemePartSize(ThemeHandle theme, int part, int state) override;
    std::uintptr_t CreateTreeLinePen(bool alternate) override;
    std::uintptr_t CreateCheckerBrush() override;
    void DeleteGdiObject(std::uintptr_t object) override { deletedObjects.push_back(object); }
    std::uintptr_t LoadSystemCursor(TreeListCursor which) override { return 0x300 + static_cast<int>(which); }
    bool LoadThemeLibrary() override;
    Point ClientToScreen(Point p) override { return Point{p.x + screenOffset.x, p.y + screenOffset.y}; }
    Point ScreenToClient(Point p) override { return Point{p.x - screenOffset.x, p.y - screenOffset.y}; }
    void TrackPopupMenu(void* menu, Point screen) override { popups.push_back({menu, screen}); }
    ImageListHandle CreateDragImageList(const TreeListDragImage& image) override
    {
        dragImages.push_back(image);
        return 0x5000 + dragImages.size();
    }
    void BufferedPaintInit(bool init) override { log.push_back(init ? "BufferedPaintInit" : "BufferedPaintUnInit"); }
    ui::DC* BeginPaint(Rect& update) override;
    void EndPaint() override { log.push_back("EndPaint"); }
    ui::Font FontOf(FontHandle font) override;
    void DrawImage(ui::DC& dc, ImageListHandle list, int index, int x, int y, int overlay, bool cut) override;
    void DrawThemePart(ui::DC& dc, ThemeHandle theme, int part, int state, const Rect& rect) override;
    void InvertChecker(ui::DC& dc, const Rect& rect) override;
    void SetEditCheck(WindowHandle editor, unsigned kind, int maxLength) override;
    bool EditTextValid(WindowHandle editor) override;

    // Painting: WM_PAINT without a DC paints into paintDC over paintUpdate (the whole client
    // area when empty). Images, theme parts and inverted checkers are written down in
    // drawings, in order.
    ui::RecordingDC paintDC;
    Rect paintUpdate;
    std::vector<std::string> drawings;
    // The editor children and what the checked edit was told and answers.
    std::map<WindowHandle, FakeEditor> editors;
    FakeEditor* Editor();  // the control's editor, or null
    std::vector<std::pair<unsigned, int>> editChecks;  // (kind, maximum length)
    bool editTextValid = true;
    int validations = 0;

    int fontHeight = 16;
    bool capture = false;
    int trackPos = 0;
    Point cursor;
    std::map<unsigned, bool> keysDown;
    std::map<ImageListHandle, Size> imageSizes;  // sizes of the lists tests hand in
    // Focus: SetFocusTo(0) gives the control the focus (WM_SETFOCUS) unless refused.
    bool acceptFocus = true;
    Point screenOffset;                           // the client area's origin on the screen
    std::vector<std::pair<void*, Point>> popups;  // context menus shown
    std::vector<TreeListDragImage> dragImages;    // drag images made
};

// Records the handler calls of the dispatch: swaps the handler table for the life of the
// object and restores it afterwards.
class HandlerTableGuard {
public:
    HandlerTableGuard() : m_saved(TreeListHandlerTable()) {}
    ~HandlerTableGuard() { TreeListHandlerTable() = m_saved; }
    HandlerTableGuard(const HandlerTableGuard&) = delete;
    HandlerTableGuard& operator=(const HandlerTableGuard&) = delete;

private:
    TreeListHandlers m_saved;
};

// Whether the fake wrote down the call.
inline bool Logged(const FakeTreeListWindow& window, const std::string& line)
{
    return std::find(window.log.begin(), window.log.end(), line) != window.log.end();
}

} // namespace treelisttest
