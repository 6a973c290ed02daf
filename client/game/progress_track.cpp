/*
 * Turns a share into a whole number of filled pixels, and uses that same rounding to decide on a
 * repaint and to paint the fill.
 */
#include "game/progress_track.h"

#include "ui/palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ProgressTrack::ProgressTrack(const QColor& color, int height, QWidget* parent)
    : QWidget(parent)
    , color_(color) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

int ProgressTrack::filled_px_(double share) const {
    return int(std::lround(share * width()));
}

void ProgressTrack::set_share(double share) {
    // NaN would pass through std::clamp, so a share that is not finite becomes 0 first.
    share = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
    const bool moved = filled_px_(share) != filled_px_(share_);
    share_ = share;
    if (moved) update();
}

void ProgressTrack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = height() / 2.0;
    p.setBrush(gt::ui::at(Qt::black, 0.5));
    p.drawRoundedRect(QRectF(rect()), r, r);
    const int filled = filled_px_(share_);
    if (filled <= 0) return;
    p.setBrush(color_);
    // The fill is at least as wide as the bar is high: 2 px on a bar 6 high paints a round dot of
    // 6.
    p.drawRoundedRect(QRectF(0, 0, std::max<double>(filled, height()), height()), r, r);
}
