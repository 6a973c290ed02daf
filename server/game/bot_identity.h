#pragma once

// Who a practice player appears to be: a first name, a gender, a portrait and a country from one of the
// cultures of the client's five languages, and a level near the table's humans. The same room seed,
// ordinal and table give the same person, so a replayed room seats the same practice players.

#include <cstdint>
#include <string>
#include <vector>

namespace gt::game {

// The portraits a player can choose are numbered 1 to PORTRAITS; odd ones are drawn as men, even ones
// as women.
inline constexpr int PORTRAITS = 15;
inline constexpr int MAX_LEVEL = 100;

struct BotPerson {
    std::string name;
    std::string gender; // "m" or "f", matching the portrait
    std::string country;
    int avatar = 0;
    int level = 1;
};

// What a new practice player must fit into.
struct TableSeen {
    std::string lang;               // the room's language: its culture is the most likely
    std::vector<std::string> names; // seated now; the new name differs from every one
    std::vector<int> portraits;     // seated now; repeated only when the gender has no other left
    std::vector<int> human_levels;  // the humans' levels; the new level lies near their middle
};

// The ordinal-th practice player (counted from 1) of the room with that seed.
BotPerson make_bot_person(std::uint64_t room_seed, std::uint64_t ordinal, const TableSeen& table);

// A room's seed from the engine's seed and the room's serial number: well spread, so that neighbouring
// rooms seat unrelated practice players.
std::uint64_t room_seed(std::uint64_t engine_seed, std::uint64_t serial);

} // namespace gt::game
