#pragma once

#include <QAbstractAnimation>
#include <QPointer>

#include <functional>
#include <vector>

namespace gt::ui {

// The one clock of every animation: Qt's animations (tweens, fades, pop-ins) and the drawn
// pictures' ticker both advance from the application's frame clock instead of their own timers, so
// a test or the screen harness can take a picture at a chosen moment. With `instant` set, every
// animation jumps to its end at the next frame.
class AnimationClock : public QAnimationDriver {
    Q_OBJECT
public:
    static AnimationClock& shared();

    // Installs the clock as Qt's animation driver (once) and makes the drawn pictures follow it.
    void install_once();
    bool installed() const { return installed_; }

    // One frame at `now` seconds on the frame clock, `dt` after the previous one.
    void tick(double now, double dt);

    void set_instant(bool on) { instant_ = on; }
    bool instant() const { return instant_; }

    qint64 elapsed() const override;

    // Runs `action` once, `seconds` from now on the frame clock, unless `context` is gone by then.
    // Timers keep real time even when animations are instant. Without the clock installed (tools
    // without a frame loop) a plain timer stands in.
    static void after(QObject* context, double seconds, std::function<void()> action);
    // Starts the animation (freed when it stops) after a delay on the frame clock, or at once while
    // animations are instant. Use it instead of QPauseAnimation, whose wait Qt runs on a wall-clock
    // timer outside any driver.
    static void start_later(QAbstractAnimation* animation, double seconds);
    // Seconds on the timers' clock.
    double timer_now() const { return timer_now_; }

protected:
    // Qt counts the driver's time from its start, each time it starts again.
    void start() override;

private:
    AnimationClock() = default;
    void run_due_timers_();

    struct Timer {
        double due;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    std::vector<Timer> timers_;
    double timer_now_ = 0.0;

    bool installed_ = false;
    bool instant_ = false;
    double ms_ = 0.0;
};

} // namespace gt::ui
