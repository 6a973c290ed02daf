#pragma once

// Inbound rate limits. Time is passed in (milliseconds on any steady clock) so that tests need no sleeps.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gt::limits {

struct Rate {
    double burst = 1;      // tokens held at most
    double per_second = 1; // tokens regained per second
};

class TokenBucket {
public:
    explicit TokenBucket(Rate rate = {})
        : rate_(rate)
        , tokens_(rate.burst) {}
    // Takes one token when one is there.
    bool take(std::int64_t now_ms);
    // True when a token is there now (nothing is taken).
    bool available(std::int64_t now_ms) const;
    // True when the bucket has refilled completely (nothing to remember about it any more).
    bool full(std::int64_t now_ms) const;
    // Milliseconds until a token is there (0: one is there now).
    std::int64_t ms_until_token(std::int64_t now_ms) const;

private:
    void refill(std::int64_t now_ms);
    Rate rate_;
    double tokens_;
    std::int64_t last_ms_ = INT64_MIN;
};

// What one connection may send.
struct ConnectionRates {
    Rate text{60, 20};   // every text message
    Rate chat{6, 1.5};   // table chat lines
    Rate react{10, 3};   // emoji reactions
    Rate search{4, 0.5}; // player searches
    Rate voice{40, 25};  // voice frames (one every 60 ms while talking)
};

enum class Verdict { ok, refused };

class ConnectionLimiter {
public:
    explicit ConnectionLimiter(const ConnectionRates& rates = {});
    // A text message of the given type; the overall text budget and the type's own budget both apply.
    Verdict text(std::string_view type, std::int64_t now_ms);
    // The two halves of `text`: the overall budget, which needs no parsing, and then the type's own.
    Verdict any_text(std::int64_t now_ms);
    Verdict of_type(std::string_view type, std::int64_t now_ms);
    Verdict voice(std::int64_t now_ms);

private:
    TokenBucket text_, chat_, react_, search_, voice_;
};

// A budget per key (an address, a pair of accounts): failed sign-ins per address, for instance, where an
// address that used its budget is refused until it refills.
class AddressLimiter {
public:
    explicit AddressLimiter(Rate rate = {10, 1.0 / 30})
        : rate_(rate) {}
    bool allowed(const std::string& address, std::int64_t now_ms) const;
    // Milliseconds until `allowed` holds again (0: it holds now).
    std::int64_t wait_ms(const std::string& address, std::int64_t now_ms) const;
    void failed(const std::string& address, std::int64_t now_ms);
    // Takes one from the key's budget when there is one; false (and nothing taken) otherwise.
    bool take(const std::string& key, std::int64_t now_ms);
    // Forgets addresses whose budget has fully refilled.
    void sweep(std::int64_t now_ms);
    std::size_t tracked() const { return buckets_.size(); }

private:
    Rate rate_;
    mutable std::unordered_map<std::string, TokenBucket> buckets_;
};

} // namespace gt::limits
