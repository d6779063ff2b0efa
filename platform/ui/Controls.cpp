/*
 * Implements a button that repeats its last menu command, the conversion of CAD colour indices to
 * RGB, and a combo box for picking such an index. In the button, clicks and menu actions both end
 * in run(), which remembers the command before it emits it. The combo box is refilled from scratch
 * on each change: setColourIndex() updates the recent colours and rebuild() makes the rows from
 * them. A user's choice goes through onActivated(), which may ask the prompter first.
 */
#include "ui/Controls.h"

#include "ui/Prompter.h"
#include "ui/Window.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace ui {

// ---- SplitButton ----

SplitButton::SplitButton(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::MenuButtonPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMenu(new QMenu(this));
    connect(this, &QToolButton::clicked, this, [this]() {
        if (last_)
            run(last_);
    });
}

void SplitButton::addCommand(int commandId, const QString& text)
{
    commands_.emplace_back(commandId, text);
    QAction* a = menu()->addAction(text);
    connect(a, &QAction::triggered, this, [this, commandId]() { run(commandId); });
    // The first command added becomes the button's own. Id 0 stands for "none yet", so a command
    // with id 0 would not be run by a click on the button.
    if (!last_)
        setLastCommand(commandId);
}

void SplitButton::setLastCommand(int commandId)
{
    // An id that was never added leaves the button as it was.
    for (const auto& [id, text] : commands_)
        if (id == commandId) {
            last_ = id;
            setText(text);
        }
}

void SplitButton::run(int commandId)
{
    setLastCommand(commandId);
    emit command(commandId);
}

// ---- colours ----

Color aciColor(int index)
{
    // Entry 0 only fills the place, so that the index can be used directly; index 0 itself ends in
    // the black fallback below.
    static const Color named[10] = {rgb(0, 0, 0), rgb(255, 0, 0), rgb(255, 255, 0), rgb(0, 255, 0), rgb(0, 255, 255),
                                    rgb(0, 0, 255), rgb(255, 0, 255), rgb(255, 255, 255), rgb(128, 128, 128),
                                    rgb(192, 192, 192)};
    static const int grey[6] = {51, 80, 105, 130, 190, 255};
    if (index >= 1 && index <= 9)
        return named[index];
    if (index >= 250 && index <= 255)
        return rgb(grey[index - 250], grey[index - 250], grey[index - 250]);
    if (index < 10 || index > 249)
        return rgb(0, 0, 0);
    // 24 hues in 15 degree steps, ten shades each: five values, full and half saturation.
    static const double value[5] = {255, 204, 153, 127, 76};
    // Index 30 gives hue 2 and shade 0, that is h = 0.5 and v = 255. The components are then 1,
    // 0.5 and 0, which makes (255, 127, 0). Index 31 is its half saturated shade, (255, 191, 127).
    const int hue = (index - 10) / 10, shade = (index - 10) % 10;
    const double v = value[shade / 2];
    const bool half = shade % 2;
    const double h = hue * 15.0 / 60.0; // sextant position
    auto full = [&](double n) { // component of a fully saturated colour, 0..1
        const double k = std::fmod(n + h, 6.0);
        return 1.0 - std::max(0.0, std::min({k, 4.0 - k, 1.0}));
    };
    auto comp = [&](double n) {
        const double f = full(n);
        // Half saturation lifts each component halfway to 1, so the strongest one keeps the value
        // v. The cast cuts the fraction off: 127.5 becomes 127.
        return static_cast<int>(v * (half ? 0.5 + 0.5 * f : f));
    };
    return rgb(comp(5), comp(3), comp(1));
}

// ---- ColourCombo ----

namespace {
// Stored as item data beside the colour indices; it lies outside 0..256 and so cannot be taken for
// one.
constexpr int kOther = -1;

QString colourName(int index)
{
    switch (index) {
    case ColorByBlock: return QStringLiteral("DleBloku");
    case ColorByLayer: return QStringLiteral("DleHladiny");
    case 1: return QStringLiteral("Červená");
    case 2: return QStringLiteral("Žlutá");
    case 3: return QStringLiteral("Zelená");
    case 4: return QStringLiteral("Azurová");
    case 5: return QStringLiteral("Modrá");
    case 6: return QStringLiteral("Purpurová");
    case 7: return QStringLiteral("Bílá");
    default: return QStringLiteral("Barva %1").arg(index);
    }
}

QIcon swatch(int index)
{
    QPixmap pm(14, 14);
    // ByBlock and ByLayer have no colour of their own and get a white swatch.
    const Color c = (index >= 1 && index <= 255) ? aciColor(index) : rgb(255, 255, 255);
    pm.fill(QColor(c.r, c.g, c.b));
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}
} // namespace

ColourCombo::ColourCombo(QWidget* parent) : QComboBox(parent)
{
    rebuild(ColorByLayer);
    // Qt emits activated only for a choice by the user, so setting the index from code does not
    // come back here.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) { onActivated(row); });
}

void ColourCombo::rebuild(int select)
{
    // Emptying and refilling the list moves the current row several times; listeners must not see
    // these steps.
    const QSignalBlocker block(this);
    clear();
    std::vector<int> rows = {ColorByBlock, ColorByLayer, 1, 2, 3, 4, 5, 6, 7};
    for (int r : recent_)
        if (std::find(rows.begin(), rows.end(), r) == rows.end())
            rows.push_back(r);
    for (int r : rows)
        addItem(swatch(r), colourName(r), r);
    addItem(QStringLiteral("Jiná barva..."), kOther);
    current_ = select;
    setCurrentIndex(findData(select));
}

void ColourCombo::setColourIndex(int index)
{
    if (index < ColorByBlock || index > ColorByLayer)
        return;
    // A listed colour keeps its place. A new one goes to the front of the recent colours, and
    // beyond MaxRecent the last one drops out.
    if (findData(index) < 0) {
        recent_.erase(std::remove(recent_.begin(), recent_.end(), index), recent_.end());
        recent_.insert(recent_.begin(), index);
        if (recent_.size() > MaxRecent)
            recent_.resize(MaxRecent);
    }
    rebuild(index);
}

int ColourCombo::colourIndex() const { return current_; }

void ColourCombo::onActivated(int row)
{
    int index = itemData(row).toInt();
    if (index == kOther) {
        const auto chosen = prompter().chooseColourIndex(current_);
        if (!chosen) {
            // The combo box already shows the "Jiná barva..." row, so a cancelled prompt has to
            // put the former colour back.
            setCurrentIndex(findData(current_));
            return;
        }
        index = *chosen;
    }
    setColourIndex(index);
    emit colourChosen(index);
}

} // namespace ui
