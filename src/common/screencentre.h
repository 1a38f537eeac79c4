#pragma once

#include <QRect>

class QWidget;

// Moves a window that has not shown yet so that its frame, the window
// manager's decorations included (X11), stands in the middle of the primary
// screen's free area (at the origin when there is no screen); returns the
// frame. A window manager that tells the decorations only once the window
// shows has it moved there at that moment.
QRect placeAtScreenCentre(QWidget *window);
