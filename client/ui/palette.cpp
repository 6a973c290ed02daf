/*
 * Derives new colours from given ones, working on channels as shares from 0 to 1. Computed
 * channels are clamped, so a factor outside that range saturates instead of giving an invalid
 * colour.
 */
#include "ui/palette.h"

#include <algorithm>

namespace gt::ui {

namespace {
double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
} // namespace

QColor at(const QColor& c, double a) {
    QColor out = c;
    out.setAlphaF(float(clamp01(a)));
    return out;
}

QColor darkened(const QColor& c, double f) {
    const double k = 1.0 - f;
    return QColor::fromRgbF(float(clamp01(c.redF() * k)), float(clamp01(c.greenF() * k)),
                            float(clamp01(c.blueF() * k)), c.alphaF());
}

QColor lightened(const QColor& c, double f) {
    // Closes the share f of the gap to white: 0.2 with f = 0.5 becomes 0.6.
    auto up = [f](double v) { return float(clamp01(v + (1.0 - v) * f)); };
    return QColor::fromRgbF(up(c.redF()), up(c.greenF()), up(c.blueF()), c.alphaF());
}

QColor mixed(const QColor& from, const QColor& to, double f) {
    auto lerp = [f](double a, double b) { return float(clamp01(a + (b - a) * f)); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

} // namespace gt::ui
