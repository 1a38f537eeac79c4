#pragma once

#include <QRect>
#include <QSize>

// Where a window of this size stands in the middle of the primary screen's
// free area (the whole rectangle at the origin when there is no screen).
QRect centredOnScreen(QSize size);
