/*
 * Draws buttons, check boxes, menu items, glyphs and frames either through the application's
 * QStyle or, as a fallback, with plain fills, edges and lines on the device context. Each call
 * packs its state into the low bits of a flags word, with options and a text gap above them. Most
 * drawing routines ask one shared test which way to go, and that test first loads the shared
 * settings: sizes, menu colours and the version. These are read once and kept until the test hook
 * resets them. The colours, mode and font changed for a text are put back afterwards, so the
 * surface's own state survives a call.
 */
#include "_Spolecny/win32util/Themes.h"

#include "_Spolecny/win32util/AttrText.h"
#include "os/Text.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace w32u {

namespace {

// One instance serves the whole process and has no lock. The sizes hold their 13 by 13 default
// until InitThemes has asked the style, so code that reads them has to run InitThemes first,
// directly or through themed().
struct ThemeState {
    bool initialised = false;
    bool available = true;
    ui::Size check{13, 13}, radio{13, 13};
    std::map<int, ColorRef> menuColours;
    std::uint32_t kernelVersion = 0;
    bool kernelRead = false;
};
ThemeState& th()
{
    static ThemeState s;
    return s;
}

// The styled path needs all four: themes available, a QPainter on the surface, no TD_CLASSIC in
// the flags and a live QApplication. Callers use s.painter() and QApplication::style() without
// further checks once this returns true.
bool themed(Surface& s, std::uint32_t flags)
{
    InitThemes();
    return th().available && s.painter() && !(flags & TD_CLASSIC) && QApplication::instance();
}

// Without TD_XYINSET the one value shrinks both axes. With it the low word is the horizontal and
// the high word the vertical inset: 0x00030002 takes 2 pixels off left and right and 3 off top and
// bottom. The words are signed, so a low word of 0xFFFF means -1 and widens the rectangle.
ui::Rect inset(const ui::Rect& r, std::uint32_t flags, std::int32_t in)
{
    int dx = in, dy = in;
    if (flags & TD_XYINSET) {
        dx = static_cast<std::int16_t>(in & 0xFFFF);
        dy = static_cast<std::int16_t>((static_cast<std::uint32_t>(in) >> 16) & 0xFFFF);
    }
    return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

// Each channel is halved before the addition, so two odd values lose one: 255 and 255 give 127 +
// 127 = 254.
ColorRef average(ColorRef a, ColorRef b)
{
    return RGBRef(RedOf(a) / 2 + RedOf(b) / 2, GreenOf(a) / 2 + GreenOf(b) / 2, BlueOf(a) / 2 + BlueOf(b) / 2);
}

QRect qr(const ui::Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// Built-in version resource of the stand-in's system library: 10.0.
std::vector<std::uint8_t> kernelResource()
{
    // The layout matches what VersionFromResource looks for: the key at byte 6 takes 16 two-byte
    // units with its terminator and ends at 38, the fixed block starts at the next multiple of
    // four, 40, and its product version lies 16 bytes further, at 56.
    std::vector<std::uint8_t> v(92, 0);
    const char16_t key[] = u"VS_VERSION_INFO";
    std::memcpy(v.data() + 6, key, sizeof key);
    const std::uint32_t sig = 0xFEEF04BD, product = 0x000A0000;
    std::memcpy(v.data() + 40, &sig, 4);
    std::memcpy(v.data() + 56, &product, 4);
    return v;
}

// Bits 16 to 23 of the flags hold the gap, so it ranges from 0 to 255 pixels; callers treat 0 as
// no gap given.
int textGap(std::uint32_t flags) { return static_cast<int>((flags >> 16) & 0xFF); }

// A part's text as wide text: a narrow one (TD_NARROW) is widened from code page 1250,
// at most `limit` characters of it.
std::wstring partText(const void* text, std::uint32_t flags, std::size_t limit = std::string::npos)
{
    if (!text)
        return {};
    if (!(flags & TD_NARROW))
        return static_cast<const wchar_t*>(text);
    const char* narrow = static_cast<const char*>(text);
    std::size_t n = 0;
    // The limit is tested before the character is read, so a narrow text cut by the limit needs no
    // terminator within it.
    while (n < limit && narrow[n])
        ++n;
    return os::fromCp1250(std::string_view(narrow, n));
}

// Draws on a transparent background and then restores the colour and mode, so the caller's
// settings outlast the call.
void drawText(Surface& s, const std::wstring& text, ui::Rect r, unsigned format, ColorRef colour)
{
    const ColorRef old = s.setTextColor(colour);
    const int mode = s.setBkMode(TRANSPARENT_MODE);
    s.dc().drawText(r, text, format);
    s.setTextColor(old);
    s.setBkMode(mode);
}

// Places the box at the left, centred in height, draws it by style or by hand, then puts the text
// in what remains to its right. The flags' low byte counts states from 1 in groups of four:
// normal, hot, pushed, inactive; the second group is the checked one.
int drawCheckOrRadio(Surface& s, const void* narrowOrWide, const ui::Rect& rect, std::uint32_t flags, std::int32_t in,
                     bool radio)
{
    const std::wstring text = partText(narrowOrWide, flags);
    // The box size is read from the shared state below, before themed() would have loaded it.
    InitThemes();
    if (flags & TD_BACKGROUND)
        s.fill(rect, s.bkColor());
    const ui::Rect r = inset(rect, flags, in);
    const ui::Size size = radio ? th().radio : th().check;
    const int bw = std::min(size.cx, r.width()), bh = std::min(size.cy, r.height());
    ui::Rect box{r.left, r.top, r.left + bw, r.top + bh};
    if (r.height() > size.cy) {
        // The odd pixel goes above the box: a height of 20 with a box of 13 leaves 7, and (7 + 1)
        // / 2 moves it down by 4.
        box.top += (r.height() - size.cy + 1) / 2;
        box.bottom = box.top + bh;
    }
    const int state = static_cast<int>(flags & 0xFF);
    // Adding 8 before the second remainder keeps the result in 0 to 7 even for state 0, where
    // state - 1 is negative: -1 becomes 7. State 5 gives 4, the plain checked box, and state 9
    // wraps round to 0.
    const int mapped = ((state - 1) % 8 + 8) % 8; // none, hot, pushed, inactive, checked, checked hot, ...
    const bool checked = mapped >= 4, inactive = (mapped % 4) == 3, pushed = (mapped % 4) == 2;
    if (themed(s, flags)) {
        QStyleOptionButton o;
        o.rect = qr(box);
        o.state = QStyle::State_Enabled;
        if (inactive)
            o.state &= ~QStyle::State_Enabled;
        // The themed check box has mixed states after its checked ones (9 to 12).
        const bool mixed = !radio && state >= 9 && state <= 12;
        // Mixed has to be tested first, because states 9 to 12 wrap round to the unchecked group
        // and would otherwise be drawn as off.
        o.state |= mixed ? QStyle::State_NoChange : checked ? QStyle::State_On : QStyle::State_Off;
        if (pushed)
            o.state |= QStyle::State_Sunken;
        if (mapped % 4 == 1)
            o.state |= QStyle::State_MouseOver;
        QApplication::style()->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &o,
                                             s.painter());
    } else {
        const ColorRef face = (inactive || pushed) ? GetSysColorValue(ColorButtonFace) : GetSysColorValue(ColorWindow);
        s.fill(box, face);
        s.dc().frameRect(box, toColor(GetSysColorValue(ColorButtonShadow)));
        if (checked) {
            const ColorRef mark = inactive ? GetSysColorValue(ColorGrayText) : GetSysColorValue(ColorButtonText);
            if (radio) {
                const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
                s.fill({cx - 2, cy - 2, cx + 2, cy + 2}, mark);
            } else {
                s.dc().selectPen(ui::Pen{toColor(mark), 2, ui::PenStyle::Solid});
                // In a 13 by 13 box at the origin the stroke runs from (3, 6) through (5, 9) to
                // (10, 3).
                s.dc().moveTo({box.left + 3, box.top + bh / 2});
                s.dc().lineTo({box.left + bw / 2 - 1, box.bottom - 4});
                s.dc().lineTo({box.right - 3, box.top + 3});
            }
        }
    }
    if (!text.empty()) {
        const int gap = textGap(flags) ? textGap(flags) : 3;
        ui::Rect tr{box.right + gap, r.top, r.right, r.bottom};
        // A rectangle used up by the box and the gap leaves no room, and the text is then dropped.
        if (tr.width() > 0) {
            HFont old = nullptr;
            if (flags & TD_STOCKFONT)
                old = s.selectFont(DefaultSurfaceFont());
            else if (flags & TD_IFACEFONT)
                old = s.selectFont(GetInterfaceFont(0));
            const ColorRef bk = s.setBkColor(GetSysColorValue(ColorButtonFace));
            // States 4, 8 and 12 are the inactive ones of their groups and get the disabled look;
            // here too the added 4 keeps the remainder from going negative.
            if (((state - 1) % 4 + 4) % 4 == 3)
                DrawDisabledTextW(s, text, tr, DT_VCENTER);
            else
                drawText(s, text, tr, ui::TextVCenter | ui::TextSingleLine, s.textColor());
            s.setBkColor(bk);
            // The old font is set only when one of the flags switched it, so without them the
            // caller's font is never touched.
            if (old)
                s.selectFont(old);
        }
    }
    return 1;
}

} // namespace

// Runs its body once. The style is asked only at that moment, so QApplication has to exist before
// the first call if its indicator sizes are to be used; otherwise the defaults stay until the
// state is reset.
void InitThemes()
{
    ThemeState& t = th();
    if (t.initialised)
        return;
    t.initialised = true;
    t.check = {32 * 13 / 32, 13};
    t.radio = {t.check.cx, t.check.cy};
    if (t.available && QApplication::instance()) {
        const int w = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
        const int h = QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight);
        const int rw = QApplication::style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth);
        const int rh = QApplication::style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight);
        // A style may report no usable size; the pair is taken only when both sides are positive,
        // so a box never ends up with a zero or negative side.
        if (w > 0 && h > 0)
            t.check = {w, h};
        if (rw > 0 && rh > 0)
            t.radio = {rw, rh};
    }
    t.kernelVersion = GetKernelVersion();
}

// Replaces the whole state, not just the switch, so sizes, menu colours and version are worked out
// again at their next use. It assigns in place, which keeps references from th() valid.
void SetThemesAvailableForTests(bool available)
{
    th() = ThemeState{};
    th().available = available;
}

bool ThemesAvailable()
{
    InitThemes();
    return th().available && QApplication::instance();
}

bool GetThemeNameW(wchar_t* buffer, int size)
{
    if (size <= 0 || !buffer)
        return false;
    // Emptied before the theme test, so a caller that ignores the result still finds a terminated
    // string.
    buffer[0] = 0;
    if (!ThemesAvailable())
        return false;
    const std::wstring name = QApplication::style()->name().toStdWString().substr(0, 255);
    // One place is kept for the terminator: a buffer of 5 takes 4 characters, and a buffer of 1
    // stays empty, which makes the result false.
    const std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1));
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    buffer[n] = 0;
    return buffer[0] != 0;
}

bool GetThemeNameA(char* buffer, int size)
{
    if (size <= 0 || !buffer)
        return false;
    std::vector<wchar_t> wide(static_cast<std::size_t>(size));
    const bool ok = GetThemeNameW(wide.data(), size);
    // The wide call has terminated its text within size on success and failure alike, so this copy
    // always reaches a terminator and stops there.
    for (int i = 0; i < size; ++i) {
        buffer[i] = static_cast<char>(wide[i] & 0xFF);
        if (!wide[i])
            break;
    }
    return ok && buffer[0] != 0;
}

// Bits of f: 1 sunken, 2 fill the inside, 4 fill it with the lighter face, 8 draw all four edges
// in the background colour. Bit 4 has no effect without bit 2. Nothing is drawn for a width or
// height of zero or less.
void Draw3DFrame(Surface& s, int x, int y, int w, int h, std::uint32_t f)
{
    if (w <= 0 || h <= 0)
        return;
    const bool sunken = f & 1;
    ColorRef tl = sunken ? GetSysColorValue(ColorButtonShadow) : RGBRef(255, 255, 255);
    ColorRef br = sunken ? RGBRef(255, 255, 255) : GetSysColorValue(ColorButtonShadow);
    if (f & 8)
        tl = br = s.bkColor();
    if (f & 2)
        s.fill({x + 1, y + 1, x + w - 1, y + h - 1}, (f & 4) ? GetSysColorValue(ColorLight3D) : GetSysColorValue(ColorButtonFace));
    // The top and left lines stop one pixel short, so the top right and bottom left corners belong
    // to the bottom and right colour. With w = 10 the top line covers 9 pixels and the bottom line
    // all 10.
    s.fill({x, y, x + w - 1, y + 1}, tl);
    s.fill({x, y, x + 1, y + h - 1}, tl);
    s.fill({x, y + h - 1, x + w, y + h}, br);
    s.fill({x + w - 1, y, x + w, y + h - 1}, br);
}

// States: 2 hot, 3 pressed, 4 disabled, 5 focused. A gap in the flags turns centred text into text
// aligned left at that indent, on both paths.
void DrawPushButton(Surface& s, const void* text, const ui::Rect& rect, std::uint32_t flags, std::int32_t in)
{
    const ui::Rect r = inset(rect, flags, in);
    const int state = static_cast<int>(flags & 0xFF);
    const int indent = textGap(flags);
    if (!themed(s, flags)) {
        const std::wstring t = partText(text, flags);
        s.fill((flags & TD_BACKGROUND) ? rect : r, GetSysColorValue(ColorButtonFace));
        ui::Rect tr = r;
        unsigned format = ui::TextCenter | ui::TextVCenter | ui::TextSingleLine;
        if (indent) {
            tr.left += indent;
            format = ui::TextVCenter | ui::TextSingleLine;
        }
        const ColorRef btnText = GetSysColorValue(ColorButtonText);
        if (state == 4)
            DrawDisabledTextW(s, t, tr, indent ? DT_VCENTER : (DT_CENTER | DT_VCENTER));
        else if (!t.empty())
            drawText(s, t, tr, format,
                     state == 2 ? average(btnText, GetSysColorValue(ColorHighlightText)) : btnText);
        // The edge comes last, so neither the face nor a long text can cover it.
        s.dc().drawEdge(r, state == 3 ? ui::Edge::Sunken : ui::Edge::Raised);
        return;
    }
    // On this path narrow text is cut to 64 characters; wide text is taken whole.
    const std::wstring t = partText(text, flags, 64);
    if (flags & TD_BACKGROUND) {
        // The band of 2 pixels inside the edge that the drawing rectangle leaves out.
        const ColorRef face = GetSysColorValue(ColorButtonFace);
        // An inset of 5 gives a band of 2 pixels, an inset of 1 a band of 1, and an inset of 0 or
        // less an empty strip, which the size test below skips.
        const int top = std::min(rect.top + 2, r.top), bottom = std::max(rect.bottom - 2, r.bottom);
        const int left = std::min(rect.left + 2, r.left), right = std::max(rect.right - 2, r.right);
        // The side strips run only between the top and bottom ones, so no corner is painted twice.
        for (const ui::Rect& strip : {ui::Rect{rect.left, rect.top, rect.right, top},
                                      ui::Rect{rect.left, bottom, rect.right, rect.bottom},
                                      ui::Rect{rect.left, top, left, bottom}, ui::Rect{right, top, rect.right, bottom}})
            if (strip.width() > 0 && strip.height() > 0)
                s.fill(strip, face);
    }
    QStyleOptionButton o;
    o.rect = qr(r);
    o.state = state == 4 ? QStyle::State_None : QStyle::State_Enabled;
    if (state == 3)
        o.state |= QStyle::State_Sunken;
    if (state == 2)
        o.state |= QStyle::State_MouseOver;
    if (state == 5)
        o.state |= QStyle::State_HasFocus;
    QApplication::style()->drawControl(QStyle::CE_PushButtonBevel, &o, s.painter());
    if (!t.empty()) {
        const QRect content = QApplication::style()->subElementRect(QStyle::SE_PushButtonContents, &o);
        // QRect's right() and bottom() name the last pixel inside, while ui::Rect's edges lie one
        // past it, hence the added 1.
        ui::Rect tr{content.left() + indent, content.top(), content.right() + 1, content.bottom() + 1};
        drawText(s, t, tr, (indent ? 0u : unsigned(ui::TextCenter)) | ui::TextVCenter | ui::TextSingleLine,
                 state == 4 ? GetSysColorValue(ColorGrayText) : GetSysColorValue(ColorButtonText));
    }
}

// Paints the background, then the mark or picture at the left, then the text. Even states are the
// highlighted ones, and 3 and 4 are disabled, so state 4 is a highlighted disabled item. An
// imageIndex of -4 is a bullet, -3 a check mark, -2 the whole picture, and from -1 up a cell of an
// image strip.
void DrawMenuItem(Surface& s, const void* narrowOrWide, const ui::Rect& rect, std::uint32_t flags, const QImage* image,
                  int imageIndex)
{
    const std::wstring text = partText(narrowOrWide, flags);
    const int state = static_cast<int>(flags & 0xFF);
    const bool highlighted = state % 2 == 0;
    const bool classic = !themed(s, flags) ;
    if (classic) {
        if (flags & TD_BACKGROUND)
            s.fill(rect, highlighted ? GetSysColorValue(ColorHighlight) : GetSysColorValue(ColorMenu));
        else if (highlighted)
            s.fill(rect, GetSysColorValue(ColorHighlight));
    } else {
        if (flags & TD_BACKGROUND)
            s.fill(rect, GetSysColorValue(ColorMenu));
        if (highlighted) {
            // The style's popup item in its hot state.
            QStyleOptionMenuItem o;
            o.rect = qr(rect);
            o.state = QStyle::State_Enabled | QStyle::State_Selected;
            o.menuItemType = QStyleOptionMenuItem::Normal;
            o.palette = QApplication::palette();
            // The style's own highlight is replaced so that the bar matches the colour table. Red
            // and blue change places because a ColorRef has red in its low byte and a QRgb has
            // blue there.
            o.palette.setColor(QPalette::Highlight, QColor::fromRgb(static_cast<QRgb>(swapRB(GetSysColorValue(ColorHighlight)))));
            QApplication::style()->drawControl(QStyle::CE_MenuItem, &o, s.painter());
        }
    }
    int gap = textGap(flags);
    int imageWidth = 0;
    if (imageIndex == -3 || imageIndex == -4) {
        // The sizes are already loaded, since themed() above has run InitThemes.
        const ui::Size size = imageIndex == -3 ? th().check : th().radio;
        imageWidth = size.cx;
        // The glyph word holds kind 1 in bits 4 to 7 and the state below it: a plain check mark is
        // 0x11, a highlighted bullet 0x14.
        const std::uint32_t glyph = (1u << 4) | static_cast<std::uint32_t>(imageIndex == -3 ? (highlighted ? 2 : 1) : (highlighted ? 4 : 3))
            | (flags & TD_CLASSIC);
        DrawGlyph(s, {rect.left, rect.top, rect.left + imageWidth, rect.bottom}, glyph);
    } else if (imageIndex == -2 && image && !image->isNull()) {
        imageWidth = image->width();
        if (s.painter())
            s.painter()->drawImage(rect.left + 2, (rect.top + rect.bottom - image->height()) / 2, *image);
    } else if (imageIndex >= -1 && image && !image->isNull()) {
        // An image list: a strip of square cells as high as the picture; -1 only measures.
        const int cell = image->height();
        imageWidth = cell;
        // A cell beyond the strip is left out but still takes up its width. A strip of 64 by 16
        // holds cells 0 to 3; for index 4, 5 * 16 = 80 exceeds 64.
        if (imageIndex >= 0 && (imageIndex + 1) * cell <= image->width() && s.painter())
            s.painter()->drawImage(QPoint(rect.left + 2, (rect.top + rect.bottom - cell) / 2), *image,
                                   QRect(imageIndex * cell, 0, cell, cell));
    }
    // A gap given in the flags wins. Otherwise a 16 pixel picture, drawn 2 pixels in, gives 20,
    // which leaves 2 pixels free on its other side too.
    if (!gap && imageWidth)
        gap = imageWidth + 4;
    if (text.empty())
        return;
    ui::Rect tr = rect;
    unsigned format = ui::TextVCenter | ui::TextSingleLine;
    if (classic) {
        // Left at the gap when there is one, else centred.
        if (gap)
            tr.left += gap;
        else
            format |= ui::TextCenter;
    } else if (flags & TD_MENU_CENTRE) {
        // Centred and right-aligned styled text uses the full rectangle and ignores the gap.
        format |= ui::TextCenter;
    } else if (flags & TD_MENU_RIGHT) {
        format |= ui::TextRight;
    } else {
        // The item's content rectangle is the item's own here.
        tr.left += gap;
    }
    if (state == 3 || state == 4) {
        DrawDisabledTextW(s, text, tr, (format & ui::TextCenter) ? (DT_CENTER | DT_VCENTER) : DT_VCENTER);
        return;
    }
    const ColorRef btnText = GetSysColorValue(ColorButtonText);
    const ColorRef colour = state == 1 ? btnText : state == 2 ? (classic ? average(btnText, GetSysColorValue(ColorHighlightText))
                                                                         : GetSysColorValue(ColorHighlightText))
                                                            : s.textColor();
    drawText(s, text, tr, format, colour);
}

// Returns 1 when the style drew the part and 0 when the plain fallback did. A class outside 0 to 5
// takes the fallback even while themes are on.
int DrawThemePart(Surface& s, int themeClass, const ui::Rect& rect, std::uint32_t flags, std::int32_t in)
{
    const ui::Rect r = inset(rect, flags, in);
    const int state = static_cast<int>(flags & 0xFF);
    if (themed(s, flags) && themeClass >= 0 && themeClass <= 5) {
        QStyleOption o;
        o.rect = qr(r);
        o.state = state == 4 ? QStyle::State_None : QStyle::State_Enabled;
        QApplication::style()->drawPrimitive(themeClass == TC_EDIT ? QStyle::PE_PanelLineEdit : QStyle::PE_PanelButtonCommand,
                                             &o, s.painter());
        return 1;
    }
    s.fill(r, state < 3 ? GetSysColorValue(ColorWindow) : RGBRef(192, 192, 192));
    s.dc().drawEdge(r, ui::Edge::Sunken);
    return 0;
}

int DrawCheckBox(Surface& s, const void* text, const ui::Rect& rect, std::uint32_t flags, std::int32_t in)
{
    return drawCheckOrRadio(s, text, rect, flags, in, false);
}
int DrawRadioButton(Surface& s, const void* text, const ui::Rect& rect, std::uint32_t flags, std::int32_t in)
{
    return drawCheckOrRadio(s, text, rect, flags, in, true);
}

namespace {
void drawGlyphFigure(Surface& s, const ui::Rect& r, int kind, int state);
} // namespace

// The low four bits of g are the state and the next four the kind: 0 a tree expander, 1 a check
// mark or bullet, 2 a drop-down arrow. The higher bits carry the usual TD_ options.
void DrawGlyph(Surface& s, const ui::Rect& r, std::uint32_t g)
{
    if (g & TD_BACKGROUND)
        s.fill(r, s.bkColor());
    const int state = static_cast<int>(g & 0xF), kind = static_cast<int>((g >> 4) & 0xF);
    if (kind == 0) {
        if (themed(s, g)) {
            QStyleOption o;
            o.rect = qr(r);
            // State 1 is a closed node; every other state is drawn open.
            o.state = QStyle::State_Enabled | QStyle::State_Children | (state == 1 ? QStyle::State_None : QStyle::State_Open);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorBranch, &o, s.painter());
            return;
        }
        s.fill(r, RGBRef(255, 255, 255));
        s.dc().frameRect(r, ui::rgb(0, 0, 0));
        const int my = (r.top + r.bottom) / 2 - 1, mx = (r.left + r.right) / 2 - 1;
        const ColorRef grey = RGBRef(128, 128, 128);
        s.fill({r.left + 2, my, r.right - 1, my + 2}, grey);
        // The horizontal bar alone is a minus; a closed node gets this vertical bar as well, which
        // makes it a plus.
        if (state == 1)
            s.fill({mx, r.top + 2, mx + 2, r.bottom - 1}, grey);
        return;
    }
    // Check mark, bullet and drop-down arrow, drawn as figures centred in the square of the
    // smaller side, clipped to the rectangle (shifted with a pressed arrow) as a character is.
    ui::Rect area = r;
    // These states have to match the ones that shift the figure in drawGlyphFigure, or the clip
    // would cut off its last row and column.
    if (kind == 2 && (state == 3 || state == 5 || state == 6))
        area = {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    const ui::Rect clip = s.clipWithin(area);
    // Set on the device context directly, so the surface still remembers the caller's clip and the
    // last line can put it back. The narrowed rectangle keeps the figure inside that clip
    // meanwhile.
    s.dc().setClip(&clip);
    drawGlyphFigure(s, r, kind, state);
    s.setClip(s.clip());
}

namespace {
void drawGlyphFigure(Surface& s, const ui::Rect& r, int kind, int state)
{
    const int size = std::min(r.width(), r.height());
    ui::Rect box{(r.left + r.right - size) / 2, (r.top + r.bottom - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    ColorRef colour = GetSysColorValue(ColorMenuText);
    if (kind == 1) {
        if (state % 2 == 0)
            colour = GetSysColorValue(ColorGrayText);
        if (state == 1 || state == 2) {
            s.dc().selectPen(ui::Pen{toColor(colour), std::max(1, size / 8), ui::PenStyle::Solid});
            // For a size of 16 the mark goes from (4, 8) through (6, 10) to (12, 4) within the
            // box, with a pen 2 wide.
            s.dc().moveTo({box.left + size / 4, box.top + size / 2});
            s.dc().lineTo({box.left + size * 2 / 5, box.top + size * 2 / 3});
            s.dc().lineTo({box.right - size / 4, box.top + size / 4});
        } else if (state == 3 || state == 4) {
            // Half the bullet's side: a size of 16 gives 2, so the square runs from 6 to 10.
            const int c = size / 6;
            s.fill({box.left + size / 2 - c, box.top + size / 2 - c, box.left + size / 2 + c, box.top + size / 2 + c}, colour);
        }
        return;
    }
    if (kind == 2) {
        if (state == 2 || state == 6)
            colour = average(GetSysColorValue(ColorHighlight), GetSysColorValue(ColorMenuText));
        else if (state == 4)
            colour = GetSysColorValue(ColorGrayText);
        if (state == 3 || state == 5 || state == 6)
            box = {box.left + 1, box.top + 1, box.right + 1, box.bottom + 1};
        const int w = std::max(size / 2, 3), cx = (box.left + box.right) / 2, top = (box.top + box.bottom) / 2 - w / 4;
        // Each row loses one pixel at either end. For a size of 16, w is 8 and the rows are 9, 7,
        // 5, 3 and 1 pixels wide, ending in the tip.
        for (int row = 0; row <= w / 2; ++row)
            s.fill({cx - w / 2 + row, top + row, cx + w / 2 - row + 1, top + row + 1}, colour);
    }
}
} // namespace

void DrawDropButton(Surface& s, const ui::Rect& rect, std::uint32_t flags, std::int32_t in)
{
    const ui::Rect r = inset(rect, flags, in);
    const int state = static_cast<int>(flags & 0xFF);
    if (themed(s, flags)) {
        QStyleOptionComboBox o;
        o.rect = qr(r);
        o.state = state == 4 ? QStyle::State_None : QStyle::State_Enabled;
        if (state == 3)
            o.state |= QStyle::State_Sunken;
        o.subControls = QStyle::SC_ComboBoxArrow;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, s.painter());
        return;
    }
    // Bits for Draw3DFrame: 3 is sunken and filled, 6 filled with the lighter face, 2 filled and
    // raised.
    const std::uint32_t frame = state == 3 ? 3u : state == 2 ? 6u : 2u;
    Draw3DFrame(s, r.left, r.top, r.width(), r.height(), frame);
    const std::uint32_t arrow = state == 2 ? 2u : state == 4 ? 4u : 0u;
    DrawGlyph(s, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, (2u << 4) | arrow | TD_CLASSIC);
}

// Kind 0 asks for the check box and 1 for the radio button; any other is refused and leaves size
// unchanged. A null size only tests the kind.
bool GetCheckSize(int kind, ui::Size* size)
{
    InitThemes();
    if (kind != 0 && kind != 1)
        return false;
    if (size)
        *size = kind == 0 ? th().check : th().radio;
    return true;
}

// Answers are cached by index, so a later change of the system colours or the style shows only
// after the state is reset. Only ColorMenu and 31 are sampled from the style; any other index gets
// the plain menu colour.
ColorRef GetMenuColor(int index)
{
    ThemeState& t = th();
    if (auto it = t.menuColours.find(index); it != t.menuColours.end())
        return it->second;
    if (index != ColorMenu && index != 31) {
        return t.menuColours[index] = GetSysColorValue(ColorMenu);
    }
    if (!ThemesAvailable()) {
        t.menuColours[ColorMenu] = t.menuColours[31] = GetSysColorValue(ColorMenu);
        return t.menuColours[index];
    }
    QImage img(32, 32, QImage::Format_ARGB32);
    // The picture starts out in the plain menu colour, so a style that paints nothing here yields
    // that colour.
    img.fill(QColor::fromRgb(static_cast<QRgb>(swapRB(GetSysColorValue(index == 31 ? ColorMenu : index)))));
    {
        // The inner block ends the painter before the pixel is read, so the drawing is finished by
        // then.
        QPainter p(&img);
        QStyleOptionMenuItem o;
        o.rect = QRect(0, 0, 32, 32);
        o.state = QStyle::State_Enabled;
        o.menuItemType = QStyleOptionMenuItem::EmptyArea;
        QApplication::style()->drawPrimitive(QStyle::PE_PanelMenu, &o, &p);
    }
    // The middle of the 32 by 32 picture lies clear of a frame the style may draw round the panel.
    const QRgb px = img.pixel(16, 16);
    return t.menuColours[index] = RGBRef(qRed(px), qGreen(px), qBlue(px));
}

// Returns the version with the major number in the high word, so 0x000A0000 is 10.0, or 0 when the
// key or the signature is not found.
std::uint32_t VersionFromResource(std::span<const std::uint8_t> res)
{
    const char16_t key[] = u"VS_VERSION_INFO";
    // The size test comes first and stops memcmp from reading past a short block; at least 6 + 32
    // = 38 bytes are needed.
    if (res.size() < 6 + sizeof key || std::memcmp(res.data() + 6, key, sizeof key) != 0)
        return 0;
    for (std::size_t at : {38u, 40u, 42u}) {
        // Both reads lie within 20 bytes of the start, the signature in the first 4 and the
        // version in the last 4. The offsets rise, so once one does not fit, the later ones cannot
        // either.
        if (at + 20 > res.size())
            break;
        std::uint32_t sig;
        // Copied rather than read through a cast pointer, since offsets 38 and 42 are not
        // multiples of four.
        std::memcpy(&sig, res.data() + at, 4);
        if (sig == 0xFEEF04BDu) {
            std::uint32_t v;
            std::memcpy(&v, res.data() + at + 16, 4);
            return v;
        }
    }
    return 0;
}

std::uint32_t GetKernelVersion()
{
    ThemeState& t = th();
    // A separate flag marks the value as read, so a result of 0 is remembered too and not worked
    // out again.
    if (!t.kernelRead) {
        t.kernelVersion = VersionFromResource(kernelResource());
        t.kernelRead = true;
    }
    return t.kernelVersion;
}

} // namespace w32u
