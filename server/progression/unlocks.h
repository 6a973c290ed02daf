#pragma once

// Achievements, frames and titles that a progress record has earned by the catalogue's rules.

#include <boost/json.hpp>

#include <string>
#include <vector>

namespace gt::progression {

struct Unlocked {
    std::vector<std::string> achievements, frames, titles;
};

// Adds to `record` every achievement whose counter reached its target, then every frame and title whose
// `level`, `rank` (best rank reached), `ach` or `all` rule it now meets. Returns what is new.
Unlocked unlock(boost::json::object& record);

// At the close of a season: frames and titles whose `season` rule the final rank meets.
Unlocked unlock_season(boost::json::object& record, int final_rank);

} // namespace gt::progression
