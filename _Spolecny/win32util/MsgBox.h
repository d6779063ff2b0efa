// The library's own message box: text markup for colours, fonts and line alignment, a
// timeout, the extra buttons Never and Always, a remembered position, a cache of captions,
// the sound of its icon, and help requests to a callback or to the owner window.
#pragma once

#include "_Spolecny/win32util/AttrText.h"

#include "ui/Prompter.h"
#include "ui/Sound.h"

#include <QDialog>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui { class Timer; }

namespace w32u {

enum MsgBoxStyle : std::uint32_t {
    MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4, MB_RETRYCANCEL = 5,
    MB_CANCELTRYCONTINUE = 6, MB_NEVER = 0x8, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40, MB_USERICON = 0x80, MB_ALWAYS = 0x800, MB_NOSOUND = 0x2000, MB_HELP = 0x4000,
    MB_NARROW = 0x20000, MB_OWNFONT = 0x80000,
};
enum MsgBoxId { ID_OK = 1, ID_CANCEL = 2, ID_ABORT = 3, ID_RETRY = 4, ID_IGNORE = 5, ID_YES = 6, ID_NO = 7,
                ID_HELP = 9, ID_TRYAGAIN = 10, ID_CONTINUE = 11, ID_NEVER = 13, ID_ALWAYS = 15, ID_TIMEOUT = 32000 };
constexpr int kNoCentre = 34661;
constexpr int kTextListId = 1099, kIconId = 1088, kTextControlId = 100;
// The help request the box sends (to the record's callback, else to its owner window).
constexpr unsigned WM_HELP_REQUEST = 0x0053;
constexpr int HELPINFO_WINDOW = 1;

// A module's string table (captions and texts by id).
using StringTable = std::map<int, std::wstring>;

// A help request: the window context type, the control it concerns (9 for the Help button,
// else the control with the focus), the box's help context id and the cursor position.
struct MsgHelpInfo {
    int contextType = HELPINFO_WINDOW;
    int controlId = 0;
    int contextId = 0;
    QPoint mousePos;
};

struct MsgBoxParams {
    QWidget* owner = nullptr;        // none: the active window
    const StringTable* module = nullptr;
    std::wstring text, caption;      // used when the ids are 0
    int textId = 0, captionId = 0;
    std::uint32_t style = MB_OK;
    int iconId = 0;                  // the record's own icon (MB_USERICON)
    int helpContext = 0;
    // Help requests go here; without a callback they go to the owner window as the message
    // WM_HELP_REQUEST with a MsgHelpInfo* in lParam.
    std::function<void(const MsgHelpInfo&)> helpCallback;
    std::uint32_t timeout = 0;       // milliseconds; 0 or 0xFFFFFFFF: none
    std::vector<int> tabStops;
    int centreX = kNoCentre, centreY = kNoCentre; // remembered centre of the box
    // With MB_OWNFONT: the text's font, its size in points (0: the interface font's) and
    // face (empty: the interface font's). The bold and fixed fonts of the markup follow it.
    int fontSize = 0;
    std::wstring fontFace;
};

// One line of the text: start and length in the plain text, alignment (0 left, 1 centre,
// 2 right) and, for aligned lines, its width.
struct MsgLine {
    std::size_t start = 0, length = 0;
    int align = 0;
    int width = 0;
};
struct MsgText {
    std::wstring text;                 // without the markup codes
    std::vector<std::uint8_t> attrs;   // one per character of text
    std::vector<MsgLine> lines;
};

// The markup: codes 1-6 colours 4-9, 14-31 colours 10-27, 7 reset, 11 bold, 8 and 12 at
// the end of a line right-align or centre it; line ends reset the attribute.
MsgText ParseMsgMarkup(std::wstring_view text);
// A text with an attribute per character (line ends included) and no markup: lines end at
// a carriage return, a line feed or both together.
MsgText MsgTextWithAttributes(std::wstring_view text, const std::uint8_t* attrs);
// Breaks lines wider than maxWidth at the last blank or tab that fits (or every 10
// characters beyond 32); measures aligned lines.
void BreakMsgLines(MsgText& t, Surface& s, int maxWidth, std::span<const int> tabs, Fonts fonts);

std::vector<ui::Button> MsgBoxButtons(std::uint32_t style, const StringTable* module);
// The sound of a style's icon (hand, question, exclamation, asterisk); none for no icon, the
// record's own icon or MB_NOSOUND.
std::optional<ui::SystemSound> MsgBoxSound(std::uint32_t style);
const wchar_t* MsgCaptionW(int id, const StringTable* module);
const char* MsgCaptionA(int id, const StringTable* module, int* length);
// The narrow entry's timeout mark: 'e' in the top byte, the time in the low 24 bits.
std::uint32_t MarkNarrowTimeout(std::uint32_t style, std::uint32_t timeout);

// Shows the box (or, with a scripted prompter installed, asks it). Returns the pressed
// button's id, ID_TIMEOUT when the time ran out, 0 when it could not be shown.
int VyxMessageBoxIndirect(MsgBoxParams& params, const std::uint8_t* attrs = nullptr, std::uint32_t timeout = 0);
int VyxMessageBoxA(MsgBoxParams& params, std::uint32_t timeout);

// Fills in the surface's background colour, as an empty opaque text does: a 16 x 16
// square at the origin; a rectangle; the band between an outer and an inner rectangle,
// whose strips stop 2 pixels short of the inner rectangle (its edge, where a frame goes).
void FillMsgSquare(Surface& s);
void FillMsgRect(Surface& s, const ui::Rect& r);
void FillMsgBand(Surface& s, const ui::Rect& outer, const ui::Rect& inner);
// The 3D frame (Draw3DFrame) around a rectangle.
void DrawMsgFrame(Surface& s, const ui::Rect& r, std::uint32_t frameFlags);

// The dialog itself, for the box and for tests that drive it.
class MsgBoxDialog : public QDialog {
    Q_OBJECT
public:
    MsgBoxDialog(MsgBoxParams& params, MsgText text, std::vector<ui::Button> buttons);
    ~MsgBoxDialog() override;
    // Ends with an id; the centre is remembered in the parameters first.
    void finish(int id);
    const MsgText& text() const { return text_; }
    // Fonts of the attributes (interface fonts 0 to 3).
    Fonts fonts() const { return fonts_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // A help request about a control: to the record's callback, else to the owner window.
    void requestHelp(int controlId);
    void rememberCentre();
    MsgBoxParams& params_;
    MsgText text_;
    HFont fontArray_[4] = {};
    Fonts fonts_;
    std::unique_ptr<ui::Timer> timer_;
    bool placed_ = false;
};

} // namespace w32u
