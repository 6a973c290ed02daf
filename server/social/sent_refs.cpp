/*
 * Maps a sender and ref to a message id, with a queue of the same keys in order of storing. Both
 * containers change together, so dropping from the front of the queue forgets the oldest sends by
 * age or by count.
 */
#include "social/sent_refs.h"

namespace json = boost::json;

namespace gt::social {
namespace {

// "" for a ref that cannot tell sends apart: absent, empty, of another type, or too long.
std::string key_of(const std::string& sender, const json::value& ref) {
    std::string text;
    // The prefix keeps types apart: the string "7" gives "s7", the number 7 gives "n7".
    if (ref.is_string() && !ref.as_string().empty() && ref.as_string().size() <= SentRefs::REF_MAX)
        text = "s" + std::string(ref.as_string());
    else if (ref.is_int64() || ref.is_uint64())
        text = "n" + json::serialize(ref);
    else
        return {};
    return sender + '\n' + text;
}

} // namespace

std::int64_t SentRefs::find(const std::string& sender, const json::value& ref, std::int64_t now_ms) {
    forget_old(now_ms);
    std::string key = key_of(sender, ref);
    if (key.empty()) return 0;
    auto it = ids_.find(key);
    return it == ids_.end() ? 0 : it->second;
}

void SentRefs::remember(const std::string& sender, const json::value& ref, std::int64_t message_id,
                        std::int64_t now_ms) {
    std::string key = key_of(sender, ref);
    if (key.empty()) return;
    // A key already present keeps its first id and time, and gets no second queue entry.
    if (ids_.emplace(key, message_id).second) order_.emplace_back(now_ms, std::move(key));
    while (order_.size() > MAX_KEPT) {
        ids_.erase(order_.front().second);
        order_.pop_front();
    }
}

void SentRefs::forget_old(std::int64_t now_ms) {
    // Stops at the first entry still young enough, which relies on times being added in rising
    // order.
    while (!order_.empty() && now_ms - order_.front().first >= KEEP_MS) {
        ids_.erase(order_.front().second);
        order_.pop_front();
    }
}

} // namespace gt::social
