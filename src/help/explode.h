#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// The outlines of the explode effect, in the order they are drawn: a small
// outline travels from the pointer to the target's bottom edge, then grows
// into the target. The last one is the target itself.
QList<QRect> explodeFrames(QPoint from, const QRect &target);

// Whether the platform lets a program place its own windows on the screen
// (Wayland does not, and the offscreen platform has no screen to draw on).
bool canPlaceWindows();

// Draws the effect on the screen and erases it again, holding the caller for
// a few hundred milliseconds; does nothing where windows cannot be placed.
void explode(QPoint from, const QRect &target);
