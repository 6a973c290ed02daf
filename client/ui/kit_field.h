#pragma once

#include <QLineEdit>
#include <QTimer>

namespace gt::ui {

// A text field whose caret is crimson while its text stays dark ink. Qt draws the caret in the
// text's colour, so the field hides Qt's caret and draws its own, blinking at the system's rate.
class KitField : public QLineEdit {
    Q_OBJECT
public:
    explicit KitField(const QString& text = "", QWidget* parent = nullptr);

    QColor caret_color() const { return caret_; }
    void set_caret_color(const QColor& c);
    bool caret_shown() const { return blink_on_ && hasFocus(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restart_blink_();

    QColor caret_;
    QTimer blink_;
    bool blink_on_ = true;
};

} // namespace gt::ui
