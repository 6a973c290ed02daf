/*
 * Shrinks a picture once to the device pixels it will cover and serves later requests from a
 * process-wide cache, keyed by the picture's cache key and the target size. A null picture, an
 * empty size, or a target that is not smaller than the source in both directions returns the
 * picture unchanged.
 */
#include "ui/scaled_pictures.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <cmath>

namespace gt::ui {

namespace {
constexpr int CACHE_LIMIT = 512;
}

qreal device_ratio(const QPainter& p) {
    return p.device() ? p.device()->devicePixelRatioF() : 1.0;
}

QPixmap scaled_picture(const QPixmap& picture, QSize size, qreal ratio) {
    if (picture.isNull() || size.isEmpty()) return picture;
    const qreal r = ratio > 0 ? ratio : 1.0;
    // Rounded up, so 33 units at a ratio of 1.5 take 50 pixels.
    const QSize device(int(std::ceil(size.width() * r)), int(std::ceil(size.height() * r)));
    // Pictures drawn larger than they are gain nothing from a copy.
    if (device.width() >= picture.width() || device.height() >= picture.height()) return picture;
    static QHash<QString, QPixmap> cache;
    const QString key =
        QStringLiteral("%1:%2x%3").arg(picture.cacheKey()).arg(device.width()).arg(device.height());
    const auto it = cache.constFind(key);
    if (it != cache.constEnd()) return it.value();
    if (cache.size() >= CACHE_LIMIT) cache.clear(); // sizes change rarely; start again when full
    QPixmap scaled = picture.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(r);
    cache.insert(key, scaled);
    return scaled;
}

} // namespace gt::ui
