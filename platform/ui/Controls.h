// Small controls of the host and the framework: a split button and the host's colour
// combo with the CAD colour indices.
#pragma once

#include "ui/DC.h"

#include <QComboBox>
#include <QToolButton>

#include <functional>
#include <vector>

namespace ui {

// A push button with a drop-down menu. A click on the button repeats the command last
// chosen from the menu (the first one at the start).
class SplitButton : public QToolButton {
    Q_OBJECT
public:
    explicit SplitButton(QWidget* parent = nullptr);
    void addCommand(int commandId, const QString& text);
    int lastCommand() const { return last_; }
    void setLastCommand(int commandId);

signals:
    void command(int commandId);

private:
    void run(int commandId);
    std::vector<std::pair<int, QString>> commands_;
    int last_ = 0;
};

// Colour indices of the CAD program: 1..255, with 0 ByBlock and 256 ByLayer.
constexpr int ColorByBlock = 0;
constexpr int ColorByLayer = 256;
// The standard RGB value of a colour index 1..255 (black for anything else).
Color aciColor(int index);

// ByBlock, ByLayer, the seven named colours, the recent colours and "Jiná barva...",
// which asks the prompter for an index. Emits colourChosen when the user picks one.
class ColourCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ColourCombo(QWidget* parent = nullptr);
    // Selects the index (adding it to the recent colours when it is not listed).
    void setColourIndex(int index);
    int colourIndex() const;
    const std::vector<int>& recentColours() const { return recent_; }
    static constexpr int MaxRecent = 8;

signals:
    void colourChosen(int index);

private:
    void rebuild(int select);
    void onActivated(int row);
    std::vector<int> recent_;
    int current_ = ColorByLayer;
};

} // namespace ui
