/*
 * Turns window input into scrolling of registered areas. A WindowHub, or an owner that filters the
 * window itself, passes pointer events to dispatch, which offers them to each scroller through
 * handle_. A press is only noted; a move beyond the dead zone makes it a drag if mine() agrees,
 * and a release may start a fling. Movement goes through the area's vertical scroll bar, whose
 * valueChanged signal shows the indicator and starts the animation. advance then runs the fling
 * and the fade until both are over.
 */
#include "ui/drag_scroll.h"

#include "diag/log.h"
#include "ui/edge_fade.h"
#include "ui/overlay.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gt::ui {

// The thin bar that shows where the list stands while it moves.
class DragScrollBar : public QWidget {
public:
    explicit DragScrollBar(DragScroll* owner, QWidget* area)
        : QWidget(area)
        , owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setObjectName(QStringLiteral("drag_scroll_bar"));
    }
    void place() {
        QWidget* area = parentWidget();
        // Sits 2 pixels from the trailing edge: x is 295 in an area 300 wide, or 2 when the layout
        // runs right to left.
        const int x = area->layoutDirection() == Qt::RightToLeft ? 2 : area->width() - 2 - DragScroll::BAR_W;
        setGeometry(x, 0, DragScroll::BAR_W, area->height());
        raise();
    }
    double opacity() const {
        const QAbstractScrollArea* area = owner_->area();
        if (!area || !area->isVisible()) return 0.0;
        // Full until the last 0.3 seconds, then falling evenly: 0.15 seconds left give 0.5.
        return std::clamp(owner_->bar_time() / DragScroll::BAR_FADE, 0.0, 1.0);
    }
    // The thumb's rectangle in the bar, empty when there is nothing to show.
    QRectF thumb() const {
        const QAbstractScrollArea* area = owner_->area();
        if (!area) return {};
        const QScrollBar* bar = area->verticalScrollBar();
        const double h = area->height() - 8;
        const double page = bar->pageStep();
        const double span = bar->maximum() - bar->minimum();
        const double content = span + page;
        if (span <= 0 || h <= 0 || content <= 0) return {};
        // The track is the height less 4 pixels at each end. With a height of 408, a page of 400
        // and a span of 1600, the thumb is 400 * 400 / 2000 = 80 long, and at value 800 it starts
        // at 4 + 320 * 0.5 = 164. The minimum of 24 keeps it visible in very long lists.
        const double length = std::max(24.0, h * page / content);
        const double at = std::clamp((bar->value() - bar->minimum()) / span, 0.0, 1.0);
        return QRectF(0, 4 + (h - length) * at, DragScroll::BAR_W, length);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const double a = opacity();
        const QRectF r = thumb();
        if (a <= 0 || r.isEmpty()) return;
        QPainter p(this);
        p.setOpacity(a);
        p.fillRect(r, QColor::fromRgbF(0.3f, 0.25f, 0.17f, 0.55f));
    }

private:
    DragScroll* owner_;
};

namespace {

std::vector<DragScroll*>& registry() {
    static std::vector<DragScroll*> all;
    return all;
}

// While this is set the hubs let events pass, so an owner calling dispatch doesn't have them
// handled twice.
bool owner_dispatches = false;
int touch_lines = 0;
int drag_lines = 0;

// Returned by reference so that set_clock can replace it. Only differences between readings are
// used, so the starting point doesn't matter.
std::function<qint64()>& pointer_clock() {
    static std::function<qint64()> clock = [] {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer.elapsed();
    };
    return clock;
}

// Watches one window's input for every drag scroller in it.
class WindowHub : public QObject {
public:
    explicit WindowHub(QWindow* window)
        : QObject(window) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true keeps a consumed event from reaching the window and its widgets.
        return !owner_dispatches && DragScroll::dispatch(static_cast<QWindow*>(watched), event);
    }
};

void watch_window(QWidget* area) {
    // There may be no native window before the first show; eventFilter tries again on Show.
    QWindow* window = area->window()->windowHandle();
    if (!window || window->findChild<WindowHub*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new WindowHub(window);
}

QString path_of(const QWidget* w) {
    QStringList parts;
    for (; w; w = w->parentWidget())
        parts.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return parts.join(QLatin1Char('/'));
}

// Whether b is drawn after a: a descendant after its ancestor, otherwise by sibling order where
// their lines of ancestors part.
bool drawn_after(const QWidget* b, const QWidget* a) {
    if (a->isAncestorOf(b)) return true;
    if (b->isAncestorOf(a)) return false;
    std::vector<const QWidget*> line_a, line_b;
    for (const QWidget* w = a; w; w = w->parentWidget())
        line_a.insert(line_a.begin(), w);
    for (const QWidget* w = b; w; w = w->parentWidget())
        line_b.insert(line_b.begin(), w);
    size_t i = 0;
    while (i < line_a.size() && i < line_b.size() && line_a[i] == line_b[i])
        ++i;
    // At i == 0 the two have no common root, so neither counts as above the other. The other
    // checks keep the indexing below in range.
    if (i == 0 || i >= line_a.size() || i >= line_b.size()) return false;
    const QObjectList& siblings = line_a[i - 1]->children();
    return siblings.indexOf(line_b[i]) > siblings.indexOf(line_a[i]);
}

QRect global_rect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

DragScroll* DragScroll::of(const QAbstractScrollArea* area) {
    // Direct children only, so that an outer area doesn't return the scroller of an area nested in
    // it.
    return area ? area->findChild<DragScroll*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

DragScroll* DragScroll::attach(QAbstractScrollArea* area) {
    if (!area) return nullptr;
    if (DragScroll* existing = of(area)) return existing;
    return new DragScroll(area);
}

DragScroll::DragScroll(QAbstractScrollArea* area)
    : QObject(area)
    , area_(area) {
    registry().push_back(this);
    area->installEventFilter(this);
    // Changes made from elsewhere, such as the keyboard or code, also arrive here and show the
    // indicator.
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { on_offset_changed_(); });
    watch_window(area);
    // The indicator and the edge fade join the area on the next idle moment, above whatever the
    // area holds by then: with its bar hidden, the fade is what shows that the area scrolls.
    QPointer<QAbstractScrollArea> alive(area);
    // Until this has run bar_ is null, which is why its users check it.
    QTimer::singleShot(0, this, [this, alive] {
        if (!alive) return;
        EdgeFade::attach(alive);
        bar_ = new DragScrollBar(this, alive);
        bar_->place();
        bar_->show();
    });
}

DragScroll::~DragScroll() {
    auto& all = registry();
    // dispatch looks scrollers up in the registry before calling them, so a freed one must be gone
    // from it.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void DragScroll::set_dispatched_by_owner(bool on) {
    owner_dispatches = on;
}

// The clock must not be empty: handle_ calls it without a check.
void DragScroll::set_clock(std::function<qint64()> clock) {
    pointer_clock() = std::move(clock);
}

QWidget* DragScroll::indicator() const {
    return bar_;
}

bool DragScroll::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the parent (the area) as a plain object: an area being freed, by then only a
    // QWidget, still gets the synthetic pointer moves of its dying children, and area_ would cast it.
    if (watched != parent()) return false;
    if (bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange)) bar_->place();
    // An area made before its window was shown finds the window's input once it shows.
    if (event->type() == QEvent::Show) watch_window(area_);
    return false;
}

bool DragScroll::dispatch(QWindow* window, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    bool consumed = false;
    // Copy: letting go of a button may free controls (and their lists) while we walk.
    const std::vector<DragScroll*> all = registry();
    // The walk goes on after one scroller consumes the event, so that nested areas which noted the
    // same press also see its release.
    for (DragScroll* d : all)
        if (std::find(registry().begin(), registry().end(), d) != registry().end()) consumed |= d->handle_(window, event);
    return consumed;
}

bool DragScroll::handle_(QWindow* window, QEvent* event) {
    if (!area_ || area_->window()->windowHandle() != window) return false;
    const qint64 now = pointer_clock()();
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        return wheel_(wheel->globalPosition().toPoint(), wheel->angleDelta(), wheel->pixelDelta());
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The synthetic events that let a button go are far outside the window.
    if (mouse->position().x() < -1000) return false;
    const QPoint global = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        return press_(global, now);
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton || !down_) return false;
        return release_(now);
    case QEvent::MouseMove:
        if (!down_ || !(mouse->buttons() & Qt::LeftButton)) return false;
        return move_(window, global, now);
    default:
        return false;
    }
}

// Returns false even when the press is noted, so the control under the pointer still gets it and a
// plain click works. Nested areas may all note the same press; move_ sorts out which one drags. A
// press also stops a running fling.
bool DragScroll::press_(QPoint global, qint64 now) {
    if (down_ || !can_scroll() || !global_rect(area_).contains(global)) return false;
    down_ = true;
    dragging_ = false;
    start_ = last_ = global;
    last_ms_ = now;
    from_ = offset_();
    velocity_ = 0;
    flinging_ = false;
    if (touch_lines < 6) {
        ++touch_lines;
        QWidget* under = QApplication::widgetAt(global);
        Log::info(QStringLiteral("scroll touch mouse press 0 (%1, %2) %3 under %4")
                      .arg(global.x())
                      .arg(global.y())
                      .arg(path_of(area_), under ? path_of(under) : QStringLiteral("none")));
    }
    return false;
}

bool DragScroll::release_(qint64 now) {
    const bool was_dragging = dragging_;
    down_ = false;
    dragging_ = false;
    if (!was_dragging) return false;
    // A finger that held still before letting go has no speed left.
    if (now - last_ms_ > STILL_MS) velocity_ = 0;
    if (std::abs(velocity_) > FLING_START) {
        flinging_ = true;
        fling_offset_ = offset_();
        fling_rest_ = 0;
        set_animating(true);
    }
    // Consumed, because let_go_ already sent the control its release when the drag began.
    return true;
}

bool DragScroll::move_(QWindow* window, QPoint global, qint64 now) {
    if (!dragging_) {
        // Only vertical distance counts, and exactly 10 pixels is still a click.
        if (std::abs(global.y() - start_.y()) <= DEADZONE) return false;
        if (!mine(global)) {
            down_ = false;
            return false;
        }
        dragging_ = true;
        if (drag_lines < 12) {
            ++drag_lines;
            Log::info(QStringLiteral("scroll drag starts on %1").arg(path_of(area_)));
        }
        let_go_(window);
        if (!area_) return true;
    }
    if (global != last_) {
        // The floor of 8 ms avoids a division by zero and wild speeds when events arrive close
        // together. Moving 12 pixels up in 16 ms gives a target of 750 pixels per second, and the
        // smoothing takes velocity_ from 0 to 300, then to 480 after a second such move.
        const double dt = std::max((now - last_ms_) / 1000.0, 0.008);
        const double target = -(global.y() - last_.y()) / dt;
        velocity_ += (target - velocity_) * 0.4;
        last_ = global;
        last_ms_ = now;
    }
    // Measured from the press and not added up move by move, so the content stays under the
    // finger. From offset 100, a finger going from y 300 to 280 gives 120.
    set_offset_(from_ - (global.y() - start_.y()));
    return true;
}

bool DragScroll::wheel_(QPoint global, QPoint angle, QPoint pixels) {
    if (!can_scroll() || !global_rect(area_).contains(global) || !mine(global)) return false;
    if (!pixels.isNull())
        set_offset_(offset_() - pixels.y());
    else if (angle.y() != 0)
        set_offset_(offset_() - WHEEL_STEP * angle.y() / 120);
    else
        return false;
    return true;
}

// The move takes the pointer off the pressed button and the release then lands outside it, so no
// click fires. The order matters. Both events come back through the window's filter, where handle_
// ignores them for their far position.
void DragScroll::let_go_(QWindow* window) {
    const QPointF far(-1000000.0, -1000000.0);
    QMouseEvent move(QEvent::MouseMove, far, far, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, far, far, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

void DragScroll::advance(double dt) {
    if (!area_) {
        set_animating(false);
        return;
    }
    if (flinging_) {
        // A new press, or an offset changed by anything else, ends the fling.
        if (down_ || offset_() != fling_offset_) {
            flinging_ = false;
        } else {
            // The scroll bar takes whole pixels, so the fraction is carried over. At speed 100 and
            // dt 0.016 the step is 1.6: it moves 1 and keeps 0.6. The speed drops to 92, and the
            // next step of 1.472 makes 2.072 and moves 2.
            fling_rest_ += velocity_ * dt;
            const int whole = int(fling_rest_);
            fling_rest_ -= whole;
            set_offset_(offset_() + whole);
            // Read back, since the scroll bar stops at its ends and the check above would
            // otherwise see a foreign change.
            fling_offset_ = offset_();
            // The cap of 1 keeps a long frame from turning the speed around.
            velocity_ -= velocity_ * std::min(1.0, FRICTION * dt);
            if (std::abs(velocity_) < FLING_STOP) flinging_ = false;
        }
    }
    bar_time_ = std::max(0.0, bar_time_ - dt);
    if (bar_) bar_->update();
    if (!flinging_ && bar_time_ <= 0) set_animating(false);
}

void DragScroll::on_offset_changed_() {
    bar_time_ = BAR_SHOW;
    if (bar_) {
        bar_->place();
        bar_->update();
    }
    set_animating(true);
}

int DragScroll::offset_() const {
    return area_ ? area_->verticalScrollBar()->value() : 0;
}

// setValue limits the offset to the bar's range, so callers may pass values beyond either end.
void DragScroll::set_offset_(int offset) {
    if (area_) area_->verticalScrollBar()->setValue(offset);
}

bool DragScroll::can_scroll() const {
    if (!area_ || !area_->isVisible() || area_->property("no_vertical_scroll").toBool()) return false;
    const QScrollBar* bar = area_->verticalScrollBar();
    // A range of a single pixel counts as content that fits.
    return bar->maximum() - bar->minimum() > 1;
}

bool DragScroll::covered_(QPoint global) const {
    for (QWidget* w : Overlay::members(area_->window())) {
        // An overlay that contains the area or lies inside it can't cover it.
        if (!w->isVisible() || w->isAncestorOf(area_) || area_->isAncestorOf(w)) continue;
        if (!global_rect(w).contains(global)) continue;
        if (drawn_after(w, area_)) return true;
    }
    return false;
}

bool DragScroll::over(QPoint global) const {
    return can_scroll() && global_rect(area_).contains(global) && !covered_(global);
}

// Looks at noted presses in nested areas, while innermost_at_ looks at the position; mine needs
// both when it has no widget to go by.
bool DragScroll::innermost_() const {
    for (DragScroll* d : registry())
        if (d != this && d->area_ && area_->isAncestorOf(d->area_) && d->down_) return false;
    return true;
}

bool DragScroll::innermost_at_(QPoint global) const {
    for (DragScroll* d : registry())
        if (d != this && d->area_ && area_->isAncestorOf(d->area_) && d->over(global)) return false;
    return true;
}

bool DragScroll::mine(QPoint global) const {
    if (!area_) return false;
    QWidget* under = QApplication::widgetAt(global);
    if (!under) return over(global) && innermost_() && innermost_at_(global);
    // The nearest ancestor that can scroll wins, so an inner list whose content fits leaves the
    // drag to the outer one. Under an overlay the climb starts in the overlay and doesn't reach an
    // area that is merely behind it.
    for (QWidget* w = under; w; w = w->parentWidget()) {
        auto* scroll = qobject_cast<QAbstractScrollArea*>(w);
        if (!scroll) continue;
        DragScroll* d = of(scroll);
        if (d && d->can_scroll()) return d == this;
    }
    return false;
}

} // namespace gt::ui
