#pragma once

#include <QElapsedTimer>

// A monotonic clock in seconds that starts near 0 when the program starts. Behind an interface so
// tests can move time by hand.
class MonoClock {
public:
    virtual ~MonoClock() = default;
    virtual double now() const = 0;
};

class SteadyClock : public MonoClock {
public:
    SteadyClock() { timer_.start(); }
    double now() const override { return static_cast<double>(timer_.elapsed()) / 1000.0; }

private:
    QElapsedTimer timer_;
};
