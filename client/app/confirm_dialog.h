#pragma once

#include "app/popup_dialog.h"

#include <QString>

#include <functional>

// The modal two-button question that guards every irreversible step. A press outside its card, the
// stay button or the back request removes it (staying); the go button removes it, then acts.
class ConfirmDialog : public PopupDialog {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    ConfirmDialog(const QString& title, const QString& message, const QString& stay_text,
                  const QString& go_text, Action go, QWidget* parent = nullptr);

    // The leave-the-game question, worded for a player of `gender` ("f", "m" or "").
    static ConfirmDialog* leave(Action on_leave, const QString& gender = {});
    // Adds a dialog above everything in `host` and shows it.
    static ConfirmDialog* open_in(QWidget* host, ConfirmDialog* dialog);

    QWidget* card() const;

private:
    void go_();

    Action go_action_;
};
