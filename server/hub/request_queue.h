#pragma once

// Requests that wait on a connection: for its first sign-in, or while a sign-in runs. They are kept as
// compact JSON text, parsed again when they run, because parsed JSON takes many times the bytes of its
// text. Count and bytes are bounded per connection, and bytes per address as well, so that neither one
// connection nor the many one address may hold can fill the server's memory.

#include <boost/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gt::hub {

struct QueueBounds {
    std::size_t count = 16;                  // requests per connection
    std::size_t request_bytes = SIZE_MAX;    // one request's text
    std::size_t connection_bytes = SIZE_MAX; // one connection's requests together
    std::size_t address_bytes = SIZE_MAX;    // the requests of all of one address's connections
};

class RequestQueue {
public:
    enum class Added { queued, too_large, full };

    explicit RequestQueue(QueueBounds bounds)
        : bounds_(bounds) {}

    // `too_large` when the request alone exceeds its bound, `full` when it would take a connection or its
    // address past theirs; nothing is kept then.
    Added add(std::uint64_t connection, const std::string& address, const boost::json::object& request,
              std::int64_t now_ms);
    // The connection's oldest request; none when nothing waits.
    std::optional<boost::json::object> take(std::uint64_t connection);
    // Forgets the connection's requests; returns how many there were.
    std::size_t drop(std::uint64_t connection);
    // Forgets every request that arrived `max_age_ms` or longer before `now_ms`; returns the connection of
    // each, oldest first per connection.
    std::vector<std::uint64_t> expire(std::int64_t now_ms, std::int64_t max_age_ms);

    std::size_t count(std::uint64_t connection) const;
    std::size_t bytes(std::uint64_t connection) const;
    std::size_t address_bytes(const std::string& address) const;

private:
    struct Request {
        std::int64_t arrived_ms = 0;
        std::string text;
    };
    struct Queue {
        std::string address;
        std::deque<Request> requests;
        std::size_t bytes = 0;
    };
    // Takes the oldest request off a queue that has one, and lets the queue go when it is empty.
    Request pop(std::unordered_map<std::uint64_t, Queue>::iterator queue);
    void release(const std::string& address, std::size_t bytes);

    QueueBounds bounds_;
    std::unordered_map<std::uint64_t, Queue> queues_;
    std::unordered_map<std::string, std::size_t> address_bytes_;
};

} // namespace gt::hub
