#pragma once

// Progress work on the storage thread: a finished game for every signed-in player at its table (rating
// included), wearing frames and titles, and the seasons. Every record is written before it is sent.

#include "game/engine.h"
#include "storage/storage.h"

#include <boost/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace gt::hub {

struct ProgressResult {
    std::string account;
    boost::json::object message; // the `progress` message
    int level = 1;
    std::string frame, title;
};

// What boards and friend lists read of a record.
gt::storage::Standing standing_of(const boost::json::object& record);

// The label of the season under way ("1" before any season has closed).
std::string current_season(gt::storage::Storage& storage);

std::vector<ProgressResult> record_game(gt::storage::Storage& storage, const gt::game::GameResult& game,
                                        std::int64_t now_ms);

struct EquipResult {
    std::string error; // "" or not_unlocked
    ProgressResult progress;
};
EquipResult equip(gt::storage::Storage& storage, const std::string& account, std::string_view frame,
                  std::string_view title);

// Closes the season: every player with SEASON_REWARD_GAMES or more ranked games in it gets the `season`
// rewards their rank earns; then the next season (label + 1) starts. Returns the updates for those online.
inline constexpr int SEASON_REWARD_GAMES = 10;
std::vector<ProgressResult> close_season(gt::storage::Storage& storage);

} // namespace gt::hub
