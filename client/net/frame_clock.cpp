/*
 * Turns a repeating timer into ticks that carry the time and the step since the last tick. The
 * newest instance registers itself for instance(), which must not be called while exists() is
 * false.
 */
#include "net/frame_clock.h"

namespace {
FrameClock* the_frame_clock = nullptr;
}

FrameClock::FrameClock(const MonoClock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock) {
    the_frame_clock = this;
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(FRAME_MS);
    connect(&timer_, &QTimer::timeout, this, &FrameClock::step);
}

FrameClock::~FrameClock() {
    if (the_frame_clock == this) the_frame_clock = nullptr;
}

FrameClock& FrameClock::instance() {
    return *the_frame_clock;
}

bool FrameClock::exists() {
    return the_frame_clock != nullptr;
}

void FrameClock::start() {
    timer_.start();
}

void FrameClock::stop() {
    timer_.stop();
}

void FrameClock::step() {
    const double t = clock_.now();
    // The first step has no predecessor and reports 0.
    delta_ = started_ ? t - now_ : 0.0;
    now_ = t;
    started_ = true;
    emit tick(now_, delta_);
}
