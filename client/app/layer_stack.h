#pragma once

#include <QObject>

class QWidget;

// The one stacking order of the shell's window. Every direct child of the host belongs to a band,
// and the bands lie in this order from the bottom: the background; the current screen (with the
// overlays a screen opens inside itself, and the veils of its cross-fade); overlays added to the
// shell itself; invitation cards; the reconnect banner; the toast; the reward reveal; the message
// banner. Whenever a child is added, shown or raised, the stack puts every child back in band order,
// keeping the order within a band, so a layer that appears (or raises itself) never lands above a
// higher band: a card or a toast that arrives during a reveal stays under it and cannot be pressed.
class LayerStack : public QObject {
    Q_OBJECT
public:
    enum class Band { Backdrop, Screen, Overlays, Cards, Banner, Toast, Reveal, Message };

    explicit LayerStack(QWidget* host);

    // Puts a layer in its band (and the host's children back in order when it is already there).
    // A child of the host that was given no band is an overlay.
    static void set_band(QWidget* layer, Band band);
    static Band band_of(const QWidget* layer);

    // Puts every child of the host back in band order; the stack does this itself whenever a
    // child is added, shown or raised.
    void restack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* host_;
    bool restacking_ = false;
};
