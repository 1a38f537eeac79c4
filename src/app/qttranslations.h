#pragma once

#include <QLocale>

class QCoreApplication;

// Installs Qt's own translations for `locale` (qtbase: the edit box's
// context menu, the standard buttons), so Qt's texts follow the desktop's
// language. The program's own texts stay as written. Says whether a
// translation was found; with none, Qt's English stays.
bool loadQtTranslations(QCoreApplication *app, const QLocale &locale);
