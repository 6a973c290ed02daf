#pragma once

#include <QLabel>

namespace gt::ui {

// A one-line label that clips its text and ends it with an ellipsis when it overruns.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as it is drawn at the current width.
    QString shown_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int text_height_() const;
};

} // namespace gt::ui
