/*
 * Records one game while it is played, then closes the record and turns its events into JSON. The
 * deal starts a fresh story and fixes the seat list; later events name players by their position
 * in that list, so the deal must come first and the order must hold. Seat details are copied at
 * the deal, so a player who leaves keeps a name and a role in the story.
 */
#include "story.h"

#include <algorithm>

namespace gt::game {

namespace json = boost::json;

void StoryRecorder::dealt(const RoomState& room, std::int64_t now) {
    // Drops whatever an earlier game left behind if it was never finished.
    story_ = GameStory{};
    story_.code = room.code;
    story_.started_ms = now;
    for (const auto& s : room.seats) {
        // Seats not dealt in are skipped, so a story index can differ from the room's seat
        // position: if the third of five seats sits out, the fourth gets index 2.
        if (!s.playing) continue;
        StorySeat seat;
        seat.player = s.id;
        seat.account = s.bot ? std::string() : s.identity.account;
        seat.name = s.profile.name;
        seat.gender = s.profile.gender;
        seat.country = s.profile.country;
        seat.avatar = s.profile.avatar;
        seat.bot = s.bot;
        seat.role = s.role;
        story_.seats.push_back(std::move(seat));
        story_.with_bots = story_.with_bots || s.bot;
    }
}

int StoryRecorder::index_of(const PlayerId& player) const {
    const auto it = std::find_if(story_.seats.begin(), story_.seats.end(),
                                 [&](const StorySeat& s) { return s.player == player; });
    return it == story_.seats.end() ? -1 : static_cast<int>(it - story_.seats.begin());
}

void StoryRecorder::day(const RoomState& room, const PlayerId& out) {
    StoryDay day;
    day.round = room.round;
    for (const auto& s : room.seats) {
        // A seat without a vote leaves no record, while an empty vote is kept as an abstention
        // with target -1. The living are read at this moment, so a seat already marked dead would
        // lose its vote.
        if (!s.in_game() || !s.vote) continue;
        day.votes.push_back(StoryVote{index_of(s.id), s.vote->empty() ? -1 : index_of(*s.vote)});
    }
    day.out = out.empty() ? -1 : index_of(out);
    story_.days.push_back(std::move(day));
}

void StoryRecorder::departed(const RoomState& room, const Seat& seat) {
    const int index = index_of(seat.id);
    // A player who was not dealt into this game has no index and leaves no trace.
    if (index < 0) return;
    // `alive` is stored as the forfeit flag, so this has to run before leaving changes the seat.
    story_.departures.push_back(StoryDeparture{room.round, room.phase, index, seat.alive});
}

GameStory StoryRecorder::finish(const RoomState& room, std::int64_t now) {
    story_.ended_ms = now;
    story_.winner = room.winner;
    story_.rounds = room.round;
    std::vector<bool> forfeited(story_.seats.size(), false);
    for (const auto& d : story_.departures)
        if (d.forfeit) forfeited[static_cast<std::size_t>(d.seat)] = true;
    for (std::size_t i = 0; i < story_.seats.size(); ++i) {
        StorySeat& seat = story_.seats[i];
        // Looked up by id because the room may have lost seats since the deal; a player no longer
        // seated did not survive.
        const Seat* s = room.find(seat.player);
        seat.survived = s != nullptr && s->playing && s->alive;
        // Won when both sides of the comparison agree. With "mafia" as winner, a mafia seat gives
        // false == false and wins, while a doctor gives false == true and loses. `room.winner`
        // must therefore be set before this call, and a forfeit loses either way.
        seat.won = !forfeited[i] && (room.winner == "town") == (seat.role != Role::mafia);
    }
    for (const auto& w : room.watchers)
        if (!w.account.empty()) story_.watcher_accounts.push_back(w.account);
    GameStory done = std::move(story_);
    // A moved-from story has unspecified contents, so a new one is assigned to start empty.
    story_ = GameStory{};
    return done;
}

// Only nights, days and departures go in. Seats appear as bare indexes, with -1 kept as it is, so
// a reader needs the story's seat list in its original order to tell who they are.
json::object story_events_json(const GameStory& story) {
    json::array nights;
    for (const auto& n : story.nights)
        nights.push_back(json::object{{"round", n.round},
                                      {"picked", n.picked},
                                      {"protected", n.protected_},
                                      {"checked", n.checked},
                                      {"found_mafia", n.found_mafia},
                                      {"saved", n.saved},
                                      {"killed", n.killed}});
    json::array days;
    for (const auto& d : story.days) {
        json::array votes;
        for (const auto& v : d.votes)
            votes.push_back(json::object{{"from", v.voter}, {"to", v.target}});
        days.push_back(json::object{{"round", d.round}, {"votes", std::move(votes)}, {"out", d.out}});
    }
    json::array departures;
    for (const auto& d : story.departures)
        departures.push_back(json::object{{"round", d.round},
                                          {"phase", phase_name(d.phase)},
                                          {"seat", d.seat},
                                          {"forfeit", d.forfeit}});
    return json::object{{"nights", std::move(nights)},
                        {"days", std::move(days)},
                        {"departures", std::move(departures)}};
}

} // namespace gt::game
