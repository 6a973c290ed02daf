#pragma once

#include <QPixmap>
#include <QSize>

namespace gt::ui {

// A packaged picture scaled down once to the size it is drawn at, with area averaging, and kept:
// drawing a large picture small each frame is both slow and grainy without mipmaps.
QPixmap scaled_picture(const QPixmap& picture, QSize size);

} // namespace gt::ui
