/*
 * Finds out how long fetched keys may be used and decides when to fetch them again. keys_for is
 * the way in: it compares the time with the end of freshness and the last attempt, calls refresh
 * when a fetch is due, and hands out the current set. refresh replaces the set only when the
 * answer holds at least one usable key.
 */
#include "auth/key_cache.h"

#include "core/log.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace gt::auth {

std::optional<std::int64_t> max_age(std::string_view cache_control) {
    constexpr std::string_view NAME = "max-age=";
    std::size_t at = 0;
    // "public, max-age=600" gives 600; in "s-maxage=5, max-age=9" only the second name counts. A
    // matching directive without a readable number, or with one too large for 64 bits, ends the
    // search with none.
    while ((at = cache_control.find(NAME, at)) != std::string_view::npos) {
        // "s-maxage=" and the like must not match.
        bool starts_directive = at == 0 || cache_control[at - 1] == ' ' || cache_control[at - 1] == ',';
        std::string_view digits = cache_control.substr(at + NAME.size());
        at += NAME.size();
        if (!starts_directive) continue;
        std::int64_t seconds = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
        if (ec == std::errc() && end != digits.data() && seconds >= 0) return seconds;
        return std::nullopt;
    }
    return std::nullopt;
}

std::shared_ptr<const KeySet> KeyCache::keys_for(std::string_view key_id, std::int64_t now_s) {
    bool stale = now_s >= fresh_until_s_;
    // A failed refresh leaves the set stale, so the gap since the last attempt is what stops a
    // fetch per call. last_try_s_ starts at half the minimum so that this subtraction cannot
    // overflow on the first call.
    if (stale && now_s - last_try_s_ >= RETRY_GAP_S) {
        refresh(now_s);
    } else if (!keys_->has(key_id) && now_s - last_try_s_ >= UNKNOWN_KEY_GAP_S) {
        refresh(now_s);
    }
    // The caller shares ownership, so a later refresh does not pull the set away from under it.
    return keys_;
}

void KeyCache::refresh(std::int64_t now_s) {
    // Set before the fetch, so that failures count towards the gap too.
    last_try_s_ = now_s;
    ++fetches_;
    Fetched answer = fetch_(url_);
    KeySet keys = answer.ok ? KeySet::parse(answer.body) : KeySet();
    if (keys.size() == 0) {
        // Keep what was known: a hiccup at the issuer must not refuse every sign-in.
        gt::core::log_event("cannot read the sign-in keys from " + url_ + ": " +
                            (answer.ok ? std::string("no usable key") : answer.error));
        return;
    }
    // No max-age gives 300 seconds, max-age=5 is raised to 60, and a week is cut to 86400.
    std::int64_t age =
        std::clamp(max_age(answer.cache_control).value_or(DEFAULT_AGE_S), MIN_AGE_S, MAX_AGE_S);
    keys_ = std::make_shared<const KeySet>(std::move(keys));
    fresh_until_s_ = now_s + age;
}

} // namespace gt::auth
