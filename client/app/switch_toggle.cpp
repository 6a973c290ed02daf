/*
 * A click asks the change callback for the opposite state and shows whatever it returns, so a
 * refused change leaves the toggle as it was. Without a callback the requested state is taken as
 * it is.
 */
#include "app/switch_toggle.h"

#include "app/settings_window.h"
#include "ui/ui.h"

using gt::ui::UI;

SwitchToggle::SwitchToggle(bool on, Change change, QWidget* parent)
    : KitButton(QString(), Look{}, parent)
    , on_(on)
    , change_(std::move(change)) {
    setMinimumSize(SettingsWindow::SMALL_W, SettingsWindow::SMALL_H);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    UI::press_effect(this);
    SettingsWindow::style_switch(this, on_);
    connect(this, &QPushButton::clicked, this, &SwitchToggle::flip_);
}

void SwitchToggle::set_on(bool on) {
    on_ = on;
    SettingsWindow::style_switch(this, on_);
}

void SwitchToggle::flip_() {
    const bool wanted = !on_;
    set_on(change_ ? change_(wanted) : wanted);
}
