/*
 * Advances a list of animated objects from one shared timer. Objects join and leave through
 * set_animating(), and the destructor leaves too, so the list holds no destroyed object. The timer
 * starts with the first arrival and stops when the list empties, unless an external clock calls
 * tick().
 */
#include "ui/frame_ticker.h"

#include <algorithm>

namespace gt::ui {

Animated::~Animated() {
    if (animating_) FrameTicker::shared().remove(this);
}

void Animated::set_animating(bool on) {
    if (on == animating_) return;
    animating_ = on;
    if (on)
        FrameTicker::shared().add(this);
    else
        FrameTicker::shared().remove(this);
}

FrameTicker& FrameTicker::shared() {
    static FrameTicker* ticker = new FrameTicker; // lives for the whole run
    return *ticker;
}

FrameTicker::FrameTicker() {
    timer_.setInterval(FRAME_MS);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FrameTicker::on_timer_);
}

void FrameTicker::add(Animated* a) {
    if (std::find(items_.begin(), items_.end(), a) == items_.end()) items_.push_back(a);
    if (!external_ && !timer_.isActive()) {
        // Restarted here so that the idle time before is not counted in the first step.
        clock_.start();
        timer_.start();
    }
}

void FrameTicker::remove(Animated* a) {
    items_.erase(std::remove(items_.begin(), items_.end(), a), items_.end());
    if (items_.empty()) timer_.stop();
}

void FrameTicker::follow_external_clock() {
    external_ = true;
    timer_.stop();
}

void FrameTicker::tick(double dt) {
    // Copy: a picture may stop (and leave the list) while it is advanced.
    const auto now = items_;
    // Looked up again in the live list, since an earlier advance() may have removed or destroyed
    // this one.
    for (Animated* a : now)
        if (std::find(items_.begin(), items_.end(), a) != items_.end()) a->advance(dt);
}

void FrameTicker::on_timer_() {
    // A stall of 400 ms moves pictures on by 0.1 s, not 0.4.
    const double dt = std::min(0.1, clock_.restart() / 1000.0);
    tick(dt);
}

} // namespace gt::ui
