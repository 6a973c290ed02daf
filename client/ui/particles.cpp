/*
 * Simulates a fixed pool of particles and paints each live one as a scaled, pre-rendered dot.
 * advance() ages and moves them, frees the slots of expired ones and refills free slots at a
 * steady rate while emitting; paint() turns age into opacity and, with an end colour, into a
 * choice of dot. Slots are reused, so the pool never grows after construction.
 */
#include "ui/particles.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace gt::ui {

namespace {
QImage soft_dot(int size, const QColor& color) {
    // The floor of 2 keeps the image valid and the gradient radius at least 1, even for a zero or
    // negative size.
    const int s = std::max(2, size);
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(s / 2.0, s / 2.0), s / 2.0);
    QColor c = color;
    // The centre is opaque whatever the colour's alpha; paint() applies that alpha, so it counts
    // only once.
    c.setAlphaF(1.0f);
    g.setColorAt(0, c);
    c.setAlphaF(0.0f);
    g.setColorAt(1, c);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(0, 0, s, s));
    return img;
}
} // namespace

ParticleEmitter::ParticleEmitter(const Params& params, unsigned seed)
    : params_(params)
    , random_(seed)
    , pool_(std::size_t(std::max(0, params.amount)))
    , dot_(soft_dot(params.dot, params.color)) {
    if (!params_.end_color.isValid()) return;
    constexpr int STEPS = 8;
    for (int i = 0; i < STEPS; ++i) {
        // Dividing by STEPS - 1 makes the first dot exactly the start colour and the last exactly
        // the end colour.
        const double f = double(i) / (STEPS - 1);
        const QColor& a = params_.color;
        const QColor& b = params_.end_color;
        ramp_.push_back(soft_dot(params_.dot, QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
                                                               float(a.greenF() + (b.greenF() - a.greenF()) * f),
                                                               float(a.blueF() + (b.blueF() - a.blueF()) * f))));
    }
}

double ParticleEmitter::fade_at(double f) {
    f = std::clamp(f, 0.0, 1.0);
    // Rises to 1 at 0.3 of the life, then falls in a straight line: 0.65 gives 0.35 / 0.7 = 0.5.
    return f < 0.3 ? f / 0.3 : (1.0 - f) / 0.7;
}

void ParticleEmitter::set_emitting(bool on) {
    emitting_ = on;
}

// Each spawn draws from the shared generator, so adding or dropping a draw changes all later
// motion for a given seed.
void ParticleEmitter::spawn_(Particle& q) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> zero_one(0.0, 1.0);
    q.pos = QPointF(unit(random_) * params_.half_extents.width(), unit(random_) * params_.half_extents.height());
    const double angle = params_.direction + unit(random_) * params_.spread_deg * M_PI / 180.0;
    const double speed = params_.speed_min + zero_one(random_) * (params_.speed_max - params_.speed_min);
    q.velocity = QPointF(std::cos(angle) * speed, std::sin(angle) * speed);
    q.scale = params_.min_scale + zero_one(random_) * (params_.max_scale - params_.min_scale);
    q.age = 0;
    q.alive = true;
}

void ParticleEmitter::prewarm() {
    std::uniform_real_distribution<double> zero_one(0.0, 1.0);
    for (Particle& q : pool_) {
        spawn_(q);
        const double age = zero_one(random_) * params_.lifetime;
        // Jumps straight to the given age by v·t + g·t²/2; a gravity of -10 at age 2 adds -20. The
        // position comes first because it needs the starting velocity.
        q.pos += q.velocity * age + 0.5 * params_.gravity * age * age;
        q.velocity += params_.gravity * age;
        q.age = age;
    }
}

void ParticleEmitter::advance(double dt) {
    for (Particle& q : pool_) {
        if (!q.alive) continue;
        q.age += dt;
        if (q.age >= params_.lifetime) {
            q.alive = false;
            continue;
        }
        q.velocity += params_.gravity * dt;
        q.pos += q.velocity * dt;
    }
    // Particles already alive are moved above, so they finish their lives after emission stops.
    if (!emitting_ || pool_.empty() || params_.lifetime <= 0) return;
    // Fractions of a spawn add up between frames: 16 particles over 4 seconds is 4 per second, so
    // a 0.016 s step adds 0.064 and a spawn falls due about every 16 steps.
    spawn_debt_ += dt * double(pool_.size()) / params_.lifetime;
    for (Particle& q : pool_) {
        if (spawn_debt_ < 1.0) break;
        if (q.alive) continue;
        spawn_(q);
        spawn_debt_ -= 1.0;
    }
    // With no free slot the debt would pile up and later burst out, so at most one spawn is
    // carried over.
    spawn_debt_ = std::min(spawn_debt_, 1.0);
}

void ParticleEmitter::paint(QPainter& p) const {
    const double base = params_.color.alphaF();
    for (const Particle& q : pool_) {
        if (!q.alive) continue;
        const double f = std::clamp(q.age / params_.lifetime, 0.0, 1.0);
        const double a = ramp_.empty() ? base * fade_at(f) : base * (1.0 - f);
        if (a <= 0.003) continue;
        const double side = params_.dot * q.scale;
        // Picks the nearest of the eight dots: f = 0.5 gives 3.5, which rounds to index 4.
        const QImage& dot = ramp_.empty() ? dot_ : ramp_[std::size_t(std::lround(f * double(ramp_.size() - 1)))];
        p.setOpacity(a);
        p.drawImage(QRectF(position_.x() + q.pos.x() - side / 2, position_.y() + q.pos.y() - side / 2, side, side), dot);
    }
    p.setOpacity(1.0);
}

int ParticleEmitter::alive() const {
    return int(std::count_if(pool_.begin(), pool_.end(), [](const Particle& q) { return q.alive; }));
}

} // namespace gt::ui
