/*
 * Lays a see-through child widget over a scroll area's viewport and paints a gradient at an edge
 * that has more content past it. The bar's value and range signals ask for a repaint, while the
 * area's resize, layout and show events move the widget through the event filter. Each paint reads
 * the bar afresh, so no scroll position is stored that could go stale.
 */
#include "ui/edge_fade.h"

#include "ui/deco_frame.h"
#include "ui/palette.h"
#include "ui/ui.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>

namespace gt::ui {

EdgeFade* EdgeFade::of(const QAbstractScrollArea* area) {
    // Direct children only, so the fade of a scroll area nested in the content is not taken for
    // this one's.
    return area ? area->findChild<EdgeFade*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

EdgeFade* EdgeFade::attach(QAbstractScrollArea* area) {
    if (!area) return nullptr;
    if (EdgeFade* existing = of(area)) return existing;
    return new EdgeFade(area);
}

EdgeFade::EdgeFade(QAbstractScrollArea* area)
    : QWidget(area)
    , area_(area) {
    setObjectName(QStringLiteral("edge_fade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    area->installEventFilter(this);
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { update(); });
    place_();
    show();
}

bool EdgeFade::bar_hidden_() const {
    return area_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff || !area_->verticalScrollBar()->isVisible();
}

bool EdgeFade::shows_top() const {
    if (!area_ || !bar_hidden_()) return false;
    const QScrollBar* bar = area_->verticalScrollBar();
    return bar->value() > bar->minimum();
}

// With a range of 0 to 300, value 0 fades just the bottom, 120 fades both edges and 300 just the
// top.
bool EdgeFade::shows_bottom() const {
    if (!area_ || !bar_hidden_()) return false;
    const QScrollBar* bar = area_->verticalScrollBar();
    return bar->value() < bar->maximum();
}

QColor EdgeFade::surface() const {
    for (const QWidget* w = area_ ? area_->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<const DecoFrame*>(w)) return frame->face_color();
        if (w->autoFillBackground()) return w->palette().color(w->backgroundRole());
    }
    return UI::BG;
}

int EdgeFade::depth() const {
    // A height of 60 gives 15 and 88 or more gives the full 22; below 4 it is 0 and nothing is
    // painted.
    return std::min(DEPTH, height() / 4);
}

void EdgeFade::place_() {
    if (!area_) return;
    // Set before depth() is called, which reads the new height. The viewport's geometry is in the
    // area's coordinates, as this child's is.
    setGeometry(area_->viewport()->geometry());
    // Only the two edge strips are the fade's: the rest of the list is not covered, so it repaints
    // (and scrolls) as if the fade were not there.
    const int d = std::max(1, depth());
    setMask(QRegion(0, 0, width(), d) + QRegion(0, height() - d, width(), d));
    raise();
}

bool EdgeFade::eventFilter(QObject* watched, QEvent* event) {
    // The area is the parent: compared as an object, never cast, since it may be on its way out (a plain
    // QWidget by then) when its last events come.
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
                                event->type() == QEvent::Show)) {
        place_();
        update();
    }
    return false;
}

void EdgeFade::paintEvent(QPaintEvent*) {
    const bool top = shows_top();
    const bool bottom = shows_bottom();
    const int d = depth();
    if ((!top && !bottom) || d <= 0) return;
    QPainter p(this);
    const QColor solid = surface();
    auto fade = [&](int from_y, int to_y) {
        QLinearGradient g(0, from_y, 0, to_y);
        g.setColorAt(0, at(solid, 0.95));
        g.setColorAt(1, at(solid, 0.0));
        p.fillRect(QRect(0, std::min(from_y, to_y), width(), d), g);
    };
    if (top) fade(0, d);
    // The solid end is given first: at height 400 and depth 22 the gradient runs up from 400 to
    // 378, and the filled rectangle starts at the smaller of the two.
    if (bottom) fade(height(), height() - d);
}

} // namespace gt::ui
