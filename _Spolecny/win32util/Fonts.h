// The font cache (one description gives one font for the life of the process), bold and
// fixed-pitch companions, the four interface fonts and the version query.
#pragma once

#include "_Spolecny/win32util/Win32Util.h"

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace w32u {

// A font description; the face is narrow (one byte a character) or wide.
struct LogFont {
    std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0, outPrecision = 0, clipPrecision = 0,
                 quality = 0, pitchAndFamily = 0;
    char faceName[32] = {};
};
struct LogFontW {
    std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0, outPrecision = 0, clipPrecision = 0,
                 quality = 0, pitchAndFamily = 0;
    char16_t faceName[32] = {};
};
void SetFaceName(LogFont& lf, const std::string& face);

// A font made by the cache: the device-context font and the description it came from.
struct FontObject {
    ui::Font font;
    LogFont desc;
    bool stock = false;
};
using HFont = const FontObject*;

// Cell height, ascent and average character width of a font.
struct TextMetric {
    int height = 0, ascent = 0, aveCharWidth = 0;
};

// What the library takes from the system; tests replace it to reach the other branches.
struct FontSystem {
    std::uint32_t version = 0x000A0000;   // major << 16 | minor
    LogFont iconTitleFont;                 // the system's icon-title font
    std::string stockFixedFace = "Liberation Mono";
    std::string stockVariableFace = "Liberation Sans";
    std::function<bool(const LogFont&)> canCreate; // empty: every font can be made
    std::function<TextMetric(const ui::Font&)> metrics; // empty: Qt's font metrics
};
FontSystem& fontSystem();
// Clears the cache, the interface fonts and the kept version, and sets the system (tests).
void ResetFontsForTests(const FontSystem& system);

TextMetric MeasureFont(const ui::Font& font);
std::size_t CachedFontCount();

HFont GetCachedFont(const LogFont& lf);
HFont GetCachedFontWideFace(LogFontW& lf);
HFont GetBoldFont(HFont font);
HFont GetFixedFont(HFont font);
HFont GetInterfaceFont(int style);
int GetInterfaceFontHeight(int* out = nullptr);
int GetWindowFontHeight(QWidget* window);
std::uint32_t GetWindowsVersion();

} // namespace w32u
