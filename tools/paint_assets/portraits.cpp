/*
 * Paints fifteen avatar portraits from a table of sitters, with one Portrait object per row.
 * Portrait works in unit coordinates on a 600 px canvas: it paints a backdrop, then the sitter
 * from back to front on a transparent layer, derives a rim light from that layer's alpha, merges
 * them, adds a light wash and surface texture, and halves the result. One painter, p_, moves from
 * image to image, and head() leaves the face outline in face_ for hat() to clip with. The sitter's
 * number seeds the random details and picks the backdrop, so table order is part of the result.
 */
#include "portraits.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace paint {
namespace {

constexpr int SIDE = 300;      // twice the portrait of a 150 px avatar (2.08 r across)
// Shapes and pens are given as fractions of this side: on the backdrop a pen of 0.004 is 2.4 px
// here and 1.2 px after halving.
constexpr int WORK = SIDE * 2; // drawn at twice the size, then halved

enum class Hat { None, Fedora, Bowler, FlatCap, Trilby, Cloche, WideBrim, Beret, Pillbox };
// The style picks a shape only; the colour comes from Sitter::hair. Grey follows Short on a man
// and Bob on a woman, as front_hair() falls through from one case to the next.
enum class Hair { Short, Slicked, Curly, Bald, Bob, Waves, Updo, Long, Grey };

// One row of the table. The fields up to accent are filled by position in sitters(), so a new
// field among them shifts the values that follow; the flags default to false and are set by name
// after the row is added.
struct Sitter {
    bool man;
    QColor skin;
    QColor hair;
    Hat hat;
    Hair style;
    // Bareheaded sitters pass {} here, an invalid colour, which does no harm because hat() returns
    // for Hat::None before painting.
    QColor hat_color;
    QColor coat;
    QColor back_light; // the lamp behind
    QColor back_dark;
    // Must be exactly -1 or 1: the drawing code multiplies x offsets by it to mirror them and also
    // compares it for equality with the sign of an eye or ear.
    double light;  // -1 lit from the left, +1 from the right
    // Used for the tie on a man and the lips on a woman, and mixed into the hat bands; the
    // cloche's ornament takes it unchanged.
    QColor accent; // tie, band, lips or jewel
    bool moustache = false;
    bool beard = false;
    bool glasses = false;
    bool monocle = false;
    bool scar = false;
    bool cigarette = false;
    bool pearls = false;
    bool earrings = false;
    bool fur = false;
    bool eyepatch = false;
    bool turtleneck = false;
};

const QColor SKIN_FAIR{0xe6, 0xc0, 0x9c};
const QColor SKIN_WARM{0xd6, 0xa2, 0x78};
const QColor SKIN_OLIVE{0xc0, 0x8c, 0x62};
const QColor SKIN_BROWN{0x9a, 0x66, 0x42};
const QColor SKIN_DEEP{0x6e, 0x45, 0x2c};

// The position in this list is the sitter's number, starting at 1. It ends up in the file name,
// the random seeds, the choice of backdrop and one special case in hat(), so inserting or moving a
// row changes the pictures after it; new sitters belong at the end.
QList<Sitter> sitters() {
    QList<Sitter> s;
    // The flag lines below work on s.last(), so they have to follow their own add() directly,
    // before the next sitter is appended.
    auto add = [&s](Sitter x) { s.append(x); };
    // 1: the private eye, fedora and trench coat.
    add({true, SKIN_WARM, QColor(0x3a, 0x2a, 0x1e), Hat::Fedora, Hair::Short, QColor(0x4a, 0x42, 0x3a),
         QColor(0x9c, 0x82, 0x5a), QColor(0xe8, 0xa8, 0x58), QColor(0x24, 0x16, 0x0e), -1, colors::CRIMSON});
    s.last().beard = true;
    // 2: the singer, black bob and pearls.
    add({false,
         SKIN_FAIR,
         QColor(0x14, 0x10, 0x10),
         Hat::None,
         Hair::Bob,
         {},
         QColor(0x1c, 0x1c, 0x24),
         QColor(0x6c, 0x8c, 0xc8),
         QColor(0x0c, 0x10, 0x20),
         1,
         QColor(0xc0, 0x14, 0x24)});
    s.last().pearls = true;
    // 3: the banker, bowler and monocle.
    add({true, SKIN_FAIR, QColor(0x6a, 0x5a, 0x48), Hat::Bowler, Hair::Short, QColor(0x16, 0x14, 0x14),
         QColor(0x22, 0x22, 0x28), QColor(0x7a, 0xa0, 0xb8), QColor(0x0a, 0x14, 0x1c), 1,
         QColor(0x5c, 0x1a, 0x30)});
    s.last().moustache = true;
    s.last().monocle = true;
    // 4: the heiress, blonde waves over one eye.
    add({false,
         SKIN_FAIR,
         QColor(0xd8, 0xb8, 0x70),
         Hat::None,
         Hair::Waves,
         {},
         QColor(0x3a, 0x10, 0x18),
         QColor(0xf0, 0xb8, 0x60),
         QColor(0x2a, 0x12, 0x08),
         -1,
         QColor(0xb8, 0x10, 0x20)});
    s.last().earrings = true;
    // 5: the enforcer, slicked hair, scar and cigarette.
    add({true,
         SKIN_OLIVE,
         QColor(0x0c, 0x0a, 0x0a),
         Hat::None,
         Hair::Slicked,
         {},
         QColor(0x2a, 0x26, 0x2a),
         QColor(0xd0, 0x40, 0x38),
         QColor(0x22, 0x06, 0x06),
         -1,
         QColor(0xe0, 0xdc, 0xd0)});
    s.last().scar = true;
    s.last().cigarette = true;
    // 6: the widow, cloche hat and fur collar.
    add({false, SKIN_WARM, QColor(0x7a, 0x30, 0x18), Hat::Cloche, Hair::Bob, QColor(0x2a, 0x3a, 0x2e),
         QColor(0x4a, 0x3a, 0x2a), QColor(0x8c, 0xb0, 0x78), QColor(0x0c, 0x18, 0x0e), 1,
         QColor(0xa8, 0x18, 0x20)});
    s.last().fur = true;
    // 7: the dock worker, flat cap and beard.
    add({true, SKIN_BROWN, QColor(0x2a, 0x1a, 0x10), Hat::FlatCap, Hair::Short, QColor(0x5a, 0x4a, 0x38),
         QColor(0x5a, 0x3e, 0x28), QColor(0xc8, 0x94, 0x50), QColor(0x1e, 0x12, 0x08), 1,
         QColor(0x8a, 0x6a, 0x3a)});
    s.last().beard = true;
    s.last().moustache = true;
    // 8: the journalist, wide-brimmed hat with a feather.
    add({false, SKIN_DEEP, QColor(0x1a, 0x10, 0x0a), Hat::WideBrim, Hair::Long, QColor(0x5a, 0x1c, 0x3a),
         QColor(0x3a, 0x24, 0x40), QColor(0xb0, 0x78, 0xd0), QColor(0x14, 0x08, 0x1c), -1,
         QColor(0xd8, 0x40, 0x5a)});
    s.last().earrings = true;
    // 9: the club owner, pale suit and wide fedora.
    add({true, SKIN_DEEP, QColor(0x0e, 0x0a, 0x08), Hat::Fedora, Hair::Short, QColor(0xe0, 0xd6, 0xc0),
         QColor(0xd8, 0xcc, 0xb0), QColor(0xe8, 0x9c, 0x3c), QColor(0x26, 0x12, 0x04), 1, colors::CRIMSON});
    s.last().moustache = true;
    s.last().cigarette = true;
    // 10: the chemist, red updo and round glasses.
    add({false,
         SKIN_FAIR,
         QColor(0xa8, 0x3c, 0x1a),
         Hat::None,
         Hair::Updo,
         {},
         QColor(0x14, 0x4a, 0x3a),
         QColor(0x58, 0xb0, 0xa8),
         QColor(0x06, 0x18, 0x18),
         1,
         QColor(0xb0, 0x20, 0x30)});
    s.last().glasses = true;
    // 11: the old judge, trilby and white moustache.
    add({true, SKIN_FAIR, QColor(0xd8, 0xd4, 0xcc), Hat::Trilby, Hair::Grey, QColor(0x3c, 0x46, 0x4a),
         QColor(0x30, 0x36, 0x3a), QColor(0x68, 0xb8, 0xb0), QColor(0x06, 0x16, 0x18), -1,
         QColor(0x2a, 0x4a, 0x6a)});
    s.last().moustache = true;
    // 12: the landlady, silver bob.
    add({false, SKIN_WARM, QColor(0xc8, 0xc4, 0xc0), Hat::Pillbox, Hair::Grey, QColor(0x7a, 0x10, 0x18),
         QColor(0x2a, 0x1a, 0x1a), QColor(0xd8, 0x58, 0x50), QColor(0x24, 0x06, 0x08), -1,
         QColor(0x9a, 0x14, 0x1c)});
    s.last().pearls = true;
    // 13: the pianist, curls and turtleneck.
    add({true,
         SKIN_BROWN,
         QColor(0x10, 0x0a, 0x08),
         Hat::None,
         Hair::Curly,
         {},
         QColor(0x1a, 0x1a, 0x1e),
         QColor(0xa8, 0x88, 0xe0),
         QColor(0x10, 0x0a, 0x1e),
         1,
         QColor(0x1a, 0x1a, 0x1e)});
    // The turtleneck makes body_parts() return before the tie is drawn, so this sitter's accent,
    // the same as his coat, does not show.
    s.last().turtleneck = true;
    s.last().glasses = true;
    // 14: the spy, beret and long black hair.
    add({false, SKIN_OLIVE, QColor(0x0e, 0x0a, 0x0a), Hat::Beret, Hair::Long, QColor(0xa0, 0x14, 0x1c),
         QColor(0x8a, 0x72, 0x4e), QColor(0xe8, 0xb0, 0x5c), QColor(0x22, 0x14, 0x06), 1,
         QColor(0xb8, 0x10, 0x1c)});
    // On a woman extras() puts the cigarette in a holder, which also moves the ember and the smoke
    // further out.
    s.last().cigarette = true;
    // 15: the hitman, low fedora and eyepatch.
    add({true, SKIN_OLIVE, QColor(0x1a, 0x12, 0x0c), Hat::Fedora, Hair::Short, QColor(0x14, 0x12, 0x12),
         QColor(0x18, 0x16, 0x18), QColor(0xc8, 0x28, 0x28), QColor(0x16, 0x04, 0x04), -1,
         QColor(0xc0, 0x10, 0x18)});
    // The low brim is not a flag: hat() recognises this sitter by the number 15, so he has to stay
    // the fifteenth row.
    s.last().eyepatch = true;
    return s;
}

// Painter scaled to unit coordinates: (0, 0) top left, (1, 1) bottom right.
class Portrait {
public:
    // Opens the painter on img_, which therefore has to be built before p_. Members are
    // initialised in the order of their declarations at the end of the class, not in the order
    // written here.
    Portrait(const Sitter& s, int number)
        : s_(s)
        , number_(number)
        , img_(blank(WORK, WORK))
        , p_(&img_) {
        prepare(p_);
        p_.scale(WORK, WORK);
        p_.setPen(Qt::NoPen);
    }

    // Good for one call per object: p_ is ended before the result is returned, so a second call
    // would begin by drawing the backdrop with an inactive painter.
    QImage paint() {
        background();
        p_.end();
        // The sitter is drawn on a layer of its own, so the lamp behind can rim its edges.
        QImage sitter = blank(WORK, WORK);
        // begin() resets the painter, so hints, scale and pen are set again after each change of
        // image.
        p_.begin(&sitter);
        prepare(p_);
        p_.scale(WORK, WORK);
        p_.setPen(Qt::NoPen);
        // The sitter fills the disc: drawn in a frame scaled about the upper middle.
        p_.save();
        // Scaling between the two translations keeps (0.5, 0.5) in place and moves the rest away
        // from it: a man's head centre at y 0.42 goes to 0.5 - 0.08 * 1.28, about 0.40. Positions
        // in the drawing methods below are meant before this enlargement.
        p_.translate(0.5, 0.5);
        p_.scale(1.28, 1.28);
        p_.translate(-0.5, -0.5);
        // The order is back to front. Hair behind the head comes before the body, whose coat then
        // covers its ends; head() has to precede hat(), which clips to the face outline; and
        // extras() come last so that glasses and eyepatch lie over the brim's shadow.
        back_hair();
        body();
        head();
        face();
        if (s_.beard) beard();
        front_hair();
        hat();
        extras();
        p_.restore();
        p_.end();
        // Computed once the sitter is complete, because it reads the layer's final alpha to find
        // the edges.
        const QImage rim = rim_light(sitter);
        p_.begin(&img_);
        // Both images are placed before scale() is applied, so that they land pixel for pixel;
        // under the unit scale their size would be multiplied by 600.
        p_.drawImage(0, 0, sitter);
        // Plus adds the rim's light to what is there instead of covering it. The mode must go back
        // to SourceOver, or the dark washes that follow would no longer darken.
        p_.setCompositionMode(QPainter::CompositionMode_Plus);
        p_.drawImage(0, 0, rim);
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        prepare(p_);
        p_.scale(WORK, WORK);
        p_.setPen(Qt::NoPen);
        light_wash();
        p_.end();
        // The texture passes work on the image directly, after the painter has let go of it, and
        // at full working size so that halving softens them. Their seeds start at 1000, 1500 and
        // 2000, which keeps them apart from each other for these sitter numbers.
        brush_pass(img_, 1000 + number_, 2600, WORK * 0.035, WORK * 0.012, 0.35, s_.light < 0 ? 0.9 : -0.9,
                   0.35);
        brush_pass(img_, 1500 + number_, 5000, WORK * 0.016, WORK * 0.006, 0.3, s_.light < 0 ? -0.5 : 0.5,
                   0.6);
        grain(img_, 2000 + number_, 0.035);
        // The disc's radius is 288 px here and 144 px in the finished 300 px picture, leaving a 6
        // px margin at each side. It matches the 0.48 radius of the vignette in light_wash(), so
        // the two should change together.
        mask_to(img_, ellipse(QPointF(WORK / 2.0, WORK / 2.0), WORK * 0.48, WORK * 0.48));
        return downsample(img_, SIDE, SIDE);
    }

private:
    double side() const { return s_.light; } // which way the lamp is
    // Tints the colour slightly with the lamp before lightening it, so lit areas take on the
    // backdrop's hue; shade() darkens without such a tint.
    QColor lit(const QColor& c, double f = 0.25) const { return lighter(mix(c, s_.back_light, 0.12), f); }
    QColor shade(const QColor& c, double f = 0.55) const { return darker(c, f); }

    // A linear gradient across x, lit on the lamp's side.
    QLinearGradient across(double x0, double x1, const QColor& c, double lit_f = 0.22,
                           double shade_f = 0.6) const {
        // The gradient starts at x0 or x1 depending on side(), so callers give x0 as the left edge
        // and x1 as the right. For a coat from 0.05 to 0.95 lit from the left, the plain colour
        // sits at 0.05 + 0.45 * 0.9 = 0.455; lit from the right it sits at 0.545. The x values
        // belong to the painter's current frame, as in the beret's turned one.
        QLinearGradient g(side() < 0 ? x0 : x1, 0, side() < 0 ? x1 : x0, 0);
        g.setColorAt(0, lit(c, lit_f));
        g.setColorAt(0.45, c);
        g.setColorAt(1, shade(c, shade_f));
        return g;
    }

    void fill(const QPainterPath& path, const QBrush& brush) { p_.fillPath(path, brush); }

    // Light on the edges that face the lamp: inside the sitter, with the lamp's side outside.
    QImage rim_light(const QImage& sitter) const {
        QImage rim = blank(WORK, WORK);
        const QColor light = lighter(s_.back_light, 0.45);
        // The reach of the rim: 10 px at the working size of 600.
        const int d = WORK / 60;
        auto alpha = [&](int x, int y) {
            // Points beyond the image count as empty, which keeps pixel() inside its bounds when a
            // sample falls off an edge.
            return x < 0 || y < 0 || x >= WORK || y >= WORK ? 0.0 : qAlpha(sitter.pixel(x, y)) / 255.0;
        };
        for (int y = 0; y < WORK; ++y) {
            auto* line = reinterpret_cast<QRgb*>(rim.scanLine(y));
            for (int x = 0; x < WORK; ++x) {
                const double a = alpha(x, y);
                if (a == 0) continue;
                const int dx = static_cast<int>(side() * d);
                // Two samples are taken toward side() and slightly upward, 10 px and 5 px across.
                // Deep inside the sitter both are opaque and the result is 0. Within 5 px of a
                // straight upright edge both are empty, giving a strength of 0.75; between 5 and
                // 10 px one is empty, giving 0.375.
                const double outside = 1 - 0.5 * (alpha(x + dx, y - d / 2) + alpha(x + dx / 2, y - d / 4));
                const double k = std::clamp(a * outside * 0.75, 0.0, 1.0);
                // The colour is multiplied by k along with the alpha, the premultiplied form, so
                // faint rim pixels add proportionally little light.
                line[x] = qRgba(static_cast<int>(light.red() * k), static_cast<int>(light.green() * k),
                                static_cast<int>(light.blue() * k), static_cast<int>(255 * k));
            }
        }
        return rim;
    }

    // Fills the whole square with the lamp's falloff, adds one of three backdrops, then lays a
    // haze over it so that the detail fades behind the head.
    void background() {
        QRadialGradient g(QPointF(0.5 - 0.22 * side(), 0.3), 0.75);
        g.setColorAt(0, s_.back_light);
        g.setColorAt(0.35, mix(s_.back_light, s_.back_dark, 0.55));
        g.setColorAt(1, s_.back_dark);
        p_.fillRect(QRectF(0, 0, 1, 1), g);
        // A generator of its own, seeded by number, keeps this backdrop independent of random
        // draws elsewhere. An extra draw in the middle changes everything drawn after it within
        // the same method.
        Rng rng(300 + number_);
        // The remainder spreads the backdrops through the list: sitters 3, 6, 9, 12 and 15 get the
        // blinds, 1, 4, 7, 10 and 13 the city lights, and the others the rain.
        switch (number_ % 3) {
        case 0: // venetian blinds: slanted bars of light
            for (int i = 0; i < 7; ++i) {
                const double y = 0.05 + i * 0.11;
                // Each bar is 0.05 thick and climbs 0.25 from left to right; with a step of 0.11
                // the gap between bars is 0.06.
                QPainterPath bar = polygon({{0, y}, {1, y - 0.25}, {1, y - 0.2}, {0, y + 0.05}});
                fill(bar, with_alpha(lighter(s_.back_light, 0.3), 0.12));
            }
            break;
        case 1: // city lights out of focus
            for (int i = 0; i < 22; ++i) {
                const QPointF c(rng.range(0.02, 0.98), rng.range(0.05, 0.6));
                glow(p_, c, rng.range(0.02, 0.06),
                     with_alpha(lighter(s_.back_light, rng.range(0.1, 0.5)), rng.range(0.2, 0.5)));
            }
            break;
        default: // rain on the window
            p_.setPen(QPen(with_alpha(lighter(s_.back_light, 0.5), 0.18), 0.004));
            for (int i = 0; i < 60; ++i) {
                const double x = rng.range(0, 1), y = rng.range(0, 0.8), l = rng.range(0.04, 0.12);
                // Drops lean left by 0.015 whatever their length, so short ones slant more than
                // long ones.
                p_.drawLine(QPointF(x, y), QPointF(x - 0.015, y + l));
            }
            p_.setPen(Qt::NoPen);
            break;
        }
        // The lamp's haze behind the head.
        glow(p_, QPointF(0.5 - 0.12 * side(), 0.36), 0.42, with_alpha(lighter(s_.back_light, 0.25), 0.45));
    }

    // Long hair and waves are the two styles that need a part behind the head; for the other
    // styles front_hair() does all the work. The points are fixed on the canvas and do not follow
    // head_centre().
    void back_hair() {
        if (s_.man) return;
        if (s_.style == Hair::Long) {
            QPainterPath hair;
            hair.moveTo(0.33, 0.40);
            hair.cubicTo(0.30, 0.22, 0.70, 0.22, 0.67, 0.40);
            hair.cubicTo(0.70, 0.60, 0.74, 0.78, 0.70, 0.86);
            hair.lineTo(0.30, 0.86);
            hair.cubicTo(0.26, 0.78, 0.30, 0.60, 0.33, 0.40);
            fill(hair, across(0.28, 0.72, s_.hair, 0.18, 0.5));
        } else if (s_.style == Hair::Waves) {
            QPainterPath hair;
            hair.moveTo(0.34, 0.36);
            hair.cubicTo(0.30, 0.16, 0.72, 0.14, 0.68, 0.38);
            hair.cubicTo(0.74, 0.52, 0.72, 0.66, 0.66, 0.70);
            hair.lineTo(0.34, 0.70);
            hair.cubicTo(0.27, 0.64, 0.28, 0.50, 0.34, 0.36);
            fill(hair, across(0.28, 0.72, s_.hair, 0.3, 0.45));
        }
    }

    void body() {
        p_.save();
        // Moves everything in body_parts() up by 0.05, so its y values are 0.05 larger than where
        // they show. The coat's hem at 1.0 becomes 0.95, and the enlargement about the centre then
        // carries it to about 1.08, below the picture's edge.
        p_.translate(0, -0.05); // shoulders high, a short neck
        body_parts();
        p_.restore();
    }

    void body_parts() {
        // Neck.
        const double neck = s_.man ? 0.055 : 0.045;
        fill(polygon({{0.5 - neck, 0.54}, {0.5 + neck, 0.54}, {0.51 + neck, 0.70}, {0.49 - neck, 0.70}}),
             across(0.43, 0.57, shade(s_.skin, 0.25)));
        // Shoulders and coat.
        QPainterPath coat;
        // The two halves mirror each other about x 0.5 and meet in a notch at the throat, which
        // the shirt or the neckline covers afterwards.
        coat.moveTo(0.04, 1.0);
        coat.cubicTo(0.06, 0.82, 0.18, 0.73, s_.man ? 0.40 : 0.41, 0.69);
        coat.lineTo(0.5, 0.74);
        coat.lineTo(s_.man ? 0.60 : 0.59, 0.69);
        coat.cubicTo(0.82, 0.73, 0.94, 0.82, 0.96, 1.0);
        coat.closeSubpath();
        fill(coat, across(0.05, 0.95, s_.coat, 0.28, 0.65));
        // Covers the bare neck and returns at once: shirt, tie, neckline, fur and pearls are all
        // skipped for a sitter with a turtleneck.
        if (s_.turtleneck) {
            fill(polygon({{0.445, 0.56}, {0.555, 0.56}, {0.565, 0.70}, {0.435, 0.70}}),
                 across(0.43, 0.57, s_.coat, 0.3, 0.6));
            QPainterPath collar;
            collar.moveTo(0.42, 0.64);
            collar.cubicTo(0.44, 0.72, 0.56, 0.72, 0.58, 0.64);
            collar.lineTo(0.62, 0.74);
            collar.cubicTo(0.56, 0.80, 0.44, 0.80, 0.38, 0.74);
            collar.closeSubpath();
            fill(collar, across(0.38, 0.62, s_.coat, 0.35, 0.55));
            return;
        }
        if (s_.man) {
            // Shirt, tie and lapels.
            fill(polygon({{0.43, 0.68}, {0.57, 0.68}, {0.53, 0.90}, {0.47, 0.90}}), QColor(0xe8, 0xe2, 0xd2));
            // The tie lies over the shirt, and the lapels are painted after both so that they
            // overlap the shirt's edges.
            fill(polygon({{0.488, 0.71}, {0.512, 0.71}, {0.53, 0.93}, {0.5, 0.96}, {0.47, 0.93}}),
                 across(0.47, 0.53, s_.accent, 0.2, 0.5));
            fill(polygon({{0.44, 0.67}, {0.36, 0.74}, {0.42, 0.80}, {0.38, 0.84}, {0.48, 1.0}, {0.47, 0.90}}),
                 shade(s_.coat, 0.3));
            fill(polygon({{0.56, 0.67}, {0.64, 0.74}, {0.58, 0.80}, {0.62, 0.84}, {0.52, 1.0}, {0.53, 0.90}}),
                 shade(s_.coat, 0.45));
        } else {
            // A neckline, and the skin of the chest.
            QPainterPath neckline;
            neckline.moveTo(0.40, 0.695);
            neckline.lineTo(0.455, 0.64);
            neckline.lineTo(0.545, 0.64);
            neckline.lineTo(0.60, 0.695);
            neckline.cubicTo(0.56, 0.84, 0.44, 0.84, 0.40, 0.695);
            // Uses the same shaded skin as the neck, so the chest and neck read as one surface.
            fill(neckline, across(0.4, 0.6, shade(s_.skin, 0.25)));
        }
        if (s_.fur) { // a stole of fine hairs around the shoulders
            QPainterPath stole;
            stole.moveTo(0.12, 0.86);
            stole.cubicTo(0.2, 0.7, 0.38, 0.66, 0.5, 0.74);
            stole.cubicTo(0.62, 0.66, 0.8, 0.7, 0.88, 0.86);
            stole.cubicTo(0.7, 0.8, 0.6, 0.84, 0.5, 0.9);
            stole.cubicTo(0.4, 0.84, 0.3, 0.8, 0.12, 0.86);
            const QColor fur(0x7a, 0x60, 0x48);
            fill(stole, across(0.12, 0.88, fur, 0.3, 0.6));
            Rng rng(50 + number_);
            p_.save();
            // Hairs are scattered over a plain rectangle and the clip drops whatever falls off the
            // stole, which is simpler than choosing points inside its curved outline.
            p_.setClipPath(stole);
            for (int i = 0; i < 700; ++i) {
                const QPointF d(rng.range(0.1, 0.9), rng.range(0.64, 0.92));
                // Between 1.2 and 1.9 rad is 69 to 109 degrees; with y growing downwards the hairs
                // hang down with a little spread.
                const double a = rng.range(1.2, 1.9);
                p_.setPen(QPen(with_alpha(rng.unit() < 0.5 ? lighter(fur, 0.35) : darker(fur, 0.5), 0.55),
                               0.004, Qt::SolidLine, Qt::RoundCap));
                p_.drawLine(d, d + QPointF(std::cos(a), std::sin(a)) * 0.03);
            }
            p_.setPen(Qt::NoPen);
            p_.restore();
        }
        if (s_.pearls) {
            for (int i = 0; i <= 12; ++i) {
                const double t = i / 12.0;
                // Thirteen pearls run from 27 to 153 degrees along a flat ellipse. The middle one,
                // at t = 0.5, is at 90 degrees and hangs lowest, at (0.5, 0.75). Neighbours there
                // are about 0.018 apart and 0.022 wide, so they overlap slightly and leave no
                // gaps.
                const double a = M_PI * (0.15 + 0.7 * t);
                const QPointF c(0.5 + 0.10 * std::cos(a), 0.68 + 0.07 * std::sin(a));
                QRadialGradient g(c - QPointF(0.004 * side(), 0.004), 0.012);
                g.setColorAt(0, QColor(0xff, 0xfa, 0xf0));
                g.setColorAt(1, QColor(0xa8, 0xa0, 0x98));
                fill(ellipse(c, 0.011, 0.011), g);
            }
        }
    }

    // Centre and radii of the head are the base for the face, front hair, hats and extras, which
    // follow when these change. The neck, coat and back hair use fixed points and would have to be
    // moved by hand.
    QPointF head_centre() const { return {0.5, s_.man ? 0.42 : 0.43}; }
    double head_rx() const { return s_.man ? 0.125 : 0.113; }
    double head_ry() const { return s_.man ? 0.16 : 0.148; }

    void head() {
        const QPointF c = head_centre();
        // Ears.
        if (s_.man || s_.style == Hair::Updo) {
            // Ears are left out where hair hangs over them. They are painted before the face,
            // which covers their inner halves.
            for (double sgn : {-1.0, 1.0}) {
                fill(ellipse(c + QPointF(sgn * head_rx() * 0.98, 0.01), 0.022, 0.034),
                     sgn == side() ? lit(s_.skin, 0.1) : shade(s_.skin, 0.35));
            }
        }
        QPainterPath face;
        face.moveTo(c.x() - head_rx(), c.y() - 0.02);
        // Both handles stand 1.25 radii above the centre, because a curve of this kind reaches
        // three quarters of the way to them: for a man the forehead peaks 0.155 above the centre,
        // close to the radius of 0.16. The chin ends exactly one radius below.
        face.cubicTo(c.x() - head_rx(), c.y() - head_ry() * 1.25, c.x() + head_rx(), c.y() - head_ry() * 1.25,
                     c.x() + head_rx(), c.y() - 0.02);
        face.cubicTo(c.x() + head_rx(), c.y() + head_ry() * 0.55, c.x() + head_rx() * 0.45, c.y() + head_ry(),
                     c.x(), c.y() + head_ry());
        face.cubicTo(c.x() - head_rx() * 0.45, c.y() + head_ry(), c.x() - head_rx(), c.y() + head_ry() * 0.55,
                     c.x() - head_rx(), c.y() - 0.02);
        // Kept for hat(), which clips the brim's shadow to this outline so that it does not fall
        // on the background or the coat.
        face_ = face;
        fill(face, across(c.x() - head_rx(), c.x() + head_rx(), s_.skin, 0.22, 0.62));
        // Cheekbone light and the jaw's shadow.
        p_.save();
        // The soft shapes below are larger than the face and would spill over its edge; the jaw's
        // shadow, for one, is centred just under the chin and shows its upper part alone.
        p_.setClipPath(face);
        glow(p_, c + QPointF(-0.06 * side(), -0.01), 0.09, with_alpha(lighter(s_.skin, 0.35), 0.55));
        fill(ellipse(c + QPointF(0, head_ry() * 1.05), head_rx() * 1.1, head_ry() * 0.3),
             with_alpha(shade(s_.skin, 0.7), 0.45));
        // The side away from the lamp falls into shadow: the noir half-face.
        QRadialGradient dark(c + QPointF(0.16 * side(), 0.02), 0.2);
        dark.setColorAt(0, with_alpha(shade(s_.skin, 0.8), 0.75));
        dark.setColorAt(0.55, with_alpha(shade(s_.skin, 0.7), 0.35));
        dark.setColorAt(1, QColor(0, 0, 0, 0));
        fill(ellipse(c + QPointF(0.16 * side(), 0.02), 0.2, 0.24), dark);
        p_.restore();
    }

    // A full beard along the jaw, leaving the mouth: drawn after the face's features.
    void beard() {
        const QPointF c = head_centre();
        // The mouth's position, 0.62 radii below the centre, is worked out again in face() and
        // extras(); the three have to agree, or beard, lips and cigarette drift apart.
        const QPointF m(c.x(), c.y() + head_ry() * 0.62);
        QPainterPath jaw;
        jaw.moveTo(c.x() - head_rx() * 1.0, c.y() + 0.0);
        // The outer edge goes 1.12 radii down, a little below the chin, so no strip of skin shows
        // under the beard.
        jaw.cubicTo(c.x() - head_rx() * 1.0, c.y() + head_ry() * 0.75, c.x() - head_rx() * 0.5,
                    c.y() + head_ry() * 1.12, c.x(), c.y() + head_ry() * 1.12);
        jaw.cubicTo(c.x() + head_rx() * 0.5, c.y() + head_ry() * 1.12, c.x() + head_rx() * 1.0,
                    c.y() + head_ry() * 0.75, c.x() + head_rx() * 1.0, c.y() + 0.0);
        jaw.lineTo(c.x() + head_rx() * 0.8, c.y() + 0.01);
        jaw.cubicTo(c.x() + head_rx() * 0.7, c.y() + head_ry() * 0.5, c.x() + 0.05, m.y() - 0.035, c.x(),
                    m.y() - 0.03);
        jaw.cubicTo(c.x() - 0.05, m.y() - 0.035, c.x() - head_rx() * 0.7, c.y() + head_ry() * 0.5,
                    c.x() - head_rx() * 0.8, c.y() + 0.01);
        jaw.closeSubpath();
        // Cut out of the beard so that the mouth already painted by face() stays visible.
        QPainterPath mouth = ellipse(m + QPointF(0, 0.004), 0.03, 0.012);
        fill(jaw.subtracted(mouth), across(c.x() - head_rx(), c.x() + head_rx(), s_.hair, 0.25, 0.55));
        Rng rng(70 + number_);
        p_.save();
        p_.setClipPath(jaw.subtracted(mouth));
        for (int i = 0; i < 160; ++i) {
            // Strokes start anywhere from the middle of the head to just past the beard's lower
            // edge; the clip keeps those that fall on the beard and leaves the mouth free.
            const QPointF d(c.x() + rng.range(-head_rx(), head_rx()), c.y() + rng.range(0, head_ry() * 1.15));
            p_.setPen(QPen(with_alpha(rng.unit() < 0.5 ? lighter(s_.hair, 0.3) : darker(s_.hair, 0.4), 0.6),
                           0.003));
            p_.drawLine(d, d + QPointF(rng.range(-0.004, 0.004), 0.012));
        }
        p_.setPen(Qt::NoPen);
        p_.restore();
    }

    void face() {
        const QPointF c = head_centre();
        // extras() repeats this eye line for glasses, monocle and eyepatch, so a change here has
        // to be made there too.
        const double ey = c.y() - 0.005;
        const double ex = s_.man ? 0.05 : 0.047;
        // Brow shadow and eye sockets.
        for (double sgn : {-1.0, 1.0}) {
            const QPointF e(c.x() + sgn * ex, ey);
            fill(ellipse(e + QPointF(0, -0.004), 0.032, 0.02), with_alpha(shade(s_.skin, 0.6), 0.45));
            // Picks the eye that extras() covers with the patch, at -0.05 * side(). The jump also
            // leaves out that eye's brow, while the socket's shadow is already painted and stays
            // beneath the patch.
            if (s_.eyepatch && sgn == side() * -1) continue;
            // White, iris, lid.
            fill(ellipse(e, 0.019, 0.0085),
                 mix(QColor(0xd8, 0xcc, 0xbc), s_.skin, sgn == side() ? 0.45 : 0.2));
            fill(ellipse(e + QPointF(0.003 * -side(), 0.001), 0.0095, 0.0088), QColor(0x24, 0x18, 0x12));
            fill(ellipse(e + QPointF(0.003 * -side() - 0.003, -0.003), 0.0035, 0.0035),
                 QColor(0xff, 0xf4, 0xe0));
            p_.setPen(QPen(shade(s_.skin, 0.75), 0.006, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree, counterclockwise from the right:
            // from 20 degrees across 140 is the upper lid, stopping short of both corners.
            p_.drawArc(QRectF(e.x() - 0.024, e.y() - 0.013, 0.048, 0.026), 20 * 16, 140 * 16);
            // Brow.
            p_.setPen(QPen(shade(s_.man ? s_.hair : darker(s_.hair, 0.3), 0.2), s_.man ? 0.012 : 0.007,
                           Qt::SolidLine, Qt::RoundCap));
            QPainterPath brow;
            brow.moveTo(e + QPointF(-0.026, s_.man ? -0.026 : -0.03));
            brow.quadTo(e + QPointF(0, s_.man ? -0.04 : -0.046),
                        e + QPointF(0.026, s_.man ? -0.028 : -0.032));
            // drawPath() fills with the current brush as well as stroking, so a brush left set by
            // earlier code would fill the arch of the brow.
            p_.drawPath(brow);
            p_.setPen(Qt::NoPen);
            if (!s_.man) { // lashes
                p_.setPen(QPen(QColor(0x14, 0x0c, 0x0a), 0.006, Qt::SolidLine, Qt::RoundCap));
                // sgn turns the lash outward on both eyes.
                p_.drawLine(e + QPointF(0.02 * sgn, -0.004), e + QPointF(0.03 * sgn, -0.012));
                p_.setPen(Qt::NoPen);
            }
        }
        // Nose: a shadow on the side away from the lamp, a light on the ridge.
        fill(polygon({{c.x() + 0.004 * side(), ey + 0.012},
                      {c.x() + 0.022 * side(), ey + 0.065},
                      {c.x() - 0.012 * side(), ey + 0.075},
                      {c.x() - 0.002 * side(), ey + 0.06}}),
             with_alpha(shade(s_.skin, 0.65), 0.7));
        fill(ellipse(QPointF(c.x() - 0.008 * side(), ey + 0.04), 0.006, 0.022),
             with_alpha(lighter(s_.skin, 0.3), 0.6));
        // Mouth.
        const QPointF m(c.x(), c.y() + head_ry() * 0.62);
        if (s_.man) {
            p_.setPen(QPen(shade(s_.skin, 0.7), 0.008, Qt::SolidLine, Qt::RoundCap));
            p_.drawLine(m + QPointF(-0.03, 0), m + QPointF(0.03, 0.003 * side()));
            p_.setPen(Qt::NoPen);
            fill(ellipse(m + QPointF(0, 0.012), 0.022, 0.006), with_alpha(shade(s_.skin, 0.35), 0.5));
        } else {
            QPainterPath lips;
            // The lips are one closed shape: two curves for the upper edge with a dip in the
            // middle, and one back along the lower edge.
            lips.moveTo(m + QPointF(-0.032, 0));
            lips.cubicTo(m + QPointF(-0.015, -0.016), m + QPointF(-0.004, -0.01), m + QPointF(0, -0.008));
            lips.cubicTo(m + QPointF(0.004, -0.01), m + QPointF(0.015, -0.016), m + QPointF(0.032, 0));
            lips.cubicTo(m + QPointF(0.015, 0.022), m + QPointF(-0.015, 0.022), m + QPointF(-0.032, 0));
            fill(lips, across(m.x() - 0.032, m.x() + 0.032, s_.accent, 0.2, 0.4));
            fill(ellipse(m + QPointF(-0.008 * side(), 0.008), 0.01, 0.004),
                 with_alpha(QColor(0xff, 0xe0, 0xd8), 0.5));
            // Rouge.
            for (double sgn : {-1.0, 1.0})
                glow(p_, c + QPointF(sgn * 0.065, 0.045), 0.04, with_alpha(QColor(0xd0, 0x50, 0x50), 0.22));
        }
        if (s_.moustache) {
            QPainterPath mo;
            // The upper edge dips in the middle to 0.016 above the mouth line, and the lower edge
            // bows up between the tips, which leaves the lips clear.
            mo.moveTo(m + QPointF(-0.045, 0.004));
            mo.cubicTo(m + QPointF(-0.03, -0.03), m + QPointF(-0.005, -0.024), m + QPointF(0, -0.016));
            mo.cubicTo(m + QPointF(0.005, -0.024), m + QPointF(0.03, -0.03), m + QPointF(0.045, 0.004));
            mo.cubicTo(m + QPointF(0.02, -0.006), m + QPointF(-0.02, -0.006), m + QPointF(-0.045, 0.004));
            fill(mo, across(m.x() - 0.045, m.x() + 0.045, s_.hair, 0.2, 0.4));
        }
        if (s_.scar) {
            p_.setPen(QPen(QColor(0xe8, 0xb0, 0x9a), 0.006, Qt::SolidLine, Qt::RoundCap));
            p_.drawLine(c + QPointF(0.045 * side(), -0.03), c + QPointF(0.075 * side(), 0.06));
            p_.setPen(Qt::NoPen);
        }
    }

    void front_hair() {
        const QPointF c = head_centre();
        const double top = c.y() - head_ry() * 0.98;
        // Builds a cap of hair between an outer arc and a hairline that share their end points.
        // spread sets the ends as a multiple of the head's half width, and down sets their height
        // relative to its centre, negative being higher. For a man with 1.02 and -0.03 the hair on
        // the middle line reaches from about y 0.26 to 0.33.
        auto crown = [&](double spread, double down) {
            QPainterPath hair;
            hair.moveTo(c.x() - head_rx() * spread, c.y() + down);
            hair.cubicTo(c.x() - head_rx() * 1.25, top - 0.05, c.x() + head_rx() * 1.25, top - 0.05,
                         c.x() + head_rx() * spread, c.y() + down);
            hair.cubicTo(c.x() + head_rx() * 0.7, top + 0.05, c.x() - head_rx() * 0.7, top + 0.05,
                         c.x() - head_rx() * spread, c.y() + down);
            return hair;
        };
        switch (s_.style) {
        case Hair::Short:
        case Hair::Grey:
            // A woman with one of these styles goes on into the bob below, which is how the
            // landlady with grey hair gets hers.
            if (s_.man) {
                fill(crown(1.02, -0.03), across(c.x() - head_rx(), c.x() + head_rx(), s_.hair, 0.25, 0.5));
                break;
            }
            [[fallthrough]];
        case Hair::Bob: {
            QPainterPath bob;
            bob.moveTo(c.x() - head_rx() * 1.05, c.y() + head_ry() * 0.55);
            bob.cubicTo(c.x() - head_rx() * 1.6, top - 0.02, c.x() + head_rx() * 1.6, top - 0.02,
                        c.x() + head_rx() * 1.05, c.y() + head_ry() * 0.55);
            bob.lineTo(c.x() + head_rx() * 1.3, c.y() + head_ry() * 0.6);
            bob.cubicTo(c.x() + head_rx() * 1.55, c.y() - 0.1, c.x() + head_rx() * 0.8, top - 0.06, c.x(),
                        top - 0.055);
            bob.cubicTo(c.x() - head_rx() * 0.8, top - 0.06, c.x() - head_rx() * 1.55, c.y() - 0.1,
                        c.x() - head_rx() * 1.3, c.y() + head_ry() * 0.6);
            bob.closeSubpath();
            fill(bob, across(c.x() - head_rx() * 1.3, c.x() + head_rx() * 1.3, s_.hair, 0.3, 0.5));
            // Fringe.
            QPainterPath fringe;
            // Painted over the bob to cover the top of the forehead. Its lower edge rises from
            // 0.04 above the head's centre at the temples to 0.1 in the middle, so the eyes stay
            // clear.
            fringe.moveTo(c.x() - head_rx() * 1.02, c.y() - 0.01);
            fringe.cubicTo(c.x() - head_rx(), top - 0.04, c.x() + head_rx(), top - 0.04,
                           c.x() + head_rx() * 1.02, c.y() - 0.01);
            fringe.lineTo(c.x() + head_rx() * 0.9, c.y() - 0.04);
            fringe.cubicTo(c.x() + head_rx() * 0.4, c.y() - 0.06, c.x() + head_rx() * 0.1, c.y() - 0.09,
                           c.x(), c.y() - 0.1);
            fringe.cubicTo(c.x() - head_rx() * 0.3, c.y() - 0.06, c.x() - head_rx() * 0.6, c.y() - 0.045,
                           c.x() - head_rx() * 0.9, c.y() - 0.04);
            fringe.closeSubpath();
            fill(fringe, across(c.x() - head_rx(), c.x() + head_rx(), s_.hair, 0.3, 0.5));
            break;
        }
        case Hair::Slicked: {
            fill(crown(1.02, -0.04), across(c.x() - head_rx(), c.x() + head_rx(), s_.hair, 0.35, 0.4));
            p_.setPen(QPen(with_alpha(lighter(s_.hair, 0.5), 0.5), 0.004));
            for (int i = 0; i < 5; ++i) {
                // Five thin lines of shine, 0.012 apart, each rising by 0.03 from left to right so
                // that the hair looks combed.
                const double y = top + 0.01 + i * 0.012;
                p_.drawLine(QPointF(c.x() - head_rx() * 0.8, y + 0.03), QPointF(c.x() + head_rx() * 0.8, y));
            }
            p_.setPen(Qt::NoPen);
            break;
        }
        case Hair::Curly: {
            Rng rng(90 + number_);
            for (int i = 0; i < 70; ++i) {
                // From about 184 to 356 degrees, which is the upper half of the head with y
                // growing downwards. The radius varies around the outline, so some curls sit
                // inside the hairline and others break the silhouette.
                const double a = rng.range(M_PI * 1.02, M_PI * 1.98);
                const double rr = rng.range(0.85, 1.12);
                const QPointF d(c.x() + std::cos(a) * head_rx() * rr * 1.05,
                                c.y() - 0.02 + std::sin(a) * head_ry() * rr);
                fill(ellipse(d, 0.028, 0.026), mix(s_.hair, lighter(s_.hair, 0.25), rng.unit()));
            }
            break;
        }
        case Hair::Bald:
            break;
        case Hair::Waves: {
            // A wave swept over one eye.
            const double sgn = -side();
            QPainterPath wave;
            wave.moveTo(c.x() - sgn * head_rx() * 1.1, c.y() + 0.02);
            wave.cubicTo(c.x() - sgn * head_rx() * 1.4, top - 0.07, c.x() + sgn * head_rx() * 1.3, top - 0.06,
                         c.x() + sgn * head_rx() * 1.2, c.y() + 0.1);
            wave.cubicTo(c.x() + sgn * head_rx() * 0.7, c.y() + 0.06, c.x() + sgn * head_rx() * 0.3,
                         c.y() - 0.02, c.x() + sgn * 0.01, top + 0.03);
            wave.cubicTo(c.x() - sgn * head_rx() * 0.5, top + 0.05, c.x() - sgn * head_rx() * 0.9,
                         c.y() - 0.04, c.x() - sgn * head_rx() * 1.1, c.y() + 0.02);
            fill(wave, across(c.x() - head_rx() * 1.3, c.x() + head_rx() * 1.3, s_.hair, 0.35, 0.4));
            p_.setPen(QPen(with_alpha(lighter(s_.hair, 0.55), 0.55), 0.006, Qt::SolidLine, Qt::RoundCap));
            for (int i = 0; i < 3; ++i) {
                QPainterPath line;
                // The three strands start and end closer together from one to the next, so they
                // follow the sweep without crossing the edge at the same point.
                line.moveTo(c.x() - sgn * head_rx() * (0.9 - 0.2 * i), top + 0.02 + 0.01 * i);
                line.quadTo(c.x() + sgn * head_rx() * 0.6, top - 0.02,
                            c.x() + sgn * head_rx() * (1.05 - 0.05 * i), c.y() + 0.06);
                p_.drawPath(line);
            }
            p_.setPen(Qt::NoPen);
            break;
        }
        case Hair::Updo: {
            // The bun goes first: its lower edge is just under the top of the hair, and the cap
            // painted next covers it.
            fill(ellipse(QPointF(c.x(), top - 0.05), 0.075, 0.055),
                 across(c.x() - 0.08, c.x() + 0.08, s_.hair, 0.3, 0.5));
            fill(crown(1.03, -0.02), across(c.x() - head_rx(), c.x() + head_rx(), s_.hair, 0.3, 0.5));
            break;
        }
        case Hair::Long: {
            QPainterPath part;
            // This front part frames the face and meets at a parting just right of the middle; the
            // length behind the shoulders comes from back_hair().
            part.moveTo(c.x() - head_rx() * 1.08, c.y() + 0.12);
            part.cubicTo(c.x() - head_rx() * 1.4, top - 0.06, c.x() + head_rx() * 1.4, top - 0.06,
                         c.x() + head_rx() * 1.08, c.y() + 0.12);
            part.cubicTo(c.x() + head_rx() * 0.95, c.y() - 0.02, c.x() + head_rx() * 0.5, top + 0.02,
                         c.x() + 0.01, top + 0.015);
            part.cubicTo(c.x() - head_rx() * 0.5, top + 0.04, c.x() - head_rx() * 0.95, c.y() - 0.02,
                         c.x() - head_rx() * 1.08, c.y() + 0.12);
            fill(part, across(c.x() - head_rx() * 1.3, c.x() + head_rx() * 1.3, s_.hair, 0.3, 0.45));
            break;
        }
        }
    }

    void hat() {
        const QPointF c = head_centre();
        const double top = c.y() - head_ry();
        const QColor h = s_.hat_color;
        // Paints a hat band from y upward by thick, slightly narrower at the top to follow the
        // crown. The colour is half hat and half accent, darkened; an accent equal to the coat
        // counts as none, and the band is then a darker hat colour.
        auto band = [&](double y, double half, double thick) {
            fill(QPainterPath(polygon({{c.x() - half, y},
                                       {c.x() + half, y},
                                       {c.x() + half * 0.98, y - thick},
                                       {c.x() - half * 0.98, y - thick}})),
                 across(c.x() - half, c.x() + half,
                        s_.accent == s_.coat ? darker(h, 0.5) : darker(mix(h, s_.accent, 0.5), 0.3), 0.2,
                        0.5));
        };
        switch (s_.hat) {
        case Hat::None:
            return;
        case Hat::Fedora:
        case Hat::Trilby: {
            const bool low = number_ == 15;
            // For a man the top of the head is at 0.26, so the brim lies at 0.31, or at 0.335 when
            // worn low.
            const double brim_y = top + (low ? 0.075 : 0.05);
            const double brim = s_.hat == Hat::Trilby ? 0.2 : 0.25;
            // Brim, tilted a little.
            QPainterPath brim_path;
            // One end is raised and the other lowered by 0.02 according to side(). The closing
            // curve must return to this same point, tilt included, or the brim gets a step at its
            // end.
            brim_path.moveTo(c.x() - brim, brim_y + 0.02 * side());
            brim_path.cubicTo(c.x() - brim * 0.6, brim_y - 0.05, c.x() + brim * 0.6, brim_y - 0.05,
                              c.x() + brim, brim_y - 0.02 * side());
            brim_path.cubicTo(c.x() + brim * 0.7, brim_y + 0.035, c.x() - brim * 0.7, brim_y + 0.035,
                              c.x() - brim, brim_y + 0.02 * side());
            fill(brim_path, across(c.x() - brim, c.x() + brim, h, 0.25, 0.55));
            // Crown with its pinched top.
            const double cw = 0.15, ch = s_.hat == Hat::Trilby ? 0.12 : 0.15;
            QPainterPath crown;
            crown.moveTo(c.x() - cw, brim_y - 0.005);
            crown.cubicTo(c.x() - cw * 1.05, brim_y - ch * 0.7, c.x() - cw * 0.8, brim_y - ch,
                          c.x() - cw * 0.3, brim_y - ch * 0.95);
            // The dent in the crown: both shoulders stand at 0.95 of the height and the curve
            // between them sinks to about 0.87 in the middle.
            crown.quadTo(c.x(), brim_y - ch * 0.78, c.x() + cw * 0.3, brim_y - ch * 0.95);
            crown.cubicTo(c.x() + cw * 0.8, brim_y - ch, c.x() + cw * 1.05, brim_y - ch * 0.7, c.x() + cw,
                          brim_y - 0.005);
            crown.closeSubpath();
            fill(crown, across(c.x() - cw, c.x() + cw, h, 0.3, 0.55));
            band(brim_y - 0.003, cw * 1.0, 0.03);
            // The brim's shadow over the eyes.
            p_.save();
            p_.setClipPath(face_);
            // With the normal brim the shadow ends near y 0.365, on the forehead. Worn low it
            // reaches 0.335 + 0.01 + 0.07 = 0.415, exactly the eye line of a man, and is darker
            // too.
            fill(ellipse(QPointF(c.x(), brim_y + 0.01), 0.2, low ? 0.07 : 0.045),
                 with_alpha(Qt::black, low ? 0.55 : 0.35));
            p_.restore();
            break;
        }
        case Hat::Bowler: {
            const double brim_y = top + 0.045;
            fill(ellipse(QPointF(c.x(), brim_y), 0.19, 0.03),
                 across(c.x() - 0.19, c.x() + 0.19, h, 0.3, 0.5));
            QPainterPath dome;
            dome.moveTo(c.x() - 0.14, brim_y);
            // The handles stand 0.19 above the brim, which makes the dome about 0.14 high.
            dome.cubicTo(c.x() - 0.15, brim_y - 0.19, c.x() + 0.15, brim_y - 0.19, c.x() + 0.14, brim_y);
            dome.closeSubpath();
            fill(dome, across(c.x() - 0.15, c.x() + 0.15, h, 0.35, 0.5));
            glow(p_, QPointF(c.x() - 0.06 * side(), brim_y - 0.1), 0.05,
                 with_alpha(lighter(s_.back_light, 0.4), 0.5));
            band(brim_y - 0.004, 0.14, 0.025);
            break;
        }
        case Hat::FlatCap: {
            const double y = top + 0.035;
            QPainterPath cap;
            // The cap is lopsided on purpose of its points and is not mirrored by side(): the
            // longer end and the peak are on the picture's right.
            cap.moveTo(c.x() - 0.14, y + 0.01);
            cap.cubicTo(c.x() - 0.16, y - 0.1, c.x() + 0.12, y - 0.13, c.x() + 0.17, y - 0.02);
            cap.cubicTo(c.x() + 0.2, y + 0.02, c.x() + 0.05, y + 0.03, c.x() - 0.14, y + 0.01);
            fill(cap, across(c.x() - 0.16, c.x() + 0.2, h, 0.3, 0.5));
            fill(ellipse(QPointF(c.x() + 0.04, y + 0.015), 0.16, 0.025),
                 across(c.x() - 0.12, c.x() + 0.2, darker(h, 0.2), 0.2, 0.5));
            break;
        }
        case Hat::Cloche: {
            QPainterPath cl;
            // This hat is hung from the head's centre and not from its top, because it comes down
            // over the forehead. The lower edge is about 0.03 above the centre in the middle and
            // nearly level with it at the sides, so the brows vanish under it.
            cl.moveTo(c.x() - 0.15, c.y() - 0.005);
            cl.cubicTo(c.x() - 0.17, top - 0.12, c.x() + 0.17, top - 0.12, c.x() + 0.15, c.y() - 0.005);
            cl.cubicTo(c.x() + 0.1, c.y() - 0.04, c.x() - 0.1, c.y() - 0.04, c.x() - 0.15, c.y() - 0.005);
            fill(cl, across(c.x() - 0.17, c.x() + 0.17, h, 0.3, 0.55));
            band(c.y() - 0.035, 0.14, 0.03);
            fill(ellipse(QPointF(c.x() + 0.1 * -side(), c.y() - 0.05), 0.025, 0.022), s_.accent);
            break;
        }
        case Hat::WideBrim: {
            const double y = top + 0.05;
            QPainterPath brim;
            brim.moveTo(c.x() - 0.3, y + 0.03 * side());
            brim.cubicTo(c.x() - 0.2, y - 0.06, c.x() + 0.2, y - 0.06, c.x() + 0.3, y - 0.03 * side());
            brim.cubicTo(c.x() + 0.2, y + 0.04, c.x() - 0.2, y + 0.04, c.x() - 0.3, y + 0.03 * side());
            fill(brim, across(c.x() - 0.3, c.x() + 0.3, h, 0.3, 0.55));
            QPainterPath crown;
            crown.moveTo(c.x() - 0.12, y);
            crown.cubicTo(c.x() - 0.13, y - 0.13, c.x() + 0.13, y - 0.13, c.x() + 0.12, y);
            crown.closeSubpath();
            fill(crown, across(c.x() - 0.13, c.x() + 0.13, h, 0.3, 0.55));
            band(y, 0.12, 0.025);
            // Feather.
            QPainterPath feather;
            // The feather's x offsets are all multiplied by -side(), so it starts on that side of
            // the crown and leans outward whichever way the sitter is lit.
            const double fx = c.x() + 0.09 * -side();
            feather.moveTo(fx, y - 0.01);
            feather.cubicTo(fx + 0.1 * -side(), y - 0.1, fx + 0.16 * -side(), y - 0.2, fx + 0.2 * -side(),
                            y - 0.24);
            feather.cubicTo(fx + 0.1 * -side(), y - 0.18, fx + 0.04 * -side(), y - 0.1, fx, y - 0.01);
            fill(feather, across(fx - 0.1, fx + 0.1, QColor(0xe8, 0xdc, 0xc8), 0.2, 0.4));
            p_.save();
            // Without the clip the shadow, wider than the face, would also darken the hair beside
            // it.
            p_.setClipPath(face_);
            fill(ellipse(QPointF(c.x(), y + 0.02), 0.22, 0.05), with_alpha(Qt::black, 0.35));
            p_.restore();
            break;
        }
        case Hat::Beret: {
            // A soft disc worn tilted toward one ear.
            const QPointF b(c.x() + 0.03 * -side(), top - 0.005);
            p_.save();
            // From here to the restore, coordinates are relative to the beret's own middle, so the
            // disc, its underside and the stalk tilt together.
            p_.translate(b);
            p_.rotate(-10 * side());
            fill(ellipse(QPointF(0, 0.02), 0.15, 0.035), darker(h, 0.45));
            QPainterPath cap;
            cap.moveTo(-0.17, 0.01);
            cap.cubicTo(-0.2, -0.09, 0.18, -0.11, 0.19, 0.0);
            cap.cubicTo(0.12, 0.04, -0.1, 0.04, -0.17, 0.01);
            fill(cap, across(-0.2, 0.2, h, 0.3, 0.55));
            fill(ellipse(QPointF(0.01, -0.075), 0.012, 0.014), darker(h, 0.3));
            p_.restore();
            break;
        }
        case Hat::Pillbox: {
            const double y = top - 0.03;
            QPainterPath box;
            // A small box set off the middle toward side(), with its lower edge 0.03 above the top
            // of the head so that it rests on the hair. The brooch uses the same offset and moves
            // with it.
            box.addRoundedRect(QRectF(c.x() - 0.085 + 0.04 * side(), y - 0.07, 0.17, 0.07), 0.02, 0.02);
            fill(box, across(c.x() - 0.1, c.x() + 0.1, h, 0.3, 0.55));
            // A brooch on the band.
            fill(ellipse(QPointF(c.x() + 0.04 * side() + 0.06 * -side(), y - 0.035), 0.014, 0.014),
                 colors::GOLD_LIGHT);
            break;
        }
        }
    }

    void extras() {
        const QPointF c = head_centre();
        const double ey = c.y() - 0.005;
        if (s_.glasses) {
            p_.setPen(QPen(QColor(0x1a, 0x12, 0x0c), 0.008));
            // A faint brush tints the lenses while the pen draws the rims. The bridge ends at
            // 0.018, which is the lens centre at 0.05 less its radius of 0.032.
            p_.setBrush(with_alpha(lighter(s_.back_light, 0.5), 0.12));
            for (double sgn : {-1.0, 1.0})
                p_.drawEllipse(QPointF(c.x() + sgn * 0.05, ey), 0.032, 0.028);
            p_.drawLine(QPointF(c.x() - 0.018, ey - 0.004), QPointF(c.x() + 0.018, ey - 0.004));
            p_.setBrush(Qt::NoBrush);
            p_.setPen(Qt::NoPen);
        }
        if (s_.monocle) {
            const QPointF e(c.x() - 0.05 * side(), ey);
            p_.setPen(QPen(colors::GOLD, 0.007));
            p_.setBrush(with_alpha(QColor(0xff, 0xff, 0xff), 0.12));
            p_.drawEllipse(e, 0.034, 0.034);
            // Cleared before the chain is drawn, since drawPath() would otherwise fill the area
            // between the chain's curve and its chord.
            p_.setBrush(Qt::NoBrush);
            QPainterPath chain;
            chain.moveTo(e + QPointF(0, 0.034));
            chain.cubicTo(e + QPointF(0.0, 0.15), e + QPointF(-0.06 * side(), 0.2),
                          e + QPointF(-0.1 * side(), 0.3));
            p_.setPen(QPen(with_alpha(colors::GOLD, 0.8), 0.004));
            p_.drawPath(chain);
            p_.setPen(Qt::NoPen);
        }
        if (s_.eyepatch) {
            const QPointF e(c.x() - 0.05 * side(), ey);
            // Sits over the eye that face() left unpainted, so the two offsets by -side() belong
            // together.
            fill(ellipse(e, 0.03, 0.026), QColor(0x08, 0x06, 0x06));
            p_.setPen(QPen(QColor(0x08, 0x06, 0x06), 0.007));
            p_.drawLine(e + QPointF(-0.03, -0.01), c + QPointF(0.13 * side(), -0.06));
            p_.drawLine(e + QPointF(0.03, -0.01), c + QPointF(-0.13 * side(), -0.04));
            p_.setPen(Qt::NoPen);
        }
        if (s_.earrings) {
            for (double sgn : {-1.0, 1.0}) {
                // Hung at 0.98 of the head's half width, where an ear would be, even for styles
                // whose hair hides the ears.
                const QPointF e(c.x() + sgn * head_rx() * 0.98, c.y() + 0.05);
                fill(ellipse(e, 0.008, 0.008), colors::GOLD_LIGHT);
                fill(polygon({e + QPointF(0, 0.008), e + QPointF(0.01, 0.03), e + QPointF(0, 0.045),
                              e + QPointF(-0.01, 0.03)}),
                     across(e.x() - 0.01, e.x() + 0.01, colors::GOLD, 0.4, 0.4));
            }
        }
        if (s_.cigarette) {
            const QPointF m(c.x() + 0.02 * side(), c.y() + head_ry() * 0.62);
            const QPointF tip = m + QPointF(0.11 * side(), 0.03);
            const bool holder = !s_.man;
            // The tip that ember and smoke are tied to. Without a holder it is 0.11 from the lips;
            // with one, the holder takes the first 0.14 and the cigarette runs on to 0.2.
            const QPointF end = holder ? m + QPointF(0.2 * side(), 0.01) : tip;
            if (holder) {
                p_.setPen(QPen(QColor(0x10, 0x0c, 0x0a), 0.008, Qt::SolidLine, Qt::RoundCap));
                p_.drawLine(m, m + QPointF(0.14 * side(), 0.02));
            }
            p_.setPen(QPen(QColor(0xee, 0xea, 0xe0), 0.012, Qt::SolidLine, Qt::FlatCap));
            p_.drawLine(holder ? m + QPointF(0.14 * side(), 0.02) : m, end);
            p_.setPen(Qt::NoPen);
            // The glow comes first so that the small bright ember stays sharp on top of it.
            glow(p_, end, 0.03, QColor(0xff, 0x70, 0x20, 220));
            fill(ellipse(end, 0.007, 0.007), QColor(0xff, 0xb0, 0x50));
            // Smoke rising.
            QPainterPath smoke;
            smoke.moveTo(end);
            // The same path is stroked twice, narrow and then wide and fainter, which gives the
            // smoke a soft edge without a blur.
            smoke.cubicTo(end + QPointF(0.04 * side(), -0.08), end + QPointF(-0.04 * side(), -0.14),
                          end + QPointF(0.02 * side(), -0.3));
            p_.setPen(QPen(with_alpha(QColor(0xe0, 0xdc, 0xd8), 0.35), 0.02, Qt::SolidLine, Qt::RoundCap));
            p_.drawPath(smoke);
            p_.setPen(QPen(with_alpha(QColor(0xe0, 0xdc, 0xd8), 0.2), 0.05, Qt::SolidLine, Qt::RoundCap));
            p_.drawPath(smoke);
            p_.setPen(Qt::NoPen);
        }
    }

    void light_wash() {
        // Lamp light from the lit side, deep shadow at the bottom, vignette at the rim.
        QLinearGradient g(side() < 0 ? 0 : 1, 0, side() < 0 ? 1 : 0, 0);
        g.setColorAt(0, with_alpha(lighter(s_.back_light, 0.3), 0.14));
        g.setColorAt(0.5, QColor(0, 0, 0, 0));
        g.setColorAt(1, with_alpha(Qt::black, 0.3));
        p_.fillRect(QRectF(0, 0, 1, 1), g);
        QLinearGradient bottom(0, 0.7, 0, 1);
        bottom.setColorAt(0, QColor(0, 0, 0, 0));
        bottom.setColorAt(1, with_alpha(Qt::black, 0.45));
        p_.fillRect(QRectF(0, 0.7, 1, 0.3), bottom);
        QRadialGradient v(QPointF(0.5, 0.5), 0.48);
        v.setColorAt(0, QColor(0, 0, 0, 0));
        // Clear up to 0.8 of the radius, or 0.384 from the middle, then darkening to the edge of
        // the disc.
        v.setColorAt(0.8, QColor(0, 0, 0, 0));
        v.setColorAt(1, with_alpha(Qt::black, 0.55));
        p_.fillRect(QRectF(0, 0, 1, 1), v);
    }

    Sitter s_;
    int number_;
    // Has to stay declared before p_: the constructor opens the painter on this image, and members
    // are destroyed in reverse order, so the painter goes first.
    QImage img_;
    QPainter p_;
    // Empty until head() has run.
    QPainterPath face_;
};

} // namespace

// Returns the pictures in table order, with i + 1 as the number in the file name and in the seeds,
// so the first sitter becomes avatar_01.png.
QList<Asset> portraits() {
    QList<Asset> out;
    const QList<Sitter> all = sitters();
    for (int i = 0; i < all.size(); ++i) {
        // A new object for each sitter gives a blank canvas and a fresh painter, so nothing
        // carries over from the portrait before.
        Portrait portrait(all[i], i + 1);
        out.append({QString::asprintf("assets/avatars/avatar_%02d.png", i + 1), portrait.paint(), {}});
    }
    return out;
}

} // namespace paint
