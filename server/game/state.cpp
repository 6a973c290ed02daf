/*
 * Gives phases, roles and paces their text names and answers lookups and counts over a room's
 * seats. The counts are worked out from the seats on each call, so there is no stored total to
 * keep in step when a seat changes.
 */
#include "state.h"
#include "rules.h"

#include <algorithm>

namespace gt::game {

std::string_view phase_name(Phase phase) {
    switch (phase) {
    case Phase::lobby:
        return "lobby";
    case Phase::roles:
        return "roles";
    case Phase::night:
        return "night";
    case Phase::day:
        return "day";
    case Phase::vote:
        return "vote";
    case Phase::result:
        return "result";
    case Phase::ended:
        return "ended";
    }
    return "lobby";
}

std::string_view role_name(Role role) {
    switch (role) {
    case Role::mafia:
        return "mafia";
    case Role::detective:
        return "detective";
    case Role::doctor:
        return "doctor";
    case Role::citizen:
        return "citizen";
    case Role::none:
        // `none` leaves the switch and ends as an empty name.
        break;
    }
    return "";
}

std::string_view pace_name(Pace pace) {
    switch (pace) {
    case Pace::short_:
        return "short";
    case Pace::long_:
        return "long";
    case Pace::medium:
        break;
    }
    return "medium";
}

// The reverse of `pace_name`, matching exactly and by case. Any other text gives no value, so a
// caller can tell a bad name from medium.
std::optional<Pace> pace_from(std::string_view name) {
    if (name == "short") return Pace::short_;
    if (name == "medium") return Pace::medium;
    if (name == "long") return Pace::long_;
    return std::nullopt;
}

// The pointer leads into the `seats` vector, so adding or removing seats can invalidate it; it is
// null when no seat has the id.
Seat* RoomState::find(const PlayerId& id) {
    for (auto& s : seats)
        if (s.id == id) return &s;
    return nullptr;
}

const Seat* RoomState::find(const PlayerId& id) const {
    for (const auto& s : seats)
        if (s.id == id) return &s;
    return nullptr;
}

int RoomState::humans() const {
    return static_cast<int>(std::count_if(seats.begin(), seats.end(), [](const Seat& s) { return !s.bot; }));
}

// `alive` starts out true even for a seat that was not dealt in, so `in_game` asks for `playing`
// as well.
int RoomState::living() const {
    return static_cast<int>(
        std::count_if(seats.begin(), seats.end(), [](const Seat& s) { return s.in_game(); }));
}

int RoomState::living_mafia() const {
    return static_cast<int>(std::count_if(
        seats.begin(), seats.end(), [](const Seat& s) { return s.in_game() && s.role == Role::mafia; }));
}

// Bots and waiting seats count too: 9 seats allow 4 mafia.
int RoomState::mafia_max() const {
    return mafia_max_for(seated());
}

} // namespace gt::game
