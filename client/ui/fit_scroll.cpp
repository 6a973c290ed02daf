/*
 * Sizes a scroll area to its content by fixing its height, recomputed in refit(). Layout requests
 * from the content or viewport, resizes of the window, and the area's own show or change of parent
 * all lead there. The window is watched through an event filter that moves along when the area
 * lands in another window.
 */
#include "ui/fit_scroll.h"

#include <QEvent>
#include <QLayout>
#include <algorithm>

namespace gt::ui {

FitScroll::FitScroll(QWidget* content, int width, int margin, QWidget* parent)
    : QScrollArea(parent)
    , width_(width)
    , margin_(margin) {
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    content->installEventFilter(this);
    // A content without a layout of its own reports its new minimum size to its parent, the viewport.
    viewport()->installEventFilter(this);
    refit();
}

void FitScroll::refit() {
    QWidget* content = widget();
    if (!content) return;
    QWidget* win = window();
    // window() returns the widget itself while it has no window above it.
    const int window_h = win != this ? win->height() : DETACHED_WINDOW_HEIGHT;
    const int content_h = content->minimumSizeHint().expandedTo(content->minimumSize()).height();
    // With a margin of 80 in a 600 high window, content of 700 gets 520 and content of 300 keeps
    // 300.
    const int h = std::max(0, std::min(content_h, window_h - margin_));
    setMinimumSize(width_, h);
    setMaximumHeight(h);
}

bool FitScroll::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == widget() || watched == viewport()) && event->type() == QEvent::LayoutRequest) refit();
    if (watched == watched_window_ && event->type() == QEvent::Resize) refit();
    return QScrollArea::eventFilter(watched, event);
}

bool FitScroll::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        QWidget* win = window();
        if (win != watched_window_) {
            if (watched_window_) watched_window_->removeEventFilter(this);
            watched_window_ = win != this ? win : nullptr;
            if (watched_window_) watched_window_->installEventFilter(this);
        }
        refit();
    }
    return QScrollArea::event(event);
}

} // namespace gt::ui
