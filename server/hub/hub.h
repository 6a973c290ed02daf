#pragma once

// Sessions and accounts, and the one place where client messages meet the game. Every member function runs
// on the hub's strand (one at a time); the hub never blocks on storage: sign-ins and finished games go to
// the storage thread through `Executors` and come back to the strand with their results.

#include "core/metrics.h"
#include "game/engine.h"
#include "hub/accounts.h"
#include "hub/game.h"
#include "hub/peer.h"
#include "limits/rate_limit.h"
#include "storage/storage.h"

#include <boost/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gt::hub {

using Job = std::function<void()>;

struct Executors {
    std::function<void(Job)> storage; // runs a job on the storage thread
    std::function<void(Job)> hub;     // runs a job on the hub's strand
};

struct HubOptions {
    limits::Rate failed_auth{10, 1.0 / 30}; // per address: ten failures, then one more every 30 s
    std::size_t held_max = 64;              // messages held per connection while its sign-in runs
};

class Hub final : public gt::game::Outbox {
public:
    // `now_ms` is a steady clock for limits.
    Hub(gt::storage::Storage& storage, Executors executors, gt::core::Metrics& metrics,
        std::function<std::int64_t()> now_ms, HubOptions options = {});
    ~Hub() override;

    void set_game(Game* game) { game_ = game; }

    // A new connection: it gets `welcome` at once.
    void open(std::uint64_t connection, std::shared_ptr<Peer> peer, std::string address);
    void message(std::uint64_t connection, boost::json::object message);
    void closed(std::uint64_t connection);
    // Runs the game's due work and housekeeping; call every 50 ms or so.
    void tick();

    // gt::game::Outbox
    void send(const PlayerId& to, std::string json_text) override;
    void set_voice_route(const PlayerId& speaker, std::vector<PlayerId> listeners) override;
    void game_finished(const gt::game::GameResult& result) override;

    std::size_t live_sessions() const { return sessions_.size(); }

private:
    struct Session {
        std::uint64_t connection = 0;
        std::shared_ptr<Peer> peer;
        std::string address;
        PlayerId player;
        std::string account;
        gt::game::Identity identity;
        bool busy = false; // a sign-in is running; later messages wait in `held`
        std::deque<boost::json::object> held;
    };
    // Every player id in use: live connections and seats whose player dropped.
    struct PlayerInfo {
        std::string token;
        std::string account;
    };

    void dispatch(Session& session, const boost::json::object& message);
    void start_auth(Session& session, const boost::json::object& message);
    void finish_auth(std::uint64_t connection, const SignInResult& result, const std::string& address);
    void resume(Session& session, const boost::json::object& message);
    void replay_held(std::uint64_t connection);
    void privacy(Session& session, const boost::json::object& message);

    void send_json(Session& session, const boost::json::object& message);
    void send_error(Session& session, std::string_view code);
    void drop_session(std::uint64_t connection, bool keep_seat);
    void retire(const PlayerId& player);
    void push_route(const PlayerId& speaker);
    void sweep();
    PlayerId fresh_player_id() const;
    Session* find(std::uint64_t connection);
    Session* session_of_player(const PlayerId& player);

    gt::storage::Storage& storage_;
    Executors executors_;
    gt::core::Metrics& metrics_;
    std::function<std::int64_t()> now_ms_;
    HubOptions options_;
    Game* game_ = nullptr;
    limits::AddressLimiter failed_auth_;
    std::int64_t last_sweep_ms_ = 0;
    // Shared with jobs in flight so that a job finishing after the hub is gone does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    std::unordered_map<std::uint64_t, Session> sessions_;
    std::unordered_map<PlayerId, std::uint64_t> connection_of_;
    std::unordered_map<PlayerId, PlayerInfo> players_;
    std::unordered_map<std::string, PlayerId> by_token_;
    std::unordered_map<std::string, std::uint64_t> by_account_;
    std::unordered_map<PlayerId, std::vector<PlayerId>> routes_;
};

} // namespace gt::hub
