#pragma once

// The game threads. Every room lives on one of them, chosen when it is made, and its play, timers, practice
// players and records stay there: each thread runs an engine of its own over its rooms, serialises each
// seat's records itself and hands a connection everything one piece of work produced for it in one batch.
//
// The hub calls this on the hub thread. A player's requests go to one game thread at a time, the player's
// "home": the thread of their room, or of the room they ask for. Moving to another thread's room goes
// through the old one first (the player leaves there), then the new one, and requests that come meanwhile
// wait on the hub thread: a player's messages keep their order whichever threads their rooms are on.
//
// What crosses threads: room codes, quick-play seating, the public room list and where friends sit are read
// from SharedRooms (written by the rooms' own threads under its mutex); seat changes and finished games
// come back to the hub thread as posted jobs, which alone keeps the player records below.

#include "core/metrics.h"
#include "game/engine.h"
#include "game/shared_rooms.h"
#include "hub/connection.h"
#include "hub/engine_port.h"

#include <boost/json.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gt::app {

class GameThreads final : public gt::hub::EnginePort {
public:
    struct Setup {
        std::size_t threads = 1;
        gt::game::EngineOptions engine;
        gt::game::SecureRandom secure_random;
        std::function<void(std::function<void()>)> to_hub; // runs a job on the hub thread
        gt::game::Outbox* results = nullptr;               // hears finished games, on the hub thread
        gt::core::Metrics* metrics = nullptr;              // counts refusals
    };
    GameThreads(const gt::game::Clock& clock, Setup setup);
    ~GameThreads() override;
    GameThreads(const GameThreads&) = delete;
    GameThreads& operator=(const GameThreads&) = delete;

    // Starts the threads, each with its tick. stop() asks them to end; join() waits for them.
    void start();
    void stop();
    void join();
    std::size_t threads() const;
    // Every room of every thread: where processes sharing a database hear rooms open and close.
    gt::game::SharedRooms& shared_rooms() { return rooms_; }

    // gt::hub::EnginePort, on the hub thread.
    bool handles(std::string_view type) const override;
    void attach(const gt::hub::PlayerId& player, std::shared_ptr<gt::hub::Connection> link) override;
    void set_identity(const gt::hub::PlayerId& player, gt::game::Identity identity) override;
    void handle(const gt::hub::PlayerId& player, const boost::json::object& message) override;
    void disconnected(const gt::hub::PlayerId& player) override;
    void reconnected(const gt::hub::PlayerId& player) override;
    void remove(const gt::hub::PlayerId& player) override;
    bool has_seat(const gt::hub::PlayerId& player) const override;
    bool has_room(std::string_view code) const override;
    void advance() override {} // each thread keeps its own time
    gt::game::EngineStats stats() const override;
    gt::game::RoomInfo room_info(const gt::hub::PlayerId& player) const override;
    void watch(const gt::hub::PlayerId& player, std::string_view code, std::string name, bool friend_there) override;
    std::vector<std::string> room_accounts(std::string_view code) const override;

private:
    class Shard;
    // A report from a game thread about one player, in the order the thread made them.
    struct Report {
        enum class Kind { seat, done, parted } kind;
        gt::hub::PlayerId player;
        std::string room;                      // for `seat`: the room sat in, or ""
        std::optional<std::string> quick_lang; // for `done` of quick play: the language it asked for
    };
    // The hub thread's record of a player who has turned to the game: while they have a connection, a seat
    // or a request under way. An idle connection has none.
    struct Player {
        std::size_t home = 0;
        std::shared_ptr<gt::hub::Connection> link;
        std::optional<gt::game::Identity> identity;
        std::string room; // as the home thread last reported
        int pending = 0;  // requests that may seat or unseat the player, not yet done
        bool moving = false;
        std::vector<std::function<void()>> held; // what came while moving, in order
    };
    using Work = std::function<void(gt::game::Engine&, Shard&)>;

    Player& player(const gt::hub::PlayerId& id);
    // Runs `step` now, or after the player's move when one is under way.
    void in_order(const gt::hub::PlayerId& id, std::function<void()> step);
    // Runs `work` on the player's home thread with the player's link; `seating` work answers with `done`.
    void post(const gt::hub::PlayerId& id, Player& record, Work work, bool seating,
              std::optional<std::string> quick_lang = std::nullopt);
    // The thread quick play sends a player of `lang` to, unless they stay where they are.
    std::size_t quick_thread(const Player& record, const std::string& lang);
    void route(const gt::hub::PlayerId& id, const boost::json::object& message);
    // A request on the thread it was routed to.
    static void run_request(gt::game::Engine& engine, const gt::hub::PlayerId& id, const boost::json::object& message);
    void move(const gt::hub::PlayerId& id, Player& record, std::size_t to, boost::json::object message,
              std::optional<std::string> quick_lang);
    // A quick-play request has been answered.
    void quick_done(const std::string& lang);
    void reported(const std::vector<Report>& reports);
    void arrived(const gt::hub::PlayerId& id);
    void forget_if_idle(const gt::hub::PlayerId& id);
    std::size_t quietest();

    const gt::game::Clock& clock_;
    Setup setup_;
    gt::game::SharedRooms rooms_;
    std::vector<std::unique_ptr<Shard>> shards_;
    std::unordered_map<gt::hub::PlayerId, Player> players_;
    std::size_t next_new_ = 0; // ties for a new room go round the threads
    // Quick play under way by language: the thread it went to and how many requests. Players who ask at
    // the same moment, before any room of theirs shows in `rooms_`, go where the first went and fill the
    // room it makes there.
    struct QuickUnderWay {
        std::size_t thread = 0;
        int requests = 0;
    };
    std::unordered_map<std::string, QuickUnderWay> quick_under_way_;
};

} // namespace gt::app
