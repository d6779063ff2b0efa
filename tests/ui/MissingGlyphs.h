// The characters of a text that a font has no glyph for, for the screenshot tests that
// check every Czech text of a window renders.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace vxtest {

inline QString missingGlyphs(const QFont& font, const QString& text)
{
    const QFontMetrics fm(font);
    QString missing;
    for (QChar c : text)
        if (!c.isSpace() && !fm.inFont(c))
            missing += c;
    return missing;
}

} // namespace vxtest
