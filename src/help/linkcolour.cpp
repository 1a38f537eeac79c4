/*
 * Finds a link colour that reads on a given background by stepping from the wanted colour towards
 * white or black and measuring the contrast of each step.
 */
#include "help/linkcolour.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns one sRGB channel, from 0 to 1, into linear light, which the luminance weights need.
double channel(double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

QColor mix(const QColor &from, const QColor &to, double share) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

// Enough steps that the colour found is never much past what is needed.
constexpr int kSteps = 100;
} // namespace

// The lighter colour is always divided by the darker, so the argument order does not matter: black
// and white give 1.05 / 0.05 = 21.
double contrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableLinkColour(const QColor &wanted, const QColor &background) {
    if (contrastRatio(wanted, background) >= kReadableContrast)
        return wanted;
    // The better of the two reaches about 4.58 even on the worst background, so 4.5 can be met.
    const QColor target =
        contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background)
            ? QColor(Qt::white)
            : QColor(Qt::black);
    for (int step = 1; step <= kSteps; ++step) {
        const QColor candidate = mix(wanted, target, double(step) / kSteps);
        if (contrastRatio(candidate, background) >= kReadableContrast)
            return candidate;
    }
    return target;
}
