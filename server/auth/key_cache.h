#pragma once

// The issuer's published keys, kept as long as its Cache-Control max-age allows. Used from one thread.

#include "auth/key_set.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gt::auth {

struct Fetched {
    bool ok = false; // a 200 answer arrived
    std::string body;
    std::string cache_control; // the header as sent, "" when absent
    std::string error;         // why not, for the log
};
using Fetch = std::function<Fetched(const std::string& url)>;

// The max-age directive in seconds; none when the header has none.
std::optional<std::int64_t> max_age(std::string_view cache_control);

class KeyCache {
public:
    static constexpr std::int64_t DEFAULT_AGE_S = 300; // when the answer names no max-age
    static constexpr std::int64_t MIN_AGE_S = 60;      // a tiny max-age must not mean a fetch per token
    static constexpr std::int64_t MAX_AGE_S = 24 * 3600;
    static constexpr std::int64_t RETRY_GAP_S = 30;       // after a failed fetch
    static constexpr std::int64_t UNKNOWN_KEY_GAP_S = 30; // made-up key ids cannot hammer the issuer

    KeyCache(std::string url, Fetch fetch)
        : url_(std::move(url))
        , fetch_(std::move(fetch)) {}

    // Keys to check a token signed with `key_id`: the cached set while fresh, a new one when stale, and one
    // more fetch when the key id is unknown (the issuer may have rotated its keys). Never null; may be
    // empty when the issuer cannot be reached.
    std::shared_ptr<const KeySet> keys_for(std::string_view key_id, std::int64_t now_s);

    int fetches() const { return fetches_; }

private:
    void refresh(std::int64_t now_s);

    std::string url_;
    Fetch fetch_;
    std::shared_ptr<const KeySet> keys_ = std::make_shared<const KeySet>();
    std::int64_t fresh_until_s_ = INT64_MIN;
    std::int64_t last_try_s_ = INT64_MIN / 2;
    int fetches_ = 0;
};

} // namespace gt::auth
