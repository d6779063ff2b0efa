// Parts of standard controls drawn themed (through the application's QStyle, when the
// surface has a painter) or classically (through the device context): push buttons, check
// boxes, radio buttons, menu items, glyphs, drop-down buttons, the 3D frame; check sizes,
// sampled menu colours and the system version.
#pragma once

#include "_Spolecny/win32util/Surface.h"

#include <cstdint>
#include <span>
#include <string>

class QImage;

namespace w32u {

constexpr std::uint32_t TD_NARROW = 0x100, TD_BACKGROUND = 0x200, TD_CLASSIC = 0x400, TD_XYINSET = 0x800,
                        TD_STOCKFONT = 0x1000, TD_IFACEFONT = 0x2000, TD_MENU_CENTRE = 0x4000, TD_MENU_RIGHT = 0x8000;
constexpr std::uint32_t TextGap(int gap) { return static_cast<std::uint32_t>(gap & 0xFF) << 16; }
enum ThemeClass { TC_BUTTON = 0, TC_COMBOBOX = 1, TC_TREEVIEW = 2, TC_MENU = 3, TC_TOOLBAR = 4, TC_EDIT = 5 };

void InitThemes();
// Tests: switch the themes off (as on a system without visual styles) or on.
void SetThemesAvailableForTests(bool available);
bool ThemesAvailable();
bool GetThemeNameA(char* buffer, int size);
bool GetThemeNameW(wchar_t* buffer, int size);

void Draw3DFrame(Surface& s, int x, int y, int width, int height, std::uint32_t frameFlags);
// The texts of these parts are wide (wchar_t) zero-terminated texts, or narrow ones (code
// page 1250 bytes) when the flags carry TD_NARROW; none draws no text. A themed push button
// takes at most 64 characters of a narrow text.
void DrawPushButton(Surface& s, const void* text, const ui::Rect& rect, std::uint32_t flags, std::int32_t inset);
void DrawMenuItem(Surface& s, const void* text, const ui::Rect& rect, std::uint32_t flags, const QImage* image, int imageIndex);
int DrawThemePart(Surface& s, int themeClass, const ui::Rect& rect, std::uint32_t flags, std::int32_t inset);
int DrawCheckBox(Surface& s, const void* text, const ui::Rect& rect, std::uint32_t flags, std::int32_t inset);
int DrawRadioButton(Surface& s, const void* text, const ui::Rect& rect, std::uint32_t flags, std::int32_t inset);
void DrawGlyph(Surface& s, const ui::Rect& rect, std::uint32_t glyphFlags);
void DrawDropButton(Surface& s, const ui::Rect& rect, std::uint32_t flags, std::int32_t inset);
bool GetCheckSize(int kind, ui::Size* size);
ColorRef GetMenuColor(int sysColorIndex);
std::uint32_t GetKernelVersion();
// The product version word (major << 16 | minor) of a version resource; 0 when it is none.
std::uint32_t VersionFromResource(std::span<const std::uint8_t> resource);

} // namespace w32u
