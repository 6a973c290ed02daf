#pragma once

#include "ui/overlay.h"

#include <QPixmap>

// A chat picture over the whole screen on a near-black backdrop; a release anywhere closes it.
class ImageViewer : public gt::ui::Overlay {
    Q_OBJECT
public:
    static constexpr double FADE_SECONDS = 0.15;

    explicit ImageViewer(const QPixmap& picture, QWidget* parent = nullptr);
    // Where the picture is drawn in a viewer of that size.
    static QRectF picture_rect(QSizeF picture, QSizeF area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    double opacity_ = 0.0;
};
