#pragma once

#include <QSize>
#include <QStringList>

// How many device pixels one interface unit takes. The layout needs at least 540 units of height:
// a phone in landscape shows at least 540 units on its short side, a desktop window of 1280 × 720
// shows 960 × 540 units, and --scale=X overrides both.
namespace interface_scale {

inline constexpr int MIN_UNITS_W = 960;
inline constexpr int MIN_UNITS_H = 540;
inline constexpr double DESKTOP = 4.0 / 3.0;
inline constexpr QSize DESKTOP_WINDOW{1280, 720};

// For a phone: its screen's short side in device pixels (and the platform's own pixel ratio,
// which is the scale at most), the largest scale that still shows 540 units.
double for_phone(QSize screen_px, double platform_ratio);
// The --scale=X value, or 0 when absent or not a positive number up to 8.
double from_args(const QStringList& args);

// Sets the scale for the application about to be made. Must run before QApplication exists: Qt
// reads QT_SCALE_FACTOR once, at start. Returns the factor set (1 = none).
double apply_before_app(int argc, char** argv);

} // namespace interface_scale
