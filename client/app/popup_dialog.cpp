/*
 * Builds the shared body of the small dialogs in stacking order: the sky, the dimming layer, then
 * the frame. Qt puts later siblings on top, so the frame must come last for presses to reach it
 * before the dimming layer.
 */
#include "app/popup_dialog.h"

#include "app/dim_layer.h"
#include "ui/deco_frame.h"
#include "ui/sky.h"
#include "ui/ui.h"

#include <QVBoxLayout>

using gt::ui::UI;

PopupDialog::PopupDialog(int frame_margin, const QMargins& margins, bool centred, QWidget* parent)
    : Overlay(parent) {
    new gt::ui::PhaseSky(QStringLiteral("menu"), this);
    new DimLayer(
        0.25, [this] { close_overlay(); }, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(margins);
    frame_ = new gt::ui::DecoFrame(frame_margin);
    frame_->set_blur(true);
    if (centred)
        outer->addWidget(frame_, 0, Qt::AlignCenter);
    else
        outer->addWidget(frame_);
    col_ = new QVBoxLayout(frame_);
    col_->setContentsMargins(0, 0, 0, 0);
    UI::pop_in(frame_);
}

PopupDialog* PopupDialog::open_in(QWidget* host, PopupDialog* dialog) {
    UI::show_in(dialog, host);
    return dialog;
}
