#pragma once

#include <QScrollArea>

namespace gt::ui {

// A scroll area as high as its content, up to the window's height less a margin; it scrolls beyond.
class FitScroll : public QScrollArea {
    Q_OBJECT
public:
    // The window height assumed while the area is not in a window.
    static constexpr int DETACHED_WINDOW_HEIGHT = 540;

    FitScroll(QWidget* content, int width, int margin, QWidget* parent = nullptr);
    // Recomputes the minimum size from the content and the window.
    void refit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    int width_;
    int margin_;
    QWidget* watched_window_ = nullptr;
};

} // namespace gt::ui
