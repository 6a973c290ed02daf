/*
 * Draws the board into a pixmap the first time it is needed and then only copies that pixmap on
 * each repaint. A resize drops the pixmap, so the next paint event draws the board again at the
 * new size and at the screen's pixel density. The drawing itself depends on nothing but the
 * painter and the size it is given.
 */
#include "ui/arena.h"

#include "ui/palette.h"
#include "ui/sky.h"

#include <QPainter>
#include <QResizeEvent>

namespace gt::ui {

Arena::Arena(QWidget* parent)
    : QWidget(parent) {
    setContentsMargins(MARGIN, TOP_MARGIN, MARGIN, MARGIN);
}

void Arena::paint_board(QPainter& p, QSize size) {
    // The board gives up 4 pixels on the right and 6 at the bottom, exactly the shadow's offset,
    // so the shadow ends at the edge of the size.
    const QRectF r(0, 0, size.width() - 4, size.height() - 6);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(gt::ui::at(Qt::black, 0.4));
    p.drawRect(r.translated(4, 6));

    // Wood: a colour per corner, made of a vertical blend of two horizontal ones.
    const QColor dark = gt::ui::rgb(0x1f130b);
    const QColor light = gt::ui::rgb(0x3d2618);
    const QColor top_right = gt::ui::mixed(light, dark, 0.2);
    const QColor bottom_left = gt::ui::mixed(dark, light, 0.15);
    QImage wood(64, 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 64; ++y) {
        // Dividing by 63 makes the last row and column reach 1.0, so all four corners get their
        // full colour.
        const double v = y / 63.0;
        for (int x = 0; x < 64; ++x) {
            const double u = x / 63.0;
            const QColor top = gt::ui::mixed(light, top_right, u);
            const QColor bottom = gt::ui::mixed(bottom_left, dark, u);
            wood.setPixelColor(x, y, gt::ui::mixed(top, bottom, v));
        }
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, wood);

    // Grain in 256 tiles from the top left; the last ones are squeezed into what is left.
    static const QImage grain = PhaseSky::tinted(PhaseSky::grain(), QColor::fromRgbF(1, 0.85, 0.7, 0.05));
    for (double y = 0; y < r.height(); y += 256)
        for (double x = 0; x < r.width(); x += 256)
            p.drawImage(QRectF(x, y, std::min(256.0, r.width() - x), std::min(256.0, r.height() - y)), grain);

    // The lamp's glow from above.
    const double side = 1.2 * r.width();
    // For a width of 1000 the glow is centred at (500, 60) with 600 as its extent, wider than the
    // board, hence the clip.
    p.setClipRect(r);
    PhaseSky::paint_glow(p, QPointF(0.5 * r.width(), -0.54 * r.width() + side / 2), side / 2,
                         QColor::fromRgbF(1, 0.82, 0.5, 0.22));
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GOLD, 1.5));
    p.drawRect(r.adjusted(6, 6, -6, -6));
    p.setPen(QPen(gt::ui::at(GOLD, 0.45), 1));
    p.drawRect(r.adjusted(10, 10, -10, -10));
}

void Arena::resizeEvent(QResizeEvent* event) {
    cache_ = QPixmap();
    QWidget::resizeEvent(event);
}

void Arena::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    if (cache_.isNull()) {
        const qreal dpr = devicePixelRatioF();
        cache_ = QPixmap(size() * dpr);
        cache_.setDevicePixelRatio(dpr);
        cache_.fill(Qt::transparent);
        QPainter cp(&cache_);
        paint_board(cp, size());
    }
    QPainter p(this);
    p.drawPixmap(0, 0, cache_);
}

} // namespace gt::ui
