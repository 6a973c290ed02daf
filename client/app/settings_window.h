#pragma once

#include "app/popup_dialog.h"

namespace gt::ui {
class KitButton;
}

// The small settings dialog that the game screen's gear button opens: language, voices, the rules,
// leaving the game (or the account, outside a room), the error log. Open it with
// SettingsWindow::open_over(screen).
class SettingsWindow : public PopupDialog {
    Q_OBJECT
public:
    // Language buttons and switches; the height of full-width buttons.
    static constexpr int SMALL_W = 92;
    static constexpr int SMALL_H = 36;
    static constexpr int BIG_H = 42;
    static constexpr int WIDTH = 320;
    // What the list leaves of the window's height: the frame's margins and the Done button under it.
    static constexpr int DONE_ROOM = 64 + BIG_H + 10;

    explicit SettingsWindow(QWidget* parent = nullptr);

    // Adds a new window over `screen` (the current screen) and shows it.
    static SettingsWindow* open_over(QWidget* screen);

    // The shared on/off look: a primary button when on and a ghost one when off, its text `on` or
    // `off`, compact at its own minimum size.
    static void style_switch(gt::ui::KitButton* button, bool on);

private:
    void pick_language_(const QString& code);
};
