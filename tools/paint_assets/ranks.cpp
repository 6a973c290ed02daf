/*
 * Paints one badge for each row of a colour table and returns the pictures with file names
 * numbered from 1. picture() stacks layers from back to front on a blank square: rays and wings
 * first, then the shield over their inner ends, then the marks that tell the ranks apart, and a
 * gloss last. The row's index alone picks the marks, while its three colours tint the shared
 * shapes. The main shapes are laid out as fractions of one half size around one centre, so they
 * line up with each other.
 */
#include "ranks.h"

#include <QtMath>

#include <cmath>

namespace paint {
namespace {

constexpr int SIDE = 256;
const QPointF C(SIDE / 2.0, 132);
constexpr double S = 76; // the shield's half size in pixels

struct Rank {
    QColor metal, dark, shine;
};

// Row order carries meaning: picture() compares the index with 4, 6 and LEGENDARY to choose wings
// and marks. Inserting a row shifts the later ones to other marks and other file numbers.
const QList<Rank> RANKS = {
    {QColor(0x8a, 0x7a, 0x62), QColor(0x3c, 0x32, 0x26), QColor(0xc9, 0xb9, 0x96)},
    {QColor(0xa8, 0x70, 0x3d), QColor(0x4a, 0x2c, 0x12), QColor(0xe2, 0xac, 0x78)},
    {QColor(0xae, 0xb4, 0xbd), QColor(0x4b, 0x50, 0x58), QColor(0xf2, 0xf4, 0xf7)},
    {QColor(0xcf, 0xa6, 0x46), QColor(0x5e, 0x45, 0x10), QColor(0xf7, 0xe3, 0xa6)},
    {QColor(0x7f, 0xb3, 0xb0), QColor(0x28, 0x49, 0x47), QColor(0xdf, 0xf5, 0xf2)},
    {QColor(0x5d, 0x8f, 0xd6), QColor(0x1d, 0x35, 0x60), QColor(0xd6, 0xe6, 0xff)},
    {QColor(0x8a, 0x4f, 0xb8), QColor(0x33, 0x16, 0x4a), QColor(0xe2, 0xc6, 0xf7)},
    {QColor(0xb3, 0x14, 0x1b), QColor(0x3e, 0x04, 0x08), QColor(0xff, 0xb3, 0xa8)},
    {QColor(0x2a, 0x1f, 0x12), QColor(0x00, 0x00, 0x00), QColor(0xd4, 0xa5, 0x31)},
    {QColor(0x1b, 0x1b, 0x24), QColor(0x00, 0x00, 0x00), QColor(0x9a, 0xa3, 0xc7)},
    {QColor(0x7d, 0x0a, 0x12), QColor(0x1c, 0x01, 0x04), QColor(0xe8, 0xc2, 0x5a)},
    {QColor(0xc9, 0x9a, 0x2a), QColor(0x3d, 0x2a, 0x05), QColor(0xff, 0xf3, 0xc4)},
};

// First index that gets rays, crown and medallion. The star ranks are those from 6 up to here, so
// moving it also changes how many of them there are.
constexpr int LEGENDARY = 8;

// The shield outline at scale k: straight sides, then curves meeting in the tip.
QPainterPath shield(double k) {
    // Points are in units of S around C with y pointing down, so a smaller k gives a shield nested
    // about the same centre. picture() uses 1, 0.9 and 0.72 for rim, face and inner field.
    QPolygonF pts;
    auto add = [&](double x, double y) { pts << C + QPointF(x, y) * S * k; };
    add(-0.8, -0.8);
    add(0, -0.95);
    add(0.8, -0.8);
    add(0.8, 0.1);
    // x shrinks evenly while y follows a quarter sine, which makes the side bulge. At j = 4, u is
    // 0.5 and the point is (0.4, 0.77). The ends u = 0 and u = 1 are the corner and the tip, which
    // are added outside the loop.
    for (int j = 1; j <= 7; ++j) {
        const double u = j / 8.0;
        add(0.8 * (1 - u), 0.1 + 0.95 * std::sin(u * M_PI / 2));
    }
    add(0, 1.05);
    // u runs back from 7/8 to 1/8 so that the outline climbs from the tip up the left side.
    // Counting forward would make it jump and cross itself.
    for (int j = 1; j <= 7; ++j) {
        const double u = 1 - j / 8.0;
        add(-0.8 * (1 - u), 0.1 + 0.95 * std::sin(u * M_PI / 2));
    }
    add(-0.8, 0.1);
    QPainterPath path;
    path.addPolygon(pts);
    path.closeSubpath();
    return path;
}

// Takes the same k as the shield it fills, so that the light to dark run spans that shield from
// upper left to lower right.
QLinearGradient metal_face(const Rank& r, double k) {
    QLinearGradient g(C + QPointF(-S, -S) * k, C + QPointF(S, S) * k);
    g.setColorAt(0, lighter(r.metal, 0.45));
    g.setColorAt(0.35, r.metal);
    g.setColorAt(0.7, darker(r.metal, 0.3));
    g.setColorAt(1, darker(r.metal, 0.5));
    return g;
}

QPainterPath star(QPointF c, double outer, double inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, the first straight up because y grows downward. Even
        // corners lie on the outer radius and odd ones on the inner, which gives five points.
        const double a = -M_PI / 2 + M_PI * i / 5;
        const QPointF q = c + QPointF(std::cos(a), std::sin(a)) * (i % 2 ? inner : outer);
        i ? path.lineTo(q) : path.moveTo(q);
    }
    path.closeSubpath();
    return path;
}

void wings(QPainter& p, const Rank& r, int feathers) {
    for (double sgn : {-1.0, 1.0}) {
        // Runs from the lowest feather to the highest, so that each upper feather overlaps the one
        // below it.
        for (int f = feathers - 1; f >= 0; --f) {
            const double a = -0.55 + f * 0.26; // from up-and-out down to level
            p.save();
            p.translate(C + QPointF(sgn * 0.62 * S, -0.2 * S));
            // Mirroring before the rotation flips the angle too, so one set of numbers serves both
            // wings.
            p.scale(sgn, 1);
            p.rotate(qRadiansToDegrees(a));
            const double len = S * (0.88 - 0.08 * f);
            QPainterPath feather;
            feather.moveTo(0, -9);
            feather.cubicTo(len * 0.5, -16, len * 0.9, -10, len, 0);
            feather.cubicTo(len * 0.9, 10, len * 0.5, 14, 0, 9);
            feather.closeSubpath();
            QLinearGradient g(0, 0, len, 0);
            g.setColorAt(0, darker(r.shine, 0.15));
            g.setColorAt(1, lighter(r.shine, 0.3));
            p.fillPath(feather, r.dark);
            p.fillPath(feather.translated(1, -1), g);
            p.restore();
        }
    }
}

void rays(QPainter& p, const Rank& r) {
    for (int i = 0; i < 16; ++i) {
        // The half step of 11.25 degrees keeps rays from pointing straight up or sideways. Their
        // bases sit at 0.5 S, under the shield painted later, and the long ones reach 1.45 S,
        // about 110 pixels, which still fits the picture.
        const double a = 2 * M_PI * i / 16 + M_PI / 16;
        const double len = i % 2 ? 1.2 : 1.45;
        const QPointF tip = C + QPointF(std::cos(a), std::sin(a)) * S * len;
        const QPointF l = C + QPointF(std::cos(a - 0.12), std::sin(a - 0.12)) * S * 0.5;
        const QPointF rr = C + QPointF(std::cos(a + 0.12), std::sin(a + 0.12)) * S * 0.5;
        p.fillPath(polygon({l, tip, rr}), with_alpha(r.shine, i % 2 ? 0.55 : 0.85));
    }
}

void chevrons(QPainter& p, const Rank& r, int n) {
    for (int k = 0; k < n; ++k) {
        // The lowest chevron comes first and each next one sits 0.2 S, about 15 pixels, higher.
        // That is more than the dark line's thickness, so a strip of the field shows between
        // neighbours.
        const double y = C.y() + 0.42 * S - 0.2 * S * k;
        QPolygonF line({QPointF(C.x() - 0.42 * S, y - 0.12 * S), QPointF(C.x(), y + 0.06 * S),
                        QPointF(C.x() + 0.42 * S, y - 0.12 * S)});
        p.setPen(QPen(with_alpha(r.dark, 0.9), 0.15 * S, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPolyline(line.translated(0, 2));
        QLinearGradient g(C.x(), y - 0.2 * S, C.x(), y + 0.1 * S);
        g.setColorAt(0, lighter(r.shine, 0.4));
        g.setColorAt(1, r.shine);
        p.setPen(QPen(QBrush(g), 0.1 * S, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPolyline(line);
    }
    p.setPen(Qt::NoPen);
}

QImage picture(int index) {
    // index must be a valid row of RANKS; ranks() passes 0 to 11.
    const Rank& r = RANKS[index];
    QImage img = blank(SIDE, SIDE);
    QPainter p(&img);
    prepare(p);
    p.setPen(Qt::NoPen);
    const bool legendary = index >= LEGENDARY;
    if (legendary) rays(p, r);
    if (index >= 4) wings(p, r, index >= 6 ? 4 : 3);
    p.fillPath(shield(1).translated(2, 4), with_alpha(Qt::black, 0.4));
    p.fillPath(shield(1), r.dark);
    p.fillPath(shield(0.9), metal_face(r, 0.9));
    p.strokePath(shield(0.9), QPen(with_alpha(r.shine, 0.75), 2.5));
    // A recessed inner field.
    QLinearGradient field(C + QPointF(0, -S), C + QPointF(0, S));
    field.setColorAt(0, darker(r.metal, 0.45));
    field.setColorAt(1, darker(r.metal, 0.15));
    p.fillPath(shield(0.72), field);
    p.strokePath(shield(0.72), QPen(with_alpha(r.dark, 0.8), 2));
    // Rivets on the rim.
    for (const QPointF& at :
         {QPointF(-0.72, -0.72), QPointF(0.72, -0.72), QPointF(-0.72, 0.05), QPointF(0.72, 0.05)}) {
        const QPointF c = C + at * S;
        p.fillPath(ellipse(c + QPointF(0.6, 1), 4.5, 4.5), r.dark);
        p.fillPath(ellipse(c, 4, 4), lighter(r.shine, 0.2));
    }
    if (index < 6) {
        chevrons(p, r, index + 1);
    } else if (!legendary) {
        // Index 6 gives two stars and index 7 gives three.
        const int n = index - 4;
        for (int k = 0; k < n; ++k) {
            // Centres the row on the shield: two stars sit at -0.21 S and 0.21 S, three at -0.42
            // S, 0 and 0.42 S.
            const QPointF c = C + QPointF((k - (n - 1) / 2.0) * 0.42 * S, 0);
            p.fillPath(star(c + QPointF(1, 2), 0.22 * S, 0.1 * S), r.dark);
            p.fillPath(star(c, 0.22 * S, 0.1 * S), lighter(r.shine, 0.2));
        }
    } else {
        // The crown straddles the shield's top edge: its foot reaches 0.3 q below this point, over
        // the rim, and its points rise above it.
        const QPointF base = C + QPointF(0, -1.0 * S);
        const double q = 0.46 * S;
        QPainterPath crown = polygon({base + QPointF(-q, 0.3 * q), base + QPointF(-q, -0.6 * q),
                                      base + QPointF(-0.5 * q, -0.05 * q), base + QPointF(0, -0.9 * q),
                                      base + QPointF(0.5 * q, -0.05 * q), base + QPointF(q, -0.6 * q),
                                      base + QPointF(q, 0.3 * q)});
        p.fillPath(crown.translated(1, 2), r.dark);
        QLinearGradient g(base + QPointF(0, -q), base + QPointF(0, 0.3 * q));
        g.setColorAt(0, lighter(r.shine, 0.5));
        g.setColorAt(1, darker(r.shine, 0.2));
        p.fillPath(crown, g);
        p.fillPath(ellipse(base + QPointF(0, -0.05 * q), 0.2 * q, 0.2 * q), colors::CRIMSON);
        for (double x : {-1.0, 0.0, 1.0})
            p.fillPath(ellipse(base + QPointF(x * q, x ? -0.62 * q : -0.92 * q), 4, 4),
                       lighter(r.shine, 0.4));
        // The medallion.
        const QPointF m = C + QPointF(0, 0.05 * S);
        p.fillPath(ellipse(m, 0.34 * S, 0.34 * S), r.dark);
        // The bright centre is moved up and left so the disc looks lit from there. The gradient
        // ends at 0.3 S, and the lower right edge beyond that keeps the darker end colour.
        QRadialGradient face(m - QPointF(0.08, 0.08) * S, 0.3 * S);
        face.setColorAt(0, lighter(r.shine, 0.4));
        face.setColorAt(1, darker(r.shine, 0.25));
        p.fillPath(ellipse(m, 0.27 * S, 0.27 * S), face);
        p.fillPath(star(m, 0.16 * S, 0.07 * S), r.dark);
    }
    // A highlight over the upper left of the face.
    QPainterPath gloss = shield(0.9).intersected(ellipse(C + QPointF(-0.45, -0.7) * S, 0.7 * S, 0.45 * S));
    // The intersection with the 0.9 shield keeps the highlight off the rim and the background.
    p.fillPath(gloss, with_alpha(Qt::white, 0.12));
    return img;
}

} // namespace

QList<Asset> ranks() {
    QList<Asset> out;
    for (int i = 0; i < RANKS.size(); ++i)
        out.append({QString::asprintf("assets/sets/ranks2/rank_%d.png", i + 1), picture(i), {}});
    return out;
}

} // namespace paint
