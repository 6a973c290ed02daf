#pragma once

#include <QColor>
#include <QWidget>
#include <array>

#include "ui/frame_ticker.h"

namespace gt::ui {

// A ranked-play rank as a badge: its packaged picture, or a shield in the rank's colours with
// chevrons, stars or a crown. Legendary emblems pulse or sweep while shown; dim ones stand still.
class RankEmblem : public QWidget, public Animated {
    Q_OBJECT
public:
    static const std::array<QColor, 4> LEGEND_GLOW; // ranks 8 to 11

    explicit RankEmblem(int rank = 0, int d = 48, QWidget* parent = nullptr);

    int rank() const { return rank_; }
    void set_rank(int rank);
    bool dim() const { return dim_; }
    void set_dim(bool dim);
    bool legendary() const;
    bool wants_animation() const;
    double clock() const { return t_; }
    void set_clock(double t);
    void advance(double dt) override;
    // How many times the emblem asked to be painted again; lets tests see what the ticker costs.
    int redraws() const { return redraws_; }

    // How many chevrons or stars the drawn shield carries (0 for the crowned ranks).
    static int chevrons_of(int rank);
    static int stars_of(int rank);
    // The shield outline at scale k about c, for a shield of size s.
    static QPolygonF shield(QPointF c, double s, double k);
    static void paint_drawn(QPainter& p, QSizeF size, int rank, bool dim, double t);
    // How far the emblem reaches beyond the control: the halo of a legendary picture, or the crown
    // of a drawn legendary shield above the top edge (0 for every other emblem).
    int reach() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void update_animation_();
    bool shows_halo_() const;
    // The halo square about the picture's box, in the control's coordinates.
    QRectF halo_rect_() const;
    void paint_halo_(QPainter& p) const;
    // What reaches beyond the control is painted by an overhang layer.
    void update_layer_();
    void redraw_();

    int rank_ = 0;
    bool dim_ = false;
    double t_ = 0;
    int redraws_ = 0;
};

} // namespace gt::ui
