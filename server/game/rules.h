#pragma once

// The game's arithmetic, free of rooms and seats: how many mafia, the deal, the night's victim, the
// vote's count, the win rule and the length of every phase.

#include "state.h"

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace gt::game {

inline constexpr int MIN_PLAYERS = 4;
inline constexpr int MAX_SEATS = 15;
inline constexpr int MAX_MAFIA = 4;
inline constexpr int BOT_TARGET = 5; // bots fill a quick room up to this many seats
inline constexpr std::int64_t RECONNECT_GRACE_MS = 60'000;

// 1 for 4–7 players, 2 for 8–11, 3 for 12–15.
int auto_mafia(int players);
// The most mafia that leaves the town a strict majority, capped at MAX_MAFIA, never below 1.
int mafia_max_for(int players);
// The number dealt: the setting when it fits, else the most that fits; 0 means automatic.
int mafia_to_deal(int players, int setting);
// One role per seat in a random order: one detective, one doctor, the mafia, citizens for the rest.
std::vector<Role> deal_roles(int players, int mafia_setting, std::mt19937_64& rng);

struct MafiaChoice {
    PlayerId target;
    std::uint64_t seq = 0; // lower is earlier
};
// The most chosen target, ties broken by the earliest choice; "" when nobody chose.
PlayerId night_victim(const std::vector<MafiaChoice>& choices);

// Tallies votes: "" abstains. The single most voted player is out; a tie or no votes removes nobody.
LastVote count_votes(int round, const std::vector<std::string>& votes);

// "town" when no mafia lives, "mafia" when they are at least as many as the rest, else "".
std::string winner_of(int living_mafia, int living_others);

// Phase lengths by pace, before the timescale.
struct Timings {
    static std::int64_t roles_ms() { return 6'000; }
    static std::int64_t night_ms(Pace pace);
    static std::int64_t turn_ms(Pace pace);
    static std::int64_t vote_ms(Pace pace);
    static std::int64_t result_ms(Pace pace);
    static std::int64_t ended_ms() { return 8'000; }
    static std::int64_t auto_start_ms() { return 5'000; }
    static std::int64_t bot_fill_ms() { return 10'000; }
};

// A timer length under the timescale; never below 1 ms so that every deadline lies ahead.
std::int64_t scaled(std::int64_t ms, double timescale);

} // namespace gt::game
