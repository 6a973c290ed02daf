#pragma once

// Scripted players that make the plain moves which carry a game from the lobby to its end, over real
// WebSocket connections: ready, start (the host), a mafia pick, the host's call to vote, a vote.

#include "test_client.h"

#include <boost/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gt::testing {

struct ScriptedPlayer {
    std::unique_ptr<WsClient> client;
    std::string id;
    std::string token;
    boost::json::object room;
    bool readied = false;
    int acted_round = -1, voted_round = -1, skipped_round = -1;
    std::optional<boost::json::object> progress;
    std::string winner;
    bool leak = false; // a hidden role was shown to this player
};

class ScriptedGame {
public:
    // Plays `p`'s next move for the record it holds.
    void move(ScriptedPlayer& p);
    // Reads everyone's messages and moves until each player has a `progress` or `limit` has passed; true
    // when each has.
    bool play_until_progress(std::vector<ScriptedPlayer>& table, std::chrono::seconds limit);

    static std::string str(const boost::json::value* v);
    static const boost::json::array& players(const boost::json::object& room);
    static bool alive(const boost::json::value& entry);

private:
    bool started_ = false;
};

} // namespace gt::testing
