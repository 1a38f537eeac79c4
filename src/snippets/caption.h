#pragma once

#include <QString>

// How a snippet shows in the tray submenu: up to 12 characters whole, a
// longer text as its first 10 characters and "...". Characters are code
// points, so a cut never splits a surrogate pair.
QString displayForm(const QString &snippet);

// The text to give a QAction so that the menu shows `caption` as it stands:
// '&' would otherwise mark a mnemonic and a tab would start a shortcut column.
QString menuItemText(const QString &caption);
