#pragma once

// A small WebSocket and HTTP client for tests against a server on 127.0.0.1. Every wait has a timeout, so
// a missing answer fails a test instead of hanging it.

#include <boost/json.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gt::testing {

using namespace std::chrono_literals;

class WsClient {
public:
    explicit WsClient(std::uint16_t port, std::string target = "/ws");
    ~WsClient();

    void send(const boost::json::object& message);
    void send_raw_text(const std::string& text);
    void send_binary(const std::string& bytes);

    // The next text message, or nullopt after the timeout (or when the connection ended).
    std::optional<boost::json::object> next(std::chrono::milliseconds timeout = 3000ms);
    // Skips messages until one of the given type arrives.
    std::optional<boost::json::object> wait_for(std::string_view type,
                                                std::chrono::milliseconds timeout = 3000ms);
    // The next binary frame.
    std::optional<std::string> next_binary(std::chrono::milliseconds timeout = 3000ms);
    // True when the server closed the connection within the timeout; `code` gets the close code (0 if none).
    bool closed_within(std::chrono::milliseconds timeout, int* code = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct HttpResult {
    int status = 0;
    std::string content_type;
    std::string body;
};

// Header name and value pairs sent with a request.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// A body, when given, goes with a Content-Type among `headers`. Throws when the server closes without an
// answer.
HttpResult http_request(std::uint16_t port, const std::string& method, const std::string& target,
                        const HttpHeaders& headers = {}, const std::string& body = "");

} // namespace gt::testing
