#pragma once

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace gt::ui {

// Shared drawn shapes. Points are in the caller's pixels; angles in radians, 0 pointing right and
// growing clockwise on the screen.
class Deco {
public:
    // n points on the ellipse, starting at the rightmost point.
    static QPolygonF ellipse(QPointF centre, double rx, double ry, int n = 32);
    static void sunburst(QPainter& p, QPointF centre, double radius, int rays, const QColor& color);
    static QPolygonF crescent_points(QPointF centre, double r, double angle);
    static void crescent(QPainter& p, QPointF centre, double r, double angle, const QColor& color);
    // The rectangle's corners each cut off by `cut`, clockwise from the top edge's left cut point.
    static QPolygonF octagon(const QRectF& rect, double cut);
    static void diamond(QPainter& p, QPointF centre, double r, const QColor& color);
    // Points of a star of `points` tips: tips at `outer`, valleys at `inner`, first tip straight up.
    static QPolygonF star(QPointF centre, double outer, double inner, int points = 5);
    // n + 1 points of an arc from angle a to b.
    static QPolygonF arc(QPointF centre, double r, double a, double b, int segments);
    // Strokes the true arc from angle a to b (cheaper and smoother than a many-sided polyline).
    static void stroke_arc(QPainter& p, QPointF centre, double r, double a, double b, const QColor& color,
                           double width, Qt::PenCapStyle cap = Qt::RoundCap);
    static void fill(QPainter& p, const QPolygonF& poly, const QColor& color);
    static void stroke(QPainter& p, const QPolygonF& poly, const QColor& color, double width,
                       bool closed = false);
    static void disc(QPainter& p, QPointF centre, double r, const QColor& color);
    // A circle outline; drawn as a true circle, which the segment count of the designs approximates.
    static void circle(QPainter& p, QPointF centre, double r, const QColor& color, double width,
                       int segments = 48);
};

// An ornamental separator: two crimson lines with a diamond between them.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(int width = 170, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One arm of an ornamental title: a line ending in a diamond that points at the text.
class Rule : public QWidget {
    Q_OBJECT
public:
    explicit Rule(bool flipped = false, QWidget* parent = nullptr);
    // True when the diamond is at the right end in the current layout direction.
    bool diamond_at_right() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool flipped_;
};

} // namespace gt::ui
