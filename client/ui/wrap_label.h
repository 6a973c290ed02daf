#pragma once

#include <QLabel>

namespace gt::ui {

// A label that wraps between words and splits a word that is longer than a whole line.
class WrapLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrapLabel(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines the text is broken into at a given width.
    QStringList lines_at(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gt::ui
