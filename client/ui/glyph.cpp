/*
 * Draws named icons, each a function in one table that paints through a Pen in units relative to a
 * centre and a side length. Glyph::paint() looks the name up, fits a centred square into the given
 * area and builds the Pen; the widget gets there through paint_own_(), which adds mirroring for
 * right-to-left text. An icon larger than its widget is handed to an Overhang layer, and
 * paintEvent() then draws nothing itself. Since that choice depends on kind, parent and size, a
 * change to one of these has to go through follow_overhang_().
 */
#include "ui/glyph.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

#include "catalogue/packaged_pictures.h"
#include "ui/deco.h"
#include "ui/overhang.h"
#include "ui/ui.h"

namespace gt::ui {

namespace {

constexpr double PI = M_PI;

// Drawing in the glyph's units: (x, y) is centre + (x, y) * s.
struct Pen {
    // Held by reference, so a Pen must not outlive the painter; paint() makes one for the length
    // of a single draw call.
    QPainter& p;
    QPointF c;
    double s;
    double w;
    QColor col;

    // Units run from -0.5 to 0.5 across the square, with y growing downwards. For a side of 40
    // centred on (20, 20), the unit point (0.25, -0.2) lands on (30, 12).
    QPointF at(double x, double y) const { return c + QPointF(x * s, y * s); }
    QPointF at(QPointF u) const { return at(u.x(), u.y()); }
    QPolygonF pts(std::initializer_list<QPointF> list) const {
        QPolygonF out;
        for (const QPointF& u : list)
            out << at(u);
        return out;
    }
    // Here and in the other stroked shapes, k multiplies the base stroke width and leaves the
    // geometry alone.
    void line(QPointF a, QPointF b, double k = 1.0) const {
        Deco::stroke(p, QPolygonF{at(a), at(b)}, col, w * k);
    }
    void polyline(std::initializer_list<QPointF> list, double k = 1.0, bool closed = false) const {
        Deco::stroke(p, pts(list), col, w * k, closed);
    }
    void polygon(std::initializer_list<QPointF> list) const { Deco::fill(p, pts(list), col); }
    void polygon(std::initializer_list<QPointF> list, const QColor& color) const {
        Deco::fill(p, pts(list), color);
    }
    void ring(QPointF u, double r, double k = 1.0) const { Deco::circle(p, at(u), r * s, col, w * k, 40); }
    void arc(QPointF u, double r, double a, double b, double k = 1.0) const {
        Deco::stroke_arc(p, at(u), r * s, a, b, col, w * k);
    }
    void dot(QPointF u, double r) const { Deco::disc(p, at(u), r * s, col); }
    void dot(QPointF u, double r, const QColor& color) const { Deco::disc(p, at(u), r * s, color); }
    // Unlike ring, dot and ellipse, u is the top left corner here and not the centre. For a box k
    // is the corner radius in units, not a stroke factor.
    void box(QPointF u, double bw, double bh, bool filled, double k = 0.06) const {
        const QRectF r(at(u), QSizeF(bw * s, bh * s));
        // Rounded down to whole units: the default 0.06 gives a radius of 2 at side 34, but 0 at
        // side 16, where the corners turn square.
        const double corner = std::floor(k * s);
        if (filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(col);
            p.drawRoundedRect(r, corner, corner);
        } else {
            // The outline is a whole number of units wide and at least 1: the stroke of 2.55 at
            // side 34 becomes 3.
            const double ow = std::max(1.0, std::round(w));
            p.setPen(QPen(col, ow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, corner, corner);
        }
    }
    void ellipse(QPointF u, double rx, double ry, const QColor& color, int n = 32) const {
        Deco::fill(p, Deco::ellipse(at(u), rx * s, ry * s, n), color);
    }
    void ellipse(QPointF u, double rx, double ry) const { ellipse(u, rx, ry, col); }
    // A head above a shoulder arc, with 0.25 radians trimmed from each end of the half circle. The
    // head's lower edge touches u, as its centre lies one radius above. Here k scales the figure's
    // size while the stroke width stays the same, so small and large figures in one icon have
    // lines of equal weight.
    void person(QPointF u, double k) const {
        ring(u + QPointF(0, -0.12 * k), 0.12 * k);
        arc(u + QPointF(0, 0.3 * k), 0.24 * k, PI + 0.25, 2 * PI - 0.25);
    }
    // The namespace is spelled out because Pen's own at() would hide the free function.
    QColor tint(double a) const { return gt::ui::at(col, a); }
};

using Draw = std::function<void(const Pen&)>;

// Shared by the "lens" and "search" icons, which differ just in the tinted glass. The handle
// starts where the ring ends on the diagonal: -0.07 + 0.23 * 0.707 is about 0.093, so it begins at
// 0.1.
void lens(const Pen& g, bool tinted) {
    g.ring({-0.07, -0.07}, 0.23);
    if (tinted) g.dot({-0.07, -0.07}, 0.17, g.tint(0.22));
    g.line({0.1, 0.1}, {0.34, 0.34}, 1.5);
}

void mic(const Pen& g) {
    // The corner radius of 0.12 is half the width of 0.24, which rounds both ends into a capsule.
    g.box({-0.12, -0.38}, 0.24, 0.44, false, 0.12);
    g.arc({0, -0.04}, 0.22, 0.15, PI - 0.15);
    g.line({0, 0.18}, {0, 0.34});
    g.line({-0.14, 0.35}, {0.14, 0.35});
}

// Ten corners, alternating between radius 0.36 for the tips and 0.15 for the notches. The start at
// -PI / 2 points the first tip up, since y grows downwards: corner 0 is (0, -0.36) and corner 1
// about (0.088, -0.121). The "star" icon fills this outline and "xp" strokes it.
QPolygonF star_units() {
    QPolygonF out;
    for (int i = 0; i < 10; ++i) {
        const double a = -PI / 2 + 2 * PI * i / 10;
        const double d = i % 2 == 0 ? 0.36 : 0.15;
        out << QPointF(std::cos(a) * d, std::sin(a) * d);
    }
    return out;
}

QPolygonF scaled(const Pen& g, const QPolygonF& units) {
    QPolygonF out;
    for (const QPointF& u : units)
        out << g.at(u);
    return out;
}

// Built on the first call and kept for the whole run. paint(), names() and knows() all read it, so
// an entry added here is at once drawable, listed and known. The functions run between the save
// and restore of paint(), so they may change the painter's pen, brush and hints without putting
// them back.
const QHash<QString, Draw>& table() {
    static const QHash<QString, Draw> t = {
        {"hat",
         [](const Pen& g) {
             g.polygon({{-0.28, 0.14},
                        {-0.25, -0.2},
                        {-0.11, -0.3},
                        {0, -0.23},
                        {0.11, -0.3},
                        {0.25, -0.2},
                        {0.28, 0.14}});
             g.ellipse({0, 0.17}, 0.46, 0.09);
             // The band comes after the crown and the brim because it overlaps both: it spans 0.04
             // to 0.11 while the brim begins at 0.08.
             g.polygon({{-0.27, 0.04}, {0.27, 0.04}, {0.275, 0.11}, {-0.275, 0.11}},
                       at(UI::GLASS_LIGHT, 0.55));
         }},
        {"face",
         [](const Pen& g) {
             // Painted from back to front: the head, then the hat over its upper part, and the
             // eyes last. The brim ends at 0.10 and the eyes start at about 0.124, so they stay
             // clear of it.
             g.ellipse({0, 0.2}, 0.22, 0.28);
             g.polygon({{-0.26, 0},
                        {-0.23, -0.34},
                        {-0.1, -0.43},
                        {0, -0.37},
                        {0.1, -0.43},
                        {0.23, -0.34},
                        {0.26, 0}});
             g.ellipse({0, 0.02}, 0.44, 0.08);
             g.ellipse({-0.09, 0.14}, 0.04, 0.016, UI::CRIMSON, 16);
             g.ellipse({0.09, 0.14}, 0.04, 0.016, UI::CRIMSON, 16);
         }},
        {"lens", [](const Pen& g) { lens(g, true); }},
        {"search", [](const Pen& g) { lens(g, false); }},
        {"cross",
         [](const Pen& g) {
             g.polygon({{-0.1, -0.34},
                        {0.1, -0.34},
                        {0.1, -0.1},
                        {0.34, -0.1},
                        {0.34, 0.1},
                        {0.1, 0.1},
                        {0.1, 0.34},
                        {-0.1, 0.34},
                        {-0.1, 0.1},
                        {-0.34, 0.1},
                        {-0.34, -0.1},
                        {-0.1, -0.1}});
         }},
        {"house",
         [](const Pen& g) {
             g.polyline({{-0.38, -0.02}, {0, -0.36}, {0.38, -0.02}});
             g.polyline({{-0.27, -0.1}, {-0.27, 0.34}, {0.27, 0.34}, {0.27, -0.1}});
             g.box({-0.07, 0.12}, 0.14, 0.22, true, 0.02);
         }},
        {"ballot",
         [](const Pen& g) {
             g.box({-0.34, -0.04}, 0.68, 0.38, false, 0.04);
             // The slot lies on the box's top edge and is drawn thicker to stand out from it. The
             // paper's sides stop at -0.08, just above it.
             g.line({-0.18, -0.04}, {0.18, -0.04}, 1.4);
             g.polyline({{-0.12, -0.08}, {-0.12, -0.38}, {0.14, -0.38}, {0.14, -0.08}});
             g.polyline({{-0.05, -0.24}, {0, -0.18}, {0.08, -0.29}}, 0.8);
         }},
        {"skull",
         [](const Pen& g) {
             // The arc spans 1.3 * PI, or 234 degrees, and the remaining gap is left for the jaw
             // drawn next.
             g.arc({0, -0.06}, 0.27, 0.85 * PI, 2.15 * PI);
             g.polyline({{-0.2, 0.12}, {-0.16, 0.3}, {0.16, 0.3}, {0.2, 0.12}});
             g.dot({-0.1, -0.04}, 0.06);
             g.dot({0.1, -0.04}, 0.06);
             g.line({0, 0.06}, {0, 0.12}, 0.8);
         }},
        {"moon", [](const Pen& g) { Deco::crescent(g.p, g.c, 0.34 * g.s, -0.5, g.col); }},
        {"sun",
         [](const Pen& g) {
             g.dot({0, 0}, 0.16);
             for (int i = 0; i < 8; ++i) {
                 const QPointF d(std::cos(2 * PI * i / 8), std::sin(2 * PI * i / 8));
                 // Eight rays, 45 degrees apart. They start at 0.25 while the disc ends at 0.16,
                 // which leaves a gap between the two.
                 g.line(d * 0.25, d * 0.38);
             }
         }},
        {"clock",
         [](const Pen& g) {
             g.ring({0, 0}, 0.33);
             g.line({0, 0}, {0, -0.2});
             g.line({0, 0}, {0.14, 0.06});
         }},
        {"signal",
         [](const Pen& g) {
             for (int i = 0; i < 4; ++i) {
                 const double h = 0.14 + 0.12 * i;
                 // The top is the baseline less the height, so the bars grow upwards from a shared
                 // bottom at 0.32. Their heights are 0.14, 0.26, 0.38 and 0.50, and the step of
                 // 0.17 leaves 0.06 between bars 0.11 wide.
                 g.box({-0.3 + 0.17 * i, 0.32 - h}, 0.11, h, true, 0.02);
             }
         }},
        {"door",
         [](const Pen& g) {
             g.polyline({{-0.24, 0.36}, {-0.24, -0.34}, {0.24, -0.34}, {0.24, 0.36}});
             g.line({-0.36, 0.36}, {0.36, 0.36});
             g.dot({0.11, 0.04}, 0.045);
         }},
        {"plus",
         [](const Pen& g) {
             g.line({-0.26, 0}, {0.26, 0}, 1.2);
             g.line({0, -0.26}, {0, 0.26}, 1.2);
         }},
        {"minus",
         [](const Pen& g) {
             g.line({-0.26, 0}, {0.26, 0}, 1.2);
         }},
        {"infinity",
         [](const Pen& g) {
             g.ring({-0.16, 0}, 0.15);
             g.ring({0.16, 0}, 0.15);
         }},
        {"male",
         [](const Pen& g) {
             g.ring({-0.08, 0.08}, 0.22);
             // Starts on the ring's edge: 0.22 * 0.707 is about 0.156, which from the centre
             // (-0.08, 0.08) gives roughly (0.075, -0.075).
             g.line({0.075, -0.075}, {0.36, -0.36});
             g.line({0.36, -0.36}, {0.18, -0.36});
             g.line({0.36, -0.36}, {0.36, -0.18});
         }},
        {"female",
         [](const Pen& g) {
             g.ring({0, -0.1}, 0.22);
             g.line({0, 0.12}, {0, 0.38});
             g.line({-0.13, 0.26}, {0.13, 0.26});
         }},
        {"friends",
         [](const Pen& g) {
             g.person({-0.12, -0.02}, 1);
             g.person({0.18, 0.02}, 0.82);
         }},
        {"people",
         [](const Pen& g) {
             g.person({-0.22, 0.04}, 0.75);
             g.person({0.22, 0.04}, 0.75);
             g.person({0, -0.02}, 0.95);
         }},
        {"user",
         [](const Pen& g) {
             g.person({0, 0.02}, 1.15);
         }},
        {"add_user",
         [](const Pen& g) {
             g.person({-0.08, 0.02}, 1);
             g.line({0.28, -0.2}, {0.28, 0.04});
             g.line({0.16, -0.08}, {0.4, -0.08});
         }},
        {"request",
         [](const Pen& g) {
             g.person({-0.12, 0.02}, 0.95);
             g.box({0.08, -0.06}, 0.32, 0.22, false, 0.02);
             g.polyline({{0.08, -0.06}, {0.24, 0.06}, {0.4, -0.06}}, 0.8);
         }},
        {"file",
         [](const Pen& g) {
             // The factor 1.0 equals the default and is written out to reach the closed argument
             // behind it.
             g.polyline(
                 {{-0.38, 0.32}, {-0.38, -0.3}, {-0.12, -0.3}, {-0.04, -0.2}, {0.38, -0.2}, {0.38, 0.32}},
                 1.0, true);
             g.line({-0.38, -0.1}, {0.38, -0.1}, 0.8);
         }},
        {"gear",
         [](const Pen& g) {
             for (int i = 0; i < 8; ++i) {
                 // The added PI / 8 turns the teeth by half a step, so none points straight up or
                 // sideways.
                 const double a = 2 * PI * i / 8 + PI / 8;
                 const QPointF d(std::cos(a), std::sin(a));
                 g.line(d * 0.26, d * 0.38, 1.6);
             }
             g.ring({0, 0}, 0.24);
             g.ring({0, 0}, 0.09);
         }},
        {"back",
         [](const Pen& g) {
             // Drawn for left-to-right text. paint_own_() flips this one and "next" for the other
             // direction, so both must stay drawn for the left-to-right case.
             g.polyline({{0.1, -0.3}, {-0.2, 0}, {0.1, 0.3}}, 1.4);
         }},
        {"next",
         [](const Pen& g) {
             g.polyline({{-0.1, -0.3}, {0.2, 0}, {-0.1, 0.3}}, 1.4);
         }},
        {"down",
         [](const Pen& g) {
             g.polyline({{-0.3, -0.12}, {0, 0.18}, {0.3, -0.12}}, 1.4);
         }},
        {"x",
         [](const Pen& g) {
             g.line({-0.24, -0.24}, {0.24, 0.24}, 1.3);
             g.line({0.24, -0.24}, {-0.24, 0.24}, 1.3);
         }},
        {"bell",
         [](const Pen& g) {
             g.polyline({{-0.28, 0.2},
                         {-0.22, 0.12},
                         {-0.22, -0.08},
                         {-0.12, -0.26},
                         {0, -0.3},
                         {0.12, -0.26},
                         {0.22, -0.08},
                         {0.22, 0.12},
                         {0.28, 0.2}},
                        1.0, true);
             g.arc({0, 0.25}, 0.07, 0, PI);
             g.dot({0, -0.35}, 0.04);
         }},
        {"more",
         [](const Pen& g) {
             for (double x : {-0.24, 0.0, 0.24})
                 g.dot({x, 0}, 0.07);
         }},
        {"help",
         [](const Pen& g) {
             g.ring({0, 0}, 0.34);
             g.arc({0, -0.08}, 0.11, PI, 2.3 * PI);
             g.line({0, 0.03}, {0, 0.11});
             g.dot({0, 0.21}, 0.045);
         }},
        {"exit",
         [](const Pen& g) {
             g.polyline({{0.05, -0.32}, {-0.3, -0.32}, {-0.3, 0.32}, {0.05, 0.32}});
             g.line({-0.08, 0}, {0.34, 0});
             g.polyline({{0.2, -0.14}, {0.34, 0}, {0.2, 0.14}});
         }},
        {"chat",
         [](const Pen& g) {
             g.box({-0.36, -0.3}, 0.72, 0.5, false, 0.14);
             // The tail starts at 0.18, slightly inside the bubble whose lower edge is at 0.2, so
             // no gap shows between them.
             g.polygon({{-0.18, 0.18}, {-0.27, 0.36}, {0, 0.2}});
             for (double x : {-0.16, 0.0, 0.16})
                 g.dot({x, -0.05}, 0.045);
         }},
        {"dot_on",
         [](const Pen& g) {
             // The faint halo goes first, so that the solid dot lies on top of it.
             g.dot({0, 0}, 0.36, g.tint(0.25));
             g.dot({0, 0}, 0.22);
         }},
        {"dot_off",
         [](const Pen& g) {
             g.ring({0, 0}, 0.2, 1.2);
         }},
        {"send",
         [](const Pen& g) {
             g.polygon({{-0.34, -0.3}, {0.36, 0}, {-0.34, 0.3}, {-0.22, 0}});
         }},
        {"copy",
         [](const Pen& g) {
             g.box({-0.3, -0.18}, 0.4, 0.5, false, 0.06);
             g.polyline({{-0.1, -0.24}, {-0.1, -0.34}, {0.3, -0.34}, {0.3, 0.14}, {0.2, 0.14}});
         }},
        {"rank",
         [](const Pen& g) {
             g.polyline({{-0.3, -0.3},
                         {0, -0.38},
                         {0.3, -0.3},
                         {0.3, 0.02},
                         {0.18, 0.22},
                         {0, 0.36},
                         {-0.18, 0.22},
                         {-0.3, 0.02}},
                        1.0, true);
             g.polyline({{-0.15, -0.02}, {0, 0.1}, {0.15, -0.02}});
             g.polyline({{-0.15, -0.16}, {0, -0.04}, {0.15, -0.16}});
         }},
        {"flag",
         [](const Pen& g) {
             g.line({-0.22, 0.38}, {-0.22, -0.34});
             g.polygon({{-0.22, -0.34}, {0.3, -0.24}, {0.14, -0.1}, {0.3, 0.04}, {-0.22, -0.02}});
         }},
        {"shield",
         [](const Pen& g) {
             g.polyline({{-0.3, -0.26}, {0, -0.38}, {0.3, -0.26}, {0.3, 0.02}, {0, 0.36}, {-0.3, 0.02}}, 1.0,
                        true);
             g.polyline({{-0.12, 0}, {-0.02, 0.1}, {0.14, -0.1}});
         }},
        {"medal",
         [](const Pen& g) {
             g.polyline({{-0.2, -0.38}, {-0.06, -0.06}});
             g.polyline({{0.2, -0.38}, {0.06, -0.06}});
             g.ring({0, 0.14}, 0.2);
             g.dot({0, 0.14}, 0.08);
         }},
        {"frame",
         [](const Pen& g) {
             g.ring({0, 0}, 0.3);
             g.ring({0, 0}, 0.18, 0.7);
             // One dot at each quarter turn, centred on the outer ring because the factor 0.3 is
             // that ring's radius.
             for (double a : {-PI / 2, 0.0, PI / 2, PI})
                 g.dot(QPointF(std::cos(a), std::sin(a)) * 0.3, 0.06);
         }},
        {"quill",
         [](const Pen& g) {
             g.polyline(
                 {{0.32, -0.36}, {0.06, -0.24}, {-0.14, 0}, {-0.22, 0.18}, {-0.02, 0.06}, {0.2, -0.12}}, 1.0,
                 true);
             g.line({-0.22, 0.18}, {-0.34, 0.36});
         }},
        {"star", [](const Pen& g) { Deco::fill(g.p, scaled(g, star_units()), g.col); }},
        {"xp", [](const Pen& g) { Deco::stroke(g.p, scaled(g, star_units()), g.col, g.w, true); }},
        {"chart",
         [](const Pen& g) {
             g.line({-0.36, 0.34}, {0.36, 0.34});
             // The y and height of the three bars add up to the same bottom, 0.30 (for instance
             // -0.12 + 0.42), which keeps them just above the axis at 0.34. A change to one number
             // needs the other changed with it.
             g.box({-0.28, 0.06}, 0.14, 0.24, true, 0.02);
             g.box({-0.07, -0.12}, 0.14, 0.42, true, 0.02);
             g.box({0.14, -0.3}, 0.14, 0.6, true, 0.02);
         }},
        {"flame",
         [](const Pen& g) {
             g.polyline({{0, 0.36},
                         {-0.22, 0.2},
                         {-0.24, -0.02},
                         {-0.08, -0.18},
                         {0, -0.38},
                         {0.1, -0.16},
                         {0.22, -0.06},
                         {0.24, 0.16}},
                        1.0, true);
             g.polyline({{0, 0.3}, {-0.08, 0.16}, {0, 0.02}, {0.08, 0.16}}, 0.7, true);
         }},
        {"crown",
         [](const Pen& g) {
             g.polygon({{-0.38, 0.22},
                        {-0.38, -0.2},
                        {-0.19, 0.02},
                        {0, -0.32},
                        {0.19, 0.02},
                        {0.38, -0.2},
                        {0.38, 0.22}});
             g.box({-0.38, 0.27}, 0.76, 0.08, true, 0.02);
         }},
        {"check",
         [](const Pen& g) {
             g.polyline({{-0.3, 0.02}, {-0.08, 0.24}, {0.32, -0.22}}, 1.5);
         }},
        {"pen",
         [](const Pen& g) {
             g.polyline({{-0.3, 0.3}, {-0.28, 0.14}, {0.14, -0.28}, {0.3, -0.12}, {-0.12, 0.3}}, 1.0, true);
             g.line({0.04, -0.18}, {0.2, -0.02}, 0.8);
         }},
        {"globe",
         [](const Pen& g) {
             g.ring({0, 0}, 0.36, 0.8);
             // Calls Deco directly because Pen::ellipse() fills and an outline is needed here. Its
             // half height of 0.36 equals the ring's radius, so the meridian meets the ring at top
             // and bottom.
             Deco::stroke(g.p, Deco::ellipse(g.c, 0.16 * g.s, 0.36 * g.s, 40), g.col, g.w * 0.8, true);
             g.line({-0.36, 0}, {0.36, 0}, 0.8);
             // Half the ring's width at this height: the root of 0.36² - 0.18² is about 0.312, so
             // the parallels end at the ring.
             g.line({-0.31, -0.18}, {0.31, -0.18}, 0.6);
             g.line({-0.31, 0.18}, {0.31, 0.18}, 0.6);
         }},
        {"music",
         [](const Pen& g) {
             g.line({-0.08, 0.24}, {-0.08, -0.3});
             g.line({0.28, 0.16}, {0.28, -0.38});
             g.line({-0.08, -0.3}, {0.28, -0.38}, 1.5);
             g.ellipse({-0.18, 0.26}, 0.11, 0.08);
             g.ellipse({0.18, 0.18}, 0.11, 0.08);
         }},
        {"mic", [](const Pen& g) { mic(g); }},
        {"mic_off",
         [](const Pen& g) {
             mic(g);
             // Goes past Pen::line(), which draws in the glyph's own colour, so that the strike
             // stays crimson whatever colour was asked for.
             Deco::stroke(g.p, QPolygonF{g.at(-0.32, -0.36), g.at(0.32, 0.36)}, UI::CRIMSON, g.w * 1.2);
         }},
        {"voice",
         [](const Pen& g) {
             g.polygon(
                 {{-0.34, -0.1}, {-0.2, -0.1}, {-0.02, -0.28}, {-0.02, 0.28}, {-0.2, 0.1}, {-0.34, 0.1}});
             g.arc({-0.02, 0}, 0.18, -0.8, 0.8);
             g.arc({-0.02, 0}, 0.32, -0.8, 0.8);
         }},
        {"play",
         [](const Pen& g) {
             g.polygon({{-0.22, -0.34}, {0.34, 0}, {-0.22, 0.34}});
         }},
        {"lock",
         [](const Pen& g) {
             g.arc({0, -0.12}, 0.16, PI, 2 * PI);
             g.line({-0.16, -0.12}, {-0.16, 0});
             g.line({0.16, -0.12}, {0.16, 0});
             // The body starts at -0.02 while the shackle's legs run down to 0, so the two overlap
             // and join without a gap.
             g.box({-0.27, -0.02}, 0.54, 0.4, true, 0.06);
             // Needs its own colour and has to follow the body: in the glyph's colour it would
             // vanish into the fill.
             g.dot({0, 0.16}, 0.055, UI::GLASS_LIGHT);
         }},
        {"key",
         [](const Pen& g) {
             g.ring({-0.18, -0.1}, 0.14);
             // Begins at the ring's edge on the diagonal, about 0.099 from the centre on each
             // axis. The tooth below starts on this shaft, which passes y = 0.252 at x = 0.2.
             g.line({-0.08, 0}, {0.32, 0.36});
             g.line({0.2, 0.25}, {0.3, 0.15});
         }},
        {"bug",
         [](const Pen& g) {
             g.ellipse({0, 0.06}, 0.17, 0.24, g.tint(0.25));
             Deco::stroke(g.p, Deco::ellipse(g.at(0, 0.06), 0.17 * g.s, 0.24 * g.s), g.col, g.w, true);
             g.arc({0, -0.22}, 0.09, PI, 2 * PI);
             for (int side : {-1, 1})
                 for (int k = 0; k < 3; ++k) {
                     const double y = -0.06 + 0.13 * k;
                     // The legs splay: they leave the body at -0.06, 0.07 and 0.20, and their
                     // outer ends lie at -0.10, 0.07 and 0.24. Multiplying x by side mirrors them.
                     g.line({0.17 * side, y}, {0.34 * side, y - 0.04 + 0.04 * k}, 0.8);
                 }
             g.line({0, -0.12}, {0, 0.28}, 0.6);
         }},
        {"trash",
         [](const Pen& g) {
             g.line({-0.32, -0.24}, {0.32, -0.24});
             g.polyline({{-0.1, -0.24}, {-0.08, -0.34}, {0.08, -0.34}, {0.1, -0.24}});
             g.polyline({{-0.24, -0.2}, {-0.2, 0.34}, {0.2, 0.34}, {0.24, -0.2}});
             g.line({-0.06, -0.1}, {-0.06, 0.24}, 0.7);
             g.line({0.06, -0.1}, {0.06, 0.24}, 0.7);
         }},
        {"private",
         [](const Pen& g) {
             // A pixmap and not strokes, so the glyph's colour has no effect on it. If the picture
             // cannot be had, the icon is left blank.
             const QPixmap pic = gt::Pictures::named("padlock");
             if (pic.isNull()) return;
             // Extends 0.15 of the side past each edge of the square. Glyph::reach() counts on
             // this factor, so the two must change together or the picture is cut off.
             const double side = 1.3 * g.s;
             g.p.setRenderHint(QPainter::SmoothPixmapTransform);
             g.p.drawPixmap(QRectF(g.c.x() - side / 2, g.c.y() - side / 2, side, side), pic,
                            QRectF(pic.rect()));
         }},
    };
    return t;
}

} // namespace

Glyph::Glyph(const QString& kind, int px, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
    , color_(UI::ACCENT) {
    setMinimumSize(px, px);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    follow_overhang_();
}

void Glyph::set_kind(const QString& kind) {
    if (kind == kind_) return;
    // Stored before follow_overhang_() runs, which decides by the new kind through reach(). An
    // unknown name is accepted and paints nothing.
    kind_ = kind;
    follow_overhang_();
    update();
}

// How far the drawing extends past the widget on each side. At 34 by 34, 0.15 * 34 = 5.1 is
// rounded up to 6 and one unit is added, giving 7.
int Glyph::reach() const {
    // Only the padlock overhangs: 1.3 times the side, centred.
    return kind_ == QLatin1String("private") ? int(std::ceil(0.15 * std::min(width(), height()))) + 1 : 0;
}

// Decides who paints. With a reach and a parent, the layer gets the margin and a callback into
// paint_own_(); otherwise an existing layer has its margin set to 0. It runs again on each resize
// because the reach follows the widget's size.
void Glyph::follow_overhang_() {
    Overhang* layer = Overhang::of(this);
    if (reach() > 0 && parentWidget())
        Overhang::attach(this, reach(), [this](QPainter& p) { paint_own_(p); });
    else if (layer)
        layer->set_margin(0);
}

bool Glyph::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Resize) follow_overhang_();
    return QWidget::event(e);
}

void Glyph::set_color(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    // While the layer is active paintEvent() returns early, so updating the widget alone would
    // leave the old colour on screen.
    if (Overhang* layer = Overhang::of(this); layer && layer->active()) layer->update();
    update();
}

// A role that is not listed yields a default string, which is no key of table(), so paint() draws
// nothing for it. for_phase() behaves the same way.
QString Glyph::for_role(const QString& role) {
    static const QHash<QString, QString> roles = {
        {"mafia", "hat"}, {"detective", "lens"}, {"doctor", "cross"}, {"citizen", "house"}};
    return roles.value(role);
}

QString Glyph::for_phase(const QString& phase) {
    static const QHash<QString, QString> phases = {
        {"night", "moon"}, {"day", "sun"}, {"vote", "ballot"}, {"ended", "crown"}, {"roles", "hat"}};
    return phases.value(phase);
}

// Sorted because QHash returns its keys in no dependable order.
const QStringList& Glyph::names() {
    static const QStringList list = [] {
        QStringList l = table().keys();
        l.sort();
        return l;
    }();
    return list;
}

bool Glyph::knows(const QString& kind) {
    return table().contains(kind);
}

double Glyph::stroke_width(double s) {
    // The floor takes over below a side of about 17.3: side 16 would give 1.2 and gets 1.3, while
    // side 40 gives 3.
    return std::max(1.3, 0.075 * s);
}

QRectF Glyph::square_in(const QRectF& area) {
    const double s = std::min(area.width(), area.height());
    // An area of 60 by 24 at the origin gives a square of side 24 at (18, 0).
    return QRectF(area.center().x() - s / 2, area.center().y() - s / 2, s, s);
}

void Glyph::paint(QPainter& p, const QRectF& area, const QString& kind, const QColor& color) {
    const auto it = table().find(kind);
    if (it == table().end()) return;
    const QRectF sq = square_in(area);
    // An area without extent has nothing to draw, and this comes before save() so that the early
    // return leaves the painter's stack balanced.
    if (sq.width() <= 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const Pen pen{p, sq.center(), sq.width(), stroke_width(sq.width()), color};
    it.value()(pen);
    p.restore();
}

void Glyph::paintEvent(QPaintEvent*) {
    if (const Overhang* layer = Overhang::of(this); layer && layer->active()) return; // the layer paints it
    QPainter p(this);
    paint_own_(p);
}

// Used both by paintEvent() and by the overhang layer's callback. The painter may therefore belong
// to the layer, and the flip has to be undone before returning.
void Glyph::paint_own_(QPainter& p) const {
    // The arrows point along the reading direction: back is towards the start of the line.
    const bool mirrored = isRightToLeft() && (kind_ == QLatin1String("back") || kind_ == QLatin1String("next"));
    p.save();
    if (mirrored) {
        // Together the two steps map x to width - x, so in a widget 40 wide the point 10 goes to
        // 30. The scale alone would move the drawing to negative x, outside the widget.
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    paint(p, QRectF(rect()), kind_, color_);
    p.restore();
}

} // namespace gt::ui
