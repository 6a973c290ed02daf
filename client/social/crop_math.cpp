/*
 * Maps between a square window and the picture behind it: window point p shows picture point (p -
 * offset_) / scale_. Zooming and moving both finish in clamp_, which restores the window's cover,
 * and source_square turns the state back into whole pixels.
 */
#include "social/crop_math.h"

#include "media/picture_decoding.h"

#include <algorithm>
#include <cmath>

namespace pictures = gt::pictures;

QImage CropMath::prepare(const QImage& picked) {
    const QSize fitted = pictures::fit_within(picked.size(), MAX_SOURCE_SIDE);
    if (fitted == picked.size()) return picked;
    return picked.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The initialisers build on one another in declaration order. A 1000 x 500 picture gets scale 260
// / 500 = 0.52 and offset (-130, 0); an empty size becomes 1 x 1 to avoid dividing by zero.
CropMath::CropMath(QSizeF picture)
    : picture_(picture.width() > 0 && picture.height() > 0 ? picture : QSizeF(1, 1))
    , min_scale_(std::max(VIEW / picture_.width(), VIEW / picture_.height()))
    , scale_(min_scale_)
    , offset_((VIEW - picture_.width() * scale_) / 2.0, (VIEW - picture_.height() * scale_) / 2.0) {}

void CropMath::zoom_around(QPointF p, double scale) {
    const double next = std::clamp(scale, min_scale_, MAX_ZOOM * min_scale_);
    // Must be taken with the old offset and scale, before either is replaced.
    const QPointF under = (p - offset_) / scale_;
    offset_ = p - under * next;
    scale_ = next;
    clamp_();
}

void CropMath::move_by(QPointF delta) {
    offset_ += delta;
    clamp_();
}

void CropMath::clamp_() {
    // The inner min keeps the lower bound from rounding above 0, as std::clamp needs ordered
    // bounds.
    offset_.setX(std::clamp(offset_.x(), std::min(0.0, VIEW - picture_.width() * scale_), 0.0));
    offset_.setY(std::clamp(offset_.y(), std::min(0.0, VIEW - picture_.height() * scale_), 0.0));
}

QRect CropMath::source_square() const {
    const int x = int(std::lround(-offset_.x() / scale_));
    const int y = int(std::lround(-offset_.y() / scale_));
    // The small allowance keeps an exact quotient (260 / (260 / h) = h) from falling one short.
    const int side = std::max(1, int(std::floor(VIEW / scale_ + 1e-6)));
    const QRect bounds(0, 0, std::max(1, int(picture_.width())), std::max(1, int(picture_.height())));
    // Rounding can push the square past an edge, so it is cut to the picture and may not stay
    // square.
    QRect square = QRect(x, y, side, side).intersected(bounds);
    if (square.isEmpty()) square = QRect(std::clamp(x, 0, bounds.width() - 1), std::clamp(y, 0, bounds.height() - 1), 1, 1);
    return square;
}
