#include "ui/overlay.h"

#include "ui/fill_parent.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace gt::ui {

namespace {
constexpr const char* CLOSING = "overlay_closing";

void collect(const QWidget* parent, QList<QWidget*>& out) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        if (Overlay::is_member(w) && !Overlay::is_closing(w)) out << w;
        collect(w, out);
    }
}
} // namespace

Overlay::Overlay(QWidget* parent)
    : QWidget(parent) {
    setProperty(GROUP, true);
    // A touch that no control inside takes stops here (it never climbs to the screen beneath) and
    // is left unaccepted, so Qt turns it into mouse presses for the buttons, lists and dim layer
    // under the finger. Accepting touches here would starve all of them.
    setAttribute(Qt::WA_NoMousePropagation);
    fill_ = new FillParent(this);
}

void Overlay::set_fills_parent(bool on) {
    if (on == bool(fill_)) return;
    if (on) {
        fill_ = new FillParent(this);
    } else {
        delete fill_;
        fill_ = nullptr;
    }
}

void Overlay::remove() {
    closing_ = true;
    remove(this);
}

bool Overlay::is_member(const QObject* control) {
    return control && control->property(GROUP).toBool();
}

bool Overlay::is_closing(const QObject* control) {
    if (!control) return true;
    if (auto* o = qobject_cast<const Overlay*>(control); o && o->closing()) return true;
    return control->property(CLOSING).toBool();
}

void Overlay::remove(QWidget* control) {
    if (!control) return;
    control->setProperty(CLOSING, true);
    if (auto* o = qobject_cast<Overlay*>(control)) o->closing_ = true;
    control->hide();
    control->deleteLater();
}

QList<QWidget*> Overlay::members(const QWidget* root) {
    QList<QWidget*> out;
    if (root) collect(root, out);
    return out;
}

void Overlay::close_all(const QWidget* root) {
    for (QWidget* w : members(root))
        remove(w);
}

bool Overlay::close_top(const QWidget* root) {
    const QList<QWidget*> all = members(root);
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        QWidget* w = *it;
        if (auto* o = qobject_cast<Overlay*>(w))
            o->close_overlay();
        else
            remove(w);
        return true;
    }
    return false;
}

bool Overlay::is_pointer_event(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool Overlay::event(QEvent* event) {
    // An embedded page lets presses through to its owner.
    if (is_pointer_event(event) && is_member(this)) {
        QWidget::event(event);
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

} // namespace gt::ui
