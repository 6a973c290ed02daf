/*
 * Plays a timed light show over a brand picture on black and reports its end once. Each frame
 * advance() adds to the clock, and light_at() turns the time into a set of strengths that
 * paintEvent and the skip pill draw from, so the look depends on the time and the widget's size
 * and not on earlier frames. The end of the timeline and a click on the pill both lead to
 * finish(). A separate black strip in the parent follows the screen's geometry, visibility and
 * stacking.
 */
#include "app/intro_screen.h"

#include "assets/asset_paths.h"
#include "loc/strings.h"
#include "ui/palette.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

// The skip pill, which fades by painting itself at an opacity: a graphics effect of its own would
// sit inside the screen's cross-fade effect, and Qt cannot paint nested effects.
class SkipButton : public QPushButton {
public:
    explicit SkipButton(const QString& text, QWidget* parent)
        : QPushButton(text, parent) {}
    void set_opacity(double a) {
        // Most of the timeline holds the opacity steady, and an equal value costs no repaint.
        if (a == opacity_) return;
        opacity_ = a;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (opacity_ <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity_);
        // Half a unit inwards, so the 1-unit outline falls wholly inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(160, 160, 160, 150), 1));
        p.setBrush(isDown() ? QColor(40, 40, 40, 150) : QColor(0, 0, 0, 115));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(QColor(0xc8, 0xc8, 0xc8));
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter, text());
    }

private:
    double opacity_ = 0.0;
};

namespace {

// Sine easing of the share of [start, start + length] that t has passed.
double step(double t, double start, double length) {
    // Clamping holds the result at 0 before the start and at 1 after the end. Halfway, as with t =
    // 1.0, start 0.5 and length 1.0, x is 0.5 and the result is 0.5.
    const double x = std::clamp((t - start) / length, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(M_PI * x);
}

} // namespace

// The stages follow one another without overlap. At t = 2.0 the emblem is at 1, the lettering at
// 0.5, the shimmer at 0 and the fade still at 1.
IntroScreen::Light IntroScreen::light_at(double t) {
    Light l;
    l.symbol_light = step(t, 0.5, 1.0);
    l.text_light = step(t, 1.5, 1.0);
    l.shimmer = step(t, 2.5, 1.0);
    l.fade = 1.0 - step(t, 3.5, 1.0);
    // The pill appears between 1.0 and 1.4 s and is gone by 4.1 s, ahead of the picture at 4.5 s.
    // Both branches give 1 at 3.5 s, so there is no jump.
    l.skip_opacity = t < 3.5 ? step(t, 1.0, 0.4) : 1.0 - step(t, 3.5, 0.6);
    return l;
}

gt::ui::ParticleEmitter IntroScreen::particles(int amount, double lifetime, QPointF gravity, double min_scale,
                                               double max_scale, const QColor& color, int dot, QSizeF half_extents) {
    gt::ui::ParticleEmitter::Params params;
    params.amount = amount;
    params.lifetime = lifetime;
    params.gravity = gravity;
    params.min_scale = min_scale;
    params.max_scale = max_scale;
    params.color = color;
    params.dot = dot;
    params.half_extents = half_extents;
    // The second argument depends on amount and dot alone, so equal calls pass the same number:
    // amount 10 with dot 4 gives 1314.
    return gt::ui::ParticleEmitter(params, unsigned(amount * 131 + dot));
}

IntroScreen::IntroScreen() {
    setObjectName(QStringLiteral("intro"));
    setLayoutDirection(Qt::LeftToRight);
    // Promises Qt that every pixel is painted, which the black fill at the start of paintEvent
    // keeps; without that fill old pixels would show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    lockup_.load(QString::fromLatin1(gt::assets::BRAND_LOCKUP));
    skip_ = new SkipButton(Loc::instance().t(QStringLiteral("skip")) + QStringLiteral("  ›"), this);
    skip_->setObjectName(QStringLiteral("skip"));
    skip_->setProperty("silent", true);
    skip_->setFocusPolicy(Qt::NoFocus);
    QFont f = skip_->font();
    f.setPixelSize(14);
    skip_->setFont(f);
    skip_->setFixedSize(110, 36);
    connect(skip_, &QPushButton::clicked, this, &IntroScreen::finish);
    set_animating(true);
}

IntroScreen::~IntroScreen() {
    // The strip is the parent's child, not this screen's, so it has to be deleted here. If the
    // parent went first, the QPointer is already null and the delete does nothing.
    delete skirt_.data();
}

bool IntroScreen::event(QEvent* event) {
    // The base class handles the event first, so the strip copies the state that results from it.
    const bool handled = Screen::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        follow_skirt_();
        break;
    default:
        break;
    }
    return handled;
}

void IntroScreen::follow_skirt_() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    // After a move to another parent the old strip is thrown away and a new one made there.
    if (!skirt_ || skirt_->parentWidget() != parent) {
        delete skirt_.data();
        skirt_ = new QWidget(parent);
        skirt_->setAttribute(Qt::WA_TransparentForMouseEvents);
        skirt_->setAutoFillBackground(true);
        QPalette pal = skirt_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        skirt_->setPalette(pal);
    }
    skirt_->setGeometry(x(), y() - 40, width(), 40);
    skirt_->setVisible(isVisible());
    // Keeps the strip directly below this screen among its siblings, so it cannot cover the
    // screen.
    skirt_->stackUnder(this);
}

QPushButton* IntroScreen::skip_button() const {
    return skip_;
}

void IntroScreen::advance(double dt) {
    t_ += dt;
    light_ = light_at(t_);
    skip_->set_opacity(light_.skip_opacity);
    update();
    if (t_ >= LENGTH) {
        set_animating(false);
        finish();
    }
}

void IntroScreen::finish() {
    // A skip does not stop the animation here, so the timeline can still call this later; the flag
    // keeps the signal to one emission.
    if (done_) return;
    done_ = true;
    emit finished();
}

QRect IntroScreen::lockup_rect() const {
    // A height of 540 gives 388 by 504; from about 584 upwards the cap holds the height at 420.
    const int h = int(std::min(0.72 * height(), 420.0));
    const int w = int(1.3 * h);
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void IntroScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    skip_->move(width() - 20 - skip_->width(), height() - 20 - skip_->height());
    // Dropped here and rebuilt at the next paint, which scales the picture to the new size.
    lockup_mask_ = QImage();
}

void IntroScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!lockup_.isNull()) paint_lockup_(p, lockup_rect());
}

void IntroScreen::paint_lockup_(QPainter& p, const QRect& r) {
    const qreal dpr = devicePixelRatioF();
    // The cached copy is in device pixels, so a change of pixel ratio also rebuilds it, not just a
    // resize.
    if (lockup_mask_.size() != r.size() * dpr) {
        lockup_mask_ = lockup_.toImage()
                           .scaled(r.size() * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        lockup_mask_.setDevicePixelRatio(dpr);
    }
    if (light_.fade <= 0.0) return;
    const int split = int(r.height() * gt::assets::LOCKUP_EMBLEM_SHARE);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A warm glow rises behind the emblem as it lights.
    if (light_.symbol_light > 0) {
        QRadialGradient glow(QPointF(r.center().x(), r.top() + split * 0.5), split * 0.7);
        glow.setColorAt(0, gt::ui::at(QColor(0xe8, 0xc2, 0x5a), 0.22 * light_.symbol_light * light_.fade));
        glow.setColorAt(1, gt::ui::at(QColor(0xe8, 0xc2, 0x5a), 0.0));
        p.fillRect(r.adjusted(-r.width() / 4, -r.height() / 4, r.width() / 4, 0), glow);
    }
    // Draws the whole picture clipped to one part, so emblem and lettering can have different
    // strengths and still line up at the split.
    auto part = [&](const QRect& clip, double light) {
        if (light <= 0) return;
        p.setClipRect(clip);
        p.setOpacity(light * light_.fade);
        p.drawImage(QRectF(r), lockup_mask_, QRectF(QPointF(0, 0), QSizeF(lockup_mask_.size())));
    };
    part(QRect(r.left(), r.top(), r.width(), split), light_.symbol_light);
    part(QRect(r.left(), r.top() + split, r.width(), r.height() - split), light_.text_light);
    p.setClipping(false);
    // The shimmer: a bright slanted band crossing the lit picture, kept to its shape.
    if (light_.shimmer > 0 && light_.shimmer < 1) {
        QImage band(lockup_mask_.size(), QImage::Format_ARGB32_Premultiplied);
        band.fill(Qt::transparent);
        {
            QPainter bp(&band);
            const double w = band.width();
            // The band's centre runs from -0.3 to 1.3 widths, starting and ending outside the
            // picture; at shimmer 0.5 it is at 0.5, the middle.
            const double x = (-0.3 + 1.6 * light_.shimmer) * w;
            QLinearGradient g(QPointF(x - 0.12 * w, 0), QPointF(x + 0.12 * w, 0.25 * band.height()));
            g.setColorAt(0, QColor(255, 240, 200, 0));
            g.setColorAt(0.5, QColor(255, 240, 200, 190));
            g.setColorAt(1, QColor(255, 240, 200, 0));
            bp.fillRect(band.rect(), g);
            // Keeps the band only where the picture has alpha, so the light does not spill onto
            // the black around it.
            bp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            bp.drawImage(QRectF(band.rect()), lockup_mask_, QRectF(lockup_mask_.rect()));
        }
        // Set after the band is painted, because the drawing above works in raw device pixels.
        band.setDevicePixelRatio(dpr);
        p.setOpacity(light_.fade * std::max(light_.symbol_light, light_.text_light));
        // Adds the band's colour to what is already drawn, so it brightens the picture rather than
        // covering it.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.drawImage(QRectF(r), band, QRectF(QPointF(0, 0), QSizeF(band.size())));
    }
    p.restore();
}
