#pragma once

// A PostgreSQL connection of its own, beside the pool, that LISTENs on a few channels and hands every
// notification to a callback. It runs one thread; when the connection breaks it opens a new one (waiting a
// little longer after each failure), LISTENs again and calls `caught_up` so that its owner reads the rows
// of whatever it may have missed meanwhile. Callbacks run on the listener's thread: post them onward.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gt::storage {

struct Notification {
    std::string channel;
    std::string payload;
};

struct ListenerEvents {
    std::function<void(Notification)> notified;
    // Listening (again) after the first connection or a reconnect; `reconnected` is false the first time.
    std::function<void(bool reconnected)> caught_up;
    // The connection broke; notifications sent from now until `caught_up` are lost.
    std::function<void()> lost;
};

class PostgresListener {
public:
    // Starts listening at once on its thread; `conninfo` as for the pool (never logged).
    PostgresListener(std::string conninfo, std::vector<std::string> channels, ListenerEvents events);
    ~PostgresListener(); // stops the thread and closes the connection
    PostgresListener(const PostgresListener&) = delete;
    PostgresListener& operator=(const PostgresListener&) = delete;

    bool listening() const;
    std::uint64_t reconnects() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gt::storage
