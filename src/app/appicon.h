#pragma once

#include <QIcon>

// The program's icon: the window's 32-pixel picture, with the other sizes
// rendered from the same drawing so that a tray or a scaled screen that asks
// for more pixels gets a sharp picture rather than an enlarged one.
QIcon applicationicon();
