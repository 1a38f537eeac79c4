#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

// The outlines of the explode effect, in the order they are drawn: a small
// outline travels from the pointer to the target's bottom edge, then grows
// into the target. The last one is the target itself.
QList<QRect> explodeFrames(QPoint from, const QRect &target);

// The outlines as they show on the screen, on a transparent image of `area`
// (in the frames' coordinates): each a dark line round a light one, so that
// it shows on any background, a dark desktop or a white page.
QImage explodeTrail(const QList<QRect> &frames, const QRect &area);

// Draws the effect on the screen and erases it again, holding the caller for
// a few hundred milliseconds; does nothing where a program cannot place its
// own windows on the screen (Wayland; the offscreen platform has no screen).
void explode(QPoint from, const QRect &target);
