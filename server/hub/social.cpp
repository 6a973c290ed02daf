// The hub's side of friends and presence: requests go to the storage thread, their effects come back here,
// and friend lists go out with presence added, coalesced per recipient.

#include "hub/hub.h"

#include "auth/credentials.h"
#include "core/clock.h"
#include "core/log.h"
#include "gloamtide/protocol.h"
#include "request/fields.h"
#include "social/entries.h"
#include "social/friends.h"

namespace json = boost::json;
using gt::request::account_field;
using gt::request::flag_field;
using gt::request::string_field;
using gt::request::text_field;

namespace gt::hub {
namespace {} // namespace

// Text that gives no account key is treated like an account that is not signed in: nullptr. Tasks
// that come back from the storage thread look the connection up again through here instead of
// keeping a pointer, as it may have closed meanwhile.
ConnectionState* Hub::connection_of_account(const std::string& account) {
    auto key = account_key(account);
    auto bound = key ? by_account_.find(*key) : by_account_.end();
    return bound == by_account_.end() ? nullptr : find(bound->second);
}

// The pointer leads into the connection's own state, so use it at once on the hub's thread and do
// not keep it.
const Presence* Hub::presence_of(std::string_view account) {
    ConnectionState* conn = connection_of_account(std::string(account));
    return conn ? &conn->presence : nullptr;
}

// Returns whether the type was handled here, not whether it succeeded: a refused request has been
// answered with an error and still returns true. messaging and invitations are offered the message
// in turn and say themselves whether they took it.
bool Hub::social(ConnectionState& conn, std::string_view type, const json::object& message) {
    using gt::social::FriendBook;
    const std::string me = conn.account_id();
    auto& storage = storage_;
    // Shared path for requests about one other account: reads that account from the field `key`,
    // then runs `operation` on the storage thread with the book, the sender and the other.
    // Everything but the storage is captured by value, because the message and the connection may
    // be gone when the task runs.
    auto with_other = [&](std::string_view key, auto operation) {
        std::string other = account_field(message, key);
        if (other.empty()) return send_error(conn, gt::err::BAD_VALUE);
        on_storage(me, [&storage, me, other, operation] {
            FriendBook book(storage);
            return operation(book, me, other);
        });
    };
    if (type == gt::msg::FRIENDS) {
        // A list asked for is sent at once, without waiting for the push gap. Stamping the time
        // and clearing the due mark keep an automatic push from following right behind with the
        // same list.
        conn.friends_pushed_ms = now_ms_();
        push_due_.erase(me);
        push_friends(me);
    } else if (type == gt::msg::SEARCH) {
        std::string q = std::string(string_field(message, "q"));
        on_storage(me, [&storage, me, q] { return FriendBook(storage).search(me, q); });
    } else if (type == gt::msg::FRIEND_REQUEST) {
        std::string other = account_field(message, "to");
        // An empty `to` skips this test and gets its BAD_VALUE from with_other.
        if (!other.empty() && !may_request_friend(me, other))
            return send_error(conn, gt::err::NOT_ALLOWED), true;
        with_other("to", [](FriendBook& book, auto& a, auto& b) { return book.request(a, b); });
    } else if (type == gt::msg::FRIEND_RESPOND) {
        std::optional<bool> accept = flag_field(message, "accept");
        // A missing or malformed answer is an error; taking it for a no would turn down the friend
        // by accident.
        if (!accept) return send_error(conn, gt::err::BAD_VALUE), true;
        with_other("from", [accept = *accept](FriendBook& book, auto& a, auto& b) {
            return book.respond(a, b, accept);
        });
    } else if (type == gt::msg::FRIEND_REMOVE) {
        with_other("id", [](FriendBook& book, auto& a, auto& b) { return book.remove(a, b); });
    } else if (type == gt::msg::BLOCK) {
        // Read here and not in the task, so the time is that of the request, however long the
        // storage queue is.
        std::int64_t now = gt::core::wall_ms();
        with_other("id", [now](FriendBook& book, auto& a, auto& b) { return book.block(a, b, now); });
    } else if (type == gt::msg::UNBLOCK) {
        with_other("id", [](FriendBook& book, auto& a, auto& b) { return book.unblock(a, b); });
    } else if (type == gt::msg::REPORT) {
        // Comes before `id` is checked, so a report with a bad `id` also goes through the limit.
        if (!reports_.take(me, now_ms_())) return send_error(conn, gt::err::NOT_ALLOWED), true;
        std::int64_t now = gt::core::wall_ms();
        std::string reason = std::string(string_field(message, "reason"));
        with_other("id", [now, reason](FriendBook& book, auto& a, auto& b) {
            return book.report(a, b, reason, now);
        });
    } else if (messaging(conn, type, message) || invitations(conn, type, message)) {
    } else if (type == gt::msg::EQUIP) {
        equip_request(conn, message);
    } else if (type == gt::msg::LEADERBOARD) {
        leaderboard(conn, message);
    } else {
        return false;
    }
    return true;
}

// Has its own trip to the storage thread and back, because its outcome is a ProgressResult and not
// the Effects that on_storage carries. The steps are the same: work and catch there, return to the
// hub, test `alive`, then reply.
void Hub::equip_request(ConnectionState& conn, const json::object& message) {
    auto alive = alive_;
    // Both slots are always sent; a missing or malformed one must not take off what is worn.
    std::optional<std::string_view> frame_field = text_field(message, "frame"),
                                    title_field = text_field(message, "title");
    if (!frame_field || !title_field) return send_error(conn, gt::err::BAD_VALUE);
    // Copied out of the message, since the fields are views into it and the task outlives it.
    std::string me = conn.account_id(), frame = std::string(*frame_field), title = std::string(*title_field);
    executors_.storage([this, alive, me, frame, title] {
        EquipResult result;
        try {
            result = equip(storage_, me, frame, title);
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while equipping: ") + e.what());
            result.error = std::string(gt::err::STORAGE_ERROR);
        }
        executors_.hub([this, alive, me, result = std::move(result)] {
            // The hub may have been shut down while the task was under way; the shared flag is
            // tested before its connections are touched.
            if (!*alive) return;
            if (!result.error.empty()) {
                if (ConnectionState* conn = connection_of_account(me)) send_error(*conn, result.error);
                return;
            }
            deliver_progress({result.progress});
        });
    });
}

void Hub::leaderboard(ConnectionState& conn, const json::object& message) {
    using gt::storage::BoardScope;
    // Kept as text beside the enum because the reply repeats it, so the client can tell which
    // board it got.
    std::string scope = std::string(string_field(message, "scope"));
    BoardScope board_scope;
    if (scope == "global")
        board_scope = BoardScope::global;
    else if (scope == "season")
        board_scope = BoardScope::season;
    else if (scope == "country")
        board_scope = BoardScope::country;
    else if (scope == "friends")
        board_scope = BoardScope::friends;
    else
        return send_error(conn, gt::err::BAD_VALUE);
    std::string me = conn.account_id();
    auto& storage = storage_;
    // The board and the player's own card are read in the same task, and the card is sent even
    // when the player is not among the rows.
    on_storage(me, [&storage, me, scope, board_scope] {
        gt::social::Effects effects;
        effects.send(me,
                     gt::social::board_message(scope, storage.board(board_scope, me, gt::social::BOARD_ROWS),
                                               storage.card(me)));
        return effects;
    });
}

void Hub::check_season() {
    // season_closing_ allows one check under way at a time; later calls return until its result is
    // back on the hub.
    if (options_.season_days <= 0 || season_closing_) return;
    season_closing_ = true;
    auto alive = alive_;
    // The product starts in 64 bits because 30 days are 2,592,000,000 ms, more than a 32-bit int
    // holds.
    std::int64_t period = std::int64_t{options_.season_days} * 24 * 60 * 60 * 1000;
    executors_.storage([this, alive, period] {
        std::vector<ProgressResult> updates;
        try {
            std::int64_t now = gt::core::wall_ms();
            std::string ends = storage_.setting("season_ends_ms");
            // The first check ever sets the end of the season and closes nothing.
            if (ends.empty()) {
                storage_.set_setting("season_ends_ms", std::to_string(now + period));
            } else if (now >= std::stoll(ends)) {
                // Logged before close_season, which changes the label.
                gt::core::log_event("season " + current_season(storage_) + " closes");
                updates = close_season(storage_);
                // Counted from now, not from the old end. With 30-day seasons, an end on day 30
                // noticed on day 33 sets the next one to day 63, and one season closes however
                // late the check comes.
                storage_.set_setting("season_ends_ms", std::to_string(now + period));
            }
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("error while checking the season: ") + e.what());
        }
        executors_.hub([this, alive, updates = std::move(updates)] {
            if (!*alive) return;
            // Reached after an error too, as this task is posted outside the try; otherwise one
            // failure would stop all later checks.
            season_closing_ = false;
            deliver_progress(updates);
        });
    });
}

// Runs `work` on the storage thread and applies its effects on the hub's. `account` is the one
// that asked and gets any error. An exception in `work` becomes a refusal, so the sender still
// gets an answer and `after` still runs.
void Hub::on_storage(std::string account, std::function<gt::social::Effects()> work,
                     std::function<void(const gt::social::Effects&)> after) {
    auto alive = alive_;
    executors_.storage(
        [this, alive, account = std::move(account), work = std::move(work), after = std::move(after)] {
            gt::social::Effects effects;
            try {
                effects = work();
            } catch (const std::exception& e) {
                gt::core::log_event(std::string("storage error in a social request: ") + e.what());
                effects = gt::social::Effects::refused(std::string(gt::err::STORAGE_ERROR));
            }
            // Has to stand before the hub task is made, which moves `effects` away.
            if (cluster_) forward_on_storage(account, effects);
            executors_.hub([this, alive, account, after, effects = std::move(effects)] {
                if (!*alive) return;
                if (!effects.error.empty())
                    if (ConnectionState* conn = connection_of_account(account))
                        send_error(*conn, effects.error);
                apply(effects);
                if (after) after(effects);
            });
        });
}

void Hub::apply(const gt::social::Effects& effects) {
    for (const auto& [account, message] : effects.sends)
        send_to_account(account, message);
    // Messages above go out at once, but lists are just marked as due; the flush decides which may
    // go now. Accounts without a connection here are skipped, having nobody to tell.
    for (const auto& account : effects.refresh)
        if (connection_of_account(account)) push_due_.insert(account);
    flush_friend_pushes();
}

void Hub::send_to_account(const std::string& account, const json::object& message) {
    if (ConnectionState* conn = connection_of_account(account)) send_json(*conn, message);
}

// Takes two steps because the list comes from storage while presence lives in the connections:
// read on the storage thread, decorate and send on the hub's. If the read fails, nothing is sent.
void Hub::push_friends(const std::string& account) {
    auto alive = alive_;
    executors_.storage([this, alive, account] {
        json::object list;
        // Friends signed in to other processes show as their rows say, read with the list.
        std::unordered_map<std::string, Presence> elsewhere;
        try {
            list = gt::social::FriendBook(storage_).list(account);
            if (cluster_) elsewhere = remote_presence(*cluster_, process_, list);
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while listing friends: ") + e.what());
            return;
        }
        executors_.hub(
            [this, alive, account, list = std::move(list), elsewhere = std::move(elsewhere)]() mutable {
                if (!*alive) return;
                // A live connection here wins over a row from another process. The returned
                // pointers stay valid during decorate, since `elsewhere` belongs to this task.
                decorate(list, [this, &elsewhere](std::string_view friend_account) -> const Presence* {
                    if (const Presence* here = presence_of(friend_account)) return here;
                    auto there = elsewhere.find(std::string(friend_account));
                    return there == elsewhere.end() ? nullptr : &there->second;
                });
                send_to_account(account, list);
            });
    });
}

// Sends the due lists whose gap has passed and leaves the others marked for a later flush. With a
// gap of 2000 ms and a last push at 10000, a flush at 11500 keeps the mark and one at 12000 sends.
// However many changes fall in between, they end in one list.
void Hub::flush_friend_pushes() {
    std::int64_t now = now_ms_();
    for (auto it = push_due_.begin(); it != push_due_.end();) {
        ConnectionState* conn = connection_of_account(*it);
        // NEVER is tested before the subtraction, so a first push goes out at once whatever number
        // stands for it.
        if (conn && conn->friends_pushed_ms != ConnectionState::NEVER &&
            now - conn->friends_pushed_ms < options_.friends_push_gap_ms) {
            ++it;
            continue;
        }
        if (conn) { // nobody to tell otherwise
            // Stamped when the list is requested, so changes that arrive while storage is still
            // reading wait out the gap too.
            conn->friends_pushed_ms = now;
            push_friends(*it);
        }
        // Also drops accounts that have no connection any more.
        it = push_due_.erase(it);
    }
}

void Hub::presence_changed(const std::string& account) {
    // With other processes the friends are read once, for them and for this one.
    if (cluster_) return announce_session(account, true);
    push_friends_of(account);
}

void Hub::push_friends_of(const std::string& account) {
    auto alive = alive_;
    executors_.storage([this, alive, account] {
        std::vector<std::string> friends;
        try {
            friends = storage_.friend_ids(account);
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while listing friends: ") + e.what());
            return;
        }
        executors_.hub([this, alive, friends = std::move(friends)] {
            if (!*alive) return;
            // Friends without a connection on this process are passed over; the flush then holds
            // the others to their gap.
            for (const auto& other : friends)
                if (connection_of_account(other)) push_due_.insert(other);
            flush_friend_pushes();
        });
    });
}

// Builds the presence anew from the privacy settings and the engine's room, compares it with the
// stored one, and announces what differs. Room changes are found by this comparison, so calling it
// again with nothing changed does nothing.
void Hub::update_presence(ConnectionState& conn) {
    if (!conn.signed_in) return;
    // Without an engine the player counts as being in no room.
    gt::game::RoomInfo room = engine_ ? engine_->room_info(conn.player_id()) : gt::game::RoomInfo{};
    Presence seen;
    seen.show_online = conn.privacy.show_online;
    seen.allow_join = conn.privacy.allow_join;
    seen.room = room.code;
    if (auto host = player_key(room.host)) seen.host = *host;
    // The room is tested first, so that a player in no room does not count as host, whatever key
    // `host` holds.
    seen.hosting = !room.code.empty() && seen.host == conn.player;
    seen.is_public = room.is_public;
    seen.in_game = room.in_game;
    // Going straight from one room to another counts as entering; leaving for none does not. Both
    // comparisons need the old presence, so they come before it is replaced.
    bool entered = !seen.room.empty() && seen.room != conn.presence.room;
    bool changed = visible_change(conn.presence, seen);
    // Stored before anything is announced, so lists decorated from now on show the new state.
    conn.presence = std::move(seen);
    if (changed || entered) {
        std::string account = conn.account_id();
        // The two are separate because a hidden player who enters a room changes nothing for
        // friends but must still hear of blocked players there.
        if (changed) presence_changed(account);
        if (entered) entered_room(account, room);
    }
}

void Hub::poll_presence(std::int64_t elapsed_ms) {
    // A share of the buckets each tick, so that one tick's work does not grow with the whole server.
    std::size_t buckets = connections_.bucket_count();
    // A new bucket count means a rehash, which spreads the connections anew, so the old position
    // means nothing and the round starts over.
    if (buckets != presence_buckets_) {
        presence_buckets_ = buckets;
        presence_bucket_ = 0;
    }
    // At least 1, as the share below is divided by it.
    std::int64_t period = std::max<std::int64_t>(options_.presence_poll_ms, 1);
    std::size_t share = buckets;
    // Rounded up, so that a small table still moves on: 13 buckets, 100 ms and a period of 1000
    // give (1300 + 999) / 1000 = 2. After a whole period or more, each bucket is visited once.
    if (elapsed_ms < period)
        share =
            static_cast<std::size_t>((static_cast<std::int64_t>(buckets) * elapsed_ms + period - 1) / period);
    for (std::size_t n = 0; n < share; ++n) {
        // update_presence must not add or remove connections, since that could invalidate the
        // iterator.
        for (auto it = connections_.begin(presence_bucket_); it != connections_.end(presence_bucket_); ++it)
            update_presence(it->second);
        presence_bucket_ = (presence_bucket_ + 1) % buckets;
    }
}

// Tells a player who has just entered which of those seated they have a block on. The message goes
// to the entering player alone; the others learn nothing of it.
void Hub::entered_room(const std::string& account, const gt::game::RoomInfo& room) {
    auto alive = alive_;
    std::vector<std::string> others;
    for (const auto& seated : room.accounts)
        if (seated != account) others.push_back(seated);
    // Alone at the table there is nothing to check, so no storage task is made.
    if (others.empty()) return;
    executors_.storage([this, alive, account, others = std::move(others)] {
        json::array names;
        try {
            // The entering player comes first in the question, as the one whose block is asked
            // about. An account without a card has no name to show and is left out.
            for (const auto& other : others)
                if (storage_.blocks(account, other))
                    if (auto card = storage_.card(other)) names.emplace_back(card->profile.name);
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while checking blocks: ") + e.what());
            return;
        }
        if (names.empty()) return;
        executors_.hub([this, alive, account, names = std::move(names)] {
            if (*alive) send_to_account(account, {{"t", "blocked_here"}, {"names", names}});
        });
    });
}

} // namespace gt::hub
