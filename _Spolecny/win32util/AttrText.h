// Text with an attribute byte per character: bits 6-7 a font index into the caller's font
// array, bit 5 underline, bits 0-4 the colours (text colour index in the low F bits, the
// background index n, taking entry 32 - n, above them; F = 5 - ((flags >> 28) & 3)).
// Narrow forms (A) take code-page 1250 text; wide forms (W) take system text.
#pragma once

#include "_Spolecny/win32util/Surface.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace w32u {

// Drawing format bits (low bits of the flags word).
enum DrawFormat : std::uint32_t {
    DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8, DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200,
    DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000,
    DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000,
};
enum TextOutOptions : std::uint32_t { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
// Library bits of the flags word.
constexpr std::uint32_t AT_FONTCOUNT_SHIFT = 24, AT_UNDERLINE_15 = 1u << 27, AT_SPLIT_SHIFT = 28,
                        AT_RELATIVE = 1u << 30, AT_DEFAULT_ENTRY0 = 1u << 31;
constexpr std::uint32_t AttrSplit(int s) { return static_cast<std::uint32_t>(s & 3) << 28; }
constexpr std::uint32_t AttrFontCount(int n) { return static_cast<std::uint32_t>(n & 7) << 24; }

using ColorTable = std::array<ColorRef, 32>;
const ColorTable& DefaultAttrColors();
using Fonts = std::span<const HFont>;
using Attrs = std::span<const std::uint8_t>;

struct AttrFontMetrics {
    int offset[4] = {};
    int maxHeight = 0;
};

int GetAttrFontMetrics(Surface& s, std::uint32_t flags, Attrs attrs, Fonts fonts, AttrFontMetrics* out);

int DrawAttrTextW(Surface& s, std::wstring_view text, ui::Rect& rect, std::uint32_t flags, Attrs attrs,
                  const ColorTable* colors, Fonts fonts);
int DrawAttrTextA(Surface& s, std::string_view text, ui::Rect& rect, std::uint32_t flags, Attrs attrs,
                  const ColorTable* colors, Fonts fonts);
int AttrTextOutW(Surface& s, int x, int y, std::uint32_t flags, const ui::Rect* rect, std::wstring_view text,
                 Attrs attrs, const ColorTable* colors, Fonts fonts);
int AttrTextOutA(Surface& s, int x, int y, std::uint32_t flags, const ui::Rect* rect, std::string_view text,
                 Attrs attrs, const ColorTable* colors, Fonts fonts);
bool GetAttrTextExtentExW(Surface& s, std::wstring_view text, int maxExtent, int* fit, int* partials, ui::Size* size,
                          Attrs attrs, Fonts fonts);
bool GetAttrTextExtentExA(Surface& s, std::string_view text, int maxExtent, int* fit, int* partials, ui::Size* size,
                          Attrs attrs, Fonts fonts);
int GetAttrTabbedTextWidthW(Surface& s, int startX, std::wstring_view text, Attrs attrs, std::span<const int> tabs,
                            int origin, Fonts fonts);
int GetAttrTabbedTextWidthA(Surface& s, int startX, std::string_view text, Attrs attrs, std::span<const int> tabs,
                            int origin, Fonts fonts);
ColorRef SetAttrBkColor(Surface& s, std::uint32_t flags, std::uint8_t attr, const ColorTable* colors);
ColorRef SetAttrTextColor(Surface& s, std::uint32_t flags, std::uint8_t attr, const ColorTable* colors);
int DrawDisabledTextW(Surface& s, std::wstring_view text, const ui::Rect& rect, std::uint32_t align);
int DrawDisabledTextA(Surface& s, std::string_view text, const ui::Rect& rect, std::uint32_t align);

// The fifth argument of the size calculation: a rectangle, two integers, or (without a
// surface) a font to measure with.
struct CalcTarget {
    ui::Rect* rect = nullptr;
    int* values = nullptr;
    HFont font = nullptr;
};
constexpr std::uint32_t CT_HEIGHT_TOO = 1u << 31, CT_STORE = 1u << 30, CT_PLACE = 1u << 29;
int CalcTextSizeW(Surface* s, std::wstring_view text, std::uint32_t flags, CalcTarget target);
int CalcTextSizeA(Surface* s, std::string_view text, std::uint32_t flags, CalcTarget target);

} // namespace w32u
