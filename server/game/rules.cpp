/*
 * Pure functions that turn player counts, night choices and votes into roles, a victim, a tally, a
 * winner and phase lengths. Nothing is kept between calls; the one thing changed outside is the
 * random engine passed to the deal. The deal first picks a wanted mafia count and then caps it by
 * the size of the table. Phase lengths come out unscaled, and the caller passes them through the
 * scaling function.
 */
#include "rules.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace gt::game {

int auto_mafia(int players) {
    if (players >= 12) return 3;
    if (players >= 8) return 2;
    return 1;
}

// Integer division keeps the majority strict: 7 players give 3 against 4, and 8 also give 3. With
// 2 players or fewer the division gives 0 and the lower bound lifts it to 1.
int mafia_max_for(int players) {
    // mafia < players - mafia  <=>  mafia <= (players - 1) / 2
    return std::clamp((players - 1) / 2, 1, MAX_MAFIA);
}

// The cap also applies to an explicit setting: 4 mafia asked for at a table of 7 becomes 3.
int mafia_to_deal(int players, int setting) {
    const int wanted = setting > 0 ? setting : auto_mafia(players);
    return std::min(wanted, mafia_max_for(players));
}

std::vector<Role> deal_roles(int players, int mafia_setting, std::mt19937_64& rng) {
    std::vector<Role> roles;
    if (players <= 0) return roles;
    const int mafia = mafia_to_deal(players, mafia_setting);
    roles.assign(static_cast<std::size_t>(players), Role::citizen);
    for (int i = 0; i < mafia && i < players; ++i)
        roles[static_cast<std::size_t>(i)] = Role::mafia;
    // Slots fill in the order mafia, detective, doctor, so a table too small for all of them goes
    // without the doctor first.
    if (mafia < players) roles[static_cast<std::size_t>(mafia)] = Role::detective;
    if (mafia + 1 < players) roles[static_cast<std::size_t>(mafia + 1)] = Role::doctor;
    // Up to here a role follows from its index; the shuffle is what unties roles from seat order.
    std::shuffle(roles.begin(), roles.end(), rng);
    return roles;
}

PlayerId night_victim(const std::vector<MafiaChoice>& choices) {
    struct Count {
        int votes = 0;
        std::uint64_t first = UINT64_MAX;
    };
    std::map<PlayerId, Count> counts;
    for (const auto& c : choices) {
        if (c.target.empty()) continue;
        auto& n = counts[c.target];
        ++n.votes;
        n.first = std::min(n.first, c.seq);
    }
    PlayerId best;
    Count best_count;
    for (const auto& [target, n] : counts) {
        // Equal counts go to the target whose first choice is earliest, not to the one that
        // reached the count first. If A is chosen at 1 and 4 and B at 2 and 3, A wins.
        if (n.votes > best_count.votes || (n.votes == best_count.votes && n.first < best_count.first)) {
            best = target;
            best_count = n;
        }
    }
    return best;
}

LastVote count_votes(int round, const std::vector<std::string>& votes) {
    LastVote result;
    result.round = round;
    std::map<PlayerId, int> tally;
    for (const auto& v : votes) {
        if (v.empty())
            ++result.abstained;
        else
            ++tally[v];
    }
    int best = 0;
    bool tie = false;
    for (const auto& [target, n] : tally) {
        if (n > best) {
            best = n;
            result.out = target;
            // A new leader cancels a tie among lower counts: 2, 2, 3 ends with the third target
            // out.
            tie = false;
        } else if (n == best) {
            tie = true;
        }
        result.tally.emplace_back(target, n);
    }
    // Until now `out` still names the first of the tied leaders.
    if (tie) result.out.clear();
    return result;
}

std::string winner_of(int living_mafia, int living_others) {
    // Tested first, so 0 against 0 is a town win and not a mafia one.
    if (living_mafia <= 0) return "town";
    if (living_mafia >= living_others) return "mafia";
    return "";
}

namespace {
std::int64_t by_pace(Pace pace, std::int64_t s, std::int64_t m, std::int64_t l) {
    switch (pace) {
    case Pace::short_:
        return s;
    case Pace::long_:
        return l;
    case Pace::medium:
        break;
    }
    return m;
}
} // namespace

std::int64_t Timings::night_ms(Pace pace) {
    return by_pace(pace, 25'000, 35'000, 50'000);
}
std::int64_t Timings::turn_ms(Pace pace) {
    return by_pace(pace, 20'000, 30'000, 45'000);
}
std::int64_t Timings::vote_ms(Pace pace) {
    return by_pace(pace, 20'000, 30'000, 45'000);
}
std::int64_t Timings::result_ms(Pace pace) {
    return by_pace(pace, 6'000, 8'000, 10'000);
}

std::int64_t scaled(std::int64_t ms, double timescale) {
    // NaN compares false with everything, so the negated test catches it along with zero and
    // negatives.
    if (!(timescale > 0.0) || !std::isfinite(timescale)) timescale = 1.0;
    const double v = std::round(static_cast<double>(ms) * timescale);
    if (v < 1.0) return 1;
    // Bounded before the cast, because converting a double that does not fit the integer type is
    // undefined.
    if (v > 1e15) return static_cast<std::int64_t>(1e15);
    return static_cast<std::int64_t>(v);
}

} // namespace gt::game
