#pragma once

// The player's progress record: a new account's record, and what one finished game adds to it
// (matches, wins, losses, streaks, experience, levels and what a level unlocks).

#include <boost/json.hpp>

#include <string>
#include <vector>

namespace gt::progression {

// Experience the given level needs in all before the next level: 100 at level 1, 25 more per level.
int xp_need(int level);

struct GameOutcome {
    bool won = false;
    bool survived = false;
};

// Experience one game gives: 20 for playing it out, 30 more for a win, 10 more for surviving.
int xp_for(const GameOutcome& outcome);

// Level 1, no experience, every counter 0, and the level-1 unlocks.
boost::json::object new_record();

// Fills in whatever an older or damaged record lacks, so that every reader sees every field.
boost::json::object normalised(boost::json::object record);

struct Update {
    boost::json::object record;
    bool level_up = false;
    std::vector<std::string> new_frames;
    std::vector<std::string> new_titles;
};

Update apply_game(boost::json::object record, const GameOutcome& outcome);

// The `progress` message for an update.
boost::json::object progress_message(const Update& update);

} // namespace gt::progression
