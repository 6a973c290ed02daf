#pragma once

// A test table: the engine with a hand-driven clock and an outbox that keeps everything it is given.

#include "game/engine.h"

#include <boost/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gt::game::testing {

namespace json = boost::json;

class ManualClock : public Clock {
public:
    std::int64_t now_ms() const override { return now; }
    std::int64_t now = 1'700'000'000'000;
};

class RecordingOutbox : public Outbox {
public:
    void send(const PlayerId& to, std::string json_text) override;
    void set_voice_route(const PlayerId& speaker, std::vector<PlayerId> listeners) override;
    void game_finished(const GameResult& result) override { results.push_back(result); }

    // Called with every text as it is sent, while the engine is still inside the call that sent it.
    std::function<void(const PlayerId& to, const std::string& text)> on_send;
    std::map<PlayerId, std::vector<json::object>> inbox;
    std::vector<std::string> raw; // every text as sent, for leak checks
    std::map<PlayerId, std::vector<PlayerId>> routes;
    std::vector<GameResult> results;
};

// Player ids as the session layer makes them: 8 ASCII characters.
PlayerId pid(int n);

class Table {
public:
    explicit Table(EngineOptions options = {false, 1.0, 7}, SecureRandom secure_random = {});

    void send(const PlayerId& player, json::object message);
    void send(const PlayerId& player, std::string_view type) { send(player, json::object{{"t", type}}); }
    // Moves the clock on and lets the engine run what is due.
    void wait(std::int64_t ms);

    // The newest message of a type sent to the player; empty when none.
    json::object last(const PlayerId& player, std::string_view type) const;
    json::object room(const PlayerId& player) const { return last(player, "room"); }
    std::vector<json::object> all(const PlayerId& player, std::string_view type) const;
    // The error codes sent to the player since the last call.
    std::vector<std::string> errors(const PlayerId& player);
    void clear() { out.inbox.clear(); }

    // Creates a room with pid(1) as host and seats pid(2)..pid(n), all ready; returns its code.
    std::string lobby(int n, bool is_public = false);
    // lobby(n) and start; the game is in `roles`.
    std::string started(int n);
    // The role dealt to a player, read from their own record.
    std::string role_of(const PlayerId& player) const;
    std::string phase(const PlayerId& player) const;
    std::vector<PlayerId> with_role(int n, std::string_view role) const;

    ManualClock clock;
    RecordingOutbox out;
    Engine engine;

private:
    std::map<PlayerId, std::size_t> errors_seen_;
};

json::object profile(std::string_view name, std::string_view lang = "en");

} // namespace gt::game::testing
