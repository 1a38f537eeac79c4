#pragma once

#include <QColor>

// WCAG 2 contrast ratio of two colours, from 1 (same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// The least contrast WCAG asks for ordinary text.
inline constexpr double kReadableContrast = 4.5;

// The link's colour as designed where it reads well on `background`;
// otherwise the same colour moved towards white or black (whichever is
// farther from the background) just far enough to read.
QColor readableLinkColour(const QColor &wanted, const QColor &background);
