/*
 * Passes each hub call straight to a single engine and returns its answer, so the call has done
 * its work by the time it comes back. No queue, lock or player record sits in between: what is
 * known about a player or a room is whatever the engine holds. Messages the engine makes leave
 * through the outbox given to the constructor.
 */
#pragma once

// One game engine behind the hub's EnginePort, on the hub's own thread, with the hub as its outbox (tests,
// fuzzing and the hub's memory bench; the server shares its rooms out between game threads instead).

#include "app/wall_clock.h"
#include "game/engine.h"
#include "hub/engine_port.h"

namespace gt::app {

class EngineAdapter final : public gt::hub::EnginePort {
public:
    EngineAdapter(gt::game::Outbox& out, const gt::game::Clock& clock, gt::game::EngineOptions options,
                  gt::game::SecureRandom secure_random)
        : engine_(out, clock, options, std::move(secure_random)) {}

    // Asks the same static function as GameThreads::handles(), so both ports accept the same
    // message types.
    bool handles(std::string_view type) const override { return gt::game::Engine::handles(type); }
    void set_identity(const gt::hub::PlayerId& player, gt::game::Identity identity) override {
        engine_.set_identity(player, std::move(identity));
    }
    void handle(const gt::hub::PlayerId& player, const boost::json::object& message) override {
        engine_.handle(player, message);
    }
    void disconnected(const gt::hub::PlayerId& player) override { engine_.disconnected(player); }
    void reconnected(const gt::hub::PlayerId& player) override { engine_.reconnected(player); }
    void remove(const gt::hub::PlayerId& player) override { engine_.remove(player); }
    bool has_seat(const gt::hub::PlayerId& player) const override { return engine_.has_seat(player); }
    bool has_room(std::string_view code) const override { return engine_.has_room(code); }
    gt::game::RoomInfo room_info(const gt::hub::PlayerId& player) const override {
        return engine_.room_info(player);
    }
    void watch(const gt::hub::PlayerId& player, std::string_view code, std::string name,
               bool friend_there) override {
        engine_.watch(player, code, std::move(name), friend_there);
    }
    std::vector<std::string> room_accounts(std::string_view code) const override {
        return engine_.room_accounts(code);
    }
    // Nothing here starts a timer, so the owner has to call this regularly; GameThreads leaves its
    // own advance() empty because its shards tick by themselves.
    void advance() override { engine_.advance(); }
    gt::game::EngineStats stats() const override { return engine_.stats(); }

private:
    gt::game::Engine engine_;
};

} // namespace gt::app
