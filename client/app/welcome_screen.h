#pragma once

#include "app/screen.h"

class QLabel;

namespace gt::ui {
class KitButton;
}

// The first screen of a player without a profile: sign in with Google (which keeps the account and
// can restore one from another device) or continue as a guest (an account on this device only).
class WelcomeScreen : public Screen {
    Q_OBJECT
public:
    explicit WelcomeScreen(QWidget* parent = nullptr);

    Kind kind() const override { return Kind::Welcome; }

    // The shell hands over the reason a Google sign-in failed.
    void failed(const QString& text) override;
    QString status() const;

private:
    // The five languages, one row, each named in its own words: a first run can leave the system's.
    QWidget* language_row_();
    void start_google_();

    QLabel* status_ = nullptr;
    gt::ui::KitButton* google_ = nullptr;
};
