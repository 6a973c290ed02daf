/*
 * Paints the role cards, the card for an eliminated player and a padlock, and returns them with
 * their output paths. A role card is built in layers: the framed body, a clipped window holding
 * the night skyline and the role's figure, then the ribbon and medallion that overlap it. Figures
 * take the window rectangle and derive one scale from its height, so their coordinates are
 * fractions of that scale. Props are merged with the body into a single shape before it is inked,
 * and details that must stay visible are painted afterwards. Random details use fixed seeds.
 */
#include "cards.h"

#include <QtMath>

#include <cmath>

namespace paint {
namespace {

// The id ends up in the output file name and also selects the figure and the medallion mark by
// comparison. An id that matches no branch gets the citizen's figure and the house mark.
struct Role {
    QString id;
    QColor color; // the role's colour everywhere in the game
};

// Position matters: the index is added to the skyline seed, so the first role uses 40 and the last
// 43. Reordering the list changes the backgrounds as well as the order of the assets.
const QList<Role> ROLES = {
    {"mafia", QColor(0xE0, 0x28, 0x3F)},
    {"detective", QColor(0xE0, 0xB4, 0x57)},
    {"doctor", QColor(0x3F, 0xA2, 0xFF)},
    {"citizen", QColor(0x7F, 0xB8, 0x9A)},
};

QPainterPath rounded(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// The card's body: a dark face with a glow in the role colour, a gold double border and
// corner diamonds.
void card_body(QPainter& p, const QRectF& card, const QColor& color, double scale) {
    const double r = 26 * scale;
    // Six faint strokes, from 19.2 px wide down to 3.2 px at scale 1, pile up at the card's edge.
    // There the 6% layers add up to about 31%, fading outward as fewer of them overlap. The face
    // painted next hides the inner halves.
    for (int i = 6; i >= 1; --i) {
        p.strokePath(rounded(card, r), QPen(with_alpha(color, 0.06), i * 3.2 * scale));
    }
    QLinearGradient face(card.topLeft(), card.bottomLeft());
    face.setColorAt(0, QColor(0x22, 0x17, 0x0f));
    face.setColorAt(1, QColor(0x0b, 0x07, 0x05));
    p.fillPath(rounded(card, r), face);
    p.strokePath(rounded(card.adjusted(3 * scale, 3 * scale, -3 * scale, -3 * scale), r - 3 * scale),
                 QPen(with_alpha(color, 0.95), 3 * scale));
    // The corner radius shrinks with the inset so the borders curve together: at scale 1, 26 for
    // the face, 23 at 3 px in, 16 at 12 px and 12 at 17 px.
    const QRectF inner = card.adjusted(12 * scale, 12 * scale, -12 * scale, -12 * scale);
    p.strokePath(rounded(inner, r - 10 * scale), QPen(colors::GOLD_MID, 2 * scale));
    p.strokePath(rounded(inner.adjusted(5 * scale, 5 * scale, -5 * scale, -5 * scale), r - 14 * scale),
                 QPen(with_alpha(colors::GOLD, 0.5), 1 * scale));
    for (const QPointF& corner :
         {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        // The sign depends on which side of the card's centre the corner lies, so the offset
        // points inward at all four corners: 14 px each way at scale 1, 9.8 px at 0.7.
        const QPointF c = corner + QPointF(corner.x() < card.center().x() ? 14 : -14,
                                           corner.y() < card.center().y() ? 14 : -14) *
                                       scale;
        const double d = 7 * scale;
        p.fillPath(polygon({c + QPointF(0, -d), c + QPointF(d, 0), c + QPointF(0, d), c + QPointF(-d, 0)}),
                   colors::GOLD_LIGHT);
    }
}

// A night sky over a skyline with lit windows, tinted by the role's colour.
void night(QPainter& p, const QRectF& w, const QColor& color, std::uint64_t seed) {
    QLinearGradient sky(w.topLeft(), w.bottomLeft());
    sky.setColorAt(0, QColor(0x06, 0x08, 0x14));
    // The role's tint is strongest at the 0.8 stop, near the horizon, and absent at the top and
    // bottom stops, so the colour seems to rise from behind the city.
    sky.setColorAt(0.55, mix(QColor(0x14, 0x18, 0x30), color, 0.25));
    sky.setColorAt(0.8, mix(QColor(0x2a, 0x1c, 0x20), color, 0.45));
    sky.setColorAt(1, QColor(0x0a, 0x08, 0x0a));
    p.fillRect(w, sky);
    Rng rng(seed);
    for (int i = 0; i < 40; ++i) {
        const QPointF s(rng.range(w.left(), w.right()), rng.range(w.top(), w.top() + w.height() * 0.45));
        p.fillPath(ellipse(s, rng.range(0.6, 1.6), rng.range(0.6, 1.6)),
                   with_alpha(QColor(0xf6, 0xef, 0xdf), rng.range(0.3, 0.9)));
    }
    // The moon keeps clear of the skyline: the tallest far building takes 55% of the height, and
    // its mast adds 12% of that, about 62% in total, while the moon's centre is only 18% down.
    const QPointF moon(w.left() + w.width() * 0.74, w.top() + w.height() * 0.18);
    glow(p, moon, w.width() * 0.28, with_alpha(QColor(0xf4, 0xe6, 0xc0), 0.22));
    p.fillPath(ellipse(moon, w.width() * 0.075, w.width() * 0.075), QColor(0xf2, 0xe8, 0xce));
    p.fillPath(
        ellipse(moon + QPointF(w.width() * 0.02, -w.width() * 0.012), w.width() * 0.02, w.width() * 0.016),
        with_alpha(QColor(0xc8, 0xb8, 0x98), 0.6));
    // Two rows of buildings, the far one paler.
    for (int row = 0; row < 2; ++row) {
        // Starts 10 px outside the window, and the last building may overrun the right edge, so
        // the caller must have set a clip. The near row is painted second, darker and lower, and
        // covers the feet of the far one.
        double x = w.left() - 10;
        const QColor wall = row == 0 ? mix(QColor(0x1a, 0x1a, 0x2a), color, 0.12) : QColor(0x0a, 0x0a, 0x12);
        while (x < w.right()) {
            const double bw = rng.range(w.width() * 0.08, w.width() * 0.18);
            const double bh = w.height() * (row == 0 ? rng.range(0.3, 0.55) : rng.range(0.18, 0.4));
            const QRectF b(x, w.bottom() - bh, bw, bh);
            p.fillRect(b, wall);
            if (rng.unit() < 0.3)
                p.fillRect(QRectF(b.center().x() - 2, b.top() - bh * 0.12, 4, bh * 0.12), wall);
            // The loop limits keep the 5 x 7 panes on the wall. A pane starts more than 8 px from
            // the right and bottom edges, so it ends over 3 px from the side and over 1 px above
            // the base.
            for (double wy = b.top() + 10; wy < b.bottom() - 8; wy += 14) {
                for (double wx = b.left() + 6; wx < b.right() - 8; wx += 12) {
                    if (rng.unit() < (row == 0 ? 0.22 : 0.3))
                        p.fillRect(QRectF(wx, wy, 5, 7),
                                   with_alpha(QColor(0xff, 0xd0, 0x70), rng.range(0.5, 0.95)));
                }
            }
            // The next building starts up to 6 px further on. The width is at least 8% of the
            // window, so the loop moves forward and ends.
            x += bw + rng.range(0, 6);
        }
    }
    // Ground fog.
    QLinearGradient fog(0, w.bottom() - w.height() * 0.25, 0, w.bottom());
    fog.setColorAt(0, QColor(0, 0, 0, 0));
    fog.setColorAt(1, with_alpha(mix(QColor(0x40, 0x38, 0x40), color, 0.3), 0.6));
    p.fillRect(w, fog);
}

// Overlapping pieces as one solid shape (a path's default odd-even rule would cut holes).
QPainterPath solid(QPainterPath path) {
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

// The body of a standing figure in a hat, from the waist up, centred on x, head top at top.
QPainterPath figure(double x, double top, double s, bool hat = true) {
    // Lengths are fractions of s, measured down from top: the brim is at 0.3, the chin at 0.58 and
    // the coat's hem at 1.9. The pieces overlap on purpose so that they merge without seams.
    QPainterPath body;
    // Coat with squared shoulders.
    body.moveTo(x - 0.54 * s, top + 1.9 * s);
    body.cubicTo(x - 0.54 * s, top + 1.0 * s, x - 0.52 * s, top + 0.72 * s, x - 0.14 * s, top + 0.64 * s);
    body.lineTo(x + 0.14 * s, top + 0.64 * s);
    body.cubicTo(x + 0.52 * s, top + 0.72 * s, x + 0.54 * s, top + 1.0 * s, x + 0.54 * s, top + 1.9 * s);
    body.closeSubpath();
    body.addRect(QRectF(x - 0.075 * s, top + 0.5 * s, 0.15 * s, 0.16 * s)); // neck
    // Head with a jaw, and ears.
    QPainterPath head;
    head.moveTo(x - 0.14 * s, top + 0.38 * s);
    head.cubicTo(x - 0.15 * s, top + 0.2 * s, x + 0.15 * s, top + 0.2 * s, x + 0.14 * s, top + 0.38 * s);
    head.cubicTo(x + 0.14 * s, top + 0.5 * s, x + 0.08 * s, top + 0.58 * s, x, top + 0.58 * s);
    head.cubicTo(x - 0.08 * s, top + 0.58 * s, x - 0.14 * s, top + 0.5 * s, x - 0.14 * s, top + 0.38 * s);
    body.addPath(head);
    body.addEllipse(QPointF(x - 0.14 * s, top + 0.41 * s), 0.03 * s, 0.045 * s);
    body.addEllipse(QPointF(x + 0.14 * s, top + 0.41 * s), 0.03 * s, 0.045 * s);
    if (hat) {
        body.addEllipse(QPointF(x, top + 0.3 * s), 0.3 * s, 0.055 * s);
        QPainterPath crown;
        crown.moveTo(x - 0.17 * s, top + 0.3 * s);
        crown.cubicTo(x - 0.19 * s, top + 0.1 * s, x - 0.1 * s, top + 0.05 * s, x, top + 0.09 * s);
        crown.cubicTo(x + 0.1 * s, top + 0.05 * s, x + 0.19 * s, top + 0.1 * s, x + 0.17 * s, top + 0.3 * s);
        crown.closeSubpath();
        body.addPath(crown);
    }
    // Callers add props to this merged outline, then call solid again because the new pieces
    // overlap it too.
    return solid(body);
}

// A silhouette in ink with a thin rim of the role's light on one side.
void silhouette(QPainter& p, const QPainterPath& shape, const QColor& rim) {
    p.save();
    // The coloured copy sits 3 px to the left and the ink then covers the rest of it, so the light
    // remains only along edges that face left. The shape should already be merged, or inner
    // outlines could affect the fill.
    p.translate(-3, 0);
    p.fillPath(shape, with_alpha(rim, 0.9));
    p.restore();
    p.fillPath(shape, colors::INK);
}

void mafia_figure(QPainter& p, const QRectF& w, const QColor& c) {
    const double s = w.height() * 0.5;
    const double x = w.center().x();
    // Puts the hem, at 1.9 s, below the window so the clip cuts the figure off. For a window 450
    // px high, s is 225 and the hem falls 63 px under the edge.
    const double top = w.bottom() - 1.62 * s;
    QPainterPath shape = figure(x, top, s);
    // A tommy gun held across the chest.
    QPainterPath gun;
    gun.addRoundedRect(QRectF(x - 0.55 * s, top + 1.05 * s, 1.1 * s, 0.09 * s), 4, 4);
    gun.addEllipse(QPointF(x - 0.05 * s, top + 1.18 * s), 0.11 * s, 0.11 * s);
    gun.addRect(QRectF(x + 0.38 * s, top + 1.12 * s, 0.16 * s, 0.16 * s));
    // Turns the gun about a point on the chest. Qt applies the last call to the points first, so
    // they move to the origin, rotate and move back. With y pointing down, -18 degrees lifts the
    // right-hand end.
    QTransform turn;
    turn.translate(x, top + 1.1 * s);
    turn.rotate(-18);
    turn.translate(-x, -(top + 1.1 * s));
    shape.addPath(turn.map(gun));
    // Painted before the silhouette so the light appears behind the figure; after it, the glow
    // would wash over the ink.
    glow(p, QPointF(x, top + 0.6 * s), s * 0.9, with_alpha(c, 0.35));
    silhouette(p, solid(shape), c);
    // Red tie and the glint of the eyes under the brim.
    p.fillPath(polygon({{x - 0.035 * s, top + 0.64 * s},
                        {x + 0.035 * s, top + 0.64 * s},
                        {x + 0.05 * s, top + 0.95 * s},
                        {x, top + 1.0 * s},
                        {x - 0.05 * s, top + 0.95 * s}}),
               c);
    // The eyes sit at 0.4 s, just under the brim, whose lower edge is at 0.355 s. They must follow
    // the silhouette or the ink would cover them.
    for (double sgn : {-1.0, 1.0})
        glow(p, QPointF(x + sgn * 0.06 * s, top + 0.4 * s), 0.03 * s, QColor(0xff, 0x40, 0x40, 230));
}

void detective_figure(QPainter& p, const QRectF& w, const QColor& c) {
    const double s = w.height() * 0.5;
    // Shifted left to make room for the raised lens, whose centre is 0.62 s to the right of the
    // body.
    const double x = w.center().x() - 0.1 * s;
    const double top = w.bottom() - 1.62 * s;
    QPainterPath shape = figure(x, top, s);
    // Upturned collar of the trench coat.
    shape.addPath(polygon(
        {{x - 0.2 * s, top + 0.55 * s}, {x - 0.3 * s, top + 0.8 * s}, {x - 0.05 * s, top + 0.7 * s}}));
    shape.addPath(polygon(
        {{x + 0.2 * s, top + 0.55 * s}, {x + 0.3 * s, top + 0.8 * s}, {x + 0.05 * s, top + 0.7 * s}}));
    // Arm raising the magnifying glass.
    QPainterPath arm;
    // The arm begins and ends inside the coat's shoulder, so merging joins them without a gap.
    arm.moveTo(x + 0.38 * s, top + 0.9 * s);
    arm.cubicTo(x + 0.6 * s, top + 0.85 * s, x + 0.62 * s, top + 0.7 * s, x + 0.6 * s, top + 0.56 * s);
    arm.lineTo(x + 0.5 * s, top + 0.54 * s);
    arm.cubicTo(x + 0.5 * s, top + 0.7 * s, x + 0.45 * s, top + 0.75 * s, x + 0.3 * s, top + 0.76 * s);
    arm.closeSubpath();
    shape.addPath(arm);
    const QPointF lens(x + 0.62 * s, top + 0.36 * s);
    shape.addPath(polygon({{x + 0.54 * s, top + 0.58 * s},
                           {x + 0.58 * s, top + 0.5 * s},
                           {x + 0.6 * s, top + 0.51 * s},
                           {x + 0.57 * s, top + 0.59 * s}}));
    glow(p, lens, s * 0.7, with_alpha(c, 0.35));
    silhouette(p, solid(shape), c);
    // The lens is stroked on its own rather than added to the shape, since merging would turn it
    // into a solid disc. The narrower coloured ring leaves ink on both sides: with s at 225, 11.25
    // px under 4.5 px shows about 3.4 px each way.
    p.strokePath(ellipse(lens, 0.15 * s, 0.15 * s), QPen(colors::INK, 0.05 * s));
    p.strokePath(ellipse(lens, 0.15 * s, 0.15 * s), QPen(c, 0.02 * s));
    QRadialGradient glass(lens + QPointF(-0.04, -0.04) * s, 0.15 * s);
    glass.setColorAt(0, with_alpha(QColor(0xff, 0xf4, 0xd0), 0.8));
    glass.setColorAt(1, with_alpha(c, 0.3));
    p.fillPath(ellipse(lens, 0.13 * s, 0.13 * s), glass);
    // The lit eye behind the lens edge.
    glow(p, QPointF(x + 0.06 * s, top + 0.4 * s), 0.03 * s, with_alpha(QColor(0xff, 0xe0, 0x90), 0.9));
}

void doctor_figure(QPainter& p, const QRectF& w, const QColor& c) {
    const double s = w.height() * 0.5;
    const double x = w.center().x();
    const double top = w.bottom() - 1.62 * s;
    glow(p, QPointF(x, top + 0.7 * s), s * 0.9, with_alpha(c, 0.3));
    // Bare-headed, in a long coat that takes the light.
    QPainterPath shape = figure(x, top + 0.04 * s, s, false);
    QPainterPath hair;
    hair.addEllipse(QPointF(x, top + 0.36 * s), 0.16 * s, 0.12 * s);
    shape.addPath(hair);
    silhouette(p, solid(shape), c);
    // The white coat's open front and the stethoscope.
    QPainterPath coat;
    coat.moveTo(x - 0.5 * s, top + 1.94 * s);
    coat.cubicTo(x - 0.48 * s, top + 1.15 * s, x - 0.4 * s, top + 0.78 * s, x - 0.12 * s, top + 0.67 * s);
    coat.lineTo(x - 0.05 * s, top + 1.94 * s);
    coat.closeSubpath();
    // Mirrors the left panel about the figure's centre line: a point at px goes to 2x - px, so the
    // neck corner at -0.12 s lands at +0.12 s. Changes to the left panel carry over, and the ink
    // between the two stays visible as the open front.
    QPainterPath right = QTransform::fromTranslate(2 * x, 0).scale(-1, 1).map(coat);
    // One gradient in picture coordinates spans both panels, so the left one is lit and the right
    // one falls into shade. Separate gradients would light them alike.
    QLinearGradient cloth(x - 0.5 * s, 0, x + 0.5 * s, 0);
    cloth.setColorAt(0, mix(QColor(0xe8, 0xee, 0xf4), c, 0.15));
    cloth.setColorAt(1, darker(mix(QColor(0xb8, 0xc4, 0xd0), c, 0.3), 0.45));
    p.fillPath(coat, cloth);
    p.fillPath(right, cloth);
    p.strokePath(coat, QPen(with_alpha(colors::INK, 0.6), 2));
    p.strokePath(right, QPen(with_alpha(colors::INK, 0.6), 2));
    QPainterPath steth;
    steth.moveTo(x - 0.1 * s, top + 0.68 * s);
    steth.cubicTo(x - 0.16 * s, top + 1.0 * s, x + 0.16 * s, top + 1.0 * s, x + 0.1 * s, top + 0.68 * s);
    p.strokePath(steth, QPen(QColor(0x30, 0x36, 0x40), 0.025 * s));
    p.fillPath(ellipse(QPointF(x, top + 0.96 * s), 0.04 * s, 0.04 * s), QColor(0xc8, 0xd0, 0xd8));
    // The doctor's bag with its cross.
    const QRectF bag(x + 0.2 * s, top + 1.35 * s, 0.42 * s, 0.28 * s);
    p.fillPath(rounded(bag, 0.04 * s), QColor(0x2a, 0x18, 0x10));
    p.strokePath(rounded(bag, 0.04 * s), QPen(with_alpha(c, 0.8), 2));
    QPainterPath handle;
    // Both ends of the handle lie on the bag's top edge, 0.1 s in from its sides, with the control
    // points the same distance above.
    handle.moveTo(bag.left() + 0.1 * s, bag.top());
    handle.cubicTo(bag.left() + 0.1 * s, bag.top() - 0.1 * s, bag.right() - 0.1 * s, bag.top() - 0.1 * s,
                   bag.right() - 0.1 * s, bag.top());
    p.strokePath(handle, QPen(QColor(0x2a, 0x18, 0x10), 0.03 * s));
    const QPointF cc = bag.center();
    p.fillRect(QRectF(cc.x() - 0.02 * s, cc.y() - 0.07 * s, 0.04 * s, 0.14 * s), QColor(0xf4, 0xf0, 0xe8));
    p.fillRect(QRectF(cc.x() - 0.07 * s, cc.y() - 0.02 * s, 0.14 * s, 0.04 * s), QColor(0xf4, 0xf0, 0xe8));
}

void citizen_figure(QPainter& p, const QRectF& w, const QColor& c) {
    const double s = w.height() * 0.5;
    // Moved right to balance the street lamp, which stands at 16% of the window's width.
    const double x = w.center().x() + 0.12 * s;
    const double top = w.bottom() - 1.62 * s;
    // A street lamp beside the figure.
    const double lx = w.left() + w.width() * 0.16;
    // The post starts 30% down and is 70% of the height long, so it reaches the bottom of the
    // window exactly.
    p.fillRect(QRectF(lx - 5, w.top() + w.height() * 0.3, 10, w.height() * 0.7), colors::INK);
    const QPointF bulb(lx, w.top() + w.height() * 0.28);
    glow(p, bulb, s * 0.8, with_alpha(QColor(0xff, 0xe0, 0xa0), 0.45));
    p.fillPath(polygon({bulb + QPointF(-22, -18), bulb + QPointF(22, -18), bulb + QPointF(14, 12),
                        bulb + QPointF(-14, 12)}),
               colors::INK);
    p.fillPath(ellipse(bulb, 10, 9), QColor(0xff, 0xe8, 0xb0));
    // Lamp-lit rain.
    Rng rng(77);
    for (int i = 0; i < 70; ++i) {
        // A drop may start anywhere in the window and runs 4 px left and 16 px down, so the clip
        // trims those at the edges. The figure is inked later and hides the rain behind it.
        const QPointF d(rng.range(w.left(), w.right()), rng.range(w.top(), w.bottom()));
        p.setPen(QPen(with_alpha(QColor(0xd8, 0xe8, 0xf0), rng.range(0.15, 0.4)), 1.2));
        p.drawLine(d, d + QPointF(-4, 16));
    }
    p.setPen(Qt::NoPen);
    glow(p, QPointF(x, top + 0.8 * s), s * 0.8, with_alpha(c, 0.28));
    QPainterPath shape = figure(x, top + 0.05 * s, s);
    // An umbrella over the hat.
    QPainterPath umbrella;
    const QPointF apex(x - 0.05 * s, top - 0.2 * s);
    umbrella.moveTo(apex + QPointF(-0.62 * s, 0.3 * s));
    // With both control points at -0.12 s and the ends at 0.3 s, the curve peaks at -0.015 s,
    // almost exactly at the apex, where the pole begins.
    umbrella.cubicTo(apex + QPointF(-0.5 * s, -0.12 * s), apex + QPointF(0.5 * s, -0.12 * s),
                     apex + QPointF(0.62 * s, 0.3 * s));
    for (int k = 4; k >= 0; --k) {
        // Walks the hem from right to left in steps of 0.31 s. At k = 3 the rib is at 0.31 s and
        // the control point at 0.465 s, halfway back to the previous rib and 0.08 s higher, so the
        // cloth arches up between ribs.
        const double fx = -0.62 + 1.24 * k / 4.0;
        umbrella.quadTo(apex + QPointF((fx + 0.155) * s, 0.22 * s), apex + QPointF(fx * s, 0.3 * s));
    }
    umbrella.closeSubpath();
    shape.addPath(umbrella);
    // The pole ends 0.75 s below top, inside the coat, so it merges with the body.
    shape.addRect(QRectF(apex.x() - 0.012 * s, apex.y(), 0.024 * s, 0.95 * s));
    silhouette(p, solid(shape), c);
    // A lit window of the coat: the scarf in the role's colour.
    p.fillPath(polygon({{x - 0.13 * s, top + 0.72 * s},
                        {x + 0.13 * s, top + 0.72 * s},
                        {x + 0.1 * s, top + 0.8 * s},
                        {x - 0.1 * s, top + 0.8 * s}}),
               darker(c, 0.2));
    p.fillPath(polygon({{x + 0.04 * s, top + 0.78 * s},
                        {x + 0.12 * s, top + 0.78 * s},
                        {x + 0.14 * s, top + 1.1 * s},
                        {x + 0.06 * s, top + 1.12 * s}}),
               darker(c, 0.35));
}

// The role's mark for the medallion: simple shapes, readable at the badge's 52 px.
void role_mark(QPainter& p, const QString& role, QPointF c, double r, const QColor& color) {
    // Offsets are fractions of r, so a mark scales as a whole. The state is saved because the
    // magnifying glass sets a pen that later drawing should not inherit.
    p.save();
    p.setPen(Qt::NoPen);
    if (role == "mafia") { // a fedora
        p.fillPath(ellipse(c + QPointF(0, 0.25 * r), 0.75 * r, 0.16 * r), color);
        QPainterPath crown;
        crown.moveTo(c + QPointF(-0.42 * r, 0.25 * r));
        crown.cubicTo(c + QPointF(-0.46 * r, -0.35 * r), c + QPointF(-0.15 * r, -0.45 * r),
                      c + QPointF(0, -0.32 * r));
        crown.cubicTo(c + QPointF(0.15 * r, -0.45 * r), c + QPointF(0.46 * r, -0.35 * r),
                      c + QPointF(0.42 * r, 0.25 * r));
        crown.closeSubpath();
        p.fillPath(crown, color);
        p.fillRect(QRectF(c.x() - 0.43 * r, c.y() + 0.02 * r, 0.86 * r, 0.13 * r), darker(color, 0.55));
    } else if (role == "detective") { // a magnifying glass
        p.strokePath(ellipse(c + QPointF(-0.12 * r, -0.12 * r), 0.36 * r, 0.36 * r), QPen(color, 0.14 * r));
        p.setPen(QPen(color, 0.2 * r, Qt::SolidLine, Qt::RoundCap));
        // The handle starts within the thickness of the ring's stroke, so the two join without a
        // gap.
        p.drawLine(c + QPointF(0.16 * r, 0.16 * r), c + QPointF(0.52 * r, 0.52 * r));
    } else if (role == "doctor") { // a cross
        p.fillRect(QRectF(c.x() - 0.17 * r, c.y() - 0.55 * r, 0.34 * r, 1.1 * r), color);
        p.fillRect(QRectF(c.x() - 0.55 * r, c.y() - 0.17 * r, 1.1 * r, 0.34 * r), color);
    } else { // a house with a lit window
        // The eaves reach 0.6 r while the walls stop at 0.45 r, which makes the roof overhang. The
        // darker opening ends at 0.5 r, flush with the base.
        p.fillPath(polygon({c + QPointF(0, -0.6 * r), c + QPointF(0.6 * r, -0.05 * r),
                            c + QPointF(0.45 * r, -0.05 * r), c + QPointF(0.45 * r, 0.5 * r),
                            c + QPointF(-0.45 * r, 0.5 * r), c + QPointF(-0.45 * r, -0.05 * r),
                            c + QPointF(-0.6 * r, -0.05 * r)}),
                   color);
        p.fillRect(QRectF(c.x() - 0.14 * r, c.y() + 0.05 * r, 0.28 * r, 0.45 * r), darker(color, 0.6));
    }
    p.restore();
}

QImage role_card(const Role& role, int index) {
    constexpr int W = 510, H = 680;
    QImage img = blank(W, H);
    QPainter p(&img);
    prepare(p);
    // The 10 px margin leaves room for the card's outer glow, which extends 9.6 px beyond the
    // edge.
    const QRectF card(10, 10, W - 20, H - 20);
    card_body(p, card, role.color, 1.0);
    // The picture window.
    const QRectF window(46, 46, W - 92, 450);
    // The skyline and the figures run past the window and depend on this clip. It is dropped
    // before the gold frame is stroked, as it would otherwise cut away the outer half of that
    // line.
    p.save();
    p.setClipPath(rounded(window, 14));
    night(p, window, role.color, 40 + index);
    if (role.id == "mafia")
        mafia_figure(p, window, role.color);
    else if (role.id == "detective")
        detective_figure(p, window, role.color);
    else if (role.id == "doctor")
        doctor_figure(p, window, role.color);
    else
        citizen_figure(p, window, role.color);
    // Comes after the figure so that it darkens the scenery and the figure alike toward the
    // corners.
    vignette(p, window, 0.6);
    p.restore();
    p.strokePath(rounded(window, 14), QPen(colors::GOLD_MID, 3));
    // The ribbon with the role's medallion.
    const double ry = 548;
    // A band 60 px high with pointed ends at 20 and W - 20, so both tips stay within the card,
    // which spans 10 to W - 10.
    QPainterPath ribbon = polygon(
        {{40, ry - 30}, {W - 40.0, ry - 30}, {W - 20.0, ry}, {W - 40.0, ry + 30}, {40, ry + 30}, {20, ry}});
    QLinearGradient band(0, ry - 30, 0, ry + 30);
    band.setColorAt(0, lighter(darker(role.color, 0.25), 0.1));
    band.setColorAt(1, darker(role.color, 0.6));
    p.fillPath(ribbon, band);
    p.strokePath(ribbon, QPen(colors::GOLD_MID, 2));
    const QPointF m(W / 2.0, ry);
    // The medallion's top is at 548 - 62 = 486, 10 px above the window's lower edge, so it has to
    // be painted after the window and its frame. The discs of 62, 58 and 48 px leave a 4 px dark
    // outline and a 10 px gold rim.
    p.fillPath(ellipse(m, 62, 62), colors::GOLD_DARK);
    QLinearGradient gold(m + QPointF(-60, -60), m + QPointF(60, 60));
    gold.setColorAt(0, colors::GOLD_HI);
    gold.setColorAt(0.5, colors::GOLD);
    gold.setColorAt(1, colors::GOLD_DARK);
    p.fillPath(ellipse(m, 58, 58), gold);
    p.fillPath(ellipse(m, 48, 48), QColor(0x14, 0x0c, 0x08));
    role_mark(p, role.id, m, 36, role.color);
    // Three small stars under the ribbon.
    for (int k = -1; k <= 1; ++k) {
        // The marks are 34 px apart, at 221, 255 and 289, and the middle one is brighter. Their
        // tops at 621 clear the medallion, which ends at 610.
        const QPointF s(W / 2.0 + k * 34, 628);
        p.fillPath(polygon({s + QPointF(0, -7), s + QPointF(7, 0), s + QPointF(0, 7), s + QPointF(-7, 0)}),
                   k ? colors::GOLD_MID : colors::GOLD_LIGHT);
    }
    p.end();
    return img;
}

QImage eliminated_card() {
    constexpr int W = 360, H = 480;
    const QColor red(0xb3, 0x14, 0x1b);
    QImage img = blank(W, H);
    QPainter p(&img);
    prepare(p);
    const QRectF card(6, 6, W - 12, H - 12);
    card_body(p, card, red, 0.7);
    // A crime scene seen from above: floor boards, a chalk outline, a fallen hat, a rose.
    const QRectF scene(28, 28, W - 56, 300);
    p.save();
    p.setClipPath(rounded(scene, 10));
    Rng rng(91);
    // Boards repeat every 30 px: 29 px of wood and a 1 px dark gap, so the 300 px scene holds ten.
    // A joint stays at least 20 px from either side.
    for (double y = scene.top(); y < scene.bottom(); y += 30) {
        const QColor board = mix(QColor(0x3a, 0x26, 0x18), QColor(0x24, 0x16, 0x0e), rng.unit());
        p.fillRect(QRectF(scene.left(), y, scene.width(), 29), board);
        p.fillRect(QRectF(scene.left(), y + 29, scene.width(), 1), QColor(0x10, 0x08, 0x04));
        const double joint = scene.left() + rng.range(20, scene.width() - 20);
        p.fillRect(QRectF(joint, y, 1.5, 29), QColor(0x14, 0x0a, 0x06));
    }
    glow(p, QPointF(W * 0.45, 150), 170, with_alpha(QColor(0xff, 0xd8, 0x9c), 0.3));
    // Chalk outline of the body: the outline of a sprawled figure built from thick limbs.
    const QPointF c(W * 0.47, 170);
    QPainterPathStroker limb;
    limb.setCapStyle(Qt::RoundCap);
    limb.setJoinStyle(Qt::RoundJoin);
    QPainterPath body = ellipse(c + QPointF(-8, -96), 22, 25);
    body.addPath(ellipse(c + QPointF(-6, -22), 34, 58));
    // Joints are offsets from the body's centre. The stroker turns the line through them into a
    // closed outline of the given width with round ends; it is shared between calls, so the width
    // is set anew each time.
    auto add_limb = [&](std::initializer_list<QPointF> joints, double width) {
        QPainterPath line;
        bool first = true;
        for (const QPointF& j : joints) {
            first ? line.moveTo(c + j) : line.lineTo(c + j);
            first = false;
        }
        limb.setWidth(width);
        body.addPath(limb.createStroke(line));
    };
    add_limb({{-26, -62}, {-74, -40}, {-108, 6}}, 22); // arm flung out
    add_limb({{14, -62}, {58, -84}, {96, -104}}, 22);  // arm reaching up
    add_limb({{-22, 26}, {-44, 84}, {-70, 128}}, 28);  // leg
    add_limb({{8, 26}, {40, 78}, {82, 104}}, 28);      // leg, knee bent
    // Merging the limbs with the trunk leaves only the outer contour, so the chalk line runs
    // around the figure and not across it where the parts meet.
    body.setFillRule(Qt::WindingFill);
    body = body.simplified();
    p.strokePath(body.translated(2, 3),
                 QPen(with_alpha(Qt::black, 0.35), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(body, QPen(with_alpha(QColor(0xf4, 0xf0, 0xe6), 0.9), 4.5, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
    // Chalk is never even: a broken second pass.
    QPen dusty(with_alpha(QColor(0xff, 0xff, 0xff), 0.35), 2.2, Qt::CustomDashLine, Qt::RoundCap,
               Qt::RoundJoin);
    // Dash lengths are multiples of the pen width: at 2.2 px, 6 is a dash of 13.2 px and 4 a gap
    // of 8.8 px, before the round caps lengthen the dashes a little.
    dusty.setDashPattern({6, 4, 2, 5});
    p.strokePath(body.translated(-1.2, 0.8), dusty);
    // A dark stain by the head.
    QRadialGradient stain(c + QPointF(-34, -108), 40);
    stain.setColorAt(0, with_alpha(QColor(0x5a, 0x06, 0x0a), 0.8));
    stain.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillPath(ellipse(c + QPointF(-34, -108), 40, 26), stain);
    // The fallen fedora.
    const QPointF hat(W * 0.78, 250);
    p.fillPath(ellipse(hat, 40, 22), QColor(0x12, 0x0e, 0x0c));
    p.fillPath(ellipse(hat + QPointF(2, -4), 24, 14), QColor(0x26, 0x1e, 0x1a));
    p.fillPath(ellipse(hat + QPointF(2, -4), 24, 5), with_alpha(red, 0.8));
    // A rose dropped beside the hand.
    const QPointF rose(W * 0.18, 206);
    p.setPen(QPen(QColor(0x1e, 0x40, 0x1c), 3));
    p.drawLine(rose, rose + QPointF(40, 34));
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 6; ++k) {
        // Six petals stand 60 degrees apart, 7 px from the centre. The shade repeats after three,
        // so opposite petals match.
        const double a = k * M_PI / 3;
        p.fillPath(ellipse(rose + QPointF(std::cos(a), std::sin(a)) * 7, 9, 8), darker(red, 0.1 * (k % 3)));
    }
    p.fillPath(ellipse(rose, 6, 6), darker(red, 0.45));
    // Police tape across the corner: yellow with black bars.
    p.save();
    // From here on x runs along the tape, which rises to the right. It is longer than the visible
    // part, and the scene's clip cuts off both ends.
    p.translate(scene.left() - 30, scene.top() + 70);
    p.rotate(-34);
    p.fillRect(QRectF(-60, 0, 480, 26), QColor(0xe8, 0xc2, 0x2a));
    // Each bar is 12 px wide and leans 14 px to the right towards its top; with a step of 34 px,
    // 22 px of yellow remain between bars.
    for (double x = -60; x < 420; x += 34)
        p.fillPath(polygon({{x, 26}, {x + 14, 0}, {x + 26, 0}, {x + 12, 26}}), QColor(0x14, 0x10, 0x0a));
    p.restore();
    vignette(p, scene, 0.7);
    p.restore();
    p.strokePath(rounded(scene, 10), QPen(colors::GOLD_MID, 2.5));
    // The socket for the player's portrait: 92 px across, its bottom 42 px above the card's.
    const QPointF socket(W / 2.0, H - 42 - 46);
    // The centre is at y = 392. The dark disc of 47 px is 1 px larger in radius than the 46 px
    // portrait, so a thin dark edge surrounds it. The outer disc begins at 336, 8 px below the
    // scene.
    glow(p, socket, 90, with_alpha(red, 0.35));
    p.fillPath(ellipse(socket, 56, 56), colors::GOLD_DARK);
    QLinearGradient gold(socket + QPointF(-54, -54), socket + QPointF(54, 54));
    gold.setColorAt(0, colors::GOLD_HI);
    gold.setColorAt(0.5, colors::GOLD);
    gold.setColorAt(1, colors::GOLD_DARK);
    p.fillPath(ellipse(socket, 53, 53), gold);
    p.fillPath(ellipse(socket, 47, 47), QColor(0x0c, 0x08, 0x06));
    // Laurel sprigs either side of the socket.
    for (double sgn : {-1.0, 1.0}) {
        for (int k = 0; k < 5; ++k) {
            // With y pointing down, 90 degrees is the bottom of the socket. The leaves climb from
            // there on both sides, from 0.55 to 1.75 radians, about 32 to 100 degrees, ending
            // slightly above the middle.
            const double a = M_PI / 2 + sgn * (0.55 + 0.3 * k);
            const QPointF leaf = socket + QPointF(std::cos(a), std::sin(a)) * 70;
            p.save();
            p.translate(leaf);
            // A quarter turn from the radius lays each leaf along the circle instead of pointing
            // outward.
            p.rotate(qRadiansToDegrees(a) + 90);
            p.fillPath(ellipse(QPointF(0, 0), 11, 5), k % 2 ? colors::GOLD_MID : colors::GOLD);
            p.restore();
        }
    }
    p.end();
    return img;
}

QImage padlock() {
    constexpr int S = 256;
    QImage img = blank(S, S);
    QPainter p(&img);
    prepare(p);
    // Shackle: a steel arc.
    QPainterPath shackle;
    // The legs run down to 130 while the body begins at 112, so the body painted later hides their
    // flat ends.
    shackle.moveTo(78, 130);
    shackle.lineTo(78, 86);
    shackle.cubicTo(78, 22, 178, 22, 178, 86);
    shackle.lineTo(178, 130);
    p.strokePath(shackle, QPen(QColor(0x2a, 0x24, 0x20), 30, Qt::SolidLine, Qt::FlatCap));
    QLinearGradient steel(60, 0, 196, 0);
    steel.setColorAt(0, QColor(0xe8, 0xe6, 0xe0));
    steel.setColorAt(0.35, QColor(0x9a, 0x98, 0x94));
    steel.setColorAt(0.7, QColor(0xd0, 0xcc, 0xc4));
    steel.setColorAt(1, QColor(0x5a, 0x56, 0x52));
    // Drawn 8 px narrower than the dark stroke beneath, which leaves a 4 px outline on both sides.
    // The gradient is fixed to the picture, so the two legs catch different light.
    p.strokePath(shackle, QPen(QBrush(steel), 22, Qt::SolidLine, Qt::FlatCap));
    p.strokePath(shackle, QPen(with_alpha(Qt::white, 0.35), 4, Qt::SolidLine, Qt::FlatCap));
    // Body: brass with a bevel.
    const QRectF body(40, 112, 176, 132);
    glow(p, body.center(), 150, with_alpha(colors::GOLD_LIGHT, 0.12));
    p.fillPath(rounded(body.translated(0, 5), 26), with_alpha(Qt::black, 0.45));
    p.fillPath(rounded(body, 26), colors::GOLD_DARK);
    QLinearGradient brass(body.topLeft(), body.bottomRight());
    brass.setColorAt(0, colors::GOLD_HI);
    brass.setColorAt(0.3, colors::GOLD_LIGHT);
    brass.setColorAt(0.65, colors::GOLD_MID);
    brass.setColorAt(1, QColor(0x5a, 0x3c, 0x0c));
    // The 4 px inset leaves the dark gold visible as a rim, and the radius drops by the same
    // amount to keep that rim even around the corners.
    p.fillPath(rounded(body.adjusted(4, 4, -4, -4), 22), brass);
    p.strokePath(rounded(body.adjusted(14, 14, -14, -14), 14), QPen(with_alpha(colors::GOLD_DARK, 0.7), 2.5));
    for (const QPointF& r : {body.topLeft() + QPointF(24, 24), body.topRight() + QPointF(-24, 24),
                             body.bottomLeft() + QPointF(24, -24), body.bottomRight() + QPointF(-24, -24)}) {
        p.fillPath(ellipse(r + QPointF(1, 1.5), 6, 6), with_alpha(colors::GOLD_DARK, 0.9));
        p.fillPath(ellipse(r, 5.5, 5.5), colors::GOLD_HI);
    }
    // Keyhole.
    const QPointF k(body.center().x(), body.center().y() - 10);
    QPainterPath hole = ellipse(k, 17, 17);
    hole.addPath(polygon({k + QPointF(-9, 8), k + QPointF(9, 8), k + QPointF(14, 46), k + QPointF(-14, 46)}));
    hole = hole.simplified();
    // The light copy sits 2 px higher and the dark hole covers the rest, leaving a bright line
    // along the upper edges.
    p.fillPath(hole.translated(0, -2), with_alpha(colors::GOLD_HI, 0.7));
    p.fillPath(hole, QColor(0x14, 0x0c, 0x06));
    p.end();
    return img;
}

} // namespace

// Pictures are painted anew on each call. The roles come first, in list order, with the id placed
// in the path: "mafia" gives "assets/cards/card_mafia.png".
QList<Asset> cards() {
    QList<Asset> out;
    for (int i = 0; i < ROLES.size(); ++i)
        out.append({"assets/cards/card_" + ROLES[i].id + ".png", role_card(ROLES[i], i), {}});
    out.append({"assets/cards/card_eliminated.png", eliminated_card(), {}});
    out.append({"assets/ui/padlock.png", padlock(), {}});
    return out;
}

} // namespace paint
