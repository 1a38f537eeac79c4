#pragma once

#include <QIcon>

// The window's icon: the 32-pixel picture. A window manager is handed every
// size an icon has, so the window gets the one it is drawn for.
QIcon appWindowIcon();

// The program's icon in every size rendered from the one drawing, each read
// only when asked for: a tray or a scaled screen that wants more pixels gets
// a sharp picture rather than an enlarged one.
QIcon applicationIcon();
