/*
 * Chooses a bot's night target and day vote by reading the room's seats directly, with some chance
 * mixed in. Each function tries its fixed rules first, then gathers the seats the role may choose
 * and lets `pick` draw one. The room is left unchanged but the generator is not, so a seed repeats
 * its choices only while the draws keep their order.
 */
#include "bots.h"

#include <map>
#include <vector>

namespace gt::game {

namespace {

// Without the empty check, `size() - 1` would wrap round to the largest size and the draw would
// index past the end.
template <typename T> const T* pick(const std::vector<const T*>& from, std::mt19937_64& rng) {
    if (from.empty()) return nullptr;
    std::uniform_int_distribution<std::size_t> d(0, from.size() - 1);
    return from[d(rng)];
}

bool chance(std::mt19937_64& rng, double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < p;
}

} // namespace

std::optional<PlayerId> bot_night_target(const RoomState& room, const Seat& bot, std::mt19937_64& rng) {
    if (!bot.in_game()) return std::nullopt;
    std::vector<const Seat*> options;
    switch (bot.role) {
    case Role::mafia: {
        // Follow a teammate's pick so the team agrees.
        for (const auto& s : room.seats)
            if (&s != &bot && s.in_game() && s.role == Role::mafia && s.target) return s.target;
        for (const auto& s : room.seats)
            if (s.in_game() && s.role != Role::mafia) options.push_back(&s);
        break;
    }
    case Role::doctor:
        // The bot also stays in the list below, so with five living players it picks itself with a
        // chance of 0.3 + 0.7 / 5 = 0.44.
        if (chance(rng, 0.3)) return bot.id;
        for (const auto& s : room.seats)
            if (s.in_game()) options.push_back(&s);
        break;
    case Role::detective: {
        for (const auto& s : room.seats) {
            if (&s == &bot || !s.in_game()) continue;
            bool checked = false;
            for (const auto& c : bot.checks)
                checked = checked || c.target == s.id;
            if (!checked) options.push_back(&s);
        }
        // Once every other living player has been checked, repeats are allowed so the night still
        // has a pick.
        if (options.empty())
            for (const auto& s : room.seats)
                if (&s != &bot && s.in_game()) options.push_back(&s);
        break;
    }
    case Role::citizen:
    case Role::none:
        return std::nullopt;
    }
    const Seat* choice = pick(options, rng);
    if (choice == nullptr) return std::nullopt;
    return choice->id;
}

std::string bot_vote(const RoomState& room, const Seat& bot, std::mt19937_64& rng) {
    auto living_other = [&](const PlayerId& id) {
        const Seat* s = room.find(id);
        return s != nullptr && s != &bot && s->in_game();
    };
    if (bot.role == Role::detective)
        for (const auto& c : bot.checks)
            if (c.mafia && living_other(c.target)) return c.target;

    std::vector<const Seat*> options;
    for (const auto& s : room.seats) {
        if (&s == &bot || !s.in_game()) continue;
        if (bot.role == Role::mafia && s.role == Role::mafia) continue;
        if (bot.role == Role::detective) {
            bool cleared = false;
            for (const auto& c : bot.checks)
                cleared = cleared || (c.target == s.id && !c.mafia);
            if (cleared) continue;
        }
        options.push_back(&s);
    }
    // Half the time go with the table's leading choice, as people do.
    if (chance(rng, 0.5)) {
        // Every living seat's vote is counted, but only this bot's options can win, so a lead
        // against a mafia teammate or a cleared player is not followed. A tie keeps the earlier
        // seat; with no votes on any option the random pick below decides.
        std::map<PlayerId, int> counts;
        for (const auto& s : room.seats)
            if (s.in_game() && s.vote && !s.vote->empty()) ++counts[*s.vote];
        const Seat* best = nullptr;
        int most = 0;
        for (const Seat* o : options) {
            const auto it = counts.find(o->id);
            if (it != counts.end() && it->second > most) {
                most = it->second;
                best = o;
            }
        }
        if (best != nullptr) return best->id;
    }
    const Seat* choice = pick(options, rng);
    return choice != nullptr ? choice->id : std::string();
}

} // namespace gt::game
