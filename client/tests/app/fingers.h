#pragma once

// Fingers on the real shell: taps, drags and pinches through Qt's own touch path (a touch-screen
// device), so what a phone does is what is tested.
#include "shell_rig.h"

#include <QElapsedTimer>
#include <QLineF>
#include <QPointingDevice>
#include <QTest>

#include <utility>

// Fingers on the shell's window. A second tap on the same spot waits out the double-tap filter,
// as a person's would.
struct Fingers {
    explicit Fingers(ShellRig& r)
        : rig(r) {}
    ShellRig& rig;
    QElapsedTimer since_tap;
    QPoint last_tap{-1000, -1000};

    static QPointingDevice* device() {
        static QPointingDevice* touch = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
        return touch;
    }
    QWidget* window() const { return rig.shell.get(); }
    QPoint at(const QWidget* w) const { return w->mapTo(window(), w->rect().center()); }

    void tap(QPoint p) {
        if (since_tap.isValid() && QLineF(p, last_tap).length() < Shell::DOUBLE_TAP_PX &&
            since_tap.elapsed() < Shell::DOUBLE_TAP_MS + 40)
            QTest::qWait(int(Shell::DOUBLE_TAP_MS + 40 - since_tap.elapsed()));
        QTest::touchEvent(window(), device()).press(0, p, window());
        QTest::touchEvent(window(), device()).release(0, p, window());
        last_tap = p;
        since_tap.restart();
        rig.frame();
    }
    void tap(const QWidget* w) { tap(at(w)); }

    // One finger from `from`, moved by dy in steps, then lifted where it stopped.
    void drag(QPoint from, int dy) {
        constexpr int STEPS = 8;
        QTest::touchEvent(window(), device()).press(0, from, window());
        for (int i = 1; i <= STEPS; ++i) {
            QTest::qWait(10);
            QTest::touchEvent(window(), device()).move(0, from + QPoint(0, dy * i / STEPS), window());
        }
        QTest::qWait(80); // held still before lifting: no fling
        QTest::touchEvent(window(), device()).release(0, from + QPoint(0, dy), window());
        rig.frame();
    }

    // Two fingers on `w` around its centre, spread from `from` to `to` apart.
    void pinch(QWidget* w, int from, int to) {
        const QPoint c = at(w);
        auto spread = [&](int apart) { return std::pair{c - QPoint(apart / 2, 0), c + QPoint(apart / 2, 0)}; };
        auto [a0, b0] = spread(from);
        QTest::touchEvent(window(), device()).press(0, a0, window()).press(1, b0, window());
        constexpr int STEPS = 5;
        for (int i = 1; i <= STEPS; ++i) {
            auto [a, b] = spread(from + (to - from) * i / STEPS);
            QTest::touchEvent(window(), device()).move(0, a, window()).move(1, b, window());
        }
        auto [a1, b1] = spread(to);
        QTest::touchEvent(window(), device()).release(0, a1, window()).release(1, b1, window());
        rig.frame();
    }
};
