#pragma once

#include "ui/frame_ticker.h"

#include <QJsonObject>
#include <QPixmap>
#include <QPointF>
#include <QRandomGenerator>
#include <QWidget>

#include <vector>

namespace gt::ui {

// The floating reactions over a screen: one layer that ignores the pointer and paints every
// emoji in flight, advanced by the frame ticker only while something floats.
class ReactionLayer : public QWidget, public Animated {
    Q_OBJECT
public:
    static constexpr double LIFE = 1.3;
    static constexpr int SIDE = 34;

    explicit ReactionLayer(QWidget* host);
    // The host's layer, made on first use.
    static ReactionLayer* of(QWidget* host);

    void add(QPointF centre, int emoji);
    int in_flight() const { return int(items_.size()); }
    // Where item i started (its anchor's middle, in the host's coordinates).
    QPointF start_of(int i) const { return items_.at(size_t(i)).centre; }
    void advance(double dt) override;

    // Where an item is at time t after it started: scale, rise, sideways drift share and opacity.
    struct Pose {
        double scale;
        double rise;
        double drift_share;
        double opacity;
    };
    static Pose pose_at(double t);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Item {
        QPointF centre;
        int emoji;
        double drift;
        double t = 0;
    };
    static const QPixmap& picture_(int emoji);

    std::vector<Item> items_;
    QRandomGenerator random_{0x5eed};
};

// The reactions any screen floats over its seats (the table's and the lobby's).
namespace Reactions {
// Floats reaction `emoji` up from the middle of `anchor` inside `host`. Nothing happens when the
// anchor is gone or not on screen, or the index is not one of the seven.
void float_up(QWidget* host, QWidget* anchor, int emoji);
// The reaction a `react` message carries: its `e`, 0 when absent, -1 when it names none of the seven.
int index_of(const QJsonObject& react);
} // namespace Reactions

} // namespace gt::ui
