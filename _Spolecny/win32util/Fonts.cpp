/*
 * Turns font descriptions into shared font objects and hands them out as plain pointers. Requests
 * for bold, fixed-pitch and interface fonts build a description, often from a measured height, and
 * pass it to GetCachedFont, which finds or makes the object. Cache, interface fonts and system
 * settings live in one state object made at first use. Callers do not own the pointers; those into
 * the cache hold until ResetFontsForTests clears it. The order of calls matters, because
 * fixed-pitch interface fonts take their height from what style 0 has recorded.
 */
#include "_Spolecny/win32util/Fonts.h"

#include "os/Text.h"
#include "ui/Resources.h"

#include <QFontMetrics>
#include <QWidget>

#include <cstring>
#include <deque>
#include <memory>

namespace w32u {

namespace {

struct FontState {
    FontSystem system;
    // The objects are held by pointer, so an HFont stays valid while the deque grows.
    std::deque<std::unique_ptr<FontObject>> cache; // newest last; deleted newest first
    // Indexed by style: bit 0 is bold, bit 1 fixed pitch. The pointers are borrowed from the cache
    // or from stockFont, and null means not made yet.
    HFont iface[4] = {};
    int ifaceHeight[4] = {};
    // The height of style 0's description without its sign. It is 10 until that style is made, so
    // a fixed style asked for earlier is built with -10 and kept.
    int baseHeight = 10;
    bool versionKept = false;
    std::uint32_t version = 0;
    ~FontState()
    {
        // Popped by hand because the deque's own destructor does not promise this order.
        while (!cache.empty())
            cache.pop_back();
    }
};

FontState& state()
{
    static FontState s;
    static bool made = false;
    if (!made) {
        made = true;
        s.system.iconTitleFont.height = -12;
        s.system.iconTitleFont.weight = 400;
        SetFaceName(s.system.iconTitleFont, "Liberation Sans");
    }
    return s;
}

// Stops at 31 bytes, so a face that fills the array without a final zero is still read within
// bounds.
std::string faceOf(const LogFont& lf) { return std::string(lf.faceName, strnlen(lf.faceName, 31)); }

ui::Font toUiFont(const LogFont& lf)
{
    ui::Font f;
    // Face names are narrow text of code page 1250 ("Písmo"), as every narrow text here.
    f.face = os::fromCp1250(faceOf(lf));
    // The sign of the height is dropped, and 0 stands for 13 pixels. Width, escapement and
    // strikeout are not carried over to the ui font.
    f.pixelHeight = lf.height ? std::abs(lf.height) : 13;
    f.weight = lf.weight ? lf.weight : 400;
    f.italic = lf.italic;
    f.underline = lf.underline;
    return f;
}

// Heights, widths and weights are compared by their low 16 bits. Strikeout, escapement,
// orientation, precision and quality are not compared, so a request differing just in those gets
// the font made first.
bool sameKey(const LogFont& a, const LogFont& b)
{
    return faceOf(a) == faceOf(b) && static_cast<std::int16_t>(a.height) == static_cast<std::int16_t>(b.height)
        && static_cast<std::int16_t>(a.width) == static_cast<std::int16_t>(b.width)
        && static_cast<std::int16_t>(a.weight) == static_cast<std::int16_t>(b.weight) && a.italic == b.italic
        && a.underline == b.underline && a.charSet == b.charSet && a.pitchAndFamily == b.pitchAndFamily;
}

// A stock font: belongs to the system, not to the cache.
HFont stockFont(bool fixed)
{
    // Two static objects are refilled on each call, so a pointer handed out earlier shows a later
    // change of the system's stock faces.
    static FontObject fixedFont, variableFont;
    FontObject& f = fixed ? fixedFont : variableFont;
    SetFaceName(f.desc, fixed ? state().system.stockFixedFace : state().system.stockVariableFace);
    f.desc.height = 13;
    f.desc.weight = 400;
    f.font = toUiFont(f.desc);
    f.stock = true;
    return &f;
}

} // namespace

void SetFaceName(LogFont& lf, const std::string& face)
{
    // Clearing first and copying at most 31 bytes keeps a final zero; longer names are cut.
    std::memset(lf.faceName, 0, sizeof lf.faceName);
    std::memcpy(lf.faceName, face.data(), std::min<std::size_t>(face.size(), 31));
}

FontSystem& fontSystem() { return state().system; }

void ResetFontsForTests(const FontSystem& system)
{
    FontState& s = state();
    // Ends the life of the cached fonts, so the interface pointers must be cleared with it or
    // GetInterfaceFont would return dead ones.
    s.cache.clear();
    for (int i = 0; i < 4; ++i) {
        s.iface[i] = nullptr;
        s.ifaceHeight[i] = 0;
    }
    s.baseHeight = 10;
    s.versionKept = false;
    s.system = system;
}

TextMetric MeasureFont(const ui::Font& font)
{
    // A replacement function takes precedence, so tests can measure without Qt's fonts.
    if (state().system.metrics)
        return state().system.metrics(font);
    const QFontMetrics fm(ui::toQFont(font));
    return {fm.height(), fm.ascent(), fm.averageCharWidth()};
}

std::size_t CachedFontCount() { return state().cache.size(); }

HFont GetCachedFont(const LogFont& lf)
{
    FontState& s = state();
    // A linear search, oldest first. A refusal by canCreate is not remembered, so the next request
    // asks again.
    for (const auto& f : s.cache)
        if (sameKey(f->desc, lf))
            return f.get();
    if (s.system.canCreate && !s.system.canCreate(lf))
        return nullptr;
    auto f = std::make_unique<FontObject>();
    f->desc = lf;
    f->font = toUiFont(lf);
    s.cache.push_back(std::move(f));
    return s.cache.back().get();
}

HFont GetCachedFontWideFace(LogFontW& lf)
{
    char16_t saved[32];
    std::memcpy(saved, lf.faceName, sizeof saved);
    LogFont n;
    n.height = lf.height, n.width = lf.width, n.escapement = lf.escapement, n.orientation = lf.orientation;
    n.weight = lf.weight, n.italic = lf.italic, n.underline = lf.underline, n.strikeOut = lf.strikeOut;
    n.charSet = lf.charSet, n.outPrecision = lf.outPrecision, n.clipPrecision = lf.clipPrecision;
    n.quality = lf.quality, n.pitchAndFamily = lf.pitchAndFamily;
    // Narrowed through code page 1250, the way the face is widened again: its low byte
    // would turn "š" into "a" and "Č" into a control character.
    for (int i = 0; i < 31 && lf.faceName[i]; ++i) {
        const auto c = static_cast<wchar_t>(lf.faceName[i]);
        // Characters without a form in the code page become '?', so names that differ just in such
        // characters share one font. The loop ends at 31, leaving the zero that LogFont starts
        // with.
        n.faceName[i] = os::hasCp1250Form(c) ? os::toCp1250(std::wstring_view(&c, 1)).front() : '?';
    }
    HFont f = GetCachedFont(n);
    std::memcpy(lf.faceName, saved, sizeof saved);
    return f;
}

HFont GetBoldFont(HFont font)
{
    if (!font)
        return nullptr;
    const TextMetric tm = MeasureFont(font->font);
    LogFont lf;
    // The measured cell height goes in as a negative height: a cell of 16 gives -16. The width
    // takes part in the cache key, though toUiFont does not use it.
    lf.height = -tm.height;
    lf.width = tm.aveCharWidth;
    lf.escapement = 1;
    lf.weight = 700;
    lf.italic = font->desc.italic;
    lf.underline = font->desc.underline;
    lf.strikeOut = font->desc.strikeOut;
    lf.charSet = font->desc.charSet;
    lf.outPrecision = 5;
    lf.pitchAndFamily = font->desc.pitchAndFamily;
    std::memcpy(lf.faceName, font->desc.faceName, sizeof lf.faceName);
    return GetCachedFont(lf);
}

HFont GetFixedFont(HFont font)
{
    if (!font)
        return nullptr;
    std::string face = state().system.stockFixedFace;
    // Unlike GetInterfaceFont, which measures first, this swaps the face without comparing
    // heights.
    if (face == "Courier")
        face = "Courier New";
    LogFont lf;
    lf.height = -MeasureFont(font->font).height;
    lf.weight = 400;
    lf.charSet = font->desc.charSet;
    SetFaceName(lf, face);
    return GetCachedFont(lf);
}

std::uint32_t GetWindowsVersion()
{
    FontState& s = state();
    // The version is read once and kept; a later change in fontSystem() has no effect until a
    // reset.
    if (!s.versionKept) {
        s.version = s.system.version;
        s.versionKept = true;
    }
    return s.version;
}

// Each style is worked out once and then returned from iface. Styles run from 0 to 3, others give
// null.
HFont GetInterfaceFont(int style)
{
    if (style < 0 || style > 3)
        return nullptr;
    FontState& s = state();
    if (s.iface[style])
        return s.iface[style];
    const bool bold = style & 1, fixed = style & 2;
    HFont font = nullptr;
    LogFont lf;
    // The major version sits above bit 16, so this means 6.0 (0x60000) and up. Lower versions skip
    // to the stock fonts.
    if (GetWindowsVersion() > 0x5FFFF) {
        lf = s.system.iconTitleFont;
        lf.weight = bold ? 700 : 400;
        if (!fixed) {
            font = GetCachedFont(lf);
        } else {
            // The recursion goes one level deep, since style 0 is not fixed and does not come
            // here.
            if (s.baseHeight == 0)
                GetInterfaceFont(0);
            lf.height = s.baseHeight ? -s.baseHeight : -15;
            SetFaceName(lf, s.system.stockFixedFace);
            if (s.system.stockFixedFace != "Courier") {
                font = GetCachedFont(lf);
            } else {
                font = GetCachedFont(lf);
                // Compared with style 0's recorded cell height (0 while style 0 is not made).
                if (font && (MeasureFont(font->font).height & 0xFF) != s.ifaceHeight[0]) {
                    LogFont alt = lf;
                    SetFaceName(alt, "Courier New");
                    if (HFont other = GetCachedFont(alt))
                        font = other;
                }
            }
        }
    }
    // Reached for lower versions and when the cache refused the font. A bold one goes through the
    // cache again and may still end as null.
    if (!font) {
        font = stockFont(fixed);
        if (bold)
            font = GetBoldFont(font);
        // The description must follow the font in use, because baseHeight is taken from it below:
        // a stock font gives 13.
        lf = font ? font->desc : LogFont{};
        if (!font) {
            lf.height = 13;
            lf.width = 10;
        }
    }
    if (font)
        s.ifaceHeight[style] = MeasureFont(font->font).height & 0xFF;
    if (style == 0)
        s.baseHeight = std::abs(lf.height);
    // A null stored here reads as not made, so the next call tries again.
    s.iface[style] = font;
    return font;
}

int GetInterfaceFontHeight(int* out)
{
    // Style 0 must exist before its height can be read. The value is the low byte of the cell
    // height, and out may be null.
    if (!state().iface[0])
        GetInterfaceFont(0);
    const int h = state().ifaceHeight[0];
    if (out)
        *out = h;
    return h;
}

int GetWindowFontHeight(QWidget* window)
{
    if (!window)
        return 0;
    // Measures the widget's own font through Qt, past the cache and the replaceable metrics.
    return QFontMetrics(window->font()).height();
}

} // namespace w32u
