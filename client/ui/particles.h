#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <random>
#include <vector>

class QPainter;

namespace gt::ui {

// A small particle emitter (smoke, dust, sparks): a fixed pool of particles that start in a
// rectangle about the emitter's place, rise within a spread under gravity, grow from transparent to
// their colour at 30% of their life and fade out at the end, each drawn as a soft round dot from one
// cached texture. Seeded, so the same emitter moves the same way in every run.
class ParticleEmitter {
public:
    struct Params {
        int amount = 16;
        double lifetime = 4.0;
        QPointF gravity{0, -10};
        double min_scale = 0.5;
        double max_scale = 1.0;
        QColor color = Qt::white;
        int dot = 32;
        QSizeF half_extents{10, 10};
        double speed_min = 6;
        double speed_max = 22;
        double spread_deg = 25;
        // Upward by default; radians, clockwise from the right-pointing axis.
        double direction = -1.5707963267948966;
        // When valid, each particle's colour runs from `color` (opaque) to this colour (transparent)
        // over its life instead of fading in and out in one colour.
        QColor end_color;
    };

    explicit ParticleEmitter(const Params& params, unsigned seed = 7);

    void set_emitting(bool on);
    bool emitting() const { return emitting_; }
    void set_position(QPointF p) { position_ = p; }
    QPointF position() const { return position_; }
    // Starts the whole pool at once at random ages, as if it had been running a while.
    void prewarm();

    void advance(double dt);
    void paint(QPainter& p) const;

    int alive() const;
    const Params& params() const { return params_; }
    // The opacity share of a particle at that fraction of its life.
    static double fade_at(double life_fraction);

private:
    struct Particle {
        QPointF pos;
        QPointF velocity;
        double age = 0;
        double scale = 1;
        bool alive = false;
    };
    void spawn_(Particle& particle);

    Params params_;
    std::mt19937 random_;
    std::vector<Particle> pool_;
    QImage dot_;
    // The dots along the colour run, when there is one.
    std::vector<QImage> ramp_;
    QPointF position_;
    bool emitting_ = false;
    double spawn_debt_ = 0;
};

} // namespace gt::ui
