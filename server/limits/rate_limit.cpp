/*
 * Token buckets and the limiters built on them. A bucket starts full and refills only when used,
 * from the time passed since its last refill, so no timer is needed. ConnectionLimiter has fixed
 * buckets; AddressLimiter makes one per key at its first charge and drops it in sweep. Nothing
 * here locks, so threads sharing a limiter need a mutex around it.
 */
#include "limits/rate_limit.h"

#include <algorithm>
#include <cmath>

namespace gt::limits {

// The first call only stores the time, as the bucket is already full. An earlier time changes
// nothing, so no stretch is credited twice. At 5 tokens a second, 400 ms add 2, up to the burst.
void TokenBucket::refill(std::int64_t now_ms) {
    if (last_ms_ != INT64_MIN && now_ms > last_ms_)
        tokens_ = std::min(rate_.burst,
                           tokens_ + static_cast<double>(now_ms - last_ms_) * rate_.per_second / 1000.0);
    if (last_ms_ == INT64_MIN || now_ms > last_ms_) last_ms_ = now_ms;
}

bool TokenBucket::take(std::int64_t now_ms) {
    refill(now_ms);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
}

bool TokenBucket::available(std::int64_t now_ms) const {
    TokenBucket copy = *this;
    return copy.take(now_ms);
}

bool TokenBucket::full(std::int64_t now_ms) const {
    TokenBucket copy = *this;
    copy.refill(now_ms);
    return copy.tokens_ >= rate_.burst;
}

// Rounded up, since the token is not whole before then: 0.25 tokens at 0.5 a second lack 0.75,
// which gives 1500 ms.
std::int64_t TokenBucket::ms_until_token(std::int64_t now_ms) const {
    constexpr double LONGEST_MS = 1e12; // what a bucket that never refills answers
    TokenBucket copy = *this;
    copy.refill(now_ms);
    if (copy.tokens_ >= 1.0) return 0;
    if (rate_.per_second <= 0) return static_cast<std::int64_t>(LONGEST_MS);
    return static_cast<std::int64_t>(
        std::ceil(std::min(LONGEST_MS, (1.0 - copy.tokens_) * 1000.0 / rate_.per_second)));
}

ConnectionLimiter::ConnectionLimiter(const ConnectionRates& rates)
    : text_(rates.text)
    , chat_(rates.chat)
    , react_(rates.react)
    , search_(rates.search)
    , voice_(rates.voice) {}

// The overall token stays spent when the type's own bucket then refuses.
Verdict ConnectionLimiter::text(std::string_view type, std::int64_t now_ms) {
    if (any_text(now_ms) == Verdict::refused) return Verdict::refused;
    return of_type(type, now_ms);
}

Verdict ConnectionLimiter::any_text(std::int64_t now_ms) {
    return text_.take(now_ms) ? Verdict::ok : Verdict::refused;
}

Verdict ConnectionLimiter::of_type(std::string_view type, std::int64_t now_ms) {
    TokenBucket* own = type == "chat"     ? &chat_
                       : type == "react"  ? &react_
                       : type == "search" ? &search_
                                          : nullptr;
    if (own && !own->take(now_ms)) return Verdict::refused;
    return Verdict::ok;
}

Verdict ConnectionLimiter::voice(std::int64_t now_ms) {
    return voice_.take(now_ms) ? Verdict::ok : Verdict::refused;
}

// An address without a bucket may try, and asking does not create one.
bool AddressLimiter::allowed(const std::string& address, std::int64_t now_ms) const {
    auto it = buckets_.find(address);
    return it == buckets_.end() || it->second.available(now_ms);
}

std::int64_t AddressLimiter::wait_ms(const std::string& address, std::int64_t now_ms) const {
    auto it = buckets_.find(address);
    return it == buckets_.end() ? 0 : it->second.ms_until_token(now_ms);
}

void AddressLimiter::failed(const std::string& address, std::int64_t now_ms) {
    auto [it, fresh] = buckets_.try_emplace(address, rate_);
    (void)fresh;
    it->second.take(now_ms);
}

bool AddressLimiter::take(const std::string& key, std::int64_t now_ms) {
    auto [it, fresh] = buckets_.try_emplace(key, rate_);
    (void)fresh;
    return it->second.take(now_ms);
}

// A full bucket answers like the new one try_emplace would make, so dropping it changes no
// verdict.
void AddressLimiter::sweep(std::int64_t now_ms) {
    std::erase_if(buckets_, [now_ms](const auto& entry) { return entry.second.full(now_ms); });
}

} // namespace gt::limits
