#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <clocale>

namespace ui {

bool installCzechQtTranslations()
{
    // Owned by the application: a later application of the same process (tests) loads it anew.
    static QPointer<QTranslator> translator;
    if (translator)
        return true;
    if (!QCoreApplication::instance())
        return false;
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

void keepClassicNumbers() { std::setlocale(LC_NUMERIC, "C"); }

} // namespace ui
