/*
 * Paints a backdrop from a Light (lamp colour, strength, base colour) and keeps the result as a
 * pixmap. light_for picks the Light from the key at construction; paintEvent hands it to
 * paint_sky, which lays corner gradient, grain, glows and edge bands over each other in that
 * order. This runs again when the size in device pixels changes, while other paints copy cache_.
 * glow and grain build their textures on first use, and tinted keeps coloured copies.
 */
#include "ui/sky.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <random>

#include "ui/fill_parent.h"
#include "ui/ui.h"

namespace gt::ui {

namespace {

// Cellular noise that tiles: feature points on a grid that wraps around at the texture's edge.
double cellular(double x, double y, int cells, const std::vector<QPointF>& points) {
    // The result is the distance to the nearest feature point in cell widths, capped at 1. One
    // cell to each side is enough to search, because a point two cells over is at least a whole
    // cell away and would be capped anyway.
    const double cell = 256.0 / cells;
    const int cx = int(x / cell), cy = int(y / cell);
    double best = 1e9;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            // A neighbour past the edge borrows its point from the opposite edge: with 12 cells,
            // column -1 reads column 11. The position below still uses the unwrapped gx and gy,
            // which puts the point just outside the texture, so the pattern continues across the
            // seam.
            const int wx = (gx % cells + cells) % cells, wy = (gy % cells + cells) % cells;
            const QPointF f = points[std::size_t(wy * cells + wx)];
            const double px = (gx + f.x()) * cell, py = (gy + f.y()) * cell;
            best = std::min(best, std::hypot(px - x, py - y) / cell);
        }
    return std::min(1.0, best);
}

} // namespace

const PhaseSky::Light PhaseSky::DEFAULT_LIGHT{rgb(0xffd68c), 0.26, rgb(0x1c130c)};

PhaseSky::Light PhaseSky::light_for(const QString& key) {
    static const QHash<QString, Light> lights = {
        {"night", {rgb(0x9fb7ff), 0.2, rgb(0x0b1020)}}, {"roles", {rgb(0x9fb7ff), 0.18, rgb(0x0b1020)}},
        {"day", {rgb(0xffd68c), 0.34, rgb(0x2a1b10)}},  {"discussion", {rgb(0xffd68c), 0.3, rgb(0x24170d)}},
        {"vote", {rgb(0xff9c7a), 0.3, rgb(0x2a120c)}},  {"result", {rgb(0xffcf8a), 0.26, rgb(0x1e140c)}},
        {"ended", {rgb(0xffcf8a), 0.3, rgb(0x1e140c)}},
    };
    return lights.value(key, DEFAULT_LIGHT);
}

PhaseSky::PhaseSky(const QString& key, QWidget* parent)
    : QWidget(parent)
    , phase_(key)
    , light_(light_for(key)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    new FillParent(this);
}

const QImage& PhaseSky::glow() {
    static const QImage img = [] {
        QImage out(256, 256, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        QRadialGradient g(QPointF(128, 128), 128);
        g.setColorAt(0, QColor(255, 255, 255, 128));
        g.setColorAt(0.35, QColor(255, 255, 255, 56));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(out.rect(), g);
        return out;
    }();
    return img;
}

const QImage& PhaseSky::grain() {
    static const QImage img = [] {
        std::mt19937 rng(20240611u); // fixed seed: the same grain on every run
        std::uniform_real_distribution<double> u(0.0, 1.0);
        const int octaves[3] = {12, 24, 48}; // about 0.045 cells per pixel, doubled per octave
        std::vector<std::vector<QPointF>> points;
        for (int cells : octaves) {
            std::vector<QPointF> pts;
            for (int i = 0; i < cells * cells; ++i)
                pts.emplace_back(u(rng), u(rng));
            points.push_back(std::move(pts));
        }
        QImage out(256, 256, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // Each octave doubles the cells and counts half as much. The weights 1, 0.5 and
                // 0.25 sum to 1.75, and dividing by that brings v back to between 0 and 1 before
                // it becomes a grey level.
                double v = 0, amp = 1, total = 0;
                for (int o = 0; o < 3; ++o) {
                    v += amp * cellular(x + 0.5, y + 0.5, octaves[o], points[std::size_t(o)]);
                    total += amp;
                    amp *= 0.5;
                }
                const int g = std::clamp(int(v / total * 255), 0, 255);
                out.setPixel(x, y, qRgb(g, g, g));
            }
        return out;
    }();
    return img;
}

QImage PhaseSky::tinted(const QImage& texture, const QColor& color) {
    // The same few tints of the shared textures are asked for on every resize and every frame of a
    // legendary emblem's halo: keep them.
    static QHash<QString, QImage> made;
    // cacheKey changes when an image's pixels do, so an edited texture gets a new entry. A texture
    // built afresh for each call would never be found here; glow and grain return one static image
    // each.
    const QString key =
        QString::number(texture.cacheKey()) + QLatin1Char('/') + QString::number(color.rgba(), 16);
    if (const auto it = made.constFind(key); it != made.constEnd()) return it.value();
    if (made.size() >= 256) made.clear();
    QImage out = texture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool opaque = !texture.hasAlphaChannel();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb px = line[x];
            // An opaque texture (the grain) multiplies the colour by its brightness; a translucent
            // one (the glow) lends it its opacity.
            const double k = opaque ? qRed(px) / 255.0 : 1.0;
            const double a = (opaque ? 1.0 : qAlpha(px) / 255.0) * color.alphaF();
            // The format stores colour already multiplied by opacity, hence the factor a in each
            // channel. Without it a channel could exceed its alpha, which is not a valid
            // premultiplied pixel.
            const int r = int(color.red() * k * a), g = int(color.green() * k * a),
                      b = int(color.blue() * k * a);
            line[x] = qRgba(r, g, b, int(a * 255));
        }
    }
    made.insert(key, out);
    return out;
}

void PhaseSky::paint_glow(QPainter& p, QPointF centre, double radius, const QColor& tint) {
    // The glow texture's own profile as a gradient: the same light as the texture drawn tinted at
    // that size, without scaling a picture up to the size of the screen.
    QRadialGradient g(centre, radius);
    // 0.5 and 0.22 are the texture's own stops, 128/255 and 56/255. The light reaches zero at the
    // full radius, so the corners of the filled square stay untouched.
    g.setColorAt(0, at(tint, tint.alphaF() * 0.5));
    g.setColorAt(0.35, at(tint, tint.alphaF() * 0.22));
    g.setColorAt(1, at(tint, 0));
    p.fillRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), g);
}

// Rounds up so that the last tile covers the remainder: 256 needs one tile, 257 needs two.
QSize PhaseSky::grain_tiles(QSize size) {
    return {(size.width() + 255) / 256, (size.height() + 255) / 256};
}

void PhaseSky::paint_sky(QPainter& p, QSize size, const Light& light) {
    const double w = size.width(), h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // 1. Room: a four-corner gradient, drawn as a 2 by 2 picture stretched with bilinear filtering.
    const QColor top = lightened(light.base, 0.1);
    const QColor bottom = darkened(light.base, 0.35);
    QImage corners(2, 2, QImage::Format_ARGB32);
    corners.setPixelColor(0, 0, top);
    corners.setPixelColor(1, 0, mixed(top, light.base, 0.4));
    corners.setPixelColor(1, 1, bottom);
    corners.setPixelColor(0, 1, mixed(bottom, light.base, 0.3));
    // The source rectangle runs from the centre of the first pixel to the centre of the last, so
    // the blend spans the whole sky. Taking the full 2 by 2 would leave flat margins around it.
    p.drawImage(QRectF(0, 0, w, h), corners, QRectF(0.5, 0.5, 1, 1));
    // 2. Grain.
    const QImage grain_tile = tinted(grain(), QColor::fromRgbF(1.0f, 0.9f, 0.75f, 0.035f));
    const QSize tiles = grain_tiles(size);
    for (int ty = 0; ty < tiles.height(); ++ty)
        for (int tx = 0; tx < tiles.width(); ++tx)
            p.drawImage(QPointF(tx * 256, ty * 256), grain_tile);
    // 3. Corner glows.
    const double rb = 0.55 * std::max(w, h);
    paint_glow(p, QPointF(w, h), rb, at(rgb(0x8a1a24), 0.55));
    paint_glow(p, QPointF(0, h), rb, at(Qt::black, 0.55));
    // 4. Lamp, just above the top edge and left of the middle.
    paint_glow(p, QPointF(0.4 * w, -0.05 * h), 0.75 * std::max(w, h),
               at(light.lamp, std::min(1.0, light.strength * 1.5)));
    // 5. Vignette bands.
    auto band = [&](const QRectF& r, QPointF from, QPointF to) {
        QLinearGradient g(from, to);
        g.setColorAt(0, at(Qt::black, 0.5));
        g.setColorAt(1, at(Qt::black, 0.0));
        p.fillRect(r, g);
    };
    band(QRectF(0, 0, 0.16 * w, h), {0, 0}, {0.16 * w, 0});
    band(QRectF(w - 0.16 * w, 0, 0.16 * w, h), {w, 0}, {w - 0.16 * w, 0});
    band(QRectF(0, h - 0.2 * h, w, 0.2 * h), {0, h}, {0, h - 0.2 * h});
    p.restore();
}

void PhaseSky::paintEvent(QPaintEvent*) {
    // Comparing device pixels also catches a move to a screen with another ratio. The light needs
    // no check because it is fixed at construction.
    if (cache_.size() != size() * devicePixelRatioF()) {
        cache_ = QPixmap(size() * devicePixelRatioF());
        cache_.setDevicePixelRatio(devicePixelRatioF());
        QPainter cp(&cache_);
        paint_sky(cp, size(), light_);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, cache_);
}

} // namespace gt::ui
