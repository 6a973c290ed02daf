#pragma once

// The plain HTTP side of the server: the web pages the client opens, the health check and the metrics.
// Transport-free, so every answer can be tested without a socket.

#include "core/metrics.h"

#include <string>
#include <string_view>

namespace gt::web {

struct Reply {
    int status = 200;
    std::string content_type;
    std::string body;
    bool allow_header = false; // 405: say which methods are allowed
};

struct SiteInfo {
    std::string support_email; // "" when none is configured
    std::string metrics_token; // "" when /metrics is not served on the game port
};

// The metrics are for the operator: whoever asks on the operator's own listener, or on the game port with
// the metrics token. Players get 404, as for any page that does not exist.
enum class Caller { player, operator_ };

// `target` is the request target as sent (path and optional query).
Reply serve(std::string_view method, std::string_view target, const gt::core::Metrics& metrics,
            const SiteInfo& site, Caller caller = Caller::player);

// True when `authorization` is "Bearer " and then exactly `token`, compared in constant time; an empty
// token never matches.
bool bearer_matches(std::string_view authorization, std::string_view token);

} // namespace gt::web
