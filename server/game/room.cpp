/*
 * Keeps one room: who sits, hosts and watches, the lobby's settings and countdowns, table talk,
 * and the bots that fill seats. Most methods only alter `state_` and mark it through `changed_` or
 * `changed_for_`; `publish` later sends the result once, however many changes came before it. Chat
 * and reactions skip that path and go straight to the outbox. Requests answer with an error code,
 * or an empty view when they succeed. Moments are absolute milliseconds, with 0 for "not set":
 * `next_event` finds the earliest and `tick` runs the room's due timers.
 */
#include "room.h"

#include "bot_identity.h"
#include "request/fields.h"
#include "rules.h"
#include "talk.h"
#include "view.h"

#include <gloamtide/protocol.h>
#include <gloamtide/text.h>

#include <algorithm>
#include <optional>

namespace gt::game {

namespace json = boost::json;
using gt::request::as_int;
using gt::text::utf8_length;

constexpr std::size_t CHAT_MAX_CHARS = 200;

Room::Room(RoomContext& context, std::string code, bool is_public, bool quick, std::string lang,
           std::uint64_t seed)
    : ctx_(context) {
    state_.code = std::move(code);
    state_.is_public = is_public;
    state_.quick = quick;
    state_.lang = std::move(lang);
    state_.seed = seed;
}

// Turns a game timer into an absolute moment. The reconnect grace does not come through here, so
// the timescale leaves it alone.
std::int64_t Room::after(std::int64_t ms, std::int64_t now) const {
    return now + scaled(ms, ctx_.options.timescale);
}

// Gives nullptr both for an unknown id and for someone seated but not dealt in, so callers need
// one check for the two cases.
Seat* Room::playing_seat(const PlayerId& id) {
    Seat* s = state_.find(id);
    return (s != nullptr && s->playing) ? s : nullptr;
}

// An empty answer means there is room. With a free seat that holds even during a game, where the
// newcomer waits. A full table takes a human only in the lobby and only if a bot can make way;
// during a game the bots keep their seats.
std::string_view Room::can_seat() const {
    if (state_.seated() < state_.max_players) return {};
    if (!state_.in_game()) {
        // A bot gives up its seat for a human.
        for (const auto& s : state_.seats)
            if (s.bot) return {};
        return gt::err::ROOM_FULL;
    }
    return gt::err::ROOM_IN_PROGRESS;
}

// Does not refuse anyone itself: `can_seat` gives that answer. In a full lobby the bot seated last
// makes way, and if there is none the player is added all the same.
void Room::seat(const PlayerId& player, Profile profile, Identity identity) {
    if (state_.seated() >= state_.max_players && !state_.in_game()) {
        const auto bot =
            std::find_if(state_.seats.rbegin(), state_.seats.rend(), [](const Seat& s) { return s.bot; });
        // A reverse iterator's `base()` points one past its element, so stepping on by one first
        // makes `base()` land on the bot itself.
        if (bot != state_.seats.rend()) state_.seats.erase(std::next(bot).base());
    }
    Seat s;
    s.id = player;
    s.profile = std::move(profile);
    s.identity = std::move(identity);
    s.waiting = state_.in_game();
    state_.seats.push_back(std::move(s));
    if (state_.host.empty()) state_.host = player;
    changed_ = true;
}

void Room::update_profile(const PlayerId& player, Profile profile) {
    if (Seat* s = state_.find(player)) {
        s->profile = std::move(profile);
        changed_ = true;
    }
}

void Room::set_identity(const PlayerId& player, const Identity& identity) {
    if (Seat* s = state_.find(player)) {
        s->identity = identity;
        changed_ = true;
    }
}

// Expects the old host's seat to be erased already, so `from_index` now holds whoever sat next.
// With A, B, C, D and host B leaving, index 1 is C, and the search runs C, D, A. The first pass
// passes over waiting players and the second accepts them. If no human is left the host stays
// empty, and `seat` gives the role to the next arrival.
void Room::hand_over_host(std::size_t from_index) {
    // The next seated human after the old host, preferring one who is in the game under way.
    state_.host.clear();
    const std::size_t n = state_.seats.size();
    for (int pass = 0; pass < 2 && state_.host.empty(); ++pass) {
        for (std::size_t k = 0; k < n; ++k) {
            const Seat& s = state_.seats[(from_index + k) % n];
            if (s.bot || (pass == 0 && s.waiting)) continue;
            state_.host = s.id;
            break;
        }
    }
}

// The order matters: the story and the departed list read the seat, so they come before the erase,
// while the new host and `after_departure` must see the table without the player. An unknown id
// changes nothing.
void Room::remove(const PlayerId& player, std::int64_t now) {
    const auto it =
        std::find_if(state_.seats.begin(), state_.seats.end(), [&](const Seat& s) { return s.id == player; });
    if (it == state_.seats.end()) return;
    const bool was_playing = it->playing && state_.in_game() && state_.phase != Phase::ended;
    if (was_playing) story_.departed(state_, *it);
    // Unlike `was_playing`, this does not test for the ended phase, and it leaves bots out. The
    // entry keeps account, role and whether the player was alive, which would otherwise go with
    // the seat.
    if (it->playing && state_.in_game() && !it->bot)
        state_.departed.push_back(Departed{it->id, it->identity.account, it->role, it->alive});
    // Taken before the erase, which makes `it` invalid.
    const auto index = static_cast<std::size_t>(it - state_.seats.begin());
    state_.seats.erase(it);
    if (state_.host == player) hand_over_host(index);
    changed_ = true;
    if (was_playing) after_departure(now);
}

// The host is not asked, since starting is their own decision, and bots are seated ready. An empty
// table also counts as ready, so callers check the number of players separately.
bool Room::everyone_ready() const {
    for (const auto& s : state_.seats)
        if (s.id != state_.host && !s.ready) return false;
    return true;
}

// The player must have a seat here, as `s` is used without a check. The value is set rather than
// toggled, so a repeated message does no harm.
std::string_view Room::ready(const PlayerId& player, const json::object& message) {
    Seat* s = state_.find(player);
    if (state_.in_game()) return gt::err::WRONG_PHASE;
    const auto* v = message.if_contains("value");
    if (v == nullptr || !v->is_bool()) return gt::err::BAD_VALUE;
    s->ready = v->as_bool();
    changed_ = true;
    return {};
}

std::string_view Room::settings(const PlayerId& player, const json::object& message) {
    if (player != state_.host) return gt::err::NOT_HOST;
    if (state_.in_game()) return gt::err::WRONG_PHASE;
    static constexpr std::string_view KEYS[] = {"pace", "openTalk", "mafia", "maxPlayers"};
    std::string_view key;
    int present = 0;
    for (auto k : KEYS)
        if (message.contains(k)) {
            key = k;
            ++present;
        }
    // Exactly one setting per message, so a refusal never leaves some settings applied and others
    // not. A message with both "pace" and "mafia" is refused whole; keys outside the list are not
    // counted.
    if (present != 1) return gt::err::BAD_VALUE;
    const json::value& v = message.at(key);
    if (key == "pace") {
        const auto pace = v.is_string() ? pace_from(v.get_string()) : std::nullopt;
        if (!pace) return gt::err::BAD_VALUE;
        state_.pace = *pace;
    } else if (key == "openTalk") {
        if (!v.is_bool()) return gt::err::BAD_VALUE;
        state_.open_talk = v.as_bool();
    } else if (key == "mafia") {
        const auto n = as_int(&v);
        if (!n || *n < 0 || *n > state_.mafia_max()) return gt::err::BAD_VALUE;
        state_.mafia = *n;
    } else {
        const auto n = as_int(&v);
        // The table cannot shrink below the seats already taken, bots included: with 9 seated, 8
        // is refused.
        if (!n || *n < std::max(MIN_PLAYERS, state_.seated()) || *n > MAX_SEATS) return gt::err::BAD_VALUE;
        state_.max_players = *n;
    }
    changed_ = true;
    return {};
}

// The first check that fails decides the code the player gets. Bots count towards MIN_PLAYERS like
// anyone else.
std::string_view Room::start(const PlayerId& player, std::int64_t now) {
    if (player != state_.host) return gt::err::NOT_HOST;
    if (state_.in_game()) return gt::err::WRONG_PHASE;
    if (state_.seated() < MIN_PLAYERS) return gt::err::NOT_ENOUGH_PLAYERS;
    if (!everyone_ready()) return gt::err::NOT_EVERYONE_READY;
    start_game(now);
    return {};
}

std::string_view Room::may_change_bots(const PlayerId& player) const {
    if (player != state_.host) return gt::err::NOT_HOST;
    if (state_.in_game()) return gt::err::WRONG_PHASE;
    // Public rooms are for meeting people; quick play brings its own practice players.
    if (state_.is_public) return gt::err::NOT_ALLOWED;
    return {};
}

std::string_view Room::add_bot(const PlayerId& player) {
    if (const auto why = may_change_bots(player); !why.empty()) return why;
    if (state_.seated() >= state_.max_players) return gt::err::ROOM_FULL;
    seat_bot();
    return {};
}

std::string_view Room::remove_bot(const PlayerId& player, const json::object& message) {
    if (const auto why = may_change_bots(player); !why.empty()) return why;
    const auto* id = message.if_contains("id");
    if (id == nullptr || !id->is_string()) return gt::err::BAD_VALUE;
    const auto it = std::find_if(state_.seats.begin(), state_.seats.end(),
                                 [&](const Seat& s) { return s.id == id->get_string(); });
    if (it == state_.seats.end()) return gt::err::BAD_TARGET;
    // Keeps the host from using this request to put a human out of the room.
    if (!it->bot) return gt::err::NOT_A_BOT;
    state_.seats.erase(it);
    changed_ = true;
    return {};
}

std::string_view Room::mute(const PlayerId& player, const json::object& message) {
    const auto* v = message.if_contains("on");
    if (v == nullptr || !v->is_bool()) return gt::err::BAD_VALUE;
    Seat& seat = *state_.find(player);
    seat.muted = v->as_bool();
    // At night only the seats that share this one's night are owed the update. Setting `changed_`
    // would send the room to every connected human and to the watchers as well.
    if (state_.in_game() && state_.phase == Phase::night && seat.playing)
        changed_for_night_of(seat);
    else
        changed_ = true;
    return {};
}

std::string_view Room::chat(const PlayerId& player, const json::object& message, std::int64_t now) {
    const auto* v = message.if_contains("text");
    if (v == nullptr || !v->is_string()) return gt::err::BAD_VALUE;
    const std::string text = gt::text::clean_line(v->get_string());
    const auto length = utf8_length(text);
    // Measured after cleaning and in characters rather than bytes, so text that cleaning leaves
    // empty is refused too.
    if (length == 0 || length > CHAT_MAX_CHARS) return gt::err::BAD_VALUE;
    const Seat& from = *state_.find(player);
    if (!may_talk(state_, from)) return gt::err::CANT_TALK_NOW;
    tell_audience(from, chat_message(from, text, team_channel(state_, from)));
    heard_line(from, text, now);
    return {};
}

namespace {
// The reaction a `react` names, if it names one of the seven.
std::optional<int> reaction_of(const json::object& message) {
    const auto e = as_int(message.if_contains("e"));
    if (!e || *e < 0 || *e > 6) return std::nullopt;
    return static_cast<int>(*e);
}
} // namespace

std::string_view Room::react(const PlayerId& player, const json::object& message) {
    const auto e = reaction_of(message);
    if (!e) return gt::err::BAD_VALUE;
    const Seat& from = *state_.find(player);
    if (!may_talk(state_, from)) return gt::err::CANT_TALK_NOW;
    tell_audience(from, react_message(from.id, *e));
    return {};
}

// Bots are left out because the outbox must never be given one. Watchers are not part of
// `audience`, so they are added here, and only when this speaker may be heard by them.
void Room::tell_audience(const Seat& from, const std::string& line) {
    std::vector<PlayerId> to;
    for (const Seat* seat : audience(state_, from))
        if (!seat->bot) to.push_back(seat->id);
    if (heard_by_watchers(state_, from))
        for (const auto& w : state_.watchers)
            to.push_back(w.id);
    ctx_.out.send_all(to, line);
}

bool Room::watched_by(const PlayerId& player) const {
    return std::any_of(state_.watchers.begin(), state_.watchers.end(),
                       [&](const Watcher& w) { return w.id == player; });
}

std::string_view Room::watch(const PlayerId& player, std::string name, std::string account) {
    if (!state_.in_game()) return gt::err::WRONG_PHASE;
    // Comes before the limit, so someone already watching a room with no places left gets success,
    // not ROOM_FULL.
    if (watched_by(player)) return {};
    if (state_.watchers.size() >= MAX_WATCHERS) return gt::err::ROOM_FULL;
    state_.watchers.push_back(Watcher{player, std::move(name), std::move(account)});
    // A watcher never talks; what they hear comes with the speakers' routes.
    ctx_.out.set_voice_route(player, {});
    changed_ = true;
    return {};
}

// True only if the player was watching, so the caller can tell whether anything happened.
bool Room::unwatch(const PlayerId& player) {
    const auto it = std::find_if(state_.watchers.begin(), state_.watchers.end(),
                                 [&](const Watcher& w) { return w.id == player; });
    if (it == state_.watchers.end()) return false;
    state_.watchers.erase(it);
    changed_ = true;
    return true;
}

// A watcher has no seat for `may_talk` or `audience` to judge, so the rule and the list of
// receivers are spelled out here: every human seat and every watcher, the sender included.
std::string_view Room::watcher_react(const PlayerId& player, const json::object& message) {
    if (!watched_by(player)) return gt::err::NOT_IN_ROOM;
    const auto e = reaction_of(message);
    if (!e) return gt::err::BAD_VALUE;
    // Heard as the open table is: never at night.
    if (state_.phase == Phase::night) return gt::err::CANT_TALK_NOW;
    std::vector<PlayerId> to;
    for (const auto& s : state_.seats)
        if (!s.bot) to.push_back(s.id);
    for (const auto& w : state_.watchers)
        to.push_back(w.id);
    ctx_.out.send_all(to, react_message(player, *e));
    return {};
}

void Room::disconnected(const PlayerId& player, std::int64_t now) {
    // Only the first drop sets the time; a second call for a seat already disconnected does not
    // lengthen the grace.
    if (Seat* s = state_.find(player); s != nullptr && s->connected) {
        s->connected = false;
        s->gone_at = now + RECONNECT_GRACE_MS;
        changed_ = true;
    }
}

void Room::reconnected(const PlayerId& player) {
    if (Seat* s = state_.find(player)) {
        s->connected = true;
        s->gone_at = 0;
        changed_ = true;
    }
}

// Only lists the seats whose grace has run out. Erasing them here would upset the loop over
// `seats`; `remove` does that, with the host and the game taken care of.
std::vector<PlayerId> Room::expired(std::int64_t now) const {
    std::vector<PlayerId> out;
    for (const auto& s : state_.seats)
        if (!s.connected && s.gone_at > 0 && s.gone_at <= now) out.push_back(s.id);
    return out;
}

// Brings the two lobby timers into line with the seats as they are now. `publish` calls it first
// each time, so the methods that change seats or readiness need not touch the timers.
void Room::settle_lobby(std::int64_t now) {
    if (state_.in_game()) {
        state_.auto_start_at = 0;
        state_.bot_fill_at = 0;
        return;
    }
    const bool full = state_.seated() >= state_.max_players;
    if (state_.is_public && full && state_.seated() >= MIN_PLAYERS && everyone_ready()) {
        // A countdown already running is left alone; otherwise each publish would push the start
        // further away. Once a condition fails it is cleared, and the next one runs its full
        // length.
        if (state_.auto_start_at == 0) {
            state_.auto_start_at = after(Timings::auto_start_ms(), now);
            changed_ = true;
        }
    } else if (state_.auto_start_at != 0) {
        state_.auto_start_at = 0;
        changed_ = true;
    }
    // In quick play bots only make up the numbers: once enough humans are here, they go. Elsewhere
    // they sit by the host's choice.
    if (state_.quick && state_.humans() >= std::min(BOT_TARGET, state_.max_players) && state_.bots() > 0) {
        std::erase_if(state_.seats, [](const Seat& s) { return s.bot; });
        changed_ = true;
    }
    // A room with fewer seats than BOT_TARGET is measured by its own size, or it would count as
    // short of players even when full.
    const bool short_of_players = state_.seated() < std::min(BOT_TARGET, state_.max_players);
    if (ctx_.options.bots && state_.quick && short_of_players && state_.humans() > 0) {
        if (state_.bot_fill_at == 0) state_.bot_fill_at = after(Timings::bot_fill_ms(), now);
    } else {
        state_.bot_fill_at = 0;
    }
}

void Room::seat_bot() {
    TableSeen table;
    table.lang = state_.lang;
    for (const auto& s : state_.seats) {
        table.names.push_back(s.profile.name);
        table.portraits.push_back(s.profile.avatar);
        if (!s.bot) table.human_levels.push_back(s.identity.level);
    }
    // `bots_made` only goes up, even when bots leave, so each bot of this room is made from the
    // same seed with a different number.
    BotPerson person = make_bot_person(state_.seed, ++state_.bots_made, table);
    Seat bot;
    // The engine's ids come round again after ten million; one still seated here is skipped.
    do {
        bot.id = ctx_.next_bot_id();
    } while (state_.find(bot.id) != nullptr);
    bot.bot = true;
    // A bot sends no `ready`, so without this `everyone_ready` would never hold with one at the
    // table.
    bot.ready = true;
    bot.profile = Profile{std::move(person.name), state_.lang, std::move(person.gender),
                          std::move(person.country), person.avatar};
    bot.identity.level = person.level;
    state_.seats.push_back(std::move(bot));
    changed_ = true;
}

void Room::fill_bots() {
    while (state_.seated() < std::min(BOT_TARGET, state_.max_players))
        seat_bot();
    changed_ = true;
}

// The earliest moment at which the room needs attention, or 0 when nothing is pending. Unset times
// are skipped: a deadline of 5000, a bot move at 3000 and the rest 0 give 3000. The lobby timers
// count only outside a game, as in `tick`.
std::int64_t Room::next_event() const {
    std::int64_t next = 0;
    const auto consider = [&](std::int64_t t) {
        if (t > 0 && (next == 0 || t < next)) next = t;
    };
    consider(state_.deadline);
    if (!state_.in_game()) {
        consider(state_.auto_start_at);
        consider(state_.bot_fill_at);
    }
    for (const auto& s : state_.seats) {
        consider(s.gone_at);
        consider(s.bot_move_at);
    }
    return next;
}

// Bots are filled in before the automatic start is looked at, so they count if both fall due
// together. Each lobby timer is cleared before its action and so fires once.
void Room::tick(std::int64_t now) {
    if (!state_.in_game()) {
        if (state_.bot_fill_at > 0 && state_.bot_fill_at <= now) {
            state_.bot_fill_at = 0;
            fill_bots();
        }
        if (state_.auto_start_at > 0 && state_.auto_start_at <= now) {
            state_.auto_start_at = 0;
            changed_ = true;
            // Checked again because seats and readiness may have changed since the countdown was
            // set.
            if (state_.seated() >= MIN_PLAYERS && everyone_ready()) start_game(now);
        }
    }
    if (state_.deadline > 0 && state_.deadline <= now) on_deadline(now);
    for (std::size_t i = 0; i < state_.seats.size(); ++i) {
        Seat& s = state_.seats[i];
        if (s.bot && s.bot_move_at > 0 && s.bot_move_at <= now) {
            // Cleared before the move, so that a new time set during `bot_move` is not wiped out.
            s.bot_move_at = 0;
            bot_move(s, now);
        }
    }
}

// May add the same id more than once; `publish` only asks whether an id is in the list, so each
// seat still gets one message.
void Room::changed_for_night_of(const Seat& seat) {
    for (const auto& s : state_.seats)
        if (shares_night(s, seat)) changed_for_.push_back(s.id);
}

// Sends what has changed since the last call and does nothing if nothing has. `settle_lobby` goes
// first because it may itself change the room, and that belongs in the same update.
void Room::publish(std::int64_t now) {
    settle_lobby(now);
    if (!changed_ && changed_for_.empty()) return;
    const bool everyone = changed_;
    std::vector<PlayerId> owed = std::move(changed_for_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    changed_for_.clear();
    changed_ = false;
    RoomRecords records(state_, now);
    std::vector<PlayerId> lobby[2]; // by `waiting`: each group's records are one text
    for (auto& s : state_.seats) {
        if (s.bot) continue;
        const bool due = everyone || std::find(owed.begin(), owed.end(), s.id) != owed.end();
        if (s.connected && due) {
            if (records.sees_lobby(s))
                lobby[s.waiting ? 1 : 0].push_back(s.id);
            else
                ctx_.out.send(s.id, records.game_text(s));
        }
        // Worked out for every human seat, also those owed no text or disconnected, since one
        // player's change can alter who hears another.
        auto listeners = voice_listeners(state_, s);
        // `route_given` tells "never told" from "told that nobody listens": a new seat with no
        // listeners still gets its empty route once. After that, only a changed list is sent.
        if (!s.route_given || listeners != s.route) {
            s.route = listeners;
            s.route_given = true;
            ctx_.out.set_voice_route(s.id, std::move(listeners));
        }
    }
    for (const bool waiting : {false, true})
        if (!lobby[waiting].empty()) ctx_.out.send_all(lobby[waiting], records.lobby_text(waiting));
    // What only some seats are owed is their night's: watchers see nothing of it.
    if (everyone && !state_.watchers.empty()) {
        std::vector<PlayerId> watchers;
        for (const auto& w : state_.watchers)
            watchers.push_back(w.id);
        ctx_.out.send_all(watchers, records.watcher_text());
    }
}

} // namespace gt::game
