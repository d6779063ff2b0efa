/*
 * Keeps one tip's text and state and writes the result into the bound widget's own Qt tool tip.
 * Binding, activating and the always flag all end in apply(), which sets or clears that text. A
 * new maximum width counts from the next such call.
 */
#include "ui/ToolTip.h"

#include "ui/QtText.h"

#include <QFontMetrics>
#include <QStringList>
#include <QToolTip>

namespace ui {

ToolTip::~ToolTip()
{
    if (tool_ && active_)
        tool_->setToolTip(QString());
}

bool ToolTip::create(QWidget* owner)
{
    owner_ = owner;
    return owner != nullptr;
}

void ToolTip::addTool(QWidget* tool, const QString& text)
{
    tool_ = tool;
    text_ = text;
    apply();
}

void ToolTip::activate(bool on)
{
    active_ = on;
    apply();
}

QString ToolTip::shownText() const { return maxWidth_ > 0 ? wrapForToolTip(text_, maxWidth_) : text_; }

void ToolTip::apply()
{
    if (!tool_)
        return;
    // The owner is held by a QPointer, so after its destruction the next apply() clears the tip.
    const bool shown = active_ && isCreated();
    tool_->setToolTip(shown ? plainForAutoText(shownText()) : QString());
    // Qt shows the tips of a window that is not active only when the window asks for it.
    if (shown && always_)
        tool_->window()->setAttribute(Qt::WA_AlwaysShowToolTips, true);
}

QString wrapForToolTip(const QString& text, int width)
{
    const QFontMetrics fm(QToolTip::font());
    QStringList out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // At width 50, a 30 pixel line is closed if the next word would bring it to 65. An
            // empty line takes any word, so one wider than the limit stands uncut.
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
                out << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace ui
