/*
 * Supplies seeded random numbers, colour arithmetic and the painting passes used on pictures.
 * Colour helpers return new values, while grain, brush strokes and masking change the given image
 * in place. The last two open their own painter on it, so no other painter may be active there.
 * Random results depend on the seed and on how many numbers were drawn before, so an added or
 * removed draw changes what follows.
 */
#include "canvas.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace paint {

std::uint64_t Rng::next() {
    // Unsigned overflow wraps by definition, so the state can step on forever; the lines below
    // only scramble a copy of it.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::unit() {
    // Keeps the top 53 bits and divides by 2^53, which a double holds exactly, so the result never
    // rounds up to 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::range(double lo, double hi) {
    return lo + (hi - lo) * unit();
}

int Rng::below(int n) {
    // An empty range gives 0 and draws nothing from the sequence.
    return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n));
}

QColor with_alpha(QColor c, double a) {
    // Scales the alpha the colour already has: 0.5 on an alpha of 0.8 gives 0.4. The glow's fading
    // stops rely on this.
    c.setAlphaF(static_cast<float>(std::clamp(a, 0.0, 1.0) * c.alphaF()));
    return c;
}

QColor mix(const QColor& a, const QColor& b, double f) {
    auto lerp = [f](float x, float y) { return x + (y - x) * static_cast<float>(f); };
    QColor c;
    c.setRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
              lerp(a.alphaF(), b.alphaF()));
    return c;
}

QColor darker(const QColor& c, double f) {
    const auto k = static_cast<float>(1.0 - f);
    QColor d;
    d.setRgbF(c.redF() * k, c.greenF() * k, c.blueF() * k, c.alphaF());
    return d;
}

QColor lighter(const QColor& c, double f) {
    const auto k = static_cast<float>(f);
    QColor d;
    d.setRgbF(c.redF() + (1 - c.redF()) * k, c.greenF() + (1 - c.greenF()) * k,
              c.blueF() + (1 - c.blueF()) * k, c.alphaF());
    return d;
}

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the fill is needed before painting.
    img.fill(Qt::transparent);
    return img;
}

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

void glow(QPainter& p, QPointF centre, double radius, const QColor& c) {
    QRadialGradient g(centre, radius);
    g.setColorAt(0, c);
    g.setColorAt(0.45, with_alpha(c, 0.45));
    g.setColorAt(1, with_alpha(c, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

void grain(QImage& img, std::uint64_t seed, double strength) {
    Rng rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = line[x];
            const int a = qAlpha(px);
            // Premultiplied channels may not exceed alpha, so the noise shrinks with alpha and the
            // result is clamped to it. One value shifts the three channels together, changing
            // brightness by nearly equal steps.
            const double n = (rng.unit() - 0.5) * 2.0 * strength * 255.0 * (a / 255.0);
            auto shift = [&](int v) { return std::clamp(static_cast<int>(std::lround(v + n)), 0, a); };
            line[x] = qRgba(shift(qRed(px)), shift(qGreen(px)), shift(qBlue(px)), a);
        }
    }
}

void brush_pass(QImage& img, std::uint64_t seed, int strokes, double length, double width, double opacity,
                double angle, double angle_spread) {
    // Strokes take their colours from this untouched copy, not from strokes laid earlier.
    const QImage source = img.copy();
    Rng rng(seed);
    QPainter p(&img);
    prepare(p);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < strokes; ++i) {
        const double x = rng.range(0, img.width());
        const double y = rng.range(0, img.height());
        const QRgb px = source.pixel(static_cast<int>(x), static_cast<int>(y));
        if (qAlpha(px) < 250) continue;
        const double a = angle + rng.range(-angle_spread, angle_spread);
        const double len = length * rng.range(0.6, 1.4);
        p.save();
        p.translate(x, y);
        p.rotate(qRadiansToDegrees(a));
        QColor c = QColor::fromRgba(px);
        c = rng.unit() < 0.5 ? lighter(c, rng.range(0, 0.06)) : darker(c, rng.range(0, 0.08));
        p.setBrush(with_alpha(c, opacity));
        p.drawEllipse(QPointF(0, 0), len / 2, width * rng.range(0.6, 1.2) / 2);
        p.restore();
    }
}

void vignette(QPainter& p, const QRectF& r, double strength) {
    // Half the diagonal puts full strength exactly at the corners.
    QRadialGradient g(r.center(), std::hypot(r.width(), r.height()) / 2);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(0.55, QColor(0, 0, 0, 0));
    g.setColorAt(1, with_alpha(Qt::black, strength));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(r);
}

void mask_to(QImage& img, const QPainterPath& keep) {
    QImage mask = blank(img.width(), img.height());
    {
        QPainter m(&mask);
        prepare(m);
        m.fillPath(keep, Qt::white);
    }
    // The mask's painter has closed with its block, so the mask is complete before it is read
    // here.
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, mask);
}

QImage downsample(const QImage& img, int w, int h) {
    return img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QPainterPath ellipse(QPointF c, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

} // namespace paint
