/*
 * Holds a scale, an angle and an opacity and draws the control's snapshot through them; at rest it
 * draws the control directly. The widget owns the effect: of returns the current one or installs a
 * new one, and drop_when_at_rest deletes it, so a pointer kept from of can go stale.
 */
#include "ui/transform_effect.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace gt::ui {

TransformEffect::TransformEffect(QObject* parent)
    : QGraphicsEffect(parent) {}

void TransformEffect::set_scale(double s) {
    scale_ = s;
    update();
}

void TransformEffect::set_angle(double degrees) {
    // boundingRectFor asks only whether the angle is zero, so the bounds are recomputed just when
    // that answer changes, once angle_ has its new value.
    const bool bounds_change = (angle_ == 0.0) != (degrees == 0.0);
    angle_ = degrees;
    if (bounds_change) updateBoundingRect();
    update();
}

void TransformEffect::set_opacity(double a) {
    opacity_ = a;
    update();
}

bool TransformEffect::at_rest() const {
    return scale_ == 1.0 && angle_ == 0.0 && opacity_ >= 1.0;
}

TransformEffect* TransformEffect::of(QWidget* control) {
    if (auto* mine = qobject_cast<TransformEffect*>(control->graphicsEffect())) return mine;
    // Installing this deletes an effect of another kind that the control had.
    auto* effect = new TransformEffect(control);
    control->setGraphicsEffect(effect);
    return effect;
}

void TransformEffect::drop_when_at_rest(QWidget* control) {
    auto* mine = qobject_cast<TransformEffect*>(control->graphicsEffect());
    if (mine && mine->at_rest()) control->setGraphicsEffect(nullptr);
}

QRectF TransformEffect::boundingRectFor(const QRectF& source) const {
    const QRectF& rect = source;
    if (angle_ == 0.0) return rect;
    // A turned control needs room for its corners.
    const double grow = std::hypot(rect.width(), rect.height()) / 2;
    // Half the diagonal reaches the corners at any angle: 100 by 40 gives about 53.9, a square
    // 107.7 wide.
    const QPointF c = rect.center();
    return QRectF(c.x() - grow, c.y() - grow, 2 * grow, 2 * grow).united(rect);
}

void TransformEffect::draw(QPainter* painter) {
    if (opacity_ <= 0.0) return;
    if (at_rest()) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap snapshot = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (snapshot.isNull()) return;
    const QSizeF logical = QSizeF(snapshot.size()) / snapshot.devicePixelRatio();
    const QPointF centre = QRectF(QPointF(offset), logical).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    // Capped because an easing such as OutBack can push the opacity above 1 for a moment.
    painter->setOpacity(painter->opacity() * std::min(1.0, opacity_));
    painter->translate(centre);
    painter->rotate(angle_);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(offset, snapshot);
    painter->restore();
}

} // namespace gt::ui
