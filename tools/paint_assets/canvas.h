#pragma once
// Drawing helpers shared by every picture: a seeded random source, the game's colours,
// soft light, grain and a painterly brush pass. Everything is deterministic.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdint>

namespace paint {

// One generated file: a picture, or raw bytes for a data file.
struct Asset {
    QString path;     // relative to the assets root, e.g. "assets/brand/zembrak_emblem.png"
    QImage image;     // empty for data files
    QByteArray bytes; // data files only
};

// SplitMix64: small, seedable, the same sequence everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed)
        : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t next();
    double unit();                      // [0, 1)
    double range(double lo, double hi); // [lo, hi)
    int below(int n);                   // [0, n)

private:
    std::uint64_t state_;
};

namespace colors {
inline const QColor DESK{0x1c, 0x13, 0x0c};
inline const QColor PAPER{0xef, 0xe3, 0xc6};
inline const QColor PAPER_LIGHT{0xf7, 0xf0, 0xde};
inline const QColor MANILA{0xdc, 0xc0, 0x8a};
inline const QColor CRIMSON{0xb3, 0x14, 0x1b};
inline const QColor ACCENT{0xa3, 0x19, 0x1f};
inline const QColor GOLD{0xcf, 0xa6, 0x46};
inline const QColor GOLD_HI{0xff, 0xf3, 0xc4};
inline const QColor GOLD_LIGHT{0xe8, 0xc2, 0x5a};
inline const QColor GOLD_MID{0xb8, 0x86, 0x2b};
inline const QColor GOLD_DARK{0x7a, 0x54, 0x14};
inline const QColor INK{0x05, 0x07, 0x0c};
} // namespace colors

QColor with_alpha(QColor c, double a);
QColor mix(const QColor& a, const QColor& b, double f);
QColor darker(const QColor& c, double f);  // channels times (1 - f)
QColor lighter(const QColor& c, double f); // channels toward white by f

// A transparent ARGB32 premultiplied picture.
QImage blank(int w, int h);
// A painter with antialiasing and smooth pixmap transforms switched on.
void prepare(QPainter& p);

// A radial glow: colour at the centre fading to transparent at radius.
void glow(QPainter& p, QPointF centre, double radius, const QColor& c);
// Film grain of the given strength over the whole picture, only where it is opaque.
void grain(QImage& img, std::uint64_t seed, double strength);
// Brush strokes that pick their colour from the picture: a painted look. Keeps the alpha.
void brush_pass(QImage& img, std::uint64_t seed, int strokes, double length, double width, double opacity,
                double angle = -0.6, double angle_spread = 0.5);
// Darkens toward the edges of the rectangle.
void vignette(QPainter& p, const QRectF& r, double strength);
// Keeps only the inside of the path (antialiased).
void mask_to(QImage& img, const QPainterPath& keep);
// Halves a picture drawn at twice the size (area filter).
QImage downsample(const QImage& img, int w, int h);

// An ellipse path around a centre.
QPainterPath ellipse(QPointF c, double rx, double ry);
// A closed polygon path.
QPainterPath polygon(std::initializer_list<QPointF> points);

} // namespace paint
