/*
 * Fades a picture in by letting an animation drive one opacity value that each repaint applies to
 * backdrop and picture alike.
 */
#include "social/image_viewer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

ImageViewer::ImageViewer(const QPixmap& picture, QWidget* parent)
    : Overlay(parent)
    , picture_(picture) {
    setObjectName(QStringLiteral("image_viewer"));
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(int(FADE_SECONDS * 1000));
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        opacity_ = v.toDouble();
        update();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QRectF ImageViewer::picture_rect(QSizeF picture, QSizeF area) {
    // Margins are 8 at the sides and 40 above and below, never leaving less than 1. A 100 × 50
    // picture in a 400 × 800 area is enlarged to 384 × 192 at (8, 304).
    const QRectF room(8, 40, std::max(1.0, area.width() - 16), std::max(1.0, area.height() - 80));
    if (picture.isEmpty()) return {};
    const QSizeF fitted = picture.scaled(room.size(), Qt::KeepAspectRatio);
    return QRectF(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void ImageViewer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(opacity_);
    p.fillRect(rect(), QColor(0, 0, 0, int(0.96 * 255)));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target uses device-independent size, the source rectangle real pixels.
    p.drawPixmap(picture_rect(picture_.deviceIndependentSize(), size()), picture_, picture_.rect());
}

void ImageViewer::mouseReleaseEvent(QMouseEvent*) {
    close_overlay();
}
