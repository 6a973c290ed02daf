#include "app/dim_layer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

DimLayer::DimLayer(double opacity, std::function<void()> on_press, QWidget* parent)
    : QWidget(parent)
    , opacity_(opacity)
    , on_press_(std::move(on_press)) {
    setObjectName(QStringLiteral("dim"));
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

void DimLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(opacity_)));
}

void DimLayer::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (on_press_) on_press_();
}

bool DimLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}
