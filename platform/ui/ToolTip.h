// A tool-tip object of a dialog: it exists before its window does; create() makes it
// live for a dialog, addTool() binds it to a control and activate() shows the tip when
// the mouse rests on that control. Texts wider than the maximum width wrap.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui {

class ToolTip {
public:
    ToolTip() = default;
    ~ToolTip();
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    bool create(QWidget* owner);
    bool isCreated() const { return !owner_.isNull(); }
    void setMaxWidth(int pixels) { maxWidth_ = pixels; }
    // The tip shows also while its window is not the active one (the window's tips all do).
    void setAlwaysTip(bool on)
    {
        always_ = on;
        apply();
    }
    bool isAlwaysTip() const { return always_; }
    int maxWidth() const { return maxWidth_; }
    void addTool(QWidget* tool, const QString& text);
    void activate(bool on);
    bool isActive() const { return active_; }
    QWidget* tool() const { return tool_; }
    // The text as shown (wrapped at the maximum width).
    QString shownText() const;

private:
    void apply();
    QPointer<QWidget> owner_;
    QPointer<QWidget> tool_;
    QString text_;
    int maxWidth_ = 0;
    bool active_ = false;
    bool always_ = false;
};

// Word-wraps a text for a tool tip so that no line is wider than `width` pixels.
QString wrapForToolTip(const QString& text, int width);

} // namespace ui
