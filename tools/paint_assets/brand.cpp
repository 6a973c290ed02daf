/*
 * Paints the gold emblem and a larger composition that sets it above two lines of lettering, then
 * returns both as assets. The emblem is measured in units around a centre and multiplied by a
 * scale, so the same routine serves both pictures. Letters become paths first, which lets them be
 * filled, stroked and clipped like other shapes. Order matters throughout: later layers cover the
 * edges of earlier ones. The picture functions prepare the painter; the emblem routine saves and
 * restores its state around its own work.
 */
#include "brand.h"

#include <QFont>
#include <QtMath>

#include <cmath>

namespace paint {
namespace {

// Radius of the emblem's disc in units. At a scale of 2.0 it is 173 px, and the longest rays (99
// units) reach 198 px, just inside the 200 px half-width of the emblem picture.
constexpr double BODY = 86.5;

QLinearGradient gold_gradient(QPointF from, QPointF to) {
    QLinearGradient g(from, to);
    g.setColorAt(0.0, colors::GOLD_HI);
    g.setColorAt(0.25, colors::GOLD_LIGHT);
    g.setColorAt(0.55, colors::GOLD_MID);
    g.setColorAt(0.75, colors::GOLD_LIGHT);
    g.setColorAt(1.0, colors::GOLD_DARK);
    return g;
}

QPainterPath ring(QPointF c, double outer, double inner) {
    QPainterPath path = ellipse(c, outer, outer);
    path.addEllipse(c, inner, inner);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// Walks 2 * points corners, alternating the outer and inner radius. Since y grows downward, the
// default turn of -90 degrees puts the first tip straight up; five points then give a corner every
// 36 degrees.
QPainterPath star(QPointF c, double outer, double inner, int points, double turn = -M_PI / 2) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double a = turn + M_PI * i / points;
        const double r = i % 2 ? inner : outer;
        const QPointF q = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        i ? path.lineTo(q) : path.moveTo(q);
    }
    path.closeSubpath();
    return path;
}

// Lettering as a path, centred on x at the given baseline, with extra spacing between letters.
QPainterPath lettering(const QString& text, const QFont& font, double centre_x, double baseline,
                       double spacing) {
    QPainterPath path;
    double x = 0;
    const QFontMetricsF metrics(font);
    for (const QChar ch : text) {
        path.addText(x, 0, font, QString(ch));
        x += metrics.horizontalAdvance(ch) + spacing;
    }
    // The loop also adds spacing after the last letter, which would push the word off centre.
    // Seven letters at 14 px keep six gaps, 84 px.
    const double width = x - spacing;
    path.translate(centre_x - width / 2, baseline);
    return path.simplified(); // variable-font outlines overlap; strokes must see one contour
}

// Gold letters: a dark rim, the gradient body and a thin light edge on top.
void gold_text(QPainter& p, const QPainterPath& text, double rim) {
    const QRectF box = text.boundingRect();
    p.save();
    p.translate(0, rim * 1.2);
    p.fillPath(text, with_alpha(Qt::black, 0.55));
    p.restore();
    // The stroke straddles the outline and the fill below covers its inner half, so the pen is
    // twice the visible rim: 3.5 gives a 7 px pen.
    p.strokePath(text, QPen(colors::GOLD_DARK, rim * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(text, gold_gradient(box.topLeft(), box.bottomLeft()));
    p.save();
    // The clip is set before the shift, so it stays on the letters while the stroke moves down.
    // The light then shows just inside upper edges, and falls outside the letters at lower ones.
    p.setClipPath(text);
    p.translate(0, rim * 0.8);
    QPainterPath inner = text;
    p.strokePath(inner, QPen(with_alpha(colors::GOLD_HI, 0.35), rim * 0.6));
    p.restore();
}

QImage emblem_picture() {
    QImage img = blank(400, 400);
    QPainter p(&img);
    prepare(p);
    draw_emblem(p, QPointF(200, 200), 2.0);
    return img;
}

QImage lockup_picture() {
    constexpr int W = 1092, H = 840;
    QImage img = blank(W, H);
    QPainter p(&img);
    prepare(p);
    // At 2.75 px a unit the longest rays reach about 272 px, which leaves some 18 px above them.
    const QPointF c(W / 2.0, 290);
    glow(p, c, 330, with_alpha(colors::GOLD_LIGHT, 0.16));
    draw_emblem(p, c, 2.75);

    // Qt substitutes another family without an error if this one is not available, while the
    // baselines and sizes here stay fixed.
    QFont heavy("Cinzel Black");
    heavy.setPixelSize(150);
    const QPainterPath word = lettering("ZEMBRAK", heavy, W / 2.0, 705, 14);
    gold_text(p, word, 3.5);

    QFont medium("Cinzel Medium");
    medium.setPixelSize(44);
    const QPainterPath sub = lettering("GAME STUDIOS", medium, W / 2.0, 788, 22);
    const QRectF sb = sub.boundingRect();
    p.setPen(QPen(with_alpha(colors::GOLD_MID, 0.85), 2.5));
    const double ry = sb.center().y();
    p.drawLine(QPointF(sb.left() - 150, ry), QPointF(sb.left() - 28, ry));
    p.drawLine(QPointF(sb.right() + 28, ry), QPointF(sb.right() + 150, ry));
    p.setPen(Qt::NoPen);
    for (double sgn : {-1.0, 1.0}) {
        const QPointF d(sgn < 0 ? sb.left() - 160 : sb.right() + 160, ry);
        p.fillPath(star(d, 9, 3.5, 4, 0), QColor(0xd9, 0xbd, 0x73));
    }
    p.fillPath(sub, QColor(0xd9, 0xbd, 0x73));
    return img;
}

} // namespace

void draw_emblem(QPainter& p, QPointF c, double u) {
    p.save();
    p.setPen(Qt::NoPen);
    const QLinearGradient gold =
        gold_gradient(c + QPointF(-BODY * u, -BODY * u), c + QPointF(BODY * u, BODY * u));
    // Sixteen short rays just outside the body.
    for (int i = 0; i < 16; ++i) {
        const double a = M_PI * 2 * i / 16 - M_PI / 2;
        const double len = i % 2 ? 93 : 99;
        const QPointF tip = c + QPointF(std::cos(a), std::sin(a)) * len * u;
        // The ray's base sits 2 units inside the body's edge, so the disc painted next hides it
        // and no gap shows.
        const QPointF l = c + QPointF(std::cos(a - 0.07), std::sin(a - 0.07)) * (BODY - 2) * u;
        const QPointF r = c + QPointF(std::cos(a + 0.07), std::sin(a + 0.07)) * (BODY - 2) * u;
        p.fillPath(polygon({l, tip, r}), i % 2 ? colors::GOLD_MID : colors::GOLD_LIGHT);
    }
    // The body: a bevelled gold rim around a night-black field.
    p.fillPath(ellipse(c, BODY * u, BODY * u), colors::GOLD_DARK);
    // Stopping 1.5 units short leaves the dark disc visible as an outline.
    p.fillPath(ring(c, (BODY - 1.5) * u, 70 * u), gold);
    QLinearGradient bevel(c + QPointF(0, -BODY * u), c + QPointF(0, BODY * u));
    bevel.setColorAt(0, with_alpha(colors::GOLD_HI, 0.55));
    bevel.setColorAt(0.5, QColor(0, 0, 0, 0));
    bevel.setColorAt(1, with_alpha(Qt::black, 0.35));
    p.fillPath(ring(c, (BODY - 1.5) * u, 70 * u), bevel);
    // Beads on the rim.
    for (int i = 0; i < 36; ++i) {
        const double a = M_PI * 2 * i / 36;
        const QPointF b = c + QPointF(std::cos(a), std::sin(a)) * 78 * u;
        p.fillPath(ellipse(b + QPointF(0.4, 0.6) * u, 2.1 * u, 2.1 * u), with_alpha(colors::GOLD_DARK, 0.9));
        p.fillPath(ellipse(b, 1.9 * u, 1.9 * u), colors::GOLD_HI);
    }
    p.fillPath(ring(c, 70 * u, 66 * u), colors::GOLD_DARK);
    QRadialGradient field(c + QPointF(-12, -18) * u, 70 * u);
    field.setColorAt(0, QColor(0x3a, 0x26, 0x16));
    field.setColorAt(1, QColor(0x0e, 0x08, 0x05));
    p.fillPath(ellipse(c, 66 * u, 66 * u), field);
    p.fillPath(ring(c, 61 * u, 59.5 * u), with_alpha(colors::GOLD_MID, 0.8));
    // A crescent moon and stars over the monogram: the night the studio's games play in.
    QPainterPath moon = ellipse(c + QPointF(0, -40) * u, 11 * u, 11 * u);
    // The cutting circle is smaller but shifted right and up far enough to cross the moon's edge,
    // which opens the crescent on that side.
    moon = moon.subtracted(ellipse(c + QPointF(5, -43) * u, 9.5 * u, 9.5 * u));
    p.fillPath(moon, gold);
    for (double sgn : {-1.0, 1.0}) {
        p.fillPath(star(c + QPointF(sgn * 24, -36) * u, 4.2 * u, 1.6 * u, 5), colors::GOLD_LIGHT);
        p.fillPath(star(c + QPointF(sgn * 38, -20) * u, 3 * u, 1.2 * u, 5), colors::GOLD_MID);
    }
    // The monogram Z with a blade-like diagonal.
    QFont heavy("Cinzel Black");
    // Pixel sizes are whole numbers: 82 * 2.75 = 225.5 becomes 226.
    heavy.setPixelSize(static_cast<int>(std::lround(82 * u)));
    const QPainterPath z = lettering("Z", heavy, c.x(), c.y() + 33 * u, 0);
    gold_text(p, z, 1.6 * u);
    // A thin rule under it.
    p.fillRect(QRectF(c.x() - 26 * u, c.y() + 42 * u, 52 * u, 1.4 * u), colors::GOLD_MID);
    p.fillPath(star(c + QPointF(0, 43) * u, 4 * u, 1.5 * u, 4, 0), colors::GOLD_LIGHT);
    p.restore();
}

QList<Asset> brand() {
    return {
        {"assets/brand/zembrak_emblem.png", emblem_picture(), {}},
        {"assets/brand/zembrak_lockup.png", lockup_picture(), {}},
    };
}

} // namespace paint
