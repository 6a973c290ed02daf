#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace gt::ui {

// Lets a control paint beyond its own rectangle (frames around a portrait, a card's halo), which
// Qt's controls cannot: a transparent layer in the control's parent, over the control and its
// siblings, that follows the control's place and visibility and paints in the control's coordinates.
class Overhang : public QWidget {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&)>;

    // The owner's layer, made on first use; `margin` is how far beyond the owner it may paint.
    static Overhang* attach(QWidget* owner, int margin, Paint paint);
    static Overhang* of(QWidget* owner);
    // Whether an event of a control changes where or whether something that follows it is shown.
    static bool moves_follower(const QEvent* event);
    // Whether any of the owner's painting can be seen: its own rectangle or its layer's is not
    // scrolled or clipped out of view. Animated pictures skip their repaint while it is false.
    static bool in_view(const QWidget* owner);

    int margin() const { return margin_; }
    // True while the layer is placed and shown, so the owner leaves the overlay to it.
    bool active() const { return margin_ > 0 && parentWidget() && !isHidden(); }
    void set_margin(int margin);
    QWidget* owner() const { return owner_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Overhang(QWidget* owner, int margin, Paint paint);
    void follow_();

    QPointer<QWidget> owner_;
    int margin_;
    Paint paint_;
};

} // namespace gt::ui
