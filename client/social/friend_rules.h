#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the friends sheet offers for an entry, from the entry and the player's room alone.
namespace friend_rules {

enum class RoomAction { None, Invite, Join, AskJoin };
enum class AddState { Add, AlreadyFriends, RequestSent };

// The server refuses longer queries.
constexpr int SEARCH_MAX_CHARS = 64;
constexpr int SEARCH_MIN_CHARS = 2;

// The friend row's room button: invite into the player's room, or join / ask to join the friend's.
RoomAction room_action(const QJsonObject& entry, bool in_room, const QStringList& room_accounts);
// The result row's add button, from the relation `friends` holds for that id.
AddState add_state(const QString& id, const QJsonArray& friends);
// Entries whose status is one of these, in list order; online first when asked.
QJsonArray with_status(const QJsonArray& friends, const QStringList& statuses, bool online_first = false);
int incoming_count(const QJsonArray& friends);
// The friend code as players type it: "Sara#1234", or "…" while the tag is not known.
QString friend_code(const QString& name, int tag);
// The query to send for the search field's text, or "" when nothing should be sent.
QString search_query(const QString& text);
// A whole friend code: a name, "#" and the tag's digits (at most 9), as the server looks it up.
bool is_friend_code(const QString& query);

} // namespace friend_rules
