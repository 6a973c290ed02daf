#pragma once

// What each player is sent: the room as seen from one seat, the public summary of a room, and the
// small relay and refusal messages. Hidden roles are decided here and nowhere else.

#include "state.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gt::game {

// May `viewer` see the role of `seat` now?
bool role_visible(const RoomState& room, const Seat& viewer, const Seat& seat);
// May `viewer` follow what `seat` does at night (its picks, its microphone)? Itself and its mafia team.
bool shares_night(const Seat& viewer, const Seat& seat);

// What one seat's room record tells of the game under way, as plain data: the practice players think from
// this and nothing else, so they can know no more than a person in their seat. Built by the same rules as
// room_record (role_visible, shares_night); only the fields a mind uses are carried.
struct SeatView {
    struct Player {
        PlayerId id;
        std::string name;
        bool alive = true;
        Role role = Role::none; // none while this seat may not see it
        bool bot = false;
        bool operator==(const Player&) const = default;
    };
    Phase phase = Phase::lobby;
    int round = 0;
    bool open_talk = false;
    PlayerId speaker;             // the day's speaker; "" in open talk and outside the day
    std::vector<Player> players;  // the seats dealt into the game, in seat order
    PlayerId self;
    Role role = Role::none;
    bool alive = true;
    std::optional<PlayerId> target;                          // own night pick
    std::vector<std::pair<PlayerId, PlayerId>> team_targets; // mafia at night: member and pick
    std::vector<Check> checks;                               // the detective's own findings
    std::optional<LastNight> last_night;
    std::optional<LastVote> last_vote;

    const Player* find(const PlayerId& id) const;
    bool operator==(const SeatView&) const = default;
};
SeatView seat_view(const RoomState& room, const Seat& viewer);

// The whole `room` message for one seat, its memory drawn from `sp`, built field by field.
boost::json::object room_record(const RoomState& room, const Seat& viewer, std::int64_t now,
                                boost::json::storage_ptr sp = {});

// The texts of one change's room records, each the serialised room_record of its seat. What the seats of
// one view share (the room, the clocks, the settings, every player as the room shows them) is serialised
// once; each seat's own part (`you`, the entries of its night's team) is spliced in.
class RoomRecords {
public:
    RoomRecords(const RoomState& room, std::int64_t now);

    // Seats that see the lobby (no game under way, or waiting for the next one) all get one text.
    bool sees_lobby(const Seat& viewer) const;
    const std::string& lobby_text(bool waiting);
    // What the room's watchers see: the game as everyone at the table sees it, nothing of anyone's night.
    const std::string& watcher_text();
    std::string game_text(const Seat& viewer);

private:
    struct Pieces {
        std::string head; // up to the opening of `players`
        std::vector<const Seat*> seats;
        std::vector<std::string> open;  // each listed seat as everyone sees it
        std::vector<std::string> night; // as it sees itself, and those who share its night
        std::string tail;               // from the field after `you` to the end
    };
    Pieces pieces(bool game_view, bool waiting);
    std::string splice(const Pieces& pieces, const Seat& viewer, bool game_view);

    const RoomState& room_;
    std::int64_t now_;
    boost::json::monotonic_resource arena_;
    std::optional<Pieces> game_;
    std::optional<std::string> lobby_[2]; // by `waiting`
    std::optional<std::string> watcher_;
};
// One element of `rooms`.
boost::json::object room_summary(const RoomState& room);

std::string error_message(std::string_view code);
std::string left_message(bool lost);
std::string chat_message(const Seat& from, std::string_view text, bool team);
std::string react_message(const PlayerId& from, int e);

} // namespace gt::game
