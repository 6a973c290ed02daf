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
};
// One element of `rooms`.
boost::json::object room_summary(const RoomState& room);

std::string error_message(std::string_view code);
std::string left_message(bool lost);
std::string chat_message(const Seat& from, std::string_view text, bool team);
std::string react_message(const PlayerId& from, int e);

} // namespace gt::game
