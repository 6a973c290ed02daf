#pragma once

#include "ui/deco_frame.h"

#include <QColor>

namespace gt {

// The reveal's card: the decorated panel with two edge rectangles in the item's rarity colour, whose
// opacity (the glow) the reveal sets every frame for a grand item. Only the edge is repainted then.
class RevealCard : public ui::DecoFrame {
    Q_OBJECT
public:
    static constexpr double OUTER_INSET = 5;
    static constexpr double OUTER_WIDTH = 3;
    static constexpr double INNER_STEP = 6;
    static constexpr double INNER_WIDTH = 1;
    static constexpr double INNER_SHARE = 0.6;

    RevealCard(const QColor& color, double glow, QWidget* parent = nullptr);

    QColor edge_color() const { return color_; }
    double glow() const { return glow_; }
    void set_glow(double glow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    double glow_;
};

} // namespace gt
