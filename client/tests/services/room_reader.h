#pragma once

// A subscriber that reads every field of the room record the way the screens do, for tests and fuzzers that
// feed Net whatever a server might send.

#include "net/net.h"
#include "net/room_state.h"

#include <QtGlobal>

// Adds without overflow: the values are the server's and may be anything.
template <typename... V> inline void add(quint64& sum, V... values) {
    ((sum += static_cast<quint64>(values)), ...);
}

// A subscriber that reads every field of the room record the way the screens do.
inline quint64 read_everything(const Net& net) {
    using gt::RoomState;
    const QJsonObject& room = net.room();
    const QString& me = net.my_id();
    quint64 sum = 0;
    add(sum, RoomState::round(room), RoomState::now(room), RoomState::deadline(room), RoomState::voted(room),
        RoomState::voters(room), RoomState::max_seats(room), RoomState::mafia(room),
        RoomState::mafia_max(room), RoomState::turn_deadline(room), RoomState::alive_count(room));
    add(sum, RoomState::code(room).size(), RoomState::phase(room).size(), RoomState::winner(room).size(),
        RoomState::pace(room).size(), RoomState::turn_speaker(room).size(), RoomState::my_role(room).size(),
        RoomState::my_target(room).size(), RoomState::my_vote(room).size(),
        RoomState::mafia_targets(room).size(), RoomState::checks(room).size());
    add(sum, RoomState::is_public(room), RoomState::open_talk(room), RoomState::waiting(room),
        RoomState::i_am_alive(room), RoomState::i_skipped(room), RoomState::is_host(room, me),
        RoomState::is_ready(room, me), RoomState::auto_start_at(room) > 0);
    const RoomState::LastVote vote = RoomState::last_vote(room);
    add(sum, vote.round, vote.abstained, vote.tally.size(), RoomState::last_night(room).round);
    for (const QJsonValue& v : RoomState::players(room)) {
        const QJsonObject p = v.toObject();
        add(sum, RoomState::id_of(p).size(), RoomState::name_of_entry(p).size(), RoomState::avatar_of(p),
            RoomState::level_of(p), RoomState::alive_of(p), RoomState::muted_of(p),
            RoomState::role_of(p).size());
    }
    add(sum, RoomState::name_of(room, me).size(), net.social_badge(), net.room_accounts().size());
    return sum;
}

