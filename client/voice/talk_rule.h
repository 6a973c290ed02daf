#pragma once

#include <QJsonObject>
#include <QString>

// Who may talk (and write in the table chat) in each phase: at night only a living mafia player,
// by day and in the vote every living player, in every other phase (or outside a room) everyone.
namespace talk_rule {

// room is the room record ({} outside a room); my_role is the player's own role ("" for none).
bool can_talk(const QJsonObject& room, const QString& my_role);

// The string-table key of the microphone's status text.
QString mic_text_key(bool muted, bool may_talk, const QJsonObject& room);

// The record's phase, "lobby" when absent.
QString phase_of(const QJsonObject& room);

} // namespace talk_rule
