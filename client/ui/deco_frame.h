#pragma once

#include <QColor>
#include <QFrame>

namespace gt::ui {

// The paper or manila-folder panel of most cards, forms and dialogs. Its content sits `margin` inside.
class DecoFrame : public QFrame {
    Q_OBJECT
public:
    explicit DecoFrame(int margin = 14, double strength = 1.0, QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    void set_fill(const QColor& c);
    QColor line() const { return line_; }
    void set_line(const QColor& c);
    double strength() const { return strength_; }
    void set_strength(double s);
    bool blur() const { return blur_; }
    void set_blur(bool b);
    double cut() const { return cut_; }
    void set_cut(double c) { cut_ = c; }

    // What is drawn: the face colour, whether the outline and the folder band show.
    QColor face_color() const;
    bool has_outline() const;
    bool has_band() const;

    static void paint_frame(QPainter& p, const QRectF& r, const QColor& face, bool outline, bool band);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor line_;
    double strength_;
    bool blur_ = false;
    double cut_ = 3.0;
};

} // namespace gt::ui
