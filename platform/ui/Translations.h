// Qt's own Czech translations for the standard dialogs (file dialogs, message boxes,
// colour and font dialogs, context menus of edits), which the system does not build itself.
#pragma once

namespace ui {

// Installs the translator of Qt's base texts for Czech once per process, from Qt's
// translations folder (Debian's package of Qt 6 translations). False when the file is
// missing: the standard dialogs then stay English, everything of our own is Czech anyway.
bool installCzechQtTranslations();

} // namespace ui
