#pragma once

// One TCP port for HTTP and the WebSocket at /ws, and optionally one for the operator's metrics. Each
// connection reads, parses JSON, applies its rate limits and relays voice on its own network thread; what
// belongs to the hub is handed to `ConnectionEvents`.

#include "core/metrics.h"
#include "hub/connection.h"
#include "limits/address_gate.h"
#include "limits/rate_limit.h"
#include "web/routes.h"

#include <boost/asio/io_context.hpp>
#include <boost/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gt::net {

struct NetLimits {
    std::size_t max_message = 2u << 20;     // larger messages close the connection (1009)
    std::size_t text_backlog = 4u << 20;    // queued text beyond this: the reader is too slow, disconnect
    std::size_t voice_backlog = 64u << 10;  // queued bytes beyond this: voice frames are dropped
    std::size_t voice_frame = 720;          // the only voice frame size that is relayed
    std::chrono::milliseconds idle{60'000}; // a connection silent this long is closed
    std::chrono::milliseconds close_answer{5'000}; // a peer that does not answer our close is cut after this
    limits::ConnectionRates rates;
    // Refusals (over a budget, malformed, a voice frame of the wrong size) a connection may earn before
    // it is closed: a flood costs the server its reading, so the flooder is sent to the handshake cap.
    limits::Rate patience{1000, 100};
    limits::AddressCaps addresses; // every TCP connection, HTTP or WebSocket, takes a slot
    // Wrong metrics tokens one address may send on the game port: five, then one every 12 s. Beyond them
    // it is answered 429 until its budget refills.
    limits::Rate token_failures{5, 1.0 / 12};
};

// Where connections report. Called from network threads; implementations hand over to the hub thread.
class ConnectionEvents {
public:
    virtual ~ConnectionEvents() = default;
    virtual void opened(std::uint64_t id, std::shared_ptr<hub::Connection> connection,
                        std::string address) = 0;
    virtual void received(std::uint64_t id, boost::json::object message) = 0;
    virtual void closed(std::uint64_t id) = 0;
};

class Server {
public:
    // Connections are spread over `contexts` in turn. Each context is meant to run on one thread: a
    // connection then needs no lock for its own state, and the threads never contend for one shared handler
    // queue.
    Server(std::vector<boost::asio::io_context*> contexts, ConnectionEvents& events,
           gt::core::Metrics& metrics, gt::web::SiteInfo site, NetLimits limits = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts accepting; returns the bound port (useful with port 0).
    // Throws std::system_error (for instance when the port is in use).
    std::uint16_t listen(const std::string& host, std::uint16_t port);
    // A second port for the operator: health and metrics over plain HTTP, no WebSocket.
    std::uint16_t listen_operator(const std::string& host, std::uint16_t port);
    // Stops accepting and closes every connection (waits for the accepting thread to end).
    void stop();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace gt::net
