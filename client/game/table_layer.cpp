/*
 * Holds pointer events back from the table while open; close_layer then announces the closing,
 * fades the layer as one picture and deletes it.
 */
#include "game/table_layer.h"

#include "ui/fill_parent.h"
#include "ui/overlay.h"
#include "ui/transform_effect.h"

#include <QEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>

using gt::ui::TransformEffect;

TableLayer::TableLayer(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, false);
    new gt::ui::FillParent(this);
}

bool TableLayer::event(QEvent* event) {
    if (gt::ui::Overlay::is_pointer_event(event)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TableLayer::close_layer() {
    if (closing_) return;
    closing_ = true;
    // Clicks reach the table from the start of the fade, not from its end.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    emit closed();
    // Qt cannot paint one graphics effect inside another: the pieces' own fades end here, and
    // the layer fades as a whole.
    for (QAbstractAnimation* animation : findChildren<QAbstractAnimation*>())
        animation->stop();
    for (QWidget* child : findChildren<QWidget*>())
        if (child->graphicsEffect()) child->setGraphicsEffect(nullptr);
    auto* fade = new QPropertyAnimation(TransformEffect::of(this), "opacity", this);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(FADE_MS);
    QPointer<TableLayer> self(this);
    connect(fade, &QPropertyAnimation::finished, this, [self] {
        // The zero timer lets the finished signal return before deletion is requested.
        if (self) QTimer::singleShot(0, self, [self] { self->deleteLater(); });
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
