#pragma once

#include <QPushButton>

#include "ui/box.h"

namespace gt::ui {

// The kit's push button: it paints one box per state and keeps one lettering colour in every
// state but disabled. Its box stays inside the control, with room left for the shadow.
class KitButton : public QPushButton {
    Q_OBJECT
public:
    struct Look {
        BoxStyle normal;
        BoxStyle hover;
        BoxStyle pressed;
        BoxStyle disabled;
        QColor ink;
        QColor disabled_ink;
        bool flat = false; // no box at all
    };

    KitButton(const QString& text, const Look& look, QWidget* parent = nullptr);

    const Look& look() const { return look_; }
    void set_look(const Look& look);
    // The box drawn for the current state.
    const BoxStyle& current_box() const;
    QColor current_ink() const;

    // A centred row of content (icon buttons) keeps only the vertical content margins, so that a
    // small square button still centres its glyph.
    void set_centred_content(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void apply_margins_();

    Look look_;
    bool centred_ = false;
};

} // namespace gt::ui
