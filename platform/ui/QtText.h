#pragma once

#include <QString>
#include <QTextDocument>

#include <cstddef>
#include <string>

namespace ui {

// System text as Qt's text.
inline QString toQString(const std::wstring& s) { return QString::fromStdWString(s); }

// The system's texts are plain. Where Qt guesses the format (tooltips), a text it would take
// for markup ("<NAME> ...") goes as the markup that shows it as it stands.
inline QString plainForAutoText(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

// Qt counts positions in UTF-16 units, the system's wide text in characters: a character
// beyond the Basic Multilingual Plane is two units in Qt and one character in a wide string.

// The index in the wide form of the text (QString::toStdWString) of a Qt position.
inline std::size_t wideIndex(const QString& text, qsizetype position)
{
    std::size_t index = 0;
    for (qsizetype i = 0; i < position && i < text.size(); ++i, ++index)
        if (text[i].isHighSurrogate() && i + 1 < position && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return index;
}

// The Qt position of an index in the wide form of the text; the end beyond the last character.
inline qsizetype qtPosition(const QString& text, std::size_t index)
{
    qsizetype i = 0;
    for (std::size_t n = 0; n < index && i < text.size(); ++n, ++i)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return i;
}

// The number of characters of the text's wide form.
inline std::size_t wideLength(const QString& text) { return wideIndex(text, text.size()); }

} // namespace ui
