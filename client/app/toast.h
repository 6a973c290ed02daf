#pragma once

#include <QWidget>

// One line of news at the bottom centre of the window, crimson with a thin accent border. A new
// toast replaces the shown one at once and always stays its full time. It never takes the pointer.
class Toast : public QWidget {
    Q_OBJECT
public:
    static constexpr double SHOW_FOR = 2.5;
    // The least room left between the toast and each side of the window.
    static constexpr int EDGE = 12;

    explicit Toast(QWidget* shell);

    void show_text(const QString& text);
    QString text() const { return text_; }
    // The text as drawn: ended with an ellipsis only when the window is too narrow for it.
    QString shown_text() const { return drawn_; }
    int shown_count() const { return id_; }

    // Places the toast at the bottom centre of its parent, no wider than the parent allows.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QString drawn_;
    int id_ = 0;
};
