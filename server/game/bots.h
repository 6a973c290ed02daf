#pragma once

// Practice players: their names, and the simple play they had before they could think (plausible picks and
// votes read straight from the room). The simple play is kept for the simulation bench, as the measure the
// reasoned play (bot_mind.h) is compared with; the server plays the reasoned one.

#include "state.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace gt::game {

inline constexpr std::uint64_t BOT_NAMES = 16;
// One of BOT_NAMES clearly marked names, chosen by n.
std::string bot_name(std::uint64_t n);
// The simple play's night pick, or nullopt when it has none to make.
std::optional<PlayerId> bot_night_target(const RoomState& room, const Seat& bot, std::mt19937_64& rng);
// The simple play's vote: a living player's id, or "" to abstain.
std::string bot_vote(const RoomState& room, const Seat& bot, std::mt19937_64& rng);

} // namespace gt::game
