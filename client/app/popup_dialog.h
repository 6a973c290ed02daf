#pragma once

#include "ui/overlay.h"

#include <QMargins>

class QVBoxLayout;

namespace gt::ui {
class DecoFrame;
}

// The small dialogs built like the confirmation question: the "menu" backdrop, a black layer at 25%
// that closes the dialog on any press, and a glass frame that pops in. Subclasses fill col().
class PopupDialog : public gt::ui::Overlay {
    Q_OBJECT
public:
    gt::ui::DecoFrame* frame() const { return frame_; }

    // Adds a dialog above everything in `host` and shows it.
    static PopupDialog* open_in(QWidget* host, PopupDialog* dialog);

protected:
    // centred: the frame keeps its own size in the middle; otherwise it fills the margins.
    PopupDialog(int frame_margin, const QMargins& margins, bool centred, QWidget* parent);

    QVBoxLayout* col() const { return col_; }

private:
    gt::ui::DecoFrame* frame_ = nullptr;
    QVBoxLayout* col_ = nullptr;
};
