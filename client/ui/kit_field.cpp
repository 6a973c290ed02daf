/*
 * Paints the field's caret by hand on top of Qt's normal line edit painting. A proxy style makes
 * the built-in caret zero wide, and a timer flips the blink flag while the field has focus.
 * Typing, moving the caret or gaining focus sets the flag back to visible, and painting reads it
 * together with focus.
 */
#include "ui/kit_field.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>

#include "ui/ui.h"

namespace gt::ui {

namespace {
// Qt's own caret, made zero wide.
class NoCaretStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
} // namespace

KitField::KitField(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
    , caret_(UI::ACCENT) {
    auto* style = new NoCaretStyle;
    // setStyle() does not take ownership, so the field is made the style's parent and frees it.
    style->setParent(this);
    setStyle(style);
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers one full on-and-off cycle, so 1000 ms gives a flip every 500 ms. With
    // blinking turned off the timer is never started and the caret stays solid.
    blink_.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&blink_, &QTimer::timeout, this, [this] {
        blink_on_ = !blink_on_;
        update();
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { restart_blink_(); });
    connect(this, &QLineEdit::textChanged, this, [this] { restart_blink_(); });
}

void KitField::set_caret_color(const QColor& c) {
    caret_ = c;
    update();
}

void KitField::restart_blink_() {
    blink_on_ = true;
    // start() on a running timer begins the interval again, which keeps the caret solid during
    // steady typing.
    if (hasFocus() && QApplication::cursorFlashTime() > 0) blink_.start();
    update();
}

void KitField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    restart_blink_();
}

void KitField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    blink_.stop();
    update();
}

void KitField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!caret_shown() || isReadOnly()) return;
    const QRect r = cursorRect();
    QPainter p(this);
    // cursorRect() spans a few pixels around the caret's place; the caret stands in its middle.
    p.fillRect(QRectF(r.center().x() - 0.5, r.top(), 2, r.height()), caret_);
}

} // namespace gt::ui
