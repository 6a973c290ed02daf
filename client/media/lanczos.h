#pragma once

#include <QImage>
#include <QSize>

namespace gt {

// The picture resized to `size` with separable Lanczos-3 filtering (Qt's smooth scaling is only
// bilinear or area). The result is 32-bit RGB, or ARGB when the source has alpha; an empty source
// or size gives a null picture.
QImage lanczos_resize(const QImage& source, QSize size);

} // namespace gt
