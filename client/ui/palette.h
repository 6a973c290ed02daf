#pragma once

#include <QColor>

// The game's named colours and the colour operations every drawn picture uses.
namespace gt::ui {

constexpr QColor rgb(unsigned hex, int alpha = 255) {
    return QColor(int((hex >> 16) & 0xff), int((hex >> 8) & 0xff), int(hex & 0xff), alpha);
}

// X at a (0..1): the same red, green and blue with that opacity.
QColor at(const QColor& c, double a);
// Each of red, green and blue multiplied by (1 - f); opacity kept.
QColor darkened(const QColor& c, double f);
// Each of red, green and blue moved toward white by f; opacity kept.
QColor lightened(const QColor& c, double f);
// Linear interpolation of all four channels; f = 0 gives `from`.
QColor mixed(const QColor& from, const QColor& to, double f);

} // namespace gt::ui
