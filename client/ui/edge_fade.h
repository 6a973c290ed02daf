#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

namespace gt::ui {

// Shows that a scroll area whose bar is hidden scrolls: at an edge with more content beyond it, the
// content fades into the surface the area lies on (the paper of the nearest decorated frame, else
// the window's background). It never takes the pointer and follows the area's offset and size.
class EdgeFade : public QWidget {
    Q_OBJECT
public:
    static constexpr int DEPTH = 22;

    // The area's fade, made on first use.
    static EdgeFade* attach(QAbstractScrollArea* area);
    static EdgeFade* of(const QAbstractScrollArea* area);

    // Whether content waits above or below the page, with the bar hidden.
    bool shows_top() const;
    bool shows_bottom() const;
    // The colour the content fades into.
    QColor surface() const;
    // How deep the fade reaches at an edge, in units.
    int depth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit EdgeFade(QAbstractScrollArea* area);
    void place_();
    bool bar_hidden_() const;

    QPointer<QAbstractScrollArea> area_;
};

} // namespace gt::ui
