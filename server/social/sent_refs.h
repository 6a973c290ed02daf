#pragma once

// Direct messages already stored, by their sender and the `ref` the client gave the send, for ten minutes: a
// send retried after a lost answer is confirmed with the stored record instead of being stored twice.
// Used on the storage thread only.

#include <boost/json.hpp>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace gt::social {

class SentRefs {
public:
    static constexpr std::int64_t KEEP_MS = 600'000;
    static constexpr std::size_t MAX_KEPT = 100'000; // oldest forgotten first beyond this
    static constexpr std::size_t REF_MAX = 128;      // longer refs are not remembered

    // The id of the message `sender` stored under `ref` within KEEP_MS, 0 when none.
    std::int64_t find(const std::string& sender, const boost::json::value& ref, std::int64_t now_ms);
    void remember(const std::string& sender, const boost::json::value& ref, std::int64_t message_id,
                  std::int64_t now_ms);

private:
    void forget_old(std::int64_t now_ms);

    std::unordered_map<std::string, std::int64_t> ids_;
    std::deque<std::pair<std::int64_t, std::string>> order_; // when each key was stored, oldest first
};

} // namespace gt::social
