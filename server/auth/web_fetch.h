#pragma once

// One HTTP GET for the sign-in keys: HTTPS with the system's certificate authorities and host name check,
// or plain HTTP to a loopback address only (tests serve keys on 127.0.0.1). Redirects are not followed.

#include "auth/key_cache.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace gt::auth {

struct WebAddress {
    bool secure = true;
    std::string host; // without brackets for IPv6
    std::string port;
    std::string target; // path and query, at least "/"
};

// http:// and https:// URLs only; none for anything else or a malformed one.
std::optional<WebAddress> parse_web_address(std::string_view url);

// Blocks for at most `timeout`; bodies above 1 MiB are refused.
Fetched fetch_url(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace gt::auth
