#pragma once

// The whole server in one object: storage, hub, game and transport, with their threads.
//
// Threads: N network threads, each with its own I/O context, share the connections out between them; a
// connection's reads, JSON parsing, rate limits, voice relay and writes all run on its thread, so no lock or
// queue is shared by all of them. The hub (accounts, friends, limits) runs on the hub thread; the rooms are
// shared out between the game threads (see game_threads.h); storage runs on a thread of its own, so a disk
// sync never stalls a room.

#include "config/options.h"
#include "core/metrics.h"

#include <cstdint>
#include <memory>

namespace gt::app {

// The store the options name: their `database`, or else the SQLite file in the data directory.
std::string database_location(const gt::config::Options& options);

class ServerApp {
public:
    // Creates the data directory, locks it for this process and opens the database; throws std::exception
    // with a clear message (also when another server holds the data directory).
    explicit ServerApp(gt::config::Options options);
    ~ServerApp();
    ServerApp(const ServerApp&) = delete;
    ServerApp& operator=(const ServerApp&) = delete;

    // Listens and starts the threads; returns the bound port. Throws std::system_error when the port is
    // taken.
    std::uint16_t start();
    // SIGINT and SIGTERM stop the server from now on; call it before start() so that a signal sent as soon as
    // the server listens is never met by the default action.
    void catch_signals();
    // Blocks until SIGINT or SIGTERM, or until stop() is called, then shuts down cleanly.
    void run_until_signal();
    // Asks for a clean stop; callable from any thread.
    void stop();
    // Waits for the threads and finishes every pending write.
    void join();

    const gt::core::Metrics& metrics() const;
    // The operator's listener for health and metrics after start(); 0 when it is off.
    std::uint16_t metrics_port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gt::app
