#pragma once

#include "app/screen.h"
#include "ui/frame_ticker.h"
#include "ui/particles.h"

#include <QPixmap>
#include <QPointer>

class QPushButton;
class SkipButton;

// The studio's lockup lighting up on black for 4.5 s: first the emblem, then the lettering, a
// shimmer across both, and a fade. Skippable; raises finished once.
class IntroScreen : public Screen, public gt::ui::Animated {
    Q_OBJECT
public:
    static constexpr double LENGTH = 4.5;

    struct Light {
        double symbol_light = 0;
        double text_light = 0;
        double shimmer = 0;
        double fade = 1;
        double skip_opacity = 0;
    };
    // The timeline at t seconds.
    static Light light_at(double t);

    // The emitter the loading screen's smoke and dust (and later the reward reveal's sparks) use.
    static gt::ui::ParticleEmitter particles(int amount, double lifetime, QPointF gravity, double min_scale,
                                             double max_scale, const QColor& color, int dot, QSizeF half_extents);

    IntroScreen();
    Kind kind() const override { return Kind::Intro; }

    void advance(double dt) override;
    void finish();
    double time() const { return t_; }
    const Light& light() const { return light_; }
    QPushButton* skip_button() const;
    // The lockup's place for the current size.
    QRect lockup_rect() const;

    ~IntroScreen() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paint_lockup_(QPainter& p, const QRect& r);

    double t_ = 0;
    Light light_;
    bool done_ = false;
    SkipButton* skip_ = nullptr;
    void follow_skirt_();

    QPixmap lockup_;
    QImage lockup_mask_;
    // The black that reaches 40 above the top edge while the screen rises into place; it lives in
    // the parent, since a control cannot paint above itself.
    QPointer<QWidget> skirt_;
};
