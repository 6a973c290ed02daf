/*
 * Keeps a transparent sibling widget lined up with its owner so that the owner can paint past its
 * own edges. An event filter on the owner triggers follow_(), which works out parent, rectangle
 * and visibility afresh from the owner's current state, and painting then runs the stored
 * callback.
 */
#include "ui/overhang.h"

#include <QEvent>
#include <QPainter>

namespace gt::ui {

Overhang* Overhang::of(QWidget* owner) {
    // Looked up among the owner's siblings rather than remembered, so that a layer freed with the
    // parent is never reached through a stale pointer.
    if (!owner || !owner->parentWidget()) return nullptr;
    for (QObject* child : owner->parentWidget()->children())
        if (auto* layer = qobject_cast<Overhang*>(child); layer && layer->owner_ == owner) return layer;
    return nullptr;
}

// The owner must not be null, since the constructor dereferences it. On an existing layer the
// callback is replaced first; set_margin() then asks for a repaint even when the margin is
// unchanged.
Overhang* Overhang::attach(QWidget* owner, int margin, Paint paint) {
    if (Overhang* existing = of(owner)) {
        existing->paint_ = std::move(paint);
        existing->set_margin(margin);
        return existing;
    }
    return new Overhang(owner, margin, std::move(paint));
}

Overhang::Overhang(QWidget* owner, int margin, Paint paint)
    : QWidget(owner->parentWidget())
    , owner_(owner)
    , margin_(margin)
    , paint_(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    owner->installEventFilter(this);
    // The layer goes with its owner.
    connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    follow_();
}

void Overhang::set_margin(int margin) {
    if (margin == margin_) {
        update();
        return;
    }
    margin_ = margin;
    follow_();
}

void Overhang::follow_() {
    if (!owner_) return;
    // setParent() hides a widget, so this has to come before the setVisible() below.
    if (parentWidget() != owner_->parentWidget()) setParent(owner_->parentWidget());
    if (!parentWidget()) {
        hide();
        return;
    }
    // An owner at (10, 20) sized 40 by 40 with margin 6 gives a layer at (4, 14) sized 52 by 52.
    setGeometry(owner_->geometry().adjusted(-margin_, -margin_, margin_, margin_));
    // isVisibleTo() ignores whether the parent itself is shown, so the layer's state is already
    // right when a hidden parent appears.
    const bool shown = owner_->isVisibleTo(parentWidget()) && margin_ > 0;
    setVisible(shown);
    // Raising the owner would cover the layer, so each follow puts the layer back on top.
    if (shown) raise();
    update();
}

bool Overhang::moves_follower(const QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        return true;
    default:
        return false;
    }
}

bool Overhang::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && moves_follower(event)) follow_();
    return QWidget::eventFilter(watched, event);
}

void Overhang::paintEvent(QPaintEvent*) {
    if (!owner_ || !paint_) return;
    QPainter p(this);
    // Moves the origin to the owner's top left corner, so the callback can use negative
    // coordinates for the overhang.
    p.translate(margin_, margin_);
    paint_(p);
}

bool Overhang::in_view(const QWidget* owner) {
    if (!owner) return false;
    // The owner may be scrolled out while its margin still shows, so the layer is checked as well.
    if (!owner->visibleRegion().isEmpty()) return true;
    const Overhang* layer = of(const_cast<QWidget*>(owner));
    return layer && layer->active() && !layer->visibleRegion().isEmpty();
}

} // namespace gt::ui
