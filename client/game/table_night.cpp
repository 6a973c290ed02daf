/*
 * Paints a dark blue wash over its parent, as strong as level_, which set_night animates between
 * day and night.
 */
#include "game/table_night.h"

#include "ui/fill_parent.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

TableNight::TableNight(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("table_night"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    new gt::ui::FillParent(this);
    // By day it is out of the way: nothing beneath repaints it.
    hide();
}

void TableNight::set_night(bool on) {
    if (on == night_) return;
    night_ = on;
    if (fade_) fade_->stop();
    if (on) show();
    auto* fade = new QVariantAnimation(this);
    // Starting from the present level keeps a change of mind smooth: turned off at 0.4, it falls
    // from 0.4 to 0.
    fade->setStartValue(level_);
    fade->setEndValue(on ? 1.0 : 0.0);
    fade->setDuration(FADE_MS);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        level_ = v.toDouble();
        update();
    });
    connect(fade, &QVariantAnimation::finished, this, [this] {
        if (!night_) hide();
    });
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TableNight::paintEvent(QPaintEvent* event) {
    if (level_ <= 0.001) return;
    QPainter p(this);
    // Moonlight: the top a little lighter and cooler than the bottom.
    QLinearGradient wash(0, 0, 0, height());
    // The top has 0.8 of the bottom's opacity, and both scale with the level.
    wash.setColorAt(0.0, QColor(40, 62, 120, int(255 * STRENGTH * 0.8 * level_)));
    wash.setColorAt(1.0, QColor(8, 14, 40, int(255 * STRENGTH * level_)));
    // Only the exposed area is filled, but the gradient spans the full height, so partial repaints
    // match what is around them.
    p.fillRect(event->rect(), wash);
}
