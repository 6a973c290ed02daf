#pragma once

#include "net/clock.h"

#include <QObject>
#include <QTimer>

// The per-frame tick of the client. One instance drives the frame loop: Net polls on it, and
// screens that animate subscribe while something moves. Tests call step() instead of running the
// timer.
class FrameClock : public QObject {
    Q_OBJECT

public:
    static constexpr int FRAME_MS = 16;

    explicit FrameClock(const MonoClock& clock, QObject* parent = nullptr);
    ~FrameClock() override;

    static FrameClock& instance();
    // Whether a frame clock exists now (tools that draw without a frame loop have none).
    static bool exists();

    void start();
    void stop();
    // Runs one frame now.
    void step();

    // Time of the current frame on the monotonic clock, and the time since the previous frame.
    double now() const { return now_; }
    double delta() const { return delta_; }

signals:
    void tick(double now, double delta);

private:
    const MonoClock& clock_;
    QTimer timer_;
    double now_ = 0.0;
    double delta_ = 0.0;
    bool started_ = false;
};
