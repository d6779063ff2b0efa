// Shared pieces of the interface utility library: the thread's last-error value, colour
// values (red in the low byte, flags in the top byte) and the fixed system colours.
// Failures are results with a code in the last-error value, never exceptions.
#pragma once

#include "ui/DC.h"

#include <cstdint>

namespace w32u {

using ColorRef = std::uint32_t;

enum ErrorCode : std::uint32_t {
    ErrSuccess = 0,
    ErrFileNotFound = 2,
    ErrAccessDenied = 5,
    ErrBadFormat = 11,
    ErrInvalidData = 13,
    ErrNotSupported = 50,
    ErrInvalidParameter = 87,
    ErrBufferOverflow = 111,
    ErrNotImplemented = 120,
    ErrNotFound = 4312,
};

std::uint32_t GetLastErrorValue();
void SetLastErrorValue(std::uint32_t code);

constexpr ColorRef RGBRef(int r, int g, int b)
{
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return c & 0xFF; }
constexpr int GreenOf(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(ColorRef c) { return (c >> 16) & 0xFF; }
inline ui::Color toColor(ColorRef c) { return ui::rgb(RedOf(c), GreenOf(c), BlueOf(c)); }
inline ColorRef fromColor(ui::Color c) { return RGBRef(c.r, c.g, c.b); }
// Colour value <-> pixel byte order (blue low, then green, red, alpha/reserved); the top
// byte is kept.
constexpr std::uint32_t swapRB(std::uint32_t c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00FF00u) | ((c >> 16) & 0xFF);
}

// System colour indices the library asks for; the values are fixed, so drawing is the same
// on every machine.
enum SysColorIndex {
    ColorMenu = 4, ColorWindow = 5, ColorMenuText = 7, ColorHighlight = 13, ColorHighlightText = 14,
    ColorButtonFace = 15, ColorButtonShadow = 16, ColorGrayText = 17, ColorButtonText = 18,
    ColorButtonHighlight = 20, ColorLight3D = 22, ColorMenuBar = 30,
};
ColorRef GetSysColorValue(int index);

} // namespace w32u
