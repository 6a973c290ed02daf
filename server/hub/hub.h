#pragma once

// Connections and accounts, and the one place where client messages meet the game. Every member function runs
// on the hub thread (one at a time); the hub never blocks on storage: sign-ins and finished games go to
// the storage thread through `Executors` and come back to the hub thread with their results.
//
// Threads and who owns what. The rooms live on game threads behind the EnginePort (app/game_threads.h):
// a room's play, timers, practice players and records never leave the thread it was made on, and that
// thread serialises each seat's records and hands them to the connections itself. What crosses rooms:
// - owned by the hub thread, asked by message: connections, accounts, presence and friends' lists,
//   invitations and join requests (they name a room by its code; seating goes to the room's thread as a
//   `join`), the per-address and per-connection limits (sign-ins, wrong room codes, friend requests,
//   invitations, reports, direct messages), and which game thread each player's requests go to;
// - shared, read-mostly, each room's entry written only by its own game thread (game/shared_rooms.h, one
//   mutex held only to copy an entry): room codes and their threads, quick-play seating by language, the
//   public room list, and where friends sit (host, public, accounts) for presence;
// - the storage thread's alone: the new-accounts limit, checked inside sign-ins.
// Finished games and seat changes come back from a game thread as jobs posted to the hub thread; no lock is
// held while a record is serialised or a text is sent.

#include "core/metrics.h"
#include "game/engine.h"
#include "hub/accounts.h"
#include "hub/connection.h"
#include "hub/connection_state.h"
#include "hub/engine_port.h"
#include "hub/google_link.h"
#include "hub/keys.h"
#include "hub/progress_book.h"
#include "hub/request_queue.h"
#include "limits/rate_limit.h"
#include "social/effects.h"
#include "social/sent_refs.h"
#include "storage/cluster.h"
#include "storage/storage.h"

#include <boost/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gt::hub {

using Job = std::function<void()>;

struct Executors {
    std::function<void(Job)> storage; // runs a job on the storage thread
    std::function<void(Job)> hub;     // runs a job on the hub thread
    // With other processes: writes the rows they read (sessions, rooms) on a thread of their own, so that
    // a busy table's presence never queues in front of messages. Empty: on the storage thread.
    std::function<void(Job)> cluster = {};
};

struct HubOptions {
    limits::Rate failed_auth{10, 1.0 / 30}; // per address: ten failures, then one more every 30 s
    std::size_t held_max = 64;              // messages held per connection while its sign-in runs
    // ... and their bytes, per connection and per address: room for a picture or two, not for a flood.
    std::size_t held_bytes = 4u << 20;
    std::size_t held_address_bytes = 16u << 20;
    std::int64_t friends_push_gap_ms = 1000; // a busy friend refreshes anyone's list at most this often
    std::int64_t presence_poll_ms = 1000;    // how often rooms are looked at for presence changes
    // Seasons close by the calendar: every `season_days` days after the first start (0: never by itself).
    int season_days = 30;
    // Per account, across reconnects: ten at once, then one a second; pictures up to a number of bytes a day.
    limits::Rate direct_messages{10, 1};
    std::size_t picture_bytes_per_day = 25u << 20;
    // Room codes that lead nowhere, per connection and per address: trying all codes takes months.
    limits::Rate failed_codes_per_connection{5, 1.0 / 60};
    limits::Rate failed_codes_per_address{20, 1.0 / 60};
    limits::Rate new_accounts{10, 10.0 / 3600}; // per address: ten, then ten an hour
    // Per pair of accounts, so that nobody can be buried in notices.
    limits::Rate friend_requests{2, 1.0 / 3600}; // two, then one an hour
    // Per sender, so that nobody can send them to everyone: ten, then one a minute.
    limits::Rate friend_requests_per_sender{10, 1.0 / 60};
    limits::Rate invitations{3, 1.0 / 60}; // three, then one a minute
    // Per reporter, of players and messages together: ten, then one a minute.
    limits::Rate reports{10, 1.0 / 60};
    bool google_sign_in = false;                // a Google client id is configured
    std::int64_t link_window_ms = 600'000;      // a link_start's nonce is good this long
    std::int64_t restore_question_ms = 300'000; // a restore waits this long for its holder's yes
    // Requests on a connection that has not signed in yet wait for its first sign-in: this many, this long.
    std::size_t early_max = 16;
    std::int64_t early_wait_ms = 10'000;
    // ... each at most this many bytes of JSON (what a client asks for before its sign-in is a few hundred;
    // a picture is sent again once the player is signed in), and no more bytes than these together, per
    // connection and across all connections of one address.
    std::size_t early_request_bytes = 8u << 10;
    std::size_t early_connection_bytes = 64u << 10;
    std::size_t early_address_bytes = 256u << 10;
};

// A request waiting for an answer.
struct Waiting {
    std::string asker; // the inviter (invitations) or the requester (joins)
    std::string code;  // the room it was for
    // The asker as the question shows them (they may be signed in elsewhere).
    boost::json::object from;
};
// By the account that must answer, then by the account the request is about.
using WaitingTable = std::unordered_map<std::string, std::unordered_map<std::string, Waiting>>;

class Hub final : public gt::game::Outbox {
public:
    // `now_ms` is a steady clock for limits.
    Hub(gt::storage::Storage& storage, Executors executors, gt::core::Metrics& metrics,
        std::function<std::int64_t()> now_ms, HubOptions options = {});
    ~Hub() override;

    void set_engine(EnginePort* engine) { engine_ = engine; }

    // A new connection: it gets `welcome` at once.
    void open(std::uint64_t connection, std::shared_ptr<Connection> link, std::string address);
    void message(std::uint64_t connection, boost::json::object message);
    void closed(std::uint64_t connection);
    // Runs the game's due work and housekeeping; call every 50 ms or so.
    void tick();

    // gt::game::Outbox
    void send(const PlayerId& to, std::string json_text) override;
    void send_all(const std::vector<PlayerId>& to, const std::string& json_text) override;
    void refuse(const PlayerId& to, std::string_view code) override;
    void set_voice_route(const PlayerId& speaker, std::vector<PlayerId> listeners) override;
    void game_finished(const gt::game::GameResult& result) override;

    std::size_t live_connections() const { return connections_.size(); }
    // Bytes of requests waiting: for a connection's first sign-in, the same across an address's
    // connections, and while a connection's sign-in runs.
    std::size_t early_bytes(std::uint64_t connection) const { return early_.bytes(connection); }
    std::size_t early_bytes_of_address(const std::string& address) const {
        return early_.address_bytes(address);
    }
    std::size_t held_bytes(std::uint64_t connection) const { return held_.bytes(connection); }

    // The sign-in page's token for a link has been checked. A restore is only asked for here; `done` hears
    // the outcome on the hub thread.
    void google_checked(GoogleAnswer answer, LinkDone done);
    // The holder answered the restore question of a link; only a yes with its token moves the account.
    void restore_answered(RestoreAnswer answer, LinkDone done);

    // Several processes on one database (hub/cross_process.cpp). With a cluster store (touched only in
    // storage jobs) the hub keeps a sessions row for each account signed in here, announces presence,
    // hands what its requests do for accounts signed in elsewhere to their processes, and sends a player
    // asking for a room of another process there. Set before the first connection.
    void set_cluster(gt::storage::ClusterStore* store, std::string process);
    // A notice from another process.
    void cluster_notice(const boost::json::object& notice);
    // Notices may have been missed: the rows are read again and every friend list here goes out again.
    void cluster_caught_up();
    // This process had been taken for gone and its rows dropped: every session here is written again.
    void cluster_revived();
    // These accounts were signed in to processes that have gone: their friends here hear them go.
    void accounts_gone(const std::vector<std::string>& accounts);

private:
    // A restore that waits for the yes of whoever signed in with Google: it may only go to the one device
    // that the question named.
    struct PendingRestore {
        std::string subject;
        std::string owner;        // the account that would move
        std::string confirmation; // SHA-256 of the question's one-time token
        std::uint64_t connection = 0;
        std::int64_t until_ms = 0;
    };
    // A Google link under way, by its nonce.
    struct PendingLink {
        std::string account;
        std::uint64_t connection = 0;
        std::int64_t started_ms = 0;
        std::string key_digest; // SHA-256 of the link key, as link_start carried it
        std::optional<PendingRestore> restore;
    };
    // Every player id in use: live connections and seats whose player dropped.
    struct PlayerInfo {
        TokenKey token{};
        std::uint64_t connection = 0; // when live
        bool live = false;
    };

    void dispatch(ConnectionState& conn, const boost::json::object& message);
    // A join by code: refused when the connection or its address has run out of wrong room codes, sent
    // to another process holding the room, else to the game (which refuses a code that leads nowhere).
    void join(ConnectionState& conn, const boost::json::object& message);
    void count_wrong_code(ConnectionState& conn);
    // False (and refused) when the connection or its address has run out of wrong room codes.
    bool codes_left(ConnectionState& conn);
    // As codes_left, and a code that leads to no room here counts against the budget.
    bool may_try_code(ConnectionState& conn, const boost::json::object& message);
    // Takes one from an account's budget of direct messages and picture bytes; false when it is spent.
    bool may_send_direct(const std::string& account, std::size_t picture_bytes);
    // The picture bytes storage holds for the account's day count toward it: a restart does not renew it.
    void count_stored_pictures(const std::string& account, std::int64_t day, std::int64_t bytes);
    // One from the pair's budget in `limiter`; false when it is spent.
    bool pair_allowed(limits::AddressLimiter& limiter, const std::string& from, const std::string& to);
    // One from the pair's budget and one from the sender's; false (and nothing taken) when either is spent.
    bool may_request_friend(const std::string& from, const std::string& to);
    void start_auth(ConnectionState& conn, const boost::json::object& message);
    void finish_auth(std::uint64_t connection, const SignInResult& result, const std::string& address);
    void resume(ConnectionState& conn, const boost::json::object& message);
    void leave_account(ConnectionState& conn);
    // The newer sign-in of an account wins: the older connection is told and closed, its seat kept like a
    // dropped one so that the same device coming back on a new connection can still resume it.
    void close_older(ConnectionState& older);
    // ... and so does it over a connection to another process.
    void close_older_elsewhere(const std::string& account);
    void sign_in_refused(ConnectionState& conn, std::string_view code);
    void wait_for_sign_in(ConnectionState& conn, const boost::json::object& message);
    // Runs what waits in `queue` for the connection, oldest first, until a sign-in starts again.
    void run_waiting(RequestQueue& queue, std::uint64_t connection);
    void expire_early();
    void privacy(ConnectionState& conn, const boost::json::object& message);

    // Social requests (hub/social.cpp): the work runs on the storage thread, its effects back on the hub
    // thread.
    bool social(ConnectionState& conn, std::string_view type, const boost::json::object& message);
    // `watch` by code or of a friend's game: the friendship and blocks are checked here, the rest by the engine.
    void watch(ConnectionState& conn, const boost::json::object& message);
    void watch_unless_blocked(const std::string& me, const std::string& code, bool friend_there);
    void on_storage(std::string account, std::function<gt::social::Effects()> work,
                    std::function<void(const gt::social::Effects&)> after = {});
    bool messaging(ConnectionState& conn, std::string_view type, const boost::json::object& message);
    void photo_changed(const std::string& account, const gt::social::Effects& effects);
    void delete_account(ConnectionState& conn);
    void signed_out(const std::string& account);

    // Invitations and join requests (hub/invitations.cpp).
    bool invitations(ConnectionState& conn, std::string_view type, const boost::json::object& message);
    // The account has gone: nothing waits for its answer, and its own questions are withdrawn.
    void forget_waiting(const std::string& account);
    void invite(ConnectionState& conn, const std::string& friend_account);
    // The invitation once the friend is found signed in and showing it, here or elsewhere.
    void invite_friend(ConnectionState& me, const std::string& friend_account, const std::string& name);
    void join_friend(ConnectionState& conn, const std::string& friend_account);
    void answer_invite(ConnectionState& conn, const std::string& invited, bool accept);
    void answer_join(ConnectionState& conn, const std::string& requester, bool accept, bool as_host);
    // The inviter's invitation reaches the invited friend, here or on their process.
    void deliver_invite(ConnectionState& inviter, const std::string& invited, const std::string& code);
    // Checks friendship on the storage thread, then runs `then` on the hub thread when the two are friends;
    // otherwise sends the refusal (blocked or not_friends).
    void when_friends(const std::string& me, const std::string& other,
                      std::function<void(ConnectionState&)> then);
    void seat_in(ConnectionState& conn, const std::string& code);
    void count_invite(const std::string& account, const std::string& friend_account);
    boost::json::object person(const ConnectionState& conn) const;
    void apply(const gt::social::Effects& effects);
    void send_to_account(const std::string& account, const boost::json::object& message);
    void push_friends(const std::string& account);
    // Friends here and elsewhere hear of it.
    void presence_changed(const std::string& account);
    // Friends signed in here get their list again.
    void push_friends_of(const std::string& account);
    void update_presence(ConnectionState& conn);
    // Looks at the share of connections due after `elapsed_ms`: all of them once per presence_poll_ms.
    void poll_presence(std::int64_t elapsed_ms);
    const Presence* presence_of(std::string_view account);
    // The game hears who the player is before it first hears from them; later changes follow.
    void give_identity(ConnectionState& conn);
    void refresh_identity(ConnectionState& conn);
    void flush_friend_pushes();
    void entered_room(const std::string& account, const gt::game::RoomInfo& room);
    ConnectionState* connection_of_account(const std::string& account);
    void deliver_progress(const std::vector<ProgressResult>& updates);
    void equip_request(ConnectionState& conn, const boost::json::object& message);
    void leaderboard(ConnectionState& conn, const boost::json::object& message);
    void check_season();

    // Across processes (hub/cross_process.cpp).
    // This account's sessions row follows it: written while it is signed in here, dropped after; then
    // every process hears that its presence changed.
    // With `tell_here`, the account's friends signed in here get their lists again too.
    void announce_session(const std::string& account, bool tell_here = false);
    // On the storage thread, inside a sign-in: the account's first row, before anything is sent to it.
    void put_first_session(const gt::storage::Account& account);
    // On the storage thread, after a social request: what it does for accounts signed in to other
    // processes goes to them as notices.
    void forward_on_storage(const std::string& asker, const gt::social::Effects& effects);
    void notify_on_storage(const std::string& process, const boost::json::object& notice);
    // Where a friend signed in elsewhere is (nothing when not signed in anywhere else), and their name; on
    // the hub thread, with `me` signed in here.
    using RemoteFriend = std::function<void(ConnectionState& me, std::optional<gt::storage::SessionRow> row,
                                            const std::string& name)>;
    void find_elsewhere(const std::string& me, const std::string& other, RemoteFriend then);
    // Sends the player to the process holding room `code`, when another one does; otherwise `otherwise`.
    void move_to_room(ConnectionState& conn, const std::string& code,
                      std::function<void(ConnectionState&)> otherwise);
    // ... to watch there: `moved` names the friend to watch (the friend's process checks its leave), or
    // only the code when there is none.
    void move_to_watch(ConnectionState& conn, const std::string& code, const std::string& friend_account,
                       std::function<void(ConnectionState&)> otherwise);
    void move_elsewhere(ConnectionState& conn, const std::string& code, boost::json::object moved,
                        std::function<void(ConnectionState&)> otherwise);
    // Joining a friend signed in to another process: straight to their room's process, or a request
    // their process puts to them (or their room's host).
    void join_elsewhere(ConnectionState& me, const std::string& friend_account,
                        const std::optional<gt::storage::SessionRow>& row);
    // A notice from another process for an account signed in here; `to` is signed in.
    void heard_for(ConnectionState& to, std::string_view kind, const boost::json::object& notice);
    // Reads the rows a notice names on the storage thread and applies what they make here.
    void deliver_heard(std::function<gt::social::Effects()> work);
    // `notice` (with its kind) for an account signed in elsewhere, or `here` when it is signed in here.
    void tell_account(const std::string& account, boost::json::object notice,
                      std::function<void(ConnectionState&)> here);
    void refuse_account(const std::string& account, std::string_view code);
    // The asker's request waits for the friend (or, with `host`, the room's host).
    void tell_join_requested(const std::string& asker, bool host);
    // A friend asks to join the player in room `code`: the player, or the room's host, decides.
    void asked_to_join(ConnectionState& friend_conn, const boost::json::object& from,
                       const std::string& code);

    // The Google link (hub/google_link.cpp).
    void link_start(ConnectionState& conn, const boost::json::object& message);
    // The link `nonce` when it is under way and `key` is its key; otherwise null, `done` told why.
    PendingLink* keyed_link(const std::string& nonce, const std::string& key, const LinkDone& done);
    void finish_link(const std::string& nonce, PendingLink link, const std::string& subject,
                     const GoogleLinkResult& result, const LinkDone& done);
    void ask_to_move(const std::string& nonce, PendingLink link, const std::string& subject,
                     const GoogleLinkResult& result, const LinkDone& done);
    void finish_restore(const std::string& account, std::uint64_t connection, const GoogleLinkResult& result,
                        const LinkDone& done);
    ConnectionState* link_connection(const PendingLink& link);
    void drop_link(const std::string& nonce);
    void forget_stale_links();

    void send_json(ConnectionState& conn, const boost::json::object& message);
    void send_error(ConnectionState& conn, std::string_view code);
    void drop_connection(std::uint64_t connection, bool keep_seat);
    void retire(const PlayerKey& player);
    void push_route(const PlayerId& speaker);
    void sweep();
    PlayerKey fresh_player_id() const;
    ConnectionState* find(std::uint64_t connection);
    ConnectionState* connection_of_player(const PlayerKey& player);
    ConnectionState* connection_of_player(std::string_view player);
    // The account a seat belongs to: its connection's, or the one it had when its connection dropped.
    std::optional<AccountKey> account_of_seat(const PlayerKey& seat);

    gt::storage::Storage& storage_;
    Executors executors_;
    gt::core::Metrics& metrics_;
    std::function<std::int64_t()> now_ms_;
    HubOptions options_;
    EnginePort* engine_ = nullptr;
    limits::AddressLimiter failed_auth_;
    limits::AddressLimiter failed_codes_;
    limits::AddressLimiter friend_requests_;
    limits::AddressLimiter friend_requests_sent_; // by sender
    limits::AddressLimiter invitations_sent_;
    limits::AddressLimiter reports_; // by reporter
    // Touched only on the storage thread, inside sign-ins: there they are checked and taken in one order.
    limits::AddressLimiter new_accounts_;
    std::int64_t new_accounts_swept_ms_ = 0;
    struct Allowance {
        limits::TokenBucket sends;
        std::int64_t day = 0; // the UTC day `picture_bytes` counts
        std::size_t picture_bytes = 0;
        // A new UTC day starts with nothing sent.
        void begin_day(std::int64_t today) {
            if (day == today) return;
            day = today;
            picture_bytes = 0;
        }
    };
    std::unordered_map<std::string, Allowance> allowances_; // by account
    Allowance& allowance_of(const std::string& account);
    // Invitations already looked at for progress: by inviter, friend and room, with the room's code.
    std::unordered_map<std::string, std::string> counted_invites_;
    std::int64_t last_sweep_ms_ = 0;
    // Shared with jobs in flight so that a job finishing after the hub is gone does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::unordered_map<std::uint64_t, ConnectionState> connections_;
    std::unordered_map<PlayerKey, PlayerInfo, KeyHash> players_;
    std::unordered_map<PlayerKey, AccountKey, KeyHash> dropped_accounts_; // seats of accounts, dropped
    std::unordered_map<TokenKey, PlayerKey, KeyHash> by_token_;
    std::unordered_map<AccountKey, std::uint64_t, KeyHash> by_account_;
    std::unordered_map<PlayerId, std::vector<PlayerId>> routes_;

    std::unordered_set<std::string> push_due_; // accounts whose friend list must go out again
    std::int64_t last_presence_poll_ms_ = 0;
    // Presence looks at connections bucket by bucket; a round starts again when the buckets change.
    std::size_t presence_bucket_ = 0;
    std::size_t presence_buckets_ = 0;
    std::int64_t last_season_check_ms_ = 0;

    RequestQueue early_; // requests before a connection's first sign-in
    RequestQueue held_;  // requests that came while a sign-in ran, replayed after it
    std::unordered_map<std::string, PendingLink> links_;
    std::unordered_map<std::string, std::string> link_of_account_; // one link under way per account
    // Accounts just restored, and when: their next sign-in brings the new device their stored profile
    // instead of overwriting it with the device's.
    std::unordered_map<std::string, std::int64_t> restored_at_;
    // Touched only by storage jobs.
    std::shared_ptr<gt::social::SentRefs> sent_refs_ = std::make_shared<gt::social::SentRefs>();

    gt::storage::ClusterStore* cluster_ = nullptr;
    std::string process_; // this process's id among those sharing the database

    WaitingTable invites_for_host_;
    WaitingTable joins_for_friend_;
    WaitingTable joins_for_host_;
    bool season_closing_ = false;
};

} // namespace gt::hub
