// Icons by numeric id, system colours and the dialog fonts. The system's icons are drawn
// by the project and registered here by the code that owns them.
#pragma once

#include "ui/DC.h"

#include <functional>
#include <string>

class QIcon;
class QFont;

namespace ui {

// Registers the icon of an id (a later registration replaces an earlier one).
void registerIcon(int id, std::function<QIcon()> make);
// The icon of an id; a null icon when nothing is registered.
QIcon icon(int id);
bool hasIcon(int id);

// The string table of the program and its modules: texts by numeric id, registered by the
// code that owns them (a later registration replaces an earlier one; an empty text removes
// the id). A missing id loads as an empty text, as the system's string loader gives none.
void registerString(int id, std::wstring text);
std::wstring loadString(int id);

// System colours, fixed so that painting is the same on every machine.
enum class SysColor { WindowText, GrayText, HotLight, ButtonFace, ActiveBorder, InactiveCaption, Window, Highlight, HighlightText, InfoBackground };
Color sysColor(SysColor which);

// A Qt font for a device-context font (pixel height, weight, face).
QFont toQFont(const Font& font);
// Pixel height of a point size on the screen (96 dpi unless the screen says otherwise),
// truncated like the system's point-font creation.
int pointsToPixels(int tenthsOfPoint);

} // namespace ui
