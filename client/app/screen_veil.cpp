/*
 * Draws a picture or a plain colour over a screen and fades it away. The constructor picks the
 * content, fade_out animates the opacity property, and set_opacity repaints at each step until the
 * veil deletes itself.
 */
#include "app/screen_veil.h"

#include "app/layer_stack.h"

#include "ui/animation_clock.h"

#include <QPainter>
#include <QPropertyAnimation>

ScreenVeil::ScreenVeil(const QPixmap& picture, QWidget* shell)
    : QWidget(shell)
    , picture_(picture) {
    setObjectName(QStringLiteral("screen_veil"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    LayerStack::set_band(this, LayerStack::Band::Screen);
}

ScreenVeil::ScreenVeil(const QColor& cover, QWidget* shell)
    : QWidget(shell)
    , cover_(cover) {
    setObjectName(QStringLiteral("screen_cover"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    LayerStack::set_band(this, LayerStack::Band::Screen);
}

void ScreenVeil::set_opacity(double a) {
    opacity_ = a;
    update();
}

void ScreenVeil::fade_out(int ms, int delay_ms, bool ease_out) {
    // The name must match the Q_PROPERTY, through which the animation reaches set_opacity. The
    // veil owns the animation, so both are freed together.
    auto* fade = new QPropertyAnimation(this, "opacity", this);
    fade->setDuration(ms);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    if (ease_out) fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    // The clock takes seconds, so 250 ms is passed as 0.25. Until then opacity_ keeps its initial
    // 1.0.
    gt::ui::AnimationClock::start_later(fade, delay_ms / 1000.0);
}

void ScreenVeil::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) return;
    QPainter p(this);
    p.setOpacity(opacity_);
    if (!picture_.isNull())
        p.drawPixmap(0, 0, picture_);
    else
        p.fillRect(rect(), cover_);
}
