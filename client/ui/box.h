#pragma once

#include <QColor>
#include <QFrame>
#include <QMargins>
#include <QPointF>

class QPainter;

namespace gt::ui {

// A flat style box: fill, one corner radius, optional border, content margins, optional drop shadow.
struct BoxStyle {
    QColor fill;
    double radius = 16;
    QColor border = QColor(0, 0, 0, 0);
    double border_width = 0;
    // The border on the bottom edge only: a writing line under a field's text.
    bool bottom_border_only = false;
    QMargins margins{12, 12, 12, 12};
    QColor shadow = QColor(0, 0, 0, 0);
    double shadow_size = 0;
    QPointF shadow_offset{0, 0};

    bool has_shadow() const { return shadow_size > 0 && shadow.alpha() > 0; }
};

// Room a box needs around its body so that its shadow stays inside the control.
QMargins shadow_room(const BoxStyle& style);

// Paints the box's shadow, fill and border; `body` is the rectangle of the fill.
void paint_box(QPainter& p, const QRectF& body, const BoxStyle& style);

// A panel that paints a box behind its children and takes the box's content margins.
class BoxPanel : public QFrame {
    Q_OBJECT
public:
    explicit BoxPanel(const BoxStyle& style, QWidget* parent = nullptr);
    const BoxStyle& style_box() const { return style_; }
    void set_style_box(const BoxStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BoxStyle style_;
};

} // namespace gt::ui
