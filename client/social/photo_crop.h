#pragma once

#include "social/crop_math.h"
#include "ui/overlay.h"

#include <QByteArray>
#include <QHash>
#include <QImage>

class QSlider;
class QTouchEvent;

// The square window in which the player drags, pinches and wheels the picture under the circle.
class CropWindow : public QWidget {
    Q_OBJECT
public:
    CropWindow(const QImage& picture, QWidget* parent = nullptr);

    CropMath& math() { return math_; }
    const QImage& picture() const { return picture_; }
    void zoom_around(QPointF p, double scale);

signals:
    // The zoom changed by a means other than the slider.
    void zoomed(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void on_touch_(QTouchEvent* event);

    QImage picture_;
    CropMath math_;
    bool dragging_ = false;
    QPointF last_;
    QHash<int, QPointF> touches_;
    double pinch_distance_ = 0;
    double pinch_scale_ = 0;
};

// The overlay that fits a picked photo into the round portrait and gives the 256 × 256 JPEG.
class PhotoCrop : public gt::ui::Overlay {
    Q_OBJECT
public:
    static constexpr double QUALITY = 0.85;

    explicit PhotoCrop(const QImage& picked, QWidget* parent = nullptr);

    CropWindow* window() const { return window_; }
    QSlider* slider() const { return slider_; }
    // Crops, raises cropped and closes.
    void finish();

    // The result for the window's current state: the 256 × 256 picture.
    static QImage crop(const QImage& picture, const CropMath& math);

signals:
    void cropped(const QByteArray& jpeg, const QImage& picture);

private:
    CropWindow* window_ = nullptr;
    QSlider* slider_ = nullptr;
    bool finished_ = false;
};
