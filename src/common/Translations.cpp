/*
 * Loads Qt's qtbase texts for Chinese and installs them for the application, which must already
 * exist.
 */
#include "common/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tabrix {

void installChineseTranslations(QCoreApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // installTranslator takes no ownership; the parent keeps the translator alive as long as the
    // application.
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace tabrix
