#pragma once

// The talk rule, shared by table chat, reactions and voice: who may speak now and who hears them.
// Lobby, roles, result and ended: everyone. Day and vote: the living. Night: the living mafia, heard
// by the mafia only. A player waiting for the next game talks with the other waiting players. Practice
// players follow the same rule in writing; they have no voice.

#include "state.h"

#include <vector>

namespace gt::game {

bool may_talk(const RoomState& room, const Seat& speaker);
// True when what the speaker says now belongs to the mafia's own channel.
bool team_channel(const RoomState& room, const Seat& speaker);
// Every seat that receives the speaker's words, the speaker included; empty when they may not talk.
std::vector<const Seat*> audience(const RoomState& room, const Seat& speaker);
// True when the room's watchers hear what the speaker says now: everything said to the whole table.
bool heard_by_watchers(const RoomState& room, const Seat& speaker);
// Who hears the speaker's voice: the audience without the speaker, bots and dropped connections, and the
// watchers when the whole table hears it.
std::vector<PlayerId> voice_listeners(const RoomState& room, const Seat& speaker);

} // namespace gt::game
