/*
 * Fills its rectangle with translucent black and turns a press into a call of the stored action.
 */
#include "app/dim_layer.h"

#include "ui/fill_parent.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

DimLayer::DimLayer(double opacity, std::function<void()> on_press, QWidget* parent)
    : QWidget(parent)
    , opacity_(opacity)
    , on_press_(std::move(on_press)) {
    setObjectName(QStringLiteral("dim"));
    new gt::ui::FillParent(this);
}

void DimLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(opacity_)));
}

void DimLayer::mousePressEvent(QMouseEvent* event) {
    // Accepted even without an action, so the press never reaches the parent widget.
    event->accept();
    if (on_press_) on_press_();
}
