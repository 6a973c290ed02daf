/*
 * Paints rounded boxes with an optional border and soft shadow, and a panel that draws one behind
 * its children. The shadow must fit inside the widget, so BoxPanel adds shadow_room to its content
 * margins and takes the same room off its rectangle before painting. Both sums use one style,
 * which keeps the children inside the fill.
 */
#include "ui/box.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace gt::ui {

// The offset shifts room to the side it points at: size 8 with offset (0, 4) gives left 8, top 4,
// right 8, bottom 12. An offset beyond the size stops at 0.
QMargins shadow_room(const BoxStyle& s) {
    if (!s.has_shadow()) return {};
    const int size = int(std::ceil(s.shadow_size));
    const int dx = int(std::ceil(s.shadow_offset.x()));
    const int dy = int(std::ceil(s.shadow_offset.y()));
    return {std::max(0, size - dx), std::max(0, size - dy), std::max(0, size + dx), std::max(0, size + dy)};
}

void paint_box(QPainter& p, const QRectF& body, const BoxStyle& s) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (s.has_shadow()) {
        // A soft shadow: stacked rounded rectangles, each a little larger and fainter.
        const int steps = std::max(1, int(std::ceil(s.shadow_size)));
        QColor c = s.shadow;
        // The layers overlap, so they share the opacity: alpha 0.35 with size 2 gives two layers
        // of 0.175.
        c.setAlphaF(float(s.shadow.alphaF() / steps));
        p.setBrush(c);
        for (int i = steps; i >= 1; --i) {
            const double g = s.shadow_size * i / steps;
            p.drawRoundedRect(body.translated(s.shadow_offset).adjusted(-g / 2, -g / 2, g / 2, g / 2),
                              s.radius + g * 0.5, s.radius + g * 0.5);
        }
    }
    const double r = std::min(s.radius, std::min(body.width(), body.height()) / 2);
    p.setBrush(s.fill);
    if (s.border_width > 0 && s.border.alpha() > 0 && s.bottom_border_only) {
        p.drawRoundedRect(body, r, r);
        p.fillRect(QRectF(body.left(), body.bottom() - s.border_width, body.width(), s.border_width),
                   s.border);
    } else if (s.border_width > 0 && s.border.alpha() > 0) {
        // A pen straddles its path, so the outline moves in by half the width to keep the whole
        // border inside the body.
        const double hw = s.border_width / 2;
        p.drawRoundedRect(body, r, r);
        QPen pen(s.border, s.border_width);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body.adjusted(hw, hw, -hw, -hw), std::max(0.0, r - hw), std::max(0.0, r - hw));
    } else {
        p.drawRoundedRect(body, r, r);
    }
    p.restore();
}

BoxPanel::BoxPanel(const BoxStyle& style, QWidget* parent)
    : QFrame(parent) {
    set_style_box(style);
}

void BoxPanel::set_style_box(const BoxStyle& style) {
    style_ = style;
    setContentsMargins(style.margins + shadow_room(style));
    update();
}

void BoxPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint_box(p, QRectF(rect()).marginsRemoved(QMarginsF(shadow_room(style_))), style_);
}

} // namespace gt::ui
