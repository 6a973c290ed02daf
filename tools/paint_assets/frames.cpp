/*
 * Renders round portrait frames with QPainter and returns them as a list of assets, alongside two
 * JSON texts that describe them. frames() picks a drawing function and its colours; single_frame
 * or layered_frame passes them to frame_picture, which scales the painter, calls the function with
 * the centre and the opening's radius, and has punched clear the middle. The drawing functions
 * therefore work in design units and place most things as an offset from the opening's edge. They
 * paint back to front, so a later band hides the roots of earlier teeth, rays or wisps. The
 * opening constants feed both the pictures and the JSON, which keeps the two in step.
 */
#include "frames.h"

#include <QtMath>

#include <cmath>

namespace paint {
namespace {

// Each frame is drawn on a design square (SINGLE, LAYERED units) and written larger, so that
// a 150 px avatar in the frame preview still gets two pixels for each one shown.
constexpr int SINGLE = 384;
constexpr int SINGLE_OUT = 400;
// The opening's radius as a fraction of the picture's full width, so the clear circle is 60% of
// the width across. On the design square that is 0.30 * 384 = 115.2 units, which leaves 76.8 units
// out to the nearest side; in the written picture it is 120 px.
constexpr double SINGLE_HOLE = 0.30;
constexpr int LAYERED = 512;
constexpr int LAYERED_OUT = 540;
// Also a radius over the full width: 0.22 * 512 = 112.64 units. The smaller opening leaves about
// 143 units around it for rays, flames and orbits.
constexpr double LAYERED_HOLE = 0.22;

// The inner ellipse lies inside the outer one, so under the odd-even rule its area is crossed
// twice and stays unfilled. The outer radius comes first here, while metal_ring takes the inner
// one first.
QPainterPath annulus(QPointF c, double outer, double inner) {
    QPainterPath path = ellipse(c, outer, outer);
    path.addEllipse(c, inner, inner);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// Clears the opening in the middle: nothing a frame draws may cover the portrait's centre.
QImage punched(QImage img, double hole) {
    QPainter p(&img);
    prepare(p);
    // DestinationOut lowers what is already there by the source's alpha and ignores its colour, so
    // opaque black erases to full transparency. Ordinary painting with a transparent colour would
    // change nothing.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.fillPath(
        ellipse(QPointF(img.width() / 2.0, img.height() / 2.0), hole * img.width(), hole * img.width()),
        Qt::black);
    return img;
}

// A frame picture: drawn by `paint` on the design square of `design` units, written at `out` pixels,
// with its opening cleared.
template <typename Paint> QImage frame_picture(int design, int out, double hole_fraction, Paint paint) {
    QImage img = blank(out, out);
    {
        // The inner block ends this painter before the image is handed to punched by value, so no
        // painter is still active on it when it is passed on and painted again.
        QPainter p(&img);
        prepare(p);
        // Both the drawing and the later punching use the same fraction, so they agree at either
        // scale: for single frames the factor is 400 / 384, and 115.2 design units become 120 px.
        p.scale(out / double(design), out / double(design));
        paint(p, QPointF(design / 2.0, design / 2.0), design * hole_fraction);
    }
    return punched(img, hole_fraction);
}

// paint(p, c, hole, args...) on the single frames' square, or on the layered frames' one.
template <typename Paint, typename... Args> QImage single_frame(Paint paint, const Args&... args) {
    // The lambda holds args by reference, which is enough because frame_picture calls it before
    // returning; storing it for later would leave those references dangling.
    return frame_picture(SINGLE, SINGLE_OUT, SINGLE_HOLE,
                         [&](QPainter& p, QPointF c, double hole) { paint(p, c, hole, args...); });
}

template <typename Paint, typename... Args> QImage layered_frame(Paint paint, const Args&... args) {
    return frame_picture(LAYERED, LAYERED_OUT, LAYERED_HOLE,
                         [&](QPainter& p, QPointF c, double hole) { paint(p, c, hole, args...); });
}

// The angle is in radians. As y grows downwards, angles run clockwise on screen: 0 is to the
// right, M_PI / 2 is the bottom and -M_PI / 2 the top.
QPointF at(QPointF c, double angle, double radius) {
    return c + QPointF(std::cos(angle), std::sin(angle)) * radius;
}

QPainterPath star(QPointF c, double outer, double inner, int points) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        // Even steps land on the outer radius and odd ones on the inner, starting from a tip that
        // points straight up. With 5 points there are 10 vertices, 36 degrees apart. The star is
        // never turned, so it stays upright wherever it sits on a ring.
        const QPointF q = at(c, -M_PI / 2 + M_PI * i / points, i % 2 ? inner : outer);
        i ? path.lineTo(q) : path.moveTo(q);
    }
    path.closeSubpath();
    return path;
}

// A metal ring from inner to outer radius: a sheen that turns around it, dark rims at both
// edges and a thin light line along the inside.
void metal_ring(QPainter& p, QPointF c, double inner, double outer, const QColor& main, const QColor& edge,
                const QColor& accent) {
    QConicalGradient sheen(c, 35);
    // The first and last stops share one colour; otherwise a hard seam would show where the
    // conical gradient closes on itself.
    sheen.setColorAt(0.0, lighter(main, 0.45));
    sheen.setColorAt(0.2, main);
    sheen.setColorAt(0.4, darker(main, 0.35));
    sheen.setColorAt(0.6, lighter(main, 0.3));
    sheen.setColorAt(0.8, darker(main, 0.25));
    sheen.setColorAt(1.0, lighter(main, 0.45));
    // The edge colour fills the full width first. The sheen is then inset by 2.5 on both sides,
    // which leaves the dark rims without stroking them.
    p.fillPath(annulus(c, outer, inner), edge);
    p.fillPath(annulus(c, outer - 2.5, inner + 2.5), sheen);
    // Bevel: light from the upper left.
    QLinearGradient bevel(c + QPointF(-outer, -outer), c + QPointF(outer, outer));
    bevel.setColorAt(0, with_alpha(Qt::white, 0.28));
    bevel.setColorAt(0.5, QColor(0, 0, 0, 0));
    bevel.setColorAt(1, with_alpha(Qt::black, 0.35));
    p.fillPath(annulus(c, outer - 2.5, inner + 2.5), bevel);
    p.strokePath(ellipse(c, (inner + outer) / 2, (inner + outer) / 2), QPen(with_alpha(accent, 0.55), 1.5));
    p.strokePath(ellipse(c, inner + 4, inner + 4), QPen(with_alpha(lighter(accent, 0.4), 0.7), 1.2));
}

// `turn` shifts the whole row in radians. Callers pass half a step, such as M_PI / 12 for 12
// studs, so that two studs flank the top and none sits on it.
void studs(QPainter& p, QPointF c, double radius, int count, double size, const QColor& color,
           const QColor& edge, double turn = 0) {
    for (int i = 0; i < count; ++i) {
        const QPointF s = at(c, turn + 2 * M_PI * i / count, radius);
        p.fillPath(ellipse(s + QPointF(0.8, 1.2), size, size), with_alpha(edge, 0.9));
        // The gradient's centre is moved up and left of the stud, opposite to the shadow disc's
        // offset, so both suggest the same light as the ring's bevel.
        QRadialGradient g(s - QPointF(size * 0.35, size * 0.35), size * 1.2);
        g.setColorAt(0, lighter(color, 0.6));
        g.setColorAt(1, color);
        p.fillPath(ellipse(s, size, size), g);
    }
}

void bronze(QPainter& p, QPointF c, double hole) {
    // Notched outer band, then the ring.
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * M_PI * i / 24;
        // Teeth start at hole + 48, just inside the ring's outer edge at hole + 50, so the ring
        // drawn afterwards covers their straight bases. A tooth spans 0.18 rad of a 0.26 rad step,
        // which leaves the notches between them.
        p.fillPath(polygon({at(c, a - 0.09, hole + 48), at(c, a, hole + 62), at(c, a + 0.09, hole + 48)}),
                   QColor(0x5e, 0x3a, 0x1a));
        p.fillPath(polygon({at(c, a - 0.07, hole + 48), at(c, a, hole + 59), at(c, a + 0.07, hole + 48)}),
                   QColor(0xa8, 0x70, 0x3d));
    }
    metal_ring(p, c, hole, hole + 50, QColor(0xa8, 0x70, 0x3d), QColor(0x5e, 0x3a, 0x1a),
               QColor(0xd9, 0xa2, 0x71));
    studs(p, c, hole + 25, 12, 5.5, QColor(0xd9, 0xa2, 0x71), QColor(0x5e, 0x3a, 0x1a), M_PI / 12);
}

void silver(QPainter& p, QPointF c, double hole) {
    const QColor main(0xb9, 0xbe, 0xc6), edge(0x5d, 0x63, 0x6c), accent(0xee, 0xf1, 0xf5);
    // Filigree scallops around the outside.
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * M_PI * i / 16;
        // The discs are centred just beyond the ring's edge at hole + 46, so the ring hides their
        // inner part and leaves scallops. The bright bead of radius 4 begins exactly at that edge
        // and stays whole.
        const QPointF s = at(c, a, hole + 50);
        p.fillPath(ellipse(s, 15, 15), edge);
        p.fillPath(ellipse(s, 12.5, 12.5), main);
        p.fillPath(ellipse(s, 6, 6), edge);
        p.fillPath(ellipse(s, 4, 4), accent);
    }
    metal_ring(p, c, hole, hole + 46, main, edge, accent);
    // Engraved leaves along the band.
    for (int i = 0; i < 32; ++i) {
        const double a = 2 * M_PI * i / 32;
        p.save();
        p.translate(at(c, a, hole + 23));
        // Adding 90 degrees lays the leaf's long axis along the band, and the alternating 30
        // degree tilt makes a zigzag. The translation comes first so that the leaf turns about its
        // own centre; save and restore stop the transforms from piling up.
        p.rotate(qRadiansToDegrees(a) + 90 + (i % 2 ? 30 : -30));
        p.fillPath(ellipse(QPointF(0, 0), 8, 3), with_alpha(edge, 0.55));
        p.restore();
    }
    // Four sapphires at the quarters.
    for (int i = 0; i < 4; ++i) {
        // The quarters coincide with leaves 0, 8, 16 and 24. The 10 unit setting covers those
        // leaves, which reach 8 units from the same centre, so the gems must come after them.
        const QPointF g = at(c, -M_PI / 2 + i * M_PI / 2, hole + 23);
        p.fillPath(ellipse(g, 10, 10), edge);
        QRadialGradient gem(g - QPointF(3, 3), 10);
        gem.setColorAt(0, QColor(0xa8, 0xd0, 0xff));
        gem.setColorAt(1, QColor(0x1a, 0x3a, 0x8a));
        p.fillPath(ellipse(g, 8, 8), gem);
    }
}

void season_star(QPainter& p, QPointF c, double hole) {
    const QColor main(0x5d, 0x8f, 0xd6), edge(0x1d, 0x35, 0x60), gold(0xf3, 0xdc, 0x9e);
    glow(p, c, hole + 80, with_alpha(main, 0.35));
    p.fillPath(annulus(c, hole + 48, hole), colors::GOLD_DARK);
    p.fillPath(annulus(c, hole + 45, hole + 3), colors::GOLD);
    QRadialGradient enamel(c, hole + 45);
    // Stops are fractions of the gradient's radius measured from the centre, so the light end is
    // placed at the opening's edge: 115.2 / 160.2 is about 0.72. A stop at 0 would spend most of
    // the fade inside the cleared opening.
    enamel.setColorAt(hole / (hole + 45), lighter(main, 0.15));
    enamel.setColorAt(1, edge);
    p.fillPath(annulus(c, hole + 39, hole + 9), enamel);
    // Small stars on the enamel, a large one at each quarter.
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * M_PI * i / 24;
        // Steps 0, 6, 12 and 18 fall on the quarters, where the large stars go.
        if (i % 6 == 0) continue;
        p.fillPath(star(at(c, a, hole + 24), 5.5, 2.2, 5), gold);
    }
    for (int i = 0; i < 4; ++i) {
        const QPointF s = at(c, -M_PI / 2 + i * M_PI / 2, hole + 26);
        // The top star is the larger one. The bottom star's upward tip points at the portrait and
        // ends at hole + 26 - 22 = hole + 4; a bigger star there would soon be cut by the
        // punching.
        p.fillPath(star(s, i == 0 ? 30 : 22, i == 0 ? 12 : 9, 5), colors::GOLD_DARK);
        p.fillPath(star(s, i == 0 ? 27 : 19.5, i == 0 ? 10.5 : 7.8, 5), gold);
        p.fillPath(star(s, i == 0 ? 12 : 8, i == 0 ? 5 : 3.4, 5), colors::GOLD_HI);
    }
}

void phantom(QPainter& p, QPointF c, double hole) {
    const QColor main(0x15, 0x12, 0x1c), accent(0x8c, 0x7b, 0xd6);
    // Violet mist and wisps curling outward.
    glow(p, c, hole + 85, with_alpha(accent, 0.5));
    Rng rng(505);
    for (int i = 0; i < 18; ++i) {
        const double a = 2 * M_PI * i / 18 + rng.range(-0.1, 0.1);
        QPainterPath wisp;
        // Wisps start at hole + 30, under the band painted later, so they seem to come out from
        // behind it. Their far ends reach at most hole + 74 = 189.2, and half of the widest pen
        // brings that to 191.7, just within the 192 units to the side of the square.
        wisp.moveTo(at(c, a, hole + 30));
        wisp.cubicTo(at(c, a + 0.2, hole + 50), at(c, a + 0.35, hole + 62),
                     at(c, a + 0.5, hole + rng.range(64, 74)));
        p.strokePath(wisp, QPen(with_alpha(lighter(accent, 0.3), rng.range(0.35, 0.7)), rng.range(2.5, 5),
                                Qt::SolidLine, Qt::RoundCap));
    }
    p.fillPath(annulus(c, hole + 44, hole), QColor(0, 0, 0));
    QRadialGradient smoke(c, hole + 44);
    smoke.setColorAt(hole / (hole + 44), lighter(main, 0.2));
    smoke.setColorAt(0.9, main);
    smoke.setColorAt(1, darker(accent, 0.3));
    p.fillPath(annulus(c, hole + 41, hole + 3), smoke);
    p.strokePath(ellipse(c, hole + 41, hole + 41), QPen(accent, 2));
    p.strokePath(ellipse(c, hole + 4, hole + 4), QPen(with_alpha(accent, 0.8), 1.5));
    // A band of runes: short violet marks.
    for (int i = 0; i < 40; ++i) {
        const double a = 2 * M_PI * i / 40;
        p.setPen(QPen(with_alpha(lighter(accent, 0.2), 0.8), 2, Qt::SolidLine, Qt::RoundCap));
        // Two of three marks lean by 0.05 rad and odd ones are longer, so the mix of lean and
        // length repeats after six marks instead of looking like a plain scale.
        p.drawLine(at(c, a, hole + 16), at(c, a + (i % 3 ? 0.05 : 0.0), hole + (i % 2 ? 28 : 24)));
    }
    p.setPen(Qt::NoPen);
    // A crescent at the top.
    const QPointF m = at(c, -M_PI / 2, hole + 44);
    // The cutting disc is shifted 10 units up and to the right. As 10 + 17 exceeds 20 it breaks
    // through the moon's edge and leaves an open crescent, 13 units thick at the lower left.
    QPainterPath moon = ellipse(m, 20, 20).subtracted(ellipse(m + QPointF(8, -6), 17, 17));
    p.fillPath(moon, lighter(accent, 0.5));
}

void elite(QPainter& p, QPointF c, double hole) {
    const QColor main(0x0d, 0x0a, 0x08), gold(0xe0, 0xb2, 0x52);
    // Art-deco rays in stepped lengths.
    for (int i = 0; i < 32; ++i) {
        const double a = 2 * M_PI * i / 32;
        // Eight rays get 66, the eight midway between them 58 and the sixteen odd ones 52. Their
        // bases at hole + 40 disappear under the black band, which ends at hole + 46.
        const double len = i % 4 == 0 ? 66 : i % 2 == 0 ? 58 : 52;
        p.fillPath(polygon({at(c, a - 0.035, hole + 40), at(c, a, hole + len), at(c, a + 0.035, hole + 40)}),
                   gold);
    }
    p.fillPath(annulus(c, hole + 46, hole), QColor(0, 0, 0));
    p.fillPath(annulus(c, hole + 43, hole + 3), main);
    for (double r : {hole + 5.0, hole + 38.0})
        p.strokePath(ellipse(c, r, r), QPen(gold, 2.5));
    p.strokePath(ellipse(c, hole + 12, hole + 12), QPen(with_alpha(gold, 0.6), 1));
    p.strokePath(ellipse(c, hole + 31, hole + 31), QPen(with_alpha(gold, 0.6), 1));
    // Gold chevrons between the rules.
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * M_PI * i / 16;
        // The fourth point, at hole + 21, lies between the base at 16 and the tip at 27 and
        // notches the triangle into a chevron pointing outwards. The order of the points matters:
        // the notch has to come last to join the two base corners.
        p.fillPath(polygon({at(c, a - 0.08, hole + 16), at(c, a, hole + 27), at(c, a + 0.08, hole + 16),
                            at(c, a, hole + 21)}),
                   gold);
    }
}

// Layered frames: a still ornate ring and the layers that move over and under it.
void layered_ring(QPainter& p, QPointF c, double hole, const QColor& main, const QColor& edge,
                  const QColor& accent, bool crown) {
    metal_ring(p, c, hole, hole + 34, main, edge, accent);
    studs(p, c, hole + 17, 16, 4, accent, edge, M_PI / 16);
    // This thin line stands clear of the ring, which ends at hole + 34. The gap stays transparent,
    // so another layer can show through it.
    p.strokePath(ellipse(c, hole + 42, hole + 42), QPen(with_alpha(accent, 0.8), 3));
    if (crown) {
        // Drawn last, because the crown overlaps both the ring and the thin line. With s = 34 it
        // runs from about 10 units below this point to 32 above it, and the balls bring its top to
        // roughly hole + 78.
        const QPointF t = at(c, -M_PI / 2, hole + 40);
        const double s = 34;
        QPainterPath body =
            polygon({t + QPointF(-s, 0.3 * s), t + QPointF(-s, -0.6 * s), t + QPointF(-0.5 * s, -0.05 * s),
                     t + QPointF(0, -0.95 * s), t + QPointF(0.5 * s, -0.05 * s), t + QPointF(s, -0.6 * s),
                     t + QPointF(s, 0.3 * s)});
        p.fillPath(body.translated(0, 2), edge);
        QLinearGradient g(t + QPointF(0, -s), t + QPointF(0, 0.3 * s));
        g.setColorAt(0, lighter(main, 0.5));
        g.setColorAt(1, darker(main, 0.3));
        p.fillPath(body, g);
        p.fillPath(ellipse(t + QPointF(0, -0.1 * s), 7, 7), colors::CRIMSON);
        for (double x : {-1.0, 0.0, 1.0})
            p.fillPath(ellipse(t + QPointF(x * s, x ? -0.62 * s : -0.98 * s), 4.5, 4.5), accent);
    }
}

void sunburst(QPainter& p, QPointF c, double hole, const QColor& color) {
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * M_PI * i / 24;
        // These are radii from the centre, not offsets from the opening. The longer one stays
        // under the 256 units to the side of the square, so the rays fit at any rotation.
        const double len = i % 2 ? 215 : 245;
        // The rays start inside the ring's width, which reaches hole + 34, so a ring laid over
        // them hides their roots. The gradient follows the ray's own axis and reaches zero alpha
        // at its tip.
        QLinearGradient g(at(c, a, hole + 30), at(c, a, len));
        g.setColorAt(0, with_alpha(color, 0.95));
        g.setColorAt(1, with_alpha(color, 0));
        p.fillPath(polygon({at(c, a - 0.06, hole + 30), at(c, a, len), at(c, a + 0.06, hole + 30)}), g);
    }
}

// A soft band of light from `from` to `to` around the centre; it ignores the opening.
void halo(QPainter& p, QPointF c, double, const QColor& color, double from, double to) {
    QRadialGradient g(c, to);
    g.setColorAt(0, QColor(0, 0, 0, 0));
    g.setColorAt(from / to, QColor(0, 0, 0, 0));
    // The brightest point is halfway between `from` and `to`. For 120 and 250 the inner stop is
    // 0.48 and this one 0.74, a radius of 185. `from` must be less than `to`, or the stops lose
    // their order.
    g.setColorAt((from / to + 1) / 2, with_alpha(color, 0.75));
    g.setColorAt(1, with_alpha(color, 0));
    p.fillPath(ellipse(c, to, to), g);
}

void orbit(QPainter& p, QPointF c, double hole, const QColor& arc, const QColor& sparkle) {
    for (int k = 0; k < 3; ++k) {
        const double r = hole + 62 + k * 24;
        // Each of the three arcs starts about a third of a turn after the previous one, so the
        // bright heads do not bunch on one side.
        const double a0 = k * 2.1;
        for (int s = 0; s < 20; ++s) { // a fading comet tail
            const double a = a0 + s * 0.07;
            p.setPen(QPen(with_alpha(arc, 0.25 + 0.75 * s / 20.0), 7 - k, Qt::SolidLine, Qt::RoundCap));
            // Qt takes arc angles in sixteenths of a degree, counter-clockwise, so the clockwise
            // angle is negated. A span of -64 is 4 degrees clockwise, which matches the 0.07 rad
            // step and lets the 20 pieces join into one tail.
            p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r),
                      static_cast<int>(-qRadiansToDegrees(a) * 16), -64);
        }
        // The tail's 20 steps of 0.07 rad add up to 1.4, which puts the head at its most opaque
        // end. Changing the step or the count means changing this offset too.
        const QPointF head = at(c, a0 + 1.4, r);
        glow(p, head, 18, with_alpha(sparkle, 0.9));
        p.setPen(Qt::NoPen);
        p.fillPath(star(head, 9, 2.5, 4), Qt::white);
    }
    Rng rng(808);
    for (int i = 0; i < 26; ++i) {
        const QPointF s = at(c, rng.range(0, 2 * M_PI), rng.range(hole + 50, 240));
        p.fillPath(star(s, rng.range(2.5, 6), 1, 4), with_alpha(sparkle, rng.range(0.5, 1)));
    }
}

void flames(QPainter& p, QPointF c, double hole, const QColor& outer, const QColor& inner) {
    Rng rng(909);
    for (int pass = 0; pass < 2; ++pass) {
        const QColor col = pass ? inner : outer;
        for (int i = 0; i < 28; ++i) {
            // The second pass is shifted by half a step, so the shorter inner tongues rise between
            // the outer ones and over them.
            const double a = 2 * M_PI * (i + 0.5 * pass) / 28;
            const double len = (pass ? 60 : 95) + rng.range(-15, 25);
            const double base = hole + 30;
            QPainterPath tongue;
            // A tongue is 0.22 rad wide at its base and the step is about 0.224, so neighbours
            // almost touch. The tip sits at a + 0.05 instead of a, which makes the flames lean
            // clockwise.
            tongue.moveTo(at(c, a - 0.11, base));
            tongue.quadTo(at(c, a - 0.06, base + len * 0.6), at(c, a + 0.05, base + len));
            tongue.quadTo(at(c, a + 0.06, base + len * 0.5), at(c, a + 0.11, base));
            tongue.closeSubpath();
            QRadialGradient g(c, base + len);
            // The fade is radial and begins at the base: with a length of 95 this stop is 142.64 /
            // 237.64, about 0.6.
            g.setColorAt(base / (base + len), with_alpha(col, 0.95));
            g.setColorAt(1, with_alpha(col, 0.1));
            p.fillPath(tongue, g);
        }
    }
}

void embers(QPainter& p, QPointF c, double hole, const QColor& color) {
    Rng rng(910);
    for (int i = 0; i < 40; ++i) {
        const QPointF e = at(c, rng.range(0, 2 * M_PI), rng.range(hole + 45, 230));
        const double r = rng.range(2, 5.5);
        glow(p, e, r * 3.5, with_alpha(color, 0.6));
        p.fillPath(ellipse(e, r, r), lighter(color, 0.6));
    }
}

QByteArray holes_json() {
    QByteArray out = "{\n";
    // These must match the frame_NN.png names listed in frames(); a new single frame needs its
    // number here and the loop's bound and comma test raised. The result has lines such as
    // "frame_01": 0.30, with no comma after the last, as JSON requires. Two decimals are written,
    // so a finer SINGLE_HOLE would no longer equal the radius punched.
    const int numbers[] = {1, 2, 4, 5, 8};
    for (int i = 0; i < 5; ++i)
        out += QString::asprintf("  \"frame_%02d\": %.2f%s\n", numbers[i], SINGLE_HOLE, i < 4 ? "," : "")
                   .toUtf8();
    return out + "}\n";
}

QByteArray layers_json() {
    // The file names repeat those in frames() and have to change with them. Two frames map
    // straight to an array, while fire_throne wraps its array in an object under "layers", so a
    // reader must accept both shapes. The text is a printf format: a literal percent sign added to
    // it would have to be doubled.
    return QString::asprintf("{\n"
                             "  \"hole\": %.2f,\n"
                             "  \"frames\": {\n"
                             "    \"eternal_godfather\": [\n"
                             "      {\"file\": \"eternal_godfather_glow.png\", \"spin\": 0, \"pulse\": 1},\n"
                             "      {\"file\": \"eternal_godfather_rays.png\", \"spin\": 12},\n"
                             "      {\"file\": \"eternal_godfather_ring.png\", \"spin\": 0}\n"
                             "    ],\n"
                             "    \"violet_galaxy\": [\n"
                             "      {\"file\": \"violet_galaxy_halo.png\", \"spin\": 0, \"pulse\": 1},\n"
                             "      {\"file\": \"violet_galaxy_ring.png\", \"spin\": 0},\n"
                             "      {\"file\": \"violet_galaxy_orbit.png\", \"spin\": -40}\n"
                             "    ],\n"
                             "    \"fire_throne\": {\n"
                             "      \"layers\": [\n"
                             "        {\"file\": \"fire_throne_flames.png\", \"spin\": 0, \"pulse\": 1},\n"
                             "        {\"file\": \"fire_throne_embers.png\", \"spin\": 20},\n"
                             "        {\"file\": \"fire_throne_ring.png\", \"spin\": 0}\n"
                             "      ]\n"
                             "    }\n"
                             "  }\n"
                             "}\n",
                             LAYERED_HOLE)
        .toUtf8();
}

} // namespace

// Renders the pictures while building the list and writes nothing to disk. An entry holds a path,
// an image and raw bytes: pictures leave the bytes empty and JSON entries leave the image empty.
// The colours for layered_ring go by position as main, edge and accent, so swapping two would
// still compile and just paint wrongly.
QList<Asset> frames() {
    const QString single = "assets/sets/frames/";
    const QString layered = "assets/sets/frames2/";
    const QColor gold_main(0xc9, 0x9a, 0x2a), gold_edge(0x3d, 0x2a, 0x05), gold_accent(0xff, 0xf3, 0xc4);
    const QColor violet(0xa6, 0x46, 0xff), violet_edge(0x2c, 0x08, 0x60), star_gold(0xff, 0xd5, 0x4a);
    const QColor fire(0xff, 0x7a, 0x10), fire_edge(0x5e, 0x04, 0x10), fire_light(0xff, 0xf0, 0xa0);
    return {
        {single + "frame_01.png", single_frame(bronze), {}},
        {single + "frame_02.png", single_frame(silver), {}},
        {single + "frame_04.png", single_frame(season_star), {}},
        {single + "frame_05.png", single_frame(phantom), {}},
        {single + "frame_08.png", single_frame(elite), {}},
        {single + "holes.json", {}, holes_json()},
        {layered + "eternal_godfather_glow.png", layered_frame(halo, QColor(0xff, 0xc8, 0x50), 120, 250), {}},
        {layered + "eternal_godfather_rays.png", layered_frame(sunburst, QColor(0xff, 0xd8, 0x70)), {}},
        {layered + "eternal_godfather_ring.png",
         layered_frame(layered_ring, gold_main, gold_edge, gold_accent, true),
         {}},
        {layered + "violet_galaxy_halo.png", layered_frame(halo, violet, 120, 235), {}},
        {layered + "violet_galaxy_ring.png",
         layered_frame(layered_ring, violet, violet_edge, star_gold, false),
         {}},
        {layered + "violet_galaxy_orbit.png", layered_frame(orbit, QColor(0xd8, 0xb0, 0xff), star_gold), {}},
        {layered + "fire_throne_flames.png", layered_frame(flames, fire, fire_light), {}},
        {layered + "fire_throne_embers.png", layered_frame(embers, QColor(0xff, 0x9a, 0x30)), {}},
        {layered + "fire_throne_ring.png",
         layered_frame(layered_ring, fire, fire_edge, fire_light, true),
         {}},
        {layered + "layers.json", {}, layers_json()},
    };
}

} // namespace paint
