/*
 * Checks that SendQueue keeps frames in order, removes chosen ones from the middle and shares
 * payloads instead of copying them. The tests push frames, then use drain() to join what is left
 * into one string, so order and content are compared together.
 */
#include "net/send_queue.h"

#include <gtest/gtest.h>

using gt::net::Outgoing;
using gt::net::SendQueue;

namespace {

Outgoing frame(std::string text, bool binary = false) {
    return {std::make_shared<const std::string>(std::move(text)), binary};
}

// Leaves the queue empty. The text is appended before pop(), which may release the last reference
// to it.
std::string drain(SendQueue& queue) {
    std::string out;
    while (!queue.empty()) {
        out += *queue.front().data;
        queue.pop();
    }
    return out;
}

TEST(SendQueue, KeepsOrderThroughALongBacklog) {
    SendQueue queue;
    std::string expected;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i) {
            std::string text = std::to_string(round * 1000 + i) + ",";
            expected += text;
            queue.push(frame(text));
            if (i % 3 == 0) { // drains while it fills, as a slow reader does
                expected.erase(0, queue.front().data->size());
                queue.pop();
            }
        }
    }
    // In each round i % 3 == 0 holds for 67 of the 200 values (0 to 198), so 600 - 201 = 399
    // frames remain.
    EXPECT_EQ(queue.size(), 600u - 3 * 67);
    EXPECT_EQ(drain(queue), expected);
    EXPECT_TRUE(queue.empty());
}

TEST(SendQueue, RemovesPickedFramesButNotTheOneBeingWritten) {
    SendQueue queue;
    for (auto [text, binary] :
         {std::pair{"v1", true}, {"t1", false}, {"v2", true}, {"v3", true}, {"t2", false}})
        queue.push(frame(text, binary));
    // The 1 protects the first frame, although the predicate matches it. The result counts bytes,
    // not frames: two frames of two bytes give 4.
    std::size_t removed = queue.remove_if(1, [](const Outgoing& out) { return out.binary; });
    EXPECT_EQ(removed, 4u); // v2 and v3; v1 is on the wire
    EXPECT_EQ(drain(queue), "v1t1t2");
}

TEST(SendQueue, SharesTheBytesItIsGiven) {
    auto bytes = std::make_shared<const std::string>("room record");
    SendQueue a, b;
    a.push({bytes, false});
    b.push({bytes, false});
    EXPECT_EQ(a.front().data.get(), b.front().data.get());
    a.pop();
    b.clear();
    EXPECT_EQ(bytes.use_count(), 1); // nothing kept after it was written or dropped
}

} // namespace
