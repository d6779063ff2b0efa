// Internal: texts as the database measures them, and their glyph outlines from the same
// font files, scaled so that capital letters are the text height tall.
#pragma once

#include "cad/TextMetrics.h"

#include <QColor>
#include <QPainterPath>
#include <QTransform>

class QPainter;

#include <string>
#include <vector>

namespace render::detail {

// The room a single line takes in text space (baseline start at 0): from the left of the
// ink or pen start to the farther of the pen end and ink, and from the font's descent to
// the cap height.
struct TextBox {
    double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
};
TextBox measureText(const std::wstring& text, const cad::TextFont& font, double height, double widthFactor,
                    double oblique);

// "%%d", "%%c", "%%p" and "%%%" as the characters they stand for; "%%u", "%%o" dropped.
std::wstring expandTextCodes(const std::wstring& text);

// Lines of a multi-line text: line breaks kept, and words wrapped at the width when it is > 0.
std::vector<std::wstring> wrapLines(const std::wstring& text, const cad::TextFont& font, double height,
                                    double widthFactor, double oblique, double width);

// Outline of a line of text in text space (baseline start at 0, y up, drawing units of
// the text), glyphs placed at the advances the database measures with.
QPainterPath textOutline(const std::wstring& text, const cad::TextFont& font, double height, double widthFactor,
                         double oblique);

// Fills a line of text (text space as textOutline's, mapped to the device by `toDevice`) in
// the colour through the painter, whose own transform is the identity: glyph by glyph, each
// copied from a picture of it made once per glyph, size, turn, colour and quarter of a
// pixel of its place. A drawing repeats a few glyphs everywhere, and filling their outlines
// anew costs many times more than copying them. False, with nothing drawn, when no font is
// at hand; the caller then fills the outline.
bool fillTextGlyphs(QPainter& painter, const std::wstring& text, const cad::TextFont& font, double height,
                    double widthFactor, double oblique, const QTransform& toDevice, const QColor& colour);

} // namespace render::detail
