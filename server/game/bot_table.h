#pragma once

// Whole games of practice players only, in the pure engine: no network and no timers, the clock jumping
// from one due moment to the next. For the simulation bench and the tests of how bots play.

#include "bot_brain.h"
#include "room.h"

#include <cstdint>
#include <string>

namespace gt::game {

struct BotTableSetup {
    int seats = 7;
    BotPlay town = BotPlay::reasoned;
    BotPlay mafia = BotPlay::reasoned;
    std::uint64_t seed = 1;
    std::string lang = "en";
    bool open_talk = false;
    Pace pace = Pace::medium;
    MindWeights weights{};
    BotWatch* watch = nullptr;
};

struct BotTableResult {
    std::string winner; // "town" or "mafia"; "" when the game did not end
    int rounds = 0;
    std::int64_t game_ms = 0; // from the deal to the end, on the game's clock
    int moves = 0;            // bot moves made
    int lines = 0;            // table chat lines written
};

BotTableResult play_bot_table(const BotTableSetup& setup);

} // namespace gt::game
