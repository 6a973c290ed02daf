#include "ui/animation_clock.h"

#include "ui/frame_ticker.h"

#include <QTimer>

#include <algorithm>
#include <iterator>

namespace gt::ui {

namespace {
// Longer than any animation of the interface, so one instant frame ends them all.
constexpr double INSTANT_JUMP_MS = 600000.0;
} // namespace

AnimationClock& AnimationClock::shared() {
    static AnimationClock* clock = new AnimationClock; // lives for the whole run, as Qt's driver
    return *clock;
}

void AnimationClock::install_once() {
    if (installed_) return;
    installed_ = true;
    install();
    FrameTicker::shared().follow_external_clock();
}

void AnimationClock::tick(double, double dt) {
    const double step = instant_ ? INSTANT_JUMP_MS : dt * 1000.0;
    ms_ += step;
    if (installed_ && isRunning()) advance();
    FrameTicker::shared().tick(dt);
    timer_now_ += dt;
    run_due_timers_();
}

void AnimationClock::after(QObject* context, double seconds, std::function<void()> action) {
    AnimationClock& clock = shared();
    if (!clock.installed_) {
        QTimer::singleShot(int(seconds * 1000.0), context, std::move(action));
        return;
    }
    clock.timers_.push_back({clock.timer_now_ + seconds, QPointer<QObject>(context), std::move(action)});
}

void AnimationClock::start_later(QAbstractAnimation* animation, double seconds) {
    if (shared().instant_ || seconds <= 0) {
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    after(animation, seconds, [animation] { animation->start(QAbstractAnimation::DeleteWhenStopped); });
}

void AnimationClock::run_due_timers_() {
    // Actions may add timers or free contexts: take the due ones out first, then run them in order.
    std::vector<Timer> due;
    auto split = std::stable_partition(timers_.begin(), timers_.end(),
                                       [this](const Timer& t) { return t.due > timer_now_ + 1e-9; });
    std::move(split, timers_.end(), std::back_inserter(due));
    timers_.erase(split, timers_.end());
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
    for (Timer& t : due)
        if (t.context) t.action();
}

void AnimationClock::start() {
    ms_ = 0.0;
    QAnimationDriver::start();
}

qint64 AnimationClock::elapsed() const {
    return qint64(ms_);
}

} // namespace gt::ui
