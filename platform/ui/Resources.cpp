/*
 * Keeps two process-wide tables keyed by numeric id, one of icon makers and one of texts, and
 * answers colour and font requests by fixed rules. Registration and lookup meet in the maps behind
 * icons() and strings(), so a lookup made before its registration yields an empty result, not an
 * error.
 */
#include "ui/Resources.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <map>

namespace ui {

namespace {
// Built on the first call, so code that registers while static objects are still being initialised
// finds the map ready.
std::map<int, std::function<QIcon()>>& icons()
{
    static std::map<int, std::function<QIcon()>> m;
    return m;
}
std::map<int, std::wstring>& strings()
{
    static std::map<int, std::wstring> m;
    return m;
}
} // namespace

void registerString(int id, std::wstring text)
{
    if (text.empty())
        strings().erase(id);
    else
        strings()[id] = std::move(text);
}

std::wstring loadString(int id)
{
    auto it = strings().find(id);
    return it == strings().end() ? std::wstring() : it->second;
}

// An empty function removes the id: a module takes back what holds its code before it is
// unloaded.
void registerIcon(int id, std::function<QIcon()> make)
{
    if (make)
        icons()[id] = std::move(make);
    else
        icons().erase(id);
}

QIcon icon(int id)
{
    auto it = icons().find(id);
    // The maker runs on each call; its icon is not kept here. registerIcon stores no empty
    // function, so no check is needed.
    return it == icons().end() ? QIcon() : it->second();
}

bool hasIcon(int id) { return icons().count(id) != 0; }

Color sysColor(SysColor which)
{
    switch (which) {
    case SysColor::WindowText: return rgb(0, 0, 0);
    case SysColor::GrayText: return rgb(109, 109, 109);
    case SysColor::HotLight: return rgb(0, 102, 204);
    case SysColor::ButtonFace: return rgb(240, 240, 240);
    case SysColor::ActiveBorder: return rgb(180, 180, 180);
    case SysColor::InactiveCaption: return rgb(191, 205, 219);
    case SysColor::Window: return rgb(255, 255, 255);
    case SysColor::Highlight: return rgb(0, 120, 215);
    case SysColor::HighlightText: return rgb(255, 255, 255);
    case SysColor::InfoBackground: return rgb(255, 255, 225);
    }
    return rgb(0, 0, 0);
}

QFont toQFont(const Font& f)
{
    QFont q(QString::fromStdWString(f.face));
    // QFont takes only pixel sizes above zero, so a height of zero or less becomes 1.
    q.setPixelSize(f.pixelHeight > 0 ? f.pixelHeight : 1);
    q.setWeight(static_cast<QFont::Weight>(f.weight));
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    return q;
}

int pointsToPixels(int tenthsOfPoint)
{
    int dpi = 96;
    if (auto* s = QGuiApplication::primaryScreen(); s && s->logicalDotsPerInchY() > 0)
        dpi = static_cast<int>(s->logicalDotsPerInchY());
    // Integer division drops the fraction: 80 at 96 dpi is 7680 / 720, so 10, while 90 gives
    // exactly 12.
    return tenthsOfPoint * dpi / 720;
}

} // namespace ui
