#include "ui/scaled_pictures.h"

#include <QHash>
#include <QString>

namespace gt::ui {

namespace {
constexpr int CACHE_LIMIT = 512;
}

QPixmap scaled_picture(const QPixmap& picture, QSize size) {
    if (picture.isNull() || size.isEmpty()) return picture;
    // Pictures drawn larger than they are gain nothing from a copy.
    if (size.width() >= picture.width() || size.height() >= picture.height()) return picture;
    static QHash<QString, QPixmap> cache;
    const QString key =
        QStringLiteral("%1:%2x%3").arg(picture.cacheKey()).arg(size.width()).arg(size.height());
    const auto it = cache.constFind(key);
    if (it != cache.constEnd()) return it.value();
    if (cache.size() >= CACHE_LIMIT) cache.clear(); // sizes change rarely; start again when full
    const QPixmap scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    cache.insert(key, scaled);
    return scaled;
}

} // namespace gt::ui
