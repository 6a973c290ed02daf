/*
 * Holds waiting requests as text, oldest first for each connection, with running byte totals per
 * connection and per address. add tests every bound before it changes anything, and pop and drop
 * hand back through release what add has charged. A queue in the map always has at least one
 * request, which is why pop and expire read the front without a test.
 */
#include "hub/request_queue.h"

namespace json = boost::json;

namespace gt::hub {
namespace {

// The request as compact JSON text; none when that is longer than `max_bytes`, found without writing more
// than a piece beyond it.
std::optional<std::string> text_within(const json::object& request, std::size_t max_bytes) {
    json::serializer writer;
    writer.reset(&request);
    std::string text;
    char piece[4096];
    while (!writer.done()) {
        text.append(writer.read(piece, sizeof piece));
        // With a bound of 5000, the first piece of at most 4096 bytes passes and the second may
        // end the work.
        if (text.size() > max_bytes) return std::nullopt;
    }
    // Appending can leave spare capacity, which the byte totals would not count.
    text.shrink_to_fit();
    return text;
}

} // namespace

RequestQueue::Added RequestQueue::add(std::uint64_t connection, const std::string& address,
                                      const json::object& request, std::int64_t now_ms) {
    // The cheapest test goes first, before any text is written.
    if (count(connection) >= bounds_.count) return Added::full;
    std::optional<std::string> text = text_within(request, bounds_.request_bytes);
    if (!text) return Added::too_large;
    const std::size_t size = text->size();
    // Reaching a bound exactly is allowed: 900 bytes held under a bound of 1000 admit 100 more,
    // not 101.
    if (bytes(connection) + size > bounds_.connection_bytes ||
        address_bytes(address) + size > bounds_.address_bytes)
        return Added::full;
    Queue& queue = queues_[connection];
    // A connection must come with the same address each time, since its bytes are later given back
    // to the one stored here.
    queue.address = address;
    queue.requests.push_back({now_ms, std::move(*text)});
    queue.bytes += size;
    address_bytes_[address] += size;
    return Added::queued;
}

std::optional<json::object> RequestQueue::take(std::uint64_t connection) {
    auto queue = queues_.find(connection);
    if (queue == queues_.end()) return std::nullopt;
    Request request = pop(queue);
    // The text was written from an object, so it reads back as one.
    return json::parse(request.text).as_object();
}

std::size_t RequestQueue::drop(std::uint64_t connection) {
    auto queue = queues_.find(connection);
    if (queue == queues_.end()) return 0;
    std::size_t n = queue->second.requests.size();
    // Before the erase, because the address lives in the queue.
    release(queue->second.address, queue->second.bytes);
    queues_.erase(queue);
    return n;
}

std::vector<std::uint64_t> RequestQueue::expire(std::int64_t now_ms, std::int64_t max_age_ms) {
    std::vector<std::uint64_t> expired;
    for (auto queue = queues_.begin(); queue != queues_.end();) {
        const std::uint64_t connection = queue->first;
        // Taken first, since pop may erase the current queue; erasing leaves the other iterators
        // valid.
        auto next = std::next(queue);
        bool left = true;
        while (left && now_ms - queue->second.requests.front().arrived_ms >= max_age_ms) {
            // Worked out before pop, after which the queue may be gone. With two expired requests
            // it is true, then false, and the loop ends without touching the erased queue.
            left = queue->second.requests.size() > 1;
            pop(queue);
            expired.push_back(connection);
        }
        queue = next;
    }
    return expired;
}

RequestQueue::Request RequestQueue::pop(std::unordered_map<std::uint64_t, Queue>::iterator queue) {
    Queue& waiting = queue->second;
    Request request = std::move(waiting.requests.front());
    waiting.requests.pop_front();
    waiting.bytes -= request.text.size();
    release(waiting.address, request.text.size());
    // Last, because `waiting` and its address go with the entry.
    if (waiting.requests.empty()) queues_.erase(queue);
    return request;
}

void RequestQueue::release(const std::string& address, std::size_t bytes) {
    auto held = address_bytes_.find(address);
    if (held == address_bytes_.end()) return;
    held->second -= bytes;
    // Dropping entries at zero keeps the map from growing with every address seen.
    if (held->second == 0) address_bytes_.erase(held);
}

std::size_t RequestQueue::count(std::uint64_t connection) const {
    auto queue = queues_.find(connection);
    return queue == queues_.end() ? 0 : queue->second.requests.size();
}

std::size_t RequestQueue::bytes(std::uint64_t connection) const {
    auto queue = queues_.find(connection);
    return queue == queues_.end() ? 0 : queue->second.bytes;
}

std::size_t RequestQueue::address_bytes(const std::string& address) const {
    auto held = address_bytes_.find(address);
    return held == address_bytes_.end() ? 0 : held->second;
}

} // namespace gt::hub
