/*
 * Paints the achievement pictures: medals() walks a table of number, rarity colour and picture
 * function, and turns each row into a 256 x 224 image with its own path. medal() lays down ribbon,
 * rim and enamel first; the row's picture function then draws over them, held inside the enamel
 * disc by a clip. The picture functions place their shapes as pixel offsets from the medal's
 * centre, mostly through at(), with y growing downwards. They share one painter per medal, and a
 * save and restore around the call undoes whatever state they change.
 */
#include "medals.h"

#include <QtMath>

#include <cmath>
#include <functional>

namespace paint {
namespace {

constexpr int W = 256, H = 224;
const QPointF CENTRE(W / 2.0, 124);
// The rim spans y 34 to 214 and its shadow, 5 px lower, ends at 219 of 224, so a larger radius
// soon runs off the bottom. CENTRE sits 12 px below the middle of the picture to leave the ribbon
// room above.
constexpr double RADIUS = 90;

// medal() derives the ribbon and enamel shades from these with darker() and lighter(), so one
// value recolours everything but the gold.
const QColor COMMON(0x7d, 0x6a, 0x4c), UNCOMMON(0x3f, 0x7a, 0x3a), RARE(0x2f, 0x5f, 0x9e),
    EPIC(0x7a, 0x3c, 0x9a), LEGENDARY(0xc8, 0x90, 0x1f);

const QColor CREAM(0xf6, 0xef, 0xdf);

// Turns an offset from the medal's centre into canvas pixels: at(0, -40) is (128, 84).
QPointF at(double x, double y) {
    return CENTRE + QPointF(x, y);
}

// Runs diagonally from top left to bottom right, with both ends given as offsets from the medal's
// centre. Past the ends the first and last colours simply continue.
QLinearGradient gold(double from = -60, double to = 60) {
    QLinearGradient g(at(from, from), at(to, to));
    g.setColorAt(0, colors::GOLD_HI);
    g.setColorAt(0.4, colors::GOLD_LIGHT);
    g.setColorAt(0.75, colors::GOLD_MID);
    g.setColorAt(1, colors::GOLD_DARK);
    return g;
}

// Walks points * 2 corners, even ones on the outer radius and odd ones on the inner. With 5 points
// the step is 36 degrees: corner 0 is outer at -90 degrees, straight up, and corner 1 is inner at
// -54.
QPainterPath star(QPointF c, double outer, double inner, int points = 5) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -M_PI / 2 + M_PI * i / points;
        const QPointF q = c + QPointF(std::cos(a), std::sin(a)) * (i % 2 ? inner : outer);
        i ? path.lineTo(q) : path.moveTo(q);
    }
    path.closeSubpath();
    return path;
}

QPainterPath rounded(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// Ribbon, medal rim and enamel; the picture goes on the enamel.
void medal(QPainter& p, const QColor& rarity) {
    // Each strap's foot crosses the middle by 10 px, so the two overlap at y 80. The feet lie
    // inside the rim, which is painted afterwards and hides them.
    for (double sgn : {-1.0, 1.0}) {
        QPainterPath strap = polygon({{W / 2.0 + sgn * 8, 0},
                                      {W / 2.0 + sgn * 70, 0},
                                      {W / 2.0 + sgn * 30, 80},
                                      {W / 2.0 - sgn * 10, 80}});
        QLinearGradient g(W / 2.0 + sgn * 70, 0, W / 2.0, 0);
        g.setColorAt(0, darker(rarity, 0.45));
        g.setColorAt(1, lighter(rarity, 0.15));
        p.fillPath(strap, g);
        p.strokePath(strap, QPen(with_alpha(darker(rarity, 0.6), 0.8), 2));
    }
    p.fillPath(ellipse(CENTRE + QPointF(3, 5), RADIUS, RADIUS), with_alpha(Qt::black, 0.4));
    // Discs go from the outside in, each covering the middle of the last: 90 px dark under 87 px
    // gold leaves a 3 px outline, and 74 under 71 does the same around the enamel.
    p.fillPath(ellipse(CENTRE, RADIUS, RADIUS), colors::GOLD_DARK);
    p.fillPath(ellipse(CENTRE, RADIUS - 3, RADIUS - 3), gold(-RADIUS, RADIUS));
    // Thirty beads stand 12 degrees apart on radius 81, inside the gold band between 74 and 87.
    for (int i = 0; i < 30; ++i) { // milled edge
        const double a = 2 * M_PI * i / 30;
        p.fillPath(ellipse(CENTRE + QPointF(std::cos(a), std::sin(a)) * (RADIUS - 9), 2.4, 2.4),
                   with_alpha(colors::GOLD_HI, 0.8));
    }
    p.fillPath(ellipse(CENTRE, RADIUS - 16, RADIUS - 16), colors::GOLD_DARK);
    QRadialGradient enamel(CENTRE + QPointF(-20, -24), RADIUS);
    enamel.setColorAt(0, darker(rarity, 0.4)); // deep enough that gold pictures stand out
    enamel.setColorAt(1, darker(rarity, 0.85));
    p.fillPath(ellipse(CENTRE, RADIUS - 19, RADIUS - 19), enamel);
}

// The outline goes down the right side and back up the left with mirrored x values, so a change on
// one side needs its twin.
void trophy(QPainter& p) {
    QPainterPath cup;
    cup.moveTo(at(-34, -40));
    cup.lineTo(at(34, -40));
    cup.cubicTo(at(34, 0), at(18, 14), at(6, 16));
    cup.lineTo(at(6, 28));
    cup.lineTo(at(22, 40));
    cup.lineTo(at(-22, 40));
    cup.lineTo(at(-6, 28));
    cup.lineTo(at(-6, 16));
    cup.cubicTo(at(-18, 14), at(-34, 0), at(-34, -40));
    p.fillPath(cup, gold());
    for (double sgn : {-1.0, 1.0})
        p.strokePath(ellipse(at(sgn * 38, -22), 12, 14), QPen(colors::GOLD_LIGHT, 5));
    p.fillPath(star(at(0, -16), 13, 5.5), CREAM);
}

void laurel(QPainter& p) {
    for (double sgn : {-1.0, 1.0}) {
        for (int k = 0; k < 7; ++k) {
            // Leaves climb both ways from the bottom, which is +90 degrees because y grows
            // downwards. The offset runs from 0.5 rad (29 degrees) to 2.66 rad (152 degrees),
            // leaving a gap of some 55 degrees at both bottom and top.
            const double a = M_PI / 2 + sgn * (0.5 + 0.36 * k);
            const QPointF leaf = CENTRE + QPointF(std::cos(a), std::sin(a)) * 50;
            p.save();
            p.translate(leaf);
            p.rotate(qRadiansToDegrees(a) + 90 + sgn * 25);
            p.fillPath(ellipse(QPointF(0, 0), 11, 5), k % 2 ? colors::GOLD_LIGHT : colors::GOLD_HI);
            p.restore();
        }
    }
    p.fillPath(star(CENTRE, 30, 12), gold());
    p.fillPath(star(CENTRE, 14, 6), CREAM);
}

void envelope(QPainter& p) {
    const QRectF e(CENTRE.x() - 46, CENTRE.y() - 30, 92, 62);
    p.fillPath(rounded(e, 4), CREAM);
    p.strokePath(polygon({e.topLeft(), e.center() + QPointF(0, 6), e.topRight()}),
                 QPen(with_alpha(colors::DESK, 0.5), 2.5));
    // The seal covers y -6 to 24 around the centre and so hides the flap's point at y 7.
    p.fillPath(ellipse(e.center() + QPointF(0, 8), 15, 15), colors::CRIMSON);
    p.fillPath(star(e.center() + QPointF(0, 8), 8, 3.5), lighter(colors::CRIMSON, 0.35));
}

void shield(QPainter& p) {
    QPainterPath s;
    s.moveTo(at(0, -48));
    s.cubicTo(at(20, -36), at(36, -38), at(42, -38));
    s.cubicTo(at(44, 6), at(26, 34), at(0, 50));
    s.cubicTo(at(-26, 34), at(-44, 6), at(-42, -38));
    s.cubicTo(at(-36, -38), at(-20, -36), at(0, -48));
    p.fillPath(s, gold());
    p.fillPath(s.translated(0, 0).intersected(ellipse(CENTRE, 30, 36)), with_alpha(colors::DESK, 0.35));
    p.setPen(QPen(CREAM, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({at(-16, 2), at(-3, 16), at(20, -14)}));
    p.setPen(Qt::NoPen);
}

void cards_fan(QPainter& p) {
    for (int k = -1; k <= 1; ++k) {
        p.save();
        // The cards share this pivot and stand 8 to 70 px above it, so turns of -20, 0 and 20
        // degrees spread them as a fan. The right-hand card is painted last and lies on top.
        p.translate(at(0, 26));
        p.rotate(k * 20);
        const QRectF card(-22, -70, 44, 62);
        p.fillPath(rounded(card, 5), k ? CREAM : colors::PAPER_LIGHT);
        p.strokePath(rounded(card, 5), QPen(colors::GOLD_DARK, 1.5));
        const QColor mark = k == 0 ? colors::CRIMSON : colors::DESK;
        p.fillPath(polygon({card.center() + QPointF(0, -12), card.center() + QPointF(9, 0),
                            card.center() + QPointF(0, 12), card.center() + QPointF(-9, 0)}),
                   mark);
        p.restore();
    }
}

void lens(QPainter& p) {
    // A fingerprint under a magnifying glass.
    p.save();
    // This replaces the clip set by medals(), and the restore() below brings that one back. The
    // largest ridge, 33.5 x 38, is cut to the 30 px glass; the ring is stroked after the restore,
    // since this clip would trim its 8 px line.
    p.setClipPath(ellipse(at(-8, -8), 30, 30));
    for (int i = 0; i < 6; ++i)
        p.strokePath(ellipse(at(-8, -4), 6 + i * 5.5, 8 + i * 6), QPen(with_alpha(CREAM, 0.7), 2));
    p.restore();
    p.strokePath(ellipse(at(-8, -8), 32, 32), QPen(gold(), 8));
    p.setPen(QPen(gold(), 13, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(16, 16), at(40, 40));
    p.setPen(Qt::NoPen);
}

// dy lowers the whole mask, which lets crown_mask() reuse it beneath a crown.
void mask(QPainter& p, double dy = 0) {
    QPainterPath m;
    m.moveTo(at(-52, -6 + dy));
    m.cubicTo(at(-44, -30 + dy), at(-14, -26 + dy), at(0, -14 + dy));
    m.cubicTo(at(14, -26 + dy), at(44, -30 + dy), at(52, -6 + dy));
    m.cubicTo(at(46, 20 + dy), at(14, 22 + dy), at(0, 8 + dy));
    m.cubicTo(at(-14, 22 + dy), at(-46, 20 + dy), at(-52, -6 + dy));
    for (double sgn : {-1.0, 1.0})
        m.addEllipse(at(sgn * 22, -4 + dy), 11, 7);
    // Odd-even filling turns the eye ellipses, which lie inside the outline, into holes that show
    // the enamel.
    m.setFillRule(Qt::OddEvenFill);
    p.fillPath(m, gold());
    p.strokePath(m, QPen(colors::GOLD_DARK, 1.5));
    QPainterPath ribbon;
    ribbon.moveTo(at(50, -4 + dy));
    // The tail ends about 79 px from the centre, so the 71 px clip in medals() cuts it at the
    // enamel's edge.
    ribbon.cubicTo(at(64, 10 + dy), at(56, 30 + dy), at(66, 44 + dy));
    p.strokePath(ribbon, QPen(colors::CRIMSON, 4, Qt::SolidLine, Qt::RoundCap));
}

void candle(QPainter& p) {
    p.fillPath(rounded(QRectF(CENTRE.x() - 14, CENTRE.y() - 8, 28, 54), 4), CREAM);
    p.fillPath(ellipse(at(0, -8), 14, 4), lighter(CREAM, 0.5));
    glow(p, at(0, -30), 40, with_alpha(QColor(0xff, 0xd0, 0x70), 0.7));
    QPainterPath flame;
    flame.moveTo(at(0, -50));
    flame.cubicTo(at(12, -34), at(10, -18), at(0, -14));
    flame.cubicTo(at(-10, -18), at(-12, -34), at(0, -50));
    p.fillPath(flame, QColor(0xff, 0xc8, 0x50));
    p.fillPath(ellipse(at(0, -22), 4, 7), QColor(0xff, 0xf4, 0xd0));
    p.fillRect(QRectF(CENTRE.x() - 30, CENTRE.y() + 44, 60, 6), colors::GOLD_LIGHT);
}

void crosshair(QPainter& p) {
    // A fedora in the sights.
    p.fillPath(ellipse(at(0, 10), 36, 9), colors::INK);
    QPainterPath crown;
    crown.moveTo(at(-22, 10));
    crown.cubicTo(at(-24, -20), at(-8, -24), at(0, -16));
    crown.cubicTo(at(8, -24), at(24, -20), at(22, 10));
    crown.closeSubpath();
    p.fillPath(crown, colors::INK);
    p.fillRect(QRectF(CENTRE.x() - 22, CENTRE.y() - 2, 44, 7), colors::CRIMSON);
    p.strokePath(ellipse(CENTRE, 46, 46), QPen(CREAM, 4));
    p.setPen(QPen(CREAM, 4, Qt::SolidLine, Qt::FlatCap));
    for (int k = 0; k < 4; ++k) {
        const double a = k * M_PI / 2;
        const QPointF d(std::cos(a), std::sin(a));
        // The ticks reach 12 px to either side of the 46 px ring, and flat caps keep those lengths
        // exact.
        p.drawLine(CENTRE + d * 34, CENTRE + d * 58);
    }
    p.setPen(Qt::NoPen);
}

void puppet(QPainter& p) {
    // The control bar and its strings, with a small figure dancing below.
    p.save();
    p.translate(at(0, -38));
    p.rotate(-10);
    p.fillRect(QRectF(-40, -4, 80, 8), gold());
    p.fillRect(QRectF(-4, -18, 8, 30), gold());
    p.restore();
    p.setPen(QPen(with_alpha(CREAM, 0.85), 1.5));
    // The string ends are worked out by hand from the bar's tilt: a point 38 px left on the bar,
    // turned by -10 degrees about (0, -38), lands near (-37, -31). A new angle for the bar needs
    // new ends here.
    p.drawLine(at(-38, -32), at(-18, 10));
    p.drawLine(at(38, -44), at(18, 8));
    p.drawLine(at(0, -40), at(0, -14));
    p.setPen(Qt::NoPen);
    p.fillPath(ellipse(at(0, -6), 8, 8), CREAM);
    p.setPen(QPen(CREAM, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({at(-18, 10), at(0, 6), at(18, 8)}));
    p.drawLine(at(0, 4), at(0, 26));
    p.drawPolyline(QPolygonF({at(-12, 46), at(0, 26), at(14, 44)}));
    p.setPen(Qt::NoPen);
}

void glasses(QPainter& p) {
    for (double sgn : {-1.0, 1.0}) {
        p.save();
        p.translate(at(sgn * 18, 6));
        p.rotate(sgn * 14);
        QPainterPath bowl;
        bowl.moveTo(-16, -36);
        bowl.lineTo(16, -36);
        bowl.cubicTo(16, -8, 8, 0, 0, 0);
        bowl.cubicTo(-8, 0, -16, -8, -16, -36);
        p.fillPath(bowl, with_alpha(CREAM, 0.85));
        // Cutting the wine from the bowl's own path makes its sides follow the glass.
        p.fillPath(bowl.intersected(QPainterPath(rounded(QRectF(-16, -22, 32, 24), 0))),
                   QColor(0xc8, 0x30, 0x40));
        p.fillRect(QRectF(-2, 0, 4, 26), CREAM);
        p.fillPath(ellipse(QPointF(0, 28), 14, 4), CREAM);
        p.restore();
    }
    p.fillPath(star(at(0, -40), 9, 3, 4), colors::GOLD_HI);
}

void gavel(QPainter& p) {
    p.save();
    p.translate(at(-6, -8));
    p.rotate(-35);
    p.fillPath(rounded(QRectF(-30, -16, 60, 32), 6), gold());
    p.fillRect(QRectF(-34, -18, 8, 36), colors::GOLD_LIGHT);
    p.fillRect(QRectF(26, -18, 8, 36), colors::GOLD_LIGHT);
    p.fillPath(rounded(QRectF(-5, 14, 10, 56), 4), QColor(0x8a, 0x5a, 0x2a));
    p.restore();
    // Drawn after the restore, so the block stays level and covers part of the tilted handle.
    p.fillPath(rounded(QRectF(CENTRE.x() - 36, CENTRE.y() + 36, 72, 12), 3), colors::GOLD_MID);
}

void crown_mask(QPainter& p) {
    const QPointF t = at(0, -24);
    const double s = 30;
    QPainterPath c =
        polygon({t + QPointF(-s, 0.3 * s), t + QPointF(-s, -0.6 * s), t + QPointF(-0.5 * s, -0.05 * s),
                 t + QPointF(0, -0.9 * s), t + QPointF(0.5 * s, -0.05 * s), t + QPointF(s, -0.6 * s),
                 t + QPointF(s, 0.3 * s)});
    p.fillPath(c, gold());
    p.fillPath(ellipse(t + QPointF(0, -0.05 * s), 5, 5), colors::CRIMSON);
    mask(p, 22);
}

// The number goes into the file name, the colour to medal(), and the function paints the enamel
// with a painter that has no pen and uses canvas pixels.
struct Medal {
    int number;
    QColor rarity;
    std::function<void(QPainter&)> picture;
};

// Numbers are written out and have gaps, so row order does not set file names, but a repeated
// number would give two pictures one path. mask() needs a lambda because a default argument is not
// part of a function's type.
QList<Medal> all() {
    return {
        {1, COMMON, trophy},
        {2, UNCOMMON, laurel},
        {4, UNCOMMON, envelope},
        {6, LEGENDARY, shield},
        {7, RARE, cards_fan},
        {8, EPIC, lens},
        {9, EPIC, [](QPainter& p) { mask(p); }},
        {11, LEGENDARY, candle},
        {12, UNCOMMON, crosshair},
        {13, LEGENDARY, puppet},
        {14, COMMON, glasses},
        {18, LEGENDARY, gavel},
        {19, LEGENDARY, crown_mask},
    };
}

} // namespace

QList<Asset> medals() {
    QList<Asset> out;
    for (const Medal& m : all()) {
        QImage img = blank(W, H);
        QPainter p(&img);
        prepare(p);
        p.setPen(Qt::NoPen);
        medal(p, m.rarity);
        p.save();
        p.setClipPath(ellipse(CENTRE, RADIUS - 19, RADIUS - 19));
        m.picture(p);
        p.restore();
        // The painter ends before the image is copied into the list, so the copy is of a finished
        // picture.
        p.end();
        out.append({QString::asprintf("assets/sets/ach/ach_%02d.png", m.number), img, {}});
    }
    return out;
}

} // namespace paint
