#pragma once

#include "rooms/lobby_rules.h"

#include <QString>

namespace gt::ui {
class KitButton;
}

namespace friend_button {

// The friend button of a player with that account: its text, whether it is enabled or shown;
// pressing an enabled one sends `friend_request` and turns it into "Request sent". Without
// `accepts`, a request from them reads "Request sent" too, disabled (the lobby's player card).
gt::ui::KitButton* make(const QString& account, QSize size, bool accepts = true);
// Restyles the button for a state.
void apply(gt::ui::KitButton* button, FriendButtonState state);

} // namespace friend_button
