#pragma once

// What the hub needs from the game engine. The engine itself is pure logic (server/game); an adapter over it
// implements this, and tests use a small fake.

#include "game/engine.h"
#include "hub/connection.h"

#include <boost/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gt::hub {

using gt::game::PlayerId;

class EnginePort {
public:
    virtual ~EnginePort() = default;
    virtual bool handles(std::string_view type) const = 0;
    // The player's connection: before the game first hears of the player, and again after a resume.
    virtual void attach(const PlayerId& /*player*/, std::shared_ptr<Connection> /*link*/) {}
    virtual void set_identity(const PlayerId& player, gt::game::Identity identity) = 0;
    virtual void handle(const PlayerId& player, const boost::json::object& message) = 0;
    virtual void disconnected(const PlayerId& player) = 0;
    virtual void reconnected(const PlayerId& player) = 0;
    virtual void remove(const PlayerId& player) = 0;
    virtual bool has_seat(const PlayerId& player) const = 0;
    // Is there a room with this code (as a player would type it)?
    virtual bool has_room(std::string_view code) const = 0;
    virtual void advance() = 0;
    virtual gt::game::EngineStats stats() const = 0;
    // Where the player sits; an empty code when nowhere.
    virtual gt::game::RoomInfo room_info(const PlayerId& player) const = 0;
    // Watching a game from outside its table (see Engine::watch).
    virtual void watch(const PlayerId& player, std::string_view code, std::string name, bool friend_there) = 0;
    // The signed-in accounts seated in the room with this code.
    virtual std::vector<std::string> room_accounts(std::string_view code) const = 0;
};

} // namespace gt::hub
