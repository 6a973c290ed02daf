/*
 * Turns a few facts about a room or a friend list into yes/no answers and text keys for the
 * lobby's controls. Each function works from its arguments alone and keeps no state, so the calls
 * need no order. In friend_button, text_key() and enabled() take the value that state() works out.
 */
#include "rooms/lobby_rules.h"

#include <algorithm>

namespace lobby_rules {

bool minus_enabled(bool host, int max_seats, int seated) {
    // Seats cannot drop below the players already seated: with 6 seated, 7 may become 6 but 6 may
    // not become 5. With 2 seated the floor is MIN_SEATS, 4.
    return host && max_seats > std::max(MIN_SEATS, seated);
}

bool plus_enabled(bool host, int max_seats) {
    return host && max_seats < MAX_SEATS;
}

bool choice_enabled(bool host, bool current, int number, int cap) {
    // 0 and -1 pass the cap, while a count above it is off even when it is the current choice.
    if (number > 0 && number > cap) return false;
    return host || current;
}

QString status_key(bool waiting, double auto_start_at, bool host) {
    if (waiting) return QStringLiteral("waiting_next_round");
    if (auto_start_at > 0) return QStringLiteral("auto_start");
    return host ? QStringLiteral("waiting_ready") : QString();
}

bool shows_ready(bool in_lobby, bool waiting, bool host) {
    return in_lobby && !waiting && !host;
}

bool shows_start(bool in_lobby, bool waiting, bool host) {
    return in_lobby && !waiting && host;
}

bool changes_bots(bool host, bool is_public, bool in_lobby, bool waiting) {
    return host && !is_public && in_lobby && !waiting;
}

bool add_bot_enabled(int max_seats, int seated) {
    return seated < max_seats;
}

bool practice_joining(bool in_lobby, bool waiting, double bots_at) {
    return in_lobby && !waiting && bots_at > 0;
}

} // namespace lobby_rules

namespace friend_button {

FriendButtonState state(const QString& account, const QString& my_account, const QJsonArray& friends) {
    // Tested before the own-account case, since two empty accounts would compare equal and read as
    // Own.
    if (account.isEmpty()) return FriendButtonState::Hidden;
    if (account == my_account) return FriendButtonState::Own;
    for (const auto& v : friends) {
        const QJsonObject entry = v.toObject();
        if (entry.value("id").toString() != account) continue;
        const QString status = entry.value("status").toString();
        if (status == QLatin1String("friend")) return FriendButtonState::Friends;
        if (status == QLatin1String("incoming")) return FriendButtonState::Accept;
        // Any other status on a matching entry, a missing one included, counts as sent.
        return FriendButtonState::Sent;
    }
    return FriendButtonState::Add;
}

QString text_key(FriendButtonState s) {
    switch (s) {
    case FriendButtonState::Own: return QStringLiteral("you");
    case FriendButtonState::Hidden: return {};
    case FriendButtonState::Friends: return QStringLiteral("friends_already");
    case FriendButtonState::Sent: return QStringLiteral("request_sent");
    case FriendButtonState::Accept: return QStringLiteral("accept");
    case FriendButtonState::Add: return QStringLiteral("add_friend");
    }
    return {};
}

bool enabled(FriendButtonState s) {
    return s == FriendButtonState::Accept || s == FriendButtonState::Add;
}

} // namespace friend_button
