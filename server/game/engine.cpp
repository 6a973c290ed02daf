/*
 * Takes players' messages, finds the room each one concerns and lets that room act on it, while
 * keeping track of who sits or watches where. `Engine` is a thin front; the work and the shared
 * maps are in `Impl`. A request changes a room and then passes through `settle`, which publishes
 * the room and renews its listing and its wake-up. Time moves through `advance`, which runs the
 * rooms whose wake-up is due. Rooms are owned by one map and the others hold plain pointers or
 * codes, so an entry must be cleared before its room is destroyed.
 */
#include "engine.h"

#include "bot_identity.h"
#include "request/profile.h"
#include "room.h"
#include "room_code.h"
#include "rules.h"
#include "view.h"

#include <gloamtide/protocol.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <unordered_map>

namespace gt::game {

namespace json = boost::json;

namespace {

// `handle` passes whatever is listed here, and has no branch of its own there, to
// `on_room_request`. A type added here without a branch in either place would be accepted and do
// nothing. Watching is not in the list because it comes in through `Engine::watch`.
constexpr std::array<std::string_view, 18> HANDLED = {
    gt::msg::QUICK,    gt::msg::CREATE, gt::msg::JOIN, gt::msg::LEAVE,   gt::msg::LIST,       gt::msg::READY,
    gt::msg::SETTINGS, gt::msg::START,  gt::msg::ACT,  gt::msg::VOTE,    gt::msg::TURN,       gt::msg::SKIP,
    gt::msg::CHAT,     gt::msg::REACT,  gt::msg::MUTE, gt::msg::ADD_BOT, gt::msg::REMOVE_BOT, gt::msg::UNWATCH,
};

constexpr std::size_t LIST_LIMIT = 50;

// Writes the number's digits from the right over the zeros, leaving the prefix in front: 42
// becomes the prefix followed by 0000042. There is room for seven digits, and of a longer number
// only the last seven are kept.
PlayerId bot_id(std::uint64_t n) {
    std::string id = "00000000";
    id[0] = BOT_ID_PREFIX;
    for (std::size_t i = id.size() - 1; i > 0 && n > 0; --i) {
        id[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return id;
}

// A seat shows a name, so a player who sends none sits as "Player".
Profile seat_profile(const json::object& message) {
    gt::request::Profile sent = gt::request::profile_from(message);
    if (sent.name.empty()) sent.name = "Player";
    return {std::move(sent.name), std::move(sent.lang), std::move(sent.gender), std::move(sent.country),
            sent.avatar};
}

} // namespace

void Outbox::send_all(const std::vector<PlayerId>& to, const std::string& json_text) {
    for (const auto& player : to)
        send(player, json_text);
}

void Outbox::refuse(const PlayerId& to, std::string_view code) {
    send(to, error_message(code));
}

// Where a room is listed: by language among the public lobbies with a free seat (quick play), and
// among all public rooms with a free seat (the room list). Keys sort the fullest first.
struct Listing {
    bool quick = false;
    bool open = false;
    std::string lang;
    std::pair<int, std::string> key;
};

struct Engine::Impl {
    // The bot id callback captures `this`, so an `Impl` must stay at one address for life;
    // `Engine` holds it through a pointer. Members are initialised in the order they are declared,
    // so `rng` has to stay declared before `context`, which is built with it.
    Impl(Outbox& o, const Clock& c, EngineOptions opts, SecureRandom secure, RoomDirectory* dir)
        : out(o)
        , clock(c)
        , rng(opts.seed)
        , context{o, rng, opts, [this] { return next_bot_id(); }, std::move(secure)}
        , directory(dir) {}

    Outbox& out;
    const Clock& clock;
    std::mt19937_64 rng;
    RoomContext context;
    // May be null. The engine then checks new codes against its own rooms alone and builds the
    // room list from `open_index`.
    RoomDirectory* directory;
    std::uint64_t bots_made = 0;
    std::uint64_t rooms_made = 0;
    std::unordered_map<std::string, RoomEntry> entries; // as the directory last heard them

    // Engines that share a count of `engines` and have different numbers below it never produce
    // the same number here. With three engines, engine 1 counts 2, 5, 8 and so on. The `max`
    // covers a count of 0, which would otherwise give every bot the same id.
    PlayerId next_bot_id() {
        const auto& o = context.options;
        return bot_id(bots_made++ * std::max<std::uint32_t>(o.engines, 1) + o.engine + 1);
    }

    // The owner of every room. Each room has its own allocation, so the pointers in `seat_of` and
    // `watching` stay valid while this map grows, and end only when `destroy` erases the room.
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
    // Holds people only: `sit` is the one place that fills it, and bots do not pass through there.
    std::unordered_map<PlayerId, Room*> seat_of;
    std::unordered_map<PlayerId, Room*> watching;
    // Kept apart from the seats, since an identity can arrive before its player sits down; `sit`
    // and `on_watch` read it from here.
    std::unordered_map<PlayerId, Identity> identities;

    std::map<std::string, std::set<std::pair<int, std::string>>> quick_index; // by language
    std::set<std::pair<int, std::string>> open_index;
    std::unordered_map<std::string, Listing> listings;

    std::set<std::string> games; // rooms with a game under way
    // Ordered by time, so `advance` looks only at the front. `wake_at` holds the same times by
    // room code, which is how `unschedule` finds the exact pair to erase; the two must change
    // together.
    std::set<std::pair<std::int64_t, std::string>> wakeups;
    std::unordered_map<std::string, std::int64_t> wake_at;

    std::int64_t now() const { return clock.now_ms(); }

    void refuse(const PlayerId& player, std::string_view code) { out.refuse(player, code); }

    Identity identity_of(const PlayerId& player) const {
        const auto it = identities.find(player);
        return it == identities.end() ? Identity{} : it->second;
    }

    Room* room_by_code(const std::string& code) {
        const auto it = rooms.find(code);
        return it == rooms.end() ? nullptr : it->second.get();
    }

    Room* room_of(const PlayerId& player) const {
        const auto it = seat_of.find(player);
        return it == seat_of.end() ? nullptr : it->second;
    }

    Room* watched_by(const PlayerId& player) const {
        const auto it = watching.find(player);
        return it == watching.end() ? nullptr : it->second;
    }

    // Ends the player's watching; `told` sends them `left`, as leaving a room does.
    void stop_watching(const PlayerId& player, bool told, std::int64_t now) {
        Room* room = watched_by(player);
        // Callers such as `disconnected` do not check first, so a player who watches nothing
        // passes through with no message and no change.
        if (room == nullptr) return;
        watching.erase(player);
        room->unwatch(player);
        if (told) out.send(player, left_message(false));
        settle(*room, now);
    }

    void on_watch(const PlayerId& player, std::string_view typed, std::string name, bool friend_there,
                  std::int64_t now) {
        const std::string code = normalise_room_code(typed);
        Room* room = code.empty() ? nullptr : room_by_code(code);
        if (room == nullptr) return refuse(player, gt::err::ROOM_NOT_FOUND);
        // A private room can be watched only when the caller says a friend is there.
        if (!room->state().is_public && !friend_there) return refuse(player, gt::err::NOT_ALLOWED);
        if (Room* seated = room_of(player)) {
            const Seat* seat = seated->state().find(player);
            // Watching is no way out of a game under way.
            if (seated->state().in_game() && seat != nullptr && seat->playing && seat->alive)
                return refuse(player, gt::err::NOT_ALLOWED);
        }
        if (!room->state().in_game()) return refuse(player, gt::err::WRONG_PHASE);
        if (watched_by(player) == room) return;
        // Someone the room already counts as a watcher takes no new place, so the limit does not
        // stop them.
        if (!room->watched_by(player) && room->state().watchers.size() >= Room::MAX_WATCHERS)
            return refuse(player, gt::err::ROOM_FULL);
        leave(player, false, now);
        stop_watching(player, false, now);
        if (const auto why = room->watch(player, std::move(name), identity_of(player).account); !why.empty())
            return refuse(player, why);
        watching[player] = room;
        out.send(player, json::serialize(json::object{{"t", gt::msg::WATCH}, {"code", room->code()}}));
        settle(*room, now);
    }

    // --- indexes and wake-ups -------------------------------------------------------------------

    void unlist(const std::string& code) {
        // Works from the stored listing, not from the room's present state: the seat counts or the
        // language may have changed since, and a key built from the new values would miss the old
        // entry. The listing is erased last because its language and key are needed until then.
        // Dropping empty language sets keeps `quick_index` to languages that have a lobby.
        const auto it = listings.find(code);
        if (it == listings.end()) return;
        if (it->second.quick) {
            auto& set = quick_index[it->second.lang];
            set.erase(it->second.key);
            if (set.empty()) quick_index.erase(it->second.lang);
        }
        if (it->second.open) open_index.erase(it->second.key);
        listings.erase(it);
    }

    void relist(Room& room) {
        unlist(room.code());
        const auto& s = room.state();
        Listing l;
        const bool free_seat = s.seated() < s.max_players;
        // In the lobby a bot gives its seat up, so quick play counts only the humans.
        l.open = s.is_public && free_seat;
        // With 7 seats, 3 humans and 4 bots, a public lobby is not open, as no seat is free, yet
        // it still takes quick players.
        l.quick = s.is_public && !s.in_game() && s.humans() < s.max_players;
        l.lang = s.lang;
        // A human weighs more than any number of bots, because the seats taken cannot reach
        // `MAX_SEATS + 1`. If `MAX_SEATS` were 9, three humans alone would give -33 and two humans
        // with five bots -27, so the three come first. The minus sign puts the fullest room at the
        // front of an ascending set, and the code keeps equal counts apart.
        l.key = {-(s.humans() * (MAX_SEATS + 1) + s.seated()), s.code};
        if (l.quick) quick_index[l.lang].insert(l.key);
        if (l.open) open_index.insert(l.key);
        // This and the two inserts above must run before the last line, which moves `l` away.
        if (directory != nullptr) enter(room, l);
        if (l.quick || l.open) listings.emplace(s.code, std::move(l));
    }

    // Tells the directory what changed of the room's public face, and nothing when nothing did.
    void enter(const Room& room, const Listing& l) {
        const auto& s = room.state();
        RoomEntry entry{room_info(room), std::string(room.can_seat()),
                        !s.in_game(),    l.quick,
                        l.open,          l.lang,
                        l.key,           l.open ? room_summary(s) : json::object()};
        // `added` matters for a new room: its fresh entry is reported without being compared, so
        // the directory hears of the room at least once.
        auto [it, added] = entries.try_emplace(s.code);
        if (!added && it->second == entry) return;
        it->second = std::move(entry);
        directory->update(it->second);
    }

    // Accounts are listed for people who have one; bots and players without an account are left
    // out.
    static RoomInfo room_info(const Room& room) {
        RoomInfo info{room.code(), room.state().host, room.state().is_public, {}, room.state().in_game()};
        for (const auto& seat : room.state().seats)
            if (!seat.bot && !seat.identity.account.empty()) info.accounts.push_back(seat.identity.account);
        return info;
    }

    void unschedule(const std::string& code) {
        const auto it = wake_at.find(code);
        if (it == wake_at.end()) return;
        wakeups.erase({it->second, code});
        wake_at.erase(it);
    }

    void reschedule(Room& room, std::int64_t now) {
        unschedule(room.code());
        // Zero means the room has nothing to wait for, and it then stays without a wake-up until
        // its next change.
        std::int64_t at = room.next_event();
        if (at == 0) return;
        // At 5000, an event due at 4990 is filed for 5001. Filed at 4990, it would keep the loop
        // in `advance` taking up the same room, since that loop reads the clock once.
        if (at <= now) at = now + 1; // whatever is still due runs on the next advance
        wakeups.insert({at, room.code()});
        wake_at[room.code()] = at;
    }

    // After every change to a room: tell its players, keep the indexes and the wake-up right.
    void settle(Room& room, std::int64_t now) {
        room.publish(now);
        // These are watchers the room itself has let go. Unless they are erased here, `watched_by`
        // would still find them and `handle` would go on treating them as watchers of this room.
        for (const auto& watcher : room.take_released()) {
            watching.erase(watcher);
            out.send(watcher, left_message(false));
        }
        relist(room);
        reschedule(room, now);
        if (room.state().in_game())
            games.insert(room.code());
        else
            games.erase(room.code());
    }

    // --- seating ----------------------------------------------------------------------------------

    Room& make_room(bool is_public, bool quick, const std::string& lang) {
        // The directory's claim is last: a code it grants is this room's.
        auto taken = [this](const std::string& c) {
            return rooms.count(c) > 0 || (directory != nullptr && !directory->claim(c));
        };
        // A reserved code must pass the same test as a drawn one; if there is none, or it is
        // taken, the code is drawn at random instead.
        std::string code;
        if (directory != nullptr)
            if (auto reserved = directory->reserved_code(); reserved && !taken(*reserved)) code = *reserved;
        if (code.empty()) code = make_room_code(context.secret_rng(), taken);
        auto room = std::make_unique<Room>(context, code, is_public, quick, lang,
                                           room_seed(context.options.seed, ++rooms_made));
        // The new room has no seats, listing or wake-up yet. The caller must seat someone and then
        // call `settle`: rooms are destroyed when their last human leaves, so one that nobody ever
        // entered would stay.
        Room& ref = *room;
        rooms.emplace(code, std::move(room));
        return ref;
    }

    // Called from `leave` once no human is left, after the player's `seat_of` entry is gone. The
    // code is copied first because it is still needed after `rooms.erase` has ended the room. Any
    // reference to the room is invalid from then on.
    void destroy(Room& room) {
        const std::string code = room.code();
        for (const auto& w : room.state().watchers) {
            watching.erase(w.id);
            out.send(w.id, left_message(false));
        }
        unlist(code);
        unschedule(code);
        games.erase(code);
        rooms.erase(code);
        if (directory != nullptr) {
            entries.erase(code);
            directory->forget(code);
        }
    }

    // The player must hold no other seat, which is why callers run `leave` first: the assignment
    // would overwrite the old pointer while the old room still kept the seat. Publishing is left
    // to the caller's `settle`.
    void sit(Room& room, const PlayerId& player, Profile profile) {
        room.seat(player, std::move(profile), identity_of(player));
        seat_of[player] = &room;
        out.seat_changed(player, room.code());
    }

    void leave(const PlayerId& player, bool lost, std::int64_t now) {
        Room* room = room_of(player);
        if (room == nullptr) return;
        const Seat* seat = room->state().find(player);
        // Read before `remove`, after which the seat pointer can no longer be relied on. A player
        // whose connection is down gets no `left` message.
        const bool reachable = seat != nullptr && seat->connected;
        seat_of.erase(player);
        room->remove(player, now);
        if (reachable) out.send(player, left_message(lost));
        out.set_voice_route(player, {});
        out.seat_changed(player, {});
        // Bots alone do not keep a room going. A caller that still needs the room after `leave`
        // has to know whether this player was its last human.
        if (room->state().humans() == 0)
            destroy(*room);
        else
            settle(*room, now);
    }

    Room* quick_room(const std::string& lang) {
        const auto same = quick_index.find(lang);
        if (same != quick_index.end() && !same->second.empty())
            return room_by_code(same->second.begin()->second);
        // No lobby speaks the player's language, so the fullest one of any language is taken. Each
        // set's first key is its fullest room, so comparing the first keys is enough: between -22
        // and -11, the room with -22 wins.
        const std::pair<int, std::string>* best = nullptr;
        for (const auto& [l, set] : quick_index)
            if (!set.empty() && (best == nullptr || *set.begin() < *best)) best = &*set.begin();
        return best == nullptr ? nullptr : room_by_code(best->second);
    }

    void on_quick(const PlayerId& player, const json::object& m, std::int64_t now) {
        auto profile = seat_profile(m);
        if (Room* current = room_of(player);
            current != nullptr && !current->state().in_game() && current->state().is_public) {
            // Already waiting in a public lobby: that is where quick play would seat them anyway.
            current->update_profile(player, std::move(profile));
            current->mark_changed();
            settle(*current, now);
            return;
        }
        leave(player, false, now);
        // The index holds only public lobbies with fewer humans than seats, so no `can_seat` check
        // is made here as there is in `on_join`.
        Room* room = quick_room(profile.lang);
        if (room == nullptr) room = &make_room(true, true, profile.lang);
        sit(*room, player, std::move(profile));
        settle(*room, now);
    }

    void on_create(const PlayerId& player, const json::object& m, std::int64_t now) {
        const auto* p = m.if_contains("isPublic");
        // A missing `isPublic`, or one that is not a boolean, makes the room private.
        const bool is_public = p != nullptr && p->is_bool() && p->as_bool();
        auto profile = seat_profile(m);
        leave(player, false, now);
        Room& room = make_room(is_public, false, profile.lang);
        sit(room, player, std::move(profile));
        settle(room, now);
    }

    void on_join(const PlayerId& player, const json::object& m, std::int64_t now) {
        const auto* c = m.if_contains("code");
        const std::string code =
            (c != nullptr && c->is_string()) ? normalise_room_code(c->get_string()) : std::string();
        Room* room = code.empty() ? nullptr : room_by_code(code);
        if (room == nullptr) return refuse(player, gt::err::ROOM_NOT_FOUND);
        auto profile = seat_profile(m);
        // Joining the room one already sits in keeps the seat and only renews the profile. Going
        // on to `leave` would give the seat up, and would destroy the room if nobody else were in
        // it.
        if (room_of(player) == room) {
            room->update_profile(player, std::move(profile));
            room->mark_changed();
            settle(*room, now);
            return;
        }
        // Asked before `leave`, so a player who is refused keeps the seat they have. The player's
        // own room was dealt with above, so leaving cannot destroy the room they are about to
        // enter.
        if (const auto why = room->can_seat(); !why.empty()) return refuse(player, why);
        leave(player, false, now);
        sit(*room, player, std::move(profile));
        settle(*room, now);
    }

    json::array listed() {
        if (directory != nullptr) return directory->listed(LIST_LIMIT);
        json::array list;
        // The set runs from the fullest room to the emptiest, so when there are more than the
        // limit, the emptiest are cut.
        for (const auto& [key, code] : open_index) {
            if (list.size() >= LIST_LIMIT) break;
            if (const Room* r = room_by_code(code)) list.push_back(room_summary(r->state()));
        }
        return list;
    }

    void on_list(const PlayerId& player) {
        json::array list = listed();
        out.send(player, json::serialize(json::object{{"t", "rooms"}, {"rooms", std::move(list)}}));
    }

    void on_room_request(const PlayerId& player, std::string_view type, const json::object& m,
                         std::int64_t now) {
        Room* room = room_of(player);
        if (room == nullptr) return refuse(player, gt::err::NOT_IN_ROOM);
        // Each room method answers with a refusal code, or with nothing when the request was
        // carried out. The room is settled in both cases.
        std::string_view why;
        if (type == gt::msg::READY)
            why = room->ready(player, m);
        else if (type == gt::msg::SETTINGS)
            why = room->settings(player, m);
        else if (type == gt::msg::START)
            why = room->start(player, now);
        else if (type == gt::msg::ADD_BOT)
            why = room->add_bot(player);
        else if (type == gt::msg::REMOVE_BOT)
            why = room->remove_bot(player, m);
        else if (type == gt::msg::ACT)
            why = room->act(player, m, now);
        else if (type == gt::msg::VOTE)
            why = room->vote(player, m, now);
        else if (type == gt::msg::TURN)
            why = room->turn(player, m, now);
        else if (type == gt::msg::SKIP)
            why = room->skip(player, now);
        else if (type == gt::msg::CHAT)
            why = room->chat(player, m, now);
        else if (type == gt::msg::REACT)
            why = room->react(player, m);
        else if (type == gt::msg::MUTE)
            why = room->mute(player, m);
        if (!why.empty()) refuse(player, why);
        settle(*room, now);
    }

    void run_due(Room& room, std::int64_t now) {
        for (const auto& player : room.expired(now)) {
            // Must be read before `leave`, which destroys the room along with its last human;
            // touching `room` after that would be invalid. If both of two humans have expired, the
            // first pass sees 2 and goes on, the second sees 1 and returns.
            const bool last_human = room.state().humans() == 1;
            leave(player, true, now);
            identities.erase(player);
            if (last_human) return; // the room is gone
        }
        room.tick(now);
        // `advance` has already taken this room's wake-up away, and settling files the next one.
        // Without it the room would sleep until a player did something.
        settle(room, now);
    }
};

Engine::Engine(Outbox& out, const Clock& clock, EngineOptions options, SecureRandom secure_random,
               RoomDirectory* directory)
    : impl_(std::make_unique<Impl>(out, clock, options, std::move(secure_random), directory)) {}

Engine::~Engine() = default;

bool Engine::handles(std::string_view type) {
    for (auto t : HANDLED)
        if (t == type) return true;
    return false;
}

void Engine::set_identity(const PlayerId& player, Identity identity) {
    // A seated player's room learns the new identity at once; for anyone else it waits in
    // `identities` until they sit or watch. The room is served first because the last line moves
    // the identity away.
    if (Room* room = impl_->room_of(player)) {
        room->set_identity(player, identity);
        impl_->settle(*room, impl_->now());
    }
    impl_->identities[player] = std::move(identity);
}

void Engine::handle(const PlayerId& player, const boost::json::object& message) {
    // A message without a text type is dropped without an answer.
    const auto* t = message.if_contains("t");
    if (t == nullptr || !t->is_string()) return;
    const std::string_view type = t->get_string();
    // Such ids belong to bots; a real connection never has one.
    if (!player.empty() && player.front() == BOT_ID_PREFIX) return;
    const auto now = impl_->now();
    // A watcher's messages are sorted out first. Reacting goes to the watched room, and asking for
    // the list falls through to the common branches without ending the watching. Types not named
    // here are refused.
    if (Room* watched = impl_->watched_by(player)) {
        if (type == gt::msg::REACT) {
            if (const auto why = watched->watcher_react(player, message); !why.empty()) impl_->refuse(player, why);
            return;
        }
        if (type == gt::msg::LEAVE || type == gt::msg::UNWATCH) return impl_->stop_watching(player, true, now);
        // A watcher never plays; sitting down anywhere ends the watching.
        if (type == gt::msg::QUICK || type == gt::msg::CREATE || type == gt::msg::JOIN)
            impl_->stop_watching(player, false, now);
        else if (type != gt::msg::LIST)
            return impl_->refuse(player, gt::err::NOT_IN_ROOM);
    }
    if (type == gt::msg::UNWATCH)
        impl_->refuse(player, gt::err::NOT_IN_ROOM);
    else if (type == gt::msg::QUICK)
        impl_->on_quick(player, message, now);
    else if (type == gt::msg::CREATE)
        impl_->on_create(player, message, now);
    else if (type == gt::msg::JOIN)
        impl_->on_join(player, message, now);
    else if (type == gt::msg::LEAVE) {
        // Someone without a seat is still told `left`, so a client that believes it is in a room
        // gets its answer.
        if (impl_->room_of(player) != nullptr)
            impl_->leave(player, false, now);
        else
            impl_->out.send(player, left_message(false));
    } else if (type == gt::msg::LIST)
        impl_->on_list(player);
    else if (handles(type))
        impl_->on_room_request(player, type, message, now);
}

// Whether a friend is there is for the caller to find out; it matters only for private rooms.
void Engine::watch(const PlayerId& player, std::string_view code, std::string name, bool friend_there) {
    if (!player.empty() && player.front() == BOT_ID_PREFIX) return;
    impl_->on_watch(player, code, std::move(name), friend_there, impl_->now());
}

std::vector<std::string> Engine::room_accounts(std::string_view code) const {
    std::vector<std::string> accounts;
    if (const Room* room = impl_->room_by_code(normalise_room_code(code)))
        for (const auto& seat : room->state().seats)
            if (!seat.bot && !seat.identity.account.empty()) accounts.push_back(seat.identity.account);
    return accounts;
}

bool Engine::is_watching(const PlayerId& player) const {
    return impl_->watched_by(player) != nullptr;
}

void Engine::disconnected(const PlayerId& player) {
    // A watcher holds no seat to keep: they watch again after a reconnect.
    impl_->stop_watching(player, false, impl_->now());
    Room* room = impl_->room_of(player);
    // With no seat there is nothing to return to, so the identity goes as well. A seated player
    // keeps both until they come back or `run_due` removes them as expired.
    if (room == nullptr) {
        impl_->identities.erase(player);
        return;
    }
    const auto now = impl_->now();
    room->disconnected(player, now);
    // Settling also renews the wake-up, so the room is woken in time for whatever it now has to
    // wait for.
    impl_->settle(*room, now);
}

void Engine::reconnected(const PlayerId& player) {
    Room* room = impl_->room_of(player);
    if (room == nullptr) return;
    room->reconnected(player);
    room->mark_changed(); // the returning player needs the room even if nothing else changed
    impl_->settle(*room, impl_->now());
}

// Gives up watching, seat and identity at once, with no time to return. A player who can still be
// reached is told the seat was lost; `part` does the same but reports an ordinary leave.
void Engine::remove(const PlayerId& player) {
    impl_->stop_watching(player, false, impl_->now());
    impl_->leave(player, true, impl_->now());
    impl_->identities.erase(player);
}

void Engine::part(const PlayerId& player) {
    impl_->stop_watching(player, false, impl_->now());
    impl_->leave(player, false, impl_->now());
    impl_->identities.erase(player);
}

bool Engine::has_room(std::string_view code) const {
    const std::string normal = normalise_room_code(code);
    return !normal.empty() && impl_->rooms.contains(normal);
}

bool Engine::has_seat(const PlayerId& player) const {
    return impl_->room_of(player) != nullptr;
}

std::string Engine::room_of(const PlayerId& player) const {
    const Room* room = impl_->room_of(player);
    return room == nullptr ? std::string() : room->code();
}

RoomInfo Engine::room_info(const PlayerId& player) const {
    const Room* room = impl_->room_of(player);
    return room == nullptr ? RoomInfo{} : Impl::room_info(*room);
}

// The pointer leads into the live room, so it must not be kept across calls that can change the
// engine: the room may be destroyed by then.
const RoomState* Engine::room_state(const PlayerId& player) const {
    const Room* room = impl_->room_of(player);
    return room == nullptr ? nullptr : &room->state();
}

void Engine::advance() {
    const auto now = impl_->now();
    auto& wakeups = impl_->wakeups;
    while (!wakeups.empty() && wakeups.begin()->first <= now) {
        // Copied because `unschedule` erases the very entry it is read from. The entry goes before
        // the room runs, and `settle` files new ones later than `now`, so the loop comes to an
        // end.
        const std::string code = wakeups.begin()->second;
        impl_->unschedule(code);
        if (Room* room = impl_->room_by_code(code)) impl_->run_due(*room, now);
    }
}

EngineStats Engine::stats() const {
    EngineStats s;
    s.rooms = impl_->rooms.size();
    s.games = impl_->games.size();
    // Counts people in seats; bots and watchers are not included.
    s.seated = impl_->seat_of.size();
    return s;
}

} // namespace gt::game
