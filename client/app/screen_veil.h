#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// The cross-fade's layers over a screen: the outgoing screen's picture fading out, and a cover in
// the background colour fading off the incoming screen. Screens themselves carry no graphics
// effect, so the effects inside them (pop-ins, fades, presses) paint during a change too: Qt cannot
// paint an effect inside another effect. It never takes the pointer.
class ScreenVeil : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE set_opacity)
public:
    // A picture of the outgoing screen, or a cover of one colour.
    ScreenVeil(const QPixmap& picture, QWidget* shell);
    ScreenVeil(const QColor& cover, QWidget* shell);

    double opacity() const { return opacity_; }
    void set_opacity(double a);

    // Fades from fully shown to gone over `ms` after `delay_ms`, then frees itself.
    void fade_out(int ms, int delay_ms, bool ease_out);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QColor cover_;
    double opacity_ = 1.0;
};
