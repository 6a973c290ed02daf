/*
 * Draws vector ornaments with QPainter and builds two small widgets from them. The point builders
 * return a QPolygonF without touching a painter; the drawing helpers pass such polygons to fill or
 * stroke, or use Qt's own ellipse and arc. The helpers replace the painter's pen and brush and
 * leave them so. Divider and Rule compute their layout from the current size on each paint.
 */
#include "ui/deco.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/ui.h"

namespace gt::ui {

// The last point stops one step (360 / n degrees) short of the first, so the outline has to be
// drawn closed. n of 0 gives an empty polygon.
QPolygonF Deco::ellipse(QPointF c, double rx, double ry, int n) {
    QPolygonF out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        out << c + QPointF(std::cos(a) * rx, std::sin(a) * ry);
    }
    return out;
}

void Deco::sunburst(QPainter& p, QPointF c, double radius, int rays, const QColor& color) {
    const int n = 2 * rays;
    // Each wedge reaches half a step to both sides of its centre line, so neighbours share an
    // edge. With 8 rays there are 16 wedges of 22.5 degrees, alternating between the full colour
    // and 45% of its alpha.
    const double half = M_PI / n;
    QColor odd = color;
    odd.setAlphaF(color.alphaF() * 0.45f);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        QPolygonF tri;
        tri << c << c + QPointF(std::cos(a - half), std::sin(a - half)) * radius
            << c + QPointF(std::cos(a + half), std::sin(a + half)) * radius;
        fill(p, tri, i % 2 == 0 ? color : odd);
    }
}

QPolygonF Deco::crescent_points(QPointF c, double r, double angle) {
    QPolygonF pts;
    // Left half of the circle from the top through the left to the bottom...
    for (int i = 0; i < 25; ++i) {
        // Dividing by 24 lets 25 points reach both ends, -90 and -270 degrees, so the two arcs
        // meet at the tips (0, -r) and (0, r). The crescent is 0.65 r thick at its widest.
        const double a = -M_PI / 2 - M_PI * i / 24.0;
        pts << QPointF(std::cos(a) * r, std::sin(a) * r);
    }
    // ...and back up along the left half of a narrower ellipse.
    for (int i = 0; i < 25; ++i) {
        const double a = M_PI / 2 + M_PI * i / 24.0;
        pts << QPointF(std::cos(a) * 0.35 * r, std::sin(a) * r);
    }
    const double ca = std::cos(angle), sa = std::sin(angle);
    // Turned about the origin first, then moved to c; the other order would swing the shape around
    // the painter's origin. At angle pi/2 the bulge at (-r, 0) goes to the top, (0, -r).
    for (QPointF& q : pts)
        q = c + QPointF(q.x() * ca - q.y() * sa, q.x() * sa + q.y() * ca);
    return pts;
}

void Deco::crescent(QPainter& p, QPointF c, double r, double angle, const QColor& color) {
    fill(p, crescent_points(c, r, angle), color);
}

// cut must be at most half the shorter side, 20 on a 100 by 40 rectangle, or neighbouring points
// pass each other.
QPolygonF Deco::octagon(const QRectF& r, double cut) {
    return QPolygonF{{r.left() + cut, r.top()},     {r.right() - cut, r.top()},
                     {r.right(), r.top() + cut},    {r.right(), r.bottom() - cut},
                     {r.right() - cut, r.bottom()}, {r.left() + cut, r.bottom()},
                     {r.left(), r.bottom() - cut},  {r.left(), r.top() + cut}};
}

void Deco::diamond(QPainter& p, QPointF c, double r, const QColor& color) {
    fill(p, QPolygonF{c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r), c + QPointF(-r, 0)}, color);
}

QPolygonF Deco::star(QPointF c, double outer, double inner, int points) {
    QPolygonF out;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = -M_PI / 2 + 2 * M_PI * i / (2 * points);
        const double d = i % 2 == 0 ? outer : inner;
        out << c + QPointF(std::cos(a), std::sin(a)) * d;
    }
    return out;
}

// segments must be at least 1, since it divides the span. With b below a the arc runs
// counter-clockwise.
QPolygonF Deco::arc(QPointF c, double r, double a, double b, int segments) {
    QPolygonF out;
    for (int i = 0; i <= segments; ++i) {
        const double t = a + (b - a) * i / segments;
        out << c + QPointF(std::cos(t), std::sin(t)) * r;
    }
    return out;
}

void Deco::fill(QPainter& p, const QPolygonF& poly, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(poly);
}

void Deco::stroke(QPainter& p, const QPolygonF& poly, const QColor& color, double width, bool closed) {
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Clears the brush an earlier fill left behind, which drawPolygon would use on the inside.
    p.setBrush(Qt::NoBrush);
    if (closed)
        p.drawPolygon(poly);
    else
        p.drawPolyline(poly);
}

void Deco::disc(QPainter& p, QPointF c, double r, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
}

void Deco::circle(QPainter& p, QPointF c, double r, const QColor& color, double width, int segments) {
    Q_UNUSED(segments);
    p.setPen(QPen(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
}

void Deco::stroke_arc(QPainter& p, QPointF c, double r, double a, double b, const QColor& color, double width,
                      Qt::PenCapStyle cap) {
    // Qt counts degrees counter-clockwise; these angles grow clockwise on the screen.
    QPainterPath path;
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // Without this move arcTo would draw a line from the path's origin to the arc. From a = 0 to b
    // = pi/2 the sweep is -90 degrees, from the right to the bottom.
    path.arcMoveTo(box, -a * 180 / M_PI);
    path.arcTo(box, -a * 180 / M_PI, -(b - a) * 180 / M_PI);
    p.setPen(QPen(color, width, Qt::SolidLine, cap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// ---- Divider -------------------------------------------------------------------------------------

Divider::Divider(int width, QWidget* parent)
    : QWidget(parent) {
    setMinimumSize(width, 14);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // QRectF puts the centre of a 170 wide widget at 85, where QRect would give 84. The lines then
    // run from 1 to 71 and from 99 to 169.
    const QPointF c = QRectF(rect()).center();
    const double half = width() / 2.0;
    const QColor line = at(UI::ACCENT, 0.75);
    Deco::stroke(p, QPolygonF{{c.x() - half + 1, c.y()}, {c.x() - 14, c.y()}}, line, 1.5);
    Deco::stroke(p, QPolygonF{{c.x() + 14, c.y()}, {c.x() + half - 1, c.y()}}, line, 1.5);
    Deco::diamond(p, c, 6, UI::ACCENT);
    Deco::diamond(p, c, 2.5, UI::BG);
    Deco::disc(p, c + QPointF(-10, 0), 1.6, UI::ACCENT);
    Deco::disc(p, c + QPointF(10, 0), 1.6, UI::ACCENT);
    Deco::disc(p, QPointF(c.x() - half + 1.4, c.y()), 1.4, UI::ACCENT);
    Deco::disc(p, QPointF(c.x() + half - 1.4, c.y()), 1.4, UI::ACCENT);
}

// ---- Rule --------------------------------------------------------------------------------------

Rule::Rule(bool flipped, QWidget* parent)
    : QWidget(parent)
    , flipped_(flipped) {
    setMinimumSize(24, 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Unflipped means right in a left-to-right layout and left in a right-to-left one; flipped is the
// reverse.
bool Rule::diamond_at_right() const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return flipped_ == rtl;
}

void Rule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double y = height() / 2.0;
    const bool right = diamond_at_right();
    // The inset of 6 keeps the diamond of radius 5 inside: at width 100 its point is at 99.
    const double tip = right ? width() - 6.0 : 6.0;
    const double far = right ? 0.0 : double(width());
    Deco::stroke(p, QPolygonF{{far, y}, {tip, y}}, at(UI::ACCENT, 0.7), 1.5);
    Deco::diamond(p, QPointF(tip, y), 5, UI::ACCENT);
}

void Rule::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) update();
    QWidget::changeEvent(event);
}

} // namespace gt::ui
