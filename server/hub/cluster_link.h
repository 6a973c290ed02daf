#pragma once

// This process among the others sharing its PostgreSQL database, on the hub thread: its id, its heartbeat
// (which also drops processes gone silent, so that their players' friends see them go), a shelf of room
// codes reserved for it so that no two processes make the same code, its rooms' rows as they open and
// close, and what its listening connection hears. Every database call is a storage job; what the listener
// hears must be posted to the hub thread before it is handed here.

#include "core/metrics.h"
#include "game/shared_rooms.h"
#include "hub/hub.h"
#include "storage/cluster.h"
#include "storage/postgres_listener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gt::hub {

class ClusterLink {
public:
    struct Options {
        std::string process; // see new_process_id
        std::string public_url;
        std::int64_t heartbeat_ms = 5'000;
        std::int64_t gone_after_ms = 30'000;
        std::size_t codes_kept = 32; // reserved codes on the shelf, topped up when half are taken
    };
    // `rooms` is heard from the game threads as rooms open and close (set before they start).
    ClusterLink(gt::storage::ClusterStore& store, Executors executors, Hub& hub, gt::game::SharedRooms& rooms,
                gt::core::Metrics& metrics, std::function<std::int64_t()> now_ms, Options options);
    ~ClusterLink();
    ClusterLink(const ClusterLink&) = delete;
    ClusterLink& operator=(const ClusterLink&) = delete;

    // A fresh id for each start: 16 lower-case hex digits.
    static std::string new_process_id();
    const std::string& process() const { return options_.process; }
    // The channels to listen on: the shared one and this process's own.
    std::vector<std::string> channels() const;

    // Registers this process and fills the shelf; then call tick() every 50 ms or so.
    void start();
    void tick();
    // A clean stop: this process's rows go at once instead of after the gone time. Call it once the hub and
    // the game threads have stopped, so that it is the last storage job.
    void stop();

    // What the listener heard, on the hub thread.
    void notified(const gt::storage::Notification& notification);
    void caught_up(bool reconnected);
    void lost();

private:
    // Registers this process (again, at each beat until it has worked).
    void enrol();
    void beat();
    void top_up_codes();
    // Writes this process's rooms again, after its rows were dropped meanwhile.
    void rewrite_rooms();
    void room_heard(const std::string& code, bool opened);

    gt::storage::ClusterStore& store_;
    Executors executors_;
    Hub& hub_;
    gt::game::SharedRooms& rooms_;
    gt::core::Metrics& metrics_;
    std::function<std::int64_t()> now_ms_;
    Options options_;
    std::int64_t last_beat_ms_ = 0;
    bool beating_ = false;    // a heartbeat or registration is under way
    bool registered_ = false; // this process's row has been written
    int attempts_ = 0;        // registrations tried; touched only by storage jobs
    bool reserving_ = false;
    bool codes_failed_ = false; // the last reservation took no code
    std::int64_t codes_tried_ms_ = 0;
    std::set<std::string> open_rooms_; // as this process registered them
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace gt::hub
