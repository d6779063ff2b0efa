/*
 * Shows a modal message box from a parameter record and returns the id of the button that ended
 * it. Text passes through three stages: markup or given attributes become plain text with one
 * attribute a character and a list of lines, long lines are broken to the screen, and the lines
 * are painted by a widget of their own. With a scripted prompter installed, the same text, buttons
 * and sound go to the script and no window is made. The record is shared both ways: the dialog
 * reads its settings and writes its last centre back for the next box.
 */
#include "_Spolecny/win32util/MsgBox.h"

#include "_Spolecny/win32util/Themes.h"

#include "os/Text.h"
#include "ui/Clock.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <list>

namespace w32u {

namespace {

// Both maps hold the same ids; narrow is derived from wide once, when the cache is made.
struct CaptionCache {
    std::map<int, std::wstring> wide;
    std::map<int, std::string> narrow;
};

const std::map<int, std::wstring>& fallbackCaptions()
{
    // These ids are also the full list of ids a cache holds: a module's table can replace a text
    // here but cannot add an id.
    static const std::map<int, std::wstring> f = {
        {1287, L"Information"},      {1288, L"Frage"},          {1289, L"Warnung"},          {1290, L"Zeile löschen"},
        {1291, L"Feld kopieren"},    {1292, L"&Kopieren"},      {1293, L"&Alles markieren"}, {1294, L"&Alles auswählen"},
        {1295, L"&Alles abwählen"},  {1296, L"&Alles löschen"}, {1297, L"Niemals"},          {1298, L"Immer"}};
    return f;
}

// The captions of a module's string table (none: the built-in texts alone). A cache is found
// by its texts, not by the table's address: a table made later at the address of one gone
// has captions of its own. Caches are never freed, so the texts they hand out stay valid.
CaptionCache& captionCache(const StringTable* module)
{
    // A list, because its elements stay in place as it grows; in a vector a new cache could move
    // the others and break the references and text pointers handed out.
    static std::list<CaptionCache> caches;
    std::map<int, std::wstring> wide;
    for (const auto& [id, fallback] : fallbackCaptions()) {
        std::wstring text = fallback;
        // An empty entry counts as missing, so a caption falls back to the built-in text.
        // resolveText differs: it returns an empty entry as it is.
        if (module)
            if (auto m = module->find(id); m != module->end() && !m->second.empty())
                text = m->second;
        wide[id] = text;
    }
    for (CaptionCache& c : caches)
        if (c.wide == wide)
            return c;
    CaptionCache& c = caches.emplace_back();
    c.wide = std::move(wide);
    for (const auto& [id, text] : c.wide) {
        std::string n;
        // Converted letter by letter, so that one without a cp1250 form becomes a single question
        // mark and the rest of the caption survives.
        for (wchar_t ch : text)
            n += os::hasCp1250Form(ch) ? os::toCp1250(std::wstring(1, ch)) : std::string("?");
        c.narrow[id] = n;
    }
    return c;
}

// The standard captions of the buttons, as the system shows them to our users.
std::wstring standardCaption(int id)
{
    switch (id) {
    case ID_OK: return L"OK";
    case ID_CANCEL: return L"Storno";
    case ID_ABORT: return L"&Přerušit";
    case ID_RETRY: return L"&Opakovat";
    case ID_IGNORE: return L"&Ignorovat";
    case ID_YES: return L"&Ano";
    case ID_NO: return L"&Ne";
    case ID_HELP: return L"Nápověda";
    case ID_TRYAGAIN: return L"&Zkusit znovu";
    case ID_CONTINUE: return L"&Pokračovat";
    default: return {};
    }
}

// The gaps are deliberate for the parser: 7, 8, 11 and 12 are codes with other meanings, and tab,
// line feed and carriage return are ordinary text control.
bool colourCode(wchar_t c) { return (c >= 1 && c <= 6) || (c >= 14 && c <= 31); }

std::wstring resolveText(const std::wstring& text, int id, const StringTable* module)
{
    // The table wins over the text when it has the id; id 0, no table or an unknown id leaves the
    // text given in the record.
    if (id && module)
        if (auto it = module->find(id); it != module->end())
            return it->second;
    return text;
}

// Without a caption of its own the box takes the system's default caption (user32's
// string 2, "Chyba" on a Czech system): a box is never untitled.
std::wstring resolveCaption(const MsgBoxParams& params)
{
    std::wstring caption = resolveText(params.caption, params.captionId, params.module);
    return caption.empty() ? std::wstring(L"Chyba") : caption;
}

ui::Icon iconOf(std::uint32_t style)
{
    // The icon is a value in these four bits, not a set of flags: 0x30 is the exclamation icon,
    // not hand and question together. MB_USERICON gives None here, and the dialog looks at it
    // separately.
    switch (style & 0xF0) {
    case MB_ICONHAND: return ui::Icon::Error;
    case MB_ICONQUESTION: return ui::Icon::Question;
    case MB_ICONEXCLAMATION: return ui::Icon::Warning;
    case MB_ICONASTERISK: return ui::Icon::Information;
    default: return ui::Icon::None;
    }
}

// A help request goes to the record's help callback, else to the owner window.
void sendHelpRequest(const MsgBoxParams& params, QWidget* owner, int controlId)
{
    // The request lives on this stack frame, and the window message carries its address, so a
    // receiver must copy what it wants to keep. contextType stays at its default.
    MsgHelpInfo info;
    info.controlId = controlId;
    info.contextId = params.helpContext;
    info.mousePos = QCursor::pos();
    if (params.helpCallback)
        params.helpCallback(info);
    else
        ui::send(owner, WM_HELP_REQUEST, 0, reinterpret_cast<ui::LParam>(&info));
}

// The low three bits choose the button set. These two have no answer that means Cancel, so the
// dialog uses this both to drop the close button and to ignore Esc.
bool noCancel(std::uint32_t style) { return (style & 7) == MB_ABORTRETRYIGNORE || (style & 7) == MB_YESNO; }

// Paints the text lines with their attributes (the list box of attributed lines).
class ColorListBox : public QWidget {
public:
    // The text is held by reference, so it must be the dialog's own member and not a passing copy.
    // Its lines must be broken and measured before the first paint.
    ColorListBox(const MsgText& text, Fonts fonts, int lineHeight, QWidget* parent)
        : QWidget(parent), text_(text), fonts_(fonts), lineHeight_(lineHeight)
    {
        ui::setControlId(this, kTextListId);
    }
    // The width of the widest line, set by the dialog after construction; right and centred lines
    // are placed against it.
    int contentWidth = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        ui::PainterDC dc(p);
        Surface s(dc, &p);
        const ColorRef bk = fromColor(ui::sysColor(ui::SysColor::ButtonFace));
        s.fill({0, 0, width(), height()}, bk);
        s.setBkColor(bk);
        s.setBkMode(TRANSPARENT_MODE);
        int y = 0;
        for (const MsgLine& l : text_.lines) {
            int x = 0;
            if (l.align == 2)
                x = contentWidth - l.width;
            else if (l.align == 1)
                x = (contentWidth - l.width) / 2;
            ui::Rect r{x, y, width(), y + lineHeight_};
            // An empty line draws nothing but still moves y down, so blank lines keep their
            // height.
            if (l.length)
                DrawAttrTextW(s, std::wstring_view(text_.text).substr(l.start, l.length), r, 0,
                              std::span(text_.attrs).subspan(l.start, l.length), nullptr, fonts_);
            y += lineHeight_;
        }
    }

private:
    const MsgText& text_;
    Fonts fonts_;
    int lineHeight_;
};

} // namespace

// One pass drops the codes and keeps text and attrs equally long. For code 1, "Hi", code 7, "x"
// the text is "Hix" with attributes 4, 4, 0.
MsgText ParseMsgMarkup(std::wstring_view in)
{
    MsgText t;
    std::uint8_t attr = 0;
    MsgLine line;
    int pendingAlign = 0;
    // True for just the one character after a colour code. A 7 in that place is swallowed without
    // resetting, so code 1, code 7, "A" still gives "A" colour 4.
    bool lastWasColour = false;
    // Closes the line at the present end of the text and starts the next there. Attribute and
    // alignment are cleared, so neither carries over a line break.
    auto endLine = [&](int align) {
        line.length = t.text.size() - line.start;
        line.align = align;
        t.lines.push_back(line);
        line = MsgLine{};
        line.start = t.text.size();
        attr = 0;
        pendingAlign = 0;
    };
    // Whether the current line is ended by a line break (and not by the end of the text).
    auto lineEndsWithBreak = [&](std::size_t from) {
        for (std::size_t k = from; k < in.size(); ++k)
            if (in[k] == L'\n' || in[k] == L'\r')
                return true;
        return false;
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const wchar_t c = in[i];
        const bool wasColour = lastWasColour;
        lastWasColour = false;
        if (colourCode(c)) {
            // The colour sits in the low five bits and the upper three are kept, so a colour
            // change leaves bold on. Codes 1 to 6 become 4 to 9, and 14 to 31 become 10 to 27.
            attr = static_cast<std::uint8_t>((attr & 0xE0) | (c <= 6 ? c + 3 : c - 4));
            lastWasColour = true;
        } else if (c == 7) {
            if (!wasColour)
                attr = 0;
        } else if (c == 11) {
            attr |= 0x40;
        } else if (c == 8 || c == 12) {
            // The same code has two meanings: in a line closed by a break it aligns the whole
            // line, wherever in the line it stands, and in the last line without a break it sets
            // the bit that code 11 sets. Of several alignment codes in a line the last one counts.
            if (lineEndsWithBreak(i + 1))
                pendingAlign = c == 12 ? 1 : 2;
            else
                attr |= 0x40;
        } else if (c == L'\r' || c == L'\n') {
            // Skips the line feed of a pair, which would otherwise add an empty line.
            if (c == L'\r' && i + 1 < in.size() && in[i + 1] == L'\n')
                ++i;
            endLine(pendingAlign);
        } else {
            t.text.push_back(c);
            t.attrs.push_back(attr);
        }
    }
    // A final break adds no empty line: "A" and a line feed give one line. Empty input still gives
    // one empty line, so lines is never empty.
    if (t.text.size() > line.start || t.lines.empty() || line.start < t.text.size())
        endLine(pendingAlign);
    return t;
}

MsgText MsgTextWithAttributes(std::wstring_view in, const std::uint8_t* attrs)
{
    // No markup; the lines end as in a text with markup, at CR, LF or both together.
    MsgText t;
    MsgLine line;
    // attrs is indexed by the position in the input, line ends included, so it needs an entry for
    // each input character. In "A", CR, LF, "B" the letter B takes attrs[3] though it is text[1].
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == L'\r' || in[i] == L'\n') {
            if (in[i] == L'\r' && i + 1 < in.size() && in[i + 1] == L'\n')
                ++i;
            line.length = t.text.size() - line.start;
            t.lines.push_back(line);
            line = MsgLine{t.text.size(), 0, 0, 0};
            continue;
        }
        t.text.push_back(in[i]);
        t.attrs.push_back(attrs[i]);
    }
    // The last line is added without a test, so here, unlike in ParseMsgMarkup, a text that ends
    // with a break gets an empty last line.
    line.length = t.text.size() - line.start;
    t.lines.push_back(line);
    return t;
}

void BreakMsgLines(MsgText& t, Surface& s, int maxWidth, std::span<const int> tabs, Fonts fonts)
{
    // Measures with the tab stops counted from the start of the piece, as each broken piece begins
    // a new line at the left.
    auto widthOf = [&](std::size_t start, std::size_t len) {
        if (!len)
            return 0;
        return GetAttrTabbedTextWidthW(s, 0, std::wstring_view(t.text).substr(start, len),
                                       std::span(t.attrs).subspan(start, len), tabs, 0, fonts);
    };
    std::vector<MsgLine> out;
    // A copy, since the loop below shortens it from the front while its pieces go to out.
    for (MsgLine l : t.lines) {
        while (l.length && widthOf(l.start, l.length) > maxWidth) {
            // A text grows no narrower with more letters: the cuts that fit come first, and a
            // halving search finds the last of them with a few measures, where trying each
            // cut from the end measured a long line over and over.
            std::vector<std::size_t> blanks;
            // Starts at 1 because a cut at 0 would leave an empty piece, and because 0 means below
            // that no blank fits.
            for (std::size_t k = 1; k < l.length; ++k)
                if (t.text[l.start + k] == L' ' || t.text[l.start + k] == L'\t')
                    blanks.push_back(k);
            std::size_t fitting = 0, beyond = blanks.size(); // blanks[0, fitting) fit
            // With blanks at 5, 11 and 17 of which the first two fit, mid 1 fits and gives fitting
            // 2, then mid 2 does not and gives beyond 2; the cut is blanks[1], that is 11.
            while (fitting < beyond) {
                const std::size_t mid = (fitting + beyond) / 2;
                if (widthOf(l.start, blanks[mid]) <= maxWidth)
                    fitting = mid + 1;
                else
                    beyond = mid;
            }
            std::size_t cut = fitting ? blanks[fitting - 1] : 0;
            // Steps over the blank at the cut. It stays in the text but belongs to no line, so the
            // next line does not begin with it.
            std::size_t next = cut + 1;
            if (!cut) {
                // Ten letters off at a time while the line is longer than 32 and too wide:
                // step s leaves length - 10 s; the last step is the first that reaches 32.
                std::size_t last = 0;
                // A length of 75 gives last = 5, for the lengths 65, 55, 45, 35 and 25. The length
                // stays above 22, so the unsigned subtraction cannot wrap.
                while (l.length - 10 * last > 32)
                    ++last;
                std::size_t lo = 0, hi = last; // the first step that fits, or the last one
                while (lo < hi) {
                    const std::size_t mid = (lo + hi) / 2;
                    if (widthOf(l.start, l.length - 10 * mid) <= maxWidth)
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                // If no step fits, lo ends at last and the shortest piece is taken although it is
                // too wide.
                cut = l.length - 10 * lo;
                // Happens with 32 letters or fewer and no blank that fits: the line goes out whole
                // and too wide, and the break keeps the outer loop from running forever.
                if (cut >= l.length)
                    break;
                next = cut;
            }
            // The pieces cut off become left-aligned; the rest, still in l, keeps the alignment of
            // the line.
            MsgLine head{l.start, cut, 0, 0};
            out.push_back(head);
            l.start += next;
            l.length -= next;
        }
        out.push_back(l);
    }
    // Done after the breaking, when the final pieces are known. Left-aligned lines need no width
    // for painting and get 0.
    for (MsgLine& l : out)
        l.width = l.align ? widthOf(l.start, l.length) : 0;
    t.lines = std::move(out);
}

std::vector<ui::Button> MsgBoxButtons(std::uint32_t style, const StringTable* module)
{
    // Button ids indexed by the low three bits of the style; the value 7 has no set of its own and
    // takes the last one.
    static const std::vector<std::vector<int>> sets = {{1}, {1, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7}, {4, 2}, {2, 10, 11}};
    std::vector<int> ids = sets[std::min<std::size_t>(style & 7, sets.size() - 1)];
    // Puts an extra button before a closing Cancel, else at the end. Yes, No, Cancel with both
    // extras gives 6, 7, 13, 15, 2. Help must be added after this, or Cancel would no longer be
    // the last id.
    auto addExtra = [&](int id) {
        if (!ids.empty() && ids.back() == ID_CANCEL)
            ids.insert(ids.end() - 1, id);
        else
            ids.push_back(id);
    };
    if (style & MB_NEVER)
        addExtra(ID_NEVER);
    if (style & MB_ALWAYS)
        addExtra(ID_ALWAYS);
    if (style & MB_HELP)
        ids.push_back(ID_HELP);
    std::vector<ui::Button> out;
    for (int id : ids) {
        // Only the two extra buttons take their captions from the module. Both ids are among the
        // built-in texts, so the pointer is not null, which a wstring could not be made from.
        std::wstring caption = id == ID_NEVER ? MsgCaptionW(1297, module) : id == ID_ALWAYS ? MsgCaptionW(1298, module)
                                                                                           : standardCaption(id);
        out.push_back({id, caption});
    }
    return out;
}

const wchar_t* MsgCaptionW(int id, const StringTable* module)
{
    // Gives null for an id outside the built-in list, even if the module's table has it.
    CaptionCache& c = captionCache(module);
    auto it = c.wide.find(id);
    return it == c.wide.end() ? nullptr : it->second.c_str();
}

const char* MsgCaptionA(int id, const StringTable* module, int* length)
{
    CaptionCache& c = captionCache(module);
    auto it = c.narrow.find(id);
    if (it == c.narrow.end()) {
        if (length)
            *length = 0;
        return nullptr;
    }
    // The length is in bytes, without the closing zero; a caller that passes null for it does not
    // get one.
    if (length)
        *length = static_cast<int>(it->second.size());
    return it->second.c_str();
}

std::uint32_t MarkNarrowTimeout(std::uint32_t style, std::uint32_t timeout)
{
    // Styles with either of these bits pass their timeout on unmarked.
    if (style & (MB_NARROW | 0x100000))
        return timeout;
    // Must come before the limit below, which would turn "no timeout" into the longest one.
    if (timeout == 0xFFFFFFFFu)
        timeout = 0;
    if (timeout > 0xFFFFFF)
        timeout = 0xFFFFFF;
    // 5000 ms, or 0x1388, becomes 0x65001388, and VyxMessageBoxIndirect takes the two parts apart
    // again. The limit keeps the time out of the top byte; it is 16777215 ms, a little over four
    // and a half hours.
    return 0x65000000u | timeout;
}

std::optional<ui::SystemSound> MsgBoxSound(std::uint32_t style)
{
    if (style & MB_NOSOUND)
        return std::nullopt;
    switch (style & 0xF0) {
    case MB_ICONHAND: return ui::SystemSound::Hand;
    case MB_ICONQUESTION: return ui::SystemSound::Question;
    case MB_ICONEXCLAMATION: return ui::SystemSound::Exclamation;
    case MB_ICONASTERISK: return ui::SystemSound::Asterisk;
    default: return std::nullopt;
    }
}

void FillMsgSquare(Surface& s) { FillMsgRect(s, {0, 0, 16, 16}); }

void FillMsgRect(Surface& s, const ui::Rect& r)
{
    // Empty or inverted rectangles are skipped. FillMsgBand depends on this where the inner
    // rectangle reaches the outer edge.
    if (r.right > r.left && r.bottom > r.top)
        s.fill(r, s.bkColor());
}

void FillMsgBand(Surface& s, const ui::Rect& outer, const ui::Rect& inner)
{
    // For an outer 0, 0, 100, 60 and an inner 10, 10, 90, 50 the strips are y 0 to 8 and 52 to 60
    // over the full width, and x 0 to 8 and 92 to 100 between them. The max and min below hold the
    // side strips inside the outer rectangle.
    const int top = inner.top - 2, bottom = inner.bottom + 2;
    FillMsgRect(s, {outer.left, outer.top, outer.right, top});
    FillMsgRect(s, {outer.left, bottom, outer.right, outer.bottom});
    FillMsgRect(s, {outer.left, std::max(top, outer.top), inner.left - 2, std::min(bottom, outer.bottom)});
    FillMsgRect(s, {inner.right + 2, std::max(top, outer.top), outer.right, std::min(bottom, outer.bottom)});
}

void DrawMsgFrame(Surface& s, const ui::Rect& r, std::uint32_t frameFlags)
{
    Draw3DFrame(s, r.left, r.top, r.right - r.left, r.bottom - r.top, frameFlags);
}

// ---- the dialog ----

MsgBoxDialog::MsgBoxDialog(MsgBoxParams& params, MsgText text, std::vector<ui::Button> buttons)
    : QDialog(params.owner ? params.owner : QApplication::activeWindow()), params_(params), text_(std::move(text))
{
    // The order is that of the markup's fonts: plain, bold, fixed, bold fixed.
    for (int i = 0; i < 4; ++i)
        fontArray_[i] = GetInterfaceFont(i);
    // The flag alone changes nothing: a size or a face must be given too. What is not given comes
    // from the interface font copied below.
    if ((params.style & MB_OWNFONT) && fontArray_[0] && (params.fontSize > 0 || !params.fontFace.empty())) {
        // The record's font for the text and the buttons; the markup's bold and fixed fonts
        // are its companions.
        LogFont lf = fontArray_[0]->desc;
        if (!params.fontFace.empty()) {
            // A face name is kept one byte a character, as the wide-face lookup narrows it.
            std::string face;
            for (wchar_t c : params.fontFace)
                face.push_back(static_cast<char>(c & 0xFF));
            SetFaceName(lf, face);
        }
        // Negative, as a Win32 font description gives the height of the characters rather than of
        // the cell.
        if (params.fontSize > 0)
            lf.height = -ui::pointsToPixels(params.fontSize * 10);
        // All four fonts change together or, if the font cannot be had, none does. Setting the
        // dialog's font passes it on to the buttons made later.
        if (HFont own = GetCachedFont(lf)) {
            fontArray_[0] = own;
            fontArray_[1] = GetBoldFont(own);
            fontArray_[2] = GetFixedFont(own);
            fontArray_[3] = GetBoldFont(fontArray_[2]);
            setFont(ui::toQFont(own->font));
        }
    }
    fonts_ = Fonts(fontArray_, 4);
    setWindowTitle(QString::fromStdWString(resolveCaption(params)));
    if (noCancel(params.style))
        setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);

    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel;
    ui::setControlId(icon, kIconId);
    // SP_CustomBase stands for "no standard icon" here.
    QStyle::StandardPixmap sp = QStyle::SP_CustomBase;
    switch (iconOf(params.style)) {
    case ui::Icon::Error: sp = QStyle::SP_MessageBoxCritical; break;
    case ui::Icon::Question: sp = QStyle::SP_MessageBoxQuestion; break;
    case ui::Icon::Warning: sp = QStyle::SP_MessageBoxWarning; break;
    case ui::Icon::Information: sp = QStyle::SP_MessageBoxInformation; break;
    case ui::Icon::None: break;
    }
    if (sp != QStyle::SP_CustomBase)
        icon->setPixmap(style()->standardIcon(sp).pixmap(32, 32));
    else if ((params.style & 0xF0) == MB_USERICON && ui::hasIcon(params.iconId))
        icon->setPixmap(ui::icon(params.iconId).pixmap(32, 32));
    grid->addWidget(icon, 0, 0, Qt::AlignTop);

    // Measure the lines on a surface with the interface fonts.
    QImage probe(1, 1, QImage::Format_ARGB32);
    QPainter pp(&probe);
    ui::PainterDC pdc(pp);
    Surface ps(pdc, &pp);
    const QScreen* screen = (parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen());
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // On a work area of 1920 x 1040 this is the smaller of 1040 and 1152, so 1040.
    const int maxWidth = std::min(work.height(), work.width() * 3 / 5);
    // Must run before the line count and the widths are used below. The same fonts measure and
    // paint, so that what fits here fits on the screen.
    BreakMsgLines(text_, ps, maxWidth, params.tabStops, fonts_);
    AttrFontMetrics m;
    GetAttrFontMetrics(ps, AttrFontCount(4), {}, fonts_, &m);
    const int lineHeight = std::max(m.maxHeight, 1);
    // Measured again for all lines, since BreakMsgLines leaves the width of left-aligned ones at
    // 0.
    int widest = 0;
    for (const MsgLine& l : text_.lines)
        if (l.length)
            widest = std::max(widest, GetAttrTabbedTextWidthW(ps, 0, std::wstring_view(text_.text).substr(l.start, l.length),
                                                              std::span(text_.attrs).subspan(l.start, l.length),
                                                              params.tabStops, 0, fonts_));
    pp.end();
    // The text control holds the plain text; the list of attributed lines covers it.
    auto* textControl = new QLabel(QString::fromStdWString(text_.text), this);
    ui::setControlId(textControl, kTextControlId);
    textControl->hide();
    // Takes the member text_, as the constructor's text has been moved from. The layout or the
    // scroll area becomes its parent and owner.
    auto* list = new ColorListBox(text_, fonts_, lineHeight, nullptr);
    list->contentWidth = widest;
    const int textHeight = lineHeight * static_cast<int>(text_.lines.size());
    list->setFixedSize(widest + 2, textHeight);
    const int maxHeight = work.height() * 3 / 5;
    // With a work height of 1040 the limit is 624: 39 lines of 16 pixels still fit, 40 get a
    // scroll area. Its extra width leaves room beside the text for the vertical bar.
    if (textHeight > maxHeight) {
        auto* scroll = new QScrollArea;
        scroll->setWidget(list);
        scroll->setFixedSize(widest + 24, maxHeight);
        grid->addWidget(scroll, 0, 1);
    } else {
        grid->addWidget(list, 0, 1);
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* first = nullptr;
    for (const ui::Button& b : buttons) {
        auto* pb = new QPushButton(QString::fromStdWString(b.caption));
        ui::setControlId(pb, b.id);
        // Enter presses the button with the focus, as a box's buttons do.
        pb->setAutoDefault(true);
        // A copy for the lambda, which runs long after the loop's reference is gone.
        const int id = b.id;
        connect(pb, &QPushButton::clicked, this, [this, id] {
            if (id == ID_HELP)
                requestHelp(ID_HELP);
            else
                finish(id);
        });
        row->addWidget(pb);
        if (!first)
            first = pb;
    }
    row->addStretch();
    grid->addLayout(row, 1, 0, 1, 2);
    if (first) {
        first->setDefault(true);
        first->setFocus();
    }
    // 0 and 0xFFFFFFFF mean no timeout. Longer times than an int holds are cut to its maximum, and
    // the time runs from here, before the box is shown.
    if (params.timeout >= 1 && params.timeout <= 0xFFFFFFFEu) {
        timer_ = std::make_unique<ui::Timer>();
        timer_->start(static_cast<int>(std::min<std::uint32_t>(params.timeout, 0x7FFFFFFF)), [this] { finish(ID_TIMEOUT); });
    }
}

// Defined here because the header only declares ui::Timer, and the unique_ptr needs the full type
// to delete it.
MsgBoxDialog::~MsgBoxDialog() = default;

void MsgBoxDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can get more than one show event; the sound and the placing belong to the first.
    if (placed_)
        return;
    placed_ = true;
    if (const auto sound = MsgBoxSound(params_.style))
        ui::playSound(*sound);
    if (params_.centreX != kNoCentre && params_.centreY != kNoCentre) {
        const QScreen* s = screen();
        QRect g = geometry();
        g.moveCenter(QPoint(params_.centreX, params_.centreY));
        if (s) {
            // Keeps the box 8 pixels inside the work area. On a screen 1920 wide, a box 400 wide
            // can start at 1511 at most. The inner max is for a box larger than the area, where
            // clamp would otherwise get a lower bound above its upper one.
            const QRect work = s->availableGeometry().adjusted(8, 8, -8, -8);
            g.moveLeft(std::clamp(g.left(), work.left(), std::max(work.left(), work.right() - g.width())));
            g.moveTop(std::clamp(g.top(), work.top(), std::max(work.top(), work.bottom() - g.height())));
        }
        move(g.topLeft());
        // The position is used up here; a new one is stored when the box ends.
        params_.centreX = params_.centreY = kNoCentre;
    }
}

void MsgBoxDialog::rememberCentre()
{
    // Written through the reference into the caller's record, so reusing that record opens the
    // next box in the same place.
    const QPoint c = geometry().center();
    params_.centreX = c.x();
    params_.centreY = c.y();
}

void MsgBoxDialog::finish(int id)
{
    // The timer is stopped first, so it cannot end the box a second time. done() then hides the
    // dialog and makes exec() return the id.
    if (timer_)
        timer_->stop();
    rememberCentre();
    done(id);
}

// Esc: Cancel, except in the sets without it, where it does nothing as the close box.
void MsgBoxDialog::reject()
{
    if (noCancel(params_.style))
        return;
    finish(ID_CANCEL);
}

void MsgBoxDialog::closeEvent(QCloseEvent* e)
{
    // Qt must not close the window by itself: reject() decides, and in a set without Cancel the
    // box stays open.
    e->ignore();
    rememberCentre();
    reject();
}

void MsgBoxDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        // Passes the id of the control with the focus, or 0 without one. Other keys go to QDialog,
        // which handles Esc and Enter.
        const QWidget* focus = focusWidget();
        requestHelp(focus ? ui::controlId(focus) : 0);
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void MsgBoxDialog::requestHelp(int controlId) { sendHelpRequest(params_, parentWidget(), controlId); }

// ---- entries ----

int VyxMessageBoxIndirect(MsgBoxParams& params, const std::uint8_t* attrs, std::uint32_t timeout)
{
    bool narrow = params.style & MB_NARROW;
    // Undoes MarkNarrowTimeout: 0x65001388 becomes 5000.
    if ((timeout >> 24) == 0x65) {
        narrow = true;
        timeout &= 0xFFFFFF;
    }
    (void)narrow; // texts arrive converted; the mark only carries the timeout
    // A time of 0 leaves the record's own timeout in force.
    if (timeout)
        params.timeout = timeout;
    const std::wstring raw = resolveText(params.text, params.textId, params.module);
    // Given attributes must match the text after the table lookup, one for each character. With
    // them, markup codes are not interpreted.
    MsgText text = attrs ? MsgTextWithAttributes(raw, attrs) : ParseMsgMarkup(raw);
    std::vector<ui::Button> buttons = MsgBoxButtons(params.style, params.module);
    if (auto* scripted = dynamic_cast<ui::ScriptedPrompter*>(&ui::prompter())) {
        ui::Question q;
        q.owner = params.owner;
        q.title = resolveCaption(params);
        q.text = text.text;
        // Puts the line breaks back that the parsing took out. For "ab", "cd", "e" the first goes
        // in at 2 and the second at 4 + 1, where i counts the breaks already inserted. Lines are
        // not broken to a width on this path.
        for (std::size_t i = 0, k = 0; i + 1 < text.lines.size(); ++i) {
            k += text.lines[i].length;
            q.text.insert(k + i, 1, L'\n');
        }
        q.icon = iconOf(params.style);
        q.buttons = buttons;
        if (const auto sound = MsgBoxSound(params.style))
            ui::playSound(*sound);
        // Help ends no box: its request is sent and the script answers again.
        int id = scripted->ask(q).button;
        // Without MB_HELP an answer of ID_HELP is returned like any other id. No timer runs on
        // this path, and the remembered centre is left alone.
        while (id == ID_HELP && (params.style & MB_HELP)) {
            sendHelpRequest(params, params.owner ? params.owner : QApplication::activeWindow(), ID_HELP);
            id = scripted->ask(q).button;
        }
        return id;
    }
    MsgBoxDialog dlg(params, std::move(text), std::move(buttons));
    return dlg.exec();
}

int VyxMessageBoxA(MsgBoxParams& params, std::uint32_t timeout)
{
    // Passes no attributes, so the text is read as markup.
    return VyxMessageBoxIndirect(params, nullptr, MarkNarrowTimeout(params.style, timeout));
}

} // namespace w32u
