/*
 * Loads one catalogue into a translator that the application owns, deleting it at once if loading
 * fails.
 */
#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool loadQtTranslations(QCoreApplication *app, const QLocale &locale) {
    auto *translator = new QTranslator(app);
    // For de_AT, a missing qtbase_de_AT file falls back to qtbase_de.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
