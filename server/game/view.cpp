/*
 * Turns the state of a room into what one viewer may know of it: JSON records for seats and
 * watchers, and plain data for practice players. game_view_of() first chooses between the lobby
 * and the game, then role_visible() and shares_night() settle what is shown of each seat.
 * room_record() builds one record field by field; RoomRecords produces the same record as text,
 * serialising the common parts once and splicing in the rest. The two must keep the same field
 * order and the same rules. A viewer is recognised by address, so pass the seat held in
 * room.seats, not a copy.
 */
#include "view.h"

namespace gt::game {

namespace json = boost::json;

// The order of the tests matters. The first line refuses viewers waiting for the next game and
// seats without a dealt role, so the later lines needn't ask again. After that the end of the game
// and death open a role to everyone, watchers included, and only then do the viewer's own seat and
// team count.
bool role_visible(const RoomState& room, const Seat& viewer, const Seat& seat) {
    if (!room.in_game() || viewer.waiting || !seat.playing || seat.role == Role::none) return false;
    if (room.phase == Phase::ended) return true;
    if (!seat.alive) return true;
    if (&viewer == &seat) return true;
    return viewer.playing && viewer.role == Role::mafia && seat.role == Role::mafia;
}

// Neither the phase nor life is asked here: a dead mafia member still shares the team's night.
// Callers test the phase themselves.
bool shares_night(const Seat& viewer, const Seat& seat) {
    if (&viewer == &seat) return true;
    return viewer.playing && seat.playing && viewer.role == Role::mafia && seat.role == Role::mafia;
}

namespace {

// The viewer matters only through shares_night(viewer, seat): RoomRecords writes each entry twice, not per
// viewer.
json::object player_entry(const RoomState& room, const Seat& viewer, const Seat& seat, bool game_view,
                          const json::storage_ptr& sp) {
    // Room for 17 fields: the 15 that are set for every seat, plus `role` and `bot`, which are
    // left out when they don't apply.
    json::object e(17, sp);
    e["id"] = seat.id;
    e["name"] = seat.profile.name;
    e["account"] = seat.identity.account;
    e["host"] = seat.id == room.host;
    e["ready"] = seat.ready;
    e["alive"] = game_view ? seat.alive : true;
    e["connected"] = seat.connected;
    // A microphone opened at night would give a mafia member away to everyone outside the team.
    const bool night = game_view && room.phase == Phase::night;
    // Example: a mafia member was muted at dusk and opens the microphone at night, so dusk_muted
    // is true and muted is false. The team and the member read false, the others go on reading
    // true. By day everyone reads the current value.
    e["muted"] = night && !shares_night(viewer, seat) ? seat.dusk_muted : seat.muted;
    if (game_view && role_visible(room, viewer, seat)) e["role"] = role_name(seat.role);
    e["country"] = seat.profile.country;
    e["gender"] = seat.profile.gender;
    e["avatar"] = seat.profile.avatar;
    e["frame"] = seat.identity.frame;
    e["level"] = seat.identity.level;
    e["photo"] = seat.identity.photo;
    e["title"] = seat.identity.title;
    if (seat.bot) e["bot"] = true;
    return e;
}

json::value optional_id(const std::optional<PlayerId>& id) {
    if (!id) return nullptr;
    return json::value(*id);
}

// The viewer's private part. Without a game to show, or for a viewer who wasn't dealt in, it holds
// neutral values under the same five keys, so nothing left over in the seat from another game gets
// out.
json::object you_of(const RoomState& room, const Seat& viewer, bool game_view, const json::storage_ptr& sp) {
    json::object you(7, sp);
    if (!game_view || !viewer.playing) {
        if (viewer.watching) you["watching"] = true;
        you["role"] = nullptr;
        you["alive"] = true;
        you["target"] = nullptr;
        you["vote"] = nullptr;
        you["skipped"] = false;
        return you;
    }
    you["role"] = role_name(viewer.role);
    you["alive"] = viewer.alive;
    // The pick is sent at night only, and the vote and the skip below only in their own phase,
    // whatever the seat still holds at other times.
    you["target"] = room.phase == Phase::night ? optional_id(viewer.target) : json::value(nullptr);
    you["vote"] = room.phase == Phase::vote && viewer.vote ? json::value(*viewer.vote) : json::value(nullptr);
    you["skipped"] = room.phase == Phase::day && viewer.skipped;
    if (viewer.role == Role::mafia) {
        // Outside the night this is sent as an empty object. At night it holds the picks of living
        // members, the viewer's own included; a member who hasn't picked has no key.
        json::object targets(sp);
        if (room.phase == Phase::night)
            for (const auto& s : room.seats)
                if (s.in_game() && s.role == Role::mafia && s.target) targets[s.id] = *s.target;
        you["mafiaTargets"] = std::move(targets);
    }
    if (viewer.role == Role::detective) {
        json::array checks(sp);
        for (const auto& c : viewer.checks)
            checks.push_back(
                json::object({{"round", c.round}, {"target", c.target}, {"mafia", c.mafia}}, sp));
        you["checks"] = std::move(checks);
    }
    return you;
}

// Everything before `players`: the same for every seat of one view.
json::object record_head(const RoomState& room, bool game_view, std::int64_t now,
                         const json::storage_ptr& sp) {
    // In the lobby view the phase, round and deadline are replaced by lobby values, so a waiting
    // player can't read the progress of the game from them.
    json::object r(24, sp);
    r["t"] = "room";
    r["code"] = room.code;
    r["phase"] = game_view ? phase_name(room.phase) : phase_name(Phase::lobby);
    r["round"] = game_view ? room.round : 0;
    r["now"] = now;
    r["deadline"] = game_view ? room.deadline : 0;
    return r;
}

// Everything after `you`: the same for every seat of one view.
json::object record_tail(const RoomState& room, bool game_view, bool waiting, const json::storage_ptr& sp) {
    json::object r(18, sp);
    json::array watchers(sp);
    for (const auto& w : room.watchers)
        watchers.push_back(json::object({{"id", w.id}, {"name", w.name}}, sp));
    r["watchers"] = std::move(watchers);
    // Stays an empty object outside the day; the same holds for lastNight and lastVote below while
    // there is nothing to tell.
    json::object turn(sp);
    if (game_view && room.phase == Phase::day) {
        turn["speaker"] = room.speaker;
        turn["deadline"] = room.turn_deadline;
    }
    r["turn"] = std::move(turn);
    int voted = 0;
    int voters = 0;
    // Counts living voters only. With five alive and three votes cast this sends voted 3 and
    // voters 5; outside the vote both are 0.
    if (game_view && room.phase == Phase::vote) {
        for (const auto& s : room.seats) {
            if (!s.in_game()) continue;
            ++voters;
            if (s.vote) ++voted;
        }
    }
    r["voted"] = voted;
    r["voters"] = voters;
    json::object last_night(sp);
    if (game_view && room.last_night) {
        last_night["round"] = room.last_night->round;
        last_night["killed"] = room.last_night->killed;
        last_night["saved"] = room.last_night->saved;
    }
    r["lastNight"] = std::move(last_night);
    json::object last_vote(sp);
    if (game_view && room.last_vote) {
        last_vote["round"] = room.last_vote->round;
        last_vote["out"] = room.last_vote->out;
        json::object tally(sp);
        for (const auto& [id, n] : room.last_vote->tally)
            tally[id] = n;
        last_vote["tally"] = std::move(tally);
        last_vote["abstained"] = room.last_vote->abstained;
    }
    r["lastVote"] = std::move(last_vote);
    // Empty until the game has ended, so a winner kept in the room is not told early.
    r["winner"] = game_view && room.phase == Phase::ended ? room.winner : std::string();
    r["isPublic"] = room.is_public;
    r["max"] = room.max_players;
    r["pace"] = pace_name(room.pace);
    r["openTalk"] = room.open_talk;
    r["mafia"] = room.mafia;
    r["mafiaMax"] = room.mafia_max();
    r["waiting"] = waiting;
    // This and `botsAt` look at the room's real phase, not at game_view: a player waiting during a
    // game is shown the lobby phase, yet gets 0 for both.
    r["autoStartAt"] = room.phase == Phase::lobby ? room.auto_start_at : 0;
    // When practice players will take the free seats of a quick lobby; 0 when none are coming.
    r["botsAt"] = room.phase == Phase::lobby ? room.bot_fill_at : 0;
    r["lang"] = room.lang;
    return r;
}

// A seated player who shares nobody's night: what the room shows to all but a seat's own night.
const Seat& stranger() {
    // Built once and shared by all callers, hence const. It isn't in any room's seats, so the
    // address tests in role_visible() and shares_night() can't match it.
    static const Seat seat = [] {
        Seat s;
        s.playing = true;
        return s;
    }();
    return seat;
}

// A watcher: seated nowhere, so no role but the dead's and nobody's night.
const Seat& onlooker() {
    // With playing false, you_of() takes its neutral branch and adds `watching`, and
    // shares_night() is false for every seat.
    static const Seat seat = [] {
        Seat s;
        s.playing = false;
        s.alive = false;
        s.watching = true;
        return s;
    }();
    return seat;
}

bool game_view_of(const RoomState& room, const Seat& viewer) {
    // A player waiting for the next game sees the lobby, and nothing of the game under way.
    return room.in_game() && !viewer.waiting;
}

// The lobby view lists everyone seated; the game view leaves out those who weren't dealt in.
bool listed(const Seat& seat, bool game_view) {
    return !game_view || seat.playing;
}

} // namespace

// Null when the id isn't listed. The pointer leads into `players` and is valid until that vector
// changes.
const SeatView::Player* SeatView::find(const PlayerId& id) const {
    for (const auto& p : players)
        if (p.id == id) return &p;
    return nullptr;
}

// Follows the same gates as room_record(). A viewer who sees the lobby gets a default SeatView,
// with no players and an empty self. A change to what a seat may know has to be made both here and
// in the JSON builders above.
SeatView seat_view(const RoomState& room, const Seat& viewer) {
    SeatView v;
    if (!game_view_of(room, viewer)) return v;
    v.phase = room.phase;
    v.round = room.round;
    v.open_talk = room.open_talk;
    if (room.phase == Phase::day) v.speaker = room.speaker;
    v.players.reserve(room.seats.size());
    for (const auto& s : room.seats)
        if (listed(s, true))
            v.players.push_back({s.id, s.profile.name, s.alive,
                                 role_visible(room, viewer, s) ? s.role : Role::none, s.bot});
    v.self = viewer.id;
    // What follows is private to a dealt seat. Anyone else leaves here without a role, picks or
    // checks, and also without last_night and last_vote.
    if (!viewer.playing) return v;
    v.role = viewer.role;
    v.alive = viewer.alive;
    if (room.phase == Phase::night) {
        v.target = viewer.target;
        if (viewer.role == Role::mafia)
            for (const auto& s : room.seats)
                if (s.in_game() && s.role == Role::mafia && s.target) v.team_targets.emplace_back(s.id, *s.target);
    }
    if (viewer.role == Role::detective) v.checks = viewer.checks;
    v.last_night = room.last_night;
    v.last_vote = room.last_vote;
    return v;
}

// Head, players, you, tail: the object keeps the order of insertion, and RoomRecords::splice()
// joins its texts in the same order. Every part draws on the same `sp`, which lets the finished
// parts be moved into the record instead of copied.
json::object room_record(const RoomState& room, const Seat& viewer, std::int64_t now, json::storage_ptr sp) {
    const bool game_view = game_view_of(room, viewer);
    json::object r = record_head(room, game_view, now, sp);
    json::array players(sp);
    players.reserve(room.seats.size());
    for (const auto& s : room.seats)
        if (listed(s, game_view)) players.push_back(player_entry(room, viewer, s, game_view, sp));
    r["players"] = std::move(players);
    r["you"] = you_of(room, viewer, game_view, sp);
    for (auto& field : record_tail(room, game_view, viewer.waiting, sp))
        r.insert(std::move(field));
    return r;
}

// Holds the room by reference and caches texts made from it, so use one instance for one state of
// the room: it must not outlive the room, and later changes wouldn't reach texts already built.
// Taking `now` once gives all the records the same clock.
RoomRecords::RoomRecords(const RoomState& room, std::int64_t now)
    : room_(room)
    , now_(now) {}

bool RoomRecords::sees_lobby(const Seat& viewer) const {
    return !game_view_of(room_, viewer);
}

// Serialises what the viewers of one view have in common. seats, open and night run in parallel:
// index i is the same seat in all three, already filtered by listed().
RoomRecords::Pieces RoomRecords::pieces(bool game_view, bool waiting) {
    Pieces p;
    // Objects are written as `{"a":1,"b":2}`: a head loses its closing brace and a tail its opening one.
    p.head = json::serialize(record_head(room_, game_view, now_, &arena_));
    // `{"t":"room",…,"deadline":0}` ends in a comma after this, ready for `players`. It relies on
    // the head having at least one field.
    p.head.back() = ',';
    p.head += "\"players\":[";
    for (const auto& s : room_.seats) {
        if (!listed(s, game_view)) continue;
        p.seats.push_back(&s);
        p.open.push_back(json::serialize(player_entry(room_, stranger(), s, game_view, &arena_)));
        // An entry as its own seat and its night's team see it.
        p.night.push_back(game_view ? json::serialize(player_entry(room_, s, s, game_view, &arena_))
                                    : p.open.back());
    }
    p.tail = json::serialize(record_tail(room_, game_view, waiting, &arena_));
    // The tail now follows the closing brace of `you` directly and brings the last brace of the
    // record with it.
    p.tail.front() = ',';
    return p;
}

std::string RoomRecords::splice(const Pieces& p, const Seat& viewer, bool game_view) {
    std::string you = json::serialize(you_of(room_, viewer, game_view, &arena_));
    // Only a reservation to avoid regrowing: the 16 covers the 8 characters of `],"you":` with
    // some to spare, and each entry counts one more for its comma.
    std::size_t size = p.head.size() + p.tail.size() + you.size() + 16;
    for (std::size_t i = 0; i < p.seats.size(); ++i)
        size += p.night[i].size() + 1;
    std::string text;
    text.reserve(size);
    text += p.head;
    for (std::size_t i = 0; i < p.seats.size(); ++i) {
        if (i > 0) text += ',';
        // Only the seat itself and those who share its night see it other than everyone does.
        text += shares_night(viewer, *p.seats[i]) ? p.night[i] : p.open[i];
    }
    text += "],\"you\":";
    text += you;
    text += p.tail;
    return text;
}

// Made on first request, one text for each value of `waiting`. The reference stays good as long as
// this object lives.
const std::string& RoomRecords::lobby_text(bool waiting) {
    auto& text = lobby_[waiting ? 1 : 0];
    // In the lobby view nothing depends on the seat but `waiting`.
    if (!text) text = splice(pieces(false, waiting), stranger(), false);
    return *text;
}

// Shares game_ with game_text(), so whichever comes first pays for the pieces. It goes straight to
// the game view without asking sees_lobby(); choosing between this and lobby_text() is up to the
// caller.
const std::string& RoomRecords::watcher_text() {
    if (!game_) game_ = pieces(true, false);
    if (!watcher_) watcher_ = splice(*game_, onlooker(), true);
    return *watcher_;
}

// Not cached, since `you` differs from seat to seat. Call it for viewers for whom sees_lobby() is
// false: the game view is assumed here.
std::string RoomRecords::game_text(const Seat& viewer) {
    if (!game_) game_ = pieces(true, false);
    return splice(*game_, viewer, true);
}

// The room is listed under its host's name, which is empty when the host has no seat in the room.
json::object room_summary(const RoomState& room) {
    const Seat* host = room.find(room.host);
    return json::object{
        {"code", room.code},
        {"name", host ? host->profile.name : std::string()},
        {"pace", pace_name(room.pace)},
        {"openTalk", room.open_talk},
        {"lang", room.lang},
        {"players", room.seated()},
        {"max", room.max_players},
        {"playing", room.in_game()}, // a game under way: it may be watched
    };
}

std::string error_message(std::string_view code) {
    return json::serialize(json::object{{"t", "error"}, {"code", code}});
}

std::string left_message(bool lost) {
    return json::serialize(json::object{{"t", "left"}, {"lost", lost}});
}

// The text goes through the serialiser, which escapes quotes and control characters, so what a
// player types can't break out of its field.
std::string chat_message(const Seat& from, std::string_view text, bool team) {
    return json::serialize(json::object{
        {"t", "chat"}, {"from", from.id}, {"name", from.profile.name}, {"text", text}, {"team", team}});
}

std::string react_message(const PlayerId& from, int e) {
    return json::serialize(json::object{{"t", "react"}, {"from", from}, {"e", e}});
}

} // namespace gt::game
