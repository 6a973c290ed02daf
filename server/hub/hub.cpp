/*
 * Ties network connections to players, accounts and game seats, and decides where each incoming
 * message goes: to the game engine, to an account request, or into a queue until a sign-in is
 * done. The maps of connections, players, tokens and accounts describe the same people from
 * different sides, so opening, signing in, resuming and dropping have to change them together.
 * Storage work is handed to one executor and its result comes back on the hub's, where the
 * connection is looked up again because it may have closed meanwhile. A regular tick advances the
 * engine, sends what is due and clears out what has expired.
 */
#include "hub/hub.h"

#include "game/story.h"
#include "hub/game_archive.h"

#include "auth/credentials.h"
#include "core/clock.h"
#include "core/log.h"
#include "game/room_code.h"
#include "gloamtide/protocol.h"
#include "hub/progress_book.h"
#include "request/fields.h"
#include "request/profile.h"

#include <algorithm>

namespace json = boost::json;
using gt::request::bool_field;
using gt::request::flag_field;
using gt::request::string_field;

namespace gt::hub {
namespace {

// Paces two separate timers: the sweep in tick, and the one for new_accounts_ inside the callback
// made by start_auth.
constexpr std::int64_t SWEEP_EVERY_MS = 5000;
constexpr std::int64_t SEASON_CHECK_EVERY_MS = 60'000;

// The view points into message, so the message must outlive it. A missing or non-string type
// becomes an empty one.
std::string_view type_of(const json::object& message) {
    const json::value* t = message.if_contains("t");
    return t && t->is_string() ? std::string_view(t->as_string()) : std::string_view();
}

// Account ids are not secret, but a short form keeps the log readable.
std::string short_account(std::string_view account) {
    return std::string(account.substr(0, 8));
}

// What an account keeps of the profile a client signs in with; the language goes with each seat instead.
gt::storage::Profile stored_profile(const json::object& message) {
    gt::request::Profile sent = gt::request::profile_from(message);
    return {std::move(sent.name), std::move(sent.gender), std::move(sent.country), sent.avatar};
}

gt::storage::Privacy stored_privacy(const json::object& message) {
    gt::request::Privacy sent = gt::request::privacy_from(message);
    return {sent.show_online, sent.allow_join};
}

} // namespace

// The two queues differ in their limits: early_ also bounds the size of a single request, while
// held_ passes SIZE_MAX there and relies on its count and its totals per connection and address.
Hub::Hub(gt::storage::Storage& storage, Executors executors, gt::core::Metrics& metrics,
         std::function<std::int64_t()> now_ms, HubOptions options)
    : storage_(storage)
    , executors_(std::move(executors))
    , metrics_(metrics)
    , now_ms_(std::move(now_ms))
    , options_(options)
    , failed_auth_(options.failed_auth)
    , failed_codes_(options.failed_codes_per_address)
    , friend_requests_(options.friend_requests)
    , friend_requests_sent_(options.friend_requests_per_sender)
    , invitations_sent_(options.invitations)
    , reports_(options.reports)
    , new_accounts_(options.new_accounts)
    , early_({options.early_max, options.early_request_bytes, options.early_connection_bytes,
              options.early_address_bytes})
    , held_({options.held_max, SIZE_MAX, options.held_bytes, options.held_address_bytes}) {}

// Tasks still on their way back to the hub executor hold a copy of alive_; they see false here and
// return without touching the destroyed members.
Hub::~Hub() {
    *alive_ = false;
}

// The pointer leads into connections_ and dies with the entry. After any call that may drop a
// connection, look it up again by its number.
ConnectionState* Hub::find(std::uint64_t connection) {
    auto it = connections_.find(connection);
    return it == connections_.end() ? nullptr : &it->second;
}

// A player entry outlives its connection while the game keeps the seat. live is false during that
// time, so the old connection number in it is not used.
ConnectionState* Hub::connection_of_player(const PlayerKey& player) {
    auto it = players_.find(player);
    return it == players_.end() || !it->second.live ? nullptr : find(it->second.connection);
}

ConnectionState* Hub::connection_of_player(std::string_view player) {
    auto key = player_key(player);
    return key ? connection_of_player(*key) : nullptr;
}

// A live holder decides alone, even when it is not signed in; dropped_accounts_ is asked only for
// a seat without a connection. An empty result means that no account owns the seat, and resume
// then needs nothing but the token.
std::optional<AccountKey> Hub::account_of_seat(const PlayerKey& seat) {
    if (ConnectionState* holder = connection_of_player(seat))
        return holder->signed_in ? std::optional(holder->account) : std::nullopt;
    auto dropped = dropped_accounts_.find(seat);
    return dropped == dropped_accounts_.end() ? std::nullopt : std::optional(dropped->second);
}

// Draws again while the id is taken, which includes ids of dropped players whose seats are still
// kept. The new id must not land on such a seat.
PlayerKey Hub::fresh_player_id() const {
    for (;;) {
        PlayerKey id = *player_key(gt::auth::new_player_id());
        if (!players_.contains(id)) return id;
    }
}

// Each connection starts as a player of its own, before any sign-in, so that it has an id and a
// token to resume with. A later resume swaps this fresh id for the old one.
void Hub::open(std::uint64_t connection, std::shared_ptr<Connection> link, std::string address) {
    ConnectionState& conn = connections_[connection];
    conn.connection = connection;
    conn.link = std::move(link);
    conn.address = std::move(address);
    conn.player = fresh_player_id();
    // The client gets the token as text, while the maps hold its binary key. Both must come from
    // the same token, or by_token_ would not find the player on resume.
    std::string token = gt::auth::new_token();
    TokenKey token_bytes = *token_key(token);
    players_[conn.player] = {token_bytes, connection, true};
    by_token_[token_bytes] = conn.player;
    send_json(conn, {{"t", "welcome"}, {"id", conn.player_id()}, {"token", token}, {"resumed", false}});
}

void Hub::message(std::uint64_t connection, json::object message) {
    ConnectionState* conn = find(connection);
    if (!conn) return;
    // A sign-in is running on the storage executor. Messages wait in held_ and run in order once
    // finish_auth clears busy, so a request sent right after the sign-in is not judged as coming
    // from a stranger.
    if (conn->busy) {
        if (held_.add(connection, conn->address, message, now_ms_()) != RequestQueue::Added::queued)
            send_error(*conn, gt::err::NOT_ALLOWED);
        return;
    }
    dispatch(*conn, message);
}

// The order of the tests matters. Signing in and resuming must work without an account, so they
// come before the checks of signed_in; the engine's types come next, and what is left must be a
// known client type before it may wait or run.
void Hub::dispatch(ConnectionState& conn, const json::object& message) {
    std::string_view type = type_of(message);
    if (type == gt::msg::PING) return;
    if (type == gt::msg::AUTH) return start_auth(conn, message);
    if (type == gt::msg::RESUME) return resume(conn, message);
    if (engine_ && engine_->handles(type)) {
        // Rooms are for players who signed in: an address that guesses private codes is then an account,
        // and its failures count against it. Like any request for an account, a room action sent before
        // the sign-in waits for it.
        if (!conn.signed_in) return wait_for_sign_in(conn, message);
        if (type == gt::msg::JOIN) return join(conn, message);
        // The engine must know the player's link and identity before it handles the first room
        // action.
        give_identity(conn);
        engine_->handle(conn.player_id(), message);
        return;
    }
    if (!gt::msg::is_client_type(type)) return send_error(conn, gt::err::BAD_VALUE);
    // Everything else belongs to an account. A client asks for its lists as soon as it connects, before
    // its sign-in has gone out: such requests wait for the connection's first sign-in.
    if (!conn.signed_in) return wait_for_sign_in(conn, message);
    if (type == gt::msg::PRIVACY) return privacy(conn, message);
    if (type == gt::msg::WATCH) return watch(conn, message);
    if (type == gt::msg::LINK_START) return link_start(conn, message);
    social(conn, type, message);
}

void Hub::wait_for_sign_in(ConnectionState& conn, const json::object& message) {
    // Once a sign-in has failed here there is nothing to wait for; a request that does not fit its
    // bounds cannot wait.
    if (conn.sign_in_settled ||
        early_.add(conn.connection, conn.address, message, now_ms_()) != RequestQueue::Added::queued)
        send_error(conn, gt::err::NOT_SIGNED_IN);
}

// Looks the connection up on each round because dispatch may close it. A queued sign-in makes it
// busy again and stops the loop: with "auth" and then "join" waiting, the join stays queued until
// the next finish_auth.
void Hub::run_waiting(RequestQueue& queue, std::uint64_t connection) {
    for (;;) {
        ConnectionState* conn = find(connection);
        if (!conn || conn->busy) return;
        std::optional<json::object> next = queue.take(connection);
        if (!next) return;
        dispatch(*conn, *next);
    }
}

void Hub::sign_in_refused(ConnectionState& conn, std::string_view code) {
    send_error(conn, code);
    // A failed attempt to change accounts leaves the account that is already signed in as it was.
    if (conn.signed_in) return;
    conn.sign_in_settled = true;
    // Each dropped request gets its own error: three waiting requests give three answers, after
    // the one for the sign-in itself.
    for (std::size_t n = early_.drop(conn.connection); n > 0; --n)
        send_error(conn, gt::err::NOT_SIGNED_IN);
}

// Answers requests that have waited longer than early_wait_ms, so a client that does not sign in
// still hears back.
void Hub::expire_early() {
    for (std::uint64_t connection : early_.expire(now_ms_(), options_.early_wait_ms))
        if (ConnectionState* conn = find(connection)) send_error(*conn, gt::err::NOT_SIGNED_IN);
}

// Two budgets must both have room: one for the connection and one for its address, so reconnecting
// does not clear the count. A connection without a bucket has not sent a wrong code yet. This
// sends the error itself, so callers just return on false.
bool Hub::codes_left(ConnectionState& conn) {
    std::int64_t now = now_ms_();
    bool budget_left = !conn.failed_codes || conn.failed_codes->available(now);
    if (budget_left && failed_codes_.allowed(conn.address, now)) return true;
    send_error(conn, gt::err::NOT_ALLOWED);
    return false;
}

// Returns true for a wrong code as well: the failure is charged here, and the caller goes on to
// give the answer. False means that the error has already gone out.
bool Hub::may_try_code(ConnectionState& conn, const json::object& message) {
    if (!codes_left(conn)) return false;
    if (!engine_->has_room(string_field(message, "code"))) count_wrong_code(conn);
    return true;
}

// The budget is tested before the code is looked up, so once it is used up a right code gets the
// same answer as a wrong one.
void Hub::join(ConnectionState& conn, const json::object& message) {
    if (!codes_left(conn)) return;
    // Copies the message, because this function also goes into the callback below and must not
    // depend on the caller's reference. It takes the connection as an argument for the same
    // reason.
    auto to_game = [this, message](ConnectionState& here) {
        give_identity(here);
        engine_->handle(here.player_id(), message);
    };
    std::string_view code = string_field(message, "code");
    if (engine_->has_room(code)) return to_game(conn);
    std::string wanted = gt::game::normalise_room_code(code);
    // Without a cluster, or with text that cannot be a room code, there is nowhere else to look.
    // The engine still gets the message after the charge, so that the player hears its answer.
    if (!cluster_ || wanted.empty()) {
        count_wrong_code(conn);
        return to_game(conn);
    }
    move_to_room(conn, wanted, [this, to_game](ConnectionState& here) {
        count_wrong_code(here);
        to_game(here);
    });
}

void Hub::count_wrong_code(ConnectionState& conn) {
    std::int64_t now = now_ms_();
    // The bucket is made at the first wrong code; until then a connection carries only a null
    // pointer, which codes_left reads as a full budget.
    if (!conn.failed_codes)
        conn.failed_codes = std::make_unique<limits::TokenBucket>(options_.failed_codes_per_connection);
    conn.failed_codes->take(now);
    failed_codes_.failed(conn.address, now);
}

void Hub::start_auth(ConnectionState& conn, const json::object& message) {
    std::int64_t now = now_ms_();
    if (!failed_auth_.allowed(conn.address, now)) {
        gt::core::log_event("sign-in refused: too many failures from " + conn.address);
        return sign_in_refused(conn, gt::err::AUTH_FAILED);
    }
    std::string_view account = string_field(message, "account");
    std::string_view secret = string_field(message, "secret");
    if (!gt::auth::valid_account_id(account) || !gt::auth::valid_secret(secret)) {
        // A malformed id or secret counts as a failure too, though it costs no trip to storage.
        failed_auth_.failed(conn.address, now);
        return sign_in_refused(conn, gt::err::AUTH_FAILED);
    }
    SignIn request{gt::auth::lower_ascii(account), std::string(secret), stored_profile(message),
                   stored_privacy(message),        gt::core::wall_ms(), {}};
    if (restored_at_.contains(request.account)) request.profile = {}; // keeps what is stored
    // This callback travels with the request to the storage executor. The limiter is therefore
    // swept here, on its own timer, and is left out of the list in Hub::sweep.
    request.may_create = [this, address = conn.address] {
        std::int64_t now = now_ms_();
        if (now - new_accounts_swept_ms_ >= SWEEP_EVERY_MS) {
            new_accounts_swept_ms_ = now;
            new_accounts_.sweep(now);
        }
        return new_accounts_.take(address, now);
    };
    // Set before the work is handed over, and cleared only in finish_auth. In between, message()
    // holds back whatever the client sends.
    conn.busy = true;
    std::uint64_t connection = conn.connection;
    std::string address = conn.address;
    auto alive = alive_;
    executors_.storage([this, alive, connection, address, request = std::move(request)] {
        SignInResult result = sign_in(storage_, request);
        // With other processes, the account's row is there before its `me`: what they send it from then on
        // finds it here.
        if (cluster_ && (result.status == SignInResult::Status::ok || result.status == SignInResult::Status::created))
            put_first_session(result.account);
        executors_.hub([this, alive, connection, address, result = std::move(result)] {
            if (*alive) finish_auth(connection, result, address);
        });
    });
}

void Hub::finish_auth(std::uint64_t connection, const SignInResult& result, const std::string& address) {
    using Status = SignInResult::Status;
    // Charged before the connection is looked up, using the address kept with the request: hanging
    // up before the answer does not save a wrong guess from being counted.
    if (result.status == Status::wrong_secret) failed_auth_.failed(address, now_ms_());
    ConnectionState* conn = find(connection);
    if (!conn) {
        // Gone meanwhile: the row written with the sign-in goes again (or shows the account's other connection).
        if (cluster_ && (result.status == Status::ok || result.status == Status::created))
            announce_session(result.account.id);
        return;
    }
    conn->busy = false;
    if (result.status == Status::wrong_secret) {
        gt::core::log_event("sign-in failed for account " + short_account(result.account.id) + " from " +
                            address);
        sign_in_refused(*conn, gt::err::AUTH_FAILED);
    } else if (result.status == Status::too_many_new) {
        gt::core::log_event("new account refused: too many from " + address);
        sign_in_refused(*conn, gt::err::NOT_ALLOWED);
    } else if (result.status == Status::storage_error) {
        sign_in_refused(*conn, gt::err::STORAGE_ERROR);
    } else if (auto key = account_key(result.account.id); !key) {
        sign_in_refused(*conn, gt::err::STORAGE_ERROR); // stored ids are all of one form
    } else {
        const std::string& account = result.account.id;
        auto other = by_account_.find(*key);
        // Signing in again on the same connection finds itself here and must not close itself.
        if (other != by_account_.end() && other->second != connection) {
            // The newer sign-in wins. The older seat is kept like a dropped one, so that the same device
            // coming back on a new connection can still resume it.
            if (ConnectionState* older = find(other->second)) close_older(*older);
        }
        // Closing the older connection changed connections_ and ran other hub code, so the earlier
        // pointer is not relied on.
        conn = find(connection);
        if (!conn) return;
        // A repeated sign-in to the same account skips this and the count below, so it is not
        // counted as a second session.
        if (conn->signed_in && conn->account != *key) leave_account(*conn);
        if (!conn->signed_in) ++metrics_.signed_in;
        conn->account = *key;
        conn->signed_in = true;
        by_account_[*key] = connection;
        conn->looks = {level_of(result.progress), worn(result.progress, "frame"),
                       worn(result.progress, "title"), result.account.photo};
        conn->privacy = result.account.privacy;
        conn->profile = ProfileInPlace(result.account.profile);
        count_stored_pictures(account, result.picture_day, result.picture_bytes);
        gt::core::log_event(std::string(result.status == Status::created ? "new account " : "signed in ") +
                            short_account(account) + " as " + conn->player_id());
        // Goes out before the waiting requests run, so the client has its account data before the
        // answers that depend on it.
        send_json(*conn, {{"t", "me"},
                          {"tag", result.account.tag},
                          {"progress", result.progress},
                          {"google", result.account.google},
                          {"name", result.account.profile.name},
                          {"gender", result.account.profile.gender},
                          {"country", result.account.profile.country},
                          {"photo", result.account.photo}});
        refresh_identity(*conn);
        // Taken before update_presence runs, so the test below can single out a player who was
        // hidden and still is.
        bool shown = conn->presence.show_online;
        update_presence(*conn);
        // Friends heard of a player who shows; one who hides still needs a row, for messages to find them.
        if (!shown && !conn->presence.show_online) announce_session(account);
        conn->sign_in_settled = true;
        // From the next sign-in on, the profile that the client sends is used again; start_auth
        // ignored it while the account was in this map.
        restored_at_.erase(account);
        close_older_elsewhere(account);
        // Requests from before the sign-in run first, and those held during it follow below, which
        // keeps the order in which the client sent them.
        run_waiting(early_, connection);
    }
    run_waiting(held_, connection);
}

void Hub::close_older(ConnectionState& older) {
    // The error is sent before close_after_flush so that it still reaches the client.
    // drop_connection comes last because it erases the entry that older refers to.
    send_error(older, gt::err::SIGNED_IN_ELSEWHERE);
    older.link->close_after_flush();
    gt::core::log_event("account " + short_account(older.account_id()) + " signed in elsewhere; closing " +
                        older.player_id());
    drop_connection(older.connection, true);
}

// Another sign-in on the connection: the account it leaves goes offline as if its connection had closed.
void Hub::leave_account(ConnectionState& conn) {
    // The id and the visibility are copied first, since the lines below clear both and the
    // announcements still need them.
    std::string earlier = conn.account_id();
    bool was_visible = conn.presence.show_online;
    conn.signed_in = false;
    conn.account = {};
    conn.presence = {};
    conn.friends_pushed_ms = ConnectionState::NEVER;
    signed_out(earlier);
    if (was_visible)
        presence_changed(earlier);
    else
        announce_session(earlier);
}

// Moves a kept seat onto this connection. All tests come before the first change, so a failed
// resume leaves the connection with its fresh id and token, fully usable. The connection's own
// token is refused, as there would be nothing to take over.
void Hub::resume(ConnectionState& conn, const json::object& message) {
    auto failed = [&] { send_json(conn, {{"t", "resume_failed"}}); };
    auto token = token_key(string_field(message, "token"));
    auto found = token ? by_token_.find(*token) : by_token_.end();
    if (found == by_token_.end() || found->second == conn.player || !engine_ ||
        !engine_->has_seat(player_text(found->second)))
        return failed();
    PlayerKey seat = found->second;
    // A seat that belongs to an account goes back only to a connection signed in to that account.
    std::optional<AccountKey> owner = account_of_seat(seat);
    if (owner && (!conn.signed_in || *owner != conn.account)) return failed();

    if (ConnectionState* holder = connection_of_player(seat)) {
        // The seat's old connection is still open (a half-dead socket): this one takes over.
        std::uint64_t old = holder->connection;
        holder->link->close_after_flush();
        drop_connection(old, true);
    }
    PlayerKey fresh = conn.player;
    // The fresh id must leave the engine and the maps while conn.player still names it. Once the
    // seat is assigned below, nothing would lead back to it, and its token would stay in
    // by_token_.
    engine_->remove(player_text(fresh));
    retire(fresh);

    conn.player = seat;
    PlayerInfo& info = players_[seat];
    info.connection = conn.connection;
    info.live = true;
    // The live connection answers for the seat's owner from now on.
    dropped_accounts_.erase(seat);
    const std::string seat_id = player_text(seat);
    gt::core::log_event("resumed " + seat_id + " on a new connection");
    send_json(conn,
              {{"t", "welcome"}, {"id", seat_id}, {"token", token_text(info.token)}, {"resumed", true}});
    conn.identity_given = false; // it was the fresh id's
    // The engine gets the new link, and the identity if there is one, before it is told that the
    // player is back.
    engine_->attach(seat_id, conn.link);
    if (conn.signed_in) give_identity(conn);
    engine_->reconnected(seat_id);
    // Routes were built for the old connection: rebuild the seat's own and every route it listens on.
    for (const auto& [speaker, listeners] : routes_)
        if (speaker == seat_id || std::find(listeners.begin(), listeners.end(), seat_id) != listeners.end())
            push_route(speaker);
}

// Runs once for each player id, at the first room action, so the engine does not hear of players
// who stay out of rooms. resume clears the flag because the seat's id needs it again.
void Hub::give_identity(ConnectionState& conn) {
    if (!engine_ || conn.identity_given) return;
    conn.identity_given = true;
    engine_->attach(conn.player_id(), conn.link);
    engine_->set_identity(conn.player_id(), conn.identity());
}

// Does nothing before the identity was first given; give_identity reads the current values when
// its turn comes.
void Hub::refresh_identity(ConnectionState& conn) {
    if (engine_ && conn.identity_given) engine_->set_identity(conn.player_id(), conn.identity());
}

void Hub::privacy(ConnectionState& conn, const json::object& message) {
    // A switch left out stays as it is; a malformed one must not quietly show the player online.
    for (std::string_view key : {"show_online", "allow_join"})
        if (message.contains(key) && !flag_field(message, key)) return send_error(conn, gt::err::BAD_VALUE);
    // Both switches were checked above, before anything changes. A message with only show_online
    // false keeps allow_join at its present value.
    gt::storage::Privacy privacy{bool_field(message, "show_online", conn.privacy.show_online),
                                 bool_field(message, "allow_join", conn.privacy.allow_join)};
    // The live state changes at once and does not wait for the write to storage.
    conn.privacy = privacy;
    update_presence(conn);
    std::string account = conn.account_id();
    executors_.storage([this, account, privacy] {
        try {
            storage_.set_privacy(account, privacy);
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while saving privacy: ") + e.what());
        }
    });
}

void Hub::closed(std::uint64_t connection) {
    drop_connection(connection, true);
}

// Takes a connection out of all the maps. With keep_seat the engine treats the player as
// disconnected and may hold the seat for a resume; without it the player is removed from the game.
// An unknown number is ignored, so a connection that was already dropped can be reported closed
// again.
void Hub::drop_connection(std::uint64_t connection, bool keep_seat) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    // Moved out before the erase, because the steps below still need its player, account and link,
    // while lookups by other code must no longer find it.
    ConnectionState conn = std::move(it->second);
    connections_.erase(it);
    early_.drop(connection);
    held_.drop(connection);
    auto player = players_.find(conn.player);
    // The player may already belong to a newer connection, which must stay live.
    if (player != players_.end() && player->second.connection == connection) player->second.live = false;
    if (conn.signed_in) {
        auto bound = by_account_.find(conn.account);
        // Likewise, the entry is removed only when it still points here. If a newer connection
        // holds the account, the account has not gone offline and nobody is told so.
        if (bound != by_account_.end() && bound->second == connection) by_account_.erase(bound);
        --metrics_.signed_in;
        dropped_accounts_[conn.player] = conn.account; // for a resume while the seat is kept
        if (!by_account_.contains(conn.account)) {
            std::string account = conn.account_id();
            // Nobody can answer for an account that has gone; its askers may ask again.
            forget_waiting(account);
            if (conn.presence.show_online)
                presence_changed(account);
            else
                announce_session(account);
        }
    }
    // The game keeps a dropped seat for its grace time and forgets a player without one.
    const std::string player_id = conn.player_id();
    if (engine_) {
        if (keep_seat)
            engine_->disconnected(player_id);
        else
            engine_->remove(player_id);
    }
    // While the seat is kept, the player entry and its token stay for a resume, and sweep retires
    // them once the seat has gone.
    if (!engine_ || !engine_->has_seat(player_id)) retire(conn.player);
}

// Ends a player id for good: its token stops working and its own voice route goes. Other speakers'
// lists may still name it, but push_route skips listeners without a connection.
void Hub::retire(const PlayerKey& player) {
    auto it = players_.find(player);
    if (it != players_.end()) {
        by_token_.erase(it->second.token);
        players_.erase(it);
    }
    dropped_accounts_.erase(player);
    routes_.erase(player_text(player));
}

void Hub::tick() {
    if (engine_) {
        engine_->advance();
        auto stats = engine_->stats();
        metrics_.rooms = static_cast<std::int64_t>(stats.rooms);
        metrics_.games = static_cast<std::int64_t>(stats.games);
    }
    if (cluster_) metrics_.cluster_sessions = static_cast<std::int64_t>(by_account_.size());
    std::int64_t now = now_ms_();
    // Skipped when the clock has not moved on, so poll_presence gets an elapsed time of at least 1
    // ms.
    if (now > last_presence_poll_ms_) {
        poll_presence(now - last_presence_poll_ms_);
        last_presence_poll_ms_ = now;
    }
    flush_friend_pushes();
    expire_early();
    // A last check at 0 means none yet. With now at 2000 the difference is far below the interval,
    // and the second test still lets the first check run at once.
    if (now - last_season_check_ms_ >= SEASON_CHECK_EVERY_MS || last_season_check_ms_ == 0) {
        last_season_check_ms_ = now;
        check_season();
    }
    if (now - last_sweep_ms_ >= SWEEP_EVERY_MS) {
        last_sweep_ms_ = now;
        sweep();
    }
}

void Hub::sweep() {
    std::int64_t now = now_ms_();
    for (limits::AddressLimiter* limiter : {&failed_auth_, &failed_codes_, &friend_requests_,
                                            &friend_requests_sent_, &invitations_sent_, &reports_})
        limiter->sweep(now);
    std::int64_t today = utc_day(gt::core::wall_ms());
    // An allowance goes only when a new one would behave the same: its day is over and its bucket
    // is full again. Dropping one from today would set its picture count back to 0.
    std::erase_if(allowances_, [now, today](const auto& entry) {
        return entry.second.day != today && entry.second.sends.full(now);
    });
    // Counts tied to a room are needed only as long as the engine has that room.
    std::erase_if(counted_invites_,
                  [this](const auto& entry) { return !engine_ || !engine_->has_room(entry.second); });
    forget_stale_links();
    // A dropped player whose seat has gone (grace over, game left) can no longer resume.
    std::vector<PlayerKey> gone;
    // The ids are collected first because retire erases from players_, which must not happen
    // during the loop over it.
    for (const auto& [player, info] : players_)
        if (!info.live && !(engine_ && engine_->has_seat(player_text(player)))) gone.push_back(player);
    for (const auto& player : gone)
        retire(player);
}

// try_emplace leaves an existing allowance untouched, so a full bucket is handed out only on first
// use.
Hub::Allowance& Hub::allowance_of(const std::string& account) {
    return allowances_.try_emplace(account, Allowance{limits::TokenBucket(options_.direct_messages)})
        .first->second;
}

// Brings today's count up to what storage knows, for instance after a restart. With 0 counted here
// and 5000 stored it becomes 5000; with 7000 counted here it stays 7000.
void Hub::count_stored_pictures(const std::string& account, std::int64_t day, std::int64_t bytes) {
    if (bytes <= 0) return; // nothing to remember: a fresh allowance starts at 0
    Allowance& allowance = allowance_of(account);
    if (allowance.day > day) return; // a new day has begun since
    allowance.begin_day(day);
    // What this server counted may be more than is stored (refused pictures count too), never less.
    allowance.picture_bytes = std::max(allowance.picture_bytes, static_cast<std::size_t>(bytes));
}

// Both limits are tested before bytes are charged, and the size comes first so that a picture over
// the limit costs no send. With a limit of 1000 and 900 used, a picture of 200 is refused and the
// count stays at 900, while a text of 0 picture bytes can still go.
bool Hub::may_send_direct(const std::string& account, std::size_t picture_bytes) {
    Allowance& allowance = allowance_of(account);
    allowance.begin_day(utc_day(gt::core::wall_ms()));
    if (allowance.picture_bytes + picture_bytes > options_.picture_bytes_per_day) return false;
    if (!allowance.sends.take(now_ms_())) return false;
    allowance.picture_bytes += picture_bytes;
    return true;
}

// The key has a direction: "a>b" and "b>a" are separate budgets, so one side's requests do not use
// up the other's.
bool Hub::pair_allowed(limits::AddressLimiter& limiter, const std::string& from, const std::string& to) {
    return limiter.take(from + ">" + to, now_ms_());
}

// The sender's own budget is only looked at first and charged last, so a request refused for the
// pair does not use it up.
bool Hub::may_request_friend(const std::string& from, const std::string& to) {
    std::int64_t now = now_ms_();
    if (!friend_requests_sent_.allowed(from, now) || !pair_allowed(friend_requests_, from, to)) return false;
    friend_requests_sent_.take(from, now);
    return true;
}

void Hub::send_json(ConnectionState& conn, const json::object& message) {
    conn.link->send_text(json::serialize(message));
}

void Hub::send_error(ConnectionState& conn, std::string_view code) {
    metrics_.count_error(code);
    send_json(conn, {{"t", "error"}, {"code", code}});
}

// A player without a live connection is skipped silently; nothing is queued for later.
void Hub::send(const PlayerId& to, std::string json_text) {
    if (ConnectionState* conn = connection_of_player(to)) conn->link->send_text(std::move(json_text));
}

void Hub::send_all(const std::vector<PlayerId>& to, const std::string& json_text) {
    // One copy of the text is shared by all receivers instead of being copied for each.
    auto shared = std::make_shared<const std::string>(json_text);
    for (const auto& player : to)
        if (ConnectionState* conn = connection_of_player(player)) conn->link->send_shared(shared);
}

void Hub::refuse(const PlayerId& to, std::string_view code) {
    if (ConnectionState* conn = connection_of_player(to)) return send_error(*conn, code);
    metrics_.count_error(code); // counted even when nobody is there to hear it
}

// The route is stored even when the speaker is offline, so that resume can build it again from
// here.
void Hub::set_voice_route(const PlayerId& speaker, std::vector<PlayerId> listeners) {
    if (listeners.empty())
        routes_.erase(speaker);
    else
        routes_[speaker] = std::move(listeners);
    push_route(speaker);
}

void Hub::push_route(const PlayerId& speaker) {
    ConnectionState* conn = connection_of_player(speaker);
    if (!conn) return;
    auto it = routes_.find(speaker);
    if (it == routes_.end()) {
        // A null route takes away the one that the connection still holds.
        conn->link->set_voice_route(nullptr);
        return;
    }
    // A new route is built each time instead of changing the one in use. It holds the listeners'
    // links directly and so has to be rebuilt when one of them moves to another connection, as
    // resume does.
    auto route = std::make_shared<VoiceRoute>();
    route->speaker = speaker;
    // The speaker and listeners without a connection are left out: for speaker A with listeners A,
    // B and C, where C is offline, the route holds only B.
    for (const auto& listener : it->second)
        if (ConnectionState* target = connection_of_player(listener); target && listener != speaker)
            route->listeners.push_back(target->link);
    conn->link->set_voice_route(std::move(route));
}

void Hub::game_finished(const gt::game::GameResult& result) {
    gt::core::log_event("game ended in room " + result.room_code + ": " + result.winner + " won after " +
                        std::to_string(result.rounds) + " rounds");
    if (result.seats.empty()) return;
    auto alive = alive_;
    // The result is copied into the task, as the caller's reference may be gone by the time it
    // runs. Story and progress have separate try blocks so that the first can fail without
    // stopping the second.
    executors_.storage([this, alive, result] {
        std::int64_t story_id = 0;
        try {
            story_id = GameArchive(storage_).keep(result);
        } catch (const std::exception& e) {
            // The progress of the game still counts when its story cannot be kept.
            gt::core::log_event(std::string("storage error while keeping a game's story: ") + e.what());
        }
        std::vector<ProgressResult> updates;
        try {
            updates = record_game(storage_, result, gt::core::wall_ms());
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while recording a game: ") + e.what());
            // Nothing goes back to the hub in this case, so neither players nor watchers get a
            // message, even when the story was kept.
            return;
        }
        // Where the game-over view finds the story.
        if (story_id > 0)
            for (auto& update : updates)
                update.message["game"] = story_id;
        // Watchers have no progress: they are told where the story is.
        std::vector<std::string> watchers;
        // Without a stored story the list stays empty and the loop on the hub sends nothing.
        if (story_id > 0 && result.story) watchers = result.story->watcher_accounts;
        executors_.hub([this, alive, updates = std::move(updates), watchers = std::move(watchers), story_id,
                        code = result.room_code] {
            if (!*alive) return;
            deliver_progress(updates);
            for (const auto& watcher : watchers)
                send_to_account(watcher, {{"t", gt::msg::GAME_SAVED}, {"game", story_id}, {"code", code}});
        });
    });
}

// Works in two passes: the new level, frame and title are set for all connected accounts before
// the first friend is told. Accounts that are offline get no message here, but the second pass
// still covers them.
void Hub::deliver_progress(const std::vector<ProgressResult>& updates) {
    for (const auto& progress : updates) {
        ConnectionState* conn = connection_of_account(progress.account);
        if (!conn) continue;
        send_json(*conn, progress.message);
        conn->looks.level = progress.level;
        conn->looks.frame = progress.frame;
        conn->looks.title = progress.title;
        refresh_identity(*conn);
    }
    // Levels and frames show in friends' lists.
    for (const auto& progress : updates)
        presence_changed(progress.account);
}

} // namespace gt::hub
