#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The lobby's small decisions, kept out of the screen so they can be checked one by one. The
// server enforces every rule; these only decide which controls are offered.
namespace lobby_rules {

inline constexpr int MIN_SEATS = 4;
inline constexpr int MAX_SEATS = 15;
// The cap of a settings row without its own maximum: never reached.
inline constexpr int NO_CAP = 99;

bool minus_enabled(bool host, int max_seats, int seated);
bool plus_enabled(bool host, int max_seats);
// A choice button of a settings row; `number` is the choice when it is a count (-1 otherwise).
bool choice_enabled(bool host, bool current, int number, int cap);
// The status line's text key ("" for an empty line).
QString status_key(bool waiting, double auto_start_at, bool host);
// Whether the ready / start buttons show.
bool shows_ready(bool in_lobby, bool waiting, bool host);
bool shows_start(bool in_lobby, bool waiting, bool host);
// Whether the host may seat and send away practice players here: a private room's lobby.
bool changes_bots(bool host, bool is_public, bool in_lobby, bool waiting);
// The add button acts while a seat is free.
bool add_bot_enabled(int max_seats, int seated);
// Whether the board says practice players are on their way: the server has set the time they
// sit down (`bots_at`, 0 when none are coming) and the player sees the lobby itself.
bool practice_joining(bool in_lobby, bool waiting, double bots_at);

} // namespace lobby_rules

// What the friend button of a player reads, from the player's account and the friend list.
enum class FriendButtonState { Own, Hidden, Friends, Sent, Accept, Add };

namespace friend_button {

FriendButtonState state(const QString& account, const QString& my_account, const QJsonArray& friends);
// The text key of a state ("" for Hidden).
QString text_key(FriendButtonState s);
bool enabled(FriendButtonState s);

} // namespace friend_button
