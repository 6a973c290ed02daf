#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <vector>

namespace gt::ui {

// Something drawn that moves: it is advanced once per frame, only while it says it is animating.
class Animated {
public:
    Animated() = default;
    Animated(const Animated&) = delete;
    Animated& operator=(const Animated&) = delete;
    virtual ~Animated();

    // Moves the picture on by dt seconds and asks for a repaint. Tests call it directly.
    virtual void advance(double dt) = 0;

    bool animating() const { return animating_; }

protected:
    void set_animating(bool on);

private:
    bool animating_ = false;
};

// The one per-frame tick of the drawn pictures. It runs only while at least one picture animates,
// so an idle screen costs nothing per frame.
class FrameTicker : public QObject {
    Q_OBJECT
public:
    static FrameTicker& shared();
    static constexpr int FRAME_MS = 16;

    void add(Animated* a);
    void remove(Animated* a);
    std::size_t running() const { return items_.size(); }
    // Advances every running picture by dt seconds, as one frame does.
    void tick(double dt);
    // From now on the application's frame clock calls tick() once per frame, and the ticker's own
    // timer (which serves tools and tests without a frame loop) stays off.
    void follow_external_clock();
    bool external() const { return external_; }

private:
    FrameTicker();
    void on_timer_();

    std::vector<Animated*> items_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool external_ = false;
};

} // namespace gt::ui
