#pragma once

#include <QFont>
#include <QStringList>

// The designed size of the window's text, and of the Instructions page's
// link: 8 point at 96 dpi.
inline constexpr int kDesignedFontPixels = 11;

// The first of the families that is installed, alone. Given a list, Qt asks
// fontconfig for the fallbacks of the whole list as soon as the font is first
// used, which start-up paid for twice; given one family, it asks only when a
// character is missing from it. With none installed the list goes as it is.
QStringList firstInstalled(const QStringList &families);

// The program's family: the first installed of those that stand for the
// designed face. Asked once, for it reads every installed family.
QStringList programFamilies();

// The main window's font: the program's family at the designed size.
QFont windowFont(const QStringList &families);

// Gives the application's font the program's family, at the platform's
// size. Menus, boxes and tool tips open as windows of their own, which take
// the application's font and not the main window's; the platform's family
// may be any face (where Liberation is the only font installed, fontconfig's
// sans serif is Liberation Mono).
void useProgramFamily(const QStringList &families);
