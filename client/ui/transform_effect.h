#pragma once

#include <QGraphicsEffect>

namespace gt::ui {

// Scale, rotation and opacity for any control, about its centre. Qt Widgets give controls none of
// these, so every press scale, pop-in, grow-in and fade of a composite control goes through this
// one effect: it paints a snapshot of the control transformed while it moves, and is dropped once
// the control is at rest. Qt cuts an effect's painting at the control's own rectangle, so a scale
// above 1 or a turn loses what leaves it; drawn pictures that stay turned (a tilted polaroid) turn
// in their own painter on an overhang layer instead (see Overhang).
class TransformEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE set_scale)
    Q_PROPERTY(double angle READ angle WRITE set_angle)
    Q_PROPERTY(double opacity READ opacity WRITE set_opacity)
public:
    explicit TransformEffect(QObject* parent = nullptr);

    double scale() const { return scale_; }
    double angle() const { return angle_; }
    double opacity() const { return opacity_; }
    void set_scale(double s);
    // Degrees, clockwise on the screen.
    void set_angle(double degrees);
    void set_opacity(double a);

    bool at_rest() const;

    // The control's effect, created on first use; one per control, shared by every animation on it.
    static TransformEffect* of(QWidget* control);
    // Removes the control's effect once it has come to rest: an effect costs a good deal per paint.
    static void drop_when_at_rest(QWidget* control);

protected:
    void draw(QPainter* painter) override;
    QRectF boundingRectFor(const QRectF& rect) const override;

private:
    double scale_ = 1.0;
    double angle_ = 0.0;
    double opacity_ = 1.0;
};

} // namespace gt::ui
