#pragma once

#include "ui/frame_ticker.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QWindow;

namespace gt::ui {

class DragScrollBar;

// Drag scrolling for a vertical scroll area: the content follows a finger (or the mouse with its
// left button) from the press, flings on after a flick, steps with the wheel, and shows a thin
// indicator while it moves. A press that becomes a drag lets go of the button under it without
// firing it. Nested areas and overlays above a list are resolved so exactly one area moves. The
// area also gets its EdgeFade, which shows where more content waits while the bar is hidden.
class DragScroll : public QObject, public Animated {
    Q_OBJECT
public:
    static constexpr int DEADZONE = 10;
    static constexpr int WHEEL_STEP = 60;
    static constexpr double FRICTION = 5.0;
    static constexpr int BAR_W = 3;
    static constexpr double BAR_SHOW = 0.9;
    static constexpr double BAR_FADE = 0.3;
    static constexpr double FLING_START = 60.0;
    static constexpr double FLING_STOP = 30.0;
    // A finger that held still this long before letting go does not fling.
    static constexpr int STILL_MS = 60;

    // The area's drag scroller, made on first use.
    static DragScroll* attach(QAbstractScrollArea* area);
    static DragScroll* of(const QAbstractScrollArea* area);

    // Every window's input passes through one hub. By default the hub watches the window itself;
    // an owner that filters the window first (the shell's double-tap filter) hands events on instead.
    static void set_dispatched_by_owner(bool on);
    // Returns true when the event was consumed.
    static bool dispatch(QWindow* window, QEvent* event);
    // Milliseconds of the pointer clock (tests replace it).
    static void set_clock(std::function<qint64()> clock);

    QAbstractScrollArea* area() const { return area_; }
    bool down() const { return down_; }
    bool dragging() const { return dragging_; }
    bool flinging() const { return flinging_; }
    double velocity() const { return velocity_; }
    double bar_time() const { return bar_time_; }
    QWidget* indicator() const;

    bool can_scroll() const;
    bool over(QPoint global) const;
    bool mine(QPoint global) const;

    void advance(double dt) override;

private:
    explicit DragScroll(QAbstractScrollArea* area);
    ~DragScroll() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool handle_(QWindow* window, QEvent* event);
    bool press_(QPoint global, qint64 now);
    bool release_(qint64 now);
    bool move_(QWindow* window, QPoint global, qint64 now);
    bool wheel_(QPoint global, QPoint angle, QPoint pixels);
    void let_go_(QWindow* window);
    void on_offset_changed_();
    bool innermost_() const;
    bool innermost_at_(QPoint global) const;
    bool covered_(QPoint global) const;
    int offset_() const;
    void set_offset_(int offset);

    QPointer<QAbstractScrollArea> area_;
    QPointer<DragScrollBar> bar_;
    bool down_ = false;
    bool dragging_ = false;
    QPoint start_;
    int from_ = 0;
    QPoint last_;
    qint64 last_ms_ = 0;
    double velocity_ = 0;
    bool flinging_ = false;
    int fling_offset_ = 0;
    double fling_rest_ = 0;
    double bar_time_ = 0;
    bool setting_ = false;
};

} // namespace gt::ui
