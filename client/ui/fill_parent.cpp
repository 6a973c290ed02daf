/*
 * Listens to two objects through one event filter, the control for a change of parent and the
 * followed parent for resizes, and gives the control the parent's rectangle.
 */
#include "ui/fill_parent.h"

#include <QEvent>
#include <QWidget>

namespace gt::ui {

FillParent::FillParent(QWidget* control)
    : QObject(control)
    , control_(control) {
    control->installEventFilter(this);
    follow_();
}

bool FillParent::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_ && event->type() == QEvent::ParentChange)
        follow_();
    else if (watched == followed_ && event->type() == QEvent::Resize)
        control_->setGeometry(followed_->rect());
    return false;
}

void FillParent::follow_() {
    // Without this, a former parent would go on sending its events here.
    if (followed_) followed_->removeEventFilter(this);
    followed_ = control_->parentWidget();
    if (!followed_) return;
    followed_->installEventFilter(this);
    control_->setGeometry(followed_->rect());
}

} // namespace gt::ui
