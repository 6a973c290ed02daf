/*
 * Paints a picture so that it covers the widget, then darkens it. The scaled copy is kept between
 * paints and made again only when the size it should have changes.
 */
#include "app/start_picture.h"

#include "assets/asset_paths.h"
#include "ui/sky.h"

#include <QPainter>

StartPicture::StartPicture(double shade, QWidget* parent)
    : QWidget(parent)
    , picture_(QString::fromLatin1(gt::assets::START_PICTURE))
    , shade_(shade) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StartPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (picture_.isNull()) {
        gt::ui::PhaseSky::paint_sky(p, size(), gt::ui::PhaseSky::DEFAULT_LIGHT);
    } else {
        // Scaling works in device pixels and placing in logical ones: a 400 x 300 widget at ratio
        // 2 asks for at least 800 x 600 pixels, divided by 2 again below. The side that overhangs
        // gets a negative offset and is cropped equally at both ends.
        const qreal dpr = devicePixelRatioF();
        const QSize target = (QSizeF(size()) * dpr).toSize();
        // Scaled once per size: drawing the large picture small each frame is slow and grainy.
        if (scaled_.size() != picture_.size().scaled(target, Qt::KeepAspectRatioByExpanding))
            scaled_ = picture_.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QSizeF shown = QSizeF(scaled_.size()) / dpr;
        p.drawPixmap(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                     scaled_, QRectF(QPointF(0, 0), QSizeF(scaled_.size())));
    }
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(shade_)));
}
