/*
 * Turns the loosely typed JSON room record into typed values, so that callers need neither its
 * keys nor the fallback that goes with each. Readers of a single field go through Msg, and the
 * derived values build on them: you() feeds the readers of the private view, while players() feeds
 * entry_of(), on which is_host(), is_ready() and name_of() rest. RoomState keeps nothing between
 * calls, so an answer is only as fresh as the record passed in. ServerClock::time_left() differs
 * in that it depends on the offset stored by an earlier sync().
 */
#include "net/room_state.h"

#include "net/message.h"

#include <algorithm>

namespace gt {

QString RoomState::code(const QJsonObject& room) {
    return Msg::str(room, u"code");
}
QString RoomState::phase(const QJsonObject& room, const QString& absent) {
    return Msg::str(room, u"phase", absent);
}
qint64 RoomState::round(const QJsonObject& room) {
    return Msg::integer(room, u"round");
}
qint64 RoomState::now(const QJsonObject& room) {
    return Msg::integer(room, u"now");
}
qint64 RoomState::deadline(const QJsonObject& room) {
    return Msg::integer(room, u"deadline");
}
QJsonArray RoomState::players(const QJsonObject& room) {
    return Msg::list(room, u"players");
}
QJsonObject RoomState::you(const QJsonObject& room) {
    return Msg::object(room, u"you");
}
qint64 RoomState::voted(const QJsonObject& room) {
    return Msg::integer(room, u"voted");
}
// The fallback of 1 serves an absent field; the max is still needed for a record that carries 0 or
// less.
qint64 RoomState::voters(const QJsonObject& room) {
    return std::max<qint64>(1, Msg::integer(room, u"voters", 1));
}
QString RoomState::winner(const QJsonObject& room) {
    return Msg::str(room, u"winner");
}
bool RoomState::is_public(const QJsonObject& room) {
    return Msg::flag(room, u"isPublic");
}
qint64 RoomState::max_seats(const QJsonObject& room) {
    return Msg::integer(room, u"max", 15);
}
QString RoomState::pace(const QJsonObject& room) {
    return Msg::str(room, u"pace", QStringLiteral("medium"));
}
bool RoomState::open_talk(const QJsonObject& room) {
    return Msg::flag(room, u"openTalk");
}
qint64 RoomState::mafia(const QJsonObject& room) {
    return Msg::integer(room, u"mafia");
}
qint64 RoomState::mafia_max(const QJsonObject& room) {
    return Msg::integer(room, u"mafiaMax", 4);
}
bool RoomState::waiting(const QJsonObject& room) {
    return Msg::flag(room, u"waiting");
}
// Unlike waiting(), this flag sits in the private view, not at the top level of the record.
bool RoomState::watching(const QJsonObject& room) {
    return Msg::flag(you(room), u"watching");
}
double RoomState::auto_start_at(const QJsonObject& room) {
    return Msg::number(room, u"autoStartAt");
}

QString RoomState::turn_speaker(const QJsonObject& room) {
    return Msg::str(Msg::object(room, u"turn"), u"speaker");
}
qint64 RoomState::turn_deadline(const QJsonObject& room) {
    return Msg::integer(Msg::object(room, u"turn"), u"deadline");
}

RoomState::LastNight RoomState::last_night(const QJsonObject& room) {
    const QJsonObject night = Msg::object(room, u"lastNight");
    return {Msg::integer(night, u"round"), Msg::str(night, u"killed"), Msg::flag(night, u"saved")};
}

RoomState::LastVote RoomState::last_vote(const QJsonObject& room) {
    const QJsonObject vote = Msg::object(room, u"lastVote");
    LastVote out;
    // The fallback is spelled out because this assignment overwrites the struct's own -1.
    out.round = Msg::integer(vote, u"round", -1);
    out.out = Msg::str(vote, u"out");
    const QJsonObject tally = Msg::object(vote, u"tally");
    // Each member keeps its key, so {"a": 2, "b": 1} gives two entries. The hash has no defined
    // order; a caller that ranks the votes must sort them.
    for (auto it = tally.begin(); it != tally.end(); ++it)
        out.tally.insert(it.key(), Msg::to_integer(it.value()));
    out.abstained = Msg::integer(vote, u"abstained");
    return out;
}

QString RoomState::id_of(const QJsonObject& p) {
    return Msg::str(p, u"id");
}
QString RoomState::name_of_entry(const QJsonObject& p) {
    return Msg::str(p, u"name");
}
QString RoomState::account_of(const QJsonObject& p) {
    return Msg::str(p, u"account");
}
bool RoomState::host_of(const QJsonObject& p) {
    return Msg::flag(p, u"host");
}
bool RoomState::ready_of(const QJsonObject& p) {
    return Msg::flag(p, u"ready");
}
bool RoomState::bot_of(const QJsonObject& p) {
    return Msg::flag(p, u"bot");
}
// An entry without the field counts as alive, which alive_count() has to allow for.
bool RoomState::alive_of(const QJsonObject& p) {
    return Msg::flag(p, u"alive", true);
}
bool RoomState::connected_of(const QJsonObject& p) {
    return Msg::flag(p, u"connected", true);
}
bool RoomState::muted_of(const QJsonObject& p) {
    return Msg::flag(p, u"muted");
}
QString RoomState::role_of(const QJsonObject& p) {
    return Msg::str(p, u"role");
}
QString RoomState::country_of(const QJsonObject& p) {
    return Msg::str(p, u"country");
}
QString RoomState::gender_of(const QJsonObject& p) {
    return Msg::str(p, u"gender");
}
qint64 RoomState::avatar_of(const QJsonObject& p) {
    return Msg::integer(p, u"avatar");
}
QString RoomState::frame_of(const QJsonObject& p) {
    return Msg::str(p, u"frame");
}
qint64 RoomState::level_of(const QJsonObject& p) {
    return Msg::integer(p, u"level");
}
QString RoomState::photo_of(const QJsonObject& p) {
    return Msg::str(p, u"photo");
}
QString RoomState::title_of(const QJsonObject& p) {
    return Msg::str(p, u"title");
}

QString RoomState::my_role(const QJsonObject& room) {
    return Msg::str(you(room), u"role");
}
bool RoomState::i_am_alive(const QJsonObject& room) {
    return Msg::flag(you(room), u"alive", true);
}
QString RoomState::my_target(const QJsonObject& room) {
    return Msg::str(you(room), u"target");
}

// Works on the raw value because a plain string read, as in my_vote(), can't tell an abstention
// from no vote. A missing or null vote is NotVoted, "" is Abstained and "p3" is Voted.
RoomState::VoteState RoomState::my_vote_state(const QJsonObject& room) {
    const QJsonValue vote = you(room).value(u"vote");
    if (!vote.isString()) return VoteState::NotVoted;
    return vote.toString().isEmpty() ? VoteState::Abstained : VoteState::Voted;
}

QString RoomState::my_vote(const QJsonObject& room) {
    return Msg::str(you(room), u"vote");
}
bool RoomState::i_skipped(const QJsonObject& room) {
    return Msg::flag(you(room), u"skipped");
}

// Drops the keys and keeps the non-empty string values, repeats included: {"a": "p3", "b": "",
// "c": "p3"} gives p3 twice.
QStringList RoomState::mafia_targets(const QJsonObject& room) {
    QStringList out;
    const QJsonObject targets = Msg::object(you(room), u"mafiaTargets");
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        if (it.value().isString() && !it.value().toString().isEmpty()) out << it.value().toString();
    }
    return out;
}

std::vector<RoomState::Check> RoomState::checks(const QJsonObject& room) {
    std::vector<Check> out;
    for (const QJsonValue& v : Msg::list(you(room), u"checks")) {
        const QJsonObject check = v.toObject();
        out.push_back(
            {Msg::integer(check, u"round"), Msg::str(check, u"target"), Msg::flag(check, u"mafia")});
    }
    return out;
}

// Scans the seats in order and returns the first match. An empty object means that no seat was
// found, and name_of() relies on that.
QJsonObject RoomState::entry_of(const QJsonObject& room, const QString& player_id) {
    // "" names no player, so it never finds a seat.
    if (player_id.isEmpty()) return {};
    for (const QJsonValue& v : players(room)) {
        const QJsonObject entry = v.toObject();
        if (v.isObject() && id_of(entry) == player_id) return entry;
    }
    return {};
}

bool RoomState::is_host(const QJsonObject& room, const QString& my_id) {
    return host_of(entry_of(room, my_id));
}

bool RoomState::is_ready(const QJsonObject& room, const QString& my_id) {
    return ready_of(entry_of(room, my_id));
}

int RoomState::alive_count(const QJsonObject& room) {
    int alive = 0;
    // The isObject() test matters because toObject() turns a stray item into an empty object,
    // which alive_of() would count as alive. [{"alive": true}, {"alive": false}, {}, 7] gives 2.
    for (const QJsonValue& v : players(room))
        alive += v.isObject() && alive_of(v.toObject()) ? 1 : 0;
    return alive;
}

// The "?" stands only for a missing seat; a seat that lacks a name gets whatever name_of_entry()
// reads.
QString RoomState::name_of(const QJsonObject& room, const QString& player_id) {
    const QJsonObject entry = entry_of(room, player_id);
    return entry.isEmpty() ? QStringLiteral("?") : name_of_entry(entry);
}

// Narrower than is_game_phase(), which also accepts "roles", "ended" and an empty phase.
bool RoomState::is_round_phase(const QString& phase) {
    return phase == QLatin1String("night") || phase == QLatin1String("day") ||
           phase == QLatin1String("vote") || phase == QLatin1String("result");
}

// Both arguments are in milliseconds, the deadline on the server's clock and wall_ms on the local
// one. After sync(10000, 4000) the offset is 6000, so a deadline of 15000 at wall time 7000 leaves
// 2000, and at 9500 the result of -500 is raised to 0. Before the first sync the offset is 0 and
// the local clock is taken as the server's.
qint64 ServerClock::time_left(qint64 deadline_ms, qint64 wall_ms) const {
    return std::max<qint64>(0, deadline_ms - server_now(wall_ms));
}

} // namespace gt
