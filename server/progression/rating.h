#pragma once

// Ranked rating: Elo between the two teams' average ratings, damped when the same group plays again soon.
//
//   expected = 1 / (1 + 10^((their_average - our_average) / 400))
//   change   = round(K_FACTOR * (result - expected) * repeat_factor)     result: 1 win, 0 loss
//
// A game is ranked with RANKED_MIN_PLAYERS or more signed-in players and RANKED_MIN_ROUNDS or more rounds.
// The "same group" is exactly the same set of signed-in accounts; each earlier ranked game of that group in
// the last REPEAT_WINDOW_MS takes REPEAT_STEP off the change, down to REPEAT_FLOOR.

#include <cstdint>
#include <string>
#include <vector>

namespace gt::progression {

inline constexpr int START_RP = 1000;
inline constexpr double K_FACTOR = 32;
inline constexpr int RANKED_MIN_PLAYERS = 5;
inline constexpr int RANKED_MIN_ROUNDS = 2;
inline constexpr std::int64_t REPEAT_WINDOW_MS = 24LL * 60 * 60 * 1000;
inline constexpr double REPEAT_STEP = 0.25;
inline constexpr double REPEAT_FLOOR = 0.25;

bool is_ranked(int signed_in_players, int rounds);
double expected_score(double own_average, double other_average);
// 1, 0.75, 0.5, then 0.25 for the fourth game of the same group within the window and every one after.
double repeat_factor(int earlier_games_of_group);
int rating_change(double own_average, double other_average, bool won, double factor);

// A text that names a group of accounts whatever their order.
std::string group_key(std::vector<std::string> accounts);

} // namespace gt::progression
