/*
 * Paints a photo card with a caption and a strip of tape or a pin at its top edge. Once the widget
 * has a parent, an overhang layer gets a callback that turns the painter and draws the card, and
 * paintEvent stands aside while that layer is active; otherwise the widget draws the card itself,
 * unturned. Both routes end in paint_card_, which works in the widget's unrotated coordinates and
 * takes its layout from photo_area and source_rect. The setters store a value and ask for a
 * repaint, except the tilt, which attaches the layer again because the reach depends on it.
 */
#include "ui/polaroid.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/box.h"
#include "ui/deco.h"
#include "ui/overhang.h"
#include "ui/ui.h"

namespace gt::ui {

Polaroid::Polaroid(const QPixmap& picture, const QString& caption, double tilt, QWidget* parent)
    : QWidget(parent)
    , texture_(picture)
    , caption_(caption)
    , caption_color_(UI::HAND_INK)
    , tilt_(tilt) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Polaroid::set_texture(const QPixmap& picture) {
    texture_ = picture;
    redraw_();
}
void Polaroid::set_caption(const QString& caption) {
    caption_ = caption;
    redraw_();
}
void Polaroid::set_caption_color(const QColor& c) {
    caption_color_ = c;
    redraw_();
}
void Polaroid::set_tilt(double degrees) {
    tilt_ = degrees;
    attach_layer_();
}
void Polaroid::set_pin(const QString& pin) {
    pin_ = pin;
    redraw_();
}
void Polaroid::set_sepia(double s) {
    sepia_ = s;
    redraw_();
}
void Polaroid::set_focus_y(double f) {
    focus_y_ = f;
    redraw_();
}

// The request has to go to whichever surface shows the card: while the layer is active, paintEvent
// draws nothing, so updating the widget would not refresh the picture.
void Polaroid::redraw_() {
    if (Overhang* layer = Overhang::of(this); layer && layer->active())
        layer->update();
    else
        update();
}

bool Polaroid::event(QEvent* e) {
    // A new parent makes attaching possible, and a new size changes reach(), so both need a fresh
    // attach.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Resize) attach_layer_();
    return QWidget::event(e);
}

int Polaroid::reach() const {
    // The turned card's corners and the tape above its top edge reach beyond the control.
    const double a = std::abs(tilt_) * M_PI / 180;
    const double w = width(), h = height();
    // Size of the upright box around the turned card. A 100 by 120 card at 10 degrees gives about
    // 119.3 by 135.5; the larger excess, 19.3, is halved and rounded up to 10, and the fixed 10
    // makes the reach 20.
    const double bw = w * std::cos(a) + h * std::sin(a), bh = w * std::sin(a) + h * std::cos(a);
    return int(std::ceil(std::max(bw - w, bh - h) / 2)) + 10;
}

void Polaroid::attach_layer_() {
    // Placed, the card is turned about its centre and painted by an overhang layer, so that
    // neither the turned corners nor the tape are cut at the control's edge.
    if (!parentWidget()) return;
    Overhang::attach(this, reach(), [this](QPainter& p) {
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(tilt_);
        p.translate(-width() / 2.0, -height() / 2.0);
        paint_card_(p);
    });
}

double Polaroid::side_margin() const {
    return std::max(5.0, 0.05 * width());
}

double Polaroid::bottom_margin() const {
    // At width 200 the side margin is 10, so the bottom is 32 with a caption and 10 without.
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
    // The larger ratio makes the picture cover the area, and the surplus is cropped. A 300 by 400
    // picture in a 180 by 180 area gets scale 0.6 and a 300 by 300 source; the spare 100 rows are
    // split by focus_y_, so 0.15 starts the crop at row 15.
    const double scale = std::max(area.width() / pw, area.height() / ph);
    const double sw = area.width() / scale, sh = area.height() / scale;
    return QRectF((pw - sw) / 2, (ph - sh) * focus_y_, sw, sh);
}

void Polaroid::paintEvent(QPaintEvent*) {
    const Overhang* layer = Overhang::of(this);
    if (layer && layer->active()) return; // the layer paints it
    QPainter p(this);
    paint_card_(p);
}

void Polaroid::paint_card_(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = width(), h = height();
    BoxStyle paper = UI::box(rgb(0xfbfaf5), 1);
    paper.shadow = at(Qt::black, 0.35);
    paper.shadow_size = 4;
    paper.shadow_offset = QPointF(3, 4);
    // The paper is the whole card, so the margins about the photograph are equal; its shadow falls
    // outside, where the overhang layer paints it.
    paint_box(p, QRectF(0, 0, w, h), paper);
    const QRectF area = photo_area();
    p.fillRect(area, rgb(0x2a2118));
    if (!texture_.isNull()) {
        p.drawPixmap(area, texture_, source_rect());
        // The sepia tint: the photograph multiplied by white mixed toward the warm paper colour.
        p.save();
        // Multiplying by white changes nothing, so the tint grows as the mix leaves white. The
        // restore below brings back normal blending for the frame and caption.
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
        // The y given here is the text baseline, so it is measured up from the card's lower edge.
        p.drawText(QPointF((w - fm.horizontalAdvance(shown)) / 2, h - 0.32 * bottom_margin()), shown);
    }
    if (pin_ == "tape") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.94f, 0.91f, 0.78f, 0.8f));
        // The tape runs from 8 above the card to 10 below its top edge; the fixed 10 in reach()
        // leaves room for that part.
        p.drawRoundedRect(QRectF(0.32 * w, -8, 0.36 * w, 18), 1, 1);
    } else if (pin_ == "pin") {
        Deco::disc(p, QPointF(w / 2 + 1, 4 + 2), 7, at(Qt::black, 0.35));
        Deco::disc(p, QPointF(w / 2, 4), 7, rgb(0xa10e0e));
        Deco::disc(p, QPointF(w / 2 - 2, 2), 2.5, rgb(0xff8a8a));
    }
}

} // namespace gt::ui
