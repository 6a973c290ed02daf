/*
 * A push button that does its own painting, choosing a box and an ink from its Look by the
 * widget's current state. Margins are worked out from the normal box alone, whenever the look or
 * the centring changes, and both the size hint and the painting rely on them. Text is drawn here,
 * while icon buttons leave it empty and put child widgets in a layout.
 */
#include "ui/button.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>

#include <cmath>

namespace gt::ui {

KitButton::KitButton(const QString& text, const Look& look, QWidget* parent)
    : QPushButton(text, parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    set_look(look);
}

void KitButton::set_look(const Look& look) {
    look_ = look;
    apply_margins_();
    update();
}

void KitButton::apply_margins_() {
    if (look_.flat) {
        setContentsMargins(0, 0, 0, 0);
        return;
    }
    QMargins m = look_.normal.margins;
    if (centred_) {
        m.setLeft(0);
        m.setRight(0);
    }
    setContentsMargins(m + shadow_room(look_.normal));
}

void KitButton::set_centred_content(bool on) {
    centred_ = on;
    apply_margins_();
}

const BoxStyle& KitButton::current_box() const {
    // The order decides when states overlap: disabled beats pressed, and a checked button keeps
    // the pressed box even under the mouse.
    if (!isEnabled()) return look_.disabled;
    if (isDown() || isChecked()) return look_.pressed;
    if (underMouse()) return look_.hover;
    return look_.normal;
}

QColor KitButton::current_ink() const {
    return isEnabled() ? look_.ink : look_.disabled_ink;
}

QSize KitButton::sizeHint() const {
    const QFontMetricsF fm(font());
    const QMargins m = contentsMargins();
    QSize s(int(std::ceil(fm.horizontalAdvance(text()))) + m.left() + m.right(),
            int(std::ceil(fm.height())) + m.top() + m.bottom());
    // A row of content (icon buttons) sits inside the contents margins too.
    if (layout()) s = s.expandedTo(layout()->sizeHint() + QSize(m.left() + m.right(), m.top() + m.bottom()));
    return s.expandedTo(minimumSize());
}

QSize KitButton::minimumSizeHint() const {
    // Layouts may not squeeze the button below its text or its row of content.
    return sizeHint();
}

void KitButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!look_.flat) {
        const BoxStyle& box = current_box();
        // Every state uses the normal box's shadow room, as the margins do, so the body stays put
        // when the state changes.
        paint_box(p, QRectF(rect()).marginsRemoved(QMarginsF(shadow_room(look_.normal))), box);
    }
    if (!text().isEmpty()) {
        p.setPen(current_ink());
        p.setFont(font());
        p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

void KitButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) update();
}

} // namespace gt::ui
