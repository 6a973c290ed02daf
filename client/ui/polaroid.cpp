#include "ui/polaroid.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "ui/box.h"
#include "ui/deco.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"

namespace gt::ui {

Polaroid::Polaroid(const QPixmap& picture, const QString& caption, double tilt, QWidget* parent)
    : QWidget(parent), texture_(picture), caption_(caption), caption_color_(UI::HAND_INK), tilt_(tilt) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Polaroid::set_texture(const QPixmap& picture) {
    texture_ = picture;
    update();
}
void Polaroid::set_caption(const QString& caption) {
    caption_ = caption;
    update();
}
void Polaroid::set_caption_color(const QColor& c) {
    caption_color_ = c;
    update();
}
void Polaroid::set_tilt(double degrees) {
    tilt_ = degrees;
    if (parentWidget()) TransformEffect::of(this)->set_angle(tilt_);
}
void Polaroid::set_pin(const QString& pin) {
    pin_ = pin;
    update();
}
void Polaroid::set_sepia(double s) {
    sepia_ = s;
    update();
}
void Polaroid::set_focus_y(double f) {
    focus_y_ = f;
    update();
}

bool Polaroid::event(QEvent* e) {
    // Turned about its centre once it is placed; the shared effect paints it turned.
    if (e->type() == QEvent::ParentChange && parentWidget() && tilt_ != 0.0) TransformEffect::of(this)->set_angle(tilt_);
    return QWidget::event(e);
}

double Polaroid::side_margin() const {
    return std::max(5.0, 0.05 * width());
}

double Polaroid::bottom_margin() const {
    return caption_.isEmpty() ? side_margin() : 3.2 * side_margin();
}

QRectF Polaroid::photo_area() const {
    const double m = side_margin();
    return QRectF(m, m, width() - 2 * m, height() - m - bottom_margin());
}

QRectF Polaroid::source_rect() const {
    if (texture_.isNull()) return {};
    const QRectF area = photo_area();
    const double pw = texture_.width(), ph = texture_.height();
    const double scale = std::max(area.width() / pw, area.height() / ph);
    const double sw = area.width() / scale, sh = area.height() / scale;
    return QRectF((pw - sw) / 2, (ph - sh) * focus_y_, sw, sh);
}

void Polaroid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = width(), h = height();
    BoxStyle paper = UI::box(rgb(0xfbfaf5), 1);
    paper.shadow = at(Qt::black, 0.35);
    paper.shadow_size = 4;
    paper.shadow_offset = QPointF(3, 4);
    paint_box(p, QRectF(0, 0, w, h).marginsRemoved(QMarginsF(shadow_room(paper))), paper);
    const QRectF area = photo_area();
    p.fillRect(area, rgb(0x2a2118));
    if (!texture_.isNull()) {
        p.drawPixmap(area, texture_, source_rect());
        // The sepia tint: the photograph multiplied by white mixed toward the warm paper colour.
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(area, mixed(Qt::white, rgb(0xf1d9b0), sepia_));
        p.restore();
        p.setPen(QPen(at(rgb(0x2a2118), 0.85), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(area);
    }
    if (!caption_.isEmpty()) {
        QFont f = font();
        f.setPixelSize(int(std::clamp(0.11 * w, 11.0, 22.0)));
        p.setFont(f);
        p.setPen(caption_color_);
        const double m = side_margin();
        const QFontMetricsF fm(f);
        const QString shown = fm.elidedText(caption_, Qt::ElideRight, w - m);
        p.drawText(QPointF((w - fm.horizontalAdvance(shown)) / 2, h - 0.32 * bottom_margin()), shown);
    }
    if (pin_ == "tape") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.94f, 0.91f, 0.78f, 0.8f));
        // The strip's upper half overhangs the card; inside the control it starts at the edge.
        p.drawRoundedRect(QRectF(0.32 * w, 0, 0.36 * w, 10), 1, 1);
    } else if (pin_ == "pin") {
        Deco::disc(p, QPointF(w / 2 + 1, 4 + 2), 7, at(Qt::black, 0.35));
        Deco::disc(p, QPointF(w / 2, 4), 7, rgb(0xa10e0e));
        Deco::disc(p, QPointF(w / 2 - 2, 2), 2.5, rgb(0xff8a8a));
    }
}

} // namespace gt::ui
