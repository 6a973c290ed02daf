/*
 * Turns a room's JSON into what the table shows and offers: pick modes, seat rings, text keys,
 * news lines and clock text, plus a few number and string helpers. The functions keep no state of
 * their own; those about the room read its fields through RoomState and return keys, not finished
 * sentences. pick_mode chooses the mode, and can_pick then tests one seat against it. pick_mode,
 * hint_key and own_move share acts_at_night, so they agree on who has a move at night.
 */
#include "game/table_rules.h"

#include "net/room_state.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

using gt::RoomState;

namespace table_rules {

namespace {

bool is(const QString& value, const char* text) {
    return value == QLatin1String(text);
}

// A role added here also needs its own branch in can_pick, which otherwise refuses every seat, and
// in hint_key, which otherwise shows it the do_check line.
bool acts_at_night(const QString& role) {
    return is(role, "mafia") || is(role, "doctor") || is(role, "detective");
}

} // namespace

PickMode pick_mode(const QJsonObject& room, const Viewer& viewer) {
    // This comes before the phase tests, so a dead host gets no Turn mode by day either.
    if (!RoomState::i_am_alive(room)) return PickMode::None;
    const QString phase = RoomState::phase(room, QString());
    if (is(phase, "night")) return acts_at_night(viewer.my_role) ? PickMode::Act : PickMode::None;
    if (is(phase, "vote")) return PickMode::Vote;
    if (is(phase, "day")) return RoomState::is_host(room, viewer.my_id) ? PickMode::Turn : PickMode::None;
    return PickMode::None;
}

bool can_pick(PickMode mode, const QJsonObject& entry, const Viewer& viewer) {
    if (!RoomState::alive_of(entry)) return false;
    // An empty my_id matches nobody. Without that test an entry whose id is also empty would pass
    // for the viewer's own seat.
    const bool own = !viewer.my_id.isEmpty() && RoomState::id_of(entry) == viewer.my_id;
    if (mode == PickMode::Vote) return !own;
    if (mode != PickMode::Act) return false;
    // The doctor is the one role that may pick the own seat; the entry is already known to be
    // alive here.
    if (is(viewer.my_role, "doctor")) return true;
    if (is(viewer.my_role, "detective")) return !own;
    // The own seat is never a mafia target, even when the own entry does not show the role.
    if (is(viewer.my_role, "mafia")) return !own && !is(RoomState::role_of(entry), "mafia");
    return false;
}

SeatRing seat_ring(const QJsonObject& room, const QJsonObject& entry) {
    const QString id = RoomState::id_of(entry);
    // An entry without an id would otherwise equal an empty my_target or my_vote and wear the Pick
    // ring before the viewer has chosen anyone.
    if (id.isEmpty()) return SeatRing::None;
    const QString phase = RoomState::phase(room, QString());
    if (is(phase, "night") && id == RoomState::my_target(room)) return SeatRing::Pick;
    if (is(phase, "vote") && id == RoomState::my_vote(room)) return SeatRing::Pick;
    if (is(phase, "night") && RoomState::mafia_targets(room).contains(id)) return SeatRing::Team;
    if (is(phase, "day") && id == RoomState::turn_speaker(room)) return SeatRing::Speaker;
    return SeatRing::None;
}

// A seat has room for one key, so the first match wins: a team target who is also offline shows
// team_target, and a viewer who abstained shows abstained.
QString seat_badge_key(const QJsonObject& room, const QJsonObject& entry, const Viewer& viewer) {
    const QString phase = RoomState::phase(room, QString());
    const QString id = RoomState::id_of(entry);
    if (is(phase, "night") && !id.isEmpty() && RoomState::mafia_targets(room).contains(id))
        return QStringLiteral("team_target");
    if (is(phase, "vote") && !id.isEmpty() && id == viewer.my_id &&
        RoomState::my_vote_state(room) == RoomState::VoteState::Abstained)
        return QStringLiteral("abstained");
    if (!RoomState::connected_of(entry)) return QStringLiteral("offline");
    return {};
}

QString hint_key(const QJsonObject& room, const QString& my_role) {
    const QString phase = RoomState::phase(room, QString());
    // The dead hint belongs to these three phases only; in any other phase a dead player goes on
    // to the tests below, like everyone else.
    const bool watching_phase = is(phase, "night") || is(phase, "day") || is(phase, "vote");
    if (watching_phase && !RoomState::i_am_alive(room)) return QStringLiteral("dead_hint");
    if (is(phase, "roles")) return QStringLiteral("roles_hint");
    if (is(phase, "night")) {
        if (!acts_at_night(my_role)) return QStringLiteral("night_sleep");
        // Tested before the role instructions, so that a recorded pick replaces the request to
        // make one.
        if (!RoomState::my_target(room).isEmpty()) return QStringLiteral("acted");
        if (is(my_role, "mafia")) return QStringLiteral("do_kill");
        if (is(my_role, "doctor")) return QStringLiteral("do_heal");
        // Only the detective is left: acts_at_night let three roles through and two have returned.
        return QStringLiteral("do_check");
    }
    if (is(phase, "day")) return QStringLiteral("day_hint");
    if (is(phase, "vote"))
        return RoomState::my_vote_state(room) == RoomState::VoteState::Abstained
                   ? QStringLiteral("voted_skip")
                   : QStringLiteral("vote_instruction");
    return {};
}

std::vector<NewsLine> news_lines(const QJsonObject& room) {
    std::vector<NewsLine> lines;
    const QString phase = RoomState::phase(room, QString());
    const qint64 round = RoomState::round(room);
    const QJsonValue night_value = room.value(QStringLiteral("lastNight"));
    // An absent or empty lastNight gives no line at all; without this test it could be announced
    // as a quiet night.
    if (night_value.isObject() && !night_value.toObject().isEmpty() &&
        (is(phase, "day") || is(phase, "vote"))) {
        const RoomState::LastNight night = RoomState::last_night(room);
        // The record must belong to the current round, so an older night's outcome is not
        // announced again.
        if (night.round == round) {
            if (!night.killed.isEmpty())
                lines.push_back({QStringLiteral("night_killed"), RoomState::name_of(room, night.killed), false,
                                 RoomState::gender_of(RoomState::entry_of(room, night.killed))});
            else if (night.saved)
                lines.push_back({QStringLiteral("night_saved"), {}, false, {}});
            else
                lines.push_back({QStringLiteral("night_quiet"), {}, false, {}});
        }
    }
    for (const RoomState::Check& check : RoomState::checks(room)) {
        // At night the detective's whole history is listed, in other phases only the current
        // round's. With checks from rounds 1, 2 and 3 in round 3, the day shows one line and the
        // night shows three.
        if (check.round != round && !is(phase, "night")) continue;
        lines.push_back({check.mafia ? QStringLiteral("check_mafia") : QStringLiteral("check_clean"),
                         RoomState::name_of(room, check.target), true,
                         RoomState::gender_of(RoomState::entry_of(room, check.target))});
    }
    return lines;
}

NewsLine own_move(const QJsonObject& room, const QString& my_role) {
    if (!RoomState::i_am_alive(room)) return {};
    const QString phase = RoomState::phase(room, QString());
    // A living player without a night role falls through to the vote test below and gets an empty
    // line.
    if (is(phase, "night") && acts_at_night(my_role)) {
        const QString target = RoomState::my_target(room);
        if (target.isEmpty()) return {};
        return {QStringLiteral("your_pick"), RoomState::name_of(room, target), false, {}};
    }
    if (!is(phase, "vote")) return {};
    switch (RoomState::my_vote_state(room)) {
    case RoomState::VoteState::Voted:
        return {QStringLiteral("you_voted_for"), RoomState::name_of(room, RoomState::my_vote(room)), false, {}};
    case RoomState::VoteState::Abstained:
        return {QStringLiteral("you_abstained"), {}, false, {}};
    case RoomState::VoteState::NotVoted:
        break;
    }
    return {};
}

qint64 xp_gained(const QJsonObject& before, const QJsonObject& after) {
    const qint64 level_before = before.value(QStringLiteral("level")).toInteger();
    const qint64 level_after = after.value(QStringLiteral("level")).toInteger();
    const qint64 in_before = before.value(QStringLiteral("xp_in")).toInteger();
    const qint64 in_after = after.value(QStringLiteral("xp_in")).toInteger();
    if (after.isEmpty() || level_after < level_before) return 0;
    if (level_after == level_before) return std::max<qint64>(0, in_after - in_before);
    const qint64 need_before = before.value(QStringLiteral("xp_need")).toInteger();
    // Across a level-up the gain is the rest of the old level plus what is already in the new one.
    // From 80 of 100 to 15 in the next level gives 20 + 15 = 35.
    return std::max<qint64>(0, need_before - in_before) + in_after;
}

QString timer_text(const QString& phase, qint64 deadline, qint64 left_ms) {
    if (deadline <= 0) return is(phase, "day") ? QStringLiteral("∞") : QStringLiteral("--:--");
    // Adding 999 before the division rounds up, so 1 ms left still reads 00:01 and 00:00 appears
    // only when the time is up. For example, 61001 ms becomes 62 seconds, shown as 01:02.
    const qint64 seconds = (std::max<qint64>(0, left_ms) + 999) / 1000;
    return QStringLiteral("%1:%2")
        .arg(std::min<qint64>(seconds / 60, 99), 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool timer_urgent(qint64 deadline, qint64 left_ms) {
    return deadline > 0 && left_ms <= 10000;
}

double share(double part, double whole) {
    // Written as a negated comparison so that a NaN whole is caught too, along with zero and
    // negative ones. The division is then never by zero.
    if (!(whole > 0) || !std::isfinite(part)) return 0.0;
    return std::clamp(part / whole, 0.0, 1.0);
}

int reaction_index(const QJsonObject& message) {
    const QJsonValue e = message.value(QStringLiteral("e"));
    // A message without e, or with a null one, reads as index 0; a value of another type than
    // number gives -1.
    if (e.isUndefined() || e.isNull()) return 0;
    if (!e.isDouble()) return -1;
    const double value = e.toDouble();
    // JSON numbers arrive as doubles, so 2.5 has to be refused here, or the cast would turn it
    // into 2.
    if (value != std::floor(value) || value < 0 || value > 6) return -1;
    return int(value);
}

int code_points(const QString& text) {
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A high and a low surrogate side by side count as one character; a lone surrogate counts
        // as one by itself.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

QString cut_to_code_points(const QString& text, int max) {
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        // Checked at the start of a character, so the cut falls between whole pairs. For a letter,
        // an emoji and a letter with max 2, i is 3 here and both halves of the emoji are kept.
        if (n == max) return text.left(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++n;
    }
    return text;
}

} // namespace table_rules
