/*
 * Measures and draws text in which each character has its own attribute byte: five low bits for
 * colours, 0x20 for underline, the top two for one of four fonts. The A and W entry points pass
 * their text as a wide string to shared helpers, which cut it into runs of equal attributes,
 * switch the Surface's font and colours for each run and advance by its measured width.
 * GetAttrFontMetrics supplies the offsets that put runs in different fonts on one baseline. The
 * helpers restore the font, colours and mode they changed, because the Surface belongs to the
 * caller. CalcTextSizeW and the disabled-text functions work without attributes.
 */
#include "_Spolecny/win32util/AttrText.h"

#include "os/Text.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace w32u {

namespace {

using std::wstring;

// Number of low attribute bits that index the text colour, 2 to 5; the rest of the five select a
// background. Bits 28-29 of the flags say how many go to the background, so a value of 2 there
// leaves 3 for the text.
int splitBits(std::uint32_t flags) { return 5 - static_cast<int>((flags >> 28) & 3); }

wstring W(std::wstring_view t) { return wstring(t); }

int fontIndex(std::uint8_t a) { return a >> 6; }

// Gives null for an index past the end of the span, so a caller may pass fewer than four fonts.
HFont fontAt(Fonts fonts, int i) { return i < static_cast<int>(fonts.size()) ? fonts[i] : nullptr; }

// The system's formatted drawing of one piece; returns the height of the text.
int systemDrawText(Surface& s, const wstring& text, ui::Rect& r, std::uint32_t format)
{
    // The height is never less than that of the font, so an empty text still takes up one line.
    const ui::Size size = s.measure(text);
    const int height = text.empty() ? s.metrics().height : std::max(size.cy, s.metrics().height);
    // Calculation mode only resizes the rectangle from its top left corner and draws nothing.
    if (format & DT_CALCRECT) {
        r.right = r.left + size.cx;
        r.bottom = r.top + height;
        return height;
    }
    s.dc().drawText(r, text, format & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS));
    return height;
}

// A null table means the default one. The mask keeps the index within 32 entries.
ColorRef tableEntry(const ColorTable* colors, int i) { return (colors ? *colors : DefaultAttrColors())[i & 31]; }

struct Colours {
    ColorRef text, bk;
};
// Splits the five colour bits into a text index (low) and a background number (high). Text index 0
// keeps the caller's colour unless AT_DEFAULT_ENTRY0 is set, and background 0 always keeps the
// caller's. Backgrounds count down from the table's end: with F = 3, attribute 0x0A gives text
// index 2 and background 1, so entries 2 and 31.
Colours runColours(std::uint32_t flags, std::uint8_t attr, const ColorTable* colors, ColorRef savedText, ColorRef savedBk)
{
    const int F = splitBits(flags);
    const int idx = attr & ((1 << F) - 1);
    Colours c;
    c.text = idx ? tableEntry(colors, idx) : (flags & AT_DEFAULT_ENTRY0) ? tableEntry(colors, 0) : savedText;
    c.bk = savedBk;
    if (F < 5) {
        const int n = (attr & 0x1F) >> F;
        if (n)
            c.bk = tableEntry(colors, 32 - n);
    }
    return c;
}

// Index 0 reads table entry 0 here even without AT_DEFAULT_ENTRY0, where the text itself would
// keep the caller's colour.
ColorRef underlineColour(std::uint32_t flags, std::uint8_t attr, const ColorTable* colors)
{
    if (flags & AT_UNDERLINE_15)
        return tableEntry(colors, 15);
    return tableEntry(colors, attr & ((1 << splitBits(flags)) - 1));
}

// Runs of characters whose attributes are equal under a mask.
template <class F> void eachRun(std::size_t n, Attrs attrs, std::uint8_t mask, F f)
{
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i + 1;
        while (j < n && (attrs[j] & mask) == (attrs[i] & mask))
            ++j;
        if (!f(i, j))
            return;
        i = j;
    }
}

int drawAttrText(Surface& s, const wstring& text, ui::Rect& rect, std::uint32_t flags, Attrs attrs,
                 const ColorTable* colors, Fonts fonts)
{
    // Only a single line is supported, so wrapping, tab and ellipsis flags are dropped. Prefix
    // handling is switched off because an ampersand taken out would shift the characters against
    // their attributes.
    std::uint32_t format = (flags & ~static_cast<std::uint32_t>(DT_WORDBREAK | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_EDITCONTROL
                                                               | DT_END_ELLIPSIS | DT_MODIFYSTRING))
        | DT_SINGLELINE | DT_NOPREFIX;
    // Characters beyond the last attribute are neither measured nor drawn, unless there are no
    // attributes at all; then the whole text is drawn plainly.
    const std::size_t n = std::min(text.size(), attrs.size());
    if (text.empty() || attrs.empty())
        return systemDrawText(s, text, rect, format);
    const bool withFonts = !fonts.empty();
    const HFont oldFont = s.font();
    int W = 0, textH = 0;
    // The total width is needed before drawing only to size the rectangle or to find the starting
    // point; left-aligned text skips this pass.
    if (format & (DT_CALCRECT | DT_CENTER | DT_RIGHT)) {
        if (withFonts) {
            // Only a font change affects the width, so colour and underline bits do not split the
            // runs here.
            eachRun(n, attrs, 0xC0, [&](std::size_t i, std::size_t j) {
                s.selectFont(fontAt(fonts, fontIndex(attrs[i])));
                const ui::Size sz = s.measure(text.substr(i, j - i));
                W += sz.cx;
                textH = std::max({textH, sz.cy, s.metrics().height});
                return true;
            });
            s.selectFont(oldFont);
        } else {
            const ui::Size sz = s.measure(text.substr(0, n));
            W = sz.cx;
            textH = std::max(sz.cy, s.metrics().height);
        }
        if (format & DT_CALCRECT) {
            rect.right = rect.left + W;
            rect.bottom = rect.top + textH;
            return textH;
        }
    }
    // With fonts, baseY is the top of the whole line's box and U the underline's distance from
    // rect.top, one pixel below the common baseline. For a rectangle from 0 to 30, a line height
    // of 16, an ascent of 12 and DT_VCENTER, baseY is 7 and U is 13 + 7 = 20.
    AttrFontMetrics m;
    int U = 0, baseY = rect.top;
    // Without fonts the two font bits are ignored, so they do not split a run needlessly.
    std::uint8_t runMask = 0x3F;
    if (withFonts) {
        const int A = GetAttrFontMetrics(s, flags, attrs.first(n), fonts, &m);
        U = A + 1;
        s.selectFont(fontAt(fonts, fontIndex(attrs[0])));
        if (format & DT_BOTTOM)
            baseY = rect.bottom - m.maxHeight;
        else if (format & DT_VCENTER)
            baseY = (rect.top + rect.bottom - m.maxHeight) / 2;
        U += baseY - rect.top;
        runMask = 0xFF;
    }
    ui::Rect draw = rect;
    if (format & DT_CENTER)
        draw.left = (rect.left + rect.right - W) / 2;
    else if (format & DT_RIGHT)
        draw.left = rect.right - W;
    // The starting point already includes the alignment. If these bits stayed, each run would be
    // centred or right-aligned again in the space that remains.
    format &= ~static_cast<std::uint32_t>(DT_CENTER | DT_RIGHT);
    const std::optional<ui::Rect> oldClip = s.clip();
    bool clipped = false;
    // Centred or right-aligned text wider than the rectangle starts to the left of it, and the
    // drawing rectangle now reaches out there too. Clipping to the original rectangle cuts off
    // that part.
    if (draw.left < rect.left && !(format & DT_NOCLIP)) {
        // Within the clip in effect: a rectangle apart from it leaves nothing to draw.
        s.setClip(s.clipWithin(rect));
        clipped = true;
    }
    const int savedMode = s.bkMode();
    const ColorRef savedBk = s.bkColor(), savedText = s.textColor();
    const bool split = splitBits(flags) < 5;
    // Opaque mode makes the text output paint each run's own background.
    if (split)
        s.setBkMode(OPAQUE_MODE);
    int result = 0;
    eachRun(n, attrs, runMask, [&](std::size_t i, std::size_t j) {
        const std::uint8_t a = attrs[i];
        const Colours c = runColours(flags, a, colors, savedText, savedBk);
        s.setTextColor(c.text);
        if (split)
            s.setBkColor(c.bk);
        const wstring run = text.substr(i, j - i);
        const ui::Size sz = s.measure(run);
        const int height = m.maxHeight ? m.maxHeight : std::max(sz.cy, s.metrics().height);
        result = std::max(result, height);
        const int offset = withFonts ? m.offset[fontIndex(a)] : 0;
        // A run shifted to the baseline does not cover the full line height with its own cell, so
        // the band is filled first. It must precede the text, which it would otherwise paint over.
        if (offset != 0 && (savedMode == OPAQUE_MODE || split))
            s.fill({draw.left, baseY, draw.left + sz.cx, baseY + height}, c.bk);
        ui::Rect r = draw;
        // Positive offsets come from top alignment and push the run down; negative ones come from
        // DT_BOTTOM and lift its lower edge.
        if (offset > 0)
            r.top += offset;
        else if (offset < 0)
            r.bottom += offset;
        systemDrawText(s, run, r, format & 0x0FFFFFFF);
        // Selected now because the next pass measures its run before it draws. The current run's
        // width is already in sz.
        if (j < n && withFonts && fontIndex(attrs[j]) != fontIndex(a))
            s.selectFont(fontAt(fonts, fontIndex(attrs[j])));
        if (a & 0x20) {
            // Without fonts the underline's place is worked out at the first underlined run and
            // then kept. It follows the vertical alignment, as the text does.
            if (U == 0) {
                U = s.metrics().ascent + 1;
                if (format & DT_VCENTER)
                    U += (rect.height() - height) / 2;
                else if (format & DT_BOTTOM)
                    U += rect.height() - height;
            }
            s.fill({draw.left, draw.top + U, draw.left + sz.cx, draw.top + U + 1}, underlineColour(flags, a, colors));
        }
        draw.left += sz.cx;
        // Stops once the next run would start at or beyond the right edge. The returned height
        // then covers just the runs drawn so far.
        return draw.left < draw.right;
    });
    s.selectFont(oldFont);
    if (clipped)
        s.setClip(oldClip);
    s.setTextColor(savedText);
    s.setBkColor(savedBk);
    s.setBkMode(savedMode);
    return result;
}

// Returns the x position after the last run drawn, but 1 when there are no attributes and the text
// goes out in a single call. Attributes with an empty text only fill the background and return x.
int attrTextOut(Surface& s, int x, int y, std::uint32_t flags, const ui::Rect* rect, const wstring& text, Attrs attrs,
                const ColorTable* colors, Fonts fonts, bool narrow)
{
    // With AT_RELATIVE the coordinates count from the rectangle's corner; without a rectangle they
    // stay as given.
    if ((flags & AT_RELATIVE) && rect) {
        x += rect->left;
        y += rect->top;
    }
    std::uint32_t options = flags & 0xFFFFFF;
    const HFont oldFont = s.font();
    if (attrs.empty()) {
        if (!fonts.empty() && fonts[0])
            s.selectFont(fonts[0]);
        if ((options & ETO_OPAQUE) && rect)
            s.fill(*rect, s.bkColor());
        // Clipped to the rectangle within the clip in effect, not in place of it.
        const ui::Rect clipped = rect ? s.clipWithin(*rect) : ui::Rect{};
        if ((options & ETO_CLIPPED) && rect)
            s.dc().setClip(&clipped);
        s.dc().textOut({x, y}, text);
        // The narrower clip was set on the device context directly; this puts back the one the
        // Surface holds.
        if ((options & ETO_CLIPPED) && rect)
            s.setClip(s.clip());
        s.selectFont(oldFont);
        return 1;
    }
    const std::size_t n = std::min(text.size(), attrs.size());
    if (n == 0) {
        if ((options & ETO_OPAQUE) && rect)
            s.fill(*rect, s.bkColor());
        return x;
    }
    const bool withFonts = !fonts.empty();
    AttrFontMetrics m;
    int U = 0;
    if (withFonts) {
        // The low 16 bits hold output options here, and GetAttrFontMetrics would read one of them
        // as DT_BOTTOM. With them cleared, the offsets are measured from the top; the font count
        // in bits 24-26 is kept.
        U = GetAttrFontMetrics(s, flags & ~0xFFFFu, attrs.first(n), fonts, &m) + 1;
        s.selectFont(fontAt(fonts, fontIndex(attrs[0])));
    }
    const std::uint8_t runMask = withFonts ? 0xFF : 0x3F;
    const int F = splitBits(flags);
    const std::uint8_t colourBits = static_cast<std::uint8_t>((1 << F) - 1);
    // The no-break space counts as a space only for text that came from the 8-bit code page.
    auto isSpace = [&](wchar_t c) { return c == L' ' || (narrow && c == 0xA0); };
    const int savedMode = s.bkMode();
    const ColorRef savedBk = s.bkColor(), savedText = s.textColor();
    const bool split = F < 5;
    if (split)
        s.setBkMode(OPAQUE_MODE);
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t a = attrs[i];
        std::size_t j = i + 1;
        // A space shows no text colour, so it may join the run when its background, underline and
        // font agree. In "a b" with text colours 1, 2, 1 the space joins, and b is again compared
        // with a, so all three go out as one run.
        while (j < n
               && ((attrs[j] & runMask) == (a & runMask)
                   || (isSpace(text[j]) && (attrs[j] & runMask & ~colourBits) == (a & runMask & ~colourBits))))
            ++j;
        const Colours c = runColours(flags, a, colors, savedText, savedBk);
        s.setTextColor(c.text);
        if (split)
            s.setBkColor(c.bk);
        // The rectangle is filled once, before the first run, because a later fill would wipe out
        // text already drawn. If that run has its own background, the rest of the rectangle must
        // still get the caller's colour, hence savedBk.
        if (split && ((a & 0x1F) >> F) && (options & ETO_OPAQUE) && rect) {
            s.fill(*rect, savedBk);
            options &= ~static_cast<std::uint32_t>(ETO_OPAQUE);
        }
        if ((options & ETO_OPAQUE) && rect)
            s.fill(*rect, s.bkColor());
        options &= ~static_cast<std::uint32_t>(ETO_OPAQUE);
        const wstring run = text.substr(i, j - i);
        const int offset = withFonts ? m.offset[fontIndex(a)] : 0;
        const ui::Rect clipped = rect ? s.clipWithin(*rect) : ui::Rect{};
        if ((options & ETO_CLIPPED) && rect)
            s.dc().setClip(&clipped);
        s.dc().textOut({x, y + offset}, run);
        if ((options & ETO_CLIPPED) && rect)
            s.setClip(s.clip());
        // Measured before the font changes below, since the width belongs to the font the run was
        // drawn in.
        const int w = s.measure(run).cx;
        if (j < n && withFonts && fontIndex(attrs[j]) != fontIndex(a))
            s.selectFont(fontAt(fonts, fontIndex(attrs[j])));
        if (a & 0x20) {
            if (U == 0)
                U = s.metrics().ascent + 1;
            // The underline keeps to the line's top, whatever font comes next.
            s.fill({x, y + U, x + w, y + U + 1}, underlineColour(flags, a, colors));
        }
        x += w;
        i = j;
        // Only clipped output may stop early; the returned x is then the end of the last run
        // drawn.
        if ((options & ETO_CLIPPED) && rect && x >= rect->right)
            break;
    }
    s.selectFont(oldFont);
    s.setTextColor(savedText);
    s.setBkColor(savedBk);
    s.setBkMode(savedMode);
    return x;
}

// Finds how many characters fit into maxExtent and, in partials, the width up to each of them. The
// partials array needs room for every character that may fit. Without fonts or attributes the size
// covers the whole text; otherwise it ends with the first run that does not fit completely, that
// run counted in full.
bool extentEx(Surface& s, const wstring& text, int maxExtent, int* fit, int* partials, ui::Size* size, Attrs attrs,
              Fonts fonts)
{
    // Measures growing prefixes rather than adding up single characters, so spacing between
    // neighbours is included. Returns the size of the whole piece even when just part of it fits.
    auto measureRun = [&](const wstring& t, int limit, int* fitted, int* parts) {
        int k = 0;
        for (; k < static_cast<int>(t.size()); ++k) {
            const int w = s.measure(t.substr(0, k + 1)).cx;
            if (w > limit)
                break;
            if (parts)
                parts[k] = w;
        }
        *fitted = k;
        return s.measure(t);
    };
    if (fonts.empty() || attrs.empty() || text.empty()) {
        int fitted = 0;
        const ui::Size sz = measureRun(text, maxExtent, &fitted, partials);
        if (fit)
            *fit = fitted;
        if (size)
            *size = {sz.cx, std::max(sz.cy, s.metrics().height)};
        return true;
    }
    const std::size_t n = std::min(text.size(), attrs.size());
    const HFont oldFont = s.font();
    int total = 0, fitted = 0, height = 0;
    eachRun(n, attrs, 0xC0, [&](std::size_t i, std::size_t j) {
        s.selectFont(fontAt(fonts, fontIndex(attrs[i])));
        int runFit = 0;
        const wstring run = text.substr(i, j - i);
        // Each run gets the width left over by the runs before it, and its partials continue where
        // theirs ended.
        const ui::Size sz = measureRun(run, maxExtent - total, &runFit, partials ? partials + fitted : nullptr);
        // The widths just written count from the run's start. After a first run 10 wide, a partial
        // of 5 becomes 15.
        if (partials)
            for (int k = 0; k < runFit; ++k)
                partials[fitted + k] += total;
        fitted += runFit;
        total += sz.cx;
        height = std::max(sz.cy, s.metrics().height);
        // Once a character has failed to fit, later runs must not be tried, or fitted would skip
        // over it.
        return runFit == static_cast<int>(run.size());
    });
    s.selectFont(oldFont);
    if (fit)
        *fit = fitted;
    if (size)
        *size = {total, height};
    return true;
}

// Walks through pieces made of leading tabs and the text up to the next tab or font change, and
// returns the distance from startX. Stops are measured from origin. A positive stop is where the
// text begins, a negative one is where it ends.
int tabbedWidth(Surface& s, int startX, const wstring& text, Attrs attrs, std::span<const int> tabs, int origin, Fonts fonts)
{
    const std::size_t n = std::min(text.size(), attrs.size());
    if (n == 0)
        return 0;
    const HFont oldFont = s.font();
    const bool withFonts = !fonts.empty();
    // The default tab spacing is taken from font 0, so it must be selected before the metrics are
    // read.
    if (withFonts)
        s.selectFont(fontAt(fonts, 0));
    std::vector<int> stops(tabs.begin(), tabs.end());
    int d;
    // A single stop is a repeating spacing, not a position.
    if (stops.size() == 1) {
        d = stops[0];
        stops.clear();
    } else {
        d = 8 * s.metrics().aveCharWidth;
    }
    int x = startX;
    std::size_t i = 0;
    while (i < n) {
        int t = 0;
        while (i < n && text[i] == L'\t') {
            ++t;
            ++i;
        }
        std::size_t j = i;
        while (j < n && text[j] != L'\t' && (!withFonts || j == i || fontIndex(attrs[j]) == fontIndex(attrs[i])))
            ++j;
        if (withFonts && i < n)
            s.selectFont(fontAt(fonts, fontIndex(attrs[i])));
        const int w = j > i ? s.measure(text.substr(i, j - i)).cx : 0;
        if (t == 0) {
            x += w;
        } else {
            bool chosen = false;
            std::size_t k = 0;
            // Finds the first stop beyond x and counts the further tabs from there. With stops 50,
            // -120, 200, origin 0, x = 60, one tab and text 30 wide, stop 50 is already passed.
            // The text fits before 120, since 120 - 30 = 90 > 60, so x becomes 120.
            while (stops.size() - k > static_cast<std::size_t>(t)) {
                const int st = stops[k];
                if (x < origin + std::abs(st)) {
                    const int s2 = stops[k + t - 1];
                    if (s2 >= 0) {
                        x = origin + s2 + w;
                        chosen = true;
                        break;
                    }
                    // A right-aligned stop is used only if the text ending there would still begin
                    // after x; otherwise the search goes on.
                    if (origin - s2 - w > x) {
                        x = origin - s2;
                        chosen = true;
                        break;
                    }
                }
                ++k;
            }
            // Stops already passed are dropped, so the next piece does not search them again.
            stops.erase(stops.begin(), stops.begin() + static_cast<std::ptrdiff_t>(std::min(k, stops.size())));
            if (!chosen) {
                // Falls back to the repeating spacing. With origin 0, x = 50, one tab and text 10
                // wide, d = 40 starts the text at 80 and x becomes 90; d = -40 makes the text end
                // at 80.
                if (d > 0)
                    x = origin + w + d * (t + (x - origin) / d);
                else if (d < 0)
                    x = origin + ((w + x - origin) / d - t) * d;
            }
        }
        i = j;
    }
    s.selectFont(oldFont);
    return x - startX;
}

// Returns 0 for an empty rectangle and 1 after drawing.
int drawDisabled(Surface& s, const wstring& text, const ui::Rect& r, std::uint32_t align)
{
    if (r.width() <= 0 || r.height() <= 0)
        return 0;
    wstring shown;
    if (align & DT_NOPREFIX) {
        shown = text;
    } else {
        // An ampersand is dropped and the character after it kept, so "&&" shows one ampersand and
        // a trailing one vanishes.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'&' && i + 1 < text.size())
                ++i;
            else if (text[i] == L'&')
                continue;
            shown.push_back(text[i]);
        }
    }
    int x = r.left, y = r.top;
    if (align & 0xF) {
        ui::Size sz = s.measure(text);
        sz.cy = std::max(sz.cy, s.metrics().height);
        if (!(align & DT_NOPREFIX))
            sz.cx -= s.measure(L"&").cx * static_cast<int>(std::count(text.begin(), text.end(), L'&'));
        if (align & DT_CENTER)
            x = r.left + (r.width() - sz.cx) / 2;
        else if ((align & DT_RIGHT) && sz.cx + 1 <= r.width())
            x = r.right - sz.cx - 1;
        if (align & DT_VCENTER)
            y = r.top + (r.height() - sz.cy) / 2;
        else if ((align & DT_BOTTOM) && sz.cy + 1 <= r.height())
            y = r.top + (r.height() - sz.cy) - 1;
    }
    // Embossed: a light copy one pixel down and right, the shadow copy on top; each is a
    // picture of the rectangle's size at its place, so the text goes no further.
    const ColorRef old = s.setTextColor(GetSysColorValue(ColorButtonHighlight));
    const int mode = s.setBkMode(TRANSPARENT_MODE);
    const ui::Rect light = s.clipWithin({x + 1, y + 1, x + 1 + r.width(), y + 1 + r.height()});
    s.dc().setClip(&light);
    s.dc().textOut({x + 1, y + 1}, shown);
    s.setTextColor(GetSysColorValue(ColorButtonShadow));
    const ui::Rect shadow = s.clipWithin({x, y, x + r.width(), y + r.height()});
    s.dc().setClip(&shadow);
    s.dc().textOut({x, y}, shown);
    // Puts back the Surface's own clip after the two set directly on the device context.
    s.setClip(s.clip());
    s.setTextColor(old);
    s.setBkMode(mode);
    return 1;
}

} // namespace

// The first entries serve as text colours and the last ones as backgrounds counted from the end,
// so background 1 is entry 31, the light yellow (255, 255, 128).
const ColorTable& DefaultAttrColors()
{
    static const ColorTable t = {
        RGBRef(192, 192, 0), RGBRef(0, 0, 128),     RGBRef(0, 128, 0),     RGBRef(0, 128, 128),   RGBRef(128, 0, 0),
        RGBRef(128, 0, 128), RGBRef(128, 128, 0),   RGBRef(128, 128, 128), RGBRef(192, 192, 192), RGBRef(0, 0, 255),
        RGBRef(0, 255, 0),   RGBRef(0, 255, 255),   RGBRef(255, 0, 0),     RGBRef(255, 0, 255),   RGBRef(255, 255, 0),
        RGBRef(255, 128, 128), RGBRef(64, 64, 64),  RGBRef(0, 0, 64),      RGBRef(0, 64, 0),      RGBRef(0, 64, 64),
        RGBRef(64, 0, 0),    RGBRef(128, 0, 255),   RGBRef(64, 0, 192),    RGBRef(0, 0, 192),     RGBRef(0, 0, 0),
        RGBRef(222, 222, 222), RGBRef(200, 200, 255), RGBRef(192, 255, 192), RGBRef(155, 255, 255),
        RGBRef(255, 192, 255), RGBRef(255, 255, 255), RGBRef(255, 255, 128)};
    return t;
}

// Computes the shared line height and a vertical offset for each font, and returns the largest
// ascent. For ascents 12 and 8 with descents 4 and 2, the offsets are 0 and 4 from the top, or 0
// and -2 with DT_BOTTOM; both ways the baselines meet. The font in effect on entry is restored.
int GetAttrFontMetrics(Surface& s, std::uint32_t flags, Attrs attrs, Fonts fonts, AttrFontMetrics* out)
{
    const HFont old = s.font();
    int asc[4], hgt[4];
    bool measured[4] = {};
    int count = static_cast<int>((flags >> 24) & 7);
    auto measure = [&](int i) {
        // A font missing from the list is measured as the one selected on entry.
        s.selectFont(fontAt(fonts, i) ? fontAt(fonts, i) : old);
        const TextMetric tm = s.metrics();
        asc[i] = tm.ascent;
        hgt[i] = tm.height;
        measured[i] = true;
    };
    // A count in bits 24-26 measures that many fonts whether the text uses them or not, so lines
    // with different fonts get equal metrics. With 0 only the fonts found in the attributes are
    // measured.
    if (count) {
        count = std::min(count, 4);
        for (int i = 0; i < count; ++i)
            measure(i);
    } else {
        int top = -1;
        for (std::uint8_t a : attrs) {
            const int i = fontIndex(a);
            if (!measured[i])
                measure(i);
            top = std::max(top, i);
        }
        count = top + 1;
    }
    s.selectFont(old);
    int A = 0, H = 0, D = 0;
    for (int i = 0; i < 4; ++i)
        if (measured[i]) {
            A = std::max(A, asc[i]);
            H = std::max(H, hgt[i]);
            D = std::max(D, hgt[i] - asc[i]);
        }
    AttrFontMetrics m;
    for (int i = 0; i < 4; ++i) {
        // A font that was not measured gets the common ascent and descent, which makes its offset
        // 0 in either alignment.
        if (!measured[i]) {
            asc[i] = A;
            hgt[i] = A + D;
        }
        m.offset[i] = (flags & DT_BOTTOM) ? (hgt[i] - asc[i]) - D : A - asc[i];
    }
    m.maxHeight = H;
    if (out)
        *out = m;
    return A;
}

int DrawAttrTextW(Surface& s, std::wstring_view text, ui::Rect& rect, std::uint32_t flags, Attrs attrs,
                  const ColorTable* colors, Fonts fonts)
{
    return drawAttrText(s, W(text), rect, flags, attrs, colors, fonts);
}
// Code page 1250 has one byte per character, so each attribute still belongs to the same character
// after the conversion.
int DrawAttrTextA(Surface& s, std::string_view text, ui::Rect& rect, std::uint32_t flags, Attrs attrs,
                  const ColorTable* colors, Fonts fonts)
{
    return drawAttrText(s, os::fromCp1250(text), rect, flags, attrs, colors, fonts);
}
int AttrTextOutW(Surface& s, int x, int y, std::uint32_t flags, const ui::Rect* rect, std::wstring_view text,
                 Attrs attrs, const ColorTable* colors, Fonts fonts)
{
    return attrTextOut(s, x, y, flags, rect, W(text), attrs, colors, fonts, false);
}
int AttrTextOutA(Surface& s, int x, int y, std::uint32_t flags, const ui::Rect* rect, std::string_view text,
                 Attrs attrs, const ColorTable* colors, Fonts fonts)
{
    return attrTextOut(s, x, y, flags, rect, os::fromCp1250(text), attrs, colors, fonts, true);
}
bool GetAttrTextExtentExW(Surface& s, std::wstring_view text, int maxExtent, int* fit, int* partials, ui::Size* size,
                          Attrs attrs, Fonts fonts)
{
    return extentEx(s, W(text), maxExtent, fit, partials, size, attrs, fonts);
}
bool GetAttrTextExtentExA(Surface& s, std::string_view text, int maxExtent, int* fit, int* partials, ui::Size* size,
                          Attrs attrs, Fonts fonts)
{
    return extentEx(s, os::fromCp1250(text), maxExtent, fit, partials, size, attrs, fonts);
}
int GetAttrTabbedTextWidthW(Surface& s, int startX, std::wstring_view text, Attrs attrs, std::span<const int> tabs,
                            int origin, Fonts fonts)
{
    return tabbedWidth(s, startX, W(text), attrs, tabs, origin, fonts);
}
int GetAttrTabbedTextWidthA(Surface& s, int startX, std::string_view text, Attrs attrs, std::span<const int> tabs,
                            int origin, Fonts fonts)
{
    return tabbedWidth(s, startX, os::fromCp1250(text), attrs, tabs, origin, fonts);
}

// Changes the background only when the flags give bits to it and the attribute selects one;
// otherwise returns the current colour and leaves it alone.
ColorRef SetAttrBkColor(Surface& s, std::uint32_t flags, std::uint8_t attr, const ColorTable* colors)
{
    const int F = splitBits(flags);
    if (!(flags & (7u << 28)) || F == 5)
        return s.bkColor();
    const int n = (attr & 0x1F) >> F;
    return n ? s.setBkColor(tableEntry(colors, 32 - n)) : s.bkColor();
}

ColorRef SetAttrTextColor(Surface& s, std::uint32_t flags, std::uint8_t attr, const ColorTable* colors)
{
    // Bit 30 alone is enough to pass this test. It then leaves all five bits to the text colour, a
    // case in which SetAttrBkColor does nothing.
    if (!(flags & (7u << 28)))
        return s.textColor();
    const int idx = attr & ((1 << splitBits(flags)) - 1);
    return (idx || (flags & AT_DEFAULT_ENTRY0)) ? s.setTextColor(tableEntry(colors, idx)) : s.textColor();
}

int DrawDisabledTextW(Surface& s, std::wstring_view text, const ui::Rect& rect, std::uint32_t align)
{
    return drawDisabled(s, W(text), rect, align);
}
int DrawDisabledTextA(Surface& s, std::string_view text, const ui::Rect& rect, std::uint32_t align)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return 0;
    // An empty text reports success without drawing, but only once the rectangle has proved
    // non-empty.
    if (text.empty())
        return 1;
    return drawDisabled(s, os::fromCp1250(text), rect, align);
}

// Returns the width of the widest line, or width and height packed together with CT_HEIGHT_TOO.
// Word breaking is masked out of the format, so only line ends start a new line. The font in
// target is used only when no Surface is given.
int CalcTextSizeW(Surface* s, std::wstring_view text, std::uint32_t flags, CalcTarget target)
{
    // Without a device context: one over the screen (a small image with Qt's metrics).
    QImage screenImage(1, 1, QImage::Format_ARGB32);
    // Declared after the image so that the painter is destroyed before the image it draws on.
    QPainter screenPainter(&screenImage);
    ui::PainterDC screen(screenPainter);
    Surface screenSurface(screen);
    Surface& m = s ? *s : screenSurface;
    HFont old = nullptr;
    if (!s && target.font)
        old = m.selectFont(target.font);
    // Formatted drawing in size-calculation mode from an empty rectangle.
    const std::uint32_t format = flags & 0xFBE0u;
    // With a tab stop the high byte of the format is the tab length in characters, not flags.
    const bool tabStop = format & DT_TABSTOP;
    // With a tab stop the no-prefix bit is part of the tab length, so ampersands are then always
    // treated as prefixes.
    const bool prefixes = tabStop || !(format & DT_NOPREFIX);
    int tabChars = tabStop ? static_cast<int>((format >> 8) & 0xFF) : 8;
    if (tabChars == 0)
        tabChars = 8;
    // Zero means that tabs are not expanded and are measured like other characters. The lower
    // limit of 1 keeps the division in lineWidth valid.
    const int tabWidth = (format & DT_EXPANDTABS) ? tabChars * std::max(1, m.metrics().aveCharWidth) : 0;
    // A line as drawn: "&x" shows x (underlined), "&&" one ampersand; tabs go to the next
    // stop when they are expanded.
    auto lineWidth = [&](const wstring& line) {
        wstring shown;
        if (prefixes) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (line[i] == L'&') {
                    if (++i == line.size())
                        break;
                }
                shown.push_back(line[i]);
            }
        } else {
            shown = line;
        }
        if (!tabWidth)
            return m.measure(shown).cx;
        int x = 0;
        std::size_t at = 0;
        while (true) {
            const std::size_t tab = shown.find(L'\t', at);
            x += m.measure(shown.substr(at, tab == wstring::npos ? wstring::npos : tab - at)).cx;
            if (tab == wstring::npos)
                return x;
            // Always moves to a later stop: with stops every 40, both 40 and 50 go to 80.
            x = (x / tabWidth + 1) * tabWidth;
            at = tab + 1;
        }
    };
    int width = 0, height = 0;
    const wstring t(text);
    if (format & DT_SINGLELINE) {
        width = lineWidth(t);
        height = m.metrics().height;
    } else {
        // Lines end at CR LF, CR or LF.
        std::size_t at = 0;
        // A line end at the very end of the text adds one more empty line to the height, and an
        // empty text counts as one line.
        while (true) {
            const std::size_t end = t.find_first_of(L"\r\n", at);
            width = std::max(width, lineWidth(t.substr(at, end == wstring::npos ? wstring::npos : end - at)));
            height += m.metrics().height;
            if (end == wstring::npos)
                break;
            at = end + ((t[end] == L'\r' && end + 1 < t.size() && t[end + 1] == L'\n') ? 2 : 1);
        }
    }
    // The measured size is written to target only when the caller gave a Surface; CT_STORE takes
    // precedence over CT_PLACE. The values array needs two elements with CT_STORE, while the last
    // branch writes just the height.
    if (!s) {
        if (old)
            m.selectFont(old);
    } else if (flags & CT_STORE) {
        if (target.values) {
            target.values[0] = width;
            target.values[1] = height;
        }
    } else if ((flags & CT_PLACE) && target.rect) {
        ui::Rect& r = *target.rect;
        const int slackX = r.width() - width, slackY = r.height() - height;
        // The rectangle only ever shrinks to the text; where the text is larger, that direction
        // stays as it was. When centring, an odd slack of 5 takes 2 from the left and 3 from the
        // right.
        if (slackX > 0) {
            if (flags & DT_CENTER) {
                r.left += slackX / 2;
                r.right -= (slackX + 1) / 2;
            } else if (flags & DT_RIGHT) {
                r.left = r.right - width;
            } else {
                r.right = r.left + width;
            }
        }
        if (slackY > 0) {
            if (flags & DT_VCENTER) {
                r.top += slackY / 2;
                r.bottom -= (slackY + 1) / 2;
            } else if (flags & DT_BOTTOM) {
                r.top = r.bottom - height;
            } else {
                r.bottom = r.top + height;
            }
        }
    } else if (target.values) {
        target.values[0] = height;
    }
    // The height goes above bit 16: 50 wide and 16 high gives 0x100032. The two can be separated
    // again only while the width fits in 16 bits.
    return (flags & CT_HEIGHT_TOO) ? (width | (height << 16)) : width;
}

int CalcTextSizeA(Surface* s, std::string_view text, std::uint32_t flags, CalcTarget target)
{
    return CalcTextSizeW(s, os::fromCp1250(text), flags, target);
}

} // namespace w32u
