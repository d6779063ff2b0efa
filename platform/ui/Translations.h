// Qt's own Czech translations for the standard dialogs (file dialogs, message boxes,
// colour and font dialogs, context menus of edits), which the system does not build itself.
#pragma once

namespace ui {

// Installs the translator of Qt's base texts for Czech once per process, from Qt's
// translations folder (Debian's package of Qt 6 translations). False when the file is
// missing: the standard dialogs then stay English, everything of our own is Czech anyway.
bool installCzechQtTranslations();

// Qt sets the process locale from the environment when its application object is made;
// the C library's numbers (printf, strtod and their kin) would then follow the desktop's,
// and a Czech desktop would put decimal commas into labels, edits and files. Programs call
// this right after making the application: numbers keep the C form, everything else
// (texts, sorting) stays the desktop's.
void keepClassicNumbers();

} // namespace ui
