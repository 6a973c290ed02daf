#pragma once

// Counters that every thread may bump without locks, rendered as Prometheus text for /metrics.

#include "gloamtide/protocol.h"

#include <atomic>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace gt::core {

struct Metrics {
    std::atomic<std::int64_t> connections{0}; // WebSocket connections open now
    std::atomic<std::uint64_t> connections_total{0};
    std::atomic<std::int64_t> signed_in{0};
    std::atomic<std::int64_t> rooms{0};
    std::atomic<std::int64_t> games{0};
    std::atomic<std::uint64_t> messages_in{0};
    std::atomic<std::uint64_t> messages_out{0};
    std::atomic<std::uint64_t> voice_in{0};
    std::atomic<std::uint64_t> voice_out{0};
    std::atomic<std::uint64_t> voice_dropped{0};
    std::atomic<std::uint64_t> http_requests{0};
    std::atomic<std::uint64_t> slow_disconnects{0};
    std::atomic<std::uint64_t> connections_refused{0}; // over an address's or the server's connection caps
    std::atomic<std::uint64_t> flood_disconnects{0};   // closed for sending far beyond their budgets
    // HTTP requests refused before they were served, by the status of the answer: a body, a request line
    // or the header over its limit, and an address that sent too many wrong metrics tokens.
    static constexpr int HTTP_REFUSALS[] = {413, 414, 429, 431};
    std::atomic<std::uint64_t> http_refused[std::size(HTTP_REFUSALS)] = {};
    std::atomic<std::uint64_t> metrics_token_failures{0}; // wrong tokens for /metrics on the game port
    // Several processes on one database (rendered only then): notices to and from the others, connection
    // losses after which some may have been missed, and this process's rows.
    std::atomic<bool> cluster{false};
    std::atomic<std::uint64_t> cluster_notices_sent{0};
    std::atomic<std::uint64_t> cluster_notices_received{0};
    std::atomic<std::uint64_t> cluster_listen_lost{0};
    std::atomic<bool> cluster_listening{false}; // the others' notices reach this process
    std::atomic<std::uint64_t> cluster_processes_dropped{0};
    std::atomic<std::int64_t> cluster_rooms{0};
    std::atomic<std::int64_t> cluster_sessions{0};
    // One counter per known error code, and a last one for any other code.
    std::atomic<std::uint64_t> errors[gt::err::ALL.size() + 1] = {};

    void count_error(std::string_view code);
    // `status` is one of HTTP_REFUSALS.
    void count_http_refusal(int status);
    std::string prometheus() const;
};

} // namespace gt::core
