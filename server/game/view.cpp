#include "view.h"

namespace gt::game {

namespace json = boost::json;

bool role_visible(const RoomState& room, const Seat& viewer, const Seat& seat) {
    if (!room.in_game() || viewer.waiting || !seat.playing || seat.role == Role::none) return false;
    if (room.phase == Phase::ended) return true;
    if (!seat.alive) return true;
    if (&viewer == &seat) return true;
    return viewer.playing && viewer.role == Role::mafia && seat.role == Role::mafia;
}

bool shares_night(const Seat& viewer, const Seat& seat) {
    if (&viewer == &seat) return true;
    return viewer.playing && seat.playing && viewer.role == Role::mafia && seat.role == Role::mafia;
}

namespace {

json::object player_entry(const RoomState& room, const Seat& viewer, const Seat& seat, bool game_view,
                          const json::storage_ptr& sp) {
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

json::object you_of(const RoomState& room, const Seat& viewer, bool game_view, const json::storage_ptr& sp) {
    json::object you(7, sp);
    if (!game_view || !viewer.playing) {
        you["role"] = nullptr;
        you["alive"] = true;
        you["target"] = nullptr;
        you["vote"] = nullptr;
        you["skipped"] = false;
        return you;
    }
    you["role"] = role_name(viewer.role);
    you["alive"] = viewer.alive;
    you["target"] = room.phase == Phase::night ? optional_id(viewer.target) : json::value(nullptr);
    you["vote"] = room.phase == Phase::vote && viewer.vote ? json::value(*viewer.vote) : json::value(nullptr);
    you["skipped"] = room.phase == Phase::day && viewer.skipped;
    if (viewer.role == Role::mafia) {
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

} // namespace

json::object room_record(const RoomState& room, const Seat& viewer, std::int64_t now, json::storage_ptr sp) {
    // A player waiting for the next game sees the lobby, and nothing of the game under way.
    const bool game_view = room.in_game() && !viewer.waiting;
    json::object r(24, sp);
    r["t"] = "room";
    r["code"] = room.code;
    r["phase"] = game_view ? phase_name(room.phase) : phase_name(Phase::lobby);
    r["round"] = game_view ? room.round : 0;
    r["now"] = now;
    r["deadline"] = game_view ? room.deadline : 0;
    json::array players(sp);
    players.reserve(room.seats.size());
    for (const auto& s : room.seats) {
        if (game_view && !s.playing) continue;
        players.push_back(player_entry(room, viewer, s, game_view, sp));
    }
    r["players"] = std::move(players);
    r["you"] = you_of(room, viewer, game_view, sp);
    json::object turn(sp);
    if (game_view && room.phase == Phase::day) {
        turn["speaker"] = room.speaker;
        turn["deadline"] = room.turn_deadline;
    }
    r["turn"] = std::move(turn);
    int voted = 0;
    int voters = 0;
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
    r["winner"] = game_view && room.phase == Phase::ended ? room.winner : std::string();
    r["isPublic"] = room.is_public;
    r["max"] = room.max_players;
    r["pace"] = pace_name(room.pace);
    r["openTalk"] = room.open_talk;
    r["mafia"] = room.mafia;
    r["mafiaMax"] = room.mafia_max();
    r["waiting"] = viewer.waiting;
    r["autoStartAt"] = room.phase == Phase::lobby ? room.auto_start_at : 0;
    r["lang"] = room.lang;
    return r;
}

std::string room_text(const RoomState& room, const Seat& viewer, std::int64_t now) {
    // One arena per record: building it allocates once instead of once per field.
    unsigned char buffer[16 * 1024];
    json::monotonic_resource arena(buffer, sizeof buffer);
    return json::serialize(room_record(room, viewer, now, &arena));
}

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
    };
}

std::string error_message(std::string_view code) {
    return json::serialize(json::object{{"t", "error"}, {"code", code}});
}

std::string left_message(bool lost) {
    return json::serialize(json::object{{"t", "left"}, {"lost", lost}});
}

std::string chat_message(const Seat& from, std::string_view text, bool team) {
    return json::serialize(json::object{
        {"t", "chat"}, {"from", from.id}, {"name", from.profile.name}, {"text", text}, {"team", team}});
}

std::string react_message(const PlayerId& from, int e) {
    return json::serialize(json::object{{"t", "react"}, {"from", from}, {"e", e}});
}

} // namespace gt::game
