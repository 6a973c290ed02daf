#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSizeF>

// The arithmetic of fitting a picture into the square crop window: the scale between the smallest
// that covers the window and four times that, and the offset of the picture's top-left corner,
// which always keeps the window covered.
class CropMath {
public:
    static constexpr int VIEW = 260;
    static constexpr int OUT = 256;
    static constexpr int MAX_SOURCE_SIDE = 1600;
    static constexpr double MAX_ZOOM = 4.0;

    // The picture as the crop works on it: scaled down (bilinear) to MAX_SOURCE_SIDE on its longest side.
    static QImage prepare(const QImage& picked);

    // For a prepared picture of that size, at the smallest scale and centred.
    explicit CropMath(QSizeF picture);

    double scale() const { return scale_; }
    double min_scale() const { return min_scale_; }
    QPointF offset() const { return offset_; }
    // The scale as the slider shows it, from 1 to MAX_ZOOM.
    double zoom() const { return scale_ / min_scale_; }

    // Zooms to `scale` (clamped) keeping the picture point under `p` (window coordinates) under it.
    void zoom_around(QPointF p, double scale);
    void zoom_to(double zoom) { zoom_around(QPointF(VIEW / 2.0, VIEW / 2.0), zoom * min_scale_); }
    void move_by(QPointF delta);

    // The part of the picture that the window shows, in picture pixels: at least 1 on each side
    // and inside the picture.
    QRect source_square() const;

private:
    void clamp_();

    QSizeF picture_;
    double min_scale_;
    double scale_;
    QPointF offset_;
};
