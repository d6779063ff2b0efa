// Extents of a single-line text as a text style draws it, measured with FreeType.
//
// The fonts a drawing names are stood in for by metric-compatible free fonts
// (Liberation for Arial, Arial Narrow, Times New Roman and Courier New; DejaVu for
// Verdana and the DejaVu families), so that label layout is the same on every machine.
// Anything unknown, shape fonts (.shx) included, is measured in Liberation Sans.
//
// CAD text height is the height of the capital letters: a text of height h has its
// "H" exactly h tall, whatever the font's em size. Width factor scales x; the
// obliquing angle slants glyphs to the right (x += y * tan(angle)) without moving
// the pen. Characters are measured as they are: control sequences such as "%%d"
// are the caller's to interpret. No kerning is applied.
//
// Thread-safe: one lock guards the loaded faces.
#pragma once

#include "cad/Geometry.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace cad {

// What a text style says about its font.
struct TextFont {
    std::wstring fontFile; // "ArialN.ttf", "arial.ttf", a full path, "txt.shx"; may be empty
    std::wstring typeface; // "Arial Narrow"; empty when the style names only a file
    bool bold = false;
    bool italic = false;

    TextFont() = default;
    explicit TextFont(std::wstring file, std::wstring face = {}, bool isBold = false, bool isItalic = false)
        : fontFile(std::move(file)), typeface(std::move(face)), bold(isBold), italic(isItalic) {}
};

struct TextExtents {
    // Box of the drawn outlines in drawing units, relative to the start of the
    // baseline; empty for a text without visible characters.
    Extents2d ink;
    // Where the pen stands after the last character (spaces included).
    double advance = 0.0;

    // Width of what is drawn, leading and trailing spaces ignored.
    double inkWidth() const { return ink.width(); }
    // Width from the start of the baseline to the farther of the pen's end and the
    // ink's right edge: the room the text takes when spaces count.
    double fullWidth() const;
};

// Vertical measures of a font at a text height, in drawing units above the baseline.
struct FontMetrics {
    double capHeight = 0.0; // the text height itself
    double ascent = 0.0;    // top of the font's tallest design (accents included)
    double descent = 0.0;   // bottom of descenders, negative
};

// No usable font file at all (the font packages are missing).
class FontNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextMetrics {
public:
    // Fonts are looked up under fontFolder (its "liberation", "liberation2" and
    // "dejavu" sub-folders).
    explicit TextMetrics(std::filesystem::path fontFolder = defaultFontFolder());
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    // One instance over the default folder, loaded faces kept for the process.
    static TextMetrics& shared();
    // $VX_FONT_DIR when set, else /usr/share/fonts/truetype.
    static std::filesystem::path defaultFontFolder();

    // The font file that stands in for the style's font. The typeface decides when
    // it is known, then the font file's name; bold and italic come from the flags
    // or from the file's name ("arialbd.ttf"). An absolute path to an existing
    // TrueType or OpenType file is used as it is. Unknown names give Liberation Sans.
    // Throws FontNotFound when not even that exists.
    std::filesystem::path fontFileFor(const TextFont& font) const;

    // Extents of the text at the given height (> 0) and width factor (> 0), with
    // the obliquing angle in radians (|angle| < 85 degrees). Throws
    // std::invalid_argument for values out of these ranges, FontNotFound when no
    // font loads. Characters the font lacks are measured in DejaVu Sans.
    TextExtents measure(std::wstring_view text, const TextFont& font, double height, double widthFactor = 1.0,
                        double obliqueAngle = 0.0);

    // Ascent and descent of the stand-in font at the given height (> 0).
    FontMetrics fontMetrics(const TextFont& font, double height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace cad
