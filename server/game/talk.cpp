/*
 * Decides who may talk in a room and who receives the words. may_talk() gives the verdict,
 * waiting_aside() and team_channel() pick the circle, and audience() turns the circle into seats.
 * voice_listeners() narrows that to connected people and adds the watchers. Seats are compared by
 * address, so the speaker must be the element of room.seats, not a copy.
 */
#include "talk.h"

namespace gt::game {

namespace {
bool waiting_aside(const RoomState& room, const Seat& s) {
    return room.in_game() && s.waiting;
}
} // namespace

bool may_talk(const RoomState& room, const Seat& speaker) {
    if (waiting_aside(room, speaker)) return true;
    switch (room.phase) {
    case Phase::lobby:
    case Phase::roles:
    case Phase::result:
    case Phase::ended:
        return true;
    case Phase::day:
    case Phase::vote:
        return speaker.in_game();
    case Phase::night:
        return speaker.in_game() && speaker.role == Role::mafia;
    }
    return false;
}

// Doesn't ask whether the speaker is alive; audience() and heard_by_watchers() ask may_talk()
// first.
bool team_channel(const RoomState& room, const Seat& speaker) {
    return room.phase == Phase::night && !waiting_aside(room, speaker) && speaker.role == Role::mafia;
}

// The pointers lead into room.seats and last only until that list changes.
std::vector<const Seat*> audience(const RoomState& room, const Seat& speaker) {
    std::vector<const Seat*> out;
    if (!may_talk(room, speaker)) return out;
    const bool aside = waiting_aside(room, speaker);
    const bool team = team_channel(room, speaker);
    for (const auto& s : room.seats) {
        if (aside) {
            if (s.waiting) out.push_back(&s);
        } else if (team) {
            // playing rather than in_game(): a member who may no longer speak at night still hears
            // the team.
            if (s.playing && s.role == Role::mafia) out.push_back(&s);
        } else {
            out.push_back(&s);
        }
    }
    return out;
}

bool heard_by_watchers(const RoomState& room, const Seat& speaker) {
    return may_talk(room, speaker) && !waiting_aside(room, speaker) && !team_channel(room, speaker);
}

std::vector<PlayerId> voice_listeners(const RoomState& room, const Seat& speaker) {
    std::vector<PlayerId> out;
    if (speaker.bot) return out; // practice players only write
    for (const Seat* s : audience(room, speaker))
        if (s != &speaker && !s->bot && s->connected) out.push_back(s->id);
    if (heard_by_watchers(room, speaker))
        for (const auto& w : room.watchers)
            out.push_back(w.id);
    return out;
}

} // namespace gt::game
