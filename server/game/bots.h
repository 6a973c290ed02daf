#pragma once

// Practice players' simple play, the one they had before they could think (plausible picks and votes
// read straight from the room). It is kept for the simulation bench, as the measure the reasoned play
// (bot_mind.h) is compared with; the server plays the reasoned one. Who they appear to be: bot_identity.h.

#include "state.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace gt::game {

// The simple play's night pick, or nullopt when it has none to make.
std::optional<PlayerId> bot_night_target(const RoomState& room, const Seat& bot, std::mt19937_64& rng);
// The simple play's vote: a living player's id, or "" to abstain.
std::string bot_vote(const RoomState& room, const Seat& bot, std::mt19937_64& rng);

} // namespace gt::game
