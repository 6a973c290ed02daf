/*
 * Paints the reveal's card with two edge rectangles whose opacity follows the glow, and repaints
 * just their band when the glow changes.
 */
#include "progression/reveal_card.h"

#include <QPainter>
#include <QRegion>

namespace gt {

RevealCard::RevealCard(const QColor& color, double glow, QWidget* parent)
    : DecoFrame(22, 1.0, parent)
    , color_(color)
    , glow_(glow) {
    setObjectName(QStringLiteral("reveal_card"));
}

void RevealCard::set_glow(double glow) {
    if (qFuzzyCompare(glow, glow_)) return;
    glow_ = glow;
    // The two rectangles lie in a band along the edge; the content inside needs no repaint.
    const int band = int(OUTER_INSET + OUTER_WIDTH + INNER_STEP + INNER_WIDTH + 2);
    // The band is 5 + 3 + 6 + 1 + 2 = 17 px and the inner stroke ends at 15 px, so both strokes
    // are refreshed with 2 px to spare.
    const QRect r = rect();
    update(QRegion(r).subtracted(QRegion(r.adjusted(band, band, -band, -band))));
}

void RevealCard::paintEvent(QPaintEvent* event) {
    DecoFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    QColor outer = color_;
    outer.setAlphaF(float(glow_));
    const double o = OUTER_INSET + OUTER_WIDTH / 2;
    p.setPen(QPen(outer, OUTER_WIDTH));
    p.drawRect(QRectF(rect()).adjusted(o, o, -o, -o));
    QColor inner = color_;
    inner.setAlphaF(float(glow_ * INNER_SHARE));
    // The centre is at 14.5 px, so this stroke covers 14 to 15, while the outer one covers 5 to 8.
    const double i = OUTER_INSET + OUTER_WIDTH + INNER_STEP + INNER_WIDTH / 2;
    p.setPen(QPen(inner, INNER_WIDTH));
    p.drawRect(QRectF(rect()).adjusted(i, i, -i, -i));
}

} // namespace gt
