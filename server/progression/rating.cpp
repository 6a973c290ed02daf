/*
 * Turns two team averages, a result and a damping factor into a whole-number rating change.
 * Nothing here keeps state, so counting a group's earlier games is left to the caller.
 */
#include "progression/rating.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace gt::progression {

bool is_ranked(int signed_in_players, int rounds) {
    return signed_in_players >= RANKED_MIN_PLAYERS && rounds >= RANKED_MIN_ROUNDS;
}

double expected_score(double own_average, double other_average) {
    return 1.0 / (1.0 + std::pow(10.0, (other_average - own_average) / 400.0));
}

double repeat_factor(int earlier_games_of_group) {
    return std::max(REPEAT_FLOOR, 1.0 - REPEAT_STEP * std::max(0, earlier_games_of_group));
}

// Equal averages expect 0.5, so a win gives 32 * 0.5 = 16, or 12 with a factor of 0.75; halves
// round away from zero.
int rating_change(double own_average, double other_average, bool won, double factor) {
    double change = K_FACTOR * ((won ? 1.0 : 0.0) - expected_score(own_average, other_average)) * factor;
    return static_cast<int>(std::lround(change));
}

std::string group_key(std::vector<std::string> accounts) {
    std::sort(accounts.begin(), accounts.end());
    std::string joined;
    for (const auto& account : accounts)
        joined += account + ',';
    // Account ids are not secret; a short hash keeps the record small.
    char text[17];
    // Sixteen hex digits and the ending null fill the 17 chars.
    std::snprintf(text, sizeof text, "%016zx", std::hash<std::string>{}(joined));
    return text;
}

} // namespace gt::progression
