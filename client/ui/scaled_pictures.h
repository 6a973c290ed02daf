#pragma once

#include <QPixmap>
#include <QSize>

class QPainter;

namespace gt::ui {

// A packaged picture scaled down once to the size it is drawn at, with area averaging, and kept:
// drawing a large picture small each frame is both slow and grainy without mipmaps. The copy has
// `ratio` device pixels per unit (a phone's 2 or more), so it stays sharp; draw it into a target
// rectangle with its whole pixel rectangle as the source.
QPixmap scaled_picture(const QPixmap& picture, QSize size, qreal ratio = 1.0);

// Device pixels per unit of what the painter draws on.
qreal device_ratio(const QPainter& p);

} // namespace gt::ui
