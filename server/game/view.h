#pragma once

// What each player is sent: the room as seen from one seat, the public summary of a room, and the
// small relay and refusal messages. Hidden roles are decided here and nowhere else.

#include "state.h"

#include <boost/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace gt::game {

// May `viewer` see the role of `seat` now?
bool role_visible(const RoomState& room, const Seat& viewer, const Seat& seat);
// May `viewer` follow what `seat` does at night (its picks, its microphone)? Itself and its mafia team.
bool shares_night(const Seat& viewer, const Seat& seat);

// The whole `room` message for one seat, its memory drawn from `sp`.
boost::json::object room_record(const RoomState& room, const Seat& viewer, std::int64_t now,
                                boost::json::storage_ptr sp = {});
// The same, as the text that goes out.
std::string room_text(const RoomState& room, const Seat& viewer, std::int64_t now);
// One element of `rooms`.
boost::json::object room_summary(const RoomState& room);

std::string error_message(std::string_view code);
std::string left_message(bool lost);
std::string chat_message(const Seat& from, std::string_view text, bool team);
std::string react_message(const PlayerId& from, int e);

} // namespace gt::game
