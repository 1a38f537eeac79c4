#pragma once

#include <QString>

// The name that copies of the program meet under: one running copy per
// program file name (without its folder) and display. The result is a safe,
// bounded file name stem: distinct inputs give distinct stems.
QString instanceKey(const QString &applicationFilePath, const QString &display);

// The display a copy shows its windows on, as the key wants it: the X
// display without its screen number, the Wayland socket, or else the
// platform's own name (a headless platform has one desktop).
QString currentDisplay(const QString &platformName);
