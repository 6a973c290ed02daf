#pragma once

#include "ui/button.h"

#include <functional>

// The on/off toggle of the settings and the account sheet. Its state is this boolean, never read
// back from its label, which is only the translated word for it.
class SwitchToggle : public gt::ui::KitButton {
    Q_OBJECT
public:
    // Runs with the state the player asked for and returns the state to show afterwards (the
    // service that keeps the setting has the last word).
    using Change = std::function<bool(bool wanted)>;

    explicit SwitchToggle(bool on, Change change = {}, QWidget* parent = nullptr);

    bool is_on() const { return on_; }
    // Shows a state without running the change.
    void set_on(bool on);

private:
    void flip_();

    bool on_;
    Change change_;
};
