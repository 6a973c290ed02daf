#pragma once

// The plain data of one room: its settings, its seats and the game under way. The rules live in
// Room; the view builder, the talk rule and the bots only read this.

#include "engine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gt::game {

enum class Phase { lobby, roles, night, day, vote, result, ended };
enum class Role { none, mafia, detective, doctor, citizen };
enum class Pace { short_, medium, long_ };

std::string_view phase_name(Phase phase);
std::string_view role_name(Role role);
std::string_view pace_name(Pace pace);
std::optional<Pace> pace_from(std::string_view name);

// The profile fields a client merges into quick, create and join.
struct Profile {
    std::string name;
    std::string lang;
    std::string gender;
    std::string country;
    int avatar = 0;
};

struct Check {
    int round = 0;
    PlayerId target;
    bool mafia = false;
    bool operator==(const Check&) const = default;
};

struct Seat {
    PlayerId id;
    Profile profile;
    Identity identity;
    bool bot = false;
    bool ready = false;
    bool connected = true;
    bool muted = false;
    bool dusk_muted = false;  // `muted` as the night began: what seats outside the team see until day
    bool waiting = false;     // joined during a game; plays from the next one
    bool watching = false;    // the view of a watcher, never a seat of the room
    std::int64_t gone_at = 0; // when a dropped connection loses the seat; 0 while connected

    // The game under way.
    bool playing = false; // dealt into the current game
    bool alive = true;
    Role role = Role::none;
    std::optional<PlayerId> target;  // night choice
    std::uint64_t target_seq = 0;    // order of the choice, for the mafia's tie-break
    std::optional<std::string> vote; // "" abstained
    bool skipped = false;
    std::vector<Check> checks;
    // What the game did to and by this seat, for progression.
    int votes_against = 0; // votes cast against this seat over the whole game
    int kills = 0;         // nights this mafia seat picked the victim who died
    bool protected_by_doctor = false;
    std::int64_t bot_move_at = 0; // 0: the bot has nothing to do

    // The voice route last handed to the outbox.
    std::vector<PlayerId> route;
    bool route_given = false;

    bool in_game() const { return playing && alive; }
};

struct LastNight {
    int round = 0;
    PlayerId killed;
    bool saved = false;
    bool operator==(const LastNight&) const = default;
};

struct LastVote {
    int round = 0;
    PlayerId out;
    std::vector<std::pair<PlayerId, int>> tally;
    int abstained = 0;
    bool operator==(const LastVote&) const = default;
};

// A player who left a game before its end. Leaving alive forfeits; a player already out of the game
// keeps their team's result.
struct Departed {
    PlayerId player;
    std::string account;
    Role role = Role::none;
    bool forfeit = false;
};

// Someone following the game from outside the table: they see what everyone sees, hear the day and may
// react; they never write, talk or act.
struct Watcher {
    PlayerId id;
    std::string name;
    std::string account;
    bool operator==(const Watcher&) const = default;
};

struct RoomState {
    std::string code;
    bool is_public = false;
    bool quick = false; // made by quick play: bots may fill it
    std::string lang;
    std::uint64_t seed = 0;      // who its practice players are (see bot_identity.h)
    std::uint64_t bots_made = 0; // practice players seated here so far

    Pace pace = Pace::medium;
    bool open_talk = false;
    int mafia = 0; // 0: automatic
    int max_players = 15;

    PlayerId host;
    std::vector<Seat> seats; // seat order

    Phase phase = Phase::lobby;
    int round = 0;
    std::int64_t deadline = 0; // 0: none
    std::int64_t auto_start_at = 0;
    std::int64_t bot_fill_at = 0;

    PlayerId speaker;                 // day turns; "" open discussion
    std::vector<PlayerId> turn_order; // the living at the start of the day, in seat order
    std::int64_t turn_deadline = 0;
    std::optional<LastNight> last_night;
    std::optional<LastVote> last_vote;
    std::string winner;
    bool with_bots = false;
    std::vector<Departed> departed;
    std::vector<Watcher> watchers; // only while a game is under way

    Seat* find(const PlayerId& id);
    const Seat* find(const PlayerId& id) const;
    bool in_game() const { return phase != Phase::lobby; }
    int seated() const { return static_cast<int>(seats.size()); }
    int humans() const;
    int bots() const { return seated() - humans(); }
    int living() const;
    int living_mafia() const;
    // The most mafia that still leaves the town a majority among `players`, at most 4, at least 1.
    int mafia_max() const;
};

} // namespace gt::game
