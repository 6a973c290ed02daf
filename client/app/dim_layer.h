#pragma once

#include <QWidget>

#include <functional>

// A black layer at an opacity over its parent; a press on it runs the action (dialogs close).
class DimLayer : public QWidget {
    Q_OBJECT
public:
    DimLayer(double opacity, std::function<void()> on_press, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double opacity_;
    std::function<void()> on_press_;
};
