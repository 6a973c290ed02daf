#pragma once

// Practice players: their simple, plausible play (who they appear to be: bot_identity.h). Bots only
// ever use what their own seat may know.

#include "state.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace gt::game {

// A human-like pause before a bot's move, before the timescale.
std::int64_t bot_delay_ms(std::mt19937_64& rng);
// A longer pause before a bot asks to end an open discussion, so that humans get to talk.
std::int64_t bot_skip_delay_ms(std::mt19937_64& rng);

// The bot's night pick, or nullopt when it has none to make.
std::optional<PlayerId> bot_night_target(const RoomState& room, const Seat& bot, std::mt19937_64& rng);
// The bot's vote: a living player's id, or "" to abstain.
std::string bot_vote(const RoomState& room, const Seat& bot, std::mt19937_64& rng);

} // namespace gt::game
