#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace gt::ui {

// A pinned photograph with a caption in ink blue, optionally tilted.
class Polaroid : public QWidget {
    Q_OBJECT
public:
    explicit Polaroid(const QPixmap& picture = QPixmap(), const QString& caption = "", double tilt = 0,
                      QWidget* parent = nullptr);

    void set_texture(const QPixmap& picture);
    QPixmap texture() const { return texture_; }
    void set_caption(const QString& caption);
    QString caption() const { return caption_; }
    void set_caption_color(const QColor& c);
    void set_tilt(double degrees);
    double tilt() const { return tilt_; }
    void set_pin(const QString& pin);
    void set_sepia(double s);
    void set_focus_y(double f);

    // Margins: m on three sides and b at the bottom.
    double side_margin() const;
    double bottom_margin() const;
    QRectF photo_area() const;
    // The part of the picture that shows in the photo area.
    QRectF source_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paint_card_(QPainter& p) const;
    void attach_layer_();
    void redraw_();
    int reach() const;

    QPixmap texture_;
    QString caption_;
    QColor caption_color_;
    double tilt_;
    QString pin_ = "tape";
    double sepia_ = 0.35;
    double focus_y_ = 0.15;
};

} // namespace gt::ui
